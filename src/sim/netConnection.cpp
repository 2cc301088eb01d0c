/*
 * Builds, sends and reads the packets of a connection, negotiates their rate, and keeps the lists
 * that connections are found by. Each data packet appends a notify record to a queue; settleNotify
 * later takes the records off in send order and hands the events and ghosts they carried to the
 * delivered or lost handlers. Incoming data runs through acceptPacketBody, which reads the rate
 * fields, then events, then ghosts, in the order the sender wrote them. The last error text, the
 * client send delay, the established list and the address hash are shared by the connections of
 * the process. Events and reports can delete a connection, so code that continues after them holds
 * a SimObjectPtr to itself.
 */
#include "sim/netConnection.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineExports.h"
#include "console/simEngineExports.h"
#include "console/simEvents.h"
#include "console/simObjectTypes.h"
#include "core/stream/bitStream.h"
#include "core/util/crc.h"
#include "core/util/journal/journal.h"
#include "core/util/str.h"
#include "platform/platform.h"
#include "platform/platformTime.h"
#include "sim/connectionStringCache.h"
#include "sim/netAddressLimits.h"
#include "sim/netInterface.h"
#include "sim/netPacketRoom.h"

#include <cstdarg>
#include <cstring>

EngineExportScope* netExportScope()
{
   // Built at the first call, so static objects of other source files can ask for the scope during
   // start-up whatever their initialisation order.
   static EngineExportScope scope("Net", engineApiGlobalScope(), "Networking functionality.");
   return &scope;
}

IMPLEMENT_ENGINE_CLASS(NetConnection, SimGroup, netExportScope(), EngineTypeInstantiable, nullptr);
S32 NetConnection::_smTypeId = -1;
ConcreteClassRep<NetConnection> NetConnection::dynClassRep("NetConnection", "TypeNetConnection",
                                                           &NetConnection::_smTypeId, 0,
                                                           AbstractClassRep::NetClassTypeNone, 0,
                                                           NetConnection::getParentStaticClassRep());
SIM_REF_TYPE(NetConnection);
DefineSimCreateExport(NetConnection);

NetConnection* NetConnection::sEstablishedHead = nullptr;
S32 NetConnection::ghostUpdatesRead = 0;
// In milliseconds: 1024 / 32 = 32. checkMaxRate replaces it from the preferences.
U32 NetConnection::sClientSendDelay = 1024 / 32;

namespace
{
// Connections in one bucket are chained through mNextInAddressHash. The hash leaves out the port,
// so the connections of one host share a chain.
const U32 kAddressHashSize = 127;
NetConnection* gAddressHash[kAddressHashSize] = {};

// The rate preferences and the statistic of the last packet sent.
S32 gPacketRateToServer = 32;
S32 gPacketRateToClient = 10;
S32 gPacketSize = 200;
S32 gNetBitsSent = 0;

// Rates of a local connection, which has no network to spare.
const U32 kLocalPacketRate = 128;
// With 128 packets per 1024 ms, a local connection gets a delay of 1024 / 128 = 8 ms.
const U32 kLocalPacketSize = 1024;

// Width of a delay or a size on the wire, holding 0 to 4095. The longest delay checkMaxRate can
// produce is 1024 / 1 = 1024 ms, which fits.
const U32 kRateBits = 12;
const U32 kMinPacketSize = 100;

// One text for all connections; empty means no error. acceptPacketBody clears it before it reads a
// packet.
String gLastPacketError;
// Both pointers become null by themselves when the connection they name is deleted.
SimObjectPtr<NetConnection> gConnectionToServer;
SimObjectPtr<NetConnection> gLocalClientConnection;
NetConnection::PathTransmitter gPathTransmitter = nullptr;

U32 addressHashBucket(const NetAddress& address)
{
   return hashAddressBytes(address) % kAddressHashSize;
}

/// Raises a preference to its minimum (comparing as unsigned, as the preference is read) and keeps
/// it within 'maximum'.
U32 clampPreference(S32& preference, U32 minimum, U32 maximum)
{
   // A negative preference counts as a huge number here: a packet size of -1 passes the minimum
   // and is then cut to the maximum. The corrected value is written back, so script sees it too.
   if (U32(preference) < minimum)
      preference = S32(minimum);
   if (U32(preference) > maximum)
      preference = S32(maximum);
   return U32(preference);
}
} // namespace

