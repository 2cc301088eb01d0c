// The planning screen draws from a generator of its own: an AI-against-AI match plans the same
// whether or not the screen drew random units and enemy ties between and during the planner's
// passes, since the planner is seeded from the platform generator, which the screen never touches.

#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "game/matchHarness.h"
#include "game/plans/planEditor.h"
#include "math/mRandom.h"
#include "support/testPaths.h"

#include <string>

namespace
{
class PlanningRandom : public SimTest::SimFixture
{
protected:
   std::string play(bool drawBeside)
   {
      GameTest::AIMatchOptions options;
      options.levelPath = VL2Test::fixturePath("/game/aiMatchSmall.txt");
      options.folder = "game:";
      options.nativeFolder = volume.folder().path();
      options.seed = 5;
      options.turns = 2;
      options.finishAIFast = true;
      if (drawBeside)
         options.beside = []
         {
            Con::evaluateScript("getRandomPlayerIdOnTeam(1); getRandomPlayerIdOnTeam(2); isEnemyHere(0, 0);");
            PlanEditor::get().findEnemyNear(Point2F(0.0f, 0.0f));
         };
      GameTest::AIMatch match(options);
      bool played = match.start();
      for (S32 turn = 0; played && turn < options.turns; turn++)
         played = match.playTurn();
      EXPECT_TRUE(played) << match.error();
      return played ? match.log() : std::string();
   }

   GameVolume volume{false};
};

TEST_F(PlanningRandom, ScreenDrawsLeaveTheAIMatchAsItWas)
{
   planningRandom().reseed(3);
   const std::string quiet = play(false);
   ASSERT_NE(quiet.find("plan team 2"), std::string::npos) << quiet;
   const U32 afterQuiet = planningRandom().next31();
   planningRandom().reseed(3);
   const std::string drawn = play(true);
   EXPECT_NE(planningRandom().next31(), afterQuiet) << "the screen drew while the match was planned";
   EXPECT_EQ(drawn, quiet);
}
} // namespace
