// The network interface: the challenge digest, the dispatch of datagrams, both sides of the
// handshake against a UDP socket on loopback, its time-outs, and the limits per host.

#include "core/util/journal/journal.h"
#include "core/util/md5.h"
#include "sim/netConnection.h"
#include "sim/netTestSupport.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using NetTest::FarEnd;
using NetTest::PacketBuffer;

namespace
{
/// A console class that counts its constructions: a peer must never make one.
class NetTestConstructionCounter : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(NetTestConstructionCounter);
   // Tests compare the counter before and after a request and do not expect 0, so constructions
   // elsewhere do no harm.
   NetTestConstructionCounter() { constructions++; }
   static int constructions;
};
int NetTestConstructionCounter::constructions = 0;
} // namespace

// Registers the class under its name. A connect request naming it thus finds a real class, which
// must still be refused because it is no connection.
IMPLEMENT_CONOBJECT(NetTestConstructionCounter);

namespace
{
// A FarEnd plays the peer: a UDP socket on loopback whose deliver hands a datagram to the
// interface and whose receive reads what the interface sent to it. The tests build the packets
// field by field, so the helpers below also fix the layout of the handshake. Time moves only when
// a test advances the virtual clock.
class NetInterfaceTest : public NetTest::NetFixture
{
protected:
   void SetUp() override
   {
      NetTest::NetFixture::SetUp();
      // Most tests act as an open server. Those about a closed one switch this off again
      // themselves.
      netInterface->setConnectionsAllowed(true);
   }

   static void sendChallengeRequest(FarEnd& far, U32 sequence)
   {
      // A challenge request is 5 bytes long: the type, then the sequence that the answer must
      // repeat.
      PacketBuffer packet;
      packet.stream.writeByte(U8(NetInterface::ChallengeRequest));
      packet.stream.writeU32(sequence);
      far.deliver(packet.stream);
   }

   /// Reads the next datagram at 'far'; it must be a challenge response for 'sequence' whose
   /// digest is the one the interface expects back.
   void expectChallengeResponse(FarEnd& far, U32 sequence)
   {
      PacketBuffer answer(far.receive());
      U32 expected[4];
      // The digest is asked from the interface under test, because its key differs from run to run
      // and no fixed value could be expected.
      netInterface->digestFor(far.address, sequence, expected);
      expectTypeSequenceAndDigest(answer.stream, NetInterface::ChallengeResponse, sequence, expected);
   }

   /// The stream starts with the type, the sequence and the digest given.
   static void expectTypeSequenceAndDigest(BitStream& stream, U8 type, U32 sequence, const U32 digest[4])
   {
      // Reading leaves the stream behind 1 + 4 + 16 = 21 bytes, so a caller can go on with the
      // fields that follow the digest.
      U8 readType = 0;
      U32 readSequence = 0;
      stream.readByte(readType);
      stream.readU32(readSequence);
      EXPECT_EQ(readType, type);
      EXPECT_EQ(readSequence, sequence);
      for (U32 i = 0; i < 4; i++)
      {
         U32 received = 0;
         stream.readU32(received);
         EXPECT_EQ(received, digest[i]) << i;
      }
   }

   /// Nothing reached 'far' since the last datagram read: a challenge asked now is answered first.
   void expectNothingSent(FarEnd& far)
   {
      // Time enough for the challenge limiter to answer again.
      Platform::advanceTime(2000);
      // Datagrams are read in the order they were sent. One that was sent before would be read in
      // place of this answer and fail the check of its type or sequence. Connections must be
      // allowed, or this request gets no answer either.
      sendChallengeRequest(far, 0xC0FFEE);
      expectChallengeResponse(far, 0xC0FFEE);
   }

   /// A connect request from 'far' for 'className' with the fields a test connection writes.
   void sendConnectRequest(FarEnd& far, U32 sequence, const char* className, bool rightDigest = true)
   {
      U32 digest[4];
      netInterface->digestFor(far.address, sequence, digest);
      if (!rightDigest)
         digest[2] ^= 1;
      PacketBuffer packet;
      packet.stream.writeByte(U8(NetInterface::ConnectRequest));
      packet.stream.writeU32(sequence);
      for (U32 word : digest)
         packet.stream.writeU32(word);
      packet.stream.writePackedString(className, 255);
      // The fields after the class name are written by the connection class itself, so the request
      // matches what its reading side expects. The object only lends its method and is never
      // registered.
      TestNetConnection fields;
      fields.composeConnectRequest(&packet.stream);
      far.deliver(packet.stream);
   }

