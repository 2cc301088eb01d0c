// Applying the planner's choices: the winning plan of every unit the planner controls is joined onto
// the plan of the same unit in the manager's current turn (a new "AITurn" plan after the first turn,
// a shortened "AIPotentialTurn" plan for side units), and the turn is saved for the exchange.

#include "console/console.h"
#include "game/ai/aimFinder.h"
#include "game/ai/charon.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"

#include <cstdio>

namespace
{
/// A new plan of the unit, named and marked as the planner's, starting at the turn start.
Plan* startTurnPlan(GamePlayer& unit, const char* name, F32 turnStart)
{
   Plan* plan = new Plan();
   plan->name = gInternTable->intern(name);
   plan->madeByAI = true;
   plan->unitId = unit.id;
   plan->team = unit.team;
   plan->turnStartTime = turnStart;
   plan->startsAtTurnStart = true;
   return plan;
}

/// Adds "AITurn" with one waypoint at the point to the unit, as its current plan. A turn boundary at
/// the turn start heads the plan, so a unit loaded from the saved turn takes the plan up when that
/// turn begins (the turn start looks for the plan holding a boundary at its time).
Plan* startAITurn(GamePlayer& unit, F32 turnStart, const Point2F& point)
{
   // Held from the start: editing makes selections of the plan, which hold it for a while.
   StrongRefPtr<Plan> plan(startTurnPlan(unit, "AITurn", turnStart));
   plan->addWaypoint(point, 0.0f);
   plan->addOrderAtStart(new TurnBoundaryOrder(turnStart));
   plan->selectTurnBoundary(plan->turnBoundary);
   unit.addPlan(plan);
   return plan.get();
}

/// Adds an empty "AIPotentialTurn" to the unit, as its current plan.
Plan* startAIPotentialTurn(GamePlayer& unit, F32 turnStart)
{
   Plan* plan = startTurnPlan(unit, "AIPotentialTurn", turnStart);
   unit.addPlan(plan);
   return plan;
}

/// A movement edge from the end of the target's last edge to the start of the chosen plan.
void appendConnector(Plan& target, const Plan& chosen)
{
   if (chosen.edges.empty() || target.edges.empty())
      return;
   PlanPosEdge* connector = new PlanPosEdge();
   connector->start.position = target.edges.last()->getEndWaypoint().position;
   connector->end.position = chosen.edges.first()->getStartWaypoint().position;
   target.appendEdge(connector);
}

void debugLine(const char* text, const GamePlayer& unit, const Plan& target)
{
   if (!gDebugPlanForUnit || unit.id != gDebugPlanForUnitId || target.edges.empty())
      return;
   const Point2F first = target.edges.first()->getStartWaypoint().position;
   Con::normalPrintf(
       "  Hello I am having my AI applied%s.  My first WP is %.2f, %.2f.  Plan has %i edges.  Last edge is a "
       "time edge: %i",
       text, F64(first.x), F64(first.y), S32(target.edges.size()), target.edges.last()->isTimeEdge() ? 1 : 0);
}
} // namespace

