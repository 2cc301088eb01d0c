// Picking plan elements under a map point, as one table over one route: orders before waypoints
// before lines, the nearer of two lines, line ends while dragging, the veto of a nearby unit,
// truncated icon rectangles, target icons, the toolbox switches, exclusions, turn-boundary orders
// outside the editor and the time handle; then which edges the search looks at (turn boundary,
// focus mode, pivot range, only-selected).

#include "game/plans/orders/flowOrders.h"
#include "game/plans/planTestSupport.h"

#include <functional>
#include <vector>

using namespace PlanTest;

namespace
{
class PlanPickingTest : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      unit = addUnit(1, 1, Point2F(-200, -200));
      // 0 (0, 0) -1- 2 (400, 0) -3- 4 (400, 30) -5- 6 (0, 30): two long legs 30 apar
      const Point2F points[] = {Point2F(0, 0), Point2F(400, 0), Point2F(400, 30), Point2F(0, 30)};
      plan = givePlan(unit, {});
      for (U32 i = 0; i < 4; i++)
      {
         if (i > 0)
            plan->edges.push_back(posEdge(points[i - 1], points[i]));
         PlanTimeEdge* edge = timeEdge(points[i], 0.0f);
         edge->pickRect = iconPickRect(points[i], 29.26f);
         plan->edges.push_back(edge);
      }
      onLeg = new RecordingOrder(&log, "onLeg");
      onLeg->pickRect = iconPickRect(Point2F(10.5f, 20.25f), 18.0f);
      onLeg->targetRectValid = true;
      onLeg->targetRect = RectF(190, 90, 20, 20);
      addStack(plan->edges[1], 0.25f, {onLeg});
      atWaypoint = new RecordingOrder(&log, "atWaypoint");
      atWaypoint->pickRect = iconPickRect(Point2F(400, 0), 18.0f);
      // Pickable here, so that only the editor rule keeps it from being picked.
      boundary = new TurnBoundaryOrder();
      boundary->pickable = true;
      boundary->pickRect = iconPickRect(Point2F(200, 60), 18.0f);
      addStack(plan->edges[2], 0.0f, {boundary, atWaypoint});
   }
   void TearDown() override
   {
      manager->mInEditor = false;
      manager->turnStartTime = 0.0f;
      manager->indivMode = false;
      manager->indivId = 0;
      PlanFixture::TearDown();
   }

   GamePlayer* unit = nullptr;
   Plan* plan = nullptr;
   Order* onLeg = nullptr;
   Order* atWaypoint = nullptr;
   Order* boundary = nullptr;
   std::vector<std::string> log;
};

