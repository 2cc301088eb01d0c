/*
 * Runs one SDL window: its creation, video mode, placement, focus, mouse lock and menu
 * accelerators. SDL measures the client area, while several methods here work with the outer
 * rectangle, so these convert through borderSize. setVideoMode picks the fullscreen or windowed
 * style; the windowed path goes on to setClientExtent, which places the window, stores the size it
 * reached and resets the graphics target. createNativeWindow has to succeed before a video mode is
 * set. An offscreen window keeps its SDL window hidden and skips the style and show calls.
 */
#include "windowManager/sdl/win32Window.h"

#include "core/util/consoleSeam.h"
#include "platform/input/input.h"
#include "platform/menus/nativeMenu.h"
#include "platformPOSIX/posixSDL.h"
#include "platformPOSIX/sdlLibrary.h"
#include "windowManager/sdl/win32CursorController.h"
#include "windowManager/sdl/win32WindowMgr.h"
#include "windowManager/sdl/winDispatch.h"
#include "windowManager/splashWindow.h"

#include <cstdlib>
#include <cstring>

namespace
{
Win32Window::AcceleratorCommandHandler gAcceleratorHandler = nullptr;

/// Native accelerator flags.
const U8 kAcceleratorVirtualKey = 0x01;
const U8 kAcceleratorShift = 0x04;
const U8 kAcceleratorControl = 0x08;
const U8 kAcceleratorAlt = 0x10;

// The virtual-key bit is in each result, so flags made from a menu entry and from a key event can
// be compared with ==. Shift and Ctrl together give 0x01 | 0x04 | 0x08 = 0x0D.
U8 acceleratorFlagsOf(U32 eventModifiers)
{
   U8 flags = kAcceleratorVirtualKey;
   if (eventModifiers & SI_SHIFT)
      flags |= kAcceleratorShift;
   if (eventModifiers & SI_CTRL)
      flags |= kAcceleratorControl;
   if (eventModifiers & SI_ALT)
      flags |= kAcceleratorAlt;
   return flags;
}

F32 borderlessScale()
{
   // An unset or empty preference means full size; text that atof cannot read gives 0.
   const char* text = Con::readVariable("pref::Video::borderlessFullscreenScale");
   return text && text[0] ? F32(std::atof(text)) : 1.0f;
}

/// The point scaled by 'to' over 'from' on each axis (single precision, truncated); unchanged while
/// 'from' is empty.
Point2I scaledPoint(const Point2I& point, const Point2I& to, const Point2I& from)
{
   // Guards the divisions below against a zero extent.
   if (from.x <= 0 || from.y <= 0)
      return point;
   // With 'to' 1920 and 'from' 1280 the factor is 1.5, so 100 becomes 150.
   return Point2I(S32(F32(point.x) * (F32(to.x) / F32(from.x))),
                  S32(F32(point.y) * (F32(to.y) / F32(from.y))));
}

/// Removes one waiting mouse event from the system's queue.
void dropOneSystemMouseEvent()
{
   SDL_Event event;
   // The range runs from motion over the buttons to the wheel, so the one event taken may also be
   // a click. SDL_PeepEvents does not pump, so only events already queued are found.
   sdl().SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
}
} // namespace

// Centres by halves, adds the offset and clamps at 0. A work area of 1920 x 1040, an outer size of
// 816 x 639 and an offset of (-8, -31) give x = 960 - 408 - 8 = 544 and y = 520 - 319 - 31 = 170.
// On an upright 1080 x 1920 area an 800 x 600 window gets x = 140, and its y of 660 is lowered to
// 140 as well.
RectI Win32Window::centeredWindowRect(const Point2I& outerSize, const Point2I& offset, const RectI& workArea,
                                      const RectI& monitor)
{
   S32 x = workArea.extent.x / 2 - outerSize.x / 2 + offset.x;
   S32 xPos = x > 0 ? x : 0;
   S32 y = workArea.extent.y / 2 - outerSize.y / 2 + offset.y;
   // The vertical position never exceeds the horizontal one.
   S32 yPos = y < xPos ? y : xPos;
   if (yPos < 0)
      yPos = 0;
   S32 width = outerSize.x;
   S32 height = outerSize.y;
   // A window that leaves the work area but passes the monitor's extent by at most 4 pixels is
   // trimmed to the work area; a larger one keeps its size. With both 1920 wide and xPos 0, a
   // width of 1924 becomes 1920 while 1925 stays.
   if (width + xPos > workArea.extent.x && width + xPos <= monitor.extent.x + 4)
      width = workArea.extent.x - xPos;
   if (height + yPos > workArea.extent.y && height + yPos <= monitor.extent.y + 4)
      height = workArea.extent.y - yPos;
   return RectI(xPos, yPos, width, height);
}

