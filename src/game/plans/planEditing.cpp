// Plan editing: inserting and removing orders and waypoints, copying plans and stacks, the searches
// for orders of one type and the selection positions the editor and the turn flow use.

#include "console/console.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/plans/order.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"

#include <algorithm>
#include <cmath>

namespace
{
/// The unit's record for the plan, or null.
PlanExecInfo* findExecInfo(GamePlayer* unit, const Plan* plan)
{
   // Without a unit there is no record, and callers treat that like a unit that has none for this
   // plan. The pointer returned below points into the unit's own list, so use it before that list
   // changes.
   if (!unit)
      return nullptr;
   for (PlanExecInfo& info : unit->plans.execInfos)
      if (info.plan.get() == plan)
         return &info;
   return nullptr;
}

/// Index of the last turn-boundary order in the stack, -1 when none.
S32 lastBoundaryIndex(const OrderStack* stack)
{
   // The counter is signed so that an empty stack starts at -1 and skips the loop. Searching from
   // the back gives the later of two boundaries in one stack.
   for (S32 i = S32(stack->orders.size()) - 1; i >= 0; i--)
      if (stack->orders[U32(i)]->type == OT_TurnBoundaryOrder)
         return i;
   return -1;
}

/// Puts the order into the stack at the place the time or fraction selects on the edge (a new
/// stack there when none has exactly that place); returns the stack it went into, or null.
OrderStack* insertAtPlace(PlanEdge* edge, Order* order, F32 place, bool atFront, bool afterBoundary)
{
   const bool timeEdge = edge->isTimeEdge();
   U32 i = 0;
   // Stacks are kept in ascending order of place, so the scan stops at the first one that is not
   // earlier. With stacks at 0, 500 and 1200 and place 700, i ends at 2 and a new stack goes
   // between 500 and 1200.
   while (i < edge->stacks.size() && edge->placeOf(edge->stacks[i]) < place)
      i++;
   // The match is exact, with no tolerance: 0.5 and 0.5001 give two stacks. Callers that mean an
   // existing stack must pass its own place value.
   if (i < edge->stacks.size() && edge->placeOf(edge->stacks[i]) == place)
   {
      OrderStack* stack = edge->stacks[i];
      // On a movement edge the order goes behind what is there; atFront and afterBoundary count on
      // time edges alone.
      if (!timeEdge)
         stack->orders.push_back(order);
      else if (afterBoundary)
      {
         // The order goes directly behind the last boundary: [A, boundary, B] becomes [A,
         // boundary, new, B]. A stack without a boundary takes it at the front. In the middle case
         // an order the stack already holds is refused with null, so it cannot be listed twice.
         const S32 boundary = lastBoundaryIndex(stack);
         if (boundary < 0)
            stack->orders.insert(0, order);
         else if (U32(boundary) + 1 == stack->orders.size())
            stack->orders.push_back(order);
         else if (stack->indexOf(order) >= 0)
            return nullptr;
         else
            stack->orders.insert(U32(boundary) + 1, order);
      }
      else if (atFront)
         stack->orders.insert(0, order);
      else
         stack->orders.push_back(order);
      return stack;
   }
   OrderStack* stack = new OrderStack();
   // Just one of the two coordinates applies to an edge kind; the other is set to -1. Inserting at
   // i keeps the stacks sorted, which the scan above and the trimming of time edges rely on.
   stack->time = timeEdge ? place : -1.0f;
   stack->percent = timeEdge ? -1.0f : place;
   stack->orders.push_back(order);
   edge->stacks.insert(i, stack);
   return stack;
}

// Completes a selection whose place is the end of the edge. Since stacks are sorted, looking at
// the last one is enough. When it lies elsewhere, the selection stays without a stack, and a later
// insertion makes a new stack at the place. Selecting the last order makes an insertion land
// behind it.
void selectStackAt(PlanSelection& selection, PlanEdge* edge, F32 place)
{
   if (!edge || edge->stacks.empty())
      return;
   OrderStack* stack = edge->stacks.last();
   if (edge->placeOf(stack) != place)
      return;
   selection.stack = stack;
   selection.order = stack->orders.empty() ? nullptr : stack->orders.last();
}
} // namespace

// Turns the aim order's offset from a held point on the map into a vector relative to the stack or
// icon. The flag makes this happen once: a second pass would read the finished vector as a map
// point.
void layOutAimOffset(MoveAimOrder3& aim, const PlanSelection& at)
{
   const PlanEdge* edge = at.edge;
   if (aim.offsetLaidOut || !edge || !at.stack)
      return;
   const Point2F stackPoint = edge->isTimeEdge() ? edge->getStartWaypoint().position
                                                 : edge->asPlanPosEdge()->pointAt(at.stack->percent);
   // The aim point lies 80 units from the stack towards the held point; the offset is taken from
   // the stack, or from the icon for a target the player placed.
   const Point2F toward = aim.offset - stackPoint;
   // With the stack at (0, 0) and the held point at (30, 40), the length is 50, the factor 1.6 and
   // the aim point (48, 64). A held point on the stack itself has length 0 and keeps the stack's
   // point, which avoids a division by zero.
   const F32 length = toward.len();
   const Point2F aimPoint = length > 0.0f ? stackPoint + toward * (80.0f / length) : stackPoint;
   aim.offset = aimPoint - (aim.setByPlayer ? aim.iconPos : stackPoint);
   aim.offsetLaidOut = true;
}