/// A built packet held back by the simulated latency; sent when it fires on its connection.
class NetDelayEvent : public SimEvent
{
public:
   // Copies the bytes because the stream is the shared packet stream, which the next packet
   // overwrites before this event fires. The packet must not exceed MaxPacketSize.
   explicit NetDelayEvent(BitStream* stream)
   {
      mSize = stream->tell();
      std::memcpy(mBuffer, stream->getBuffer(), mSize);
   }
   void fire(SimObject* target) override
   {
      BitStream stream(mBuffer, S32(sizeof(mBuffer)));
      // transmitPacket takes the packet's size from the stream position, so the position is put at
      // the end of the data: 100 bytes give bit 800.
      stream.setBitPosition(S32(mSize) * 8);
      static_cast<NetConnection*>(target)->transmitPacket(&stream);
   }

private:
   U8 mBuffer[NetConnection::MaxPacketSize];
   U32 mSize;
};

// --- construction and removal -------------------------------------------------------------------

NetConnection::NetConnection()
{
   // These are the values checkMaxRate derives from the default preferences (1024 / 10 = 102 ms,
   // 200 bytes). With the defaults, the call below therefore finds no change and nothing has to be
   // announced.
   mCurRate = Rate{102, 200, false};
   mMaxRate = Rate{102, 200, false};
   // Until another address is set, the remote address is the IPv4 loopback 127.0.0.1.
   mRemoteAddress.type = NetAddress::IPv4;
   mRemoteAddress.address.address[0] = 127;
   mRemoteAddress.address.address[3] = 1;
   mLastPingSendTime = Platform::virtualMillis();
   checkMaxRate();
   // A journal cannot record or replay a run in which connections exist.
   Journal::disable();
}

NetConnection::~NetConnection()
{
   // Repeats much of onRemove, because a connection can be destroyed without having been
   // registered. After onRemove the established links and the notify queue are already empty, and
   // those steps do nothing.
   releaseDownload();
   closeDemoStreams();
   unlinkEstablished();
   // Packets still unanswered count as lost. This comes before ghosting and events are released,
   // since the loss handlers work on the ghosts and events each record carried.
   while (mNotifyQueueHead)
      settleNotify(false);
   releaseGhosting();
   releaseEvents();
   freeWaitingEvents();
   delete mStringCache;
}

void NetConnection::consoleInit()
{
   // Script writes straight into these variables. The rate and size preferences are clamped and
   // take effect only when checkMaxRate next runs.
   Con::bindTypedVariable("$pref::Net::PacketRateToServer", TypeS32, &gPacketRateToServer,
                          "Packets per 1024 ms a client sends to its server.");
   Con::bindTypedVariable("$pref::Net::PacketRateToClient", TypeS32, &gPacketRateToClient,
                          "Packets per 1024 ms a server sends to each client.");
   Con::bindTypedVariable("$pref::Net::PacketSize", TypeS32, &gPacketSize, "The largest packet in bytes.");
   Con::bindTypedVariable("$pref::Net::MaxConnectionsPerAddress", TypeS32,
                          &NetInterface::maxConnectionsPerAddress,
                          "Established connections one host may hold (0: no limit).");
   Con::bindTypedVariable("$Stats::netBitsSent", TypeS32, &gNetBitsSent, "Bytes of the last packet sent.");
   Con::bindTypedVariable("$Stats::netBitsReceived", TypeS32, &ConnectionProtocol::netBitsReceived,
                          "Bytes of the last packet received.");
   Con::bindTypedVariable("$Stats::netGhostUpdates", TypeS32, &ghostUpdatesRead,
                          "Ghosts created, deleted or updated by the last ghost section read.");
}

