#pragma once

// The sim clock and its event queue. Each event belongs to a target object and fires when sim time
// reaches the event's time; events of equal time fire in the order they were queued. Any thread may
// queue, cancel and query events; firing happens on the thread that advances time (the main
// thread), with the queue's re-entrant lock held, so a firing event may queue or cancel others.
// An event queued while events fire, for a time already reached, waits for the next advance: an
// event that queues itself again for "now" cannot keep one advance going for ever. Queueing,
// cancelling and firing cost O(log n) in the number of queued events. Sim time is an unsigned
// count of milliseconds.

#include "console/sim.h"
#include "core/util/str.h"
#include "platform/threads/semaphore.h"
#include "platform/types.h"

class SimObject;

class SimEvent
{
public:
   virtual ~SimEvent() = default;
   /// Acts on the target when the event's time comes.
   virtual void fire(SimObject* target) = 0;
   /// True for a script call another thread waits on: runCrossThreadCalls fires those early.
   virtual bool isCrossThreadCall() const { return false; }

   U32 postTime = 0;
   U32 time = 0;
   U32 sequence = 0;
   SimObject* target = nullptr;

private:
   friend class SimEventQueue;
   /// Queueing order over the queue's whole life (ids wrap after 2^32 events, this does not).
   U64 mOrder = 0;
   /// Place in the queue's heap, or in its list of events waiting for the next advance.
   U32 mSlot = 0;
   bool mWaitsForNextAdvance = false;
   /// The target's other queued events.
   SimEvent* mPreviousOfTarget = nullptr;
   SimEvent* mNextOfTarget = nullptr;
};

/// A script call: a global function ("Ns::fn" calls that namespace's function) or, with
/// call-on-object, a method of the target. The event keeps its own copy of the arguments.
class SimConsoleEvent : public SimEvent
{
public:
   SimConsoleEvent(S32 argc, const char** argv, bool onObject);
   ~SimConsoleEvent() override;
   void fire(SimObject* target) override;

protected:
   /// Runs the call as a method or as a plain global function; the result text.
   const char* call(SimObject* target);

   S32 mArgc;
   /// One block: the argument pointers followed by the texts.
   char** mArgv;
   bool mOnObject;
};

/// Where a thread that called into script from outside the main thread waits for the result.
class CrossThreadCallResult
{
public:
   CrossThreadCallResult() = default;
   CrossThreadCallResult(const CrossThreadCallResult&) = delete;
   CrossThreadCallResult& operator=(const CrossThreadCallResult&) = delete;

   /// Stores a copy of the result and releases the waiting thread (main thread).
   void release(const char* result);
   /// Blocks until release; the result stays valid while this record lives.
   const char* waitForResult();

private:
   CountingSemaphore mSemaphore{0};
   String mResult;
};

/// A script call made for another thread. An event dropped before it fires (its object deleted, the
/// sim shutting down) releases the waiting thread with an empty result.
class SimConsoleThreadExecEvent : public SimConsoleEvent
{
public:
   SimConsoleThreadExecEvent(S32 argc, const char** argv, bool onObject, CrossThreadCallResult* result);
   ~SimConsoleThreadExecEvent() override;
   void fire(SimObject* target) override;
   bool isCrossThreadCall() const override { return true; }

private:
   CrossThreadCallResult* mResult;
};

/// Deletes its target.
class SimObjectDeleteEvent : public SimEvent
{
public:
   void fire(SimObject* target) override;
};

namespace Sim
{
/// The time that means "the current time" to queueEvent.
const U32 TimeNow = 0xFFFFFFFF;

/// Queues the event (which the queue then owns) for the target at 'time'; answers its id. A null
/// target, a sim that is not running or one that is shutting down refuses the event: it is
/// destroyed without firing and the answer is 0.
U32 queueEvent(SimObject* target, SimEvent* event, U32 time);
/// Fires every event due by 'targetTime' in order, then makes it the current time.
void runEventsUntil(U32 targetTime);
/// Fires the script calls other threads are waiting on (and no other event) at once, in the order
/// they were queued; answers how many ran. For a main thread that waits on such a thread.
U32 runCrossThreadCalls();
void advanceTime(U32 delta);
void dropQueuedEvent(U32 id);
void dropEventsOf(SimObject* object);
bool isEventPending(U32 id);
S32 eventTimeLeft(U32 id);
S32 scheduleDuration(U32 id);
S32 timeSinceScheduled(U32 id);
U32 currentTime();
U32 targetTime();
/// Deletes the object at the next tick (current time + 1).
U32 queueDeleteOf(SimObject* object);

/// Start-up and shutdown of the queue (Sim::startUp and Sim::shutDown): the clock at 0 and the
/// queue accepting events, or refusing them and emptied without firing.
void startEventQueue();
void stopAcceptingEvents();
void clearEventQueue();
} // namespace Sim
