#include "sim/netEvent.h"
#include "console/engineAPI.h"
#include "core/stream/bitStream.h"
#include "core/util/dataChunker.h"
#include "sim/netConnection.h"
#include "sim/netPacketRoom.h"

#include <algorithm>

// The event section of a data packet, in bits:
//    { 1, class id, data }*  0                                      unordered events
//    { 1, in order [, 7 sequence], class id, data }*  0             ordered events
// "in order" is set when the sequence is the previous one's plus one (the first previous one is
// -2, so the first ordered event of a packet always carries its sequence).

IMPLEMENT_ENGINE_CLASS(NetEvent, ConsoleObject, engineApiGlobalScope(), EngineTypeAbstract,
                       "An event to be sent over the network.");
S32 NetEvent::_smTypeId = -1;
ConcreteClassRep<NetEvent> NetEvent::dynClassRep("NetEvent", "TypeNetEvent", &NetEvent::_smTypeId, 0,
                                                 AbstractClassRep::NetClassTypeNone, 0,
                                                 NetEvent::getParentStaticClassRep());

IMPLEMENT_CO_NETEVENT_V1(ConnectionMessageEvent, NetEvent::DirectionAny);
DefineNetEventCreateExport(ConnectionMessageEvent);

namespace
{
using namespace NetPacketRoom;

// What a packet holds besides its events, at most: the protocol header with four acknowledgement
// bytes, both rate fields, and an ordered event's framing with the section's end bits.
const S32 kMaxHeaderBits = 1 + 1 + 9 + 9 + 2 + 3 + 32;
const S32 kMaxRateBits = 2 * (1 + 12 + 12);
const S32 kEventFrameBits = 1 + 1 + 1 + 7 + 1;
// Room kept after the last event for the end of the section and the sections that follow it.
const S32 kTrailerReserveBits = 64;

const U32 kSequenceBits = 7;
const S32 kSequenceMask = (1 << kSequenceBits) - 1;

struct NotePool
{
   DataChunker chunker{16368};
   NetEventNote* freeList = nullptr;
};

NotePool& notePool()
{
   static NotePool pool;
   return pool;
}

/// Whether what was just written leaves the room the packet's end needs.
bool eventFits(BitStream* stream)
{
   return !stream->hasError() && stream->getBitPosition() + kTrailerReserveBits <= writeLimitBits(stream);
}

U32 eventClassId(NetEvent* event, U32 group)
{
   return U32(event->getOwnClassRep()->mClassId[group]);
}

/// Takes the first note off a queue.
NetEventNote* popFront(NetEventNote*& head, NetEventNote*& tail)
{
   NetEventNote* note = head;
   head = note->next;
   if (!head)
      tail = nullptr;
   note->next = nullptr;
   return note;
}

/// Inserts 'note' before the first note at or after 'from' whose sequence is not less than its
/// own; answers the link after it, where a later (larger) note's search may continue.
NetEventNote** insertBySequence(NetEventNote** from, NetEventNote* note)
{
   while (*from && (*from)->sequence < note->sequence)
      from = &(*from)->next;
   note->next = *from;
   *from = note;
   return &note->next;
}

/// Releases every note of a list, each event told that it was delivered.
void releaseList(NetConnection* connection, NetEventNote*& head)
{
   while (NetEventNote* note = head)
   {
      head = note->next;
      note->event->onDeliveryResult(connection, true);
      NetEventNote::free(note);
   }
}
} // namespace

// --- notes --------------------------------------------------------------------------------------

NetEventNote* NetEventNote::take(NetEvent* event, S32 sequence)
{
   NotePool& pool = notePool();
   NetEventNote* note = pool.freeList;
   if (note)
      pool.freeList = note->next;
   else
      note = static_cast<NetEventNote*>(pool.chunker.allocBytes(sizeof(NetEventNote)));
   note->event = event;
   note->sequence = sequence;
   note->next = nullptr;
   event->incRefCount();
   return note;
}

