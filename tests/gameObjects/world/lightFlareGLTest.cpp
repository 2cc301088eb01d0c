// A light's flare drawn on the OpenGL device (SDL's offscreen driver on Mesa): the occlusion query
// of the first frame says the light is in sight, and once the flare has faded in its element is
// drawn around the light's place on the screen and nowhere else; before, nothing is drawn. Behind a
// wall the query finds no pixel in sight and the flare stays away.

#include "gameObjects/world/lightFlareData.h"
#include "support/testPaths.h"

#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/stream/fileStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxOcclusionQuery.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "materials/materialGLSupport.h"
#include "platformPOSIX/posixVolume.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderOcclusionMgr.h"
#include "renderBins/renderParticleMgr.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderTranslucentMgr.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
class LightFlareGLTest : public MaterialGLTest::ShaderGenFixture
{
protected:
   void SetUp() override
   {
      ShaderGenFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      Sim::startUp();
      mSimStarted = true;
      mRoot = Korvex::Win32::createNativeFileSystem("/");
      Korvex::FS::mount("/", mRoot.get());
      Con::evaluateScript(
          ("exec(\"" + VL2Test::sourcePath("/game/core/scripts/shaders.cs") + "\");").c_str());
      pass = SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
      pass->addManager(SimTest::make<RenderObjectMgr>());
      pass->addManager(SimTest::make<RenderOcclusionMgr>());
      auto* translucent = new RenderTranslucentMgr;
      ASSERT_TRUE(translucent->registerWithSim());
      translucent->addRenderInstType("Particle");
      pass->addManager(translucent);
      auto* particles = new RenderParticleMgr;
      ASSERT_TRUE(particles->registerWithSim());
      particles->addRenderInstType("Particle");
      pass->addManager(particles);
      scene = std::make_unique<SceneTest::PrivateScene>();
      lighting = std::make_unique<BasicLightManager>();
      lighting->activate(&scene->manager);

      // White with alpha 0: the flare's greyscale style adds the colour times one minus alpha.
      GBitmap bitmap(4, 4, false, GFXFormatR8G8B8A8);
      for (U32 y = 0; y < 4; y++)
         for (U32 x = 0; x < 4; x++)
            for (U32 k = 0; k < 4; k++)
               bitmap.getAddress(x, y)[k] = k < 3 ? 255 : 0;
      mGame->folder().write("art/flare.png", "");
      FileStream stream;
      ASSERT_TRUE(stream.openPath(mGame->native("art/flare.png").c_str(), Korvex::FS::File::Write));
      ASSERT_TRUE(bitmap.writeBitmap("png", stream));
   }
   void TearDown() override
   {
      // The queries belong to the device, which goes before the fixture's members. Deleting them
      // needs their complete type: through a declaration alone the destructor would not run and the
      // device would keep them in its resource list.
      delete flare.occlusionQuery;
      delete flare.fullPixelQuery;
      flare.occlusionQuery = nullptr;
      flare.fullPixelQuery = nullptr;
      flare.vertBuffer = nullptr;
      if (lighting && lighting->isActive())
         lighting->deactivate();
      lighting.reset();
      if (pass)
         pass->deleteObject();
      scene.reset();
      if (mSimStarted)
         Sim::shutDown();
      if (mRoot)
         Korvex::FS::mountSystem().unmount(mRoot.get());
      ShaderGenFixture::TearDown();
   }
   S32 windowWidth() const override { return 128; }
   S32 windowHeight() const override { return 128; }

