// The order commands of the planning screen: the gates of the common sequence (tutorial word,
// edge, hostage and autoCOS units, the disable switch and the variables that lift it), the order
// each command builds, and the tutorial callbacks.

#include "console/scriptEval.h"
#include "game/encounter/gambitView.h"
#include "game/gameVariables.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/planTestSupport.h"
#include "support/testSupport.h"

#include <functional>

using namespace PlanTest;

namespace
{
// Adds orders to a one-edge plan by running the planning screen's commands as script, then
// compares the order types found on that edge. A test first selects the unit, plan and edge with
// select(), because the commands insert at the editor's selection and then select the new order,
// so several commands in a row build up one stack. The gates read switches on the manager, the
// shared datablock and script variables, all of which outlive a single command. For that reason
// the tables restore the switches, clear the orders and select anew for each row, in that order.
class PlanOrderCommands : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      unit = addUnit(1, 1, Point2F(100, 100));
      // A single waypoint with a wait of 1000. select() points at time 500, halfway through it, so
      // orders are added inside the wait and not at its edge.
      plan = givePlan(unit, {timeEdge(Point2F(100, 100), 1000.0f)});
      // Appends the name of each tutorial step to the log, with a space after it, so a comparison
      // also covers the order of the steps.
      Con::evaluateScript(
          "$editorLog = \"\"; function citStepCall(%a) { $editorLog = $editorLog @ %a @ \" \"; }");
   }
   void TearDown() override
   {
      restoreSwitches();
      PlanFixture::TearDown();
   }
   // Called between table rows as well as from TearDown, so no row inherits a switch from the one
   // before. It does not cover inTutorial, adTac or $tutAllowCOS; the tests that change those put
   // them back themselves.
   void restoreSwitches()
   {
      manager->disableMostOrders = false;
      manager->mInEditor = false;
      gcmIsTutorial = false;
      datablock->isHostage = datablock->autoCOS = false;
      Con::evaluateScript("$tutDontDisableOrder = \"\"; $tutAllowClearIgnore = 0;");
   }
   void hostageInEditor()
   {
      manager->mInEditor = true;
      datablock->isHostage = true;
   }
   // With withEdge false the unit and plan stay selected but the edge is null, which is the case
   // the edge gate refuses.
   void select(bool withEdge = true)
   {
      PlanEditor& editor = PlanEditor::get();
      editor.selected.reset();
      editor.selected.unitId = unit->id;
      editor.selected.setPlan(plan);
      editor.selected.edge = withEdge ? plan->edges[0] : nullptr;
      editor.selected.time = 500.0f;
      editor.selected.percent = -1.0f;
   }
   /// The order types of the plan's first edge, in stack order.
   std::vector<S32> types() const
   {
      std::vector<S32> found;
      for (const OrderStack* stack : plan->edges[0]->stacks)
         for (const Order* order : stack->orders)
            found.push_back(order->type);
      return found;
   }
   // Deletes the stacks and then resets the editor, whose selection and last added order may still
   // point into them. A test must call select() again afterwards, or the next command finds no
   // plan.
   void clearOrders()
   {
      for (OrderStack* stack : plan->edges[0]->stacks)
         delete stack;
      plan->edges[0]->stacks.clear();
      PlanEditor::get().reset();
   }

   GamePlayer* unit = nullptr;
   Plan* plan = nullptr;
};