void NetConnection::onRemove()
{
   // There may be no interface any more when connections are removed at shutdown.
   if (NetInterface* netInterface = NetInterface::global())
      netInterface->dropPending(this);
   for (GhostAlwaysEntry& entry : mGhostAlwaysList)
      if (entry.object)
         entry.object->deleteObject();
   mGhostAlwaysList.clear();
   unlinkEstablished();
   // The records are settled before the ghosts are cleared, so the loss handlers still find the
   // ghosts their packets carried.
   while (mNotifyQueueHead)
      settleNotify(false);
   if (ghostsToPeer())
      clearAllGhosts();
   releaseEvents();
   Parent::onRemove();
}

// --- packets ------------------------------------------------------------------------------------

void NetConnection::sendPacketIfDue(bool force)
{
   const U32 now = Platform::virtualMillis();
   // A client paces itself by the process-wide delay, a server by the rate agreed for this one
   // connection.
   const U32 delay = isConnectionToServer() ? sClientSendDelay : mCurRate.updateDelay;
   if (!force)
   {
      // A connection served late keeps the lateness as credit and sends earlier next time.
      const U32 due = mLastSendTime + delay - mSendDelayCredit;
      // The signed difference keeps the comparison right when the millisecond clock wraps around.
      if (S32(now - due) < 0)
         return;
      // With a delay of 32 and the last send at 1000, a packet is due at 1032. Sent at 1040 it
      // leaves a credit of 8, so the next is due at 1040 + 32 - 8 = 1064, back on the 32 ms grid.
      mSendDelayCredit = now - due;
      // The cap keeps a long stall from being repaid with a long run of early packets.
      if (mSendDelayCredit > MaxSendDelayCredit)
         mSendDelayCredit = MaxSendDelayCredit;
      // Playback builds a packet at each recorded send moment, which keeps its sequence in step.
      recordDemoBlock(DemoSendBlock, 0, nullptr);
   }
   // mLastSendTime stays as it was, so the packet remains due and goes out at the first call that
   // finds room in the window.
   if (windowFull())
      return;

   // This stream is shared, so no other packet may be built in it until this one has been
   // dispatched.
   BitStream* stream = BitStream::sharedPacketStream(mCurRate.packetSize);
   buildSendPacketHeader(stream, DataPacket);
   mLastSendTime = now;

   // Each data packet header needs exactly one record, queued in send order, because settleNotify
   // matches results to packets by position alone.
   PacketNotifyRecord* note = newPacketNotify();
   (mNotifyQueueTail ? mNotifyQueueTail->next : mNotifyQueueHead) = note;
   mNotifyQueueTail = note;
   note->sendTime = now;
   // Noted before writeRateFields clears the flags; otherwise a lost packet could not tell that it
   // had carried a rate.
   note->currentRateChanged = mCurRate.changed;
   note->maximumRateChanged = mMaxRate.changed;

   writeRateFields(stream);
   // Writing the sections can end in the deletion of this connection, after which no member may be
   // touched.
   SimObjectPtr<NetConnection> alive(this);
   writePacket(stream, note);
   if (!alive.isNull())
      dispatchBuiltPacket(stream);
}

void NetConnection::writeRateFields(BitStream* stream)
{
   // putFlag writes the bit and returns it. An unchanged rate costs one bit, a changed one 1 + 12
   // + 12 = 25. readRateFields must read the same layout.
   if (stream->putFlag(mCurRate.changed))
   {
      stream->writeIntBits(mCurRate.updateDelay, kRateBits);
      stream->writeIntBits(mCurRate.packetSize, kRateBits);
      mCurRate.changed = false;
   }
   if (stream->putFlag(mMaxRate.changed))
   {
      stream->writeIntBits(mMaxRate.updateDelay, kRateBits);
      stream->writeIntBits(mMaxRate.packetSize, kRateBits);
      mMaxRate.changed = false;
   }
}

