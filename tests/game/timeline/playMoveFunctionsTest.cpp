/*
 * Drives the pm functions through the script evaluator, with one test calling animLineIsClear
 * directly, and compares what comes back as text. The geometry fixture supplies walls and one unit
 * timeline without animations. The animation fixture supplies a unit with a shape and a parsed
 * variant table, so that lookups have real lengths and locomotion to report. Scripts reach a unit
 * by its timeline index, while the manager finds the same timeline by unit id. Warnings are
 * checked through a console capture that must be alive while the call runs.
 */
#include "console/scriptEval.h"
#include "game/castFixture.h"
#include "game/gameTestSupport.h"
#include "game/timeline/animDatabase.h"
#include "game/timeline/animSelection.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/timeline.h"
#include "game/timeline/unitShapeFixture.h"
#include "game/world/gamePlayerData.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
// One unit timeline is added on top of the cast, so scripts address it as index 0 and C++ code as
// unit 7. It starts without an animation table; a test that wants one has to attach it.
class PlayMoveGeometry : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      GameTest::buildCastFixture(*state, false, 0);
      GamePlayer unit;
      unit.id = 7;
      manager->addUnitTimeline(unit);
   }
   std::string eval(const std::string& text) { return Con::evaluateScript(text.c_str()); }
};
} // namespace

