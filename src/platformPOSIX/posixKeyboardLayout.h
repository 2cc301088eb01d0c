#pragma once

// The system's keyboard layout read through libxkbcommon.

#include "platform/input/keyboardLayout.h"

namespace Platform
{
/// A layout compiled from an XKB layout name and variant (null or empty: the environment's or the
/// library's default). Null when libxkbcommon is missing or the layout does not compile. The caller
/// owns the result.
KeyboardLayout* makeXkbKeyboardLayout(const char* layout, const char* variant);
} // namespace Platform
