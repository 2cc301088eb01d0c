// The same match with and without a display: each duel is run headless, then again replicated into
// the scene with box models for its units and the world view rendered through the OpenGL device
// after every tick. The logs (state hashes, positions, fights of every tick) are equal.

#include "console/sim.h"
#include "console/simSet.h"
#include "core/gameVolume.h"
#include "core/strings/internTable.h"
#include "game/display/ostrimPlayerObject.h"
#include "game/match/matchSceneGLFixture.h"
#include "game/match/turnState.h"
#include "game/matchHarness.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "scene/sceneManager.h"
#include "support/testPaths.h"
#include "ts/tsShapeFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// Adds a box shape file to the scene fixture's game folder, and one set of duel options that the
// headless and the rendered run share.
class MatchOnScreenGLTest : public MatchSceneTest::MatchSceneGLFixture
{
protected:
   void SetUp() override
   {
      MatchSceneGLFixture::SetUp();
      // A skip or fatal failure inside the base SetUp returns from that function alone, so it has
      // to be checked here before the game folder is used.
      if (IsSkipped() || HasFatalFailure())
         return;
      game.folder().write("shapes/unit.dts", "");
      // Written over the empty file in binary mode, since shape data can hold any byte.
      std::ofstream(game.native("shapes/unit.dts"), std::ios::binary)
          << TSShapeTest::writeShape(*TSShapeTest::makeShapeBox());
   }

   GameTest::HarnessOptions duel(const char* level) const
   {
      GameTest::HarnessOptions options;
      options.levelPath = VL2Test::fixturePath("/game/") + level;
      options.ticks = 157;
      options.seed = 4321;
      options.logCombat = true;
      options.realTicks = true;
      return options;
   }
};
} // namespace

TEST_F(MatchOnScreenGLTest, ADuelRenderedEveryTickStepsAsItDoesHeadless)
{
   for (const char* level : {"duelOpen.txt", "duelLowWall.txt"})
   {
      const std::string headless = GameTest::runHarness(duel(level));
      ASSERT_FALSE(headless.empty()) << level;

      GameTest::HarnessOptions options = duel(level);
      options.displayModels = true;
      S32 frames = 0;
      U32 modelsShown = 0;
      // The options, callback included, are handed to the harness constructor, so the callback
      // cannot name the harness yet. It holds this pointer by reference, and the pointer is set
      // before start and run.
      GameTest::MatchHarness* running = nullptr;
      options.eachFrame = [&]
      {
         frames++;
         // Counts models that really have a shape. Without this count the logs could agree simply
         // because nothing was displayed.
         for (GamePlayer* unit : running->turnState()->units)
            if (OstrimPlayerObject* model = unitModelOf(unit))
               modelsShown += model->shapeInstance() ? 1 : 0;
         lookDownFromAbove();
         renderFrame(
             [&](SceneRenderState*)
             {
                SceneRenderState world(SceneManager::global(), SPT_Diffuse, SceneViewState::fromDevice(),
                                       pass, false);
                // Zone culling is turned off so that it cannot leave objects out of the rendered
                // view.
                world.getCullingState().setDisableZoneCulling(true);
                SceneManager::global()->renderScene(&world, 67112662u);
             });
      };
      GameTest::MatchHarness harness(options);
      running = &harness;
      ASSERT_TRUE(harness.start()) << harness.error();
      {
         // The box model setting lives just for this block, around the replication call.
         const MatchSceneTest::LivingUnitsModel box("shapes/unit.dts");
         harness.manager()->replicateEncounter();
      }
      ASSERT_NE(Sim::lookupObject("EncounterView"), nullptr);
      const std::string withDisplay = harness.run();
      // The callback runs once per tick, so the frame count equals the 157 ticks asked for in
      // duel.
      EXPECT_EQ(frames, 157) << level;
      EXPECT_GT(modelsShown, 0u) << level;
      EXPECT_EQ(withDisplay, headless) << level;
   }
}