void NetConnection::dispatchBuiltPacket(BitStream* stream)
{
   // A packet lost on purpose still used its sequence number and notify record: the protocol
   // reports it lost and what it carried is handled as lost.
   if (mSimulatedLoss != 0.0f && mSimulatedLoss > Platform::randomUnitFloat())
      return;
   // The delay runs on simulation time, while the send moments above use the virtual clock.
   if (mSimulatedLatency != 0)
      Sim::queueEvent(this, new NetDelayEvent(stream), Sim::currentTime() + U32(mSimulatedLatency));
   else
      transmitPacket(stream);
}

Net::Error NetConnection::transmitPacket(BitStream* stream)
{
   // A demo being played back sends nothing.
   if (mDemoReadStream)
      return Net::NoError;
   const U32 size = stream->tell();
   gNetBitsSent = S32(size);
   if (isNetworkConnection())
      return NetAddress::sendDatagram(mRemoteAddress, stream->getBuffer(), size);
   // When the other end is gone, the packet is dropped and still reported as sent.
   NetConnection* peer = mRemoteConnection;
   if (!peer)
      return Net::NoError;

   // The peer reads its own copy: while it acts on the packet it may build packets in the shared
   // stream this one came from.
   U8 copy[MaxPacketSize];
   std::memcpy(copy, stream->getBuffer(), size);
   BitStream received(copy, S32(size));
   // The peer handles the packet inside this call and may delete either end, so nothing of this
   // object is used afterwards.
   peer->receiveRawPacket(&received);
   return Net::NoError;
}

void NetConnection::writePacket(BitStream* stream, PacketNotifyRecord* note)
{
   // The ghost-always objects travel as events and may fill every packet for minutes: while the
   // viewer's own ghost waits behind them, the events leave the packet's second half to it.
   if (!mGhosting && ghostsToPeer() && hasLeadingGhostToSend())
   {
      // The limit is in bits, everything below in bytes. With a limit and stream of 200 bytes and
      // 20 already written, events may go up to byte 20 + 180 / 2 = 110.
      const S32 limit = NetPacketRoom::writeLimitBits(stream) / 8;
      const S32 size = std::min(limit, S32(stream->totalSize()));
      const S32 start = S32(stream->tell());
      NetPacketRoom::placeWithLimit(stream, stream->getBitPosition(), start + (size - start) / 2);
      writeEventSection(stream, note);
      // Gives the ghost section the full limit back, including what the events left unused.
      NetPacketRoom::placeWithLimit(stream, stream->getBitPosition(), limit);
   }
   else
      writeEventSection(stream, note);
   writeGhostSection(stream, note);
}

void NetConnection::readPacket(BitStream* stream)
{
   SimObjectPtr<NetConnection> alive(this);
   readEventSection(stream);
   // The error text is static, but reading ghosts needs this object, hence both tests.
   if (!alive.isNull() && !hasPacketError())
      readGhostSection(stream);
}

void NetConnection::acceptPacketBody(BitStream* stream)
{
   // A text left over from an earlier packet would make this one look faulty.
   gLastPacketError = String();
   if (!readRateFields(stream))
      recordPacketError("Invalid packet. (read past end)");
   else
   {
      SimObjectPtr<NetConnection> alive(this);
      readPacket(stream);
      // The connection may have been deleted by what the packet did.
      if (alive.isNull())
         return;
      // A more specific error recorded while reading is kept; the general one is used only when
      // there is none.
      if (!hasPacketError() && stream->hasError())
         recordPacketError("Invalid packet. (read past end)");
   }
   if (hasPacketError())
      reportConnectionError(gLastPacketError.chars());
}

U32 NetConnection::adoptablePacketSize(U32 size) const
{
   // With an accepted maximum of 200, a peer's 1500 becomes 200, 50 becomes 100 and 150 stays.
   const U32 largest = mMaxRate.packetSize < MaxPacketSize ? mMaxRate.packetSize : MaxPacketSize;
   if (size > largest)
      return largest;
   return size < kMinPacketSize ? kMinPacketSize : size;
}

