// The wall editor's model and script commands: creating blocks and zones, the wall flags, edit
// modes and their callbacks, point insertion and removal, deletion and duplication, the wall index
// checks, grid snapping and the activation round trip.

#include "game/levelgen/editors/wallBaseEditorFixture.h"
#include "support/testSupport.h"

#include <cfloat>
#include <cmath>

namespace WallEditorTest
{
using Model = EditorFixture;

TEST_F(Model, NewBlockAndZoneExtents)
{
   // With a wall already in the level, the first new block gets index 1, so an id or selection
   // stuck at 0 would show.
   startWall(500, 500, 10, 10);
   activate();
   // Sizes that are too small are replaced by a default while the position is kept, negative or
   // not: a block of 0.05 by 0.05 becomes 32 by 32, and a zone of 3 by 4 becomes 10 by 10. A zone
   // of 6 by 8 is large enough to stay as asked.
   struct Row
   {
      const char* command;
      RectF expected;
      const char* callback;
   } rows[] = {
       {"wallEd.createNewBlock(10, 20, 0.05, 0.05);", RectF(10, 20, 32, 32), "wall"},
       {"wallEd.createNewBlock(-40, -30, 50, 20);", RectF(-40, -30, 50, 20), "wall"},
       {"wallEd.createNewTrigger(1, 2, 3, 4, \"zoneA\");", RectF(1, 2, 10, 10), "zone"},
       {"wallEd.createNewTrigger(1, 2, 6, 8, \"zoneB\");", RectF(1, 2, 6, 8), "zone"},
       {"wallEd.createNewTrigger(5, 5, 0, 0, \"zoneC\");", RectF(5, 5, 10, 10), "zone"},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.command);
      // The rows build on one another in the same level, so the counts and the stamp are read
      // afresh for each.
      const U32 wallsBefore = walls().size();
      const U32 zonesBefore = encounter->triggers.size();
      const U32 stampBefore = stamp();
      clearLog();
      eval(row.command);
      if (std::string(row.callback) == "wall")
      {
         ASSERT_EQ(walls().size(), wallsBefore + 1);
         WallBase* made = walls().last();
         EXPECT_EQ(made->worldRect, row.expected);
         EXPECT_EQ(made->controlEdges.size(), 4u);
         EXPECT_EQ(made->id, S32(wallsBefore));
         EXPECT_EQ(ask("wallEd.getSelectedWall();"), std::to_string(wallsBefore));
         // A new block is selected at once: the mode callback comes first, then the selection with
         // the new wall's index, "mode 0;wall 1;" for the first row.
         EXPECT_EQ(log(), "mode 0;wall " + std::to_string(wallsBefore) + ";");
         EXPECT_NE(stamp(), stampBefore);
      }
      else
      {
         ASSERT_EQ(encounter->triggers.size(), zonesBefore + 1);
         EXPECT_EQ(encounter->triggers.last()->rect, row.expected);
         EXPECT_EQ(editor->selectedTrigger, encounter->triggers.last());
         EXPECT_EQ(log(), "mode 0;zone " + std::to_string(zonesBefore) + ";");
         EXPECT_EQ(stamp(), stampBefore) << "a new zone sets no geometry stamp";
      }
   }
}

TEST_F(Model, WallFlagsAndGetters)
{
   startWall(0, 0, 10, 10);
   startWall(100, 0, 10, 10);
   activate();
   eval("wallEd.setSelectedWall(0);");
   // The flag is read from text. The word true counts in capitals too, a number counts when it is
   // not zero, so "-0.5" is true, and other text such as "abc" is false.
   struct Row
   {
      const char* argument;
      bool expected;
   } rows[] = {{"TRUE", true}, {"1", true}, {"-0.5", true}, {"0", false}, {"false", false}, {"abc", false}};
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.argument);
      const U32 before = stamp();
      eval(std::string("wallEd.markWallLow(\"") + row.argument + "\");");
      EXPECT_EQ(walls()[0]->lowWall, row.expected);
      EXPECT_EQ(ask("wallEd.getSelectedWallIsLow();"), row.expected ? "1" : "0");
      // The stamp changes even when the flag keeps its value, as with "1" straight after "TRUE".
      EXPECT_NE(stamp(), before);
   }
   // 258 is 256 + 2 and reads back as 2, its low eight bits.
   eval("wallEd.markWallCurtainType(258);");
   EXPECT_EQ(walls()[0]->curtain, 2);
   EXPECT_EQ(ask("wallEd.getSelectedWallCurtainType();"), "2");
   eval("wallEd.markWallNoFog(1);");
   EXPECT_EQ(ask("wallEd.getSelectedWallIsNoFog();"), "1");

   // Two walls selected: both marked, but the single-wall getters answer false.
   Vector<EditorSelectionEntry> both;
   both.setSize(2);
   both[0].object = walls()[0];
   both[1].object = walls()[1];
   editor->selectObjects(both);
   eval("wallEd.markWallAsDoor(true);");
   EXPECT_TRUE(walls()[0]->isDoor);
   EXPECT_TRUE(walls()[1]->isDoor);
   EXPECT_EQ(ask("wallEd.getSelectedWallIsDoor();"), "0");
   EXPECT_EQ(ask("wallEd.getSelectedWallCount();"), "2");
   EXPECT_EQ(ask("wallEd.getSelectedWall();"), "-1");
   // The first wall was given type 2 above, yet the answer is 0, because the getter wants exactly
   // one selected wall.
   EXPECT_EQ(ask("wallEd.getSelectedWallCurtainType();"), "0");
}

