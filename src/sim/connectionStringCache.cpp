/*
 * Saves bandwidth on strings that a connection sends repeatedly by replacing them with small slot
 * numbers. The sender gives a string a slot and queues a NetStringEvent with the slot and the
 * text; the receiver files its own handle under that slot. Once delivery is reported the slot is
 * confirmed, and from then on writeStringHandle sends the number alone, while until then it sends
 * the full text. When a new string needs a slot, the least recently used one is taken over.
 * Separately, the coded string methods pack short texts and integers by kind.
 */
#include "sim/connectionStringCache.h"

#include "console/engineAPI.h"
#include "console/scriptTags.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

IMPLEMENT_CO_NETEVENT_V1(NetStringEvent, NetEvent::DirectionAny);
DefineNetEventCreateExport(NetStringEvent);

namespace
{
// Sent in two bits, which these four values fill, so a further kind would need a wider field at
// both ends.
enum CodedKind : U32
{
   CodedEmpty = 0,
   CodedText = 1,
   CodedTag = 2,
   CodedInteger = 3,
};

/// The handle after the tag byte of a tagged text.
NetStringHandle taggedHandle(const char* text)
{
   return NetStringHandle(std::strtoul(text + 1, nullptr, 10));
}

/// True when the text is an integer that "%d" prints back exactly.
bool isCanonicalInteger(const char* text, S32& value)
{
   if (*text != '-' && (*text < '0' || *text > '9'))
      return false;
   // "42" passes. "12a" fails because parsing stops early, and "007" and "-0" fail because they
   // print back as "7" and "0"; such texts must travel as text to arrive unchanged. A number too
   // long for strtoll is clamped and then fails the range test.
   char* end = nullptr;
   const long long parsed = std::strtoll(text, &end, 10);
   if (*end || parsed < -2147483647LL - 1 || parsed > 2147483647LL)
      return false;
   char printed[16];
   std::snprintf(printed, sizeof(printed), "%d", S32(parsed));
   if (std::strcmp(printed, text) != 0)
      return false;
   value = S32(parsed);
   return true;
}

void writeCodedInteger(BitStream* stream, S32 value)
{
   // The magnitude of the smallest integer does not fit 31 bits; it is sent as text instead.
   const U32 magnitude = value < 0 ? U32(0) - U32(value) : U32(value);
   // Sign, size class, magnitude: 100 takes 1+1+7 = 9 bits, 300 takes 1+2+15 = 18 and 40000 takes
   // 1+2+31 = 34. readCodedInteger must take them in the same order.
   stream->putFlag(value < 0);
   if (stream->putFlag(magnitude < 128))
      stream->writeIntBits(magnitude, 7);
   else if (stream->putFlag(magnitude < 32768))
      stream->writeIntBits(magnitude, 15);
   else
      stream->writeIntBits(magnitude, 31);
}

S32 readCodedInteger(BitStream* stream)
{
   const bool negative = stream->getFlag();
   U32 magnitude;
   if (stream->getFlag())
      magnitude = stream->readIntBits(7);
   else if (stream->getFlag())
      magnitude = stream->readIntBits(15);
   else
      magnitude = stream->readIntBits(31);
   return negative ? -S32(magnitude) : S32(magnitude);
}
} // namespace

// --- ConnectionStringCache ----------------------------------------------------------------------

ConnectionStringCache::ConnectionStringCache(NetConnection* connection) : mConnection(connection)
{
   // The two end markers hold no string. They give every real entry a neighbour on both sides, so
   // linking needs no null tests. Slot 0 starts as the oldest and is handed out first.
   mOldestEnd.newer = &mEntries[0];
   mNewestEnd.older = &mEntries[SlotCount - 1];
   for (U32 i = 0; i < SlotCount; i++)
   {
      mEntries[i].slot = i;
      mEntries[i].older = i == 0 ? &mOldestEnd : &mEntries[i - 1];
      mEntries[i].newer = i == SlotCount - 1 ? &mNewestEnd : &mEntries[i + 1];
   }
}

void ConnectionStringCache::unlinkRecency(Entry* entry)
{
   // The entry's own links are left stale, so linkNewest has to follow.
   entry->older->newer = entry->newer;
   entry->newer->older = entry->older;
}

