#pragma once

// XInput over SDL2's game controllers: up to four controllers in fixed slots, each keeping its slot
// from its attachment to its removal; read as the system's controller state (y axes up positive,
// triggers 0 to 255) and vibrated through SDL's rumble.

#include <cstdint>

namespace XInput
{
enum Buttons : std::uint16_t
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
   std::uint32_t packetNumber = 0;
   std::uint16_t buttons = 0;
   std::uint8_t leftTrigger = 0;
   std::uint8_t rightTrigger = 0;
   std::int16_t thumbLX = 0;
   std::int16_t thumbLY = 0;
   std::int16_t thumbRX = 0;
   std::int16_t thumbRY = 0;
};

enum
{
   MaxControllers = 4,
};

/// Makes the controller slots available (always true). SDL's game controllers start at the first
/// read or rumble, where a controller may exist (standinSDL.h); until they do, no slot has one.
bool load();
void unload();
/// Reads a controller; false when no controller has that slot.
bool getState(std::uint32_t index, State* state);
/// How many reads getState was asked for since the process started, answered or not: absent
/// controllers are slow to read on the system this stands in for, so callers ration the reads.
std::uint32_t stateReadCount();
/// Sets the two motors (0 to 65535); false when no controller has that slot.
bool setState(std::uint32_t index, std::uint16_t leftMotor, std::uint16_t rightMotor);
} // namespace XInput
