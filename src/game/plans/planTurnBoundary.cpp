// Turn boundaries in plans: cutting a plan back to where its unit stands, splitting it where
// execution stands when a turn ends (with the boundary order of the next turn), deleting what lies
// after a boundary and confining edits to after it.
//
// Neither operation changes what execution has already run, so re-simulating the finished turn
// walks the same geometry, runs the same stacks and ends the same edges at the same ticks.
// The split of a movement edge puts the new boundary order into the edge right behind what has run,
// at the fraction the unit has reached; the next turn, which starts at the boundary order, walks on
// along the rest of the edge to its end with the later stacks where they were. A cut keeps the edge
// being walked as it is and adds a way from its end back to where the unit stands; execution is put
// at the end of that way, which is never walked, so the unit stays where it was stopped.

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

/// Takes the stack and its orders out of the editor's hands before they are destroyed.
void forgetOrders(const OrderStack& stack)
{
   if (PlanEditor* editor = PlanEditor::mainThreadEditor())
      editor->forgetStack(&stack);
}

/// Whether the order is the turn boundary of a turn that has started by 'now'.
bool isPastBoundary(const Order* order, F32 now)
{
   return order->type == OT_TurnBoundaryOrder && static_cast<const TurnBoundaryOrder*>(order)->time <= now;
}

/// The last order of the edge that has run or holds the plan, by its stack and place in it; false
/// when execution has run nothing of the edge. The boundaries of started turns that execution
/// stands at count as reached: a turn start placed execution there, and every replay of that turn
/// start looks for them where they are.
bool lastOrderReached(const PlanEdge& edge, const PlanExecInfo& info, F32 now, S32& stackIndex,
                      S32& orderIndex)
{
   const S32 inProgress = info.lastOrderStackExecuted + 1;
   if (inProgress >= 0 && U32(inProgress) < edge.stacks.size())
   {
      const OrderStack* stack = edge.stacks[U32(inProgress)];
      const S32 during = info.inDuringOrder ? stack->indexOf(info.duringOrder) : -1;
      S32 last = std::max(during, std::min(info.lastOrderExecuted, S32(stack->orders.size()) - 1));
      while (U32(last + 1) < stack->orders.size() && isPastBoundary(stack->orders[U32(last + 1)], now))
         last++;
      if (last >= 0)
      {
         stackIndex = inProgress;
         orderIndex = last;
         return true;
      }
   }
   for (S32 s = std::min(info.lastOrderStackExecuted, S32(edge.stacks.size()) - 1); s >= 0; s--)
      if (!edge.stacks[U32(s)]->orders.empty())
      {
         stackIndex = s;
         orderIndex = S32(edge.stacks[U32(s)]->orders.size()) - 1;
         return true;
      }
   return false;
}

