/*
 * Keeps the SDL windows in a linked list, newest first, and runs the pump that turns SDL events
 * into window messages. The constructor hooks process() into the process signal; each pass polls
 * SDL, hands the messages to WindowMessages, empties the message queue and then triggers the idle
 * signals. Events carry SDL window pointers, which windowOfHandle maps back to windows of the
 * list. SDL's video has to run before a window or curtain can be made, so createWindow and
 * showCurtain go through startVideo first. The monitor queries read a list that stays as the last
 * rebuildMonitorList left it.
 */
#include "windowManager/sdl/win32WindowMgr.h"

#include "core/util/consoleSeam.h"
#include "core/util/journal/process.h"
#include "platform/input/screenTouchEvent.h"
#include "platform/platformAssert.h"
#include "platform/postedQuit.h"
#include "platformPOSIX/posixSDL.h"
#include "platformPOSIX/sdlLibrary.h"
#include "windowManager/sdl/sdlMessages.h"
#include "windowManager/sdl/win32CursorController.h"
#include "windowManager/sdl/win32Window.h"
#include "windowManager/sdl/winDispatch.h"
#include "windowManager/splashWindow.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <strings.h>

PlatformWindowManager* createPlatformWindowManager()
{
   return new Win32WindowManager();
}

Win32WindowManager::Win32WindowManager()
{
   // The message state lives in globals that outlast a manager, so it is reset before process()
   // can run for this one.
   WindowMessages::resetState();
   SDLMessages::resetFocus();
   Process::processSignal().insertByOrder(this, &Win32WindowManager::process, 0.4f);
   Platform::setPostedQuitReader(true);
}

Win32WindowManager::~Win32WindowManager()
{
   // The curtain and the windows are SDL objects and must go while the video still runs, so
   // stopVideo comes last. The loop over the windows ends only because deleting a window takes it
   // off the head of the list.
   hideCurtain();
   while (mWindowListHead)
      delete mWindowListHead;
   Platform::setPostedQuitReader(false);
   Process::processSignal().removeDelegate(this, &Win32WindowManager::process);
   Platform::closeSplashWindow();
   Win32CursorController::releaseCursors();
   PlatformSDL::stopVideo();
}

bool Win32WindowManager::startVideo()
{
   return PlatformSDL::startVideo(mOffscreen);
}

bool Win32WindowManager::videoFellBack()
{
   // Asking this starts the video, since the answer is not known before a driver has been chosen.
   // A failed start counts as no fallback.
   return startVideo() && PlatformSDL::videoFellBack();
}

RectI Win32WindowManager::workAreaRect()
{
   // Answers for display 0 only and does not start the video; until it runs, or when SDL fails,
   // the result is a default rectangle.
   SDL_Rect area;
   if (!PlatformSDL::isVideoStarted() || sdl().SDL_GetDisplayUsableBounds(0, &area) != 0)
      return RectI();
   return RectI(area.x, area.y, area.w, area.h);
}

S32 Win32WindowManager::desktopColourDepth()
{
   SDL_DisplayMode mode;
   if (!PlatformSDL::isVideoStarted() || sdl().SDL_GetDesktopDisplayMode(0, &mode) != 0)
      return -1;
   // SDL counts the bits that carry colour, not the storage: SDL_PIXELFORMAT_RGB888 gives 24
   // although a pixel takes 32 bits. The value is -1 when the mode cannot be read.
   return S32(SDL_BITSPERPIXEL(mode.format));
}

Point2I Win32WindowManager::desktopSize()
{
   SDL_DisplayMode mode;
   if (!PlatformSDL::isVideoStarted() || sdl().SDL_GetDesktopDisplayMode(0, &mode) != 0)
      return Point2I(-1, -1);
   return Point2I(mode.w, mode.h);
}

void Win32WindowManager::listMonitorRects(Vector<RectI>& rects)
{
   // The list is rebuilt on each call, so indices obtained earlier may now mean other monitors.
   // The rectangles are appended to whatever the caller's vector already holds.
   rebuildMonitorList();
   for (const MonitorRecord& monitor : mMonitors)
      rects.push_back(monitor.rect);
}

