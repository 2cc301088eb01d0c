#pragma once

// FixedSizeDeque: a ring of a fixed number of elements in storage allocated once. Elements are
// pushed at the back and popped at the front; both ends wrap at the capacity.

#include "platform/platformAssert.h"
#include "platform/types.h"

template<class T> class FixedSizeDeque
{
public:
   explicit FixedSizeDeque(U32 capacity) : mCapacity(capacity), mElements(new T[capacity ? capacity : 1]) {}
   ~FixedSizeDeque() { delete[] mElements; }
   FixedSizeDeque(const FixedSizeDeque&) = delete;
   FixedSizeDeque& operator=(const FixedSizeDeque&) = delete;

   U32 capacity() const { return mCapacity; }
   U32 size() const { return mCount; }
   bool isEmpty() const { return mCount == 0; }
   bool isFull() const { return mCount == mCapacity; }

   /// The element at the front (the oldest).
   T& front()
   {
      AssertFatal(mCount > 0, "FixedSizeDeque::front - deque is empty");
      return mElements[mStart];
   }
   /// The element 'index' places behind the front.
   T& operator[](U32 index)
   {
      AssertFatal(index < mCount, "FixedSizeDeque::operator[] - index out of range");
      return mElements[(mStart + index) % mCapacity];
   }

   void pushBack(const T& value)
   {
      AssertFatal(mCount < mCapacity, "FixedSizeDeque::pushBack - deque is full");
      mElements[mEnd] = value;
      mEnd = (mEnd + 1) % mCapacity;
      mCount++;
   }
   T popFront()
   {
      AssertFatal(mCount > 0, "FixedSizeDeque::popFront - deque is empty");
      T value = mElements[mStart];
      mStart = (mStart + 1) % mCapacity;
      mCount--;
      return value;
   }
   void clear() { mStart = mEnd = mCount = 0; }

private:
   U32 mCapacity;
   U32 mStart = 0;
   U32 mEnd = 0;
   U32 mCount = 0;
   T* mElements;
};
