#include "math/mathUtils.h"

#include "core/util/vector.h"
#include "math/mFrustum.h"
#include "math/mRandom.h"
#include "math/mathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using MathTest::expectPointNear;

using namespace MathUtils;

TEST(MathUtils, OrientationFromDirection)
{
   MatrixF m(EulerAnglesF(1, 2, 3), Point3F(4, 5, 6));
   orientationFromDirection(&m, Point3F(0, 1, 0));
   EXPECT_EQ(m, MatrixF::Identity);

   orientationFromDirection(&m, Point3F(0, 0, 1));
   EXPECT_EQ(m.getColumn(0), Point3F(0, -1, 0));
   EXPECT_EQ(m.getColumn(1), Point3F(0, 0, 1));
   EXPECT_EQ(m.getColumn(2), Point3F(-1, 0, 0));

   // The direction is kept as given, not normalised.
   orientationFromDirection(&m, Point3F(2, 0, 0));
   EXPECT_EQ(m.getColumn(0), Point3F(0, -1, 0));
   EXPECT_EQ(m.getColumn(1), Point3F(2, 0, 0));
}

TEST(MathUtils, BasesFromOneVector)
{
   for (const Point3F& v :
        {Point3F(0, 0, 1), Point3F(0.6f, 0, 0.8f), Point3F(1, 0, 0), Point3F(0.48f, 0.6f, -0.64f)})
   {
      Point3F p;
      perpendicularUnitVector(&p, v);
      EXPECT_NEAR(mDot(p, v), 0.0f, 1e-6f);
      EXPECT_NEAR(p.len(), 1.0f, 1e-6f);

      MatrixF m;
      m.setPosition(Point3F(7, 7, 7));
      orthonormalBasisFromVector(v, &m);
      EXPECT_EQ(m.getColumn(2), v);
      MatrixF rotationOnly = m;
      rotationOnly.setPosition(Point3F::Zero);
      EXPECT_TRUE(rotationOnly.isAffine());
      EXPECT_EQ(m.getPosition(), Point3F(7, 7, 7));

      basisFromVectorAsY(v, &m);
      EXPECT_EQ(m.getColumn(1), v);
      rotationOnly = m;
      rotationOnly.setPosition(Point3F::Zero);
      EXPECT_TRUE(rotationOnly.isAffine());
   }
   // Ties go to z before y before x.
   Point3F p;
   perpendicularUnitVector(&p, Point3F(1, 1, 1));
   expectPointNear(p, Point3F(0.70710678f, -0.70710678f, 0));
}

TEST(MathUtils, YawAndPitch)
{
   F32 yaw, pitch;
   yawPitchFromVector(Point3F(1, 1, 1), &yaw, &pitch);
   EXPECT_FLOAT_EQ(yaw, M_PI_F / 4.0f);
   EXPECT_FLOAT_EQ(pitch, M_PI_F / 4.0f);
   yawPitchFromVector(Point3F(0, -1, 0), &yaw, &pitch);
   EXPECT_FLOAT_EQ(yaw, M_PI_F);
   yawPitchFromVector(Point3F(-1, 0, -1), &yaw, &pitch);
   EXPECT_FLOAT_EQ(yaw, 1.5f * M_PI_F);
   EXPECT_FLOAT_EQ(pitch, -M_PI_F / 4.0f);

   Point3F v;
   vectorFromYawPitch(&v, M_HALFPI_F, 0.0f);
   expectPointNear(v, Point3F(1, 0, 0));
   vectorFromYawPitch(&v, 0.3f, 0.4f);
   expectPointNear(v,
                   Point3F(std::sin(0.3f) * std::cos(0.4f), std::cos(0.3f) * std::cos(0.4f), std::sin(0.4f)));

   Point2F points[2] = {{1, 0}, {0, 2}};
   rotatePoints2D(M_HALFPI_F, points, 2);
   EXPECT_NEAR(points[0].x, 0.0f, 1e-6f);
   EXPECT_NEAR(points[0].y, 1.0f, 1e-6f);
   EXPECT_NEAR(points[1].x, -2.0f, 1e-6f);
   rotatePoint2D(&points[1], -M_HALFPI_F);
   EXPECT_NEAR(points[1].y, 2.0f, 1e-6f);
}

