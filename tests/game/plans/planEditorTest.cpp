// The plan editor's selections: stepping along a plan, order and points of selections, the upkeep
// around rebuilds of the units, moving orders in their stacks, the removal notices, plan layers and
// the unit-start drag.

#include "console/scriptEval.h"
#include "game/encounter/encounter.h"
#include "game/gameVariables.h"
#include "game/plans/planTestSupport.h"
#include "support/testSupport.h"

#include <algorithm>
#include <functional>

using namespace PlanTest;

namespace
{
// Fixture for the editor's tests. Its helpers lay a plan out as alternating time edges and legs,
// so waypoint k is edge 2k and the leg leading to it is edge 2k - 1; three points give five edges.
// The edge indices written out in the tests rely on this layout.
class PlanEditorTest : public PlanFixture
{
protected:
   /// A route through the points: a time edge of the duration at every point, a leg between two.
   static std::vector<PlanEdge*> route(std::initializer_list<Point2F> points, F32 duration = 0.0f)
   {
      std::vector<PlanEdge*> edges;
      const Point2F* previous = nullptr;
      for (const Point2F& point : points)
      {
         // The first point has no predecessor, so a route begins with a time edge and n points
         // give 2n - 1 edges.
         if (previous)
            edges.push_back(posEdge(*previous, point));
         edges.push_back(timeEdge(point, duration));
         // The pointer refers into the caller's list. It stays valid because the loop variable is
         // a reference; with a copy it would dangle on the next pass.
         previous = &point;
      }
      return edges;
   }
   Plan* giveRoute(GamePlayer* unit, std::initializer_list<Point2F> points, F32 duration = 0.0f)
   {
      // The plan is given to the unit empty and filled afterwards. Calling this again for the same
      // unit makes the newer plan its current one.
      Plan* plan = givePlan(unit, {});
      for (PlanEdge* edge : route(points, duration))
         plan->edges.push_back(edge);
      return plan;
   }
   // Builds a selection without going through the editor. Callers pass -1 for the coordinate that
   // does not apply: the percent on a stay, the time on a leg. The index is not checked, and unit
   // id, stack and order keep their defaults.
   static PlanSelection at(Plan* plan, U32 edge, F32 time, F32 percent)
   {
      PlanSelection selection;
      selection.setPlan(plan);
      selection.edge = plan->edges[edge];
      selection.time = time;
      selection.percent = percent;
      return selection;
   }
   // Turns the layer starts from edge pointers into indices, so that a test can state its
   // expectation as a plain list such as {0, 2}.
   static std::vector<S32> layerStarts(const Plan* plan)
   {
      std::vector<S32> indices;
      for (const PlanTimeEdge* edge : plan->collectLayerStarts())
         indices.push_back(plan->indexOf(edge));
      return indices;
   }
   // Reading does not empty the log: a test that reads twice sees the earlier calls again in front
   // of the later ones.
   static std::string log() { return Con::evaluateScript("return $editorLog;"); }
   /// Script stubs of the editor's callbacks, each appending "name(args)" to $editorLog.
   static void stubCallbacks()
   {
      // Emptying the log here makes it hold just the calls raised after stubbing, so this has to
      // run before the first selection of a test.
      Con::evaluateScript("$editorLog = \"\";");
      for (const char* name : {"scriptPlayerSelected", "onSelectGambitOrder", "onDeselectGambitOrder",
                               "citStepCall", "tutOnPlayerSelected"})
         Con::evaluateScript((std::string("function ") + name +
                              "(%a, %b, %c, %d, %e) { $editorLog = $editorLog @ \"" + name +
                              "(\" @ %a @ \",\" @ %b @ \",\" @ %c @ \",\" @ %d @ \",\" @ %e @ \") \"; }")
                                 .c_str());
   }
};

// --- stepping, order and points --------------------------------------------------------------------------

TEST_F(PlanEditorTest, SteppingMovesAlongThePlanAndStopsAtItsEnds)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(0, 0));
   // Edges: stay 1000 ms at (0, 0), a leg of length 100, stay 1000 ms at (100, 0).
   Plan* plan = giveRoute(unit, {Point2F(0, 0), Point2F(100, 0)}, 1000.0f);
   // The first group is the starting place, the second the place expected after one step. A -1
   // marks the coordinate that has no meaning on that kind of edge.
   struct Row
   {
      const char* what;
      U32 edge;
      F32 time, percent, distance;
      bool forward;
      U32 wantEdge;
      F32 wantTime, wantPercent;
   };
   // A distance of 3 is worth 100 ms on a stay, so 950 ms plus 3 would be 1050 and is cut to 1000.
   // On the leg of length 100 a distance of 25 adds 0.25, and 0.9 becomes 1.0 instead of 1.15.
   // Nothing carries over an edge's end: it takes a further step to cross, and that step lands
   // exactly on the neighbour's near end whatever its distance.
   const Row rows[] = {
       {"a step of 3 on a 1000 ms stay is 100 ms", 0, 0.0f, -1.0f, 3.0f, true, 0, 100.0f, -1.0f},
       {"the stay's time is clamped to its duration", 0, 950.0f, -1.0f, 3.0f, true, 0, 1000.0f, -1.0f},
       {"at the duration the next edge's start follows", 0, 1000.0f, -1.0f, 3.0f, true, 1, -1.0f, 0.0f},
       {"a leg grows by the distance over its length", 1, -1.0f, 0.0f, 25.0f, true, 1, -1.0f, 0.25f},
       {"a leg is clamped at its end", 1, -1.0f, 0.9f, 25.0f, true, 1, -1.0f, 1.0f},
       {"at a leg's end the next stay follows", 1, -1.0f, 1.0f, 25.0f, true, 2, 0.0f, -1.0f},
       {"the end of the last stay stays put", 2, 1000.0f, -1.0f, 1000.0f, true, 2, 1000.0f, -1.0f},
       {"backward on a stay", 2, 400.0f, -1.0f, 3.0f, false, 2, 300.0f, -1.0f},
       {"from a stay's start to the end of the leg before", 2, 0.0f, -1.0f, 3.0f, false, 1, -1.0f, 1.0f},
       {"from a leg's start to the full stay before", 1, -1.0f, 0.0f, 3.0f, false, 0, 1000.0f, -1.0f},
       {"the start of the first edge stays put", 0, 0.0f, -1.0f, 1000.0f, false, 0, 0.0f, -1.0f},
   };
   for (const Row& row : rows)
   {
      // A new selection per row keeps the rows independent of each other's steps.
      PlanSelection selection = at(plan, row.edge, row.time, row.percent);
      if (row.forward)
         selection.stepForward(row.distance);
      else
         selection.stepBackward(row.distance);
      // Both coordinates are compared along with the edge, because crossing to the other kind of
      // edge has to set the one left behind back to -1.
      EXPECT_EQ(selection.edge, plan->edges[row.wantEdge]) << row.what;
      EXPECT_FLOAT_EQ(selection.time, row.wantTime) << row.what;
      EXPECT_FLOAT_EQ(selection.percent, row.wantPercent) << row.what;
   }

   // Neither direction may touch an edge when no plan is set.
   PlanSelection empty;
   empty.stepForward(10.0f);
   empty.stepBackward(10.0f);
   EXPECT_EQ(empty.edge, nullptr) << "a selection without a plan does not step";
}

