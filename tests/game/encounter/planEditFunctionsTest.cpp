// Plan editing by unit id from scripts: orders made by name, waypoints, time on the last edge,
// cutting a plan off where its unit stands, turn-boundary orders, routes, ignore orders and block
// imports, on an encounter's units and on the running turn's.

#include "console/simTestSupport.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "support/testSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Calls a console function directly, with its name at index 0, so the arguments are not parsed as
// script text. The vector holds borrowed pointers; the strings behind them must live until the
// call returns.
std::string callWith(std::vector<const char*> argv)
{
   return Con::executeFunction(S32(argv.size()), argv.data());
}

// Commands here take an encounter and a unit id. The base fixture supplies the running turn, the
// game zone and a datablock; this class adds an encounter with one unit of team 1 at (100, 100),
// so a command can be tried on either kind of unit.
class PlanEditFunctionsTests : public GameTest::WalkerFixture
{
protected:
   PlanEditFunctionsTests() : WalkerFixture("planEditWalker") {}

   void SetUp() override
   {
      WalkerFixture::SetUp();
      script = new ScriptEncounter();
      // The object is registered without a name, so commands are given its id as text.
      ASSERT_TRUE(script->registerWithSim());
      script->newEncounter();
      scriptId = std::to_string(script->getId());
      unitId = script->getEncounter()->addGamePlayer(Point2F(100, 100), "", 1, datablock, "", false);
      // Both ids are kept as member strings because the argument vectors hold pointers into them.
      unitText = std::to_string(unitId);
   }
   void TearDown() override
   {
      script->deleteObject();
      WalkerFixture::TearDown();
   }

   // The id must belong to a unit of the encounter, as the entry is used without a check. Fetch
   // the plan again after plans[0] is assigned, since the old pointer then refers to the replaced
   // plan.
   Plan* encounterPlan(S32 id) { return script->getEncounter()->findUnitEntry(id)->plans[0].get(); }

   /// Gives the unit a stay-move-stay plan with the order at its start and a turn-boundary order at
   /// its end, which is the plan's turn-boundary position.
   Plan* stayMoveStayWithBoundaryAtEnd(Order* atStart)
   {
      script->getEncounter()->findUnitEntry(unitId)->plans[0] =
          GameTest::stayMoveStayPlan(Point2F(100, 100), Point2F(300, 100));
      Plan* plan = encounterPlan(unitId);
      PlanSelection first;
      plan->selectFirstPosition(first);
      // The order is inserted at the selected position and belongs to the plan from then on;
      // callers pass a new one each time.
      plan->insertOrder(atStart, first);
      PlanSelection last;
      plan->selectLastPosition(last);
      plan->insertOrder(new TurnBoundaryOrder(4000.0f), last);
      // Has to come after both inserts, because it records the edge, stack and order of the
      // boundary found at that moment. With boundary orders at both ends it settles on the later
      // one.
      plan->selectTurnBoundary(plan->turnBoundary);
      return plan;
   }

   /// Calls the function with the script encounter and the unit as its first two arguments.
   std::string onUnit(const char* function, std::initializer_list<const char*> rest)
   {
      // The vector starts with the function name, the encounter's id and the unit's id; the rest
      // follows in the order given.
      std::vector<const char*> args = {function, scriptId.c_str(), unitText.c_str()};
      args.insert(args.end(), rest.begin(), rest.end());
      return callWith(args);
   }

   /// A running-turn unit with a base plan of its own at the point.
   GamePlayer* runningUnit(S32 id, S32 team, const Point2F& at, GamePlayerData* data = nullptr)
   {
      GamePlayer* unit = addUnit(id, team, at);
      // Without a datablock argument the unit keeps the one addUnit gave it.
      if (data)
         unit->dataBlock = data;
      // The base plan starts as a single stay at the unit's position, so commands that append have
      // an edge to follow.
      unit->plans.addPlanForUnit(DedavudeZozoroz::makeBasePlan(at), id);
      return unit;
   }

   ScriptEncounter* script = nullptr;
   std::string scriptId;
   S32 unitId = -1;
   std::string unitText;
};

// Counts the orders in every stack of every edge. The plans built for these tests start without
// orders, so 0 means that a command added nothing.
U32 orderCount(const Plan* plan)
{
   U32 count = 0;
   for (const PlanEdge* edge : plan->edges)
      for (const OrderStack* stack : edge->stacks)
         count += stack->orders.size();
   return count;
}