TEST_F(Model, SetSelectedWallRefusesIndicesOutsideTheList)
{
   startWall(0, 0, 10, 10);
   activate();
   eval("wallEd.setSelectedWall(0);");
   // One wall makes 0 the sole valid index. The row "1" is the first index past the end, and the
   // negative index gets the same message as the high ones.
   for (const char* index : {"1", "-1", "99999"})
   {
      SCOPED_TRACE(index);
      VL2Test::ConsoleCapture capture;
      eval(std::string("wallEd.setSelectedWall(") + index + ");");
      EXPECT_TRUE(capture.contains("setSelectedWall: too high a number"));
      EXPECT_EQ(editor->selectedWall, walls()[0]) << "the selection stays";
   }
}

TEST_F(Model, SelectedZoneNameCommands)
{
   startWall(0, 0, 10, 10);
   zone("plainZone", 100, 100, 50, 40);
   activate();
   // Nothing selected: empty answers, no dump, no rename.
   {
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(ask("wallEd.getSelectedTriggerName();"), "");
      // This command does two things: it returns the zone's name and prints a dump. The dashes
      // stand for the dump, which must be missing when no zone is selected.
      EXPECT_EQ(ask("wallEd.getSelectedTriggerDetails();"), "");
      EXPECT_FALSE(capture.contains("------"));
   }
   eval("wallEd.setSelectedTriggerName(\"dontPasteHere_x\");");
   EXPECT_STREQ(encounter->findTrigger("plainZone")->name, "plainZone");

   // An unknown name leaves the selection; a known one selects the zone.
   eval("wallEd.setSelectedWall(0); wallEd.setSelectedTrigger(\"noSuchZone\");");
   EXPECT_EQ(editor->selectedWall, walls()[0]);
   eval("wallEd.setSelectedTrigger(\"plainZone\");");
   EXPECT_EQ(ask("wallEd.getSelectedTriggerName();"), "plainZone");
   {
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(ask("wallEd.getSelectedTriggerDetails();"), "plainZone");
      // Vertices are printed in game coordinates, so the first is the zone's corner (100, 100).
      // The "bb" line gives the corner and then the size, 50 by 40, not the opposite corner.
      EXPECT_TRUE(capture.contains("   vert 0:  100.000000 100.000000"));
      EXPECT_TRUE(capture.contains("   bb :  100.00 100.00,   50.00 40.00 "));
   }
   // A new name is parsed again for the zone's kinds.
   GameTrigger* renamed = editor->selectedTrigger;
   // Read before the rename, so that the change of the flag can be put down to the new name.
   EXPECT_FALSE(renamed->dontPasteHere);
   eval("wallEd.setSelectedTriggerName(\"dontPasteHere_x\");");
   EXPECT_STREQ(renamed->name, "dontPasteHere_x");
   EXPECT_TRUE(renamed->dontPasteHere);
   EXPECT_EQ(ask("wallEd.getSelectedTriggerName();"), "dontPasteHere_x");
}