PlatformWindow* Win32WindowManager::createWindow(GFXDevice* device, const GFXVideoMode& mode, bool show)
{
   if (!startVideo())
   {
      Con::errorPrintf("Win32WindowManager::createWindow - Could not create window!");
      return nullptr;
   }
   Win32Window* window = new Win32Window();
   window->setOffscreen(mOffscreen);
   window->mWindowId = mNextWindowId++;
   // The window joins the list before its SDL window exists, so the failure path below has to
   // delete it and have it unlinked again. New windows go to the head, which makes firstWindow()
   // the newest one.
   window->mNextWindow = mWindowListHead;
   mWindowListHead = window;
   window->mOwningManager = this;

   if (!window->createNativeWindow())
   {
      Con::errorPrintf("Win32WindowManager::createWindow - Could not create window!");
      delete window;
      return nullptr;
   }
   // A parent handle is only remembered and reported; the window is created as a top-level one all
   // the same.
   if (mParentHandle != 0)
      Con::warnPrintf("Win32WindowManager::createWindow - windows cannot be embedded here; parent %d ignored",
                      mParentHandle);
   // The mode is set before the device is attached, so there is no graphics target yet; the target
   // is then created for a window that already has its mode.
   window->setVideoMode(mode);

   if (device)
   {
      window->mDevice = device;
      const WindowGraphicsHooks& graphics = WindowGraphics::hooks();
      window->mTarget = graphics.newWindowTarget ? graphics.newWindowTarget(device, window) : nullptr;
      AssertFatal(window->mTarget,
                  "Win32WindowManager::createWindow - failed to get a window target back from the device.");
   }
   else
      Con::warnPrintf("Win32WindowManager::createWindow - created a window with no device!");

   if (show)
   {
      if (!mOffscreen)
         sdl().SDL_ShowWindow(window->mWindow);
      // A shown window ends the splash, an offscreen one too: the splash is on the real screen.
      Platform::closeSplashWindow();
   }
   return window;
}

void Win32WindowManager::listWindows(Vector<PlatformWindow*>& windows)
{
   for (Win32Window* window = mWindowListHead; window; window = window->mNextWindow)
      windows.push_back(window);
}

PlatformWindow* Win32WindowManager::windowWithFocus()
{
   for (Win32Window* window = mWindowListHead; window; window = window->mNextWindow)
      if (window->hasFocus())
         return window;
   return nullptr;
}

PlatformWindow* Win32WindowManager::windowByIdentifier(WindowId id)
{
   for (Win32Window* window = mWindowListHead; window; window = window->mNextWindow)
      if (window->windowIdentifier() == id)
         return window;
   return nullptr;
}

PlatformWindow* Win32WindowManager::firstWindow()
{
   return mWindowListHead;
}

Win32Window* Win32WindowManager::windowOfHandle(void* handle) const
{
   // Null is refused first: a window whose SDL window was not created also has a null handle and
   // would match.
   if (!handle)
      return nullptr;
   for (Win32Window* window = mWindowListHead; window; window = window->mNextWindow)
      if (window->nativeHandle() == handle)
         return window;
   return nullptr;
}

void Win32WindowManager::unlinkWindow(Win32Window* window)
{
   // The walk holds the address of the link rather than the window, so removing the head needs no
   // case of its own: the link is then mWindowListHead itself. A window that is not in the list
   // changes nothing.
   for (Win32Window** link = &mWindowListHead; *link; link = &(*link)->mNextWindow)
   {
      if (*link == window)
      {
         *link = window->mNextWindow;
         window->mNextWindow = nullptr;
         return;
      }
   }
}

void Win32WindowManager::attachToParentHandle(S32 handle)
{
   Con::normalPrintf("Setting parent HWND: %d", handle);
   mParentHandle = handle;
}

void Win32WindowManager::showCurtain()
{
   if (mCurtain || !startVideo())
      return;
   // The curtain covers the display of the newest window, or display 0 when there is no window.
   // SDL reports a failed look-up as a negative index.
   S32 display = mWindowListHead && mWindowListHead->mWindow
                     ? sdl().SDL_GetWindowDisplayIndex(mWindowListHead->mWindow)
                     : 0;
   SDL_Rect bounds;
   if (display < 0 || sdl().SDL_GetDisplayBounds(display, &bounds) != 0)
      return;
   U32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_HIDDEN;
   if (!mOffscreen)
      flags |= SDL_WINDOW_ALWAYS_ON_TOP;
   mCurtain = sdl().SDL_CreateWindow("", bounds.x, bounds.y, bounds.w, bounds.h, flags);
   // An offscreen curtain exists but stays hidden. mCurtain is set all the same, so a second
   // showCurtain does nothing until hideCurtain clears it.
   if (!mCurtain || mOffscreen)
      return;
   sdl().SDL_ShowWindow(mCurtain);
   // The curtain is black, so the screen stays black while the device switches modes.
   if (SDL_Surface* surface = sdl().SDL_GetWindowSurface(mCurtain))
   {
      sdl().SDL_FillRect(surface, nullptr, sdl().SDL_MapRGB(surface->format, 0, 0, 0));
      sdl().SDL_UpdateWindowSurface(mCurtain);
   }
}

void Win32WindowManager::hideCurtain()
{
   if (!mCurtain)
      return;
   sdl().SDL_DestroyWindow(mCurtain);
   mCurtain = nullptr;
}

