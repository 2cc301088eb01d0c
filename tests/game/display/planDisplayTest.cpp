// Plans drawn from the plan-element pools without a device: which pieces a frame shows (lines,
// waypoint icons but the first, order icons), where the line of a unit's current edge starts, styles
// that select no pool, the dimmed pivot pass, pieces given back at the next frame, the unit rules
// of the match's plan drawing, what the aim kinds show (targets, view cones, focus zones), the lines
// of drags, waits, the frame clock, the marker metrics, the selected unit's weapon previews and the
// boxed labels of orders without an icon.

#include "game/castFixture.h"
#include "game/display/displayTestSupport.h"
#include "game/display/lineOfFireDisplay.h"
#include "game/display/ostrimOrderDisplay.h"
#include "game/display/overlayRenders.h"
#include "game/display/planDrawContext.h"
#include "game/display/planElementRegistry.h"
#include "game/display/prefabFonts.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "gameObjects/effects/debugRenderHookNode.h"
#include "gfx/sim/debugDrawer.h"
#include "platform/platformTime.h"
#include "util/valueTicker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// Adds nothing to the base class, so what a frame shows for it comes from the fields a test fills
// in: iconIndex for the icon's piece type, lineStyle and targetIconIndex for its target,
// targetPoint or targetUnitId for where that target is. Tests use it wherever the kind of order
// does not matter.
class EmptyOrder : public Order
{
};

/// The debug boxes of the colour the debug drawer holds.
U32 countDebugBoxes(const ColorF& colour)
{
   // Walks the drawer's list from the newest primitive and compares colours exactly. The drawer is
   // shared and can hold boxes from earlier draws, so a count means little by itself: the tests
   // take one before and one after a draw and check the difference.
   U32 boxes = 0;
   for (const DebugDrawer::DebugPrimitive* p = DebugDrawer::instance()->newest(); p; p = p->next)
      boxes += p->kind == DebugDrawer::Box && p->color == colour ? 1 : 0;
   return boxes;
}

// Gives each test one team 1 unit with one selected plan of three waypoints and two legs. The
// plan's five edges alternate: 0 waits at (100, 100), 1 moves to (300, 100), 2 waits there, 3
// moves to (300, 300), 4 waits there. Tests address edges by these numbers, and the counts they
// expect follow from this shape.
class PlanDisplayTest : public DisplayTest::DisplayFixture
{
protected:
   void SetUp() override
   {
      // The base set-up runs first because every later step works on the manager it provides.
      DisplayFixture::SetUp();
      PlanEditor::get().reset();
      // A plan's edges are not drawn until this is set, so without it the tests would count no
      // lines, waypoints or order icons. The test of a plan not drawn yet switches it off to show
      // just that.
      manager->loadingPhaseFinished = true;
      // One prefab of one object for every piece type the plans use here.
      for (const auto& row : {std::pair<U32, const char*>{2, "WaypointPiece"},
                              {3, "LinePiece"},
                              {50, "IconPiece"},
                              {9, "ConnectorPiece"},
                              {60, "TargetLinePiece"},
                              {61, "TargetIconPiece"},
                              {77, "RingPiece"},
                              {113, "InvalidWaypointPiece"},
                              {114, "SelectedWaypointPiece"},
                              {117, "DottedLinePiece"},
                              {119, "IgnoreLinePiece"},
                              {7, "HandleIconPiece"},
                              {10, "TimeBarPiece"},
                              {12, "AimLinePiece"},
                              {13, "AimIconPiece"},
                              {20, "ThrowTargetPiece"},
                              {38, "FireIconPiece"},
                              {39, "FireTargetPiece"},
                              {49, "CheckIconPiece"},
                              {51, "CheckTargetPiece"},
                              {56, "AimTargetPiece"},
                              {57, "AimOrderIconPiece"},
                              {63, "WaitIconPiece"},
                              {121, "ThrowPathPiece"}})
      {
         // A piece type can only be counted if its pool has something to make instances from. A
         // test that draws a further type has to add a row here or name a prefab itself, as the
         // glyph, gambit and repeating line tests do.
         Prefab* prefab = makePrefab(row.second);
         addChild<SceneObject>(prefab);
         // The same prefab goes in for all three names, so a test can count by type and pool kind
         // without caring which name a pool was filled from.
         manager->planElements()->typeAt(row.first)->setNames(gInternTable->intern(row.second),
                                                              gInternTable->intern(row.second),
                                                              gInternTable->intern(row.second));
      }
      state = new TurnState();
      manager->setTurnState(state);
      unit = addUnit(1, 1, Point2F(100, 100));
      plan = new Plan();
      const Point2F points[] = {Point2F(100, 100), Point2F(300, 100), Point2F(300, 300)};
      // The first round adds just a wait and each later round a move followed by a wait. Waypoint
      // i therefore ends up at edge 2 * i and the leg leading to it at 2 * i - 1, for example
      // waypoint 2 at edge 4 and its leg at edge 3.
      for (U32 i = 0; i < 3; i++)
      {
         if (i > 0)
         {
            PlanPosEdge* move = new PlanPosEdge();
            move->start.position = points[i - 1];
            move->end.position = points[i];
            plan->edges.push_back(move);
         }
         PlanTimeEdge* wait = new PlanTimeEdge();
         wait->start.position = points[i];
         plan->edges.push_back(wait);
      }
      icon = new EmptyOrder();
      icon->iconIndex = 50;
      // A waypoint's stack is placed by its time, here 0 for the moment of arrival, with percent
      // at -1. A stack on a leg is placed by percent instead, as the test of passed stacks does on
      // edge 3.
      OrderStack* stack = new OrderStack();
      stack->time = 0.0f;
      stack->percent = -1.0f;
      stack->orders.push_back(icon);
      plan->edges[2]->stacks.push_back(stack);
      unit->addPlan(plan);
      // Comes after the edges are in place, because select reads the plan's first edge. The
      // selection starts on edge 0 while the icon's stack sits on edge 2, so orders on the middle
      // waypoint count as being away from the selected edge until a test moves the selection.
      select(unit, plan);
   }
   void TearDown() override
   {
      // Pieces and overlays go back to their pools while the manager and the turn state are still
      // there; the base tear-down comes last.
      releaseDrawnPlanPieces();
      manager->releaseOverlayRenders();
      // The unit holds a plain pointer to a datablock owned by the fixture or by a test's local
      // variable. Clearing it here keeps the unit from pointing at a block that is gone.
      unit->dataBlock = nullptr;
      // The editor is one global object, so a selection, drag flag or ticker left in it would
      // reach the next test along with pointers into this test's plan.
      PlanEditor::get().reset();
      manager->setTurnState(nullptr);
      DisplayFixture::TearDown();
   }
   GamePlayer* addUnit(S32 id, S32 team, const Point2F& at)
   {
      // No test deletes the unit after handing it to the state; the returned pointer is for
      // changing it between frames. Ids must differ, since selections and target orders name their
      // unit by id.
      GamePlayer* made = new GamePlayer();
      made->id = id;
      made->team = team;
      made->setPosition(at);
      state->addUnit(made);
      return made;
   }
   static DynamicPrefabRecord glyphRecord(const char* typeName, const char* prefab)
   {
      // Slot 0 holds the type name, by which declarePrefabFont refers to the glyph, and slots 1 to
      // 3 the prefab to draw. After registering records, a test has to call initTypes before the
      // new types can be used.
      DynamicPrefabRecord made;
      made.names[0] = gInternTable->intern(typeName);
      for (U32 i = 1; i < 4; i++)
         made.names[i] = gInternTable->intern(prefab);
      return made;
   }
   static void select(GamePlayer* who, Plan* which)
   {
      // The plan needs at least one edge, because edges[0] is read without a check.
      PlanSelection& selected = PlanEditor::get().selected;
      selected.unitId = who->id;
      selected.setPlan(which);
      selected.edge = which->edges[0];
   }
   /// The shown instances of a piece type's pool of the kind.
   U32 shown(U32 type, U32 kind)
   {
      // The kind is 31 for tinted pieces, 30 for neutral ones and otherwise a display style such
      // as 1, 12 or 21. The pool is used without a null check, so ask for kinds the type holds;
      // the test that runs through all 32 kinds checks for null itself.
      return manager->planElements()->typeAt(type)->poolOfKind(kind)->inUse.size();
   }
   Point3F placeOf(U32 type, U32 kind, U32 index = 0)
   {
      // Instances are numbered in the order they were taken from the pool, and the index must be
      // below the count shown() gives. The position is in world units, read from the first object
      // of the prefab, which has just one here.
      PFXInstance* instance = manager->planElements()->typeAt(type)->poolOfKind(kind)->inUse[index];
      return instance->objects[0]->transformRef().getPosition();
   }

   /// The order joins the stack of the middle waypoint (300, 100), after the fixture's icon.
   template<class T> T* addToMiddleStack(T* order)
   {
      // Hands the order back with its own type, so a test can create it, add it and keep it in one
      // expression. Orders are laid out in the order they are added: with the fixture's icon at
      // index 0, the first one added is index 1, which matters where a test sets
      // lastOrderExecuted.
      plan->edges[2]->stacks[0]->orders.push_back(order);
      return order;
   }
   /// A datablock for the unit with what the aim previews and cones read.
   GamePlayerData* giveDataBlock()
   {
      // The distances differ from each other so that a mix-up of inner and outer, or of x and y,
      // would move a corner the focus zone test checks. The focus range runs from 50 to 500, and
      // the middle waypoint's target at 300 units lies inside it. Calling this again replaces the
      // block and points the unit at the new one.
      data.reset(new GamePlayerData());
      data->maxVisRange = 300.0f;
      data->focusAimInnerDistX = 10.0f;
      data->focusAimInnerDistY = 20.0f;
      data->focusAimOuterDistX = 30.0f;
      data->focusAimOuterDistY = 40.0f;
      data->minFocusAimRange = 50.0f;
      data->maxFocusAimRange = 500.0f;
      unit->dataBlock = data.get();
      unit->visionAngle = 90.0f;
      return data.get();
   }
   const Vector<ViewconeRender*>& cones() { return manager->overlayRenders()->viewcones.activeList(); }
   const Vector<PlayerTargetZoneRender*>& zones()
   {
      return manager->overlayRenders()->targetZones.activeList();
   }
   /// A fresh frame: the overlays back in their pools, the plans drawn again.
   void drawFrame()
   {
      // drawPlans gives the plan pieces of the last frame back by itself, but the cones and zones
      // are overlays. Releasing them first makes cones() and zones() hold what this one frame
      // drew.
      manager->releaseOverlayRenders();
      manager->drawPlans();
   }
   /// Whether a shown piece of the type and kind sits over the game point (x and y).
   bool pieceAt(U32 type, U32 kind, const Point2F& game)
   {
      // The height is left out of the comparison because pieces lie at different heights, such as
      // 0.1 for a line and 0.11 for a time bar. For a line the point to ask for is its midpoint,
      // since that is where its piece is placed.
      const Point3F world = gameToWorldCoord(Point3F(game.x, game.y, 0), true);
      for (U32 i = 0; i < shown(type, kind); i++)
      {
         const Point3F at = placeOf(type, kind, i);
         if (std::fabs(at.x - world.x) < 1e-3f && std::fabs(at.y - world.y) < 1e-3f)
            return true;
      }
      return false;
   }
   static Point2F worldOf(const Point2F& game) { return gameToWorldCoord2D(game, true); }
   static void expectNear(const Point2F& a, const Point2F& b, F32 within = 1e-3f)
   {
      EXPECT_NEAR(a.x, b.x, within);
      EXPECT_NEAR(a.y, b.y, within);
   }

   // This reference keeps the state, and with it the unit, usable after a test has set the
   // manager's turn state to null, as the wall and line of fire tests do. TearDown still writes to
   // the unit after that.
   StrongRefPtr<TurnState> state;
   GamePlayer* unit = nullptr;
   Plan* plan = nullptr;
   Order* icon = nullptr;
   std::unique_ptr<GamePlayerData> data;
};

// The baseline for the other tests: three waypoints, of which the first stays bare, two legs, and
// one order with its connector. A test that changes the plan or the selection can be read as a
// difference from these counts.
TEST_F(PlanDisplayTest, AFrameShowsLinesWaypointsButTheFirstAndOrderIcons)
{
   manager->drawPlans();
   // Tinted pieces come from the custom-colour pool whatever the plan's style.
   EXPECT_EQ(shown(3, 31), 2u);
   EXPECT_EQ(shown(2, 31), 2u) << "the first waypoint has no icon";
   EXPECT_EQ(shown(50, 31), 1u);
   EXPECT_EQ(shown(9, 31), 1u) << "the connector from the stack to the icon";
   // The four counts above add up to 2 + 2 + 1 + 1 = 6, so this total also catches a piece of some
   // type the test did not ask about.
   EXPECT_EQ(drawnPlanPieceCount(), 6u);
   // The first line, inset at both ends, sits at its midpoint 0.1 above the ground.
   const Point3F mid =
       (gameToWorldCoord(Point3F(100, 100, 0), true) + gameToWorldCoord(Point3F(300, 100, 0), true)) * 0.5f;
   // Instance 0 belongs to the first leg. Shortening it by the same amount at both ends leaves its
   // midpoint at game point (200, 100), so the expected place needs no inset.
   const Point3F line = placeOf(3, 31);
   EXPECT_NEAR(line.x, mid.x, 1e-4f);
   EXPECT_NEAR(line.y, mid.y, 1e-4f);
   EXPECT_NEAR(line.z, 0.1f, 1e-5f);
   // The order icon sits in the stack's row and picking finds it there.
   PlanSelection picked;
   // Picking works on the places the last frame wrote into the orders, which is why a frame has to
   // be drawn before anything can be picked.
   ASSERT_TRUE(plan->trySelecPlanElement(icon->iconPos, picked));
   EXPECT_EQ(picked.order, icon);

   // The next frame gives the pieces back before drawing again: nothing piles up.
   manager->drawPlans();
   // If a frame did not return the earlier pieces, these would read 4 and 12.
   EXPECT_EQ(shown(3, 31), 2u);
   EXPECT_EQ(drawnPlanPieceCount(), 6u);
}

