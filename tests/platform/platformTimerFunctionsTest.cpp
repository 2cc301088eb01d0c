// The script face of the clocks, on a clock the test drives.

#include "console/consoleTestSupport.h"
#include "platform/timeSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace
{
/// 2018-03-05 14:07:30 UTC.
const S64 kTimerMarch5th2018 = 1520258850;

std::string callTimer(std::initializer_list<const char*> args)
{
   // A null result becomes a visible text, as a std::string must not be built from a null pointer.
   const char* result = ConsoleTest::call(args);
   return result ? result : "(missing)";
}

/// The console with a hand-driven clock in UTC.
class PlatformTimerFunctionsTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ConsoleTest::startConsole();
      const char* zone = std::getenv("TZ");
      // Remembers whether TZ existed at all, so that TearDown can remove it again instead of
      // leaving it empty.
      mHadZone = zone != nullptr;
      mZone = zone ? zone : "";
      setenv("TZ", "UTC0", 1);
      tzset();
      Platform::setTimeSource(&mClock);
   }
   void TearDown() override
   {
      // The source goes first, because mClock dies with the fixture.
      Platform::setTimeSource(nullptr);
      if (mHadZone)
         setenv("TZ", mZone.c_str(), 1);
      else
         unsetenv("TZ");
      tzset();
   }

   Platform::ManualTimeSource mClock{0, kTimerMarch5th2018 * 1000000000LL};
   bool mHadZone = false;
   std::string mZone;
};
} // namespace

TEST_F(PlatformTimerFunctionsTest, DatesAndSecondsSinceFixedDays)
{
   // The fields are years since 1900, the month from 0, day, hour and minute; the seconds are left
   // out.
   EXPECT_EQ(callTimer({"getCurrentDate"}), "118 2 5 14 7");
   // The script returns whole seconds as text: 1520258850 - 1103760000 = 416498850.
   EXPECT_EQ(callTimer({"getSecsSince05"}), std::to_string(kTimerMarch5th2018 - 1103760000));
   EXPECT_EQ(callTimer({"getSecsSince12"}), std::to_string(kTimerMarch5th2018 - 1324512000));
   EXPECT_EQ(callTimer({"getSecsSince18"}), std::to_string(kTimerMarch5th2018 - 1513728000));
}

TEST_F(PlatformTimerFunctionsTest, PrecisionTimersCountFromTheirStart)
{
   const std::string first = callTimer({"startPrecisionTimer"});
   // The fraction counts later: 25.4 + 10 = 35.4 ms reads as 35 for the first timer, while the
   // second, started at 25.4, reads 10.
   mClock.advanceMilliseconds(25.4);
   const std::string second = callTimer({"startPrecisionTimer"});
   EXPECT_NE(first, second);
   mClock.advanceMilliseconds(10);
   EXPECT_EQ(callTimer({"peekPrecisionTimer", first.c_str()}), "35");
   EXPECT_EQ(callTimer({"peekPrecisionTimer", second.c_str()}), "10");
   // Peeking left the timer running. Stopping reads it a last time and retires its id, so the next
   // stop gives -1, as does id 0.
   EXPECT_EQ(callTimer({"stopPrecisionTimer", first.c_str()}), "35");
   EXPECT_EQ(callTimer({"stopPrecisionTimer", first.c_str()}), "-1");
   EXPECT_EQ(callTimer({"peekPrecisionTimer", "0"}), "-1");
   EXPECT_EQ(callTimer({"stopPrecisionTimer", second.c_str()}), "10");
}
