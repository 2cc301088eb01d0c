// Water and the control object over the local connection: a client's control camera standing in a
// block learns its current water from its container query, and the underwater fog effect is on
// only while that water is the one whose surface the camera is under.

#include "environment/waterBlock.h"

#include "gameObjects/cameraTestSupport.h"
#include "gameObjects/processList.h"
#include "materials/matTextureTarget.h"
#include "postEffects/postEffect.h"
#include "scene/sceneManager.h"

#include <gtest/gtest.h>

namespace WaterNetTest
{
class WaterNet : public CameraTestSupport::CameraFixture
{
protected:
   void SetUp() override
   {
      CameraFixture::SetUp();
      SceneManager::createGlobal();
      eval("new PostEffect(UnderwaterFogPostFx) { renderTime = \"PFXAfterDiffuse\"; oneFrameOnly = true; };"
           "function UnderwaterFogPostFx::onEnabled(%this) { return true; }");
      effect = Sim::lookupObjectOf<PostEffect>("UnderwaterFogPostFx");
      ASSERT_NE(effect, nullptr);
   }
   void TearDown() override
   {
      CameraFixture::TearDown();
      SceneManager::destroyGlobal();
   }

   /// Puts the server camera at 'position' and lets the client's ghost follow; both then tick,
   /// each running its container query.
   void moveCamera(const Point3F& position)
   {
      MatrixF placement;
      placement.setPosition(position);
      camera->setTransform(placement);
      passes(6);
      for (int tick = 0; tick < 3; tick++)
      {
         ServerProcessList::get()->advanceMs(ProcessList::TickMs);
         ClientProcessList::get()->advanceMs(ProcessList::TickMs);
         passes(1);
      }
   }

   PostEffect* effect = nullptr;
   Camera* camera = nullptr;
};
} // namespace WaterNetTest

using namespace WaterNetTest;

TEST_F(WaterNet, TheUnderwaterFogIsOnOnlyWhileTheControlObjectsWaterHoldsTheCamera)
{
   eval("new WaterBlock(Lake) { position = \"0 0 0\"; scale = \"100 100 10\"; baseColor = \"10 20 30 255\";"
        " waterFogDensity = 0.3; depthGradientMax = 12; };"
        "new WaterBlock(Pond) { position = \"500 0 0\"; scale = \"20 20 10\"; };");
   WaterBlock* lake = Sim::lookupObjectOf<WaterBlock>("Lake");
   WaterBlock* pond = Sim::lookupObjectOf<WaterBlock>("Pond");
   ASSERT_NE(lake, nullptr);
   ASSERT_NE(pond, nullptr);

   connectLocalClient();
   camera = makeCamera();
   // Cameras are ghosted only while the editor is on.
   camera->enterEditMode();
   server->setControlObject(camera);
   server->startGhosting();
   passes(12);
   moveCamera(Point3F(0, 0, -2));
   ASSERT_EQ(GameConnection::getConnectionToServer(), client);
   GameBase* control = client->getControlObject();
   ASSERT_NE(control, nullptr);
   ASSERT_NE(control, camera);
   EXPECT_EQ(control->currentWaterObject(), lake);
   EXPECT_EQ(camera->currentWaterObject(), lake);

   // The camera under the lake's surface: the lake turns the effect on and hands the scene its fog.
   lake->updateCameraState(Point3F(0, 0, -2));
   lake->updateUnderwaterEffect(nullptr);
   EXPECT_TRUE(effect->isEnabled());
   EXPECT_TRUE(effect->mOnThisFrame);
   const SceneManager::WaterFogData& fog = SceneManager::global()->waterFogData();
   EXPECT_EQ(fog.color, ColorI(10, 20, 30, 255));
   EXPECT_FLOAT_EQ(fog.density, 0.3f);
   EXPECT_FLOAT_EQ(fog.depthGradMax, 12.0f);
   NamedTexTarget* gradient = NamedTexTarget::findByName("waterDepthGradMap");
   ASSERT_NE(gradient, nullptr);

   // Another water leaves the effect as it is, whatever its own camera flag says.
   pond->updateCameraState(Point3F(500, 0, -2));
   pond->updateUnderwaterEffect(nullptr);
   EXPECT_TRUE(effect->isEnabled());

   // Above the lake's surface (the control object still in it) the lake turns it off.
   lake->updateCameraState(Point3F(0, 0, 3));
   lake->updateUnderwaterEffect(nullptr);
   EXPECT_FALSE(effect->isEnabled());

   // Out of every water: the control object has none, and no water turns the effect on.
   moveCamera(Point3F(300, 300, 50));
   EXPECT_EQ(control->currentWaterObject(), nullptr);
   lake->updateCameraState(Point3F(0, 0, -2));
   lake->updateUnderwaterEffect(nullptr);
   EXPECT_FALSE(effect->isEnabled());

   // Into the pond: only the pond may turn it on.
   moveCamera(Point3F(500, 0, -1));
   EXPECT_EQ(control->currentWaterObject(), pond);
   lake->updateUnderwaterEffect(nullptr);
   EXPECT_FALSE(effect->isEnabled());
   pond->updateCameraState(Point3F(500, 0, -1));
   pond->updateUnderwaterEffect(nullptr);
   EXPECT_TRUE(effect->isEnabled());

   // The pond deleted under it: the control object stands in no water.
   pond->deleteObject();
   EXPECT_EQ(control->currentWaterObject(), nullptr);
}
