#pragma once

// The system's clocks and calendar helpers: the tick count, the virtual clock the simulation
// advances, wall-clock seconds and local calendar times.

#include "core/util/str.h"
#include "platform/platformFile.h"
#include "platform/types.h"

namespace Platform
{
/// A broken-down local calendar time.
struct LocalTime
{
   U8 sec = 0;
   U8 min = 0;
   U8 hour = 0;
   /// 0-11.
   U8 month = 0;
   /// 1-31.
   U8 monthday = 0;
   /// 0-6, 0 = Sunday.
   U8 weekday = 0;
   /// Years since 1900.
   U16 year = 0;
   /// 0-365.
   U16 yearday = 0;
   bool isdst = false;
};

/// The system tick count in milliseconds; it wraps after about 49.7 days, so compare as unsigned.
U32 realMillis();
/// The virtual clock: milliseconds the main loop has advanced it by.
U32 virtualMillis();
void advanceTime(U32 delta);

/// Seconds since 1970-01-01 UTC (the low 32 bits).
U32 getTime();
/// The same, all 64 bits.
S64 wallClockSeconds();
/// The current local time.
void getLocalTime(LocalTime& out);
/// A native file time as local time; an all-zero record when it cannot be converted. Years
/// before 1900 give year 0.
void fileToLocalTime(const FileTime& fileTime, LocalTime* out);
/// The date in the user's short date format, a tab, and the time in the user's time format.
String localTimeToString(const LocalTime& time);
} // namespace Platform