// --- orders ------------------------------------------------------------------------------------------------

PlanSelection Plan::insertOrder(Order* order, const PlanSelection& given, S32 indexLimit, bool afterBoundary,
                                PlanEditor* editor)
{
   if (!order)
      return PlanSelection();
   // Works on a copy, because the clamp may move the place while the caller's selection is const.
   PlanSelection selection = given;
   if (editor && editor->confineToAfterBoundary)
      clampSelectionToTurnBoundary(selection, true);
   PlanSelection made = selection;
   made.order = order;
   // The plan has something new to run, so a unit that had finished it must not go on counting as
   // finished.
   if (PlanExecInfo* info = findExecInfo(selection.getUnit(), this))
      info->finishedPlan = false;

   if (OrderStack* stack = selection.stack)
   {
      // The first rule that fits decides: front, before the selected order, right after it, else
      // the end. With [A, B, C] and B selected the result is [A, B, new, C]; an indexLimit of 2
      // gives [A, new, B, C], because index 1 lies below the limit. insertBefore takes effect only
      // when the selected order is a turn boundary.
      const S32 selected = selection.order ? stack->indexOf(selection.order) : -1;
      if (selection.insertAtFront)
         stack->orders.insert(0, order);
      else if (selection.order && selected >= 0 &&
               ((selection.insertBefore && selection.order->type == OT_TurnBoundaryOrder) ||
                (indexLimit >= 0 && selected < indexLimit)))
         stack->orders.insert(U32(selected), order);
      else if (selection.order && selected >= 0 && U32(selected) + 1 < stack->orders.size())
         stack->orders.insert(U32(selected) + 1, order);
      else
         stack->orders.push_back(order);
   }
   else if (PlanEdge* edge = selection.edge)
   {
      const F32 place = edge->isTimeEdge() ? selection.time : selection.percent;
      made.stack = insertAtPlace(edge, order, place, selection.insertAtFront, afterBoundary);
      // A null stack means that the order already sits in the stack found. It is not deleted,
      // since that stack still holds it; the result has no order, which tells the caller that
      // nothing was inserted.
      if (!made.stack)
         made.order = nullptr;
   }
   else
   {
      // Nowhere to put it: the plan was to own the order, so it goes.
      Con::errorPrintf("Plan::insertOrder - the selection has no edge; the order is dropped");
      // The pointer is dead after this. A caller that gets an empty selection back must not touch
      // the order again.
      delete order;
      return PlanSelection();
   }
   // Must follow the insertion: on a movement edge the offset is measured from the stack's
   // fraction, and a new stack exists only now.
   if (MoveAimOrder3* aim = orderAs<MoveAimOrder3>(order))
      if (made.stack && made.edge)
         layOutAimOffset(*aim, made);
   // The result names the new order: where the order was to go no longer applies to it.
   made.insertAtFront = false;
   made.insertBefore = false;
   if (editor)
   {
      // Remembered so that selectLastAddedOrder can jump to the order. Orders are also shown
      // again, or the new one would stay out of sight.
      editor->lastAddedOrder = made;
      editor->hideOrders = false;
   }
   return made;
}

namespace
{
/// An order for a plan without edges has nowhere to go: it is dropped with an error line.
bool dropWithoutEdges(const Plan& plan, Order* order, const char* operation)
{
   // True means that the order has been deleted, so the caller has to return at once.
   if (!plan.edges.empty())
      return false;
   Con::errorPrintf("Plan::%s - the plan has no edges; the order is dropped", operation);
   delete order;
   return true;
}
} // namespace

void Plan::addOrderAtEnd(Order* order)
{
   if (dropWithoutEdges(*this, order, "addOrderAtEnd"))
      return;
   // The last position is the end of the last edge. If a stack sits exactly there, the order goes
   // behind its last order; otherwise insertOrder makes a stack at that place.
   PlanSelection selection;
   selectLastPosition(selection);
   insertOrder(order, selection);
}

void Plan::addOrderAtStart(Order* order)
{
   if (dropWithoutEdges(*this, order, "addOrderAtStart"))
      return;
   // A stack at place 0 comes back with its last order selected, so [A, B] becomes [A, B, new].
   // Without such a stack a new one is made at 0, ahead of the later stacks.
   PlanSelection selection;
   selectFirstPosition(selection);
   if (!selection.stack)
      selection.insertAtFront = true;
   insertOrder(order, selection);
}

