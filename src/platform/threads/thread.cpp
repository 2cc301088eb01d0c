#include "platform/threads/thread.h"

#include "core/util/consoleSeam.h"
#include "core/util/vector.h"
#include "platform/threads/mutex.h"
#include "platform/threads/semaphore.h"
#include "platform/threads/threadPlatform.h"
#include "platform/timeSource.h"

#include <climits>

// The OS-side state of a Thread.
struct PlatformThreadRecord
{
   Thread::RunFunction runFunction = nullptr;
   void* argument = nullptr;
   Thread* owner = nullptr;
   /// Held by the running thread from start until its body has returned.
   CountingSemaphore gate{1};
   /// Written by the new thread as its first act.
   std::atomic<U32> osThreadId{0};
   /// 1 while no body runs.
   std::atomic<U32> dead{1};
   /// The last priority asked for; the new thread applies it once its id is known.
   std::atomic<S32> priority{INT_MIN};
};

namespace
{
struct RegistryData
{
   Vector<Thread*> threads;
   Mutex mutex;
};

S32 findRegistered(const RegistryData* registry, U32 osThreadId)
{
   for (U32 i = 0; i < registry->threads.size(); i++)
      if (registry->threads[i]->osThreadId() == osThreadId)
         return S32(i);
   return -1;
}

std::atomic<RegistryData*> gRegistry{nullptr};

// Adds the thread unless an entry with its id is there already.
void registerThread(Thread* thread)
{
   RegistryData* registry = gRegistry.load();
   if (!registry)
      return;
   registry->mutex.acquire();
   if (findRegistered(registry, thread->osThreadId()) < 0)
      registry->threads.push_back(thread);
   registry->mutex.release();
}

void unregisterThread(U32 osThreadId)
{
   RegistryData* registry = gRegistry.load();
   if (!registry)
      return;
   registry->mutex.acquire();
   S32 index = findRegistered(registry, osThreadId);
   if (index >= 0)
      registry->threads.erase(U32(index));
   registry->mutex.release();
}

std::atomic<U32> gMainThreadId{0};

// The thread that loads the library is the main thread until the main loop says otherwise.
const bool gMainThreadRecorded = (recordMainThread(), true);

void applyPriority(PlatformThreadRecord* record)
{
   S32 priority = record->priority.load();
   U32 id = record->osThreadId.load();
   if (priority != INT_MIN && id != 0 && record->dead.load() == 0)
      PlatformThreads::setThreadPriority(id, priority);
}
} // namespace

// Runs on the new thread. After the gate is released the owner may free the record at once, so
// everything needed afterwards is read before.
void Thread::threadEntry(void* parameter)
{
   PlatformThreadRecord* record = static_cast<PlatformThreadRecord*>(parameter);
   U32 id = currentThreadId();
   record->osThreadId.store(id);
   applyPriority(record);
   Thread* owner = record->owner;
   registerThread(owner);
   owner->runBody(record->argument);
   unregisterThread(id);
   bool deleteOwner = owner->autoDelete;
   U32 running = 0;
   record->dead.compare_exchange_strong(running, 1);
   record->gate.release();
   if (deleteOwner)
      delete owner;
}

Thread::Thread(RunFunction function, void* argument, bool, bool autoDeleteSelf)
    : autoDelete(autoDeleteSelf), mRecord(new PlatformThreadRecord)
{
   mRecord->runFunction = function;
   mRecord->argument = argument;
   mRecord->owner = this;
}

// Joins even when the record already reads dead: the ending thread sets dead just before it
// releases the gate, and the gate must not be destroyed under that release.
Thread::~Thread()
{
   shouldStop.store(1);
   join();
   delete mRecord;
}

ThreadHandle Thread::start(void* argument)
{
   mRecord->gate.acquire(true, -1);
   shouldStop.store(0);
   mRecord->dead.store(0);
   if (!mRecord->argument)
      mRecord->argument = argument;

   ThreadHandle handle = 0;
   if (!PlatformThreads::createThread(threadEntry, mRecord, &handle))
   {
      mRecord->dead.store(1);
      mRecord->gate.release();
      Con::errorPrintf("Thread::start - the system could not create a thread");
      return 0;
   }
   return handle;
}

bool Thread::join()
{
   mRecord->gate.acquire(true, -1);
   mRecord->gate.release();
   return true;
}

bool Thread::isAlive() const
{
   return mRecord->dead.load() == 0;
}

void Thread::setPriority(S32 priority)
{
   mRecord->priority.store(priority);
   applyPriority(mRecord);
}

U32 Thread::osThreadId() const
{
   return mRecord->osThreadId.load();
}

void Thread::runBody(void* argument)
{
   if (mRecord->runFunction)
      mRecord->runFunction(argument);
}

void ThreadRegistry::create()
{
   if (!gRegistry.load())
      gRegistry.store(new RegistryData);
}

void ThreadRegistry::destroy()
{
   delete gRegistry.exchange(nullptr);
}

Thread* ThreadRegistry::findThread(U32 osThreadId)
{
   RegistryData* registry = gRegistry.load();
   if (!registry)
      return nullptr;
   registry->mutex.acquire();
   S32 index = findRegistered(registry, osThreadId);
   Thread* thread = index >= 0 ? registry->threads[U32(index)] : nullptr;
   registry->mutex.release();
   return thread;
}

namespace MainThreadAnswer
{
std::atomic<U32> gGeneration{1};
thread_local constinit Kept tKept{0, false};

bool find()
{
   // The generation is read first: a record made while the id is compared leaves the kept answer
   // stale, so the next ask finds it again.
   const U32 generation = gGeneration.load(std::memory_order_acquire);
   const bool isMain = currentThreadId() == gMainThreadId.load();
   tKept = Kept{generation, isMain};
   return isMain;
}

void forgetAll()
{
   // Skips 0, which marks a thread that never asked.
   if (gGeneration.fetch_add(1, std::memory_order_acq_rel) + 1 == 0)
      gGeneration.fetch_add(1, std::memory_order_acq_rel);
}
} // namespace MainThreadAnswer

void recordMainThread()
{
   gMainThreadId.store(currentThreadId());
   MainThreadAnswer::forgetAll();
}

namespace Platform
{
void sleep(U32 milliseconds)
{
   timeSource().sleepMilliseconds(milliseconds);
}
} // namespace Platform
