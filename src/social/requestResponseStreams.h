#pragma once

// The two streams one response lands in: the body (followed by a zero byte) and the header lines
// (each followed by a zero byte), with the flag that marks them in use while a transfer writes
// into them. They are shared: the script's response buffer holds them, and so does every request
// writing into them, so that a buffer deleted during a transfer never leaves the worker writing
// into freed memory.

#include "core/stream/memStream.h"
#include "platform/threads/threadSafeRefCount.h"

#include <atomic>
#include <cstdlib>

class RequestResponseStreams : public ThreadSafeRefCount<RequestResponseStreams>
{
public:
   /// Both streams grow in steps of this size.
   static const U32 GrowSize = 4096;

   /// Marks the streams in use; false when they already are.
   bool lock()
   {
      U32 expected = 0;
      return mInUse.compare_exchange_strong(expected, 1);
   }
   void unlock()
   {
      U32 expected = 1;
      mInUse.compare_exchange_strong(expected, 0);
   }
   bool isLocked() const { return mInUse.load() != 0; }

   /// Empties both streams and frees their memory.
   void empty()
   {
      std::free(body.takeBuffer());
      std::free(headers.takeBuffer());
   }

   MemStream body{GrowSize, true, true};
   MemStream headers{GrowSize, true, true};

private:
   std::atomic<U32> mInUse{0};
};
