// Waypoint placement and the commands that take plans back: appending waypoints, deleting a
// waypoint between two legs with its orders, stepping the plan's end back to where the unit runs,
// the layer commands, and the refusal while the match is stepping.

#include "console/scriptEval.h"
#include "game/ai/pather.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/spotTests.h"
#include "game/match/turnState.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/planTestSupport.h"
#include "game/world/gameTerrain.h"
#include "support/testSupport.h"

using namespace PlanTest;

namespace
{
// Fixture with one unit of team 1 at (100, 100) and console functions that record the editor's
// callbacks. A test gives the unit a plan with route(), runs an editor method or console command,
// then reads the resulting waypoints and the recorded callbacks.
class PlanWaypoints : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      unit = addUnit(1, 1, Point2F(100, 100));
      Con::evaluateScript("$editorLog = \"\";");
      for (const char* name :
           {"scriptOnAddWaypointFailed", "scriptOnNewWaypoint", "citStepCall", "updateUnitsOverlap"})
         Con::evaluateScript((std::string("function ") + name + "(%a) { $editorLog = $editorLog @ \"" + name +
                              "(\" @ %a @ \") \"; }")
                                 .c_str());
   }
   /// A route through the points (stays of the duration), given to the unit and selected at its end.
   Plan* route(const std::vector<Point2F>& points, F32 duration = 0.0f)
   {
      // The plan starts empty and the loop builds it: n points give n time edges with a position
      // edge between neighbours, 2n - 1 in all. Three points give five edges, with waypoints at
      // indexes 0, 2 and 4 and legs at 1 and 3. The tests below index edges by this rule.
      Plan* plan = givePlan(unit, {});
      const Point2F* previous = nullptr;
      for (const Point2F& point : points)
      {
         if (previous)
            plan->edges.push_back(posEdge(*previous, point));
         plan->edges.push_back(timeEdge(point, duration));
         previous = &point;
      }
      // The end is selected because the waypoint commands work on the editor's selection. The list
      // of points must not be empty, since the last edge is selected here.
      PlanEditor& editor = PlanEditor::get();
      editor.selected.unitId = unit->id;
      editor.selected.setPlan(plan);
      editor.selectEdge(plan, plan->edges.last());
      return plan;
   }
   // Returns the callbacks recorded since the previous call and empties the record, so a test can
   // check one step at a time. Calling it without using the result discards what earlier steps
   // logged.
   static std::string log()
   {
      std::string text = Con::evaluateScript("return $editorLog;");
      Con::evaluateScript("$editorLog = \"\";");
      return text;
   }
   // The positions of the plan's time edges in plan order; the legs between them are skipped.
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
   // The selection under the mouse moves to the new waypoint together with the main one.
   EXPECT_EQ(editor.mouseOverSelected.edge, plan->edges[2]);

   // The plan's end point again: no new leg, and the automatic wait there goes back to the boundary.
   PlanTimeEdge* end = plan->edges[2]->asPlanTimeEdge();
   // Only the duration is written and hasDuration is left alone, so this stands for an automatic
   // wait. The plan has no turn boundary, so adding the same point again takes the wait back to 0.
   end->duration = 700.0f;
   editor.addWaypoint(Point2F(200, 100));
   EXPECT_EQ(plan->edges.size(), 3u);
   EXPECT_EQ(end->duration, 0.0f);

   // A wait the player set stays.
   end->duration = 700.0f;
   // hasDuration marks the wait as the player's own. It is the one difference from the case above,
   // and the 700 now survives the added leg.
   end->hasDuration = 1;
   editor.addWaypoint(Point2F(300, 100));
   EXPECT_EQ(end->duration, 700.0f);
   EXPECT_EQ(plan->edges.size(), 5u);
   // addWaypoint reports a refusal to script but no success; scriptOnNewWaypoint comes from
   // addWaypointWithPath, as the routed tests show.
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

   // The first waypoint has no leg before it to join, so the command must leave the plan whole.
   editor.selectEdge(plan, plan->edges[0]);
   editor.deleteSelectedWaypoint();
   EXPECT_EQ(plan->edges.size(), 5u) << "the first waypoint stays";

   editor.selectEdge(plan, plan->edges[2]);
   // The mouse selection is pointed at the edge about to go, so that the check below can show it
   // is cleared and does not keep naming a removed edge.
   editor.mouseOverSelected = editor.selected;
   editor.deleteSelectedWaypoint();
   ASSERT_EQ(plan->edges.size(), 3u);
   EXPECT_EQ(plan->findMalformation(), nullptr);
   PlanEdge* joined = plan->edges[1];
   ASSERT_EQ(joined->stacks.size(), 2u);
   // The pointers are compared, so the stacks themselves must move to the joined leg; copies would
   // fail here.
   EXPECT_EQ(joined->stacks[0], a);
   EXPECT_EQ(joined->stacks[1], b);
   // The legs are 30 and 10 long and the joined one 40. Halfway along the first is 15 / 40 =
   // 0.375, and halfway along the second is (30 + 5) / 40 = 0.875, so each order stays at its
   // place on the ground.
   EXPECT_FLOAT_EQ(a->percent, 0.375f);
   EXPECT_FLOAT_EQ(b->percent, 0.875f);
   EXPECT_EQ(editor.selected.edge, joined);
   // The selection lands where the deleted waypoint stood: 30 / 40 = 0.75 of the joined leg.
   EXPECT_FLOAT_EQ(editor.selected.percent, 0.75f);
   EXPECT_EQ(editor.mouseOverSelected.edge, nullptr);
   EXPECT_EQ(plan->edges[1]->getEndWaypoint().position, Point2F(40, 0));

   // The last waypoint: the edge two before it is selected.
   editor.selectEdge(plan, plan->edges[2]);
   editor.deleteSelectedWaypoint();
   EXPECT_EQ(plan->edges.size(), 1u);
   EXPECT_EQ(editor.selected.edge, plan->edges[0]);
}

