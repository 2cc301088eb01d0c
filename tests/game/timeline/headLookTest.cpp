/*
 * Checks where a unit turns its head, how a thrown ball's path is filled with keyframes, and where
 * the ball is at a given time. The helpers build small timelines by hand: stand gives a motionless
 * unit, ballAt a loose or held ball key. buildHeadLook then reads the timelines of all units and
 * the ball and writes headLookKeys, whose values are left, right and pitch as fractions of 90
 * degrees. buildBallFlight works on the ball's timeline alone, and ballPositionAt needs the units'
 * timelines to place a held ball.
 */
#include "game/timeline/timeline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
MoveKeyframe moveAt(F32 time, F32 x, F32 y)
{
   MoveKeyframe key;
   key.time = time;
   key.x = x;
   key.y = y;
   return key;
}

RotKeyframe rotAt(F32 time, F32 heading)
{
   RotKeyframe key;
   key.time = time;
   key.heading = heading;
   return key;
}

BallKeyframe ballAt(F32 time, const Point3F& position, S32 holder = -1, bool throwStart = false)
{
   BallKeyframe key;
   key.time = time;
   key.position = position;
   // The held flag is derived from the holder, so the two can't disagree; the default holder of -1
   // gives a loose ball.
   key.held = holder >= 0 ? 1 : 0;
   key.holder = holder;
   key.throwStart = throwStart ? 1 : 0;
   return key;
}

/// A unit standing at a point facing heading 0 (along -y) for 400 ms, with one animation event.
void stand(Timeline& timeline, S32 id, S32 team, const Point2F& at, bool headLook)
{
   timeline.unitId = id;
   timeline.team = team;
   timeline.startTime = 0.0f;
   timeline.endTime = 400.0f;
   // Two equal keys at both ends of the span keep the unit in place and facing 0 throughout, so a
   // change in the head look comes from the target alone.
   timeline.moveProgram.push_back(moveAt(0.0f, at.x, at.y));
   timeline.moveProgram.push_back(moveAt(400.0f, at.x, at.y));
   timeline.rotProgram.push_back(rotAt(0.0f, 0.0f));
   timeline.rotProgram.push_back(rotAt(400.0f, 0.0f));
   AnimProgramEvent event;
   event.headLook = headLook ? 1 : 0;
   timeline.animProgram.push_back(event);
}
} // namespace

TEST(HeadLook, TheUnitLooksAtTheLooseBallAndTurnsAtALimitedRate)
{
   Timeline unit, ball;
   stand(unit, 1, 1, {0, 0}, true);
   // Game (100, -100), 10 up: 45 degrees to the right of heading 0 (world y is game -y / 10).
   ball.insertBallKeyframe(ballAt(0.0f, Point3F(10.0f, 10.0f, 1.0f)));
   Vector<Timeline*> all;
   all.push_back(&unit);
   unit.buildHeadLook(all, &ball);
   const Vector<TripleKey>& keys = unit.headLookKeys;
   ASSERT_EQ(keys.size(), 19u) << "the opening key and one every 20 ms before 380";
   EXPECT_EQ(keys[0].time, 0.0f);
   EXPECT_EQ(keys[0].values[1], 0.0f);
   // A full 90 degrees is the value 1, so one 20 ms step adds 20 / 350. The target of 0.5 is
   // reached after 175 ms, well before the last key at 360.
   EXPECT_FLOAT_EQ(keys[1].values[1], 20.0f / 350.0f) << "90 degrees take 350 ms";
   EXPECT_EQ(keys[1].values[0], 0.0f);
   EXPECT_FLOAT_EQ(keys.last().time, 360.0f);
   EXPECT_NEAR(keys.last().values[1], 0.5f, 1e-5f);
   // The ball is 10 up at a ground distance of sqrt(20000), about 141.4, which is an elevation of
   // about 4.04 degrees. The look raises it by a factor of 1.5 to about 6.07, and dividing by 90
   // gives about 0.067.
   const F32 pitch = 1.5f * std::atan(10.0f / std::sqrt(20000.0f)) * 180.0f / F32(M_PI) / 90.0f;
   EXPECT_NEAR(keys.last().values[2], pitch, 1e-5f);
   for (U32 i = 1; i < keys.size(); i++)
      EXPECT_GT(keys[i].time, keys[i - 1].time);
}

