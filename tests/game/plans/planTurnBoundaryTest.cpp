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
};

TEST_F(PlanTurnBoundary, CuttingStopsAtALaterBoundaryWhichThenHoldsThePlan)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->edges.push_back(timeEdge(Point2F(0, 0), 1000.0f));
   plan->edges.push_back(posEdge(Point2F(0, 0), Point2F(100, 0)));
   plan->edges.push_back(timeEdge(Point2F(100, 0), 500.0f));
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

TEST_F(PlanTurnBoundary, CuttingAMoveEndsItWhereTheUnitStands)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->edges.push_back(timeEdge(Point2F(0, 0), 0.0f));
   plan->edges.push_back(posEdge(Point2F(0, 0), Point2F(100, 0)));
   plan->edges.push_back(timeEdge(Point2F(100, 0), 300.0f));
   addStack(plan->edges[1], 0.2f, {new WaitOrder(1.0f)});
   addStack(plan->edges[1], 0.8f, {new WaitOrder(2.0f)});
   addStack(plan->edges[2], 10.0f, {new WaitOrder(3.0f)});
   PlanExecInfo info(1, plan);
   info.currentEdgeID = 1;
   info.percentIntoPosEdge = 0.4f;
   plan->cutOffAfter(info, Point2F(40, 0));
   ASSERT_EQ(plan->edges.size(), 3u);
   EXPECT_EQ(plan->edges[1]->getEndWaypoint().position, Point2F(40, 0));
   EXPECT_EQ(plan->edges[2]->getStartWaypoint().position, Point2F(40, 0));
   ASSERT_EQ(plan->edges[1]->stacks.size(), 1u);
   // The stack that stays keeps its distance from the start on the shorter edge.
   EXPECT_FLOAT_EQ(plan->edges[1]->stacks[0]->percent, 0.5f);
   EXPECT_TRUE(plan->edges[2]->stacks.empty());
   EXPECT_EQ(plan->edges[2]->asPlanTimeEdge()->duration, 0.0f);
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
      StrongRefPtr<Plan> plan = new Plan();
      plan->edges.push_back(timeEdge(Point2F(0, 0), 0.0f));
      plan->edges.push_back(posEdge(Point2F(0, 0), Point2F(100, 0)));
      plan->edges.push_back(timeEdge(Point2F(100, 0), 0.0f));
      return plan;
   };
   GamePlayer* unit = addUnit(1, 2, Point2F(40, 0));

   // An opposing unit's plan is cut where it stands, then split there: the boundary sits at the
   // end of the shortened move, not beyond it.
   StrongRefPtr<Plan> cut = walk();
   PlanExecInfo cutInfo(1, cut);
   cutInfo.currentEdgeID = 1;
   cutInfo.percentIntoPosEdge = 0.4f;
   cut->cutOffAfter(cutInfo, Point2F(40, 0));
   cut->splitAtTurnBoundary(cutInfo, 1600, Point2F(40, 0), unit);
   ASSERT_EQ(cut->edges[1]->stacks.size(), 1u);
   EXPECT_EQ(cut->edges[1]->stacks[0]->percent, 1.0f);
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

TEST_F(PlanTurnBoundary, WithTurnStartZeroEverySelectionIsAfterTheBoundary)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->edges.push_back(timeEdge(Point2F(0, 0), 1000.0f));
   plan->edges.push_back(posEdge(Point2F(0, 0), Point2F(100, 0)));
   plan->edges.push_back(timeEdge(Point2F(100, 0), 0.0f));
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
      manager->turnStartTime = 0.0f;
      manager->turnEndTime = 640.0f;
      manager->activeTeam = 1;
      manager->playbackTime = 0.0f;
      StrongRefPtr<TurnState> live = new TurnState();
      manager->setTurnState(live);
      state = live;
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
} // namespace
