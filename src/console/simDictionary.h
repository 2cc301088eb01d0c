#pragma once

// The indexes that find registered objects: by id (one global index), by global name (one global
// index) and by name inside a group (one index per group). Chains run through link members of the
// objects themselves, so entering an object allocates nothing. The two global indexes lock their
// own mutex on every operation so that other threads may look objects up, except that the id index
// answers a find it remembers without the lock: each thread remembers its recent finds, and more
// finds behind them, each until the next change of its id's bucket, since scripts find the same
// objects again and again while they delete and make others. Finds of names by their texts are
// remembered the same way, each until the next entry or removal of that name in the global index.

#include "console/sim.h"
#include "core/strings/internTable.h"
#include "platform/threads/mutex.h"
#include "platform/threads/spinLock.h"

#include <atomic>
#include <cstdint>

/// The hash of an interned string: its address shifted right by two.
inline U32 hashInternedString(StringTableEntry name)
{
   return U32(uintptr_t(name) >> 2);
}

/// The value of a name-index link that marks an object as not entered in that index.
inline SimObject* simNotInNameIndex()
{
   return reinterpret_cast<SimObject*>(~uintptr_t(0));
}

class SimIdIndex;

namespace SimIdFinds
{
/// Counts the changes that void every find (an id written in place, an index gone); the finds of
/// one bucket also go with its own count. Starts above zero so that empty finds never match.
inline std::atomic<U64> gWholeChanges{1};

enum
{
   RememberedFindCount = 32,
};

/// A find kept by one thread: it holds while the whole-index count and the count of its id's
/// bucket stay (SimIdIndex::holds), so entering and removing objects elsewhere in the index leaves
/// it. A zeroed find holds for no index.
struct KeptFind
{
   U64 wholeChanges;
   const SimIdIndex* index;
   SimObjectId id;
   U32 bucketChanges;
   /// The count of the id's bucket in the index, read while the whole-index count stays.
   const std::atomic<U32>* bucket;
   SimObject* object;
};

/// Whether the kept find still holds for its index and id: the whole-index count is read first, so
/// a find of an index that is gone never reads its bucket count (a zeroed find holds for none).
inline bool holds(const KeptFind& kept)
{
   return kept.wholeChanges == gWholeChanges.load(std::memory_order_acquire) &&
          kept.bucketChanges == kept.bucket->load(std::memory_order_acquire);
}

/// The finds a thread remembers first, in the slot of their id's low bits: a script walking a tree
/// or a list of objects finds each again after a few others.
using RememberedFind = KeptFind;

/// Each thread's own finds, in the slot of their id's low bits.
inline thread_local RememberedFind tRemembered[RememberedFindCount];

/// This thread's find of 'id' in 'index' when it still holds, else null.
inline const RememberedFind* remembered(const SimIdIndex* index, SimObjectId id);
} // namespace SimIdFinds

class SimIdIndex
{
public:
   /// Finds are kept by bucket of the id's low bits (KeptFind): each bucket counts its changes.
   /// The chains that hold the objects start as many and double whenever the objects outnumber
   /// them, so that a find or a removal walks a chain of one or two whatever the count.
   enum
   {
      BucketCount = 4096,
      BucketMask = BucketCount - 1,
   };

   SimIdIndex();
   SimIdIndex(const SimIdIndex&) = delete;
   SimIdIndex& operator=(const SimIdIndex&) = delete;

   ~SimIdIndex();

   /// Puts the object at the front of its bucket, so the newest of equal ids is found first.
   void insert(SimObject* object);
   void remove(SimObject* object);
   SimObject* find(SimObjectId id)
   {
      const SimIdFinds::RememberedFind* find = SimIdFinds::remembered(this, id);
      return find ? find->object : findAndRemember(id);
   }

