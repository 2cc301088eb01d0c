#pragma once

// ConsoleLogger: a script object that copies console lines of a chosen level and above into a file
// of its own. All loggers share one console line listener, installed the first time one needs it
// and never removed; attached loggers sit in one process-wide list in attach order.

#include "console/simObject.h"
#include "core/stream/fileStream.h"

/// Priority levels of logged lines; the values are those of the console's line levels.
enum LogLevel : S32
{
   LogLevelNormal = 0,
   LogLevelWarning = 1,
   LogLevelError = 2,
};

DefineConsoleType(TypeLogLevel, LogLevel)

    class ConsoleLogger : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(ConsoleLogger);

   ConsoleLogger();
   ~ConsoleLogger() override;
   static void initPersistFields();

   /// Argument 0 is the file name; with exactly two arguments the second sets appending. Attaches
   /// the logger; refuses only an empty argument list.
   bool processArguments(S32 argc, const char** argv) override;

   /// Opens the file and joins the active list; false without a file name or when attached already.
   bool attach();
   /// Closes the file and leaves the active list; false when not attached.
   bool detach();

   bool isAttached() const { return mAttached; }
   StringTableEntry fileName() const { return mFileName; }
   LogLevel level() const { return mLevel; }
   void setLevel(LogLevel level) { mLevel = level; }
   void setFileName(const char* fileName);
   void setAppend(bool append) { mAppend = append; }

private:
   static void installListener();
   static void onConsoleLine(U32 level, const char* line);

   bool mAttached = false;
   FileStream mStream;
   bool mAppend = false;
   StringTableEntry mFileName = nullptr;
   LogLevel mLevel = LogLevelNormal;
};

ENGINE_EXPORT_FULL_DOCS(ConsoleLogger);
