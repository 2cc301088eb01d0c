// Particle emitters: emission by the clock with its carry-over, the advance of particles ejected
// within a call, ageing, the disc form, the emitter's lifetime, the order of random draws, the
// quad builders with their texture corners and colours, sorting, the bounds, the render instance
// and the passes that draw it, and self-deletion from inside the client process list's walk.

#include "gameObjects/effects/particleEmitter.h"
#include "gameObjects/effects/particleEmitterNode.h"
#include "gameObjects/processList.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/recordingDevice.h"
#include "math/mRandom.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderParticleMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

// Tests build their datablocks from console script, make an emitter from them and drive it by hand
// with emitParticles, advanceFrame and copyToVB, then read its particles, box and vertices
// directly. The datablock names are fixed, so a test that declares them again per row deletes the
// earlier pair first. Particle pointers taken from an emitter hold only until that particle
// expires or is removed.
class ParticleEmitterTest : public ShapeFixture
{
protected:
   /// A particle datablock "Dot" and an emitter datablock "Still" that ejects nothing moving, with
   /// the fields given for each.
   void declare(const std::string& particle, const std::string& emitter)
   {
      eval(("datablock ParticleData(Dot) { " + particle + " };").c_str());
      // The caller's fields come after the zero velocities, so they win over them: a test that
      // passes ejectionVelocity = 10 gets moving particles, the others get particles that stay
      // where they were ejected.
      eval(("datablock ParticleEmitterData(Still) { particles = \"Dot\"; ejectionVelocity = 0; "
            "velocityVariance = 0; " +
            emitter + " };")
               .c_str());
   }
   ParticleEmitterData* still() { return Sim::lookupObjectOf<ParticleEmitterData>("Still"); }

   // The datablock is set before registration, the order an emitter needs here. The checks are
   // EXPECT because gtest's ASSERT macros return without a value and so don't compile in a
   // function that returns one.
   ParticleEmitter* makeEmitter(ParticleEmitterData* data)
   {
      ParticleEmitter* emitter = new ParticleEmitter();
      EXPECT_TRUE(emitter->onNewDataBlock(data, false));
      EXPECT_TRUE(emitter->registerWithSim());
      return emitter;
   }

   /// The particles from newest to oldest.
   static std::vector<Particle*> particles(ParticleEmitter* emitter)
   {
      std::vector<Particle*> all;
      // The emitter keeps its particles in a singly linked list with the newest at the head. The
      // vector is a snapshot of pointers and goes stale once a particle in it dies.
      for (Particle* p = emitter->newestParticle(); p; p = p->next)
         all.push_back(p);
      return all;
   }

   /// One particle at 'at' (the emitter's period is 100).
   static void emitAt(ParticleEmitter* emitter, const Point3F& at)
   {
      // Start and end are the same point, so the moment of ejection doesn't affect the position. A
      // call of exactly one period ejects one particle and leaves the next one a full period away,
      // so repeated calls add one each.
      emitter->emitParticles(at, at, Point3F(0, 0, 1), Point3F(0, 0, 0), 100);
   }

   /// An emitter of the given datablocks that has ejected one particle at the origin.
   ParticleEmitter* emitOne(const std::string& particle, const std::string& emitter)
   {
      declare(particle, emitter);
      ParticleEmitter* made = makeEmitter(still());
      emitAt(made, Point3F(0, 0, 0));
      return made;
   }

   static void expectPoint(const Point3F& actual, const Point3F& expected, const char* what)
   {
      EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
      EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
      EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
   }
};

// Each call spreads its particles between start and end by the moment each one falls due, and the
// time left until the next one carries into the following call.
TEST_F(ParticleEmitterTest, TheClockCarriesThePeriodOverBetweenCalls)
{
   declare("lifetimeMS = 10000;", "ejectionPeriodMS = 100;");
   ParticleEmitter* emitter = makeEmitter(still());
   const Point3F start(0, 0, 0), end(10, 0, 0), up(0, 0, 1);
   // Over 250 ms particles fall due at 100 and 200, which is 0.4 and 0.8 of the way to x = 10, and
   // the next is due at 300, 50 ms after the call. The 30 ms call uses up part of that and leaves
   // 20. The 40 ms call reaches it halfway, at x = 5, and leaves 100 - 20 = 80.
   const struct
   {
      U32 milliseconds;
      std::vector<F32> newXs; // of the particles this call adds, newest first
      U32 next;
      U32 clock;
   } rows[] = {{250, {8.0f, 4.0f}, 50, 250}, {30, {}, 20, 280}, {40, {5.0f}, 80, 320}};
   // No frame advances in this test, so nothing expires and the count only grows; the first
   // newXs.size() entries of the list are the ones the current call added.
   size_t seen = 0;
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.milliseconds);
      emitter->emitParticles(start, end, up, up, row.milliseconds);
      const std::vector<Particle*> all = particles(emitter);
      ASSERT_EQ(all.size(), seen + row.newXs.size());
      for (size_t i = 0; i < row.newXs.size(); i++)
         EXPECT_FLOAT_EQ(all[i]->position.x, row.newXs[i]);
      seen = all.size();
      EXPECT_EQ(emitter->nextParticleTime(), row.next);
      EXPECT_EQ(emitter->internalClock(), row.clock);
   }
   EXPECT_TRUE(emitter->hasLastPosition());
   EXPECT_EQ(emitter->lastPosition(), end);
   // With particles it is in the client's process list.
   EXPECT_TRUE(emitter->isTicking());
}