// Counts the orders of one type over the whole plan, whichever edge or stack holds them.
U32 ordersOfType(const Plan* plan, S32 type)
{
   U32 count = 0;
   for (const PlanEdge* edge : plan->edges)
      for (const OrderStack* stack : edge->stacks)
         for (const Order* order : stack->orders)
            count += order->type == type ? 1 : 0;
   return count;
}

// Gives null when the edge has no stacks or its last stack is empty, so a caller can assert on the
// result before reading it.
const Order* lastOrderOf(const PlanEdge* edge)
{
   return edge->stacks.empty() || edge->stacks.last()->orders.empty() ? nullptr
                                                                      : edge->stacks.last()->orders.last();
}

// Turns a command's "x y" answer back into a point, so positions can be compared with a tolerance.
Point2F pointOf(const std::string& text)
{
   Point2F point;
   std::sscanf(text.c_str(), "%f %f", &point.x, &point.y);
   return point;
}
} // namespace

TEST_F(PlanEditFunctionsTests, OrdersAreMadeByNameWithTheirArgumentCount)
{
   // The first setting is the skip flag: "1" leaves the plan alone even for a valid name. A name
   // is matched with its case, so "duckorder" makes nothing. The number of settings must fit
   // exactly: WaitOrder works with "250" but not with none or with two. WaitOrder and
   // ReturnToStart are accepted at the end of a plan and refused at its start.
   const struct
   {
      const char* function;
      std::vector<const char*> rest; // skip, name, settings
      S32 madeType;                  // -1: the plan is left as it was
   } cases[] = {
       {"planAddOrder", {"0", "WaitOrder", "250"}, OT_WaitOrder},
       {"planAddOrder", {"0", "WaitOrder", "250", "1"}, -1},
       {"planAddOrder", {"0", "WaitOrder"}, -1},
       {"planAddOrder", {"1", "DuckOrder"}, -1},
       {"planAddOrder", {"0", "NoSuchOrder"}, -1},
       {"planAddOrder", {"0", "TAWOrder", "3", "1", "0"}, OT_TAWOrder},
       {"planAddOrder", {"0", "MoveAimOrder2", "5", "6"}, OT_MoveAimOrder2},
       {"planAddOrder", {"0", "ReturnToStart"}, OT_ReturnToStartOrder},
       {"planAddOrderAtStart", {"0", "ReturnToStart"}, -1},
       {"planAddOrderAtStart", {"0", "WaitOrder", "250"}, -1},
       {"planAddOrderAtStart", {"0", "DuckOrder"}, OT_DuckOrder},
       // Every other name with the count it takes, and a few with one setting too many or few.
       {"planAddOrder", {"0", "SuicideOrder"}, OT_SuicideOrder},
       {"planAddOrder", {"0", "StandOrder"}, OT_StandOrder},
       {"planAddOrder", {"0", "StandOrder", "1"}, -1},
       {"planAddOrder", {"0", "EOSOrder"}, OT_EOSOrder},
       {"planAddOrder", {"0", "COSOrder"}, OT_COSOrder},
       {"planAddOrder", {"0", "CancelMoveAimOrder"}, OT_CancelMoveAimOrder},
       {"planAddOrder", {"0", "SetMaxTargetDistanceOrder", "400"}, OT_SetMaxTargetDistanceOrder},
       {"planAddOrder", {"0", "SetMaxTargetDistanceOrder"}, -1},
       {"planAddOrder", {"0", "EOAOrder", "1"}, OT_EOAOrder},
       {"planAddOrder", {"0", "CancelSideStatusOrder"}, OT_CancelSideStatusOrder},
       {"planAddOrder", {"0", "CanGetBoxesOrder", "1"}, OT_CanGetBoxesOrder},
       {"planAddOrder", {"0", "SetSpeedOrder", "1.5"}, OT_SetSpeedOrder},
       {"planAddOrder", {"0", "SetSpeedOrder", "1.5", "2"}, -1},
       {"planAddOrder", {"0", "JoinGoActiveGroupOrder", "7"}, OT_JoinGoActiveGroupOrder},
       {"planAddOrder", {"0", "ReactivateOrder"}, OT_ReactivateOrder},
       {"planAddOrder", {"0", "MakeUntargetableOrder", "2"}, OT_MakeUntargetableOrder},
       {"planAddOrderAtStart", {"0", "SetSpeedOrder", "1.5"}, OT_SetSpeedOrder},
       {"planAddOrderAtStart", {"0", "TAWOrder", "3", "1", "0"}, OT_TAWOrder},
       {"planAddOrder", {"0", "TAWOrder", "3", "1"}, -1},
       {"planAddOrder", {"0", "duckorder"}, -1},
   };
   for (const auto& c : cases)
   {
      // A stay, a move and a stay: the end and the start are different edges.
      script->getEncounter()->findUnitEntry(unitId)->plans[0] =
          GameTest::stayMoveStayPlan(Point2F(100, 100), Point2F(300, 100));
      // Fetched after the assignment above, because each row gets a new plan.
      Plan* plan = encounterPlan(unitId);
      std::vector<const char*> args = {c.function, scriptId.c_str(), unitText.c_str()};
      args.insert(args.end(), c.rest.begin(), c.rest.end());
      callWith(args);
      SCOPED_TRACE(std::string(c.function) + " " + c.rest[1]);
      if (c.madeType < 0)
      {
         // A refused call must leave no order anywhere in the plan, so the whole plan is counted
         // and not just one edge.
         EXPECT_EQ(orderCount(plan), 0u);
         continue;
      }
      ASSERT_EQ(orderCount(plan), 1u);
      // The function's name decides where to look: planAddOrder puts the order on the last edge,
      // planAddOrderAtStart on the first.
      const bool atEnd = std::string(c.function) == "planAddOrder";
      const Order* order = lastOrderOf(atEnd ? plan->edges.last() : plan->edges[0]);
      ASSERT_NE(order, nullptr);
      EXPECT_EQ(order->type, c.madeType);
      // Each cast gives null for other order types, so a block checks the settings of its own type
      // and is passed over for the rest.
      if (const WaitOrder* wait = dynamic_cast<const WaitOrder*>(order))
      {
         EXPECT_EQ(wait->waitTime, 250.0f);
      }
      if (const TAWOrder* signal = dynamic_cast<const TAWOrder*>(order))
      {
         // The settings "3", "1", "0" become signal number 3, sending on and waiting off.
         EXPECT_TRUE(signal->signal == 3 && signal->sends && !signal->waits);
      }
      if (const MoveAimOrder2* aim = dynamic_cast<const MoveAimOrder2*>(order))
      {
         EXPECT_EQ(aim->point, Point2F(5, 6));
      }
      if (const SetSpeedOrder* speed = dynamic_cast<const SetSpeedOrder*>(order))
      {
         EXPECT_EQ(speed->speed, 1.5f);
      }
      if (const SetMaxTargetDistanceOrder* limit = dynamic_cast<const SetMaxTargetDistanceOrder*>(order))
      {
         EXPECT_EQ(limit->distance, 400.0f);
      }
      if (const JoinGoActiveGroupOrder* group = dynamic_cast<const JoinGoActiveGroupOrder*>(order))
      {
         EXPECT_EQ(group->groupId, 7);
      }
   }
}

