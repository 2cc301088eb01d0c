// Proximity mines on the server: landing, arming, sensing at the trigger speed, fusing, the
// explosion and the deletion of the spent mine, the mine's own timer, scripts that delete the mine
// from its callbacks, the datablock stream, and a mine's blast reaching a client.

#include "gameObjects/proximityMine.h"
#include "console/engineAPI.h"
#include "console/scriptObjectTestSupport.h"
#include "core/stream/bitStream.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/rigidShape.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/staticShape.h"
#include "scene/sceneContainer.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

// Mines here live on the server alone and advance only when a test calls tickStep, so a test
// decides exactly which tick an event falls in. Script callbacks append entries ending in a
// semicolon to the log, and the tests compare or count those.
class ProximityMineTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      // The shape is written before the script runs, and the script before the lookups below,
      // which find the script's datablocks by name.
      writeShapeFile("shapes/itemBox.dts", *TSShapeTest::makeItemBox());
      execFixture("proximityMine.cs");
      // A flat floor whose top is z = 0.
      StaticShape* floor = new StaticShape();
      floor->assignDataBlock(Sim::lookupObjectOf<StaticShapeData>("MineGroundData"));
      floor->setScale(Point3F(100, 100, 1));
      EXPECT_TRUE(floor->registerWithSim());
      Sim::rootGroup()->addObject(floor);
      floor->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 0, -0.4f)));
      inContainer(floor);
      // Tests compare the whole log with exact text, so anything logged during setup is dropped.
      clearLog();
   }

   // The datablock and isStatic are set before registration, and the transform after it, so the
   // mine is registered at the default place and then moved. The root group holds the mine; tests
   // delete it themselves only when it must not reach a later round.
   ProximityMine* makeMine(const char* data, const Point3F& position, bool isStatic = false)
   {
      ProximityMine* mine = new ProximityMine();
      mine->assignDataBlock(Sim::lookupObjectOf<ProximityMineData>(data));
      mine->isStatic = isStatic;
      EXPECT_TRUE(mine->registerWithSim());
      Sim::rootGroup()->addObject(mine);
      mine->setTransform(MatrixF(EulerAnglesF(0, 0, 0), position));
      inContainer(mine);
      return mine;
   }

   /// A vehicle standing at 'position' with the given speed along x (it never ticks).
   RigidShape* makeWalker(const Point3F& position, F32 speed)
   {
      RigidShape* walker = new RigidShape();
      walker->assignDataBlock(Sim::lookupObjectOf<RigidShapeData>("MineWalker"));
      walker->setTransform(MatrixF(EulerAnglesF(0, 0, 0), position));
      EXPECT_TRUE(walker->registerWithSim());
      Sim::rootGroup()->addObject(walker);
      inContainer(walker);
      // Speed is set through momentum, mass times speed, and refreshVelocities then brings the
      // body's velocity into line with it. Writing the momentum alone would leave the old velocity
      // in place.
      walker->body.linearMomentum.set(speed * walker->body.bodyMass, 0, 0);
      walker->body.refreshVelocities();
      return walker;
   }

   // The decimal id serves both to build script text and to match the ids that callbacks log.
   static std::string id(SimObject* object) { return std::to_string(object->getId()); }
};

TEST_F(ProximityMineTest, ADroppedMineSettlesAndSensesInTheTickItComesToRest)
{
   ProximityMine* mine = makeMine("QuickMine", Point3F(2, 3, 1));
   EXPECT_TRUE(mine->getTypeMask() & StaticShapeObjectType);
   S32 tick = 0;
   // The bound of 200 ticks, 6.4 s at 32 ms each, ends the loop if the mine never comes to rest;
   // the assertion after it then fails. The state is checked before each step, so the mine must
   // stay in Landing up to the very tick that settles it.
   for (; tick < 200 && !mine->isResting; tick++)
   {
      EXPECT_EQ(mine->mineState, ProximityMine::Landing);
      mine->tickStep(nullptr);
   }
   ASSERT_LT(tick, 200);
   // Arming delay 0: through priming into sensing at once; settled where it lay, upright.
   EXPECT_EQ(mine->mineState, ProximityMine::Sensing);
   EXPECT_GE(mine->stuckPosition.z, 0.0f);
   EXPECT_LT(mine->stuckPosition.z, 0.1f);
   // Exact equality holds because the mine drops straight down: x must not drift at all.
   EXPECT_EQ(mine->stuckPosition.x, 2.0f);
   EXPECT_EQ(mine->stuckNormal, Point3F(0, 0, 1));
   EXPECT_EQ(mine->transformRef().getPosition(), mine->stuckPosition);
   // The settling tick must also mark the placement for sending to clients.
   EXPECT_TRUE(mine->dirtyMask() & ProximityMine::PlacementMask);
   EXPECT_EQ(log().find("onTriggered"), std::string::npos);
}

