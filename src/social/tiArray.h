#pragma once

// tiCore::Array: the IRC library's growable array. It starts with room for 20 elements and, when
// full, grows to the needed count plus 10; removing an element shifts the later ones down.

#include "platform/types.h"

#include <utility>

namespace tiCore
{
template<class T> class Array
{
public:
   Array() : mItems(new T[InitialCapacity]), mCapacity(InitialCapacity) {}
   ~Array() { delete[] mItems; }
   Array(const Array&) = delete;
   Array& operator=(const Array&) = delete;

   U32 count() const { return mCount; }
   T& operator[](U32 index) { return mItems[index]; }
   const T& operator[](U32 index) const { return mItems[index]; }
   T* begin() { return mItems; }
   T* end() { return mItems + mCount; }
   const T* begin() const { return mItems; }
   const T* end() const { return mItems + mCount; }

   void append(T value)
   {
      if (mCount == mCapacity)
         grow(mCount + 1);
      mItems[mCount++] = std::move(value);
   }

   void removeAt(U32 index)
   {
      for (U32 i = index + 1; i < mCount; i++)
         mItems[i - 1] = std::move(mItems[i]);
      mItems[--mCount] = T();
   }

private:
   static const U32 InitialCapacity = 20;
   static const U32 GrowthStep = 10;

   void grow(U32 needed)
   {
      U32 capacity = needed + GrowthStep;
      T* items = new T[capacity];
      for (U32 i = 0; i < mCount; i++)
         items[i] = std::move(mItems[i]);
      delete[] mItems;
      mItems = items;
      mCapacity = capacity;
   }

   T* mItems;
   U32 mCount = 0;
   U32 mCapacity;
};
} // namespace tiCore