// An order added at the start of a plan joins the stack at time 0 of its first stay, not a later
// stack of that stay.
TEST_F(PlanEditFunctionsTests, AnOrderAtTheStartJoinsTheStackAtTimeZero)
{
   script->getEncounter()->findUnitEntry(unitId)->plans[0] =
       GameTest::stayMoveStayPlan(Point2F(100, 100), Point2F(300, 100));
   Plan* plan = encounterPlan(unitId);
   PlanEdge* stay = plan->edges[0];
   ASSERT_TRUE(stay->isTimeEdge());
   // The stay needs a length of 1000 so that the stack placed at 800 below lies inside it.
   static_cast<PlanTimeEdge*>(stay)->duration = 1000.0f;
   // The first stay has no stacks yet, so this call creates the one at time 0.
   onUnit("planAddOrderAtStart", {"0", "DuckOrder"});
   PlanSelection later;
   // The selection is built by hand to name a time in the middle of the stay, which the first and
   // last position selectors cannot give.
   later.setPlan(plan);
   later.edge = stay;
   later.time = 800.0f;
   plan->insertOrder(new WaitOrder(100.0f), later);
   ASSERT_EQ(stay->stacks.size(), 2u);
   // With two stacks on the edge, taking the last one would put this order behind the wait at 800.
   // It has to join the first stack, after the duck order.
   onUnit("planAddOrderAtStart", {"0", "StandOrder"});
   ASSERT_EQ(stay->stacks.size(), 2u);
   ASSERT_EQ(stay->stacks[0]->orders.size(), 2u);
   EXPECT_EQ(stay->stacks[0]->orders[0]->type, OT_DuckOrder);
   EXPECT_EQ(stay->stacks[0]->orders[1]->type, OT_StandOrder);
   EXPECT_EQ(stay->stacks[1]->orders.size(), 1u) << "the stack at 800 ms keeps only its wait";
}

