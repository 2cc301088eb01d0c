#include "game/gameVariables.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "game/encounter/gambitView.h"
#include "game/world/gamePlayerData.h"

bool gDefaultStrictSimple = false;
bool gcmFogOfWarEnabled = false;
F32 gDefaultFogZoneHeight = 150.0f;
bool gcmNoBlowingUpFog = false;
bool gDebugPlanForUnit = false;
S32 gDebugPlanForUnitId = -1;
bool gcmEveryoneHas360Vis = false;
bool gEveryoneEngageOnAdvantage = false;
bool gcmIsSinglePlayer = false;
bool gThisIsAnAITestRun = false;

void registerGameVariables()
{
   static bool registered = false;
   if (registered)
      return;
   registered = true;
   Con::bindTypedVariable("gDefaultStrictSimple", TypeBool, &gDefaultStrictSimple);
   Con::bindTypedVariable("gcmFogOfWarEnabled", TypeBool, &gcmFogOfWarEnabled);
   Con::bindTypedVariable("gDefaultFogZoneHeight", TypeF32, &gDefaultFogZoneHeight);
   Con::bindTypedVariable("gcmNoBlowingUpFog", TypeBool, &gcmNoBlowingUpFog);
   Con::bindTypedVariable("gDebugPlanForUnit", TypeBool, &gDebugPlanForUnit);
   Con::bindTypedVariable("gDebugPlanForUnitId", TypeS32, &gDebugPlanForUnitId);
   Con::bindTypedVariable("gcmEveryoneHas360Vis", TypeBool, &gcmEveryoneHas360Vis);
   Con::bindTypedVariable("gEveryoneEngageOnAdvantage", TypeBool, &gEveryoneEngageOnAdvantage);
   Con::bindTypedVariable("gcmIsSinglePlayer", TypeBool, &gcmIsSinglePlayer);
   Con::bindTypedVariable("gThisIsAnAITestRun", TypeBool, &gThisIsAnAITestRun);
   Con::bindTypedVariable("gInGambitView", TypeBool, &gInGambitView);
   Con::bindTypedVariable("GamePlayerData::civilianMaleModel", TypeRealString,
                          &UnitModelPaths::civilianMaleModel);
   Con::bindTypedVariable("GamePlayerData::civilianFemaleModel", TypeRealString,
                          &UnitModelPaths::civilianFemaleModel);
   Con::bindTypedVariable("GamePlayerData::soldierFemaleModel", TypeRealString,
                          &UnitModelPaths::soldierFemaleModel);
   Con::bindTypedVariable("GamePlayerData::soldierMaleModel", TypeRealString,
                          &UnitModelPaths::soldierMaleModel);
   Con::bindTypedVariable("GamePlayerData::soldierMaleDeadModel", TypeRealString,
                          &UnitModelPaths::soldierMaleDeadModel);
   Con::bindTypedVariable("GamePlayerData::soldierMaleDeadBModel", TypeRealString,
                          &UnitModelPaths::soldierMaleDeadBModel);
   Con::bindTypedVariable("GamePlayerData::soldierFemaleDeadModel", TypeRealString,
                          &UnitModelPaths::soldierFemaleDeadModel);
   Con::bindTypedVariable("GamePlayerData::soldierFemaleDeadBModel", TypeRealString,
                          &UnitModelPaths::soldierFemaleDeadBModel);
}