TEST_F(Model, EditModesAndTheirCallbacks)
{
   startWall(0, 0, 40, 40);
   DoorObject* door = startDoor(100, 100, 20, 6);
   activate();
   // The selection must hold the running level's door, not the one the builder returned. Both
   // carry the id 500, which the next check uses to match them.
   ObjectBase* doorCopy = objects()[0];
   ASSERT_EQ(doorCopy->id, door->id);
   EditorSelectionEntry doorEntry;
   doorEntry.object = doorCopy;
   editor->selectObjects({doorEntry});
   clearLog();
   eval("wallEd.setEditMode(1);");
   EXPECT_EQ(log(), "") << "a door has no points to edit";
   EXPECT_EQ(ask("wallEd.getEditMode();"), "0");

   eval("wallEd.setSelectedWall(0);");
   // Modes other than 0 and 1 are ignored without a callback.
   for (const char* mode : {"2", "-1"})
   {
      clearLog();
      eval(std::string("wallEd.setEditMode(") + mode + ");");
      EXPECT_EQ(log(), "") << mode;
   }
   clearLog();
   eval("wallEd.setEditMode(1);");
   EXPECT_EQ(log(), "mode 1;");
   // One handle for each corner of the block.
   EXPECT_EQ(editor->pointHandles.size(), 4u);
   clearLog();
   eval("wallEd.setEditMode(0);");
   // Leaving point mode selects the wall again, which logs "mode 0;wall 0;" as a selection does,
   // and the mode change then reports itself once more.
   EXPECT_EQ(log(), "mode 0;wall 0;mode 0;");
   EXPECT_TRUE(editor->pointHandles.empty());

   // An entry with neither a zone nor an object empties the selection without a selection callback.
   clearLog();
   editor->selectObjects({EditorSelectionEntry()});
   EXPECT_EQ(log(), "mode 0;");
   EXPECT_TRUE(editor->selection.empty());
   EXPECT_EQ(editor->selectedWall, nullptr);

   // Selecting nothing leaves an element rectangle that no point hits.
   clearLog();
   editor->selectObjects({});
   EXPECT_EQ(log(), "mode 0;objects ;");
   EXPECT_EQ(editor->elementRect.point, Point2F(FLT_MAX, FLT_MAX));
   EXPECT_TRUE(std::isinf(editor->elementRect.extent.x) && editor->elementRect.extent.x < 0.0f);
   EXPECT_EQ(editor->hitTestHandle(Point2F(0, 0)), 8);
}

TEST_F(Model, InsertingPoints)
{
   startWall(0, 0, 40, 40);
   GameTrigger* square = zone("square", 0, 0, 100, 100);
   activate();
   // On a wall an index names an edge, which is split in the middle: 0 puts (0, 20) between (0, 0)
   // and (0, 40). On a zone two neighbouring points are needed and the new one goes between them.
   // Points 0 and 3 are neighbours across the closing side, so (50, 0) is added at the end of the
   // outline.
   struct Row
   {
      const char* name;
      bool onWall;
      const char* indices;
      Vector<Point2F> expected;
   } rows[] = {
       // The block's edges run (0,0) (0,40) (40,40) (40,0); handle 0 starts edge 0.
       {"single wall point",
        true,
        "0",
        {Point2F(0, 0), Point2F(0, 20), Point2F(0, 40), Point2F(40, 40), Point2F(40, 0)}},
       // The zone's outline runs (0,0) (0,100) (100,100) (100,0).
       {"zone points 0 and 1",
        false,
        "0 1",
        {Point2F(0, 0), Point2F(0, 50), Point2F(0, 100), Point2F(100, 100), Point2F(100, 0)}},
       {"zone points 0 and 3",
        false,
        "0 3",
        {Point2F(0, 0), Point2F(0, 100), Point2F(100, 100), Point2F(100, 0), Point2F(50, 0)}},
       {"one zone point does nothing",
        false,
        "2",
        {Point2F(0, 0), Point2F(0, 100), Point2F(100, 100), Point2F(100, 0)}},
   };
   // The rows change the same wall and zone, so their first shapes are kept here and put back
   // before each row.
   const Vector<Point2F> squareOutline = square->outline;
   const Vector<WallControlEdge> blockEdges = walls()[0]->controlEdges;
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.name);
      square->outline = squareOutline;
      // The outline was assigned directly, so what the zone derives from it has to be rebuilt.
      square->rebuildVolume();
      walls()[0]->controlEdges = blockEdges;
      if (row.onWall)
         eval("wallEd.setSelectedWall(0);");
      else
         eval("wallEd.setSelectedTrigger(\"square\");");
      eval("wallEd.setEditMode(1);");
      const U32 before = stamp();
      eval(std::string("wallEd.addWallPoints(\"") + row.indices + "\");");
      // This holds for the last row as well: the stamp changes although no point was added.
      EXPECT_NE(stamp(), before);
      Vector<Point2F> got;
      if (row.onWall)
      {
         for (const WallControlEdge& edge : walls()[0]->controlEdges)
         {
            got.push_back(edge.start);
            // Splitting a straight edge must leave two straight halves and bring in no curve.
            EXPECT_TRUE(edge.isStraight());
         }
      }
      else
         got = square->outline;
      EXPECT_EQ(got, row.expected);
      EXPECT_EQ(editor->pointHandles.size(), row.expected.size());
      // The old indices no longer fit the new outline, and after the insertion no point is
      // selected.
      EXPECT_EQ(ask("wallEd.getSelectedWallPoints();"), "");
      eval("wallEd.setEditMode(0);");
   }
}

