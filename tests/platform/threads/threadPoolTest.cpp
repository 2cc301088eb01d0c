/*
 * Tests the thread pool, its main-thread queue and the priority queues beneath them. Work items
 * record their runs in a shared log or in counters, and their destructors count deletions, which
 * shows order, thread and lifetime. A gate item keeps a lone worker busy so that a test can fill
 * the queue before anything is chosen from it. The main-thread queue, the inline switch and the
 * deletion counter are shared by the whole process, so tests reset what they change and drain what
 * they queue.
 */
#include "platform/threads/threadPool.h"

#include "platform/platform.h"
#include "platform/platformCPU.h"
#include "platform/threads/thread.h"
#include "platform/threads/threadTestSupport.h"
#include "support/testSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using ThreadTest::waitFor;

namespace
{
// Counts destructor runs of the logged, result and stress items. Tests set it to 0 before creating
// the items they count.
std::atomic<int> gItemsDeleted{0};

// Records the order in which items ran.
struct RunLog
{
   std::mutex mutex;
   std::vector<int> order;
   void add(int id)
   {
      std::lock_guard<std::mutex> lock(mutex);
      order.push_back(id);
   }
   std::vector<int> snapshot()
   {
      std::lock_guard<std::mutex> lock(mutex);
      return order;
   }
};

class LoggedItem : public ThreadPool::WorkItem
{
public:
   LoggedItem(RunLog* log, int id, F32 priority = 1.0f) : mLog(log), mId(id), mPriority(priority) {}
   ~LoggedItem() override { gItemsDeleted++; }
   void performWork() override { mLog->add(mId); }
   F32 workPriority() override { return mPriority; }
   void onCancelled() override { onCancelledCalled = true; }
   // The pool asks this from a worker while the test sets the flag, hence the atomic.
   bool cancelRequested() override { return cancel.load(); }

   std::atomic<bool> cancel{false};
   std::atomic<bool> onCancelledCalled{false};

private:
   RunLog* mLog;
   int mId;
   F32 mPriority;
};

// Occupies a worker until released, or until the pool asks its worker to stop.
class GateItem : public ThreadPool::WorkItem
{
public:
   std::atomic<bool> started{false};
   std::atomic<bool> open{false};
   void performWork() override
   {
      started = true;
      Thread* worker = ThreadRegistry::findThread(currentThreadId());
      // Besides the test opening the gate, a stop request to the worker ends the loop. Without it,
      // destroying a pool whose gate is still closed would wait forever.
      while (!open && !(worker && worker->shouldStop.load()))
         std::this_thread::yield();
   }
};

class PoolTest : public testing::Test
{
protected:
   // The gate looks up its worker in the registry, so the registry exists before a pool does.
   // Pools are local to the test bodies and are gone by TearDown.
   void SetUp() override { ThreadRegistry::create(); }
   void TearDown() override { ThreadRegistry::destroy(); }

   // Queues a gate item on a one-worker pool and waits until the worker is inside it.
   void occupyWorker(ThreadPool& pool)
   {
      pool.queueWorkItem(mGate.ptr());
      // Queueing alone is not enough: until the worker is inside the gate it could still pick an
      // item queued later.
      ASSERT_TRUE(waitFor([&] { return mGate->started.load(); }));
   }

