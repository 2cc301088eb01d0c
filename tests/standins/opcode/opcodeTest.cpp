/*
 * Compares the box and ray queries that Opcode answers through its tree with plain scans over
 * every triangle, and with small scenes whose answers are worked out by hand. In each test, points
 * and indexed triangles go into a MeshInterface, Model::build makes the tree from it, and a
 * collider then queries the model. The scans call the library's own per-triangle functions, so
 * they show whether the tree loses or adds triangles, not whether those functions are right. The
 * hand-worked scenes pin the absolute answers. Random input comes from fixed seeds, so a query
 * number in a failure message leads back to the same query.
 */
#include "opcode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace Opcode;

namespace
{
/// A soup of small random triangles in a 100-unit cube, the same for a given seed.
struct RandomMesh
{
   std::vector<Point> points;
   std::vector<IndexedTriangle> triangles;
   // Set from pointers into the two vectors above, so those must not grow or be replaced once the
   // constructor is done.
   MeshInterface mesh;

   RandomMesh(uint32_t count, uint32_t seed)
   {
      std::mt19937 random(seed);
      std::uniform_real_distribution<float> where(0.0f, 100.0f);
      // Corners lie within 2 units of the base on each axis, so a triangle spans at most 4 units
      // per axis and coordinates run from about -2 to 102, a little outside the cube.
      std::uniform_real_distribution<float> offset(-2.0f, 2.0f);
      for (uint32_t i = 0; i < count; i++)
      {
         // A braced list is evaluated left to right, so the draws reach x, y and z in a fixed
         // order. As function arguments their order would be unspecified and the mesh could differ
         // between compilers.
         const Point base = {where(random), where(random), where(random)};
         IndexedTriangle t;
         for (uint32_t k = 0; k < 3; k++)
         {
            // Taken before the push, so it is the index the new point is about to get. No points
            // are shared: triangle 5 refers to points 15, 16 and 17.
            t.vRef[k] = uint32_t(points.size());
            points.push_back({base.x + offset(random), base.y + offset(random), base.z + offset(random)});
         }
         t.material = i % 7;
         triangles.push_back(t);
      }
      // The pointers are passed only after the last push_back, because growth can move a vector's
      // storage and leave an earlier pointer dangling.
      mesh.setTriangles(triangles.data(), uint32_t(triangles.size()));
      mesh.setPoints(points.data(), uint32_t(points.size()));
   }
};

// Scans the triangles from index 0 upwards, so the result is ascending without a sort. The caller
// compares whole vectors, which makes the order part of the check.
std::vector<uint32_t> bruteForceBox(const MeshInterface& mesh, const AABB& box)
{
   // Extents are half sizes: a centre of 0.5 with an extent of 0.25 covers 0.25 to 0.75.
   const Point lo = {box.centre.x - box.extents.x, box.centre.y - box.extents.y,
                     box.centre.z - box.extents.z};
   const Point hi = {box.centre.x + box.extents.x, box.centre.y + box.extents.y,
                     box.centre.z + box.extents.z};
   std::vector<uint32_t> out;
   for (uint32_t i = 0; i < mesh.triangleCount(); i++)
   {
      Point a, b, c;
      mesh.corners(i, a, b, c);
      if (AABBCollider::triangleTouchesBox(lo, hi, a, b, c))
         out.push_back(i);
   }
   return out;
}

/// The nearest hit of every triangle, ties to the lowest index; false without one.
bool bruteForceRay(const MeshInterface& mesh, const Ray& ray, bool cull, float maxDist, CollisionFace& best)
{
   bool found = false;
   for (uint32_t i = 0; i < mesh.triangleCount(); i++)
   {
      Point a, b, c;
      mesh.corners(i, a, b, c);
      CollisionFace face;
      face.faceId = i;
      // The intersection runs first because it fills face.distance, and !found keeps best from
      // being read before a hit has set it. The strict comparison drops a later hit at an equal
      // distance, so of triangles 2 and 4 both at distance 2, triangle 2 stays. Without a hit,
      // best is left as the caller passed it.
      if (RayCollider::intersectTriangle(ray, a, b, c, cull, maxDist, face.distance, face.u, face.v) &&
          (!found || face.distance < best.distance))
      {
         best = face;
         found = true;
      }
   }
   return found;
}

// Scales to unit length, so that distances along a ray are in mesh units: (0, 3, 4) becomes (0,
// 0.6, 0.8). The vector must not be zero, as 0 / 0 gives NaN components.
Point normalised(const Point& p)
{
   const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
   return {p.x / length, p.y / length, p.z / length};
}
} // namespace

