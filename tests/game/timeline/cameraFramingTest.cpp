/*
 * Checks the geometry that frames a shot: which field of view covers a set of points, where their
 * centre lies, and the script commands that turn both into camera keys. The plain tests call the
 * functions directly and compare with hand-computed values. The fixture tests put the camera at
 * game point (0, 0) looking towards (0, 100), run commands, and read the returned text or the
 * manager's camera line. Units and the ball enter as keyframes on their timelines, whose times are
 * 1.48 times the outcome times given to the commands.
 */
#include "game/timeline/cameraFraming.h"

#include "console/scriptEval.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/timeline.h"
#include "game/world/gamePlayer.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
Vector<Point3F> pointsOf(std::initializer_list<Point3F> list)
{
   Vector<Point3F> points;
   for (const Point3F& p : list)
      points.push_back(p);
   return points;
}
} // namespace

TEST(CameraFraming, TheFieldOfViewCoversThePointsInFront)
{
   struct Case
   {
      const char* what;
      std::initializer_list<Point3F> points;
      F32 aspect;
      F32 fov;
   };
   // Each angle is twice the arc tangent of the larger of two ratios: side over depth divided by
   // the aspect, and height over depth. With aspect 2 the point (1, 1, 0) gives 2 * atan(0.5) =
   // 53.13, while (0, 1, 2) gives 2 * atan(2) = 126.87 with the aspect left out. A point at
   // negative depth adds nothing, so alone it gives 0.
   const Case cases[] = {
       {"45 degrees to the side", {{1, 1, 0}}, 1.0f, 90.0f},
       {"a wide view halves the side ratio", {{1, 1, 0}}, 2.0f, 53.130102f},
       {"up counts as it is", {{0, 1, 2}}, 2.0f, 126.869898f},
       {"behind the camera", {{5, -1, 0}}, 1.0f, 0.0f},
       {"the widest point wins", {{0.5f, 1, 0}, {-1, 1, 0}, {0, 4, 1}}, 1.0f, 90.0f},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      const Vector<Point3F> points = pointsOf(c.points);
      // The axes are passed as right, up and forward, matching x, z and y of the points. The
      // second call takes a look-at point 10 units ahead instead and must agree.
      EXPECT_NEAR(fovToCover(Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 0, 1), Point3F(0, 1, 0), c.aspect,
                             points),
                  c.fov, 1e-3f);
      EXPECT_NEAR(fovFromEyeToPoint(Point3F(0, 0, 0), Point3F(0, 10, 0), c.aspect, points), c.fov, 1e-3f);
   }
}

TEST(CameraFraming, TheAngularCentreLiesBetweenTheOutermostPoints)
{
   const Point3F eye(0, 0, 0);
   const Point3F centred = angularCentre(eye, pointsOf({{-1, 10, 0}, {1, 10, 0}, {0, 10, 0}}));
   EXPECT_FLOAT_EQ(centred.x, 0.0f);
   EXPECT_FLOAT_EQ(centred.y, 10.0f);
   // The centre is the midpoint of the two outermost points, not the bisector of their angles,
   // which would put x near 2.97 at this depth. The points' height of 3 is dropped.
   const Point3F pair = angularCentre(eye, pointsOf({{2, 10, 3}, {4, 10, 3}}));
   EXPECT_FLOAT_EQ(pair.x, 3.0f);
   EXPECT_EQ(pair.z, 0.0f);
   // A lone point lies to neither side of the centre, so the result is the zero vector rather than
   // the point. The test of the covering command below relies on this.
   const Point3F alone = angularCentre(eye, pointsOf({{0, 10, 0}}));
   EXPECT_EQ(alone.y, 0.0f) << "a point straight at the box centre is never kept";
}

TEST(CameraFraming, TheAspectIsOneWhileThePlanViewIsEmpty)
{
   EXPECT_EQ(planViewAspect(), 1.0f);
   setPlanViewExtent(Point2F(200, 100));
   EXPECT_EQ(planViewAspect(), 2.0f);
   setPlanViewExtent(Point2F(200, 0));
   EXPECT_EQ(planViewAspect(), 1.0f);
   // The extent outlives this test, and the command tests expect angles for an aspect of 1.
   setPlanViewExtent(Point2F(0, 0));
}

namespace
{
class CameraFramingConsole : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      GameTest::ManagerFixture::SetUp();
      manager->renewCameraTimeline();
      manager->clearTimelines();
      CameraFrame frame;
      frame.position = gameToWorldCoord(Point3F(0, 0, 10), false);
      manager->cameraTimeline()->posProgram.push_back(frame);
      frame.position = gameToWorldCoord(Point3F(0, 100, 10), false);
      manager->cameraTimeline()->targetProgram.push_back(frame);
   }
   std::string eval(const char* text) { return Con::evaluateScript(text); }
};
} // namespace

