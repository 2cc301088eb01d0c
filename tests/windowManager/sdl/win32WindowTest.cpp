/*
 * Checks the SDL window class: creation and window list, size limits, menu accelerators, centring,
 * fullscreen modes, hiding, focus, mouse lock and clipboard. Tests that need no display run on
 * SDL's dummy driver, the others under Xvfb, and they are skipped where it is not installed.
 * Windows come from the manager with no graphics device. Under Xvfb many changes arrive later as
 * events, so tests pump the main loop until a condition holds before they rely on it.
 */
#include "windowManager/sdl/win32Window.h"

#include "core/util/consoleSeam.h"
#include "platform/menus/nativeMenu.h"
#include "platform/platformClipboard.h"
#include "platformPOSIX/posixSDL.h"
#include "platformPOSIX/sdlLibrary.h"
#include "windowManager/sdl/win32WindowMgr.h"
#include "windowManager/windowInputGenerator.h"
#include "windowManager/windowTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Sets the resolution alone; the other fields keep their defaults, and tests that want fullscreen
// set that flag themselves.
GFXVideoMode windowedMode(S32 width, S32 height)
{
   GFXVideoMode mode;
   mode.resolution = Point2I(width, height);
   return mode;
}

class DummyWindowTest : public WindowTest::WindowFixture
{
protected:
   void SetUp() override
   {
      WindowTest::WindowFixture::SetUp();
      WindowTest::useDummyVideo();
   }
};

class XvfbWindowTest : public WindowTest::WindowFixture
{
protected:
   void SetUp() override
   {
      WindowTest::WindowFixture::SetUp();
      // A skip in SetUp keeps the test body from running, but TearDown still runs and so has to
      // cope with a test that made no window.
      if (!WindowTest::useXvfb())
         GTEST_SKIP() << "Xvfb is not installed";
   }
   void TearDown() override
   {
      // These settings are console variables and outlive the window. Left set, they would turn the
      // exclusive fullscreen of another test into a borderless one.
      Con::writeVariable("pref::Video::borderlessFullscreen", "");
      Con::writeVariable("pref::Video::borderlessFullscreenScale", "");
      WindowTest::WindowFixture::TearDown();
   }

   PlatformWindow* shownWindow(S32 width, S32 height)
   {
      PlatformWindow* window = manager()->createWindow(nullptr, windowedMode(width, height), true);
      // EXPECT is used because ASSERT can't stand in a function that returns a value. Callers
      // therefore check for null again before they use the window.
      EXPECT_NE(window, nullptr);
      return window;
   }
   bool focus(PlatformWindow* window)
   {
      // Focus is granted by an event, so hasFocus may still be false right after the request.
      window->takeFocus();
      return WindowTest::pumpUntil([&] { return window->hasFocus(); });
   }
};
} // namespace

TEST(WindowCentringTest, VerticalPositionNeverExceedsTheHorizontalOne)
{
   struct Case
   {
      // The offset is added to the centred place. The work area is 40 pixels lower than the
      // monitor, so the results show which of the two counts.
      Point2I outer, offset;
      RectI work, monitor, expected;
   };
   // First case: x is (1920 - 1900) / 2 = 10, and y would be (1040 - 600) / 2 = 220 but is held to
   // 10. Second: 640 and (1040 - 480) / 2 = 280, which is below 640 and stays. Third: 560 - 8 =
   // 552 and 220 - 31 = 189. The last is 20 pixels too high, so it is cut to 1040 and starts at 0.
   const Case cases[] = {
       {{1900, 600}, {0, 0}, {0, 0, 1920, 1040}, {0, 0, 1920, 1080}, {10, 10, 1900, 600}},
       {{640, 480}, {0, 0}, {0, 0, 1920, 1040}, {0, 0, 1920, 1080}, {640, 280, 640, 480}},
       {{800, 600}, {-8, -31}, {0, 0, 1920, 1040}, {0, 0, 1920, 1080}, {552, 189, 800, 600}},
       // Slightly wider than the work area: cut to it; much wider: left alone.
       {{1922, 400}, {0, 0}, {0, 0, 1920, 1040}, {0, 0, 1920, 1080}, {0, 0, 1920, 400}},
       {{3000, 400}, {0, 0}, {0, 0, 1920, 1040}, {0, 0, 1920, 1080}, {0, 0, 3000, 400}},
       {{800, 1060}, {0, 0}, {0, 0, 1920, 1040}, {0, 0, 1920, 1080}, {560, 0, 800, 1040}},
   };
   for (const Case& c : cases)
      EXPECT_EQ(Win32Window::centeredWindowRect(c.outer, c.offset, c.work, c.monitor), c.expected)
          << c.outer.x << "x" << c.outer.y;
}

