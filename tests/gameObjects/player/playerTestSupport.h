#pragma once

// The fixture of the player tests: a biped shape written by the shape writer into the game folder
// (shapes/biped.dts: a 1 x 1 x 2.3 body on "root" with an "eye" and two spine nodes, and the
// sequences the options name, one second each), the datablocks of
// tests/fixtures/gameObjects/player.cs, static floors, walls and steps as TSStatics answering with
// their bounds, and helpers that make players and run moves on them.

#include "console/console.h"
#include "gameObjects/player/bipedShape.h"
#include "gameObjects/player/player.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/tsStatic.h"
#include "scene/sceneContainer.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace PlayerTestSupport
{
class PlayerFixture : public ShapeBaseTestSupport::ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      writeBiped("shapes/biped.dts", defaultSequences());
      writeShapeFile("shapes/slab.dts", *TSShapeTest::makeItemBox());
      execFixture("player.cs");
      clearLog();
      mCapture.clear();
   }
   void TearDown() override
   {
      resetVariables();
      ShapeFixture::TearDown();
   }

   static void resetVariables()
   {
      Player::sJumpTrigger = 2;
      Player::sCrouchTrigger = 3;
      Player::sProneTrigger = 4;
      Player::sSprintTrigger = 5;
      Player::sImageTrigger0 = 0;
      Player::sImageTrigger1 = 1;
      Player::sJumpJetTrigger = 1;
      Player::sVehicleDismountTrigger = 2;
      Player::sMinWarpTicks = 0.5f;
      Player::sMaxWarpTicks = 3;
      Player::sMaxPredictionTicks = 30;
      Player::sMaxImpulseVelocity = 200.0f;
      Player::sRenderMyPlayer = true;
      Player::sRenderMyItems = true;
      Player::sRenderCollision = false;
   }

   void writeBiped(const std::string& name, const std::vector<Sequence>& sequences)
   {
      writeShapeFile(name, *makeBiped(sequences));
   }

   static PlayerData* playerData(const char* name) { return Sim::lookupObjectOf<PlayerData>(name); }

   /// A registered server player of the datablock at 'position', in the container.
   Player* makePlayer(const char* data = "BipedData", const Point3F& position = Point3F(0, 0, 0),
                      F32 yaw = 0.0f)
   {
      Player* player = new Player();
      player->assignDataBlock(playerData(data));
      player->setTransform(MatrixF(EulerAnglesF(0, 0, yaw), position));
      EXPECT_TRUE(player->registerWithSim());
      Sim::rootGroup()->addObject(player);
      inContainer(player);
      return player;
   }

   /// A static block of the slab shape (0.4 units a side, resting on its origin) stretched to the
   /// size given, its bottom centre at 'position'; it answers collision queries with its bounds.
   TSStatic* makeBlock(const Point3F& position, const Point3F& size, F32 yaw = 0.0f)
   {
      static int count = 0;
      const std::string name = "Block" + std::to_string(++count);
      const std::string script = "new TSStatic(" + name + ") { shapeName = \"" +
                                 mGame.native("shapes/slab.dts") + "\"; collisionType = \"Bounds\"; };";
      eval(script.c_str());
      TSStatic* block = Sim::lookupObjectOf<TSStatic>(name.c_str());
      EXPECT_NE(block, nullptr);
      if (!block)
         return nullptr;
      block->setScale(Point3F(size.x / 0.4f, size.y / 0.4f, size.z / 0.4f));
      block->setTransform(MatrixF(EulerAnglesF(0, 0, yaw), position));
      inContainer(block);
      return block;
   }
   /// A floor 200 units wide whose top is z = 0.
   TSStatic* makeFloor() { return makeBlock(Point3F(0, 0, -1), Point3F(200, 200, 1)); }

   static Move moveOf(F32 x, F32 y, F32 yaw = 0.0f, F32 pitch = 0.0f)
   {
      Move move = Move::NullMove;
      move.x = x;
      move.y = y;
      move.yaw = yaw;
      move.pitch = pitch;
      move.quantize();
      return move;
   }
   static void ticks(Player* player, S32 count, const Move& move)
   {
      for (S32 i = 0; i < count; i++)
         player->tickStep(&move);
   }
};
} // namespace PlayerTestSupport
