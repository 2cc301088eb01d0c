#include "game/encounter/encounter.h"
#include "game/plans/planTestSupport.h"
#include "support/testSupport.h"

using namespace PlanTest;

namespace
{
class TurnStep : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      encounter = new Encounter();
      manager->setEncounter(encounter);
   }
   void TearDown() override
   {
      manager->setEncounter(nullptr);
      encounter = nullptr;
      PlanFixture::TearDown();
   }

   /// A spawn plan at (1000, 1000) beginning with a spawner order of team 2 and a fixed interval.
   SpawnerOrder* spawnPlanWithOrder(StrongRefPtr<Plan>& spawnPlan, F32 interval)
   {
      spawnPlan = new Plan();
      spawnPlan->edges.push_back(timeEdge(Point2F(1000, 1000), 0.0f));
      SpawnerOrder* order = new SpawnerOrder();
      order->team = 2;
      order->datablockName = gInternTable->intern("planWalker");
      order->minInterval = interval;
      order->maxInterval = interval;
      addStack(spawnPlan->edges[0], 0.0f, {order});
      return order;
   }

   StrongRefPtr<Encounter> encounter;
};

TEST_F(TurnStep, StayingInABidZoneCountsTwiceATickUntilEveryoneIsOutForLong)
{
   encounter->pushTrigger(new GameTrigger("bidzoneNorth", RectF(0, 0, 100, 100)));
   manager->bidWinner = 2;
   manager->penetrationStartTime = 0;
   GamePlayer* intruder = addUnit(1, 1, Point2F(50, 50));
   GamePlayer* owner = addUnit(2, 2, Point2F(60, 60));
   (void)owner;
   step();
   EXPECT_EQ(state->timePenetrated, 64);
   step();
   EXPECT_EQ(state->timePenetrated, 128);
   EXPECT_EQ(state->longestPenetration, 128.0f);
   EXPECT_EQ(state->closestPenetration, Point2F(50, 50));
   EXPECT_EQ(state->penetrationStartTime, 32.0f);

   // Out: the count stands until more than 400 ms have passed since the last tick inside.
   intruder->setPosition(Point2F(500, 500));
   S32 ticksOut = 0;
   while (state->timePenetrated != 0 && ticksOut < 40)
   {
      step();
      ticksOut++;
   }
   EXPECT_EQ(ticksOut, 13); // 13 * 32 = 416 > 400
   EXPECT_EQ(state->longestPenetration, 128.0f);

   // Nothing is counted for the bid winner's own team.
   owner->setPosition(Point2F(50, 50));
   step();
   EXPECT_EQ(state->timePenetrated, 0);
}

TEST_F(TurnStep, AnActivationZoneArmsOnceAndADeactivationZoneDisarms)
{
   encounter->pushTrigger(new GameTrigger("spawnOn", RectF(0, 0, 100, 100)));
   encounter->pushTrigger(new GameTrigger("spawnOff", RectF(200, 0, 100, 100)));
   StrongRefPtr<Plan> spawnPlan;
   SpawnerOrder* order = spawnPlanWithOrder(spawnPlan, 96.0f);
   order->activationZone = gInternTable->intern("spawnOn");
   order->deactivationZone = gInternTable->intern("spawnOff");
   TurnSpawnerRecord record;
   record.spawnPlans.push_back(spawnPlan);
   record.order = order;
   state->spawners.push_back(record);

   GamePlayer* walker = addUnit(1, 1, Point2F(500, 500));
   auto spawned = [&]() { return S32(state->units.size()) - 1; };
   step();
   EXPECT_FALSE(state->spawners[0].armed);
   walker->setPosition(Point2F(50, 50));
   step(); // armed at 64, next spawn after 160
   EXPECT_TRUE(state->spawners[0].armed);
   EXPECT_EQ(state->spawners[0].nextSpawnTime, 160.0f);
   step();
   step();
   step();
   EXPECT_EQ(spawned(), 0);
   step(); // 192 > 160
   EXPECT_EQ(spawned(), 1);
   EXPECT_EQ(state->units.last()->getPosition(), Point2F(1000, 1000));
   EXPECT_EQ(state->units.last()->team, 2);

   walker->setPosition(Point2F(250, 50));
   step();
   EXPECT_FALSE(state->spawners[0].armed);
   // Back in the activation zone: triggered once, it never arms again.
   walker->setPosition(Point2F(50, 50));
   for (S32 tick = 0; tick < 10; tick++)
      step();
   EXPECT_FALSE(state->spawners[0].armed);
   EXPECT_EQ(spawned(), 1);
}

