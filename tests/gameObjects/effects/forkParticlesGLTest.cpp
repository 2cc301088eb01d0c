// Particle-kit nodes drawn on the OpenGL device (SDL's offscreen driver on Mesa) through the particle
// bin's renderer (in the translucent bin, as every in-place particle system): a diamond, a square, a triangle, a ribbon between two particles and points, each added to
// the background, compared pixel by pixel with the shape its corners make.

#include "console/simTestSupport.h"
#include "forkParticle.h"
#include "gameObjects/effects/forkParticleEmitterNode.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gl/gfxGLDevice.h"
#include "lighting/lightManager.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "materials/materialGLSupport.h"
#include "platformPOSIX/posixVolume.h"
#include "renderBins/renderParticleMgr.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderTranslucentMgr.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"
#include "support/testPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace
{
const GLTest::Rgb ForkBackground{100, 100, 100};
/// The particles' colour (alpha 1): additive blending adds it to the background.
const GLTest::Rgb ForkLit{255, 180, 130};

class ForkParticlesGLTest : public MaterialGLTest::ShaderGenFixture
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
      ShadowMapManager::registerConsoleVariables();
      ShadowMapManager::createGlobal();
      pass = SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
      // In-place particles draw in the translucent bin through the particle bin's renderer.
      auto* translucent = new RenderTranslucentMgr;
      ASSERT_TRUE(translucent->registerWithSim());
      translucent->addRenderInstType("Particle");
      pass->addManager(translucent);
      particles = new RenderParticleMgr;
      ASSERT_TRUE(particles->registerWithSim());
      particles->addRenderInstType("Particle");
      pass->addManager(particles);
      scene = std::make_unique<SceneTest::PrivateScene>();
      lighting = std::make_unique<BasicLightManager>();
      lighting->activate(&scene->manager);

      GBitmap white(4, 4, false, GFXFormatR8G8B8A8);
      for (U32 y = 0; y < 4; y++)
         for (U32 x = 0; x < 4; x++)
         {
            U8* pixel = white.getAddress(x, y);
            pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255;
         }
      mGame->folder().write("core/art/ForkResourcesUni64/white.png", "");
      FileStream stream;
      ASSERT_TRUE(stream.openPath(mGame->native("core/art/ForkResourcesUni64/white.png").c_str(),
                                  Korvex::FS::File::Write));
      ASSERT_TRUE(white.writeBitmap("png", stream));

      // The camera at the origin looking along +y, 90 degrees wide.
      mDevice->setWorldMatrix(MatrixF());
      mDevice->setViewMatrix(MatrixF());
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
   }
   void TearDown() override
   {
      for (SimObjectPtr<ForkParticleEmitterNode>& node : mNodes)
         if (node)
            node->deleteObject();
      for (int i = 0; i < FrkParticleSystem::Count; i++)
         FrkParticleSystem::global(i)->clear();
      FrkDataServer::instance().clear();
      if (lighting && lighting->isActive())
         lighting->deactivate();
      lighting.reset();
      if (pass)
         pass->deleteObject();
      scene.reset();
      if (mSimStarted)
      {
         ShadowMapManager::destroyGlobal();
         Sim::shutDown();
      }
      if (mRoot)
         Korvex::FS::mountSystem().unmount(mRoot.get());
      ShaderGenFixture::TearDown();
   }
   S32 windowWidth() const override { return 128; }
   S32 windowHeight() const override { return 128; }

   /// A node 5 ahead of the camera running one emitter with these lines, stepped by the seconds.
   ForkParticleEmitterNode* node(const std::string& body, std::initializer_list<F32> steps = {1.0f})
   {
      static int count = 0;
      const std::string name = "gl" + std::to_string(count++);
      // Colour 155 80 30 over the background of 100 gives ForkLit.
      mGame->folder().write("core/art/ForkResourcesUni64/" + name + ".psb",
                            "psb 1\nemitter only\nlife 10\nframe white.png 0 0 1 1\n"
                            "particleColour 0.607843 0.313725 0.117647 1\n" +
                                body + "end\n");
      auto* made = new ForkParticleEmitterNode();
      made->setEffectName(name.c_str());
      made->setStartsActive(true);
      made->setEmissionGain(0.0f);
      MatrixF at;
      at.setPosition(Point3F(0, 5, 0));
      made->setTransform(at);
      EXPECT_TRUE(made->registerWithSim());
      mNodes.push_back(made);
      EXPECT_NE(made->particleSystem(), nullptr);
      for (F32 seconds : steps)
      {
         FrkParticleSystem::global(0)->update(seconds);
         made->advanceFrame(seconds);
      }
      return made;
   }

   void render(ForkParticleEmitterNode* node)
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->applyViewport(RectI(0, 0, windowWidth(), windowHeight()));
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil,
                            ColorI(ForkBackground.r, ForkBackground.g, ForkBackground.b, 255), 1.0f, 0);
      SceneRenderState state(&scene->manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      node->submitRenderInstances(&state);
      scene->manager.renderScene(&state, 0);
      mDevice->bindRenderTarget(windowTarget());
   }

   /// Every pixel against the shape on the particles' plane (y = 5): 'inside' answers how far
   /// inside the shape a point (x, z) lies (negative outside); pixels within 0.12 of an edge are
   /// not compared.
   void expectShape(const std::function<F32(F32 x, F32 z)>& inside)
   {
      std::unique_ptr<GBitmap> frame = readFrame();
      ASSERT_NE(frame, nullptr);
      U32 lit = 0;
      expectFrame(
          frame,
          [&](U32 px, U32 py) -> GLTest::Rgb
          {
             const F32 x = ((F32(px) + 0.5f) / 64.0f - 1.0f) * 5.0f;
             const F32 z = (1.0f - (F32(py) + 0.5f) / 64.0f) * 5.0f;
             const F32 depth = inside(x, z);
             if (std::fabs(depth) < 0.12f)
             {
                const U8* pixel = frame->getAddress(px, py);
                return GLTest::Rgb{pixel[0], pixel[1], pixel[2]};
             }
             lit += depth > 0.0f;
             return depth > 0.0f ? ForkLit : ForkBackground;
          },
          3);
      // The shape covers pixels, so a missing draw cannot pass.
      EXPECT_GT(lit, 100u);
   }

   Korvex::FS::FileSystemRef mRoot;
   RenderPassManager* pass = nullptr;
   RenderParticleMgr* particles = nullptr;
   std::unique_ptr<SceneTest::PrivateScene> scene;
   std::unique_ptr<LightManager> lighting;
   std::vector<SimObjectPtr<ForkParticleEmitterNode>> mNodes;
   bool mSimStarted = false;
};

