/*
 * Registers the UnitAIType console class, exposes its tunable fields to scripts, and turns a class
 * name given as text into the number kept in aiClass. The fields are registered first, a script
 * fills them in, and onAdd resolves the name before handing over to the parent.
 */
#include "game/encounter/unitAIType.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

#include <strings.h>

IMPLEMENT_CONOBJECT(UnitAIType);
DefineSimCreateExport(UnitAIType);
SIM_REF_TYPE(UnitAIType);

namespace
{
// The index in this table is the class number returned, so the order must match UnitAIClass:
// "AI_Hide" is at index 7, which is AIC_Hide.
const char* const kClassNames[] = {
    "AI_Attack",     "AI_PenetrateZone", "AI_AttackUnit",  "AI_DefendZone",
    "AI_DefendUnit", "AI_TryToExit",     "AI_TakeObjects", "AI_Hide",
    "AI_StayInside", "AI_StayOutside",   "AI_StayInZone",  "AI_PrepareToBreach",
};
} // namespace

S32 getUnitAIClassFromString(const char* text)
{
   for (S32 i = 0; i < S32(sizeof(kClassNames) / sizeof(kClassNames[0])); i++)
      if (text && strcasecmp(text, kClassNames[i]) == 0)
         return i;
   // Null ends up here too and is logged as an empty name.
   Con::normalPrintf("getUnitAIClassFromString called for an invalid class: %s", text ? text : "");
   return AIC_Attack;
}

void UnitAIType::initPersistFields()
{
   REGISTER_FIELDS_ONCE(UnitAIType);
#define VL2_FIELD(member, type) registerField(#member, type, Offset(member, UnitAIType))
   VL2_FIELD(unitAIClass, TypeString);
   VL2_FIELD(killScore, TypeF32);
   VL2_FIELD(deathScore, TypeF32);
   VL2_FIELD(greenScoreScore, TypeF32);
   VL2_FIELD(targetKillScore, TypeF32);
   VL2_FIELD(aggressionGreenMaxAdd, TypeF32);
   VL2_FIELD(keepMyDistanceBonus, TypeF32);
   VL2_FIELD(iDontWantToGetCloserThan, TypeF32);
   VL2_FIELD(ifNoHopeJustGoAhead, TypeBool);
   VL2_FIELD(ifReallyNoHopeBeSuperAggressive, TypeBool);
   VL2_FIELD(useGreenScoringMethod, TypeBool);
   VL2_FIELD(castEnemiesCloserToUnit, TypeBool);
   VL2_FIELD(preferRangedGreens, TypeBool);
   VL2_FIELD(wantsToActuallyBeInZone, TypeBool);
   VL2_FIELD(desiredMinProgress, TypeF32);
   VL2_FIELD(stayOutOfTrigger, TypeString);
   VL2_FIELD(hasFogAIType, TypeBool);
   VL2_FIELD(fogAIType, TypeString);
#undef VL2_FIELD
   Parent::initPersistFields();
}

bool UnitAIType::onAdd()
{
   // Derived once, here: writing the unitAIClass field afterwards does not by itself change
   // aiClass.
   aiClass = getUnitAIClassFromString(unitAIClass);
   return Parent::onAdd();
}
