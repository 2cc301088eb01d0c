/*
 * Checks the terrain's cell grid and the walls it indexes, from outline to stored record. An
 * outline becomes control edges relative to the wall's position, building turns those into world
 * edges, and rebuilding the cells enters each wall in the grid squares it covers; tests that
 * change control points, position or walls directly run the matching rebuild before they look at
 * the result. Records are written to memory, read back and compared byte for byte, and are also
 * cut or altered to pin down what a reader accepts. Non-finite numbers recur throughout, since
 * zones and walls can carry them and the cell arithmetic must still be defined.
 */
#include "game/world/gameTerrain.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/world/encounterLight.h"
#include "game/world/segmentHit.h"
#include "game/world/wallBase.h"
#include "support/testSupport.h"

#include <cmath>
#include <limits>
#include <memory>

namespace
{
class Terrain : public GameTest::ManagerFixture
{
};

TEST_F(Terrain, GridSizes)
{
   // A dimension gives its whole number of sides plus one: 3000 / 40 = 75 makes 76 columns, and
   // 100 / 40 = 2.5 makes 3. A width of 10000 would need far more than 100 columns at side 40, so
   // the side grows to 100 and the count is held at 100. Non-finite widths leave the side at 40
   // and give 0, 100 or -1 columns.
   const struct
   {
      F32 width, height, side;
      S32 columns, rows;
   } cases[] = {{3000, 2000, 40, 76, 51},
                {10000, 500, 100, 100, 6},
                {100, 100, 40, 3, 3},
                // A damaged zone: the counts stay within the grid, the side a number.
                {std::numeric_limits<F32>::quiet_NaN(), 100, 40, 0, 3},
                {std::numeric_limits<F32>::infinity(), 100, 40, 100, 3},
                {-std::numeric_limits<F32>::infinity(), 100, 40, -1, 3}};
   for (const auto& c : cases)
   {
      GameTerrain terrain;
      terrain.rebuildCells(RectF(0, 0, c.width, c.height), nullptr);
      ASSERT_TRUE(terrain.grid);
      EXPECT_EQ(terrain.grid->cellSide, c.side) << c.width;
      EXPECT_EQ(terrain.grid->columns, c.columns) << c.width;
      EXPECT_EQ(terrain.grid->rows, c.rows) << c.width;
   }
}

TEST_F(Terrain, SegmentWalks)
{
   GameTerrain terrain;
   terrain.rebuildCells(RectF(0, 0, 400, 400), nullptr);
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   // Cells are 40 wide, so going from x = 5 to 85 touches columns 0, 1 and 2. The diagonal passes
   // exactly through the corners (40, 40) and (80, 80) and gives 5 cells, not 3, because the walk
   // moves along one axis at a time. Columns left of the grid are counted as well: -50 lies in
   // column -2, giving 3 cells up to column 0. A segment that is not a number or is far too long
   // gives none.
   const struct
   {
      Point2F from, to;
      U32 cells;
   } cases[] = {
       {Point2F(5, 5), Point2F(30, 30), 1},  {Point2F(0, 0), Point2F(0, 0), 1},
       {Point2F(5, 5), Point2F(85, 5), 3},   {Point2F(5, 5), Point2F(85, 85), 5},
       {Point2F(nan, 5), Point2F(85, 5), 0}, {Point2F(5, 5), Point2F(2000000, 5), 0},
       {Point2F(85, 85), Point2F(5, 5), 5},  {Point2F(-50, 5), Point2F(5, 5), 3},
   };
   for (const auto& c : cases)
   {
      Vector<Point2I> cells;
      terrain.grid->cellsAlongSegment(c.from, c.to, cells);
      EXPECT_EQ(cells.size(), c.cells) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
   }
}

TEST_F(Terrain, WallsAreListedInTheCellsTheyCover)
{
   StrongRefPtr<TurnState> state(new TurnState());
   // Across the border between columns 0 and 1 (side 40).
   WallBase* wall = GameTest::makeBoxWall(30, 10, 20, 5);
   // The wall has to be in the list before the rebuild, which is what enters it in the cells.
   state->terrain->walls.push_back(wall);
   state->terrain->rebuildCells(RectF(0, 0, 400, 400), state);
   GameTerrainGrid& grid = *state->terrain->grid;
   EXPECT_TRUE(grid.cell(0, 0).walls.contains(wall));
   EXPECT_TRUE(grid.cell(1, 0).walls.contains(wall));
   EXPECT_FALSE(grid.cell(2, 0).walls.contains(wall));
   EXPECT_FALSE(grid.cell(0, 1).walls.contains(wall));
   // The link runs both ways: the wall knows its cells just as they know it. It covers x from 30
   // to 50 and y from 10 to 15, so it crosses the border at x = 40 but stays above the one at y =
   // 40.
   EXPECT_EQ(wall->cells.size(), 2u);
}

TEST_F(Terrain, ZonesOfNoFiniteSizeListNoCells)
{
   // A zone that is not a number or lies out of range puts the walls in no cell, and the cell
   // arithmetic stays defined (the sanitizer tree runs this too).
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   const F32 inf = std::numeric_limits<F32>::infinity();
   const RectF zones[] = {
       RectF(nan, 0, 400, 400),  RectF(inf, inf, 400, 400), RectF(3.4e38f, 3.4e38f, -inf, -inf),
       RectF(-inf, 0, 400, 400), RectF(0, 0, nan, nan),     RectF(-1e30f, -1e30f, 400, 400)};
   for (const RectF& zone : zones)
   {
      // Each zone gets its own state and wall, so cells from an earlier rebuild cannot affect the
      // result.
      StrongRefPtr<TurnState> state(new TurnState());
      WallBase* wall = GameTest::makeBoxWall(30, 10, 20, 5);
      state->terrain->walls.push_back(wall);
      state->terrain->rebuildCells(zone, state);
      EXPECT_TRUE(wall->cells.empty()) << zone.point.x << " " << zone.extent.x;
      // Both lookups append to the same list, so one check at the end covers the point and the
      // rectangle. Each of them would meet the wall if it were in the grid.
      Vector<ObjectBase*> found;
      state->terrain->grid->gatherAtPoint(Point2F(35, 12), found, nullptr, CF_Walls);
      state->terrain->grid->gatherInRect(RectF(0, 0, 100, 100), found, nullptr, CF_Walls);
      EXPECT_TRUE(found.empty()) << zone.point.x << " " << zone.extent.x;
   }
}

TEST_F(Terrain, WallOutlinesAndBuilds)
{
   WallBase wall;
   wall.setOutline({Point2F(0, 0), Point2F(0, 50), Point2F(100, 50), Point2F(100, 0)});
   wall.buildWorldEdges();
   EXPECT_EQ(wall.worldEdges.size(), 4u);
   EXPECT_TRUE(wall.containsPoint(Point2F(50, 25)));
   EXPECT_FALSE(wall.containsPoint(Point2F(150, 25)));
   // The segment enters through the left edge at x = 0, which is 50 from its start at x = -50.
   SegmentHit hit;
   ASSERT_TRUE(wall.intersectSegment(Point2F(-50, 25), Point2F(50, 25), hit));
   EXPECT_FLOAT_EQ(hit.distance, 50.0f);
   EXPECT_EQ(hit.object, &wall);

   // One curved edge of six subdivisions: six pieces fine, two coarse.
   WallBase curved;
   // Only edge 0 is bent. The two straight edges count as one piece each whatever their
   // subdivisions, so the totals are 6 + 2 = 8, then 2 + 2 = 4 when coarse, and 1 + 2 = 3 with a
   // single subdivision. The falling totals also show that each build replaces the previous edges.
   curved.setOutline({Point2F(0, 0), Point2F(100, 0), Point2F(100, 100)});
   curved.controlEdges[0].control1 = Point2F(30, -30);
   curved.controlEdges[0].subdivisions = 6;
   curved.buildWorldEdges();
   EXPECT_EQ(curved.worldEdges.size(), 8u);
   curved.buildWorldEdgesCoarse();
   EXPECT_EQ(curved.worldEdges.size(), 4u);
   curved.controlEdges[0].subdivisions = 1;
   curved.buildWorldEdges();
   EXPECT_EQ(curved.worldEdges.size(), 3u);
}

TEST_F(Terrain, WallOutlinesTakeTheirCornerAndOrder)
{
   // Points that wind the other way are reversed; the box corner becomes the position.
   struct Row
   {
      const char* what;
      Vector<Point2F> points;
      Point2F firstStart;
   } rows[] = {
       {"kept", {{30, 40}, {30, 90}, {130, 90}, {130, 40}}, Point2F(0, 0)},
       {"reversed", {{30, 40}, {130, 40}, {130, 90}, {30, 90}}, Point2F(0, 50)},
   };
   for (const Row& row : rows)
   {
      WallBase wall;
      // A leftover rotation is set on purpose, to show that a new outline clears it.
      wall.rotation = 30.0f;
      wall.setOutline(row.points);
      EXPECT_EQ(wall.position, Point2F(30, 40)) << row.what;
      EXPECT_EQ(wall.rotation, 0.0f) << row.what;
      EXPECT_EQ(wall.worldRect, RectF(30, 40, 100, 50)) << row.what;
      ASSERT_EQ(wall.controlEdges.size(), 4u) << row.what;
      // In the reversed row the last point, (30, 90), comes first; less the corner (30, 40) that
      // is (0, 50). The last edge must end where the first begins, so the outline is closed.
      EXPECT_EQ(wall.controlEdges[0].start, row.firstStart) << row.what;
      EXPECT_EQ(wall.controlEdges[3].end, row.firstStart) << row.what;
      EXPECT_EQ(wall.controlEdges[0].subdivisions, 8) << row.what;
   }
}

TEST_F(Terrain, WallBoundsHoldEveryControlPointThroughTheTransform)
{
   WallBase wall;
   wall.setOutline({Point2F(0, 0), Point2F(0, 50), Point2F(100, 50), Point2F(100, 0)});
   // A curve on the left edge bulges out to x = -20.
   wall.controlEdges[0].control1 = Point2F(-20, 10);
   wall.position = Point2F(10, 20);
   wall.scale = Point2F(2, 1);
   // The fields were changed directly, so the rectangles are stale until this call.
   wall.updateWorldRect();
   // Locally x runs from the control point at -20 to 100, a width of 120. Doubling and adding the
   // position 10 gives -30 and a width of 240; y is only moved by 20. The control point itself is
   // enclosed, even where the curve does not reach it.
   EXPECT_EQ(wall.worldRect, RectF(-30, 20, 240, 50));
   EXPECT_EQ(wall.localRect, RectF(-20, 0, 120, 50));
}

TEST_F(Terrain, AWallIsWithinARadiusWhenItHoldsThePointOrAnEdgePassesNear)
{
   WallBase wall;
   wall.setOutline({Point2F(0, 0), Point2F(0, 50), Point2F(100, 50), Point2F(100, 0)});
   wall.buildWorldEdges();
   // The edge is an index into the outline, whose edge 1 runs along y = 50 and edge 2 along x =
   // 100. The near points are 5 and 3 away, within the radius of 6, and the last is 10 away. A
   // point inside reports edge 0 whatever the distance.
   struct Row
   {
      Point2F point;
      F32 radius;
      bool within;
      U64 edge;
   } rows[] = {
       {{50, 25}, 1, true, 0},  // inside
       {{50, 55}, 6, true, 1},  // near the top edge
       {{103, 25}, 6, true, 2}, // near the right edge
       {{50, 60}, 6, false, 0},
   };
   for (const Row& row : rows)
   {
      SegmentHit hit;
      const bool within = wall.withinRadius(row.point, row.radius, hit);
      EXPECT_EQ(within, row.within) << row.point.x << " " << row.point.y;
      // The hit is checked only on success; a miss promises nothing about its contents.
      if (!within)
         continue;
      EXPECT_EQ(hit.object, &wall);
      // The reported point is the one asked about, not the nearest point on the wall.
      EXPECT_EQ(hit.point, row.point);
      EXPECT_EQ(hit.part, row.edge) << row.point.x << " " << row.point.y;
   }
}

TEST_F(Terrain, BakingAWallsRotationMovesItsControlPoints)
{
   WallBase wall;
   wall.setOutline({Point2F(0, 0), Point2F(10, 0), Point2F(10, 20)});
   wall.controlEdges[1].control1 = Point2F(12, 5);
   wall.position = Point2F(100, 100);
   wall.scale = Point2F(2, 2);
   // Without a rotation nothing is baked, the scale neither.
   wall.bakeTransform();
   EXPECT_EQ(wall.scale, Point2F(2, 2));
   EXPECT_EQ(wall.controlEdges[0].end, Point2F(10, 0));

   wall.rotation = 90.0f;
   wall.bakeTransform();
   EXPECT_EQ(wall.rotation, 0.0f);
   // The scale has gone into the control points and must return to 1, or it would be applied a
   // second time when the world edges are built. The position stays, as the turn is about the
   // wall's own origin.
   EXPECT_EQ(wall.scale, Point2F(1, 1));
   EXPECT_EQ(wall.position, Point2F(100, 100));
   // (10, 0) turned a quarter and doubled, about the wall's own origin.
   EXPECT_NEAR(wall.controlEdges[0].end.x, 0.0f, 1e-3f);
   // The absolute value leaves the direction of the turn open; only the length of 20 is fixed.
   EXPECT_NEAR(std::fabs(wall.controlEdges[0].end.y), 20.0f, 1e-3f);
   // A control point on its end follows the end; one off it turns on its own.
   EXPECT_TRUE(wall.controlEdges[0].isStraight());
   EXPECT_EQ(wall.controlEdges[1].control2, wall.controlEdges[1].end);
   EXPECT_NE(wall.controlEdges[1].control1, Point2F(12, 5));
}

TEST_F(Terrain, WallRecordsKeepStorageOrientation)
{
   WallBase wall(true, 3);
   wall.setOutline({Point2F(0, 0), Point2F(0, 50), Point2F(100, 50), Point2F(100, 0)});
   wall.recordNumber = 21;
   wall.recordFlag2 = true;
   // Noted before writing, because a record has one fixed winding. If the wall already has it, the
   // edges come back in the same order; if not, the first edge must differ, and the comparison
   // further down covers both cases.
   bool storedAsIs = wall.isInStorageOrientation();
   std::string bytes = GameTest::bytesOf([&](Stream& s) { wall.writeWall(s); });
   std::unique_ptr<MemStream> stream(GameTest::readerOf(bytes));
   WallBase read;
   ASSERT_TRUE(read.readWall(*stream));
   EXPECT_TRUE(read.isInStorageOrientation());
   EXPECT_TRUE(read.lowWall);
   EXPECT_EQ(read.curtain, 3);
   EXPECT_EQ(read.recordNumber, 21);
   EXPECT_TRUE(read.recordFlag2);
   EXPECT_EQ(read.controlEdges.size(), 4u);
   EXPECT_EQ(read.controlEdges[0].end == wall.controlEdges[0].end, storedAsIs);
   EXPECT_EQ(GameTest::bytesOf([&](Stream& s) { read.writeWall(s); }), bytes);

   // A NaN position reads as the origin; a cut record is refused.
   std::string nanBytes = bytes;
   F32 nan = std::numeric_limits<F32>::quiet_NaN();
   // The position starts at byte 27, after 16 bytes of rectangle, 3 single bytes and 8 of scale.
   // Only its x is overwritten.
   nanBytes.replace(4 * 4 + 3 + 8, 4, reinterpret_cast<const char*>(&nan), 4);
   std::unique_ptr<MemStream> nanStream(GameTest::readerOf(nanBytes));
   WallBase nanWall;
   ASSERT_TRUE(nanWall.readWall(*nanStream));
   EXPECT_EQ(nanWall.position, Point2F(0, 0));
   // Forty bytes end inside the edge count, which takes bytes 39 to 42, so the reader runs out
   // before it reaches any edge.
   std::string cut = bytes.substr(0, 40);
   std::unique_ptr<MemStream> cutStream(GameTest::readerOf(cut));
   WallBase cutWall;
   EXPECT_FALSE(cutWall.readWall(*cutStream));
}

TEST_F(Terrain, EarlierWallRecordsEndAtAStopByteOrAsSimpleRectangles)
{
   WallBase wall(false, 2);
   wall.setOutline({Point2F(10, 20), Point2F(10, 70), Point2F(110, 70), Point2F(110, 20)});
   // Everything is set away from its default, so a field that was not read can be told from one
   // that was: the flags default to false and the number to 14.
   wall.recordFlag1 = wall.clipExcluded = wall.recordFlag2 = wall.recordFlag3 = true;
   wall.recordNumber = 21;
   const std::string bytes = GameTest::bytesOf([&](Stream& s) { wall.writeWall(s); });
   // Rectangle, three bytes, scale, position, rotation, count and four edges of 34 bytes.
   const size_t firstStop = 16 + 3 + 8 + 8 + 4 + 4 + 4 * 34;
   ASSERT_EQ(bytes.size(), firstStop + 13);

   // A stop byte of 1 ends the record; the fields after it keep their defaults.
   struct Case
   {
      size_t stop;
      bool flag1, clipExcluded, flag2, flag3;
      S32 number;
   };
   // The 13 closing bytes alternate stop bytes with data: a stop, two flags, a stop, one flag, a
   // stop, one flag, a stop, the four-byte number and a last stop. Each offset therefore ends the
   // record just before the next group, and each row has one group more than the row before.
   const Case cases[] = {
       {firstStop, false, false, false, false, 14},  {firstStop + 3, true, true, false, false, 14},
       {firstStop + 5, true, true, true, false, 14}, {firstStop + 7, true, true, true, true, 14},
       {firstStop + 12, true, true, true, true, 21},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.stop);
      // The record is cut right behind its stop byte, so a reader that did not stop there would
      // find no more data.
      std::string earlier = bytes.substr(0, c.stop + 1);
      earlier[c.stop] = 1;
      std::unique_ptr<MemStream> stream(GameTest::readerOf(earlier));
      WallBase read;
      ASSERT_TRUE(read.readWall(*stream));
      EXPECT_EQ(read.controlEdges.size(), 4u);
      EXPECT_EQ(read.recordFlag1, c.flag1);
      EXPECT_EQ(read.clipExcluded, c.clipExcluded);
      EXPECT_EQ(read.recordFlag2, c.flag2);
      EXPECT_EQ(read.recordFlag3, c.flag3);
      EXPECT_EQ(read.recordNumber, c.number);
   }

