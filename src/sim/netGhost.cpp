/*
 * Replicates server objects to a client and applies what arrives there. On the sending side
 * markInScope ties an object to a record, writeGhostSection settles what leaves scope and writes
 * the pending records by priority, and ghostsDelivered or ghostsLost later resolves what a packet
 * carried. A record's state is its flags, its update mask and its place in the order array, so
 * code that fills or empties a mask also has to move the record. On the receiving side,
 * readGhostSection and the ghost-always queue fill one table of local ghosts. Nothing enters scope
 * before startGhosting.
 */
#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simSet.h"
#include "core/stream/bitStream.h"
#include "platform/platformAssert.h"
#include "sim/netConnection.h"
#include "sim/netPacketRoom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Ghost replication: the server end of a connection keeps a GhostRecord per ghost index and writes
// a ghost section after the event section of every packet; the client end creates, updates and
// deletes its copies from it. The section, in bits:
//
//    1 ghosting; when set: 4 (index bits - 3), then entries until a 0 bit:
//       1, index, 1                                 delete the ghost
//       1, index, 0, [class id when new], update    create or update it
//
// The records sit in an order array of three ranges, kept by swaps: [0, update boundary) have
// something to send, [update boundary, free boundary) are in use with nothing to send, the rest
// are free. Ghosting runs in periods (startGhosting, stopGhosting): the objects of
// "GhostAlwaysSet" go first as ordered events, and normal ghosts flow once the client reports
// that it has registered them all.

namespace
{
using namespace NetPacketRoom;

// Also given to records that wait to send a deletion: there the bits describe no state, they just
// make the mask non-zero, which marks the record as pending.
const U32 kAllStateBits = 0xFFFFFFFF;
/// Room kept after each ghost for the section's final bit and the bits that may follow it.
const S32 kGhostTrailerBits = 8;

// Connection messages of ghosting.
const U32 kGhostAlwaysDone = 0;
// The client's answer to kGhostAlwaysDone; the other three kinds go from server to client.
const U32 kReadyForNormalGhosts = 1;
const U32 kEndGhosting = 2;
const U32 kGhostAlwaysStarting = 3;

// True just while registerNextGhostAlways registers an object for which a download may still be
// requested on failure. It is global because the code that runs during registration asks through a
// function that takes no connection.
bool gRegisteringAfterDownload = false;

/// Bits needed to write 'value', at least 3.
U32 indexBitsFor(U32 value)
{
   // Counts the shifts until nothing is left: 300 gives 9, 5 gives 3, and 0 gives 0, which is
   // raised to 3. The minimum lets the section header store the width minus 3 in 4 bits, so widths
   // from 3 to 18 can be expressed.
   U32 bits = 0;
   while (value >> bits)
      bits++;
   return bits < 3 ? 3 : bits;
}

// The id depends on the connection's class group, so writer and reader must use the same group. It
// is negative for a class that has no id there.
S32 objectClassId(NetObject* object, U32 group)
{
   return object->getOwnClassRep()->mClassId[group];
}

/// A ghost of the class with that id in the group, or null (with the object made freed).
NetObject* createGhostOfClass(U32 group, S32 classId)
{
   ConsoleObject* made =
       AbstractClassRep::createByGroupTypeAndId(group, AbstractClassRep::NetClassTypeObject, U32(classId));
   // The id comes from the wire, so the class made is checked to be a NetObject before use.
   // Deleting a null 'made' does nothing.
   NetObject* ghost = dynamic_cast<NetObject*>(made);
   if (!ghost)
      delete made;
   return ghost;
}

void callScriptFunction(const char* name, const char* argument = nullptr)
{
   const char* argv[] = {name, argument};
   // The count includes the function name, so it is 1 without an argument and 2 with one.
   Con::executeFunction(argument ? 2 : 1, argv);
}
} // namespace

// --- ghost-always events ------------------------------------------------------------------------

/// Carries one ghost-always object from the server to the client: the ghost index (12 bits), a
/// flag telling whether the object still exists, and then its class id and full update.
class GhostAlwaysObjectEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   DECLARE_CONOBJECT(GhostAlwaysObjectEvent);

   // Used on the receiving side, where unpack fills in the rest.
   GhostAlwaysObjectEvent() : Parent(GuaranteedOrdered) {}
   GhostAlwaysObjectEvent(SimObjectId objectId, U32 ghostIndex)
       : Parent(GuaranteedOrdered), mObjectId(objectId), mGhostIndex(ghostIndex)
   {
   }
   // Covers an event that was unpacked but not applied, for instance after an error: the object
   // still belongs to the event then. Once applied, mObject is null and nothing is deleted.
   ~GhostAlwaysObjectEvent() override
   {
      if (mObject)
         mObject->deleteObject();
   }

   void pack(NetConnection* connection, BitStream* stream) override
   {
      // The event holds an id rather than a pointer, so an object deleted while the event was
      // queued or being resent is simply not found, and a cleared flag goes out in place of its
      // data. A resend packs the state of that moment.
      stream->writeIntBits(mGhostIndex, GhostIndexBits);
      writeObject(connection, stream, dynamic_cast<NetObject*>(Sim::objectById(mObjectId)));
   }
   void writeForDemo(NetConnection* connection, BitStream* stream) override
   {
      stream->writeIntBits(mGhostIndex, GhostIndexBits);
      writeObject(connection, stream, mHasData ? mObject : nullptr);
   }
   void unpack(NetConnection* connection, BitStream* stream) override
   {
      mGhostIndex = stream->readIntBits(GhostIndexBits);
      mHasData = stream->getFlag();
      if (!mHasData)
      {
         // The server no longer had the object: a plain object stands in for it.
         mObject = new NetObject();
         // The entry still goes through the queue like a real one, so the index is occupied and
         // the script callback runs for it too.
         return;
      }
      const S32 classId =
          stream->getNetClassId(AbstractClassRep::NetClassTypeObject, connection->netClassGroup());
      if (classId == -1)
      {
         NetConnection::recordPacketError("Invalid packet. (invalid ghost class id)");
         return;
      }
      mObject = createGhostOfClass(connection->netClassGroup(), classId);
      if (!mObject)
      {
         NetConnection::recordPacketError("Invalid packet. (failed to created from class id)");
         return;
      }
      // The index is set before the update is read, so the object is already a ghost when
      // unpackUpdate runs. The other places that create ghosts keep the same order.
      mObject->becomeGhost(S32(mGhostIndex));
      mObject->unpackUpdate(connection, stream);
   }
   void applyOnReceiver(NetConnection* connection) override
   {
      callScriptFunction("onGhostAlwaysObjectReceived");
      // Ownership passes to the connection: the member is cleared first so that the destructor
      // does not delete an object that is now queued. queueGhostAlwaysObject deletes it itself if
      // it refuses it.
      NetObject* object = mObject;
      mObject = nullptr;
      if (object)
         connection->queueGhostAlwaysObject(object, S32(mGhostIndex));
   }

