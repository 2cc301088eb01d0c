// The mesh-road editor on a level with a flat ground shape, seen from a camera over loopback: roads
// made and extended with clicks, nodes inserted, removed and dragged through the gizmo, the script
// callbacks and console methods, undo and redo back to the same nodes, and the overlay's pixels.

#include "environment/editors/guiMeshRoadEditorCtrl.h"

#include "environment/editors/roadEditorTestSupport.h"

namespace MeshRoadEditorTest
{
using RoadEditorTest::RoadEditorFixture;

// Drives the mesh-road editor control in a running level and checks what it leaves behind: the
// road's node list, the editor's mode and selected node, the logged script callbacks and the name
// of the next undo action. Tests build the level, show the editor, then act through projected
// clicks, direct mouse calls or console script. Roads come from script text or from the clicks
// themselves, and are found again by name or by id where an edit may have deleted them.
class MeshRoadEditorGLTest : public RoadEditorFixture
{
protected:
   // Uses EXPECT_NE because a fatal ASSERT needs a function returning void. A null view is
   // therefore still returned, and the caller has to assert on it before use.
   GuiMeshRoadEditorCtrl* editor()
   {
      GuiMeshRoadEditorCtrl* view = showEditor<GuiMeshRoadEditorCtrl>("GuiMeshRoadEditorCtrl");
      EXPECT_NE(view, nullptr);
      return view;
   }
   /// The road R in "MissionGroup", from (-20, 0) to (20, 0), 10 wide and 5 deep.
   MeshRoad* twoNodeRoad()
   {
      // A node reads as x y z, width, depth, then the normal. Height 2.5 is half the depth of 5,
      // the same height a click on the ground gives a new node.
      eval("new MeshRoad(R) { Node = \"-20 0 2.5 10 5 0 0 1\"; Node = \"20 0 2.5 10 5 0 0 1\"; }; "
           "MissionGroup.add(R);");
      return inScene(named<MeshRoad>("R"));
   }
   // Gives null both when no road is selected and when the selection is some other kind of object.
   static MeshRoad* selected(GuiMeshRoadEditorCtrl* view)
   {
      return dynamic_cast<MeshRoad*>(view->getSelectedRoad());
   }
};

/// The node list of a road, compared exactly by undo and redo.
std::vector<std::vector<F32>> nodesOf(const MeshRoad* road)
{
   std::vector<std::vector<F32>> nodes;
   // A null road yields an empty list. Two missing roads would thus compare equal, so callers
   // assert that the road exists before they compare.
   for (U32 i = 0; road && i < road->getNodeCount(); i++)
   {
      const MeshRoadSpineNode& n = road->nodeAt(i);
      // Raw floats without a tolerance: undo and redo have to bring back the stored values
      // themselves, since a value recomputed with rounding would fail the comparison.
      nodes.push_back(
          {n.position.x, n.position.y, n.position.z, n.width, n.depth, n.normal.x, n.normal.y, n.normal.z});
   }
   return nodes;
}

TEST_F(MeshRoadEditorGLTest, AFirstClickMakesATwoNodeRoadFurtherClicksAppendAndReturnEndsIt)
{
   level();
   GuiMeshRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   // Recording starts before the first click, so the log checked below holds the callbacks of that
   // click from the start.
   recordCallbacks("GuiMeshRoadEditorCtrl");
   view->setMode("MeshRoadEditorAddRoadMode");
   // One click gives two nodes: node 0 stays where the click landed, and node 1 is the trailing
   // node that follows the mouse until the next click.
   clickAt(view, Point3F(0.0f, 0.0f, 0.0f));
   MeshRoad* road = selected(view);
   ASSERT_NE(road, nullptr);
   EXPECT_EQ(road->getGroup(), missionGroup());
   ASSERT_EQ(road->getNodeCount(), 2u);
   // The tolerance of one unit covers the trip through the screen, where a world point is rounded
   // to a whole pixel before the editor casts it back.
   EnvironmentTest::expectNear(road->nodeAt(0).position, Point3F(0.0f, 0.0f, 2.5f), 1.0f);
   // Exact equality holds because the mouse has not moved yet, so the trailing node still lies on
   // the first one.
   EXPECT_EQ(road->nodeAt(0).position, road->nodeAt(1).position);
   EXPECT_EQ(road->nodeAt(1).width, 10.0f);
   EXPECT_EQ(road->nodeAt(1).depth, 5.0f);
   EXPECT_STREQ(view->getMode().chars(), "MeshRoadEditorAddNodeMode");
   EXPECT_EQ(view->mSelectedNode, 1);
   // The order matters here: the road callback comes before the node callback, so a script knows
   // the road when it hears of the node.
   EXPECT_EQ(log(), "road[" + std::string(road->getIdString()) + "] node[1] ");
   ASSERT_NE(undoManager(), nullptr);
   EXPECT_EQ(nextUndo(), "Create MeshRoad");

   // The trailing node follows the mouse, half the depth above the ground.
   moveTo(view, Point3F(20.0f, 0.0f, 0.0f));
   EnvironmentTest::expectNear(road->nodeAt(1).position, Point3F(20.0f, 0.0f, 2.5f), 1.0f);
   // Each click lands on the trailing node, the last one: it is kept and a new one appended.
   clickAt(view, Point3F(20.0f, 0.0f, 0.0f));
   ASSERT_EQ(road->getNodeCount(), 3u);
   EXPECT_EQ(view->mSelectedNode, 2);
   EXPECT_TRUE(view->mIsDirty);
   EXPECT_EQ(nextUndo(), "Add Node");
   clickAt(view, Point3F(20.0f, 20.0f, 0.0f));
   ASSERT_EQ(road->getNodeCount(), 4u);
   // With no node following the mouse, a click away from the road's ends inserts at the add
   // index (the end).
   view->mSelectedNode = -1;
   clickAt(view, Point3F(-30.0f, 30.0f, 0.0f));
   ASSERT_EQ(road->getNodeCount(), 5u);
   EXPECT_EQ(nextUndo(), "Insert Node");
   // The inserted node becomes the selected one. With five nodes the add index at the end puts it
   // at index 4, which is also the node Return drops below.
   EXPECT_EQ(view->mSelectedNode, 4);

   // Return drops the node that followed the mouse and ends the road.
   pressReturn(view);
   EXPECT_EQ(road->getNodeCount(), 4u);
   EXPECT_STREQ(view->getMode().chars(), "MeshRoadEditorAddRoadMode");
}

// Starts from a road of three nodes. A click on either end adds one node there, 3 to 4, and
// selects it: index 0 at the front, index 3 at the back. A click on the middle node leaves that
// road alone and starts another with two nodes, of which node 1 is selected.
TEST_F(MeshRoadEditorGLTest, InAddRoadModeEndNodesExtendTheRoadAndInnerNodesStartANewOne)
{
   struct Case
   {
      Point3F click;
      bool sameRoad;
      // Counts the nodes of the road selected after the click, which in the last case is the new
      // road and not the existing one.
      U32 nodesAfter;
      S32 selectedAfter;
      /// Where the new node went: 0 first, 3 last.
      S32 newIndex;
   };
   // The -1 in the last row is a filler: newIndex is read solely inside the sameRoad branch.
   const Case cases[] = {
       {Point3F(-20.0f, 0.0f, 0.0f), true, 4, 0, 0},
       {Point3F(20.0f, 0.0f, 0.0f), true, 4, 3, 3},
       {Point3F(0.0f, 0.0f, 0.0f), false, 2, 1, -1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "click at x " << c.click.x);
      // The level is built on the first pass and shared by the later ones, as is the editor looked
      // up by name below.
      if (!client)
         level();
      // Drops the roads and undo actions of the previous pass, so that the name Existing and the
      // next undo action belong to this one.
      eval("MissionGroup.deleteAllObjects(); EUndoManager.clearAll();");
      GuiMeshRoadEditorCtrl* view = named<GuiMeshRoadEditorCtrl>("Editor");
      if (!view)
         view = editor();
      ASSERT_NE(view, nullptr);
      eval("new MeshRoad(Existing) { Node = \"-20 0 2.5 10 5 0 0 1\"; Node = \"0 0 2.5 10 5 0 0 1\"; "
           "Node = \"20 0 2.5 10 5 0 0 1\"; }; MissionGroup.add(Existing);");
      MeshRoad* existing = named<MeshRoad>("Existing");
      ASSERT_NE(existing, nullptr);
      frame();
      // The editor is reused between passes, so its selection is cleared by hand. Otherwise the
      // click would act on the state the previous case left.
      view->setSelectedRoad(nullptr);
      view->mSelectedNode = -1;
      view->setMode("MeshRoadEditorAddRoadMode");
      // Raises the point to the node's own height. The camera looks at an angle to the ground or
      // not, but the pixel of the node itself is the one that must be hit.
      const Point3F onNode = c.click + Point3F(0.0f, 0.0f, 2.5f);
      clickAtScreen(view, screenOf(view, onNode));
      EXPECT_STREQ(view->getMode().chars(), "MeshRoadEditorAddNodeMode");
      EXPECT_EQ(selected(view) == existing, c.sameRoad);
      EXPECT_EQ(selected(view)->getNodeCount(), c.nodesAfter);
      EXPECT_EQ(view->mSelectedNode, c.selectedAfter);
      if (c.sameRoad)
      {
         // Extending an existing road records its first added node too.
         EXPECT_EQ(nextUndo(), "Add Node");
         // The add index remembers which end is growing: 0 keeps inserting at the front,
         // AppendIndex keeps adding at the back.
         EXPECT_EQ(view->mAddNodeIndex, c.newIndex == 0 ? 0u : GuiSplineEditorCtrl::AppendIndex);
         // Further clicks go to the same end.
         const Point3F further = c.click * 2.0f;
         clickAt(view, further);
         EXPECT_EQ(existing->getNodeCount(), c.nodesAfter + 1);
         // The road now has five nodes. At the back the newest is index 4, which equals
         // nodesAfter; at the front it is index 0.
         EXPECT_NEAR(existing->nodeAt(c.newIndex == 0 ? 0 : c.nodesAfter).position.x, further.x, 1.0f);
      }
   }
}

TEST_F(MeshRoadEditorGLTest, InsertRemoveAndTheTwoNodeRoadThatIsDeletedWhole)
{
   level();
   GuiMeshRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   // The two ends differ in width, depth and normal, so that an inserted node shows whether each
   // value was blended from both neighbours or copied from one.
   eval("new MeshRoad(R) { Node = \"-20 0 2.5 8 4 0 0 1\"; Node = \"20 0 2.5 12 6 1 0 0\"; }; "
        "MissionGroup.add(R);");
   MeshRoad* road = inScene(named<MeshRoad>("R"));
   ASSERT_NE(road, nullptr);
   frame();
   view->setSelectedRoad(road);
   view->setMode("MeshRoadEditorInsertPointMode");
   // Halfway between the ends, so the expected values are plain means: width (8 + 12) / 2 = 10 and
   // depth (4 + 6) / 2 = 5.
   clickAt(view, Point3F(0.0f, 0.0f, 2.5f));
   ASSERT_EQ(road->getNodeCount(), 3u);
   EXPECT_EQ(view->mSelectedNode, 1);
   EXPECT_FLOAT_EQ(road->nodeAt(1).width, 10.0f);
   EXPECT_FLOAT_EQ(road->nodeAt(1).depth, 5.0f);
   // The mean of (0, 0, 1) and (1, 0, 0) is (0.5, 0, 0.5), about 0.707 long. The node must hold it
   // scaled back to unit length, about (0.707, 0, 0.707).
   const Point3F meanNormal = Point3F(0.5f, 0.0f, 0.5f) / Point3F(0.5f, 0.0f, 0.5f).len();
   EnvironmentTest::expectNear(road->nodeAt(1).normal, meanNormal);
   EXPECT_EQ(nextUndo(), "Insert Node");

   // Removing a node of three keeps the road; of two, deletes it as "Deleted Road".
   recordCallbacks("GuiMeshRoadEditorCtrl");
   view->setMode("MeshRoadEditorRemovePointMode");
   clickAtScreen(view, screenOf(view, road->nodeAt(2).position));
   EXPECT_EQ(road->getNodeCount(), 2u);
   EXPECT_EQ(nextUndo(), "Delete Node");
   // Index 2 no longer exists after the removal, so the selection falls back to the last remaining
   // node.
   EXPECT_EQ(view->mSelectedNode, 1);
   clearLog();
   // The id is kept because the road pointer dangles after the next click. Undo recreates the road
   // under the same id, which is how it is found again.
   const SimObjectId id = road->getId();
   clickAtScreen(view, screenOf(view, road->nodeAt(0).position));
   EXPECT_EQ(Sim::objectById(id), nullptr);
   EXPECT_EQ(view->getSelectedRoad(), nullptr);
   EXPECT_EQ(nextUndo(), "Deleted Road");
   // The click first selects node 0. Deleting the road then clears the road and the node, in that
   // order, so a script is told that both are gone.
   EXPECT_EQ(log(), "node[0] road[] node[-1] ");
   undoManager()->undo();
   MeshRoad* back = dynamic_cast<MeshRoad*>(Sim::objectById(id));
   ASSERT_NE(back, nullptr);
   EXPECT_EQ(back->getNodeCount(), 2u);
}

// Runs the same drag in all three modes and expects the same result: the editor takes position,
// normal, width and depth from the gizmo together, whatever the mode is called. The gizmo's state
// is written by hand instead of pulling its handles.
TEST_F(MeshRoadEditorGLTest, GizmoDragsSetPositionWidthDepthAndNormal)
{
   level();
   GuiMeshRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   recordCallbacks("GuiMeshRoadEditorCtrl");
   const char* modes[] = {"MeshRoadEditorMoveMode", "MeshRoadEditorScaleMode", "MeshRoadEditorRotateMode"};
   for (const char* mode : modes)
   {
      SCOPED_TRACE(mode);
      // The old R is deleted first, so that the name resolves to the road created for this pass.
      eval("if (isObject(R)) R.delete(); new MeshRoad(R) { Node = \"-20 0 2.5 10 5 0 0 1\"; "
           "Node = \"20 0 2.5 10 5 0 0 1\"; }; MissionGroup.add(R);");
      MeshRoad* road = inScene(named<MeshRoad>("R"));
      frame();
      view->setSelectedRoad(road);
      // Cleared so that the assertion below proves the click selected node 1, and not a leftover
      // from the previous mode.
      view->mSelectedNode = -1;
      view->setMode(mode);
      clickAtScreen(view, screenOf(view, road->nodeAt(1).position));
      ASSERT_EQ(view->mSelectedNode, 1);
      // What a drag step of the gizmo leaves: a new transform and scale, flagged as changed.
      Gizmo* gizmo = view->getGizmo();
      // Rotated 0.3 radians about the x axis, so the expected normal, column 2 of the matrix,
      // differs from the straight-up normal the node started with.
      const MatrixF turned(EulerAnglesF(0.3f, 0.0f, 0.0f), Point3F(25.0f, 3.0f, 4.0f));
      gizmo->transform = turned;
      // Width is read from the x scale and depth from the z scale, 14 and 7 here. The y scale has
      // no counterpart in a node.
      gizmo->scale.set(14.0f, 1.0f, 7.0f);
      gizmo->dirty = true;
      clearLog();
      const Point2I at = screenOf(view, road->nodeAt(1).position);
      view->on3DMouseDown(eventAt(view, at));
      // Written again after the press, so that the drag step reads these values whatever the press
      // did to the gizmo.
      gizmo->transform = turned;
      gizmo->scale.set(14.0f, 1.0f, 7.0f);
      gizmo->dirty = true;
      view->on3DMouseDragged(eventAt(view, at + Point2I(3, 0)));
      view->on3DMouseUp(eventAt(view, at + Point2I(3, 0)));
      EnvironmentTest::expectNear(road->nodeAt(1).position, Point3F(25.0f, 3.0f, 4.0f));
      EXPECT_FLOAT_EQ(road->nodeAt(1).width, 14.0f);
      EXPECT_FLOAT_EQ(road->nodeAt(1).depth, 7.0f);
      EnvironmentTest::expectNear(road->nodeAt(1).normal, turned.getColumn(2));
      EXPECT_EQ(nextUndo(), "Modify Node");
      // The log was cleared before the press, so this entry comes from the drag and names the
      // node's index.
      EXPECT_NE(log().find("modified[1]"), std::string::npos) << log();
   }
}

TEST_F(MeshRoadEditorGLTest, AShiftDragOfAnEndNodeCopiesItOncePerDrag)
{
   level();
   GuiMeshRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   MeshRoad* road = twoNodeRoad();
   frame();
   view->setSelectedRoad(road);
   view->setMode("MeshRoadEditorMoveMode");
   struct Case
   {
      S32 node;
      U32 countAfter;
      S32 selectedAfter;
   };
   // Both rows act on the same road, so their order counts. Dragging node 1 of two appends a copy:
   // 3 nodes, node 2 selected. Dragging node 0 then puts a copy in front: 4 nodes, node 0
   // selected.
   const Case cases[] = {{1, 3, 2}, {0, 4, 0}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.node);
      const Point2I at = screenOf(view, road->nodeAt(U32(c.node)).position);
      // Cleared so that the press has to pick the node by itself, which the assertion after it
      // confirms.
      view->mSelectedNode = -1;
      view->on3DMouseDown(eventAt(view, at));
      ASSERT_EQ(view->mSelectedNode, c.node);
      view->on3DMouseDragged(eventAt(view, at + Point2I(2, 0), 0x1));
      // A second step with shift still held moves the copy already made. If each step copied, the
      // count would be one too high.
      view->on3DMouseDragged(eventAt(view, at + Point2I(4, 0), 0x1));
      view->on3DMouseUp(eventAt(view, at + Point2I(4, 0)));
      EXPECT_EQ(road->getNodeCount(), c.countAfter);
      EXPECT_EQ(view->mSelectedNode, c.selectedAfter);
   }
   // Without shift no copy is made.
   const Point2I at = screenOf(view, road->nodeAt(0).position);
   view->on3DMouseDown(eventAt(view, at));
   view->on3DMouseDragged(eventAt(view, at + Point2I(2, 0)));
   view->on3DMouseUp(eventAt(view, at));
   EXPECT_EQ(road->getNodeCount(), 4u);
}

