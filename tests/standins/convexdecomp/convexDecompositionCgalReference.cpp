// The convex-decomposition kit against CGAL: hull vertex sets against convex_hull_3, best-fit boxes
// against oriented_bounding_box, spheres against the smallest enclosing sphere and hull volumes
// against the polygon-mesh volume. Only this file of the kit's tests includes CGAL.

#include "convexDecomposition.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Min_sphere_of_points_d_traits_3.h>
#include <CGAL/Min_sphere_of_spheres_d.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/convex_hull_3.h>
#include <CGAL/optimal_bounding_box.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <set>
#include <vector>

using namespace CONVEX_DECOMPOSITION;

namespace
{
typedef CGAL::Exact_predicates_inexact_constructions_kernel Kernel;
typedef Kernel::Point_3 CPoint;
typedef CGAL::Surface_mesh<CPoint> Mesh;
typedef std::array<float, 3> P;

/// Random clouds of three kinds: a ball, a stretched box and a flattened ellipsoid, turned.
std::vector<P> cloud(uint32_t kind, uint32_t count, uint32_t seed)
{
   std::mt19937 random(seed);
   std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
   const float scale[3][3] = {{1, 1, 1}, {3, 1, 0.5f}, {2, 2, 0.3f}};
   // Seeds 1 to 4 give angles of 0.5 to 0.8 radians, so no cloud stays aligned with the axes.
   const double a = 0.4 + seed * 0.1, c = std::cos(a), s = std::sin(a);
   std::vector<P> out;
   while (out.size() < count)
   {
      P p = {unit(random), unit(random), unit(random)};
      // Kinds 0 and 2 keep only points of the unit ball, tested before scaling; kind 1 keeps the
      // whole cube, which the scale turns into a 6 x 2 x 1 box.
      if (kind != 1 && p[0] * p[0] + p[1] * p[1] + p[2] * p[2] > 1.0f)
         continue;
      for (int k = 0; k < 3; k++)
         p[k] *= scale[kind][k];
      // A turn by a about z followed by the same turn about x, written out as one matrix; it
      // leaves lengths and volumes unchanged apart from rounding.
      out.push_back({float(c * p[0] - s * p[1]), float(s * c * p[0] + c * c * p[1] - s * p[2]),
                     float(s * s * p[0] + s * c * p[1] + c * p[2])});
   }
   return out;
}

// The kernel's double coordinates hold each float exactly, which is why the hull vertices can be
// turned back into floats and compared without a tolerance.
std::vector<CPoint> cgalPoints(const std::vector<P>& points)
{
   std::vector<CPoint> out;
   for (const P& p : points)
      out.push_back(CPoint(p[0], p[1], p[2]));
   return out;
}
} // namespace

TEST(ConvexDecompositionCgal, HullVertexSetsAndVolumes)
{
   for (uint32_t kind = 0; kind < 3; kind++)
      for (uint32_t seed = 1; seed <= 4; seed++)
      {
         const std::vector<P> points = cloud(kind, 500, seed);
         Mesh reference;
         const std::vector<CPoint> cp = cgalPoints(points);
         CGAL::convex_hull_3(cp.begin(), cp.end(), reference);
         // Sets make the comparison independent of the order in which the two hulls list their
         // vertices.
         std::set<P> expected;
         for (Mesh::Vertex_index v : reference.vertices())
         {
            const CPoint& q = reference.point(v);
            expected.insert({float(q.x()), float(q.y()), float(q.z())});
         }
         HullRequest request;
         request.pointCount = uint32_t(points.size());
         // The vector of arrays is read as one run of floats, three to a point; points[0] needs a
         // cloud that is not empty.
         request.points = points[0].data();
         // Exact: no point counts as lying on a face.
         request.tolerance = 0.0f;
         HullResult result;
         HullLibrary library;
         ASSERT_TRUE(library.createConvexHull(request, result));
         std::set<P> made;
         for (uint32_t v = 0; v < result.outputVertexCount; v++)
            made.insert({result.outputVertices[v * 3], result.outputVertices[v * 3 + 1],
                         result.outputVertices[v * 3 + 2]});
         EXPECT_EQ(made, expected) << kind << " " << seed;
         // The limit below is relative to this value: one part in 100000 of the cloud's own hull
         // volume.
         const double volume = CGAL::to_double(CGAL::Polygon_mesh_processing::volume(reference));
         EXPECT_NEAR(meshVolume(result.outputVertices, result.faceCount, result.indices), volume,
                     volume * 1e-5)
             << kind << " " << seed;
      }
}

TEST(ConvexDecompositionCgal, BoxesAndSpheresAgainstTheOptimalOnes)
{
   for (uint32_t kind = 0; kind < 3; kind++)
      for (uint32_t seed = 1; seed <= 4; seed++)
      {
         const std::vector<P> points = cloud(kind, 400, seed);
         const std::vector<CPoint> cp = cgalPoints(points);
         std::array<CPoint, 8> corners;
         CGAL::oriented_bounding_box(cp, corners);
         Mesh box;
         // The hull of the eight corners gives a closed mesh whose volume can be measured without
         // knowing the order of the corners.
         CGAL::convex_hull_3(corners.begin(), corners.end(), box);
         const double optimal = CGAL::to_double(CGAL::Polygon_mesh_processing::volume(box));
         float sides[3], matrix[16];
         bestFitBox(uint32_t(points.size()), points[0].data(), 12, sides, matrix, true);
         EXPECT_LE(double(sides[0]) * sides[1] * sides[2], optimal * 1.05) << kind << " " << seed;

         typedef CGAL::Min_sphere_of_points_d_traits_3<Kernel, double> Traits;
         CGAL::Min_sphere_of_spheres_d<Traits> smallest(cp.begin(), cp.end());
         float centre[3];
         const float radius = bestFitSphere(uint32_t(points.size()), points[0].data(), 12, centre);
         EXPECT_LE(radius, smallest.radius() * 1.05) << kind << " " << seed;
         // The limit above would also pass a radius that is too small, so each point is checked
         // against the sphere, with no slack for rounding.
         for (const P& p : points)
         {
            const double d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
            EXPECT_LE(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), radius);
         }
      }
}
