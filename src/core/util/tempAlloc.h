#pragma once

// ScopedTempBuffer: heap space for the length of a scope, such as a path converted for a
// platform call.

#include "platform/platformAssert.h"
#include "platform/types.h"

#include <cstdlib>

template<class T> class ScopedTempBuffer
{
public:
   /// Room for 'count' elements (at least one).
   explicit ScopedTempBuffer(U32 count)
       : mData(static_cast<T*>(std::malloc(sizeof(T) * (count ? count : 1)))), mCount(count)
   {
      if (!mData)
         Platform::outOfMemory();
   }
   ~ScopedTempBuffer() { std::free(mData); }
   ScopedTempBuffer(const ScopedTempBuffer&) = delete;
   ScopedTempBuffer& operator=(const ScopedTempBuffer&) = delete;

   T* data() { return mData; }
   operator T*() { return mData; }
   U32 count() const { return mCount; }

private:
   T* mData;
   U32 mCount;
};

typedef ScopedTempBuffer<char> ScopedTempByteBuffer;
typedef ScopedTempBuffer<UTF16> ScopedTempWideBuffer;
