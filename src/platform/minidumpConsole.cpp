// The crash reports' settings as script variables: "$MiniDump::Enabled", "$MiniDump::Dir",
// "$MiniDump::Exec", "$MiniDump::Params" and "$MiniDump::ExecDir", bound when the console starts.
// Every assignment hands the whole set to the crash writer, which prepares itself then: it may not
// read the console once a crash is under way.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "platform/minidump.h"

namespace
{
bool gEnabled = false;
StringTableEntry gDir = "";
StringTableEntry gExec = "";
StringTableEntry gParams = "";
StringTableEntry gExecDir = "";

const char* const kVariables[] = {"$MiniDump::Enabled", "$MiniDump::Dir", "$MiniDump::Exec",
                                  "$MiniDump::Params", "$MiniDump::ExecDir"};

void applySettings()
{
   MiniDump::Settings settings;
   settings.enabled = gEnabled;
   settings.dir = gDir;
   settings.exec = gExec;
   settings.params = gParams;
   settings.execDir = gExecDir;
   MiniDump::configure(settings);
}

void bindVariables()
{
   Con::bindTypedVariable("$MiniDump::Enabled", TypeBool, &gEnabled,
                          "Write a crash report when the program fails.");
   Con::bindTypedVariable("$MiniDump::Dir", TypeString, &gDir,
                          "Folder of the crash reports; \"MiniDump\" in the current folder when empty.");
   Con::bindTypedVariable("$MiniDump::Exec", TypeString, &gExec, "Program started on a crash report.");
   Con::bindTypedVariable("$MiniDump::Params", TypeString, &gParams,
                          "Its parameters; %crashpath%, %crashfolder% and %crashlog% are replaced.");
   Con::bindTypedVariable("$MiniDump::ExecDir", TypeString, &gExecDir, "Its working folder.");
   for (const char* name : kVariables)
      Con::watchVariable(name, Con::NotifyDelegate(applySettings));
}

// The crash writer keeps its settings: the rest of the shutdown stays guarded.
void unwatchVariables()
{
   for (const char* name : kVariables)
      Con::unwatchVariable(name, Con::NotifyDelegate(applySettings));
}

Con::StartUpHook gMiniDumpVariables(bindVariables, unwatchVariables);
} // namespace
