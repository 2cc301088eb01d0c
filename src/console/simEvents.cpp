#include "console/simEvents.h"

#include "console/consoleCalls.h"
#include "console/consoleDictionary.h"
#include "console/consoleInternal.h"
#include "console/simObject.h"
#include "console/simSet.h"
#include "core/util/journal/simEventQueue.h"
#include "platform/threads/mutex.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace
{
/// The queue: a list ordered by time (equal times in queueing order) under one re-entrant lock.
/// It is never destroyed, so threads that still post after the sim has gone find a lock that lives.
struct EventQueue
{
   Mutex mutex;
   SimEvent* head = nullptr;
   std::atomic<U32> currentTime{0};
   std::atomic<U32> targetTime{0};
   U32 nextSequence = 1;
   bool accepting = false;
};

EventQueue& queue()
{
   static EventQueue* instance = new EventQueue();
   return *instance;
}

class QueueLock
{
public:
   QueueLock() { queue().mutex.acquire(); }
   ~QueueLock() { queue().mutex.release(); }
   QueueLock(const QueueLock&) = delete;
   QueueLock& operator=(const QueueLock&) = delete;
};

/// The queued event with that id, or null; the caller holds the lock.
SimEvent* findEvent(U32 id)
{
   for (SimEvent* walk = queue().head; walk; walk = walk->nextEvent)
      if (walk->sequence == id)
         return walk;
   return nullptr;
}

/// Answers 'measure' of the event with that id under the lock; 0 when there is none.
template<class Measure> S32 measureEvent(U32 id, Measure measure)
{
   QueueLock lock;
   SimEvent* event = findEvent(id);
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
   EventQueue& q = queue();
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
   SimEvent* list;
   {
      QueueLock lock;
      list = queue().head;
      queue().head = nullptr;
   }
   while (list)
   {
      SimEvent* next = list->nextEvent;
      delete list;
      list = next;
   }
}

U32 queueEvent(SimObject* target, SimEvent* event, U32 time)
{
   QueueLock lock;
   EventQueue& q = queue();
   if (!target || !q.accepting)
   {
      delete event;
      return 0;
   }
   event->time = time == TimeNow ? q.currentTime.load() : time;
   event->postTime = q.currentTime;
   event->target = target;
   event->sequence = q.nextSequence++;

   SimEvent** link = &q.head;
   while (*link && (*link)->time <= event->time)
      link = &(*link)->nextEvent;
   event->nextEvent = *link;
   *link = event;
   return event->sequence;
}

void runEventsUntil(U32 targetTime)
{
   QueueLock lock;
   EventQueue& q = queue();
   q.targetTime = targetTime;
   while (q.head && q.head->time <= targetTime)
   {
      SimEvent* event = q.head;
      q.head = event->nextEvent;
      q.currentTime = event->time;
      if (!event->target->isDeleted())
         event->fire(event->target);
      delete event;
   }
   q.currentTime = targetTime;
}

void advanceTime(U32 delta)
{
   runEventsUntil(currentTime() + delta);
}

void dropQueuedEvent(U32 id)
{
   SimEvent* dropped = nullptr;
   {
      QueueLock lock;
      for (SimEvent** link = &queue().head; *link; link = &(*link)->nextEvent)
         if ((*link)->sequence == id)
         {
            dropped = *link;
            *link = dropped->nextEvent;
            break;
         }
   }
   delete dropped;
}

void dropEventsOf(SimObject* object)
{
   QueueLock lock;
   SimEvent** link = &queue().head;
   while (*link)
   {
      SimEvent* event = *link;
      if (event->target != object)
      {
         link = &event->nextEvent;
         continue;
      }
      *link = event->nextEvent;
      delete event;
   }
}

bool isEventPending(U32 id)
{
   QueueLock lock;
   return findEvent(id) != nullptr;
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
