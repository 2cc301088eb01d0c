/*
 * Checks the moves that fill a camera timeline between two shots, a straight blend and a swing
 * round a pivot, and the speed curve that becomes a run of time entries. The fixture renews the
 * manager's camera timeline, shots() puts a start and an end frame into its position and target
 * programs, and a move then reads those ends and writes its own frames between them. Blends and
 * swings find the timeline through the manager, so the shots must be in place before the call.
 * Pivots and aim points are passed in game coordinates while frames hold world coordinates, hence
 * the conversions.
 */
#include "game/timeline/cameraMoves.h"

#include "console/scriptEval.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameTestSupport.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/floatCurve.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
class CameraMoves : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      GameTest::ManagerFixture::SetUp();
      manager->renewCameraTimeline();
   }

   CameraLine& line() { return *manager->cameraTimeline(); }

   /// The camera at p0 looking at t0 at time 0 and at p1 looking at t1 at time 1000 (world points).
   void shots(const Point3F& p0, const Point3F& t0, const Point3F& p1, const Point3F& t1)
   {
      line().posProgram.clear();
      line().targetProgram.clear();
      // One frame object serves all four pushes. Its time stays at the default for the start pair
      // and is set to 1000 once, before the end pair.
      CameraFrame frame;
      frame.position = p0;
      line().posProgram.push_back(frame);
      frame.position = t0;
      line().targetProgram.push_back(frame);
      frame.time = 1000.0f;
      frame.position = p1;
      line().posProgram.push_back(frame);
      frame.position = t1;
      line().targetProgram.push_back(frame);
   }

   /// The swing round the world origin's game point.
   bool swing()
   {
      // The same pivot goes in twice, as two coordinate pairs, so it does not move during the
      // swing.
      const Point2F origin = worldToGameCoord2D(Point2F(0, 0), false);
      return camTransRotateBroFrames(0.0f, 1000.0f, origin.x, origin.y, origin.x, origin.y);
   }
};

TimeProgramEntry speedEntryAt(F32 time, F32 value)
{
   TimeProgramEntry entry;
   entry.time = time;
   entry.value = value;
   return entry;
}
} // namespace

TEST_F(CameraMoves, ASpeedCurveWritesATimeProgram)
{
   Vector<TimeProgramEntry> program;
   program.push_back(speedEntryAt(0.0f, 0.0f));
   program.push_back(speedEntryAt(500.0f, 100.0f));
   FloatCurve curve;
   curve.addKey(0.0f, 4.0f);
   curve.addKey(800.0f, 4.0f);
   curve.addKey(1000.0f, 1.0f);
   // The arguments after the curve are the start, the offset added to the written values, and the
   // step in curve time.
   const F32 length = applySpeedCurve(program, curve, 0.0f, 10.0f, 1.0f);
   // 800 ms at four times the speed, then 200 slowing from 4 to 1: 200 + 200 ln 4 / 3.
   EXPECT_NEAR(length, 292.4f, 1.0f);
   EXPECT_TRUE(curve.keys.empty()) << "the curve is consumed";
   // The entry at the start gives its place to the section's first; the one at 500 follows it.
   ASSERT_EQ(program.size(), 1u + 999u + 1u);
   EXPECT_EQ(program[0].time, 0.0f);
   EXPECT_EQ(program[0].value, 0.0f);
   // At speed 4 the first curve step of 1 ms takes 0.25 ms. Its value is the curve time 1 plus the
   // offset 10.
   EXPECT_FLOAT_EQ(program[1].time, 0.25f);
   EXPECT_FLOAT_EQ(program[1].value, 11.0f) << "curve time plus the offset";
   EXPECT_EQ(program[1].sectionId, -2);
   // The entry that stood at 500 moves back by the length of the new span, to about 792.4, and
   // keeps its value of 100.
   EXPECT_FLOAT_EQ(program.last().time, 500.0f + length) << "later entries follow the new span";
   EXPECT_EQ(program.last().value, 100.0f);

   // A speed of 0 has no finite duration by plain division, so the result is checked to be finite.
   FloatCurve stopped;
   stopped.addKey(0.0f, 0.0f);
   stopped.addKey(10.0f, 0.0f);
   Vector<TimeProgramEntry> other;
   EXPECT_TRUE(std::isfinite(applySpeedCurve(other, stopped, 0.0f, 0.0f, 1.0f)));
   // The call above consumed the curve, so it needs keys again before it can be used.
   stopped.addKey(0.0f, 1.0f);
   stopped.addKey(10.0f, 1.0f);
   EXPECT_EQ(applySpeedCurve(other, stopped, 5.0f, 0.0f, 0.0f), 5.0f) << "a step of 0 writes nothing";
}

