/*
 * Runs real threads through the Thread class: arguments, restart, stop requests, self-deletion,
 * failed creation and priorities, then the main-thread record, thread ids and sleeping. Bodies
 * report through atomics that the test polls with waitFor, so a broken hand-over ends in a failed
 * check instead of an endless wait there. Two tests also fork, because a child process inherits
 * the parent's memory, remembered per-thread answers included, while its one thread has a new id.
 */
#include "platform/threads/thread.h"

#include "platform/threads/semaphore.h"
#include "platform/threads/threadPlatform.h"
#include "platform/threads/threadTestSupport.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using ThreadTest::waitFor;

namespace
{
// Adds one to the counter it is given, so the counter that changes shows which argument reached
// the function and how often it ran.
void storeArgument(void* argument)
{
   static_cast<std::atomic<int>*>(argument)->fetch_add(1);
}

// Runs until asked to stop, reporting what it saw of itself.
class ObservingThread : public Thread
{
public:
   // The starting values differ from what the tests expect, so a body that never filled them in
   // cannot pass: -100, for instance, lies outside the range of nice values.
   std::atomic<bool> started{false};
   std::atomic<bool> wasMainThread{true};
   std::atomic<Thread*> registered{nullptr};
   std::atomic<int> nice{-100};

protected:
   void runBody(void*) override
   {
      wasMainThread = isMainThread();
      registered = ThreadRegistry::findThread(currentThreadId());
      // On Linux a thread id given to PRIO_PROCESS selects that single thread, so this reads the
      // thread's own nice value.
      nice = getpriority(PRIO_PROCESS, id_t(currentThreadId()));
      // Set last: a test that sees 'started' may rely on the three values stored before it.
      started = true;
      while (shouldStop.load() == 0)
         std::this_thread::yield();
   }
};

std::atomic<bool> gSelfDeleted{false};

class SelfDeletingThread : public Thread
{
public:
   SelfDeletingThread() : Thread(nullptr, nullptr, false, true) {}
   ~SelfDeletingThread() override { gSelfDeleted = true; }
};
} // namespace

TEST(Thread, RunsTheFunctionWithTheConstructorArgumentFirst)
{
   std::atomic<int> fromConstructor{0}, fromStart{0};
   // With both arguments present the constructor's wins, so fromConstructor is raised and
   // fromStart is not. The second thread has none of its own and receives the one given to start.
   // Each counter therefore ends at 1.
   Thread withArgument(storeArgument, &fromConstructor);
   EXPECT_NE(withArgument.start(&fromStart), ThreadHandle(0));
   EXPECT_TRUE(withArgument.join());
   Thread withoutArgument(storeArgument);
   withoutArgument.start(&fromStart);
   withoutArgument.join();
   EXPECT_EQ(fromConstructor, 1);
   EXPECT_EQ(fromStart, 1);
   EXPECT_FALSE(withArgument.isAlive());
}

TEST(Thread, NeverStartedJoinsAndDeletesAtOnce)
{
   Thread* thread = new Thread(storeArgument);
   EXPECT_FALSE(thread->isAlive());
   EXPECT_TRUE(thread->join());
   delete thread;
}

TEST(Thread, EmptyBodyStartsAndEnds)
{
   Thread thread;
   thread.start();
   EXPECT_TRUE(waitFor([&] { return !thread.isAlive(); }));
}

TEST(Thread, AutoDeleteFreesItself)
{
   // The thread object must come from the heap because it deletes itself. The test keeps no
   // pointer to it and learns of the deletion from the flag alone.
   gSelfDeleted = false;
   (new SelfDeletingThread)->start();
   EXPECT_TRUE(waitFor([] { return gSelfDeleted.load(); }));
}

