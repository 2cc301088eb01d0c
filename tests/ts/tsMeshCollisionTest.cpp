#include "collision/concretePolyList.h"
#include "collision/convex.h"
#include "collision/optimizedPolyList.h"
#include "scene/sceneContainer.h"
#include "ts/tsMesh.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsSkinMesh.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using TSShapeTest::boxCorners;
using TSShapeTest::boxTriangles;

std::unique_ptr<TSMesh> boxMesh(const Point3F& lo = Point3F(-1, -1, -1), const Point3F& hi = Point3F(1, 1, 1))
{
   return std::unique_ptr<TSMesh>(TSShapeTest::makeListMesh(boxCorners(lo, hi), boxTriangles()));
}

void expectPoint(const Point3F& actual, const Point3F& expected, const char* what)
{
   EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
   EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
   EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}
} // namespace

TEST(TSMeshCollisionTest, SegmentsAgainstTheHullAndTheTriangles)
{
   auto mesh = boxMesh();
   struct Case
   {
      const char* what;
      Point3F start, end;
      bool hullHit;
      bool triangleHit;
      F32 t;
      Point3F normal;
   } cases[] = {
       {"down through the top", Point3F(0, 0, 5), Point3F(0, 0, -5), true, true, 0.4f, Point3F(0, 0, 1)},
       {"in from +x", Point3F(3, 0.5f, 0), Point3F(-3, 0.5f, 0), true, true, 1.0f / 3, Point3F(1, 0, 0)},
       {"wholly in front of the +x plane", Point3F(5, 0, 5), Point3F(5, 0, -5), false, false, 0, Point3F()},
       {"ending before the hull", Point3F(0, 0, 5), Point3F(0, 0, 2), false, false, 0, Point3F()},
       // The hull has no entering plane for a start inside it; the triangles see the way out.
       {"starting inside", Point3F(0, 0, 0), Point3F(0, 0, 5), false, true, 0.2f, Point3F(0, 0, 1)},
       {"passing beside", Point3F(1.5f, 1.5f, 5), Point3F(1.5f, 1.5f, -5), false, false, 0, Point3F()},
       // A start on a plane (the box's come in the order -z, +z, -y, +y, -x, +x) takes the class
       // opposite to the last plane that crossed. The first to cross counts as leaving, so nothing
       // enters; after the -z plane left, the +z plane enters at the start.
       {"on the first plane, inwards", Point3F(0, 0, -1), Point3F(0, 0, 5), false, true, 0,
        Point3F(0, 0, -1)},
       {"on a later plane, inwards", Point3F(0, 0, 1), Point3F(0, 0, -5), true, true, 0, Point3F(0, 0, 1)},
   };
   for (const Case& c : cases)
   {
      RayHitInfo hull;
      EXPECT_EQ(mesh->castRayHull(0, c.start, c.end, &hull, nullptr), c.hullHit) << c.what;
      EXPECT_EQ(mesh->castRayHull(0, c.start, c.end, nullptr, nullptr), c.hullHit) << c.what;
      if (c.hullHit)
      {
         EXPECT_NEAR(hull.t, c.t, 1e-5f) << c.what;
         expectPoint(hull.normal, c.normal, c.what);
         expectPoint(hull.point, c.start + (c.end - c.start) * c.t, c.what);
      }
      RayHitInfo triangles;
      EXPECT_EQ(mesh->castRayTriangles(0, c.start, c.end, &triangles, nullptr), c.triangleHit) << c.what;
      if (c.triangleHit)
      {
         EXPECT_NEAR(triangles.t, c.t, 1e-5f) << c.what;
         expectPoint(triangles.normal, c.normal, c.what);
      }
   }
}

