// The chase and watch shots of the replay camera: the shot turned towards what the chased unit
// looks at and carried along with it, heading jumps spread over the last frames, the watch lists of
// opponents near a runner, the camera placed to cover them, and whom a chase should look at.

#include "game/timeline/cameraChase.h"

#include "console/scriptEval.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameTestSupport.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/timeline.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
/// Where the shot stands and looks, relative to a unit facing heading 0 (world +y).
const Point3F kShotEye(0.0f, -3.0f, 1.0f);
const Point3F kShotLook(0.0f, 5.0f, 0.5f);

// An aggregate, so that a case table can write a unit as {id, team, {x, y}}.
struct Placed
{
   S32 id;
   S32 team;
   // In game units, whose y runs against world y: seen from (100, 100), a unit at (100, 40) lies
   // at heading 0, one at (160, 100) at heading 90 and one at (100, 300) at heading 180.
   Point2F at;
};

// The expected headings and distances in the case tables are measured from unit 1 at (100, 100),
// so moving that unit in reset() shifts the results of the tests that rely on it.
class CameraChase : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      reset();
   }

   /// A fresh turn with the chased unit 1 of team 1 at (100, 100), no other timelines, the authored
   /// shot keyed at 0 and 1000, and time programs that leave playback time as it is.
   void reset()
   {
      // The new state goes to the manager before any unit is added, because addUnit() fills both
      // the state and the manager's timelines. Tests call reset() again between cases, so units,
      // timelines and frames of the previous case must not survive it.
      state = new TurnState();
      manager->setTurnState(state);
      manager->renewCameraTimeline();
      manager->clearTimelines();
      state->teamDirection = 1.0f;
      CameraLine& line = camera();
      // Several tests count the frames exactly, so a frame left in either program would break
      // them.
      line.posProgram.clear();
      line.targetProgram.clear();
      line.simTimeProgram.clear();
      line.camTimeProgram.clear();
      // A power of two keeps the sampled times exact.
      for (F32 time : {0.0f, 2048.0f})
      {
         TimeProgramEntry entry;
         entry.time = time;
         entry.value = time;
         CameraLine::insertTimeEntry(line.simTimeProgram, entry);
         CameraLine::insertTimeEntry(line.camTimeProgram, entry);
      }
      // Both keys hold the same points, so the shot sampled anywhere between them is still
      // kShotEye and kShotLook. Any difference in a chase frame therefore comes from the turn and
      // the move onto the unit, not from the shot's own motion.
      shotAt({0.0f, 1000.0f});
      addUnit({1, 1, {100.0f, 100.0f}});
   }

   CameraLine& camera() { return *manager->cameraTimeline(); }

   /// The authored shot keyed at the times.
   void shotAt(std::initializer_list<F32> times)
   {
      for (F32 time : times)
      {
         CameraFrame frame;
         frame.time = time;
         // One frame object serves both programs: its position is first the eye for posProgram and
         // is then overwritten with the look point for targetProgram, so the order of these lines
         // matters.
         frame.position = kShotEye;
         CameraLine::insertFrame(camera().posProgram, frame);
         frame.position = kShotLook;
         CameraLine::insertFrame(camera().targetProgram, frame);
      }
   }

   /// A unit of the turn standing still at a game point, with its timeline.
   Timeline& addUnit(const Placed& placed)
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = placed.id;
      unit->team = placed.team;
      unit->setPosition(placed.at);
      state->addUnit(unit);
      Timeline& timeline = *manager->addUnitTimeline(*unit);
      // With this single key the unit stands still. Tests that move a unit append further keys
      // with push_back, which does not sort, so their times must rise from 0.
      timeline.moveProgram.push_back(MoveKeyframe::at(0.0f, placed.at));
      return timeline;
   }

   // The time is simulation time, not playback time: the tests pair simulation 740 with playback
   // 500, a factor of 1.48. A holder of -1 means a loose ball, and held is derived from the holder
   // so that the two fields cannot disagree.
   void ballAt(F32 simTime, const Point2F& game, S32 holder)
   {
      BallKeyframe key;
      key.time = simTime;
      key.position = gameToWorldCoordFrom2D(game, false);
      key.holder = holder;
      key.held = holder >= 0 ? 1 : 0;
      manager->ballTimeline()->insertBallKeyframe(key);
   }

   static Point3F world(const Point2F& game) { return gameToWorldCoord(Point3F(game.x, game.y, 10.0f), false); }

   /// A shot point turned to the heading (degrees, 0 along world +y, 90 along world +x) and moved
   /// onto the unit.
   static Point3F turned(const Point3F& offset, F32 heading, const Point3F& unit)
   {
      const F32 a = heading * F32(M_PI) / 180.0f;
      // Clockwise seen from above. At heading 90 the cosine is 0 and the sine 1, so the eye offset
      // (0, -3, 1) becomes (-3, 0, 1) and the look offset (0, 5, 0.5) becomes (5, 0, 0.5): the
      // camera stands behind the unit on world -x and looks along +x.
      return unit + Point3F(offset.x * std::cos(a) + offset.y * std::sin(a),
                            -offset.x * std::sin(a) + offset.y * std::cos(a), offset.z);
   }

   // The comparison is exact, which works because the tests ask for whole milliseconds that a
   // float holds without rounding. The pointer refers into the vector, so it must not be used
   // after frames are inserted or removed.
   static const CameraFrame* frameAtTime(const Vector<CameraFrame>& frames, F32 time)
   {
      for (const CameraFrame& frame : frames)
         if (frame.time == time)
            return &frame;
      return nullptr;
   }

   static void expectNear(const Point3F& actual, const Point3F& expected, F32 tolerance)
   {
      EXPECT_NEAR(actual.x, expected.x, tolerance);
      EXPECT_NEAR(actual.y, expected.y, tolerance);
      EXPECT_NEAR(actual.z, expected.z, tolerance);
   }

   // Valid only while unit 1 stands at (100, 100). Eye and look point must both be turned by the
   // same heading about the unit; checking one alone would miss a shot that is carried along but
   // not turned. A failed ASSERT leaves just this helper, and the calling test goes on.
   void expectChaseFrameAt(F32 time, F32 heading)
   {
      SCOPED_TRACE(time);
      const CameraFrame* eye = frameAtTime(camera().posProgram, time);
      const CameraFrame* look = frameAtTime(camera().targetProgram, time);
      ASSERT_TRUE(eye && look);
      const Point3F unit = world(Point2F(100.0f, 100.0f));
      expectNear(eye->position, turned(kShotEye, heading, unit), 1e-3f);
      expectNear(look->position, turned(kShotLook, heading, unit), 1e-3f);
   }
};
} // namespace

