// Rigid shapes on the server: a dropped box comes to rest on a floor and falls again when the floor
// goes, the steps per tick, freezing and resetting, opposing contacts with full restitution, and
// the datablock's stream and preload checks.

#include "gameObjects/rigidShape.h"
#include "console/console.h"
#include "console/engineAPI.h"
#include "console/scriptObjectTestSupport.h"
#include "core/stream/bitStream.h"
#include "gameObjects/item.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/staticShape.h"
#include "gameObjects/world/trigger.h"
#include "scene/sceneContainer.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

class RigidShapeTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      writeShapeFile("shapes/itemBox.dts", *TSShapeTest::makeItemBox());
      execFixture("rigidShape.cs");
      clearLog();
   }

   /// A box of the item cube stretched by 'scale', its bottom centre at 'position'.
   StaticShape* makeBlock(const Point3F& position, const Point3F& scale)
   {
      StaticShape* block = new StaticShape();
      block->assignDataBlock(Sim::lookupObjectOf<StaticShapeData>("RigidGroundData"));
      block->setScale(scale);
      EXPECT_TRUE(block->registerWithSim());
      Sim::rootGroup()->addObject(block);
      block->setTransform(MatrixF(EulerAnglesF(0, 0, 0), position));
      inContainer(block);
      return block;
   }
   /// A flat floor whose top is z = 0.
   StaticShape* makeFloor() { return makeBlock(Point3F(0, 0, -0.4f), Point3F(100, 100, 1)); }

   RigidShape* makeRigid(const char* data, const Point3F& position)
   {
      RigidShape* shape = new RigidShape();
      shape->assignDataBlock(Sim::lookupObjectOf<RigidShapeData>(data));
      shape->setTransform(MatrixF(EulerAnglesF(0, 0, 0), position));
      EXPECT_TRUE(shape->registerWithSim());
      Sim::rootGroup()->addObject(shape);
      inContainer(shape);
      return shape;
   }

   static void ticks(RigidShape* shape, S32 count)
   {
      for (S32 i = 0; i < count; i++)
         shape->tickStep(nullptr);
   }

   bool printed(const std::string& text) const
   {
      for (const auto& line : mCapture.all())
         if (line.text == text)
            return true;
      return false;
   }
};

TEST_F(RigidShapeTest, ADroppedBoxComesToRestOnTheFloorAndFallsWhenItGoes)
{
   StaticShape* floor = makeFloor();
   RigidShape* box = makeRigid("RigidBox", Point3F(0, 0, 1));
   EXPECT_EQ(log(), "onAdd RigidShape;");
   EXPECT_TRUE(box->getTypeMask() & VehicleObjectType);
   S32 tick = 0;
   for (; tick < 400 && box->lowEnergySteps <= 10; tick++)
      box->tickStep(nullptr);
   ASSERT_LT(tick, 400);
   // Lying on a face within the contact band, and held still from now on.
   ticks(box, 20);
   const Point3F resting = box->transformRef().getPosition();
   const F32 bottom = box->getWorldBox().minExtents.z;
   EXPECT_GE(bottom, -0.01f);
   EXPECT_LE(bottom, 0.1f);
   const Point3F up = box->transformRef().getRow(2);
   EXPECT_NEAR(std::max({std::fabs(up.x), std::fabs(up.y), std::fabs(up.z)}), 1.0f, 1e-3f);
   ticks(box, 30);
   EXPECT_EQ(box->transformRef().getPosition(), resting);
   EXPECT_EQ(box->body.linearMomentum, Point3F(0, 0, 0));
   // The position bit goes out after every simulated tick, resting or not.
   EXPECT_TRUE(box->dirtyMask() & RigidShape::PositionMask);

   // Without contacts the count starts again and the body falls.
   floor->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 0, -50)));
   box->tickStep(nullptr);
   EXPECT_EQ(box->lowEnergySteps, 0);
   ticks(box, 10);
   EXPECT_LT(box->transformRef().getPosition().z, resting.z - 0.1f);
}

