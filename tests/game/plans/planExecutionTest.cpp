/*
 * Drives units through small plans in ticks of 32 ms and checks which orders ran, in which tick,
 * and what the unit's execution record says afterwards. A test builds edges, attaches stacks of
 * orders at an offset (milliseconds on a time edge, a fraction of the way on a move), hands the
 * edges to a unit and then calls step. Recording orders append their name to runLog, so its
 * contents show both order and timing, and an empty log means the awaited order has not run yet.
 * Playback time, turn times, the datablock and runLog outlive a single unit, so the table-driven
 * tests reset what their next case depends on and remove the old unit first.
 */
#include "game/gameVariables.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/plans/planTestSupport.h"
#include "support/testSupport.h"

using namespace PlanTest;

namespace
{
class PlanExecution : public PlanFixture
{
};

// The trailing space matters: recorded hook names are compared as one string in which a space
// follows each name.
const char* const kPlanTickStart = "debugScriptPlanTickStart ";
const char* const kEnd = "debugScriptFinishedPlanTick ";

TEST_F(PlanExecution, AnEmptyPlanCallsOnlyTheStartAndEndHooks)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   givePlan(unit, {});
   recordHooks();
   step();
   EXPECT_EQ(takeHooks(), std::string(kPlanTickStart) + kEnd);
   // A plan without edges is not reported as finished, which sets it apart from a plan whose last
   // edge has been completed.
   EXPECT_FALSE(unit->plans.getCurrentExecInfo()->finishedPlan);
}

TEST_F(PlanExecution, EdgesFinishInOneTickAndAFinishedPlanSaysSo)
{
   // Two zero-length time edges and a zero-length move: all finish in the first tick.
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   PlanTimeEdge* first = timeEdge(Point2F(100, 100), 0.0f);
   PlanPosEdge* move = posEdge(Point2F(100, 100), Point2F(100, 100));
   PlanTimeEdge* last = timeEdge(Point2F(100, 100), 0.0f);
   addStack(first, 0.0f, {new RecordingOrder(&runLog, "a")});
   addStack(move, 0.5f, {new RecordingOrder(&runLog, "b")});
   addStack(move, 1.0f, {new RecordingOrder(&runLog, "c")});
   // The offset of 32 lies past this edge's zero duration, yet "d" is expected: the first tick
   // brings 32 ms, so the stack is just due in the same tick that finishes the edge.
   addStack(last, 32.0f, {new RecordingOrder(&runLog, "d")});
   givePlan(unit, {first, move, last});
   recordHooks();
   step();
   EXPECT_EQ(runLog, (std::vector<std::string>{"a", "b", "c", "d"}));
   // Three edges finish but only two announce a start, because the first edge of a plan begins
   // without a start hook. The start hook's name depends on the kind of edge entered.
   EXPECT_EQ(takeHooks(), std::string(kPlanTickStart) +
                              "debugScriptEdgeFinished debugScriptStartPosEdge debugScriptEdgeFinished "
                              "debugScriptStartTimeEdge debugScriptEdgeFinished " +
                              kEnd);
   const PlanExecInfo* info = unit->plans.getCurrentExecInfo();
   EXPECT_TRUE(info->finishedPlan);
   // The edge index stays on the last edge (0, 1, 2) instead of moving past the end.
   EXPECT_EQ(info->currentEdgeID, 2);
   // A further tick on a finished plan reports that it is already finished and runs no order
   // again, so the log keeps its four entries.
   step();
   EXPECT_EQ(takeHooks(), std::string(kPlanTickStart) + "debugScriptPlanAlreadyFinished " + kEnd);
   EXPECT_EQ(runLog.size(), 4u);
}