void ConnectionStringCache::linkNewest(Entry* entry)
{
   entry->older = mNewestEnd.older;
   entry->newer = &mNewestEnd;
   mNewestEnd.older->newer = entry;
   mNewestEnd.older = entry;
}

void ConnectionStringCache::removeFromBucket(Entry* entry)
{
   // The bucket is worked out from the entry's handle, so this must run before the entry is given
   // a new one.
   for (Entry** link = &mBuckets[entry->handle.handle() % SlotCount]; *link; link = &(*link)->nextInBucket)
      if (*link == entry)
      {
         *link = entry->nextInBucket;
         break;
      }
   entry->nextInBucket = nullptr;
}

ConnectionStringCache::Entry* ConnectionStringCache::find(NetStringHandle handle) const
{
   for (Entry* entry = mBuckets[handle % SlotCount]; entry; entry = entry->nextInBucket)
      if (entry->handle.handle() == handle)
         return entry;
   return nullptr;
}

U32 ConnectionStringCache::slotFor(NetStringHandle handle, bool& confirmed)
{
   if (Entry* entry = find(handle))
   {
      unlinkRecency(entry);
      linkNewest(entry);
      confirmed = entry->confirmed;
      return entry->slot;
   }

   // Not cached, so the least recently used entry is taken over. A handle of 0 marks a slot not
   // used yet, which is in no bucket.
   Entry* entry = mOldestEnd.newer;
   unlinkRecency(entry);
   linkNewest(entry);
   if (entry->handle.handle())
      removeFromBucket(entry);
   entry->handle.set(handle);
   entry->confirmed = false;
   entry->nextInBucket = mBuckets[handle % SlotCount];
   mBuckets[handle % SlotCount] = entry;

   mConnection->queueNetEvent(new NetStringEvent(entry->slot, handle));
   confirmed = false;
   return entry->slot;
}

// Leaves the order of use alone, unlike slotFor. An uncached handle gives 0, which is also the
// number of a real slot.
U32 ConnectionStringCache::slotOf(NetStringHandle handle) const
{
   const Entry* entry = find(handle);
   return entry ? entry->slot : 0;
}

NetStringHandle ConnectionStringCache::receivedHandleAt(U32 slot) const
{
   const NetStringHandle handle = slot < SlotCount ? mReceived[slot].handle() : 0;
   // The added reference is for the caller, whose handle then outlasts the slot being given
   // another string.
   if (NetStringTable* table = NetStringTable::global())
      table->addReference(handle);
   return handle;
}

void ConnectionStringCache::setReceivedHandle(U32 slot, NetStringHandle handle)
{
   if (slot < SlotCount)
      mReceived[slot].set(handle);
}

void ConnectionStringCache::confirm(U32 slot, NetStringHandle handle)
{
   // The slot may have changed hands since the event was queued: if slot 5 went from handle 40 to
   // 90, a late report for 40 must not confirm 90.
   if (slot < SlotCount && mEntries[slot].handle.handle() == handle)
      mEntries[slot].confirmed = true;
}

// --- NetStringEvent -----------------------------------------------------------------------------

NetStringEvent::NetStringEvent(U32 slot, NetStringHandle handle) : Parent(GuaranteedOrdered), mSlot(slot)
{
   mHandle.set(handle);
}

void NetStringEvent::pack(NetConnection* connection, BitStream* stream)
{
   stream->writeIntBits(mSlot, ConnectionStringCache::SlotBits);
   stream->writePackedString(mHandle.text(), 255);
}

void NetStringEvent::unpack(NetConnection* connection, BitStream* stream)
{
   char text[256] = "";
   mSlot = stream->readIntBits(ConnectionStringCache::SlotBits);
   stream->readPackedString(text);
   // The sender's handle is not transmitted; the receiver interns the text and gets a handle of
   // its own.
   mHandle.intern(text);
}

void NetStringEvent::applyOnReceiver(NetConnection* connection)
{
   ConnectionStringCache* cache = connection->stringCache();
   if (!cache)
   {
      NetConnection::recordPacketError("Invalid packet. (no string translation)");
      return;
   }
   cache->setReceivedHandle(mSlot, mHandle.handle());
}

