#pragma once

// The IRC library's lock and thread types, thin layers over the engine's own. A lock that was
// never created refuses every operation, so code that runs before start-up or after shutdown
// fails quietly instead of touching a lock that is not there.

#include "platform/threads/thread.h"
#include "platform/types.h"

class Mutex;

namespace tiPlatform
{
class Mutex
{
public:
   Mutex() = default;
   /// Waits for a holder to leave, then deletes the engine lock.
   ~Mutex();
   Mutex(const Mutex&) = delete;
   Mutex& operator=(const Mutex&) = delete;

   /// Makes the engine lock when missing; whether it exists.
   bool create();
   /// Deletes the engine lock (after waiting for a holder to leave).
   void destroy();
   bool exists() const { return mMutex != nullptr; }
   /// Blocking, or only when free; false when there is no lock or it is taken.
   bool lock(bool block = true);
   bool unlock();

private:
   ::Mutex* mMutex = nullptr;
};

/// Holds a tiPlatform::Mutex for a scope, when it could be taken.
class ScopedLock
{
public:
   explicit ScopedLock(Mutex& mutex) : mMutex(mutex), mLocked(mutex.lock()) {}
   ~ScopedLock()
   {
      if (mLocked)
         mMutex.unlock();
   }
   ScopedLock(const ScopedLock&) = delete;
   ScopedLock& operator=(const ScopedLock&) = delete;
   bool locked() const { return mLocked; }

private:
   Mutex& mMutex;
   bool mLocked;
};

/// A thread whose body is the subclass's run; the stop and running flags live under a state lock.
class Thread : public ::Thread
{
public:
   Thread() = default;
   /// Stops the body first, as stop does.
   ~Thread() override;

   /// Stops an earlier run, then starts the body on a new thread; false when it cannot.
   bool start();
   void requestStop();
   /// True once a stop was asked for, and when the thread has no state lock.
   bool shouldStop();
   /// Asks the body to stop, waits for it and deletes the state lock.
   void stop();
   /// True while the body runs.
   bool isRunning();

protected:
   virtual void run() = 0;

private:
   void runBody(void* argument) override;
   void setRunning(bool running);

   Mutex* mStateLock = nullptr;
   bool mStopFlag = false;
   bool mRunning = false;
};
} // namespace tiPlatform