void NetEventNote::free(NetEventNote* note)
{
   NetEvent* event = note->event;
   NotePool& pool = notePool();
   note->next = pool.freeList;
   pool.freeList = note;
   event->decRefCount();
}

// --- connection messages ------------------------------------------------------------------------

ConnectionMessageEvent::ConnectionMessageEvent(U32 kind, U32 sequence, U32 ghostCount)
    : Parent(GuaranteedOrdered), mKind(kind), mSequence(sequence), mGhostCount(ghostCount)
{
}

void ConnectionMessageEvent::pack(NetConnection* connection, BitStream* stream)
{
   stream->writeU32(mSequence);
   stream->writeIntBits(mKind, 3);
   stream->writeIntBits(mGhostCount, 13);
}

void ConnectionMessageEvent::unpack(NetConnection* connection, BitStream* stream)
{
   stream->readU32(mSequence);
   mKind = stream->readIntBits(3);
   mGhostCount = stream->readIntBits(13);
}

void ConnectionMessageEvent::applyOnReceiver(NetConnection* connection)
{
   connection->applyConnectionMessage(mKind, mSequence, mGhostCount);
}

void NetConnection::postConnectionMessage(U32 kind, U32 sequence, U32 ghostCount)
{
   queueNetEvent(new ConnectionMessageEvent(kind, sequence, ghostCount));
}

// --- posting ------------------------------------------------------------------------------------

namespace
{
/// Whether the event fits into a packet that carries nothing else; one that does not could never
/// be sent.
bool fitsEmptyPacket(NetConnection* connection, NetEvent* event)
{
   static U8 scratch[NetConnection::MaxPacketSize];
   BitStream stream(scratch, sizeof(scratch));
   const U32 classIdBits =
       AbstractClassRep::netClassBitSize(connection->netClassGroup(), AbstractClassRep::NetClassTypeEvent);
   stream.setBitPosition(kMaxHeaderBits + kMaxRateBits + kEventFrameBits + S32(classIdBits));
   event->pack(connection, &stream);
   return eventFits(&stream);
}
} // namespace

bool NetConnection::queueNetEvent(NetEvent* event)
{
   // A reference of our own for the checks: releasing it frees an event that nobody else holds.
   event->incRefCount();
   const bool accepted = mSendingEvents && fitsEmptyPacket(this, event);
   if (accepted)
   {
      NetEventNote* note;
      if (event->guaranteeKind() == NetEvent::GuaranteedOrdered)
      {
         // The connection's own messages go ahead of the script commands at the queue's end that
         // were never sent, which take the following sequences: a command flood never holds up
         // the handshake, and every other event keeps its place (a tagged string stays before
         // the commands that use its slot).
         NetEventNote** run = nullptr;
         if (event->overtakes())
            for (NetEventNote** at = &mOrderedSendHead; *at; at = &(*at)->next)
            {
               const bool overtaken =
                   (*at)->sequence > mWrittenThroughSequence && (*at)->event->mayBeOvertaken();
               run = overtaken ? (run ? run : at) : nullptr;
            }
         if (run)
         {
            note = NetEventNote::take(event, (*run)->sequence);
            for (NetEventNote* later = *run; later; later = later->next)
               later->sequence++;
            note->next = *run;
            *run = note;
            mNextSendSequence++;
         }
         else
         {
            note = NetEventNote::take(event, mNextSendSequence++);
            (mOrderedSendTail ? mOrderedSendTail->next : mOrderedSendHead) = note;
            mOrderedSendTail = note;
         }
      }
      else
      {
         note = NetEventNote::take(event, -1);
         (mUnorderedSendTail ? mUnorderedSendTail->next : mUnorderedSendHead) = note;
         mUnorderedSendTail = note;
      }
   }
   event->decRefCount();
   return accepted;
}

// --- writing ------------------------------------------------------------------------------------

bool NetConnection::packEvent(BitStream* stream, NetEvent* event, S32 mark)
{
   stream->putNetClassId(eventClassId(event, mNetClassGroup), AbstractClassRep::NetClassTypeEvent,
                         mNetClassGroup);
   event->pack(this, stream);
   if (eventFits(stream))
      return true;
   // It goes into the next packet, which will have more room.
   rewindTo(stream, mark);
   return false;
}