TEST_F(PlanExecution, TimeEdgeStacksRunWhenDueAndNeverBeyondTheDuration)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   PlanTimeEdge* stay = timeEdge(Point2F(100, 100), 100.0f);
   addStack(stay, 40.0f, {new RecordingOrder(&runLog, "at 40")});
   addStack(stay, 96.0f, {new RecordingOrder(&runLog, "at 96")});
   addStack(stay, 140.0f, {new RecordingOrder(&runLog, "beyond")});
   givePlan(unit, {stay});
   // One row per tick, holding the whole log so far. After tick 1 the edge time is 32 and nothing
   // is due; tick 2 reaches 64 and passes 40; tick 3 reaches 96, and a stack exactly at the
   // current time counts as due. The rows after that prove that nothing is repeated and that the
   // stack at 140 stays silent once the edge is over.
   const std::vector<std::vector<std::string>> expected = {
       {}, {"at 40"}, {"at 40", "at 96"}, {"at 40", "at 96"}, {"at 40", "at 96"}, {"at 40", "at 96"}};
   for (U32 tick = 0; tick < expected.size(); tick++)
   {
      step();
      EXPECT_EQ(runLog, expected[tick]) << "tick " << tick + 1;
   }
   // 32, 64, 96, 128: the edge finishes on the fourth tick, before the stack at 140 is due.
   EXPECT_TRUE(unit->plans.getCurrentExecInfo()->finishedPlan);
}

TEST_F(PlanExecution, DisabledOrdersAreSkippedButCountAsRun)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   PlanTimeEdge* stay = timeEdge(Point2F(100, 100), 1000.0f);
   // The 5 would make this order hold the stack for five ticks. Since the order is disabled,
   // neither its execution nor its hold may happen, and "last" must run in the same tick.
   RecordingOrder* skipped = new RecordingOrder(&runLog, "skipped", 5);
   skipped->disablePlanExecution = true;
   addStack(stay, 0.0f, {new RecordingOrder(&runLog, "first"), skipped, new RecordingOrder(&runLog, "last")});
   givePlan(unit, {stay});
   step();
   EXPECT_EQ(runLog, (std::vector<std::string>{"first", "last"}));
   const PlanExecInfo* info = unit->plans.getCurrentExecInfo();
   // A stack that has run to its end is recorded by its index, and the order index goes back to
   // -1. A skipped order must not keep the stack from being recorded this way.
   EXPECT_EQ(info->lastOrderStackExecuted, 0);
   EXPECT_EQ(info->lastOrderExecuted, -1);
   EXPECT_FALSE(info->inDuringOrder);
}

TEST_F(PlanExecution, AFinishingDuringOrderFreesTheRestOfItsStackThatTick)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   PlanTimeEdge* stay = timeEdge(Point2F(100, 100), 1000.0f);
   // The 2 is the number of during ticks: "hold" executes on tick 1, is ticked on 2 and 3, and
   // finishes on 3, where "after" follows at once.
   addStack(stay, 0.0f, {new RecordingOrder(&runLog, "hold", 2), new RecordingOrder(&runLog, "after")});
   givePlan(unit, {stay});
   step();
   EXPECT_EQ(runLog, (std::vector<std::string>{"hold"}));
   EXPECT_TRUE(unit->plans.getCurrentExecInfo()->inDuringOrder);
   // While the order holds no time passes on the edge.
   EXPECT_EQ(unit->plans.getCurrentExecInfo()->timeIntoTimeEdge, 0.0f);
   step();
   step();
   EXPECT_EQ(runLog, (std::vector<std::string>{"hold", "hold during", "hold during", "after"}));
   const PlanExecInfo* info = unit->plans.getCurrentExecInfo();
   EXPECT_FALSE(info->inDuringOrder);
   EXPECT_EQ(info->lastOrderStackExecuted, 0);
   // Three ticks have passed but only one counts on the edge: time resumes in the tick in which
   // the order finishes, giving 32 and not 96.
   EXPECT_EQ(info->timeIntoTimeEdge, 32.0f);
}

