// Explosions on a client of a server over the local connection, on driven clocks: refused without
// the connection, the delay and the life (and a shape's ambient sequence in its place), the debris
// count, the camera shake by distance, the light over the life, the burst and the emitters and
// what removal leaves, the keyframed scale, chains of sub-explosions, negative variances, and
// calcExplosionCoverage around walls.

#include "gameObjects/effects/effectObjects.h"

#include "gameObjects/effects/cameraFX.h"
#include "gameObjects/effects/particleEmitter.h"
#include "gameObjects/processList.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "lighting/lightInfo.h"
#include "scene/sceneTestSupport.h"
#include "ts/tsShapeFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

class ExplosionTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      EffectCounts::reset();
      // The item box with its ambient sequence made two seconds long.
      std::unique_ptr<TSShape> slow = TSShapeTest::makeItemBox();
      slow->sequences()[0].duration = 2.0f;
      writeShapeFile("shapes/slowAmbient.dts", *slow);
      writeShapeFile("shapes/itemBox.dts", *TSShapeTest::makeItemBox());
      eval("datablock ParticleData(Spark) { lifetimeMS = 200; };"
           "datablock ParticleEmitterData(Sparks) { particles = \"Spark\"; ejectionPeriodMS = 10; };"
           "datablock DebrisData(Chunk) { lifetime = 5; };"
           "datablock ExplosionData(Bang) {};");
      takeLines();
   }
   void TearDown() override
   {
      CameraFXManager::get().clear();
      for (SceneObject* wall : mWalls)
         if (wall->getContainer())
            SceneContainer::global().removeObject(wall);
      for (SceneObject* wall : mWalls)
         wall->deleteObject();
      ShapeFixture::TearDown();
   }

   static ExplosionData* data(const char* name) { return Sim::lookupObjectOf<ExplosionData>(name); }

   /// A registered explosion of the datablock, or null when it was refused.
   static Explosion* blast(const char* name, const Point3F& at = Point3F(0, 0, 0),
                           const Point3F& normal = Point3F(0, 0, 1), F32 fade = 1.0f)
   {
      Explosion* explosion = new Explosion();
      explosion->assignDataBlock(data(name));
      explosion->setTransform(MatrixF(EulerAnglesF(0, 0, 0), at));
      explosion->setInitialState(at, normal, fade);
      if (!explosion->registerWithSim())
      {
         delete explosion;
         return nullptr;
      }
      return explosion;
   }
   /// The client of a server over the local connection, ghosting started.
   void connect()
   {
      connectLocalClient();
      startGhosting();
   }
   /// Passes of the main loop: both lists tick 32 ms, then the network runs (so that the
   /// server acknowledges the client's moves).
   void ticks(U32 count)
   {
      for (U32 i = 0; i < count; i++)
      {
         ServerProcessList::get()->advanceMs(ProcessList::TickMs);
         ClientProcessList::get()->advanceMs(ProcessList::TickMs);
         passes(1);
      }
   }
   void evalf(const char* format, U32 a, U32 b = 0, U32 c = 0)
   {
      char script[256];
      std::snprintf(script, sizeof(script), format, a, b, c);
      eval(script);
   }
   /// The debris pieces on the client's connection.
   std::vector<Debris*> pieces() const
   {
      std::vector<Debris*> found;
      for (U32 i = 0; i < client->size(); i++)
         if (Debris* piece = dynamic_cast<Debris*>(client->at(i)))
            found.push_back(piece);
      return found;
   }
   /// A wall box of the container that rays of WallObjectType meet.
   SceneObject* wall(const Box3F& box)
   {
      SceneTest::BoxObject* made = new SceneTest::BoxObject(WallObjectType);
      made->setObjBox(box);
      made->setTransform(MatrixF());
      EXPECT_TRUE(made->registerWithSim());
      EXPECT_TRUE(SceneContainer::global().addObject(made));
      mWalls.push_back(made);
      return made;
   }

   std::vector<SceneObject*> mWalls;
};

