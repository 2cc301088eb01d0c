// NetConnection: local connections, packet pacing and the send window, rate negotiation, round-trip
// time, pings and time-outs, simulated loss, and connections deleted while their packets are read.

#include "sim/netConnection.h"
#include "sim/netTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using NetTest::FarEnd;
using NetTest::PacketBuffer;

namespace
{
// Drives connections through three setups: linked local pairs, single connections whose packets go
// to a peer that never answers, and packet bodies written by hand. The clock moves when a test
// advances it, so the delays, ping times and round trips below are exact numbers. Results are read
// from the connection's own counters, from script expressions, or from the last recorded packet
// error. Preferences and script variables outlive a single connection, so tests that change them
// put them back.
class NetConnectionTest : public NetTest::NetFixture
{
protected:
   /// A network connection whose packets go to 'far' (which never answers).
   TestNetConnection* connectionTo(FarEnd& far)
   {
      // No handshake takes place: the address, the network flag and the established state are set
      // directly, so the connection can send at once.
      TestNetConnection* connection = SimTest::make<TestNetConnection>();
      connection->setNetAddress(far.address);
      connection->setTypeFlag(NetConnection::NetworkConnection);
      connection->registerEstablished();
      return connection;
   }

   /// Hands the connection a data packet body with the given rate fields and no events.
   static void receiveRates(NetConnection* connection, bool current, U32 currentDelay, U32 currentSize,
                            bool maximum, U32 maximumDelay, U32 maximumSize)
   {
      PacketBuffer packet;
      // putFlag gives back the flag it wrote, so the same call writes the bit and decides whether
      // the two 12-bit fields follow. Values must stay below 4096 to fit.
      if (packet.stream.putFlag(current))
      {
         packet.stream.writeIntBits(currentDelay, 12);
         packet.stream.writeIntBits(currentSize, 12);
      }
      if (packet.stream.putFlag(maximum))
      {
         packet.stream.writeIntBits(maximumDelay, 12);
         packet.stream.writeIntBits(maximumSize, 12);
      }
      // The two cleared flags close the event part of the body, so the reader finds no events
      // after the rates.
      packet.stream.putFlag(false);
      packet.stream.putFlag(false);
      const S32 end = packet.stream.getBitPosition();
      // The stream is cut to the bytes written, rounded up. With one rate present that is 1 + 1 +
      // 24 + 2 = 28 bits, or 4 bytes.
      packet.stream.attachBuffer(packet.bytes, (end + 7) / 8);
      connection->acceptPacketBody(&packet.stream);
   }

   /// The value of a script expression.
   std::string valueOf(const std::string& expression)
   {
      // The expression is pasted into an assignment to a script global, so it must be a single
      // expression without a semicolon. The result is returned as a copy, which a later call
      // cannot overwrite.
      eval(("$valueOf = " + expression + ";").c_str());
      return Con::readVariable("$valueOf");
   }

   /// Restores the rate preferences after a test that changes them.
   struct RatePreferences
   {
      // Working in the destructor, this also runs when a failed ASSERT leaves the test early.
      // Otherwise later tests would start from other rates than the 102 ms and 200 bytes they
      // expect.
      ~RatePreferences()
      {
         Con::writeVariable("$pref::Net::PacketRateToServer", "32");
         Con::writeVariable("$pref::Net::PacketRateToClient", "10");
         Con::writeVariable("$pref::Net::PacketSize", "200");
      }
   };
};
} // namespace

TEST_F(NetConnectionTest, ALocalConnectionLinksTwoEndsInOneProcess)
{
   eval("$client = new TestNetConnection();");
   // connectLocal answers an empty string on success and "error" on failure.
   EXPECT_EQ(valueOf("$client.connectLocal()"), "");
   NetConnection* client = Sim::lookupObjectOf<NetConnection>(Con::readVariable("$client"));
   NetConnection* server = NetConnection::localClientConnection();
   ASSERT_NE(client, nullptr);
   ASSERT_NE(server, nullptr);
   EXPECT_EQ(Sim::lookupObject("LocalClientConnection"), server);
   EXPECT_EQ(server->remoteConnection(), client);
   EXPECT_EQ(client->remoteConnection(), server);
   EXPECT_TRUE(client->isEstablished() && server->isEstablished());
   EXPECT_EQ(valueOf("$client.getAddress()"), "local");
   EXPECT_EQ(valueOf("LocalClientConnection.getAddress()"), "local");
   // Local ends use the rates of a connection without a network, and never ping.
   EXPECT_EQ(server->maximumRate().updateDelay, 8u);
   EXPECT_EQ(server->maximumRate().packetSize, 1024u);
   // A million milliseconds of silence is far beyond the point where a network connection is
   // dropped, yet neither local end times out.
   EXPECT_FALSE(client->checkPingTimeout(Platform::virtualMillis() + 1000000));
   EXPECT_FALSE(server->checkPingTimeout(Platform::virtualMillis() + 1000000));
}

