// What scripts may delete under the wall editor: the editor itself from its own callback, the
// selected wall, zone and object between events, the whole turn state through a rewind during a
// drag, and edge storage that point insertion reallocates before a point drag. Run clean under the
// address sanitizer.

#include "game/levelgen/editors/wallBaseEditorFixture.h"

#include <cmath>
#include <functional>

namespace WallEditorTest
{
using Lifetime = EditorFixture;

// Each row installs a script function that deletes the editor, then sends the events that lead to
// its call. The events after that point in the same gesture arrive with the editor already gone.
TEST_F(Lifetime, ACallbackDeletesTheEditor)
{
   startWall(0, 0, 40, 40);
   activate();
   struct Row
   {
      const char* callback;
      std::function<void()> trigger;
   } rows[] = {
       {"function WallBaseEditor::onWallSelected(%this, %id) { %this.delete(); }",
        []
        {
           down(20, 20);
           drag(20, 20, 30, 30);
           up(30, 30);
        }},
       {"function WallBaseEditor::onModeChanged(%this, %m) { %this.delete(); }",
        [] { Con::evaluateScript("wallEd.setSelectedWall(0);"); }},
       {"function scriptStopDrag() { wallEd.delete(); }",
        []
        {
           // This drag starts on empty ground outside the wall, so it reaches scriptStopDrag()
           // without selecting the wall by a press.
           down(-50, -50);
           drag(-50, -50, 100, 100);
           up(100, 100);
           move(10, 10);
        }},
       {"function openRightClickMenu() { wallEd.delete(); }",
        []
        {
           down(5, 5, 2);
           up(5, 5, 2);
           up(5, 5, 1);
        }},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.callback);
      // The row before deleted the editor, so a new one takes over the same script name. Storing
      // it in the fixture's pointer lets the checks and TearDown() see it.
      if (!editor.get())
      {
         WallBaseEditor* made = new WallBaseEditor();
         made->gizmoProfile = profile;
         ASSERT_TRUE(made->registerWithSimNamed("wallEd"));
         editor = made;
         LevelElementEditor::setActiveEditor(made);
      }
      // Installed after activation, because activation calls onModeChanged and the second row's
      // function would delete the editor too early.
      eval(row.callback);
      row.trigger();
      EXPECT_EQ(editor.get(), nullptr);
      EXPECT_EQ(LevelElementEditor::getActiveEditor(), nullptr);
      // The deletion alone must end the editing state; nobody called setActiveEditor(nullptr).
      EXPECT_FALSE(manager->levelEditorActive);
      // Events after the deletion reach nobody.
      down(20, 20);
      up(20, 20);
      // Without the reset, the next row's new editor would run the old deleting function, in the
      // case of onModeChanged during its activation.
      eval("function WallBaseEditor::onWallSelected(%this, %id) {}"
           "function WallBaseEditor::onModeChanged(%this, %m) {}"
           "function scriptStopDrag() {}"
           "function openRightClickMenu() {}");
   }
}

TEST_F(Lifetime, SelectedElementsDeletedBetweenEvents)
{
   startWall(0, 0, 40, 40);
   startWall(100, 0, 40, 40);
   startScenery(300, 300, 20);
   zone("room", 500, 500, 50, 50);
   activate();
   struct Row
   {
      const char* name;
      std::function<void()> select;
      std::function<void()> remove;
   } rows[] = {
       {"wall", [this] { eval("wallEd.setSelectedWall(0);"); },
        [this]
        {
           // The list holds plain pointers, so the wall leaves it before being deleted. The editor
           // is not told and still has the wall selected.
           WallBase* wall = walls()[0];
           walls().erase(0u);
           delete wall;
        }},
       {"zone", [this] { eval("wallEd.setSelectedTrigger(\"room\");"); },
        [this]
        {
           GameTrigger* room = encounter->triggers[0];
           encounter->removeTriggerAt(0);
           delete room;
        }},
       {"scenery",
        [this]
        {
           EditorSelectionEntry entry;
           entry.object = objects()[0];
           editor->selectObjects({entry});
        },
        [this]
        {
           ObjectBase* object = objects()[0];
           objects().erase(0u);
           delete object;
        }},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.name);
      row.select();
      ASSERT_EQ(editor->selection.size(), 1u);
      // Point mode gives a wall or zone handles that depend on the element, so the later checks
      // also cover handles whose element has vanished.
      eval("wallEd.setEditMode(1);");
      row.remove();
      // Every kind of entry point meets the vanished element.
      EXPECT_EQ(ask("wallEd.getSelectedWall();"), "-1");
      EXPECT_EQ(ask("wallEd.getSelectedTriggerName();"), "");
      move(20, 20);
      down(20, 20);
      drag(20, 20, 30, 30);
      up(30, 30);
      eval("wallEd.addWallPoints(\"0 1\"); wallEd.deleteWallPoints(\"0\"); wallEd.markWallLow(1);"
           "wallEd.editMove(3, 3); wallEd.duplicateObjects(); wallEd.debugWall(); wallEd.printEdges();"
           "wallEd.printSelTriggerVerts(); wallEd.testRotateSelectedZone();");
      editor->render(nullptr, nullptr, nullptr);
      EXPECT_EQ(editor->editMode, 0);
      EXPECT_TRUE(editor->pointHandles.empty());
      // The next row starts from an empty selection.
      editor->selectObjects({});
   }
}

