// Items on the server: falling onto a static ground, bouncing by elasticity, sticking, resting and
// waking, velocity limits and impulses, upright placement, client warp counts and the datablock
// stream's unit floats.

#include "gameObjects/item.h"
#include "console/engineAPI.h"
#include "console/scriptObjectTestSupport.h"
#include "core/stream/bitStream.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/staticShape.h"
#include "scene/sceneContainer.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

/// Reads 'copy' from the datablock stream that 'data' writes.
void readThroughStream(ItemData* data, ItemData& copy)
{
   // Writer and reader are separate streams over the same memory. The reader starts at the first
   // bit without a rewind, and 'copy' gets nothing from 'data' except what was written.
   std::vector<U8> buffer(4096);
   BitStream out(buffer.data(), S32(buffer.size()));
   data->packData(&out);
   BitStream in(buffer.data(), S32(buffer.size()));
   copy.unpackData(&in);
}

class ItemTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      writeShapeFile("shapes/itemBox.dts", *TSShapeTest::makeItemBox());
      // Has to run before the datablocks are looked up by name, here and in the tests.
      execFixture("item.cs");
      // A flat ground whose top is z = 0.
      ground = new StaticShape();
      ground->assignDataBlock(Sim::lookupObjectOf<StaticShapeData>("GroundData"));
      ground->setScale(Point3F(100, 100, 1));
      EXPECT_TRUE(ground->registerWithSim());
      Sim::rootGroup()->addObject(ground);
      // The shape reaches 0.4 above its origin, so lowering it by 0.4 puts its top at z = 0. The
      // height scale stays 1, and the wide x and y scales keep falling items above it.
      ground->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 0, -0.4f)));
      inContainer(ground);
      // Several tests compare the whole callback log, so anything the set-up logged must go first.
      clearLog();
   }

   Item* makeItem(const char* data, const Point3F& position)
   {
      return placeShape<Item, ItemData>(data, position);
   }

   /// Ticks until the item rests (at most 'limit' ticks); the ticks taken.
   static S32 ticksToRest(Item* item, S32 limit)
   {
      // Counts from 1, so a result of 1 means that the first tick brought the item to rest.
      // Running out of ticks gives -1, which lets callers test for success with "greater than 0".
      for (S32 tick = 1; tick <= limit; tick++)
      {
         item->tickStep(nullptr);
         if (item->isResting)
            return tick;
      }
      return -1;
   }

   StaticShape* ground = nullptr;
};

TEST_F(ItemTest, AnItemWithoutElasticityRestsAtItsFirstContact)
{
   Item* item = makeItem("DeadItem", Point3F(0, 0, 1));
   EXPECT_FALSE(item->isResting);
   // 1 unit under gravity 20 takes about 10 ticks.
   const S32 ticks = ticksToRest(item, 40);
   // sqrt(2 * 1 / 20) is about 0.316 seconds, or 9.9 ticks of 0.032 seconds. The bounds leave room
   // for the way ticks add up the fall.
   EXPECT_GT(ticks, 5);
   EXPECT_LT(ticks, 15);
   // Exactly zero, not merely small: coming to rest clears the velocity.
   EXPECT_EQ(item->itemVelocity, Point3F(0, 0, 0));
   EXPECT_GE(item->transformRef().getPosition().z, 0.0f);
   EXPECT_LT(item->transformRef().getPosition().z, 0.7f);
   EXPECT_EQ(eval(("return " + std::to_string(item->getId()) + ".isAtRest();").c_str()), "1");
}

TEST_F(ItemTest, AnElasticItemLeavesWithItsIncomingNormalSpeed)
{
   Item* item = makeItem("BouncyItem", Point3F(0, 0, 1));
   for (S32 tick = 0; tick < 40; tick++)
   {
      // The speed has to be read before the tick, because the tick adds gravity and reflects in
      // one go. Gravity adds 20 * 0.032 = 0.64 downwards, so an item at -5.76 meets the ground at
      // -6.4 and leaves at about +6.402.
      const F32 before = item->itemVelocity.z;
      item->tickStep(nullptr);
      // The item starts without upward speed, so the first positive value marks the bounce. The
      // test ends there, and falling out of the loop means that no bounce came.
      if (item->itemVelocity.z > 0.0f)
      {
         // Gravity's pull of this tick, then the reflection plus the bounce's lift.
         EXPECT_NEAR(item->itemVelocity.z, -(before - 0.64f) + 0.002f, 1e-4f);
         EXPECT_FALSE(item->isResting);
         return;
      }
   }
   FAIL() << "no bounce";
}

