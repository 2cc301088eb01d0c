#pragma once

// Tagged strings ('text' in scripts): a text entered in the table of tagged strings and referred
// to by its id. A converted string-table entry is the tag byte 1 followed by the id in decimal.
// The network string table takes over the numbering once it installs its hook.

#include "platform/types.h"

namespace ScriptTags
{
/// The tag byte that starts a tagged string.
const char TagByte = 1;
/// Room of a tagged entry in a string table: the tag byte, five digits and a terminator.
const U32 EntrySize = 7;

/// Converts a string-table entry in place unless its first byte is already the tag byte: the text
/// after its first byte is entered in the table and replaced by its id.
void convertInPlace(char* entry);

/// The id of a text in the table, entered when new.
typedef U32 (*AddTaggedString)(const char* text);
/// Installed by the network string table; null restores the console's own numbering.
void setAddHook(AddTaggedString hook);

/// The text of an id in the table; null when the table holds none.
typedef const char* (*TaggedStringText)(U32 id);
/// Installed by the network string table beside its add hook; null when it goes.
void setTextHook(TaggedStringText hook);
/// The text of the id in the network string table; null without that table or when it lacks the id.
const char* textOf(U32 id);
} // namespace ScriptTags
