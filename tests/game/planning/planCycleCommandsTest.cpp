// The commands that move the selection: cycling through the selectable units left to right,
// lengthening and shortening the selected wait (only where the plan may still be edited, keeping
// the order the unit runs) and the individual-section mode.

#include "console/scriptEval.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/planTestSupport.h"
#include "support/testSupport.h"

using namespace PlanTest;

namespace
{
// Runs the selection commands through script and reads the result from the plan editor's selection
// and the manager's fields. The editor is one shared object, so a test either selects a unit
// through it or writes the selection's parts directly to reach a certain edge. A script function
// standing in for the camera zoom writes to $editorLog, which tells the commands that zoom from
// those that do not. Expected orders follow from the x positions and the order in which the units
// were added.
class PlanCycleCommands : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      Con::evaluateScript("$editorLog = \"\"; function zoomToSelectedUnit() { $editorLog = $editorLog @ "
                          "\"zoom \"; }");
   }
   void TearDown() override
   {
      // The tests write these manager fields directly, so they are put back before the base
      // teardown.
      manager->turnStartTime = 0.0f;
      manager->indivMode = false;
      manager->indivId = 0;
      manager->disableMostOrders = false;
      PlanFixture::TearDown();
   }
   GamePlayer* unitWithPlan(S32 id, S32 team, F32 x)
   {
      GamePlayer* unit = addUnit(id, team, Point2F(x, 100));
      givePlan(unit, {timeEdge(Point2F(x, 100), 0.0f)});
      return unit;
   }
   static S32 selectedId() { return PlanEditor::get().selected.unitId; }
   // Reading also empties the log, so each check covers just the commands since the previous one.
   static std::string log()
   {
      std::string text = Con::evaluateScript("return $editorLog;");
      Con::evaluateScript("$editorLog = \"\";");
      return text;
   }
};

TEST_F(PlanCycleCommands, CyclingGoesLeftToRightOverTheSelectableUnits)
{
   // The ids deliberately disagree with the positions: from left to right the units are 2, 3, 4,
   // 1, while the turn holds them as 1, 2, 3, 4.
   GamePlayer* right = unitWithPlan(1, 1, 300);
   unitWithPlan(2, 1, 100);
   unitWithPlan(3, 1, 200);
   unitWithPlan(4, 2, 200); // same x as unit 3, later in the turn
   PlanEditor& editor = PlanEditor::get();

   Con::evaluateScript("cycleAllPlayers(0);");
   EXPECT_EQ(selectedId(), 1) << "nothing selected: the active team's first selectable unit";
   std::vector<S32> visited;
   // From unit 1, the rightmost, the first step wraps round to unit 2. Units 3 and 4 share an x
   // and keep their order in the turn.
   for (S32 i = 0; i < 4; i++)
   {
      Con::evaluateScript("cycleAllPlayers(false);");
      visited.push_back(selectedId());
   }
   EXPECT_EQ(visited, (std::vector<S32>{2, 3, 4, 1}));
   // The argument asks for the opposite direction, so unit 1 goes back to its left neighbour, unit
   // 4.
   Con::evaluateScript("cycleAllPlayers(true);");
   EXPECT_EQ(selectedId(), 4);

   // Only the own team.
   editor.selectPlayer(right);
   // Within team 1 the order is 2, 3, 1. Forwards from unit 1 wraps to 2, and backwards from 2
   // wraps to 1 again; unit 4 is passed over.
   Con::evaluateScript("cyclePlayers2(0);");
   EXPECT_EQ(selectedId(), 2);
   Con::evaluateScript("cyclePlayers2(1);");
   EXPECT_EQ(selectedId(), 1);

   // A selected unit that no longer passes: forwards the leftmost, backwards the rightmost.
   right->overlapping = true;
   // The overlapping unit 1 drops out and leaves 2, 3, 4, so it has no place of its own to step
   // from.
   Con::evaluateScript("cycleAllPlayers(0);");
   EXPECT_EQ(selectedId(), 2);
   editor.selectPlayer(right);
   Con::evaluateScript("cycleAllPlayers(1);");
   EXPECT_EQ(selectedId(), 4);
   right->overlapping = false;

   // cycleSelectedPlayer: the next of the team in the turn's order, then round to the first.
   editor.selectPlayer(right);
   Con::evaluateScript("cycleSelectedPlayer(0);");
   EXPECT_EQ(selectedId(), 2);
   // Here the turn's order counts and not the position: after 2 comes 3, then 1.
   Con::evaluateScript("cycleSelectedPlayer(0); cycleSelectedPlayer(0);");
   EXPECT_EQ(selectedId(), 1);
   // The log was not emptied before, so three entries for three calls also show that the
   // left-to-right commands above never zoomed.
   EXPECT_EQ(log(), "zoom zoom zoom ");
   // With this flag set both commands do nothing: the selection stays and no zoom is asked for.
   manager->disableMostOrders = true;
   Con::evaluateScript("cycleSelectedPlayer(0); cyclePlayers2(0);");
   EXPECT_EQ(selectedId(), 1);
   EXPECT_EQ(log(), "");
}

