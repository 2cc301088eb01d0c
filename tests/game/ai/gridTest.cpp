#include "game/ai/grid.h"

#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/world/gameTerrain.h"
#include "game/world/sceneryObject.h"

#include <cmath>
#include <memory>

namespace
{
using GameTest::makeBoxWall;

/// A match manager running a turn over a game zone, and a grid built from it on demand.
class GridFixture : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      savedIgnoreDoors = gIgnoreDoorsForPathing;
      savedLotTime = gAICantLeaveLotUntilTime;
   }
   void TearDown() override
   {
      gIgnoreDoorsForPathing = savedIgnoreDoors;
      gAICantLeaveLotUntilTime = savedLotTime;
      grid = nullptr;
      manager->setGameZoneTrigger(nullptr);
      manager->setEncounter(nullptr);
      GameTest::TurnFixture::TearDown();
   }

   void useZone(const RectF& rect)
   {
      zone.reset(new GameTrigger("gameZone", rect));
      manager->setGameZoneTrigger(zone.get());
   }
   Grid& build()
   {
      grid = new Grid();
      grid->init(nullptr, nullptr);
      return *grid;
   }
   WallBase* addWall(F32 x, F32 y, F32 w, F32 h)
   {
      WallBase* wall = makeBoxWall(x, y, w, h);
      state->terrain->walls.push_back(wall);
      return wall;
   }
   SceneryObject* addScenery(const Point2F& at, F32 halfSide)
   {
      SceneryObject* object = new SceneryObject();
      object->setPosition(at);
      object->seeThrough = false;
      object->buildCollisionFrom({Point2F(-halfSide, -halfSide), Point2F(halfSide, -halfSide),
                                  Point2F(halfSide, halfSide), Point2F(-halfSide, halfSide)});
      state->objects.push_back(object);
      return object;
   }
   GridCell& at(S32 column, S32 row)
   {
      GridCell* c = grid->cell(column, row);
      EXPECT_NE(c, nullptr) << column << "," << row;
      return *c;
   }

   std::unique_ptr<GameTrigger> zone;
   StrongRefPtr<Grid> grid;
   bool savedIgnoreDoors = false;
   F32 savedLotTime = -1.0f;
};

TEST_F(GridFixture, SizeFollowsTheGameZone)
{
   const struct
   {
      RectF zone;
      S32 columns, rows;
   } cases[] = {
       {RectF(0, 0, 1000, 600), 51, 31},
       {RectF(-50, 20, 19, 18), 2, 1},
       {RectF(0, 0, 20000, 100), 500, 6},
       {RectF(0, 0, 40, 30000), 3, 500},
   };
   for (const auto& c : cases)
   {
      useZone(c.zone);
      Grid& g = build();
      EXPECT_EQ(g.columns, c.columns);
      EXPECT_EQ(g.rows, c.rows);
      EXPECT_EQ(g.origin, c.zone.point);
      // Every used entry has its cell; the first unused column stays empty.
      EXPECT_NE(g.cell(c.columns - 1, c.rows - 1), nullptr);
      if (c.columns < Grid::kMaxCells)
      {
         EXPECT_EQ(g.cells[c.columns * Grid::kMaxCells], nullptr);
      }
      EXPECT_FALSE(g.inBounds(c.columns, 0));
      EXPECT_FALSE(g.inBounds(0, -1));
   }
   // A grid built again over a smaller zone keeps only the new cells.
   useZone(RectF(0, 0, 100, 100));
   Grid& again = *grid;
   again.init(nullptr, nullptr);
   EXPECT_EQ(again.columns, 6);
   EXPECT_EQ(again.cells[2 * Grid::kMaxCells + 400], nullptr);
   // Beyond 500 cells a point is out of every query.
   useZone(RectF(0, 0, 20000, 100));
   build();
   EXPECT_EQ(grid->cellAt(Point2F(15000, 50)), nullptr);
}