TEST_F(CameraMoves, AStraightBlendWritesEveryFiveMsUpToTheEnd)
{
   // With x running from 0 to 12 over 12 ms, the expected x equals the time in ms.
   shots(Point3F(0, 0, 5), Point3F(0, 10, 5), Point3F(12, 0, 5), Point3F(12, 10, 5));
   line().posProgram.last().time = 12.0f;
   line().targetProgram.last().time = 12.0f;
   Con::evaluateScript("camOrganiseTransitionalCamFrames(0, 12, 0, 0, 0);");
   std::set<F32> times;
   for (const CameraFrame& frame : line().posProgram)
      times.insert(frame.time);
   // A set, because the start and end shots may share a time with a written frame. The steps are 5
   // ms apart and the end at 12 gets its own frame although it is no multiple of 5.
   EXPECT_EQ(times, (std::set<F32>{0.0f, 5.0f, 10.0f, 12.0f}));
   const Point3F middle = CameraLine::sampleFrames(line().posProgram, 5.0f);
   EXPECT_FLOAT_EQ(middle.x, 5.0f);
   const Point3F view = CameraLine::sampleFrames(line().targetProgram, 5.0f);
   // The shots aim 10 units ahead, but the blended target stands one unit ahead of the camera: the
   // direction is blended, not the distance.
   EXPECT_FLOAT_EQ(view.y, 1.0f) << "without the point the view keeps its direction";

   VL2Test::ConsoleCapture console;
   // Taken before the two refused calls, so anything they wrote would change the count.
   const U32 frames = line().posProgram.size();
   camOrganiseTransitionalCamFrames(0.0f, 1e9f, false, 0.0f, 0.0f);
   camOrganiseTransitionalCamFrames(10.0f, 5.0f, false, 0.0f, 0.0f);
   EXPECT_EQ(line().posProgram.size(), frames) << "a span too long or backwards writes nothing";
   EXPECT_TRUE(console.contains("camOrganiseTransitionalCamFrames - no blend"));
}

// With the point, the end target moves to the point nearest it on the end view, and the target
// blends between the two targets instead of keeping the view's direction.
TEST_F(CameraMoves, AStraightBlendTowardsAPointBlendsTheTargets)
{
   shots(Point3F(0, 0, 5), Point3F(0, 10, 5), Point3F(12, 0, 5), Point3F(12, 10, 5));
   line().posProgram.last().time = 12.0f;
   line().targetProgram.last().time = 12.0f;
   const Point2F point = worldToGameCoord2D(Point2F(20, 4), false);
   camOrganiseTransitionalCamFrames(0.0f, 12.0f, true, point.x, point.y);
   // The end view runs from (12, 0) along y, and its nearest point to (20, 4) is (12, 4). Half-way
   // from (0, 10) to (12, 4) is (6, 7), which time 6 must give although no step falls on it.
   const struct
   {
      F32 time;
      Point3F target;
   } cases[] = {{0.0f, {0, 10, 5}}, {6.0f, {6, 7, 5}}, {12.0f, {12, 4, 5}}};
   for (const auto& c : cases)
   {
      const Point3F target = CameraLine::sampleFrames(line().targetProgram, c.time);
      EXPECT_NEAR(target.x, c.target.x, 1e-3f) << c.time;
      EXPECT_NEAR(target.y, c.target.y, 1e-3f) << c.time;
      EXPECT_NEAR(target.z, c.target.z, 1e-3f) << c.time;
   }
}

TEST_F(CameraMoves, TheHeadingChangeIsTheSmallerAngle)
{
   // The two views stand at plus and minus 170 degrees from the y axis. They are 340 degrees apart
   // one way and 20 the other, so a plain difference would fail.
   const F32 a = 170.0f * F32(M_PI) / 180.0f;
   shots(Point3F(0, 0, 5), Point3F(std::sin(a), std::cos(a), 5), Point3F(0, 0, 5),
         Point3F(-std::sin(a), std::cos(a), 5));
   EXPECT_NEAR(findDegreeChangeForLerp(0.0f, 1000.0f), 20.0f, 1e-3f);
   EXPECT_EQ(Con::evaluateScript("return findDegreeChangeForLerp(0, 0);"), std::string("0"));
}

