// CameraSpline: easing at the ends, Catmull-Rom positions with kinks, rotation and speed blended by
// distance (position-only knots borrowing from their neighbours, knots at one place), travel by
// time, the distance map following appends and unlinks, and the edges: no knots, one knot and
// parameters outside the knots.

#include "gameObjects/cameraSpline.h"
#include "console/console.h"
#include "console/scriptTestSupport.h"
#include "math/mAngAxis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace CameraSplineCases
{
typedef CameraSpline::Knot Knot;

const F32 kPi = 3.1415927f;

RotationQuatF turn(F32 angle)
{
   return RotationQuatF(AngAxisF(Point3F(0.0f, 0.0f, 1.0f), angle));
}

/// Knots at the given x positions along the x axis, all of one path kind and speed.
void fillAlongX(CameraSpline& spline, std::initializer_list<F32> xs, Knot::Path path, F32 speed = 1.0f)
{
   for (F32 x : xs)
      spline.append(new Knot(Point3F(x, 0.0f, 0.0f), RotationQuatF(), speed, Knot::NORMAL, path));
}

F32 catmull(F32 t, F32 p0, F32 p1, F32 p2, F32 p3)
{
   return 0.5f * ((-p0 + 3 * p1 - 3 * p2 + p3) * t * t * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                  (p2 - p0) * t + 2 * p1);
}

class CameraSplineTest : public ScriptRunTest::ScriptFixture
{
};

void expectQuatNear(const RotationQuatF& expected, const RotationQuatF& actual, const char* what)
{
   // q and -q are one rotation.
   const F32 sign = expected.dot(actual) < 0.0f ? -1.0f : 1.0f;
   EXPECT_NEAR(actual.x * sign, expected.x, 1e-5f) << what;
   EXPECT_NEAR(actual.y * sign, expected.y, 1e-5f) << what;
   EXPECT_NEAR(actual.z * sign, expected.z, 1e-5f) << what;
   EXPECT_NEAR(actual.w * sign, expected.w, 1e-5f) << what;
}

TEST_F(CameraSplineTest, LinearKnotsEaseOnlyTheFirstAndLastHalfSegments)
{
   CameraSpline spline;
   fillAlongX(spline, {0, 1, 2, 3}, Knot::LINEAR);
   const struct
   {
      F32 t;
      F32 x;
   } cases[] = {
       {0.0f, 0.0f},
       {0.25f, 0.5f - 0.5f * std::sin(0.25f * kPi)},
       {0.5f, 0.5f},
       {1.5f, 1.5f},
       {2.5f, 2.5f},
       {2.75f, 2.5f + 0.5f * std::cos(0.25f * kPi)},
       {3.0f, 3.0f},
       // Outside the knots the parameter is held at the ends.
       {-4.0f, 0.0f},
       {9.0f, 3.0f},
       {std::numeric_limits<F32>::quiet_NaN(), 0.0f},
   };
   for (const auto& c : cases)
   {
      Knot out;
      spline.sample(c.t, &out, true);
      EXPECT_NEAR(out.position.x, c.x, 1e-5f) << "t " << c.t;
   }
   Knot out;
   spline.sample(0.25f, &out, true);
   EXPECT_NEAR(out.position.x, 0.1464f, 1e-4f);
}

TEST_F(CameraSplineTest, AKinkBendsTheCurveAtItsKnot)
{
   const Point3F points[] = {Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(2, 1, 0), Point3F(3, 1, 0)};
   for (bool kink : {false, true})
   {
      CameraSpline spline;
      for (S32 i = 0; i < 4; i++)
         spline.append(new Knot(points[i], RotationQuatF(), 1.0f, i == 1 && kink ? Knot::KINK : Knot::NORMAL,
                                Knot::SPLINE));
      Knot out;
      // 1.25 lies between the eased halves: segment 1 at 0.25.
      spline.sample(1.25f, &out, true);
      const Point3F& before = kink ? points[1] : points[0];
      EXPECT_NEAR(out.position.x, catmull(0.25f, before.x, points[1].x, points[2].x, points[3].x), 1e-5f)
          << kink;
      EXPECT_NEAR(out.position.y, catmull(0.25f, before.y, points[1].y, points[2].y, points[3].y), 1e-5f)
          << kink;
      // The first segment uses the front knot itself on its outer side, and a kink at its end.
      spline.sample(0.75f, &out, true);
      const Point3F& after = kink ? points[1] : points[2];
      EXPECT_NEAR(out.position.x, catmull(0.75f, points[0].x, points[0].x, points[1].x, after.x), 1e-5f)
          << kink;
   }
}

TEST_F(CameraSplineTest, RotationAndSpeedAreBlendedByDistance)
{
   const struct
   {
      const char* what;
      Point3F positions[3];
      Knot::Type middle;
      F32 t;
      RotationQuatF rotation;
      F32 speed;
   } cases[] = {
       {"a position-only knot borrows from both sides",
        {Point3F(0, 0, 0), Point3F(10, 0, 0), Point3F(20, 0, 0)},
        Knot::POSITION_ONLY,
        1.0f,
        turn(kPi / 4.0f),
        2.0f},
       {"a normal knot holds its own",
        {Point3F(0, 0, 0), Point3F(10, 0, 0), Point3F(20, 0, 0)},
        Knot::NORMAL,
        1.0f,
        turn(kPi),
        99.0f},
       {"halfway by distance, not by parameter",
        {Point3F(0, 0, 0), Point3F(2, 0, 0), Point3F(20, 0, 0)},
        Knot::POSITION_ONLY,
        1.0f,
        // Distance 2 of 20.
        turn(kPi / 2.0f * 0.1f),
        1.0f + 2.0f * 0.1f},
       {"two knots at one place give the later one's values",
        {Point3F(5, 5, 5), Point3F(5, 5, 5), Point3F(5, 5, 5)},
        Knot::NORMAL,
        0.75f,
        turn(kPi),
        99.0f},
   };
   for (const auto& c : cases)
   {
      CameraSpline spline;
      spline.append(new Knot(c.positions[0], turn(0.0f), 1.0f, Knot::NORMAL, Knot::LINEAR));
      spline.append(new Knot(c.positions[1], turn(kPi), 99.0f, c.middle, Knot::LINEAR));
      spline.append(new Knot(c.positions[2], turn(kPi / 2.0f), 3.0f, Knot::NORMAL, Knot::LINEAR));
      Knot out;
      spline.sample(c.t, &out);
      expectQuatNear(c.rotation, out.rotation, c.what);
      EXPECT_NEAR(out.speed, c.speed, 1e-4f) << c.what;
   }
}

TEST_F(CameraSplineTest, SplineSegmentsBlendRotationAndSpeedAlongTheCurve)
{
   // Evenly spaced knots on a line: the curve runs linearly, so a quarter of segment 1 is a
   // quarter of its distance. Rotation and speed still follow the curve's weights, not the
   // straight blend (which would give turn(0.2) and 2.5).
   CameraSpline spline;
   const F32 speeds[] = {1.0f, 2.0f, 4.0f, 8.0f};
   const F32 angles[] = {0.0f, 0.0f, 0.8f, 0.8f};
   for (U32 i = 0; i < 4; i++)
      spline.append(
          new Knot(Point3F(10.0f * F32(i), 0, 0), turn(angles[i]), speeds[i], Knot::NORMAL, Knot::SPLINE));
   Knot out;
   spline.sample(1.25f, &out);
   EXPECT_NEAR(out.position.x, 12.5f, 1e-4f);
   EXPECT_NEAR(out.speed, catmull(0.25f, 1.0f, 2.0f, 4.0f, 8.0f), 1e-3f);
   expectQuatNear(turn(0.8f * catmull(0.25f, 0.0f, 0.0f, 1.0f, 1.0f)), out.rotation, "spline rotation");
}

TEST_F(CameraSplineTest, TravelByTimeAndDistanceFollowsTheMap)
{
   CameraSpline spline;
   fillAlongX(spline, {0, 10, 20, 30}, Knot::LINEAR, 2.0f);
   // Two units a second for half a second: one unit, a tenth of a segment here.
   EXPECT_NEAR(spline.stepByTime(1.2f, 500), 1.3f, 1e-4f);
   EXPECT_FALSE(spline.isMapDirty());
   EXPECT_NEAR(spline.stepByDistance(0.0f, 25.0f), 2.5f, 1e-4f);
   EXPECT_NEAR(spline.distanceAtParameter(3.0f), 30.0f, 1e-3f);

   // After the first recorded entry nearly every 0.05 step is kept.
   const Vector<CameraSpline::MapEntry>& map = spline.distanceMap();
   ASSERT_GT(map.size(), 40u);
   for (U32 i = 2; i < map.size(); i++)
      EXPECT_LE(map[i].parameter - map[i - 1].parameter, 0.0501f) << i;

   // Appending and unlinking make the next lookup rebuild the map.
   Knot* added = new Knot(Point3F(70, 0, 0), RotationQuatF(), 2.0f, Knot::NORMAL, Knot::LINEAR);
   spline.append(added);
   EXPECT_TRUE(spline.isMapDirty());
   EXPECT_NEAR(spline.stepByDistance(0.0f, 60.0f), 3.75f, 1e-3f);
   EXPECT_NEAR(spline.distanceAtParameter(4.0f), 70.0f, 1e-3f);
   delete spline.unlink(spline.knotAt(1));
   EXPECT_TRUE(spline.isMapDirty());
   spline.rebuildDistanceMap();
   EXPECT_NEAR(spline.distanceAtParameter(3.0f), 70.0f, 1e-3f);
   EXPECT_EQ(spline.knotCount(), 4);
   delete spline.unlink(spline.front());
   EXPECT_EQ(spline.front()->position, Point3F(20, 0, 0));
   EXPECT_EQ(spline.lastKnot(), added);
}

TEST_F(CameraSplineTest, NoKnotsAndOneKnot)
{
   CameraSpline empty;
   Knot out(Point3F(7, 8, 9), turn(1.0f), 4.0f);
   empty.sample(0.5f, &out);
   EXPECT_EQ(out.position, Point3F(7, 8, 9));
   EXPECT_EQ(out.speed, 4.0f);
   EXPECT_EQ(empty.knotAt(0), nullptr);
   EXPECT_EQ(empty.stepByTime(0.0f, 1000), 0.0f);
   EXPECT_EQ(empty.stepByDistance(2.0f, 5.0f), 0.0f);
   EXPECT_EQ(empty.distanceAtParameter(1.0f), 0.0f);

   CameraSpline single;
   single.append(new Knot(Point3F(1, 2, 3), turn(0.5f), 6.0f, Knot::NORMAL, Knot::SPLINE));
   for (F32 t : {-1.0f, 0.0f, 0.4f, 2.0f})
   {
      single.sample(t, &out);
      EXPECT_EQ(out.position, Point3F(1, 2, 3)) << t;
      expectQuatNear(turn(0.5f), out.rotation, "one knot");
      EXPECT_EQ(out.speed, 6.0f) << t;
   }
   EXPECT_EQ(single.distanceAtParameter(0.0f), 0.0f);
   EXPECT_EQ(single.parameterAtDistance(3.0f), 0.0f);
   EXPECT_EQ(single.stepByTime(0.0f, 500), 0.0f);
   single.clear();
   EXPECT_EQ(single.knotCount(), 0);
   EXPECT_EQ(single.front(), nullptr);
}

TEST_F(CameraSplineTest, TheEpsilonVariableIsReadWhenTheMapIsBuilt)
{
   // By default a straight path records nothing before the first knot it passes; a large
   // epsilon records every step from the first on.
   for (const char* epsilon : {"", "2"})
   {
      Con::writeVariable("$CameraSpline::epsilon", epsilon);
      CameraSpline spline;
      fillAlongX(spline, {0, 1, 2}, Knot::LINEAR);
      spline.rebuildDistanceMap();
      ASSERT_GT(spline.distanceMap().size(), 2u);
      EXPECT_NEAR(spline.distanceMap()[1].parameter, *epsilon ? 0.05f : 1.0f, 0.051f) << epsilon;
   }
   Con::writeVariable("$CameraSpline::epsilon", "");
}
} // namespace CameraSplineCases
