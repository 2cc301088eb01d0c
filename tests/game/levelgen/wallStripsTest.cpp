// Single wall strips of the building maker: the outline of a straight strip by the edge's side, the
// strip ends it leaves at its endpoint nodes (in their fixed rotations, under the low or normal
// side), the wall's flags, what the settings leave out or make angled, and the angled strip's
// bulge and node ends. The joints the ends build are in wallLayoutTest.cpp.

#include "game/levelgen/wallStrips.h"
#include "game/encounter/levelPrepFixture.h"
#include "game/levelgen/complexRecurse.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/levelgen/levelGenSettings.h"
#include "game/world/wallBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace WallStripsTest
{
using LevelPrepTest::LevelFixture;

bool near(const Point2F& a, const Point2F& b)
{
   return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
}

/// A script encounter with a start node at (0, 0) and an end node at the strip's far end.
class WallStrips : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      settings = new LevelGenSettings();
      ASSERT_TRUE(settings->registerWithSimNamed("stripSettings"));
   }
   void TearDown() override
   {
      settings->deleteObject();
      LevelFixture::TearDown();
   }

   /// Fresh nodes at the two ends, no walls.
   void nodesAt(const Point2F& a, const Point2F& b)
   {
      encounter->terrain->clearWalls();
      levelGenStateOf(*script).endpointNodes.clear();
      startNode = script->registerEndpointNode(a, 0);
      endNode = script->registerEndpointNode(b, 0);
   }
   const EndpointNode& node(S32 id) { return levelGenStateOf(*script).endpointNodes[U32(id)]; }
   WallBase* lastWall()
   {
      return encounter->terrain->walls.empty() ? nullptr : encounter->terrain->walls.last();
   }
   Vector<Point2F> outlineOf(WallBase& wall)
   {
      Vector<Point2F> points;
      wall.getOutlinePoints(points);
      return points;
   }

   LevelGenSettings* settings = nullptr;
   S32 startNode = -1;
   S32 endNode = -1;
};

TEST_F(WallStrips, StraightStripsBySide)
{
   // From (0, 0) to (100, 0) the right-hand normal is (0, -1); width 10 gives h = (0, -5).
   const struct
   {
      bool sideOffset;
      S32 side;
      Point2F corners[4];
   } cases[] = {
       {false, 2, {Point2F(0, 5), Point2F(0, -5), Point2F(100, -5), Point2F(100, 5)}},
       {true, 0, {Point2F(0, 5), Point2F(0, -5), Point2F(100, -5), Point2F(100, 5)}},
       {true, 2, {Point2F(0, 0), Point2F(0, -5), Point2F(100, -5), Point2F(100, 0)}},
       {true, 1, {Point2F(0, 5), Point2F(0, 0), Point2F(100, 0), Point2F(100, 5)}},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "side offset " << c.sideOffset << " side " << c.side);
      nodesAt(Point2F(0, 0), Point2F(100, 0));
      WallEdgeRecord edge = WallEdgeRecord::between(Point2F(0, 0), Point2F(100, 0));
      edge.type = WallEdgeInternal;
      edge.side = c.side;
      LevelGen::addWallBetween(*script, Point2F(0, 0), Point2F(100, 0), 10.0f, false, 42, startNode, endNode,
                               0, c.sideOffset, &edge, settings, false, false);
      WallBase* wall = lastWall();
      ASSERT_NE(wall, nullptr);
      ASSERT_EQ(encounter->terrain->walls.size(), 1u);
      F32 minY = c.corners[0].y, maxY = c.corners[0].y;
      for (const Point2F& p : c.corners)
      {
         minY = std::min(minY, p.y);
         maxY = std::max(maxY, p.y);
      }
      EXPECT_NEAR(wall->worldRect.point.y, minY, 1e-3f);
      EXPECT_NEAR(wall->worldRect.point.y + wall->worldRect.extent.y, maxY, 1e-3f);
      // The node ends take the outline points in their fixed rotations: the start node from the
      // fourth point on, the end node from the second.
      const EndpointNode& first = node(startNode);
      const EndpointNode& second = node(endNode);
      ASSERT_EQ(first.sideCount[0], 1);
      ASSERT_EQ(second.sideCount[0], 1);
      EXPECT_EQ(first.sideCount[1], 0);
      EXPECT_EQ(first.sideStripIds[0][0], 42);
      const Point2F* firstEnd[4] = {first.sideA[0], first.sideB[0], first.sideC[0], first.sideD[0]};
      const Point2F* secondEnd[4] = {second.sideA[0], second.sideB[0], second.sideC[0], second.sideD[0]};
      for (S32 i = 0; i < 4; i++)
      {
         EXPECT_TRUE(near(firstEnd[i][0], c.corners[(i + 3) % 4])) << i;
         EXPECT_TRUE(near(secondEnd[i][0], c.corners[(i + 1) % 4])) << i;
      }
   }
}

