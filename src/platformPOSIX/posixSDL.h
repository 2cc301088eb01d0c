#pragma once

// SDL2 start-up for the platform's windows, clipboard and game controllers. SDL's defaults that
// would change behaviour are turned off before any part of it starts: quitting when the last window
// closes, its own signal handlers and minimising on focus loss. Video starts only when something
// asks for it, so a headless run never touches a display.

#include "platform/types.h"

namespace PlatformSDL
{
/// Starts SDL's video. A display that cannot be opened falls back to SDL's offscreen driver, then
/// to its dummy driver; 'offscreen' goes to those at once. False when none starts.
bool startVideo(bool offscreen);
bool isVideoStarted();
/// True when video started on the offscreen or dummy driver because no display could be opened:
/// a driver that neither 'offscreen' nor SDL_VIDEODRIVER asked for.
bool videoFellBack();
/// Stops SDL's video (nothing when it was not started).
void stopVideo();
/// Starts one of SDL's other subsystems (SDL_INIT_* flags); false when it fails.
bool startSubsystem(U32 flags);
void stopSubsystem(U32 flags);
} // namespace PlatformSDL