Win32Window::Win32Window()
{
   mCursorController = new Win32CursorController(this);
   mCursorController->pushCursor(PlatformCursorController::curArrow);
   // Without an SDL window this reads display 0, and it does nothing before video has started.
   refreshMonitorRect();
}

Win32Window::~Win32Window()
{
   mAccelerators.clear();
   // A later window may be made at the same address: it must not find this one's menu bar.
   NativeMenuBars::forgetWindow(this);
   if (mWindow)
   {
      // The message queue and the screen saver code are given the native handle, so both calls
      // must come before SDL destroys the window.
      WindowMessageQueue::dropWindow(mWindow);
      WindowMessages::releaseScreenSaver(mWindow);
      sdl().SDL_DestroyWindow(mWindow);
      mWindow = nullptr;
   }
   if (mOwningManager)
      mOwningManager->unlinkWindow(this);
   if (mTarget && WindowGraphics::hooks().releaseTarget)
      WindowGraphics::hooks().releaseTarget(mTarget);
   mTarget = nullptr;
}

bool Win32Window::createNativeWindow()
{
   // Starts hidden at 1 x 1; setVideoMode gives the size and showNormal makes it visible.
   U32 flags = SDL_WINDOW_HIDDEN;
   if (!mOffscreen)
      flags |= SDL_WINDOW_RESIZABLE;
   // The graphics device draws through OpenGL where the video driver has it: 8 bits per channel,
   // double buffered, no depth or stencil (those live in the device's own frame textures). The
   // attributes only count when set before the window exists.
   sdl().SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
   sdl().SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
   sdl().SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
   sdl().SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
   sdl().SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
   sdl().SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
   sdl().SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
   mWindow = sdl().SDL_CreateWindow("Velmora 2", 0, 0, 1, 1, flags | SDL_WINDOW_OPENGL);
   // Creation with the OpenGL flag fails on a driver without OpenGL; the second try then makes a
   // plain window.
   if (!mWindow)
      mWindow = sdl().SDL_CreateWindow("Velmora 2", 0, 0, 1, 1, flags);
   return mWindow != nullptr;
}

void Win32Window::refreshMonitorRect()
{
   if (!PlatformSDL::isVideoStarted())
      return;
   // When SDL cannot tell the display or its bounds, the last known rectangle stays in use.
   S32 display = mWindow ? sdl().SDL_GetWindowDisplayIndex(mWindow) : 0;
   SDL_Rect bounds;
   if (display >= 0 && sdl().SDL_GetDisplayBounds(display, &bounds) == 0)
      mMonitorRect = RectI(bounds.x, bounds.y, bounds.w, bounds.h);
}

// Falls back to the whole monitor when the usable bounds cannot be had.
RectI Win32Window::workArea()
{
   S32 display = mWindow ? sdl().SDL_GetWindowDisplayIndex(mWindow) : 0;
   SDL_Rect area;
   if (display >= 0 && sdl().SDL_GetDisplayUsableBounds(display, &area) == 0)
      return RectI(area.x, area.y, area.w, area.h);
   return mMonitorRect;
}

// Returns the left and top frame widths; the other two go through the pointers, which may be null.
// Without a window, or when SDL cannot tell the frame, all four are 0, so callers then treat outer
// and client sizes as equal.
Point2I Win32Window::borderSize(S32* right, S32* bottom)
{
   int top = 0, left = 0, lower = 0, rightSide = 0;
   if (!mWindow || sdl().SDL_GetWindowBordersSize(mWindow, &top, &left, &lower, &rightSide) != 0)
      top = left = lower = rightSide = 0;
   if (right)
      *right = rightSide;
   if (bottom)
      *bottom = lower;
   return Point2I(left, top);
}

