#pragma once

// OS threads. A Thread runs its run function, or an overridden runBody, on a new OS thread. The
// record's gate semaphore is held from start until the body has returned, so joining is taking
// and releasing the gate. Bodies poll shouldStop; nothing interrupts a body that is blocked.

#include "platform/types.h"

#include <atomic>

struct PlatformThreadRecord;

/// The platform's thread handle; 0 stands for none.
typedef U64 ThreadHandle;

class Thread
{
public:
   typedef void (*RunFunction)(void* argument);

   /// The priority scale of setPriority. Raising above normal is not possible without privilege
   /// here, so values above PriorityNormal run at normal priority.
   enum Priority
   {
      PriorityIdle = -15,
      PriorityLowest = -2,
      PriorityBelowNormal = -1,
      PriorityNormal = 0,
      PriorityAboveNormal = 1,
      PriorityHighest = 2,
      PriorityTimeCritical = 15,
   };

   /// Nothing starts until start(). 'startSuspended' is accepted for callers' sake and ignored.
   Thread(RunFunction function = nullptr, void* argument = nullptr, bool startSuspended = false,
          bool autoDelete = false);
   /// Sets shouldStop and waits for a running body to return. Owners make a blocked body return
   /// first.
   virtual ~Thread();
   Thread(const Thread&) = delete;
   Thread& operator=(const Thread&) = delete;

   /// Starts the body on a new OS thread, first waiting for a previous run of this object to end.
   /// An argument given to the constructor wins over this one. Returns 0 (and prints an error)
   /// when the OS cannot create the thread; the object is then as if it had never started.
   ThreadHandle start(void* argument = nullptr);
   /// Waits until the body has returned; at once when it is not running. Always true.
   bool join();
   /// True from start until the body has returned.
   bool isAlive() const;
   /// Best effort: lowering takes effect; raising leaves the thread at normal priority.
   void setPriority(S32 priority);
   /// The OS id of the thread running the body; 0 before its first start.
   U32 osThreadId() const;

   /// Cooperative stop request: cleared by start, set by the destructor and by owners.
   std::atomic<U32> shouldStop{0};
   /// When true the object deletes itself after its body returns; its owner must not touch it
   /// after start.
   bool autoDelete;

protected:
   /// The body; the base calls the run function with the argument when there is one.
   virtual void runBody(void* argument);

private:
   static void threadEntry(void* record);
   PlatformThreadRecord* mRecord;
};

/// The bookkeeping list of Thread objects whose bodies are running. The application shell creates
/// it before the first thread starts and destroys it after the last has ended; while none exists,
/// threads run unregistered.
class ThreadRegistry
{
public:
   static void create();
   static void destroy();
   /// The running Thread whose OS id is 'osThreadId', or null.
   static Thread* findThread(U32 osThreadId);
};

/// The OS id of the calling thread.
U32 currentThreadId();
/// Records the calling thread as the main thread; the main loop calls it at the start of each pass.
void recordMainThread();

namespace MainThreadAnswer
{
/// Raised by every recordMainThread (and in a forked child, whose one thread has a new id): an
/// answer a thread keeps holds while it was found at the current generation.
extern std::atomic<U32> gGeneration;
struct Kept
{
   U32 generation;
   bool isMain;
};
/// The calling thread's last answer; generation 0 is never current.
extern thread_local constinit Kept tKept;
/// Finds and keeps the calling thread's answer.
bool find();
/// Makes every thread's kept answer stale.
void forgetAll();
} // namespace MainThreadAnswer

/// True on the thread last recorded as the main thread: the thread that loaded the library, then
/// the thread of each main-loop pass. Callbacks ask on every notice, so the answer is kept per
/// thread until the next record.
inline bool isMainThread()
{
   const MainThreadAnswer::Kept& kept = MainThreadAnswer::tKept;
   if (__builtin_expect(kept.generation == MainThreadAnswer::gGeneration.load(std::memory_order_acquire), 1))
      return kept.isMain;
   return MainThreadAnswer::find();
}

namespace Platform
{
/// Suspends the calling thread; goes through the platform time source.
void sleep(U32 milliseconds);
} // namespace Platform
