/*
 * Checks the view in which the areas of a gambit order are edited: stepping the grid, snapping
 * cells to it, clicks that add or remove an area, and what stays when the order or the match goes
 * away. The view is one shared object reached through gambitView(), so the fixture puts a fresh
 * value in it before and after a test. The tests open it with startForOrder, move the pointer and
 * then click, because a click acts on the cell or area that the last pointerAt left pending or
 * hovered.
 */
#include "game/encounter/gambitView.h"
#include "game/gameVariables.h"
#include "console/scriptEval.h"
#include "game/gameTestSupport.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/world/gamePlayer.h"

#include <cstdlib>

namespace
{
class Gambits : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      GameTest::ManagerFixture::SetUp();
      gambitView() = GambitView();
   }
   void TearDown() override
   {
      gambitView() = GambitView();
      // This global stands apart from the view object, so it is cleared by hand beside it.
      gInGambitView = false;
      GameTest::ManagerFixture::TearDown();
   }
};

TEST_F(Gambits, GridSizeStepsAndBounds)
{
   GambitView& view = gambitView();
   Con::evaluateScript("gambitGridDecrease();");
   EXPECT_EQ(view.gridSize, 40.0f) << "the view is off";
   // The grid command above left 40 alone because the view was closed. Opening it without an order
   // is enough to let the grid step.
   view.startForOrder(nullptr);
   // Four halvings take 40 down to 2.5 and the fifth call leaves it there, so 2.5 is the floor.
   for (F32 expected : {20.0f, 10.0f, 5.0f, 2.5f, 2.5f})
   {
      Con::evaluateScript("gambitGridDecrease();");
      EXPECT_EQ(view.gridSize, expected);
   }
   view.gridSize = 40.0f;
   for (F32 expected : {80.0f, 160.0f, 160.0f})
   {
      Con::evaluateScript("gambitGridIncrease();");
      EXPECT_EQ(view.gridSize, expected);
   }
   Con::evaluateScript("stopGambitView();");
   EXPECT_FALSE(gInGambitView);
}

TEST_F(Gambits, CellsSnapTowardZero)
{
   const struct
   {
      Point2F point;
      Point2F corner;
   } cases[] = {
       {Point2F(-7, 5), Point2F(0, 0)},
       {Point2F(85, 41), Point2F(80, 40)},
       {Point2F(-47, -1), Point2F(-40, 0)},
   };
   // With a grid of 40, -47 / 40 is -1.175, which truncates to -1 and gives the corner -40.
   // Rounding down would give -80.
   for (const auto& c : cases)
   {
      GambitArea cell = gambitView().cellAt(c.point);
      ASSERT_EQ(cell.pointCount, 4);
      EXPECT_EQ(cell.points[0], c.corner) << c.point.x;
      EXPECT_EQ(cell.points[2], c.corner + Point2F(40, 40)) << c.point.x;
   }
}

TEST_F(Gambits, ClicksEditTheOrderAndUnitsTakeItsAreas)
{
   FocusGambitOrder order;
   GambitView& view = gambitView();
   view.startForOrder(&order);
   view.pointerAt(Point2F(50, 50));
   ASSERT_TRUE(view.hasPending);
   view.pointerAt(Point2F(130, 50));
   // The second move replaces the pending cell: 130 / 40 truncates to 3 and 50 / 40 to 1, so the
   // corner is (120, 40).
   EXPECT_EQ(view.pending.points[0], Point2F(120, 40));
   view.click();
   ASSERT_EQ(order.zones.areas.size(), 1u);
   EXPECT_TRUE(order.zones.areas[0].committed);

   GamePlayer unit;
   unit.setGambitAreas(order.zones, false);
   EXPECT_TRUE(unit.focusGambitAreas);
   EXPECT_TRUE(unit.gambitAreasContain(Point2F(140, 60)));
   EXPECT_FALSE(unit.gambitAreasContain(Point2F(50, 50)));

   // Over the area a click removes it from the order at once.
   view.pointerAt(Point2F(140, 60));
   EXPECT_TRUE(view.hoverActive);
   EXPECT_FALSE(view.hasPending);
   view.click();
   EXPECT_TRUE(order.zones.areas.empty());
   // The unit keeps its own copy.
   EXPECT_TRUE(unit.gambitAreasContain(Point2F(140, 60)));
}

TEST_F(Gambits, TheViewEndsWithItsMatchAndForgetsADeletedOrder)
{
   GambitView& view = gambitView();
   {
      FocusGambitOrder order;
      view.startForOrder(&order);
      view.pointerAt(Point2F(50, 50));
      view.click();
      ASSERT_EQ(view.order, &order);
   }
   // The edited order went away: a click keeps the area in the view and writes to nothing.
   EXPECT_EQ(view.order, nullptr);
   view.pointerAt(Point2F(130, 50));
   view.click();
   EXPECT_EQ(view.areas.areas.size(), 2u);

   // A new match starts with the view closed, empty and at its first grid.
   view.increaseGrid();
   // The grid was just raised from 40 to 80, so finding 40 below shows a reset and not an
   // untouched value.
   manager->deleteObject();
   manager = new DedavudeZozoroz();
   ASSERT_TRUE(manager->registerWithSim());
   EXPECT_FALSE(gInGambitView);
   EXPECT_TRUE(view.areas.areas.empty());
   EXPECT_FALSE(view.hasPending);
   EXPECT_EQ(view.gridSize, 40.0f);
}
} // namespace
