// Rigid shapes over a local connection: a box dropped on the server rests on a floor and its
// ghost agrees; corrections are absorbed in the partial tick or walked over warp ticks; a client
// without updates simulates 30 ticks and then holds; hostile body states are refused or mended;
// a ghost makes its emitters, trails its camera and retires the emitters when it goes; a ghost
// plays the water sound of its speed as it enters or leaves water, and the impact sound of the
// change of speed when it strikes something.

#include "console/simSet.h"
#include "core/stream/bitStream.h"
#include "gameObjects/effects/particleEmitter.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/rigidShape.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/staticShape.h"
#include "gui/guiSoundTestSupport.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxTestMedia.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

class RigidShapeNetTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      writeShapeFile("shapes/itemBox.dts", *TSShapeTest::makeItemBox());
      execFixture("rigidShape.cs");
      connectLocalClient();
      // Both ends collide with the one floor in the container; neither rigid copy is in it, so
      // the ghost never meets its own server copy.
      floor = new StaticShape();
      floor->assignDataBlock(Sim::lookupObjectOf<StaticShapeData>("RigidGroundData"));
      floor->setScale(Point3F(100, 100, 1));
      ASSERT_TRUE(floor->registerWithSim());
      Sim::rootGroup()->addObject(floor);
      floor->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 0, -0.4f)));
      inContainer(floor);
      box = new RigidShape();
      box->assignDataBlock(Sim::lookupObjectOf<RigidShapeData>("RigidBox"));
      box->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 0, 1)));
      ASSERT_TRUE(box->registerWithSim());
      Sim::rootGroup()->addObject(box);
      box->enterGhostAlwaysSet();
      startGhosting();
      ghost = dynamic_cast<RigidShape*>(box->clientObject());
      ASSERT_NE(ghost, nullptr);
   }
   /// A ghosted box with dust, a dust trail and splash emitter 1 (all of one spray).
   RigidShape* makeDusty()
   {
      eval("datablock ParticleData(RigidSpray) {};"
           "datablock ParticleEmitterData(RigidSprayEmitter) { particles = \"RigidSpray\"; };"
           "datablock RigidShapeData(RigidDusty : RigidBox) { dustEmitter = RigidSprayEmitter; "
           "dustTrailEmitter = RigidSprayEmitter; splashEmitter[1] = RigidSprayEmitter; };");
      RigidShape* dusty = new RigidShape();
      dusty->assignDataBlock(Sim::lookupObjectOf<RigidShapeData>("RigidDusty"));
      dusty->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(5, 0, 1)));
      EXPECT_TRUE(dusty->registerWithSim());
      Sim::rootGroup()->addObject(dusty);
      dusty->enterGhostAlwaysSet();
      passes(8);
      return dusty;
   }

   StaticShape* floor = nullptr;
   RigidShape* box = nullptr;
   RigidShape* ghost = nullptr;
};

TEST_F(RigidShapeNetTest, TheGhostStartsWhereTheServerPlacedIt)
{
   EXPECT_EQ(ghost->transformRef().getPosition(), Point3F(0, 0, 1));
   EXPECT_EQ(ghost->tickEndPosition, Point3F(0, 0, 1));
   EXPECT_EQ(ghost->warpLength, 0);
   EXPECT_EQ(ghost->rigidData, box->rigidData);
}

TEST_F(RigidShapeNetTest, AGhostMakesItsEmittersAndRetiresThemWhenItGoes)
{
   RigidShape* dusty = makeDusty();
   RigidShape* copy = dynamic_cast<RigidShape*>(dusty->clientObject());
   ASSERT_NE(copy, nullptr);
   EXPECT_EQ(dusty->dustEmitter, nullptr) << "the server makes none";
   SimObjectPtr<ParticleEmitter> dust = copy->dustEmitter;
   SimObjectPtr<ParticleEmitter> trail = copy->dustTrailEmitter;
   SimObjectPtr<ParticleEmitter> splash = copy->splashEmitters[1];
   EXPECT_NE(dust, nullptr);
   EXPECT_NE(trail, nullptr);
   EXPECT_NE(splash, nullptr);
   EXPECT_EQ(copy->splashEmitters[0], nullptr) << "an unset splash emitter is not made";

   // The drawn camera trails the velocity and decays back.
   RigidShapeData* data = copy->rigidData;
   data->cameraLag = 0.5f;
   data->cameraDecay = 2.0f;
   // (No splash: the emitters keep no particles to finish.)
   data->splashFreqMod = 0.0f;
   copy->body.linearVelocity.set(0.0f, 4.0f, 0.0f);
   copy->advanceFrame(0.1f);
   EXPECT_NEAR(copy->cameraLagOffset.y, -0.2f, 1e-6f);
   copy->advanceFrame(0.1f);
   EXPECT_NEAR(copy->cameraLagOffset.y, -0.36f, 1e-6f);

   // Without particles to finish, the retired emitters go at once; the trail goes with the ghost.
   dusty->deleteObject();
   passes(8);
   EXPECT_EQ(dust, nullptr);
   EXPECT_EQ(splash, nullptr);
   EXPECT_EQ(trail, nullptr);
}