/// How far inside the triangle of the three corners (counter-clockwise in x, z) a point lies.
F32 forkInsideTriangle(const Point2F corners[3], F32 x, F32 z)
{
   F32 nearest = 1e9f;
   for (U32 i = 0; i < 3; i++)
   {
      const Point2F a = corners[i], b = corners[(i + 1) % 3];
      const F32 ex = b.x - a.x, ez = b.y - a.y;
      const F32 length = std::sqrt(ex * ex + ez * ez);
      // Positive on the left of a -> b.
      nearest = std::min(nearest, (ex * (z - a.y) - ez * (x - a.x)) / length);
   }
   return nearest;
}
} // namespace

TEST_F(ForkParticlesGLTest, EachShapeKindDrawsAdditivelyWhereItsCornersAre)
{
   // One particle of size 4 (half size 2) at the node.
   const struct
   {
      const char* name;
      const char* body;
      std::function<F32(F32, F32)> inside;
   } rows[] = {
       {"diamond", "rate 1\nsize 4\n",
        [](F32 x, F32 z) { return (2.0f - (std::fabs(x) + std::fabs(z))) * 0.7071f; }},
       {"square", "rate 1\nsize 4\nshape 1\n",
        [](F32 x, F32 z) { return 2.0f - std::max(std::fabs(x), std::fabs(z)); }},
       {"triangle", "rate 1\nsize 4\nshape 3\n",
        [](F32 x, F32 z)
        {
           // Y = (0, 0, 2), X = (2, 0, 0): top 0.577 Y, bottom corners -+0.5 X - 0.288 Y.
           const Point2F corners[3] = {{0.0f, 1.154f}, {-1.0f, -0.576f}, {1.0f, -0.576f}};
           return forkInsideTriangle(corners, x, z);
        }},
       // Two particles 2 apart along z (the first moved up by its velocity): the strip between
       // them, 2 wide.
       {"ribbon", "rate 1\nsize 2\nshape 2\nvelocity 0 2 0\n",
        [](F32 x, F32 z) { return std::min(1.0f - std::fabs(x), 1.0f - std::fabs(z - 1.0f)); }},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.name);
      ForkParticleEmitterNode* made =
          node(row.body, std::string(row.name) == "ribbon" ? std::initializer_list<F32>{1.0f, 1.0f}
                                                           : std::initializer_list<F32>{1.0f});
      render(made);
      expectShape(row.inside);
   }
}

TEST_F(ForkParticlesGLTest, PointsLightOnePixelEach)
{
   // Three points: the emitter moves each one 1 along x per second (kit x is engine x).
   ForkParticleEmitterNode* made = node("rate 1\nshape 4\nvelocity 1 0 0\noffset -2 -0.1 0\n", {1.0f, 1.0f, 1.0f});
   ASSERT_EQ(made->particleSystem()->particleCount(), 3u);
   render(made);
   std::unique_ptr<GBitmap> frame = readFrame();
   ASSERT_NE(frame, nullptr);
   // Each point at engine (x, 5, -0.1) for x = 0, -1, -2: a lit pixel within one of where it
   // projects, and nothing else lit.
   std::vector<Point2I> spots;
   for (F32 x : {0.0f, -1.0f, -2.0f})
      spots.push_back(Point2I(S32(std::floor((x / 5.0f + 1.0f) * 64.0f)), S32(std::floor((1.0f + 0.02f) * 64.0f))));
   U32 lit = 0;
   for (U32 py = 0; py < 128; py++)
      for (U32 px = 0; px < 128; px++)
      {
         const U8* pixel = frame->getAddress(px, py);
         const bool isLit = std::abs(pixel[0] - ForkLit.r) <= 3 && std::abs(pixel[1] - ForkLit.g) <= 3 &&
                            std::abs(pixel[2] - ForkLit.b) <= 3;
         const bool isBackground = std::abs(pixel[0] - ForkBackground.r) <= 3 && std::abs(pixel[1] - ForkBackground.g) <= 3 &&
                                   std::abs(pixel[2] - ForkBackground.b) <= 3;
         EXPECT_TRUE(isLit || isBackground) << px << "," << py;
         if (!isLit)
            continue;
         lit++;
         bool near = false;
         for (const Point2I& spot : spots)
            near = near || (std::abs(S32(px) - spot.x) <= 1 && std::abs(S32(py) - spot.y) <= 1);
         EXPECT_TRUE(near) << px << "," << py;
      }
   EXPECT_EQ(lit, 3u);
}
