// The shadow pass on the OpenGL device (SDL's offscreen driver on Mesa): a spot light's map is
// rendered into a pooled floating-point texture and the frame's statistics count it.

#include "lighting/shadowMap/shadowMapPass.h"

#include "console/consoleTestSupport.h"
#include "console/sim.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gl/glTestSupport.h"
#include "lighting/lightManager.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "math/mFrustum.h"
#include "math/mRandom.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"

#include <cstring>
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

// The tap-rotation texture is made once: 64 x 64 texels, each a random rotation whose sine and cosine
// are stored in red and green (mapped from -1..1 to 0..255), with blue and alpha 0. A zombify of the
// textures drops it, and the next request makes it again.
TEST_F(ShadowMapPassGL, TheTapRotationTextureHoldsUnitRotationsAndIsMadeOnce)
{
   BasicLightManager lighting;
   SceneTest::PrivateScene scene;
   ShadowMapManager* manager = ShadowMapManager::get();
   ASSERT_TRUE(manager->activate(&scene.manager, &lighting));
   GFXTexHandle texture = manager->getTapRotationTex();
   ASSERT_TRUE(texture);
   EXPECT_EQ(texture.getWidth(), 64u);
   EXPECT_EQ(texture.getHeight(), 64u);
   EXPECT_EQ(texture->getFormat(), GFXFormatR8G8B8A8);
   EXPECT_EQ(manager->getTapRotationTex().get(), texture.get());

   GBitmap texels(64, 64, false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(texture->readIntoBitmap(&texels));
   // Each channel is truncated, so a decoded rotation lies within a few 255ths of the unit circle.
   U32 distinct = 0;
   for (U32 y = 0; y < 64; y++)
      for (U32 x = 0; x < 64; x++)
      {
         const U8* texel = texels.getAddress(x, y);
         const F32 sine = texel[0] / 255.0f * 2.0f - 1.0f;
         const F32 cosine = texel[1] / 255.0f * 2.0f - 1.0f;
         EXPECT_NEAR(sine * sine + cosine * cosine, 1.0f, 0.035f) << x << " " << y;
         EXPECT_EQ(texel[2], 0) << x << " " << y;
         EXPECT_EQ(texel[3], 0) << x << " " << y;
         if (x > 0 && std::memcmp(texel, texels.getAddress(x - 1, y), 2) != 0)
            distinct++;
      }
   // Random rotations: neighbours almost never agree.
   EXPECT_GT(distinct, 60u * 63u);

   // The first texture is held here, so the new one cannot take its place in memory.
   GFXTextureManager::eventSignal().raise(GFXTexZombify);
   GFXTextureManager::eventSignal().raise(GFXTexResurrect);
   GFXTexHandle again = manager->getTapRotationTex();
   ASSERT_TRUE(again);
   EXPECT_NE(again.get(), texture.get());
   manager->deactivate();
}

// The texture's rotations come from a generator of the renderer's own: the game's draws from the
// global generator (spawn places, for one) must not depend on when a device first made it.
TEST_F(ShadowMapPassGL, TheTapRotationTextureLeavesTheGlobalRandomSequenceAlone)
{
   BasicLightManager lighting;
   SceneTest::PrivateScene scene;
   ShadowMapManager* manager = ShadowMapManager::get();
   ASSERT_TRUE(manager->activate(&scene.manager, &lighting));
   MRandomLCG untouched = globalRandomGenerator;
   ASSERT_TRUE(manager->getTapRotationTex());
   EXPECT_EQ(globalRandomGenerator.next31(), untouched.next31());
   manager->deactivate();
}
