// Moves and the move list: quantisation, the delta form, the 68-byte record, moves built from the
// move manager's variables, the client's queue limits, the packet forms between a client and a
// server list, the server's credit and the recording state.

#include "gameObjects/moveList.h"
#include "core/stream/bitStream.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/processList.h"
#include "sim/netTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// One full turn. A quantised angle step is kTwoPi / 65536 radians, and the tests rebuild angles in
// F64 before narrowing to F32, because they compare the floats for exact equality.
const F64 kTwoPi = 6.283185307179586;

// Compares the six quantised fields, both flags and the triggers, but of the floats only x and
// yaw. Ids, send counts and checksums are left out as well, so a test that cares about those or
// about y, z, pitch and roll has to check them itself.
void expectSameMove(const Move& a, const Move& b, const char* what)
{
   EXPECT_EQ(a.quantX, b.quantX) << what;
   EXPECT_EQ(a.quantY, b.quantY) << what;
   EXPECT_EQ(a.quantZ, b.quantZ) << what;
   EXPECT_EQ(a.quantYaw, b.quantYaw) << what;
   EXPECT_EQ(a.quantPitch, b.quantPitch) << what;
   EXPECT_EQ(a.quantRoll, b.quantRoll) << what;
   EXPECT_EQ(a.x, b.x) << what;
   EXPECT_EQ(a.yaw, b.yaw) << what;
   EXPECT_EQ(a.freeLook, b.freeLook) << what;
   EXPECT_EQ(a.keyboardMouse, b.keyboardMouse) << what;
   for (U32 i = 0; i < Move::TriggerCount; i++)
      EXPECT_EQ(a.trigger[i], b.trigger[i]) << what << " trigger " << i;
}

/// A move with every quantised field and flag away from the null move.
Move busyMove()
{
   // On the 0 to 32 axis scale, where 16 is zero, these axes become 24, 12 and 32. Each one
   // differs from the null move, so a delta against it has to carry every field.
   Move move;
   move.x = 0.5f;
   move.y = -0.25f;
   move.z = 1.0f;
   move.yaw = 0.1f;
   move.pitch = -0.2f;
   move.roll = 3.0f;
   move.quantize();
   move.freeLook = true;
   move.keyboardMouse = true;
   move.trigger[1] = move.trigger[5] = true;
   return move;
}

class MoveListTest : public NetTest::NetFixture
{
protected:
   void SetUp() override
   {
      NetTest::NetFixture::SetUp();
      // The move manager's variables are static, so input left by an earlier test would leak into
      // the moves built here. TearDown resets them again for the next one.
      MoveManager::reset();
      client = new GameConnection();
      ASSERT_TRUE(NetTest::connectedLocally(client));
      server = GameConnection::getLocalClientConnection();
   }
   void TearDown() override
   {
      MoveManager::reset();
      NetTest::NetFixture::TearDown();
   }

   MoveList* clientList() { return client->moveList(); }
   // The cast is unchecked and relies on the server end holding a StdMoveList. It is needed to
   // reach the credit and mismatch calls, which the tests use on that type.
   StdMoveList* serverList() { return static_cast<StdMoveList*>(server->moveList()); }

   GameBase* makeObject()
   {
      GameBase* object = new GameBase();
      // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void.
      EXPECT_TRUE(object->registerWithSim());
      Sim::rootGroup()->addObject(object);
      return object;
   }