private:
   static void writeObject(NetConnection* connection, BitStream* stream, NetObject* object)
   {
      // putFlag returns the value it wrote, so a missing object ends the data after one bit.
      if (!stream->putFlag(object != nullptr))
         return;
      stream->putNetClassId(U32(objectClassId(object, connection->netClassGroup())),
                            AbstractClassRep::NetClassTypeObject, connection->netClassGroup());
      // packUpdate returns the bits it could not write. The event has no ghost record to keep them
      // in, so they are marked on the object and go out later as an ordinary update.
      if (const U32 left = object->packUpdate(connection, kAllStateBits, stream))
         object->markDirtyBits(left);
   }

   // Set on the sending side; mObject and mHasData are set on the receiving side, and mGhostIndex
   // is used by both.
   SimObjectId mObjectId = 0;
   U32 mGhostIndex = 0;
   NetObject* mObject = nullptr;
   bool mHasData = false;
};

IMPLEMENT_CO_NETEVENT_V1(GhostAlwaysObjectEvent, NetEvent::DirectionServerToClient);
DefineNetEventCreateExport(GhostAlwaysObjectEvent);

// --- tables -------------------------------------------------------------------------------------

void NetConnection::enableGhostingTo(bool on)
{
   if (on == ghostsToPeer())
      return;
   if (!on)
   {
      // The ghosts are cleared while the records still exist, because this also settles the packet
      // lists that point to them.
      clearAllGhosts();
      releaseGhosting();
      return;
   }
   mGhostRecords = new GhostRecord[GhostCount];
   mGhostOrder = new GhostRecord*[GhostCount];
   // The parentheses zero the table: an empty bucket has to be null for the chain walks to end.
   mGhostLookup = new GhostRecord*[GhostCount]();
   for (U32 i = 0; i < GhostCount; i++)
   {
      mGhostRecords[i].ghostIndex = i;
      mGhostRecords[i].orderPosition = i;
      mGhostOrder[i] = &mGhostRecords[i];
   }
   // With both boundaries at 0 the whole order array is the free range.
   mGhostUpdateBoundary = mGhostFreeBoundary = 0;
}

void NetConnection::enableGhostingFrom(bool on)
{
   if (on == ghostsFromPeer())
      return;
   if (on)
      mLocalGhosts = new NetObject*[GhostCount]();
   else
   {
      // The table holds plain pointers, so freeing it deletes no ghost.
      delete[] mLocalGhosts;
      mLocalGhosts = nullptr;
      mGhostsActive = 0;
   }
}

// Takes down the tables whatever state they are in; absent ones are skipped or deleted as null.
// Objects and packets that outlive the tables must lose their pointers to the records first.
void NetConnection::releaseGhosting()
{
   // Objects still waiting here are not registered and belong to no set, so the list is their
   // owner.
   for (GhostAlwaysEntry& entry : mGhostAlwaysList)
      if (entry.object)
         entry.object->deleteObject();
   mGhostAlwaysList.clear();
   if (mGhostRecords)
   {
      for (U32 i = 0; i < GhostCount; i++)
      {
         GhostRecord& record = mGhostRecords[i];
         if (record.object)
            record.object->unlinkGhostRecord(&record);
         // The refs are not deleted here: they belong to the list of the packet that carried them.
         // Clearing their record makes a later delivery or loss skip them.
         while (GhostPacketRef* ref = record.updateChain)
         {
            record.updateChain = ref->nextOlder;
            ref->record = nullptr;
         }
      }
   }
   delete[] mGhostRecords;
   delete[] mGhostOrder;
   delete[] mGhostLookup;
   mGhostRecords = nullptr;
   mGhostOrder = nullptr;
   mGhostLookup = nullptr;
   mGhostUpdateBoundary = mGhostFreeBoundary = 0;
   delete[] mLocalGhosts;
   mLocalGhosts = nullptr;
}

// Checks that the order array is a permutation of the records. A record stores one position, so if
// each slot's record names that slot, no record can appear twice and none can be absent.
bool NetConnection::ghostOrderIsSound() const
{
   if (!mGhostRecords)
      return true;
   if (mGhostUpdateBoundary > mGhostFreeBoundary || mGhostFreeBoundary > GhostCount)
      return false;
   for (U32 i = 0; i < GhostCount; i++)
   {
      const GhostRecord* record = mGhostOrder[i];
      if (record < mGhostRecords || record >= mGhostRecords + GhostCount || record->orderPosition != i)
         return false;
      // Records in use have an object or are deleting their ghost; free ones hold nothing.
      if (i >= mGhostFreeBoundary && (record->object || record->updateChain))
         return false;
   }
   return true;
}

// --- the order array ----------------------------------------------------------------------------

void NetConnection::swapGhostOrder(U32 a, U32 b)
{
   // Updates both the array and the stored positions, which must agree at all times. Swapping a
   // slot with itself changes nothing.
   GhostRecord* first = mGhostOrder[a];
   GhostRecord* second = mGhostOrder[b];
   mGhostOrder[a] = second;
   mGhostOrder[b] = first;
   second->orderPosition = a;
   first->orderPosition = b;
}

