#include "console/console.h"
#include "core/stream/bitStream.h"
#include "core/stream/fileStream.h"
#include "sim/connectionStringCache.h"
#include "sim/netConnection.h"
#include "sim/netObject.h"

#include <memory>

// Demo recording and playback. A demo file holds, all numbers little-endian:
//
//    U32            protocol version of the recording connection
//    U32            start state size, n + 1 where the start state took n bytes
//    n + 1 bytes    the start state, a bit stream (see saveDemoStartState)
//    blocks         until the end: a U16 header (type in the top 4 bits, size in the low 12),
//                   then size bytes. Type 0: a datagram as it was received; type 1 (size 0): the
//                   connection sent a packet here
//
// The start state holds the client path manager's paths after the rates, so that cameras on paths
// play back where they were.
//
// Playback restores the start state into a fresh connection and feeds the blocks back in order:
// datagrams go to the packet layer as if they had just arrived, and at each send moment a packet
// is built but not sent, so that sequence numbers and acknowledgements stay in step.

namespace
{
const U32 kStartStateRoom = 1500;
const U32 kDemoBlockSizeBits = 12;
/// Packets one connection can have in flight: one per entry of the protocol's sequence table.
const U32 kMaxPacketsInFlight = 32;
/// The largest next receive sequence a demo may hold.
const U32 kMaxEventSequence = 1u << 30;
/// The largest packet sequence a demo may hold.
const U32 kMaxPacketSequence = 1u << 30;

/// Reads 'count' bytes; false when the file ends first (a short read still answers true, with the
/// stream's status no longer good).
bool readFully(Stream* stream, U32 count, void* buffer)
{
   return stream->readBytes(count, buffer) && stream->getStatus() == Stream::Ok;
}

/// The start state is written into a growable stream; every variable part makes room first.
void makeRoom(BitStream* stream)
{
   if (ResizeBitStream* growable = dynamic_cast<ResizeBitStream*>(stream))
      growable->ensureRoom();
}
} // namespace

// --- recording ----------------------------------------------------------------------------------

bool NetConnection::startDemoRecording(const char* fileName)
{
   FileStream* file = FileStream::openNew(fileName, Korvex::FS::File::Write);
   if (!file)
      return false;
   delete mDemoWriteStream;
   mDemoWriteStream = file;
   file->writeU32(mProtocolVersion);

   ResizeBitStream state(kStartStateRoom, kStartStateRoom);
   saveDemoStartState(&state);
   state.ensureRoom();
   // One byte more than the state used: readers take the stored size as it is.
   const U32 size = state.tell() + 1;
   file->writeU32(size);
   file->writeBytes(size, state.getBuffer());
   return true;
}

void NetConnection::stopDemoRecording()
{
   delete mDemoWriteStream;
   mDemoWriteStream = nullptr;
}

void NetConnection::recordDemoBlock(U32 type, U32 size, const void* data)
{
   if (!mDemoWriteStream || type > MaxDemoBlockType || size > MaxDemoBlockSize)
      return;
   mDemoWriteStream->writeU16(U16((type << kDemoBlockSizeBits) | size));
   if (size)
      mDemoWriteStream->writeBytes(size, data);
}

void NetConnection::receiveRawPacket(BitStream* stream)
{
   if (mDemoWriteStream)
      recordDemoBlock(DemoPacketBlock, stream->totalSize(), stream->getBuffer());
   ConnectionProtocol::receiveRawPacket(stream);
}

void NetConnection::closeDemoStreams()
{
   stopDemoRecording();
   delete mDemoReadStream;
   mDemoReadStream = nullptr;
}

// --- the start state ----------------------------------------------------------------------------
//
// In order: the protocol's state; round-trip time and packet loss (F32); for each of the 32 string
// slots a flag and, when set, the text the peer sent for it (packed string); the packets in flight
// (U32); the event state; the ghost state.

