// How the engagement orders with an icon show themselves: icon, line, what their target line ends
// at, the line's ticker and the tooltip, byte for byte (double and trailing blanks included).

#include "game/plans/orders/engagementOrders.h"
#include "core/strings/internTable.h"
#include "game/gameTestSupport.h"
#include "game/plans/order.h"
#include "util/valueTicker.h"

#include <memory>
#include <string>

namespace
{
// Adds nothing to ManagerFixture; it gives the suite its own name and the test the fixture's
// `manager`.
class EngagementOrders : public GameTest::ManagerFixture
{
};

// Shared by the two rows that engage on sight, with and without the stop. The double blank after
// "sees." and the trailing one are part of the comparison.
const char* const kEngageOnSight =
    "Engage On Sight: causes the unit to stop, ready his weapon and fire at any enemies he sees.  He will do "
    "this by default: use this to cancel a Continue on Sight order. ";

// The kind of target a row expects. NoTarget means that both targetIsUnit and targetIsZone must be
// false.
enum Target
{
   NoTarget,
   UnitTarget,
   ZoneTarget,
};

TEST_F(EngagementOrders, IconsLinesTargetsAndTooltips)
{
   // The line's ticker animates the match's "orderLineCycle" values.
   StrongRefPtr<TickerValueData<float>> cycle(new TickerValueData<float>());
   // Registered before the table below builds its orders, because lineCycleTicker is checked with
   // no call between construction and check.
   cycle->values = {0.0f, 1.0f};
   manager->registerTickerData("orderLineCycle", cycle.get());
   const S32 none = Order::kNoIcon;
   const StringTableEntry zone = gInternTable->intern("Courtyard");
   const struct
   {
      // Names the failing row through SCOPED_TRACE, as all rows run through the same checks.
      const char* name;
      // Made with make_shared of the concrete type, so the right destructor runs although the
      // table holds base pointers.
      std::shared_ptr<Order> order;
      // Both orders without a target line expect `none` for the line, while the icon is always a
      // real index.
      S32 type, icon, line;
      Target target;
      bool ticker;
      const char* tooltip;
   } cases[] = {
       {"engage on sight", std::make_shared<EOSOrder>(), OT_EOSOrder, 47, none, NoTarget, false,
        kEngageOnSight},
       {"engage and stop", std::make_shared<EOSAndStopOrder>(), OT_EOSAndStopOrder, 62, none, NoTarget, false,
        kEngageOnSight},
       {"continue on sight", std::make_shared<COSOrder>(), OT_COSOrder, 48, none, NoTarget, false,
        "Continue On Sight: causes the unit to ignore any enemies he sees.  Useful for moving quickly and "
        "ducking into cover.  Use an Engage on Sight order to cancel this behaviour. "},
       {"pause if engaged", std::make_shared<PauseIfEngagedOrder>(), OT_PauseIfEngagedOrder, 41, none,
        NoTarget, false, "Unit will stop here and wait until he is no longer engaged to continue."},
       {"ignore enemy", std::make_shared<IgnoreEnemyOrder>(7), OT_IgnoreEnemyOrder, 35, 117, UnitTarget, true,
        "Ignore Enemy: causes your unit not to target a specific enemy.  Cancel with a Clear All "
        "Focus/Ignore order."},
       {"focus on enemy", std::make_shared<TargetEnemyOrder>(7), OT_TargetEnemyOrder, 36, 118, UnitTarget,
        true,
        "Focus On Enemy:  causes the unit to focus only on a specific enemy, ignoring all others.  Cancel "
        "with a Clear All Focus/Ignore order."},
       {"focus on zone", std::make_shared<AddTargetZoneOrder>(zone), OT_AddTargetZoneOrder, 42, 118,
        ZoneTarget, false,
        "Focus On Zone: causes the unit to focus only on enemies within a specific zone.  Cancel with a "
        "Clear All Focus/Ignore order. "},
       {"ignore zone", std::make_shared<AddIgnoreZoneOrder>(zone), OT_AddIgnoreZoneOrder, 40, 120, ZoneTarget,
        true,
        "Ignore Zone: causes the unit to ignore enemies within a specific zone.  Cancel with a Clear All "
        "Focus/Ignore order. "},
       {"clear focus and ignore", std::make_shared<ClearIgnoreZonesOrder>(), OT_ClearIgnoreZonesOrder, 41,
        none, NoTarget, false,
        "Cancels 'Focus on Zone', 'Ignore Zone', 'Focus On Enemy' and 'Ignore Enemy' orders.  Cancel with a "
        "Clear All Focus/Ignore order."},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      const Order& order = *c.order;
      EXPECT_EQ(order.type, c.type);
      EXPECT_EQ(order.iconIndex, c.icon);
      EXPECT_EQ(order.lineStyle, c.line);
      // Fatal, since building a std::string from a null pointer in the next check would be
      // undefined behaviour.
      ASSERT_NE(order.tooltip, nullptr);
      // Wrapped in std::string so that the characters are compared and not the two pointers.
      EXPECT_EQ(std::string(order.tooltip), c.tooltip);
      EXPECT_EQ(order.lineCycleTicker != nullptr, c.ticker);
      // Both flags are checked on every row, so an order that claimed a unit and a zone at once
      // would fail.
      EXPECT_EQ(order.targetIsUnit, c.target == UnitTarget);
      EXPECT_EQ(order.targetIsZone, c.target == ZoneTarget);
      // The targeting kinds keep their target where the order names it.
      if (c.target != NoTarget)
      {
         EXPECT_FALSE(order.targetDraggable);
      }
      if (c.target == UnitTarget)
      {
         // 7 is the id the two unit-targeting rows pass to their constructors.
         EXPECT_EQ(order.targetUnitId, 7);
      }
      if (c.target == ZoneTarget)
      {
         // Both zone rows were built from this same interned entry.
         EXPECT_EQ(order.targetZoneName, zone);
      }
   }
}
} // namespace
