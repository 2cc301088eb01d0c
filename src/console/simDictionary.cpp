#include "console/simDictionary.h"

#include "console/simObject.h"
#include "platform/platformAssert.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{
/// Holds a Mutex for a scope; a null mutex is not locked.
class IndexLock
{
public:
   explicit IndexLock(Mutex* mutex) : mMutex(mutex)
   {
      if (mMutex)
         mMutex->acquire();
   }
   ~IndexLock()
   {
      if (mMutex)
         mMutex->release();
   }
   IndexLock(const IndexLock&) = delete;
   IndexLock& operator=(const IndexLock&) = delete;

private:
   Mutex* mMutex;
};

void noteWholeIndexChange()
{
   SimIdFinds::gWholeChanges.fetch_add(1, std::memory_order_release);
}

/// A find behind the remembered finds.
using BucketFind = SimIdIndex::KeptFind;

/// Each thread's finds by bucket, in the slot of their id's low bits; made at its first find that
/// takes the lock, freed when the thread ends.
thread_local BucketFind* tBucketFinds = nullptr;

struct BucketFindsOwner
{
   ~BucketFindsOwner()
   {
      std::free(tBucketFinds);
      tBucketFinds = nullptr;
   }
};
thread_local BucketFindsOwner tBucketFindsOwner;

BucketFind* keptBucketFinds()
{
   if (!tBucketFinds)
   {
      // Taking the owner makes it, so it frees the finds when the thread ends.
      (void)&tBucketFindsOwner;
      tBucketFinds = static_cast<BucketFind*>(std::calloc(SimIdIndex::BucketFindCount, sizeof(BucketFind)));
      if (!tBucketFinds)
         Platform::outOfMemory();
   }
   return tBucketFinds;
}

/// Changes of the global index as a whole (made or destroyed): every remembered find of a text
/// holds only while this count stands.
std::atomic<U32> gGlobalNameChanges{0};

void noteGlobalNameChange()
{
   gGlobalNameChanges.fetch_add(1, std::memory_order_release);
}

enum
{
   RememberedTextCount = 256,
   RememberedTextLength = 32,
   NameChangeCount = 1024,
};

/// Entries and removals of names in the global index, counted in the place of the name's hash with
/// its ASCII letters folded to lower case (names are found regardless of case, so every text that
/// finds a name has that name's place): a remembered find of a text holds while its place's count
/// stands, so deleting or making one object leaves the finds of other names remembered.
std::atomic<U32> gNameChanges[NameChangeCount];

/// The place of a name's count: FNV-1a of its bytes with bit 5 set, which folds capitals to lower
/// case as the intern table folds them (and some other bytes together, which only share places).
U32 placeOfName(const char* text, U32 length)
{
   U32 hash = 2166136261u;
   for (U32 i = 0; i < length; i++)
      hash = (hash ^ (U8(text[i]) | 0x20u)) * 16777619u;
   return (hash ^ (hash >> 15)) & (NameChangeCount - 1);
}

void noteNameChange(StringTableEntry name)
{
   gNameChanges[placeOfName(name, U32(std::strlen(name)))].fetch_add(1, std::memory_order_release);
}

/// A find of a name by its text: the text's exact bytes, the object found (or null), the index and
/// change count it was found under, and its name's place and the count there.
struct RememberedText
{
   const SimNameIndex* index;
   U32 changes;
   U32 place;
   U32 nameChanges;
   U32 length;
   SimObject* object;
   char text[RememberedTextLength];
};

/// Each thread's finds by text, in the slot of their text's hash.
thread_local RememberedText tRememberedTexts[RememberedTextCount];

U32 slotOfText(const char* text, U32 length)
{
   U32 hash = 2166136261u;
   for (U32 i = 0; i < length; i++)
      hash = (hash ^ U8(text[i])) * 16777619u;
   return (hash ^ (hash >> 15)) & (RememberedTextCount - 1);
}

/// Finds by text that the remembered finds did not answer.
std::atomic<U32> gTextFindsMissed{0};
} // namespace

// --- SimIdIndex --------------------------------------------------------------------------------------------

SimIdIndex::SimIdIndex() : mChains(new SimObject*[BucketCount]())
{
   for (std::atomic<U32>& changes : mBucketChanges)
      changes.store(0, std::memory_order_relaxed);
}

