#pragma once

// The walk the replication functions make over a replicator set and the sets inside it.

#include "console/simSet.h"

namespace FxReplication
{
/// Calls visit(replicator) for every client-side T in the set and the sets inside it, depth first.
template<class T, class Visit> void visitClientReplicators(SimSet* set, Visit visit)
{
   if (!set)
      return;
   for (U32 i = 0; i < set->size(); i++)
   {
      SimObject* object = set->at(i);
      if (T* replicator = dynamic_cast<T*>(object))
      {
         if (replicator->isClientObject())
            visit(replicator);
      }
      else if (SimSet* inner = dynamic_cast<SimSet*>(object))
         visitClientReplicators<T>(inner, visit);
   }
}
} // namespace FxReplication
