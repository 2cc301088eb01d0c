#pragma once

// Interval timers and the time manager that paces the main loop.
//
// PlatformTimer measures whole milliseconds since its last restart; the native timer carries the
// fraction of a millisecond of each reading into the next interval, so a chain of readings, each
// followed by a restart, adds up to the whole milliseconds of the total time. Everything that
// measures short intervals makes its timers with PlatformTimer::makeNative.

#include "core/util/journal/journaledSignal.h"
#include "platform/types.h"

class PlatformTimer
{
public:
   virtual ~PlatformTimer() = default;
   /// Whole milliseconds since the last restart (or construction).
   virtual S32 elapsedMs() = 0;
   /// Starts a new interval at the moment of the last reading, so no time is lost in between.
   virtual void restart() = 0;

   /// A new timer over the platform's high-resolution counter; the caller owns it.
   static PlatformTimer* makeNative();
};

/// Paces the main loop: once per pass it waits out what is left of the pass's minimum length and
/// raises its time event with the milliseconds the pass took. The wait keeps a running loop from
/// spinning, so a pass after which the loop ends (a quit is pending, or pacing is off) skips it and
/// raises the event with at least the minimum length all the same.
class TimeManager
{
public:
   typedef JournaledSignal<void(S32)> TimeEvent;

   /// Attaches itself to the process signal (order 0.75).
   TimeManager();
   ~TimeManager();
   TimeManager(const TimeManager&) = delete;
   TimeManager& operator=(const TimeManager&) = delete;

   /// Minimum length of a pass while a window of the program has focus; 5 at first.
   void setForegroundInterval(U32 milliseconds) { mForegroundInterval = milliseconds; }
   /// Minimum length of a pass while no window of the program has focus; 10 at first.
   void setBackgroundInterval(U32 milliseconds) { mBackgroundInterval = milliseconds; }
   /// Whether passes wait out their minimum length (true at first); the shell turns it off for
   /// the last pass of its exit.
   void setPacing(bool paced) { mPaced = paced; }
   /// Raised once per pass with the elapsed milliseconds; the shell's time handler listens.
   TimeEvent& timeEvent() { return mTimeEvent; }

   /// Set by the main loop each pass: true while no window of the program has focus.
   bool mBackground = false;

private:
   void onProcess();

   PlatformTimer* mTimer;
   U32 mForegroundInterval = 5;
   U32 mBackgroundInterval = 10;
   bool mPaced = true;
   TimeEvent mTimeEvent;
};

namespace Platform
{
/// Bound by the console as "$platform::backgroundSleepTime" (200) and
/// "$platform::timeManagerProcessInterval" (1); the shell copies them, limited to 1..200, into
/// the time manager's intervals before each pass.
extern S32 backgroundSleepTime;
extern S32 timeManagerProcessInterval;
} // namespace Platform

/// The console's precision timers: native timers named by ids that start at 1 and are never
/// reused. A timer runs from its start and is never restarted.
namespace PrecisionTimers
{
U32 start();
/// Milliseconds since the timer started, or -1 when no timer has that id.
S32 peek(U32 id);
/// As peek, then the timer is deleted.
S32 stop(U32 id);
} // namespace PrecisionTimers