TEST_F(PlanEditorTest, SelectionsCompareByEdgeThenOrderThenPlace)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(0, 0));
   Plan* plan = giveRoute(unit, {Point2F(0, 0), Point2F(100, 0)}, 1000.0f);
   Order* first = new RecordingOrder(&runLog, "first");
   Order* second = new RecordingOrder(&runLog, "second");
   OrderStack* stack = addStack(plan->edges[0], 200.0f, {first, second});

   // The times contradict the order of the stack on purpose: a stands at 900 ms but holds the
   // first order, b at 100 ms holds the second. A comparison by time would give the opposite
   // answer.
   PlanSelection a = at(plan, 0, 900.0f, -1.0f), b = at(plan, 0, 100.0f, -1.0f);
   a.stack = b.stack = stack;
   a.order = first;
   b.order = second;
   EXPECT_TRUE(a.isBefore(b)) << "on one stack the order's place counts, not the time";
   EXPECT_FALSE(b.isBefore(a));

   // With no stack set, the time on the shared edge decides.
   PlanSelection early = at(plan, 0, 100.0f, -1.0f), late = at(plan, 0, 900.0f, -1.0f);
   EXPECT_TRUE(early.isBefore(late));
   EXPECT_FALSE(late.isBefore(early));
   // The edge outranks the place on it: 900 ms into edge 0 still comes before the very start of
   // edge 1.
   EXPECT_TRUE(late.isBefore(at(plan, 1, -1.0f, 0.0f))) << "a later edge comes after";
   EXPECT_TRUE(at(plan, 1, -1.0f, 0.2f).isBefore(at(plan, 1, -1.0f, 0.7f)));

   // The other selection sits on edge 2 and the early one on edge 0, so comparing bare indices
   // would say true. The refusal has to come from the plans being different.
   Plan* other = giveRoute(unit, {Point2F(0, 0), Point2F(100, 0)});
   EXPECT_FALSE(early.isBefore(at(other, 2, 0.0f, -1.0f))) << "selections of two plans are not ordered";
   PlanSelection noEdge = early;
   // Without an edge there is no order in either direction, so a false from isBefore does not mean
   // that the other selection comes first.
   noEdge.edge = nullptr;
   EXPECT_FALSE(noEdge.isBefore(late));
   EXPECT_FALSE(late.isBefore(noEdge));

   // The copy differs from its source by 5 ms against 900 ms and still counts as equal, whereas
   // the handle flag set below makes it unequal.
   PlanSelection copy = a;
   copy.time = 5.0f;
   EXPECT_TRUE(copy == a) << "the place along the edge is not compared";
   copy.timeHandle = true;
   EXPECT_TRUE(copy != a);
}

TEST_F(PlanEditorTest, PointsAndAnchorsOfSelections)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(0, 0));
   Plan* plan = giveRoute(unit, {Point2F(10, 20), Point2F(110, 20)});
   // The leg runs from x = 10 to x = 110, so 0.25 of it lies at 10 + 25 = 35.
   EXPECT_EQ(at(plan, 1, -1.0f, 0.25f).getPoint(), Point2F(35, 20));
   EXPECT_EQ(at(plan, 2, 0.0f, -1.0f).getPoint(), Point2F(110, 20));
   PlanSelection empty;
   EXPECT_EQ(empty.getPoint(), Point2F(0, 0));
   // The odd starting value shows that a failed call overwrites the output with (-1, -1) and does
   // not leave it as it was.
   Point2F anchor(5, 5);
   EXPECT_FALSE(empty.getAnchorPoint(anchor));
   EXPECT_EQ(anchor, Point2F(-1, -1));

   Order* first = new RecordingOrder(&runLog, "first");
   Order* last = new RecordingOrder(&runLog, "last");
   // Four different points, so the anchor returned tells which order and which of its two points
   // was used.
   first->iconPos = Point2F(1, 1);
   first->targetPoint = Point2F(2, 2);
   last->iconPos = Point2F(3, 3);
   last->targetPoint = Point2F(4, 4);
   OrderStack* stack = addStack(plan->edges[1], 0.5f, {first, last});
   PlanSelection selection = at(plan, 1, -1.0f, 0.5f);
   EXPECT_TRUE(selection.getAnchorPoint(anchor));
   EXPECT_EQ(anchor, Point2F(60, 20)) << "without a stack the selection's own point";
   // From here the stack takes over from the place on the leg, although no order is picked yet.
   selection.stack = stack;
   EXPECT_TRUE(selection.getAnchorPoint(anchor));
   EXPECT_EQ(anchor, Point2F(1, 1)) << "a stack anchors at its first order";
   // The last order answers with its target point (4, 4), not with its icon at (3, 3).
   selection.order = last;
   EXPECT_TRUE(selection.getAnchorPoint(anchor));
   EXPECT_EQ(anchor, Point2F(4, 4)) << "the last order of a stack anchors at its second point";
   // The same selection now gives another anchor with none of its own fields changed: the result
   // also depends on what the editor has selected, so callers cannot treat it as a property of the
   // selection alone.
   PlanEditor::get().selected = selection;
   EXPECT_TRUE(selection.getAnchorPoint(anchor));
   EXPECT_EQ(anchor, Point2F(3, 3)) << "...unless it is the editor's selected order";
}

// --- selecting and the upkeep around rebuilds
// ---------------------------------------------------------------

