// The orders the AI planner writes into plans: their display set-up (icons and tooltips, byte for
// byte) and the fields that survive a copy.

#include "game/gameTestSupport.h"
#include "game/plans/order.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/plans/orders/unitStateOrders.h"

#include <memory>
#include <string>

namespace
{
class AIBuiltOrders : public GameTest::ManagerFixture
{
};

const char* const kAimHere =
    "Aim Here: causes the unit to focus strongly in one particular direction, increasing "
    "his chances of killing an enemy appearing in his line of sight.";

TEST_F(AIBuiltOrders, IconsAndTooltips)
{
   const S32 none = Order::kNoIcon;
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
      ASSERT_NE(c.order->tooltip, nullptr) << c.name;
      EXPECT_EQ(std::string(c.order->tooltip), c.tooltip) << c.name;
   }
   // Aimed orders point their target at the aim point.
   EXPECT_EQ(cases[0].order->targetPoint, Point2F(5, 6));
   EXPECT_EQ(cases[2].order->targetPoint, Point2F(5, 6));
   EXPECT_EQ(cases[3].order->targetPoint, Point2F(5, 6));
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
   EXPECT_TRUE(static_cast<EOAOrder*>(copy.get())->value);
   MoveAimOrder2 aim(Point2F(1, 2), true);
   std::unique_ptr<Order> aimCopy(aim.clone());
   EXPECT_TRUE(static_cast<MoveAimOrder2*>(aimCopy.get())->focused);
   EXPECT_EQ(static_cast<MoveAimOrder2*>(aimCopy.get())->point, Point2F(1, 2));
}
} // namespace