void NetConnection::writeUnorderedEvents(BitStream* stream, NetEventNote**& tail)
{
   while (mUnorderedSendHead && !streamFull(stream))
   {
      const S32 mark = stream->getBitPosition();
      stream->putFlag(true);
      if (!packEvent(stream, mUnorderedSendHead->event, mark))
         return;
      *tail = popFront(mUnorderedSendHead, mUnorderedSendTail);
      tail = &(*tail)->next;
   }
}

void NetConnection::writeOrderedEvents(BitStream* stream, NetEventNote**& tail)
{
   S32 previous = -2;
   while (mOrderedSendHead && !streamFull(stream) &&
          mOrderedSendHead->sequence <= mLastConfirmedSequence + OrderedEventWindow)
   {
      const S32 mark = stream->getBitPosition();
      const S32 sequence = mOrderedSendHead->sequence;
      stream->putFlag(true);
      if (!stream->putFlag(sequence == previous + 1))
         stream->writeIntBits(U32(sequence) & kSequenceMask, kSequenceBits);
      if (!packEvent(stream, mOrderedSendHead->event, mark))
         return;
      previous = sequence;
      mWrittenThroughSequence = std::max(mWrittenThroughSequence, sequence);
      *tail = popFront(mOrderedSendHead, mOrderedSendTail);
      tail = &(*tail)->next;
   }
}

void NetConnection::writeEventSection(BitStream* stream, PacketNotifyRecord* note)
{
   NetEventNote** tail = &note->eventList;
   writeUnorderedEvents(stream, tail);
   stream->putFlag(false);
   writeOrderedEvents(stream, tail);
   for (NetEventNote* sent = note->eventList; sent; sent = sent->next)
      sent->event->onSent(this);
   stream->putFlag(false);
}

// --- reading ------------------------------------------------------------------------------------

bool NetConnection::readOneEvent(BitStream* stream, bool ordered, S32& previousSequence)
{
   S32 sequence = -1;
   if (ordered)
   {
      sequence = stream->getFlag() ? (previousSequence + 1) & kSequenceMask
                                   : S32(stream->readIntBits(kSequenceBits));
      previousSequence = sequence;
   }

   const S32 classId = stream->getNetClassId(AbstractClassRep::NetClassTypeEvent, mNetClassGroup);
   if (classId == -1 || stream->hasError())
   {
      recordPacketError("Invalid packet. (bad event class id)");
      return false;
   }
   ConsoleObject* object = AbstractClassRep::createByGroupTypeAndId(
       mNetClassGroup, AbstractClassRep::NetClassTypeEvent, U32(classId));
   NetEvent* event = dynamic_cast<NetEvent*>(object);
   if (!event)
   {
      delete object;
      recordPacketError("Invalid packet. (bad ghost class id)");
      return false;
   }

   // Our reference while the event is read; the waiting list takes its own.
   event->incRefCount();
   const S32 direction = event->getOwnClassRep()->mNetEventDir;
   if ((direction == NetEvent::DirectionServerToClient && !isConnectionToServer()) ||
       (direction == NetEvent::DirectionClientToServer && isConnectionToServer()))
   {
      recordPacketError("Invalid Packet. (invalid direction)");
      event->decRefCount();
      return false;
   }

   event->setSourceConnectionId(S32(getId()));
   event->unpack(this, stream);
   if (stream->hasError() && !hasPacketError())
      recordPacketError("Invalid packet. (read past end)");
   if (hasPacketError())
   {
      event->decRefCount();
      return false;
   }

   if (!ordered)
   {
      SimObjectPtr<NetConnection> alive(this);
      event->applyOnReceiver(this);
      event->decRefCount();
      return !alive.isNull() && !hasPacketError();
   }

   // The 7 bits name the first sequence at or after the next one expected with those low bits.
   S32 full = sequence | (mNextReceiveSequence & ~kSequenceMask);
   if (full < mNextReceiveSequence)
      full += kSequenceMask + 1;
   NetEventNote** link = &mWaitingList;
   while (*link && (*link)->sequence < full)
      link = &(*link)->next;
   // Each sequence waits once, which bounds the list by the sequence window.
   if (*link && (*link)->sequence == full)
   {
      recordPacketError("Invalid packet. (duplicate ordered event)");
      event->decRefCount();
      return false;
   }
   NetEventNote* note = NetEventNote::take(event, full);
   note->next = *link;
   *link = note;
   event->decRefCount();
   return true;
}