TEST_F(CameraMoves, ASwingCirclesItsPivotWithEasedTiming)
{
   struct Case
   {
      Point3F end;
      F32 r1;
   };
   // Both cases swing a quarter turn from the x axis to the y axis. The first keeps its radius of
   // 10 and the second grows to 20, so the radius check covers a constant and a blended one.
   const Case cases[] = {{{0, 10, 5}, 10.0f}, {{0, 20, 5}, 20.0f}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.r1);
      shots(Point3F(10, 0, 5), Point3F(0, 0, 5), c.end, Point3F(0, 0, 5));
      ASSERT_TRUE(swing());
      const Vector<CameraFrame>& frames = line().posProgram;
      ASSERT_GE(frames.size(), 4900u);
      EXPECT_EQ(frames.first().time, 0.0f);
      EXPECT_LE(frames.last().time, 1000.0f);
      // Starting below 0 lets the first frame at time 0 pass, and 10 is the start shot's distance
      // from the pivot.
      F32 previous = -1.0f, previousRadius = 10.0f;
      for (const CameraFrame& frame : frames)
      {
         ASSERT_GE(frame.time, previous);
         previous = frame.time;
         const F32 radius = (frame.position - Point3F(0, 0, 5)).len();
         ASSERT_NEAR(frame.position.z, 5.0f, 1e-3f);
         ASSERT_GE(radius, previousRadius - 1e-3f) << "the radius blends from 10 to " << c.r1;
         previousRadius = radius;
      }
      EXPECT_NEAR(previousRadius, c.r1, 0.01f);
      // Eased: the first tenth of the time covers less than a tenth of the swing.
      const Point3F early = CameraLine::sampleFrames(frames, 100.0f);
      // Dividing x by the radius gives the cosine of the angle swung so far, whatever the radius
      // is by then. A tenth of the quarter turn is 9 degrees, and a larger cosine means less than
      // that.
      EXPECT_GT(early.x / (early - Point3F(0, 0, 5)).len(), std::cos(0.1f * F32(M_PI) / 2.0f));
   }
}

TEST_F(CameraMoves, ASwingOverTheTopIsRefused)
{
   // The ends lie on opposite sides of the pivot, one slightly higher than the other.
   shots(Point3F(10, 0, 5), Point3F(0, 0, 5), Point3F(-10, 0, 6), Point3F(0, 0, 5));
   VL2Test::ConsoleCapture console;
   EXPECT_FALSE(swing());
   EXPECT_TRUE(console.contains("this lerp goes 'over the top'"));
   EXPECT_EQ(line().posProgram.size(), 2u) << "nothing written";
   EXPECT_EQ(line().targetProgram.size(), 2u);
   EXPECT_FALSE(camTransRotateBroFrames(500.0f, 500.0f, 0, 0, 0, 0)) << "an empty span";
}

TEST_F(CameraMoves, ASwingBelowGroundIsFlattened)
{
   // Ends at heights 2 and the end height under targets at the target height: the arc between
   // them dips below 1. The height climbs to the end height over the first four fifths of the
   // 5000 steps and holds it for the last fifth.
   struct Case
   {
      F32 endHeight;
      F32 targetHeight;
      U32 mostAtEndHeight;
   };
   // In the first case both ends are at 2, so all the frames may count as being at the end height
   // and the cap is loose. In the second the height rises by 1 over 4000 steps, about 0.00025 a
   // step, which is more than the 1e-4 tolerance, so little beyond the held last fifth can count.
   const Case cases[] = {{2.0f, 5.0f, 6000u}, {3.0f, 8.0f, 1002u}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.endHeight);
      shots(Point3F(10, 0, 2), Point3F(0, 0, c.targetHeight), Point3F(0, 10, c.endHeight),
            Point3F(0, 0, c.targetHeight));
      VL2Test::ConsoleCapture console;
      EXPECT_TRUE(swing());
      EXPECT_TRUE(console.contains("the lerp would go under ground"));
      const Vector<CameraFrame>& frames = line().posProgram;
      ASSERT_GE(frames.size(), 4900u);
      EXPECT_NEAR(frames.first().position.z, 2.0f, 1e-4f);
      U32 atEndHeight = 0;
      F32 previous = 2.0f;
      for (const CameraFrame& frame : frames)
      {
         ASSERT_GE(frame.position.z, previous - 1e-4f) << "the height only climbs, at " << frame.time;
         ASSERT_GE(frame.position.z, 2.0f - 1e-4f);
         ASSERT_LE(frame.position.z, c.endHeight + 1e-4f);
         previous = frame.position.z;
         if (std::fabs(frame.position.z - c.endHeight) < 1e-4f)
            atEndHeight++;
      }
      EXPECT_GE(atEndHeight, 1000u);
      EXPECT_LE(atEndHeight, c.mostAtEndHeight);
      EXPECT_EQ(frames.last().time, 1000.0f) << "the end shot's own frame";
      // The frame before the last must be earlier than 1000, so the end shot's frame is not
      // doubled.
      EXPECT_LT(frames[frames.size() - 2].time, 1000.0f);
   }
}
