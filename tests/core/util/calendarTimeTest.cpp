/*
 * Pins down a calendar value that is one signed count of units, where a day number times
 * UnitsPerDay gives midnight. The tests convert fields to a value and back, compare day numbers
 * with outside figures and with a running count, and push fields out of range to see them carry or
 * borrow. The tests of the current time replace the platform's clock, and one also the process's
 * time zone, through scoped objects that undo the change when the test ends.
 */
#include "core/util/calendarTime.h"

#include "platform/timeSource.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

namespace
{
struct Date
{
   S32 year, month, day;
};

// Midnight at the start of the date, so the value is an exact multiple of UnitsPerDay.
CalendarTime dateValue(const Date& d)
{
   return CalendarTime::fromFields(d.year, d.month, d.day, 0, 0, 0, 0);
}

void expectFields(const CalendarTime& t, const CalendarFields& want)
{
   CalendarFields got = t.toFields();
   EXPECT_EQ(want.year, got.year);
   EXPECT_EQ(want.month, got.month);
   EXPECT_EQ(want.day, got.day);
   EXPECT_EQ(want.hour, got.hour);
   EXPECT_EQ(want.minute, got.minute);
   EXPECT_EQ(want.second, got.second);
   EXPECT_EQ(want.fraction, got.fraction);
}

// Kept independent of CalendarTime so that the day count below does not lean on the code it
// checks. 1900 is not a leap year, 2000 is.
bool isLeap(S32 y)
{
   return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Sets TZ for the lifetime of the object and puts the previous zone back.
class ScopedTimeZone
{
public:
   explicit ScopedTimeZone(const char* zone)
   {
      // The old value is copied into a string because setenv may invalidate the pointer getenv
      // returned. mHadOld tells an unset TZ from one set to an empty string, so the destructor can
      // restore either state.
      const char* old = std::getenv("TZ");
      mHadOld = old != nullptr;
      if (old)
         mOld = old;
      setenv("TZ", zone, 1);
      // Changing the environment alone does not reliably reach the C library's zone data; tzset
      // makes it read TZ again.
      tzset();
   }
   ~ScopedTimeZone()
   {
      if (mHadOld)
         setenv("TZ", mOld.c_str(), 1);
      else
         unsetenv("TZ");
      tzset();
   }

private:
   bool mHadOld = false;
   std::string mOld;
};

// Swaps in a manual clock for one test.
class ScopedClock
{
public:
   // The platform is handed a pointer to mClock, so the destructor withdraws it before the member
   // goes away. It sets null, not an earlier source, so two of these must not overlap.
   explicit ScopedClock(S64 wallNanoseconds) : mClock(0, wallNanoseconds)
   {
      Platform::setTimeSource(&mClock);
   }
   ~ScopedClock() { Platform::setTimeSource(nullptr); }

private:
   Platform::ManualTimeSource mClock;
};
} // namespace

TEST(CalendarTime, FixedDatesMatchProlepticGregorianOrdinals)
{
   // Day numbers from Python's date.toordinal(), which counts 0001-01-01 as day 1.
   struct Case
   {
      Date date;
      S64 ordinal;
   } cases[] = {
       {{1, 1, 1}, 1},
       {{1, 12, 31}, 365},
       {{4, 2, 29}, 1155},
       {{100, 3, 1}, 36219},
       {{400, 12, 31}, 146097},
       {{1582, 10, 15}, 577736},
       {{1601, 1, 1}, 584389},
       {{1900, 2, 28}, 693654},
       {{1900, 3, 1}, 693655},
       {{1970, 1, 1}, 719163},
       {{2000, 2, 29}, 730179},
       {{2000, 12, 31}, 730485},
       {{2023, 12, 31}, 738885},
       {{2024, 1, 31}, 738916},
       {{2024, 2, 29}, 738945},
       {{2024, 12, 31}, 739251},
       {{2038, 1, 19}, 744018},
       {{2106, 2, 7}, 768873},
       {{9999, 12, 31}, 3652059},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.date.year << "-" << c.date.month << "-" << c.date.day);
      CalendarTime t = dateValue(c.date);
      EXPECT_EQ(c.ordinal * CalendarTime::UnitsPerDay, t.value());
      expectFields(t, {c.date.year, c.date.month, c.date.day, 0, 0, 0, 0});
   }
   // Both epochs are on the same scale as value(): the Unix one is 719163 days times UnitsPerDay.
   EXPECT_EQ(CalendarTime::UnixEpoch, dateValue({1970, 1, 1}).value());
   EXPECT_EQ(CalendarTime::FileTimeEpoch, dateValue({1601, 1, 1}).value());
}