   /// Sends one client packet's moves to the server list; answers the first id and count sent.
   std::pair<U32, U32> sendMoves()
   {
      // Three streams work on the same bytes: the client writes, a second stream peeks at the
      // header (a 32-bit start id, then a 5-bit count), and a third starts again at bit 0 so that
      // the server reads the whole packet.
      U8 buffer[1500] = {};
      BitStream out(buffer, sizeof(buffer));
      clientList()->writeClientMoves(&out);
      BitStream header(buffer, sizeof(buffer));
      const U32 start = header.readIntBits(32);
      const U32 count = header.readIntBits(5);
      BitStream in(buffer, sizeof(buffer));
      serverList()->readClientMoves(&in);
      EXPECT_FALSE(in.hasError());
      return {start, count};
   }
   /// A client packet starting at id 'start' with one move per checksum, read by the server.
   void writeServerPacket(U32 start, const std::vector<U32>& checksums)
   {
      U8 buffer[1500] = {};
      BitStream out(buffer, sizeof(buffer));
      out.writeIntBits(start, 32);
      out.writeIntBits(U32(checksums.size()), 5);
      const Move* previous = nullptr;
      // Room for 31 moves, the largest value a 5-bit count can carry. Callers must not pass more
      // checksums than that.
      Move moves[31];
      for (U32 i = 0; i < checksums.size(); i++)
      {
         moves[i].x = 0.5f;
         moves[i].quantize();
         // Each move is a delta against the one before it and the first against nothing, which is
         // the chain the server follows when reading. The moves are identical, so those after the
         // first cost only their flags. The checksum travels as 16 bits.
         moves[i].writeDelta(&out, previous);
         out.writeIntBits(checksums[i], 16);
         previous = &moves[i];
      }
      BitStream in(buffer, sizeof(buffer));
      serverList()->readClientMoves(&in);
   }
   void queueClientMoves(U32 count)
   {
      for (U32 i = 0; i < count; i++)
      {
         Move move;
         // x cycles through -0.5, 0 and 0.5, so neighbouring moves differ and a move delivered in
         // the wrong place shows up in a comparison.
         move.x = F32(i % 3) * 0.5f - 0.5f;
         move.quantize();
         // The value lies just above 16 bits, so the packet cuts it: 0x10005 on the client arrives
         // as 5 on the server. The counter restarts with each call, unlike the move ids.
         move.stateChecksum = 0x10000 + i;
         clientList()->appendMove(move);
      }
   }

   GameConnection* client = nullptr;
   GameConnection* server = nullptr;
};
} // namespace

TEST(Move, QuantisesAxesToThirtyThreeStepsHalvesGoingUp)
{
   // An axis is clamped to -1..1 and mapped to 0..32 with 16 as zero. For 0.95, (0.95 + 1) * 16 =
   // 31.2 gives 31, which rebuilds to 31 / 16 - 1 = 0.9375. For -0.03125 the result is 15.5, which
   // goes up to 16 and so to exactly 0.
   const struct
   {
      F32 value;
      S32 quant;
      F32 rebuilt;
   } cases[] = {{1.0f, 32, 1.0f},       {-1.0f, 0, -1.0f}, {0.0f, 16, 0.0f},
                {0.95f, 31, 0.9375f},   {0.97f, 32, 1.0f}, {-0.03125f, 16, 0.0f},
                {-0.04f, 15, -0.0625f}, {7.0f, 32, 1.0f},  {-7.0f, 0, -1.0f}};
   for (const auto& c : cases)
   {
      Move move;
      move.x = move.y = move.z = c.value;
      move.quantize();
      EXPECT_EQ(move.quantX, c.quant) << c.value;
      EXPECT_EQ(move.quantZ, c.quant) << c.value;
      EXPECT_EQ(move.x, c.rebuilt) << c.value;
      EXPECT_EQ(move.y, c.rebuilt) << c.value;
   }
}

TEST(Move, QuantisesRotationsToSixteenBitAngles)
{
   // One radian is about 10430.4 steps, so -0.001 gives -10, stored as 65536 - 10 = 65526. Angles
   // beyond half a turn stop at the limit instead of wrapping: 4.0 gives 32767, and -4.0 gives
   // 32769, which is -32767 as a signed 16-bit value.
   const struct
   {
      F32 value;
      U32 quant;
   } cases[] = {{0.0f, 0}, {-0.001f, 65526}, {0.001f, 10}, {4.0f, 32767}, {-4.0f, 32769}, {1.0f, 10430}};
   for (const auto& c : cases)
   {
      Move move;
      move.yaw = move.pitch = move.roll = c.value;
      move.quantize();
      EXPECT_EQ(move.quantYaw, c.quant) << c.value;
      EXPECT_EQ(move.quantRoll, c.quant) << c.value;
      // Going through S16 turns the upper half of the range negative, so 65526 rebuilds as -10
      // steps and not as almost a full turn.
      const F32 rebuilt = F32(F64(S16(U16(c.quant))) * (kTwoPi / 65536.0));
      EXPECT_EQ(move.yaw, rebuilt) << c.value;
      EXPECT_EQ(move.pitch, rebuilt) << c.value;
   }
   Move move;
   move.yaw = -0.001f;
   move.quantize();
   EXPECT_EQ(move.yaw, F32(-10.0 * kTwoPi / 65536.0));
}