// Adds the frame around SDL's client rectangle. A client area of 800 x 600 at (108, 131) with
// borders of 8 left, 31 top, 8 right and 8 bottom gives (100, 100) and 816 x 639.
RectI Win32Window::outerRect()
{
   if (!mWindow)
      return RectI();
   S32 right, bottom;
   Point2I topLeft = borderSize(&right, &bottom);
   int x, y, width, height;
   sdl().SDL_GetWindowPosition(mWindow, &x, &y);
   sdl().SDL_GetWindowSize(mWindow, &width, &height);
   return RectI(x - topLeft.x, y - topLeft.y, width + topLeft.x + right, height + topLeft.y + bottom);
}

void Win32Window::resetGraphicsMode()
{
   // The hook is optional, and before a target exists there is nothing to reset.
   if (mTarget && WindowGraphics::hooks().resetMode)
      WindowGraphics::hooks().resetMode(mTarget);
}

void Win32Window::storeClientSize(const Point2I& size)
{
   // In fullscreen the resolution is that of the chosen mode and must not be replaced by a size
   // report.
   if (!mVideoMode.fullScreen)
      mVideoMode.resolution = size;
}

void Win32Window::applyWindowedStyle()
{
   sdl().SDL_SetWindowFullscreen(mWindow, 0);
   sdl().SDL_SetWindowBordered(mWindow, SDL_TRUE);
}

void Win32Window::applyFullscreenStyle()
{
   sdl().SDL_SetWindowBordered(mWindow, SDL_FALSE);
   // A window that was never shown, or was hidden, stays so through a mode change.
   if (mShown)
      sdl().SDL_ShowWindow(mWindow);
   if (mBorderless)
   {
      sdl().SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
      return;
   }
   // The display mode has to be set before the switch, because SDL_WINDOW_FULLSCREEN takes the
   // mode stored on the window.
   SDL_DisplayMode display = {};
   display.w = mVideoMode.resolution.x;
   display.h = mVideoMode.resolution.y;
   display.refresh_rate = S32(mVideoMode.refreshRate);
   // A display that cannot switch its mode shows the window over the whole desktop instead.
   if (sdl().SDL_SetWindowDisplayMode(mWindow, &display) != 0 ||
       sdl().SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN) != 0)
      sdl().SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Win32Window::setVideoMode(const GFXVideoMode& mode)
{
   bool borderlessPreference = Con::readBoolVariable("pref::Video::borderlessFullscreen", false);
   // Set before any size is asked for: clientExtent, setClientExtent and the point conversions all
   // branch on it.
   mBorderless = mode.fullScreen && borderlessPreference;
   // Compares with the mode still in force, so it must be worked out before mVideoMode is
   // overwritten below.
   bool needCurtain = !borderlessPreference && mode.fullScreen != mVideoMode.fullScreen;
   // Has to precede the borderless resolution, which is derived from this rectangle.
   refreshMonitorRect();
   if (needCurtain)
   {
      Con::errorPrintf("Win32Window::setVideoMode - invoking curtain");
      if (mOwningManager)
         mOwningManager->showCurtain();
   }
   mVideoMode = mode;
   mSuppressResize = true;
   if (mBorderless)
   {
      // Only the resolution shrinks, the window still covers the desktop: a scale of 0.5 on 1920 x
      // 1080 stores 960 x 540, and clientToScreen and screenToClient bridge the difference.
      F32 scale = borderlessScale();
      mVideoMode.resolution.x = S32(F32(mMonitorRect.extent.x) * scale);
      mVideoMode.resolution.y = S32(F32(mMonitorRect.extent.y) * scale);
   }

   if (mode.fullScreen && !mOffscreen)
   {
      applyFullscreenStyle();
      resetGraphicsMode();
      mFullscreen = true;
   }
   else
   {
      // The windowed path resets here and once more inside setClientExtent, when the final size is
      // known.
      resetGraphicsMode();
      if (!mOffscreen)
         applyWindowedStyle();
      setClientExtent(mVideoMode.resolution);
      if (!mOffscreen && mShown)
         sdl().SDL_ShowWindow(mWindow);
      mFullscreen = false;
   }

   mSuppressResize = false;
   if (needCurtain && mOwningManager)
      mOwningManager->hideCurtain();
   if (!mOffscreen && mShown)
      sdl().SDL_RaiseWindow(mWindow);
}