TEST_F(GridFixture, WithoutAGameZoneTheGridStaysEmpty)
{
   manager->setGameZoneTrigger(nullptr);
   Grid& g = build();
   EXPECT_EQ(g.columns, 0);
   EXPECT_EQ(g.rows, 0);
   EXPECT_FALSE(g.inBounds(0, 0));
   EXPECT_EQ(g.cellAt(Point2F(0, 0)), nullptr);
   EXPECT_FALSE(g.lineOfMovementClear(Point2F(1, 1), Point2F(2, 2), false, nullptr));
}

TEST_F(GridFixture, FarAndNonNumericPointsAreOutside)
{
   useZone(RectF(0, 0, 400, 400));
   Grid& g = build();
   const F32 nan = std::nanf("");
   const Point2F points[] = {Point2F(1e30f, 50), Point2F(50, -1e30f), Point2F(nan, 50), Point2F(50, nan)};
   for (const Point2F& p : points)
   {
      Point2I index = g.cellIndexOf(p.x, p.y);
      EXPECT_FALSE(g.inBounds(index.x, index.y)) << p.x << "," << p.y;
      EXPECT_EQ(g.cellAt(p), nullptr);
      EXPECT_FALSE(g.lineOfMovementClear(Point2F(50, 50), p, false, nullptr));
   }
   // A zone of no numeric size makes no cells.
   useZone(RectF(0, 0, nan, 100));
   EXPECT_EQ(build().columns, 0);
}

TEST_F(GridFixture, CellGeometryAndStartingValues)
{
   useZone(RectF(100, 200, 400, 400));
   Grid& g = build();
   GridCell& c = at(3, 4);
   EXPECT_EQ(c.cellRect, RectF(160, 280, 20, 20));
   EXPECT_EQ(c.unitSquare, RectF(160, 280, 15, 15));
   EXPECT_EQ(c.centre, Point2F(170, 290));
   EXPECT_EQ(g.cellCentre(3, 4), c.centre);
   EXPECT_EQ(g.cellIndexOf(179.9f, 280.0f), Point2I(3, 4));
   EXPECT_EQ(g.cellIndexOf(99.0f, 199.0f), Point2I(-1, -1));
   EXPECT_EQ(c.column, 3);
   EXPECT_EQ(c.row, 4);
   EXPECT_EQ(c.floodDistance, -1.0f);
   for (S32 team = 0; team < 4; team++)
      EXPECT_EQ(c.teamDistance[team], 3000.0f) << team;
   // Rating fields start cleared; a reset puts the engage time at 10000.
   EXPECT_EQ(c.engageTime, 0.0f);
   c.rating = 3.0f;
   c.objectiveCredit = true;
   c.resetRating();
   EXPECT_EQ(c.engageTime, 10000.0f);
   EXPECT_EQ(c.rating, 0.0f);
   EXPECT_FALSE(c.objectiveCredit);
   EXPECT_TRUE(c.free);
   EXPECT_TRUE(c.clear);
   EXPECT_FALSE(c.blocked);
   EXPECT_TRUE(c.diagonalDownLeft);
   EXPECT_TRUE(c.diagonalDownRight);
   EXPECT_TRUE(c.wallOutlines.empty());
}