// Three waypoints on one spot: deleting the middle one keeps the orders of both legs of no length.
TEST_F(PlanWaypoints, DeletingAWaypointBetweenLegsOfNoLengthKeepsTheirOrders)
{
   // Both legs have length 0, so a share of the joined length cannot be worked out as in the test
   // above. The stacks keep their own percents instead, 0.25 and 0.5, which also keeps them in
   // ascending order.
   Plan* plan = route({Point2F(5, 5), Point2F(5, 5), Point2F(5, 5)});
   OrderStack* a = addStack(plan->edges[1], 0.25f, {new RecordingOrder(&runLog, "first")});
   OrderStack* b = addStack(plan->edges[3], 0.5f, {new RecordingOrder(&runLog, "second")});
   PlanEditor& editor = PlanEditor::get();
   editor.selectEdge(plan, plan->edges[2]);
   editor.deleteSelectedWaypoint();
   ASSERT_EQ(plan->edges.size(), 3u);
   EXPECT_EQ(plan->findMalformation(), nullptr);
   const PlanEdge* joined = plan->edges[1];
   ASSERT_EQ(joined->stacks.size(), 2u);
   EXPECT_EQ(joined->stacks[0], a);
   EXPECT_EQ(joined->stacks[1], b);
   EXPECT_FLOAT_EQ(a->percent, 0.25f);
   EXPECT_FLOAT_EQ(b->percent, 0.5f);
   EXPECT_EQ(editor.selected.edge, joined);
}

