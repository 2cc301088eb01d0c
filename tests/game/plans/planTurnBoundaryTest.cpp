#include "core/stream/memStream.h"
#include "game/encounter/encounter.h"
#include "game/match/turnState.h"
#include "game/plans/planTestSupport.h"
#include "support/testSupport.h"

#include <memory>

using namespace PlanTest;

namespace
{
class PlanTurnBoundary : public PlanFixture
{
protected:
   /// A new running state at the first tick of a match of 640 ms turns, team 1 active.
   StrongRefPtr<TurnState> startMatch()
   {
      manager->turnStartTime = 0.0f;
      manager->turnEndTime = 640.0f;
      manager->activeTeam = 1;
      manager->playbackTime = 0.0f;
      StrongRefPtr<TurnState> live = new TurnState();
      manager->setTurnState(live);
      state = live;
      return live;
   }
   /// A stay at the origin, a move of 100 along x and a stay at its end.
   static StrongRefPtr<Plan> stayMoveStay(F32 firstStay, F32 lastStay)
   {
      StrongRefPtr<Plan> plan = new Plan();
      plan->edges.push_back(timeEdge(Point2F(0, 0), firstStay));
      plan->edges.push_back(posEdge(Point2F(0, 0), Point2F(100, 0)));
      plan->edges.push_back(timeEdge(Point2F(100, 0), lastStay));
      return plan;
   }
};

TEST_F(PlanTurnBoundary, CuttingStopsAtALaterBoundaryWhichThenHoldsThePlan)
{
   StrongRefPtr<Plan> plan = stayMoveStay(1000.0f, 500.0f);
   plan->edges.push_back(posEdge(Point2F(100, 0), Point2F(200, 0)));
   plan->edges.push_back(timeEdge(Point2F(200, 0), 0.0f));
   TurnBoundaryOrder* boundary = new TurnBoundaryOrder(5000.0f);
   addStack(plan->edges[2], 0.0f, {new WaitOrder(1.0f), boundary});
   addStack(plan->edges[2], 200.0f, {new WaitOrder(2.0f)});
   PlanExecInfo info(1, plan);
   info.timeIntoTimeEdge = 300.0f;
   plan->cutOffAfter(info, Point2F(0, 0));
   ASSERT_EQ(plan->edges.size(), 3u);
   EXPECT_EQ(info.currentEdgeID, 2);
   EXPECT_TRUE(info.inDuringOrder);
   EXPECT_EQ(info.duringOrder, boundary);
   // The edge now ends where the boundary stands; what lay after it is gone.
   PlanTimeEdge* stay = plan->edges[2]->asPlanTimeEdge();
   EXPECT_EQ(stay->duration, 0.0f);
   ASSERT_EQ(stay->stacks.size(), 1u);
   EXPECT_EQ(stay->stacks[0]->orders.last(), boundary);
}

TEST_F(PlanTurnBoundary, CuttingATimeEdgeKeepsTheTimeSpent)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->edges.push_back(timeEdge(Point2F(0, 0), 1000.0f));
   addStack(plan->edges[0], 100.0f, {new WaitOrder(1.0f)});
   addStack(plan->edges[0], 500.0f, {new WaitOrder(2.0f)});
   PlanExecInfo info(1, plan);
   info.timeIntoTimeEdge = 320.0f;
   plan->cutOffAfter(info, Point2F(0, 0));
   PlanTimeEdge* stay = plan->edges[0]->asPlanTimeEdge();
   EXPECT_EQ(stay->duration, 320.0f);
   ASSERT_EQ(stay->stacks.size(), 1u);
   EXPECT_EQ(stay->stacks[0]->time, 100.0f);
}