TEST_F(PlanExecution, AMoveRunsItsStacksAsTheUnitGetsThere)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   PlanTimeEdge* first = timeEdge(Point2F(100, 100), 0.0f);
   PlanPosEdge* move = posEdge(Point2F(100, 100), Point2F(130, 100));
   PlanTimeEdge* last = timeEdge(Point2F(130, 100), 0.0f);
   // On a move the offset is a fraction of the edge, so 0.5 between x = 100 and x = 130 is due at
   // x = 115.
   addStack(move, 0.5f, {new RecordingOrder(&runLog, "half")});
   givePlan(unit, {first, move, last});
   // Zero means "not yet run" and also ends the loop's condition once set. If the stack never ran
   // within 20 ticks, ranAt would stay 0 and the check for tick 6 would fail.
   S32 ranAt = 0;
   for (S32 tick = 1; tick <= 20 && ranAt == 0; tick++)
   {
      step();
      if (!runLog.empty())
      {
         ranAt = tick;
         // The plan ticks before the unit moves: the stack runs once the unit has walked half.
         EXPECT_GE(unit->getPosition().x, 115.0f);
      }
   }
   EXPECT_EQ(ranAt, 6);
   // The extra ticks let the unit walk the second half, so that the move and the zero-length last
   // edge can both finish.
   for (S32 tick = 0; tick < 10; tick++)
      step();
   EXPECT_EQ(unit->getPosition(), Point2F(130, 100));
   EXPECT_TRUE(unit->plans.getCurrentExecInfo()->finishedPlan);
}

TEST_F(PlanExecution, TurnBoundaryHoldsOnlyWithinTheTurn)
{
   // The turn is 5000 ms long, and the table's limits are built on that length. The first step
   // puts playback time at 32, so the furthest boundary that holds is 32 + 5000 + 100 = 5132.
   manager->turnStartTime = 0.0f;
   manager->turnEndTime = 5000.0f;
   const struct
   {
      // The time at which the boundary order lets go. A value already behind the playback time,
      // such as 0, does not hold at all.
      F32 boundary;
      // A unit in a planner copy runs through the boundary even where the same time would hold an
      // ordinary unit.
      bool plannerCopy;
      bool holds;
   } cases[] = {
       {200.0f, false, true},
       // A turn plus 100 ms ahead still holds, a turn plus 101 does not.
       {5000.0f + 32.0f + 100.0f, false, true},
       {5000.0f + 32.0f + 101.0f, false, false},
       {0.0f, false, false},
       {200.0f, true, false},
   };
   for (const auto& c : cases)
   {
      runLog.clear();
      // Without this reset the second case would start at 32 and the distances to the boundary
      // would no longer match the table.
      manager->playbackTime = 0.0f;
      GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
      unit->inPlannerCopy = c.plannerCopy;
      PlanTimeEdge* stay = timeEdge(Point2F(100, 100), 1000.0f);
      addStack(stay, 0.0f, {new TurnBoundaryOrder(c.boundary), new RecordingOrder(&runLog, "after")});
      givePlan(unit, {stay});
      step();
      EXPECT_EQ(unit->plans.getCurrentExecInfo()->inDuringOrder, c.holds) << c.boundary;
      // The order behind the boundary shows the same result from the other side: it runs in this
      // very tick when the boundary does not hold, and stays out of the log when it does.
      EXPECT_EQ(runLog.empty(), c.holds) << c.boundary;
      // The next case adds a unit with id 1 again, so this one is taken out of the state first and
      // then deleted here by the test.
      state->removeUnit(unit);
      unit->inPlannerCopy = false;
      delete unit;
   }
}

