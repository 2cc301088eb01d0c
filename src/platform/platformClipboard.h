#pragma once

// The plain-text clipboard. While no window has started the display, the text stays within the
// process, so a headless run never opens a display for it.

#include "core/util/str.h"

namespace Platform
{
/// The clipboard's text; empty when it holds none.
String getClipboard();
/// False for a null text or when the clipboard cannot be written; an empty text is written.
bool setClipboard(const char* text);
} // namespace Platform