TEST_F(PlanWaypoints, DeletingTheLastWaypointStepsBackToTheUnitsExecution)
{
   Plan* plan = route({Point2F(100, 100), Point2F(200, 100), Point2F(300, 100)}, 0.0f);
   PlanTimeEdge* end = plan->edges[4]->asPlanTimeEdge();
   // The wait is longer than its last stack, which sits at its start. That gives the first
   // deletion something to shorten before the order itself is touched.
   end->duration = 500.0f;
   Order* order = new RecordingOrder(&runLog, "order");
   addStack(end, 0.0f, {order});
   PlanEditor& editor = PlanEditor::get();
   PlanExecInfo& info = *unit->plans.getCurrentExecInfo();
   // Edge 1 is the leg from x = 100 to x = 200, and half of it puts the unit at x = 150. The
   // position is set to match, since the plan may be taken back no further than this place.
   info.currentEdgeID = 1;
   info.percentIntoPosEdge = 0.5f;
   unit->setPosition(Point2F(150, 100));

   struct Step
   {
      // True once the plan has been cut back to the unit's place; false while a step has merely
      // removed something after it.
      bool result;
      size_t edges;
      F32 endDuration;
   };
   // The calls run on one plan, each starting from what the last one left. The fourth raises the
   // count from 3 to 5: the leg being run stays whole to x = 200, and a new leg and waypoint lead
   // back to x = 150.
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
   // Each of the four calls reports once, including the one that only shortens the wait and the
   // one that adds edges.
   EXPECT_EQ(log(), "citStepCall(OnDeletedWaypoint) citStepCall(OnDeletedWaypoint) "
                    "citStepCall(OnDeletedWaypoint) citStepCall(OnDeletedWaypoint) ");

   // A plan without a unit loses its end each time.
   PlanEditor::get().selected.unitId = -1;
   Plan* loose = route({Point2F(0, 0), Point2F(10, 0)});
   // route() selects the unit again, so the id has to be cleared after it as well. With no unit
   // there is no place of execution to stop at, and the end waypoint goes with its leg: three
   // edges become one.
   editor.selected.unitId = -1;
   EXPECT_FALSE(editor.deleteLastWaypoint());
   EXPECT_EQ(loose->edges.size(), 1u);
}

// Clearing the plan takes its waypoints back to the unit's start, twenty at most per call, and
// then has the overlap of the units shown again; during a drag or with most orders off it does
// nothing.
TEST_F(PlanWaypoints, ClearingThePlanTakesBackTwentyWaypointsAtMost)
{
   struct Row
   {
      const char* what;
      U32 waypoints;
      bool dragging;
      bool ordersOff;
      // Counts waypoints, not edges. Of 25 waypoints 20 are taken back and 5 remain; of 3 only two
      // can go, because the first is the unit's start.
      size_t left;
   };
   const Row rows[] = {
       {"a short plan goes back to its start", 3, false, false, 1},
       {"a long plan keeps all but twenty", 25, false, false, 5},
       {"refused during a drag", 3, true, false, 3},
       {"refused with most orders off", 3, false, true, 3},
   };
   PlanEditor& editor = PlanEditor::get();
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      std::vector<Point2F> points;
      for (U32 i = 0; i < row.waypoints; i++)
         points.push_back(Point2F(100.0f + 10.0f * F32(i), 100.0f));
      Plan* plan = route(points);
      // Empties the record so that the check at the end of the row sees this row's command alone.
      log();
      editor.selectedThisDrag = row.dragging;
      manager->disableMostOrders = row.ordersOff;
      Con::evaluateScript("cClearThisPlan();");
      // Both switches are put back before the checks, so a refusing row cannot affect the next
      // one.
      editor.selectedThisDrag = false;
      manager->disableMostOrders = false;
      EXPECT_EQ(waypoints(plan).size(), row.left);
      EXPECT_EQ(plan->findMalformation(), nullptr);
      const bool cleared = !row.dragging && !row.ordersOff;
      // The callback's name is searched for, not compared with the whole text, because taking
      // waypoints back can log other callbacks too.
      EXPECT_EQ(log().find("updateUnitsOverlap()") != std::string::npos, cleared);
   }
}

