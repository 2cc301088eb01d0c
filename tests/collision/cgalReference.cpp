// The collision helpers against CGAL's exact geometry: polyhedra built from the triangles of random
// convex hulls, GJK distances of random rotated boxes against the exact polytope distance, and the
// swept list's first contact of boxes dropped on triangles against exact intersection tests with
// bisection on the time. This is the only file that includes CGAL.

#include "collision/boxConvex.h"
#include "collision/collision.h"
#include "collision/collisionTestSupport.h"
#include "collision/extrudedPolyList.h"
#include "collision/optimizedPolyList.h"
#include "math/mRandom.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/MP_Float.h>
#include <CGAL/Polytope_distance_d.h>
#include <CGAL/Polytope_distance_d_traits_3.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/convex_hull_3.h>
#include <CGAL/intersections.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
typedef CGAL::Exact_predicates_inexact_constructions_kernel Kernel;
typedef Kernel::Point_3 CPoint;
typedef CGAL::Surface_mesh<CPoint> Mesh;

F32 uniform(MRandomLCG& random, F32 lo, F32 hi)
{
   return lo + (hi - lo) * random.randomUnit();
}
} // namespace

TEST(CgalReference, PolyhedraFromRandomHulls)
{
   MRandomLCG random(33);
   for (U32 round = 0; round < 50; round++)
   {
      std::vector<CPoint> points;
      for (U32 i = 0; i < 12 + round % 30; i++)
         points.emplace_back(uniform(random, -3, 3), uniform(random, -3, 3), uniform(random, -3, 3));
      Mesh hull;
      CGAL::convex_hull_3(points.begin(), points.end(), hull);

      OptimizedPolyList list;
      for (Mesh::Face_index face : hull.faces())
      {
         Point3F corners[3];
         U32 k = 0;
         for (Mesh::Vertex_index v : CGAL::vertices_around_face(hull.halfedge(face), hull))
         {
            const CPoint& p = hull.point(v);
            corners[k++] = Point3F(F32(p.x()), F32(p.y()), F32(p.z()));
         }
         ASSERT_EQ(k, 3u);
         list.begin(nullptr, 0, 2);
         for (const Point3F& corner : corners)
            list.appendPolyIndex(list.appendVertex(corner));
         Point3F normal = mCross(corners[1] - corners[0], corners[2] - corners[0]);
         normal.normalize();
         list.setPolyPlane(PlaneF(normal, -mDot(normal, corners[0])));
         list.finishPoly();
      }

      Polyhedron polyhedron;
      ASSERT_TRUE(list.buildPolyhedron(polyhedron)) << "round " << round;
      EXPECT_EQ(polyhedron.pointList.size(), U32(hull.number_of_vertices())) << "round " << round;
      EXPECT_EQ(polyhedron.planeList.size(), U32(hull.number_of_faces())) << "round " << round;
      EXPECT_EQ(polyhedron.edgeList.size(), U32(hull.number_of_edges())) << "round " << round;
      for (const Polyhedron::Edge& edge : polyhedron.edgeList)
      {
         ASSERT_NE(edge.face[0], edge.face[1]) << "round " << round;
         for (U32 f : edge.face)
            for (U32 v : edge.vertex)
               // Planes within 1e-4 in every component are welded into one: points up to 3 units
               // out may then lie that much times 3, plus the offset's share, off the kept plane.
               EXPECT_NEAR(polyhedron.planeList[f].distToPlane(polyhedron.pointList[v]), 0.0f, 1e-3f);
      }
      // The planes face inwards: every input point is on their inner side.
      for (const CPoint& p : points)
         for (const PlaneF& plane : polyhedron.planeList)
            EXPECT_GE(plane.distToPlane(Point3F(F32(p.x()), F32(p.y()), F32(p.z()))), -1e-4f);
   }
}