TEST_F(PlayMoveGeometry, SegmentsAgainstWalls)
{
   // Both sides are text, so the results also pin the number format: positions carry six decimals,
   // flags and counts none.
   struct Case
   {
      const char* call;
      const char* result;
   };
   // The reroutes can be worked out by hand. From (440, 300), 10 units beside the line x = 450, a
   // step of 20 toward it ends at x = 460. From (450, 300), on the line, dx = 0 and dy = 500, so
   // (dy, -dx) points along +x and the step ends at x = 470.
   const Case cases[] = {
       {"pmGetColAlongLine(\"450 50\", \"450 550\", 5)", "0"},
       {"pmGetColAlongLine(\"50 250\", \"300 250\", 5)", "1"},
       // The end is always tested.
       {"pmGetColAlongLine(\"50 250\", \"105 250\", 50)", "1"},
       // Radii that are no positive number take ten samples; none hangs or divides by zero.
       {"pmGetColAlongLine(\"450 50\", \"450 550\", 0)", "0"},
       {"pmGetColAlongLine(\"450 50\", \"450 550\", -3)", "0"},
       {"pmGetColAlongLine(\"450 50\", \"450 550\", nan)", "0"},
       {"pmGetColAlongLine(\"50 250\", \"300 250\", 0)", "1"},
       {"pmGetFurthestAlongLineWithoutCol(\"450 50\", \"450 550\", 5)", "450.000000 550.000000 0"},
       // The first sample is in the wall: the start itself, flag 1.
       {"pmGetFurthestAlongLineWithoutCol(\"97 250\", \"300 250\", 5)", "97.000000 250.000000 1"},
       // p beside the segment: the candidate toward the segment first.
       {"pmGetReroute(\"450 50\", \"450 550\", \"440 300\", 5, 20)", "1 460.000000 300.000000"},
       // p on the segment: across it along (dy, -dx).
       {"pmGetReroute(\"450 50\", \"450 550\", \"450 300\", 5, 20)", "1 470.000000 300.000000"},
       // Both detours cross walls.
       {"pmGetReroute(\"50 250\", \"300 250\", \"105 250\", 5, 200)", "0"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval(std::string("return ") + c.call + ";"), c.result) << c.call;

   // Opened after the table so that the warning can only come from the tiny radius. A line of 500
   // units cut every 0.0000001 would need about 5 billion samples, more than a 32-bit count holds.
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(eval("return pmGetColAlongLine(\"450 50\", \"450 550\", 0.0000001);"), "0");
   EXPECT_TRUE(capture.contains("pmGetColAlongLine - "));
   EXPECT_TRUE(capture.contains("100000 taken"));
}

TEST_F(PlayMoveGeometry, LineClearanceTurnsTheLocomotionAndSamplesOnlyWithARadius)
{
   // The locomotion is relative to the position and is turned by the heading in degrees: (500, 0)
   // turned by 90 becomes (0, 500) and runs from (450, 50) to (450, 550).
   struct Case
   {
      const char* what;
      Point2F position;
      F32 heading;
      Point2F loco;
      F32 radius;
      bool clear;
   };
   // The line x = 450 is free of walls; y = 250 from x = 50 runs into one.
   const F32 nan = std::nanf("");
   // The last three cases use the line that is blocked at radius 5, so "clear" shows that nothing
   // was sampled. This differs from pmGetColAlongLine, where a radius of 0 falls back to ten
   // samples and does find the wall.
   const Case cases[] = {
       {"along a free line", Point2F(450, 50), 0, Point2F(0, 500), 5, true},
       {"turned onto the free line", Point2F(450, 50), 90, Point2F(500, 0), 5, true},
       {"turned into the wall", Point2F(50, 250), -90, Point2F(0, 250), 5, false},
       {"straight into the wall", Point2F(50, 250), 0, Point2F(250, 0), 5, false},
       {"radius 0 samples nothing", Point2F(50, 250), 0, Point2F(250, 0), 0, true},
       {"a negative radius", Point2F(50, 250), 0, Point2F(250, 0), -3, true},
       {"a radius that is no number", Point2F(50, 250), 0, Point2F(250, 0), nan, true},
   };
   for (const Case& c : cases)
      EXPECT_EQ(animLineIsClear(c.position, c.heading, c.loco, c.radius), c.clear) << c.what;

   // A tiny radius is cut to the most samples, with a warning under the caller's name.
   VL2Test::ConsoleCapture capture;
   EXPECT_TRUE(animLineIsClear(Point2F(450, 50), 0, Point2F(0, 500), 1e-7f, "pmNoClippingOnThisAnim"));
   EXPECT_TRUE(capture.contains("pmNoClippingOnThisAnim - "));
   EXPECT_TRUE(capture.contains("100000 taken"));
}

TEST_F(PlayMoveGeometry, NoClippingOnThisAnimReadsTheTimelinesTable)
{
   // The entry has no locomotion without a shape: every sample is the start itself.
   PlayerAnimData data;
   data.animList[ISS_Step][0] = gInternTable->intern("0 3 0 -1 0 0 0 walk");
   Timeline* timeline = manager->getTimelineById(7);
   ASSERT_NE(timeline, nullptr);
   timeline->animData = &data;
   {
      // Parsing has a capture of its own, closed before the cases open theirs, so its output
      // cannot be taken for one of their errors.
      VL2Test::ConsoleCapture quiet;
      parseAnimationData(data, *timeline);
   }
   const std::string type = std::to_string(ISS_Step);
   struct Case
   {
      std::string args;
      const char* result;
      const char* error;
   };
   // The fourth argument is the radius: the start inside the wall answers 0 with 5 and 1 with 0.
   // The fifth picks the variant and the sixth the entry within it. A failed lookup answers "0"
   // just as a blocked line does, so only the message tells the two apart.
   const Case cases[] = {
       {"\"450 50\", " + type + ", 0, 5, 0, 0, 0", "1", nullptr},
       {"\"97 250\", " + type + ", 0, 5, 0, 0, 0", "0", nullptr},
       {"\"97 250\", " + type + ", 0, 0, 0, 0, 0", "1", nullptr},
       {"\"450 50\", " + type + ", 0, 5, 0, 1, 0", "0", "pmNoClippingOnThisAnim - no animation entry 1"},
       {"\"450 50\", " + type + ", 0, 5, 0, -1, 0", "0", "pmNoClippingOnThisAnim - no animation entry -1"},
       {"\"450 50\", " + type + ", 0, 5, 12, 0, 0", "0", "animation does not exist!"},
       {"\"450 50\", " + type + ", 0, 5, 0, 0, 9", "0", "pmNoClippingOnThisAnim - "},
   };
   for (const Case& c : cases)
   {
      // A fresh capture for each case keeps one case's message from satisfying the next. Where
      // error is null, the console is not checked at all.
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(eval("return pmNoClippingOnThisAnim(" + c.args + ");"), c.result) << c.args;
      if (c.error)
      {
         EXPECT_TRUE(capture.contains(c.error)) << c.args;
      }
   }
   // The table is a local of this test while the timeline belongs to the manager, so the pointer
   // has to go before the table does.
   timeline->animData = nullptr;
}

TEST_F(PlayMoveGeometry, AnimationLookupsWithoutATableAnswerTheirFallbacks)
{
   // The unit has no table here, and 99 and -1 are no timeline indices. Both kinds of failure give
   // the same fallback: "-1" from the angle lookups and an empty string from those that return a
   // position.
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(eval("return pmGetAngleVariantFor(0, 5, 0, 90);"), "-1");
   EXPECT_EQ(eval("return pmGetActualAngleForVariant(0, 5, 0, 90);"), "-1");
   EXPECT_EQ(eval("return pmGetPosAfterLoco(0, 5, \"1 2\", 90, 0);"), "");
   EXPECT_EQ(eval("return pmGetAngleVariantFor(99, 5, 0, 90);"), "-1");
   EXPECT_EQ(eval("return pmGetPosAfterLoco(-1, 5, \"1 2\", 90, 0);"), "");
   EXPECT_EQ(eval("return pmGetPairedOffsetInfo(0, 5, \"1 2\", 90, 0, -1);"), "");
   EXPECT_EQ(eval("return pmGetPairedOffsetInfo(0, 500, \"1 2\", 90, 99, 40);"), "");
   EXPECT_TRUE(capture.contains("animation does not exist!"));
   EXPECT_EQ(eval("return pmGetIsPointZoneHere(\"10 10\");"), "0");
}

TEST_F(PlayMoveGeometry, ReplaceBallLandWithCatch)
{
   Timeline* ball = manager->ballTimeline();
   ASSERT_NE(ball, nullptr);
   for (F32 t : {50.0f, 100.0f, 100.2f, 300.0f})
   {
      BallKeyframe key;
      key.time = t;
      ball->ballKeys.push_back(key);
   }
   // The test needs a camera timeline to hold its signals, and makes one only if the set-up left
   // none.
   if (!manager->cameraTimeline())
      manager->renewCameraTimeline();
   CameraLine* camera = manager->cameraTimeline();
   ASSERT_NE(camera, nullptr);
   auto signal = [&](S32 type, F32 time, U8 interception, U8 converted)
   {
      CameraSignalEvent event;
      event.type = type;
      event.time = time;
      event.interception = interception;
      event.converted = converted;
      camera->signalEvents.push_back(event);
   };
   // The events are deliberately not in time order: the end of play at 300 follows a pickup at
   // 500. It is still last afterwards, so the list keeps its order of insertion and is not sorted.
   signal(CST_PlayStart, 0, 0, 0);
   signal(CST_BallHitGround, 100, 0, 0);
   signal(CST_BallHitGround, 148, 0, 1);
   signal(CST_BallPickup, 300, 0, 0);
   signal(CST_BallPickup, 300.5f, 1, 0);
   signal(CST_BallPickup, 500, 0, 0);
   signal(CST_PlayEnd, 300, 0, 0);

   // The second argument is the timeline index, and that timeline's unit id, 7, turns up as the
   // catch's idA. Of the seven signals five remain: neither ground hit is among them, and a single
   // pickup is left beside the catch and the interception.
   eval("pmReplaceBallLandWithCatch(148, 0, 300);");
   ASSERT_EQ(ball->ballKeys.size(), 3u);
   EXPECT_EQ(ball->ballKeys[1].time, 100.2f);
   ASSERT_EQ(camera->signalEvents.size(), 5u);
   EXPECT_EQ(camera->signalEvents[0].type, CST_PlayStart);
   EXPECT_EQ(camera->signalEvents[1].type, CST_Catch);
   EXPECT_EQ(camera->signalEvents[1].idA, 7);
   EXPECT_EQ(camera->signalEvents[2].type, CST_Interception);
   EXPECT_EQ(camera->signalEvents[3].type, CST_BallPickup);
   EXPECT_EQ(camera->signalEvents[4].type, CST_PlayEnd);

   // A timeline index outside the list changes nothing.
   eval("pmReplaceBallLandWithCatch(148, 3, 300);");
   EXPECT_EQ(ball->ballKeys.size(), 3u);
}

namespace
{
// Owns the shape and the table, to which the manager's timeline holds plain pointers. Both are
// members, so they are still alive while TearDown resets the tables and takes the manager down.
class PlayMoveAnimations : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      GameTest::ManagerFixture::SetUp();
      shape = TimelineTest::makeUnitShape();
      data = std::make_unique<PlayerAnimData>();
      GamePlayer unit;
      unit.id = 3;
      Timeline* timeline = manager->addUnitTimeline(unit);
      timeline->shape = shape.get();
      timeline->animData = data.get();
      // Kind 8 (an angle mix) over three angle variants.
      data->animList[ISS_Step][0] = gInternTable->intern("0 8 0 -1 0 0 -90*0*90 walk long rise");
      // Needs the shape, the table and the variant line in place. The record can be looked up only
      // after this call, which builds it from the line.
      timeline->prepareAnimationNodes();
      record = animDatabaseOf(data.get())->variant(ISS_Step, 0);
   }
   void TearDown() override
   {
      resetAnimTables();
      GameTest::ManagerFixture::TearDown();
   }
   std::string eval(const std::string& text) { return Con::evaluateScript(text.c_str()); }

   std::unique_ptr<TSShape> shape;
   std::unique_ptr<PlayerAnimData> data;
   const AnimVariantRecord* record = nullptr;
};
} // namespace

