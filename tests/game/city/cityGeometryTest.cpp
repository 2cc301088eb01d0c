// City building geometry: the counts and batches of each section, the widening normals of outline
// and corner lines, texture coordinates of roofs and walls, road lines, and ray casts against the
// collision mesh compared with a plain test of every triangle.

#include "game/city/cityLayoutTestSupport.h"
#include "game/gameVariables.h"
#include "math/mHeading.h"
#include "math/mMatrix.h"
#include "math/mRandom.h"
#include "opcode.h"
#include "scene/sceneContainer.h"
#include "support/testSupport.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace
{
using CityTest::CityLayoutFixture;

// Adds short access to a polygon's batches and vertices on top of the layout fixture, whose
// layout(), square() and polygon() create the objects. A test first creates a definition and then
// a polygon that names it. It then reads the arrays of polygon->mesh(), where a batch is a range
// of vertices and indices.
class CityGeometry : public CityLayoutFixture
{
protected:
   const CityBatch& batch(const CityVertPolyObject* polygon, U32 index)
   {
      return polygon->mesh().batches()[index];
   }
   // Takes i relative to the batch: the plain square's outline starts at vertex 5, so its vertex 0
   // is element 5 of the array. There is no range check here, so callers keep i below vertexCount.
   const GFXVertexPCNT& vertexOf(const CityVertPolyObject* polygon, const CityBatch& b, U32 i)
   {
      return polygon->mesh().vertices()[b.startVertex + i];
   }
   // Compares exactly, so a normal that is merely tiny still counts as having width.
   static bool isZero(const Point3F& p) { return p.x == 0.0f && p.y == 0.0f && p.z == 0.0f; }
};

TEST_F(CityGeometry, SquareWithoutWallsOrCornerLinesWritesSurfaceAndOutline)
{
   layout("plain", "buildingWall = false; buildingWallOutline = false;");
   CityVertPolyObject* p = square("plainSquare", "plain", "height = 4;");
   ASSERT_TRUE(p);
   EXPECT_FALSE(p->isGeometryDirty());
   // Fatal, because batch() indexes the array without a check of its own.
   ASSERT_EQ(p->mesh().batches().size(), 2u);
   const CityBatch& surface = batch(p, 0);
   const CityBatch& outline = batch(p, 1);
   EXPECT_EQ(surface.category, CityBatchSurface);
   // The square's ring is its 4 corners plus the first one again, R = 5. The outline has two
   // vertices for each ring point, 10 in all, and two triangles for each of the 4 edges, 8 in all.
   EXPECT_EQ(surface.vertexCount, 5u);
   EXPECT_EQ(surface.triangleCount, 2u);
   EXPECT_EQ(outline.category, CityBatchOutline);
   EXPECT_EQ(outline.vertexCount, 10u);
   EXPECT_EQ(outline.triangleCount, 8u);
   EXPECT_EQ(outline.startVertex, 5u);
   EXPECT_EQ(outline.startIndex, 6u);
   // Counted first: 6V outline indices are allocated where 6(R - 1) are written.
   EXPECT_EQ(p->mesh().vertices().size(), 15u);
   // The sum is 6 surface indices plus 6 * 5 = 30 for the outline. The two batches together use 6
   // + 24 = 30 of them, so the last six belong to no batch.
   EXPECT_EQ(p->mesh().indices().size(), 36u);
   const GFXVertexColor white(ColorI(255, 255, 255, 255));
   for (const GFXVertexPCNT& v : p->mesh().vertices())
      EXPECT_EQ(v.color.packed, white.packed);
   for (U32 i = 0; i < surface.vertexCount; i++)
   {
      EXPECT_EQ(vertexOf(p, surface, i).point.z, 4.0f);
      EXPECT_EQ(vertexOf(p, surface, i).normal, Point3F(0, 0, 1));
   }
   EXPECT_EQ(surface.boxMin[0], 0.0f);
   EXPECT_EQ(surface.boxMax[1], 10.0f);
   EXPECT_EQ(surface.boxMax[2], 4.0f);
   // The outline's indices stay inside its own vertices.
   for (U32 i = 0; i < 3 * outline.triangleCount; i++)
      EXPECT_LT(p->mesh().indices()[outline.startIndex + i], outline.vertexCount);
}

TEST_F(CityGeometry, SectionSizesFollowTheSwitches)
{
   struct Row
   {
      const char* fields;
      // One entry for each batch in the order they are written: surface, outline, corner lines,
      // wall. The length is also the number of batches expected.
      std::vector<U32> vertices;
      std::vector<U32> triangles;
      /// The array sizes as counted before writing (V = 5, T = 2).
      U32 vertexArray;
      U32 indexArray;
   };
   // Corner lines add 4 * 6 = 24 vertices and 48 indices, the wall 10 vertices and 24 indices.
   // With both on, that makes 15 + 24 + 10 = 49 vertices and 36 + 48 + 24 = 108 indices. In the
   // last row the outline gets 4V = 20 vertices and 24 indices but uses 16 vertices, so the array
   // holds 25 while the batches cover 21.
   const Row rows[] = {
       {"buildingWall = false; buildingWallOutline = false;", {5, 10}, {2, 8}, 15, 36},
       {"buildingWall = true; buildingWallOutline = false;", {5, 10, 10}, {2, 8, 8}, 25, 60},
       {"buildingWall = false; buildingWallOutline = true;", {5, 10, 24}, {2, 8, 16}, 39, 84},
       {"buildingWall = true; buildingWallOutline = true;", {5, 10, 24, 10}, {2, 8, 16, 8}, 49, 108},
       {"buildingWall = false; buildingWallOutline = false; buildingIgnoreShortEdges = true;",
        {5, 16},
        {2, 8},
        25,
        30},
   };
   U32 n = 0;
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.fields);
      // Each row has names of its own, def0 with poly0 and so on. The counter advances only in the
      // polygon's name below, so both halves of a pair carry the same number.
      const std::string name = "def" + std::to_string(n);
      layout(name, row.fields);
      CityVertPolyObject* p = square("poly" + std::to_string(n++), name);
      ASSERT_TRUE(p);
      EXPECT_EQ(p->mesh().vertices().size(), row.vertexArray);
      EXPECT_EQ(p->mesh().indices().size(), row.indexArray);
      ASSERT_EQ(p->mesh().batches().size(), row.vertices.size());
      for (U32 i = 0; i < row.vertices.size(); i++)
      {
         EXPECT_EQ(batch(p, i).vertexCount, row.vertices[i]) << "batch " << i;
         EXPECT_EQ(batch(p, i).triangleCount, row.triangles[i]) << "batch " << i;
      }
   }
}

