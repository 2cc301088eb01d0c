/*
 * Sorts incoming datagrams into connection data, info packets and handshake messages, and runs
 * both ends of the connection handshake. A client's attempt waits in mPending while it goes from
 * challenge request to challenge response, connect request and accept or reject; resends and
 * give-ups come from tickTimeouts. The server end keeps nothing for a challenge it answers: it
 * computes the digest again when the connect request brings it back, and creates a connection
 * after that check. The connect sequence ties the messages of one attempt together, and later its
 * disconnect. Reports may run script that deletes connections, so code that continues after one
 * holds the connection through a SimObjectPtr.
 */
#include "sim/netInterface.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "core/util/journal/journal.h"
#include "core/util/md5.h"
#include "platform/platformTime.h"
#include "sim/netConnection.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace
{
// The interface global() returns. Each constructor puts its object here and keeps the one before
// in mPrevious, so interfaces stack.
NetInterface* gInterface = nullptr;

// Challenge answers: a client asks once per 2.5 s, so a host that asks much faster is not one.
const U32 kChallengePerHostBurst = 10;
const U32 kChallengePerHostPerSecond = 5;
const U32 kChallengeTotalBurst = 500;
// The total covers 50 hosts asking at their full rate: 50 times 5 is 250 a second.
const U32 kChallengeTotalPerSecond = 250;
// Console lines about handshake datagrams, which anybody can send: a few per host, then one a
// second; a flood from many hosts shows as a trickle.
const U32 kLogPerHostBurst = 8;
const U32 kLogPerHostPerSecond = 1;
const U32 kLogTotalBurst = 64;
const U32 kLogTotalPerSecond = 16;

// Travels as the reason of a connect reject, and the client hands the text unchanged to
// reportConnectRequestRejected.
const char* const kTooManyConnections = "CHR_TOO_MANY_CONNECTIONS";

/// Runs a report, whose script may delete the connection, and deletes the connection after it.
template<class Report> void endAfterReport(NetConnection* connection, Report report)
{
   // The raw pointer may dangle once report() returns. The weak pointer turns null when the object
   // is deleted, so a connection the script already deleted is not deleted twice.
   SimObjectPtr<NetConnection> alive(connection);
   report();
   if (!alive.isNull())
      alive->deleteObject();
}

/// Reports an established connection; false when what the report ran deleted it.
bool reportEstablished(NetConnection* connection, bool isInitiator)
{
   SimObjectPtr<NetConnection> alive(connection);
   connection->reportConnectionEstablished(isInitiator);
   // On false the caller must return at once, because its own pointer then refers to a deleted
   // object.
   return !alive.isNull();
}

// Tested before the handshake switch, so a handshake type must lie outside these values to be
// reached: 22 goes to onInfoPacket, 24 goes on to the switch. Odd values do not get here, since
// dispatchDatagram takes them as connection data.
bool isInfoPacket(U8 type)
{
   return type <= 22 || type == 40;
}

// Fixes the byte order whatever the machine's own: 0x01020304 is stored as 04 03 02 01. Writes
// exactly four bytes.
void writeLittleEndian(U8* out, U32 value)
{
   for (U32 i = 0; i < 4; i++)
      out[i] = U8(value >> (8 * i));
}

/// Fills 'bytes' from the system's random source; false when it could not.
bool readSystemRandom(U8* bytes, size_t count)
{
   size_t done = 0;
   while (done < count)
   {
      // getrandom may deliver fewer bytes than asked, so the loop asks for the rest. An error or a
      // zero ends it and leaves the remainder to the device file below.
      const ssize_t got = getrandom(bytes + done, count - done, 0);
      if (got <= 0)
         break;
      done += size_t(got);
   }
   if (done == count)
      return true;
   const int file = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
   if (file < 0)
      return false;
   // Continues at 'done', so bytes already obtained from getrandom are kept.
   while (done < count)
   {
      const ssize_t got = read(file, bytes + done, count - done);
      if (got <= 0)
         break;
      done += size_t(got);
   }
   close(file);
   return done == count;
}

} // namespace

