/*
 * Tests taking units from a counting semaphore without waiting, with a relative timeout and with
 * an absolute deadline. The waits run on a manual clock that the test thread moves while a second
 * thread blocks, so they end by driven time and not by real time.
 */
#include "platform/threads/semaphore.h"

#include "platform/threads/threadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using ThreadTest::waitFor;

TEST(CountingSemaphore, NonBlockingTakesOnlyFreeUnits)
{
   CountingSemaphore semaphore(0);
   EXPECT_FALSE(semaphore.acquire(false));
   // A timeout of 0 acts like a non-blocking try, and -1 waits without limit.
   EXPECT_FALSE(semaphore.acquire(true, 0));
   semaphore.release();
   EXPECT_TRUE(semaphore.acquire(false));
   EXPECT_FALSE(semaphore.acquire(false));
   CountingSemaphore two(2);
   EXPECT_TRUE(two.acquire(true, 0));
   EXPECT_TRUE(two.acquire(true, -1));
   EXPECT_FALSE(two.acquire(false));
}

TEST(CountingSemaphore, DeadlineWaitEndsAtTheDeadline)
{
   ThreadTest::ScopedManualClock manual;
   manual.clock.advanceMilliseconds(500);
   CountingSemaphore semaphore(0);
   // The deadline is an absolute tick, and one equal to the present time has already been reached.
   EXPECT_FALSE(semaphore.acquireUntil(500));
   EXPECT_FALSE(semaphore.acquireUntil(400));
   semaphore.release();
   EXPECT_TRUE(semaphore.acquireUntil(400)) << "a free unit is taken even after the deadline";
   std::atomic<bool> finished{false};
   std::thread waiter(
       [&]
       {
          EXPECT_FALSE(semaphore.acquireUntil(520));
          finished = true;
       });
   // Stops at 519, one tick short. The loop below adds the last tick and never goes past 520, so
   // the waiter must end exactly at its deadline.
   manual.clock.advanceMilliseconds(19);
   EXPECT_TRUE(waitFor(
       [&]
       {
          if (!finished && manual.now() < 520)
             manual.clock.advanceMilliseconds(1);
          return finished.load();
       }));
   waiter.join();
   EXPECT_EQ(manual.now(), 520u);
}

// The time-out runs on the platform clock: the wait ends only once the driven clock has passed it.
TEST(CountingSemaphore, TimeoutFollowsTheDrivenClock)
{
   ThreadTest::ScopedManualClock manual;
   CountingSemaphore semaphore(0);
   std::atomic<bool> finished{false};
   std::atomic<U32> waited{0};
   bool result = true;
   std::thread waiter(
       [&]
       {
          U32 before = manual.now();
          result = semaphore.acquire(true, 10);
          waited = manual.now() - before;
          finished = true;
       });
   EXPECT_TRUE(waitFor(
       [&]
       {
          // The waiter may begin at any tick, so the clock moves until it reports back. It
          // measures from its own start, and the clock may run on after the wait, hence at least
          // 10.
          if (!finished)
             manual.clock.advanceMilliseconds(1);
          return finished.load();
       }));
   waiter.join();
   EXPECT_FALSE(result);
   EXPECT_GE(waited.load(), 10u);
}

TEST(CountingSemaphore, ReleaseEndsAWaitBeforeItsTimeout)
{
   ThreadTest::ScopedManualClock manual;
   CountingSemaphore semaphore(0);
   std::atomic<int> results{-1};
   std::thread waiter([&] { results = semaphore.acquire(true, 10) ? 1 : 0; });
   semaphore.release();
   waiter.join();
   EXPECT_EQ(results, 1);
   // The clock never moved, so only the release can have ended the wait.
   EXPECT_EQ(manual.now(), 0u);

   std::thread unlimited([&] { results = semaphore.acquire(true, -1) ? 1 : 0; });
   semaphore.release();
   unlimited.join();
   EXPECT_EQ(results, 1);
}
