// The shadow pass on the OpenGL device (SDL's offscreen driver on Mesa): a spot light's map is
// rendered into a pooled floating-point texture and the frame's statistics count it.

#include "lighting/shadowMap/shadowMapPass.h"

#include "console/consoleTestSupport.h"
#include "console/sim.h"
#include "gfx/gl/glTestSupport.h"
#include "lighting/lightManager.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "math/mFrustum.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"

#include <memory>

namespace
{
class ShadowMapPassGL : public GLTest::GLFixture
{
protected:
   void SetUp() override
   {
      GLTest::GLFixture::SetUp();
      if (HasFatalFailure() || IsSkipped())
         return;
      Sim::startUp();
      mSimStarted = true;
      ShadowMapManager::registerConsoleVariables();
      ShadowMapManager::createGlobal();
   }
   void TearDown() override
   {
      if (mSimStarted)
      {
         ShadowMapManager::destroyGlobal();
         Sim::shutDown();
      }
      GLTest::GLFixture::TearDown();
   }
   bool mSimStarted = false;
};
} // namespace

TEST_F(ShadowMapPassGL, ASpotLightsMapIsRenderedAndCounted)
{
   BasicLightManager lighting;
   SceneTest::PrivateScene scene;
   ShadowMapManager* manager = ShadowMapManager::get();
   ASSERT_TRUE(manager->activate(&scene.manager, &lighting));

   LightInfo spot;
   spot.mType = LightInfo::Spot;
   spot.mCastShadows = true;
   spot.mRange.set(20.0f, 20.0f, 20.0f);
   spot.setDirection(Point3F(0.0f, 1.0f, 0.0f));
   spot.addExtension(new ShadowMapParams(&spot));
   lighting.registerGlobalLight(&spot, nullptr);

   // The camera stands at the light, so the map fills the screen and renders at its full 512.
   MatrixF camera;
   ViewFrustum frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 1000.0f, camera);
   SceneRenderState state(&scene.manager, SPT_Diffuse,
                          SceneViewState(frustum, RectI(0, 0, 128, 128), MatrixF(), MatrixF()),
                          manager->getShadowPass()->renderPass());
   manager->getShadowPass()->render(&state);

   LightShadowMap* map = spot.getExtension<ShadowMapParams>()->getShadowMap();
   ASSERT_NE(map, nullptr);
   EXPECT_EQ(ShadowMapPass::smActiveMaps, 1);
   EXPECT_EQ(ShadowMapPass::smUpdatedMaps, 1);
   EXPECT_EQ(ShadowMapPass::smNearMaps, 1);
   ASSERT_TRUE(map->getTexture());
   EXPECT_EQ(map->getTexture().getWidth(), 512u);
   EXPECT_EQ(map->getTexSize(), 512u);
   EXPECT_GE(ShadowMapPass::smRenderTargetChanges, 1);
   EXPECT_EQ(ShadowMapPass::smPoolTexCount, ShadowMapProfile.activeCount());
   EXPECT_GE(ShadowMapPass::smPoolTexCount, 1);
   EXPECT_GE(ShadowMapPass::smPoolTexMemory, 1.0f);
   // Rendered again at the same sim time 0: still listed once.
   manager->getShadowPass()->render(&state);
   EXPECT_EQ(LightShadowMap::mapsWithTextures().size(), 1u);

   // Deactivation drops every shadow texture.
   manager->deactivate();
   EXPECT_FALSE(map->getTexture());
   EXPECT_TRUE(LightShadowMap::mapsWithTextures().empty());
   lighting.unregisterAllLights();
   EXPECT_TRUE(GLTest::glErrors().empty());
}
