// The match manager at the turn boundary and while plans are edited: every unit's plan is cut or
// split where execution stands for the next planning phase, and the guard that every add-order
// command asks first brings the clock and the selection to where editing is allowed.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "game/encounter/encounter.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/simFloatEnvironment.h"
#include "game/match/turnState.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <algorithm>

namespace
{
/// Whether the unit was a side unit and its side status ended before the last turn start.
bool sideStatusEndedBefore(const GamePlayer& unit, const Encounter* encounter)
{
   if (!unit.wasSideUnit || unit.sideStatus != 0 || unit.sideCancelledTime <= 0.0f || !encounter ||
       encounter->turnStarts.empty())
      return false;
   return unit.sideCancelledTime < F32(encounter->turnStarts.last());
}

bool planIsCut(const DedavudeZozoroz& manager, const GamePlayer& unit, bool carryOver)
{
   if (carryOver)
   {
      if (unit.team == 1)
         return true;
      return unit.team == 2 && unit.alive && unit.sideStatus == 0 && unit.sideGroupIds.empty();
   }
   if (unit.sideStatus != 0 || sideStatusEndedBefore(unit, manager.getEncounter()))
      return false;
   if (unit.team != manager.activeTeam || unit.friendlyAI)
      return true;
   return gcmIsMapMatch && manager.turnStartTime == 0.0f && unit.aware;
}

/// Whether the unit, made a side unit, gets a plan of its own for the next planning phase: not when
/// it is of the active team and its side status ended before the turn before the last one began,
/// nor when the match hides such plans (unaware, truce, tutorial) or the unit shows its own plan.
bool getsSideUnitPlanningPlan(const DedavudeZozoroz& manager, const GamePlayer& unit)
{
   if (!unit.wasSideUnit)
      return false;
   const Encounter* encounter = manager.getEncounter();
   const U32 starts = encounter ? encounter->turnStarts.size() : 0;
   if (unit.team == manager.activeTeam && unit.sideStatus == 0 && unit.sideCancelledTime > 0.0f &&
       starts >= 2 && F32(encounter->turnStarts[starts - 2]) > unit.sideCancelledTime)
      return false;
   if (gcmSeeSideunitPlansWhileUnaware && !unit.aware)
      return false;
   if (gcmSeeSideunitPlansWhileTruce && unit.truce)
      return false;
   return !unit.showPlanDuringPlanning && !gcmIsTutorial;
}

/// A plan of one time edge where the unit stands, with a turn boundary at the time at its start.
StrongRefPtr<Plan> makeSideUnitPlanningPlan(const DedavudeZozoroz& manager, const GamePlayer& unit,
                                            F32 boundary)
{
   // Held from the start: editing makes selections of the plan, which hold it for a while.
   StrongRefPtr<Plan> plan(new Plan());
   plan->name = gInternTable->intern("enemySideUnitPlanningPlan");
   plan->startsAtTurnStart = true;
   plan->unitId = unit.id;
   plan->team = manager.activeTeam;
   plan->turnStartTime = manager.turnStartTime;
   PlanTimeEdge* edge = new PlanTimeEdge();
   edge->setStartPosition(unit.getPosition());
   plan->appendEdge(edge);
   plan->addOrderAtStart(new TurnBoundaryOrder(boundary));
   plan->selectTurnBoundary(plan->turnBoundary);
   return plan;
}

/// The unit's turn-boundary order already stands at the time: its plan needs nothing more.
bool holdsBoundaryAt(Plan& plan, const PlanExecInfo& info, F32 time)
{
   Vector<Order*> found;
   Vector<PlanSelection> places;
   plan.findOrdersOfType(OT_TurnBoundaryOrder, found, true, &info, false, true, &places, false);
   for (U32 i = 0; i < found.size(); i++)
   {
      const TurnBoundaryOrder* boundary = orderAs<TurnBoundaryOrder>(found[i]);
      if (boundary && boundary->time == time && i < places.size())
      {
         plan.turnBoundary = places[i];
         return true;
      }
   }
   return false;
}

/// Whether the boundary at the time was applied to the unit already: its plan holds a turn-boundary
/// order at the time from where execution stands, or its last plan is the side-unit planning plan
/// given at the time. Applying it again would add a second split (two more edges on a time edge,
/// a second boundary order on a movement edge) or a second planning plan.
bool boundaryAppliedAt(GamePlayer& unit, F32 time)
{
   Plan* plan = unit.plans.getCurrentPlan();
   PlanExecInfo* info = unit.plans.getCurrentExecInfo();
   if (plan && info && holdsBoundaryAt(*plan, *info, time))
      return true;
   const Plan* last = unit.plans.plans.empty() ? nullptr : unit.plans.plans.last().get();
   if (!last || last == plan || last->name != gInternTable->intern("enemySideUnitPlanningPlan") ||
       last->edges.empty() || last->edges[0]->stacks.empty())
      return false;
   for (const Order* order : last->edges[0]->stacks[0]->orders)
      if (const TurnBoundaryOrder* boundary = orderAs<TurnBoundaryOrder>(order))
         if (boundary->time == time)
            return true;
   return false;
}
/// With the plan debugging switch on, where the debugged unit's plan starts at a stage of the
/// boundary: the cuts and splits change it, and its first waypoint shows how.
void logDebuggedPlan(const TurnState& state, const char* stage)
{
   if (!gDebugPlanForUnit)
      return;
   const GamePlayer* unit = state.findUnit(gDebugPlanForUnitId);
   const Plan* plan = unit ? unit->plans.getCurrentPlan() : nullptr;
   if (!plan || plan->edges.empty())
      return;
   const Point2F& first = plan->edges[0]->getStartWaypoint().position;
   Con::errorPrintf("hello my AI plan on %s turnBoundaryStuff has first wp: (%f, %f)", stage, F64(first.x),
                    F64(first.y));
}
} // namespace

