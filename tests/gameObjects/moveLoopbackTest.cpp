// Moves over a local connection: the client drives its control object with moves built from the
// move manager's variables, predicts it at once, and the server steps its copy with the same
// moves; both process lists tick each pass. The two ends agree bit for bit, also with packet loss
// and latency, and a nudge on the server is corrected on the client.

#include "core/stream/bitStream.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/moveList.h"
#include "gameObjects/processList.h"
#include "sim/netTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

/// A control object that moves along x by the move's x axis each step; its control state is
/// that position.
class MoveTestObject : public GameBase
{
   typedef GameBase Parent;

public:
   DECLARE_CONOBJECT(MoveTestObject);

   void queryScope(NetConnection* connection, ScopeQuery* query) override { connection->markInScope(this); }
   void tickStep(const Move* move) override
   {
      if (move)
         position += move->x * 0.032f;
      else
         movelessSteps++;
   }
   void writeControlState(GameConnection*, BitStream* stream) override { stream->writeF32(position); }
   void readControlState(GameConnection*, BitStream* stream) override { stream->readF32(position); }

   F32 position = 0.0f;
   U32 movelessSteps = 0;
};

IMPLEMENT_CO_NETOBJECT_V1(MoveTestObject);

namespace
{
U32 bitsOf(F32 value)
{
   U32 bits;
   std::memcpy(&bits, &value, sizeof(bits));
   return bits;
}

class MoveLoopbackTest : public NetTest::NetFixture
{
protected:
   void SetUp() override
   {
      NetTest::NetFixture::SetUp();
      MoveManager::reset();
      client = new GameConnection();
      ASSERT_TRUE(NetTest::connectedLocally(client));
      server = GameConnection::getLocalClientConnection();
      object = new MoveTestObject();
      EXPECT_TRUE(object->registerWithSim());
      Sim::rootGroup()->addObject(object);
      server->setControlObject(object);
      server->startGhosting();
      passes(8);
   }
   void TearDown() override
   {
      MoveManager::reset();
      NetTest::NetFixture::TearDown();
   }

   /// One pass of the main loop: both lists tick, then the network runs.
   void pass()
   {
      ServerProcessList::get()->advanceMs(ProcessList::TickMs);
      ClientProcessList::get()->advanceMs(ProcessList::TickMs);
      passes(1);
      maxQueued = std::max(maxQueued, server->moveList()->queueCount());
   }
   MoveTestObject* ghost() { return dynamic_cast<MoveTestObject*>(client->getControlObject()); }
   /// Steady input to the right for 'ticks' passes, then still input until every move arrived.
   void driveRight(U32 ticks)
   {
      MoveManager::rightAction = 1.0f;
      for (U32 tick = 0; tick < ticks; tick++)
         pass();
      drive(0);
   }
   /// Scripted input for 'ticks' passes, then still input long enough for every move to arrive.
   void drive(U32 ticks)
   {
      for (U32 tick = 0; tick < ticks; tick++)
      {
         MoveManager::rightAction = F32(S32(tick * 7 % 11) - 5) / 5.0f;
         pass();
      }
      MoveManager::rightAction = 0.0f;
      for (U32 i = 0; i < 40; i++)
         pass();
   }

   GameConnection* client = nullptr;
   GameConnection* server = nullptr;
   MoveTestObject* object = nullptr;
   U32 maxQueued = 0;
};
} // namespace