TEST(CalendarTime, EveryDayFrom1To9999RoundTrips)
{
   // The ordinal runs on across months and years without a reset, so one skipped or doubled day
   // shows up at once. It reaches 3652059 on 9999-12-31.
   S64 ordinal = 1;
   for (S32 year = 1; year <= 9999; year++)
   {
      const S32 lengths[12] = {31, isLeap(year) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      for (S32 month = 1; month <= 12; month++)
      {
         for (S32 day = 1; day <= lengths[month - 1]; day++, ordinal++)
         {
            CalendarTime t = dateValue({year, month, day});
            // ASSERT ends the test at the first wrong day; EXPECT could print millions of
            // failures.
            ASSERT_EQ(ordinal * CalendarTime::UnitsPerDay, t.value()) << year << "-" << month << "-" << day;
            S32 y = 0, m = 0, d = 0;
            t.toFields(&y, &m, &d, nullptr, nullptr, nullptr, nullptr);
            ASSERT_TRUE(y == year && m == month && d == day) << year << "-" << month << "-" << day;
         }
      }
   }
}

TEST(CalendarTime, TimeOfDayRoundTrips)
{
   CalendarFields f{2024, 5, 6, 13, 14, 15, 6789};
   expectFields(CalendarTime::fromFields(f), f);
   CalendarFields last{2024, 12, 31, 23, 59, 59, 99999};
   CalendarTime t = CalendarTime::fromFields(last);
   expectFields(t, last);
   // A second has 100000 units, so one more than fraction 99999 carries through every field up to
   // the year.
   expectFields(CalendarTime(t.value() + 1), {2025, 1, 1, 0, 0, 0, 0});
}

TEST(CalendarTime, OverflowingFieldsCarry)
{
   EXPECT_EQ(CalendarTime::fromFields(2024, 1, 2, 0, 0, 0, 0),
             CalendarTime::fromFields(2024, 1, 1, 23, 59, 60, 0));
   // 150000 units are one second and 50000 units, so second 5 becomes 6.
   expectFields(CalendarTime::fromFields(2024, 3, 1, 10, 0, 5, 150000), {2024, 3, 1, 10, 0, 6, 50000});
   // 47 hours and 120 minutes make 49 hours: two days and one hour after midnight of December 31.
   expectFields(CalendarTime::fromFields(2023, 12, 31, 47, 120, 0, 0), {2024, 1, 2, 1, 0, 0, 0});
   // A day past the month's end runs into the next month.
   expectFields(CalendarTime::fromFields(2023, 2, 29, 0, 0, 0, 0), {2023, 3, 1, 0, 0, 0, 0});
}

TEST(CalendarTime, NegativeFieldsBorrowAndEarlyYearsContinueTheCalendar)
{
   expectFields(CalendarTime::fromFields(2024, 1, 1, 0, 0, -1, 0), {2023, 12, 31, 23, 59, 59, 0});
   expectFields(CalendarTime::fromFields(2024, 3, 1, 0, 0, 0, -1), {2024, 2, 29, 23, 59, 59, 99999});
   // Value 0 is the day before 0001-01-01: the last day of the leap year 0.
   expectFields(CalendarTime(0), {0, 12, 31, 0, 0, 0, 0});
   expectFields(CalendarTime(-1), {0, 12, 30, 23, 59, 59, 99999});
   // Year -400 is divisible by 400, so it has a February 29 even below zero.
   CalendarFields early{-400, 2, 29, 12, 0, 0, 0};
   expectFields(CalendarTime::fromFields(early), early);
}

TEST(CalendarTime, OnlyTheFieldsAskedForAreWritten)
{
   CalendarTime t = CalendarTime::fromFields(2024, 7, 8, 9, 10, 11, 12);
   // -5 is no valid hour or fraction, so a field left unwritten would be noticed.
   S32 hour = -5, fraction = -5;
   t.toFields(nullptr, nullptr, nullptr, &hour, nullptr, nullptr, &fraction);
   EXPECT_EQ(9, hour);
   EXPECT_EQ(12, fraction);
   S32 month = -5;
   t.toFields(nullptr, &month, nullptr, nullptr, nullptr, nullptr, nullptr);
   EXPECT_EQ(7, month);
}

TEST(CalendarTime, NowCountsWholeUtcSecondsOfTheTimeSource)
{
   const S64 seconds = 1700000000; // 2023-11-14 22:13:20 UTC
   // The 987654321 nanoseconds are just short of a full second; they must be dropped, not rounded
   // up.
   ScopedClock clock(seconds * 1000000000 + 987654321);
   CalendarTime t = CalendarTime::now();
   EXPECT_EQ(seconds * CalendarTime::UnitsPerSecond + CalendarTime::UnixEpoch, t.value());
   expectFields(t, {2023, 11, 14, 22, 13, 20, 0});
}

TEST(CalendarTime, NowLocalUsesTheLocalZone)
{
   ScopedClock clock(S64(1700000000) * 1000000000 + 500000000);
   // In a POSIX TZ string the offset is what is added to local time to reach UTC, so -9 means nine
   // hours ahead: 22:13:20 on the 14th becomes 07:13:20 on the 15th.
   ScopedTimeZone zone("JST-9");
   CalendarFields f;
   // A nonzero start value shows that nowLocal writes the fraction too.
   f.fraction = 7;
   f.nowLocal();
   EXPECT_EQ(2023, f.year);
   EXPECT_EQ(11, f.month);
   EXPECT_EQ(15, f.day);
   EXPECT_EQ(7, f.hour);
   EXPECT_EQ(13, f.minute);
   EXPECT_EQ(20, f.second);
   EXPECT_EQ(0, f.fraction);
}
