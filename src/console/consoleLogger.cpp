/*
 * Copies console lines into files, one file for each attached logger. A single shared listener
 * receives a line and walks the list of active loggers, writing it to those whose level it
 * reaches. A logger gets its file name and append flag before attach opens the stream and puts it
 * on the list; detach undoes both, and the destructor calls it so that the list keeps no pointer
 * to a destroyed logger. The level names are also made a console type here, which lets scripts set
 * the level field by name.
 */
#include "console/consoleLogger.h"

#include "console/console.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

#include <cstring>

IMPLEMENT_CONOBJECT(ConsoleLogger);
SIM_REF_TYPE(ConsoleLogger);
DefineSimCreateExport(ConsoleLogger);

ConsoleDocClass(ConsoleLogger, "A class designed to be used as a console consumer and log the data it "
                               "receives to a file.\n\n@see dumpConsoleFunctions\n@see dumpConsoleClasses\n"
                               "@ingroup Logging\n");

// --- the LogLevel enumeration and its console type -----------------------------------------------

namespace
{
const EngineEnumTable::Value kLogLevelValues[] = {
    {LogLevelNormal, "normal", "Lowest priority level, no highlighting."},
    {LogLevelWarning, "warning", "Mid level priority, tags and highlights possible issues in blue."},
    {LogLevelError, "error", "Highest priority level, extreme emphasis on this entry. Highlighted in red."},
};
// The 3 is the number of rows in kLogLevelValues and has to change with them.
const EngineEnumTable kLogLevelTable = {3, kLogLevelValues};

const EngineTypeInfo* engineTypeLogLevel()
{
   static EngineZeroedTypeInfo type("LogLevel", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(LogLevel),
                                    "@brief Priority levels for logging entries\n\n@ingroup Logging",
                                    EngineTypeInstantiable, nullptr, &kLogLevelTable);
   return &type;
}

/// The active loggers in attach order; changed by script calls on the main thread only.
Vector<ConsoleLogger*>& activeLoggers()
{
   static Vector<ConsoleLogger*> loggers;
   return loggers;
}
bool gListenerInstalled = false;
} // namespace

ConsoleType(LogLevel, TypeLogLevel, LogLevel, engineTypeLogLevel());
ConsoleGetType(TypeLogLevel)
{
   const EngineEnumTable::Value* entry = kLogLevelTable.findByValue(*static_cast<LogLevel*>(dptr));
   // A value outside the table reads as empty text.
   return entry ? entry->name : "";
}
ConsoleSetType(TypeLogLevel)
{
   if (argc != 1)
   {
      Con::normalPrintf("(TypeLogLevel) Cannot set multiple args to a single LogLevel.");
      return;
   }
   // An unknown name leaves the level as it was, without a message.
   if (const EngineEnumTable::Value* entry = kLogLevelTable.findByName(argv[0]))
      *static_cast<LogLevel*>(dptr) = LogLevel(entry->value);
}

// --- ConsoleLogger -------------------------------------------------------------------------------

ConsoleLogger::ConsoleLogger() = default;

ConsoleLogger::~ConsoleLogger()
{
   detach();
}

void ConsoleLogger::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ConsoleLogger);
   beginFieldGroup("Logging");
   // onConsoleLine reads the level for each line, so a change takes effect at once on an attached
   // logger. The file name and append flag are not fields; they matter only at the next attach.
   registerField("level", TypeLogLevel, Offset(mLevel, ConsoleLogger),
                 "Determines the priority level and attention the logged entry gets when recorded\n\n");
   endFieldGroup("Logging");
   Parent::initPersistFields();
}

void ConsoleLogger::setFileName(const char* fileName)
{
   mFileName = fileName ? gInternTable->intern(fileName) : nullptr;
}

bool ConsoleLogger::processArguments(S32 argc, const char** argv)
{
   if (argc == 0)
      return false;
   setFileName(argv[0]);
   // Any count other than two turns appending off, even if it was set before.
   mAppend = argc == 2 && Con::textToBool(argv[1]);
   installListener();
   // The result is not passed on: with an empty file name attach prints its error and this still
   // returns true.
   attach();
   return true;
}

void ConsoleLogger::installListener()
{
   // A second registration would deliver each line twice, and each logger would write it twice.
   if (gListenerInstalled)
      return;
   Con::attachLineListener(onConsoleLine);
   gListenerInstalled = true;
}

bool ConsoleLogger::attach()
{
   if (!mFileName || !*mFileName)
   {
      Con::errorPrintf("ConsoleLogger failed to attach: no filename supplied.");
      return false;
   }
   installListener();
   // Stops a second attach from reopening the file and from listing the logger twice, which would
   // double its lines.
   if (mAttached)
      return false;
   // A file that cannot be opened leaves the logger attached with its lines going nowhere.
   mStream.openPath(mFileName, mAppend ? Korvex::FS::File::WriteAppend : Korvex::FS::File::Write);
   activeLoggers().push_back(this);
   mAttached = true;
   return true;
}

bool ConsoleLogger::detach()
{
   installListener();
   if (!mAttached)
      return false;
   mStream.closeFile();
   if (!activeLoggers().remove(this))
      return false;
   mAttached = false;
   return true;
}

void ConsoleLogger::onConsoleLine(U32 level, const char* line)
{
   for (ConsoleLogger* logger : activeLoggers())
   {
      // A logger at warning (1) skips lines of level 0 and takes those of 1 and 2. Nothing in this
      // loop may attach or detach a logger, as that would change the list while it is being
      // walked.
      if (S32(level) < S32(logger->mLevel))
         continue;
      logger->mStream.writeBytes(U32(std::strlen(line)), line);
      logger->mStream.writeBytes(2, "\r\n");
   }
}

DefineSimConsoleMethod(ConsoleLogger, attach, bool, (), , 2, 2,
                       "() Attaches the logger to the console and begins writing to file")
{
   return object->attach();
}

DefineSimConsoleMethod(ConsoleLogger, detach, bool, (), , 2, 2,
                       "() Detaches the logger from the console and stops writing to file")
{
   return object->detach();
}
