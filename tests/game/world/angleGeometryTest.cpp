/*
 * Pins down the conventions of the GameMath helpers with small tables of worked values, so that a
 * changed sign, range or tie rule shows up as a failed row. Headings are in degrees, 0 along -y
 * and growing toward +x, while the point rotations take radians. Exact comparisons stand where a
 * result must match to the last bit, tolerances where trigonometry or division rounds. Several
 * helpers write through their arguments, so the tests hand them fresh copies or preset outputs and
 * then look at what was left in them. The tests share no state and can run in any order.
 */
#include "game/world/angleGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace GameMath;

namespace
{

TEST(AngleGeometry, WrapTable)
{
   // Both ends of the range are kept: 540 wraps to 180 but -540 to -180, so one direction has two
   // values. Inputs beyond 10000 either way give -1, not their remainder: 10001 less 28 turns
   // would be -79, whereas -10000 is still wrapped, 28 turns up to 80.
   const struct
   {
      F32 in;
      F32 out;
   } cases[] = {{540.0f, 180.0f},   {-540.0f, -180.0f}, {190.0f, -170.0f},  {10001.0f, -1.0f},
                {-10000.0f, 80.0f}, {180.0f, 180.0f},   {-180.0f, -180.0f}, {-10001.0f, -1.0f}};
   for (const auto& c : cases)
      EXPECT_EQ(wrapAngle180(c.in), c.out) << c.in;
}

TEST(AngleGeometry, HeadingsOfDirections)
{
   // Length does not matter, only direction: (3, -3) lies halfway between -y (0) and +x (90),
   // hence 45. The zero vector has no direction and must give 90.
   const struct
   {
      Point2F direction;
      F32 heading;
   } cases[] = {{Point2F(1.0f, 0.0f), 90.0f}, {Point2F(-1.0f, 0.0f), -90.0f}, {Point2F(0.0f, 1.0f), 180.0f},
                {Point2F(0.0f, -1.0f), 0.0f}, {Point2F(0.0f, 0.0f), 90.0f},   {Point2F(0.0f, -5.0f), 0.0f},
                {Point2F(3.0f, -3.0f), 45.0f}};
   for (const auto& c : cases)
      EXPECT_NEAR(headingOf(c.direction), c.heading, 1e-4f) << c.direction.x << "," << c.direction.y;
   // The delta is the second heading minus the first, raised into 0 to 360 rather than wrapped to
   // +-180: -90 - 0 becomes 270.
   EXPECT_EQ(headingDelta(Point2F(0.0f, -1.0f), Point2F(-1.0f, 0.0f)), 270.0f);
   EXPECT_EQ(headingDelta(Point2F(1.0f, 1.0f), Point2F(1.0f, 1.0f)), 0.0f);
   // Beyond +-10000 the wrapped heading is -1 degree.
   Point2F far = headingToDirection(20000.0f);
   Point2F minusOne = headingToDirectionUnwrapped(-1.0f);
   // Compared without a tolerance: the limit must lead to the very same angle, not just to a close
   // direction.
   EXPECT_EQ(far.x, minusOne.x);
   EXPECT_EQ(far.y, minusOne.y);
}

TEST(AngleGeometry, DistancesTurnsAndBlends)
{
   // The turn is 1 when the short way from a to b increases the angle: 170 to -170 climbs 20
   // degrees through 180. Exactly half a turn is a tie, decided against the sign of b - a, so 0 to
   // 180 gives -1 and 180 to 0 gives 1. Equal angles give 1.
   const struct
   {
      F32 a, b, distance, turn;
   } turns[] = {{170.0f, -170.0f, 20.0f, 1.0f}, {-170.0f, 170.0f, 20.0f, -1.0f},
                {0.0f, 180.0f, 180.0f, -1.0f},  {180.0f, 0.0f, 180.0f, 1.0f},
                {30.0f, 30.0f, 0.0f, 1.0f},     {10.0f, 50.0f, 40.0f, 1.0f}};
   for (const auto& c : turns)
   {
      // Zero is no valid turn, so a call that left the output unwritten would fail below.
      F32 turn = 0.0f;
      EXPECT_EQ(angleDistanceAndTurn(c.a, c.b, turn), c.distance) << c.a << " " << c.b;
      EXPECT_EQ(turn, c.turn) << c.a << " " << c.b;
      EXPECT_EQ(angleDistance(c.a, c.b), c.distance);
   }
   // The blend takes the short way across the seam: 170 plus half of 20 is 180, where a plain
   // average would give 0.
   EXPECT_EQ(angleLerp(170.0f, -170.0f, 0.5f), 180.0f);
   EXPECT_EQ(angleLerp(-90.0f, 0.0f, 0.5f), -45.0f);
   EXPECT_EQ(angleLerpTurning(170.0f, -170.0f, 0.5f, 1), 180.0f);
   // A forced direction may go the long way round: downward from 10 to 50 is 320 degrees, and half
   // of that gives 10 - 160 = -150.
   EXPECT_EQ(angleLerpTurning(10.0f, 50.0f, 0.5f, -1), -150.0f);
   // The arc from 170 to -170 is the 20 degrees around 180, not the 340 through 0.
   EXPECT_TRUE(angleInArc(180.0f, 170.0f, -170.0f));
   EXPECT_FALSE(angleInArc(0.0f, 170.0f, -170.0f));
   EXPECT_TRUE(angleInArc(20.0f, 10.0f, 30.0f));
}

TEST(AngleGeometry, AngleToHorizontal)
{
   // The angle grows from +x toward -y, so up-left is 135. Straight left is the exception: it
   // gives 0 like straight right, not 180.
   const struct
   {
      Point2F direction;
      F32 angle;
   } cases[] = {{Point2F(-1.0f, 0.0f), 0.0f},
                {Point2F(1.0f, 0.0f), 0.0f},
                {Point2F(0.0f, -1.0f), 90.0f},
                {Point2F(0.0f, 1.0f), -90.0f},
                {Point2F(-1.0f, -1.0f), 135.0f}};
   for (const auto& c : cases)
   {
      // A separate copy, so the failure message prints the table's direction whatever the call
      // does to its argument.
      Point2F d = c.direction;
      EXPECT_NEAR(angleToHorizontal(d), c.angle, 1e-3f) << c.direction.x << "," << c.direction.y;
   }
}

TEST(AngleGeometry, PlaneTests)
{
   // 7 lies outside the 0 to 1 of a fraction along a segment, so an untouched output can be
   // recognised.
   F32 t = 7.0f, u = 7.0f;
   // Meeting at an end point is no crossing; parallel segments leave the outputs alone.
   EXPECT_FALSE(segmentsCross2D(Point2F(0, 0), Point2F(10, 0), Point2F(10, 0), Point2F(10, 10), t, u));
   // Set again because the call above may have written them; only the parallel case is held to
   // leaving them alone.
   t = u = 7.0f;
   EXPECT_FALSE(segmentsCross2D(Point2F(0, 0), Point2F(10, 0), Point2F(0, 5), Point2F(10, 5), t, u));
   EXPECT_EQ(t, 7.0f);
   EXPECT_EQ(u, 7.0f);
   EXPECT_TRUE(segmentsCross2D(Point2F(0, 0), Point2F(10, 0), Point2F(5, -5), Point2F(5, 5), t, u));
   // The crossing (5, 0) is halfway along both segments, so this value does not tell which of the
   // two t belongs to.
   EXPECT_FLOAT_EQ(t, 0.5f);

   RectF rect(0, 0, 10, 10);
   EXPECT_TRUE(segmentTouchesRect(Point2F(5, 5), Point2F(1000, 1000), rect));
   // Both ends lie outside, so looking at the end points alone would miss this one.
   EXPECT_TRUE(segmentTouchesRect(Point2F(5, -5), Point2F(5, 15), rect));
   EXPECT_FALSE(segmentTouchesRect(Point2F(20, -5), Point2F(20, 15), rect));

   EXPECT_EQ(rampFraction(5, 5, 10), 0.0f);
   EXPECT_EQ(rampFraction(10, 5, 10), 1.0f);
   // An empty range counts as completed instead of dividing by zero.
   EXPECT_EQ(rampFraction(7, 5, 5), 1.0f);
   EXPECT_EQ(rampFraction(7.5f, 5, 10), 0.5f);

   EXPECT_TRUE(segmentIntersectsBox2D(0, 0, 10, 10, Point2F(-5, 0), Point2F(5, 10)));
   EXPECT_FALSE(segmentIntersectsBox2D(0, 0, 10, 10, Point2F(-5, 20), Point2F(5, 30)));
   EXPECT_TRUE(segmentIntersectsBox2D(0, 0, 10, 10, Point2F(5, -5), Point2F(5, 20)));
   // A distance equal to the radius counts as within.
   EXPECT_TRUE(pointWithinRadiusOfSegment(Point2F(5, 3), 3.0f, Point2F(0, 0), Point2F(10, 0)));
   // Past the end, the distance is taken to the end point (10, 0), about 5.8, not to the endless
   // line, which is only 3 away.
   EXPECT_FALSE(pointWithinRadiusOfSegment(Point2F(15, 3), 3.0f, Point2F(0, 0), Point2F(10, 0)));

   RectF exact;
   // The corner is the centre less half the size: -2.5 - 1.5 = -4 and 3.5 - 1.5 = 2. Both are
   // whole, so this case does not show which way a fraction would be cut.
   RectI truncated = rectFromCenterSize(Point2F(-2.5f, 3.5f), Point2F(3.0f, 3.0f), &exact);
   EXPECT_EQ(truncated, RectI(-4, 2, 3, 3));
   EXPECT_EQ(exact, RectF(-4.0f, 2.0f, 3.0f, 3.0f));
}

TEST(AngleGeometry, SidesTurnsAndRotations)
{
   // Strictly left of the line p0-p1 (a positive cross product); on the line is not.
   EXPECT_TRUE(isOnPositiveSide(Point2F(0, 0), Point2F(1, 0), Point2F(0, 1)));
   EXPECT_FALSE(isOnPositiveSide(Point2F(0, 0), Point2F(1, 0), Point2F(0, -1)));
   EXPECT_FALSE(isOnPositiveSide(Point2F(0, 0), Point2F(1, 0), Point2F(2, 0)));

   // Turns of 0 to 180 count as positive, both directions come back normalised.
   struct TurnCase
   {
      Point2F b;
      bool positive;
   };
   const TurnCase turns[] = {{Point2F(0, 3), true},
                             {Point2F(0, -3), false},
                             {Point2F(5, 0), true},
                             {Point2F(-5, 0), true},
                             {Point2F(1, -1), false}};
   for (const TurnCase& c : turns)
   {
      // Made anew for each row, since the call normalises both vectors in place.
      Point2F a(2, 0);
      Point2F b = c.b;
      EXPECT_EQ(isPositiveTurn(a, b), c.positive) << c.b.x << " " << c.b.y;
      EXPECT_FLOAT_EQ(a.len(), 1.0f);
      EXPECT_FLOAT_EQ(b.len(), 1.0f);
   }

   // The perpendicular lies on the reference's side; a reference along d takes (d.y, -d.x).
   EXPECT_EQ(perpendicularToward(Point2F(1, 0), Point2F(0, 1)), Point2F(0, 1));
   EXPECT_EQ(perpendicularToward(Point2F(1, 0), Point2F(0, -1)), Point2F(0, -1));
   EXPECT_EQ(perpendicularToward(Point2F(1, 0), Point2F(1, 0)), Point2F(0, -1));

   const F32 quarter = kGamePi / 2.0f;
   // A positive angle turns +x toward +y, so (0, 1) moves on to (-1, 0).
   Point2F turned = rotatePoint2(Point2F(0, 1), quarter);
   EXPECT_NEAR(turned.x, -1.0f, 1e-6f);
   EXPECT_NEAR(turned.y, 0.0f, 1e-6f);
   Point3F lifted = rotatePoint3AboutZ(Point3F(1, 0, 5), quarter);
   EXPECT_NEAR(lifted.x, 0.0f, 1e-6f);
   EXPECT_NEAR(lifted.y, 1.0f, 1e-6f);
   EXPECT_EQ(lifted.z, 5.0f);
}

TEST(AngleGeometry, GridCells)
{
   // The order is part of the contract: x runs fastest within rows of rising y and the centre is
   // skipped, which puts (4, 5) at index 3 and (6, 6) at index 7.
   Vector<Point2I> around = gridNeighbours8(Point2I(5, 5));
   ASSERT_EQ(around.size(), 8u);
   EXPECT_EQ(around[0], Point2I(4, 4));
   EXPECT_EQ(around[3], Point2I(4, 5));
   EXPECT_EQ(around[7], Point2I(6, 6));
   // One diagonal step and two straight ones: 1.414 + 2. The tolerance is tight enough to demand
   // the rounded 1.414; the full square root of 2 would miss by about 0.0002.
   EXPECT_NEAR(octileDistance(Point2I(0, 0), Point2I(3, 1)), 3.414f, 1e-6f);
   EXPECT_TRUE(isCellInGrid(Point2I(0, 9), 10));
   EXPECT_FALSE(isCellInGrid(Point2I(10, 0), 10));
   EXPECT_FALSE(isCellInGrid(Point2I(-1, 0), 10));
}
} // namespace