// The counts are the same as for a unit still on edge 0, so it is the midpoint that proves the
// point: from the unit at (250, 100) to (300, 100) it is (275, 100), against (200, 100) for the
// whole leg.
TEST_F(PlanDisplayTest, TravelledEdgesAreSkippedAndTheLineStartsAtTheUnit)
{
   unit->plans.execInfos[0].currentEdgeID = 1;
   unit->setPosition(Point2F(250, 100));
   manager->drawPlans();
   EXPECT_EQ(shown(3, 31), 2u);
   EXPECT_EQ(shown(2, 31), 2u) << "both waypoints after the current edge";
   const Point2F at = unit->getPosition();
   const Point3F mid =
       (gameToWorldCoord(Point3F(at.x, at.y, 0), true) + gameToWorldCoord(Point3F(300, 100, 0), true)) * 0.5f;
   EXPECT_NEAR(placeOf(3, 31).x, mid.x, 1e-4f);
}

// A leg of no length has no direction to normalise, so it falls back to (1, 0). The piece is still
// taken from the pool, hence two instances, but the first is not shown.
TEST_F(PlanDisplayTest, ALineWhoseEndsMeetIsHiddenAndFacesAlongX)
{
   PlanPosEdge* move = plan->edges[1]->asPlanPosEdge();
   move->end.position = move->start.position;
   manager->drawPlans();
   expectNear(move->direction, Point2F(1, 0));
   // The side vector is the direction (x, y) turned to (y, -x), which makes (0, -1) out of (1, 0).
   expectNear(move->sideVector, Point2F(0, -1));
   const Vector<PFXInstance*>& lines = manager->planElements()->typeAt(3)->poolOfKind(31)->inUse;
   ASSERT_EQ(lines.size(), 2u);
   EXPECT_FALSE(lines[0]->shown) << "no length left to draw";
   EXPECT_TRUE(lines[1]->shown);
}

// The fixture selects edge 0 and the stack is on edge 2, so the icon first disappears and then
// returns once its own waypoint is selected.
TEST_F(PlanDisplayTest, OnlyTheSelectedEdgeShowsItsStacksInThatMode)
{
   gOnlyordersOnSelWPMode = true;
   manager->drawPlans();
   EXPECT_EQ(shown(50, 31), 0u) << "the stack's waypoint is not the selected edge";
   PlanEditor::get().selected.edge = plan->edges[2];
   manager->drawPlans();
   EXPECT_EQ(shown(50, 31), 1u);
   // The mode is a global and would hide order icons in the tests that run after this one.
   gOnlyordersOnSelWPMode = false;
}

TEST_F(PlanDisplayTest, StacksTheUnitHasPassedOnItsLineAreNotDrawn)
{
   // One stack lies behind the unit and one ahead: the leg runs from (300, 100) to (300, 300) and
   // the unit stands at (300, 200), which is 0.5 of it.
   for (F32 percent : {0.2f, 0.8f})
   {
      Order* order = new EmptyOrder();
      order->iconIndex = 50;
      OrderStack* stack = new OrderStack();
      stack->percent = percent;
      stack->orders.push_back(order);
      plan->edges[3]->stacks.push_back(stack);
   }
   unit->plans.execInfos[0].currentEdgeID = 3;
   unit->plans.execInfos[0].percentIntoPosEdge = 0.5f;
   unit->setPosition(Point2F(300, 200));
   manager->drawPlans();
   // Of the three icons in the plan, the one at the middle waypoint belongs to an edge already
   // travelled and the one at 0.2 has been passed, which leaves the one at 0.8.
   EXPECT_EQ(shown(50, 31), 1u) << "only the stack ahead of the unit";
}

// With handles hidden the first stack after the waypoint's own ends the row; a stack before the
// edge's start is never drawn.
TEST_F(PlanDisplayTest, AWaypointsStacksStopAtTheFirstTimedOneWhileHandlesAreHidden)
{
   const struct
   {
      F32 time;
      bool hideHandles;
      U32 icons;
   } rows[] = {{5.0f, false, 2}, {5.0f, true, 1}, {-1.0f, false, 1}};
   // The fixture's own stack at time 0 gives one icon in every row. The added stack makes it two
   // at time 5 with handles shown, is cut off at time 5 with handles hidden, and does not count at
   // time -1 even with handles shown.
   for (const auto& row : rows)
   {
      Order* order = new EmptyOrder();
      order->iconIndex = 50;
      OrderStack* stack = new OrderStack();
      stack->time = row.time;
      stack->orders.push_back(order);
      plan->edges[2]->stacks.push_back(stack);
      PlanEditor::get().hideHandles = row.hideHandles;
      drawFrame();
      EXPECT_EQ(shown(50, 31), row.icons) << row.time << (row.hideHandles ? " hidden" : "");
      // The stack leaves the plan before it is deleted, so the plan holds no dead pointer when the
      // next row is drawn and each row starts from the plan as the fixture built it.
      plan->edges[2]->stacks.pop_back();
      delete stack;
   }
   PlanEditor::get().hideHandles = false;
}

// Ordinary lines and icons come from pool 31 whatever the team, so they cannot show a failed style
// lookup. The invalid waypoint piece, type 113, is looked up by the plan's style, which is 1 for
// team 1 and 0 for team 0.
TEST_F(PlanDisplayTest, StylesThePoolsDoNotHoldDrawNothing)
{
   // An invalid waypoint is drawn in the plan's own style: team 0's style 0 selects no pool.
   plan->edges[4]->asPlanTimeEdge()->invalidSpot = true;
   manager->drawPlans();
   EXPECT_EQ(shown(113, 1), 1u);
   unit->team = 0;
   manager->drawPlans();
   // Going through every kind makes sure the piece did not land in some other pool. A type need
   // not have a pool for each kind, so a null pool counts as empty.
   for (U32 kind = 0; kind < 32; kind++)
      EXPECT_EQ(manager->planElements()->typeAt(113)->poolOfKind(kind)
                    ? manager->planElements()->typeAt(113)->poolOfKind(kind)->inUse.size()
                    : 0u,
                0u)
          << kind;
   EXPECT_EQ(shown(3, 31), 2u) << "tinted pieces still draw";
   // The last argument moves team 0 from style 0 to 20, the same step as between the styles 1 and
   // 21 that the pivot test expects for team 1.
   EXPECT_EQ(Plan::displayStyle(unit, plan, 0), 0);
   EXPECT_EQ(Plan::displayStyle(unit, plan, 1), 20);
}

// A pivot splits the drawing in two: what lies before the pivot is drawn lower and dimmed, and the
// range from the pivot on is drawn as usual. With the pivot at edge 2, the first leg falls in the
// one pass and the second leg in the other.
TEST_F(PlanDisplayTest, ThePivotPassDimsWhatLiesOutsideTheRange)
{
   plan->pivotEdge = plan->edges[2]->asPlanTimeEdge();
   plan->edges[4]->asPlanTimeEdge()->invalidSpot = true;
   manager->drawPlans();
   // Pass 1 (style 21) draws edges 0 and 1 lowered; pass 2 (style 1) the range from the pivot on.
   ASSERT_EQ(shown(3, 31), 2u);
   // Sorting the two heights avoids relying on which pass took its piece from the pool first. The
   // dimmed leg lies at 0, below the 0.1 of the normal one.
   const F32 heights[2] = {placeOf(3, 31, 0).z, placeOf(3, 31, 1).z};
   EXPECT_NEAR(std::min(heights[0], heights[1]), 0.0f, 1e-5f);
   EXPECT_NEAR(std::max(heights[0], heights[1]), 0.1f, 1e-5f);
   EXPECT_EQ(shown(2, 31), 1u) << "the first drawn waypoint has no icon";
   EXPECT_EQ(shown(113, 1), 1u) << "the range's invalid waypoint, in the second pass's style";
   // The invalid waypoint is edge 4, inside the range, so the style of the first pass must not
   // have drawn it as well.
   EXPECT_EQ(shown(113, 21), 0u);
}

// Mate and enemy get the same short plan and the same wish to show it, which leaves the team as
// the sole difference between them. The selected plan has no invalid waypoint here, so every type
// 113 piece comes from one of the other two units.
TEST_F(PlanDisplayTest, WhichUnitsPlansAreDrawn)
{
   GamePlayer* mate = addUnit(2, 1, Point2F(500, 500));
   GamePlayer* enemy = addUnit(3, 2, Point2F(700, 700));
   for (GamePlayer* other : {mate, enemy})
   {
      Plan* own = new Plan();
      PlanTimeEdge* first = new PlanTimeEdge();
      PlanPosEdge* move = new PlanPosEdge();
      move->start.position = other->getPosition();
      move->end.position = other->getPosition() + Point2F(100, 0);
      PlanTimeEdge* last = new PlanTimeEdge();
      last->start.position = move->end.position;
      // Drawn in the plan's own style, which tells the plans apart.
      last->invalidSpot = true;
      own->edges.push_back(first);
      own->edges.push_back(move);
      own->edges.push_back(last);
      other->addPlan(own);
      other->showPlanDuringPlanning = true;
   }
   manager->drawPlans();
   // Style 21 is team 1's style 1 raised by 20. The enemy's plan would turn up as 12 or 22, so
   // both of those pools are checked.
   EXPECT_EQ(shown(113, 21), 1u) << "the team mate's shown plan, in its on-selected style";
   EXPECT_EQ(shown(113, 12), 0u) << "never the other team's";
   EXPECT_EQ(shown(113, 22), 0u);
   // An enemy plan drawn by mistake would also add its one leg and make this 4.
   EXPECT_EQ(shown(3, 31), 3u) << "the selected plan's two lines and the mate's one";

   // A team mate's plan is drawn only while the mate shows its plan during planning.
   mate->showPlanDuringPlanning = false;
   manager->drawPlans();
   EXPECT_EQ(shown(113, 21), 0u) << "the mate's plan, no longer shown";
   EXPECT_EQ(shown(3, 31), 2u) << "the selected plan's two lines alone";

   PlanEditor::get().reset();
   manager->drawPlans();
   EXPECT_EQ(drawnPlanPieceCount(), 0u) << "no plan without a selected unit";
}
TEST_F(PlanDisplayTest, AnAIControlledUnitsCurrentPlanIsDrawnBesideTheSelectedOne)
{
   // The selected unit's current plan is another than the selected: drawn only under AI control,
   // and with the plan debugging on the log says the selection should have been the current plan.
   Plan* current = new Plan();
   // A single leg running in another direction than the fixture's, so the frame gains exactly one
   // line if this plan is drawn.
   PlanPosEdge* move = new PlanPosEdge();
   move->start.position = Point2F(100, 100);
   move->end.position = Point2F(100, 400);
   current->edges.push_back(new PlanTimeEdge());
   current->edges.push_back(move);
   current->edges.push_back(new PlanTimeEdge());
   unit->addPlan(current);
   // Plans are numbered in the order they were added, so 1 is the new plan and 0 the fixture's,
   // which stays selected.
   unit->setCurrentPlan(1);
   const char* complaint = "we should have the currentPlan selected";
   // The lines are the selected plan's two, plus the current plan's one under AI control. The log
   // message needs both switches: debugging alone stays silent, because then the current plan is
   // not drawn either.
   const struct
   {
      bool controlAI, debugPlans;
      U32 lines;
      bool complains;
   } rows[] = {
       {false, false, 2, false}, {true, false, 3, false}, {true, true, 3, true}, {false, true, 2, false}};
   for (const auto& row : rows)
   {
      manager->controlAI = row.controlAI;
      gDebugPlans = row.debugPlans;
      // Made anew in every round and before the frame is drawn, so it holds the messages of this
      // row alone.
      VL2Test::ConsoleCapture capture;
      drawFrame();
      EXPECT_EQ(shown(3, 31), row.lines) << row.controlAI << row.debugPlans;
      EXPECT_EQ(capture.contains(complaint), row.complains) << row.controlAI << row.debugPlans;
   }
   manager->controlAI = false;
   gDebugPlans = false;
}