TEST_F(PlanTurnBoundary, CuttingAMoveKeepsWhatRanAndEndsWhereTheUnitStands)
{
   StrongRefPtr<Plan> plan = stayMoveStay(0.0f, 300.0f);
   addStack(plan->edges[1], 0.2f, {new WaitOrder(1.0f)});
   addStack(plan->edges[1], 0.8f, {new WaitOrder(2.0f)});
   addStack(plan->edges[2], 10.0f, {new WaitOrder(3.0f)});
   PlanExecInfo info(1, plan);
   info.currentEdgeID = 1;
   info.percentIntoPosEdge = 0.4f;
   info.lastOrderStackExecuted = 0;
   plan->cutOffAfter(info, Point2F(40, 0));
   // The move keeps its geometry and the stack that ran; the one beyond the point is gone.
   ASSERT_EQ(plan->edges.size(), 5u);
   EXPECT_EQ(plan->edges[1]->getEndWaypoint().position, Point2F(100, 0));
   ASSERT_EQ(plan->edges[1]->stacks.size(), 1u);
   EXPECT_EQ(plan->edges[1]->stacks[0]->percent, 0.2f);
   EXPECT_TRUE(plan->edges[2]->stacks.empty());
   EXPECT_EQ(plan->edges[2]->asPlanTimeEdge()->duration, 0.0f);
   // The plan ends where the unit stands, and execution stands at the end of the way there.
   EXPECT_EQ(plan->edges[3]->getStartWaypoint().position, Point2F(100, 0));
   EXPECT_EQ(plan->edges[3]->getEndWaypoint().position, Point2F(40, 0));
   EXPECT_EQ(plan->edges[4]->getStartWaypoint().position, Point2F(40, 0));
   EXPECT_TRUE(plan->edges[4]->stacks.empty());
   EXPECT_EQ(info.currentEdgeID, 3);
   EXPECT_EQ(info.percentIntoPosEdge, 1.0f);
   EXPECT_EQ(plan->findMalformation(), nullptr);
}

TEST_F(PlanTurnBoundary, SplitsOfAMoveKeepTheStacksOnTheEdgeAndInOrder)
{
   // Each plan is written and read back: a turn file holding it must load.
   auto readsBack = [](Plan* plan)
   {
      MemStream stream(1024, true, true);
      plan->write(stream, Encounter::kFileVersion);
      stream.seek(0);
      StrongRefPtr<Plan> copy = new Plan();
      return copy->read(stream, Encounter::kFileVersion) && copy->findMalformation() == nullptr;
   };
   auto walk = []
   {
      StrongRefPtr<Plan> plan = stayMoveStay(0.0f, 0.0f);
      return plan;
   };
   GamePlayer* unit = addUnit(1, 2, Point2F(40, 0));

   // An opposing unit's plan is cut where it stands, then split there: the boundary sits at the
   // end of the way to where the unit stands, not beyond it.
   StrongRefPtr<Plan> cut = walk();
   PlanExecInfo cutInfo(1, cut);
   cutInfo.currentEdgeID = 1;
   cutInfo.percentIntoPosEdge = 0.4f;
   cut->cutOffAfter(cutInfo, Point2F(40, 0));
   cut->splitAtTurnBoundary(cutInfo, 1600, Point2F(40, 0), unit);
   ASSERT_EQ(cut->edges.size(), 5u);
   EXPECT_TRUE(cut->edges[1]->stacks.empty());
   ASSERT_EQ(cut->edges[3]->stacks.size(), 1u);
   EXPECT_EQ(cut->edges[3]->stacks[0]->percent, 1.0f);
   EXPECT_EQ(cut->findMalformation(), nullptr);
   EXPECT_TRUE(readsBack(cut));

   // A unit held up in a fight has not reached the boundary of the turn before; the next one goes
   // behind it.
   StrongRefPtr<Plan> held = walk();
   PlanExecInfo heldInfo(1, held);
   heldInfo.currentEdgeID = 1;
   heldInfo.percentIntoPosEdge = 0.0f;
   held->splitAtTurnBoundary(heldInfo, 1600, Point2F(0, 0), unit);
   held->splitAtTurnBoundary(heldInfo, 3200, Point2F(0, 0), unit);
   const Vector<OrderStack*>& stacks = held->edges[1]->stacks;
   ASSERT_EQ(stacks.size(), 2u);
   EXPECT_EQ(static_cast<TurnBoundaryOrder*>(stacks[0]->orders[0])->time, 1600.0f);
   EXPECT_EQ(static_cast<TurnBoundaryOrder*>(stacks[1]->orders[0])->time, 3200.0f);
   EXPECT_EQ(held->findMalformation(), nullptr);
   EXPECT_TRUE(readsBack(held));
}