TEST(MathUtils, NearestPoints)
{
   Point3F a(0, 0, 0), b(10, 0, 0), out;
   nearestPointOnSegment(&out, a, b, Point3F(4, 3, 0));
   EXPECT_EQ(out, Point3F(4, 0, 0));
   nearestPointOnSegment(&out, a, b, Point3F(12, 3, 0));
   EXPECT_EQ(out, b);
   nearestPointOnSegment(&out, a, b, Point3F(-1, 3, 0));
   EXPECT_EQ(out, a);
   nearestPointOnSegment(&out, Point3F(1, 2, 3), Point3F(1, 2, 3), Point3F(5, 5, 5));
   EXPECT_EQ(out, Point3F(1, 2, 3));

   Point2F out2;
   nearestPointOnSegment2D(&out2, Point2F(0, 0), Point2F(0, 4), Point2F(3, 1));
   EXPECT_EQ(out2, Point2F(0, 1));

   Point3F closest[2];
   closestPointsOnLines({Point3F(0, 0, 0), Point3F(1, 0, 0)}, {Point3F(0, 5, 2), Point3F(0, 0, 3)}, closest);
   expectPointNear(closest[0], Point3F(0, 0, 0));
   expectPointNear(closest[1], Point3F(0, 5, 0));
   closestPointsOnLines({Point3F(0, 0, 0), Point3F(1, 1, 0)}, {Point3F(4, 0, 5), Point3F(0, 1, 0)}, closest);
   expectPointNear(closest[0], Point3F(4, 4, 0));
   expectPointNear(closest[1], Point3F(4, 4, 5));
   // Parallel: originA and the foot of originA's offset on line B.
   closestPointsOnLines({Point3F(1, 2, 0), Point3F(1, 0, 0)}, {Point3F(5, 0, 0), Point3F(2, 0, 0)}, closest);
   EXPECT_EQ(closest[0], Point3F(1, 2, 0));
   expectPointNear(closest[1], Point3F(1, 0, 0));

   Point2F curve;
   bezier2D(&curve, 0.5f, Point2F(0, 0), Point2F(0, 1), Point2F(1, 1), Point2F(1, 0));
   EXPECT_FLOAT_EQ(curve.x, 0.5f);
   EXPECT_FLOAT_EQ(curve.y, 0.75f);
}

TEST(MathUtils, SegmentAgainstTriangleIsOneSided)
{
   Point3F a(0, 0, 0), b(1, 0, 0), c(0, 1, 0); // normal +z
   Point3F weights;
   F32 t = -1.0f;
   ASSERT_TRUE(segmentHitsTriangle(Point3F(0.25f, 0.5f, 1), Point3F(0.25f, 0.5f, -1), a, b, c, &weights, &t));
   EXPECT_FLOAT_EQ(t, 0.5f);
   expectPointNear(weights, Point3F(0.25f, 0.25f, 0.5f));
   EXPECT_TRUE(segmentHitsTriangle(Point3F(0.25f, 0.5f, 1), Point3F(0.25f, 0.5f, -1), a, b, c));
   EXPECT_FALSE(segmentHitsTriangle(Point3F(0.25f, 0.5f, -1), Point3F(0.25f, 0.5f, 1), a, b, c));
   EXPECT_FALSE(segmentHitsTriangle(Point3F(0.9f, 0.9f, 1), Point3F(0.9f, 0.9f, -1), a, b, c));
   EXPECT_FALSE(segmentHitsTriangle(Point3F(0.2f, 0.2f, 2), Point3F(0.2f, 0.2f, 1), a, b, c));
}