bool NetConnection::readRateFields(BitStream* stream)
{
   // What the peer announces is taken within what this end accepts and the wire carries.
   if (stream->getFlag())
   {
      const U32 delay = stream->readIntBits(kRateBits);
      const U32 size = stream->readIntBits(kRateBits);
      if (stream->hasError())
         return false;
      // The longer delay, meaning the slower rate, wins: against an own 102 ms, a peer's 32 gives
      // 102 and a peer's 200 gives 200.
      mCurRate.updateDelay = delay > mMaxRate.updateDelay ? delay : mMaxRate.updateDelay;
      mCurRate.packetSize = adoptablePacketSize(size);
   }
   if (stream->getFlag())
   {
      const U32 peerDelay = stream->readIntBits(kRateBits);
      const U32 peerSize = stream->readIntBits(kRateBits);
      if (stream->hasError())
         return false;
      // The second pair is the peer's maximum. It sets the rate this end sends at, limited by this
      // end's own maximum.
      const U32 delay = peerDelay > mMaxRate.updateDelay ? peerDelay : mMaxRate.updateDelay;
      const U32 size = adoptablePacketSize(peerSize);
      // Only a real difference sets the changed flag, so a repeated announcement does not trigger
      // another one in return.
      if (delay != mCurRate.updateDelay || size != mCurRate.packetSize)
         mCurRate = Rate{delay, size, true};
   }
   return !stream->hasError();
}

PacketNotifyRecord* NetConnection::popNotify()
{
   // The queue must not be empty. The caller takes ownership of the record.
   PacketNotifyRecord* note = mNotifyQueueHead;
   mNotifyQueueHead = note->next;
   // Without this, the next packet would be linked behind a deleted record.
   if (!mNotifyQueueHead)
      mNotifyQueueTail = nullptr;
   return note;
}

void NetConnection::settleNotify(bool delivered)
{
   if (!mNotifyQueueHead)
      return;
   PacketNotifyRecord* note = popNotify();
   if (delivered)
   {
      // Half old value, half new sample: 100 ms followed by a sample of 60 gives 80.
      mRoundTripTime = (F32(Platform::virtualMillis() - note->sendTime) + mRoundTripTime) * 0.5f;
      onPacketDelivered(note);
   }
   else
   {
      // What the lost packet announced is announced again.
      if (note->currentRateChanged)
         mCurRate.changed = true;
      // Only the flag is raised, so the next packet carries the rate as it is then, not the lost
      // values.
      if (note->maximumRateChanged)
         mMaxRate.changed = true;
      onPacketDropped(note);
   }
   delete note;
}

void NetConnection::onPacketDelivered(PacketNotifyRecord* note)
{
   eventsDelivered(note);
   ghostsDelivered(note);
}

void NetConnection::onPacketDropped(PacketNotifyRecord* note)
{
   eventsLost(note);
   ghostsLost(note);
}

void NetConnection::applyConnectionMessage(U32 kind, U32 sequence, U32 ghostCount)
{
   // Every message but "ready for ghosts" goes from the ghosting server to its client.
   if (kind != 1 && kind < 6 && !ghostsFromPeer())
   {
      recordPacketError("Invalid packet. (not ghosting)");
      return;
   }
   // Kinds 0 to 3 concern ghosting. Higher ones go to the download side, which takes no ghost
   // count.
   if (kind <= 3)
      applyGhostingMessage(kind, sequence, ghostCount);
   else
      applyDownloadMessage(kind, sequence);
}

// --- time-outs and rates ------------------------------------------------------------------------

void NetConnection::stampSendTime()
{
   mLastPingSendTime = Platform::virtualMillis();
   mPingSendCount = 0;
}