TEST(TSMeshCollisionTest, HullPlanesOfABox)
{
   auto mesh = boxMesh();
   // Every frame that made planes answers false: its own vertices lie on them.
   EXPECT_FALSE(mesh->buildHullPlanes());
   EXPECT_EQ(mesh->hullNormals.size(), 6u);
   EXPECT_EQ(mesh->hullFramePlanes, 6);
   EXPECT_EQ(mesh->hullMaterials.size(), 6u);
   // Kept planes answer true at once.
   EXPECT_TRUE(mesh->buildHullPlanes());
   // A degenerate triangle and a repeated plane add nothing.
   EXPECT_FALSE(mesh->addHullPlane(0, 0, 1));
   EXPECT_FALSE(mesh->addHullPlane(0, 1, 2));
   EXPECT_FALSE(mesh->addHullPlane(0, 1, 99));
   EXPECT_EQ(mesh->hullNormals.size(), 6u);
}

TEST(TSMeshCollisionTest, FramesPadToEqualPlaneCounts)
{
   // Frame 0 is a flat quad (two planes: its two faces), frame 1 a box (six): frame 0 repeats its
   // last plane until both hold six.
   std::vector<Point3F> corners = boxCorners(Point3F(-1, -1, 0), Point3F(1, 1, 0));
   const std::vector<Point3F> box = boxCorners(Point3F(-1, -1, -1), Point3F(1, 1, 1));
   corners.insert(corners.end(), box.begin(), box.end());
   std::unique_ptr<TSMesh> mesh(TSShapeTest::makeListMesh(corners, boxTriangles()));
   mesh->vertsPerFrame = 8;
   mesh->frameCount = 2;
   mesh->buildHullPlanes();
   EXPECT_EQ(mesh->hullFramePlanes, 6);
   ASSERT_EQ(mesh->hullNormals.size(), 12u);
   for (U32 i = 2; i < 6; i++)
      expectPoint(mesh->hullNormals[i], mesh->hullNormals[1], "frame 0's padding repeats its last plane");
   EXPECT_EQ(mesh->hullMaterials.size(), 6u);
   RayHitInfo hit;
   ASSERT_TRUE(mesh->castRayHull(1, Point3F(0, 0, 5), Point3F(0, 0, -5), &hit, nullptr));
   EXPECT_NEAR(hit.t, 0.4f, 1e-5f);
}

TEST(TSMeshCollisionTest, HullPlanesCoverOnlyFramesThatHaveVertices)
{
   // A file may claim any number of frames; planes are kept only for the frames its vertices fill.
   auto mesh = boxMesh();
   mesh->frameCount = 1 << 30;
   mesh->buildHullPlanes();
   EXPECT_EQ(mesh->hullNormals.size(), 6u);
   EXPECT_TRUE(mesh->castRayHull(0, Point3F(0, 0, 5), Point3F(0, 0, -5), nullptr, nullptr));
   EXPECT_FALSE(mesh->castRayHull(5, Point3F(0, 0, 5), Point3F(0, 0, -5), nullptr, nullptr));
}

TEST(TSMeshCollisionTest, TrianglesOfTheFrameAskedForListsAndStrips)
{
   // Frame 0: a quad at z = 0 facing up; frame 1: the same quad at z = 2 facing down.
   const std::vector<Point3F> corners = {Point3F(-1, -1, 0), Point3F(1, -1, 0),  Point3F(-1, 1, 0),
                                         Point3F(1, 1, 0),   Point3F(-1, -1, 2), Point3F(-1, 1, 2),
                                         Point3F(1, -1, 2),  Point3F(1, 1, 2)};
   for (bool strip : {false, true})
   {
      std::unique_ptr<TSMesh> mesh(TSShapeTest::makeListMesh(
          corners, strip ? std::vector<U32>{0, 2, 1, 3} : std::vector<U32>{0, 2, 1, 1, 2, 3}));
      if (strip)
         mesh->drawPrims[0].materialWord |= TSPrimitive::Strip;
      mesh->vertsPerFrame = 4;
      mesh->frameCount = 2;
      const char* what = strip ? "strip" : "list";
      RayHitInfo hit;
      ASSERT_TRUE(mesh->castRayTriangles(0, Point3F(0.2f, 0.3f, 5), Point3F(0.2f, 0.3f, -5), &hit, nullptr))
          << what;
      EXPECT_NEAR(hit.t, 0.5f, 1e-6f) << what;
      expectPoint(hit.normal, Point3F(0, 0, 1), what);
      ASSERT_TRUE(mesh->castRayTriangles(1, Point3F(0.2f, 0.3f, 5), Point3F(0.2f, 0.3f, -5), &hit, nullptr))
          << what;
      EXPECT_NEAR(hit.t, 0.3f, 1e-6f) << what;
      expectPoint(hit.normal, Point3F(0, 0, -1), what);
   }
}

