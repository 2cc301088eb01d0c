#pragma once

// The formatted-text markup as far as code below the GUI needs it: the tag stripper and the escape
// for outside text. The player-name cleaner of the shell uses the stripper, as do the formatted-text
// control and the scripts' StripMLControlChars; scripts escape outside text with escapeMLText.

#include "core/util/str.h"

/// The text without the tags that only style it (fonts, colours, bitmaps, style stack, justification,
/// links, margins, clipping, divisions, tab stops), without line feeds, tabs and other control
/// bytes, cut at 63 bytes; in the console's return buffer. Null for null. Line breaks, shadows, link
/// colours and keep-clear bitmaps stay, as does any tag whose arguments do not read.
const char* stripMLControlChars(const char* text);

/// The text made to show character for character in a markup control: the markup has no escape,
/// so a word joiner (U+2060, which starts no tag and draws nothing) follows each '<'. Null gives
/// the empty text. Every text from outside (chat, server names, player names) goes through this.
String escapeMLText(const char* text);
