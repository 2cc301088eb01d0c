#pragma once

// Helpers of the thread tests: bounded waits on conditions and a hand-driven platform clock.

#include "platform/timeSource.h"

#include <chrono>
#include <thread>

namespace ThreadTest
{
/// Polls 'condition' until it holds or ten seconds have passed; returns whether it held. The limit
/// only keeps a broken build from hanging; passing runs never come near it.
template<class Condition> bool waitFor(Condition condition)
{
   auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
   while (!condition())
   {
      if (std::chrono::steady_clock::now() > giveUp)
         return false;
      std::this_thread::yield();
   }
   return true;
}

/// Replaces the platform time source with a ManualTimeSource while it lives.
struct ScopedManualClock
{
   Platform::ManualTimeSource clock;
   ScopedManualClock() { Platform::setTimeSource(&clock); }
   ~ScopedManualClock() { Platform::setTimeSource(nullptr); }
   U32 now() { return clock.tickMilliseconds(); }
};
} // namespace ThreadTest