TEST_F(TurnStep, AnOccupancyZoneArmsExactlyWhileOccupiedAndBadPlansAreSkipped)
{
   encounter->pushTrigger(new GameTrigger("spawnHeld", RectF(0, 0, 100, 100)));
   encounter->pushTrigger(new GameTrigger("spawnGone", RectF(200, 0, 100, 100)));
   StrongRefPtr<Plan> spawnPlan;
   SpawnerOrder* order = spawnPlanWithOrder(spawnPlan, 32.0f);
   order->occupancyZone = gInternTable->intern("spawnHeld");
   // The occupancy zone rules alone: leaving the deactivation zone empty or full changes nothing.
   order->deactivationZone = gInternTable->intern("spawnGone");
   // A plan that does not begin with a spawner order is reported and passed over.
   StrongRefPtr<Plan> badPlan = new Plan();
   badPlan->edges.push_back(timeEdge(Point2F(900, 900), 0.0f));
   TurnSpawnerRecord record;
   record.spawnPlans.push_back(badPlan);
   record.spawnPlans.push_back(spawnPlan);
   record.order = order;
   state->spawners.push_back(record);

   GamePlayer* walker = addUnit(1, 1, Point2F(500, 500));
   addUnit(2, 2, Point2F(50, 50));
   auto spawned = [&]() { return S32(state->units.size()) - 2; };
   // A unit of team 2 in the zone does not count.
   step();
   EXPECT_FALSE(state->spawners[0].armed);
   walker->setPosition(Point2F(50, 50));
   step();
   EXPECT_TRUE(state->spawners[0].armed);
   VL2Test::ConsoleCapture capture;
   for (S32 tick = 0; tick < 3 && spawned() == 0; tick++)
      step();
   EXPECT_EQ(spawned(), 1);
   EXPECT_EQ(state->units.last()->getPosition(), Point2F(1000, 1000));
   EXPECT_TRUE(capture.contains("SERIOUS ERROR: TurnState::spawn given an invalid spawn split"));

   walker->setPosition(Point2F(250, 50));
   step();
   EXPECT_FALSE(state->spawners[0].armed);
   // Unlike an activation zone, occupancy arms again each time the zone is entered.
   walker->setPosition(Point2F(50, 50));
   step();
   EXPECT_TRUE(state->spawners[0].armed);
}

TEST_F(TurnStep, ASpawnedUnitIsSetUpFromItsDatablockAndSetsOffAlongItsPlan)
{
   datablock->autoCOS = false;
   const struct
   {
      const char* datablockName;
      S32 team;
      bool spawns;
   } cases[] = {{"planWalker", 2, true}, {"planWalker", 3, true}, {"noSuchWalker", 2, false}};
   for (const auto& c : cases)
   {
      state->spawners.clear();
      StrongRefPtr<Plan> spawnPlan = new Plan();
      spawnPlan->edges.push_back(posEdge(Point2F(1000, 1000), Point2F(1200, 1000)));
      SpawnerOrder* order = new SpawnerOrder();
      order->team = c.team;
      order->datablockName = gInternTable->intern(c.datablockName);
      addStack(spawnPlan->edges[0], 0.0f, {order});
      TurnSpawnerRecord record;
      record.spawnPlans.push_back(spawnPlan);
      record.order = order;
      record.armed = true;
      record.nextSpawnTime = -1.0f;
      state->spawners.push_back(record);
      const U32 before = state->units.size();
      VL2Test::ConsoleCapture console;
      step();
      ASSERT_EQ(state->units.size(), before + (c.spawns ? 1 : 0)) << c.datablockName;
      if (!c.spawns)
      {
         EXPECT_TRUE(console.contains("AddPlayer:: no playerData with that name: noSuchWalker"));
         continue;
      }
      GamePlayer* unit = state->units.last();
      // It engages as its datablock says and heads for the end of its first edge at once.
      EXPECT_EQ(unit->engageOnSight, 1);
      EXPECT_TRUE(unit->hasMoveTarget);
      EXPECT_EQ(unit->moveTarget, Point2F(1200, 1000));
      EXPECT_EQ(unit->civilianSideUnit, c.team == 3);
   }
}