   std::unique_ptr<GBitmap> frameAt(U32 ms)
   {
      if (ms > Sim::currentTime())
         Sim::advanceTime(ms - Sim::currentTime());
      mDevice->bindRenderTarget(windowTarget());
      mDevice->applyViewport(RectI(0, 0, 128, 128));
      // The camera at the origin looking along +y, 90 degrees wide, set again as every frame does.
      mDevice->setWorldMatrix(MatrixF());
      mDevice->setViewMatrix(MatrixF());
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f,
                            0);
      SceneRenderState state(&scene->manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      flare.lightInfo = &light;
      flare.lightMat.setPosition(Point3F(0.0f, 10.0f, 0.0f));
      flare.fullBrightness = 1.0f;
      if (mWall)
      {
         ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
         inst->type = RenderInstType::Object().key();
         inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &LightFlareGLTest::drawWall);
         pass->addInstance(inst);
      }
      data.prepRender(&state, &flare);
      scene->manager.renderScene(&state, 0);
      mDevice->bindRenderTarget(windowTarget());
      return readFrame();
   }

   /// A blue wall across the view 5 ahead, between the camera and the light.
   void drawWall(ObjectRenderInst*, SceneRenderState*, MatInstance*)
   {
      GFXRenderStateDesc desc;
      desc.setDepthTest(true, true);
      desc.setCulling(GFXCullNone);
      const Point3F corners[4] = {{-20, 5, -20}, {20, 5, -20}, {20, 5, 20}, {-20, 5, 20}};
      GFXDevice::get()->drawUtilOnDemand()->drawPolygon(desc, corners, 4, ColorI(0, 0, 255, 255));
   }

   /// One element of 100 x 100 basis pixels at the light, tested by a query of radius 0.5.
   void oneElement()
   {
      data.mFlareTextureName = "art/flare.png";
      data.mOcclusionRadius = 0.5f;
      data.mElementDist[0] = 0.0f;
      data.mElementScale[0] = 1.0f;
      data.mElementRect[0] = RectF(0.0f, 0.0f, 100.0f, 100.0f);
      data.mElementTint[0] = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      String errorText;
      ASSERT_TRUE(data.preload(false, errorText)) << errorText.chars();
      light.mType = LightInfo::Point;
   }

   bool mWall = false;
   Korvex::FS::FileSystemRef mRoot;
   RenderPassManager* pass = nullptr;
   std::unique_ptr<SceneTest::PrivateScene> scene;
   std::unique_ptr<LightManager> lighting;
   bool mSimStarted = false;
   LightFlareData data;
   LightFlareState flare;
   LightInfo light;
};
} // namespace

TEST_F(LightFlareGLTest, AFlareInSightIsDrawnAroundTheLight)
{
   oneElement();
   // The first frame's query finds the light in sight; the flare then fades in over 125 ms.
   std::unique_ptr<GBitmap> first(frameAt(1000));
   std::unique_ptr<GBitmap> inSight(frameAt(1200));
   EXPECT_TRUE(flare.visible);
   std::unique_ptr<GBitmap> second(frameAt(1400));
   ASSERT_TRUE(first && inSight && second);
   const auto red = [](GBitmap* frame, U32 x, U32 y) { return S32(frame->getAddress(x, y)[0]); };
   EXPECT_LT(red(first.get(), 64, 64), 4);
   EXPECT_LT(red(inSight.get(), 64, 64), 4) << "the fade starts at nothing";
   // The 100-pixel element at full strength is white over the square of half size
   // 0.5 * 100 / 128 of the device range around the light's place, the window's centre.
   const F32 half = 0.5f * 100.0f / 128.0f * 64.0f;
   U32 bad = 0;
   for (U32 y = 0; y < 128; y++)
      for (U32 x = 0; x < 128; x++)
      {
         const F32 dx = std::fabs(F32(x) + 0.5f - 64.0f), dy = std::fabs(F32(y) + 0.5f - 64.0f);
         const S32 value = red(second.get(), x, y);
         if (dx < half - 1 && dy < half - 1 && std::abs(value - 255) > 3)
            bad++;
         if ((dx > half + 1 || dy > half + 1) && value > 3)
            bad++;
      }
   if (bad)
      writePng(second.get(), outputFolder() + "/actual.png");
   EXPECT_EQ(bad, 0u) << "frame in " << outputFolder();
}

TEST_F(LightFlareGLTest, AFlareBehindAWallIsNotDrawn)
{
   oneElement();
   mWall = true;
   std::unique_ptr<GBitmap> first(frameAt(1000));
   std::unique_ptr<GBitmap> later(frameAt(1200));
   std::unique_ptr<GBitmap> last(frameAt(1400));
   ASSERT_TRUE(first && later && last);
   EXPECT_FALSE(flare.visible);
   const U8* centre = last->getAddress(64, 64);
   EXPECT_LT(centre[0], 4) << "no flare over the wall";
   EXPECT_GT(centre[2], 250) << "the wall is drawn";
}
