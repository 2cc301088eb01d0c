#include "util/p2tjs.h"

#include "util/polygonGenerator.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>

using PolygonGenerator::Polygon;
using PolygonGenerator::Ring;

namespace
{
/// One triangulation as the polygon fill runs it: fresh pools, a point per vertex, the outer ring
/// as the context and the other rings as holes.
struct Triangulation
{
   std::vector<Vector<U32>> rings;
   std::unique_ptr<p2tjs::SweepContext> context;
   p2tjs::TriangulateResult result;

   explicit Triangulation(const Polygon& polygon, U32 capacity = 10000)
   {
      p2tjs::resetPools(capacity);
      for (const Ring& ring : polygon.rings)
      {
         Vector<U32> indices;
         for (const PolygonGenerator::Vertex& v : ring)
            indices.push_back(p2tjs::createPoint(v.x, v.y));
         rings.push_back(indices);
      }
      context = std::make_unique<p2tjs::SweepContext>(rings[0]);
      for (size_t i = 1; i < rings.size(); i++)
         context->addHole(rings[i]);
      result = p2tjs::triangulate(*context);
   }

   const Vector<U32>& triangles() const { return context->getTriangles(); }

   double triangleArea(U32 index) const
   {
      const p2tjs::Triangle& t = p2tjs::getTriangle(index);
      const p2tjs::Point& a = p2tjs::getPoint(t.points[0]);
      const p2tjs::Point& b = p2tjs::getPoint(t.points[1]);
      const p2tjs::Point& c = p2tjs::getPoint(t.points[2]);
      return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
   }

   double totalArea() const
   {
      double sum = 0.0;
      for (U32 index : triangles())
         sum += triangleArea(index);
      return sum;
   }

   /// The sides of the result, each as an ordered pair of point indices, with its constrained flag.
   std::set<std::pair<U32, U32>> constrainedSides() const
   {
      std::set<std::pair<U32, U32>> sides;
      for (U32 index : triangles())
      {
         const p2tjs::Triangle& t = p2tjs::getTriangle(index);
         for (U32 i = 0; i < 3; i++)
         {
            if (!t.constrainedEdge[i])
               continue;
            U32 a = t.points[(i + 1) % 3];
            U32 b = t.points[(i + 2) % 3];
            sides.insert(std::make_pair(std::min(a, b), std::max(a, b)));
         }
      }
      return sides;
   }

   U32 vertexCount() const
   {
      U32 count = 0;
      for (const Vector<U32>& ring : rings)
         count += ring.size();
      return count;
   }

   /// A constrained side is flagged in both triangles that share it.
   void expectConstraintsOnBothSides() const
   {
      for (U32 index : triangles())
      {
         const p2tjs::Triangle& t = p2tjs::getTriangle(index);
         for (U32 i = 0; i < 3; i++)
         {
            if (!t.constrainedEdge[i] || t.neighbors[i] == 0)
               continue;
            const p2tjs::Triangle& other = p2tjs::getTriangle(t.neighbors[i]);
            U32 a = t.points[(i + 1) % 3];
            U32 b = t.points[(i + 2) % 3];
            bool flagged = false;
            for (U32 j = 0; j < 3; j++)
            {
               U32 c = other.points[(j + 1) % 3];
               U32 d = other.points[(j + 2) % 3];
               if ((c == a && d == b) || (c == b && d == a))
                  flagged = other.constrainedEdge[j];
            }
            EXPECT_TRUE(flagged) << "side " << a << "-" << b;
         }
      }
   }

   /// Every result triangle uses only polygon points and is flagged interior.
   void expectOnlyPolygonPoints() const
   {
      U32 lastPolygonPoint = vertexCount();
      for (U32 index : triangles())
      {
         const p2tjs::Triangle& t = p2tjs::getTriangle(index);
         EXPECT_TRUE(t.interior);
         for (U32 p : t.points)
         {
            EXPECT_GE(p, 1u);
            EXPECT_LE(p, lastPolygonPoint);
         }
      }
   }