TEST_F(PlanEditFunctionsTests, MissingUnitsAreReportedByEachCommand)
{
   // An empty encounter argument sends the command to the running turn. planAddTBO takes no
   // encounter, so its unit id comes first. planAddOrderAtStart reports under planAddOrder's name,
   // and planIgnoreAllUnitsOfType stays silent about a missing unit.
   const struct
   {
      std::vector<const char*> args;
      const char* message; // null: nothing is reported
   } cases[] = {
       {{"planAddOrder", "", "99", "0", "DuckOrder"}, "planAddOrder: no player with id 99"},
       {{"planAddOrderAtStart", "", "99", "0", "DuckOrder"}, "planAddOrder: no player with id 99"},
       {{"planAddTBO", "99"}, "planAddTBO: no player with id 99"},
       {{"planAddTimeHere", "", "99", "5"}, "planAddTimeHere: no player with id 99"},
       {{"planAddWaypoint", "", "99", "1", "1", ""}, "planAddWaypoint: no player with id 99"},
       {{"planCutOffAtEi", "", "99"}, "planCutOffAtEi: no player with id 99"},
       {{"planCutOffPlanHere", "", "99"}, "planCutOffPlanHere: no player with id 99"},
       {{"planNavigateTo", "", "99", "1", "1"}, "planNavigateTo: no player with id 99"},
       {{"planIgnoreAllUnitsOfType", "", "99", "planEditWalker"}, nullptr},
   };
   for (const auto& c : cases)
   {
      // Each row has its own capture, so a message from an earlier command cannot satisfy a later
      // row.
      VL2Test::ConsoleCapture console;
      callWith(c.args);
      if (c.message)
         EXPECT_TRUE(console.contains(c.message)) << c.args[0];
      else
         EXPECT_FALSE(console.contains("no player")) << c.args[0];
   }
}

// The read-back commands answer their failure result for a missing unit; getCurrentPlayerPos
// reports under getCurrentPlanPos's name and getPlayerIdPos reports nothing.
TEST_F(PlanEditFunctionsTests, ReadBacksGiveTheirFailureResultsForAMissingUnit)
{
   runningUnit(7, 1, Point2F(50, 60));
   // getPlayerIdPos is given a place in a list and not a unit id: 1 finds the one unit, whose id
   // is 7, while 0 and 2 miss on either side. The failure results differ by kind, "-1 -1" for
   // positions and "-1" for counts and ids.
   const struct
   {
      std::vector<const char*> args;
      const char* result;
      const char* message; // null: nothing is reported
   } cases[] = {
       {{"getCurrentPlanPos", "", "99"}, "-1 -1", "getCurrentPlanPos: no player with id 99"},
       {{"getCurrentPlayerPos", "", "99"}, "-1 -1", "getCurrentPlanPos: no player with id 99"},
       {{"getNumberOfEdgesInPlan", "", "99"}, "-1", "getNumberOfEdgesInPlan: no player with id 99"},
       {{"getUnitTargetId", "", "99"}, "-1", "getUnitTargetId: no player with id 99"},
       {{"getPlayerIdPos", "0", "1"}, "-1 -1", nullptr},
       {{"getPlayerIdPos", "2", "1"}, "-1 -1", nullptr},
       {{"getPlayerIdPos", "1", "1"}, "50 60", nullptr},
       {{"getCurrentPlayerPos", "", "7"}, "50 60", nullptr},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string(c.args[0]) + " " + c.args[1]);
      // Opened before the call so that the message, or its absence, belongs to this row.
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(callWith(c.args), c.result);
      if (c.message)
         EXPECT_TRUE(console.contains(c.message));
      else
         EXPECT_FALSE(console.contains("no player"));
   }
}

TEST_F(PlanEditFunctionsTests, RemovingTheLastWaypointTakesOffTheLastTwoEdges)
{
   script->getEncounter()->findUnitEntry(unitId)->plans[0] =
       GameTest::stayMoveStayPlan(Point2F(100, 100), Point2F(300, 100));
   Plan* plan = encounterPlan(unitId);
   ASSERT_EQ(plan->edges.size(), 3u);
   // The plan is stay, move, stay. Taking off the last stay and the move that leads to it brings
   // three edges down to one, and the plan still ends on a stay.
   SimTest::callMethod(script, {"planRemoveLastWaypoint", unitText.c_str()});
   ASSERT_EQ(plan->edges.size(), 1u);
   EXPECT_TRUE(plan->edges[0]->isTimeEdge());
   // A plan of one edge is left as it is.
   SimTest::callMethod(script, {"planRemoveLastWaypoint", unitText.c_str()});
   // Removing two edges from a plan of one would leave nothing, so the second call must change
   // nothing.
   EXPECT_EQ(plan->edges.size(), 1u);
   VL2Test::ConsoleCapture console;
   SimTest::callMethod(script, {"planRemoveLastWaypoint", "99"});
   EXPECT_TRUE(console.contains("planRemoveLastWaypoint: no player with id 99"));
}

