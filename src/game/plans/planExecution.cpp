// Plan execution: one tick moves the unit's cursor along its current plan, runs the order stacks
// the unit has reached and holds on an order that is not finished (the during order), which is
// ticked every tick until it lets the plan go on. Only the unit's record is written, never the plan.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/plans/order.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <algorithm>
#include <cstdio>

namespace
{
/// A "debugScript..." hook with the unit's team and number in its team, and two more values when
/// given; only while the manager asks for them and scripts defined the function.
void callHook(const char* name, const GamePlayer* unit, const Point2F* point = nullptr)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || !manager->mDebugCallScriptTickState || DedavudeZozoroz::isOffMainThread() ||
       !Con::functionExists(name))
      return;
   char team[16], number[16], x[32], y[32];
   std::snprintf(team, sizeof(team), "%d", unit->team);
   std::snprintf(number, sizeof(number), "%d", manager->getUnitNumberInTeam(unit));
   const char* argv[] = {name, team, number, x, y};
   // The count stops before x and y, which hold nothing until a point has filled both buffers.
   S32 argc = 3;
   if (point)
   {
      std::snprintf(x, sizeof(x), "%g", F64(point->x));
      std::snprintf(y, sizeof(y), "%g", F64(point->y));
      argc = 5;
   }
   Con::executeFunction(argc, argv);
}

bool tracing(const GamePlayer* unit)
{
   return gDebugPlanForUnit && unit->id == gDebugPlanForUnitId;
}

F64 playbackTime()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? F64(manager->playbackTime) : 0.0;
}

const char* typeName(const Order* order)
{
   return getOrderTypeName(order->type);
}

/// Whether the edge is the stay a plan ended on before a turn boundary, with that boundary not yet
/// run: the split put it on the stay just beyond the stay's end. The plan ends there as it did in
/// the turn that was played, whatever was added after the stay for the next turn; the next turn
/// starts at the boundary and goes on from it.
bool endsBeforeItsBoundary(const PlanEdge& edge, const PlanExecInfo& info)
{
   const PlanTimeEdge* stay = edge.asPlanTimeEdge();
   if (!stay)
      return false;
   // The scan starts behind the last finished stack, so a boundary already run no longer ends the
   // plan; with nothing run yet, -1 + 1 gives 0. The test against the duration is strict: on a
   // stay of 96, an unrun boundary at 97 makes the answer true, one at 96 does not.
   for (S32 s = std::max(info.lastOrderStackExecuted + 1, 0); U32(s) < stay->stacks.size(); s++)
   {
      const OrderStack* stack = stay->stacks[U32(s)];
      if (stack->time > stay->duration)
         for (const Order* order : stack->orders)
            if (order->type == OT_TurnBoundaryOrder)
               return true;
   }
   return false;
}
} // namespace

/// While an outcome is being prepared the live state's units tell their timelines where edges start.
static void signalEdgeStart(GamePlayer* unit, bool movement)
{
   // Planner copies go through the same startEdge code, so they are turned away here, along with
   // calls off the main thread.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || !manager->signalling || !gSignalEdgeStartHook || unit->inPlannerCopy ||
       DedavudeZozoroz::isOffMainThread())
      return;
   gSignalEdgeStartHook(unit, movement, manager->playbackTime);
}

// --- the plan tick -----------------------------------------------------------------------------------------

