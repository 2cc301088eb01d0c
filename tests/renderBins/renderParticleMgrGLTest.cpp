// The particle bin on the OpenGL device (SDL's offscreen driver): systems drawn in place by the
// translucent bin when there is no g-buffer, off-screen into a quarter-size target with one, two
// systems sharing one composite, and blend styles past the known ones.

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/lightManager.h"
#include "materials/materialGLSupport.h"
#include "platformPOSIX/posixVolume.h"
#include "renderBins/renderParticleMgr.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderPrePassMgr.h"
#include "renderBins/renderTranslucentMgr.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"
#include "support/testPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class ParticleBinGLTest : public MaterialGLTest::ShaderGenFixture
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
      translucent = new RenderTranslucentMgr;
      ASSERT_TRUE(translucent->registerWithSim());
      translucent->addRenderInstType("Particle");
      pass->addManager(translucent);
      particles = new RenderParticleMgr;
      ASSERT_TRUE(particles->registerWithSim());
      particles->addRenderInstType("Particle");
      pass->addManager(particles);
      scene = std::make_unique<SceneTest::PrivateScene>();

      GBitmap* white = new GBitmap(2, 2, false, GFXFormatR8G8B8A8);
      white->fill(ColorI(255, 255, 255, 255));
      mWhite = GFXTexHandle::fromBitmap(white, &GFXDefaultStaticDiffuseProfile, true, "white");
   }
   void TearDown() override
   {
      mSystems.clear();
      mWhite = nullptr;
      // The pass deletes its bins; objects registered outside a group outlive the shutdown.
      if (pass)
         pass->deleteObject();
      for (RenderPrePassMgr* prePass : mOutsidePrePasses)
         prePass->deleteObject();
      scene.reset();
      if (mSimStarted)
         Sim::shutDown();
      if (mRoot)
         Korvex::FS::mountSystem().unmount(mRoot.get());
      ShaderGenFixture::TearDown();
   }
   S32 windowWidth() const override { return 64; }
   S32 windowHeight() const override { return 64; }

   /// A pre-pass bin: the particle shader includes its conditioner's code. Off-screen drawing needs
   /// one in the pass that gathers depth; one that does not stays out of the pass.
   RenderPrePassMgr* addPrePass(bool gatherDepth)
   {
      auto* prePass = new RenderPrePassMgr(gatherDepth, GFXFormatR16G16B16A16F);
      EXPECT_TRUE(prePass->registerWithSim());
      if (gatherDepth)
         pass->addManager(prePass);
      else
         mOutsidePrePasses.push_back(prePass);
      return prePass;
   }

   /// A particle system of one quad over clip-space x in [left, right], all of y, in one colour.
   struct System
   {
      GFXVertBufferRef vertices;
      GFXPrimBufferRef indices;
      MatrixF modelViewProj;
   };
   ParticleRenderInst* system(F32 left, F32 right, ColorI colour, U8 style, U32 state)
   {
      auto made = std::make_unique<System>();
      made->vertices.allocate(mDevice, 4, GFXVertexPCT::format(), sizeof(GFXVertexPCT), GFXBufferKindStatic);
      GFXVertexPCT* v = nullptr;
      made->vertices->lock(0, 4, reinterpret_cast<void**>(&v));
      const F32 xs[4] = {left, right, left, right};
      const F32 ys[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
      for (U32 i = 0; i < 4; i++)
      {
         v[i].point.set(xs[i], ys[i], 0.5f);
         v[i].color.set(colour);
         v[i].texCoord.set(0.5f, 0.5f);
      }
      made->vertices->unlock();
      made->indices.allocate(mDevice, 6, 2, GFXBufferKindStatic);
      U16* index = nullptr;
      made->indices->lock(0, 6, &index);
      const U16 quad[6] = {0, 1, 2, 2, 1, 3};
      for (U32 i = 0; i < 6; i++)
         index[i] = quad[i];
      made->indices->unlock();

      ParticleRenderInst* inst = pass->allocInst<ParticleRenderInst>();
      inst->clear();
      inst->type = RenderInstType::Particle().key();
      inst->isTranslucent = true;
      inst->vertexBuffer = &made->vertices;
      inst->primitiveBuffer = &made->indices;
      inst->primitiveCount = 2;
      inst->vertexCount = 4;
      inst->modelViewProj = &made->modelViewProj;
      inst->blendStyle = style;
      inst->systemState = state;
      inst->diffuseTexture = mWhite;
      mSystems.push_back(std::move(made));
      return inst;
   }

   void clearWindow()
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->applyViewport(RectI(0, 0, windowWidth(), windowHeight()));
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f,
                            0);
   }

   /// Runs the pass over the instances already added.
   void render()
   {
      SceneRenderState state(&scene->manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      pass->runPass(&state);
   }

   Korvex::FS::FileSystemRef mRoot;
   RenderPassManager* pass = nullptr;
   RenderTranslucentMgr* translucent = nullptr;
   RenderParticleMgr* particles = nullptr;
   std::unique_ptr<SceneTest::PrivateScene> scene;
   std::vector<std::unique_ptr<System>> mSystems;
   std::vector<RenderPrePassMgr*> mOutsidePrePasses;
   GFXTexHandle mWhite;
   bool mSimStarted = false;
};
} // namespace

