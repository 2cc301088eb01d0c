#pragma once

// NetObject: the base of every object a server replicates to its clients. A server object is
// ghosted on each connection that has it in scope; the copy on the client (a ghost) is created from
// the object's class id and kept up to date through packUpdate and unpackUpdate. A subclass
// announces what changed with markDirtyBits (one bit per part of its state); the changes of a tick
// are collected on a process-wide dirty list and moved onto the ghost records of every connection
// once, before the packets of a tick are sent (collapseDirtyList).
//
// Net flags decide whether and how an object is ghosted: Ghostable (may be ghosted at all),
// ScopeAlways (in scope on every ghosting connection and sent before other ghosts, as a member of
// "GhostAlwaysSet"), ScopeLocal (only over local connections); IsGhost marks a client copy. Bits
// 16 and up are free for subclasses.
//
// When client and server run in one process, a ghost knows the server object it copies and the
// server object knows its ghost (serverObject, clientObject). Main thread only.

#include "console/simObject.h"
#include "sim/netGhost.h"

class BitStream;
class NetConnection;

class NetObject : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(NetObject);

   enum NetFlag : U32
   {
      IsGhost = 0x2,
      ScopeAlways = 0x40,
      ScopeLocal = 0x80,
      Ghostable = 0x100,
      /// The bits NetObject and the connections use; a ghost's net flags in this range are IsGhost
      /// alone.
      BaseFlagsMask = 0xFFFF,
   };

   NetObject();
   ~NetObject() override;

   String describeForDebug() const override;
   bool onAdd() override;
   void onRemove() override;

   // --- state changes ---------------------------------------------------------------------------
   /// Flags state bits as changed; they reach every ghosting connection at the next collapse.
   virtual void markDirtyBits(U32 bits);
   /// Takes bits back, from the object and from every ghost record (state sent by other means).
   virtual void clearDirtyBits(U32 bits);
   /// The bits a connection needs of a change; all of them by default.
   virtual U32 filterDirtyBits(U32 bits, NetConnection* connection) { return bits; }
   /// How urgent an update is for the connection's viewer; higher is sent first.
   virtual F32 updatePriority(ScopeQuery* query, U32 updateMask, S32 skipCount);
   /// Writes the state bits of 'mask'; answers the bits that are still to be sent. By default the
   /// changed dynamic fields.
   virtual U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream);
   /// Reads what packUpdate wrote, on the client.
   virtual void unpackUpdate(NetConnection* connection, BitStream* stream);
   /// Puts in scope what the connection's viewer sees; by default every ghostable object below
   /// "RootGroup" that is not scope-always.
   virtual void queryScope(NetConnection* connection, ScopeQuery* query);

   /// Moves the collected dirty bits onto the ghost records; called before the packets of a tick
   /// are sent.
   static void collapseDirtyList();

   // --- scope-always objects --------------------------------------------------------------------
   /// Makes a ghostable server object scope-always: it joins "GhostAlwaysSet" and comes in scope on
   /// every connection that is ghosting.
   void enterGhostAlwaysSet();
   /// Stops it: every client deletes its copy.
   void leaveGhostAlwaysSet();

   // --- flags and links -------------------------------------------------------------------------
   U32 netFlags() const { return mNetFlags; }
   void setNetFlags(U32 flags) { mNetFlags = flags; }
   void addNetFlags(U32 flags) { mNetFlags |= flags; }
   void removeNetFlags(U32 flags) { mNetFlags &= ~flags; }
   bool isGhost() const { return (mNetFlags & IsGhost) != 0; }
   bool isClientObject() const { return isGhost(); }
   bool isServerObject() const { return !isGhost(); }
   bool isGhostable() const { return (mNetFlags & Ghostable) != 0; }
   bool isScopeAlways() const { return (mNetFlags & ScopeAlways) != 0; }
   bool isScopeLocal() const { return (mNetFlags & ScopeLocal) != 0; }
   /// Makes the object a client copy with that ghost index: IsGhost alone in the low 16 bits.
   void becomeGhost(S32 ghostIndex);

   /// On a ghost: its index on the connection that made it; -1 on server objects.
   S32 ghostIndex() const { return mGhostIndex; }
   void setGhostIndex(S32 index) { mGhostIndex = index; }
   U32 dirtyMask() const { return mDirtyMask; }
   /// Starts loading the dirty mask and links markDirtyBits writes.
   void prefetchDirtyState() const { __builtin_prefetch(&mDirtyMask, 1); }

   /// On a local client's ghost: the server object it copies.
   NetObject* serverObject() const { return mServerObject; }
   /// On a server object: its ghost on the local client.
   NetObject* clientObject() const { return mClientObject; }
   /// Whether 'other' is this object's copy on the other end of a local connection.
   bool isLocalCounterpart(const NetObject* other) const
   {
      return other && (other == mServerObject || other == mClientObject);
   }
   /// Links a local ghost and the server object it copies, both ways.
   static void linkLocalGhost(NetObject* ghost, NetObject* serverObject);

   /// The head of the object's list of ghost records over all connections.
   GhostRecord* firstGhostRecord() const { return mFirstGhostRecord; }
   /// Puts a record at the head of the list / takes it off (the connections do this).
   void linkGhostRecord(GhostRecord* record);
   void unlinkGhostRecord(GhostRecord* record);

private:
   void unlinkDirty();

   static NetObject* sDirtyList;

   SimObjectPtr<NetObject> mServerObject;
   SimObjectPtr<NetObject> mClientObject;
   NetObject* mPrevDirty = nullptr;
   NetObject* mNextDirty = nullptr;
   U32 mDirtyMask = 0;
   U32 mNetFlags = 0;
   S32 mGhostIndex = -1;
   GhostRecord* mFirstGhostRecord = nullptr;
};
