/*
 * Loads SDL2 at run time into one shared function table. start() first looks for signs of a
 * joystick, then binds the table once and starts the subsystem; stop() and sdl() rely on that
 * table afterwards. The result of the single load is kept, while the device check runs again at
 * each start().
 */
#include "standinSDL.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <mutex>

namespace StandinSDL
{
namespace
{
const char* const kLibraryName = "libSDL2-2.0.so.0";

Functions gFunctions;
std::once_flag gOpenOnce;
// Set only after the last function is bound, so start() does not hand out a partly filled table.
bool gOpened = false;

void open()
{
   void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
   if (!handle)
      return;
#define STANDIN_SDL_BIND(function)                                                                           \
   gFunctions.function = reinterpret_cast<decltype(gFunctions.function)>(dlsym(handle, #function));          \
   if (!gFunctions.function)                                                                                 \
      return;
   STANDIN_SDL_FUNCTIONS(STANDIN_SDL_BIND)
#undef STANDIN_SDL_BIND
   gOpened = true;
}

bool exists(const char* path)
{
   struct stat info;
   return stat(path, &info) == 0;
}

bool hasHidrawNode()
{
   DIR* folder = opendir("/dev");
   if (!folder)
      return false;
   bool found = false;
   while (dirent* entry = readdir(folder))
      if (std::strncmp(entry->d_name, "hidraw", 6) == 0)
      {
         found = true;
         break;
      }
   closedir(folder);
   return found;
}

/// Asks an SDL the process has already loaded, without loading it.
bool sdlJoysticksRunning()
{
   // RTLD_NOLOAD yields a handle only if the library is already in the process. It still takes a
   // reference, which dlclose gives back.
   void* handle = dlopen(kLibraryName, RTLD_LAZY | RTLD_NOLOAD);
   if (!handle)
      return false;
   auto wasInit = reinterpret_cast<decltype(&::SDL_WasInit)>(dlsym(handle, "SDL_WasInit"));
   const bool running = wasInit && wasInit(SDL_INIT_JOYSTICK) != 0;
   dlclose(handle);
   return running;
}
} // namespace

bool joysticksMayExist()
{
   return exists("/dev/input") || exists("/dev/bus/usb") || hasHidrawNode() || sdlJoysticksRunning();
}

const Functions* start(Uint32 subsystem)
{
   if (!joysticksMayExist())
      return nullptr;
   std::call_once(gOpenOnce, open);
   if (!gOpened)
      return nullptr;
   gFunctions.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
   gFunctions.SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
   return gFunctions.SDL_InitSubSystem(subsystem) == 0 ? &gFunctions : nullptr;
}

void stop(Uint32 subsystem)
{
   // SDL counts the starts of a subsystem, so this undoes one start and leaves other users of it
   // running.
   if (gOpened)
      gFunctions.SDL_QuitSubSystem(subsystem);
}

const Functions& sdl()
{
   return gFunctions;
}
} // namespace StandinSDL