// Changes the frame and, on the way back to windowed, the place and size; it neither switches the
// display mode nor touches mVideoMode.fullScreen. A call for the state already held does nothing.
void Win32Window::setFullscreen(bool fullscreen)
{
   if (fullscreen == mFullscreen)
      return;
   mFullscreen = fullscreen;
   if (fullscreen && !mOffscreen)
   {
      Con::normalPrintf("Win32Window::setFullscreen (full) enter");
      sdl().SDL_SetWindowBordered(mWindow, SDL_FALSE);
   }
   else
   {
      Con::normalPrintf("Win32Window::setFullscreen (windowed) enter");
      if (!mOffscreen)
      {
         sdl().SDL_SetWindowBordered(mWindow, SDL_TRUE);
         sdl().SDL_SetWindowPosition(mWindow, 0, 0);
         sdl().SDL_SetWindowSize(mWindow, mVideoMode.resolution.x, mVideoMode.resolution.y);
         sdl().SDL_ShowWindow(mWindow);
      }
      // Runs for offscreen windows too. It stores the size reached, resets the graphics target
      // and, unless borderless, centres the window that was just put at 0, 0.
      setClientExtent(mVideoMode.resolution);
   }
   Con::normalPrintf("Win32Window::setFullscreen exit");
}

void Win32Window::takeFocus()
{
   if (!mWindow)
      return;
   sdl().SDL_RaiseWindow(mWindow);
   sdl().SDL_SetWindowInputFocus(mWindow);
}

void Win32Window::flashAttention(U32 flags, U32 count)
{
   // Either bit of 0x18 keeps the flashing up until the window gets the focus; other flags give a
   // brief flash.
   if (mWindow)
      sdl().SDL_FlashWindow(mWindow, (flags & 0x18) ? SDL_FLASH_UNTIL_FOCUSED : SDL_FLASH_BRIEFLY);
}

bool Win32Window::setTitleText(const char* title)
{
   if (!mWindow)
      return false;
   sdl().SDL_SetWindowTitle(mWindow, title ? title : "");
   return true;
}

StringTableEntry Win32Window::titleText()
{
   if (!mWindow)
      return nullptr;
   char title[512];
   // Titles are cut to 511 bytes. strncpy writes no terminator when the source fills the space,
   // hence the explicit one below.
   std::strncpy(title, sdl().SDL_GetWindowTitle(mWindow), sizeof(title) - 1);
   title[sizeof(title) - 1] = 0;
   // An empty title is reported as null, the same as no window.
   if (!title[0])
      return nullptr;
   InternTable::createGlobal();
   return gInternTable->intern(title, true);
}

void Win32Window::showMinimized()
{
   if (!mOffscreen && mWindow)
      sdl().SDL_MinimizeWindow(mWindow);
}

void Win32Window::showMaximized()
{
   if (!mOffscreen && mWindow)
      sdl().SDL_MaximizeWindow(mWindow);
}

void Win32Window::hideWindow()
{
   if (mOffscreen || !mWindow)
      return;
   sdl().SDL_HideWindow(mWindow);
   // Cleared so that a later setVideoMode does not bring the window back.
   mShown = false;
}

void Win32Window::showNormal()
{
   if (mOffscreen || !mWindow)
      return;
   sdl().SDL_ShowWindow(mWindow);
   sdl().SDL_RestoreWindow(mWindow);
   // The splash goes only after the real window has been shown.
   Platform::closeSplashWindow();
   mShown = true;
}

void Win32Window::destroyWindow()
{
   // The object must have been made with new, and no pointer to it may be used after this call.
   delete this;
}