TEST_F(CityGeometry, ShortEdgesAndMaskedEdgesHaveNoWidth)
{
   // With short edges suppressed each edge has its own four vertices: the short one's are zero.
   layout("shortEdges", "buildingWall = false; buildingWallOutline = false; buildingIgnoreShortEdges = true; "
                        "buildingIgnoreShortEdgesLength = 1.5;");
   // The edge from (10, 1) to (9.5, 0) is about 1.12 long, below the limit of 1.5. The others
   // measure 9 or more.
   CityVertPolyObject* p = polygon("notch", "shortEdges", {{0, 0}, {0, 10}, {10, 10}, {10, 1}, {9.5f, 0}});
   ASSERT_TRUE(p);
   const CityBatch& outline = batch(p, 1);
   ASSERT_EQ(outline.vertexCount, 20u);
   U32 zeroQuads = 0;
   for (U32 k = 0; k < 5; k++)
   {
      // Vertices 4k and 4k + 2 lie at the two ends of edge k, and the width is in the normals, so
      // their distance is the edge's own length. Measuring the written points keeps the check
      // independent of where the drawn ring starts.
      const Point3F a = vertexOf(p, outline, 4 * k).point;
      const Point3F c = vertexOf(p, outline, 4 * k + 2).point;
      const bool shortEdge = Point2F(c.x - a.x, c.y - a.y).len() < 1.5f;
      for (U32 i = 0; i < 4; i++)
         EXPECT_EQ(isZero(vertexOf(p, outline, 4 * k + i).normal), shortEdge)
             << "edge " << k << " vertex " << i;
      zeroQuads += shortEdge ? 1 : 0;
   }
   // The loop would also pass if no edge had come out short, so the count proves that the notch
   // was there.
   EXPECT_EQ(zeroQuads, 1u);

   // Bit 2 of the mask clear: the third edge's quad, or without suppression the two vertices at
   // the third point (so both neighbouring quads narrow to nothing there).
   layout("maskSuppressed",
          "buildingWall = false; buildingWallOutline = false; buildingIgnoreShortEdges = true; "
          "outlineLineBitset = \"1101\";");
   // Five characters here, one for each ring point: without suppression the closing point has its
   // own pair of vertices and takes the fifth bit.
   layout("maskPlain", "buildingWall = false; buildingWallOutline = false; outlineLineBitset = \"11011\";");
   CityVertPolyObject* suppressed = square("masked1", "maskSuppressed");
   CityVertPolyObject* plain = square("masked2", "maskPlain");
   ASSERT_TRUE(suppressed && plain);
   // Counted from the left, the zero of 1101 is character 2, so vertices 8 to 11 lose their width.
   for (U32 i = 0; i < 16; i++)
      EXPECT_EQ(isZero(vertexOf(suppressed, batch(suppressed, 1), i).normal), i / 4 == 2) << i;
   // Two vertices for each ring point here, so the cleared bit 2 hits vertices 4 and 5.
   for (U32 i = 0; i < 10; i++)
      EXPECT_EQ(isZero(vertexOf(plain, batch(plain, 1), i).normal), i / 2 == 2) << i;
}

