#pragma once

// SDL's keyboard scan codes in the system's key message form: the virtual key, the keyboard scan
// code and the extended-key flag, with the generic virtual keys for shift, ctrl and alt.

#include "platform/types.h"

namespace PlatformSDL
{
struct KeyMessageCode
{
   U32 virtualKey = 0;
   U32 scanCode = 0;
   bool extended = false;
};

/// The engine key code of an SDL scan code; 0 for keys the engine does not know.
U16 keyCodeOfScancode(S32 scancode);
/// The key message form of an SDL scan code; virtual key 0 for unknown keys.
KeyMessageCode keyMessageCodeOfScancode(S32 scancode);
} // namespace PlatformSDL