TEST_F(PlanEditFunctionsTests, WaypointsAppendWhereTheyAreValid)
{
   // A waypoint adds two edges, a move and the stay at its end, so the single stay grows to three
   // edges.
   onUnit("planAddWaypoint", {"300", "100", "ABSOLUTE"});
   Plan* plan = encounterPlan(unitId);
   ASSERT_EQ(plan->edges.size(), 3u);
   EXPECT_EQ(plan->edges.last()->getStartWaypoint().position, Point2F(300, 100));
   // Relative to the last stay: nothing at (0, 0), which is where the plan already ends.
   onUnit("planAddWaypoint", {"0", "0", "RELATIVE"});
   EXPECT_EQ(plan->edges.size(), 3u);
   // The offset counts from the last stay: (300, 100) plus (10, -20) gives (310, 80), and two more
   // edges make five.
   onUnit("planAddWaypoint", {"10", "-20", "RELATIVE"});
   ASSERT_EQ(plan->edges.size(), 5u);
   EXPECT_EQ(plan->edges.last()->getStartWaypoint().position, Point2F(310, 80));
   // The count command must agree with the five edges seen on the plan.
   EXPECT_EQ(onUnit("getNumberOfEdgesInPlan", {}), "5");
}

TEST_F(PlanEditFunctionsTests, APointOnAWallMovesTowardTheGameZonesCentre)
{
   // The wall covers 400 to 500 on both axes, so (300, 300) is clear and comes back unchanged,
   // while (450, 450) lies at its middle.
   state->terrain->walls.push_back(GameTest::makeBoxWall(400, 400, 100, 100));
   EXPECT_EQ(SimTest::callFunction({"planMakePosValidForMove", "", "300", "300"}), "300 300");
   const Point2F moved = pointOf(SimTest::callFunction({"planMakePosValidForMove", "", "450", "450"}));
   // Steps of 50 toward (1000, 1000): the first spot clear of the wall is two steps out.
   Point2F step = Point2F(1000, 1000) - Point2F(450, 450);
   // A step of length 50 on the diagonal moves about 35.4 on each axis. One step reaches 485.4,
   // still in the wall; the second reaches 520.7, which is clear.
   step.normalize(50.0f);
   EXPECT_NEAR(moved.x, 450 + 2 * step.x, 0.01f);
   EXPECT_NEAR(moved.y, 450 + 2 * step.y, 0.01f);

   // A waypoint of a running unit is moved the same way.
   GamePlayer* unit = runningUnit(20, 1, Point2F(300, 300));
   // The mode is left empty and the point is taken as absolute, as the comparison with the moved
   // spot shows.
   SimTest::callFunction({"planAddWaypoint", "", "20", "450", "450", ""});
   EXPECT_NEAR(unit->plans.getCurrentPlan()->edges.last()->getStartWaypoint().position.x, moved.x, 0.01f);
}

