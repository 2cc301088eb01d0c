// Point and spot light objects lighting a wall on the OpenGL device (SDL's offscreen driver on
// Mesa) under both light managers: the lights the objects submit light the wall exactly as the same
// lights made by hand, only inside their reach; a disabled light adds nothing; an animated light
// follows the sim clock.

#include "gameObjects/world/pointLight.h"

#include "gameObjects/world/levelInfo.h"

#include "console/simEvents.h"
#include "core/strings/internTable.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "lighting/advanced/advancedLightManager.h"
#include "lighting/deferredSceneFixture.h"
#include "materials/material.h"
#include "renderBins/renderInst.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/lightingFeatures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// The window is kSize pixels on each side. columnOf() maps world positions onto these columns, and
// red() samples row kSize / 2.
const S32 kSize = 64;
const F32 kWallDistance = 5.0f;

/// The pixel column of a point of the wall at world x (the view spans x -5..5 there).
U32 columnOf(F32 x)
{
   // x / kWallDistance is the position across the view from -1 to 1, which is then stretched over
   // the 64 columns: x -2 gives 0.6 * 0.5 * 64 = 19.2, so column 19, and x 2 gives column 44. x
   // must stay below 5, because 5 itself gives 64, one past the last column.
   return U32((x / kWallDistance + 1.0f) * 0.5f * F32(kSize));
}

// Each test places its light objects once, then calls render() several times per manager and
// compares the frames read back. render() activates and deactivates the manager itself, so only
// one manager is active at a time and no registered light carries over into the next frame.
class LightObjectsGL : public LightingGLTest::DeferredSceneFixture
{
protected:
   void SetUp() override
   {
      DeferredSceneFixture::SetUp();
      // A skip or fatal failure in the base SetUp() only leaves that function, so it has to be
      // asked for here before the wall is made.
      if (HasFatalFailure() || IsSkipped())
         return;
      makeWall();
   }
   void TearDown() override
   {
      // The objects leave the scene before they are deleted, and both happen before the base
      // TearDown() runs.
      for (SceneObject* object : mPlaced)
      {
         scene->manager.extractObject(object);
         object->deleteObject();
      }
      mPlaced.clear();
      // render() deactivates its manager on its own. This catches a test that activates one
      // directly and stops early at a failed assertion.
      if (mAdvanced.isActive())
         mAdvanced.deactivate();
      if (mBasic.isActive())
         mBasic.deactivate();
      // As a member the material would otherwise live until the fixture is destroyed, which is
      // after the base TearDown().
      mWallMaterial.reset();
      DeferredSceneFixture::TearDown();
   }
   S32 windowWidth() const override { return kSize; }
   S32 windowHeight() const override { return kSize; }

   /// A registered light of class T at 'position', in the test's scene.
   template<class T> T* place(const Point3F& position, const std::function<void(T&)>& setup)
   {
      T* light = new T;
      // The fields are set before registration and no inspectPostApply() follows, so the test
      // relies on the calls below to carry them into the LightInfo.
      setup(*light);
      MatrixF at;
      at.setPosition(position);
      light->setTransform(at);
      EXPECT_TRUE(light->registerWithSim());
      scene->manager.insertObject(light);
      // TearDown() deletes what is listed here, so a test must not delete the returned light
      // itself.
      mPlaced.push_back(light);
      return light;
   }

   /// Renders the wall once with the lights 'gather' registers and reads the window back.
   std::unique_ptr<GBitmap> render(LightManager& manager, const std::function<void(LightManager&)>& gather)
   {
      manager.activate(&scene->manager);
      // The material is made anew for each frame while the manager is active and is dropped before
      // the manager is deactivated, so it is never used under the other manager.
      mWallMaterial = std::make_unique<MatInstance>(*mWall);
      ShaderFeatureSet requested;
      requested.addDefaults();
      requested.erase(MFT_UseInstancing);
      EXPECT_TRUE(mWallMaterial->initFeatures(requested, GFXVertexPNT::format()));

      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f,
                            0);
      gather(manager);
      SceneRenderState state(&scene->manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      // The low ambient keeps the unlit wall dark, which leaves room for the rise of more than 40
      // that the tests ask of a lit pixel.
      state.setAmbientLightColor(ColorF(0.1f, 0.1f, 0.1f, 1.0f));
      MeshRenderInst* inst = addWall(mWallMaterial.get());
      const LightInfoList& lights = manager.registeredLights();
      // The instance takes at most four lights. The tests that render place one light each, so
      // none is cut off.
      for (U32 i = 0; i < lights.size() && i < 4; i++)
         inst->lights[i] = lights[i];
      pass->addInstance(inst);
      pass->runPass(&state);
      // The list must be empty again before the next call: a light left in it would brighten the
      // next dark frame, and the light made by hand is destroyed at the end of its loop pass.
      manager.unregisterAllLights();
      std::unique_ptr<GBitmap> frame = readFrame();
      mWallMaterial.reset();
      manager.deactivate();
      return frame;
   }