TEST_F(PlanOrderCommands, TheGatesDecideWhetherTheOrderIsBuilt)
{
   // An empty want means that the command must be refused. setUp runs after the selection is made,
   // so a row can also take the selection away.
   struct Row
   {
      const char* what;
      std::function<void()> setUp;
      const char* command;
      std::vector<S32> want;
   };
   const Row rows[] = {
       {"a plain order", [] {}, "addDuckOrder();", {OT_DuckOrder}},
       {"its own order type", [] {}, "addWaitUntilSeeEnemyOrder();", {OT_WaitUntilSeeEnemyOrder}},
       {"no plan selected", [] { PlanEditor::get().selected.reset(); }, "addDuckOrder();", {}},
       {"orders switched off", [this] { manager->disableMostOrders = true; }, "addDuckOrder();", {}},
       {"the tutorial's word, in any case",
        [this]
        {
           manager->disableMostOrders = true;
           // The word lifts the switch only for the order it names, and its case does not matter:
           // addCOSOrder passes here, while the next row shows addDuckOrder still refused with the
           // same word.
           Con::evaluateScript("$tutDontDisableOrder = \"COSORDER\";");
        },
        "addCOSOrder();",
        {OT_COSOrder}},
       {"another order than the tutorial's word",
        [this]
        {
           manager->disableMostOrders = true;
           Con::evaluateScript("$tutDontDisableOrder = \"COSORDER\";");
        },
        "addDuckOrder();",
        {}},
       {"a word gate without the switch", [] {}, "addWaitOrder(250);", {OT_WaitOrder}},
       {"an edge needed", [this] { select(false); }, "addExitOrder();", {}},
       {"a variable that lifts the switch, off",
        [this] { manager->disableMostOrders = true; },
        "addExitOrder();",
        {}},
       {"a variable that lifts the switch, on",
        [this]
        {
           manager->disableMostOrders = true;
           // addExitOrder has its own variable in place of the word. The row before has the same
           // switch without the variable and expects no order.
           Con::evaluateScript("$tutAllowClearIgnore = 1;");
        },
        "addExitOrder();",
        {OT_ExitOrder}},
       // In the editor, where the match's guard lets a hostage's plan be edited at all.
       {"a hostage gets no cancel-aim", [this] { hostageInEditor(); }, "addCancelMoveAimOrder();", {}},
       {"a hostage gets no end-of-stay",
        [this] { hostageInEditor(); },
        "addEOSOrder(); addEngageAndStopOrder();",
        {}},
       {"an autoCOS unit gets no COS", [this] { datablock->autoCOS = true; }, "addCOSOrder();", {}},
       {"suicide outside the editor", [] {}, "addSuicideOrder();", {}},
       {"suicide in the editor",
        [this] { manager->mInEditor = true; },
        "addSuicideOrder();",
        {OT_SuicideOrder}},
   };
   for (const Row& row : rows)
   {
      // The order of these calls matters: clearOrders also resets the editor, so select() has to
      // follow it, and setUp comes last so that nothing undoes what it sets.
      restoreSwitches();
      clearOrders();
      select();
      row.setUp();
      Con::evaluateScript(row.command);
      EXPECT_EQ(types(), row.want) << row.what;
      // A refused row leaves no stack behind, so there would be no first order to compare with.
      if (!row.want.empty())
      {
         EXPECT_EQ(PlanEditor::get().selected.order, plan->edges[0]->stacks[0]->orders[0]) << row.what;
         EXPECT_EQ(PlanEditor::get().selected.order->type, row.want[0]);
      }
   }
}

TEST_F(PlanOrderCommands, ValuesReachTheOrderAndTheTutorialHears)
{
   select();
   gcmIsTutorial = true;
   // The wait and the walking flag are passed as text and the accuracy as a number, so both ways
   // in are covered.
   Con::evaluateScript("addWaitOrder(\"250\"); addAccuracyOrder(0.5); addSetWalkingOrder(\"TRUE\");");
   // The three orders share one stack, since each is inserted at the order selected by the command
   // before. The casts below rely on this sequence, so a mismatch must stop the test.
   ASSERT_EQ(types(), (std::vector<S32>{OT_WaitOrder, OT_AccuracyOrder, OT_SetWalkingOrder}));
   const OrderStack* stack = plan->edges[0]->stacks[0];
   EXPECT_EQ(static_cast<const AccuracyOrder*>(stack->orders[1])->accuracy, 0.5f);
   EXPECT_TRUE(static_cast<const SetWalkingOrder*>(stack->orders[2])->walking);
   // Only the wait order leaves entries; the accuracy and walking orders add nothing to the log.
   EXPECT_EQ(Con::evaluateScript("return $editorLog;"), std::string("onSelectedWaitOrder OnAddedwaitOrder "))
       << "the new wait order is selected, then added";
   EXPECT_FALSE(PlanEditor::get().hideOrders);
}
// A boolean argument is "true" in any case or any number but 0; a text that reads as NaN is no 0.
TEST_F(PlanOrderCommands, BooleanArgumentsReadTrueForTrueTextsAndNonZeroNumbers)
{
   select();
   // Six calls, three expected true and three false. "abc" reads as 0 and so gives false, while
   // "nan" is a number that does not equal 0 and gives true.
   Con::evaluateScript("addMakeAwareOrder(\"TRUE\"); addMakeAwareOrder(2); addMakeAwareOrder(\"nan\");"
                       "addMakeAwareOrder(\"false\"); addMakeAwareOrder(0); addMakeAwareOrder(\"abc\");");
   std::vector<bool> aware;
   for (const OrderStack* stack : plan->edges[0]->stacks)
      for (const Order* order : stack->orders)
         if (order->type == OT_MakeAwareOrder)
            aware.push_back(static_cast<const MakeAwareOrder*>(order)->aware);
   EXPECT_EQ(aware, (std::vector<bool>{true, true, true, false, false, false}));
}