TEST_F(PlanWaypoints, LayerCommandsStepThroughTheLayers)
{
   // Out to (300, 0), round and back beside the first leg: two layers.
   Plan* plan =
       route({Point2F(0, 0), Point2F(300, 0), Point2F(300, 100), Point2F(150, 10), Point2F(150, 200)});
   PlanEditor& editor = PlanEditor::get();
   editor.updatePlanLayers(plan);
   // Edge 2 is the waypoint at (300, 0), where the second layer begins. Five points give nine
   // edges, so the later waypoints are edges 4, 6 and 8.
   ASSERT_EQ(plan->pivotEdge, plan->edges[2]);

   Con::evaluateScript("ctoolboxNextLayer();");
   EXPECT_EQ(plan->pivotEdge, plan->edges[2]) << "no layer after the last";
   Con::evaluateScript("ctoolboxPrevLayer();");
   EXPECT_EQ(plan->pivotEdge, plan->edges[0]);
   // Stepping back moves the pivot to the start of the first layer but selects the start of the
   // layer just left. Stepping forward, further down, puts pivot and selection on the same edge.
   EXPECT_EQ(editor.selected.edge, plan->edges[2]) << "where the old layer began";
   editor.updatePlanLayers(plan);
   EXPECT_EQ(plan->pivotEdge, plan->edges[0]) << "a recomputation keeps the layer stepped to";
   Con::evaluateScript("ctoolboxPrevLayer();");
   EXPECT_EQ(plan->pivotEdge, plan->edges[0]) << "no layer before the first";
   Con::evaluateScript("ctoolboxNextLayer();");
   EXPECT_EQ(plan->pivotEdge, plan->edges[2]);
   EXPECT_EQ(editor.selected.edge, plan->edges[2]);

   VL2Test::ConsoleCapture capture;
   Con::evaluateScript("testPlanInterference();");
   // Edge 1 is the leg along y = 0 from x = 0 to x = 300, and edge 6 is the waypoint at (150, 10),
   // ten units beside it.
   EXPECT_TRUE(capture.contains("Edges interfere: 1, 6"));
   Con::evaluateScript("testPlanLayers();");
   EXPECT_TRUE(plan->edges[6]->asPlanTimeEdge()->pivot);
   // This command puts the pivot on the interfering waypoint itself, edge 6, where
   // updatePlanLayers above chose edge 2.
   EXPECT_EQ(plan->pivotEdge, plan->edges[6]);

   // Two points give three edges. The least that reaches seven is four points.
   Plan* shortPlan = route({Point2F(0, 0), Point2F(10, 0)});
   Con::evaluateScript("testPlanLayers();");
   EXPECT_EQ(shortPlan->pivotEdge, nullptr) << "a plan below seven edges is left alone";
}

TEST_F(PlanWaypoints, EditCommandsAreRefusedFromATicksScriptHook)
{
   Plan* plan = route({Point2F(100, 100), Point2F(200, 100), Point2F(300, 100), Point2F(400, 100)});
   // Four points give seven edges and this call leaves five. It proves the command works here, so
   // an unchanged plan later is due to the refusal.
   Con::evaluateScript("deleteLastWaypoint();");
   ASSERT_EQ(plan->edges.size(), 5u) << "outside a tick the command runs";
   // The hook runs the commands from inside a tick, while the match is stepping. Each of them
   // would change this plan or its orders if it were let through.
   Con::evaluateScript("function debugScriptPlanTickStart(%a, %b, %c, %d) { deleteLastWaypoint(); "
                       "cClearThisPlan(); deleteCurrentSelection(); addDuckOrder(); }");
   manager->mDebugCallScriptTickState = true;
   manager->saveTurnStartState();
   VL2Test::ConsoleCapture capture;
   manager->stepTicks(1);
   // The flag is lowered and the hook emptied because script functions outlast the test; a later
   // tick would otherwise run these commands again.
   manager->mDebugCallScriptTickState = false;
   Con::evaluateScript("function debugScriptPlanTickStart(%a, %b, %c, %d) {}");
   for (const char* command :
        {"deleteLastWaypoint", "cClearThisPlan", "deleteCurrentSelection", "addDuckOrder"})
      EXPECT_TRUE(capture.contains(std::string(command) + " - the match is stepping, call refused"))
          << command;
   EXPECT_EQ(plan->edges.size(), 5u) << "the plan is unchanged";
   for (const PlanEdge* edge : plan->edges)
      EXPECT_TRUE(edge->stacks.empty()) << "no order was added";
   // Searched for by name because the deletion before the tick may have logged a callback of its
   // own.
   EXPECT_EQ(log().find("updateUnitsOverlap"), std::string::npos) << "and no callback ran";
}

// --- waypoints routed round walls ------------------------------------------------------------------

