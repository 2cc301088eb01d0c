#pragma once

// ConnectionStringCache: the texts of the net string table that one connection has sent to its
// peer, in 32 slots reused least recently used first. The first use of a text posts a
// NetStringEvent with its slot and text; once the peer has acknowledged that event, the text
// travels as its 5-bit slot alone. The cache also keeps, by slot, the texts the peer has sent.
//
// Wire forms:
//    NetStringEvent   5 slot, packed string (at most 255 characters)
//    string handle    1 not zero; then 1 confirmed: 5 slot, else the text as a packed string
//    coded string     2 kind: 0 empty | 1 packed string | 2 tagged: 5 slot |
//                     3 integer: 1 negative, then 1 below 128: 7 bits, else 1 below 32768: 15
//                     bits, else 31 bits (the magnitude)

#include "sim/netEvent.h"
#include "sim/netStringTable.h"

class ConnectionStringCache
{
public:
   static const U32 SlotCount = 32;
   static const U32 SlotBits = 5;

   explicit ConnectionStringCache(NetConnection* connection);
   ConnectionStringCache(const ConnectionStringCache&) = delete;
   ConnectionStringCache& operator=(const ConnectionStringCache&) = delete;

   /// The slot that carries 'handle' to the peer, taking the least recently used slot and posting
   /// the text when the handle is not cached; 'confirmed' tells whether the peer has it.
   U32 slotFor(NetStringHandle handle, bool& confirmed);
   /// The slot of a cached handle, 0 when it is not cached.
   U32 slotOf(NetStringHandle handle) const;
   /// The handle the peer sent for a slot, with one code reference for the caller.
   NetStringHandle receivedHandleAt(U32 slot) const;
   void setReceivedHandle(U32 slot, NetStringHandle handle);
   /// The peer has acknowledged the text of 'handle' in 'slot' (unless the slot moved on since).
   void confirm(U32 slot, NetStringHandle handle);

private:
   struct Entry
   {
      NetStringRef handle;
      U32 slot = 0;
      Entry* nextInBucket = nullptr;
      Entry* newer = nullptr;
      Entry* older = nullptr;
      bool confirmed = false;
   };

   void unlinkRecency(Entry* entry);
   /// Links the entry in front of the newest end.
   void linkNewest(Entry* entry);
   void removeFromBucket(Entry* entry);
   Entry* find(NetStringHandle handle) const;

   Entry mEntries[SlotCount];
   Entry* mBuckets[SlotCount] = {};
   Entry mOldestEnd;
   Entry mNewestEnd;
   NetStringRef mReceived[SlotCount];
   NetConnection* mConnection;
};

/// Sends one text of the net string table with the cache slot it takes on the peer.
class NetStringEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   DECLARE_CONOBJECT(NetStringEvent);

   NetStringEvent(U32 slot = 0, NetStringHandle handle = 0);

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void applyOnReceiver(NetConnection* connection) override;
   void onDeliveryResult(NetConnection* connection, bool delivered) override;

private:
   U32 mSlot;
   NetStringRef mHandle;
};
