// Live play against replays of the same match in one process: every tick's state hash, the ticks
// where turns start included, is the same when the match is stepped again from its first turn
// start, and also while the planner's worker plans on its own copies of the match beside it. The
// fixture's walkers stand in the middle of their moves (diagonal ones among them, on both sides) at
// the boundaries, and a zone is made while the match steps.

#include "console/console.h"
#include "console/scriptEval.h"
#include "console/simEvents.h"
#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "game/ai/aiThread.h"
#include "game/ai/charon.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/matchHarness.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "platform/platform.h"
#include "platform/threads/thread.h"
#include "support/testPaths.h"

#include <string>

namespace
{
class TurnReplayTests : public SimTest::SimFixture
{
protected:
   GameTest::TurnReplayOptions options() const
   {
      GameTest::TurnReplayOptions match;
      match.levelPath = VL2Test::fixturePath("/game/turnReplayLevel.txt");
      match.folder = "game:";
      match.seed = 31;
      match.turns = 3;
      match.turnLength = 1600;
      return match;
   }

   /// Whether the unit's current plan holds a turn-boundary order on a movement edge: execution
   /// stood in the middle of a move when the turn ended.
   static bool boundaryMidMove(const GamePlayer& unit)
   {
      const Plan* plan = unit.plans.getCurrentPlan();
      if (!plan)
         return false;
      for (const PlanEdge* edge : plan->edges)
         if (!edge->isTimeEdge())
            for (const OrderStack* stack : edge->stacks)
               for (const Order* order : stack->orders)
                  if (order->type == OT_TurnBoundaryOrder && stack->percent > 0.0f && stack->percent < 1.0f)
                     return true;
      return false;
   }

   /// Whether the unit stands well inside a movement edge of its current plan, away from both of
   /// its ends: its plan was cut where it stood in the middle of a move.
   static bool stoppedMidMove(const GamePlayer& unit)
   {
      const Plan* plan = unit.plans.getCurrentPlan();
      if (!plan)
         return false;
      const Point2F at = unit.getPosition();
      for (PlanEdge* edge : plan->edges)
         if (const PlanPosEdge* move = edge->asPlanPosEdge())
         {
            const Point2F along = move->end.position - move->start.position;
            const F32 length = along.len();
            const F32 walked = mDot(at - move->start.position, along) / (length > 0.0f ? length : 1.0f);
            if (walked > 1.0f && walked < length - 1.0f)
               return true;
         }
      return false;
   }

