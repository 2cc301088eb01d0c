/*
 * Announces an added AI type to the scripts by name, or with an empty string when it has none.
 */
#include "game/ai/aiType.h"

#include "console/consoleCalls.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

IMPLEMENT_CONOBJECT(AIType);
SIM_REF_TYPE(AIType);
DefineSimCreateExport(AIType);

bool AIType::onAdd()
{
   const char* name = getName();
   const char* argv[] = {"aiTypeAdd", name ? name : ""};
   Con::executeFunction(2, argv);
   return Parent::onAdd();
}
