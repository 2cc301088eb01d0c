// Mesh roads without a GPU: cross sections and their frames, the three surfaces' counts, node
// clamps and bad indices, hostile lengths ending in warnings and bounded surfaces, moving the road,
// and its collision: convexes per triangle, the poly list, one-sided rays and node picking.

#include "environment/meshRoad.h"

#include "collision/concretePolyList.h"
#include "collision/convex.h"
#include "console/simSet.h"
#include "environment/environmentTestSupport.h"
#include "scene/sceneContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace MeshRoadTest
{
class MeshRoadFixture : public EnvironmentTest::SceneFixture
{
protected:
   /// A road named M through nodes (x, y, z, width, depth) with the normal given.
   MeshRoad* road(std::initializer_list<std::vector<F32>> nodes, const char* fields = "",
                  const Point3F& normal = Point3F(0, 0, 1))
   {
      std::string script = std::string("new MeshRoad(M) { ") + fields;
      for (const std::vector<F32>& node : nodes)
      {
         char line[256];
         std::snprintf(line, sizeof(line), " Node = \"%g %g %g %g %g %g %g %g\";", node[0], node[1], node[2],
                       node[3], node[4], normal.x, normal.y, normal.z);
         script += line;
      }
      return EnvironmentTest::scripted<MeshRoad>(script + " };", "M");
   }

   /// One span along +y from (0, 0, 5) to (0, 10, 5), 4 wide and 2 deep.
   MeshRoad* slab() { return road({{0, 0, 5, 4, 2}, {0, 10, 5, 4, 2}}); }

   static U32 workingCount(Convex& convex)
   {
      U32 count = 0;
      ConvexLink& head = convex.workingList();
      for (ConvexLink* link = head.workingNext; link != &head; link = link->workingNext)
         count++;
      return count;
   }
};

using EnvironmentTest::expectNear;
} // namespace MeshRoadTest

using namespace MeshRoadTest;

TEST_F(MeshRoadFixture, SurfacesHoldTheirCountsAndCornersFollowTheFrames)
{
   // A bend at the middle node beyond no break angle: sections at the three nodes only.
   MeshRoad* mesh = road({{0, 0, 0, 4, 2}, {0, 10, 0, 4, 2}, {10, 20, 0, 4, 2}},
                         "breakAngle = 170; widthSubdivisions = 1;");
   ASSERT_NE(mesh, nullptr);
   EXPECT_TRUE(mesh->isClientObject());
   ASSERT_EQ(mesh->getCrossSections().size(), 3u);
   ASSERT_EQ(mesh->getSpans().size(), 2u);
   const struct
   {
      MeshRoad::Surface surface;
      U32 vertices, triangles;
   } counts[] = {
       {MeshRoad::TopSurface, 9, 8}, {MeshRoad::BottomSurface, 6, 4}, {MeshRoad::SideSurface, 12, 12}};
   for (const auto& row : counts)
   {
      EXPECT_EQ(mesh->getVertexCount(row.surface), row.vertices) << row.surface;
      EXPECT_EQ(mesh->getTriangleCount(row.surface), row.triangles) << row.surface;
      for (U16 index : mesh->getIndices(row.surface))
         ASSERT_LT(U32(index), row.vertices) << row.surface;
   }
   // The first section looks along +y: right is +x, the bottom 2 below.
   const MeshRoadCrossSection& first = mesh->getCrossSections()[0];
   expectNear(first.right, Point3F(1, 0, 0));
   expectNear(first.topLeft, Point3F(-2, 0, 0));
   expectNear(first.bottomRight, Point3F(2, 0, -2));
   // The top runs from the left bank (u 1) through the middle to the right (u 0).
   const Vector<MeshRoadVertex>& top = mesh->getVertices(MeshRoad::TopSurface);
   EXPECT_EQ(top[0].texCoord.x, 1.0f);
   expectNear(top[1].point, Point3F(0, 0, 0));
   EXPECT_EQ(top[2].texCoord.x, 0.0f);
   // Texture V is the distance along the road over the texture length (5).
   EXPECT_NEAR(mesh->getCrossSections()[1].texCoordV, 2.0f, 1e-3f);
   // Each section keeps its spline time: the nodes' times, the middle one past halfway (the second
   // span, around the bend, is the longer).
   EXPECT_EQ(mesh->getCrossSections()[0].splineTime, 0.0f);
   EXPECT_GT(mesh->getCrossSections()[1].splineTime, 0.3f);
   EXPECT_LT(mesh->getCrossSections()[1].splineTime, 0.5f);
   EXPECT_NEAR(mesh->getCrossSections()[2].splineTime, 1.0f, 1e-5f);
   EXPECT_TRUE(MeshRoad::serverRoadSet()->isMember(mesh));

   // Negative subdivisions count as none: two top vertices a section.
   mesh->deleteObject();
   mesh = road({{0, 0, 0, 4, 2}, {0, 10, 0, 4, 2}}, "widthSubdivisions = -3;");
   ASSERT_NE(mesh, nullptr);
   EXPECT_EQ(mesh->getVertexCount(MeshRoad::TopSurface), 2u * mesh->getCrossSections().size());
}