// Counts established network connections from one host; zero or less turns the limit off.
S32 NetInterface::maxConnectionsPerAddress = 16;

NetInterface::NetInterface()
    : mChallengeLimiter(kChallengePerHostBurst, kChallengePerHostPerSecond, kChallengeTotalBurst,
                        kChallengeTotalPerSecond),
      mLogLimiter(kLogPerHostBurst, kLogPerHostPerSecond, kLogTotalBurst, kLogTotalPerSecond)
{
   mPrevious = gInterface;
   gInterface = this;
}

NetInterface::~NetInterface()
{
   // An interface that is not the current one leaves the global pointer alone when it goes.
   if (gInterface == this)
      gInterface = mPrevious;
}

NetInterface* NetInterface::global()
{
   if (!gInterface)
   {
      // Constructing the fallback also sets gInterface through the constructor, so later calls
      // take the return at the end. An interface created afterwards stacks on top of it.
      static NetInterface fallback;
      return &fallback;
   }
   return gInterface;
}

// --- dispatch -----------------------------------------------------------------------------------

void NetInterface::dispatchDatagram(NetAddress address, RawData data)
{
   // The first byte is read directly below, so an empty datagram has to stop here.
   if (!data.data || data.size == 0)
      return;
   BitStream stream(data.data, S32(data.size));
   // The lowest bit of the first byte marks a packet of an existing connection. Every type handled
   // in the switch below must therefore be even.
   if (data.data[0] & 1)
   {
      // Nothing has been read from the stream yet, so the connection also gets the byte with the
      // marker bit. Data from an address without a connection is dropped.
      if (NetConnection* connection = NetConnection::findByAddress(address))
         connection->receiveRawPacket(&stream);
      return;
   }

   U8 type = 0;
   stream.readByte(type);
   if (isInfoPacket(type))
   {
      onInfoPacket(address, type, &stream);
      return;
   }
   switch (type)
   {
   case ChallengeRequest:
      answerChallengeRequest(address, &stream);
      break;
   case ChallengeResponse:
      onChallengeResponse(address, &stream);
      break;
   case ConnectRequest:
      onConnectRequest(address, &stream);
      break;
   case ConnectReject:
      onConnectReject(address, &stream);
      break;
   case ConnectAccept:
      onConnectAccept(address, &stream);
      break;
   case Disconnect:
      onDisconnect(address, &stream);
      break;
   default:
      break;
   }
}

// --- the pending list ---------------------------------------------------------------------------

NetConnection* NetInterface::findPending(const NetAddress& address, U32 sequence) const
{
   // Both address and sequence must match, so a late answer to an earlier attempt finds nothing
   // once the connection has started a new one with another sequence.
   for (NetConnection* connection : mPending)
      if (NetAddress::sameAs(connection->netAddress(), address) && connection->connectSequence() == sequence)
         return connection;
   return nullptr;
}

void NetInterface::dropPending(NetConnection* connection)
{
   // Repeats until remove finds no further entry; a connection that is not in the list is no
   // error.
   while (mPending.remove(connection))
   {
   }
}

// --- client side --------------------------------------------------------------------------------

void NetInterface::beginConnect(NetConnection* connection)
{
   Con::normalPrintf("Adding a pending connection");
   // Starting again with a connection that is still pending must not list it twice.
   dropPending(connection);
   mPending.push_back(connection);
   // The clock serves as the sequence, so a later attempt normally carries a larger number, which
   // onConnectRequest uses to tell newer from older. It must be set before the send below, which
   // writes it into the request.
   connection->setConnectSequence(Platform::virtualMillis());
   connection->setConnectState(NetConnection::AwaitingChallengeResponse);
   connection->setTypeFlag(NetConnection::ConnectionToServer);
   sendChallengeRequest(connection);
}

// Used for the first request and for the resends of tickTimeouts. The packet stream is shared, so
// each message is filled and sent before another one is begun.
void NetInterface::sendChallengeRequest(NetConnection* connection)
{
   Con::normalPrintf("Sending Connect challenge Request");
   BitStream* stream = BitStream::sharedPacketStream();
   stream->writeByte(U8(ChallengeRequest));
   stream->writeU32(connection->connectSequence());
   BitStream::sendPacketTo(connection->netAddress());
   connection->countConnectSend(Platform::virtualMillis());
}

