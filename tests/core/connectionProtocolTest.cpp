/*
 * Runs ConnectionProtocol without a network, through a subclass whose overridden hooks store what
 * the protocol asks of them. Packets travel as byte vectors: buildData lets the protocol write
 * one, header writes the same layout field by field, and receive feeds either into
 * receiveRawPacket. A header is 25 bits: flag, connect bit, 9-bit sequence, 9-bit last received,
 * 2-bit type and 3-bit mask byte count, followed by the mask bytes and the body. Tests jump to bit
 * 20 for the type and bit 22 for the count. The logging flag is static, so the tests that need its
 * output switch it on for a scope.
 */
#include "core/connectionProtocol.h"

#include "core/stream/bitStream.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace
{
/// A connection that records what the protocol asks of it.
class TestConnection : public ConnectionProtocol
{
public:
   struct Packet
   {
      std::vector<U8> bytes;
      // Exact length in bits, kept because the byte count cannot tell a bare 25-bit header from a
      // slightly longer one.
      S32 bits;
   };

   // The setters write the base class fields directly, so a test can start at a chosen sequence
   // without exchanging hundreds of packets.
   void setConnectSequence(U32 sequence) { mConnectSequence = sequence; }
   void setLastSeqRecvd(U32 sequence) { mLastSeqRecvd = sequence; }

   /// A data packet whose body is one U32.
   Packet buildData(U32 body)
   {
      // 64 zeroed bytes leave ample room: the longest data packet these tests build has 25 header
      // bits, 32 mask bits and 32 body bits, 89 in all.
      Packet packet{std::vector<U8>(64, 0), 0};
      BitStream stream(packet.bytes.data(), S32(packet.bytes.size()));
      buildSendPacketHeader(&stream, DataPacket);
      stream.writeU32(body);
      packet.bits = stream.getBitPosition();
      // Trimmed to the bytes written, since receive takes the stream's size from the vector and a
      // longer one would hide a truncated read.
      packet.bytes.resize(stream.tell());
      return packet;
   }

   // The packet is taken by value, so the stream works on a private copy and a test can deliver
   // the same packet twice.
   void receive(Packet packet)
   {
      BitStream stream(packet.bytes.data(), S32(packet.bytes.size()));
      receiveRawPacket(&stream);
   }

   Net::Error transmitPacket(BitStream* stream) override
   {
      // Copies the bytes out, so the record does not depend on how long the caller's stream lives.
      transmitted.push_back(Packet{std::vector<U8>(stream->getBuffer(), stream->getBuffer() + stream->tell()),
                                   stream->getBitPosition()});
      return Net::NoError;
   }
   // Counts the packets that passed the header checks. Dropped packets must leave it alone, while
   // a duplicate still adds one.
   void stampSendTime() override { stamps++; }
   void onConnectionEstablished() override { establishedCalls++; }
   // Entry i is the outcome of the data packet with sequence i + 1, provided the protocol settles
   // each once and in order.
   void settleNotify(bool delivered) override { settled.push_back(delivered); }
   void acceptPacketBody(BitStream* stream) override
   {
      U32 body = 0;
      stream->readU32(body);
      bodies.push_back(body);
   }

   std::vector<Packet> transmitted;
   std::vector<bool> settled;
   std::vector<U32> bodies;
   U32 stamps = 0;
   U32 establishedCalls = 0;
};

/// A raw header with the given fields.
TestConnection::Packet header(U32 connectBit, U32 sequence, U32 received, U32 type, U32 ackBytes, U32 mask)
{
   // 16 bytes are 128 bits; the widest use, five mask bytes, takes 25 + 40 + 32 = 97.
   TestConnection::Packet packet{std::vector<U8>(16, 0), 0};
   BitStream stream(packet.bytes.data(), 16);
   stream.putFlag(true);
   stream.writeIntBits(connectBit, 1);
   // The field holds 0 to 511, so callers pass a wide sequence already reduced: 512 goes in as 0.
   stream.writeIntBits(sequence, 9);
   stream.writeIntBits(received, 9);
   stream.writeIntBits(type, 2);
   stream.writeIntBits(ackBytes, 3);
   stream.writeIntBits(mask, S32(ackBytes * 8));
   // A body follows whatever the type, which lets the ping test show that it is not read as data.
   stream.writeU32(0xB0D1);
   packet.bits = stream.getBitPosition();
   return packet;
}

// Turns packet logging on for a scope. The destructor clears the shared flag even when an ASSERT
// leaves the test early, so later tests do not inherit it.
struct LoggingOn
{
   LoggingOn() { ConnectionProtocol::logging = true; }
   ~LoggingOn() { ConnectionProtocol::logging = false; }
};
} // namespace

