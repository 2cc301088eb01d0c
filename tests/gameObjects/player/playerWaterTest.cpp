// Players and real water blocks: a server player walking through a block enters the liquid, swims
// where it is deep and leaves it on the far side, with the callbacks in that order; a client player
// splashes where its path crosses the surface downwards fast and steeply enough, and nowhere else.

#include "environment/waterBlock.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/player/playerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
using PlayerTestSupport::PlayerFixture;

class PlayerWaterTest : public PlayerFixture
{
protected:
   /// A water block over the floor: 'width' units square around (x, y), its surface at 'surface'
   /// and its bottom at z = -1, in the container.
   WaterBlock* makeWater(const char* name, F32 x, F32 y, F32 width, F32 surface)
   {
      const F32 depth = surface + 1.0f;
      const std::string script = std::string("new WaterBlock(") + name + ") { position = \"" +
                                 std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(surface) +
                                 "\"; scale = \"" + std::to_string(width) + " " + std::to_string(width) +
                                 " " + std::to_string(depth * 2.0f) + "\"; };";
      eval(script.c_str());
      WaterBlock* water = Sim::lookupObjectOf<WaterBlock>(name);
      EXPECT_NE(water, nullptr);
      if (water)
         inContainer(water);
      return water;
   }
};

TEST_F(PlayerWaterTest, AWalkThroughDeepWaterEntersSwimsAndLeaves)
{
   makeFloor();
   // y 10..30, surface 2 above the floor: a standing player (2.3 high) is covered 0.87.
   ASSERT_NE(makeWater("Pond", 0, 20, 20, 2.0f), nullptr);
   Player* player = makePlayer("BipedData", Point3F(0, 0, 0));
   const Move forward = moveOf(0, 1);
   clearLog();
   bool entered = false, swam = false;
   for (S32 tick = 0; tick < 600 && player->transformRef().getPosition().y < 40.0f; tick++)
   {
      player->tickStep(&forward);
      entered = entered || player->submersion > 0.0f;
      swam = swam || player->isSwimming;
   }
   ASSERT_GE(player->transformRef().getPosition().y, 40.0f) << log();
   EXPECT_TRUE(entered);
   EXPECT_TRUE(swam);
   EXPECT_FALSE(player->isSwimming);
   EXPECT_EQ(player->submersion, 0.0f);
   EXPECT_EQ(player->currentWaterObject(), nullptr);

   const std::string text = log();
   const size_t enter = text.find("onEnterLiquid ");
   const size_t start = text.find("onStartSwim");
   const size_t stop = text.find("onStopSwim");
   // Leaving names the liquid left, though the container finds no water any more.
   const size_t leave = text.find("onLeaveLiquid Water;");
   ASSERT_NE(enter, std::string::npos) << text;
   ASSERT_NE(start, std::string::npos) << text;
   ASSERT_NE(stop, std::string::npos) << text;
   ASSERT_NE(leave, std::string::npos) << text;
   // Swimming starts in the tick the liquid is entered, and stops before it is left.
   EXPECT_LT(start, enter);
   EXPECT_LT(enter, stop);
   EXPECT_LT(stop, leave);
   // The coverage reported on entry is the part of the box in the water then, at most 2 / 2.3.
   const F32 coverage = std::strtof(text.c_str() + enter + 14, nullptr);
   EXPECT_GT(coverage, 0.0f);
   EXPECT_LE(coverage, 2.0f / 2.3f + 1e-4f);
   EXPECT_NE(text.find("Water;", enter), std::string::npos);
   // Each callback once.
   EXPECT_EQ(text.find("onEnterLiquid", enter + 1), std::string::npos) << text;
   EXPECT_EQ(text.find("onLeaveLiquid", leave + 1), std::string::npos) << text;
}

TEST_F(PlayerWaterTest, WadingEntersTheLiquidWithoutSwimming)
{
   makeFloor();
   // Surface 1 above the floor: 0.43 of the player, below the swimming coverage.
   ASSERT_NE(makeWater("Shallows", 0, 0, 20, 1.0f), nullptr);
   Player* player = makePlayer("BipedData", Point3F(0, 0, 0));
   clearLog();
   ticks(player, 3, Move::NullMove);
   EXPECT_NEAR(player->submersion, 1.0f / 2.3f, 1e-4f);
   EXPECT_FALSE(player->isSwimming);
   EXPECT_EQ(player->liquidKind, String("Water"));
   EXPECT_NE(log().find("onEnterLiquid 0.43"), std::string::npos) << log();
   EXPECT_EQ(log().find("onStartSwim"), std::string::npos) << log();
}

TEST_F(PlayerWaterTest, AClientSplashesWhereItsPathCrossesTheSurfaceDownwards)
{
   // Splashes are client effects: they register only beside a connection to the server.
   connectLocalClient();
   eval("datablock SplashData(PondSplash) {};"
        "datablock PlayerData(SplashingData : BipedData) { splash = PondSplash; };");
   // Surface at z = 2 over x, y in -10..10.
   ASSERT_NE(makeWater("Pool", 0, 0, 20, 2.0f), nullptr);
   const struct
   {
      const char* what;
      Point3F from, to, velocity;
      bool splashes;
   } rows[] = {
       {"straight down", Point3F(0, 0, 3), Point3F(0, 0, 1.5f), Point3F(0, 0, -5), true},
       {"steep enough", Point3F(0, 0, 3), Point3F(1, 0, 1.5f), Point3F(4, 0, -1), true},
       {"too shallow", Point3F(0, 0, 3), Point3F(1, 0, 1.5f), Point3F(5, 0, -0.5f), false},
       {"too slow", Point3F(0, 0, 3), Point3F(0, 0, 1.5f), Point3F(0, 0, -0.5f), false},
       {"already under", Point3F(0, 0, 1.8f), Point3F(0, 0, 1.5f), Point3F(0, 0, -5), false},
       {"coming up", Point3F(0, 0, 1.5f), Point3F(0, 0, 3), Point3F(0, 0, 5), false},
       {"beside the water", Point3F(15, 0, 3), Point3F(15, 0, 1.5f), Point3F(0, 0, -5), false},
   };
   for (const auto& row : rows)
   {
      Player* player = new Player();
      player->becomeGhost(0);
      player->assignDataBlock(playerData("SplashingData"));
      player->setTransform(MatrixF(EulerAnglesF(0, 0, 0), row.to));
      ASSERT_TRUE(player->registerWithSim());
      Sim::rootGroup()->addObject(player);
      player->refreshContainerState();
      player->lastRenderPos = row.from;
      player->linearVelocity = row.velocity;
      EffectCounts::reset();
      player->detectWaterEntrySplash();
      EXPECT_EQ(EffectCounts::get().splashes, row.splashes ? 1u : 0u) << row.what;
      EXPECT_EQ(player->bubbleTimer, row.splashes ? 0.0f : 10.0f) << row.what;
      player->deleteObject();
   }
}
} // namespace
