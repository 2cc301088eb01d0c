/*
 * Checks how PolygonBuilder turns contours into a PolygonSet and how the set answers point,
 * rectangle, segment, radius and overlap queries. In a set, contour 0 is an empty root marked as a
 * hole. Outer contours are its children, holes are theirs, and islands are children of holes.
 * Fixed shapes cover the tree and the edge cases, while larger probe grids and random polygons are
 * compared with a plain point rule written here and with Clipper. Clipper works on integers, so
 * coordinates are multiplied by 18 and truncated before they are handed to it.
 */
#include "game/world/polygonSet.h"
#include "game/gameTestSupport.h"
#include "game/world/polygonBuilder.h"
#include "game/world/segmentHit.h"
#include "math/mMatrix.h"
#include "math/mRandom.h"
#include "support/testSupport.h"

#include <clipper.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using GameTest::built;
using GameTest::square;

TEST(PolygonBuilder, OneSquare)
{
   PolygonSet set = built({{square(0, 0, 100), true}});
   // The root counts as a contour, so one square gives two. Code that walks the real contours has
   // to start at 1.
   ASSERT_EQ(set.contours().size(), 2u);
   EXPECT_TRUE(set.contours()[0].isHole());
   EXPECT_EQ(set.contours()[0].childCount, 1u);
   EXPECT_EQ(set.contours()[0].vertexCount, 0u);
   EXPECT_FALSE(set.contours()[1].isHole());
   EXPECT_EQ(set.contours()[1].vertexCount, 4u);
   // The builder works in steps of 1/18, about 0.056, so a bound may be off by one step.
   EXPECT_NEAR(set.minX(), 0.0f, 1.0f / 18.0f);
   EXPECT_NEAR(set.maxX(), 100.0f, 1.0f / 18.0f);
   // The sign of an area depends on which way round the contour runs, so only its size is
   // compared.
   EXPECT_NEAR(std::fabs(set.area()), 10000.0f, 1.0f);
   EXPECT_GT(set.buildStamp(), 0u);

   PolygonSet again = built({{square(0, 0, 100), true}});
   // Each build gets a higher stamp than the one before, even when the contours are the same.
   EXPECT_GT(again.buildStamp(), set.buildStamp());
}

TEST(PolygonBuilder, SquareWithHole)
{
   PolygonSet set = built({{square(0, 0, 100), true}, {square(25, 25, 50), false}});
   ASSERT_EQ(set.contours().size(), 3u);
   const PolygonSet::Contour& outer = set.contours()[1];
   ASSERT_EQ(outer.childCount, 1u);
   EXPECT_TRUE(set.contours()[outer.firstChild].isHole());

   const struct
   {
      // The box is half open: x = 0 is inside and x = 100 is not, although both lie on the
      // contour. A point on the hole's edge, such as (25, 50), belongs to the hole and is
      // therefore outside.
      Point2F point;
      bool inside;
   } cases[] = {{Point2F(50, 50), false}, {Point2F(10, 10), true},    {Point2F(90, 50), true},
                {Point2F(25, 50), false}, {Point2F(100, 50), false},  {Point2F(0, 50), true},
                {Point2F(-1, 50), false}, {Point2F(50, 99.99f), true}};
   for (const auto& c : cases)
   {
      // The start value 99 shows that the index is written in both cases: the contour's number on
      // a hit and -1 on a miss.
      S32 index = 99;
      EXPECT_EQ(set.containsPoint(c.point, &index), c.inside) << c.point.x << "," << c.point.y;
      EXPECT_EQ(index, c.inside ? 1 : -1);
   }
   // This rectangle runs from 20 to 30 on both axes, across the hole's corner at 25. It overlaps
   // the ring but is not wholly in it.
   EXPECT_TRUE(set.overlapsRect(RectF(20, 20, 10, 10)));
   EXPECT_FALSE(set.containsRect(RectF(20, 20, 10, 10)));
   EXPECT_TRUE(set.containsRect(RectF(5, 5, 10, 10)));
}

