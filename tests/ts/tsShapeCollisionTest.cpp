/*
 * Checks the collision side of shapes built in memory: rays, bounds, polygon lists, convex hull
 * data, detail pairing and the primitives handed to a physics plug-in. Most tests build a shape,
 * prepare its collision data where a query needs it, wrap it in an instance and compare the
 * answers with numbers worked out from the geometry. The ray test instead compares three
 * independent queries with a plain scan over the triangles, so an error in one of them shows as a
 * disagreement. Several tests edit the shape or the instance between queries, so the order of
 * statements inside a test matters. The plug-in tests swap a process-wide pointer and have to put
 * it back.
 */
#include "collision/concretePolyList.h"
#include "scene/physicsPlugin.h"
#include "scene/sceneContainer.h"
#include "support/testSupport.h"
#include "ts/tsMesh.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsStaticPolysoupConvex.h"
#include "util/rayTriangle.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <random>

namespace
{
using TSShapeTest::addDetail;
using TSShapeTest::addObject;
using TSShapeTest::addShapeName;
using TSShapeTest::boxCorners;
using TSShapeTest::boxTriangles;
using TSShapeTest::bruteForceHit;
using TSShapeTest::buildingTriangles;
using TSShapeTest::makeBuilding;

// Compares one component at a time without stopping the test, so a wrong point reports each bad
// axis together with the caller's text. A tolerance of 0 asks for exact equality, which suits
// values that were copied and not computed.
void expectPoint(const Point3F& actual, const Point3F& expected, F32 tolerance, const std::string& what)
{
   EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
   EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
   EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}
} // namespace

// Runs each segment through four calls and a reference scan. The scan decides both whether there
// is a hit and where, so the three query paths are held to the same answer and not just to each
// other.
TEST(TSShapeCollisionTest, HullTriangleAndTreeRaysAgreeWithABruteForceScan)
{
   auto shape = makeBuilding();
   shape->prepareCollision();
   TSShapeInstance instance(shape.get(), false);
   const std::vector<Point3F> triangles = buildingTriangles(*shape);
   const S32 detail = 1;

   // The fixed seed repeats the same generator output on each run, so the segment number printed
   // by a failure leads back to the same segment.
   std::mt19937 random(71);
   std::uniform_real_distribution<F32> unit(-1.0f, 1.0f);
   U32 hits = 0;
   for (U32 q = 0; q < 10000; q++)
   {
      // From a sphere of radius 8 around the building to a point near or inside it.
      Point3F start(unit(random), unit(random), unit(random));
      // A vector this short cannot be normalised reliably, and a zero one not at all, so it is
      // replaced by straight up before the division by its length.
      if (start.lenSquared() < 1e-4f)
         start.set(0, 0, 1);
      start.normalize();
      start = start * 8.0f + Point3F(0, 0, 1);
      // The end falls in x and y from -2 to 2 and in z from -2.5 to 4.5, a little wider than the
      // building's own -1 to 1 and -1 to 3.5. Some segments therefore end inside it, some pass
      // through and some miss.
      const Point3F end(unit(random) * 2, unit(random) * 2, 1 + unit(random) * 3.5f);
      F32 expectedT = 0.0f;
      Point3F expectedNormal;
      const bool expected = bruteForceHit(triangles, start, end, expectedT, expectedNormal);
      hits += expected;

      const std::string what = "segment " + std::to_string(q);
      RayHitInfo hull, rendered, tree;
      // ASSERT ends the test at the first disagreement; with 10000 segments, a broken query would
      // otherwise flood the log.
      ASSERT_EQ(instance.castRay(start, end, &hull, detail), expected) << what << " (hull)";
      // Callers that only need yes or no pass no hit record. The answer has to be the same without
      // one.
      ASSERT_EQ(instance.castRay(start, end, nullptr, detail), expected) << what << " (hull, no info)";
      ASSERT_EQ(instance.castRayRendered(start, end, &rendered, detail), expected) << what << " (triangles)";
      ASSERT_EQ(instance.castRayOpcode(detail, start, end, &tree), expected) << what << " (tree)";
      // After a miss the scan has set no distance or normal worth comparing, so the checks below
      // apply to hits only.
      if (!expected)
         continue;
      for (const RayHitInfo* hit : {&hull, &rendered, &tree})
      {
         // t is the fraction of the segment travelled, 0 at the start and 1 at the end. The hit
         // point is then checked against the position that the expected fraction gives, so t and
         // point cannot drift apart.
         ASSERT_NEAR(hit->t, expectedT, 1e-5f) << what;
         expectPoint(hit->normal, expectedNormal, 1e-4f, what);
         expectPoint(hit->point, start + (end - start) * expectedT, 1e-4f, what);
      }
   }
   // Guards the test itself: if almost no segment hit, or almost all did, the loop above would
   // pass while hardly testing one of the two outcomes. Between 20 and 90 percent of the segments
   // must hit.
   EXPECT_GT(hits, 2000u);
   EXPECT_LT(hits, 9000u);
}