TEST_F(CameraChase, TheShotTurnsTowardsWhatTheLookModePicks)
{
   struct Case
   {
      const char* what;
      // Either one of the ChaseLook constants or the id of the unit to look at, such as 3.
      S32 lookMode;
      std::vector<Placed> others;
      bool looseBall;
      // Degrees, as turned() takes them. In the case that falls back to the origin, the way from
      // (100, 100) runs equally along game -x and -y, which is world -x and +y, hence -45.
      F32 heading;
   };
   // Distance decides between opponents: in the first case unit 2 is 60 away and unit 3 is 300
   // away. The team mate of the third case is only 10 away and still loses to the opponent at 60.
   // The offence heading is 179, one degree short of the 180 that points straight along game +y.
   const Case cases[] = {
       {"the nearest opponent ahead", ChaseLookNearestEnemy, {{2, 2, {100, 40}}, {3, 2, {100, 400}}}, false, 0.0f},
       {"the nearest opponent to the right", ChaseLookNearestEnemy, {{2, 2, {160, 100}}, {3, 2, {100, 400}}}, false,
        90.0f},
       {"team mates are passed over", ChaseLookNearestEnemy, {{4, 1, {100, 110}}, {2, 2, {40, 100}}}, false, -90.0f},
       {"nobody within 1000 units: the origin", ChaseLookNearestEnemy, {{2, 2, {100, 1200}}}, false, -45.0f},
       {"along the offence direction, whatever stands where", ChaseLookOffence, {{2, 2, {160, 100}}}, false, 179.0f},
       {"a unit named by its id", 3, {{2, 2, {160, 100}}, {3, 2, {100, 400}}}, false, 180.0f},
       {"the loose ball", ChaseLookBall, {{2, 2, {160, 100}}}, true, 180.0f},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // A chase replaces the authored frames and addUnit() only adds, so each case needs its own
      // fresh turn.
      reset();
      for (const Placed& other : c.others)
         addUnit(other);
      if (c.looseBall)
         ballAt(0.0f, {100.0f, 300.0f}, -1);
      EXPECT_EQ(camDoChaseCam(0.0f, 1000.0f, 0.0f, 1000.0f, 1, c.lookMode), 1000.0f);
      // 1000 / 5 + 1 = 201. The count also shows that the authored keys at 0 and 1000 were
      // replaced and not kept beside the new frames.
      EXPECT_EQ(camera().posProgram.size(), 201u) << "a frame every 5 ms, the ends included";
      EXPECT_EQ(camera().targetProgram.size(), 201u);
      expectChaseFrameAt(0.0f, c.heading);
      expectChaseFrameAt(500.0f, c.heading);
      expectChaseFrameAt(1000.0f, c.heading);
   }
}

