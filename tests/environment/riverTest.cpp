// Rivers without a GPU: slices and segments from the nodes, the node operations and their clamps,
// containment, flow, coverage, surface and ray rows, moving the river, hostile lengths, widths and
// node lines ending in warnings and bounded builds, and the per-frame batching and near mesh.

#include "environment/river.h"

#include "console/simSet.h"
#include "console/simTestSupport.h"
#include "environment/environmentTestSupport.h"
#include "gameObjects/waterZoneQuery.h"
#include "scene/sceneContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace RiverTest
{
class RiverFixture : public EnvironmentTest::SceneFixture
{
protected:
   /// A river named R with the fields given and nodes (x, y, z, width, depth), normals up.
   River* river(std::initializer_list<std::vector<F32>> nodes, const char* fields = "")
   {
      std::string script = std::string("new River(R) { ") + fields;
      for (const std::vector<F32>& node : nodes)
      {
         char line[256];
         std::snprintf(line, sizeof(line), " Node = \"%g %g %g %g %g 0 0 1\";", node[0], node[1], node[2],
                       node[3], node[4]);
         script += line;
      }
      script += " };";
      return EnvironmentTest::scripted<River>(script, "R");
   }

   /// Straight along +y at height 0, 'width' wide and 2 deep.
   River* straight(F32 length, F32 width = 10.0f, const char* fields = "")
   {
      return river({{0, 0, 0, width, 2}, {0, length, 0, width, 2}}, fields);
   }
};

using EnvironmentTest::expectNear;
} // namespace RiverTest

using namespace RiverTest;

TEST_F(RiverFixture, SlicesEverySegmentLengthAndSegmentsBetweenThem)
{
   River* water = straight(25.0f);
   ASSERT_NE(water, nullptr);
   EXPECT_TRUE(water->isClientObject());
   EXPECT_EQ(water->getNodeCount(), 2u);
   // Three steps of a third of the spline's time and the end sample: times 0, 1/3, 2/3, 1. The
   // ends of a two-node spline repeat their nodes, so a time u lies at 25 (u/2 + 3u^2/2 - u^3).
   ASSERT_EQ(water->getSliceCount(), 4u);
   ASSERT_EQ(water->getSegmentCount(), 3u);
   for (U32 k = 0; k < 4; k++)
   {
      const RiverSlice& slice = water->getSlice(k);
      const F32 u = F32(k) / 3.0f;
      expectNear(slice.centre, Point3F(0, 25.0f * (u / 2 + 1.5f * u * u - u * u * u), 0), 0.01f);
      EXPECT_EQ(slice.parentNode, 0);
      expectNear(slice.forward, Point3F(0, 1, 0));
      expectNear(slice.side, Point3F(1, 0, 0));
      expectNear(slice.up, Point3F(0, 0, 1));
      expectNear(slice.left, slice.centre - Point3F(5, 0, 0));
      expectNear(slice.bottomRight, slice.centre + Point3F(5, 0, -2));
   }
   // The planes point into the volume: the top's normal down, the left wall's towards +x.
   const RiverSegment& segment = water->getSegment(1);
   expectNear(Point3F(segment.planes[RiverSegment::Top].x, segment.planes[RiverSegment::Top].y,
                      segment.planes[RiverSegment::Top].z),
              Point3F(0, 0, -1));
   expectNear(Point3F(segment.planes[RiverSegment::LeftWall].x, segment.planes[RiverSegment::LeftWall].y,
                      segment.planes[RiverSegment::LeftWall].z),
              Point3F(1, 0, 0));
   // The object sits at the first node; the world box holds both banks and the bed.
   expectNear(water->transformRef().getPosition(), Point3F(0, 0, 0));
   expectNear(water->getWorldBox().minExtents, Point3F(-5, 0, -2), 0.05f);
   expectNear(water->getWorldBox().maxExtents, Point3F(5, 25, 0), 0.05f);
   // A river joins the server river set while it is added.
   SimSet* set = River::getServerRiverSet();
   EXPECT_TRUE(set->isMember(water));
   water->deleteObject();
   EXPECT_FALSE(set->isMember(water));
}