TEST_F(RigidShapeNetTest, SplashesEmitBySpeedAboveTheirEpsilonWhetherOrNotInWater)
{
   RigidShape* copy = dynamic_cast<RigidShape*>(makeDusty()->clientObject());
   ASSERT_NE(copy, nullptr);
   ParticleEmitter* splash = copy->splashEmitters[1];
   ASSERT_NE(splash, nullptr);
   RigidShapeData* data = copy->rigidData;
   data->splashVelEpsilon = 1.0f;
   data->splashFreqMod = 100.0f;
   copy->submersion = 0.0f;
   // Below the epsilon the speed counts as 0 (0.9 would emit 900 ms); above it one second at 10
   // emits 1000 ms of spray, one particle each 100 ms; an absurd rate is held to 1000 ms a step.
   const struct
   {
      F32 speed;
      F32 rate;
      S32 added;
   } cases[] = {{0.9f, 1000.0f, 0}, {10.0f, 100.0f, 10}, {10.0f, 1e12f, 10}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::to_string(c.speed) + " at rate " + std::to_string(c.rate));
      data->splashFreqMod = c.rate;
      copy->body.linearVelocity.set(c.speed, 0.0f, 0.0f);
      const S32 before = splash->particleCount();
      copy->emitSplashes(1.0f);
      EXPECT_NEAR(splash->particleCount() - before, c.added, 1);
   }
}

TEST_F(RigidShapeNetTest, ABoxDroppedOnTheServerRestsAndItsGhostAgrees)
{
   // Server and client tick together; the client hears of every tick.
   for (S32 tick = 0; tick < 200; tick++)
   {
      box->tickStep(nullptr);
      ghost->tickStep(nullptr);
      passes(1);
   }
   ASSERT_GT(box->lowEnergySteps, 10);
   const Point3F rest = box->transformRef().getPosition();
   EXPECT_GE(box->getWorldBox().minExtents.z, -0.01f);
   EXPECT_LE(box->getWorldBox().minExtents.z, 0.1f);
   // The ghost holds the server's body state and, once any warp is walked, draws it there.
   EXPECT_LT((ghost->body.position - box->body.position).len(), 1e-3f);
   EXPECT_EQ(ghost->body.orientation, box->body.orientation);
   EXPECT_EQ(ghost->body.linearMomentum, box->body.linearMomentum);
   while (ghost->warpDone < ghost->warpLength)
      ghost->tickStep(nullptr);
   EXPECT_LT((ghost->transformRef().getPosition() - rest).len(), 2e-3f);
   for (U32 i = 0; i < 16; i++)
      EXPECT_NEAR(ghost->transformRef()[i], box->transformRef()[i], 2e-3f) << i;
}

TEST_F(RigidShapeNetTest, CorrectionsAreAbsorbedOrWalkedToTheServersState)
{
   SceneContainer::global().removeObject(floor);
   const Point3F start(0, 0, 50);
   const F32 perTick = 5.0f * 0.032f;
   // Drawn at the end of the tick (fraction 0) or halfway through it.
   const struct
   {
      F32 fraction;
      F32 ticksWorth;
      S32 warpTicks;
   } cases[] = {{0.0f, 0.0f, 0}, {0.0f, 1.4f, 2}, {0.0f, 2.6f, 3}, {0.0f, 10.0f, 3},
                {0.5f, 0.3f, 0}, {0.5f, 2.6f, 3}, {0.5f, 10.0f, 3}};
   for (const auto& c : cases)
   {
      box->setTransform(MatrixF(EulerAnglesF(0, 0, 0), start));
      box->body.stopMotion();
      box->body.linearMomentum.set(5, 0, 0);
      box->body.refreshVelocities();
      box->freezeSim(true);
      passes(2);
      // Frozen at the start, drawn at the end of its tick: the next update is off by 'ticksWorth'.
      ghost->tickStep(nullptr);
      ghost->interpolateStep(c.fraction);
      const Point3F drawn = ghost->tickEndPosition + ghost->tickBackDelta * c.fraction;
      const Point3F corrected = drawn + Point3F(c.ticksWorth * perTick, 0, 0);
      box->SceneObject::setTransform(MatrixF(EulerAnglesF(0, 0, 0), corrected));
      box->body.position = corrected;
      box->markDirtyBits(RigidShape::PositionMask);
      passes(2);
      EXPECT_EQ(ghost->warpLength, c.warpTicks) << c.fraction << " " << c.ticksWorth;
      for (S32 tick = 0; tick < c.warpTicks; tick++)
         ghost->tickStep(nullptr);
      // Every warp lands on the server's state, also one that set out from a partial tick.
      const Point3F reached = c.warpTicks > 0 ? ghost->transformRef().getPosition() : ghost->tickEndPosition;
      EXPECT_LT((reached - corrected).len(), 1e-3f) << c.fraction << " " << c.ticksWorth;
   }
}

