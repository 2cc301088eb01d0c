// The geometry plans are drawn and picked with: line pieces over their two ends, the waypoints'
// display vectors at route ends and corners (both bisector rules), the preparation before drawing,
// the stacks' icon rows and numbers, and the duration handle.

#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/planTestSupport.h"
#include "util/valueTicker.h"

#include <cmath>
#include <vector>

using namespace PlanTest;

namespace
{
// Builds routes as alternating waypoints and legs on one shared unit. GoogleTest makes a new
// fixture object for each test, so the unit and the log start afresh every time.
class PlanDisplayGeometryTest : public PlanFixture
{
protected:
   /// A route through the points with waypoints of the duration.
   Plan* route(std::initializer_list<Point2F> points, F32 duration = 0.0f)
   {
      // Added on the first call; later routes in the same test go to the same unit.
      if (!unit)
         unit = addUnit(1, 1, Point2F(500, 500));
      Plan* plan = givePlan(unit, {});
      const Point2F* previous = nullptr;
      for (const Point2F& point : points)
      {
         // The leg goes in before the waypoint it leads to, so waypoints sit at even indices and
         // legs at odd ones. Three points give edges 0 to 4, and a single point gives one waypoint
         // without a leg.
         if (previous)
            plan->edges.push_back(posEdge(*previous, point));
         plan->edges.push_back(timeEdge(point, duration));
         previous = &point;
      }
      return plan;
   }
   static void expectNear(const Point2F& a, const Point2F& b)
   {
      // The tolerance is absolute and applies to each axis separately, which suits both unit
      // vectors and ground positions.
      EXPECT_NEAR(a.x, b.x, 1e-4f);
      EXPECT_NEAR(a.y, b.y, 1e-4f);
   }
   // Null until the first route() of the test.
   GamePlayer* unit = nullptr;
   // RecordingOrder is handed this vector's address. As a fixture member it outlives the stacks
   // that are local to a test body.
   std::vector<std::string> log;
};

TEST_F(PlanDisplayGeometryTest, LinePiecesSpanTheirTwoEnds)
{
   // Lengths 3, 6 and 10 along y, along x and on a slant: (-2, 5) to (4, -3) is 6 by -8. The
   // 3-unit model must therefore stretch by 1, 2 and 10/3.
   const std::pair<Point3F, Point3F> lines[] = {
       {Point3F(0, 0, 0), Point3F(0, 3, 0)},
       {Point3F(1, 1, 0), Point3F(7, 1, 0)},
       {Point3F(-2, 5, 0), Point3F(4, -3, 0)},
   };
   for (const auto& line : lines)
      for (bool dimmed : {false, true})
      {
         const MatrixF placed = linePieceTransform(line.first, line.second, dimmed);
         // The model is 3 units long along its x axis, centred on its origin.
         const Point3F a = placed.mulP(Point3F(-1.5f, 0, 0)), b = placed.mulP(Point3F(1.5f, 0, 0));
         // A dimmed piece lies at height 0 and a normal one 0.1 above it, whatever the z of the
         // line's ends.
         const F32 z = dimmed ? 0.0f : 0.1f;
         // Either end of the model may meet either end of the line.
         const Point3F from(line.first.x, line.first.y, z), to(line.second.x, line.second.y, z);
         const bool straight = (a - from).len() < 1e-4f && (b - to).len() < 1e-4f;
         const bool turned = (a - to).len() < 1e-4f && (b - from).len() < 1e-4f;
         EXPECT_TRUE(straight || turned) << a.x << " " << a.y << " " << b.x << " " << b.y;
         // Repeats the height check with a tighter tolerance than the 1e-4 allowed for the
         // distances above.
         EXPECT_NEAR(a.z, z, 1e-6f);
         // mulV leaves out the translation, so this measures scale alone: the y axis must keep
         // length 1 even where x is stretched by 10/3.
         const Point3F across = placed.mulV(Point3F(0, 1, 0));
         EXPECT_NEAR(across.len(), 1.0f, 1e-5f) << "the width stays";
      }
}

TEST_F(PlanDisplayGeometryTest, WaypointVectorsAtEndsAndCorners)
{
   // A right-angle corner at (100, 0): in along +x, out along +y.
   Plan* plan = route({Point2F(0, 0), Point2F(100, 0), Point2F(100, 100)});
   // `prepared` is the side vector that prepareDisplay() leaves, `drawn` the one that layout()
   // then writes over it.
   struct Case
   {
      S32 index;
      Point2F drawn;
      Point2F prepared;
   };
   const F32 r = std::sqrt(0.5f);
   // With in = (1, 0) and out = (0, 1), the corner's drawn vector is in minus out, normalised to
   // (r, -r), and the prepared one is its opposite. At the route's ends both rules agree on the
   // direction leading out of the route: (-1, 0) at the start and (0, 1) at the finish.
   const Case cases[] = {
       {0, Point2F(-1, 0), Point2F(-1, 0)},
       {2, Point2F(r, -r), Point2F(-r, r)},
       {4, Point2F(0, 1), Point2F(0, 1)},
   };
   // Runs once for the whole route. Inside the loop the prepared values must be read before
   // layout(), which replaces both the side vector and the pick rectangle.
   plan->prepareDisplay(nullptr, false);
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.index);
      PlanTimeEdge* edge = plan->edges[U32(c.index)]->asPlanTimeEdge();
      expectNear(edge->sideVector, c.prepared);
      EXPECT_EQ(edge->pickRect.extent, Point2F(12, 12));
      edge->layout(*plan, c.index);
      expectNear(edge->sideVector, c.drawn);
      expectNear(edge->headingVector, Point2F(-0.77f, -0.77f));
      EXPECT_NEAR(edge->pickRect.extent.x, 29.26f, 1e-4f);
      // The rectangle is centred on the waypoint: at x = 100 it starts at 100 - 14.63 = 85.37.
      EXPECT_NEAR(edge->pickRect.point.x + edge->pickRect.extent.x * 0.5f, edge->start.position.x, 1e-4f);
   }
   // For a leg running along +x the side and heading vectors are perpendicular to it and opposite
   // to each other.
   expectNear(plan->edges[1]->sideVector, Point2F(0, -1));
   expectNear(plan->edges[1]->headingVector, Point2F(0, 1));

   // Waiting waypoints, a single waypoint and the turn-boundary test mode keep or force the defaults.
   Plan* waits = route({Point2F(0, 0), Point2F(100, 0)}, 500.0f);
   // Without the wait, this first waypoint would get (-1, 0) like index 0 above; with a duration
   // of 500 it stays at (0, 1).
   waits->edges[0]->asPlanTimeEdge()->layout(*waits, 0);
   expectNear(waits->edges[0]->sideVector, Point2F(0, 1));
   Plan* single = route({Point2F(10, 10)});
   // No leg touches this waypoint, so there is no direction to derive a vector from.
   single->edges[0]->asPlanTimeEdge()->layout(*single, 0);
   expectNear(single->edges[0]->sideVector, Point2F(0, 1));
   manager->showTurnBoundaryLabels = true;
   // The same corner gave (r, -r) and (-0.77, -0.77) above; with the flag on, both vectors become
   // (0, 1).
   plan->edges[2]->asPlanTimeEdge()->layout(*plan, 2);
   expectNear(plan->edges[2]->sideVector, Point2F(0, 1));
   expectNear(plan->edges[2]->headingVector, Point2F(0, 1));
   manager->showTurnBoundaryLabels = false;

   // A leg of no length points along +x; the handle runs 0.03 a millisecond from its base.
   Plan* still = route({Point2F(50, 50), Point2F(50, 50)});
   // Normalising the zero difference between the two equal points would give no usable direction,
   // hence the fixed +x.
   still->prepareDisplay(nullptr, false);
   expectNear(still->edges[1]->asPlanPosEdge()->direction, Point2F(1, 0));
   const PlanTimeEdge* wait = plan->edges[2]->asPlanTimeEdge();
   // Taking the difference cancels the handle's base, so the check depends on neither the
   // waypoint's position nor its vectors.
   expectNear(wait->durationHandle(1000.0f) - wait->durationHandle(0.0f), Point2F(30, 0));
}