   // An empty datagram gives type 0, so a missing answer fails the comparison in the test and does
   // not read past the end.
   static U8 typeOf(const std::vector<U8>& datagram) { return datagram.empty() ? 0 : datagram[0]; }

   static U32 sequenceOf(const std::vector<U8>& datagram)
   {
      U32 sequence = 0;
      // The sequence follows the type byte and is not aligned for a U32, so it is copied out. The
      // datagram must have at least 5 bytes; callers check the type first.
      std::memcpy(&sequence, datagram.data() + 1, 4);
      return sequence;
   }

   /// The reason of a connect reject.
   static std::string rejectReason(const std::vector<U8>& datagram)
   {
      PacketBuffer packet(datagram);
      // Skips the type byte and the four bytes of the sequence, 40 bits, to reach the string.
      packet.stream.setBitPosition(5 * 8);
      char reason[256] = "";
      packet.stream.readPackedString(reason);
      return reason;
   }

   /// Completes a handshake from 'far' and answers the server end it made.
   NetConnection* connectFrom(FarEnd& far, U32 sequence)
   {
      sendConnectRequest(far, sequence, "TestNetConnection");
      std::vector<U8> answer = far.receive();
      // A connection this request replaces says goodbye first.
      if (typeOf(answer) == NetInterface::Disconnect)
         answer = far.receive();
      // This must be an EXPECT: the fatal assertions return without a value, which a function with
      // a result does not allow. Callers check the returned pointer instead.
      EXPECT_EQ(typeOf(answer), NetInterface::ConnectAccept);
      return NetConnection::findByAddress(far.address);
   }
};
} // namespace

TEST(NetChallengeDigest, IsOneMd5CompressionOfTheAddressBlock)
{
   // The compression alone, from the standard state: the padding block of the empty message gives
   // the digest of the empty message.
   Md5State md5;
   // An empty message is padded with one 0x80 byte and zeros up to 64 bytes, and its length field
   // is zero too. The other bytes of the array are zero by initialization.
   U8 paddingBlock[64] = {0x80};
   md5.update(paddingBlock, sizeof(paddingBlock));
   U32 state[4];
   md5.chainingState(state);
   // The words are little-endian: 0xd98c1dd4 stands for the bytes d4 1d 8c d9, with which the MD5
   // of the empty message begins.
   EXPECT_EQ(state[0], 0xd98c1dd4u);
   EXPECT_EQ(state[3], 0x7e42f8ecu);

   NetAddress address;
   address.address.address[0] = 127;
   address.address.address[3] = 1;
   address.port = 28000;
   U8 key[NetInterface::ChallengeKeyBytes];
   // A fixed key of 0, 1, 2 and so on makes the digest the same in every run, unlike the key a
   // live interface draws.
   for (U32 i = 0; i < sizeof(key); i++)
      key[i] = U8(i);
   U32 digest[4];
   NetInterface::challengeDigest(address, 1234, key, digest);
   // These values pin down how address, port, sequence and key are laid out in the hashed block.
   // Any change of that layout shows up here.
   const U32 expected[4] = {0x85ef7598, 0xdfb10c4e, 0x99a729b3, 0xbd583410};
   for (U32 i = 0; i < 4; i++)
      EXPECT_EQ(digest[i], expected[i]) << i;

   // Port, sequence and key each change it.
   U32 other[4];
   // Each variant differs from the first digest in one input only, so it shows that this input
   // alone matters.
   NetAddress otherPort = address;
   otherPort.port = 28001;
   NetInterface::challengeDigest(otherPort, 1234, key, other);
   EXPECT_NE(std::memcmp(digest, other, sizeof(digest)), 0);
   NetInterface::challengeDigest(address, 1235, key, other);
   EXPECT_NE(std::memcmp(digest, other, sizeof(digest)), 0);
   // The key is changed last, since the two comparisons above need the original one.
   key[47] ^= 1;
   NetInterface::challengeDigest(address, 1234, key, other);
   EXPECT_NE(std::memcmp(digest, other, sizeof(digest)), 0);
}

