/*
 * Checks that the mutex is recursive for its owner and closed to other threads until every acquire
 * has been released.
 */
#include "platform/threads/mutex.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Needs a second thread, as the owner's own attempt would succeed; that thread also releases what
// it took.
bool tryFromOtherThread(Mutex& mutex)
{
   bool taken = false;
   std::thread other(
       [&]
       {
          taken = mutex.acquire(false);
          if (taken)
             mutex.release();
       });
   other.join();
   return taken;
}
} // namespace

TEST(Mutex, RecursiveOwnershipAndTryLock)
{
   Mutex mutex;
   EXPECT_TRUE(mutex.acquire());
   EXPECT_TRUE(mutex.acquire(false)) << "the owner may take the lock again";
   EXPECT_FALSE(tryFromOtherThread(mutex));
   mutex.release();
   EXPECT_FALSE(tryFromOtherThread(mutex)) << "one release per acquire";
   mutex.release();
   EXPECT_TRUE(tryFromOtherThread(mutex));
}