TEST_F(PlanDisplayGeometryTest, IconRowsAndTheirNumbers)
{
   // Belongs to no plan, so the test deletes it itself at the end.
   PlanPosEdge* edge = posEdge(Point2F(0, 0), Point2F(100, 0));
   // The size of `numbers` is also the expected count of icons, and -1 stands for an icon without
   // a number.
   struct Case
   {
      U32 orders;
      bool boundaryFirst;
      bool inEditor;
      bool dragSecond;
      std::vector<S32> numbers;
   };
   // Numbers appear for two to eight icons; one icon or nine get none. A dragged order loses its
   // number but keeps its place, so the third still shows 2. Outside the editor a turn boundary
   // yields no icon and uses up no number: three orders give {0, 1}.
   const Case cases[] = {
       {1, false, false, false, {-1}},
       {2, false, false, false, {0, 1}},
       {8, false, false, false, {0, 1, 2, 3, 4, 5, 6, 7}},
       {9, false, false, false, {-1, -1, -1, -1, -1, -1, -1, -1, -1}},
       {3, false, false, true, {0, -1, 2}},
       {3, true, false, false, {0, 1}},
       {3, true, true, false, {0, 1, 2}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.orders);
      OrderStack stack;
      for (U32 i = 0; i < c.orders; i++)
      {
         // The cast gives the conditional a common type, as pointers to two different derived
         // classes do not convert to each other.
         Order* order = (i == 0 && c.boundaryFirst) ? static_cast<Order*>(new TurnBoundaryOrder())
                                                    : new RecordingOrder(&log, "o");
         // Without an icon index the order would keep an empty pick rectangle, and the rectangle
         // check below would fail.
         order->iconIndex = 5;
         stack.orders.push_back(order);
      }
      manager->mInEditor = c.inEditor;
      // An order counts as dragged when a drag is in progress and it is the selected one, so both
      // are set.
      PlanEditor::get().dragInProgress = c.dragSecond;
      PlanEditor::get().selected.order = c.dragSecond ? stack.orders[1] : nullptr;
      Point2F last;
      const Vector<OrderStack::IconLayout> icons =
          stack.layoutIcons(nullptr, edge, Point2F(50, 0), Point2F(50.5f, 20.25f), Point2F(0, 1), &last);
      // Fatal, because the loop indexes `numbers` by the icon's position.
      ASSERT_EQ(icons.size(), c.numbers.size());
      for (U32 k = 0; k < icons.size(); k++)
      {
         EXPECT_EQ(icons[k].number, c.numbers[k]) << k;
         // The first icon sits 0.6 of an icon from the row's start and the rest follow 18 apart: y
         // is 20.25 + 10.8 = 31.05, then 49.05.
         expectNear(icons[k].position, Point2F(50.5f, 20.25f + (F32(k) + 0.6f) * 18.0f));
         EXPECT_EQ(icons[k].order->iconPos, icons[k].position);
      }
      // The row's end lies another 0.6 of an icon past the last centre: with a single icon, y =
      // 31.05 + 10.8 = 41.85.
      expectNear(last, icons.last().position + Point2F(0, 10.8f));
      // (50.5, 31.05) gives the whole-unit square from (41, 22), 18 wide. A boundary shown in the
      // editor is picked by the 10 x 10 box of its time label instead.
      const Point2F first = icons[0].position;
      // True just for the row with a boundary shown in the editor. In the other boundary row the
      // first icon already belongs to the order after it.
      if (icons[0].order->type == OT_TurnBoundaryOrder)
      {
         // Not moved to whole units, unlike the icon square: the box starts at (45.5, 26.05).
         EXPECT_EQ(icons[0].order->pickRect, RectF(first.x - 5, first.y - 5, 10, 10));
      }
      else
      {
         // Half of 18 taken from the centre gives (41.5, 22.05), and the fractions are dropped.
         EXPECT_EQ(icons[0].order->pickRect, RectF(41, 22, 18, 18));
      }
      // The editor is shared state and may still point at an order of this iteration's stack,
      // which goes out of scope here.
      PlanEditor::get().reset();
      manager->mInEditor = false;
   }
   delete edge;
}