void Charon::applyWinningPlans()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || !turnState)
      return;
   TurnState* current = manager->getTurnState();
   Con::normalPrintf("---------------");
   const S32 activeTeam = manager->activeTeam;
   for (GamePlayer* c : turnState->units)
   {
      GamePlayer* r = current ? current->findUnit(c->id) : nullptr;
      if (!r || c->team == 3)
         continue;
      Con::normalPrintf(
          "Applying AI for player %i, sideunit: %i, aware: %i, shouldWeCalcAI: %i, shouldWeApplyAI: %i",
          c->id, c->sideStatus, c->aware ? 1 : 0, shouldWeCalcAI(*c, false) ? 1 : 0,
          shouldWeApplyAI(*c) ? 1 : 0);
      if (!c->alive)
      {
         Con::normalPrintf("          player is dead");
         continue;
      }
      if (c->futureSideCancelTime > 0.0f)
         if (Plan* first = r->plans.getFirstPlan())
            first->addOrderAtStart(new CancelSideStatusAtTimeOrder(c->futureSideCancelTime));
      if (PlanExecInfo* info = c->plans.getCurrentExecInfo())
         info->finishedPlan = false;

      const bool onActive = c->team == activeTeam;
      const bool planned = !onActive || c->aiControlledOnHumanSide;
      Plan* w = nullptr;
      if (onActive)
      {
         if (aiCanSeePlayerPlans)
            w = playerBasePlans ? playerBasePlans->candidatePlan(c->id, 0) : nullptr;
         else if (playerPlans)
            w = playerPlans->candidatePlan(c->id, gSeeSpecificAIPlan ? gSpecificAIPlanToSee : -1);
      }
      else if (chosenPlans)
      {
         if (gSeeSpecificAIPlan)
            w = chosenPlans->candidatePlan(c->id, gSpecificAIPlanToSee);
         else if (UnitPlanCandidates* entry = chosenPlans->findUnit(c->id))
            w = entry->winningPlan.get();
      }
      if (!w)
         Con::normalPrintf("          player has no winning plan");

      if (onActive && !c->aiControlledOnHumanSide && !gDebuggingAI)
      {
         Con::normalPrintf("          not doing player as he's the human team");
         continue;
      }
      if (!w || !shouldWeCalcAI(*c, false))
         continue;
      Con::normalPrintf("          winning plan has %i edges", S32(w->edges.size()));
      if (planned)
         aimPlanFinalOrder(*turnState, *w, c->team == 1 ? team2ArmedPositions : team1ArmedPositions, *c,
                           *this);

      const bool sideRoute = !(shouldWeApplyAI(*c) || gThisIsAnAITestRun);
      Plan* t = nullptr;
      if (!sideRoute && !(manager->turnStartTime > 0.0f && planned && !gThisIsAnAITestRun))
      {
         t = r->plans.getCurrentPlan();
         PlanExecInfo* info = c->plans.getCurrentExecInfo();
         if (t && info)
            t->cutOffAfter(*info, c->getPosition());
      }
      else
      {
         if (sideRoute)
         {
            Con::normalPrintf("     not applying AI directly because this is a side unit (most likely)");
            t = startAIPotentialTurn(*r, manager->turnStartTime);
         }
         else
            t = startAITurn(*r, manager->turnStartTime,
                            w->edges.empty() ? r->getPosition()
                                             : w->edges.first()->getStartWaypoint().position);
         // The new plan goes to the unit in the second turn record too, and once more to the unit.
         const PlanExecInfo* info = r->plans.getCurrentExecInfo();
         const PlanExecInfo record = info ? *info : PlanExecInfo(r->id, t);
         if (TurnState* second = manager->getTurnStartState())
            if (GamePlayer* mirror = second->findUnit(r->id))
               mirror->plans.addPlan(t, record);
         r->plans.addPlan(t, record);
      }
      if (!t)
         continue;
      debugLine(" - JUST CREATED SPLIT", *c, *t);
      if (!onActive)
         Con::normalPrintf("unit %i had AI override: %s", c->id, c->aiOverride ? c->aiOverride : "");
      if (!sideRoute)
      {
         appendConnector(*t, *w);
         debugLine(" - CONNECTOR", *c, *t);
      }
      const S32 count = S32(w->edges.size());
      for (S32 k = 0; k < count; k++)
      {
         if (sideRoute)
         {
            if (k < count - 3)
               continue;
            if (k == count - 3)
            {
               t->addWaypoint(w->edges[k]->getStartWaypoint().position, 0.0f);
               debugLine("  POTENTIAL PLAN WP", *c, *t);
            }
         }
         // Kinds alternate: an edge of the same kind as the target's last one is dropped.
         const PlanEdge* edge = w->edges[k];
         if (!t->edges.empty() && t->edges.last()->isTimeEdge() == edge->isTimeEdge())
            continue;
         t->appendEdge(edge->clone(false));
         debugLine(" NORMAL EDGE", *c, *t);
      }
      if (gDebugPlanForUnit && c->id == gDebugPlanForUnitId && !t->edges.empty() && !w->edges.empty())
      {
         const Point2F first = t->edges.first()->getStartWaypoint().position;
         const Point2F at = c->getPosition();
         const Point2F wFirst = w->edges.first()->getStartWaypoint().position;
         Con::errorPrintf(
             "hello my new AI plan has first wp: (%f, %f),   My pos: (%f, %f),  wp pos: (%f, %f)",
             F64(first.x), F64(first.y), F64(at.x), F64(at.y), F64(wFirst.x), F64(wFirst.y));
      }
      if (gDebuggingAI && gShowOtherAIPossiblePlans)
         addOtherChoices(*c, w, sideRoute, planned);
   }
   manager->saveEncounter(saveTurnFile ? saveTurnFile : "", "", false);
}

void Charon::addOtherChoices(GamePlayer& unit, const Plan* chosen, bool sideRoute, bool planned)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const PlanCandidateSet* set = unit.team == 1 ? playerPlans : unit.team == 2 ? chosenPlans : nullptr;
   if (!manager || !set)
      return;
   TurnState* second = manager->getTurnStartState();
   GamePlayer* mirror = second ? second->findUnit(unit.id) : nullptr;
   for (S32 b = 0; b < set->maxCandidateCount(); b++)
   {
      Plan* other = set->candidatePlan(unit.id, b);
      if (!other || other == chosen)
         continue;
      Plan* choice = startAITurn(unit, manager->turnStartTime, unit.getPosition());
      choice->showAsOtherChoice = true;
      if (mirror)
         if (const PlanExecInfo* info = unit.plans.getCurrentExecInfo())
            mirror->plans.addPlan(choice, *info);
      const S32 count = S32(other->edges.size());
      for (S32 k = 1; k < count; k++)
      {
         if (sideRoute && k < count - 3)
            continue;
         if (sideRoute && k == count - 3)
            choice->addWaypoint(other->edges[k]->getStartWaypoint().position, 0.0f);
         choice->appendEdge(other->edges[k]->clone(false));
      }
      if (planned && turnState)
         aimPlanFinalOrder(*turnState, *choice, unit.team == 1 ? team2ArmedPositions : team1ArmedPositions,
                           unit, *this);
      char name[32];
      std::snprintf(name, sizeof(name), "otherChoice_%i", b);
      choice->name = gInternTable->intern(name);
   }
}

void Charon::loadAIPlansInCurrentTurn()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* current = manager ? manager->getTurnState() : nullptr;
   if (!aiPlans || !current || !turnState)
      return;
   for (GamePlayer* u : current->units)
   {
      if (!u->alive || u->team == manager->activeTeam || !shouldWeApplyAI(*u))
         continue;
      PlanExecInfo* info = u->plans.getCurrentExecInfo();
      if (info)
         info->finishedPlan = false;
      Plan* w = aiPlans->candidatePlan(u->id, 0);
      if (!w)
         continue;
      aimPlanFinalOrder(*turnState, *w, u->team == 1 ? team2ArmedPositions : team1ArmedPositions, *u, *this);
      Plan* t = u->plans.getCurrentPlan();
      if (!t || !info)
         continue;
      t->cutOffAfter(*info, u->getPosition());
      Con::normalPrintf("applying normal AI to unit %i", u->id);
      appendConnector(*t, *w);
      for (const PlanEdge* edge : w->edges)
         t->appendEdge(edge->clone(false));
   }
}
