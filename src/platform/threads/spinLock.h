#pragma once

// A lock for a few instructions' work, taken far more often than it is contended: taking and
// leaving it free is one exchange and one store, where the platform Mutex (recursive) costs a
// hundred instructions. Not recursive. A waiter spins on a plain load, then yields the processor,
// so a holder doing longer work (an index doubling its chains) is not starved of it.

#include <atomic>
#include <thread>

class SpinLock
{
public:
   SpinLock() = default;
   SpinLock(const SpinLock&) = delete;
   SpinLock& operator=(const SpinLock&) = delete;

   void lock()
   {
      while (mLocked.exchange(true, std::memory_order_acquire))
         for (unsigned spins = 0; mLocked.load(std::memory_order_relaxed); spins++)
            if (spins >= SpinsBeforeYield)
               std::this_thread::yield();
   }
   bool try_lock()
   {
      return !mLocked.load(std::memory_order_relaxed) && !mLocked.exchange(true, std::memory_order_acquire);
   }
   void unlock() { mLocked.store(false, std::memory_order_release); }

private:
   static constexpr unsigned SpinsBeforeYield = 64;
   std::atomic<bool> mLocked{false};
};