// Returns true once the peer counts as timed out. With a retry count of 3, pings go out after the
// first, second and third silent period, and the fourth returns true. stampSendTime starts the
// count afresh.
bool NetConnection::checkPingTimeout(U32 now)
{
   // A connection within the process cannot lose its peer to the network, so it is never pinged.
   if (!isNetworkConnection())
      return false;
   if (S32(now - mLastPingSendTime) <= S32(PingTimeout))
      return false;
   if (mPingSendCount >= mPingRetryCount)
      return true;
   mLastPingSendTime = now;
   mPingSendCount++;
   sendPingPacket();
   return false;
}

void NetConnection::checkMaxRate()
{
   // The packet size stays within what one datagram of the wire holds.
   U32 rateToServer = clampPreference(gPacketRateToServer, 8, 0xFFFFFFFF);
   U32 rateToClient = clampPreference(gPacketRateToClient, 1, 0xFFFFFFFF);
   U32 packetSize = clampPreference(gPacketSize, 100, MaxPacketSize);
   // Overrides the local copies only; the preferences keep their values for network connections.
   if (isLocal() || (mTypeFlags & LocalClientConnection))
   {
      rateToServer = rateToClient = kLocalPacketRate;
      packetSize = kLocalPacketSize;
   }
   // Static, so the latest check by any connection sets the pace of all client connections.
   sClientSendDelay = 1024 / rateToServer;
   const U32 delay = 1024 / rateToClient;
   // Only the maximum changes here. The flag makes the next packet announce it, and the peer
   // adopts it in readRateFields.
   if (delay != mMaxRate.updateDelay || packetSize != mMaxRate.packetSize)
      mMaxRate = Rate{delay, packetSize, true};
}

// Affects only what this end sends. The loss is a fraction, so 0.25 drops about one packet in
// four; the latency is in milliseconds.
void NetConnection::setSimulatedNetParams(F32 loss, S32 latency)
{
   mSimulatedLoss = loss;
   mSimulatedLatency = latency;
}

// --- connecting ---------------------------------------------------------------------------------

void NetConnection::composeConnectRequest(BitStream* stream)
{
   stream->writeU32(mNetClassGroup);
   stream->writeU32(netClassTableChecksum(mNetClassGroup));
}

bool NetConnection::checkConnectRequest(BitStream* stream, const char** errorText)
{
   U32 group = 0;
   U32 checksum = 0;
   stream->readU32(group);
   stream->readU32(checksum);
   // Ends with different class tables would read each other's class numbers as different classes,
   // so both the group and the checksum have to match.
   if (group == mNetClassGroup && checksum == netClassTableChecksum(mNetClassGroup))
      return true;
   *errorText = "CHR_INVALID";
   return false;
}

U32 NetConnection::netClassTableChecksum(U32 group)
{
   // The running checksum depends on order, so the same classes under other ids give another
   // result.
   U32 crc = 0xFFFFFFFF;
   for (U32 type = 0; type < AbstractClassRep::NetClassTypesCount; type++)
      for (U32 id = 0; id < AbstractClassRep::netClassCount(group, type); id++)
      {
         // The terminating zero is included so that name boundaries count: "AB", "C" differs from
         // "A", "BC".
         const char* name = AbstractClassRep::classAt(group, type, id)->getClassName();
         crc = computeCrc32(name, std::strlen(name) + 1, crc);
      }
   return crc;
}

void NetConnection::setAddressDigest(const U32 digest[4])
{
   // The size comes from the member because the parameter, despite its [4], is only a pointer.
   std::memcpy(mAddressDigest, digest, sizeof(mAddressDigest));
}

void NetConnection::countConnectSend(U32 now)
{
   mConnectSendCount++;
   mLastConnectSend = now;
}

bool NetConnection::connect(const char* addressText)
{
   NetAddress address;
   if (Net::parseAddress(addressText, &address, true, 0) != Net::NoError)
   {
      Con::errorPrintf("NetConnection::connect: invalid address - %s", addressText);
      return false;
   }
   // Set only after the text has parsed, so a bad address leaves the former one in place.
   mRemoteAddress = address;
   NetInterface::global()->beginConnect(this);
   // True means that the attempt has begun, not that the connection stands.
   return true;
}