TEST_F(CameraChase, ABallCaughtAfterALooseStartKeepsItsLastLoosePlace)
{
   // The carrier stands at heading 90 and the loose ball lies at heading 180, so the heading alone
   // tells which of the two the chase looks at.
   addUnit({2, 2, {160.0f, 100.0f}});
   // Loose towards game +y until simulation time 740 (playback 500), then held by unit 2 to the right.
   ballAt(0.0f, {100.0f, 300.0f}, -1);
   ballAt(740.0f, {100.0f, 300.0f}, 2);
   camDoChaseCam(0.0f, 1000.0f, 0.0f, 1000.0f, 1, ChaseLookBall);
   expectChaseFrameAt(250.0f, 180.0f);
   // Unit 2 has held the ball since playback 500, yet the heading is still 180: a chase that
   // starts on a loose ball does not switch to the carrier, whose heading would be 90.
   expectChaseFrameAt(900.0f, 180.0f);

   // Held from the start, the chase follows the carrier.
   reset();
   addUnit({2, 2, {160.0f, 100.0f}});
   ballAt(0.0f, {160.0f, 100.0f}, 2);
   camDoChaseCam(0.0f, 1000.0f, 0.0f, 1000.0f, 1, ChaseLookBall);
   expectChaseFrameAt(900.0f, 90.0f);
}