TEST_F(GridFixture, CornersNearAWallAndAtTheEdges)
{
   useZone(RectF(0, 0, 1000, 600));
   // 5 units left of the bottom-right corner (120, 120) of cell (5, 5), clear of its unit square.
   addWall(110, 119, 5, 2);
   build();
   const struct
   {
      S32 column, row, corner;
      bool clear;
   } cases[] = {
       {5, 5, GridCell::BottomRight, false},
       {6, 5, GridCell::BottomLeft, false},
       {5, 6, GridCell::TopRight, false},
       {6, 6, GridCell::TopLeft, false},
       {5, 5, GridCell::TopLeft, true},
       {5, 5, GridCell::BottomLeft, true},
       {4, 5, GridCell::BottomRight, true},
       {5, 6, GridCell::BottomRight, true},
       // Row 0 and column 0 have no clear top or left corners.
       {3, 0, GridCell::TopLeft, false},
       {3, 0, GridCell::TopRight, false},
       {3, 0, GridCell::BottomRight, true},
       {0, 3, GridCell::TopLeft, false},
       {0, 3, GridCell::BottomLeft, false},
       {0, 3, GridCell::BottomRight, true},
   };
   for (const auto& c : cases)
      EXPECT_EQ(at(c.column, c.row).corners[c.corner], c.clear)
          << c.column << "," << c.row << " corner " << c.corner;
   EXPECT_TRUE(at(5, 5).free);
   EXPECT_FALSE(at(5, 5).clear);
   EXPECT_FALSE(at(5, 5).blocked);
   EXPECT_FALSE(at(5, 5).diagonalDownRight);
   EXPECT_TRUE(at(5, 5).diagonalDownLeft);
   EXPECT_FALSE(at(6, 5).diagonalDownLeft);
   EXPECT_EQ(at(5, 5).wallOutlines.size(), 1u);
   EXPECT_EQ(at(5, 6).wallOutlines.size(), 1u);
   EXPECT_TRUE(at(7, 7).wallOutlines.empty());
   // Cells outside the zone are blocked with nothing clear.
   EXPECT_TRUE(at(50, 3).blocked);
   EXPECT_FALSE(at(50, 3).free);
   EXPECT_FALSE(at(49, 30).free);
}

TEST_F(GridFixture, OccupiedCellsAndTheFreeCellNearAPoint)
{
   useZone(RectF(0, 0, 400, 400));
   // A wall filling cell (5, 5) and a scenery block on cells (8..9, 8..9).
   addWall(100, 100, 20, 20);
   addScenery(Point2F(180, 180), 15);
   Grid& g = build();
   EXPECT_FALSE(at(5, 5).free);
   EXPECT_TRUE(at(5, 5).blocked);
   EXPECT_FALSE(at(8, 8).free);
   EXPECT_FALSE(at(9, 9).clear);
   EXPECT_EQ(at(8, 8).wallOutlines.size(), 1u);
   EXPECT_TRUE(at(4, 4).free);

   // The cell up-left of a taken cell comes first.
   EXPECT_EQ(g.cellAt(Point2F(110, 110)), &at(4, 4));
   // With the up-left cell taken too, the one straight up is next.
   at(4, 4).free = false;
   EXPECT_EQ(g.cellAt(Point2F(110, 110)), &at(5, 4));
   // When nothing nearby is free the last cell looked at comes back, still not free.
   for (S32 column = 3; column <= 7; column++)
      for (S32 row = 3; row <= 7; row++)
         at(column, row).free = false;
   EXPECT_EQ(g.cellAt(Point2F(110, 110)), &at(7, 7));
   // Offsets outside the grid are skipped: from (0, 0) the last in-bounds offset is (2, 2).
   for (S32 column = 0; column <= 2; column++)
      for (S32 row = 0; row <= 2; row++)
         at(column, row).free = false;
   EXPECT_EQ(g.cellAt(Point2F(5, 5)), &at(2, 2));
   EXPECT_EQ(g.cellAt(Point2F(-5, 5)), nullptr);
}

TEST_F(GridFixture, OpenableWallsRecordTheirOutlineOnly)
{
   const struct
   {
      bool ignoreDoors, open;
      size_t outlines;
   } cases[] = {
       {false, false, 1},
       {true, false, 0},
       {false, true, 0},
   };
   for (const auto& c : cases)
   {
      useZone(RectF(0, 0, 400, 400));
      state->terrain->clearWalls();
      WallBase* door = addWall(100, 100, 20, 20);
      door->isDoor = true;
      door->isOpen = c.open;
      gIgnoreDoorsForPathing = c.ignoreDoors;
      build();
      EXPECT_EQ(at(5, 5).wallOutlines.size(), c.outlines) << c.ignoreDoors << c.open;
      EXPECT_TRUE(at(5, 5).free);
      EXPECT_TRUE(at(5, 5).clear);
      EXPECT_TRUE(at(4, 4).corners[GridCell::BottomRight]);
   }
}

