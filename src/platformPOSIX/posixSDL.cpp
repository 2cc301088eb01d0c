#include "platformPOSIX/posixSDL.h"

#include "core/util/consoleSeam.h"
#include "platformPOSIX/sdlLibrary.h"

namespace
{
bool gVideoStarted = false;

void applyHints()
{
   static bool applied = false;
   if (applied)
      return;
   applied = true;
   sdl().SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
   sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
   sdl().SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
   sdl().SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
   sdl().SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
}

bool startVideoWith(const char* driver)
{
   if (driver)
      sdl().SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
   bool started = sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
   if (driver)
      sdl().SDL_ResetHint(SDL_HINT_VIDEODRIVER);
   return started;
}
} // namespace

namespace PlatformSDL
{
bool startVideo(bool offscreen)
{
   if (gVideoStarted)
      return true;
   applyHints();
   gVideoStarted = !offscreen && startVideoWith(nullptr);
   if (!gVideoStarted)
   {
      if (!offscreen)
         Con::warnPrintf("PlatformSDL::startVideo - no display (%s), windows stay off the screen",
                         sdl().SDL_GetError());
      gVideoStarted = startVideoWith("offscreen") || startVideoWith("dummy");
   }
   if (!gVideoStarted)
   {
      Con::errorPrintf("PlatformSDL::startVideo - %s", sdl().SDL_GetError());
      return false;
   }
   return true;
}

bool isVideoStarted()
{
   return gVideoStarted;
}

void stopVideo()
{
   if (!gVideoStarted)
      return;
   sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
   gVideoStarted = false;
}

bool startSubsystem(U32 flags)
{
   applyHints();
   return sdl().SDL_InitSubSystem(flags) == 0;
}

void stopSubsystem(U32 flags)
{
   // Nothing was started before SDL was opened.
   if (sdlOpened())
      sdl().SDL_QuitSubSystem(flags);
}
} // namespace PlatformSDL