TEST(ConnectionProtocolTest, FirstDataPacketHeaderIs25Bits)
{
   TestConnection connection;
   // The header has one bit for this value, its lowest: 3 is odd, so 1 is sent.
   connection.setConnectSequence(3);
   U8 bytes[8] = {};
   BitStream stream(bytes, sizeof(bytes));
   connection.buildSendPacketHeader(&stream, ConnectionProtocol::DataPacket);
   EXPECT_EQ(stream.getBitPosition(), 25);
   // flag 1, connect bit 1, sequence 1 (9 bits), last received 0 (9), type 0 (2), count 0 (3).
   EXPECT_EQ(bytes[0], 0x07);
   EXPECT_EQ(bytes[1], 0x00);
   EXPECT_EQ(bytes[2], 0x00);
   EXPECT_EQ(bytes[3], 0x00);
   // Building a data header takes the next sequence by itself, before anything is transmitted.
   EXPECT_EQ(connection.getLastSendSeq(), 1u);
}

TEST(ConnectionProtocolTest, HeaderCarriesTheAcknowledgementMask)
{
   TestConnection sender;
   TestConnection receiver;
   // The body is i and the sequence i + 1, so skipping i = 1, 5 and 9 loses sequences 2, 6 and 10.
   for (U32 i = 0; i < 12; i++)
   {
      TestConnection::Packet packet = sender.buildData(i);
      if (i % 4 != 1)
         receiver.receive(packet);
   }
   EXPECT_EQ(receiver.getLastSeqRecvd(), 12u);
   // Sequences 2, 6 and 10 were lost: bits 10, 6 and 2 counted back from 12 stay clear.
   EXPECT_EQ(receiver.getAckMask(), 0xFFFu & ~((1u << 10) | (1u << 6) | (1u << 2)));

   TestConnection::Packet reply = receiver.buildData(99);
   BitStream stream(reply.bytes.data(), S32(reply.bytes.size()));
   stream.setBitPosition(22);
   // Nothing has been acknowledged yet, so twelve sequences need twelve mask bits, which round up
   // to two bytes.
   EXPECT_EQ(stream.readIntBits(3), 2u);
   EXPECT_EQ(stream.readIntBits(16), 0xFFFu & ~((1u << 10) | (1u << 6) | (1u << 2)));
   EXPECT_EQ(reply.bits, 25 + 16 + 32);

   {
      LoggingOn logging;
      VL2Test::ConsoleCapture capture;
      // This one reply settles all twelve packets. The log line gives the sequence, then 1 for
      // delivered or 0 for lost.
      sender.receive(reply);
      EXPECT_TRUE(capture.contains("Ack 1 1"));
      EXPECT_TRUE(capture.contains("Ack 2 0"));
      EXPECT_TRUE(capture.contains("Ack 12 1"));
   }
   std::vector<bool> expected;
   for (U32 i = 0; i < 12; i++)
      expected.push_back(i % 4 != 1);
   EXPECT_EQ(sender.settled, expected);
   // The first accepted packet from the peer establishes the connection, and the hook runs once.
   EXPECT_EQ(sender.establishedCalls, 1u);
   EXPECT_TRUE(sender.isEstablished());
   EXPECT_EQ(sender.bodies, std::vector<U32>{99});
}

