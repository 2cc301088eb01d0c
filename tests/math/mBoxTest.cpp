/*
 * Checks Box3F: fitting to points, corner order, enclosing sphere, the segment test and the
 * overlap with a rotated box. The segment test is covered twice, by cases worked out by hand and
 * by comparing it with a plain per-axis version on many generated boxes and segments.
 */
#include "math/mBox.h"

#include "math/mMatrix.h"
#include "math/mRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(MathBox, FitCornersDiagonalAndSphere)
{
   const Point3F points[] = {{1, 5, -2}, {-3, 0, 4}, {2, 2, 2}};
   Box3F box;
   box.setToFitPoints(points, 3);
   EXPECT_EQ(box, Box3F(Point3F(-3, 0, -2), Point3F(2, 5, 4)));

   Box3F b(Point3F(0, 0, 0), Point3F(1, 2, 3));
   const Point3F corners[] = {{1, 0, 0}, {1, 0, 3}, {0, 0, 3}, {0, 0, 0},
                              {1, 2, 0}, {1, 2, 3}, {0, 2, 3}, {0, 2, 0}};
   for (U32 i = 0; i < 8; i++)
      EXPECT_EQ(b.cornerByIndex(i), corners[i]) << i;
   // An index past the last corner gives the origin, which for this box is also the minimum
   // corner.
   EXPECT_EQ(b.cornerByIndex(8), Point3F(0, 0, 0));

   EXPECT_FLOAT_EQ(b.diagonalLength(), std::sqrt(14.0f));
   SphereF sphere;
   b.enclosingSphere(&sphere);
   EXPECT_EQ(sphere.center, Point3F(0.5f, 1.0f, 1.5f));
   EXPECT_FLOAT_EQ(sphere.radius, 0.5f * std::sqrt(14.0f));
}