void NetConnection::moveGhostToPending(GhostRecord* record)
{
   // Only an idle record moves; a pending one whose mask was emptied stays where it is.
   if (record->orderPosition < mGhostUpdateBoundary || record->orderPosition >= mGhostFreeBoundary)
      return;
   // The record trades places with the first idle one, and the boundary then moves past it. With
   // the boundary at 3 and the record at 5, it lands at 3, the former occupant goes to 5, and the
   // boundary becomes 4.
   swapGhostOrder(record->orderPosition, mGhostUpdateBoundary);
   mGhostUpdateBoundary++;
}

void NetConnection::moveGhostToIdle(GhostRecord* record)
{
   if (record->orderPosition >= mGhostUpdateBoundary)
      return;
   // The reverse step: the last pending record fills the gap. Loops that move records out while
   // walking the pending range therefore go from high to low, as the record swapped in has already
   // been visited.
   mGhostUpdateBoundary--;
   swapGhostOrder(record->orderPosition, mGhostUpdateBoundary);
}

// Makes the index available again. The caller must have unlinked the object first, because the
// object pointer and the lookup chain are not touched here. Freeing a free record does nothing.
void NetConnection::freeGhostRecord(GhostRecord* record)
{
   if (record->orderPosition >= mGhostFreeBoundary)
      return;
   if (record->orderPosition < mGhostUpdateBoundary)
   {
      record->updateMask = 0;
      // A pending record passes through the idle range first, since each step can cross just one
      // boundary.
      moveGhostToIdle(record);
   }
   mGhostFreeBoundary--;
   swapGhostOrder(record->orderPosition, mGhostFreeBoundary);
   // Packets still in flight that carried the record no longer touch it.
   while (GhostPacketRef* ref = record->updateChain)
   {
      record->updateChain = ref->nextOlder;
      ref->record = nullptr;
   }
   record->flags = 0;
   record->updateMask = 0;
}

// --- scope --------------------------------------------------------------------------------------

GhostRecord* NetConnection::findGhostRecord(NetObject* object) const
{
   // The mask works as a modulo only if GhostCount is a power of two. With a count of 4096, say,
   // ids 904 and 5000 share a bucket, hence the comparison of objects. The table must exist, so
   // callers check ghostsToPeer first.
   for (GhostRecord* walk = mGhostLookup[object->getId() & (GhostCount - 1)]; walk; walk = walk->nextInBucket)
      if (walk->object == object)
         return walk;
   return nullptr;
}

void NetConnection::unlinkGhostRecord(GhostRecord* record)
{
   // Walks the links rather than the records, so removing the head of a bucket needs no special
   // case. The bucket is found through the object's id, so this has to happen before
   // record->object is cleared.
   for (GhostRecord** link = &mGhostLookup[record->object->getId() & (GhostCount - 1)]; *link;
        link = &(*link)->nextInBucket)
      if (*link == record)
      {
         *link = record->nextInBucket;
         break;
      }
   record->nextInBucket = nullptr;
   record->object->unlinkGhostRecord(record);
   record->object = nullptr;
}

// Gives the object a ghost record, or confirms the one it has. If no record is free the object is
// passed over without an error and can be taken on a later scoping.
void NetConnection::markInScope(NetObject* object)
{
   if (!mScoping || !ghostsToPeer())
      return;
   if (object->isScopeLocal() && !isLocal())
      return;
   // A record that is deleting its ghost has already left the lookup table. An object that returns
   // to scope meanwhile gets a new record with another index, and the old deletion runs its
   // course.
   if (GhostRecord* record = findGhostRecord(object))
   {
      record->flags |= GhostRecord::InScope;
      if (object->isScopeAlways())
         record->flags |= GhostRecord::ScopeAlways;
      return;
   }
   // A class without an id in this connection's group could not be created on the client.
   if (mGhostFreeBoundary == GhostCount || objectClassId(object, mNetClassGroup) < 0)
      return;

   // Advancing the free boundary turns the first free record into the last idle one, which
   // moveGhostToPending then accepts; it ignores a record that is still free.
   GhostRecord* record = mGhostOrder[mGhostFreeBoundary++];
   record->updateMask = kAllStateBits;
   moveGhostToPending(record);
   // Assigned rather than added, so nothing of the record's previous use remains.
   record->flags = GhostRecord::InScope | GhostRecord::NotYetGhosted;
   if (object->isScopeAlways())
      record->flags |= GhostRecord::ScopeAlways;
   record->object = object;
   record->connection = this;
   record->updateChain = nullptr;
   record->skipCount = 0;
   // The link works both ways: the object can reach its records, and the record sits at the head
   // of its bucket.
   object->linkGhostRecord(record);
   GhostRecord*& bucket = mGhostLookup[object->getId() & (GhostCount - 1)];
   record->nextInBucket = bucket;
   bucket = record;
}

void NetConnection::forceInScope(NetObject* object)
{
   if (!ghostsToPeer())
      return;
   markInScope(object);
   // Looked up again because markInScope may have made no record: outside a ghosting period, with
   // a full table or for a class without an id. The object is then not forced either, and freeing
   // a record drops the flag.
   if (GhostRecord* record = findGhostRecord(object))
      record->flags |= GhostRecord::ScopeForced;
}

void NetConnection::releaseForcedScope(NetObject* object)
{
   if (!ghostsToPeer())
      return;
   // The ghost does not go at once. It leaves when a later packet's scoping no longer marks it.
   if (GhostRecord* record = findGhostRecord(object))
      record->flags &= ~U32(GhostRecord::ScopeForced);
}

// Starts the deletion of a ghost. The object is let go now, but the record keeps its index until
// the client is known to have deleted its copy, or until the record is freed because the client
// was never sent one.
void NetConnection::detachGhost(GhostRecord* record)
{
   record->flags |= GhostRecord::KillGhost;
   // An empty mask means the record may be idle, where the writer would not look; the filled mask
   // and the move make the deletion go out. Calling this twice is harmless, as the mask is then
   // set and the object is null.
   if (record->updateMask == 0)
   {
      record->updateMask = kAllStateBits;
      moveGhostToPending(record);
   }
   if (record->object)
      unlinkGhostRecord(record);
}