TEST_F(CameraChase, AHeadingJumpDropsTheLastSeventyMillisecondsOfFrames)
{
   // The opponent stands ahead until simulation time 739, then to the right from 740 (playback 500).
   Timeline& other = addUnit({2, 2, {100.0f, 40.0f}});
   // Repeating the first place at 739 keeps the opponent still until then. Without this key it
   // would slide towards (160, 100) from time 0 on, and the heading would change gradually instead
   // of jumping.
   other.moveProgram.push_back(MoveKeyframe::at(739.0f, {100.0f, 40.0f}));
   other.moveProgram.push_back(MoveKeyframe::at(740.0f, {160.0f, 100.0f}));
   camDoChaseCam(0.0f, 1000.0f, 0.0f, 1000.0f, 1, ChaseLookNearestEnemy);
   for (const Vector<CameraFrame>* frames : {&camera().posProgram, &camera().targetProgram})
   {
      // The jump shows at frame 500, and the 14 frames from 430 to 495 are dropped: 201 - 14 = 187
      // = 86 + 101. The turn from heading 0 to 90 is then spread over the 75 ms between the frames
      // at 425 and 500 instead of over 5 ms.
      EXPECT_EQ(frames->size(), 86u + 101u) << "0..425 and 500..1000";
      for (const CameraFrame& frame : *frames)
         EXPECT_FALSE(frame.time > 425.0f && frame.time < 500.0f) << frame.time;
   }
   expectChaseFrameAt(425.0f, 0.0f);
   expectChaseFrameAt(500.0f, 90.0f);

   // A jump right after the first step keeps the first frame.
   reset();
   Timeline& early = addUnit({2, 2, {100.0f, 40.0f}});
   // Playback 5 is simulation 7.4, so frame 0 still sees the opponent ahead and frame 5 already
   // sees it to the right. Frame 0 lies within 70 ms of the jump but has to stay, or the chase
   // would lose its start.
   early.moveProgram.push_back(MoveKeyframe::at(7.0f, {100.0f, 40.0f}));
   early.moveProgram.push_back(MoveKeyframe::at(7.4f, {160.0f, 100.0f}));
   camDoChaseCam(0.0f, 100.0f, 0.0f, 1000.0f, 1, ChaseLookNearestEnemy);
   ASSERT_GE(camera().posProgram.size(), 2u);
   EXPECT_EQ(camera().posProgram[0].time, 0.0f);
   EXPECT_EQ(camera().posProgram[1].time, 5.0f);
   expectChaseFrameAt(0.0f, 0.0f);
   expectChaseFrameAt(5.0f, 90.0f);
}

TEST_F(CameraChase, OnlyTheClearedWindowGivesWayToTheChase)
{
   shotAt({2000.0f});
   addUnit({2, 2, {160.0f, 100.0f}});
   // The first two times span the new frames, 0 to 500, and the next two the window that is
   // cleared, 0 to 600. That leaves 500 / 5 + 1 = 101 chase frames, followed by the authored keys
   // at 1000 and 2000.
   camDoChaseCam(0.0f, 500.0f, 0.0f, 600.0f, 1, ChaseLookNearestEnemy);
   const CameraLine& line = camera();
   ASSERT_EQ(line.posProgram.size(), 101u + 2u);
   EXPECT_EQ(line.posProgram[100].time, 500.0f);
   EXPECT_EQ(line.posProgram[101].time, 1000.0f);
   EXPECT_EQ(line.posProgram[101].position, kShotEye) << "outside the window the shot stays";
   EXPECT_EQ(line.targetProgram[102].position, kShotLook);
   expectChaseFrameAt(500.0f, 90.0f);
}

TEST_F(CameraChase, UnknownUnitsChangeNothing)
{
   VL2Test::ConsoleCapture console;
   // On an unknown id the call still returns its end time, the second argument, so a script that
   // chains shots by the returned time can carry on.
   EXPECT_EQ(Con::evaluateScript("return camDoChaseCam(0, 750, 0, 1000, 9, -1, 0);"), std::string("750"));
   EXPECT_TRUE(console.contains("camDoLookatClosestEnemy could not find player with id: 9"));
   // The watch call reports the very same text as the chase, so without clearing, the second check
   // would pass on the first call's message.
   console.clear();
   EXPECT_EQ(Con::evaluateScript("return camDoWatchForRunningPlayCam(0, 750, 0, 1000, 0, 1000, 9);"),
             std::string("750"));
   EXPECT_TRUE(console.contains("camDoLookatClosestEnemy could not find player with id: 9"));
   EXPECT_EQ(camera().posProgram.size(), 2u);
   EXPECT_EQ(camera().posProgram[0].position, kShotEye);
   EXPECT_EQ(Con::evaluateScript("return camGetFocusEnemyForChase(-1, 0);"), std::string("-1"));
   EXPECT_TRUE(console.contains("camGetFocusEnemyForChase could not find player with id: -1"));
   // An unknown unit gets direction 1, not an error value, so the result cannot tell a missing
   // unit from one that plays in direction 1.
   EXPECT_EQ(Con::evaluateScript("return camGetOffenseDirForPlayer(9);"), std::string("1"));

   // The console reaches the chase with the look mode as its sixth argument.
   addUnit({2, 2, {160.0f, 100.0f}});
   // Opponent 2 stands at heading 90, so the 179 expected below shows that -2 was taken as the
   // offence mode and not as the nearest opponent.
   EXPECT_EQ(Con::evaluateScript("return camDoChaseCam(0, 1000, 0, 1000, 1, -2, 5);"), std::string("1000"));
   expectChaseFrameAt(500.0f, 179.0f);
}