   // The fixture's own reference keeps the gate usable after the pool has dropped it.
   ThreadSafeRef<GateItem> mGate{new GateItem};
};

// Work done on a worker that reports back on the main thread.
class ResultItem : public ThreadPool::WorkItem
{
public:
   ResultItem(std::atomic<int>* results, std::atomic<int>* offMainThread)
       : mResults(results), mOffMainThread(offMainThread)
   {
   }
   ~ResultItem() override { gItemsDeleted++; }
   void performWork() override
   {
      if (!isMainThread())
         (*mOffMainThread)++;
      (*mResults)++;
   }

private:
   std::atomic<int>* mResults;
   std::atomic<int>* mOffMainThread;
};

class StressItem : public ThreadPool::WorkItem
{
public:
   StressItem(std::atomic<int>* runs, F32 priority, std::atomic<int>* results, std::atomic<int>* offMain)
       : mRuns(runs), mPriority(priority), mResults(results), mOffMain(offMain)
   {
   }
   ~StressItem() override { gItemsDeleted++; }
   F32 workPriority() override { return mPriority; }
   void performWork() override
   {
      (*mRuns)++;
      // Both item types add to the same counter when they run on the wrong side, so a single zero
      // at the end covers both.
      if (isMainThread())
         (*mOffMain)++;
      // The follow-up is queued from inside the worker, so results arrive while producers are
      // still adding work.
      ThreadPool::queueWorkItemOnMainThread(new ResultItem(mResults, mOffMain));
   }

private:
   std::atomic<int>* mRuns;
   F32 mPriority;
   std::atomic<int>* mResults;
   std::atomic<int>* mOffMain;
};

// Collects what the process writes to standard error while it lives.
class StderrCapture
{
public:
   StderrCapture() : mPath(mFolder.file("stderr.txt"))
   {
      // Flushes text buffered earlier to the old target before descriptor 2 is switched.
      std::fflush(stderr);
      mSaved = dup(2);
      FILE* file = std::fopen(mPath.c_str(), "w");
      // Redirecting the descriptor also catches output that does not pass through the C++ streams.
      // Descriptor 2 stays open on the file when the stream is closed.
      dup2(fileno(file), 2);
      std::fclose(file);
   }
   ~StderrCapture() { restore(); }
   std::string text()
   {
      // Ends the capture first, so that everything is flushed to the file before it is read. Later
      // output goes to the real standard error.
      restore();
      std::ifstream in(mPath);
      std::stringstream contents;
      contents << in.rdbuf();
      return contents.str();
   }

private:
   void restore()
   {
      // Lets text() and the destructor both call this; the second call does nothing.
      if (mSaved < 0)
         return;
      std::fflush(stderr);
      dup2(mSaved, 2);
      close(mSaved);
      mSaved = -1;
   }
   // Declared before the path, whose initializer asks the folder for a file name.
   VL2Test::TempFolder mFolder;
   std::string mPath;
   int mSaved = -1;
};
} // namespace

// Producers keep at most a few hundred results waiting for the main thread: the queues are
// skip lists of four levels, which slow down once thousands of items wait in them.
TEST(ThreadPoolStress, EveryItemRunsOnceAndReportsOnTheMainThread)
{
   const int producers = 4;
   const int perProducer = 2500;
   const int total = producers * perProducer;
   const int mostWaiting = 256;
   const F32 priorities[] = {0.5f, 1.0f, 2.0f, 3.0f};
   std::vector<std::atomic<int>> runs(total);
   std::atomic<int> queued{0}, results{0}, offMain{0};
   gItemsDeleted = 0;
   {
      // The inner scope destroys the pool before the totals are checked, so its references to
      // items are gone by then.
      ThreadPool pool("T", 4);
      std::vector<std::thread> threads;
      for (int p = 0; p < producers; p++)
         threads.emplace_back(
             [&, p]
             {
                for (int i = p * perProducer; i < (p + 1) * perProducer; i++)
                {
                   // Producers check before they count, so all four can pass at 255 and reach 259.
                   // The limit is a brake, not an exact bound.
                   ASSERT_TRUE(waitFor([&] { return queued.load() - results.load() < mostWaiting; }));
                   queued++;
                   pool.queueWorkItem(
                       new StressItem(&runs[size_t(i)], priorities[i % 4], &results, &offMain));
                }
             });
      EXPECT_TRUE(waitFor(
          [&]
          {
             // The main thread has to keep draining while producers run: they wait for results,
             // and results are counted only here. Joining them first would block.
             ThreadPool::processMainThreadWorkItems();
             return results.load() == total;
          }));
      for (std::thread& thread : threads)
         thread.join();
   }
   for (int i = 0; i < total; i++)
      ASSERT_EQ(runs[size_t(i)].load(), 1) << "item " << i;
   EXPECT_EQ(results, total);
   EXPECT_EQ(offMain, 0) << "work ran on the main thread or a result ran off it";
   // Each of the 10000 stress items creates one result item, so 20000 deletions are due.
   EXPECT_EQ(gItemsDeleted, 2 * total);
}