   /// The lights of the scene's light objects, as a frame gathers them.
   static void fromObjects(LightManager& manager) { manager.registerGlobalLights(nullptr, false); }

   // The middle row shows the wall at about the height of the lights, which are all placed at z 0.
   static U8 red(GBitmap* frame, U32 x) { return frame->getAddress(x, kSize / 2)[0]; }

   // Only the addresses of the two managers are taken here, so it does not matter that they are
   // declared, and therefore constructed, after this array.
   LightManager* managers[2] = {&mBasic, &mAdvanced};
   BasicLightManager mBasic;
   AdvancedLightManager mAdvanced;
   std::unique_ptr<MatInstance> mWallMaterial;
   std::vector<SceneObject*> mPlaced;
};
} // namespace

TEST_F(LightObjectsGL, APointLightLightsTheWallOnlyWithinItsRadius)
{
   // The light hangs 1 in front of the wall, so its radius of 2 reaches sqrt(4 - 1), about 1.7, to
   // each side: x -3.7 to -0.3. The checks at 2 and -4.5 lie outside that.
   place<PointLight>(Point3F(-2.0f, 4.0f, 0.0f),
                     [](PointLight& light)
                     {
                        light.mRadius = 2.0f;
                        light.mColor = ColorF(1.0f, 0.2f, 0.2f, 1.0f);
                     });
   for (LightManager* manager : managers)
   {
      // Each manager gets its own dark frame, so a lit frame is only ever compared with one shaded
      // by the same manager.
      std::unique_ptr<GBitmap> dark(render(*manager, [](LightManager&) {}));
      std::unique_ptr<GBitmap> lit(render(*manager, fromObjects));
      // The same light made by hand.
      std::unique_ptr<LightInfo> byHand(LightManager::createLightInfo());
      byHand->mType = LightInfo::Point;
      byHand->mColor = ColorF(1.0f, 0.2f, 0.2f, 1.0f);
      byHand->mRange.set(2.0f, 2.0f, 2.0f);
      byHand->setPosition(Point3F(-2.0f, 4.0f, 0.0f));
      std::unique_ptr<GBitmap> expected(
          render(*manager, [&byHand](LightManager& m) { m.registerGlobalLight(byHand.get(), nullptr); }));
      ASSERT_TRUE(dark && lit && expected);
      const char* name = manager->getName().chars();
      EXPECT_GT(red(lit.get(), columnOf(-2.0f)), red(dark.get(), columnOf(-2.0f)) + 40) << name;
      EXPECT_NEAR(red(lit.get(), columnOf(2.0f)), red(dark.get(), columnOf(2.0f)), 3) << name;
      EXPECT_NEAR(red(lit.get(), columnOf(-4.5f)), red(dark.get(), columnOf(-4.5f)), 3) << name;
      // Every fourth column is compared, so the falloff and the edge of the lit area have to agree
      // too, not just the brightest spot.
      for (U32 x = 0; x < U32(kSize); x += 4)
         EXPECT_NEAR(red(lit.get(), x), red(expected.get(), x), 3) << name << " column " << x;
   }
}

TEST_F(LightObjectsGL, ASpotLightLightsOnlyInsideItsCone)
{
   // Along +y from 3 in front of the wall; a 40 degree cone reaches about 1.1 to the side there.
   place<SpotLight>(Point3F(2.0f, 2.0f, 0.0f),
                    [](SpotLight& light)
                    {
                       light.mRange = 6.0f;
                       light.mInnerConeAngle = 30.0f;
                       light.mOuterConeAngle = 40.0f;
                    });
   for (LightManager* manager : managers)
   {
      std::unique_ptr<GBitmap> dark(render(*manager, [](LightManager&) {}));
      std::unique_ptr<GBitmap> lit(render(*manager, fromObjects));
      ASSERT_TRUE(dark && lit);
      const char* name = manager->getName().chars();
      EXPECT_GT(red(lit.get(), columnOf(2.0f)), red(dark.get(), columnOf(2.0f)) + 40) << name;
      // The lit part of the wall runs from about x 0.9 to 3.1, so 4 and -1 are beyond it on either
      // side.
      EXPECT_NEAR(red(lit.get(), columnOf(4.0f)), red(dark.get(), columnOf(4.0f)), 3) << name;
      EXPECT_NEAR(red(lit.get(), columnOf(-1.0f)), red(dark.get(), columnOf(-1.0f)), 3) << name;
   }
}

