// The script face of the clocks: the local date, seconds since three fixed days, and the
// precision timers.

#include "console/engineAPI.h"
#include "platform/platformTime.h"
#include "platform/platformTimer.h"

#include <cstdio>

namespace
{
/// Seconds from 1970-01-01 UTC to 2004-12-23, 2011-12-22 and 2017-12-20 (each at 00:00 UTC).
const S64 Since05 = 1103760000;
const S64 Since12 = 1324512000;
const S64 Since18 = 1513728000;

S32 secondsSince(S64 day)
{
   // The subtraction is done in 64 bits and only the difference is narrowed: 1103760060 less
   // Since05 gives 60. The result is negative before the day and fits 32 bits for about 68 years
   // after it.
   return S32(Platform::wallClockSeconds() - day);
}
} // namespace

// clang-format off
DefineEngineFunction(getCurrentDate, const char*, (), ,
   "@brief Returns the current local date and time.\n\n"
   "@return \"year month day hour minute\": years since 1900, the month from 0 and the day of the "
   "month from 1, separated by blanks.\n\n"
   "@ingroup Platform")
{
   Platform::LocalTime now;
   Platform::getLocalTime(now);
   // Ample room: the year needs at most 5 digits and the other four fields 3 each, so with the
   // blanks the text has at most 21 characters.
   char text[128];
   // The numbers are not padded and keep their offsets: 5 March 2024 at 14:07 gives "124 2 5 14
   // 7".
   std::snprintf(text, sizeof(text), "%i %i %i %i %i", S32(now.year), S32(now.month), S32(now.monthday),
                 S32(now.hour), S32(now.min));
   // The local array ends with this call, so the text is handed back through the console's return
   // buffer.
   return Con::cstringToReturnBuffer(text);
}

DefineEngineFunction(getSecsSince05, S32, (), ,
   "@brief Returns the seconds since 2004-12-23 00:00 UTC.\n\n@ingroup Platform")
{
   return secondsSince(Since05);
}

DefineEngineFunction(getSecsSince12, S32, (), ,
   "@brief Returns the seconds since 2011-12-22 00:00 UTC.\n\n@ingroup Platform")
{
   return secondsSince(Since12);
}

DefineEngineFunction(getSecsSince18, S32, (), ,
   "@brief Returns the seconds since 2017-12-20 00:00 UTC.\n\n@ingroup Platform")
{
   return secondsSince(Since18);
}

DefineEngineFunction(startPrecisionTimer, S32, (), ,
   "@brief Starts a high resolution timer.\n\n"
   "@return The id of the timer; ids are never used twice.\n"
   "@see peekPrecisionTimer()\n@see stopPrecisionTimer()\n@ingroup Platform")
{
   // The unsigned id goes to scripts as a signed number; the peek and stop functions cast it back.
   return S32(PrecisionTimers::start());
}

DefineEngineFunction(peekPrecisionTimer, S32, ( S32 id ), ,
   "@brief Reads a high resolution timer.\n\n"
   "@param id The id of a timer started with startPrecisionTimer().\n"
   "@return The milliseconds since the timer started, or -1 when no timer has that id.\n"
   "@ingroup Platform")
{
   // A negative id turns into a large unsigned one, -1 into 4294967295, and is looked up like any
   // other.
   return PrecisionTimers::peek(U32(id));
}

DefineEngineFunction(stopPrecisionTimer, S32, ( S32 id ), ,
   "@brief Reads and ends a high resolution timer.\n\n"
   "@param id The id of a timer started with startPrecisionTimer().\n"
   "@return The milliseconds since the timer started, or -1 when no timer has that id.\n"
   "@ingroup Platform")
{
   // The reading is taken before the timer is erased, so a second stop with the same id gives -1.
   return PrecisionTimers::stop(U32(id));
}
// clang-format on

// The clocks only read: whole script runs call them.
MarkReadingFunction(getCurrentDate);
MarkReadingFunction(getSecsSince05);
MarkReadingFunction(getSecsSince12);
MarkReadingFunction(getSecsSince18);
// Starting and stopping a precision timer are left out of these marks because they add and erase
// table entries.
MarkReadingFunction(peekPrecisionTimer);
