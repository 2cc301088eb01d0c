// The process lists' console function and their module.

#include "console/console.h"
#include "core/module.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/processList.h"

namespace
{
/// The lists are made on first use; the module makes them at start-up, the server's first, so
/// that the first tick finds them ready.
class ProcessListModule : public Module
{
public:
   const char* moduleName() const override { return "ProcessList"; }
   void initialize() override
   {
      ServerProcessList::get();
      ClientProcessList::get();
   }
};
ProcessListModule gProcessListModule;
} // namespace

ConsoleFunction(dumpProcessList, void, 1, 1, "Dumps the client and the server process lists.")
{
   Con::normalPrintf("client process list:");
   ClientProcessList::get()->printObjects();
   Con::normalPrintf("server process list:");
   ServerProcessList::get()->printObjects();
}
