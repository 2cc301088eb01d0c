/*
 * Drives the script functions that add and read reaction orders by evaluating script text, then
 * checks both the order stack and what the getters answer. The fixture gives a unit a one-edge
 * plan with a single stack of two orders and selects the first. An added order goes in right
 * behind the selection and becomes the selection itself, so the getters that follow describe the
 * newest order. The last test goes around the selection: it calls a method on a script encounter,
 * which finds the unit by id.
 */
#include "game/encounter/encounter.h"
#include "game/encounter/scriptEncounter.h"
#include "game/plans/orders/reactionOrders.h"
#include "game/plans/planTestSupport.h"
#include "support/testSupport.h"

using namespace PlanTest;

namespace
{
class ReactionOrderFunctions : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      unit = addUnit(4, 1, Point2F(100, 100));
      PlanTimeEdge* stay = timeEdge(Point2F(100, 100), 1000.0f);
      // Two orders are needed: with "first" selected, an insertion behind it lands at index 1,
      // ahead of "last", which tells it from a plain append.
      stack =
          addStack(stay, 0.0f, {new RecordingOrder(&runLog, "first"), new RecordingOrder(&runLog, "last")});
      plan = givePlan(unit, {stay});
      selectFirstOrder(unit, plan, stay, stack);
   }
   // Evaluates an expression and gives its value as text, so numbers and flags are compared as
   // strings such as "300" or "1". The caller supplies the closing semicolon.
   static std::string eval(const std::string& text)
   {
      return Con::evaluateScript(("return " + text).c_str());
   }

   GamePlayer* unit = nullptr;
   Plan* plan = nullptr;
   OrderStack* stack = nullptr;
};

TEST_F(ReactionOrderFunctions, AddsAfterTheSelectionAndReadsItBack)
{
   // The arguments run: trigger, unit, zone, target split, just-wait, first float, action, string,
   // second float, integer. The getters below show where each one ends up; 7 reads back as
   // RT_TimePassed, and action 1 as SRA_GoToWhereEnemySeen.
   Con::evaluateScript("AddReactionOrder(7, \"\", \"\", \"flank\", \"TRUE\", 2000.5, 1, \"bomb\", 300, -1);");
   ASSERT_EQ(stack->orders.size(), 3u);
   const ReactionOrder* order = orderAs<ReactionOrder>(stack->orders[1]);
   ASSERT_NE(order, nullptr);
   EXPECT_EQ(PlanEditor::get().selected.order, order);
   EXPECT_EQ(eval("selectedOrderIsReactionOrder();"), "1");
   EXPECT_EQ(eval("getSelReactOrderType();"), "RT_TimePassed");
   EXPECT_EQ(eval("getSelReactOrderActionType();"), "SRA_GoToWhereEnemySeen");
   EXPECT_EQ(eval("getSelReactOrderInt1();"), "-1");
   EXPECT_EQ(eval("getSelReactOrderFloat1();"), "2000.5");
   EXPECT_EQ(eval("getSelReactOrderFloat2();"), "300");
   EXPECT_EQ(eval("getSelReactOrderString();"), "bomb");
   EXPECT_EQ(eval("getSelReactOrderSpecUnit();"), "none");
   EXPECT_EQ(eval("getSelReactOrderZone();"), "none");
   EXPECT_EQ(eval("getSelReactOrderTargetSplit();"), "flank");
   EXPECT_EQ(eval("getSelReactOrderJustWait();"), "1");

   // The reaction order at index 1 is now selected, so this one goes to index 2 and "last" moves
   // on to index 3.
   Con::evaluateScript("addClearReactionsOrder();");
   ASSERT_EQ(stack->orders.size(), 4u);
   EXPECT_EQ(stack->orders[2]->type, OT_ClearReactionsOrder);
   // Not a reaction order: every getter is empty.
   EXPECT_EQ(eval("selectedOrderIsReactionOrder();"), "0");
   EXPECT_EQ(eval("getSelReactOrderType();"), "");
   EXPECT_EQ(eval("getSelReactOrderZone();"), "");
   // The flag getter answers "0" here, so its result alone can't tell a cleared flag from a
   // selection of another kind.
   EXPECT_EQ(eval("getSelReactOrderJustWait();"), "0");
}