TEST_F(ParticleEmitterTest, WithoutOverrideAdvanceParticlesMoveOnByTheRestOfTheCall)
{
   declare("lifetimeMS = 120;", "ejectionPeriodMS = 100; overrideAdvance = false; ejectionVelocity = 10; "
                                "thetaMin = 0; thetaMax = 0;");
   ParticleEmitter* emitter = makeEmitter(still());
   emitter->emitParticles(Point3F(0, 0, 0), Point3F(10, 0, 0), Point3F(0, 0, 1), Point3F(0, 0, 0), 250);
   // The one at 0.4 would be advanced by 150 ms, past its 120 ms: it is gone at once. The one at
   // 0.8 rose 50 ms at 10 per second.
   const std::vector<Particle*> all = particles(emitter);
   ASSERT_EQ(all.size(), 1u);
   EXPECT_FLOAT_EQ(all[0]->position.x, 8.0f);
   EXPECT_NEAR(all[0]->position.z, 0.5f, 1e-5f);
   // The 50 ms catch-up moves the particle but is not added to its age.
   EXPECT_EQ(all[0]->currentAge, 0u);
}

TEST_F(ParticleEmitterTest, AgeingStepsByTheFrameHeldToHalfASecond)
{
   declare("lifetimeMS = 500; constantAcceleration = 0;", "ejectionPeriodMS = 100;");
   ParticleEmitter* emitter = makeEmitter(still());
   emitAt(emitter, Point3F(0, 0, 0));
   Particle* particle = emitter->newestParticle();
   ASSERT_NE(particle, nullptr);
   // A microsecond is 0 in whole milliseconds, so neither the particle nor the emitter ages.
   emitter->advanceFrame(0.000001f);
   EXPECT_EQ(particle->currentAge, 0u);
   EXPECT_EQ(emitter->elapsedTimeMS(), 0);
   // Two seconds are half a second; an age equal to the lifetime survives that step.
   emitter->advanceFrame(2.0f);
   EXPECT_EQ(emitter->elapsedTimeMS(), 500);
   ASSERT_EQ(emitter->particleCount(), 1);
   EXPECT_EQ(particle->currentAge, 500u);
   // 500 + 16 = 516 ms is past the lifetime of 500, so the particle is removed. The pointer taken
   // above must not be read after this.
   emitter->advanceFrame(0.016f);
   EXPECT_EQ(emitter->particleCount(), 0);
}

// Acceleration is summed from drag, wind and gravity, applied to the velocity, and only then is
// the position moved. constantAcceleration and ejectionOffset are 0 so that nothing else adds to
// the expected numbers.
TEST_F(ParticleEmitterTest, DragWindAndGravityBendTheVelocityBeforeItMoves)
{
   ParticleEmitter* emitter = emitOne(
       "lifetimeMS = 1000; constantAcceleration = 0; dragCoefficient = 0.5; windCoefficient = 2; "
       "gravityCoefficient = 1;",
       "ejectionPeriodMS = 100; ejectionVelocity = 10; thetaMin = 0; thetaMax = 0; ejectionOffset = 0;");
   Particle* particle = emitter->newestParticle();
   ASSERT_NE(particle, nullptr);
   expectPoint(particle->velocity, Point3F(0, 0, 10), "ejected straight up");
   // The wind is shared beyond this emitter, so the old value is put back right after the one
   // frame that needs it; otherwise it would bend particles in later tests.
   const Point3F wind = sharedWindVelocity;
   sharedWindVelocity.set(1, 0, 0);
   emitter->advanceFrame(0.1f);
   sharedWindVelocity = wind;
   // acc = -(0, 0, 10) x 0.5 - (1, 0, 0) x 2 + (0, 0, -9.81) = (-2, 0, -14.81); the position moves by
   // the new velocity.
   expectPoint(particle->velocity, Point3F(-0.2f, 0, 8.519f), "velocity");
   expectPoint(particle->position, Point3F(-0.02f, 0, 0.8519f), "position");
}

