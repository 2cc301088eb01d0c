/*
 * Tests the list that polls registered items and the two threads that run its passes, one on
 * request and one by period. Items write their id to a shared log or count their polls, which
 * shows who was polled, in what order and how often. Time comes from a manual clock wherever a
 * timeout or period matters. The threads run beside the test, so it waits for each expected pass
 * before causing the next.
 */
#include "platform/threads/asyncUpdate.h"

#include "platform/threads/threadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

using ThreadTest::waitFor;

namespace
{
// The update thread appends while the test reads, so reading goes through a copy made under the
// lock.
struct PollLog
{
   std::mutex mutex;
   std::vector<int> order;
   std::vector<int> snapshot()
   {
      std::lock_guard<std::mutex> lock(mutex);
      return order;
   }
   size_t size() { return snapshot().size(); }
};

class Polled : public IPolled
{
public:
   Polled(PollLog* log, int id, int passesWanted = -1) : mLog(log), mId(id), mPassesLeft(passesWanted) {}
   bool update() override
   {
      std::lock_guard<std::mutex> lock(mLog->mutex);
      mLog->order.push_back(mId);
      // A negative count asks to be polled forever. With 1 the first poll counts down to 0 and
      // returns false, which takes the item off the list.
      return mPassesLeft < 0 || --mPassesLeft > 0;
   }

private:
   PollLog* mLog;
   int mId;
   int mPassesLeft;
};

// Stops an update thread the way owners do.
void stopThread(ThreadSafeRef<AsyncUpdateThread>& thread)
{
   // The flag is set before the wake-up; in the other order the thread could wake, see no stop
   // request and sleep again.
   thread->shouldStop = 1;
   thread->triggerUpdate();
   thread->join();
   thread.clear();
}
} // namespace

TEST(AsyncUpdateList, PassPollsEachOnceInOrder)
{
   PollLog log;
   // The fourth item wants a single pass, so it appears in the first and is gone from the second.
   Polled a(&log, 1), b(&log, 2), c(&log, 3), once(&log, 4, 1);
   ThreadSafeRef<AsyncUpdateList> list(new AsyncUpdateList);
   list->add(&a);
   list->add(&once);
   list->add(&b);
   list->add(&c);
   list->process(-1);
   list->process(-1);
   EXPECT_EQ(log.snapshot(), (std::vector<int>{1, 4, 2, 3, 1, 2, 3}));
}

TEST(AsyncUpdateList, ZeroTimeoutPollsOneItem)
{
   PollLog log;
   Polled a(&log, 1), b(&log, 2);
   ThreadSafeRef<AsyncUpdateList> list(new AsyncUpdateList);
   list->add(&a);
   list->add(&b);
   list->process(0);
   EXPECT_EQ(log.snapshot(), (std::vector<int>{1}));
   // The next pass goes on where the last one stopped, with b, and the unlimited one then starts
   // at a again.
   list->process(0);
   list->process(-1);
   EXPECT_EQ(log.snapshot(), (std::vector<int>{1, 2, 1, 2}));
}

// An item whose update takes 'cost' milliseconds on the driven clock.
class CostlyPolled : public IPolled
{
public:
   CostlyPolled(Platform::ManualTimeSource* clock, U32 cost, int* polls)
       : mClock(clock), mCost(cost), mPolls(polls)
   {
   }
   bool update() override
   {
      (*mPolls)++;
      mClock->advanceMilliseconds(mCost);
      return true;
   }

private:
   Platform::ManualTimeSource* mClock;
   U32 mCost;
   int* mPolls;
};

