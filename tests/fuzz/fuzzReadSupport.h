#pragma once

// How the datablock and update fuzz checks read what a server sends, as a client does: a
// datablock read off the stream is registered and preloaded, then used and deleted; a ghost's
// update is read with the packet error cleared, and the ghost registered only when nothing went
// wrong. Whatever is refused is deleted and the packet error cleared again.

#include "console/simDataBlock.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/stream/bitStream.h"
#include "gameObjects/gameConnection.h"
#include "sim/netConnection.h"

namespace FuzzRead
{
/// The connection to the server that updates are read through, made once per sim. A connection
/// registered from code belongs to no group: it joins the root group so that it goes with the sim
/// when the sim shuts down, and the next sim makes its own.
inline GameConnection* connection()
{
   static SimObjectPtr<GameConnection> made;
   if (made.isNull())
   {
      GameConnection* fresh = new GameConnection();
      fresh->registerWithSim();
      fresh->setTypeFlag(NetConnection::ConnectionToServer);
      Sim::rootGroup()->addObject(fresh);
      made = fresh;
   }
   return made;
}

/// 'use' runs on a datablock that loaded, 'after' on every one that registered; then it goes.
template<class Use, class After>
void dataBlock(SimDataBlock* block, BitStream& stream, Use&& use, After&& after)
{
   block->unpackData(&stream);
   if (stream.hasError() || !block->registerWithSim())
   {
      if (block->isProperlyAdded())
         block->deleteObject();
      else
         delete block;
      return;
   }
   String error;
   if (block->preload(false, error))
      use(block);
   after(block);
   block->deleteObject();
}

/// The ghost registered after its update, or null (and the ghost deleted) when it was refused.
template<class T> T* ghostUpdate(T* ghost, NetConnection* connection, BitStream& stream)
{
   NetConnection::recordPacketError("%s", "");
   ghost->unpackUpdate(connection, &stream);
   if (stream.hasError() || NetConnection::hasPacketError() || !ghost->registerWithSim())
   {
      if (ghost->isProperlyAdded())
         ghost->deleteObject();
      else
         delete ghost;
      NetConnection::recordPacketError("%s", "");
      return nullptr;
   }
   return ghost;
}
} // namespace FuzzRead