// Takes the selected order out of its stack and moves the selection to a neighbour. With destroy
// false the order stays alive and the caller has to own it. A stack left empty is deleted, and the
// selection then keeps just its edge.
void Plan::removeOrder(PlanSelection& selection, bool destroy)
{
   OrderStack* stack = selection.stack;
   if (!stack || stack->orders.empty() || !stack->orders[0])
      return;
   const S32 index = stack->indexOf(selection.order);
   if (index < 0)
   {
      Con::errorPrintf("Serious error: Plan::removeOrder: order not in order stack");
      return;
   }
   // Order and index are taken before the editor is told: the selection passed in may be one of
   // the editor's own, whose order forgetOrder sets to null.
   Order* order = selection.order;
   if (PlanEditor* editor = destroy ? PlanEditor::mainThreadEditor() : nullptr)
      editor->forgetOrder(order);
   stack->orders.erase(U32(index));
   if (destroy)
      delete order;
   // The order that moved into the freed slot is selected, or the new last one. Removing B from
   // [A, B, C] selects C; removing C selects B.
   if (U32(index) < stack->orders.size())
      selection.order = stack->orders[U32(index)];
   else
      selection.order = stack->orders.empty() ? nullptr : stack->orders.last();

   if (stack->orders.empty())
   {
      const S32 stackIndex = selection.edge ? selection.edge->indexOf(stack) : -1;
      if (stackIndex < 0)
      {
         Con::errorPrintf("Serious error: Plan::removeOrder: orderStack not in order tree");
         return;
      }
      // The editor has to drop its pointers while the stack is still alive, since forgetStack
      // walks the stack's orders. It leaves the edge pointers alone, so selection.edge can still
      // be used below.
      if (PlanEditor* editor = PlanEditor::mainThreadEditor())
         editor->forgetStack(stack);
      selection.edge->stacks.erase(U32(stackIndex));
      delete stack;
      selection.stack = nullptr;
   }
   // The remembered order is cleared whichever order was removed, and also when the order lives on
   // outside the plan.
   if (PlanEditor* editor = PlanEditor::mainThreadEditor())
      editor->lastAddedOrder.reset();
}

// Answers whether the plan may be changed at the selection. It must lie on an edge of this plan,
// not in the part the unit has already run, and the turn-boundary check must accept it.
bool Plan::canEditAt(const PlanSelection& selection)
{
   if (selection.getPlan() != this || !selection.edge)
      return false;
   const S32 index = indexOf(selection.edge);
   if (index < 0)
      return false;
   // A unit without a record, or whose first tick is still to come, has run nothing, so just the
   // boundary check is left.
   if (const PlanExecInfo* info = findExecInfo(selection.getUnit(), this); info && !info->firstTickPending)
   {
      // What the unit has run of the plan stays as it ran.
      if (index < info->currentEdgeID)
         return false;
      // On the current edge a stack is judged by its index: with lastOrderStackExecuted at 1,
      // stacks 0 and 1 are closed and stack 2 is open. A place without a stack is judged by
      // progress: having reached 300, time 250 is refused and 300 accepted.
      if (index == info->currentEdgeID)
      {
         const S32 stackIndex = selection.stack ? selection.edge->indexOf(selection.stack) : -1;
         if (stackIndex >= 0 && stackIndex <= info->lastOrderStackExecuted)
            return false;
         const F32 place = selection.edge->isTimeEdge() ? selection.time : selection.percent;
         const F32 reached = selection.edge->isTimeEdge() ? info->timeIntoTimeEdge : info->percentIntoPosEdge;
         if (stackIndex < 0 && place < reached)
            return false;
      }
   }
   // The clamp may change what it is given, so it gets a copy and the caller's selection stays as
   // it was.
   PlanSelection probe = selection;
   return clampSelectionToTurnBoundary(probe, false);
}

// --- waypoints ---------------------------------------------------------------------------------------------