TEST(TSShapeCollisionTest, TreeRayFromAboveGivesATopFaceTextureCoordinate)
{
   auto shape = makeBuilding();
   shape->prepareCollision();
   TSShapeInstance instance(shape.get(), false);
   RayHitInfo hit;
   // Texture coordinates are made on request, so the flag has to be set before the cast.
   hit.generateTexCoord = true;
   // Near the box's minimum corner, beside the roof.
   ASSERT_TRUE(instance.castRayOpcode(1, Point3F(-0.999f, -0.999f, 5), Point3F(-0.999f, -0.999f, 0), &hit));
   // The ray falls 5 units from z = 5 to z = 0 and meets the box's top at z = 1 after 4 of them: 4
   // / 5 = 0.8. The x and y of -0.999 lie 0.001 inside the corner, 0.0005 of a face 2 units wide,
   // which the 1e-3 tolerance of the coordinates covers.
   EXPECT_NEAR(hit.t, 0.8f, 1e-5f);
   EXPECT_NEAR(hit.texCoord.x, 0.0f, 1e-3f);
   EXPECT_NEAR(hit.texCoord.y, 1.0f, 1e-3f);
   // Missing everything leaves t at the tree query's start.
   RayHitInfo miss;
   EXPECT_FALSE(instance.castRayOpcode(1, Point3F(5, 5, 5), Point3F(6, 6, 6), &miss));
   // A t of 100 lies far past the segment's end at 1. A caller has to go by the returned bool and
   // must not treat t as a hit distance after a miss.
   EXPECT_EQ(miss.t, 100.0f);
}

TEST(TSShapeCollisionTest, RaysOfDetailsWithoutMeshesMiss)
{
   auto shape = makeBuilding();
   shape->prepareCollision();
   TSShapeInstance instance(shape.get(), false);
   // The levels are changed after the instance was made, so the misses expected below depend on
   // the queries reading the shape's current detail levels.
   shape->detailLevels[2].subShape = -1;    // an imposter level
   shape->detailLevels[3].objectDetail = 1; // past every object's meshes
   for (S32 detail : {2, 3, 4, -1})
   {
      RayHitInfo hit;
      // This segment runs down the middle of the building from top to bottom, so a miss can only
      // come from the chosen detail and not from the geometry.
      const Point3F start(0, 0, 5), end(0, 0, -5);
      EXPECT_FALSE(instance.castRay(start, end, &hit, detail)) << detail;
      EXPECT_FALSE(instance.castRayRendered(start, end, &hit, detail)) << detail;
      EXPECT_FALSE(instance.castRayOpcode(detail, start, end, &hit)) << detail;
   }
   // A hidden object is not hit: the ray down the middle then meets the box's top.
   instance.setMeshForceHidden(1, true);
   RayHitInfo hit;
   ASSERT_TRUE(instance.castRay(Point3F(0, 0, 5), Point3F(0, 0, -5), &hit, 1));
   // From z = 5 to z = -5 is 10 units, and the box's top at z = 1 is 4 units down: t = 0.4. With
   // the roof present its top at z = 3.5 would have answered first, at t = 0.15.
   EXPECT_NEAR(hit.t, 0.4f, 1e-5f);

   // Nor is an object faded to a visibility of 0.01 or less, by any of the three queries.
   instance.setMeshForceHidden(1, false);
   struct Row
   {
      F32 visible;
      bool roofHit;
   };
   // The rows close in on the limit: 0.02 still counts as solid, while 0.01 itself already counts
   // as hidden.
   for (const Row& row : {Row{1.0f, true}, Row{0.02f, true}, Row{0.01f, false}, Row{0.0f, false}})
   {
      instance.meshObject(1).visible = row.visible;
      RayHitInfo hull, rendered, tree;
      const Point3F start(0, 0, 5), end(0, 0, -5);
      // The box under the roof is never faded, so each cast still hits something. Only the
      // distance tells whether the roof was there.
      ASSERT_TRUE(instance.castRay(start, end, &hull, 1)) << row.visible;
      ASSERT_TRUE(instance.castRayRendered(start, end, &rendered, 1)) << row.visible;
      ASSERT_TRUE(instance.castRayOpcode(1, start, end, &tree)) << row.visible;
      // A hit nearer than the box's top at 0.4, less a small margin, can only be the roof at 0.15.
      for (const RayHitInfo* h : {&hull, &rendered, &tree})
         EXPECT_EQ(h->t < 0.4f - 1e-5f, row.roofHit) << row.visible << " t " << h->t;
   }
}