bool NetConnection::applyWaitingEvents()
{
   SimObjectPtr<NetConnection> alive(this);
   while (mWaitingList && mWaitingList->sequence == mNextReceiveSequence)
   {
      mNextReceiveSequence++;
      NetEventNote* note = mWaitingList;
      mWaitingList = note->next;
      note->event->applyOnReceiver(this);
      NetEventNote::free(note);
      if (alive.isNull() || hasPacketError())
         return false;
   }
   return true;
}

void NetConnection::readEventSection(BitStream* stream)
{
   bool unordered = true;
   S32 previousSequence = -2;
   for (;;)
   {
      bool more = stream->getFlag();
      if (unordered && !more)
      {
         unordered = false;
         more = stream->getFlag();
      }
      if (stream->hasError())
      {
         recordPacketError("Invalid packet. (read past end)");
         return;
      }
      if (!more)
         break;
      if (!readOneEvent(stream, !unordered, previousSequence))
         return;
   }
   applyWaitingEvents();
}

// --- delivery -----------------------------------------------------------------------------------

void NetConnection::eventsDelivered(PacketNotifyRecord* note)
{
   NetEventNote** insertAt = &mSentEvents;
   NetEventNote* walk = note->eventList;
   note->eventList = nullptr;
   while (walk)
   {
      NetEventNote* next = walk->next;
      if (walk->event->guaranteeKind() == NetEvent::GuaranteedOrdered)
         insertAt = insertBySequence(insertAt, walk);
      else
      {
         walk->event->onDeliveryResult(this, true);
         NetEventNote::free(walk);
      }
      walk = next;
   }
   // An ordered event is confirmed once every ordered event before it is.
   while (mSentEvents && mSentEvents->sequence == mLastConfirmedSequence + 1)
   {
      mLastConfirmedSequence++;
      NetEventNote* confirmed = mSentEvents;
      mSentEvents = confirmed->next;
      confirmed->event->onDeliveryResult(this, true);
      NetEventNote::free(confirmed);
   }
}

void NetConnection::eventsLost(PacketNotifyRecord* note)
{
   NetEventNote** insertAt = &mOrderedSendHead;
   NetEventNote* walk = note->eventList;
   note->eventList = nullptr;
   while (walk)
   {
      NetEventNote* next = walk->next;
      switch (walk->event->guaranteeKind())
      {
      case NetEvent::GuaranteedOrdered:
         insertAt = insertBySequence(insertAt, walk);
         if (!walk->next)
            mOrderedSendTail = walk;
         break;
      case NetEvent::Guaranteed:
         // Lost events go first, so they overtake what was posted after them.
         walk->next = mUnorderedSendHead;
         mUnorderedSendHead = walk;
         if (!walk->next)
            mUnorderedSendTail = walk;
         break;
      default:
         walk->event->onDeliveryResult(this, false);
         NetEventNote::free(walk);
         break;
      }
      walk = next;
   }
}

void NetConnection::releaseEvents()
{
   releaseList(this, mSentEvents);
   releaseList(this, mUnorderedSendHead);
   mUnorderedSendTail = nullptr;
   releaseList(this, mOrderedSendHead);
   mOrderedSendTail = nullptr;
}

void NetConnection::freeWaitingEvents()
{
   while (NetEventNote* note = mWaitingList)
   {
      mWaitingList = note->next;
      NetEventNote::free(note);
   }
}
