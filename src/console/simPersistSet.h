#pragma once

// SimPersistSet: a set saved as the list of its members' UUIDs rather than as nested objects. It
// picks up its members whenever the objects with those UUIDs exist, whether they were loaded before
// or after the set: identities whose objects are missing wait in a pending list until
// resolvePersistentIds (which every save runs first).

#include "console/simSet.h"

class SimPersistSet : public SimSet
{
   typedef SimSet Parent;

public:
   DECLARE_CONOBJECT(SimPersistSet);

   ~SimPersistSet() override;

   /// Gives the object a persistent identity (unless this set is not savable), then adds it.
   void addObject(SimObject* object) override;
   /// Every argument is a member's UUID text; bad ones are reported and skipped.
   bool processArguments(S32 argc, const char** argv) override;
   /// "new Class(name,"uuid",...) {" with the fields, members never nested.
   void write(Stream& stream, U32 indent, U32 flags = 0) override;

   /// Adds the members whose objects now exist and drops them from the pending list.
   void resolvePersistentIds();
   U32 pendingCount() const { return mPendingIds.size(); }

protected:
   /// addObject for an object the caller knows is not a member: the list is not searched.
   void addNewObject(SimObject* object);

private:
   /// Each holds one count on its identity.
   Vector<SimPersistID*> mPendingIds;
   bool mResolving = false;
};
