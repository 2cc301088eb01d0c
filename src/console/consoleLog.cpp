// The log file "console.log", the log modes, the console-input signal and the script functions that
// print and clear the log.

#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleFile.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "console/simEvents.h"
#include "console/simSet.h"
#include "core/util/journal/journal.h"
#include "platform/platformFilePaths.h"
#include "platform/timeSource.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace
{
// The two low bits choose one file behaviour and CopyBacklog is a flag beside them: mode 6 is 4 +
// 2, a file kept open that starts with the lines logged earlier.
enum LogModeBits
{
   FileBehaviourMask = 3,
   FileOpenAppendClose = 1,
   FileKeptOpen = 2,
   CopyBacklog = 4,
};

S32 gLogMode = 0;
bool gNewLogFile = false;
ConsoleFile gLogFile;
std::string gLogFilePathOverride;
bool gLogFilePathOverridden = false;

std::string logFilePath()
{
   // The flag is separate from the string because an empty override still counts as one. The path
   // is worked out at each opening, so changing it does not move a file that is already open.
   if (gLogFilePathOverridden)
      return gLogFilePathOverride;
   StringTableEntry path = getPrefsPath("console.log");
   return path ? path : "";
}

void openLogFile(bool append)
{
   gLogFile.openForWrite(logFilePath().c_str(), append);
}

void writeText(const char* text)
{
   gLogFile.write(text, U32(std::strlen(text)));
}

void writeHeader()
{
   time_t seconds = time_t(Platform::timeSource().wallClockNanoseconds() / 1000000000);
   struct tm local = {};
   localtime_r(&seconds, &local);
   char header[128];
   // tm_mon counts from 0 and tm_year from 1900, so 0 and 125 print as month 1 and year 2025.
   std::snprintf(header, sizeof(header), "//-------------------------- %d/%d/%d -- %02d:%02d:%02d -----\r\n",
                 local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min,
                 local.tm_sec);
   writeText(header);
}

void writeBacklog()
{
   U32 count = 0;
   // Borrowed entries have to be handed back with returnLogEntries once the last one is written.
   const ConsoleLogEntry* entries = Con::borrowLogEntries(&count);
   for (U32 i = 0; i < count; i++)
   {
      writeText(entries[i].text);
      writeText("\r\n");
   }
   Con::returnLogEntries();
}

bool fileLoggingOn()
{
   return gLogMode != 0;
}

U32 traceDepth()
{
   return gEvalState.traceOn ? gEvalState.stackDepth : 0;
}

// The printer writes the log file and indents traced lines from static initialisation on.
const bool sPrinterHooksInstalled = []
{
   // gLogFile and the override string are defined above in this file, so they are constructed
   // before the hooks make them reachable. Keep this below them.
   Con::PrinterHooks hooks;
   hooks.writeToLogFile = Con::writeToLogFile;
   hooks.fileLoggingOn = fileLoggingOn;
   hooks.traceDepth = traceDepth;
   Con::setPrinterHooks(hooks);
   return true;
}();
} // namespace

namespace Con
{
void setLogFilePath(const char* path)
{
   gLogFilePathOverridden = path != nullptr;
   gLogFilePathOverride = path ? path : "";
}

S32 logMode()
{
   return gLogMode;
}

void setLogMode(S32 newMode)
{
   // Only the two low bits count as a change: going from 2 to 6 returns here and leaves the mode
   // at 2.
   if ((newMode & FileBehaviourMask) == (gLogMode & FileBehaviourMask))
      return;
   if (newMode && !gLogMode)
      gNewLogFile = true;
   // Leaving mode 2 closes the file and entering it opens one. Going from 0 to 1 does neither,
   // since writeToLogFile then opens the file for each line.
   if ((gLogMode & FileBehaviourMask) == FileKeptOpen)
      gLogFile.close();
   else if ((newMode & FileBehaviourMask) == FileKeptOpen)
      openLogFile(false);
   gLogMode = newMode;
}

void writeToLogFile(const char* line)
{
   if (gLogMode == 0)
      return;
   bool openPerLine = (gLogMode & FileBehaviourMask) == FileOpenAppendClose;
   if (openPerLine)
      openLogFile(true);
   if (gLogFile.isOpen())
   {
      // Tested only while the file is open, so after a failed opening the header stays due for the
      // next line that gets through.
      if (gNewLogFile)
      {
         writeHeader();
         gNewLogFile = false;
         if (gLogMode & CopyBacklog)
         {
            // Cleared so that the backlog is copied once. Mode 5 becomes 1: the low bits stay, and
            // openPerLine still holds.
            gLogMode &= ~CopyBacklog;
            writeBacklog();
         }
      }
      writeText(line);
      writeText("\r\n");
   }
   if (openPerLine)
      gLogFile.close();
}

void closeLogFile()
{
   gLogFile.close();
}

void markNewLogFile()
{
   gNewLogFile = true;
}

void ConsoleInputSignal::trigger(const char* text)
{
   RawData bytes;
   bytes.data = const_cast<char*>(text ? text : "");
   // The size includes the terminating zero, so "ab" travels as 3 bytes and null as 1; deliver
   // takes the zero off again.
   bytes.size = U32(std::strlen(bytes.data)) + 1;
   Journal::callMethod(this, &ConsoleInputSignal::deliver, bytes);
}

void ConsoleInputSignal::deliver(RawData bytes)
{
   // Without the test, a size of 0 less 1 would wrap round to the largest U32.
   String text = bytes.size ? String(bytes.data, bytes.size - 1) : String();
   raise(text.chars());
}

void postConsoleInput(const char* text)
{
   const char* argv[] = {"eval", text ? text : ""};
   // Queued at the current time, so the text is evaluated when the event is processed, not inside
   // this call.
   Sim::queueEvent(Sim::rootGroup(), new SimConsoleEvent(2, argv, false), Sim::currentTime());
}

ConsoleInputSignal& consoleInput()
{
   static ConsoleInputSignal signal;
   return signal;
}
} // namespace Con

// Declarations of engine functions keep their spacing: it is part of their documented prototypes.
// clang-format off
DefineEngineFunction(log, void, ( const char* message ), ,
                     "@brief Prints a line at the normal level; console views show it in white.\n\n"
                     "@param message The line to print.")
{
   // Printing through "%s" keeps percent signs in the message from being read as format codes.
   Con::normalPrintf("%s", message);
}

DefineEngineFunction(logWarning, void, ( const char* message ), ,
                     "@brief Prints a line at the warning level; console views show it in turquoise.\n\n"
                     "@param message The line to print.")
{
   Con::warnPrintf("%s", message);
}

DefineEngineFunction(logError, void, ( const char* message ), ,
                     "@brief Prints a line at the error level; console views show it in red.\n\n"
                     "@param message The line to print.")
{
   Con::errorPrintf("%s", message);
}

DefineConsoleFunction(cls, void, (), ,
                      "()\n@brief Empties the in-memory log that console views show; the log file keeps "
                      "its lines.")
{
   Con::clearLog();
}
// clang-format on
