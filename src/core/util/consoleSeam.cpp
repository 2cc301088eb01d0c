#include "core/util/consoleSeam.h"

#include "core/util/dataChunker.h"
#include "core/util/vector.h"
#include "platform/moduleApi.h"
#include "platform/timeSource.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Con
{
bool useTimestamp = false;
bool logBufferEnabled = true;
bool alwaysUseDebugOutput = true;
} // namespace Con

namespace
{
std::recursive_mutex& logMutex()
{
   static std::recursive_mutex mutex;
   return mutex;
}

bool gActive = false;
bool gExiting = false;
bool gLogBorrowed = false;
bool gTimestampStarted = false;
U32 gTimestampStart = 0;

// The listeners outlive every static object: a destructor that prints while the process exits
// must not walk a list already destroyed.
Vector<ConsoleLineListener>& listeners()
{
   static Vector<ConsoleLineListener>* list = new Vector<ConsoleLineListener>();
   return *list;
}

/// A process that exits without shutting the console down (a fatal assert) prints no more: the
/// static objects destroyed after this runs would print through listeners and log files whose
/// owners are gone.
void stopPrintingAtExit()
{
   std::lock_guard<std::recursive_mutex> lock(logMutex());
   gExiting = true;
   gActive = false;
}

Vector<ConsoleLogEntry>& logEntries()
{
   static Vector<ConsoleLogEntry> entries;
   return entries;
}

Con::PrinterHooks gPrinterHooks;
Con::VariableHooks gVariableHooks;
Con::ScriptHooks gScriptHooks;

const char* executeFunction(U32 argc, const char** argv)
{
   return gScriptHooks.executeFunction ? gScriptHooks.executeFunction(argc, argv) : "";
}

/// The texts of the in-memory log, released all at once by clearLog.
DataChunker& logTexts()
{
   static DataChunker texts(DataChunker::DefaultChunkSize);
   return texts;
}

void appendLogEntry(S32 level, S32 kind, const char* text, size_t length)
{
   char* copy = static_cast<char*>(logTexts().allocBytes(U32(length + 1)));
   std::memcpy(copy, text, length);
   copy[length] = 0;
   logEntries().push_back(ConsoleLogEntry{level, kind, copy});
}

bool fileLoggingOn()
{
   return gPrinterHooks.fileLoggingOn && gPrinterHooks.fileLoggingOn();
}

// Splits the finished line at its line breaks into the log file and the in-memory log; tabs
// become '^' there.
void storeLine(char* buffer, ConsoleLogLevel level, ConsoleLogKind kind)
{
   for (char* p = buffer; *p; p++)
      if (*p == '\t')
         *p = '^';

   char* piece = buffer;
   for (;;)
   {
      char* breakAt = std::strchr(piece, '\n');
      if (breakAt)
         *breakAt = 0;
      if (gPrinterHooks.writeToLogFile)
      {
         // The file writer lends itself the log to copy the backlog; giving it back must not end
         // a loan that a caller holds, or the lent entries would move as the log grows.
         const bool borrowed = gLogBorrowed;
         gPrinterHooks.writeToLogFile(piece);
         gLogBorrowed = borrowed;
      }
      if (Con::logBufferEnabled && !gLogBorrowed)
         appendLogEntry(level, kind, piece, std::strlen(piece));
      if (!breakAt)
         break;
      piece = breakAt + 1;
   }
}

void emitFormatted(ConsoleLogLevel level, ConsoleLogKind kind, const char* format, va_list args)
{
   Con::emitLine(level, kind, format, args);
}
} // namespace

