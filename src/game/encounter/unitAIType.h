#pragma once

// A unit AI type: what a computer-controlled unit is trying to achieve and the weights the planner
// scores its candidate plans with. Scripts define them as objects; units find theirs by name.

#include "console/simObject.h"

/// The planner's AI classes, from the type's class name.
enum UnitAIClass : S32
{
   AIC_Attack = 0,
   AIC_PenetrateZone = 1,
   AIC_AttackUnit = 2,
   AIC_DefendZone = 3,
   AIC_DefendUnit = 4,
   AIC_TryToExit = 5,
   AIC_TakeObjects = 6,
   AIC_Hide = 7,
   AIC_StayInside = 8,
   AIC_StayOutside = 9,
   AIC_StayInZone = 10,
   AIC_PrepareToBreach = 11,
};

/// The class of a class name (any letter case); 0 with a log line for a name of no class.
S32 getUnitAIClassFromString(const char* text);

class UnitAIType : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(UnitAIType);

   static void initPersistFields();
   /// Derives the class from the class name before the object joins the sim.
   bool onAdd() override;

   StringTableEntry unitAIClass = nullptr;
   F32 killScore = 1.0f;
   F32 deathScore = -1.0f;
   F32 greenScoreScore = 0.5f;
   F32 targetKillScore = 5.0f;
   F32 aggressionGreenMaxAdd = 0.0f;
   F32 keepMyDistanceBonus = 0.0f;
   F32 iDontWantToGetCloserThan = -1.0f;
   bool ifNoHopeJustGoAhead = false;
   bool ifReallyNoHopeBeSuperAggressive = false;
   bool useGreenScoringMethod = false;
   bool castEnemiesCloserToUnit = false;
   bool preferRangedGreens = false;
   bool wantsToActuallyBeInZone = true;
   F32 desiredMinProgress = 0.75f;
   /// A zone-name prefix.
   StringTableEntry stayOutOfTrigger = nullptr;
   bool hasFogAIType = false;
   StringTableEntry fogAIType = nullptr;

   S32 aiClass = AIC_Attack;
};

ENGINE_EXPORT_FULL_DOCS(UnitAIType);