TEST_F(DummyWindowTest, WindowsGetIdsAndTheNewestComesFirst)
{
   PlatformWindow* first = manager()->createWindow(nullptr, windowedMode(320, 240), false);
   PlatformWindow* second = manager()->createWindow(nullptr, windowedMode(320, 240), false);
   ASSERT_TRUE(first && second);
   // A null device is accepted but noted on the console.
   EXPECT_TRUE(printed("Win32WindowManager::createWindow - created a window with no device!"));
   EXPECT_EQ(first->windowIdentifier(), 0u);
   EXPECT_EQ(second->windowIdentifier(), 1u);
   // New windows go to the head of the list, so the walk runs from the newest to the oldest,
   // against the order of the ids.
   EXPECT_EQ(manager()->firstWindow(), second);
   EXPECT_EQ(second->nextWindow(), first);
   EXPECT_EQ(manager()->windowByIdentifier(0), first);
   EXPECT_STREQ(first->titleText(), "Velmora 2");
   EXPECT_TRUE(first->setTitleText("Other"));
   EXPECT_STREQ(first->titleText(), "Other");
   first->destroyWindow();
   // Destroying the older window must unlink it, or the newer one would still point at it, and its
   // id must not find it any more.
   EXPECT_EQ(second->nextWindow(), nullptr);
   EXPECT_EQ(manager()->windowByIdentifier(0), nullptr);
}

TEST_F(DummyWindowTest, OffscreenWindowsReportShownFocusedAndVisible)
{
   const char* argv[] = {"vl2", "-offscreen"};
   // The switch must be parsed before the window is made, since it decides what kind of window the
   // manager creates.
   manager()->parseCommandLine(2, argv);
   PlatformWindow* window = manager()->createWindow(nullptr, windowedMode(320, 240), true);
   ASSERT_NE(window, nullptr);
   EXPECT_TRUE(window->isOffscreen());
   // Nothing is on the screen, yet the window answers as if it were shown and focused. That keeps
   // the input generator active with no focus event, and the manager finds a focused window.
   EXPECT_TRUE(window->isShownMaximized());
   EXPECT_FALSE(window->isShownMinimized());
   EXPECT_TRUE(window->hasFocus());
   EXPECT_TRUE(window->isVisible());
   EXPECT_TRUE(window->inputGenerator()->isActive());
   EXPECT_EQ(manager()->windowWithFocus(), window);
}

TEST_F(DummyWindowTest, FullscreenStyleSwitchesPrintTheirLinesOnce)
{
   PlatformWindow* window = manager()->createWindow(nullptr, windowedMode(320, 240), false);
   ASSERT_NE(window, nullptr);
   // The window is windowed already, so this call returns without a switch and prints nothing. It
   // has to be checked before the first real switch, which prints the same prefix.
   window->setFullscreen(false);
   EXPECT_FALSE(printed("Win32Window::setFullscreen"));
   window->setFullscreen(true);
   EXPECT_TRUE(printed("Win32Window::setFullscreen (full) enter"));
   EXPECT_TRUE(printed("Win32Window::setFullscreen exit"));
   window->setFullscreen(false);
   EXPECT_TRUE(printed("Win32Window::setFullscreen (windowed) enter"));
}

