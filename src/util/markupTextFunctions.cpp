// The scripts' face of the markup helpers.

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "util/markupText.h"

// clang-format off
DefineEngineFunction(StripMLControlChars, const char*, (const char* inString), ,
   "@brief The text without the markup tags that style it and without control characters, at most 63 "
   "bytes.\n\n"
   "@param inString The marked-up text.\n"
   "@return The plain text.\n\n")
{
   // The stripper's result already lies in the console's return buffer, so it is passed on without
   // another copy.
   return stripMLControlChars(inString);
}

DefineSimConsoleFunction(escapeMLText, const char*, ( const char* text ), , 2, 2,
   "@brief The text made to show as it is in a markup control: a word joiner follows each '<', so "
   "that no tag starts.\n\n"
   "@param text Text from outside (chat, server and player names).\n"
   "@return The escaped text.\n\n")
{
   // The String is a temporary that ends with this statement, so its characters are copied into
   // the return buffer before the script sees them.
   return Con::cstringToReturnBuffer(escapeMLText(text).chars());
}
// clang-format on
