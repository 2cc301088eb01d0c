#pragma once

// The quit request posted to the main thread, as the system's message queue carries it: the window
// manager's pump takes it and ends the main loop. While no pump reads the queue (there is no window
// manager), a posted quit goes to the process at once.

#include "platform/types.h"

namespace Platform
{
void postQuitRequest(S32 exitCode);
/// Takes the posted request; false when none is waiting.
bool takePostedQuit(S32* exitCode);
/// The pump announces itself when it starts reading the queue and when it stops.
void setPostedQuitReader(bool present);
} // namespace Platform