TEST(CgalReference, GjkDistancesOfRandomBoxes)
{
   typedef CGAL::Simple_cartesian<double> DoubleKernel;
   typedef CGAL::Polytope_distance_d_traits_3<DoubleKernel, CGAL::MP_Float, double> Traits;
   typedef CGAL::Polytope_distance_d<Traits> Distance;

   MRandomLCG random(1000);
   U32 separated = 0;
   for (U32 i = 0; i < 1000; i++)
   {
      BoxConvex a, b;
      a.mSize.set(uniform(random, 0.1f, 2), uniform(random, 0.1f, 2), uniform(random, 0.1f, 2));
      b.mSize.set(uniform(random, 0.1f, 2), uniform(random, 0.1f, 2), uniform(random, 0.1f, 2));
      const MatrixF a2w(EulerAnglesF(uniform(random, -3, 3), uniform(random, -3, 3), uniform(random, -3, 3)),
                        Point3F(uniform(random, -2, 2), uniform(random, -2, 2), uniform(random, -2, 2)));
      const MatrixF b2w(EulerAnglesF(uniform(random, -3, 3), uniform(random, -3, 3), uniform(random, -3, 3)),
                        Point3F(uniform(random, -4, 4), uniform(random, -4, 4), uniform(random, -4, 4)));
      GjkCollisionState state;
      state.bindConvexes(&a, &b, a2w, b2w);
      const F32 distance = state.computeDistance(a2w, b2w, 1e10f);

      std::vector<DoubleKernel::Point_3> pa, pb;
      for (U32 code = 0; code < 8; code++)
      {
         const Point3F ca = a2w.mulP(a.corner(code));
         const Point3F cb = b2w.mulP(b.corner(code));
         pa.emplace_back(ca.x, ca.y, ca.z);
         pb.emplace_back(cb.x, cb.y, cb.z);
      }
      const Distance exact(pa.begin(), pa.end(), pb.begin(), pb.end());
      const double expected = std::sqrt(CGAL::to_double(exact.squared_distance_numerator()) /
                                        CGAL::to_double(exact.squared_distance_denominator()));
      if (expected == 0.0)
      {
         EXPECT_LE(distance, 0.001f) << "pair " << i;
         continue;
      }
      separated++;
      EXPECT_TRUE(std::fabs(distance - expected) <= 1e-3 || std::fabs(distance - expected) <= 1e-4 * expected)
          << "pair " << i << ": " << distance << " against " << expected;
   }
   EXPECT_GT(separated, 200u);
}

TEST(CgalReference, BoxesDroppedOnTrianglesStopAtTheFirstContact)
{
   MRandomLCG random(555);
   U32 hits = 0;
   for (U32 round = 0; round < 400; round++)
   {
      const Box3F body(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
      // Dropped straight down: the bottom face alone leads the motion.
      const Point3F motion(0.0f, 0.0f, -uniform(random, 0.5f, 3));
      Point3F corners[3];
      for (Point3F& corner : corners)
         corner.set(uniform(random, -2, 2), uniform(random, -2, 2), uniform(random, -3.5f, -0.6f));
      Point3F normal = mCross(corners[1] - corners[0], corners[2] - corners[0]);
      if (normal.len() < 0.1f)
         continue;
      normal.normalize();
      if (mDot(normal, motion) > 0.0f)
      {
         std::swap(corners[1], corners[2]);
         normal = -normal;
      }

      const Kernel::Triangle_3 triangle(CPoint(corners[0].x, corners[0].y, corners[0].z),
                                        CPoint(corners[1].x, corners[1].y, corners[1].z),
                                        CPoint(corners[2].x, corners[2].y, corners[2].z));
      auto touchesAt = [&](double t)
      {
         const Kernel::Iso_cuboid_3 moved(
             CPoint(body.minExtents.x + motion.x * t, body.minExtents.y + motion.y * t,
                    body.minExtents.z + motion.z * t),
             CPoint(body.maxExtents.x + motion.x * t, body.maxExtents.y + motion.y * t,
                    body.maxExtents.z + motion.z * t));
         return CGAL::do_intersect(triangle, moved);
      };
      if (touchesAt(0.0))
         continue;
      // The first contact: the earliest time at which the swept box meets the triangle, by bisection
      // between the last sampled time without contact and the first with it.
      double expected = 2.0;
      const U32 samples = 400;
      for (U32 s = 1; s <= samples; s++)
         if (touchesAt(double(s) / samples))
         {
            double lo = double(s - 1) / samples, hi = double(s) / samples;
            for (U32 k = 0; k < 40; k++)
            {
               const double mid = 0.5 * (lo + hi);
               (touchesAt(mid) ? hi : lo) = mid;
            }
            expected = hi;
            break;
         }

      ExtrudedPolyList list;
      CollisionHitList result;
      ASSERT_TRUE(list.extrude(CollisionTest::boxPolyhedron(body), motion));
      list.setVelocity(motion);
      list.setCollisionList(&result);
      list.setObjectTransform(MatrixF(), Point3F(1, 1, 1));
      const U32 base = list.appendVertex(corners[0]);
      list.appendVertex(corners[1]);
      list.appendVertex(corners[2]);
      list.startPoly(nullptr, 0);
      for (U32 k = 0; k < 3; k++)
         list.appendPolyIndex(base + k);
      list.setPolyPlane(PlaneF(normal, -mDot(normal, corners[0])));
      list.finishPoly();

      // Contacts stop a skin of 0.01 short of the surface (or 0.01 of the motion short of it).
      const double early = std::max(0.01 / motion.len(), 0.01) + 1e-4;
      if (expected >= 1.0)
      {
         if (result.count != 0)
         {
            EXPECT_GE(result.t, 1.0 - early) << "round " << round;
         }
         continue;
      }
      if (expected > 1.0 - early)
         continue; // a contact this close to the end may fall on either side of it
      hits++;
      ASSERT_EQ(result.count, 1u) << "round " << round << ": contact expected at " << expected;
      EXPECT_LE(result.t, expected + 1e-4) << "round " << round;
      EXPECT_GE(result.t, expected - early) << "round " << round;
   }
   EXPECT_GT(hits, 50u);
}