TEST_F(ExplosionTest, WithoutAConnectionToAServerNothingIsMade)
{
   eval("Bang.debris = Chunk; Bang.subExplosion[0] = Bang;");
   EXPECT_EQ(blast("Bang"), nullptr);
   Debris* piece = new Debris();
   piece->assignDataBlock(Sim::lookupObjectOf<DebrisData>("Chunk"));
   EXPECT_FALSE(piece->registerWithSim());
   delete piece;
   EXPECT_EQ(EffectCounts::get().explosions, 0u);
   EXPECT_EQ(EffectCounts::get().debris, 0u);

   // A datablock of another class is not taken.
   connect();
   Explosion* wrong = new Explosion();
   EXPECT_FALSE(wrong->onNewDataBlock(Sim::lookupObjectOf<DebrisData>("Chunk"), false));
   EXPECT_FALSE(wrong->registerWithSim());
   delete wrong;
}

TEST_F(ExplosionTest, TheDelayStartsTheEffectsAndTheLifeEndsTheObject)
{
   connect();
   eval("datablock ExplosionData(Now) { lifetimeMS = 200; };"
        "datablock ExplosionData(Later) { delayMS = 40; lifetimeMS = 200; };"
        "datablock ExplosionData(Never) { delayMS = 300; lifetimeMS = 200; };");
   Explosion* now = blast("Now");
   ASSERT_NE(now, nullptr);
   // Delay 0: the effects start in onAdd.
   EXPECT_TRUE(now->isActive());
   EXPECT_EQ(now->getGroup(), client);
   EXPECT_FALSE(now->isGhostable());
   EXPECT_EQ(now->getTypeMask() & (ExplosionObjectType | LightObjectType),
             ExplosionObjectType | LightObjectType);

   SimObjectPtr<Explosion> later = blast("Later");
   SimObjectPtr<Explosion> never = blast("Never");
   ASSERT_FALSE(later.isNull());
   EXPECT_FALSE(later->isActive());
   ticks(1);
   EXPECT_EQ(later->currentTime(), 32u);
   EXPECT_FALSE(later->isActive());
   // 64 > 40 on the second tick.
   ticks(1);
   EXPECT_TRUE(later->isActive());

   // 200 ms: gone at the tick reaching 224; a delay beyond the life never starts.
   SimObjectPtr<Explosion> held = now;
   ticks(4);
   EXPECT_FALSE(held.isNull());
   EXPECT_FALSE(never->isActive());
   ticks(1);
   EXPECT_TRUE(held.isNull());
   EXPECT_TRUE(later.isNull());
   EXPECT_TRUE(never.isNull());
}

TEST_F(ExplosionTest, AShapesAmbientSequenceSetsTheLifeInPlaceOfTheDatablocks)
{
   connect();
   eval("datablock ExplosionData(Slow) { explosionShape = \"shapes/slowAmbient.dts\"; playSpeed = 2; "
        "lifetimeMS = 5000; explosionScale = \"2 2 2\"; };"
        "datablock ExplosionData(NoAmbient) { explosionShape = \"shapes/box.dts\"; lifetimeMS = 320; };");
   SimObjectPtr<Explosion> slow = blast("Slow");
   ASSERT_FALSE(slow.isNull());
   ASSERT_NE(slow->shapeInstance(), nullptr);
   // Two seconds at twice the speed.
   EXPECT_EQ(slow->endTime(), 1000u);
   EXPECT_EQ(slow->getScale(), Point3F(2, 2, 2));
   ticks(31);
   EXPECT_FALSE(slow.isNull());
   ticks(1);
   EXPECT_TRUE(slow.isNull());

   // A shape without an ambient sequence is not shown and leaves the life alone.
   Explosion* plain = blast("NoAmbient");
   ASSERT_NE(plain, nullptr);
   EXPECT_EQ(plain->shapeInstance(), nullptr);
   EXPECT_EQ(plain->endTime(), 320u);
}