TEST_F(NetInterfaceTest, TheChallengeKeyIsUnguessableAndAJournalReplaysIt)
{
   FarEnd far;
   VL2Test::TempFolder folder;
   const std::string journal = folder.file("key.jnl");
   // All three interfaces get the same address and the same sequence 5, so a difference between
   // their digests can only come from their keys.
   U32 recorded[4];
   {
      Journal::Record(journal.c_str());
      ASSERT_TRUE(Journal::isRecording());
      // The interface is made while the journal records, so that the key it uses is written to the
      // journal. The one replayed below has to be made while the journal plays for the same
      // reason.
      NetTest::RecordingInterface server;
      server.digestFor(far.address, 5, recorded);
      Journal::stop();
   }

   // Each server draws a key of its own from the system's random source, not from a clock a
   // spoofer could guess; a journal keeps the key so that a replay answers as the run did.
   NetTest::RecordingInterface live;
   U32 other[4];
   live.digestFor(far.address, 5, other);
   EXPECT_NE(std::memcmp(recorded, other, sizeof(other)), 0);

   Journal::Play(journal.c_str());
   ASSERT_TRUE(Journal::isPlaying());
   NetTest::RecordingInterface replayed;
   U32 again[4];
   replayed.digestFor(far.address, 5, again);
   Journal::stop();
   EXPECT_EQ(std::memcmp(recorded, again, sizeof(again)), 0);
}

TEST_F(NetInterfaceTest, DispatchesInformationPacketsAndDropsUnknownTypes)
{
   // Closed to connections, so that handshake types among the numbers below start nothing.
   netInterface->setConnectionsAllowed(false);
   FarEnd far;
   // Odd types have the first bit of a connection's packets: they are no information packets.
   const U8 types[] = {0, 1, 2, 14, 21, 22, 24, 28, 30 + 128, 40, 42, 254};
   for (U8 type : types)
   {
      PacketBuffer packet;
      packet.stream.writeByte(type);
      // Four more bytes follow the type, so that no packet is dropped merely for ending after its
      // first byte.
      packet.stream.writeU32(0);
      far.deliver(packet.stream);
   }
   // 1 and 21 are missing because they are odd. The even types 24, 28, 158, 42 and 254 are not
   // passed on as information packets either.
   EXPECT_EQ(netInterface->infoTypes, (std::vector<U8>{0, 2, 14, 22, 40}));
}

TEST_F(NetInterfaceTest, AnswersChallengesOnlyWhileConnectionsAreAllowed)
{
   FarEnd far;
   // Throws away the lines logged so far, so that the next call returns only what this request
   // caused.
   takeLines();
   netInterface->setConnectionsAllowed(false);
   sendChallengeRequest(far, 77);
   char text[256];
   NetAddress::toDisplayString(far.address, text);
   // A closed server still logs the request, although it does not answer it.
   EXPECT_EQ(takeLines(),
             std::vector<std::string>{std::string("Got Connect challenge Request from ") + text});

   netInterface->setConnectionsAllowed(true);
   // This can be checked only after connections are allowed, because the check itself needs an
   // answer. An answer to request 77 would be read first and fail it.
   expectNothingSent(far);
   sendChallengeRequest(far, 78);
   expectChallengeResponse(far, 78);

   // Another port of the same host gets another digest.
   FarEnd otherPort;
   U32 first[4];
   U32 second[4];
   netInterface->digestFor(far.address, 78, first);
   netInterface->digestFor(otherPort.address, 78, second);
   EXPECT_NE(std::memcmp(first, second, sizeof(first)), 0);
}

