// Poly lists: box insertion, welding, facing, polyhedra from polygons, and clipping checked against
// an independent clip in double precision over random convex polygons and regions.

#include "collision/clippedPolyList.h"
#include "collision/concretePolyList.h"
#include "collision/optimizedPolyList.h"
#include "collision/vertexPolyList.h"
#include "console/consoleTestSupport.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/recordingDevice.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "math/mPolyhedron.h"
#include "math/mRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

TEST(PolyList, InsertBoxGivesOutwardFacePlanes)
{
   // The sides differ in length (1, 2 and 3), so a face built on the wrong axis would get a wrong
   // plane distance. Planes are n·p + d with unit normals: the side x = 1 facing +x has d = -1,
   // and the side y = 0 facing -y has d = 0.
   ConcretePolyList list;
   list.insertBox(Box3F(Point3F(0, 0, 0), Point3F(1, 2, 3)), nullptr);
   ASSERT_EQ(list.mPolyList.size(), 6u);
   EXPECT_EQ(list.mVertexList.size(), 8u);
   // The order in which insertBox adds its faces is fixed here too: the third polygon is the y = 0
   // side and the sixth the x = 1 side.
   const PlaneF& face2 = list.mPolyList[2].plane;
   EXPECT_EQ(face2.getNormal(), Point3F(0, -1, 0));
   EXPECT_FLOAT_EQ(face2.d, 0.0f);
   const PlaneF& face5 = list.mPolyList[5].plane;
   EXPECT_EQ(face5.getNormal(), Point3F(1, 0, 0));
   EXPECT_FLOAT_EQ(face5.d, -1.0f);
   // Every face's four corners lie on its plane, and the box centre behind it.
   for (const ConcretePolyList::Poly& poly : list.mPolyList)
   {
      // This stops the test before the loop below reads four indices from a polygon that might
      // hold fewer.
      ASSERT_EQ(poly.vertexCount, 4u);
      for (U32 i = 0; i < 4; i++)
         EXPECT_NEAR(poly.plane.distToPlane(list.mVertexList[list.mIndexList[poly.vertexStart + i]]), 0.0f,
                     1e-6f);
      // The point is the middle of the box. A strictly negative distance there, for a plane
      // through the face's own corners, means that the normal points out of the box.
      EXPECT_LT(poly.plane.distToPlane(Point3F(0.5f, 1.0f, 1.5f)), 0.0f);
   }
}

TEST(PolyList, PointsMapThroughTheBaseTheTransformAndTheScale)
{
   // Each row is given to one list in turn: a base set back to the identity must stop applying.
   const MatrixF turned(EulerAnglesF(0.3f, -0.7f, 1.1f), Point3F(4, -2, 7));
   const MatrixF moved(EulerAnglesF(0, 0, 0), Point3F(-3, 5, 1));
   MatrixF shifted;
   shifted.setPosition(Point3F(10, 0, 0));
   struct Case
   {
      const char* what;
      MatrixF base;
      MatrixF transform;
      Point3F scale;
   };
   const Case cases[] = {
       {"identity base, turned object", MatrixF(), turned, Point3F(1, 1, 1)},
       {"identity base, scaled object", MatrixF(), moved, Point3F(2, 0.5f, 3)},
       {"shifted base", shifted, turned, Point3F(1, 2, 1)},
       {"turned base", turned, moved, Point3F(1, 1, 1)},
       {"identity base again", MatrixF(), turned, Point3F(0.5f, 1, 2)},
   };
   ConcretePolyList list;
   const Point3F corner(1, -2, 3);
   for (const Case& c : cases)
   {
      list.setBaseMatrix(c.base);
      list.setObjectTransform(c.transform, c.scale);
      // Emptying the vertices puts the corner of each row at index 0, where it is read back below.
      list.mVertexList.clear();
      list.appendVertex(corner);
      MatrixF whole;
      // The product applies the object transform first and the base after it, with the scale taken
      // per component before both. In the second row the corner (1, -2, 3) scales to (2, -1, 9)
      // and then moves by (-3, 5, 1) to (-1, 4, 10).
      whole.mul(c.base, c.transform);
      const Point3F expected =
          whole.mulP(Point3F(corner.x * c.scale.x, corner.y * c.scale.y, corner.z * c.scale.z));
      const Point3F& got = list.mVertexList[0];
      EXPECT_NEAR(got.x, expected.x, 1e-4f) << c.what;
      EXPECT_NEAR(got.y, expected.y, 1e-4f) << c.what;
      EXPECT_NEAR(got.z, expected.z, 1e-4f) << c.what;
      // The transform is handed back as it was set, without the base or the scale folded in.
      EXPECT_EQ(list.objectTransform(), c.transform) << c.what;
   }
}

TEST(PolyList, WeldingKeepsTheFirstOfNearPoints)
{
   // The second point is 0.00005 off on each axis and shares the first one's index; the third is
   // 0.001 off in x and gets its own. The fourth repeats the first position with a normal, and the
   // normal takes no part in the match. Two vertices remain.
   VertexPolyList list;
   const U32 a = list.appendVertex(Point3F(1, 2, 3));
   const U32 b = list.appendVertex(Point3F(1.00005f, 2.00005f, 2.99995f));
   const U32 c = list.appendVertex(Point3F(1.001f, 2, 3));
   const U32 d = list.appendVertexWithNormal(Point3F(1, 2, 3), Point3F(0, 0, 1));
   EXPECT_EQ(a, b);
   EXPECT_NE(a, c);
   EXPECT_EQ(a, d);
   EXPECT_EQ(list.vertices().size(), 2u);
}