TEST_F(PlanDisplayGeometryTest, TheOrderADragWouldDropOntoStepsAside)
{
   // Two rows running towards -y: their numbers' side, and the step aside, is +x.
   OrderStack own, other;
   // Every order gets an icon index so that its pick rectangle is filled in and can be compared.
   auto fill = [&](OrderStack& stack, U32 count)
   {
      for (U32 i = 0; i < count; i++)
      {
         Order* order = new RecordingOrder(&log, "o");
         order->iconIndex = 5;
         stack.orders.push_back(order);
      }
   };
   fill(own, 3);
   fill(other, 2);
   // The target steps aside when the drop would take its place. In another stack the last order
   // stays put, whereas in the dragged order's own stack the last one does move.
   const struct
   {
      const char* what;
      bool dragging;
      bool dropValid;
      OrderStack* targetStack;
      U32 targetIndex;
      bool stepsAside;
   } rows[] = {
       {"the last of its own stack", true, true, &own, 2, true},
       {"inside another stack", true, true, &other, 0, true},
       {"the last of another stack: the drop goes after it", true, true, &other, 1, false},
       {"no drop position", true, false, &other, 0, false},
       {"no order dragged", false, true, &other, 0, false},
   };
   PlanEditor& editor = PlanEditor::get();
   const Point2F direction(0, -1);
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.what);
      editor.reset();
      editor.selected.stack = &own;
      // The first order of `own` stays selected even in the row without a drag, which shows that
      // selection alone moves nothing.
      editor.selected.order = own.orders[0];
      editor.dragInProgress = editor.orderDragInProgress = row.dragging;
      // Far from both rows, so a dragged icon placed there could not be mistaken for one in its
      // row.
      editor.orderDragPoint = Point2F(300, 300);
      editor.dropTargetValid = row.dropValid;
      editor.dropTarget.stack = row.targetStack;
      editor.dropTarget.order = row.targetStack->orders[row.targetIndex];
      // Plan, edge and the end-of-row output are all passed as null; the layout needs none of them
      // here.
      own.layoutIcons(nullptr, nullptr, Point2F(0, 0), Point2F(0, 0), direction, nullptr);
      other.layoutIcons(nullptr, nullptr, Point2F(100, 0), Point2F(100, 0), direction, nullptr);
      for (OrderStack* stack : {&own, &other})
         for (U32 k = 0; k < stack->orders.size(); k++)
         {
            const Order* order = stack->orders[k];
            // While dragged, this order is not in its row, so the formula below does not hold for
            // it.
            if (order == editor.selected.order && row.dragging)
               continue;
            // Where the order would sit with no drag: for k = 0, 1 and 2, y is -10.8, -28.8 and
            // -46.8.
            const Point2F inRow =
                Point2F(stack == &own ? 0.0f : 100.0f, 0.0f) + direction * ((F32(k) + 0.6f) * 18.0f);
            const bool aside = row.stepsAside && order == editor.dropTarget.order;
            // The step is 22 along +x; the last order of `own` moves from (0, -46.8) to (22,
            // -46.8).
            expectNear(order->iconPos, aside ? inRow + Point2F(22, 0) : inRow);
            EXPECT_EQ(order->iconLaidOut, !aside);
            // Picking still finds it in its row.
            EXPECT_EQ(order->pickRect, iconPickRect(inRow, 18.0f));
         }
   }
   // Drops the editor's pointers into the two local stacks before they are destroyed.
   editor.reset();
}

