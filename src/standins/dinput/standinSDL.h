#pragma once

// SDL2 for the DirectInput and XInput stand-ins, opened only when SDL could find a joystick. The
// engine enumerates game controllers at every start-up; on a machine without input device nodes
// SDL finds none there, and opening SDL only to learn that would load it and the fifty libraries it
// brings into every run. The library is the same instance the engine's platform layer opens.

#include <SDL.h>

/// The functions the stand-ins call, by their SDL names.
#define STANDIN_SDL_FUNCTIONS(X)                                                                             \
   X(SDL_GameControllerClose)                                                                                \
   X(SDL_GameControllerEventState)                                                                           \
   X(SDL_GameControllerGetAttached)                                                                          \
   X(SDL_GameControllerGetAxis)                                                                              \
   X(SDL_GameControllerGetButton)                                                                            \
   X(SDL_GameControllerOpen)                                                                                 \
   X(SDL_GameControllerRumble)                                                                               \
   X(SDL_GameControllerUpdate)                                                                               \
   X(SDL_InitSubSystem)                                                                                      \
   X(SDL_IsGameController)                                                                                   \
   X(SDL_JoystickClose)                                                                                      \
   X(SDL_JoystickEventState)                                                                                 \
   X(SDL_JoystickGetAttached)                                                                                \
   X(SDL_JoystickGetAxis)                                                                                    \
   X(SDL_JoystickGetButton)                                                                                  \
   X(SDL_JoystickGetDeviceInstanceID)                                                                        \
   X(SDL_JoystickGetHat)                                                                                     \
   X(SDL_JoystickHasRumble)                                                                                  \
   X(SDL_JoystickNameForIndex)                                                                               \
   X(SDL_JoystickNumAxes)                                                                                    \
   X(SDL_JoystickNumButtons)                                                                                 \
   X(SDL_JoystickNumHats)                                                                                    \
   X(SDL_JoystickOpen)                                                                                       \
   X(SDL_JoystickRumble)                                                                                     \
   X(SDL_JoystickUpdate)                                                                                     \
   X(SDL_NumJoysticks)                                                                                       \
   X(SDL_QuitSubSystem)                                                                                      \
   X(SDL_SetHint)

namespace StandinSDL
{
struct Functions
{
#define STANDIN_SDL_MEMBER(function) decltype(&::function) function;
   STANDIN_SDL_FUNCTIONS(STANDIN_SDL_MEMBER)
#undef STANDIN_SDL_MEMBER
};

/// Whether SDL could find a joystick: the machine has device nodes SDL finds them through
/// ("/dev/input", "/dev/hidraw*", "/dev/bus/usb"), or the process already runs SDL's joysticks
/// (devices the program attached itself).
bool joysticksMayExist();
/// Opens SDL (once) and starts one of its subsystems (SDL_INIT_JOYSTICK, SDL_INIT_GAMECONTROLLER)
/// with SDL's own signal handlers and focus rule off; null when no joystick may exist, SDL cannot
/// be opened or the subsystem does not start.
const Functions* start(Uint32 subsystem);
/// Stops a subsystem start() started.
void stop(Uint32 subsystem);
/// The functions of the library start() opened; only for code that runs after a successful start.
const Functions& sdl();
} // namespace StandinSDL
