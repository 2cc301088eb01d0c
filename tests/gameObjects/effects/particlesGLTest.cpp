// Particle emitters drawn on the OpenGL device (SDL's offscreen driver on Mesa) through the
// particle bin, under basic lighting without any pre-pass and under advanced lighting: one particle
// of each quad builder in each blend style, an animated tile, and a sorted pair, each compared with
// the pixels its vertices cover; rain, splashes and lightning bolts through the object bin.

#include "console/simTestSupport.h"
#include "gameObjects/effects/lightning.h"
#include "gameObjects/effects/particleEmitter.h"
#include "gameObjects/effects/precipitation.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/shapeBaseData.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gl/gfxGLDevice.h"
#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/advanced/advancedLightManager.h"
#include "lighting/lightManager.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "materials/materialGLSupport.h"
#include "platformPOSIX/posixVolume.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderParticleMgr.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderTranslucentMgr.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"
#include "sim/netStringTable.h"
#include "sim/netTestSupport.h"
#include "support/testPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const GLTest::Rgb Background{100, 100, 100};

class ParticlesGLTest : public MaterialGLTest::ShaderGenFixture, public ::testing::WithParamInterface<bool>
{
protected:
   bool advanced() const { return GetParam(); }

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
      Con::evaluateScript("new SimGroup(ClientMissionCleanup);");
      ShadowMapManager::registerConsoleVariables();
      ShadowMapManager::createGlobal();
      AdvancedLightBinManager::registerConsoleVariables();
      pass = SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
      auto* translucent = new RenderTranslucentMgr;
      ASSERT_TRUE(translucent->registerWithSim());
      translucent->addRenderInstType("Particle");
      pass->addManager(translucent);
      particles = new RenderParticleMgr;
      ASSERT_TRUE(particles->registerWithSim());
      particles->addRenderInstType("Particle");
      pass->addManager(particles);
      scene = std::make_unique<SceneTest::PrivateScene>();
      if (advanced())
         lighting = std::make_unique<AdvancedLightManager>();
      else
         lighting = std::make_unique<BasicLightManager>();
      lighting->activate(&scene->manager);

      writeImage("art/white.png", 4, 4, [](U32, U32) { return ColorI(255, 255, 255, 255); });
      // Two tiles side by side: red on the left, green on the right.
      writeImage("art/tiles.png", 64, 32,
                 [](U32 x, U32) { return x < 32 ? ColorI(255, 0, 0, 255) : ColorI(0, 255, 0, 255); });

