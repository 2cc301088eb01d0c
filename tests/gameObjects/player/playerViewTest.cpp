// A player as a viewpoint and as something drawn: the eye at the eye node (or the box centre)
// turned by the head, the camera distances, and what the controlling client's player hands the
// render pass (recorded by a bin that keeps every instance) in first and third person.

#include "gameObjects/gameConnection.h"
#include "gameObjects/player/playerTestSupport.h"
#include "gfx/recordingDevice.h"
#include "materials/material.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "ts/tsRenderDoubles.h"
#include "ts/tsShapeInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using PlayerTestSupport::PlayerFixture;
using TSShapeTest::KeepingBin;
using TSShapeTest::ReadyList;

class PlayerViewTest : public PlayerFixture
{
protected:
   void TearDown() override
   {
      if (pass)
         pass->deleteObject();
      PlayerFixture::TearDown();
   }
   /// A controlling client's ghost of a server player, ready to be drawn.
   Player* controlledGhost()
   {
      connectLocalClient();
      Player* player = new Player();
      player->assignDataBlock(playerData("BipedData"));
      EXPECT_TRUE(player->registerWithSim());
      Sim::rootGroup()->addObject(player);
      server->setControlObject(player);
      server->startGhosting();
      passes(8);
      Player* ghost = dynamic_cast<Player*>(client->getControlObject());
      EXPECT_NE(ghost, nullptr);
      if (!ghost)
         return nullptr;
      ghost->shapeInst->replaceMaterialList(
          std::make_shared<ReadyList>(*ghost->shapeInst->getShape()->materialList, material));
      pass = new RenderPassManager();
      EXPECT_TRUE(pass->registerWithSim());
      bin = new KeepingBin();
      pass->addManager(bin);
      device.setWorldMatrix(MatrixF());
      ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1000.0f, MatrixF());
      view = std::make_unique<SceneViewState>(frustum, RectI(0, 0, 200, 200), MatrixF(), MatrixF());
      return ghost;
   }
   size_t submitted(Player* ghost, ScenePassType type = SPT_Diffuse)
   {
      bin->kept.clear();
      ghost->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 5, 0)));
      SceneRenderState state(nullptr, type, *view, pass, false);
      ghost->submitRenderInstances(&state);
      return bin->kept.size();
   }

   GFXTest::RecordingDevice device;
   Material material;
   RenderPassManager* pass = nullptr;
   KeepingBin* bin = nullptr;
   std::unique_ptr<SceneViewState> view;
};

TEST_F(PlayerViewTest, TheEyeIsTheEyeNodeTurnedByTheHeadOrTheBoxCentre)
{
   Player* player = makePlayer("BipedData", Point3F(1, 2, 3));
   MatrixF eye;
   player->eyeTransform(&eye);
   EXPECT_NEAR((eye.getPosition() - Point3F(1, 2.2f, 5.0f)).len(), 0.0f, 1e-4f);
   EXPECT_NEAR(eye.getColumn(1).y, 1.0f, 1e-5f);
   // A positive head pitch looks down (as the engine's rotations turn); the eye stays at the node.
   player->headAngles.x = 0.5f;
   player->eyeTransform(&eye);
   EXPECT_NEAR(eye.getColumn(1).z, -std::sin(0.5f), 1e-4f);
   EXPECT_NEAR((eye.getPosition() - Point3F(1, 2.2f, 5.0f)).len(), 0.0f, 1e-4f);
   // The freelook yaw turns the eye, but not while muzzles are computed.
   player->headAngles.set(0, 0, 0.4f);
   player->eyeTransform(&eye);
   EXPECT_NEAR(eye.getColumn(1).x, std::sin(0.4f), 1e-4f);
   player->eyeUsesFreelook = false;
   player->eyeTransform(&eye);
   EXPECT_NEAR(eye.getColumn(1).x, 0.0f, 1e-5f);

   // A shape without an eye node looks from the middle of its box, scaled.
   writeShapeFile("shapes/blind.dts", *TSShapeTest::makeShapeBox(TSShapeTest::ShapeBoxOptions{false}));
   eval("datablock PlayerData(BlindData : BipedData) { shapeFile = \"shapes/blind.dts\"; };");
   Player* blind = makePlayer("BlindData", Point3F(0, 0, 0));
   blind->setScale(Point3F(2, 2, 2));
   blind->eyeTransform(&eye);
   EXPECT_NEAR((eye.getPosition() - Point3F(0, 0, 2.3f)).len(), 0.0f, 1e-4f);

   // Camera distances follow the y scale.
   F32 minDist = 0.0f, maxDist = 0.0f;
   Point3F offset;
   MatrixF rotation;
   blind->cameraParameters(&minDist, &maxDist, &offset, &rotation);
   EXPECT_NEAR(minDist, playerData("BlindData")->cameraMinDist * 2.0f, 1e-5f);
   EXPECT_NEAR(maxDist, playerData("BlindData")->cameraMaxDist * 2.0f, 1e-5f);
}

