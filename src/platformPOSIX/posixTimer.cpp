// The native interval timer, over the time source's high-resolution counter (the tick count when
// the counter reports no frequency).

#include "platform/platformTimer.h"
#include "platform/timeSource.h"

#include <cmath>

namespace
{
class Win32Timer : public PlatformTimer
{
public:
   Win32Timer()
   {
      Platform::TimeSource& clock = Platform::timeSource();
      mFrequency = clock.counterFrequency();
      mUsingCounter = mFrequency > 0;
      if (mUsingCounter)
         mStartCounter = mCurrentCounter = clock.counter();
      else
         mStartTick = mCurrentTick = clock.tickMilliseconds();
   }

   S32 elapsedMs() override
   {
      Platform::TimeSource& clock = Platform::timeSource();
      if (!mUsingCounter)
      {
         mCurrentTick = clock.tickMilliseconds();
         return S32(mCurrentTick - mStartTick);
      }
      mCurrentCounter = clock.counter();
      F64 elapsed = F64(mCurrentCounter - mStartCounter) * 1000.0 / F64(mFrequency) + mCarriedFraction;
      // The whole milliseconds come from a single-precision floor; whatever that leaves over
      // (below one millisecond while the interval is short) goes into the next interval.
      U32 whole = U32(U64(S64(std::floor(F32(elapsed)))));
      mNextFraction = elapsed - F64(whole);
      return S32(whole);
   }

   void restart() override
   {
      mStartTick = mCurrentTick;
      mStartCounter = mCurrentCounter;
      mCarriedFraction = mNextFraction;
   }

private:
   U32 mStartTick = 0;
   U32 mCurrentTick = 0;
   S64 mStartCounter = 0;
   S64 mCurrentCounter = 0;
   S64 mFrequency = 0;
   F64 mCarriedFraction = 0.0;
   F64 mNextFraction = 0.0;
   bool mUsingCounter = false;
};
} // namespace

PlatformTimer* PlatformTimer::makeNative()
{
   return new Win32Timer();
}