TEST_F(RiverFixture, ContainmentFlowSurfaceAndCoverage)
{
   River* water = straight(40.0f, 10.0f, "FlowMagnitude = 3;");
   ASSERT_NE(water, nullptr);
   const struct
   {
      Point3F point;
      bool inside;
   } points[] = {
       {Point3F(0, 20, -1), true},     {Point3F(0, 20, 0.05f), true},  {Point3F(0, 20, 0.2f), false},
       {Point3F(4.95f, 20, -1), true}, {Point3F(5.2f, 20, -1), false}, {Point3F(0, 20, -2.2f), false},
       {Point3F(0, 41, -1), false},    {Point3F(0, -0.05f, -1), true},
   };
   for (const auto& row : points)
      EXPECT_EQ(water->isUnderwater(row.point), row.inside)
          << row.point.x << " " << row.point.y << " " << row.point.z;

   // The flow points towards the first node.
   expectNear(water->getFlow(Point3F(0, 20, -1)), Point3F(0, -3, 0));
   expectNear(water->getFlow(Point3F(50, 20, -1)), Point3F(0, 0, 0));

   EXPECT_NEAR(water->getSurfaceHeight(Point2F(1, 20)), 0.0f, 1e-3f);
   EXPECT_EQ(water->getSurfaceHeight(Point2F(20, 20)), -1.0f);

   const struct
   {
      Box3F box;
      F32 coverage;
   } boxes[] = {
       {Box3F(Point3F(-1, 19, -1.5f), Point3F(1, 21, -0.5f)), 1.0f},
       {Box3F(Point3F(-1, 19, -1), Point3F(1, 21, 1)), 0.5f},
       {Box3F(Point3F(-1, 19, 0.5f), Point3F(1, 21, 2)), 0.0f},
       {Box3F(Point3F(20, 19, -1), Point3F(22, 21, 1)), 0.0f},
   };
   for (const auto& row : boxes)
      EXPECT_NEAR(water->getWaterCoverage(row.box), row.coverage, 1e-3f) << row.box.minExtents.z;

   // The container query adds the river's flow and takes its coverage.
   WaterZoneQuery query;
   query.box = Box3F(Point3F(-1, 19, -1), Point3F(1, 21, 1));
   SceneContainer& container = water->getContainer() ? *water->getContainer() : SceneContainer::global();
   container.visitObjectsInBox(query.box, WaterZoneQueryMask, waterAndZoneQueryCallback, &query);
   EXPECT_NEAR(query.waterCoverage, 0.5f, 1e-3f);
   expectNear(query.appliedForce, Point3F(0, -3, 0));
   EXPECT_EQ(query.waterSceneObject, water);
}

TEST_F(RiverFixture, RaysHitTheNearestFaceOfTheFirstSegmentEntered)
{
   River* water = straight(30.0f);
   ASSERT_NE(water, nullptr);
   const struct
   {
      Point3F start, end;
      bool hit;
      Point3F point, normal;
   } rows[] = {
       // Down onto the surface.
       {Point3F(1, 15, 10), Point3F(1, 15, -10), true, Point3F(1, 15, 0), Point3F(0, 0, 1)},
       // Up from under the bed.
       {Point3F(1, 15, -10), Point3F(1, 15, 10), true, Point3F(1, 15, -2), Point3F(0, 0, -1)},
       // Into the start cap along the river; walls are not hit from inside the first segment.
       {Point3F(0, -5, -1), Point3F(0, 40, -1), true, Point3F(0, 0, -1), Point3F(0, -1, 0)},
       // Through the left bank.
       {Point3F(-20, 15, -1), Point3F(0, 15, -1), true, Point3F(-5, 15, -1), Point3F(-1, 0, 0)},
       // Beside the river, and stopping short of the surface.
       {Point3F(20, 15, 10), Point3F(20, 15, -10), false, Point3F(), Point3F()},
       {Point3F(1, 15, 10), Point3F(1, 15, 1), false, Point3F(), Point3F()},
   };
   for (const auto& row : rows)
   {
      RayHitInfo info;
      const bool hit = water->intersectRay(row.start, row.end, &info);
      EXPECT_EQ(hit, row.hit) << row.start.x << " " << row.start.y << " " << row.start.z;
      if (!hit || !row.hit)
         continue;
      EXPECT_EQ(info.object, water);
      expectNear(info.point, row.point, 0.01f);
      expectNear(info.normal, row.normal, 0.01f);
   }

   // collideRay answers the first slice pair in river order that the ray crosses.
   water->deleteObject();
   River* bend = river({{0, 0, 0, 10, 2}, {0, 20, 0, 10, 2}, {0, 40, 0, 10, 2}}, "SegmentLength = 20;");
   ASSERT_NE(bend, nullptr);
   U32 node = 99;
   Point3F point;
   ASSERT_TRUE(bend->collideRay(Point3F(0, 30, 50), Point3F(0, 0, -1), &node, &point));
   EXPECT_EQ(node, 1u);
   expectNear(point, Point3F(0, 30, 0), 0.01f);
   EXPECT_FALSE(bend->collideRay(Point3F(0, 30, 50), Point3F(0, 0, 1), &node, &point));
}

