// The platform's console surface: its variables and the functions "isKoreanBuild" and
// "restartInstance".

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "platform/platformInit.h"
#include "platform/platformProcess.h"
#include "platform/platformTimer.h"

namespace Platform
{
void registerVariables()
{
   Con::bindTypedVariable("$platform::backgroundSleepTime", TypeS32, &backgroundSleepTime,
                          "Controls processor time usage when the game window is out of focus.\n"
                          "@ingroup Platform\n");
   Con::bindTypedVariable("$platform::timeManagerProcessInterval", TypeS32, &timeManagerProcessInterval,
                          "Controls processor time usage when the game window is in focus.\n"
                          "@ingroup Platform\n");
   Con::writeBoolVariable("$platform64", true);
}
} // namespace Platform

DefineEngineFunction(isKoreanBuild, bool, (), , "")
{
   return Platform::isKoreanBuild();
}

// Asks the program to quit ("onQuit" runs first); it is not started again. A tools-only console
// function that hosts can also call as fnrestartInstance.
KORVEX_FUNCTION_COMMON(restartInstance, void, (), );
KORVEX_FUNCTION_CONSOLE(restartInstance, void, (), "", true, KORVEX_FUNCTION_MIN(restartInstance),
                        KORVEX_FUNCTION_MAX(restartInstance));
KORVEX_FUNCTION_EXPORT(restartInstance, void, (), "");
static void _fnrestartInstanceimpl()
{
   Platform::postQuitMessage(0);
}