TEST_F(ExplosionTest, DebrisCountsSpreadOverTheVarianceAndLeaveAlongTheNormal)
{
   connect();
   eval("datablock ExplosionData(Shower) { debris = Chunk; debrisNum = 3; debrisNumVariance = 1; "
        "debrisVelocity = 6; debrisThetaMin = 0; debrisThetaMax = 10; };");
   std::set<U32> counts;
   for (U32 i = 0; i < 60; i++)
   {
      const U32 before = EffectCounts::get().debris;
      ASSERT_NE(blast("Shower", Point3F(F32(i), 0, 0)), nullptr);
      counts.insert(EffectCounts::get().debris - before);
   }
   EXPECT_EQ(counts, (std::set<U32>{2, 3, 4}));
   // Thrown from half a unit above the centre, within 10 degrees of the normal, at the speed.
   for (Debris* piece : pieces())
   {
      EXPECT_NEAR(piece->transformPosition().z, 0.5f, 1e-5f);
      EXPECT_NEAR(piece->getVelocity().len(), 6.0f, 1e-4f);
      EXPECT_GT(piece->getVelocity().z, 6.0f * 0.98f);
   }
}

TEST_F(ExplosionTest, NegativeVariancesCountAsNone)
{
   connect();
   eval("datablock ExplosionData(Odd) { delayMS = 0; delayVariance = -50; lifetimeMS = 640; "
        "lifetimeVariance = -100; debris = Chunk; debrisNum = 2; debrisNumVariance = -2; debrisVelocity = 4; "
        "debrisVelocityVariance = -3; };");
   for (U32 i = 0; i < 20; i++)
   {
      const U32 before = EffectCounts::get().debris;
      Explosion* odd = blast("Odd");
      ASSERT_NE(odd, nullptr);
      EXPECT_EQ(odd->delay(), 0u);
      EXPECT_TRUE(odd->isActive());
      EXPECT_EQ(odd->endTime(), 640u);
      EXPECT_EQ(EffectCounts::get().debris - before, 2u);
   }
   for (Debris* piece : pieces())
      EXPECT_NEAR(piece->getVelocity().len(), 4.0f, 1e-4f);
}

TEST_F(ExplosionTest, ANearbyViewerIsShakenByTheSquareOfItsDistance)
{
   connect();
   ShapeBase* viewer = makeShape();
   inContainer(viewer);
   server->setControlObject(viewer);
   passes(8);
   ASSERT_NE(dynamic_cast<ShapeBase*>(client->getControlObject()), nullptr);
   eval("datablock ExplosionData(Shaker) { shakeCamera = true; camShakeRadius = 10; camShakeAmp = \"1 2 3\"; "
        "camShakeFreq = \"4 5 6\"; camShakeDuration = 2; camShakeFalloff = 3; };");
   struct Row
   {
      Point3F at;
      U32 shakes;
   };
   const Row rows[] = {
       {Point3F(5, 0, 0), 1}, {Point3F(0, 9.9f, 0), 1}, {Point3F(0, 0, 10), 0}, {Point3F(30, 0, 0), 0}};
   CameraFXManager& manager = CameraFXManager::get();
   for (const Row& row : rows)
   {
      manager.clear();
      ASSERT_NE(blast("Shaker", row.at), nullptr);
      EXPECT_EQ(manager.size(), row.shakes) << row.at.x << " " << row.at.y << " " << row.at.z;
   }
   manager.clear();
   ASSERT_NE(blast("Shaker", Point3F(5, 0, 0)), nullptr);
   ASSERT_EQ(manager.size(), 1u);
   CameraShake* shake = dynamic_cast<CameraShake*>(manager.at(0));
   ASSERT_NE(shake, nullptr);
   // d / r * 10 + 1 = 6.
   EXPECT_NEAR(shake->amp.x, 1.0f / 36.0f, 1e-6f);
   EXPECT_NEAR(shake->amp.z, 3.0f / 36.0f, 1e-6f);
   EXPECT_EQ(shake->freq, Point3F(4, 5, 6));
   EXPECT_EQ(shake->duration, 2.0f);
   EXPECT_EQ(shake->falloff, 3.0f);
   EXPECT_EQ(shake->timeOffset.x, 0.0f);

   // A viewer that sees through its eye point is not shaken.
   manager.clear();
   eval("BoxData.useEyePoint = true;");
   ASSERT_NE(blast("Shaker", Point3F(5, 0, 0)), nullptr);
   EXPECT_EQ(manager.size(), 0u);
}

