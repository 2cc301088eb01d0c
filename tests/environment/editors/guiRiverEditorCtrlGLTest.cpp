// The river editor on a level with a flat ground shape seen from a camera over loopback: rivers
// made through the scripts' "createRiver", nodes picked within 15 pixels, undo that also swaps the
// segment length, the bed and walls drawn through the scene render signal, and input through the
// canvas.

#include "environment/editors/guiRiverEditorCtrl.h"

#include "environment/editors/roadEditorTestSupport.h"
#include "gui/game/clientSceneTestSupport.h"
#include "scene/sceneManager.h"

namespace RiverEditorTest
{
using RoadEditorTest::RoadEditorFixture;

// Flattens each node to eight floats (position, width, depth, normal) so that two states of a
// river compare with one exact EXPECT_EQ. The loop tests the pointer first, so a null river gives
// an empty list: a lookup that failed shows up as a failed comparison, not as a crash.
std::vector<std::vector<F32>> nodesOf(River* river)
{
   std::vector<std::vector<F32>> nodes;
   for (U32 i = 0; river && i < river->getNodeCount(); i++)
   {
      const Point3F p = river->getNodePosition(S32(i)), n = river->getNodeNormal(S32(i));
      nodes.push_back(
          {p.x, p.y, p.z, river->getNodeWidth(S32(i)), river->getNodeDepth(S32(i)), n.x, n.y, n.z});
   }
   return nodes;
}

class RiverEditorGLTest : public RoadEditorFixture
{
protected:
   void TearDown() override
   {
      // These are script globals, not fields of the level's objects, so a value set by one test
      // would carry over to the next. They are reset before the base teardown, while the fixture
      // can still run script.
      eval("$River::EditorOpen = false; $River::showWalls = false; $River::showSpline = true; "
           "$River::showRiver = true;");
      RoadEditorFixture::TearDown();
   }
   // ASSERT_NE needs a function that returns void, so the check here can only be an EXPECT and
   // null is still handed back. That is why callers repeat the test with ASSERT_NE before they use
   // the pointer.
   GuiRiverEditorCtrl* editor()
   {
      GuiRiverEditorCtrl* view = showEditor<GuiRiverEditorCtrl>("GuiRiverEditorCtrl");
      EXPECT_NE(view, nullptr);
      return view;
   }
   /// A river named by the name through (x, y) points at height 2.5, width 10 and depth 5.
   River* river(const char* name, std::initializer_list<Point2F> points, const char* fields = "")
   {
      // Builds the object as script text. Point2F(-30, 0) becomes Node = "-30.000000 0.000000 2.5
      // 10 5 0 0 1", that is position, width, depth and an upward normal. The extra fields come
      // ahead of the nodes and must each end in a semicolon. The script adds the river to
      // MissionGroup, so the level has to have one.
      std::string script = std::string("new River(") + name + ") { " + fields;
      for (const Point2F& p : points)
         script += " Node = \"" + std::to_string(p.x) + " " + std::to_string(p.y) + " 2.5 10 5 0 0 1\";";
      eval((script + " }; MissionGroup.add(" + name + ");").c_str());
      return inScene(named<River>(name));
   }
   // Defining the function again replaces its body, which lets one test go through several
   // versions of the callback.
   void defineCreateRiver(const char* body)
   {
      eval((std::string("function GuiRiverEditorCtrl::createRiver(%this) { ") + body + " }").c_str());
   }
   // Null both when nothing is selected and when the selected object is not a River.
   static River* selected(GuiRiverEditorCtrl* view) { return dynamic_cast<River*>(view->getSelectedRoad()); }
};

TEST_F(RiverEditorGLTest, NewRiversComeFromTheScriptsCreateRiver)
{
   level();
   GuiRiverEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   struct Case
   {
      // A null body leaves createRiver undefined for that case.
      const char* body;
      const char* message;
   };
   // The case without a function has to stay first: once a later case has defined createRiver,
   // nothing here takes it away again. The other two return an object of the wrong class and no
   // object at all, and both must end in the same message.
   const Case refused[] = {
       {nullptr, "GuiRiverEditorCtrl::on3DMouseDown - createRiver method does not exist."},
       {"return MissionGroup;",
        "GuiRiverEditorCtrl::on3DMouseDown - createRiver method did not return a river object."},
       {"return \"\";",
        "GuiRiverEditorCtrl::on3DMouseDown - createRiver method did not return a river object."},
   };
   for (const Case& c : refused)
   {
      SCOPED_TRACE(c.message);
      if (c.body)
         defineCreateRiver(c.body);
      // A new capture for each case, because the last two expect the same text and a shared one
      // would let the earlier message satisfy the later check.
      ConsoleTest::LevelCapture capture;
      view->setMode("RiverEditorAddRiverMode");
      clickAt(view, Point3F(0.0f, 0.0f, 0.0f));
      EXPECT_TRUE(EnvironmentTest::printed(capture, c.message)) << EnvironmentTest::printedText(capture);
      // A refused click must leave nothing behind: no selection, nothing in the group, and the
      // mode still set so that the next click can try again.
      EXPECT_EQ(view->getSelectedRoad(), nullptr);
      EXPECT_EQ(missionGroup()->size(), 0u);
      EXPECT_STREQ(view->getMode().chars(), "RiverEditorAddRiverMode");
   }

   defineCreateRiver("return new River() { SegmentLength = 4; };");
   recordCallbacks("GuiRiverEditorCtrl", "onRiverSelected");
   // No setMode is needed here, as the last refused case left the editor in the add-river mode.
   clickAt(view, Point3F(0.0f, 0.0f, 0.0f));
   River* made = selected(view);
   ASSERT_NE(made, nullptr);
   EXPECT_EQ(made->getGroup(), missionGroup());
   // One click gives two nodes: the one placed and a trailing one at index 1, which is the
   // selected node that the log reports below.
   ASSERT_EQ(made->getNodeCount(), 2u);
   // The click is aimed at the ground at height 0, yet the node has to lie at 2.5.
   EXPECT_NEAR(made->getNodePosition(0).z, 2.5f, 0.01f);
   EXPECT_STREQ(view->getMode().chars(), "RiverEditorAddNodeMode");
   EXPECT_EQ(log(), "road[" + std::string(made->getIdString()) + "] node[1] ");
   EXPECT_EQ(nextUndo(), "Create River");
   // The trailing node follows the mouse; Return drops it.
   moveTo(view, Point3F(20.0f, 0.0f, 0.0f));
   EXPECT_NEAR(made->getNodePosition(1).x, 20.0f, 1.0f);
   // The click fixes the trailing node and appends another, so the count goes from 2 to 3. Return
   // then removes the loose one and the editor is ready for another river.
   clickAt(view, Point3F(20.0f, 0.0f, 0.0f));
   EXPECT_EQ(made->getNodeCount(), 3u);
   pressReturn(view);
   EXPECT_EQ(made->getNodeCount(), 2u);
   EXPECT_STREQ(view->getMode().chars(), "RiverEditorAddRiverMode");
}

TEST_F(RiverEditorGLTest, NodesArePickedWithinFifteenPixelsTheNearestWinning)
{
   level();
   GuiRiverEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   River* a = river("A", {Point2F(-30.0f, 0.0f), Point2F(0.0f, 0.0f)});
   // B lies well away from the node under test, so a miss in the cases below cannot land on one of
   // its nodes.
   River* b = river("B", {Point2F(30.0f, 30.0f), Point2F(20.0f, 40.0f)});
   frame();
   const Point2I node = screenOf(view, a->getNodePosition(1));
   struct Case
   {
      Point2I offset;
      S32 picked;
   };
   // The limit is a strict one on the straight-line distance: 14 pixels picks and 15 does not. The
   // diagonals show that it is a circle and not a square: (10, 10) is about 14.1 pixels away and
   // picks, while (11, 11) is about 15.6 away and misses although each axis is under 15.
   const Case cases[] = {{Point2I(14, 0), 1},
                         {Point2I(15, 0), -1},
                         {Point2I(0, -14), 1},
                         {Point2I(10, 10), 1},
                         {Point2I(11, 11), -1}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y);
      // Both parts of the selection are cleared before each click, so that a node picked by the
      // case before cannot pass for a pick of this one.
      view->setSelectedRoad(nullptr);
      view->mSelectedNode = -1;
      clickAtScreen(view, node + c.offset);
      EXPECT_EQ(view->mSelectedNode, c.picked);
      EXPECT_EQ(view->getSelectedRoad(), c.picked == -1 ? nullptr : a);
   }
   // Between nodes of two rivers the nearer wins, whichever river is selected.
   const Point2I nearB = screenOf(view, b->getNodePosition(0));
   // Selecting A first shows that the pick is not limited to the nodes of the selected river.
   view->setSelectedRoad(a);
   clickAtScreen(view, nearB + Point2I(3, 0));
   EXPECT_EQ(view->getSelectedRoad(), b);
   EXPECT_EQ(view->mSelectedNode, 0);

