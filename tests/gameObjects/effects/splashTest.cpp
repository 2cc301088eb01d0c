// Splashes on a client: the emitters of the filled slots along the splash's normal, the explosion,
// the datablock's network form and preload, what removal leaves, and splashes that end once their
// emitters have stopped and emptied.

#include "gameObjects/effects/splash.h"
#include "console/simSet.h"
#include "core/stream/bitStream.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/effects/particleEmitter.h"
#include "gameObjects/processList.h"
#include "gameObjects/shapeBaseTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

// Each test starts with the script datablocks defined below and with effect counts at zero.
// Splashes register only on a client with a server connection, so a test calls connectLocalClient
// before makeSplash unless it checks the refusal itself. Time moves only when a test advances a
// frame, directly on the splash or through the client process list.
class SplashTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      // The counts outlive a single test, so they are zeroed here; the exact totals checked later
      // depend on it.
      EffectCounts::reset();
      // Zero theta and zero velocity variance make every particle leave straight along the normal
      // at speed 1, so tests can compare exact vectors. TwoSlots leaves slot 1 empty on purpose.
      // BriefSpray inherits Spray and adds a 100 ms emitter lifetime, which lets a Brief splash
      // end by itself, and only Brief names an explosion.
      eval(
          "datablock ParticleData(Drop) { lifetimeMS = 100; };"
          "datablock ParticleEmitterData(Spray) { particles = \"Drop\"; ejectionPeriodMS = 10; thetaMin = 0; "
          "thetaMax = 0; ejectionVelocity = 1; velocityVariance = 0; };"
          "datablock ParticleEmitterData(BriefSpray : Spray) { lifetimeMS = 100; };"
          "datablock ExplosionData(Plop) {};"
          "datablock SplashData(TwoSlots) { emitter[0] = Spray; emitter[2] = Spray; };"
          "datablock SplashData(Brief) { emitter[0] = BriefSpray; explosion = Plop; };");
   }

   // Datablock, transform and initial state must all be set before registration, because
   // registration already creates the emitters and starts the explosion. Returns null when the sim
   // refuses the splash.
   Splash* makeSplash(const char* data, const Point3F& at, const Point3F& normal)
   {
      Splash* splash = new Splash();
      splash->assignDataBlock(Sim::lookupObjectOf<SplashData>(data));
      splash->setTransform(MatrixF(EulerAnglesF(0, 0, 0), at));
      splash->setInitialState(at, normal, 1.0f);
      // A refused splash belongs to no group, so it has to be deleted here.
      if (!splash->registerWithSim())
      {
         delete splash;
         return nullptr;
      }
      return splash;
   }
   // Steps the client list in frames of 16 ms, so frames(5) is 80 ms and frames(30) is 480 ms.
   static void frames(U32 count)
   {
      for (U32 i = 0; i < count; i++)
         ClientProcessList::get()->advanceMs(16);
   }
};

TEST_F(SplashTest, WithoutAConnectionToTheServerASplashDoesNotRegister)
{
   EXPECT_EQ(makeSplash("TwoSlots", Point3F(0, 0, 0), Point3F(0, 0, 1)), nullptr);
}

