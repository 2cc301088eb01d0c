// Frame animations and the probes beside them: an Anim counts its frames up to the first empty
// entry (a missing file still counts), caps at 200 and joins the match's list of animations;
// testPick overlaps the current turn's objects (not its walls) with x 0..100, y 0..100.

#include "game/display/anim.h"
#include "game/display/displayTestSupport.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "game/world/wallBase.h"

#include <string>

namespace
{
class AnimTest : public DisplayTest::DisplayFixture
{
protected:
   Anim* makeAnim(const char* name, const std::string& fields)
   {
      eval(("new Anim(" + std::string(name) + ") { " + fields + " };").c_str());
      return Sim::lookupObjectOf<Anim>(name);
   }
};
} // namespace

TEST_F(AnimTest, FramesEndAtTheFirstEmptyEntryAndCapAt200)
{
   Anim* three = makeAnim("ThreeFrames", "name = \"walk\"; frameFiles[0] = \"art/a\"; frameFiles[1] = \"art/b\";"
                                         "frameFiles[2] = \"art/missing\"; frameFiles[4] = \"art/e\";");
   ASSERT_NE(three, nullptr);
   EXPECT_EQ(three->frameCount(), 3);
   EXPECT_STREQ(three->mName, "walk");

   Anim* none = makeAnim("NoFrames", "frameFiles[1] = \"art/b\";");
   ASSERT_NE(none, nullptr);
   EXPECT_EQ(none->frameCount(), 0);

   std::string all;
   for (S32 i = 0; i < Anim::kMaxFrames; i++)
      all += "frameFiles[" + std::to_string(i) + "] = \"art/f" + std::to_string(i) + "\";";
   Anim* full = makeAnim("FullFrames", all);
   ASSERT_NE(full, nullptr);
   EXPECT_EQ(full->frameCount(), 200);

   // Each joined the match's list; a deleted one leaves it when the next comes.
   ASSERT_EQ(manager->animations.size(), 3u);
   EXPECT_EQ(manager->animations[0].get(), three);
   none->deleteObject();
   makeAnim("LaterFrames", "");
   ASSERT_EQ(manager->animations.size(), 3u);
   EXPECT_EQ(manager->animations[1].get(), full);
}

TEST_F(AnimTest, TestPickNeedsAPositiveOverlap)
{
   EXPECT_EQ(eval("return testPick();"), "0");
   StrongRefPtr<TurnState> state(new TurnState());
   manager->setTurnState(state);
   struct Row
   {
      RectF rect;
      bool fogged;
      bool wall;
      bool picked;
   };
   const Row rows[] = {
       {RectF(100, 0, 20, 20), false, false, false}, // touches the right edge only
       {RectF(-20, -20, 20, 200), false, false, false},
       {RectF(90, 90, 20, 20), true, false, false}, // hidden by fog
       {RectF(90, 90, 20, 20), false, false, true},
       {RectF(90, 90, 20, 20), false, true, false}, // a wall is not one of the turn's objects
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.picked);
      if (row.wall)
      {
         WallBase* wall =
             GameTest::makeBoxWall(row.rect.point.x, row.rect.point.y, row.rect.extent.x, row.rect.extent.y);
         state->terrain->walls.push_back(wall);
         EXPECT_EQ(eval("return testPick();"), row.picked ? "1" : "0");
         state->terrain->walls.pop_back();
         delete wall;
         continue;
      }
      Panel* object = new Panel();
      object->worldRect = row.rect;
      object->inFogZone = row.fogged;
      state->objects.push_back(object);
      EXPECT_EQ(eval("return testPick();"), row.picked ? "1" : "0");
      state->objects.pop_back();
      delete object;
   }
   manager->setTurnState(nullptr);
   // testAstar takes four arguments and does nothing.
   eval("testAstar(1, 2, 3, 4);");
}
