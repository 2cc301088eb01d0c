#pragma once

// The names of input devices, keys and modifiers ("joystick1", "pagedown", "shift-ctrl ",
// "ctrl-alt delete") in both directions, consulting the keyboard layout in force. The action maps
// bind by them, the menus read their accelerators with them and the input devices' script face
// parses device names with them.

#include "core/util/str.h"
#include "platform/input/inputEvent.h"
#include "platform/types.h"

/// The parsed form of a descriptor text: modifier bits (whole pairs), object type and code.
struct EventDescriptor
{
   U8 flags = 0;
   U8 eventType = 0;
   U16 eventCode = 0;
};

/// A character code (its low byte) above 32 and outside 127-144 and 147-159.
bool isPlainCharacter(U32 character);

namespace InputNames
{
/// "keyboard", "mouse", "joystick" or "gamepad" in any letter case, followed by the instance
/// (0 when missing or out of range).
bool parseDeviceName(const char* text, U32* deviceType, U32* deviceInst);
/// Writes the device name into 'buffer' (16 bytes).
bool getDeviceName(U32 deviceType, U32 deviceInst, char* buffer);
bool parseEventDescriptor(const char* text, EventDescriptor* descriptor);
bool getKeyString(U32 action, String* text);
const char* formatModifiers(U32 modifiers);
/// The modifier prefix and key name of the event; "" when the key has no name.
String describeEvent(const InputEvent& event);
/// Sets both bits of every modifier pair of which one is set.
U32 normalizeModifiers(U32 modifiers);
} // namespace InputNames