TEST_F(PlanEditorTest, SelectingAUnitCallsTheScriptsWithTheTeamNumbers)
{
   // Has to come before the units are selected, since the callbacks are observed through the
   // stubs' log.
   stubCallbacks();
   GamePlayer* first = addUnit(1, 1, Point2F(0, 0));
   GamePlayer* second = addUnit(2, 1, Point2F(50, 0));
   giveRoute(first, {Point2F(0, 0), Point2F(100, 0)});
   Plan* plan = giveRoute(second, {Point2F(50, 0), Point2F(100, 0)});
   PlanEditor& editor = PlanEditor::get();

   // A null unit is accepted: it leaves no unit selected and calls no script.
   editor.selectPlayer(nullptr);
   EXPECT_EQ(log(), "") << "a null unit raises nothing";
   EXPECT_EQ(editor.selected.unitId, -1);

   editor.selectPlayer(first);
   editor.selectPlayer(second);
   // The last two arguments tell about the selection before: -1 and -1 when there was none, 1 and
   // 1 when unit 1 of team 1 was selected. The second argument is empty in both calls.
   EXPECT_EQ(log(), "scriptPlayerSelected(1,,1,-1,-1) scriptPlayerSelected(2,,1,1,1) ");
   EXPECT_EQ(editor.selected.unitId, 2);
   EXPECT_EQ(editor.selected.getPlan(), plan);
   // Nothing has been played yet, so the place reached is the first edge.
   EXPECT_EQ(editor.selected.edge, plan->edges[0]) << "the place execution has reached";
}

TEST_F(PlanEditorTest, GambitOrdersRaiseTheirSelectionCallbacks)
{
   stubCallbacks();
   GamePlayer* unit = addUnit(1, 1, Point2F(0, 0));
   Plan* plan = giveRoute(unit, {Point2F(0, 0), Point2F(100, 0)});
   Order* gambit = new RecordingOrder(&runLog, "gambit");
   // Both orders are of the same class; the type set here is what makes this one count as a
   // gambit.
   gambit->type = OT_FocusGambitOrder;
   Order* plain = new RecordingOrder(&runLog, "plain");
   OrderStack* stack = addStack(plan->edges[0], 0.0f, {gambit, plain});
   PlanSelection onGambit = at(plan, 0, 0.0f, -1.0f);
   onGambit.stack = stack;
   onGambit.order = gambit;
   PlanSelection onPlain = onGambit;
   onPlain.order = plain;

   PlanEditor& editor = PlanEditor::get();
   // Four calls leave three entries. Selecting the gambit a second time raises its callback again,
   // moving to the plain order raises the deselection, and selecting the plain order once more
   // raises nothing.
   editor.setSelection(onGambit);
   editor.setSelection(onGambit);
   editor.setSelection(onPlain);
   editor.setSelection(onPlain);
   EXPECT_EQ(log(), "onSelectGambitOrder(,,,,) onSelectGambitOrder(,,,,) onDeselectGambitOrder(,,,,) ");
}

TEST_F(PlanEditorTest, PendingReselectSurvivesARebuildOnce)
{
   // Has to exist before the calls whose messages are looked for further down.
   VL2Test::ConsoleCapture capture;
   GamePlayer* unit = addUnit(1, 1, Point2F(0, 0));
   Plan* plan = giveRoute(unit, {Point2F(0, 0), Point2F(100, 0)});
   PlanEditor& editor = PlanEditor::get();

   editor.reselect();
   EXPECT_EQ(editor.selected.unitId, -1) << "nothing is pending";

   editor.selected = at(plan, 2, 0.0f, -1.0f);
   // The unit id is what reselect looks the unit up by, so a selection made by hand needs it as
   // well as the plan.
   editor.selected.unitId = 1;
   editor.deselectPendReselect();
   EXPECT_EQ(editor.selected.getPlan(), nullptr);
   // A second selection is parked while the first is still pending. It is reported and dropped:
   // reselect brings back edge 2, not edge 0.
   editor.selected = at(plan, 0, 0.0f, -1.0f);
   editor.deselectPendReselect();
   // A count of one also proves that the first, regular call gave no warning.
   EXPECT_EQ(std::count_if(capture.lines().begin(), capture.lines().end(),
                           [](const std::string& line) {
                              return line.find("deselectPendReselect called before reselect called") !=
                                     std::string::npos;
                           }),
             1);
   editor.reselect();
   EXPECT_EQ(editor.selected.edge, plan->edges[2]) << "the first remembered selection comes back";
   EXPECT_EQ(editor.selected.unitId, 1);
   // The stored and the double-click selections follow the restored one, so they do not stay on a
   // place from before the rebuild.
   EXPECT_EQ(editor.storedSelection.edge, plan->edges[2]);
   EXPECT_EQ(editor.dblClickStartSel.edge, plan->edges[2]);
   // A label names the slot, not its content, so assigning one selection to another has to leave
   // the label of the target in place.
   EXPECT_STREQ(editor.storedSelection.label, "PlanEditor::storedSelection") << "labels are not copied";

   // No unit has this id. The lookup fails with a message, and the editor is left without a
   // selected unit.
   editor.selected.unitId = 77;
   editor.deselectPendReselect();
   editor.reselect();
   EXPECT_TRUE(capture.contains("reselect: player with id not found"));
   EXPECT_EQ(editor.selected.unitId, -1);
}

TEST_F(PlanEditorTest, ASeekKeepsTheSelectionOfTheRebuiltUnits)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(0, 0));
   Plan* plan = giveRoute(unit, {Point2F(0, 0), Point2F(100, 0)});
   // Stored while the unit and its plan are in place and before playback moves.
   manager->saveTurnStartState();
   PlanEditor& editor = PlanEditor::get();
   editor.selectPlayer(unit);
   editor.selectEdge(plan->edges[2]);
   // Forward to 320 ms and back to 0. The checks go by unit id, because the unit pointer from
   // before the seeks may no longer be the match's unit; the plan and its edges are expected to be
   // the same objects.
   manager->setPlaybackTime(320.0f);
   manager->setPlaybackTime(0.0f);
   EXPECT_FALSE(editor.pendingReselect);
   EXPECT_EQ(editor.selected.unitId, 1);
   EXPECT_EQ(editor.selected.getPlan(), plan);
   EXPECT_EQ(editor.selected.edge, plan->edges[2]);
}

