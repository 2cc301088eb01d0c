/*
 * Checks the hull builder, the best-fit shapes and the convex decomposition, largely on shapes
 * whose right answers can be worked out by hand. For hulls, planesOf turns the triangles into
 * outward planes and outside measures how far a point sticks out of them; this shows both that
 * hulls are convex and that they cover the input. Volumes from meshVolume back this up where the
 * exact value is known. Random input comes from fixed seeds.
 */
#include "convexDecomposition.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

using namespace CONVEX_DECOMPOSITION;

namespace
{
typedef std::array<float, 3> P;

// Draws from the cube and drops what falls outside the unit ball; the radius is applied after that
// test, so it changes the size but not which draws are kept.
std::vector<P> randomBall(uint32_t count, uint32_t seed, float radius = 1.0f)
{
   std::mt19937 random(seed);
   std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
   std::vector<P> out;
   while (out.size() < count)
   {
      const P p = {unit(random), unit(random), unit(random)};
      if (p[0] * p[0] + p[1] * p[1] + p[2] * p[2] <= 1.0f)
         out.push_back({p[0] * radius, p[1] * radius, p[2] * radius});
   }
   return out;
}

double dot3(const double* a, const double* b)
{
   return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// n has length 1 and d is its dot product with a point on the plane, so dot3(n, q) - d is a signed
// distance, positive on the outer side.
struct Plane
{
   double n[3];
   double d;
};

/// The outward planes of a hull's triangles (counter-clockwise from outside).
std::vector<Plane> planesOf(const float* v, uint32_t triangleCount, const uint32_t* t)
{
   std::vector<Plane> out;
   for (uint32_t i = 0; i < triangleCount; i++)
   {
      const float* a = v + t[i * 3] * 3;
      const float* b = v + t[i * 3 + 1] * 3;
      const float* c = v + t[i * 3 + 2] * 3;
      const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const double ac[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      Plane p;
      // Cross product ab x ac: for (0,0,0), (1,0,0), (0,1,0) it is (0,0,1), the side from which
      // the corners run counter-clockwise.
      p.n[0] = ab[1] * ac[2] - ab[2] * ac[1];
      p.n[1] = ab[2] * ac[0] - ab[0] * ac[2];
      p.n[2] = ab[0] * ac[1] - ab[1] * ac[0];
      const double l = std::sqrt(dot3(p.n, p.n));
      // A triangle without area has no usable normal, and dividing by its length would spoil the
      // planes.
      if (l < 1e-12)
         continue;
      for (double& k : p.n)
         k /= l;
      const double pa[3] = {a[0], a[1], a[2]};
      p.d = dot3(p.n, pa);
      out.push_back(p);
   }
   return out;
}

/// How far the point lies outside the planes (negative inside).
double outside(const std::vector<Plane>& planes, const float* p)
{
   const double q[3] = {p[0], p[1], p[2]};
   // The largest distance decides, as a point is inside only when it is behind every plane. An
   // empty plane list gives -1e300, which reads as inside.
   double worst = -1e300;
   for (const Plane& plane : planes)
      worst = std::max(worst, dot3(plane.n, q) - plane.d);
   return worst;
}

/// A 2 x 2 x 1 block with the quarter x > 1, y > 1 cut away, as a closed soup of quads.
std::vector<std::array<P, 3>> lShape()
{
   // The floor outline, counter-clockwise from above.
   const float outline[6][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
   std::vector<std::array<P, 3>> tris;
   auto quad = [&](P a, P b, P c, P d)
   {
      tris.push_back({a, b, c});
      tris.push_back({a, c, d});
   };
   for (int i = 0; i < 6; i++)
   {
      const float* a = outline[i];
      const float* b = outline[(i + 1) % 6];
      quad({a[0], a[1], 0}, {b[0], b[1], 0}, {b[0], b[1], 1}, {a[0], a[1], 1});
   }
   // Top and bottom as two rectangles each.
   quad({0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1});
   quad({0, 1, 1}, {1, 1, 1}, {1, 2, 1}, {0, 2, 1});
   // The floor lists its corners the other way round, so that its normals point down.
   quad({0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0});
   quad({0, 1, 0}, {0, 2, 0}, {1, 2, 0}, {1, 1, 0});
   return tris;
}
} // namespace

TEST(ConvexDecompositionTest, HullOfACubeWithInnerPoints)
{
   std::vector<P> points;
   // The bits of i choose the signs: i = 5 gives (1, -1, 1).
   for (int i = 0; i < 8; i++)
      points.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
   // A radius of 0.9 keeps these points strictly inside the faces at distance 1, so they may add
   // no vertex.
   for (const P& p : randomBall(200, 1, 0.9f))
      points.push_back(p);
   // Points on faces and edges add no vertex.
   points.push_back({1.0f, 0.2f, 0.3f});
   points.push_back({1.0f, 1.0f, 0.0f});
   HullRequest request;
   request.pointCount = uint32_t(points.size());
   request.points = points[0].data();
   HullResult result;
   HullLibrary library;
   ASSERT_TRUE(library.createConvexHull(request, result));
   EXPECT_EQ(result.outputVertexCount, 8u);
   const float volume = meshVolume(result.outputVertices, result.faceCount, result.indices);
   EXPECT_NEAR(volume, 8.0f, 1e-4f);
   const auto planes = planesOf(result.outputVertices, result.faceCount, result.indices);
   for (const P& p : points)
      EXPECT_LE(outside(planes, p.data()), 1e-5);
   // Every face is wound outward: the centre is behind each plane.
   const float centre[3] = {0, 0, 0};
   // The centre is 1 behind each face, so the result is about -1; a single face wound inward would
   // give about +1.
   EXPECT_LT(outside(planes, centre), -0.99);
   library.releaseResult(result);
   EXPECT_EQ(result.outputVertices, nullptr);
}

// So few vertices taken from the cloud alone could not enclose it, so a limited hull has to reach
// beyond the points. The test bounds the vertex count and checks containment, not how much larger
// the hull gets.
TEST(ConvexDecompositionTest, AVertexLimitKeepsEveryPointInside)
{
   const std::vector<P> points = randomBall(2000, 2);
   for (uint32_t limit : {4u, 16u, 64u})
   {
      HullRequest request;
      request.pointCount = uint32_t(points.size());
      request.points = points[0].data();
      request.maxVertices = limit;
      HullResult result;
      HullLibrary library;
      ASSERT_TRUE(library.createConvexHull(request, result));
      EXPECT_LE(result.outputVertexCount, limit);
      const auto planes = planesOf(result.outputVertices, result.faceCount, result.indices);
      for (const P& p : points)
         ASSERT_LE(outside(planes, p.data()), 1e-4) << limit;
   }
}

TEST(ConvexDecompositionTest, DegenerateHullRequests)
{
   struct Case
   {
      const char* what;
      std::vector<P> points;
      bool built;
      uint32_t vertices;
   };
   const float nan = std::nanf("");
   const Case cases[] = {
       {"no point", {}, false, 0},
       {"one point many times", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, false, 0},
       {"points on a line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, false, 0},
       {"a square, flat", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 0.5f, 0}}, true, 4},
       {"a point that is not a number", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, nan}}, false, 0},
   };
   for (const Case& c : cases)
   {
      HullRequest request;
      request.pointCount = uint32_t(c.points.size());
      // points[0] must not be touched on an empty vector, so the empty case passes null.
      request.points = c.points.empty() ? nullptr : c.points[0].data();
      HullResult result;
      HullLibrary library;
      EXPECT_EQ(library.createConvexHull(request, result), c.built) << c.what;
      // A refused request must leave the count at 0. The square keeps its 4 corners and drops the
      // middle point, which makes 2 * (4 - 2) = 4 triangles.
      EXPECT_EQ(result.outputVertexCount, c.vertices) << c.what;
      if (c.built)
      {
         // Two-sided: both windings of the polygon.
         EXPECT_EQ(result.faceCount, 2 * (c.vertices - 2)) << c.what;
         EXPECT_NEAR(meshVolume(result.outputVertices, result.faceCount, result.indices), 0.0f, 1e-6f);
      }
   }
}