TEST(Move, DeltaSizesAndRoundTrips)
{
   U8 buffer[64] = {};
   {
      BitStream out(buffer, sizeof(buffer));
      Move().writeDelta(&out, nullptr);
      EXPECT_EQ(out.getBitPosition(), 1);
      // The target starts out busy and with an id, so the checks show that reading a null move
      // overwrites the old contents and clears the id too.
      Move read = busyMove();
      read.id = 5;
      BitStream in(buffer, sizeof(buffer));
      read.readDelta(&in, nullptr);
      expectSameMove(read, Move(), "null move");
      EXPECT_EQ(read.id, 0u);
   }
   const Move busy = busyMove();
   {
      BitStream out(buffer, sizeof(buffer));
      busy.writeDelta(&out, &busy);
      // With nothing changed, the six axes and angles cost one "unchanged" flag each. The two look
      // and device flags and the single flag for the triggers make up the other three bits.
      EXPECT_EQ(out.getBitPosition(), 6 + 1 + 1 + 1);
   }
   const struct
   {
      const char* what;
      const Move* base;
      // A changed angle costs a flag and 16 bits, a changed axis a flag and 6 bits, and the
      // triggers one flag and 6 bits. That makes 82 bits without a base. Passing the null move as
      // base gives 81, because the leading flag that tells a null move from another is written
      // only when there is no base.
      S32 bits;
   } cases[] = {{"against null", nullptr, 1 + 3 * 17 + 3 * 7 + 2 + 7},
                {"against the null move given", &Move::NullMove, 3 * 17 + 3 * 7 + 2 + 7}};
   for (const auto& c : cases)
   {
      std::memset(buffer, 0, sizeof(buffer));
      BitStream out(buffer, sizeof(buffer));
      busy.writeDelta(&out, c.base);
      EXPECT_EQ(out.getBitPosition(), c.bits) << c.what;
      Move read;
      // In contrast to the null move above, a delta that carries changes leaves the reader's id
      // and checksum alone. They are not part of the delta.
      read.id = 9;
      read.stateChecksum = 4;
      BitStream in(buffer, sizeof(buffer));
      read.readDelta(&in, c.base);
      expectSameMove(read, busy, c.what);
      EXPECT_EQ(read.id, 9u) << c.what;
      EXPECT_EQ(read.stateChecksum, 4u) << c.what;
   }
}

TEST(Move, ReadAxesAreClampedToTheFullRange)
{
   // A peer's delta with 63 in all three axes.
   U8 buffer[16] = {};
   BitStream out(buffer, sizeof(buffer));
   // The delta is written by hand in wire order: the flag for "not the null move", then three
   // unchanged angles.
   out.putFlag(true);
   for (int i = 0; i < 3; i++)
      out.putFlag(false);
   for (int i = 0; i < 3; i++)
   {
      out.putFlag(true);
      // Six bits can hold 63, but the scale ends at 32. Unclamped, the axis would rebuild to 63 /
      // 16 - 1 = 2.9375, nearly three times full speed.
      out.writeIntBits(63, 6);
   }
   // The last three bits are the two look and device flags and the flag for changed triggers.
   out.putFlag(false);
   out.putFlag(false);
   out.putFlag(false);
   Move move;
   BitStream in(buffer, sizeof(buffer));
   move.readDelta(&in, nullptr);
   EXPECT_EQ(move.quantX, 32);
   EXPECT_EQ(move.quantY, 32);
   EXPECT_EQ(move.quantZ, 32);
   EXPECT_EQ(move.x, 1.0f);
   EXPECT_EQ(move.z, 1.0f);
}