void Plan::addWaypoint(const Point2F& point, F32 duration)
{
   PlanEditor* editor = PlanEditor::mainThreadEditor();
   // Edges alternate between staying and moving: the first waypoint is a single time edge, and a
   // further one adds a movement edge and a time edge. Later code relies on this, such as the
   // search that expects a time edge after a movement edge.
   if (edges.empty())
   {
      PlanTimeEdge* first = new PlanTimeEdge();
      first->start.position = point;
      edges.push_back(first);
      if (editor)
      {
         editor->selected.setPlan(this);
         editor->selected.setEdge(first);
      }
      return;
   }
   PlanEdge* last = edges.last();
   if (last->isTimeEdge())
   {
      // A waypoint on the spot where the plan already ends would need a move of no length, so
      // nothing is added.
      if (last->start.position == point)
         return;
      PlanPosEdge* move = new PlanPosEdge();
      move->start.position = last->start.position;
      move->end.position = point;
      edges.push_back(move);
   }
   // A plan that ended in a movement edge gets just this stay, which restores the alternation.
   PlanTimeEdge* stay = new PlanTimeEdge();
   stay->start.position = point;
   stay->duration = duration;
   edges.push_back(stay);
   if (!editor)
      return;
   editor->selected.setPlan(this);
   editor->selected.setEdge(stay);
   // The new waypoint flashes where it was made, in the colours of its unit's plan.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   GamePlayer* unit = manager && unitId != -1 ? manager->findUnit(unitId) : nullptr;
   if (!unit)
      return;
   Point3F at = gameToWorldCoordFrom2D(point, true);
   at.z += 0.01f;
   callDisplay(DedavudeZozoroz::smDisplay.playEffectAt, *manager, gInternTable->intern("WaypointCreatedFX"),
               displayStyle(unit, this, 0), at);
}

void Plan::insertWaypointInEdge(S32 edgeIndex, const Point2F& point)
{
   if (edgeIndex < 0 || U32(edgeIndex) >= edges.size() || edges[U32(edgeIndex)]->isTimeEdge())
   {
      Con::errorPrintf("Plan::insertWaypointInEdge - edge %i is not a movement edge of the plan", edgeIndex);
      return;
   }
   // The existing edge is shortened to end at the new point, and its old end goes to a second
   // movement edge. For edge 1 from A to B and point P, the list becomes 1: A to P, 2: stay at P,
   // 3: P to B. The stacks remain on the first part with their fractions, so 0.5 now means halfway
   // to P.
   PlanPosEdge* edge = edges[U32(edgeIndex)]->asPlanPosEdge();
   const Point2F oldEnd = edge->end.position;
   edge->end.position = point;
   PlanTimeEdge* stay = new PlanTimeEdge();
   stay->start.position = point;
   PlanPosEdge* rest = new PlanPosEdge();
   rest->start.position = point;
   rest->end.position = oldEnd;
   // The order of the two inserts matters: the second index counts the stay that was just put in.
   edges.insert(U32(edgeIndex) + 1, stay);
   edges.insert(U32(edgeIndex) + 2, rest);
}

void Plan::removeLastWaypoint()
{
   if (edges.empty())
      return;
   // Beyond the first, a waypoint is two edges, the move there and the stay, so both go: [stay,
   // move, stay] becomes [stay]. forgetEdge runs before the delete, while the edge can still be
   // read.
   if (edges.size() > 1)
   {
      for (S32 i = 0; i < 2; i++)
      {
         PlanEdge* edge = edges.last();
         forgetEdge(edge);
         edges.pop_back();
         delete edge;
      }
      return;
   }
   // The only waypoint stays as the plan's start and just loses its orders.
   PlanEditor* editor = PlanEditor::mainThreadEditor();
   for (OrderStack* stack : edges[0]->stacks)
   {
      if (editor)
         editor->forgetStack(stack);
      delete stack;
   }
   // The deleted stacks' pointers are still in the list until this line, so nothing may read the
   // list in between.
   edges[0]->stacks.clear();
}

// --- copies ------------------------------------------------------------------------------------------------

void Plan::copyTo(Plan* target, bool skipIndirectFire) const
{
   // Copying a plan onto itself would append to the very list being walked.
   if (!target || target == this)
      return;
   target->unitId = unitId;
   target->team = team;
   target->name = name;
   target->startsAtTurnStart = startsAtTurnStart;
   target->madeByAI = madeByAI;
   target->waiveDeathPenalty = waiveDeathPenalty;
   target->greenScore = greenScore;
   // Clones are appended and the target's edges are not cleared first, so only an empty target
   // ends up with the same edges.
   for (const PlanEdge* edge : edges)
      target->edges.push_back(edge->clone(skipIndirectFire));
}

// Deep copy: stacks and orders are new objects, so deleting either edge's orders leaves the
// other's intact. Copies go behind the target's own stacks without sorting, so they must not lie
// before those in place.
void Plan::copyOrderStacks(const PlanEdge* source, PlanEdge* target)
{
   if (!source || !target || source == target)
      return;
   for (const OrderStack* stack : source->stacks)
   {
      OrderStack* copy = new OrderStack();
      copy->percent = stack->percent;
      copy->time = stack->time;
      for (const Order* order : stack->orders)
         copy->orders.push_back(order->clone());
      target->stacks.push_back(copy);
   }
}

// --- searches ----------------------------------------------------------------------------------------------