TEST(ConvexDecompositionTest, FitsAroundARotatedBox)
{
   // The corners and inner points of a 1 x 2 x 4 box turned about a tilted axis and moved.
   const double angle = 0.7, axis[3] = {0.48, 0.6, 0.64};
   // The rotation formula below needs a unit axis: 0.2304 + 0.36 + 0.4096 = 1. Column k of r is
   // the direction in which the box's own axis k ends up.
   const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
   const double r[3][3] = {
       {t * axis[0] * axis[0] + c, t * axis[0] * axis[1] - s * axis[2], t * axis[0] * axis[2] + s * axis[1]},
       {t * axis[0] * axis[1] + s * axis[2], t * axis[1] * axis[1] + c, t * axis[1] * axis[2] - s * axis[0]},
       {t * axis[0] * axis[2] - s * axis[1], t * axis[1] * axis[2] + s * axis[0], t * axis[2] * axis[2] + c}};
   std::mt19937 random(5);
   std::uniform_real_distribution<float> unit(-0.5f, 0.5f);
   std::vector<P> points;
   for (int i = 0; i < 300; i++)
   {
      // The first 8 points are the exact corners, chosen by the bits of i; without them the random
      // points would only come near the full 1 x 2 x 4 size.
      const double local[3] = {i < 8 ? ((i & 1) ? 0.5 : -0.5) : unit(random),
                               2.0 * (i < 8 ? ((i & 2) ? 0.5 : -0.5) : unit(random)),
                               4.0 * (i < 8 ? ((i & 4) ? 0.5 : -0.5) : unit(random))};
      P p;
      for (int k = 0; k < 3; k++)
         p[k] = float(r[k][0] * local[0] + r[k][1] * local[1] + r[k][2] * local[2] + (k + 1) * 3.0);
      points.push_back(p);
   }
   float sides[3], matrix[16];
   bestFitBox(uint32_t(points.size()), points[0].data(), 12, sides, matrix, true);
   EXPECT_NEAR(sides[0] * sides[1] * sides[2], 8.0f, 8.0f * 0.01f);
   // matrix[12] to matrix[14] hold the centre, which the shift (k + 1) * 3 put at (3, 6, 9).
   EXPECT_NEAR(matrix[12], 3.0f, 1e-3f);
   EXPECT_NEAR(matrix[13], 6.0f, 1e-3f);
   EXPECT_NEAR(matrix[14], 9.0f, 1e-3f);
   EXPECT_EQ(matrix[15], 1.0f);

   float centre[3];
   const float radius = bestFitSphere(uint32_t(points.size()), points[0].data(), 12, centre);
   // Half the diagonal of the box, from half sides 0.5, 1 and 2: sqrt(5.25), about 2.291.
   EXPECT_NEAR(radius, std::sqrt(0.25f + 1.0f + 4.0f), 1e-3f);
   for (const P& p : points)
   {
      const float d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
      EXPECT_LE(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), radius);
   }

   float capsuleRadius = 0.0f, height = 1.0f;
   bestFitCapsule(uint32_t(points.size()), points[0].data(), 12, capsuleRadius, height, matrix, true);
   // The axis (Y column) runs along the box's 4-unit side.
   const double y[3] = {matrix[4], matrix[5], matrix[6]};
   // The fit may point the axis either way, so only the size of the dot product counts.
   EXPECT_NEAR(std::fabs(y[0] * r[0][2] + y[1] * r[1][2] + y[2] * r[2][2]), 1.0, 1e-3);
   for (const P& p : points)
   {
      double d[3] = {p[0] - matrix[12], p[1] - matrix[13], p[2] - matrix[14]};
      const double along = dot3(d, y);
      // Nearest point on the axis segment. With height 2 and along 1.7 it is clamped to 1, and the
      // rest is measured from the centre of the end cap.
      const double clamped = std::max(-height / 2.0, std::min(height / 2.0, along));
      for (int k = 0; k < 3; k++)
         d[k] -= y[k] * clamped;
      EXPECT_LE(std::sqrt(dot3(d, d)), capsuleRadius * (1 + 1e-6));
   }
   EXPECT_GT(height, 0.0f);
}

