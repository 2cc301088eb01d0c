#pragma once

// The fixture of the player tests: a biped shape written by the shape writer into the game folder
// (shapes/biped.dts: a 1 x 1 x 2.3 body on "root" with an "eye" and two spine nodes, and the
// sequences the options name, one second each), the datablocks of
// tests/fixtures/gameObjects/player.cs, static floors, walls and steps as TSStatics answering with
// their bounds, and helpers that make players and run moves on them.

#include "console/console.h"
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
struct Sequence
{
   const char* name;
   /// Ground motion over the one second of the sequence (none when zero).
   Point3F ground = Point3F(0.0f, 0.0f, 0.0f);
   bool cyclic = true;
};

/// The biped's sequences: root, run (3 units forward a second), look, death1, Death2, wave.
inline std::vector<Sequence> defaultSequences()
{
   return {
       {"root"},           {"run", Point3F(0, 3, 0)}, {"look"}, {"death1", {}, false}, {"Death2", {}, false},
       {"wave", {}, false}};
}

inline std::unique_ptr<TSShape> makeBiped(const std::vector<Sequence>& sequences)
{
   using namespace TSShapeTest;
   auto shape = std::make_unique<TSShape>();
   TSShape& s = *shape;
   const std::vector<std::pair<const char*, Point3F>> nodes = {{"root", Point3F(0, 0, 0)},
                                                               {"eye", Point3F(0, 0.2f, 2.0f)},
                                                               {"Bip01 Spine", Point3F(0, 0, 1.0f)},
                                                               {"Bip01 Head", Point3F(0, 0, 1.9f)},
                                                               {"mount0", Point3F(0.4f, 0.3f, 1.2f)}};
   s.nodes.setSize(U32(nodes.size()));
   for (U32 i = 0; i < nodes.size(); i++)
   {
      s.nodes[i].nameIndex = addShapeName(s, nodes[i].first);
      s.nodes[i].parentIndex = i == 0 ? -1 : 0;
      s.rootPoseRotations.push_back(PackedQuat());
      s.rootPoseTranslations.push_back(nodes[i].second);
   }
   const Box3F body(Point3F(-0.5f, -0.5f, 0.0f), Point3F(0.5f, 0.5f, 2.3f));
   addObject(s, "Body", 0, makeListMesh(boxCorners(body.minExtents, body.maxExtents), boxTriangles()));
   s.subShapeNodeStart.push_back(0);
   s.subShapeNodeCount.push_back(S32(nodes.size()));
   s.subShapeObjectStart.push_back(0);
   s.subShapeObjectCount.push_back(1);
   addDetail(s, "detail2", 2.0f);
   for (const Sequence& entry : sequences)
   {
      TSShape::Sequence sequence;
      // A name the node table already holds is shared, as the shape writer's names are.
      const S32 known = s.findName(entry.name);
      sequence.nameIndex = known >= 0 ? known : addShapeName(s, entry.name);
      sequence.flags = entry.cyclic ? U32(TSShape::Cyclic) : 0u;
      sequence.numKeyframes = 2;
      sequence.duration = 1.0f;
      sequence.computeDirtyFlags();
      s.animation->sequences.push_back(sequence);
   }
   const char* materialName = "bipedMat";
   const U32 materialFlags = 3;
   const S32 c1 = 0, c2 = -1, c3 = -1;
   const F32 one = 1.0f;
   s.materialList =
       std::make_shared<TSMaterialList>(1, &materialName, &materialFlags, &c1, &c2, &c3, &one, &one);
   s.bounds = body;
   s.center = body.getCenter();
   s.radius = 1.5f;
   s.rebuildDetailLookup();
   s.rebuildDerivedData();
   for (const Sequence& entry : sequences)
      if (entry.ground.len() > 0.0f)
         s.setSequenceGroundSpeed(entry.name, entry.ground, Point3F(0, 0, 0));
   return shape;
}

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