TEST_F(PlanDisplayGeometryTest, HandleLengthsSpreadIconsAndTargetsArePlaced)
{
   OrderStack stack;
   RecordingOrder* first = new RecordingOrder(&log, "first");
   RecordingOrder* second = new RecordingOrder(&log, "second");
   // Pushes the following icon along the row: the second one lands at 1.6 * 18 + 36 = 64.8 instead
   // of 28.8.
   first->handleLength = 36.0f;
   second->targetIconIndex = 3;
   second->targetDraggable = true;
   // A relative target is added to the anchor passed to layoutIcons: (100, 100) + (10, 10) = (110,
   // 110), and the 18-wide square around it starts at (101, 101).
   second->targetRelative = true;
   second->targetPoint = Point2F(10, 10);
   // Set beforehand on an order that has no target icon, so the layout has to clear it.
   first->targetRectValid = true;
   stack.orders.push_back(first);
   stack.orders.push_back(second);
   const Vector<OrderStack::IconLayout> icons =
       stack.layoutIcons(nullptr, nullptr, Point2F(100, 100), Point2F(0, 0), Point2F(1, 0), nullptr);
   ASSERT_EQ(icons.size(), 2u);
   EXPECT_FLOAT_EQ(icons[1].position.x, 1.6f * 18.0f + 36.0f);
   EXPECT_FALSE(first->targetRectValid) << "a stale target rectangle is dropped";
   EXPECT_TRUE(second->targetRectValid);
   EXPECT_EQ(second->targetRect, RectF(101, 101, 18, 18));
   // Neither order was given an icon index, yet both still take a place in the returned row.
   EXPECT_EQ(first->pickRect, RectF(0, 0, 0, 0)) << "an order without an icon keeps no rectangle";
}