TEST_F(PoolTest, EqualPrioritiesRunInQueueOrderHigherFirst)
{
   RunLog log;
   ThreadPool pool("T", 1);
   // With the worker held, all five items wait together and the order depends on the queue alone,
   // not on when each arrived.
   occupyWorker(pool);
   pool.queueWorkItem(new LoggedItem(&log, 1, 1.0f));
   pool.queueWorkItem(new LoggedItem(&log, 2, 1.0f));
   pool.queueWorkItem(new LoggedItem(&log, 3, 2.0f));
   pool.queueWorkItem(new LoggedItem(&log, 4, 1.0f));
   pool.queueWorkItem(new LoggedItem(&log, 5, 0.5f));
   mGate->open = true;
   EXPECT_TRUE(waitFor([&] { return log.snapshot().size() == 5; }));
   // Item 3 has priority 2, items 1, 2 and 4 share priority 1 and keep their order, and item 5
   // comes last with 0.5.
   EXPECT_EQ(log.snapshot(), (std::vector<int>{3, 1, 2, 4, 5}));
}

TEST_F(PoolTest, CancelledWhileWaitingNeverRuns)
{
   RunLog log;
   ThreadPool pool("T", 1);
   occupyWorker(pool);
   ThreadSafeRef<LoggedItem> cancelled(new LoggedItem(&log, 1));
   pool.queueWorkItem(cancelled.ptr());
   pool.queueWorkItem(new LoggedItem(&log, 2));
   // Set after queueing and before the gate opens, so the request reaches an item that is already
   // waiting.
   cancelled->cancel = true;
   mGate->open = true;
   EXPECT_TRUE(waitFor([&] { return log.snapshot().size() == 1; }));
   pool.waitForAllItems(-1);
   // Only the test's reference is left then, for which refCount reads 2 and not 1.
   EXPECT_TRUE(waitFor([&] { return cancelled->refCount() == 2; })) << "the pool dropped its reference";
   EXPECT_EQ(log.snapshot(), (std::vector<int>{2}));
   // Skipping a cancelled item does not notify it; the callback comes from cancellationPoint,
   // called below.
   EXPECT_FALSE(cancelled->onCancelledCalled);
   EXPECT_TRUE(cancelled->cancellationPoint());
   EXPECT_TRUE(cancelled->onCancelledCalled);
}

TEST_F(PoolTest, DestroyingReleasesWaitingItemsWithoutRunningThem)
{
   RunLog log;
   gItemsDeleted = 0;
   {
      ThreadPool pool("T", 1);
      // The gate is never opened, so the pool's destructor must stop the worker inside it. The
      // gate item does not count its deletion, which leaves the three waiting items.
      occupyWorker(pool);
      for (int i = 0; i < 3; i++)
         pool.queueWorkItem(new LoggedItem(&log, i));
   }
   EXPECT_TRUE(log.snapshot().empty());
   EXPECT_EQ(gItemsDeleted, 3);
}

TEST(ThreadPool, DestroyingParkedWorkersReturns)
{
   RunLog log;
   ThreadPool pool("T", 3);
   // The count is the number of workers chosen, even before their threads have started.
   EXPECT_EQ(pool.workerCount(), 3u);
   // The workers start with the first item and park once it has run.
   pool.queueWorkItem(new LoggedItem(&log, 1));
   ASSERT_TRUE(waitFor([&] { return log.snapshot().size() == 1; }));
   // The destructor runs after this explicit shutdown and has to cope with a pool that is already
   // down.
   pool.shutdown();
   EXPECT_EQ(pool.workerCount(), 0u);
}

TEST(ThreadPool, WorkersStartWithTheFirstQueuedItem)
{
   // Other tests' threads may end meanwhile, never start: the count can only fall by itself.
   auto threadCount = []
   {
      std::ifstream status("/proc/self/status");
      for (std::string line; std::getline(status, line);)
         if (line.rfind("Threads:", 0) == 0)
            return std::atoi(line.c_str() + 8);
      return -1;
   };
   const int before = threadCount();
   ASSERT_GT(before, 0);
   RunLog log;
   ThreadPool pool("T", 16);
   EXPECT_LT(threadCount(), before + 16) << "a pool with nothing to do started its workers";
   pool.queueWorkItem(new LoggedItem(&log, 1));
   EXPECT_TRUE(waitFor([&] { return log.snapshot().size() == 1; }));
   // Workers stay alive after their item, so the rise is still visible once it has run.
   EXPECT_GT(threadCount(), before);
}

