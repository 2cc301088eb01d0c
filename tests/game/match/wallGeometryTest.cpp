/*
 * Turns grouped walls into render geometry and checks its four kinds of batch, cap, outline, side
 * and edge strip, for size, height, winding and index range. A test fills the fixture's terrain,
 * calls buildWallGroups and passes a table of render records to buildGeometry, which fills the
 * clipper's vertices, indices and batches. countGeometry has to predict the same sizes from the
 * same groups and table. Indices are 16 bits wide and count from their batch's firstVertex, so
 * every lookup here adds the two.
 */
#include "game/gameTestSupport.h"
#include "game/match/wallClipper.h"
#include "game/match/wallRenderTables.h"
#include "game/world/gameTerrain.h"
#include "support/testSupport.h"

#include <cmath>
#include <set>
#include <vector>

namespace
{
class WallGeometry : public GameTest::ManagerFixture
{
protected:
   void TearDown() override
   {
      // The clipper belongs to the thread, so it would carry this test's groups and mesh into the
      // next one.
      getWallClipper().clear();
      GameTest::ManagerFixture::TearDown();
   }

   /// Records for style 0, full (index 0) and low (index 1).
   static Vector<WallRenderRecord> table(bool wallEdges)
   {
      Vector<WallRenderRecord> out;
      for (bool low : {false, true})
      {
         WallRenderRecord record;
         // Heights are in game units. Edge strips run from startZ to topZ, which for a full wall
         // gives 1 and 8 in world units.
         record.startZ = 10.0f;
         record.topZ = low ? 25.0f : 80.0f;
         record.wallEdges = wallEdges;
         storeWallRenderRecord(out, 0, low, record);
      }
      return out;
   }

   /// The world normal of the batch's triangle t, from its winding: front faces wind clockwise, as
   /// the device's and the greeble cube's do.
   static Point3F faceNormal(const WallClipper& clipper, const WallBatch& batch, U32 t)
   {
      // Three indices make a triangle; they have to be added to the batch's firstVertex before
      // use.
      const U16* corners = clipper.meshIndices.address() + batch.firstIndex + 3 * t;
      const Point3F& a = clipper.meshVertices[batch.firstVertex + corners[0]].point;
      const Point3F& b = clipper.meshVertices[batch.firstVertex + corners[1]].point;
      const Point3F& c = clipper.meshVertices[batch.firstVertex + corners[2]].point;
      // The operands are swapped against the usual order to suit clockwise faces. For a (0,0), b
      // (0,1), c (1,0), clockwise from above, z comes out as +1. The result is not unit length, so
      // only its sign or a dot product's sign means anything.
      return mCross(c - a, b - a);
   }

