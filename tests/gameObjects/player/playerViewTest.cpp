// A player as a viewpoint and as something drawn: the eye at the eye node (or the box centre)
// turned by the head, the camera distances, and what the controlling client's player hands the
// render pass (recorded by a bin that keeps every instance) in first and third person.

#include "gameObjects/gameConnection.h"
#include "gameObjects/player/playerTestSupport.h"
#include "gfx/recordingDevice.h"
#include "materials/material.h"
#include "renderBins/renderInst.h"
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
#include <string>
#include <vector>

namespace
{
using PlayerTestSupport::PlayerFixture;
using TSShapeTest::KeepingBin;
using TSShapeTest::ReadyList;

/// Keeps the editor instances handed to it.
class RecordingEditorBin : public RenderBinManager
{
public:
   RecordingEditorBin() : RenderBinManager("Editor") {}
   void submitInstance(RenderInst* inst) override { kept.push_back(static_cast<ObjectRenderInst*>(inst)); }
   std::vector<ObjectRenderInst*> kept;
};

class PlayerViewTest : public PlayerFixture
{
protected:
   void TearDown() override
   {
      if (pass)
         pass->deleteObject();
      PlayerFixture::TearDown();
   }
   /// A controlling client's ghost of a server player, ready to be drawn, holding 'image' (when
   /// named) in slot 0.
   Player* controlledGhost(const char* image = nullptr, const char* data = "BipedData")
   {
      connectLocalClient();
      Player* player = new Player();
      player->assignDataBlock(playerData(data));
      EXPECT_TRUE(player->registerWithSim());
      Sim::rootGroup()->addObject(player);
      if (image)
      {
         EXPECT_TRUE(player->requestImageMount(Sim::lookupObjectOf<ShapeBaseImageData>(image), 0, true, 0));
      }
      server->setControlObject(player);
      server->startGhosting();
      passes(8);
      Player* ghost = dynamic_cast<Player*>(client->getControlObject());
      EXPECT_NE(ghost, nullptr);
      if (!ghost)
         return nullptr;
      ready(ghost->shapeInst);
      for (TSShapeInstance* instance : ghost->images[0].shapeInstances)
         ready(instance);
      for (TSShapeInstance* instance : ghost->armShapeInst)
         ready(instance);
      pass = new RenderPassManager();
      EXPECT_TRUE(pass->registerWithSim());
      bin = new KeepingBin();
      pass->addManager(bin);
      device.setWorldMatrix(MatrixF());
      ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1000.0f, MatrixF());
      view = std::make_unique<SceneViewState>(frustum, RectI(0, 0, 200, 200), MatrixF(), MatrixF());
      return ghost;
   }
   /// The client's camera moved all the way into first or third person.
   void viewFrom(bool firstPerson)
   {
      client->setFirstPerson(firstPerson);
      MatrixF camera;
      client->computeCameraTransform(10.0f, &camera);
   }
   void ready(TSShapeInstance* instance)
   {
      if (instance)
         instance->replaceMaterialList(
             std::make_shared<ReadyList>(*instance->getShape()->materialList, material));
   }
   /// The gun shapes and images: third person only, with an eye offset and a first-person shape,
   /// and mounted on the eye node. The arm shape has no sequences, so its instance gets no threads.
   void defineGuns()
   {
      writeShapeFile("shapes/gun.dts", *PlayerTestSupport::makeGun(true));
      writeShapeFile("shapes/arms.dts", *PlayerTestSupport::makeGun(false));
      eval("datablock ShapeBaseImageData(HipGun) { shapeFile = \"shapes/gun.dts\"; };"
           "datablock ShapeBaseImageData(SightGun : HipGun) { shapeFileFP = \"shapes/gun.dts\";"
           " eyeOffset = \"0.3 0.5 -0.4\"; };"
           "datablock ShapeBaseImageData(EyeGun : HipGun) { shapeFileFP = \"shapes/gun.dts\";"
           " useEyeNode = true; };"
           "datablock PlayerData(ArmedData : BipedData) { shapeNameFP[0] = \"shapes/arms.dts\"; };");
   }
   /// Where the kept instances were drawn, apart from the body (which stands at (0, 5, 0)).
   std::vector<Point3F> imagesAt() const
   {
      std::vector<Point3F> where;
      for (const MeshRenderInst* kept : bin->kept)
         if (kept->objectToWorld && (kept->objectToWorld->getPosition() - Point3F(0, 5, 0)).len() > 1e-3f)
            where.push_back(kept->objectToWorld->getPosition());
      return where;
   }
   static bool near(const std::vector<Point3F>& where, const Point3F& expected, size_t count = 1)
   {
      size_t found = 0;
      for (const Point3F& p : where)
         found += (p - expected).len() < 1e-3f ? 1 : 0;
      return found == count && where.size() == count;
   }
   static std::string text(const std::vector<Point3F>& where)
   {
      std::string out;
      for (const Point3F& p : where)
         out += "(" + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + ") ";
      return out;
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
   // Controlling the object it is mounted on, the player leaves the distances to that object;
   // controlling another, it keeps its own.
   ASSERT_TRUE(player->attachMountedObject(blind, 0, MatrixF()));
   Player* elsewhere = makePlayer("BipedData", Point3F(9, 9, 0));
   for (bool controlsMount : {true, false})
   {
      blind->controlledObject = controlsMount ? player : elsewhere;
      blind->cameraParameters(&minDist, &maxDist, &offset, &rotation);
      const PlayerData* asked = playerData(controlsMount ? "BipedData" : "BlindData");
      const F32 scale = controlsMount ? 1.0f : 2.0f;
      EXPECT_NEAR(minDist, asked->cameraMinDist * scale, 1e-5f) << controlsMount;
      EXPECT_NEAR(maxDist, asked->cameraMaxDist * scale, 1e-5f) << controlsMount;
   }
   blind->controlledObject = nullptr;
   player->detachMountedObject(blind);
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

// The ghost stands at (0, 5, 0); its "mount0" is at (0.4, 0.3, 1.2) and its eye at (0, 0.2, 2).
TEST_F(PlayerViewTest, ImagesHangFromTheMountOrFromTheEyeInFirstPerson)
{
   defineGuns();
   const struct
   {
      const char* image;
      bool firstPerson;
      ScenePassType type;
      Point3F expected;
   } rows[] = {
       {"HipGun", true, SPT_Diffuse, Point3F(0.4f, 5.3f, 1.2f)},
       {"HipGun", false, SPT_Diffuse, Point3F(0.4f, 5.3f, 1.2f)},
       // The eye, then the eye offset.
       {"SightGun", true, SPT_Diffuse, Point3F(0.3f, 5.7f, 1.6f)},
       {"SightGun", false, SPT_Diffuse, Point3F(0.4f, 5.3f, 1.2f)},
       // Shadows come from the third-person shape at the mount.
       {"SightGun", true, SPT_Shadow, Point3F(0.4f, 5.3f, 1.2f)},
       // The eye, less the image's "eyeMount" node (0, -0.2, 0.1).
       {"EyeGun", true, SPT_Diffuse, Point3F(0.0f, 5.4f, 1.9f)},
   };
   Player* ghost = controlledGhost();
   ASSERT_NE(ghost, nullptr);
   Player* player = dynamic_cast<Player*>(server->getControlObject());
   ASSERT_NE(player, nullptr);
   for (const auto& row : rows)
   {
      ASSERT_TRUE(player->requestImageMount(Sim::lookupObjectOf<ShapeBaseImageData>(row.image), 0, true, 0));
      passes(4);
      ASSERT_EQ(ghost->mountedImage(0), Sim::lookupObjectOf<ShapeBaseImageData>(row.image));
      for (TSShapeInstance* instance : ghost->images[0].shapeInstances)
         ready(instance);
      viewFrom(row.firstPerson);
      ASSERT_EQ(ghost->isFirstPersonView(), row.firstPerson) << row.image;
      submitted(ghost, row.type);
      EXPECT_TRUE(near(imagesAt(), row.expected))
          << row.image << " " << row.firstPerson << " " << row.type << ": " << text(imagesAt());
   }
   // The eye-mounted gun moves the client's eye from its "eyeMount" to its "eye" node (0.15 up); the
   // server does not, as the image does not animate there.
   ASSERT_TRUE(ghost->isFirstPersonView());
   MatrixF eye;
   ghost->renderEyeTransform(&eye);
   EXPECT_NEAR((eye.getPosition() - Point3F(0, 5.2f, 2.15f)).len(), 0.0f, 1e-4f);
   ghost->eyeTransform(&eye);
   EXPECT_NEAR((eye.getPosition() - Point3F(0, 5.2f, 2.15f)).len(), 0.0f, 1e-4f);
   player->eyeTransform(&eye);
   EXPECT_NEAR((eye.getPosition() - player->transformRef().mulP(Point3F(0, 0.2f, 2.0f))).len(), 0.0f, 1e-4f);
   viewFrom(false);
   ghost->renderEyeTransform(&eye);
   EXPECT_NEAR((eye.getPosition() - Point3F(0, 5.2f, 2.0f)).len(), 0.0f, 1e-4f);
}

// In first person an eye-mounted image is the eye node times its "eyeMount" node, while its own
// nodes hang from the eye node times that node's inverse: the "eyeMount" node itself lies on the eye.
TEST_F(PlayerViewTest, AnEyeMountedImageAndItsNodesHangFromTheEyeNode)
{
   defineGuns();
   Player* ghost = controlledGhost("EyeGun");
   ASSERT_NE(ghost, nullptr);
   viewFrom(true);
   ASSERT_TRUE(ghost->isFirstPersonView());
   MatrixF eyeNode;
   ghost->eyeNodeTransform(&eyeNode);
   const Point3F eye = eyeNode.getPosition();
   const struct
   {
      const char* node;
      Point3F offset;
   } rows[] = {
       {nullptr, Point3F(0.0f, -0.2f, 0.1f)},
       {"eyeMount", Point3F(0.0f, 0.0f, 0.0f)},
       {"muzzlePoint", Point3F(0.0f, 1.4f, -0.1f)},
   };
   for (const auto& row : rows)
   {
      MatrixF out;
      if (row.node)
         ghost->imageNodeTransformByName(0, row.node, &out);
      else
         ghost->imageTransform(0, &out);
      EXPECT_NEAR((out.getPosition() - (eye + row.offset)).len(), 0.0f, 1e-4f)
          << (row.node ? row.node : "image") << ": " << text({out.getPosition()});
   }
}

TEST_F(PlayerViewTest, TheFirstPersonViewShowsTheImagesAndTheArmsUnlessTheyAreHidden)
{
   defineGuns();
   Player* ghost = controlledGhost("SightGun", "ArmedData");
   ASSERT_NE(ghost, nullptr);
   ASSERT_NE(ghost->armShapeInst[0], nullptr);
   const Point3F sight(0.3f, 5.7f, 1.6f);
   // The arms are drawn with the first-person image, where it is.
   submitted(ghost);
   EXPECT_TRUE(near(imagesAt(), sight, 2)) << text(imagesAt());
   // Without the body, only the image and the arms.
   Player::sRenderMyPlayer = false;
   submitted(ghost);
   EXPECT_TRUE(near(imagesAt(), sight, 2)) << text(imagesAt());
   EXPECT_EQ(bin->kept.size(), 2u);
   Player::sRenderMyPlayer = true;
   Player::sRenderMyItems = false;
   submitted(ghost);
   EXPECT_TRUE(imagesAt().empty()) << text(imagesAt());
   Player::sRenderMyItems = true;
   // In third person the image hangs from the mount without arms.
   viewFrom(false);
   submitted(ghost);
   EXPECT_TRUE(near(imagesAt(), Point3F(0.4f, 5.3f, 1.2f))) << text(imagesAt());
}

TEST_F(PlayerViewTest, AWallInFrontPullsTheFirstPersonWeaponBack)
{
   defineGuns();
   Player* ghost = controlledGhost("SightGun");
   ASSERT_NE(ghost, nullptr);
   // The sighted gun's mount is at y = 5.7 and its retraction point at 6.7.
   submitted(ghost);
   EXPECT_EQ(ghost->imagePushback, 0.0f);
   makeBlock(Point3F(0, 6.25f, 0), Point3F(4, 0.1f, 4));
   // The fraction follows each submission and pulls the next one back: 0.6 of the gun is in the wall.
   submitted(ghost);
   EXPECT_NEAR(ghost->imagePushback, 0.6f, 1e-4f);
   submitted(ghost);
   EXPECT_TRUE(near(imagesAt(), Point3F(0.3f, 5.1f, 1.6f))) << text(imagesAt());
   // The muzzle stands at the wall.
   MatrixF muzzle;
   ghost->muzzleTransform(0, &muzzle);
   EXPECT_NEAR((muzzle.getPosition() - Point3F(0.3f, 6.2f, 1.6f)).len(), 0.0f, 1e-3f);
   // A disabled player makes no wall test: its muzzle is the plain one, inside the wall.
   ghost->damageState = ShapeBase::Disabled;
   MatrixF plain;
   ghost->ShapeBase::muzzleTransform(0, &plain);
   ghost->muzzleTransform(0, &muzzle);
   EXPECT_GT(plain.getPosition().y, 6.3f);
   EXPECT_NEAR((muzzle.getPosition() - plain.getPosition()).len(), 0.0f, 1e-4f);
   ghost->damageState = ShapeBase::Enabled;
}

TEST_F(PlayerViewTest, TheCollisionBoxIsDrawnOnlyWhenAsked)
{
   Player* ghost = controlledGhost();
   ASSERT_NE(ghost, nullptr);
   RecordingEditorBin* editor = new RecordingEditorBin();
   pass->addManager(editor);
   submitted(ghost);
   EXPECT_TRUE(editor->kept.empty());
   Player::sRenderCollision = true;
   submitted(ghost);
   ASSERT_EQ(editor->kept.size(), 1u);
   // Its callback draws the box convex's working list inside a magenta debug event.
   device.takeCalls();
   ObjectRenderInst* inst = editor->kept[0];
   SceneRenderState state(nullptr, SPT_Diffuse, *view, pass, false);
   inst->renderDelegate(inst, &state, nullptr);
   const std::vector<std::string> calls = device.takeCalls();
   ASSERT_FALSE(calls.empty());
   EXPECT_EQ(calls.front(), "beginDebugEvent 255 0 255 255 Player_renderConvex");
   EXPECT_EQ(calls.back(), "endDebugEvent");
}

TEST_F(PlayerViewTest, AWallOfAnyThicknessPullsTheWeaponBackByWhatStandsBeyondIt)
{
   defineGuns();
   Player* ghost = controlledGhost("SightGun");
   ASSERT_NE(ghost, nullptr);
   // The sighted gun runs from its mount at y = 5.7 to its retraction point at 6.7. A paper-thin
   // wall is met all the same; a wall around the retraction point is met where the ray starts, so
   // the whole gun is pulled back rather than drawn through the wall.
   const struct
   {
      F32 wallY, thickness, fraction, muzzleY;
   } rows[] = {
       {6.25f, 0.002f, 0.551f, 6.249f},
       {6.65f, 0.2f, 1.0f, 6.55f},
   };
   for (const auto& row : rows)
   {
      TSStatic* wall = makeBlock(Point3F(0, row.wallY, 0), Point3F(4, row.thickness, 4));
      ASSERT_NE(wall, nullptr);
      submitted(ghost);
      EXPECT_NEAR(ghost->imagePushback, row.fraction, 1e-3f) << row.thickness;
      MatrixF muzzle;
      ghost->muzzleTransform(0, &muzzle);
      EXPECT_NEAR((muzzle.getPosition() - Point3F(0.3f, row.muzzleY, 1.6f)).len(), 0.0f, 1e-3f)
          << row.thickness;
      wall->deleteObject();
      submitted(ghost);
      EXPECT_EQ(ghost->imagePushback, 0.0f) << row.thickness;
   }
}
} // namespace