TEST_F(MeshRoadFixture, NodeFramesNormalsAndClamps)
{
   MeshRoad* mesh = road({{0, 0, 0, 4, 2}, {0, 10, 0, 4, 2}}, "", Point3F(0, 0, 0));
   ASSERT_NE(mesh, nullptr);
   // A zero normal gives sections that face up.
   for (const MeshRoadCrossSection& section : mesh->getCrossSections())
      expectNear(section.up, Point3F(0, 0, 1));
   // The last node's frame points along the road.
   mesh->tiltNode(1, Point3F(0, 0, 1));
   expectNear(mesh->nodeFrame(1).getColumn(1), Point3F(0, 1, 0));
   expectNear(mesh->nodeFrame(1).getPosition(), Point3F(0, 10, 0));
   // A normal within 25.8 degrees of the direction along the road: the frame comes from a
   // perpendicular of the normal, so forward stays perpendicular to it.
   mesh->tiltNode(0, Point3F(0, 0.95f, 0.31f));
   const MatrixF frame = mesh->nodeFrame(0);
   EXPECT_NEAR(mDot(frame.getColumn(1), Point3F(0, 0.95f, 0.31f)), 0.0f, 1e-3f);

   const struct
   {
      bool width;
      F32 value, stored;
   } clamps[] = {{true, 0.1f, 0.25f}, {true, 80, 50}, {true, 7, 7}, {false, 0, 0.25f}, {false, 51, 50}};
   for (const auto& row : clamps)
   {
      if (row.width)
      {
         mesh->widenNode(1, row.value);
         EXPECT_EQ(mesh->nodeAt(1).width, row.stored) << row.value;
      }
      else
      {
         mesh->setNodeDepth(1, row.value);
         EXPECT_EQ(mesh->nodeDepth(1), row.stored) << row.value;
      }
   }
   Con::evaluateScript("M.setNodeDepth(0, 100);");
   EXPECT_EQ(mesh->nodeDepth(0), 50.0f);
   EXPECT_EQ(mesh->nodeDepth(5), -1.0f);
   expectNear(mesh->nodePosition(5), Point3F(0, 0, 0));
   expectNear(mesh->nodeFrame(5).getColumn(0), Point3F(1, 0, 0));
   EXPECT_EQ(mesh->insertNode(Point3F(0, 20, 0), 4, 2, Point3F(0, 0, 1), 3), -1);
   EXPECT_EQ(mesh->getNodeCount(), 2u);
   EXPECT_EQ(mesh->insertNode(Point3F(0, -10, 0), 4, 2, Point3F(0, 0, 1), 0), 0);
   expectNear(mesh->transformRef().getPosition(), Point3F(0, -10, 0));

   // Moving the road moves its nodes with it.
   MatrixF moved;
   moved.setPosition(Point3F(5, -10, 3));
   mesh->setTransform(moved);
   expectNear(mesh->nodePosition(0), Point3F(5, -10, 3));
   expectNear(mesh->nodePosition(2), Point3F(5, 10, 3));
}