TEST_F(PlanExecution, TheBoundaryLeavesOtherSideUnitsInThePostBoundaryState)
{
   // The boundary order below uses the same time, 64, so the ticks at 32, 64 and 96 carry the unit
   // up to the turn's start and past it.
   manager->turnStartTime = 64.0f;
   manager->activeTeam = 1;
   const struct
   {
      S32 team;
      bool autoCOS;
      bool exempt;
      // Expected only for a unit that is not on the active team, has no autoCOS and is not exempt.
      // The last two rows each switch on one exception to show that either is enough.
      bool postBoundary;
   } cases[] = {
       {1, false, false, false},
       {2, false, false, true},
       {2, true, false, false},
       {2, false, true, false},
   };
   for (const auto& c : cases)
   {
      manager->playbackTime = 0.0f;
      datablock->autoCOS = c.autoCOS;
      GamePlayer* unit = addUnit(1, c.team, Point2F(100, 100));
      unit->planFlags.boundaryExempt = c.exempt;
      // Starts from a non-zero mode so that a reset at the boundary can be seen.
      unit->aimMode = 1;
      PlanTimeEdge* stay = timeEdge(Point2F(100, 100), 1000.0f);
      addStack(stay, 0.0f, {new TurnBoundaryOrder(64.0f)});
      givePlan(unit, {stay});
      for (S32 tick = 0; tick < 3; tick++)
         step();
      EXPECT_FALSE(unit->plans.getCurrentExecInfo()->inDuringOrder);
      EXPECT_EQ(unit->planFlags.postBoundaryState, c.postBoundary) << c.team << c.autoCOS << c.exempt;
      // Aim mode follows the team alone: the other side's unit is reset to 0 even when autoCOS or
      // the exemption spares it the post-boundary state.
      EXPECT_EQ(unit->aimMode, c.team == 1 ? 1 : 0);
      state->removeUnit(unit);
      delete unit;
   }
   // The datablock is shared, so the setting is put back for whatever uses it next.
   datablock->autoCOS = false;
}

TEST_F(PlanExecution, AWaitingOrEngagedUnitDoesNotFollowItsPlan)
{
   // Waiting stops the plan outright. Engagement stops it too, unless the datablock allows moving
   // while shooting, and pauseIfEngaged cancels that allowance again.
   const struct
   {
      bool waiting;
      S32 engaged;
      bool moveAndShoot;
      bool pauseIfEngaged;
      bool follows;
   } cases[] = {
       {false, 0, false, false, true}, {true, 0, false, false, false}, {false, 1, false, false, false},
       {false, 1, true, false, true},  {false, 1, true, true, false},
   };
   for (const auto& c : cases)
   {
      runLog.clear();
      datablock->moveAndShoot = c.moveAndShoot;
      GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
      PlanTimeEdge* stay = timeEdge(Point2F(100, 100), 1000.0f);
      // Due exactly on the second tick (32, then 64), which is the first one that sees the flags
      // set below. Playback time is not reset between cases, and need not be, because the offset
      // counts time spent on the edge.
      addStack(stay, 64.0f, {new RecordingOrder(&runLog, "due")});
      givePlan(unit, {stay});
      step(); // the first tick always follows
      unit->planFlags.waiting = c.waiting;
      unit->engaged = c.engaged;
      unit->planFlags.pauseIfEngaged = c.pauseIfEngaged;
      step();
      EXPECT_EQ(!runLog.empty(), c.follows) << c.waiting << c.engaged << c.moveAndShoot << c.pauseIfEngaged;
      state->removeUnit(unit);
      delete unit;
   }
   datablock->moveAndShoot = false;
}