TEST_F(PlanDisplayGeometryTest, ADirectionAimMeasuresItsDraggedTargetFromWhereItWasLaidOut)
{
   OrderStack stack;
   MoveAimDirectionOrder* aim = new MoveAimDirectionOrder(Point2F(1, 0));
   stack.orders.push_back(aim);
   // Has to come before setTargetPoint(), since the layout stores the anchor that the drag is
   // measured from.
   stack.layoutIcons(nullptr, nullptr, Point2F(100, 100), Point2F(0, 0), Point2F(1, 0), nullptr);
   EXPECT_EQ(aim->origin, Point2F(100, 100));
   aim->setTargetPoint(Point2F(113, 96));
   // (113, 96) minus (100, 100), kept at full length and not normalised.
   EXPECT_EQ(aim->direction, Point2F(13, -4));
}
} // namespace

namespace
{
TEST_F(PlanDisplayGeometryTest, PreparationTakesTheColourOfTheUnitsTeam)
{
   Plan* plan = route({Point2F(0, 0), Point2F(100, 0)});
   // Stays on for the whole table, where the result follows manager->team1Colour, and is switched
   // off again at the end.
   manager->colourBlind = true;
   // The given colour's alpha of 0.4 differs from the 1.0 its row asks for, which proves that only
   // its red, green and blue are used.
   const ColorF given(0.1f, 0.2f, 0.3f, 0.4f), teal(0.0f, 0.5f, 0.5f, 1.0f);
   const struct
   {
      ColorF teamColour;
      // Null means that the colour is taken from the unit's team.
      const ColorF* given;
      F32 alpha;
      ColorF prepared;
      const char* what;
   } rows[] = {
       {teal, nullptr, 1.0f, teal, "the team's colour"},
       {teal, nullptr, 0.25f, ColorF(0.0f, 0.5f, 0.5f, 0.25f), "with the alpha asked for"},
       {ColorF(), nullptr, 0.5f, ColorF(1.0f, 1.0f, 1.0f, 0.5f), "an unset team colour shows white"},
       {ColorF(), &given, 1.0f, ColorF(0.1f, 0.2f, 0.3f, 1.0f), "a given colour wins"},
   };
   for (const auto& row : rows)
   {
      manager->team1Colour = row.teamColour;
      plan->prepareDisplay(nullptr, false, row.alpha, row.given);
      EXPECT_EQ(plan->displayColour, row.prepared) << row.what;
   }
   manager->colourBlind = false;
}

TEST_F(PlanDisplayGeometryTest, PreparationCoversTheEdgesItIsAskedFor)
{
   // Edges 0 .. 6: waypoints at the even indices, legs at the odd ones.
   Plan* plan = route({Point2F(0, 0), Point2F(100, 0), Point2F(100, 100), Point2F(0, 100)});
   Plan* otherPlan = route({Point2F(0, 0), Point2F(10, 0)});
   PlanEditor& editor = PlanEditor::get();
   // Serves as a marker: side vectors are of unit length, so (7, 7) can only remain on an edge
   // that was not prepared.
   const Point2F untouched(7, 7);
   struct Row
   {
      const char* what;
      S32 recordEdge; // -1: no record
      bool hide;
      S32 highlighted; // -1: none; edge 4 ends the highlight
      bool onlySelected;
      bool focus;
      S32 focusId;
      S32 selectedEdge; // -1: the editor holds the other plan
      std::vector<S32> prepared;
   };
   // A selected or focused leg brings the waypoints on both sides, so leg 3 gives {2, 3, 4}, while
   // a waypoint comes alone. Focus overrides hiding. Both restrictions are ignored for a plan the
   // editor does not hold.
   const Row rows[] = {
       {"every edge without a record", -1, false, -1, false, false, 0, 1, {0, 1, 2, 3, 4, 5, 6}},
       {"from the record's current edge", 3, false, -1, false, false, 0, 1, {3, 4, 5, 6}},
       {"none when hidden", -1, true, -1, false, false, 0, 1, {}},
       {"the highlight up to its flagged end", -1, false, 1, false, false, 0, 1, {1, 2, 3, 4}},
       {"only the selected leg and its ends", -1, false, -1, true, false, 0, 3, {2, 3, 4}},
       {"only the selected waypoint", -1, false, -1, true, false, 0, 2, {2}},
       {"only-selected holds for the editor's plan alone",
        -1,
        false,
        -1,
        true,
        false,
        0,
        -1,
        {0, 1, 2, 3, 4, 5, 6}},
       {"focus on a leg and its ends", -1, false, -1, false, true, 3, 1, {2, 3, 4}},
       {"focus on a waypoint, even when hidden", -1, true, -1, false, true, 4, 1, {4}},
       {"focus holds for the editor's plan alone", -1, false, -1, false, true, 4, -1, {0, 1, 2, 3, 4, 5, 6}},
   };
   // Set for all rows, yet rows without a highlighted edge still reach edge 6: the flag ends a
   // highlight and nothing else.
   plan->edges[4]->asPlanTimeEdge()->highlightEnd = true;
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      editor.reset();
      if (row.selectedEdge >= 0)
      {
         editor.selected.setPlan(plan);
         editor.selected.edge = plan->edges[U32(row.selectedEdge)];
      }
      else
      {
         editor.selected.setPlan(otherPlan);
         editor.selected.edge = otherPlan->edges[0];
      }
      editor.onlySelected = row.onlySelected;
      manager->indivMode = row.focus;
      manager->indivId = row.focusId;
      plan->highlightedEdge = row.highlighted >= 0 ? plan->edges[U32(row.highlighted)] : nullptr;
      // Marked again for every row, because the previous preparation left real vectors behind.
      for (PlanEdge* edge : plan->edges)
         edge->sideVector = untouched;
      // Built for every row but passed on only when the row names an edge, so a current edge of -1
      // is never used.
      PlanExecInfo record(unit->id, plan);
      record.currentEdgeID = row.recordEdge;
      plan->prepareDisplay(row.recordEdge >= 0 ? &record : nullptr, row.hide);
      std::vector<S32> prepared;
      // Collected in index order, so comparing the lists catches missing edges as well as extra
      // ones.
      for (U32 i = 0; i < plan->edges.size(); i++)
         if (plan->edges[i]->sideVector != untouched)
            prepared.push_back(S32(i));
      EXPECT_EQ(prepared, row.prepared);
   }
   // Clears selection, focus and highlight so that the part below prepares by the record alone.
   editor.reset();
   editor.onlySelected = false;
   manager->indivMode = false;
   plan->highlightedEdge = nullptr;

