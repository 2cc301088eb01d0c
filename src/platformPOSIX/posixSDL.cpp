/*
 * Starts and stops SDL's video and its other subsystems, setting the hints once before either.
 * startVideo tries the display first, unless the caller wants none, and then the two drivers that
 * show no window. Two file-wide flags record whether video runs and whether it landed off the
 * display unasked. stopVideo clears both, so the next startVideo goes through the whole choice
 * again, while a call made during a running video changes nothing.
 */
#include "platformPOSIX/posixSDL.h"

#include "core/util/consoleSeam.h"
#include "platformPOSIX/sdlLibrary.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
bool gVideoStarted = false;
bool gVideoFellBack = false;

// Both start functions call this first, because SDL reads hints such as the signal-handler one
// while it initialises.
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

/// Whether the running video driver shows no window on any screen.
bool driverIsOffDisplay()
{
   const char* driver = sdl().SDL_GetCurrentVideoDriver();
   return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

/// Whether SDL_VIDEODRIVER names the running driver (one of its comma-separated names).
bool driverAskedFor()
{
   const char* asked = std::getenv("SDL_VIDEODRIVER");
   const char* driver = sdl().SDL_GetCurrentVideoDriver();
   if (!asked || !driver)
      return false;
   const size_t length = std::strlen(driver);
   for (const char* name = asked; *name;)
   {
      const char* end = std::strchr(name, ',');
      // Comparing lengths keeps a mere prefix from matching: with "x11,offscreen" and the running
      // driver "offscreen", the first name has size 3 against 9 and is passed over, and the second
      // matches.
      const size_t size = end ? size_t(end - name) : std::strlen(name);
      if (size == length && strncasecmp(name, driver, length) == 0)
         return true;
      if (!end)
         break;
      name = end + 1;
   }
   return false;
}

bool startVideoWith(const char* driver)
{
   if (driver)
      sdl().SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
   bool started = sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
   // The hint is put back so that a later start with a null driver is not tied to this one.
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
   // SDL itself goes on to its offscreen driver when no display opens.
   gVideoFellBack = gVideoStarted && driverIsOffDisplay() && !driverAskedFor();
   if (!gVideoStarted)
   {
      // Logged before the next attempts, which can replace SDL's error text.
      if (!offscreen)
         Con::warnPrintf("PlatformSDL::startVideo - no display (%s), windows stay off the screen",
                         sdl().SDL_GetError());
      gVideoStarted = startVideoWith("offscreen") || startVideoWith("dummy");
      gVideoFellBack = gVideoStarted && !offscreen;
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

bool videoFellBack()
{
   return gVideoStarted && gVideoFellBack;
}

void stopVideo()
{
   if (!gVideoStarted)
      return;
   sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
   gVideoStarted = false;
   gVideoFellBack = false;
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