TEST_F(CityGeometry, WithoutOverhangTheLineLiesOnOneSide)
{
   layout("flush", "buildingWall = false; buildingWallOutline = false; buildingEdgeOverhang = false;");
   CityVertPolyObject* p = square("flat", "flush");
   ASSERT_TRUE(p);
   const CityBatch& outline = batch(p, 1);
   for (U32 i = 0; i < outline.vertexCount; i++)
   {
      const GFXVertexPCNT& v = vertexOf(p, outline, i);
      // Even vertices carry the normal and texture x 1, odd ones stay on the edge with texture x
      // 0. The line therefore widens away from the edge in one direction.
      EXPECT_EQ(isZero(v.normal), i % 2 == 1) << i;
      EXPECT_EQ(v.texCoord.x, i % 2 == 0 ? 1.0f : 0.0f);
   }
}

TEST_F(CityGeometry, RoofTextureFollowsScaleOffsetAndFirstEdge)
{
   layout("roof", "buildingWall = false; buildingWallOutline = false; buildingRoofTexScale = \"0.5 0.25\"; "
                  "buildingRoofTexXYOffset = \"1 2\";");
   layout("oriented", "buildingWall = false; buildingWallOutline = false; orientByEdge = true;");
   CityVertPolyObject* straight =
       polygon("roof1", "roof", {{0, 0}, {0, 10}, {20, 10}, {20, 0}}, "buildingRoofTexXYOffset = \"3 -1\";");
   CityVertPolyObject* turned = polygon("roof2", "oriented", {{10, 0}, {0, 5}, {10, 10}, {20, 5}});
   ASSERT_TRUE(straight && turned);
   // Centre: the box centre (10, 5) plus both offsets.
   const Point2F centre(10.0f + 1.0f + 3.0f, 5.0f + 2.0f - 1.0f);
   const CityBatch& surface = batch(straight, 0);
   for (U32 i = 0; i < surface.vertexCount; i++)
   {
      const GFXVertexPCNT& v = vertexOf(straight, surface, i);
      // The offset is part of the centre, so it is subtracted before scaling. With the centre at
      // (14, 6), the corner (0, 0) gets 0.5 * -14 = -7 and 0.25 * -6 = -1.5.
      EXPECT_FLOAT_EQ(v.texCoord.x, 0.5f * (v.point.x - centre.x));
      EXPECT_FLOAT_EQ(v.texCoord.y, 0.25f * (v.point.y - centre.y));
   }
   // Oriented: the texture turns by the heading of the first edge of the drawn ring.
   const CityBatch& roof = batch(turned, 0);
   // Read from the mesh and not from the points passed in, because the turn follows the ring as
   // drawn, whatever its start and direction.
   const Point3F p0 = vertexOf(turned, roof, 0).point;
   const Point3F p1 = vertexOf(turned, roof, 1).point;
   Point2F edge(p1.x - p0.x, p1.y - p0.y);
   edge.normalizeGuarded();
   // headingOf() gives degrees, while the matrix takes radians.
   const F32 angle = headingOf(edge) * 3.1415927f / 180.0f;
   const MatrixF m(EulerAnglesF(0.0f, 0.0f, angle));
   bool turnedAny = false;
   for (U32 i = 0; i < roof.vertexCount; i++)
   {
      const GFXVertexPCNT& v = vertexOf(turned, roof, i);
      // (10, 5) is the centre of the diamond's box, which spans 0 to 20 in x and 0 to 10 in y;
      // this definition sets no offset.
      const F32 dx = v.point.x - 10.0f;
      const F32 dy = v.point.y - 5.0f;
      EXPECT_NEAR(v.texCoord.x, m(0, 0) * dx + m(0, 1) * dy, 1e-4f) << i;
      EXPECT_NEAR(v.texCoord.y, m(1, 0) * dx + m(1, 1) * dy, 1e-4f) << i;
      // With an angle of zero the comparisons above would hold for an unturned texture as well.
      // This flag shows that at least one coordinate really moved.
      turnedAny |= std::fabs(v.texCoord.x - dx) > 0.1f;
   }
   EXPECT_TRUE(turnedAny) << "the diamond's edges are not along an axis";
}

