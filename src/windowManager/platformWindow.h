#pragma once

// PlatformWindow: one top-level (or embedded) application window, independent of the renderer:
// identity, video mode, placement and size, focus, cursor and mouse lock, native accelerators, and
// the journaled signals through which the window reports what happens to it. Windows are made only
// by the window manager.

#include "core/strings/internTable.h"
#include "core/util/journal/journaledSignal.h"
#include "gfx/gfxStructs.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "platform/input/screenTouchEvent.h"

class GFXDevice;
class GFXWindowTarget;
class IProcessInput;
class PlatformCursorController;
class PlatformWindow;
class WindowInputGenerator;

/// Modifier bits carried by the window signals.
enum WindowModifierBits : U32
{
   IDM_LALT = 0x002,
   IDM_RALT = 0x004,
   IDM_LSHIFT = 0x008,
   IDM_RSHIFT = 0x010,
   IDM_LCTRL = 0x020,
   IDM_RCTRL = 0x040,
   IDM_LOPT = 0x080,
   IDM_ROPT = 0x100,
};

/// Identifier the window manager gives each window: 0 for the first one made.
typedef U32 WindowId;

/// What a window needs of the graphics device. The graphics layer installs these; until then a
/// window has no target and painting falls back to the background.
struct WindowGraphicsHooks
{
   /// A new window target of the device for the window, holding one reference for the window.
   GFXWindowTarget* (*newWindowTarget)(GFXDevice* device, PlatformWindow* window) = nullptr;
   /// Brings the target in line with the window's current mode.
   void (*resetMode)(GFXWindowTarget* target) = nullptr;
   /// Drops the window's reference.
   void (*releaseTarget)(GFXWindowTarget* target) = nullptr;
   /// Whether the device has finished its own start-up.
   bool (*isDeviceInitialized)(GFXDevice* device) = nullptr;
};

namespace WindowGraphics
{
void setHooks(const WindowGraphicsHooks& hooks);
const WindowGraphicsHooks& hooks();
} // namespace WindowGraphics

class PlatformWindow
{
public:
   /// Codes of the application signal.
   enum AppEventCode : S32
   {
      WindowClose = 2,
      WindowDestroy = 5,
      GainFocus = 8,
      LoseFocus = 9,
      Timer = 13,
   };

   typedef JournaledSignal<void(WindowId, S32)> AppEvent;
   typedef JournaledSignal<void(WindowId, U32, S32, S32, bool)> MouseEvent;
   typedef JournaledSignal<void(WindowId, U32, S32, S32)> MouseWheelEvent;
   typedef JournaledSignal<void(WindowId, U32, U32, U16)> ButtonEvent;
   typedef JournaledSignal<void(WindowId, U32, U32, U16)> KeyEvent;
   typedef JournaledSignal<void(WindowId, U32, U16)> CharEvent;
   typedef JournaledSignal<void(WindowId)> DisplayEvent;
   typedef JournaledSignal<void(WindowId, S32, S32)> ResizeEvent;
   typedef JournaledSignal<void()> IdleEvent;
   typedef JournaledSignal<void(WindowId, ScreenTouchEvent)> TouchEvent;

   /// Window modifier bits mapped to the modifier bits of an input event.
   static U32 eventModifiersOf(U32 windowModifiers);

   PlatformWindow();
   virtual ~PlatformWindow();
   PlatformWindow(const PlatformWindow&) = delete;
   PlatformWindow& operator=(const PlatformWindow&) = delete;

   /// Hands the input target (may be none) to the input generator and returns the generator.
   virtual WindowInputGenerator* attachInputTarget(IProcessInput* target);
   virtual WindowId windowIdentifier() const { return mWindowId; }

   virtual GFXDevice* gfxDevice() = 0;
   virtual GFXWindowTarget* gfxTarget() = 0;
   virtual void setVideoMode(const GFXVideoMode& mode) = 0;
   virtual const GFXVideoMode& videoMode() const = 0;
   virtual bool isFullscreen() const = 0;