TEST(Move, TheRecordHoldsEveryFieldInSixtyEightLittleEndianBytes)
{
   Move move;
   // The quantised values deliberately disagree with the floats: quantX 1 would rebuild to
   // -0.9375, not 0.5. The round trip therefore passes only if the record stores both sets and
   // derives neither from the other.
   move.quantX = 1;
   move.quantY = 2;
   move.quantZ = -3;
   move.quantYaw = 0x1234;
   move.quantPitch = 0xFFFF;
   move.quantRoll = 7;
   move.x = 0.5f;
   move.y = -0.5f;
   move.z = 1e-30f;
   move.yaw = 3.0f;
   move.pitch = -1.0f;
   move.roll = 0.25f;
   move.id = 0x01020304;
   move.timesSent = 4;
   move.stateChecksum = 0xFFFFFFFF;
   move.keyboardMouse = true;
   move.trigger[0] = move.trigger[5] = true;
   U8 record[Move::RecordBytes + 1];
   // The fill makes the zero checks count, since a byte that was never written would still read
   // 0xAB. The one extra byte at the end catches a write past the record.
   std::memset(record, 0xAB, sizeof(record));
   move.writeRecord(record);
   EXPECT_EQ(record[Move::RecordBytes], 0xAB) << "wrote past the record";
   EXPECT_EQ(record[8], 0xFD);  // quantZ -3, low byte first
   EXPECT_EQ(record[12], 0x34); // quantYaw
   EXPECT_EQ(record[48], 0x04); // id
   EXPECT_EQ(record[51], 0x01);
   EXPECT_EQ(record[60], 1); // keyboardMouse
   EXPECT_EQ(record[61], 0); // freeLook
   EXPECT_EQ(record[62], 1); // trigger 0
   EXPECT_EQ(record[67], 1); // trigger 5
   F32 x;
   std::memcpy(&x, record + 24, 4);
   EXPECT_EQ(x, 0.5f);

   Move read;
   read.readRecord(record);
   expectSameMove(read, move, "record");
   // These are the fields expectSameMove does not look at.
   EXPECT_EQ(read.y, move.y);
   EXPECT_EQ(read.z, move.z);
   EXPECT_EQ(read.pitch, move.pitch);
   EXPECT_EQ(read.roll, move.roll);
   EXPECT_EQ(read.id, move.id);
   EXPECT_EQ(read.timesSent, move.timesSent);
   EXPECT_EQ(read.stateChecksum, move.stateChecksum);
}

TEST_F(MoveListTest, MovesAreBuiltFromTheMoveManagersVariables)
{
   Con::evaluateScript("$mvForwardAction = 1; $mvBackwardAction = 0.25; $mvYAxis_L = 0.1;"
                       "$mvRightAction = 0.5; $mvUpAction = 0.3; $mvDownAction = 0.8;"
                       "$mvYaw = 0.2; $mvYawLeftSpeed = 0.1; $mvPitchDownSpeed = 0.05;"
                       "$mvFreeLook = 1; $mvDeviceIsKeyboardMouse = 1;");
   Move move;
   ASSERT_TRUE(clientList()->buildMoveFromInput(&move));
   Move expected;
   // Opposite actions subtract and the axis value is added: 1 - 0.25 + 0.1 = 0.85, which quantises
   // to 30 and rebuilds to 0.875. The expected move must be quantised as well, or it would not
   // match the built one.
   expected.y = (1.0f - 0.25f) + 0.1f;
   expected.x = 0.5f;
   expected.z = 0.3f - 0.8f;
   expected.yaw = 0.2f + 0.1f;
   expected.pitch = -0.05f;
   expected.quantize();
   expected.freeLook = expected.keyboardMouse = true;
   expectSameMove(move, expected, "built");
   // The one-shot rotation is used once; the speeds stay.
   EXPECT_EQ(Con::readVariable("$mvYaw"), std::string("0"));
   // The second build no longer has the one-shot 0.2, so only the speed of 0.1 is left in yaw.
   ASSERT_TRUE(clientList()->buildMoveFromInput(&move));
   Move speedOnly;
   speedOnly.yaw = 0.1f;
   speedOnly.quantize();
   EXPECT_EQ(move.quantYaw, speedOnly.quantYaw);

   // Pitch and roll take their one-shot values once too, and every speed pair subtracts the
   // other way.
   Con::evaluateScript("$mvYaw = 0; $mvYawLeftSpeed = 0; $mvYawRightSpeed = 0.15; $mvPitchDownSpeed = 0;"
                       "$mvPitchUpSpeed = 0.2; $mvPitch = 0.1; $mvRoll = 0.3; $mvRollLeftSpeed = 0.25;"
                       "$mvRollRightSpeed = 0.05;");
   ASSERT_TRUE(clientList()->buildMoveFromInput(&move));
   Move turned;
   turned.yaw = -0.15f;
   turned.pitch = 0.2f + 0.1f;
   // The signs differ by axis: left adds to yaw but subtracts from roll, and up adds to pitch.
   // Here roll is 0.3 + 0.05 - 0.25 = 0.1, and -0.2 once the one-shot value is used up.
   turned.roll = 0.3f + 0.05f - 0.25f;
   turned.quantize();
   EXPECT_EQ(move.quantYaw, turned.quantYaw);
   EXPECT_EQ(move.quantPitch, turned.quantPitch);
   EXPECT_EQ(move.quantRoll, turned.quantRoll);
   EXPECT_EQ(Con::readVariable("$mvPitch"), std::string("0"));
   EXPECT_EQ(Con::readVariable("$mvRoll"), std::string("0"));
   ASSERT_TRUE(clientList()->buildMoveFromInput(&move));
   Move speedsOnly;
   speedsOnly.yaw = -0.15f;
   speedsOnly.pitch = 0.2f;
   speedsOnly.roll = 0.05f - 0.25f;
   speedsOnly.quantize();
   EXPECT_EQ(move.quantPitch, speedsOnly.quantPitch);
   EXPECT_EQ(move.quantRoll, speedsOnly.quantRoll);
   Con::evaluateScript(
       "$mvYawRightSpeed = 0; $mvPitchUpSpeed = 0; $mvRollLeftSpeed = 0; $mvRollRightSpeed = 0;");
}

