#pragma once

// ProcessObject: what a process list calls on its entries. The server's list ticks server objects,
// the client's list ticks ghosts; both advance in fixed 32 ms ticks. A scene object joins the list
// of its side through SceneObject::enableTicking when it is also a ProcessObject. Entries with a
// non-zero order key tick first, in ascending key order; the others follow in the order they
// joined; an entry told to tick after another (SceneObject::tickAfter) ticks right after it.
//
// This is the least form the game objects need: ticks carry no moves yet and nothing interpolates
// between ticks. Main thread only.

#include "platform/types.h"

class GameConnection;
struct Move;

class ProcessObject
{
public:
   virtual ~ProcessObject() = default;

   /// One tick; 'move' is null when no move is given for the object.
   virtual void processTick(const Move* move) {}
   /// Before a frame: 'delta' is the fraction of a tick still to run.
   virtual void interpolateTick(F32 delta) {}
   /// The connection whose control or camera object this is, or null.
   virtual GameConnection* controllingConnection() { return nullptr; }
   /// A checksum of the control state as seen by 'connection'; all bits set when there is none.
   virtual U32 controlStateChecksum(GameConnection* connection) { return 0xFFFFFFFFu; }

   /// Entries of game objects (the process lists count only these as game objects).
   bool isGameObject = false;
   /// Non-zero keys tick first, in ascending order.
   U32 orderKey = 0;
};
