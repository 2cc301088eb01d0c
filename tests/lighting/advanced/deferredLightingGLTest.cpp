// Deferred lighting end to end on the OpenGL device (SDL's offscreen driver on Mesa): a wall lit by
// the sun, a point light and a spot light, drawn through the pre-pass, the light bin with the
// game's light materials and the forward pass reading the light buffer, agrees with the same wall
// drawn by forward lighting.

#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/advanced/advancedLightManager.h"

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/gfxGLTextureObject.h"
#include "lighting/deferredSceneFixture.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "materials/material.h"
#include "materials/materialGLSupport.h"
#include "platformPOSIX/posixVolume.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"
#include "shaderGeneration/featureType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
const S32 kSize = 64;

/// What to light the wall with.
struct Lights
{
   F32 pointBrightness = 1.0f;
};

class DeferredLightingGL : public LightingGLTest::DeferredSceneFixture
{
protected:
   void SetUp() override
   {
      DeferredSceneFixture::SetUp();
      if (HasFatalFailure() || IsSkipped())
         return;

      makeWall();
   }
   void TearDown() override
   {
      if (mAdvanced.isActive())
         mAdvanced.deactivate();
      if (mBasic.isActive())
         mBasic.deactivate();
      mWallMaterial.reset();
      DeferredSceneFixture::TearDown();
   }
   S32 windowWidth() const override { return kSize; }
   S32 windowHeight() const override { return kSize; }

   /// The wall's material as a mesh asks for it, built under the active light manager.
   void buildWallMaterial()
   {
      mWallMaterial = std::make_unique<MatInstance>(*mWall);
      ShaderFeatureSet requested;
      requested.addDefaults();
      requested.erase(MFT_UseInstancing);
      ASSERT_TRUE(mWallMaterial->initFeatures(requested, GFXVertexPNT::format()));
   }

   /// The sun from above-left, a point light left of the centre and a spot light right of it.
   void makeLights(const Lights& settings)
   {
      for (std::unique_ptr<LightInfo>* light : {&mSun, &mPoint, &mSpot})
         light->reset(LightManager::createLightInfo());
      mSun->mType = LightInfo::Vector;
      mSun->mColor = ColorF(0.5f, 0.45f, 0.4f, 1.0f);
      mSun->mAmbient = kAmbient;
      mSun->setDirection(VectorF(0.4f, 1.0f, -0.5f));
      mPoint->mType = LightInfo::Point;
      mPoint->mColor = ColorF(0.9f, 0.3f, 0.1f, 1.0f);
      mPoint->mBrightness = settings.pointBrightness;
      mPoint->mRange.set(4.0f, 4.0f, 4.0f);
      mPoint->setPosition(Point3F(-2.0f, 3.0f, 0.0f));
      mSpot->mType = LightInfo::Spot;
      mSpot->mColor = ColorF(0.1f, 0.4f, 0.8f, 1.0f);
      mSpot->mRange.set(6.0f, 6.0f, 6.0f);
      mSpot->mInnerConeAngle = 40.0f;
      mSpot->mOuterConeAngle = 70.0f;
      mSpot->setDirection(VectorF(0.0f, 1.0f, 0.0f));
      mSpot->setPosition(Point3F(2.0f, 2.0f, 0.0f));
   }

   /// Renders the wall once through the pass and reads the window back.
   std::unique_ptr<GBitmap> render(LightManager& manager)
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f,
                            0);
      manager.setSpecialLight(0, mSun.get());
      // setSpecialLight places the sun for the cull position; the wall needs only its direction.
      manager.registerGlobalLight(mPoint.get(), nullptr);
      manager.registerGlobalLight(mSpot.get(), nullptr);

      SceneRenderState state(&scene->manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      state.setAmbientLightColor(kAmbient);
      MeshRenderInst* inst = addWall(mWallMaterial.get());
      inst->lights[0] = mSun.get();
      inst->lights[1] = mPoint.get();
      inst->lights[2] = mSpot.get();
      pass->addInstance(inst);
      pass->runPass(&state);
      manager.unregisterAllLights();
      return readFrame();
   }

   std::unique_ptr<GBitmap> renderWith(LightManager& manager, const Lights& settings)
   {
      manager.activate(&scene->manager);
      makeLights(settings);
      buildWallMaterial();
      std::unique_ptr<GBitmap> frame = render(manager);
      mWallMaterial.reset();
      manager.deactivate();
      return frame;
   }

   static const ColorF kAmbient;
   BasicLightManager mBasic;
   AdvancedLightManager mAdvanced;
   std::unique_ptr<MatInstance> mWallMaterial;
   std::unique_ptr<LightInfo> mSun, mPoint, mSpot;
};