TEST_F(WallStrips, LowStripsFlagsAndMissingNodes)
{
   nodesAt(Point2F(0, 0), Point2F(0, 60));
   // A low strip ends under side 1 of its nodes: a second low strip ending there builds the joint,
   // a normal one does not.
   LevelGen::addWallBetween(*script, Point2F(0, 0), Point2F(0, 60), 4.0f, true, 7, startNode, endNode, 3,
                            false, nullptr, nullptr, true, true);
   WallBase* wall = lastWall();
   ASSERT_NE(wall, nullptr);
   EXPECT_TRUE(wall->lowWall);
   EXPECT_EQ(wall->curtain, 3);
   EXPECT_TRUE(wall->noFog);
   EXPECT_TRUE(wall->keep);
   EXPECT_EQ(node(startNode).sideCount[0], 0);
   ASSERT_EQ(node(startNode).sideCount[1], 1);
   EXPECT_EQ(encounter->terrain->walls.size(), 1u);
   LevelGen::addWallBetween(*script, Point2F(-60, 0), Point2F(0, 0), 4.0f, false, 8, -1, startNode, 0, false,
                            nullptr, nullptr, false, false);
   EXPECT_EQ(encounter->terrain->walls.size(), 2u);
   LevelGen::addWallBetween(*script, Point2F(-60, 0), Point2F(0, 0), 4.0f, true, 9, -1, startNode, 0, false,
                            nullptr, nullptr, false, false);
   EXPECT_EQ(node(startNode).sideCount[1], 2);
   EXPECT_EQ(encounter->terrain->walls.size(), 4u) << "the second low end builds a low joint";
   EXPECT_TRUE(lastWall()->lowWall);

   // No nodes: the wall is still made; a node id beyond the list is not touched.
   const U32 nodes = levelGenStateOf(*script).endpointNodes.size();
   LevelGen::addWallBetween(*script, Point2F(0, 0), Point2F(0, 60), 4.0f, false, 7, -1, 99, 0, false, nullptr,
                            nullptr, false, false);
   EXPECT_EQ(encounter->terrain->walls.size(), 5u);
   EXPECT_EQ(lastWall()->curtain, 0);
   EXPECT_FALSE(lastWall()->keep);
   EXPECT_EQ(levelGenStateOf(*script).endpointNodes.size(), nodes);
}