// Each command builds its own order kind (the type numbers are those stored in plan files) and
// hands its argument to it.
TEST_F(PlanOrderCommands, EachCommandBuildsItsOrderWithItsArgument)
{
   // value reads the argument back from the order as a float. It is empty for commands whose
   // argument is not checked, and want is then ignored.
   struct Row
   {
      const char* command;
      S32 type;
      std::function<F32(const Order*)> value;
      F32 want;
   };
   const auto none = std::function<F32(const Order*)>();
   // The types are written as plain numbers, not as the enum's names, so renumbering the enum
   // fails here. The animation given as "7.9" is expected as 7: the fraction is cut off, not
   // rounded.
   const Row rows[] = {
       {"AddHackPanelOrder();", 36, none, 0},
       {"AddRandomDecisionOrder(0.25);", 35,
        [](const Order* o) { return static_cast<const RandomDecisionOrder*>(o)->probability; }, 0.25f},
       {"addAccuracyOrder(0.5);", 14,
        [](const Order* o) { return static_cast<const AccuracyOrder*>(o)->accuracy; }, 0.5f},
       {"addActionOrder();", 61, none, 0},
       {"addAnimateOrder(\"7.9\");", 66,
        [](const Order* o) { return F32(static_cast<const AnimateOrder*>(o)->animation); }, 7.0f},
       {"addCOSOrder();", 9, none, 0},
       {"addCallTurnBreakOrder(1.5);", 84,
        [](const Order* o) { return static_cast<const CallTurnBreakOrder*>(o)->delay; }, 1.5f},
       {"addCancelMoveAimOrder();", 4, none, 0},
       {"addCancelSideStatusOrder();", 59, none, 0},
       {"addCannotSelectOrder(3000);", 42,
        [](const Order* o) { return F32(static_cast<const CannotSelectOrder*>(o)->until); }, 3000.0f},
       {"addClearIgnoreZonesOrder();", 45, none, 0},
       {"addClearPriorityListsOrder();", 13, none, 0},
       {"addDeactivateOrder();", 55, none, 0},
       {"addDetonateOrder();", 40, none, 0},
       {"addDuckOrder();", 5, none, 0},
       {"addEOSOrder();", 8, none, 0},
       {"addEngageAndStopOrder();", 78, none, 0},
       {"addExitOrder();", 79, none, 0},
       {"addFOV180Order();", 49, none, 0},
       {"addFOV270Order();", 50, none, 0},
       {"addFOV360Order();", 51, none, 0},
       {"addIDontKillCivsOrder();", 88, none, 0},
       {"addIKillCivsOrder();", 87, none, 0},
       {"addIgnoreUnawareOrder();", 83, none, 0},
       {"addMakeSideunitOrder();", 82, none, 0},
       {"addNormalFOVOrder();", 48, none, 0},
       {"addPIEOrder();", 74, none, 0},
       {"addProneOrder();", 7, none, 0},
       {"addReactivateOrder();", 56, none, 0},
       {"addReturnToPreviousSplitOrder();", 16, none, 0},
       {"addReturnToStartOrder();", 17, none, 0},
       {"addRunAwayOrder();", 80, none, 0},
       {"addSetMaxTargetDistanceOrder(400);", 29,
        [](const Order* o) { return static_cast<const SetMaxTargetDistanceOrder*>(o)->distance; }, 400.0f},
       {"addSetSpeed(2.5);", 62, [](const Order* o) { return static_cast<const SetSpeedOrder*>(o)->speed; },
        2.5f},
       {"addStandOrder();", 6, none, 0},
       {"addSuspendTurnBreakOrder();", 85, none, 0},
       {"addWaitOrder(250);", 77, none, 0},
       {"addWaitUntilSeeEnemyOrder();", 53, none, 0},
       {"c_addGoToAIEnemyWithinRadiusOrder(120);", 70,
        [](const Order* o) { return static_cast<const GoToAIEnemyWithinRadiusOrder*>(o)->radius; }, 120.0f},
   };
   for (const Row& row : rows)
   {
      // Each command starts on an empty edge, so the one order found afterwards is its own.
      clearOrders();
      select();
      Con::evaluateScript(row.command);
      // Must stop the test on a mismatch, because the reader below casts the order to the class
      // that belongs to this type without checking it.
      ASSERT_EQ(types(), std::vector<S32>{row.type}) << row.command;
      if (row.value)
      {
         EXPECT_EQ(row.value(plan->edges[0]->stacks[0]->orders[0]), row.want) << row.command;
      }
   }
}