   // The record's time into its waypoint is that waypoint's elapsed time; later waits have none yet.
   PlanExecInfo record(unit->id, plan);
   record.currentEdgeID = 2;
   record.timeIntoTimeEdge = 300.0f;
   // A leftover value, so that the 0 expected below must have been written by the preparation.
   plan->edges[4]->asPlanTimeEdge()->elapsedDisplayTime = 50.0f;
   plan->prepareDisplay(&record, false);
   EXPECT_FLOAT_EQ(plan->edges[2]->asPlanTimeEdge()->elapsedDisplayTime, 300.0f);
   EXPECT_FLOAT_EQ(plan->edges[4]->asPlanTimeEdge()->elapsedDisplayTime, 0.0f);
   EXPECT_EQ(plan->edges[4]->asPlanTimeEdge()->displayPlan.get(), plan);
}

TEST_F(PlanDisplayGeometryTest, TheEditorsPlanPlacesItsAimPointAndDisplayRectangle)
{
   // A leg along +x from (0, 0) to (100, 0): its heading vector is (0, 1).
   Plan* plan = route({Point2F(0, 0), Point2F(100, 0)});
   PlanEditor& editor = PlanEditor::get();
   // The aim point and rectangle are placed only while playback stands at the turn's start; the
   // last row moves playback to 100 to leave it.
   manager->turnStartTime = 0;
   manager->playbackTime = 0;
   struct Row
   {
      const char* what;
      bool mouseSet;
      Point2F mouse;
      bool dragHandle;
      bool aimToken;
      bool pastStart;
      bool pointSet;
      Point2F aim;
      std::vector<S32> rect;
   };
   // The usual box is 20 x 20 and centred 40 along the heading from the selected point (50, 0),
   // hence {40, 30, 20, 20}. An aim at (52, 42) would lie inside it, so the box flips to the other
   // side, centred on (50, -40).
   const Row rows[] = {
       {"beside the leg along its heading",
        true,
        Point2F(80, -50),
        false,
        false,
        false,
        true,
        Point2F(80, -50),
        {40, 30, 20, 20}},
       {"against the heading where the aim point would lie inside",
        true,
        Point2F(52, 42),
        false,
        false,
        false,
        true,
        Point2F(52, 42),
        {40, -50, 20, 20}},
       {"no mouse point: the aim stays at the selected point",
        false,
        Point2F(),
        false,
        false,
        false,
        true,
        Point2F(50, 0),
        {40, 30, 20, 20}},
       {"the dragged handle's box",
        true,
        Point2F(80, -50),
        true,
        false,
        false,
        true,
        Point2F(80, -50),
        {30, 9, 40, 20}},
       {"in the aim-token mode nothing is placed",
        true,
        Point2F(80, -50),
        false,
        true,
        false,
        false,
        Point2F(-7, -7),
        {0, 0, 1, 1}},
       {"nor away from the turn start",
        true,
        Point2F(80, -50),
        false,
        false,
        true,
        false,
        Point2F(-7, -7),
        {0, 0, 1, 1}},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      editor.reset();
      editor.selected.setPlan(plan);
      editor.selected.edge = plan->edges[1];
      // Halfway along the leg puts the selected point at (50, 0), which is also the aim expected
      // when no mouse point is set.
      editor.selected.percent = 0.5f;
      editor.mouseGroundPointSet = row.mouseSet;
      editor.mouseGroundPoint = row.mouse;
      editor.dragInProgress = editor.selectedTimeHandle = row.dragHandle;
      editor.hideAimToken = row.aimToken;
      manager->playbackTime = row.pastStart ? 100 : 0;
      // These starting values differ from any result a placing row expects, so the last two rows
      // can prove that nothing was written.
      plan->selectedPoint = Point2F(-1, -1);
      plan->selectedPointSet = false;
      plan->aimPoint = Point2F(-7, -7);
      std::fill(plan->displayRect, plan->displayRect + 4, 0);
      plan->displayRect[2] = plan->displayRect[3] = 1;
      plan->prepareDisplay(nullptr, false);
      EXPECT_EQ(plan->selectedPointSet, row.pointSet);
      expectNear(plan->aimPoint, row.aim);
      EXPECT_EQ(std::vector<S32>(plan->displayRect, plan->displayRect + 4), row.rect);
   }
   manager->playbackTime = 0;

   // A plan not the editor's keeps its flag clear.
   Plan* other = route({Point2F(0, 0), Point2F(10, 10)});
   // The editor still holds the first plan from the loop's last row.
   other->prepareDisplay(nullptr, false);
   EXPECT_FALSE(other->selectedPointSet);
}

