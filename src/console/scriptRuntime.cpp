// Joins compiled script to the console core: the code-block references and script function calls
// of namespace entries, the running script for the lower layers, the default script parser and the
// path-expando table, all installed when the console starts.

#include "console/codeBlock.h"
#include "console/compiledForm.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/scriptFilename.h"
#include "console/scriptGrammar.h"
#include "console/scriptLexer.h"
#include "core/strings/stringFunctions.h"
#include "platform/platformFilePaths.h"

#include <cstring>

namespace
{
void acquireCode(CodeBlock* code)
{
   code->incRefCount();
}

void releaseCode(CodeBlock* code)
{
   code->decRefCount();
}

const char* callScriptFunction(NamespaceEntry* entry, S32 argc, const char** argv)
{
   return ScriptMachine::callFromHost(entry, U32(argc), argv);
}

bool runningScriptIsToolScript()
{
   StringTableEntry path = CodeBlock::runningFullPath();
   const char* folder = Platform::mainScriptDirectory();
   return path && folder && compareTextNoCaseN(path, folder, U32(std::strlen(folder))) == 0;
}

void startScriptRuntime()
{
   Con::createPathExpandoTable();
   ScriptParser::add("cs", ScriptLexer::currentFile, ScriptLexer::currentLine, ScriptGrammar::parse,
                     ScriptLexer::restart, ScriptLexer::setScanBuffer, true);

   Con::ScriptRuntimeHooks hooks;
   hooks.acquireCode = acquireCode;
   hooks.releaseCode = releaseCode;
   hooks.callScriptFunction = callScriptFunction;
   hooks.isCurrentScriptToolScript = runningScriptIsToolScript;
   hooks.expandRelativeScriptPath = Con::expandScriptFilename;
   Con::setScriptRuntimeHooks(hooks);

   Con::ScriptHooks seam = Con::scriptHooks();
   seam.currentScriptFileName = [] { return static_cast<const char*>(CodeBlock::runningFullPath()); };
   Con::setScriptHooks(seam);
}

void shutDownScriptRuntime()
{
   ScriptParser::freeAll();
   Con::destroyPathExpandoTable();
}

Con::StartUpHook gScriptRuntime(startScriptRuntime, shutDownScriptRuntime);
} // namespace