TEST_F(CameraChase, TheOffenceDirectionFollowsTheTeamDirection)
{
   addUnit({2, 2, {0.0f, 0.0f}});
   // Only the sign of the team direction counts, and team 2 gets the opposite of team 1: -2.5
   // gives unit 2 a plain 1. A team direction of 0 counts as positive.
   const struct
   {
      F32 teamDirection;
      S32 unit;
      const char* expected;
   } cases[] = {
       {1.0f, 1, "1"}, {1.0f, 2, "-1"}, {-1.0f, 1, "-1"}, {-1.0f, 2, "1"}, {0.0f, 1, "1"}, {-2.5f, 2, "1"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.teamDirection);
      state->teamDirection = c.teamDirection;
      const std::string call = "return camGetOffenseDirForPlayer(" + std::to_string(c.unit) + ");";
      EXPECT_EQ(Con::evaluateScript(call.c_str()), std::string(c.expected)) << c.unit;
   }
}

TEST_F(CameraChase, TheCameraCoversThePointsFromBehindTheUnit)
{
   const Point3F unit(0.0f, 0.0f, 0.5f);
   struct Case
   {
      const char* what;
      std::vector<Point3F> points;
      Point3F centre;
      // How far the camera stands behind the raised unit: 3 when the points fit at once, 69 when
      // they never do.
      F32 back;
   };
   const Case cases[] = {
       {"near points either side fit at once", {{-1, 10, 1}, {1, 10, 1}}, {0, 10, 0}, 3.0f},
       {"points that never fit: 69 back", {{-50, 1, 1}, {50, 1, 1}}, {0, 1, 0}, 69.0f},
       {"a single point is looked at itself", {{4, 10, 1}}, {4, 10, 0}, 3.0f},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      Vector<Point3F> points;
      for (const Point3F& p : c.points)
         points.push_back(p);
      Point3F eye, centre;
      placeCameraToCover(unit, points, 60.0f, eye, centre);
      expectNear(centre, c.centre, 1e-4f);
      // The unit is raised to the points' height; the camera backs off along centre -> unit.
      Point3F raised = unit;
      // For the first case the unit rises to (0, 0, 1) and the centre is (0, 10, 0), so the way
      // back is (0, -10, 1) before normalizing. Three units along it put the eye at about (0,
      // -2.99, 1.30), a little above the unit because the centre lies at height 0.
      raised.z = c.points[0].z;
      Point3F back = raised - centre;
      back.normalize();
      expectNear(eye, raised + back * c.back, 1e-3f);
   }
}