   GameTerrain terrain;
};

TEST_F(WallGeometry, KindsAreSizedAsCountedAndBatchedInKindOrder)
{
   struct Case
   {
      const char* what;
      bool low;
      bool wallEdges;
      // cap, outline, side, edge strip
      U32 vertices[4];
      // For a box, outline and side have 5 points of 2 vertices each, 10, and 4 lines of two
      // triangles each, 24 indices. The cap is two triangles, 6 indices. Edge strips take 6
      // vertices and 12 indices for each of the 4 lines.
      U32 indices[4];
   };
   // A box's outline has 4 points and a closing record.
   const Case cases[] = {
       {"a full wall with edges", false, true, {5, 10, 10, 24}, {6, 24, 24, 48}},
       {"a full wall without edges", false, false, {5, 10, 10, 0}, {6, 24, 24, 0}},
       {"a low wall has no sides", true, true, {5, 10, 0, 24}, {6, 24, 0, 48}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      terrain.walls.push_back(GameTest::makeBoxWall(0, 0, 100, 10, c.low));
      buildWallGroups(terrain);
      WallClipper& clipper = getWallClipper();
      const Vector<WallRenderRecord> records = table(c.wallEdges);
      WallGeometrySizes counted;
      // Counting comes before building, so it cannot lean on the finished mesh.
      clipper.countGeometry(records, counted);
      const WallGeometrySizes built = clipper.buildGeometry(records);
      for (U32 k = 0; k < 4; k++)
      {
         EXPECT_EQ(counted.vertexCounts[k], c.vertices[k]) << "kind " << k;
         EXPECT_EQ(counted.indexCounts[k], c.indices[k]) << "kind " << k;
         EXPECT_EQ(built.vertexCounts[k], c.vertices[k]) << "kind " << k;
         EXPECT_EQ(built.indexCounts[k], c.indices[k]) << "kind " << k;
      }
      // The buffers hold this build and nothing left from the case before: 49 vertices and 102
      // indices in the first case.
      EXPECT_EQ(clipper.meshVertices.size(), built.vertexTotal());
      EXPECT_EQ(clipper.meshIndices.size(), built.indexTotal());

      Vector<WallBatch> batches;
      clipper.getBatches(batches);
      // Neighbours in the list may share a kind, but the kind never goes down.
      for (U32 i = 1; i < batches.size(); i++)
         EXPECT_LE(batches[i - 1].kind, batches[i].kind);
      for (const WallBatch& batch : batches)
      {
         EXPECT_EQ(batch.wall, terrain.walls[0]);
         // The index is style times two plus one for a low wall, and the style here is 0.
         EXPECT_EQ(batch.renderInfoIndex, c.low ? 1 : 0);
      }

      std::vector<WallMeshPoint> vertices(built.vertexTotal());
      std::vector<U16> indices(built.indexTotal());
      // The targets are raw pointers, so they must be at least as large as the totals passed with
      // them.
      clipper.copyAll(vertices.data(), indices.data(), built);
      // Matching last elements show that the copy ran to the end of both buffers.
      EXPECT_EQ(indices.back(), clipper.meshIndices.last());
      EXPECT_EQ(vertices.back().point, clipper.meshVertices.last().point);

      // The terrain is shared by the cases; a wall left in it would add to the next case's counts.
      for (WallBase* wall : terrain.walls)
         delete wall;
      terrain.walls.clear();
   }
}

TEST_F(WallGeometry, SurfacesSitAtTheirHeightsAndFaceOutwards)
{
   terrain.walls.push_back(GameTest::makeBoxWall(0, 0, 100, 10));
   buildWallGroups(terrain);
   WallClipper& clipper = getWallClipper();
   // A large offset sets the outline clearly apart from the cap. It is a global, so it goes to
   // 0.01 right after the build, before another test can build with 0.5.
   gWallOutlineOffset = 0.5f;
   clipper.buildGeometry(table(true));
   gWallOutlineOffset = 0.01f;
   Vector<WallBatch> batches;
   clipper.getBatches(batches);
   std::set<S32> kinds;
   for (const WallBatch& batch : batches)
   {
      SCOPED_TRACE(batch.kind);
      kinds.insert(batch.kind);
      std::set<F32> heights;
      for (S32 v = 0; v < batch.vertexCount; v++)
      {
         const WallMeshPoint& point = clipper.meshVertices[batch.firstVertex + v];
         heights.insert(point.point.z);
         EXPECT_TRUE(batch.bounds.isContained(point.point));
         // The AND of the four bytes is 255 only when each of them is 255.
         EXPECT_EQ(point.color[0] & point.color[1] & point.color[2] & point.color[3], 255);
      }
      // Game heights are tenths of world ones.
      if (batch.kind == WallBatchCap)
      {
         // Caps lie 0.03 below the wall's top: 79.97 in game units, 7.997 in the world. A set with
         // one entry means that every vertex has this height.
         EXPECT_EQ(heights, (std::set<F32>{(80.0f - 0.03f) * 0.1f}));
         for (S32 t = 0; t < batch.triangleCount; t++)
            EXPECT_GT(faceNormal(clipper, batch, t).z, 0.0f) << "caps face up";
      }
      if (batch.kind == WallBatchOutline)
      {
         // The top plus the offset set above, 80 + 0.5.
         EXPECT_EQ(heights, (std::set<F32>{80.5f * 0.1f}));
      }
      if (batch.kind == WallBatchSide)
      {
         // Sides reach from the ground to the height of the cap, so the two surfaces meet.
         EXPECT_EQ(heights, (std::set<F32>{0.0f, (80.0f - 0.03f) * 0.1f}));
         // Every side triangle faces away from the box's middle, as its vertex normals do.
         const Point3F middle = batch.bounds.getCenter();
         const U16* corners = clipper.meshIndices.address() + batch.firstIndex;
         for (S32 t = 0; t < batch.triangleCount; t++)
         {
            const WallMeshPoint& a = clipper.meshVertices[batch.firstVertex + corners[3 * t]];
            const Point3F face = faceNormal(clipper, batch, t);
            // The box is convex, so pointing away from its middle is the same as pointing
            // outwards.
            EXPECT_GT(mDot(face, a.point - middle), 0.0f) << "triangle " << t;
            EXPECT_GT(mDot(face, a.normal), 0.0f) << "triangle " << t;
         }
      }
      if (batch.kind == WallBatchEdgeStrip)
      {
         EXPECT_EQ(heights, (std::set<F32>{1.0f, 8.0f}));
      }
   }
   // The checks above depend on the kind, so a missing kind would otherwise go unnoticed.
   EXPECT_EQ(kinds, (std::set<S32>{0, 1, 2, 3}));
}

TEST_F(WallGeometry, AGroupWithoutARenderRecordIsReportedAndLeftOut)
{
   terrain.walls.push_back(GameTest::makeBoxWall(0, 0, 100, 10));
   WallBase* styled = GameTest::makeBoxWall(0, 50, 100, 10);
   // Style 3 needs entry 3 * 2 = 6, and the table has only entries 0 and 1.
   styled->curtain = 3;
   terrain.walls.push_back(styled);
   buildWallGroups(terrain);
   WallClipper& clipper = getWallClipper();
   // Has to exist before the calls whose message it is to catch.
   VL2Test::ConsoleCapture capture;
   WallGeometrySizes counted;
   clipper.countGeometry(table(false), counted);
   const WallGeometrySizes built = clipper.buildGeometry(table(false));
   EXPECT_TRUE(capture.contains("no renderInfo for wall type")) << "style 3 has no record";
   // Counting and building must leave out the same group, or buffers sized from the count would
   // not fit.
   EXPECT_EQ(built.vertexTotal(), counted.vertexTotal());
   // 5 for the cap and 10 each for outline and side; this table has no edge strips.
   EXPECT_EQ(built.vertexTotal(), 25u) << "only the style 0 wall";
   EXPECT_EQ(wallRenderInfoIndex(*styled, table(false)), -1);
   EXPECT_EQ(wallRenderInfoIndex(*terrain.walls[0], table(false)), 0);
   // A number beyond the table gives null, not a read past its end.
   EXPECT_EQ(getWallRenderInfo(7, table(false)), nullptr);
   for (WallBase* wall : terrain.walls)
      delete wall;
   terrain.walls.clear();
}

TEST_F(WallGeometry, BatchesPastSixteenBitsStartANewBase)
{
   // 3,000 separate boxes make 72,000 edge-strip vertices and 30,000 outline vertices.
   for (U32 i = 0; i < 3000; i++)
      terrain.walls.push_back(GameTest::makeBoxWall(F32(i % 60) * 20.0f, F32(i / 60) * 20.0f, 10, 10));
   // The boxes are 10 wide and stand 20 apart, so none touch and 3000 groups remain.
   buildWallGroups(terrain);
   WallClipper& clipper = getWallClipper();
   const WallGeometrySizes built = clipper.buildGeometry(table(true));
   // 3000 * 24 vertices, more than the 65536 that a 16-bit index can reach from one base.
   ASSERT_EQ(built.vertexCounts[WallBatchEdgeStrip], 72000u);
   Vector<WallBatch> batches;
   clipper.getBatches(batches);
   std::set<S32> stripBases;
   for (const WallBatch& batch : batches)
   {
      // A new base shows as another firstVertex, and the set keeps each value once.
      if (batch.kind == WallBatchEdgeStrip)
         stripBases.insert(batch.firstVertex);
      // Asserted, because the lookups below would otherwise read past the mesh.
      ASSERT_LE(U32(batch.firstVertex + batch.vertexCount), clipper.meshVertices.size());
      // Every index stays inside the batch, and its vertex still lies in the batch's own box.
      for (S32 i = 0; i < 3 * batch.triangleCount; i++)
      {
         const U16 index = clipper.meshIndices[batch.firstIndex + i];
         ASSERT_LT(index, batch.vertexCount);
         ASSERT_TRUE(batch.bounds.isContained(clipper.meshVertices[batch.firstVertex + index].point));
      }
   }
   EXPECT_EQ(stripBases.size(), 2u) << "the strips outgrow one base once";
   for (WallBase* wall : terrain.walls)
      delete wall;
   terrain.walls.clear();
}
} // namespace

TEST_F(WallGeometry, WallsMeetingAtOnePointStillGetTheirTops)
{
   // A room closed by a ring of walls whose last piece meets the one beside it at a single point,
   // as a door wall's corner meets the wall piece above it: the merged outline touches itself there
   // and the triangulator rejects it as it stands. Every wall still gets its top, each part of it
   // once, facing up.
   terrain.walls.push_back(GameTest::makeBoxWall(0, 0, 100, 10));
   terrain.walls.push_back(GameTest::makeBoxWall(0, 0, 10, 100));
   terrain.walls.push_back(GameTest::makeBoxWall(90, 0, 10, 100));
   terrain.walls.push_back(GameTest::makeBoxWall(0, 90, 50, 10));
   // The left tip, (50,95), lies on the right edge of the wall before it, and the two share
   // nothing else.
   terrain.walls.push_back(GameTest::makeWall(
       {Point2F(50, 95), Point2F(60, 90), Point2F(100, 90), Point2F(100, 100), Point2F(60, 100)}));
   buildWallGroups(terrain);
   WallClipper& clipper = getWallClipper();
   const WallGeometrySizes built = clipper.buildGeometry(table(false));
   WallGeometrySizes counted;
   clipper.countGeometry(table(false), counted);
   // The group still has to be counted as it is built, although its outline needs other handling.
   EXPECT_EQ(built.vertexTotal(), counted.vertexTotal());
   EXPECT_EQ(built.indexTotal(), counted.indexTotal());
   // Expected area without overlaps: 1000 for the first wall, 900 for each side wall, 400 for the
   // upper left piece and 350 for the last, 3550 in all. Both axes shrink by ten, so the sum is
   // divided by 100. A gap in the tops lowers the total and a part covered twice raises it.
   F64 area = 0.0;
   for (const WallBatch& batch : clipper.batches)
   {
      if (batch.kind != WallBatchCap)
         continue;
      const U16* corners = clipper.meshIndices.address() + batch.firstIndex;
      for (S32 t = 0; t < batch.triangleCount; t++)
      {
         const Point3F& a = clipper.meshVertices[batch.firstVertex + corners[3 * t]].point;
         const Point3F& b = clipper.meshVertices[batch.firstVertex + corners[3 * t + 1]].point;
         const Point3F& c = clipper.meshVertices[batch.firstVertex + corners[3 * t + 2]].point;
         // Half the cross product is the triangle's area; the absolute value makes it independent
         // of the winding.
         area += std::fabs(F64(mCross(b - a, c - a).z)) * 0.5;
         EXPECT_GT(faceNormal(clipper, batch, U32(t)).z, 0.0f) << "caps face up";
      }
   }
   // World units are tenths of game ones: the walls cover 3550 game units, 35.5 world units.
   EXPECT_NEAR(area, 35.5, 0.05);
   for (WallBase* wall : terrain.walls)
      delete wall;
   terrain.walls.clear();
}