// A 9-bit sequence is widened to the value at or above the last received one with the same low
// bits: after 511, a field of 0 means 512.
TEST(ConnectionProtocolTest, NineBitSequencesWidenAcrossTheWrap)
{
   TestConnection connection;
   connection.setLastSeqRecvd(510);
   connection.receive(header(0, 511, 0, ConnectionProtocol::DataPacket, 0, 0));
   EXPECT_EQ(connection.getLastSeqRecvd(), 511u);
   connection.receive(header(0, 0, 0, ConnectionProtocol::DataPacket, 0, 0));
   EXPECT_EQ(connection.getLastSeqRecvd(), 512u);
   // Bit 0 stands for 512 and bit 1 for 511; both arrived, so the mask stays continuous across the
   // wrap.
   EXPECT_EQ(connection.getAckMask() & 3u, 3u);
   EXPECT_EQ(connection.bodies.size(), 2u);
}

TEST(ConnectionProtocolTest, SequencesTooFarAheadAreDropped)
{
   TestConnection connection;
   connection.setLastSeqRecvd(100);
   // 132 is 32 ahead of 100, one more than the 32-bit mask can follow, so the packet leaves no
   // trace. 131, 31 ahead, is the furthest accepted.
   connection.receive(header(0, 132, 0, ConnectionProtocol::DataPacket, 0, 0));
   EXPECT_EQ(connection.getLastSeqRecvd(), 100u);
   EXPECT_EQ(connection.stamps, 0u);

   VL2Test::ConsoleCapture capture;
   LoggingOn logging;
   connection.receive(header(0, 131, 0, ConnectionProtocol::DataPacket, 0, 0));
   EXPECT_EQ(connection.getLastSeqRecvd(), 131u);
   U32 notReceived = 0;
   for (const std::string& line : capture.lines())
      notReceived += line.rfind("Not recv ", 0) == 0;
   EXPECT_EQ(notReceived, 30u);
   EXPECT_TRUE(capture.contains("Not recv 101"));
   EXPECT_TRUE(capture.contains("Not recv 130"));
   EXPECT_TRUE(capture.contains("Recv 131 DataPacket"));
}

TEST(ConnectionProtocolTest, MalformedAndStalePacketsChangeNothing)
{
   // Each header differs in a single field from one that a fresh connection accepts, so the named
   // field must be what gets it dropped.
   struct Case
   {
      const char* why;
      TestConnection::Packet packet;
   } cases[] = {
       {"wrong connect bit", header(1, 1, 0, ConnectionProtocol::DataPacket, 0, 0)},
       {"five mask bytes", header(0, 1, 0, ConnectionProtocol::DataPacket, 5, 0)},
       {"type 3", header(0, 1, 0, ConnectionProtocol::InvalidPacketType, 0, 0)},
       {"acknowledges unsent", header(0, 1, 1, ConnectionProtocol::DataPacket, 0, 0)},
   };
   for (Case& c : cases)
   {
      // A new connection for each case keeps an earlier case from influencing the next.
      TestConnection connection;
      connection.receive(c.packet);
      EXPECT_EQ(connection.getLastSeqRecvd(), 0u) << c.why;
      EXPECT_EQ(connection.stamps, 0u) << c.why;
      EXPECT_TRUE(connection.settled.empty()) << c.why;
   }

   TestConnection connection;
   TestConnection::Packet cut = header(0, 1, 0, ConnectionProtocol::DataPacket, 0, 0);
   // 16 bits end the packet inside the last received field, which spans bits 11 to 19, so the
   // header cannot be read whole.
   cut.bytes.resize(2);
   connection.receive(cut);
   EXPECT_EQ(connection.getLastSeqRecvd(), 0u);
   EXPECT_EQ(connection.stamps, 0u);
}

