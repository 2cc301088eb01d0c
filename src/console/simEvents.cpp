#include "console/simEvents.h"

#include "console/consoleCalls.h"
#include "console/consoleDictionary.h"
#include "console/consoleInternal.h"
#include "console/simObject.h"
#include "console/simSet.h"
#include "core/util/journal/simEventQueue.h"
#include "platform/threads/mutex.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

/// The queue: a binary heap ordered by time, then queueing order, under one re-entrant lock, with
/// an index by id and a list of each target's events so that cancelling costs no search. Events
/// queued while others fire, for a time already reached, wait in a list of their own until the
/// advance ends. The queue is never destroyed, so threads that still post after the sim has gone
/// find a lock that lives.
class SimEventQueue
{
public:
   Mutex mutex;
   std::atomic<U32> currentTime{0};
   std::atomic<U32> targetTime{0};
   U32 nextSequence = 1;
   U64 nextOrder = 1;
   bool accepting = false;
   /// Nested runs of runEventsUntil on the firing thread.
   U32 firingDepth = 0;

   static SimEventQueue& instance()
   {
      static SimEventQueue* queue = new SimEventQueue();
      return *queue;
   }

   /// Gives the event its id and order and files it; the caller holds the lock.
   U32 add(SimEvent* event)
   {
      event->sequence = takeSequence();
      event->mOrder = nextOrder++;
      mById.emplace(event->sequence, event);
      linkToTarget(event);
      if (firingDepth > 0 && event->time <= currentTime.load(std::memory_order_relaxed))
      {
         event->mWaitsForNextAdvance = true;
         event->mSlot = U32(mWaiting.size());
         mWaiting.push_back(event);
      }
      else
         pushToHeap(event);
      return event->sequence;
   }

   /// The first event due by 'time', taken out of the queue; null when none is due.
   SimEvent* takeDue(U32 time)
   {
      if (mHeap.empty() || mHeap.front()->time > time)
         return nullptr;
      SimEvent* event = mHeap.front();
      remove(event);
      return event;
   }

   /// Events that waited during the advance become due at the time it reached, still in the order
   /// they were queued, ahead of everything later.
   void releaseWaiting(U32 time)
   {
      for (SimEvent* event : mWaiting)
         if (event)
         {
            event->mWaitsForNextAdvance = false;
            event->time = time;
            pushToHeap(event);
         }
      mWaiting.clear();
   }

   SimEvent* find(U32 id) const
   {
      auto found = mById.find(id);
      return found == mById.end() ? nullptr : found->second;
   }

   /// Takes the event out of the heap or the waiting list, the index and its target's list.
   void remove(SimEvent* event)
   {
      if (event->mWaitsForNextAdvance)
         mWaiting[event->mSlot] = nullptr;
      else
         removeFromHeap(event->mSlot);
      mById.erase(event->sequence);
      unlinkFromTarget(event);
   }

   /// Takes every event of the target out of the queue and returns them chained through their
   /// target links, for the caller to destroy.
   SimEvent* removeAllOf(SimObject* target)
   {
      SimEvent* list = target->queuedEvents();
      for (SimEvent* event = list; event; event = event->mNextOfTarget)
      {
         if (event->mWaitsForNextAdvance)
            mWaiting[event->mSlot] = nullptr;
         else
            removeFromHeap(event->mSlot);
         mById.erase(event->sequence);
      }
      if (list)
         target->mRare->queuedEvents = nullptr;
      return list;
   }

   /// Empties the queue and returns every event in a vector, for the caller to destroy. Each
   /// queued event's target is alive (an object's events leave with it), so its list is reset.
   std::vector<SimEvent*> removeEverything()
   {
      std::vector<SimEvent*> events;
      events.swap(mHeap);
      for (SimEvent* event : mWaiting)
         if (event)
            events.push_back(event);
      mWaiting.clear();
      mById.clear();
      for (SimEvent* event : events)
         event->target->rare().queuedEvents = nullptr;
      return events;
   }

   static SimEvent* nextOfTarget(SimEvent* event) { return event->mNextOfTarget; }
   /// Whether events of the target may be queued, asked without the lock.
   static bool mayHoldEventsOf(const SimObject* target) { return target->hasQueuedEventsUnlocked(); }

   /// Takes the queued cross-thread script calls out of the queue, whatever their time, in the
   /// order they were queued.
   std::vector<SimEvent*> takeCrossThreadCalls()
   {
      std::vector<SimEvent*> calls;
      for (SimEvent* event : mHeap)
         if (event->isCrossThreadCall())
            calls.push_back(event);
      for (SimEvent* event : mWaiting)
         if (event && event->isCrossThreadCall())
            calls.push_back(event);
      std::sort(calls.begin(), calls.end(),
                [](const SimEvent* a, const SimEvent* b) { return a->mOrder < b->mOrder; });
      for (SimEvent* event : calls)
         remove(event);
      return calls;
   }

private:
   /// The next id: never 0, and never one a still-queued event holds (after the ids wrapped).
   U32 takeSequence()
   {
      U32 id = nextSequence++;
      while (id == 0 || mById.count(id))
         id = nextSequence++;
      return id;
   }

