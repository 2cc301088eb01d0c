// Moving a unit by dragging the start waypoint of its plan: whether the start may be moved, the
// validation of a dragged start (kept, or put back where the pick found it) and the hostage rule of
// the planning screen.

#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/spotTests.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

namespace
{
bool isHostage(const GamePlayer* unit)
{
   return unit && unit->dataBlock && unit->dataBlock->isHostage;
}
} // namespace

// 'force' stands in for unitMoveMode only; a drag in progress and the later tests still refuse.
// Only the stay at the front of the plan (edge 0) qualifies, selected without an order.
bool PlanEditor::canMoveUnitStart(bool force)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || !(force || unitMoveMode) || dragInProgress)
      return false;
   // Must come before the edge is read below: an edge no longer in the plan is dropped by pointer
   // comparison alone.
   selected.dropDetachedParts();
   GamePlayer* unit = selected.getUnit();
   Plan* plan = selected.getPlan();
   if (!unit || !plan || !selected.edge || !selected.edge->isTimeEdge() || selected.order)
      return false;
   const S32 index = plan->indexOf(selected.edge);
   // An exempt unit may be placed at the start of whichever turn is running, but only until
   // playback moves on; other units only at playback time 0.
   if (unit->deployTestExempt && manager->playbackTime == manager->turnStartTime)
      return index == 0 && plan->isUnitsCurrentPlan();
   if (manager->playbackTime != 0.0f || selected.secondary)
      return false;
   if (!manager->mInEditor && !manager->inBaseViewEditor)
   {
      if (isHostage(unit))
      {
         // A hostage depends on a hostage trigger being present, not on its team's deploy zone.
         if (manager->countTriggersWithPrefix("hostage") <= 0)
            return false;
      }
      else if (!manager->teamHasDeployZone(unit->team) || gcmHasForwardDeployed || unit->cantDeploy)
         return false;
   }
   return index == 0 && plan->isUnitsBasePlan();
}

void PlanEditor::moveUnitStart(Plan& plan, const Point2F& point)
{
   if (plan.edges.empty())
      return;
   plan.edges[0]->setStartPosition(point);
   // The first move leaves from the stay's waypoint, so both edges must start at the same point.
   if (plan.edges.size() >= 2)
      plan.edges[1]->setStartPosition(point);
}

// Tests where the unit stands now, not the selection's point, so a dragged unit must already have
// been moved there.
bool PlanEditor::checkDeployPosition()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   GamePlayer* unit = selected.getUnit();
   if (!manager || !unit)
      return false;
   if (manager->mInEditor || manager->igcEditor)
      return true;
   const Point2F position = unit->getPosition();
   bool navigable = true;
   if (const Encounter* encounter = manager->getEncounter())
      for (const GameTrigger* trigger : encounter->triggers)
         if (trigger->isNavZone && trigger->containsPoint(position))
         {
            navigable = false;
            break;
         }
   if (navigable)
   {
      // The match's test posts its own warning.
      if (!unit->deployTestExempt && !manager->inBaseViewEditor && !manager->checkDeployPosition(unit))
         return false;
      navigable = isUnitSpotFreeInGameZone(position);
   }
   if (manager->isAtOrPastTurnStart())
      callPlanScript({"updateDeployMessage", navigable ? "" : "WARNING: Unit cannot navigate here."});
   return navigable;
}

bool PlanEditor::refusesDeploySpotOf(const GamePlayer* unit)
{
   // The position test comes last because it posts messages; it runs only for the selected unit
   // while that unit can be placed.
   return unit && selected.getUnit() == unit && (canMoveUnitStart(false) || gWaitingToDeployUnit) &&
          !checkDeployPosition();
}

bool PlanEditor::commitUnitStartDrag()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   GamePlayer* unit = selected.getUnit();
   Plan* plan = selected.getPlan();
   if (!manager || !unit)
   {
      unitStartDragPending = false;
      return false;
   }
   const bool accepted = manager->mInEditor || checkDeployPosition();
   if (!accepted)
   {
      // Unit and plan go back together, or the plan would start away from its unit.
      unit->setPosition(deployStartPosition);
      if (plan)
         moveUnitStart(*plan, deployStartPosition);
   }
   if (unit->deployTestExempt)
   {
      if (plan)
         plan->startPlaced = true;
   }
   else
      manager->saveTurnStartState();
   if (plan && !plan->edges.empty())
      if (PlanTimeEdge* first = plan->edges[0]->asPlanTimeEdge())
         first->invalidSpot = false;
   unitStartDragPending = false;
   return accepted;
}

bool PlanEditor::finishUnitStartDrag()
{
   // Forced, so a pending drag can still be finished after unitMoveMode is off. If the start may
   // no longer move, the drag is dropped without testing or restoring the position.
   if (!canMoveUnitStart(true))
   {
      unitStartDragPending = false;
      return false;
   }
   return commitUnitStartDrag();
}

S32 PlanEditor::hostageMoveState(const GamePlayer* unit) const
{
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || manager->mInEditor || !isHostage(unit))
      return 0;
   if (manager->turnStartTime == 0.0f)
      return 1;
   // With hostageCanMoveTime 5000, a turn starting at 4999 gives 2, while one starting at 5000
   // goes on to the test of the selected unit.
   if (manager->turnStartTime < F32(manager->hostageCanMoveTime))
      return 2;
   const GamePlayer* chosen = selected.getUnit();
   if (chosen && manager->activeTeam == chosen->team && chosen->leftHostageZone)
      return 2;
   return 0;
}