void NetConnection::clearAllGhosts()
{
   if (!ghostsToPeer())
      return;
   // Packets in flight are settled as if they had arrived. This empties their ghost lists, so the
   // real result, when it comes, finds nothing left to do.
   for (PacketNotifyRecord* note = mNotifyQueueHead; note; note = note->next)
      ghostsDelivered(note);
   for (U32 i = 0; i < GhostCount; i++)
   {
      // Goes through the records and not the order array, whose entries change places as records
      // are freed. No deletions are sent: on stopGhosting the client drops its ghosts on the end
      // message.
      GhostRecord* record = &mGhostRecords[i];
      if (record->orderPosition < mGhostFreeBoundary)
      {
         detachGhost(record);
         freeGhostRecord(record);
      }
   }
}

// --- lookups ------------------------------------------------------------------------------------

S32 NetConnection::ghostIndexOf(NetObject* object) const
{
   // On the client the object carries its own index.
   if (!ghostsToPeer())
      return object->ghostIndex();
   const GhostRecord* record = findGhostRecord(object);
   // Gives -1 while the client may not have the ghost yet or is losing it. GhostAlwaysSent is not
   // among these flags, so a ghost-always object answers with its index as soon as its event is
   // queued.
   const U32 unsettled = GhostRecord::NotYetGhosted | GhostRecord::Ghosting | GhostRecord::KillGhost |
                         GhostRecord::KillingGhost;
   if (!record || (record->flags & unsettled))
      return -1;
   return S32(record->ghostIndex);
}

NetObject* NetConnection::localGhostAt(S32 index) const
{
   if (!mLocalGhosts || index < 0 || U32(index) >= GhostCount)
      return nullptr;
   return mLocalGhosts[index];
}

NetObject* NetConnection::ghostedObjectAt(S32 index) const
{
   // The object is also null for a free record and for one that is deleting its ghost.
   if (!mGhostRecords || index < 0 || U32(index) >= GhostCount)
      return nullptr;
   return mGhostRecords[index].object;
}

void NetConnection::dropObject(SimObject* object)
{
   NetObject* ghost = dynamic_cast<NetObject*>(object);
   // Compares the table entry with the object itself, so an object that merely has the same index,
   // or no index, changes nothing. Code that deletes a ghost clears its entry beforehand, which
   // keeps the count from being lowered twice.
   if (ghost && localGhostAt(ghost->ghostIndex()) == ghost)
   {
      mLocalGhosts[ghost->ghostIndex()] = nullptr;
      mGhostsActive--;
   }
   Parent::dropObject(object);
}

// --- writing ------------------------------------------------------------------------------------

void NetConnection::prioritizeGhosts(ScopeQuery* query, U32& maxIndex)
{
   maxIndex = 0;
   // Runs downwards because freeing a record moves the last pending one into its slot, and that
   // one has been handled by then.
   for (S32 i = S32(mGhostUpdateBoundary) - 1; i >= 0; i--)
   {
      GhostRecord* record = mGhostOrder[i];
      maxIndex = std::max(maxIndex, record->ghostIndex);
      // The client was not told of this ghost, so there is nothing to delete there and the record
      // is freed without using the packet. The object is already null in a KillGhost record, which
      // is why the flags are tested before updatePriority is called.
      if ((record->flags & GhostRecord::KillGhost) && (record->flags & GhostRecord::NotYetGhosted))
         freeGhostRecord(record);
      else if (record->flags & (GhostRecord::Ghosting | GhostRecord::KillingGhost))
         record->priority = 0.0f;
      else if (record->flags & GhostRecord::KillGhost)
         record->priority = 10000.0f;
      else
      {
         // A priority that is not a number would break the sort's ordering: it ranks as 0.
         const F32 priority =
             record->object->updatePriority(query, record->updateMask, S32(record->skipCount));
         record->priority = std::isnan(priority) ? 0.0f : priority;
      }
   }
   // Ascending, because the writer starts at the end: deletions, at 10000, normally go first and
   // give their indices back soon. The sort moves just the pointers, so the stored positions are
   // rebuilt afterwards.
   std::sort(mGhostOrder, mGhostOrder + mGhostUpdateBoundary,
             [](const GhostRecord* a, const GhostRecord* b) { return a->priority < b->priority; });
   for (U32 i = 0; i < mGhostUpdateBoundary; i++)
      mGhostOrder[i]->orderPosition = i;
}

void NetConnection::writeOneGhost(BitStream* stream, GhostRecord* record, U32 indexBits,
                                  GhostPacketRef*& packetList)
{
   stream->putFlag(true);
   stream->writeIntBits(record->ghostIndex, S32(indexBits));

   // One ref sits in two lists: the record's chain, newest first, which ghostsLost uses to see
   // what was sent later, and the packet's list, which owns it.
   GhostPacketRef* ref = new GhostPacketRef();
   ref->record = record;
   ref->nextOlder = record->updateChain;
   record->updateChain = ref;
   ref->nextInPacket = packetList;
   packetList = ref;

   if (stream->putFlag((record->flags & GhostRecord::KillGhost) != 0))
   {
      ref->mask = record->updateMask;
      // The record is not freed yet. Its index may be reused only after the client has confirmed
      // the deletion, otherwise a new ghost could meet the old one.
      ref->flagTransition = GhostRecord::KillingGhost;
      record->updateMask = 0;
      record->flags = (record->flags & ~U32(GhostRecord::KillGhost)) | GhostRecord::KillingGhost;
      moveGhostToIdle(record);
   }
   else
   {
      // The class id goes out with the creation alone. Ghosting then keeps further updates back
      // until the result of this packet is known.
      if (record->flags & GhostRecord::NotYetGhosted)
      {
         stream->putNetClassId(U32(objectClassId(record->object, mNetClassGroup)),
                               AbstractClassRep::NetClassTypeObject, mNetClassGroup);
         record->flags = (record->flags & ~U32(GhostRecord::NotYetGhosted)) | GhostRecord::Ghosting;
         ref->flagTransition = GhostRecord::Ghosting;
      }
      const U32 left = record->object->packUpdate(this, record->updateMask, stream);
      writeGhostExtras(record->object, stream);
      // The ref remembers what was really written. With a mask of 0111 and 0100 returned as left
      // over, it notes 0011, and the record stays pending with 0100.
      ref->mask = record->updateMask & ~left;
      record->updateMask = left;
      if (left == 0)
         moveGhostToIdle(record);
   }
   record->skipCount = 0;
}