   static bool before(const SimEvent* a, const SimEvent* b)
   {
      return a->time != b->time ? a->time < b->time : a->mOrder < b->mOrder;
   }

   void place(SimEvent* event, U32 slot)
   {
      mHeap[slot] = event;
      event->mSlot = slot;
   }

   void pushToHeap(SimEvent* event)
   {
      mHeap.push_back(event);
      siftUp(U32(mHeap.size() - 1));
   }

   void removeFromHeap(U32 slot)
   {
      SimEvent* last = mHeap.back();
      mHeap.pop_back();
      if (slot == mHeap.size())
         return;
      place(last, slot);
      if (slot > 0 && before(last, mHeap[(slot - 1) / 2]))
         siftUp(slot);
      else
         siftDown(slot);
   }

   void siftUp(U32 slot)
   {
      SimEvent* event = mHeap[slot];
      while (slot > 0)
      {
         const U32 parent = (slot - 1) / 2;
         if (!before(event, mHeap[parent]))
            break;
         place(mHeap[parent], slot);
         slot = parent;
      }
      place(event, slot);
   }

   void siftDown(U32 slot)
   {
      SimEvent* event = mHeap[slot];
      const U32 count = U32(mHeap.size());
      for (;;)
      {
         U32 child = 2 * slot + 1;
         if (child >= count)
            break;
         if (child + 1 < count && before(mHeap[child + 1], mHeap[child]))
            child++;
         if (!before(mHeap[child], event))
            break;
         place(mHeap[child], slot);
         slot = child;
      }
      place(event, slot);
   }

   void linkToTarget(SimEvent* event)
   {
      SimObject* target = event->target;
      event->mPreviousOfTarget = nullptr;
      SimEvent*& first = target->rare().queuedEvents;
      event->mNextOfTarget = first;
      if (first)
         first->mPreviousOfTarget = event;
      // Published whole for dropEventsOf, which looks before it takes the lock.
      __atomic_store_n(&first, event, __ATOMIC_RELEASE);
   }

   void unlinkFromTarget(SimEvent* event)
   {
      if (event->mPreviousOfTarget)
         event->mPreviousOfTarget->mNextOfTarget = event->mNextOfTarget;
      else
         event->target->rare().queuedEvents = event->mNextOfTarget;
      if (event->mNextOfTarget)
         event->mNextOfTarget->mPreviousOfTarget = event->mPreviousOfTarget;
      event->mPreviousOfTarget = event->mNextOfTarget = nullptr;
   }

   std::vector<SimEvent*> mHeap;
   /// Events queued during the running advance for a time already reached; cancelled ones leave a
   /// null behind.
   std::vector<SimEvent*> mWaiting;
   std::unordered_map<U32, SimEvent*> mById;
};

namespace
{
SimEventQueue& queue()
{
   return SimEventQueue::instance();
}

class QueueLock
{
public:
   QueueLock() { queue().mutex.acquire(); }
   ~QueueLock() { queue().mutex.release(); }
   QueueLock(const QueueLock&) = delete;
   QueueLock& operator=(const QueueLock&) = delete;
};

/// Answers 'measure' of the event with that id under the lock; 0 when there is none.
template<class Measure> S32 measureEvent(U32 id, Measure measure)
{
   QueueLock lock;
   SimEvent* event = queue().find(id);
   return event ? S32(measure(event)) : 0;
}

/// Runs work posted by the lower layers.
class MainThreadWorkEvent : public SimEvent
{
public:
   explicit MainThreadWorkEvent(MainThreadWork* work) : mWork(work) {}
   ~MainThreadWorkEvent() override { delete mWork; }
   void fire(SimObject*) override { mWork->run(); }

private:
   MainThreadWork* mWork;
};

bool postWork(MainThreadWork* work)
{
   return Sim::queueEvent(Sim::rootGroup(), new MainThreadWorkEvent(work), Sim::TimeNow) != 0;
}

/// One block holding the argument pointers followed by the texts.
char** copyArguments(S32 argc, const char** argv)
{
   size_t size = sizeof(char*) * size_t(argc);
   for (S32 i = 0; i < argc; i++)
      size += std::strlen(argv[i] ? argv[i] : "") + 1;
   char** block = static_cast<char**>(std::malloc(size));
   char* text = reinterpret_cast<char*>(block + argc);
   for (S32 i = 0; i < argc; i++)
   {
      const char* argument = argv[i] ? argv[i] : "";
      size_t length = std::strlen(argument) + 1;
      std::memcpy(text, argument, length);
      block[i] = text;
      text += length;
   }
   return block;
}
} // namespace

// --- events ---------------------------------------------------------------------------------------------

SimConsoleEvent::SimConsoleEvent(S32 argc, const char** argv, bool onObject)
    : mArgc(argc), mArgv(copyArguments(argc, argv)), mOnObject(onObject)
{
}

SimConsoleEvent::~SimConsoleEvent()
{
   std::free(mArgv);
}