namespace Con
{
void emitLine(ConsoleLogLevel level, ConsoleLogKind kind, const char* format, va_list args)
{
   std::lock_guard<std::recursive_mutex> lock(logMutex());
   // Inactive before start-up, after shutdown and while a line is being emitted: a print made by a
   // listener is dropped rather than recursing.
   if (!gActive)
      return;
   gActive = false;

   // One buffer serves every thread: the log lock is held while it is filled and handed out. A
   // buffer per thread would be cleared at every thread's start (80 KB, twenty pages each).
   static char buffer[LineBufferSize];
   U32 offset = 0;

   U32 depth = gPrinterHooks.traceDepth ? gPrinterHooks.traceDepth() : 0;
   if (depth > 0)
   {
      offset = depth * 3 < LineBufferSize - 1 ? depth * 3 : LineBufferSize - 1;
      std::memset(buffer, ' ', offset);
   }

   if (useTimestamp)
   {
      U32 now = Platform::timeSource().tickMilliseconds();
      if (!gTimestampStarted)
      {
         gTimestampStarted = true;
         gTimestampStart = now;
      }
      U32 elapsed = now - gTimestampStart;
      int written = std::snprintf(buffer + offset, LineBufferSize - offset, "[+%4d.%03d]",
                                  S32(F64(elapsed) * 0.001), S32(elapsed % 1000));
      if (written > 0)
         offset += U32(written);
   }

   std::vsnprintf(buffer + offset, LineBufferSize - offset, format, args);
   buffer[LineBufferSize - 1] = 0;

   // By index: a listener may detach itself while it is called.
   Vector<ConsoleLineListener>& heard = listeners();
   for (U32 i = 0; i < heard.size(); i++)
      heard[i](U32(level), buffer);

   if (logBufferEnabled || fileLoggingOn())
      storeLine(buffer, level, kind);

   gActive = true;
}

KORVEX_MODULE_API void normalPrintf(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   emitFormatted(ConsoleLogLevelNormal, ConsoleLogKindGeneral, format, args);
   va_end(args);
}

KORVEX_MODULE_API void warnPrintf(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   emitFormatted(ConsoleLogLevelWarning, ConsoleLogKindGeneral, format, args);
   va_end(args);
}

KORVEX_MODULE_API void errorPrintf(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   emitFormatted(ConsoleLogLevelError, ConsoleLogKindGeneral, format, args);
   va_end(args);
}

namespace
{
thread_local bool tPrintingDiagnostic = false;
thread_local bool tErrorsDiagnostic = false;
} // namespace

void diagnosticErrorPrintf(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   tPrintingDiagnostic = true;
   emitFormatted(ConsoleLogLevelError, ConsoleLogKindGeneral, format, args);
   tPrintingDiagnostic = false;
   va_end(args);
}

bool isPrintingDiagnostic()
{
   return tPrintingDiagnostic || tErrorsDiagnostic;
}

bool setErrorsDiagnostic(bool on)
{
   const bool was = tErrorsDiagnostic;
   tErrorsDiagnostic = on;
   return was;
}

void warnPrintfOfKind(ConsoleLogKind kind, const char* format, ...)
{
   va_list args;
   va_start(args, format);
   emitFormatted(ConsoleLogLevelWarning, kind, format, args);
   va_end(args);
}

void errorPrintfOfKind(ConsoleLogKind kind, const char* format, ...)
{
   va_list args;
   va_start(args, format);
   emitFormatted(ConsoleLogLevelError, kind, format, args);
   va_end(args);
}

// Under the log lock: another thread may be walking the list to print a line.
void attachLineListener(ConsoleLineListener listener)
{
   std::lock_guard<std::recursive_mutex> lock(logMutex());
   listeners().push_back(listener);
}

void detachLineListener(ConsoleLineListener listener)
{
   std::lock_guard<std::recursive_mutex> lock(logMutex());
   listeners().remove(listener);
}

bool isActive()
{
   return gActive;
}

void setPrinterActive(bool active)
{
   std::lock_guard<std::recursive_mutex> lock(logMutex());
   static bool registered = false;
   if (active && !registered)
   {
      registered = true;
      std::atexit(stopPrintingAtExit);
   }
   gActive = active && !gExiting;
}

const ConsoleLogEntry* borrowLogEntries(U32* count)
{
   std::lock_guard<std::recursive_mutex> lock(logMutex());
   gLogBorrowed = true;
   *count = logEntries().size();
   return logEntries().address();
}

void returnLogEntries()
{
   std::lock_guard<std::recursive_mutex> lock(logMutex());
   gLogBorrowed = false;
}

void clearLog()
{
   std::lock_guard<std::recursive_mutex> lock(logMutex());
   if (gLogBorrowed)
      return;
   logEntries().clear();
   logTexts().releaseBlocks(false);
}

void setPrinterHooks(const PrinterHooks& hooks)
{
   gPrinterHooks = hooks;
}

void stripControlCodes(char* line)
{
   char* out = line;
   for (const char* in = line; *in; in++)
   {
      unsigned char c = static_cast<unsigned char>(*in);
      bool colour = (c >= 1 && c <= 7) || c == 11 || c == 12 || (c >= 14 && c <= 17);
      if (!colour)
         *out++ = *in;
   }
   *out = 0;
}

void setVariableHooks(const VariableHooks& hooks)
{
   gVariableHooks = hooks;
}

const VariableHooks& variableHooks()
{
   return gVariableHooks;
}

KORVEX_MODULE_API const char* readVariable(const char* name)
{
   if (!gVariableHooks.read)
      return "";
   const char* value = gVariableHooks.read(name);
   return value ? value : "";
}

bool readBoolVariable(const char* name, bool defaultValue)
{
   const char* value = readVariable(name);
   if (!*value)
      return defaultValue;
   if (strcasecmp(value, "true") == 0)
      return true;
   return std::atof(value) != 0.0;
}

KORVEX_MODULE_API void writeVariable(const char* name, const char* value)
{
   if (gVariableHooks.write)
      gVariableHooks.write(name, value);
}

void writeBoolVariable(const char* name, bool value)
{
   writeVariable(name, value ? "1" : "0");
}

void setScriptHooks(const ScriptHooks& hooks)
{
   gScriptHooks = hooks;
}

const ScriptHooks& scriptHooks()
{
   return gScriptHooks;
}

bool functionExists(const char* name)
{
   return gScriptHooks.functionExists && gScriptHooks.functionExists(name);
}

const char* executeFunction0(const char* name)
{
   return executeFunction(1, &name);
}

const char* executeFunction1(const char* name, const char* argument)
{
   const char* argv[] = {name, argument};
   return executeFunction(2, argv);
}

const char* currentScriptFileName()
{
   return gScriptHooks.currentScriptFileName ? gScriptHooks.currentScriptFileName() : nullptr;
}
} // namespace Con