TEST(PolygonBuilder, IntersectWithoutClipsIsEmpty)
{
   PolygonBuilder builder;
   builder.reset();
   builder.addContour(square(0, 0, 10), true);
   PolygonSet set;
   // An intersection with nothing to intersect with is a valid result and not a failure: the build
   // returns true and leaves only the root, without children.
   EXPECT_TRUE(builder.buildPolygonSet(set, true, false));
   ASSERT_EQ(set.contours().size(), 1u);
   EXPECT_EQ(set.contours()[0].childCount, 0u);
   EXPECT_FALSE(set.containsPoint(Point2F(5, 5)));
}

TEST(PolygonBuilder, ThinningDropsClosePoints)
{
   // Two points 0.1 apart: only the first becomes a vertex.
   Vector<Point2F> points = {Point2F(0, 0), Point2F(50, 0), Point2F(50.1f, 0.1f), Point2F(50, 50),
                             Point2F(0, 50)};
   PolygonSet set = built({{points, true}});
   ASSERT_EQ(set.contours().size(), 2u);
   EXPECT_EQ(set.contours()[1].vertexCount, 4u);
   EXPECT_EQ(set.vertices().size(), 4u);
}

TEST(PolygonSetTests, ContourAreaAndPointLists)
{
   PolygonSet::Vertex unit[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
   // This corner order gives a positive area under the usual shoelace formula. contourArea has the
   // opposite sign, and callers that read the direction from it depend on that.
   EXPECT_EQ(contourArea(unit, 4), -1.0);
   Vector<Point2F> triangle = {Point2F(0, 0), Point2F(10, 0), Point2F(0, 10)};
   EXPECT_TRUE(pointInPointList(Point2F(2, 2), triangle));
   EXPECT_TRUE(pointInPointList(Point2F(5, 0.005f), triangle)) << "within 0.01 of an edge counts as on it";
   // The long edge runs along x + y = 10, and 8 + 8 lies beyond it.
   EXPECT_FALSE(pointInPointList(Point2F(8, 8), triangle));
}

TEST(PolygonSetTests, ContourListsCopyThinOrLeaveOutByVertexCount)
{
   const struct
   {
      U32 vertices;
      // The limits apply to the contour's own vertex count and not to the thinned size. In the
      // small list 243 and 244 points would both thin to 122, yet 244 is left out. Thinning starts
      // at 512 points in the full list and at 128 in the small one.
      S32 listed, listedSmall; // points in the record, -1 when the contour is left out
   } cases[] = {{3, 3, 3},      {127, 127, 127}, {128, 128, 64}, {243, 243, 122}, {244, 244, -1},
                {511, 511, -1}, {512, 256, -1},  {972, 486, -1}, {973, -1, -1},   {2000, -1, -1}};
   for (const auto& c : cases)
   {
      Vector<Point2F> ring;
      for (U32 i = 0; i < c.vertices; i++)
      {
         const F32 angle = F32(i) * 6.2831853f / F32(c.vertices);
         ring.push_back(Point2F(100.0f * std::cos(angle), 100.0f * std::sin(angle)));
      }
      const PolygonSet set = PolygonSet::fromPoints(ring);
      const Vector<PolygonSet::ListedContour> listed = set.getContours();
      const Vector<PolygonSet::ListedContour> small = set.getSmallContours();
      ASSERT_EQ(listed.size(), c.listed < 0 ? 0u : 1u) << c.vertices;
      ASSERT_EQ(small.size(), c.listedSmall < 0 ? 0u : 1u) << c.vertices;
      if (c.listed >= 0)
      {
         EXPECT_EQ(listed[0].points.size(), U32(c.listed)) << c.vertices;
         // Thinning keeps every second point beginning with the first, so entry 1 is the old point
         // 1 in a full copy and point 2 in a thinned one. An odd count rounds up: 243 gives 122.
         EXPECT_EQ(listed[0].points[1], ring[c.vertices < 512 ? 1 : 2]) << c.vertices;
      }
      if (c.listedSmall >= 0)
      {
         EXPECT_EQ(small[0].points.size(), U32(c.listedSmall)) << c.vertices;
      }
   }

   // Each contour once, holes marked.
   const PolygonSet holed = built({{square(0, 0, 100), true}, {square(25, 25, 50), false}});
   const Vector<PolygonSet::ListedContour> listed = holed.getContours();
   // The root has no points and is not listed, so only the square and its hole remain.
   ASSERT_EQ(listed.size(), 2u);
   EXPECT_FALSE(listed[0].isHole);
   EXPECT_TRUE(listed[1].isHole);
   EXPECT_EQ(listed[1].points.size(), 4u);
}

TEST(PolygonSetTests, ARectangleZoneHoldsWhatItsContourHolds)
{
   // Zones that are plain rectangles take a shorter way: it must agree with the contour test
   // everywhere, on the edges, a step off them and for points that are not numbers.
   const RectF rects[] = {RectF(0, 0, 2000, 2000), RectF(-35.5f, 12.25f, 70.1f, 0.3f),
                          RectF(150000, -150000, 0.5f, 3), RectF(7, 7, 0.005f, 40), RectF(1, 1, 0, 5)};
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   for (const RectF& rect : rects)
   {
      const PolygonSet set = PolygonSet::fromRect(rect);
      const Vector<Point2F> contour = set.contourPoints(1);
      const F32 xs[] = {rect.point.x, rect.point.x + rect.extent.x};
      const F32 ys[] = {rect.point.y, rect.point.y + rect.extent.y};
      Vector<F32> probeX, probeY;
      for (F32 x : xs)
         for (F32 offset : {0.0f, 0.004f, -0.004f, 0.02f, -0.02f})
         {
            probeX.push_back(x + offset);
            probeX.push_back(std::nextafter(x, x + 1.0f) + offset);
            probeX.push_back(std::nextafter(x, x - 1.0f) + offset);
         }
      for (F32 y : ys)
         for (F32 offset : {0.0f, 0.004f, -0.004f, 0.02f, -0.02f})
         {
            probeY.push_back(y + offset);
            probeY.push_back(std::nextafter(y, y + 1.0f) + offset);
            probeY.push_back(std::nextafter(y, y - 1.0f) + offset);
         }
      for (S32 i = 0; i <= 8; i++)
      {
         probeX.push_back(rect.point.x + rect.extent.x * F32(i) / 8.0f);
         probeY.push_back(rect.point.y + rect.extent.y * F32(i) / 8.0f);
      }
      probeX.push_back(nan);
      probeY.push_back(nan);
      for (F32 x : probeX)
         for (F32 y : probeY)
         {
            const Point2F p(x, y);
            // The box test is written as a negated "outside" because a comparison with NaN is
            // false. Such a point passes the box, and the contour test decides. Asking for
            // "inside" directly would turn it away here and could hide a difference.
            const bool inBox = !(p.x < set.minX() || p.x >= set.minX() + (set.maxX() - set.minX()) ||
                                 p.y < set.minY() || p.y >= set.minY() + (set.maxY() - set.minY()));
            // -5 is no valid answer, so the check below also fails when the index is left
            // unwritten.
            S32 index = -5;
            EXPECT_EQ(set.containsPoint(p, &index), inBox && pointInPointList(p, contour))
                << rect.point.x << " " << rect.point.y << " " << rect.extent.x << " " << rect.extent.y << ": "
                << x << ", " << y;
            EXPECT_TRUE(index == -1 || index == 1);
         }
      // A rectangle is held when its four corners are.
      auto held = [&](const Point2F& p)
      {
         return !(p.x < set.minX() || p.x >= set.minX() + (set.maxX() - set.minX()) || p.y < set.minY() ||
                  p.y >= set.minY() + (set.maxY() - set.minY())) &&
                pointInPointList(p, contour);
      };
      // Neighbouring probes are not in rising order, so the boxes include some with negative
      // sides, for example from offset 0.004 to -0.004. The last x step ends on the NaN probe and
      // gives a width that is not a number.
      for (U32 i = 0; i + 3 < probeX.size(); i += 3)
         for (U32 j = 0; j + 2 < probeY.size(); j += 2)
         {
            const RectF box(probeX[i], probeY[j], probeX[i + 3] - probeX[i], probeY[j + 2] - probeY[j]);
            // The far corner is worked out again from point and extent, since rounding can make it
            // differ from the probe the extent was taken from.
            const Point2F far = box.point + box.extent;
            const bool expected = held(box.point) && held(Point2F(box.point.x, far.y)) && held(far) &&
                                  held(Point2F(far.x, box.point.y));
            EXPECT_EQ(set.containsRect(box), expected) << box.point.x << ", " << box.point.y;
         }
   }
}

/// The point rule written edge by edge without shortcuts, to hold the set's quicker loop against.
bool plainPointInRing(const Point2F& p, const Vector<Point2F>& ring)
{
   bool inside = false;
   for (U32 i = 0; i < ring.size(); i++)
   {
      const Point2F& prev = ring[i == 0 ? ring.size() - 1 : i - 1];
      const Point2F& cur = ring[i];
      // A nearly level edge gives no dependable crossing, so a point close to its height and
      // between its ends counts as on it. The >= on both ends takes in the right end point but not
      // the left one.
      if (std::fabs(F64(cur.y) - F64(prev.y)) <= 0.01 && std::fabs(F64(prev.y) - F64(p.y)) <= 0.01 &&
          (cur.x >= p.x) != (prev.x >= p.x))
         return true;
      // Using > for both ends makes a vertex exactly at p.y belong to one side only, so two edges
      // meeting there are not miscounted. It also means the two heights differ, so the division
      // below is never by zero.
      if ((prev.y > p.y) != (cur.y > p.y))
      {
         // x of the edge at the point's height. For (2, 2) and the edge from (10, 0) to (0, 10) it
         // is 10 * -8 / -10 + 0 = 8. That lies to the right of 2, so the edge flips the result. An
         // odd number of flips means inside.
         const F32 xc = (prev.x - cur.x) * (p.y - cur.y) / (prev.y - cur.y) + cur.x;
         if (std::fabs(F64(p.x) - F64(xc)) <= 0.01)
            return true;
         if (xc > p.x)
            inside = !inside;
      }
   }
   return inside;
}

// Shortest distance from the point to any edge, the closing one included. An empty ring gives the
// largest float, so it never limits a minimum taken over several rings.
F32 distanceToRing(const Point2F& p, const Vector<Point2F>& ring)
{
   F32 best = std::numeric_limits<F32>::max();
   for (U32 i = 0; i < ring.size(); i++)
   {
      const Point2F a = ring[i == 0 ? ring.size() - 1 : i - 1];
      const Point2F ab = ring[i] - a;
      const F32 lengthSquared = ab.lenSquared();
      // Position of the nearest point along the edge, clamped below to 0 to 1 so that beyond the
      // ends the distance is to the corner. A repeated point makes an edge of length zero, which
      // is treated as that point.
      F32 t = lengthSquared > 0.0f ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared : 0.0f;
      t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
      best = std::min(best, (p - (a + ab * t)).len());
   }
   return best;
}

TEST(PolygonSetTests, PointTestsAgreeWithThePlainRuleAndWithClipper)
{
   // Stars with and without a hole, nearly flat edges (rises just under and over the tolerance), far
   // coordinates where a float step exceeds the tolerance, and contours too short to hold anything.
   MRandomLCG random(91);
   Vector<Point2F> star;
   for (U32 i = 0; i < 24; i++)
   {
      const F32 angle = F32(i) * 6.2831855f / 24.0f;
      const F32 radius = 20.0f + random.randomUnit() * 200.0f;
      star.push_back(Point2F(400.0f + radius * std::cos(angle), -300.0f + radius * std::sin(angle)));
   }
   // The rise from 20 to 30 is 0.0101, just over the tolerance for level edges, while 0.005 lies
   // under it. Both branches of the point rule are used within one contour.
   const Vector<Point2F> flatEdges = {Point2F(0, 0),        Point2F(10, 0.005f),   Point2F(20, 0),
                                      Point2F(30, 0.0101f), Point2F(40, 0.0099f),  Point2F(50, 0.0199f),
                                      Point2F(50, 10),      Point2F(40, 10.01f),   Point2F(30, 10),
                                      Point2F(20, 10.009f), Point2F(10, 10.0199f), Point2F(0, 10)};
   const Vector<Point2F> far = {Point2F(150000, -150000), Point2F(150000.5f, -149990),
                                Point2F(150010, -150000.25f)};
   // The flat, far and short contours come from fromPoints because the builder's steps of 1/18
   // would round their small differences away.
   const PolygonSet sets[] = {built({{star, true}}),
                              built({{star, true}, {square(380, -320, 40), false}}),
                              PolygonSet::fromPoints(flatEdges),
                              PolygonSet::fromPoints(far),
                              PolygonSet::fromPoints({Point2F(1, 1), Point2F(5, 5)}),
                              PolygonSet::fromPoints({Point2F(3, 3)})};
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   const F32 inf = std::numeric_limits<F32>::infinity();
   for (const PolygonSet& set : sets)
   {
      const Vector<PolygonSet::Contour>& contours = set.contours();
      ASSERT_GE(contours.size(), 2u);
      // The root's empty ring is kept in the list so that rings and contours share their numbers.
      // The hole loop below uses firstChild as an index into both.
      Vector<Vector<Point2F>> rings;
      for (U32 c = 0; c < contours.size(); c++)
         rings.push_back(set.contourPoints(c));

      // Probes on and beside every vertex and edge, then random points over the box and around it.
      Vector<Point2F> probes = {Point2F(nan, nan), Point2F(set.minX() + 1, nan), Point2F(nan, set.minY() + 1),
                                Point2F(inf, set.minY()), Point2F(-inf, set.maxY())};
      // The pairs 0.0099 and 0.0101 lie just inside and just outside the 0.01 tolerance, on both
      // sides of the edge.
      const F32 offsets[] = {0.0f, 0.004f, -0.004f, 0.0099f, -0.0099f, 0.0101f, -0.0101f, 0.02f, -0.02f};
      for (const Vector<Point2F>& ring : rings)
         for (U32 i = 0; i < ring.size(); i++)
         {
            const Point2F a = ring[i];
            const Point2F b = ring[(i + 1) % ring.size()];
            const Point2F along[] = {a, (a + b) * 0.5f, a + (b - a) * 0.25f};
            for (const Point2F& q : along)
            {
               probes.push_back(Point2F(std::nextafter(q.x, inf), std::nextafter(q.y, -inf)));
               for (F32 offset : offsets)
               {
                  probes.push_back(Point2F(q.x + offset, q.y));
                  probes.push_back(Point2F(q.x, q.y + offset));
               }
            }
         }
      const F32 width = set.maxX() - set.minX();
      const F32 height = set.maxY() - set.minY();
      // The random points cover the box with a tenth of its size added on each side, so the box
      // test is used as well as the contour test.
      for (U32 i = 0; i < 4000; i++)
         probes.push_back(Point2F(set.minX() - width * 0.1f + random.randomUnit() * width * 1.2f,
                                  set.minY() - height * 0.1f + random.randomUnit() * height * 1.2f));

      for (const Point2F& p : probes)
      {
         bool expected = false;
         S32 expectedIndex = -1;
         for (U32 c = 1; c < contours.size(); c++)
         {
            const bool plain = plainPointInRing(p, rings[c]);
            // pointInContour looks at one contour alone, without the box or any holes. It is
            // checked first, so a failure in containsPoint below can be traced to the box or the
            // tree.
            ASSERT_EQ(set.pointInContour(p, contours[c]), plain) << c << ": " << p.x << ", " << p.y;
            ASSERT_EQ(pointInPointList(p, rings[c]), plain) << c << ": " << p.x << ", " << p.y;
            // These sets hold outer contours and their holes only.
            if (!contours[c].isHole() && plain)
            {
               const PolygonSet::Contour& outer = contours[c];
               expected = true;
               expectedIndex = S32(c);
               // A point on a hole's edge counts as in the hole, and so as outside the set. The
               // index found before is then dropped, which is why the check below uses -1 whenever
               // expected is false.
               for (U32 h = outer.firstChild; h < outer.firstChild + outer.childCount; h++)
                  if (plainPointInRing(p, rings[h]))
                     expected = false;
            }
         }
         const bool inBox = !(p.x < set.minX() || p.x >= set.minX() + width || p.y < set.minY() ||
                              p.y >= set.minY() + height);
         expected = expected && inBox;
         S32 index = -5;
         ASSERT_EQ(set.containsPoint(p, &index), expected) << p.x << ", " << p.y;
         EXPECT_EQ(index, expected ? expectedIndex : -1);

         // Away from the edges Clipper's own test on the same contours gives the same answer.
         F32 clearance = std::numeric_limits<F32>::max();
         // The 0.2 leaves room for truncation. Point and edge can each move by up to 1/18 per
         // axis, about 0.08 along the diagonal, so together they shift by less than 0.16 and the
         // point cannot change sides.
         for (U32 c = 1; c < contours.size(); c++)
            clearance = std::min(clearance, distanceToRing(p, rings[c]));
         // Only finite probes of moderate size reach Clipper's integer coordinates.
         if (!(clearance > 0.2f) || !(std::fabs(p.x) <= 1e5f) || !(std::fabs(p.y) <= 1e5f))
            continue;
         bool clipperInside = false;
         const ClipperLib::IntPoint point(ClipperLib::cInt(std::trunc(F64(p.x) * 18.0)),
                                          ClipperLib::cInt(std::trunc(F64(p.y) * 18.0)));
         for (U32 c = 1; c < contours.size(); c++)
         {
            ClipperLib::Path path;
            for (const Point2F& v : rings[c])
               path.push_back(ClipperLib::IntPoint(ClipperLib::cInt(std::trunc(F64(v.x) * 18.0)),
                                                   ClipperLib::cInt(std::trunc(F64(v.y) * 18.0))));
            // Clipper returns 0 for outside and something else for inside or on the edge. Flipping
            // once for each contour makes a point in both the outer contour and its hole come out
            // as outside.
            clipperInside ^= ClipperLib::PointInPolygon(point, path) != 0;
         }
         EXPECT_EQ(set.containsPoint(p), clipperInside) << p.x << ", " << p.y;
      }
   }
}

TEST(PolygonSetTests, SegmentsAndRadii)
{
   PolygonSet set = built({{square(0, 0, 100), true}});
   SegmentHit hit;
   ASSERT_TRUE(set.intersectSegment(Point2F(-50, 50), Point2F(150, 50), hit));
   // The segment starts at x = -50 and meets the left side at x = 0, so the distance is in world
   // units from the start and not a fraction of the length.
   EXPECT_NEAR(hit.distance, 50.0f, 0.1f);
   EXPECT_NEAR(hit.point.x, 0.0f, 0.1f);
   EXPECT_EQ(hit.part, 1u);
   EXPECT_NEAR(std::fabs(hit.normal.x), 1.0f, 1e-5f);
   EXPECT_FALSE(set.intersectSegment(Point2F(-50, -50), Point2F(-10, -10), hit));
   // A segment starting inside reports a hit even without crossing.
   EXPECT_TRUE(set.intersectSegment(Point2F(40, 40), Point2F(60, 60), hit));

   // The closing edge (last vertex to first) takes part in radius tests.
   const PolygonSet::Contour& outer = set.contours()[1];
   const PolygonSet::Vertex& last = set.vertices()[outer.firstVertex + outer.vertexCount - 1];
   const PolygonSet::Vertex& first = set.vertices()[outer.firstVertex];
   Point2F closingMid((last.x + first.x) / 2.0f, (last.y + first.y) / 2.0f);
   // The middle of a side lies 50 from the centre, so scaling that offset by 3/50 puts the point
   // exactly 3 outside the closing edge. Radius 4 reaches it and radius 2 does not. If the closing
   // edge were left out, the first check would fail.
   Point2F outward = closingMid + (closingMid - Point2F(50, 50)) * (3.0f / 50.0f);
   EXPECT_TRUE(set.withinRadius(outward, 4.0f, hit));
   EXPECT_FALSE(set.withinRadius(outward, 2.0f, hit));

   PolygonSet empty;
   // A miss on an empty set must leave the caller's hit as it was, which the value 5 shows at the
   // end.
   hit.distance = 5.0f;
   EXPECT_FALSE(empty.intersectSegment(Point2F(0, 0), Point2F(1, 1), hit));
   EXPECT_FALSE(empty.containsPoint(Point2F(0, 0)));
   EXPECT_EQ(empty.area(), 0.0f);
   EXPECT_EQ(hit.distance, 5.0f);
}

TEST(PolygonSetTests, OverlapsOfSetsAndPolylines)
{
   PolygonSet a = built({{square(0, 0, 100), true}});
   // Covers x from 90 to 140, so it shares only a strip 10 wide with the first square. That is
   // enough to overlap but not to be contained.
   PolygonSet crossing = built({{square(90, 40, 50), true}});
   PolygonSet apart = built({{square(200, 0, 10), true}});
   EXPECT_TRUE(a.overlapsSet(crossing));
   EXPECT_FALSE(a.overlapsSet(apart));
   EXPECT_TRUE(a.containsSet(built({{square(10, 10, 10), true}})));
   EXPECT_FALSE(a.containsSet(crossing));
   // Both end points of the first segment lie outside the square, so this overlap can only be
   // found by the crossing.
   EXPECT_TRUE(a.overlapsPolyline({Point2F(-10, 50), Point2F(110, 50), Point2F(110, 60)}));
   EXPECT_FALSE(a.overlapsPolyline({}));
}

// A ring with an island in its hole: the point descent goes through the hole into the island, a
// set lying wholly inside a rectangle overlaps it, and the outline is written depth first.
TEST(PolygonSetTests, AnIslandInAHoleIsReachedThroughTheHole)
{
   PolygonSet set = GameTest::ringWithIsland();
   ASSERT_EQ(set.contours().size(), 4u);
   const PolygonSet::Contour& outer = set.contours()[1];
   ASSERT_EQ(outer.childCount, 1u);
   const U32 hole = outer.firstChild;
   ASSERT_TRUE(set.contours()[hole].isHole());
   // The island hangs under the hole and not under the root, so a search that stopped at the first
   // hole would not find it.
   ASSERT_EQ(set.contours()[hole].childCount, 1u);
   const S32 island = S32(set.contours()[hole].firstChild);
   EXPECT_FALSE(set.contours()[island].isHole());

   const struct
   {
      Point2F point;
      S32 contour;
   } cases[] = {
       {Point2F(10, 10), 1},      // in the ring
       {Point2F(30, 30), -1},     // in the hole, outside the island
       {Point2F(50, 50), island}, // in the island
       {Point2F(40, 50), island}, // on the island's edge
       {Point2F(60, 50), island}, // on the island's far edge
       {Point2F(25, 50), -1},     // on the hole's edge
   };
   for (const auto& c : cases)
   {
      // As above, 99 is replaced by the index of the innermost outer contour, or by -1 in the
      // hole.
      S32 index = 99;
      EXPECT_EQ(set.containsPoint(c.point, &index), c.contour >= 0) << c.point.x << "," << c.point.y;
      EXPECT_EQ(index, c.contour) << c.point.x << "," << c.point.y;
   }

   // No corner of the rectangle is in the set and no side crosses it: the set's first vertex is.
   PolygonSet small = built({{square(10, 10, 5), true}});
   EXPECT_TRUE(small.overlapsRect(RectF(0, 0, 50, 50)));
   EXPECT_FALSE(small.overlapsRect(RectF(20, 20, 50, 50)));

   // The root has no vertices and writes no record, so three contours give three headers. Each has
   // four vertices and adds 3 to the counter, which makes 9.
   S32 counter = 0;
   const std::string text = GameTest::bytesOf([&](Stream& s) { set.printOutline(s, nullptr, &counter); });
   std::vector<std::string> headers;
   for (size_t at = 0; at < text.size();)
   {
      const size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end - at);
      if (line == "EDGE" || line == "HOLE")
         headers.push_back(line);
      at = end + 1;
   }
   EXPECT_EQ(headers, (std::vector<std::string>{"EDGE", "HOLE", "EDGE"})) << text;
   EXPECT_EQ(counter, 3 * 3) << "each record adds its vertex count less one";
   // Looks for the island's corner on a line of its own, which fixes the layout: x, one space, y,
   // six decimals each.
   EXPECT_NE(text.find("\n40.000000 40.000000\n"), std::string::npos) << text;
}