TEST(TSMeshCollisionTest, EqualHitsReportTheFirstInPrimitiveOrder)
{
   // The same triangle twice, wound both ways: the first primitive's normal is reported.
   const std::vector<Point3F> corners = {Point3F(-1, -1, 0), Point3F(-1, 1, 0), Point3F(1, -1, 0)};
   for (bool upFirst : {true, false})
   {
      std::unique_ptr<TSMesh> mesh(TSShapeTest::makeListMesh(
          corners, upFirst ? std::vector<U32>{0, 1, 2, 0, 2, 1} : std::vector<U32>{0, 2, 1, 0, 1, 2}));
      RayHitInfo hit;
      ASSERT_TRUE(
          mesh->castRayTriangles(0, Point3F(-0.5f, -0.5f, 1), Point3F(-0.5f, -0.5f, -1), &hit, nullptr));
      expectPoint(hit.normal, Point3F(0, 0, upFirst ? 1.0f : -1.0f), upFirst ? "up first" : "down first");
   }
}

TEST(TSMeshCollisionTest, SupportPointKeepsAHigherBestDot)
{
   auto mesh = boxMesh(Point3F(-1, -2, -3), Point3F(1, 2, 3));
   struct Case
   {
      Point3F direction;
      F32 bestDot;
      F32 expectedDot;
      Point3F expectedPoint;
   } cases[] = {
       {Point3F(1, 1, 1), -1e9f, 6.0f, Point3F(1, 2, 3)},
       {Point3F(0, 0, -1), -1e9f, 3.0f, Point3F(-1, -2, -3)}, // ties: the first vertex
       {Point3F(1, 1, 1), 10.0f, 10.0f, Point3F(7, 7, 7)},    // nothing beats it: both unchanged
   };
   for (const Case& c : cases)
   {
      F32 best = c.bestDot;
      Point3F point(7, 7, 7);
      mesh->supportPoint(0, c.direction, best, point);
      EXPECT_FLOAT_EQ(best, c.expectedDot);
      expectPoint(point, c.expectedPoint, "support");
   }
}

TEST(TSMeshCollisionTest, PolygonListsNumberFromTheFirstVertexAndCountSurfaces)
{
   auto mesh = boxMesh();
   ConcretePolyList list;
   list.appendVertex(Point3F(9, 9, 9));
   U32 key = 5;
   EXPECT_TRUE(mesh->collectPolys(0, &list, key, nullptr));
   EXPECT_EQ(key, 17u);
   EXPECT_EQ(list.mVertexList.size(), 9u);
   ASSERT_EQ(list.mPolyList.size(), 12u);
   const std::vector<U32> triangles = boxTriangles();
   for (U32 p = 0; p < 12; p++)
   {
      EXPECT_EQ(list.mPolyList[p].surfaceKey, 5 + p);
      for (U32 k = 0; k < 3; k++)
         EXPECT_EQ(list.mIndexList[list.mPolyList[p].vertexStart + k], 1 + triangles[p * 3 + k]);
   }

   OptimizedPolyList optimized;
   optimized.appendVertex(Point3F(9, 9, 9));
   key = 0;
   EXPECT_TRUE(mesh->collectPolys(0, &optimized, key, nullptr));
   EXPECT_EQ(optimized.mVertexList.size(), 9u);
   EXPECT_EQ(optimized.mPolys.size(), 12u);
   EXPECT_EQ(optimized.mVertexList[1].uv1, -1);
}

