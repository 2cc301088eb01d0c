// The time of day on driven ticks: the simple and full orbit, the wraps of the clock, day and night
// speeds, the animation to a target angle, the event list, the position announcements and its
// place in the client process list.

#include "environment/timeOfDay.h"

#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "environment/environmentTestSupport.h"
#include "gameObjects/processList.h"
#include "scene/sceneManager.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace TimeOfDayTest
{
const F32 kPi = 3.1415927f;

class TimeOfDayFixture : public EnvironmentTest::SceneFixture
{
protected:
   void SetUp() override
   {
      SceneFixture::SetUp();
      TimeOfDay::positionChangedSignal().insertByOrder(this, &TimeOfDayFixture::heard);
   }
   void TearDown() override
   {
      TimeOfDay::positionChangedSignal().removeDelegate(this, &TimeOfDayFixture::heard);
      SceneFixture::TearDown();
   }
   void heard(TimeOfDay*, F32 time) { announcements.push_back(time); }

   TimeOfDay* made(const char* fields = "")
   {
      return EnvironmentTest::scripted<TimeOfDay>(std::string("new TimeOfDay(TheDay) {") + fields + "};",
                                                  "TheDay");
   }

   std::vector<F32> announcements;
};

F32 degrees(F32 radians)
{
   return radians * 180.0f / kPi;
}
} // namespace TimeOfDayTest

using namespace TimeOfDayTest;

TEST_F(TimeOfDayFixture, OrbitRows)
{
   const struct
   {
      F32 azimuthOverride;
      F32 axisTilt;
      F32 time;
      F32 elevation, lightElevation, azimuth;
   } rows[] = {
       // The default override selects the simple orbit: the azimuth stays the override.
       {1.0f, 23.44f, 0.25f, kPi / 2.0f, kPi / 2.0f, 1.0f},
       {1.0f, 23.44f, 0.75f, 1.5f * kPi, 1.5f * kPi, 1.0f},
       {2.5f, 23.44f, 0.0f, 0.0f, 0.0f, 2.5f},
       // Full orbit: time 0 is the highest point (light elevation 90 - tilt), azimuth 2 pi.
       {0.0f, 23.44f, 0.0f, kPi / 2.0f, (90.0f - 23.44f) * kPi / 180.0f, 2.0f * kPi},
       // Time 0.5 is the lowest point, below the horizon (the azimuth comes round to 0).
       {0.0f, 23.44f, 0.5f, 1.5f * kPi, -(90.0f - 23.44f) * kPi / 180.0f, 0.0f},
       // A quarter day on, the sun sets.
       {0.0f, 23.44f, 0.25f, kPi, 0.0f, kPi + std::atan2(1.0f, -std::tan(23.44f * kPi / 180.0f))},
   };
   TimeOfDay* day = made();
   ASSERT_NE(day, nullptr);
   for (const auto& row : rows)
   {
      day->mAzimuthOverride = row.azimuthOverride;
      day->mAxisTilt = row.axisTilt;
      day->setTimeOfDay(row.time);
      const std::string label = "override " + std::to_string(row.azimuthOverride) + " tilt " +
                                std::to_string(row.axisTilt) + " time " + std::to_string(row.time);
      EXPECT_NEAR(day->getElevation(), row.elevation, 2e-5f) << label;
      EXPECT_NEAR(day->getLightElevation(), row.lightElevation, 2e-5f) << label;
      EXPECT_NEAR(day->getAzimuth(), row.azimuth, 2e-5f) << label;
   }

   // A tilt of 90 degrees or more leaves no highest point: the elevation is the light elevation.
   day->mAzimuthOverride = 0.0f;
   for (F32 tilt : {90.0f, 120.0f, 180.0f, 260.0f})
      for (F32 time : {0.0f, 0.25f, 0.6f})
      {
         day->mAxisTilt = tilt;
         day->setTimeOfDay(time);
         EXPECT_TRUE(std::isfinite(day->getElevation())) << tilt << " " << time;
         EXPECT_EQ(day->getElevation(), day->getLightElevation()) << tilt << " " << time;
      }
}

