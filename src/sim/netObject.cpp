/*
 * Tracks which networked objects changed and gives replication its default behaviour. Changed bits
 * gather in an object's dirty mask while it sits on one process-wide linked list;
 * collapseDirtyList drains that list, lets the object filter the bits for each connection and
 * merges them into its ghost records. A second linked list, one per object, holds those records,
 * and teardown empties it through the connections' detachGhost. Between calls an object is on the
 * dirty list exactly when its mask is nonzero, and the dirty-bit methods depend on that.
 */
#include "sim/netObject.h"

#include "console/console.h"
#include "console/engineExports.h"
#include "console/simEngineExports.h"
#include "console/simFieldDictionary.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "sim/netConnection.h"

IMPLEMENT_ENGINE_CLASS(NetObject, SimObject, netExportScope(), EngineTypeInstantiable,
                       "Superclass for all ghostable networked objects.");
S32 NetObject::_smTypeId = -1;
ConcreteClassRep<NetObject> NetObject::dynClassRep("NetObject", "TypeNetObject", &NetObject::_smTypeId, 1,
                                                   AbstractClassRep::NetClassTypeObject, 0,
                                                   NetObject::getParentStaticClassRep(), "",
                                                   "Superclass for all ghostable networked objects.");
SIM_REF_TYPE(NetObject);
DefineSimCreateExport(NetObject);

// Null when no object is waiting. The head object has a null mPrevDirty, which is how unlinkDirty
// knows to move this pointer instead of a neighbour's link.
NetObject* NetObject::sDirtyList = nullptr;

NetObject::NetObject() = default;

NetObject::~NetObject()
{
   // A nonzero mask means the object is still linked; left there, the list would point at freed
   // memory.
   if (mDirtyMask)
      unlinkDirty();
   // An object that never went through onRemove still leaves its connections' records.
   while (GhostRecord* record = mFirstGhostRecord)
      record->connection->detachGhost(record);
   // linkLocalGhost sets mServerObject on the ghost and mClientObject on the server object, so
   // whichever link is set names the partner whose back link must go.
   if (NetObject* client = mClientObject)
      client->mServerObject = nullptr;
   else if (NetObject* server = mServerObject)
      server->mClientObject = nullptr;
   mClientObject = nullptr;
   mServerObject = nullptr;
}

String NetObject::describeForDebug() const
{
   return String::formatted("%s|net: %s", Parent::describeForDebug().chars(),
                            isGhost() ? "client" : "server");
}

bool NetObject::onAdd()
{
   // The flag can be set before the object is registered; this call then does the joining. Ghosts
   // and objects that are not ghostable are turned away inside it.
   if (isScopeAlways())
      enterGhostAlwaysSet();
   return Parent::onAdd();
}

void NetObject::onRemove()
{
   // Takes the head anew each pass and relies on detachGhost to unlink it. Stepping along
   // nextObjectRecord would fail, because unlinkGhostRecord nulls that pointer.
   while (GhostRecord* record = mFirstGhostRecord)
      record->connection->detachGhost(record);
   Parent::onRemove();
}

void NetObject::becomeGhost(S32 ghostIndex)
{
   // Keeps the subclass bits and replaces the low 16: flags 0x30140 become 0x30002. Ghostable and
   // ScopeAlways are lost, so queryScope passes over the copy.
   mNetFlags = (mNetFlags & ~U32(BaseFlagsMask)) | IsGhost;
   mGhostIndex = ghostIndex;
}

void NetObject::linkLocalGhost(NetObject* ghost, NetObject* serverObject)
{
   ghost->mServerObject = serverObject;
   serverObject->mClientObject = ghost;
}

void NetObject::linkGhostRecord(GhostRecord* record)
{
   record->prevObjectRecord = nullptr;
   record->nextObjectRecord = mFirstGhostRecord;
   if (mFirstGhostRecord)
      mFirstGhostRecord->prevObjectRecord = record;
   mFirstGhostRecord = record;
}

// The conditional picks the pointer that leads to the record, either the predecessor's next link
// or the list head, so removing the first record needs no separate branch. The record must be on
// this object's list.
void NetObject::unlinkGhostRecord(GhostRecord* record)
{
   (record->prevObjectRecord ? record->prevObjectRecord->nextObjectRecord : mFirstGhostRecord) =
       record->nextObjectRecord;
   if (record->nextObjectRecord)
      record->nextObjectRecord->prevObjectRecord = record->prevObjectRecord;
   record->nextObjectRecord = record->prevObjectRecord = nullptr;
}