TEST_F(PlanTurnBoundary, SplittingAStayAddsTheBoundaryAndTheRestOfAWait)
{
   manager->activeTeam = 1;
   manager->turnStartTime = 0.0f;
   manager->playbackTime = 640.0f;
   const struct
   {
      S32 team;
      bool waiting;
      bool expectWait;
   } cases[] = {{1, true, true}, {2, true, false}, {1, false, false}};
   for (const auto& c : cases)
   {
      GamePlayer* unit = addUnit(1, c.team, Point2F(50, 50));
      Plan* plan =
          givePlan(unit, {timeEdge(Point2F(50, 50), 2000.0f), posEdge(Point2F(50, 50), Point2F(90, 50)),
                          timeEdge(Point2F(90, 50), 0.0f)});
      PlanExecInfo* info = unit->plans.getCurrentExecInfo();
      info->timeIntoTimeEdge = 640.0f;
      unit->planFlags.waiting = c.waiting;
      unit->planFlags.waitingUntil = 900.0f;
      plan->splitAtTurnBoundary(*info, 640, Point2F(50, 50), unit);
      ASSERT_EQ(plan->edges.size(), 5u);
      EXPECT_EQ(plan->edges[0]->asPlanTimeEdge()->duration, 100000.0f);
      EXPECT_EQ(plan->findMalformation(), nullptr);
      const TurnBoundaryOrder* boundary = orderAs<TurnBoundaryOrder>(plan->turnBoundary.order);
      ASSERT_NE(boundary, nullptr);
      EXPECT_EQ(boundary->time, 640.0f);
      EXPECT_EQ(plan->turnBoundary.edge, plan->edges[1]);
      const PlanEdge* waitEdge = plan->edges[2];
      const WaitOrder* wait =
          waitEdge->stacks.empty() ? nullptr : orderAs<WaitOrder>(waitEdge->stacks[0]->orders[0]);
      EXPECT_EQ(wait != nullptr, c.expectWait) << c.team << c.waiting;
      if (wait)
      {
         EXPECT_EQ(wait->waitTime, 260.0f);
      }
      state->removeUnit(unit);
      delete unit;
   }
}

TEST_F(PlanTurnBoundary, InTheFirstTurnOnlyABoundaryAtTimeZeroGoesFirstOnTheStay)
{
   // A stay whose first stack lies at time 0, in the first turn. The boundary of the match's start
   // (time 0) goes first into that stack; a later boundary goes behind the time already spent there,
   // on the way to where the unit stands: at the front of the stay it would lie before what the
   // finished turn ran.
   manager->turnStartTime = 0.0f;
   manager->activeTeam = 1;
   const struct
   {
      S32 boundaryTime;
      bool firstOnTheStay;
   } cases[] = {{0, true}, {640, false}};
   for (const auto& c : cases)
   {
      manager->playbackTime = F32(c.boundaryTime);
      GamePlayer* unit = addUnit(1, 1, Point2F(50, 50));
      Plan* plan =
          givePlan(unit, {timeEdge(Point2F(50, 50), 2000.0f), posEdge(Point2F(50, 50), Point2F(90, 50)),
                          timeEdge(Point2F(90, 50), 0.0f)});
      WaitOrder* ran = new WaitOrder(100.0f);
      addStack(plan->edges[0], 0.0f, {ran});
      PlanExecInfo* info = unit->plans.getCurrentExecInfo();
      info->timeIntoTimeEdge = F32(c.boundaryTime);
      plan->splitAtTurnBoundary(*info, c.boundaryTime, Point2F(50, 50), unit);
      const OrderStack* first = plan->edges[0]->stacks[0];
      ASSERT_FALSE(first->orders.empty());
      EXPECT_EQ(first->orders[0]->type == OT_TurnBoundaryOrder, c.firstOnTheStay) << c.boundaryTime;
      EXPECT_EQ(plan->turnBoundary.edge == plan->edges[0], c.firstOnTheStay) << c.boundaryTime;
      const TurnBoundaryOrder* boundary = orderAs<TurnBoundaryOrder>(plan->turnBoundary.order);
      ASSERT_NE(boundary, nullptr);
      EXPECT_EQ(boundary->time, F32(c.boundaryTime));
      EXPECT_EQ(plan->findMalformation(), nullptr);
      state->removeUnit(unit);
      delete unit;
   }
}