void NetConnection::saveDemoStartState(BitStream* stream)
{
   ConnectionProtocol::saveDemoStartState(stream);
   stream->writeF32(mRoundTripTime);
   stream->writeF32(mPacketLoss);
   makeRoom(stream);
   if (!smWriteDemoPaths || !smWriteDemoPaths(stream))
      stream->writeU32(0);
   NetStringTable* table = NetStringTable::global();
   for (U32 slot = 0; slot < ConnectionStringCache::SlotCount; slot++)
   {
      makeRoom(stream);
      NetStringRef received;
      if (mStringCache)
         received.adopt(mStringCache->receivedHandleAt(slot));
      const char* text = table ? table->stringAt(received.handle()) : nullptr;
      if (stream->putFlag(text != nullptr))
         stream->writePackedString(text, 255);
   }
   U32 inFlight = 0;
   for (PacketNotifyRecord* note = mNotifyQueueHead; note; note = note->next)
      inFlight++;
   stream->writeU32(inFlight);
   saveEventState(stream);
   saveGhostState(stream);
}

// A restored protocol state must be one a connection can reach: its counters start at 0 and grow
// by one per packet, the peer acknowledges only what was sent, and one record is outstanding per
// packet sent and not yet acknowledged. The packet layer relies on all of it.
bool NetConnection::protocolStateHolds(U32 inFlight) const
{
   for (U32 entry : mLastSeqRecvdAtSend)
      if (entry > mLastSeqRecvd)
         return false;
   return mLastSeqRecvd <= kMaxPacketSequence && mLastSendSeq <= kMaxPacketSequence &&
          mHighestAckedSeq <= mLastSendSeq && mLastRecvAckAck <= mLastSeqRecvd &&
          inFlight <= kMaxPacketsInFlight && inFlight == mLastSendSeq - mHighestAckedSeq;
}

bool (*NetConnection::smWriteDemoPaths)(BitStream* stream) = nullptr;
bool (*NetConnection::smReadDemoPaths)(BitStream* stream) = nullptr;

namespace
{
/// The path block of a start state; without the scene layer only an empty one can be read.
bool readDemoPaths(BitStream* stream)
{
   if (NetConnection::smReadDemoPaths)
      return NetConnection::smReadDemoPaths(stream);
   U32 count = 0;
   stream->readU32(count);
   return !stream->hasError() && count == 0;
}
} // namespace

bool NetConnection::loadDemoStartState(BitStream* stream)
{
   if (!ConnectionProtocol::loadDemoStartState(stream))
      return false;
   stream->readF32(mRoundTripTime);
   stream->readF32(mPacketLoss);
   if (!readDemoPaths(stream))
      return false;
   NetStringTable* table = NetStringTable::global();
   for (U32 slot = 0; slot < ConnectionStringCache::SlotCount; slot++)
   {
      if (!stream->getFlag())
         continue;
      char text[256] = "";
      stream->readPackedString(text);
      if (!mStringCache || !table)
      {
         recordPacketError("Invalid packet. (no string translation)");
         return false;
      }
      NetStringRef handle;
      handle.adopt(table->internString(text));
      mStringCache->setReceivedHandle(slot, handle.handle());
   }

   // Empty records stand for the packets in flight, so that the acknowledgements in the recorded
   // datagrams settle them.
   U32 inFlight = 0;
   stream->readU32(inFlight);
   if (stream->hasError() || !protocolStateHolds(inFlight))
      return false;
   for (U32 i = 0; i < inFlight; i++)
   {
      PacketNotifyRecord* note = newPacketNotify();
      (mNotifyQueueTail ? mNotifyQueueTail->next : mNotifyQueueHead) = note;
      mNotifyQueueTail = note;
   }
   return loadEventState(stream) && loadGhostState(stream) && !stream->hasError();
}

// Events that arrived ahead of their turn: the next receive sequence (U32); then per waiting
// event a 1 bit, its sequence (U32), class id and NetEvent::writeForDemo; then a 0 bit. The
// sequence is kept so that the events that fill the gap before them, which come in the recorded
// datagrams, find their places.