// Three orders share the middle stack: the fixture's without a target, one aiming at a point, and
// one aiming at a unit. Only the second has a target icon, so type 61 stays at one while the
// number of target lines depends on whether the unit lives.
TEST_F(PlanDisplayTest, OrdersDrawConnectorsTargetLinesAndTargetIcons)
{
   // A second order aims at a point, a third at a unit that has died.
   GamePlayer* victim = addUnit(7, 2, Point2F(900, 900));
   // A dead target leaves the order's icon and connector in place and drops the line. Once the
   // unit is alive again the same order draws its line, so nothing about the order itself has to
   // be repaired.
   victim->alive = false;
   OrderStack* stack = plan->edges[2]->stacks[0];
   Order* aimed = new EmptyOrder();
   aimed->iconIndex = 50;
   aimed->lineStyle = 60;
   aimed->targetIconIndex = 61;
   aimed->targetPoint = Point2F(500, 100);
   Order* atDead = new EmptyOrder();
   atDead->iconIndex = 50;
   atDead->lineStyle = 60;
   atDead->targetIsUnit = true;
   atDead->targetUnitId = 7;
   stack->orders.push_back(aimed);
   stack->orders.push_back(atDead);
   manager->drawPlans();
   EXPECT_EQ(shown(50, 31), 3u);
   EXPECT_EQ(shown(9, 31), 3u) << "one connector an icon";
   EXPECT_EQ(shown(60, 31), 1u) << "no line to a dead target";
   EXPECT_EQ(shown(61, 31), 1u);
   const Point3F target = placeOf(61, 31);
   const Point3F expected = gameToWorldCoord(Point3F(500, 100, 0.1f), true);
   EXPECT_NEAR(target.x, expected.x, 1e-4f);
   EXPECT_NEAR(target.y, expected.y, 1e-4f);
   // The line runs from the icon to the target: its midpoint lies halfway.
   const Point3F from = gameToWorldCoord(Point3F(aimed->iconPos.x, aimed->iconPos.y, 0), true);
   // The line starts at the order's icon, not at the stack, because this order is not the selected
   // one. The test of the selected order covers the other case.
   const Point3F line = placeOf(60, 31);
   EXPECT_NEAR(line.x, (from.x + expected.x) * 0.5f, 1e-4f);
   EXPECT_NEAR(line.y, (from.y + expected.y) * 0.5f, 1e-4f);

   victim->alive = true;
   manager->drawPlans();
   EXPECT_EQ(shown(60, 31), 2u);

   // With plan font 1 declared, each of the three icons shows its number, 1 to 3.
   for (const char* name : {"GlyphOne", "GlyphTwo", "GlyphThree"})
      addChild<SceneObject>(makePrefab(name));
   manager->registerDynamicPrefab(glyphRecord("PET_GlyphOne", "GlyphOne"));
   manager->registerDynamicPrefab(glyphRecord("PET_GlyphTwo", "GlyphTwo"));
   manager->registerDynamicPrefab(glyphRecord("PET_GlyphThree", "GlyphThree"));
   // Has to follow the registrations and come before the font is declared: it gives the new
   // records their type numbers, here 192 to 194 in the order registered, and the font names its
   // glyphs by type.
   manager->planElements()->initTypes();
   // The string pairs a character code with a glyph's type name, so 49, 50 and 51 stand for the
   // digits 1, 2 and 3. The last argument is the size of 12 units that the expected places below
   // build on.
   eval("declarePrefabFont(1, \"49;PET_GlyphOne;50;PET_GlyphTwo;51;PET_GlyphThree\", 12);");
   manager->drawPlans();
   for (U32 glyph = 192; glyph < 195; glyph++)
      EXPECT_EQ(shown(glyph, 31), 1u) << glyph;
   // Each number starts at the left edge of its 12-unit square, centred 14 units beside its icon
   // on the positive-x side of the row.
   const Point2F row = stack->orders[1]->iconPos - stack->orders[0]->iconPos;
   // The row's direction depends on the layout, so it is taken from the first two icons, turned to
   // (y, -x) and made one unit long. The sign is flipped if needed so that the numbers are
   // expected on the side where x grows.
   Point2F side = Point2F(row.y, -row.x) * (1.0f / row.len());
   if (side.x < 0.0f)
      side = -side;
   // The width comes from the font itself, in world units. A glyph's piece is placed by its
   // centre, so it is expected half this width to the right of the left edge.
   const F32 advance = measureFontText("1", Point3F(0, 0, 0), 1, -1.0f, -1.0f).extent.x;
   for (U32 k = 0; k < 3; k++)
   {
      const Point2F centre = stack->orders[k]->iconPos + side * 14.0f;
      const Point3F left = gameToWorldCoord(Point3F(centre.x - 6.0f, centre.y, 0.1f), true);
      const Point3F glyph = placeOf(192 + k, 31);
      EXPECT_NEAR(glyph.x, left.x + advance * 0.5f, 1e-4f) << k;
      EXPECT_NEAR(glyph.y, left.y, 1e-4f) << k;
   }
   // Plan font 1 outlives the test, and with it declared the icons of other tests would gain
   // number pieces.
   clearPrefabFonts();
}
// Handles and connectors share piece type 9, so the counts mix them: one connector for the
// fixture's icon, one handle at the selected point, and later one at the hovered point.
TEST_F(PlanDisplayTest, TheSelectedPointOfALineGetsAHandleAcrossIt)
{
   PlanSelection& selected = PlanEditor::get().selected;
   selected.edge = plan->edges[1];
   selected.percent = 0.5f;
   manager->drawPlans();
   // The connector of the order icon, then the handle at the middle of the first leg.
   ASSERT_EQ(shown(9, 31), 2u);
   const Point3F middle = gameToWorldCoord(Point3F(200, 100, 0), true);
   // Either of the two pieces may have been taken first, so both are looked at. Halfway along the
   // leg from (100, 100) to (300, 100) is (200, 100).
   bool found = false;
   for (U32 i = 0; i < 2; i++)
   {
      const Point3F at = placeOf(9, 31, i);
      found = found || (std::fabs(at.x - middle.x) < 1e-4f && std::fabs(at.y - middle.y) < 1e-4f);
   }
   EXPECT_TRUE(found);
   selected.stack = plan->edges[1]->stacks.empty() ? nullptr : plan->edges[1]->stacks[0];
   PlanEditor::get().mouseOverSelected.edge = plan->edges[3];
   PlanEditor::get().mouseOverSelected.percent = 0.25f;
   manager->drawPlans();
   EXPECT_EQ(shown(9, 31), 3u) << "the hovered point of the second leg too";
}
// Sets up the context by hand and reads back what setElementKind derives from it, without drawing.
// Colour and pool depend on kind, style and mode together, so each row fixes all three.
TEST_F(PlanDisplayTest, TheDrawContextPicksPoolAndTintByKind)
{
   const ColorF white(1, 1, 1, 1), line(0.2f, 0.4f, 0.6f, 1.0f), team(0.8f, 0.1f, 0.1f, 1.0f),
       ally(0.3f, 0.9f, 0.3f, 1.0f);
   // The values index the tints array further down, so their order has to match it: none, the
   // colour tint, the line tint.
   enum Tint
   {
      None,
      Colour,
      Line
   };
   // Styles 21 and 22 turn the line or team colour into the ally colour, except in dimmed mode 2.
   // Dimming takes a tenth of each channel and keeps alpha, so (0.2, 0.4, 0.6, 1) becomes (0.02,
   // 0.04, 0.06, 1). Kind 1 is untinted from pool 30, and kind 8 uses the pool of the style
   // itself.
   const struct
   {
      S32 kind, style;
      U8 mode;
      S32 pool;
      ColorF colour;
      Tint tint;
      bool custom;
   } rows[] = {
       {0, 1, 0, 31, line, Colour, false},
       {5, 11, 0, 31, line, Colour, false},
       {0, 21, 0, 31, ally, Colour, false},
       {6, 22, 0, 31, ally, Colour, false},
       {1, 1, 0, 30, white, None, true},
       {2, 1, 0, 31, team, Line, true},
       {2, 21, 0, 31, ally, Line, true},
       {3, 1, 0, 31, line, Line, true},
       {7, 12, 0, 31, line, Line, true},
       {8, 12, 0, 12, white, None, false},
       // Dimmed: the ally colour gives way to the line colour and tints are darkened.
       {0, 1, 2, 31, ColorF(0.02f, 0.04f, 0.06f, 1.0f), Colour, false},
       {2, 21, 2, 31, ColorF(0.02f, 0.04f, 0.06f, 1.0f), Line, true},
       {1, 1, 2, 30, white, None, true},
   };
   for (const auto& row : rows)
   {
      PlanDrawContext context;
      context.colours.line = line;
      context.colours.team = team;
      context.colours.ally = ally;
      context.displayStyle = row.style;
      context.mode = row.mode;
      context.pulse = 512.0f;
      // Comes after the colours, style, mode and pulse, because it works out the pool, the colour
      // and the tints from them. A value set later would not show in the results.
      context.setElementKind(row.kind);
      SCOPED_TRACE(testing::Message()
                   << "kind " << row.kind << " style " << row.style << " mode " << int(row.mode));
      EXPECT_EQ(context.poolStyle, row.pool);
      EXPECT_EQ(context.customColour, row.custom);
      const ColorF& expected = row.colour;
      EXPECT_NEAR(context.colour.red, expected.red, 1e-5f);
      EXPECT_NEAR(context.colour.green, expected.green, 1e-5f);
      EXPECT_NEAR(context.colour.blue, expected.blue, 1e-5f);
      EXPECT_NEAR(context.colour.alpha, expected.alpha, 1e-5f);
      const BaseMaterialModifier* tints[] = {nullptr, &context.colourTint, &context.lineTint};
      // Compares addresses: the context must point at its own tint object, or at none.
      EXPECT_EQ(context.tint, tints[row.tint]);
      if (row.tint == Colour)
      {
         EXPECT_NEAR(context.colourTint.colour.green, expected.green, 1e-5f);
      }
      if (row.tint == Line)
      {
         EXPECT_NEAR(context.lineTint.colour.green, expected.green, 1e-5f);
      }
      // A pulse of 512 over 1024 gives 0.5, and the scroll is filled in even for kinds that do not
      // use the line tint.
      EXPECT_FLOAT_EQ(context.lineTint.scroll, 0.5f) << "the pulse over 1024";
   }
}

TEST_F(PlanDisplayTest, TheSelectedWaypointPulsesWithTheSelectionTicker)
{
   StrongRefPtr<TickerValueData<float>> table(new TickerValueData<float>());
   // All values are equal, so the size does not depend on how far the ticker has moved when the
   // frame is drawn: 2.0 times 0.1 gives the 0.2 checked below.
   table->values = {2.0f, 2.0f, 2.0f};
   manager->registerTickerData("WaypointSelectionTicker", table.get());
   PlanEditor& editor = PlanEditor::get();
   editor.tickers[0] = manager->addValueTicker("WaypointSelectionTicker");
   ASSERT_NE(editor.tickers[0], nullptr);
   // The fractions tell cutting off from rounding: the marker is expected at (300, 100), while
   // rounding would put it at (301, 101).
   plan->edges[2]->start.position = Point2F(300.7f, 100.6f);
   editor.selected.edge = plan->edges[2];
   editor.selected.time = 0.0f;
   manager->drawPlans();
   ASSERT_EQ(shown(114, 30), 1u) << "in the neutral pool";
   PFXInstance* pulse = manager->planElements()->typeAt(114)->poolOfKind(30)->inUse[0];
   const MatrixF& placed = pulse->objects[0]->transformRef();
   const Point3F expected = gameToWorldCoord(Point3F(300, 100, 0.1f), true);
   EXPECT_NEAR(placed.getPosition().x, expected.x, 1e-4f) << "at whole game units";
   EXPECT_NEAR(placed.getPosition().y, expected.y, 1e-4f);
   EXPECT_NEAR(placed.getColumn(0).len(), 0.2f, 1e-4f) << "the ticker's value times 0.1";

   // Not for an invalid waypoint, a selected order, a unit waiting to deploy or without a ticker.
   plan->edges[2]->asPlanTimeEdge()->invalidSpot = true;
   manager->drawPlans();
   EXPECT_EQ(shown(114, 30), 0u);
   plan->edges[2]->asPlanTimeEdge()->invalidSpot = false;
   editor.selected.order = icon;
   manager->drawPlans();
   EXPECT_EQ(shown(114, 30), 0u);
   editor.selected.order = nullptr;
   gWaitingToDeployUnit = true;
   manager->drawPlans();
   gWaitingToDeployUnit = false;
   EXPECT_EQ(shown(114, 30), 0u);
   manager->removeValueTicker(editor.tickers[0]);
   // The manager has dropped the ticker, so the editor's pointer is cleared before the next frame
   // could read it. A null ticker is a valid state and simply means no pulse.
   editor.tickers[0] = nullptr;
   manager->drawPlans();
   EXPECT_EQ(shown(114, 30), 0u);
}

// Calls the line function directly with one full wall from x = 200 to 210 across the line's height
// y = 50. Type 117 is the dotted part up to the stop, type 119 the rest beyond it.
TEST_F(PlanDisplayTest, TestedLinesStopAtTheFirstWall)
{
   state->terrain->walls.push_back(GameTest::castFixtureWall(200, 0, 10, 400, false));
   // In order: a line ending at 150 before the wall; one to 300 cut at 200 with the rest shown;
   // the same with the rest left out; and one to 150 that is extended and so still runs on to the
   // wall at 200.
   const struct
   {
      Point2F from, to;
      bool showRest, extend;
      F32 stopX;
      U32 dotted, ignored;
   } rows[] = {
       {Point2F(100, 50), Point2F(150, 50), true, false, 150, 1, 0},
       {Point2F(100, 50), Point2F(300, 50), true, false, 200, 1, 1},
       {Point2F(100, 50), Point2F(300, 50), false, false, 200, 1, 0},
       {Point2F(100, 50), Point2F(150, 50), true, true, 200, 1, 1},
   };
   for (const auto& row : rows)
   {
      PlanDrawContext context;
      context.displayStyle = 1;
      context.setElementKind(3);
      const Point2F stop = drawTestedLine(context, 117, row.from, row.to, row.showRest, row.extend);
      SCOPED_TRACE(testing::Message()
                   << "to " << row.to.x << " rest " << row.showRest << " extend " << row.extend);
      EXPECT_NEAR(stop.x, row.stopX, 1e-3f);
      EXPECT_NEAR(stop.y, 50.0f, 1e-3f);
      EXPECT_EQ(shown(117, 31), row.dotted);
      EXPECT_EQ(shown(119, 31), row.ignored);
      // No frame is drawn between the rows, so nothing else gives the pieces back, and the next
      // row would count them too.
      releaseDrawnPlanPieces();
   }
   // Walls belong to the turn state. Without one the function draws nothing and returns (-1, -1),
   // which callers must not take for a point on the map.
   manager->setTurnState(nullptr);
   PlanDrawContext context;
   context.displayStyle = 1;
   context.setElementKind(3);
   const Point2F none = drawTestedLine(context, 117, Point2F(0, 0), Point2F(10, 0), true, false);
   EXPECT_EQ(none.x, -1.0f);
   EXPECT_EQ(none.y, -1.0f);
   EXPECT_EQ(drawnPlanPieceCount(), 0u);
}

