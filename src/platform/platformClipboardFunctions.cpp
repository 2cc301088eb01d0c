// The script face of the clipboard: its text read and written.

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/engineAPI.h"
#include "platform/platformClipboard.h"

ConsoleFunction(getClipboard, const char*, 1, 1, "() The text on the clipboard; empty when it holds none.")
{
   return Con::cstringToReturnBuffer(Platform::getClipboard().chars());
}

ConsoleFunction(setClipboard, bool, 2, 2,
                "( string text ) Put the text on the clipboard; true when it was written.")
{
   return Platform::setClipboard(argv[1]);
}