   // A simple record ends after its flag: a plain rectangle at the record's corner.
   std::string simple = bytes.substr(0, 19);
   // Byte 18 is the last of the three single bytes after the rectangle, and nothing follows it.
   // Corner and size must then come from the rectangle alone, with scale and rotation set to plain
   // values over the 30 degrees given here.
   simple[18] = 1;
   std::unique_ptr<MemStream> simpleStream(GameTest::readerOf(simple));
   WallBase plain;
   plain.rotation = 30.0f;
   ASSERT_TRUE(plain.readWall(*simpleStream));
   EXPECT_EQ(plain.position, Point2F(10, 20));
   EXPECT_EQ(plain.rotation, 0.0f);
   EXPECT_EQ(plain.scale, Point2F(1, 1));
   ASSERT_EQ(plain.controlEdges.size(), 4u);
   const Point2F corners[4] = {Point2F(0, 0), Point2F(0, 50), Point2F(100, 50), Point2F(100, 0)};
   for (U32 i = 0; i < 4; i++)
   {
      EXPECT_EQ(plain.controlEdges[i].start, corners[i]);
      EXPECT_EQ(plain.controlEdges[i].end, corners[(i + 1) % 4]);
      EXPECT_TRUE(plain.controlEdges[i].isStraight());
   }
}

