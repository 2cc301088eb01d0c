#pragma once

// Calendar times of the engine's own file systems: one signed 64-bit count of hundred-thousandths
// of a second on the proleptic Gregorian calendar, arranged so that 0001-01-01 00:00:00 is day 1.
// Later times are greater, and 0 stands for "no time".

#include "platform/types.h"

#include <compare>

/// A time split into its calendar fields.
struct CalendarFields
{
   S32 year = 0;     ///< full year, such as 2024
   S32 month = 0;    ///< 1 to 12
   S32 day = 0;      ///< day of the month, 1 to 31
   S32 hour = 0;     ///< 0 to 23
   S32 minute = 0;   ///< 0 to 59
   S32 second = 0;   ///< 0 to 59
   S32 fraction = 0; ///< hundred-thousandths of the second, 0 to 99999

   /// Fills the fields with the current local date and time; the fraction is 0.
   void nowLocal();
};

class CalendarTime
{
public:
   static constexpr S64 UnitsPerSecond = 100000;
   static constexpr S64 UnitsPerDay = UnitsPerSecond * 86400;
   /// 1970-01-01 00:00:00, the start of POSIX time.
   static constexpr S64 UnixEpoch = 6213568320000000LL;
   /// 1601-01-01 00:00:00, the start of native file times counted in 100-nanosecond units.
   static constexpr S64 FileTimeEpoch = 5049120960000000LL;

   constexpr CalendarTime() = default;
   constexpr explicit CalendarTime(S64 value) : mValue(value) {}

   constexpr S64 value() const { return mValue; }
   constexpr auto operator<=>(const CalendarTime&) const = default;

   /// The current UTC time in whole seconds.
   static CalendarTime now();

   /// Builds a time from fields. Fractions, seconds, minutes and hours past their range carry into
   /// the next field; negative ones borrow from it, and years before 1 continue the calendar
   /// backwards (year 0 is the leap year before year 1).
   static CalendarTime fromFields(S32 year, S32 month, S32 day, S32 hour, S32 minute, S32 second,
                                  S32 fraction);
   static CalendarTime fromFields(const CalendarFields& fields);

   /// Fills each output that is not null. The date is worked out only when year, month or day is
   /// asked for.
   void toFields(S32* year, S32* month, S32* day, S32* hour, S32* minute, S32* second, S32* fraction) const;
   CalendarFields toFields() const;

private:
   S64 mValue = 0;
};
