#pragma once

// The interpreter's object selection and field reads (compiledEval.cpp), for the function code
// (compiledFormEval.cpp), whose field instructions must leave every field as these leave it.

#include "core/strings/internTable.h"
#include "platform/types.h"

class SimObject;

namespace ScriptMachine
{
/// The object SELECT_OBJECT selects after the LOAD_VAR_STRING of a variable bound to 'text' (an id
/// held as a number finds the same object its text names). Null when there is none.
SimObject* objectOfText(const char* text);
/// objectOfText of the text of the id 'id' (not negative), without the text.
SimObject* objectOfId(S32 id);
/// LOAD_FIELD_FLOAT and LOAD_FIELD_INT of a field, with the index text SELECT_FIELD_INDEX took
/// (null for none).
F64 fieldAsFloat(SimObject* object, StringTableEntry field, const char* index = nullptr);
S32 fieldAsInt(SimObject* object, StringTableEntry field, const char* index = nullptr);
/// LOAD_FIELD_STRING before a RETURN_STRING whose caller takes a whole number: true with the
/// number when the field's text is that number as "%d" writes it.
bool fieldAsWholeNumber(SimObject* object, StringTableEntry field, const char* index, S32* integer);
} // namespace ScriptMachine