TEST_F(RiverFixture, NodeOperationsClampIgnoreBadIndicesAndRebuild)
{
   River* water = straight(20.0f);
   ASSERT_NE(water, nullptr);
   const struct
   {
      bool width;
      F32 value;
      F32 stored;
   } clamps[] = {{true, 0.1f, 0.25f},     {true, 5000.0f, 1000.0f}, {true, 12.0f, 12.0f},
                 {false, 800.0f, 500.0f}, {false, 0.0f, 0.25f},     {false, 3.0f, 3.0f}};
   for (const auto& row : clamps)
   {
      if (row.width)
      {
         water->setNodeWidth(1, row.value);
         EXPECT_EQ(water->getNodeWidth(1), row.stored) << row.value;
      }
      else
      {
         water->setNodeDepth(1, row.value);
         EXPECT_EQ(water->getNodeDepth(1), row.stored) << row.value;
      }
   }
   // addNode keeps what it is given.
   EXPECT_EQ(water->addNode(Point3F(0, 40, 0), 0.1f, 2.0f, Point3F(0, 0, 1)), 2u);
   EXPECT_EQ(water->getNodeWidth(2), 0.1f);

   // Out-of-range indices change nothing; the getters answer their out-of-range values.
   for (S32 bad : {-2, 3, 100})
   {
      water->setNodeWidth(bad, 7.0f);
      water->setNodePosition(bad, Point3F(9, 9, 9));
      water->deleteNode(bad);
      EXPECT_EQ(water->getNodeWidth(bad), -1.0f);
      EXPECT_EQ(water->getNodeDepth(bad), -1.0f);
      expectNear(water->getNodePosition(bad), Point3F(0, 0, 0));
      expectNear(water->getNodeTransform(bad).getPosition(), Point3F(0, 0, 0));
   }
   EXPECT_EQ(water->getNodeCount(), 3u);
   EXPECT_EQ(water->insertNode(Point3F(1, 1, 1), 5, 2, Point3F(0, 0, 1), 4), -1);
   EXPECT_EQ(water->getNodeCount(), 3u);

   // Inserting at 0 makes a new first node, and the object moves to it.
   EXPECT_EQ(water->insertNode(Point3F(0, -20, 0), 8, 2, Point3F(0, 0, 1), 0), 0);
   expectNear(water->getNodePosition(0), Point3F(0, -20, 0));
   expectNear(water->transformRef().getPosition(), Point3F(0, -20, 0));
   EXPECT_EQ(water->insertNode(Point3F(0, 60, 0), 8, 2, Point3F(0, 0, 1), -1), 4);

   // The node's frame: side, forward along the river and the normal.
   const MatrixF frame = water->getNodeTransform(1);
   expectNear(frame.getColumn(0), Point3F(1, 0, 0));
   expectNear(frame.getColumn(1), Point3F(0, 1, 0));
   expectNear(frame.getColumn(2), Point3F(0, 0, 1));
   expectNear(frame.getPosition(), Point3F(0, 0, 0));

   // Down to one node: no slices; no nodes at all: nothing.
   while (water->getNodeCount() > 1)
      water->deleteNode(0);
   EXPECT_EQ(water->getSliceCount(), 0u);
   EXPECT_EQ(water->getSegmentCount(), 0u);
   EXPECT_FALSE(water->isUnderwater(water->getNodePosition(0)));
   EXPECT_EQ(water->getWaterCoverage(Box3F(Point3F(-100, -100, -100), Point3F(100, 100, 100))), 0.0f);
   water->deleteNode(0);
   EXPECT_EQ(water->getNodeCount(), 0u);
}