TEST_F(PlanDisplayGeometryTest, TheSelectionPulseStartsOverForEachNewlySelectedWaypoint)
{
   TickerValueData<float>* table = new TickerValueData<float>();
   // Three values played once, so the ticker finishes after its last value instead of looping.
   table->values = Vector<float>{1.0f, 2.0f, 3.0f};
   table->repeats = 1;
   manager->registerTickerData("WaypointSelectionTicker", table);
   PlanEditor& editor = PlanEditor::get();
   editor.tickers[0] = manager->addValueTicker("WaypointSelectionTicker");
   // Fatal, as the ticker is dereferenced throughout the rest of the test.
   ASSERT_NE(editor.tickers[0], nullptr);

   Plan* plan = route({Point2F(0, 0), Point2F(100, 0), Point2F(100, 100)});
   PlanTimeEdge* first = plan->edges[0]->asPlanTimeEdge();
   PlanTimeEdge* second = plan->edges[2]->asPlanTimeEdge();
   editor.selected.setPlan(plan);
   editor.selected.edge = first;
   // Moves the ticker on before any layout, so the 0 checked next comes from the restart and not
   // from the ticker being new.
   manager->advanceValueTickers();
   first->layout(*plan, 0);
   EXPECT_EQ(editor.tickers[0]->position, 0) << "tied to the waypoint and started over";
   manager->advanceValueTickers();
   first->layout(*plan, 0);
   EXPECT_EQ(editor.tickers[0]->position, 1) << "the same waypoint lets it run";
   // The editor's selected edge is still `first`, so laying out `second` must neither restart the
   // ticker nor take over the tie.
   second->layout(*plan, 2);
   EXPECT_EQ(editor.tickers[0]->position, 1) << "a waypoint not selected leaves it";

   // Played to its end the ticker left the running list; a new selection runs it again.
   manager->advanceValueTickers();
   // From position 1, the first of these two steps reaches the last value and the second finishes
   // the ticker.
   manager->advanceValueTickers();
   ASSERT_TRUE(editor.tickers[0]->finished);
   editor.selected.edge = second;
   // Resetting the position alone would not be enough: a finished ticker must also rejoin the
   // running list for later advances to reach it.
   second->layout(*plan, 2);
   EXPECT_FALSE(editor.tickers[0]->finished);
   EXPECT_EQ(editor.tickers[0]->position, 0);
   EXPECT_TRUE(manager->isTickerRunning(editor.tickers[0]));
   manager->advanceValueTickers();
   // Position 1 holds 2.0, which shows that the manager is really driving the ticker again.
   EXPECT_FLOAT_EQ(editor.tickers[0]->value(), 2.0f);

   // The edge going lets go of the tie: the next waypoint there starts over too.
   editor.forgetEdge(second);
   // Were the pointer kept, a new waypoint allocated at the same address would pass for the old
   // one and its pulse would not start over.
   EXPECT_EQ(editor.selectionTickerEdge, nullptr);

   // Taken off the manager while the pointer is still at hand; the slot is then cleared because
   // the editor outlives this test.
   manager->removeValueTicker(editor.tickers[0]);
   editor.tickers[0] = nullptr;
}
} // namespace
