/*
 * Reads real time from the shared time source and keeps a virtual clock that only advanceTime
 * moves.
 */
#include "platform/platformTime.h"

#include "platform/timeSource.h"

namespace
{
U32 gVirtualMillis = 0;
} // namespace

namespace Platform
{
U32 realMillis()
{
   return timeSource().tickMilliseconds();
}

U32 virtualMillis()
{
   return gVirtualMillis;
}

void advanceTime(U32 delta)
{
   gVirtualMillis += delta;
}

S64 wallClockSeconds()
{
   S64 nanoseconds = timeSource().wallClockNanoseconds();
   S64 seconds = nanoseconds / 1000000000;
   // Division truncates towards zero, so times before 1970 are rounded down: -1 ns gives quotient
   // 0, remainder -1 and second -1.
   return nanoseconds % 1000000000 < 0 ? seconds - 1 : seconds;
}

U32 getTime()
{
   return U32(U64(wallClockSeconds()));
}
} // namespace Platform
