// A match played beside a rendered view full of effects: a client of this process's server makes
// explosions that throw trailing debris and burst into particles, a lightning storm strikes, the
// client's objects tick and advance, and every step draws a frame on the OpenGL device (SDL's
// offscreen driver on Mesa). Everything the effects draw comes from their own generators, so the
// match gives the same log, state hashes and planner seeds as the same match played headless.

#include "game/matchHarness.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/effects/lightning.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/processList.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gl/gfxGLDevice.h"
#include "lighting/lightManager.h"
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

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using GameTest::MatchRecord;

class EffectsBesideMatchGLTest : public MaterialGLTest::ShaderGenFixture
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
      Con::evaluateScript("new SimGroup(ClientMissionCleanup);");
      pass = SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
      auto* translucent = new RenderTranslucentMgr;
      ASSERT_TRUE(translucent->registerWithSim());
      translucent->addRenderInstType("Particle");
      pass->addManager(translucent);
      auto* particles = new RenderParticleMgr;
      ASSERT_TRUE(particles->registerWithSim());
      particles->addRenderInstType("Particle");
      pass->addManager(particles);
      // Lightning draws through an object bin taking "Foliage".
      auto* objects = new RenderObjectMgr();
      ASSERT_TRUE(objects->registerWithSim());
      objects->addRenderInstType("Foliage");
      pass->addManager(objects);
      scene = std::make_unique<SceneTest::PrivateScene>();
      lighting = std::make_unique<BasicLightManager>();
      lighting->activate(&scene->manager);
      // The camera at the origin looking along +y.
      mDevice->setWorldMatrix(MatrixF());
      mDevice->setViewMatrix(MatrixF());
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 200.0f, true);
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
         Sim::shutDown();
      if (mRoot)
         Korvex::FS::mountSystem().unmount(mRoot.get());
      ShaderGenFixture::TearDown();
   }
   S32 windowWidth() const override { return 64; }
   S32 windowHeight() const override { return 64; }

   /// Plays two turns of the small planner match; 'beside' runs beside each planner step and before
   /// each stretch of ticks.
   MatchRecord play(const std::function<void()>& beside)
   {
      return GameTest::playSmallMatchBeside(mGame->folder().path(), beside);
   }

   /// One frame on black of the objects' instances; counts the frames something showed in.
   void drawFrame(const std::vector<SceneObject*>& objects)
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->applyViewport(RectI(0, 0, windowWidth(), windowHeight()));
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f,
                            0);
      SceneRenderState state(&scene->manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      for (SceneObject* object : objects)
         object->submitRenderInstances(&state);
      pass->runPass(&state);
      mDevice->bindRenderTarget(windowTarget());
      std::unique_ptr<GBitmap> frame(readFrame());
      ASSERT_NE(frame, nullptr);
      for (U32 y = 0; y < frame->getHeight(); y++)
         for (U32 x = 0; x < frame->getWidth(); x++)
         {
            const U8* pixel = frame->getAddress(x, y);
            if (pixel[0] > 8 || pixel[1] > 8 || pixel[2] > 8)
            {
               litFrames++;
               return;
            }
         }
   }

   U32 litFrames = 0;
   std::unique_ptr<LightManager> lighting;
   std::unique_ptr<SceneTest::PrivateScene> scene;
   Korvex::FS::FileSystemRef mRoot;
   RenderPassManager* pass = nullptr;
   bool mSimStarted = false;
};

