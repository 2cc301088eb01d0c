#include "console/scriptEval.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/planTestSupport.h"
#include "support/testSupport.h"

using namespace PlanTest;

namespace
{
class PlanEditing : public PlanFixture
{
protected:
   /// A selection of the plan on the edge at a time (time edge) or fraction (movement edge).
   static PlanSelection at(Plan* plan, U32 edge, F32 place)
   {
      PlanSelection selection;
      selection.setPlan(plan);
      selection.edge = plan->edges[edge];
      selection.time = place;
      selection.percent = place;
      return selection;
   }
};

TEST_F(PlanEditing, WaypointsAppendMovesAndStays)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->addWaypoint(Point2F(10, 10), 500.0f);
   ASSERT_EQ(plan->edges.size(), 1u);
   EXPECT_EQ(plan->edges[0]->asPlanTimeEdge()->duration, 0.0f);
   plan->addWaypoint(Point2F(50, 10), 300.0f);
   ASSERT_EQ(plan->edges.size(), 3u);
   EXPECT_EQ(plan->edges[1]->getStartWaypoint().position, Point2F(10, 10));
   EXPECT_EQ(plan->edges[1]->getEndWaypoint().position, Point2F(50, 10));
   EXPECT_EQ(plan->edges[2]->asPlanTimeEdge()->duration, 300.0f);
   // Where the plan already ends nothing is added.
   plan->addWaypoint(Point2F(50, 10), 100.0f);
   EXPECT_EQ(plan->edges.size(), 3u);
   EXPECT_EQ(plan->findMalformation(), nullptr);

   plan->insertWaypointInEdge(1, Point2F(30, 10));
   ASSERT_EQ(plan->edges.size(), 5u);
   EXPECT_EQ(plan->findMalformation(), nullptr);
   EXPECT_EQ(plan->edges[3]->getEndWaypoint().position, Point2F(50, 10));

   plan->removeLastWaypoint();
   EXPECT_EQ(plan->edges.size(), 3u);
   plan->removeLastWaypoint();
   EXPECT_EQ(plan->edges.size(), 1u);
   addStack(plan->edges[0], 0.0f, {new WaitOrder(1.0f)});
   plan->removeLastWaypoint();
   EXPECT_EQ(plan->edges.size(), 1u);
   EXPECT_TRUE(plan->edges[0]->stacks.empty());
}

TEST_F(PlanEditing, OrdersJoinAStackAtTheSamePlaceOrMakeOne)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->edges.push_back(timeEdge(Point2F(0, 0), 1000.0f));
   plan->edges.push_back(posEdge(Point2F(0, 0), Point2F(100, 0)));
   plan->edges.push_back(timeEdge(Point2F(100, 0), 0.0f));
   Order* a = new WaitOrder(1.0f);
   Order* b = new WaitOrder(2.0f);
   Order* c = new WaitOrder(3.0f);
   Order* d = new WaitOrder(4.0f);
   plan->insertOrder(a, at(plan, 0, 200.0f));
   plan->insertOrder(b, at(plan, 0, 100.0f));
   plan->insertOrder(c, at(plan, 0, 200.0f));
   plan->insertOrder(d, at(plan, 1, 0.5f));
   PlanTimeEdge* stay = plan->edges[0]->asPlanTimeEdge();
   ASSERT_EQ(stay->stacks.size(), 2u);
   EXPECT_EQ(stay->stacks[0]->time, 100.0f);
   EXPECT_EQ(stay->stacks[0]->percent, -1.0f);
   EXPECT_EQ(ordersOf(stay->stacks[1]), (std::vector<Order*>{a, c}));
   ASSERT_EQ(plan->edges[1]->stacks.size(), 1u);
   EXPECT_EQ(plan->edges[1]->stacks[0]->percent, 0.5f);
   EXPECT_EQ(plan->edges[1]->stacks[0]->time, -1.0f);
   EXPECT_EQ(PlanEditor::get().lastInsertion.order, d);
   EXPECT_EQ(PlanEditor::get().lastInsertion.stack, plan->edges[1]->stacks[0]);

   // Around a selected order: after it, before it when asked or below the limit.
   Order* e = new WaitOrder(5.0f);
   PlanSelection onA = at(plan, 0, 200.0f);
   onA.stack = stay->stacks[1];
   onA.order = a;
   plan->insertOrder(e, onA);
   EXPECT_EQ(ordersOf(stay->stacks[1]), (std::vector<Order*>{a, e, c}));
   Order* f = new WaitOrder(6.0f);
   plan->insertOrder(f, onA, 1);
   EXPECT_EQ(ordersOf(stay->stacks[1]), (std::vector<Order*>{f, a, e, c}));
   EXPECT_EQ(plan->findMalformation(), nullptr);
}

