/*
 * Keeps the one installed assertion handler and carries out the default handling: log, ask the
 * user, then end the process or tell the assert site to break. dispatchAssert forwards to the
 * handler, or prints to standard output when none is installed. The debugger question is asked
 * once and its answer is kept in file-level state, so it outlives a handler that is replaced. The
 * rest are helpers for formatting, debug output and ending the process.
 */
#include "platform/platformAssert.h"

#include "core/util/consoleSeam.h"
#include "platform/platform.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
PlatformAssert* gInstalled = nullptr;
bool gDebuggerAsked = false;
bool gDebuggerAnswer = true;

const char* const kTypeNames[] = {"Unknown", "Fatal-ISV", "Fatal", "Warning"};
} // namespace

const char* PlatformAssert::typeName(Type kind)
{
   return U32(kind) < 4 ? kTypeNames[kind] : kTypeNames[0];
}

// The installed handler is owned here and deleted by uninstall, so it must come from new. When one
// is already installed, the argument is not taken over.
void PlatformAssert::install(PlatformAssert* handler)
{
   if (gInstalled)
      return;
   gInstalled = handler ? handler : new PlatformAssert();
}

void PlatformAssert::uninstall()
{
   delete gInstalled;
   gInstalled = nullptr;
}

bool PlatformAssert::isInstalled()
{
   return gInstalled != nullptr;
}

bool PlatformAssert::dispatchAssert(Type kind, const char* file, U32 line, const char* message)
{
   if (gInstalled)
      return gInstalled->handleAssert(kind, file, line, message);
   std::printf("\n%s: (%s @ %d) %s\n", typeName(kind), file, S32(line), message);
   std::fflush(stdout);
   return true;
}

bool PlatformAssert::showAssertBox(const char* title, const char* message, bool retry)
{
   if (retry)
      return Platform::askRetryCancel(title, message);
   Platform::showInfoAlert(title, message);
   return false;
}

bool PlatformAssert::handleAssert(Type kind, const char* file, U32 line, const char* message)
{
   // An assertion raised while this handler is still at work, say from within a box, goes to the
   // debugger instead of opening box after box.
   if (mProcessing)
      Platform::breakIntoDebugger();
   mProcessing = true;

   if (Con::isActive())
   {
      if (kind == Warning)
         Con::warnPrintfOfKind(ConsoleLogKindAssert, "%s(%d) : %s - %s", file, S32(line), typeName(kind), message);
      else
         Con::errorPrintfOfKind(ConsoleLogKindAssert, "%s(%d) : %s - %s", file, S32(line), typeName(kind), message);
   }

   if (kind == Warning)
   {
      mProcessing = false;
      return true;
   }

   if (Con::readBoolVariable("$FP::DisableAsserts", false))
      Platform::exitProcess(1);

   char title[2048];
   std::snprintf(title, sizeof(title), "%s(%d) : %s", file, S32(line), typeName(kind));
   // By default Fatal offers Retry and goes on if it is chosen; the other kinds that get here show
   // a plain box whose false answer ends the process.
   if (!showAssertBox(title, message, kind == Fatal))
      Platform::exitProcess(1);

   if (!gDebuggerAsked)
   {
      char question[1024];
      std::snprintf(question, sizeof(question),
                    "Korvex has encountered an assertion with message\n\n%s\n\nWould you like to use the debugger? "
                    "If you cancel, you won't be asked again until you restart Korvex.",
                    message);
      gDebuggerAnswer = Platform::askOkCancel("Use debugger?", question);
      gDebuggerAsked = true;
   }
   mProcessing = false;
   return gDebuggerAnswer;
}

const char* formatToScratch(const char* format, ...)
{
   static char buffer[4096];
   va_list args;
   va_start(args, format);
   std::vsnprintf(buffer, sizeof(buffer), format, args);
   va_end(args);
   return buffer;
}

namespace Platform
{
void exitProcess(S32 status)
{
   std::fflush(stdout);
   std::fflush(stderr);
   std::exit(status);
}

void outOfMemory()
{
   showInfoAlert("Korvex Memory Error", "Out of memory. Shutting down.\n");
   exitProcess(-1);
}

void outputDebugLine(const char* format, ...)
{
   char buffer[2048];
   va_list args;
   va_start(args, format);
   int written = std::vsnprintf(buffer, sizeof(buffer) - 1, format, args);
   va_end(args);
   // The line feed and terminator need the last two bytes: a text of 3000 characters gives end
   // 2046, so they land at 2046 and 2047. A formatting failure writes an empty line.
   size_t end = written < 0 ? 0 : (size_t(written) < sizeof(buffer) - 2 ? size_t(written) : sizeof(buffer) - 2);
   buffer[end] = '\n';
   buffer[end + 1] = 0;
   std::fputs(buffer, stderr);
}
} // namespace Platform