/// The client's view of effects: a connection to this process's server, explosions with trailing
/// debris and particle bursts in front of the camera, and a storm above them. Each step starts an
/// explosion every fourth step and a strike every sixth, ticks and advances the client's objects
/// by one tick, and has 'draw' draw them.
class EffectsView
{
public:
   using Draw = std::function<void(const std::vector<SceneObject*>&)>;
   explicit EffectsView(Draw draw) : mDraw(std::move(draw))
   {
      NetStringTable::createGlobal();
      mNetwork = std::make_unique<NetTest::RecordingInterface>();
      mClient = new GameConnection();
      EXPECT_TRUE(NetTest::connectedLocally(mClient));
      Con::evaluateScript(
          "datablock ParticleData(ViewSpark) { lifetimeMS = 400; lifetimeVarianceMS = 100; "
          "spinRandomMin = -90; spinRandomMax = 90; colors[0] = \"1 0.5 0 1\"; sizes[0] = 0.5; };"
          "datablock ParticleEmitterData(ViewSparks) { particles = \"ViewSpark\"; ejectionPeriodMS = 10; "
          "periodVarianceMS = 5; ejectionVelocity = 3; velocityVariance = 2; thetaMax = 90; };"
          "datablock DebrisData(ViewChunk) { lifetime = 1; lifetimeVariance = 0.3; velocity = 6; "
          "velocityVariance = 3; numBounces = 2; bounceVariance = 1; minSpinSpeed = 10; maxSpinSpeed = 90; "
          "emitters[0] = ViewSparks; };"
          "datablock ExplosionData(ViewBang) { lifetimeMS = 300; debris = ViewChunk; debrisNum = 3; "
          "debrisNumVariance = 1; debrisThetaMax = 60; particleEmitter = ViewSparks; particleDensity = 20; "
          "particleRadius = 1; emitter[0] = ViewSparks; shakeCamera = true; camShakeRadius = 50; "
          "lightStartRadius = 4; lightEndRadius = 1; lightStartColor = \"1 1 0.5\"; };"
          "datablock LightningData(ViewStorm) {};");
      mStorm = new Lightning();
      mStorm->becomeGhost(0);
      mStorm->assignDataBlock(Sim::lookupObjectOf<LightningData>("ViewStorm"));
      mStorm->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 30, 5)));
      mStorm->setScale(Point3F(20, 20, 20));
      mStorm->boltStartRadius = 2.0f;
      mStorm->color = ColorF(0.2f, 0.2f, 1.0f, 1.0f);
      EXPECT_TRUE(mStorm->registerWithSim());
      Sim::rootGroup()->addObject(mStorm);
   }
   ~EffectsView()
   {
      mStorm->deleteObject();
      mClient->deleteObject();
      while (NetConnection* connection = NetConnection::firstEstablished())
         connection->deleteObject();
      mNetwork.reset();
      NetStringTable::destroyGlobal();
   }
   EffectsView(const EffectsView&) = delete;
   EffectsView& operator=(const EffectsView&) = delete;

   void step()
   {
      if (mSteps % 4 == 0)
      {
         const Point3F at(F32(S32(mSteps % 7) - 3), 20.0f, -2.0f);
         Explosion* explosion = new Explosion();
         explosion->assignDataBlock(Sim::lookupObjectOf<ExplosionData>("ViewBang"));
         explosion->setTransform(MatrixF(EulerAnglesF(0, 0, 0), at));
         explosion->setInitialState(at, Point3F(0, 0, 1), 1.0f);
         if (!explosion->registerWithSim())
            delete explosion;
      }
      // Strike points walk the area without drawing from any generator of the test's own.
      if (mSteps % 6 == 0)
         mStorm->performStrike(F32((mSteps * 37) % 100) / 100.0f, F32((mSteps * 61) % 100) / 100.0f, nullptr);
      mSteps++;
      ClientProcessList::get()->advanceMs(ProcessList::TickMs);
      mStorm->advanceFrame(0.032f);

      std::vector<SceneObject*> shown;
      for (SimSet* set : {static_cast<SimSet*>(mClient), Sim::lookupObjectOf<SimSet>("ClientMissionCleanup")})
         if (set)
            for (U32 i = 0; i < set->size(); i++)
               if (auto* object = dynamic_cast<SceneObject*>(set->at(i)))
                  shown.push_back(object);
      shown.push_back(mStorm);
      mDraw(shown);
   }
   U32 steps() const { return mSteps; }

private:
   Draw mDraw;
   std::unique_ptr<NetTest::RecordingInterface> mNetwork;
   GameConnection* mClient = nullptr;
   Lightning* mStorm = nullptr;
   U32 mSteps = 0;
};
} // namespace

TEST_F(EffectsBesideMatchGLTest, ExplosionsDebrisAndLightningOnScreenChangeNoSeedHashOrPlan)
{
   const MatchRecord headless = play({});
   ASSERT_FALSE(headless.log.empty());
   ASSERT_FALSE(headless.plannerSeeds.empty());

   EffectCounts::reset();
   std::unique_ptr<EffectsView> view = std::make_unique<EffectsView>(
       [this](const std::vector<SceneObject*>& objects) { drawFrame(objects); });
   const MatchRecord shown = play([&] { view->step(); });
   // The effects did run and show.
   EXPECT_GT(view->steps(), 20u);
   EXPECT_GT(EffectCounts::get().explosions, 4u);
   EXPECT_GT(EffectCounts::get().debris, 8u);
   EXPECT_GT(EffectCounts::get().particles, 4u);
   EXPECT_GT(litFrames, view->steps() / 2);
   view.reset();

   EXPECT_EQ(shown.plannerSeeds, headless.plannerSeeds);
   EXPECT_EQ(shown.log, headless.log);
}
