/*
 * Turns the clock readings of successive passes into smoothed frame periods and writes their
 * reciprocals to console variables. Each update measures against the readings stored by the one
 * before, so the first pass after reset() only stores them.
 */
#include "util/fpsTracker.h"

#include "console/console.h"
#include "platform/platformTime.h"

#include <cstdio>

FPSTracker gFPS;

namespace
{
void writeRate(const char* name, F32 period)
{
   char text[32];
   std::snprintf(text, sizeof(text), "%4.1f", 1.0f / period);
   Con::writeVariable(name, text);
}

F32 smoothed(F32 previous, F32 sample)
{
   // An exponential average: 0.020 followed by a sample of 0.030 gives 0.0186 + 0.0021 = 0.0207.
   return F32(previous * (1.0 - FPSTracker::Smoothing) + sample * FPSTracker::Smoothing);
}
} // namespace

F32 FPSTracker::realSeconds() const
{
   return F32(Platform::realMillis() - mRealBase) / 1000.0f;
}

void FPSTracker::reset()
{
   mRealBase = Platform::realMillis();
   mLastReal = 0.0f;
   mRealPeriod = 0.0f;
   mSlowestPeriod = 0.000001f;
   mFastestPeriod = 1.0f;
   mLastVirtual = 0.0f;
   mVirtualPeriod = 0.0f;
   mFrames = 0;
   // Read after mRealBase is set, so the time counts from this reset.
   mNextPublish = realSeconds() + mPublishInterval;
}

void FPSTracker::update()
{
   const F32 real = realSeconds();
   const F32 virtualTime = F32(Platform::virtualMillis()) / 1000.0f;

   mFrames++;
   if (mFrames > 1)
   {
      mRealPeriod = smoothed(mRealPeriod, real - mLastReal);
      mVirtualPeriod = smoothed(mVirtualPeriod, virtualTime - mLastVirtual);
      if (mFrames > 10)
      {
         if (mRealPeriod > mSlowestPeriod)
            mSlowestPeriod = mRealPeriod;
         if (mRealPeriod < mFastestPeriod)
            mFastestPeriod = mRealPeriod;
      }
   }
   mLastReal = real;
   mLastVirtual = virtualTime;

   // With the interval of 0.25, publishing at 10.0 sets 10.25, and the next publication waits
   // until 10.75 has passed.
   if (real - mNextPublish > 0.5f)
   {
      publish();
      mNextPublish = real + mPublishInterval;
   }
}

void FPSTracker::publish()
{
   writeRate("fps::real", mRealPeriod);
   // The longest period gives the lowest rate: 0.05 seconds is written as 20.0.
   writeRate("fps::realMin", mSlowestPeriod);
   writeRate("fps::realMax", mFastestPeriod);
   writeRate("fps::virtual", mVirtualPeriod);
}

ConsoleFunction(resetFPSTracker, void, 1, 1, "")
{
   gFPS.reset();
}