// This overload takes a centre, a normal, a radius, a velocity and a count of particles in place
// of a time. It ejects them all at once and leaves the clock and the last position alone.
TEST_F(ParticleEmitterTest, TheDiscFormFillsAHalfBallAndSetsTheBox)
{
   declare("lifetimeMS = 1000;", "ejectionPeriodMS = 100;");
   ParticleEmitter* emitter = makeEmitter(still());
   emitter->emitParticles(Point3F(1, 1, 1), Point3F(0, 0, 0), 2.0f, Point3F(0, 0, 0), 50);
   EXPECT_EQ(emitter->particleCount(), 50);
   for (Particle* p : particles(emitter))
   {
      // Z is the axis for a zero normal: every particle is on its positive side within the radius.
      EXPECT_GE(p->position.z, 1.0f - 1e-5f);
      EXPECT_LE(std::fabs(p->position.x - 1.0f), 2.0f);
      EXPECT_LE(std::fabs(p->position.y - 1.0f), 2.0f);
   }
   // The box is the centre plus and minus the radius on each axis, 1 - 2 = -1 and 1 + 2 = 3,
   // whatever places the particles drew. It also covers the half below the disc, where no particle
   // lies.
   expectPoint(emitter->getObjBox().minExtents, Point3F(-1, -1, -1), "min");
   expectPoint(emitter->getObjBox().maxExtents, Point3F(3, 3, 3), "max");
   EXPECT_FALSE(emitter->hasLastPosition());
   EXPECT_EQ(emitter->internalClock(), 0u);
}

// The limit is inclusive: at an elapsed time of exactly 500 ms the emitter still ejects, at 516 it
// no longer does.
TEST_F(ParticleEmitterTest, AnEmitterStopsEjectingAfterItsLifetimeButKeepsItsParticles)
{
   declare("lifetimeMS = 5000;", "ejectionPeriodMS = 100; lifetimeMS = 500;");
   ParticleEmitter* emitter = makeEmitter(still());
   EXPECT_EQ(emitter->lifetimeMS(), 500);
   emitAt(emitter, Point3F(0, 0, 0));
   emitter->advanceFrame(0.5f);
   emitAt(emitter, Point3F(0, 0, 0));
   EXPECT_EQ(emitter->particleCount(), 2);
   emitter->advanceFrame(0.016f);
   emitAt(emitter, Point3F(0, 0, 0));
   EXPECT_EQ(emitter->particleCount(), 2);
   // An age of 16 shows that the newest particle is the one ejected at 500 ms; one ejected by the
   // last call would have age 0.
   EXPECT_EQ(emitter->newestParticle()->currentAge, 16u);
}

// A second generator with the same seed repeats the draws in the order the emitter makes them:
// theta, phi, speed, datablock, lifetime, spin. Adding, dropping or moving a draw in the emitter
// shifts the values after it and fails this test.
TEST_F(ParticleEmitterTest, RandomValuesAreDrawnInTheirFixedOrder)
{
   eval("datablock ParticleData(A) { lifetimeMS = 1000; lifetimeVarianceMS = 100; spinRandomMin = -90; "
        "spinRandomMax = 90; };"
        "datablock ParticleData(B) { lifetimeMS = 2000; lifetimeVarianceMS = 300; spinRandomMin = 10; "
        "spinRandomMax = 20; spinSpeed = 2; };"
        "datablock ParticleEmitterData(Cone) { particles = \"A B\"; ejectionPeriodMS = 100; thetaMin = 10; "
        "thetaMax = 80; ejectionVelocity = 5; velocityVariance = 2; phiVariance = 360; };");
   ParticleEmitterData* data = Sim::lookupObjectOf<ParticleEmitterData>("Cone");
   ParticleEmitter* emitter = makeEmitter(data);
   for (S32 seed : {1, 77, 123456})
   {
      SCOPED_TRACE(seed);
      EffectRandom::display().reseed(seed);
      MRandomLCG replay(seed);
      // What is drawn never moves the simulation's generator.
      const S32 simulationSeed = globalRandomGenerator.getSeed();
      emitAt(emitter, Point3F(0, 0, 0));
      EXPECT_EQ(globalRandomGenerator.getSeed(), simulationSeed);
      Particle* particle = emitter->newestParticle();

      const F32 theta = 10.0f + 70.0f * replay.randomUnit();
      // The value isn't checked, but it has to be drawn here, or the speed and what follows would
      // be compared with the wrong numbers.
      replay.randomUnit(); // phi
      // A variance of 2 gives a range of 4 centred on 5, so speeds run from 3 to 7.
      const F32 speed = 5.0f + 4.0f * replay.randomUnit() - 2.0f;
      ParticleData* picked = data->particleDataBlocks[replay.next31() % 2];
      const U32 variance = U32(picked->lifetimeVarianceMS);
      // For A the remainder of 201 is 0 to 200, which gives lifetimes from 900 to 1100 ms, both
      // ends included. The variance is subtracted last, so the unsigned sum doesn't drop below
      // zero on the way.
      const U32 lifetime = U32(picked->lifetimeMS) + replay.next31() % (2 * variance + 1) - variance;
      // The draw is scaled into the datablock's range first and multiplied by spinSpeed after, so
      // B spins at 20 to 40.
      const F32 spin =
          (replay.randomUnit() * (picked->spinRandomMax - picked->spinRandomMin) + picked->spinRandomMin) *
          picked->spinSpeed;

      EXPECT_EQ(particle->dataBlock, picked);
      EXPECT_EQ(particle->totalLifetime, lifetime);
      EXPECT_FLOAT_EQ(particle->spinSpeed, spin);
      EXPECT_NEAR(particle->velocity.len(), std::fabs(speed), 1e-4f);
      // Rounding can put the Z of a unit vector slightly past 1, where acos returns NaN, hence the
      // clamp. The emission axis is Z, so this component is the cosine of theta.
      const F32 angle = std::acos(std::clamp(particle->orientDir.z, -1.0f, 1.0f)) * 180.0f / F32(M_PI);
      EXPECT_NEAR(angle, theta, 1e-2f);
   }
}