TEST(ThreadPool, WorkerCountChoice)
{
   // The larger of the two counts is taken, and 2 when both are zero.
   EXPECT_EQ(ThreadPool::chooseWorkerCount(8, 4), 8u);
   EXPECT_EQ(ThreadPool::chooseWorkerCount(2, 4), 4u);
   EXPECT_EQ(ThreadPool::chooseWorkerCount(0, 0), 2u);
   U32 logical = 0, cores = 0, packages = 0;
   Platform::countProcessors(logical, cores, packages);
   // A worker count of 0 makes the pool choose by the processor counts.
   ThreadPool pool("GLOBAL", 0);
   EXPECT_EQ(pool.workerCount(), ThreadPool::chooseWorkerCount(logical, cores));
   EXPECT_STREQ(pool.name().chars(), "GLOBAL");
}

TEST(ThreadPool, ForceAllMainThreadRunsInlineWithoutDebugLine)
{
   RunLog log;
   // The debug line is switched on so that its absence below is due to the inline run and not to
   // the setting.
   setenv("VL2_DEBUG_OUTPUT", "1", 1);
   ThreadPool pool("T", 1);
   StderrCapture captured;
   ThreadPool::forceAllMainThread = true;
   gItemsDeleted = 0;
   pool.queueWorkItem(new LoggedItem(&log, 7));
   // The switch is static and would otherwise make later tests run their items inline.
   ThreadPool::forceAllMainThread = false;
   EXPECT_EQ(log.snapshot(), (std::vector<int>{7})) << "the item ran before queueWorkItem returned";
   EXPECT_EQ(gItemsDeleted, 1) << "an item nobody holds is deleted after its inline run";
   EXPECT_EQ(captured.text().find("dCompare"), std::string::npos);
   unsetenv("VL2_DEBUG_OUTPUT");
}

TEST(ThreadPool, DebugLinePerItemOnlyWhenSwitchedOn)
{
   RunLog log;
   ThreadPool pool("T", 1);
   std::string quiet, loud;
   {
      StderrCapture captured;
      pool.queueWorkItem(new LoggedItem(&log, 1));
      // The text is taken right after queueing, so the line has to be written by queueWorkItem
      // itself, not by the worker later.
      quiet = captured.text();
   }
   setenv("VL2_DEBUG_OUTPUT", "1", 1);
   {
      StderrCapture captured;
      // The same pool now prints, so the setting is not fixed when the pool is made.
      pool.queueWorkItem(new LoggedItem(&log, 2));
      loud = captured.text();
   }
   unsetenv("VL2_DEBUG_OUTPUT");
   EXPECT_EQ(quiet.find("dCompare"), std::string::npos);
   size_t at = loud.find("dCompare: ");
   ASSERT_NE(at, std::string::npos);
   unsigned busy, unblocked, workers;
   ASSERT_EQ(std::sscanf(loud.c_str() + at, "dCompare: %u %u %u", &busy, &unblocked, &workers), 3);
   // Only the last number is checked by value, as the other two depend on how far the worker has
   // got.
   EXPECT_EQ(workers, 1u);
   EXPECT_NE(loud.find("\n\n", at), std::string::npos) << "the line's own line feed plus the one added";
}

TEST_F(PoolTest, WaitForAllItemsHonoursItsTimeout)
{
   RunLog log;
   ThreadTest::ScopedManualClock manual;
   ThreadPool pool("T", 1);
   occupyWorker(pool);
   pool.queueWorkItem(new LoggedItem(&log, 1));
   U32 before = manual.now();
   // The test moves no clock here, so the wait itself advances the manual one. The 25 ms allowed
   // beyond 100 leave room for its last step.
   pool.waitForAllItems(100);
   U32 waited = manual.now() - before;
   EXPECT_GE(waited, 100u);
   EXPECT_LE(waited, 125u);
   EXPECT_TRUE(log.snapshot().empty());

   mGate->open = true;
   pool.waitForAllItems(-1);
   // Polled as well, so the test does not depend on the item having finished when the wait
   // returns.
   EXPECT_TRUE(waitFor([&] { return log.snapshot().size() == 1; }));
}