TEST(TSShapeCollisionTest, BoundsOfDetailsAndNodes)
{
   auto shape = makeBuilding();
   TSShapeInstance instance(shape.get(), false);
   Box3F box;
   shape->computeDetailBounds(1, box);
   expectPoint(box.minExtents, Point3F(-1, -1, -1), 1e-5f, "detail min");
   // The upper z of 3.5 comes from the roof, whose node sits at z = 3 with half a unit of mesh
   // above it. Bounds that ignored node positions would miss it.
   expectPoint(box.maxExtents, Point3F(1, 1, 3.5f), 1e-5f, "detail max");
   Box3F instanceBox;
   instance.computeBounds(1, instanceBox);
   expectPoint(instanceBox.minExtents, box.minExtents, 1e-5f, "instance min");
   expectPoint(instanceBox.maxExtents, box.maxExtents, 1e-5f, "instance max");
   // Node bounds enclose only the origins of the nodes, here (0, 0, 0) and (0, 0, 3), without the
   // meshes hanging on them.
   instance.computeNodeBounds(1, instanceBox);
   expectPoint(instanceBox.minExtents, Point3F(0, 0, 0), 1e-5f, "node min");
   expectPoint(instanceBox.maxExtents, Point3F(0, 0, 3), 1e-5f, "node max");

   // A subshape whose first node's parent lies outside it still measures in the root pose.
   shape->subShapeNodeStart[0] = 1;
   shape->subShapeNodeCount[0] = 1;
   Box3F outside;
   shape->computeDetailBounds(1, outside);
   expectPoint(outside.minExtents, box.minExtents, 1e-5f, "parent outside min");
   expectPoint(outside.maxExtents, box.maxExtents, 1e-5f, "parent outside max");

   // No mesh at the object detail: the box stays empty. An imposter level leaves it untouched.
   shape->detailLevels[3].objectDetail = 1;
   shape->computeDetailBounds(3, box);
   // An empty box is stored inside out, with its minimum at +1e31 and its maximum at -1e31, so
   // that the first point added replaces both. Neighbouring floats near 1e31 are about 6e23 apart,
   // which is why the tolerance looks so large.
   expectPoint(box.minExtents, Point3F(1e31f, 1e31f, 1e31f), 1e25f, "empty min");
   expectPoint(box.maxExtents, Point3F(-1e31f, -1e31f, -1e31f), 1e25f, "empty max");
   // A negative object detail (a damaged file) names no mesh either.
   shape->detailLevels[1].objectDetail = -1;
   shape->computeDetailBounds(1, box);
   expectPoint(box.minExtents, Point3F(1e31f, 1e31f, 1e31f), 1e25f, "negative object detail");
   instance.computeBounds(1, instanceBox);
   expectPoint(instanceBox.minExtents, Point3F(1e31f, 1e31f, 1e31f), 1e25f, "negative object detail");
   // A detail that names no mesh still gets an accelerator, with no vertices in it. Callers
   // therefore have to look at the vertex count as well as at the pointer.
   ASSERT_NE(shape->collisionAccelerator(1), nullptr);
   EXPECT_EQ(shape->collisionAccelerator(1)->vertexCount, 0);
   shape->detailLevels[2].subShape = -1;
   // The box is filled with recognisable values first; otherwise a call that left it alone could
   // not be told from one that wrote an empty box.
   box = Box3F(Point3F(1, 2, 3), Point3F(4, 5, 6));
   shape->computeDetailBounds(2, box);
   expectPoint(box.minExtents, Point3F(1, 2, 3), 0, "imposter min");
   instance.computeBounds(2, instanceBox);
   // The two methods differ here: for an imposter level the shape's method leaves the box alone,
   // while the instance's method answers with the bounds of the whole shape.
   expectPoint(instanceBox.maxExtents, shape->bounds.maxExtents, 0, "imposter instance bounds");
}