TEST_F(PlanEditing, AfterBoundaryInsertionGoesBehindTheBoundaryOrder)
{
   const struct
   {
      bool boundaryLast;
      bool boundaryPresent;
      std::vector<S32> expected; // order kinds in the stack, 0 the new order, 1 boundary, 2 other
   } cases[] = {
       {true, true, {2, 1, 0}},
       {false, true, {1, 0, 2}},
       {false, false, {0, 2}},
   };
   for (const auto& c : cases)
   {
      StrongRefPtr<Plan> plan = new Plan();
      plan->edges.push_back(timeEdge(Point2F(0, 0), 1000.0f));
      Order* boundary = new TurnBoundaryOrder(5000.0f);
      Order* other = new WaitOrder(1.0f);
      if (!c.boundaryPresent)
         addStack(plan->edges[0], 300.0f, {other});
      else if (c.boundaryLast)
         addStack(plan->edges[0], 300.0f, {other, boundary});
      else
         addStack(plan->edges[0], 300.0f, {boundary, other});
      if (!c.boundaryPresent)
         delete boundary;
      Order* added = new WaitOrder(9.0f);
      plan->insertOrder(added, at(plan, 0, 300.0f), -1, true);
      std::vector<S32> kinds;
      for (Order* order : plan->edges[0]->stacks[0]->orders)
         kinds.push_back(order == added ? 0 : order == boundary ? 1 : 2);
      EXPECT_EQ(kinds, c.expected);
   }
}

TEST_F(PlanEditing, RemovingOrdersMovesTheSelectionAndDropsEmptyStacks)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->edges.push_back(timeEdge(Point2F(0, 0), 1000.0f));
   Order* a = new WaitOrder(1.0f);
   Order* b = new WaitOrder(2.0f);
   OrderStack* pair = addStack(plan->edges[0], 100.0f, {a, b});
   Order* only = new WaitOrder(3.0f);
   OrderStack* single = addStack(plan->edges[0], 200.0f, {only});

   PlanSelection selection = at(plan, 0, 100.0f);
   selection.stack = pair;
   selection.order = a;
   plan->removeOrder(selection, true);
   EXPECT_EQ(ordersOf(pair), (std::vector<Order*>{b}));
   EXPECT_EQ(selection.order, b);

   selection = at(plan, 0, 200.0f);
   selection.stack = single;
   selection.order = only;
   plan->removeOrder(selection, true);
   EXPECT_EQ(plan->edges[0]->stacks.size(), 1u);
   EXPECT_EQ(selection.stack, nullptr);

   VL2Test::ConsoleCapture capture;
   WaitOrder stranger(4.0f);
   selection = at(plan, 0, 100.0f);
   selection.stack = pair;
   selection.order = &stranger;
   plan->removeOrder(selection, false);
   EXPECT_TRUE(capture.contains("Serious error: Plan::removeOrder: order not in order stack"));
   EXPECT_EQ(pair->orders.size(), 1u);

   OrderStack loose;
   loose.orders.push_back(new WaitOrder(5.0f));
   selection.stack = &loose;
   selection.order = loose.orders[0];
   plan->removeOrder(selection, true);
   EXPECT_TRUE(capture.contains("Serious error: Plan::removeOrder: orderStack not in order tree"));
}

TEST_F(PlanEditing, CopiesTakeTheIdentityButNotTheTurnStart)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->unitId = 7;
   plan->team = 2;
   plan->name = gInternTable->intern("copied");
   plan->turnStartTime = 5000.0f;
   plan->edges.push_back(timeEdge(Point2F(0, 0), 1000.0f));
   addStack(plan->edges[0], 100.0f, {new WaitOrder(1.0f)});
   StrongRefPtr<Plan> copy = new Plan();
   plan->copyTo(copy, false);
   EXPECT_EQ(copy->unitId, 7);
   EXPECT_EQ(copy->team, 2);
   EXPECT_EQ(copy->name, plan->name);
   EXPECT_EQ(copy->turnStartTime, -1.0f);
   ASSERT_EQ(copy->edges.size(), 1u);
   EXPECT_NE(copy->edges[0]->stacks[0]->orders[0], plan->edges[0]->stacks[0]->orders[0]);
}

