#pragma once

// Win32Window: the platform window over an SDL2 window. The class keeps the system's name, so the
// texts it prints ("Win32Window::setVideoMode - invoking curtain") read as they always have.

#include "core/util/vector.h"
#include "windowManager/platformWindow.h"

struct SDL_Window;
class Win32WindowManager;

class Win32Window : public PlatformWindow
{
public:
   /// One native accelerator: modifier flags (shift 0x04, control 0x08, alt 0x10, always with the
   /// virtual-key flag 0x01), the virtual key and the menu command.
   struct Accelerator
   {
      U8 flags;
      U16 key;
      U16 command;
   };
   /// An accelerator as the native menus hand it over: command, event modifier bits, key code.
   struct MenuAccelerator
   {
      U16 command;
      U32 modifiers;
      U32 keyCode;
   };
   /// Called with the window and the command of an accelerator that matched a key press.
   typedef void (*AcceleratorCommandHandler)(Win32Window* window, U16 command);

   Win32Window();
   ~Win32Window() override;

   GFXDevice* gfxDevice() override { return mDevice; }
   GFXWindowTarget* gfxTarget() override { return mTarget; }
   void setVideoMode(const GFXVideoMode& mode) override;
   const GFXVideoMode& videoMode() const override { return mVideoMode; }
   bool isFullscreen() const override { return mFullscreen; }

   void takeFocus() override;
   void flashAttention(U32 flags, U32 count) override;
   bool setTitleText(const char* title) override;
   StringTableEntry titleText() override;

   void showMinimized() override;
   void showMaximized() override;
   void hideWindow() override;
   void showNormal() override;
   void destroyWindow() override;
   void restoreWindow() override;

   bool resizeToClientExtent(const Point2I& size) override;
   Point2I clientExtent() override;
   Point2I surfaceExtent() override { return clientExtent(); }
   void placeInRect(const RectI& rect) override;
   RectI boundsRect() override;
   void moveTo(const Point2I& position) override;
   Point2I screenPosition() override;
   void centerOnMonitor() override;
   bool setClientExtent(const Point2I& size) override;
   Point2I clientToScreen(const Point2I& point) override;
   Point2I screenToClient(const Point2I& point) override;

   bool isVisible() override;
   bool hasFocus() override;
   bool isShownMinimized() override;
   bool isShownMaximized() override;

   void setMouseLocked(bool locked) override;
   bool isMouseLocked() const override { return mMouseLocked; }
   bool isMouseLockRequested() const override { return mMouseLockRequested; }

   PlatformWindow* nextWindow() const override;
   void* nativeHandle() const override { return mWindow; }
   void setFullscreen(bool fullscreen) override;
   void setMinimumSize(const Point2I& size) override;
   void lockSize(bool locked) override;

   /// Nothing to paint before the graphics device draws: the window's own background stays black.
   void paintBackground() {}

   void addAccelerators(const Vector<MenuAccelerator>& accelerators);
   void removeAccelerators(const Vector<MenuAccelerator>& accelerators);
   const Vector<Accelerator>& accelerators() const { return mAccelerators; }
   /// Runs the command of the accelerator that matches a key press (virtual key and event modifier
   /// bits) when the window has accelerators and they are enabled; true when one matched.
   bool translateAccelerator(U32 virtualKey, U32 eventModifiers);
   static void setAcceleratorCommandHandler(AcceleratorCommandHandler handler);

   /// Where the centring rule puts an outer window of 'outerSize' shifted by 'offset' on a monitor
   /// with that work area and full rectangle. The vertical position never exceeds the horizontal
   /// one, and a window a little larger than the work area is cut to it.
   static RectI centeredWindowRect(const Point2I& outerSize, const Point2I& offset, const RectI& workArea,
                                   const RectI& monitor);
   /// The desktop position of the client area's top-left corner.
   Point2I clientOrigin();
   /// The outer rectangle (frame included) on the desktop.
   RectI outerRect();
   /// Puts the cursor at the centre of the outer rectangle.
   void centerCursor();
   /// Clips the cursor to the outer rectangle shrunk by 32 pixels at the left and top and 64 at the
   /// right and bottom.
   void clipCursorToWindow();
   void releaseCursorClip();
   /// Tells the graphics target, when there is one, to follow the window's mode.
   void resetGraphicsMode();

   bool isBorderless() const { return mBorderless; }
   bool suppressesResize() const { return mSuppressResize; }
   const RectI& monitorRect() const { return mMonitorRect; }
   void setStoredPosition(const Point2I& position) { mPosition = position; }
   /// The mode's resolution follows the client size while windowed.
   void storeClientSize(const Point2I& size);

private:
   friend class Win32WindowManager;

   /// Creates the SDL window; false when SDL cannot make one.
   bool createNativeWindow();
   void refreshMonitorRect();
   void applyWindowedStyle();
   void applyFullscreenStyle();
   /// Hands the minimum size and the locked size to the system as the limits of the client size.
   void applySizeLimits();
   RectI workArea();
   Point2I borderSize(S32* right = nullptr, S32* bottom = nullptr);

   Win32WindowManager* mOwningManager = nullptr;
   Win32Window* mNextWindow = nullptr;
   SDL_Window* mWindow = nullptr;
   S32 mSavedParent = 0;
   GFXDevice* mDevice = nullptr;
   GFXWindowTarget* mTarget = nullptr;
   GFXVideoMode mVideoMode;
   bool mBorderless = false;
   RectI mMonitorRect;
   Point2I mPosition;
   Vector<Accelerator> mAccelerators;
   bool mMouseLocked = false;
   bool mMouseLockRequested = false;
   Point2I mSavedCursorPosition;
   bool mSuppressResize = false;
   bool mFullscreen = false;
   bool mShown = false;
};