TEST_F(SplashTest, TheFilledSlotsEmitAlongTheNormalFromTheSplash)
{
   connectLocalClient();
   Splash* splash = makeSplash("TwoSlots", Point3F(1, 2, 3), Point3F(1, 0, 0));
   ASSERT_NE(splash, nullptr);
   // A splash lives in the group of the server connection; the placement test below searches that
   // same group for the explosion.
   EXPECT_EQ(splash->getGroup(), GameConnection::getConnectionToServer());
   ASSERT_NE(splash->emitter(0), nullptr);
   EXPECT_EQ(splash->emitter(1), nullptr);
   ASSERT_NE(splash->emitter(2), nullptr);
   // A frame of no length emits nothing, although the emitters already exist.
   splash->advanceFrame(0.0f);
   EXPECT_EQ(splash->emitter(0)->particleCount(), 0);
   // 16 ms hold one full ejection period of 10 ms, so each filled slot emits exactly one particle.
   splash->advanceFrame(0.016f);
   for (S32 slot : {0, 2})
   {
      ParticleEmitter* emitter = splash->emitter(slot);
      EXPECT_EQ(emitter->internalClock(), 16u) << slot;
      ASSERT_EQ(emitter->particleCount(), 1) << slot;
      Particle* particle = emitter->newestParticle();
      // The position still equals the splash's own, because the particle has not moved in the
      // frame that emitted it.
      EXPECT_FLOAT_EQ(particle->position.x, 1.0f);
      EXPECT_FLOAT_EQ(particle->position.z, 3.0f);
      // The normal is (1, 0, 0) and the ejection speed 1, so the whole velocity lies on x.
      EXPECT_NEAR(particle->velocity.x, 1.0f, 1e-5f);
      EXPECT_NEAR(particle->velocity.z, 0.0f, 1e-5f);
   }
}

TEST_F(SplashTest, EmittersAndExplosionStartWhereTheSplashIsPlacedNotAtTheKeptPosition)
{
   // The position given to setInitialState is only kept: the splash's own placement drives it.
   connectLocalClient();
   // TwoSlots covers plain emitters and Brief adds the explosion, which is looked up after the
   // loop.
   for (const char* data : {"TwoSlots", "Brief"})
   {
      Splash* splash = new Splash();
      splash->assignDataBlock(Sim::lookupObjectOf<SplashData>(data));
      splash->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(1, 2, 3)));
      splash->setInitialState(Point3F(9, 9, 9), Point3F(0, 0, 1), 1.0f);
      ASSERT_TRUE(splash->registerWithSim()) << data;
      splash->advanceFrame(0.016f);
      ParticleEmitter* emitter = splash->emitter(0);
      ASSERT_NE(emitter, nullptr) << data;
      ASSERT_GT(emitter->particleCount(), 0) << data;
      EXPECT_FLOAT_EQ(emitter->newestParticle()->position.x, 1.0f) << data;
      EXPECT_FLOAT_EQ(emitter->newestParticle()->position.y, 2.0f) << data;
      // The explosion is a separate object: it is still found in the connection's group after its
      // splash is deleted.
      splash->deleteObject();
   }
   GameConnection* connection = GameConnection::getConnectionToServer();
   Explosion* blast = nullptr;
   for (U32 i = 0; i < connection->size(); i++)
      if (Explosion* found = dynamic_cast<Explosion*>(connection->at(i)))
         blast = found;
   ASSERT_NE(blast, nullptr);
   EXPECT_EQ(blast->transformRef().getPosition(), Point3F(1, 2, 3));
}

TEST_F(SplashTest, AnEmitterThatCannotRegisterIsSkippedWithAWarning)
{
   // Client emitters join the mission cleanup group; without it none registers.
   connectLocalClient();
   // The group only loses the name it is looked up by; it is not deleted.
   eval("ClientMissionCleanup.setName(\"\");");
   // Drops earlier console lines, so that only those caused by this splash are counted.
   mCapture.clear();
   Splash* splash = makeSplash("TwoSlots", Point3F(0, 0, 0), Point3F(0, 0, 1));
   ASSERT_NE(splash, nullptr);
   for (S32 slot : {0, 1, 2})
      EXPECT_EQ(splash->emitter(slot), nullptr) << slot;
   U32 warnings = 0;
   for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
      warnings += line.text == "Could not register emitter for particle of class: TwoSlots" ? 1 : 0;
   // One warning for each filled slot, 0 and 2; the empty slot 1 is passed over silently. The
   // splash itself still registers.
   EXPECT_EQ(warnings, 2u);
   splash->deleteObject();
}