TEST_F(MeshRoadEditorGLTest, SelectModeClicksAndDoubleClicks)
{
   level();
   GuiMeshRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   MeshRoad* road = twoNodeRoad();
   frame();
   recordCallbacks("GuiMeshRoadEditorCtrl");
   const std::string id = road->getIdString();
   struct Step
   {
      Point3F at;
      std::string log;
   };
   const std::string selects = "road[" + id + "] ";
   // The steps run in order on one editor, and each expected log depends on the selection the step
   // before it left. Repeating the click on node 0 is therefore silent, while the same click after
   // a deselection reports the road and the node.
   const Step steps[] = {
       {Point3F(20.0f, 0.0f, 2.5f), selects + "node[1] "},
       {Point3F(0.0f, 40.0f, 0.0f), "road[] node[-1] "},
       {Point3F(-20.0f, 0.0f, 2.5f), selects + "node[0] "},
       // The node already selected: no callback.
       {Point3F(-20.0f, 0.0f, 2.5f), ""},
       {Point3F(0.0f, 40.0f, 0.0f), "road[] node[-1] "},
       // Nothing was selected: no node callback.
       {Point3F(0.0f, 40.0f, 0.0f), "road[] "},
   };
   for (const Step& step : steps)
   {
      clearLog();
      clickAt(view, step.at);
      EXPECT_EQ(log(), step.log) << step.at.x << " " << step.at.y;
   }
   clearLog();
   // The last argument makes this a double click. On empty ground it switches to add-road mode and
   // reports the mode to the palette callback, without the deselection callbacks a single click
   // gives.
   clickAt(view, Point3F(0.0f, 40.0f, 0.0f), 2);
   EXPECT_STREQ(view->getMode().chars(), "MeshRoadEditorAddRoadMode");
   EXPECT_EQ(log(), "palette[MeshRoadEditorAddRoadMode] ");
}