TEST_F(PlanOrderCommands, TheTutorialHearsOfAClearIgnoreZonesOrder)
{
   // A script function of its own, separate from citStepCall. It logs its name, so a missing call
   // and a second call both show.
   Con::evaluateScript(
       "function tutAddedClearOrder() { $editorLog = $editorLog @ \"tutAddedClearOrder \"; }");
   const struct
   {
      bool inTutorial;
      bool allowed;
      const char* log;
      size_t orders;
   } rows[] = {
       {false, true, "", 1},
       {true, true, "tutAddedClearOrder ", 1},
       // Refused under the tutorial's switch: no order and no callback.
       {true, false, "", 0},
   };
   for (const auto& row : rows)
   {
      restoreSwitches();
      clearOrders();
      select();
      // Set in every row because restoreSwitches leaves it alone, and set back to false after the
      // loop.
      manager->inTutorial = row.inTutorial;
      // An allowed row leaves the general switch off. The last row turns it on without
      // $tutAllowClearIgnore, which restoreSwitches has just set to 0, so the order is refused.
      manager->disableMostOrders = !row.allowed;
      Con::evaluateScript("$editorLog = \"\"; addClearIgnoreZonesOrder();");
      EXPECT_EQ(types().size(), row.orders) << row.inTutorial << row.allowed;
      EXPECT_EQ(Con::evaluateScript("return $editorLog;"), std::string(row.log))
          << row.inTutorial << row.allowed;
   }
   manager->inTutorial = false;
   Con::evaluateScript("$editorLog = \"\";");
}

TEST_F(PlanOrderCommands, TheLastAddedOrderGoesOnlyFromTheSelectedPlan)
{
   // Opened before the first command, so the message of the refused removal is caught.
   VL2Test::ConsoleCapture capture;
   select();
   Con::evaluateScript("addDuckOrder(); addStandOrder();");
   ASSERT_EQ(types(), (std::vector<S32>{OT_DuckOrder, OT_StandOrder}));
   // The second and last added order, the one that each removal below aims at.
   Order* stand = plan->edges[0]->stacks[0]->orders[1];

   // Another unit's plan is selected: the order stays where it is.
   GamePlayer* other = addUnit(2, 1, Point2F(300, 300));
   Plan* otherPlan = givePlan(other, {timeEdge(Point2F(300, 300), 0.0f)});
   PlanEditor& editor = PlanEditor::get();
   // Filled in by hand, since select() always picks the fixture's own unit and plan.
   editor.selected.unitId = other->id;
   editor.selected.setPlan(otherPlan);
   Con::evaluateScript("removeLastOrderAdded();");
   EXPECT_TRUE(capture.contains("removeLastOrderAdded - the last added order is not in the selected plan"));
   EXPECT_EQ(types(), (std::vector<S32>{OT_DuckOrder, OT_StandOrder}));

   // A unit running the order keeps it.
   select();
   PlanExecInfo& info = *unit->plans.getCurrentExecInfo();
   // Makes the stand order the one being run. Removing it now would leave duringOrder pointing at
   // an order that is gone, so the command has to leave the stack as it is.
   info.inDuringOrder = true;
   info.duringOrder = stand;
   Con::evaluateScript("removeLastOrderAdded();");
   EXPECT_EQ(types(), (std::vector<S32>{OT_DuckOrder, OT_StandOrder}));
   // Ends the run by hand, so the next removal meets no obstacle.
   info.inDuringOrder = false;
   info.duringOrder = nullptr;

   Con::evaluateScript("removeLastOrderAdded();");
   EXPECT_EQ(types(), (std::vector<S32>{OT_DuckOrder}));
   // A removal also forgets the last added order and drops it from the selection. The following
   // call therefore takes nothing, and does not go on to the duck order.
   EXPECT_EQ(editor.lastAddedOrder.getPlan(), nullptr);
   EXPECT_EQ(editor.selected.order, nullptr);
   Con::evaluateScript("removeLastOrderAdded();");
   EXPECT_EQ(types(), (std::vector<S32>{OT_DuckOrder})) << "nothing is left to take back";
}
} // namespace