   /// An offscreen window takes input without the focus.
   virtual void setOffscreen(bool offscreen);
   virtual bool isOffscreen() const { return mOffscreen; }

   virtual void takeFocus() = 0;
   /// Flash flags: 0x1 caption and task bar, 0x2 caption, 0x8 until restored, 0x10 until in the
   /// foreground, 0x20 task bar.
   virtual void flashAttention(U32 flags, U32 count) = 0;
   virtual bool setTitleText(const char* title) = 0;
   /// The caption, interned; null when empty.
   virtual StringTableEntry titleText() = 0;

   virtual void showMinimized() = 0;
   virtual void showMaximized() = 0;
   virtual void hideWindow() = 0;
   virtual void showNormal() = 0;
   virtual void destroyWindow() = 0;
   virtual void restoreWindow() = 0;

   virtual bool resizeToClientExtent(const Point2I& size) = 0;
   virtual Point2I clientExtent() = 0;
   virtual Point2I surfaceExtent() = 0;
   virtual void placeInRect(const RectI& rect) = 0;
   virtual RectI boundsRect() = 0;
   virtual void moveTo(const Point2I& position) = 0;
   virtual Point2I screenPosition() = 0;
   virtual void centerOnMonitor() {}
   virtual bool setClientExtent(const Point2I& size) = 0;
   virtual Point2I clientToScreen(const Point2I& point) = 0;
   virtual Point2I screenToClient(const Point2I& point) = 0;

   virtual bool isVisible() = 0;
   virtual bool hasFocus() = 0;
   virtual bool isShownMinimized() = 0;
   virtual bool isShownMaximized() = 0;

   virtual void setKeyboardTranslation(bool enabled) { mKeyboardTranslation = enabled; }
   virtual bool keyboardTranslation() const { return mKeyboardTranslation; }
   /// Whether the global action map binds the keyboard key with these event modifiers.
   virtual bool isKeyBoundGlobally(U32 modifiers, U32 keyCode) const;
   virtual void setAcceleratorsEnabled(bool enabled) { mAcceleratorsEnabled = enabled; }
   virtual bool acceleratorsEnabled() const { return mAcceleratorsEnabled; }

   virtual void setMinimumSize(const Point2I& size) { mMinimumSize = size; }
   virtual Point2I minimumSize() const { return mMinimumSize; }
   /// Locking holds the window at the size of its bounds rectangle.
   virtual void lockSize(bool locked);
   virtual bool isSizeLocked() const { return mSizeLocked; }
   virtual Point2I lockedSize() const { return mLockedSize; }

   virtual PlatformCursorController* cursorController() { return mCursorController; }
   virtual void setCursorPosition(S32 x, S32 y);
   virtual Point2I cursorPosition();
   virtual void setCursorVisible(bool visible);
   virtual bool isCursorVisible();

   virtual void setMouseLocked(bool locked) = 0;
   virtual bool isMouseLocked() const = 0;
   virtual bool isMouseLockRequested() const = 0;

   virtual PlatformWindow* nextWindow() const = 0;
   virtual void* nativeHandle() const = 0;
   virtual void setFullscreen(bool fullscreen) {}

   WindowInputGenerator* inputGenerator() const { return mInputGenerator; }

   AppEvent appEvent;
   MouseEvent mouseEvent;
   MouseWheelEvent wheelEvent;
   ButtonEvent buttonEvent;
   KeyEvent keyEvent;
   CharEvent charEvent;
   DisplayEvent displayEvent;
   ResizeEvent resizeEvent;
   IdleEvent idleEvent;
   TouchEvent touchEvent;

protected:
   friend class PlatformWindowManager;

   bool mKeyboardTranslation = false;
   bool mAcceleratorsEnabled = true;
   Point2I mMinimumSize;
   Point2I mLockedSize;
   bool mSizeLocked = false;
   WindowId mWindowId = 0;
   PlatformCursorController* mCursorController = nullptr;
   WindowInputGenerator* mInputGenerator = nullptr;
   bool mOffscreen = false;
};