TEST_F(PlayerViewTest, TheControllingClientInFirstPersonDrawsItsBodyOnlyWhenAsked)
{
   Player* ghost = controlledGhost();
   ASSERT_NE(ghost, nullptr);
   ASSERT_TRUE(client->isFirstPerson());
   const size_t whole = submitted(ghost);
   ASSERT_GT(whole, 0u);
   Player::sRenderMyPlayer = false;
   EXPECT_EQ(submitted(ghost), 0u);
   Player::sRenderMyPlayer = true;
   playerData("BipedData")->renderFirstPerson = false;
   EXPECT_EQ(submitted(ghost), 0u);
   // Shadows still come from the body.
   EXPECT_EQ(submitted(ghost, SPT_Shadow), whole);
   // In third person everything is drawn.
   client->setFirstPerson(false);
   MatrixF camera;
   client->computeCameraTransform(10.0f, &camera);
   ASSERT_FALSE(client->isFirstPerson());
   EXPECT_EQ(submitted(ghost), whole);
   playerData("BipedData")->renderFirstPerson = true;
}

TEST_F(PlayerViewTest, TheControlledPlayerIsDrawnInEveryPassWhateverTheMask)
{
   Player* ghost = controlledGhost();
   ASSERT_NE(ghost, nullptr);
   const size_t whole = submitted(ghost);
   ASSERT_GT(whole, 0u);
   // The scene holds another player and not the controlled one, which stands behind the camera.
   SceneContainer container;
   SceneManager manager(&container);
   Player* other = new Player();
   other->becomeGhost(0);
   other->assignDataBlock(playerData("BipedData"));
   other->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 8, 0)));
   ASSERT_TRUE(other->registerWithSim());
   Sim::rootGroup()->addObject(other);
   other->shapeInst->replaceMaterialList(
       std::make_shared<ReadyList>(*other->shapeInst->getShape()->materialList, material));
   manager.insertObject(other);
   ghost->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, -50, 0)));
   const struct
   {
      ScenePassType type;
      U32 mask;
      size_t expected;
   } rows[] = {{SPT_Diffuse, PlayerObjectType, 2 * whole},
               {SPT_Diffuse, 0, whole},
               {SPT_Diffuse, MinimapRenderableObjectType, whole},
               {SPT_Shadow, TerrainObjectType, whole},
               {SPT_Reflect, 0, whole},
               {SPT_Shadow, PlayerObjectType, 2 * whole}};
   for (const auto& row : rows)
   {
      bin->kept.clear();
      SceneRenderState state(&manager, row.type, *view, pass, false);
      manager.renderSceneNoLights(&state, row.mask);
      EXPECT_EQ(bin->kept.size(), row.expected) << row.type << " " << row.mask;
   }
   // Without a controlled object only what the mask takes is drawn.
   client->setControlObject(nullptr);
   bin->kept.clear();
   SceneRenderState state(&manager, SPT_Diffuse, *view, pass, false);
   manager.renderSceneNoLights(&state, 0);
   EXPECT_EQ(bin->kept.size(), 0u);
   manager.extractObject(other);
}
} // namespace