TEST_F(NetInterfaceTest, ConnectRequestsMakeConnectionsOnlyWithTheRightDigestAndClass)
{
   FarEnd far;
   const int constructions = NetTestConstructionCounter::constructions;
   // Four requests that must each be dropped without an answer: a wrong digest, a console class
   // that is no connection, the base connection class, and a name that does not exist. Apart from
   // the first, all carry the right digest, so it is the class that decides.
   sendConnectRequest(far, 10, "TestNetConnection", false);
   sendConnectRequest(far, 10, "NetTestConstructionCounter");
   sendConnectRequest(far, 10, "NetConnection");
   sendConnectRequest(far, 10, "NoSuchClass");
   expectNothingSent(far);
   // The class has to be judged before an object is made of it. Creating one and looking at its
   // type afterwards would raise the counter.
   EXPECT_EQ(NetTestConstructionCounter::constructions, constructions);
   EXPECT_EQ(NetConnection::findByAddress(far.address), nullptr);

   // The same address and sequence succeed now, so the refused requests left nothing behind that
   // blocks a proper one.
   NetConnection* connection = connectFrom(far, 10);
   ASSERT_NE(connection, nullptr);
   EXPECT_TRUE(connection->isEstablished());
   EXPECT_TRUE(connection->isNetworkConnection());
   EXPECT_FALSE(connection->isConnectionToServer());
   EXPECT_EQ(connection->connectSequence(), 10u);

   // The client did not hear the accept: the same request is accepted again, by the same object.
   sendConnectRequest(far, 10, "TestNetConnection");
   EXPECT_EQ(typeOf(far.receive()), NetInterface::ConnectAccept);
   // The repeated request must not make a second connection or reset the first, since the client
   // may merely have missed the accept.
   EXPECT_EQ(NetConnection::findByAddress(far.address), connection);

   // An older attempt is ignored; a newer one replaces the connection.
   sendConnectRequest(far, 9, "TestNetConnection");
   expectNothingSent(far);
   EXPECT_EQ(NetConnection::findByAddress(far.address), connection);
   // Sequence 11 is newer than 10. The old connection sends its goodbye first, which connectFrom
   // reads past before it looks at the accept.
   NetConnection* replacement = connectFrom(far, 11);
   ASSERT_NE(replacement, nullptr);
   EXPECT_EQ(replacement->connectSequence(), 11u);
}

TEST_F(NetInterfaceTest, RefusedRequestsAreAnsweredOnlyWhenTheCheckGivesAReason)
{
   FarEnd far;
   eval("function TestNetConnection::onConnectRequest(%this, %address, %text) { return \"\"; }");
   // The variable steers the check of the test connection. It is a global, so it is emptied again
   // right after the request and does not reach the next one.
   Con::writeVariable("$TestNet::refuseSilently", "1");
   sendConnectRequest(far, 20, "TestNetConnection");
   Con::writeVariable("$TestNet::refuseSilently", "");
   // The refusal gave no reason, so the peer hears nothing at all, not even a reject.
   expectNothingSent(far);

   // The script function returns an empty text, so the reason read from the reject below cannot
   // come from it.
   eval("function TestNetConnection::onConnectRequest(%this, %address, %text) { return \"\"; }");
   Con::writeVariable("$TestNet::badChecksum", "1");
   sendConnectRequest(far, 21, "TestNetConnection");
   Con::writeVariable("$TestNet::badChecksum", "");
   const std::vector<U8> reject = far.receive();
   ASSERT_EQ(typeOf(reject), NetInterface::ConnectReject);
   EXPECT_EQ(sequenceOf(reject), 21u);
   EXPECT_EQ(rejectReason(reject), "CHR_INVALID");
   EXPECT_EQ(NetConnection::findByAddress(far.address), nullptr);
}

TEST_F(NetInterfaceTest, AHostHoldsNoMoreConnectionsThanThePreferenceAllows)
{
   // The limit is a static setting shared by all tests. The destructor puts it back even when a
   // fatal assertion leaves the test early.
   struct LimitOfOne
   {
      LimitOfOne() { NetInterface::maxConnectionsPerAddress = 1; }
      ~LimitOfOne() { NetInterface::maxConnectionsPerAddress = saved; }
      // Initialized before the body of the constructor runs, so it holds the old limit and not the
      // 1 set there.
      const S32 saved = NetInterface::maxConnectionsPerAddress;
   } limit;
   // The first two ends are different ports of one host, and the third is another host. The limit
   // of 1 thus refuses the second end but not the third.
   FarEnd first;
   FarEnd second;
   FarEnd otherHost(2);
   ASSERT_NE(connectFrom(first, 30), nullptr);
   sendConnectRequest(second, 31, "TestNetConnection");
   const std::vector<U8> reject = second.receive();
   ASSERT_EQ(typeOf(reject), NetInterface::ConnectReject);
   EXPECT_EQ(rejectReason(reject), "CHR_TOO_MANY_CONNECTIONS");
   EXPECT_NE(connectFrom(otherHost, 32), nullptr);
   // A newer attempt of the same address replaces its connection and is not counted twice.
   EXPECT_NE(connectFrom(first, 33), nullptr);
}

