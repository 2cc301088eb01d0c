#pragma once

// Finds of the simulation's objects by id answered without a call, for the interpreter's object
// selections: a thread's remembered find (SimIdIndex::find) of the simulation's own id index.

#include "console/simDictionary.h"

namespace SimIdFinds
{
/// The id index Sim::objectById asks; null while the simulation is down.
inline const SimIdIndex* gSimIndex = nullptr;

/// Sim::objectById's answer when this thread remembers it, else null with 'known' false.
inline SimObject* rememberedObject(SimObjectId id, bool* known)
{
   const RememberedFind* find = remembered(gSimIndex, id);
   *known = find != nullptr;
   return find ? find->object : nullptr;
}
} // namespace SimIdFinds