// The plan stops for a reaction move and for the walk back to the start, not for a dynamic path or
// move target alone: a split keeps ticking its new plan while the unit walks to that plan's start.
// In the first 100 ms after a turn's start a unit with a target meets the orders its plan reaches
// soon at once: a COS order stops it engaging on sight (with an error line) unless it holds, an ignore
// order lists its enemy. Later in the turn, or without a target, nothing is looked at.
TEST_F(PlanExecution, AUnitWithATargetLooksAheadAtItsOrdersAfterATurnStarts)
{
   const struct
   {
      const char* what;
      F32 now;
      bool target;
      bool holding;
      bool cos;
      bool ignores;
   } cases[] = {
       {"32 ms into the turn", 32.0f, true, false, true, true},
       {"96 ms into the turn", 96.0f, true, false, true, true},
       {"128 ms into the turn", 128.0f, true, false, false, false},
       {"without a target", 32.0f, false, false, false, false},
       {"holding", 32.0f, true, true, false, true},
   };
   // The enemy stands 1400 away, far outside this range, so sight cannot supply a target in the
   // row that must go without one.
   datablock->maxVisRange = 10.0f; // the target is kept by hand, not by sight
   for (const auto& c : cases)
   {
      GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
      GamePlayer* enemy = addUnit(2, 2, Point2F(1500, 100));
      // The unit's turn state is set by hand here, before the tick that makes the look-ahead.
      unit->turnState = state;
      PlanTimeEdge* stay = timeEdge(Point2F(100, 100), 10000.0f);
      // Due soon (within 200 ms), not yet reached.
      addStack(stay, 160.0f, {new COSOrder(), new IgnoreEnemyOrder(enemy->id)});
      givePlan(unit, {stay});
      // Begins switched on, so that a 0 after the tick can only come from the COS order met ahead
      // of time.
      unit->engageOnSight = 1;
      unit->holdTimer = c.holding;
      unit->targetId = c.target ? enemy->id : 0;
      // One step adds 32 ms, so starting 32 early makes the tick run at the time the row names. 96
      // is still inside the first 100 ms, 128 is not.
      manager->playbackTime = c.now - 32.0f;
      // Created anew in each case and before the step, so that an error line printed by an earlier
      // case cannot satisfy this one.
      VL2Test::ConsoleCapture console;
      step();
      EXPECT_EQ(unit->engageOnSight, c.cos ? 0 : 1) << c.what;
      EXPECT_EQ(console.contains("player COS override"), c.cos) << c.what;
      // The stack at 160 has not been reached after one tick of 32, so an entry in this list can
      // come only from looking ahead. Holding suppresses the COS order's effect but not this one.
      EXPECT_EQ(unit->ignoredEnemyIds, c.ignores ? Vector<S32>({enemy->id}) : Vector<S32>()) << c.what;
      for (GamePlayer* each : {unit, enemy})
      {
         state->removeUnit(each);
         delete each;
      }
   }
}

TEST_F(PlanExecution, OnlyAReactionMoveOrTheWalkBackStopsThePlan)
{
   const struct
   {
      bool dynamicPath;
      bool reactionMove;
      bool returning;
      bool follows;
   } cases[] = {
       {true, false, false, true},
       {false, true, false, false},
       {false, false, true, false},
   };
   for (const auto& c : cases)
   {
      runLog.clear();
      GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
      PlanTimeEdge* stay = timeEdge(Point2F(100, 100), 1000.0f);
      addStack(stay, 64.0f, {new RecordingOrder(&runLog, "due")});
      givePlan(unit, {stay});
      step();
      // The states are set after the first tick, so the unit has already begun its plan; the
      // second tick, at 64, then shows whether "due" runs. Both dynamic flags change together,
      // with the unit's own position as the target.
      unit->onDynamicPath = unit->hasDynamicMoveTarget = c.dynamicPath;
      unit->dynamicMoveTarget = Point2F(100, 100);
      unit->planFlags.reactionMove = c.reactionMove;
      unit->planFlags.returningToStart = c.returning;
      step();
      EXPECT_EQ(!runLog.empty(), c.follows) << c.dynamicPath << c.reactionMove << c.returning;
      state->removeUnit(unit);
      delete unit;
   }
}
} // namespace

namespace
{
TEST_F(PlanExecution, AWaitStopsTheTickAndHoldsTheUnitUntilItEnds)
{
   const struct
   {
      F32 wait;
      // Counts the tick that executes the wait. That tick ends there, so even a wait of 0 needs a
      // second one. A wait of 64 is over on tick 3, when exactly 64 ms have passed; 100 is not
      // reached by the 96 ms of tick 4 and ends on tick 5.
      S32 ticksUntilAfter;
   } cases[] = {{0.0f, 2}, {64.0f, 3}, {100.0f, 5}};
   for (const auto& c : cases)
   {
      runLog.clear();
      manager->playbackTime = 0.0f;
      GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
      PlanTimeEdge* stay = timeEdge(Point2F(100, 100), 5000.0f);
      addStack(stay, 0.0f, {new WaitOrder(c.wait), new RecordingOrder(&runLog, "after")});
      givePlan(unit, {stay});
      S32 ticks = 0;
      // The cap of 20 keeps a wait that never ends from hanging the test; the tick count would
      // then fail the check.
      while (runLog.empty() && ticks < 20)
      {
         step();
         ticks++;
      }
      EXPECT_EQ(ticks, c.ticksUntilAfter) << c.wait;
      EXPECT_FALSE(unit->planFlags.waiting);
      state->removeUnit(unit);
      delete unit;
   }
}
} // namespace