TEST_F(PlanTurnBoundary, WithTurnStartZeroEverySelectionIsAfterTheBoundary)
{
   StrongRefPtr<Plan> plan = stayMoveStay(1000.0f, 0.0f);
   TurnBoundaryOrder* boundary = new TurnBoundaryOrder(5000.0f);
   addStack(plan->edges[0], 500.0f, {boundary});
   plan->selectTurnBoundary(plan->turnBoundary);
   PlanSelection before;
   before.setPlan(plan);
   before.edge = plan->edges[0];
   before.time = 100.0f;
   PlanSelection after = before;
   after.time = 600.0f;

   manager->turnStartTime = 0.0f;
   EXPECT_TRUE(plan->clampSelectionToTurnBoundary(before, false));
   manager->turnStartTime = 5000.0f;
   EXPECT_FALSE(plan->clampSelectionToTurnBoundary(before, false));
   EXPECT_TRUE(plan->clampSelectionToTurnBoundary(after, false));
   // Fixed, the selection moves onto the boundary.
   EXPECT_FALSE(plan->clampSelectionToTurnBoundary(before, true));
   EXPECT_EQ(before.order, boundary);
   EXPECT_EQ(before.edge, plan->edges[0]);
}

/// A unit stopped mid-move by the end of the turn: the split plan re-simulates the finished turn to
/// the same state, also after the plan went through its stored form, and the next turn walks on to
/// the end of the move with the later stack where it was.
TEST_F(PlanTurnBoundary, ASplitMidMoveReplaysTheTurnAndWalksOnToTheEnd)
{
   for (bool reload : {false, true})
   {
      StrongRefPtr<TurnState> live = startMatch();
      GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
      PlanPosEdge* move = posEdge(Point2F(100, 100), Point2F(400, 100));
      addStack(move, 0.1f, {new ActionOrder()});
      addStack(move, 0.9f, {new ActionOrder()});
      Plan* plan =
          givePlan(unit, {timeEdge(Point2F(100, 100), 0.0f), move, timeEdge(Point2F(400, 100), 0.0f)});
      StrongRefPtr<TurnState> start = new TurnState();
      live->copyTo(*start);

      for (S32 tick = 0; tick < 20; tick++)
         step();
      const U64 endOfTurn = live->stateHash();
      const Point2F stoppedAt = unit->getPosition();
      ASSERT_GT(stoppedAt.x, 100.0f);
      ASSERT_LT(stoppedAt.x, 370.0f);
      plan->splitAtTurnBoundary(*unit->plans.getCurrentExecInfo(), 640, stoppedAt, unit);
      EXPECT_EQ(plan->edges.size(), 3u);
      EXPECT_EQ(plan->turnBoundary.edge, move);

      StrongRefPtr<TurnState> replay = new TurnState();
      start->copyTo(*replay);
      GamePlayer* again = replay->findUnit(1);
      ASSERT_NE(again, nullptr);
      if (reload)
      {
         std::string bytes = GameTest::bytesOf([&](Stream& stream) { plan->write(stream, 14); });
         std::unique_ptr<MemStream> reader(GameTest::readerOf(bytes));
         StrongRefPtr<Plan> loaded = new Plan();
         ASSERT_TRUE(loaded->read(*reader, 14));
         loaded->unitId = again->id;
         again->plans.plans[0] = loaded;
         again->plans.execInfos[0].plan = loaded;
      }
      manager->setTurnState(replay);
      state = replay;
      manager->playbackTime = 0.0f;
      for (S32 tick = 0; tick < 20; tick++)
         step();
      EXPECT_EQ(replay->stateHash(), endOfTurn) << reload;
      EXPECT_EQ(again->getPosition(), stoppedAt);

      // The next turn: straight on to the end, the later stack at its old distance.
      const PlanExecInfo* info = again->plans.getCurrentExecInfo();
      const S32 lateStack = S32(again->plans.getCurrentPlan()->edges[1]->stacks.size()) - 1;
      F32 lateRanAt = -1.0f;
      F32 previousX = again->getPosition().x;
      for (S32 tick = 0; tick < 200 && !info->finishedPlan; tick++)
      {
         step();
         EXPECT_GE(again->getPosition().x, previousX);
         previousX = again->getPosition().x;
         if (lateRanAt < 0.0f && info->currentEdgeID == 1 && info->lastOrderStackExecuted == lateStack)
            lateRanAt = again->getPosition().x;
      }
      EXPECT_TRUE(info->finishedPlan);
      EXPECT_EQ(again->getPosition(), Point2F(400, 100));
      EXPECT_GE(lateRanAt, 370.0f);
      EXPECT_LT(lateRanAt, 377.0f);
   }
}
/// Every way the turn boundary changes a plan (the active side's split, the other side's cut and
/// split) leaves the finished turns as they ran, wherever execution stood: stepped again from the
/// first turn start, placed at each boundary as every turn start places it, the match goes through
/// the same states as live, tick by tick.
TEST_F(PlanTurnBoundary, TheFinishedTurnsReplayAfterEveryBoundaryChange)
{
   struct Case
   {
      const char* what;
      bool cut;
      Point2F moveEnd;
      F32 stay;
      bool held;
   };
   // The long move is still walked at the boundaries; the short one ends before the first, in a
   // stay that has ended (0) or still runs (2000 ms). A held unit stands in an order that holds it
   // through both turns.
   const Point2F longMove(400, 170), shortMove(130, 106);
   const Case cases[] = {
       {"split mid-move", false, longMove, 0.0f, false},
       {"cut mid-move", true, longMove, 0.0f, false},
       {"split after the plan ended", false, shortMove, 0.0f, false},
       {"cut after the plan ended", true, shortMove, 0.0f, false},
       {"split mid-stay", false, shortMove, 2000.0f, false},
       {"cut mid-stay", true, shortMove, 2000.0f, false},
       {"split while an order holds the unit", false, longMove, 0.0f, true},
       {"cut while an order holds the unit", true, longMove, 0.0f, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      StrongRefPtr<TurnState> live = startMatch();
      GamePlayer* unit = addUnit(1, c.cut ? 2 : 1, Point2F(100, 100));
      PlanPosEdge* move = posEdge(Point2F(100, 100), c.moveEnd);
      addStack(move, 0.1f,
               {c.held ? static_cast<Order*>(new ActionOrder()) : new RecordingOrder(&runLog, "a")});
      addStack(move, 0.9f, {new RecordingOrder(&runLog, "b")});
      PlanTimeEdge* stay = timeEdge(c.moveEnd, c.stay);
      addStack(stay, 1500.0f, {new RecordingOrder(&runLog, "c")});
      Plan* plan = givePlan(unit, {timeEdge(Point2F(100, 100), 0.0f), move, stay});
      StrongRefPtr<TurnState> start = new TurnState();
      live->copyTo(*start);

      // Three turns of 20 ticks, the plan changed at the two boundaries between them; the hash of
      // every tick, at a boundary the one after the turn start placed execution.
      std::vector<U64> played;
      Point2F stoppedAt;
      for (S32 turn = 1; turn <= 3; turn++)
      {
         for (S32 tick = 0; tick < 20; tick++)
         {
            step();
            played.push_back(live->stateHash());
         }
         if (turn == 3)
            break;
         if (turn == 1)
            stoppedAt = unit->getPosition();
         PlanExecInfo& info = *unit->plans.getCurrentExecInfo();
         if (c.cut)
            plan->cutOffAfter(info, unit->getPosition());
         plan->splitAtTurnBoundary(info, 640 * turn, unit->getPosition(), unit);
         EXPECT_EQ(plan->findMalformation(), nullptr);
         manager->turnStartTime = F32(640 * (turn + 1));
         manager->turnEndTime = F32(640 * (turn + 2));
         live->startTurnForUnits(F32(640 * turn));
         played.back() = live->stateHash();
      }
      // The cut side stays where it was stopped.
      if (c.cut)
      {
         EXPECT_EQ(unit->getPosition(), stoppedAt);
      }

      StrongRefPtr<TurnState> replay = new TurnState();
      start->copyTo(*replay);
      manager->setTurnState(replay);
      state = replay;
      manager->playbackTime = 0.0f;
      for (U32 tick = 0; tick < played.size(); tick++)
      {
         step();
         if ((tick + 1) % 20 == 0 && tick + 1 < played.size())
            replay->startTurnForUnits(manager->playbackTime);
         EXPECT_EQ(replay->stateHash(), played[tick]) << "tick " << tick;
      }
   }
}
} // namespace

