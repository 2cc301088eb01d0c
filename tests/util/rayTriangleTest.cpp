#include "util/rayTriangle.h"

#include <gtest/gtest.h>

TEST(RayTriangle, SegmentsAgainstOneTriangle)
{
   // The triangle (0,0,0) (1,0,0) (0,1,0) in the plane z = 0.
   const Point3F v0(0, 0, 0), v1(1, 0, 0), v2(0, 1, 0);
   struct Case
   {
      const char* name;
      Point3F origin;
      Point3F direction;
      bool hit;
      F32 t;
      F32 u;
      F32 v;
   };
   const Case cases[] = {
       {"through the middle from above", {0.25f, 0.25f, 1}, {0, 0, -2}, true, 0.5f, 0.25f, 0.25f},
       {"through the middle from below", {0.25f, 0.25f, -1}, {0, 0, 2}, true, 0.5f, 0.25f, 0.25f},
       {"ending exactly on the triangle", {0.25f, 0.5f, 1}, {0, 0, -1}, true, 1.0f, 0.25f, 0.5f},
       {"stopping short", {0.25f, 0.25f, 1}, {0, 0, -0.5f}, false, 0, 0, 0},
       {"starting on the triangle", {0.25f, 0.25f, 0}, {0, 0, 1}, true, 0.0f, 0.25f, 0.25f},
       {"behind the plane pointing away", {0.25f, 0.25f, -1}, {0, 0, -1}, false, 0, 0, 0},
       {"on the edge u = 0", {0, 0.5f, 1}, {0, 0, -2}, true, 0.5f, 0.0f, 0.5f},
       {"on the edge v = 0", {0.5f, 0, 1}, {0, 0, -2}, true, 0.5f, 0.5f, 0.0f},
       {"on the edge u + v = 1", {0.5f, 0.5f, 1}, {0, 0, -2}, true, 0.5f, 0.5f, 0.5f},
       {"on a corner", {1, 0, 1}, {0, 0, -2}, true, 0.5f, 1.0f, 0.0f},
       {"outside past u + v = 1", {0.75f, 0.5f, 1}, {0, 0, -2}, false, 0, 0, 0},
       {"outside at negative u", {-0.1f, 0.5f, 1}, {0, 0, -2}, false, 0, 0, 0},
       {"outside at negative v", {0.5f, -0.1f, 1}, {0, 0, -2}, false, 0, 0, 0},
       {"in the plane, across the triangle", {-1, 0.25f, 0}, {3, 0, 0}, false, 0, 0, 0},
       {"slanted", {0, 0, 1}, {0.5f, 0.25f, -1}, true, 1.0f, 0.5f, 0.25f},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      F32 t = -1;
      Point2F uv;
      ASSERT_EQ(intersectRayTriangle(c.origin, c.direction, v0, v1, v2, t, uv), c.hit);
      if (!c.hit)
      {
         // The other winding flips the sign of det, and with it every bound the miss crossed.
         EXPECT_FALSE(intersectRayTriangle(c.origin, c.direction, v0, v2, v1, t, uv));
         continue;
      }
      EXPECT_NEAR(t, c.t, 1e-6f);
      EXPECT_NEAR(uv.x, c.u, 1e-6f);
      EXPECT_NEAR(uv.y, c.v, 1e-6f);

      // The other winding sees the same hit at the same t, with u and v swapped.
      F32 reversedT = -1;
      Point2F reversedUV;
      ASSERT_TRUE(intersectRayTriangle(c.origin, c.direction, v0, v2, v1, reversedT, reversedUV));
      EXPECT_FLOAT_EQ(reversedT, t);
      EXPECT_NEAR(reversedUV.x, c.v, 1e-6f);
      EXPECT_NEAR(reversedUV.y, c.u, 1e-6f);
   }
}

TEST(RayTriangle, NearlyParallelSegmentsMiss)
{
   // det = e1 . (direction x e2) is 0.5 * 1e-5 here: inside the parallel band, so no hit even
   // though the segment does cross the plane inside the triangle.
   const Point3F v0(0, 0, 0), v1(1, 0, 0), v2(0, 1, 0);
   F32 t;
   Point2F uv;
   EXPECT_FALSE(
       intersectRayTriangle(Point3F(0.2f, 0.2f, 0.000001f), Point3F(0.1f, 0, -0.000005f), v0, v1, v2, t, uv));
   EXPECT_TRUE(
       intersectRayTriangle(Point3F(0.2f, 0.2f, 0.00002f), Point3F(0.1f, 0, -0.00004f), v0, v1, v2, t, uv));
   EXPECT_NEAR(t, 0.5f, 1e-5f);
}
