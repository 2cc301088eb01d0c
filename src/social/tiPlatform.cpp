/*
 * Forwards locking to an engine mutex that exists only between create and destroy, and brackets a
 * thread's body with a running flag. The state lock made by start guards both flags until stop
 * deletes it. A null state lock therefore marks a thread that is not started.
 */
#include "social/tiPlatform.h"

#include "platform/threads/mutex.h"

namespace tiPlatform
{
Mutex::~Mutex()
{
   destroy();
}

bool Mutex::create()
{
   if (!mMutex)
      mMutex = new ::Mutex();
   return mMutex != nullptr;
}

void Mutex::destroy()
{
   if (!mMutex)
      return;
   mMutex->acquire();
   mMutex->release();
   delete mMutex;
   mMutex = nullptr;
}

bool Mutex::lock(bool block)
{
   return mMutex && mMutex->acquire(block);
}

bool Mutex::unlock()
{
   if (!mMutex)
      return false;
   mMutex->release();
   return true;
}

Thread::~Thread()
{
   stop();
}

bool Thread::start()
{
   if (mStateLock)
      stop();
   mStateLock = new Mutex();
   if (!mStateLock->create())
      return false;
   mStopFlag = false;
   return ::Thread::start() != 0;
}

void Thread::requestStop()
{
   if (!mStateLock)
      return;
   ScopedLock lock(*mStateLock);
   mStopFlag = true;
}

bool Thread::shouldStop()
{
   if (!mStateLock)
      return true;
   ScopedLock lock(*mStateLock);
   return mStopFlag;
}

void Thread::stop()
{
   if (!mStateLock)
      return;
   requestStop();
   // The join must come before the delete, because the body still takes the state lock in
   // shouldStop and in the last setRunning.
   join();
   delete mStateLock;
   mStateLock = nullptr;
}

bool Thread::isRunning()
{
   if (!mStateLock)
      return isAlive();
   ScopedLock lock(*mStateLock);
   return mRunning || isAlive();
}

void Thread::setRunning(bool running)
{
   ScopedLock lock(*mStateLock);
   mRunning = running;
}

void Thread::runBody(void*)
{
   setRunning(true);
   run();
   setRunning(false);
}
} // namespace tiPlatform
