#include "platform/postedQuit.h"

#include "core/util/journal/process.h"

namespace
{
bool gReaderPresent = false;
bool gQuitPosted = false;
S32 gExitCode = 0;
} // namespace

namespace Platform
{
void postQuitRequest(S32 exitCode)
{
   if (!gReaderPresent)
   {
      Process::requestShutdown(exitCode);
      return;
   }
   // Like the system's quit message, several posts before the next pump make one request. An
   // error code posted stays: a plain quit after it must not report success.
   if (!gQuitPosted || gExitCode == 0)
      gExitCode = exitCode;
   gQuitPosted = true;
}

bool takePostedQuit(S32* exitCode)
{
   if (!gQuitPosted)
      return false;
   gQuitPosted = false;
   *exitCode = gExitCode;
   return true;
}

void setPostedQuitReader(bool present)
{
   gReaderPresent = present;
   if (!present && gQuitPosted)
   {
      gQuitPosted = false;
      Process::requestShutdown(gExitCode);
   }
}
} // namespace Platform
