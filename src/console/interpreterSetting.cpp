// The setting that chooses how scripts run. "$Con::compiledForm" (true by default) lets loops and
// whole functions run on the compiled form; false, the interpreter runs every instruction, as it
// would on a block the compiled form does not take. VL2_COMPILED_FORM=0 in the environment starts
// the process with it false: the interpreter-only runs of the script tests use it, so that every
// script's output is shown to be the same both ways. VL2_COMPILED_FORM_REFUSALS=1 names in the
// console each function and loop the compiled form does not take, with the reason.

#include "console/codeBlock.h"
#include "console/compiledForm.h"
#include "console/console.h"
#include "console/consoleTypes.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
void bindCompiledFormSetting()
{
   const char* setting = std::getenv("VL2_COMPILED_FORM");
   if (setting && std::strcmp(setting, "0") == 0)
      ScriptMachine::sCompiledForm = false;
   const char* refusals = std::getenv("VL2_COMPILED_FORM_REFUSALS");
   ScriptMachine::sReportRefusals = refusals && std::strcmp(refusals, "1") == 0;
   Con::bindTypedVariable("$Con::compiledForm", TypeBool, &ScriptMachine::sCompiledForm,
                          "Whether loops and whole functions may run on the compiled form (true by "
                          "default); false runs every script on the interpreter alone.");
}

Con::StartUpHook gCompiledFormSetting(bindCompiledFormSetting, nullptr);

void report(const std::string& what, const std::string& refusal)
{
   Con::normalPrintf("Compiled form: %s: %s", what.c_str(), refusal.c_str());
}
} // namespace

std::string ScriptMachine::functionName(const CodeBlock* block, U32 offset)
{
   const char* name = identifierAt(block->code, offset);
   const char* nameSpace = identifierAt(block->code, offset + 2);
   return std::string(nameSpace ? nameSpace : "") + (nameSpace && *nameSpace ? "::" : "") +
          (name ? name : "");
}

std::string ScriptMachine::wordPlace(const CodeBlock* block, U32 ip)
{
   U32 line = 0;
   U32 opcode = 0;
   block->lineAtIp(ip, &line, &opcode);
   // Typed input keeps no lines: the word's place in the code tells then.
   return (line ? ", line " : ", word ") + std::to_string(line ? line : ip);
}

void ScriptMachine::reportFunctionRefusal(const CodeBlock* block, U32 offset, const std::string& refusal,
                                          bool translating)
{
   report(functionName(block, offset) + (translating ? " not taken whole" : " not run whole"), refusal);
}

void ScriptMachine::reportLoopRefusal(const CodeBlock* block, U32 start, const std::string& refusal)
{
   U32 line = 0;
   U32 opcode = 0;
   block->lineAtIp(start, &line, &opcode);
   // Typed input keeps no lines: the loop's place in the code tells then.
   report("the loop of " + std::string(block->name ? block->name : "typed input") +
              (line ? " line " + std::to_string(line) : " word " + std::to_string(start)) + " not taken",
          refusal);
}