// Sizes of 2 put the corners 1 away from the centre on each side. The turned rows spin at 180
// degrees a second for 500 ms, a quarter turn: each billboard vertex takes the place of the one
// after it, each aligned vertex the place of the one before it. An alignDirection of length 3
// doesn't enlarge the quad. An oriented particle without velocity has no direction to stretch
// along and collapses to a point, but still fills its four vertices.
TEST_F(ParticleEmitterTest, QuadBuildersPlaceCornersTextureAndSpin)
{
   const Point2F plainUV[4] = {Point2F(0, 0), Point2F(0, 1), Point2F(1, 1), Point2F(1, 0)};
   const struct
   {
      const char* name;
      const char* particle;
      const char* emitter;
      U32 age;
      Point3F velocity;
      Point3F corners[4];
   } rows[] = {
       {"billboard",
        "sizes[0] = 2; sizes[1] = 2; sizes[2] = 2; sizes[3] = 2;",
        "",
        0,
        Point3F(0, 0, 0),
        {Point3F(-1, 0, 1), Point3F(-1, 0, -1), Point3F(1, 0, -1), Point3F(1, 0, 1)}},
       {"billboard turned a quarter",
        "sizes[0] = 2; sizes[1] = 2; sizes[2] = 2; sizes[3] = 2; "
        "spinRandomMin = 180; spinRandomMax = 180;",
        "",
        500,
        Point3F(0, 0, 0),
        {Point3F(-1, 0, -1), Point3F(1, 0, -1), Point3F(1, 0, 1), Point3F(-1, 0, 1)}},
       {"oriented on velocity",
        "sizes[0] = 2; sizes[1] = 2; sizes[2] = 2; sizes[3] = 2;",
        "orientParticles = true;",
        0,
        Point3F(0, 0, 1),
        {Point3F(-1, 0, -1), Point3F(1, 0, -1), Point3F(1, 0, 1), Point3F(-1, 0, 1)}},
       {"oriented without velocity",
        "sizes[0] = 2; sizes[1] = 2; sizes[2] = 2; sizes[3] = 2;",
        "orientParticles = true;",
        0,
        Point3F(0, 0, 0),
        {Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 0)}},
       {"aligned",
        "sizes[0] = 2; sizes[1] = 2; sizes[2] = 2; sizes[3] = 2;",
        "alignParticles = true; alignDirection = \"0 3 0\";",
        0,
        Point3F(0, 0, 0),
        {Point3F(1, 0, -1), Point3F(1, 0, 1), Point3F(-1, 0, 1), Point3F(-1, 0, -1)}},
       {"aligned turned a quarter about its direction",
        "sizes[0] = 2; sizes[1] = 2; sizes[2] = 2; sizes[3] = 2; "
        "spinRandomMin = 180; spinRandomMax = 180;",
        "alignParticles = true; alignDirection = \"0 3 0\";",
        500,
        Point3F(0, 0, 0),
        {Point3F(-1, 0, -1), Point3F(1, 0, -1), Point3F(1, 0, 1), Point3F(-1, 0, 1)}},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.name);
      // Rows reuse the two datablock names. The guards are for the first row, where neither exists
      // yet.
      eval("if (isObject(Still)) Still.delete(); if (isObject(Dot)) Dot.delete();");
      declare(std::string("lifetimeMS = 10000; ") + row.particle,
              std::string("ejectionPeriodMS = 100; ") + row.emitter);
      ParticleEmitter* emitter = makeEmitter(still());
      emitAt(emitter, Point3F(0, 0, 0));
      Particle* particle = emitter->newestParticle();
      // Age and velocity are set directly instead of advancing a frame, so the particle keeps its
      // place at the origin and the corners can be given as plain offsets.
      particle->currentAge = row.age;
      particle->velocity = row.velocity;
      emitter->copyToVB(Point3F(0, -10, 0), ColorF(1, 1, 1, 1));
      // The texture corners keep the same order for each way of building the quad; only the
      // positions change.
      const GFXVertexPCT* v = emitter->builtVertices();
      for (U32 i = 0; i < 4; i++)
      {
         expectPoint(v[i].point, row.corners[i], "corner");
         EXPECT_EQ(v[i].texCoord.x, plainUV[i].x) << i;
         EXPECT_EQ(v[i].texCoord.y, plainUV[i].y) << i;
      }
      emitter->deleteObject();
   }
}

