#pragma once

// What the word functions (scriptStringFunctions.cpp) give the loop code: a loop's call of getWord
// on a list of numbers the float writer put out takes the word there, as the function finds it.

#include "console/consoleInternal.h"
#include "platform/types.h"

namespace ScriptText
{
/// getWord's native function (a text callback: an entry of another kind never holds it).
extern const StringCallback sGetWord;
/// Whether 'text' may be a list of numbers: it starts with a digit, a sign or a point (a word
/// list is passed over at once).
inline bool mayListNumbers(const char* text)
{
   return (text[0] >= '0' && text[0] <= '9') || text[0] == '-' || text[0] == '.';
}
/// getWord's index read from its text (as strtoll reads it, saturated to 32 bits).
S32 wordIndex(const char* text);
/// The word 'index' of 'text', as getWord finds it, when the text is a list the float writer put
/// out (a known text): its start, its length and the value it reads as. False for any other text,
/// and when there is no such word.
bool writtenWordOf(const char* text, S32 index, const char** word, U32* length, F32* value);
} // namespace ScriptText
