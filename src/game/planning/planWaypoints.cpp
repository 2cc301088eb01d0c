// Waypoint placement of the plan editor: appending a waypoint to the selected plan, directly or
// along the pather's route round the walls, taking back the plan's end step by step, and deleting a
// waypoint in the middle of a route.

#include "core/util/consoleSeam.h"
#include "game/ai/pather.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/spotTests.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/objectBase.h"

#include <cmath>

namespace
{
/// The unit's own record for the plan; null when it has none.
PlanExecInfo* ownExecInfo(GamePlayer* unit, const Plan* plan)
{
   // A null unit gives null too, so callers can pass the result of a unit lookup straight in.
   return unit ? unit->findListedExecInfo(plan) : nullptr;
}

/// The time of the last stack of the edge that holds a turn boundary; 0 when none does.
F32 lastBoundaryTime(const PlanTimeEdge& edge)
{
   // The search runs from the last stack to the first, so when several stacks hold a boundary the
   // one nearest the end of the list decides.
   for (S32 s = S32(edge.stacks.size()) - 1; s >= 0; s--)
      for (const Order* order : edge.stacks[U32(s)]->orders)
         if (order->type == OT_TurnBoundaryOrder)
            return edge.stacks[U32(s)]->time;
   return 0.0f;
}

/// Whether a waiting unit of the active team gets a cancel-aim order before its new route: the
/// plan is short (Plan::isShort) and, unless it was made at the start of the turn, has no cancel-aim
/// or move-aim-focus order at its end yet.
bool needsCancelAim(Plan& plan)
{
   if (!plan.isShort())
      return false;
   if (plan.startsAtTurnStart)
      return true;
   // Reading the last edge needs a plan with at least one edge; addWaypointWithPath has already
   // returned for an empty plan before it asks.
   for (const OrderStack* stack : plan.edges.last()->stacks)
      for (const Order* order : stack->orders)
         if (order->type == OT_CancelMoveAimOrder || order->type == OT_MoveAimFocusOrder)
            return false;
   return true;
}

// Without a match manager the answer is false, so deleteLastWaypoint then applies the stricter
// rules of a running match.
bool inEditor()
{
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager && manager->mInEditor;
}
} // namespace

// Appends one leg at the plan's end, wherever in the plan the selection stands, and moves the
// selection to the new end. On refusal the plan stays unchanged and the script is told.
// addWaypointWithPath calls this once for each route point after the first.
void PlanEditor::addWaypoint(const Point2F& point)
{
   Con::diagnosticErrorPrintf("---- actually adding new wp: %f %f", F64(point.x), F64(point.y));
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Plan* plan = selected.getPlan();
   if (!plan || !manager || !manager->canAddOrderAtSelection() || isPointInLockedFog(point))
   {
      callPlanScript({"scriptOnAddWaypointFailed"});
      return;
   }
   plan = selected.getPlan();
   PlanExecInfo* info = ownExecInfo(manager->findUnit(plan->unitId), plan);
   if (!plan->edges.empty())
   {
      // An automatic wait at the end (not one the player set) goes back to the last turn boundary.
      PlanTimeEdge* end = plan->edges.last()->asPlanTimeEdge();
      // A wait whose last stack lies later than time 0 is left alone, so orders placed further
      // into it keep their time.
      if (end && end->duration > 0.0f && !end->hasDuration &&
          (end->stacks.empty() || !(end->stacks.last()->time > 0.0f)))
      {
         end->duration = lastBoundaryTime(*end);
         // The trim has to follow the new duration, since it is measured against it.
         end->trimStacksAfterDuration(nullptr);
      }
   }
   plan->addWaypoint(point, 0.0f);
   if (!plan->edges.empty())
   {
      selectEdge(plan, plan->edges.last());
      // The mouse-over selection follows to the same new end. Its stack and order are cleared
      // because they could belong to a different edge.
      mouseOverSelected.setPlan(plan);
      mouseOverSelected.unitId = selected.unitId;
      mouseOverSelected.edge = plan->edges.last();
      mouseOverSelected.stack = nullptr;
      mouseOverSelected.order = nullptr;
   }
   // The plan has just grown, so a unit that had run it to the end must not count as finished any
   // more.
   if (info)
      info->finishedPlan = false;
   updatePlanLayers(plan);
}