TEST_F(Terrain, WallClipRecordsGroupByTypeAndSight)
{
   struct Case
   {
      bool low, seeThroughOff, clipExcluded, visible;
      U16 key;
      bool consumed;
   };
   // The key is the curtain number times 256, plus 1 for a low wall that can be seen through: 768
   // or 769 for curtain 3. Turning see-through off brings a low wall back to 768. An excluded or
   // invisible wall keeps its key but is marked consumed from the start.
   const Case cases[] = {
       {false, false, false, true, 3 * 256, false}, {true, false, false, true, 3 * 256 + 1, false},
       {true, true, false, true, 3 * 256, false},   {false, false, true, true, 3 * 256, true},
       {false, false, false, false, 3 * 256, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.low << c.seeThroughOff << c.clipExcluded << c.visible);
      WallBase wall(c.low, 3);
      wall.seeThroughOff = c.seeThroughOff;
      wall.clipExcluded = c.clipExcluded;
      // These settings come before the build, because the build fills the record from them.
      wall.setVisible(c.visible);
      wall.setOutline({Point2F(0, 0), Point2F(0, 50), Point2F(100, 50)});
      WallClipRecord record;
      ASSERT_TRUE(wall.buildWorldEdges(&record));
      EXPECT_EQ(record.wall, &wall);
      EXPECT_EQ(record.edgeCount, 3);
      EXPECT_EQ(record.groupKey, c.key);
      EXPECT_EQ(record.consumed, c.consumed);
      // Each world edge carries the same see-through bit as the lowest bit of the group key.
      for (const WallWorldEdge& edge : wall.worldEdges)
         EXPECT_EQ(edge.seeThrough, c.key & 1);
   }
}

