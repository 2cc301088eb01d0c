#include "platform/platformAssert.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform
{
// A debugger is attached when the kernel reports a tracer for this process.
bool debuggerAttached()
{
   FILE* status = std::fopen("/proc/self/status", "re");
   if (!status)
      return false;
   char line[256];
   bool traced = false;
   while (std::fgets(line, sizeof(line), status))
      if (std::strncmp(line, "TracerPid:", 10) == 0)
      {
         traced = std::atoi(line + 10) != 0;
         break;
      }
   std::fclose(status);
   return traced;
}

// Stops in the debugger when one is attached. Without one there is nobody to break to: the assert
// has been reported and its handler has already ended the process where it had to.
void breakIntoDebugger()
{
   if (debuggerAttached())
      std::raise(SIGTRAP);
}
} // namespace Platform