// A full wall ends the shot, while a low one lets it through and may add a cover piece of type
// 119. Only a low wall near the target counts as cover: at x = 380 it is 20 units short of the
// target at 400, at x = 120 it is next to the shooter.
TEST_F(PlanDisplayTest, LinesOfFireEndWhereTheShotWouldAndShowTheTargetsCover)
{
   PlanElementRegistry& registry = *manager->planElements();
   const Point2F from(100, 50);
   const struct
   {
      const char* what;
      S32 wall; // 0 none, 1 full, 2 low
      F32 wallX;
      bool cover, extend;
      F32 toX, endX;
      U32 covered;
   } rows[] = {
       {"open ground", 0, 0, true, false, 400, 400, 0},
       {"a full wall stops it", 1, 200, true, false, 400, 200, 0},
       {"a low wall by the target covers it", 2, 380, true, false, 400, 400, 1},
       {"cover not asked for", 2, 380, false, false, 400, 400, 0},
       {"a low wall by the shooter covers nothing", 2, 120, true, false, 400, 400, 0},
       {"extended to 1000 units", 0, 0, true, true, 150, 1100, 0},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.what);
      state->terrain->clearWalls();
      if (row.wall)
         state->terrain->walls.push_back(GameTest::castFixtureWall(row.wallX, -100, 10, 300, row.wall == 2));
      // Made anew for each row because the function may write to it: with extend set, the end
      // moves to 1000 units from the start, so 150 becomes 100 + 1000 = 1100. A wall that stops
      // the shot changes the returned point and leaves this one alone.
      Point2F to(row.toX, 50);
      PFXInstanceHandle handle;
      const Point2F end = drawLineOfFire(registry, 31, 60, from, to, row.cover, false, &handle, row.extend);
      EXPECT_NEAR(end.x, row.endX, 1e-3f);
      EXPECT_NEAR(end.y, 50.0f, 1e-3f);
      EXPECT_NEAR(to.x, row.extend ? 1100.0f : row.toX, 1e-3f) << "the caller's end moves only when extended";
      ASSERT_EQ(shown(60, 31), 1u);
      EXPECT_EQ(shown(119, 31), row.covered);
      // The piece lies along the line, at the midpoint of its world ends just above the ground.
      PFXInstance* line = registry.typeAt(60)->poolOfKind(31)->inUse[0];
      const MatrixF& placed = line->objects[0]->transformRef();
      const Point3F a = gameToWorldCoordFrom2D(from, true), b = gameToWorldCoordFrom2D(end, true);
      const Point3F middle = (a + b) * 0.5f;
      EXPECT_NEAR(placed.getPosition().x, middle.x, 1e-3f);
      EXPECT_NEAR(placed.getPosition().y, middle.y, 1e-3f);
      EXPECT_NEAR(placed.getPosition().z, middle.z + 0.01f, 1e-4f);
      // The piece is stretched along its second axis, so the length of that matrix column is the
      // length of the drawn line in world units.
      EXPECT_NEAR(placed.getColumn(1).len(), (b - a).len(), 1e-3f) << "as long as the line";
      // When there is a cover piece, the handle refers to that and no longer to the line.
      PFXInstance* last = row.covered ? registry.typeAt(119)->poolOfKind(31)->inUse[0] : line;
      EXPECT_EQ(PFXInstance::resolve(handle), last) << "the caller's handle tracks the last piece laid";
      // These pieces were placed through the registry without a frame, so they are returned the
      // same way before the next row counts.
      registry.recycleAll();
   }
   manager->setTurnState(nullptr);
   Point2F to(400, 50);
   // Also shows that the handle may be null, and that extend does not move the end point when
   // there is no turn to test against.
   const Point2F none = drawLineOfFire(registry, 31, 60, from, to, true, false, nullptr, true);
   EXPECT_EQ(none.x, -1.0f);
   EXPECT_EQ(none.y, -1.0f);
   EXPECT_EQ(to.x, 400.0f) << "nothing moves without a turn";
   EXPECT_EQ(shown(60, 31), 0u);
}

TEST_F(PlanDisplayTest, TheCursorLineRunsFromTheSelectedPointToTheMouse)
{
   // This local block takes the place of the fixture's member of the same name. It ends with the
   // test, so the unit's pointer to it is cleared in the last line.
   std::unique_ptr<GamePlayerData> data(new GamePlayerData());
   data->maxRange = 100.0f;
   unit->dataBlock = data.get();
   // The trigger below lives on the stack, so the manager must have its former zone back before
   // the test returns.
   GameTrigger* previousZone = manager->gameZoneTrigger();
   GameTrigger zone("GameZone", RectF(0, 0, 1000, 1000));
   PlanEditor& editor = PlanEditor::get();
   editor.selected.edge = plan->edges[1];
   editor.selected.percent = 0.5f;
   editor.mouseGroundPointSet = true;
   // The line starts at (200, 100) and the reach is 100. The mouse at y = 150 is 50 away and gets
   // the dotted line, at y = 300 it is 200 away and gets the other piece, and y = 2000 lies
   // outside the zone, which ends at 1000.
   const struct
   {
      bool withZone;
      Point2F mouse;
      U32 dotted, ignored;
   } rows[] = {
       {false, Point2F(200, 150), 0, 0}, // no game zone
       {true, Point2F(200, 150), 1, 0},  // within reach
       {true, Point2F(200, 300), 0, 1},  // beyond it
       {true, Point2F(200, 2000), 0, 0}, // the mouse outside the zone
   };
   for (const auto& row : rows)
   {
      manager->setGameZoneTrigger(row.withZone ? &zone : nullptr);
      editor.mouseGroundPoint = row.mouse;
      manager->drawPlans();
      SCOPED_TRACE(testing::Message() << "mouse " << row.mouse.y << " zone " << row.withZone);
      EXPECT_EQ(shown(117, 31), row.dotted);
      EXPECT_EQ(shown(119, 31), row.ignored);
   }
   // The dotted line starts at the selected point (200, 100), halfway along the first leg.
   editor.mouseGroundPoint = Point2F(200, 150);
   manager->drawPlans();
   const Point3F mid = gameToWorldCoord(Point3F(200, 125, 0), true);
   EXPECT_NEAR(placeOf(117, 31).x, mid.x, 1e-4f);
   EXPECT_NEAR(placeOf(117, 31).y, mid.y, 1e-4f);
   // Nothing once playback has left the turn start.
   manager->playbackTime = manager->turnStartTime + 100.0f;
   manager->drawPlans();
   EXPECT_EQ(shown(117, 31), 0u);
   manager->playbackTime = manager->turnStartTime;
   manager->setGameZoneTrigger(previousZone);
   unit->dataBlock = nullptr;
}

// Walks one ring piece, type 77, through the selected order, a drag and the hovered order. The
// editor's state is changed step by step, so each count depends on the lines before it.
TEST_F(PlanDisplayTest, SelectionRingsMarkTheSelectedOrderAndTheHoveredTarget)
{
   OrderStack* stack = plan->edges[2]->stacks[0];
   Order* aimed = new EmptyOrder();
   aimed->iconIndex = 50;
   aimed->targetIconIndex = 61;
   aimed->targetPoint = Point2F(500, 100);
   stack->orders.push_back(aimed);
   PlanEditor& editor = PlanEditor::get();
   manager->drawPlans();
   EXPECT_EQ(shown(77, 31), 0u) << "nothing selected or hovered";

   editor.selected.order = icon;
   manager->drawPlans();
   ASSERT_EQ(shown(77, 31), 1u);
   const Point3F at = gameToWorldCoord(Point3F(icon->iconPos.x, icon->iconPos.y, 0.1f), true);
   EXPECT_NEAR(placeOf(77, 31).x, at.x, 1e-4f);
   icon->showSelectionRing = false;
   manager->drawPlans();
   EXPECT_EQ(shown(77, 31), 0u) << "an order without its ring";
   icon->showSelectionRing = true;
   // The order is both selected and under the mouse here, and its ring is switched on again, so it
   // is the drag alone that removes the rings.
   editor.dragInProgress = true;
   editor.mouseOverSelected.order = icon;
   manager->drawPlans();
   EXPECT_EQ(shown(77, 31), 0u) << "the drop target shows none";
   editor.dragInProgress = false;
   editor.selected.order = nullptr;

   // The mouse over the target icon rings the target, a little larger than an icon.
   editor.mouseOverSelected.order = aimed;
   // This flag says the mouse is over the order's target and not over its icon. It adds the second
   // ring and the icon keeps its own.
   editor.mouseOverSelected.secondary = true;
   manager->drawPlans();
   ASSERT_EQ(shown(77, 31), 2u) << "the hovered icon and its target";
   const Point3F target = gameToWorldCoord(Point3F(500, 100, 0.1f), true);
   bool ringed = false;
   for (U32 i = 0; i < 2; i++)
   {
      const MatrixF& placed =
          manager->planElements()->typeAt(77)->poolOfKind(31)->inUse[i]->objects[0]->transformRef();
      if (std::fabs(placed.getPosition().x - target.x) < 1e-4f)
      {
         ringed = true;
         // The target's ring is 25 game units wide, or 2.5 in world units at 0.1 each, compared
         // with the 18 units of an order icon.
         EXPECT_NEAR(placed.getColumn(0).len(), 0.1f * 25.0f, 1e-4f);
      }
   }
   EXPECT_TRUE(ringed);

   // A hidden target draws no icon, but the mouse over the place it can be picked still rings it.
   EXPECT_EQ(shown(61, 31), 1u);
   aimed->hideTarget = true;
   manager->drawPlans();
   EXPECT_EQ(shown(61, 31), 0u);
   EXPECT_EQ(shown(77, 31), 2u) << "the hovered icon and its hidden target";
}

// The plan has three waypoints and the last gets no wall, which leaves 2. With a pivot at edge 2
// the waypoint at edge 0 falls into the first pass and drops out as well, which leaves 1.
TEST_F(PlanDisplayTest, WaypointWallsStandAtEveryWaypointButTheLast)
{
   gEnableWaypointWalls = true;
   manager->drawPlans();
   EXPECT_EQ(manager->planElements()->waypointWallCount(), 2u);
   gEnableWaypointWalls = false;
   // The walls are counted until the frame start clears them, so switching the flag off and
   // drawing is not enough to bring the count to 0.
   manager->onStartRender();
   manager->drawPlans();
   EXPECT_EQ(manager->planElements()->waypointWallCount(), 0u) << "the frame start forgets them";
   // The first pass of a pivot plan draws no extras: only the range's waypoints get walls.
   gEnableWaypointWalls = true;
   plan->pivotEdge = plan->edges[2]->asPlanTimeEdge();
   manager->drawPlans();
   EXPECT_EQ(manager->planElements()->waypointWallCount(), 1u);
   gEnableWaypointWalls = false;
}
TEST_F(PlanDisplayTest, AnOrdersLabelSpansPartOfItsIconAboveIt)
{
   addChild<SceneObject>(makePrefab("GlyphOne"));
   manager->registerDynamicPrefab(glyphRecord("PET_GlyphOne", "GlyphOne"));
   manager->planElements()->initTypes();
   eval("declarePrefabFont(1, \"49;PET_GlyphOne\", 12);");
   icon->text = "11";
   manager->drawPlans();
   // Font 1 is declared, yet no glyph is drawn: a single order in a stack gets no number. All the
   // glyphs counted below therefore belong to the label.
   EXPECT_EQ(shown(192, 31), 0u) << "no label unless asked";
   icon->showText = true;
   manager->drawPlans();
   // Two pieces of the same glyph, one for each character of the text.
   ASSERT_EQ(shown(192, 31), 2u);
   const Point3F first = placeOf(192, 31, 0), second = placeOf(192, 31, 1);
   const Point3F above = gameToWorldCoord(Point3F(icon->iconPos.x, icon->iconPos.y, 11.0f), true);
   EXPECT_NEAR(first.z, above.z, 1e-4f) << "at game height 11";
   // The text is scaled to 0.6 of an icon (world units): both glyphs lie within that span around
   // the icon.
   const F32 span = 0.1f * 0.6f * kOrderIconSize;
   for (const Point3F& glyph : {first, second})
   {
      EXPECT_GE(glyph.x, above.x - span * 0.5f - 1e-4f);
      EXPECT_LE(glyph.x, above.x + span * 0.5f + 1e-4f);
   }
   EXPECT_LT(first.x, second.x);
   icon->text = "";
   manager->drawPlans();
   EXPECT_EQ(shown(192, 31), 0u) << "an empty text draws nothing";
   clearPrefabFonts();
}

