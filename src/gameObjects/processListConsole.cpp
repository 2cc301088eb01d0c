// The process lists' console function.

#include "console/console.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/processList.h"

ConsoleFunction(dumpProcessList, void, 1, 1, "Dumps the client and the server process lists.")
{
   Con::normalPrintf("client process list:");
   ClientProcessList::get()->printObjects();
   Con::normalPrintf("server process list:");
   ServerProcessList::get()->printObjects();
}
