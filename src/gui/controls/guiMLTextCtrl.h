#pragma once

// The formatted-text control's markup as far as other code needs it before the control exists: the
// tag stripper, which the player-name cleaner and the scripts' StripMLControlChars use. The control
// itself, GuiMLTextCtrl, joins this file with the GUI controls; its static stripTags is this
// function.

/// The text without the tags that only style it (fonts, colours, bitmaps, style stack, justification,
/// links, margins, clipping, divisions, tab stops), without line feeds, tabs and other control
/// bytes, cut at 63 bytes; in the console's return buffer. Null for null. Line breaks, shadows, link
/// colours and keep-clear bitmaps stay, as does any tag whose arguments do not read.
const char* stripMLControlChars(const char* text);