/// Takes off the move what execution has not run: the rest of the stack in progress as a stack of
/// its own, then the later stacks up to the last one holding a turn boundary, in order; the stacks
/// beyond are destroyed. What has run stays where it is.
Vector<OrderStack*> takeUnrunStacks(PlanPosEdge& move, const PlanExecInfo& info, F32 now,
                                    PlanSelection& turnBoundary)
{
   Vector<OrderStack*> taken;
   S32 firstUnrun = std::max(info.lastOrderStackExecuted + 1, 0);
   S32 stackIndex = -1, orderIndex = -1;
   if (lastOrderReached(move, info, now, stackIndex, orderIndex) && stackIndex == firstUnrun)
   {
      OrderStack* started = move.stacks[U32(stackIndex)];
      if (U32(orderIndex) + 1 < started->orders.size())
      {
         OrderStack* rest = new OrderStack();
         for (U32 o = U32(orderIndex) + 1; o < started->orders.size(); o++)
            rest->orders.push_back(started->orders[o]);
         started->orders.setSize(U32(orderIndex) + 1);
         taken.push_back(rest);
      }
      firstUnrun++;
   }
   for (S32 s = S32(move.stacks.size()) - 1; s >= firstUnrun; s--)
   {
      OrderStack* stack = move.stacks[U32(s)];
      if (info.inDuringOrder && stack->indexOf(info.duringOrder) >= 0)
      {
         Con::errorPrintf("trying to delete a during order BAD!");
         break;
      }
      if (holdsBoundary(stack))
         break;
      if (turnBoundary.stack == stack)
         turnBoundary.stack = nullptr;
      forgetOrders(*stack);
      move.stacks.erase(U32(s));
      delete stack;
   }
   for (U32 s = U32(firstUnrun); s < move.stacks.size(); s++)
      taken.push_back(move.stacks[s]);
   if (U32(firstUnrun) < move.stacks.size())
      move.stacks.setSize(U32(firstUnrun));
   return taken;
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
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const F32 now = manager ? manager->playbackTime : 0.0f;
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
      forgetEdge(last);
      edges.pop_back();
      delete last;
   }

   PlanEdge* current = edges[U32(info.currentEdgeID)];
   if (PlanTimeEdge* stay = current->asPlanTimeEdge())
   {
      // A plan that has ended already ends where the unit stands. Its last stay ran past its
      // duration and the stacks there, so it keeps both; so does the stay once a turn start has
      // put execution at the boundary beyond its end.
      if (info.finishedPlan || info.timeIntoTimeEdge > stay->duration)
         return;
      // What has run stays, even where the last tick ran it beyond the time the record counts.
      S32 stackIndex = -1, orderIndex = -1;
      const Order* kept = lastOrderReached(*stay, info, now, stackIndex, orderIndex)
                              ? stay->stacks[U32(stackIndex)]->orders[U32(orderIndex)]
                              : nullptr;
      stay->duration = info.timeIntoTimeEdge;
      stay->trimStacksAfterDuration(kept, info.timeIntoTimeEdge == 0.0f && !kept);
      return;
   }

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
   {
      if (turnBoundary.stack == stack)
         turnBoundary.stack = nullptr;
      forgetOrders(*stack);
      delete stack;
   }
   endTe->stacks.clear();
   endTe->duration = 0.0f;

   // The move keeps the geometry it was walked with, so re-simulating it takes the same steps; what
   // has not run of it comes off, to be run where the unit stands (below) or dropped.
   PlanPosEdge* move = current->asPlanPosEdge();
   Vector<OrderStack*> unrun = takeUnrunStacks(*move, info, now, turnBoundary);

   // The plan goes on to where the unit stands: from the end of the move back to the point, a way
   // execution is put at the end of and never walks, and a stay there that ends the plan.
   PlanTimeEdge* there = endTe;
   if (move->end.position != point)
   {
      PlanPosEdge* back = new PlanPosEdge();
      back->start.position = move->end.position;
      back->end.position = point;
      there = new PlanTimeEdge();
      there->start.position = point;
      edges.push_back(back);
      edges.push_back(there);
      info.currentEdgeID = S32(edges.size()) - 2;
      info.lastOrderStackExecuted = -1;
      info.lastOrderExecuted = -1;
   }
   for (OrderStack* stack : unrun)
   {
      stack->time = 0.0f;
      stack->percent = -1.0f;
      there->stacks.push_back(stack);
      if (turnBoundary.stack == stack)
      {
         turnBoundary.edge = there;
         turnBoundary.time = 0.0f;
      }
   }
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
      if (boundaryTime != 0 && info.finishedPlan)
      {
         // The plan ended before the boundary. The stay keeps its length, so the finished turn ends
         // the plan at the same tick, and the boundary goes on the stay just beyond the time spent
         // there, where the ended plan never comes back to.
         OrderStack* stack = new OrderStack();
         stack->time = std::nextafter(info.timeIntoTimeEdge, HUGE_VALF);
         stack->percent = -1.0f;
         stack->orders.push_back(boundary);
         U32 insertAt = 0;
         while (insertAt < stay->stacks.size() && stay->stacks[insertAt]->time <= info.timeIntoTimeEdge)
            insertAt++;
         stay->stacks.insert(insertAt, stack);
         boundarySelection.edge = stay;
         boundarySelection.stack = stack;
         boundarySelection.order = boundary;
         boundarySelection.time = stack->time;
         waitSelection = boundarySelection;
      }
      else if (boundaryTime != 0)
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
      else if (!boundarySelection.order)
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
         U32 at = U32(duringIndex >= 0 ? duringIndex + 1 : info.lastOrderExecuted + 1);
         // Behind the boundaries of earlier turns the unit has not passed (an order that held it
         // through a whole turn), so each turn start finds its own boundary where it was put.
         while (at < inProgress->orders.size() && inProgress->orders[at]->type == OT_TurnBoundaryOrder &&
                static_cast<const TurnBoundaryOrder*>(inProgress->orders[at])->time <= F32(boundaryTime))
            at++;
         inProgress->orders.insert(at, boundary);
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
   deleteEdgesBeyond(U32(index) + (turnBoundary.edge->isTimeEdge() ? 1 : 2));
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
   // The selection moves to the boundary with its own insertion flags: the boundary position's
   // insert-before mark would put a new order in front of the boundary, in the turn already played.
   const bool insertAtFront = selection.insertAtFront;
   const bool insertBefore = selection.insertBefore;
   selection = turnBoundary;
   selection.insertAtFront = insertAtFront;
   selection.insertBefore = insertBefore;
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