TEST_F(MeshRoadFixture, HostileSectionCountsAndSubdivisionsEndInWarnings)
{
   ConsoleTest::LevelCapture lines;
   // A negative break angle makes every unit sample a section: 20,001 of them.
   MeshRoad* mesh = road({{0, 0, 0, 4, 2}, {0, 20000, 0, 4, 2}}, "breakAngle = -1; widthSubdivisions = 50;");
   ASSERT_NE(mesh, nullptr);
   EXPECT_EQ(mesh->getCrossSections().size(), MeshRoad::MaxCrossSections);
   EXPECT_TRUE(EnvironmentTest::printed(lines, "cross sections")) << EnvironmentTest::printedText(lines);
   EXPECT_TRUE(EnvironmentTest::printed(lines, "width subdivisions")) << EnvironmentTest::printedText(lines);
   for (MeshRoad::Surface surface : {MeshRoad::TopSurface, MeshRoad::BottomSurface, MeshRoad::SideSurface})
      EXPECT_LE(mesh->getVertexCount(surface), MeshRoad::MaxSurfaceVertices) << surface;
   EXPECT_EQ(mesh->getVertexCount(MeshRoad::TopSurface), 4u * MeshRoad::MaxCrossSections);
   mesh->deleteObject();

   // Node lines with too few or non-finite numbers are ignored; a texture length of 0 counts as 0.1.
   mesh = EnvironmentTest::scripted<MeshRoad>(
       "new MeshRoad(M) { textureLength = 0; Node = \"0 0 0 4 2 0 0 1\"; Node = \"0 10 0 4 2 0 0\";"
       " Node = \"0 10 0 4 nan 0 0 1\"; Node = \"0 10 0 4 2 0 0 1\"; };",
       "M");
   ASSERT_NE(mesh, nullptr);
   EXPECT_EQ(mesh->getNodeCount(), 2u);
   EXPECT_STREQ(Con::evaluateScript("return M.Node;"), "");
   EXPECT_NEAR(mesh->getCrossSections().last().texCoordV, 100.0f, 0.01f);
}

TEST_F(MeshRoadFixture, ASpanCollectsTwelveConvexesOnceEach)
{
   MeshRoad* mesh = slab();
   ASSERT_NE(mesh, nullptr);
   ASSERT_EQ(mesh->getSpans().size(), 1u);
   Convex mover;
   mesh->collectConvexes(Box3F(Point3F(-100, -100, -100), Point3F(100, 100, 100)), &mover);
   EXPECT_EQ(workingCount(mover), 12u);
   mesh->collectConvexes(Box3F(Point3F(-100, -100, -100), Point3F(100, 100, 100)), &mover);
   EXPECT_EQ(workingCount(mover), 12u);
   // Every convex's peak lies inside the road, its support point along a direction is a corner or
   // the peak.
   ConvexLink& head = mover.workingList();
   for (ConvexLink* link = head.workingNext; link != &head; link = link->workingNext)
   {
      MeshRoadConvex* piece = static_cast<MeshRoadConvex*>(link->convex);
      EXPECT_GT(piece->plane.distToPlane(piece->peak), 0.1f);
      EXPECT_GE(piece->peak.x, -2.0f);
      EXPECT_LE(piece->peak.x, 2.0f);
      EXPECT_GE(piece->peak.z, 3.0f);
      EXPECT_LE(piece->peak.z, 5.0f);
      // Into the road the peak leads; out of it the three corners tie and the first one stored wins.
      const Point3F inward = piece->plane.getNormal();
      EXPECT_EQ(piece->supportPointToward(inward), piece->peak);
      EXPECT_EQ(piece->supportPointToward(-inward), piece->corners[0]);

      // The features are the tetrahedron of the triangle and its peak, moved by the matrix.
      ConvexFeatureSet features;
      MatrixF lifted;
      lifted.setPosition(Point3F(0, 0, 100));
      piece->collectFeatures(lifted, inward, &features);
      ASSERT_EQ(features.mVertexList.size(), 4u);
      EXPECT_EQ(features.mVertexList[3], piece->peak + Point3F(0, 0, 100));
      EXPECT_EQ(features.mEdgeList.size(), 6u);
      ASSERT_EQ(features.mFaceList.size(), 4u);
      EXPECT_EQ(features.mObject, mesh);
      EXPECT_EQ(features.mMaterial, nullptr);
      // The road triangle's face (2, 1, 0) faces out of the road, away from the peak.
      EXPECT_LT(mDot(features.mFaceList[0].normal, inward), -0.99f);
   }
   mover.emptyWorkingList();

   // A box beside the road adds none.
   Convex other;
   mesh->collectConvexes(Box3F(Point3F(50, 50, 50), Point3F(60, 60, 60)), &other);
   EXPECT_EQ(workingCount(other), 0u);

   // The poly list holds every triangle: four faces and both caps.
   ConcretePolyList list;
   EXPECT_TRUE(mesh->fillPolyList(0, &list, Box3F(), SphereF()));
   EXPECT_EQ(list.mPolyList.size(), 12u);
}

