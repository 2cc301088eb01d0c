// Waypoint placement and the commands that take plans back: appending waypoints, deleting a
// waypoint between two legs with its orders, stepping the plan's end back to where the unit runs,
// the layer commands, and the refusal while the match is stepping.

#include "console/scriptEval.h"
#include "game/plans/planTestSupport.h"
#include "support/testSupport.h"

using namespace PlanTest;

namespace
{
class PlanWaypoints : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      unit = addUnit(1, 1, Point2F(100, 100));
      Con::evaluateScript("$editorLog = \"\";");
      for (const char* name : {"scriptOnAddWaypointFailed", "citStepCall", "updateUnitsOverlap"})
         Con::evaluateScript((std::string("function ") + name + "(%a) { $editorLog = $editorLog @ \"" + name +
                              "(\" @ %a @ \") \"; }")
                                 .c_str());
   }
   /// A route through the points (stays of the duration), given to the unit and selected at its end.
   Plan* route(std::initializer_list<Point2F> points, F32 duration = 0.0f)
   {
      Plan* plan = givePlan(unit, {});
      const Point2F* previous = nullptr;
      for (const Point2F& point : points)
      {
         if (previous)
            plan->edges.push_back(posEdge(*previous, point));
         plan->edges.push_back(timeEdge(point, duration));
         previous = &point;
      }
      PlanEditor& editor = PlanEditor::get();
      editor.selected.unitId = unit->id;
      editor.selected.setPlan(plan);
      editor.selectEdge(plan, plan->edges.last());
      return plan;
   }
   static std::string log()
   {
      std::string text = Con::evaluateScript("return $editorLog;");
      Con::evaluateScript("$editorLog = \"\";");
      return text;
   }
   static std::vector<Point2F> waypoints(const Plan* plan)
   {
      std::vector<Point2F> points;
      for (const PlanEdge* edge : plan->edges)
         if (edge->isTimeEdge())
            points.push_back(edge->start.position);
      return points;
   }

   GamePlayer* unit = nullptr;
};

TEST_F(PlanWaypoints, AddingAppendsALegAndAWaypointAndSelectsIt)
{
   VL2Test::ConsoleCapture capture;
   PlanEditor& editor = PlanEditor::get();
   editor.addWaypoint(Point2F(10, 10));
   EXPECT_EQ(log(), "scriptOnAddWaypointFailed() ") << "no plan is selected";

   Plan* plan = route({Point2F(100, 100)});
   editor.addWaypoint(Point2F(200, 100));
   EXPECT_TRUE(capture.contains("---- actually adding new wp: 200.000000 100.000000"));
   ASSERT_EQ(plan->edges.size(), 3u);
   EXPECT_EQ(waypoints(plan), (std::vector<Point2F>{Point2F(100, 100), Point2F(200, 100)}));
   EXPECT_EQ(editor.selected.edge, plan->edges[2]);
   EXPECT_EQ(editor.mouseOverSelected.edge, plan->edges[2]);

   // The plan's end point again: no new leg, and the automatic wait there goes back to the boundary.
   PlanTimeEdge* end = plan->edges[2]->asPlanTimeEdge();
   end->duration = 700.0f;
   editor.addWaypoint(Point2F(200, 100));
   EXPECT_EQ(plan->edges.size(), 3u);
   EXPECT_EQ(end->duration, 0.0f);

   // A wait the player set stays.
   end->duration = 700.0f;
   end->hasDuration = 1;
   editor.addWaypoint(Point2F(300, 100));
   EXPECT_EQ(end->duration, 700.0f);
   EXPECT_EQ(plan->edges.size(), 5u);
   EXPECT_EQ(log(), "");
}

TEST_F(PlanWaypoints, DeletingAMiddleWaypointJoinsTheLegsAndKeepsTheirOrders)
{
   Plan* plan = route({Point2F(0, 0), Point2F(30, 0), Point2F(40, 0)});
   Order* first = new RecordingOrder(&runLog, "first");
   Order* second = new RecordingOrder(&runLog, "second");
   OrderStack* a = addStack(plan->edges[1], 0.5f, {first});
   OrderStack* b = addStack(plan->edges[3], 0.5f, {second});
   PlanEditor& editor = PlanEditor::get();

   editor.selectEdge(plan, plan->edges[0]);
   editor.deleteSelectedWaypoint();
   EXPECT_EQ(plan->edges.size(), 5u) << "the first waypoint stays";

   editor.selectEdge(plan, plan->edges[2]);
   editor.mouseOverSelected = editor.selected;
   editor.deleteSelectedWaypoint();
   ASSERT_EQ(plan->edges.size(), 3u);
   EXPECT_EQ(plan->findMalformation(), nullptr);
   PlanEdge* joined = plan->edges[1];
   ASSERT_EQ(joined->stacks.size(), 2u);
   EXPECT_EQ(joined->stacks[0], a);
   EXPECT_EQ(joined->stacks[1], b);
   EXPECT_FLOAT_EQ(a->percent, 0.375f);
   EXPECT_FLOAT_EQ(b->percent, 0.875f);
   EXPECT_EQ(editor.selected.edge, joined);
   EXPECT_FLOAT_EQ(editor.selected.percent, 0.75f);
   EXPECT_EQ(editor.mouseOverSelected.edge, nullptr);
   EXPECT_EQ(plan->edges[1]->getEndWaypoint().position, Point2F(40, 0));

   // The last waypoint: the edge two before it is selected.
   editor.selectEdge(plan, plan->edges[2]);
   editor.deleteSelectedWaypoint();
   EXPECT_EQ(plan->edges.size(), 1u);
   EXPECT_EQ(editor.selected.edge, plan->edges[0]);
}

