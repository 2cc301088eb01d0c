#pragma once

// Crash reports. While enabled, a fatal signal (a bad memory access, an illegal instruction, a
// floating-point trap or an abort) on any thread writes a crash folder and ends the process with
// status 128 + the signal number. The folder lies under the "$MiniDump::Dir" setting, else under
// "MiniDump" in the current folder, and is named after the executable, the local date and time and
// a sequence number, so no crash overwrites another: "vl2_2024.05.17_13.45.07_1". It holds
// "Minidump.dmp" (the signal, the registers of the failing thread and the module map), a copy of
// the console log, copies of the engine's library and of its separate debug file when there is
// one, and "crash.log" with the call stack. Then the reporter program "$MiniDump::Exec" is started
// on it, when one is set, with "$MiniDump::Params" split into arguments as a command line is and
// "%crashpath%", "%crashfolder%" and "%crashlog%" each replaced at their first occurrence, in the
// folder "$MiniDump::ExecDir"; never through a shell.

namespace MiniDump
{
struct Settings
{
   bool enabled = false;
   const char* dir = "";
   const char* exec = "";
   const char* params = "";
   const char* execDir = "";
};

/// Takes the settings. The crash writer may not allocate or take locks, so everything it needs is
/// prepared here: the texts, the reporter's arguments, the console log's path and the local time
/// offset. Enabling installs the fatal-signal handlers; disabling gives the signals back their
/// earlier course.
void configure(const Settings& settings);

typedef const char* (*ConsoleLogPathQuery)();
/// The one function asked where the console writes "console.log": getPrefsPath("console.log")
/// (the preferences folder, or the working folder in developer mode) until the console installs
/// its own answer. configure asks it; null restores the default.
void setConsoleLogPathQuery(ConsoleLogPathQuery query);

/// A function that gives a terminal its settings back; it runs first on every fatal or
/// terminating signal (reports enabled or not), and the signals then take their course. It must
/// be safe inside a signal handler. Null removes it.
void setTerminalRestore(void (*restore)());
} // namespace MiniDump