TEST_F(MeshRoadEditorGLTest, ConsoleMethodsReadAndSetTheSelectedNode)
{
   level();
   GuiMeshRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   ConsoleTest::LevelCapture capture;
   // With no road selected the getters answer with neutral values, 0, a zero vector or an empty
   // string, so scripts can call them at any time.
   EXPECT_EQ(eval("return Editor.getNodeWidth();"), "0");
   EXPECT_EQ(eval("return Editor.getNodePosition();"), "0.000000 0.000000 0.000000");
   EXPECT_EQ(eval("return Editor.getSelectedRoad();"), "");
   MeshRoad* road = twoNodeRoad();
   // MissionGroup is a valid object but not a road, so the setter must leave the selection empty.
   eval("Editor.setSelectedRoad(MissionGroup);");
   EXPECT_EQ(view->getSelectedRoad(), nullptr);
   eval("Editor.setSelectedRoad(R);");
   EXPECT_EQ(eval("return Editor.getSelectedRoad();"), road->getIdString());
   view->selectNode(1);
   EXPECT_EQ(eval("return Editor.getNodeDepth();"), "5");
   EXPECT_EQ(eval("return Editor.getNodeNormal();"), "0.000000 0.000000 1.000000");
   // The stack size is the baseline for two checks: the four valid setters add exactly four
   // actions, and the malformed one adds none.
   const size_t depthBefore = undoManager()->undoStack().size();
   eval("Editor.setNodePosition(\"1 2 3\"); Editor.setNodeWidth(12); Editor.setNodeDepth(6);"
        "Editor.setNodeNormal(\"0 1 0\");");
   EXPECT_EQ(undoManager()->undoStack().size(), depthBefore + 4) << "each setter records Modify Node";
   EnvironmentTest::expectNear(road->nodeAt(1).position, Point3F(1.0f, 2.0f, 3.0f));
   EXPECT_EQ(eval("return Editor.getNodeWidth();"), "12");
   EXPECT_EQ(eval("return Editor.getNodeDepth();"), "6");
   EXPECT_EQ(eval("return Editor.getNodeNormal();"), "0.000000 1.000000 0.000000");
   // Two numbers instead of three: the parse fails before anything is changed, so the node keeps
   // its position and no undo action is recorded.
   eval("Editor.setNodePosition(\"1 2\");");
   EXPECT_TRUE(EnvironmentTest::printed(capture, "Failed to parse node information \"px py pz\" from '1 2'"));
   EnvironmentTest::expectNear(road->nodeAt(1).position, Point3F(1.0f, 2.0f, 3.0f));
   EXPECT_EQ(undoManager()->undoStack().size(), depthBefore + 4);
   // A stale index past the node list reads as the road answers it.
   view->mSelectedNode = 5;
   EXPECT_EQ(eval("return Editor.getNodeWidth();"), "-1");
   // The mode is stored as plain text without a check against known names, so an unknown one is
   // read back unchanged.
   eval("Editor.setMode(\"Anything\"); Editor.matchTerrainToRoad(); Editor.regenerate();");
   EXPECT_EQ(eval("return Editor.getMode();"), "Anything");
   EXPECT_EQ(eval("return Editor.isDirty;"), "1");
   EXPECT_EQ(eval("return Editor.topMaterialName SPC Editor.sideMaterialName;"),
             "DefaultRoadMaterialTop DefaultRoadMaterialOther");
}

