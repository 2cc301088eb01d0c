#include "platform/platformTimer.h"

#include "core/util/journal/process.h"
#include "platform/timeSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
/// Replaces the time source with a manual clock for one test.
class ManualClock
{
public:
   ManualClock() { Platform::setTimeSource(&clock); }
   ~ManualClock() { Platform::setTimeSource(nullptr); }
   Platform::ManualTimeSource clock{1000000000};
};

/// A clock without a high-resolution counter.
class TickOnlySource : public Platform::ManualTimeSource
{
public:
   S64 counterFrequency() override { return 0; }
};

/// Collects the time events of a time manager.
struct EventLog
{
   void onTime(S32 elapsed) { events.push_back(elapsed); }
   std::vector<S32> events;
};

/// A process-signal delegate ordered before the time manager: the pass's own work.
struct Work
{
   Platform::ManualTimeSource* clock;
   F64 milliseconds = 0;
   void run() { clock->advanceMilliseconds(milliseconds); }
};
} // namespace

TEST(PlatformTimerTest, FractionsCarryIntoTheNextInterval)
{
   ManualClock manual;
   std::unique_ptr<PlatformTimer> timer(PlatformTimer::makeNative());
   manual.clock.advanceMilliseconds(2.6);
   EXPECT_EQ(timer->elapsedMs(), 2);
   timer->restart();
   manual.clock.advanceMilliseconds(2.6);
   EXPECT_EQ(timer->elapsedMs(), 3);

   // A chain of readings, each followed by a restart, adds up to the whole total.
   std::unique_ptr<PlatformTimer> chained(PlatformTimer::makeNative());
   S32 sum = 0;
   for (U32 i = 0; i < 1000; i++)
   {
      manual.clock.advanceNanoseconds(1337777);
      sum += chained->elapsedMs();
      chained->restart();
   }
   EXPECT_EQ(sum, 1337);
}

TEST(PlatformTimerTest, NewIntervalStartsAtTheLastReading)
{
   ManualClock manual;
   std::unique_ptr<PlatformTimer> timer(PlatformTimer::makeNative());
   manual.clock.advanceMilliseconds(5);
   EXPECT_EQ(timer->elapsedMs(), 5);
   manual.clock.advanceMilliseconds(7);
   timer->restart();
   manual.clock.advanceMilliseconds(1);
   EXPECT_EQ(timer->elapsedMs(), 8);
}

TEST(PlatformTimerTest, WithoutACounterTheTickCountIsUsed)
{
   TickOnlySource clock;
   Platform::setTimeSource(&clock);
   std::unique_ptr<PlatformTimer> timer(PlatformTimer::makeNative());
   clock.advanceMilliseconds(2.6);
   EXPECT_EQ(timer->elapsedMs(), 2);
   timer->restart();
   clock.advanceMilliseconds(2.6);
   EXPECT_EQ(timer->elapsedMs(), 3);
   Platform::setTimeSource(nullptr);
}

TEST(TimeManagerTest, PassesLastAtLeastTheInterval)
{
   ManualClock manual;
   Work work{&manual.clock};
   Process::processSignal().insertByOrder(&work, &Work::run, 0.5f);
   {
      TimeManager manager;
      EventLog log;
      manager.timeEvent().insertByOrder(&log, &EventLog::onTime);
      manager.setForegroundInterval(10);
      manager.setBackgroundInterval(40);

      work.milliseconds = 3;
      Process::processEvents();
      work.milliseconds = 15;
      Process::processEvents();
      manager.mBackground = true;
      work.milliseconds = 1;
      Process::processEvents();
      EXPECT_EQ(log.events, (std::vector<S32>{10, 15, 40}));
      EXPECT_EQ(manual.clock.tickMilliseconds(), 1000u + 10 + 15 + 40);
   }
   Process::processSignal().removeDelegate(&work, &Work::run);

   // Once destroyed the manager has left the process signal.
   U32 before = manual.clock.tickMilliseconds();
   Process::processEvents();
   EXPECT_EQ(manual.clock.tickMilliseconds(), before);
}

TEST(PrecisionTimersTest, IdsNameTimersUntilStopped)
{
   ManualClock manual;
   U32 first = PrecisionTimers::start();
   U32 second = PrecisionTimers::start();
   EXPECT_EQ(second, first + 1);
   manual.clock.advanceMilliseconds(25);
   EXPECT_EQ(PrecisionTimers::peek(first), 25);
   manual.clock.advanceMilliseconds(5);
   EXPECT_EQ(PrecisionTimers::stop(first), 30);
   EXPECT_EQ(PrecisionTimers::stop(first), -1);
   EXPECT_EQ(PrecisionTimers::peek(first), -1);
   EXPECT_EQ(PrecisionTimers::peek(0), -1);
   EXPECT_EQ(PrecisionTimers::stop(second), 30);
   EXPECT_GT(PrecisionTimers::start(), second);
}

TEST(TimeManagerTest, ThePassAfterWhichTheLoopEndsIsNotPaced)
{
   ManualClock manual;
   TimeManager manager;
   EventLog log;
   manager.timeEvent().insertByOrder(&log, &EventLog::onTime);
   manager.setForegroundInterval(10);

   // A pass with a quit pending raises the time event at once, counting its minimum length: what
   // the event advances is the same as when it waited.
   Process::requestShutdown(0);
   EXPECT_FALSE(Process::processEvents());
   EXPECT_FALSE(Process::isShutdownRequested());
   EXPECT_EQ(manual.clock.tickMilliseconds(), 1000u);
   // Pacing off, as on the last pass of the exit: a pass longer than the minimum counts its length.
   manager.setPacing(false);
   Process::processEvents();
   manual.clock.advanceMilliseconds(12);
   Process::processEvents();
   EXPECT_EQ(manual.clock.tickMilliseconds(), 1000u + 12);
   // Pacing on again.
   manager.setPacing(true);
   Process::processEvents();
   EXPECT_EQ(log.events, (std::vector<S32>{10, 10, 12, 10}));
   EXPECT_EQ(manual.clock.tickMilliseconds(), 1000u + 12 + 10);
}