TEST_F(ExplosionTest, TheLightMovesFromItsStartToItsEndOverTheLife)
{
   connect();
   eval("datablock ExplosionData(Flash) { lifetimeMS = 320; lightStartRadius = 2; lightEndRadius = 6; "
        "lightStartColor = \"1 0 0 1\"; lightEndColor = \"0 0 1 0\"; lightStartBrightness = 1; "
        "lightEndBrightness = 3; lightNormalOffset = 0.5; };");
   Explosion* flash = blast("Flash", Point3F(1, 2, 3), Point3F(0, 1, 0));
   ASSERT_NE(flash, nullptr);
   EXPECT_EQ(flash->light()->mType, LightInfo::Point);
   EXPECT_EQ(flash->light()->mRange, Point3F(2, 2, 2));
   ticks(3);
   ASSERT_TRUE(flash->updateLight());
   const LightInfo* light = flash->light();
   const F32 g = 96.0f / 320.0f;
   EXPECT_NEAR(light->mRange.x, 2.0f + g * 4.0f, 1e-5f);
   EXPECT_NEAR(light->mColor.red, 1.0f - g, 1e-5f);
   EXPECT_NEAR(light->mColor.blue, g, 1e-5f);
   EXPECT_NEAR(light->mColor.alpha, 1.0f - g, 1e-5f);
   EXPECT_NEAR(light->mBrightness, 1.0f + 2.0f * g, 1e-5f);
   EXPECT_NEAR(light->getPosition().y, 2.5f, 1e-5f);

   // No radius at either end: no light.
   Explosion* dark = blast("Bang");
   ASSERT_NE(dark, nullptr);
   EXPECT_FALSE(dark->updateLight());
}

TEST_F(ExplosionTest, TheBurstAndTheEmittersEmitAndAreLeftToEmptyOnRemoval)
{
   connect();
   eval("datablock ExplosionData(Fiery) { particleEmitter = Sparks; particleDensity = 10; emitter[0] = "
        "Sparks; "
        "emitter[2] = Sparks; lifetimeMS = 640; };");
   struct Row
   {
      F32 fade;
      S32 burst;
   };
   for (const Row& row : {Row{1.0f, 10}, Row{0.5f, 5}, Row{0.35f, 3}, Row{0.0f, 0}})
   {
      Explosion* fiery = blast("Fiery", Point3F(0, 0, 0), Point3F(0, 0, 1), row.fade);
      ASSERT_NE(fiery, nullptr);
      ASSERT_NE(fiery->burstEmitter(), nullptr);
      EXPECT_EQ(fiery->burstEmitter()->particleCount(), row.burst) << row.fade;
      fiery->deleteObject();
   }

   Explosion* fiery = blast("Fiery", Point3F(2, 0, 0));
   ASSERT_NE(fiery->emitter(0), nullptr);
   EXPECT_EQ(fiery->emitter(1), nullptr);
   ASSERT_NE(fiery->emitter(2), nullptr);
   // A twin emitter given what each frame asks for: dt x 1000 ms at the centre along the normal.
   ParticleEmitter* twin = new ParticleEmitter();
   ASSERT_TRUE(twin->onNewDataBlock(Sim::lookupObjectOf<ParticleEmitterData>("Sparks"), false));
   ASSERT_TRUE(twin->registerWithSim());
   for (F32 dt : {0.016f, 0.025f, 0.0f, 0.033f})
   {
      fiery->advanceFrame(dt);
      twin->emitParticles(Point3F(2, 0, 0), Point3F(2, 0, 0), Point3F(0, 0, 1), Point3F(0, 0, 0),
                          U32(dt * 1000.0f));
      EXPECT_EQ(fiery->emitter(0)->particleCount(), twin->particleCount()) << dt;
      EXPECT_EQ(fiery->emitter(0)->nextParticleTime(), twin->nextParticleTime()) << dt;
   }
   EXPECT_GT(twin->particleCount(), 0);
   twin->deleteObject();

   SimObjectPtr<ParticleEmitter> first = fiery->emitter(0);
   SimObjectPtr<ParticleEmitter> burst = fiery->burstEmitter();
   fiery->deleteObject();
   ASSERT_FALSE(first.isNull());
   EXPECT_TRUE(first->willDeleteWhenEmpty());
   EXPECT_TRUE(burst->willDeleteWhenEmpty());
}