TEST_F(MeshRoadEditorGLTest, SleepingReturnsToSelectModeAndDropsTheNodeButNotTheRoad)
{
   level();
   GuiMeshRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   MeshRoad* road = twoNodeRoad();
   view->setSelectedRoad(road);
   view->selectNode(1);
   view->setMode("MeshRoadEditorAddNodeMode");
   // Recording starts after the road and node are selected, so the log holds just what going to
   // sleep reports.
   recordCallbacks("GuiMeshRoadEditorCtrl");
   // Taking the control off the screen puts it to sleep, which is what resets the mode, the
   // selected node and the hovered node.
   eval("Screen.remove(Editor);");
   EXPECT_STREQ(view->getMode().chars(), "MeshRoadEditorSelectMode");
   EXPECT_EQ(view->mSelectedNode, -1);
   EXPECT_EQ(view->mHoverNode, -1);
   // The road selection survives, so the user finds the same road selected when the editor wakes.
   EXPECT_EQ(selected(view), road);
   EXPECT_EQ(log(), "node[-1] ");
   // Without a selected node the mesh-road editor sleeps without a callback.
   eval("Screen.add(Editor);");
   clearLog();
   eval("Screen.remove(Editor);");
   EXPECT_EQ(log(), "");
   eval("Screen.add(Editor);");
}