   // selectNode with the current index is announced again.
   recordCallbacks("GuiRiverEditorCtrl", "onRiverSelected");
   // The click above already selected node 0, so even the first of these two calls changes nothing
   // and must still be logged.
   view->selectNode(0);
   view->selectNode(0);
   EXPECT_EQ(log(), "node[0] node[0] ");
}

TEST_F(RiverEditorGLTest, InsertDeleteAndUndoWithTheSegmentLength)
{
   level();
   GuiRiverEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   River* r = river("R", {Point2F(-30.0f, 0.0f), Point2F(30.0f, 0.0f)}, "SegmentLength = 5;");
   frame();
   view->setSelectedRoad(r);
   view->setMode("RiverEditorInsertPointMode");
   // Aimed at the middle of the river at its surface height of 2.5. The new node goes between the
   // two ends and takes index 1, which moves the far end from index 1 to 2.
   clickAt(view, Point3F(0.0f, 0.0f, 2.5f));
   ASSERT_EQ(r->getNodeCount(), 3u);
   EXPECT_EQ(view->mSelectedNode, 1);
   EXPECT_NEAR(r->getNodePosition(1).x, 0.0f, 1.0f);
   EXPECT_EQ(nextUndo(), "Insert Node");

   // A click near a node but off the river inserts nothing: a node is only put where the ray meets
   // the river.
   const Point2I end = screenOf(view, r->getNodePosition(2));
   const Point2I toward = screenOf(view, Point3F(40.0f, 0.0f, 2.5f)) - end;
   Point2F away(F32(toward.x), F32(toward.y));
   // The direction runs from the end node outward along the river's axis, in pixels, and is scaled
   // to a length of 12. That is inside the 15 pixel pick radius but past the end of the river. The
   // casts to S32 cut towards zero, so the offset can only get shorter.
   away.normalize(12.0f);
   const U32 undoCount = undoManager()->undoStack().size();
   clickAtScreen(view, end + Point2I(S32(away.x), S32(away.y)));
   EXPECT_EQ(r->getNodeCount(), 3u);
   EXPECT_EQ(view->mSelectedNode, 1);
   // The size of the stack also catches a record submitted for a click that inserted nothing.
   EXPECT_EQ(undoManager()->undoStack().size(), undoCount);

   // The undo action keeps the segment length with the nodes and swaps both.
   const auto before = nodesOf(r);
   // submitUndo records the state as it is now, so it has to come before the changes. Undo puts
   // back length 5 and the old nodes while the action takes over 12 and the new ones, which redo
   // then restores.
   view->submitUndo("Modify Node");
   r->mSegmentLength = 12.0f;
   r->setNodeWidth(1, 20.0f);
   const auto after = nodesOf(r);
   undoManager()->undo();
   EXPECT_EQ(r->mSegmentLength, 5.0f);
   EXPECT_EQ(nodesOf(r), before);
   // After an undo no node is selected, whichever index was selected before.
   EXPECT_EQ(view->mSelectedNode, -1);
   undoManager()->redo();
   EXPECT_EQ(r->mSegmentLength, 12.0f);
   EXPECT_EQ(nodesOf(r), after);

   // Deleting a node marks the editor dirty and reports the new selection.
   recordCallbacks("GuiRiverEditorCtrl", "onRiverSelected");
   // Cleared first, so that a flag left by the edits above cannot satisfy the check after the
   // deletion.
   view->mIsDirty = false;
   view->setMode("RiverEditorSelectMode");
   // Writing the field directly announces nothing, so the log holds just what the deletion
   // reports. Node 2 is the last of three; once it is gone the selection steps back to 1.
   view->mSelectedNode = 2;
   view->deleteSelectedNode();
   EXPECT_TRUE(view->mIsDirty);
   EXPECT_EQ(log(), "node[1] ");
   // A two-node river goes whole, as "Deleted River", announcing no node always.
   clearLog();
   view->deleteSelectedNode();
   EXPECT_EQ(named<River>("R"), nullptr);
   EXPECT_EQ(nextUndo(), "Deleted River");
   EXPECT_EQ(log(), "road[] node[-1] ");
}

