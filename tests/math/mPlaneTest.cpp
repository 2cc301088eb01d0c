#include "math/mPlane.h"

#include "math/mMathFn.h"
#include "math/mPlaneMapper.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(MathPlane, FromPointsAndDistances)
{
   PlaneF plane;
   // (p1 - p2) x (p3 - p2) = (1, 0, 0) x (0, 1, 0): normal +z through z = 2.
   planeFromPoints(&plane, Point3F(1, 0, 2), Point3F(0, 0, 2), Point3F(0, 1, 2));
   EXPECT_EQ(plane.getNormal(), Point3F(0, 0, 1));
   EXPECT_EQ(plane.d, -2.0f);
   EXPECT_EQ(plane.distToPlane(Point3F(5, 5, 5)), 3.0f);
}

TEST(MathPlane, SegmentCrossings)
{
   PlaneF plane(0, 0, 1, -2);
   EXPECT_FLOAT_EQ(plane.segmentParameter(Point3F(0, 0, 0), Point3F(0, 0, 4)), 0.5f);
   EXPECT_EQ(plane.segmentParameter(Point3F(0, 0, 0), Point3F(1, 1, 0)), PlaneF::ParallelParameter);

   Point3F hit(9, 9, 9);
   EXPECT_TRUE(plane.intersectSegment(Point3F(1, 0, 0), Point3F(1, 0, 4), &hit));
   EXPECT_EQ(hit, Point3F(1, 0, 2));
   // In a parallel plane, beyond the end, before the start.
   EXPECT_FALSE(plane.intersectSegment(Point3F(0, 0, 5), Point3F(3, 1, 5), &hit));
   EXPECT_FALSE(plane.intersectSegment(Point3F(0, 0, 0), Point3F(0, 0, 1), &hit));
   EXPECT_FALSE(plane.intersectSegment(Point3F(0, 0, 3), Point3F(0, 0, 5), &hit));
}

TEST(MathPlane, PlanePlaneLine)
{
   PlaneF x1(1, 0, 0, -1); // x = 1
   PlaneF y2(0, 1, 0, -2); // y = 2
   Point3F point, direction;
   ASSERT_TRUE(x1.intersectPlane(y2, &point, &direction));
   EXPECT_EQ(direction, Point3F(0, 0, 1));
   EXPECT_FLOAT_EQ(x1.distToPlane(point), 0.0f);
   EXPECT_FLOAT_EQ(y2.distToPlane(point), 0.0f);

   PlaneF parallel(1, 0, 0, 5);
   EXPECT_FALSE(x1.intersectPlane(parallel, &point, &direction));
   EXPECT_EQ(direction, Point3F(0, 0, 0));
}

TEST(MathPlane, MapperFollowsEachTransformGiven)
{
   // The normal matrix is made on the first mapped plane after a transform: every later transform
   // must be seen, and a singular scale keeps the identity for normals.
   const PlaneF up(0, 0, 1, -1); // z = 1
   PlaneMapper mapper;
   EXPECT_EQ(mapper.transformPlane(up).getNormal(), Point3F(0, 0, 1));
   MatrixF moved;
   moved.setPosition(Point3F(0, 0, 5));
   mapper.setTransformWithScale(moved, Point3F(1, 1, 2));
   PlaneF mapped = mapper.transformPlane(up);
   EXPECT_FLOAT_EQ(mapped.z, 1.0f);
   EXPECT_FLOAT_EQ(mapped.d, -7.0f);
   MatrixF turned(EulerAnglesF(M_PI_F / 2.0f, 0.0f, 0.0f));
   mapper.setTransformWithScale(turned, Point3F(1, 1, 1));
   mapped = mapper.transformPlane(up);
   EXPECT_NEAR(std::fabs(mapped.y), 1.0f, 1e-6f);
   EXPECT_NEAR(mapped.z, 0.0f, 1e-6f);
   EXPECT_NEAR(mapped.d, -1.0f, 1e-6f);
   mapper.setTransformWithScale(moved, Point3F(1, 1, 0));
   mapped = mapper.transformPlane(up);
   EXPECT_EQ(mapped.getNormal(), Point3F(0, 0, 1));
   EXPECT_FLOAT_EQ(mapped.d, -5.0f);
}
