/*
 * Moves work items from a priority queue to the threads that run them. queueWorkItem inserts an
 * item, starts the workers on first use and wakes a parked one; each worker loops in runWorker,
 * taking items through takeRunnable until shutdown sets its shouldStop. The busy count ties the
 * two sides together: it tells the queueing thread whether a semaphore release is needed.
 * Main-thread items take a separate queue, shared by all pools, which is drained only by calls to
 * processMainThreadWorkItems.
 */
#include "platform/threads/threadPool.h"

#include "platform/platformAssert.h"
#include "platform/platformCPU.h"
#include "platform/threads/thread.h"
#include "platform/timeSource.h"

#include <cstdlib>

// Created without autoDelete, so the pool owns it: shutdown joins and deletes it.
class ThreadPool::WorkerThread : public Thread
{
public:
   WorkerThread(U32 workerIndex, ThreadPool* owningPool) : index(workerIndex), pool(owningPool) {}

   U32 index;
   ThreadPool* pool;
   WorkerThread* next = nullptr;

protected:
   void runBody(void*) override { pool->runWorker(this); }
};

namespace
{
ThreadPool* gGlobalPool = nullptr;

// Built when the library is loaded; the node free lists it first uses outlive it.
UpdatingPriorityQueue<ThreadPool::WorkItem> gMainThreadQueue;

U32 processorWorkerCount()
{
   // The processor record, once filled at start-up, already holds the topology: reading it again
   // opens two files for every processor.
   const ProcessorInfo& info = Platform::processorInfo();
   if (info.logicalCount)
      return ThreadPool::chooseWorkerCount(info.logicalCount, info.coreCount);
   U32 logical = 0, cores = 0, packages = 0;
   Platform::countProcessors(logical, cores, packages);
   return ThreadPool::chooseWorkerCount(logical, cores);
}
} // namespace

bool ThreadPool::forceAllMainThread = false;
U32 ThreadPool::mainThreadTimeBudget = 0;

ThreadPool::WorkContext::WorkContext(const char* name, WorkContext* parent, F32 bias)
    : mParent(parent), mName(name), mBias(bias)
{
   if (parent)
   {
      mNextSibling = parent->mFirstChild;
      parent->mFirstChild = this;
   }
}

F32 ThreadPool::WorkContext::accumulatedBias()
{
   // 0 doubles as "not computed", so a product that really is 0 is worked out again on each call.
   F32 cached = mAccumulatedBias.load();
   if (cached != 0.0f)
      return cached;
   computeAccumulatedBias();
   return mAccumulatedBias.load();
}

void ThreadPool::WorkContext::computeAccumulatedBias()
{
   // Biases of 0.5 here, 0.5 in the parent and 1.0 at the root store 0.25.
   F32 bias = mBias;
   for (WorkContext* ancestor = mParent; ancestor; ancestor = ancestor->mParent)
      bias *= ancestor->mBias;
   mAccumulatedBias.store(bias);
   for (WorkContext* child = mFirstChild; child; child = child->mNextSibling)
      child->computeAccumulatedBias();
}

ThreadPool::WorkContext& ThreadPool::WorkContext::root()
{
   static WorkContext rootContext("ROOT", nullptr, 1.0f);
   return rootContext;
}

bool ThreadPool::WorkItem::cancellationPoint()
{
   if (!cancelRequested())
      return false;
   // Runs on each call while cancellation is requested, so performWork should return after the
   // first true.
   onCancelled();
   return true;
}

U32 ThreadPool::chooseWorkerCount(U32 logicalProcessors, U32 cores)
{
   U32 larger = logicalProcessors > cores ? logicalProcessors : cores;
   return larger ? larger : 2;
}

ThreadPool::ThreadPool(const char* name, S32 workerCount) : mName(name)
{
   U32 count = workerCount > 0 ? U32(workerCount) : processorWorkerCount();
   mWorkerCount.store(count);
   mUnblockedCount.store(count);
   // Starts full because each worker's first step in runWorker is to subtract itself.
   mBusyCount.store(count);
}

void ThreadPool::startWorkers()
{
   std::lock_guard<std::mutex> guard(mStartLock);
   if (mWorkersStarted)
      return;
   for (U32 index = 0; index < mWorkerCount.load(); index++)
   {
      WorkerThread* worker = new WorkerThread(index, this);
      worker->next = mWorkers;
      mWorkers = worker;
      worker->start();
   }
   mWorkersStarted = true;
}

