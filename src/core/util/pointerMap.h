#pragma once

// PointerMap: values keyed by non-null pointers, kept in one flat array with linear probing, so that
// an insert allocates nothing (beyond growing the array) and a lookup reads one slot or a few
// neighbours instead of a bucket and a node elsewhere in memory. The array is at most half full;
// an erase shifts the following entries of its run back, so no tombstones build up.

#include "platform/types.h"

#include <cstdint>
#include <vector>

/// The value type of a PointerMap that keeps keys only.
struct PointerMapNoValue
{
};

template<class T, class V> class PointerMap
{
public:
   U32 size() const { return mCount; }
   bool empty() const { return mCount == 0; }

   /// The value kept for 'pointer'; null when there is none.
   V* find(const T* pointer)
   {
      if (!pointer || mCount == 0)
         return nullptr;
      for (U32 slot = home(pointer);; slot = (slot + 1) & mMask)
      {
         if (mEntries[slot].key == pointer)
            return &mEntries[slot].value;
         if (!mEntries[slot].key)
            return nullptr;
      }
   }
   const V* find(const T* pointer) const { return const_cast<PointerMap*>(this)->find(pointer); }
   bool contains(const T* pointer) const { return find(pointer) != nullptr; }

   /// False (and nothing changes) for null or a pointer already held.
   bool insert(T* pointer, const V& value = V())
   {
      if (!pointer)
         return false;
      if ((mCount + 1) * 2 > U32(mEntries.size()))
         rehash(mEntries.empty() ? 16 : U32(mEntries.size()) * 2);
      U32 slot = home(pointer);
      for (; mEntries[slot].key; slot = (slot + 1) & mMask)
         if (mEntries[slot].key == pointer)
            return false;
      mEntries[slot].key = pointer;
      mEntries[slot].value = value;
      mCount++;
      return true;
   }

   /// Keeps 'value' for the pointer, held before or not; nothing for null.
   void assign(T* pointer, const V& value)
   {
      if (V* held = find(pointer))
         *held = value;
      else
         insert(pointer, value);
   }

   /// False when the pointer was not held.
   bool erase(const T* pointer)
   {
      if (!pointer || mCount == 0)
         return false;
      U32 slot = home(pointer);
      for (; mEntries[slot].key != pointer; slot = (slot + 1) & mMask)
         if (!mEntries[slot].key)
            return false;
      // Entries after the hole whose home lies at or before it move into it, run by run.
      U32 hole = slot;
      for (U32 next = (hole + 1) & mMask; mEntries[next].key; next = (next + 1) & mMask)
      {
         const U32 want = home(mEntries[next].key);
         const bool reaches = hole <= next ? (want <= hole || want > next) : (want <= hole && want > next);
         if (reaches)
         {
            mEntries[hole] = mEntries[next];
            hole = next;
         }
      }
      mEntries[hole].key = nullptr;
      mCount--;
      return true;
   }

   /// Empties the map; the array keeps its size.
   void clear()
   {
      if (mCount == 0)
         return;
      for (Entry& entry : mEntries)
         entry.key = nullptr;
      mCount = 0;
   }

   /// Room for 'count' pointers without growing.
   void reserve(U32 count)
   {
      U32 want = 16;
      while (want < count * 2)
         want *= 2;
      if (want > U32(mEntries.size()))
         rehash(want);
   }

   /// Empties the map and gives its array back.
   void release()
   {
      std::vector<Entry>().swap(mEntries);
      mMask = 0;
      mCount = 0;
   }

private:
   struct Entry
   {
      T* key = nullptr;
      [[no_unique_address]] V value{};
   };

   U32 home(const T* pointer) const
   {
      // Fibonacci hashing of the address: allocations share their low bits, the product's high
      // half spreads them.
      const U64 key = U64(reinterpret_cast<uintptr_t>(pointer));
      return U32((key * 0x9E3779B97F4A7C15ull) >> 32) & mMask;
   }

   void rehash(U32 slots)
   {
      std::vector<Entry> old;
      old.swap(mEntries);
      mEntries.assign(slots, Entry());
      mMask = slots - 1;
      for (const Entry& entry : old)
         if (entry.key)
         {
            U32 slot = home(entry.key);
            while (mEntries[slot].key)
               slot = (slot + 1) & mMask;
            mEntries[slot] = entry;
         }
   }

   std::vector<Entry> mEntries;
   U32 mMask = 0;
   U32 mCount = 0;
};