void Plan::findOrdersOfType(S32 type, Vector<Order*>& result, bool fromExecution, const PlanExecInfo* info,
                            bool asExecution, bool wantSelections, Vector<PlanSelection>* selections,
                            bool stopAtBoundary) const
{
   Plan* self = const_cast<Plan*>(this);
   // Adds to both lists without clearing them. When selections are wanted, one is added per order
   // found, in the same sequence as the orders.
   auto collect = [&](PlanEdge* edge, OrderStack* stack, Order* order)
   {
      result.push_back(order);
      if (wantSelections && selections)
      {
         PlanSelection selection;
         selection.setPlan(self);
         selection.edge = edge;
         selection.stack = stack;
         selection.order = order;
         selection.time = stack->time;
         selection.percent = stack->percent;
         selections->push_back(selection);
      }
   };

   if (!asExecution)
   {
      U32 firstEdge = 0;
      S32 firstStack = 0, firstOrder = 0;
      // Starts at the first order not yet run. With currentEdgeID 1, lastOrderStackExecuted 0 and
      // lastOrderExecuted 1, that is edge 1, stack 1, order 2: the order index refers to the stack
      // after the last completed one. Without a record the whole plan is searched.
      if (fromExecution && info)
      {
         if (info->currentEdgeID < 0)
            return;
         firstEdge = U32(info->currentEdgeID);
         firstStack = info->lastOrderStackExecuted + 1;
         firstOrder = info->lastOrderExecuted + 1;
      }
      for (U32 e = firstEdge; e < edges.size(); e++)
      {
         PlanEdge* edge = edges[e];
         for (U32 s = e == firstEdge ? U32(firstStack < 0 ? 0 : firstStack) : 0; s < edge->stacks.size(); s++)
         {
            OrderStack* stack = edge->stacks[s];
            // The order offset applies to that one stack; later stacks and edges are read from
            // their beginning.
            const bool fromMiddle = e == firstEdge && S32(s) == firstStack;
            for (U32 o = fromMiddle ? U32(firstOrder < 0 ? 0 : firstOrder) : 0; o < stack->orders.size(); o++)
            {
               Order* order = stack->orders[o];
               // Ends the whole search, not just this stack. It is ignored when boundaries
               // themselves are looked for, as they could otherwise never be found.
               if (stopAtBoundary && type != OT_TurnBoundaryOrder && order->type == OT_TurnBoundaryOrder)
                  return;
               if (order->type == type)
                  collect(edge, stack, order);
            }
         }
      }
      return;
   }

   // What execution reaches soon from where it stands.
   if (!info || info->currentEdgeID < 0 || U32(info->currentEdgeID) >= edges.size())
      return;
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const F32 now = manager ? manager->playbackTime : 0.0f;
   PlanEdge* edge = edges[U32(info->currentEdgeID)];
   const S32 nextStack = info->lastOrderStackExecuted + 1;
   OrderStack* stack =
       nextStack >= 0 && U32(nextStack) < edge->stacks.size() ? edge->stacks[U32(nextStack)] : nullptr;

   // Walks one stack until a wait or a boundary still to come ends it; true when a boundary did.
   auto walk = [&](PlanEdge* onEdge, OrderStack* walked, U32 firstOrder)
   {
      const bool timeEdge = onEdge->isTimeEdge();
      for (U32 o = firstOrder; o < walked->orders.size(); o++)
      {
         Order* order = walked->orders[o];
         // The order now in progress is not reported again. Boundaries, and waits on a time edge,
         // are let through because they can still end the walk below.
         if (info->inDuringOrder && order == info->duringOrder)
         {
            const bool passes =
                order->type == OT_TurnBoundaryOrder || (timeEdge && order->type == OT_WaitOrder);
            if (!passes)
               continue;
         }
         // Collecting comes before the stop checks, so a search for waits or boundaries reports
         // them and goes on.
         if (order->type == type)
            collect(onEdge, walked, order);
         if (order->type == OT_WaitOrder && type != OT_WaitOrder)
            return false;
         if (order->type == OT_TurnBoundaryOrder && type != OT_TurnBoundaryOrder)
         {
            const F32 boundary = static_cast<const TurnBoundaryOrder*>(order)->time;
            // On a time edge a boundary at exactly the current time still stops the walk; on a
            // movement edge it counts as passed. With now at 5000 and a boundary at 5000, the
            // first stops and the second continues.
            if (timeEdge ? boundary >= now : boundary > now)
               return true;
         }
      }
      return false;
   };
   const U32 firstOrder = U32(info->lastOrderExecuted + 1 < 0 ? 0 : info->lastOrderExecuted + 1);

   if (edge->isTimeEdge())
   {
      // Looks just at the next stack, and at most 200 ahead: at time 1000 a stack at 1200 is
      // walked and one at 1201 is not.
      if (stack && stack->time <= info->timeIntoTimeEdge + 200.0f)
         walk(edge, stack, firstOrder);
      return;
   }
   // The same look ahead in fractions of the move: at 0.40 a stack at 0.44 is walked, one at 0.46
   // is not.
   if (stack && stack->percent <= info->percentIntoPosEdge + 0.05f)
   {
      // A boundary met here also keeps what lies in the following edge out of the result; a wait
      // ends only this stack's walk.
      if (walk(edge, stack, firstOrder))
         return;
   }
   // Almost at the end of the move, the stay that follows is about to begin, so its first stack
   // counts too if it is due by time 64. It is walked from order 0, since none of that edge has
   // been run.
   if (info->percentIntoPosEdge > 0.99f && U32(info->currentEdgeID) + 1 < edges.size())
   {
      PlanEdge* following = edges[U32(info->currentEdgeID) + 1];
      if (!following->isTimeEdge())
      {
         Con::errorPrintf("Very surprising error that we can't find a time edge after a pos edge: "
                          "Plan::findOrdersOfType");
         return;
      }
      if (!following->stacks.empty() && following->stacks[0]->time <= 64.0f)
         walk(following, following->stacks[0], 0);
   }
}