// --- dirty bits ---------------------------------------------------------------------------------

void NetObject::unlinkDirty()
{
   (mPrevDirty ? mPrevDirty->mNextDirty : sDirtyList) = mNextDirty;
   if (mNextDirty)
      mNextDirty->mPrevDirty = mPrevDirty;
   // The mask is left to the caller: markDirtyBits links an object only when its mask is zero, so
   // an unlinked object that lives on needs a zero mask.
   mPrevDirty = mNextDirty = nullptr;
}

void NetObject::markDirtyBits(U32 bits)
{
   // Linking with no bits would leave a listed object with a zero mask, and the next call would
   // link it a second time and break the list.
   if (bits == 0)
      return;
   // Only the change from zero links the object. Marking 0x1 and then 0x4 links it once and leaves
   // the mask at 0x5.
   if (mDirtyMask == 0)
   {
      mPrevDirty = nullptr;
      mNextDirty = sDirtyList;
      if (sDirtyList)
         sDirtyList->mPrevDirty = this;
      sDirtyList = this;
   }
   mDirtyMask |= bits;
}

void NetObject::clearDirtyBits(U32 bits)
{
   if (isDeleted())
      return;
   if (mDirtyMask)
   {
      mDirtyMask &= ~bits;
      if (mDirtyMask == 0)
         unlinkDirty();
   }
   // Bits collapsed earlier already sit in the ghost records, so clearing the object's own mask
   // does not reach them.
   for (GhostRecord* record = mFirstGhostRecord; record; record = record->nextObjectRecord)
   {
      if (record->updateMask && record->updateMask == bits)
      {
         record->updateMask = 0;
         record->connection->moveGhostToIdle(record);
      }
      else
         record->updateMask &= ~bits;
   }
}

void NetObject::collapseDirtyList()
{
   while (NetObject* object = sDirtyList)
   {
      const U32 mask = object->mDirtyMask;
      // Unlinked and zeroed before any filterDirtyBits call, so an object marked again during the
      // loop is linked afresh and handled in a later pass. The copy in 'mask' keeps the bits being
      // handed out.
      object->unlinkDirty();
      object->mDirtyMask = 0;
      if (object->isDeleted() || mask == 0)
         continue;
      for (GhostRecord* record = object->mFirstGhostRecord; record; record = record->nextObjectRecord)
      {
         const U32 bits = object->filterDirtyBits(mask, record->connection);
         // Only a record going from zero to nonzero is moved to pending. With mask 0x6 filtered to
         // 0x2, an idle record gets 0x2 and moves, while one holding 0x1 just becomes 0x3. A
         // change filtered to nothing leaves an idle record idle.
         if (record->updateMask == 0 && bits != 0)
         {
            record->updateMask = bits;
            record->connection->moveGhostToPending(record);
         }
         else
            record->updateMask |= bits;
      }
   }
}

// --- defaults of the subclass hooks -------------------------------------------------------------

F32 NetObject::updatePriority(ScopeQuery* query, U32 updateMask, S32 skipCount)
{
   // Grows with the skip count alone, so 5 skips give 0.5; the viewer and the changed bits do not
   // count unless a subclass overrides this.
   return F32(skipCount) * 0.1f;
}

// Each field goes out as a set flag, its name and its value, and a clear flag ends the list: two
// fields give 1, name, value, 1, name, value, 0.
U32 NetObject::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   SimFieldDictionary* fields = getFieldDictionary();
   if (fields && fields->isDirty())
   {
      for (SimFieldDictionaryCursor cursor(fields); cursor.current(); cursor.next())
      {
         stream->putFlag(true);
         // The limit of 255 characters leaves room for the terminator in unpackUpdate's 256-byte
         // buffers.
         stream->writePackedString(cursor.current()->slotName, 255);
         const char* value = cursor.current()->value();
         stream->writePackedString(value ? value : "", 255);
      }
      fields->setDirty(false);
   }
   // Written even when there are no fields, because unpackUpdate always reads a flag first;
   // without it the reader would take the data that follows for one.
   stream->putFlag(false);
   return 0;
}