TEST_F(Model, RemovingPoints)
{
   startWall(0, 0, 40, 40);
   zone("square", 0, 0, 100, 100);
   activate();
   eval("wallEd.setSelectedWall(0);");
   eval("wallEd.setEditMode(1);");
   {
      VL2Test::ConsoleCapture capture;
      // Taking two of four points would leave two, which is no polygon. The command is refused as
      // a whole, so the wall keeps four points and not three.
      eval("wallEd.deleteWallPoints(\"1 2\");");
      EXPECT_TRUE(capture.contains("Trying to make a non-poly wall"));
      EXPECT_EQ(walls()[0]->controlEdges.size(), 4u);
      EXPECT_EQ(editor->pointHandles.size(), 4u);
   }
   eval("wallEd.deleteWallPoints(\"1\");");
   ASSERT_EQ(walls()[0]->controlEdges.size(), 3u);
   // Point 1 was (0, 40). Its two edges become one, from (0, 0) straight to (40, 40).
   const WallControlEdge& merged = walls()[0]->controlEdges[0];
   EXPECT_EQ(merged.start, Point2F(0, 0));
   EXPECT_EQ(merged.end, Point2F(40, 40));
   EXPECT_TRUE(merged.isStraight());
   EXPECT_EQ(editor->pointHandles.size(), 3u);

   eval("wallEd.setSelectedTrigger(\"square\");");
   // Selecting the zone went back to mode 0, so point mode has to be entered again.
   eval("wallEd.setEditMode(1);");
   VL2Test::ConsoleCapture capture;
   // The same lower limit holds for zones: two points left is refused, while three, as after the
   // next removal, is accepted.
   eval("wallEd.deleteWallPoints(\"0 1\");");
   EXPECT_TRUE(capture.contains("Trying to make a non-poly trigger"));
   EXPECT_EQ(editor->selectedTrigger->outline.size(), 4u);
   eval("wallEd.deleteWallPoints(\"3\");");
   EXPECT_EQ(editor->selectedTrigger->outline.size(), 3u);
}