TEST_F(DummyWindowTest, MinimumAndLockedSizesBecomeTheSystemsLimits)
{
   PlatformWindow* window = manager()->createWindow(nullptr, windowedMode(400, 300), false);
   ASSERT_NE(window, nullptr);
   SDL_Window* native = static_cast<SDL_Window*>(window->nativeHandle());
   // Reads the limits back from SDL and not from the window's own fields, and joins all four into
   // one text, so a failed check shows them together.
   auto limits = [&]()
   {
      int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
      sdl().SDL_GetWindowMinimumSize(native, &minWidth, &minHeight);
      sdl().SDL_GetWindowMaximumSize(native, &maxWidth, &maxHeight);
      return std::to_string(minWidth) + "x" + std::to_string(minHeight) + " to " + std::to_string(maxWidth) +
             "x" + std::to_string(maxHeight);
   };
   // Locking holds the window at the size it has; unlocking frees it again.
   window->lockSize(true);
   EXPECT_EQ(window->lockedSize(), Point2I(400, 300));
   EXPECT_EQ(limits(), "400x300 to 400x300");
   window->lockSize(false);
   EXPECT_FALSE(window->isSizeLocked());
   // 1x1 to 16384x16384 is the open range that stands for no limit; the same range comes back when
   // the minimum is cleared below.
   EXPECT_EQ(limits(), "1x1 to 16384x16384");
   // The canvas's 640 x 480 holds from then on, and a smaller window grows to it; 0 x 0 means none.
   window->setMinimumSize(Point2I(640, 480));
   EXPECT_EQ(limits(), "640x480 to 16384x16384");
   EXPECT_EQ(window->clientExtent(), Point2I(640, 480));
   window->setMinimumSize(Point2I(0, 0));
   EXPECT_EQ(limits(), "1x1 to 16384x16384");
}

TEST_F(DummyWindowTest, AcceleratorsAreUpdatedByCommandAndNotDuplicated)
{
   // The accelerator methods belong to Win32Window and not to the general PlatformWindow, hence
   // the cast.
   Win32Window* window =
       static_cast<Win32Window*>(manager()->createWindow(nullptr, windowedMode(320, 240), false));
   ASSERT_NE(window, nullptr);
   Vector<Win32Window::MenuAccelerator> add;
   add.push_back({10, SI_CTRL, KEY_A + ('s' - 'a')});
   add.push_back({11, SI_LSHIFT | SI_LALT, KEY_F1});
   add.push_back({12, SI_CTRL, KEY_A + ('s' - 'a')});
   add.push_back({10, SI_CTRL, KEY_A + ('o' - 'a')});
   // Entries are taken in order. Commands 10 and 11 are new; 12 asks for Ctrl+S while 10 still has
   // it, so it is dropped; the second 10 finds its command in the list and changes its key from S
   // to O. Two entries remain.
   window->addAccelerators(add);
   ASSERT_EQ(window->accelerators().size(), 2u);
   EXPECT_EQ(window->accelerators()[0].command, 10);
   EXPECT_EQ(window->accelerators()[0].key, 0x4F);
   // Flags are the bits of a Win32 accelerator entry: 1 for a virtual key, 4 for Shift, 8 for Ctrl
   // and 16 for Alt. Ctrl gives 1 + 8 = 0x09, and Shift with Alt gives 1 + 4 + 16 = 0x15.
   EXPECT_EQ(window->accelerators()[0].flags, 0x09);
   EXPECT_EQ(window->accelerators()[1].flags, 0x15);

   // Being static, this can be written by the handler without a capture, and a lambda without
   // captures converts to a plain function pointer.
   static U16 ran = 0;
   Win32Window::setAcceleratorCommandHandler([](Win32Window*, U16 command) { ran = command; });
   // The entry was added with the left Shift and Alt keys, and the right ones must match it as
   // well.
   EXPECT_TRUE(window->translateAccelerator(0x70, SI_RSHIFT | SI_RALT));
   EXPECT_EQ(ran, 11);
   // The modifiers have to match completely: Shift without Alt does not run the command.
   EXPECT_FALSE(window->translateAccelerator(0x70, SI_RSHIFT));
   window->setAcceleratorsEnabled(false);
   EXPECT_FALSE(window->translateAccelerator(0x70, SI_RSHIFT | SI_RALT));
   // The handler is shared by all windows, so it is taken out again for later tests.
   Win32Window::setAcceleratorCommandHandler(nullptr);

   Vector<Win32Window::MenuAccelerator> remove;
   // Removal goes by the command number, so key and modifiers can stay 0.
   remove.push_back({11, 0, 0});
   window->removeAccelerators(remove);
   EXPECT_EQ(window->accelerators().size(), 1u);
}