bool NetConnection::leadsGhostAlways(const GhostRecord* record) const
{
   // Ghosts that may go out before the client has finished the ghost-always objects: those forced
   // into scope and the connection's scope object.
   return (record->flags & GhostRecord::ScopeForced) || (record->object && record->object == mScopeObject);
}

bool NetConnection::hasLeadingGhostToSend() const
{
   if (!mScoping)
      return false;
   // Leaves out ghosts whose creation or deletion is in flight, as writeGhostUpdates does, so that
   // a section is not opened just for them.
   for (U32 i = 0; i < mGhostUpdateBoundary; i++)
      if (leadsGhostAlways(mGhostOrder[i]) &&
          !(mGhostOrder[i]->flags & (GhostRecord::Ghosting | GhostRecord::KillingGhost)))
         return true;
   return false;
}

void NetConnection::writeGhostSection(BitStream* stream, PacketNotifyRecord* note)
{
   // Set before any return, so that delivery and loss find a valid, empty list for a packet
   // without ghosts.
   note->ghostList = nullptr;
   // While the client still registers the ghost-always objects, which may be thousands, the
   // viewer's own ghosts go ahead of them: its control object does not wait for the whole level.
   const bool leadingOnly = !mGhosting;
   // A connection that does not ghost writes not even the flag. readGhostSection likewise reads
   // none, so both ends must agree on whether ghosting is enabled.
   if (!ghostsToPeer() || !stream->putFlag(mGhosting || hasLeadingGhostToSend()))
      return;
   if (leadingOnly)
   {
      // No scoping takes place in this phase, so nothing leaves scope and there is no query to
      // pass on.
      writeGhostUpdates(stream, note, nullptr, true);
      return;
   }

   // Idle ghosts are scoped too: one with nothing to send still leaves scope when its object does.
   ScopeQuery query;
   for (U32 i = 0; i < mGhostFreeBoundary; i++)
   {
      GhostRecord* record = mGhostOrder[i];
      if (i < mGhostUpdateBoundary)
         record->skipCount++;
      // The flag is dropped here and set again by markInScope during scoping; whatever lacks it
      // afterwards has left scope. Always and forced records keep theirs and survive a scoping
      // that does not reach them.
      if (!(record->flags & (GhostRecord::ScopeAlways | GhostRecord::ScopeForced)))
         record->flags &= ~U32(GhostRecord::InScope);
   }
   if (NetObject* scope = mScopeObject)
      scope->queryScope(this, &query);
   // Called before the flags are judged, so anything it marks in scope stays.
   afterScoping();
   // These records are pending already, so detaching them moves nothing and the loop can work on
   // the array directly.
   for (S32 i = S32(mGhostUpdateBoundary) - 1; i >= 0; i--)
      if (!(mGhostOrder[i]->flags & GhostRecord::InScope))
         detachGhost(mGhostOrder[i]);
   // Detaching an idle record makes it pending, which moves records about: collect them first.
   Vector<GhostRecord*> leaving;
   for (U32 i = mGhostUpdateBoundary; i < mGhostFreeBoundary; i++)
   {
      GhostRecord* record = mGhostOrder[i];
      const U32 dying = GhostRecord::KillGhost | GhostRecord::KillingGhost;
      if (record->object && !(record->flags & (GhostRecord::InScope | dying)))
         leaving.push_back(record);
   }
   for (GhostRecord* record : leaving)
      detachGhost(record);

   writeGhostUpdates(stream, note, &query, false);
}

void NetConnection::writeGhostUpdates(BitStream* stream, PacketNotifyRecord* note, ScopeQuery* scoped,
                                      bool leadingOnly)
{
   ScopeQuery unscoped;
   U32 maxIndex = 0;
   prioritizeGhosts(scoped ? scoped : &unscoped, maxIndex);
   // All indices in the section share one width, taken from the largest pending index. With 300 as
   // the largest, 9 bits are used and the header holds 6.
   const U32 indexBits = indexBitsFor(maxIndex);
   stream->writeIntBits(indexBits - 3, 4);

   GhostPacketRef* packetList = nullptr;
   // Starts with the highest priority. A finished record goes idle and the last pending one takes
   // its slot, but that one has been dealt with already.
   for (S32 i = S32(mGhostUpdateBoundary) - 1; i >= 0 && !streamFull(stream); i--)
   {
      GhostRecord* record = mGhostOrder[i];
      // Nothing more is sent while a creation or deletion is unconfirmed: an update in a later
      // packet could otherwise reach a client that has no such ghost.
      if (record->flags & (GhostRecord::Ghosting | GhostRecord::KillingGhost))
         continue;
      if (leadingOnly && !leadsGhostAlways(record))
         continue;
      // A ghost that overruns the stream is taken back whole and waits for the next packet.
      const S32 mark = stream->getBitPosition();
      // Copied because writeOneGhost changes the chain, flags, mask and skip count. The order
      // position is not restored from the copy, since moveGhostToPending sets it.
      const GhostRecord saved = *record;
      writeOneGhost(stream, record, indexBits, packetList);
      if (!stream->hasError() && stream->getBitPosition() + kGhostTrailerBits <= writeLimitBits(stream))
         continue;
      rewindTo(stream, mark);
      // The ref just made is the head of both lists, so it is taken off the packet's list first
      // and then deleted through the record's chain.
      packetList = packetList->nextInPacket;
      delete record->updateChain;
      record->updateChain = saved.updateChain;
      record->flags = saved.flags;
      record->updateMask = saved.updateMask;
      record->skipCount = saved.skipCount;
      moveGhostToPending(record);
      // The section ends here even if a smaller ghost might still fit; the rewind left room for
      // the closing bit.
      break;
   }
   stream->putFlag(false);
   note->ghostList = packetList;
}

// --- reading ------------------------------------------------------------------------------------