TEST(PolyList, FacingTheInterestNormal)
{
   ConcretePolyList list;
   const PlaneF up(0, 0, 1, 0), side(1, 0, 0, 0), down(0, 0, -1, 0);
   // Until an interest normal is set, no plane is turned away, whatever its direction.
   EXPECT_TRUE(list.planeFacesInterestNormal(up) && list.planeFacesInterestNormal(side));
   // From here a plane faces when its normal's dot with the interest normal is negative: up gives
   // -1 and passes, side gives 0, down gives 1.
   list.setInterestNormal(Point3F(0, 0, -1));
   EXPECT_TRUE(list.planeFacesInterestNormal(up));
   EXPECT_FALSE(list.planeFacesInterestNormal(side)); // a facing dot of 0 does not face
   EXPECT_FALSE(list.planeFacesInterestNormal(down));
}

namespace
{
/// The plane through a point with a normal (normalised).
PlaneF planeThrough(const Point3F& point, Point3F normal)
{
   // The normal is taken by value, so normalising it leaves the caller's vector alone. It has to
   // be unit length before d is derived, or distances to the plane would be scaled. Example: the
   // point (0, 5, 0) with normal (0, -1, 0) gives d = 5, and the point's distance is -5 + 5 = 0.
   normal.normalize();
   return PlaneF(normal, -mDot(normal, point));
}

/// The unit cube as six polygons of two triangles each over shared corners, outward planes.
void addCube(OptimizedPolyList& list)
{
   // A corner's number holds its coordinates as bits: bit 0 is x, bit 1 is y and bit 2 is z, so 6
   // is (0, 1, 1). Each row winds so that the cross product below points outwards: the first row's
   // edges (0, 1, 0) and (1, 1, 0) give (0, 0, -1), the bottom of the cube.
   const U32 faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                            {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
   for (const auto& face : faces)
   {
      list.begin(nullptr, 0, 2);
      Point3F corners[4];
      for (U32 i = 0; i < 4; i++)
         corners[i] = Point3F(F32(face[i] & 1), F32((face[i] >> 1) & 1), F32((face[i] >> 2) & 1));
      // The square is split along the diagonal from its corner 0 to its corner 2, and both
      // triangles keep the winding of the square. Over six faces the corners are appended 36
      // times, yet the polyhedron must end with eight points, so repeats have to be merged.
      const U32 order[6] = {0, 1, 2, 0, 2, 3};
      for (U32 i : order)
         list.appendPolyIndex(list.appendVertex(corners[i]));
      const Point3F normal = mCross(corners[1] - corners[0], corners[2] - corners[0]);
      list.setPolyPlane(planeThrough(corners[0], normal));
      list.finishPoly();
   }
}
} // namespace

TEST(PolyList, ACubeBecomesAPolyhedron)
{
   OptimizedPolyList list;
   addCube(list);
   Polyhedron polyhedron;
   ASSERT_TRUE(list.buildPolyhedron(polyhedron));
   EXPECT_EQ(polyhedron.pointList.size(), 8u);
   ASSERT_EQ(polyhedron.planeList.size(), 6u);
   // A cube has twelve edges. The diagonal shared by the two triangles of a face must cancel out;
   // if the six diagonals were kept there would be 18.
   EXPECT_EQ(polyhedron.edgeList.size(), 12u);
   for (const PlaneF& plane : polyhedron.planeList)
      EXPECT_GT(plane.distToPlane(Point3F(0.5f, 0.5f, 0.5f)), 0.0f); // facing into the cube
   // The key puts the smaller vertex number first, so an edge listed again in the opposite
   // direction counts as the same edge and fails the check at its second sight.
   std::map<std::pair<U32, U32>, U32> seen;
   for (const Polyhedron::Edge& edge : polyhedron.edgeList)
   {
      // Each edge must name the two different planes that meet along it, both within the six.
      EXPECT_NE(edge.face[0], edge.face[1]);
      EXPECT_LT(edge.face[0], 6u);
      EXPECT_LT(edge.face[1], 6u);
      const Point3F a = polyhedron.pointList[edge.vertex[0]], b = polyhedron.pointList[edge.vertex[1]];
      // A face diagonal would measure about 1.414 instead of 1.
      EXPECT_FLOAT_EQ((a - b).len(), 1.0f); // a cube edge, not a face diagonal
      const std::pair<U32, U32> key(std::min(edge.vertex[0], edge.vertex[1]),
                                    std::max(edge.vertex[0], edge.vertex[1]));
      EXPECT_EQ(++seen[key], 1u);
   }
}

TEST(PolyList, BuildingAPolyhedronFromOddInput)
{
   // A planeless polygon is skipped; trailing indices short of a triangle are ignored.
   OptimizedPolyList cube;
   addCube(cube);
   // No setPolyPlane call is made for this polygon, which is what leaves it without a plane. The
   // build must still succeed and return just the cube's six planes.
   cube.begin(nullptr, 0, 2);
   cube.appendPolyIndex(0);
   cube.appendPolyIndex(1);
   cube.appendPolyIndex(2);
   cube.finishPoly();
   cube.mIndices.push_back(0);
   cube.mIndices.push_back(1);
   cube.mPolys.last().vertexCount += 2;
   Polyhedron polyhedron;
   EXPECT_TRUE(cube.buildPolyhedron(polyhedron));
   EXPECT_EQ(polyhedron.planeList.size(), 6u);

   // Two triangles meeting at one corner: their outline is two loops and does not close.
   OptimizedPolyList open;
   open.begin(nullptr, 0, 2);
   // The triangles touch at (1, 1, 0) only. No edge is common to both, so none cancels and all six
   // belong to the outline.
   const Point3F bowTie[6] = {Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(1, 1, 0),
                              Point3F(1, 1, 0), Point3F(2, 1, 0), Point3F(2, 2, 0)};
   for (const Point3F& p : bowTie)
      open.appendPolyIndex(open.appendVertex(p));
   open.setPolyPlane(PlaneF(0, 0, 1, 0));
   open.finishPoly();
   EXPECT_FALSE(open.buildPolyhedron(polyhedron));

   // An index naming no vertex fails instead of reading past the points.
   OptimizedPolyList broken;
   // No vertex has been appended to this list, so even index 0 names nothing.
   broken.begin(nullptr, 0, 2);
   broken.appendPolyIndex(0);
   broken.appendPolyIndex(7);
   broken.appendPolyIndex(9);
   broken.setPolyPlane(PlaneF(0, 0, 1, 0));
   broken.finishPoly();
   EXPECT_FALSE(broken.buildPolyhedron(polyhedron));
}

// --- clipping ------------------------------------------------------------------------------------------

namespace
{
// The reference works in double so that its own rounding stays far below the tolerances the float
// results are held to.
struct ExactVec
{
   double x, y, z;
};

/// Sutherland-Hodgman in double against outward planes (inside: n·p + d ≤ 0).
std::vector<ExactVec> clipReference(std::vector<ExactVec> polygon, const std::vector<PlaneF>& planes)
{
   // Each plane cuts what the planes before it left, so the output ring of one pass is the input
   // of the next.
   for (const PlaneF& plane : planes)
   {
      std::vector<ExactVec> out;
      for (size_t i = 0; i < polygon.size(); i++)
      {
         // The previous corner wraps round to the last one for i = 0. Adding the size before
         // subtracting keeps the unsigned index from going below zero: with three corners, (0 + 3
         // - 1) % 3 = 2.
         const ExactVec& p = polygon[(i + polygon.size() - 1) % polygon.size()];
         const ExactVec& c = polygon[i];
         const double dp = plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.d;
         const double dc = plane.x * c.x + plane.y * c.y + plane.z * c.z + plane.d;
         // A corner exactly on the plane counts as inside. Where the sides differ, one distance is
         // above zero and the other is not, so the division below cannot be by zero: dp = 2 and dc
         // = -1 give t = 2/3. The crossing is added before the current corner, which keeps the
         // ring in order.
         if ((dp > 0) != (dc > 0))
         {
            const double t = dp / (dp - dc);
            out.push_back({p.x + (c.x - p.x) * t, p.y + (c.y - p.y) * t, p.z + (c.z - p.z) * t});
         }
         if (dc <= 0)
            out.push_back(c);
      }
      polygon = out;
      // Fewer than three corners enclose nothing. The empty result is what the caller reads as an
      // area of zero.
      if (polygon.size() < 3)
         return {};
   }
   return polygon;
}

double area(const std::vector<ExactVec>& polygon)
{
   // The polygon is fanned from its first corner and the cross products are summed as vectors, so
   // the area comes out right in any plane. A unit square gives two products of length 1, a sum of
   // 2 and an area of 1. With fewer than three corners the loop adds nothing and the result is 0.
   ExactVec sum{0, 0, 0};
   for (size_t i = 1; i + 1 < polygon.size(); i++)
   {
      const ExactVec a{polygon[i].x - polygon[0].x, polygon[i].y - polygon[0].y, polygon[i].z - polygon[0].z};
      const ExactVec b{polygon[i + 1].x - polygon[0].x, polygon[i + 1].y - polygon[0].y,
                       polygon[i + 1].z - polygon[0].z};
      sum.x += a.y * b.z - a.z * b.y;
      sum.y += a.z * b.x - a.x * b.z;
      sum.z += a.x * b.y - a.y * b.x;
   }
   return 0.5 * std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
}
} // namespace

TEST(ClippedPolyList, RandomConvexPolygonsAgreeWithAnIndependentClip)
{
   // The seed is fixed, so a failing round number names the same planes and polygon on every run.
   MRandomLCG random(4242);
   auto uniform = [&](F32 lo, F32 hi) { return lo + (hi - lo) * random.randomUnit(); };
   U32 kept = 0;
   for (U32 round = 0; round < 500; round++)
   {
      ClippedPolyList list;
      std::vector<PlaneF> planes;
      // The corner count below uses the same remainder, so the two rise together: one plane meets
      // a triangle, six planes meet an octagon.
      const U32 planeCount = 1 + round % 6;
      for (U32 i = 0; i < planeCount; i++)
      {
         Point3F normal(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
         // A vector shorter than 0.1 is swapped for a fixed axis, which keeps the normalisation
         // away from lengths near zero.
         if (normal.lenSquared() < 0.01f)
            normal.set(1, 0, 0);
         normal.normalize();
         // With d at most -0.2, the origin lies at least 0.2 behind every plane. The region is
         // therefore never empty, however many planes are drawn.
         planes.push_back(PlaneF(normal, -uniform(0.2f, 2.0f)));
         list.mClipPlanes.push_back(planes.back());
      }
      // A convex polygon: points on an ellipse in a random plane, in angle order.
      const Point3F center(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
      Point3F u(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)),
          w(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
      Point3F n = mCross(u, w);
      // Nearly parallel vectors span no usable plane, so the round is given up before any polygon
      // is started.
      if (n.lenSquared() < 0.01f)
         continue;
      n.normalize();
      u.normalize();
      // Rebuilding w from n and u makes it a unit vector at right angles to both. Without this the
      // two axes of the ellipse would be skewed and of random length.
      w = mCross(n, u);
      const U32 corners = 3 + round % 6;
      std::vector<ExactVec> reference;
      list.startPoly(nullptr, 0);
      for (U32 i = 0; i < corners; i++)
      {
         // Every corner stays within its own slice of the turn, between a tenth and nine tenths of
         // it. With four corners, corner 1 falls between 1.1 and 1.9 quarter turns, so the angles
         // rise strictly and the polygon is convex.
         const F32 angle = 6.2831853f * (F32(i) + uniform(0.1f, 0.9f)) / F32(corners);
         const Point3F p = center + u * (2.0f * std::cos(angle)) + w * (1.5f * std::sin(angle));
         list.appendPolyIndex(list.appendVertex(p));
         // The reference takes the rounded float point rather than computing its own, so both
         // clips start from the same corners.
         reference.push_back({p.x, p.y, p.z});
      }
      list.setPolyPlane(planeThrough(center, n));
      list.finishPoly();

      const std::vector<ExactVec> expected = clipReference(reference, planes);
      const double expectedArea = expected.empty() ? 0.0 : area(expected);
      // The list may drop a polygon of which the reference still keeps a sliver near a plane. That
      // is accepted as long as the sliver's area stays below 0.001.
      if (list.mPolyList.empty())
      {
         EXPECT_LT(expectedArea, 1e-3) << "round " << round;
         continue;
      }
      ASSERT_EQ(list.mPolyList.size(), 1u);
      const ClippedPolyList::Poly& poly = list.mPolyList[0];
      std::vector<ExactVec> clipped;
      for (U32 i = 0; i < poly.vertexCount; i++)
      {
         const Point3F& p = list.mVertexList[list.mIndexList[poly.vertexStart + i]].point;
         clipped.push_back({p.x, p.y, p.z});
         for (const PlaneF& plane : planes)
            EXPECT_LE(double(plane.x) * p.x + double(plane.y) * p.y + double(plane.z) * p.z + plane.d, 1e-4)
                << "round " << round;
      }
      // Areas are compared instead of corners, because the two rings may start at different
      // corners or differ by nearly coincident ones. Together with the plane check above, this
      // catches both too much and too little being cut.
      EXPECT_NEAR(area(clipped), expectedArea, 1e-3) << "round " << round;
      kept++;
   }
   // Without a minimum of kept polygons the test could pass while nearly every round was dropped
   // or skipped.
   EXPECT_GT(kept, 100u);
}

namespace
{
/// Opens the outside mask of a clipped list to the test.
class MaskedList : public ClippedPolyList
{
public:
   using ClippedPolyList::outsideMask;
};
} // namespace

TEST(ClippedPolyList, OutsideMasksHoldOneBitPerPlaneInFront)
{
   // Plane counts around the groups of four and past the 32 that count, from several first planes;
   // the expected bits come from each plane's own distance.
   MRandomLCG random(77);
   auto uniform = [&](F32 lo, F32 hi) { return lo + (hi - lo) * random.randomUnit(); };
   for (U32 planeCount : {0u, 1u, 3u, 4u, 5u, 6u, 8u, 9u, 31u, 32u, 33u, 40u})
   {
      MaskedList list;
      for (U32 i = 0; i < planeCount; i++)
      {
         Point3F normal(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
         if (normal.lenSquared() < 0.01f)
            normal.set(0, 0, 1);
         normal.normalize();
         list.mClipPlanes.push_back(PlaneF(normal, uniform(-0.5f, 0.5f)));
      }
      for (U32 round = 0; round < 50; round++)
      {
         const Point3F point(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
         for (U32 first : {0u, 1u, 2u, 5u})
         {
            U32 expected = 0;
            // The bits are numbered by the plane's place in the whole list, not counted from the
            // first plane asked for: starting at 2, plane 5 still sets bit 5. Stopping at 32 also
            // keeps the shift within the width of a U32. A first plane past the end gives an empty
            // mask.
            for (U32 i = first; i < planeCount && i < 32; i++)
               if (list.mClipPlanes[i].distToPlane(point) > 0.0f)
                  expected |= 1u << i;
            ASSERT_EQ(list.outsideMask(point, first), expected)
                << planeCount << " planes from " << first << ", round " << round;
         }
      }
   }
   // A point on a plane is not in front of it: z = 2 against the planes z = 0 .. 5.
   MaskedList list;
   for (U32 i = 0; i < 6; i++)
      list.mClipPlanes.push_back(PlaneF(0, 0, 1, -F32(i)));
   // The distances are 2, 1, 0, -1, -2 and -3. Only planes 0 and 1 are strictly positive, which
   // gives the bits 0x3.
   EXPECT_EQ(list.outsideMask(Point3F(0, 0, 2)), 0x3u);
}

TEST(ClippedPolyList, FacingFansAndDroppedPolygons)
{
   ClippedPolyList list;
   list.mClipPlanes.push_back(PlaneF(1, 0, 0, -10)); // x <= 10
   auto addPolygon = [&](std::initializer_list<Point3F> points, const Point3F& normal)
   {
      // The index count is taken before the polygon starts, so the caller can tell whether a
      // dropped polygon left any indices behind.
      const U32 indexCount = list.mIndexList.size();
      list.startPoly(nullptr, 0);
      for (const Point3F& p : points)
         list.appendPolyIndex(list.appendVertex(p));
      list.setPolyPlane(planeThrough(*points.begin(), normal));
      list.finishPoly();
      return indexCount;
   };
   // Wholly inside: unchanged. Wholly outside: dropped with its indices.
   addPolygon({Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0)}, Point3F(0, 0, 1));
   ASSERT_EQ(list.mPolyList.size(), 1u);
   EXPECT_EQ(list.mPolyList[0].vertexCount, 3u);
   const U32 before = addPolygon({Point3F(20, 0, 0), Point3F(21, 0, 0), Point3F(20, 1, 0)}, Point3F(0, 0, 1));
   EXPECT_EQ(list.mPolyList.size(), 1u);
   EXPECT_EQ(list.mIndexList.size(), before);

   // One vertex outside: a quadrilateral with two new vertices on the plane.
   addPolygon({Point3F(0, 0, 0), Point3F(12, 0, 0), Point3F(0, 4, 0)}, Point3F(0, 0, 1));
   ASSERT_EQ(list.mPolyList.size(), 2u);
   // The two edges that leave through x = 10 cross it at (10, 0) and (10, 2/3). These replace the
   // corner at x = 12, while the other two corners stay.
   EXPECT_EQ(list.mPolyList[1].vertexCount, 4u);

   // Facing: with +z and tolerance 0.5 a normal more than 60 degrees off is dropped.
   list.mFacingNormal.set(0, 0, 1);
   // Both polygons below have the same corners in z = 0 and differ only in the plane they are
   // given, so the facing is judged from that plane. Its dot with +z is cos(1.1) = 0.45 for the
   // first, under 0.5, and cos(0.9) = 0.62 for the second.
   list.mFacingTolerance = 0.5f;
   addPolygon({Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0)},
              Point3F(0, std::sin(1.1f), std::cos(1.1f)));
   EXPECT_EQ(list.mPolyList.size(), 2u);
   addPolygon({Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0)},
              Point3F(0, std::sin(0.9f), std::cos(0.9f)));
   EXPECT_EQ(list.mPolyList.size(), 3u);

   // A pentagon fans into three triangles around its first vertex.
   ClippedPolyList fan;
   // This list has no clip planes, so the pentagon goes in whole. The corners are a fifth of a
   // turn, about 1.2566 radians, apart.
   fan.startPoly(nullptr, 0);
   for (U32 i = 0; i < 5; i++)
      fan.appendPolyIndex(
          fan.appendVertex(Point3F(std::cos(F32(i) * 1.2566f), std::sin(F32(i) * 1.2566f), 0)));
   fan.setPolyPlane(PlaneF(0, 0, 1, 0));
   fan.finishPoly();
   fan.fanTriangulate();
   ASSERT_EQ(fan.mPolyList.size(), 3u);
   for (const ClippedPolyList::Poly& poly : fan.mPolyList)
   {
      EXPECT_EQ(poly.vertexCount, 3u);
      EXPECT_EQ(fan.mIndexList[poly.vertexStart], fan.mIndexList[fan.mPolyList[0].vertexStart]);
   }
}

// A cut polygon's ring moves down to where the polygon's indices began, behind the polygons
// before it; each vertex made on a plane takes the normalised blend of its edge's two normals.
TEST(ClippedPolyList, CutRingsMoveDownAndMadeVerticesBlendTheirEdgesNormals)
{
   ClippedPolyList list;
   list.mClipPlanes.push_back(PlaneF(1, 0, 0, -10)); // x <= 10
   // An earlier polygon wholly inside.
   list.startPoly(nullptr, 0);
   for (const Point3F& p : {Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0)})
      list.appendPolyIndex(list.appendVertexWithNormal(p, Point3F(0, 0, 1)));
   list.setPolyPlane(PlaneF(0, 0, 1, 0));
   list.finishPoly();

   // The corner at (16, 0) lies outside x <= 10 only; the cut at t = 1/3 and 2/3 of its edges.
   const Point3F points[3] = {Point3F(0, 0, 0), Point3F(16, 0, 0), Point3F(0, 8, 0)};
   const Point3F normals[3] = {Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(0, 0, 1)};
   list.startPoly(nullptr, 0);
   for (U32 i = 0; i < 3; i++)
      list.appendPolyIndex(list.appendVertexWithNormal(points[i], normals[i]));
   list.setPolyPlane(PlaneF(0, 0, 1, 0));
   // The ring has four corners after the cut: two kept and two made on the plane.
   EXPECT_EQ(list.finishPoly(), 4u);
   ASSERT_EQ(list.mPolyList.size(), 2u);
   const ClippedPolyList::Poly& cut = list.mPolyList[1];
   // The earlier triangle holds indices 0 to 2, so the cut ring must begin at 3. The next check
   // makes sure that nothing of the uncut polygon is left behind the ring.
   EXPECT_EQ(cut.vertexStart, 3u);
   EXPECT_EQ(list.mIndexList.size(), cut.vertexStart + cut.vertexCount);

   auto blend = [&](U32 from, U32 to, F32 t)
   {
      // The weight is the fraction of the edge at which it meets x = 10. From (0, 0) to (16, 0)
      // that is 10/16 = 0.625; from (16, 0) to (0, 8) it is 6/16 = 0.375, at y = 3. The first
      // blend is (0.375, 0.625, 0), only about 0.73 long, hence the normalisation.
      Point3F normal = normals[from] * (1.0f - t) + normals[to] * t;
      normal.normalize();
      return normal;
   };
   struct Made
   {
      Point3F point, normal;
   };
   // The walk starts from the last vertex: (0, 0) kept, (10, 0) made on the edge out to (16, 0),
   // (10, 3) made on the edge back in, (0, 8) kept.
   const Made expected[4] = {{Point3F(0, 0, 0), normals[0]},
                             {Point3F(10, 0, 0), blend(0, 1, 0.625f)},
                             {Point3F(10, 3, 0), blend(1, 2, 0.375f)},
                             {Point3F(0, 8, 0), normals[2]}};
   for (U32 i = 0; i < 4; i++)
   {
      // The corners are looked up through the ring's indices, so the order of the ring is checked
      // while the place of a made vertex in the vertex list is left open.
      const U32 vertex = list.mIndexList[cut.vertexStart + i];
      SCOPED_TRACE(i);
      EXPECT_NEAR((list.mVertexList[vertex].point - expected[i].point).len(), 0.0f, 1e-5f);
      EXPECT_NEAR((list.mNormalList[vertex] - expected[i].normal).len(), 0.0f, 1e-5f);
   }
}

// The decal chain: unused vertices go (with their normals, indices renumbered), polygons fan into
// triangles, and vertices without a normal take the unnormalised average of their polygons' planes.
TEST(ClippedPolyList, PostProcessingCompactsFansAndFillsMissingNormals)
{
   ClippedPolyList list;
   // Unused vertices stand at the start, in the middle and at the end, so the compaction has to
   // shift the kept ones by different amounts: a goes from 1 to 0, d from 5 to 3 and e from 6 to
   // 4.
   const U32 unusedFirst = list.appendVertexWithNormal(Point3F(9, 9, 9), Point3F(0, 1, 0));
   const U32 a = list.appendVertex(Point3F(0, 0, 0));
   const U32 b = list.appendVertex(Point3F(1, 0, 0));
   // This normal is deliberately not of unit length: it must come through all three steps as (0,
   // 2, 0), neither averaged nor normalised.
   const U32 c = list.appendVertexWithNormal(Point3F(0, 1, 0), Point3F(0, 2, 0));
   const U32 unusedMiddle = list.appendVertex(Point3F(7, 7, 7));
   const U32 d = list.appendVertex(Point3F(0, 0, 1));
   const U32 e = list.appendVertex(Point3F(1, 1, 0));
   list.appendVertex(Point3F(8, 8, 8));
   auto add = [&](std::initializer_list<U32> corners, const PlaneF& plane)
   {
      list.startPoly(nullptr, 0);
      for (U32 corner : corners)
         list.appendPolyIndex(corner);
      list.setPolyPlane(plane);
      list.finishPoly();
   };
   add({a, b, e, c}, PlaneF(0, 0, 1, 0));
   add({a, c, d}, PlaneF(1, 0, 0, 0));
   ASSERT_EQ(unusedFirst, 0u);
   ASSERT_EQ(unusedMiddle, 4u);

   list.removeUnusedVertices();
   ASSERT_EQ(list.mVertexList.size(), 5u);
   ASSERT_EQ(list.mNormalList.size(), 5u);
   const Point3F kept[5] = {Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(0, 0, 1),
                            Point3F(1, 1, 0)};
   for (U32 v = 0; v < 5; v++)
      EXPECT_EQ(list.mVertexList[v].point, kept[v]) << v;
   EXPECT_EQ(list.mNormalList[2], Point3F(0, 2, 0)) << "normals move with their vertices";
   const std::vector<U32> renumbered(list.mIndexList.begin(), list.mIndexList.end());
   EXPECT_EQ(renumbered, (std::vector<U32>{0, 1, 4, 2, 0, 2, 3}));

   // The quadrilateral 0, 1, 4, 2 becomes 0, 1, 4 and 0, 4, 2, and the polygon behind it moves up
   // in the index list.
   list.fanTriangulate();
   ASSERT_EQ(list.mPolyList.size(), 3u);
   const std::vector<U32> fanned(list.mIndexList.begin(), list.mIndexList.end());
   EXPECT_EQ(fanned, (std::vector<U32>{0, 1, 4, 0, 4, 2, 0, 2, 3}));

   // Filling after the fan makes each triangle count once. Vertex 0 lies in two triangles facing
   // +z and one facing +x, so its average is (1, 0, 2) / 3. Had the quadrilateral still been one
   // polygon, the result would have been (1/2, 0, 1/2).
   list.fillMissingNormals();
   const Point3F filled[5] = {Point3F(1.0f / 3, 0, 2.0f / 3), Point3F(0, 0, 1), Point3F(0, 2, 0),
                              Point3F(1, 0, 0), Point3F(0, 0, 1)};
   for (U32 v = 0; v < 5; v++)
      EXPECT_NEAR((list.mNormalList[v] - filled[v]).len(), 0.0f, 1e-5f) << v;
}

TEST(DepthSortList, MapsBackThroughTheInverseIntoItsExtentBox)
{
   DepthSortList list;
   const MatrixF place(EulerAnglesF(0.4f, 0, 1.2f), Point3F(3, -1, 2));
   list.setObjectTransform(place, Point3F(1, 1, 1));
   list.mExtent = Point3F(2, 3, 4);
   MatrixF back;
   Box3F box;
   ASSERT_TRUE(list.fetchMapping(&back, &box));
   const Point3F point(1, 2, 3);
   // Sending a point out through the object transform and back must return it, which shows that
   // the fetched matrix is the inverse.
   EXPECT_NEAR((back.mulP(place.mulP(point)) - point).len(), 0.0f, 1e-4f);
   // The extent reaches both ways from zero in x and z, but in y the box starts at 0 and runs to
   // twice the extent: 3 gives 0 to 6.
   EXPECT_EQ(box.minExtents, Point3F(-2, 0, -4));
   EXPECT_EQ(box.maxExtents, Point3F(2, 6, 4));
   ClippedPolyList plain;
   // A plain clipped list has no mapping to offer and says so by returning false.
   EXPECT_FALSE(plain.fetchMapping(&back, &box));
}

TEST(EarlyOutPolyList, StopsAtTheFirstPolygonInside)
{
   // The slab -1 <= x <= 1; the test triangles reach across it with every corner outside.
   EarlyOutPolyList list;
   list.mClipPlanes.push_back(PlaneF(1, 0, 0, -1));
   list.mClipPlanes.push_back(PlaneF(-1, 0, 0, -1));
   list.mFacingNormal.set(0, 0, 1);
   auto addTriangle = [&](F32 x, const Point3F& normal)
   {
      list.startPoly(nullptr, 0);
      list.appendPolyIndex(list.appendVertex(Point3F(x - 5, 0, 0)));
      list.appendPolyIndex(list.appendVertex(Point3F(x + 5, 0, 0)));
      list.appendPolyIndex(list.appendVertex(Point3F(x - 5, 1, 0)));
      list.setPolyPlane(planeThrough(Point3F(0, 0, 0), normal));
      list.finishPoly();
   };
   addTriangle(0, Point3F(0, 0, 1)); // faces along the facing normal: dropped
   EXPECT_TRUE(list.hasNoPolys());
   // Its corners have x = 15, 25 and 15, all past the slab's side at x = 1.
   addTriangle(20, Point3F(0, 0, -1)); // beside the slab
   EXPECT_TRUE(list.hasNoPolys());
   addTriangle(0, Point3F(0, 0, -1)); // across it
   EXPECT_FALSE(list.hasNoPolys());
   // Once a polygon has been found, even the vertices of later ones are no longer stored, so the
   // count must stay put until the lists are cleared.
   const U32 vertices = list.mVertexList.size();
   addTriangle(0, Point3F(0, 0, -1)); // ignored from now on
   EXPECT_EQ(list.mVertexList.size(), vertices);
   list.clearLists();
   EXPECT_TRUE(list.hasNoPolys());

   // A single corner inside the region is enough.
   list.appendVertex(Point3F(0, 0, 0));
   // No polygon has been started since the clearing; the appended vertex alone, lying behind both
   // planes, sets the result.
   EXPECT_FALSE(list.hasNoPolys());
}

TEST(DepthSortList, KeepsOnlyPolygonsFacingTheViewer)
{
   DepthSortList list;
   list.mClipPlanes.push_back(PlaneF(0, 1, 0, -100));
   auto add = [&](const Point3F& normal)
   {
      list.startPoly(nullptr, 0);
      list.appendPolyIndex(list.appendVertex(Point3F(0, 5, 0)));
      list.appendPolyIndex(list.appendVertex(Point3F(1, 5, 0)));
      list.appendPolyIndex(list.appendVertex(Point3F(0, 5, 1)));
      list.setPolyPlane(planeThrough(Point3F(0, 5, 0), normal));
      list.finishPoly();
   };
   // This normal leans only 0.04 towards -y, so the polygon is seen almost edge-on and is dropped.
   // The second one faces -y squarely and is kept.
   add(Point3F(0.0f, -0.04f, 0.9992f));
   EXPECT_TRUE(list.mPolyList.empty());
   add(Point3F(0, -1, 0));
   EXPECT_EQ(list.mPolyList.size(), 1u);
}

// Instances of one material weld into one entry; instances of different materials, or of none, stay
// apart.
TEST(PolyList, MaterialsWeldByTheirDefinition)
{
   Material stone;
   Material wood;
   MatInstance first(stone);
   MatInstance second(stone);
   MatInstance plank(wood);
   OptimizedPolyList list;
   // No material gives -1 and uses up no entry, so the first real material still gets 0.
   EXPECT_EQ(list.insertMaterial(nullptr), -1);
   EXPECT_EQ(list.insertMaterial(&first), 0);
   EXPECT_EQ(list.insertMaterial(&second), 0);
   EXPECT_EQ(list.insertMaterial(&plank), 1);
   // The first material is found again although another one was added after it, so the search does
   // not stop at the latest entry.
   EXPECT_EQ(list.insertMaterial(&first), 0);
}

namespace
{
/// Fills the list with 'triangles' separate triangles, each with its own plane.
void fillTriangles(AbstractPolyList& list, U32 triangles)
{
   for (U32 i = 0; i < triangles; i++)
   {
      // Every triangle sits at its own whole x, so no two share a corner or a plane. Nothing is
      // welded, and the expected counts are exact multiples of the number of triangles.
      const F32 x = F32(i);
      const U32 a = list.appendVertex(Point3F(x, 0, 0));
      const U32 b = list.appendVertex(Point3F(x, 1, 0));
      const U32 c = list.appendVertex(Point3F(x, 0, 1));
      list.startPoly(nullptr, i);
      list.appendPolyIndex(a);
      list.appendPolyIndex(b);
      list.appendPolyIndex(c);
      list.setPolyPlane(PlaneF(1, 0, 0, -x));
      list.finishPoly();
   }
}
} // namespace

TEST(PolyList, LargeListsGrowInLinearWork)
{
   // The elements moved by growth at n and 4n triangles: linear is 4x, stepwise growth 16x.
   struct Case
   {
      const char* name;
      U64 (*movedFor)(U32 triangles);
   };
   const Case cases[] = {
       {"concrete",
        [](U32 triangles)
        {
           ConcretePolyList list;
           fillTriangles(list, triangles);
           EXPECT_EQ(list.mIndexList.size(), 3 * triangles);
           return list.mElementsMoved;
        }},
       {"optimized",
        [](U32 triangles)
        {
           OptimizedPolyList list;
           fillTriangles(list, triangles);
           // The records added here come on top of the three per triangle from the filling, which
           // makes six per triangle and exercises the growth of the vertex records further.
           for (U32 i = 0; i < 3 * triangles; i++)
              list.appendVertexRecord(OptimizedPolyList::VertIndex());
           EXPECT_EQ(list.mVertexList.size(), 6 * triangles);
           EXPECT_EQ(list.mPlanes.size(), triangles);
           return list.mElementsMoved;
        }},
       {"vertex",
        [](U32 triangles)
        {
           VertexPolyList list;
           fillTriangles(list, triangles);
           EXPECT_EQ(list.vertices().size(), 3 * triangles);
           return list.elementsMoved();
        }},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      const U64 small = c.movedFor(5000), large = c.movedFor(20000);
      // A count of zero at both sizes would satisfy the comparison below without measuring
      // anything. The factor of 6 leaves room above the linear 4 for where the growth steps happen
      // to fall, and stays well below 16.
      ASSERT_GT(small, 0u);
      EXPECT_LE(large, 6 * small);
   }
}

TEST(PolyList, FullVerticesWeldEachAttributeAndTurnNormalsWithoutScale)
{
   // A quarter turn about z, moved and scaled: normals take the turn alone (no scale, no length
   // change), texture coordinates stay as given, and a vertex is shared only when all four
   // attributes are.
   OptimizedPolyList list;
   const MatrixF turn(EulerAnglesF(0, 0, M_PI_F / 2), Point3F(5, 0, 0));
   list.setObjectTransform(turn, Point3F(2, 2, 2));
   const Point3F normal(2, 0, 0);
   list.addFullVertex(Point3F(1, 0, 0), normal, Point2F(0.25f, 0.5f), Point2F(3, 4));
   list.addFullVertex(Point3F(1, 0, 0), normal, Point2F(0.25f, 0.5f), Point2F(3, 4));
   // The tiny z offset still welds to the first point, even after the scale doubles it to 0.00004.
   // Only the first texture coordinate is new, so this vertex gets a record of its own.
   list.addFullVertex(Point3F(1, 0, 0.00002f), normal, Point2F(0.75f, 0.5f), Point2F(3, 4));
   list.addFullVertex(Point3F(1, 0, 0), Point3F(0, 0, 1), Point2F(0.25f, 0.5f), Point2F(3, 4));

   ASSERT_EQ(list.mPoints.size(), 1u);
   const Point3F point = turn.mulP(Point3F(2, 0, 0));
   EXPECT_NEAR((list.mPoints[0] - point).len(), 0.0f, 1e-4f);
   ASSERT_EQ(list.mNormals.size(), 2u);
   EXPECT_NEAR((list.mNormals[0] - turn.mulV(normal)).len(), 0.0f, 1e-4f);
   // The normal went in with length 2 and must keep it: scaling would make it 4, and normalising
   // would make it 1.
   EXPECT_NEAR(list.mNormals[0].len(), 2.0f, 1e-4f);
   ASSERT_EQ(list.mUV0s.size(), 2u);
   EXPECT_EQ(list.mUV0s[0], Point2F(0.25f, 0.5f));
   ASSERT_EQ(list.mUV1s.size(), 1u);
   EXPECT_EQ(list.mUV1s[0], Point2F(3, 4));
   ASSERT_EQ(list.mVertexList.size(), 3u);
   const std::vector<U32> indices(list.mIndices.begin(), list.mIndices.end());
   // The second vertex repeats the first and shares record 0. The third differs in its first
   // texture coordinate and the fourth in its normal, so they take records 1 and 2, each pointing
   // at the second entry of the attribute that changed.
   EXPECT_EQ(indices, (std::vector<U32>{0, 0, 1, 2}));
   EXPECT_EQ(list.mVertexList[1].uv0, 1);
   EXPECT_EQ(list.mVertexList[2].normal, 1);
}

// The debug drawing: each polygon a closed magenta line strip, drawn through everything.
TEST(PolyList, RenderDrawsEachPolygonAsAClosedMagentaStripOverEverything)
{
   ConsoleTest::startConsole();
   // render() is given no device, so the recording one has to exist before the call to receive the
   // draws.
   GFXTest::RecordingDevice device;
   ConcretePolyList list;
   const Point3F corners[] = {Point3F(0, 0, 0), Point3F(4, 0, 0), Point3F(4, 3, 0), Point3F(0, 3, 0)};
   U32 index[4];
   for (U32 i = 0; i < 4; i++)
      index[i] = list.appendVertex(corners[i]);
   // The polygons differ in size, so a fixed count would show up, and they wind in opposite
   // directions, so back-face culling would hide one of them.
   const std::vector<std::vector<U32>> polygons = {{0, 1, 2}, {3, 2, 1, 0}};
   for (const std::vector<U32>& polygon : polygons)
   {
      list.startPoly(nullptr, 0);
      for (U32 corner : polygon)
         list.appendPolyIndex(index[corner]);
      list.setPolyPlaneFromVertices(index[polygon[0]], index[polygon[1]], index[polygon[2]]);
      list.finishPoly();
   }
   list.render();
   ASSERT_EQ(device.draws.size(), polygons.size());
   for (size_t p = 0; p < polygons.size(); p++)
   {
      const GFXTest::RecordingDevice::Draw& draw = device.draws[p];
      EXPECT_EQ(draw.type, GFXLineStrip);
      EXPECT_EQ(draw.primitiveCount, polygons[p].size());
      EXPECT_EQ(draw.state.cullMode, GFXCullNone);
      EXPECT_FALSE(draw.state.zEnable);
      EXPECT_FALSE(draw.state.zWriteEnable);
      // A strip of n lines needs n + 1 vertices. The extra one repeats the first corner and closes
      // the outline; the remainder in the loop below maps it back to corner 0.
      ASSERT_EQ(draw.vertices.size(), (polygons[p].size() + 1) * sizeof(GFXVertexPCT));
      for (size_t v = 0; v <= polygons[p].size(); v++)
      {
         GFXVertexPCT vertex;
         std::memcpy(&vertex, draw.vertices.data() + v * sizeof(vertex), sizeof(vertex));
         EXPECT_EQ(vertex.point, corners[polygons[p][v % polygons[p].size()]]) << "polygon " << p;
         EXPECT_EQ(vertex.color.packed, GFXVertexColor(ColorI(255, 0, 255, 255)).packed);
      }
   }
}

// A box filled under a turned, moved and scaled object transform: every face plane the list keeps
// passes through the face's corners as they lie in list space and faces out of the box.
TEST(PolyList, BoxFacePlanesLieOnTheTransformedCorners)
{
   OptimizedPolyList list;
   const MatrixF place(EulerAnglesF(0.3f, -0.2f, 0.9f), Point3F(5.0f, -3.0f, 12.0f));
   // The scale differs on each axis, so the plane distances have to follow it: the side x = 1 lies
   // 2 from the object's origin before the turn and the move.
   list.setObjectTransform(place, Point3F(2.0f, 1.0f, 0.5f));
   list.insertBox(Box3F(Point3F(0, 0, 0), Point3F(1, 2, 3)), nullptr);
   ASSERT_EQ(list.mPolys.size(), 6u);
   Point3F centre(0, 0, 0);
   for (const Point3F& point : list.mPoints)
      centre += point;
   // The mean of a box's corners is its middle, also after a turn, a move and a scale, so it
   // serves as a point known to be inside.
   centre *= 1.0f / F32(list.mPoints.size());
   for (const OptimizedPolyList::Poly& poly : list.mPolys)
   {
      // The plane index is signed. A negative one would become a huge index in the cast below, so
      // the test stops here first.
      ASSERT_GE(poly.plane, 0);
      const PlaneF& plane = list.mPlanes[U32(poly.plane)];
      for (U32 i = 0; i < poly.vertexCount; i++)
      {
         // A corner is reached in three steps: the polygon's index names a vertex record, the
         // record names a point, and the point holds the position in list space.
         const Point3F& corner =
             list.mPoints[U32(list.mVertexList[list.mIndices[poly.vertexStart + i]].point)];
         EXPECT_NEAR(plane.distToPlane(corner), 0.0f, 1e-4f) << "face " << poly.surfaceKey;
      }
      EXPECT_LT(plane.distToPlane(centre), 0.0f) << "face " << poly.surfaceKey;
   }
}