TEST_F(MoveListTest, TriggerCountersGiveHeldAndTappedButtons)
{
   // The steps run in order on one list, which compares each count with the previous one. An odd
   // count means held. An even count is a press only if it changed from another even count: 0 to 2
   // is a tap, while 3 to 4 and 7 to 8 are just releases.
   const struct
   {
      S32 count;
      bool trigger;
   } steps[] = {
       {0, false}, {2, true}, {2, false}, // pressed and released within one tick
       {3, true},  {3, true}, {4, false}, // held while odd
       {4, false}, {7, true}, {8, false},
   };
   for (const auto& step : steps)
   {
      MoveManager::triggerCount[3] = step.count;
      Move move;
      ASSERT_TRUE(clientList()->buildMoveFromInput(&move));
      EXPECT_EQ(move.trigger[3], step.trigger) << step.count;
      EXPECT_FALSE(move.trigger[2]);
   }
}

TEST_F(MoveListTest, TheClientQueueStopsAtFortySixMoves)
{
   queueClientMoves(45);
   MoveManager::yaw = 0.5f;
   Move move;
   // Building only fills the move and does not queue it, so the queue is still at 45 until the
   // next call appends one.
   EXPECT_TRUE(clientList()->buildMoveFromInput(&move));
   EXPECT_EQ(MoveManager::yaw, 0.0f);
   queueClientMoves(1);
   EXPECT_EQ(clientList()->queueCount(), 46u);
   MoveManager::yaw = 0.5f;
   EXPECT_FALSE(clientList()->buildMoveFromInput(&move));
   EXPECT_EQ(MoveManager::yaw, 0.5f) << "a refused build reads and resets nothing";
   // Collecting obeys the same limit, so a full queue stays as it is.
   clientList()->collectMove();
   EXPECT_EQ(clientList()->queueCount(), 46u);
}

TEST_F(MoveListTest, CollectedMovesTakeTheNextIdsAndAnUnknownChecksum)
{
   for (U32 i = 0; i < 3; i++)
      clientList()->collectMove();
   ASSERT_EQ(clientList()->queueCount(), 3u);
   for (U32 i = 0; i < 3; i++)
   {
      EXPECT_EQ(clientList()->queuedMove(i).id, i);
      EXPECT_EQ(clientList()->queuedMove(i).stateChecksum, 0xFFFFFFFFu);
      EXPECT_EQ(clientList()->queuedMove(i).timesSent, 0u);
   }
}

TEST_F(MoveListTest, TheClientIsTooFarAheadWithThirtyAppliedMoves)
{
   // Thirty applied moves are not enough by themselves: with 31 queued and 30 applied the client
   // is not ahead, because one move is still pending. The queue has to be applied completely and
   // hold at least 30.
   const struct
   {
      U32 queued;
      U32 applied;
      bool ahead;
   } cases[] = {{30, 30, true}, {29, 29, false}, {31, 30, false}, {46, 46, true}};
   for (const auto& c : cases)
   {
      // The cases share one list. Without this reset, the move left pending by the 31/30 case
      // would be counted in the next one.
      clientList()->resetIds();
      clientList()->rewindToAck();
      queueClientMoves(c.queued);
      clientList()->consumeMoves(c.applied);
      EXPECT_EQ(clientList()->tooFarAhead(), c.ahead) << c.queued << " " << c.applied;
      Move* first = nullptr;
      U32 count = 0;
      EXPECT_EQ(clientList()->pendingMoves(&first, &count), c.queued - c.applied);
   }
   EXPECT_FALSE(serverList()->tooFarAhead());
}