void NetStringEvent::onDeliveryResult(NetConnection* connection, bool delivered)
{
   if (!delivered || connection->isDeleted() || connection->isRemoved())
      return;
   if (ConnectionStringCache* cache = connection->stringCache())
      cache->confirm(mSlot, mHandle.handle());
}

// --- NetConnection: strings ---------------------------------------------------------------------

void NetConnection::enableStringTranslation(bool on)
{
   // Turning it on again keeps the present cache and its confirmed slots.
   if (on && !mStringCache)
      mStringCache = new ConnectionStringCache(this);
   else if (!on)
   {
      delete mStringCache;
      mStringCache = nullptr;
   }
}

void NetConnection::announceTaggedString(const char* text)
{
   if (text[0] != ScriptTags::TagByte || !mStringCache)
      return;
   NetStringRef handle;
   handle.set(taggedHandle(text));
   if (!handle.handle())
      return;
   bool confirmed = false;
   // Called for its side effect: an uncached string gets a slot and its event is queued, and a
   // cached one becomes the newest.
   mStringCache->slotFor(handle.handle(), confirmed);
}

void NetConnection::writeStringHandle(BitStream* stream, NetStringHandle handle)
{
   if (!stream->putFlag(handle != 0))
      return;
   bool confirmed = false;
   // Without a cache 'confirmed' stays false and the text is sent. The first use of a string
   // therefore writes flags 1, 0 and the text; after confirmation it writes 1, 1 and the slot.
   const U32 slot = mStringCache ? mStringCache->slotFor(handle, confirmed) : 0;
   if (stream->putFlag(confirmed))
      stream->writeIntBits(slot, ConnectionStringCache::SlotBits);
   else
   {
      NetStringTable* table = NetStringTable::global();
      stream->writePackedString(table ? table->stringAt(handle) : nullptr, 255);
   }
}

NetStringHandle NetConnection::readStringHandle(BitStream* stream)
{
   if (!stream->getFlag())
      return 0;
   if (stream->getFlag())
   {
      const U32 slot = stream->readIntBits(ConnectionStringCache::SlotBits);
      if (!mStringCache)
      {
         recordPacketError("Invalid packet. (no string translation)");
         return 0;
      }
      return mStringCache->receivedHandleAt(slot);
   }
   char text[256] = "";
   stream->readPackedString(text);
   NetStringTable* table = NetStringTable::global();
   // After a read error the text cannot be relied on, so it is not interned.
   return table && !stream->hasError() ? table->internString(text) : 0;
}

void NetConnection::writeCodedString(BitStream* stream, const char* text)
{
   S32 value = 0;
   if (!text[0])
      stream->writeIntBits(CodedEmpty, 2);
   else if (text[0] == ScriptTags::TagByte)
   {
      stream->writeIntBits(CodedTag, 2);
      // The number goes out as it stands, so it has to fit SlotBits.
      stream->writeIntBits(U32(std::strtol(text + 1, nullptr, 10)), ConnectionStringCache::SlotBits);
   }
   else if (isCanonicalInteger(text, value) && value != -2147483647 - 1)
   {
      stream->writeIntBits(CodedInteger, 2);
      writeCodedInteger(stream, value);
   }
   else
   {
      stream->writeIntBits(CodedText, 2);
      stream->writePackedString(text, 255);
   }
}

void NetConnection::readCodedString(BitStream* stream, char* buffer)
{
   switch (stream->readIntBits(2))
   {
   case CodedText:
      stream->readPackedString(buffer);
      break;
   case CodedTag:
      // The buffer must hold 1024 bytes, the limit passed here. The number put after the tag byte
      // is the slot as received, not a handle.
      std::snprintf(buffer, 1024, "%c%u", ScriptTags::TagByte,
                    stream->readIntBits(ConnectionStringCache::SlotBits));
      break;
   case CodedInteger:
      std::snprintf(buffer, 1024, "%d", readCodedInteger(stream));
      break;
   default:
      buffer[0] = 0;
      break;
   }
}
