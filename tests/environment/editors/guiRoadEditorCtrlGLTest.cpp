// The decal-road editor on a level with a real terrain seen from a camera over loopback: clicks
// picking the terrain, roads found by the strip under the point, the sideways scale drag, undo
// that also restores the road's properties, the script callbacks and input through the canvas.

#include "environment/editors/guiRoadEditorCtrl.h"

#include "environment/editors/roadEditorTestSupport.h"
#include "platformPOSIX/posixVolume.h"
#include "terrain/terrainTestSupport.h"

namespace RoadEditorGLTest
{
using RoadEditorTest::RoadEditorFixture;

// Four floats per node, position and width, for an exact comparison of whole states. A null road
// gives an empty list, so a failed lookup ends as a mismatch and not as a crash.
std::vector<std::vector<F32>> nodesOf(DecalRoad* road)
{
   std::vector<std::vector<F32>> nodes;
   for (U32 i = 0; road && i < road->getNodeCount(); i++)
   {
      Point3F p;
      road->nodePosition(i, &p);
      nodes.push_back({p.x, p.y, p.z, road->nodeWidth(i)});
   }
   return nodes;
}

// On top of the road editor fixture this one supplies a terrain read from a temporary folder,
// which is why it mounts the native file system.
class DecalRoadEditorGLTest : public RoadEditorFixture
{
protected:
   void SetUp() override
   {
      // Mounted before the base setup and unmounted after the base teardown, so paths into the
      // temporary folder resolve for as long as the fixture's level exists.
      mRoot = Korvex::Win32::createNativeFileSystem("/");
      Korvex::FS::mount("/", mRoot.get());
      RoadEditorFixture::SetUp();
   }
   void TearDown() override
   {
      RoadEditorFixture::TearDown();
      Korvex::FS::mountSystem().unmount(mRoot.get());
   }
   /// The level over a flat 64 x 64 terrain at height 10, the camera above its middle.
   void terrainLevel(bool undoManager = true, bool missionGroup = true)
   {
      // The camera's ghost arrives first; the terrain's would take longer.
      level(undoManager, missionGroup, Point3F(32.0f, 32.0f, 70.0f));
      // Heights are stored in steps of 1/32, so 10 * 32 = 320 stands for height 10. With the
      // camera at 70, it looks down from 60 units above the ground.
      TerrainTest::CurrentFile file(64);
      for (U16& height : file.heights)
         height = U16(10 * 32);
      // A failed ASSERT here leaves only this function; the calling test goes on to its next line.
      ASSERT_NE(inScene(TerrainTest::declareBlock(mFolder, "Ground", file)), nullptr);
   }
   GuiRoadEditorCtrl* editor()
   {
      GuiRoadEditorCtrl* view = showEditor<GuiRoadEditorCtrl>("GuiRoadEditorCtrl");
      EXPECT_NE(view, nullptr);
      return view;
   }
   /// A road through (x, y, width) nodes on the terrain, in "MissionGroup".
   DecalRoad* road(const char* name, std::initializer_list<Point3F> nodes, const char* fields = "")
   {
      // The z of each point is the width, not a height: Point3F(30, 44, 8) becomes Node =
      // "30.000000 44.000000 10 8.000000", with 10 as the fixed height of the terrain. The script
      // needs an existing MissionGroup.
      std::string script = std::string("new DecalRoad(") + name + ") { " + fields;
      for (const Point3F& n : nodes)
         script += " Node = \"" + std::to_string(n.x) + " " + std::to_string(n.y) + " 10 " +
                   std::to_string(n.z) + "\";";
      eval((script + " }; MissionGroup.add(" + name + ");").c_str());
      DecalRoad* made = named<DecalRoad>(name);
      // The strip is built at once, because clicks find a road by the strip under the point. The
      // lookup gives null if the script made no road, hence the test.
      if (made)
         made->rebuildNow();
      return made;
   }
   static DecalRoad* selected(GuiRoadEditorCtrl* view)
   {
      return dynamic_cast<DecalRoad*>(view->getSelectedRoad());
   }