// --- selections --------------------------------------------------------------------------------------------

void Plan::selectLastPosition(PlanSelection& selection)
{
   selection.setPlan(this);
   selection.stack = nullptr;
   selection.order = nullptr;
   selection.edge = edges.empty() ? nullptr : edges.last();
   if (!selection.edge)
      return;
   // Sets just the coordinate that fits the edge kind and leaves the other as it was.
   if (const PlanTimeEdge* last = selection.edge->asPlanTimeEdge())
   {
      selection.time = last->duration;
      selectStackAt(selection, selection.edge, last->duration);
   }
   else
   {
      // A plan ending in a movement edge: its end.
      selection.percent = 1.0f;
      selectStackAt(selection, selection.edge, 1.0f);
   }
}

// Selects the plan's start. A stack at place 0 is selected with its last order, so that an
// insertion lands behind what is there; otherwise just the edge and the place are set.
void Plan::selectFirstPosition(PlanSelection& selection)
{
   selection.setPlan(this);
   selection.stack = nullptr;
   selection.order = nullptr;
   selection.edge = edges.empty() ? nullptr : edges[0];
   selection.time = 0.0f;
   selection.percent = 0.0f;
   if (selection.edge && !selection.edge->stacks.empty() &&
       selection.edge->placeOf(selection.edge->stacks[0]) == 0.0f)
   {
      // The stack at time 0 itself: a later stack of the edge is not the plan's start.
      selection.stack = selection.edge->stacks[0];
      selection.order = selection.stack->orders.empty() ? nullptr : selection.stack->orders.last();
   }
}

void Plan::selectExecutionPosition(PlanSelection& selection, const PlanExecInfo& info)
{
   selection.setPlan(this);
   selection.stack = nullptr;
   selection.order = nullptr;
   // An edge index outside the plan leaves the selection with the plan and no edge, which
   // insertOrder answers by dropping the order.
   if (info.currentEdgeID < 0 || U32(info.currentEdgeID) >= edges.size())
   {
      selection.edge = nullptr;
      return;
   }
   selection.edge = edges[U32(info.currentEdgeID)];
   selection.time = info.timeIntoTimeEdge;
   selection.percent = info.percentIntoPosEdge;
   // If the movement edge being run holds the plan's turn boundary, the selection moves on to the
   // start of the next edge.
   if (!selection.edge->isTimeEdge() && selection.edge == turnBoundary.edge &&
       U32(info.currentEdgeID) + 1 < edges.size())
   {
      selection.edge = edges[U32(info.currentEdgeID) + 1];
      selection.time = 0.0f;
      selection.percent = 0.0f;
   }
}

void Plan::selectNextToRun(PlanSelection& selection, const PlanExecInfo& info)
{
   selectExecutionPosition(selection, info);
   if (info.currentEdgeID < 0 || U32(info.currentEdgeID) >= edges.size())
      return;
   // Goes back to the edge that is really being run, undoing the step to the next edge that
   // selectExecutionPosition may have taken.
   selection.edge = edges[U32(info.currentEdgeID)];
   selection.time = info.timeIntoTimeEdge;
   selection.percent = info.percentIntoPosEdge;
   const S32 s = info.lastOrderStackExecuted + 1;
   // All stacks of the edge are done: edge and progress stay selected, without a stack.
   if (s < 0 || U32(s) >= selection.edge->stacks.size())
      return;
   selection.stack = selection.edge->stacks[U32(s)];
   const S32 o = info.lastOrderExecuted + 1;
   if (o >= 0 && U32(o) < selection.stack->orders.size())
      selection.order = selection.stack->orders[U32(o)];
}

