/*
 * Checks the cursor controller of a window, with its cursor stack, visibility count and pointer
 * position, and the splash window. The fixture makes a hidden window under SDL's dummy video
 * driver; the file cursor test replaces it with one under Xvfb. The splash picture is looked up as
 * art/gui/splash.bmp in the current folder, so those tests move the whole process into a temporary
 * folder and go back at their end.
 */
#include "windowManager/sdl/win32CursorController.h"

#include "console/console.h"
#include "windowManager/splashWindow.h"
#include "windowManager/windowTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class CursorControllerTest : public WindowTest::WindowFixture
{
protected:
   void SetUp() override
   {
      WindowTest::WindowFixture::SetUp();
      // The driver has to be chosen before the first window is made, since creating a window
      // starts the video.
      WindowTest::useDummyVideo();
      mWindow = manager()->createWindow(nullptr, GFXVideoMode(), false);
      ASSERT_NE(mWindow, nullptr);
   }

   /// Writes a small bitmap picture.
   void writeBitmap(const std::string& path, S32 width, S32 height)
   {
      SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
      // A failed ASSERT returns from this helper and not from the calling test, which goes on
      // without the picture.
      ASSERT_NE(surface, nullptr);
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 200, 10, 10));
      // SDL_SaveBMP does not create folders, so a path such as art/gui/splash.bmp needs them made
      // first.
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      ASSERT_EQ(SDL_SaveBMP(surface, path.c_str()), 0);
      SDL_FreeSurface(surface);
   }

   PlatformWindow* mWindow = nullptr;
};
} // namespace

TEST_F(CursorControllerTest, TheLastCursorIsNeverPopped)
{
   PlatformCursorController* cursors = mWindow->cursorController();
   // A new controller starts with the arrow as its one entry. Popping that entry is ignored, so
   // there is a cursor to show at any time.
   ASSERT_EQ(cursors->cursorStack().size(), 1u);
   EXPECT_EQ(cursors->cursorStack()[0].standardId, PlatformCursorController::curArrow);
   cursors->popCursor();
   EXPECT_EQ(cursors->cursorStack().size(), 1u);
   cursors->pushCursor(PlatformCursorController::curIBeam);
   // Pushing does not check the id: 10 is one past the last standard cursor, yet it takes an entry
   // and needs its own pop.
   cursors->pushCursor(10);
   EXPECT_EQ(cursors->cursorStack().size(), 3u);
   cursors->popCursor();
   cursors->popCursor();
   // The third pop meets the last entry and changes nothing.
   cursors->popCursor();
   EXPECT_EQ(cursors->cursorStack().size(), 1u);
}