TEST_F(TurnStep, SignalsCountTheSendersStillToRun)
{
   GamePlayer* first = addUnit(1, 1, Point2F(10, 10));
   GamePlayer* second = addUnit(2, 1, Point2F(20, 10));
   GamePlayer* enemy = addUnit(3, 2, Point2F(30, 10));
   TAWOrder* firstSender = new TAWOrder(4, true, false);
   PlanTimeEdge* firstEdge = timeEdge(Point2F(10, 10), 1000.0f);
   addStack(firstEdge, 100.0f, {firstSender});
   givePlan(first, {firstEdge});
   PlanTimeEdge* secondEdge = timeEdge(Point2F(20, 10), 1000.0f);
   addStack(secondEdge, 50.0f, {new TAWOrder(4, true, false)});
   addStack(secondEdge, 300.0f, {new TAWOrder(4, false, true)});
   givePlan(second, {secondEdge});
   PlanTimeEdge* enemyEdge = timeEdge(Point2F(30, 10), 1000.0f);
   addStack(enemyEdge, 50.0f, {new TAWOrder(4, true, false)});
   givePlan(enemy, {enemyEdge});

   state->generatePPTurnInfoForTeams();
   EXPECT_FALSE(state->canProceedOnSignal(4, 1));
   EXPECT_TRUE(state->canProceedOnSignal(5, 1));
   state->signalReceived(firstSender, 1);
   EXPECT_FALSE(state->canProceedOnSignal(4, 1));
   // A snapshot keeps the records.
   StrongRefPtr<TurnState> snapshot = new TurnState();
   state->copyTo(*snapshot);
   EXPECT_FALSE(snapshot->canProceedOnSignal(4, 1));
   state->signalReceived(firstSender, 1);
   EXPECT_TRUE(state->canProceedOnSignal(4, 1));
   EXPECT_FALSE(state->canProceedOnSignal(4, 2));
   // More sends than senders counted take the count below 0: the waiters stay free.
   state->signalReceived(firstSender, 1);
   EXPECT_TRUE(state->canProceedOnSignal(4, 1));

   // Rebuilt later, a sender execution has passed no longer counts.
   second->plans.getCurrentExecInfo()->lastOrderStackExecuted = 0;
   first->plans.getCurrentExecInfo()->lastOrderStackExecuted = 0;
   state->generatePPTurnInfo(1);
   EXPECT_TRUE(state->canProceedOnSignal(4, 1));

   VL2Test::ConsoleCapture capture;
   TAWOrder unknown(9, true, false);
   state->signalReceived(&unknown, 1);
   EXPECT_TRUE(capture.contains("TurnState::signalReceived: serious error: no TAW found for this TAWOrder"));
}