TEST_F(CameraFramingConsole, KeysFromGamePoints)
{
   // The point (100, 100) gives 90 degrees, and 90 * 1.25 = 112.5 stays under the limit of 170;
   // (-50, 100) is nearer the view and changes nothing. The next call meets the same 112.5 with a
   // limit of 60.
   const F32 fov = std::stof(eval("return camAddFovFrameFromPos(0, 170, \"100 100\", \"-50 100\");"));
   EXPECT_NEAR(fov, 90.0f * 1.25f, 1e-3f) << "45 degrees off the view, widened by a quarter";
   EXPECT_EQ(eval("return camAddFovFrameFromPos(10, 60, \"100 100\");"), "60") << "limited to the largest";
   EXPECT_EQ(manager->cameraTimeline()->fovCurve().keys.size(), 2u);
   eval("camAddTargetFrameFromPos(20, \"10 20\", \"30 40\");");
   const Point3F target = CameraLine::sampleFrames(manager->cameraTimeline()->targetProgram, 20.0f);
   const Point2F game = worldToGameCoord(target, false);
   EXPECT_NEAR(game.x, 20.0f, 1e-3f);
   EXPECT_NEAR(game.y, 30.0f, 1e-3f);

   VL2Test::ConsoleCapture console;
   EXPECT_EQ(eval("return camGetFOVAndCenterCoverTwoPlayers(0, 0, -1, 99);"), "");
   EXPECT_TRUE(console.contains("NO VALID PLAYER POSITIONS!?>"));
   GamePlayer unit;
   unit.id = 3;
   Timeline& timeline = *manager->addUnitTimeline(unit);
   MoveKeyframe key;
   key.x = 0.0f;
   key.y = 100.0f;
   timeline.moveProgram.push_back(key);
   const std::string text = eval("return camGetFOVAndCenterCoverTwoPlayers(0, 0, 3, -1);");
   // One point straight ahead has no angular spread: the centre stays at the world origin.
   const Point2F origin = worldToGameCoord(Point3F(0, 0, 0), false);
   EXPECT_EQ(text.substr(text.find('\t')), "\t0 " + std::to_string(S32(origin.y)));
}

// Every unit of the turn at every outcome time is covered; the ball pulls the centre towards
// itself by the blend only when asked to.
TEST_F(CameraFramingConsole, CoveringAllUnitsGathersTheTurnsUnitsAndBlendsTowardsTheBall)
{
   StrongRefPtr<TurnState> state(new TurnState());
   manager->setTurnState(state);
   for (const S32 id : {1, 2})
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = id;
      state->addUnit(unit);
      // Each unit walks out from 50 to 100 units off the view's middle by outcome time 1000.
      Timeline& timeline = *manager->addUnitTimeline(*unit);
      const F32 side = id == 1 ? -1.0f : 1.0f;
      timeline.moveProgram.push_back(MoveKeyframe::at(0.0f, Point2F(50.0f * side, 100.0f)));
      timeline.moveProgram.push_back(MoveKeyframe::at(1480.0f, Point2F(100.0f * side, 100.0f)));
   }
   BallKeyframe ball;
   ball.position = gameToWorldCoord(Point3F(40, 100, 0), false);
   manager->ballTimeline()->insertBallKeyframe(ball);

   const std::string both = eval("return camGetFOVAndCenterCoverTwoPlayers(0, 0, 1, 2);");
   ASSERT_NE(both, "");
   // The second argument asks for the ball; with 0 the blend of 0.5 has no effect, so the text
   // equals that of the two units. The arguments after the blend are the outcome times to cover.
   EXPECT_EQ(eval("return camGetFOVAndCenterCoverAllPlayers(0, 0, 0.5, 0);"), both);
   EXPECT_EQ(both.substr(both.find('\t')), "\t0 100");
   const std::string later = eval("return camGetFOVAndCenterCoverAllPlayers(0, 0, 0.5, 0, 1000);");
   EXPECT_GT(std::stof(later), std::stof(both)) << "the units at both times are covered";
   EXPECT_EQ(later.substr(later.find('\t')), "\t0 100");
   // The units' centre is at x 0 and the ball at 40, so a blend of 0.5 gives 0 + 0.5 * 40 = 20.
   const std::string blended = eval("return camGetFOVAndCenterCoverAllPlayers(0, 1, 0.5, 0);");
   EXPECT_EQ(blended.substr(blended.find('\t')), "\t20 100") << "half-way from the units' centre to the ball";
   EXPECT_NE(blended.substr(0, blended.find('\t')), both.substr(0, both.find('\t')))
       << "the view opens for the moved centre";
   manager->setTurnState(nullptr);
}