bool NetConnection::readOneGhost(BitStream* stream, U32 indexBits)
{
   // The width read from the header can express indices beyond the table, so the range check has
   // to come before any access.
   const U32 index = stream->readIntBits(S32(indexBits));
   if (index >= GhostCount)
   {
      recordPacketError("Invalid packet. (bad ghost index)");
      return false;
   }
   if (stream->getFlag())
   {
      NetObject* ghost = mLocalGhosts[index];
      if (!ghost)
      {
         recordPacketError("Invalid packet. (bad ghost index)");
         return false;
      }
      // Count and entry are settled before the deletion, so dropObject finds no entry to count a
      // second time.
      mGhostsActive--;
      mLocalGhosts[index] = nullptr;
      ghost->deleteObject();
      return true;
   }

   NetObject* ghost = mLocalGhosts[index];
   const bool isNew = ghost == nullptr;
   if (!isNew)
   {
      // An entry for an index that is already in use is a plain update and carries no class id.
      beforeGhostRead(ghost, false);
      ghost->unpackUpdate(this, stream);
   }
   else
   {
      mGhostsActive++;
      const S32 classId = stream->getNetClassId(AbstractClassRep::NetClassTypeObject, mNetClassGroup);
      if (classId == -1)
      {
         recordPacketError("Invalid packet. (invalid new ghost class id)");
         return false;
      }
      ghost = createGhostOfClass(mNetClassGroup, classId);
      if (!ghost)
      {
         recordPacketError("Invalid packet. (failed to create new ghost)");
         return false;
      }
      ghost->becomeGhost(S32(index));
      mLocalGhosts[index] = ghost;
      beforeGhostRead(ghost, true);
      ghost->unpackUpdate(this, stream);
      // There is a remote connection object when both ends live in the same process. The ghost is
      // then tied to its server object and takes over its selection.
      if (NetConnection* serverEnd = remoteConnection())
         if (NetObject* serverObject = serverEnd->ghostedObjectAt(S32(index)))
         {
            NetObject::linkLocalGhost(ghost, serverObject);
            if (serverObject->isSelected())
               ghost->markSelected(true);
         }
      // Registration follows the first update, so the object enters the simulation with its state
      // filled in.
      if (!ghost->registerWithSim())
      {
         if (!hasPacketError())
            recordPacketError("Invalid packet. (failed to register ghost)");
         // Nothing owns an unregistered ghost: it goes now rather than with the connection.
         mLocalGhosts[index] = nullptr;
         // The table entry is cleared first, so that no pointer to the deleted ghost remains.
         ghost->deleteObject();
         return false;
      }
      addObject(ghost);
   }
   // Read after the update, in the order writeOneGhost wrote them.
   readGhostExtras(ghost, stream, isNew);
   return !hasPacketError();
}

void NetConnection::readGhostSection(BitStream* stream)
{
   if (!ghostsFromPeer() || !stream->getFlag())
      return;
   const U32 indexBits = stream->readIntBits(4) + 3;
   S32 updates = 0;
   SimObjectPtr<NetConnection> alive(this);
   // The error check ends the loop on a truncated packet, where the closing 0 bit may not come.
   while (stream->getFlag() && !stream->hasError())
   {
      updates++;
      if (!readOneGhost(stream, indexBits) || alive.isNull())
         break;
   }
   ghostUpdatesRead = updates;
}

// --- delivery and loss --------------------------------------------------------------------------

void NetConnection::ghostsDelivered(PacketNotifyRecord* note)
{
   GhostPacketRef* walk = note->ghostList;
   // Taking the list off the note makes a second call for the same packet do nothing.
   note->ghostList = nullptr;
   while (GhostPacketRef* ref = walk)
   {
      walk = ref->nextInPacket;
      // The record is null if it was freed while the packet was in flight; just the ref is left to
      // delete then.
      if (GhostRecord* record = ref->record)
      {
         GhostPacketRef** link = &record->updateChain;
         while (*link && *link != ref)
            link = &(*link)->nextOlder;
         // The ref leaves the chain before freeGhostRecord can run, which clears the refs that are
         // still chained.
         if (*link)
            *link = ref->nextOlder;
         if (ref->flagTransition == GhostRecord::Ghosting)
            record->flags &= ~U32(GhostRecord::Ghosting);
         else if (ref->flagTransition == GhostRecord::KillingGhost)
            freeGhostRecord(record);
      }
      delete ref;
   }
}

// Puts back what the packet should have achieved: its state bits become pending again, and a
// creation or deletion returns to the flag it had before it was written.
void NetConnection::ghostsLost(PacketNotifyRecord* note)
{
   GhostPacketRef* walk = note->ghostList;
   note->ghostList = nullptr;
   while (GhostPacketRef* ref = walk)
   {
      walk = ref->nextInPacket;
      GhostRecord* record = ref->record;
      if (!record)
      {
         delete ref;
         continue;
      }
      // Bits that a later packet carried again are not resent.
      U32 later = 0;
      // The chain runs from new to old, so the refs passed on the way belong to later packets. If
      // 0110 was lost and a later packet carried 0010, only 0100 is sent again.
      GhostPacketRef** link = &record->updateChain;
      while (*link && *link != ref)
      {
         later |= (*link)->mask;
         link = &(*link)->nextOlder;
      }
      *link = nullptr;

      U32 lost = ref->mask & ~later;
      // Back in NotYetGhosted, the record gets its class id written again, which the client needs
      // because it has not created the ghost.
      if (ref->flagTransition == GhostRecord::Ghosting)
         record->flags = (record->flags & ~U32(GhostRecord::Ghosting)) | GhostRecord::NotYetGhosted;
      else if (ref->flagTransition == GhostRecord::KillingGhost)
         record->flags = (record->flags & ~U32(GhostRecord::KillingGhost)) | GhostRecord::KillGhost;
      // A creation or deletion to repeat is always written again.
      if (lost == 0 && ref->flagTransition != 0 && record->updateMask == 0)
         lost = kAllStateBits;
      if (lost)
      {
         // An empty mask means the record is idle and has to be moved; otherwise it is pending and
         // the bits are merely added.
         if (record->updateMask == 0)
         {
            record->updateMask = lost;
            moveGhostToPending(record);
         }
         else
            record->updateMask |= lost;
      }
      delete ref;
   }
}

// --- ghosting periods ---------------------------------------------------------------------------