   using KeptFind = SimIdFinds::KeptFind;
   /// Whether 'kept' is a find of 'id' in this index that still holds.
   bool holds(const KeptFind& kept, SimObjectId id) const
   {
      return kept.id == id && kept.index == this && SimIdFinds::holds(kept);
   }
   /// find, kept in the caller's own 'kept' (a caller of one thread that finds many objects in
   /// turn: more than the remembered finds hold), for one whose find does not hold (holds).
   __attribute__((noinline)) SimObject* findAndKeep(SimObjectId id, KeptFind& kept);
   /// find, for a caller that found no remembered find of 'id' (SimIdFinds::remembered).
   SimObject* findNotRemembered(SimObjectId id) { return findAndRemember(id); }
   /// An entered object's id was written in place (an object changing its id inside its onAdd):
   /// finds remembered before no longer hold.
   void noteIdChanged();

   /// How many finds by bucket a thread keeps.
   enum
   {
      BucketFindCount = 1024,
   };

private:
   /// Kept out of line so that a remembered find costs no register saves.
   __attribute__((noinline)) SimObject* findAndRemember(SimObjectId id);
   /// The find of 'id', kept in 'kept'; the lock is held.
   SimObject* keepLocked(SimObjectId id, KeptFind& kept);
   SimObject* findLocked(SimObjectId id);
   /// An insertion or removal in the bucket of 'id'; the lock is held.
   void noteBucketChange(SimObjectId id);

   /// Doubles the chains.
   void grow();

   SimObject** mChains;
   U32 mChainMask = BucketMask;
   U32 mCount = 0;
   /// The insertions and removals of each bucket so far: a find by bucket holds while its bucket's
   /// count stays.
   std::atomic<U32> mBucketChanges[BucketCount];
   /// Held by every change and by every find that walks the chains, on any thread. Entering and
   /// removing objects is most of its use and is never contended while one thread runs the
   /// scripts, so it is a spin lock: the platform's recursive mutex cost more than the change.
   SpinLock mLock;
};

/// Objects keyed by their interned name. The bucket array starts at 29 buckets and grows to
/// 2n + 1 whenever the entries outnumber the buckets.
class SimNameIndex
{
public:
   enum Kind
   {
      /// The process-wide index, locked, with its buckets made at once.
      GlobalNames,
      /// A group's index: unlocked, buckets made on the first insertion.
      GroupNames,
   };
   enum
   {
      InitialBucketCount = 29,
   };

   explicit SimNameIndex(Kind kind);
   ~SimNameIndex();
   SimNameIndex(const SimNameIndex&) = delete;
   SimNameIndex& operator=(const SimNameIndex&) = delete;

   /// Unnamed objects are not entered.
   void insert(SimObject* object);
   void remove(SimObject* object);
   SimObject* find(StringTableEntry name);
   /// The object named by the first 'length' bytes of 'text', found as find finds the name's
   /// interned form. Each thread remembers its recent finds by their exact text until the next
   /// entry or removal of that name (or the index is made anew); only the global index may be
   /// asked.
   SimObject* findText(const char* text, U32 length);
   /// Finds by text that no remembered find answered, in every thread so far (tests check that
   /// changes of other names leave a find remembered).
   static U32 textFindsMissed();

   U32 bucketCount() const { return mBucketCount; }
   U32 entryCount() const { return mEntryCount; }

private:
   SimObject*& linkOf(SimObject* object) const;
   void grow();

   Kind mKind;
   SimObject** mBuckets = nullptr;
   U32 mBucketCount = 0;
   U32 mEntryCount = 0;
   Mutex* mMutex = nullptr;
};

class SimGlobalNameIndex : public SimNameIndex
{
public:
   SimGlobalNameIndex() : SimNameIndex(GlobalNames) {}
};

class SimGroupNameIndex : public SimNameIndex
{
public:
   SimGroupNameIndex() : SimNameIndex(GroupNames) {}
};

namespace Sim
{
/// The sim's indexes; null before start-up and after shutdown.
SimIdIndex* idIndex();
SimGlobalNameIndex* globalNameIndex();
} // namespace Sim

inline const SimIdFinds::RememberedFind* SimIdFinds::remembered(const SimIdIndex* index, SimObjectId id)
{
   const RememberedFind& find = tRemembered[id & (RememberedFindCount - 1)];
   return find.id == id && find.index == index && holds(find) ? &find : nullptr;
}
