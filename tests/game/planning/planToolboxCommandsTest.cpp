// The toolbox commands: the switches of the plan display, the pivot that starts a plan layer, the
// animation tickers bound again on each call, and the selection printer.

#include "console/scriptEval.h"
#include "game/plans/planTestSupport.h"
#include "support/testSupport.h"
#include "util/valueTicker.h"

using namespace PlanTest;

namespace
{
// Calls the toolbox commands from console script and reads their effect in the shared PlanEditor,
// in the plan's edges and in the match's tickers. Hiding something can also change the selection,
// so the tests check the selected order, edge and time along with the switch itself. The editor
// outlives a test, which is why the hide switches are reset in TearDown and the ticker test
// empties the editor's slots itself.
class PlanToolboxCommands : public PlanFixture
{
protected:
   void TearDown() override
   {
      Con::evaluateScript("toolboxResetHides();");
      PlanFixture::TearDown();
   }
};

TEST_F(PlanToolboxCommands, SwitchesAndThePivot)
{
   PlanEditor& editor = PlanEditor::get();
   EXPECT_EQ(Con::evaluateScript("return toolboxSetUnits(true);"), std::string("0"))
       << "without a selected unit the switch stays";
   // Passing false flips the switch instead of clearing it: the first call turns it on and returns
   // 1, the second turns it off and returns 0.
   EXPECT_EQ(Con::evaluateScript("return toolboxSetUnits(false);"), std::string("1"));
   EXPECT_EQ(Con::evaluateScript("return toolboxSetUnits(false);"), std::string("0")) << "false toggles";

   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   Plan* plan =
       givePlan(unit, {timeEdge(Point2F(100, 100), 500.0f), posEdge(Point2F(100, 100), Point2F(200, 100)),
                       timeEdge(Point2F(200, 100), 0.0f)});
   OrderStack* stack = addStack(plan->edges[0], 250.0f, {new RecordingOrder(&runLog, "a")});
   selectFirstOrder(unit, plan, plan->edges[0], stack);
   // Moves the selection past the edge's start, so that the return to time 0 below is a visible
   // change.
   editor.selected.time = 250.0f;
   Con::evaluateScript("toolboxSetOrders(true);");
   EXPECT_TRUE(editor.hideOrders);
   EXPECT_EQ(editor.selected.order, nullptr) << "the edge alone stays selected";
   EXPECT_EQ(editor.selected.edge, plan->edges[0]);
   EXPECT_EQ(editor.selected.time, 0.0f);

   Con::evaluateScript("ctoolboxPivot();");
   PlanTimeEdge* first = plan->edges[0]->asPlanTimeEdge();
   EXPECT_TRUE(first->pivot);
   EXPECT_EQ(plan->pivotEdge, first);
   Con::evaluateScript("ctoolboxPivot();");
   EXPECT_FALSE(first->pivot) << "twice on a stay switches it off";
   EXPECT_EQ(plan->pivotEdge, nullptr);
   // Edge 1 is the walk, so the flag goes on the stay before it. The command runs twice to show
   // that, unlike on a stay, a second call does not undo the first.
   editor.selected.edge = plan->edges[1];
   Con::evaluateScript("ctoolboxPivot(); ctoolboxPivot();");
   EXPECT_TRUE(first->pivot) << "on a walk the stay before it is flagged and stays so";
   // Ends the plan's current layer but leaves the mark on the edge: pivotEdge is null while the
   // edge's own flag stays true.
   Con::evaluateScript("ctoolboxAllLayers();");
   EXPECT_EQ(plan->pivotEdge, nullptr);
   EXPECT_TRUE(first->pivot);

   VL2Test::ConsoleCapture capture;
   Con::evaluateScript("printSelected();");
   EXPECT_TRUE(capture.contains("\tEdge id: 1"));

   // Hiding the handles re-selects the edge alone only when the selection sits past its start.
   selectFirstOrder(unit, plan, plan->edges[0], stack);
   editor.selected.time = 0.0f;
   Con::evaluateScript("toolboxSetHandles(true);");
   EXPECT_TRUE(editor.hideHandles);
   EXPECT_NE(editor.selected.order, nullptr) << "at time 0 only the switch is set";
   Con::evaluateScript("toolboxSetHandles(false);");
   EXPECT_FALSE(editor.hideHandles);
   editor.selected.time = 250.0f;
   Con::evaluateScript("toolboxSetHandles(true);");
   EXPECT_EQ(editor.selected.order, nullptr) << "past the start the edge alone stays selected";
   EXPECT_EQ(editor.selected.edge, plan->edges[0]);
   EXPECT_EQ(editor.selected.time, 0.0f);
}

TEST_F(PlanToolboxCommands, TickersAreBoundAgainOnEachCall)
{
   PlanEditor& editor = PlanEditor::get();
   // Five tables serve six tickers, because two slots read orderLineCycle. Each table holds two
   // values, and all are registered before the command that looks them up by field name.
   for (const char* field : {"WaypointSelectionTicker", "WaypointSelectionMouseOverTicker", "orderLineCycle",
                             "moveAimTargetRot", "triggerGlowFade"})
   {
      StrongRefPtr<TickerValueData<float>> table(new TickerValueData<float>());
      table->values = {0.0f, 1.0f};
      manager->registerTickerData(field, table.get());
   }
   Con::evaluateScript("planEditorDoTickers();");
   ValueTicker<float>* first[6];
   U32 bound = 0;
   for (U32 i = 0; i < 6; i++)
   {
      first[i] = editor.tickers[i];
      if (first[i])
      {
         bound++;
         EXPECT_TRUE(manager->isTickerRunning(first[i])) << i;
      }
   }
   ASSERT_EQ(bound, 6u) << "the match has every ticked field";
   // The two slots on the same table must hold separate tickers, or removing one would pull it
   // from under the other.
   EXPECT_NE(first[2], first[4]) << "two tickers on the order line cycle";
   // The pointers kept in first are not read after this call, since binding again may have
   // replaced the tickers. What counts is that each slot holds a running one.
   Con::evaluateScript("planEditorDoTickers();");
   for (U32 i = 0; i < 6; i++)
   {
      ASSERT_NE(editor.tickers[i], nullptr) << i;
      EXPECT_TRUE(manager->isTickerRunning(editor.tickers[i])) << i;
   }
   // Taken by reference, so that the editor's own slots become null and do not keep pointers to
   // removed tickers after the test.
   for (ValueTicker<float>*& ticker : editor.tickers)
   {
      manager->removeValueTicker(ticker);
      ticker = nullptr;
   }
}

TEST_F(PlanToolboxCommands, EachSwitchSetsItsOwnFlagAndResetClearsAll)
{
   PlanEditor& editor = PlanEditor::get();
   // Pointers to the editor's flags, so that one loop can compare the flag under test with all the
   // others.
   bool* const flags[] = {&editor.hideUnits,    &editor.hideHandles,  &editor.hideOrders,
                          &editor.onlySelected, &editor.hideWaylines, &editor.hideAimToken};
   const struct
   {
      const char* command;
      bool* flag;
   } rows[] = {{"toolboxSetOnlySelected", &editor.onlySelected},
               {"toolboxSetWaylines", &editor.hideWaylines},
               {"toolboxSetAimToken", &editor.hideAimToken}};
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.command);
      Con::evaluateScript((std::string(row.command) + "(true);").c_str());
      // The comparison is true for the row's own flag and false for the other five, so a command
      // that set a neighbour's flag would fail here.
      for (bool* flag : flags)
         EXPECT_EQ(*flag, flag == row.flag);
      // The flag is on at this point, so the flip that false asks for turns it off and the next
      // row starts with all six clear.
      Con::evaluateScript((std::string(row.command) + "(false);").c_str());
      EXPECT_FALSE(*row.flag);
   }

   // All six are switched on by hand first, so a flag the reset forgot would still be true.
   for (bool* flag : flags)
      *flag = true;
   // Set before the hides are reset, to show that this flag has a reset command of its own.
   editor.testingPhaseEndedFeedback = true;
   Con::evaluateScript("toolboxResetHides();");
   for (bool* flag : flags)
      EXPECT_FALSE(*flag);
   EXPECT_TRUE(editor.testingPhaseEndedFeedback) << "not a toolbox switch";
   Con::evaluateScript("resetTestingPhaseEndedFeedback();");
   EXPECT_FALSE(editor.testingPhaseEndedFeedback);
}

} // namespace