TEST_F(RigidShapeTest, IntegrationSplitsTheTickIntoSteps)
{
   RigidShape* fine = makeRigid("RigidFine", Point3F(0, 0, 100));
   RigidShape* still = makeRigid("RigidStill", Point3F(5, 0, 100));
   RigidShape* coarse = makeRigid("RigidCoarse", Point3F(10, 0, 100));
   fine->tickStep(nullptr);
   still->tickStep(nullptr);
   coarse->tickStep(nullptr);
   // Four steps of 0.008 s: each moves by the velocity it started with.
   const F32 step = 0.008f;
   EXPECT_NEAR(fine->transformRef().getPosition().z, 100.0f - 20.0f * step * step * 6.0f, 1e-4f);
   EXPECT_NEAR(fine->body.linearVelocity.z, -20.0f * 0.032f, 1e-3f);
   EXPECT_EQ(coarse->transformRef().getPosition().z, 100.0f);
   EXPECT_NEAR(coarse->body.linearVelocity.z, -20.0f * 0.032f, 1e-3f);
   ticks(still, 10);
   EXPECT_EQ(still->transformRef().getPosition(), Point3F(5, 0, 100));
   EXPECT_EQ(still->body.linearVelocity, Point3F(0, 0, 0));
}

TEST_F(RigidShapeTest, AFrozenBodyKeepsItsMomentaAndResetStopsItAtOnce)
{
   RigidShape* box = makeRigid("RigidBox", Point3F(0, 0, 100));
   box->applyImpulse(box->body.worldMassCentre, Point3F(3, 0, 0));
   eval((std::to_string(box->getId()) + ".freezeSim(true);").c_str());
   EXPECT_TRUE(box->simSuspended);
   EXPECT_TRUE(box->dirtyMask() & RigidShape::FreezeMask);
   const Point3F momentum = box->body.linearMomentum;
   ticks(box, 10);
   EXPECT_EQ(box->transformRef().getPosition(), Point3F(0, 0, 100));
   EXPECT_EQ(box->body.linearMomentum, momentum);

   box->freezeSim(false);
   box->tickStep(nullptr);
   EXPECT_NEAR(box->transformRef().getPosition().x, 3.0f * 0.032f, 1e-4f);

   eval((std::to_string(box->getId()) + ".reset();").c_str());
   EXPECT_EQ(box->body.linearMomentum, Point3F(0, 0, 0));
   EXPECT_EQ(box->body.linearVelocity, Point3F(0, 0, 0));
   EXPECT_TRUE(box->body.resting);
}

TEST_F(RigidShapeTest, FullRestitutionBetweenTwoWallsStillEndsItsTick)
{
   // Walls 0.05 from either side of the box: every bounce sends it straight at the other.
   makeBlock(Point3F(-0.45f, 0, -2), Point3F(1, 10, 10));
   makeBlock(Point3F(0.45f, 0, -2), Point3F(1, 10, 10));
   RigidShape* box = makeRigid("RigidElastic", Point3F(0, 0, 0));
   box->body.linearMomentum.set(5, 0, 0);
   box->body.refreshVelocities();
   box->tickStep(nullptr);
   EXPECT_TRUE(std::isfinite(box->body.linearVelocity.x));
   EXPECT_LT(std::fabs(box->transformRef().getPosition().x), 0.2f);
}

TEST_F(RigidShapeTest, AnItemInTheWayIsACollisionUnlessItIsTimingOutThisShape)
{
   // A frozen box neither collides nor moves, but the server still tells it of what it overlaps.
   eval("datablock ItemData(WayItem) { shapeFile = \"shapes/itemBox.dts\"; };"
        "function RigidShapeData::onCollision(%this, %obj, %col, %vec, %len)"
        "{ $log = $log @ %col.getClassName() @ \";\"; }");
   RigidShape* box = makeRigid("RigidBox", Point3F(0, 0, 10));
   box->freezeSim(true);
   Item* item = placeShape<Item, ItemData>("WayItem", Point3F(0.1f, 0, 10.1f));
   const struct
   {
      ShapeBase* timeout;
      bool collides;
   } cases[] = {{box, false}, {nullptr, true}};
   for (const auto& c : cases)
   {
      item->collisionTimeoutObject = c.timeout;
      clearLog();
      box->tickStep(nullptr);
      // The item is told as well, through its own callback.
      EXPECT_EQ(log().find("Item;") != std::string::npos, c.collides) << log();
   }
   item->collisionTimeoutObject = nullptr;
}