void Plan::tick(PlanExecInfo& info, GamePlayer* unit)
{
   if (!unit)
      return;
   callHook("debugScriptPlanTickStart", unit);
   if (info.finishedPlan)
      callHook("debugScriptPlanAlreadyFinished", unit);

   const UnitPlanFlags& flags = unit->planFlags;
   const bool moveAndShoot = unit->dataBlock && unit->dataBlock->moveAndShoot;
   // The first tick runs whatever state the unit is in, and clearing firstTickPending below limits
   // that exemption to one tick. Afterwards a waiting unit does not follow, and an engaged one
   // follows only with moveAndShoot set and both pauseIfEngaged and stopOnEngage clear.
   const bool follows = info.firstTickPending ||
                        (!flags.waiting && (unit->engaged == 0 ||
                                            (moveAndShoot && !flags.pauseIfEngaged && !flags.stopOnEngage)));
   if (!follows)
      callHook("debugScriptPlanNotFollowingPlan", unit);
   else
   {
      info.firstTickPending = false;
      // One tick may cross several edges: when an edge finishes, the next is started and ticked at
      // once, and the loop ends at the first one that is not done. A stay of duration 0 with
      // nothing holding it costs no tick of its own, because its first step of 32 already reaches
      // the end.
      while (!info.finishedPlan)
      {
         // An edge number outside the plan, negative ones included, ends the tick without marking
         // the plan finished.
         if (info.currentEdgeID < 0 || U32(info.currentEdgeID) >= edges.size())
            break;
         const bool finished = edges[U32(info.currentEdgeID)]->tick(info, unit);
         if (finished)
         {
            callHook("debugScriptEdgeFinished", unit);
            // endsBeforeItsBoundary reads the stack cursor of the edge just finished, so it must
            // be asked before startEdge puts that cursor back to -1. When the plan ends here,
            // currentEdgeID and the cursor keep their places.
            if (U32(info.currentEdgeID) + 1 < edges.size() &&
                !endsBeforeItsBoundary(*edges[U32(info.currentEdgeID)], info))
            {
               info.currentEdgeID++;
               edges[U32(info.currentEdgeID)]->startEdge(info, unit);
            }
            else
               info.finishedPlan = true;
         }
         else
            callHook("debugScriptEdgeDidntFinish", unit);
         // This flag and stopTickAfterReset each ask for a single stop. They are cleared as they
         // are honoured, or the next tick would break off early too. Returning also skips the
         // debugScriptFinishedPlanTick hook.
         if (info.noMoreExecutionForNow)
         {
            info.noMoreExecutionForNow = false;
            return;
         }
         if (info.stopTickAfterReset)
         {
            info.stopTickAfterReset = false;
            return;
         }
         if (!finished)
            break;
      }
   }
   callHook("debugScriptFinishedPlanTick", unit);
}

S32 Plan::indexOf(const PlanEdge* edge) const
{
   for (U32 i = 0; i < edges.size(); i++)
      if (edges[i] == edge)
         return S32(i);
   return -1;
}

S32 PlanEdge::indexOf(const OrderStack* stack) const
{
   for (U32 i = 0; i < stacks.size(); i++)
      if (stacks[i] == stack)
         return S32(i);
   return -1;
}

// --- running the stacks ------------------------------------------------------------------------------------

bool PlanEdge::resumeDuringOrder(PlanExecInfo& info, GamePlayer* unit)
{
   // True means the edge may go on, because nothing was held or the held order has just finished;
   // false leaves its recorded progress where it is. Both edge tick methods therefore call this
   // before anything else.
   if (!info.inDuringOrder)
      return true;
   const bool timeEdge = isTimeEdge();
   Order* order = info.duringOrder;
   if (order)
   {
      if (tracing(unit))
         Con::normalPrintf(timeEdge ? "  %.1f   Hello I am during an order and ticking it: %s"
                                    : "  %.1f     Hello I am during an order and ticking it: %s",
                           playbackTime(), typeName(order));
      // The order is ticked before it is asked, so one that completes now frees the edge within
      // the same tick.
      order->tickDuring(info, unit);
      if (!order->isFinished(info, unit))
         return false;
      if (tracing(unit))
         Con::normalPrintf(timeEdge ? "  %.1f   Hello I have finished a duringOrder: %s"
                                    : "  %.1f    Hello I have finished a duringOrder: %s",
                           playbackTime(), typeName(order));
   }
   info.inDuringOrder = false;
   info.duringOrder = nullptr;
   const S32 stackIndex = info.lastOrderStackExecuted + 1;
   const S32 orderIndex = info.lastOrderExecuted + 1;
   // runStacks left the cursor just before the held order, so it is stepped over here or it would
   // be executed a second time. With order 2 of stack 1 held, the cursor reads stack 0, order 1;
   // the next slot holds this very order, and lastOrderExecuted becomes 2. If that slot holds
   // something else, the cursor stays as it is.
   if (order && stackIndex >= 0 && U32(stackIndex) < stacks.size() && orderIndex >= 0 &&
       U32(orderIndex) < stacks[U32(stackIndex)]->orders.size() &&
       stacks[U32(stackIndex)]->orders[U32(orderIndex)] == order)
      info.lastOrderExecuted++;
   return true;
}