TEST_F(ItemTest, AStickyItemStopsOnAStaticShapeAndSaysSoOnce)
{
   Item* item = makeItem("StickyItem", Point3F(0, 0, 1));
   const S32 ticks = ticksToRest(item, 40);
   EXPECT_GT(ticks, 0);
   // Comparing the whole log also checks that the callback came exactly once.
   EXPECT_EQ(log(), "onStickyCollision " + std::to_string(item->getId()) + ";");
   EXPECT_EQ(item->stuckNormal, Point3F(0, 0, 1));
   // This is the point of contact on the ground's top, not the item's own position.
   EXPECT_NEAR(item->stuckPosition.z, 0.0f, 1e-4f);
   const std::string id = std::to_string(item->getId());
   EXPECT_EQ(eval(("return " + id + ".getLastStickyNormal();").c_str()), "0 0 1");
   // A sticky item is never woken.
   for (S32 tick = 0; tick < 70; tick++)
      item->tickStep(nullptr);
   // 70 ticks go past the 65 after which an ordinary resting item is woken. A wake-up here would
   // make the item fall and stick again, and so log a second callback.
   EXPECT_TRUE(item->isResting);
   EXPECT_EQ(log(), "onStickyCollision " + id + ";");
}

TEST_F(ItemTest, AScriptDeletingAStuckItemEndsItsTick)
{
   Item* item = makeItem("StickyItem", Point3F(0, 0, 1));
   // The id is copied now because the item cannot be asked for it once the script has deleted it.
   const SimObjectId id = item->getId();
   eval("$deleteIn = \"onStickyCollision\";");
   // Looks the item up by id on each round, since the pointer may no longer be used after the
   // deletion.
   for (S32 tick = 0; tick < 40 && Sim::objectById(id); tick++)
   {
      // Keeps the object's memory valid until tickStep returns, even though the callback deletes
      // the item in the middle of it. The hold ends with the round, before the loop condition is
      // checked again.
      SimObjectHold hold(item);
      item->tickStep(nullptr);
   }
   EXPECT_EQ(Sim::objectById(id), nullptr);
   EXPECT_EQ(log(), "onStickyCollision " + std::to_string(id) + ";");
}

TEST_F(ItemTest, ARestingItemWakesEvery65TicksAndSettlesInTheSameTick)
{
   // Within one tick's fall of the ground (0.0205 units from rest): the first tick meets it.
   Item* item = makeItem("DeadItem", Point3F(0, 0, 0.01f));
   // One tick from rest falls 20 * 0.032 * 0.032 = 0.0205 units, more than the gap of 0.01. The
   // rest counter below is therefore followed from its very start.
   ASSERT_EQ(ticksToRest(item, 40), 1);
   const F32 restZ = item->transformRef().getPosition().z;
   for (S32 tick = 1; tick <= 64; tick++)
   {
      item->tickStep(nullptr);
      ASSERT_EQ(item->restTicks, tick);
   }
   // Clears the bit left by the landing, so that finding it set afterwards proves that the waking
   // tick sent the position again.
   item->clearDirtyBits(Item::PositionMask);
   // The 65th tick wakes the item, lets it fall and brings it to rest again within one call. From
   // outside, the counter back at 0 and the dirty bit are what show it.
   item->tickStep(nullptr);
   EXPECT_TRUE(item->isResting);
   EXPECT_EQ(item->restTicks, 0);
   EXPECT_TRUE(item->dirtyMask() & Item::PositionMask);
   // Waking must not make the item creep: it settles at the same height as before.
   EXPECT_NEAR(item->transformRef().getPosition().z, restZ, 1e-4f);
}