// With start 1000, cost 30 and timeout 100 the items end at 1030, 1060, 1090 and 1120, and the
// fourth passes the deadline 1100. From 0xFFFFFFCE, 50 ticks before the wrap, the deadline is tick
// 50 and the items end at -20, 10, 40 and 70, so again four are polled. Comparing raw tick values
// would go wrong there.
TEST(AsyncUpdateList, TimeoutCountsAcrossTheTickCountWrap)
{
   struct Case
   {
      U32 startTick;
      U32 cost;
      S32 timeout;
      int expected;
   };
   const int Items = 6;
   const Case cases[] = {
       {1000, 30, 100, 4},           // stops with the first item that reaches the deadline
       {1000, 0, 100, Items},        // a pass that stays within its time polls everything once
       {0xFFFFFFF0u, 1, 100, Items}, // the deadline lies past the wrap, the pass before it
       {0xFFFFFFCEu, 30, 100, 4},    // the pass crosses the wrap
       {0xFFFFFF00u, 30, 100, 4},    // near the wrap but not reaching it
       {0xFFFFFFFFu, 0, 0, 1},       // a zero timeout still polls one item
   };
   for (const Case& c : cases)
   {
      ThreadTest::ScopedManualClock manual;
      manual.clock.reset(S64(c.startTick) * 1000000);
      int polls = 0;
      // The items are copies of one another and share the poll counter through its pointer.
      std::vector<CostlyPolled> items(Items, CostlyPolled(&manual.clock, c.cost, &polls));
      ThreadSafeRef<AsyncUpdateList> list(new AsyncUpdateList);
      for (CostlyPolled& item : items)
         list->add(&item);
      list->process(c.timeout);
      EXPECT_EQ(polls, c.expected) << "start tick " << c.startTick << ", cost " << c.cost;
   }
}

TEST(AsyncUpdateList, DestroyingForgetsItemsWithoutPolling)
{
   PollLog log;
   Polled a(&log, 1);
   {
      ThreadSafeRef<AsyncUpdateList> list(new AsyncUpdateList);
      list->add(&a);
   }
   EXPECT_TRUE(log.snapshot().empty());
}

TEST(AsyncUpdateThread, EachTriggerRunsOnePass)
{
   PollLog log;
   Polled a(&log, 1), b(&log, 2), c(&log, 3);
   AsyncUpdateList* list = new AsyncUpdateList;
   ThreadSafeRef<AsyncUpdateThread> thread(new AsyncUpdateThread("test", list));
   EXPECT_STREQ(thread->name().chars(), "test");
   list->add(&a);
   list->add(&b);
   list->add(&c);
   thread->start();
   thread->triggerUpdate();
   // Waiting here keeps the second trigger from merging with the first pass.
   EXPECT_TRUE(waitFor([&] { return log.size() == 3; }));
   thread->triggerUpdate();
   EXPECT_TRUE(waitFor([&] { return log.size() == 6; }));
   stopThread(thread);
   EXPECT_EQ(log.snapshot(), (std::vector<int>{1, 2, 3, 1, 2, 3}));
}

TEST(AsyncPeriodicUpdateThread, PassesFollowTheDrivenClock)
{
   ThreadTest::ScopedManualClock manual;
   PollLog log;
   Polled item(&log, 1);
   AsyncUpdateList* list = new AsyncUpdateList;
   list->add(&item);
   ThreadSafeRef<AsyncUpdateThread> thread(new AsyncPeriodicUpdateThread("periodic", list, 100));
   thread->start();
   for (size_t pass = 1; pass <= 10; pass++)
   {
      manual.clock.advanceMilliseconds(100);
      // One period at a time: moving the clock on before the pass has run would merge periods.
      ASSERT_TRUE(waitFor([&] { return log.size() == pass; }));
   }
   thread->triggerUpdate();
   EXPECT_TRUE(waitFor([&] { return log.size() == 11; })) << "a trigger adds a pass at once";
   // Ten periods end at 1000 ms. Moving to 1350 passes 1100, 1200 and 1300 but gives one pass, and
   // the next is due at 1400, not at 1450.
   manual.clock.advanceMilliseconds(350);
   EXPECT_TRUE(waitFor([&] { return log.size() == 12; })) << "periods missed while busy fold into one pass";
   manual.clock.advanceMilliseconds(50);
   EXPECT_TRUE(waitFor([&] { return log.size() == 13; })) << "the schedule keeps its phase";
   stopThread(thread);
   // The trigger that stopThread sends wakes the thread to end it and adds no pass.
   EXPECT_EQ(log.size(), 13u);
}

TEST(AsyncUpdateThread, DeletingARunningThreadStopsItFirst)
{
   ThreadSafeRef<AsyncUpdateThread> thread(new AsyncUpdateThread("dropped", new AsyncUpdateList));
   thread->start();
   EXPECT_TRUE(waitFor([&] { return thread->isAlive(); }));
   // Drops the last reference without a stop or join by the test, so the destructor has to end the
   // thread.
   thread.clear();
}