TEST_F(Lifetime, RewindDuringADrag)
{
   startWall(0, 0, 40, 40);
   activate();
   eval("wallEd.setSelectedWall(0);");
   down(20, 20);
   drag(20, 20, 30, 30, 2);
   // The rewind falls between two halves of one drag. The remaining steps and the release must not
   // move the wall that took the old one's place, so it stays at (0, 0).
   manager->resetToTurnStart();
   drag(30, 30, 40, 40, 2);
   up(40, 40);
   EXPECT_TRUE(editor->selection.empty()) << "the rewind replaced the selected wall";
   EXPECT_EQ(walls()[0]->worldRect, RectF(0, 0, 40, 40));
}

TEST_F(Lifetime, PointInsertionReallocatesThenADrag)
{
   // A wall of 64 edges round a circle; every point split once doubles the edge list.
   Vector<Point2F> ring;
   // Points lie 5.625 degrees apart at radius 200 about (500, 500): point 0 is at (700, 500) and
   // point 16 at (500, 700).
   for (S32 i = 0; i < 64; i++)
   {
      const F32 a = F32(i) * 2.0f * 3.1415927f / 64.0f;
      ring.push_back(Point2F(500.0f + 200.0f * std::cos(a), 500.0f + 200.0f * std::sin(a)));
   }
   WallBase* wall = new WallBase();
   wall->setOutline(ring);
   wall->buildWorldEdges();
   wall->updateWorldRect();
   start->terrain->walls.push_back(wall);
   activate();
   eval("wallEd.setSelectedWall(0);");
   eval("wallEd.setEditMode(1);");
   ASSERT_EQ(editor->pointHandles.size(), 64u);
   std::string all;
   for (S32 i = 0; i < 64; i++)
      all += std::to_string(i) + " ";
   // The indices 0 to 63 go in one call, so the edge list grows from 64 to 128 while the command
   // works through them.
   eval("wallEd.addWallPoints(\"" + all + "\");");
   ASSERT_EQ(walls()[0]->controlEdges.size(), 128u);
   ASSERT_EQ(editor->pointHandles.size(), 128u);
   // Drag the newest point: its handle reads the reallocated edges.
   const RectF target = editor->pointHandles[127].pointRect;
   // The middle of the handle's rectangle is sure to hit it, and it is also the point's place that
   // the moved location is compared with.
   const Point2F at = target.point + target.extent * 0.5f;
   down(at.x, at.y);
   drag(at.x, at.y, at.x + 10, at.y + 10);
   up(at.x + 10, at.y + 10);
   Point2F moved;
   // Asks for the location anew, since the rectangle taken before the drag shows the old place.
   ASSERT_TRUE(editor->handleLocation(127, 0, moved));
   EXPECT_NEAR(moved.x, at.x + 10, 1e-3);
   EXPECT_NEAR(moved.y, at.y + 10, 1e-3);
   const Vector<WallControlEdge>& edges = walls()[0]->controlEdges;
   // The point is stored twice, as the end of edge 126 and the start of edge 127. An exact
   // comparison is right, because a gap of any size would open the outline.
   EXPECT_EQ(edges[126].end, edges[127].start) << "the neighbouring edge follows the point";
}
} // namespace WallEditorTest