TEST_F(MoveListTest, APacketCarriesAtMostThirtyMovesAndSkipsMovesSentFourTimes)
{
   queueClientMoves(35);
   const struct
   {
      U32 start;
      // Four packets use up the sends of ids 0 to 29, and four more those of 30 to 34. After that
      // the newest move, 34, is still sent, so a packet is not empty while moves wait for their
      // acknowledgement.
      U32 count;
   } packets[] = {{0, 30}, {0, 30}, {0, 30}, {0, 30}, {30, 5}, {30, 5}, {30, 5}, {30, 5}, {34, 1}, {34, 1}};
   for (const auto& packet : packets)
   {
      auto [start, count] = sendMoves();
      EXPECT_EQ(start, packet.start);
      EXPECT_EQ(count, packet.count);
   }
   // The server queued each move once, in order, with its checksum.
   ASSERT_EQ(serverList()->queueCount(), 35u);
   EXPECT_EQ(serverList()->ackId(), 35u);
   for (U32 i = 0; i < 35; i++)
   {
      EXPECT_EQ(serverList()->queuedMove(i).id, i);
      EXPECT_EQ(serverList()->queuedMove(i).stateChecksum, i & 0xFFFF);
      expectSameMove(serverList()->queuedMove(i), clientList()->queuedMove(i), "sent move");
   }
}