TEST(MathUtils, RayAgainstQuad)
{
   // Corners c00, c10, c01, c11 of a unit square in z = 0.
   const Point3F square[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
   Point2F uv;
   F32 t;
   ASSERT_TRUE(segmentHitsQuad(square, {Point3F(0.25f, 0.75f, 2), Point3F(0, 0, -1)}, &uv, &t));
   EXPECT_NEAR(uv.x, 0.25f, 1e-6f);
   EXPECT_NEAR(uv.y, 0.75f, 1e-6f);
   EXPECT_FLOAT_EQ(t, 2.0f);
   // Beyond the diagonal, in the second triangle.
   ASSERT_TRUE(segmentHitsQuad(square, {Point3F(0.9f, 0.8f, 1), Point3F(0, 0, -1)}, &uv, &t));
   EXPECT_NEAR(uv.x, 0.9f, 1e-6f);
   EXPECT_NEAR(uv.y, 0.8f, 1e-6f);
   EXPECT_FALSE(segmentHitsQuad(square, {Point3F(1.5f, 0.5f, 1), Point3F(0, 0, -1)}));
   EXPECT_FALSE(segmentHitsQuad(square, {Point3F(0.5f, 0.5f, 1), Point3F(0, 0, 1)}));
   EXPECT_FALSE(segmentHitsQuad(square, {Point3F(0.5f, 0.5f, 1), Point3F(1, 0, 0)}));

   // A quad that is not a parallelogram: the general bilinear case.
   const Point3F warped[4] = {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {3, 2, 0}};
   ASSERT_TRUE(segmentHitsQuad(warped, {Point3F(1.25f, 0.75f, 1), Point3F(0, 0, -1)}, &uv, &t));
   // The bilinear map at (u, v) = (0.5, 0.5) is (1.25, 0.75).
   EXPECT_NEAR(uv.x, 0.5f, 1e-5f);
   EXPECT_NEAR(uv.y, 0.5f, 1e-5f);
}

TEST(MathUtils, PointTriangleDistanceInEveryRegion)
{
   Point3F A(0, 0, 0), B(2, 0, 0), C(0, 2, 0);
   struct Case
   {
      Point3F point;
      Point3F closest;
   } cases[] = {
       {{0.5f, 0.5f, 3}, {0.5f, 0.5f, 0}}, // region 0
       {{2, 2, 0}, {1, 1, 0}},             // region 1
       {{3, 0.5f, 0}, {2, 0, 0}},          // region 1, clamped to B
       {{-1, 4, 0}, {0, 2, 0}},            // region 2
       {{-1, 1, 0}, {0, 1, 0}},            // region 3
       {{-3, 1.5f, 1}, {0, 1.5f, 0}},      // region 3
       {{-1, -1, 0}, {0, 0, 0}},           // region 4, nearest on s = 0
       {{1, -3, 0}, {1, 0, 0}},            // region 5
       {{3, -1, 0}, {2, 0, 0}},            // region 5, clamped to B
       {{4, -1, 0}, {2, 0, 0}},            // region 6
       {{2.5f, -0.2f, 0}, {2, 0, 0}},      // region 6
       {{0.5f, -1, 0}, {0.5f, 0, 0}},      // region 5
   };
   for (const Case& c : cases)
   {
      PointTriangleResult result;
      F32 d = squaredDistancePointTriangle(A, B, C, c.point, &result);
      expectPointNear(result.closest, c.closest);
      EXPECT_NEAR(d, (c.point - c.closest).lenSquared(), 1e-5f);
      EXPECT_EQ(result.point, c.point);
      EXPECT_FLOAT_EQ(result.r, 1.0f - result.s - result.t);
      EXPECT_GE(d, 0.0f);
   }
   EXPECT_EQ(squaredDistancePointTriangle(A, B, C, Point3F(0.5f, 0.5f, 0)), 0.0f);
}

TEST(MathUtils, PolygonWindingAndArea)
{
   // With the game's y axis down the first square runs clockwise.
   struct Row
   {
      const char* name;
      Vector<Point3F> points;
      bool clockwise;
      F64 area;
   } rows[] = {
       {"unit square", {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}}, true, -1.0},
       {"reversed", {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}, false, 1.0},
       {"empty", {}, false, 0.0},
       {"one point", {{3, 4, 0}}, false, 0.0},
       {"triangle", {{10, 20, 0}, {10, 60, 0}, {40, 60, 0}}, false, 600.0},
       // Far from the origin the area is summed in double precision.
       {"far rectangle",
        {{100000, 100000, 0}, {100000.5f, 100000, 0}, {100000.5f, 100001, 0}, {100000, 100001, 0}},
        true,
        -0.5},
   };
   for (const Row& row : rows)
   {
      EXPECT_EQ(PolygonIsClockwise(row.points), row.clockwise) << row.name;
      EXPECT_DOUBLE_EQ(GetPolygonArea(row.points), row.area) << row.name;
   }
}