TEST_F(CityGeometry, WallTextureRunsAlongThePerimeter)
{
   layout("walls", "buildingWallOutline = false; buildingTexXScale = 0.5;");
   CityVertPolyObject* p = square("walled", "walls", "buildingTexXOffset = 3; startHeight = -2; height = 6;");
   ASSERT_TRUE(p);
   const CityBatch& wall = batch(p, 2);
   ASSERT_EQ(wall.category, CityBatchWall);
   ASSERT_EQ(wall.vertexCount, 10u);
   // Running length from the first wall pair. It is kept by hand so that the texture coordinate
   // can be compared with the distance walked.
   F32 perimeter = 0.0f;
   for (U32 k = 0; k < 5; k++)
   {
      const GFXVertexPCNT& bottom = vertexOf(p, wall, 2 * k);
      const GFXVertexPCNT& top = vertexOf(p, wall, 2 * k + 1);
      if (k > 0)
      {
         const Point3F previous = vertexOf(p, wall, 2 * k - 2).point;
         perimeter += Point2F(bottom.point.x - previous.x, bottom.point.y - previous.y).len();
      }
      // The scale applies to the length and the offset is added after it: 3 at the start, 10 * 0.5
      // + 3 = 8 at the next corner and 23 at the closing pair. That pair stands where the first
      // one does but needs its own coordinate, hence the fifth pair of vertices.
      EXPECT_FLOAT_EQ(bottom.texCoord.x, perimeter * 0.5f + 3.0f) << k;
      EXPECT_EQ(top.texCoord.x, bottom.texCoord.x);
      EXPECT_EQ(bottom.point.z, -2.0f);
      EXPECT_EQ(top.point.z, 6.0f);
      // The vertical coordinate runs from 1 at the bottom to 0 at the top and is not scaled by the
      // wall's height of 8.
      EXPECT_EQ(bottom.texCoord.y, 1.0f);
      EXPECT_EQ(top.texCoord.y, 0.0f);
   }
   // Four edges of 10, which shows that the fifth pair came back to the start.
   EXPECT_FLOAT_EQ(perimeter, 40.0f);
}

