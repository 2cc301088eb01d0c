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
/// The key message form of an SDL scan code; virtual key 0 for unknown keys. Without Num Lock the
/// numpad's digits and point give the navigation keys' virtual keys.
KeyMessageCode keyMessageCodeOfScancode(S32 scancode, bool numLock = true);
/// The virtual key of a numpad digit or point with Num Lock off (0x0C, Clear, for the 5); 0 for
/// other keys.
U32 numpadNavigationKey(S32 scancode);
} // namespace PlatformSDL
