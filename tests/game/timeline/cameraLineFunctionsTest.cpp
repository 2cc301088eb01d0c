/*
 * Drives the manager's camera line through its script commands and checks the keys they leave
 * behind. A test fills the line by command or by pushing frames directly, runs the command in
 * question, and then reads the line's programs, the returned text or the captured console output.
 * The commands differ in what they do with keys at the ends of a range: some keep both, some only
 * the first, some neither. The last test runs without the fixture, to see what the commands answer
 * when there is no manager.
 */
#include "game/timeline/cameraLine.h"

#include "console/console.h"
#include "console/scriptEval.h"
#include "game/gameTestSupport.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class CameraConsole : public GameTest::ManagerFixture
{
protected:
   // Fetched on each call, since renewCameraTimeline puts a new line in place of the one returned
   // before.
   CameraLine& line() { return *manager->cameraTimeline(); }
   std::string eval(const char* text) { return Con::evaluateScript(text); }
};
} // namespace

TEST_F(CameraConsole, TheManagerHoldsAFreshLinePerEncounter)
{
   ASSERT_NE(manager->cameraTimeline(), nullptr);
   ASSERT_NE(manager->ballTimeline(), nullptr);
   EXPECT_EQ(manager->getTimelineById(5), nullptr);
   GamePlayer unit;
   unit.id = 5;
   unit.team = 2;
   unit.position = Point2F(30, 40);
   manager->addUnitTimeline(unit);
   ASSERT_NE(manager->getTimelineById(5), nullptr);
   // The timeline takes the team and position from the unit when it is added.
   EXPECT_EQ(manager->getTimelineById(5)->team, 2);
   EXPECT_EQ(manager->getTimelineById(5)->unitPosition, Point2F(30, 40));
   manager->clearTimelines();
   EXPECT_EQ(manager->getTimelineById(5), nullptr);
   line().posProgram.push_back(CameraFrame());
   manager->renewCameraTimeline();
   EXPECT_TRUE(line().posProgram.empty());
}

// Of two timelines of one unit the later answers, also after the map is rebuilt; clearing twice
// leaves no timeline and the ball's timeline as it was.
TEST_F(CameraConsole, TimelineMapUpkeep)
{
   GamePlayer unit;
   unit.id = 5;
   Timeline* first = manager->addUnitTimeline(unit);
   Timeline* later = manager->addUnitTimeline(unit);
   unit.id = 6;
   Timeline* other = manager->addUnitTimeline(unit);
   // Three timelines remain while the map answers for two ids; the rebuild must let the later
   // entry of id 5 win again.
   manager->rebuildTimelineMap();
   EXPECT_NE(first, later);
   EXPECT_EQ(manager->getTimelineById(5), later);
   EXPECT_EQ(manager->getTimelineById(6), other);
   EXPECT_EQ(manager->timelines().size(), 3u);

   const Timeline* ball = manager->ballTimeline();
   for (int i = 0; i < 2; i++)
   {
      eval("clearTimelines();");
      EXPECT_TRUE(manager->timelines().empty());
      EXPECT_EQ(manager->getTimelineById(5), nullptr);
      EXPECT_EQ(manager->getTimelineById(6), nullptr);
      EXPECT_EQ(manager->ballTimeline(), ball);
   }
}