// Draws three aim kinds twice, first with edge 0 selected and then with their own edge 2. On their
// own edge the real target is shown and can be dragged; elsewhere a target close to the icon gives
// just the direction.
TEST_F(PlanDisplayTest, AimOrdersShowTheirTargetsByTheEdgeTheyAreDrawnOn)
{
   const Point2F point(500, 100);
   CheckLocationOrder2* check = addToMiddleStack(new CheckLocationOrder2(point));
   IndirectFireOrder* fire = addToMiddleStack(new IndirectFireOrder(point));
   MoveAimFocusOrder* focus = addToMiddleStack(new MoveAimFocusOrder(point));
   struct Row
   {
      Order* order;
      S32 elsewhereIcon, selectedIcon;
      bool elsewhereDraggable;
   };
   const Row rows[] = {
       {check, 51, 51, true},
       {fire, 61, 39, false},
       {focus, 61, 39, true},
   };
   PlanEditor& editor = PlanEditor::get();
   for (bool onSelectedEdge : {false, true})
   {
      editor.selected.edge = plan->edges[onSelectedEdge ? 2 : 0];
      manager->drawPlans();
      for (const Row& row : rows)
      {
         SCOPED_TRACE(testing::Message()
                      << getOrderTypeName(row.order->type) << " selected edge " << onSelectedEdge);
         // Elsewhere a short arrow 19 units from the icon points at the target.
         const Point2F towards = point - row.order->iconPos;
         expectNear(row.order->targetPoint,
                    onSelectedEdge ? point : row.order->iconPos + towards * (19.0f / towards.len()));
         EXPECT_EQ(row.order->targetIconIndex, onSelectedEdge ? row.selectedIcon : row.elsewhereIcon);
         EXPECT_EQ(row.order->targetDraggable, onSelectedEdge || row.elsewhereDraggable);
         // Picking finds the target where it is drawn.
         EXPECT_EQ(row.order->targetRectValid, row.order->targetDraggable);
      }
   }

   // An aim kept as an offset shows its target that far from its icon; drawing never changes the
   // offset. Not yet laid out (while its target is dragged), the offset is the map point.
   MoveAimOrder3* aim = addToMiddleStack(new MoveAimOrder3(Point2F(0, 80)));
   aim->offsetLaidOut = true;
   // Two frames, because a drawing that wrote the target's place back into the offset would still
   // look right in the first and drift in the second.
   for (int frame = 0; frame < 2; frame++)
      manager->drawPlans();
   expectNear(aim->targetPoint, aim->iconPos + Point2F(0, 80));
   EXPECT_EQ(aim->offset, Point2F(0, 80));
   aim->offsetLaidOut = false;
   // With offsetLaidOut false the value is read as a place on the map and not added to the icon's
   // position, and drawing must leave both the value and the flag as they are.
   aim->offset = Point2F(600, 650);
   manager->drawPlans();
   expectNear(aim->targetPoint, Point2F(600, 650));
   EXPECT_EQ(aim->offset, Point2F(600, 650));
   EXPECT_FALSE(aim->offsetLaidOut);

   // Dragged with the orders, the offset's target goes with the icon under the mouse.
   aim->offsetLaidOut = true;
   aim->offset = Point2F(0, 80);
   editor.selected.order = aim;
   editor.dragInProgress = editor.orderDragInProgress = true;
   editor.orderDragPoint = Point2F(250, 150);
   manager->drawPlans();
   // The dragged icon sits at the mouse (250, 150), and the offset (0, 80) on top of it gives
   // (250, 230).
   expectNear(aim->targetPoint, Point2F(250, 230));
   editor.dragInProgress = editor.orderDragInProgress = false;
   editor.selected.order = nullptr;

   // While the tutorial runs, the focus order's drawn target is kept for the scripts.
   gcmIsTutorial = true;
   // With edge 0 selected the focus order shows its short arrow, so the place kept for the scripts
   // is the drawn one and not the point the order aims at.
   editor.selected.edge = plan->edges[0];
   manager->drawPlans();
   gcmIsTutorial = false;
   expectNear(lastFocusAimOrderTargetRenderPos, focus->targetPoint);
   char expected[64];
   std::snprintf(expected, sizeof(expected), "%g %g", double(focus->targetPoint.x),
                 double(focus->targetPoint.y));
   EXPECT_EQ(eval("getLastFocusAimOrderTargetRenderPos();"), expected);
}

// The cone starts at the order's stack and not at its icon or the unit, so all headings here are
// measured from (300, 100). The focus zones depend on the datablock and on the distance between
// stack and target.
TEST_F(PlanDisplayTest, TheSelectedAimOrderShowsItsViewConeAndFocusZones)
{
   GamePlayerData* block = giveDataBlock();
   const Point2F stackPoint(300, 100), target(300, 400);
   MoveAimFocusOrder* focus = addToMiddleStack(new MoveAimFocusOrder(target));
   PlanEditor& editor = PlanEditor::get();
   drawFrame();
   EXPECT_TRUE(cones().empty()) << "only for the selected order";
   EXPECT_TRUE(zones().empty());

   editor.selected.order = focus;
   block->outerFocusTTAMult = 1.0f;
   drawFrame();
   ASSERT_EQ(cones().size(), 1u);
   const ViewconeRender::Params& cone = cones()[0]->params();
   expectNear(cone.position, worldOf(stackPoint));
   EXPECT_NEAR(cone.heading, GameMath::headingOf(target - stackPoint), 1e-4f);
   EXPECT_FLOAT_EQ(cone.coneAngle, 90.0f);
   EXPECT_FLOAT_EQ(cone.range, 30.0f) << "the sight range in world units";
   EXPECT_FLOAT_EQ(cone.colour.red, 1.0f);
   ASSERT_EQ(zones().size(), 2u) << "the outer zone, then the inner";
   // Along u = (0, 1) and n = (1, 0): the outer triangle points back at the unit, the inner
   // diamond sits on the target.
   const Point2F outer[4] = {Point2F(330, 420), Point2F(300, 320), Point2F(270, 420), Point2F(300, 420)};
   const Point2F inner[4] = {Point2F(300, 420), Point2F(310, 400), Point2F(300, 380), Point2F(290, 400)};
   for (U32 i = 0; i < 4; i++)
   {
      expectNear(zones()[0]->params().corners[i], worldOf(outer[i]));
      expectNear(zones()[1]->params().corners[i], worldOf(inner[i]));
   }
   EXPECT_EQ(zones()[0]->materialName(), gInternTable->intern("DefaultAlternatePlayerAimTargetMaterial"));
   EXPECT_EQ(zones()[1]->materialName(), gInternTable->intern("DefaultPlayerAimTargetMaterial"));

   // No outer zone without its multiplier; no zones at all outside the focus range.
   block->outerFocusTTAMult = -1.0f;
   drawFrame();
   EXPECT_EQ(zones().size(), 1u);
   // The target is 300 units from the stack, so a limit of 200 puts it out of focus range. Both
   // zones go, and the cone stays because it does not depend on that range.
   block->maxFocusAimRange = 200.0f;
   drawFrame();
   EXPECT_EQ(zones().size(), 0u);
   EXPECT_EQ(cones().size(), 1u);

   // The other aim kinds show the cone towards their target; indirect fire none.
   const Point2F east(600, 100);
   struct Row
   {
      Order* order;
      U32 cones;
   };
   MoveAimOrder3* offsetAim = new MoveAimOrder3(Point2F(0, -80));
   offsetAim->offsetLaidOut = true;
   const Row rows[] = {
       {addToMiddleStack(new CheckLocationOrder2(east)), 1},
       {addToMiddleStack(new MoveAimOrder2(east)), 1},
       {addToMiddleStack(offsetAim), 1},
       {addToMiddleStack(new IndirectFireOrder(east)), 0},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(getOrderTypeName(row.order->type));
      editor.selected.order = row.order;
      drawFrame();
      ASSERT_EQ(cones().size(), row.cones);
      if (row.cones == 0)
         continue;
      // For the aim kept as an offset, the offset itself is the direction, so its heading is
      // expected without reference to the stack's position.
      const F32 expected = row.order == offsetAim ? GameMath::headingOf(Point2F(0, -80))
                                                  : GameMath::headingOf(east - stackPoint);
      EXPECT_NEAR(cones()[0]->params().heading, expected, 1e-4f);
   }
   // While its target is dragged the offset holds the map point under the mouse.
   offsetAim->offset = east;
   editor.selected.order = offsetAim;
   editor.secondaryDragInProgress = true;
   drawFrame();
   editor.secondaryDragInProgress = false;
   ASSERT_EQ(cones().size(), 1u);
   EXPECT_NEAR(cones()[0]->params().heading, GameMath::headingOf(east - stackPoint), 1e-4f);
   // Nothing without a selected unit's datablock.
   unit->dataBlock = nullptr;
   drawFrame();
   EXPECT_TRUE(cones().empty());
}

// Follows one indirect fire order and then a focus order through the two kinds of drag.
// orderDragInProgress means the order's own icon is being moved, secondaryDragInProgress its
// target.
TEST_F(PlanDisplayTest, DraggingAnOrderOrItsTargetDrawsDottedLines)
{
   PlanEditor& editor = PlanEditor::get();
   const Point2F point(500, 100);
   IndirectFireOrder* fire = addToMiddleStack(new IndirectFireOrder(point));
   editor.selected.edge = plan->edges[2];
   editor.selected.order = fire;
   manager->drawPlans();
   EXPECT_EQ(shown(121, 31), 1u) << "its own line while nothing is dragged";

   // Dragged with a place to drop: the dotted line from its target to the drop position (whole
   // units), and the connector from there to the icon under the mouse.
   editor.dragInProgress = editor.orderDragInProgress = true;
   editor.orderDragPoint = Point2F(250, 150);
   editor.dropTarget.setPlan(plan);
   editor.dropTarget.edge = plan->edges[1];
   // 0.5025 of a leg 200 long is 100.5, which makes the drop position (200.5, 100). The dotted
   // line ends at that point cut to (200, 100), while the connector uses the exact one.
   editor.dropTarget.percent = 0.5025f;
   editor.dropTargetValid = true;
   manager->drawPlans();
   EXPECT_EQ(fire->iconPos, Point2F(250, 150));
   EXPECT_EQ(shown(121, 31), 0u);
   ASSERT_EQ(shown(117, 31), 1u);
   EXPECT_TRUE(pieceAt(117, 31, (point + Point2F(200, 100)) * 0.5f));
   const Point2F drop(200.5f, 100);
   EXPECT_TRUE(pieceAt(9, 31, (drop + fire->iconPos) * 0.5f)) << "the connector from the drop position";
   // Without a drop position the dragged order has no connector and its own line.
   editor.dropTargetValid = false;
   // Still the count from the frame before, since nothing has been drawn since the flag was
   // cleared. The next frame must have one connector fewer.
   const U32 withDrop = shown(9, 31);
   manager->drawPlans();
   EXPECT_EQ(shown(9, 31), withDrop - 1);
   EXPECT_EQ(shown(117, 31), 0u);

   // Its target dragged: an indirect fire shows no line at all.
   editor.orderDragInProgress = false;
   editor.secondaryDragInProgress = true;
   manager->drawPlans();
   EXPECT_EQ(shown(121, 31), 0u);
   EXPECT_EQ(shown(117, 31), 0u);

   // A focus target dragged: the dotted line runs from the target back to the icon and stops at
   // the first wall, with nothing beyond.
   state->terrain->walls.push_back(GameTest::castFixtureWall(400, 0, 10, 400, false));
   MoveAimFocusOrder* focus = addToMiddleStack(new MoveAimFocusOrder(point));
   editor.selected.order = focus;
   manager->drawPlans();
   ASSERT_EQ(shown(117, 31), 1u);
   const Point3F dotted = placeOf(117, 31);
   const Point3F iconWorld = gameToWorldCoord(Point3F(focus->iconPos.x, focus->iconPos.y, 0), true);
   const Point3F targetWorld = gameToWorldCoord(Point3F(point.x, point.y, 0), true);
   EXPECT_GT(std::fabs(dotted.x - iconWorld.x), std::fabs(dotted.x - targetWorld.x))
       << "the line starts at the target and stops at the wall";
   EXPECT_EQ(shown(119, 31), 0u) << "the blocked rest is not shown";
}