ThreadPool::~ThreadPool()
{
   shutdown();
}

void ThreadPool::queueWorkItem(WorkItem* item)
{
   // The temporary reference deletes an item that nobody else holds once it has run, as a
   // pooled run does.
   ThreadSafeRef<WorkItem> reference(item);
   if (forceAllMainThread)
   {
      item->performWork();
      return;
   }
   mWorkQueue.insert(item->workPriority(), reference);
   reference.clear();
   // A worker looks at the queue before it first parks, so one started now finds the item.
   if (!mWorkersStarted)
      startWorkers();

   if (Platform::debugLinesWanted())
      Platform::outputDebugLine("dCompare: %u %u %u\n", mBusyCount.load(), mUnblockedCount.load(),
                                mWorkerCount.load());
   // When every worker is busy no unit is needed: each searches the queue again before it parks.
   if (mBusyCount.load() != mWorkerCount.load())
      mSemaphore.release();
}

void ThreadPool::waitForAllItems(S32 timeoutMilliseconds)
{
   U32 end = Platform::tickMilliseconds() + U32(timeoutMilliseconds);
   while (!mWorkQueue.isEmpty())
   {
      Platform::sleep(25);
      // Checked only after a sleep, so a time-out of 60 ms ends at about 75 ms. With -1 the
      // computed end is not consulted.
      if (timeoutMilliseconds != -1 && Platform::tickMilliseconds() >= end)
         return;
   }
}

void ThreadPool::shutdown()
{
   {
      // No worker starts once the pool shuts down.
      std::lock_guard<std::mutex> guard(mStartLock);
      mWorkersStarted = true;
   }
   for (WorkerThread* worker = mWorkers; worker; worker = worker->next)
      worker->shouldStop.store(1);
   // One unit per worker, so that each parked one wakes and sees shouldStop, which therefore has
   // to be set first.
   for (U32 i = mWorkerCount.load(); i > 0; i--)
      mSemaphore.release();
   while (WorkerThread* worker = mWorkers)
   {
      mWorkers = worker->next;
      // The body uses the pool and the worker object, so it must have returned before either goes
      // away.
      worker->join();
      delete worker;
   }
   mWorkerCount.store(0);
}

bool ThreadPool::takeRunnable(WorkQueue& queue, ThreadSafeRef<WorkItem>& item)
{
   while (queue.takeNext(item))
   {
      // An empty node does not mean an empty queue, so the search goes on.
      if (item.isNull())
         continue;
      if (!item->cancelRequested())
         return true;
      item.clear();
   }
   return false;
}

// The busy count goes down while the worker searches the queue and while it is parked, so that
// queueWorkItem wakes a worker only when some worker is not busy.
void ThreadPool::runWorker(WorkerThread* worker)
{
   while (worker->shouldStop.load() == 0)
   {
      // Must come before the search: an item inserted just after the search came up empty then
      // finds the count lowered, and its release keeps this worker from sleeping past it.
      mBusyCount.fetch_sub(1);
      mWorkQueue.updatePriorities();
      ThreadSafeRef<WorkItem> item;
      if (takeRunnable(mWorkQueue, item))
      {
         mBusyCount.fetch_add(1);
         item->performWork();
         continue;
      }
      mUnblockedCount.fetch_sub(1);
      mSemaphore.acquire();
      mUnblockedCount.fetch_add(1);
      mBusyCount.fetch_add(1);
   }
   mWorkerCount.fetch_sub(1);
}

void ThreadPool::processMainThreadWorkItems()
{
   U32 start = Platform::tickMilliseconds();
   do
   {
      gMainThreadQueue.updatePriorities();
      ThreadSafeRef<WorkItem> item;
      if (!takeRunnable(gMainThreadQueue, item))
         return;
      // The budget is checked after the run, so a budget of 0 still runs one item; with 5, a pass
      // begun at tick 1000 takes further items until tick 1005.
      item->performWork();
   } while (Platform::tickMilliseconds() < start + mainThreadTimeBudget);
}

void ThreadPool::queueWorkItemOnMainThread(WorkItem* item)
{
   ThreadSafeRef<WorkItem> reference(item);
   gMainThreadQueue.insert(item->workPriority(), reference);
}

ThreadPool* ThreadPool::globalPool()
{
   return gGlobalPool;
}

void ThreadPool::setGlobalPool(ThreadPool* pool)
{
   gGlobalPool = pool;
}