TEST(Thread, StopRequestRegistryAndMainThread)
{
   ThreadRegistry::create();
   {
      ObservingThread thread;
      // A stop request made before start must not survive it; otherwise the body would leave its
      // loop at once.
      thread.shouldStop = 1;
      thread.start();
      ASSERT_TRUE(waitFor([&] { return thread.started.load(); }));
      EXPECT_EQ(thread.shouldStop.load(), 0u) << "start clears the stop request";
      EXPECT_TRUE(thread.isAlive());
      EXPECT_FALSE(thread.wasMainThread);
      EXPECT_EQ(thread.registered.load(), &thread);
      EXPECT_EQ(ThreadRegistry::findThread(thread.osThreadId()), &thread);
      thread.shouldStop = 1;
      thread.join();
      EXPECT_FALSE(thread.isAlive());
      EXPECT_EQ(ThreadRegistry::findThread(thread.osThreadId()), nullptr);
   }
   ThreadRegistry::destroy();
   EXPECT_TRUE(isMainThread()) << "the thread that loaded the library is the main thread";
}

TEST(Thread, DestructorStopsAndWaitsForTheBody)
{
   // Nothing here sets shouldStop or joins. The body loops until it is told to stop, so the delete
   // must make the request itself and wait for the body to end.
   ObservingThread* thread = new ObservingThread;
   thread->start();
   ASSERT_TRUE(waitFor([&] { return thread->started.load(); }));
   delete thread;
}

TEST(Thread, StartWaitsForThePreviousRun)
{
   CountingSemaphore go(0);
   std::atomic<int> runs{0};
   // A local class cannot use the test's local variables directly, so the semaphore and the
   // counter are handed in as pointers before the first start.
   struct Blocking : Thread
   {
      CountingSemaphore* go;
      std::atomic<int>* runs;
      void runBody(void*) override
      {
         go->acquire();
         (*runs)++;
      }
   } thread;
   thread.go = &go;
   thread.runs = &runs;
   thread.start();
   std::atomic<bool> secondStarted{false};
   std::thread starter(
       [&]
       {
          thread.start();
          secondStarted = true;
       });
   // Lets the first run finish, which is what the second start is waiting for. The second run then
   // blocks on the empty semaphore, so 'runs' is exactly 1 when that start returns. The later
   // release lets the second run finish too.
   go.release();
   EXPECT_TRUE(waitFor([&] { return secondStarted.load(); }));
   EXPECT_EQ(runs, 1) << "the second start returned before the first run ended";
   go.release();
   starter.join();
   thread.join();
   EXPECT_EQ(runs, 2);
}

TEST(Thread, FailedCreationLeavesTheThreadStartable)
{
   VL2Test::ConsoleCapture console;
   std::atomic<int> runs{0};
   {
      Thread thread(storeArgument, &runs);
      // Makes just the next creation fail. The failed start returns a zero handle, the join after
      // it must not block, and the following start runs the body, so the counter ends at 1 and not
      // 2.
      PlatformThreads::failNextThreadCreations(1);
      EXPECT_EQ(thread.start(), ThreadHandle(0));
      EXPECT_FALSE(thread.isAlive());
      EXPECT_TRUE(console.contains("Thread::start - the system could not create a thread"));
      thread.join();
      EXPECT_NE(thread.start(), ThreadHandle(0));
      thread.join();
   }
   EXPECT_EQ(runs, 1);
}

TEST(Thread, LoweringPriorityTakesEffectRaisingStaysNormal)
{
   ObservingThread lowered;
   lowered.setPriority(Thread::PriorityLowest);
   lowered.start();
   ASSERT_TRUE(waitFor([&] { return lowered.started.load(); }));
   EXPECT_EQ(lowered.nice, 10) << "a priority set before start applies once the thread runs";
   // Changing the priority of a running thread must take effect before the call returns, since the
   // nice value is read right after it.
   lowered.setPriority(Thread::PriorityIdle);
   EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(lowered.osThreadId())), 19);

   ObservingThread raised;
   raised.setPriority(Thread::PriorityHighest);
   raised.start();
   ASSERT_TRUE(waitFor([&] { return raised.started.load(); }));
   EXPECT_EQ(raised.nice, 0);
}