bool NetInterface::mayLogDatagramFrom(const NetAddress& address)
{
   // Asking can use up allowance, so each handler asks once per datagram.
   return mLogLimiter.allow(address, Platform::virtualMillis());
}

void NetInterface::onChallengeResponse(const NetAddress& address, BitStream* stream)
{
   if (mayLogDatagramFrom(address))
      Con::normalPrintf("Got Connect challenge Response");
   U32 sequence = 0;
   stream->readU32(sequence);
   NetConnection* connection = findPending(address, sequence);
   // A duplicate response is ignored here, because the first one moved the connection on to
   // AwaitingConnectResponse.
   if (!connection || connection->connectState() != NetConnection::AwaitingChallengeResponse)
      return;
   U32 digest[4] = {};
   for (U32& word : digest)
      stream->readU32(word);
   // The connection is changed only after the whole digest was read. A truncated response leaves
   // it waiting, and tickTimeouts asks again.
   if (stream->hasError())
      return;
   connection->setAddressDigest(digest);
   connection->setConnectState(NetConnection::AwaitingConnectResponse);
   // The connect request gets its own full number of sends, whatever the challenge stage used up.
   connection->setConnectSendCount(0);
   Con::normalPrintf("Sending Connect Request");
   sendConnectRequest(connection);
}

// The order of the fields is the one onConnectRequest reads: sequence, digest, class name, then
// what composeConnectRequest adds. The digest goes back just as the server sent it.
void NetInterface::sendConnectRequest(NetConnection* connection)
{
   BitStream* stream = BitStream::sharedPacketStream();
   stream->writeByte(U8(ConnectRequest));
   stream->writeU32(connection->connectSequence());
   for (U32 i = 0; i < 4; i++)
      stream->writeU32(connection->addressDigest()[i]);
   stream->writePackedString(connection->getClassName(), 255);
   connection->composeConnectRequest(stream);
   BitStream::sendPacketTo(connection->netAddress());
   connection->countConnectSend(Platform::virtualMillis());
}

void NetInterface::onConnectReject(const NetAddress& address, BitStream* stream)
{
   U32 sequence = 0;
   stream->readU32(sequence);
   NetConnection* connection = findPending(address, sequence);
   // A server may refuse at either waiting stage, so both are accepted here, unlike in the other
   // two answers.
   if (!connection || (connection->connectState() != NetConnection::AwaitingChallengeResponse &&
                       connection->connectState() != NetConnection::AwaitingConnectResponse))
      return;
   char reason[256] = "";
   stream->readPackedString(reason);
   if (stream->hasError())
      return;
   // Leaves the list before the report, so that mPending holds no pointer to the connection when
   // it is deleted.
   dropPending(connection);
   endAfterReport(connection, [&] { connection->reportConnectRequestRejected(reason); });
}

void NetInterface::onConnectAccept(const NetAddress& address, BitStream* stream)
{
   U32 sequence = 0;
   stream->readU32(sequence);
   NetConnection* connection = findPending(address, sequence);
   if (!connection || connection->connectState() != NetConnection::AwaitingConnectResponse)
      return;
   const char* errorText = nullptr;
   const bool accepted = connection->checkConnectAccept(stream, &errorText);
   // Tested before the result is used: an accept cut short counts neither as success nor as
   // failure. The connection stays pending, its request is sent again, and the server repeats the
   // accept.
   if (stream->hasError())
      return;
   dropPending(connection);
   if (!accepted)
   {
      endAfterReport(connection, [&] { connection->reportStartupError(errorText ? errorText : ""); });
      return;
   }
   connection->setTypeFlag(NetConnection::NetworkConnection);
   // What the report ran may have deleted the connection, so registration comes after this test.
   if (!reportEstablished(connection, true))
      return;
   connection->registerEstablished();
   connection->setConnectSequence(sequence);
}

// --- server side --------------------------------------------------------------------------------