   // Held as a member because mounting and unmounting are given the bare pointer, and TearDown has
   // to name the same file system that SetUp mounted.
   Korvex::FS::FileSystemRef mRoot;
   VL2Test::TempFolder mFolder;
};

TEST_F(DecalRoadEditorGLTest, ClicksOnTheTerrainMakeAndExtendARoad)
{
   terrainLevel();
   GuiRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   recordCallbacks("GuiRoadEditorCtrl");
   // Appends to the same $log as the recorded callbacks, so the order between the different
   // callbacks can be checked too.
   eval("function GuiRoadEditorCtrl::onRoadCreation(%this) { $log = $log @ \"created \"; }");
   view->setMode("RoadEditorAddRoadMode");
   clickAt(view, Point3F(20.0f, 32.0f, 10.0f));
   DecalRoad* made = selected(view);
   ASSERT_NE(made, nullptr);
   EXPECT_EQ(made->getGroup(), missionGroup());
   EXPECT_STREQ(made->mMaterialName.chars(), "DefaultDecalRoadMaterial");
   // As with rivers, the first click leaves a placed node and a trailing one that is selected.
   ASSERT_EQ(made->getNodeCount(), 2u);
   Point3F first;
   made->nodePosition(0, &first);
   EnvironmentTest::expectNear(first, Point3F(20.0f, 32.0f, 10.0f), 1.0f);
   EXPECT_EQ(nextUndo(), "Create Road");
   // The node entry holds the index and the width, so the trailing node 1 is 10 wide.
   // onRoadCreation comes last, after both selection callbacks.
   EXPECT_EQ(log(), "road[" + std::string(made->getIdString()) + "] node[1,10] created ");
   EXPECT_STREQ(view->getMode().chars(), "RoadEditorAddNodeMode");

   moveTo(view, Point3F(40.0f, 32.0f, 10.0f));
   Point3F trailing;
   made->nodePosition(1, &trailing);
   EXPECT_NEAR(trailing.x, 40.0f, 1.0f);
   // Fixes the trailing node and appends the next, 2 to 3, with an undo record of its own. Return
   // then takes the loose node away again.
   clickAt(view, Point3F(40.0f, 32.0f, 10.0f));
   EXPECT_EQ(made->getNodeCount(), 3u);
   EXPECT_EQ(nextUndo(), "Add Node");
   pressReturn(view);
   EXPECT_EQ(made->getNodeCount(), 2u);
   EXPECT_STREQ(view->getMode().chars(), "RoadEditorAddRoadMode");

   // A click off the terrain does nothing.
   const size_t actions = undoManager()->undoStack().size();
   clickAtScreen(view, Point2I(1, 1));
   EXPECT_EQ(undoManager()->undoStack().size(), actions);
}

TEST_F(DecalRoadEditorGLTest, DeletingANodeKeepsItsPlaceOrStepsBackWithoutACallback)
{
   terrainLevel();
   GuiRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   DecalRoad* lane =
       road("Lane", {Point3F(10, 32, 4), Point3F(20, 32, 4), Point3F(30, 32, 4), Point3F(40, 32, 4)});
   ASSERT_NE(lane, nullptr);
   view->setSelectedRoad(lane);
   // Selected before the recording starts, so the log shows only what the deletion announces,
   // which must be nothing.
   view->selectNode(3);
   recordCallbacks("GuiRoadEditorCtrl");
   // The last node: the selection steps back to the new last node.
   eval("Editor.deleteNode();");
   EXPECT_EQ(lane->getNodeCount(), 3u);
   EXPECT_EQ(view->mSelectedNode, 2);
   EXPECT_EQ(log(), "");
   EXPECT_EQ(nextUndo(), "Delete Node");
   EXPECT_TRUE(view->mIsDirty);
   // An inner node: the selection keeps its index, now the next node.
   view->selectNode(1);
   clearLog();
   eval("Editor.deleteNode();");
   EXPECT_EQ(lane->getNodeCount(), 2u);
   EXPECT_EQ(view->mSelectedNode, 1);
   EXPECT_EQ(log(), "");
   // A road of two nodes goes whole, with its undo action.
   eval("Editor.deleteNode();");
   EXPECT_EQ(named<DecalRoad>("Lane"), nullptr);
   EXPECT_EQ(nextUndo(), "Deleted Road");
}

TEST_F(DecalRoadEditorGLTest, SelectingAnotherRoadsNodeSelectsOnlyTheRoad)
{
   terrainLevel();
   GuiRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   // A covers y from 17 to 23 and B at most 40 to 48, so the strips are well apart and a click at
   // y = 5 meets neither.
   DecalRoad* a = road("A", {Point3F(10.0f, 20.0f, 6.0f), Point3F(50.0f, 20.0f, 6.0f)});
   DecalRoad* b =
       road("B", {Point3F(10.0f, 44.0f, 6.0f), Point3F(30.0f, 44.0f, 8.0f), Point3F(50.0f, 44.0f, 6.0f)});
   frame();
   recordCallbacks("GuiRoadEditorCtrl");
   const std::string idA = a->getIdString(), idB = b->getIdString();
   struct Step
   {
      Point3F at;
      SceneObject* road;
      S32 node;
      std::string log;
   };
   // The steps build on each other and must keep this order. The third and fourth click the same
   // point, right on node 1 of B: while A is selected the click only changes the road, and once B
   // is selected it picks the node. The widths in the log, 6 and 8, show that the node's own width
   // is reported.
   const Step steps[] = {
       {Point3F(30.0f, 20.0f, 10.0f), a, -1, "road[" + idA + "] node[-1] "},
       {Point3F(50.0f, 20.0f, 10.0f), a, 1, "node[1,6] "},
       {Point3F(30.0f, 44.0f, 10.0f), b, -1, "road[" + idB + "] node[-1] "},
       {Point3F(30.0f, 44.0f, 10.0f), b, 1, "node[1,8] "},
       {Point3F(30.0f, 5.0f, 10.0f), nullptr, -1, "road[] node[-1] "},
   };
   for (const Step& step : steps)
   {
      SCOPED_TRACE(step.log);
      clearLog();
      clickAt(view, step.at);
      EXPECT_EQ(view->getSelectedRoad(), step.road);
      EXPECT_EQ(view->mSelectedNode, step.node);
      EXPECT_EQ(log(), step.log);
      // The value that scripts see has to agree with the field.
      EXPECT_EQ(eval("return Editor.getSelectedNode();"), std::to_string(step.node));
   }
}

TEST_F(DecalRoadEditorGLTest, AScaleDragWidensInProportionToTheCamerasDistance)
{
   terrainLevel();
   GuiRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   DecalRoad* r = road("R", {Point3F(10.0f, 32.0f, 6.0f), Point3F(50.0f, 32.0f, 6.0f)});
   frame();
   view->setSelectedRoad(r);
   view->setMode("RoadEditorScaleMode");
   Point3F node;
   r->nodePosition(1, &node);
   const Point2I at = screenOf(view, node);
   view->on3DMouseDown(eventAt(view, at));
   ASSERT_EQ(view->mSelectedNode, 1);
   const Gui3DMouseEvent startEvent = eventAt(view, at);
   Point3F startPoint;
   // The terrain point under the pressed pixel is worked out here with the control's own picking
   // function, to serve as the reference in the formula below.
   ASSERT_TRUE(GuiRoadEditorCtrl::pickTerrainPoint(startEvent, 10000.0f, &startPoint));
   // A drag event at the unmoved mouse must leave the width at its starting 6.
   view->on3DMouseDragged(startEvent);
   EXPECT_FLOAT_EQ(r->nodeWidth(1), 6.0f);
   const Gui3DMouseEvent right = eventAt(view, at + Point2I(10, 0));
   view->on3DMouseDragged(right);
   // The 10 is the sideways drag in pixels. It is multiplied by the distance between the event's
   // position and the terrain point and divided by the screen scale. With a distance of 60 and a
   // scale of 300, for example, the width would be 6 + 10 * 60 / 300 = 8.
   const F32 expected = 6.0f + 10.0f * (right.pos - startPoint).len() / view->worldToScreenScale().y;
   EXPECT_NEAR(r->nodeWidth(1), expected, 1e-3f);
   EXPECT_GT(r->nodeWidth(1), 6.0f);
   // Far to the left the width goes below zero; the road still builds.
   view->on3DMouseDragged(eventAt(view, at - Point2I(60, 0)));
   EXPECT_LT(r->nodeWidth(1), 0.0f);
   r->rebuildNow();
   frame();
   view->on3DMouseUp(eventAt(view, at));
   // The release sets the start width back to -1, so no value of this drag is left over for the
   // next one.
   EXPECT_EQ(view->mScaleStartWidth, -1.0f);
   EXPECT_EQ(nextUndo(), "Modify Node");
   EXPECT_EQ(undoManager()->undoStack().size(), 1u) << "one record per drag";
}

TEST_F(DecalRoadEditorGLTest, UndoRestoresNodesAndTheRoadsProperties)
{
   terrainLevel();
   GuiRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   DecalRoad* r =
       road("R", {Point3F(10.0f, 32.0f, 6.0f), Point3F(30.0f, 32.0f, 6.0f), Point3F(50.0f, 32.0f, 6.0f)},
            "material = \"RoadA\"; breakAngle = 4; textureLength = 7;");
   ASSERT_NE(r, nullptr);
   // Set before the first undo record is made, so 12 belongs to the state that the undos have to
   // bring back.
   r->mSegmentsPerBatch = 12;
   view->setSelectedRoad(r);
   view->selectNode(1);
   const auto before = nodesOf(r);
   // Each setter submits its own record, which is why two undos and two redos follow.
   eval("Editor.setNodeWidth(9); Editor.setNodePosition(\"25 30 10\");");
   // Written straight to the fields after both records, with no record for them. The first undo
   // swaps the present state, RoadB included, into its action, and the second leads back to the
   // start. The redos run the other way, so the last one returns RoadB and the 3 segments.
   r->mMaterialName = "RoadB";
   r->mBreakAngle = 8.0f;
   r->mTextureLength = 2.0f;
   r->mSegmentsPerBatch = 3;
   const auto after = nodesOf(r);
   undoManager()->undo();
   undoManager()->undo();
   EXPECT_EQ(nodesOf(r), before);
   EXPECT_STREQ(r->mMaterialName.chars(), "RoadA");
   EXPECT_EQ(r->mBreakAngle, 4.0f);
   EXPECT_EQ(r->mTextureLength, 7.0f);
   EXPECT_EQ(r->mSegmentsPerBatch, 12u);
   undoManager()->redo();
   undoManager()->redo();
   EXPECT_EQ(nodesOf(r), after);
   EXPECT_STREQ(r->mMaterialName.chars(), "RoadB");
   EXPECT_EQ(r->mSegmentsPerBatch, 3u);

   // Deleting the last node moves the selection to the new last node without a callback.
   recordCallbacks("GuiRoadEditorCtrl");
   // Set through the field so that no callback is logged; the last of three nodes is then deleted
   // and 1 becomes the last.
   view->mSelectedNode = 2;
   view->deleteSelectedNode();
   EXPECT_EQ(view->mSelectedNode, 1);
   EXPECT_EQ(log(), "");
   EXPECT_EQ(nextUndo(), "Delete Node");
   eval("Editor.deleteRoad();");
   EXPECT_EQ(named<DecalRoad>("R"), nullptr);
   EXPECT_EQ(nextUndo(), "Deleted Road");
   EXPECT_EQ(log(), "road[] ");
   // The deleted road comes back under its name with the two nodes it had at its deletion, not the
   // three it began with. It is looked up again, since r points to the deleted object.
   undoManager()->undo();
   ASSERT_NE(named<DecalRoad>("R"), nullptr);
   EXPECT_EQ(nodesOf(named<DecalRoad>("R")).size(), 2u);
}

TEST_F(DecalRoadEditorGLTest, AnEditRunUndoesToTheStartAndRedoesToTheEnd)
{
   terrainLevel();
   GuiRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   DecalRoad* old = road("Old", {Point3F(10.0f, 50.0f, 6.0f), Point3F(50.0f, 50.0f, 6.0f)});
   const auto oldStart = nodesOf(old);
   frame();
   view->setMode("RoadEditorAddRoadMode");
   clickAt(view, Point3F(10.0f, 30.0f, 10.0f));
   DecalRoad* r = selected(view);
   ASSERT_NE(r, nullptr);
   // The road's pointer does not survive the undo of its creation, so the final check finds the
   // road by this id.
   const SimObjectId id = r->getId();
   clickAt(view, Point3F(30.0f, 25.0f, 10.0f));
   clickAt(view, Point3F(50.0f, 30.0f, 10.0f));
   pressReturn(view);
   // The insertion below needs the strip of the finished road, so it is built now.
   r->rebuildNow();
   frame();
   view->setMode("RoadEditorInsertPointMode");
   // The midpoint between the first two clicks, (10, 30) and (30, 25). The road goes from 3 to 4
   // nodes, and the node placed at (30, 25) moves up to index 2, the one dragged next.
   clickAt(view, Point3F(20.0f, 27.5f, 10.0f));
   EXPECT_EQ(r->getNodeCount(), 4u);
   view->setMode("RoadEditorMoveMode");
   Point3F p;
   r->nodePosition(2, &p);
   const Point2I at = screenOf(view, p);
   view->on3DMouseDown(eventAt(view, at));
   view->on3DMouseDragged(eventAt(view, at + Point2I(3, 3)));
   view->on3DMouseUp(eventAt(view, at));
   eval("Editor.setNodeWidth(4);");
   eval("Editor.setSelectedRoad(Old);");
   // One node of a two-node road is deleted, which takes the whole road and adds that kind of
   // record to the run.
   view->mSelectedNode = 0;
   view->deleteSelectedNode();
   ASSERT_EQ(named<DecalRoad>("Old"), nullptr);
   const auto end = nodesOf(r);

   UndoManager* manager = undoManager();
   // Emptying the stacks keeps the test independent of the number of records. At the bottom the
   // new road must not exist at all and Old must have its first nodes again; at the top it is the
   // other way round.
   while (!manager->undoStack().empty())
      manager->undo();
   EXPECT_EQ(Sim::objectById(id), nullptr);
   ASSERT_NE(named<DecalRoad>("Old"), nullptr);
   EXPECT_EQ(nodesOf(named<DecalRoad>("Old")), oldStart);
   while (!manager->redoStack().empty())
      manager->redo();
   EXPECT_EQ(named<DecalRoad>("Old"), nullptr);
   EXPECT_EQ(nodesOf(dynamic_cast<DecalRoad*>(Sim::objectById(id))), end);
}

TEST_F(DecalRoadEditorGLTest, WithoutUndoManagerTheRoadStaysButOnRoadCreationIsNotCalled)
{
   // With no undo manager and no MissionGroup, the road() helper is of no use here; the road comes
   // from a click instead.
   terrainLevel(false, false);
   GuiRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   recordCallbacks("GuiRoadEditorCtrl");
   eval("function GuiRoadEditorCtrl::onRoadCreation(%this) { $log = $log @ \"created \"; }");
   ConsoleTest::LevelCapture capture;
   view->setMode("RoadEditorAddRoadMode");
   clickAt(view, Point3F(20.0f, 32.0f, 10.0f));
   DecalRoad* made = selected(view);
   ASSERT_NE(made, nullptr);
   EXPECT_TRUE(EnvironmentTest::printed(
       capture, "GuiDecalRoadEditorCtrl - could not find MissionGroup to add new DecalRoad"));
   EXPECT_TRUE(
       EnvironmentTest::printed(capture, "GuiRoadEditorCtrl::on3DMouseDown() - EUndoManager not found!"));
   // The missing undo manager is reported and the road stays selected, but the creation callback
   // must not have run.
   EXPECT_EQ(log().find("created"), std::string::npos);
   view->deleteSelectedRoad(true);
   EXPECT_EQ(selected(view), made) << "no deletion without the undo manager";
   // The editor refused to delete the road and no MissionGroup holds it, so the test removes it
   // itself.
   made->deleteObject();
}

TEST_F(DecalRoadEditorGLTest, SplinesAndHandlesInTheirColours)
{
   terrainLevel();
   // The wireframe is off so that its lines cannot colour the sampled pixels.
   eval("$DecalRoad::showSpline = true; $DecalRoad::wireframe = false;");
   GuiRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   DecalRoad* r =
       road("R", {Point3F(10.0f, 32.0f, 6.0f), Point3F(32.0f, 32.0f, 6.0f), Point3F(54.0f, 32.0f, 6.0f)});
   view->setSelectedRoad(r);
   // The middle node is selected so that first, selected and last fall on three different nodes
   // and each handle colour can be checked by itself.
   view->selectNode(1);
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   Point3F n0, n1, n2;
   r->nodePosition(0, &n0);
   r->nodePosition(1, &n1);
   r->nodePosition(2, &n2);
   // Sampled halfway between two nodes, clear of the handles, so the green comes from the spline.
   // The handles below are compared with a tolerance of 0.
   EXPECT_TRUE(colourNear(image.get(), screenOf(view, (n1 + n2) * 0.5f), GLTest::Rgb{0, 255, 0})) << "spline";
   EXPECT_TRUE(colourNear(image.get(), screenOf(view, n0), GLTest::Rgb{0, 255, 0}, 0)) << "first";
   EXPECT_TRUE(colourNear(image.get(), screenOf(view, n1), GLTest::Rgb{0, 0, 255}, 0)) << "selected";
   EXPECT_TRUE(colourNear(image.get(), screenOf(view, n2), GLTest::Rgb{255, 0, 0}, 0)) << "last";
   eval("$DecalRoad::wireframe = true;");
}

TEST_F(DecalRoadEditorGLTest, ClicksDragsAndReturnAsEventsThroughTheCanvas)
{
   terrainLevel();
   GuiRoadEditorCtrl* view = editor();
   ASSERT_NE(view, nullptr);
   GuiTest::CanvasInput in = input();
   in.focus();
   view->setMode("RoadEditorAddRoadMode");
   const Point2I start = screenOf(view, Point3F(15.0f, 32.0f, 10.0f));
   const Point2I next = screenOf(view, Point3F(45.0f, 32.0f, 10.0f));
   in.moveTo(start.x, start.y);
   in.click(SDL_BUTTON_LEFT);
   in.pump();
   DecalRoad* r = selected(view);
   ASSERT_NE(r, nullptr);
   in.moveTo(next.x, next.y);
   in.click(SDL_BUTTON_LEFT);
   in.pump();
   in.tap(SDL_SCANCODE_RETURN);
   in.pump();
   ASSERT_EQ(r->getNodeCount(), 2u);
   EXPECT_STREQ(view->getMode().chars(), "RoadEditorAddRoadMode");

   // A (shift-)drag in Move mode moves the node over the terrain.
   view->setMode("RoadEditorMoveMode");
   // The node is about to be picked on screen, so the strip is rebuilt and a frame drawn before
   // its position is projected.
   r->rebuildNow();
   frame();
   Point3F end;
   r->nodePosition(1, &end);
   const Point2I at = screenOf(view, end);
   in.moveTo(at.x, at.y);
   in.button(SDL_BUTTON_LEFT, true);
   // Handled before shift and the movement follow, so the node is known to be picked when the drag
   // starts.
   in.pump();
   ASSERT_EQ(view->mSelectedNode, 1);
   in.key(SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
   in.moveTo(at.x, at.y + 10);
   in.pump();
   in.button(SDL_BUTTON_LEFT, false);
   in.key(SDL_SCANCODE_LSHIFT, false);
   in.pump();
   Point3F moved;
   r->nodePosition(1, &moved);
   EXPECT_EQ(r->getNodeCount(), 2u);
   // Only the distance along y is checked, not its sign. The count above stays at 2, so shift made
   // no copy of the node.
   EXPECT_GT(std::fabs(moved.y - end.y), 3.0f);
   EXPECT_EQ(nextUndo(), "Modify Node");
}
} // namespace RoadEditorGLTest