const char* NetConnection::connectLocal()
{
   // The server end has the same class as this one, so a derived connection is paired with its own
   // kind. The result is an empty string on success and "error" otherwise.
   NetConnection* server = dynamic_cast<NetConnection*>(getOwnClassRep()->create());
   if (!server)
      return "error";
   if (!server->allowsRemoteCreation())
   {
      server->deleteObject();
      return "error";
   }
   server->registerWithSim();
   // Has to precede checkMaxRate, which gives connections with this flag the local rates.
   server->setTypeFlag(LocalClientConnection);
   server->setConnectSequence(0);
   setConnectSequence(0);
   server->mRemoteConnection = this;
   mRemoteConnection = server;
   server->checkMaxRate();
   checkMaxRate();

   // The handshake's checks run over one buffer, each step reading what the previous wrote.
   U8 buffer[MaxPacketSize];
   BitStream stream(buffer, sizeof(buffer));
   const char* errorText = nullptr;
   composeConnectRequest(&stream);
   stream.setBitPosition(0);
   // Kept apart from the final result because a refused request and a refused accept are reported
   // through different calls.
   const bool requestAccepted = server->checkConnectRequest(&stream, &errorText);
   bool accepted = requestAccepted;
   if (accepted)
   {
      stream.setBitPosition(0);
      server->composeConnectAccept(&stream);
      stream.setBitPosition(0);
      accepted = checkConnectAccept(&stream, &errorText);
   }

   // The reports run script, which may delete either end.
   SimObjectPtr<NetConnection> self(this);
   SimObjectPtr<NetConnection> serverEnd(server);
   if (!accepted)
   {
      if (requestAccepted)
         reportStartupError(errorText ? errorText : "");
      else
         reportConnectRequestRejected(errorText ? errorText : "");
      if (!serverEnd.isNull())
         serverEnd->deleteObject();
      // The rates were chosen while the two ends were linked, so they are worked out again now
      // that the server end is gone.
      if (!self.isNull())
         checkMaxRate();
      return "error";
   }

   reportConnectionEstablished(true);
   if (!serverEnd.isNull())
      server->reportConnectionEstablished(false);
   // A connection with one end is useless: a server end that outlives its client is deleted here.
   if (self.isNull() || serverEnd.isNull())
   {
      if (!serverEnd.isNull())
         serverEnd->deleteObject();
      return "error";
   }
   // Only after both reports have left both ends alive do they enter the established list.
   registerEstablished();
   server->registerEstablished();
   setConnectSequence(0);
   server->setConnectSequence(0);
   gLocalClientConnection = server;
   server->assignName("LocalClientConnection");
   return "";
}

void NetConnection::sendDisconnect(const char* reason)
{
   if (NetInterface* netInterface = NetInterface::global())
      netInterface->sendDisconnect(this, reason);
}

// --- the global lists ---------------------------------------------------------------------------

void NetConnection::registerEstablished()
{
   // A connection connected a second time is linked once only.
   unlinkEstablished();
   mEstablished = true;
   mPrevEstablished = nullptr;
   mNextEstablished = sEstablishedHead;
   if (sEstablishedHead)
      sEstablishedHead->mPrevEstablished = this;
   sEstablishedHead = this;

   // Local connections stay out of the hash, so findByAddress cannot return them.
   if (isNetworkConnection())
   {
      NetConnection*& bucket = gAddressHash[addressHashBucket(mRemoteAddress)];
      mNextInAddressHash = bucket;
      bucket = this;
      mInAddressHash = true;
   }
}

