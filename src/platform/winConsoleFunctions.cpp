// The terminal console's face to scripts: "enableWinConsole", and the hand-over of typed lines and
// tab completion to the console.

#include "console/console.h"
#include "console/engineAPI.h"
#include "platform/winConsole.h"

namespace
{
// A typed line goes through the console's journaled input signal, so a recorded journal replays it.
void postTypedLine(const char* line, U32 size)
{
   Con::consoleInput().trigger(line);
}

const bool sHooksInstalled = []
{
   WinConsole::Hooks hooks;
   hooks.postInput = postTypedLine;
   hooks.tabComplete = Con::tabComplete;
   WinConsole::setHooks(hooks);
   return true;
}();
} // namespace

DefineEngineFunction(enableWinConsole, void, (const char* enable), ,
                     "(bool enable)\n@brief Shows the console in the terminal the program runs in, or stops "
                     "showing it.\n\n@param enable \"true\" or a number other than 0 to show it.")
{
   WinConsole::enable(Con::textToBool(enable));
}