SimIdIndex::~SimIdIndex()
{
   noteWholeIndexChange();
   delete[] mChains;
}

void SimIdIndex::insert(SimObject* object)
{
   std::lock_guard<SpinLock> lock(mLock);
   if (++mCount > mChainMask + 1)
      grow();
   const SimObjectId id = object->mId;
   SimObject*& chain = mChains[id & mChainMask];
   object->mNextInIds = chain;
   chain = object;
   noteBucketChange(id);
   // The thread that enters an object goes on to use it (a script fills the fields of the object
   // it just made): the object is the newest of its id, so its first finds need no lock.
   std::atomic<U32>& bucket = mBucketChanges[id & BucketMask];
   const BucketFind find{SimIdFinds::gWholeChanges.load(std::memory_order_acquire),
                         this,
                         id,
                         bucket.load(std::memory_order_relaxed),
                         &bucket,
                         object};
   keptBucketFinds()[id & (BucketFindCount - 1)] = find;
   SimIdFinds::tRemembered[id & (SimIdFinds::RememberedFindCount - 1)] = find;
}

void SimIdIndex::grow()
{
   // Each chain splits in two by the next bit of the id, keeping its order: the newest of equal
   // ids stays ahead.
   const U32 oldCount = mChainMask + 1;
   SimObject** chains = new SimObject*[2 * oldCount]();
   for (U32 i = 0; i < oldCount; i++)
   {
      SimObject** tails[2] = {&chains[i], &chains[i + oldCount]};
      for (SimObject* walk = mChains[i]; walk;)
      {
         SimObject* next = walk->mNextInIds;
         SimObject**& tail = tails[(walk->mId & oldCount) ? 1 : 0];
         *tail = walk;
         tail = &walk->mNextInIds;
         walk = next;
      }
      *tails[0] = nullptr;
      *tails[1] = nullptr;
   }
   delete[] mChains;
   mChains = chains;
   mChainMask = 2 * oldCount - 1;
}

void SimIdIndex::remove(SimObject* object)
{
   std::lock_guard<SpinLock> lock(mLock);
   for (SimObject** walk = &mChains[object->mId & mChainMask]; *walk; walk = &(*walk)->mNextInIds)
      if (*walk == object)
      {
         *walk = object->mNextInIds;
         mCount--;
         noteBucketChange(object->mId);
         return;
      }
}

void SimIdIndex::noteIdChanged()
{
   std::lock_guard<SpinLock> lock(mLock);
   noteWholeIndexChange();
}