TEST_F(MeshRoadFixture, RaysHitOnlyFromOutsideAndPickingTakesTheFirstQuad)
{
   MeshRoad* mesh = slab();
   ASSERT_NE(mesh, nullptr);
   const struct
   {
      const char* what;
      Point3F start, end;
      bool hit;
      F32 z;
      Point3F normal;
   } rows[] = {
       {"from above", Point3F(0, 5, 20), Point3F(0, 5, -20), true, 5.0f, Point3F(0, 0, 1)},
       {"from below", Point3F(1, 5, -20), Point3F(1, 5, 20), true, 3.0f, Point3F(0, 0, -1)},
       {"out through the top", Point3F(0, 5, 4), Point3F(0, 5, 20), false, 0.0f, Point3F()},
       {"beside", Point3F(10, 5, 20), Point3F(10, 5, -20), false, 0.0f, Point3F()},
   };
   for (const auto& row : rows)
   {
      // The ray's ends are given in object space: the road sits at its first node.
      RayHitInfo info;
      const Point3F offset = mesh->transformRef().getPosition();
      const bool hit = mesh->intersectRay(row.start - offset, row.end - offset, &info);
      EXPECT_EQ(hit, row.hit) << row.what;
      if (!hit || !row.hit)
         continue;
      EXPECT_EQ(info.object, mesh) << row.what;
      EXPECT_NEAR(info.point.z, row.z, 1e-3f) << row.what;
      expectNear(info.normal, row.normal);
   }

   {
      ConsoleTest::LevelCapture lines;
      RayHitInfo info;
      mesh->collideBox(Point3F(0, 0, 10), Point3F(0, 0, -10), &info);
      mesh->collideBox(Point3F(0, 0, 10), Point3F(0, 0, -10), &info);
      U32 warnings = 0;
      for (const ConsoleTest::LevelCapture::Line& line : lines.all())
         warnings += line.text.find("MeshRoad::collideBox() - not yet implemented!") != std::string::npos;
      EXPECT_EQ(warnings, 2u);
   }

   mesh->deleteObject();
   MeshRoad* longer = road({{0, 0, 0, 4, 2}, {0, 10, 0, 4, 2}, {0, 20, 0, 4, 2}}, "breakAngle = 170;");
   ASSERT_NE(longer, nullptr);
   U32 node = 9;
   Point3F point;
   ASSERT_TRUE(longer->pickNodeByRay(Point3F(1, 15, 30), Point3F(0, 0, -1), &node, &point));
   EXPECT_EQ(node, 1u);
   expectNear(point, Point3F(1, 15, 0));
   EXPECT_FALSE(longer->pickNodeByRay(Point3F(1, 15, 30), Point3F(0, 0, 1), &node, &point));
}