// Covers what changes when an order becomes the selected one: where its lines start, how its
// target icon is turned, and the size of its icon.
TEST_F(PlanDisplayTest, TheSelectedOrderEmphasisesItsLineAndPulsesItsIcon)
{
   MoveAimOrder3* aim = addToMiddleStack(new MoveAimOrder3(Point2F(0, 80)));
   aim->offsetLaidOut = true;
   PlanEditor& editor = PlanEditor::get();
   manager->drawPlans();
   EXPECT_EQ(shown(117, 30), 0u);
   ASSERT_EQ(shown(117, 31), 1u);
   EXPECT_TRUE(pieceAt(117, 31, (aim->iconPos + aim->targetPoint) * 0.5f)) << "from the icon";

   // Selected: a neutral line from the stack to the icon, the target line from the stack.
   editor.selected.order = aim;
   manager->drawPlans();
   const Point2F stackPoint(300, 100);
   ASSERT_EQ(shown(117, 30), 1u);
   EXPECT_TRUE(pieceAt(117, 30, (stackPoint + aim->iconPos) * 0.5f));
   ASSERT_EQ(shown(117, 31), 1u);
   EXPECT_TRUE(pieceAt(117, 31, (stackPoint + aim->targetPoint) * 0.5f));
   // Its target icon is turned along that line on the ground.
   ASSERT_EQ(shown(61, 31), 1u);
   {
      const Point3F a = gameToWorldCoord(Point3F(stackPoint.x, stackPoint.y, 0), true);
      const Point3F b = gameToWorldCoord(Point3F(aim->targetPoint.x, aim->targetPoint.y, 0), true);
      // The heading is in degrees and turns the other way from the matrix's rotation about z,
      // hence the minus sign and the factor of pi over 180. It is taken between world positions,
      // because the icon is turned in world space.
      const F32 angle = -GameMath::headingOf(Point2F(b.x - a.x, b.y - a.y)) * 3.1415927f / 180.0f;
      const MatrixF expected(EulerAnglesF(0.0f, 0.0f, angle));
      const Point3F turned =
          manager->planElements()->typeAt(61)->poolOfKind(31)->inUse[0]->objects[0]->transformRef().getColumn(
              0);
      // The icon is 18 game units wide, so its first axis is 1.8 world units long as well as being
      // turned.
      const Point3F wanted = expected.getColumn(0) * (0.1f * 18.0f);
      EXPECT_NEAR(turned.x, wanted.x, 1e-4f);
      EXPECT_NEAR(turned.y, wanted.y, 1e-4f);
   }
   // Not while dragging.
   editor.dragInProgress = true;
   manager->drawPlans();
   EXPECT_EQ(shown(117, 30), 0u);
   editor.dragInProgress = false;

   // The icon grows with the selection ticker: its value over its first.
   StrongRefPtr<TickerValueData<float>> table(new TickerValueData<float>());
   manager->registerTickerData("WaypointSelectionTicker", table.get());
   editor.tickers[0] = manager->addValueTicker("WaypointSelectionTicker");
   ASSERT_NE(editor.tickers[0], nullptr);
   // The base size is 1.8. At value 3 with a first value of 2 the icon grows to 1.8 * 3 / 2 = 2.7,
   // and with a first value of 0 it keeps 1.8.
   const struct
   {
      std::vector<float> values;
      S32 position;
      F32 scale;
   } rows[] = {
       {{2.0f, 3.0f}, 0, 1.8f},
       {{2.0f, 3.0f}, 1, 2.7f},
       {{0.0f, 3.0f}, 1, 1.8f}, // a table from 0 does not divide by it
   };
   for (const auto& row : rows)
   {
      table->values.clear();
      for (float value : row.values)
         table->values.push_back(value);
      // Set directly, so the expected size does not depend on how much time has passed.
      editor.tickers[0]->position = row.position;
      manager->drawPlans();
      SCOPED_TRACE(row.position);
      ASSERT_EQ(shown(57, 31), 1u);
      EXPECT_NEAR(manager->planElements()
                      ->typeAt(57)
                      ->poolOfKind(31)
                      ->inUse[0]
                      ->objects[0]
                      ->transformRef()
                      .getColumn(0)
                      .len(),
                  row.scale, 1e-4f);
   }
   // Other orders keep their size.
   EXPECT_NEAR(placeOf(50, 31).z, gameToWorldCoord(Point3F(0, 0, 0.1f), true).z, 1e-5f);
   // The fixture's icon is in the same stack and the ticker is still running, yet its size stays
   // at 18 * 0.1 = 1.8.
   EXPECT_NEAR(manager->planElements()
                   ->typeAt(50)
                   ->poolOfKind(31)
                   ->inUse[0]
                   ->objects[0]
                   ->transformRef()
                   .getColumn(0)
                   .len(),
               1.8f, 1e-4f);
   manager->removeValueTicker(editor.tickers[0]);
   editor.tickers[0] = nullptr;
}

TEST_F(PlanDisplayTest, TargetLinesRepeatTheirTextureEvery1024Units)
{
   Prefab* prefab = makePrefab("RepeatingLinePiece");
   // The plain objects of the fixture's prefabs have no texture coordinates to read, so type 60 is
   // given this class before its first piece is drawn.
   OstrimOrderDisplay* square = addChild<OstrimOrderDisplay>(prefab);
   ASSERT_NE(square, nullptr);
   const StringTableEntry name = gInternTable->intern("RepeatingLinePiece");
   manager->planElements()->typeAt(60)->setNames(name, name, name);
   Order* aimed = addToMiddleStack(new EmptyOrder());
   aimed->iconIndex = 50;
   aimed->lineStyle = 60;
   aimed->targetPoint = Point2F(2348, 100);
   manager->drawPlans();
   ASSERT_EQ(shown(60, 31), 1u);
   PFXInstance* line = manager->planElements()->typeAt(60)->poolOfKind(31)->inUse[0];
   OstrimOrderDisplay* drawn = dynamic_cast<OstrimOrderDisplay*>(line->objects[0].get());
   ASSERT_NE(drawn, nullptr);
   Point2F corners[4];
   drawn->cornerTexCoords(corners);
   const F32 length = (aimed->targetPoint - aimed->iconPos).len();
   // Corners 0 and 1 differ along the line, corners 0 and 2 across it. The icon stands near the
   // stack at (300, 100), so the line to x = 2348 is about 2048 units long and repeats its texture
   // about twice.
   EXPECT_NEAR(corners[1].y - corners[0].y, length / 1024.0f, 1e-4f);
   EXPECT_NEAR(corners[2].x - corners[0].x, 1.0f, 1e-5f) << "once across";
}

TEST_F(PlanDisplayTest, LinesOfFireRepeatTheirTextureAlongTheDrawnLength)
{
   Prefab* prefab = makePrefab("FireLinePiece");
   ASSERT_NE(addChild<OstrimOrderDisplay>(prefab), nullptr);
   const StringTableEntry name = gInternTable->intern("FireLinePiece");
   PlanElementRegistry& registry = *manager->planElements();
   registry.typeAt(60)->setNames(name, name, name);
   Point3F offset, scale;
   // The offset and scale of the conversion are shared by all drawing, so they are read here and
   // put back after the last row.
   getEncounterRenderOffsetAndScale(offset, scale);
   // From x = 100 to 1124 is 1024 units, one repeat. Doubling the render scale doubles the drawn
   // length and so the repeats, which shows that the drawn length counts. The last line is 0.05
   // units long and must give exactly 0.
   const struct
   {
      F32 renderScale;
      F32 toX;
      F32 repeats;
   } rows[] = {
       {1.0f, 1124.0f, 1.0f}, // 1024 game units
       {2.0f, 1124.0f, 2.0f}, // drawn twice as long
       {1.0f, 100.05f, 0.0f}, // too short to have a length
   };
   for (const auto& row : rows)
   {
      applyEncounterRenderOffset(offset, Point3F(row.renderScale, row.renderScale, 1.0f));
      PFXInstance* line = registry.placeLineEffect(31, 60, Point2F(100, 50), Point2F(row.toX, 50), nullptr);
      ASSERT_NE(line, nullptr);
      OstrimOrderDisplay* drawn = dynamic_cast<OstrimOrderDisplay*>(line->objects[0].get());
      ASSERT_NE(drawn, nullptr);
      Point2F corners[4];
      drawn->cornerTexCoords(corners);
      if (row.repeats == 0.0f)
         EXPECT_EQ(corners[1].y - corners[0].y, 0.0f) << row.toX;
      else
         EXPECT_NEAR(corners[1].y - corners[0].y, row.repeats, 1e-4f) << row.renderScale;
      registry.recycleAll();
   }
   applyEncounterRenderOffset(offset, scale);
}

TEST_F(PlanDisplayTest, TheFrameClockMovesThePulseOnceAFrame)
{
   handPlanFrameClock(1000);
   // Takes whatever time has built up, so that the phase read next is a clean starting point and
   // the 250 ms up to 1250 are all that the next frame sees.
   takePlanFrameTime();
   const F32 before = plan->pulsePhase;
   handPlanFrameClock(1250);
   manager->drawPlans();
   // The phase moves by the time passed in seconds: 250 ms give 0.25.
   EXPECT_NEAR(plan->pulsePhase - before, 0.25f, 1e-5f);
   manager->drawPlans();
   EXPECT_NEAR(plan->pulsePhase - before, 0.25f, 1e-5f) << "a second view of the frame takes nothing";
   handPlanFrameClock(900);
   // Going from 1250 back to 900 counts as no time and not as -350 ms, so the pulse does not run
   // backwards.
   EXPECT_EQ(takePlanFrameTime(), 0.0f) << "a clock that went back";

   // The match's frame start hands the virtual clock the main loop advances.
   manager->onStartRender();
   // The change from the hand-set clock to the virtual one can be a jump of any size. It is taken
   // here so that just the 500 ms added below are measured.
   takePlanFrameTime();
   const F32 started = plan->pulsePhase;
   Platform::advanceTime(500);
   manager->onStartRender();
   manager->drawPlans();
   EXPECT_NEAR(plan->pulsePhase - started, 0.5f, 1e-5f);
}

TEST_F(PlanDisplayTest, TheMarkerMetricsSizeIconsAndTheirRectangles)
{
   F32 saved[6];
   // The metrics are a global array of six values, so they are saved first and put back right
   // after the frame, before any check can end the test early.
   std::copy(orderMarkerMetrics, orderMarkerMetrics + 6, saved);
   const F32 metrics[6] = {10, 24, 30, 8, 20, 5};
   std::copy(metrics, metrics + 6, orderMarkerMetrics);
   Order* aimed = addToMiddleStack(new EmptyOrder());
   aimed->iconIndex = 50;
   aimed->targetIconIndex = 61;
   aimed->targetDraggable = true;
   aimed->targetPoint = Point2F(500.5f, 100.5f);
   manager->drawPlans();
   std::copy(saved, saved + 6, orderMarkerMetrics);
   // The icons sit 24 apart in the row, each 24 square; the target's square is 30.
   EXPECT_NEAR((aimed->iconPos - icon->iconPos).len(), 24.0f, 1e-3f);
   EXPECT_EQ(icon->pickRect.extent, Point2F(24, 24));
   // A square of 30 centred on (500.5, 100.5) starts 15 lower on each axis, at (485.5, 85.5). The
   // fractions are kept, unlike at the pulsing waypoint marker.
   EXPECT_EQ(aimed->targetRect, RectF(485.5f, 85.5f, 30, 30));
   ASSERT_EQ(shown(61, 31), 1u);
   EXPECT_NEAR(manager->planElements()
                   ->typeAt(61)
                   ->poolOfKind(31)
                   ->inUse[0]
                   ->objects[0]
                   ->transformRef()
                   .getColumn(0)
                   .len(),
               3.0f, 1e-4f);
   EXPECT_NEAR(manager->planElements()
                   ->typeAt(50)
                   ->poolOfKind(31)
                   ->inUse[0]
                   ->objects[0]
                   ->transformRef()
                   .getColumn(0)
                   .len(),
               2.4f, 1e-4f);
}