TEST_F(RiverEditorGLTest, AnEditRunUndoesToTheStartAndRedoesToTheEnd)
{
   level();
   GuiRiverEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   defineCreateRiver("return new River();");
   River* old = river("Old", {Point2F(-30.0f, 30.0f), Point2F(30.0f, 30.0f)});
   // Taken before any edit, as the state that the full run of undos has to reach again.
   const auto oldStart = nodesOf(old);
   frame();
   view->setMode("RiverEditorAddRiverMode");
   clickAt(view, Point3F(-20.0f, 0.0f, 0.0f));
   River* r = selected(view);
   ASSERT_NE(r, nullptr);
   // The id is kept because undoing the creation deletes the object and leaves r dangling. Redo
   // must bring the river back under the same id, so the last check looks it up instead of using
   // the pointer.
   const SimObjectId id = r->getId();
   // The count goes 2, 3, 4 over the three clicks, and Return drops the trailing node to leave 3.
   clickAt(view, Point3F(0.0f, -10.0f, 0.0f));
   clickAt(view, Point3F(20.0f, 0.0f, 0.0f));
   pressReturn(view);
   frame();
   view->setMode("RiverEditorRotateMode");
   const Point2I at = screenOf(view, r->getNodePosition(1));
   view->on3DMouseDown(eventAt(view, at));
   ASSERT_EQ(view->mSelectedNode, 1);
   // The gizmo's result is written by hand in place of a real drag on its handles, and the dirty
   // flag marks it as changed. The x of the scale is the width, so node 1 must end up 12 wide.
   view->getGizmo()->transform = MatrixF(EulerAnglesF(0.2f, 0.0f, 0.0f), Point3F(-2.0f, -8.0f, 2.5f));
   view->getGizmo()->scale.set(12.0f, 1.0f, 4.0f);
   view->getGizmo()->dirty = true;
   view->on3DMouseDragged(eventAt(view, at + Point2I(2, 2), 0x1));
   view->on3DMouseUp(eventAt(view, at));
   EXPECT_EQ(r->getNodeCount(), 3u) << "no shift copy in the river editor";
   EXPECT_FLOAT_EQ(r->getNodeWidth(1), 12.0f);
   // The normal handed in has unit length: 0.36 + 0.64 = 1.
   eval("Editor.setNodeWidth(15); Editor.setNodeDepth(3); Editor.setNodeNormal(\"0 0.6 0.8\"); "
        "Editor.setNodePosition(\"-10 6 2\");");
   EXPECT_EQ(eval("return Editor.getSelectedRiver();"), r->getIdString());
   eval("Editor.setSelectedRiver(Old);");
   // A river of two nodes goes whole when one of them is deleted, so this step puts the removal of
   // an entire river into the run.
   view->mSelectedNode = 0;
   view->deleteSelectedNode();
   ASSERT_EQ(named<River>("Old"), nullptr);
   const auto end = nodesOf(r);

   UndoManager* manager = undoManager();
   // The loops run until a stack is empty, so the test does not depend on how many records the
   // edits above produced.
   while (!manager->undoStack().empty())
      manager->undo();
   EXPECT_EQ(Sim::objectById(id), nullptr);
   ASSERT_NE(named<River>("Old"), nullptr);
   EXPECT_EQ(nodesOf(named<River>("Old")), oldStart);
   while (!manager->redoStack().empty())
      manager->redo();
   EXPECT_EQ(named<River>("Old"), nullptr);
   EXPECT_EQ(nodesOf(dynamic_cast<River*>(Sim::objectById(id))), end);
}