TEST_F(PlayMoveAnimations, AngleVariantsAndLocomotionFromTheTable)
{
   ASSERT_NE(record, nullptr);
   ASSERT_EQ(record->groupAngles.size(), 1u);
   const std::string type = std::to_string(ISS_Step);
   // Heading 80 lies 170, 80 and 10 degrees from the angles -90, 0 and 90, so the index is 2. One
   // function returns that index, the other the angle itself.
   struct Case
   {
      F32 heading;
      const char* index;
      const char* angle;
   };
   // The nearest angle wins; of two equally near (0 and 90 from 45) the first does.
   for (const Case& c : {Case{80, "2", "90"}, Case{45, "1", "0"}, Case{-170, "0", "-90"}, Case{10, "1", "0"}})
   {
      const std::string args = "(0, " + type + ", 0, " + std::to_string(c.heading) + ")";
      EXPECT_EQ(eval("return pmGetAngleVariantFor" + args + ";"), c.index) << c.heading;
      EXPECT_EQ(eval("return pmGetActualAngleForVariant" + args + ";"), c.angle) << c.heading;
   }
   // Heading 0 adds the first animation's locomotion as it stands.
   const Point2F loco = record->entries[0].locoVector;
   // Formatted with %g because the script returns these positions in that short form and the
   // comparison is of text.
   char expected[64];
   std::snprintf(expected, sizeof(expected), "%g %g", double(10 + loco.x), double(20 + loco.y));
   EXPECT_EQ(eval("return pmGetPosAfterLoco(0, " + type + ", \"10 20\", 0, 0);"), expected);
   // The last argument of pmGetPairedOffsetInfo picks the entry whose locomotion is added, here
   // the second of three.
   const Point2F second = record->entries[1].locoVector;
   std::snprintf(expected, sizeof(expected), "%g %g", double(10 + second.x), double(20 + second.y));
   EXPECT_EQ(eval("return pmGetPairedOffsetInfo(0, " + type + ", \"10 20\", 0, 0, 1);"), expected);
   // Each sub-animation's own length and distance; a sixth argument changes nothing.
   EXPECT_EQ(eval("return pmGetNAnimVariants(0, " + type + ");"), "1");
   for (U32 sub = 0; sub < record->entries.size(); sub++)
   {
      // Left without its closing bracket so that the calls below can end it directly or add one
      // more argument first.
      const std::string args = "(0, " + type + ", 0, " + std::to_string(sub);
      EXPECT_FLOAT_EQ(std::stof(eval("return pmGetAnimDuration" + args + ");")), record->entries[sub].length);
      EXPECT_FLOAT_EQ(std::stof(eval("return pmGetAnimDuration" + args + ", 77);")),
                      record->entries[sub].length);
      EXPECT_FLOAT_EQ(std::stof(eval("return pmGetAnimTotalLoco" + args + ");")),
                      record->entries[sub].locoDistance);
   }
   // Three animations give entries 0 to 2, so entry 3 is the first one out of range; variant 12
   // does not exist at all.
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(eval("return pmGetPairedOffsetInfo(0, " + type + ", \"10 20\", 0, 0, 3);"), "");
   EXPECT_EQ(eval("return pmGetAngleVariantFor(0, " + type + ", 12, 0);"), "-1");
   EXPECT_TRUE(capture.contains("animation does not exist!"));
}
