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
const S64 kMarch5th2018 = 1520258850;

std::string call(std::initializer_list<const char*> args)
{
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
      mHadZone = zone != nullptr;
      mZone = zone ? zone : "";
      setenv("TZ", "UTC0", 1);
      tzset();
      Platform::setTimeSource(&mClock);
   }
   void TearDown() override
   {
      Platform::setTimeSource(nullptr);
      if (mHadZone)
         setenv("TZ", mZone.c_str(), 1);
      else
         unsetenv("TZ");
      tzset();
   }

   Platform::ManualTimeSource mClock{0, kMarch5th2018 * 1000000000LL};
   bool mHadZone = false;
   std::string mZone;
};
} // namespace

TEST_F(PlatformTimerFunctionsTest, DatesAndSecondsSinceFixedDays)
{
   EXPECT_EQ(call({"getCurrentDate"}), "118 2 5 14 7");
   EXPECT_EQ(call({"getSecsSince05"}), std::to_string(kMarch5th2018 - 1103760000));
   EXPECT_EQ(call({"getSecsSince12"}), std::to_string(kMarch5th2018 - 1324512000));
   EXPECT_EQ(call({"getSecsSince18"}), std::to_string(kMarch5th2018 - 1513728000));
}

TEST_F(PlatformTimerFunctionsTest, PrecisionTimersCountFromTheirStart)
{
   const std::string first = call({"startPrecisionTimer"});
   mClock.advanceMilliseconds(25.4);
   const std::string second = call({"startPrecisionTimer"});
   EXPECT_NE(first, second);
   mClock.advanceMilliseconds(10);
   EXPECT_EQ(call({"peekPrecisionTimer", first.c_str()}), "35");
   EXPECT_EQ(call({"peekPrecisionTimer", second.c_str()}), "10");
   EXPECT_EQ(call({"stopPrecisionTimer", first.c_str()}), "35");
   EXPECT_EQ(call({"stopPrecisionTimer", first.c_str()}), "-1");
   EXPECT_EQ(call({"peekPrecisionTimer", "0"}), "-1");
   EXPECT_EQ(call({"stopPrecisionTimer", second.c_str()}), "10");
}