void NetInterface::answerChallengeRequest(const NetAddress& address, BitStream* stream)
{
   if (mayLogDatagramFrom(address))
   {
      char text[256];
      NetAddress::toDisplayString(address, text);
      Con::normalPrintf("Got Connect challenge Request from %s", text);
   }
   if (!mAllowConnections)
      return;
   U32 sequence = 0;
   stream->readU32(sequence);
   // The limiter is asked last, so a request too short to hold a sequence uses up no allowance. A
   // refused request gets no answer, and the client's resend tries again.
   if (stream->hasError() || !mChallengeLimiter.allow(address, Platform::virtualMillis()))
      return;

   U32 digest[4];
   // Nothing about the client is stored. The digest can be computed again from address, sequence
   // and key when the connect request returns it.
   digestFor(address, sequence, digest);
   BitStream* answer = BitStream::sharedPacketStream();
   answer->writeByte(U8(ChallengeResponse));
   answer->writeU32(sequence);
   for (U32 word : digest)
      answer->writeU32(word);
   BitStream::sendPacketTo(address);
}

void NetInterface::onConnectRequest(const NetAddress& address, BitStream* stream)
{
   // While connections are not allowed the request is dropped without a reject, so the client ends
   // in its own time-out.
   if (!mAllowConnections)
      return;
   if (mayLogDatagramFrom(address))
      Con::normalPrintf("Got Connect Request");
   U32 sequence = 0;
   stream->readU32(sequence);
   if (stream->hasError())
      return;

   // The client has not seen the accept yet.
   NetConnection* existing = NetConnection::findByAddress(address);
   // A resent request with the same sequence means the connection is already made. The accept is
   // repeated and no second connection is created.
   if (existing && existing->connectSequence() == sequence)
   {
      sendConnectAccept(existing);
      return;
   }

   U32 received[4] = {};
   for (U32& word : received)
      stream->readU32(word);
   U32 expected[4];
   digestFor(address, sequence, expected);
   // The digest matches when the sender returns what was sent to this address for this sequence.
   // Until here no object has been created or deleted for the request.
   if (stream->hasError() || std::memcmp(received, expected, sizeof(expected)) != 0)
      return;

   if (existing)
   {
      // An older attempt of the same address gives way to a newer one, never the reverse.
      if (existing->connectSequence() > sequence)
         return;
      // Comes before the limit check below, so that a client connecting anew is not refused
      // because of the connection it replaces.
      existing->deleteObject();
   }
   if (hostAtConnectionLimit(address))
   {
      sendConnectReject(address, sequence, kTooManyConnections);
      return;
   }

   char className[256] = "";
   stream->readPackedString(className);
   if (stream->hasError())
      return;
   NetConnection* connection = createRemoteConnection(className);
   if (!connection)
      return;
   // Address, flag and sequence are in place before checkConnectRequest, which runs on this
   // connection and reads the rest of the request.
   connection->setNetAddress(address);
   connection->setTypeFlag(NetConnection::NetworkConnection);
   connection->setConnectSequence(sequence);

   const char* errorText = nullptr;
   const bool accepted = connection->checkConnectRequest(stream, &errorText);
   // A request cut short is not answered: its sender is no client of ours.
   if (!accepted || stream->hasError())
   {
      // A refusal without a text is not answered, and the client goes on resending until it times
      // out.
      if (!accepted && !stream->hasError() && errorText)
         sendConnectReject(address, sequence, errorText);
      connection->deleteObject();
      return;
   }

   connection->setTypeFlag(NetConnection::NetworkConnection);
   if (!reportEstablished(connection, false))
      return;
   connection->registerEstablished();
   connection->setConnectSequence(sequence);
   // Sent last, when the connection is registered and carries its sequence. Should the accept get
   // lost, the client's next request finds both and gets it again.
   sendConnectAccept(connection);
}