TEST_F(ProximityMineTest, MovingAMineWakesItsPhysicsUnlessStaticAndOtherDataIsRefused)
{
   const U32 moved = ProximityMine::PositionMask | ProximityMine::RotationMask | ProximityMine::NoWarpMask;
   for (const bool isStatic : {false, true})
   {
      SCOPED_TRACE(isStatic);
      ProximityMine* mine = makeMine("QuickMine", Point3F(0, 0, 0), isStatic);
      mine->isResting = true;
      mine->restTicks = 5;
      // makeMine has already moved the mine, so without this clearing the mask check below could
      // pass on bits left from that move.
      mine->clearDirtyBits(~0u);
      mine->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(1, 0, 0)));
      // A static mine keeps resting and keeps its count of 5, while any other wakes and counts
      // from 0 again. Both must mark position, rotation and no-warp as dirty.
      EXPECT_EQ(mine->isResting, isStatic);
      EXPECT_EQ(mine->restTicks, isStatic ? 5 : 0);
      EXPECT_EQ(mine->dirtyMask() & moved, moved);
      // A datablock of another class is refused.
      EXPECT_FALSE(mine->onNewDataBlock(Sim::lookupObjectOf<StaticShapeData>("MineGroundData"), false));
      mine->deleteObject();
   }
}

TEST_F(ProximityMineTest, ObjectsAtTheTriggerSpeedTriggerItAndSlowerOnesDoNot)
{
   ProximityMine* mine = makeMine("QuickMine", Point3F(0, 0, 0), true);
   RigidShape* slow = makeWalker(Point3F(3, 0, 5), 0.99f);
   // The first tick takes the static mine to Sensing; the second gives it another full tick with
   // the slow object near, and still nothing may be logged.
   mine->tickStep(nullptr);
   EXPECT_EQ(mine->mineState, ProximityMine::Sensing);
   mine->tickStep(nullptr);
   EXPECT_EQ(mine->mineState, ProximityMine::Sensing);
   EXPECT_EQ(log(), "");

   // Exactly the trigger speed; the trigger delay 0 explodes the mine in the same tick, 0.05 up.
   slow->body.linearMomentum.set(1, 0, 0);
   slow->body.refreshVelocities();
   mine->tickStep(nullptr);
   EXPECT_EQ(mine->mineState, ProximityMine::Spent);
   EXPECT_EQ(log(), "onTriggered " + id(slow) + ";onExplode 0 0 0.05;");
   EXPECT_TRUE(mine->dirtyMask() & ProximityMine::BlastMask);
}

TEST_F(ProximityMineTest, EveryTriggeringObjectOfATickCallsOnTriggered)
{
   ProximityMine* mine = makeMine("SlowMine", Point3F(0, 0, 0), true);
   // The walker's origin is sqrt(9 + 25) = 5.83 from the mine's, more than SlowMine's trigger
   // radius of 5, yet it must trigger. The range is therefore not a plain distance between
   // origins.
   makeWalker(Point3F(3, 0, 5), 2.0f);
   makeWalker(Point3F(-3, 0, 5), 2.0f);
   // A static mine senses at its first tick: both trigger it, and it fuses for 0.1 s.
   for (S32 tick = 0; tick < 4; tick++)
      mine->tickStep(nullptr);
   // The first tick triggers, and the three after it add 3 * 0.032 = 0.096 s, just under the 0.1 s
   // delay. A fifth tick would pass it.
   EXPECT_EQ(mine->mineState, ProximityMine::Fusing);
   const std::string text = log();
   // Two entries after four ticks also show that a fusing mine does not report the same objects
   // again. The ids are not compared, as the order in which the objects are found is left open.
   EXPECT_EQ(std::count(text.begin(), text.end(), ';'), 2) << text;
   EXPECT_EQ(text.rfind("onTriggered ", 0), 0u) << text;
}