// The menus keep each window's bar by its address, so a destroyed window's bar must go with it: a
// later window at the same address would otherwise show the old menus.
TEST_F(DummyWindowTest, DestroyedWindowTakesItsMenuBarAlong)
{
   PlatformWindow* window = manager()->createWindow(nullptr, windowedMode(320, 240), false);
   ASSERT_NE(window, nullptr);
   ASSERT_NE(NativeMenuBars::createMenuBar(window), nullptr);
   window->destroyWindow();
   EXPECT_EQ(NativeMenuBars::menuBarOf(window), nullptr);
}

TEST_F(XvfbWindowTest, ShownWindowIsCentredOnTheWorkArea)
{
   PlatformWindow* window = shownWindow(640, 480);
   ASSERT_NE(window, nullptr);
   EXPECT_TRUE(PlatformSDL::isVideoStarted());
   EXPECT_EQ(window->clientExtent(), Point2I(640, 480));
   EXPECT_EQ(window->videoMode().resolution, Point2I(640, 480));
   RectI work = manager()->workAreaRect();
   Point2I expected = Win32Window::centeredWindowRect(window->boundsRect().extent, Point2I(0, 0), work,
                                                      manager()->monitorRect(0))
                          .point;
   // Brings the monitor list up to date before its count, names and rectangles are checked and
   // used. The Xvfb screen is a single 1920 x 1080 monitor.
   manager()->rebuildMonitorList();
   EXPECT_EQ(manager()->monitorCount(), 1);
   EXPECT_EQ(manager()->monitorRect(0), RectI(0, 0, 1920, 1080));
   EXPECT_EQ(manager()->monitorIndexByName(manager()->monitorName(0).chars()), 0);
   EXPECT_EQ(manager()->desktopSize(), Point2I(1920, 1080));
   // The outer size is used, so a frame, if the window has one, is part of what gets centred.
   expected = Win32Window::centeredWindowRect(window->boundsRect().extent, Point2I(0, 0), work,
                                              manager()->monitorRect(0))
                  .point;
   EXPECT_TRUE(WindowTest::pumpUntil([&] { return window->screenPosition() == expected; }));
}

TEST_F(XvfbWindowTest, CentringOnTheMonitorAndResizingInPlace)
{
   PlatformWindow* window = shownWindow(1900, 600);
   ASSERT_NE(window, nullptr);
   window->moveTo(Point2I(300, 200));
   // The move has to be finished before centring starts. Otherwise its late event could pass for
   // the result, or the window might be found at its old place.
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return window->screenPosition() == Point2I(300, 200); }));
   // The horizontal place (10) limits the vertical one (240), on the 1920 x 1080 screen.
   window->centerOnMonitor();
   EXPECT_TRUE(WindowTest::pumpUntil([&] { return window->screenPosition() == Point2I(10, 10); }))
       << window->screenPosition().x << ", " << window->screenPosition().y;
   EXPECT_EQ(window->videoMode().resolution, Point2I(1900, 600));

   // Resizing to a client size keeps the place.
   EXPECT_TRUE(window->resizeToClientExtent(Point2I(700, 500)));
   EXPECT_TRUE(WindowTest::pumpUntil([&] { return window->clientExtent() == Point2I(700, 500); }));
   // The place is compared without pumping again, because the wait above has already let the
   // resize through.
   EXPECT_EQ(window->screenPosition(), Point2I(10, 10));
}