TEST_F(CityGeometry, CornerLinesUseTheLineOffset)
{
   layout("corners", "buildingWall = false;");
   // A global that is read while the geometry is built, so it has to be set before the polygon is
   // created.
   gCityLineOffset = 0.5f;
   CityVertPolyObject* p = square("cornered", "corners", "height = 3;");
   gCityLineOffset = NAN;
   CityVertPolyObject* q = square("cornered2", "corners", "height = 3;");
   // Put back before the first fatal check, so that a failure here cannot leave the offset set for
   // later tests.
   gCityLineOffset = 0.0f;
   ASSERT_TRUE(p && q);
   // The outline rises by the offset; a non-finite offset counts as none.
   EXPECT_FLOAT_EQ(vertexOf(p, batch(p, 1), 0).point.z, 3.5f);
   EXPECT_FLOAT_EQ(vertexOf(q, batch(q, 1), 0).point.z, 3.0f);
   const CityBatch& corners = batch(p, 2);
   // Six vertices for each of the 4 corners.
   ASSERT_EQ(corners.vertexCount, 24u);
   for (U32 k = 0; k < 4; k++)
   {
      const GFXVertexPCNT& top = vertexOf(p, corners, 6 * k);
      const GFXVertexPCNT& bottom = vertexOf(p, corners, 6 * k + 3);
      // The heights stay at 3 and 0: the offset that raised the outline to 3.5 moves corner lines
      // sideways instead.
      EXPECT_EQ(top.point.z, 3.0f);
      EXPECT_EQ(bottom.point.z, 0.0f);
      // Moved half a unit inwards from its corner along the vertex normal.
      const F32 x = top.point.x;
      const F32 y = top.point.y;
      // The normal points along the diagonal, so half a unit splits into 0.5 / sqrt(2), about
      // 0.354, on each axis. Taking the nearer of the sides 0 and 10 lets one check serve all four
      // corners.
      EXPECT_NEAR(std::min(std::fabs(x), std::fabs(x - 10.0f)), 0.5f / std::sqrt(2.0f), 1e-4f);
      EXPECT_NEAR(std::min(std::fabs(y), std::fabs(y - 10.0f)), 0.5f / std::sqrt(2.0f), 1e-4f);
      EXPECT_NEAR(top.normal.len(), 1.0f, 1e-5f);
      EXPECT_TRUE(isZero(vertexOf(p, corners, 6 * k + 1).normal));
   }
}

TEST_F(CityGeometry, RoadLinesBecomeRectangles)
{
   layout("roads", "buildingWall = false; buildingWallOutline = false;");
   // The width is the reach to each side of the line: 2 gives a rectangle from y = -2 to y = 2.
   // The four corners replace the two line points in vert, and nVerts becomes 4.
   CityVertPolyObject* road =
       polygon("road", "roads", {{0, 0}, {10, 0}}, "isRoadLine = true; desiredRoadWidth = 2;");
   // Two equal points have no direction to widen across, so the road ends with no vertices and no
   // batches.
   CityVertPolyObject* dot = polygon("dot", "roads", {{5, 5}, {5, 5}}, "isRoadLine = true;");
   ASSERT_TRUE(road && dot);
   ASSERT_EQ(road->nVerts, 4);
   const Point2F expected[4] = {{0, 2}, {0, -2}, {10, -2}, {10, 2}};
   for (U32 i = 0; i < 4; i++)
      EXPECT_EQ(road->vert[i], expected[i]) << i;
   EXPECT_EQ(batch(road, 0).triangleCount, 2u);
   EXPECT_EQ(dot->nVerts, 0);
   EXPECT_TRUE(dot->mesh().batches().empty());
   EXPECT_TRUE(dot->isGeometryDirty());
}

// A rebuild that has no vertices to write keeps the geometry built before and stays dirty.
TEST_F(CityGeometry, ARebuildWithoutVerticesKeepsThePreviousGeometry)
{
   layout("kept", "buildingWall = false; buildingWallOutline = false;");
   CityVertPolyObject* p = square("keptSquare", "kept");
   ASSERT_TRUE(p);
   ASSERT_EQ(p->mesh().batches().size(), 2u);
   const U32 vertices = p->mesh().vertices().size();
   // A direct write to the field, so the geometry is marked dirty by hand afterwards.
   p->nVerts = 0;
   p->markGeometryDirty();
   p->rebuildGeometry();
   EXPECT_TRUE(p->isGeometryDirty());
   EXPECT_EQ(p->mesh().batches().size(), 2u);
   EXPECT_EQ(p->mesh().vertices().size(), vertices);
}

