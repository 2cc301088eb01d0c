#pragma once

// ITickable: objects that advance in fixed 32-millisecond ticks, are told how far the present
// lies between two ticks, and receive the plain elapsed time as well. Every live tickable is in
// one process-wide list, in the order of construction.

#include "platform/types.h"

/// The tick length in seconds and in milliseconds under the short names source files use.
namespace TickConstants
{
inline constexpr F32 kTickSeconds = 0.032f;
inline constexpr F32 kTickMs = 32.0f;
inline constexpr U32 kTickMilliseconds = 32;
} // namespace TickConstants

class ITickable
{
public:
   /// Tick length in milliseconds and as a mask of its remainder.
   static const U32 TickMs = 1 << 5;
   static const U32 TickMask = TickMs - 1;
   static constexpr F32 TickSec = 0.032f;

   /// 'fraction' of a tick still to go until the next one (0 on a tick boundary).
   virtual void interpolateTick(F32 fraction) = 0;
   virtual void processTick() = 0;
   virtual void advanceTime(F32 seconds) = 0;
   ITickable();
   virtual ~ITickable();
   ITickable(const ITickable&) = delete;
   ITickable& operator=(const ITickable&) = delete;
   /// While off the object receives only advanceTime.
   virtual void enableTicking(bool on) { mProcessingTicks = on; }
   bool isProcessingTicks() const { return mProcessingTicks; }

   /// Advances every tickable by 'elapsedMs': whole ticks up to the tick at or after the new
   /// time, then the interpolation and the elapsed time. True when at least one tick ran.
   static bool advanceTickables(U32 elapsedMs);

   static U32 lastTime();
   static U32 lastTick();
   static U32 lastDelta();

private:
   bool mProcessingTicks = true;
};