// 250 ms at 10 frames a second is 2.5 frames, which shows frame 2.
TEST_F(ParticleEmitterTest, AnAnimatedParticleShowsTheFrameOfItsAge)
{
   declare("lifetimeMS = 10000; animateTexture = true; animTexTiling = \"4 2\"; animTexFrames = \"0-7\"; "
           "framesPerSec = 10;",
           "ejectionPeriodMS = 100;");
   ParticleData* dot = Sim::lookupObjectOf<ParticleData>("Dot");
   // The datablock isn't preloaded in this test, so its tables are built by hand before they are
   // read.
   dot->buildAnimationTables();
   ParticleEmitter* emitter = makeEmitter(still());
   emitAt(emitter, Point3F(0, 0, 0));
   emitter->newestParticle()->currentAge = 250;
   emitter->copyToVB(Point3F(0, -10, 0), ColorF(1, 1, 1, 1));
   const GFXVertexPCT* v = emitter->builtVertices();
   // tileUVs holds the grid points of the tiling row by row, and 4 tiles across have 5 points in a
   // row. Frame 2 starts at point 2, its lower corners are 2 + 5 = 7 and 8, and its upper right is
   // 3.
   const U32 corners[4] = {2, 7, 8, 3};
   for (U32 i = 0; i < 4; i++)
   {
      EXPECT_EQ(v[i].texCoord.x, dot->tileUVs[corners[i]].x) << i;
      EXPECT_EQ(v[i].texCoord.y, dot->tileUVs[corners[i]].y) << i;
   }
   // Tables built for one tiling are read with it, whatever the field says since.
   dot->animTexTiling.set(16, 16);
   emitter->copyToVB(Point3F(0, -10, 0), ColorF(1, 1, 1, 1));
   // A tiling of 16 read from the field would make the row 17 points long and look for this corner
   // at 2 + 17 = 19 instead of 7.
   EXPECT_EQ(emitter->builtVertices()[1].texCoord.x, dot->tileUVs[7].x);
}

// The particles are ejected at y = 5, 1, 3 and seen from y = -10. Unsorted slots run from newest
// to oldest, sorted ones from farthest to nearest, and reverseOrder turns either order round.
TEST_F(ParticleEmitterTest, SlotsFollowAgeOrDepthAndTheReverseFlag)
{
   const struct
   {
      const char* fields;
      std::vector<F32> slotYs;
   } rows[] = {{"", {3, 1, 5}},
               {"reverseOrder = true;", {5, 1, 3}},
               {"sortParticles = true;", {5, 3, 1}},
               {"sortParticles = true; reverseOrder = true;", {1, 3, 5}}};
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.fields);
      eval("if (isObject(Still)) Still.delete(); if (isObject(Dot)) Dot.delete();");
      declare("lifetimeMS = 10000;", std::string("ejectionPeriodMS = 100; ") + row.fields);
      ParticleEmitter* emitter = makeEmitter(still());
      for (F32 y : {5.0f, 1.0f, 3.0f})
         emitAt(emitter, Point3F(0, y, 0));
      emitter->copyToVB(Point3F(0, -10, 0), ColorF(1, 1, 1, 1));
      const GFXVertexPCT* v = emitter->builtVertices();
      // Each particle takes four vertices in a row. A billboard here has the same y at all its
      // corners, so the first vertex is enough to tell which particle is in the slot.
      for (U32 slot = 0; slot < 3; slot++)
         EXPECT_FLOAT_EQ(v[4 * slot].point.y, row.slotYs[slot]) << slot;
      emitter->deleteObject();
   }
}

// With factor 0 the colour passes unchanged, 0.5 x 255 giving 128. With factor 1 it is multiplied
// by the ambient light, 0.5 x 0.5 x 255 giving 64. A factor of 7 gives the same as 1, and alpha
// stays 255 throughout.
TEST_F(ParticleEmitterTest, TheAmbientFactorWeighsTheColourTowardsTheLight)
{
   const struct
   {
      const char* factor;
      ColorF ambient;
      ColorI bytes;
   } rows[] = {{"0", ColorF(0.5f, 0.5f, 0.5f, 1), ColorI(128, 64, 255, 255)},
               {"1", ColorF(0.5f, 0.5f, 0.5f, 1), ColorI(64, 32, 128, 255)},
               {"7", ColorF(0.5f, 0.5f, 0.5f, 1), ColorI(64, 32, 128, 255)}};
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.factor);
      eval("if (isObject(Still)) Still.delete(); if (isObject(Dot)) Dot.delete();");
      declare("lifetimeMS = 10000; colors[0] = \"0.5 0.25 1 1\"; colors[1] = \"0.5 0.25 1 1\"; "
              "colors[2] = \"0.5 0.25 1 1\"; colors[3] = \"0.5 0.25 1 1\";",
              std::string("ejectionPeriodMS = 100; ambientFactor = ") + row.factor + ";");
      ParticleEmitter* emitter = makeEmitter(still());
      emitAt(emitter, Point3F(0, 0, 0));
      emitter->copyToVB(Point3F(0, -10, 0), row.ambient);
      // Comparing the packed values checks the four channels at once, in the byte order the vertex
      // format uses.
      for (U32 i = 0; i < 4; i++)
         EXPECT_EQ(emitter->builtVertices()[i].color.packed, GFXVertexColor(row.bytes).packed) << i;
      emitter->deleteObject();
   }
}