TEST_F(ProximityMineTest, TheSpentMineIsDeletedInTheSixteenthTickAfterItsExplosion)
{
   ProximityMine* mine = makeMine("QuickMine", Point3F(0, 0, 0), true);
   // This pointer becomes null when the mine is deleted, so it can be tested after the last tick,
   // when the raw pointer may no longer be used.
   SimObjectPtr<ProximityMine> watched(mine);
   mine->tickStep(nullptr);
   // The second explode must do nothing, because the first has already left the mine Spent; hence
   // a single log entry.
   eval(("%m = " + id(mine) + "; %m.explode(); %m.explode();").c_str());
   EXPECT_EQ(log(), "onExplode 0 0 0.05;");
   // Ticks 1 to 15 must leave the mine alive and the 16th removes it, matching the value 16 that
   // $ProxMine::autoDeleteTicks has in the datablock test.
   for (S32 tick = 1; tick < 16; tick++)
   {
      mine->tickStep(nullptr);
      ASSERT_NE(static_cast<ProximityMine*>(watched), nullptr) << tick;
   }
   mine->tickStep(nullptr);
   EXPECT_EQ(static_cast<ProximityMine*>(watched), nullptr);
}

TEST_F(ProximityMineTest, ItsOwnTimerFusesTheMineWithoutOnTriggered)
{
   ProximityMine* mine = makeMine("TimedMine", Point3F(0, 0, 0), true);
   mine->tickStep(nullptr);
   ASSERT_EQ(mine->mineState, ProximityMine::Sensing);
   // One second of sensing: 31.25 ticks, so the 32nd tick after arming fuses and explodes.
   for (S32 tick = 0; tick < 31; tick++)
      mine->tickStep(nullptr);
   // After 31 ticks the timer stands at 31 * 0.032 = 0.992 s, still short of one second; the next
   // tick brings it to 1.024 s. The tick that armed the mine does not count.
   EXPECT_EQ(mine->mineState, ProximityMine::Sensing);
   mine->tickStep(nullptr);
   EXPECT_EQ(mine->mineState, ProximityMine::Spent);
   EXPECT_EQ(log(), "onExplode 0 0 0.05;");
}

TEST_F(ProximityMineTest, ScriptsMayDeleteTheMineFromItsCallbacks)
{
   // One tick of a QuickMine covers both callbacks, since its trigger delay is 0. The tick must
   // survive losing its own mine at either point.
   for (const char* callback : {"onTriggered", "onExplode"})
   {
      clearLog();
      ProximityMine* mine = makeMine("QuickMine", Point3F(0, 0, 0), true);
      RigidShape* first = makeWalker(Point3F(3, 0, 5), 2.0f);
      RigidShape* second = makeWalker(Point3F(-3, 0, 5), 2.0f);
      SimObjectPtr<ProximityMine> watched(mine);
      eval((std::string("$deleteIn = \"") + callback + "\";").c_str());
      mine->tickStep(nullptr);
      EXPECT_EQ(static_cast<ProximityMine*>(watched), nullptr) << callback;
      // The loop stops with the mine: deleted in its first trigger, only one object was told.
      const std::string text = log();
      // Deleted in onExplode, the mine has already told both objects, so the log holds two
      // onTriggered entries and one onExplode.
      EXPECT_EQ(std::count(text.begin(), text.end(), ';'), std::string(callback) == "onTriggered" ? 1 : 3)
          << text;
      // Walkers left behind would be sensed by the next round's mine and spoil its count.
      first->deleteObject();
      second->deleteObject();
   }
}

TEST_F(ProximityMineTest, TheDatablockTravelsWithoutTheExplosionOffset)
{
   ProximityMineData* data = Sim::lookupObjectOf<ProximityMineData>("SlowMine");
   data->autoTriggerDelay = 2.5f;
   data->triggerOnOwner = true;
   // The copy must come out with 0.05, the value it was constructed with, and not this 3: the
   // offset stays on the server, which is where onExplode reports the position.
   data->explosionOffset = 3.0f;
   std::vector<U8> buffer(4096);
   BitStream out(buffer.data(), S32(buffer.size()));
   data->packData(&out);
   BitStream in(buffer.data(), S32(buffer.size()));
   ProximityMineData copy;
   copy.unpackData(&in);
   // The floats are compared exactly, so the stream must carry them at full precision.
   EXPECT_EQ(copy.armingDelay, 0.1f);
   EXPECT_EQ(copy.autoTriggerDelay, 2.5f);
   EXPECT_TRUE(copy.triggerOnOwner);
   EXPECT_EQ(copy.triggerRadius, 5.0f);
   EXPECT_EQ(copy.triggerSpeed, 1.0f);
   EXPECT_EQ(copy.triggerDelay, 0.1f);
   EXPECT_EQ(copy.explosionOffset, 0.05f);
   EXPECT_FALSE(NetConnection::hasPacketError());
   EXPECT_EQ(Con::readIntVariable("$ProxMine::autoDeleteTicks", -1), 16);

   typedef void (*ExplodeExport)(EngineArgRecord<ProximityMine*>);
   // The exported function is called through its address, as an outside caller of the engine API
   // would, with its arguments packed in one record.
   auto exploded = ExplodeExport(ConsoleTest::findExport("fnProximityMine_explode")->address());
   ProximityMine* mine = makeMine("QuickMine", Point3F(0, 0, 0), true);
   mCapture.clear();
   exploded({mine});
   // The mine has not ticked, so it still has the state a static mine starts in. Had the refused
   // call gone through, it would be Spent.
   EXPECT_EQ(mine->mineState, ProximityMine::Priming);
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "EngineAPI: Engine not initialized when calling ProximityMine::explode"));
}

