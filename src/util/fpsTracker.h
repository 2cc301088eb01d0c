#pragma once

// FPSTracker: the engine's frame-rate tracker. The main loop updates it once per pass; it smooths
// the time between passes in real time and in virtual time and publishes the rates to scripts as
// "$fps::real", "$fps::realMin", "$fps::realMax" and "$fps::virtual", about every three quarters
// of a second. The minimum and maximum ignore the first ten passes after a reset.

#include "platform/types.h"

class FPSTracker
{
public:
   /// Weight of the newest period in the smoothed periods.
   static constexpr F32 Smoothing = 0.07f;

   FPSTracker() { reset(); }

   /// Starts over: no periods, no frames, the next publication a quarter second from now.
   void reset();
   /// One pass: smooths the periods since the last update and publishes when due.
   void update();

   F32 realPeriod() const { return mRealPeriod; }
   F32 virtualPeriod() const { return mVirtualPeriod; }
   U32 frames() const { return mFrames; }

private:
   /// Real seconds since the last reset. Counted from the reset rather than from the system's start,
   /// so a float keeps millisecond precision however long the machine has been up.
   F32 realSeconds() const;
   void publish();

   U32 mRealBase = 0;
   F32 mLastReal = 0.0f;
   F32 mRealPeriod = 0.0f;
   F32 mSlowestPeriod = 0.000001f;
   F32 mFastestPeriod = 1.0f;
   F32 mLastVirtual = 0.0f;
   F32 mVirtualPeriod = 0.0f;
   U32 mFrames = 0;
   F32 mNextPublish = 0.0f;
   F32 mPublishInterval = 0.25f;
};

/// The process's tracker.
extern FPSTracker gFPS;
