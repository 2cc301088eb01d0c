/*
 * Puts a borderless picture window on the first display and takes it down again. The window handle
 * at file scope is the whole state: a successful display sets it, closing clears it, and the
 * splash counts as shown while it is not null.
 */
#include "windowManager/splashWindow.h"

#include "console/engineAPI.h"
#include "platformPOSIX/posixSDL.h"
#include "platformPOSIX/sdlLibrary.h"
#include "windowManager/platformWindowMgr.h"

namespace
{
/// The picture, relative to the current folder.
const char* const kSplashPath = "art/gui/splash.bmp";

SDL_Window* gSplash = nullptr;
} // namespace

namespace Platform
{
bool displaySplashWindow()
{
   // The closing 1 makes SDL close the stream, so only the surface is left to free.
   SDL_Surface* picture = sdl().SDL_LoadBMP_RW(sdl().SDL_RWFromFile(kSplashPath, "rb"), 1);
   if (!picture)
      return false;
   // Comes after the load, so a missing picture leaves an earlier splash standing.
   closeSplashWindow();
   SDL_Rect monitor;
   bool shown = PlatformSDL::startVideo(false) && sdl().SDL_GetDisplayBounds(0, &monitor) == 0;
   if (shown)
   {
      // On a 1920 wide monitor at x 0, a 600 wide picture lands at (1920 - 600) / 2 = 660.
      S32 x = (monitor.w - picture->w) / 2 + monitor.x;
      S32 y = (monitor.h - picture->h) / 2 + monitor.y;
      gSplash =
          sdl().SDL_CreateWindow("", x, y, picture->w, picture->h,
                                 SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP);
      SDL_Surface* surface = gSplash ? sdl().SDL_GetWindowSurface(gSplash) : nullptr;
      shown = surface && sdl().SDL_UpperBlit(picture, nullptr, surface, nullptr) == 0 &&
              sdl().SDL_UpdateWindowSurface(gSplash) == 0;
      // Without this a window with no picture would stay up and count as shown.
      if (!shown)
         closeSplashWindow();
   }
   sdl().SDL_FreeSurface(picture);
   return shown;
}

void closeSplashWindow()
{
   if (!gSplash)
      return;
   sdl().SDL_DestroyWindow(gSplash);
   gSplash = nullptr;
}

bool isSplashWindowShown()
{
   return gSplash != nullptr;
}
} // namespace Platform

// The flag queries take any number of arguments, as the limits 0 and 0 say.
DefineEngineFunctionWithLimits(displaySplashWindow, bool, (), , 0, 0,
                               "Shows the start-up splash picture art/gui/splash.bmp until the first window "
                               "is shown.\n"
                               "@return True when the picture could be loaded and shown")
{
   return Platform::displaySplashWindow();
}