TEST_F(RigidShapeTest, ImpulsesAndTransformsReachTheBody)
{
   RigidShape* box = makeRigid("RigidBox", Point3F(0, 0, 50));
   EXPECT_EQ(box->body.worldMassCentre, Point3F(0, 0, 50.2f));
   // Sphere inertia of mass 1: 0.4.
   EXPECT_NEAR(box->body.inverseBodyInertia(0, 0), 2.5f, 1e-5f);
   EXPECT_EQ(box->body.restitutionCoef, 0.3f);
   EXPECT_EQ(box->body.frictionCoef, 0.5f);
   box->applyImpulse(Point3F(1, 0, 50.2f), Point3F(0, 1, 0));
   EXPECT_EQ(box->getVelocity(), Point3F(0, 1, 0));
   EXPECT_EQ(box->body.angularMomentum, Point3F(0, 0, 1));
   box->body.resting = true;
   box->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(4, 0, 50)));
   EXPECT_FALSE(box->body.resting);
   EXPECT_EQ(box->body.position, Point3F(4, 0, 50));
}

/// Reads 'copy' from the datablock stream that 'data' writes, with 'edit' applied to the bytes.
void readThroughStream(RigidShapeData* data, RigidShapeData& copy)
{
   std::vector<U8> buffer(4096);
   BitStream out(buffer.data(), S32(buffer.size()));
   data->packData(&out);
   BitStream in(buffer.data(), S32(buffer.size()));
   copy.unpackData(&in);
}

TEST_F(RigidShapeTest, TheDatablockTravelsAndItsPreloadCorrectsWhatIsOutOfRange)
{
   RigidShapeData* data = Sim::lookupObjectOf<RigidShapeData>("RigidBox");
   ASSERT_NE(data, nullptr);
   data->cameraRoll = false;
   data->cameraLag = 0.25f;
   data->splashFreqMod = 12.0f;
   data->vertFactor = 0.75f;
   RigidShapeData copy;
   readThroughStream(data, copy);
   EXPECT_EQ(copy.massCenter, Point3F(0, 0, 0.2f));
   EXPECT_EQ(copy.bodyRestitution, 0.3f);
   EXPECT_EQ(copy.bodyFriction, 0.5f);
   EXPECT_FALSE(copy.cameraRoll);
   EXPECT_EQ(copy.cameraLag, 0.25f);
   EXPECT_EQ(copy.splashFreqMod, 12.0f);
   EXPECT_EQ(copy.vertFactor, 0.75f);
   EXPECT_EQ(copy.dragForce, 0.02f);
   EXPECT_EQ(copy.integration, 8);
   EXPECT_FALSE(NetConnection::hasPacketError());

   // A server's hostile integration count is clamped before it can drive a loop.
   data->integration = 2000000000;
   readThroughStream(data, copy);
   EXPECT_LE(copy.integration, RigidShapeData::MaxIntegration + 1);
   data->integration = 8;

   // A float that is no number is an invalid packet and keeps the default.
   data->collisionTol = std::numeric_limits<F32>::infinity();
   RigidShapeData hostile;
   readThroughStream(data, hostile);
   EXPECT_TRUE(NetConnection::hasPacketError());
   EXPECT_EQ(hostile.collisionTol, 0.1f);
   data->collisionTol = 0.1f;
}