TEST_F(PlanCycleCommands, TheOnlySelectableUnitOfItsTeamIsSelectedAgain)
{
   GamePlayer* alone = unitWithPlan(1, 1, 300);
   unitWithPlan(2, 2, 100);
   // Cycling within a team of one comes back to the same unit and must not cross to the other
   // team. The single zoom comes from the second command.
   PlanEditor::get().selectPlayer(alone);
   Con::evaluateScript("cyclePlayers2(0);");
   EXPECT_EQ(selectedId(), 1);
   Con::evaluateScript("cycleSelectedPlayer(0);");
   EXPECT_EQ(selectedId(), 1);
   EXPECT_EQ(log(), "zoom ");
}

TEST_F(PlanCycleCommands, WaitsChangeOnlyWhereThePlanIsEditable)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   // A stay before the turn boundary (edge 0), the boundary's stay (edge 2) and a stay after it.
   Plan* plan =
       givePlan(unit, {timeEdge(Point2F(100, 100), 500.0f), posEdge(Point2F(100, 100), Point2F(200, 100)),
                       timeEdge(Point2F(200, 100), 0.0f), posEdge(Point2F(200, 100), Point2F(300, 100)),
                       timeEdge(Point2F(300, 100), 100.0f)});
   OrderStack* boundary = addStack(plan->edges[2], 0.0f, {new TurnBoundaryOrder(320.0f)});
   // The plan's record of its boundary is filled in by hand, so edge, stack and order must all
   // name the same place.
   plan->turnBoundary.edge = plan->edges[2];
   plan->turnBoundary.stack = boundary;
   plan->turnBoundary.order = boundary->orders[0];
   manager->turnStartTime = 320.0f;
   PlanEditor& editor = PlanEditor::get();
   editor.selected.unitId = unit->id;
   editor.selected.setPlan(plan);
   PlanTimeEdge* early = plan->edges[0]->asPlanTimeEdge();
   PlanTimeEdge* late = plan->edges[4]->asPlanTimeEdge();

   editor.selected.edge = early;
   // Both directions are tried on the wait of 500 before the boundary, and neither may change it.
   Con::evaluateScript("increaseTimeHere(); decreaseTimeHere();");
   EXPECT_EQ(early->duration, 500.0f) << "a wait the unit has played is not changed";

   editor.selected.edge = late;
   // One step is 256, so 100 would become -156 and is held at 0.
   Con::evaluateScript("decreaseTimeHere();");
   EXPECT_EQ(late->duration, 0.0f) << "not below 0";
   Con::evaluateScript("increaseTimeHere(); increaseTimeHere();");
   // Two steps from 0 give 512, and the selection's time moves along to the new end.
   EXPECT_EQ(late->duration, 512.0f);
   EXPECT_EQ(editor.selected.time, 512.0f);

   // Orders after the shorter wait go, except the one the unit runs.
   Order* running = new RecordingOrder(&runLog, "running");
   Order* later = new RecordingOrder(&runLog, "later");
   addStack(late, 300.0f, {running});
   addStack(late, 400.0f, {later});
   // These two fields mark the order as the one the unit is carrying out.
   PlanExecInfo& info = *unit->plans.getCurrentExecInfo();
   info.inDuringOrder = true;
   info.duringOrder = running;
   // The order about to be removed is selected on purpose, to see whether the selection drops it.
   editor.selected.stack = late->stacks[1];
   editor.selected.order = later;
   // The wait shrinks from 512 to 256, so the stacks at 300 and 400 both lie past its end. Only
   // the stack with the running order may remain.
   Con::evaluateScript("decreaseTimeHere();");
   ASSERT_EQ(late->stacks.size(), 1u);
   EXPECT_EQ(late->stacks[0]->orders[0], running);
   EXPECT_EQ(editor.selected.order, nullptr) << "the selection let go of the removed order";
   EXPECT_EQ(plan->findMalformation(), nullptr);
   // The execution state is reset so that it no longer points at the order when the teardown
   // begins.
   info.inDuringOrder = false;
   info.duringOrder = nullptr;
}