void NetConnection::startGhosting()
{
   if (!ghostsToPeer())
      return;
   // A period that still runs ends first, so that every record is free again.
   if (mScoping)
      stopGhosting();
   // stopGhosting raises the number too, so periods stay apart. After a period with number 1 is
   // stopped, the next one has 3, and a late answer carrying 1 is ignored.
   mGhostingSequence++;

   SimSet* ghostAlways = Sim::getGhostAlwaysSet();
   // Part of the table is held back for normal ghosts, however many ghost-always objects there
   // are.
   const U32 count = std::min(ghostAlways->size(), GhostCount - PlainGhostReserve);
   for (U32 i = 0; i < GhostCount; i++)
   {
      // Ghost-always objects get the highest indices in order, and plain ghosts start at 0. With
      // 4096 records and a count of 3, positions 0 to 2 take records 4093 to 4095 and position 3
      // takes record 0. This rewrites the whole order, so all records must be free.
      const U32 index = i < count ? GhostCount - count + i : i - count;
      mGhostOrder[i] = &mGhostRecords[index];
      mGhostRecords[index].orderPosition = i;
   }

   // Has to precede the loop, because markInScope refuses objects outside a period. mGhosting
   // stays false until the client reports that it is ready.
   mScoping = true;
   for (U32 i = 0; i < ghostAlways->size() && mGhostFreeBoundary < count; i++)
   {
      NetObject* object = dynamic_cast<NetObject*>(ghostAlways->at(i));
      if (object && object->isGhostable())
         markInScope(object);
   }
   postConnectionMessage(kGhostAlwaysStarting, mGhostingSequence, count);

   if (this == localClientConnection() && remoteConnection())
      startLocalGhostAlways();
   else
      for (S32 i = S32(mGhostUpdateBoundary) - 1; i >= 0; i--)
      {
         GhostRecord* record = mGhostOrder[i];
         // The event sends the full state, so the record has nothing pending. Without
         // NotYetGhosted the ghost section will not create the object again, and GhostAlwaysSent
         // lets the client's answer find these records.
         record->updateMask = 0;
         moveGhostToIdle(record);
         record->flags = (record->flags & ~U32(GhostRecord::NotYetGhosted)) | GhostRecord::GhostAlwaysSent;
         queueNetEvent(new GhostAlwaysObjectEvent(record->object->getId(), record->ghostIndex));
      }
   // Queued behind the object events. Connection messages may overtake just those events whose
   // mayBeOvertaken is true, which these are not, so the client sees this after the last object.
   postConnectionMessage(kGhostAlwaysDone, mGhostingSequence, 0);
}

// Does for a client in the same process what the ghost-always events do over the wire: each object
// is packed into memory and unpacked into a copy at once.
void NetConnection::startLocalGhostAlways()
{
   NetConnection* client = remoteConnection();
   char count[16];
   std::snprintf(count, sizeof(count), "%u", mGhostUpdateBoundary);
   callScriptFunction("onGhostAlwaysStarted", count);

   // Shared by all calls and reused for each object, so an object's full update has to fit in 4096
   // bytes.
   static U8 buffer[4096];
   for (S32 i = S32(mGhostUpdateBoundary) - 1; i >= 0; i--)
   {
      GhostRecord* record = mGhostOrder[i];
      record->updateMask = 0;
      moveGhostToIdle(record);
      record->flags = (record->flags & ~U32(GhostRecord::NotYetGhosted)) | GhostRecord::GhostAlwaysSent;

      NetObject* copy = nullptr;
      if (NetObject* object = record->object)
      {
         BitStream stream(buffer, sizeof(buffer));
         // Cleared before packing and again before unpacking, so both begin from the same stream
         // state.
         stream.clearReferencePoint();
         if (const U32 left = object->packUpdate(this, kAllStateBits, &stream))
            object->markDirtyBits(left);
         copy = createGhostOfClass(client->netClassGroup(), objectClassId(object, mNetClassGroup));
         if (copy)
         {
            copy->becomeGhost(S32(record->ghostIndex));
            stream.setBitPosition(0);
            stream.clearReferencePoint();
            copy->unpackUpdate(client, &stream);
         }
      }
      // Stands in for an object that could not be copied, as the event does for one that is gone.
      if (!copy)
         copy = new NetObject();
      callScriptFunction("onGhostAlwaysObjectReceived");
      client->queueGhostAlwaysObject(copy, S32(record->ghostIndex));
   }
}

void NetConnection::stopGhosting()
{
   if (!ghostsToPeer())
      return;
   mGhosting = false;
   mScoping = false;
   // Posted before the sequence is raised, so the message names the period that ends.
   postConnectionMessage(kEndGhosting, mGhostingSequence, 0);
   mGhostingSequence++;
   clearAllGhosts();
}

// Takes ownership of the object: it is either queued or deleted. The index must lie within the
// local table, as it is used without a range check.
void NetConnection::queueGhostAlwaysObject(NetObject* object, S32 ghostIndex)
{
   if (!ghostsFromPeer())
   {
      object->deleteObject();
      recordPacketError("Invalid packet. (unexpected ghostalways)");
      return;
   }
   // A server sends a ghost-always object only into a free index: one that names an index held by
   // a ghost or by an object still waiting would orphan that object.
   bool taken = mLocalGhosts[ghostIndex] != nullptr;
   for (const GhostAlwaysEntry& entry : mGhostAlwaysList)
      taken = taken || (entry.object && entry.ghostIndex == ghostIndex);
   if (taken)
   {
      object->deleteObject();
      recordPacketError("Invalid packet. (bad ghost index)");
      return;
   }
   object->becomeGhost(ghostIndex);
   if (NetConnection* serverEnd = remoteConnection())
      if (NetObject* serverObject = serverEnd->ghostedObjectAt(ghostIndex))
         NetObject::linkLocalGhost(object, serverObject);
   mGhostAlwaysList.push_back({object, ghostIndex});
   // A length of 1 means nothing was waiting, so registration starts here. Otherwise an earlier
   // object, perhaps waiting for files, comes first.
   if (mGhostAlwaysList.size() == 1)
      registerNextGhostAlways(true);
}

