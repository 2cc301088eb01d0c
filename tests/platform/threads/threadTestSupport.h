#pragma once

// Helpers of the thread tests: bounded waits on conditions and a hand-driven platform clock.

#include "platform/timeSource.h"

#include <chrono>
#include <thread>

namespace ThreadTest
{
/// Polls 'condition' until it holds or two minutes have passed; returns whether it held. The limit
/// only keeps a broken build from hanging: under the thread sanitizer on two busy cores a stress
/// test's thousands of items take over ten seconds. Between polls the thread sleeps a moment
/// rather than spinning, so that the threads it waits for get the processors.
template<class Condition> bool waitFor(Condition condition)
{
   auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
   while (!condition())
   {
      if (std::chrono::steady_clock::now() > giveUp)
         return false;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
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
