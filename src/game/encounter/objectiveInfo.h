#pragma once

// What a computer-controlled unit is after, resolved against the running turn before the planner
// scores plans for it: its AI type, the zones or units it names, the zones it keeps out of.

#include "core/strings/internTable.h"
#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "math/mPoint2.h"

class GamePlayer;
class GameTrigger;
class Plan;
class TurnState;
class UnitAIType;

class ObjectiveInfo
{
public:
   /// The unit's AI type and its three target names.
   static ObjectiveInfo ofUnit(const GamePlayer& unit);

   /// Resolves the targets in the turn; false when the objective cannot be pursued (an escort on
   /// the player's side, a missing zone, no exit zone, no target unit in play).
   bool process(TurnState& turn, const GamePlayer& unit);
   /// The AI type's class, 0 without a type.
   S32 getAIClass() const;
   bool isEscortedUnit(S32 id) const;
   bool isTargetUnit(S32 id) const;
   bool isInObjectiveZone(const Point2F& point) const;

   UnitAIType* aiType = nullptr;
   StringTableEntry targetName1 = nullptr;
   StringTableEntry targetName2 = nullptr;
   StringTableEntry targetName3 = nullptr;
   Vector<GameTrigger*> zones;
   Vector<GameTrigger*> stayOutZones;
   Vector<S32> targetUnitIds;
   Vector<Point2F> targetUnitPositions;
   Point2F breachPoint = Point2F(0.0f, 0.0f);
   StrongRefPtr<Plan> escortedPlan;
};