// Registers the waiting objects in order until the list is empty, an object fails or the end
// marker is reached. The argument says whether a failure may still start a download.
void NetConnection::registerNextGhostAlways(bool filesDownloaded)
{
   while (!mGhostAlwaysList.empty())
   {
      // On a local connection a failure is final, with no download attempted.
      const bool mode = isLocal() ? false : filesDownloaded;
      const GhostAlwaysEntry entry = mGhostAlwaysList.first();
      // The entry without an object is the marker pushed for kGhostAlwaysDone. Reaching it means
      // every object before it has been registered, so the server may begin with normal ghosts.
      if (!entry.object)
      {
         mGhostAlwaysList.erase(U32(0));
         postConnectionMessage(kReadyForNormalGhosts, mGhostingSequence, 0);
         return;
      }

      gRegisteringAfterDownload = mode;
      const bool registered = entry.object->registerWithSim();
      gRegisteringAfterDownload = false;
      if (!registered)
      {
         if (!hasPacketError())
            recordPacketError("Invalid packet. (failed to register ghost always)");
         if (!mode)
         {
            // The error that started the download says best what is missing.
            if (!savedFileError().hasNoChars())
               recordPacketError("%s", savedFileError().chars());
            return;
         }
         // The object stays first and is tried again once the missing files have arrived.
         setSavedFileError(lastPacketError());
         recordPacketError("%s", "");
         // Counts this batch alone. If it brings no file, onDownloadBatchDone passes false and the
         // next failure is reported instead of starting another download.
         resetDownloadedFileCount();
         requestNextMissingFile();
         return;
      }
      mGhostAlwaysList.erase(U32(0));
      if (mLocalGhosts[entry.ghostIndex])
      {
         // A plain ghost took the index while this object waited for its files.
         entry.object->deleteObject();
         recordPacketError("Invalid packet. (bad ghost index)");
         return;
      }
      addObject(entry.object);
      // Counted like every other local ghost, so that its deletion balances.
      mGhostsActive++;
      mLocalGhosts[entry.ghostIndex] = entry.object;
      // The retry limit applied to the object just registered; the next one may ask for its own
      // files.
      filesDownloaded = true;
   }
}

void NetConnection::onDownloadBatchDone()
{
   if (!mGhostAlwaysList.empty())
      registerNextGhostAlways(downloadedFileCount() != 0);
}

bool NetConnection::isRegisteringAfterDownload()
{
   return gRegisteringAfterDownload;
}

SignalBaseT<void()>& NetConnection::ghostAlwaysDoneSignal()
{
   // Created on first use and shared by all connections.
   static SignalBaseT<void()> signal;
   return signal;
}

void NetConnection::applyGhostingMessage(U32 kind, U32 sequence, U32 ghostCount)
{
   switch (kind)
   {
   case kGhostAlwaysDone:
      // Takes over the server's number, which registerNextGhostAlways sends back in its answer.
      mGhostingSequence = sequence;
      ghostAlwaysDoneSignal().raise();
      // If objects are still waiting, the marker queues behind them and the answer is delayed
      // until they are registered.
      mGhostAlwaysList.push_back({nullptr, -1});
      if (mGhostAlwaysList.size() == 1)
         registerNextGhostAlways(true);
      break;
   case kReadyForNormalGhosts:
      // A client that answers a period that has ended changes nothing.
      if (sequence != mGhostingSequence || !ghostsToPeer())
         return;
      // The script callback runs before normal ghosts are switched on.
      Con::executeMethod0(this, "onGhostAlwaysObjectsReceived");
      mGhosting = true;
      // A leading ghost sent meanwhile keeps its own state: only the ghost-always records change.
      for (U32 i = 0; i < mGhostFreeBoundary; i++)
         if (mGhostOrder[i]->flags & GhostRecord::GhostAlwaysSent)
            mGhostOrder[i]->flags &= ~U32(GhostRecord::GhostAlwaysSent | GhostRecord::Ghosting);
      break;
   case kEndGhosting:
      // Runs while the local ghosts still exist.
      onGhostingEnded();
      for (U32 i = 0; i < GhostCount; i++)
         if (NetObject* ghost = mLocalGhosts[i])
         {
            // Cleared before the deletion, as elsewhere; the count is reset in one go after the
            // loop.
            mLocalGhosts[i] = nullptr;
            ghost->deleteObject();
         }
      mGhostsActive = 0;
      for (GhostAlwaysEntry& entry : mGhostAlwaysList)
         if (entry.object)
            entry.object->deleteObject();
      mGhostAlwaysList.clear();
      break;
   case kGhostAlwaysStarting:
   {
      char count[16];
      std::snprintf(count, sizeof(count), "%u", ghostCount);
      callScriptFunction("onGhostAlwaysStarted", count);
      break;
   }
   default:
      break;
   }
}

// --- script methods -----------------------------------------------------------------------------

// clang-format off
DefineSimMethod(NetConnection, getGhostID, S32, ( S32 realID ), , 3, 3,
                "On the server, returns the ghost index of an object on this connection.")
{
   NetObject* target = dynamic_cast<NetObject*>(Sim::objectById(SimObjectId(realID)));
   if (!target)
   {
      Con::errorPrintf("NetConnection::serverToGhostID - could not find specified object");
      return -1;
   }
   // Returns -1 also for an object that exists but has no settled ghost on this connection.
   return object->ghostIndexOf(target);
}

DefineSimMethod(NetConnection, resolveGhostID, S32, ( S32 ghostID ), , 3, 3,
                "On the client, returns the id of the local ghost with that index.")
{
   NetObject* ghost = object->localGhostAt(ghostID);
   // Returns 0 when there is no such ghost, unlike getGhostID, whose failure value is -1 because 0
   // is a valid ghost index.
   return ghost ? S32(ghost->getId()) : 0;
}

DefineSimMethod(NetConnection, resolveObjectFromGhostIndex, S32, ( S32 ghostID ), , 3, 3,
                "On the server, returns the id of the object with that ghost index.")
{
   NetObject* target = object->ghostedObjectAt(ghostID);
   return target ? S32(target->getId()) : 0;
}

DefineSimMethod(NetConnection, getGhostsActive, S32, (), , 0, 0, "Returns the number of active ghosts.")
{
   return object->ghostsActive();
}
// clang-format on