TEST_F(SplashTest, RemovingASplashLeavesItsParticlesToFinish)
{
   connectLocalClient();
   Splash* splash = makeSplash("TwoSlots", Point3F(0, 0, 0), Point3F(0, 0, 1));
   ASSERT_NE(splash, nullptr);
   // 48 ms are enough for several particles, and none has reached its lifetime of 100 ms yet.
   frames(3);
   // The guarded pointer turns null when the emitter is deleted, so it can be tested after the
   // splash has gone.
   SimObjectPtr<ParticleEmitter> emitter = splash->emitter(0);
   ASSERT_GT(emitter->particleCount(), 0);
   splash->deleteObject();
   ASSERT_FALSE(emitter.isNull());
   // Deleting the splash only marks its emitter, which stays until its last particle has died.
   EXPECT_TRUE(emitter->willDeleteWhenEmpty());
   // 320 ms, well past the 100 ms that a Drop lives.
   frames(20);
   EXPECT_TRUE(emitter.isNull());
}

TEST_F(SplashTest, ASplashEndsOnceItsEmittersHaveStoppedAndEmptied)
{
   connectLocalClient();
   Splash* splash = makeSplash("Brief", Point3F(0, 0, 0), Point3F(0, 0, 1));
   ASSERT_NE(splash, nullptr);
   // The explosion starts with registration, before any frame has run.
   EXPECT_EQ(EffectCounts::get().explosions, 1u);
   SimObjectPtr<Splash> held(splash);
   // 80 ms, still inside the emitter's lifetime of 100 ms, so the splash must be alive.
   frames(5);
   EXPECT_FALSE(held.isNull());
   // 560 ms in total: the emitter stops after about 100 ms and its last particles need about 100
   // ms more.
   frames(30);
   EXPECT_TRUE(held.isNull());

   // Ten thousand of them leave nothing behind once their lifetimes are over.
   std::vector<SimObjectPtr<Splash>> many;
   // Spreads the splashes over a grid of 100 by 100; i = 250 lands at (50, 2, 0).
   for (U32 i = 0; i < 10000; i++)
      many.emplace_back(makeSplash("Brief", Point3F(F32(i % 100), F32(i / 100), 0), Point3F(0, 0, 1)));
   // The count is of splashes made, not of those living: the first one has already ended and is
   // still included.
   EXPECT_EQ(EffectCounts::get().splashes, 10001u);
   frames(30);
   U32 left = 0;
   for (const SimObjectPtr<Splash>& one : many)
      left += one.isNull() ? 0 : 1;
   EXPECT_EQ(left, 0u);
   U32 emittersLeft = 0;
   // Emitters join this group and not the splash's, so it has to be searched separately for
   // leftovers.
   SimGroup* cleanup = dynamic_cast<SimGroup*>(Sim::lookupObject("ClientMissionCleanup"));
   for (U32 i = 0; i < cleanup->size(); i++)
      emittersLeft += dynamic_cast<ParticleEmitter*>(cleanup->at(i)) ? 1 : 0;
   EXPECT_EQ(emittersLeft, 0u);
}

