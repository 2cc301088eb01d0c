#include "core/util/consoleSeam.h"
#include "platform/platform.h"
#include "platform/platformFilePaths.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{
// The executable's full path, cut to fit the 256-byte module-path buffer.
void readModulePath(char (&buffer)[256])
{
   char path[4096];
   ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
   if (length < 0)
      length = 0;
   // Cut at 255 bytes without splitting a UTF-8 sequence.
   size_t keep = size_t(length) < sizeof(buffer) ? size_t(length) : sizeof(buffer) - 1;
   if (keep < size_t(length))
      while (keep > 0 && (static_cast<unsigned char>(path[keep]) & 0xC0) == 0x80)
         keep--;
   std::memcpy(buffer, path, keep);
   buffer[keep] = 0;
}
} // namespace

extern "C" KORVEX_EXPORT S32 korvex_winmain(void* instance, void* previousInstance, const char* commandLine)
{
   static char modulePath[256];
   readModulePath(modulePath);

   Vector<char*> argv;
   argv.push_back(modulePath);
   Platform::splitCommandLine(commandLine ? commandLine : "", argv);

   Platform::appInstance = instance;

   S32 result = 1;
   if (cinterfaceInit(S32(argv.size()), const_cast<const char**>(argv.address())))
   {
      while (cinterfaceTick())
      {
      }
      cinterfaceShutdown();
      result = Platform::requestedExitCode();
   }
   // After a failed start-up nothing shut the platform down; the host ends the process without
   // static destructors either way.
   Platform::removeTemporaryDirectory();

   for (U32 i = 1; i < argv.size(); i++)
      std::free(argv[i]);
   argv.freeStorage();
   return result;
}

extern "C" KORVEX_EXPORT void korvex_setEveryLineToDebugOutput(S32 every)
{
   Con::alwaysUseDebugOutput = every != 0;
}