TEST_F(ParticleEmitterTest, EqualKeyTimesTakeTheLaterKey)
{
   ParticleEmitter* emitter =
       emitOne("lifetimeMS = 1000; times[1] = 0; times[2] = 0; times[3] = 1; sizes[0] = 1; "
               "sizes[1] = 2; sizes[2] = 4; sizes[3] = 8;",
               "ejectionPeriodMS = 100;");
   Particle* particle = emitter->newestParticle();
   // Age 0: the first key at or after 0 is key 1 at the same time as key 0.
   EXPECT_EQ(particle->size, 2.0f);
   // Keys 0 and 1 lie at the same time, so interpolating between them would divide zero by zero;
   // the colour must not become NaN.
   EXPECT_TRUE(std::isfinite(particle->color.red));
   emitter->advanceFrame(0.5f);
   // Halfway through its life the particle lies between key 2 at time 0 and key 3 at time 1, so
   // its size goes from 4 towards 8 and reaches 6.
   EXPECT_FLOAT_EQ(particle->size, 4.0f + 4.0f * 0.5f);
}

// With useEmitterSizes and useEmitterColors on, a particle takes its keys from the emitter. Until
// setSizes and setColors are called those equal the particle datablock's, so the first particle is
// still 3 wide and red.
TEST_F(ParticleEmitterTest, TheEmittersOwnKeysStartAsTheParticlesAndTakeOver)
{
   declare(
       "lifetimeMS = 1000; sizes[0] = 3; sizes[1] = 3; sizes[2] = 3; sizes[3] = 3; "
       "colors[0] = \"1 0 0 1\"; colors[1] = \"1 0 0 1\"; colors[2] = \"1 0 0 1\"; colors[3] = \"1 0 0 1\";",
       "ejectionPeriodMS = 100; useEmitterSizes = true; useEmitterColors = true;");
   ParticleEmitter* emitter = makeEmitter(still());
   emitAt(emitter, Point3F(0, 0, 0));
   EXPECT_EQ(emitter->newestParticle()->size, 3.0f);
   EXPECT_EQ(emitter->newestParticle()->color, ColorF(1, 0, 0, 1));
   const F32 sizes[4] = {5, 5, 5, 5};
   const ColorF colors[4] = {ColorF(0, 0, 1, 1), ColorF(0, 0, 1, 1), ColorF(0, 0, 1, 1), ColorF(0, 0, 1, 1)};
   emitter->setSizes(sizes);
   emitter->setColors(colors);
   emitAt(emitter, Point3F(0, 0, 0));
   EXPECT_EQ(emitter->newestParticle()->size, 5.0f);
   EXPECT_EQ(emitter->newestParticle()->color, ColorF(0, 0, 1, 1));
}

// The box grows by half the particle size along X and Z but not along Y, so one particle of size 4
// gives a box of no depth.
TEST_F(ParticleEmitterTest, TheBoxCoversTheParticlesButNotAlongY)
{
   declare("lifetimeMS = 10000; sizes[0] = 4; sizes[1] = 4; sizes[2] = 4; sizes[3] = 4;",
           "ejectionPeriodMS = 100;");
   ParticleEmitter* emitter = makeEmitter(still());
   emitAt(emitter, Point3F(0, 0, 0));
   expectPoint(emitter->getObjBox().minExtents, Point3F(-2, 0, -2), "min");
   expectPoint(emitter->getObjBox().maxExtents, Point3F(2, 0, 2), "max");
   // Entries 0, 5 and 10 are the matrix diagonal: the box's width of 4 along X and Z, and 1 along
   // Y although the box has no extent there.
   const MatrixF& scale = emitter->billboardObjToWorld();
   EXPECT_FLOAT_EQ(scale[0], 4.0f);
   EXPECT_FLOAT_EQ(scale[5], 1.0f);
   EXPECT_FLOAT_EQ(scale[10], 4.0f);

   // The box after a later emission holds the particles where they have moved since.
   Particle* first = emitter->newestParticle();
   first->velocity.set(0, 0, -10);
   emitter->advanceFrame(0.5f);
   // The fall is read back rather than computed, so the expected box doesn't depend on the
   // datablock's default acceleration.
   const F32 fallen = first->position.z;
   ASSERT_LT(fallen, -4.0f);
   emitAt(emitter, Point3F(3, 0, 0));
   // The lower Z comes from the first particle's present place and the upper X from the new one, 3
   // + 2 = 5. A box that only added the new particle to the old extents would still end at z = -2.
   expectPoint(emitter->getObjBox().minExtents, Point3F(-2, 0, fallen - 2), "min after the fall");
   expectPoint(emitter->getObjBox().maxExtents, Point3F(5, 0, 2), "max after the fall");
}