const char* SimConsoleEvent::call(SimObject* target)
{
   const char** argv = const_cast<const char**>(mArgv);
   if (mOnObject)
      return Con::execute(target, mArgc, argv);
   return Con::executeFunction(mArgc, argv);
}

void SimConsoleEvent::fire(SimObject* target)
{
   char* separator = (!mOnObject && mArgc > 0) ? std::strstr(mArgv[0], "::") : nullptr;
   if (!separator)
   {
      call(target);
      return;
   }
   *separator = 0;
   Namespace* ns = Namespace::obtain(gInternTable->intern(mArgv[0]));
   NamespaceEntry* entry = ns->entryNamed(gInternTable->intern(separator + 2));
   if (entry)
      entry->execute(mArgc, const_cast<const char**>(mArgv), &gEvalState);
}

void CrossThreadCallResult::release(const char* result)
{
   mResult = result ? result : "";
   mSemaphore.release();
}

const char* CrossThreadCallResult::waitForResult()
{
   mSemaphore.acquire();
   return mResult.chars();
}

SimConsoleThreadExecEvent::SimConsoleThreadExecEvent(S32 argc, const char** argv, bool onObject,
                                                     CrossThreadCallResult* result)
    : SimConsoleEvent(argc, argv, onObject), mResult(result)
{
}

SimConsoleThreadExecEvent::~SimConsoleThreadExecEvent()
{
   if (mResult)
      mResult->release("");
}

void SimConsoleThreadExecEvent::fire(SimObject* target)
{
   CrossThreadCallResult* result = mResult;
   mResult = nullptr;
   result->release(call(target));
}

void SimObjectDeleteEvent::fire(SimObject* target)
{
   target->deleteObject();
}

// --- the queue -------------------------------------------------------------------------------------------

namespace Sim
{
void startEventQueue()
{
   QueueLock lock;
   clearEventQueue();
   SimEventQueue& q = queue();
   q.currentTime = 0;
   q.targetTime = 0;
   q.nextSequence = 1;
   q.accepting = true;
   setMainThreadPoster(postWork);
}

void stopAcceptingEvents()
{
   QueueLock lock;
   queue().accepting = false;
}

void clearEventQueue()
{
   std::vector<SimEvent*> events;
   {
      QueueLock lock;
      events = queue().removeEverything();
   }
   for (SimEvent* event : events)
      delete event;
}

U32 queueEvent(SimObject* target, SimEvent* event, U32 time)
{
   QueueLock lock;
   SimEventQueue& q = queue();
   if (!target || !q.accepting)
   {
      delete event;
      return 0;
   }
   event->time = time == TimeNow ? q.currentTime.load() : time;
   event->postTime = q.currentTime;
   event->target = target;
   return q.add(event);
}

void runEventsUntil(U32 targetTime)
{
   QueueLock lock;
   SimEventQueue& q = queue();
   q.targetTime = targetTime;
   q.firingDepth++;
   while (SimEvent* event = q.takeDue(targetTime))
   {
      q.currentTime = event->time;
      if (!event->target->isDeleted())
         event->fire(event->target);
      delete event;
   }
   q.currentTime = targetTime;
   if (--q.firingDepth == 0)
      q.releaseWaiting(targetTime);
}

U32 runCrossThreadCalls()
{
   std::vector<SimEvent*> calls;
   {
      QueueLock lock;
      calls = queue().takeCrossThreadCalls();
   }
   for (SimEvent* event : calls)
   {
      if (!event->target->isDeleted())
         event->fire(event->target);
      delete event;
   }
   return U32(calls.size());
}

void advanceTime(U32 delta)
{
   runEventsUntil(currentTime() + delta);
}

void dropQueuedEvent(U32 id)
{
   SimEvent* dropped;
   {
      QueueLock lock;
      dropped = queue().find(id);
      if (dropped)
         queue().remove(dropped);
   }
   delete dropped;
}

void dropEventsOf(SimObject* object)
{
   // Most objects never had an event: they take no lock. An event another thread queues for the
   // object that is not done before the deletion races with it whatever the lock does.
   if (!SimEventQueue::mayHoldEventsOf(object))
      return;
   QueueLock lock;
   SimEvent* event = queue().removeAllOf(object);
   while (event)
   {
      SimEvent* next = SimEventQueue::nextOfTarget(event);
      delete event;
      event = next;
   }
}

bool isEventPending(U32 id)
{
   QueueLock lock;
   return queue().find(id) != nullptr;
}

S32 eventTimeLeft(U32 id)
{
   return measureEvent(id, [](SimEvent* event) { return event->time - queue().currentTime; });
}

S32 scheduleDuration(U32 id)
{
   return measureEvent(id, [](SimEvent* event) { return event->time - event->postTime; });
}

S32 timeSinceScheduled(U32 id)
{
   return measureEvent(id, [](SimEvent* event) { return queue().currentTime - event->postTime; });
}

U32 currentTime()
{
   return queue().currentTime;
}

U32 targetTime()
{
   return queue().targetTime;
}

U32 queueDeleteOf(SimObject* object)
{
   return queueEvent(object, new SimObjectDeleteEvent(), currentTime() + 1);
}
} // namespace Sim