TEST(TSMeshCollisionTest, ConvexFeaturesOfABox)
{
   auto mesh = boxMesh();
   ConvexFeatureSet feature;
   feature.mVertexList.push_back(Point3F());
   MatrixF moved;
   moved.setPosition(Point3F(10, 0, 0));
   mesh->collectFeatures(0, moved, Point3F(1, 1, 1), &feature);
   EXPECT_EQ(feature.mVertexList.size(), 9u);
   expectPoint(feature.mVertexList[1], Point3F(9, -1, -1), "moved vertex");
   EXPECT_EQ(feature.mFaceList.size(), 12u);
   // Twelve sides and six face diagonals.
   EXPECT_EQ(feature.mEdgeList.size(), 18u);
   // Face 0 lies on z = -1 and faces down; its indices are offset by the vertex already there.
   expectPoint(feature.mFaceList[0].normal, Point3F(0, 0, -1), "face normal");
   EXPECT_EQ(feature.mFaceList[0].vertex[0], 1u);
}

TEST(TSMeshCollisionTest, SkinnedAndSortedMeshesAnswerFalseToHullQueries)
{
   const std::vector<Point3F> corners = boxCorners(Point3F(-1, -1, -1), Point3F(1, 1, 1));
   std::unique_ptr<TSMesh> meshes[2] = {std::make_unique<TSSkinMesh>(), std::make_unique<TSSortedMesh>()};
   for (auto& mesh : meshes)
   {
      std::unique_ptr<TSMesh> box(TSShapeTest::makeListMesh(corners, boxTriangles()));
      mesh->positions = box->positions;
      mesh->normals = box->normals;
      mesh->indexList = box->indexList;
      mesh->drawPrims = box->drawPrims;
      mesh->vertsPerFrame = 8;
      mesh->vertexCount = 8;
      mesh->frameCount = 1;
      ConcretePolyList list;
      U32 key = 0;
      EXPECT_FALSE(mesh->collectPolys(0, &list, key, nullptr));
      EXPECT_TRUE(list.mPolyList.empty());
      EXPECT_FALSE(mesh->buildHullPlanes());
      EXPECT_FALSE(mesh->castRayHull(0, Point3F(0, 0, 5), Point3F(0, 0, -5), nullptr, nullptr));
      // The triangles still answer.
      EXPECT_TRUE(mesh->castRayTriangles(0, Point3F(0, 0, 5), Point3F(0, 0, -5), nullptr, nullptr));
   }
}

TEST(TSMeshCollisionTest, TrianglesNamingMissingVerticesAreSkipped)
{
   std::unique_ptr<TSMesh> mesh(TSShapeTest::makeListMesh(
       {Point3F(-1, -1, 0), Point3F(-1, 1, 0), Point3F(1, -1, 0)}, {0, 1, 7, 0, 1, 2}));
   mesh->drawPrims[0].indexCount = 9; // reaches past the index list: skipped whole
   TSPrimitive second;
   second.firstIndex = 0;
   second.indexCount = 3;
   mesh->drawPrims.push_back(second); // names vertex 7 of 3
   ConcretePolyList list;
   U32 key = 0;
   EXPECT_TRUE(mesh->collectPolys(0, &list, key, nullptr));
   EXPECT_TRUE(list.mPolyList.empty());
   EXPECT_FALSE(mesh->castRayTriangles(0, Point3F(-0.5f, 0, 1), Point3F(-0.5f, 0, -1), nullptr, nullptr));
   EXPECT_FALSE(mesh->castRayTriangles(5, Point3F(-0.5f, 0, 1), Point3F(-0.5f, 0, -1), nullptr, nullptr));
}