TEST(ConnectionProtocolTest, DuplicatesAndPingsNeverReachTheBody)
{
   TestConnection sender;
   TestConnection receiver;
   TestConnection::Packet first = sender.buildData(1);
   receiver.receive(first);
   receiver.receive(first);
   EXPECT_EQ(receiver.bodies, std::vector<U32>{1});
   // The duplicate stamps a second time although its body is discarded.
   EXPECT_EQ(receiver.stamps, 2u);

   receiver.receive(header(0, 2, 0, ConnectionProtocol::PingPacket, 1, 1));
   EXPECT_EQ(receiver.bodies, std::vector<U32>{1});
   ASSERT_EQ(receiver.transmitted.size(), 1u);
   BitStream answer(receiver.transmitted[0].bytes.data(), S32(receiver.transmitted[0].bytes.size()));
   // Flag, connect bit and two 9-bit fields take 20 bits, which puts the type next.
   answer.setBitPosition(20);
   EXPECT_EQ(answer.readIntBits(2), U32(ConnectionProtocol::AckPacket));
   // The ping's sequence still moves the receive window on, though its body was ignored.
   EXPECT_EQ(receiver.getLastSeqRecvd(), 2u);
}

TEST(ConnectionProtocolTest, PingAndAckPacketsAreBareHeaders)
{
   TestConnection connection;
   VL2Test::ConsoleCapture capture;
   LoggingOn logging;
   connection.sendPingPacket();
   connection.sendAckPacket();
   ASSERT_EQ(connection.transmitted.size(), 2u);
   EXPECT_EQ(connection.transmitted[0].bits, 25);
   // Pings and acks reuse the current sequence; if they took a new one, the peer would see gaps no
   // data packet fills.
   EXPECT_EQ(connection.getLastSendSeq(), 0u);
   EXPECT_TRUE(capture.contains("build hdr 0 1"));
   EXPECT_TRUE(capture.contains("send ping 0"));
   EXPECT_TRUE(capture.contains("send ack 0"));
}

TEST(ConnectionProtocolTest, WindowIsFullAtThirtyOutstanding)
{
   // Nothing is received, so the outstanding count equals the packets built: 29 leave room, the
   // 30th fills the window. That stays below the 31 a receiver accepts ahead.
   TestConnection connection;
   for (U32 i = 0; i < 29; i++)
      connection.buildData(i);
   EXPECT_FALSE(connection.windowFull());
   connection.buildData(29);
   EXPECT_TRUE(connection.windowFull());
}

TEST(ConnectionProtocolTest, DemoStateRoundTrips)
{
   TestConnection source;
   TestConnection peer;
   for (U32 i = 0; i < 40; i++)
   {
      peer.receive(source.buildData(i));
      source.receive(peer.buildData(i));
   }
   ResizeBitStream stream(64, 256);
   source.saveDemoStartState(&stream);
   // The state is 38 words of 32 bits and one byte, 1224 bits in all. A change here alters the
   // stored layout that loadDemoStartState reads back.
   EXPECT_EQ(stream.getBitPosition(), 38 * 32 + 8);

   BitStream reader(stream.getBuffer(), S32(stream.tell()));
   TestConnection restored;
   EXPECT_TRUE(restored.loadDemoStartState(&reader));
   EXPECT_EQ(restored.getLastSendSeq(), source.getLastSendSeq());
   EXPECT_EQ(restored.getLastSeqRecvd(), source.getLastSeqRecvd());
   EXPECT_EQ(restored.getHighestAckedSeq(), source.getHighestAckedSeq());
   EXPECT_EQ(restored.getAckMask(), source.getAckMask());
   EXPECT_TRUE(restored.isEstablished());
   // Equal bytes for the next packet show that the restored sequences, connect bit and mask lead
   // to the same header.
   EXPECT_EQ(restored.buildData(7).bytes, source.buildData(7).bytes);
}