NetConnection* NetInterface::createRemoteConnection(const char* className)
{
   // Only connection classes are ever made for a peer, so no other class's construction runs.
   AbstractClassRep* rep = AbstractClassRep::findByName(className);
   // The name comes from the peer. An unknown one gives no class, and the subclass test has to
   // come before create(), which would already run a constructor.
   if (!rep || !rep->isSubclassOf(NetConnection::getStaticClassRep()))
      return nullptr;
   NetConnection* connection = dynamic_cast<NetConnection*>(rep->create());
   if (!connection)
      return nullptr;
   // This is asked of the object itself, so it must exist first; a refused one is deleted before
   // it is registered.
   if (!connection->allowsRemoteCreation())
   {
      connection->deleteObject();
      return nullptr;
   }
   connection->registerWithSim();
   return connection;
}

bool NetInterface::hostAtConnectionLimit(const NetAddress& address)
{
   if (NetInterface::maxConnectionsPerAddress <= 0)
      return false;
   S32 count = 0;
   // Walks the established list and skips local connections. With the limit at 16, the 16
   // connections a host has already make the count 16, and its next request is refused.
   for (NetConnection* walk = NetConnection::firstEstablished(); walk; walk = walk->nextEstablished())
      if (walk->isNetworkConnection() && sameHost(walk->netAddress(), address))
         count++;
   return count >= NetInterface::maxConnectionsPerAddress;
}

void NetInterface::sendConnectAccept(NetConnection* connection)
{
   BitStream* stream = BitStream::sharedPacketStream();
   stream->writeByte(U8(ConnectAccept));
   stream->writeU32(connection->connectSequence());
   connection->composeConnectAccept(stream);
   BitStream::sendPacketTo(connection->netAddress());
}

void NetInterface::sendConnectReject(const NetAddress& address, U32 sequence, const char* reason)
{
   BitStream* stream = BitStream::sharedPacketStream();
   stream->writeByte(U8(ConnectReject));
   stream->writeU32(sequence);
   // At most 255 characters, which with the terminator fit the 256-byte buffer of onConnectReject.
   stream->writePackedString(reason, 255);
   BitStream::sendPacketTo(address);
}

// --- either side --------------------------------------------------------------------------------

void NetInterface::sendDisconnect(NetConnection* connection, const char* reason)
{
   Con::normalPrintf("Issuing Disconnect packet.");
   BitStream* stream = BitStream::sharedPacketStream();
   stream->writeByte(U8(Disconnect));
   stream->writeU32(connection->connectSequence());
   stream->writePackedString(reason, 255);
   BitStream::sendPacketTo(connection->netAddress());
}

void NetInterface::onDisconnect(const NetAddress& address, BitStream* stream)
{
   NetConnection* connection = NetConnection::findByAddress(address);
   if (!connection)
      return;
   U32 sequence = 0;
   char reason[256] = "";
   stream->readU32(sequence);
   stream->readPackedString(reason);
   // The sequence must be that of the present connection, so a late disconnect from an earlier
   // connection of the same address does not end the newer one.
   if (stream->hasError() || sequence != connection->connectSequence())
      return;
   endAfterReport(connection, [&] { connection->reportConnectionLost(reason); });
}

// --- time-outs and sending ----------------------------------------------------------------------

void NetInterface::tickTimeouts()
{
   const U32 now = Platform::virtualMillis();
   // The subtraction is unsigned, so the elapsed time stays right when the millisecond clock
   // wraps: from 0xFFFFFFF0 to 0x10 it gives 32.
   if (now - mLastTimeoutCheck <= TimeoutCheckInterval)
      return;

   // The index moves on only past entries that stay. The size is read anew on each pass, so
   // entries a report appends are looked at too.
   for (U32 i = 0; i < mPending.size();)
   {
      NetConnection* connection = mPending[i];
      const S32 state = connection->connectState();
      const bool waiting = state == NetConnection::AwaitingChallengeResponse ||
                           state == NetConnection::AwaitingConnectResponse;
      if (!waiting || now - connection->lastConnectSend() <= ConnectRetryTime)
      {
         i++;
         continue;
      }
      // Tested after the retry wait, so the last send also gets its full time for an answer. The
      // limit applies to each waiting stage, since onChallengeResponse sets the count back to
      // zero.
      if (connection->connectSendCount() >= MaxConnectSends)
      {
         // Its place goes to the next entry, which the walk looks at next.
         mPending.erase(i);
         endAfterReport(connection, [&] { connection->reportConnectRequestTimeout(); });
         continue;
      }
      if (state == NetConnection::AwaitingChallengeResponse)
         sendChallengeRequest(connection);
      else
         sendConnectRequest(connection);
      i++;
   }
   mLastTimeoutCheck = now;

   // What a report runs may delete other connections: they are held weakly for the walk.
   Vector<SimObjectPtr<NetConnection>> established;
   for (NetConnection* walk = NetConnection::firstEstablished(); walk; walk = walk->nextEstablished())
      established.push_back(walk);
   // Each entry is tested again when its turn comes, because the report of an earlier one may have
   // deleted it.
   for (SimObjectPtr<NetConnection>& connection : established)
      if (!connection.isNull() && connection->checkPingTimeout(now))
         endAfterReport(connection, [&] { connection->reportTimeout(); });
}

