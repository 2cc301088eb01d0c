// Console printers of plans and execution records, a console check of the turn-boundary split, and
// where the tutorial's last drawn wait and focus-aim orders were shown.

#include "console/console.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"

#include <cstdio>
#include <cstdlib>

// Writes plans and their execution records to the console as plain text, nested from edge to order
// stack to order. The console functions reach that output by selected unit, by unit id, or by team
// and number, and look up the match manager and its turn state afresh on each call, returning
// silently when either is null. Printing only reads the plans. The turn-boundary test is
// different: it works on the live plan of the first unit. The closing functions turn stored
// drawing positions into text for scripts.
void Plan::printOut(S32 edgeFilter) const
{
   Con::normalPrintf("------");
   Con::normalPrintf("PRINTING PLAN - %s", name ? name : "");
   Con::normalPrintf("------");
   for (U32 e = 0; e < edges.size(); e++)
   {
      // The filter is an edge index, with -1 for all edges; an index past the end leaves just the
      // header.
      if (edgeFilter != -1 && S32(e) != edgeFilter)
         continue;
      const PlanEdge* edge = edges[e];
      Con::normalPrintf("EDGE %i", S32(e));
      if (const PlanTimeEdge* stay = edge->asPlanTimeEdge())
         Con::normalPrintf("TIME EDGE: (%f, %f) time: %f", F64(stay->start.position.x),
                           F64(stay->start.position.y), F64(stay->duration));
      else
      {
         // Used without a null check: an edge that is not a time edge must be a position edge, so
         // a third kind would need its own branch.
         const PlanPosEdge* move = edge->asPlanPosEdge();
         Con::normalPrintf("POS EDGE: (%f, %f) -> (%f, %f)", F64(move->start.position.x),
                           F64(move->start.position.y), F64(move->end.position.x), F64(move->end.position.y));
      }
      Con::normalPrintf("--");
      for (U32 s = 0; s < edge->stacks.size(); s++)
      {
         const OrderStack* stack = edge->stacks[s];
         Con::normalPrintf("Order Stack %i", S32(s));
         // A stack on a time edge is placed by time, one on a position edge by a fraction of its
         // length. On a line from (0, 0) to (40, 0), 0.25 means the point (10, 0).
         if (edge->isTimeEdge())
            Con::normalPrintf("Time into edge: %f", F64(stack->time));
         else
            Con::normalPrintf("Percent into edge: %f", F64(stack->percent));
         Con::normalPrintf("---> orders");
         for (U32 o = 0; o < stack->orders.size(); o++)
         {
            const Order* order = stack->orders[o];
            Con::normalPrintf("Order (%i): type: %i, %s", S32(o), order->type, getOrderTypeName(order->type));
            if (const TurnBoundaryOrder* boundary = orderAs<TurnBoundaryOrder>(order))
               Con::normalPrintf("    TBO: %f", F64(boundary->time));
            Con::normalPrintf("-");
         }
      }
      Con::normalPrintf("***");
   }
}

// The edge id printed here is an index into the plan's edges, so it matches the EDGE numbers of
// the plan printout.
void PlanExecInfo::printOut() const
{
   Con::normalPrintf("--- exec info ---");
   Con::normalPrintf("currentEdgeID: %i", currentEdgeID);
   Con::normalPrintf("timeIntoTimeEdge: %f", F64(timeIntoTimeEdge));
   Con::normalPrintf("percentIntoPosEdge: %f", F64(percentIntoPosEdge));
   Con::normalPrintf("lastOrderStackExecuted: %i", lastOrderStackExecuted);
   Con::normalPrintf("lastOrderExecuted: %i", lastOrderExecuted);
   Con::normalPrintf("finishedPlan: %i", S32(finishedPlan));
   Con::normalPrintf("finishAndSplit: %i", S32(finishAndSplit));
   Con::normalPrintf("noMoreExecutionForNow: %i", S32(noMoreExecutionForNow));
   // The flag and the pointer are both tested, since the order is dereferenced below.
   if (inDuringOrder && duringOrder)
   {
      Con::normalPrintf("during order:");
      Con::normalPrintf("    during order: type: %i", duringOrder->type);
      if (const TurnBoundaryOrder* boundary = orderAs<TurnBoundaryOrder>(duringOrder))
         Con::normalPrintf("    (TBO: %f", F64(boundary->time));
   }
   Con::normalPrintf("-------------------");
}