TEST_F(TimeOfDayFixture, SetTimeOfDayWrapsIntoTheDayAndRefusesNonNumbers)
{
   const struct
   {
      F32 given;
      F32 expected;
   } rows[] = {
       {0.4f, 0.4f},        {1.0f, 1.0f},   {2.0f, 1.0f},   {1.5f, 0.5f},  {-0.25f, 0.75f},
       {-2.5f, 0.5f},       {0.0f, 0.0f},   {-1.0f, 0.0f},  {1e30f, 1.0f}, {-1e30f, 0.0f},
       {16777217.0f, 1.0f}, {3.25f, 0.25f}, {-1e-9f, 1.0f},
   };
   TimeOfDay* day = made();
   for (const auto& row : rows)
   {
      day->setTimeOfDay(row.given);
      EXPECT_EQ(day->getTimeOfDay(), row.expected) << row.given;
   }

   day->setTimeOfDay(0.3f);
   for (F32 bad : {std::numeric_limits<F32>::quiet_NaN(), std::numeric_limits<F32>::infinity(),
                   -std::numeric_limits<F32>::infinity()})
   {
      ConsoleTest::LevelCapture lines;
      day->setTimeOfDay(bad);
      EXPECT_EQ(day->getTimeOfDay(), 0.3f);
      EXPECT_TRUE(EnvironmentTest::printed(lines, "TimeOfDay::setTimeOfDay - "))
          << EnvironmentTest::printedText(lines);
   }
   // Through the field as a level file sets it.
   Con::evaluateScript("TheDay.time = 2;");
   EXPECT_EQ(day->getTimeOfDay(), 1.0f);
}

TEST_F(TimeOfDayFixture, TicksAdvanceByDayAndNightScales)
{
   TimeOfDay* day = made("dayLength = 10; dayScale = 2; nightScale = 3;");
   const struct
   {
      F32 start;
      F32 scale;
   } rows[] = {
       {0.1f, 2.0f},  // elevation 36 degrees: up
       {0.6f, 3.0f},  // 216 degrees: down
       {0.98f, 2.0f}, // 352.8 degrees: up again
       {0.52f, 3.0f}, // 187.2 degrees is up, but the step is from the elevation before
   };
   for (const auto& row : rows)
   {
      day->setTimeOfDay(row.start);
      const F32 elevation = degrees(day->getElevation());
      const bool up = elevation > 350.0f || (elevation >= 0.0f && elevation < 190.0f);
      const F32 expected = row.start + (up ? 2.0f : 3.0f) * 0.032f / 10.0f;
      day->tickStep(nullptr);
      EXPECT_FLOAT_EQ(day->getTimeOfDay(), expected > 1.0f ? expected - 1.0f : expected) << row.start;
   }

   // A step past 1 wraps into (0, 1].
   day->setTimeOfDay(0.999f);
   day->tickStep(nullptr);
   EXPECT_NEAR(day->getTimeOfDay(), 0.999f + 0.0064f - 1.0f, 1e-6f);

   // Paused: the time stays, the position is still announced.
   day->setPlay(false);
   const F32 before = day->getTimeOfDay();
   announcements.clear();
   day->tickStep(nullptr);
   day->tickStep(nullptr);
   EXPECT_EQ(day->getTimeOfDay(), before);
   EXPECT_EQ(announcements.size(), 2u);
}