// A saved river writes each node as a line of its own, after the other fields and not as an
// empty field, and the saved text builds the same river again.
TEST_F(RiverFixture, SavedNodeLinesBuildTheSameRiverAgain)
{
   River* water = river({{0, 0, 0, 10, 2}, {5, 25, 1, 8, 3}});
   ASSERT_NE(water, nullptr);
   const std::string text = SimTest::written([&](Stream& stream) { water->write(stream, 0); });
   const std::string first = "   Node = \"0.000000 0.000000 0.000000 10.000000 2.000000 0.000000 0.000000 "
                             "1.000000\";\r\n";
   const std::string second = "   Node = \"5.000000 25.000000 1.000000 8.000000 3.000000 0.000000 0.000000 "
                              "1.000000\";\r\n";
   EXPECT_NE(text.find("\r\n\r\n" + first + second), std::string::npos) << text;
   size_t lines = 0;
   for (size_t at = text.find("Node ="); at != std::string::npos; at = text.find("Node =", at + 1))
      lines++;
   EXPECT_EQ(lines, 2u) << text;

   const U32 slices = water->getSliceCount();
   water->deleteObject();
   River* again = EnvironmentTest::scripted<River>(text, "R");
   ASSERT_NE(again, nullptr);
   ASSERT_EQ(again->getNodeCount(), 2u);
   expectNear(again->getNodePosition(1), Point3F(5, 25, 1));
   EXPECT_EQ(again->getNodeWidth(1), 8.0f);
   EXPECT_EQ(again->getNodeDepth(1), 3.0f);
   EXPECT_EQ(again->getSliceCount(), slices);
}

TEST_F(RiverFixture, MovingTheRiverMovesEveryNode)
{
   River* water = river({{10, 0, 5, 6, 2}, {10, 20, 5, 6, 2}, {30, 30, 5, 6, 2}});
   ASSERT_NE(water, nullptr);
   const U32 slices = water->getSliceCount();
   MatrixF moved;
   moved.setPosition(Point3F(13, 4, 2));
   water->setTransform(moved);
   expectNear(water->getNodePosition(0), Point3F(13, 4, 2));
   expectNear(water->getNodePosition(1), Point3F(13, 24, 2));
   expectNear(water->getNodePosition(2), Point3F(33, 34, 2));
   EXPECT_EQ(water->getSliceCount(), slices);
   expectNear(water->getSlice(slices - 1).centre, Point3F(33, 34, 2), 0.01f);
   // The scale stays (1, 1, 1).
   water->setScale(Point3F(3, 3, 3));
   expectNear(water->getScale(), Point3F(1, 1, 1));
}

