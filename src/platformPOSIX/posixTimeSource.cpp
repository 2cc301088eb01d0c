/*
 * Gives callers of timeSource() the installed replacement clock or, while there is none, one
 * shared source over the POSIX clocks.
 */
#include "platform/timeSource.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace
{
S64 readClock(clockid_t clock)
{
   timespec ts;
   clock_gettime(clock, &ts);
   return S64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

class PosixTimeSource : public Platform::TimeSource
{
public:
   // The cast keeps the low 32 bits, so the count wraps after about 49.7 days.
   U32 tickMilliseconds() override { return U32(readClock(CLOCK_MONOTONIC) / 1000000); }
   S64 counter() override { return readClock(CLOCK_MONOTONIC); }
   S64 counterFrequency() override { return 1000000000; }
   S64 wallClockNanoseconds() override { return readClock(CLOCK_REALTIME); }
   void sleepMilliseconds(U32 milliseconds) override
   {
      timespec ts;
      ts.tv_sec = milliseconds / 1000;
      ts.tv_nsec = long(milliseconds % 1000) * 1000000;
      // An interrupted sleep leaves the remaining time in ts, so the next round waits just for the
      // rest.
      while (clock_nanosleep(CLOCK_MONOTONIC, 0, &ts, &ts) == EINTR)
      {
      }
   }
};

std::atomic<Platform::TimeSource*> gReplacement{nullptr};
} // namespace

namespace Platform
{
TimeSource& systemTimeSource()
{
   static PosixTimeSource source;
   return source;
}

TimeSource& timeSource()
{
   TimeSource* replacement = gReplacement.load(std::memory_order_acquire);
   return replacement ? *replacement : systemTimeSource();
}

void setTimeSource(TimeSource* source)
{
   // The source is not owned and must outlive its use; null restores the system clock.
   gReplacement.store(source, std::memory_order_release);
}
} // namespace Platform
