/*
 * Turns a fatal signal into a crash folder with a text dump, copied files and a call stack log,
 * then starts a reporter program and ends the process. The work is split in two: configure fills
 * gSettings with paths, arguments, spawn attributes and the time offset during normal running, and
 * the handler later reads them, because allocating or taking locks there could deadlock.
 * updateHandlers picks the signals to catch from the enabled flag and the terminal restore
 * function. onSignal restores the terminal first, then either gives the signal back to its earlier
 * action or enters CreateMiniDump, which never returns.
 */
#include "platformPOSIX/posixCrash.h"

#include "core/util/vector.h"
#include "platform/minidump.h"
#include "platform/platform.h"
#include "platform/platformFile.h"
#include "platform/platformFilePaths.h"
#include "platform/timeSource.h"
#include "platformPOSIX/posixSafeText.h"
#include "platformPOSIX/stackWalker.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace
{
enum
{
   PathSize = 2048,
   CallStackSize = 65536,
   // Several of the writer's functions keep PathSize buffers as locals, and the stack walk runs
   // here too, so this is far larger than a minimal signal stack.
   AltStackSize = 262144,
};

// These can lead to a report; the termination signals below are caught just so that the terminal
// gets its settings back.
const int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
const int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Everything the crash writer reads, prepared by configure.
struct CrashSettings
{
   bool enabled = false;
   char dir[PathSize] = {};
   char exec[PathSize] = {};
   char executableName[PathSize] = {};
   char consoleLog[PathSize] = {};
   char engineModule[PathSize] = {};
   S64 utcOffsetSeconds = 0;
   MiniDump::ReporterArguments parameters;
   posix_spawn_file_actions_t fileActions;
   posix_spawnattr_t spawnAttributes;
   // True once fileActions and spawnAttributes are initialised: prepareSpawn may then destroy them
   // and startReporter may use them.
   bool spawnReady = false;
};
CrashSettings gSettings;

MiniDump::ConsoleLogPathQuery gConsoleLogPathQuery = nullptr;
// Atomic because a signal can arrive while setTerminalRestore is changing it.
std::atomic<void (*)()> gTerminalRestore{nullptr};

// The crash writer's buffers, made at load: a signal handler's stack may be small.
SafeTextBuffer<PathSize> gCrashParent, gCrashFolder, gCrashFolderName, gCrashLog;
SafeTextBuffer<4096> gDumpText;
SafeTextBuffer<CallStackSize> gCallStack;
// Takes 32 * 4096 = 131072 bytes for its texts, half of the alternate stack, so it must not become
// a local of startReporter.
MiniDump::ReporterArguments gReporterArguments;
char gReplaced[MiniDump::ReporterArguments::TextSize];

// Indexed by signal number; an entry holds the action to go back to while gInstalled is true for
// the same signal.
struct sigaction gPreviousActions[NSIG];
bool gInstalled[NSIG] = {};
alignas(16) char gAltStack[AltStackSize];

void copyText(char (&target)[PathSize], const char* text)
{
   SafeText(target, PathSize).append(text);
}

bool isFaultSignal(int signal)
{
   for (int fault : kFaultSignals)
      if (fault == signal)
         return true;
   return false;
}

const char* fileNameOf(const char* path)
{
   const char* slash = std::strrchr(path, '/');
   return slash ? slash + 1 : path;
}

// --- the crash writer: only calls that are safe inside a signal handler -----------------------

// Days since 1970-01-01 to the proleptic Gregorian calendar (the civil-from-days algorithm).
void civilFromDays(S64 days, S64* year, S64* month, S64* day)
{
   // Moves day 0 to 0000-03-01, so that a leap day falls at the end of a counted year. For
   // 1970-01-01, days 0 becomes 719468: era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306,
   // monthIndex 10, which gives day 1, month 1 and year 369 + 1600 + 1 = 1970.
   days += 719468;
   // An era is 400 years, or 146097 days. Division truncates toward zero, so negative days are
   // shifted first to round down.
   S64 era = (days >= 0 ? days : days - 146096) / 146097;
   S64 dayOfEra = days - era * 146097;
   // Takes out the leap days passed so far, so that dividing by 365 cannot run ahead near the end
   // of a year.
   S64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
   S64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
   // Months count from March as 0; each run of five from there has 31 + 30 + 31 + 30 + 31 = 153
   // days, which lets the division find the month without a table.
   S64 monthIndex = (5 * dayOfYear + 2) / 153;
   *day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
   *month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
   *year = yearOfEra + era * 400 + (*month <= 2 ? 1 : 0);
}

// A configured folder is used as it stands; otherwise the parent is MiniDump under the working
// folder at the time of the crash.
void appendCrashFolderParent(SafeText& parent)
{
   if (gSettings.dir[0])
   {
      parent.append(gSettings.dir);
      return;
   }
   char current[PathSize];
   if (::getcwd(current, sizeof(current)))
      parent.append(current);
   parent.append("/MiniDump");
}

// A new folder for this crash: the first free sequence number of this second.
bool makeCrashFolder(SafeText& folder, SafeText& name)
{
   SafeText& parent = gCrashParent;
   parent.clear();
   appendCrashFolderParent(parent);
   SafeIO::createFolders(parent.text());
   // The offset was measured in configure, because the C library's local time conversion may lock
   // or allocate and cannot be called from a signal handler.
   S64 localSeconds = Platform::timeSource().wallClockNanoseconds() / 1000000000 + gSettings.utcOffsetSeconds;
   for (U32 sequence = 1; sequence < 10000; sequence++)
   {
      name.clear();
      MiniDump::formatCrashFolderName(name, gSettings.executableName, localSeconds, sequence);
      folder.clear();
      folder.append(parent.text()).appendChar('/').append(name.text());
      if (::mkdir(folder.text(), 0755) == 0)
         return true;
      // EEXIST means the number is taken, perhaps by another process in the same second, so the
      // next one is tried. Another error would repeat for every number and ends the search.
      if (errno != EEXIST)
         return false;
   }
   return false;
}

void appendRegisters(SafeText& text, const ucontext_t* context)
{
   // The order has to match the indexes of gregs on x86-64 Linux, from REG_R8 at 0 to REG_CR2 at
   // 22, since names are paired with values by position alone.
   static const char* const names[NGREG] = {"r8",  "r9",  "r10",    "r11", "r12",    "r13",     "r14", "r15",
                                            "rdi", "rsi", "rbp",    "rbx", "rdx",    "rax",     "rcx", "rsp",
                                            "rip", "efl", "csgsfs", "err", "trapno", "oldmask", "cr2"};
   text.append("Registers\n");
   for (U32 i = 0; i < NGREG; i++)
      text.append(names[i]).append(" 0x").appendHex(U64(context->uc_mcontext.gregs[i]), 16).appendChar('\n');
}

// Minidump.dmp, a text record: the signal, the failing thread, its registers and the module map
// (a copy of /proc/self/maps), enough to place every address of crash.log in its file.
void writeDump(const char* folder, int signal, const siginfo_t* info, const ucontext_t* context)
{
   SafeTextBuffer<PathSize> path;
   path.append(folder).append("/Minidump.dmp");
   int descriptor = ::open(path.text(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
   if (descriptor < 0)
      return;
   SafeText& text = gDumpText;
   text.clear();
   // Gives the name without its prefix, "SEGV" for SIGSEGV, or null for a signal it does not know;
   // the text adds "SIG" itself.
   const char* abbreviation = sigabbrev_np(signal);
   text.append("Signal ").appendDecimal(signal).append(" (SIG").append(abbreviation ? abbreviation : "?");
   text.append(") code ").appendDecimal(info ? info->si_code : 0);
   text.append(" address ").appendPointer(info ? U64(info->si_addr) : 0).appendChar('\n');
   text.append("Thread ").appendDecimal(::gettid()).appendChar('\n');
   if (context)
      appendRegisters(text, context);
   text.append("Modules\n");
   // The text has to be written before the maps are appended to the same descriptor, so that they
   // follow the "Modules" heading.
   SafeIO::writeAll(descriptor, text.text(), text.length());
   SafeIO::appendFile("/proc/self/maps", descriptor);
   ::close(descriptor);
}

void copyInto(const char* folder, const char* source, const char* name)
{
   // An empty source stands for a path that configure could not determine, and there is nothing to
   // copy.
   if (!source[0])
      return;
   SafeTextBuffer<PathSize> target;
   target.append(folder).appendChar('/').append(name);
   SafeIO::copyFile(source, target.text(), true);
}

// Copies the module and the debug file beside it, named by adding ".debug" to the full file name:
// libVL2_64.so goes with libVL2_64.so.debug.
void copyEngineFiles(const char* folder)
{
   if (!gSettings.engineModule[0])
      return;
   const char* name = fileNameOf(gSettings.engineModule);
   copyInto(folder, gSettings.engineModule, name);
   SafeTextBuffer<PathSize> debugFile, debugName;
   debugFile.append(gSettings.engineModule).append(".debug");
   debugName.append(name).append(".debug");
   copyInto(folder, debugFile.text(), debugName.text());
}

void startReporter(const char* crashPath, const char* crashFolder, const char* crashLog)
{
   if (!gSettings.exec[0] || !gSettings.spawnReady)
      return;
   MiniDump::ReporterArguments& arguments = gReporterArguments;
   // The replacement works on a copy, so the configured parameters keep their placeholders.
   arguments.count = gSettings.parameters.count;
   for (U32 i = 0; i < arguments.count; i++)
      std::memcpy(arguments.texts[i], gSettings.parameters.texts[i], sizeof(arguments.texts[i]));
   MiniDump::replacePlaceholders(arguments, crashPath, crashFolder, crashLog);

   // Two more than the arguments: the program name in front and the null that ends the list.
   char* argv[MiniDump::ReporterArguments::MaxArguments + 2];
   argv[0] = gSettings.exec;
   for (U32 i = 0; i < arguments.count; i++)
      argv[i + 1] = arguments.texts[i];
   argv[arguments.count + 1] = nullptr;
   pid_t child;
   posix_spawnp(&child, gSettings.exec, &gSettings.fileActions, &gSettings.spawnAttributes, argv, environ);
}

// The signal's earlier course: its previous action, run again by raising it once this handler
// returns (a fault repeats its instruction and meets the same action).
void takeEarlierCourse(int signal)
{
   if (gInstalled[signal])
   {
      ::sigaction(signal, &gPreviousActions[signal], nullptr);
      // Marks the slot as free, so that a later updateHandlers can install the handler again if
      // the earlier action lets the process go on.
      gInstalled[signal] = false;
   }
   ::raise(signal);
}

void onSignal(int signal, siginfo_t* info, void* context)
{
   // Comes before the choice below because neither way is sure to return to code that would
   // restore the terminal. The pointer is loaded once, so the one tested is the one called.
   if (void (*restore)() = gTerminalRestore.load())
      restore();
   if (!gSettings.enabled || !isFaultSignal(signal))
   {
      takeEarlierCourse(signal);
      return;
   }
   // One report per process: a second failing thread waits for the first to end the process.
   static std::atomic<bool> reporting{false};
   // exchange returns the old value: the first thread sees false and goes on, later ones see true
   // and stay in the loop.
   if (reporting.exchange(true))
      for (;;)
         ::pause();
   CreateMiniDump(signal, info, static_cast<const ucontext_t*>(context));
}

// --- preparation, outside any signal handler ---------------------------------------------------

void installHandler(int signal, bool overAnyAction)
{
   // Installing twice would save onSignal as its own previous action, and takeEarlierCourse would
   // then lead back to this handler without end.
   if (gInstalled[signal])
      return;
   struct sigaction current;
   ::sigaction(signal, nullptr, &current);
   // An ignored signal counts as handled too: SIGHUP under nohup stays ignored.
   if (!overAnyAction && current.sa_handler != SIG_DFL)
      return;
   struct sigaction action = {};
   action.sa_sigaction = onSignal;
   action.sa_flags = SA_SIGINFO | SA_ONSTACK;
   // A second fatal signal inside the handler takes its default action instead of nesting.
   sigemptyset(&action.sa_mask);
   // While the handler runs, the fault and termination signals are blocked; a raise in
   // takeEarlierCourse therefore stays pending until the handler returns.
   for (int fault : kFaultSignals)
      sigaddset(&action.sa_mask, fault);
   for (int termination : kTerminationSignals)
      sigaddset(&action.sa_mask, termination);
   ::sigaction(signal, &action, &gPreviousActions[signal]);
   gInstalled[signal] = true;
}

void removeHandler(int signal)
{
   if (!gInstalled[signal])
      return;
   ::sigaction(signal, &gPreviousActions[signal], nullptr);
   gInstalled[signal] = false;
}

// The handler may run on a thread whose stack has overflowed: it gets a stack of its own on the
// thread that installs it.
void installAlternateStack()
{
   stack_t current;
   // Alternate stacks belong to a thread, so this asks whether the calling thread already has this
   // one.
   if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == gAltStack)
      return;
   stack_t stack = {};
   stack.ss_sp = gAltStack;
   stack.ss_size = sizeof(gAltStack);
   ::sigaltstack(&stack, nullptr);
}

// Reports replace whatever handles the fault signals; a terminal restore alone only takes signals
// that would otherwise end the process without a word.
void updateHandlers()
{
   // setTerminalRestore stores the pointer before it calls here, so this sees the new state.
   bool terminal = gTerminalRestore.load() != nullptr;
   for (int fault : kFaultSignals)
   {
      // With reports enabled, the handler also replaces actions set by other code; removing it
      // puts them back.
      if (gSettings.enabled || terminal)
         installHandler(fault, gSettings.enabled);
      else
         removeHandler(fault);
   }
   for (int termination : kTerminationSignals)
   {
      if (terminal)
         installHandler(termination, false);
      else
         removeHandler(termination);
   }
   if (gSettings.enabled || terminal)
   {
      installAlternateStack();
      // The first backtrace loads the unwinder, which allocates: do it now rather than in a crash.
      void* frame;
      backtrace(&frame, 1);
   }
}

// The file of this library (libVL2_64.so, or the program the engine is linked into).
void findEngineModule(char (&target)[PathSize])
{
   target[0] = 0;
   FILE* maps = std::fopen("/proc/self/maps", "re");
   if (!maps)
      return;
   // Any address inside this module would do; the mapping that contains it names the module's
   // file.
   U64 self = U64(reinterpret_cast<uintptr_t>(&findEngineModule));
   char line[PathSize + 128];
   while (std::fgets(line, sizeof(line), maps))
   {
      unsigned long long start = 0, end = 0;
      int pathAt = 0;
      // %n stores the offset where the path begins and does not count as a conversion, so a good
      // line yields 2. The end address is exclusive. Mappings without a file have no '/' at that
      // offset and are passed over.
      if (std::sscanf(line, "%llx-%llx %*s %*s %*s %*s %n", &start, &end, &pathAt) < 2 || self < start ||
          self >= end || line[pathAt] != '/')
         continue;
      line[std::strcspn(line, "\n")] = 0;
      copyText(target, line + pathAt);
      break;
   }
   std::fclose(maps);
}

void prepareSpawn(const char* execDir)
{
   // A repeated configure has to release the earlier objects before it initialises them again.
   if (gSettings.spawnReady)
   {
      posix_spawn_file_actions_destroy(&gSettings.fileActions);
      posix_spawnattr_destroy(&gSettings.spawnAttributes);
   }
   posix_spawn_file_actions_init(&gSettings.fileActions);
   if (execDir && execDir[0])
      posix_spawn_file_actions_addchdir_np(&gSettings.fileActions, execDir);
   // The reporter starts from inside the signal handler: it must not inherit its blocked signals.
   posix_spawnattr_init(&gSettings.spawnAttributes);
   sigset_t none;
   sigemptyset(&none);
   posix_spawnattr_setsigmask(&gSettings.spawnAttributes, &none);
   // The empty mask set above has no effect without this flag.
   posix_spawnattr_setflags(&gSettings.spawnAttributes, POSIX_SPAWN_SETSIGMASK);
   gSettings.spawnReady = true;
}

// Seconds east of UTC, with daylight saving as it stands now: 3600 for a zone one hour ahead.
S64 localUtcOffset()
{
   time_t now = time_t(Platform::timeSource().wallClockNanoseconds() / 1000000000);
   struct tm local = {};
   localtime_r(&now, &local);
   return local.tm_gmtoff;
}

const char* defaultConsoleLogPath()
{
   return getPrefsPath("console.log");
}
} // namespace

[[noreturn]] void CreateMiniDump(int signal, const siginfo_t* info, const ucontext_t* context)
{
   static const char called[] = "CreateMiniDump called\n";
   SafeIO::writeAll(STDOUT_FILENO, called, sizeof(called) - 1);

   SafeText& folder = gCrashFolder;
   SafeText& name = gCrashFolderName;
   SafeText& crashLog = gCrashLog;
   SafeText& callStack = gCallStack;
   // Without a folder no files are written, but the call stack is still built and the reporter
   // still started.
   bool haveFolder = makeCrashFolder(folder, name);
   if (haveFolder)
   {
      writeDump(folder.text(), signal, info, context);
      copyInto(folder.text(), gSettings.consoleLog, "console.log");
      copyEngineFiles(folder.text());
   }
   // Walking a damaged stack may fail, so it comes after the dump and the copies, which are then
   // already on disk.
   writeCrashCallStack(callStack, context);
   crashLog.append(folder.text()).append("/crash.log");
   if (haveFolder)
      SafeIO::writeFile(crashLog.text(), callStack.text(), callStack.length());
   // Starts last, so that the reporter finds the files finished. The full path fills %crashpath%,
   // the bare folder name %crashfolder%.
   startReporter(folder.text(), name.text(), crashLog.text());
   ::_exit(128 + signal);
}

namespace MiniDump
{
void configure(const Settings& settings)
{
   copyText(gSettings.dir, settings.dir ? settings.dir : "");
   copyText(gSettings.exec, settings.exec ? settings.exec : "");
   splitReporterParameters(settings.params ? settings.params : "", gSettings.parameters);
   prepareSpawn(settings.execDir);
   // The path is asked for once, here, because the query may not be fit for a signal handler; a
   // query set later counts from the next configure.
   const char* consoleLog = (gConsoleLogPathQuery ? gConsoleLogPathQuery : defaultConsoleLogPath)();
   copyText(gSettings.consoleLog, consoleLog ? consoleLog : "");
   copyText(gSettings.executableName, Platform::executableName());
   findEngineModule(gSettings.engineModule);
   gSettings.utcOffsetSeconds = localUtcOffset();
   // Set after the other settings and before the handlers are updated, so that a first report
   // finds everything filled in.
   gSettings.enabled = settings.enabled;
   updateHandlers();
}

void setConsoleLogPathQuery(ConsoleLogPathQuery query)
{
   gConsoleLogPathQuery = query;
}

void setTerminalRestore(void (*restore)())
{
   // Null withdraws the restore: termination signals get their earlier actions back, and so do the
   // fault signals unless reports are enabled.
   gTerminalRestore.store(restore);
   updateHandlers();
}

void splitReporterParameters(const char* params, ReporterArguments& arguments)
{
   // The split allocates, so it belongs to configure and not to the crash writer.
   Vector<char*> split;
   Platform::splitCommandLine(params, split);
   arguments.count = 0;
   for (char* argument : split)
   {
      if (arguments.count < ReporterArguments::MaxArguments)
         SafeText(arguments.texts[arguments.count++], ReporterArguments::TextSize).append(argument);
      // Dropped arguments are freed as well, so this stands outside the limit check.
      std::free(argument);
   }
}

void replacePlaceholders(ReporterArguments& arguments, const char* crashPath, const char* crashFolder,
                         const char* crashLog)
{
   const char* const placeholders[] = {"%crashpath%", "%crashfolder%", "%crashlog%"};
   const char* const values[] = {crashPath, crashFolder, crashLog};
   // The break below leaves just the inner loop, so each placeholder is replaced at most once over
   // all arguments, and the search for the next starts again at the first argument.
   for (U32 p = 0; p < KORVEX_ARRAY_COUNT(placeholders); p++)
      for (U32 i = 0; i < arguments.count; i++)
      {
         char* at = std::strstr(arguments.texts[i], placeholders[p]);
         if (!at)
            continue;
         // Built in a separate buffer because the parts before and after the placeholder are read
         // from the argument itself. For "log=%crashlog%" these are "log=" and an empty rest. The
         // buffer has the size of an argument, so the copy back fits, with its terminator.
         SafeText text(gReplaced, sizeof(gReplaced));
         text.append(arguments.texts[i], U32(at - arguments.texts[i])).append(values[p]);
         text.append(at + std::strlen(placeholders[p]));
         std::memcpy(arguments.texts[i], gReplaced, text.length() + 1);
         break;
      }
}

void formatCrashFolderName(SafeText& out, const char* executable, S64 localSeconds, U32 sequence)
{
   S64 days = localSeconds / 86400;
   S64 secondOfDay = localSeconds % 86400;
   // Division truncates toward zero, so times before 1970 need a step back: -1 gives day 0 and
   // second -1, corrected to day -1 and second 86399, which is 1969.12.31 at 23.59.59.
   if (secondOfDay < 0)
   {
      secondOfDay += 86400;
      days--;
   }
   S64 year, month, day;
   civilFromDays(days, &year, &month, &day);
   // For "game", 90061 seconds and sequence 1, day 1 and second 3661 give
   // "game_1970.01.02_01.01.01_1".
   out.append(executable).appendChar('_').appendDecimal(year, 4).appendChar('.').appendDecimal(month, 2);
   out.appendChar('.').appendDecimal(day, 2).appendChar('_').appendDecimal(secondOfDay / 3600, 2);
   out.appendChar('.')
       .appendDecimal(secondOfDay / 60 % 60, 2)
       .appendChar('.')
       .appendDecimal(secondOfDay % 60, 2);
   out.appendChar('_').appendDecimal(sequence);
}
} // namespace MiniDump