TEST_F(CursorControllerTest, PoppingReloadsTheFileCursorBelow)
{
   // SDL's dummy driver makes no cursors: this one needs a display.
   PlatformWindowManager::destroySingleton();
   if (!WindowTest::useXvfb())
      GTEST_SKIP() << "Xvfb is not installed";
   // The old mWindow belonged to the manager destroyed above, so it must be replaced before it is
   // used again.
   mWindow = manager()->createWindow(nullptr, GFXVideoMode(), false);
   ASSERT_NE(mWindow, nullptr);
   VL2Test::TempFolder folder;
   std::string a = folder.file("a.bmp"), b = folder.file("b.bmp");
   writeBitmap(a, 16, 16);
   writeBitmap(b, 24, 24);
   PlatformCursorController* cursors = mWindow->cursorController();
   // The load count is static and carries on from earlier use, so the checks below compare with
   // its value at the start.
   U32 loads = Win32CursorController::fileCursorLoads();
   cursors->pushCursorFile(a.c_str());
   cursors->pushCursorFile(b.c_str());
   EXPECT_EQ(Win32CursorController::fileCursorLoads(), loads + 2);
   EXPECT_STREQ(Win32CursorController::fileCursorName().chars(), b.c_str());
   // Refreshing sets the cursor already loaded and must not read the file again.
   cursors->refreshCursor();
   EXPECT_EQ(Win32CursorController::fileCursorLoads(), loads + 2);
   cursors->popCursor();
   // Just one file cursor is kept loaded. Loading b replaced a, so popping b has to read a from
   // its file once more: two pushes and one pop make three loads.
   EXPECT_EQ(Win32CursorController::fileCursorLoads(), loads + 3);
   EXPECT_STREQ(Win32CursorController::fileCursorName().chars(), a.c_str());
   cursors->pushCursorFile(folder.file("missing.cur").c_str());
   // A file that can't be loaded leaves the name, and so the loaded cursor, as it was.
   EXPECT_STREQ(Win32CursorController::fileCursorName().chars(), a.c_str());

   // Standard cursors come from the table of ten; an id past it keeps the cursor shown.
   cursors->setStandardCursor(PlatformCursorController::curIBeam);
   SDL_Cursor* shown = SDL_GetCursor();
   for (S32 id : {10, -1})
   {
      cursors->setStandardCursor(id);
      EXPECT_EQ(SDL_GetCursor(), shown) << id;
   }
   // 9 is the last id in the table, so here the shown cursor does change.
   cursors->setStandardCursor(9);
   EXPECT_NE(SDL_GetCursor(), shown);
}

TEST_F(CursorControllerTest, HidingAlwaysEndsBelowZeroAndShowingCountsUpOnce)
{
   PlatformCursorController* cursors = mWindow->cursorController();
   cursors->setCursorVisible(true);
   S32 start = Win32CursorController::displayCount();
   cursors->setCursorVisible(false);
   // Hiding ends at -1 whatever the count was, and a second hide does not go deeper. One show is
   // therefore enough to reach 0, and the cursor is visible from 0 upwards.
   EXPECT_EQ(Win32CursorController::displayCount(), -1);
   cursors->setCursorVisible(false);
   EXPECT_EQ(Win32CursorController::displayCount(), -1);
   EXPECT_FALSE(cursors->isCursorVisible());
   cursors->setCursorVisible(true);
   EXPECT_EQ(Win32CursorController::displayCount(), 0);
   EXPECT_TRUE(cursors->isCursorVisible());
   EXPECT_GE(start, 0);
   EXPECT_EQ(cursors->doubleClickTime(), 500);
   EXPECT_EQ(cursors->doubleClickWidth(), 4);
}

TEST_F(CursorControllerTest, SplashNeedsItsPictureAndGoesWithTheFirstShownWindow)
{
   VL2Test::TempFolder folder;
   std::filesystem::path previous = std::filesystem::current_path();
   std::filesystem::current_path(folder.path());
   // Without the picture the call fails and leaves no splash behind.
   EXPECT_FALSE(Platform::displaySplashWindow());
   EXPECT_FALSE(Platform::isSplashWindowShown());
   writeBitmap(folder.file("art/gui/splash.bmp"), 64, 32);
   EXPECT_TRUE(Platform::displaySplashWindow());
   EXPECT_TRUE(Platform::isSplashWindowShown());
   // Centred on the primary monitor's whole rectangle, at the picture's own size.
   SDL_Rect monitor;
   ASSERT_EQ(SDL_GetDisplayBounds(0, &monitor), 0);
   SDL_Window* splash = nullptr;
   // SDL2 has no call that lists its windows, so the ids are tried in turn. The splash is the
   // borderless window that isn't the fixture's own.
   for (Uint32 id = 1; id < 256 && !splash; id++)
      if (SDL_Window* window = SDL_GetWindowFromID(id))
         if (window != mWindow->nativeHandle() && (SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS))
            splash = window;
   ASSERT_NE(splash, nullptr);
   int x, y, width, height;
   SDL_GetWindowPosition(splash, &x, &y);
   SDL_GetWindowSize(splash, &width, &height);
   EXPECT_EQ(width, 64);
   EXPECT_EQ(height, 32);
   // On a 1024 x 768 monitor at 0, 0, for instance, this is (1024 - 64) / 2 = 480 across and (768
   // - 32) / 2 = 368 down. Adding the monitor's origin keeps it right for a monitor that does not
   // start at 0, 0.
   EXPECT_EQ(x, (monitor.w - 64) / 2 + monitor.x);
   EXPECT_EQ(y, (monitor.h - 32) / 2 + monitor.y);
   mWindow->showNormal();
   EXPECT_FALSE(Platform::isSplashWindowShown());
   std::filesystem::current_path(previous);
}