TEST_F(PlanEditorTest, AKilledUnitIsDeselectedUntilASeekBringsItBack)
{
   VL2Test::ConsoleCapture capture;
   GamePlayer* first = addUnit(1, 1, Point2F(0, 0));
   Plan* plan = giveRoute(first, {Point2F(0, 0), Point2F(100, 0)});
   GamePlayer* second = addUnit(2, 1, Point2F(50, 50));
   giveRoute(second, {Point2F(50, 50), Point2F(50, 150)});
   manager->saveTurnStartState();
   PlanEditor& editor = PlanEditor::get();
   editor.selectPlayer(first);
   editor.selectEdge(plan->edges[2]);
   // From here on units are fetched with findUnit, since pointers taken before the seek need not
   // be the current ones.
   manager->setPlaybackTime(320.0f);

   // A death outside a seek parks the selection; the seek back to before it brings it back.
   manager->killUnit(manager->findUnit(1), false, -1, nullptr, 1);
   EXPECT_EQ(editor.selected.unitId, -1);
   EXPECT_EQ(editor.selected.getPlan(), nullptr);
   // The selection is empty, but the editor still remembers which unit and edge to return to.
   EXPECT_TRUE(editor.pendingReselect);
   manager->setPlaybackTime(0.0f);
   EXPECT_FALSE(editor.pendingReselect);
   EXPECT_EQ(editor.selected.unitId, 1);
   EXPECT_EQ(editor.selected.edge, plan->edges[2]);

   // A copy stepped on its own (the planner's) carries the same ids: its deaths are not the match's.
   {
      TurnState copy;
      manager->getTurnState()->copyTo(copy);
      GamePlayer* copied = copy.findUnit(1);
      ASSERT_NE(copied, nullptr);
      // The copy's unit shares id 1 with the match's unit; the state it belongs to is what tells
      // them apart. If this did not hold, the death below would be that of the selected unit.
      ASSERT_EQ(copied->tickState(), &copy);
      manager->killUnit(copied, false, -1, nullptr, 1);
      // Comparing ids alone would have deselected the living unit here.
      EXPECT_EQ(editor.selected.unitId, 1);
      EXPECT_FALSE(editor.pendingReselect);
   }

   // Another unit's death leaves the selection alone.
   manager->setPlaybackTime(320.0f);
   manager->killUnit(manager->findUnit(2), false, -1, nullptr, 1);
   EXPECT_EQ(editor.selected.unitId, 1);
   EXPECT_FALSE(editor.pendingReselect);

   // A unit taken out of the match: no selection names it, and no seek looks for it.
   GamePlayer* removed = manager->findUnit(1);
   ASSERT_NE(removed, nullptr);
   // A second slot names the unit too, so that clearing the main selection alone would not pass.
   editor.mouseOverSelected = editor.selected;
   // With true as the second argument the unit leaves the match altogether. Unlike the deaths
   // above, nothing may stay parked, or the next seek would look for an id that is gone.
   manager->killUnit(removed, true, -1, nullptr, 16);
   EXPECT_EQ(manager->findUnit(1), nullptr);
   EXPECT_EQ(editor.selected.unitId, -1);
   EXPECT_EQ(editor.mouseOverSelected.unitId, -1);
   EXPECT_EQ(editor.pendingSelection.unitId, -1);
   manager->setPlaybackTime(64.0f);
   EXPECT_FALSE(editor.pendingReselect);
   EXPECT_EQ(editor.selected.unitId, -1);
   // Covers the whole test: none of the deaths and seeks may have parked twice or looked for a
   // missing unit.
   EXPECT_FALSE(capture.contains("reselect: player with id not found"));
   EXPECT_FALSE(capture.contains("deselectPendReselect called before reselect called"));
   // The manager no longer holds the unit once it is taken out, so it is freed here.
   delete removed;
}

TEST_F(PlanEditorTest, OrdersMoveInsideTheirStack)
{
   VL2Test::ConsoleCapture capture;
   GamePlayer* unit = addUnit(1, 1, Point2F(0, 0));
   Plan* plan = giveRoute(unit, {Point2F(0, 0), Point2F(100, 0)});
   Order* a = new RecordingOrder(&runLog, "a");
   Order* b = new RecordingOrder(&runLog, "b");
   OrderStack* stack = addStack(plan->edges[0], 0.0f, {a, b});
   PlanEditor& editor = PlanEditor::get();

   // A null message marks a row whose move succeeds; for such a row the log is not checked.
   struct Row
   {
      Order* selected;
      bool up;
      bool moved;
      const char* message;
      std::vector<Order*> after;
   };
   // The rows share one stack and build on each other. The first four leave it at {a, b}, the
   // fifth turns it into {b, a}, and the sixth needs that result to move a back to the top.
   // Reordering them breaks the expectations.
   const Row rows[] = {
       {nullptr, true, false, "moveSelectedOrderInStackUp: No order selected", {a, b}},
       {nullptr, false, false, "moveSelectedOrderInStackDown: No order selected", {a, b}},
       {a, true, false, "moveSelectedOrderInStackUp: Cannot move order up, it is already at the top", {a, b}},
       {b,
        false,
        false,
        "moveSelectedOrderInStackDown: Cannot move order down, it is already at the bottom",
        {a, b}},
       {a, false, true, nullptr, {b, a}},
       {a, true, true, nullptr, {a, b}},
   };
   for (const Row& row : rows)
   {
      // Otherwise a message from an earlier row could satisfy this one.
      capture.clear();
      editor.selected = at(plan, 0, 0.0f, -1.0f);
      editor.selected.stack = row.selected ? stack : nullptr;
      editor.selected.order = row.selected;
      const bool moved = row.up ? editor.moveSelectedOrderInStackUp() : editor.moveSelectedOrderInStackDown();
      EXPECT_EQ(moved, row.moved);
      if (row.message)
      {
         EXPECT_TRUE(capture.contains(row.message)) << row.message;
      }
      EXPECT_EQ(ordersOf(stack), row.after);
      // The selection follows the order itself, not its place in the stack, so repeated moves keep
      // carrying the same order.
      EXPECT_EQ(editor.selected.order, row.selected) << "the selection keeps its order";
   }
}