TEST_F(XvfbWindowTest, BorderlessFullscreenTakesTheScaledMonitorSize)
{
   Con::writeVariable("pref::Video::borderlessFullscreen", "1");
   Con::writeVariable("pref::Video::borderlessFullscreenScale", "0.5");
   PlatformWindow* window = shownWindow(640, 480);
   ASSERT_NE(window, nullptr);
   GFXVideoMode mode = windowedMode(800, 600);
   mode.fullScreen = true;
   window->setVideoMode(mode);
   // The requested 800 x 600 gives way to the monitor's size times the scale: 1920 * 0.5 = 960 and
   // 1080 * 0.5 = 540. The window lies at the monitor's corner and is not centred.
   EXPECT_EQ(window->videoMode().resolution, Point2I(960, 540));
   EXPECT_EQ(window->clientExtent(), Point2I(960, 540));
   EXPECT_EQ(window->boundsRect(), RectI(0, 0, 960, 540));
   EXPECT_TRUE(window->isFullscreen());
   // The curtain belongs to exclusive fullscreen, and a borderless window must not bring it up.
   EXPECT_FALSE(printed("Win32Window::setVideoMode - invoking curtain"));
}

TEST_F(XvfbWindowTest, ExclusiveFullscreenInvokesTheCurtain)
{
   PlatformWindow* window = shownWindow(640, 480);
   ASSERT_NE(window, nullptr);
   // With the borderless setting empty, this asks for exclusive fullscreen at the screen's own
   // size.
   GFXVideoMode mode = windowedMode(1920, 1080);
   mode.fullScreen = true;
   window->setVideoMode(mode);
   EXPECT_TRUE(printed("Win32Window::setVideoMode - invoking curtain"));
   EXPECT_TRUE(window->isFullscreen());
   // Leaving fullscreen must bring back the windowed client size as well as clear the state.
   window->setVideoMode(windowedMode(640, 480));
   EXPECT_FALSE(window->isFullscreen());
   EXPECT_EQ(window->clientExtent(), Point2I(640, 480));
}

TEST_F(XvfbWindowTest, AHiddenWindowStaysHiddenThroughModeChangesUntilShownAgain)
{
   PlatformWindow* window = shownWindow(640, 480);
   ASSERT_NE(window, nullptr);
   // Shown as the canvas shows it, a mode change keeps it shown.
   window->showNormal();
   window->setVideoMode(windowedMode(800, 600));
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return window->isVisible(); }));

   window->hideWindow();
   // Waits until the window is really hidden, so that the check after the mode change can't be met
   // or missed by a late event.
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return !window->isVisible(); }));
   window->setVideoMode(windowedMode(640, 480));
   EXPECT_FALSE(window->isVisible()) << "a mode change showed the hidden window";
   // The new size is applied even though the window stays hidden.
   EXPECT_EQ(window->clientExtent(), Point2I(640, 480));

   window->showNormal();
   EXPECT_TRUE(WindowTest::pumpUntil([&] { return window->isVisible(); }));
}