TEST_F(RigidShapeNetTest, AClientWithoutUpdatesSimulatesThirtyTicksThenHolds)
{
   SceneContainer::global().removeObject(floor);
   box->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 0, 500)));
   box->tickStep(nullptr);
   passes(2);
   ASSERT_EQ(ghost->extrapolationTicks, RigidShape::ExtrapolationTicks);
   // A warp towards the update comes first and counts for nothing.
   while (ghost->warpDone < ghost->warpLength)
      ghost->tickStep(nullptr);
   for (S32 tick = 0; tick < 30; tick++)
      ghost->tickStep(nullptr);
   const Point3F held = ghost->transformRef().getPosition();
   EXPECT_LT(held.z, 499.0f);
   ghost->tickStep(nullptr);
   ghost->tickStep(nullptr);
   EXPECT_EQ(ghost->transformRef().getPosition(), held);
}

TEST_F(RigidShapeNetTest, HostileBodyStatesAreMendedOrRefused)
{
   // Half again as long: normalised on arrival.
   box->body.orientation = RotationQuatF(0, 0, 0, 1.5f);
   box->markDirtyBits(RigidShape::PositionMask);
   passes(2);
   EXPECT_EQ(ghost->body.orientation, RotationQuatF(0, 0, 0, 1));
   EXPECT_FALSE(NetConnection::hasPacketError());

   // A momentum that is no number is an invalid packet; the ghost never takes it.
   SimObjectPtr<RigidShape> watched(ghost);
   box->body.orientation = RotationQuatF();
   box->body.angularMomentum.y = std::numeric_limits<F32>::quiet_NaN();
   box->markDirtyBits(RigidShape::PositionMask);
   passes(4);
   EXPECT_TRUE(NetConnection::hasPacketError());
   EXPECT_EQ(
       std::string(NetConnection::lastPacketError()).rfind("Invalid packet RigidShape::unpackUpdate", 0), 0u);
   if (RigidShape* left = watched)
   {
      EXPECT_TRUE(std::isfinite(left->body.angularMomentum.y));
   }
   box->body.angularMomentum.y = 0.0f;
}

TEST_F(RigidShapeNetTest, AnUpdateCutShortInItsBodyStateIsAnInvalidPacket)
{
   passes(2);
   const Point3F before = ghost->body.linearMomentum;
   std::vector<U8> buffer(1024);
   BitStream stream(buffer.data(), S32(buffer.size()));
   box->packUpdate(server, RigidShape::PositionMask, &stream);
   // The body state ends with three momenta, the resting flag and the suspension flags: the stream
   // ends five floats before that end.
   BitStream shortened(buffer.data(), (stream.getBitPosition() - 5 * 32) / 8);
   NetConnection::recordPacketError("%s", "");
   ghost->unpackUpdate(client, &shortened);
   EXPECT_EQ(
       std::string(NetConnection::lastPacketError()).rfind("Invalid packet RigidShape::unpackUpdate", 0), 0u);
   EXPECT_EQ(ghost->body.linearMomentum, before);
   NetConnection::recordPacketError("%s", "");
}