TEST_F(TimeOfDayFixture, DayLengthKeepsZeroOutAndTheMethodTakesOnlyPositiveValues)
{
   TimeOfDay* day = made();
   Con::evaluateScript("TheDay.dayLength = 0;");
   EXPECT_EQ(day->getDayLength(), 120.0f);
   Con::evaluateScript("TheDay.dayLength = -5;");
   EXPECT_EQ(day->getDayLength(), -5.0f);
   Con::evaluateScript("TheDay.setDayLength(0); TheDay.setDayLength(-7);");
   EXPECT_EQ(day->getDayLength(), -5.0f);
   Con::evaluateScript("TheDay.setDayLength(30);");
   EXPECT_EQ(day->getDayLength(), 30.0f);

   // A day length that makes the step overflow, or that is no number, leaves the time where it was.
   for (const char* fields : {"TheDay.dayLength = 0.001; TheDay.dayScale = 1e38; TheDay.nightScale = 1e38;",
                              "TheDay.dayScale = 1; TheDay.nightScale = 1; TheDay.dayLength = \"nan\";",
                              "TheDay.dayLength = \"-0\";"})
   {
      Con::evaluateScript(fields);
      day->setTimeOfDay(0.5f);
      day->tickStep(nullptr);
      EXPECT_EQ(day->getTimeOfDay(), 0.5f) << fields;
   }

   Con::evaluateScript("TheDay.play = \"TRUE\";");
   EXPECT_TRUE(day->isPlaying());
   Con::evaluateScript("TheDay.play = \"no\";");
   EXPECT_FALSE(day->isPlaying());
   Con::evaluateScript("TheDay.setPlay(2);");
   EXPECT_TRUE(day->isPlaying());
}

TEST_F(TimeOfDayFixture, AnimationRows)
{
   TimeOfDay* day = made();
   // The target is the elevation truncated and clamped.
   const struct
   {
      F32 elevation;
      F32 target;
   } targets[] = {
       {45.9f, 45.0f}, {-3.0f, 0.0f}, {400.0f, 360.0f}, {std::numeric_limits<F32>::quiet_NaN(), 0.0f}};
   for (const auto& row : targets)
   {
      day->setTimeOfDay(0.5f);
      day->animate(row.elevation, 90.0f);
      EXPECT_EQ(day->getAnimateTarget(), row.target) << row.elevation;
   }

   // Forward to 45 degrees at 90 per second from 0: 2.88 degrees a tick, then exactly the target.
   day->setTimeOfDay(0.0f);
   day->animate(45.0f, 90.0f);
   ASSERT_TRUE(day->isAnimating());
   U32 ticks = 0;
   while (day->isAnimating() && ticks < 100)
   {
      day->tickStep(nullptr);
      ticks++;
   }
   EXPECT_EQ(ticks, 16u);
   EXPECT_EQ(day->getTimeOfDay(), 45.0f / 360.0f);

   // A target below the current angle ends on the first tick with the time at the target.
   day->setTimeOfDay(0.5f);
   day->animate(90.0f, 10.0f);
   day->tickStep(nullptr);
   EXPECT_FALSE(day->isAnimating());
   EXPECT_EQ(day->getTimeOfDay(), 90.0f / 360.0f);

   // ... unless the tick carries the angle past 360: then it runs on round the circle.
   day->setTimeOfDay(359.0f / 360.0f);
   day->animate(90.0f, 100.0f);
   day->tickStep(nullptr);
   EXPECT_TRUE(day->isAnimating());
   EXPECT_NEAR(day->getTimeOfDay() * 360.0f, 359.0f + 3.2f - 360.0f, 1e-3f);

   // To the current angle: nothing starts.
   day->setTimeOfDay(0.25f);
   day->animate(90.0f, 10.0f);
   EXPECT_FALSE(day->isAnimating());

   // To 360: it keeps cycling unless a tick lands on 360 exactly.
   day->setTimeOfDay(0.0f);
   day->animate(360.0f, 218.75f);
   for (int i = 0; i < 50; i++)
      day->tickStep(nullptr);
   EXPECT_TRUE(day->isAnimating());

   // The play flag and the scales do not apply while animating.
   day->setTimeOfDay(0.0f);
   day->setPlay(false);
   day->animate(10.0f, 31.25f);
   day->tickStep(nullptr);
   EXPECT_EQ(day->getTimeOfDay(), 1.0f / 360.0f);

   // A speed that is no number starts nothing.
   ConsoleTest::LevelCapture lines;
   day->animate(100.0f, std::numeric_limits<F32>::infinity());
   EXPECT_FALSE(day->isAnimating());
   EXPECT_TRUE(EnvironmentTest::printed(lines, "TimeOfDay::animate - "))
       << EnvironmentTest::printedText(lines);
}