TEST(HeadLook, TheBallCarrierLooksAtTheNearestOpponentAhead)
{
   struct Case
   {
      const char* what;
      Point2F opponent;
      S32 team;
      F32 left;
      F32 right;
   };
   // Heading 0 looks along -y, so (-100, -100) is 45 degrees to the left and gives 0.5 in the left
   // value. A teammate ahead is looked at too when no opponent is there.
   const Case cases[] = {
       {"an opponent ahead to the left", {-100, -100}, 2, 0.5f, 0.0f},
       {"an opponent behind is not looked at", {0, 100}, 2, 0.0f, 0.0f},
       {"too far away", {0, -400}, 2, 0.0f, 0.0f},
       {"a teammate ahead to the right", {100, -100}, 1, 0.0f, 0.5f},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      Timeline unit, other, ball;
      stand(unit, 1, 1, {0, 0}, true);
      stand(other, 2, c.team, c.opponent, false);
      // Holder 1 is the unit under test, which makes it the carrier.
      ball.insertBallKeyframe(ballAt(0.0f, Point3F(0, 0, 0), 1));
      Vector<Timeline*> all;
      all.push_back(&unit);
      all.push_back(&other);
      unit.buildHeadLook(all, &ball);
      ASSERT_FALSE(unit.headLookKeys.empty());
      EXPECT_NEAR(unit.headLookKeys.last().values[0], c.left, 1e-5f);
      EXPECT_NEAR(unit.headLookKeys.last().values[1], c.right, 1e-5f);
      EXPECT_EQ(unit.headLookKeys.last().values[2], 0.0f) << "no pitch at a held ball";
   }
}

TEST(HeadLook, NoHeadLookEventGivesNoKeys)
{
   Timeline unit, ball;
   stand(unit, 1, 1, {0, 0}, false);
   ball.insertBallKeyframe(ballAt(0.0f, Point3F(10.0f, 10.0f, 1.0f)));
   Vector<Timeline*> all;
   all.push_back(&unit);
   // A key left from before must go as well: the build empties the list even when no event asks
   // for a head look.
   unit.headLookKeys.push_back(TripleKey());
   unit.buildHeadLook(all, &ball);
   EXPECT_TRUE(unit.headLookKeys.empty());
}

TEST(BallFlight, AThrowFliesOneKeyframeAMillisecond)
{
   Timeline ball;
   ball.insertBallKeyframe(ballAt(0.0f, Point3F(0, 0, 0), -1, true));
   BallKeyframe landing = ballAt(1000.0f, Point3F(10.0f, 0.0f, 0.0f));
   landing.takeRotationAtArrival = 1;
   ball.insertBallKeyframe(landing);
   ball.buildBallFlight();
   // The two given keys stay, and the flight adds one key for each millisecond from 1 to 999.
   ASSERT_EQ(ball.ballKeys.size(), 1001u);
   for (U32 i = 1; i < 1000; i++)
      ASSERT_EQ(ball.ballKeys[i].time, F32(i));
   const BallKeyframe& last = ball.ballKeys[999];
   EXPECT_EQ(last.holder, -1);
   EXPECT_EQ(last.held, 0);
   EXPECT_EQ(last.interstateId, -2);
   EXPECT_EQ(last.secondPosition.x, -1.0f);
   // The arc starts and ends at the two keys and rises in between.
   EXPECT_NEAR(last.position.x, 10.0f, 0.05f);
   EXPECT_NEAR(last.position.z, 0.0f, 0.05f);
   EXPECT_GT(ball.ballKeys[500].position.z, 3.0f);
   // The tilt of the last key is 998 x 0.07 degrees: the ball's up axis leans by it.
   Point3F up;
   // 998 x 0.07 is 69.86 degrees, so the up axis keeps a z of about 0.344.
   last.rotation.rotatePoint(Point3F(0, 0, 1), &up);
   EXPECT_NEAR(up.z, std::cos(998.0f * 0.07f * F32(M_PI) / 180.0f), 1e-4f);
   EXPECT_EQ(ball.ballKeys[1000].rotation, last.rotation) << "the arrival takes the last rotation";
}

TEST(BallFlight, NoFlightStartsAtTheArrivalKey)
{
   Timeline ball;
   ball.insertBallKeyframe(ballAt(0.0f, Point3F(0, 0, 0), -1, true));
   ball.insertBallKeyframe(ballAt(10.0f, Point3F(1, 0, 0), -1, true));
   ball.insertBallKeyframe(ballAt(20.0f, Point3F(2, 0, 0)));
   ball.buildBallFlight();
   // The flight from 0 to 10 adds 9 keys to the 3 given ones. The key at 10 ends that flight and
   // starts none, although its own throwStart is set.
   ASSERT_EQ(ball.ballKeys.size(), 12u);
   EXPECT_EQ(ball.ballKeys[10].time, 10.0f);
   EXPECT_EQ(ball.ballKeys[11].time, 20.0f);

   // A throw with no later key has nothing to fly to and leaves the list as it is.
   Timeline lone;
   lone.insertBallKeyframe(ballAt(0.0f, Point3F(0, 0, 0), -1, true));
   lone.buildBallFlight();
   EXPECT_EQ(lone.ballKeys.size(), 1u);
}

