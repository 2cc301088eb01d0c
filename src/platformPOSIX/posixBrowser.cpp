#include "platform/platform.h"

#include "core/util/consoleSeam.h"

#include <cstring>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace
{
bool isWebAddress(const char* url)
{
   return strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0;
}
} // namespace

namespace Platform
{
bool openWebBrowser(const char* url)
{
   if (std::strlen(url) > 4095)
   {
      Con::errorPrintf("URL too big to open!");
      return false;
   }
   // Only web addresses go to the desktop: other schemes could start arbitrary handlers.
   if (!isWebAddress(url))
      return false;

   // The desktop's opener runs without a shell, from an argument vector; its result is not
   // looked at, as the desktop's "open" verb is not.
   char opener[] = "xdg-open";
   char* argv[] = {opener, const_cast<char*>(url), nullptr};
   pid_t child;
   if (posix_spawnp(&child, opener, nullptr, nullptr, argv, environ) == 0)
      std::thread([child] {
         int status;
         waitpid(child, &status, 0);
      }).detach();
   return true;
}
} // namespace Platform
