// Items over a local connection: a thrown item ends where the server's does, tick for tick, and
// corrections reach the client placed at once or walked over a few ticks.

#include "core/stream/bitStream.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/item.h"
#include "gameObjects/shapeBaseTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

class ItemNetTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      writeShapeFile("shapes/itemBox.dts", *TSShapeTest::makeItemBox());
      execFixture("item.cs");
      connectLocalClient();
      // In the air, far from everything: only gravity acts.
      item = new Item();
      item->assignDataBlock(Sim::lookupObjectOf<ItemData>("DeadItem"));
      ASSERT_TRUE(item->registerWithSim());
      Sim::rootGroup()->addObject(item);
      item->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 0, 500)));
      // Ghosted without a container, whose server copy would stand in the ghost's way.
      item->enterGhostAlwaysSet();
      startGhosting();
      ghost = dynamic_cast<Item*>(item->clientObject());
      ASSERT_NE(ghost, nullptr);
   }

   Item* item = nullptr;
   Item* ghost = nullptr;
};

TEST_F(ItemNetTest, AThrownItemEndsWhereTheServersDoes)
{
   item->setVelocity(Point3F(3, 1, 4));
   passes(2);
   EXPECT_EQ(ghost->itemVelocity, item->itemVelocity);
   EXPECT_EQ(ghost->transformRef().getPosition(), item->transformRef().getPosition());
   for (S32 tick = 0; tick < 30; tick++)
   {
      item->tickStep(nullptr);
      ghost->tickStep(nullptr);
   }
   // The same simulation on both ends, bit for bit.
   EXPECT_EQ(ghost->transformRef().getPosition(), item->transformRef().getPosition());
   EXPECT_EQ(ghost->itemVelocity, item->itemVelocity);
   EXPECT_EQ(ghost->tickEndPosition, item->transformRef().getPosition());
}

TEST_F(ItemNetTest, CorrectionsWarpByTheTicksTheyAreWorth)
{
   const Point3F velocity(5, 0, 0);
   const Point3F start(0, 0, 500);
   // 5 units per second at the average of the old and the new speed: 0.16 units a tick.
   const F32 perTick = 5.0f * 0.032f;
   const struct
   {
      F32 ticksWorth;
      S32 warpTicks;
   } cases[] = {{0.3f, 0}, {1.4f, 1}, {2.6f, 3}, {10.0f, 3}};
   for (const auto& c : cases)
   {
      // Placed without warping, then moved silently and sent as a warpable correction.
      item->setTransform(MatrixF(EulerAnglesF(0, 0, 0), start));
      item->setVelocity(velocity);
      passes(2);
      ASSERT_EQ(ghost->transformRef().getPosition(), start);
      ASSERT_EQ(ghost->warpTicksLeft, 0);
      const Point3F corrected = start + Point3F(c.ticksWorth * perTick, 0, 0);
      item->SceneObject::setTransform(MatrixF(EulerAnglesF(0, 0, 0), corrected));
      item->setVelocity(velocity);
      passes(2);
      EXPECT_EQ(ghost->warpTicksLeft, c.warpTicks) << c.ticksWorth;
      if (c.warpTicks == 0)
      {
         EXPECT_EQ(ghost->transformRef().getPosition(), corrected) << c.ticksWorth;
         continue;
      }
      // The ghost walks there: it stays put now and arrives after the warp ticks.
      EXPECT_EQ(ghost->transformRef().getPosition(), start) << c.ticksWorth;
      for (S32 tick = 0; tick < c.warpTicks; tick++)
         ghost->tickStep(nullptr);
      EXPECT_LT((ghost->transformRef().getPosition() - corrected).len(), 1e-4f) << c.ticksWorth;
   }
}
TEST_F(ItemNetTest, ClientsDrawBetweenTicksAndSpinRotatingItems)
{
   item->setVelocity(Point3F(5, 0, 0));
   passes(2);
   const Point3F start = ghost->transformRef().getPosition();
   ghost->tickStep(nullptr);
   const Point3F end = ghost->transformRef().getPosition();
   ASSERT_NE(start, end);
   // 1 at the start of the tick, 0 at its end.
   const struct
   {
      F32 fraction;
      Point3F drawn;
   } cases[] = {{1.0f, start}, {0.5f, (start + end) * 0.5f}, {0.0f, end}};
   for (const auto& c : cases)
   {
      ghost->interpolateStep(c.fraction);
      EXPECT_LT((ghost->getRenderTransform().getPosition() - c.drawn).len(), 1e-4f) << c.fraction;
   }

   // A rotating item turns a quarter in 1.5 seconds, in its drawing only.
   ghost->rotate = true;
   ghost->advanceFrame(1.5f);
   const MatrixF& drawn = ghost->getRenderTransform();
   EXPECT_NEAR(std::fabs(drawn(0, 1)), 1.0f, 1e-5f);
   EXPECT_NEAR(drawn(0, 0), 0.0f, 1e-5f);
   EXPECT_EQ(ghost->transformRef()(0, 0), 1.0f);
}
TEST_F(ItemNetTest, AVelocityThatIsNoNumberIsAnInvalidPacket)
{
   item->setVelocity(Point3F(1, 0, 0));
   item->itemVelocity.x = std::numeric_limits<F32>::quiet_NaN();
   // The refused packet drops the connection, and its ghosts with it.
   SimObjectPtr<Item> watched(ghost);
   passes(4);
   EXPECT_TRUE(NetConnection::hasPacketError());
   EXPECT_EQ(std::string(NetConnection::lastPacketError()).rfind("Invalid packet Item::unpackUpdate", 0), 0u);
   if (Item* left = watched)
   {
      EXPECT_TRUE(std::isfinite(left->itemVelocity.x));
   }
}

TEST_F(ItemNetTest, AnUpdateCutShortInItsPositionIsAnInvalidPacket)
{
   const Point3F before = ghost->transformRef().getPosition();
   item->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(5, 6, 7)));
   std::vector<U8> buffer(1024);
   BitStream stream(buffer.data(), S32(buffer.size()));
   item->packUpdate(server, Item::PositionMask | Item::NoWarpMask, &stream);
   ASSERT_FALSE(item->isResting);
   // The update ends with the position, the resting flag, the velocity of the falling item and the
   // warp flag: cut half-way into the position's last float.
   BitStream shortened(buffer.data(), (stream.getBitPosition() - 1 - 3 * 32 - 1 - 16) / 8);
   NetConnection::recordPacketError("%s", "");
   ghost->unpackUpdate(client, &shortened);
   EXPECT_EQ(std::string(NetConnection::lastPacketError()).rfind("Invalid packet Item::unpackUpdate", 0), 0u);
   EXPECT_EQ(ghost->transformRef().getPosition(), before);
   NetConnection::recordPacketError("%s", "");
}
} // namespace
