// The frame-rate tracker on a clock the test drives.

#include "util/fpsTracker.h"
#include "console/consoleTestSupport.h"
#include "platform/platformTime.h"
#include "platform/timeSource.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Results are read back through the fps:: console variables rather than from the tracker, so a
// cleared variable that fills again marks a publication.
class FPSTrackerTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ConsoleTest::startConsole();
      Platform::setTimeSource(&mClock);
      for (const char* name : {"fps::real", "fps::realMin", "fps::realMax", "fps::virtual"})
         Con::writeVariable(name, "");
      // The tracker member was constructed before the manual clock was installed, so it is reset
      // only once that clock is in place.
      mTracker.reset();
   }
   // Detaches the clock while the fixture, which owns it, still exists.
   void TearDown() override { Platform::setTimeSource(nullptr); }

   /// Moves both clocks on and updates the tracker.
   void pass(U32 realMs, U32 virtualMs)
   {
      mClock.advanceMilliseconds(realMs);
      Platform::advanceTime(virtualMs);
      mTracker.update();
   }
   static std::string read(const char* name) { return Con::readVariable(name); }

   Platform::ManualTimeSource mClock{1000000000000};
   FPSTracker mTracker;
};
} // namespace

TEST_F(FPSTrackerTest, SettlesOnTheRateOfSteadyPasses)
{
   // 200 passes cover 4000 ms of real time and 2000 ms of virtual time, so the two rates differ:
   // 1000 / 20 = 50 and 1000 / 10 = 100.
   for (int i = 0; i < 200; i++)
      pass(20, 10);
   EXPECT_EQ(read("fps::real"), "50.0");
   EXPECT_EQ(read("fps::virtual"), "100.0");
   // The smoothed period grows toward 20 ms, so the slowest one is the latest.
   EXPECT_EQ(read("fps::realMin"), "50.0");
}

TEST_F(FPSTrackerTest, PublishesAtMostEveryThreeQuartersOfASecond)
{
   U32 elapsed = 0;
   std::vector<U32> publications;
   while (elapsed < 2300)
   {
      pass(20, 20);
      elapsed += 20;
      if (!read("fps::real").empty())
      {
         publications.push_back(elapsed);
         Con::writeVariable("fps::real", "");
      }
   }
   // 760 is the first multiple of 20 past 750. The next wait counts from that publication, giving
   // 1520, where a fixed 750 ms grid would give 1500.
   EXPECT_EQ(publications, (std::vector<U32>{760, 1520, 2280}));
}

TEST_F(FPSTrackerTest, MinimumAndMaximumIgnoreTheFirstTenPasses)
{
   // Eight passes make 800 ms, enough for one publication but still within the ten ignored passes,
   // so both extremes show their starting values.
   for (int i = 0; i < 8; i++)
      pass(100, 100);
   EXPECT_EQ(read("fps::realMin"), "1000000.0");
   EXPECT_EQ(read("fps::realMax"), " 1.0");
}

TEST_F(FPSTrackerTest, MinimumAndMaximumStartWithTheEleventhPass)
{
   // Passes spaced so that the first publication comes with the tenth or with the eleventh pass.
   const struct
   {
      U32 spacingMs;
      U32 publishingPass;
      const char* min;
      const char* max;
   } cases[] = {
       {80, 10, "1000000.0", " 1.0"},
       {70, 11, "27.7", "27.7"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.spacingMs);
      for (const char* name : {"fps::real", "fps::realMin", "fps::realMax"})
         Con::writeVariable(name, "");
      mTracker.reset();
      U32 pass = 0;
      while (read("fps::real").empty() && pass < 20)
      {
         // The local counter hides the fixture's method, so the call needs this->.
         this->pass(c.spacingMs, c.spacingMs);
         pass++;
      }
      EXPECT_EQ(pass, c.publishingPass);
      EXPECT_EQ(read("fps::realMin"), c.min);
      EXPECT_EQ(read("fps::realMax"), c.max);
   }
}

TEST_F(FPSTrackerTest, ResetFunctionStartsTheProcessTrackerOver)
{
   for (int i = 0; i < 30; i++)
   {
      mClock.advanceMilliseconds(40);
      Platform::advanceTime(40);
      gFPS.update();
   }
   ASSERT_GT(gFPS.frames(), 0u);
   ASSERT_GT(gFPS.realPeriod(), 0.0f);

   ConsoleTest::call({"resetFPSTracker"});
   EXPECT_EQ(gFPS.frames(), 0u);
   EXPECT_EQ(gFPS.realPeriod(), 0.0f);
   EXPECT_EQ(gFPS.virtualPeriod(), 0.0f);

   // The next publication waits for the fresh quarter second plus the half second.
   Con::writeVariable("fps::real", "");
   U32 elapsed = 0;
   // Only the real clock moves here, so publishing does not depend on virtual time. The 2000 ms
   // cap ends the loop if nothing is published.
   while (read("fps::real").empty() && elapsed < 2000)
   {
      mClock.advanceMilliseconds(20);
      elapsed += 20;
      gFPS.update();
   }
   EXPECT_EQ(elapsed, 760u);
}