namespace
{
TEST_F(PlanExecution, AUnitHeldByAWaitShowsTheWaitAndWhatFollowsIt)
{
   // The record a real wait leaves, read by the display: the orders run before the wait are gone,
   // the wait and the rest show; once the wait is over and the rest has run, the stack is behind.
   std::vector<std::string> before;
   manager->playbackTime = 0.0f;
   manager->loadingPhaseFinished = true;
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   PlanTimeEdge* stay = timeEdge(Point2F(100, 100), 5000.0f);
   // "before" writes to a log of its own, so that runLog stays empty until the order behind the
   // wait has run and can serve as the loop's signal.
   addStack(
       stay, 0.0f,
       {new RecordingOrder(&before, "before"), new WaitOrder(100.0f), new RecordingOrder(&runLog, "after")});
   givePlan(unit, {stay});
   step();
   ASSERT_TRUE(unit->planFlags.waiting);
   const PlanExecInfo* info = unit->plans.getCurrentExecInfo();
   const OrderStack* stack = stay->stacks[0];
   // Index 0 has already run, so the display begins with the wait at index 1, which counts as
   // shown for as long as it holds the unit.
   EXPECT_EQ(stack->firstShownOrder(info, stay), 1);
   while (runLog.empty() && manager->playbackTime < 1000.0f)
      step();
   ASSERT_EQ(runLog.size(), 1u);
   EXPECT_FALSE(unit->planFlags.waiting);
   EXPECT_EQ(info->lastOrderStackExecuted, 0);
}
} // namespace

