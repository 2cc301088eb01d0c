#pragma once

// Finds of the simulation's objects by id answered without a call, for the interpreter's object
// selections: a thread's remembered find (SimIdIndex::find) of the simulation's own id index.

#include "console/sim.h"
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

/// Sim::objectById by the caller's own find 'kept' of one thread, which holds while the index
/// leaves the id's bucket as it was: for a caller that finds more objects in turn than the
/// remembered finds hold (a loop's method calls on the objects of a set).
inline SimObject* keptObject(SimObjectId id, KeptFind& kept)
{
   return gSimIndex && gSimIndex->holds(kept, id) ? kept.object : Sim::objectByIdKept(id, kept);
}
} // namespace SimIdFinds
