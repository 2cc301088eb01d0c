#pragma once

// Every clock read and sleep of the system goes through the time source, so tests can replace the
// machine's clocks with one they drive.

#include "platform/types.h"

#include <atomic>

namespace Platform
{
class TimeSource
{
public:
   virtual ~TimeSource() = default;
   /// Monotonic milliseconds since an arbitrary start; wraps as an unsigned 32-bit count.
   virtual U32 tickMilliseconds() = 0;
   /// High-resolution monotonic counter and its ticks per second.
   virtual S64 counter() = 0;
   virtual S64 counterFrequency() = 0;
   /// Wall-clock time as nanoseconds since 1970-01-01 UTC.
   virtual S64 wallClockNanoseconds() = 0;
   /// Blocks the calling thread for about 'milliseconds'.
   virtual void sleepMilliseconds(U32 milliseconds) = 0;
};

/// The machine's clocks.
TimeSource& systemTimeSource();

/// The time source in use; the machine's clocks unless replaced.
TimeSource& timeSource();
/// The time source's monotonic milliseconds.
inline U32 tickMilliseconds()
{
   return timeSource().tickMilliseconds();
}
/// Replaces the time source (null restores the machine's clocks). The caller keeps ownership.
void setTimeSource(TimeSource* source);

/// A clock driven by hand: it moves only when advanced, and sleeping advances it at once.
class ManualTimeSource : public TimeSource
{
public:
   explicit ManualTimeSource(S64 startNanoseconds = 0, S64 wallStartNanoseconds = 0)
      : mNow(startNanoseconds), mWallStart(wallStartNanoseconds)
   {
   }
   /// Sets both clocks again, as a new source would start.
   void reset(S64 startNanoseconds, S64 wallStartNanoseconds = 0)
   {
      mNow.store(startNanoseconds);
      mWallStart = wallStartNanoseconds;
   }
   void advanceNanoseconds(S64 nanoseconds) { mNow.fetch_add(nanoseconds); }
   void advanceMilliseconds(F64 milliseconds) { mNow.fetch_add(S64(milliseconds * 1000000.0)); }

   U32 tickMilliseconds() override { return U32(mNow.load() / 1000000); }
   S64 counter() override { return mNow.load(); }
   S64 counterFrequency() override { return 1000000000; }
   S64 wallClockNanoseconds() override { return mWallStart + mNow.load(); }
   void sleepMilliseconds(U32 milliseconds) override { advanceMilliseconds(milliseconds); }

private:
   // Other threads read the clock while the test advances it.
   std::atomic<S64> mNow;
   S64 mWallStart;
};
} // namespace Platform