TEST_F(RigidShapeTest, EmittersTravelByIdAndAClientPreloadFindsThemOrSaysWhichIsBad)
{
   eval("datablock ParticleData(RigidDust) {};"
        "datablock ParticleEmitterData(RigidDustEmitter) { particles = \"RigidDust\"; };");
   ParticleEmitterData* emitter = Sim::lookupObjectOf<ParticleEmitterData>("RigidDustEmitter");
   ASSERT_NE(emitter, nullptr);
   RigidShapeData* data = Sim::lookupObjectOf<RigidShapeData>("RigidBox");
   ASSERT_NE(data, nullptr);
   data->dustEmitter = emitter;
   data->splashEmitterList[1] = emitter;
   const S32 id = S32(emitter->getId());

   RigidShapeData found;
   readThroughStream(data, found);
   EXPECT_EQ(found.dustEmitterId, id);
   EXPECT_EQ(found.splashEmitterIds[0], 0) << "an absent emitter keeps id 0";
   EXPECT_EQ(found.splashEmitterIds[1], id);
   EXPECT_EQ(found.dustTrailEmitterId, 0);
   String error;
   EXPECT_TRUE(found.preload(false, error));
   EXPECT_EQ(found.dustEmitter, emitter);
   EXPECT_EQ(found.splashEmitterList[0], nullptr);
   EXPECT_EQ(found.splashEmitterList[1], emitter);

   // An id that names no emitter by the time of the preload is named, and the preload goes on.
   RigidShapeData lost;
   readThroughStream(data, lost);
   data->dustEmitter = nullptr;
   data->splashEmitterList[1] = nullptr;
   emitter->deleteObject();
   mCapture.clear();
   EXPECT_TRUE(lost.preload(false, error));
   EXPECT_EQ(lost.dustEmitter, nullptr);
   char hex[16];
   std::snprintf(hex, sizeof(hex), "0x%x", U32(id));
   EXPECT_TRUE(
       printed(std::string("RigidShapeData::preload Invalid packet, bad datablockId(dustEmitter): ") + hex));
   EXPECT_TRUE(printed(
       std::string("RigidShapeData::preload Invalid packet, bad datablockId(splashEmitter): ") + hex));
}

TEST_F(RigidShapeTest, PreloadWarnsAndCorrects)
{
   eval("datablock RigidShapeData(RigidLoose) { shapeFile = \"shapes/itemBox.dts\"; vertFactor = 2; "
        "integration = 100; };");
   RigidShapeData* loose = Sim::lookupObjectOf<RigidShapeData>("RigidLoose");
   ASSERT_NE(loose, nullptr);
   EXPECT_EQ(loose->dragForce, 0.01f);
   EXPECT_EQ(loose->vertFactor, 1.0f);
   EXPECT_EQ(loose->integration, 64);
   EXPECT_TRUE(printed("RigidShapeData::preload: dragForce must be at least 0.01"));
   EXPECT_TRUE(printed("RigidShapeData::preload: vert factor must be [0, 1]"));
   EXPECT_TRUE(printed("RigidShapeData::preload: integration must be in [0, 64]"));

   TSShapeTest::ShapeBoxOptions options;
   options.collision = false;
   writeShape("shapes/noHull.dts", options);
   eval("datablock RigidShapeData(RigidNoHull) { shapeFile = \"shapes/noHull.dts\"; };");
   EXPECT_EQ(Sim::lookupObjectOf<RigidShapeData>("RigidNoHull"), nullptr);
   EXPECT_TRUE(printed("RigidShapeData::preload failed: Rigid shapes must define a collision-1 detail"));
}

TEST_F(RigidShapeTest, ForcesGatherGravityBuoyancyDragAndTheContainersPush)
{
   RigidShape* box = makeRigid("RigidBox", Point3F(0, 0, 50));
   box->body.linearMomentum.set(1, 0, -2);
   box->body.angularMomentum.set(0, 0, 0.4f);
   box->body.refreshVelocities();
   box->currentDrag = 0.5f;
   box->currentBuoyancy = 1.0f;
   box->containerForce.set(0, 3, 0);
   box->body.resting = true;
   box->accumulateForces();
   EXPECT_FALSE(box->body.resting);
   // dragForce 0.02 on every axis, a quarter of it vertically, and the container drag 0.5.
   EXPECT_NEAR(box->body.netForce.x, -0.02f - 0.5f, 1e-6f);
   EXPECT_NEAR(box->body.netForce.y, 3.0f, 1e-6f);
   EXPECT_NEAR(box->body.netForce.z, 0.02f * 0.25f * 2.0f + 0.5f * 2.0f, 1e-5f);
   EXPECT_NEAR(box->body.netMoment.z, -0.5f * 0.4f, 1e-6f);

   // Buoyancy 1 cancels gravity: a body at rest in the air stays where it is.
   RigidShape* floating = makeRigid("RigidBox", Point3F(5, 0, 50));
   floating->currentBuoyancy = 1.0f;
   floating->refreshCollisionSet(RigidShape::CollisionMask);
   for (S32 step = 0; step < 8; step++)
      floating->integrateStep(0.004f);
   EXPECT_EQ(floating->body.position, Point3F(5, 0, 50));
}