namespace
{
TEST_F(PlanExecution, AnActionHoldsForTheManagersActionTime)
{
   // The hold's length comes from the manager and not from the order, so it must be set before the
   // first step.
   manager->spActionTime = 100;
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   PlanTimeEdge* stay = timeEdge(Point2F(100, 100), 5000.0f);
   addStack(stay, 0.0f, {new ActionOrder(), new RecordingOrder(&runLog, "after")});
   givePlan(unit, {stay});
   S32 ticks = 0;
   while (runLog.empty() && ticks < 20)
   {
      step();
      ticks++;
   }
   // Executed on the first tick at 0, then 32, 64, 96 and 128 > 100.
   EXPECT_EQ(ticks, 5);
   // -1 marks that no action is being timed. A timer left running here would carry over into later
   // orders.
   EXPECT_EQ(unit->plans.getCurrentExecInfo()->actionTimer, -1);
}

TEST_F(PlanExecution, ARandomDecisionSkipsTheRestOfItsStackUnlessTheDrawIsBelow)
{
   // The two extremes take chance out of the test: with 1 the rest of the stack runs, with 0 it is
   // skipped.
   for (F32 probability : {1.0f, 0.0f})
   {
      runLog.clear();
      GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
      PlanTimeEdge* stay = timeEdge(Point2F(100, 100), 5000.0f);
      addStack(stay, 0.0f, {new RandomDecisionOrder(probability), new RecordingOrder(&runLog, "same stack")});
      // Shows that a failed draw gives up only its own stack: this later one runs in both cases.
      addStack(stay, 64.0f, {new RecordingOrder(&runLog, "next stack")});
      givePlan(unit, {stay});
      for (S32 tick = 0; tick < 10; tick++)
         step();
      const std::vector<std::string> expected = probability == 1.0f
                                                    ? std::vector<std::string>{"same stack", "next stack"}
                                                    : std::vector<std::string>{"next stack"};
      EXPECT_EQ(runLog, expected) << probability;
      state->removeUnit(unit);
      delete unit;
   }
}

// With the plan trace on for the unit, each step of execution prints its line, in the spacing and
// wording of the kind of edge it runs on; a cancel order runs without its line, and another unit's
// execution prints nothing.
TEST_F(PlanExecution, TraceLinesTakeTheFormOfTheirEdgeKind)
{
   // The expected lines are compared whole, so spacing and spelling must stay exactly as printed.
   // The first edge has zero length and is completed in tick 1, which is why the trace begins with
   // edge 1 at 32.0.
   const struct
   {
      bool timeEdges;
      std::vector<std::string> lines;
   } kinds[] = {
       {true,
        {"  32.0    Hello I am starting a new edge: 1.",
         "  32.0   Hello I am executing an order: OT_ActionOrder      (Plan: fixturePlan, Edge ID: 1",
         "  64.0   Hello I am during an order and ticking it: OT_ActionOrder",
         "  64.0   Hello I have finished a duringOrder: OT_ActionOrder",
         "  64.0   Hello I am not executing tyhis order because it has disablePlanExecution=true: "
         "OT_ActionOrder"}},
       {false,
        {"  32.0    Hello I am starting a new edge: 1.",
         "  32.0    Hello I am executing an order: OT_ActionOrder      (Plan: fixturePlan, Edge ID: 1",
         "  64.0     Hello I am during an order and ticking it: OT_ActionOrder",
         "  64.0    Hello I have finished a duringOrder: OT_ActionOrder",
         "  64.0    Hello I am not executing an order because it has disablePlanExecution: OT_ActionOrder"}},
   };
   // The trace switches are globals. Only non-fatal checks stand between here and the restoring
   // lines at the end, so a failed comparison still puts them back; a fatal one would leave the
   // trace on for later tests.
   const bool savedTrace = gDebugPlanForUnit;
   const S32 savedId = gDebugPlanForUnitId;
   gDebugPlanForUnit = true;
   for (const auto& kind : kinds)
      for (S32 traced : {7, 8})
      {
         SCOPED_TRACE(std::string(kind.timeEdges ? "time edges" : "movement edges") + ", traced unit " +
                      std::to_string(traced));
         manager->playbackTime = 0.0f;
         gDebugPlanForUnitId = traced;
         GamePlayer* unit = addUnit(7, 1, Point2F(100, 100));
         const Point2F at(100, 100);
         // The two branches yield different pointer types, so one is cast to the base class to
         // give the conditional a common type.
         PlanEdge* first = kind.timeEdges ? static_cast<PlanEdge*>(timeEdge(at, 0.0f)) : posEdge(at, at);
         PlanEdge* second = kind.timeEdges ? static_cast<PlanEdge*>(timeEdge(at, 1000.0f)) : posEdge(at, at);
         RecordingOrder* skipped = new RecordingOrder(&runLog, "skipped");
         skipped->disablePlanExecution = true;
         RecordingOrder* cancel = new RecordingOrder(&runLog, "cancel");
         // The type is overwritten on an ordinary recording order, because the trace decides by
         // type whether to leave out the line.
         cancel->type = OT_CancelMoveAimOrder;
         // "hold" takes one during tick, so tick 1 executes it and tick 2 ticks and finishes it,
         // then reports the disabled order and runs the cancel order silently.
         addStack(second, 0.0f, {new RecordingOrder(&runLog, "hold", 1), skipped, cancel});
         givePlan(unit, {first, second});
         VL2Test::ConsoleCapture console;
         step();
         step();
         std::vector<std::string> traceLines;
         // Other console output may appear during the ticks, so only lines with the wording of the
         // trace are kept for the comparison.
         for (const std::string& line : console.lines())
            if (line.find("Hello I am") != std::string::npos ||
                line.find("Hello I have") != std::string::npos)
               traceLines.push_back(line);
         // The unit's id is 7, so tracing 8 must leave the list empty although the plan runs just
         // the same.
         EXPECT_EQ(traceLines, traced == 7 ? kind.lines : std::vector<std::string>{});
         state->removeUnit(unit);
         delete unit;
      }
   gDebugPlanForUnit = savedTrace;
   gDebugPlanForUnitId = savedId;
}
} // namespace