TEST(ThreadPool, MainThreadBudgetZeroRunsOneItemPerCall)
{
   RunLog log;
   ThreadPool::queueWorkItemOnMainThread(new LoggedItem(&log, 1));
   ThreadPool::queueWorkItemOnMainThread(new LoggedItem(&log, 2, 2.0f));
   ThreadPool::processMainThreadWorkItems();
   EXPECT_EQ(log.snapshot(), (std::vector<int>{2}));
   // The second call takes the remaining item, and the third finds the queue empty and must do
   // nothing.
   ThreadPool::processMainThreadWorkItems();
   ThreadPool::processMainThreadWorkItems();
   EXPECT_EQ(log.snapshot(), (std::vector<int>{2, 1}));
}

TEST(ThreadSafePriorityQueue, TakeNextRespectsTheKeyLimit)
{
   ThreadSafePriorityQueue<U32, ThreadPool::WorkItem> queue;
   ThreadSafePriorityQueue<U32, ThreadPool::WorkItem>::NodeRef node;
   ThreadSafeRef<ThreadPool::WorkItem> value;
   queue.insert(1001, value, node);
   queue.insert(1000, value, node);
   // Unsigned keys come out lowest first, and the limit is the largest key that may be taken,
   // itself included. The values are null references, so only the return value tells whether
   // something was taken.
   EXPECT_TRUE(queue.takeNext(value, 1000));
   EXPECT_FALSE(queue.takeNext(value, 1000)) << "key 1001 is past the limit";
   EXPECT_TRUE(queue.takeNext(value, 1001));
   EXPECT_TRUE(queue.isEmpty());
}

// Queues are filled from pool threads: their node levels must not draw from the platform
// generator, which the game draws from and which is not safe to share between threads.
TEST(ThreadSafePriorityQueue, InsertsLeaveThePlatformGeneratorAlone)
{
   Platform::setRandomSeed(1234);
   // The draw that must come back after the 200 inserts. A single draw by the queue in between
   // would move the sequence on and change it.
   const F32 expected = Platform::randomUnitFloat();
   Platform::setRandomSeed(1234);
   ThreadSafePriorityQueue<U32, ThreadPool::WorkItem> queue;
   ThreadSafePriorityQueue<U32, ThreadPool::WorkItem>::NodeRef node;
   for (U32 i = 0; i < 200; i++)
      queue.insert(i, ThreadSafeRef<ThreadPool::WorkItem>(), node);
   EXPECT_EQ(Platform::randomUnitFloat(), expected);
   ThreadSafeRef<ThreadPool::WorkItem> value;
   U32 taken = 0;
   while (queue.takeNext(value, 1000))
      taken++;
   EXPECT_EQ(taken, 200u);
}

TEST(ThreadSafePriorityQueue, HighestFirstThenOldestFirst)
{
   RunLog log;
   typedef ThreadSafePriorityQueue<F32, LoggedItem> Queue;
   Queue queue;
   Queue::NodeRef node;
   // Ten items share each key from 0 to 6, so key 6 must give 6, 13, 20 and so on up to 69.
   for (int i = 0; i < 70; i++)
      queue.insert(F32(i % 7), ThreadSafeRef<LoggedItem>(new LoggedItem(&log, i)), node);
   ThreadSafeRef<LoggedItem> taken;
   // Floating-point keys come out highest first, so here the limit is a lower bound and -F32_MAX
   // admits every key.
   while (queue.takeNext(taken, -F32_MAX))
      taken->performWork();
   std::vector<int> expected;
   for (int key = 6; key >= 0; key--)
      for (int i = key; i < 70; i += 7)
         expected.push_back(i);
   EXPECT_EQ(log.snapshot(), expected);
}

