#pragma once

// The records of ghost replication. A connection that ghosts to its peer keeps one GhostRecord per
// ghost index (4096 of them); a record in use links a server NetObject to the copy the peer keeps
// of it. Each record is also on its object's list of records over all connections, so that a
// change of the object reaches every connection that ghosts it. Each packet that carried a ghost
// leaves a GhostPacketRef, which tells on delivery or loss what the packet carried.
//
// The connection's side of ghosting (scoping, the ghost section, delivery and loss, starting and
// ending ghosting) is NetConnection's, in netGhost.cpp.

#include "platform/types.h"

class NetConnection;
class NetObject;
struct GhostPacketRef;

struct GhostRecord
{
   /// Flag bits.
   enum : U32
   {
      InScope = 0x2,
      ScopeAlways = 0x4,
      NotYetGhosted = 0x8,
      Ghosting = 0x10,
      KillGhost = 0x20,
      KillingGhost = 0x40,
      GhostAlwaysSent = 0x80,
      ScopeForced = 0x100,
   };

   /// The server object, or null when the record is free or detached.
   NetObject* object = nullptr;
   /// State bits still to be sent; all bits set means everything.
   U32 updateMask = 0;
   /// Packets since the ghost was last written.
   U32 skipCount = 0;
   U32 flags = 0;
   F32 priority = 0.0f;
   /// References from the packets that carried this ghost, newest first.
   GhostPacketRef* updateChain = nullptr;
   /// The object's list of records over all connections.
   GhostRecord* nextObjectRecord = nullptr;
   GhostRecord* prevObjectRecord = nullptr;
   NetConnection* connection = nullptr;
   /// Chain of the connection's lookup table.
   GhostRecord* nextInBucket = nullptr;
   U32 ghostIndex = 0;
   /// Position in the connection's ghost order array.
   U32 orderPosition = 0;
};

/// One ghost written into a packet.
struct GhostPacketRef
{
   /// The state bits the packet carried.
   U32 mask = 0;
   /// GhostRecord::Ghosting when the packet created the ghost, GhostRecord::KillingGhost when it
   /// deleted it, else 0.
   U32 flagTransition = 0;
   GhostRecord* record = nullptr;
   GhostPacketRef* nextInPacket = nullptr;
   /// The next older reference of the same record.
   GhostPacketRef* nextOlder = nullptr;
};

/// What a connection's viewer sees, filled before every ghost section; the scope object's
/// NetObject::queryScope may change it before the priorities are computed.
struct ScopeQuery
{
   NetObject* viewingObject = nullptr;
   F32 position[3] = {0.0f, 0.0f, 0.0f};
   F32 viewDirection[3] = {0.0f, 1.0f, 0.0f};
   /// Half the field of view, in radians, with its sine and cosine.
   F32 halfFov = 0.785375f;
   F32 sinFov = 0.7071f;
   F32 cosFov = 0.7071f;
   F32 visibleDistance = 1.0f;
};

/// Ghost indices run from 0 to GhostCount - 1 on one connection.
static const U32 GhostCount = 4096;
static const U32 GhostIndexBits = 12;
/// Records the ghost-always objects leave free on a connection, so that the client's own view
/// object and the objects it sees still get ghosts when a level holds more of them than ghosts fit.
static const U32 PlainGhostReserve = 256;