TEST_F(CityGeometry, PointCountsOutsideTheArrayAreClamped)
{
   layout("clamped", "buildingWall = false; buildingWallOutline = false;");
   // A count of 4000 is cut to 32 and -3 is raised to 0. The result is unsigned, so a negative
   // count passed through would turn into a huge one.
   CityVertPolyObject* many = square("many", "clamped", "nVerts = 4000;");
   CityVertPolyObject* negative = square("negative", "clamped", "nVerts = -3;");
   ASSERT_TRUE(many && negative);
   EXPECT_EQ(many->usedVertexCount(), 32u);
   EXPECT_EQ(negative->usedVertexCount(), 0u);
   // With no points to average, x and y come out as 0 rather than as the result of a division by
   // zero.
   EXPECT_EQ(negative->getSurfaceCentroid(), Point3F(0.0f, 0.0f, 1.0f));
}

// --- collision -----------------------------------------------------------------------------------------

/// The nearest front face of the building's collision triangles along the segment, found by
/// testing every triangle.
bool bruteForceHit(const CityVertPolyObject* building, const std::vector<Point3F>& points,
                   const std::vector<U32>& triangles, const Point3F& start, const Point3F& end, F32& t,
                   Point3F& normal)
{
   (void)building;
   // Made a unit vector so that the distances found are in world units and can be compared with
   // length. Start and end must differ, since a zero length leaves no direction.
   Point3F d = end - start;
   const F32 length = d.len();
   d /= length;
   Opcode::Ray ray;
   ray.origin = {start.x, start.y, start.z};
   ray.direction = {d.x, d.y, d.z};
   // Also stands for no hit at all, which is tested after the loop.
   F32 best = FLT_MAX;
   for (size_t i = 0; i < triangles.size(); i += 3)
   {
      const Point3F& a = points[triangles[i]];
      const Point3F& b = points[triangles[i + 1]];
      const Point3F& c = points[triangles[i + 2]];
      F32 distance, u, v;
      // The flag leaves out triangles that face away from the ray, and length is the far limit.
      if (Opcode::RayCollider::intersectTriangle(ray, {a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}, true,
                                                 length, distance, u, v) &&
          distance < best)
      {
         best = distance;
         // The normal follows from the winding alone, so the caller has to pass triangles in the
         // collision order and not in the drawn order.
         normal = mCross(b - a, c - a);
         normal.normalize();
      }
   }
   if (best == FLT_MAX)
      return false;
   // Reported as a fraction of the segment, as intersectRay() does.
   t = best / length;
   return true;
}

