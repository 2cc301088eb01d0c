#include "platform/threads/semaphore.h"

#include "platform/timeSource.h"

#include <cerrno>
#include <ctime>
#include <semaphore.h>

// Timed waits count their time-out on the platform time source. With the machine's clocks a wait
// sleeps on the semaphore until the time-out; with a replaced clock, which moves only when a test
// moves it, the wait sleeps on the semaphore in short slices and asks the clock after each slice
// whether the time-out has passed.

namespace
{
const U32 kReplacedClockSliceMilliseconds = 2;

// Waits up to 'milliseconds' of real time on CLOCK_MONOTONIC, which does not jump with the
// wall clock; true when a unit was taken.
bool waitRealMilliseconds(sem_t* semaphore, U32 milliseconds)
{
   timespec deadline;
   clock_gettime(CLOCK_MONOTONIC, &deadline);
   deadline.tv_sec += time_t(milliseconds / 1000);
   deadline.tv_nsec += long(milliseconds % 1000) * 1000000;
   if (deadline.tv_nsec >= 1000000000)
   {
      deadline.tv_sec++;
      deadline.tv_nsec -= 1000000000;
   }
   for (;;)
   {
      if (sem_clockwait(semaphore, CLOCK_MONOTONIC, &deadline) == 0)
         return true;
      if (errno != EINTR)
         return false;
   }
}

bool waitWithoutLimit(sem_t* semaphore)
{
   while (sem_wait(semaphore) != 0)
      if (errno != EINTR)
         return false;
   return true;
}

bool waitUntil(sem_t* semaphore, U32 deadline)
{
   Platform::TimeSource& clock = Platform::timeSource();
   bool machineClock = &clock == &Platform::systemTimeSource();
   for (;;)
   {
      if (sem_trywait(semaphore) == 0)
         return true;
      S32 remaining = S32(deadline - clock.tickMilliseconds());
      if (remaining <= 0)
         return false;
      U32 slice = machineClock || U32(remaining) < kReplacedClockSliceMilliseconds
                      ? U32(remaining)
                      : kReplacedClockSliceMilliseconds;
      if (waitRealMilliseconds(semaphore, slice))
         return true;
   }
}
} // namespace

struct CountingSemaphore::PlatformSemaphoreData
{
   sem_t semaphore;
};

CountingSemaphore::CountingSemaphore(S32 initialCount) : mData(new PlatformSemaphoreData)
{
   sem_init(&mData->semaphore, 0, unsigned(initialCount < 0 ? 0 : initialCount));
}

CountingSemaphore::~CountingSemaphore()
{
   sem_destroy(&mData->semaphore);
   delete mData;
}

bool CountingSemaphore::acquire(bool block, S32 timeoutMilliseconds)
{
   if (!block)
      return sem_trywait(&mData->semaphore) == 0;
   if (timeoutMilliseconds < 0)
      return waitWithoutLimit(&mData->semaphore);
   return waitUntil(&mData->semaphore, Platform::timeSource().tickMilliseconds() + U32(timeoutMilliseconds));
}

bool CountingSemaphore::acquireUntil(U32 deadlineTick)
{
   return waitUntil(&mData->semaphore, deadlineTick);
}

void CountingSemaphore::release()
{
   sem_post(&mData->semaphore);
}