TEST_F(NetConnectionTest, ALocalConnectionFailsWhenTheServerEndCannotBeMadeOrRefuses)
{
   eval("$plain = new NetConnection();");
   EXPECT_EQ(valueOf("$plain.connectLocal()"), "error");
   EXPECT_EQ(NetConnection::localClientConnection(), nullptr);

   // The callback echoes its reason, which turns the refusal into a console line that takeLines
   // can return.
   eval("function TestNetConnection::onRejected(%this, %reason) { echo(\"rejected \" @ %reason); }");
   Con::writeVariable("$TestNet::badChecksum", "1");
   eval("$refused = new TestNetConnection();");
   EXPECT_EQ(valueOf("$refused.connectLocal()"), "error");
   // Cleared before the checks, so that the forced refusal does not reach connections made later.
   Con::writeVariable("$TestNet::badChecksum", "");
   const std::vector<std::string> lines = takeLines();
   EXPECT_NE(std::find(lines.begin(), lines.end(), "rejected CHR_INVALID"), lines.end());
   EXPECT_EQ(Sim::lookupObject("LocalClientConnection"), nullptr);
   // The refused client object still exists, but it must not be left marked as local.
   EXPECT_FALSE(Sim::lookupObjectOf<NetConnection>(Con::readVariable("$refused"))->isLocal());
}

TEST_F(NetConnectionTest, TheRoundTripTimeIsSmoothedOverAcknowledgements)
{
   LocalPair pair;
   ASSERT_TRUE(connectLocally(pair));
   Con::writeVariable("$client", pair.client->getIdString());
   EXPECT_EQ(valueOf("$client.getPing()"), "0");
   // Each acknowledgement comes back after 100 ms and is averaged with the previous value: (0 +
   // 100) / 2 = 50, then (50 + 100) / 2 = 75.
   for (const char* expected : {"50", "75"})
   {
      pair.client->sendPacketIfDue(true);
      Platform::advanceTime(100);
      pair.server->sendPacketIfDue(true);
      EXPECT_EQ(valueOf("$client.getPing()"), expected);
   }
}

TEST_F(NetConnectionTest, PacketsAreSentWhenDueWithLatenessCarriedAsCredit)
{
   FarEnd far;
   TestNetConnection* connection = connectionTo(far);
   const U32 delay = connection->currentRate().updateDelay;
   ASSERT_EQ(delay, 102u);
   // Passing true sends without waiting for the due time, which gives the timed steps below a
   // known start.
   connection->sendPacketIfDue(true);
   EXPECT_EQ(connection->getLastSendSeq(), 1u);

   // On time: nothing before the delay has passed.
   Platform::advanceTime(delay - 1);
   connection->sendPacketIfDue(false);
   EXPECT_EQ(connection->getLastSendSeq(), 1u);
   Platform::advanceTime(1);
   connection->sendPacketIfDue(false);
   EXPECT_EQ(connection->getLastSendSeq(), 2u);

   // Served 50 ms late: the next packet is due 50 ms early.
   Platform::advanceTime(delay + 50);
   connection->sendPacketIfDue(false);
   EXPECT_EQ(connection->getLastSendSeq(), 3u);
   // With 50 ms of credit the next packet is due 102 - 50 = 52 ms after the late one. This step
   // stops at 51 ms, and the one after it reaches 52.
   Platform::advanceTime(delay - 51);
   connection->sendPacketIfDue(false);
   EXPECT_EQ(connection->getLastSendSeq(), 3u);
   Platform::advanceTime(1);
   connection->sendPacketIfDue(false);
   EXPECT_EQ(connection->getLastSendSeq(), 4u);

   // The credit is at most a second.
   Platform::advanceTime(5000);
   // No time passes between these two calls: the first packet is overdue, and the second goes out
   // on the credit left over.
   connection->sendPacketIfDue(false);
   connection->sendPacketIfDue(false);
   EXPECT_EQ(connection->getLastSendSeq(), 6u);
}

TEST_F(NetConnectionTest, NoPacketIsBuiltWhileThirtyAreUnacknowledged)
{
   FarEnd far;
   TestNetConnection* connection = connectionTo(far);
   // The far end acknowledges nothing, so the window fills at 30. The five further attempts are
   // refused even though they are forced, and use up no sequence numbers.
   for (U32 i = 0; i < 35; i++)
      connection->sendPacketIfDue(true);
   EXPECT_EQ(connection->getLastSendSeq(), 30u);
   EXPECT_TRUE(connection->windowFull());
}