void SimIdIndex::noteBucketChange(SimObjectId id)
{
   // Every change of a count holds the lock, so it needs no atomic increment: a reader without the
   // lock sees the count before or after it.
   std::atomic<U32>& changes = mBucketChanges[id & BucketMask];
   changes.store(changes.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

SimObject* SimIdIndex::findAndRemember(SimObjectId id)
{
   SimIdFinds::RememberedFind& remembered =
       SimIdFinds::tRemembered[id & (SimIdFinds::RememberedFindCount - 1)];
   BucketFind& byBucket = keptBucketFinds()[id & (BucketFindCount - 1)];
   if (!holds(byBucket, id))
   {
      std::lock_guard<SpinLock> lock(mLock);
      keepLocked(id, byBucket);
   }
   remembered = byBucket;
   return byBucket.object;
}

SimObject* SimIdIndex::findAndKeep(SimObjectId id, KeptFind& kept)
{
   std::lock_guard<SpinLock> lock(mLock);
   return keepLocked(id, kept);
}

SimObject* SimIdIndex::keepLocked(SimObjectId id, KeptFind& kept)
{
   SimObject* object = findLocked(id);
   // Changes wait for the lock, so the counts read here are the ones the result belongs to.
   std::atomic<U32>& bucket = mBucketChanges[id & BucketMask];
   kept = KeptFind{SimIdFinds::gWholeChanges.load(std::memory_order_acquire),
                   this,
                   id,
                   bucket.load(std::memory_order_relaxed),
                   &bucket,
                   object};
   return object;
}

SimObject* SimIdIndex::findLocked(SimObjectId id)
{
   for (SimObject* walk = mChains[id & mChainMask]; walk; walk = walk->mNextInIds)
      if (walk->mId == id)
         return walk;
   return nullptr;
}

// --- SimNameIndex ------------------------------------------------------------------------------------------

SimNameIndex::SimNameIndex(Kind kind) : mKind(kind)
{
   if (kind != GlobalNames)
      return;
   mMutex = new Mutex();
   noteGlobalNameChange();
   mBucketCount = InitialBucketCount;
   mBuckets = new SimObject*[mBucketCount]();
}

SimNameIndex::~SimNameIndex()
{
   if (mKind == GlobalNames)
      noteGlobalNameChange();
   delete[] mBuckets;
   delete mMutex;
}

SimObject*& SimNameIndex::linkOf(SimObject* object) const
{
   return mKind == GlobalNames ? object->mNextInGlobalNames : object->mNextInGroupNames;
}

void SimNameIndex::insert(SimObject* object)
{
   if (!object->mName)
      return;
   IndexLock lock(mMutex);
   if (mKind == GlobalNames)
      noteNameChange(object->mName);
   if (!mBuckets)
   {
      mBucketCount = InitialBucketCount;
      mBuckets = new SimObject*[mBucketCount]();
   }
   SimObject*& bucket = mBuckets[hashInternedString(object->mName) % mBucketCount];
   linkOf(object) = bucket;
   bucket = object;
   mEntryCount++;
   if (mEntryCount > mBucketCount)
      grow();
}

void SimNameIndex::grow()
{
   U32 newCount = 2 * mBucketCount + 1;
   SimObject** newBuckets = new SimObject*[newCount]();
   for (U32 i = 0; i < mBucketCount; i++)
   {
      SimObject* walk = mBuckets[i];
      while (walk)
      {
         SimObject* next = linkOf(walk);
         SimObject*& bucket = newBuckets[hashInternedString(walk->mName) % newCount];
         linkOf(walk) = bucket;
         bucket = walk;
         walk = next;
      }
   }
   delete[] mBuckets;
   mBuckets = newBuckets;
   mBucketCount = newCount;
}

void SimNameIndex::remove(SimObject* object)
{
   if (!object->mName)
      return;
   IndexLock lock(mMutex);
   if (mKind == GlobalNames)
      noteNameChange(object->mName);
   if (!mBuckets)
      return;
   for (SimObject** walk = &mBuckets[hashInternedString(object->mName) % mBucketCount]; *walk;
        walk = &linkOf(*walk))
      if (*walk == object)
      {
         *walk = linkOf(object);
         linkOf(object) = simNotInNameIndex();
         mEntryCount--;
         return;
      }
}

SimObject* SimNameIndex::find(StringTableEntry name)
{
   IndexLock lock(mMutex);
   if (!mBuckets || !name)
      return nullptr;
   for (SimObject* walk = mBuckets[hashInternedString(name) % mBucketCount]; walk; walk = linkOf(walk))
      if (walk->mName == name)
         return walk;
   return nullptr;
}

SimObject* SimNameIndex::findText(const char* text, U32 length)
{
   if (length >= RememberedTextLength)
   {
      gTextFindsMissed.fetch_add(1, std::memory_order_relaxed);
      StringTableEntry name = gInternTable ? gInternTable->findExistingBytes(text, length) : nullptr;
      return name ? find(name) : nullptr;
   }
   // Read before the find, so that a change while it runs leaves the find forgotten.
   const U32 changes = gGlobalNameChanges.load(std::memory_order_acquire);
   RememberedText& kept = tRememberedTexts[slotOfText(text, length)];
   if (kept.index == this && kept.changes == changes && kept.length == length &&
       std::memcmp(kept.text, text, length) == 0 &&
       kept.nameChanges == gNameChanges[kept.place].load(std::memory_order_acquire))
      return kept.object;
   gTextFindsMissed.fetch_add(1, std::memory_order_relaxed);
   const U32 place = placeOfName(text, length);
   const U32 nameChanges = gNameChanges[place].load(std::memory_order_acquire);
   StringTableEntry name = gInternTable ? gInternTable->findExistingBytes(text, length) : nullptr;
   SimObject* object = name ? find(name) : nullptr;
   kept.index = this;
   kept.changes = changes;
   kept.place = place;
   kept.nameChanges = nameChanges;
   kept.length = length;
   kept.object = object;
   std::memcpy(kept.text, text, length);
   return object;
}

U32 SimNameIndex::textFindsMissed()
{
   return gTextFindsMissed.load(std::memory_order_relaxed);
}