TEST_F(TurnStep, ATurnStartPlacesExecutionAtTheBoundaryOfThatTime)
{
   const struct
   {
      F32 boundary;
      bool taken;
   } cases[] = {{4940.0f, true}, {5063.0f, true}, {5064.0f, false}, {4935.0f, false}};
   for (const auto& c : cases)
   {
      GamePlayer* unit = addUnit(1, 1, Point2F(10, 10));
      PlanTimeEdge* stay = timeEdge(Point2F(10, 10), 0.0f);
      PlanPosEdge* move = posEdge(Point2F(10, 10), Point2F(90, 10));
      PlanTimeEdge* end = timeEdge(Point2F(90, 10), 1000.0f);
      TurnBoundaryOrder* boundary = new TurnBoundaryOrder(c.boundary);
      addStack(end, 200.0f, {new WaitOrder(1.0f), boundary});
      givePlan(unit, {new PlanTimeEdge(), posEdge(Point2F(0, 0), Point2F(10, 10)),
                      timeEdge(Point2F(10, 10), 0.0f)});
      givePlan(unit, {stay, move, end});
      unit->setCurrentPlan(0);
      state->startTurnForUnits(5000.0f);
      const PlanExecInfo& info = unit->plans.execInfos[1];
      EXPECT_EQ(unit->plans.current, c.taken ? 1 : 0) << c.boundary;
      if (c.taken)
      {
         EXPECT_EQ(info.currentEdgeID, 2);
         EXPECT_EQ(info.timeIntoTimeEdge, 200.0f);
         EXPECT_EQ(info.lastOrderStackExecuted, -1);
         EXPECT_EQ(info.lastOrderExecuted, 0);
      }
      state->removeUnit(unit);
      delete unit;
   }
}

TEST_F(TurnStep, ASelectionPlacesExecutionAndWhatItsEdgeLacksCountsAsNothingRun)
{
   StrongRefPtr<Plan> plan = new Plan();
   PlanTimeEdge* first = timeEdge(Point2F(10, 10), 1000.0f);
   PlanTimeEdge* second = timeEdge(Point2F(10, 10), 1000.0f);
   plan->edges.push_back(first);
   plan->edges.push_back(second);
   addStack(second, 100.0f, {new WaitOrder(1.0f)});
   OrderStack* stack = addStack(second, 200.0f, {new WaitOrder(1.0f), new WaitOrder(2.0f)});
   // An edge of another plan, with a stack and an order of its own.
   PlanTimeEdge* elsewhere = timeEdge(Point2F(90, 90), 1000.0f);
   OrderStack* strayStack = addStack(elsewhere, 0.0f, {new WaitOrder(3.0f)});
   const struct
   {
      const char* what;
      PlanEdge* edge;
      OrderStack* stack;
      Order* order;
      S32 edgeId, lastStack, lastOrder;
   } rows[] = {
       {"all found", second, stack, stack->orders[1], 1, 0, 0},
       // Not found on their edge or stack: nothing of the edge has run yet.
       {"stack not on the edge", second, strayStack, strayStack->orders[0], 1, -1, -1},
       {"order not in the stack", second, stack, strayStack->orders[0], 1, 0, -1},
       {"edge not in the plan", elsewhere, strayStack, strayStack->orders[0], -1, -1, -1},
       // Neither a stack nor an order: the record keeps its own.
       {"no edge, stack or order", nullptr, nullptr, nullptr, 0, 5, 6},
   };
   for (const auto& row : rows)
   {
      PlanSelection selection;
      selection.setPlan(plan);
      selection.edge = row.edge;
      selection.stack = row.stack;
      selection.order = row.order;
      selection.time = 200.0f;
      PlanExecInfo info;
      info.lastOrderStackExecuted = 5;
      info.lastOrderExecuted = 6;
      info.setFromSelection(selection);
      EXPECT_EQ(info.plan.get(), plan.get()) << row.what;
      EXPECT_EQ(info.currentEdgeID, row.edgeId) << row.what;
      EXPECT_EQ(info.timeIntoTimeEdge, 200.0f) << row.what;
      EXPECT_EQ(info.lastOrderStackExecuted, row.lastStack) << row.what;
      EXPECT_EQ(info.lastOrderExecuted, row.lastOrder) << row.what;
   }
   delete elsewhere;
}