TEST_F(NetConnectionTest, TheRatePreferencesAreRaisedToTheirMinimums)
{
   RatePreferences restore;
   FarEnd far;
   TestNetConnection* connection = connectionTo(far);
   Con::writeVariable("$pref::Net::PacketRateToServer", "0");
   Con::writeVariable("$pref::Net::PacketRateToClient", "0");
   Con::writeVariable("$pref::Net::PacketSize", "5000");
   connection->checkMaxRate();
   // The raised value is written back to the preference itself, where scripts can see it.
   EXPECT_EQ(std::string(Con::readVariable("$pref::Net::PacketRateToServer")), "8");
   // Delays are 1024 divided by the rate: 1024 / 8 = 128 here, and 1024 / 1 = 1024 for the rate to
   // the client below.
   EXPECT_EQ(NetConnection::clientSendDelay(), 128u);
   EXPECT_EQ(connection->maximumRate().updateDelay, 1024u);
   // One packet never exceeds one datagram.
   EXPECT_EQ(connection->maximumRate().packetSize, 1500u);
   EXPECT_TRUE(connection->maximumRate().changed);
}

TEST_F(NetConnectionTest, TheCurrentRateIsNegotiatedWithinThisEndsLimits)
{
   FarEnd far;
   TestNetConnection* connection = connectionTo(far);
   // The peer's maximum: the larger delay and the smaller size become the current rate.
   receiveRates(connection, false, 0, 0, true, 64, 400);
   // This end allows 102 ms and 200 bytes, the peer 64 ms and 400 bytes: the larger delay is 102,
   // the smaller size 200.
   EXPECT_EQ(connection->currentRate().updateDelay, 102u);
   EXPECT_EQ(connection->currentRate().packetSize, 200u);

   const struct
   {
      U32 delay, size;
      U32 adoptedDelay, adoptedSize;
   } cases[] = {
       {150, 180, 150, 180}, // the peer's answer, taken as it is
       {20, 4000, 102, 200}, // faster or larger than this end allows
       {300, 0, 300, 100},   // a packet too small to carry anything
   };
   for (const auto& c : cases)
   {
      // The cases share one connection. The second gives 102 and 200 although the first left 150
      // and 180, so the limits come from this end's maximum and not from the rate in force.
      receiveRates(connection, true, c.delay, c.size, false, 0, 0);
      EXPECT_EQ(connection->currentRate().updateDelay, c.adoptedDelay) << c.delay;
      EXPECT_EQ(connection->currentRate().packetSize, c.adoptedSize) << c.size;
   }
}

TEST_F(NetConnectionTest, ARateCarriedByALostPacketIsSentAgain)
{
   FarEnd far;
   TestNetConnection* connection = connectionTo(far);
   // The peer's slower limits move the current rate from 102 ms and 200 bytes to 200 ms and 150
   // bytes, which marks it as changed and due to be told to the peer.
   receiveRates(connection, false, 0, 0, true, 200, 150);
   ASSERT_TRUE(connection->currentRate().changed);

   connection->sendPacketIfDue(true);
   EXPECT_FALSE(connection->currentRate().changed);
   // Settling the packet as lost has to set the mark again, because sending cleared it and the
   // peer never received the new rate.
   connection->settleNotify(false);
   EXPECT_TRUE(connection->currentRate().changed);

   connection->sendPacketIfDue(true);
   connection->settleNotify(true);
   EXPECT_FALSE(connection->currentRate().changed);
}

TEST_F(NetConnectionTest, ASilentPeerIsPingedFifteenTimesThenDropped)
{
   FarEnd far;
   TestNetConnection* connection = connectionTo(far);
   const U32 start = Platform::virtualMillis();
   connection->stampSendTime();
   U32 droppedAfter = 0;
   for (U32 elapsed = 100; elapsed <= 100000 && !droppedAfter; elapsed += 100)
   {
      // The time is passed in, so the clock itself stands still during the loop. Before the
      // restart, pings go out at 4600, 9200, 13800 and 18400 ms, which gives the count of 4 at 20
      // s.
      if (connection->checkPingTimeout(start + elapsed))
         droppedAfter = elapsed;
      // Something heard halfway resets the count.
      if (elapsed == 20000)
      {
         EXPECT_EQ(connection->pingSendCount(), 4u);
         // The clock is brought up to the loop's time first, as the stamp is taken from it.
         // Without this step the silence would still be counted from the start.
         Platform::advanceTime(20000);
         connection->stampSendTime();
      }
   }
   EXPECT_EQ(connection->pingSendCount(), 15u);
   // Checked every 100 ms, a ping goes out at the first check more than 4.5 s after the last one:
   // fifteen of them after the restart at 20 s, and the drop one interval after the last.
   EXPECT_EQ(droppedAfter, 20000u + 16 * 4600);
}

