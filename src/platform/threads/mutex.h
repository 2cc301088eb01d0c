#pragma once

// A recursive lock: the owning thread may acquire it again and must release it as often.

#include "platform/types.h"

class Mutex
{
public:
   Mutex();
   virtual ~Mutex();
   Mutex(const Mutex&) = delete;
   Mutex& operator=(const Mutex&) = delete;

   /// Blocking: waits for the lock and returns true. Non-blocking: takes the lock only when it is
   /// free (or already held by the caller) and returns whether it did.
   virtual bool acquire(bool block = true);
   /// Releases one acquire; only on the owning thread.
   virtual void release();

private:
   struct PlatformMutexData;
   PlatformMutexData* mData;
};