TEST_F(RigidShapeTest, AHardLandingIsAnImpactOnTheServer)
{
   makeFloor();
   RigidShape* box = makeRigid("RigidHard", Point3F(0, 0, 1));
   clearLog();
   for (S32 tick = 0; tick < 20; tick++)
      box->tickStep(nullptr);
   const std::string text = log();
   // The floor hears of the contact too; the impact names no other object.
   EXPECT_NE(text.find("onImpact " + std::to_string(box->getId()) + " 0 "), std::string::npos) << text;

   // A script that deletes the shape in its impact ends the tick there.
   RigidShape* doomed = makeRigid("RigidHard", Point3F(3, 0, 1));
   SimObjectPtr<RigidShape> watched(doomed);
   eval("$deleteIn = \"onImpact\";");
   for (S32 tick = 0; tick < 20 && watched; tick++)
      doomed->tickStep(nullptr);
   EXPECT_EQ(static_cast<RigidShape*>(watched), nullptr);
}

TEST_F(RigidShapeTest, EnteringAndLeavingLiquidIsReportedOnce)
{
   RigidShape* box = makeRigid("RigidBox", Point3F(0, 0, 50));
   clearLog();
   // No water object here: the container step after the tick finds none and clears the state.
   box->submersion = 0.5f;
   box->liquidKind = "Water";
   box->tickStep(nullptr);
   EXPECT_EQ(log(), "onEnterLiquid 0.5 Water;");
   EXPECT_TRUE(box->liquidReported);
   EXPECT_EQ(box->submersion, 0.0f);
   box->tickStep(nullptr);
   box->tickStep(nullptr);
   // Leaving names the liquid entered, though the container finds none any more.
   EXPECT_EQ(log(), "onEnterLiquid 0.5 Water;onLeaveLiquid Water;");

   SimObjectPtr<RigidShape> watched(box);
   eval("$deleteIn = \"onEnterLiquid\";");
   box->submersion = 0.5f;
   box->tickStep(nullptr);
   EXPECT_EQ(static_cast<RigidShape*>(watched), nullptr);
}

TEST_F(RigidShapeTest, TheExportsWaitForTheEngine)
{
   RigidShape* box = makeRigid("RigidBox", Point3F(0, 0, 50));
   typedef void (*FreezeExport)(EngineArgRecord<RigidShape*, bool>);
   typedef void (*ResetExport)(EngineArgRecord<RigidShape*>);
   auto freeze = FreezeExport(ConsoleTest::findExport("fnRigidShape_freezeSim")->address());
   auto reset = ResetExport(ConsoleTest::findExport("fnRigidShape_reset")->address());
   box->body.linearMomentum.set(1, 0, 0);
   mCapture.clear();
   freeze({box, true});
   reset({box});
   EXPECT_FALSE(box->simSuspended);
   EXPECT_EQ(box->body.linearMomentum, Point3F(1, 0, 0));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "EngineAPI: Engine not initialized when calling RigidShape::freezeSim"));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "EngineAPI: Engine not initialized when calling RigidShape::reset"));
   {
      ConsoleTest::EngineInitializedScope started;
      freeze({box, true});
      reset({box});
   }
   EXPECT_TRUE(box->simSuspended);
   EXPECT_EQ(box->body.linearMomentum, Point3F(0, 0, 0));
   for (const char* name : {"fnRigidShape_create", "fnRigidShapeData_create"})
      EXPECT_NE(ConsoleTest::findExport(name), nullptr) << name;
}