TEST_F(PlanCycleCommands, IndividualSectionsStopAfterTheTurnBoundary)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   Plan* plan =
       givePlan(unit, {timeEdge(Point2F(100, 100), 0.0f), posEdge(Point2F(100, 100), Point2F(200, 100)),
                       timeEdge(Point2F(200, 100), 0.0f), posEdge(Point2F(200, 100), Point2F(300, 100)),
                       timeEdge(Point2F(300, 100), 0.0f)});
   PlanEditor& editor = PlanEditor::get();
   VL2Test::ConsoleCapture capture;
   Con::evaluateScript("cToggleIndivMode();");
   EXPECT_TRUE(capture.contains("cToggleIndivMode: no plan or edge selected"));
   editor.selected.unitId = unit->id;
   editor.selected.setPlan(plan);
   editor.selected.edge = plan->edges[3];
   Con::evaluateScript("cToggleIndivMode();");
   EXPECT_TRUE(manager->indivMode);
   // The section id is the index of the selected edge in its plan.
   EXPECT_EQ(manager->indivId, 3);
   Con::evaluateScript("cNextIndivSection(); cNextIndivSection();");
   EXPECT_EQ(manager->indivId, 4) << "not past the last edge";
   EXPECT_EQ(editor.selected.edge, plan->edges[4]);

   // Before the first turn the steps back reach section 0 whatever the plan holds.
   addStack(plan->edges[2], 0.0f, {new TurnBoundaryOrder(320.0f)});
   // Four steps lead from section 4 to 0; the fifth checks that it stops there.
   for (S32 i = 0; i < 5; i++)
      Con::evaluateScript("cPrevIndivSection();");
   EXPECT_EQ(manager->indivId, 0);
   EXPECT_EQ(editor.selected.edge, plan->edges[0]);

   // Later the section after the boundary is the first one shown.
   manager->turnStartTime = 320.0f;
   manager->indivId = 4;
   for (S32 i = 0; i < 5; i++)
      Con::evaluateScript("cPrevIndivSection();");
   // The boundary sits on edge 2, so going back ends at section 3 however often the command runs.
   EXPECT_EQ(manager->indivId, 3);
   // The list holds plain pointers: deleting frees the stack, and clearing removes the pointer
   // that would otherwise dangle.
   delete plan->edges[2]->stacks[0];
   plan->edges[2]->stacks.clear();
   editor.reset();
   editor.selected.setPlan(plan);
   editor.selected.edge = plan->edges[3];
   Con::evaluateScript("cPrevIndivSection();");
   EXPECT_TRUE(capture.contains("cPrevIndivSection: couldnt find TBO edge"));
   // With no boundary to measure from, the command reports it and leaves the section unchanged.
   EXPECT_EQ(manager->indivId, 3);

   // Off again without any check; a one-edge plan cannot go on.
   Con::evaluateScript("cToggleIndivMode();");
   EXPECT_FALSE(manager->indivMode);
   Plan* single = givePlan(unit, {timeEdge(Point2F(100, 100), 0.0f)});
   editor.selected.setPlan(single);
   editor.selected.edge = single->edges[0];
   Con::evaluateScript("cToggleIndivMode();");
   EXPECT_TRUE(capture.contains("cToggleIndivMode: cannot do indiv mode on a plan with only one edge"));
   EXPECT_FALSE(manager->indivMode);
   editor.selected.setPlan(plan);
   // The plan and the edge come from two different plans, which the command has to notice before
   // it enters the mode.
   editor.selected.edge = single->edges[0];
   Con::evaluateScript("cToggleIndivMode();");
   EXPECT_TRUE(capture.contains("cToggleIndivMode: edge is not part of this plan!"));
}
} // namespace