void DedavudeZozoroz::turnBoundaryStuff(bool carryOver)
{
   Con::normalPrintf("turnBoundaryStuff");
   if (!mTurnState)
      return;
   logDebuggedPlan(*mTurnState, "START OF");
   // The plans are cut in the simulation's floating-point mode: the window's frames leave the main
   // thread flushing denormals, and a boundary just past a unit's start is one.
   SimFloatEnvironmentScope floatMode;
   // The boundary at a planning time it was applied at already (again after a save and a reload)
   // changes nothing: the units it reached are left as they are.
   Vector<GamePlayer*> done;
   if (!carryOver)
      for (GamePlayer* unit : mTurnState->units)
         if (boundaryAppliedAt(*unit, playbackTime))
            done.push_back(unit);
   auto isDone = [&done](GamePlayer* unit)
   { return std::find(done.begin(), done.end(), unit) != done.end(); };
   if (!dontDeleteOppPlans)
      for (GamePlayer* unit : mTurnState->units)
      {
         Plan* plan = unit->plans.getCurrentPlan();
         PlanExecInfo* info = unit->plans.getCurrentExecInfo();
         if (plan && info && !isDone(unit) && planIsCut(*this, *unit, carryOver))
            plan->cutOffAfter(*info, unit->getPosition());
      }
   logDebuggedPlan(*mTurnState, "HALF WAY THROUGH");
   for (GamePlayer* unit : mTurnState->units)
   {
      if (!unit->alive || unit->placeholder || isDone(unit))
         continue;
      Plan* plan = unit->plans.getCurrentPlan();
      PlanExecInfo* info = unit->plans.getCurrentExecInfo();
      if (carryOver && plan && info && holdsBoundaryAt(*plan, *info, playbackTime))
         continue;
      if (!carryOver && getsSideUnitPlanningPlan(*this, *unit))
      {
         giveSideUnitPlanningPlan(*unit);
         continue;
      }
      if (!plan || !info || unit->sideStatus != 0)
         continue;
      plan->splitAtTurnBoundary(*info, S32(playbackTime), unit->getPosition(), unit);
   }
   logDebuggedPlan(*mTurnState, "END OF");
   // The tick that ended the turn started it before these boundaries existed. The units now take
   // them up as every re-simulation reaching this turn start does, so the next turn goes on from the
   // same state on every path.
   mTurnState->startTurnForUnits(playbackTime);
}

