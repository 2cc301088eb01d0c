#pragma once

// XInput over SDL2's game controllers: up to four controllers in fixed slots, each keeping its slot
// from its attachment to its removal; read as the system's controller state (y axes up positive,
// triggers 0 to 255) and vibrated through SDL's rumble.

#include "platform/types.h"

namespace XInput
{
enum Buttons : U16
{
   DpadUp = 0x0001,
   DpadDown = 0x0002,
   DpadLeft = 0x0004,
   DpadRight = 0x0008,
   Start = 0x0010,
   Back = 0x0020,
   LeftThumb = 0x0040,
   RightThumb = 0x0080,
   LeftShoulder = 0x0100,
   RightShoulder = 0x0200,
   A = 0x1000,
   B = 0x2000,
   X = 0x4000,
   Y = 0x8000,
};

struct State
{
   U32 packetNumber = 0;
   U16 buttons = 0;
   U8 leftTrigger = 0;
   U8 rightTrigger = 0;
   S16 thumbLX = 0;
   S16 thumbLY = 0;
   S16 thumbRX = 0;
   S16 thumbRY = 0;
};

enum
{
   MaxControllers = 4,
};

/// Starts SDL's game controllers; false when they cannot start (no controller is ever read then).
bool load();
void unload();
/// Reads a controller; false when no controller has that slot.
bool getState(U32 index, State* state);
/// Sets the two motors (0 to 65535); false when no controller has that slot.
bool setState(U32 index, U16 leftMotor, U16 rightMotor);
} // namespace XInput
