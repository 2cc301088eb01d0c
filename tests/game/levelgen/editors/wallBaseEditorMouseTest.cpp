// The wall editor driven by the plan view's mouse events through the forwarding function: picking,
// modifiers, box selection, move, scale and rotate drags on mixed selections, snapping, the
// middle and right buttons, and point and control-point drags with smoothing.

#include "game/levelgen/editors/wallBaseEditorFixture.h"

#include <algorithm>
#include <cmath>

namespace WallEditorTest
{
using Mouse = EditorFixture;

namespace
{
void expectRectNear(const RectF& got, const RectF& expected)
{
   EXPECT_NEAR(got.point.x, expected.point.x, 1e-3);
   EXPECT_NEAR(got.point.y, expected.point.y, 1e-3);
   EXPECT_NEAR(got.extent.x, expected.extent.x, 1e-3);
   EXPECT_NEAR(got.extent.y, expected.extent.y, 1e-3);
}
} // namespace

TEST_F(Mouse, PickingTheSmallestAndAddingWithTheModifier)
{
   startWall(0, 0, 100, 100);
   startWall(20, 20, 30, 30);
   startWall(300, 0, 40, 40);
   activate();
   down(30, 30);
   up(30, 30);
   EXPECT_EQ(log(), "mode 0;wall 1;stop;");
   EXPECT_EQ(editor->selectedWall, walls()[1]);

   clearLog();
   modifier(true);
   down(320, 20);
   up(320, 20);
   ASSERT_EQ(editor->selection.size(), 2u);
   EXPECT_EQ(editor->selection[0].object, walls()[2]);
   EXPECT_EQ(editor->selection[1].object, walls()[1]);
   EXPECT_EQ(log(), "mode 0;objects ;stop;");

   // Clicking a selected one with the modifier keeps the set and lists it first.
   down(30, 30);
   up(30, 30);
   ASSERT_EQ(editor->selection.size(), 2u);
   EXPECT_EQ(editor->selection[0].object, walls()[1]);
   EXPECT_EQ(editor->selection[1].object, walls()[2]);
   modifier(false);

   // A click on empty ground clears the selection.
   down(1000, 1000);
   up(1000, 1000);
   EXPECT_TRUE(editor->selection.empty());
}

TEST_F(Mouse, TheGameZoneIsPickedOnlyByItsCorner)
{
   zone("gameZone", 0, 0, 1000, 1000);
   zone("room", 600, 600, 100, 100);
   activate();
   down(500, 500);
   up(500, 500);
   EXPECT_TRUE(editor->selection.empty());
   down(25, 25);
   up(25, 25);
   EXPECT_EQ(editor->selectedTrigger, encounter->triggers[0]);
   // A press inside the selection starts a move: clear it first.
   editor->selectObjects({});
   down(650, 650);
   up(650, 650);
   EXPECT_EQ(editor->selectedTrigger, encounter->triggers[1]) << "the smaller zone under the cursor wins";
}

TEST_F(Mouse, MoveDragOfAMixedSelection)
{
   startWall(0, 0, 50, 50);
   GameTrigger* room = zone("room", 50, 0, 50, 50);
   activate();
   Vector<EditorSelectionEntry> both;
   both.setSize(2);
   both[0].object = walls()[0];
   both[1].trigger = room;
   editor->selectObjects(both);
   const U32 before = stamp();
   gesture(40, 25, 70, 45);
   expectRectNear(walls()[0]->worldRect, RectF(30, 20, 50, 50));
   expectRectNear(room->rect, RectF(80, 20, 50, 50));
   expectRectNear(editor->elementRect, RectF(30, 20, 100, 50));
   expectRectNear(editor->dragStartRect, RectF(30, 20, 100, 50));
   EXPECT_NE(stamp(), before);
   EXPECT_FALSE(editor->rotateMode) << "a drag is no click";

   // Keyboard-style moves act through the hovered handle.
   move(60, 40);
   EXPECT_EQ(editor->hoveredHandle, 9);
   eval("wallEd.editMove(5, -5);");
   expectRectNear(walls()[0]->worldRect, RectF(35, 15, 50, 50));
   expectRectNear(room->rect, RectF(85, 15, 50, 50));
}

TEST_F(Mouse, ScaleDragFromTheBottomRightCorner)
{
   startWall(0, 0, 50, 50);
   GameTrigger* room = zone("room", 50, 0, 50, 50);
   activate();
   Vector<EditorSelectionEntry> both;
   both.setSize(2);
   both[0].object = walls()[0];
   both[1].trigger = room;
   editor->selectObjects(both);
   gesture(105, 55, 205, 55);
   expectRectNear(walls()[0]->worldRect, RectF(0, 0, 100, 50));
   expectRectNear(room->rect, RectF(100, 0, 100, 50));
   EXPECT_NEAR(room->scale.x, 2.0f, 1e-5);
   EXPECT_NEAR(room->scale.y, 1.0f, 1e-5);
   // The next drag starts from the new state.
   gesture(205, 55, 105, 55);
   expectRectNear(walls()[0]->worldRect, RectF(0, 0, 50, 50));
   expectRectNear(room->rect, RectF(50, 0, 50, 50));

   // A drag-start rectangle of zero width keeps the horizontal scale.
   GameTrigger* line = zone("line", 500, 500, 10, 40);
   EditorSelectionEntry entry;
   entry.trigger = line;
   editor->selectObjects({entry});
   editor->dragStartRect = RectF(500, 500, 0, 40);
   RectF flat = editor->dragStartRect;
   editor->setElementRect(flat);
   editor->activeHandle = 3;
   editor->accumulatedDrag = Point2F(0, 0);
   Point2F step(20, 40);
   editor->dragSelection(Point2F(520, 580), step);
   EXPECT_TRUE(std::isfinite(line->scale.x) && std::isfinite(line->scale.y));
   EXPECT_NEAR(line->scale.x, 1.0f, 1e-5);
   EXPECT_NEAR(line->scale.y, 2.0f, 1e-5);
}

TEST_F(Mouse, CornerDragsMoveOnlyTheRectangle)
{
   startWall(0, 0, 50, 50);
   activate();
   eval("wallEd.setSelectedWall(0);");
   down(-8, -8);
   drag(-8, -8, -28, -38);
   expectRectNear(editor->elementRect, RectF(-20, -30, 70, 80));
   expectRectNear(walls()[0]->worldRect, RectF(0, 0, 50, 50));
   up(-28, -38);
   expectRectNear(editor->elementRect, RectF(0, 0, 50, 50));
}

TEST_F(Mouse, StripDragsMoveNothingYetCountTheirSteps)
{
   startWall(0, 0, 50, 50);
   activate();
   eval("wallEd.setSelectedWall(0);");
   down(-5, 25);
   ASSERT_EQ(editor->activeHandle, LevelElementEditor::HandleLeft);
   drag(-5, 25, -25, 35);
   expectRectNear(editor->elementRect, RectF(0, 0, 50, 50));
   expectRectNear(walls()[0]->worldRect, RectF(0, 0, 50, 50));
   EXPECT_NEAR(editor->accumulatedDrag.x, -20.0f, 1e-4);
   EXPECT_NEAR(editor->accumulatedDrag.y, 10.0f, 1e-4);
}

TEST_F(Mouse, EveryLeftReleaseEndsTheEdit)
{
   startWall(60, 60, 30, 30);
   activate();
   eval("wallEd.setSelectedWall(0);");
   clearLog();
   // A move drag: the scripts hear of its end, and the cells under the match's game zone (0, 0,
   // 100, 100 by default, 40-unit cells) index the wall where it now stands.
   gesture(75, 75, 15, 15);
   expectRectNear(walls()[0]->worldRect, RectF(0, 0, 30, 30));
   EXPECT_EQ(log(), "stop;");
   const GameTerrainGrid* grid = turn()->terrain->grid;
   ASSERT_NE(grid, nullptr);
   const Vector<ObjectBase*>& atOrigin = const_cast<GameTerrainGrid*>(grid)->cell(0, 0).walls;
   EXPECT_NE(std::find(atOrigin.begin(), atOrigin.end(), walls()[0]), atOrigin.end());

   // A corner drag: the release puts the rectangle back around the wall, and the next move drag
   // starts from that rectangle.
   clearLog();
   gesture(-8, -8, -28, -38);
   expectRectNear(editor->elementRect, RectF(0, 0, 30, 30));
   expectRectNear(editor->dragStartRect, RectF(0, 0, 30, 30));
   EXPECT_EQ(log(), "stop;");
   gesture(15, 15, 25, 35);
   expectRectNear(walls()[0]->worldRect, RectF(10, 20, 30, 30));

   // Middle and right releases end no edit.
   clearLog();
   up(20, 20, 1);
   down(500, 500, 2);
   up(500, 500, 2);
   EXPECT_EQ(log(), "menu;");
}

TEST_F(Mouse, SnappedMoves)
{
   manager->gridSnapTo = true;
   manager->gridPlaneSize = 10.0f;
   struct Row
   {
      Point2F step;
      Point2F expected;
   } rows[] = {
       // One drag step: the corner's candidate is corner + step + (point - press).
       {Point2F(-5, -8), Point2F(0, -10)},
       {Point2F(5, 4), Point2F(10, 10)},
       {Point2F(-10, -12), Point2F(-10, -20)},
   };
   startWall(3, 3, 20, 20);
   activate();
   for (const Row& row : rows)
   {
      SCOPED_TRACE(testing::Message() << row.step.x << " " << row.step.y);
      walls()[0]->position = Point2F(3, 3);
      walls()[0]->buildWorldEdges();
      walls()[0]->updateWorldRect();
      eval("wallEd.setSelectedWall(0);");
      down(10, 10);
      drag(10, 10, 10 + row.step.x, 10 + row.step.y, 1);
      up(10 + row.step.x, 10 + row.step.y);
      expectRectNear(walls()[0]->worldRect, RectF(row.expected, Point2F(20, 20)));
   }
}

TEST_F(Mouse, RotateMode)
{
   startWall(0, 0, 100, 100);
   startWall(200, 0, 100, 100);
   activate();
   eval("wallEd.setSelectedWall(0);");
   down(50, 50);
   up(50, 50);
   EXPECT_TRUE(editor->rotateMode) << "a click inside toggles rotate mode";
   down(50, 50);
   drag(50, 50, 50.001f, 50, 1);
   up(50.001f, 50);
   EXPECT_TRUE(editor->rotateMode) << "the smallest drag is no click";

   // One entry: only its rotation changes.
   down(50, 10);
   drag(50, 10, 90, 50, 1);
   up(90, 50);
   EXPECT_NEAR(walls()[0]->rotation, -90.0f, 1e-4);
   EXPECT_EQ(walls()[0]->position, Point2F(0, 0));

   // Several entries turn about the centre of the drag-start rectangle.
   walls()[0]->rotation = 0.0f;
   walls()[0]->buildWorldEdges();
   walls()[0]->updateWorldRect();
   Vector<EditorSelectionEntry> both;
   both.setSize(2);
   both[0].object = walls()[0];
   both[1].object = walls()[1];
   editor->selectObjects(both);
   EXPECT_FALSE(editor->rotateMode) << "a new selection leaves rotate mode";
   down(150, 50);
   up(150, 50);
   ASSERT_TRUE(editor->rotateMode);
   // Centre (150, 50); from straight up to straight right is a heading step of 90.
   down(150, 40);
   drag(150, 40, 160, 50, 1);
   up(160, 50);
   MatrixF turn;
   AngAxisF(Point3F(0, 0, 1), -90.0f * 3.1415927f / 180.0f).toMatrix(&turn);
   const Point3F expected0 = turn.mulP(Point3F(-150, -50, 0)) + Point3F(150, 50, 0);
   EXPECT_NEAR(walls()[0]->position.x, expected0.x, 1e-3);
   EXPECT_NEAR(walls()[0]->position.y, expected0.y, 1e-3);
   EXPECT_NEAR(walls()[1]->rotation, -90.0f, 1e-4);
}

TEST_F(Mouse, MiddleAndRightButtons)
{
   startWall(0, 0, 40, 40);
   activate();
   eval("wallEd.setSelectedWall(0);");
   for (bool expected : {true, false, true})
   {
      const U32 before = stamp();
      up(20, 20, 1);
      EXPECT_EQ(walls()[0]->lowWall, expected);
      EXPECT_NE(stamp(), before);
   }
   clearLog();
   down(500, 500, 2);
   up(500, 500, 2);
   EXPECT_EQ(log(), "menu;");
   clearLog();
   down(500, 500, 2);
   drag(500, 500, 510, 490, 2, 2);
   up(510, 490, 2);
   EXPECT_EQ(log(), "rdrag 505 495 5 -5;rdrag 510 490 5 -5;");
   EXPECT_EQ(walls()[0]->worldRect, RectF(0, 0, 40, 40)) << "a right drag never edits";
}

TEST_F(Mouse, BoxSelectionAndHover)
{
   startWall(0, 0, 40, 40);
   startWall(100, 100, 40, 40);
   startWall(400, 400, 40, 40);
   startDoor(60, 60, 20, 6);
   zone("room", 10, 150, 50, 50);
   activate();
   gesture(-10, -10, 200, 210);
   EXPECT_EQ(log(), "mode 0;objects ;stop;");
   ASSERT_EQ(editor->selection.size(), 4u);
   EXPECT_EQ(editor->selection[0].object, walls()[0]);
   EXPECT_EQ(editor->selection[1].object, walls()[1]);
   EXPECT_EQ(editor->selection[2].object, objects()[0]);
   EXPECT_EQ(editor->selection[3].trigger, encounter->triggers[0]);
   expectRectNear(editor->elementRect, RectF(0, 0, 140, 200));

   clearLog();
   move(70, 70);
   move(71, 71);
   move(-8, -8);
   EXPECT_EQ(log(), "hover 9;hover 0;");

   // A box around nothing clears the selection.
   eval("wallEd.setSelectionMask(1);");
   editor->selectObjects({});
   gesture(1000, 1000, 1100, 1100);
   EXPECT_TRUE(editor->selection.empty());
}

TEST_F(Mouse, HandleLayoutOfSceneryAndDoors)
{
   startScenery(100, 100, 20);
   startDoor(300, 300, 20, 6);
   activate();
   for (ObjectBase* object : objects())
   {
      EditorSelectionEntry entry;
      entry.object = object;
      editor->selectObjects({entry});
      const bool door = object->objectType == OT_DoorObject;
      for (S32 i = 0; i < 8; i++)
         EXPECT_EQ(editor->handleRects[i].extent.x > 0.0f, door || i >= 3) << "handle " << i;
   }
}

TEST_F(Mouse, PointDragsBoxesAndSmoothing)
{
   startWall(0, 0, 40, 40);
   activate();
   eval("wallEd.setSelectedWall(0);");
   eval("wallEd.setEditMode(1);");
   // Points: 0 (0,0), 1 (0,40), 2 (40,40), 3 (40,0).
   down(0, 0);
   up(0, 0);
   modifier(true);
   down(1, 41);
   up(1, 41);
   modifier(false);
   EXPECT_EQ(ask("wallEd.getSelectedWallPoints();"), "0 1");
   down(0, 0);
   drag(0, 0, 10, 0, 2);
   up(10, 0);
   const Vector<WallControlEdge>& edges = walls()[0]->controlEdges;
   EXPECT_EQ(edges[0].start, Point2F(10, 0));
   EXPECT_EQ(edges[0].end, Point2F(10, 40));
   EXPECT_EQ(edges[3].end, Point2F(10, 0));
   EXPECT_EQ(edges[1].start, Point2F(10, 40));
   EXPECT_TRUE(edges[0].isStraight()) << "control points move with their points";

   // A press away from every point empties the selection; the drag then boxes points in.
   down(30, 30);
   drag(30, 30, 45, 45, 2);
   up(45, 45);
   EXPECT_EQ(ask("wallEd.getSelectedWallPoints();"), "2");

   // Smoothing point 2 bends both of its edges; its control points then show apart from it.
   ctrlModifier(true);
   down(40, 40);
   ctrlModifier(false);
   EXPECT_FALSE(edges[2].isStraight());
   EXPECT_FALSE(edges[1].isStraight());
   const Point2F control1 = edges[2].control1;
   EXPECT_NEAR((control1 - Point2F(40, 40)).len(), 8.0f, 1e-4);
   // The first control point can then be dragged by itself.
   down(control1.x, control1.y);
   EXPECT_EQ(editor->activeControlPoint, 1);
   drag(control1.x, control1.y, control1.x + 6, control1.y, 2);
   up(control1.x + 6, control1.y);
   EXPECT_NEAR(edges[2].control1.x, control1.x + 6, 1e-4);
   EXPECT_EQ(edges[2].start, Point2F(40, 40));
}

TEST_F(Mouse, ZonePointDragsSnapAndZonesHaveNoPointBoxes)
{
   manager->gridSnapTo = true;
   manager->gridPlaneSize = 10.0f;
   GameTrigger* room = zone("room", 100, 100, 40, 40);
   activate();
   eval("wallEd.setSelectedTrigger(room); wallEd.setEditMode(1);");
   ASSERT_EQ(editor->pointHandles.size(), 4u);
   // The zone's outline (0, 0), (0, 40), (40, 40), (40, 0) at (100, 100): its last point is dragged
   // to a snapped place, and the zone's volume follows.
   down(140, 100);
   drag(140, 100, 157, 93, 1);
   up(157, 93);
   EXPECT_EQ(room->getWorldSpaceVert(3), Point2F(150, 90));
   EXPECT_TRUE(room->containsPoint(Point2F(145, 99)));
   // A box drag selects no zone points.
   down(60, 60);
   drag(60, 60, 200, 200, 2);
   up(200, 200);
   EXPECT_EQ(ask("wallEd.getSelectedWallPoints();"), "");
}
} // namespace WallEditorTest