TEST_F(MeshRoadEditorGLTest, WithoutUndoManagerOrMissionGroupEditsStillHappen)
{
   // The level is made without the undo manager and without the mission group, so each edit below
   // takes the path where a lookup by name fails.
   level(false, false);
   GuiMeshRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   ConsoleTest::LevelCapture capture;
   view->setMode("MeshRoadEditorAddRoadMode");
   clickAt(view, Point3F(0.0f, 0.0f, 0.0f));
   MeshRoad* road = selected(view);
   ASSERT_NE(road, nullptr);
   // The road is created and selected all the same, but belongs to no group.
   EXPECT_EQ(road->getGroup(), nullptr);
   EXPECT_TRUE(EnvironmentTest::printed(
       capture, "GuiMeshRoadEditorCtrl - could not find MissionGroup to add new MeshRoad"));
   EXPECT_TRUE(
       EnvironmentTest::printed(capture, "GuiMeshRoadEditorCtrl::on3DMouseDown() - EUndoManager not found!"));
   // Appending goes through a different undo path from creating, hence a message of its own below,
   // and the node is still added.
   clickAt(view, Point3F(20.0f, 0.0f, 0.0f));
   EXPECT_EQ(road->getNodeCount(), 3u);
   EXPECT_TRUE(
       EnvironmentTest::printed(capture, "GuiMeshRoadEditorCtrl::submitUndo() - EUndoManager not found!"));
   // Deleting with undo does not happen without the manager.
   view->setMode("MeshRoadEditorSelectMode");
   view->mSelectedNode = 0;
   // The first call removes one node of three. The second meets a road of two nodes, where
   // deletion means removing the whole road. That needs the undo manager, so the road stays with
   // two nodes.
   view->deleteSelectedNode();
   view->deleteSelectedNode();
   EXPECT_NE(view->getSelectedRoad(), nullptr);
   EXPECT_EQ(road->getNodeCount(), 2u);
   // No group owns this road, so the test deletes it itself.
   road->deleteObject();
}

TEST_F(MeshRoadEditorGLTest, AnEditRunUndoesToTheStartAndRedoesToTheEnd)
{
   level();
   GuiMeshRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   eval("new MeshRoad(Old) { Node = \"-30 30 2.5 10 5 0 0 1\"; Node = \"30 30 2.5 10 5 0 0 1\"; }; "
        "MissionGroup.add(Old);");
   MeshRoad* old = named<MeshRoad>("Old");
   // Taken before any edit, as the state that undoing everything has to reproduce.
   const auto oldStart = nodesOf(old);
   frame();
   view->setMode("MeshRoadEditorAddRoadMode");
   clickAt(view, Point3F(-20.0f, 0.0f, 0.0f));
   MeshRoad* road = selected(view);
   ASSERT_NE(road, nullptr);
   // Undoing and redoing the creation replaces the object, so later lookups go by id and not
   // through the pointer.
   const SimObjectId id = road->getId();
   clickAt(view, Point3F(0.0f, -10.0f, 0.0f));
   clickAt(view, Point3F(20.0f, 0.0f, 0.0f));
   // The clicks brought the road from 2 to 4 nodes, the last one trailing. Return drops that one
   // and leaves 3.
   pressReturn(view);
   frame();
   view->setMode("MeshRoadEditorInsertPointMode");
   // The midpoint between nodes 0 and 1, so the new node lands at index 1 and the road has 4
   // nodes.
   clickAt(view, road->nodeAt(0).position * 0.5f + road->nodeAt(1).position * 0.5f);
   view->setMode("MeshRoadEditorMoveMode");
   const Point2I at = screenOf(view, road->nodeAt(1).position);
   view->on3DMouseDown(eventAt(view, at));
   // Set after the press, as the drag step is what copies the gizmo's transform and scale into the
   // node.
   view->getGizmo()->transform = MatrixF(EulerAnglesF(0.2f, 0.0f, 0.0f), Point3F(-12.0f, 5.0f, 3.0f));
   view->getGizmo()->scale.set(9.0f, 1.0f, 4.0f);
   view->getGizmo()->dirty = true;
   view->on3DMouseDragged(eventAt(view, at + Point2I(2, 2)));
   view->on3DMouseUp(eventAt(view, at));
   // These act on node 1, still selected from the drag, and record one action apiece. The normal
   // (0, 0.6, 0.8) is already of unit length.
   eval("Editor.setNodeWidth(15); Editor.setNodeDepth(3); Editor.setNodeNormal(\"0 0.6 0.8\"); "
        "Editor.setNodePosition(\"-10 6 2\");");
   view->selectNode(2);
   view->deleteSelectedNode();
   eval("Editor.setSelectedRoad(Old);");
   // Old has two nodes, so deleting one removes the road, which puts a whole-road deletion into
   // the same run as the node edits.
   view->mSelectedNode = 0;
   view->deleteSelectedNode();
   ASSERT_EQ(named<MeshRoad>("Old"), nullptr);
   // The edited road's final nodes, to be matched exactly after all redos.
   const auto roadEnd = nodesOf(road);

   UndoManager* manager = undoManager();
   // Undoing empties the stack back past the creation, so the new road disappears and Old returns
   // with its first nodes.
   while (manager->undoStack().size() > 0)
      manager->undo();
   EXPECT_EQ(Sim::objectById(id), nullptr);
   ASSERT_NE(named<MeshRoad>("Old"), nullptr);
   EXPECT_EQ(nodesOf(named<MeshRoad>("Old")), oldStart);
   while (manager->redoStack().size() > 0)
      manager->redo();
   EXPECT_EQ(named<MeshRoad>("Old"), nullptr);
   ASSERT_NE(dynamic_cast<MeshRoad*>(Sim::objectById(id)), nullptr);
   EXPECT_EQ(nodesOf(dynamic_cast<MeshRoad*>(Sim::objectById(id))), roadEnd);

   // A node-list undo whose road is gone does nothing.
   GuiMeshRoadEditorUndoAction orphan("Modify Node", view, dynamic_cast<MeshRoad*>(Sim::objectById(id)));
   Sim::objectById(id)->deleteObject();
   orphan.undo();
   EXPECT_EQ(orphan.nodes.size(), roadEnd.size());
}
} // namespace MeshRoadEditorTest