TEST_F(WallStrips, SettingsChooseTheStrip)
{
   const struct
   {
      bool angled, noInternal, noFoyer;
      S32 type;
      bool low;
      S32 points; // 0: no wall
   } cases[] = {
       {false, false, false, WallEdgeFoyer, false, 4},   {true, false, false, WallEdgeFoyer, false, 16},
       {true, false, false, WallEdgeInternal, false, 4}, {true, false, false, WallEdgeFoyer, true, 4},
       {true, false, true, WallEdgeFoyer, false, 0},     {false, true, false, WallEdgeInternal, false, 0},
       {false, true, false, WallEdgeFoyer, false, 4},    {false, false, true, WallEdgeInternal, false, 4},
       {true, true, true, WallEdgeExternal, false, 4},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message()
                   << c.angled << c.noInternal << c.noFoyer << " type " << c.type << " low " << c.low);
      nodesAt(Point2F(0, 0), Point2F(100, 0));
      settings->angledWalls = c.angled;
      settings->noInternalWalls = c.noInternal;
      settings->noRoomFoyerWalls = c.noFoyer;
      WallEdgeRecord edge = WallEdgeRecord::between(Point2F(0, 0), Point2F(100, 0));
      edge.type = c.type;
      LevelGen::addWallBetween(*script, Point2F(0, 0), Point2F(100, 0), 6.0f, c.low, 1, -1, -1, 0, false,
                               &edge, settings, false, false);
      if (c.points == 0)
      {
         EXPECT_TRUE(encounter->terrain->walls.empty());
         continue;
      }
      ASSERT_EQ(encounter->terrain->walls.size(), 1u);
      EXPECT_EQ(S32(lastWall()->controlEdges.size()), c.points);
   }
   // Settings without an edge leave the strip as it is.
   nodesAt(Point2F(0, 0), Point2F(100, 0));
   settings->noInternalWalls = true;
   LevelGen::addWallBetween(*script, Point2F(0, 0), Point2F(100, 0), 6.0f, false, 1, -1, -1, 0, false,
                            nullptr, settings, false, false);
   EXPECT_EQ(encounter->terrain->walls.size(), 1u);
}

TEST_F(WallStrips, AngledStrips)
{
   const struct
   {
      Point2F b;
      S32 side;
      F32 bulgeY; // centre line's y at the middle sample (3/7) minus the straight line
   } cases[] = {
       // Long strip: amplitude 15; the bulge goes along -n = (0, 1), or n on side 1.
       {Point2F(200, 0), 0, 15.0f * std::sin(3.1415927f * 3.0f / 7.0f)},
       {Point2F(200, 0), 1, -15.0f * std::sin(3.1415927f * 3.0f / 7.0f)},
       // Shorter than 20: no bulge, still 16 points.
       {Point2F(15, 0), 0, 0.0f},
       // 85 long: half the ramp.
       {Point2F(85, 0), 0, 7.5f * std::sin(3.1415927f * 3.0f / 7.0f)},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.b.x << " side " << c.side);
      nodesAt(Point2F(0, 0), c.b);
      WallEdgeRecord edge = WallEdgeRecord::between(Point2F(0, 0), c.b);
      edge.type = WallEdgeFoyer;
      edge.side = c.side;
      LevelGen::addAngledWallBetween(*script, Point2F(0, 0), c.b, 4.0f, false, 5, startNode, endNode, 2, true,
                                     &edge, settings, true, true);
      WallBase* wall = lastWall();
      ASSERT_NE(wall, nullptr);
      EXPECT_FALSE(wall->lowWall);
      // An angled strip keeps the flags a straight one gets, the erase exemption among them.
      EXPECT_EQ(wall->curtain, 2);
      EXPECT_TRUE(wall->noFog);
      EXPECT_TRUE(wall->keep);
      ASSERT_EQ(wall->controlEdges.size(), 16u);
      Vector<Point2F> points = outlineOf(*wall);
      ASSERT_EQ(points.size(), 16u);
      // Two outline points are the middle sample moved by +-d w/2; their mean is the sample.
      const Point2F sample(c.b.x * 3.0f / 7.0f, c.bulgeY);
      bool found = false;
      for (S32 i = 0; i < 16 && !found; i++)
         for (S32 j = 0; j < 16 && !found; j++)
            found = i != j && near((points[i] + points[j]) * 0.5f, sample);
      EXPECT_TRUE(found);
      // The start node's end begins at the second sample (on the far side), the end node's at the
      // seventh.
      ASSERT_EQ(node(startNode).sideCount[0], 1);
      ASSERT_EQ(node(endNode).sideCount[0], 1);
      EXPECT_NEAR(node(startNode).sideA[0][0].x, c.b.x / 7.0f, 1e-3f);
      EXPECT_NEAR(node(endNode).sideA[0][0].x, c.b.x * 6.0f / 7.0f, 1e-3f);
   }
}
} // namespace WallStripsTest