namespace
{
/// Keeps a copy of every particle instance the pass hands it.
class CatchingTestBin : public RenderBinManager
{
public:
   void submitInstance(RenderInst* inst) override
   {
      // The cast holds because the bin is registered for the "Particle" type alone. The copy is
      // shallow: its matrix and buffer pointers still refer to the submitted data, so they are
      // read before the emitter is deleted.
      caught.push_back(*static_cast<ParticleRenderInst*>(inst));
   }
   std::vector<ParticleRenderInst> caught;
};
} // namespace

// The diffuse pass draws the emitter, the reflection pass draws it only with renderReflection, and
// the shadow pass leaves it out even then. A refused emitter submits nothing at all.
TEST_F(ParticleEmitterTest, TheRenderInstanceCarriesTheBatchInTheDrawingPasses)
{
   GFXTest::RecordingDevice device;
   // Each row's scene state is built from the device's view, so the view has to be set before the
   // loop.
   device.applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
   RenderPassManager* pass = new RenderPassManager();
   ASSERT_TRUE(pass->registerWithSim());
   CatchingTestBin* bin = new CatchingTestBin();
   bin->addRenderInstType("Particle");
   pass->addManager(bin);

   const struct
   {
      const char* name;
      const char* emitter;
      ScenePassType passType;
      bool drawn;
   } rows[] = {
       {"diffuse", "blendStyle = ADDITIVE; softnessDistance = 3; highResOnly = true;", SPT_Diffuse, true},
       {"reflection", "renderReflection = true;", SPT_Reflect, true},
       {"reflection refused", "renderReflection = false;", SPT_Reflect, false},
       {"shadow", "renderReflection = true;", SPT_Shadow, false},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.name);
      declare("lifetimeMS = 10000; sizes[0] = 2; sizes[1] = 2; sizes[2] = 2; sizes[3] = 2;",
              std::string("ejectionPeriodMS = 100; ") + row.emitter);
      String error;
      ASSERT_TRUE(Sim::lookupObjectOf<ParticleData>("Dot")->preload(false, error)) << error.chars();
      ASSERT_TRUE(still()->preload(false, error)) << error.chars();
      ParticleEmitter* emitter = makeEmitter(still());
      emitAt(emitter, Point3F(0, 10, 0));
      ASSERT_EQ(emitter->particleCount(), 1);

      bin->caught.clear();
      SceneRenderState state(nullptr, row.passType, SceneViewState::fromDevice(), pass, false);
      emitter->submitRenderInstances(&state);
      ASSERT_EQ(bin->caught.size(), row.drawn ? 1u : 0u);
      if (row.drawn)
      {
         const ParticleRenderInst& inst = bin->caught[0];
         EXPECT_EQ(inst.type, RenderInstType::Particle().key());
         EXPECT_TRUE(inst.isTranslucent);
         // The camera stands at the origin, the box of the particle 10 along y.
         EXPECT_FLOAT_EQ(inst.distanceSquared, 100.0f);
         EXPECT_EQ(inst.primitiveCount, 2u);
         EXPECT_EQ(inst.vertexCount, 4u);
         EXPECT_EQ(inst.blendStyle, U8(still()->blendStyle));
         EXPECT_EQ(inst.lowResAllowed, !still()->highResOnly);
         EXPECT_EQ(inst.softnessDistance, still()->softnessDistance);
         ASSERT_NE(inst.vertexBuffer, nullptr);
         EXPECT_NE(inst.vertexBuffer->get(), nullptr);
         // The index buffer belongs to the datablock and the instance only points at it.
         EXPECT_EQ(inst.primitiveBuffer, &still()->quadIndexBuffer);
         // Without a texture the vertex buffer sorts the batch.
         EXPECT_EQ(inst.diffuseTexture, nullptr);
         // Without a texture the key is the low 32 bits of the vertex buffer's address.
         EXPECT_EQ(inst.sortKey, U64(uintptr_t(inst.vertexBuffer->get())) & 0xFFFFFFFFu);
         // The billboard matrix: the batch's, times the box scale placed where the emitter last was.
         ASSERT_NE(inst.modelViewProj, nullptr);
         ASSERT_NE(inst.billboardModelViewProj, nullptr);
         MatrixF billboard = emitter->billboardObjToWorld();
         billboard.setPosition(Point3F(0, 10, 0));
         const MatrixF expected = *inst.modelViewProj * billboard;
         for (U32 i = 0; i < 16; i++)
            EXPECT_NEAR((*inst.billboardModelViewProj)[i], expected[i], 1e-5f) << "entry " << i;
         bool placed = false;
         for (U32 i = 0; i < 16; i++)
            placed = placed || (*inst.billboardModelViewProj)[i] != (*inst.modelViewProj)[i];
         EXPECT_TRUE(placed) << "the billboard matrix adds the box scale and the place";
      }
      // The emitter goes before the datablocks it uses, and those go so that the next row can
      // declare the names again.
      emitter->deleteObject();
      eval("Still.delete(); Dot.delete();");
   }
   pass->deleteObject();
}