void NetConnection::unlinkEstablished()
{
   // The list and the hash have their own flags, so each is undone only if it was done and
   // repeated calls do nothing.
   if (mEstablished)
   {
      (mPrevEstablished ? mPrevEstablished->mNextEstablished : sEstablishedHead) = mNextEstablished;
      if (mNextEstablished)
         mNextEstablished->mPrevEstablished = mPrevEstablished;
      mNextEstablished = mPrevEstablished = nullptr;
      mEstablished = false;
   }
   if (mInAddressHash)
   {
      // Walks the links rather than the connections, so the first entry of a chain is removed the
      // same way as a later one.
      for (NetConnection** link = &gAddressHash[addressHashBucket(mRemoteAddress)]; *link;
           link = &(*link)->mNextInAddressHash)
         if (*link == this)
         {
            *link = mNextInAddressHash;
            break;
         }
      mNextInAddressHash = nullptr;
      mInAddressHash = false;
   }
}

NetConnection* NetConnection::findByAddress(const NetAddress& address)
{
   // Finds established network connections only; null when none has the address.
   for (NetConnection* walk = gAddressHash[addressHashBucket(address)]; walk; walk = walk->mNextInAddressHash)
      if (NetAddress::sameAs(walk->mRemoteAddress, address))
         return walk;
   return nullptr;
}

NetConnection* NetConnection::connectionToServer()
{
   return gConnectionToServer;
}

void NetConnection::setConnectionToServer(NetConnection* connection)
{
   gConnectionToServer = connection;
}

NetConnection* NetConnection::localClientConnection()
{
   return gLocalClientConnection;
}

void NetConnection::setPathTransmitter(PathTransmitter transmitter)
{
   gPathTransmitter = transmitter;
}

void NetConnection::transmitPaths()
{
   // Without a transmitter nothing is sent, yet the paths still count as sent.
   if (gPathTransmitter)
      gPathTransmitter(this);
   mPathsSent = true;
}

// --- packet errors ------------------------------------------------------------------------------

void NetConnection::recordPacketError(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   // A later error replaces an earlier one.
   gLastPacketError = String::formattedV(format, args);
   va_end(args);
}

const char* NetConnection::lastPacketError()
{
   // The pointer refers to the shared text, so it is good only until the next error is recorded or
   // the next packet clears it.
   return gLastPacketError.chars();
}

bool NetConnection::hasPacketError()
{
   return !gLastPacketError.hasNoChars();
}

// --- script methods -----------------------------------------------------------------------------

// Declarations of engine functions keep their spacing: it is part of their documented prototypes.
// clang-format off
DefineSimMethod(NetConnection, checkMaxRate, void, (), , 0, 0, "")
{
   object->checkMaxRate();
}

DefineSimMethod(NetConnection, clearPaths, void, (), , 0, 0, "")
{
   // Sends nothing itself; it only forgets that the paths were sent.
   object->setPathsSent(false);
}

DefineSimMethod(NetConnection, connect, void, ( const char* remoteAddress ), , 3, 3, "")
{
   // The result is dropped, so script learns of a bad address only from the console error.
   object->connect(remoteAddress);
}

DefineSimMethod(NetConnection, connectLocal, const char*, (), , 0, 0, "")
{
   return object->connectLocal();
}

DefineSimMethod(NetConnection, getAddress, const char*, (), , 0, 0, "")
{
   if (object->isLocal())
      return "local";
   char text[256];
   NetAddress::toDisplayString(object->netAddress(), text);
   // The text is a local array, so it is copied into the console's return buffer before the
   // function ends.
   return Con::cstringToReturnBuffer(text);
}

DefineSimMethod(NetConnection, getPacketLoss, S32, (), , 0, 0, "")
{
   // A fraction turned into whole percent, cut off rather than rounded: 0.256 gives 25.
   return S32(object->packetLoss() * 100.0f);
}

DefineSimMethod(NetConnection, getPing, S32, (), , 0, 0, "")
{
   return S32(object->roundTripTime());
}

DefineSimMethod(NetConnection, setSimulatedNetParams, void, ( F32 packetLoss, S32 delay ), , 4, 4, "")
{
   object->setSimulatedNetParams(packetLoss, delay);
}

DefineSimMethod(NetConnection, transmitPaths, void, (), , 0, 0, "")
{
   object->transmitPaths();
}
// clang-format on