// A plan's own boundary position never holds the plan, however it is pointed at it again: a plan
// that held itself would never be freed.
TEST_F(PlanTurnBoundary, TheOwnBoundaryPositionNeverHoldsItsPlan)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->edges.push_back(timeEdge(Point2F(0, 0), 100.0f));
   addStack(plan->edges[0], 0.0f, {new TurnBoundaryOrder(0.0f)});
   EXPECT_EQ(plan->refCount(), 1u);

   plan->selectTurnBoundary(plan->turnBoundary);
   EXPECT_EQ(plan->refCount(), 1u);

   PlanSelection place;
   place.setPlan(plan);
   EXPECT_EQ(plan->refCount(), 2u);
   plan->turnBoundary = place;
   EXPECT_EQ(plan->refCount(), 2u);
   EXPECT_TRUE(plan->turnBoundary.holdsOwnPlan());

   // A copy of the own position is an ordinary selection and holds the plan.
   PlanSelection copy(plan->turnBoundary);
   EXPECT_EQ(plan->refCount(), 3u);
   plan->turnBoundary.reset();
   plan->turnBoundary.setPlan(plan);
   EXPECT_EQ(plan->refCount(), 3u);
}

namespace
{
TEST_F(PlanTurnBoundary, DeletingAfterTheBoundaryKeepsTheBoundaryEdgeAndItsStay)
{
   // The boundary on a time edge keeps the plan up to that edge; on a move, up to the stay after it.
   const struct
   {
      U32 boundaryEdge;
      U32 kept;
   } cases[] = {{0, 1}, {1, 3}, {2, 3}};
   for (const auto& c : cases)
   {
      StrongRefPtr<Plan> plan = stayMoveStay(100.0f, 100.0f);
      plan->edges.push_back(posEdge(Point2F(100, 0), Point2F(200, 0)));
      plan->edges.push_back(timeEdge(Point2F(200, 0), 100.0f));
      addStack(plan->edges[c.boundaryEdge], 0.5f, {new TurnBoundaryOrder(640.0f)});
      plan->selectTurnBoundary(plan->turnBoundary);
      plan->deleteEdgesAfterTurnBoundary();
      EXPECT_EQ(plan->edges.size(), c.kept) << c.boundaryEdge;
   }

   // Without a boundary nothing goes.
   StrongRefPtr<Plan> plain = stayMoveStay(100.0f, 100.0f);
   plain->deleteEdgesAfterTurnBoundary();
   EXPECT_EQ(plain->edges.size(), 3u);
}

TEST_F(PlanTurnBoundary, CuttingAMoveNeverDestroysTheOrderHoldingThePlan)
{
   StrongRefPtr<Plan> plan = stayMoveStay(0.0f, 300.0f);
   WaitOrder* holding = new WaitOrder(2.0f);
   addStack(plan->edges[1], 0.2f, {new WaitOrder(1.0f)});
   addStack(plan->edges[1], 0.8f, {holding});
   PlanExecInfo info(1, plan);
   info.currentEdgeID = 1;
   info.percentIntoPosEdge = 0.4f;
   info.inDuringOrder = true;
   info.duringOrder = holding;
   VL2Test::ConsoleCapture capture;
   plan->cutOffAfter(info, Point2F(40, 0));
   EXPECT_TRUE(capture.contains("trying to delete a during order BAD!"));
   // The walk stops at that stack: it and the stacks before it stay in the plan.
   U32 stacksLeft = 0;
   bool holdingLeft = false;
   for (PlanEdge* edge : plan->edges)
      for (OrderStack* stack : edge->stacks)
      {
         stacksLeft++;
         holdingLeft = holdingLeft || stack->indexOf(holding) >= 0;
      }
   EXPECT_TRUE(holdingLeft);
   EXPECT_EQ(stacksLeft, 2u);
   EXPECT_EQ(plan->findMalformation(), nullptr);
}

TEST_F(PlanTurnBoundary, CuttingAMoveWithoutAStayAtTheEndLeavesThePlan)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->edges.push_back(timeEdge(Point2F(0, 0), 100.0f));
   plan->edges.push_back(posEdge(Point2F(0, 0), Point2F(100, 0)));
   addStack(plan->edges[1], 0.9f, {new WaitOrder(1.0f)});
   PlanExecInfo info(1, plan);
   info.currentEdgeID = 1;
   info.percentIntoPosEdge = 0.5f;
   VL2Test::ConsoleCapture capture;
   plan->cutOffAfter(info, Point2F(50, 0));
   EXPECT_TRUE(capture.contains("SERIOUS ERROR: endTe is not a timeedge"));
   ASSERT_EQ(plan->edges.size(), 2u);
   EXPECT_EQ(plan->edges[1]->getEndWaypoint().position, Point2F(100, 0));
   EXPECT_EQ(plan->edges[1]->stacks.size(), 1u);
   EXPECT_EQ(info.percentIntoPosEdge, 0.5f);
}
} // namespace