TEST_F(ItemTest, VelocityIsClampedAndImpulsesReplaceIt)
{
   Item* item = makeItem("FastItem", Point3F(0, 0, 5));
   // The speed is 50 and the limit 10, so the whole vector is scaled by 0.2 to (6, 8, 0). The
   // direction is kept; clamping each axis by itself would give (10, 10, 0).
   item->setVelocity(Point3F(30, 40, 0));
   EXPECT_EQ(item->itemVelocity, Point3F(6, 8, 0));
   // 2 / 2 = 1 along x. Had the impulse been added to the old velocity, the y part of 8 would
   // still show.
   item->applyImpulse(Point3F(0, 0, 0), Point3F(2, 0, 0));
   EXPECT_EQ(item->itemVelocity, Point3F(1, 0, 0)) << "impulse / mass 2, replacing the velocity";
   EXPECT_FALSE(item->isResting);
}

TEST_F(ItemTest, AnItemKeepsOnlyItsYaw)
{
   Item* item = makeItem("DeadItem", Point3F(0, 0, 5));
   const MatrixF tilted(EulerAnglesF(0.4f, 0.3f, 0.9f), Point3F(1, 2, 3));
   item->setTransform(tilted);
   const MatrixF& placed = item->transformRef();
   EXPECT_EQ(placed.getPosition(), Point3F(1, 2, 3));
   EXPECT_NEAR(placed(2, 2), 1.0f, 1e-6f) << "upright";
   // Compares the heading of the y axis as seen from above. The tilt shortens that axis in the
   // ground plane, but atan2 depends on the ratio alone, so the yaws can be compared directly.
   EXPECT_NEAR(std::atan2(placed(0, 1), placed(1, 1)), std::atan2(tilted(0, 1), tilted(1, 1)), 1e-5f);

   // A rotating item loses its yaw as well and is placed without any rotation.
   item->rotate = true;
   item->setTransform(tilted);
   EXPECT_EQ(item->transformRef(), MatrixF(EulerAnglesF(0, 0, 0), Point3F(1, 2, 3)));
}

TEST_F(ItemTest, ClientCorrectionsWarpOverAtMostThreeTicks)
{
   // The count is rounded to the nearest tick and then limited to 3: 0.3 gives 0, 1.4 gives 1, 2.6
   // gives 3 and 10 is cut to 3.
   const struct
   {
      F32 ticksOfTravel;
      S32 warpTicks;
   } cases[] = {{0.3f, 0}, {1.4f, 1}, {2.6f, 3}, {10.0f, 3}};
   // In units per tick, so 1.4 ticks of travel is a correction of 0.7 units.
   const F32 speed = 0.5f;
   for (const auto& c : cases)
      EXPECT_EQ(Item::warpTicksFor(c.ticksOfTravel * speed, speed), c.warpTicks) << c.ticksOfTravel;
   // Without speed the most ticks; a count beyond any integer is clamped before conversion.
   EXPECT_EQ(Item::warpTicksFor(1.0f, 0.0f), 3);
   EXPECT_EQ(Item::warpTicksFor(1e30f, 1e-5f * 2.0f), 3);
   EXPECT_EQ(Item::warpTicksFor(INFINITY, 1.0f), 3);

   // The least count is compared with the whole correction, before the most ticks limit it; with
   // no ticks allowed every correction is applied at once; the largest limit converts whole.
   const struct
   {
      // With a least count of 4, a correction of 10 ticks passes and is then limited to 3.
      // Limiting first would compare 3 with 4 and give 0. A correction of 2.6 ticks falls short of
      // 4 and is applied at once.
      const char* variable;
      const char* value;
      F32 ticksOfTravel;
      S32 warpTicks;
   } limits[] = {{"$Item::minWarpTicks", "4", 10.0f, 3},
                 {"$Item::minWarpTicks", "4", 2.6f, 0},
                 {"$Item::maxWarpTicks", "0", 10.0f, 0},
                 {"$Item::maxWarpTicks", "2147483647", 1e30f, 2147483647}};
   for (const auto& c : limits)
   {
      // The limits are global script variables. The old text is copied into a string, because the
      // write that follows may change what the returned pointer refers to, and it is put back so
      // that the next row sees the usual limits.
      const std::string saved = Con::readVariable(c.variable);
      Con::writeVariable(c.variable, c.value);
      EXPECT_EQ(Item::warpTicksFor(c.ticksOfTravel * speed, speed), c.warpTicks)
          << c.variable << " " << c.value << " " << c.ticksOfTravel;
      Con::writeVariable(c.variable, saved.c_str());
   }
}

