#pragma once

// What the effect datablocks share on the wire: references to other datablocks (a presence flag,
// then id - 3 in 10 bits) and floats that fall back to a default when a packet holds no number.

#include "console/sim.h"
#include "console/simObject.h"
#include "core/stream/bitStream.h"
#include "gameObjects/gameBase.h"

#include <cmath>

namespace EffectStream
{
inline void writeDataBlockId(BitStream* stream, S32 id)
{
   if (stream->putFlag(id != 0))
      stream->writeIntBits(U32(id - GameBase::FirstDataBlockId), GameBase::DataBlockIdBits);
}

/// The id a reference names; 'absent' when the flag is clear.
inline S32 readDataBlockId(BitStream* stream, S32 absent)
{
   if (!stream->getFlag())
      return absent;
   return S32(stream->readIntBits(GameBase::DataBlockIdBits)) + GameBase::FirstDataBlockId;
}

/// The id to send for a reference: the object's, else the id still waiting to be resolved.
inline S32 idOf(const SimObject* object, S32 pending)
{
   return object ? S32(object->getId()) : pending;
}

inline F32 readFloat(BitStream* stream, F32 fallback)
{
   F32 value = fallback;
   stream->readF32(value);
   return std::isfinite(value) ? value : fallback;
}

/// A reference received as an id, resolved once the datablocks have arrived; false (and the
/// slot left empty) when the id names no datablock of that class.
template<class T> bool resolve(T*& slot, S32 id)
{
   if (slot || id == 0)
      return true;
   slot = dynamic_cast<T*>(Sim::objectById(SimObjectId(id)));
   return slot != nullptr;
}

/// Watches each reference (not the watcher itself) for deletion, after dropping the watcher's
/// earlier watches: a datablock deleted by script, or replaced from the server, must not stay
/// behind in another's fields. One watch a filled slot, the count the fields' setter
/// (WatchedSlot::setField) keeps when a slot changes.
inline void watchReferences(SimObject* watcher, SimObject* const* references, U32 count)
{
   watcher->dropAllWatches();
   for (U32 i = 0; i < count; i++)
      if (references[i] && references[i] != watcher)
         SimObject::addDeletionWatch(watcher, references[i]);
}
} // namespace EffectStream