void DedavudeZozoroz::giveSideUnitPlanningPlan(GamePlayer& unit)
{
   StrongRefPtr<Plan> plan = makeSideUnitPlanningPlan(*this, unit, playbackTime);
   unit.plans.addPlanForUnit(plan, unit.id);
   // The turn start and every snapshot hold the plan too, so a save writes it and a jump back
   // keeps it.
   const PlanExecInfo* last = unit.plans.getLastExecInfo();
   Vector<TurnState*> others;
   if (mTurnStartState)
      others.push_back(mTurnStartState.get());
   for (const TurnStartSnapshot& snapshot : mTurnStartSnapshots)
      if (snapshot.state)
         others.push_back(snapshot.state.get());
   for (TurnState* state : others)
      if (GamePlayer* same = state->findUnit(unit.id))
         same->plans.addPlan(plan, *last);
}

bool DedavudeZozoroz::canAddOrderAtSelection()
{
   PlanEditor& editor = PlanEditor::get();
   PlanSelection& selection = editor.selected;
   if (editor.unitStartDragPending)
      editor.finishUnitStartDrag();
   if (disableOrders)
      return false;
   GamePlayer* unit = selection.getUnit();
   if (unit && !unit->alive)
      return false;
   if (mInEditor && igcEditor)
      return false;
   Plan* plan = selection.getPlan();
   if (plan && !mInEditor)
   {
      Vector<Order*> found;
      plan->findOrdersOfType(OT_CannotSelectOrder, found, false, nullptr, false, false, nullptr, false);
      const CannotSelectOrder* first = found.empty() ? nullptr : orderAs<CannotSelectOrder>(found[0]);
      if (first && F32(first->until) > turnStartTime)
         return false;
   }
   if (plan && !plan->edges.empty() && !plan->edges.last()->isTimeEdge())
   {
      if (Con::functionExists("EdgesError"))
      {
         const char* argv[] = {"EdgesError"};
         Con::executeFunction(1, argv);
      }
      return false;
   }
   pause();
   if (turnStartTime > mDisplayTime)
   {
      goToTurnStart(false);
      return false;
   }
   if (mDisplayTime > turnStartTime + 32.0f)
   {
      setPlaybackTime(turnStartTime);
      return false;
   }
   const bool pastBoundary =
       editor.confineToAfterBoundary && plan && selection.edge == plan->turnBoundary.edge;
   // A placeholder stands at a substitute position with a substitute plan: its selection is not
   // moved to an execution point or a turn boundary of that plan.
   if (!pastBoundary && plan && !(unit && unit->placeholder))
   {
      if (const PlanExecInfo* info = unit ? unit->findListedExecInfo(plan) : nullptr)
      {
         PlanSelection atExecution;
         plan->selectNextToRun(atExecution, *info);
         atExecution.unitId = unit->id;
         if (selection.edge && atExecution.edge && selection.isBefore(atExecution))
            selection = atExecution;
      }
      plan->clampSelectionToTurnBoundary(selection, true);
   }
   if (unit && plan && editor.hostageMoveState(unit) != 0)
      return false;
   return true;
}

void DedavudeZozoroz::releaseTeamSideStatus(S32 team)
{
   auto release = [team](TurnState* state)
   {
      if (!state)
         return;
      for (GamePlayer* unit : state->units)
         if (unit->team == team)
         {
            unit->sideStatus = 0;
            unit->setActivation(false);
         }
   };
   release(mTurnState);
   release(mTurnStartState);
   for (const TurnStartSnapshot& snapshot : mTurnStartSnapshots)
      release(snapshot.state);
}