TEST_F(CursorControllerTest, TheScriptFunctionShowsTheSplashWhenItsPictureIsThere)
{
   VL2Test::TempFolder folder;
   std::filesystem::path previous = std::filesystem::current_path();
   std::filesystem::current_path(folder.path());
   EXPECT_STREQ(Con::evaluateScript("return displaySplashWindow();"), "0");
   EXPECT_FALSE(Platform::isSplashWindowShown());
   writeBitmap(folder.file("art/gui/splash.bmp"), 64, 32);
   EXPECT_STREQ(Con::evaluateScript("return displaySplashWindow();"), "1");
   EXPECT_TRUE(Platform::isSplashWindowShown());
   // No window is shown in this test, so nothing else would end the splash.
   Platform::closeSplashWindow();
   std::filesystem::current_path(previous);
}

TEST_F(CursorControllerTest, AnOffscreenWindowMadeToShowEndsTheSplashToo)
{
   VL2Test::TempFolder folder;
   std::filesystem::path previous = std::filesystem::current_path();
   std::filesystem::current_path(folder.path());
   writeBitmap(folder.file("art/gui/splash.bmp"), 64, 32);
   ASSERT_TRUE(Platform::displaySplashWindow());
   const char* argv[] = {"vl2", "-offscreen"};
   // The switch acts on windows made after it is parsed; the fixture's window already exists.
   manager()->parseCommandLine(2, argv);
   PlatformWindow* hidden = manager()->createWindow(nullptr, GFXVideoMode(), false);
   ASSERT_NE(hidden, nullptr);
   EXPECT_TRUE(Platform::isSplashWindowShown()) << "a window made hidden leaves the splash up";
   // Asking for a shown window ends the splash even though an offscreen window does not appear on
   // the screen.
   PlatformWindow* shown = manager()->createWindow(nullptr, GFXVideoMode(), true);
   ASSERT_NE(shown, nullptr);
   EXPECT_TRUE(shown->isOffscreen());
   EXPECT_FALSE(Platform::isSplashWindowShown());
   std::filesystem::current_path(previous);
}

// Without a desktop the driver knows the pointer only within the window; the controller answers it
// in screen coordinates, which the window turns back into the place the pointer was put.
TEST_F(CursorControllerTest, ThePositionWithoutADesktopIsTheWindowsPlaceOnTheScreen)
{
   // The window is moved off the origin so that window and screen coordinates differ. The ASSERT
   // below makes sure of it, as otherwise a position that was not converted would pass too.
   mWindow->moveTo(Point2I(50, 70));
   ASSERT_NE(mWindow->clientToScreen(Point2I(30, 40)), Point2I(30, 40));
   SDL_WarpMouseInWindow(static_cast<SDL_Window*>(mWindow->nativeHandle()), 30, 40);
   const Point2I screen = mWindow->cursorController()->cursorPosition();
   // If the client area starts at 50, 70, the pointer at 30, 40 in it is at 80, 110 on the screen,
   // and converting back must give 30, 40.
   EXPECT_EQ(screen, mWindow->clientToScreen(Point2I(30, 40)));
   EXPECT_EQ(mWindow->screenToClient(screen), Point2I(30, 40));
}