// The cursor is a pair: lastOrderStackExecuted is the last stack run to its end, lastOrderExecuted
// the last order done in the stack after it, with -1 for none. True lets the caller advance the
// edge; false stops it for this tick.
bool PlanEdge::runStacks(PlanExecInfo& info, GamePlayer* unit, F32 progress)
{
   // Under an order hold the edge still advances and only its orders stand back. The cursor is
   // untouched, so stacks passed meanwhile become due together once the hold lifts, provided the
   // unit is still on this edge.
   if (unit->planFlags.orderHold)
      return true;
   const bool timeEdge = isTimeEdge();
   for (S32 s = info.lastOrderStackExecuted + 1; s >= 0 && U32(s) < stacks.size(); s++)
   {
      OrderStack* stack = stacks[U32(s)];
      // The first stack beyond progress ends the search, so stacks must be kept in ascending order
      // of place. A stack exactly at progress runs now.
      if (placeOf(stack) > progress)
         break;
      for (S32 o = info.lastOrderExecuted + 1; o >= 0 && U32(o) < stack->orders.size(); o++)
      {
         Order* order = stack->orders[U32(o)];
         // Orders a reaction took run when it fires, not here.
         if (order->disablePlanExecution || unit->isTakenOrder(info, s, o))
         {
            if (tracing(unit))
               Con::normalPrintf(timeEdge ? "  %.1f   Hello I am not executing tyhis order because it has "
                                            "disablePlanExecution=true: %s"
                                          : "  %.1f    Hello I am not executing an order because it has "
                                            "disablePlanExecution: %s",
                                 playbackTime(), typeName(order));
         }
         else
         {
            if (tracing(unit) && order->type != OT_CancelMoveAimOrder)
            {
               const Plan* plan = info.plan.get();
               Con::normalPrintf(
                   timeEdge ? "  %.1f   Hello I am executing an order: %s      (Plan: %s, Edge ID: %i"
                            : "  %.1f    Hello I am executing an order: %s      (Plan: %s, Edge ID: %i",
                   playbackTime(), typeName(order), plan && plan->name ? plan->name : "",
                   plan ? plan->indexOf(this) : -1);
            }
            // The order is asked whether it is finished straight after execute, so instant orders
            // follow one another within a single tick.
            order->execute(info, unit);
            if (!order->isFinished(info, unit))
            {
               info.inDuringOrder = true;
               info.duringOrder = order;
               return false;
            }
         }
         // This test must come before the cursor is written: storing o would overwrite a cursor
         // that the order has just reset.
         if (info.stopTickAfterReset)
            return false;
         // Recorded before the stop test, so an order that finishes and also stops the tick is not
         // executed again when the plan goes on.
         info.lastOrderExecuted = o;
         if (info.finishAndSplit || info.noMoreExecutionForNow)
            return false;
      }
      // The order half goes back to -1 with each completed stack; a leftover 2 would make the next
      // stack begin at its order 3.
      info.lastOrderStackExecuted = s;
      info.lastOrderExecuted = -1;
   }
   return true;
}

// --- position edges ----------------------------------------------------------------------------------------

void PlanPosEdge::startEdge(PlanExecInfo& info, GamePlayer* unit)
{
   // Progress and cursor describe one edge at a time. A stack number left from the previous edge
   // would skip stacks of this one.
   info.percentIntoPosEdge = 0.0f;
   info.lastOrderStackExecuted = -1;
   info.lastOrderExecuted = -1;
   unit->planFlags.movingAlongEdge = true;
   setUnitMoveTarget(unit);
   if (tracing(unit))
      Con::normalPrintf("  %.1f    Hello I am starting a new edge: %i.", playbackTime(),
                        info.plan ? info.plan->indexOf(this) : -1);
   callHook("debugScriptStartPosEdge", unit, &end.position);
   signalEdgeStart(unit, true);
}

bool PlanPosEdge::tick(PlanExecInfo& info, GamePlayer* unit)
{
   if (!resumeDuringOrder(info, unit))
      return false;
   if (unit->engaged == 0)
      setUnitMoveTarget(unit);
   // followPlan tests this flag before the tick; testing it again covers a reaction move that
   // began since then.
   if (unit->planFlags.reactionMove)
      return false;
   const F32 progress = progressOf(unit);
   if (!runStacks(info, unit, progress))
      return false;
   info.percentIntoPosEdge = progress;
   // Arrival means a distance of exactly zero. A unit resting slightly short keeps the edge
   // unfinished, so whatever moves it must land on the end point itself.
   return (end.position - unit->getPosition()).len() == 0.0f;
}

// Progress is measured by the straight distance left, not by distance travelled: 2.5 from the end
// of an edge of length 10 gives 0.75. A unit further from the end than the edge is long gets a
// negative value, and an edge without length counts as complete, which avoids dividing by zero.
F32 PlanPosEdge::progressOf(const GamePlayer* unit) const
{
   const F32 edgeLength = length();
   const F32 remaining = (end.position - unit->getPosition()).len();
   return edgeLength == 0.0f ? 1.0f : 1.0f - remaining / edgeLength;
}