class RoutedWaypoints : public PlanWaypoints
{
protected:
   // Saves the globals these tests change and gives the manager an encounter, which the fog and
   // tutorial tests fill with triggers.
   void SetUp() override
   {
      PlanWaypoints::SetUp();
      savedRedo = gNeedToRedoNavNodesAndGrid;
      savedTutorial = gcmIsTutorial;
      encounter = new Encounter();
      manager->setEncounter(encounter);
   }
   // Resetting here, not at the end of each test, also covers a test that a failed ASSERT leaves
   // early. The navigation data is rebuilt without walls while the state still exists, so the base
   // teardown comes last.
   void TearDown() override
   {
      gcmIsTutorial = savedTutorial;
      manager->disableMostOrders = false;
      manager->turnStartTime = 0.0f;
      manager->setDisplayTime(0.0f);
      // The manager lets go of the encounter before the fixture drops its own reference.
      manager->setEncounter(nullptr);
      encounter = nullptr;
      state->terrain->clearWalls();
      gNeedToRedoNavNodesAndGrid = true;
      Pather::mainPather()->calcNavNodes(false, state);
      // Restored after the rebuild, which needs the flag raised.
      gNeedToRedoNavNodesAndGrid = savedRedo;
      PlanWaypoints::TearDown();
   }
   // Adds a box with its corner of least x and y at (x, y), then rebuilds the navigation data. The
   // flag is raised first so that the pather takes the new wall into account.
   void addWall(F32 x, F32 y, F32 w, F32 h)
   {
      state->terrain->walls.push_back(GameTest::makeBoxWall(x, y, w, h));
      gNeedToRedoNavNodesAndGrid = true;
      Pather::mainPather()->calcNavNodes(false, state);
   }

   // Keeps the encounter alive while the manager uses it during a test.
   StrongRefPtr<Encounter> encounter;
   bool savedRedo = false;
   bool savedTutorial = false;
};

TEST_F(RoutedWaypoints, ABlockedClickMovesToAFreeBoxOrAddsNothing)
{
   // A 40-unit wall right of the plan's end.
   addWall(200, 80, 40, 40);
   Point2F found;
   // The box round (210, 100) goes left by the smallest overlap (21 units).
   EXPECT_FALSE(isUnitSpotFreeInGameZone(Point2F(210, 100)));
   ASSERT_TRUE(PlanEditor::findNearValidLocation(Point2F(210, 100), true, found));
   // The unit's box reaches 10 units each way, so at (210, 100) it spans x 200 to 220 and y 90 to
   // 110. The wall spans x 200 to 240 and y 80 to 120. Leaving it takes 20 to the left, 30 up or
   // down and 40 to the right, plus a margin of 1; left wins and gives 210 - 21 = 189.
   EXPECT_EQ(found, Point2F(189, 100));
   // Without reused hits the box is searched on its own; a free box stays where it is.
   ASSERT_TRUE(PlanEditor::findNearValidLocation(Point2F(500, 500), false, found));
   EXPECT_EQ(found, Point2F(500, 500));
   // A box that leaves the game zone is brought back inside it with a margin of one unit.
   ASSERT_TRUE(PlanEditor::findNearValidLocation(Point2F(3, 1995), true, found));
   // The half box of 10 and the margin of 1 give x = 0 + 11 and, at the far edge, y = 2000 - 11 =
   // 1989.
   EXPECT_EQ(found, Point2F(11, 1989));
   // A coordinate that is not a number is refused; it must not come back as a location.
   EXPECT_FALSE(PlanEditor::findNearValidLocation(Point2F(NAN, 100), false, found));

   Plan* plan = route({Point2F(100, 100)});
   PlanEditor::get().addWaypointWithPath(Point2F(210, 100));
   EXPECT_EQ(waypoints(plan), (std::vector<Point2F>{Point2F(100, 100), Point2F(189, 100)}));
   EXPECT_EQ(log(), "scriptOnNewWaypoint() ");

   // A wall over the whole zone: every direction is used up and nothing is added, with no callback.
   addWall(0, 0, 2000, 2000);
   EXPECT_FALSE(PlanEditor::findNearValidLocation(Point2F(1000, 1000), false, found));
   VL2Test::ConsoleCapture capture;
   PlanEditor::get().addWaypointWithPath(Point2F(1000, 1000));
   EXPECT_TRUE(capture.contains("could not get near valid location, not adding waypoint"));
   EXPECT_EQ(plan->edges.size(), 3u);
   // A click with no free place nearby is dropped without telling script, unlike a locked zone or
   // a destination with no route, which call scriptOnAddWaypointFailed.
   EXPECT_EQ(log(), "");
}