// One call asks for 20000 ms / 1 ms = 20000 particles, more than the 16384 quads allowed. The
// lifetime is longer than the whole call, so the count is held down by the limit and not by
// particles expiring.
TEST_F(ParticleEmitterTest, AnEmitterKeepsAtMostTheIndexBuffersParticles)
{
   declare("lifetimeMS = 100000;", "ejectionPeriodMS = 1;");
   ParticleEmitter* emitter = makeEmitter(still());
   emitter->emitParticles(Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 1), Point3F(0, 0, 0), 20000);
   EXPECT_EQ(U32(emitter->particleCount()), ParticleEmitterData::MaxQuads);
   EXPECT_TRUE(mCapture.has(1,
                            "ParticleEmitter - more than 16384 live particles asked of one emitter; the rest "
                            "are dropped"));
}

TEST_F(ParticleEmitterTest, SelfDeletionWhileTheClientListWalks)
{
   declare("lifetimeMS = 40;", "ejectionPeriodMS = 100;");
   // Two emitters in the client's list; the first one's particle dies and it deletes itself on the
   // next tick while the list walks on to the second.
   ParticleEmitter* first = makeEmitter(still());
   ParticleEmitter* second = makeEmitter(still());
   emitAt(first, Point3F(0, 0, 0));
   emitAt(second, Point3F(0, 0, 0));
   ASSERT_TRUE(first->isTicking());
   ASSERT_TRUE(second->isTicking());
   // With a live particle deleteWhenEmpty only marks the emitter; the deletion comes on a later
   // tick, once the last particle is gone.
   first->deleteWhenEmpty();
   second->deleteWhenEmpty();
   // The ids are kept because the pointers dangle once the emitters delete themselves, and looking
   // up an id shows whether its object still exists.
   const SimObjectId firstId = first->getId();
   const SimObjectId secondId = second->getId();
   for (U32 i = 0; i < 6; i++)
      ClientProcessList::get()->advanceMs(ProcessList::TickMs);
   EXPECT_EQ(Sim::objectById(firstId), nullptr);
   EXPECT_EQ(Sim::objectById(secondId), nullptr);

   // An empty emitter told to go goes at once; a second call after that does nothing.
   ParticleEmitter* empty = makeEmitter(still());
   const SimObjectId emptyId = empty->getId();
   empty->deleteWhenEmpty();
   EXPECT_EQ(Sim::objectById(emptyId), nullptr);
}

// Particles point at their datablock, so deleting it must remove them from live emitters as well
// as take its entry out of the emitter datablock's list.
TEST_F(ParticleEmitterTest, ADeletedParticleDatablockTakesItsParticlesAlong)
{
   // As when a server gives the datablock's id to another datablock while its particles fly.
   declare("lifetimeMS = 10000;", "ejectionPeriodMS = 100;");
   ParticleEmitter* emitter = makeEmitter(still());
   for (U32 i = 0; i < 3; i++)
      emitAt(emitter, Point3F(F32(i), 0, 0));
   ASSERT_EQ(emitter->particleCount(), 3);
   eval("Dot.delete();");
   EXPECT_EQ(emitter->particleCount(), 0);
   EXPECT_EQ(emitter->newestParticle(), nullptr);
   EXPECT_TRUE(still()->particleDataBlocks.empty());
   // A new particle's datablock is picked by a remainder of the list's size, which would be a
   // division by zero for the empty list. The emitter has to eject nothing here, and ageing and
   // building vertices must cope with no particles.
   emitAt(emitter, Point3F(0, 0, 0));
   emitter->advanceFrame(0.1f);
   emitter->copyToVB(Point3F(0, -10, 0), ColorF(1, 1, 1, 1));
   EXPECT_EQ(emitter->particleCount(), 0);
}

// Registration fails when the group ClientMissionCleanup can't be found, even though the datablock
// was accepted.
TEST_F(ParticleEmitterTest, WithoutTheCleanupGroupAnEmitterDoesNotRegister)
{
   declare("", "");
   eval("ClientMissionCleanup.delete();");
   ParticleEmitter* emitter = new ParticleEmitter();
   ASSERT_TRUE(emitter->onNewDataBlock(still(), false));
   EXPECT_FALSE(emitter->registerWithSim());
   // The emitter never got registered, so it is freed with a plain delete instead of deleteObject.
   delete emitter;
   // The group is created again because registering an emitter depends on it.
   eval("new SimGroup(ClientMissionCleanup);");
}
} // namespace
