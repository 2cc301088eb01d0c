#include "console/scriptEval.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "support/testSupport.h"

#include <string>

namespace
{
class WallFunctions : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      TurnFixture::SetUp();
      saved[0] = gWallEdgeWidth;
      saved[1] = gWallHeight;
      saved[2] = gLowWallHeight;
      saved[3] = gWallOutlineOffset;
   }
   void TearDown() override
   {
      gWallEdgeWidth = saved[0];
      gWallHeight = saved[1];
      gLowWallHeight = saved[2];
      gWallOutlineOffset = saved[3];
      TurnFixture::TearDown();
   }
   F32 saved[4] = {};
};

// Each setting takes its numbers and has the working terrain's wall geometry rebuilt; a call with
// the wrong number of arguments is refused and changes nothing.
TEST_F(WallFunctions, SettingsTakeTheirNumbersAndRestampTheTerrain)
{
   const struct
   {
      const char* call;
      bool taken;
      F32 edgeWidth, wallHeight, lowWallHeight, outlineOffset;
   } rows[] = {
       {"setEdgeWidth(3.5);", true, 3.5f, 80.0f, 25.0f, 0.01f},
       {"setWallHeights(90, 30);", true, 2.0f, 90.0f, 30.0f, 0.01f},
       {"setWallHeights(90);", false, 2.0f, 80.0f, 25.0f, 0.01f},
       {"setWallOutlineOffset(0.25);", true, 2.0f, 80.0f, 25.0f, 0.25f},
   };
   for (const auto& row : rows)
   {
      gWallEdgeWidth = 2.0f;
      gWallHeight = 80.0f;
      gLowWallHeight = 25.0f;
      gWallOutlineOffset = 0.01f;
      const U32 revision = state->terrain->revision;
      VL2Test::ConsoleCapture capture;
      Con::evaluateScript(row.call);
      EXPECT_FLOAT_EQ(gWallEdgeWidth, row.edgeWidth) << row.call;
      EXPECT_FLOAT_EQ(gWallHeight, row.wallHeight) << row.call;
      EXPECT_FLOAT_EQ(gLowWallHeight, row.lowWallHeight) << row.call;
      EXPECT_FLOAT_EQ(gWallOutlineOffset, row.outlineOffset) << row.call;
      EXPECT_EQ(state->terrain->revision != revision, row.taken) << row.call;
      EXPECT_EQ(capture.contains("wrong number of arguments"), !row.taken) << row.call;
   }
}

// The wall move test shifts the first wall 2000 to the left and reports its extent before and
// after, which the move leaves alone.
TEST_F(WallFunctions, TheWallMoveTestShiftsTheFirstWall)
{
   state->terrain->walls.push_back(GameTest::makeBoxWall(3000, 100, 40, 20));
   state->terrain->walls.push_back(GameTest::makeBoxWall(0, 0, 10, 10));
   VL2Test::ConsoleCapture capture;
   Con::evaluateScript("testWallMove();");
   EXPECT_TRUE(
       capture.contains("rect before extent: 40.000000 20.000000,  rect after extent: 40.000000 20.000000"));
   EXPECT_FLOAT_EQ(state->terrain->walls[0]->worldRect.point.x, 1000.0f);
   EXPECT_FLOAT_EQ(state->terrain->walls[1]->worldRect.point.x, 0.0f);
}
} // namespace