TEST_F(RiverEditorGLTest, SleepingAlwaysAnnouncesThatNoNodeIsSelected)
{
   level();
   GuiRiverEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   view->setMode("RiverEditorAddNodeMode");
   recordCallbacks("GuiRiverEditorCtrl", "onRiverSelected");
   // Taking the control off the canvas puts it to sleep, which must bring it back to the select
   // mode.
   eval("Screen.remove(Editor);");
   EXPECT_STREQ(view->getMode().chars(), "RiverEditorSelectMode");
   EXPECT_EQ(view->mSelectedNode, -1);
   EXPECT_EQ(log(), "node[-1] ") << "also with no node selected";
   eval("Screen.add(Editor);");
}

TEST_F(RiverEditorGLTest, WithoutUndoManagerOrMissionGroupTheRiversOwnMessages)
{
   // Neither an undo manager nor a MissionGroup is made. The river() helper cannot be used here,
   // since its script adds to MissionGroup.
   level(false, false);
   GuiRiverEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   defineCreateRiver("return new River();");
   ConsoleTest::LevelCapture capture;
   view->setMode("RiverEditorAddRiverMode");
   clickAt(view, Point3F(0.0f, 0.0f, 0.0f));
   River* made = selected(view);
   ASSERT_NE(made, nullptr);
   EXPECT_TRUE(EnvironmentTest::printed(capture,
                                        "GuiRiverEditorCtrl - could not find MissionGroup to add new River"));
   EXPECT_TRUE(
       EnvironmentTest::printed(capture, "GuiRiverEditorCtrl::on3DMouseDown() - EUndoManager not found!"));
   // The second click goes through submitUndo, which has a message of its own. The node is added
   // all the same, 2 to 3, though nothing can be undone.
   clickAt(view, Point3F(20.0f, 0.0f, 0.0f));
   EXPECT_TRUE(
       EnvironmentTest::printed(capture, "GuiRiverEditorCtrl::submitUndo() - EUndoManager not found!"));
   EXPECT_EQ(made->getNodeCount(), 3u);
   // No MissionGroup holds this river, so the test deletes it itself.
   made->deleteObject();
}

