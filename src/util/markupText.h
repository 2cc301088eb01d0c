#pragma once

// The formatted-text markup as far as code below the GUI needs it: the tag stripper. The
// player-name cleaner of the shell uses it, as do the formatted-text control (GuiMLTextCtrl, whose
// static stripTags is this function) and the scripts' StripMLControlChars.

/// The text without the tags that only style it (fonts, colours, bitmaps, style stack, justification,
/// links, margins, clipping, divisions, tab stops), without line feeds, tabs and other control
/// bytes, cut at 63 bytes; in the console's return buffer. Null for null. Line breaks, shadows, link
/// colours and keep-clear bitmaps stay, as does any tag whose arguments do not read.
const char* stripMLControlChars(const char* text);