const ColorF DeferredLightingGL::kAmbient(0.1f, 0.1f, 0.1f, 1.0f);
} // namespace

TEST_F(DeferredLightingGL, ForwardAndDeferredLightingAgree)
{
   std::unique_ptr<GBitmap> forward(renderWith(mBasic, Lights()));
   std::unique_ptr<GBitmap> deferred(renderWith(mAdvanced, Lights()));
   ASSERT_TRUE(forward && deferred);
   // The point light, the spot light and the sun alone each brighten their part of the wall.
   const U8* pointArea = forward->getAddress(kSize / 2 - 20, kSize / 2);
   const U8* spotArea = forward->getAddress(kSize / 2 + 20, kSize / 2);
   EXPECT_GT(pointArea[0], pointArea[2] + 20) << "the point light is red";
   EXPECT_GT(spotArea[2], spotArea[0] + 20) << "the spot light is blue";
   expectFrame(
       deferred,
       [&forward](U32 x, U32 y)
       {
          const U8* at = forward->getAddress(x, y);
          return GLTest::Rgb{at[0], at[1], at[2]};
       },
       3);
}

TEST_F(DeferredLightingGL, ALightTooDimToDrawLeavesItsAreaAsTheOtherLightsLeaveIt)
{
   Lights dim;
   dim.pointBrightness = 0.001f;
   Lights none;
   none.pointBrightness = 0.0f;
   for (LightManager* manager : {static_cast<LightManager*>(&mBasic), static_cast<LightManager*>(&mAdvanced)})
   {
      std::unique_ptr<GBitmap> withDim(renderWith(*manager, dim));
      std::unique_ptr<GBitmap> without(renderWith(*manager, none));
      const U8* a = withDim->getAddress(kSize / 2 - 20, kSize / 2);
      const U8* b = without->getAddress(kSize / 2 - 20, kSize / 2);
      for (U32 channel = 0; channel < 3; channel++)
         EXPECT_NEAR(a[channel], b[channel], 1) << manager->getName().chars();
   }
}

TEST_F(DeferredLightingGL, TheLightBufferIsClearedUnlessLightMapsFillItOrTheBinsAreOff)
{
   mAdvanced.activate(&scene->manager);
   makeLights(Lights());
   // Without a sun material the light pass only prepares and clears its buffer.
   if (SimObject* sunMaterial = Sim::lookupObject("AL_VectorLightMaterial"))
      sunMaterial->deleteObject();
   mAdvanced.setSpecialLight(0, mSun.get());
   AdvancedLightBinManager* bin = mAdvanced.lightBin();
   ASSERT_NE(bin, nullptr);
   mDevice->bindRenderTarget(windowTarget());
   SceneRenderState state(&scene->manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
   bin->renderElements(&state);
   GFXGLTextureObject* texture = static_cast<GFXGLTextureObject*>(bin->targetTextureAt(0));
   ASSERT_NE(texture, nullptr);
   const U32 texels = texture->getWidth() * texture->getHeight();

   struct Case
   {
      bool lightMapsInPrePass;
      bool binsDisabled;
      F32 expected; // every channel of every texel afterwards
   };
   const Case cases[] = {
       {false, false, 0.0f},
       {true, false, 0.25f}, // the pre-pass wrote light maps there
       {false, true, 0.25f}, // the pass leaves the buffer alone
   };
   for (const Case& c : cases)
   {
      bin->setLightmapsInPrePass(c.lightMapsInPrePass);
      ASSERT_EQ(bin->lightmapsInPrePass(), c.lightMapsInPrePass);
      state.setDisableAdvancedLightingBins(c.binsDisabled);
      std::vector<F32> marker(texels * 4, 0.25f);
      device()->bindTextureForUpdate(GL_TEXTURE_2D, texture->glName());
      gGL.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->getWidth(), texture->getHeight(), GL_RGBA,
                          GL_FLOAT, marker.data());

      mDevice->bindRenderTarget(windowTarget());
      bin->renderElements(&state);

      std::vector<F32> read(texels * 4, -1.0f);
      device()->bindTextureForUpdate(GL_TEXTURE_2D, texture->glName());
      gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
      gGL.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, read.data());
      U32 wrong = 0;
      for (F32 value : read)
         wrong += std::fabs(value - c.expected) > 1e-3f ? 1 : 0;
      EXPECT_EQ(wrong, 0u) << "light maps " << c.lightMapsInPrePass << ", bins off " << c.binsDisabled
                           << ", first " << read[0];
   }
   bin->setLightmapsInPrePass(false);
}