TEST(PolygonBuilder, RefusesCoordinatesClipperCannotTake)
{
   // The last value is a finite float but far larger than Clipper's integer range, so testing for
   // infinity and NaN alone would not catch it.
   const F32 values[] = {std::numeric_limits<F32>::quiet_NaN(), std::numeric_limits<F32>::infinity(),
                         -std::numeric_limits<F32>::infinity(), 3.0e38f};
   for (F32 value : values)
   {
      VL2Test::ConsoleCapture console;
      PolygonBuilder builder;
      builder.reset();
      builder.addContour({Point2F(0, 0), Point2F(value, 0), Point2F(10, 10)}, true);
      builder.addContour(square(0, 0, 10), true);
      PolygonSet set;
      // A refused contour is reported on the console and does not make the build fail.
      EXPECT_TRUE(builder.buildPolygonSet(set, false, false));
      EXPECT_TRUE(console.contains("clipper.AddPaths, something went wrong"));
      // The refused contour is left out; the good one is built.
      ASSERT_EQ(set.contours().size(), 2u);
      EXPECT_NEAR(std::fabs(set.area()), 100.0f, 0.5f);
   }
}

TEST(PolygonBuilder, TransformedRectsAndSets)
{
   MatrixF shift;
   // The matrix moves the rectangle from 0..10 to 10..20 in x and 20..30 in y. The second point
   // below lies in the unmoved rectangle and shows that the matrix was used.
   shift.setPosition(Point3F(10, 20, 0));
   PolygonBuilder builder;
   builder.reset();
   builder.addRect(RectF(0, 0, 10, 10), true, shift);
   PolygonSet set;
   ASSERT_TRUE(builder.buildPolygonSet(set, false, false));
   EXPECT_TRUE(set.containsPoint(Point2F(15, 25)));
   EXPECT_FALSE(set.containsPoint(Point2F(5, 5)));

   // A set with a hole added back into a builder gives the same set.
   PolygonSet ring = built({{square(0, 0, 100), true}, {square(25, 25, 50), false}});
   PolygonBuilder again;
   again.reset();
   // The set's holes must go in as holes. If they were added as solid, the union would fill them
   // and give 10000 instead of 7500.
   again.addPolygonSet(ring, true);
   PolygonSet rebuilt;
   ASSERT_TRUE(again.buildUnion(rebuilt, false));
   EXPECT_EQ(rebuilt.contours().size(), ring.contours().size());
   EXPECT_NEAR(std::fabs(rebuilt.area()), std::fabs(ring.area()), 1.0f);
}

