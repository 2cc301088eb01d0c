#pragma once

// GenericTimeSource: a clock that runs over an underlying timer and can be started, paused,
// resumed, stopped and moved. Two timers go with it: RealMSTimer reads the system tick count and
// VirtualMSTimer the virtual clock that the main loop advances by each frame's scaled time, so a
// clock over it follows game time.
//
// All arithmetic is unsigned with wrap-around, like the tick values themselves.

#include "core/stream/streamInterfaces.h"
#include "platform/platformTime.h"
#include "platform/types.h"

/// Milliseconds of the system tick count.
struct RealMSTimer
{
   typedef U32 Tick;
   Tick getTick() const { return Platform::realMillis(); }
};

/// Milliseconds of the virtual clock (game time).
struct VirtualMSTimer
{
   typedef U32 Tick;
   Tick getTick() const { return Platform::virtualMillis(); }
};

template<class Timer, class Tick = typename Timer::Tick>
class GenericTimeSource : public IPositionable<Tick>, public IProcess, public IResettable
{
public:
   GenericTimeSource() = default;
   explicit GenericTimeSource(const Timer& timer) : mTimer(timer) {}

   // Started and paused are flags of their own: every tick value, ~0 included, is a tick a clock
   // can start or pause at (a clock moved back at tick 0 starts at ~0).
   bool isStarted() const { return mStarted; }
   bool isPaused() const { return mPaused; }

   /// Ticks since the start, without the time spent paused; 0 when not started.
   Tick getPosition() override
   {
      if (!isStarted())
         return 0;
      if (isPaused())
         return Tick(mPauseTick - mStartTick);
      return Tick(mTimer.getTick() - mStartTick);
   }

   /// A running or paused clock is moved so that its position becomes 'position' (a paused one
   /// stays paused there). A clock that is not started keeps the value as its start tick.
   void setPosition(Tick position) override
   {
      if (!isStarted())
      {
         mStartTick = position;
         mStarted = true;
         return;
      }
      if (isPaused())
         mStartTick = Tick(mPauseTick - position);
      else
         mStartTick = Tick(mTimer.getTick() - position);
   }

   /// Starts a stopped clock at 0 or resumes a paused one where it was paused.
   void start() override
   {
      Tick now = mTimer.getTick();
      if (isStarted())
      {
         if (isPaused())
         {
            mStartTick = Tick(mStartTick + (now - mPauseTick));
            mPaused = false;
         }
         return;
      }
      mStartTick = now;
      mStarted = true;
      mPaused = false;
   }

   void stop() override { reset(); }

   /// Freezes the position; a paused clock stays paused where it is.
   void pause() override
   {
      if (!isPaused())
      {
         mPauseTick = mTimer.getTick();
         mPaused = true;
      }
   }

   void reset() override { mStarted = mPaused = false; }

private:
   Timer mTimer;
   Tick mStartTick = 0;
   Tick mPauseTick = 0;
   bool mStarted = false;
   bool mPaused = false;
};
