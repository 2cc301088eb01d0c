// What the flow orders do when execution reaches them.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"

void ActionOrder::execute(PlanExecInfo& info, GamePlayer*)
{
   // Starts the timer; from here on a value of 0 or more means running and -1 means stopped.
   info.actionTimer = 0;
}

void ActionOrder::tickDuring(PlanExecInfo& info, GamePlayer*)
{
   if (info.actionTimer >= 0)
      info.actionTimer += 32;
}

// The timer must pass the action time, not just reach it. With spActionTime 96 the ticks bring it
// to 32, 64, 96 and then 128, where the order finishes; without a manager the limit is 0 and one
// tick is enough. Resetting to -1 keeps tickDuring from counting on.
bool ActionOrder::isFinished(PlanExecInfo& info, GamePlayer*)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const S32 actionTime = manager ? manager->spActionTime : 0;
   if (info.actionTimer > actionTime)
   {
      info.actionTimer = -1;
      return true;
   }
   return false;
}

void RandomDecisionOrder::execute(PlanExecInfo& info, GamePlayer* unit)
{
   // Drawn from the generator of the state being stepped, so a copy stepped elsewhere draws the same.
   TurnState* state = unit ? unit->tickState() : nullptr;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   F32 draw = 0.0f;
   if (state)
      draw = state->random().randomUnit();
   else if (manager)
      draw = manager->random().randomUnit();
   // The test is strict: a probability of 0.3 carries on with a draw of 0.25 and skips with 0.3.
   // With neither state nor manager the draw is 0, so a positive probability goes on.
   if (probability > draw)
      return;
   const Plan* plan = info.plan.get();
   if (!plan || info.currentEdgeID < 0 || U32(info.currentEdgeID) >= plan->edges.size())
      return;
   const PlanEdge* edge = plan->edges[U32(info.currentEdgeID)];
   const S32 stackIndex = info.lastOrderStackExecuted + 1;
   if (stackIndex < 0 || U32(stackIndex) >= edge->stacks.size())
      return;
   // Marks the last order of the running stack as executed: in a stack of four this stores 3,
   // leaving nothing after it to run.
   info.lastOrderExecuted = S32(edge->stacks[U32(stackIndex)]->orders.size()) - 1;
   info.stopTickAfterReset = true;
}

void TAWOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (!unit)
      return;
   // Saved before isFinished clears movingAlongEdge for a waiting unit; a second execute during
   // the wait would save false and lose the movement.
   unit->planFlags.signalSavedMoving = unit->planFlags.movingAlongEdge;
   TurnState* state = unit->tickState();
   if (sends && state)
      state->signalReceived(this, unit->team);
}

bool TAWOrder::isFinished(PlanExecInfo&, GamePlayer* unit)
{
   if (!unit)
      return true;
   TurnState* state = unit->tickState();
   if (waits && state && !state->canProceedOnSignal(signal, unit->team))
   {
      unit->planFlags.movingAlongEdge = false;
      return false;
   }
   unit->planFlags.movingAlongEdge = unit->planFlags.signalSavedMoving;
   return true;
}

void ScriptEvalOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   // Against a peer neither side runs script orders (each side would run only its own); planner
   // copies and other threads never call scripts.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!unit || unit->inPlannerCopy || (manager && !manager->singlePlayer) ||
       DedavudeZozoroz::isOffMainThread())
      return;
   const char* text = script ? script : "";
   Con::normalPrintf("ScriptEvalOrder: %s", text);
   if (!Con::functionExists("evalFromScriptOrder"))
      return;
   const char* argv[] = {"evalFromScriptOrder", text};
   Con::executeFunction(2, argv);
}

void CallTurnBreakOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   TurnState* state = unit ? unit->tickState() : nullptr;
   // The break is set for an absolute time: now at 4000 with a delay of 1500 asks for 5500.
   if (state)
      state->callNamedTurnBreak(state->now() + delay, nullptr);
}

void SuspendTurnBreakOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   TurnState* state = unit ? unit->tickState() : nullptr;
   if (state)
      state->turnBreakSuspended = true;
}