TEST_F(PlanEditFunctionsTests, TimeOnTheLastEdgeTrimsWhatLiesBeyondIt)
{
   Plan* plan = encounterPlan(unitId);
   // The stay starts without a duration, so adding 500 makes it exactly 500 and sets hasDuration.
   onUnit("planAddTimeHere", {"500"});
   PlanTimeEdge* stay = plan->edges.last()->asPlanTimeEdge();
   ASSERT_NE(stay, nullptr);
   EXPECT_EQ(stay->duration, 500.0f);
   EXPECT_EQ(stay->hasDuration, 1);

   // The stack is placed by its time of 400, with percent at -1. Cutting the stay to 300 leaves it
   // past the end, so it has to go.
   OrderStack* late = new OrderStack();
   late->time = 400.0f;
   late->percent = -1.0f;
   late->orders.push_back(new WaitOrder(10.0f));
   stay->stacks.push_back(late);
   SimTest::callMethod(script, {"planSetTimeHere", unitText.c_str(), "300"});
   EXPECT_EQ(stay->duration, 300.0f);
   EXPECT_TRUE(stay->stacks.empty());
   // A time of 0 clears hasDuration, which turns the stay back into one without a set length.
   SimTest::callMethod(script, {"planSetTimeHere", unitText.c_str(), "0"});
   EXPECT_EQ(stay->hasDuration, 0);

   // A plan ending in a move has no time to change.
   PlanPosEdge* move = new PlanPosEdge();
   move->setStartPosition(Point2F(100, 100));
   move->setEndPosition(Point2F(200, 100));
   // The plan now ends in a move, for which asPlanTimeEdge has no time edge to give. Both commands
   // must report that instead of changing a duration.
   plan->edges.push_back(move);
   VL2Test::ConsoleCapture console;
   onUnit("planAddTimeHere", {"5"});
   SimTest::callMethod(script, {"planSetTimeHere", unitText.c_str(), "5"});
   EXPECT_TRUE(console.contains("planAddTimeHere: somethings gone wrong"));
   EXPECT_TRUE(console.contains("planSetTimeHere: somethings gone wrong"));
}

TEST_F(PlanEditFunctionsTests, CuttingOffMovesTheTurnBoundaryBackToTheEarlierOrder)
{
   // The plan now holds a boundary order on the first stay and another on the last. The recorded
   // turn boundary is the later one, as the next line confirms.
   Plan* plan = stayMoveStayWithBoundaryAtEnd(new TurnBoundaryOrder(0.0f));
   ASSERT_EQ(plan->turnBoundary.edge, plan->edges.last());

   // Cutting the plan removes the last edge together with its boundary order. The recorded
   // selection pointed there, so it has to be moved to the order on the first stay.
   onUnit("planCutOffPlanHere", {});
   // One of the two boundary orders is left, the one at the unit's position.
   ASSERT_EQ(ordersOfType(plan, OT_TurnBoundaryOrder), 1u);
   ASSERT_NE(plan->turnBoundary.order, nullptr);
   EXPECT_EQ(plan->turnBoundary.edge, plan->edges[0]);
   EXPECT_EQ(plan->turnBoundary.order->type, OT_TurnBoundaryOrder);
   // The unit has not started: the plan is cut back to where it stands, ending on a stay.
   ASSERT_EQ(plan->edges.size(), 1u);
   EXPECT_TRUE(plan->edges[0]->isTimeEdge());
}

TEST_F(PlanEditFunctionsTests, TurnBoundaryOrdersOfOneTeamAreRemoved)
{
   Encounter* encounter = script->getEncounter();
   const S32 enemy = encounter->addGamePlayer(Point2F(500, 500), "", 2, datablock, "", false);
   // Both teams get the same plan, so what the call removes from one can be compared with what it
   // leaves on the other.
   for (S32 id : {unitId, enemy})
   {
      Plan* plan = encounterPlan(id);
      PlanTimeEdge* stay = plan->edges[0]->asPlanTimeEdge();
      // A length of 1000 keeps the stacks at 0 and 500 inside the stay.
      stay->duration = 1000.0f;
      for (F32 time : {0.0f, 500.0f})
      {
         OrderStack* stack = new OrderStack();
         stack->time = time;
         stack->percent = -1.0f;
         stack->orders.push_back(new TurnBoundaryOrder(time));
         // The stack at 0 becomes boundary, wait, boundary, and the stack at 500 holds two
         // boundaries in a row. The pair checks that removing one order does not make the loop
         // pass over the next.
         if (time == 0.0f)
            stack->orders.push_back(new WaitOrder(10.0f));
         stack->orders.push_back(new TurnBoundaryOrder(time));
         stay->stacks.push_back(stack);
      }
      // The boundary is recorded on the plan so that the removal has a selection to clear.
      plan->selectTurnBoundary(plan->turnBoundary);
   }
   SimTest::callMethod(script, {"removeTBOSForTeam", "1"});

   Plan* mine = encounterPlan(unitId);
   EXPECT_EQ(ordersOfType(mine, OT_TurnBoundaryOrder), 0u);
   // The stack at 500 held nothing but boundary orders and is gone once they are removed. The
   // stack at 0 stays, with its wait.
   ASSERT_EQ(mine->edges[0]->stacks.size(), 1u);
   EXPECT_EQ(mine->edges[0]->stacks[0]->orders.size(), 1u);
   EXPECT_EQ(mine->edges[0]->stacks[0]->orders[0]->type, OT_WaitOrder);
   // The recorded order was among those removed, so the selection must not go on pointing at it.
   EXPECT_EQ(mine->turnBoundary.order, nullptr);
   // Two stacks with two boundary orders each make four, all still there for the other team.
   EXPECT_EQ(ordersOfType(encounterPlan(enemy), OT_TurnBoundaryOrder), 4u);
}