void Plan::selectTurnBoundary(PlanSelection& selection, bool insertBefore)
{
   selection.setPlan(this);
   selection.stack = nullptr;
   selection.order = nullptr;
   selection.time = 0.0f;
   selection.percent = 0.0f;
   selection.insertBefore = false;
   // Edges are searched from the back, but inside an edge the first boundary wins. insertBefore is
   // set together with the boundary order, the one kind of order for which insertOrder honours it.
   for (S32 e = S32(edges.size()) - 1; e >= 0; e--)
   {
      PlanEdge* edge = edges[U32(e)];
      for (OrderStack* stack : edge->stacks)
         for (Order* order : stack->orders)
            if (order->type == OT_TurnBoundaryOrder)
            {
               selection.edge = edge;
               selection.stack = stack;
               selection.order = order;
               selection.time = stack->time;
               selection.percent = stack->percent;
               selection.insertBefore = insertBefore;
               return;
            }
   }
   // Without a boundary the start of the first edge is selected; callers can tell by the missing
   // order.
   selection.edge = edges.empty() ? nullptr : edges[0];
}

bool Plan::isShort()
{
   if (startsAtTurnStart)
      return edges.size() == 1;
   PlanSelection boundary;
   selectTurnBoundary(boundary);
   const S32 index = indexOf(boundary.edge);
   // At most one edge may follow the boundary's edge. With 5 edges, a boundary in edge 3 gives 5
   // >= 5, so short; in edge 2 it gives 4 >= 5, so not. Without a boundary the index is 0, and up
   // to two edges count as short.
   return index >= 0 && U32(index) + 2 >= edges.size();
}

Order* Plan::getSpawnerOrder() const
{
   if (edges.empty() || edges[0]->stacks.empty() || edges[0]->stacks[0]->orders.empty())
      return nullptr;
   // Just the very first order of the plan counts; a spawner order further back is not found.
   Order* first = edges[0]->stacks[0]->orders[0];
   return first->type == OT_SpawnerOrder ? first : nullptr;
}

Point2F Plan::selectionPoint(const PlanSelection& selection)
{
   // Without an edge the origin is returned, which looks the same as a real point there, so check
   // the edge first if that matters.
   if (!selection.edge)
      return Point2F(0.0f, 0.0f);
   if (const PlanTimeEdge* stay = selection.edge->asPlanTimeEdge())
      return stay->start.position;
   return selection.edge->asPlanPosEdge()->pointAt(selection.percent);
}

// --- time edges --------------------------------------------------------------------------------------------

void PlanTimeEdge::durationChanged()
{
   hasDuration = duration != 0.0f;
   PlanEditor* editor = PlanEditor::mainThreadEditor();
   // A selection beyond the new end is pulled back to it. Its stack and order are cleared first
   // because the trimming below may delete them.
   if (editor && editor->selected.edge == this && editor->selected.time > duration)
   {
      editor->selected.time = duration;
      editor->selected.stack = nullptr;
      editor->selected.order = nullptr;
   }
   trimStacksAfterDuration(nullptr);
}

// Deletes orders behind the duration, from the back, until it meets the order to keep or a turn
// boundary. That order and those before it stay, and the duration grows to their stack. With
// duration 300 and stacks 400 [A, boundary, B] and 500 [C], C and B go and the duration becomes
// 400.
void PlanTimeEdge::trimStacksAfterDuration(const Order* keep, bool includeAtDuration)
{
   for (S32 s = S32(stacks.size()) - 1; s >= 0; s--)
   {
      OrderStack* stack = stacks[U32(s)];
      // Stacks are sorted by time, so once one fits, the earlier ones do too.
      if (!(stack->time > duration || (includeAtDuration && stack->time == duration)))
         return;
      bool stopped = false;
      for (S32 o = S32(stack->orders.size()) - 1; o >= 0; o--)
      {
         Order* order = stack->orders[U32(o)];
         if (order == keep || order->type == OT_TurnBoundaryOrder)
         {
            stopped = true;
            break;
         }
         if (PlanEditor* editor = PlanEditor::mainThreadEditor())
            editor->forgetOrder(order);
         stack->orders.erase(U32(o));
         delete order;
      }
      if (stack->orders.empty())
      {
         if (PlanEditor* editor = PlanEditor::mainThreadEditor())
            editor->forgetStack(stack);
         stacks.erase(U32(s));
         delete stack;
      }
      if (stopped)
      {
         // The stack still exists here: it holds the order that stopped the loop, so it was not
         // empty above.
         duration = stacks[U32(s)]->time;
         return;
      }
   }
}

// --- moving plans
// ---------------------------------------------------------------------------------------------

Point2F PlanTransform::apply(const Point2F& point) const
{
   // Counter-clockwise with y up, as level pieces are turned; a point on the centre stays there.
   const F32 radians = angle * 3.1415927f / 180.0f;
   const F32 c = std::cos(radians);
   const F32 s = std::sin(radians);
   // The offset is applied before the turn, so it is turned and scaled too. With angle 90, centre
   // (0, 0), offset (1, 0) and point (1, 0), d is (2, 0) and the result (0, 2); a factor of 2
   // makes it (0, 4).
   const Point2F d = point + offset - centre;
   Point2F turned(d.x * c - d.y * s, d.x * s + d.y * c);
   if (scaleDistance)
      turned *= factor;
   return centre + turned;
}