// Works through one wait order and then a waypoint's own waiting time. The steps build on one
// another: the execution record and the wait's length are changed along the way, and later numbers
// depend on them.
TEST_F(PlanDisplayTest, WaitsShowTheirHandleAndTheTimeStillToWait)
{
   PlanEditor& editor = PlanEditor::get();
   WaitOrder* wait = addToMiddleStack(new WaitOrder(1000.0f));
   Order* after = addToMiddleStack(new EmptyOrder());
   after->iconIndex = 50;
   const Point2F stackPoint(300, 100);
   manager->drawPlans();
   EXPECT_TRUE(wait->hideTarget) << "the handle shows only on the selected edge";
   EXPECT_EQ(wait->handleLength, 0.0f);
   const F32 packed = (after->iconPos - wait->iconPos).len();
   EXPECT_NEAR(packed, 18.0f, 1e-3f);

   editor.selected.edge = plan->edges[2];
   editor.selected.order = wait;
   manager->drawPlans();
   EXPECT_FALSE(wait->hideTarget);
   const Point2F out = (wait->iconPos - stackPoint) * (1.0f / (wait->iconPos - stackPoint).len());
   // The handle points away from the stack through the icon. Its distance is 0.03 units per
   // millisecond plus 20, so 1000 ms give 30 + 20 = 50; handleLength is one more, 51.
   expectNear(wait->targetPoint, wait->iconPos + out * 50.0f);
   EXPECT_FLOAT_EQ(wait->handleLength, 51.0f);
   // The next order moves out by the whole handle: 18 + 51 = 69 units instead of 18.
   EXPECT_NEAR((after->iconPos - wait->iconPos).len(), 18.0f + 51.0f, 1e-3f) << "the handle spreads the row";
   EXPECT_TRUE(wait->showText);
   EXPECT_STREQ(wait->text.chars(), "1.0");
   // While the tutorial runs, the scripts can ask where the wait and its handle were drawn.
   gcmIsTutorial = true;
   manager->drawPlans();
   gcmIsTutorial = false;
   for (const auto& query : {std::make_pair("getLastDrawnWaitOrderPos();", wait->iconPos),
                             std::make_pair("getLastDrawnWaitHandlePos();", wait->targetPoint)})
   {
      char expected[64];
      std::snprintf(expected, sizeof(expected), "%g %g", double(query.second.x), double(query.second.y));
      EXPECT_EQ(eval(query.first), expected) << query.first;
   }
   // Dragging the handle 30 units further adds a second.
   wait->setTargetPoint(wait->targetPoint + out * 30.0f);
   EXPECT_NEAR(wait->waitTime, 2000.0f, 1e-2f);

   // A unit held by this wait shows it, and what follows, with the time it still has to wait; the
   // orders before it are gone. Execution stands in the stack after the last one it finished, at
   // the wait it ran last.
   wait->waitTime = 1000.0f;
   PlanExecInfo& info = unit->plans.execInfos[0];
   // A last stack of -1 means none is finished, so execution stands in stack 0. The last order is
   // 1, the wait, with the fixture's icon at 0 before it and the plain order at 2 after it.
   info.currentEdgeID = 2;
   info.lastOrderStackExecuted = -1;
   info.lastOrderExecuted = 1;
   unit->planFlags.waiting = true;
   unit->planFlags.waitingUntil = manager->playbackTime + 500.0f;
   manager->drawPlans();
   EXPECT_STREQ(wait->text.chars(), "0.5");
   // 500 ms are left, so the handle is 15 + 20 + 1 = 36 long. The time comes from waitingUntil
   // less the playback time; waitTime itself still says 1000.
   EXPECT_FLOAT_EQ(wait->handleLength, 0.5f * 1000.0f * 0.03f + 20.0f + 1.0f);
   EXPECT_EQ(shown(63, 31), 1u);
   EXPECT_EQ(shown(50, 31), 1u) << "the order after the wait; the one before it is gone";
   unit->planFlags.waiting = false;
   manager->drawPlans();
   EXPECT_EQ(shown(63, 31), 0u) << "a wait already run and not holding the unit is gone too";
   // The old text remains because an order that is not drawn is not updated either.
   EXPECT_STREQ(wait->text.chars(), "0.5") << "nor laid out again";
   // Puts the record back to a unit that has run nothing, so that the wait order no longer affects
   // the waypoint checks below.
   info.currentEdgeID = 0;
   info.lastOrderStackExecuted = -1;
   info.lastOrderExecuted = -1;
   unit->planFlags.waitingUntil = -1.0f;

   // A waypoint with a wait shows the bar of what is left along its duration handle, and the
   // selected one its handle icon. The time waited comes from the unit's record, which also puts
   // the waypoint where the unit stands.
   PlanTimeEdge* middle = plan->edges[2]->asPlanTimeEdge();
   middle->duration = 2000.0f;
   // A value no check expects: the frame has to overwrite it with the 500 from the unit's record.
   middle->elapsedDisplayTime = 1999.0f;
   info.currentEdgeID = 2;
   info.timeIntoTimeEdge = 500.0f;
   editor.selected.order = nullptr;
   manager->drawPlans();
   EXPECT_FLOAT_EQ(middle->elapsedDisplayTime, 500.0f) << "prepared from the record";
   ASSERT_EQ(shown(10, 31), 1u);
   const Point2F standing = unit->getPosition();
   // 1500 of the 2000 ms are left, so the bar runs between the handle places for 0 and 1500. Those
   // are reckoned from the waypoint at (300, 100), while the unit stands at (100, 100), so the
   // whole bar is moved by (-200, 0).
   const Point2F barMiddle = (middle->durationHandle(0.0f) + middle->durationHandle(1500.0f)) * 0.5f +
                             standing - middle->start.position;
   EXPECT_TRUE(pieceAt(10, 31, barMiddle));
   EXPECT_NEAR(placeOf(10, 31).z, 0.11f, 1e-5f);
   EXPECT_TRUE(pieceAt(7, 31, standing));
   info.timeIntoTimeEdge = 2000.0f;
   editor.selected.edge = plan->edges[0];
   manager->drawPlans();
   EXPECT_EQ(shown(10, 31), 0u) << "nothing left to wait";
   EXPECT_EQ(shown(7, 31), 0u);
   info.currentEdgeID = 0;
   info.timeIntoTimeEdge = 0.0f;
}

// Two separate reasons lead to the same result. Normally the leg being walked is drawn from the
// unit on; here it is dropped, edge 2 becomes the first drawn waypoint and has no icon, and the
// second leg with its waypoint remains.
TEST_F(PlanDisplayTest, UnitsGoingBackOrOnASideSkipTheirCurrentEdge)
{
   unit->plans.execInfos[0].currentEdgeID = 1;
   manager->drawPlans();
   EXPECT_EQ(shown(3, 31), 2u);
   EXPECT_EQ(shown(2, 31), 2u);
   for (int flag = 0; flag < 2; flag++)
   {
      // Each round sets one reason and clears the other, so neither can hide a failure of the
      // other. The second round also leaves returningToStart false, which is why only sideStatus
      // is reset after the loop.
      unit->planFlags.returningToStart = flag == 0;
      unit->sideStatus = flag == 1 ? 1 : 0;
      manager->drawPlans();
      SCOPED_TRACE(flag);
      EXPECT_EQ(shown(3, 31), 1u) << "the line being walked is gone";
      EXPECT_EQ(shown(2, 31), 1u) << "the next waypoint is the first drawn";
   }
   unit->sideStatus = 0;
}

TEST_F(PlanDisplayTest, TheSelectedUnitPreviewsItsWeaponFromTheSelectedPoint)
{
   GamePlayerData* block = giveDataBlock();
   block->weaponArg1 = 50.0f;
   block->weaponArg2 = 60.0f;
   block->weaponArg3 = 100.0f;
   PlanEditor& editor = PlanEditor::get();
   editor.selected.edge = plan->edges[1];
   editor.selected.percent = 0.5f;
   editor.mouseGroundPointSet = true;
   editor.mouseGroundPoint = Point2F(200, 300);
   const Point2F from(200, 100), mouse(200, 300);
   // Every weapon shows the aim icon at the mouse. On top of it, type 8 draws a line, type 1 a
   // line and a circle at the mouse, and type 12 a polygon of eight points, the apex and seven on
   // the arc.
   const struct
   {
      S32 projectileType;
      U32 lines, circles, pathSteps, polygon;
      Point2F circleAt;
   } rows[] = {
       {0, 0, 0, 0, 0, Point2F()},
       {8, 1, 0, 0, 0, Point2F()},
       {1, 1, 1, 0, 0, mouse},
       {12, 0, 0, 0, 8, Point2F()},
   };
   for (const auto& row : rows)
   {
      block->projectileType = row.projectileType;
      manager->drawPlans();
      SCOPED_TRACE(row.projectileType);
      ASSERT_EQ(shown(13, 31), 1u) << "the aim icon";
      EXPECT_TRUE(pieceAt(13, 31, mouse));
      EXPECT_EQ(shown(12, 31), row.lines);
      if (row.lines)
      {
         EXPECT_TRUE(pieceAt(12, 31, (from + mouse) * 0.5f));
      }
      EXPECT_EQ(shown(20, 31), row.circles);
      if (row.circles)
      {
         EXPECT_TRUE(pieceAt(20, 31, row.circleAt));
         EXPECT_NEAR(placeOf(20, 31).z, gameToWorldCoord(Point3F(0, 0, 0.1f), true).z, 1e-5f);
      }
      EXPECT_EQ(shown(121, 31), row.pathSteps);
      ASSERT_EQ(editor.previewPolygon.size(), row.polygon);
      if (row.polygon)
      {
         // The apex, then the arc 50 long from 30 degrees on one side of the aim to 30 on the other.
         expectNear(editor.previewPolygon[0], from);
         const F32 heading = GameMath::headingOf(mouse - from);
         // weaponArg1 is the length of the arc's radius, 50, and weaponArg2 its full width in
         // degrees, so 60 gives 30 to each side of the aim.
         expectNear(editor.previewPolygon[1], from + GameMath::headingToDirection(heading - 30.0f) * 50.0f);
         expectNear(editor.previewPolygon.last(),
                    from + GameMath::headingToDirection(heading + 30.0f) * 50.0f);
      }
   }
   // A throw flies as the projectile would, tick by tick, as far as the arm reaches, with the blast
   // circle where it ends; a mine rolls until it stops.
   block->weaponArg2 = 320.0f;
   for (S32 type : {2, 7})
   {
      SCOPED_TRACE(type);
      block->projectileType = type;
      manager->drawPlans();
      // A real projectile is flown with the same start, direction and length, and the preview has
      // to end where it ends. A change to the flight therefore moves both together, and no numbers
      // need updating here.
      std::unique_ptr<Grenade> reference(type == 2 ? new Grenade() : new ThrownMine());
      LaunchRecord record;
      record.shooter = unit;
      record.start = from;
      record.startHeight = 40.0f;
      record.direction = Point2F(0, 1);
      // The mouse is 200 units away but the throw is 100 long, so the circle belongs at the end of
      // the flight and not at the mouse as it does for type 1.
      record.throwLength = 100.0f;
      const S32 ticks = reference->simulateFlight(record);
      const Point2F end = reference->getPosition();
      EXPECT_GT(end.y, from.y) << "thrown towards the mouse";
      if (type == 2)
      {
         EXPECT_EQ(shown(121, 31), U32(ticks)) << "a piece for each tick of the flight";
      }
      else
      {
         EXPECT_GT(shown(121, 31), 0u);
      }
      ASSERT_EQ(shown(20, 31), 1u);
      EXPECT_TRUE(pieceAt(20, 31, end));
      EXPECT_NEAR(manager->planElements()
                      ->typeAt(20)
                      ->poolOfKind(31)
                      ->inUse[0]
                      ->objects[0]
                      ->transformRef()
                      .getColumn(0)
                      .len(),
                  5.0f, 1e-4f)
          << "the blast circle, 0.1 of its radius";
   }
   // The last frame was a throw, which shows its path in steps of type 121 and no straight aim
   // line.
   EXPECT_EQ(shown(12, 31), 0u);

   // None once playback has left the turn start, or without the mouse on the ground.
   manager->playbackTime = manager->turnStartTime + 10.0f;
   manager->drawPlans();
   EXPECT_EQ(shown(13, 31), 0u);
   EXPECT_TRUE(editor.previewPolygon.empty());
   manager->playbackTime = manager->turnStartTime;
   editor.mouseGroundPointSet = false;
   manager->drawPlans();
   EXPECT_EQ(shown(13, 31), 0u);
}

// The target is hidden when both conditions hold: visMode is 1 and playback stands before the turn
// start. The first two rows each lift one of them and the target stays.
TEST_F(PlanDisplayTest, ATargetUnitIsHiddenWhileTheMatchHidesWhatUnitsCannotSee)
{
   GamePlayer* enemy = addUnit(7, 2, Point2F(600, 300));
   Order* atUnit = addToMiddleStack(new EmptyOrder());
   atUnit->iconIndex = 50;
   atUnit->lineStyle = 60;
   atUnit->targetIconIndex = 61;
   atUnit->targetDraggable = true;
   atUnit->targetIsUnit = true;
   atUnit->targetUnitId = enemy->id;
   atUnit->targetPoint = enemy->getPosition();
   manager->mInEditor = true;
   const struct
   {
      S32 visMode;
      F32 beforeStart;
      bool shown;
   } rows[] = {
       {0, 100.0f, true},
       {1, 0.0f, true},
       {1, 100.0f, false},
   };
   for (const auto& row : rows)
   {
      manager->visMode = row.visMode;
      manager->playbackTime = manager->turnStartTime - row.beforeStart;
      manager->drawPlans();
      SCOPED_TRACE(testing::Message() << "visMode " << row.visMode << " before " << row.beforeStart);
      EXPECT_EQ(shown(60, 31), row.shown ? 1u : 0u);
      EXPECT_EQ(shown(61, 31), row.shown ? 1u : 0u);
      // A hidden target must not be found by picking either, although the order still marks it as
      // draggable.
      EXPECT_EQ(atUnit->targetRectValid, row.shown);
   }
   manager->visMode = 0;
   manager->playbackTime = manager->turnStartTime;
   manager->mInEditor = false;
}

// Each kind of box has its own colour, so the counts tell them apart: red for the selected order,
// blue for another, cyan for a target icon, white for a waypoint.
TEST_F(PlanDisplayTest, SelectionDebuggingOutlinesPickRectanglesAndTargets)
{
   const ColorF red(1, 0, 0, 1), blue(0, 0, 1, 1), cyan(0, 1, 1, 1), white(1, 1, 1, 1);
   Order* aimed = addToMiddleStack(new EmptyOrder());
   aimed->iconIndex = 50;
   aimed->targetIconIndex = 61;
   aimed->targetPoint = Point2F(500, 100);
   PlanEditor::get().selected.order = icon;
   const U32 before[4] = {countDebugBoxes(red), countDebugBoxes(blue), countDebugBoxes(cyan),
                          countDebugBoxes(white)};
   manager->drawPlans();
   EXPECT_EQ(countDebugBoxes(red), before[0]) << "nothing unless asked";
   gDebugPlanSelection = true;
   manager->drawPlans();
   gDebugPlanSelection = false;
   EXPECT_EQ(countDebugBoxes(red) - before[0], 1u) << "the selected order";
   EXPECT_EQ(countDebugBoxes(blue) - before[1], 1u) << "the other order";
   EXPECT_EQ(countDebugBoxes(cyan) - before[2], 1u) << "the target icon's square";
   EXPECT_EQ(countDebugBoxes(white) - before[3], 3u) << "the three waypoints' icon rectangles";
   // The red box is the selected order's pick rectangle.
   const DebugDrawer::DebugPrimitive* selectedBox = nullptr;
   // The list starts with the newest primitive, so the first red box found is the one from the
   // frame just drawn, even if older ones are still held.
   for (const DebugDrawer::DebugPrimitive* p = DebugDrawer::instance()->newest(); p && !selectedBox;
        p = p->next)
      if (p->kind == DebugDrawer::Box && p->color == red)
         selectedBox = p;
   ASSERT_NE(selectedBox, nullptr);
   const Point3F corner =
       gameToWorldCoord(Point3F(icon->pickRect.point.x, icon->pickRect.point.y, 0.1f), true);
   // Takes the smaller x of the two corners, because the conversion to world space need not keep
   // their order.
   EXPECT_NEAR(std::min(selectedBox->a.x, selectedBox->b.x), corner.x, 1e-4f);
}