TEST_F(RigidShapeTest, TheChaseCameraStaysLevelAndKeepsInFrontOfWalls)
{
   RigidShape* box = makeRigid("RigidCam", Point3F(0, 0, 50));
   // Rolled about its forward axis: the camera ignores the roll.
   box->setTransform(MatrixF(EulerAnglesF(0, 0.5f, 0), Point3F(0, 0, 50)));
   F32 distance = 1.0f;
   MatrixF camera;
   box->eyeCameraTransform(&distance, &camera);
   EXPECT_NEAR(camera.getColumn(0).z, 0.0f, 1e-5f);
   EXPECT_NEAR(camera.getColumn(2).z, 1.0f, 1e-5f);
   const Point3F open = camera.getPosition();
   EXPECT_NEAR(open.y, -5.0f, 1e-4f);
   EXPECT_NEAR(open.z, 51.0f, 1e-4f);

   // A wall 2.8 behind: the camera stops 0.1 of the span in front of it.
   makeBlock(Point3F(0, -3, 40), Point3F(10, 1, 100));
   box->eyeCameraTransform(&distance, &camera);
   EXPECT_NEAR(camera.getPosition().y, -5.0f * (2.8f / 5.0f - 0.1f), 1e-3f);
   EXPECT_NEAR(camera.getPosition().z, 51.0f, 1e-4f);

   // A wall closer than a tenth of the span leaves no room in front of it: the camera is the eye.
   makeBlock(Point3F(0, -0.45f, 40), Point3F(10, 1, 100));
   box->eyeCameraTransform(&distance, &camera);
   EXPECT_EQ(camera.getPosition(), Point3F(0, 0, 50));

   // At distance 0 the camera is the eye.
   distance = 0.0f;
   box->eyeCameraTransform(&distance, &camera);
   EXPECT_EQ(camera.getPosition(), Point3F(0, 0, 50));
}

TEST_F(RigidShapeTest, TheControlStateCarriesTheBodyAndRefusesWhatIsNoNumber)
{
   RigidShape* box = makeRigid("RigidBox", Point3F(1, 2, 3));
   RigidShape* copy = makeRigid("RigidBox", Point3F(0, 0, 0));
   box->body.orientation = RotationQuatF(0, 0, 0.6f, 0.8f);
   box->body.linearMomentum.set(1, 2, 3);
   box->body.angularMomentum.set(0, 0, 0.4f);
   box->simSuspended = true;
   const struct
   {
      F32 scale;
      bool refused;
   } rows[] = {{1.0f, false}, {2.0f, false}, {std::numeric_limits<F32>::quiet_NaN(), true}};
   for (const auto& row : rows)
   {
      box->body.orientation = RotationQuatF(0, 0, 0.6f * row.scale, 0.8f * row.scale);
      copy->body.position.set(0, 0, 0);
      std::vector<U8> buffer(1024);
      BitStream out(buffer.data(), S32(buffer.size()));
      box->writeControlState(nullptr, &out);
      BitStream in(buffer.data(), S32(buffer.size()));
      copy->readControlState(nullptr, &in);
      EXPECT_EQ(NetConnection::hasPacketError(), row.refused) << row.scale;
      if (row.refused)
      {
         EXPECT_EQ(copy->body.position, Point3F(0, 0, 0));
         continue;
      }
      // A longer quaternion arrives at unit length.
      EXPECT_EQ(copy->body.position, Point3F(1, 2, 3));
      EXPECT_NEAR(copy->body.orientation.z, 0.6f, 1e-6f) << row.scale;
      EXPECT_NEAR(copy->body.orientation.w, 0.8f, 1e-6f) << row.scale;
      EXPECT_EQ(copy->body.linearVelocity, Point3F(1, 2, 3));
      EXPECT_NEAR(copy->body.angularVelocity.z, 1.0f, 1e-5f);
      EXPECT_TRUE(copy->simSuspended);
   }
   box->body.orientation = RotationQuatF();
}
} // namespace