TEST_F(ItemTest, UnitFloatsOfTheDatablockWrapOutsideZeroToOne)
{
   // This datablock is shared with the items made from it, so the changed fields are set back at
   // the end of the test.
   ItemData* data = Sim::lookupObjectOf<ItemData>("DeadItem");
   const struct
   {
      F32 friction;
      F32 maxVelocity;
      bool frictionArrives;
      F32 maxVelocityRead;
   } cases[] = {
       {0.5f, 25.0f, true, 25.0f},
       // Beyond 1 the 10-bit unit float wraps: client and server bounce differently.
       {2.0f, 25.0f, false, 25.0f},
       // -1 is not sent: the reader's absent value is -1 too.
       {0.5f, -1.0f, true, -1.0f},
   };
   for (const auto& c : cases)
   {
      data->friction = c.friction;
      data->maxVelocity = c.maxVelocity;
      // A new copy for each row: a field that was not sent keeps its constructed value instead of
      // one left over from the row before.
      ItemData copy;
      readThroughStream(data, copy);
      // Ten bits divide 0 to 1 into 1023 steps, so a value in range arrives within one step, while
      // the speed is compared exactly.
      EXPECT_EQ(std::fabs(copy.friction - c.friction) <= 1.0f / 1023.0f, c.frictionArrives) << c.friction;
      EXPECT_EQ(copy.maxVelocity, c.maxVelocityRead);
      EXPECT_EQ(copy.gravityMod, 1.0f);
      EXPECT_TRUE(copy.simpleServerCollision);
   }
   data->friction = 0.0f;
   data->maxVelocity = 25.0f;
}
TEST_F(ItemTest, ALightTypeOutsideItsTableIsAnInvalidPacket)
{
   ItemData* data = Sim::lookupObjectOf<ItemData>("DeadItem");
   const struct
   {
      S32 lightType;
      S32 read;
      bool refused;
   } cases[] = {{ItemData::PulsingLight, ItemData::PulsingLight, false}, {3, ItemData::NoLight, true}};
   // An unknown type is read as NoLight and recorded as a packet error, but reading goes on. The
   // radius and the collision flag still arrive, which shows that the bad field used up its own
   // bits and no more.
   for (const auto& c : cases)
   {
      NetConnection::recordPacketError("%s", "");
      data->lightType = c.lightType;
      data->lightRadius = 4.0f;
      ItemData copy;
      readThroughStream(data, copy);
      EXPECT_EQ(copy.lightType, c.read) << c.lightType;
      EXPECT_EQ(copy.lightRadius, 4.0f) << "the stream stays in step";
      EXPECT_TRUE(copy.simpleServerCollision);
      EXPECT_EQ(NetConnection::hasPacketError(), c.refused) << c.lightType;
   }
   data->lightType = ItemData::NoLight;
   NetConnection::recordPacketError("%s", "");
}

TEST_F(ItemTest, ASpeedOrLightRadiusThatIsNoNumberIsAnInvalidPacket)
{
   ItemData* data = Sim::lookupObjectOf<ItemData>("DeadItem");
   const struct
   {
      F32 maxVelocity;
      F32 lightRadius;
      F32 maxVelocityRead;
      F32 lightRadiusRead;
      bool refused;
   } cases[] = {
       {25.0f, 4.0f, 25.0f, 4.0f, false},
       {NAN, 4.0f, -1.0f, 4.0f, true},
       {INFINITY, 4.0f, -1.0f, 4.0f, true},
       {25.0f, -INFINITY, 25.0f, 10.0f, true},
   };
   data->lightType = ItemData::ConstantLight;
   // A value that is not finite is replaced by the field's default, -1 for the speed and 10 for
   // the radius, and the packet is reported. The other field of the same row still arrives as
   // sent.
   for (const auto& c : cases)
   {
      NetConnection::recordPacketError("%s", "");
      data->maxVelocity = c.maxVelocity;
      data->lightRadius = c.lightRadius;
      ItemData copy;
      readThroughStream(data, copy);
      EXPECT_EQ(NetConnection::hasPacketError(), c.refused) << c.maxVelocity << " " << c.lightRadius;
      EXPECT_EQ(copy.maxVelocity, c.maxVelocityRead);
      EXPECT_EQ(copy.lightRadius, c.lightRadiusRead);
      EXPECT_TRUE(copy.simpleServerCollision) << "the stream stays in step";
   }
   // Later lookups get the same datablock, so its ordinary values return here.
   data->maxVelocity = 25.0f;
   data->lightRadius = 10.0f;
   data->lightType = ItemData::NoLight;
   NetConnection::recordPacketError("%s", "");
}