TEST_F(NetInterfaceTest, ChallengeAnswersToOneHostAreRateLimited)
{
   FarEnd far;
   FarEnd otherHost(2);
   // Twelve requests, 100 to 111, arrive with no time passing. The first ten are answered and use
   // up what the host may ask for at once.
   for (U32 sequence = 100; sequence < 112; sequence++)
      sendChallengeRequest(far, sequence);
   for (U32 sequence = 100; sequence < 110; sequence++)
      expectChallengeResponse(far, sequence);
   // Another host is not held back.
   sendChallengeRequest(otherHost, 200);
   expectChallengeResponse(otherHost, 200);
   // Requests 110 and 111 got nothing; a second later there is room again.
   Platform::advanceTime(1000);
   sendChallengeRequest(far, 300);
   // This is the next datagram to arrive, which also proves that requests 110 and 111 were never
   // answered, not even late.
   expectChallengeResponse(far, 300);
}

TEST_F(NetInterfaceTest, AClientWalksThroughTheHandshake)
{
   FarEnd far;
   eval("function TestNetConnection::onEstablished(%this, %initiator) { echo(\"established \" @ %initiator); "
        "}");
   TestNetConnection* client = SimTest::make<TestNetConnection>();
   client->setNetAddress(far.address);
   // Moves the virtual clock on before connecting, because the sequence is taken from it. The
   // clock stands still during the call, so the two can be compared for equality.
   Platform::advanceTime(5);
   netInterface->beginConnect(client);
   const U32 sequence = client->connectSequence();
   EXPECT_EQ(sequence, Platform::virtualMillis());
   EXPECT_TRUE(client->isConnectionToServer());

   const std::vector<U8> challenge = far.receive();
   // The type byte and the four bytes of the sequence, nothing else.
   ASSERT_EQ(challenge.size(), 5u);
   EXPECT_EQ(typeOf(challenge), NetInterface::ChallengeRequest);
   EXPECT_EQ(sequenceOf(challenge), sequence);

   // An accept before the challenge is answered does nothing.
   PacketBuffer early;
   early.stream.writeByte(U8(NetInterface::ConnectAccept));
   early.stream.writeU32(sequence);
   far.deliver(early.stream);
   // The accept carries the right sequence, so only the state of the connection can have held it
   // back.
   EXPECT_EQ(client->connectState(), NetConnection::AwaitingChallengeResponse);

   PacketBuffer response;
   response.stream.writeByte(U8(NetInterface::ChallengeResponse));
   response.stream.writeU32(sequence);
   // Any four words will do: the client cannot check a digest made with the server's key and only
   // sends it back.
   const U32 digest[4] = {1, 2, 3, 4};
   for (U32 word : digest)
      response.stream.writeU32(word);
   far.deliver(response.stream);
   EXPECT_EQ(client->connectState(), NetConnection::AwaitingConnectResponse);

   // The request echoes the digest and names the connection's class.
   PacketBuffer request(far.receive());
   expectTypeSequenceAndDigest(request.stream, NetInterface::ConnectRequest, sequence, digest);
   char className[256] = "";
   request.stream.readPackedString(className);
   EXPECT_STREQ(className, "TestNetConnection");

   // A second challenge response in this state is ignored.
   far.deliver(response.stream);
   // Had the repeated response been taken, the client would have sent its request again and the
   // count would be 2.
   EXPECT_EQ(client->connectSendCount(), 1u);

   PacketBuffer accept;
   accept.stream.writeByte(U8(NetInterface::ConnectAccept));
   accept.stream.writeU32(sequence);
   far.deliver(accept.stream);
   EXPECT_TRUE(client->isEstablished());
   EXPECT_TRUE(client->isNetworkConnection());
   EXPECT_EQ(NetConnection::connectionToServer(), client);
   // Once established, the connection leaves the pending list and is found by its address from
   // then on.
   EXPECT_EQ(netInterface->pendingCount(), 0u);
   EXPECT_EQ(NetConnection::findByAddress(far.address), client);
   const std::vector<std::string> lines = takeLines();
   EXPECT_NE(std::find(lines.begin(), lines.end(), "established 1"), lines.end());
}