   /// The properties every good triangulation has: its area is the polygon's, every side of every
   /// ring is a constrained side of it, and it has vertices + 2 * holes - 2 triangles.
   void expectCovers(const Polygon& polygon) const
   {
      ASSERT_TRUE(result.success) << result.message.chars();
      double expected = PolygonGenerator::area(polygon);
      EXPECT_NEAR(totalArea(), expected, expected * 1e-9);
      EXPECT_EQ(triangles().size(), vertexCount() + 2 * (rings.size() - 1) - 2);
      expectOnlyPolygonPoints();
      expectConstraintsOnBothSides();

      std::set<std::pair<U32, U32>> sides = constrainedSides();
      for (const Vector<U32>& ring : rings)
         for (U32 i = 0; i < ring.size(); i++)
         {
            U32 a = ring[i];
            U32 b = ring[(i + 1) % ring.size()];
            EXPECT_TRUE(sides.count(std::make_pair(std::min(a, b), std::max(a, b))))
                << "side " << a << "-" << b << " missing";
         }
   }
};

Ring square(double x0, double y0, double x1, double y1)
{
   return Ring{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}
} // namespace

TEST(P2tjsTriangulation, SquareGivesTwoInteriorTriangles)
{
   Polygon polygon{{square(0, 0, 10, 10)}};
   Triangulation tri(polygon);
   tri.expectCovers(polygon);
   EXPECT_EQ(tri.triangles().size(), 2u);
}

TEST(P2tjsTriangulation, SquareWithSquareHoleGivesEightTriangles)
{
   Polygon polygon{{square(0, 0, 10, 10), square(3, 3, 7, 7)}};
   Triangulation tri(polygon);
   tri.expectCovers(polygon);
   EXPECT_EQ(tri.triangles().size(), 8u);
   // No triangle lies inside the hole: each centroid is outside it.
   for (U32 index : tri.triangles())
   {
      const p2tjs::Triangle& t = p2tjs::getTriangle(index);
      double cx = 0.0, cy = 0.0;
      for (U32 p : t.points)
      {
         cx += p2tjs::getPoint(p).x / 3.0;
         cy += p2tjs::getPoint(p).y / 3.0;
      }
      EXPECT_FALSE(cx > 3 && cx < 7 && cy > 3 && cy < 7) << cx << "," << cy;
   }
}

TEST(P2tjsTriangulation, GeneratedPolygonsWithHoles)
{
   struct Case
   {
      unsigned outer;
      unsigned holes;
      unsigned holeVertices;
   };
   const Case cases[] = {{3, 0, 0}, {5, 1, 3}, {12, 4, 5}, {40, 9, 8}, {200, 25, 12}, {1000, 3, 50}};
   for (const Case& c : cases)
      for (uint64_t seed = 1; seed <= 40; seed++)
      {
         SCOPED_TRACE(testing::Message() << "outer " << c.outer << " holes " << c.holes << " seed " << seed);
         Polygon polygon = PolygonGenerator::makePolygon(seed, c.outer, c.holes, c.holeVertices);
         Triangulation tri(polygon);
         tri.expectCovers(polygon);
         EXPECT_EQ(tri.context->getFlipScanDepth(), 0);
         if (testing::Test::HasFailure())
            return;
      }
}

TEST(P2tjsTriangulation, PoolsThatGrowDuringTheSweepGiveTheSameTriangles)
{
   // Capacity 0 makes every record kind reallocate mid-sweep; results must not depend on it.
   Polygon polygon = PolygonGenerator::makePolygon(7, 300, 16, 10);
   std::vector<std::array<U32, 3>> reserved;
   {
      Triangulation tri(polygon);
      tri.expectCovers(polygon);
      for (U32 index : tri.triangles())
      {
         const p2tjs::Triangle& t = p2tjs::getTriangle(index);
         reserved.push_back({t.points[0], t.points[1], t.points[2]});
      }
   }
   Triangulation grown(polygon, 0);
   grown.expectCovers(polygon);
   ASSERT_EQ(grown.triangles().size(), reserved.size());
   for (U32 i = 0; i < reserved.size(); i++)
   {
      const p2tjs::Triangle& t = p2tjs::getTriangle(grown.triangles()[i]);
      EXPECT_EQ((std::array<U32, 3>{t.points[0], t.points[1], t.points[2]}), reserved[i]) << i;
   }
}

TEST(P2tjsTriangulation, EdgesAreStoredLowerEndFirstUnderTheirUpperEnd)
{
   p2tjs::resetPools(4);
   U32 high = p2tjs::createPoint(1.0, 5.0);
   U32 low = p2tjs::createPoint(2.0, 1.0);
   U32 right = p2tjs::createPoint(3.0, 1.0);
   U32 e1 = p2tjs::createEdge(high, low);
   U32 e2 = p2tjs::createEdge(right, low);
   EXPECT_EQ(high, 1u);
   EXPECT_EQ(p2tjs::getEdge(e1).p, low);
   EXPECT_EQ(p2tjs::getEdge(e1).q, high);
   // Equal y: the smaller x is the lower end.
   EXPECT_EQ(p2tjs::getEdge(e2).p, low);
   EXPECT_EQ(p2tjs::getEdge(e2).q, right);
   ASSERT_EQ(p2tjs::getPoint(high).edges.size(), 1u);
   EXPECT_EQ(p2tjs::getPoint(high).edges[0], e1);
   EXPECT_EQ(p2tjs::getPoint(right).edges[0], e2);
   EXPECT_TRUE(p2tjs::getPoint(low).edges.empty());
}

TEST(P2tjsTriangulation, FailuresCarryTheirTextAndRejectionFlag)
{
   struct Case
   {
      Polygon polygon;
      const char* message;
      bool inputRejected;
   };
   const Case cases[] = {
       // Collinear points: the point counter-clockwise, or clockwise, of the sweep point lies on the
       // constraint; within 1e-12 counts as on it.
       {Polygon{{Ring{{0, 0}, {2, 2}, {4, 4}}}}, "poly2tri EdgeEvent: Collinear not supported", true},
       {Polygon{{Ring{{0, 0}, {2, 2 + 1e-13}, {4, 4}}}}, "poly2tri EdgeEvent: Collinear not supported", true},
       {Polygon{{Ring{{5, 1}, {4, 2}, {3, 3}}}}, "poly2tri EdgeEvent: Collinear not supported!", true},
       {Polygon{{square(0, 0, 10, 10), Ring{{5, 10}, {4, 5}, {6, 5}}}},
        "poly2tri EdgeEvent: Collinear not supported", true},
       // Self-crossing contours: the contour is dropped, the fill goes on.
       {Polygon{{Ring{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}}, "poly2tri Intersecting Constraints", false},
       {Polygon{{Ring{{1, 3}, {4, 3}, {2, 2}, {2, 4}}}}, "poly2tri Intersecting Constraints", false},
       {Polygon{{Ring{{17, 14}, {19, 7}, {15, 1}, {6, 19}, {12, 7}, {9, 15}}}},
        "poly2tri [Unsupported] nextFlipPoint: opposing point on constrained edge!", false},
       {Polygon{{Ring{
            {1, 5}, {3, 3}, {2, 5}, {0, 1}, {5, 4}, {1, 5}, {1, 3}, {2, 2}, {1, 4}, {0, 0}, {4, 5}, {0, 1}}}},
        "poly2tri nested flipScanEdgeEvent too much", false},
       {Polygon{{Ring{{13, 17},
                      {15, 8},
                      {11, 12},
                      {3, 6},
                      {11, 19},
                      {17, 7},
                      {2, 4},
                      {15, 10},
                      {7, 5},
                      {16, 7},
                      {5, 9},
                      {4, 10},
                      {3, 18},
                      {8, 13},
                      {2, 10},
                      {6, 12},
                      {7, 1},
                      {14, 12},
                      {7, 8}}}},
        "poly2tri [BUG:FIXME] FLIP failed due to missing triangle", false},
       // No width: the front has nowhere to put the second point.
       {Polygon{{Ring{{5, 0}, {5, 1}, {5, 2}}}}, "poly2tri Missing triangle or front node", false},
       {Polygon{{Ring{{5, 0}, {6, 1}}}}, "poly2tri Too few points", false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.message);
      Triangulation tri(c.polygon);
      EXPECT_FALSE(tri.result.success);
      EXPECT_STREQ(tri.result.message.chars(), c.message);
      EXPECT_EQ(tri.result.inputRejected, c.inputRejected);
   }
}

TEST(P2tjsTriangulation, SelfCrossingContoursFailCleanly)
{
   // Random contours on a small grid cross themselves, repeat points and run along each other:
   // each either triangulates or fails with a "poly2tri" text, and the next build starts clean.
   for (uint64_t seed = 1; seed <= 3000; seed++)
   {
      PolygonGenerator::Random random(seed);
      Ring ring;
      unsigned count = 3 + seed % 40;
      for (unsigned i = 0; i < count; i++)
         ring.push_back({double(int(random.between(0, 12))), double(int(random.between(0, 12)))});
      Triangulation tri(Polygon{{ring}});
      if (!tri.result.success)
      {
         EXPECT_EQ(std::string(tri.result.message.chars()).rfind("poly2tri", 0), 0u) << seed;
      }
   }
   Polygon polygon{{square(0, 0, 10, 10), square(3, 3, 7, 7)}};
   Triangulation tri(polygon);
   tri.expectCovers(polygon);
}

namespace
{
/// Runs the work on a thread with a small stack, so deep recursion would crash the test.
void runOnSmallStack(void (*work)())
{
   pthread_attr_t attributes;
   pthread_attr_init(&attributes);
   pthread_attr_setstacksize(&attributes, 256 * 1024);
   pthread_t thread;
   auto entry = [](void* argument) -> void*
   {
      reinterpret_cast<void (*)()>(argument)();
      return nullptr;
   };
   ASSERT_EQ(pthread_create(&thread, &attributes, entry, reinterpret_cast<void*>(work)), 0);
   pthread_join(thread, nullptr);
   pthread_attr_destroy(&attributes);
}

/// A bowl: points along a parabola under one apex. Its flip cascades run thousands of triangles
/// deep, which a recursive legalisation would follow on the call stack.
Polygon bowl(unsigned count)
{
   Ring ring;
   for (unsigned i = 0; i < count; i++)
   {
      double x = -1.0 + 2.0 * i / (count - 1);
      ring.push_back({x * 100.0, x * x * 100.0});
   }
   ring.push_back({0.0, 150.0});
   return Polygon{{ring}};
}
} // namespace

TEST(P2tjsTriangulation, TenThousandVerticesOnASmallStack)
{
   runOnSmallStack(
       []
       {
          Polygon star = PolygonGenerator::makePolygon(11, 10000, 30, 16);
          Triangulation tri(star);
          tri.expectCovers(star);

          Polygon deep = bowl(10000);
          Triangulation bowlTri(deep);
          bowlTri.expectCovers(deep);
       });
}