TEST_F(RiverFixture, HostileLengthsWidthsAndNodeLinesEndInWarningsAndBoundedBuilds)
{
   {
      // Lengths of 0 from a level file: the build uses 1 and 0.25.
      ConsoleTest::LevelCapture lines;
      River* water = straight(10.0f, 1.0f, "SegmentLength = 0; SubdivideLength = 0;");
      ASSERT_NE(water, nullptr);
      EXPECT_EQ(water->getSegmentCount(), 10u);
      EXPECT_EQ(water->getColumnCount(), 4u);
      // inspectPostApply raises the fields themselves.
      water->inspectPostApply();
      EXPECT_EQ(water->mSegmentLength, 1.0f);
      EXPECT_EQ(water->mSubdivideLength, 0.25f);
      water->deleteObject();
   }
   {
      // A river 100 km long at 1 m segments would pass the slice limit: segments lengthen.
      ConsoleTest::LevelCapture lines;
      River* water = straight(100000.0f, 10.0f, "SegmentLength = 1;");
      ASSERT_NE(water, nullptr);
      EXPECT_TRUE(EnvironmentTest::printed(lines, "slices")) << EnvironmentTest::printedText(lines);
      EXPECT_LE(water->getSliceCount(), River::MaxSlices);
      EXPECT_GT(water->getSliceCount(), 30000u);
      // Every low-detail index addresses a vertex.
      U16 highest = 0;
      for (U16 index : water->getLowDetailIndices())
         highest = std::max(highest, index);
      EXPECT_LT(U32(highest), water->getLowDetailVertexCount());
      water->deleteObject();
   }
   {
      // A node a million wide: the columns are capped so one segment fits a batch.
      ConsoleTest::LevelCapture lines;
      River* water = straight(20.0f, 1e6f);
      ASSERT_NE(water, nullptr);
      EXPECT_TRUE(EnvironmentTest::printed(lines, "columns")) << EnvironmentTest::printedText(lines);
      for (U32 i = 0; i < water->getSegmentCount(); i++)
         EXPECT_LE(water->getSegment(i).vertexCount, River::MaxBatchVertices);
      water->deleteObject();
   }
   {
      // Node lines without eight finite numbers are ignored.
      River* water = EnvironmentTest::scripted<River>(
          "new River(R) { Node = \"0 0 0 5 2 0 0 1\"; Node = \"0 10 0 5 2 0 0\"; Node = \"\";"
          " Node = \"nan 10 0 5 2 0 0 1\"; Node = \"0 inf 0 5 2 0 0 1\"; Node = \"0 10 0 5 2 0 0 1\"; };",
          "R");
      ASSERT_NE(water, nullptr);
      EXPECT_EQ(water->getNodeCount(), 2u);
      EXPECT_STREQ(Con::evaluateScript("return R.Node;"), "");
      // A node given a non-finite place by code builds nothing, with a warning.
      ConsoleTest::LevelCapture lines;
      water->setNodePosition(1, Point3F(0, NAN, 0));
      EXPECT_EQ(water->getSliceCount(), 0u);
      EXPECT_TRUE(EnvironmentTest::printed(lines, "not finite")) << EnvironmentTest::printedText(lines);
      water->deleteObject();
   }
   {
      River* water = straight(20.0f);
      ConsoleTest::LevelCapture lines;
      Con::evaluateScript("R.setMetersPerSegment(0.5); R.setBatchSize(3); R.setMaxDivisionSize(0.1);");
      EXPECT_TRUE(EnvironmentTest::printed(
          lines, "River::setMetersPerSegment, specified meters (0.5) is below the min meters (1), NOT SET!"))
          << EnvironmentTest::printedText(lines);
      EXPECT_EQ(water->mSegmentLength, 10.0f);
      EXPECT_EQ(water->mSubdivideLength, 0.25f);
      Con::evaluateScript("R.setMetersPerSegment(5); R.setNodeDepth(0, 900);");
      EXPECT_EQ(water->getSegmentCount(), 4u);
      EXPECT_EQ(water->getNodeDepth(0), 500.0f);
   }
}

TEST_F(RiverFixture, ColumnsRowsAndLowDetailQuads)
{
   River* water = river({{0, 0, 0, 3, 2}, {0, 10, 0, 6, 2}}, "SegmentLength = 10; SubdivideLength = 2.5;");
   ASSERT_NE(water, nullptr);
   EXPECT_EQ(water->getColumnCount(), 3u);
   ASSERT_EQ(water->getSegmentCount(), 1u);
   EXPECT_EQ(water->getSegment(0).rows, 4u);
   EXPECT_EQ(water->getSegment(0).vertexCount, 20u);
   EXPECT_EQ(water->getSegment(0).triangleCount, 24u);
   EXPECT_EQ(water->getLowDetailVertexCount(), 4u);
   EXPECT_EQ(water->getLowDetailTriangleCount(), 2u);
   const Vector<WaterVertex>& low = water->getLowDetailVertices();
   expectNear(low[0].point, Point3F(-1.5f, 0, 0), 0.01f);
   expectNear(low[3].point, Point3F(3, 10, 0), 0.01f);
   EXPECT_NEAR(low[3].undulateData.x, 3.0f, 1e-4f);
   EXPECT_NEAR(low[3].undulateData.y, 10.0f, 1e-3f);
   const std::vector<U16> indices(water->getLowDetailIndices().begin(), water->getLowDetailIndices().end());
   EXPECT_EQ(indices, (std::vector<U16>{0, 2, 3, 0, 3, 1}));
}