   GameVolume volume{false};
};

TEST_F(TurnReplayTests, EveryTickReplaysAsItWasPlayed)
{
   GameTest::TurnReplay match(options());
   ASSERT_TRUE(match.start()) << match.error();
   match.playLive();
   ASSERT_EQ(match.live().size(), 3u * 50u);

   // The fixture does what it is for: the zone made by the timed event, and a diagonal walker of
   // each side in the middle of its move at a boundary.
   Encounter* encounter = match.manager()->getEncounter();
   ASSERT_NE(encounter, nullptr);
   EXPECT_NE(encounter->findTrigger("replayZone"), nullptr);
   TurnState* state = match.manager()->getTurnState();
   ASSERT_NE(state, nullptr);
   // Walker 1 plans (its plan is split at each boundary); walker 3 is on the other side, whose plans
   // are cut where the units stand.
   ASSERT_NE(state->findUnit(1), nullptr);
   EXPECT_TRUE(boundaryMidMove(*state->findUnit(1)));
   ASSERT_NE(state->findUnit(3), nullptr);
   EXPECT_TRUE(stoppedMidMove(*state->findUnit(3)));

   for (S32 pass = 0; pass < 2; pass++)
   {
      SCOPED_TRACE(pass == 0 ? "first replay" : "second replay");
      const std::map<S32, U64> replayed = match.replay();
      EXPECT_EQ(match.firstDifference(replayed), "");
   }
}

// Units whose plans ended long before the boundary are given more to walk at the planning time:
// unit 5 of the planning side has a waypoint added to its plan as the editor adds one, unit 6 of
// the other side has its plan cut where it stands and a walk appended as the planner's plans are.
// They walk on in the next turn, and the turn in which they stood still replays as it was played,
// stepped again in this process and after the match was saved and loaded.
TEST_F(TurnReplayTests, PlansThatEndedBeforeTheBoundaryTakeNewWaypoints)
{
   GameTest::TurnReplayOptions given = options();
   given.atPlanningTime = [](S32 turn)
   {
      if (turn != 0)
         return;
      TurnState* state = DedavudeZozoroz::instance()->getTurnState();
      GamePlayer* own = state->findUnit(5);
      ASSERT_TRUE(own && own->plans.getCurrentPlan() && own->plans.getCurrentExecInfo());
      // Both stand where their first walks ended.
      EXPECT_EQ(own->getPosition(), Point2F(230.0f, 600.0f));
      own->plans.getCurrentPlan()->addWaypoint(Point2F(230.0f, 450.0f), 0.0f);

      GamePlayer* other = state->findUnit(6);
      ASSERT_TRUE(other && other->plans.getCurrentPlan() && other->plans.getCurrentExecInfo());
      EXPECT_EQ(other->getPosition(), Point2F(970.0f, 600.0f));
      Plan* plan = other->plans.getCurrentPlan();
      PlanExecInfo* info = other->plans.getCurrentExecInfo();
      info->finishedPlan = false;
      plan->cutOffAfter(*info, other->getPosition());
      PlanPosEdge* move = new PlanPosEdge();
      move->start.position = plan->edges.last()->getEndWaypoint().position;
      move->end.position = Point2F(970.0f, 450.0f);
      PlanTimeEdge* stay = new PlanTimeEdge();
      stay->start.position = move->end.position;
      plan->appendEdge(move);
      plan->appendEdge(stay);
   };
   GameTest::TurnReplay match(given);
   ASSERT_TRUE(match.start()) << match.error();
   match.playLive();
   TurnState* state = match.manager()->getTurnState();
   ASSERT_NE(state, nullptr);
   for (S32 id : {5, 6})
   {
      const GamePlayer* unit = state->findUnit(id);
      ASSERT_NE(unit, nullptr);
      EXPECT_EQ(unit->getPosition().y, 450.0f) << "unit " << id << " walked its new waypoint";
   }

   for (S32 pass = 0; pass < 2; pass++)
   {
      SCOPED_TRACE(pass == 0 ? "first replay" : "second replay");
      EXPECT_EQ(match.firstDifference(match.replay()), "");
   }
   ASSERT_TRUE(match.reload("game:/replayEnded.enc")) << match.error();
   EXPECT_EQ(match.firstDifference(match.replay()), "") << "after a reload";
}

// The planner's worker plans the next turn on its own copies while the main thread steps the
// match again from its first turn start: the main thread's hashes stay the live ones, and the
// planner, whose match changed under it all the while, writes the same plans as a pass with the
// match standing still. Run in the thread-sanitizer build, this also shows that the two threads
// share nothing unguarded.
TEST_F(TurnReplayTests, APlannerPassBesideAReplayChangesNeither)
{
   GameTest::TurnReplay match(options());
   ASSERT_TRUE(match.start()) << match.error();
   match.playLive();
   DedavudeZozoroz* manager = match.manager();
   Charon* planner = Charon::matchPlanner();
   ASSERT_NE(planner, nullptr);
   Con::evaluateScript("function showAIProgress(%s, %t, %e) {}"
                       "function getAITurnFinishedThreadedSteps() { $replayWorkerDone = 1; }"
                       "function onAIThreadStopped() {}"
                       "function redoAIStrategyStrings() {}"
                       "function aiTypeAdd() {}");
   gcmTeamWhichCanSeeOppPlans = 0;
   gThisIsAnAITestRun = false;
   const std::string start = "game:/replayStart.enc";
   ASSERT_TRUE(manager->saveEncounter(start.c_str(), "", false));

   // One pass planned while nothing else runs, one with the replay beside the worker.
   auto plan = [&](const std::string& out, bool replayBeside)
   {
      gNeedToRedoNavNodesAndGrid = true;
      planner->finishAIFast = true;
      Platform::setRandomSeed(4711);
      planner->startPlanning(start.c_str(), out.c_str(), true);
      std::map<S32, U64> replayed;
      if (!planner->finished)
      {
         Con::writeIntVariable("$replayWorkerDone", 0);
         planner->startThreadSteps();
         bool replaying = replayBeside;
         if (replaying)
            manager->setPlaybackTime(0.0f);
         for (S32 pass = 0; pass < 2000000; pass++)
         {
            const bool workerDone = Con::readIntVariable("$replayWorkerDone", 0) == 1 &&
                                    (!planner->thread || !planner->thread->isAlive());
            if (replaying)
            {
               manager->stepTicks(1, false);
               replayed[S32(manager->playbackTime)] = manager->getTurnState()->stateHash();
               replaying = S32(manager->playbackTime) < 3 * 1600;
            }
            if (Sim::runCrossThreadCalls() == 0 && !replaying)
            {
               if (workerDone)
                  break;
               Platform::sleep(1);
            }
         }
         planner->initPostThreadSteps(gInternTable->intern(start.c_str()));
      }
      for (S32 calls = 0; !planner->finished && calls < 10000; calls++)
         planner->step();
      EXPECT_TRUE(planner->finished);
      return replayed;
   };
   plan("game:/plannedAlone.enc", false);
   const std::map<S32, U64> beside = plan("game:/plannedBeside.enc", true);
   EXPECT_EQ(match.firstDifference(beside), "");
   const std::string alone = GameTest::fileBytes(volume.native("plannedAlone.enc"));
   ASSERT_FALSE(alone.empty());
   EXPECT_EQ(GameTest::fileBytes(volume.native("plannedBeside.enc")), alone);
}
} // namespace
