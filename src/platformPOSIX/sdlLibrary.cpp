/*
 * Opens SDL on the first sdl() call and records that it did, so sdlOpened() can answer without
 * loading anything.
 */
#include "platformPOSIX/sdlLibrary.h"

#include <atomic>

namespace
{
std::atomic<bool> gOpened{false};

KORVEX_REQUIRED_LIBRARY(SDLLibrary, KORVEX_SDL_FUNCTIONS, openSDL, "libSDL2-2.0.so.0")
} // namespace

const SDLLibrary& sdl()
{
   const SDLLibrary& library = openSDL();
   // Set after openSDL() has returned, so a thread that reads true here never sees a library that
   // is still being opened.
   gOpened.store(true);
   return library;
}

bool sdlOpened()
{
   return gOpened.load();
}