TEST_F(ExplosionTest, TheShapesScaleFollowsTheKeysAndEqualTimesTakeTheLaterKey)
{
   connect();
   eval(
       "datablock ExplosionData(Growing) { explosionShape = \"shapes/itemBox.dts\"; explosionScale = \"2 1 "
       "1\"; "
       "times[0] = 0; times[1] = 0.5; times[2] = 1; sizes[0] = \"1 1 1\"; sizes[1] = \"3 3 3\"; "
       "sizes[2] = \"5 5 5\"; };"
       "datablock ExplosionData(Jump) { explosionShape = \"shapes/itemBox.dts\"; times[0] = 0; times[1] = 0; "
       "times[2] = 1; sizes[0] = \"1 1 1\"; sizes[1] = \"4 4 4\"; sizes[2] = \"6 6 6\"; };");
   Explosion* growing = blast("Growing");
   ASSERT_NE(growing, nullptr);
   const U32 end = growing->endTime();
   ASSERT_EQ(end, 1000u);
   // 8 ticks: f = 0.256, halfway towards key 1 and a bit.
   ticks(8);
   growing->updateScale();
   const F32 s = 0.256f / 0.5f;
   EXPECT_NEAR(growing->getScale().x, 2.0f * (1.0f + 2.0f * s), 1e-4f);
   EXPECT_NEAR(growing->getScale().y, 1.0f + 2.0f * s, 1e-4f);

   // At f = 0 the first key with f <= time is key 1, with the time of key 0: the later key.
   Explosion* jump = blast("Jump");
   ASSERT_NE(jump, nullptr);
   jump->updateScale();
   EXPECT_EQ(jump->getScale(), Point3F(4, 4, 4));
}

TEST_F(ExplosionTest, SubExplosionChainsStopAtARepeatAtDepthEightAndAtSixtyFourFromARoot)
{
   connect();
   eval("datablock ExplosionData(Self) {}; Self.subExplosion[0] = Self;"
        "datablock ExplosionData(PingA) {}; datablock ExplosionData(PingB) { subExplosion[0] = PingA; };"
        "PingA.subExplosion[1] = PingB;");
   for (U32 i = 1; i <= 10; i++)
      evalf("datablock ExplosionData(Deep%u) {};", i);
   for (U32 i = 1; i < 10; i++)
      evalf("Deep%u.subExplosion[2] = Deep%u;", i, i + 1);
   for (U32 i = 1; i <= 4; i++)
      evalf("datablock ExplosionData(Wide%u) {};", i);
   for (U32 i = 1; i < 4; i++)
      for (U32 slot = 0; slot < 5; slot++)
         evalf("Wide%u.subExplosion[%u] = Wide%u;", i, slot, i + 1);
   struct Row
   {
      const char* root;
      U32 made;
   };
   // Self: only the root. A then B, not A again. Ten deep: eight. Four levels of five: 1 + 5 + 25 + 125
   // would be 156, capped at 64.
   const Row rows[] = {{"Self", 1}, {"PingA", 2}, {"Deep1", 8}, {"Wide1", 64}, {"Bang", 1}};
   for (const Row& row : rows)
   {
      EffectCounts::reset();
      mCapture.clear();
      ASSERT_NE(blast(row.root), nullptr) << row.root;
      EXPECT_EQ(EffectCounts::get().explosions, row.made) << row.root;
      U32 warned = 0;
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         warned += line.text.find("spawnSubExplosions") != std::string::npos ? 1 : 0;
      EXPECT_EQ(warned, row.made == 1 && std::string(row.root) == "Bang" ? 0u : 1u) << row.root;
   }
}

