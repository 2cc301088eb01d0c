/*
 * Checks the mapping between unit square coordinates (u, v) and a quad in both directions, with
 * inverseMap in 2D and evaluate in 3D. Corners are passed in the order (0, 0), (1, 0), (1, 1), (0,
 * 1). A point outside the quad gives F32_MAX in both coordinates.
 */
#include "math/mBilinearQuad.h"

#include <gtest/gtest.h>

TEST(MathBilinearQuad, InverseMapOfTheCorners)
{
   BilinearQuad2F unit(Point2F(0, 0), Point2F(1, 0), Point2F(1, 1), Point2F(0, 1));
   EXPECT_EQ(unit.inverseMap(Point2F(1, 1)), Point2F(1, 1));
   EXPECT_EQ(unit.inverseMap(Point2F(0.25f, 0.5f)), Point2F(0.25f, 0.5f));
   EXPECT_EQ(unit.inverseMap(Point2F(10, 10)), Point2F(F32_MAX, F32_MAX));

   // A general quad (e1 x e3 is not 0): the quadratic case. Map (u, v) forward and back.
   Point2F p0(0, 0), p1(4, 0), p2(3, 3), p3(1, 2);
   BilinearQuad2F quad(p0, p1, p2, p3);
   for (Point2F uv : {Point2F(0.5f, 0.5f), Point2F(0.1f, 0.9f), Point2F(1, 1), Point2F(0, 0)})
   {
      // For (0.5, 0.5) this gives (2, 1.25), the mean of the four corners.
      Point2F q = p0 + quad.e1 * uv.x + quad.e2 * uv.y + quad.e3 * (uv.x * uv.y);
      Point2F back = quad.inverseMap(q);
      EXPECT_NEAR(back.x, uv.x, 1e-5f);
      EXPECT_NEAR(back.y, uv.y, 1e-5f);
   }
   EXPECT_EQ(quad.inverseMap(Point2F(-5, 1)), Point2F(F32_MAX, F32_MAX));
}

TEST(MathBilinearQuad, Evaluate3D)
{
   BilinearQuad3F quad(Point3F(0, 0, 0), Point3F(2, 0, 0), Point3F(2, 2, 4), Point3F(0, 2, 0));
   EXPECT_EQ(quad.evaluate(Point2F(0, 0)), Point3F(0, 0, 0));
   EXPECT_EQ(quad.evaluate(Point2F(1, 0)), Point3F(2, 0, 0));
   EXPECT_EQ(quad.evaluate(Point2F(0, 1)), Point3F(0, 2, 0));
   EXPECT_EQ(quad.evaluate(Point2F(1, 1)), Point3F(2, 2, 4));
   // Only one corner is raised, to z = 4, so the middle lies at 4 / 4 = 1.
   EXPECT_EQ(quad.evaluate(Point2F(0.5f, 0.5f)), Point3F(1, 1, 1));
}