// The parameter is the number of triangles in the random mesh.
class OpcodeRandomMeshTest : public ::testing::TestWithParam<uint32_t>
{
};

TEST_P(OpcodeRandomMeshTest, BoxQueriesReturnTheBruteForceSetInAscendingOrder)
{
   RandomMesh soup(GetParam(), 17);
   Model model;
   ASSERT_TRUE(model.build(soup.mesh));
   // One collider serves all the queries, so a result carried over wrongly from an earlier box
   // would show as a mismatch.
   AABBCollider collider;
   collider.setCacheCoefficient(1.1f);
   std::mt19937 random(5);
   std::uniform_real_distribution<float> where(-5.0f, 105.0f);
   std::uniform_real_distribution<float> size(0.0f, 6.0f);
   // Fewer queries on the large mesh: each is checked against a scan of every triangle.
   const int queries = GetParam() > 10000 ? 60 : 200;
   uint32_t nonEmpty = 0;
   for (int q = 0; q < queries; q++)
   {
      const AABB box = {{where(random), where(random), where(random)},
                        {size(random), size(random), size(random)}};
      std::vector<uint32_t> touched;
      ASSERT_TRUE(collider.collide(box, model, touched));
      EXPECT_EQ(touched, bruteForceBox(soup.mesh, box)) << "query " << q;
      nonEmpty += !touched.empty();
   }
   // Guards against a run that passes by comparing empty sets: of 200 queries more than 20 must
   // touch something, of 60 more than 6.
   EXPECT_GT(nonEmpty, uint32_t(queries / 10));
}