TEST_F(TimeOfDayFixture, EventsStaySortedByElevation)
{
   made();
   Con::evaluateScript("TheDay.addTimeOfDayEvent(30, \"a\"); TheDay.addTimeOfDayEvent(10, \"b\");"
                       "TheDay.addTimeOfDayEvent(30, \"c\"); TheDay.addTimeOfDayEvent(20, \"d\");"
                       "TheDay.addTimeOfDayEvent(5, \"e\");");
   TimeOfDay* day = dynamic_cast<TimeOfDay*>(Sim::lookupObject("TheDay"));
   std::string order;
   for (const TimeOfDay::TimeOfDayEvent& entry : day->getEvents())
      order += entry.identifier.chars();
   EXPECT_EQ(order, "ebdac");
}

TEST_F(TimeOfDayFixture, ItTicksOnTheClientListAndAnnouncesAgainWhenGhostsHaveArrived)
{
   TimeOfDay* day = made("dayLength = 32; time = 0.1;");
   ASSERT_NE(day, nullptr);
   EXPECT_TRUE(day->isGhost());
   EXPECT_FALSE(day->isGhostable());
   EXPECT_FALSE(day->isScopeAlways());
   EXPECT_TRUE(day->isGlobalBounds());

   ClientProcessList::get()->advanceMs(ProcessList::TickMs);
   EXPECT_FLOAT_EQ(day->getTimeOfDay(), 0.1f + 0.001f);

   announcements.clear();
   NetConnection::ghostAlwaysDoneSignal().raise();
   ASSERT_EQ(announcements.size(), 1u);
   EXPECT_FLOAT_EQ(announcements[0], day->getTimeOfDay());

   // Removed, it neither ticks nor listens.
   day->deleteObject();
   announcements.clear();
   NetConnection::ghostAlwaysDoneSignal().raise();
   ClientProcessList::get()->advanceMs(ProcessList::TickMs);
   EXPECT_TRUE(announcements.empty());
}

TEST_F(TimeOfDayFixture, AnInspectorApplyRecomputesAndAnnouncesThePosition)
{
   TimeOfDay* day = made("time = 0.25;");
   Con::evaluateScript("TheDay.azimuthOverride = 2;");
   // A plain field waits for the apply.
   EXPECT_FLOAT_EQ(day->getAzimuth(), 1.0f);
   announcements.clear();
   day->inspectPostApply();
   EXPECT_FLOAT_EQ(day->getAzimuth(), 2.0f);
   ASSERT_EQ(announcements.size(), 1u);
   EXPECT_FLOAT_EQ(announcements[0], 0.25f);
}

// The class text's example, run as a level would hold it, places a day cycle on the full orbit.
TEST_F(TimeOfDayFixture, TheClassTextsExampleMakesARunningDay)
{
   const std::string text = ConsoleTest::classText("TimeOfDay");
   EXPECT_EQ(text.rfind("@brief Environmental object that triggers a day/night cycle in level.\n", 0), 0u)
       << text;
   const std::string example = ConsoleTest::classExample("TimeOfDay");
   ASSERT_FALSE(example.empty()) << text;
   Con::evaluateScript(example.c_str());
   TimeOfDay* day = dynamic_cast<TimeOfDay*>(Sim::lookupObject("LevelDayCycle"));
   ASSERT_NE(day, nullptr);
   EXPECT_TRUE(day->isPlaying());
   EXPECT_FLOAT_EQ(day->getDayLength(), 300.0f);
   EXPECT_FLOAT_EQ(day->getTimeOfDay(), 0.25f);
   EXPECT_FLOAT_EQ(day->mAzimuthOverride, 0.0f);
   day->deleteObject();
}
