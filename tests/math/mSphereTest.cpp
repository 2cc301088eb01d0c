#include "math/mSphere.h"

#include <gtest/gtest.h>

TEST(MathSphere, RayHits)
{
   SphereF sphere(Point3F(0, 10, 0), 2.0f);
   EXPECT_TRUE(sphere.rayHits(Point3F(0, 0, 0), Point3F(0, 1, 0)));
   // The end point only gives the direction.
   EXPECT_TRUE(sphere.rayHits(Point3F(0, 0, 0), Point3F(0, 0.001f, 0)));
   EXPECT_TRUE(sphere.rayHits(Point3F(0, 10, 1), Point3F(5, 10, 1)));
   EXPECT_FALSE(sphere.rayHits(Point3F(0, 0, 0), Point3F(0, -1, 0)));
   EXPECT_FALSE(sphere.rayHits(Point3F(0, 0, 0), Point3F(1, 0, 0)));
   EXPECT_FALSE(sphere.rayHits(Point3F(3, 0, 0), Point3F(3, 1, 0)));
}