TEST_F(TurnStep, ATurnStartTakesTheNewestPlanWithABoundaryAtItsTime)
{
   // The unit's plan split at the turn boundary before planning, then the planner's turn plan with
   // a boundary at the same time: the turn runs the planner's plan, as play after planning does.
   // A later plan with a boundary of another turn does not count.
   GamePlayer* unit = addUnit(1, 1, Point2F(10, 10));
   PlanTimeEdge* split = timeEdge(Point2F(10, 10), 100000.0f);
   addStack(split, 300.0f, {new TurnBoundaryOrder(5000.0f)});
   givePlan(unit, {split});
   PlanTimeEdge* planned = timeEdge(Point2F(10, 10), 0.0f);
   addStack(planned, 0.0f, {new TurnBoundaryOrder(5000.0f)});
   givePlan(unit, {planned, posEdge(Point2F(10, 10), Point2F(90, 10)), timeEdge(Point2F(90, 10), 0.0f)});
   PlanTimeEdge* otherTurn = timeEdge(Point2F(10, 10), 0.0f);
   addStack(otherTurn, 0.0f, {new TurnBoundaryOrder(10000.0f)});
   givePlan(unit, {otherTurn});
   unit->setCurrentPlan(0);
   state->startTurnForUnits(5000.0f);
   EXPECT_EQ(unit->plans.current, 1);
   // A plan whose execution already holds at the boundary is passed over: the split is taken.
   unit->setCurrentPlan(0);
   PlanExecInfo& held = unit->plans.execInfos[1];
   held.inDuringOrder = true;
   held.duringOrder = planned->stacks[0]->orders[0];
   state->startTurnForUnits(5000.0f);
   EXPECT_EQ(unit->plans.current, 0);
   held.inDuringOrder = false;
   held.duringOrder = nullptr;
}

TEST_F(TurnStep, ATurnStartBeginsTheTurnOfEveryUnitTheFilterLetsThrough)
{
   // Unit 1 finds its boundary, unit 2 has none, unit 3 has no plan at all.
   GamePlayer* withBoundary = addUnit(1, 1, Point2F(10, 10));
   PlanTimeEdge* stay = timeEdge(Point2F(10, 10), 1000.0f);
   addStack(stay, 100.0f, {new TurnBoundaryOrder(5000.0f)});
   givePlan(withBoundary, {stay});
   GamePlayer* without = addUnit(2, 1, Point2F(50, 10));
   givePlan(without, {timeEdge(Point2F(50, 10), 1000.0f)});
   GamePlayer* noPlan = addUnit(3, 1, Point2F(90, 10));
   GamePlayer* dead = addUnit(4, 1, Point2F(130, 10));
   dead->alive = false;
   for (GamePlayer* unit : {withBoundary, without, noPlan, dead})
   {
      unit->holdTimer = true;
      unit->holdTimerEnd = 9000.0f;
   }
   state->startTurnForUnits(5000.0f);
   // Every living unit begins the turn; only the one placed at a boundary ends its hold.
   const struct
   {
      GamePlayer* unit;
      bool begun;
      bool holdEnded;
   } expected[] = {
       {withBoundary, true, true}, {without, true, false}, {noPlan, true, false}, {dead, false, false}};
   for (const auto& e : expected)
   {
      EXPECT_EQ(e.unit->firstTickOfTurn, e.begun) << "unit " << e.unit->id;
      EXPECT_EQ(!e.unit->holdTimer, e.holdEnded) << "unit " << e.unit->id;
      e.unit->firstTickOfTurn = false;
   }

   // With the debug filter only the second unit of team 1 is handled.
   Con::evaluateScript("debugOnlyTickPlayer(1, 2);");
   state->startTurnForUnits(5000.0f);
   EXPECT_FALSE(withBoundary->firstTickOfTurn);
   EXPECT_TRUE(without->firstTickOfTurn);
   EXPECT_FALSE(noPlan->firstTickOfTurn);
}
} // namespace