TEST_F(PlanWaypoints, DeletingTheLastWaypointStepsBackToTheUnitsExecution)
{
   Plan* plan = route({Point2F(100, 100), Point2F(200, 100), Point2F(300, 100)}, 0.0f);
   PlanTimeEdge* end = plan->edges[4]->asPlanTimeEdge();
   end->duration = 500.0f;
   Order* order = new RecordingOrder(&runLog, "order");
   addStack(end, 0.0f, {order});
   PlanEditor& editor = PlanEditor::get();
   PlanExecInfo& info = *unit->plans.getCurrentExecInfo();
   info.currentEdgeID = 1;
   info.percentIntoPosEdge = 0.5f;
   unit->setPosition(Point2F(150, 100));

   struct Step
   {
      bool result;
      size_t edges;
      F32 endDuration;
   };
   const Step steps[] = {
       {false, 5, 0.0f}, // the wait goes back to its last stack
       {false, 5, 0.0f}, // the order goes, and its emptied stack
       {false, 3, 0.0f}, // the last waypoint and its leg
       {true, 5, 0.0f},  // cut at the unit's place: on to the leg's end and back to the unit
   };
   for (const Step& step : steps)
   {
      EXPECT_EQ(editor.deleteLastWaypoint(), step.result);
      EXPECT_EQ(plan->edges.size(), step.edges);
      EXPECT_EQ(plan->findMalformation(), nullptr);
   }
   EXPECT_EQ(plan->edges.last()->start.position, Point2F(150, 100)) << "the plan ends where the unit stands";
   EXPECT_EQ(editor.selected.edge, plan->edges.last());
   EXPECT_EQ(log(), "citStepCall(OnDeletedWaypoint) citStepCall(OnDeletedWaypoint) "
                    "citStepCall(OnDeletedWaypoint) citStepCall(OnDeletedWaypoint) ");

   // A plan without a unit loses its end each time.
   PlanEditor::get().selected.unitId = -1;
   Plan* loose = route({Point2F(0, 0), Point2F(10, 0)});
   editor.selected.unitId = -1;
   EXPECT_FALSE(editor.deleteLastWaypoint());
   EXPECT_EQ(loose->edges.size(), 1u);
}

TEST_F(PlanWaypoints, LayerCommandsStepThroughTheLayers)
{
   // Out to (300, 0), round and back beside the first leg: two layers.
   Plan* plan =
       route({Point2F(0, 0), Point2F(300, 0), Point2F(300, 100), Point2F(150, 10), Point2F(150, 200)});
   PlanEditor& editor = PlanEditor::get();
   editor.updatePlanLayers(plan);
   ASSERT_EQ(plan->pivotEdge, plan->edges[2]);

   Con::evaluateScript("ctoolboxNextLayer();");
   EXPECT_EQ(plan->pivotEdge, plan->edges[2]) << "no layer after the last";
   Con::evaluateScript("ctoolboxPrevLayer();");
   EXPECT_EQ(plan->pivotEdge, plan->edges[0]);
   EXPECT_EQ(editor.selected.edge, plan->edges[2]) << "where the old layer began";
   Con::evaluateScript("ctoolboxPrevLayer();");
   EXPECT_EQ(plan->pivotEdge, plan->edges[0]) << "no layer before the first";
   Con::evaluateScript("ctoolboxNextLayer();");
   EXPECT_EQ(plan->pivotEdge, plan->edges[2]);
   EXPECT_EQ(editor.selected.edge, plan->edges[2]);

   VL2Test::ConsoleCapture capture;
   Con::evaluateScript("testPlanInterference();");
   EXPECT_TRUE(capture.contains("Edges interfere: 1, 6"));
   Con::evaluateScript("testPlanLayers();");
   EXPECT_TRUE(plan->edges[6]->asPlanTimeEdge()->pivot);
   EXPECT_EQ(plan->pivotEdge, plan->edges[6]);

   Plan* shortPlan = route({Point2F(0, 0), Point2F(10, 0)});
   Con::evaluateScript("testPlanLayers();");
   EXPECT_EQ(shortPlan->pivotEdge, nullptr) << "a plan below seven edges is left alone";
}

TEST_F(PlanWaypoints, EditCommandsAreRefusedFromATicksScriptHook)
{
   Plan* plan = route({Point2F(100, 100), Point2F(200, 100), Point2F(300, 100), Point2F(400, 100)});
   Con::evaluateScript("deleteLastWaypoint();");
   ASSERT_EQ(plan->edges.size(), 5u) << "outside a tick the command runs";
   Con::evaluateScript("function debugScriptPlanTickStart(%a, %b, %c, %d) { deleteLastWaypoint(); "
                       "cClearThisPlan(); deleteCurrentSelection(); addDuckOrder(); }");
   manager->mDebugCallScriptTickState = true;
   manager->saveTurnStartState();
   VL2Test::ConsoleCapture capture;
   manager->stepTicks(1);
   manager->mDebugCallScriptTickState = false;
   Con::evaluateScript("function debugScriptPlanTickStart(%a, %b, %c, %d) {}");
   for (const char* command :
        {"deleteLastWaypoint", "cClearThisPlan", "deleteCurrentSelection", "addDuckOrder"})
      EXPECT_TRUE(capture.contains(std::string(command) + " - the match is stepping, call refused"))
          << command;
   EXPECT_EQ(plan->edges.size(), 5u) << "the plan is unchanged";
   for (const PlanEdge* edge : plan->edges)
      EXPECT_TRUE(edge->stacks.empty()) << "no order was added";
   EXPECT_EQ(log().find("updateUnitsOverlap"), std::string::npos) << "and no callback ran";
}

} // namespace
