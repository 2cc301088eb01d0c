// Turn boundaries in plans: cutting a plan back to where its unit stands, splitting it where
// execution stands when a turn ends (with the boundary order of the next turn), deleting what lies
// after a boundary and confining edits to after it.
//
// The split of a movement edge keeps the edge exactly as it was run: the new boundary order goes
// into the edge right behind what has run, at the fraction the unit has reached. Re-simulating the
// finished turn therefore walks the same geometry and runs the same stacks, and the next turn,
// which starts at the boundary order, walks on along the rest of the edge to its end with the
// later stacks where they were.

#include "console/console.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/plans/order.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"

#include <algorithm>
#include <cmath>

namespace
{
/// The last turn-boundary order of the edge (stacks and orders from the last backwards).
bool findLastBoundary(const PlanEdge* edge, S32& stackIndex, S32& orderIndex)
{
   for (S32 s = S32(edge->stacks.size()) - 1; s >= 0; s--)
   {
      const OrderStack* stack = edge->stacks[U32(s)];
      for (S32 o = S32(stack->orders.size()) - 1; o >= 0; o--)
         if (stack->orders[U32(o)]->type == OT_TurnBoundaryOrder)
         {
            stackIndex = s;
            orderIndex = o;
            return true;
         }
   }
   return false;
}

bool holdsBoundary(const OrderStack* stack)
{
   for (const Order* order : stack->orders)
      if (order->type == OT_TurnBoundaryOrder)
         return true;
   return false;
}

TurnBoundaryOrder* makeBoundaryOrder(S32 boundaryTime)
{
   TurnBoundaryOrder* order = new TurnBoundaryOrder(F32(boundaryTime));
   return order;
}
} // namespace

void Plan::cutOffAfter(PlanExecInfo& info, const Point2F& point)
{
   if (info.currentEdgeID < 0 || U32(info.currentEdgeID) >= edges.size())
      return;
   const U32 keep = U32(info.currentEdgeID) + (edges[U32(info.currentEdgeID)]->isTimeEdge() ? 1 : 2);
   while (edges.size() > keep)
   {
      PlanEdge* last = edges.last();
      S32 stackIndex = -1, orderIndex = -1;
      if (findLastBoundary(last, stackIndex, orderIndex))
      {
         // Execution goes on from the later boundary, which now holds the plan.
         OrderStack* stack = last->stacks[U32(stackIndex)];
         info.currentEdgeID = S32(edges.size()) - 1;
         info.inDuringOrder = true;
         info.duringOrder = stack->orders[U32(orderIndex)];
         info.lastOrderStackExecuted = stackIndex - 1;
         info.lastOrderExecuted = orderIndex - 1;
         info.percentIntoPosEdge = stack->percent;
         info.timeIntoTimeEdge = stack->time;
         break;
      }
      if (highlightedEdge == last)
         highlightedEdge = nullptr;
      edges.pop_back();
      delete last;
   }

   PlanEdge* current = edges[U32(info.currentEdgeID)];
   if (PlanTimeEdge* stay = current->asPlanTimeEdge())
   {
      stay->duration = info.timeIntoTimeEdge;
      const Order* kept = info.inDuringOrder ? info.duringOrder : nullptr;
      stay->trimStacksAfterDuration(kept, info.timeIntoTimeEdge == 0.0f && !kept);
      return;
   }

   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   GamePlayer* unit = manager ? manager->findUnit(info.unitId) : nullptr;
   if (unit && unit->planFlags.reactionMove && unit->planFlags.returningToStart)
      return;
   PlanTimeEdge* endTe = edges.last()->asPlanTimeEdge();
   if (!endTe)
   {
      Con::errorPrintf("SERIOUS ERROR: endTe is not a timeedge");
      return;
   }
   for (OrderStack* stack : endTe->stacks)
      delete stack;
   endTe->stacks.clear();
   endTe->duration = 0.0f;

   PlanPosEdge* move = current->asPlanPosEdge();
   const F32 edgeLength = move->length();
   const F32 walked = (point - move->start.position).len();
   if (edgeLength != 0.0f)
   {
      const F32 reached = walked / edgeLength;
      for (S32 s = S32(move->stacks.size()) - 1; s >= 0; s--)
      {
         OrderStack* stack = move->stacks[U32(s)];
         if (stack->percent <= reached)
         {
            stack->percent = walked == 0.0f ? 0.0f : stack->percent * edgeLength / walked;
            if (holdsBoundary(stack) && turnBoundary.stack == stack)
               turnBoundary.percent = stack->percent;
            continue;
         }
         if (info.inDuringOrder && stack->indexOf(info.duringOrder) >= 0)
         {
            Con::errorPrintf("trying to delete a during order BAD!");
            break;
         }
         if (holdsBoundary(stack))
         {
            stack->percent = 1.0f;
            if (turnBoundary.stack == stack)
               turnBoundary.percent = 1.0f;
            break;
         }
         if (PlanEditor* editor = PlanEditor::mainThreadEditor())
            for (Order* order : stack->orders)
               editor->forgetOrder(order);
         if (turnBoundary.stack == stack)
            turnBoundary.stack = nullptr;
         move->stacks.erase(U32(s));
         delete stack;
      }
   }
   move->end.position = point;
   endTe->start.position = point;
   info.percentIntoPosEdge = 1.0f;
   info.timeIntoTimeEdge = 0.0f;
}

