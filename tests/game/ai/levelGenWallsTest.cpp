#include "game/ai/levelGenWalls.h"

#include "game/encounter/encounter.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"

#include <gtest/gtest.h>

namespace
{
struct JoinCall
{
   S32 room, side;
   Point2F point;
};

/// Two rooms, an encounter and a record of every join step asked for.
class LevelGenWallsFixture : public ::testing::Test
{
protected:
   LevelGenWallsFixture()
       : encounter(new Encounter()), walls(*encounter, rooms,
                                           [this](S32 room, S32 side, const Point2F& p) {
                                              joins.push_back({room, side, p});
                                           })
   {
      rooms.setSize(2);
   }

   Vector<Point2F> outlineOf(const WallBase& wall)
   {
      Vector<Point2F> points;
      const_cast<WallBase&>(wall).getOutlinePoints(points);
      return points;
   }
   WallBase* lastWall()
   {
      return encounter->terrain->walls.empty() ? nullptr : encounter->terrain->walls.last();
   }

   StrongRefPtr<Encounter> encounter;
   Vector<LevelGenRoom> rooms;
   Vector<JoinCall> joins;
   LevelGenWalls walls;
};

bool near(const Point2F& a, const Point2F& b)
{
   return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
}

TEST_F(LevelGenWallsFixture, StraightPiecesByShape)
{
   // From (0, 0) to (100, 0) the right-hand normal is (0, -1); thickness 10 gives h = (0, -5).
   const struct
   {
      bool styled;
      S32 shape;
      Point2F corners[4];
   } cases[] = {
       {false, 2, {Point2F(0, 5), Point2F(0, -5), Point2F(100, -5), Point2F(100, 5)}},
       {true, 0, {Point2F(0, 5), Point2F(0, -5), Point2F(100, -5), Point2F(100, 5)}},
       {true, 2, {Point2F(0, 0), Point2F(0, -5), Point2F(100, -5), Point2F(100, 0)}},
       {true, 1, {Point2F(0, 5), Point2F(0, 0), Point2F(100, 0), Point2F(100, 5)}},
   };
   for (const auto& c : cases)
   {
      rooms[0].wallEnds[0].clear();
      rooms[1].wallEnds[0].clear();
      LevelGenEdgeStyle style{c.shape, 0};
      walls.addWallSegment(Point2F(0, 0), Point2F(100, 0), 10.0f, 0, 42, 0, 1, 0, c.styled, style, nullptr, 0,
                           0);
      WallBase* wall = lastWall();
      ASSERT_NE(wall, nullptr);
      RectF box = wall->worldRect;
      F32 minY = c.corners[0].y, maxY = c.corners[0].y;
      for (const Point2F& p : c.corners)
      {
         minY = std::min(minY, p.y);
         maxY = std::max(maxY, p.y);
      }
      EXPECT_NEAR(box.point.y, minY, 1e-3f) << c.styled << " shape " << c.shape;
      EXPECT_NEAR(box.point.y + box.extent.y, maxY, 1e-3f);
      // The room entries take the outline points in their fixed rotations.
      ASSERT_EQ(rooms[0].wallEnds[0].size(), 1u);
      ASSERT_EQ(rooms[1].wallEnds[0].size(), 1u);
      const LevelGenWallEnd& first = rooms[0].wallEnds[0][0];
      const LevelGenWallEnd& second = rooms[1].wallEnds[0][0];
      EXPECT_EQ(first.edge, 42);
      for (S32 i = 0; i < 4; i++)
      {
         EXPECT_TRUE(near(first.points[i], c.corners[(i + 3) % 4])) << i;
         EXPECT_TRUE(near(second.points[i], c.corners[(i + 1) % 4])) << i;
      }
   }
   EXPECT_TRUE(joins.empty());
}

TEST_F(LevelGenWallsFixture, FlagsRoomSidesAndJoinSteps)
{
   rooms[0].sideState[1] = 2;
   rooms[1].sideState[1] = 1;
   LevelGenEdgeStyle style{0, 0};
   walls.addWallSegment(Point2F(0, 0), Point2F(0, 60), 4.0f, 1, 7, 0, 1, 3, false, style, nullptr, 1, 1);
   WallBase* wall = lastWall();
   ASSERT_NE(wall, nullptr);
   EXPECT_TRUE(wall->lowWall);
   EXPECT_EQ(wall->curtain, 3);
   EXPECT_TRUE(wall->noFog);
   EXPECT_TRUE(wall->keep);
   // A low piece is listed under side 1; only the room side in state 2 joins, at its first point.
   EXPECT_TRUE(rooms[0].wallEnds[0].empty());
   ASSERT_EQ(rooms[0].wallEnds[1].size(), 1u);
   ASSERT_EQ(joins.size(), 1u);
   EXPECT_EQ(joins[0].room, 0);
   EXPECT_EQ(joins[0].side, 1);
   EXPECT_EQ(joins[0].point, rooms[0].wallEnds[1][0].points[0]);

   // No rooms: the wall is still made; a room index beyond the records is not touched.
   walls.addWallSegment(Point2F(0, 0), Point2F(0, 60), 4.0f, 0, 7, -1, 9, 0, false, style, nullptr, 0, 0);
   EXPECT_EQ(encounter->terrain->walls.size(), 2u);
   EXPECT_EQ(lastWall()->curtain, 0);
   EXPECT_FALSE(lastWall()->keep);
}

TEST_F(LevelGenWallsFixture, SettingsChooseThePiece)
{
   const struct
   {
      bool angled, noInternal, noFoyer;
      S32 kind;
      U8 low;
      S32 points; // 0: no wall
   } cases[] = {
       {false, false, false, 1, 0, 4}, {true, false, false, 1, 0, 16}, {true, false, false, 0, 0, 4},
       {true, false, false, 1, 1, 4},  {true, false, true, 1, 0, 0},   {false, true, false, 0, 0, 0},
       {false, true, false, 1, 0, 4},  {false, false, true, 0, 0, 4},
   };
   for (const auto& c : cases)
   {
      encounter->terrain->clearWalls();
      LevelGenWallSettings settings;
      settings.angledWalls = c.angled;
      settings.noInternalWalls = c.noInternal;
      settings.noRoomFoyerWalls = c.noFoyer;
      LevelGenEdgeStyle style{0, c.kind};
      walls.addWallSegment(Point2F(0, 0), Point2F(100, 0), 6.0f, c.low, 1, -1, -1, 0, false, style, &settings,
                           0, 0);
      if (c.points == 0)
      {
         EXPECT_TRUE(encounter->terrain->walls.empty());
         continue;
      }
      ASSERT_EQ(encounter->terrain->walls.size(), 1u);
      EXPECT_EQ(S32(lastWall()->controlEdges.size()), c.points)
          << c.angled << c.noInternal << c.noFoyer << " kind " << c.kind << " low " << int(c.low);
   }
}

TEST_F(LevelGenWallsFixture, AngledPieces)
{
   const struct
   {
      Point2F b;
      S32 shape;
      F32 bulgeY; // centre line's y at the middle sample (3/7) minus the straight line
   } cases[] = {
       // Long piece: amplitude 15; the bulge goes along -n = (0, 1), or n with shape 1.
       {Point2F(200, 0), 0, 15.0f * std::sin(3.1415927f * 3.0f / 7.0f)},
       {Point2F(200, 0), 1, -15.0f * std::sin(3.1415927f * 3.0f / 7.0f)},
       // Shorter than 20: no bulge, still 16 points.
       {Point2F(15, 0), 0, 0.0f},
       // 85 long: half the ramp.
       {Point2F(85, 0), 0, 7.5f * std::sin(3.1415927f * 3.0f / 7.0f)},
   };
   for (const auto& c : cases)
   {
      rooms[0].wallEnds[0].clear();
      rooms[1].wallEnds[0].clear();
      rooms[0].sideState[0] = 2;
      rooms[1].sideState[0] = 2;
      joins.clear();
      LevelGenEdgeStyle style{c.shape, 1};
      walls.addAngledWallSegment(Point2F(0, 0), c.b, 4.0f, 0, 5, 0, 1, 0, true, style, nullptr, 0);
      WallBase* wall = lastWall();
      ASSERT_NE(wall, nullptr);
      EXPECT_FALSE(wall->lowWall);
      ASSERT_EQ(wall->controlEdges.size(), 16u);
      Vector<Point2F> points = outlineOf(*wall);
      ASSERT_EQ(points.size(), 16u);
      // Outline point 3 and point 12 are the middle sample moved by +-d t/2; their mean is the sample.
      Point2F sample(c.b.x * 3.0f / 7.0f, c.bulgeY);
      bool found = false;
      for (S32 i = 0; i < 16 && !found; i++)
         for (S32 j = 0; j < 16 && !found; j++)
            found = near((points[i] + points[j]) * 0.5f, sample) && i != j;
      EXPECT_TRUE(found) << c.b.x << " shape " << c.shape;
      ASSERT_EQ(rooms[0].wallEnds[0].size(), 1u);
      ASSERT_EQ(rooms[1].wallEnds[0].size(), 1u);
      ASSERT_EQ(joins.size(), 2u);
      EXPECT_EQ(joins[0].room, 0);
      EXPECT_EQ(joins[1].room, 1);
      // The first room joins at the second sample (on the far side), the second room at the seventh.
      EXPECT_NEAR(joins[0].point.x, c.b.x / 7.0f, 1e-3f);
      EXPECT_NEAR(joins[1].point.x, c.b.x * 6.0f / 7.0f, 1e-3f);
      EXPECT_EQ(joins[0].point, rooms[0].wallEnds[0][0].points[0]);
   }
}
} // namespace