TEST(TSShapeCollisionTest, PolygonListsRestoreTheListTransform)
{
   auto shape = makeBuilding();
   shape->prepareCollision();
   TSShapeInstance instance(shape.get(), false);
   ConcretePolyList list;
   MatrixF lifted;
   lifted.setPosition(Point3F(0, 0, 10));
   list.setObjectTransform(lifted, Point3F(1, 1, 1));
   EXPECT_TRUE(instance.buildPolyList(&list, 1));
   // Two boxes, the building's body and its roof, of twelve triangles each.
   EXPECT_EQ(list.mPolyList.size(), 24u);
   // Building the list places each object by its own node, but the caller's transform has to be
   // back afterwards, or whatever the caller adds next would land in the wrong place.
   expectPoint(list.objectTransform().getPosition(), Point3F(0, 0, 10), 0, "restored");
   // Starts inside out so that the first vertex sets both corners.
   Box3F seen(Point3F(1e31f, 1e31f, 1e31f), Point3F(-1e31f, -1e31f, -1e31f));
   for (const Point3F& p : list.mVertexList)
      seen.extend(p);
   // The detail's own bounds, z from -1 to 3.5, raised by the list's 10 units: 9 to 13.5.
   expectPoint(seen.minExtents, Point3F(-1, -1, 9), 1e-5f, "listed min");
   expectPoint(seen.maxExtents, Point3F(1, 1, 13.5f), 1e-5f, "listed max");

   // The tree's triangles touching a box around the roof: the roof's twelve, in its place.
   ConcretePolyList roof;
   // The query box spans z from 2 to 4. The roof lies between 2.5 and 3.5 and is touched, while
   // the body ends at z = 1 and contributes nothing.
   EXPECT_TRUE(instance.buildPolyListOpcode(1, &roof, Box3F(Point3F(-2, -2, 2), Point3F(2, 2, 4))));
   EXPECT_EQ(roof.mPolyList.size(), 12u);
   for (const Point3F& p : roof.mVertexList)
   {
      EXPECT_GE(p.z, 2.5f - 1e-3f);
      EXPECT_LE(std::fabs(p.y), 0.5f + 1e-3f); // the quarter turn is a packed rotation
   }
   ConcretePolyList none;
   EXPECT_FALSE(instance.buildPolyListOpcode(1, &none, Box3F(Point3F(5, 5, 5), Point3F(6, 6, 6))));
}

TEST(TSShapeCollisionTest, CollisionAndLineOfSightDetailsPair)
{
   // The expected lists hold indices into the details of the same row. Entry i of the
   // line-of-sight list belongs to entry i of the collision list, and line-of-sight details
   // without a partner follow after those. The partner's number is the collision number plus 9:
   // Collision-1 takes LOS-10 and Collision_2 takes LOS-11. In the first row this gives 3 for the
   // pair and then the spare LOS-3 at index 1.
   struct Case
   {
      const char* what;
      std::vector<const char*> details;
      std::vector<S32> collision;
      std::vector<S32> los;
   } cases[] = {
       {"Collision-1 with LOS-10, an extra LOS-3 appended",
        {"detail2", "LOS-3", "Collision-1", "LOS-10"},
        {2},
        {3, 1}},
       {"Collision pairs with LOS-9", {"Collision", "LOS-9"}, {0}, {1}},
       {"no partner: the collision detail itself", {"collision"}, {0}, {0}},
       {"Collision_2 pairs with LOS-11", {"Collision_2", "Collision-1", "LOS-11", "los-10"}, {0, 1}, {2, 3}},
       {"no collision details", {"detail2", "LOS-3"}, {}, {1}},
   };
   for (const Case& c : cases)
   {
      TSShape shape;
      for (const char* name : c.details)
         addDetail(shape, name, 2.0f);
      Vector<S32> collision, los;
      shape.findColDetails(false, &collision, &los);
      EXPECT_EQ(std::vector<S32>(collision.begin(), collision.end()), c.collision) << c.what;
      EXPECT_EQ(std::vector<S32>(los.begin(), los.end()), c.los) << c.what;
   }

   // The visible mesh: the largest detail not negative, for both lists.
   TSShape shape;
   addDetail(shape, "small", 4.0f);
   addDetail(shape, "big", 64.0f);
   addDetail(shape, "big too", 64.0f);
   addDetail(shape, "Collision-1", -1.0f);
   Vector<S32> collision, los;
   shape.findColDetails(true, &collision, &los);
   ASSERT_EQ(collision.size(), 1u);
   // Both 64-pixel details are the largest, and the earlier one wins the tie, giving index 1. The
   // level of size -1 is not a candidate.
   EXPECT_EQ(collision[0], 1);
   ASSERT_EQ(los.size(), 1u);
   EXPECT_EQ(los[0], 1);
}