void Plan::splitAtTurnBoundary(PlanExecInfo& info, S32 boundaryTime, const Point2F& position,
                               GamePlayer* unit)
{
   if (info.currentEdgeID < 0 || U32(info.currentEdgeID) >= edges.size())
   {
      Con::errorPrintf("Plan::splitAtTurnBoundary - execution stands on no edge of the plan");
      return;
   }
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const F32 now = manager ? manager->playbackTime : 0.0f;
   const F32 turnStart = manager ? manager->turnStartTime : 0.0f;
   const U32 currentIndex = U32(info.currentEdgeID);
   PlanEdge* current = edges[currentIndex];
   TurnBoundaryOrder* boundary = makeBoundaryOrder(boundaryTime);
   PlanSelection boundarySelection;
   boundarySelection.setPlan(this, true);
   PlanSelection waitSelection;
   waitSelection.setPlan(this);

   if (PlanTimeEdge* stay = current->asPlanTimeEdge())
   {
      if (boundaryTime != 0)
      {
         stay->duration = 100000.0f;
         PlanPosEdge* move = new PlanPosEdge();
         move->start.position = stay->start.position;
         move->end.position = position;
         PlanTimeEdge* there = new PlanTimeEdge();
         there->start.position = position;
         edges.insert(currentIndex + 1, move);
         edges.insert(currentIndex + 2, there);
         if (currentIndex + 3 < edges.size())
            edges[currentIndex + 3]->setStartPosition(position);
         boundarySelection.edge = move;
         boundarySelection.percent = 1.0f;
         boundarySelection.time = 0.0f;
         waitSelection.edge = there;
         waitSelection.time = 0.0f;
      }
      else
      {
         boundarySelection.edge = stay;
         boundarySelection.time = info.timeIntoTimeEdge;
      }
      if (turnStart == 0.0f && !stay->stacks.empty() && stay->stacks[0]->time == 0.0f && boundaryTime == 0)
      {
         stay->stacks[0]->orders.insert(0, boundary);
         boundarySelection.stack = stay->stacks[0];
         boundarySelection.order = boundary;
      }
      else
      {
         boundarySelection = Plan::insertOrder(boundary, boundarySelection);
      }
      if (!waitSelection.edge)
         waitSelection = boundarySelection;
   }
   else
   {
      // A movement edge: the boundary goes right behind what has run, at the fraction the unit
      // has reached (see the top of the file).
      PlanPosEdge* move = current->asPlanPosEdge();
      const S32 nextStack = info.lastOrderStackExecuted + 1;
      OrderStack* inProgress =
          nextStack >= 0 && U32(nextStack) < move->stacks.size() ? move->stacks[U32(nextStack)] : nullptr;
      S32 duringIndex = inProgress && info.inDuringOrder ? inProgress->indexOf(info.duringOrder) : -1;
      const bool started = inProgress && (info.lastOrderExecuted >= 0 || duringIndex >= 0);
      if (started)
      {
         const S32 at = duringIndex >= 0 ? duringIndex + 1 : info.lastOrderExecuted + 1;
         inProgress->orders.insert(U32(at), boundary);
         boundarySelection.stack = inProgress;
      }
      else
      {
         // Strictly beyond the progress the last tick computed, so the finished turn never meets it,
         // and no further than where the unit stands, so the next turn meets it first.
         const F32 edgeLength = move->length();
         const F32 reached =
             edgeLength == 0.0f ? 1.0f : 1.0f - (move->end.position - position).len() / edgeLength;
         // Never past the edge's end: a plan cut where the unit stands has it at 1 already, and a
         // stack beyond 1 would make the saved plan unreadable.
         const F32 justBeyond = std::min(std::nextafter(info.percentIntoPosEdge, 2.0f), 1.0f);
         OrderStack* stack = new OrderStack();
         stack->percent = reached > info.percentIntoPosEdge ? reached : justBeyond;
         stack->time = -1.0f;
         stack->orders.push_back(boundary);
         // Behind the stacks not yet run that lie no further (an earlier boundary the unit has not
         // passed, held up by a fight), so the stacks stay in order along the edge.
         U32 insertAt = nextStack < 0 ? 0u : U32(nextStack);
         if (insertAt > move->stacks.size())
            insertAt = move->stacks.size();
         while (insertAt < move->stacks.size() && move->stacks[insertAt]->percent <= stack->percent)
            insertAt++;
         move->stacks.insert(insertAt, stack);
         boundarySelection.stack = stack;
      }
      boundarySelection.edge = move;
      boundarySelection.order = boundary;
      boundarySelection.percent = boundarySelection.stack->percent;
      boundarySelection.time = -1.0f;
      waitSelection = boundarySelection;
   }

   if (unit && manager && unit->team == manager->activeTeam && unit->planFlags.waiting &&
       unit->planFlags.waitingUntil > 0.0f)
   {
      WaitOrder* wait = new WaitOrder(unit->planFlags.waitingUntil - now);
      if (waitSelection.stack && waitSelection.order)
      {
         // Right behind the boundary order in its stack.
         const S32 at = waitSelection.stack->indexOf(waitSelection.order);
         waitSelection.stack->orders.insert(U32(at + 1), wait);
      }
      else
         Plan::insertOrder(wait, waitSelection);
   }

   if (PlanTimeEdge* stay = current->asPlanTimeEdge())
      stay->dragLimitB = boundarySelection.time;

   turnBoundary.reset();
   turnBoundary.setPlan(this, true);
   turnBoundary.unitId = unit ? unit->id : info.unitId;
   turnBoundary.edge = boundarySelection.edge;
   turnBoundary.stack = boundarySelection.stack;
   turnBoundary.order = boundarySelection.order;
   turnBoundary.time = boundarySelection.time;
   turnBoundary.percent = boundarySelection.percent;
   turnBoundary.insertBefore = true;
   if (!turnBoundary.edge)
      Con::errorPrintf("WHAT THE HELL NO EDGE?"
                       "?!?!?");
}