      // The camera at the origin looking along +y, 90 degrees wide.
      mDevice->setWorldMatrix(MatrixF());
      mDevice->setViewMatrix(MatrixF());
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
   }
   void TearDown() override
   {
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

   void writeImage(const std::string& name, U32 width, U32 height, ColorI (*colour)(U32, U32))
   {
      GBitmap bitmap(width, height, false, GFXFormatR8G8B8A8);
      for (U32 y = 0; y < height; y++)
         for (U32 x = 0; x < width; x++)
         {
            const ColorI c = colour(x, y);
            U8* pixel = bitmap.getAddress(x, y);
            pixel[0] = c.red;
            pixel[1] = c.green;
            pixel[2] = c.blue;
            pixel[3] = c.alpha;
         }
      mGame->folder().write(name, "");
      FileStream stream;
      ASSERT_TRUE(stream.openPath(mGame->native(name).c_str(), Korvex::FS::File::Write));
      ASSERT_TRUE(bitmap.writeBitmap("png", stream));
   }

   /// Declares (or replaces) the datablocks and makes a registered, preloaded emitter of them.
   ParticleEmitter* makeEmitter(const std::string& particle, const std::string& emitter)
   {
      Con::evaluateScript(
          "if (isObject(GLDot)) GLDot.delete(); if (isObject(GLEmitter)) GLEmitter.delete();");
      Con::evaluateScript(
          ("datablock ParticleData(GLDot) { lifetimeMS = 100000; textureName = \"art/white.png\"; "
           "sizes[0] = 2; sizes[1] = 2; sizes[2] = 2; sizes[3] = 2; " +
           particle + " };")
              .c_str());
      Con::evaluateScript(("datablock ParticleEmitterData(GLEmitter) { particles = \"GLDot\"; "
                           "ejectionPeriodMS = 100; ejectionVelocity = 0; velocityVariance = 0; " +
                           emitter + " };")
                              .c_str());
      String error;
      ParticleData* dot = Sim::lookupObjectOf<ParticleData>("GLDot");
      ParticleEmitterData* data = Sim::lookupObjectOf<ParticleEmitterData>("GLEmitter");
      EXPECT_TRUE(dot && dot->preload(false, error)) << error.chars();
      EXPECT_TRUE(data && data->preload(false, error)) << error.chars();
      ParticleEmitter* made = new ParticleEmitter();
      EXPECT_TRUE(made->onNewDataBlock(data, false));
      EXPECT_TRUE(made->registerWithSim());
      return made;
   }
   static void emitAt(ParticleEmitter* emitter, const Point3F& at, const Point3F& velocity = Point3F(0, 0, 0))
   {
      emitter->emitParticles(at, at, Point3F(0, 0, 1), Point3F(0, 0, 0), 100);
      emitter->newestParticle()->velocity = velocity;
   }

   void clearWindow()
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->applyViewport(RectI(0, 0, windowWidth(), windowHeight()));
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil,
                            ColorI(Background.r, Background.g, Background.b, 255), 1.0f, 0);
   }

   /// Submits the emitter and runs the pass.
   void render(ParticleEmitter* emitter)
   {
      clearWindow();
      SceneRenderState state(&scene->manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      emitter->submitRenderInstances(&state);
      scene->manager.renderScene(&state, 0);
      mDevice->bindRenderTarget(windowTarget());
   }

   /// The window rectangle (x0, y0, x1, y1 in pixels, y down) a particle of half size 'half' at
   /// 'centre' covers, from its corners through the device's matrices.
   RectF coverage(const Point3F& centre, F32 half)
   {
      MatrixF full = mDevice->projectionMatrix();
      full.mul(mDevice->viewMatrix());
      full.mul(mDevice->worldMatrix());
      F32 x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (F32 dx : {-half, half})
         for (F32 dz : {-half, half})
         {
            const Point4F clip = full.mul(Point4F(centre.x + dx, centre.y, centre.z + dz, 1.0f));
            const F32 sx = (clip.x / clip.w * 0.5f + 0.5f) * F32(windowWidth());
            const F32 sy = (0.5f - clip.y / clip.w * 0.5f) * F32(windowHeight());
            x0 = std::min(x0, sx);
            x1 = std::max(x1, sx);
            y0 = std::min(y0, sy);
            y1 = std::max(y1, sy);
         }
      return RectF(x0, y0, x1 - x0, y1 - y0);
   }

   struct Region
   {
      RectF rect;
      GLTest::Rgb colour;
   };
   /// Compares the frame with regions listed innermost first: a pixel takes the colour of the
   /// first region it lies 'margin' pixels or more inside, the background outside them all; pixels
   /// within 'margin' pixels of a region's edge are not compared.
   void expectRegions(const std::vector<Region>& regions, bool centred = true, F32 margin = 1.0f)
   {
      // Each region covers pixels of the window, so that a missing draw cannot pass.
      for (const Region& region : regions)
      {
         EXPECT_GT(region.rect.extent.x, 8.0f);
         EXPECT_GT(region.rect.extent.y, 8.0f);
         EXPECT_GT(region.rect.point.x, 0.0f);
         EXPECT_LT(region.rect.point.x + region.rect.extent.x, F32(windowWidth()));
      }
      std::unique_ptr<GBitmap> frame = readFrame();
      ASSERT_NE(frame, nullptr);
      const U8* centre = frame->getAddress(U32(windowWidth() / 2), U32(windowHeight() / 2));
      if (centred)
      {
         EXPECT_FALSE(centre[0] == Background.r && centre[1] == Background.g && centre[2] == Background.b);
      }
      expectFrame(
          frame,
          [&](U32 x, U32 y) -> GLTest::Rgb
          {
             const F32 cx = F32(x) + 0.5f, cy = F32(y) + 0.5f;
             for (const Region& region : regions)
             {
                const F32 left = region.rect.point.x, top = region.rect.point.y;
                const F32 right = left + region.rect.extent.x, bottom = top + region.rect.extent.y;
                if (cx > left + margin && cx < right - margin && cy > top + margin && cy < bottom - margin)
                   return region.colour;
                if (cx >= left - margin && cx <= right + margin && cy >= top - margin &&
                    cy <= bottom + margin)
                {
                   const U8* pixel = frame->getAddress(x, y);
                   return GLTest::Rgb{pixel[0], pixel[1], pixel[2]};
                }
             }
             return Background;
          },
          3);
   }

   Korvex::FS::FileSystemRef mRoot;
   RenderPassManager* pass = nullptr;
   RenderParticleMgr* particles = nullptr;
   std::unique_ptr<SceneTest::PrivateScene> scene;
   std::unique_ptr<LightManager> lighting;
   bool mSimStarted = false;
};
} // namespace

