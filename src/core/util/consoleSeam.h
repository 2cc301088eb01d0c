#pragma once

// The console's printer and variable access as seen from the lower layers. Every message of the
// library goes through Con::emitLine; the console start-up activates the printer and the console
// proper adds the log file, script tracing and the variable dictionary through the hooks below.

#include "platform/types.h"

#include <cstdarg>

enum ConsoleLogLevel
{
   ConsoleLogLevelNormal = 0,
   ConsoleLogLevelWarning = 1,
   ConsoleLogLevelError = 2,
};

enum ConsoleLogKind
{
   ConsoleLogKindGeneral = 0,
   ConsoleLogKindAssert = 1,
   ConsoleLogKindScript = 2,
};

/// One line of the in-memory log.
struct ConsoleLogEntry
{
   S32 level;
   S32 kind;
   const char* text;
};

typedef void (*ConsoleLineListener)(U32 level, const char* line);

namespace Con
{
enum
{
   /// Size of the printer's line buffer; longer messages are cut.
   LineBufferSize = 81920,
};

/// Formats and prints one line to every listener, the in-memory log and the log file.
void emitLine(ConsoleLogLevel level, ConsoleLogKind kind, const char* format, va_list args);
void normalPrintf(const char* format, ...) KORVEX_PRINTF(1, 2);
void warnPrintf(const char* format, ...) KORVEX_PRINTF(1, 2);
void errorPrintf(const char* format, ...) KORVEX_PRINTF(1, 2);
/// An error-level line that only diagnoses (the planner's or the plan editor's traces): it is an
/// error everywhere but at the debugger output, which takes it as a normal line.
void diagnosticErrorPrintf(const char* format, ...) KORVEX_PRINTF(1, 2);
/// True on the thread that is printing a diagnostic error line, while the listeners see it.
bool isPrintingDiagnostic();
/// On the calling thread, every error line only diagnoses while 'on' holds (work that will be tried
/// again keeps its errors in the log); returns the setting it replaces.
bool setErrorsDiagnostic(bool on);
void warnPrintfOfKind(ConsoleLogKind kind, const char* format, ...) KORVEX_PRINTF(2, 3);
void errorPrintfOfKind(ConsoleLogKind kind, const char* format, ...) KORVEX_PRINTF(2, 3);

void attachLineListener(ConsoleLineListener listener);
void detachLineListener(ConsoleLineListener listener);

/// True between the console's start-up and shutdown; prints are dropped otherwise.
bool isActive();
/// Creates the log mutex and activates the printer (console start-up), or deactivates it.
void setPrinterActive(bool active);

/// Printer settings bound to console variables by the console start-up.
extern bool useTimestamp;
extern bool logBufferEnabled;
extern bool alwaysUseDebugOutput;

/// Lends the in-memory log; while lent, new lines are not added and clearLog does nothing.
const ConsoleLogEntry* borrowLogEntries(U32* count);
void returnLogEntries();
void clearLog();

/// Hooks the console fills: the log-file writer (null: no file output), whether any file output
/// is on, and the indentation depth of script tracing (0 when tracing is off).
struct PrinterHooks
{
   void (*writeToLogFile)(const char* line) = nullptr;
   bool (*fileLoggingOn)() = nullptr;
   U32 (*traceDepth)() = nullptr;
};
void setPrinterHooks(const PrinterHooks& hooks);

/// Removes the colour and formatting bytes 1-7, 11, 12 and 14-17 in place (8, 9, 10 and 13 stay).
void stripControlCodes(char* line);

/// Variable access. Until the console registers its dictionary, reads give "" and writes are
/// dropped.
struct VariableHooks
{
   const char* (*read)(const char* name) = nullptr;
   void (*write)(const char* name, const char* value) = nullptr;
};
void setVariableHooks(const VariableHooks& hooks);
/// The installed hooks, so a temporary installer can put them back.
const VariableHooks& variableHooks();
const char* readVariable(const char* name);
/// Empty or missing gives the default; "true" in any case or a non-zero number gives true.
bool readBoolVariable(const char* name, bool defaultValue);
void writeVariable(const char* name, const char* value);
void writeBoolVariable(const char* name, bool value);

/// Script access. Until the console registers its interpreter no script function exists, calls
/// return "" and no script is running.
struct ScriptHooks
{
   bool (*functionExists)(const char* name) = nullptr;
   /// Calls the global function argv[0] with the arguments that follow.
   const char* (*executeFunction)(U32 argc, const char** argv) = nullptr;
   /// The file of the script now executing, or null.
   const char* (*currentScriptFileName)() = nullptr;
};
void setScriptHooks(const ScriptHooks& hooks);
/// The installed hooks, so one installer can keep what another set.
const ScriptHooks& scriptHooks();
bool functionExists(const char* name);
const char* executeFunction0(const char* name);
const char* executeFunction1(const char* name, const char* argument);
const char* currentScriptFileName();
} // namespace Con