void Plan::deleteEdgesAfterTurnBoundary()
{
   const S32 index = indexOf(turnBoundary.edge);
   if (index < 0)
      return;
   const U32 keep = U32(index) + (turnBoundary.edge->isTimeEdge() ? 1 : 2);
   while (edges.size() > keep)
   {
      PlanEdge* last = edges.last();
      if (highlightedEdge == last)
         highlightedEdge = nullptr;
      edges.pop_back();
      delete last;
   }
}

bool Plan::clampSelectionToTurnBoundary(PlanSelection& selection, bool fix)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!turnBoundary.order || !turnBoundary.edge || (manager && manager->turnStartTime == 0.0f) || !manager)
      return true;
   if (selection.getPlan() == this)
   {
      const S32 boundaryEdge = indexOf(turnBoundary.edge);
      const S32 selectedEdge = indexOf(selection.edge);
      if (selectedEdge > boundaryEdge)
         return true;
      if (selectedEdge == boundaryEdge)
      {
         if (selection.stack && selection.stack == turnBoundary.stack)
         {
            if (selection.stack->indexOf(selection.order) > selection.stack->indexOf(turnBoundary.order))
               return true;
         }
         else if (turnBoundary.edge->isTimeEdge() ? selection.time > turnBoundary.time
                                                  : selection.percent > turnBoundary.percent)
            return true;
      }
   }
   if (!fix)
      return false;
   turnBoundary.unitId = selection.getUnit() ? selection.unitId : -1;
   const S32 unitId = turnBoundary.unitId;
   selection = turnBoundary;
   selection.setPlan(this);
   selection.unitId = unitId;
   if (selection.edge && !selection.edge->isTimeEdge())
   {
      const S32 next = indexOf(selection.edge) + 1;
      if (next > 0 && U32(next) < edges.size())
      {
         PlanEdge* following = edges[U32(next)];
         selection.edge = following;
         selection.time = 0.0f;
         selection.percent = 0.0f;
         selection.stack = nullptr;
         selection.order = nullptr;
         selection.insertBefore = false;
         if (!following->stacks.empty() && following->stacks[0]->time == 0.0f)
         {
            selection.stack = following->stacks[0];
            selection.order = selection.stack->orders.empty() ? nullptr : selection.stack->orders[0];
         }
      }
   }
   return false;
}