void NetConnection::saveEventState(BitStream* stream)
{
   stream->writeU32(U32(mNextReceiveSequence));
   for (NetEventNote* note = mWaitingList; note; note = note->next)
   {
      makeRoom(stream);
      stream->putFlag(true);
      stream->writeU32(U32(note->sequence));
      stream->putNetClassId(U32(note->event->getOwnClassRep()->mClassId[mNetClassGroup]),
                            AbstractClassRep::NetClassTypeEvent, mNetClassGroup);
      note->event->writeForDemo(this, stream);
   }
   stream->putFlag(false);
}

bool NetConnection::loadEventState(BitStream* stream)
{
   // Sequences count up from 0 and stay far below the top of their type, which a file could
   // otherwise bring within reach of overflowing.
   U32 next = 0;
   stream->readU32(next);
   freeWaitingEvents();
   if (next > kMaxEventSequence)
   {
      recordPacketError("Invalid packet. (bad demo event sequence)");
      return false;
   }
   mNextReceiveSequence = S32(next);
   NetEventNote** tail = &mWaitingList;
   U32 previous = next;
   while (stream->getFlag() && !stream->hasError())
   {
      // Waiting events lie after the next one expected, in order, within the ordered window.
      U32 sequence = 0;
      stream->readU32(sequence);
      if (sequence <= previous || sequence - next > U32(OrderedEventWindow))
      {
         recordPacketError("Invalid packet. (bad demo event sequence)");
         return false;
      }
      previous = sequence;
      const S32 classId = stream->getNetClassId(AbstractClassRep::NetClassTypeEvent, mNetClassGroup);
      ConsoleObject* object = classId < 0
                                  ? nullptr
                                  : AbstractClassRep::createByGroupTypeAndId(
                                        mNetClassGroup, AbstractClassRep::NetClassTypeEvent, U32(classId));
      NetEvent* event = dynamic_cast<NetEvent*>(object);
      if (!event)
      {
         delete object;
         recordPacketError("Invalid packet. (bad event class id)");
         return false;
      }
      // A demo holds what its connection received: events this end may not receive are refused as
      // they are in packets.
      const S32 direction = event->getOwnClassRep()->mNetEventDir;
      if ((direction == NetEvent::DirectionServerToClient && !isConnectionToServer()) ||
          (direction == NetEvent::DirectionClientToServer && isConnectionToServer()))
      {
         delete event;
         recordPacketError("Invalid Packet. (invalid direction)");
         return false;
      }
      event->incRefCount();
      event->setSourceConnectionId(S32(getId()));
      event->unpack(this, stream);
      const bool read = !stream->hasError() && !hasPacketError();
      if (read)
      {
         *tail = NetEventNote::take(event, S32(sequence));
         tail = &(*tail)->next;
      }
      event->decRefCount();
      if (!read)
         return false;
   }
   return !stream->hasError();
}

// Ghosts: the ghosting sequence (U32); for each index that holds a local ghost, in index order, a 1
// bit, the index (12 bits) and the ghost's class id; a 0 bit; then each such ghost's full update.
// All ghosts are made before any update is read, so one update may refer to another ghost.

void NetConnection::saveGhostState(BitStream* stream)
{
   stream->writeU32(mGhostingSequence);
   for (U32 index = 0; mLocalGhosts && index < GhostCount; index++)
      if (NetObject* ghost = mLocalGhosts[index])
      {
         makeRoom(stream);
         stream->putFlag(true);
         stream->writeIntBits(index, GhostIndexBits);
         stream->putNetClassId(U32(ghost->getOwnClassRep()->mClassId[mNetClassGroup]),
                               AbstractClassRep::NetClassTypeObject, mNetClassGroup);
      }
   stream->putFlag(false);
   for (U32 index = 0; mLocalGhosts && index < GhostCount; index++)
      if (NetObject* ghost = mLocalGhosts[index])
      {
         makeRoom(stream);
         if (const U32 left = ghost->packUpdate(this, 0xFFFFFFFF, stream))
            ghost->markDirtyBits(left);
      }
}

namespace
{
/// Deletes the restored ghosts that were not registered yet and clears their slots.
void dropUnregisteredGhosts(NetObject** ghosts)
{
   for (U32 index = 0; index < GhostCount; index++)
      if (ghosts[index] && !ghosts[index]->isProperlyAdded())
      {
         delete ghosts[index];
         ghosts[index] = nullptr;
      }
}
} // namespace