TEST_F(CameraChase, OpponentsCloseToTheRunnerAreWatched)
{
   struct Case
   {
      const char* what;
      F32 teamDirection;
      Point2F opponent;
      bool watched;
   };
   // Ahead and behind follow the team direction, so (100, 0) is behind at 1.0 and ahead at -1.0.
   // The reach is longer ahead than behind: 100 ahead is watched and 100 behind is not, while 60
   // behind still is. At 160 ahead the opponent is too far.
   const Case cases[] = {
       {"100 ahead", 1.0f, {100, 200}, true},
       {"100 behind", 1.0f, {100, 0}, false},
       {"100 ahead the other way", -1.0f, {100, 0}, true},
       {"100 behind the other way", -1.0f, {100, 200}, false},
       {"60 behind", 1.0f, {100, 40}, true},
       {"160 ahead", 1.0f, {100, 260}, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      reset();
      state->teamDirection = c.teamDirection;
      addUnit({2, 2, c.opponent});
      EXPECT_EQ(camDoWatchForRunningPlayCam(0.0f, 1000.0f, 0.0f, 1000.0f, 0.0f, 1000.0f, 1), 1000.0f);
      // The whole span is rewritten every 5 ms even when nobody is watched; those frames then
      // repeat the authored shot.
      ASSERT_EQ(camera().posProgram.size(), 201u);
      const CameraFrame* eye = frameAtTime(camera().posProgram, 500.0f);
      const CameraFrame* look = frameAtTime(camera().targetProgram, 500.0f);
      ASSERT_TRUE(eye && look);
      EXPECT_EQ(eye->position.z, kShotEye.z) << "heights stay the shot's";
      EXPECT_EQ(look->position.z, kShotLook.z);
      if (!c.watched)
      {
         EXPECT_EQ(eye->position, kShotEye) << "the shot as it was";
         EXPECT_EQ(look->position, kShotLook);
      }
      else
      {
         const Point3F opponent = world(c.opponent), runner = world(Point2F(100.0f, 100.0f));
         EXPECT_NEAR(look->position.x, opponent.x, 1e-4f) << "looking at the one opponent";
         EXPECT_NEAR(look->position.y, opponent.y, 1e-4f);
         // Behind the runner on the line from the opponent.
         const Point2F fromOpponent(runner.x - opponent.x, runner.y - opponent.y);
         const Point2F toEye(eye->position.x - runner.x, eye->position.y - runner.y);
         // A cross product of zero puts the eye on the line through opponent and runner but allows
         // either side. The positive dot product below then settles that it stands beyond the
         // runner, away from the opponent.
         EXPECT_NEAR(fromOpponent.x * toEye.y - fromOpponent.y * toEye.x, 0.0f, 1e-3f);
         EXPECT_GT(fromOpponent.x * toEye.x + fromOpponent.y * toEye.y, 0.0f);
      }
   }
}

TEST_F(CameraChase, AWatchStartsAtTheFirstScanThatFindsTheOpponentClose)
{
   // Closing from 200 to 100 ahead over the play: within 150 after outcome time 500, first scanned
   // at 512.
   Timeline& other = addUnit({2, 2, {100.0f, 300.0f}});
   // Simulation 1480 is outcome time 1000, so the distance at outcome time t is 200 - t / 10: 150
   // at 500 and 148.8 at 512.
   other.moveProgram.push_back(MoveKeyframe::at(1480.0f, {100.0f, 200.0f}));
   camDoWatchForRunningPlayCam(0.0f, 1000.0f, 0.0f, 1000.0f, 0.0f, 1000.0f, 1);
   // At 510 the opponent is already within 150, but no scan has noticed it yet, so the frame is
   // still the authored one.
   EXPECT_EQ(frameAtTime(camera().posProgram, 510.0f)->position, kShotEye);
   EXPECT_NE(frameAtTime(camera().posProgram, 515.0f)->position, kShotEye);

   // Only the first 16 opponents are watched.
   reset();
   // These sixteen stand far from the runner and come first, so they fill the watch list. Unit 2
   // must be added after them: at 100 ahead it would otherwise be watched, as the previous test
   // shows.
   for (S32 i = 0; i < 16; i++)
      addUnit({10 + i, 2, {1000.0f, 1000.0f + 10.0f * F32(i)}});
   addUnit({2, 2, {100.0f, 200.0f}});
   camDoWatchForRunningPlayCam(0.0f, 1000.0f, 0.0f, 1000.0f, 0.0f, 1000.0f, 1);
   EXPECT_EQ(frameAtTime(camera().posProgram, 500.0f)->position, kShotEye);
}

TEST_F(CameraChase, TheFocusEnemyIsTheNearestNotFarBehind)
{
   struct Case
   {
      const char* what;
      F32 teamDirection;
      std::vector<Placed> others;
      // Id of the unit whose curve 1 is raised, or -1 for none.
      S32 curved;
      S32 expected;
   };
   // In the curve case unit 2 is 60 ahead and counts as 60 + 150 = 210, so unit 3 at 200 wins.
   // Behind the runner, 50 is still accepted and 80 is not, in either team direction.
   const Case cases[] = {
       {"the nearest", 1.0f, {{2, 2, {100, 300}}, {3, 2, {100, 50}}}, -1, 3},
       {"more than 75 behind is passed over", 1.0f, {{2, 2, {100, 300}}, {3, 2, {100, 20}}}, -1, 2},
       {"behind the other way", -1.0f, {{2, 2, {100, 0}}, {3, 2, {100, 180}}}, -1, 2},
       {"a raised curve counts 150 further", 1.0f, {{2, 2, {100, 160}}, {3, 2, {100, 300}}}, 2, 3},
       {"team mates are no enemies", 1.0f, {{2, 1, {100, 110}}, {3, 2, {100, 300}}}, -1, 3},
       {"nobody", 1.0f, {{2, 1, {100, 110}}}, -1, -1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      reset();
      state->teamDirection = c.teamDirection;
      for (const Placed& other : c.others)
      {
         Timeline& timeline = addUnit(other);
         if (other.id == c.curved)
            timeline.curves[1].addKey(0.0f, 1.0f);
      }
      EXPECT_EQ(camGetFocusEnemyForChase(1, 100.0f), c.expected);
   }
   // Runs on the turn left by the last case, where only a team mate stands beside unit 1. A case
   // with an opponent added at the end of the table would change this answer.
   EXPECT_EQ(Con::evaluateScript("return camGetFocusEnemyForChase(1, 0);"), std::string("-1"));
}

TEST_F(CameraChase, TheQueriesGiveWhereUnitsAndTheBallAreAndWhoHoldsIt)
{
   Timeline& runner = *manager->getTimelineById(1);
   // The runner covers 100 units in 1480 simulation ms, which is outcome time 1000, so the query
   // at 500 finds it halfway, at x = 150.
   runner.moveProgram.push_back(MoveKeyframe::at(1480.0f, {200.0f, 100.0f}));
   addUnit({2, 2, {160.0f, 40.0f}});
   // Loose at (100, 300) until simulation time 740 (outcome 500), then carried by unit 2.
   ballAt(0.0f, {100.0f, 300.0f}, -1);
   // The held key keeps the old loose place, so the answer 160 40 at 750 can only come from where
   // unit 2 stands, not from the key.
   ballAt(740.0f, {100.0f, 300.0f}, 2);
   const struct
   {
      const char* call;
      const char* expected;
   } cases[] = {
       {"camGetPlayerPos(1, 0)", "100 100"},
       {"camGetPlayerPos(1, 500)", "150 100"},
       {"camGetPlayerPos(1, 500, true)", "150 100"},
       {"camGetPlayerPos(9, 500)", "0 0"},
       {"camGetBCForTime(250)", "-1"},
       {"camGetBCForTime(750)", "2"},
       {"camGetBallPosForTime(250)", "100 300"},
       {"camGetBallPosForTime(750)", "160 40"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(Con::evaluateScript((std::string("return ") + c.call + ";").c_str()), std::string(c.expected))
          << c.call;
}