/// The ghost's sounds on the null device: each named profile plays one file and fills its slot of
/// the ghost's datablock (emptied again at the end).
class RigidShapeSoundTest : public RigidShapeNetTest
{
protected:
   void TearDown() override
   {
      if (RigidShapeData* data = ghost ? ghost->rigidData : nullptr)
         for (SFXTrack*& track : data->sounds)
            track = nullptr;
      sound.reset();
      RigidShapeNetTest::TearDown();
   }
   void giveSounds(std::initializer_list<std::pair<const char*, S32>> profiles)
   {
      sound = std::make_unique<GuiTest::NullSound>();
      ASSERT_TRUE(sound->ok);
      SFXTestMedia::writeFile(folder.file("sound.wav"), SFXTestMedia::wavFile(1, 1000, 8, 2000));
      ASSERT_NE(ghost->rigidData, nullptr);
      for (const auto& [name, slot] : profiles)
      {
         eval(("datablock SFXProfile(" + std::string(name) + ") { filename = \"" + folder.file("sound.wav") +
               "\"; };")
                  .c_str());
         ghost->rigidData->sounds[slot] = Sim::lookupObjectOf<SFXProfile>(name);
         ASSERT_NE(ghost->rigidData->sounds[slot], nullptr);
      }
   }
   /// Runs one step of the ghost at the velocity and answers the profile it started, if any.
   std::string stepPlays(const Point3F& velocity)
   {
      ghost->body.linearMomentum = velocity * ghost->body.bodyMass;
      ghost->body.refreshVelocities();
      SimSet* sources = Sim::getSFXSourceSet();
      const U32 before = sources->size();
      ghost->integrateStep(0.004f);
      if (sources->size() == before)
         return "";
      EXPECT_EQ(sources->size(), before + 1) << "one sound a step";
      SFXSource* source = dynamic_cast<SFXSource*>(sources->at(sources->size() - 1));
      return source && source->getTrack() ? source->getTrack()->getName() : "?";
   }

   VL2Test::TempFolder folder;
   std::unique_ptr<GuiTest::NullSound> sound;
};

TEST_F(RigidShapeSoundTest, AGhostPlaysTheWaterSoundOfItsSpeedAsItEntersOrLeavesWater)
{
   giveSounds({{"WaterHard", RigidShapeData::ImpactWaterHard},
               {"WaterMedium", RigidShapeData::ImpactWaterMedium},
               {"WaterEasy", RigidShapeData::ImpactWaterEasy},
               {"WaterExit", RigidShapeData::ExitingWater}});
   RigidShapeData* data = ghost->rigidData;
   data->hardSplashSoundVelocity = 10.0f;
   data->mediumSplashSoundVelocity = 5.0f;
   data->softSplashSoundVelocity = 2.0f;
   data->exitSplashSoundVelocity = 3.0f;

   // Entering counts from 0.8 of the body under water, leaving below it; each flips the report.
   const struct
   {
      bool reported;
      F32 submersion;
      F32 speed;
      const char* played;
      bool reportedAfter;
   } cases[] = {
       {false, 0.9f, 12.0f, "WaterHard", true}, {false, 0.9f, 7.0f, "WaterMedium", true},
       {false, 0.9f, 3.0f, "WaterEasy", true},  {false, 0.9f, 1.0f, "", true},
       {false, 0.7f, 12.0f, "", false},         {true, 0.5f, 4.0f, "WaterExit", false},
       {true, 0.5f, 1.0f, "", false},           {true, 0.9f, 12.0f, "", true},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::to_string(c.speed) + " at " + std::to_string(c.submersion));
      ghost->liquidReported = c.reported;
      ghost->submersion = c.submersion;
      EXPECT_EQ(VL2Test::lowerCase(stepPlays(Point3F(c.speed, 0, 0))), VL2Test::lowerCase(c.played));
      EXPECT_EQ(ghost->liquidReported, c.reportedAfter);
   }
}

TEST_F(RigidShapeSoundTest, AGhostThatStrikesTheFloorPlaysTheImpactSoundOfItsChangeOfSpeed)
{
   giveSounds({{"HitSoft", RigidShapeData::SoftImpactSound}, {"HitHard", RigidShapeData::HardImpactSound}});
   // Striking the floor at 10 with restitution 0.3 changes the velocity by about 13.
   const struct
   {
      F32 soft;
      F32 hard;
      const char* played;
   } cases[] = {{5.0f, 50.0f, "HitSoft"}, {5.0f, 10.0f, "HitHard"}, {30.0f, 50.0f, ""}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::to_string(c.soft) + " / " + std::to_string(c.hard));
      ghost->rigidData->softImpactSpeed = c.soft;
      ghost->rigidData->hardImpactSpeed = c.hard;
      ghost->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 0, 0.01f)));
      ghost->refreshCollisionSet(RigidShape::CollisionMask);
      EXPECT_EQ(VL2Test::lowerCase(stepPlays(Point3F(0, 0, -10))), VL2Test::lowerCase(c.played));
      EXPECT_GT(ghost->body.linearVelocity.z, 0.0f) << "the floor was struck";
   }
}
} // namespace
