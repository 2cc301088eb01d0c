// The setting that chooses how scripts run. "$Con::compiledForm" (true by default) lets loops and
// whole functions run on the compiled form; false, the interpreter runs every instruction, as it
// would on a block the compiled form does not take. VL2_COMPILED_FORM=0 in the environment starts
// the process with it false: the interpreter-only runs of the script tests use it, so that every
// script's output is shown to be the same both ways. VL2_COMPILED_FORM_REFUSALS=1 names in the
// console each function and loop the compiled form does not take, with the reason.

#include "console/compiledForm.h"
#include "console/console.h"
#include "console/consoleTypes.h"

#include <cstdlib>
#include <cstring>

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
} // namespace
