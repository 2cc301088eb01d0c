#pragma once

// Win32WindowManager: the window manager over SDL2. SDL's video starts with the first window (or
// the first question about the desktop), never before; until then the pump only takes the posted
// quit request and runs the window message queue.

#include "windowManager/platformWindowMgr.h"

struct SDL_Window;
class Win32Window;

class Win32WindowManager : public PlatformWindowManager
{
public:
   Win32WindowManager();
   ~Win32WindowManager() override;

   RectI workAreaRect() override;
   S32 desktopColourDepth() override;
   Point2I desktopSize() override;
   void listMonitorRects(Vector<RectI>& rects) override;
   bool videoFellBack() override;

   PlatformWindow* createWindow(GFXDevice* device, const GFXVideoMode& mode, bool show) override;
   void listWindows(Vector<PlatformWindow*>& windows) override;
   PlatformWindow* windowWithFocus() override;
   PlatformWindow* windowByIdentifier(WindowId id) override;
   PlatformWindow* firstWindow() override;

   void attachToParentHandle(S32 handle) override;
   S32 parentHandle() const override { return mParentHandle; }

   void showCurtain() override;
   void hideCurtain() override;

   void parseCommandLine(S32 argc, const char** argv) override;

   void rebuildMonitorList() override;
   S32 monitorIndexByName(const char* name) override;
   S32 monitorCount() override;
   String monitorName(S32 index) override;
   RectI monitorRect(S32 index) override;

   bool isOffscreen() const { return mOffscreen; }
   /// The window whose native handle this is, or null.
   Win32Window* windowOfHandle(void* handle) const;
   /// One pass of the pump: the system's messages, the window message queue, the idle signals.
   void process();

private:
   friend class Win32Window;

   struct MonitorRecord
   {
      S32 displayIndex;
      RectI rect;
      String name;
   };

   /// Starts SDL's video when it is not running; false when it cannot.
   bool startVideo();
   void unlinkWindow(Win32Window* window);
   /// Takes the system's pending events; stops at the posted quit request.
   void takeSystemMessages();

   U32 mNextWindowId = 0;
   Win32Window* mWindowListHead = nullptr;
   S32 mParentHandle = 0;
   bool mOffscreen = false;
   Vector<MonitorRecord> mMonitors;
   SDL_Window* mCurtain = nullptr;
};