TEST_F(PlanEditFunctionsTests, CuttingATeamsPlansBackForgetsTheDeletedEdgesAndStacks)
{
   // The team's units, then the units whose datablock is named "Civilian".
   struct Call
   {
      const char* method;
      const char* team;
   };
   // A null team means that the method is called with no argument at all.
   const Call calls[] = {{"deletePlansForTeam", "1"}, {"makeCivsInvulerableAndRemovePlans", nullptr}};
   // The second method picks its units by this datablock name, and the encounter's unit uses this
   // datablock. The name is put back at the end of the test.
   datablock->assignName("Civilian");
   for (const Call& call : calls)
   {
      SCOPED_TRACE(call.method);
      // Rebuilt for each method, since the one before has cut the plan down to a single edge.
      Plan* plan = stayMoveStayWithBoundaryAtEnd(new WaitOrder(10.0f));
      ASSERT_EQ(plan->turnBoundary.edge, plan->edges.last());
      // Three things now point at edges about to be deleted: the turn boundary and the pivot at
      // the last stay, and the highlight at the move.
      plan->pivotEdge = plan->edges.last()->asPlanTimeEdge();
      plan->highlightedEdge = plan->edges[1];

      if (call.team)
         SimTest::callMethod(script, {call.method, call.team});
      else
         SimTest::callMethod(script, {call.method});
      ASSERT_EQ(plan->edges.size(), 1u);
      // The first stay survives but its stacks do not, so the wait order at the start is gone too.
      EXPECT_TRUE(plan->edges[0]->stacks.empty());
      EXPECT_EQ(plan->pivotEdge, nullptr);
      EXPECT_EQ(plan->highlightedEdge, nullptr);
      // Edge, stack and order are cleared together; a value left behind in one of them would point
      // into a deleted edge.
      EXPECT_EQ(plan->turnBoundary.edge, nullptr);
      EXPECT_EQ(plan->turnBoundary.stack, nullptr);
      EXPECT_EQ(plan->turnBoundary.order, nullptr);
   }
   datablock->assignName("planEditWalker");
}

TEST_F(PlanEditFunctionsTests, RoutesAppendTheirPointsAfterTheFirst)
{
   // The pather gets its turn and game zone by hand, and no navigation nodes are built. It can
   // then find a straight, unblocked way but no way round a wall.
   script->pather.turnState = state;
   script->pather.gameZone = gameZone.get();
   onUnit("planNavigateTo", {"400", "100"});
   Plan* plan = encounterPlan(unitId);
   // The first point of the route is where the plan already ends. Skipping it leaves one new
   // point, so one move and one stay are added to the single stay.
   ASSERT_EQ(plan->edges.size(), 3u);
   EXPECT_EQ(plan->edges.last()->getStartWaypoint().position, Point2F(400, 100));

   // A wall across the way and no navigation nodes: no route.
   state->terrain->walls.push_back(GameTest::makeBoxWall(500, 0, 20, 400));
   VL2Test::ConsoleCapture console;
   onUnit("planNavigateTo", {"700", "100"});
   EXPECT_TRUE(console.contains("planNavigateTo: could not find a route to there"));
   // A failed route leaves the plan as it was, with no part of the way added.
   EXPECT_EQ(plan->edges.size(), 3u);

   // Without an encounter the running turn's unit is routed over the match's turn.
   GamePlayer* unit = runningUnit(20, 1, Point2F(100, 300));
   // This line runs from x 100 to 300 and stays short of the wall at 500, so the straight way
   // works again.
   SimTest::callFunction({"planNavigateTo", "", "20", "300", "300"});
   EXPECT_EQ(unit->plans.getCurrentPlan()->edges.last()->getStartWaypoint().position, Point2F(300, 300));
}