// Looks for a spot near the point where a 20 by 20 box touches no wall, by pushing the box out of
// one wall at a time and querying again. Returns false for a point that is not finite, without a
// turn state, or when a push fails; 'out' is then left as it was. With 'reuseHits' the first query
// is skipped and the hits of the last query decide whether the search starts at all.
bool PlanEditor::findNearValidLocation(const Point2F& point, bool reuseHits, Point2F& out)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state || !std::isfinite(point.x) || !std::isfinite(point.y))
      return false;
   constexpr S32 kEverything = CF_NonWall | CF_Units | CF_Walls | CF_Scenery | CF_Doors;
   const GameTrigger* zone = manager->gameZoneTrigger();
   RectF box(point.x - 10.0f, point.y - 10.0f, 20.0f, 20.0f);
   if (zone && !zone->containsRect(box))
   {
      // Moving the box makes earlier hits stale, so this branch queries again even when
      // 'reuseHits' is set.
      box.keepInside(zone->rect);
      state->queryRectByFlags(box, kEverything);
   }
   else if (!reuseHits)
      state->queryRectByFlags(box, kEverything);
   // Each push uses up one of the four directions, so the search ends after at most five rounds.
   bool used[4] = {};
   while (!state->hits.empty())
   {
      // A push may have carried the box over the zone's border, so it is brought back before the
      // next query.
      if (zone && !zone->containsRect(box))
         box.keepInside(zone->rect);
      state->queryRectByFlags(box, kEverything);
      ObjectBase* wall = nullptr;
      for (const SegmentHit& hit : state->hits)
         if (hit.object && hit.object->isWall())
         {
            wall = hit.object;
            break;
         }
      // Units, doors or scenery may still be among the hits here; the search moves the box for
      // walls alone.
      if (!wall)
         break;
      if (!box.pushOutOf(wall->worldRect, used))
         return false;
   }
   // The result is the box's centre: for a point at (100, 50) the box starts at (90, 40), and if
   // nothing moves it the centre is (100, 50) again.
   out = Point2F(box.point.x + box.extent.x * 0.5f, box.point.y + box.extent.y * 0.5f);
   return true;
}

void PlanEditor::addWaypointWithPath(const Point2F& requested)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Plan* plan = selected.getPlan();
   if (!plan || !manager || !manager->canAddOrderAtSelection() || isPointInLockedFog(requested))
   {
      callPlanScript({"scriptOnAddWaypointFailed"});
      return;
   }
   plan = selected.getPlan();
   if (!plan)
      return;
   // Holds the plan until the function returns, across the script calls and the edits below.
   const StrongRefPtr<Plan> keep(plan);
   Point2F point = requested;
   // The search is told to reuse hits, so the spot test must stay directly before it, with no
   // other query in between.
   if (!isUnitSpotFreeInGameZone(point) && !findNearValidLocation(requested, true, point))
   {
      Con::errorPrintf("could not get near valid location, not adding waypoint");
      return;
   }
   // With no edge there is no start position to route from, so the first waypoint is placed
   // directly.
   if (plan->edges.empty())
   {
      addWaypoint(point);
      callPlanScript({"scriptOnNewWaypoint"});
      return;
   }
   const Point2F start = plan->edges.last()->start.position;
   if (!isUnitSpotFreeInGameZone(start))
   {
      addWaypoint(point);
      Con::errorPrintf("not valid start location duh");
      return;
   }
   Vector<Point2F> path;
   Pather* pather = Pather::mainPather();
   if (!pather || !pather->findPath(start, point, path) || path.empty())
   {
      callPlanScript({"scriptOnAddWaypointFailed"});
      return;
   }
   if (gcmIsTutorial)
      if (const GameTrigger* highlight = manager->findTrigger("tutorialHighlight"))
      {
         // While most orders are disabled, a point outside the highlighted trigger ends the
         // command here, before the plan has been touched.
         if (highlight->containsPoint(point))
            callPlanScript({"citStepCall", "OnCreatedWaypointInTutZone"});
         else if (manager->disableMostOrders)
            return;
      }
   GamePlayer* unit = selected.getUnit();
   if (unit && unit->alive && manager->turnStartTime > 0.0f && unit->team == manager->activeTeam &&
       needsCancelAim(*plan))
   {
      // The order goes in at the plan's present end, before the route is appended; afterwards the
      // last position would be the end of the new route.
      PlanSelection end;
      plan->selectLastPosition(end);
      end.insertAtFront = true;
      plan->insertOrder(new CancelMoveAimOrder(), end, -1, false, this);
   }
   updatePlanLayers(plan);
   // The route's first point is skipped: a route of three points adds two waypoints, and a route
   // of one point adds none.
   for (U32 i = 1; i < path.size(); i++)
      addWaypoint(path[i]);
   callPlanScript({"scriptOnNewWaypoint"});
}