TEST_F(RiverFixture, BatchesRunFarNearFarAndTheNearMeshStaysAddressable)
{
   // 30 segments along +y; the camera over the middle sees both ends as far.
   River* water = straight(295.0f, 10.0f, "LowLODDistance = 25;");
   ASSERT_NE(water, nullptr);
   ASSERT_EQ(water->getSegmentCount(), 30u);
   water->makeBatches(Point3F(0, 150, 10));
   ASSERT_EQ(water->getFarBatches().size(), 2u);
   ASSERT_EQ(water->getNearBatches().size(), 1u);
   EXPECT_EQ(water->getFarBatches()[0].firstSegment, 0u);
   EXPECT_EQ(water->getFarBatches()[1].lastSegment, 29u);
   const RiverRenderBatch nearRun = water->getNearBatches()[0];
   EXPECT_EQ(water->getFarBatches()[0].lastSegment + 1, nearRun.firstSegment);
   EXPECT_EQ(nearRun.lastSegment + 1, water->getFarBatches()[1].firstSegment);
   // A segment whose surface is exactly the distance away is far.
   water->makeBatches(Point3F(0, 320, 0));
   EXPECT_TRUE(water->getNearBatches().empty());
   water->makeBatches(Point3F(0, 319.9f, 0));
   ASSERT_EQ(water->getNearBatches().size(), 1u);
   EXPECT_EQ(water->getNearBatches()[0].firstSegment, 29u);

   // The near mesh: indices count from their batch's first vertex.
   water->makeBatches(Point3F(0, 150, 10));
   U32 vertices = 0, triangles = 0;
   ASSERT_TRUE(water->nearMeshSize(&vertices, &triangles));
   std::vector<WaterVertex> vertexData(vertices);
   std::vector<U16> indexData(triangles * 3);
   water->fillNearMesh(vertexData.data(), indexData.data());
   const RiverRenderBatch& batch = water->getNearBatches()[0];
   EXPECT_EQ(batch.vertexCount, vertices);
   EXPECT_EQ(batch.triangleCount, triangles);
   EXPECT_EQ(batch.indexCount, triangles * 3);
   for (U16 index : indexData)
      ASSERT_LT(U32(index), batch.vertexCount);
   // Rows of SubdivideLength (2.5) quads, the first vertex on the first segment's left bank.
   const RiverSlice& first = water->getSlice(water->getSegment(batch.firstSegment).slice0);
   expectNear(vertexData[0].point, first.left, 0.01f);
   expectNear(vertexData[0].normal, Point3F(0, 0, 1));
   expectNear(vertexData[1].point, first.left + Point3F(2.5f, 0, 0), 0.01f);
}

TEST_F(RiverFixture, ALargeNearRunIsSplitBelowSixteenBitsAndAnOversizedFrameDrawsNoDetail)
{
   // 0.25 subdivisions of a 60 wide river: 240 columns; about 100,000 vertices in all.
   River* water = straight(100.0f, 60.0f, "SubdivideLength = 0.25; LowLODDistance = 1000;");
   ASSERT_NE(water, nullptr);
   ASSERT_EQ(water->getSegmentCount(), 10u);
   EXPECT_EQ(water->getColumnCount(), 240u);
   U32 total = 0;
   for (U32 i = 0; i < water->getSegmentCount(); i++)
      total += water->getSegment(i).vertexCount;
   EXPECT_GT(total, River::MaxBatchVertices);
   water->makeBatches(Point3F(0, 50, 10));
   ASSERT_GE(water->getNearBatches().size(), 2u);
   EXPECT_TRUE(water->getFarBatches().empty());
   U32 next = 0;
   for (const RiverRenderBatch& batch : water->getNearBatches())
   {
      EXPECT_EQ(batch.firstSegment, next);
      EXPECT_LE(batch.vertexCount, River::MaxBatchVertices);
      next = batch.lastSegment + 1;
   }
   EXPECT_EQ(next, 10u);
   // The whole run would need more than 131072 indices: no near mesh this frame.
   U32 vertices = 0, triangles = 0;
   EXPECT_FALSE(water->nearMeshSize(&vertices, &triangles));
   EXPECT_EQ(vertices, total);
}