TEST_F(RoutedWaypoints, ALockedFogZoneRefusesNewWaypointsUntilItOpens)
{
   // The zone spans x 300 to 400 and y 50 to 150, so the clicks at (350, 100) fall in its middle.
   GameTrigger* fog = new GameTrigger("fogZone*cellar", RectF(300, 50, 100, 100));
   fog->isFogZone = true;
   fog->fogName = gInternTable->intern("cellar");
   encounter->pushTrigger(fog);
   state->fogZones.push_back(fog);
   const bool savedFog = gcmFogOfWarEnabled;
   gcmFogOfWarEnabled = true;
   Plan* plan = route({Point2F(100, 100)});
   PlanEditor& editor = PlanEditor::get();
   struct Case
   {
      bool routed;
      bool unlocked;
      size_t edges;
      const char* told;
   } cases[] = {
       {false, false, 1, "scriptOnAddWaypointFailed() "},
       {true, false, 1, "scriptOnAddWaypointFailed() "},
       {false, true, 3, ""},
   };
   // The cases share one plan, so their order matters: two refusals leave its single edge, and the
   // opened zone then adds a leg and a waypoint to make three.
   for (const Case& c : cases)
   {
      state->unlockedFogZones.clear();
      if (c.unlocked)
         state->unlockedFogZones.push_back(fog->fogName);
      if (c.routed)
         editor.addWaypointWithPath(Point2F(350, 100));
      else
         editor.addWaypoint(Point2F(350, 100));
      EXPECT_EQ(plan->edges.size(), c.edges) << c.routed << c.unlocked;
      EXPECT_EQ(log(), c.told) << c.routed << c.unlocked;
   }
   gcmFogOfWarEnabled = savedFog;
   state->unlockedFogZones.clear();
   state->fogZones.clear();
}

TEST_F(RoutedWaypoints, TheRouteRoundAWallBecomesWaypoints)
{
   // The wall spans x 190 to 210 and y 40 to 160, across the straight line from (100, 100) to
   // (300, 100).
   addWall(190, 40, 20, 120);
   Plan* plan = route({Point2F(100, 100)});
   Vector<Point2F> path;
   // The expected waypoints come from the pather itself, so the test does not depend on which
   // corners it picks. A route of at least three points shows that it bends.
   ASSERT_TRUE(Pather::mainPather()->findPath(Point2F(100, 100), Point2F(300, 100), path));
   ASSERT_GE(path.size(), 3u) << "the wall stands between the two points";

   PlanEditor::get().addWaypointWithPath(Point2F(300, 100));
   std::vector<Point2F> expected;
   for (const Point2F& point : path)
      expected.push_back(point);
   EXPECT_EQ(waypoints(plan), expected);
   EXPECT_EQ(waypoints(plan).back(), Point2F(300, 100));
   // Every leg must be walkable in a straight line, since a unit runs directly from one waypoint
   // to the next.
   for (size_t i = 1; i < expected.size(); i++)
      EXPECT_TRUE(isStraightMoveClear(*state, expected[i - 1], expected[i])) << i;
   EXPECT_EQ(plan->findMalformation(), nullptr);
   EXPECT_EQ(log(), "scriptOnNewWaypoint() ");

   // A plan whose end stands in a wall gets the point directly, with an error line.
   Plan* stuck = route({Point2F(200, 100)});
   VL2Test::ConsoleCapture capture;
   PlanEditor::get().addWaypointWithPath(Point2F(300, 100));
   EXPECT_TRUE(capture.contains("not valid start location duh"));
   EXPECT_EQ(waypoints(stuck), (std::vector<Point2F>{Point2F(200, 100), Point2F(300, 100)}));
   EXPECT_EQ(log(), "");

   // A destination walled in on all sides: no route.
   addWall(380, 380, 40, 4);
   addWall(380, 416, 40, 4);
   addWall(380, 380, 4, 40);
   addWall(416, 380, 4, 40);
   Plan* closed = route({Point2F(100, 300)});
   PlanEditor::get().addWaypointWithPath(Point2F(400, 400));
   EXPECT_EQ(closed->edges.size(), 1u);
   EXPECT_EQ(log(), "scriptOnAddWaypointFailed() ");
}