TEST_F(PlanEditorTest, SingleSectionSelectionStaysInsideThePlan)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(0, 0));
   Plan* plan = giveRoute(unit, {Point2F(0, 0), Point2F(100, 0)});
   Order* order = new RecordingOrder(&runLog, "order");
   OrderStack* stack = addStack(plan->edges[1], 0.5f, {order});
   PlanEditor& editor = PlanEditor::get();
   // A known edge to start from, so that an ignored index shows as an unchanged selection.
   editor.selected = at(plan, 0, 0.0f, -1.0f);
   // The plan has edges 0 to 2. The values are one below the range, one past its end, and one far
   // beyond it.
   for (S32 outside : {-1, 3, 1000000000})
   {
      manager->indivId = outside;
      editor.selectIndivSection();
      EXPECT_EQ(editor.selected.edge, plan->edges[0]) << "indivId " << outside << " names no edge";
   }
   manager->indivId = 1;
   editor.selectIndivSection();
   // Edge 1 carries a stack, and selecting the section picks up the stack and its order along with
   // the edge.
   EXPECT_EQ(editor.selected.edge, plan->edges[1]);
   EXPECT_EQ(editor.selected.stack, stack);
   EXPECT_EQ(editor.selected.order, order);
   manager->indivId = 2;
   editor.selectIndivSection();
   // Edge 2 has no stack, so what was picked up on edge 1 has to be dropped and not carried along.
   EXPECT_EQ(editor.selected.stack, nullptr);
   EXPECT_EQ(editor.selected.order, nullptr);
   manager->indivId = 0;
}

// --- removal notices
// ----------------------------------------------------------------------------------------

TEST_F(PlanEditorTest, RemovedEdgesStacksAndOrdersLeaveEverySelection)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(0, 0));
   // Five edges: stays of 1000 ms at 0, 2 and 4, legs at 1 and 3.
   Plan* plan = giveRoute(unit, {Point2F(0, 0), Point2F(100, 0), Point2F(200, 0)}, 1000.0f);
   Order* onLeg = new RecordingOrder(&runLog, "leg");
   OrderStack* legStack = addStack(plan->edges[3], 0.5f, {onLeg});
   Order* late = new RecordingOrder(&runLog, "late");
   OrderStack* lateStack = addStack(plan->edges[2], 900.0f, {late});
   PlanEditor& editor = PlanEditor::get();
   // Points the selections the editor visits at one edge, stack and order, so that a removal which
   // forgets one of them is caught. Time and percent are both filled, as the helper serves stays
   // and legs alike.
   auto pointAll = [&](U32 edge, OrderStack* stack, Order* order)
   {
      editor.forEachSelection(
          [&](PlanSelection& selection)
          {
             selection = at(plan, edge, 0.0f, 0.5f);
             selection.stack = stack;
             selection.order = order;
          });
   };

   // A shortened stay drops its later stack.
   pointAll(2, lateStack, late);
   // The trim goes by the duration already set, so that has to change first. The stack at 900 ms
   // then lies beyond the new end at 500 ms and goes.
   static_cast<PlanTimeEdge*>(plan->edges[2])->duration = 500.0f;
   static_cast<PlanTimeEdge*>(plan->edges[2])->trimStacksAfterDuration(nullptr);
   editor.forEachSelection(
       [&](PlanSelection& selection)
       {
          // The stay itself survives, so the edge remains selected and just the stack and the
          // order are cleared.
          EXPECT_EQ(selection.edge, plan->edges[2]);
          EXPECT_EQ(selection.stack, nullptr);
          EXPECT_EQ(selection.order, nullptr);
       });

   // The last waypoint goes with its leg, the leg's stack and its order.
   pointAll(3, legStack, onLeg);
   // The plan has edge references of its own. Both are set to edges about to go, the last waypoint
   // and its leg, and have to be cleared with them.
   plan->pivotEdge = static_cast<PlanTimeEdge*>(plan->edges[4]);
   plan->highlightedEdge = plan->edges[3];
   plan->removeLastWaypoint();
   // Waypoint 4 and leg 3 are gone, which leaves 5 - 2 = 3 edges.
   ASSERT_EQ(plan->edges.size(), 3u);
   editor.forEachSelection(
       [&](PlanSelection& selection)
       {
          EXPECT_EQ(selection.edge, nullptr);
          EXPECT_EQ(selection.stack, nullptr);
          EXPECT_EQ(selection.order, nullptr);
          EXPECT_EQ(selection.getPlan(), plan) << "the plan stays selected";
       });
   EXPECT_EQ(plan->pivotEdge, nullptr);
   EXPECT_EQ(plan->highlightedEdge, nullptr);
}

// --- plan layers
// --------------------------------------------------------------------------------------------

TEST_F(PlanEditorTest, RoutesThatRunBackOverThemselvesAreCutIntoLayers)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(0, 0));
   // The starts are edge indices, and an empty list means that the route is not cut at all. In {0,
   // 2} the second layer begins at the second waypoint.
   struct Row
   {
      const char* what;
      std::vector<Point2F> points;
      std::vector<S32> starts;
   };
   // The near misses bracket the limits. Going back from (200, 0) to (190, 10) is 45 degrees off
   // the way out and does not fold; to (190, 3) it is about 17 degrees and does. A waypoint 14
   // from the first leg interferes, one at 16 does not. In the last row the third leg crosses the
   // first at (150, 0).
   const Row rows[] = {
       {"a straight route",
        {Point2F(0, 0), Point2F(100, 0), Point2F(200, 0), Point2F(300, 0), Point2F(400, 0)},
        {}},
       {"out and back along the leg", {Point2F(0, 0), Point2F(200, 0), Point2F(100, 5)}, {0, 2}},
       {"a turn of 45 degrees three edges back does not fold",
        {Point2F(0, 0), Point2F(200, 0), Point2F(190, 10)},
        {}},
       {"a turn within 32 degrees folds back", {Point2F(0, 0), Point2F(200, 0), Point2F(190, 3)}, {0, 2}},
       {"a waypoint 14 beside an earlier leg",
        {Point2F(0, 0), Point2F(200, 0), Point2F(200, 100), Point2F(100, 14)},
        {0, 2}},
       {"a waypoint 16 beside an earlier leg",
        {Point2F(0, 0), Point2F(200, 0), Point2F(200, 100), Point2F(100, 16)},
        {}},
       {"legs that cross", {Point2F(0, 0), Point2F(200, 0), Point2F(200, 100), Point2F(100, -100)}, {0, 2}},
   };
   PlanEditor& editor = PlanEditor::get();
   for (const Row& row : rows)
   {
      // Built by hand because the points come in a vector and the route helper takes an
      // initializer list. A new plan per row means no layer starts are left over from the row
      // before.
      Plan* plan = givePlan(unit, {});
      const Point2F* previous = nullptr;
      for (const Point2F& point : row.points)
      {
         if (previous)
            plan->edges.push_back(posEdge(*previous, point));
         plan->edges.push_back(timeEdge(point, 0.0f));
         previous = &point;
      }
      editor.updatePlanLayers(plan);
      EXPECT_EQ(layerStarts(plan), row.starts) << row.what;
      // The pivot edge is set exactly when the plan has layers, so it can stand for the question
      // whether there are any.
      EXPECT_EQ(plan->pivotEdge == nullptr, row.starts.empty()) << row.what;
   }
   // A null plan has to be accepted; getting past this call is the whole check.
   editor.updatePlanLayers(nullptr);

   // Two legs that only touch at an end do not interfere; the waypoint there does.
   Plan* plan = giveRoute(
       unit, {Point2F(0, 0), Point2F(200, 0), Point2F(200, 100), Point2F(100, 100), Point2F(100, 0)});
   // Leg 7 comes down from (100, 100) and ends at (100, 0), on the middle of leg 1; waypoint 8
   // lies at that same point. The last argument is the distance between the two indices: 7 - 1 =
   // 6, 8 - 1 = 7, 8 - 6 = 2.
   EXPECT_FALSE(plan->edgesInterfere(plan->edges[7], plan->edges[1], 6));
   EXPECT_TRUE(plan->edgesInterfere(plan->edges[8], plan->edges[1], 7));
   EXPECT_FALSE(plan->edgesInterfere(plan->edges[8], plan->edges[6], 2)) << "two waypoints never interfere";
}

