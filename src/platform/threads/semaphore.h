#pragma once

// A counting semaphore (maximum count 2^31 - 1). Timed waits measure their time-out on the
// platform time source, so tests that drive the clock also drive the time-outs.

#include "platform/types.h"

class CountingSemaphore
{
public:
   explicit CountingSemaphore(S32 initialCount = 0);
   ~CountingSemaphore();
   CountingSemaphore(const CountingSemaphore&) = delete;
   CountingSemaphore& operator=(const CountingSemaphore&) = delete;

   /// Takes one unit. With 'block' it waits until a unit is free or 'timeoutMilliseconds' (-1: no
   /// limit) has passed and returns false on time-out; without, it only takes a unit that is free
   /// at once.
   bool acquire(bool block = true, S32 timeoutMilliseconds = -1);
   /// Waits for a unit until the platform tick count reaches 'deadlineTick' (at most 2^31 - 1 ms
   /// ahead); false when it has passed. Waiters that keep a schedule use it, so that the time
   /// between reading the clock and starting to wait does not shift their deadline.
   bool acquireUntil(U32 deadlineTick);
   /// Returns one unit.
   void release();

private:
   struct PlatformSemaphoreData;
   PlatformSemaphoreData* mData;
};