TEST_F(CameraConsole, FramesCurvesAndCalls)
{
   eval("camAddFovFrame(0, 40); camAddFovFrame(500, 45); camAddFovFrame(1500, 60);");
   // Adds 5 to the keys from 0 to 1000: 40 becomes 45 and 45 becomes 50, while the 60 at 1500 lies
   // outside. At 250 the curve is midway between 45 and 50, hence 47.5.
   eval("addFOVConstant(0, 1000, 5);");
   ASSERT_EQ(line().fovCurve().keys.size(), 3u);
   EXPECT_EQ(line().fovCurve().keys[0].value, 45.0f);
   EXPECT_EQ(line().fovCurve().keys[1].value, 50.0f);
   EXPECT_EQ(line().fovCurve().keys[2].value, 60.0f);
   EXPECT_EQ(eval("return camGetFOVForTime(250);"), "47.5");
   // None of the three keys lies between 600 and 1400, so the count of five comes from two keys
   // that the clear itself adds.
   eval("camClearFOVProgram(600, 1400);");
   EXPECT_EQ(line().fovCurve().keys.size(), 5u);

   // Calls are kept in order of time, and calls at the same time in the order they were added: the
   // one at 50 moves to the front and first stays ahead of second.
   eval("camAddScriptCall(100, first, a, b, c, d, e); camAddScriptCall(100, second, 1, 2, 3, 4, 5);"
        "camAddScriptCall(50, early, 1, 2, 3, 4, 5);");
   ASSERT_EQ(line().scriptCalls.size(), 3u);
   // The names and arguments are interned without regard to case: another test's spelling of
   // "first" may be the one kept.
   EXPECT_STRCASEEQ(line().scriptCalls[0].function, "early");
   EXPECT_STRCASEEQ(line().scriptCalls[1].function, "first");
   EXPECT_STRCASEEQ(line().scriptCalls[1].arguments[4], "e");

   for (F32 t : {0.0f, 1000.0f, 2000.0f})
   {
      CameraFrame frame;
      frame.time = t;
      frame.position = Point3F(t, 0, 0);
      line().posProgram.push_back(frame);
   }
   // With both flags set the frames become 0, 500, 1499.99, 1500 and 2000. The hold frame repeats
   // the position at 500, so the camera stands still across the gap and jumps at 1500 instead of
   // gliding there.
   eval("camClearCamPosFrames(500, 1500, true, true);");
   ASSERT_EQ(line().posProgram.size(), 5u) << "ends kept and the hold frame";
   EXPECT_EQ(line().posProgram[2].time, 1499.99f);
   EXPECT_EQ(line().posProgram[2].position.x, 500.0f);
   eval("camRemoveAllFramesBetween(0, 5000);");
   ASSERT_EQ(line().posProgram.size(), 1u) << "the frame at the start stays; nothing lies beyond";
   EXPECT_EQ(line().posProgram[0].time, 0.0f);
   EXPECT_TRUE(line().fovCurve().keys.empty() || line().fovCurve().keys[0].time == 0.0f);

   VL2Test::ConsoleCapture capture;
   // The script calls are still printed after the frames were removed: camRemoveAllFramesBetween
   // leaves them alone, and camReset clears them.
   eval("camPrintFOVProgram(); camPrintPosAndTargetProgram(); printCamScriptCalls();");
   EXPECT_TRUE(capture.contains("----------------- CAM FOV PROGRAM -- "));
   EXPECT_TRUE(capture.contains("----------------- CAM TARGET PROGRAM -- "));
   EXPECT_TRUE(capture.containsIgnoringCase("   script call: first 100.000000"));
   EXPECT_TRUE(capture.contains("     ** 0 : time: 0.000000,  pos: 0.000000 0.000000 0.000000"));
   eval("camReset();");
   EXPECT_TRUE(line().posProgram.empty() && line().scriptCalls.empty());
}

TEST_F(CameraConsole, RemovingFramesBetweenKeepsTheStartKeyOfEveryProgram)
{
   // A key at each end of the range and one in the middle, in each of six programs, shows which
   // ends a program keeps.
   for (F32 t : {100.0f, 200.0f, 300.0f})
   {
      CameraFrame frame;
      frame.time = t;
      line().posProgram.push_back(frame);
      line().targetProgram.push_back(frame);
      line().fovCurve().addKey(t, 40.0f);
      line().rollKeys.push_back(RollKey{t, 0.5f});
      line().dofEnableKeys.push_back(StepKey{t, 1});
      line().motionBlurKeys.push_back(StepKey{t, 1});
   }
   eval("camRemoveAllFramesBetween(100, 300);");
   // Generic, because the programs hold different key types that share a time member.
   auto times = [](const auto& keys)
   {
      std::vector<F32> found;
      for (const auto& key : keys)
         found.push_back(key.time);
      return found;
   };
   // Positions and targets keep both ends; the other programs keep the start only.
   EXPECT_EQ(times(line().posProgram), (std::vector<F32>{100.0f, 300.0f}));
   EXPECT_EQ(times(line().targetProgram), (std::vector<F32>{100.0f, 300.0f}));
   EXPECT_EQ(times(line().fovCurve().keys), (std::vector<F32>{100.0f}));
   EXPECT_EQ(times(line().rollKeys), (std::vector<F32>{100.0f})) << "roll";
   EXPECT_EQ(times(line().dofEnableKeys), (std::vector<F32>{100.0f})) << "depth of field on";
   EXPECT_EQ(times(line().motionBlurKeys), (std::vector<F32>{100.0f})) << "motion blur on";
}