TEST(BallFlight, TheBallIsWhereItsHolderIs)
{
   Timeline unit, ball;
   stand(unit, 3, 1, {40, 50}, false);
   ball.insertBallKeyframe(ballAt(0.0f, Point3F(1, -2, 0.5f)));
   ball.insertBallKeyframe(ballAt(100.0f, Point3F(0, 0, 0), 3));
   ball.insertBallKeyframe(ballAt(200.0f, Point3F(0, 0, 0), 8));
   Vector<Timeline*> all;
   all.push_back(&unit);
   // A loose ball's world position is turned into game units: x and height times 10, y times -10.
   // So (1, -2, 0.5) becomes (10, 20, 5).
   const BallWhereabouts loose = ballPositionAt(0.0f, all, &ball);
   EXPECT_EQ(loose.holder, -1);
   EXPECT_FLOAT_EQ(loose.position.x, 10.0f);
   EXPECT_FLOAT_EQ(loose.position.y, 20.0f);
   EXPECT_FLOAT_EQ(loose.height, 5.0f);
   // At 150 the key of 100 is in force; its own position is zero, and the result comes from unit
   // 3's timeline instead.
   const BallWhereabouts held = ballPositionAt(150.0f, all, &ball);
   EXPECT_EQ(held.holder, 3);
   EXPECT_EQ(held.position.x, 40.0f);
   const BallWhereabouts stranger = ballPositionAt(250.0f, all, &ball);
   EXPECT_EQ(stranger.holder, 8);
   EXPECT_EQ(stranger.position.x, -1.0f) << "a holder without a timeline";
}

TEST(HeadLook, AnOpponentCloseByWinsOverTheBallUnlessTheUnitWaitsForIt)
{
   // The ball is held by a teammate out of look range, 45 degrees to the right: the ball look is
   // (0, 0.5). Others stand in the listed order; a waiting time of -1 means not waiting.
   struct Other
   {
      Point2F at;
      S32 team;
   };
   struct Case
   {
      const char* what;
      Vector<Other> others;
      F32 waitingSince;
      F32 left;
      F32 right;
   };
   // (-50, -50) is about 71 away and within 104, while (-150, -150) is about 212 away and outside
   // it. In the last row the teammate would give 0.5 left and the ball 0.5 right, so 0 and 0 show
   // that the opponent straight ahead at 80 won.
   const Case cases[] = {
       {"an opponent within 104 is looked at", {{{-50, -50}, 2}}, -1.0f, 0.5f, 0.0f},
       {"a farther opponent loses to the ball", {{{-150, -150}, 2}}, -1.0f, 0.0f, 0.5f},
       {"waiting for the ball, the unit watches it", {{{-50, -50}, 2}}, 0.0f, 0.0f, 0.5f},
       {"before its waiting time it still watches the opponent", {{{-50, -50}, 2}}, 1000.0f, 0.5f, 0.0f},
       {"a nearer teammate gives way to a later opponent",
        {{{-50, -50}, 1}, {{0, -80}, 2}},
        -1.0f,
        0.0f,
        0.0f},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      Timeline unit, holder, ball;
      stand(unit, 1, 1, {0, 0}, true);
      unit.waitingForBall = c.waitingSince >= 0.0f;
      // The unit's span ends at 400, so a waiting time of 1000 never comes into force, and one of
      // 0 holds from the first key.
      unit.waitingForBallTime = c.waitingSince;
      stand(holder, 3, 1, {300, -300}, false);
      ball.insertBallKeyframe(ballAt(0.0f, Point3F(0, 0, 0), 3));
      Vector<Timeline*> all;
      all.push_back(&unit);
      all.push_back(&holder);
      // The list keeps pointers to these timelines, so they live outside the inner loop. The
      // array's size of 2 is the longest row in the table; a longer row needs a larger array.
      Timeline others[2];
      for (U32 i = 0; i < c.others.size(); i++)
      {
         stand(others[i], S32(10 + i), c.others[i].team, c.others[i].at, false);
         all.push_back(&others[i]);
      }
      unit.buildHeadLook(all, &ball);
      ASSERT_FALSE(unit.headLookKeys.empty());
      EXPECT_NEAR(unit.headLookKeys.last().values[0], c.left, 1e-5f);
      EXPECT_NEAR(unit.headLookKeys.last().values[1], c.right, 1e-5f);
   }
}