TEST(MathUtils, PointInPolygonAndAngleSort)
{
   const Point2F square[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
   EXPECT_TRUE(pointInPolygon2D(square, 4, Point2F(1, 1)));
   EXPECT_FALSE(pointInPolygon2D(square, 4, Point2F(3, 1)));
   EXPECT_FALSE(pointInPolygon2D(square, 0, Point2F(1, 1)));

   const Point2F points[] = {{0, -1}, {1, 0}, {-1, 0}, {0, 1}};
   U32 order[4];
   sortIndicesByAngle(false, points, order, 4);
   EXPECT_EQ(order[0], 1u);
   EXPECT_EQ(order[1], 3u);
   EXPECT_EQ(order[2], 2u);
   EXPECT_EQ(order[3], 0u);
   sortIndicesByAngle(true, points, order, 4);
   EXPECT_EQ(order[0], 0u);
   EXPECT_EQ(order[3], 1u);
}

TEST(MathUtils, RandomConeDirectionStaysInTheCone)
{
   MRandomLCG saved = directionRandomGenerator;
   Point3F axis(0, 0, 1);
   for (int i = 0; i < 100; i++)
   {
      Point3F out;
      randomConeDirection(&out, axis, 10.0f, 20.0f, 0.0f, 360.0f);
      F32 tilt = std::acos(std::fmin(1.0f, mDot(out, axis))) * 180.0f / M_PI_F;
      EXPECT_GE(tilt, 9.99f);
      EXPECT_LE(tilt, 20.01f);
   }
   // Two draws per direction, tilt first: a zero spin range leaves the tilt about the side axis.
   directionRandomGenerator = saved;
   MRandomLCG copy = saved;
   Point3F out;
   randomConeDirection(&out, Point3F(0, 1, 0), 0.0f, 90.0f, 0.0f, 0.0f);
   F32 tilt = (F32(copy.next31()) * 4.656613e-10f * 90.0f) * 0.017453292f;
   expectPointNear(out, Point3F(0, std::cos(tilt), -std::sin(tilt)));
   EXPECT_EQ(directionRandomGenerator.getSeed(), S32(copy.next31()));
   directionRandomGenerator = saved;
}

TEST(MathUtils, ProjectionToAndFromTheScreen)
{
   RectI viewport(10, 20, 200, 100);
   MatrixF projection;
   makePerspectiveProjectionFov(&projection, M_HALFPI_F, 2.0f, 1.0f, 100.0f, true);
   MatrixF world;
   Point3F screen;
   // Straight ahead (camera y) lands in the middle of the viewport.
   ASSERT_TRUE(projectToScreen(Point3F(0, 10, 0), &screen, viewport, world, projection));
   EXPECT_NEAR(screen.x, 110.0f, 1e-3f);
   EXPECT_NEAR(screen.y, 70.0f, 1e-3f);
   // Up on screen is camera z; screen y grows downwards.
   ASSERT_TRUE(projectToScreen(Point3F(0, 10, 5), &screen, viewport, world, projection));
   EXPECT_NEAR(screen.y, 45.0f, 1e-3f);
   // Behind the camera: false, but out is still written.
   screen.set(-1, -1, -1);
   EXPECT_FALSE(projectToScreen(Point3F(0, -10, 0), &screen, viewport, world, projection));
   EXPECT_NE(screen.z, -1.0f);
   // Off to the side.
   EXPECT_FALSE(projectToScreen(Point3F(30, 10, 0), &screen, viewport, world, projection));

   // An affine T: the far point of the screen centre maps to T's translation plus T*(0, 0, 1)*s.
   MatrixF offset;
   offset.setPosition(Point3F(1, 2, 3));
   Point3F out;
   unprojectFromScreen(Point3F(110, 70, 0), &out, viewport, offset, MatrixF::Identity, 100.0f, 1.0f);
   expectPointNear(out, Point3F(-1, -2, -3 + 0.01f));
   // Deeper and off the centre: the screen point maps to (1, -1, nz) with nz = (99 * 0.5 + 1) / 100,
   // scaled by s = 0.5 * 100 + 1.
   unprojectFromScreen(Point3F(210, 120, 0.5f), &out, viewport, offset, MatrixF::Identity, 100.0f, 1.0f);
   expectPointNear(out, Point3F(-1 + 51.0f, -2 - 51.0f, -3 + 0.505f * 51.0f), 1e-4f);
}