namespace
{
/// A box whose six faces have four vertices each (24 in all).
TSMesh* separateFacedBox()
{
   // Starts from a box with eight shared corners and copies each corner once per face that uses
   // it, so that the welding of equal positions has something to do.
   const std::vector<Point3F> corners = boxCorners(Point3F(-1, -1, -1), Point3F(1, 1, 1));
   const std::vector<U32> triangles = boxTriangles();
   std::vector<Point3F> positions;
   std::vector<U32> indices;
   for (U32 face = 0; face < 6; face++)
   {
      // The corners this face has met so far, in the order they were met. It is emptied for each
      // face, which is what keeps the faces from sharing vertices.
      std::vector<U32> own;
      for (U32 k = 0; k < 6; k++)
      {
         const U32 corner = triangles[face * 6 + k];
         U32 slot = 0;
         // When the corner is new the search runs off the end, leaving slot equal to the size,
         // which is also the place the corner is about to take.
         while (slot < own.size() && own[slot] != corner)
            slot++;
         if (slot == own.size())
         {
            own.push_back(corner);
            positions.push_back(corners[corner]);
         }
         // Positions and the face's own list grow together, so their difference is where this face
         // began. For the third face with three corners met, 11 - 3 = 8, and slot 2 gives index
         // 10.
         indices.push_back(U32(positions.size() - own.size() + slot));
      }
   }
   return TSShapeTest::makeListMesh(positions, indices);
}

/// A shape with one object and one detail holding the mesh.
std::unique_ptr<TSShape> oneMeshShape(TSMesh* mesh)
{
   auto shape = std::make_unique<TSShape>();
   shape->nodes.setSize(1);
   shape->nodes[0].nameIndex = addShapeName(*shape, "root");
   shape->rootPoseRotations.push_back(PackedQuat());
   shape->rootPoseTranslations.push_back(Point3F());
   addObject(*shape, "Hull", 0, mesh);
   shape->subShapeNodeStart.push_back(0);
   shape->subShapeNodeCount.push_back(1);
   shape->subShapeObjectStart.push_back(0);
   shape->subShapeObjectCount.push_back(1);
   addDetail(*shape, "Collision-1", -1.0f);
   addDetail(*shape, "Collision-2", -1.0f);
   // The tables are rebuilt last, after nodes, object, subshape and details are in place, because
   // they are worked out from those.
   shape->rebuildDetailLookup();
   shape->rebuildDerivedData();
   return shape;
}
} // namespace

TEST(TSShapeCollisionTest, CubeAcceleratorWeldsToEightCorners)
{
   TSMesh* mesh = separateFacedBox();
   ASSERT_EQ(mesh->positions.size(), 24u);
   auto shape = oneMeshShape(mesh);
   // A negative detail number gives no accelerator at all, unlike a valid detail without meshes,
   // which gives an empty one.
   EXPECT_EQ(shape->collisionAccelerator(-1), nullptr);
   CollisionAccelerator* accelerator = shape->collisionAccelerator(0);
   ASSERT_NE(accelerator, nullptr);
   // The second request returns the same object: the hull is built once and kept by the shape.
   EXPECT_EQ(shape->collisionAccelerator(0), accelerator);
   // Each corner was stored once by each of the three faces around it, so 24 vertices weld to 8.
   // The triangles are not merged: there is still one normal for each of the 12.
   EXPECT_EQ(accelerator->vertexCount, 8);
   EXPECT_EQ(accelerator->faceNormals.size(), 12u);
   ASSERT_EQ(accelerator->vertexNeighbourhoods.size(), 8u);
   for (U32 v = 0; v < 8; v++)
   {
      const Vector<U8>& bytes = accelerator->vertexNeighbourhoods[v];
      // 7 corners of the three faces at the vertex, their 12 edges (sides and diagonals) and the
      // 6 triangles: 6 x 4 + 12 x 2 + 7 + 3 bytes.
      ASSERT_EQ(bytes.size(), 58u) << v;
      // The bytes are three counted runs: the count 7 at 0 with vertices in 1 to 7, the count 12
      // at 8 with two bytes per edge in 9 to 32, and the count 6 at 33 with four bytes per
      // triangle in 34 to 57.
      EXPECT_EQ(bytes[0], 7u);
      EXPECT_EQ(bytes[8], 12u);
      EXPECT_EQ(bytes[33], 6u);
      bool listsItself = false;
      for (U32 k = 1; k <= 7; k++)
         listsItself = listsItself || bytes[k] == v;
      EXPECT_TRUE(listsItself) << v;
      // Every face's corners are positions in the vertex list, and the vertex is on one of them.
      for (U32 f = 0; f < 6; f++)
         for (U32 k = 0; k < 3; k++)
            EXPECT_LT(bytes[34 + f * 4 + 1 + k], 7u);
   }
   // The first kept vertex is the first vertex of the mesh.
   expectPoint(accelerator->vertices[0], mesh->positions[0], 0, "first kept");

   // Rebuilding the shape's derived data (after an edit) drops the hulls until asked for again.
   shape->rebuildDerivedData();
   // There is one slot per detail level, and the slots are empty after the rebuild. The
   // accelerator pointer fetched earlier must not be used from here on.
   ASSERT_EQ(shape->collisionAccelerators.size(), shape->detailLevels.size());
   EXPECT_EQ(shape->collisionAccelerators[0], nullptr);
   ASSERT_NE(shape->collisionAccelerator(0), nullptr);
   EXPECT_EQ(shape->collisionAccelerator(0)->vertexCount, 8);
}