TEST_F(ReactionOrderFunctions, ArgumentsParseAsTheirKinds)
{
   // Just-wait arrives as text: "true" or a non-zero number such as "2.5" sets it, while "yes" and
   // "0.0" do not. Actions 3 and -1 have no name, yet the order is still added and its type name
   // reads as empty.
   const struct
   {
      const char* justWait;
      const char* action;
      bool waits;
      const char* actionName;
   } cases[] = {
       {"true", "0", true, "SRA_None"},
       {"0", "2", false, "SRA_GoToAI"},
       {"2.5", "3", true, ""},
       {"yes", "-1", false, ""},
       {"0.0", "1", false, "SRA_GoToWhereEnemySeen"},
   };
   for (const auto& c : cases)
   {
      // Each round leaves its new order selected, so the selection is put back to the first order
      // before the next add.
      PlanEditor::get().selected.order = stack->orders[0];
      Con::evaluateScript((std::string("AddReactionOrder(2, \"Bravo\", \"zoneA\", \"\", \"") + c.justWait +
                           "\", 0, " + c.action + ", \"\", 0, 0);")
                              .c_str());
      EXPECT_EQ(eval("getSelReactOrderJustWait();"), c.waits ? "1" : "0") << c.justWait;
      EXPECT_EQ(eval("getSelReactOrderActionType();"), c.actionName) << c.action;
      EXPECT_EQ(eval("getSelReactOrderSpecUnit();"), ConsoleTest::spelling("Bravo"));
      EXPECT_EQ(eval("getSelReactOrderZone();"), ConsoleTest::spelling("zoneA"));
      EXPECT_EQ(eval("getSelReactOrderTargetSplit();"), "none");
   }
}

TEST_F(ReactionOrderFunctions, NothingIsAddedWithoutAPlanOrWhileOrdersAreDisabled)
{
   manager->disableMostOrders = true;
   Con::evaluateScript("AddReactionOrder(2, \"\", \"\", \"\", 0, 0, 0, \"\", 0, 0);");
   Con::evaluateScript("addClearReactionsOrder();");
   EXPECT_EQ(stack->orders.size(), 2u);
   // The flag is lifted before the editor is reset, so that the missing plan is the only thing
   // left to stop the next add.
   manager->disableMostOrders = false;
   PlanEditor::get().reset();
   Con::evaluateScript("AddReactionOrder(2, \"\", \"\", \"\", 0, 0, 0, \"\", 0, 0);");
   EXPECT_EQ(stack->orders.size(), 2u);
   EXPECT_EQ(eval("getSelReactOrderInt1();"), "");
}

TEST_F(ReactionOrderFunctions, AddingAtAPlanStartFindsTheUnitInTheEncounter)
{
   ScriptEncounter* script = new ScriptEncounter();
   ASSERT_TRUE(script->registerWithSim());
   script->newEncounter();
   GamePlayer* entryUnit = new GamePlayer();
   entryUnit->id = 12;
   UnitEntry* entry = new UnitEntry();
   entry->unit = entryUnit;
   // The unit is reachable only through this entry, since it never goes through addUnit. That
   // makes the encounter's own list the place where id 12 must be found.
   script->getEncounter()->unitEntries.push_back(entry);
   Plan* entryPlan = new Plan();
   PlanTimeEdge* start = timeEdge(Point2F(10, 10), 500.0f);
   addStack(start, 0.0f, {new RecordingOrder(&runLog, "existing")});
   entryPlan->edges.push_back(start);
   entryUnit->addPlan(entryPlan);

   // Both calls share this prefix and differ only in the unit id. After the id come the same
   // arguments as for AddReactionOrder, starting with the trigger, where 15 is RT_EndOfTurn.
   const std::string call = std::string("return ") + script->getIdString() + ".addReactionOrderAtPlanStart(";
   Con::evaluateScript((call + "12, 15, \"\", \"\", \"\", 0, 1000, 0, \"\", 0, -1);").c_str());
   ASSERT_EQ(start->stacks[0]->orders.size(), 2u);
   const ReactionOrder* order = orderAs<ReactionOrder>(start->stacks[0]->orders[1]);
   ASSERT_NE(order, nullptr);
   EXPECT_EQ(order->reaction.trigger, RT_EndOfTurn);
   EXPECT_EQ(order->reaction.int1, -1);

   // Capturing starts after the successful call, so the message can only come from the unknown id
   // 99.
   VL2Test::ConsoleCapture capture;
   Con::evaluateScript((call + "99, 15, \"\", \"\", \"\", 0, 1000, 0, \"\", 0, -1);").c_str());
   EXPECT_TRUE(capture.contains("addReactionOrderAtPlanStart: could not find unit with id 99"));
   EXPECT_EQ(start->stacks[0]->orders.size(), 2u);
   script->deleteObject();
}
} // namespace