TEST(ConvexDecompositionTest, AnLShapeSplitsIntoConvexHullsCoveringIt)
{
   struct Case
   {
      uint32_t depth;
      float concavity;
      float merge;
      uint32_t atLeast;
      uint32_t atMost;
   };
   // The joint hull holds 3.5 (the 2 x 2 square less a corner triangle of 0.5, height 1) and the
   // solid itself 3. Depth 0 allows no cut, so one hull remains.
   const Case cases[] = {
       {4, 1.0f, 0.0f, 2, 16},
       {0, 1.0f, 0.0f, 1, 1},
       // The halves' joint hull is a seventh larger than the two: a 20 % merge joins them.
       {4, 1.0f, 20.0f, 1, 1},
       // Concave by less than the threshold: not split.
       {4, 90.0f, 0.0f, 1, 1},
   };
   const auto tris = lShape();
   for (const Case& c : cases)
   {
      iConvexDecomposition* kit = createConvexDecomposition();
      for (const auto& t : tris)
         kit->addTriangle(t[0].data(), t[1].data(), t[2].data());
      const uint32_t count =
          kit->computeConvexDecomposition(0.0f, c.depth, 32, c.concavity, c.merge, 2.0f, true, false, false);
      EXPECT_EQ(count, kit->getHullCount());
      EXPECT_GE(count, c.atLeast) << c.depth;
      EXPECT_LE(count, c.atMost) << c.depth;
      std::vector<std::vector<Plane>> hulls;
      double total = 0.0;
      for (uint32_t i = 0; i < count; i++)
      {
         ConvexResult hull;
         ASSERT_TRUE(kit->getConvexResult(i, hull));
         const auto planes = planesOf(hull.vertices, hull.triangleCount, hull.triangles);
         // Convex: every vertex of the hull lies behind every one of its planes.
         for (uint32_t v = 0; v < hull.vertexCount; v++)
            EXPECT_LE(outside(planes, hull.vertices + v * 3), 1e-4);
         EXPECT_LE(hull.vertexCount, 32u);
         total += meshVolume(hull.vertices, hull.triangleCount, hull.triangles);
         hulls.push_back(planes);
      }
      // Valid indices run from 0 to count - 1, so count itself must be refused.
      ConvexResult none;
      EXPECT_FALSE(kit->getConvexResult(count, none));
      for (const auto& t : tris)
         for (const P& p : t)
         {
            bool covered = false;
            for (const auto& planes : hulls)
               covered = covered || outside(planes, p.data()) <= 1e-4;
            EXPECT_TRUE(covered) << p[0] << " " << p[1] << " " << p[2];
         }
      // Once split, hulls that overlapped or filled the notch would add up to more than 3, which
      // is the floor area of 2 + 1 times height 1.
      if (c.atLeast == 2)
      {
         EXPECT_NEAR(total, 3.0, 1e-4);
      }
      releaseConvexDecomposition(kit);
   }
}