// Takes back one step from the plan's end: an order, an empty stack, the tail of a wait, or a
// waypoint with its leg. What the unit has already carried out limits how far it goes. True means
// the step met that limit or a turn boundary on the leg before; a refused command gives false.
bool PlanEditor::deleteLastWaypoint()
{
   callPlanScript({"citStepCall", "OnDeletedWaypoint"});
   // Cleared before any edge or stack is removed, so the mouse-over selection cannot keep a
   // pointer to one.
   mouseOverSelected.reset();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   bool result = false;
   Plan* plan = selected.getPlan();
   if (plan && manager && manager->canAddOrderAtSelection() && !manager->indivMode && selected.getPlan() &&
       !selected.getPlan()->edges.empty())
   {
      plan = selected.getPlan();
      const StrongRefPtr<Plan> keep(plan);
      GamePlayer* unit = selected.getUnit();
      // Without a unit there is no progress to protect, so the last waypoint goes in one step.
      if (!unit)
      {
         plan->removeLastWaypoint();
         selectEdge(plan, plan->edges.empty() ? nullptr : plan->edges.last());
         return false;
      }
      // A unit with no listed record works on this local one, and changes made to it end with the
      // call.
      PlanExecInfo fresh(unit->id, plan);
      PlanExecInfo* found = ownExecInfo(unit, plan);
      PlanExecInfo& info = found ? *found : fresh;
      const S32 last = S32(plan->edges.size()) - 1;
      const bool atLast = info.currentEdgeID == last;
      const bool atSecondLast = info.currentEdgeID == last - 1;
      // The wait cannot become shorter than the time the unit has already spent in it. When the
      // unit is on another edge, -1 lies below any stack time and so sets no limit.
      const F32 limitTime = atLast ? info.timeIntoTimeEdge : -1.0f;
      PlanEdge* lastEdge = plan->edges.last();

      auto removeLastOrder = [&](PlanTimeEdge& wait)
      {
         OrderStack* stack = wait.stacks.last();
         // An empty stack is a step of its own. The editor lets go of it before it is deleted.
         if (stack->orders.empty())
         {
            forgetStack(stack);
            wait.stacks.pop_back();
            delete stack;
            return;
         }
         Order* order = stack->orders.last();
         // Outside the match editor, a turn boundary and the order the unit is carrying out stay
         // in place, and the call changes nothing.
         const bool held =
             order->type == OT_TurnBoundaryOrder || (info.inDuringOrder && info.duringOrder == order);
         if (held && !inEditor())
            return;
         // The unit's record must drop the order before the plan removes it, or it would keep
         // pointing at it.
         if (info.duringOrder == order)
         {
            info.duringOrder = nullptr;
            info.inDuringOrder = false;
         }
         PlanSelection at;
         at.setPlan(plan);
         at.edge = &wait;
         at.stack = stack;
         at.order = order;
         plan->removeOrder(at, true);
      };

      if (PlanTimeEdge* wait = lastEdge->asPlanTimeEdge())
      {
         selectEdge(plan, wait);
         // A wait with no duration and no stacks is a bare waypoint, so the step concerns the leg
         // to it. With five edges (last index 4), a unit on edge 3 has its leg cut off at its
         // position, a unit on edge 4 keeps everything, and a unit on edge 2 loses the waypoint.
         if (wait->duration == 0.0f && wait->stacks.empty())
         {
            const PlanEdge* before = last > 0 ? plan->edges[U32(last - 1)] : nullptr;
            if (before && !before->isTimeEdge() && plan->turnBoundary.edge == before && !inEditor())
               result = true;
            else if (atSecondLast)
            {
               plan->cutOffAfter(info, unit->getPosition());
               selectEdge(plan, plan->edges.last());
               selected.time = 0.0f;
               selected.percent = 0.0f;
               result = true;
            }
            else if (!atLast)
            {
               plan->removeLastWaypoint();
               selectEdge(plan, plan->edges.empty() ? nullptr : plan->edges.last());
            }
         }
         else if (wait->duration == 0.0f)
            removeLastOrder(*wait);
         else if (wait->stacks.empty() || wait->duration > wait->stacks.last()->time)
         {
            const F32 floor = wait->stacks.empty() ? 0.0f : wait->stacks.last()->time;
            // With the last stack at 1 and a duration of 4, a unit 1.5 into this wait leaves 1.5
            // and the result is true. A unit still on an earlier edge leaves 1 and the result is
            // false; the next call then takes an order from that stack.
            wait->duration = floor > limitTime ? floor : limitTime;
            // A wait shrunk to nothing no longer counts as set by the player, which addWaypoint
            // tests.
            if (wait->duration == 0.0f)
               wait->hasDuration = 0;
            selected.time = wait->duration;
            result = wait->duration == limitTime;
         }
         else
            removeLastOrder(*wait);
      }
      else if (atSecondLast)
      {
         plan->cutOffAfter(info, unit->getPosition());
         // The cut changed the edge list, so the record is set to the start of the new last edge.
         info.currentEdgeID = S32(plan->edges.size()) - 1;
         info.timeIntoTimeEdge = 0.0f;
         info.percentIntoPosEdge = 0.0f;
         selectEdge(plan, plan->edges.last());
         result = true;
      }
      else
      {
         plan->removeLastWaypoint();
         selectEdge(plan, plan->edges.empty() ? nullptr : plan->edges.last());
      }
      if (manager->inTutorial && plan->edges.size() == 1)
         callPlanScript({"tutOnAllWPsDeleted"});
   }
   updatePlanLayers(selected.getPlan());
   return result;
}