TEST_F(Terrain, WallListsReadAndWrite)
{
   GameTerrain terrain;
   terrain.walls.push_back(GameTest::makeBoxWall(0, 0, 10, 100));
   terrain.walls.push_back(GameTest::makeBoxWall(50, 0, 10, 100, true));
   std::string bytes = GameTest::bytesOf([&](Stream& s) { terrain.writeWalls(s); });
   std::unique_ptr<MemStream> stream(GameTest::readerOf(bytes));
   GameTerrain read;
   U32 before = read.revision;
   ASSERT_TRUE(read.readWalls(*stream));
   EXPECT_EQ(read.walls.size(), 2u);
   // Reading has to change the revision, so that a list replaced by a read can be told from the
   // one before it.
   EXPECT_NE(read.revision, before);
   EXPECT_EQ(GameTest::bytesOf([&](Stream& s) { read.writeWalls(s); }), bytes);

   // The first four bytes are the wall count. The list is read into a terrain that already holds
   // two walls, so finding it empty shows that a failed read leaves neither the old walls nor part
   // of the new ones.
   S32 lie = 1000000;
   std::string inflated = bytes;
   inflated.replace(0, 4, reinterpret_cast<const char*>(&lie), 4);
   std::unique_ptr<MemStream> inflatedStream(GameTest::readerOf(inflated));
   EXPECT_FALSE(read.readWalls(*inflatedStream));
   EXPECT_TRUE(read.walls.empty());
}