void Win32Window::restoreWindow()
{
   if (!mOffscreen && mWindow)
      sdl().SDL_RestoreWindow(mWindow);
}

// True means that there is a window, not that the size was reached. An equal size is not sent to
// SDL again.
bool Win32Window::resizeToClientExtent(const Point2I& size)
{
   if (!mWindow)
      return false;
   if (clientExtent() != size)
      sdl().SDL_SetWindowSize(mWindow, size.x, size.y);
   return true;
}

Point2I Win32Window::clientExtent()
{
   // The scaled resolution is the client size here, not the desktop-sized window SDL would report.
   if (mBorderless)
      return mVideoMode.resolution;
   int width = 0, height = 0;
   if (mWindow)
      sdl().SDL_GetWindowSize(mWindow, &width, &height);
   return Point2I(width, height);
}

// The reverse of outerRect: with the same borders, (100, 100) and 816 x 639 become a client area
// of 800 x 600 at (108, 131).
void Win32Window::placeInRect(const RectI& rect)
{
   if (!mWindow)
      return;
   S32 right, bottom;
   Point2I topLeft = borderSize(&right, &bottom);
   sdl().SDL_SetWindowPosition(mWindow, rect.point.x + topLeft.x, rect.point.y + topLeft.y);
   sdl().SDL_SetWindowSize(mWindow, rect.extent.x - topLeft.x - right, rect.extent.y - topLeft.y - bottom);
}

RectI Win32Window::boundsRect()
{
   if (mBorderless)
      return RectI(Point2I(0, 0), mVideoMode.resolution);
   return outerRect();
}

void Win32Window::moveTo(const Point2I& position)
{
   if (!mWindow)
      return;
   // The position is that of the outer corner, so the frame is added to get SDL's client corner.
   Point2I topLeft = borderSize();
   sdl().SDL_SetWindowPosition(mWindow, position.x + topLeft.x, position.y + topLeft.y);
}

Point2I Win32Window::screenPosition()
{
   return outerRect().point;
}

void Win32Window::centerOnMonitor()
{
   if (!mWindow)
      return;
   placeInRect(centeredWindowRect(outerRect().extent, Point2I(0, 0), workArea(), mMonitorRect));
   // The placement may have trimmed the window, so the size is read back before the graphics
   // target is reset.
   mVideoMode.resolution = clientExtent();
   resetGraphicsMode();
}

bool Win32Window::setClientExtent(const Point2I& size)
{
   if (!mWindow)
      return false;
   if (!mBorderless)
   {
      S32 right, bottom;
      Point2I topLeft = borderSize(&right, &bottom);
      Point2I outerSize(size.x + topLeft.x + right, size.y + topLeft.y + bottom);
      // Moves the outer rectangle up and left by the top and left borders.
      Point2I offset(-topLeft.x, -topLeft.y);
      placeInRect(centeredWindowRect(outerSize, offset, workArea(), mMonitorRect));
   }
   // The size is read back because centeredWindowRect may have trimmed it. While borderless this
   // returns the stored resolution, so the requested size has no effect.
   mVideoMode.resolution = clientExtent();
   resetGraphicsMode();
   return true;
}

Point2I Win32Window::clientToScreen(const Point2I& point)
{
   // With a 1920 wide monitor and a stored width of 960, client x 100 becomes 200 before the
   // origin is added.
   Point2I scaled = mBorderless ? scaledPoint(point, mMonitorRect.extent, mVideoMode.resolution) : point;
   return scaled + clientOrigin();
}

Point2I Win32Window::screenToClient(const Point2I& point)
{
   Point2I scaled = mBorderless ? scaledPoint(point, mVideoMode.resolution, mMonitorRect.extent) : point;
   Point2I origin = clientOrigin();
   return Point2I(scaled.x - origin.x, scaled.y - origin.y);
}