namespace
{
/// A material list of named entries whose instances are only told apart, never used.
class TaggedMaterials : public TSMaterialList
{
public:
   explicit TaggedMaterials(U32 count, bool named = true)
   {
      for (U32 i = 0; i < count; i++)
      {
         if (named)
            mMaterialNames.push_back(String("tag"));
         mMatInstList.push_back(tag(i));
      }
   }
   ~TaggedMaterials() override { mMatInstList.clear(); }
   static MatInstance* tag(U32 i) { return reinterpret_cast<MatInstance*>(uintptr_t(0x1000 + 0x100 * i)); }
};
} // namespace

TEST(TSMeshCollisionTest, HitsReportTheMaterialOfTheirPrimitive)
{
   // The box's faces -z, +z and -y in a primitive of material 1, +y, -x and +x in one of material
   // 2 (or 5, past the list's end).
   for (U32 second : {2u, 5u})
   {
      auto mesh = boxMesh();
      mesh->drawPrims[0].indexCount = 18;
      mesh->drawPrims[0].materialWord = 1;
      TSPrimitive other;
      other.firstIndex = 18;
      other.indexCount = 18;
      other.materialWord = second;
      mesh->drawPrims.push_back(other);
      TaggedMaterials materials(3);
      TaggedMaterials unnamed(3, false);
      const struct
      {
         const char* what;
         Point3F start, end;
         MatInstance* expected;
      } cases[] = {
          {"down through the top", Point3F(0, 0, 5), Point3F(0, 0, -5), TaggedMaterials::tag(1)},
          {"in from +x", Point3F(3, 0.5f, 0), Point3F(-3, 0.5f, 0),
           second < 3 ? TaggedMaterials::tag(second) : nullptr},
      };
      for (const auto& c : cases)
      {
         SCOPED_TRACE(c.what);
         SCOPED_TRACE(second);
         RayHitInfo hit;
         ASSERT_TRUE(mesh->castRayTriangles(0, c.start, c.end, &hit, &materials));
         EXPECT_EQ(hit.material, c.expected);
         hit.material = nullptr;
         ASSERT_TRUE(mesh->castRayHull(0, c.start, c.end, &hit, &materials));
         EXPECT_EQ(hit.material, c.expected);
         // The hull takes a material only from a list that names its materials.
         hit.material = nullptr;
         ASSERT_TRUE(mesh->castRayHull(0, c.start, c.end, &hit, &unnamed));
         EXPECT_EQ(hit.material, nullptr);
      }
      ConcretePolyList list;
      U32 key = 0;
      mesh->collectPolys(0, &list, key, &materials);
      ASSERT_EQ(list.mPolyList.size(), 12u);
      EXPECT_EQ(list.mPolyList[0].material, TaggedMaterials::tag(1));
      EXPECT_EQ(list.mPolyList[11].material, second < 3 ? TaggedMaterials::tag(second) : nullptr);
   }
}

TEST(TSMeshCollisionTest, TrianglesOfAnEmptyMeshAreNeverHit)
{
   const struct
   {
      const char* what;
      void (*empty)(TSMesh& mesh);
   } cases[] = {
       {"no vertices a frame", [](TSMesh& mesh) { mesh.vertsPerFrame = 0; }},
       {"no vertices", [](TSMesh& mesh) { mesh.vertexCount = 0; }},
       {"no primitives", [](TSMesh& mesh) { mesh.drawPrims.clear(); }},
   };
   for (const auto& c : cases)
   {
      auto mesh = boxMesh();
      c.empty(*mesh);
      RayHitInfo hit;
      EXPECT_FALSE(mesh->castRayTriangles(0, Point3F(0, 0, 5), Point3F(0, 0, -5), &hit, nullptr)) << c.what;
   }
}