bool NetConnection::loadGhostState(BitStream* stream)
{
   stream->readU32(mGhostingSequence);
   S32 restored = 0;
   while (stream->getFlag() && !stream->hasError())
   {
      const U32 index = stream->readIntBits(GhostIndexBits);
      const S32 classId = stream->getNetClassId(AbstractClassRep::NetClassTypeObject, mNetClassGroup);
      ConsoleObject* object = classId < 0 || stream->hasError() || !mLocalGhosts || mLocalGhosts[index]
                                  ? nullptr
                                  : AbstractClassRep::createByGroupTypeAndId(
                                        mNetClassGroup, AbstractClassRep::NetClassTypeObject, U32(classId));
      NetObject* ghost = dynamic_cast<NetObject*>(object);
      if (!ghost)
      {
         delete object;
         if (mLocalGhosts)
            dropUnregisteredGhosts(mLocalGhosts);
         recordPacketError("Invalid packet. (failed to create ghost from demo block)");
         return false;
      }
      ghost->becomeGhost(S32(index));
      mLocalGhosts[index] = ghost;
      restored++;
   }
   for (U32 index = 0; mLocalGhosts && index < GhostCount; index++)
   {
      NetObject* ghost = mLocalGhosts[index];
      if (!ghost || ghost->isProperlyAdded())
         continue;
      ghost->unpackUpdate(this, stream);
      if (stream->hasError() || hasPacketError() || !ghost->registerWithSim())
      {
         if (!hasPacketError())
            recordPacketError("Invalid packet. (failed to register ghost from demo block)");
         dropUnregisteredGhosts(mLocalGhosts);
         return false;
      }
      addObject(ghost);
   }
   mGhostsActive = restored;
   return !stream->hasError();
}

// --- playback -----------------------------------------------------------------------------------

bool NetConnection::readDemoBlockHeader()
{
   U16 header = 0;
   if (!readFully(mDemoReadStream, sizeof(header), &header))
      return false;
   mDemoBlockType = header >> kDemoBlockSizeBits;
   mDemoBlockSize = header & MaxDemoBlockSize;
   return true;
}

bool NetConnection::openDemoPlayback(const char* fileName)
{
   FileStream* file = FileStream::openNew(fileName, Korvex::FS::File::Read);
   if (!file)
      return false;
   delete mDemoReadStream;
   mDemoReadStream = file;

   // The stored state size comes from the file: it must lie within the file.
   U32 size = 0;
   if (!readFully(file, sizeof(mProtocolVersion), &mProtocolVersion) ||
       !readFully(file, sizeof(size), &size) || size > file->totalSize() - file->tell())
      return false;
   std::unique_ptr<U8[]> buffer(new U8[size ? size : 1]);
   if (!readFully(file, size, buffer.get()))
      return false;
   BitStream state(buffer.get(), S32(size));
   // What an earlier connection's refused packet left behind does not refuse this state.
   recordPacketError("%s", "");
   if (!loadDemoStartState(&state))
      return false;
   return readDemoBlockHeader();
}

bool NetConnection::playNextDemoBlock()
{
   if (!mDemoReadStream)
      return false;
   // The size field has 12 bits, so every block fits.
   U8 data[MaxDemoBlockSize + 1];
   SimObjectPtr<NetConnection> alive(this);
   if (readFully(mDemoReadStream, mDemoBlockSize, data))
      handleDemoBlock(mDemoBlockType, mDemoBlockSize, data);
   // What the block did may have ended the connection.
   if (alive.isNull())
      return false;
   if (readDemoBlockHeader())
      return true;
   onDemoPlaybackEnded();
   if (!alive.isNull())
      deleteObject();
   return false;
}

void NetConnection::handleDemoBlock(U32 type, U32 size, const void* data)
{
   if (type == DemoPacketBlock)
   {
      BitStream stream(const_cast<void*>(data), S32(size));
      receiveRawPacket(&stream);
   }
   else if (type == DemoSendBlock)
      sendPacketIfDue(true);
}