TEST_F(Model, DeletingAndDuplicating)
{
   startWall(0, 0, 40, 40);
   startScenery(200, 200, 20);
   GameTrigger* area = zone("area", 400, 400, 50, 50);
   zone("other", 600, 600, 50, 50);
   activate();
   // A wall, an object and a zone in one selection: the three are kept in different lists, and one
   // command must remove each from its own.
   Vector<EditorSelectionEntry> all;
   all.setSize(3);
   all[0].object = walls()[0];
   all[1].object = objects()[0];
   all[2].trigger = area;
   editor->selectObjects(all);
   clearLog();
   const U32 before = stamp();
   eval("wallEd.deleteSelectedBlock();");
   EXPECT_TRUE(walls().empty());
   EXPECT_TRUE(objects().empty());
   ASSERT_EQ(encounter->triggers.size(), 1u);
   EXPECT_EQ(VL2Test::lowerCase(std::string(encounter->triggers[0]->name)), "other");
   EXPECT_EQ(log(), "mode 0;objects ;");
   EXPECT_NE(stamp(), before);

   // With nothing selected, or with the editor inactive, only the stamp changes.
   const U32 again = stamp();
   eval("wallEd.deleteSelectedBlock();");
   EXPECT_NE(stamp(), again);
   eval("wallEd.setSelectedTrigger(\"other\");");
   // The flag is cleared directly and not through setActiveEditor(), which would also empty the
   // selection and write the level back. The zone thus stays selected, and the flag alone has to
   // stop the deletion.
   editor->active = false;
   const U32 inactive = stamp();
   eval("wallEd.deleteSelectedBlock();");
   EXPECT_NE(stamp(), inactive);
   EXPECT_EQ(encounter->triggers.size(), 1u) << "an inactive editor deletes nothing";
   editor->active = true;

   eval("wallEd.setSelectedTrigger(\"other\");");
   clearLog();
   eval("wallEd.duplicateObjects();");
   ASSERT_EQ(encounter->triggers.size(), 2u);
   GameTrigger* copy = encounter->triggers[1];
   // The copy keeps the name, so two zones now share it. This compares the pointers, which match
   // because names are interned.
   EXPECT_EQ(copy->name, encounter->triggers[0]->name);
   EXPECT_EQ(copy->outline, encounter->triggers[0]->outline);
   EXPECT_EQ(copy->rect, encounter->triggers[0]->rect);
   EXPECT_EQ(editor->selectedTrigger, copy);
   EXPECT_EQ(log(), "mode 0;zone 1;");

   // The level has no walls left at this point, so the block gets index 0 and its duplicate index
   // 1.
   eval("wallEd.createNewBlock(0, 0, 30, 30);");
   clearLog();
   eval("wallEd.duplicateObjects();");
   ASSERT_EQ(walls().size(), 2u);
   // The duplicate lies exactly on the original; no offset is added.
   EXPECT_EQ(walls()[1]->worldRect, walls()[0]->worldRect);
   EXPECT_EQ(walls()[1]->id, 1);
   EXPECT_EQ(log(), "mode 0;wall 1;");
}

TEST_F(Model, ZoneRotationChecks)
{
   WallBase* inside = startWall(20, 20, 10, 10);
   startWall(500, 500, 10, 10);
   GameTrigger* square = zone("square", 0, 0, 100, 100);
   activate();
   const Vector<Point2F> before = square->getWorldOutline();
   eval("wallEd.setSelectedTrigger(\"square\");");
   // The two calls together must equal a single turn of -79.6 about (50, 50), the middle of the
   // square. The points are compared by index, so their order must survive the turns.
   eval("wallEd.testRotateSelectedZone(); wallEd.testRotateSelectedZone();");
   const Vector<Point2F> after = square->getWorldOutline();
   ASSERT_EQ(after.size(), before.size());
   for (U32 i = 0; i < before.size(); i++)
   {
      Point2F expected = before[i];
      rotatePointAbout(expected, Point2F(50, 50), -79.6f, false, 1.0f);
      EXPECT_NEAR(after[i].x, expected.x, 1e-2) << i;
      EXPECT_NEAR(after[i].y, expected.y, 1e-2) << i;
   }
   // The other check turns the encounter's walls inside the zone, and no other.
   square->outline = {Point2F(0, 0), Point2F(0, 100), Point2F(100, 100), Point2F(100, 0)};
   // Undoes the two turns by hand, so that the zone covers 0 to 100 on both axes again and the
   // wall at (20, 20) lies inside it.
   square->offset = Point2F(0, 0);
   square->rebuildVolume();
   // These walls go into the encounter's own terrain, which is separate from the running level
   // that startWall() and activate() filled.
   encounter->terrain->walls.push_back(GameTest::makeBoxWall(20, 20, 10, 10));
   encounter->terrain->walls.push_back(GameTest::makeBoxWall(500, 500, 10, 10));
   eval("wallEd.testRotateActualSelectedZone();");
   EXPECT_NE(encounter->terrain->walls[0]->worldRect, RectF(20, 20, 10, 10));
   EXPECT_EQ(encounter->terrain->walls[1]->worldRect, RectF(500, 500, 10, 10));
   (void)inside;

   VL2Test::ConsoleCapture capture;
   eval("wallEd.printDoesSelTriggerContainWall();");
   EXPECT_TRUE(capture.contains("YES IT DOES"));
}