void NetObject::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   // A malformed stream reads zeros once it runs out, which ends the list.
   while (stream->getFlag() && !stream->hasError())
   {
      char name[256];
      char value[256];
      stream->readPackedString(name);
      stream->readPackedString(value);
      // Checked before storing, so a pair cut short by a stream error is never applied; pairs read
      // earlier stay stored.
      if (stream->hasError() || !name[0])
         return;
      // 'name' is a buffer on the stack, so the interned string is passed on in its place.
      storeFieldValue(gInternTable->intern(name), "", value);
   }
}

void NetObject::queryScope(NetConnection* connection, ScopeQuery* query)
{
   for (SimSetTreeIterator walk(Sim::rootGroup()); walk.current(); walk.next())
   {
      NetObject* object = dynamic_cast<NetObject*>(walk.current());
      // Scope-always objects are left out because enterGhostAlwaysSet puts them in scope by
      // itself.
      if (object && object->isGhostable() && !object->isScopeAlways())
         connection->markInScope(object);
   }
}

// --- scope-always objects -----------------------------------------------------------------------

void NetObject::enterGhostAlwaysSet()
{
   if (!isGhostable() || isGhost())
      return;
   mNetFlags |= ScopeAlways;
   Sim::getGhostAlwaysSet()->addObject(this);
   SimGroup* clients = Sim::getClientGroup();
   for (U32 i = 0; i < clients->size(); i++)
   {
      NetConnection* connection = dynamic_cast<NetConnection*>(clients->at(i));
      // The cast gives null for a group member that is not a NetConnection, and connections that
      // are not ghosting yet are passed over.
      if (connection && connection->isGhosting())
         connection->markInScope(this);
   }
}

void NetObject::leaveGhostAlwaysSet()
{
   if (isGhost())
      return;
   mNetFlags &= ~U32(ScopeAlways);
   Sim::getGhostAlwaysSet()->dropObject(this);
   // Drops the records of all connections, whatever brought the object into scope. Ghostable stays
   // set, so a later queryScope can scope the object again as an ordinary one.
   while (GhostRecord* record = mFirstGhostRecord)
      record->connection->detachGhost(record);
}

// --- script methods -----------------------------------------------------------------------------

namespace
{
/// The connection a script argument names, or null with the method's error line.
NetConnection* scriptConnection(const char* text, const char* method)
{
   NetConnection* connection = Sim::lookupObjectOf<NetConnection>(text);
   if (!connection)
      Con::errorPrintf("NetObject::%s: Couldn't find connection", method);
   return connection;
}
} // namespace

// Declarations of engine functions keep their spacing: it is part of their documented prototypes.
// clang-format off
DefineSimMethod(NetObject, clearScopeToClient, void, ( const char* client ), , 3, 3,
                "Undo the effects of a scopeToClient() call.")
{
   if (NetConnection* connection = scriptConnection(client, "clearScopeToClient"))
      connection->releaseForcedScope(object);
}

DefineSimMethod(NetObject, getClientObject, S32, (), , 0, 0,
                "Returns a pointer to the client object when on a local connection.")
{
   NetObject* client = object->clientObject();
   // Scripts get 0 when there is no linked ghost, as on a server object without a local client.
   return client ? S32(client->getId()) : 0;
}

DefineSimMethod(NetObject, getGhostID, S32, (), , 0, 0, "Get the ghost index of this object.")
{
   return object->ghostIndex();
}

DefineSimMethod(NetObject, getServerObject, S32, (), , 0, 0,
                "Returns a pointer to the server object when on a local connection.")
{
   NetObject* server = object->serverObject();
   return server ? S32(server->getId()) : 0;
}

DefineSimMethod(NetObject, isClientObject, bool, (), , 0, 0, "Called to check if an object resides on the client.")
{
   return object->isClientObject();
}

DefineSimMethod(NetObject, isServerObject, bool, (), , 0, 0, "Checks if an object resides on the server.")
{
   return object->isServerObject();
}

DefineSimMethod(NetObject, scopeToClient, void, ( const char* client ), , 3, 3,
                "Cause the NetObject to be forced as scoped on the specified NetConnection.")
{
   if (NetConnection* connection = scriptConnection(client, "scopeToClient"))
      connection->forceInScope(object);
}

DefineSimMethod(NetObject, setScopeAlways, void, (), , 0, 0, "Always scope this object on all connections.")
{
   // Does nothing, and prints nothing, when the object is a ghost or is not ghostable.
   object->enterGhostAlwaysSet();
}
// clang-format on
