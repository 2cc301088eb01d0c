#include "platform/threads/thread.h"
#include "platform/threads/threadPlatform.h"

#include <atomic>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
struct EntryCall
{
   PlatformThreads::Entry entry;
   void* parameter;
};

std::atomic<U32> gFailingCreations{0};

void* posixEntry(void* call)
{
   EntryCall copy = *static_cast<EntryCall*>(call);
   delete static_cast<EntryCall*>(call);
   copy.entry(copy.parameter);
   return nullptr;
}

bool takeInjectedFailure()
{
   U32 left = gFailingCreations.load();
   while (left > 0)
      if (gFailingCreations.compare_exchange_weak(left, left - 1))
         return true;
   return false;
}

// Nice value for a priority of the Windows scale: below normal is lowered in steps of five, idle
// is the lowest; normal and above stay at 0, since raising needs privilege.
int niceForPriority(S32 priority)
{
   if (priority >= Thread::PriorityNormal)
      return 0;
   if (priority <= Thread::PriorityIdle)
      return 19;
   return -priority * 5;
}
} // namespace

namespace PlatformThreads
{
// Threads are detached: nobody joins them through pthreads (joining is the gate), and a joinable
// thread that is never joined would keep its stack.
bool createThread(Entry entry, void* parameter, ThreadHandle* handle)
{
   if (takeInjectedFailure())
      return false;
   pthread_attr_t attributes;
   pthread_attr_init(&attributes);
   pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
   EntryCall* call = new EntryCall{entry, parameter};
   pthread_t thread;
   int error = pthread_create(&thread, &attributes, posixEntry, call);
   pthread_attr_destroy(&attributes);
   if (error != 0)
   {
      delete call;
      return false;
   }
   *handle = ThreadHandle(thread);
   return true;
}

// Linux keeps a nice value per thread. A refused change (raising without privilege) is ignored.
void setThreadPriority(U32 osThreadId, S32 priority)
{
   setpriority(PRIO_PROCESS, id_t(osThreadId), niceForPriority(priority));
}

// Linux keeps 15 bytes of a thread's name.
void setCurrentThreadName(const char* name)
{
   char shortName[16] = {};
   if (name)
      for (U32 i = 0; i < 15 && name[i]; ++i)
         shortName[i] = name[i];
   pthread_setname_np(pthread_self(), shortName);
}

void failNextThreadCreations(U32 count)
{
   gFailingCreations.store(count);
}
} // namespace PlatformThreads

namespace
{
/// The calling thread's id once asked (0 before): gettid is a system call, and sight and movement
/// ask for the id on every unit's tick. A thread keeps its id, except the one thread of a forked
/// child, which asks anew.
thread_local U32 tThreadId = 0;

void forgetThreadIdInChild()
{
   tThreadId = 0;
   MainThreadAnswer::forgetAll();
}
} // namespace

U32 currentThreadId()
{
   if (tThreadId == 0)
   {
      static const int forkHook = pthread_atfork(nullptr, nullptr, forgetThreadIdInChild);
      (void)forkHook;
      tThreadId = U32(gettid());
   }
   return tThreadId;
}