namespace
{
TEST(AngleGeometry, AnglesBetweenDirections)
{
   // Nearly equal directions snap to 0: the true angle of the second row is about 0.057 degrees,
   // well outside the tolerance below. A zero vector gives 90.
   const struct
   {
      Point2F a, b;
      F32 degrees;
   } cases2[] = {
       {Point2F(1, 0), Point2F(-1, 0), 180.0f},
       {Point2F(1, 0), Point2F(1, 0.001f), 0.0f},
       {Point2F(3, 0), Point2F(0, 5), 90.0f},
       {Point2F(0, 0), Point2F(1, 0), 90.0f},
   };
   for (const auto& c : cases2)
   {
      Point2F a = c.a, b = c.b;
      EXPECT_NEAR(angleBetween2D(a, b), c.degrees, 1e-3f) << c.a.x << "," << c.a.y;
   }
   // Nearly opposite: the dot product rounds below -1; the angle is still about 180, not 0.
   Point2F behind = headingToDirection(181.3994140625f);
   Point2F toward(50.0908203125f, -2052.421142578125f);
   EXPECT_GT(angleBetween2D(behind, toward), 179.9f);
   // Both arguments come back normalised.
   Point2F a(3, 0), b(0, 5);
   angleBetween2D(a, b);
   EXPECT_EQ(a, Point2F(1, 0));
   EXPECT_EQ(b, Point2F(0, 1));

   const struct
   {
      Point3F a, b;
      F32 degrees;
   } cases3[] = {
       {Point3F(0, 0, 2), Point3F(0, 0, -3), 180.0f},
       // Within the coarser 3D tolerance (squared difference below 0.001).
       {Point3F(1, 0, 0), Point3F(1, 0.02f, 0), 0.0f},
       {Point3F(1, 0, 0), Point3F(0, 4, 0), 90.0f},
       {Point3F(1, 0, 0), Point3F(1, 0, 1), 45.0f},
   };
   for (const auto& c : cases3)
   {
      Point3F a3 = c.a, b3 = c.b;
      EXPECT_NEAR(angleBetween3D(a3, b3), c.degrees, 1e-3f);
   }
}

TEST(AngleGeometry, ReverseHeadingDelta)
{
   // The first heading minus the second, raised into 0 to 360: for (0, -1) and (1, 0), 0 - 90
   // becomes 270.
   const struct
   {
      Point2F a, b;
      F32 degrees;
   } cases[] = {
       {Point2F(1, 0), Point2F(0, -1), 90.0f},
       {Point2F(0, -1), Point2F(1, 0), 270.0f},
       {Point2F(0, 1), Point2F(-1, 0), 270.0f},
       {Point2F(0, -1), Point2F(0, -1), 0.0f},
   };
   for (const auto& c : cases)
   {
      EXPECT_NEAR(reverseHeadingDelta(c.a, c.b), c.degrees, 1e-3f);
      EXPECT_NEAR(reverseHeadingDelta(c.a, c.b), headingDelta(c.b, c.a), 1e-3f);
   }
}

TEST(AngleGeometry, RectIntersectSegmentFindsTheEntry)
{
   const RectF rect(0, 0, 10, 10);
   const struct
   {
      Point2F a, b;
      bool hits;
      // The fraction of the way from a to b at the entry: from x = -10 to 5, the side at x = 0 is
      // 10 of 15 units along.
      F32 t;
      Point2F normal, point;
   } cases[] = {
       // From the left to the centre: enters through the left side.
       {Point2F(-10, 5), Point2F(5, 5), true, 10.0f / 15.0f, Point2F(-1, 0), Point2F(0, 5)},
       // From above to the centre: the top side faces -y.
       {Point2F(5, -5), Point2F(5, 5), true, 0.5f, Point2F(0, -1), Point2F(5, 0)},
       // From below going up: the bottom side faces +y.
       {Point2F(5, 20), Point2F(5, 5), true, 2.0f / 3.0f, Point2F(0, 1), Point2F(5, 10)},
       // Starting inside: t = 0, no normal, the start point.
       {Point2F(2, 3), Point2F(50, 50), true, 0.0f, Point2F(0, 0), Point2F(2, 3)},
       // Passing beside the rectangle.
       {Point2F(-5, 20), Point2F(20, 20), false, 0, Point2F(), Point2F()},
       // Stopping short of it.
       {Point2F(-10, 5), Point2F(-1, 5), false, 0, Point2F(), Point2F()},
   };
   for (const auto& c : cases)
   {
      // Start values that no row expects, so a miss can be told from a written result.
      F32 t = -7.0f;
      Point2F normal(9, 9), point(9, 9);
      // Stops the test on a mismatch, because the branch below picks its checks by the expected
      // outcome.
      ASSERT_EQ(intersectSegment(rect, c.a, c.b, t, normal, point), c.hits) << c.a.x << "," << c.a.y;
      if (!c.hits)
      {
         // A miss leaves the outputs alone.
         EXPECT_EQ(t, -7.0f);
         EXPECT_EQ(normal, Point2F(9, 9));
         EXPECT_EQ(point, Point2F(9, 9));
         continue;
      }
      EXPECT_NEAR(t, c.t, 1e-5f);
      EXPECT_EQ(normal, c.normal);
      EXPECT_NEAR(point.x, c.point.x, 1e-4f);
      EXPECT_NEAR(point.y, c.point.y, 1e-4f);
   }
}

TEST(AngleGeometry, ClosestPointAndSegmentTests)
{
   // Without the clamp the foot may lie beyond the segment, as (-5, 0) does; with it, the foot
   // moves to the nearer end.
   const struct
   {
      Point2F p;
      bool clamp;
      Point2F expected;
   } cases[] = {
       {Point2F(-5, 3), false, Point2F(-5, 0)}, {Point2F(-5, 3), true, Point2F(0, 0)},
       {Point2F(15, 3), false, Point2F(15, 0)}, {Point2F(15, 3), true, Point2F(10, 0)},
       {Point2F(4, -2), true, Point2F(4, 0)},
   };
   for (const auto& c : cases)
   {
      Point2F out;
      closestPointOnLine(out, Point2F(0, 0), Point2F(10, 0), c.p, c.clamp);
      EXPECT_EQ(out, c.expected) << c.p.x << " clamp " << c.clamp;
   }
   // A line of one point gives that point rather than a division by zero.
   Point2F out(1, 1);
   // Unclamped on purpose: the guard for a zero length must hold without the clamp's help.
   closestPointOnLine(out, Point2F(3, 4), Point2F(3, 4), Point2F(9, 9), false);
   EXPECT_EQ(out, Point2F(3, 4));

   // A vertical segment inside the box's x range compares its raw y range.
   EXPECT_TRUE(segmentIntersectsBox2D(0, 0, 10, 10, Point2F(5, 12), Point2F(5, 10)));
   // Ending at 11 stays clear of the edge at 10; the segment above ended on that edge, and
   // touching it counts.
   EXPECT_FALSE(segmentIntersectsBox2D(0, 0, 10, 10, Point2F(5, 12), Point2F(5, 11)));
   // Outside the x range entirely.
   EXPECT_FALSE(segmentIntersectsBox2D(0, 0, 10, 10, Point2F(11, 0), Point2F(20, 5)));
   // A diagonal whose clipped part lies above the box.
   EXPECT_FALSE(segmentIntersectsBox2D(0, 0, 10, 10, Point2F(-10, -30), Point2F(20, -1)));
   // Touching the radius exactly counts.
   EXPECT_TRUE(pointWithinRadiusOfSegment(Point2F(13, 4), 5.0f, Point2F(0, 0), Point2F(10, 0)));
}
} // namespace