TEST_F(RiverEditorGLTest, TheBedAndWallsTrianglesFollowTheSlices)
{
   level();
   River* r = river("R", {Point2F(-30.0f, 0.0f), Point2F(30.0f, 0.0f)});
   // With fewer than two slices there is no pair to draw, and for zero slices the unsigned
   // subtraction below would wrap round.
   ASSERT_GT(r->getSliceCount(), 1u);
   Vector<Point3F> points;
   Vector<ColorI> colours;
   GuiRiverEditorCtrl::wallTriangles(*r, &points, &colours);
   const U32 pairs = r->getSliceCount() - 1;
   // Each pair of neighbouring slices gives six triangles: 18 points, but one colour per triangle
   // and so 6 colours. In the first pair the bed starts at point 0, point 8 closes the third
   // triangle, point 12 opens the fifth and point 17 closes the sixth. The two bed triangles are
   // green and the four wall triangles red.
   ASSERT_EQ(points.size(), pairs * 18);
   ASSERT_EQ(colours.size(), pairs * 6);
   const RiverSlice& a = r->getSlice(0);
   const RiverSlice& b = r->getSlice(1);
   EXPECT_EQ(points[0], a.bottomLeft);
   EXPECT_EQ(points[1], b.bottomLeft);
   EXPECT_EQ(points[2], b.bottomRight);
   EXPECT_EQ(points[8], b.left);
   EXPECT_EQ(points[12], a.right);
   EXPECT_EQ(points[17], a.bottomRight);
   for (U32 i = 0; i < 6; i++)
      EXPECT_EQ(colours[i], i < 2 ? ColorI(0, 255, 0, 255) : ColorI(255, 0, 0, 255)) << i;
}

class RiverEditorSceneGLTest : public RiverEditorGLTest
{
protected:
   /// A client scene drawn for real, whose pass has a bin for editor instances.
   void afterCanvas() override
   {
      mScene.setUp();
      eval("DiffuseRenderPassManager.addManager(new RenderObjectMgr() { binType = \"Editor\"; "
           "renderOrder = 0.9; processAddOrder = 0.9; });");
   }
   void TearDown() override
   {
      // The base goes first, so that its clean-up still finds the client scene in place.
      RiverEditorGLTest::TearDown();
      mScene.tearDown();
   }

   GameViewTest::ClientScene mScene;
};