/// Random star-shaped polygons: our set's area against Clipper's own cleaned result.
TEST(PolygonBuilder, AreaMatchesClipperOnRandomPolygons)
{
   MRandomLCG random(2024);
   for (int n = 0; n < 500; n++)
   {
      Point2F centre(random.randomUnit() * 1000.0f, random.randomUnit() * 1000.0f);
      // Between 3 and 14 corners at rising angles, each 20 to 220 from the centre. The steps are
      // at most 120 degrees, so the outline goes once round the centre without crossing itself.
      U32 count = 3 + random.next31() % 12;
      Vector<Point2F> points;
      ClipperLib::Path path;
      for (U32 i = 0; i < count; i++)
      {
         F32 angle = F32(i) * 6.2831855f / F32(count);
         F32 radius = 20.0f + random.randomUnit() * 200.0f;
         Point2F p(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
         points.push_back(p);
         // Clipper gets the same points in steps of 1/18, so the two results differ only in what
         // happens after the scaling.
         path.push_back(ClipperLib::IntPoint(ClipperLib::cInt(std::trunc(F64(p.x) * 18.0)),
                                             ClipperLib::cInt(std::trunc(F64(p.y) * 18.0))));
      }
      PolygonSet set = built({{points, true}});

      ClipperLib::Clipper clipper;
      clipper.AddPath(path, ClipperLib::ptSubject, true);
      ClipperLib::Paths solution;
      clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
      F64 expected = 0.0;
      for (ClipperLib::Path& result : solution)
      {
         ClipperLib::Path cleaned;
         // Cleaning drops points closer than about the square root of 2 in scaled units, roughly
         // 0.08 in the world.
         ClipperLib::CleanPolygon(result, cleaned, 1.415);
         expected += ClipperLib::Area(cleaned);
      }
      // The signed areas are summed before the absolute value is taken, so a hole would be
      // subtracted. Both axes were scaled, hence the division by 18 twice.
      expected = std::fabs(expected) / (18.0 * 18.0);
      // The tolerance is relative, half a percent, because the random polygons differ widely in
      // size and both sides drop close points in their own way.
      EXPECT_NEAR(std::fabs(set.area()), expected, expected * 0.005) << "polygon " << n;
   }
}
} // namespace