TEST_F(Terrain, AWallOfInfiniteScaleIsSkippedWithAWarning)
{
   GameTerrain terrain;
   terrain.walls.push_back(GameTest::makeBoxWall(0, 0, 10, 100));
   terrain.walls.push_back(GameTest::makeBoxWall(50, 0, 10, 100));
   terrain.walls[0]->scale.x = std::numeric_limits<F32>::infinity();
   std::string bytes = GameTest::bytesOf([&](Stream& s) { terrain.writeWalls(s); });
   std::unique_ptr<MemStream> stream(GameTest::readerOf(bytes));
   GameTerrain read;
   // The capture has to exist before the read, which is when the warning is printed.
   VL2Test::ConsoleCapture console;
   ASSERT_TRUE(read.readWalls(*stream));
   EXPECT_TRUE(console.contains("Wall 0 has weird scale, ignoring."));
   ASSERT_EQ(read.walls.size(), 1u);
   // The read still succeeds, and the second wall moves up to index 0; its x of 50 shows which one
   // was kept.
   EXPECT_EQ(read.walls[0]->worldRect.point.x, 50.0f);
}

TEST_F(Terrain, RectangleHelpers)
{
   Vector<RectF> strips;
   // A hole in the middle leaves four strips, and their areas must add up to 10000 - 400 = 9600.
   rectMinusRect(strips, RectF(0, 0, 100, 100), RectF(40, 40, 20, 20));
   ASSERT_EQ(strips.size(), 4u);
   F32 area = 0.0f;
   for (const RectF& r : strips)
      area += r.extent.x * r.extent.y;
   EXPECT_FLOAT_EQ(area, 100.0f * 100.0f - 20.0f * 20.0f);

   GameTerrain terrain;
   terrain.walls.push_back(GameTest::makeBoxWall(0, 0, 10, 10));
   terrain.walls.push_back(GameTest::makeBoxWall(500, 500, 10, 10));
   terrain.walls[1]->isOpen = true;
   EXPECT_TRUE(terrain.anyWallInRect(RectF(5, 5, 10, 10)));
   EXPECT_FALSE(terrain.anyWallInRect(RectF(10, 10, 10, 10))) << "touching is no overlap";
   EXPECT_FALSE(terrain.anyWallInRect(RectF(505, 505, 10, 10))) << "open walls do not count";
   // The rectangle runs from -10 to 30 on both axes, so the wall at 500 is dropped. The one that
   // stays ends up with its corner at (-10, -10), not at (0, 0) where it stood.
   terrain.cropToRect(RectF(-10, -10, 40, 40));
   ASSERT_EQ(terrain.walls.size(), 1u);
   EXPECT_EQ(terrain.walls[0]->worldRect.point, Point2F(-10, -10));
}

TEST_F(Terrain, CopiesAreIndependent)
{
   StrongRefPtr<TurnState> state(new TurnState());
   state->terrain->walls.push_back(GameTest::makeBoxWall(30, 10, 20, 5));
   state->terrain->lights.push_back(new EncounterLight());
   state->terrain->rebuildCells(RectF(0, 0, 400, 400), state);
   StrongRefPtr<TurnState> copy(new TurnState());
   state->copyTo(*copy);
   ASSERT_EQ(copy->terrain->walls.size(), 1u);
   WallBase* copied = copy->terrain->walls[0];
   EXPECT_NE(copied, state->terrain->walls[0]);
   // The copy's grid must list the copy's own wall. If the cells were taken over as they are, they
   // would point at walls of the original state, which may be gone before the copy is.
   EXPECT_TRUE(copy->terrain->grid->cell(0, 0).walls.contains(copied));
   EXPECT_FALSE(copy->terrain->grid->cell(0, 0).walls.contains(state->terrain->walls[0]));
   EXPECT_EQ(copy->terrain->lights.size(), 1u);
   // The revision is carried over, since the copy has the same content.
   EXPECT_EQ(copy->terrain->revision, state->terrain->revision);
}
} // namespace