TEST_F(PlanEditing, FindOrdersOfTypeLooksAheadAsExecutionWould)
{
   // Time edge: the next stack within 200 ms; movement edge: within 0.05 of the edge, and past
   // 0.99 the following time edge's first stack up to 64 ms.
   const struct
   {
      bool onMove;
      F32 stackPlace; // -1 for none
      F32 progress;
      F32 followingPlace; // -1 for none
      S32 expected;
   } cases[] = {
       {false, 300.0f, 100.0f, -1.0f, 1}, {false, 301.0f, 100.0f, -1.0f, 0}, {true, 0.55f, 0.5f, -1.0f, 1},
       {true, 0.56f, 0.5f, -1.0f, 0},     {true, 0.999f, 0.995f, 64.0f, 2},  {true, 0.999f, 0.995f, 65.0f, 1},
       {true, -1.0f, 0.98f, 10.0f, 0},    {true, -1.0f, 0.995f, 10.0f, 1},
   };
   for (const auto& c : cases)
   {
      StrongRefPtr<Plan> plan = new Plan();
      plan->edges.push_back(timeEdge(Point2F(0, 0), 1000.0f));
      plan->edges.push_back(posEdge(Point2F(0, 0), Point2F(100, 0)));
      plan->edges.push_back(timeEdge(Point2F(100, 0), 1000.0f));
      PlanEdge* edge = plan->edges[c.onMove ? 1 : 0];
      if (c.stackPlace >= 0.0f)
         addStack(edge, c.stackPlace, {new TAWOrder(1, true, false)});
      if (c.followingPlace >= 0.0f)
         addStack(plan->edges[2], c.followingPlace, {new TAWOrder(2, true, false)});
      PlanExecInfo info(1, plan);
      info.currentEdgeID = c.onMove ? 1 : 0;
      info.timeIntoTimeEdge = c.progress;
      info.percentIntoPosEdge = c.progress;
      Vector<Order*> found;
      Vector<PlanSelection> selections;
      plan->findOrdersOfType(OT_TAWOrder, found, true, &info, true, true, &selections, false);
      EXPECT_EQ(S32(found.size()), c.expected) << c.onMove << " " << c.stackPlace << " " << c.followingPlace;
      EXPECT_EQ(selections.size(), found.size());
   }
}

TEST_F(PlanEditing, FindOrdersOfTypeFromExecutionAndUpToTheBoundary)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->edges.push_back(timeEdge(Point2F(0, 0), 1000.0f));
   addStack(plan->edges[0], 100.0f, {new TAWOrder(1, true, false), new TAWOrder(2, true, false)});
   addStack(plan->edges[0], 200.0f, {new TurnBoundaryOrder(5000.0f), new TAWOrder(3, true, false)});
   PlanExecInfo info(1, plan);
   info.lastOrderStackExecuted = -1;
   info.lastOrderExecuted = 0;
   const struct
   {
      bool fromExecution;
      bool stopAtBoundary;
      S32 type;
      U32 expected;
   } cases[] = {
       {false, false, OT_TAWOrder, 3}, {true, false, OT_TAWOrder, 2},          {false, true, OT_TAWOrder, 2},
       {true, true, OT_TAWOrder, 1},   {false, true, OT_TurnBoundaryOrder, 1},
   };
   for (const auto& c : cases)
   {
      Vector<Order*> found;
      plan->findOrdersOfType(c.type, found, c.fromExecution, &info, false, false, nullptr, c.stopAtBoundary);
      EXPECT_EQ(found.size(), c.expected) << c.fromExecution << c.stopAtBoundary << c.type;
   }
}

