// What the aim orders that hold the plan do: a look at a point that restores the aim after it, and
// indirect fire that waits for the weapon. Their running values live on the unit.

#include "game/gameVariables.h"
#include "game/plans/orders/aimOrders.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

// --- check location ----------------------------------------------------------------------------------------

namespace
{
/// A check ends once the unit has looked for more than this long.
constexpr S32 kLookMs = 300;
} // namespace

// Keeps the unit's present aim in its plan flags, then aims at the point. The saving has to come
// before setAim, or isFinished would restore the check's own aim.
void CheckLocationOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (!unit)
      return;
   UnitPlanFlags& flags = unit->planFlags;
   flags.savedAimMode = unit->aimMode;
   flags.savedAimPoint = unit->aimPoint;
   // The timer lives on the unit, so a total left by an earlier check would end this one too soon.
   flags.lookTimer = 0;
   unit->setAim(1, point);
}

void CheckLocationOrder2::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->addCheckPoint(point, 250);
}

void CheckLocationOrder::tickDuring(PlanExecInfo&, GamePlayer* unit)
{
   // Counts 32 ms a tick, the same step IndirectFireOrder counts down by.
   if (unit)
      unit->planFlags.lookTimer += 32;
}

// Holds the plan until the look is over, and restores the saved aim in the call that returns true.
// A further call would restore it again, over whatever aim came later.
bool CheckLocationOrder::isFinished(PlanExecInfo&, GamePlayer* unit)
{
   if (!unit)
      return true;
   const UnitPlanFlags& flags = unit->planFlags;
   // The limit must be passed, not just met: nine ticks give 288 and go on, the tenth gives 320
   // and ends the check.
   if (flags.lookTimer <= kLookMs)
      return false;
   // Mode 0 means that no aim was held, so the aim is cleared and the saved point is not used.
   if (flags.savedAimMode != 0)
      unit->setAim(flags.savedAimMode, flags.savedAimPoint);
   else
      unit->clearAim();
   return true;
}

// --- indirect fire -----------------------------------------------------------------------------------------

namespace
{
// Also guards the pointers: callers read the unit and its data block freely once this is true. A
// planner copy gives false, so for it execute does nothing and isFinished ends the order at once.
bool firesIndirectly(const GamePlayer* unit)
{
   return unit && unit->dataBlock && unit->dataBlock->canIndirectFire && !unit->inPlannerCopy;
}

// Needs a unit with a data block, so firesIndirectly is asked first. A limit of -1 means no limit;
// with a limit of 2, the counts 0 and 1 still allow a shot and 2 does not.
bool shotLimitReached(const GamePlayer* unit)
{
   const F32 limit = unit->dataBlock->weaponArg5;
   return limit != -1.0f && F32(unit->planFlags.indirectShots) >= limit;
}
} // namespace

void IndirectFireOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (!firesIndirectly(unit))
      return;
   UnitPlanFlags& flags = unit->planFlags;
   if (shotLimitReached(unit))
   {
      flags.fireCountdown = 0;
      return;
   }
   // Without a target the unit keeps the heading it has.
   if (!noTarget)
   {
      unit->hasHeadingTarget = true;
      unit->headingTarget = GameMath::headingOf(point - unit->getPosition());
   }
   const GamePlayerData* data = unit->dataBlock;
   const F32 untilReady = F32(data->timeBetweenRounds) - unit->msSinceShot;
   const F32 untilAcquired = F32(data->newTargetAdd) + unit->tta;
   // The longer of the two waits counts. With 1000 between rounds, 400 since the last shot,
   // newTargetAdd 200 and tta 150, the waits are 600 and 350; 600 runs out on the 19th tick. A
   // weapon long ready gives a negative first wait.
   flags.fireCountdown = S32(untilReady > untilAcquired ? untilReady : untilAcquired);
   // Cleared for each run, or a continuous weapon's earlier burst would make isFinished end this
   // order without a shot.
   flags.firedIndirect = false;
   if (gcmIndirectWeaponsCanOnlyFireOnce && unit->msSinceShot < 20000.0f)
      flags.fireCountdown = 100000;
}

void IndirectFireOrder::tickDuring(PlanExecInfo&, GamePlayer* unit)
{
   if (unit && unit->dataBlock && unit->dataBlock->canIndirectFire)
      unit->planFlags.fireCountdown -= 32;
}

// Does the firing as well as the asking: the first call that finds the countdown run out fires the
// shot. The limit is tested before the countdown, so a unit with no shots left does not hold the
// plan.
bool IndirectFireOrder::isFinished(PlanExecInfo&, GamePlayer* unit)
{
   if (!firesIndirectly(unit) || shotLimitReached(unit))
      return true;
   UnitPlanFlags& flags = unit->planFlags;
   if (flags.fireCountdown >= 1)
      return false;
   // Only continuous weapons get here, once their second countdown has run out.
   if (flags.firedIndirect)
      return true;
   // A dead unit neither fires nor uses up a shot, but its order still runs to an end.
   if (unit->alive)
   {
      unit->fire(true, point);
      flags.indirectShots++;
   }
   const GamePlayerData* data = unit->dataBlock;
   if (data->weaponTypeValue == GPWT_FlameThrower || data->weaponTypeValue == GPWT_Minigun)
   {
      flags.firedIndirect = true;
      // Holds the plan while the weapon goes on: a weaponArg3 of 500 gives 564, which takes 18
      // ticks. If the shot just counted reached the limit, the next call ends the order sooner.
      flags.fireCountdown = S32(data->weaponArg3 + 64.0f);
      return false;
   }
   return true;
}

// --- aims that are set and left ----------------------------------------------------------------------------

void SimpleAimOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (!unit)
      return;
   unit->hasHeadingTarget = true;
   unit->headingTarget = heading;
   unit->clearAim();
}

void MoveAimOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->setAim(1, point);
}

void MoveAimOrder2::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (!unit)
      return;
   unit->setAim(1, point);
   unit->engageOnSight = 1;
}

void MoveAimDirectionOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->setAim(2, direction);
}

void MoveAimOrder3::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (!unit)
      return;
   // Mode 2 takes an offset from the unit, where modes 1 and 3 are given a point.
   unit->setAim(2, offset);
   // A unit without a data block counts as having no shield.
   const bool shield = unit->dataBlock && unit->dataBlock->projectileType == GPPT_Shield;
   if (!shield && !unit->militia)
      unit->engageOnSight = 1;
}

void MoveAimFocusOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (!unit)
      return;
   unit->setAim(3, point);
   // Militia are switched to engage here too, unlike in MoveAimOrder3.
   if (!(unit->dataBlock && unit->dataBlock->projectileType == GPPT_Shield))
      unit->engageOnSight = 1;
}

void CancelMoveAimOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->clearAim();
}
