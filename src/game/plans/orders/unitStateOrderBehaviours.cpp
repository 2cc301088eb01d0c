// What the unit-state orders do: stance, field of view, activation, side status, speed, groups and
// names, panic, leaving the map, walking back to the start, an animation or death. Each acts once
// when execution reaches it; every one lets the plan go on.

#include "console/console.h"
#include "core/strings/internTable.h"
#include "game/displayHooks.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

namespace
{
bool pastTurnStart()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager && manager->isPastTurnStart();
}
} // namespace

void DuckOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->setStance(1);
}

void StandOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->setStance(0);
}

void NormalFOVOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit && unit->dataBlock)
      unit->setFieldOfView(unit->dataBlock->visAngle);
}

void FOV180Order::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->setFieldOfView(180.0f);
}

void FOV270Order::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->setFieldOfView(270.0f);
}

void FOV360Order::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->setFieldOfView(360.0f);
}

void DeactivateOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (!unit)
      return;
   unit->setActivation(true);
   unit->canEmerge = false;
}

void ReactivateOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!unit || (pastTurnStart() && !(manager && manager->inEditorDumb())))
      return;
   unit->setActivation(false);
   // Woken early in the match the unit needs a moment to take aim.
   if (unit->now() < 4500.0f)
      unit->tta = 1500.0f;
}

void CancelSideStatusOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (!unit || pastTurnStart())
      return;
   unit->clearAim();
   if (!(unit->dataBlock && unit->dataBlock->autoCOS) && !unit->militia)
      unit->engageOnSight = 1;
   unit->cancelSideStatus(false);
}

void CancelSideStatusAtTimeOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->futureSideCancelTime = time;
}

void MakeSideUnitOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->sideStatus = 1;
}

void CanGetBoxesOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->canGetBoxes = value;
}

void SetSpeedOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (!unit)
      return;
   unit->speedOverride = speed != -1.0f;
   if (unit->speedOverride)
      unit->speedOverrideValue = speed;
}

void JoinGoActiveGroupOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (!unit)
      return;
   for (S32 group : unit->sideGroupIds)
      if (group == groupId)
         return;
   unit->sideGroupIds.push_back(groupId);
}

void CannotSelectOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->cannotSelect = until != 0;
}

void SetPESOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->pesName = pesName;
}

void SuicideOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   // The planner's simulated units never die by their own order.
   if (unit && !unit->inPlannerCopy)
      unit->kill(nullptr, nullptr);
}

void AnimateOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   static const char* const kAnimations[] = {"comchat", "hacker", "cower", "talk"};
   if (!unit || animation < 0 || animation > 3)
      return;
   unit->specialAnim = gInternTable->intern(kAnimations[animation]);
   unit->upperAnimStart = unit->now();
   callDisplay(GamePlayer::smDisplay.playSpecialAnimationByType, *unit, animation);
}

void UnitAIOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->setUnitAIFromOrder(aiTypeName, zoneName, unitName);
}

void RunAwayOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (!unit)
      return;
   unit->clearAim();
   unit->panicking = true;
   const StringTableEntry panicName = gInternTable->intern("panic");
   if (unit->plans.findPlanIndexByName(panicName) < 0)
      unit->createPanicPlan(false);
   unit->splitTo(panicName);
   if (unit->militia)
   {
      unit->militia = false;
      unit->untargetable = false;
      unit->panicking = false;
      unit->panicType = 0;
      unit->cancelSideStatus(false);
      unit->friendlyAI = true;
   }
}

void ExitOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->exitThroughExitZone();
}

// --- walking back to the start
// ------------------------------------------------------------------------------

namespace
{
/// Sends the unit along a computed path to the start of its first plan and restarts the execution
/// record from the first edge (execution stops for this tick).
void walkBackToPlanStart(GamePlayer* unit, PlanExecInfo* info)
{
   const Plan* first = unit->plans.getPlan(0);
   if (!first || first->edges.empty())
      return;
   const Point2F start = first->edges[0]->getStartWaypoint().position;
   unit->onDynamicPath = true;
   unit->dynamicMoveTarget = start;
   unit->hasDynamicMoveTarget = true;
   unit->calcDynamicMoveTargetPath(start);
   if (info)
      info->reset();
   unit->moveTarget = start;
   unit->hasMoveTarget = true;
   unit->planFlags.movingAlongEdge = true;
}
} // namespace

void ReturnToStartOrder::execute(PlanExecInfo& info, GamePlayer* unit)
{
   if (unit)
      walkBackToPlanStart(unit, &info);
}

// The swap order is a flow order; it lives here for the walk it shares with the return order.
void SwapWithUnitOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!unit)
      return;
   if (!(manager && manager->inEditorDumb()) && (pastTurnStart() || unit->inPlannerCopy))
      return;
   unit->setActivation(true);
   TurnState* state = unit->tickState();
   GamePlayer* other = state ? state->findUnitByName(unitName) : nullptr;
   if (!other)
   {
      Con::errorPrintf("ERROR: SwapWithUnitOrder: could not find unit with name %s",
                       unitName ? unitName : "");
      return;
   }
   other->setPosition(unit->getPosition());
   other->setActivation(false);
   walkBackToPlanStart(other, other->plans.getCurrentExecInfo());
}