namespace
{
TurnState* workingState()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->getTurnState() : nullptr;
}

// Plans and execution records are paired by index. The record list may be shorter, hence the
// bounds check before each record.
void printUnitPlans(const GamePlayer* unit)
{
   const UnitPlanList& list = unit->plans;
   for (U32 i = 0; i < list.plans.size(); i++)
   {
      // Only the low 31 bits are printed, so the number is never negative; a null plan shows 0 and
      // skips its printout.
      const Plan* plan = list.plans[i].get();
      // Identifies the plan object for the reader of the console; not a stable value.
      Con::normalPrintf("-- plan pointer: %i", S32(reinterpret_cast<uintptr_t>(plan) & 0x7fffffff));
      if (plan)
         plan->printOut(-1);
      if (i < list.execInfos.size())
         list.execInfos[i].printOut();
   }
   Con::normalPrintf("----  current split id: %i", list.current);
}
} // namespace

ConsoleFunction(printOutPlan, void, 1, 2, "")
{
   TurnState* state = workingState();
   // argc counts the function's own name, so a call without arguments falls back to the unit
   // selected in the plan editor.
   if (argc < 2)
   {
      const S32 unitId = PlanEditor::get().selected.unitId;
      if (unitId == -1 || !state)
         return;
      if (const GamePlayer* unit = state->findUnit(unitId))
         printUnitPlans(unit);
      return;
   }
   if (!state)
      return;
   const S32 unitId = S32(std::strtol(argv[1], nullptr, 10));
   for (const GamePlayer* unit : state->units)
      if (unit->id == unitId)
         printUnitPlans(unit);
}

// Prints just the unit's current plan, without execution records.
ConsoleFunction(printOutPlanByStupidMethod, void, 3, 3, "")
{
   TurnState* state = workingState();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!state || !manager)
      return;
   const S32 team = S32(std::strtol(argv[1], nullptr, 10));
   const S32 number = S32(std::strtol(argv[2], nullptr, 10));
   for (const GamePlayer* unit : state->units)
      if (unit->team == team && manager->getUnitNumberInTeam(unit) == number)
         if (const Plan* plan = unit->plans.getCurrentPlan())
            plan->printOut(-1);
}

ConsoleFunction(testTurnBoundaryOrder, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = workingState();
   if (!manager || !state || state->units.empty())
      return;
   // Stays on after the command returns; nothing here resets it.
   manager->showTurnBoundaryLabels = true;
   GamePlayer* unit = state->units[0];
   Plan* plan = unit->plans.getCurrentPlan();
   PlanExecInfo* info = unit->plans.getCurrentExecInfo();
   if (plan && info)
      plan->splitAtTurnBoundary(*info, 5555, unit->getPosition(), unit);
}

namespace
{
// Gives "x y" with up to six significant digits each, so 1234.567 becomes 1234.57. The local array
// ends with the call, so the text goes out through the console's return buffer.
const char* pointText(const Point2F& point)
{
   char text[64];
   std::snprintf(text, sizeof(text), "%g %g", double(point.x), double(point.y));
   return Con::cstringToReturnBuffer(text);
}
} // namespace

ConsoleFunction(getLastDrawnWaitHandlePos, const char*, 1, 1, "")
{
   return pointText(lastDrawnWaitHandlePos);
}

ConsoleFunction(getLastDrawnWaitOrderPos, const char*, 1, 1, "")
{
   return pointText(lastDrawnWaitOrderPos);
}

ConsoleFunction(getLastFocusAimOrderTargetRenderPos, const char*, 1, 1, "")
{
   return pointText(lastFocusAimOrderTargetRenderPos);
}
