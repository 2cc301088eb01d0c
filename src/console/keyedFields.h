#pragma once

// Fields whose entries are named by the index text instead of numbered ("obj.float[\"$name\"]").
// The field's setter already receives the index; a keyed reader, registered for that setter, answers
// reads of the field with the index text in place of the stored value.

#include "console/consoleObject.h"

typedef const char* (*ConsoleFieldKeyedGetFn)(void* object, const char* index);

namespace Con
{
/// Reads of every field using 'setter' go to 'getter' with the index text ("" without one).
void registerKeyedFieldGetter(ConsoleFieldSetFn setter, ConsoleFieldKeyedGetFn getter);
/// The keyed reader of fields using the setter, or null.
ConsoleFieldKeyedGetFn keyedFieldGetter(ConsoleFieldSetFn setter);
} // namespace Con
