#pragma once

// StandardMainLoop brings the library up, turns one main-loop pass whenever the host asks for it,
// and tears everything down again.

#include "platform/types.h"

namespace StandardMainLoop
{
void initCore();
bool startGame(S32 argc, const char** argv);
/// One main-loop pass; false once the program is to end.
bool runOneFrame();
void shutdownAll();
} // namespace StandardMainLoop