TEST_F(Model, WritingATransformWithACollapsedAxis)
{
   startWall(0, 0, 10, 10);
   activate();
   // A transform is built from position, rotation and scale and taken apart again on the wall.
   // With both axes present the values come back unchanged. Where one axis has collapsed, the rows
   // expect the rotation to come back as 0 and the tiny scale 0.005 as exactly 0.
   struct Row
   {
      Point2F scale;
      F32 degrees;
      Point2F expectedScale;
      F32 expectedDegrees;
   } rows[] = {
       {Point2F(2, 3), 30, Point2F(2, 3), 30},
       {Point2F(1, 1), -45, Point2F(1, 1), -45},
       {Point2F(0, 1), 30, Point2F(0, 1), 0},
       {Point2F(1, 0), -45, Point2F(1, 0), 0},
       // Components of at most 0.01 make a collapsed column.
       {Point2F(0.005f, 1), 30, Point2F(0, 1), 0},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(testing::Message() << row.scale.x << " " << row.scale.y << " " << row.degrees);
      EditorSelectionEntry entry;
      entry.object = walls()[0];
      // The position must come through in the collapsed rows too, since it does not depend on the
      // axes.
      entry.startPosition = Point2F(5, 7);
      entry.startRotation = row.degrees;
      entry.startScale = row.scale;
      entry.applyTransform(entry.startTransformMatrix());
      EXPECT_NEAR(walls()[0]->scale.x, row.expectedScale.x, 1e-5);
      EXPECT_NEAR(walls()[0]->scale.y, row.expectedScale.y, 1e-5);
      EXPECT_NEAR(walls()[0]->rotation, row.expectedDegrees, 1e-3);
      EXPECT_EQ(walls()[0]->position, Point2F(5, 7));
      // Dividing by the length of a collapsed axis would show up here as an infinite or undefined
      // size.
      EXPECT_TRUE(std::isfinite(walls()[0]->worldRect.extent.x));
   }
}

TEST_F(Model, GridSnapsTowardZero)
{
   // Snapping cuts toward zero and does not round: on a grid of 10, 25.9 gives 20 and -13 gives
   // -10, not -20. On a grid of 4, -19 gives -16. A grid of 0 does no snapping but still drops the
   // fraction, so 33.7 gives 33.
   struct Row
   {
      F32 value;
      S32 grid;
      F32 expected;
   } rows[] = {{-7, 10, 0},       {-13, 10, -10}, {13, 10, 10}, {7, 10, 0},     {25.9f, 10, 20},
               {-25.9f, 10, -20}, {0, 10, 0},     {33, 0, 33},  {33.7f, 0, 33}, {-19, 4, -16}};
   for (const Row& row : rows)
      EXPECT_EQ(snapToGrid(row.value, row.grid), row.expected) << row.value << " on " << row.grid;
}

TEST_F(Model, ActivationRoundTrip)
{
   // Ids unlike the indices, so that the renumbering on activation can be seen.
   startWall(0, 0, 40, 40)->id = 77;
   startWall(100, 0, 40, 40)->id = 78;
   activate();
   EXPECT_EQ(ask("wallEd.isActive();"), "1");
   EXPECT_TRUE(manager->disablePlaying);
   EXPECT_TRUE(manager->levelEditorActive);
   EXPECT_EQ(walls()[0]->id, 0) << "activation numbers the walls by index";
   EXPECT_EQ(walls()[1]->id, 1);

   eval("wallEd.createNewBlock(300, 300, 20, 20);");
   // The editor is left in point mode with the new block selected, so deactivation has both to
   // clear up.
   eval("wallEd.setEditMode(1);");
   clearLog();
   LevelElementEditor::setActiveEditor(nullptr);
   // The wall is first selected again, "mode 0;wall 2;", then the selection is emptied, "mode
   // 0;objects ;", and the deactivation callback comes last, when nothing is selected any more.
   EXPECT_EQ(log(), "mode 0;wall 2;mode 0;objects ;deact;");
   EXPECT_FALSE(manager->disablePlaying);
   EXPECT_FALSE(manager->levelEditorActive);
   EXPECT_EQ(ask("wallEd.isActive();"), "0");
   ASSERT_EQ(manager->getTurnStartState()->terrain->walls.size(), 3u) << "the edits become the turn start";
   EXPECT_EQ(manager->getTurnStartState()->terrain->walls[2]->worldRect, RectF(300, 300, 20, 20));

   // Activation rewinds to the turn start: edits made while inactive vanish.
   walls().push_back(GameTest::makeBoxWall(900, 900, 5, 5));
   clearLog();
   LevelElementEditor::setActiveEditor(editor.get());
   EXPECT_EQ(log(), "mode 0;act;");
   // Three walls and not four: the two from the start and the block made while active survive, as
   // deactivation saved them.
   EXPECT_EQ(walls().size(), 3u);
}
} // namespace WallEditorTest