TEST_F(ItemTest, AThrowerIsPassedThroughWhileTheTimeoutLasts)
{
   // A crate from z = 0 to 1.1 (cube and lid) under an item dropped from 1.5.
   StaticShape* crate = placeShape<StaticShape, StaticShapeData>("CrateData", Point3F(0, 0, 0.5f));
   // Without the timeout the item lands on the crate's lid at 1.1. With it the item falls through
   // the crate and rests on the ground near 0. The two ranges do not overlap, so the resting
   // height alone tells the cases apart.
   const struct
   {
      bool timeout;
      F32 lowest, highest;
   } cases[] = {{false, 1.1f, 1.5f}, {true, 0.0f, 0.3f}};
   for (const auto& c : cases)
   {
      Item* item = makeItem("DeadItem", Point3F(0, 0, 1.5f));
      const std::string timeout = "return " + std::to_string(item->getId()) + ".setCollisionTimeout(" +
                                  std::to_string(crate->getId()) + ");";
      if (c.timeout)
      {
         EXPECT_EQ(eval(timeout.c_str()), "1");
      }
      // Falling 1.5 units takes about 12 ticks, so 40 are plenty for either case.
      ASSERT_GT(ticksToRest(item, 40), 0) << c.timeout;
      const F32 z = item->transformRef().getPosition().z;
      EXPECT_GE(z, c.lowest) << c.timeout;
      EXPECT_LE(z, c.highest) << c.timeout;
      // Items collide with items too: this one goes before the next falls.
      SceneContainer::global().removeObject(item);
      item->deleteObject();
   }
}

TEST_F(ItemTest, TheScriptFaceAnswersAndItsExportsNeedAStartedEngine)
{
   Item* item = makeItem("DeadItem", Point3F(0, 0, 5));
   const std::string id = std::to_string(item->getId());
   auto call = [&](const std::string& method) { return eval(("return " + id + "." + method + ";").c_str()); };
   const struct
   {
      std::string method;
      const char* answer;
   } rows[] = {
       {"isStatic()", "0"},
       {"isRotating()", "0"},
       {"isAtRest()", "0"},
       // Before any sticking.
       {"getLastStickyPos()", "0 0 0"},
       {"getLastStickyNormal()", "0 0 1"},
       {"setCollisionTimeout(" + std::to_string(ground->getId()) + ")", "1"},
       {"setCollisionTimeout(999999)", "0"},
       {"setCollisionTimeout(DeadItem)", "0"},
       {"setCollisionTimeout()", "0"},
   };
   // The rows run in order on one item. The ground is accepted, then an unknown id, a datablock
   // and a missing argument are each answered with "0".
   for (const auto& row : rows)
      EXPECT_EQ(call(row.method), row.answer) << row.method;
   // Still the ground after the refused calls: a failed call must leave the earlier timeout as it
   // was. The count is still full because the item has not ticked.
   EXPECT_EQ(item->collisionTimeoutObject, ground);
   EXPECT_EQ(item->collisionTimeoutTicks, Item::TimeoutTicks);

   typedef bool (*IsAtRest)(EngineArgRecord<Item*>);
   auto isAtRest = IsAtRest(ConsoleTest::findExport("fnItem_isAtRest")->address());
   // Set so that the true answer is "yes". The false that follows can then only come from the
   // engine not being started, and the same call inside the scope below returns true.
   item->isResting = true;
   mCapture.clear();
   EXPECT_FALSE(isAtRest({item}));
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelError, "EngineAPI: Engine not initialized when calling Item::isAtRest"));
   {
      ConsoleTest::EngineInitializedScope started;
      EXPECT_TRUE(isAtRest({item}));
   }
   for (const char* name :
        {"fnItem_getLastStickyNormal", "fnItem_getLastStickyPos", "fnItem_isRotating", "fnItem_isStatic",
         "fnItem_setCollisionTimeout", "fnItem_create", "fnItemData_create"})
      EXPECT_NE(ConsoleTest::findExport(name), nullptr) << name;
}
} // namespace