TEST_F(ExplosionTest, CoverageLooksForADetourOverWhatBlocksTheWay)
{
   // The target: a box of the static shape type at x = 10, in the container.
   SceneTest::BoxObject* target = new SceneTest::BoxObject(StaticShapeObjectType);
   target->setObjBox(Box3F(Point3F(-0.5f, -0.5f, 0.0f), Point3F(0.5f, 0.5f, 1.0f)));
   target->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(10, 0, 0)));
   ASSERT_TRUE(target->registerWithSim());
   Sim::rootGroup()->addObject(target);
   const std::string id = std::to_string(target->getId());
   auto coverage = [&](const char* pos, U32 mask)
   {
      char call[128];
      std::snprintf(call, sizeof(call), "return calcExplosionCoverage(\"%s\", %s, %u);", pos, id.c_str(),
                    mask);
      return std::stof(eval(call));
   };
   mCapture.clear();
   EXPECT_EQ(coverage("0 0 0.5", WallObjectType), 1.0f);
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelWarning,
                    "calcExplosionCoverage: object is on the client, or not in the container system"));
   EXPECT_EQ(std::stof(eval("return calcExplosionCoverage(\"0 0 0\", 999999, 8);")), 1.0f);
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning, "calcExplosionCoverage: couldn't find object: 999999"));
   inContainer(target);

   struct Row
   {
      const char* pos;
      U32 mask;
      F32 coverage;
   };
   // The target's centre is (10, 0, 0.5). A low wall at x = 5 up to z = 0.8 blocks the straight ray
   // from (0, 0, 0.5), but not the detour over it (up to z = 1.5, then down to the centre).
   wall(Box3F(Point3F(4.9f, -5, -1), Point3F(5.1f, 5, 0.8f)));
   const Row open[] = {
       {"0 0 0.5", WallObjectType, 1.0f},
       {"0 0 0.5", 0, 1.0f},
       // The target's own type: its collision is suspended for the rays.
       {"20 0 0.5", StaticShapeObjectType, 1.0f},
   };
   for (const Row& row : open)
      EXPECT_EQ(coverage(row.pos, row.mask), row.coverage) << row.pos << " mask " << row.mask;
   // A ceiling over the explosion closes the detour's first leg; a tall wall its second.
   wall(Box3F(Point3F(-1, -1, 1.2f), Point3F(1, 1, 1.3f)));
   EXPECT_EQ(coverage("0 0 0.5", WallObjectType), 0.0f);
   EXPECT_EQ(coverage("0 3 0.5", WallObjectType), 1.0f);
   wall(Box3F(Point3F(7.9f, -5, -1), Point3F(8.1f, 5, 20)));
   EXPECT_EQ(coverage("0 3 0.5", WallObjectType), 0.0f);
   EXPECT_EQ(coverage("12 0 0.5", WallObjectType), 1.0f);
   // Nothing stayed suspended.
   EXPECT_EQ(target->getCollisionSuspendCount(), 0u);
   SceneContainer::global().removeObject(target);
   target->deleteObject();
}
} // namespace