TEST_F(NetInterfaceTest, AClientReportsARejectWithItsReasonEvenWhenEmpty)
{
   FarEnd far;
   eval("function TestNetConnection::onRejected(%this, %reason) { echo(\"rejected [\" @ %reason @ \"]\"); }");
   TestNetConnection* client = SimTest::make<TestNetConnection>();
   // The reject deletes the connection, so its end is checked through the id and not through a
   // pointer that is no longer valid.
   const SimObjectId id = client->getId();
   client->setNetAddress(far.address);
   netInterface->beginConnect(client);
   // Takes the challenge request off the socket. The reject that follows comes while the client
   // still waits for its challenge response.
   far.receive();
   takeLines();

   PacketBuffer reject;
   reject.stream.writeByte(U8(NetInterface::ConnectReject));
   reject.stream.writeU32(client->connectSequence());
   reject.stream.writePackedString("", 255);
   far.deliver(reject.stream);
   // The brackets make an empty reason visible. The callback must run even then, and no other line
   // may be logged.
   EXPECT_EQ(takeLines(), std::vector<std::string>{"rejected []"});
   EXPECT_EQ(Sim::objectById(id), nullptr);
   EXPECT_EQ(netInterface->pendingCount(), 0u);
}

TEST_F(NetInterfaceTest, AnUnansweredConnectSendsFiveChallengesAndTimesOut)
{
   FarEnd far;
   eval("function TestNetConnection::onConnectTimedOut(%this) { echo(\"timed out\"); }");
   TestNetConnection* client = SimTest::make<TestNetConnection>();
   const SimObjectId id = client->getId();
   client->setNetAddress(far.address);
   const U32 start = Platform::virtualMillis();
   netInterface->beginConnect(client);

   // The first challenge goes out in beginConnect itself, so the list starts with that time and
   // the loop has to find the other four.
   std::vector<U32> sendTimes = {start};
   U32 sends = 1;
   U32 timedOutAt = 0;
   // The bound of 30000 only keeps a connect that never times out from looping forever. The steps
   // of 100 set how exactly the times are measured.
   for (U32 elapsed = 0; elapsed < 30000 && !timedOutAt; elapsed += 100)
   {
      Platform::advanceTime(100);
      netInterface->tickTimeouts();
      // The object must be looked up first: the time-out deletes the connection, and asking it for
      // its send count would then use a dead pointer.
      if (!Sim::objectById(id))
         timedOutAt = Platform::virtualMillis();
      else if (client->connectSendCount() != sends)
      {
         sends = client->connectSendCount();
         sendTimes.push_back(Platform::virtualMillis());
      }
   }
   ASSERT_EQ(sendTimes.size(), 5u);
   // Four gaps of at least 2500 put the last challenge at 10000 or later. The connect is then
   // given up between 12000 and 18000 after its start.
   for (U32 i = 1; i < sendTimes.size(); i++)
      EXPECT_GE(sendTimes[i] - sendTimes[i - 1], 2500u);
   for (U32 i = 0; i < 5; i++)
      EXPECT_EQ(typeOf(far.receive()), NetInterface::ChallengeRequest);
   EXPECT_GE(timedOutAt - start, 12000u);
   EXPECT_LE(timedOutAt - start, 18000u);
   const std::vector<std::string> lines = takeLines();
   EXPECT_NE(std::find(lines.begin(), lines.end(), "timed out"), lines.end());
}

TEST_F(NetInterfaceTest, APendingConnectionDeletedByScriptLeavesThePendingList)
{
   FarEnd far;
   TestNetConnection* client = SimTest::make<TestNetConnection>();
   client->setNetAddress(far.address);
   netInterface->beginConnect(client);
   EXPECT_EQ(netInterface->pendingCount(), 1u);
   client->deleteObject();
   // The deletion itself has to take the connection off the list, without waiting for the next
   // tick.
   EXPECT_EQ(netInterface->pendingCount(), 0u);
   Platform::advanceTime(5000);
   // Late enough for a resend to be due. An entry left in the list would lead to the deleted
   // object here.
   netInterface->tickTimeouts();
}

TEST_F(NetInterfaceTest, ADisconnectMustNameTheConnectionsSequence)
{
   FarEnd far;
   eval("function TestNetConnection::onLost(%this, %reason) { echo(\"lost \" @ %reason); }");
   NetConnection* connection = connectFrom(far, 40);
   ASSERT_NE(connection, nullptr);
   const SimObjectId id = connection->getId();
   takeLines();

   // The wrong sequence has to come first: 41 leaves the connection in place, and 40 then ends it.
   // The other way round there would be nothing left for 41 to be tested on.
   for (U32 sequence : {41u, 40u})
   {
      PacketBuffer disconnect;
      disconnect.stream.writeByte(U8(NetInterface::Disconnect));
      disconnect.stream.writeU32(sequence);
      disconnect.stream.writePackedString("bye", 255);
      far.deliver(disconnect.stream);
      EXPECT_EQ(Sim::objectById(id) != nullptr, sequence == 41u);
   }
   const std::vector<std::string> lines = takeLines();
   // Exactly one line, from the accepted disconnect; the ignored one must not reach the script.
   EXPECT_EQ(std::count(lines.begin(), lines.end(), "lost bye"), 1);
}