bool Win32Window::isVisible()
{
   if (!mWindow)
      return false;
   // The SDL window is hidden, yet an offscreen window counts as visible, and as focused in
   // hasFocus.
   if (mOffscreen)
      return true;
   U32 flags = sdl().SDL_GetWindowFlags(mWindow);
   // SDL can keep the shown flag on a minimized window, so that state is ruled out separately.
   return (flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

bool Win32Window::hasFocus()
{
   if (mOffscreen)
      return true;
   return mWindow && (sdl().SDL_GetWindowFlags(mWindow) & SDL_WINDOW_INPUT_FOCUS);
}

bool Win32Window::isShownMinimized()
{
   if (mOffscreen)
      return false;
   return mWindow && (sdl().SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED);
}

bool Win32Window::isShownMaximized()
{
   if (mOffscreen)
      return true;
   return mWindow && (sdl().SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MAXIMIZED);
}

Point2I Win32Window::clientOrigin()
{
   int x = 0, y = 0;
   if (mWindow)
      sdl().SDL_GetWindowPosition(mWindow, &x, &y);
   return Point2I(x, y);
}

void Win32Window::setMinimumSize(const Point2I& size)
{
   PlatformWindow::setMinimumSize(size);
   applySizeLimits();
}

void Win32Window::lockSize(bool locked)
{
   PlatformWindow::lockSize(locked);
   applySizeLimits();
}

// The limits are kept as outer sizes while SDL wants client sizes, so the frame is taken off. A
// locked size overrides the minimum and sets both limits alike: 816 x 639 with 16 x 39 of frame
// pins the client area to 800 x 600.
void Win32Window::applySizeLimits()
{
   if (!mWindow)
      return;
   S32 right, bottom;
   Point2I topLeft = borderSize(&right, &bottom);
   Point2I frame(topLeft.x + right, topLeft.y + bottom);
   Point2I minimum(1, 1);
   // The system's own limit stands for "no maximum".
   Point2I maximum(16384, 16384);
   // A minimum of 0 x 0 means none is set.
   if (mMinimumSize.x * mMinimumSize.x + mMinimumSize.y * mMinimumSize.y > 0)
      minimum = Point2I(mMinimumSize.x - frame.x, mMinimumSize.y - frame.y);
   if (mSizeLocked)
      minimum = maximum = Point2I(mLockedSize.x - frame.x, mLockedSize.y - frame.y);
   // SDL accepts only positive limits, so a minimum smaller than the frame is raised to 1.
   sdl().SDL_SetWindowMinimumSize(mWindow, minimum.x > 0 ? minimum.x : 1, minimum.y > 0 ? minimum.y : 1);
   sdl().SDL_SetWindowMaximumSize(mWindow, maximum.x, maximum.y);
}

void Win32Window::clipCursorToWindow()
{
   RectI outer = outerRect();
   int x = 0, y = 0;
   sdl().SDL_GetWindowPosition(mWindow, &x, &y);
   // SDL counts this rectangle from the client corner. The clip starts 32 pixels inside the outer
   // left and top edges and ends 64 inside the right and bottom ones. An outer rectangle of 816 x
   // 639 at (100, 100) with the client at (108, 131) gives (24, 1) and 720 x 543.
   SDL_Rect clip = {outer.point.x + 32 - x, outer.point.y + 32 - y, outer.extent.x - 96, outer.extent.y - 96};
   // A window with an outer side of 96 pixels or less gets no new clip.
   if (clip.w > 0 && clip.h > 0)
      sdl().SDL_SetWindowMouseRect(mWindow, &clip);
}

void Win32Window::releaseCursorClip()
{
   if (mWindow)
      sdl().SDL_SetWindowMouseRect(mWindow, nullptr);
}

void Win32Window::centerCursor()
{
   if (!mWindow)
      return;
   RectI outer = outerRect();
   // The middle of the outer rectangle, frame included, as the mean of opposite edges. The warp
   // below needs it relative to the client corner: 816 wide at x 100 gives 508, and with the
   // client at 108 that is 400.
   Point2I centre((outer.point.x + outer.point.x + outer.extent.x) / 2,
                  (outer.point.y + outer.point.y + outer.extent.y) / 2);
   int x = 0, y = 0;
   sdl().SDL_GetWindowPosition(mWindow, &x, &y);
   sdl().SDL_WarpMouseInWindow(mWindow, centre.x - x, centre.y - y);
}

// mMouseLocked is the lock in force, mMouseLockRequested the last wish. A lock asked for without
// focus only records the wish, and a repeated call once the window has focus carries it out.
// Unlocking works with or without focus.
void Win32Window::setMouseLocked(bool locked)
{
   if (mOffscreen || !mWindow)
      return;
   if (!locked && !mMouseLocked && !mMouseLockRequested)
      return;
   // Locking twice would overwrite the saved cursor position with one from inside the lock.
   if (locked && mMouseLocked && mMouseLockRequested)
      return;
   if (hasFocus() || !locked)
   {
      mMouseLocked = locked;
      if (!locked)
      {
         mMouseLockRequested = false;
         releaseCursorClip();
         // Follows the release of the clip, which could otherwise hold the cursor back from its
         // saved place.
         setCursorPosition(mSavedCursorPosition.x, mSavedCursorPosition.y);
         // Motion may wait both in SDL's queue and among the window messages; what is dropped here
         // would otherwise arrive as movement after the switch.
         dropOneSystemMouseEvent();
         WindowMessageQueue::dropRange(WM_MOUSEMOVE, WM_MOUSEMOVE);
         setCursorVisible(true);
         return;
      }
      // Must be read before centerCursor moves the cursor; unlocking returns it to this point.
      mSavedCursorPosition = cursorPosition();
      setCursorVisible(false);
      clipCursorToWindow();
      dropOneSystemMouseEvent();
      WindowMessageQueue::dropRange(WM_MOUSEMOVE, WM_MOUSEMOVE);
      centerCursor();
   }
   mMouseLockRequested = locked;
}

PlatformWindow* Win32Window::nextWindow() const
{
   return mNextWindow;
}

void Win32Window::addAccelerators(const Vector<MenuAccelerator>& accelerators)
{
   for (const MenuAccelerator& entry : accelerators)
   {
      Accelerator accelerator{acceleratorFlagsOf(entry.modifiers),
                              U16(Input::keyCodeToVirtualKey(U16(entry.keyCode))), entry.command};
      // The command identifies an entry: a known command gets its new key in place, so the list
      // holds one entry per command.
      Accelerator* same = nullptr;
      for (Accelerator& existing : mAccelerators)
         if (existing.command == accelerator.command)
            same = &existing;
      if (same)
      {
         same->flags = accelerator.flags;
         same->key = accelerator.key;
         continue;
      }
      // A new command whose key and flags are already taken is left out, and the earlier entry
      // keeps the key.
      bool duplicate = false;
      for (const Accelerator& existing : mAccelerators)
         duplicate = duplicate || (existing.flags == accelerator.flags && existing.key == accelerator.key);
      if (!duplicate)
         mAccelerators.push_back(accelerator);
   }
}

// Matches by command alone, so an entry is found even if its key was changed since; unknown
// commands are passed over.
void Win32Window::removeAccelerators(const Vector<MenuAccelerator>& accelerators)
{
   for (const MenuAccelerator& entry : accelerators)
   {
      for (U32 i = 0; i < mAccelerators.size(); i++)
      {
         if (mAccelerators[i].command == entry.command)
         {
            mAccelerators.erase(i);
            // Commands are unique in the list, so the first match is the only one.
            break;
         }
      }
   }
}

bool Win32Window::translateAccelerator(U32 virtualKey, U32 eventModifiers)
{
   if (mAccelerators.empty() || !mWindow || !mAcceleratorsEnabled)
      return false;
   U8 flags = acceleratorFlagsOf(eventModifiers);
   for (const Accelerator& accelerator : mAccelerators)
   {
      // The modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S.
      if (accelerator.key == virtualKey && accelerator.flags == flags)
      {
         if (gAcceleratorHandler)
            gAcceleratorHandler(this, accelerator.command);
         // The key counts as taken even while no handler is set.
         return true;
      }
   }
   return false;
}

// One handler serves all windows, which is why it is passed the window. A new one replaces the
// last, and null turns the calls off.
void Win32Window::setAcceleratorCommandHandler(AcceleratorCommandHandler handler)
{
   gAcceleratorHandler = handler;
}