// --- time edges --------------------------------------------------------------------------------------------

void PlanTimeEdge::startEdge(PlanExecInfo& info, GamePlayer* unit)
{
   info.timeIntoTimeEdge = 0.0f;
   info.lastOrderStackExecuted = -1;
   info.lastOrderExecuted = -1;
   unit->planFlags.movingAlongEdge = false;
   if (tracing(unit))
      Con::normalPrintf("  %.1f    Hello I am starting a new edge: %i.", playbackTime(),
                        info.plan ? info.plan->indexOf(this) : -1);
   callHook("debugScriptStartTimeEdge", unit, &start.position);
   // A waypoint the unit passes without waiting is no stop: only a wait, or the plan's end, is.
   const bool last = info.plan && !info.plan->edges.empty() && info.plan->edges.last() == this;
   if (duration > 0.0f || last)
      signalEdgeStart(unit, false);
}

bool PlanTimeEdge::tick(PlanExecInfo& info, GamePlayer* unit)
{
   if (!resumeDuringOrder(info, unit))
      return false;
   // The advanced time is stored only after the stacks let the edge go on, so a hold freezes the
   // stay's clock. A stay of 100 ends on its fourth unheld tick, at 128, and stacks placed up to
   // 128 are still reached in that tick.
   const F32 progress = info.timeIntoTimeEdge + 32.0f;
   if (!runStacks(info, unit, progress))
      return false;
   info.timeIntoTimeEdge = progress;
   return progress >= duration;
}

// --- the turn-boundary hold --------------------------------------------------------------------------------

bool TurnBoundaryOrder::isFinished(PlanExecInfo&, GamePlayer* unit)
{
   // Planner copies pass every boundary at once; only units of the live match are held.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!unit || unit->inPlannerCopy || !manager)
      return true;
   const F32 now = manager->playbackTime;
   // At exactly the boundary time the unit is still held. Otherwise the answer can change the unit
   // below, so this is no pure query to be called at will.
   if (now > time)
   {
      // The clean-up applies only to the boundary that opened the current turn, matched by exact
      // time, and to units outside the active team.
      if (time == manager->turnStartTime && unit->team != manager->activeTeam)
      {
         if (!unit->keepsAimAtTurnBoundary())
            unit->clearAim();
         if (!manager->singlePlayer)
            unit->clearTargetPriorities();
         const bool autoCOS = unit->dataBlock && unit->dataBlock->autoCOS;
         if (!autoCOS && !unit->planFlags.boundaryExempt)
            unit->planFlags.postBoundaryState = true;
      }
      return true;
   }
   // A boundary more than a turn ahead does not hold the plan.
   return time - now > (manager->turnEndTime - manager->turnStartTime) + 100.0f;
}

// --- the unit ----------------------------------------------------------------------------------------------

void WaitOrder::execute(PlanExecInfo& info, GamePlayer* unit)
{
   if (unit)
   {
      unit->planFlags.waiting = true;
      unit->planFlags.waitingUntil = F32(playbackTime()) + waitTime;
   }
   // Plan::tick looks at the waiting flag only when it begins, so without this request the orders
   // behind the wait would still run in the current tick.
   info.noMoreExecutionForNow = true;
}

void GamePlayer::followPlan()
{
   // A wait with an end is over once the clock reaches it.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // A negative waitingUntil marks a wait without an end, which this test leaves alone. A wait of
   // 2000 begun at 3000 ends at 5000, and the plan can resume in that same call.
   if (planFlags.waiting && planFlags.waitingUntil >= 0.0f && manager &&
       manager->playbackTime >= planFlags.waitingUntil)
      planFlags.waiting = false;
   // These two states suspend the plan entirely, but a wait can still expire meanwhile because it
   // is tested first.
   if (planFlags.reactionMove || planFlags.returningToStart)
      return;
   Plan* plan = plans.getCurrentPlan();
   PlanExecInfo* info = plans.getCurrentExecInfo();
   if (plan && info)
      plan->tick(*info, this);
}

// A unit that is dead, deactivated or without a datablock gets no exemption and has its aim
// cleared like the others.
bool GamePlayer::keepsAimAtTurnBoundary() const
{
   return alive && !deactivated && dataBlock && dataBlock->projectileType == 9;
}