TEST_F(PlanPickingTest, WhatLiesUnderThePoint)
{
   struct Case
   {
      const char* name;
      Point2F point;
      std::function<void(PlanPickExclusions&, bool&)> setUp;
      bool picked;
      S32 pickClass;
      S32 edge;
      const char* order;
      bool target;
      F32 score;
   };
   auto none = [](PlanPickExclusions&, bool&) {};
   // Without the first waypoint (as when it is dragged) nothing else lies near the line's star
   auto withoutStart = [this](PlanPickExclusions& out, bool&) { out.push_back(plan->edges[0]); };
   auto draggingWithoutStart = [this](PlanPickExclusions& out, bool&)
   {
      out.push_back(plan->edges[0]);
      PlanEditor::get().dragInProgress = true;
   };
   const Case cases[] = {
       {"order over waypoint", Point2F(400, 0), none, true, 5, 2, "atWaypoint", false, 0},
       {"inside a waypoint icon", Point2F(390, 20), none, true, 10, 4, nullptr, false, 180.5f},
       {"near a waypoint", Point2F(405, -18), none, true, 12, 2, nullptr, false, 372.5f},
       {"nearer of two lines (first)", Point2F(200, 12), none, true, 15, 1, nullptr, false, 144},
       {"nearer of two lines (second)", Point2F(200, 18), none, true, 15, 5, nullptr, false, 144},
       {"nothing within 20", Point2F(200, -25), none, false, 0, 0, nullptr, false, 0},
       {"beyond an end", Point2F(-15, -5), withoutStart, false, 0, 0, nullptr, false, 0},
       {"beyond an end while dragging", Point2F(-15, -5), draggingWithoutStart, true, 15, 1, nullptr, false,
        375},
       {"truncated icon corner inside", Point2F(1.25f, 11), none, true, 5, 1, "onLeg", false, 0},
       {"truncated icon corner outside", Point2F(19, 11), none, true, 15, 1, nullptr, false, 121},
       {"target icon", Point2F(205, 95), none, true, 5, 1, "onLeg", true, 0},
       {"target icons off", Point2F(205, 95), [](PlanPickExclusions&, bool& noTargets) { noTargets = true; },
        false, 0, 0, nullptr, false, 0},
       {"orders off, lines on", Point2F(5, 12),
        [](PlanPickExclusions&, bool&) { PlanEditor::get().hideOrders = true; }, true, 10, 0, nullptr, false,
        152.5f},
       {"waylines off", Point2F(200, 12),
        [](PlanPickExclusions&, bool&) { PlanEditor::get().hideWaylines = true; }, false, 0, 0, nullptr,
        false, 0},
       {"an excluded waypoint and its orders", Point2F(400, 0),
        [this](PlanPickExclusions& out, bool&) { out.push_back(plan->edges[2]); }, true, 15, 1, nullptr,
        false, 0},
       {"an excluded order", Point2F(400, 0),
        [this](PlanPickExclusions& out, bool&) { out.push_back(atWaypoint); }, true, 10, 2, nullptr, false,
        0.5f},
       {"a unit within 19 of a line pick", Point2F(200, 12),
        [this](PlanPickExclusions&, bool&)
        {
           manager->mInEditor = true;
           addUnit(2, 1, Point2F(200, 4));
        },
        false, 0, 0, nullptr, false, 0},
       {"a unit farther than 19", Point2F(200, 12),
        [this](PlanPickExclusions&, bool&)
        {
           manager->mInEditor = true;
           addUnit(2, 1, Point2F(200, -30));
        },
        true, 15, 1, nullptr, false, 144},
       {"turn boundary hidden outside the editor", Point2F(200, 60), none, false, 0, 0, nullptr, false, 0},
       {"turn boundary in the editor", Point2F(200, 60),
        [this](PlanPickExclusions&, bool&) { manager->mInEditor = true; }, true, 5, 2, "boundary", false, 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      TearDown();
      SetUp();
      PlanPickExclusions exclusions;
      bool noTargets = false;
      c.setUp(exclusions, noTargets);
      PlanSelection out;
      const bool picked = plan->trySelecPlanElement(c.point, out, &exclusions, nullptr, noTargets);
      ASSERT_EQ(picked, c.picked);
      if (!picked)
         continue;
      EXPECT_EQ(out.getPlan(), plan);
      EXPECT_EQ(out.unitId, 1);
      EXPECT_EQ(out.pickClass, c.pickClass);
      EXPECT_EQ(plan->indexOf(out.edge), c.edge);
      const Order* expected = !c.order                             ? nullptr
                              : std::string(c.order) == "onLeg"    ? onLeg
                              : std::string(c.order) == "boundary" ? boundary
                                                                   : atWaypoint;
      EXPECT_EQ(out.order, expected);
      EXPECT_EQ(out.stack != nullptr, expected != nullptr);
      EXPECT_EQ(out.secondary, c.target);
      EXPECT_EQ(out.onLine, c.pickClass == 15);
      if (c.pickClass != 5)
      {
         EXPECT_NEAR(out.pickDistance, c.score, 1e-3f);
      }
   }
}

TEST_F(PlanPickingTest, PlacesAlongEdgesAndTheTimeHandle)
{
   PlanSelection out;
   ASSERT_TRUE(plan->trySelecPlanElement(Point2F(100, 5), out));
   EXPECT_FLOAT_EQ(out.percent, 0.25f) << "the point's fraction along the line";
   ASSERT_TRUE(plan->trySelecPlanElement(Point2F(10, 15), out));
   EXPECT_EQ(out.order, onLeg);
   EXPECT_FLOAT_EQ(out.percent, 0.25f) << "the stack's fraction";

   // The handle of the editor's current plan, laid out while it is dragged at the turn star
   PlanEditor& editor = PlanEditor::get();
   editor.selected.setPlan(plan);
   editor.selected.edge = plan->edges[2];
   editor.selected.time = 0.0f;
   plan->edges[2]->headingVector = Point2F(0, -1);
   plan->selectedPoint = Point2F(400, 0);
   plan->selectedPointSet = true;
   plan->layoutTimeHandle();
   EXPECT_FALSE(plan->trySelecPlanElement(Point2F(390, -20), out)) << "not laid out without a drag";
   editor.dragInProgress = editor.selectedTimeHandle = true;
   plan->layoutTimeHandle();
   // (380, -29) 40 by 20, as x, y, width and height: what the plan view's box test reads.
   EXPECT_EQ(std::vector<S32>(plan->displayRect, plan->displayRect + 4),
             (std::vector<S32>{380, -29, 40, 20}));
   ASSERT_TRUE(plan->trySelecPlanElement(Point2F(390, -20), out));
   // The handle the plan lays out is the time handle: the aim handle is the plan view's own box.
   EXPECT_TRUE(out.timeHandle);
   EXPECT_FALSE(out.aimHandle);
   EXPECT_EQ(out.edge, plan->edges[2]);
   EXPECT_EQ(out.order, nullptr);

   // A plan without edges picks nothing.
   Plan empty;
   EXPECT_FALSE(empty.trySelecPlanElement(Point2F(0, 0), out));
}
TEST_F(PlanPickingTest, TheEdgesTheSearchLooksAt)
{
   // One probe per element, each picking its own edge when the whole plan is searched: waypoint 0,
   // line 1, the order at waypoint 2, line 3 (its two waypoints left out so that the short line is
   // not outscored by them; a searched line 1 or 5 reaches it at 15 units), waypoint 4, line 5 and
   // waypoint 6.
   struct Probe
   {
      Point2F point;
      S32 edge;
      bool withoutNeighbours;
   };
   const Probe probes[] = {{Point2F(0, 0), 0, false},    {Point2F(200, 3), 1, false},
                           {Point2F(400, 0), 2, false},  {Point2F(400, 15), 3, true},
                           {Point2F(400, 30), 4, false}, {Point2F(200, 27), 5, false},
                           {Point2F(0, 30), 6, false}};
   auto boundaryAt = [this](S32 edge)
   {
      manager->turnStartTime = 320.0f;
      plan->turnBoundary.setPlan(plan, true);
      plan->turnBoundary.edge = plan->edges[U32(edge)];
   };
   // Focus mode on an edge, for this plan when it is the editor's or for another plan.
   auto focusOn = [this](S32 edge, bool editorsPlan)
   {
      if (editorsPlan)
         PlanEditor::get().selected.setPlan(plan);
      manager->indivMode = true;
      manager->indivId = edge;
   };
   auto onlySelected = [this](S32 edge)
   {
      PlanEditor& editor = PlanEditor::get();
      editor.selected.setPlan(plan);
      editor.onlySelected = true;
      editor.selected.edge = plan->edges[U32(edge)];
   };
   struct Case
   {
      const char* name;
      std::function<void()> setUp;
      const char* picks; // per probe: the edge it picks, '.' for none
   };
   const Case cases[] = {
       {"the whole plan", [] {}, "0123456"},
       {"from a waypoint turn boundary", [&] { boundaryAt(4); }, "...5456"},
       {"from a line turn boundary: the line and its start are passed over", [&] { boundaryAt(3); },
        "...5456"},
       {"from a waypoint boundary before a line", [&] { boundaryAt(2); }, "..23456"},
       {"focus on a line: it and its two waypoints", [&] { focusOn(1, true); }, "0121..."},
       {"focus on a waypoint: it alone", [&] { focusOn(4, true); }, "....4.."},
       {"focus on another plan's edge", [&] { focusOn(4, false); }, "0123456"},
       {"from the pivot to the end", [&] { plan->pivotEdge = plan->edges[2]->asPlanTimeEdge(); }, "..23456"},
       {"from the pivot to its end",
        [&]
        {
           plan->pivotEdge = plan->edges[2]->asPlanTimeEdge();
           plan->edges[4]->asPlanTimeEdge()->pivot = true;
        },
        "..234.."},
       {"only the selected line", [&] { onlySelected(5); }, "...5456"},
       {"only the selected waypoint", [&] { onlySelected(0); }, "0......"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      std::string picked;
      for (const Probe& probe : probes)
      {
         TearDown();
         SetUp();
         c.setUp();
         PlanPickExclusions exclusions;
         if (probe.withoutNeighbours)
            exclusions = {plan->edges[2], plan->edges[4]};
         PlanSelection out;
         picked += plan->trySelecPlanElement(probe.point, out, &exclusions)
                       ? char('0' + plan->indexOf(out.edge))
                       : '.';
      }
      EXPECT_EQ(picked, c.picks);
   }
}

TEST_F(PlanPickingTest, OrdersTheTurnBoundaryAndTheHandlesSwitchLeaveOut)
{
   // A later order at waypoint 4, in a stack 2 ms into the wait, far from every other element.
   Order* later = nullptr;
   auto addLater = [&]
   {
      later = new RecordingOrder(&log, "later");
      later->pickRect = iconPickRect(Point2F(300, 100), 18.0f);
      addStack(plan->edges[4], 2.0f, {later});
   };
   // The turn starts at waypoint 2, at the given time there, from the given order of its stack.
   auto startTurnAt = [this](F32 time, const Order* from)
   {
      manager->turnStartTime = 320.0f;
      plan->turnBoundary.setPlan(plan, true);
      plan->turnBoundary.edge = plan->edges[2];
      plan->turnBoundary.time = time;
      plan->turnBoundary.stack = plan->edges[2]->stacks[0];
      plan->turnBoundary.order = const_cast<Order*>(from);
   };
   struct Case
   {
      const char* name;
      Point2F point;
      std::function<void()> setUp;
      const char* picks; // "later", "onLeg", "atWaypoint", "boundary", "waypoint" or nullptr for none
   };
   const Case cases[] = {
       {"an order at its boundary's time", Point2F(400, 0), [&] { startTurnAt(0.0f, nullptr); },
        "atWaypoint"},
       {"an order before its boundary's time", Point2F(400, 0), [&] { startTurnAt(5.0f, nullptr); },
        "waypoint"},
       {"the stack's orders from the first", Point2F(200, 60),
        [&]
        {
           manager->mInEditor = true;
           startTurnAt(0.0f, nullptr);
        },
        "boundary"},
       {"the stack's orders from the boundary's order", Point2F(200, 60),
        [&]
        {
           manager->mInEditor = true;
           startTurnAt(0.0f, atWaypoint);
        },
        nullptr},
       {"a boundary order outside the stack starts from the first", Point2F(200, 60),
        [&]
        {
           manager->mInEditor = true;
           startTurnAt(0.0f, onLeg);
        },
        "boundary"},
       {"a stack after the wait's start", Point2F(300, 100), addLater, "later"},
       {"handles off: a stack after the wait's start ends the visit", Point2F(300, 100),
        [&]
        {
           addLater();
           PlanEditor::get().hideHandles = true;
        },
        nullptr},
       {"handles off: stacks on a line still pick", Point2F(10, 15),
        [&] { PlanEditor::get().hideHandles = true; }, "onLeg"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      TearDown();
      SetUp();
      c.setUp();
      PlanSelection out;
      const bool picked = plan->trySelecPlanElement(c.point, out);
      ASSERT_EQ(picked, c.picks != nullptr);
      if (!picked)
         continue;
      const std::string expected = c.picks;
      const Order* order = expected == "later"        ? later
                           : expected == "onLeg"      ? onLeg
                           : expected == "atWaypoint" ? atWaypoint
                           : expected == "boundary"   ? boundary
                                                      : nullptr;
      EXPECT_EQ(out.order, order);
      EXPECT_EQ(out.pickClass, order ? 5 : 10);
   }
}

} // namespace