TEST_F(ParticleBinGLTest, WithoutAGBufferSystemsDrawInPlace)
{
   addPrePass(false);
   ConsoleTest::LevelCapture capture;
   LightManager::activateSignal().raise("test", true);
   EXPECT_FALSE(particles->offscreenEnabled());
   for (const ConsoleTest::LevelCapture::Line& line : capture.all())
      EXPECT_NE(line.level, 2u) << line.text;

   clearWindow();
   // An additive red system over the left half, asking for off-screen drawing.
   ParticleRenderInst* left = system(-1.0f, 0.0f, ColorI(255, 0, 0, 255), ParticleRenderInst::BlendAdditive,
                                     ParticleRenderInst::WantsOffscreen);
   pass->addInstance(left);
   EXPECT_EQ(left->systemState, U32(ParticleRenderInst::DrawInPlace));
   EXPECT_TRUE(particles->elements().empty());
   render();
   EXPECT_EQ(left->systemState, U32(ParticleRenderInst::Done));
   expectFrame(readFrame(),
               [](U32 x, U32) {
                  return x < 32 ? GLTest::Rgb{255, 0, 0} : GLTest::Rgb{0, 0, 0};
               });
}

TEST_F(ParticleBinGLTest, BlendStylesPastTheKnownOnesDrawAsStyleZero)
{
   EXPECT_EQ(RenderParticleMgr::styleIndex(9), 0u);
   EXPECT_EQ(RenderParticleMgr::styleIndex(255), 0u);
   EXPECT_EQ(RenderParticleMgr::styleIndex(5), 5u);
   EXPECT_EQ(RenderParticleMgr::styleIndex(3), 3u);

   addPrePass(false);
   LightManager::activateSignal().raise("test", true);
   // Style 0 keeps the colour and blends one and one minus alpha: a half-alpha green system adds
   // its full green over the cleared window, with style 9 as with style 0.
   for (U8 style : {U8(0), U8(9)})
   {
      SCOPED_TRACE(int(style));
      clearWindow();
      ParticleRenderInst* inst =
          system(0.0f, 1.0f, ColorI(0, 255, 0, 128), style, ParticleRenderInst::DrawInPlace);
      pass->addInstance(inst);
      render();
      EXPECT_EQ(inst->systemState, U32(ParticleRenderInst::Done));
      expectFrame(readFrame(),
                  [](U32 x, U32) {
                     return x >= 32 ? GLTest::Rgb{0, 255, 0} : GLTest::Rgb{0, 0, 0};
                  });
   }
}