TEST_F(NetConnectionTest, ConnectWithATextThatNamesNoAddressStartsNothing)
{
   // A text of 300 characters also shows that the error line repeats a long address in full.
   const std::string text(300, 'x');
   eval(("$c = new TestNetConnection(); $c.connect(\"" + text + "\");").c_str());
   const std::vector<std::string> lines = takeLines();
   EXPECT_NE(std::find(lines.begin(), lines.end(), "NetConnection::connect: invalid address - " + text),
             lines.end());
   EXPECT_EQ(netInterface->pendingCount(), 0u);
}

TEST_F(NetConnectionTest, WithASimulatedLossOfOneNothingLeaves)
{
   LocalPair pair;
   ASSERT_TRUE(connectLocally(pair));
   pair.client->setSimulatedNetParams(1.0f, 0);
   passes(50);
   // Lost packets still use up sequence numbers at the sender, so the loss shows only at the
   // receiving end.
   EXPECT_GT(pair.client->getLastSendSeq(), 0u);
   EXPECT_EQ(pair.server->getLastSeqRecvd(), 0u);
}

TEST_F(NetConnectionTest, SimulatedLatencyHoldsPacketsBackInSimTime)
{
   LocalPair pair;
   ASSERT_TRUE(connectLocally(pair));
   pair.client->setSimulatedNetParams(0.0f, 100);
   pair.client->sendPacketIfDue(true);
   EXPECT_EQ(pair.server->getLastSeqRecvd(), 0u);
   // The held packet waits on the sim's time, so that is what is advanced here: nothing arrives at
   // 99 ms, and the packet arrives at 100.
   Sim::advanceTime(99);
   EXPECT_EQ(pair.server->getLastSeqRecvd(), 0u);
   Sim::advanceTime(1);
   EXPECT_EQ(pair.server->getLastSeqRecvd(), 1u);
}

TEST_F(NetConnectionTest, ScriptsMayDeleteEitherEndWhileAPacketIsRead)
{
   LocalPair pair;
   ASSERT_TRUE(connectLocally(pair));
   Con::writeVariable("$clientEnd", pair.client->getIdString());
   // %client is the server's end of the connection, so DropMe deletes the object that is reading
   // the packet, while DropSender deletes the end that sent it.
   eval("function serverCmdDropSender(%client) { $clientEnd.delete(); }"
        "function serverCmdDropMe(%client) { %client.delete(); }");
   eval("commandToServer('DropMe');");
   passes(5);
   EXPECT_EQ(NetConnection::localClientConnection(), nullptr);

   LocalPair second;

   ASSERT_TRUE(connectLocally(second));
   const SimObjectId sender = second.client->getId();
   // The handler reads this global when it runs, so it must name the new pair's client before the
   // command is sent.
   Con::writeVariable("$clientEnd", second.client->getIdString());
   eval("commandToServer('DropSender');");
   passes(5);
   // Looked up by id, because the pointer in the pair no longer refers to a live object.
   EXPECT_EQ(Sim::objectById(sender), nullptr);
   EXPECT_EQ(NetConnection::connectionToServer(), nullptr);
}

TEST_F(NetConnectionTest, AMalformedPacketEndsOnlyTheConnectionThatSentIt)
{
   FarEnd badPeer(1);
   FarEnd goodPeer(2);
   // The id is kept in place of a pointer, since this connection is deleted while its packet is
   // handled.
   const SimObjectId badId = connectionTo(badPeer)->getId();
   TestNetConnection* good = connectionTo(goodPeer);

   // Data packet 1 of connect sequence 0, acknowledging nothing; no rate fields; an unordered
   // event whose class id names no class.
   const U32 bits = AbstractClassRep::netClassBitSize(0, AbstractClassRep::NetClassTypeEvent);
   // The id sent below has all its bits set. It names no class only while the class count is
   // smaller than 2 to the power of bits, so the test stops here if every id is taken.
   ASSERT_LT(AbstractClassRep::netClassCount(0, AbstractClassRep::NetClassTypeEvent), 1u << bits);
   PacketBuffer packet;
   packet.stream.putFlag(true);
   packet.stream.writeIntBits(0, 1);
   packet.stream.writeIntBits(1, 9);
   packet.stream.writeIntBits(0, 9);
   packet.stream.writeIntBits(ConnectionProtocol::DataPacket, 2);
   packet.stream.writeIntBits(0, 3);
   packet.stream.putFlag(false);
   packet.stream.putFlag(false);
   packet.stream.putFlag(true);
   packet.stream.writeIntBits((1u << bits) - 1, S32(bits));
   badPeer.deliver(packet.stream);

   EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet. (bad event class id)");
   EXPECT_EQ(Sim::objectById(badId), nullptr);
   EXPECT_EQ(NetConnection::findByAddress(badPeer.address), nullptr);
   // The other connection must still be found under its own address, as the same object.
   EXPECT_EQ(NetConnection::findByAddress(goodPeer.address), good);
}
