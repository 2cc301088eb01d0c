// Zone volume geometry without a device: the five layers of a square and of a ring, degenerate
// sets, the heights kept or taken, and a region too large for one 16-bit batch.

#include "game/display/ostrimVolumeDisplay.h"
#include "game/gameTestSupport.h"
#include "game/world/polygonFill.h"
#include "game/world/polygonSet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using GameTest::built;
using GameTest::square;

struct LayerCase
{
   VolumeLayer layer;
   U32 vertices;
   U32 indices;
   /// World height of every vertex, -1 for a wall (bottom and top).
   F32 height;
   bool opaque;
};

class VolumeGeometryTest : public GameTest::ManagerFixture
{
};

TEST_F(VolumeGeometryTest, EachLayerOfASquareAndARing)
{
   VolumeLayerParams params;
   params.startZ = 4.0f;
   params.endZ = 16.0f;
   PolygonFill squareFill, ringFill;
   ASSERT_TRUE(squareFill.build(built({{square(0, 0, 100), true}})));
   ASSERT_TRUE(ringFill.build(built({{square(0, 0, 100), true}, {square(25, 25, 50), false}})));

   // A square is 5 closed records: 2 triangles, 4 quads along its sides. The ring walls its outer
   // contour and its hole once each (the fill also lists the hole as a part of its own) and fills
   // the outer part's 8 triangles.
   const LayerCase squareCases[] = {
       {VolumeSurface, 5, 6, 1.6f, true},           {VolumeFloor, 5, 6, 0.4f, true},
       {VolumeWall, 10, 24, -1.0f, true},           {VolumeOutline, 10, 24, 1.601f, false},
       {VolumeFloorOutline, 10, 24, 0.401f, false},
   };
   const LayerCase ringCases[] = {
       {VolumeSurface, 10, 24, 1.6f, true},
       {VolumeWall, 20, 48, -1.0f, true},
       {VolumeOutline, 20, 48, 1.601f, false},
   };
   auto check = [&](const PolygonFill& fill, const LayerCase& c, const char* shape)
   {
      VolumeLayerGeometry geometry;
      buildVolumeLayer(fill, c.layer, params, geometry);
      SCOPED_TRACE(std::string(shape) + " layer " + std::to_string(c.layer));
      EXPECT_EQ(geometry.vertices.size(), c.vertices);
      EXPECT_EQ(geometry.indices.size(), c.indices);
      for (U32 index : geometry.indices)
         ASSERT_LT(index, geometry.vertices.size());
      for (size_t v = 0; v < geometry.vertices.size(); v++)
      {
         const GFXVertexPCNT& vertex = geometry.vertices[v];
         const F32 expected = c.height >= 0.0f ? c.height : (v % 2 ? 1.6f : 0.4f);
         EXPECT_NEAR(vertex.point.z, expected, 1e-4f);
         EXPECT_EQ(vertex.color.packed, c.opaque ? 0xFFFFFFFFu : 0u) << "white or clear";
      }
   };
   for (const LayerCase& c : squareCases)
      check(squareFill, c, "square");
   for (const LayerCase& c : ringCases)
      check(ringFill, c, "ring");

   // The wall's texture runs along the contour in game units, 1 at the bottom and 0 at the top.
   VolumeLayerGeometry wall;
   buildVolumeLayer(squareFill, VolumeWall, params, wall);
   EXPECT_FLOAT_EQ(wall.vertices[8].texCoord.x, 400.0f);
   EXPECT_FLOAT_EQ(wall.vertices[8].texCoord.y, 1.0f);
   EXPECT_FLOAT_EQ(wall.vertices[9].texCoord.y, 0.0f);
   // The outline pair: opposite normals, texture 1 and 0 across, 0 and 0.1 along in turn.
   VolumeLayerGeometry outline;
   buildVolumeLayer(squareFill, VolumeOutline, params, outline);
   EXPECT_EQ(outline.vertices[2].normal, -outline.vertices[3].normal);
   EXPECT_FLOAT_EQ(outline.vertices[2].texCoord.x, 1.0f);
   EXPECT_FLOAT_EQ(outline.vertices[3].texCoord.x, 0.0f);
   EXPECT_FLOAT_EQ(outline.vertices[2].texCoord.y, 0.1f);
   EXPECT_FLOAT_EQ(outline.vertices[4].texCoord.y, 0.0f);
}

TEST_F(VolumeGeometryTest, DegenerateSetsBuildNothingAndHeightsAreTakenOrKept)
{
   OstrimVolumeDisplay volume;
   volume.renderWall = volume.renderFloor = volume.renderFloorOutline = true;
   volume.buildVolume(PolygonSet(), 0.0f, 16.0f);
   EXPECT_FALSE(volume.isBuilt());
   volume.buildVolume(PolygonSet::fromPoints({Point2F(0, 0), Point2F(10, 0)}), 0.0f, 16.0f);
   EXPECT_FALSE(volume.isBuilt());
   EXPECT_TRUE(volume.batches().empty());

   volume.buildVolume(PolygonSet::fromRect(RectF(0, 0, 100, 100)), 2.0f, 30.0f);
   ASSERT_TRUE(volume.isBuilt());
   EXPECT_EQ(volume.startZ, 2.0f);
   EXPECT_EQ(volume.endZ, 30.0f);
   ASSERT_EQ(volume.batches().size(), 5u);
   const VolumeLayer order[] = {VolumeSurface, VolumeFloor, VolumeWall, VolumeOutline, VolumeFloorOutline};
   for (U32 i = 0; i < 5; i++)
      EXPECT_EQ(volume.batches()[i].layer, order[i]);
   EXPECT_NEAR(volume.getObjBox().maxExtents.z, 3.001f, 1e-4f) << "the box spans the built layers";

   volume.ignoreCodeHeight = true;
   volume.buildVolume(PolygonSet::fromRect(RectF(0, 0, 100, 100)), 50.0f, 60.0f);
   EXPECT_EQ(volume.startZ, 2.0f);
   EXPECT_EQ(volume.endZ, 30.0f);
}

TEST_F(VolumeGeometryTest, ALargeRegionIsCutIntoBatchesBelowTheIndexLimit)
{
   // 40,000 contour points: the wall alone is 80,002 vertices and 240,000 indices.
   Vector<Point2F> circle;
   const U32 n = 40000;
   for (U32 i = 0; i < n; i++)
   {
      const F32 angle = F32(i) * 6.2831855f / F32(n);
      circle.push_back(Point2F(20000.0f * std::cos(angle), 20000.0f * std::sin(angle)));
   }
   OstrimVolumeDisplay volume;
   volume.renderSurface = volume.renderOutline = false;
   volume.renderWall = true;
   volume.buildVolume(PolygonSet::fromPoints(circle), 0.0f, 16.0f);
   ASSERT_TRUE(volume.isBuilt());
   U32 triangles = 0;
   for (const OstrimVolumeDisplay::VolumeBatch& batch : volume.batches())
   {
      EXPECT_LE(batch.vertexCount, OstrimVolumeDisplay::kBatchLimit);
      EXPECT_LE(3 * batch.triangleCount, OstrimVolumeDisplay::kBatchLimit);
      triangles += batch.triangleCount;
   }
   EXPECT_GE(volume.batches().size(), 4u);
   EXPECT_EQ(triangles, 2 * n) << "every quad of the wall is in some batch";
}
} // namespace