TEST_F(PlanEditorTest, TheSelectedLayerIsCurrentAndEarlierEdgesTakeNoPart)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(0, 0));
   // The same route as the table's waypoint 14 beside an earlier leg, so the layers start at edges
   // 0 and 2.
   Plan* plan = giveRoute(unit, {Point2F(0, 0), Point2F(200, 0), Point2F(200, 100), Point2F(100, 14)});
   PlanEditor& editor = PlanEditor::get();
   struct Row
   {
      U32 selectedEdge;
      U32 current;
   };
   // The current layer is the one with the last start at or before the selected edge: edges 4 and
   // 6 belong to the layer from 2, edge 1 to the one from 0.
   for (const Row row : {Row{6, 2}, Row{1, 0}, Row{4, 2}})
   {
      editor.selected = at(plan, row.selectedEdge, 0.0f, 0.0f);
      editor.updatePlanLayers(plan);
      EXPECT_EQ(plan->pivotEdge, plan->edges[row.current]) << "selected edge " << row.selectedEdge;
   }

   // The mouse-over selection is reset only when the layer starts change.
   editor.mouseOverSelected.unitId = 5;
   editor.updatePlanLayers(plan);
   EXPECT_EQ(editor.mouseOverSelected.unitId, 5) << "the same starts";
   // At 40 from the first leg the waypoint no longer interferes. The waypoint and the leg leading
   // to it hold the position separately, so both have to be moved or the route would come apart.
   static_cast<PlanTimeEdge*>(plan->edges[6])->start.position = Point2F(100, 40);
   plan->edges[5]->setEndPosition(Point2F(100, 40));
   editor.updatePlanLayers(plan);
   EXPECT_TRUE(layerStarts(plan).empty());
   EXPECT_EQ(editor.mouseOverSelected.unitId, -1) << "the starts changed";

   // Edges before the unit's execution edge are left out of the search.
   static_cast<PlanTimeEdge*>(plan->edges[6])->start.position = Point2F(100, 14);
   plan->edges[5]->setEndPosition(Point2F(100, 14));
   editor.selected = at(plan, 6, 0.0f, -1.0f);
   // Ties the selection to the unit whose execution place is changed below.
   editor.selected.unitId = unit->id;
   // The execution info changed next belongs to the current plan, so the test means something just
   // when that is this plan.
   ASSERT_EQ(unit->plans.getCurrentPlan(), plan);
   // Starting from edge 2 leaves out leg 1, the one that the waypoint on edge 6 lies too close to.
   // Without it nothing interferes and no layers remain.
   unit->plans.getCurrentExecInfo()->currentEdgeID = 2;
   editor.updatePlanLayers(plan);
   EXPECT_TRUE(layerStarts(plan).empty());
   unit->plans.getCurrentExecInfo()->currentEdgeID = 0;
   editor.updatePlanLayers(plan);
   EXPECT_EQ(layerStarts(plan), (std::vector<S32>{0, 2}));

   // While the AI controls the match the layers stay as they were.
   manager->controlAI = true;
   static_cast<PlanTimeEdge*>(plan->edges[6])->start.position = Point2F(100, 40);
   plan->edges[5]->setEndPosition(Point2F(100, 40));
   editor.updatePlanLayers(plan);
   manager->controlAI = false;
   EXPECT_EQ(layerStarts(plan), (std::vector<S32>{0, 2})) << "under AI control";
}

// --- the unit-start drag
// ------------------------------------------------------------------------------------