namespace MeshRoadEditorTest
{
// Sets the drawing switches for tests that read pixels. The road surface is hidden so that
// splines, wireframes and handles stand out, and places without overlay can be expected to be
// black.
class MeshRoadEditorPixelGLTest : public MeshRoadEditorGLTest
{
protected:
   void SetUp() override
   {
      // The base fixture goes first because the script call needs the console it sets up.
      MeshRoadEditorGLTest::SetUp();
      eval("$MeshRoad::EditorOpen = true; $MeshRoad::showRoad = false; $MeshRoad::showSpline = true; "
           "$MeshRoad::wireframe = true;");
   }
   void TearDown() override
   {
      // The switches are console globals and not part of the editor, so they are set back here
      // while the console is still running. This also undoes a wireframe switch changed inside a
      // test.
      eval("$MeshRoad::EditorOpen = false; $MeshRoad::showRoad = true; $MeshRoad::wireframe = true;");
      MeshRoadEditorGLTest::TearDown();
   }
};

TEST_F(MeshRoadEditorPixelGLTest, SplinesWireframesAndHandlesInTheirColours)
{
   level();
   GuiMeshRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   eval("new MeshRoad(R) { Node = \"-30 0 2.5 10 5 0 0 1\"; Node = \"0 0 2.5 10 5 0 0 1\"; "
        "Node = \"30 0 2.5 10 5 0 0 1\"; }; MissionGroup.add(R);");
   MeshRoad* road = inScene(named<MeshRoad>("R"));
   view->setSelectedRoad(road);
   view->selectNode(1);
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   const GLTest::Rgb green{0, 255, 0}, blue{0, 0, 255}, red{255, 0, 0}, grey{100, 100, 100}, black{0, 0, 0};
   // Sampled at x 15, halfway between the nodes at 0 and 30, so that no node handle covers the
   // spline.
   EXPECT_TRUE(colourNear(image.get(), screenOf(view, Point3F(15.0f, 0.0f, 2.5f)), green))
       << "selected spline";
   // The road is 10 wide, so its edge runs 5 units to the side of the spline.
   EXPECT_TRUE(colourNear(image.get(), screenOf(view, Point3F(15.0f, 5.0f, 2.5f)), grey)) << "wireframe edge";
   EXPECT_TRUE(colourNear(image.get(), screenOf(view, road->nodeAt(0).position), green, 0)) << "first node";
   EXPECT_TRUE(colourNear(image.get(), screenOf(view, road->nodeAt(1).position), blue, 0)) << "selected node";
   EXPECT_TRUE(colourNear(image.get(), screenOf(view, road->nodeAt(2).position), red, 0)) << "last node";
   const Point2I last = screenOf(view, road->nodeAt(2).position);
   // An 8 pixel handle reaches 4 pixels from its centre, so a point 5 pixels out is still
   // background. With 2 more pixels on each side it reaches 6, and the same point turns red in the
   // hover check below.
   EXPECT_TRUE(colourNear(image.get(), last + Point2I(5, 5), black, 0)) << "a handle is 8 pixels wide";

   // Hovered, the last node's handle grows by 2 pixels on each side; the hovered road is not
   // drawn in the hover colour while it is selected.
   moveTo(view, road->nodeAt(2).position);
   ASSERT_EQ(view->getHoverRoad(), road);
   ASSERT_EQ(view->mHoverNode, 2);
   image.reset(frame().release());
   EXPECT_TRUE(colourNear(image.get(), last + Point2I(5, 5), red, 0))
       << at(image.get(), last.x, last.y + 5).r << " " << at(image.get(), last.x, last.y + 5).g << " hover "
       << view->mHoverNode;

   // Another road under the mouse draws in the hover colour.
   eval("new MeshRoad(H) { Node = \"-30 30 2.5 10 5 0 0 1\"; Node = \"30 30 2.5 10 5 0 0 1\"; }; "
        "MissionGroup.add(H);");
   inScene(named<MeshRoad>("H"));
   frame();
   // Aims at the ground below the middle of H, away from its nodes, so the road itself is what
   // gets hovered.
   moveTo(view, Point3F(15.0f, 30.0f, 0.0f));
   ASSERT_EQ(view->getHoverRoad(), named<MeshRoad>("H"));
   eval("$MeshRoad::wireframe = false;");
   image.reset(frame().release());
   EXPECT_TRUE(colourNear(image.get(), screenOf(view, Point3F(15.0f, 30.0f, 2.5f)), red)) << "hover spline";
   // The same point was grey while the wireframe was on, so black here shows that the switch
   // removes it.
   EXPECT_TRUE(colourNear(image.get(), screenOf(view, Point3F(15.0f, 5.0f, 2.5f)), black, 0))
       << "no wireframe";
}

TEST_F(MeshRoadEditorPixelGLTest, TheGizmoOfTheSelectedNodeLabelsItsAxes)
{
   level();
   GuiMeshRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   GizmoProfile* profile = named<GizmoProfile>("EditGizmoProfile");
   // A short gizmo without planes keeps other coloured parts away from the small rectangle in
   // which the letter is looked for.
   profile->screenLength = 20;
   profile->renderPlane = false;
   profile->renderPlaneHashes = false;
   MeshRoad* road = twoNodeRoad();
   view->setSelectedRoad(road);
   view->setMode("MeshRoadEditorMoveMode");
   view->selectNode(0);
   frame();
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   // The view sits at the top of a taller canvas: the letter stands where the view projects it.
   const Gizmo* gizmo = view->getGizmo();
   // The letter stands just past the tip of the x axis, at 1.05 times the handle length from the
   // gizmo's centre.
   const Point2I label =
       screenOf(view, gizmo->position + gizmo->worldAxes[0] * (gizmo->handleLength * 1.05f));
   const RectI letter(label.x + 1, label.y + 1, 10, 12);
   EXPECT_TRUE(GuiTest::rectHasTint(image.get(), letter, 0)) << "the red x";
   view->setMode("MeshRoadEditorSelectMode");
   image = frame();
   // Checks the same rectangle without the gizmo, which rules out that the red came from the road
   // or a node handle.
   EXPECT_FALSE(GuiTest::rectHasTint(image.get(), letter, 0)) << "no gizmo in select mode";
}

TEST_F(MeshRoadEditorPixelGLTest, WithoutAConnectionNothingIsDrawn)
{
   // The undo manager and the mission group are made by hand because level() is not called, which
   // leaves the editor without a connection.
   eval("new UndoManager(EUndoManager); new SimGroup(MissionGroup);");
   GuiMeshRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   eval("new MeshRoad(R) { Node = \"-30 0 2.5 10 5 0 0 1\"; Node = \"30 0 2.5 10 5 0 0 1\"; }; "
        "MissionGroup.add(R);");
   view->setSelectedRoad(named<MeshRoad>("R"));
   view->selectNode(0);
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   // Samples a 128 by 128 area at every fourth pixel, 32 by 32 points, wide enough to catch a
   // spline or handle drawn by mistake.
   for (S32 y = 0; y < 128; y += 4)
      for (S32 x = 0; x < 128; x += 4)
         ASSERT_TRUE(GuiTest::near(at(image.get(), x, y), GLTest::Rgb{0, 0, 0}, 2)) << x << " " << y;
}

TEST_F(MeshRoadEditorGLTest, ClicksDragsAndReturnAsEventsThroughTheCanvas)
{
   level();
   GuiMeshRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   GuiTest::CanvasInput in = input();
   in.focus();
   view->setMode("MeshRoadEditorAddRoadMode");
   const Point2I start = screenOf(view, Point3F(-20.0f, 0.0f, 0.0f));
   const Point2I next = screenOf(view, Point3F(20.0f, 0.0f, 0.0f));
   in.moveTo(start.x, start.y);
   in.click(SDL_BUTTON_LEFT);
   // Input is queued until it is pumped, so the road does not exist before this call.
   in.pump();
   MeshRoad* road = selected(view);
   ASSERT_NE(road, nullptr);
   in.moveTo(next.x, next.y);
   in.click(SDL_BUTTON_LEFT);
   in.pump();
   // The first click made 2 nodes and the second kept the trailing one and added another, 3 in
   // all. Return removes that one, leaving 2.
   in.tap(SDL_SCANCODE_RETURN);
   in.pump();
   // Keyboard focus has to be on the editor, or Return would not have reached it through the
   // canvas.
   EXPECT_TRUE(view->isFirstResponder());
   ASSERT_EQ(road->getNodeCount(), 2u);
   EXPECT_NEAR(road->nodeAt(1).position.x, 20.0f, 1.0f);
   EXPECT_STREQ(view->getMode().chars(), "MeshRoadEditorAddRoadMode");

   // A shift-drag of the last node in Move mode extends the road by a copy.
   view->setMode("MeshRoadEditorMoveMode");
   frame();
   const Point2I end = screenOf(view, road->nodeAt(1).position);
   in.moveTo(end.x, end.y);
   in.button(SDL_BUTTON_LEFT, true);
   in.pump();
   ASSERT_EQ(view->mSelectedNode, 1);
   // Shift goes down after the button, so the node is picked by a plain press and the copy is made
   // by the first drag step that sees shift.
   in.key(SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
   in.pump();
   in.moveTo(end.x + 6, end.y);
   in.pump();
   // A second move within the same drag, to show that the count still grows by one, from 2 to 3.
   in.moveTo(end.x + 12, end.y);
   in.pump();
   in.button(SDL_BUTTON_LEFT, false);
   in.key(SDL_SCANCODE_LSHIFT, false);
   in.pump();
   EXPECT_EQ(road->getNodeCount(), 3u);
   EXPECT_EQ(view->mSelectedNode, 2);
}

// Removes the road or the editor in the middle of an operation and then keeps sending input and
// drawing frames. Apart from the setup checks there is nothing to compare: getting through all the
// passes without touching a deleted object is the result.
TEST_F(MeshRoadEditorGLTest, DeletingTheRoadOrTheEditorMidEditIsSafe)
{
   enum What
   {
      RoadWhileHovering,
      RoadWhileDragging,
      RoadInAddNode,
      EditorInAddNode,
      EditorWhileDragging,
   };
   for (What what :
        {RoadWhileHovering, RoadWhileDragging, RoadInAddNode, EditorInAddNode, EditorWhileDragging})
   {
      SCOPED_TRACE(int(what));
      if (!client)
         level();
      // Two of the passes delete the editor, so it is looked up by name and created again when it
      // is gone.
      GuiMeshRoadEditorCtrl* view = named<GuiMeshRoadEditorCtrl>("Editor");
      if (!view)
         view = editor();
      ASSERT_NE(view, nullptr);
      eval("new MeshRoad(R) { Node = \"-30 0 2.5 10 5 0 0 1\"; Node = \"0 0 2.5 10 5 0 0 1\"; "
           "Node = \"30 0 2.5 10 5 0 0 1\"; }; MissionGroup.add(R);");
      MeshRoad* road = inScene(named<MeshRoad>("R"));
      frame();
      view->setSelectedRoad(road);
      // The pixel is worked out while the road exists, because the events sent after its deletion
      // still need a position.
      const Point2I node = screenOf(view, road->nodeAt(2).position);
      if (what == RoadWhileHovering)
      {
         view->setMode("MeshRoadEditorSelectMode");
         view->on3DMouseMove(eventAt(view, node));
         ASSERT_EQ(view->getHoverRoad(), road);
      }
      else if (what == RoadWhileDragging || what == EditorWhileDragging)
      {
         view->setMode("MeshRoadEditorMoveMode");
         view->on3DMouseDown(eventAt(view, node));
         view->on3DMouseDragged(eventAt(view, node + Point2I(2, 0)));
      }
      else
      {
         view->setMode("MeshRoadEditorAddNodeMode");
         // Puts the editor by hand into the state of extending the road at its end, with the last
         // node following the mouse.
         view->mAddNodeIndex = GuiSplineEditorCtrl::AppendIndex;
         view->mSelectedNode = 2;
      }
      if (what == EditorInAddNode || what == EditorWhileDragging)
      {
         // The editor goes first and a frame is drawn with the road still in the scene. The pass
         // ends here because the calls further down use the view.
         view->deleteObject();
         frame();
         road->deleteObject();
         continue;
      }
      road->deleteObject();
      frame();
      // Runs through move, drag, press, release and Return, since each of these handlers may still
      // hold the road or node it was working on.
      view->on3DMouseMove(eventAt(view, node));
      view->on3DMouseDragged(eventAt(view, node + Point2I(4, 0)));
      view->on3DMouseDown(eventAt(view, node));
      view->on3DMouseUp(eventAt(view, node));
      pressReturn(view);
      frame();
      eval("MissionGroup.deleteAllObjects();");
   }
}

TEST_F(MeshRoadEditorGLTest, AScaleDragToANegativeWidthRebuildsAndDraws)
{
   level();
   // Turned on here because this test uses the plain fixture, which does not set the drawing
   // switches.
   eval("$MeshRoad::EditorOpen = true;");
   GuiMeshRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   eval("new MeshRoad(R) { Node = \"-30 0 2.5 10 5 0 0 1\"; Node = \"30 0 2.5 10 5 0 0 1\"; }; "
        "MissionGroup.add(R);");
   MeshRoad* road = inScene(named<MeshRoad>("R"));
   frame();
   view->setSelectedRoad(road);
   view->setMode("MeshRoadEditorScaleMode");
   const Point2I at = screenOf(view, road->nodeAt(1).position);
   view->on3DMouseDown(eventAt(view, at));
   ASSERT_EQ(view->mSelectedNode, 1);
   // The gizmo takes the node's own frame, so position and normal stay put and the scale is what
   // changes.
   view->getGizmo()->transform = road->nodeFrame(1);
   view->getGizmo()->scale.set(-6.0f, 1.0f, 5.0f);
   view->getGizmo()->dirty = true;
   view->on3DMouseDragged(eventAt(view, at - Point2I(30, 0)));
   view->on3DMouseUp(eventAt(view, at));
   // The negative width is stored as given, neither clamped nor made positive, so rebuilding and
   // drawing the road have to cope with it.
   EXPECT_FLOAT_EQ(road->nodeAt(1).width, -6.0f);
   std::unique_ptr<GBitmap> image(frame());
   EXPECT_NE(image, nullptr);
   eval("$MeshRoad::EditorOpen = false;");
}
} // namespace MeshRoadEditorTest

namespace MeshRoadEditorTest
{
TEST_F(MeshRoadEditorGLTest, AScriptThatDeletesTheRoadItSelectsStopsTheExtension)
{
   level();
   GuiMeshRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   MeshRoad* road = twoNodeRoad();
   frame();
   // The callback deletes the road from inside its own selection. The isObject check is needed
   // because the same callback also reports a deselection, with an empty road.
   eval("function GuiMeshRoadEditorCtrl::onRoadSelected(%this, %road) { if (isObject(%road)) %road.delete(); "
        "}");
   view->setMode("MeshRoadEditorAddRoadMode");
   const size_t actions = undoManager()->undoStack().size();
   // A click on an end node would normally select the road and then add a node to it. Here the
   // road vanishes between those two steps, so the editor has to look at the selection again
   // before it extends.
   clickAtScreen(view, screenOf(view, road->nodeAt(0).position));
   EXPECT_EQ(named<MeshRoad>("R"), nullptr);
   EXPECT_EQ(view->getSelectedRoad(), nullptr);
   // An unchanged stack and mode show that the click stopped after the selection: no node was
   // added, no action recorded and add-node mode not entered.
   EXPECT_EQ(undoManager()->undoStack().size(), actions);
   EXPECT_STREQ(view->getMode().chars(), "MeshRoadEditorAddRoadMode");
}
} // namespace MeshRoadEditorTest