TEST_F(SplashTest, TheDatablockTravelsAndResolvesItsIdsOnTheClient)
{
   // Every field travels, those only stored and sent (the ring's among them) each in its place.
   eval("TwoSlots.colors[1] = \"0.5 0.25 1 1\"; TwoSlots.texture[1] = \"ring.png\"; "
        "TwoSlots.scale = \"2 3 4\"; TwoSlots.delayMS = 11; TwoSlots.delayVariance = 12; "
        "TwoSlots.lifetimeMS = 13; TwoSlots.lifetimeVariance = 14; TwoSlots.width = 1.5; "
        "TwoSlots.numSegments = 15; TwoSlots.velocity = 2.5; TwoSlots.height = 3.5; "
        "TwoSlots.acceleration = -4.5; TwoSlots.texWrap = 5.5; TwoSlots.texFactor = 6.5; "
        "TwoSlots.ejectionFreq = 7.5; TwoSlots.ejectionAngle = 8.5; TwoSlots.ringLifetime = 9.5; "
        "TwoSlots.startRadius = 10.5; TwoSlots.times[0] = 0.125; TwoSlots.times[1] = 0.25; "
        "TwoSlots.times[2] = 0.5; TwoSlots.times[3] = 0.75;");
   SplashData* data = Sim::lookupObjectOf<SplashData>("TwoSlots");
   static U8 buffer[2048];
   BitStream out(buffer, sizeof(buffer));
   data->packData(&out);
   // A second stream starts reading at the first bit of the same buffer.
   BitStream in(buffer, sizeof(buffer));
   SplashData copy;
   copy.unpackData(&in);
   EXPECT_FALSE(in.hasError());
   // Colour channels travel in eight bits, so 0.5 arrives as 128/255 and 0.25 as 64/255, while 1
   // stays exact.
   EXPECT_FLOAT_EQ(copy.colors[1].red, 128.0f / 255.0f);
   EXPECT_FLOAT_EQ(copy.colors[1].green, 64.0f / 255.0f);
   EXPECT_FLOAT_EQ(copy.colors[1].blue, 1.0f);
   EXPECT_STREQ(copy.textureName[1], "ring.png");
   // Only ids travel; an empty slot arrives as 0. The pointers are filled in by preload, which
   // therefore has to follow unpackData.
   EXPECT_EQ(copy.emitterIdList[0], S32(Sim::lookupObject("Spray")->getId()));
   EXPECT_EQ(copy.emitterIdList[1], 0);
   String error;
   EXPECT_TRUE(copy.preload(false, error));
   EXPECT_EQ(copy.emitterList[2], Sim::lookupObject("Spray"));

   // Each field has its own value, so two fields swapped between packing and unpacking would show.
   // All the values are exact in binary floating point, which allows the plain equality below.
   const struct
   {
      const char* name;
      F32 value;
      F32 arrived;
   } fields[] = {{"scale.x", 2, copy.scale.x},
                 {"scale.y", 3, copy.scale.y},
                 {"scale.z", 4, copy.scale.z},
                 {"delayMS", 11, F32(copy.delayMS)},
                 {"delayVariance", 12, F32(copy.delayVariance)},
                 {"lifetimeMS", 13, F32(copy.lifetimeMS)},
                 {"lifetimeVariance", 14, F32(copy.lifetimeVariance)},
                 {"width", 1.5f, copy.width},
                 {"numSegments", 15, F32(copy.numSegments)},
                 {"velocity", 2.5f, copy.velocity},
                 {"height", 3.5f, copy.height},
                 {"acceleration", -4.5f, copy.acceleration},
                 {"texWrap", 5.5f, copy.texWrap},
                 {"texFactor", 6.5f, copy.texFactor},
                 {"ejectionFreq", 7.5f, copy.ejectionFreq},
                 {"ejectionAngle", 8.5f, copy.ejectionAngle},
                 {"ringLifetime", 9.5f, copy.ringLifetime},
                 {"startRadius", 10.5f, copy.startRadius},
                 {"times[0]", 0.125f, copy.times[0]},
                 {"times[1]", 0.25f, copy.times[1]},
                 {"times[2]", 0.5f, copy.times[2]},
                 {"times[3]", 0.75f, copy.times[3]}};
   for (const auto& field : fields)
      EXPECT_EQ(field.arrived, field.value) << field.name;

   // Ids that name nothing leave the slots empty, with the errors as they read.
   SplashData broken;
   broken.emitterIdList[1] = 1000;
   broken.explosionId = 1001;
   mCapture.clear();
   // Unknown ids are reported but do not make preload fail.
   EXPECT_TRUE(broken.preload(false, error));
   EXPECT_EQ(broken.emitterList[1], nullptr);
   // The emitter's id is printed in hexadecimal, 1000 being 0x3e8, while the explosion's is
   // printed in decimal.
   EXPECT_TRUE(
       mCapture.has(2, "SplashData::onAdd: Invalid packet, bad datablockId(particle emitter): 0x3e8"));
   EXPECT_TRUE(mCapture.has(2, "SplashData::preload: Invalid packet, bad datablockId(explosion): 1001"));
}
} // namespace