TEST_F(PlanOrderCommands, GambitOrdersAreAddedAndOpenTheGambitView)
{
   // Turns the result into a std::string, so the comparisons below are by text.
   auto run = [](const char* script) { return std::string(Con::evaluateScript(script)); };
   // Refused: nothing selected, a unit that covers on its own, most orders disabled.
   PlanEditor::get().reset();
   run("addFocusGambitOrder(); addIgnoreGambitOrder(); startGambitViewForOrder();");
   EXPECT_TRUE(types().empty());
   EXPECT_FALSE(gInGambitView) << "no view without a selection";
   // Without a selected unit the answer is "0", the same as for a unit without the property.
   EXPECT_EQ(run("return isSelectedUnitAdTac();"), "0");
   select();
   datablock->autoCOS = true;
   run("addFocusGambitOrder();");
   EXPECT_TRUE(types().empty()) << "a unit that covers on its own";
   datablock->autoCOS = false;
   manager->disableMostOrders = true;
   run("addFocusGambitOrder();");
   EXPECT_TRUE(types().empty()) << "most orders disabled";
   // $tutAllowCOS lifts the switch for this command. It goes back to 0 in the same script because
   // restoreSwitches does not reset it.
   run("$tutAllowCOS = 1; addFocusGambitOrder(); $tutAllowCOS = 0;");
   EXPECT_EQ(types(), (std::vector<S32>{OT_FocusGambitOrder})) << "the tutorial allows it";
   manager->disableMostOrders = false;
   // Removes the order just allowed, so the next list starts empty. It also resets the editor,
   // hence the select() that follows.
   clearOrders();

   // Added after the selection; the ignore order tells the tutorial.
   select();
   gcmIsTutorial = true;
   run("addFocusGambitOrder(); addIgnoreGambitOrder();");
   ASSERT_EQ(types(), (std::vector<S32>{OT_FocusGambitOrder, OT_IgnoreGambitOrder}));
   // The focus order is added first but leaves no entry; the one in the log comes from the ignore
   // order.
   EXPECT_EQ(run("return $editorLog;"), "OnAddedIgnoreZoneOrder ");
   Order* ignore = plan->edges[0]->stacks[0]->orders[1];
   EXPECT_EQ(PlanEditor::get().selected.order, ignore) << "the new order is selected";

   // The view edits the selected gambit order: a cell clicked is an area of the order at once.
   run("startGambitViewForOrder();");
   EXPECT_TRUE(gInGambitView);
   EXPECT_EQ(types().size(), 2u) << "no placeholder for a gambit order";
   // The pointer is placed before the click, because click() takes no point and acts on where the
   // pointer is.
   gambitView().pointerAt(Point2F(50, 50));
   gambitView().click();
   // The area is counted on the order itself while the view is still open, so the edit does not
   // wait for stopGambitView.
   EXPECT_EQ(static_cast<IgnoreGambitOrder*>(ignore)->zones.areas.size(), 1u);
   run("stopGambitView();");
   EXPECT_FALSE(gInGambitView);

   // Without a gambit order selected, a placeholder order is added and the view edits it.
   clearOrders();
   select();
   run("startGambitViewForOrder();");
   ASSERT_EQ(types(), (std::vector<S32>{OT_GambitOrder}));
   EXPECT_TRUE(gInGambitView);
   // The view must hold the very order that was added to the plan, not a copy, for its edits to
   // reach the plan.
   EXPECT_EQ(gambitView().order, plan->edges[0]->stacks[0]->orders[0]);
   run("stopGambitView();");
   // The view is reached through a global accessor and outlasts the test, so the areas it holds
   // are emptied by hand.
   gambitView().areas.areas.clear();

   // The advanced-tactics question reads the selected unit's datablock.
   EXPECT_EQ(run("return isSelectedUnitAdTac();"), "0");
   // Set on the datablock and not on the unit, and set back below because restoreSwitches does not
   // cover it.
   datablock->adTac = true;
   EXPECT_EQ(run("return isSelectedUnitAdTac();"), "1");
   datablock->adTac = false;
}