// Removes the selected waypoint and joins the legs on either side into one, keeping their orders.
// For the plan's last waypoint the end is simply taken off.
void PlanEditor::deleteSelectedWaypoint()
{
   mouseOverSelected.reset();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Plan* plan = selected.getPlan();
   selected.dropDetachedParts();
   if (!manager || !plan || !selected.edge || !selected.edge->isTimeEdge() ||
       !manager->canAddOrderAtSelection())
      return;
   plan = selected.getPlan();
   GamePlayer* unit = plan ? manager->findUnit(plan->unitId) : nullptr;
   const S32 f = plan ? plan->indexOf(selected.edge) : -1;
   if (!unit || f <= 0)
      return;
   const PlanExecInfo* info = ownExecInfo(unit, plan);
   // The leg before the waypoint must not have begun: with the unit on edge 1, waypoint 2 is
   // refused and waypoint 3 is allowed.
   if (info && f - info->currentEdgeID < 2)
      return;
   const StrongRefPtr<Plan> keep(plan);
   PlanPosEdge* before = plan->edges[U32(f - 1)]->asPlanPosEdge();
   PlanEdge* waypoint = plan->edges[U32(f)];
   if (!before)
      return;
   selected.percent = 0.5f;
   if (U32(f) + 1 < plan->edges.size())
   {
      PlanPosEdge* after = plan->edges[U32(f + 1)]->asPlanPosEdge();
      if (!after)
         return;
      const F32 lp = before->length(), ln = after->length();
      const F32 total = lp + ln;
      // Both legs' orders keep their map places on the joined leg. Legs of no length all lie on
      // one point: the later leg's orders follow in their order, where they stood.
      if (total > 0.0f)
         for (OrderStack* stack : before->stacks)
            stack->percent *= lp / total;
      for (OrderStack* stack : after->stacks)
      {
         // With legs of 30 and 10, an order halfway along the first moves from 0.5 to 0.375, and
         // one halfway along the second moves to 0.75 + 0.125 = 0.875.
         if (total > 0.0f)
            stack->percent = lp / total + stack->percent * ln / total;
         before->stacks.push_back(stack);
      }
      // The stacks now belong to the joined leg, so the old leg gives them up before it is
      // deleted.
      after->stacks.clear();
      before->end.position = after->end.position;
      plan->forgetEdge(after);
      plan->forgetEdge(waypoint);
      plan->edges.erase(U32(f));
      // The first erase moves the later leg down into the waypoint's place, so the same index
      // removes both.
      plan->edges.erase(U32(f));
      delete after;
      delete waypoint;
      selected.edge = before;
      selected.stack = nullptr;
      selected.order = nullptr;
      selected.time = -1.0f;
      selected.percent = total > 0.0f ? lp / total : 0.5f;
   }
   else
   {
      plan->removeLastWaypoint();
      const S32 count = S32(plan->edges.size());
      // The index is clamped to the edges that are left: waypoint 1 gives -1, which becomes 0.
      const S32 index = f - 2 < 0 ? 0 : (f - 2 >= count ? count - 1 : f - 2);
      selected.edge = count > 0 ? plan->edges[U32(index)] : nullptr;
      selected.stack = nullptr;
      selected.order = nullptr;
   }
   updatePlanLayers(plan);
}