bool PlanTransform::leavesOut(const Point2F& point) const
{
   // Without a zone no point is left out.
   return zone && !zone->containsPoint(point);
}

void Plan::transform(const PlanTransform& transform)
{
   // Each edge's ends before and after the move, so that orders can be anchored on both.
   Vector<Point2F> before;
   // All ends are computed before any edge is changed. Edge i owns entries 2i and 2i + 1, so
   // exactly two must be added per edge.
   Vector<Point2F> after;
   for (PlanEdge* edge : edges)
   {
      const Point2F ends[2] = {edge->getStartWaypoint().position, edge->getEndWaypoint().position};
      for (const Point2F& end : ends)
      {
         before.push_back(end);
         // Each end is tested by itself, so a movement edge across the zone's border has one end
         // moved and the other kept.
         after.push_back(transform.leavesOut(end) ? end : transform.apply(end));
      }
   }
   for (U32 i = 0; i < edges.size(); i++)
   {
      PlanEdge* edge = edges[i];
      const Point2F& from = before[2 * i];
      const Point2F& to = before[2 * i + 1];
      const Point2F& newFrom = after[2 * i];
      const Point2F& newTo = after[2 * i + 1];
      edge->setStartPosition(newFrom);
      edge->setEndPosition(newTo);
      for (OrderStack* stack : edge->stacks)
      {
         // A time edge is one point; a position edge's stack sits at its fraction of the move.
         const F32 along = edge->isTimeEdge() ? 0.0f : stack->percent;
         // The stack's point is interpolated on the old and the new line. At fraction 0.3, a move
         // from (0, 0) to (10, 0) gives (3, 0); if it becomes (0, 0) to (0, 10), the new anchor is
         // (0, 3). Orders get both and can carry their targets along.
         const Point2F anchor = from + (to - from) * along;
         const Point2F newAnchor = newFrom + (newTo - newFrom) * along;
         for (Order* order : stack->orders)
            order->dragTarget(transform, anchor, newAnchor);
      }
   }
}

void Plan::translateInsideTrigger(const GameTrigger& trigger, const Point2F& offset)
{
   for (PlanEdge* edge : edges)
   {
      // Both ends are read before either is set. A time edge is one point, so reading its end
      // after moving its start could shift it twice.
      const Point2F from = edge->getStartWaypoint().position;
      const Point2F to = edge->getEndWaypoint().position;
      edge->setStartPosition(trigger.containsPoint(from) ? from + offset : from);
      edge->setEndPosition(trigger.containsPoint(to) ? to + offset : to);
   }
}

bool Plan::touchesTrigger(const GameTrigger& trigger) const
{
   for (PlanEdge* edge : edges)
   {
      const Point2F from = edge->getStartWaypoint().position;
      const Point2F to = edge->getEndWaypoint().position;
      if (trigger.containsPoint(from) || trigger.containsPoint(to))
         return true;
      if (!edge->isTimeEdge())
      {
         // Tests the rectangle around the move, not the line itself, so a diagonal move can count
         // as touching when it merely passes near the trigger.
         const Point2F low(std::min(from.x, to.x), std::min(from.y, to.y));
         const Point2F high(std::max(from.x, to.x), std::max(from.y, to.y));
         if (trigger.overlapsRect(RectF(low, high - low)))
            return true;
      }
   }
   return false;
}

// Looks at the edges' ends alone; a plan without edges does not leave the trigger.
bool Plan::leavesTrigger(const GameTrigger& trigger) const
{
   for (PlanEdge* edge : edges)
      if (!trigger.containsPoint(edge->getStartWaypoint().position) ||
          !trigger.containsPoint(edge->getEndWaypoint().position))
         return true;
   return false;
}

void Plan::setTimeEdgeDurationFromDrag(const Point2F& point)
{
   PlanSelection& selection = PlanEditor::get().selected;
   PlanTimeEdge* edge =
       selection.getPlan() == this && selection.edge ? selection.edge->asPlanTimeEdge() : nullptr;
   if (!edge)
      return;
   // The handle for time 0 sits 19 units across and down from the waypoint, scaled by the heading.
   const F32 handleBaseX = edge->start.position.x + 19.0f * std::fabs(edge->headingVector.y);
   // 0.03 units on the map stand for one unit of time. With the handle base at 50, the point at 80
   // and dragLimitA at 200, the result is 30 / 0.03 + 200 = 1200. The two lines below keep it from
   // falling under the larger limit.
   F32 duration = (point.x - handleBaseX) / 0.03f + edge->dragLimitA;
   duration = std::max(duration, edge->dragLimitA);
   duration = std::max(duration, edge->dragLimitB);
   edge->duration = duration;
   // Has to follow the assignment: it trims orders behind the new end, and may lengthen the edge
   // again to keep a boundary.
   edge->durationChanged();
}