// Each thread keeps its answer between records: every record, made on any thread, must reach the
// answers the others kept, and a forked child's one thread (a new id) is not the main thread.
TEST(Thread, MainThreadFollowsTheLastRecord)
{
   recordMainThread();
   ASSERT_TRUE(isMainThread());
   ASSERT_TRUE(isMainThread()) << "asked twice, kept";

   // The threads take turns: the worker moves the step to 2, 4 and 6, the main thread to 1, 3, 5.
   std::atomic<int> step{0};
   // Each slot starts as the opposite of its expected answer, so a slot the worker never wrote
   // fails its check.
   std::atomic<bool> answers[3] = {true, false, true};
   std::thread other(
       [&]
       {
          ASSERT_TRUE(waitFor([&] { return step.load() == 1; }));
          answers[0] = isMainThread();
          answers[0] = isMainThread(); // now the kept answer
          step = 2;
          ASSERT_TRUE(waitFor([&] { return step.load() == 3; }));
          recordMainThread();
          answers[1] = isMainThread();
          step = 4;
          ASSERT_TRUE(waitFor([&] { return step.load() == 5; }));
          answers[2] = isMainThread();
          step = 6;
       });
   step = 1;
   // The waits on this side use EXPECT because ASSERT would return from the test with 'other'
   // still joinable, and the destructor of a joinable std::thread terminates the process.
   EXPECT_TRUE(waitFor([&] { return step.load() == 2; }));
   EXPECT_FALSE(answers[0]) << "another thread is not the main thread";
   EXPECT_TRUE(isMainThread());
   step = 3;
   EXPECT_TRUE(waitFor([&] { return step.load() == 4; }));
   EXPECT_TRUE(answers[1]) << "the thread that recorded itself is the main thread";
   EXPECT_FALSE(isMainThread()) << "the answer kept before the other thread's record";
   recordMainThread();
   EXPECT_TRUE(isMainThread());
   step = 5;
   EXPECT_TRUE(waitFor([&] { return step.load() == 6; }));
   EXPECT_FALSE(answers[2]) << "the worker's answer kept before the main thread's record again";
   other.join();

   // Asking just before the fork makes sure a kept "yes" is in the memory the child inherits; the
   // child must not repeat it.
   ASSERT_TRUE(isMainThread());
   const pid_t child = fork();
   ASSERT_GE(child, 0);
   // The child reports through its exit code, 0 for the right answer. _exit ends it without
   // running the exit handlers and static destructors inherited from the parent.
   if (child == 0)
      _exit(isMainThread() ? 1 : 0);
   int status = 0;
   ASSERT_EQ(waitpid(child, &status, 0), child);
   ASSERT_TRUE(WIFEXITED(status));
   EXPECT_EQ(WEXITSTATUS(status), 0) << "a forked child's thread is not the recorded one";
   EXPECT_TRUE(isMainThread());
}

// The id is remembered per thread; a forked child's one thread must not answer with its parent's.
TEST(Thread, EachThreadAndAForkedChildHaveTheirOwnId)
{
   // Asked before the fork so that the id is already remembered when the child copies the parent's
   // memory.
   const U32 mine = currentThreadId();
   EXPECT_EQ(mine, U32(gettid()));
   EXPECT_EQ(currentThreadId(), mine);
   U32 other = 0;
   std::thread worker([&] { other = currentThreadId(); });
   worker.join();
   EXPECT_NE(other, mine);
   EXPECT_NE(other, 0u);

   const pid_t child = fork();
   ASSERT_GE(child, 0);
   if (child == 0)
      _exit(currentThreadId() == U32(gettid()) && currentThreadId() != mine ? 0 : 1);
   int status = 0;
   ASSERT_EQ(waitpid(child, &status, 0), child);
   ASSERT_TRUE(WIFEXITED(status));
   EXPECT_EQ(WEXITSTATUS(status), 0);
   EXPECT_EQ(currentThreadId(), mine);
}

TEST(PlatformSleep, GoesThroughTheTimeSource)
{
   ThreadTest::ScopedManualClock manual;
   // No real time needs to pass: the sleep moves the manual clock from 0 to 25.
   Platform::sleep(25);
   EXPECT_EQ(manual.now(), 25u);
}
