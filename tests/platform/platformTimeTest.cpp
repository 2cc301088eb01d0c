/*
 * Checks the platform clocks and the conversions from clock and file times to calendar fields. A
 * manual time source supplies the instant and a pinned UTC environment supplies the zone, so the
 * expected fields are constants. The time source is global and refers to a clock on the test's
 * stack, so it is reset to null before the test returns.
 */
#include "platform/platformTime.h"

#include "platform/platformSystemInfo.h"
#include "platform/timeSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace
{
/// 2018-03-05 14:07:30 UTC.
const S64 kMarch5th2018 = 1520258850;

/// Pins the time zone and the time locale for one test and restores them.
class PinnedEnvironment
{
public:
   PinnedEnvironment()
   {
      save("TZ", mTimeZone);
      save("LC_ALL", mLocale);
      setenv("TZ", "UTC0", 1);
      setenv("LC_ALL", "C", 1);
      // The C library keeps the zone it has parsed; tzset makes it read TZ again, here and after
      // the restore.
      tzset();
   }
   ~PinnedEnvironment()
   {
      restore("TZ", mTimeZone);
      restore("LC_ALL", mLocale);
      tzset();
   }

private:
   static void save(const char* name, std::string& value)
   {
      const char* old = std::getenv(name);
      // The one-character marker stands for a variable that was not set, which an empty string
      // could not tell from one set to nothing.
      value = old ? old : "\x01";
   }
   static void restore(const char* name, const std::string& value)
   {
      if (value == "\x01")
         unsetenv(name);
      else
         setenv(name, value.c_str(), 1);
   }
   std::string mTimeZone;
   std::string mLocale;
};

Platform::FileTime fileTimeOf(S64 unixSeconds)
{
   // File times count 100 ns ticks, 10000000 a second. A negative second count wraps in U64, and
   // adding the epoch offset wraps it back to the right tick.
   U64 ticks = U64(unixSeconds) * 10000000 + Platform::FileTimeOfUnixEpoch;
   Platform::FileTime time;
   time.low = U32(ticks);
   time.high = U32(ticks >> 32);
   return time;
}
} // namespace

TEST(PlatformTimeTest, ClocksComeFromTheTimeSource)
{
   // The first argument is the counter and the second the wall time at counter zero, so 5 s on the
   // counter also moves getTime on by 5.
   Platform::ManualTimeSource clock(5000000000LL, kMarch5th2018 * 1000000000LL);
   Platform::setTimeSource(&clock);
   EXPECT_EQ(Platform::realMillis(), 5000u);
   EXPECT_EQ(Platform::getTime(), U32(kMarch5th2018 + 5));
   Platform::setTimeSource(nullptr);

   U32 before = Platform::virtualMillis();
   Platform::advanceTime(1024);
   EXPECT_EQ(Platform::virtualMillis() - before, 1024u);
}

TEST(PlatformTimeTest, LocalTimeFields)
{
   PinnedEnvironment environment;
   Platform::ManualTimeSource clock(0, kMarch5th2018 * 1000000000LL);
   Platform::setTimeSource(&clock);
   Platform::LocalTime now;
   Platform::getLocalTime(now);
   Platform::setTimeSource(nullptr);
   // Years count from 1900 and months from 0. The day of the year is 31 + 28 + 5 - 1 = 63.
   EXPECT_EQ(now.year, 118);
   EXPECT_EQ(now.month, 2);
   EXPECT_EQ(now.monthday, 5);
   EXPECT_EQ(now.hour, 14);
   EXPECT_EQ(now.min, 7);
   EXPECT_EQ(now.sec, 30);
   EXPECT_EQ(now.weekday, 1);
   EXPECT_EQ(now.yearday, 63);
}

TEST(PlatformTimeTest, FileTimesAsLocalTime)
{
   PinnedEnvironment environment;
   // 2019-05-17 08:09:10 UTC.
   Platform::LocalTime time;
   Platform::fileToLocalTime(fileTimeOf(1558080550), &time);
   EXPECT_EQ(time.month, 4);
   EXPECT_EQ(time.monthday, 17);
   EXPECT_EQ(time.year, 119);
   EXPECT_EQ(time.weekday, 5);
   EXPECT_EQ(time.hour, 8);
   // The file time conversion leaves the day of the year at 0, unlike getLocalTime.
   EXPECT_EQ(time.yearday, 0);
   EXPECT_EQ(std::string(Platform::localTimeToString(time).chars()), "05/17/19\t08:09:10");

   // Before 1900 the year is 0; a time the native conversion refuses gives an empty record.
   Platform::fileToLocalTime(fileTimeOf(-2240524800LL), &time);
   EXPECT_EQ(time.year, 0);
   EXPECT_EQ(time.month, 0);
   EXPECT_EQ(time.monthday, 1);
   Platform::FileTime refused;
   // Sets the top bit of the 64-bit tick count. The record still holds January 1st from the call
   // before, so the zeros below show that it was cleared.
   refused.high = 0x80000000u;
   Platform::fileToLocalTime(refused, &time);
   EXPECT_EQ(time.monthday, 0);
   EXPECT_EQ(time.hour, 0);
}