TEST_F(GridFixture, MissionAreaRestriction)
{
   Encounter* encounter = new Encounter();
   manager->setEncounter(encounter);
   encounter->pushTrigger(new GameTrigger("missionLot", RectF(0, 0, 100, 100)));
   useZone(RectF(0, 0, 400, 400));
   manager->turnStartTime = 500.0f;
   const struct
   {
      F32 lotTime;
      bool outside;
   } cases[] = {{-1.0f, false}, {400.0f, false}, {1000.0f, true}};
   for (const auto& c : cases)
   {
      gAICantLeaveLotUntilTime = c.lotTime;
      Grid& g = build();
      EXPECT_EQ(g.missionArea, encounter->findTrigger("missionLot"));
      EXPECT_FALSE(at(2, 2).outsideMissionArea) << c.lotTime;
      EXPECT_EQ(at(10, 10).outsideMissionArea, c.outside) << c.lotTime;
   }
}

TEST_F(GridFixture, ALevelSourceUsesItsOwnZoneAndNoMissionArea)
{
   ScriptEncounter* script = new ScriptEncounter();
   ASSERT_TRUE(script->registerWithSim());
   script->newEncounter();
   Encounter* encounter = script->getEncounter();
   encounter->pushTrigger(new GameTrigger("gameZone", RectF(0, 0, 200, 100)));
   encounter->pushTrigger(new GameTrigger("missionLot", RectF(0, 0, 20, 20)));
   manager->setEncounter(encounter);
   gAICantLeaveLotUntilTime = 100000.0f;

   StrongRefPtr<TurnState> levelState = new TurnState();
   levelState->terrain->walls.push_back(makeBoxWall(40, 40, 20, 20));
   grid = new Grid();
   grid->init(script, levelState);
   EXPECT_EQ(grid->columns, 11);
   EXPECT_EQ(grid->rows, 6);
   EXPECT_EQ(grid->missionArea, nullptr);
   EXPECT_FALSE(at(8, 3).outsideMissionArea);
   EXPECT_FALSE(at(2, 2).free);
   manager->setEncounter(nullptr);
   script->deleteObject();
}

TEST_F(GridFixture, WallNearEdgeAndCellCopies)
{
   useZone(RectF(0, 0, 400, 400));
   // A thin wall just inside cell (5, 5)'s right edge.
   addWall(118, 105, 1, 10);
   build();
   GridCell& c = at(5, 5);
   EXPECT_TRUE(c.wallNearEdge(Point2F(1, 0)));
   EXPECT_FALSE(c.wallNearEdge(Point2F(-1, 0)));
   EXPECT_FALSE(c.wallNearEdge(Point2F(0, -1)));

   // A copy is independent of its source, lists and outlines included.
   c.rating = 4.0f;
   c.sightUnitIds.push_back(7);
   GridCell copy(c);
   EXPECT_EQ(copy.rating, 4.0f);
   ASSERT_EQ(copy.wallOutlines.size(), c.wallOutlines.size());
   copy.sightUnitIds.push_back(8);
   copy.wallOutlines.clear();
   EXPECT_EQ(c.sightUnitIds.size(), 1u);
   EXPECT_FALSE(c.wallOutlines.empty());
   GridCell assigned;
   assigned = c;
   EXPECT_EQ(assigned.column, 5);
   EXPECT_TRUE(assigned.wallNearEdge(Point2F(1, 0)));
   EXPECT_EQ(assigned.sightUnitIds.size(), 1u);
}