TEST_F(PlanDisplayTest, AnOrderWithoutAnIconShowsItsBoxedLabelAndIsPickedByIt)
{
   auto labelsOf = [](const char* text)
   {
      U32 found = 0;
      for (const DebugDrawer::DebugPrimitive* p = DebugDrawer::instance()->newest(); p; p = p->next)
         found += p->kind == DebugDrawer::Label && std::strcmp(p->labelText, text) == 0 ? 1 : 0;
      return found;
   };
   // Its iconIndex is left as the class sets it, so the frame falls back to a text label and gives
   // the order a smaller pick square than an icon would have.
   DeactivateOrder* order = addToMiddleStack(new DeactivateOrder());
   const U32 before = labelsOf("Deactivate");
   manager->drawPlans();
   EXPECT_EQ(labelsOf("Deactivate"), before + 1);
   // Its box is the 10 x 10 square on its place in the row, and picking the plan there finds it.
   const Point2F at = order->iconPos;
   EXPECT_EQ(order->pickRect, RectF(at.x - 5, at.y - 5, 10, 10));
   PlanSelection picked;
   // (3, -3) from the centre is inside the square, which reaches 5 to each side. The square was
   // written by the frame above, so picking has to come after it.
   ASSERT_TRUE(plan->edges[2]->pick(at + Point2F(3, -3), picked, nullptr, nullptr, false));
   EXPECT_EQ(picked.order, order);
}
} // namespace

namespace
{
// Goes from the frame to the debug hook: drawPlans works out the plan's boxes and, with debugging
// on, adds a hook to the node; the hook then outlines the boxes of whichever plan is selected when
// it runs.
TEST_F(PlanDisplayTest, TheFrameLaysOutTheAimBoxAndItsDebugOutlines)
{
   PlanEditor& editor = PlanEditor::get();
   editor.selected.edge = plan->edges[1];
   editor.selected.percent = 0.5f;
   editor.mouseGroundPointSet = true;
   editor.mouseGroundPoint = Point2F(200, 300);
   DebugRenderHookNode* node = new DebugRenderHookNode();
   // Registered under this name before the first frame; the hooks counted below are the ones that
   // arrive at this node.
   ASSERT_TRUE(node->registerWithSimNamed("DebugRenderHookNodeInstance"));

   // The frame prepares the selected plan: the aim at the mouse, the box 40 units along the line's
   // heading from the selected point (200, 100).
   manager->drawPlans();
   EXPECT_TRUE(plan->selectedPointSet);
   expectNear(plan->aimPoint, Point2F(200, 300));
   // The four numbers are x, y, width and height. The box is centred on (200, 140), 40 units from
   // the selected point, which gives 190 to 210 and 130 to 150.
   EXPECT_EQ(std::vector<S32>(plan->displayRect, plan->displayRect + 4),
             (std::vector<S32>{190, 130, 20, 20}));
   EXPECT_EQ(node->hookCount(0), 0u) << "no debug drawing unless asked";

   const ColorF orange(1, 0.5f, 0, 1), yellow(1, 1, 0, 1), green(0, 1, 0, 1), magenta(1, 0, 1, 1);
   const U32 aimBoxes = countDebugBoxes(orange);
   gDebugPlanSelection = true;
   manager->drawPlans();
   gDebugPlanSelection = false;
   EXPECT_EQ(node->hookCount(0), 1u) << "one outline hook for the frame";
   EXPECT_EQ(countDebugBoxes(orange) - aimBoxes, 2u) << "the boxes at the aim icon";

   // The hook outlines the plan's three boxes; with the plan gone from the selection, nothing.
   const U32 before[3] = {countDebugBoxes(yellow), countDebugBoxes(green), countDebugBoxes(magenta)};
   // Calls the hook function directly, as no scene is rendered here. It needs no render state and
   // takes the plan from the editor's selection, so clearing the selection below is enough to make
   // it draw nothing.
   drawPlanDisplayBoxes(nullptr);
   EXPECT_EQ(countDebugBoxes(yellow) - before[0], 1u);
   EXPECT_EQ(countDebugBoxes(green) - before[1], 1u);
   EXPECT_EQ(countDebugBoxes(magenta) - before[2], 1u);
   const DebugDrawer::DebugPrimitive* box = DebugDrawer::instance()->newest();
   while (box && !(box->kind == DebugDrawer::Box && box->color == yellow))
      box = box->next;
   ASSERT_NE(box, nullptr);
   const Point3F low = gameToWorldCoord(Point3F(190, 130, 0.1f), true);
   const Point3F high = gameToWorldCoord(Point3F(210, 150, 0.1f), true);
   EXPECT_NEAR(std::min(box->a.x, box->b.x), std::min(low.x, high.x), 1e-4f);
   EXPECT_NEAR(std::max(box->a.y, box->b.y), std::max(low.y, high.y), 1e-4f);
   editor.selected.reset();
   drawPlanDisplayBoxes(nullptr);
   EXPECT_EQ(countDebugBoxes(yellow) - before[0], 1u);
   node->deleteObject();
}
} // namespace

namespace
{
TEST_F(PlanDisplayTest, PlaybackSkipsTheStacksTheUnitHasRunAtItsWaypoint)
{
   // A second stack at the middle waypoint, where the unit stands.
   Order* later = new EmptyOrder();
   later->iconIndex = 50;
   OrderStack* stack = new OrderStack();
   stack->time = 0.0f;
   stack->percent = -1.0f;
   stack->orders.push_back(later);
   plan->edges[2]->stacks.push_back(stack);
   PlanExecInfo& info = unit->plans.execInfos[0];
   info.currentEdgeID = 2;
   // lastOrderStackExecuted is an index: at -1 nothing has run and both stacks show, at 0 the
   // first is gone, at 1 both are. Before loading has finished, the record is not applied and both
   // show again.
   const struct
   {
      S32 lastStackRun;
      bool loaded;
      U32 icons;
   } rows[] = {
       {-1, true, 2u},
       {0, true, 1u},
       {1, true, 0u},
       // Before the turn start (drawn for debugging) every stack shows.
       {0, false, 2u},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.lastStackRun);
      info.lastOrderStackExecuted = row.lastStackRun;
      manager->loadingPhaseFinished = row.loaded;
      // A plan is not drawn before loading has finished unless plan debugging is on, so the two
      // switches change together.
      gDebugPlans = !row.loaded;
      manager->drawPlans();
      gDebugPlans = false;
      EXPECT_EQ(shown(50, 31), row.icons);
   }
   manager->loadingPhaseFinished = true;
   // Only the current edge loses its run stacks: on a later waypoint the same index still shows.
   info.currentEdgeID = 0;
   info.lastOrderStackExecuted = 1;
   manager->drawPlans();
   EXPECT_EQ(shown(50, 31), 2u);
}

// The edges and the previews are drawn independently of each other: no line or order icon appears,
// yet the aim point is worked out and its icon placed.
TEST_F(PlanDisplayTest, APlanNotDrawnYetStillShowsItsPreviews)
{
   giveDataBlock();
   PlanEditor& editor = PlanEditor::get();
   editor.selected.edge = plan->edges[1];
   editor.selected.percent = 0.5f;
   editor.mouseGroundPointSet = true;
   editor.mouseGroundPoint = Point2F(200, 300);
   // Before the match has loaded its turn the plan's edges are not drawn, but the aim icon is.
   manager->loadingPhaseFinished = false;
   manager->drawPlans();
   manager->loadingPhaseFinished = true;
   EXPECT_EQ(shown(3, 31), 0u);
   EXPECT_EQ(shown(50, 31), 0u);
   EXPECT_EQ(shown(13, 31), 1u);
   EXPECT_TRUE(pieceAt(13, 31, Point2F(200, 300)));
   expectNear(plan->aimPoint, Point2F(200, 300));
}

// Signals 3 and 3 are gathered, while 9 and -1 are outside the range that is kept. The lists are
// indexed by team less one, then by signal number.
TEST_F(PlanDisplayTest, SignalOrdersGatherTheirPlacesForTheNamedUnitsTeam)
{
   TAWOrder* first = addToMiddleStack(new TAWOrder(3, true, false));
   TAWOrder* second = addToMiddleStack(new TAWOrder(3, false, true));
   addToMiddleStack(new TAWOrder(9, true, false));
   addToMiddleStack(new TAWOrder(-1, true, false));
   manager->drawPlans();
   for (const auto& team : manager->signalPositions)
      for (const Vector<Point2F>& positions : team)
         EXPECT_TRUE(positions.empty()) << "no unit named for the signal display";

   GamePlayer* other = addUnit(2, 2, Point2F(500, 500));
   // The plan drawn is the same in both rows; naming a unit of the other team just changes which
   // team's list receives the places.
   const struct
   {
      S32 named;
      U32 team;
   } rows[] = {{unit->id, 0}, {other->id, 1}};
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.named);
      manager->signalDisplayUnitId = row.named;
      manager->drawPlans();
      const Vector<Point2F>& threes = manager->signalPositions[row.team][3];
      ASSERT_EQ(threes.size(), 2u) << "laid out afresh each frame";
      expectNear(threes[0], first->iconPos);
      expectNear(threes[1], second->iconPos);
      EXPECT_TRUE(manager->signalPositions[1 - row.team][3].empty());
      U32 gathered = 0;
      for (const auto& team : manager->signalPositions)
         for (const Vector<Point2F>& positions : team)
            gathered += positions.size();
      // Sums up every list of both teams, so signal 9 or -1 stored under some other number would
      // be noticed too.
      EXPECT_EQ(gathered, 2u) << "signals above 8 and below 0 are not gathered";
   }
   manager->signalDisplayUnitId = -1;
}
TEST_F(PlanDisplayTest, TheSelectedGambitOrderAndTheSelectedUnitShowTheirAreas)
{
   for (const auto& row : {std::pair<U32, const char*>{25, "GambitAreaPiece"}, {26, "GambitHighlightPiece"}})
   {
      addChild<SceneObject>(makePrefab(row.second));
      const StringTableEntry name = gInternTable->intern(row.second);
      manager->planElements()->typeAt(row.first)->setNames(name, name, name);
   }
   GambitAreaList areas;
   // Two squares of 40 units side by side, the first plain and the second highlighted. A correct
   // frame therefore shows one piece of each type, 25 and 26, and never two of the same.
   for (F32 x : {0.0f, 40.0f})
   {
      GambitArea area;
      area.pointCount = 4;
      area.points[0] = Point2F(x, 0);
      area.points[1] = Point2F(x + 40, 0);
      area.points[2] = Point2F(x + 40, 40);
      area.points[3] = Point2F(x, 40);
      area.committed = true;
      // Comes after the points are set, since the polygons are built from them.
      area.rebuildPolygons();
      areas.areas.push_back(area);
   }
   areas.areas[1].highlighted = true;
   FocusGambitOrder* gambit = addToMiddleStack(new FocusGambitOrder(areas));
   PlanEditor& editor = PlanEditor::get();
   auto areasShown = [&]() { return std::make_pair(shown(25, 30), shown(26, 30)); };
   // Area volumes are kept through one recycle of their pools, as the gambit view's are.
   auto emptyPools = [&]()
   {
      // The first call leaves the area volumes in place and the second returns them. With one
      // call, the areas of the row before would be counted in the next.
      manager->planElements()->recycleAll();
      manager->planElements()->recycleAll();
   };

   const struct
   {
      const char* what;
      Order* selected;
      bool inView;
      std::pair<U32, U32> areas;
   } rows[] = {
       {"an order not selected shows nothing", icon, false, {0u, 0u}},
       {"the selected order shows each area in its look", gambit, false, {1u, 1u}},
       {"the open gambit view shows the areas itself", gambit, true, {0u, 0u}},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.what);
      editor.selected.order = row.selected;
      gInGambitView = row.inView;
      emptyPools();
      drawFrame();
      EXPECT_EQ(areasShown(), row.areas);
   }
   gInGambitView = false;

   // The unit shows the areas a gambit order gave it while it is the selected unit, and leaves
   // them to a selected gambit order.
   gambit->execute(unit->plans.execInfos[0], unit);
   unit->visible = true;
   const struct
   {
      const char* what;
      Order* selected;
      S32 unitId;
      std::pair<U32, U32> areas;
   } units[] = {
       {"the selected unit", icon, unit->id, {1u, 1u}},
       {"a unit not selected", icon, -1, {0u, 0u}},
       {"the selected gambit order's own areas are shown instead", gambit, unit->id, {0u, 0u}},
   };
   for (const auto& row : units)
   {
      SCOPED_TRACE(row.what);
      editor.selected.order = row.selected;
      editor.selected.unitId = row.unitId;
      emptyPools();
      // These areas are drawn by the unit's own display update and not by drawPlans, so no frame
      // is drawn in this loop.
      unit->updateDisplay();
      EXPECT_EQ(areasShown(), row.areas);
   }
   // Takes the areas away from the unit again, so it leaves the test as the fixture made it.
   unit->clearTargetPriorities();
   editor.selected.order = nullptr;
}
} // namespace