TEST(TSShapeCollisionTest, HullsBeyondTheByteIndicesGetNoAccelerator)
{
   // 90 separate triangles: 270 vertices, more than one byte can index.
   std::vector<Point3F> positions;
   std::vector<U32> indices;
   for (U32 i = 0; i < 90; i++)
   {
      // Triangles start one unit apart and are half a unit wide, so no two share a position and
      // welding cannot bring the 270 vertices under the limit.
      const F32 x = F32(i);
      for (const Point3F& p : {Point3F(x, 0, 0), Point3F(x, 1, 0), Point3F(x + 0.5f, 0, 1)})
      {
         indices.push_back(U32(positions.size()));
         positions.push_back(p);
      }
   }
   auto shape = oneMeshShape(TSShapeTest::makeListMesh(positions, indices));
   // The capture has to be in place before the first request, since that is when the warning is
   // printed.
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(shape->collisionAccelerator(0), nullptr);
   EXPECT_EQ(shape->collisionAccelerator(1), nullptr);
   U32 warnings = 0;
   for (const std::string& line : console.lines())
      warnings += line.find("gets no accelerator") != std::string::npos;
   // Two details were asked for and both were refused, yet the console gets a single warning.
   EXPECT_EQ(warnings, 1u);
}

TEST(TSShapeCollisionTest, PolysoupConvexesForTheTreeTrianglesInAWorldBox)
{
   auto shape = makeBuilding();
   shape->prepareCollision();
   TSShapeInstance instance(shape.get(), false);
   MatrixF objectToWorld;
   objectToWorld.setPosition(Point3F(10, 0, 0));
   Convex objectConvex;
   Convex working;
   // Given in world space. With the object 10 units along x, the box covers x from -3 to 3 around
   // the building and z from 2 up, where only the roof lies.
   const Box3F aroundRoof(Point3F(7, -3, 2), Point3F(13, 3, 5));
   ASSERT_TRUE(
       instance.buildConvexOpcode(objectToWorld, Point3F(1, 1, 1), 1, aroundRoof, &working, &objectConvex));

   // Walks the ring of convexes from the object's own convex until it comes round to it again. The
   // head is not counted, so a ring with nothing linked gives 0.
   auto countRing = [&objectConvex]
   {
      U32 count = 0;
      for (Convex* c = objectConvex.ringNext(); c != &objectConvex; c = c->ringNext())
         count++;
      return count;
   };
   EXPECT_EQ(countRing(), 12u);
   // Asked again, the triangles already in the working list are not made twice.
   ASSERT_TRUE(
       instance.buildConvexOpcode(objectToWorld, Point3F(1, 1, 1), 1, aroundRoof, &working, &objectConvex));
   EXPECT_EQ(countRing(), 12u);

   for (Convex* c = objectConvex.ringNext(); c != &objectConvex; c = c->ringNext())
   {
      // The kind is checked before the cast below, which does no checking of its own.
      ASSERT_EQ(c->mKind, U32(TSStaticPolysoupConvexKind));
      const TSStaticPolysoupConvex* soup = static_cast<const TSStaticPolysoupConvex*>(c);
      EXPECT_EQ(soup->mObject, TSStaticPolysoupConvex::smCurrentStatic);
      // World space: the roof is 10 units along x. The fourth point lies behind the centre.
      EXPECT_GE(soup->verts[0].x, 9.0f - 1e-5f);
      const Point3F centre = (soup->verts[0] + soup->verts[1] + soup->verts[2]) * (1.0f / 3.0f);
      // The fourth point stands 0.15 units off the triangle's centre on the back of its plane,
      // which turns a flat triangle into a thin solid. The convex's box has to enclose that point
      // too.
      EXPECT_NEAR((centre - soup->verts[3]).len(), 0.15f, 1e-5f);
      EXPECT_LT(soup->plane.distToPlane(soup->verts[3]), 0.0f);
      EXPECT_TRUE(soup->box.isContained(soup->verts[3]));
   }
   // A box away from the building queries the trees but finds nothing.
   EXPECT_FALSE(instance.buildConvexOpcode(objectToWorld, Point3F(1, 1, 1), 1,
                                           Box3F(Point3F(50, 50, 50), Point3F(51, 51, 51)), &working,
                                           &objectConvex));
   // The working list refers to the convexes, so it is emptied before they are deleted. Both steps
   // come before the two local heads go out of scope.
   working.emptyWorkingList();
   objectConvex.deleteAllLinked();
}

