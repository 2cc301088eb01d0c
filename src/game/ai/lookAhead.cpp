#include "game/ai/lookAhead.h"

#include "game/ai/unitModel.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr F32 kMinimumSpeed = 0.1f;
constexpr F32 kPenaltyStartMs = 64.0f;
} // namespace

void LookAhead::simulateTicks(TurnState& state, S32 ticks)
{
   // Every unit reads its time from the state it is stepped in, during the run only: the link each
   // held before comes back afterwards.
   Vector<TurnState*> heldLinks;
   for (GamePlayer* unit : state.units)
   {
      heldLinks.push_back(unit ? unit->turnState : nullptr);
      if (unit)
         unit->turnState = &state;
   }
   for (S32 tick = 0; tick < ticks; tick++)
   {
      for (U32 i = 0; i < state.units.size(); i++)
         if (GamePlayer* unit = state.units[i])
            lookAheadTick(*unit);
      state.setNow(state.now() + kTickMs);
   }
   for (U32 i = 0; i < state.units.size() && i < heldLinks.size(); i++)
      if (GamePlayer* unit = state.units[i])
         unit->turnState = heldLinks[i];
}

void LookAhead::lookAheadTick(GamePlayer& unit)
{
   unit.followPlan();
   if (!unit.alive || !unit.dataBlock)
      return;
   const GamePlayerData& data = *unit.dataBlock;
   const Point2F start = unit.getPosition();
   const F32 startRotation = unit.rotation;
   unit.movedThisTick = false;
   // The places the unit heard something (its check points) move on as in the full tick; one it has
   // seen is what it investigates.
   unit.updateCheckPoints();
   const bool investigating = unit.hasSeenCheckPoint();

   const bool firing = unit.engaged != 0;
   if (!firing || data.moveAndShoot || data.canMoveWhileFiring)
   {
      if (unit.hasMoveTarget)
      {
         const PlanExecInfo* info = unit.plans.getCurrentExecInfo();
         if ((info && info->inDuringOrder) || unit.holdTimer)
         {
            if (unit.hasHeadingTarget)
               unit.rotation = unit.headingTarget;
         }
         else
         {
            unit.hasHeadingTarget = false;
            F32 speed = unit.stance == 1 ? data.duckRunSpeed : data.standRunSpeed;
            speed = std::max(kMinimumSpeed, speed - unit.fovFactor);
            if (unit.aimMode != 0 || investigating)
               speed *= data.moveAimSlowdown;
            if (unit.speedOverride && unit.sideStatus != 0)
               speed = unit.speedOverrideValue;
            const Point2F delta = unit.moveTarget - start;
            const F32 distance = delta.len();
            // A unit already on its target stays there, also when held to speed 0.
            Point2F next = unit.moveTarget;
            if (!(speed > distance) && distance > 0.0f)
               next = start + delta * (speed / distance);
            if (unit.aimMode == 0 && distance > 0.0f)
               unit.rotation = GameMath::headingOf(delta);
            unit.setPosition(next);
            unit.movedThisTick = true;
         }
      }
      else if (unit.hasHeadingTarget)
         unit.rotation = unit.headingTarget;

      if (investigating)
         unit.rotation = GameMath::headingOf(unit.firstCheckPoint() - unit.getPosition());
      else if (unit.aimMode == 1 || unit.aimMode == 3)
         unit.rotation = GameMath::headingOf(unit.aimPoint - unit.getPosition());
      else if (unit.aimMode == 2)
         unit.rotation = GameMath::headingOf(unit.aimPoint);
   }

   // Turning far costs aim time (the plain difference of the headings, not wrapped).
   const F32 time = unit.now();
   if (unit.skipRotationPenalty)
      unit.skipRotationPenalty = false;
   else if (!unit.getTargetUnit() && time > kPenaltyStartMs &&
            std::fabs(unit.rotation - startRotation) > unit.getVisionAngle() / 2.0f)
      unit.tta += F32(data.rotTTAAdd);

   const F32 base = AIUnitModel::baseTimeToAim(unit);
   if (base > unit.tta)
      unit.tta = base;
   else
      unit.tta = std::max(base, unit.tta - LookAhead::kTickMs);
   // The look-ahead counts the time since the aim time was last 0.
   if (unit.tta == 0.0f)
      unit.aimedTime = 0.0f;
   else
      unit.aimedTime += LookAhead::kTickMs;
   unit.tta = std::min(unit.tta, F32(data.maxTTA));
   unit.ttaFloor = base;

   unit.velocity = unit.getPosition() - start;
   if (unit.velocity.x == 0.0f && unit.velocity.y == 0.0f)
      unit.stationaryTicks++;
   else
      unit.stationaryTicks = 0;
}