TEST_F(PlanEditing, PrintOutMatchesItsText)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->name = gInternTable->intern("printed");
   plan->edges.push_back(timeEdge(Point2F(1, 2), 500.0f));
   plan->edges.push_back(posEdge(Point2F(1, 2), Point2F(3, 4)));
   addStack(plan->edges[0], 100.0f, {new WaitOrder(1.0f), new TurnBoundaryOrder(5000.0f)});
   addStack(plan->edges[1], 0.25f, {new TAWOrder(1, true, false)});
   VL2Test::ConsoleCapture capture;
   plan->printOut(-1);
   const std::vector<std::string> expected = {
       "------",
       "PRINTING PLAN - printed",
       "------",
       "EDGE 0",
       "TIME EDGE: (1.000000, 2.000000) time: 500.000000",
       "--",
       "Order Stack 0",
       "Time into edge: 100.000000",
       "---> orders",
       "Order (0): type: 77, OT_WaitOrder",
       "-",
       "Order (1): type: 46, OT_TurnBoundaryOrder",
       "    TBO: 5000.000000",
       "-",
       "***",
       "EDGE 1",
       "POS EDGE: (1.000000, 2.000000) -> (3.000000, 4.000000)",
       "--",
       "Order Stack 0",
       "Percent into edge: 0.250000",
       "---> orders",
       "Order (0): type: 22, OT_TAWOrder",
       "-",
       "***",
   };
   EXPECT_EQ(capture.lines(), expected);

   // Without a selected unit the console function prints nothing; an empty plan only its header.
   capture.clear();
   Con::evaluateScript("printOutPlan();");
   Con::evaluateScript("printOutPlan(12345);");
   EXPECT_TRUE(capture.lines().empty());
   StrongRefPtr<Plan> empty = new Plan();
   empty->printOut(-1);
   EXPECT_EQ(capture.lines().size(), 3u);
}
} // namespace

namespace
{
TEST_F(PlanEditing, OrdersAtTheEndAndTheStartOfAPlan)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->edges.push_back(timeEdge(Point2F(0, 0), 400.0f));
   Order* atEnd = new WaitOrder(1.0f);
   Order* alsoAtEnd = new WaitOrder(2.0f);
   Order* atStart = new WaitOrder(3.0f);
   plan->addOrderAtEnd(atEnd);
   plan->addOrderAtEnd(alsoAtEnd);
   plan->addOrderAtStart(atStart);
   const PlanEdge* edge = plan->edges[0];
   ASSERT_EQ(edge->stacks.size(), 2u);
   EXPECT_EQ(edge->stacks[0]->time, 0.0f);
   EXPECT_EQ(ordersOf(edge->stacks[0]), (std::vector<Order*>{atStart}));
   EXPECT_EQ(edge->stacks[1]->time, 400.0f);
   EXPECT_EQ(ordersOf(edge->stacks[1]), (std::vector<Order*>{atEnd, alsoAtEnd}));

   StrongRefPtr<Plan> empty = new Plan();
   VL2Test::ConsoleCapture capture;
   empty->addOrderAtEnd(new WaitOrder(1.0f));
   EXPECT_TRUE(capture.contains("Plan::addOrderAtEnd - the plan has no edges"));
}
} // namespace

namespace
{
TEST_F(PlanEditing, ANewDirectionAimIsLaidOutWhenInserted)
{
   StrongRefPtr<Plan> plan = new Plan();
   plan->edges.push_back(timeEdge(Point2F(10, 10), 1000.0f));
   plan->edges.push_back(posEdge(Point2F(10, 10), Point2F(110, 10)));
   plan->edges.push_back(timeEdge(Point2F(110, 10), 0.0f));
   const struct
   {
      U32 edge;
      F32 place;
      Point2F made;
      bool fromFile;
      Point2F expected;
   } cases[] = {
       // 80 units from the stack point toward the point the order was made with.
       {0, 100.0f, Point2F(10, 310), false, Point2F(0, 80)},
       {1, 0.5f, Point2F(60, -290), false, Point2F(0, -80)},
       {1, 0.5f, Point2F(90, 10), false, Point2F(80, 0)},
       // Laid out already (read from a file): kept as it is.
       {0, 100.0f, Point2F(3, 4), true, Point2F(3, 4)},
   };
   for (const auto& c : cases)
   {
      MoveAimOrder3* aim = new MoveAimOrder3(c.made);
      aim->offsetLaidOut = c.fromFile;
      plan->insertOrder(aim, at(plan, c.edge, c.place));
      EXPECT_TRUE(aim->offsetLaidOut);
      EXPECT_NEAR(aim->offset.x, c.expected.x, 1e-4f) << c.made.x << "," << c.made.y;
      EXPECT_NEAR(aim->offset.y, c.expected.y, 1e-4f) << c.made.x << "," << c.made.y;
   }
}
} // namespace