/// Straight walks over a 400 x 400 zone.
class GridWalkFixture : public GridFixture
{
protected:
   void SetUp() override
   {
      GridFixture::SetUp();
      useZone(RectF(0, 0, 400, 400));
   }
   static Vector<Point2I> indices(const Vector<GridCell*>& cells)
   {
      Vector<Point2I> out;
      for (const GridCell* c : cells)
         out.push_back(Point2I(c->column, c->row));
      return out;
   }
};

TEST_F(GridWalkFixture, CellsWalkedUnderALine)
{
   Grid& g = build();
   const struct
   {
      Point2I from, to;
      bool skipStart;
      Vector<Point2I> cells;
      S32 result;
   } cases[] = {
       {Point2I(3, 3), Point2I(3, 3), false, {Point2I(3, 3)}, Grid::LineClear},
       {Point2I(3, 3), Point2I(3, 3), true, {}, Grid::LineClear},
       {Point2I(1, 1), Point2I(4, 1), true, {Point2I(2, 1), Point2I(3, 1), Point2I(4, 1)}, Grid::LineClear},
       // Through a corner both cells beside it are tested, the major-step one first.
       {Point2I(0, 0),
        Point2I(2, 2),
        false,
        {Point2I(0, 0), Point2I(1, 0), Point2I(0, 1), Point2I(1, 1), Point2I(2, 1), Point2I(1, 2),
         Point2I(2, 2)},
        // Cells on the grid's edge have blocked corners, so they cannot decide.
        Grid::LineUndecided},
       // Rows major, going up and left, through the corner at (60, 100).
       {Point2I(3, 6),
        Point2I(2, 3),
        false,
        {Point2I(3, 6), Point2I(3, 5), Point2I(3, 4), Point2I(2, 5), Point2I(2, 4), Point2I(2, 3)},
        Grid::LineClear},
   };
   for (const auto& c : cases)
   {
      Vector<GridCell*> visited;
      Point2F from = g.cellCentre(c.from.x, c.from.y);
      Point2F to = g.cellCentre(c.to.x, c.to.y);
      EXPECT_EQ(g.walkCellsOnLine(c.from.x, c.from.y, c.to.x, c.to.y, c.skipStart, from, to, visited),
                c.result);
      EXPECT_EQ(indices(visited), c.cells)
          << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
   }
}

TEST_F(GridWalkFixture, LineOfMovement)
{
   // A wall across x = 200 from y = 100 to 140 and a thin post at (300, 312).
   addWall(195, 100, 10, 40);
   addWall(299, 311, 2, 2);
   Grid& g = build();
   const struct
   {
      Point2F from, to;
      bool clear;
   } cases[] = {
       {Point2F(150, 120), Point2F(250, 120), false}, // through the wall
       {Point2F(150, 160), Point2F(250, 160), true},  // 20 below it
       {Point2F(150, 146), Point2F(250, 146), false}, // 6 below: the unit's width meets it
       {Point2F(250, 304), Point2F(350, 304), false}, // passes 7 above the post
       {Point2F(250, 290), Point2F(350, 290), true},  // passes 21 above it
       {Point2F(-5, 50), Point2F(50, 50), false},     // starts outside the grid
       {Point2F(50, 50), Point2F(50, 450), false},    // ends outside
       {Point2F(55, 55), Point2F(58, 52), true},      // within one cell
   };
   for (const auto& c : cases)
      EXPECT_EQ(g.lineOfMovementClear(c.from, c.to, false, nullptr), c.clear)
          << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;

   // A blocked cell across the line answers false even with no outline stored in it.
   GridCell& c = at(15, 5);
   c.blocked = true;
   c.clear = c.free = false;
   c.wallOutlines.clear();
   Vector<GridCell*> visited;
   Point2F from(250, 110), to(350, 110);
   EXPECT_EQ(g.walkCellsOnLine(12, 5, 17, 5, false, from, to, visited), Grid::LineBlocked);
   EXPECT_EQ(indices(visited).last(), Point2I(15, 5));
   EXPECT_FALSE(g.lineOfMovementClear(from, to, false, nullptr));
}
} // namespace