TEST_P(OpcodeRandomMeshTest, ClosestHitMatchesTheBruteForceScan)
{
   RandomMesh soup(GetParam(), 23);
   Model model;
   ASSERT_TRUE(model.build(soup.mesh));
   std::mt19937 random(9);
   std::uniform_real_distribution<float> where(-10.0f, 110.0f);
   // Both ends are inclusive, hence the - 1. A parameter of 0 would wrap round to a huge index.
   std::uniform_int_distribution<uint32_t> pick(0, GetParam() - 1);
   const int queries = GetParam() > 10000 ? 60 : 300;
   uint32_t hits = 0;
   for (bool cull : {false, true})
   {
      RayCollider collider;
      collider.setClosestHit(true);
      collider.setCulling(cull);
      // Shorter than the diagonal of the cube (about 173), so the limit can matter. The scan below
      // must be given the same value.
      collider.setMaxDist(150.0f);
      for (int q = 0; q < queries; q++)
      {
         Ray ray;
         ray.origin = {where(random), where(random), where(random)};
         // Every other ray aims at a triangle's centre, so most of those hit something.
         Point target = {where(random), where(random), where(random)};
         if (q % 2)
         {
            Point a, b, c;
            soup.mesh.corners(pick(random), a, b, c);
            target = {(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
         }
         ray.direction =
             normalised({target.x - ray.origin.x, target.y - ray.origin.y, target.z - ray.origin.z});
         CollisionFaces faces;
         ASSERT_TRUE(collider.collide(ray, model, faces));
         CollisionFace expected;
         const bool hit = bruteForceRay(soup.mesh, ray, cull, 150.0f, expected);
         // An assertion that stops the test, because faces()[0] is read next and needs an entry to
         // be there.
         ASSERT_EQ(faces.count(), hit ? 1u : 0u) << "ray " << q;
         if (!hit)
            continue;
         hits++;
         EXPECT_EQ(faces.faces()[0].faceId, expected.faceId) << "ray " << q;
         EXPECT_NEAR(faces.faces()[0].distance, expected.distance, 1e-6 * expected.distance) << "ray " << q;
      }
   }
   // The counter runs over both culling passes: 300 queries make 600 rays, of which more than 75
   // must hit.
   EXPECT_GT(hits, uint32_t(queries / 4));
}

// The larger size is over the 10000 at which both tests drop to 60 queries. Its box scan still
// makes 60 x 100000 = 6 million triangle checks.
INSTANTIATE_TEST_SUITE_P(Sizes, OpcodeRandomMeshTest, ::testing::Values(1000u, 100000u));

// Rays along the axes and in the axis planes, as games cast them (straight down for the ground,
// level for walls), with direction components of +0 and -0: the box test treats an axis the ray
// runs parallel to apart, and a -0 must not turn the slab around. Leaves of more triangles than
// the ray tree packs together are covered by the larger leaf settings.
TEST(OpcodeRayTest, AxisRaysAndLargeLeavesMatchTheBruteForceScan)
{
   RandomMesh soup(20000, 31);
   const float z = 0.0f;
   const float nz = -0.0f;
   // These are not passed through normalised, so each must be of unit length as written: 0.6 and
   // 0.8 give 0.36 + 0.64 = 1.
   const Point directions[] = {{z, z, -1},  {nz, nz, -1}, {z, nz, 1},  {1, z, z},     {-1, nz, z},
                               {nz, 1, nz}, {z, -1, z},   {0.6f, 0.8f, nz}, {nz, -0.6f, 0.8f}, {0.8f, z, -0.6f}};
   std::mt19937 random(3);
   std::uniform_real_distribution<float> where(-5.0f, 105.0f);
   for (uint32_t leaf : {1u, 3u, 13u})
   {
      Model model;
      BuildSettings settings;
      settings.leafTriangles = leaf;
      ASSERT_TRUE(model.build(soup.mesh, settings));
      for (bool cull : {false, true})
      {
         // Closest hit is not switched on here, so the count of at most one below also relies on
         // that being the collider's default.
         RayCollider collider;
         collider.setCulling(cull);
         collider.setMaxDist(150.0f);
         uint32_t hits = 0;
         for (int q = 0; q < 400; q++)
         {
            const Ray ray = {{where(random), where(random), where(random)}, directions[q % 10]};
            CollisionFaces faces;
            ASSERT_TRUE(collider.collide(ray, model, faces));
            CollisionFace expected;
            const bool hit = bruteForceRay(soup.mesh, ray, cull, 150.0f, expected);
            ASSERT_EQ(faces.count(), hit ? 1u : 0u) << "leaf " << leaf << " ray " << q;
            if (!hit)
               continue;
            hits++;
            EXPECT_EQ(faces.faces()[0].faceId, expected.faceId) << "leaf " << leaf << " ray " << q;
            // Distance, u and v are compared exactly, unlike in the random ray test. A change to
            // the tree query that only rounds differently from intersectTriangle fails here.
            EXPECT_EQ(faces.faces()[0].distance, expected.distance) << "leaf " << leaf << " ray " << q;
            EXPECT_EQ(faces.faces()[0].u, expected.u) << "leaf " << leaf << " ray " << q;
            EXPECT_EQ(faces.faces()[0].v, expected.v) << "leaf " << leaf << " ray " << q;
         }
         // Each of the ten directions gets 40 of the 400 rays, so more than 40 hits cannot come
         // from a single direction.
         EXPECT_GT(hits, 40u) << "leaf " << leaf;
      }
   }
}

namespace
{
/// Two unit squares facing +z, at z = 0 and z = 1, as four triangles; a fifth triangle repeats the
/// first (equal distances).
struct TwoSquares
{
   std::vector<Point> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
   // Each square is split along x = y: triangles 0 and 2 hold the side where y is below x, 1 and 3
   // the other. Index 4 has the same corners as index 2 and differs only in its material.
   std::vector<IndexedTriangle> triangles = {
       {{0, 1, 2}, 0}, {{0, 2, 3}, 0}, {{4, 5, 6}, 1}, {{4, 6, 7}, 1}, {{4, 5, 6}, 2}};
   MeshInterface mesh;
   Model model;
   TwoSquares()
   {
      mesh.setTriangles(triangles.data(), uint32_t(triangles.size()));
      mesh.setPoints(points.data(), uint32_t(points.size()));
      // EXPECT rather than ASSERT, since a fatal assertion returns from the function and cannot be
      // used in a constructor.
      EXPECT_TRUE(model.build(mesh));
   }
};

Ray rayAt(Point origin, Point direction)
{
   Ray ray;
   ray.origin = origin;
   ray.direction = normalised(direction);
   return ray;
}
} // namespace

TEST(OpcodeRayTest, ClosestHitCullingDistanceAndTies)
{
   TwoSquares squares;
   RayCollider collider;
   CollisionFaces faces;
   // The point (0.7, 0.2) lies in triangles 0, 2 and 4, and (0.2, 0.7) in 1 and 3. From z = 3 the
   // upper square is 2 away and the lower 3; from z = -3 the lower comes first, at 3. A limit of
   // 1.5 therefore misses, while 2.0 still hits because the limit is inclusive.
   struct Case
   {
      const char* what;
      Ray ray;
      bool cull;
      float maxDist;
      int face; // -1: no hit
      float distance;
   } cases[] = {
       {"down onto the upper square's first triangle (equal copy later)", rayAt({0.7f, 0.2f, 3}, {0, 0, -1}),
        false, 10, 2, 2},
       {"culled: the faces turn towards +z, a ray from below sees their backs",
        rayAt({0.7f, 0.2f, -3}, {0, 0, 1}), true, 10, -1, 0},
       {"not culled from below: the lower square first", rayAt({0.7f, 0.2f, -3}, {0, 0, 1}), false, 10, 0, 3},
       {"culled from above: front faces still hit", rayAt({0.2f, 0.7f, 3}, {0, 0, -1}), true, 10, 3, 2},
       {"beyond the maximum distance", rayAt({0.7f, 0.2f, 3}, {0, 0, -1}), false, 1.5f, -1, 0},
       {"exactly at the maximum distance", rayAt({0.7f, 0.2f, 3}, {0, 0, -1}), false, 2.0f, 2, 2},
       {"pointing away", rayAt({0.7f, 0.2f, 3}, {0, 0, 1}), false, 10, -1, 0},
       {"beside the squares", rayAt({2, 2, 3}, {0, 0, -1}), false, 10, -1, 0},
   };
   for (const Case& c : cases)
   {
      collider.setCulling(c.cull);
      collider.setMaxDist(c.maxDist);
      // A miss also returns true; only the count tells it from a hit. The same faces object is
      // used for every case, so a miss after a hit also shows that old results are dropped.
      ASSERT_TRUE(collider.collide(c.ray, squares.model, faces)) << c.what;
      if (c.face < 0)
      {
         EXPECT_EQ(faces.count(), 0u) << c.what;
         continue;
      }
      ASSERT_EQ(faces.count(), 1u) << c.what;
      EXPECT_EQ(faces.faces()[0].faceId, uint32_t(c.face)) << c.what;
      EXPECT_FLOAT_EQ(faces.faces()[0].distance, c.distance) << c.what;
   }
}

TEST(OpcodeRayTest, BarycentricsPlaceTheHitAndAllHitsComeInIndexOrder)
{
   TwoSquares squares;
   RayCollider collider;
   // All triangles under the point are now reported. Triangle 0 is the farthest, at 3 against 2
   // for the others, yet comes first, so the order is by index and not by distance.
   collider.setClosestHit(false);
   CollisionFaces faces;
   ASSERT_TRUE(collider.collide(rayAt({0.7f, 0.2f, 3}, {0, 0, -1}), squares.model, faces));
   ASSERT_EQ(faces.count(), 3u);
   EXPECT_EQ(faces.faces()[0].faceId, 0u);
   EXPECT_EQ(faces.faces()[1].faceId, 2u);
   EXPECT_EQ(faces.faces()[2].faceId, 4u);
   // Triangle 0 is (0,0,0), (1,0,0), (1,1,0): the point (0.7, 0.2) is a + 0.5 (b - a) + 0.2 (c - a).
   EXPECT_NEAR(faces.faces()[0].u, 0.5f, 1e-6f);
   EXPECT_NEAR(faces.faces()[0].v, 0.2f, 1e-6f);
   EXPECT_FLOAT_EQ(faces.faces()[0].distance, 3.0f);
}

TEST(OpcodeBoxTest, TouchingByFaceEdgeAndCornerCounts)
{
   TwoSquares squares;
   AABBCollider collider;
   std::vector<uint32_t> touched;
   // Bounds are inclusive, and the touching coordinates are exact in binary: -0.5 + 0.5 is exactly
   // 0, so no tolerance is involved. The corner box meets both lower triangles because they share
   // point 0.
   struct Case
   {
      const char* what;
      AABB box;
      std::vector<uint32_t> expected;
   } cases[] = {
       {"around the lower square only", {{0.5f, 0.5f, 0}, {1, 1, 0.25f}}, {0, 1}},
       {"a box whose top face lies on the lower square", {{0.5f, 0.5f, -0.5f}, {0.1f, 0.1f, 0.5f}}, {0, 1}},
       {"a flat box between the squares", {{0.5f, 0.5f, 0.5f}, {2, 2, 0.25f}}, {}},
       {"a small box over the upper square's diagonal gap side",
        {{0.9f, 0.1f, 1}, {0.05f, 0.05f, 0.05f}},
        {2, 4}},
       {"everything", {{0.5f, 0.5f, 0.5f}, {1, 1, 1}}, {0, 1, 2, 3, 4}},
       {"a box touching the lower square at its corner", {{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0.5f}}, {0, 1}},
   };
   for (const Case& c : cases)
   {
      // The vector is reused, so collide has to replace its contents: the third case expects
      // nothing right after one that found 0 and 1.
      ASSERT_TRUE(collider.collide(c.box, squares.model, touched)) << c.what;
      EXPECT_EQ(touched, c.expected) << c.what;
   }
}

TEST(OpcodeModelTest, BuildReportsMeshesItCannotHold)
{
   std::vector<Point> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
   std::vector<IndexedTriangle> good = {{{0, 1, 2}, 0}};
   std::vector<IndexedTriangle> outOfRange = {{{0, 1, 3}, 0}};
   std::vector<Point> nan = {{0, 0, 0}, {1, 0, 0}, {0, std::numeric_limits<float>::quiet_NaN(), 0}};
   struct Case
   {
      const char* what;
      const IndexedTriangle* triangles;
      // The case without triangles still passes a valid pointer, so it is the count of 0 that gets
      // refused.
      uint32_t triangleCount;
      const Point* points;
      bool builds;
   } cases[] = {
       {"one triangle", good.data(), 1, points.data(), true},
       {"no triangles", good.data(), 0, points.data(), false},
       {"an index past the points", outOfRange.data(), 1, points.data(), false},
       {"a point that is not a number", good.data(), 1, nan.data(), false},
   };
   for (const Case& c : cases)
   {
      MeshInterface mesh;
      mesh.setTriangles(c.triangles, c.triangleCount);
      // Every case has three points, which makes index 3 in outOfRange the first one past the end.
      mesh.setPoints(c.points, 3);
      Model model;
      EXPECT_EQ(model.build(mesh), c.builds) << c.what;
      EXPECT_EQ(model.hasTree(), c.builds) << c.what;
      // Queries on a model without a tree answer false and report nothing.
      RayCollider rays;
      CollisionFaces faces;
      // The ray comes down at (0.2, 0.2), inside the triangle as 0.2 + 0.2 is below 1, so the
      // model that builds must give exactly one hit.
      EXPECT_EQ(rays.collide(rayAt({0.2f, 0.2f, 1}, {0, 0, -1}), model, faces), c.builds) << c.what;
      EXPECT_EQ(faces.count(), c.builds ? 1u : 0u) << c.what;
   }
}