namespace
{
/// The pixel a blend style makes of a colour over the background: the bin's state blocks blend
/// one and one minus source alpha (subtractive: zero and one minus source colour) after the shader
/// premultiplied (normal), premultiplied and dropped the alpha (additive) or kept the colour.
GLTest::Rgb blended(U8 style, const ColorI& colour, const GLTest::Rgb& under)
{
   const F32 a = colour.alpha / 255.0f;
   const F32 c[3] = {colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f};
   const F32 d[3] = {under.r / 255.0f, under.g / 255.0f, under.b / 255.0f};
   F32 out[3];
   for (U32 i = 0; i < 3; i++)
   {
      switch (style)
      {
      case ParticleRenderInst::BlendNormal:
         out[i] = c[i] * a + d[i] * (1.0f - a);
         break;
      case ParticleRenderInst::BlendAdditive:
         out[i] = c[i] * a + d[i];
         break;
      case ParticleRenderInst::BlendSubtractive:
         out[i] = d[i] * (1.0f - c[i]);
         break;
      default:
         out[i] = c[i] + d[i] * (1.0f - a);
         break;
      }
   }
   auto byte = [](F32 v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
   return GLTest::Rgb{byte(out[0]), byte(out[1]), byte(out[2])};
}
} // namespace

TEST_P(ParticlesGLTest, EachBuilderDrawsItsQuadInEachBlendStyle)
{
   const struct
   {
      const char* name;
      const char* fields;
      Point3F velocity;
   } builders[] = {{"billboard", "", Point3F(0, 0, 0)},
                   {"oriented", "orientParticles = true;", Point3F(0, 0, 1)},
                   {"aligned", "alignParticles = true; alignDirection = \"0 1 0\";", Point3F(0, 0, 0)}};
   const struct
   {
      const char* name;
      U8 style;
   } styles[] = {{"NORMAL", ParticleRenderInst::BlendNormal},
                 {"ADDITIVE", ParticleRenderInst::BlendAdditive},
                 {"SUBTRACTIVE", ParticleRenderInst::BlendSubtractive},
                 {"PREMULTALPHA", ParticleRenderInst::BlendPremultAlpha}};
   // 0.8 0.4 0.2 0.5 in the vertex colour's bytes.
   const ColorI colour(204, 102, 51, 128);
   for (const auto& builder : builders)
      for (const auto& style : styles)
      {
         SCOPED_TRACE(std::string(builder.name) + " " + style.name);
         ParticleEmitter* emitter =
             makeEmitter("colors[0] = \"0.8 0.4 0.2 0.5\"; colors[1] = \"0.8 0.4 0.2 0.5\"; "
                         "colors[2] = \"0.8 0.4 0.2 0.5\"; colors[3] = \"0.8 0.4 0.2 0.5\";",
                         std::string(builder.fields) + " blendStyle = " + style.name + ";");
         emitAt(emitter, Point3F(0, 5, 0), builder.velocity);
         render(emitter);
         expectRegions({{coverage(Point3F(0, 5, 0), 1.0f), blended(style.style, colour, Background)}});
         emitter->deleteObject();
      }
}

TEST_P(ParticlesGLTest, AReducedResolutionParticleDrawsThroughTheQuarterSizeTarget)
{
   // Advanced lighting's pre-pass gathers depth: a system that allows reduced resolution is drawn
   // into the 32 x 32 target and composited over the window. Basic lighting has no pre-pass: the
   // same system draws in place.
   EXPECT_EQ(particles->offscreenEnabled(), advanced());
   const struct
   {
      const char* name;
      U8 style;
   } styles[] = {{"NORMAL", ParticleRenderInst::BlendNormal},
                 {"ADDITIVE", ParticleRenderInst::BlendAdditive}};
   const ColorI colour(204, 102, 51, 128);
   for (const auto& style : styles)
   {
      SCOPED_TRACE(style.name);
      ParticleEmitter* emitter =
          makeEmitter("colors[0] = \"0.8 0.4 0.2 0.5\"; colors[1] = \"0.8 0.4 0.2 0.5\"; "
                      "colors[2] = \"0.8 0.4 0.2 0.5\"; colors[3] = \"0.8 0.4 0.2 0.5\";",
                      std::string("highResOnly = false; blendStyle = ") + style.name + ";");
      emitAt(emitter, Point3F(0, 5, 0));
      render(emitter);
      if (advanced())
      {
         EXPECT_EQ(particles->targetSize(), Point2I(32, 32));
         ASSERT_NE(particles->targetTextureAt(0), nullptr);
         EXPECT_EQ(particles->targetTextureAt(0)->getWidth(), 32u);
      }
      else
         EXPECT_EQ(particles->targetTextureAt(0), nullptr);
      // Magnified from a quarter-size target, the quad's edges are filtered over about two of its
      // texels (eight pixels); inside and outside of that it matches the full-resolution quad.
      expectRegions({{coverage(Point3F(0, 5, 0), 1.0f), blended(style.style, colour, Background)}}, true,
                    advanced() ? 8.0f : 1.0f);
      emitter->deleteObject();
   }
}

TEST_P(ParticlesGLTest, AnAnimatedParticleShowsTheTileOfItsAge)
{
   ParticleEmitter* emitter =
       makeEmitter("textureName = \"art/tiles.png\"; animateTexture = true; "
                   "animTexTiling = \"2 1\"; animTexFrames = \"0 1\"; framesPerSec = 1;",
                   "blendStyle = ADDITIVE;");
   emitAt(emitter, Point3F(0, 5, 0));
   const RectF rect = coverage(Point3F(0, 5, 0), 1.0f);
   // Only the middle of the tile: the texture is filtered where the two tiles meet.
   const RectF middle(rect.point.x + rect.extent.x * 0.25f, rect.point.y + rect.extent.y * 0.25f,
                      rect.extent.x * 0.5f, rect.extent.y * 0.5f);
   for (U32 age : {0u, 1000u})
   {
      SCOPED_TRACE(age);
      emitter->newestParticle()->currentAge = age;
      render(emitter);
      const GLTest::Rgb tile = age == 0 ? GLTest::Rgb{255, 100, 100} : GLTest::Rgb{100, 255, 100};
      std::unique_ptr<GBitmap> frame = readFrame();
      ASSERT_NE(frame, nullptr);
      expectFrame(
          frame,
          [&](U32 x, U32 y) -> GLTest::Rgb
          {
             const F32 cx = F32(x) + 0.5f, cy = F32(y) + 0.5f;
             if (cx > middle.point.x && cx < middle.point.x + middle.extent.x && cy > middle.point.y &&
                 cy < middle.point.y + middle.extent.y)
                return tile;
             const U8* pixel = frame->getAddress(x, y);
             return GLTest::Rgb{pixel[0], pixel[1], pixel[2]};
          },
          3);
   }
}

TEST_P(ParticlesGLTest, ASortedPairDrawsTheNearerParticleLast)
{
   // The far particle is the older one: unsorted, the newest (near) would be drawn first.
   ParticleEmitter* emitter = makeEmitter("", "blendStyle = NORMAL; sortParticles = true;");
   emitAt(emitter, Point3F(0, 8, 0));
   emitAt(emitter, Point3F(0, 5, 0));
   Particle* near = emitter->newestParticle();
   Particle* far = near->next;
   near->color = ColorF(0, 1, 0, 0.5f);
   far->color = ColorF(1, 0, 0, 0.5f);
   render(emitter);
   const ColorI green(0, 255, 0, 128), red(255, 0, 0, 128);
   const GLTest::Rgb nearOnly = blended(ParticleRenderInst::BlendNormal, green, Background);
   const GLTest::Rgb both = blended(ParticleRenderInst::BlendNormal, green,
                                    blended(ParticleRenderInst::BlendNormal, red, Background));
   expectRegions({{coverage(Point3F(0, 8, 0), 1.0f), both}, {coverage(Point3F(0, 5, 0), 1.0f), nearOnly}});
}

TEST_P(ParticlesGLTest, TheIndexBufferHoldsTheAutomaticPoolAndOnlyGrows)
{
   Con::evaluateScript("datablock ParticleData(Long) { lifetimeMS = 1000; lifetimeVarianceMS = 200; };"
                       "datablock ParticleEmitterData(Pool) { particles = \"Long\"; ejectionPeriodMS = 100; "
                       "periodVarianceMS = 20; };");
   ParticleEmitterData* data = Sim::lookupObjectOf<ParticleEmitterData>("Pool");
   ASSERT_NE(data, nullptr);
   String error;
   ASSERT_TRUE(data->preload(false, error)) << error.chars();
   EXPECT_EQ(data->initialPoolSize, 23u);
   ASSERT_TRUE(bool(data->quadIndexBuffer));
   EXPECT_EQ(data->quadIndexBuffer->indexCount(), 138u);
   // An emitter with a smaller pool leaves the larger buffer; a larger one grows it.
   data->allocPrimBuffer(10);
   EXPECT_EQ(data->quadIndexBuffer->indexCount(), 138u);
   data->allocPrimBuffer(40);
   EXPECT_EQ(data->quadIndexBuffer->indexCount(), 240u);
   data->allocPrimBuffer(100000);
   EXPECT_EQ(data->quadIndexBuffer->indexCount(), 6u * ParticleEmitterData::MaxQuads);
}

TEST_P(ParticlesGLTest, RainDropsAndASplashDrawWithTheBuiltInShader)
{
   // A client connected to this process's server, viewing from a shape at the origin.
   NetStringTable::createGlobal();
   auto network = std::make_unique<NetTest::RecordingInterface>();
   GameConnection* client = new GameConnection();
   ASSERT_TRUE(NetTest::connectedLocally(client));
   Con::evaluateScript("datablock ShapeBaseData(EyeData) {};"
                       "datablock PrecipitationData(GLRain) { dropTexture = \"art/white.png\"; "
                       "splashTexture = \"art/tiles.png\"; dropsPerSide = 1; splashesPerSide = 2; };");
   ShapeBase* eye = new ShapeBase();
   eye->assignDataBlock(Sim::lookupObjectOf<ShapeBaseData>("EyeData"));
   ASSERT_TRUE(eye->registerWithSim());
   Sim::rootGroup()->addObject(eye);
   client->setControlObject(eye);
   ASSERT_EQ(GameConnection::getConnectionToServer(), client);

   // Precipitation draws through an object bin taking "Foliage".
   auto* objects = new RenderObjectMgr();
   ASSERT_TRUE(objects->registerWithSim());
   objects->addRenderInstType("Foliage");
   pass->addManager(objects);

   Precipitation* rain = new Precipitation();
   rain->becomeGhost(0);
   rain->numDrops = 1;
   rain->useTrueBillboards = true;
   rain->dropSize = 1.0f;
   rain->splashSize = 1.0f;
   rain->assignDataBlock(Sim::lookupObjectOf<PrecipitationData>("GLRain"));
   ASSERT_TRUE(rain->registerWithSim());
   Sim::rootGroup()->addObject(rain);
   ASSERT_EQ(rain->dropCount(), 1u);
   ASSERT_EQ(rain->maxBatchDrops(), 1u);
   PrecipitationDrop* drop = rain->firstDrop();
   drop->renderPosition.set(-1.5f, 6, 0);
   drop->falling = true;
   drop->visible = true;

   auto draw = [&](ScenePassType type)
   {
      clearWindow();
      SceneRenderState state(&scene->manager, type, SceneViewState::fromDevice(), pass, false);
      rain->submitRenderInstances(&state);
      pass->runPass(&state);
      mDevice->bindRenderTarget(windowTarget());
   };
   // The drop: a white square of the drop size around its place, the camera's axes being x and z.
   const Region dropSquare{coverage(Point3F(-1.5f, 6, 0), 1.0f), GLTest::Rgb{255, 255, 255}};
   draw(SPT_Diffuse);
   expectRegions({dropSquare}, false);
   // A reflection pass draws the storm only when it is set to reflect.
   for (const bool reflects : {false, true})
   {
      rain->reflect = reflects;
      draw(SPT_Reflect);
      expectRegions(reflects ? std::vector<Region>{dropSquare} : std::vector<Region>{}, false);
   }

   // The splash of frame 1 (top right of a 2 x 2 sheet: green) where the drop hit, the drop itself
   // no longer drawn.
   drop->falling = false;
   drop->hitPosition.set(1.5f, 6, 0);
   rain->startSplash(drop);
   drop->frame = 1;
   draw(SPT_Diffuse);
   expectRegions({{coverage(Point3F(1.5f, 6, 0), 1.0f), GLTest::Rgb{0, 255, 0}}}, false);

   rain->deleteObject();
   eye->deleteObject();
   client->deleteObject();
   while (NetConnection* connection = NetConnection::firstEstablished())
      connection->deleteObject();
   network.reset();
   NetStringTable::destroyGlobal();
}

TEST_P(ParticlesGLTest, ALightningBoltAddsItsColourThenFadesAndKeepsItsShape)
{
   // Lightning draws through an object bin taking "Foliage".
   auto* objects = new RenderObjectMgr();
   ASSERT_TRUE(objects->registerWithSim());
   objects->addRenderInstType("Foliage");
   pass->addManager(objects);

   Con::evaluateScript("datablock LightningData(GLStorm) {};");
   Lightning* storm = new Lightning();
   storm->becomeGhost(0);
   storm->assignDataBlock(Sim::lookupObjectOf<LightningData>("GLStorm"));
   storm->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 20, 5)));
   storm->setScale(Point3F(2, 2, 10));
   storm->boltStartRadius = 0.0f;
   storm->color = ColorF(0.2f, 0.0f, 0.0f, 1.0f);
   storm->fadeColor = ColorF(0.0f, 0.0f, 1.0f, 1.0f);
   ASSERT_TRUE(storm->registerWithSim());
   Sim::rootGroup()->addObject(storm);
   // Three bolts from (0, 20, 10) down to the ground in the middle of the area.
   storm->performStrike(0.5f, 0.5f, nullptr);
   ASSERT_EQ(storm->strikes().size(), 1u);

   auto draw = [&]() -> std::unique_ptr<GBitmap>
   {
      clearWindow();
      SceneRenderState state(&scene->manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      storm->submitRenderInstances(&state);
      pass->runPass(&state);
      mDevice->bindRenderTarget(windowTarget());
      return readFrame();
   };
   // Blending adds source times alpha: every pixel is the background plus a whole number of layers
   // of 'step' (overlapping strips and branches add again, up to white). Answers the pixels covered.
   auto expectLayers = [&](const std::unique_ptr<GBitmap>& frame, const GLTest::Rgb& step) -> U32
   {
      if (!frame)
      {
         ADD_FAILURE() << "no frame";
         return 0u;
      }
      U32 covered = 0;
      U32 bad = 0;
      const int background[3] = {Background.r, Background.g, Background.b};
      const int steps[3] = {step.r, step.g, step.b};
      for (U32 y = 0; y < frame->getHeight(); y++)
         for (U32 x = 0; x < frame->getWidth(); x++)
         {
            const U8* pixel = frame->getAddress(x, y);
            bool added = false;
            for (U32 c = 0; c < 3; c++)
            {
               const int delta = int(pixel[c]) - background[c];
               if (steps[c] == 0)
               {
                  bad += std::abs(delta) > 3 ? 1 : 0;
                  continue;
               }
               const int layers = int(std::lround(F32(delta) / F32(steps[c])));
               if (pixel[c] < 252 && (layers < 0 || std::abs(delta - layers * steps[c]) > 3))
                  bad++;
               added |= delta > 3;
            }
            covered += added ? 1 : 0;
         }
      EXPECT_EQ(bad, 0u);
      return covered;
   };
   auto same = [](const std::unique_ptr<GBitmap>& a, const std::unique_ptr<GBitmap>& b)
   {
      if (!a || !b)
         return false;
      for (U32 y = 0; y < a->getHeight(); y++)
         for (U32 x = 0; x < a->getWidth(); x++)
            for (U32 c = 0; c < 3; c++)
               if (a->getAddress(x, y)[c] != b->getAddress(x, y)[c])
                  return false;
      return true;
   };

   // Before the show delays pass nothing is drawn.
   EXPECT_EQ(expectLayers(draw(), GLTest::Rgb{0, 0, 0}), 0u);

   // Past every delay (below 0.25 s) all three show at full colour: red layers, nothing else.
   storm->advanceFrame(0.25f);
   const std::unique_ptr<GBitmap> full = draw();
   const U32 fullCovered = expectLayers(full, GLTest::Rgb{51, 0, 0});
   EXPECT_GT(fullCovered, 40u);
   // The bolt's segment below the top lies in the picture's upper half, at its centre column.
   const U8* below = full->getAddress(U32(windowWidth() / 2), U32(windowHeight() / 2) - 1);
   EXPECT_GE(int(below[0]), Background.r + 40);

   // 0.4 s after showing: fading in the fade colour at alpha 1 - 0.6, blue layers of 102.
   storm->advanceFrame(0.1f);
   storm->advanceFrame(0.3f);
   const std::unique_ptr<GBitmap> fading = draw();
   EXPECT_GT(expectLayers(fading, GLTest::Rgb{0, 0, 102}), 40u);
   // A fading bolt no longer changes its shape from frame to frame.
   EXPECT_TRUE(same(fading, draw()));

   // 1 s after showing the fade has reached alpha 0: nothing more is added.
   storm->advanceFrame(0.4f);
   ASSERT_EQ(storm->strikes().size(), 1u);
   EXPECT_EQ(expectLayers(draw(), GLTest::Rgb{0, 0, 0}), 0u);

   storm->deleteObject();
}

INSTANTIATE_TEST_SUITE_P(Lighting, ParticlesGLTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Advanced" : "Basic"; });