TEST_F(RiverEditorSceneGLTest, TheBedDrawsGreenOnlyWhileTheEditorIsOpen)
{
   level();
   GuiRiverEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   // Spline and surface are switched off so that colour at the sampled pixels can come only from
   // the bed and walls.
   eval("$River::showSpline = false; $River::showRiver = false; $River::EditorOpen = false; "
        "$River::showWalls = true;");
   River* r = river("R", {Point2F(-30.0f, 0.0f), Point2F(30.0f, 0.0f)});
   view->setSelectedRoad(r);
   // The surface lies at 2.5 and the river is 5 deep, so the middle of the bed is at 2.5 - 5 =
   // -2.5.
   const Point2I centre = screenOf(view, Point3F(0.0f, 0.0f, -2.5f));
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   EXPECT_TRUE(colourNear(image.get(), centre, GLTest::Rgb{0, 0, 0}, 0))
       << "closed editor: nothing submitted";
   eval("$River::EditorOpen = true;");
   image.reset(frame().release());
   EXPECT_TRUE(colourNear(image.get(), centre, GLTest::Rgb{0, 255, 0}, 0)) << "the bed";
   // The walls stand upright under a camera looking straight down: seen from the side they are
   // red.
   const Point2I wall = screenOf(view, Point3F(0.0f, 5.0f, 0.0f));
   EXPECT_TRUE(colourNear(image.get(), wall, GLTest::Rgb{255, 0, 0}, 1) ||
               colourNear(image.get(), wall, GLTest::Rgb{0, 255, 0}, 1));
   // The flag covers the bed as well as the walls, so the centre has to turn black again.
   eval("$River::showWalls = false;");
   image.reset(frame().release());
   EXPECT_TRUE(colourNear(image.get(), centre, GLTest::Rgb{0, 0, 0}, 0)) << "walls off";

   // A removed editor leaves the signal: a scene render after it calls nothing that is gone.
   eval("$River::showWalls = true;");
   // The editor is deleted with its drawing flags still on, so a handler left on the signal would
   // have something to draw. The signal is raised by hand first and then through a normal frame;
   // view must not be used from here on.
   view->deleteObject();
   SceneManager::getSceneRenderSignal().raise(SceneManager::global(), nullptr);
   image.reset(frame().release());
   EXPECT_NE(image, nullptr);
}

TEST_F(RiverEditorGLTest, ClicksDragsAndReturnAsEventsThroughTheCanvas)
{
   level();
   GuiRiverEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   defineCreateRiver("return new River();");
   GuiTest::CanvasInput in = input();
   in.focus();
   view->setMode("RiverEditorAddRiverMode");
   const Point2I start = screenOf(view, Point3F(-20.0f, 0.0f, 0.0f));
   const Point2I next = screenOf(view, Point3F(20.0f, 0.0f, 0.0f));
   in.moveTo(start.x, start.y);
   in.click(SDL_BUTTON_LEFT);
   // SDL input waits in a queue until it is handled, so the pump has to come before the test reads
   // what the click did.
   in.pump();
   River* r = selected(view);
   ASSERT_NE(r, nullptr);
   in.moveTo(next.x, next.y);
   in.click(SDL_BUTTON_LEFT);
   in.pump();
   in.tap(SDL_SCANCODE_RETURN);
   in.pump();
   ASSERT_EQ(r->getNodeCount(), 2u);
   EXPECT_NEAR(r->getNodePosition(1).x, 20.0f, 1.0f);
   EXPECT_STREQ(view->getMode().chars(), "RiverEditorAddRiverMode");

   // A shift-drag in Move mode moves through the gizmo and copies nothing.
   view->setMode("RiverEditorMoveMode");
   frame();
   const Point2I end = screenOf(view, r->getNodePosition(1));
   in.moveTo(end.x, end.y);
   // The press is pumped on its own so that node 1 is picked before shift goes down and the mouse
   // moves. With everything in one go, a failed pick could not be told from a failed drag.
   in.button(SDL_BUTTON_LEFT, true);
   in.pump();
   ASSERT_EQ(view->mSelectedNode, 1);
   in.key(SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
   in.moveTo(end.x + 12, end.y);
   in.pump();
   in.button(SDL_BUTTON_LEFT, false);
   in.key(SDL_SCANCODE_LSHIFT, false);
   in.pump();
   EXPECT_EQ(r->getNodeCount(), 2u);
   EXPECT_EQ(nextUndo(), "Modify Node");
}
} // namespace RiverEditorTest
