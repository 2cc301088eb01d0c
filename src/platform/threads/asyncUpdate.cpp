/*
 * Runs polled objects on a worker thread. The thread's body sleeps until a trigger, or in the
 * periodic kind a due time, lets it through, then makes one pass over the list without a time
 * limit. Triggers are counted by a semaphore paired with an atomic mark, and stopping uses the
 * same trigger to wake the sleeper.
 */
#include "platform/threads/asyncUpdate.h"

#include "platform/threads/threadPlatform.h"
#include "platform/timeSource.h"

void AsyncUpdateList::process(S32 timeoutMilliseconds)
{
   U32 end = Platform::tickMilliseconds() + U32(timeoutMilliseconds);
   IPolled* firstPutBack = nullptr;
   IPolled* item = nullptr;
   while (mItems.tryPopFront(item))
   {
      // Meeting the first object that was put back means the pass is complete. With A, B and C
      // where only A returns false, B is marked, C follows it, and B comes up again; returning it
      // to the front keeps the order B, C.
      if (item == firstPutBack)
      {
         mItems.pushFront(item);
         return;
      }
      if (item->update())
      {
         mItems.pushBack(item);
         if (!firstPutBack)
            firstPutBack = item;
      }
      // The tick count wraps every 49.7 days: compare by signed difference.
      if (timeoutMilliseconds != -1 && S32(Platform::tickMilliseconds() - end) >= 0)
         return;
   }
}

void AsyncUpdateList::add(IPolled* item)
{
   mItems.pushBack(item);
}

AsyncUpdateThread::AsyncUpdateThread(const char* name, AsyncUpdateList* updateList)
    : Thread(nullptr, nullptr, false, false), mName(name), mUpdateList(updateList)
{
}

AsyncUpdateThread::~AsyncUpdateThread()
{
   // The flag is set before the trigger, so the woken body finds it set and does not go back to
   // waiting.
   shouldStop.store(1);
   triggerUpdate();
   join();
}

void AsyncUpdateThread::runBody(void*)
{
   PlatformThreads::setCurrentThreadName(mName.chars());
   while (shouldStop.load() == 0)
   {
      waitForUpdate();
      // The wake-up may have been the stop request, which must not start another pass.
      if (shouldStop.load() != 0)
         break;
      mUpdateList->process(-1);
   }
}

void AsyncUpdateThread::waitForUpdate()
{
   takeTrigger(false, 0);
}

// The trigger behaves as an auto-reset event: a semaphore unit is added only when none is
// pending, and taking it clears the pending mark.
void AsyncUpdateThread::triggerUpdate()
{
   if (!mTriggered.exchange(true))
      mUpdateEvent.release();
}

bool AsyncUpdateThread::takeTrigger(bool limited, U32 deadlineTick)
{
   if (!(limited ? mUpdateEvent.acquireUntil(deadlineTick) : mUpdateEvent.acquire()))
      return false;
   // Cleared before the pass begins, so a trigger that arrives during the pass is kept for the
   // next one.
   mTriggered.store(false);
   return true;
}

AsyncPeriodicUpdateThread::AsyncPeriodicUpdateThread(const char* name, AsyncUpdateList* updateList,
                                                     U32 periodMilliseconds)
    : AsyncUpdateThread(name, updateList), mPeriod(periodMilliseconds),
      mNextDue(Platform::tickMilliseconds() + periodMilliseconds)
{
}

void AsyncPeriodicUpdateThread::waitForUpdate()
{
   for (;;)
   {
      if (!mArmed)
      {
         takeTrigger(false, 0);
         return;
      }
      U32 now = Platform::tickMilliseconds();
      // The signed difference holds across the tick wrap: due at 5 with now at 4294967290 gives
      // 11, still in the future.
      if (S32(mNextDue - now) <= 0)
      {
         // A period of 0 disarms the schedule after this pass, leaving only triggers; it also
         // keeps the loop below from adding 0 forever.
         mArmed = mPeriod != 0;
         // Skips missed periods without shifting the rhythm: due at 100, period 50 and now 230
         // moves the due time to 250.
         while (mArmed && S32(mNextDue - now) <= 0)
            mNextDue += mPeriod;
         return;
      }
      // When the wait runs out, the loop goes round and the due test above starts the pass.
      if (takeTrigger(true, mNextDue))
         return;
   }
}