TEST_F(ParticleBinGLTest, OffscreenSystemsShareAQuarterSizeTargetAndOneComposite)
{
   RenderPrePassMgr* prePass = addPrePass(true);
   LightManager::activateSignal().raise("test", true);
   EXPECT_TRUE(particles->offscreenEnabled());
   EXPECT_FLOAT_EQ(particles->getRenderOrder(), prePass->getRenderOrder() + 0.011f);

   clearWindow();
   ParticleRenderInst* first = system(-1.0f, 0.0f, ColorI(255, 0, 0, 255), ParticleRenderInst::BlendAdditive,
                                      ParticleRenderInst::WantsOffscreen);
   ParticleRenderInst* second = system(0.0f, 1.0f, ColorI(0, 0, 255, 255), ParticleRenderInst::BlendAdditive,
                                       ParticleRenderInst::WantsOffscreen);
   first->distanceSquared = 4.0f;
   second->distanceSquared = 1.0f;
   pass->addInstance(first);
   pass->addInstance(second);
   ASSERT_EQ(particles->offscreenSystems().size(), 1u);
   EXPECT_EQ(particles->offscreenSystems()[0].particles.size(), 2u);
   EXPECT_EQ(particles->elements().size(), 1u);

   // Both draw off-screen, the first reached composites the whole target once and re-draws both
   // where the composite left pixels; the second finds the target composited.
   SceneRenderState state(&scene->manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
   for (RenderBinManager* bin :
        {static_cast<RenderBinManager*>(prePass), static_cast<RenderBinManager*>(particles)})
   {
      bin->sortElements();
      bin->renderElements(&state);
   }
   EXPECT_EQ(first->systemState, U32(ParticleRenderInst::AwaitingComposite));
   EXPECT_EQ(second->systemState, U32(ParticleRenderInst::AwaitingComposite));
   EXPECT_EQ(particles->targetSize(), Point2I(16, 16)) << "a quarter of 64 x 64";
   ASSERT_NE(particles->targetTextureAt(0), nullptr);
   EXPECT_EQ(particles->targetTextureAt(0)->getWidth(), 16u);

   translucent->sortElements();
   mDevice->bindRenderTarget(windowTarget());
   translucent->renderElements(&state);
   EXPECT_TRUE(particles->offscreenSystems()[0].composited);
   EXPECT_EQ(first->systemState, U32(ParticleRenderInst::Done));
   EXPECT_EQ(second->systemState, U32(ParticleRenderInst::Done));
   // The composite brings both systems back over the scene, magnified from the quarter-size target:
   // filtered where they meet, each whole away from the seam.
   std::unique_ptr<GBitmap> frame = readFrame();
   ASSERT_NE(frame, nullptr);
   for (U32 y = 0; y < frame->getHeight(); y += 7)
      for (U32 x = 0; x < frame->getWidth(); x++)
      {
         const U8* pixel = frame->getAddress(x, y);
         if (x < 28)
         {
            EXPECT_EQ(pixel[0], 255) << x << "," << y;
         }
         else if (x >= 36)
         {
            EXPECT_EQ(pixel[2], 255) << x << "," << y;
         }
         EXPECT_NEAR(pixel[0] + pixel[2], 255, 2) << x << "," << y;
         EXPECT_EQ(pixel[1], 0) << x << "," << y;
      }

   pass->removeAllObjects();
   EXPECT_FALSE(particles->offscreenSystems()[0].composited);
   EXPECT_TRUE(particles->offscreenSystems()[0].particles.empty());
}

TEST_F(ParticleBinGLTest, OutsideTheDiffusePassNoSystemReachesTheOffscreenTarget)
{
   addPrePass(true);
   LightManager::activateSignal().raise("test", true);
   ASSERT_TRUE(particles->offscreenEnabled());
   struct Case
   {
      ScenePassType passType;
      U32 state;
   };
   // A reflection draws the system in place later; a shadow pass is done with it.
   const Case cases[] = {{SPT_Reflect, ParticleRenderInst::DrawInPlace},
                         {SPT_Shadow, ParticleRenderInst::Done}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(int(c.passType));
      ParticleRenderInst* inst =
          system(-1.0f, 0.0f, ColorI(255, 0, 0, 255), ParticleRenderInst::BlendAdditive,
                 ParticleRenderInst::WantsOffscreen);
      pass->addInstance(inst);
      ASSERT_EQ(particles->elements().size(), 1u);
      SceneRenderState state(&scene->manager, c.passType, SceneViewState::fromDevice(), pass, false);
      particles->renderElements(&state);
      EXPECT_EQ(inst->systemState, c.state);
      pass->removeAllObjects();
   }
}

TEST_F(ParticleBinGLTest, TheTranslucentBinForgetsADeletedParticleBin)
{
   addPrePass(false);
   LightManager::activateSignal().raise("test", true);
   clearWindow();
   pass->addInstance(system(-1.0f, 0.0f, ColorI(255, 0, 0, 255), ParticleRenderInst::BlendAdditive,
                            ParticleRenderInst::DrawInPlace));
   render();
   particles->deleteObject();
   particles = nullptr;
   // Without a particle bin the system is skipped and nothing reads the deleted bin.
   clearWindow();
   ParticleRenderInst* later = system(-1.0f, 0.0f, ColorI(255, 0, 0, 255), ParticleRenderInst::BlendAdditive,
                                      ParticleRenderInst::DrawInPlace);
   pass->addInstance(later);
   render();
   EXPECT_EQ(later->systemState, U32(ParticleRenderInst::DrawInPlace));
   expectFrame(readFrame(), [](U32, U32) { return GLTest::Rgb{0, 0, 0}; });
}

TEST_F(ParticleBinGLTest, WithoutItsShaderDataTheBinSaysSoAndDrawsNothingUntilTheyExist)
{
   addPrePass(false);
   Con::evaluateScript("ParticlesShaderData.delete(); OffscreenParticleCompositeShaderData.delete();");
   {
      ConsoleTest::LevelCapture capture;
      LightManager::activateSignal().raise("test", true);
      std::vector<std::string> errors;
      for (const ConsoleTest::LevelCapture::Line& line : capture.all())
         if (line.level == 2u)
            errors.push_back(line.text);
      EXPECT_EQ(errors, (std::vector<std::string>{
                            "RenderParticleMgr::_initShader - failed to locate shader ParticlesShaderData!",
                            "RenderParticleMgr::_initShader - failed to locate shader "
                            "OffscreenParticleCompositeShaderData!"}));
   }
   clearWindow();
   pass->addInstance(system(-1.0f, 0.0f, ColorI(255, 0, 0, 255), ParticleRenderInst::BlendAdditive,
                            ParticleRenderInst::WantsOffscreen));
   render();
   expectFrame(readFrame(), [](U32, U32) { return GLTest::Rgb{0, 0, 0}; });

   // Once the shader data exist again the next activation finds them and the system draws.
   Con::evaluateScript(("exec(\"" + VL2Test::sourcePath("/game/core/scripts/shaders.cs") + "\");").c_str());
   LightManager::activateSignal().raise("test", true);
   clearWindow();
   pass->addInstance(system(-1.0f, 0.0f, ColorI(255, 0, 0, 255), ParticleRenderInst::BlendAdditive,
                            ParticleRenderInst::WantsOffscreen));
   render();
   expectFrame(readFrame(),
               [](U32 x, U32) {
                  return x < 32 ? GLTest::Rgb{255, 0, 0} : GLTest::Rgb{0, 0, 0};
               });
}

// Style 5 multiplies the colour by one minus its alpha and adds it to the scene (no alpha
// written); style 0 keeps the colour and blends it over. A quarter-alpha colour over grey tells
// them apart, and apart from premultiplying.
TEST_F(ParticleBinGLTest, StyleFiveAddsTheColourTimesOneMinusAlpha)
{
   addPrePass(false);
   LightManager::activateSignal().raise("test", true);
   // Colour (200, 100, 60) at alpha 64 over B = (100, 100, 100); a = 64 / 255.
   const struct
   {
      U8 style;
      GLTest::Rgb expected;
   } rows[] = {
       {0, {255, 175, 135}},                                  // c + B(1 - a)
       {ParticleRenderInst::BlendGreyscale, {250, 175, 145}}, // c(1 - a) + B
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(int(row.style));
      mDevice->bindRenderTarget(windowTarget());
      mDevice->applyViewport(RectI(0, 0, windowWidth(), windowHeight()));
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(100, 100, 100, 255),
                            1.0f, 0);
      ParticleRenderInst* inst =
          system(-1.0f, 1.0f, ColorI(200, 100, 60, 64), row.style, ParticleRenderInst::DrawInPlace);
      pass->addInstance(inst);
      render();
      const GLTest::Rgb expected = row.expected;
      expectFrame(readFrame(), [expected](U32, U32) { return expected; });
   }
}