namespace
{
TEST_F(RigidShapeTest, AFallingBoxEntersTheTriggerItFallsIntoAndMayBeDeletedThere)
{
   makeFloor();
   eval("datablock TriggerData(FloorTrigger) { tickPeriodMS = 0; };"
        "function TriggerData::onEnterTrigger(%this, %trigger, %obj) { $log = $log @ \"enter;\"; }");
   // x, y -2..2, z 0..1 over the floor.
   Trigger* trigger = dynamic_cast<Trigger*>(Sim::lookupObject(
       eval("return new Trigger() { dataBlock = FloorTrigger; polyhedron = \"-2 2 0 4 0 0 0 -4 0 0 0 1\"; };")
           .c_str()));
   ASSERT_NE(trigger, nullptr);
   inContainer(trigger);
   RigidShape* box = makeRigid("RigidBox", Point3F(0, 0, 3));
   clearLog();
   for (S32 tick = 0; tick < 100 && trigger->getNumObjects() == 0; tick++)
      box->tickStep(nullptr);
   EXPECT_EQ(trigger->getNumObjects(), 1);
   EXPECT_EQ(log(), "enter;");

   // An enter command that deletes the box ends its step.
   trigger->mEnterCommand = "%obj.delete();";
   RigidShape* doomed = makeRigid("RigidBox", Point3F(1, 1, 3));
   SimObjectPtr<RigidShape> alive(doomed);
   for (S32 tick = 0; tick < 100 && !alive.isNull(); tick++)
      doomed->tickStep(nullptr);
   EXPECT_TRUE(alive.isNull());
}
} // namespace

namespace
{
// A box falling into two triggers at once is told of them in the order the container's search of
// its own box gives: where its wider collision search walks the same bins (newest first), and at
// a bin edge where that search meets the older trigger first in the bin before.
TEST_F(RigidShapeTest, TriggersAreToldInTheOrderTheirSearchFindsThem)
{
   eval("datablock TriggerData(OrderTrigger) { tickPeriodMS = 0; };"
        "function TriggerData::onEnterTrigger(%this, %trigger, %obj) { $log = $log @ %trigger.getName() @ "
        "\";\"; }");
   struct Case
   {
      F32 boxX;
      F32 olderFrom, olderTo;
      F32 newerFrom, newerTo;
   };
   // Bins are 64 units wide: the box at 30 and its search lie in one bin; the box at 65.5 lies in
   // the second bin while its search reaches into the first, where only the older trigger is.
   const Case cases[] = {{30.0f, 28.0f, 32.0f, 29.0f, 33.0f}, {65.5f, 63.0f, 67.0f, 64.5f, 66.5f}};
   S32 index = 0;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.boxX);
      makeBlock(Point3F(c.boxX, 30.0f, -0.4f), Point3F(20, 20, 1));
      std::vector<std::string> names;
      for (const auto& [from, to] : {std::pair(c.olderFrom, c.olderTo), std::pair(c.newerFrom, c.newerTo)})
      {
         const std::string name = "OrderTrigger" + std::to_string(index++);
         names.push_back(name);
         char polyhedron[128];
         std::snprintf(polyhedron, sizeof(polyhedron), "%g 32 0 %g 0 0 0 -4 0 0 0 2", from, to - from);
         Trigger* trigger = dynamic_cast<Trigger*>(
             Sim::lookupObject(eval(("return new Trigger(" + name +
                                     ") { dataBlock = OrderTrigger; polyhedron = \"" + polyhedron + "\"; };")
                                        .c_str())
                                   .c_str()));
         ASSERT_NE(trigger, nullptr);
         inContainer(trigger);
      }
      RigidShape* box = makeRigid("RigidBox", Point3F(c.boxX, 30.0f, 3.0f));
      clearLog();
      for (S32 tick = 0; tick < 100 && log().empty(); tick++)
         box->tickStep(nullptr);

      // The order the container's own search of the box gives.
      Vector<SceneObject*> found;
      box->getContainer()->findObjectList(box->getWorldBox(), TriggerObjectType, &found);
      std::string expected;
      for (SceneObject* object : found)
         expected += std::string(object->getName()) + ";";
      EXPECT_EQ(log(), expected);
      // Both are entered in one tick; at the bin edge the newer one comes first.
      EXPECT_EQ(log(), c.boxX > 64.0f ? names[1] + ";" + names[0] + ";" : expected);
      EXPECT_EQ(found.size(), 2u);
   }
}
} // namespace
