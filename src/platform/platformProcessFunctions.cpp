// The script face of external programs.

#include "console/engineAPI.h"
#include "platform/platformProcess.h"

// clang-format off
DefineEngineFunction(shellExecute, bool, ( const char* executable, const char* args, const char* directory ),
   ( "", "" ),
   "@brief Starts an external program.\n\n"
   "The program runs without a shell: @a args is split into arguments as a command line is. When it "
   "ends, the script function onExecuteDone is called with \"1\"; with \"0\" when the wait for it was "
   "stopped before it ended.\n\n"
   "@param executable The program\n"
   "@param args Its arguments\n"
   "@param directory The folder it runs in; the current folder when empty\n"
   "@return True when the program was started\n\n"
   "@ingroup Platform")
{
   // Scripts may leave out the arguments and the folder; the defaults above then pass empty
   // strings, not null. The result speaks only for the start of the program: how it ended is known
   // later, when the script callback runs.
   return Platform::shellExecute(executable, args, directory);
}
// clang-format on
