// A player driven end to end as a user drives one: a real X window under the test program's Xvfb,
// an action map binding "w" to "$mvForwardAction", xdotool holding the key down for ten ticks of
// the test's clock, each tick's move built from the move manager's variables. The player moves
// the distance its movement table gives for ten ticks of full forward input, and stops getting
// input once the key is up.

#include "core/util/journal/process.h"
#include "gameObjects/moveList.h"
#include "gameObjects/player/bipedShape.h"
#include "gameObjects/player/player.h"
#include "gameObjects/tsStatic.h"
#include "gui/guiTestSupport.h"
#include "gui/guiXvfbTestSupport.h"
#include "scene/sceneContainer.h"
#include "sim/actionMap.h"
#include "ts/tsShapeFixture.h"
#include "windowManager/windowInputGenerator.h"
#include "windowManager/windowTestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const F32 kXvfbTick = 0.032f;

class PlayerXvfbTest : public GuiTest::GuiFixture
{
protected:
   void beforeDevice() override { mHaveX = WindowTest::useXvfb(); }
   void afterProfiles() override
   {
      if (!mHaveX)
         return;
      MoveManager::reset();
      writeShape("shapes/biped.dts", *PlayerTestSupport::makeBiped(PlayerTestSupport::defaultSequences()));
      writeShape("shapes/slab.dts", *TSShapeTest::makeItemBox());
      eval("new GuiCanvas(Canvas) { showWhenCreated = true; }; new GuiControl(Page);"
           "Canvas.setContent(Page);"
           "function moveforward(%val) { $mvForwardAction = %val; }"
           "new ActionMap(PlayMap); PlayMap.bind(keyboard, w, moveforward); PlayMap.push();"
           "datablock PlayerData(InputBiped) { shapeFile = \"shapes/biped.dts\"; };"
           "new TSStatic(InputFloor) { shapeName = \"shapes/slab.dts\"; collisionType = \"Bounds\";"
           "   scale = \"500 500 2.5\"; position = \"0 0 -1\"; };"
           "new Player(Walker) { dataBlock = InputBiped; position = \"0 0 0\"; };");
      canvas = named<GuiCanvas>("Canvas");
      floor = Sim::lookupObjectOf<TSStatic>("InputFloor");
      player = Sim::lookupObjectOf<Player>("Walker");
      if (floor)
         SceneContainer::global().addObject(floor);
   }
   void TearDown() override
   {
      if (floor && floor->getContainer())
         SceneContainer::global().removeObject(floor);
      MoveManager::reset();
      ActionMap::releaseAllHeld();
      GuiTest::GuiFixture::TearDown();
      WindowTest::useDummyVideo();
   }
   void writeShape(const std::string& name, TSShape& shape)
   {
      const std::string path = gameFile(name);
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      std::ofstream(path, std::ios::binary) << TSShapeTest::writeShape(shape);
   }
   /// One tick of the test's clock: the move the input gives, applied to the player.
   void tick()
   {
      Move move = Move::NullMove;
      move.y = MoveManager::forwardAction - MoveManager::backwardAction;
      move.quantize();
      player->tickStep(&move);
   }

   bool mHaveX = false;
   GuiCanvas* canvas = nullptr;
   TSStatic* floor = nullptr;
   Player* player = nullptr;
};
} // namespace

TEST_F(PlayerXvfbTest, HoldingTheForwardKeyWalksThePlayerAsTheMovementTableGives)
{
   if (!mHaveX)
      GTEST_SKIP() << "Xvfb cannot run here";
   ASSERT_NE(canvas, nullptr);
   ASSERT_NE(player, nullptr);
   ASSERT_NE(floor, nullptr);
   const std::string window = std::to_string(GuiTest::xWindowOf(canvas));
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return canvas->platformWindow()->isVisible(); }));
   GuiTest::xdotool({"windowfocus", "--sync", window});
   ASSERT_TRUE(WindowTest::pumpUntil([&] { return canvas->platformWindow()->inputGenerator()->isActive(); }));
   // Settled on the floor first.
   for (S32 i = 0; i < 3; i++)
      tick();
   const Point3F start = player->transformRef().getPosition();

   GuiTest::xdotool({"keydown", "w"});
   ASSERT_TRUE(WindowTest::pumpUntil([] { return MoveManager::forwardAction == 1.0f; }));
   for (S32 i = 0; i < 10; i++)
      tick();
   GuiTest::xdotool({"keyup", "w"});
   ASSERT_TRUE(WindowTest::pumpUntil([] { return MoveManager::forwardAction == 0.0f; }));

   // The movement table's run step on flat ground, ten ticks from standing.
   const F32 limit = 360.0f / player->massOf() * kXvfbTick;
   Point3F v(0, 0, 0);
   F32 distance = 0.0f;
   for (S32 i = 0; i < 10; i++)
   {
      Point3F acc(0, 0, -20.0f * kXvfbTick);
      acc.z += 20.0f * kXvfbTick + 0.002f;
      Point3F run = Point3F(0, 10, 0) - (v + acc);
      if (run.len() > limit)
         run *= limit / run.len();
      acc += run;
      v += acc;
      v -= v * (0.3f * kXvfbTick);
      distance += v.y * kXvfbTick;
   }
   const Point3F moved = player->transformRef().getPosition() - start;
   EXPECT_NEAR(moved.y, distance, 2e-3f);
   EXPECT_NEAR(moved.x, 0.0f, 1e-3f);

   // With the key up the input is gone: the player brakes and stands.
   for (S32 i = 0; i < 30; i++)
      tick();
   EXPECT_EQ(player->linearVelocity.y, 0.0f);
}