namespace RiverTest
{
/// Reaches the water plane query the frame's water setup makes.
struct PlaneQuery : River
{
   static void ask(River* water, const Point3F& camera, PlaneF& plane, Point3F& position)
   {
      (water->*(&PlaneQuery::getWaterPlane))(camera, plane, position);
   }
};
} // namespace RiverTest

TEST_F(RiverFixture, ASlopedRiverJoinsItsRowsAndTiltsItsPlaneUnlessKeptUp)
{
   // Level, then climbing 5 over the last 10: the segments' tops tilt differently.
   River* water = river({{0, 0, 0, 6, 2}, {0, 10, 0, 6, 2}, {0, 20, 5, 6, 2}}, "LowLODDistance = 1000;");
   ASSERT_NE(water, nullptr);
   ASSERT_GE(water->getSegmentCount(), 2u);
   const auto downOf = [&](U32 i)
   {
      const PlaneF& top = water->getSegment(i).planes[RiverSegment::Top];
      return Point3F(-top.x, -top.y, -top.z);
   };

   // The shared first row of a later segment takes the normal of the segment before it.
   water->makeBatches(Point3F(0, 10, 10));
   ASSERT_EQ(water->getNearBatches().size(), 1u);
   U32 vertices = 0, triangles = 0;
   ASSERT_TRUE(water->nearMeshSize(&vertices, &triangles));
   std::vector<WaterVertex> vertexData(vertices);
   std::vector<U16> indexData(triangles * 3);
   water->fillNearMesh(vertexData.data(), indexData.data());
   U32 joined = 0;
   U32 first = 0;
   for (U32 i = 0; i < water->getSegmentCount(); i++)
   {
      const RiverSegment& segment = water->getSegment(i);
      const U32 secondRow = first + segment.columns + 1;
      expectNear(vertexData[first].normal, downOf(i > 0 ? i - 1 : 0), 1e-5f);
      expectNear(vertexData[secondRow].normal, downOf(i), 1e-5f);
      if (i > 0 && (downOf(i) - downOf(i - 1)).len() > 1e-3f)
         joined++;
      first += segment.vertexCount;
   }
   EXPECT_GT(joined, 0u);

   // The plane runs through the nearest point of the centre line; kept up, it is level, otherwise
   // it leans with the river's mean up direction.
   Point3F meanUp(0, 0, 0);
   for (U32 i = 0; i < water->getSegmentCount(); i++)
      meanUp += downOf(i);
   meanUp.normalize();
   ASSERT_GT(std::fabs(meanUp.y), 1e-3f);
   const Point3F end = water->getSlice(water->getSegment(water->getSegmentCount() - 1).slice1).centre;
   PlaneF plane;
   Point3F position;
   water->mReflectNormalUp = true;
   PlaneQuery::ask(water, end + Point3F(0, 10, 0), plane, position);
   expectNear(position, end);
   expectNear(Point3F(plane.x, plane.y, plane.z), Point3F(0, 0, 1), 1e-6f);
   EXPECT_NEAR(plane.d, -end.z, 1e-4f);
   water->mReflectNormalUp = false;
   PlaneQuery::ask(water, end + Point3F(0, 10, 0), plane, position);
   expectNear(Point3F(plane.x, plane.y, plane.z), meanUp, 1e-5f);
   EXPECT_NEAR(plane.d, -mDot(meanUp, end), 1e-4f);
   // Before the start the first slice's centre is nearest.
   const Point3F start = water->getSlice(water->getSegment(0).slice0).centre;
   PlaneQuery::ask(water, start - Point3F(0, 10, 0), plane, position);
   expectNear(position, start);
}