TEST_F(CameraFramingConsole, LookingAtAllUnitsHoldsEachViewAndRampsToTheNext)
{
   for (const S32 id : {1, 2})
   {
      GamePlayer unit;
      unit.id = id;
      Timeline& timeline = *manager->addUnitTimeline(unit);
      MoveKeyframe key;
      key.x = id == 1 ? -50.0f : 50.0f;
      key.y = 100.0f;
      timeline.moveProgram.push_back(key);
   }
   BallKeyframe ball;
   ball.position = gameToWorldCoord(Point3F(0, 100, 0), false);
   manager->ballTimeline()->insertBallKeyframe(ball);
   manager->cameraTimeline()->fovCurve().addKey(1000.0f, 5.0f);
   eval("camLookAtAllPlayers(0, 2000, 0, 1000);");
   const Vector<FloatCurveKey>& keys = manager->cameraTimeline()->fovCurve().keys;
   std::vector<F32> times;
   for (const FloatCurveKey& key : keys)
      times.push_back(key.time);
   // Each view is held for 500 ms, with a ramp of 300 ms to the next: held from 300 to 800, ramp
   // to 1100, held to 1600, ramp to 1900.
   EXPECT_EQ(times, (std::vector<F32>{300, 800, 1100, 1600, 1900})) << "the old key in the range is gone";
   // A unit at (50, 100) needs 2 * atan(0.5) = 53.1 degrees, which is below the bound of 56.25, so
   // only a widened view passes.
   EXPECT_GT(keys[0].value, 45.0f * 1.25f) << "both units and the ball in view, widened";
   EXPECT_EQ(keys[1].value, keys[0].value);
   EXPECT_EQ(manager->cameraTimeline()->targetProgram.size(), 401u) << "a target every 5 ms";
   const Point2F aimed = worldToGameCoord(manager->cameraTimeline()->targetProgram[7].position, false);
   EXPECT_NEAR(aimed.y, 100.0f, 1e-3f);
}

TEST_F(CameraFramingConsole, TheViewFollowsTheBallsProgressAndNeverGoesBack)
{
   CameraLine& line = *manager->cameraTimeline();
   for (Vector<TimeProgramEntry>* program : {&line.simTimeProgram, &line.camTimeProgram})
      for (const F32 t : {0.0f, 10000.0f})
      {
         TimeProgramEntry entry;
         entry.time = entry.value = t;
         program->push_back(entry);
      }
   // The ball goes 100 units out by outcome time 500, then half-way back.
   const std::pair<F32, F32> keys[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {740.0f, 100.0f}, {1480.0f, 50.0f}};
   for (const auto& k : keys)
   {
      BallKeyframe ball;
      ball.time = k.first;
      ball.position = gameToWorldCoord(Point3F(k.second, 0, 0), false);
      manager->ballTimeline()->insertBallKeyframe(ball);
   }
   line.fovCurve().addKey(0.0f, 20.0f);
   line.fovCurve().addKey(1000.0f, 60.0f);
   eval("processCamFOVProgressByBallProgress(0, 1000, 0, 500, 0, 1000);");
   const Vector<FloatCurveKey>& fovs = line.fovCurve().keys;
   ASSERT_GT(fovs.size(), 100u);
   for (U32 i = 1; i < fovs.size(); i++)
      ASSERT_GE(fovs[i].value, fovs[i - 1].value) << "at " << fovs[i].time;
   EXPECT_FLOAT_EQ(line.fovCurve().sample(995.0f), 60.0f) << "held at its widest after the ball turns back";
   // At 250 the ball has gone 50 of its 100 units, so the old curve is read half-way, at 500. That
   // gives 40 degrees, where the curve before the command had 30 at 250.
   EXPECT_NEAR(line.fovCurve().sample(250.0f), 40.0f, 1.0f) << "half-way out, half-way open";

   line.targetProgram.clear();
   CameraFrame frame;
   frame.position = Point3F(0, 0, 0);
   line.targetProgram.push_back(frame);
   frame.time = 1000.0f;
   frame.position = Point3F(10, 0, 0);
   line.targetProgram.push_back(frame);
   eval("camTargetProgressByBallProgress(0, 1000, 0, 500, 0, 1000);");
   EXPECT_EQ(line.targetProgram.size(), 4u) << "a free ball is sampled first and last only";
   // The last sample lies at 995, which is ball key time 995 * 1.48 = 1472.6, where the ball is
   // back at 100 - 50 * 732.6 / 740 = 50.5. That share of the 10-unit path is 5.05.
   EXPECT_NEAR(line.targetProgram[2].position.x, 5.05f, 0.01f)
       << "skipped samples do not count: the ball is back "
          "at 50.5 of its 100";
}
