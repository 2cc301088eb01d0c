#include "game/ai/aiType.h"

#include "console/consoleCalls.h"

IMPLEMENT_CONOBJECT(AIType);

bool AIType::onAdd()
{
   const char* name = getName();
   const char* argv[] = {"aiTypeAdd", name ? name : ""};
   Con::executeFunction(2, argv);
   return Parent::onAdd();
}