TEST(MathBox, SegmentSlabTest)
{
   Box3F unit(Point3F(0, 0, 0), Point3F(1, 1, 1));
   // t is the fraction of the segment at which it enters and normal is that of the face entered; a
   // start inside gives 0 and a zero normal. In the fifth case x is entered at 1 / 1.5 = 2/3 and y
   // at 1/3, so the later one, x, sets the result. It leaves y at 2/3 as well, so touching an edge
   // counts as a hit.
   struct Case
   {
      Point3F start, end;
      bool hits;
      F32 t;
      Point3F normal;
   } cases[] = {
       {{-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, true, 1.0f / 3.0f, {-1, 0, 0}},
       {{0.5f, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, true, 0.0f, {0, 0, 0}},
       {{0.5f, 3, 0.5f}, {0.5f, -1, 0.5f}, true, 0.5f, {0, 1, 0}},
       {{0.5f, 0.5f, -2}, {0.5f, 0.5f, -0.5f}, false, 0, {}},
       {{-1, -1, 0.5f}, {0.5f, 2, 0.5f}, true, 2.0f / 3.0f, {-1, 0, 0}},
       {{-1, 2, 0.5f}, {2, 5, 0.5f}, false, 0, {}},
       {{2, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, false, 0, {}},
   };
   for (const Case& c : cases)
   {
      F32 t = -1.0f;
      // Values no case expects, so a hit that leaves an output unwritten is noticed.
      Point3F normal(9, 9, 9);
      ASSERT_EQ(unit.intersectSegment(c.start, c.end, &t, &normal), c.hits);
      EXPECT_EQ(unit.intersectSegment(c.start, c.end), c.hits);
      if (!c.hits)
         continue;
      EXPECT_FLOAT_EQ(t, c.t);
      EXPECT_EQ(normal, c.normal);
   }
}

namespace
{
/// The slab test step by step, axis after axis with early returns: what the lane form must match.
bool slabTestByAxis(const Box3F& box, const Point3F& start, const Point3F& end, F32* t, Point3F* normal)
{
   // The part of the segment inside all slabs seen so far; each axis can only narrow it.
   F32 enter = 0.0f;
   F32 exit = 1.0f;
   Point3F entryNormal;
   for (U32 i = 0; i < 3; i++)
   {
      const F32 s = start[i], e = end[i], lo = box.minExtents[i], hi = box.maxExtents[i];
      F32 tIn, tOut, sign;
      if (s < e)
      {
         if (s > hi || e < lo)
            return false;
         tIn = s < lo ? (lo - s) / (e - s) : 0.0f;
         tOut = e > hi ? (hi - s) / (e - s) : 1.0f;
         sign = -1.0f;
      }
      else
      {
         // A segment that does not move along this axis comes here too. Once it passes this check
         // neither condition below holds, so nothing is divided by e - s = 0.
         if (e > hi || s < lo)
            return false;
         tIn = s > hi ? (hi - s) / (e - s) : 0.0f;
         tOut = e < lo ? (lo - s) / (e - s) : 1.0f;
         sign = 1.0f;
      }
      // Strictly greater, so on a tie the earlier axis keeps the normal, and a start inside or on
      // the box leaves it zero.
      if (tIn > enter)
      {
         enter = tIn;
         entryNormal = Point3F();
         entryNormal[i] = sign;
      }
      exit = std::min(exit, tOut);
      // Equal values pass, so meeting the box in a single point is a hit.
      if (enter > exit)
         return false;
   }
   *t = enter;
   *normal = entryNormal;
   return true;
}
} // namespace

TEST(MathBox, SegmentTestMatchesTheAxisByAxisSlabTest)
{
   // Coordinates on a coarse grid, so segments often run along faces, start or end on them, do not
   // move along an axis, or meet the box in a corner or an edge; boxes include flat and inverted
   // ones.
   MRandomLCG random(2024);
   // The remainder is 0 to 12, which gives -3 to 3 in steps of 0.5.
   auto coordinate = [&]() { return F32(S32(random.next31() % 13u) - 6) * 0.5f; };
   U32 hits = 0;
   for (U32 n = 0; n < 200000; n++)
   {
      const Box3F box(Point3F(coordinate(), coordinate(), coordinate()),
                      Point3F(coordinate(), coordinate(), coordinate()));
      const Point3F start(coordinate(), coordinate(), coordinate());
      const Point3F end(coordinate(), coordinate(), coordinate());
      F32 expectedT = -1.0f, t = -1.0f;
      Point3F expectedNormal(9, 9, 9), normal(9, 9, 9);
      const bool expected = slabTestByAxis(box, start, end, &expectedT, &expectedNormal);
      ASSERT_EQ(box.intersectSegment(start, end, &t, &normal), expected) << n;
      if (!expected)
         continue;
      hits++;
      // Compared exactly, without a tolerance: both forms must arrive at the same value.
      ASSERT_EQ(t, expectedT) << n;
      ASSERT_EQ(normal, expectedNormal) << n;
   }
   // Makes sure the comparison of t and normal did not pass merely for want of hits.
   EXPECT_GT(hits, 1000u);
}

TEST(MathBox, OverlapsRotatedBox)
{
   Box3F box(Point3F(-1, -1, -1), Point3F(1, 1, 1));
   Point3F half(1, 1, 1);
   MatrixF m;
   m.setPosition(Point3F(2, 0, 0));
   EXPECT_TRUE(box.overlapsRotatedBox(half, m)); // touching
   m.setPosition(Point3F(2.01f, 0, 0));
   EXPECT_FALSE(box.overlapsRotatedBox(half, m));

   // Turned 45 degrees about z, the other box reaches sqrt(2) along x.
   MatrixF turned(EulerAnglesF(0, 0, M_PI_F / 4.0f));
   // The reaches add up to 1 + 1.414 = 2.414, which lies between the two distances tried.
   turned.setPosition(Point3F(2.4f, 0, 0));
   EXPECT_TRUE(box.overlapsRotatedBox(half, turned));
   turned.setPosition(Point3F(2.45f, 0, 0));
   EXPECT_FALSE(box.overlapsRotatedBox(half, turned));

   // A thin rod skew to the cube's top edge along x; only the cross axis x * rod = (0, 1, 1)
   // separates them (every face axis overlaps).
   const F32 h = 0.70710678f;
   // The columns are the rod's axes, the first being its length. Along (0, 1, 1) normalized the
   // cube reaches 1.414 and the rod about 0.07, together 1.485. The centre at 1.3 lies 1.838 away,
   // so they are apart; at 1.0 it lies 1.414 away and they overlap.
   MatrixF rod;
   rod.setColumn(0, Point3F(0, h, -h));
   rod.setColumn(1, Point3F(h, 0.5f, 0.5f));
   rod.setColumn(2, Point3F(-h, 0.5f, 0.5f));
   Point3F rodHalf(1.0f, 0.05f, 0.05f);
   rod.setPosition(Point3F(0, 1.3f, 1.3f));
   EXPECT_FALSE(box.overlapsRotatedBox(rodHalf, rod));
   rod.setPosition(Point3F(0, 1.0f, 1.0f));
   EXPECT_TRUE(box.overlapsRotatedBox(rodHalf, rod));
}
