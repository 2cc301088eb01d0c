#pragma once

// PlatformWindowManager: the single owner of all application windows. It makes them, keeps them in
// a list, knows the desktop and its monitors, reads the window arguments of the command line, can
// embed the windows in a parent window of another program, covers the screen with a curtain while
// video modes change, and pumps the system's messages once per main-loop pass. It exists for the
// whole run once first asked for; nothing is opened on the display before the first window is made.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxStructs.h"
#include "math/mRect.h"
#include "windowManager/platformWindow.h"

class PlatformWindowManager
{
public:
   /// The manager, made on first use.
   static PlatformWindowManager* singleton();
   /// Deletes the manager and its windows (shutdown); the next singleton() makes a new one.
   static void destroySingleton();
   /// True when the manager exists, without making it.
   static bool exists();
   /// Native handle of the focused window, else of the first window, else null. Dialogs use it as
   /// their owner.
   static void* mainWindowHandle();

   virtual ~PlatformWindowManager() = default;

   virtual RectI workAreaRect() = 0;
   /// Bits per pixel of the desktop; -1 when unknown.
   virtual S32 desktopColourDepth() = 0;
   /// Size of the desktop; (-1, -1) when unknown.
   virtual Point2I desktopSize() = 0;
   virtual void listMonitorRects(Vector<RectI>& rects) = 0;
   /// Starts the platform's video when it has not started; true when no display could be opened
   /// and the windows stay off every screen on a driver nobody asked for. False when a display
   /// opened, when the command line asked for offscreen windows, or when no video starts at all.
   virtual bool videoFellBack() = 0;

   /// A new window for the device (may be none) in the mode, shown when asked; null on failure.
   virtual PlatformWindow* createWindow(GFXDevice* device, const GFXVideoMode& mode, bool show) = 0;
   virtual void listWindows(Vector<PlatformWindow*>& windows) = 0;
   virtual PlatformWindow* windowWithFocus() = 0;
   virtual PlatformWindow* windowByIdentifier(WindowId id) = 0;
   /// The newest window, or null.
   virtual PlatformWindow* firstWindow() = 0;

   virtual void attachToParentHandle(S32 handle) = 0;
   virtual S32 parentHandle() const = 0;

   virtual void showCurtain() = 0;
   virtual void hideCurtain() = 0;

   /// Reads "-window <handle>" and "-offscreen".
   virtual void parseCommandLine(S32 argc, const char** argv) = 0;

   virtual void rebuildMonitorList() = 0;
   /// Index of the first monitor whose device name 'name' begins with; -1 when none.
   virtual S32 monitorIndexByName(const char* name) = 0;
   virtual S32 monitorCount() = 0;
   virtual String monitorName(S32 index) = 0;
   virtual RectI monitorRect(S32 index) = 0;
};

/// The platform's manager.
PlatformWindowManager* createPlatformWindowManager();