void Win32WindowManager::parseCommandLine(S32 argc, const char** argv)
{
   for (S32 i = 1; i < argc; i++)
   {
      if (strncasecmp(argv[i], "-window", 7) == 0)
      {
         if (i + 1 >= argc)
         {
            Con::errorPrintf("Command line error: -window requires an argument");
            return;
         }
         // The argument is consumed here, so the loop does not read the number as an option of its
         // own.
         i++;
         errno = 0;
         long value = std::strtol(argv[i], nullptr, 10);
         if (value > INT_MAX)
            value = INT_MAX;
         if (value < INT_MIN)
            value = INT_MIN;
         // strtol gives 0 for text without digits, so "abc" and "0" are both refused. A number
         // that is too large, such as 99999999999, has been cut to INT_MAX above and is refused
         // too. The return also leaves the remaining arguments unread.
         if (value == 0 || value == INT_MAX)
         {
            Con::errorPrintf("Command line error: -window requires a number, found [%s]", argv[i]);
            return;
         }
         mParentHandle = S32(value);
         Con::normalPrintf("HWND from command line: %d", mParentHandle);
      }
      else if (strncasecmp(argv[i], "-offscreen", 10) == 0)
         mOffscreen = true;
   }
}

void Win32WindowManager::rebuildMonitorList()
{
   mMonitors.clear();
   if (!PlatformSDL::isVideoStarted())
      return;
   S32 count = sdl().SDL_GetNumVideoDisplays();
   for (S32 i = 0; i < count; i++)
   {
      SDL_Rect bounds;
      // A display that cannot be read is skipped, so list positions can differ from SDL's numbers:
      // if display 1 of three fails, display 2 becomes entry 1 and keeps 2 in displayIndex.
      if (sdl().SDL_GetDisplayBounds(i, &bounds) != 0)
         continue;
      const char* name = sdl().SDL_GetDisplayName(i);
      mMonitors.push_back(
          MonitorRecord{i, RectI(bounds.x, bounds.y, bounds.w, bounds.h), String(name ? name : "")});
   }
}

S32 Win32WindowManager::monitorIndexByName(const char* name)
{
   for (U32 i = 0; i < mMonitors.size(); i++)
   {
      const String& monitor = mMonitors[i].name;
      // Entries without a name are passed over, because a comparison of zero characters would
      // match any name.
      if (!monitor.hasNoChars() && strncmp(name, monitor.chars(), monitor.byteLength()) == 0)
         return S32(i);
   }
   return -1;
}

S32 Win32WindowManager::monitorCount()
{
   return S32(mMonitors.size());
}

String Win32WindowManager::monitorName(S32 index)
{
   return index >= 0 && U32(index) < mMonitors.size() ? mMonitors[index].name : String();
}

RectI Win32WindowManager::monitorRect(S32 index)
{
   return index >= 0 && U32(index) < mMonitors.size() ? mMonitors[index].rect : RectI();
}

void Win32WindowManager::takeSystemMessages()
{
   Vector<WindowMessage> messages;
   SDL_Event event;
   while (sdl().SDL_PollEvent(&event))
   {
      void* touchWindow = nullptr;
      ScreenTouchEvent touch;
      if (SDLMessages::touchOfEvent(event, &touchWindow, &touch))
      {
         // Touch reports carry more than a message holds; they go straight to the window's signal.
         if (Win32Window* window = windowOfHandle(touchWindow))
            window->touchEvent.trigger(window->windowIdentifier(), touch);
         continue;
      }
      // One SDL event can yield several messages, or none, and the vector is reused between
      // events.
      messages.clear();
      SDLMessages::messagesOfEvent(event, messages);
      for (const WindowMessage& message : messages)
      {
         Win32Window* window = windowOfHandle(message.window);
         bool keyDown = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
         // A key press that matches an accelerator ends here: it does not reach the queue, so the
         // window gets no key or character signal for it.
         if (keyDown && window &&
             window->translateAccelerator(
                 U32(message.wParam), PlatformWindow::eventModifiersOf(WindowMessages::windowModifiers())))
            continue;
         WindowMessages::windowProcedure(message);
      }
   }
}

void Win32WindowManager::process()
{
   if (PlatformSDL::isVideoStarted())
      takeSystemMessages();
   S32 exitCode;
   if (Platform::takePostedQuit(&exitCode))
   {
      WindowMessage quit;
      quit.message = WM_QUIT;
      // Widening through S64 keeps the sign: exit code -1 travels as all one bits, and the WM_QUIT
      // case in translateMessage turns it back into -1.
      quit.wParam = U64(S64(exitCode));
      WindowMessageQueue::queueImmediate(quit);
   }
   // Messages that handlers queue during this loop are dispatched in the same pass, since it ends
   // only on an empty queue.
   while (WindowMessageQueue::dispatchOne())
   {
   }
   // A handler may delete windows, so each is looked up again before its signal.
   Vector<WindowId> ids;
   // A window created by an idle handler is not among these ids and gets its first idle signal on
   // the next pass.
   for (Win32Window* window = mWindowListHead; window; window = window->mNextWindow)
      ids.push_back(window->windowIdentifier());
   for (WindowId id : ids)
      if (PlatformWindow* window = windowByIdentifier(id))
         window->idleEvent.trigger();
}