/// A static mine ghosted to a client of the local connection.
class ProximityMineNetTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      writeShapeFile("shapes/itemBox.dts", *TSShapeTest::makeItemBox());
      execFixture("proximityMine.cs");
      connectLocalClient();
      mine = new ProximityMine();
      mine->assignDataBlock(Sim::lookupObjectOf<ProximityMineData>("QuickMine"));
      mine->isStatic = true;
      ASSERT_TRUE(mine->registerWithSim());
      Sim::rootGroup()->addObject(mine);
      // The tilt of 0.5 about x makes the rotation differ from identity, so the tests can tell a
      // rotation that arrived from one that did not.
      mine->setTransform(MatrixF(EulerAnglesF(0.5f, 0, 0), Point3F(1, 2, 3)));
      // The mine joins the always-ghosted set before ghosting starts, so that its ghost exists
      // when it is looked up below.
      mine->enterGhostAlwaysSet();
      startGhosting();
      ghost = dynamic_cast<ProximityMine*>(mine->clientObject());
      // A fatal failure in SetUp keeps the test body from running, so the tests may use the ghost
      // without checking it.
      ASSERT_NE(ghost, nullptr);
   }

   /// The mine's update with its rotation into 'buffer'; the bit at which the rotation's four
   /// floats start.
   S32 packRotation(std::vector<U8>& buffer)
   {
      std::vector<U8> parentBuffer(1024);
      BitStream parent(parentBuffer.data(), S32(parentBuffer.size()));
      // The qualified call runs only the parent's part of the update, and its length tells where
      // the mine's own data begins. The extra 1 in the result skips the rotation's flag. This
      // holds only while the parent writes equally many bits for both masks and the rotation is
      // the first thing the mine adds.
      mine->Item::packUpdate(server, 0, &parent);
      buffer.assign(1024, 0);
      BitStream stream(buffer.data(), S32(buffer.size()));
      mine->packUpdate(server, ProximityMine::MineRotationMask, &stream);
      return parent.getBitPosition() + 1;
   }

   ProximityMine* mine = nullptr;
   ProximityMine* ghost = nullptr;
};

TEST_F(ProximityMineNetTest, TheRotationArrivesAndTheServersBlastExplodesTheGhost)
{
   // The rotation travels as a quaternion and is turned back into a matrix, so the elements are
   // compared with a tolerance.
   for (U32 i = 0; i < 16; i++)
      EXPECT_NEAR(ghost->transformRef()[i], mine->transformRef()[i], 1e-5f) << i;
   // A static mine is armed at its first tick on both ends.
   EXPECT_EQ(ghost->mineState, ProximityMine::Priming);
   EffectCounts::reset();
   mine->explode();
   passes(2);
   EXPECT_EQ(ghost->mineState, ProximityMine::Spent);
   EXPECT_EQ(EffectCounts::get().explosions, 1u);
   // The client waits for the server's deletion.
   for (S32 tick = 0; tick < 20; tick++)
      ghost->tickStep(nullptr);
   EXPECT_FALSE(ghost->isDeleted());
}

