/*
 * Runs the plan editor's console functions for AI and item orders through script, then checks the
 * returned text and the orders left in the stack. Each test starts from one unit with a single
 * stay edge, whose stack holds a selected RecordingOrder at index 0. The add functions append to
 * that stack, so the orders under test begin at index 1. The query functions answer for the
 * selected order, unit or plan position.
 */
#include "game/encounter/missionItem.h"
#include "game/plans/orders/itemOrders.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/planTestSupport.h"
#include "support/testSupport.h"

using namespace PlanTest;

namespace
{
/// A unit with a one-edge plan whose first order is selected in the plan editor.
class EditorOrderFunctions : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      unit = addUnit(4, 1, Point2F(100, 100));
      PlanTimeEdge* stay = timeEdge(Point2F(100, 100), 1000.0f);
      stack = addStack(stay, 0.0f, {new RecordingOrder(&runLog, "first")});
      Plan* plan = givePlan(unit, {stay});
      selectFirstOrder(unit, plan, stay, stack);
   }
   void TearDown() override
   {
      // The first test ends with this flag set, so it is cleared here, which also covers a test
      // that an ASSERT ended early.
      manager->disableMostOrders = false;
      PlanFixture::TearDown();
   }
   // Puts "return " in front so that the call's value comes back as text; the caller supplies the
   // closing semicolon.
   static std::string eval(const std::string& text)
   {
      return Con::evaluateScript(("return " + text).c_str());
   }
   // Places a loose item directly in the turn state's object list, where findObject can later look
   // it up by the given id.
   MissionItem* item(S32 id, const Point2F& at, const char* name)
   {
      MissionItem* made = new MissionItem();
      made->id = id;
      made->itemName = gInternTable->intern(name);
      made->setPosition(at);
      state->objects.push_back(made);
      return made;
   }

   GamePlayer* unit = nullptr;
   OrderStack* stack = nullptr;
};

TEST_F(EditorOrderFunctions, UnitAIOrdersAreAddedAndReadBack)
{
   // The selected order is still the RecordingOrder, so the type test gives "0" and the getter an
   // empty string.
   EXPECT_EQ(eval("selectedOrderIsUnitAIOrder();"), "0");
   EXPECT_EQ(eval("getSelUnitAIOrderAIType();"), "");
   Con::evaluateScript("addUnitAIOrder(\"fixtureGuard\", \"vault\", \"fixtureEscorted\");");
   ASSERT_EQ(stack->orders.size(), 2u);
   const UnitAIOrder* order = orderAs<UnitAIOrder>(stack->orders[1]);
   ASSERT_NE(order, nullptr);
   EXPECT_EQ(PlanEditor::get().selected.order, order) << "the new order is selected";
   EXPECT_EQ(eval("selectedOrderIsUnitAIOrder();"), "1");
   EXPECT_EQ(eval("getSelUnitAIOrderAIType();"), "fixtureGuard");
   EXPECT_EQ(eval("getSelUnitAIOrderZone();"), "vault");
   EXPECT_EQ(eval("getSelUnitAIOrderUnit();"), "fixtureEscorted");

   // The editing guard: no order is added while most orders are disabled.
   manager->disableMostOrders = true;
   // Both kinds of add are tried before the count is read, so a size of 2 shows that neither got
   // through.
   Con::evaluateScript("addUnitAIOrder(\"fixtureGuard\", \"\", \"\");");
   Con::evaluateScript("c_addPickupItemOrder();");
   EXPECT_EQ(stack->orders.size(), 2u);
}

TEST_F(EditorOrderFunctions, ItemOrdersAndTheSelectedUnitsItems)
{
   EXPECT_EQ(eval("isSelPlayerCarryingAnItem();"), "0");
   EXPECT_EQ(eval("getItemListForSelectedPlayer();"), "");
   EXPECT_EQ(eval("isTherePickupableAtSelPlanPos();"), "0");

   Con::evaluateScript("c_addPickupItemOrder();");
   Con::evaluateScript("c_addDropFirstItemOrder();");
   Con::evaluateScript("c_addDropItemOrder(51);");
   // The three orders follow "first" in call order: pick up at 1, drop first at 2, drop 51 at 3.
   ASSERT_EQ(stack->orders.size(), 4u);
   EXPECT_EQ(stack->orders[1]->type, OT_PickUpItemOrder);
   ASSERT_EQ(stack->orders[2]->type, OT_DropItemOrder);
   EXPECT_EQ(orderAs<DropItemOrder>(stack->orders[2])->itemId, -1);
   // Item 51 is created only further down: the order stores the id without the item having to
   // exist yet.
   EXPECT_EQ(orderAs<DropItemOrder>(stack->orders[3])->itemId, 51);

   // Within 30 units of the selected plan position a loose item can be picked up.
   MissionItem* near = item(50, Point2F(125, 100), "relic");
   // The unit stands at x 100, so the item is 25 units away here and 31 after the move, just out
   // of reach.
   EXPECT_EQ(eval("isTherePickupableAtSelPlanPos();"), "1");
   near->setPosition(Point2F(131, 100));
   EXPECT_EQ(eval("isTherePickupableAtSelPlanPos();"), "0");

   item(51, Point2F(100, 100), "cash");
   unit->pickUpItem(near);
   unit->pickUpItem(static_cast<MissionItem*>(state->findObject(51)));
   EXPECT_EQ(eval("isSelPlayerCarryingAnItem();"), "1");
   // Entries are "id name", separated by tabs, in the order the items were picked up.
   EXPECT_EQ(eval("getItemListForSelectedPlayer();"), "50 relic\t51 cash");
   // An id that names no item empties the list.
   unit->carriedItemIds.push_back(99);
   EXPECT_EQ(eval("getItemListForSelectedPlayer();"), "");
}

TEST_F(EditorOrderFunctions, TheSelectedUnitsItemListStopsAt256Characters)
{
   const std::string longName(200, 'x');
   for (S32 id = 50; id < 53; id++)
      unit->pickUpItem(item(id, Point2F(100, 100), longName.c_str()));
   // The first entry takes 203 characters and the tab with "51 " another 4, so the cut at 256
   // leaves 49 letters of the second name and nothing of the third item.
   EXPECT_EQ(eval("getItemListForSelectedPlayer();"), ("50 " + longName + "\t51 " + longName).substr(0, 256));
}

} // namespace