TEST_F(XvfbWindowTest, FocusReachesTheGeneratorAndTheMouseLockWaitsForIt)
{
   PlatformWindow* window = shownWindow(640, 480);
   ASSERT_NE(window, nullptr);
   window->setMouseLocked(true);
   // Whether the window already has focus here depends on the display, so this is checked just
   // when it does not. Without focus the lock is remembered as a request and not yet in force.
   if (!window->hasFocus())
   {
      EXPECT_FALSE(window->isMouseLocked());
      EXPECT_TRUE(window->isMouseLockRequested());
   }
   ASSERT_TRUE(focus(window));
   EXPECT_TRUE(WindowTest::pumpUntil([&] { return window->inputGenerator()->isActive(); }));
   EXPECT_EQ(manager()->windowWithFocus(), window);

   // The lock is applied by the next movement and reports motion from the centre.
   struct Motion
   {
      S32 x = 0, y = 0;
      bool relative = false;
      U32 count = 0;
      // Keeps the last movement and counts the calls, so the test can wait for the first one and
      // then look at its relative flag.
      void record(WindowId, U32, S32 dx, S32 dy, bool isRelative)
      {
         x = dx;
         y = dy;
         relative = isRelative;
         count++;
      }
   } motion;
   // The event keeps a pointer to this local object, so the delegate is removed again at the end
   // of the test, before the object goes out of scope.
   window->mouseEvent.insertByOrder(&motion, &Motion::record);
   // Warping the pointer produces the movement that puts the requested lock into force.
   SDL_WarpMouseInWindow(static_cast<SDL_Window*>(window->nativeHandle()), 100, 100);
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return motion.count > 0; }));
   EXPECT_TRUE(window->isMouseLocked());
   EXPECT_TRUE(motion.relative);
   EXPECT_FALSE(window->isCursorVisible());
   // The cursor is held 32 pixels inside the outer window at the left and top, 64 at the right
   // and bottom.
   SDL_Window* native = static_cast<SDL_Window*>(window->nativeHandle());
   const RectI outer = window->boundsRect();
   // SDL's mouse rectangle is relative to the client area, while the outer bounds are in screen
   // coordinates, so the client origin is subtracted from them.
   const Point2I origin = window->clientToScreen(Point2I(0, 0));
   const SDL_Rect* clip = SDL_GetWindowMouseRect(native);
   ASSERT_NE(clip, nullptr);
   EXPECT_EQ(clip->x, outer.point.x + 32 - origin.x);
   EXPECT_EQ(clip->y, outer.point.y + 32 - origin.y);
   // 96 is the sum of both margins, 32 + 64. A 640 x 480 window without a frame gets a rectangle
   // at 32, 32 of 544 x 384.
   EXPECT_EQ(clip->w, outer.extent.x - 96);
   EXPECT_EQ(clip->h, outer.extent.y - 96);

   window->setMouseLocked(false);
   EXPECT_FALSE(window->isMouseLocked());
   EXPECT_FALSE(window->isMouseLockRequested());
   EXPECT_TRUE(window->isCursorVisible());
   // A null rectangle means that the pointer is no longer confined. Unlocking takes effect at
   // once, with no movement needed.
   EXPECT_EQ(SDL_GetWindowMouseRect(native), nullptr);
   window->mouseEvent.removeDelegate(&motion, &Motion::record);
}

TEST_F(XvfbWindowTest, ClipboardHoldsTextWithAndWithoutADisplay)
{
   // Null is refused, while the empty string further down is valid text and replaces what was
   // there.
   EXPECT_FALSE(Platform::setClipboard(nullptr));
   // No window has been made yet, so the text has to be kept and read back without a display.
   EXPECT_TRUE(Platform::setClipboard("before the display"));
   EXPECT_STREQ(Platform::getClipboard().chars(), "before the display");
   // Making a window starts the video, so the same calls are now repeated with a display present.
   ASSERT_NE(shownWindow(64, 64), nullptr);
   EXPECT_TRUE(Platform::setClipboard("x"));
   EXPECT_STREQ(Platform::getClipboard().chars(), "x");
   EXPECT_TRUE(Platform::setClipboard(""));
   EXPECT_STREQ(Platform::getClipboard().chars(), "");
}