class UnitStartDragTest : public PlanEditorTest
{
protected:
   // Leaves the editor where a forced move of the unit's start is allowed: the unit stands inside
   // the zone "move1", which serves team 1, and its first waypoint is selected. The base fixture
   // comes first, because the manager and the unit are made through it.
   void SetUp() override
   {
      PlanEditorTest::SetUp();
      encounter = new Encounter();
      manager->setEncounter(encounter);
      encounter->triggers.push_back(new GameTrigger("move1", RectF(0, 0, 100, 100)));
      unit = addUnit(1, 1, Point2F(50, 50));
      plan = giveRoute(unit, {Point2F(50, 50), Point2F(150, 50)});
      editor().selected = at(plan, 0, 0.0f, -1.0f);
      editor().selected.unitId = unit->id;
   }
   // Undoes the setup in reverse. The restore still needs the unit, the plan and the encounter;
   // the manager lets go of the encounter before the last reference here is dropped, and the base
   // fixture goes at the end.
   void TearDown() override
   {
      restore();
      manager->setEncounter(nullptr);
      encounter = nullptr;
      PlanEditorTest::TearDown();
   }
   static PlanEditor& editor() { return PlanEditor::get(); }
   /// Back to the fixture's state: the first waypoint of a team-1 unit in its move zone selected.
   void restore()
   {
      // The editor's reset has to come before the selection is set, or it would take that
      // selection away again. It also leaves no selection on the stacks deleted below.
      editor().reset();
      editor().selected = at(plan, 0, 0.0f, -1.0f);
      editor().selected.unitId = unit->id;
      for (OrderStack* stack : plan->edges[0]->stacks)
         delete stack;
      // The edge holds plain pointers, so the list has to be emptied once the stacks are deleted.
      plan->edges[0]->stacks.clear();
      // The first trigger is the move zone from the setup and stays; later ones were added by
      // single rows. They are deleted by hand, as removing a pointer from the list does not free
      // it.
      while (encounter->triggers.size() > 1)
      {
         delete encounter->triggers.last();
         encounter->triggers.pop_back();
      }
      unit->team = 1;
      unit->cantDeploy = unit->deployTestExempt = false;
      datablock->isHostage = false;
      // Both times go back to 0, since a start may be moved at playback time 0 and, for exempt
      // units, at the turn start.
      manager->playbackTime = manager->turnStartTime = 0.0f;
      manager->bidWinner = 0;
      manager->canDeployInBid = manager->mInEditor = false;
      // A global, not a member of the fixture: left set, it would reach into later tests.
      gcmHasForwardDeployed = false;
   }

   // This reference keeps the encounter alive for the length of a test; the two pointers below are
   // filled by the setup and own nothing.
   StrongRefPtr<Encounter> encounter;
   GamePlayer* unit = nullptr;
   Plan* plan = nullptr;
};

TEST_F(UnitStartDragTest, TheStartMovesOnlyWhereTheRulesAllow)
{
   // The setup function changes the state that restore() leaves, and force is passed on to
   // canMoveUnitStart.
   struct Row
   {
      const char* what;
      std::function<void()> setUp;
      bool force;
      bool allowed;
   };
   // The first row is the baseline: it changes nothing and is allowed, so a later refusal with
   // force comes from what its own setup changed.
   const Row rows[] = {
       {"the first waypoint of a unit with a deploy zone", [] {}, true, true},
       {"neither forced nor in unit-move mode", [] {}, false, false},
       {"unit-move mode without force", [] { editor().unitMoveMode = true; }, false, true},
       {"while a drag runs", [] { editor().dragInProgress = true; }, true, false},
       {"a leg", [this] { editor().selected.edge = plan->edges[1]; }, true, false},
       {"a later waypoint", [this] { editor().selected.edge = plan->edges[2]; }, true, false},
       {"an order",
        [this]
        {
           OrderStack* stack = addStack(plan->edges[0], 0.0f, {new RecordingOrder(&runLog, "o")});
           editor().selected.stack = stack;
           editor().selected.order = stack->orders[0];
        },
        true, false},
       {"a secondary handle", [] { editor().selected.secondary = true; }, true, false},
       {"after playback left time 0", [this] { manager->playbackTime = 32.0f; }, true, false},
       {"a team without a move zone", [this] { unit->team = 2; }, true, false},
       {"the bid winner's team in its bid zone",
        [this]
        {
           unit->team = 2;
           manager->bidWinner = 2;
           manager->canDeployInBid = true;
           // The zone covers (0, 0) to (10, 10) and the unit stands at (50, 50), yet the move is
           // allowed. Having such a zone is what counts at this point, not standing in it.
           encounter->triggers.push_back(new GameTrigger("BidZone1", RectF(0, 0, 10, 10)));
        },
        true, true},
       {"a bid zone without deploying in the bid",
        [this]
        {
           // The same as the row before except that canDeployInBid stays false, so that flag alone
           // decides.
           unit->team = 2;
           manager->bidWinner = 2;
           encounter->triggers.push_back(new GameTrigger("BidZone1", RectF(0, 0, 10, 10)));
        },
        true, false},
       {"after the forward deployment", [] { gcmHasForwardDeployed = true; }, true, false},
       {"a unit that cannot deploy", [this] { unit->cantDeploy = true; }, true, false},
       {"the match editor skips the zone rules",
        [this]
        {
           // Team 2 has no move zone and was refused above; the match editor lifts this.
           unit->team = 2;
           manager->mInEditor = true;
        },
        true, true},
       {"a hostage without a hostage zone", [this] { datablock->isHostage = true; }, true, false},
       {"a hostage with a hostage zone",
        [this]
        {
           // Team 2 rules out the move zone as the reason, which leaves the hostage zone.
           datablock->isHostage = true;
           unit->team = 2;
           encounter->triggers.push_back(new GameTrigger("hostageArea", RectF(0, 0, 10, 10)));
        },
        true, true},
       {"an exempt unit at the turn start",
        [this]
        {
           // Playback stands at 3200, which would refuse an ordinary unit. An exempt one is
           // measured against the start of the current turn instead of time 0.
           unit->deployTestExempt = true;
           manager->turnStartTime = manager->playbackTime = 3200.0f;
        },
        true, true},
       {"an exempt unit past the turn start",
        [this]
        {
           unit->deployTestExempt = true;
           // Playback is 32 past the turn start, which is enough to end the exemption.
           manager->turnStartTime = 3200.0f;
           manager->playbackTime = 3232.0f;
        },
        true, false},
       // Last: it gives the unit a second plan, which becomes its current one.
       {"an exempt unit on a plan that is not its current one",
        [this]
        {
           // The times are those of the allowed row. What differs is that the editor still has the
           // old plan selected while the unit now follows the new one, and restore() does not undo
           // this.
           unit->deployTestExempt = true;
           manager->turnStartTime = manager->playbackTime = 3200.0f;
           giveRoute(unit, {Point2F(1, 1)});
        },
        true, false},
   };
   for (const Row& row : rows)
   {
      // The setups leave flags, triggers and stacks behind, so a row starts from the restored
      // state.
      restore();
      row.setUp();
      EXPECT_EQ(editor().canMoveUnitStart(row.force), row.allowed) << row.what;
   }
   restore();
}