TEST_F(MoveLoopbackTest, BothEndsAgreeBitForBit)
{
   const struct
   {
      const char* what;
      F32 loss;
      S32 latency;
   } cases[] = {{"clean", 0.0f, 0}, {"20% loss, 100 ms", 0.2f, 100}};
   for (const auto& c : cases)
   {
      client->setSimulatedNetParams(c.loss, c.latency);
      server->setSimulatedNetParams(c.loss, c.latency);
      ASSERT_NE(ghost(), nullptr) << c.what;
      const F32 start = object->position;
      drive(200);
      ASSERT_NE(ghost(), nullptr) << c.what;
      EXPECT_NE(object->position, start) << c.what;
      EXPECT_EQ(bitsOf(ghost()->position), bitsOf(object->position)) << c.what;
      // Only the moves still in flight wait for their acknowledgement.
      EXPECT_LT(client->moveList()->queueCount(), MoveList::BacklogMoves) << c.what;
      EXPECT_FALSE(server->moveList()->mismatch()) << c.what;
   }
   EXPECT_LE(maxQueued, U32(StdMoveList::MaxMoveCredit));
}

TEST_F(MoveLoopbackTest, AServerNudgeIsCorrectedOnTheClient)
{
   drive(50);
   ASSERT_NE(ghost(), nullptr);
   object->position += 3.0f;
   MoveManager::rightAction = 1.0f;
   for (int i = 0; i < 10; i++)
      pass();
   MoveManager::rightAction = 0.0f;
   drive(0);
   EXPECT_EQ(bitsOf(ghost()->position), bitsOf(object->position));
}

TEST_F(MoveLoopbackTest, WithheldAcknowledgementsStopTheClientsClock)
{
   ASSERT_NE(ghost(), nullptr);
   // The client ticks alone: nothing reaches the server, so nothing is acknowledged.
   MoveManager::rightAction = 1.0f;
   U32 ticked = 0;
   for (int i = 0; i < 40; i++)
      if (ClientProcessList::get()->advanceMs(ProcessList::TickMs))
         ticked++;
   EXPECT_EQ(ticked, 30u);
   EXPECT_TRUE(client->moveList()->tooFarAhead());
   const U32 clientTime = ClientProcessList::get()->totalTime();
   EXPECT_FALSE(ClientProcessList::get()->advanceMs(ProcessList::TickMs));
   EXPECT_EQ(ClientProcessList::get()->totalTime(), clientTime);
   // Acknowledgements resume the clock.
   MoveManager::rightAction = 0.0f;
   for (int i = 0; i < 20; i++)
   {
      ServerProcessList::get()->advanceMs(ProcessList::TickMs);
      passes(1);
   }
   EXPECT_FALSE(client->moveList()->tooFarAhead());
   EXPECT_TRUE(ClientProcessList::get()->advanceMs(ProcessList::TickMs));
   drive(0);
   EXPECT_EQ(bitsOf(ghost()->position), bitsOf(object->position));
}

TEST_F(MoveLoopbackTest, OnlyTheCurrentControlObjectStepsWithMoves)
{
   // The connection's other object ticks with no move; when control passes to it, the first one
   // steps with none at once, on both ends, and takes moves again when control comes back.
   MoveTestObject* other = new MoveTestObject();
   ASSERT_TRUE(other->registerWithSim());
   Sim::rootGroup()->addObject(other);
   const U32 otherMoveless = other->movelessSteps;
   driveRight(20);
   EXPECT_GT(other->movelessSteps, otherMoveless);
   EXPECT_EQ(other->position, 0.0f);

   struct Turn
   {
      MoveTestObject* controlled;
      MoveTestObject* idle;
   };
   const Turn turns[] = {{other, object}, {object, other}};
   for (const Turn& turn : turns)
   {
      server->setControlObject(turn.controlled);
      drive(0);
      ASSERT_NE(ghost(), nullptr);
      const F32 controlledBefore = turn.controlled->position;
      const F32 idleBefore = turn.idle->position;
      const U32 idleMoveless = turn.idle->movelessSteps;
      driveRight(30);
      EXPECT_GT(turn.controlled->position, controlledBefore);
      EXPECT_EQ(bitsOf(turn.idle->position), bitsOf(idleBefore));
      EXPECT_GT(turn.idle->movelessSteps, idleMoveless);
      EXPECT_EQ(bitsOf(ghost()->position), bitsOf(turn.controlled->position));
      EXPECT_FALSE(server->moveList()->mismatch());
   }
}