// Concurrent inserts of equal keys with a taker running: every level must keep one order, or
// taken nodes end up holding each other and are never given back.
TEST(ThreadSafePriorityQueue, ConcurrentEqualKeysGiveEveryNodeBack)
{
   typedef ThreadSafePriorityQueue<U32, ThreadPool::WorkItem> Queue;
   // The node count covers all queues of this type, so it is compared with its value at the start
   // and not with 0.
   U32 before = Queue::nodesInUse();
   {
      Queue queue;
      std::vector<std::thread> inserters;
      for (int t = 0; t < 4; t++)
         inserters.emplace_back(
             [&]
             {
                Queue::NodeRef node;
                for (int i = 0; i < 2000; i++)
                   queue.insert(7, ThreadSafeRef<ThreadPool::WorkItem>(), node);
             });
      ThreadSafeRef<ThreadPool::WorkItem> value;
      int taken = 0;
      EXPECT_TRUE(waitFor(
          [&]
          {
             // The taker runs while inserts go on and may find the queue empty for a moment; it
             // retries until all 4 * 2000 items are out.
             while (queue.takeNext(value, 7))
                taken++;
             return taken == 8000;
          }));
      for (std::thread& thread : inserters)
         thread.join();
   }
   EXPECT_EQ(Queue::nodesInUse(), before);
}

// Destroying a queue releases its nodes through their links; a long chain must not recurse once
// per node.
TEST(ThreadSafePriorityQueue, DestroyingALongQueueReleasesEveryItem)
{
   RunLog log;
   typedef ThreadSafePriorityQueue<F32, LoggedItem> Queue;
   gItemsDeleted = 0;
   const int count = 200000;
   {
      Queue queue;
      Queue::NodeRef node;
      // Keys rise and higher ones come first, so each new item belongs at the head. Whole numbers
      // up to 200000 are exact in F32, so no two keys are equal.
      for (int i = 0; i < count; i++)
         queue.insert(F32(i), ThreadSafeRef<LoggedItem>(new LoggedItem(&log, i)), node);
   }
   EXPECT_EQ(gItemsDeleted, count);
   EXPECT_TRUE(log.snapshot().empty());
}

namespace
{
// Gives the statement inside EXPECT_NONFATAL_FAILURE access to the queue without a local variable;
// it is null outside that check.
UpdatingPriorityQueue<ThreadPool::WorkItem>* gCheckedQueue = nullptr;

class ShiftingItem : public ThreadPool::WorkItem
{
public:
   // Public and changeable, so that a test can alter the priority while the item waits.
   F32 priority = 1.0f;
   int runs = 0;
   void performWork() override { runs++; }
   F32 workPriority() override { return priority; }
};
} // namespace

// An item's priority must stay as it was queued: a change is reported when the item is
// re-examined, and the item is neither queued a second time nor lost.
TEST(UpdatingPriorityQueue, ChangedPriorityIsReportedAndTheItemRunsOnce)
{
   ThreadTest::ScopedManualClock manual;
   UpdatingPriorityQueue<ThreadPool::WorkItem> queue;
   // The plain pointer reaches the item's own fields; the reference below keeps it alive until the
   // last check.
   ShiftingItem* shifting = new ShiftingItem;
   ThreadSafeRef<ThreadPool::WorkItem> item(shifting);
   queue.insert(shifting->workPriority(), item);
   shifting->priority = 2.0f;
   // Moves time on far enough for updatePriorities to examine the waiting item again.
   manual.clock.advanceMilliseconds(256);
   gCheckedQueue = &queue;
   // Passes only if the call raises exactly one non-fatal failure containing this text, so the
   // report itself is what is tested.
   EXPECT_NONFATAL_FAILURE(gCheckedQueue->updatePriorities(), "priority changed while it waited");
   gCheckedQueue = nullptr;
   ThreadSafeRef<ThreadPool::WorkItem> taken;
   // Empties the queue completely: an item queued twice would run twice, and a lost one not at
   // all.
   while (queue.takeNext(taken))
      taken->performWork();
   EXPECT_EQ(shifting->runs, 1);
}
