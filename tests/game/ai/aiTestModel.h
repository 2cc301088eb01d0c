#pragma once

// A scripted unit model for the planner's tests: sight and kill times come from the test's
// functions, stance delays from one value, throws from a table; every sight question is counted.

#include "game/ai/unitModel.h"
#include "game/world/gamePlayer.h"

#include <functional>

namespace AITest
{
class ScriptedUnitModel : public AIUnitModel
{
public:
   ScriptedUnitModel() { AIUnitModel::setCurrent(this); }
   ~ScriptedUnitModel() override { AIUnitModel::setCurrent(nullptr); }
   ScriptedUnitModel(const ScriptedUnitModel&) = delete;
   ScriptedUnitModel& operator=(const ScriptedUnitModel&) = delete;

   bool canSee(const GamePlayer& viewer, const GamePlayer& target) override
   {
      sightCalls++;
      return sees(viewer, target);
   }
   F32 killTimeEstimate(const GamePlayer& shooter, const GamePlayer& target, bool* exposed, F32* raw,
                        bool assumeSeen, GridCell* memo) override
   {
      (void)memo;
      if (exposed)
         *exposed = true;
      F32 time = 10000.0f;
      if (usesAimedWeapon(shooter))
         time = !assumeSeen && !sees(shooter, target) ? -1.0f : killTime(shooter, target);
      if (raw)
         *raw = time;
      return time;
   }
   F32 stanceDelay(const GamePlayer&, bool, bool, bool) override { return delay; }
   bool findThrow(const GamePlayer&, const GamePlayer&, TurnState&, Point2F& offset, F32& miss) override
   {
      throwCalls++;
      offset = throwOffset;
      miss = throwMiss;
      return throwFound;
   }

   std::function<bool(const GamePlayer&, const GamePlayer&)> sees = [](const GamePlayer&, const GamePlayer&)
   { return true; };
   std::function<F32(const GamePlayer&, const GamePlayer&)> killTime =
       [](const GamePlayer&, const GamePlayer&) { return 1000.0f; };
   F32 delay = 0.0f;
   bool throwFound = false;
   Point2F throwOffset;
   F32 throwMiss = 0.0f;
   S32 sightCalls = 0;
   S32 throwCalls = 0;
};
} // namespace AITest