TEST_F(MoveListTest, TheServerTakesSkippedMovesAsNewAndRefreshesResentChecksums)
{
   // Moves 0..9 queued on the server, none stepped yet: ack id 10.
   writeServerPacket(0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
   // The ack id is the next id the server expects, one past the newest it has taken.
   ASSERT_EQ(serverList()->ackId(), 10u);
   const struct
   {
      const char* what;
      U32 start;
      std::vector<U32> checksums;
      U32 ack;
      std::vector<U32> queuedChecksums;
   } packets[] = {
       // Ids 8, 9 are known: their copies take the new checksums; 10, 11 are new.
       {"overlapping", 8, {108, 109, 110, 111}, 12, {0, 1, 2, 3, 4, 5, 6, 7, 108, 109, 110, 111}},
       // Ids 2..4 lie well behind the ack id: the checksums go to those moves, not the newest.
       {"well behind", 2, {202, 203, 204}, 12, {0, 1, 202, 203, 204, 5, 6, 7, 108, 109, 110, 111}},
       // Ids 14, 15 while the ack id is 12: the skipped ids are given up, ack id 14 first.
       {"skipping", 14, {314, 315}, 16, {0, 1, 202, 203, 204, 5, 6, 7, 108, 109, 110, 111, 314, 315}},
   };
   for (const auto& packet : packets)
   {
      // Each packet is applied on top of the results of the earlier ones, so the order of the rows
      // matters.
      writeServerPacket(packet.start, packet.checksums);
      EXPECT_EQ(serverList()->ackId(), packet.ack) << packet.what;
      std::vector<U32> queued;
      for (U32 i = 0; i < serverList()->queueCount(); i++)
         queued.push_back(serverList()->queuedMove(i).stateChecksum);
      EXPECT_EQ(queued, packet.queuedChecksums) << packet.what;
   }
   // After the gap, position and id no longer line up: position 12 holds id 14, as 12 and 13 were
   // never queued.
   EXPECT_EQ(serverList()->queuedMove(12).id, 14u);
   EXPECT_EQ(serverList()->queuedMove(13).id, 15u);
}

TEST_F(MoveListTest, TheServerAckDropsAcknowledgedMovesAndNeverGoesBack)
{
   // Ids 0 to 9 are queued and 0 to 3 applied. Ack 3 drops three moves, and the late ack 1 changes
   // nothing. Ack 6 passes the next move to process and pulls it along to 6, leaving 6 to 9. Ack
   // 20 lies beyond the queue, so it empties it and the ids continue from 20.
   queueClientMoves(10);
   clientList()->consumeMoves(4);
   const struct
   {
      U32 ack;
      U32 first;
      U32 next;
      U32 queued;
   } steps[] = {{3, 3, 4, 7}, {1, 3, 4, 7}, {6, 6, 6, 4}, {20, 20, 20, 0}};
   for (const auto& step : steps)
   {
      U8 buffer[8] = {};
      BitStream out(buffer, sizeof(buffer));
      out.writeIntBits(step.ack, 32);
      BitStream in(buffer, sizeof(buffer));
      clientList()->readServerAck(&in);
      EXPECT_EQ(clientList()->firstId(), step.first) << step.ack;
      EXPECT_EQ(clientList()->ackId(), step.first) << step.ack;
      EXPECT_EQ(clientList()->nextToProcess(), step.next) << step.ack;
      EXPECT_EQ(clientList()->queueCount(), step.queued) << step.ack;
   }
}

TEST_F(MoveListTest, ServerCreditAndQueueLimits)
{
   GameBase* object = makeObject();
   server->setControlObject(object);
   StdMoveList* list = serverList();
   queueClientMoves(40);
   // The first four packets repeat ids 0 to 29, and only the fifth brings 30 to 39, so fewer sends
   // would leave the server short.
   for (int i = 0; i < 5; i++)
      sendMoves();
   EXPECT_EQ(list->queueCount(), 40u);

   // Without ticks of the object the queue is cut to the credit every server tick (a hidden
   // control object does not make the client's moves pile up).
   list->onServerTick();
   EXPECT_EQ(list->queueCount(), 30u);
   Move* first = nullptr;
   U32 count = 0;
   EXPECT_EQ(list->pendingMoves(&first, &count), 30u);
   list->consumeMoves(28);
   EXPECT_EQ(list->moveCredit(), 2);
   EXPECT_EQ(list->queueCount(), 2u);
   queueClientMoves(1);
   sendMoves();
   // Three pending with a credit of two: the newest is dropped.
   EXPECT_EQ(list->pendingMoves(&first, &count), 2u);
   first[1].stateChecksum = 0xFFFFFFFF;
   // Asking for three with two pending takes just the two, and the credit ends at 0, not below.
   // The mismatch comes from the checksum set to 0xFFFFFFFF above.
   list->consumeMoves(3);
   EXPECT_EQ(list->moveCredit(), 0);
   EXPECT_EQ(list->queueCount(), 0u);
   EXPECT_TRUE(list->mismatch());
   // Each tick returns one credit, and 40 ticks from zero stop at the limit of 30.
   for (int i = 0; i < 40; i++)
      list->onServerTick();
   EXPECT_EQ(list->moveCredit(), 30);

   // Without a control object every server tick empties the queue.
   queueClientMoves(3);
   sendMoves();
   EXPECT_GT(list->queueCount(), 0u);
   server->setControlObject(nullptr);
   list->onServerTick();
   EXPECT_EQ(list->queueCount(), 0u);
}

TEST_F(MoveListTest, TheRecordingStateRoundTripsAndDamagedStatesAreRefused)
{
   queueClientMoves(5);
   clientList()->consumeMoves(3);
   U8 buffer[512] = {};
   BitStream out(buffer, sizeof(buffer));
   clientList()->writeRecordingState(&out);
   // The reader must end on exactly this bit, or whatever follows in the recording would be read
   // from the wrong place.
   const S32 bits = out.getBitPosition();

   StdMoveList copy(client);
   BitStream in(buffer, sizeof(buffer));
   ASSERT_TRUE(copy.readRecordingState(&in));
   EXPECT_EQ(in.getBitPosition(), bits);
   EXPECT_EQ(copy.queueCount(), 5u);
   EXPECT_EQ(copy.nextToProcess(), 3u);
   for (U32 i = 0; i < 5; i++)
      expectSameMove(copy.queuedMove(i), clientList()->queuedMove(i), "recorded");

   // A valid state keeps first <= ack <= next <= first + count, with at most 46 moves. For
   // example, first 3 with 5 moves allows next up to 8, so 9 is refused. The cut state has 17
   // bytes: 16 for the four header values and one for 40 moves.
   const struct
   {
      const char* what;
      U32 ack, next, first, count;
      U32 bytes;
   } damaged[] = {
       {"more moves than a client queues", 0, 0, 0, 47, 512},
       {"a huge count", 0, 0, 0, 0xFFFFFFFF, 512},
       {"ack before first", 4, 5, 5, 2, 512},
       {"next before ack", 5, 4, 3, 3, 512},
       {"next past the queue", 3, 9, 3, 5, 512},
       {"moves cut short", 0, 0, 0, 40, 17},
   };
   for (const auto& d : damaged)
   {
      U8 state[512] = {};
      BitStream write(state, sizeof(state));
      for (U32 value : {d.ack, d.next, d.first, d.count})
         write.writeU32(value);
      // Forty moves of 82 bits plus the header take 426 bytes, so the cap keeps the huge count
      // within the 512-byte state.
      for (U32 i = 0; i < d.count && i < 40; i++)
         busyMove().writeDelta(&write, nullptr);
      BitStream read(state, d.bytes);
      StdMoveList target(client);
      // The target already holds a move, which shows that a refused state leaves the list's own
      // queue in place.
      target.appendMove(busyMove());
      EXPECT_FALSE(target.readRecordingState(&read)) << d.what;
      EXPECT_EQ(target.queueCount(), 1u) << d.what;
   }
}

namespace
{
/// A control object that counts its steps, can delete itself in one, and has a fixed checksum.
class SteppingObject : public GameBase
{
public:
   void tickStep(const Move* move) override
   {
      steps++;
      if (move)
         lastX = move->x;
      // The counter is at least 1 here, so a deleteAtStep of 0 never matches. Deletion comes last
      // because no member may be touched after it.
      if (steps == deleteAtStep)
         deleteObject();
   }
   U32 moveChecksum(GameConnection*) override { return checksum; }

   int steps = 0;
   int deleteAtStep = 0;
   F32 lastX = 0.0f;
   // Packets carry only the low 16 bits, so a move sent with 0x1234 matches this checksum.
   U32 checksum = 0xABCD1234;
};
} // namespace

TEST_F(MoveListTest, TheServerListStepsTheControlObjectOncePerMoveWithinTheCredit)
{
   SteppingObject* object = new SteppingObject();
   ASSERT_TRUE(object->registerWithSim());
   Sim::rootGroup()->addObject(object);
   server->setControlObject(object);

   // Nothing queued: the control object does not step.
   ServerProcessList::get()->advanceMs(ProcessList::TickMs);
   EXPECT_EQ(object->steps, 0);

   // Three moves, one carrying the right checksum, with a credit of two: two steps, the third
   // move is dropped, and the mismatching one is marked.
   StdMoveList* list = serverList();
   queueClientMoves(28);
   for (int i = 0; i < 4; i++)
      sendMoves();
   Move* first = nullptr;
   U32 count = 0;
   list->pendingMoves(&first, &count);
   // Taking these 28 moves directly, without stepping the object, brings the credit from 30 down
   // to 2.
   list->consumeMoves(28);
   ASSERT_EQ(list->moveCredit(), 2);
   // The ids continue at 28, right after the consumed ones. The first checksum matches the
   // object's low 16 bits, the second does not, and the third move is over the credit.
   writeServerPacket(28, {0x1234, 0x1111, 0x2222});
   ASSERT_EQ(list->queueCount(), 3u);
   ServerProcessList::get()->advanceMs(ProcessList::TickMs);
   EXPECT_EQ(object->steps, 2);
   EXPECT_EQ(object->lastX, 0.5f);
   EXPECT_EQ(list->queueCount(), 0u);
   EXPECT_TRUE(list->mismatch()) << "the second move's checksum differs";
   // The tick gave one credit back.
   EXPECT_EQ(list->moveCredit(), 1);
}

TEST_F(MoveListTest, AControlObjectDeletingItselfEndsTheServersMoveLoop)
{
   SteppingObject* object = new SteppingObject();
   object->deleteAtStep = 2;
   ASSERT_TRUE(object->registerWithSim());
   Sim::rootGroup()->addObject(object);
   // This pointer clears itself when the object goes, whereas the raw one dangles after the tick
   // and must not be used.
   SimObjectPtr<SteppingObject> alive(object);
   server->setControlObject(object);
   SteppingObject* bystander = new SteppingObject();
   ASSERT_TRUE(bystander->registerWithSim());
   Sim::rootGroup()->addObject(bystander);

   // Four moves are within the credit, but the object deletes itself on the second, so the loop
   // has to notice that and not step it for the remaining two.
   writeServerPacket(0, {1, 2, 3, 4});
   ServerProcessList::get()->advanceMs(ProcessList::TickMs);
   EXPECT_TRUE(alive.isNull());
   EXPECT_EQ(server->getControlObject(), nullptr);
   EXPECT_EQ(bystander->steps, 1) << "the other objects still tick";
   EXPECT_EQ(serverList()->queueCount(), 0u);
   // A second tick shows that the process list still works after an object was removed in the
   // middle of a pass.
   ServerProcessList::get()->advanceMs(ProcessList::TickMs);
   EXPECT_EQ(bystander->steps, 2);
}