TEST_F(LightObjectsGL, DisabledAndAnimatedLights)
{
   PointLight* light = place<PointLight>(Point3F(0.0f, 4.0f, 0.0f), [](PointLight& l) { l.mRadius = 3.0f; });
   // Brightness steps from 0 (A) for the first half of each second to 1 (Z) for the second.
   LightAnimData* blink = new LightAnimData;
   blink->mBrightness.valueZ[0] = 1.0f;
   blink->mBrightness.period[0] = 1.0f;
   // Each of the four keys covers a quarter of the one-second period.
   blink->mBrightness.keys[0] = gInternTable->intern("aazz");
   ASSERT_TRUE(blink->registerWithSim());
   blink->inspectPostApply();

   for (LightManager* manager : managers)
   {
      const char* name = manager->getName().chars();
      const U32 centre = columnOf(0.0f);
      std::unique_ptr<GBitmap> dark(render(*manager, [](LightManager&) {}));
      std::unique_ptr<GBitmap> steady(render(*manager, fromObjects));
      EXPECT_GT(red(steady.get(), centre), red(dark.get(), centre) + 40) << name;

      // The light is switched on again after this frame, because the animation steps below need it
      // to be submitted.
      light->setLightEnabled(false);
      std::unique_ptr<GBitmap> disabled(render(*manager, fromObjects));
      EXPECT_NEAR(red(disabled.get(), centre), red(dark.get(), centre), 3) << name;
      light->setLightEnabled(true);

      light->playAnimation(blink);
      // The phase starts out as 1. At 0 the blink is lined up with the whole seconds of the sim
      // clock.
      light->mAnimState.animationPhase = 0.0f;
      // Moves to a quarter past the next whole second, wherever the clock stands: from 1750 it
      // advances 250 + 250 = 500 to 2250. The second manager therefore meets the same point of the
      // blink as the first.
      Sim::advanceTime(1000 - Sim::currentTime() % 1000 + 250);
      std::unique_ptr<GBitmap> off(render(*manager, fromObjects));
      EXPECT_NEAR(red(off.get(), centre), red(dark.get(), centre), 3) << name << " at a quarter second";
      Sim::advanceTime(500);
      std::unique_ptr<GBitmap> on(render(*manager, fromObjects));
      EXPECT_NEAR(red(on.get(), centre), red(steady.get(), centre), 3) << name << " at three quarters";
      // A paused light keeps the last animated brightness. Dropping the datablock and calling
      // updateLightInfo() restores the object's own value for the next manager's steady frame.
      light->pauseAnimation();
      light->mAnimationData = nullptr;
      light->updateLightInfo();
   }
   blink->deleteObject();
}

TEST_F(LightObjectsGL, TheLevelsLightmapMixingReachesOnlyTheAdvancedManager)
{
   if (mDevice->renderTargetCount() < 2)
      GTEST_SKIP() << "the device has one render target";
   LevelInfo* level = new LevelInfo;
   level->mAdvancedLightmapSupport = true;
   ASSERT_TRUE(level->registerWithSim());
   // Only activating "ADVLM" (exactly) passes the setting on.
   mBasic.activate(&scene->manager);
   // The advanced manager may have no light bin before it is activated. Having none counts as not
   // mixing lightmaps.
   EXPECT_FALSE(mAdvanced.lightBin() && mAdvanced.lightBin()->lightmapsInPrePass());
   mBasic.deactivate();
   mAdvanced.activate(&scene->manager);
   ASSERT_NE(mAdvanced.lightBin(), nullptr);
   EXPECT_TRUE(mAdvanced.lightBin()->lightmapsInPrePass());
   EXPECT_TRUE(lightmapsInPrePass()) << "what the pre-pass and its materials ask";
   LightManager::activateSignal().raise("advlm", true);
   level->mAdvancedLightmapSupport = false;
   // The field is false by now, so a manager name matched without regard to case would switch the
   // bin off here. It stays on, which shows that the signal was ignored.
   LightManager::activateSignal().raise("advlm", true);
   EXPECT_TRUE(mAdvanced.lightBin()->lightmapsInPrePass());
   // updateScene() passes the changed field on without the manager being activated again.
   level->updateScene();
   EXPECT_FALSE(mAdvanced.lightBin()->lightmapsInPrePass());
   EXPECT_FALSE(lightmapsInPrePass());
   mAdvanced.deactivate();
   // The level was not made by place(), so TearDown() does not know of it and the test deletes it.
   level->deleteObject();
}
