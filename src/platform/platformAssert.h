#pragma once

// Assertions: every assert site goes through PlatformAssert::dispatchAssert, which asks the
// installed handler what to do (print, show a box, break into the debugger, end the process).

#include "platform/types.h"

class PlatformAssert
{
public:
   enum Type
   {
      Unknown = 0,
      FatalISV = 1,
      Fatal = 2,
      Warning = 3,
   };

   PlatformAssert() = default;
   virtual bool showAssertBox(const char* title, const char* message, bool retry);
   virtual bool handleAssert(Type kind, const char* file, U32 line, const char* message);
   virtual ~PlatformAssert() = default;

   /// Installs 'handler' (or a default handler when null) unless one is installed already.
   static void install(PlatformAssert* handler);
   static void uninstall();
   static bool isInstalled();
   /// True when the caller should break into the debugger.
   static bool dispatchAssert(Type kind, const char* file, U32 line, const char* message);
   static const char* typeName(Type kind);

private:
   bool mProcessing = false;
};

/// printf-style formatting into one shared 4,096-byte buffer, overwritten by the next call.
const char* formatToScratch(const char* format, ...) KORVEX_PRINTF(1, 2);

namespace Platform
{
void breakIntoDebugger();
/// True when a debugger is attached to the process.
bool debuggerAttached();
[[noreturn]] void exitProcess(S32 status);
/// Reports exhausted memory in a "Korvex Memory Error" box and ends the process with status -1.
[[noreturn]] void outOfMemory();
/// Formats into 2,048 bytes, adds a line feed and writes the line to the debugger output.
void outputDebugLine(const char* format, ...) KORVEX_PRINTF(1, 2);
/// Whether the diagnostic debugger lines, too many or too detailed for every run, are written: under
/// a debugger, or with VL2_DEBUG_OUTPUT set (not "0"). Standard error stands in for the debugger
/// output, so a run shows them only when asked.
bool debugLinesWanted();
/// Notes a name that was looked up and not found: while debugLinesWanted(), writes "OWNER: no KIND
/// called 'NAME'" to the debugger output, once per such line, so that a run lists the names its
/// content lacks. Nothing for an empty name. Any thread.
void noteMissingName(const char* owner, const char* kind, const char* name);
} // namespace Platform

#define KORVEX_ASSERT_AT(kind, x, message)                                                                   \
   do                                                                                                        \
   {                                                                                                         \
      if (!bool(x) && PlatformAssert::dispatchAssert(kind, __FILE__, __LINE__, message))                     \
         Platform::breakIntoDebugger();                                                                      \
   } while (0)

/// Checks that must hold in every build; a failure is reported and the process ends.
#define AssertISV(x, message) KORVEX_ASSERT_AT(PlatformAssert::FatalISV, x, message)
/// Checks of the program's own logic.
#define AssertFatal(x, message) KORVEX_ASSERT_AT(PlatformAssert::Fatal, x, message)
/// Suspicious conditions that the code survives; printed as a console warning.
#define AssertWarn(x, message) KORVEX_ASSERT_AT(PlatformAssert::Warning, x, message)