TEST_F(PlanEditFunctionsTests, EnemiesOfTheNamedDatablockAreIgnored)
{
   GamePlayerData* other = new GamePlayerData();
   ASSERT_TRUE(other->registerWithSimNamed("planEditOther"));
   // The datablock is handed to the root group and is not deleted in this test.
   Sim::rootGroup()->addObject(other);
   GamePlayer* unit = runningUnit(1, 1, Point2F(100, 100));
   runningUnit(2, 2, Point2F(200, 100));
   runningUnit(3, 2, Point2F(300, 100), other);
   runningUnit(4, 1, Point2F(400, 100));
   runningUnit(5, 2, Point2F(500, 100));
   // Units 2 and 5 are on the other team and have the named datablock. Unit 3 is an enemy with
   // another datablock and unit 4 is on the same team, so neither gets an order.
   SimTest::callFunction({"planIgnoreAllUnitsOfType", "", "1", "planEditWalker"});

   Plan* plan = unit->plans.getCurrentPlan();
   ASSERT_EQ(orderCount(plan), 2u);
   // Both ignore orders share the last stack of the last edge, in the order of the units' ids.
   const Vector<Order*>& orders = plan->edges.last()->stacks.last()->orders;
   ASSERT_EQ(orders.size(), 2u);
   EXPECT_EQ(static_cast<const IgnoreEnemyOrder*>(orders[0])->enemyId, 2);
   EXPECT_EQ(static_cast<const IgnoreEnemyOrder*>(orders[1])->enemyId, 5);
}

TEST_F(PlanEditFunctionsTests, ABlockIsImportedRelativeToItsBlockZone)
{
   ScriptEncounter* block = new ScriptEncounter();
   ASSERT_TRUE(block->registerWithSim());
   block->newEncounter();
   const std::string blockId = std::to_string(block->getId());
   Encounter* source = block->getEncounter();

   VL2Test::ConsoleCapture console;
   // The source has no zone named blockZone yet. Without that zone there is no origin to measure
   // from, so the import reports it and stops.
   SimTest::callMethod(script, {"importBlockFrom", blockId.c_str(), "0", "0"});
   EXPECT_TRUE(console.contains("importBlockFrom: didn't find a blockZone!"));
   SimTest::callMethod(script, {"importBlockFrom", "noSuchEncounter", "0", "0"});
   EXPECT_TRUE(console.contains("importBlockFrom: didn't find the enc: noSuchEncounter"));

   // The zone's corner at (100, 100) is the origin of the block. Importing at (1000, 50) therefore
   // moves everything by (900, -50).
   source->pushTrigger(new GameTrigger("blockZone", RectF(100, 100, 200, 200)));
   source->terrain->walls.push_back(GameTest::makeBoxWall(120, 140, 30, 10, true));
   const S32 sourceUnit = source->addGamePlayer(Point2F(150, 150), "", 2, datablock, "Ann*0", false);
   source->findUnitEntry(sourceUnit)->plans[0] =
       GameTest::stayMoveStayPlan(Point2F(150, 150), Point2F(250, 150));
   // Counted before the import so that the check does not depend on walls the target may already
   // hold.
   const U32 wallsBefore = script->getEncounter()->terrain->walls.size();

   SimTest::callMethod(script, {"importBlockFrom", blockId.c_str(), "1000", "50"});
   Encounter* target = script->getEncounter();
   ASSERT_EQ(target->terrain->walls.size(), wallsBefore + 1);
   const WallBase* wall = target->terrain->walls.last();
   // The wall's corner goes from (120, 140) to (1020, 90), and its size stays 30 by 10.
   EXPECT_EQ(wall->worldRect, RectF(1020, 90, 30, 10));
   EXPECT_TRUE(wall->lowWall);
   // One entry is the fixture's own unit and the other is the imported one, added last.
   ASSERT_EQ(target->unitEntries.size(), 2u);
   const UnitEntry* added = target->unitEntries.last();
   // The unit goes from (150, 150) to (1050, 100). Its plan has to move by the same amount, so the
   // end at (250, 150) becomes (1150, 100).
   EXPECT_EQ(added->unit->getPosition(), Point2F(1050, 100));
   EXPECT_EQ(added->unit->team, 2);
   EXPECT_STREQ(added->unit->nameString, "Ann*0");
   const Plan* plan = added->plans[0].get();
   ASSERT_EQ(plan->edges.size(), 3u);
   EXPECT_EQ(plan->edges[0]->getStartWaypoint().position, Point2F(1050, 100));
   EXPECT_EQ(const_cast<Plan*>(plan)->edges.last()->getStartWaypoint().position, Point2F(1150, 100));
   // The imported unit has an id in the target encounter, and its plan must carry that id.
   EXPECT_EQ(plan->unitId, added->unit->id);
   // The zone marks the block's origin and is not itself brought into the target.
   EXPECT_TRUE(target->findTrigger("blockZone") == nullptr);
   // TearDown deletes only the fixture's own script encounter, so this one is deleted here.
   block->deleteObject();
}