TEST_F(CameraConsole, TargetClearsAndTheTestShot)
{
   for (F32 t : {0.0f, 100.0f, 200.0f, 300.0f})
   {
      CameraFrame frame;
      frame.time = t;
      line().posProgram.push_back(frame);
      line().targetProgram.push_back(frame);
   }
   eval("camClearTargetProgram(100, 200);");
   ASSERT_EQ(line().targetProgram.size(), 2u) << "both ends of the range go";
   EXPECT_EQ(line().targetProgram[0].time, 0.0f);
   EXPECT_EQ(line().targetProgram[1].time, 300.0f);
   EXPECT_EQ(line().posProgram.size(), 4u) << "the positions stay";

   // Without the shot file the import reports it and leaves the line reset; the look at all units
   // still keys the targets over 0 to 5000 every 5 ms.
   VL2Test::ConsoleCapture capture;
   // The shot's path is relative, so the expected message depends on no such file lying under the
   // folder the tests run in.
   eval("testConstructOutcomeReplayCamera();");
   EXPECT_TRUE(capture.contains(
       "Invalid path, file doesn't exist \"core/art/cameras/general/camera_wideangleshot.dae\""));
   EXPECT_TRUE(line().posProgram.empty());
   ASSERT_EQ(line().simTimeProgram.size(), 1u);
   EXPECT_EQ(line().simTimeProgram[0].time, 0.0f);
   // 5000 / 5 + 1 = 1001 targets, both ends included. They are made although this test adds no
   // unit timeline.
   ASSERT_EQ(line().targetProgram.size(), 1001u);
   EXPECT_EQ(line().targetProgram.first().time, 0.0f);
   EXPECT_EQ(line().targetProgram.last().time, 5000.0f);
   ASSERT_FALSE(line().fovCurve().keys.empty());
   EXPECT_EQ(line().fovCurve().keys.first().time, 300.0f);
}

TEST_F(CameraConsole, TimeProgramsAppendAndSectionsClear)
{
   eval("camAddTimeFrame(100, 10); camAddTimeFrame(50, 5); camAddCamTimeFrame(0, 0);");
   ASSERT_EQ(line().simTimeProgram.size(), 2u);
   EXPECT_EQ(line().simTimeProgram[1].time, 50.0f) << "appended without sorting";
   EXPECT_EQ(line().simTimeProgram[1].sectionId, -2);

   eval("clearTimeFramesWithCurrentSectionId();");
   EXPECT_EQ(line().simTimeProgram.size(), 2u) << "section -1 matches nothing made here";
   // The id is cut towards zero, -2.7 to -2, which is the id new entries carry. The clear then
   // matches the entries of both time programs.
   eval("setShotSection(-2.7); clearTimeFramesWithCurrentSectionId();");
   EXPECT_EQ(line().shotSectionId, -2);
   EXPECT_TRUE(line().simTimeProgram.empty() && line().camTimeProgram.empty());

   eval("camAddTimeFrame(0, 0); camAddTimeFrame(1000, 1000); camAddTimeFrame(2000, 2000);");
   // Ends and hold are placed as for positions: 0, 500, 1499.99, 1500 and 2000.
   eval("camClearTimeProgramFrames(500, 1500, true, true);");
   ASSERT_EQ(line().simTimeProgram.size(), 5u);
   EXPECT_EQ(line().simTimeProgram[2].time, 1499.99f);
   EXPECT_EQ(line().simTimeProgram[2].value, 0.0f) << "held at the kept end's mapped time";

   eval("camStartTimeProgram(); camAddTimeProgramEntry(1000, 0.5); camAddTimeProgramEntry(0, 1);");
   EXPECT_EQ(line().speedCurve.keys.size(), 2u);
   EXPECT_EQ(line().speedCurve.keys[0].time, 1000.0f) << "appended without sorting";
   // Starting again empties the speed curve, and an empty curve answers -1.
   eval("camStartTimeProgram();");
   EXPECT_EQ(eval("return camTimeProgramGetSpeed(10);"), "-1");

   VL2Test::ConsoleCapture capture;
   eval("camPrintTimeProgram();");
   EXPECT_TRUE(capture.contains("----------------- CAM SIMTIME PROGRAM -- "));
   EXPECT_TRUE(capture.contains("----------------- CAM CAMIME PROGRAM -- "));
   // 1499.99 has no exact float; the nearest one prints as 1499.989990 with six decimals.
   EXPECT_TRUE(capture.contains("     ** 2 : time: 1499.989990,  simTime: 0.000000,  id: -2"));
}

TEST(CameraConsoleWithoutManager, ReportsTheMissingLine)
{
   // The instance is global. If one is alive, the commands would find its line and the message
   // would not come, so the test is skipped rather than failed.
   if (DedavudeZozoroz::instance())
      GTEST_SKIP() << "a manager of another test is alive";
   VL2Test::ConsoleCapture capture;
   Con::evaluateScript("camReset(); camAddFovFrame(0, 1);");
   EXPECT_TRUE(capture.contains("no camera timeline!"));
   EXPECT_EQ(std::string(Con::evaluateScript("return camGetOstrimCamPos(0);")), "");
}
