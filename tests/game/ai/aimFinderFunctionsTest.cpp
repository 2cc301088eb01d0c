/*
 * Runs two console commands as script text and judges them by the text they print and the orders
 * they leave in the unit's plan. The commands take no arguments: their input is the planner
 * registered with Charon and the selection held by PlanEditor, so a test sets both before it
 * evaluates the script. Both outlive a single test, which is why the fixture clears them on the
 * way out.
 */
#include "console/console.h"
#include "console/scriptEval.h"
#include "game/ai/charon.h"
#include "game/ai/grid.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "support/testSupport.h"

#include <memory>

namespace
{
/// A unit with a one-waypoint plan on open ground, selected in the plan editor when asked.
class AimTestFunctionsFixture : public GameTest::WalkerFixture
{
protected:
   AimTestFunctionsFixture() : GameTest::WalkerFixture("aimTestWalker") {}

   void SetUp() override
   {
      GameTest::WalkerFixture::SetUp();
      unit = addUnit(3, 1, Point2F(810, 810));
      plan = new Plan();
      plan->unitId = unit->id;
      // Gives the plan the edge that select() later takes with edges.first().
      plan->addWaypoint(unit->getPosition(), 0.0f);
      unit->addPlan(plan);
      PlanEditor::get().reset();
   }
   void TearDown() override
   {
      PlanEditor::get().reset();
      // Unregistered before planner.reset(), since Charon is handed a raw pointer that would
      // otherwise dangle.
      Charon::setMatchPlanner(nullptr);
      planner.reset();
      plan = nullptr;
      GameTest::WalkerFixture::TearDown();
   }
   // Fills the editor's selection by hand. A null order still selects the unit, plan and edge, but
   // no stack; a non-null one must already be in the first stack of the first edge.
   void select(Order* order)
   {
      PlanSelection& selection = PlanEditor::get().selected;
      selection.setPlan(plan);
      selection.unitId = unit->id;
      selection.setEdge(plan->edges.first());
      selection.stack = order ? plan->edges.first()->stacks.first() : nullptr;
      selection.order = order;
   }
   void usePlanner()
   {
      planner.reset(new Charon());
      Charon::setMatchPlanner(planner.get());
   }
   // Counts over the whole plan, so orders left by earlier script runs in the same test are
   // included.
   S32 countOfType(S32 type) const
   {
      Vector<Order*> found;
      plan->findOrdersOfType(type, found, false, nullptr, false, false, nullptr, false);
      return S32(found.size());
   }

   GamePlayer* unit = nullptr;
   StrongRefPtr<Plan> plan;
   std::unique_ptr<Charon> planner;
};

TEST_F(AimTestFunctionsFixture, FindGoodAimPosition)
{
   {
      // The manager's own planner set aside: a match without one.
      Charon::setMatchPlanner(nullptr);
      VL2Test::ConsoleCapture console;
      Con::evaluateScript("testFindGoodAimPosition();");
      EXPECT_TRUE(console.contains("testFindGoodAimPosition - no planner or no current turn"));
   }
   usePlanner();
   {
      // Nothing selected: the floods and the timed search only. Its points lie outside this grid.
      VL2Test::ConsoleCapture console;
      Con::evaluateScript("testFindGoodAimPosition();");
      // Fatal on failure because the grid is dereferenced below.
      ASSERT_NE(planner->grid.get(), nullptr);
      EXPECT_TRUE(console.contains("super fast path find: 0.000000"));
      EXPECT_FALSE(console.contains("Player pos"));
      // The unit's team distances were flooded: its own cell is 0 away.
      EXPECT_EQ(planner->grid->cellAt(unit->getPosition())->teamDistance[1], 0.0f);
   }
   select(nullptr);
   VL2Test::ConsoleCapture console;
   Con::evaluateScript("testFindGoodAimPosition();");
   EXPECT_TRUE(console.contains("Player pos: 810.000000 810.000000"));
   // No enemy anywhere: the score is -1.
   EXPECT_TRUE(console.contains("Score of this: -1.000000"));
   // The plan has been through all three runs by now, so a total of 1 also shows that the runs
   // without a selection added none.
   EXPECT_EQ(countOfType(OT_MoveAimFocusOrder), 1);
}

TEST_F(AimTestFunctionsFixture, GetGoodMoveAimTarget)
{
   usePlanner();
   const struct
   {
      const char* name;
      bool selectUnit;
      bool aimOrder;
      const char* error;
      S32 made;
   } cases[] = {
       {"no unit", false, false, "no player selected", 0},
       {"no aim order", true, false, "no move aim order selected", 0},
       {"aim order", true, true, nullptr, 1},
   };
   // The cases share one plan, so the one that makes an order comes last; placed earlier, its
   // order would spoil the zero counts.
   for (const auto& c : cases)
   {
      PlanEditor::get().reset();
      Order* order = nullptr;
      if (c.aimOrder)
      {
         order = new MoveAimOrder3(Point2F(900, 810));
         // Added before select(), which reads the edge's first stack when given an order.
         plan->addOrderAtEnd(order);
      }
      if (c.selectUnit)
         select(order);
      VL2Test::ConsoleCapture console;
      Con::evaluateScript("testGetGoodMoveAimTarget();");
      if (c.error)
      {
         EXPECT_TRUE(console.contains(c.error)) << c.name;
      }
      EXPECT_EQ(countOfType(OT_MoveAimOrder2), c.made) << c.name;
   }
}
} // namespace
