#pragma once

// Asynchronous update threads poll a list of objects on their own thread. Each object's update is
// called once per pass and the object stays in the list for as long as update returns true. An
// AsyncUpdateThread runs a pass each time it is triggered; an AsyncPeriodicUpdateThread also runs
// one each period.
//
// To stop a thread its owner sets shouldStop, triggers it, joins it and drops its reference.

#include "core/util/str.h"
#include "platform/threads/semaphore.h"
#include "platform/threads/thread.h"
#include "platform/threads/threadSafeDeque.h"
#include "platform/threads/threadSafeRefCount.h"

#include <atomic>

/// An object polled by an update thread. Its update runs on that thread: the object does its
/// own locking against the threads that own it.
class IPolled
{
public:
   virtual ~IPolled() = default;
   /// Does a bounded piece of work; true asks to be polled again, false leaves the list.
   virtual bool update() = 0;
};

/// The polled objects, held as raw pointers: the list does not own them.
class AsyncUpdateList : public ThreadSafeRefCount<AsyncUpdateList>
{
public:
   AsyncUpdateList() = default;
   /// Forgets the objects without polling or deleting them.
   virtual ~AsyncUpdateList() = default;
   /// One pass: polls every object once, in order, unless 'timeoutMilliseconds' (-1: no limit)
   /// runs out first. Only the update thread calls it.
   virtual void process(S32 timeoutMilliseconds = -1);
   /// Appends an object at the back; any thread may call it.
   virtual void add(IPolled* item);

private:
   ThreadSafeDeque<IPolled*> mItems;
};

class AsyncUpdateThread : public Thread, public ThreadSafeRefCount<AsyncUpdateThread>
{
public:
   /// Not started: the owner calls start.
   AsyncUpdateThread(const char* name, AsyncUpdateList* updateList);
   /// Stops and joins a body that still runs, so the thread may be deleted in any state.
   ~AsyncUpdateThread() override;

   const String& name() const { return mName; }

   /// Waits until a pass is due.
   virtual void waitForUpdate();
   /// Asks for one pass as soon as possible; triggers that arrive before the pass starts fold
   /// into it.
   virtual void triggerUpdate();

protected:
   void runBody(void* argument) override;
   /// Takes the pending trigger, waiting for it without limit or, when 'limited', until the
   /// platform tick count reaches 'deadlineTick'; false when none came.
   bool takeTrigger(bool limited, U32 deadlineTick);

private:
   String mName;
   CountingSemaphore mUpdateEvent{0};
   std::atomic<bool> mTriggered{false};
   ThreadSafeRef<AsyncUpdateList> mUpdateList;
};

class AsyncPeriodicUpdateThread : public AsyncUpdateThread
{
public:
   /// The first periodic pass is due one period after construction. Periods that pass while the
   /// thread is busy fold into one pass; a period of 0 gives a single pass.
   AsyncPeriodicUpdateThread(const char* name, AsyncUpdateList* updateList, U32 periodMilliseconds);

   /// Waits for a trigger or the next period, whichever comes first.
   void waitForUpdate() override;

private:
   U32 mPeriod;
   U32 mNextDue;
   bool mArmed = true;
};
