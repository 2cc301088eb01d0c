// A host for the start-up tests: enters the library like vl2 with the given command line, then
// calls an engine-API export the way a host would after korvex_winmain returned, so a test sees
// whether the library still counts itself initialised.

#include "console/engineAPI.h"
#include "platform/platform.h"

#include <cstdio>
#include <unistd.h>

extern "C" bool fngetWebDeployment(EngineArgRecord<>);

int main(int argc, char** argv)
{
   static int token;
   const int result = korvex_winmain(&token, nullptr, argc > 1 ? argv[1] : "");
   std::printf("korvex_winmain returned %d\n", result);
   std::printf("getWebDeployment answered %d\n", fngetWebDeployment(EngineArgRecord<>{}) ? 1 : 0);
   std::fflush(stdout);
   std::fflush(stderr);
   // Library threads may still run after a failed start-up: end without static destructors.
   _exit(0);
}
