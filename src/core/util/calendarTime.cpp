#include "core/util/calendarTime.h"

#include "platform/timeSource.h"

#include <ctime>

// Divisions round towards minus infinity, so negative fields borrow from the next field and
// times before 0001-01-01 land on the calendar continued backwards. For values that are not
// negative they agree with plain integer division.

namespace
{
constexpr S64 DaysPer400Years = 146097;
constexpr S64 DaysPerCentury = 36524;
constexpr S64 DaysPer4Years = 1461;
constexpr S64 UnitsPerHour = CalendarTime::UnitsPerSecond * 3600;
constexpr S64 UnitsPerMinute = CalendarTime::UnitsPerSecond * 60;

// Days before the start of each month, and the year's length at index 12.
constexpr S32 MonthStarts[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

S64 floorDiv(S64 a, S64 b)
{
   S64 q = a / b;
   return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

S64 floorMod(S64 a, S64 b)
{
   return a - floorDiv(a, b) * b;
}

bool isLeapYear(S64 year)
{
   return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The calendar date of day 'days', counted from 0 for 0001-01-01.
void splitDays(S64 days, S32* year, S32* month, S32* day)
{
   S64 cycles = floorDiv(days, DaysPer400Years);
   S64 rest = floorMod(days, DaysPer400Years);
   S64 centuries = rest / DaysPerCentury; // 4 on the cycle's last day
   rest -= centuries * DaysPerCentury;
   S64 groups = rest / DaysPer4Years;
   rest -= groups * DaysPer4Years;
   S64 years = rest / 365; // 4 on the group's last day
   rest -= years * 365;

   S64 passed = cycles * 400 + centuries * 100 + groups * 4 + years;
   S64 fullYear = passed + 1;
   S32 dayOfYear = S32(rest) + 1;
   if (centuries == 4 || years == 4)
   {
      // The leap day closing a cycle or group belongs to the year just passed.
      fullYear = passed;
      dayOfYear = 366;
   }

   const S32* starts = MonthStarts[isLeapYear(fullYear)];
   S32 m = 1;
   while (dayOfYear > starts[m])
      m++;
   if (year)
      *year = S32(fullYear);
   if (month)
      *month = m;
   if (day)
      *day = dayOfYear - starts[m - 1];
}
} // namespace

CalendarTime CalendarTime::now()
{
   // Whole seconds as the 32-bit count of POSIX time, as the file systems have always stored it.
   U32 seconds = U32(floorDiv(Platform::timeSource().wallClockNanoseconds(), 1000000000));
   return CalendarTime(S64(seconds) * UnitsPerSecond + UnixEpoch);
}

CalendarTime CalendarTime::fromFields(S32 year, S32 month, S32 day, S32 hour, S32 minute, S32 second,
                                      S32 fraction)
{
   S64 s = second + floorDiv(fraction, UnitsPerSecond);
   S64 m = minute + floorDiv(s, 60);
   S64 h = hour + floorDiv(m, 60);

   S64 y = S64(year) - 1;
   S64 days = day + 365 * y + floorDiv(367 * S64(month) - 362, 12) + floorDiv(y, 400) + floorDiv(h, 24) +
              floorDiv(y, 4) - floorDiv(y, 100);
   if (month > 2)
      days -= isLeapYear(year) ? 1 : 2;

   S64 seconds = floorMod(m, 60) * 60 + floorMod(h, 24) * 3600 + days * 86400 + floorMod(s, 60);
   return CalendarTime(seconds * UnitsPerSecond + floorMod(fraction, UnitsPerSecond));
}

CalendarTime CalendarTime::fromFields(const CalendarFields& f)
{
   return fromFields(f.year, f.month, f.day, f.hour, f.minute, f.second, f.fraction);
}

void CalendarTime::toFields(S32* year, S32* month, S32* day, S32* hour, S32* minute, S32* second,
                            S32* fraction) const
{
   if (year || month || day)
      splitDays(floorDiv(mValue, UnitsPerDay) - 1, year, month, day);

   S64 ofDay = floorMod(mValue, UnitsPerDay);
   S64 ofHour = ofDay % UnitsPerHour;
   if (hour)
      *hour = S32(ofDay / UnitsPerHour);
   if (minute)
      *minute = S32(ofHour / UnitsPerMinute);
   if (second)
      *second = S32(ofHour % UnitsPerMinute / UnitsPerSecond);
   if (fraction)
      *fraction = S32(ofHour % UnitsPerSecond);
}

CalendarFields CalendarTime::toFields() const
{
   CalendarFields f;
   toFields(&f.year, &f.month, &f.day, &f.hour, &f.minute, &f.second, &f.fraction);
   return f;
}

void CalendarFields::nowLocal()
{
   time_t seconds = time_t(floorDiv(Platform::timeSource().wallClockNanoseconds(), 1000000000));
   tm local;
   if (!localtime_r(&seconds, &local))
   {
      // Out of the C library's range: fall back to UTC.
      *this = CalendarTime(S64(seconds) * CalendarTime::UnitsPerSecond + CalendarTime::UnixEpoch).toFields();
      return;
   }
   year = local.tm_year + 1900;
   month = local.tm_mon + 1;
   day = local.tm_mday;
   hour = local.tm_hour;
   minute = local.tm_min;
   second = local.tm_sec;
   fraction = 0;
}
