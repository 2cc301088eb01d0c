// The wall editor from start to save: a block and a zone made by script, moved by the plan view's
// drags, the editor switched off, the level saved and read back.

#include "game/levelgen/editors/wallBaseEditorFixture.h"

namespace WallEditorTest
{
using EndToEnd = EditorFixture;

TEST_F(EndToEnd, EditMoveDeactivateSave)
{
   zone("gameZone", 0, 0, 1000, 1000);
   activate();
   eval("wallEd.createNewBlock(100, 100, 40, 40);");
   gesture(120, 120, 170, 150);
   eval("wallEd.createNewTrigger(300, 300, 60, 40, \"roomZone\");");
   gesture(330, 320, 310, 340);
   eval("wallEd.setSelectedWall(0); wallEd.markWallLow(1);");
   LevelElementEditor::setActiveEditor(nullptr);

   // The turn start is the edited level.
   TurnState* startState = manager->getTurnStartState();
   ASSERT_EQ(startState->terrain->walls.size(), walls().size());
   for (U32 i = 0; i < walls().size(); i++)
   {
      EXPECT_EQ(startState->terrain->walls[i]->worldRect, walls()[i]->worldRect);
      EXPECT_EQ(startState->terrain->walls[i]->lowWall, walls()[i]->lowWall);
   }

   const char* path = "game:/edited.enc";
   ASSERT_TRUE(manager->saveEncounter(path, "edited", false));
   StrongRefPtr<Encounter> read(new Encounter());
   ASSERT_TRUE(read->loadFrom(path, false, true));
   ASSERT_EQ(read->terrain->walls.size(), 1u);
   WallBase* wall = read->terrain->walls[0];
   wall->buildWorldEdges();
   wall->updateWorldRect();
   EXPECT_EQ(wall->worldRect, RectF(150, 130, 40, 40));
   EXPECT_TRUE(wall->lowWall);
   ASSERT_EQ(wall->controlEdges.size(), 4u);
   // The file keeps walls in its own winding.
   const Point2F corners[4] = {Point2F(0, 0), Point2F(40, 0), Point2F(40, 40), Point2F(0, 40)};
   for (U32 i = 0; i < 4; i++)
      EXPECT_EQ(wall->controlEdges[i].start, corners[i]) << i;
   ASSERT_EQ(read->triggers.size(), 2u);
   EXPECT_EQ(read->triggers[1]->name, gInternTable->intern("roomZone"));
   EXPECT_EQ(read->triggers[1]->rect, RectF(280, 320, 60, 40));
   EXPECT_EQ(read->triggers[0]->rect, RectF(0, 0, 1000, 1000));
}
} // namespace WallEditorTest
