#pragma once

// PointerSet: a set of non-null pointers kept in one flat array with linear probing, so that an
// insert allocates nothing (beyond growing the array) and a lookup reads one slot or a few
// neighbours instead of a bucket and a node elsewhere in memory. The array is at most half full;
// an erase shifts the following entries of its run back, so no tombstones build up.

#include "platform/types.h"

#include <cstdint>
#include <vector>

template<class T> class PointerSet
{
public:
   U32 size() const { return mCount; }
   bool empty() const { return mCount == 0; }

   bool contains(const T* pointer) const
   {
      if (!pointer || mCount == 0)
         return false;
      for (U32 slot = home(pointer);; slot = (slot + 1) & mMask)
      {
         if (mSlots[slot] == pointer)
            return true;
         if (!mSlots[slot])
            return false;
      }
   }

   /// False (and nothing changes) for null or a pointer already held.
   bool insert(T* pointer)
   {
      if (!pointer)
         return false;
      if ((mCount + 1) * 2 > U32(mSlots.size()))
         rehash(mSlots.empty() ? 16 : U32(mSlots.size()) * 2);
      U32 slot = home(pointer);
      for (; mSlots[slot]; slot = (slot + 1) & mMask)
         if (mSlots[slot] == pointer)
            return false;
      mSlots[slot] = pointer;
      mCount++;
      return true;
   }

   /// False when the pointer was not held.
   bool erase(const T* pointer)
   {
      if (!pointer || mCount == 0)
         return false;
      U32 slot = home(pointer);
      for (; mSlots[slot] != pointer; slot = (slot + 1) & mMask)
         if (!mSlots[slot])
            return false;
      // Entries after the hole whose home lies at or before it move into it, run by run.
      U32 hole = slot;
      for (U32 next = (hole + 1) & mMask; mSlots[next]; next = (next + 1) & mMask)
      {
         const U32 want = home(mSlots[next]);
         const bool reaches = hole <= next ? (want <= hole || want > next) : (want <= hole && want > next);
         if (reaches)
         {
            mSlots[hole] = mSlots[next];
            hole = next;
         }
      }
      mSlots[hole] = nullptr;
      mCount--;
      return true;
   }

   /// Empties the set; the array keeps its size.
   void clear()
   {
      if (mCount == 0)
         return;
      for (T*& slot : mSlots)
         slot = nullptr;
      mCount = 0;
   }

   /// Room for 'count' pointers without growing.
   void reserve(U32 count)
   {
      U32 want = 16;
      while (want < count * 2)
         want *= 2;
      if (want > U32(mSlots.size()))
         rehash(want);
   }

private:
   U32 home(const T* pointer) const
   {
      // Fibonacci hashing of the address: allocations share their low bits, the product's high
      // half spreads them.
      const U64 key = U64(reinterpret_cast<uintptr_t>(pointer));
      return U32((key * 0x9E3779B97F4A7C15ull) >> 32) & mMask;
   }

   void rehash(U32 slots)
   {
      std::vector<T*> old;
      old.swap(mSlots);
      mSlots.assign(slots, nullptr);
      mMask = slots - 1;
      for (T* pointer : old)
         if (pointer)
         {
            U32 slot = home(pointer);
            while (mSlots[slot])
               slot = (slot + 1) & mMask;
            mSlots[slot] = pointer;
         }
   }

   std::vector<T*> mSlots;
   U32 mMask = 0;
   U32 mCount = 0;
};
