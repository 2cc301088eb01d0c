// The orders the AI planner writes into plans: their display set-up (icons and tooltips, byte for
// byte) and the fields that survive a copy.

#include "core/stream/memStream.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/plans/order.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <memory>
#include <string>

namespace
{
// Adds nothing to ManagerFixture; it gives the tests below a suite name of their own.
class AIBuiltOrders : public GameTest::ManagerFixture
{
};

// Expected text of the aim kinds that share one tooltip; the aim direction order has another.
const char* const kAimHere =
    "Aim Here: causes the unit to focus strongly in one particular direction, increasing "
    "his chances of killing an enemy appearing in his line of sight.";

TEST_F(AIBuiltOrders, IconsAndTooltips)
{
   const S32 none = Order::kNoIcon;
   // The loop after the checks picks rows by index to test targetPoint, so a row inserted or moved
   // in the middle makes it test other orders. New rows belong at the end.
   const struct
   {
      const char* name;
      std::shared_ptr<Order> order;
      S32 type, icon, line, targetIcon;
      const char* tooltip;
   } cases[] = {
       {"aim here", std::make_shared<MoveAimOrder2>(Point2F(5, 6), false), OT_MoveAimOrder2, 57, 117, 56,
        kAimHere},
       {"aim here, other icon", std::make_shared<MoveAimOrder2>(Point2F(5, 6), true), OT_MoveAimOrder2, 54,
        117, 55, kAimHere},
       {"aim with focus", std::make_shared<MoveAimFocusOrder>(Point2F(5, 6)), OT_MoveAimFocusOrder, 57, 117,
        61, kAimHere},
       {"indirect fire", std::make_shared<IndirectFireOrder>(Point2F(5, 6), false), OT_IndirectFireOrder, 38,
        121, 39, "Fire Indirect Weapon order."},
       {"mine drop", std::make_shared<IndirectFireOrder>(Point2F(5, 6), true), OT_IndirectFireOrder, 38, none,
        none, "Fire Indirect Weapon order."},
       {"cancel aim", std::make_shared<CancelMoveAimOrder>(), OT_CancelMoveAimOrder, 60, none, none,
        "Cancel Aim:  issue this order to cancel an Aim Here order."},
       {"check location", std::make_shared<CheckLocationOrder>(Point2F(5, 6)), OT_CheckLocationOrder, 49, 117,
        51, "Check Location Order"},
       {"check location, later kind", std::make_shared<CheckLocationOrder2>(Point2F(5, 6)),
        OT_CheckLocationOrder2, 49, 117, 51, "Check Location order."},
       {"aim at a point", std::make_shared<MoveAimOrder>(Point2F(5, 6)), OT_MoveAimOrder, 57, 117, 56,
        kAimHere},
       {"aim direction", std::make_shared<MoveAimDirectionOrder>(Point2F(5, 6)), OT_MoveAimDirectionOrder, 58,
        117, 59, "Move Aim Direction order."},
       {"aim offset", std::make_shared<MoveAimOrder3>(Point2F(5, 6)), OT_MoveAimOrder3, 57, 117, 61,
        kAimHere},
       {"duck", std::make_shared<DuckOrder>(), OT_DuckOrder, 33, none, none,
        "Duck: causes the unit to crouch down.  He will move much slower when crouched.  Use a Stand order "
        "to "
        "cancel a Duck order. "},
       {"stand", std::make_shared<StandOrder>(), OT_StandOrder, 34, none, none,
        "Stand: causes the unit to stand upright.  He will do this by default: use this to cancel a Duck "
        "order. "},
   };
   for (const auto& c : cases)
   {
      EXPECT_EQ(c.order->type, c.type) << c.name;
      EXPECT_EQ(c.order->iconIndex, c.icon) << c.name;
      EXPECT_EQ(c.order->lineStyle, c.line) << c.name;
      EXPECT_EQ(c.order->targetIconIndex, c.targetIcon) << c.name;
      // ASSERT, because building a std::string from a null pointer below would be undefined.
      ASSERT_NE(c.order->tooltip, nullptr) << c.name;
      // Wrapped in std::string so that the text is compared and not the addresses of two literals.
      EXPECT_EQ(std::string(c.order->tooltip), c.tooltip) << c.name;
   }
   // Aimed orders point their target at the aim point (or the aim offset).
   for (size_t i : {0, 2, 3, 6, 7, 8, 9, 10})
      EXPECT_EQ(cases[i].order->targetPoint, Point2F(5, 6)) << cases[i].name;
}

// Each order is built once and its four flags are read twice, on the order itself and on a clone,
// so a flag that clone() loses shows up in the second loop only. The two IndirectFireOrder rows
// differ in their second argument: a mine drop cannot be dragged, the other flags stay the same.
TEST_F(AIBuiltOrders, DisplayFlags)
{
   // The target can be dragged, the third icon turns along the line, the editor shows the indirect
   // fire display, the selected order's line is emphasised.
   const struct
   {
      const char* name;
      std::shared_ptr<Order> order;
      bool draggable, turnsIcon, indirect, emphasised;
   } cases[] = {
       {"aim here", std::make_shared<MoveAimOrder2>(Point2F(5, 6), true), true, false, false, false},
       {"aim with focus", std::make_shared<MoveAimFocusOrder>(Point2F(5, 6)), true, true, false, true},
       {"indirect fire", std::make_shared<IndirectFireOrder>(Point2F(5, 6), false), true, true, true, false},
       {"mine drop", std::make_shared<IndirectFireOrder>(Point2F(5, 6), true), false, true, true, false},
       {"cancel aim", std::make_shared<CancelMoveAimOrder>(), false, false, false, false},
       {"check location", std::make_shared<CheckLocationOrder>(Point2F(5, 6)), true, false, false, false},
       {"aim direction", std::make_shared<MoveAimDirectionOrder>(Point2F(5, 6)), true, false, false, false},
       {"aim offset", std::make_shared<MoveAimOrder3>(Point2F(5, 6)), true, true, false, true},
       {"duck", std::make_shared<DuckOrder>(), false, false, false, false},
       {"stand", std::make_shared<StandOrder>(), false, false, false, false},
   };
   for (const auto& c : cases)
   {
      EXPECT_EQ(c.order->targetDraggable, c.draggable) << c.name;
      EXPECT_EQ(c.order->rotateTargetIcon, c.turnsIcon) << c.name;
      EXPECT_EQ(c.order->indirectFire, c.indirect) << c.name;
      EXPECT_EQ(c.order->emphasiseSelectedLine, c.emphasised) << c.name;
   }
   // The flags come back with a clone.
   for (const auto& c : cases)
   {
      // clone() returns a raw pointer that the caller owns, hence the unique_ptr.
      std::unique_ptr<Order> copy(c.order->clone());
      ASSERT_NE(copy, nullptr) << c.name;
      EXPECT_EQ(copy->targetDraggable, c.draggable) << c.name;
      EXPECT_EQ(copy->rotateTargetIcon, c.turnsIcon) << c.name;
      EXPECT_EQ(copy->indirectFire, c.indirect) << c.name;
      EXPECT_EQ(copy->emphasiseSelectedLine, c.emphasised) << c.name;
   }
}

TEST_F(AIBuiltOrders, FieldsOfTheRemainingKinds)
{
   CancelSideStatusAtTimeOrder cancel(1250.0f);
   EXPECT_EQ(cancel.type, OT_CancelSideStatusAtTimeOrder);
   EXPECT_EQ(cancel.time, 1250.0f);
   EOAOrder eoa(true);
   EXPECT_EQ(eoa.type, OT_EOAOrder);
   std::unique_ptr<Order> copy(eoa.clone());
   ASSERT_NE(copy, nullptr);
   // The original holds true, so a copy left at false would be noticed.
   EXPECT_TRUE(static_cast<EOAOrder*>(copy.get())->value);
   MoveAimOrder2 aim(Point2F(1, 2), true);
   std::unique_ptr<Order> aimCopy(aim.clone());
   EXPECT_TRUE(static_cast<MoveAimOrder2*>(aimCopy.get())->focused);
   EXPECT_EQ(static_cast<MoveAimOrder2*>(aimCopy.get())->point, Point2F(1, 2));

   // The focus point the planner gives an aim order is neither copied nor saved.
   MoveAimFocusOrder focus(Point2F(7, 8));
   focus.focusPoint = Point2F(30, 40);
   std::unique_ptr<Order> focusCopy(focus.clone());
   EXPECT_EQ(static_cast<MoveAimFocusOrder*>(focusCopy.get())->point, Point2F(7, 8));
   // The copy's focusPoint is (0, 0) and not (30, 40), so code that clones an aim order and needs
   // the focus point has to set it again.
   EXPECT_EQ(static_cast<MoveAimFocusOrder*>(focusCopy.get())->focusPoint, Point2F(0, 0));
   // The buffer has far more room than needed, so the position checked below is the size of what
   // was written and not a limit of the stream.
   U8 bytes[64] = {};
   MemStream stream(sizeof(bytes), bytes, true, true);
   focus.write(stream, 9);
   // Eight bytes hold the two 4-byte coordinates of the point and leave no room for focusPoint.
   EXPECT_EQ(stream.tell(), 8u);
}

// Executing the order sets a countdown and does not fire. The countdown is the larger of the
// reload time left and the aim time. The unit's 100 plus newTargetAdd 200 makes 300, so right
// after a shot the 1000 wins, while 900 ms later 1000 - 900 = 100 loses to 300.
TEST_F(AIBuiltOrders, IndirectFireCountdownAndTurn)
{
   // The switch is a global, so its value is kept here and put back at the end; the checks between
   // are EXPECTs, which do not leave the function early.
   const bool saved = gcmIndirectWeaponsCanOnlyFireOnce;
   GamePlayerData data;
   data.canIndirectFire = true;
   data.weaponArg5 = -1.0f;
   data.timeBetweenRounds = 1000;
   data.newTargetAdd = 200;
   // With the fire-once switch on, a shot just made gives 100000. That is not simply a longer
   // reload: 25000 ms after the shot 75000 would be left, yet the aim time of 300 is expected.
   const struct
   {
      const char* name;
      bool onlyOnce;
      F32 sinceShot;
      bool mineDrop;
      S32 countdown;
      bool turns;
   } cases[] = {
       {"the later of reload and aim", false, 0.0f, false, 1000, true},
       {"aim takes longer", false, 900.0f, false, 300, true},
       {"fire once, recent shot", true, 0.0f, false, 100000, true},
       {"fire once, old shot", true, 25000.0f, false, 300, true},
       {"a mine drop does not turn", false, 0.0f, true, 1000, false},
   };
   for (const auto& c : cases)
   {
      gcmIndirectWeaponsCanOnlyFireOnce = c.onlyOnce;
      GamePlayer unit;
      unit.dataBlock = &data;
      unit.setPosition(Point2F(0, 0));
      unit.tta = 100.0f;
      unit.msSinceShot = c.sinceShot;
      // The target lies straight along +x from the unit, which is heading 90.
      IndirectFireOrder order(Point2F(100, 0), c.mineDrop);
      PlanExecInfo info;
      order.execute(info, &unit);
      EXPECT_EQ(unit.planFlags.fireCountdown, c.countdown) << c.name;
      EXPECT_EQ(unit.hasHeadingTarget, c.turns) << c.name;
      if (c.turns)
      {
         EXPECT_NEAR(unit.headingTarget, 90.0f, 1e-3f) << c.name;
      }
      EXPECT_FALSE(unit.planFlags.firedIndirect) << c.name;
      // The unit is destroyed at the end of each pass while data serves all of them, so the link
      // is cut first.
      unit.dataBlock = nullptr;
   }
   gcmIndirectWeaponsCanOnlyFireOnce = saved;
}
} // namespace