TEST_F(UnitStartDragTest, ARefusedStartGoesBackWhereThePickFoundIt)
{
   // The position that a refused drop returns to.
   editor().deployStartPosition = Point2F(50, 50);
   for (bool inside : {false, true})
   {
      // Cleared on both passes, so that the state found at the end must have been stored by this
      // very call.
      manager->setTurnStartState(nullptr);
      // The move zone spans (0, 0) to (100, 100): (60, 60) lies inside it, (500, 500) outside.
      const Point2F moved = inside ? Point2F(60, 60) : Point2F(500, 500);
      unit->setPosition(moved);
      // The unit, the waypoint and the leg leaving it hold the start separately, so all three are
      // moved here and all three have to come back.
      plan->edges[0]->setStartPosition(moved);
      plan->edges[1]->setStartPosition(moved);
      // Set by hand, so the check below shows that the mark goes whether the drop is accepted or
      // refused.
      static_cast<PlanTimeEdge*>(plan->edges[0])->invalidSpot = true;
      editor().unitStartDragPending = true;
      // True means that the new start was kept, false that it was put back.
      EXPECT_EQ(editor().finishUnitStartDrag(), inside);
      const Point2F want = inside ? moved : Point2F(50, 50);
      EXPECT_EQ(unit->getPosition(), want);
      EXPECT_EQ(plan->edges[0]->start.position, want);
      EXPECT_EQ(plan->edges[1]->start.position, want);
      EXPECT_FALSE(static_cast<PlanTimeEdge*>(plan->edges[0])->invalidSpot);
      EXPECT_FALSE(editor().unitStartDragPending);
      EXPECT_TRUE(manager->getTurnStartState() != nullptr) << "the initial state is stored either way";
   }

   // A start that may not be moved is left alone, and the pending flag still goes.
   manager->playbackTime = 32.0f;
   unit->setPosition(Point2F(500, 500));
   editor().unitStartDragPending = true;
   EXPECT_FALSE(editor().finishUnitStartDrag());
   EXPECT_EQ(unit->getPosition(), Point2F(500, 500));
   EXPECT_FALSE(editor().unitStartDragPending);
}

TEST_F(UnitStartDragTest, APendingDropIsSettledWhenPlayStartsOrAUnitIsSelectedByNumber)
{
   // The unit was dragged out of its move zone and the drop not yet checked: whatever comes next
   // that leaves the planning of that unit puts it back where the pick found it.
   const std::function<void()> next[] = {
       [this] { manager->play(); },
       [] { Con::evaluateScript("selectUnitByNumber(1);"); },
   };
   for (const std::function<void()>& step : next)
   {
      // Comes before the drag is set up, because it resets the editor.
      restore();
      // The first step starts playback, and the next one must not begin with the match already
      // playing.
      manager->playing = false;
      editor().deployStartPosition = Point2F(50, 50);
      unit->setPosition(Point2F(500, 500));
      plan->edges[0]->setStartPosition(Point2F(500, 500));
      editor().unitStartDragPending = true;
      step();
      EXPECT_FALSE(editor().unitStartDragPending);
      EXPECT_EQ(unit->getPosition(), Point2F(50, 50));
      EXPECT_EQ(plan->edges[0]->start.position, Point2F(50, 50));
   }
   manager->playing = false;
}

TEST_F(UnitStartDragTest, HostagesWaitForTheirTurn)
{
   struct Row
   {
      const char* what;
      bool hostage, inEditor, leftZone;
      F32 turnStart;
      S32 canMoveTime;
      S32 want;
   };
   // The result is 0 for free, 1 for the first turn and 2 for held back. The match editor row has
   // the values of the first-turn row and still gives 0, so the editor is exempt from waiting. A
   // turn start of 3200 lies before the 6400 at which hostages may move; 9600 lies after it, and
   // then the hostage zone decides.
   const Row rows[] = {
       {"not a hostage", false, false, false, 0.0f, 0, 0},
       {"the match editor", true, true, false, 0.0f, 0, 0},
       {"the first turn", true, false, false, 0.0f, 0, 1},
       {"before it may move", true, false, false, 3200.0f, 6400, 2},
       {"outside its zone", true, false, true, 9600.0f, 6400, 2},
       {"free", true, false, false, 9600.0f, 6400, 0},
   };
   for (const Row& row : rows)
   {
      datablock->isHostage = row.hostage;
      manager->mInEditor = row.inEditor;
      unit->leftHostageZone = row.leftZone;
      manager->turnStartTime = row.turnStart;
      manager->hostageCanMoveTime = row.canMoveTime;
      EXPECT_EQ(editor().hostageMoveState(unit), row.want) << row.what;
   }
   // The zone flag of the unit needs no reset here, as the last row leaves it false.
   manager->mInEditor = false;
   datablock->isHostage = false;
}
// --- the editor's life with the match manager ------------------------------------------------------------

class PlanEditorLifetimeTest : public SimTest::SimFixture
{
};

TEST_F(PlanEditorLifetimeTest, TheManagerTakesTheEditorsSelectionsWithIt)
{
   // Made by the test itself, so that it can be deleted halfway and the editor examined
   // afterwards.
   auto* manager = new DedavudeZozoroz();
   ASSERT_TRUE(manager->registerWithSim());
   PlanEditor& editor = PlanEditor::get();
   // A weak reference observes the plan without keeping it alive.
   WeakRefPtr<Plan> watched;
   {
      // The local strong reference ends with the block, so from then on the plan lives on what the
      // editor holds.
      StrongRefPtr<Plan> plan = new Plan();
      watched = plan.get();
      editor.selected.setPlan(plan);
      editor.selected.unitId = 7;
      editor.deselectPendReselect();
      // Parking has emptied the main selection, so the copy is taken from the pending one. Two of
      // the editor's slots now hold the plan, and both have to let go.
      editor.storedSelection = editor.pendingSelection;
   }
   // Shows that the editor is what keeps the plan alive; without this the later check for its end
   // would prove nothing.
   ASSERT_TRUE(watched.get());
   EXPECT_TRUE(editor.pendingReselect);
   EXPECT_EQ(editor.storedSelection.unitId, 7);
   EXPECT_EQ(editor.storedSelection.getPlan(), watched.get());
   // The editor is reached through a static accessor and is still there after the manager, so its
   // selections have to be cleared as part of this deletion.
   manager->deleteObject();
   // Nothing of the finished match is held or reselected by the next one.
   EXPECT_FALSE(watched.get());
   EXPECT_FALSE(editor.pendingReselect);
   EXPECT_EQ(editor.pendingUnitId, -1);
   EXPECT_EQ(editor.storedSelection.unitId, -1);
}

} // namespace
