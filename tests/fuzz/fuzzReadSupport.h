#pragma once

// How the datablock and update fuzz checks read what a server sends, as a client does: a
// datablock read off the stream is registered and preloaded, then used and deleted; a ghost's
// update is read with the packet error cleared, and the ghost registered only when nothing went
// wrong. Whatever is refused is deleted and the packet error cleared again.

#include "console/simDataBlock.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

namespace FuzzRead
{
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