namespace
{
/// Records what shapes ask of a physics plug-in, one text line per primitive.
struct RecordingCollision : PhysicsCollision
{
   // Each primitive adds one entry here and one to the transforms, so the same index in both lists
   // describes the same primitive.
   std::vector<std::string> calls;
   std::vector<MatrixF> transforms;

   // Formats with %g, so whole numbers appear without decimals and the expected lines stay short.
   // Text beyond 255 characters would be cut off, not overrun the buffer.
   static std::string text(const char* format, ...)
   {
      char buffer[256];
      va_list args;
      va_start(args, format);
      std::vsnprintf(buffer, sizeof(buffer), format, args);
      va_end(args);
      return buffer;
   }
   void addBox(const Point3F& half, const MatrixF& at) override
   {
      calls.push_back(text("box %g %g %g", half.x, half.y, half.z));
      transforms.push_back(at);
   }
   void addSphere(F32 radius, const MatrixF& at) override
   {
      calls.push_back(text("sphere %g", radius));
      transforms.push_back(at);
   }
   void addCapsule(F32 radius, F32 height, const MatrixF& at) override
   {
      calls.push_back(text("capsule %g %g", radius, height));
      transforms.push_back(at);
   }
   void addTriangleMesh(const Vector<Point3F>& vertices, const Vector<U32>&, U32 triangles,
                        const MatrixF& at) override
   {
      calls.push_back(text("mesh %u vertices %u triangles", vertices.size(), triangles));
      transforms.push_back(at);
   }
   bool addConvex(const Vector<Point3F>& points, const MatrixF& at) override
   {
      calls.push_back(text("convex %u points", points.size()));
      transforms.push_back(at);
      return true;
   }
   void addHeightfield(const U16*, const bool*, U32 blockSize, F32, const MatrixF& at) override
   {
      calls.push_back(text("heightfield %u", blockSize));
      transforms.push_back(at);
   }
};

struct RecordingPlugin : PhysicsPlugin
{
   // The plug-in owns the collisions it makes and hands out plain pointers. Holding each one
   // separately keeps those pointers valid when the vector grows; they end with the plug-in.
   std::vector<std::unique_ptr<RecordingCollision>> made;
   PhysicsCollision* createCollision() override
   {
      made.push_back(std::make_unique<RecordingCollision>());
      return made.back().get();
   }
};

/// Objects named for each primitive kind in a "Collision-1" detail, plus a visible "Body".
std::unique_ptr<TSShape> makeCollisionKinds()
{
   auto shape = std::make_unique<TSShape>();
   TSShape& s = *shape;
   s.nodes.setSize(2);
   s.nodes[0].nameIndex = addShapeName(s, "root");
   s.nodes[1].nameIndex = addShapeName(s, "ColBox-1");
   s.nodes[1].parentIndex = 0;
   s.rootPoseRotations.push_back(PackedQuat());
   s.rootPoseRotations.push_back(PackedQuat());
   s.rootPoseTranslations.push_back(Point3F(0, 0, 0));
   s.rootPoseTranslations.push_back(Point3F(0, 0, 5));
   auto box = [](Point3F lo, Point3F hi)
   { return TSShapeTest::makeListMesh(boxCorners(lo, hi), boxTriangles()); };
   // Spans x from 0 to 2, so its centre lies off the node's origin. That shows whether a primitive
   // is placed at the centre of the bounds or just at the node.
   addObject(s, "ColBox", 1, box(Point3F(0, -2, -3), Point3F(2, 2, 3)));
   addObject(s, "colCapsule", 0, box(Point3F(-0.5f, -0.5f, -2), Point3F(0.5f, 0.5f, 2)));
   addObject(s, "ColCapsuleRound", 0, box(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
   addObject(s, "ColCapsuleLong", 0, box(Point3F(-3, -1, -1), Point3F(3, 1, 1)));
   addObject(s, "ColSphere", 0, box(Point3F(-1, -2, -3), Point3F(1, 2, 3)));
   addObject(s, "ColMesh", 0, box(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
   addObject(s, "Hull", 1, box(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
   addObject(s, "Flat", 0, box(Point3F(-1, -1, 0), Point3F(1, 1, 0)));
   s.subShapeNodeStart.push_back(0);
   s.subShapeNodeCount.push_back(2);
   s.subShapeObjectStart.push_back(0);
   // Taken from the object list, so it has to come after the last object is added.
   s.subShapeObjectCount.push_back(S32(s.objects.size()));
   addDetail(s, "Collision-1", -1.0f);
   s.rebuildDetailLookup();
   s.rebuildDerivedData();
   return shape;
}
} // namespace

TEST(TSShapeCollisionTest, PhysicsPrimitivesByObjectName)
{
   auto shape = makeCollisionKinds();
   EXPECT_EQ(shape->buildColShape(false, Point3F(1, 1, 1)), nullptr) << "no plug-in";

   RecordingPlugin plugin;
   PhysicsPlugin::setCurrent(&plugin);
   // The cast holds because the current plug-in makes nothing but recording collisions. The scale
   // of 2 shows in the hull's node offset, while the box, sphere and capsules keep sizes taken
   // from the unscaled bounds.
   RecordingCollision* all = static_cast<RecordingCollision*>(shape->buildColShape(false, Point3F(2, 2, 2)));
   ASSERT_NE(all, nullptr);
   const std::vector<std::string> expected = {
       "box 1 2 3",                    // half the extents
       "capsule 0.5 3",                // along z: 4 - 2 x 0.5
       "sphere 1",                     // equal extents: no cylinder
       "capsule 1 4",                  // along x
       "sphere 1",                     // half the smallest extent
       "mesh 8 vertices 12 triangles", // scaled but whole
       "convex 8 points",              // any other name
   };                                  // "Flat" has no depth and is skipped
   EXPECT_EQ(all->calls, expected);
   ASSERT_EQ(all->transforms.size(), expected.size());
   // The bounds' centre (1, 0, 0) on a node at (0, 0, 5).
   expectPoint(all->transforms[0].getPosition(), Point3F(1, 0, 5), 1e-5f, "box at its node and centre");
   // The capsule's own z axis lies along the bounds' longest axis.
   expectPoint(all->transforms[1].mulV(Point3F(0, 0, 1)), Point3F(0, 0, 1), 1e-5f, "z capsule");
   expectPoint(all->transforms[3].mulV(Point3F(0, 0, 1)), Point3F(1, 0, 0), 1e-5f, "x capsule");
   // A hull keeps its vertices scaled, so its node's offset is scaled too: (0, 0, 5) x 2.
   expectPoint(all->transforms[6].getPosition(), Point3F(0, 0, 10), 1e-5f, "hull at its scaled node");

   // One collision per object, with the node named after the object and the detail number.
   Vector<std::pair<S32, PhysicsCollision*>> each;
   shape->buildColShapes(false, Point3F(1, 1, 1), &each);
   // Eight objects, less the flat one, which makes no primitive.
   ASSERT_EQ(each.size(), 7u);
   // The first object is matched to node 1, called "ColBox-1"; an object without such a node is
   // paired with -1.
   EXPECT_EQ(each[0].first, 1);
   EXPECT_EQ(each[1].first, -1);
   EXPECT_NE(each[0].second, each[1].second);
   // A node that spells the detail number's "-" as "_" is found as well.
   shape->nodes[1].nameIndex = addShapeName(*shape, "ColBox_1");
   each.clear();
   shape->buildColShapes(false, Point3F(1, 1, 1), &each);
   ASSERT_EQ(each.size(), 7u);
   EXPECT_EQ(each[0].first, 1) << "ColBox_1";
   EXPECT_EQ(each[1].first, -1);

   // The visible mesh: the triangles of detail 0 (here the collision detail itself).
   RecordingCollision* visible =
       static_cast<RecordingCollision*>(shape->buildColShape(true, Point3F(1, 1, 1)));
   ASSERT_NE(visible, nullptr);
   // As visible geometry the flat object counts as well, so there are eight calls where the
   // collision form made seven.
   EXPECT_EQ(visible->calls.size(), 8u);
   // The current plug-in is a process-wide pointer to a local of this test. Left set, it would
   // dangle for whatever runs next.
   PhysicsPlugin::setCurrent(nullptr);
}