TEST_F(CityGeometry, RaysHitWhatEveryTriangleTestHits)
{
   layout("solid", "buildingWallOutline = false;");
   // An L shape, so the roof is not convex and rays can pass through the missing corner between x
   // 12 and 25 above y 18. The walls stand from 2 to 20.
   CityVertPolyObject* b = polygon("tower", "solid", {{0, 0}, {0, 30}, {12, 30}, {12, 18}, {25, 18}, {25, 0}},
                                   "height = 20; startHeight = 2;");
   ASSERT_TRUE(b && b->hasCollision());

   // The mesh a separate reading of the rules gives: roof at the top, walls between the heights,
   // triangles wound the other way round from the drawn ones.
   std::vector<Point3F> points;
   std::vector<U32> triangles;
   const CityBatch& roof = b->mesh().batches()[0];
   // Without corner lines the wall is batch 2. Batch 1, the outline, is left out because it takes
   // no part in collision.
   const CityBatch& wall = b->mesh().batches()[2];
   for (const CityBatch* section : {&roof, &wall})
   {
      // A batch's indices count from its own first vertex. Both sections go into one point list,
      // so the wall's indices have to be shifted by the number of roof points.
      const U32 base = U32(points.size());
      for (U32 i = 0; i < section->vertexCount; i++)
         points.push_back(b->mesh().vertices()[section->startVertex + i].point);
      // Each triangle is copied from its last index to its first, so (a, b, c) becomes (c, b, a)
      // and its normal flips.
      for (U32 i = 0; i < section->triangleCount; i++)
         for (S32 k = 2; k >= 0; k--)
            triangles.push_back(base + b->mesh().indices()[section->startIndex + 3 * i + U32(k)]);
   }

   // The fixed seed repeats the same rays on each run of one build, so the ray number in a failure
   // message can be looked up again.
   MRandomLCG random(77);
   U32 hits = 0;
   for (U32 n = 0; n < 1000; n++)
   {
      const Point3F start(random.randomUnit() * 60.0f - 15.0f, random.randomUnit() * 60.0f - 15.0f,
                          random.randomUnit() * 40.0f - 10.0f);
      const Point3F end(random.randomUnit() * 60.0f - 15.0f, random.randomUnit() * 60.0f - 15.0f,
                        random.randomUnit() * 40.0f - 10.0f);
      F32 expectedT = 0.0f;
      Point3F expectedNormal;
      const bool expected = bruteForceHit(b, points, triangles, start, end, expectedT, expectedNormal);
      RayHitInfo info;
      const bool hit = b->intersectRay(start, end, &info);
      // Fatal, since the fields compared below mean something only when both sides agree on a hit.
      ASSERT_EQ(hit, expected) << "ray " << n;
      if (!hit)
         continue;
      hits++;
      EXPECT_NEAR(info.t, expectedT, 1e-5f) << "ray " << n;
      EXPECT_NEAR((info.normal - expectedNormal).len(), 0.0f, 1e-4f) << "ray " << n;
      EXPECT_EQ(info.object, b);
   }
   // Keeps the comparison from passing on rays that nearly all miss.
   EXPECT_GT(hits, 100u);

   // Straight down onto the roof: the roof's face points up.
   RayHitInfo down;
   // The roof is at 20, so the ray from 50 down to 0 meets it after 30 of its 50 units.
   ASSERT_TRUE(b->intersectRay(Point3F(5, 5, 50), Point3F(5, 5, 0), &down));
   EXPECT_NEAR(down.t, 30.0f / 50.0f, 1e-5f);
   EXPECT_NEAR(down.normal.z, 1.0f, 1e-5f);
   // A face beyond the end of the segment is no hit.
   RayHitInfo shortRay;
   // This segment ends at 25, five units above the roof.
   EXPECT_FALSE(b->intersectRay(Point3F(5, 5, 50), Point3F(5, 5, 25), &shortRay));
}

TEST_F(CityGeometry, BadGeometryDisablesCollisionWithItsLine)
{
   layout("broken", "buildingWallOutline = false;");
   // Starts before the polygon is created, because the line is logged while its geometry is built.
   VL2Test::ConsoleCapture capture;
   CityVertPolyObject* b = square("bad", "broken", "height = \"nan\";");
   ASSERT_TRUE(b);
   EXPECT_FALSE(b->hasCollision());
   char line[96];
   // The line carries the object's id, so the expected text can be put together only once the
   // object exists.
   std::snprintf(line, sizeof(line), "Bad geometry generated in CVP %u, disabling collision", b->getId());
   EXPECT_TRUE(capture.contains(line));
   RayHitInfo info;
   EXPECT_FALSE(b->intersectRay(Point3F(5, 5, 50), Point3F(5, 5, -50), &info));
   EXPECT_FALSE(b->mesh().batches().empty()) << "the drawable geometry stays";

   // Collision off in the definition: no mesh, no hits.
   layout("ghostly", "collidable = false;");
   CityVertPolyObject* g = square("ghost", "ghostly", "height = 5;");
   ASSERT_TRUE(g);
   EXPECT_FALSE(g->hasCollision());
   EXPECT_FALSE(g->intersectRay(Point3F(5, 5, 50), Point3F(5, 5, -50), &info));
}
} // namespace