void NetInterface::sendPackets(bool toServer)
{
   // The changes objects flagged since the last send reach their ghost records first.
   NetObject::collapseDirtyList();
   // A local peer acts on a packet at once and may delete connections of the list meanwhile.
   Vector<SimObjectPtr<NetConnection>> established;
   // The list holds connections of both directions; this picks those of the side asked for that
   // are local or marked as network connections.
   for (NetConnection* walk = NetConnection::firstEstablished(); walk; walk = walk->nextEstablished())
      if (walk->isConnectionToServer() == toServer && (walk->isLocal() || walk->isNetworkConnection()))
         established.push_back(walk);
   for (SimObjectPtr<NetConnection>& connection : established)
      if (!connection.isNull())
         connection->sendPacketIfDue(false);
}

void NetInterface::sendServerPackets()
{
   sendPackets(false);
}

void NetInterface::sendClientPackets()
{
   sendPackets(true);
}

// --- the challenge ------------------------------------------------------------------------------

void NetInterface::challengeDigest(const NetAddress& address, U32 sequence, const U8 key[ChallengeKeyBytes],
                                   U32 digest[4])
{
   // The fields take 16 bytes and the key follows, so ChallengeKeyBytes must be 48 to fill the 64
   // exactly. A shorter key would leave bytes unset and the digest would differ from call to call.
   U8 block[64];
   writeLittleEndian(block, address.type);
   writeLittleEndian(block + 4, hashAddressBytes(address));
   writeLittleEndian(block + 8, address.port);
   writeLittleEndian(block + 12, sequence);
   std::memcpy(block + 16, key, ChallengeKeyBytes);
   Md5State md5;
   md5.update(block, sizeof(block));
   // The block is exactly one MD5 block, so the state after it already covers the whole input.
   md5.chainingState(digest);
}

void NetInterface::digestFor(const NetAddress& address, U32 sequence, U32 digest[4])
{
   // The key is made at the first digest and then kept, since a digest handed out earlier must
   // still match when it comes back.
   if (!mKeySeeded)
      seedChallengeKey();
   challengeDigest(address, sequence, mChallengeKey, digest);
}

void NetInterface::seedChallengeKey()
{
   mKeySeeded = true;
   // Under playback the key comes from the journal, so that the digests in recorded connect
   // requests match again. It must be read at the same point of the stream where recording wrote
   // it, with the same length.
   if (Stream* playback = Journal::playbackStream())
   {
      playback->readBytes(ChallengeKeyBytes, mChallengeKey);
      return;
   }
   if (!readSystemRandom(mChallengeKey, ChallengeKeyBytes))
      Con::errorPrintf("NetInterface::seedChallengeKey - no system random source");
   if (Stream* recording = Journal::recordingStream())
      recording->writeBytes(ChallengeKeyBytes, mChallengeKey);
}

// --- script functions ---------------------------------------------------------------------------

ConsoleFunction(allowConnections, void, 2, 2, "")
{
   // Acts on the interface that is current at the call. It governs new challenges and connect
   // requests; established connections stay.
   NetInterface::global()->setConnectionsAllowed(Con::textToBool(argv[1]));
}