TEST_F(RoutedWaypoints, AWaitingUnitOfTheActiveTeamCancelsItsAimBeforeANewRoute)
{
   // Each row changes one condition of the first, which is the full case: past the first turn, the
   // unit's own team active, the plan ending at its boundary and no aim order at the end.
   const struct
   {
      const char* name;
      F32 turnStart;
      S32 activeTeam;
      bool longRoute; // three waypoints, the boundary on the first
      bool boundary;
      S32 endOrder; // an order already at the plan's end, or -1
      bool cancels;
   } cases[] = {
       {"waiting after its boundary", 320.0f, 1, false, true, -1, true},
       {"the end aims already", 320.0f, 1, false, true, OT_MoveAimFocusOrder, false},
       {"the end cancels already", 320.0f, 1, false, true, OT_CancelMoveAimOrder, false},
       {"no boundary: the first edge stands for it", 320.0f, 1, false, false, -1, true},
       {"the boundary lies further back", 320.0f, 1, true, true, -1, false},
       {"before the first turn", 0.0f, 1, false, true, -1, false},
       {"the other team plans", 320.0f, 2, false, true, -1, false},
   };
   for (const auto& c : cases)
   {
      manager->turnStartTime = c.turnStart;
      manager->setDisplayTime(c.turnStart);
      manager->activeTeam = c.activeTeam;
      Plan* plan = c.longRoute ? route({Point2F(100, 100), Point2F(150, 100), Point2F(200, 100)})
                               : route({Point2F(100, 100)});
      // Taken before the waypoint is added, because the plan's last edge is a different one
      // afterwards.
      PlanEdge* end = plan->edges.last();
      // The boundary always goes on the first waypoint. In a one-point plan that is also the end;
      // in the long route the end is edge 4, so the unit does not count as waiting at its
      // boundary.
      if (c.boundary)
         addStack(plan->edges[0], 0.0f, {new TurnBoundaryOrder(c.turnStart)});
      if (c.endOrder == OT_MoveAimFocusOrder)
         addStack(end, 0.0f, {new MoveAimFocusOrder()});
      else if (c.endOrder == OT_CancelMoveAimOrder)
         addStack(end, 0.0f, {new CancelMoveAimOrder()});
      const U32 before = plan->edges.size();
      PlanEditor::get().addWaypointWithPath(Point2F(300, 100));
      ASSERT_EQ(plan->edges.size(), before + 2) << c.name;
      Vector<Order*> cancels;
      plan->findOrdersOfType(OT_CancelMoveAimOrder, cancels, false, nullptr, false, false, nullptr, false);
      // One order is expected both when the call adds it and when the plan already had it, so the
      // second case also rules out a duplicate.
      EXPECT_EQ(cancels.size(), size_t(c.cancels || c.endOrder == OT_CancelMoveAimOrder)) << c.name;
      if (c.cancels)
      {
         ASSERT_FALSE(end->stacks.empty()) << c.name;
         // The cancelling order goes ahead of what already stands at the waypoint, including the
         // turn boundary.
         EXPECT_EQ(end->stacks.first()->orders.first()->type, OT_CancelMoveAimOrder) << c.name;
      }
      EXPECT_EQ(plan->findMalformation(), nullptr) << c.name;
      // Drops this row's callbacks; they are not checked here.
      log();
   }
}

TEST_F(RoutedWaypoints, TheTutorialKeepsNewWaypointsInItsHighlight)
{
   gcmIsTutorial = true;
   // The highlight spans x 250 to 450 and y 0 to 200: (300, 100) lies inside, (600, 100) and (800,
   // 100) outside.
   encounter->triggers.push_back(new GameTrigger("tutorialHighlight", RectF(250, 0, 200, 200)));
   Plan* plan = route({Point2F(100, 100)});
   PlanEditor::get().addWaypointWithPath(Point2F(300, 100));
   EXPECT_EQ(log(), "citStepCall(OnCreatedWaypointInTutZone) scriptOnNewWaypoint() ");
   EXPECT_EQ(plan->edges.size(), 3u);

   // Outside the highlight: added while orders are enabled, refused silently while they are not.
   PlanEditor::get().addWaypointWithPath(Point2F(600, 100));
   EXPECT_EQ(log(), "scriptOnNewWaypoint() ");
   EXPECT_EQ(plan->edges.size(), 5u);
   manager->disableMostOrders = true;
   PlanEditor::get().addWaypointWithPath(Point2F(800, 100));
   // Unlike a locked fog zone, this refusal does not call scriptOnAddWaypointFailed.
   EXPECT_EQ(log(), "");
   EXPECT_EQ(plan->edges.size(), 5u);
}

} // namespace