TEST_F(NetInterfaceTest, TruncatedHandshakePacketsAreDropped)
{
   FarEnd far;
   const U8 types[] = {NetInterface::ChallengeRequest,  NetInterface::ConnectRequest,
                       NetInterface::ChallengeResponse, NetInterface::ConnectAccept,
                       NetInterface::ConnectReject,     NetInterface::Disconnect};
   // Every type cut inside its connect sequence.
   for (U8 type : types)
      for (U32 length = 1; length < 5; length++)
      {
         PacketBuffer packet;
         packet.stream.writeByte(type);
         for (U32 i = 1; i < length; i++)
            packet.stream.writeByte(U8(0));
         far.deliver(packet.stream);
      }
   // A connect request with the right digest that ends before its class name.
   U32 digest[4];
   // The digest must be right, or the request would be dropped for that and the missing class name
   // would never be looked for.
   netInterface->digestFor(far.address, 50, digest);
   PacketBuffer request;
   request.stream.writeByte(U8(NetInterface::ConnectRequest));
   request.stream.writeU32(50);
   for (U32 word : digest)
      request.stream.writeU32(word);
   far.deliver(request.stream);

   // Besides the silence, this shows that the interface still answers a whole request after all
   // the cut ones.
   expectNothingSent(far);
   EXPECT_EQ(NetConnection::findByAddress(far.address), nullptr);
}

TEST_F(NetInterfaceTest, LinesAboutHandshakeDatagramsAreRateLimitedPerHostAndInAll)
{
   // Closed to connections: requests are only logged, never answered.
   netInterface->setConnectionsAllowed(false);
   takeLines();
   auto flood = [](U32 firstHost, U32 hosts, U32 perHost)
   {
      for (U32 host = firstHost; host < firstHost + hosts; host++)
         for (U32 i = 0; i < perHost; i++)
         {
            // The datagrams go straight to the dispatcher with a made-up source, so no socket is
            // needed for thousands of hosts. The host number is spread over the last two bytes:
            // 1000 becomes 3 and 232.
            NetAddress address = {};
            address.type = NetAddress::IPv4;
            address.address.address[0] = 127;
            address.address.address[2] = U8(host >> 8);
            address.address.address[3] = U8(host);
            // Each request of a host comes from another port. The burst below stays at 8, so the
            // limit goes by the host and not by the port.
            address.port = U16(40000 + i);
            PacketBuffer packet;
            packet.stream.writeByte(U8(NetInterface::ChallengeRequest));
            packet.stream.writeU32(i);
            RawData data;
            // The data points into the packet's own buffer, which therefore has to live until the
            // dispatch returns.
            data.data = reinterpret_cast<char*>(packet.stream.getBuffer());
            data.size = packet.stream.tell();
            NetInterface::global()->dispatchDatagram(address, data);
         }
   };
   auto logged = [this]
   {
      size_t count = 0;
      for (const std::string& line : takeLines())
         count += line.rfind("Got Connect challenge Request from", 0) == 0 ? 1 : 0;
      return count;
   };

   flood(1, 1, 1000);
   EXPECT_EQ(logged(), 8u) << "a burst per host";
   flood(2, 1, 3);
   EXPECT_EQ(logged(), 3u) << "another host has its own";
   Platform::advanceTime(1000);
   flood(1, 1, 1000);
   EXPECT_EQ(logged(), 1u) << "then one a second";
   // With one request each, no host comes near its own burst of 8. What holds the count down is
   // the limit for all hosts together.
   flood(10, 1000, 1);
   // An upper bound and not an exact number, since the lines logged above may already have used
   // part of the common allowance.
   EXPECT_LE(logged(), 64u) << "many hosts together";
   Platform::advanceTime(1000);
   flood(2000, 1000, 1);
   // The hosts from 2000 up are new and have their own bursts unused, so the 16 are what the
   // common limit gives back in one second.
   EXPECT_EQ(logged(), 16u) << "many hosts, one second later";
}