TEST(ConnectionProtocolTest, RestoredStateFarBehindSendsAtMostFourAckBytes)
{
   // A demo state whose acknowledged floor lags 100 behind would ask for 13 mask bytes; the header
   // has room for four and a peer drops a packet announcing more.
   ResizeBitStream state(64, 256);
   // Laid out by hand in the saved format: 32 words, six more words, then one byte.
   for (U32 i = 0; i < 32; i++)
      state.writeU32(0);
   for (U32 field : {100u, 0u, 0u, 0xFFFFFFFFu, 0u, 0u})
      state.writeU32(field);
   state.writeByte(U8(1));
   BitStream reader(state.getBuffer(), S32(state.tell()));
   TestConnection sender;
   ASSERT_TRUE(sender.loadDemoStartState(&reader));

   TestConnection::Packet packet = sender.buildData(5);
   BitStream stream(packet.bytes.data(), S32(packet.bytes.size()));
   stream.setBitPosition(22);
   EXPECT_EQ(stream.readIntBits(3), 4u);
   // The all-ones word from the state comes back whole, so limiting the count to four loses none
   // of the 32 mask bits.
   EXPECT_EQ(stream.readIntBits(32), 0xFFFFFFFFu);
   EXPECT_EQ(packet.bits, 25 + 32 + 32);
}

TEST(ConnectionProtocolTest, EveryDataPacketSettlesOnceInOrderUnderLoss)
{
   // Two ends over a deterministic lossy channel, through several wraps of the 9-bit sequence.
   TestConnection a;
   TestConnection b;
   std::vector<bool> aDelivered;
   U32 sentByB = 0;
   std::vector<bool> bDelivered;
   for (U32 round = 0; round < 3000; round++)
   {
      if (!a.windowFull())
      {
         // Both losses follow from the round number, so a failure repeats exactly. Rounds 3, 5, 10
         // and 16 are among those lost.
         bool deliver = (round % 7) != 3 && (round % 11) != 5;
         TestConnection::Packet packet = a.buildData(round);
         // Recorded for data packets alone, as pings take no sequence; index i therefore matches
         // a.settled[i].
         aDelivered.push_back(deliver);
         if (deliver)
            b.receive(packet);
      }
      else
         a.sendPingPacket();
      if (!a.transmitted.empty())
      {
         b.receive(a.transmitted.back());
         a.transmitted.clear();
      }
      bool deliverBack = (round % 5) != 2;
      TestConnection::Packet reply = b.buildData(sentByB++);
      bDelivered.push_back(deliverBack);
      if (deliverBack)
         a.receive(reply);
      // Answers to pings are delivered without loss, after the round's data reply.
      for (TestConnection::Packet& ack : b.transmitted)
         a.receive(ack);
      b.transmitted.clear();
   }
   // More than 2000 sequences pass the 512 wrap at least three times. The size checks also keep
   // the loops below from passing on empty vectors.
   ASSERT_GT(a.getLastSendSeq(), 2000u);
   ASSERT_GT(a.settled.size(), 2000u);
   // The last packets may still be unsettled, so the loop runs over what was settled. A repeated
   // or swapped notification would shift the entries against the sent order.
   for (size_t i = 0; i < a.settled.size(); i++)
      ASSERT_EQ(a.settled[i], aDelivered[i]) << i;
   ASSERT_GT(b.settled.size(), 2000u);
   for (size_t i = 0; i < b.settled.size(); i++)
      ASSERT_EQ(b.settled[i], bDelivered[i]) << i;
   std::vector<U32> accepted;
   for (U32 i = 0; i < aDelivered.size(); i++)
      if (aDelivered[i])
         accepted.push_back(i);
   // One body for each delivered packet: a packet wrongly dropped or a body taken twice would
   // change the count.
   EXPECT_EQ(b.bodies.size(), accepted.size());
}
