#pragma once

// The POSIX side of the crash reports: the writer that the fatal-signal handler calls, and the
// pieces of it that the tests check on their own.

#include "platform/types.h"

#include <csignal>
#include <ucontext.h>

class SafeText;

/// Writes the crash folder for 'signal' and ends the process with status 128 + signal.
[[noreturn]] void CreateMiniDump(int signal, const siginfo_t* info, const ucontext_t* context);

namespace MiniDump
{
/// The reporter's arguments after the program name: the split parameters, then the same with the
/// placeholders replaced.
struct ReporterArguments
{
   enum
   {
      MaxArguments = 32,
      TextSize = 4096,
   };
   U32 count = 0;
   char texts[MaxArguments][TextSize];
};

/// Splits a parameter text as a command line is split; arguments past the limit are dropped.
void splitReporterParameters(const char* params, ReporterArguments& arguments);
/// Replaces, in table order, the first occurrence of "%crashpath%", "%crashfolder%" and
/// "%crashlog%" over all the arguments; later occurrences stay as typed.
void replacePlaceholders(ReporterArguments& arguments, const char* crashPath, const char* crashFolder,
                         const char* crashLog);
/// "<executable>_YYYY.MM.DD_hh.mm.ss_<sequence>" for a local time in seconds since 1970.
void formatCrashFolderName(SafeText& out, const char* executable, S64 localSeconds, U32 sequence);
} // namespace MiniDump