TEST_F(ProximityMineNetTest, AClientThatExplodedByItsOwnCountIgnoresTheServersBlast)
{
   EffectCounts::reset();
   ghost->explode();
   EXPECT_EQ(EffectCounts::get().explosions, 1u);
   EXPECT_EQ(ghost->mineState, ProximityMine::Spent);
   mine->explode();
   passes(2);
   // The count stays at 1: the ghost was already Spent when the server's blast arrived, so the
   // effect is not played twice.
   EXPECT_EQ(EffectCounts::get().explosions, 1u);
   // The server still reports its own explosion, along the tilted mine's up axis.
   EXPECT_EQ(log(), "onExplode 1 2.02397 3.04388;");
}
TEST_F(ProximityMineNetTest, ThePlacementSettlesTheGhostOnTheServersSurface)
{
   // A mine that is not static and past landing sends where it stuck; the ghost settles there.
   mine->isStatic = false;
   ghost->isStatic = false;
   ghost->isResting = false;
   mine->mineState = ProximityMine::Priming;
   mine->stuckPosition.set(4, 5, 6);
   // A normal along x stands for a wall, so the ghost has to turn as well as move.
   mine->stuckNormal.set(1, 0, 0);
   std::vector<U8> buffer(1024);
   BitStream out(buffer.data(), S32(buffer.size()));
   mine->packUpdate(server, ProximityMine::PlacementMask, &out);
   BitStream in(buffer.data(), S32(buffer.size()));
   ghost->unpackUpdate(client, &in);
   EXPECT_FALSE(NetConnection::hasPacketError());
   EXPECT_EQ(ghost->stuckPosition, Point3F(4, 5, 6));
   EXPECT_EQ(ghost->stuckNormal, Point3F(1, 0, 0));
   EXPECT_TRUE(ghost->isResting);
   const Point3F up = ghost->transformRef().getColumn(2);
   EXPECT_NEAR(up.x, 1.0f, 1e-5f);
   // The expected origin is shifted from the stuck point along the normal by the box's lower z
   // extent: for an extent m it is (4 + m, 5, 6).
   const Point3F origin = Point3F(4, 5, 6) + Point3F(1, 0, 0) * ghost->getObjBox().minExtents.z;
   EXPECT_NEAR((ghost->transformRef().getPosition() - origin).len(), 0.0f, 1e-5f);
}

TEST_F(ProximityMineNetTest, AnUpdateCutShortInItsRotationIsAnInvalidPacket)
{
   const MatrixF before = ghost->transformRef();
   std::vector<U8> buffer;
   const S32 rotation = packRotation(buffer);
   // The rotation's flag and one float, then the end.
   BitStream shortened(buffer.data(), (rotation + 32 + 7) / 8);
   NetConnection::recordPacketError("%s", "");
   ghost->unpackUpdate(client, &shortened);
   EXPECT_EQ(std::string(NetConnection::lastPacketError()).rfind("Invalid packet", 0), 0u);
   // The transform must be untouched, so the ghost may apply the rotation only after all of it has
   // been read.
   EXPECT_EQ(ghost->transformRef(), before);
   // The recorded error is shared by all connections, so it is overwritten here to keep it from
   // later tests.
   NetConnection::recordPacketError("%s", "");
}

TEST_F(ProximityMineNetTest, ARotationIsScaledToUnitLengthAndOneWithoutALengthIsRefused)
{
   const MatrixF before = ghost->transformRef();
   const struct
   {
      // The refused row comes first because it leaves the ghost's transform as it was, while the
      // other changes it. The squares of 3e38 overflow an F32, so a length computed plainly in
      // that type would be infinite; scaled properly, each part becomes 0.5.
      F32 q[4];
      bool refused;
   } rows[] = {{{0, 0, 0, 0}, true}, {{3e38f, 3e38f, 3e38f, 3e38f}, false}};
   for (const auto& row : rows)
   {
      const F32* q = row.q;
      SCOPED_TRACE(q[0]);
      std::vector<U8> buffer;
      const S32 rotation = packRotation(buffer);
      BitStream stream(buffer.data(), S32(buffer.size()));
      // The rotation's flag, then its four floats.
      stream.setBitPosition(rotation);
      for (S32 i = 0; i < 4; i++)
         stream.writeF32(q[i]);
      stream.setBitPosition(0);
      NetConnection::recordPacketError("%s", "");
      ghost->unpackUpdate(client, &stream);
      if (row.refused)
      {
         EXPECT_EQ(std::string(NetConnection::lastPacketError()).rfind("Invalid packet", 0), 0u);
         EXPECT_EQ(ghost->transformRef(), before);
         continue;
      }
      // Four equal parts: a third of a turn about (1, 1, 1), which carries x onto y.
      EXPECT_FALSE(NetConnection::hasPacketError());
      const Point3F x = ghost->transformRef().getColumn(0);
      EXPECT_NEAR(x.x, 0.0f, 1e-5f);
      // The sum accepts x landing on either y or z, so the check does not depend on which way the
      // rotation is taken to turn.
      EXPECT_NEAR(std::fabs(x.y) + std::fabs(x.z), 1.0f, 1e-5f);
   }
   NetConnection::recordPacketError("%s", "");
}
} // namespace
