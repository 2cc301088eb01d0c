#include "platform/platformAssert.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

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

bool debugLinesWanted()
{
   static const bool underDebugger = debuggerAttached();
   const char* setting = std::getenv("VL2_DEBUG_OUTPUT");
   return underDebugger || (setting && setting[0] && !(setting[0] == '0' && !setting[1]));
}

void noteMissingName(const char* owner, const char* kind, const char* name)
{
   if (!name || !name[0] || !debugLinesWanted())
      return;
   static std::mutex guard;
   static std::unordered_set<std::string> noted;
   char line[512];
   std::snprintf(line, sizeof(line), "%s: no %s called '%s'", owner, kind, name);
   std::lock_guard<std::mutex> lock(guard);
   if (noted.insert(line).second)
      outputDebugLine("%s", line);
}
} // namespace Platform
