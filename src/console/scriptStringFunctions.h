#pragma once

// What the word functions (scriptStringFunctions.cpp) give the loop code: a loop's call of getWord
// on a list of numbers the float writer put out takes the word there, as the function finds it.

#include "console/consoleInternal.h"
#include "platform/types.h"

namespace ScriptText
{
/// Whether 'entry' is getWord's native function.
bool isGetWord(const NamespaceEntry& entry);
/// getWord's index read from its text (as strtoll reads it, saturated to 32 bits).
S32 wordIndex(const char* text);
/// The word 'index' of 'text', as getWord finds it, when the text is a list the float writer put
/// out (a known text): its start, its length and the value it reads as. False for any other text,
/// and when there is no such word.
bool writtenWordOf(const char* text, S32 index, const char** word, U32* length, F32* value);
} // namespace ScriptText
