#pragma once

// ThreadPool runs small units of work on a fixed set of worker threads, highest priority first.
// Queueing and taking are lock-free; a semaphore only parks idle workers. Results reach scripts
// only through the main thread: an item that has one hands it on itself, for example by queueing
// a follow-up item with queueWorkItemOnMainThread, which processMainThreadWorkItems runs on the
// main loop.

#include "core/util/str.h"
#include "platform/threads/semaphore.h"
#include "platform/threads/threadSafeRefCount.h"
#include "platform/threads/updatingPriorityQueue.h"

#include <atomic>
#include <mutex>

class ThreadPool
{
public:
   /// A scope of priorities: an item's priority is scaled by the product of the biases of its
   /// context and of every ancestor. Contexts live for the whole process.
   class WorkContext
   {
   public:
      WorkContext(const char* name, WorkContext* parent, F32 bias);
      WorkContext(const WorkContext&) = delete;
      WorkContext& operator=(const WorkContext&) = delete;

      const char* name() const { return mName; }
      /// The product of the biases, computed on first use (together with every descendant's).
      F32 accumulatedBias();

      /// "ROOT", bias 1.0: the context of every item of this system.
      static WorkContext& root();

   private:
      void computeAccumulatedBias();

      WorkContext* mParent;
      WorkContext* mFirstChild = nullptr;
      WorkContext* mNextSibling = nullptr;
      const char* mName;
      F32 mBias;
      /// 0 until computed.
      std::atomic<F32> mAccumulatedBias{0.0f};
   };

   /// A unit of work. Items are reference counted: the pool holds a reference while the item
   /// waits and while it runs, and an item nobody else holds is deleted once it has run.
   class WorkItem : public ThreadSafeRefCount<WorkItem>
   {
   public:
      explicit WorkItem(WorkContext* workContext = &WorkContext::root()) : context(workContext) {}

      /// Called by cancellationPoint when the item stops early.
      virtual void onCancelled() {}
      virtual void performWork() = 0;
      virtual ~WorkItem() = default;
      /// An item whose cancellation is requested while it waits is dropped without running.
      virtual bool cancelRequested() { return false; }
      /// Must not change while the item waits in a queue.
      virtual F32 workPriority() { return 1.0f; }

      /// For long items between steps: true (after onCancelled) when the item is to stop.
      bool cancellationPoint();

      WorkContext* context;
   };

   /// Starts 'workerCount' workers at once; 0 chooses one per logical processor.
   ThreadPool(const char* name, S32 workerCount = 0);
   /// Stops and deletes the workers; items still waiting are released without running.
   ~ThreadPool();
   ThreadPool(const ThreadPool&) = delete;
   ThreadPool& operator=(const ThreadPool&) = delete;

   const String& name() const { return mName; }
   U32 workerCount() const { return mWorkerCount.load(); }

   /// Takes its own reference to the item and queues it under its workPriority.
   void queueWorkItem(WorkItem* item);
   /// Waits (in 25 ms sleeps) until no item is waiting, or until the time-out (-1: none) has
   /// passed. Items that are running are not waited for.
   void waitForAllItems(S32 timeoutMilliseconds = -1);
   /// Stops and deletes the workers.
   void shutdown();

   /// Runs items queued for the main thread: one per call, or more while the main-thread time
   /// budget lasts. Called once per main-loop pass.
   static void processMainThreadWorkItems();
   /// Queues an item to run in processMainThreadWorkItems on the main thread.
   static void queueWorkItemOnMainThread(WorkItem* item);

   /// The "GLOBAL" pool, set by the application shell; null before.
   static ThreadPool* globalPool();
   static void setGlobalPool(ThreadPool* pool);

   /// Debug switch: queueWorkItem runs every item at once on the calling thread.
   static bool forceAllMainThread;
   /// Milliseconds processMainThreadWorkItems may go on running items after the first.
   static U32 mainThreadTimeBudget;

   /// Workers for "choose": the larger of the two counts, or 2 when both are 0 (query failed).
   static U32 chooseWorkerCount(U32 logicalProcessors, U32 cores);

private:
   class WorkerThread;
   typedef UpdatingPriorityQueue<WorkItem> WorkQueue;

   /// Starts the workers, once: a pool no item was queued on never starts a thread.
   void startWorkers();
   void runWorker(WorkerThread* worker);
   /// Takes the next item that is to run, dropping emptied nodes and cancelled items.
   static bool takeRunnable(WorkQueue& queue, ThreadSafeRef<WorkItem>& item);

   String mName;
   std::atomic<U32> mWorkerCount;
   /// Workers not parked on the semaphore.
   std::atomic<U32> mUnblockedCount;
   /// Workers neither searching the queue nor parked.
   std::atomic<U32> mBusyCount;
   CountingSemaphore mSemaphore{0};
   WorkQueue mWorkQueue;
   /// Newest first.
   WorkerThread* mWorkers = nullptr;
   std::mutex mStartLock;
   std::atomic<bool> mWorkersStarted{false};
};
