/*
 * Builds the walking grid over the game zone and answers point-to-cell lookups. Cells are created
 * first, then walls and scenery are entered as outlines and counts, and only then are the flags
 * derived, because they read the finished counts and the corners of cells handled earlier. Cells
 * sit at column * 500 + row whatever the real grid size, and the column and row counts tell which
 * slots are filled.
 */
#include "game/ai/grid.h"

#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "game/world/polygonBuilder.h"
#include "game/world/sceneryObject.h"
#include "game/world/segmentHit.h"
#include "game/world/wallBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
/// The cell index along one axis. Far-off and non-numeric values give an index far outside every
/// grid instead of an out-of-range conversion.
S32 floorIndex(F32 value)
{
   // Floor rather than truncation keeps points just before the origin out of the grid: 45 gives 2,
   // while -3 gives -1 and not 0.
   const F32 index = std::floor(value / GridCell::kSize);
   if (!(index > -1.0e6f))
      return -1000000;
   return index < 1.0e6f ? S32(index) : 1000000;
}

/// Cells along an axis of the given extent: floor((extent + 1) / 20) + 1, kept to 0..500.
S32 cellCount(F32 extent)
{
   // An extent of 398 gives 20 cells and 399 gives 21, so the last column or row can reach past
   // the zone; buildCells marks such cells blocked.
   const F32 count = std::floor((extent + 1.0f) / GridCell::kSize) + 1.0f;
   if (!(count > 0.0f))
      return 0;
   return count < F32(Grid::kMaxCells) ? S32(count) : Grid::kMaxCells;
}

bool nearOutline(const PolygonSet& outline, const Point2F& point)
{
   SegmentHit hit;
   return outline.withinRadius(point, GridCell::kCornerRadius, hit);
}

Point2F bottomRightCorner(const GridCell& cell)
{
   return Point2F(cell.cellRect.point.x + GridCell::kSize, cell.cellRect.point.y + GridCell::kSize);
}

/// The wall's outline contour as one united polygon set.
PolygonSet wallOutline(WallBase& wall)
{
   Vector<Point2F> points;
   wall.getOutlinePoints(points);
   PolygonSet outline;
   PolygonBuilder builder;
   builder.reset();
   builder.addContour(points, true);
   builder.buildUnion(outline, gDefaultStrictSimple);
   return outline;
}
} // namespace

// --- GridCell --------------------------------------------------------------------------------------------

GridCellFields::GridCellFields()
{
   resetRating();
   // A newly built cell starts at 0, unlike a reset one, which holds 10000.
   engageTime = 0.0f;
}

void GridCellFields::resetRating()
{
   focusPoint = Point2F(0.0f, 0.0f);
   rating = 0.0f;
   engageTime = 10000.0f;
   ducked = false;
   exchangeFound = false;
   ratedEnemies.clear();
   ratingNegative = false;
   ratingPositive = false;
   objectiveCredit = false;
   targetUnitCredit = false;
}

// The point tested lies 10 units from the centre, so direction (1, 0) from (30, 30) tests (40,
// 30). Only outlines stored in this cell are consulted.
bool GridCell::wallNearEdge(const Point2F& direction) const
{
   Point2F point = centre + direction * (kSize / 2.0f);
   for (const PolygonSet& outline : wallOutlines)
      if (nearOutline(outline, point))
         return true;
   return false;
}

// --- Grid ------------------------------------------------------------------------------------------------

Grid::Grid()
{
   std::memset(cells, 0, sizeof(cells));
}

Grid::~Grid()
{
   deleteCells();
}

void Grid::deleteCells()
{
   // Uses the current column and row counts, so they must still describe the allocated cells here;
   // they are zeroed only afterwards, which makes a second call harmless.
   for (S32 column = 0; column < columns; column++)
      for (S32 row = 0; row < rows; row++)
         delete cells[column * kMaxCells + row];
   std::memset(cells, 0, sizeof(cells));
   columns = 0;
   rows = 0;
   missionArea = nullptr;
}

// The indices are not clamped and may lie outside the grid; cell() turns those into null.
Point2I Grid::cellIndexOf(F32 x, F32 y) const
{
   return Point2I(floorIndex(x - origin.x), floorIndex(y - origin.y));
}

Point2F Grid::cellCentre(S32 column, S32 row) const
{
   return Point2F(origin.x + GridCell::kSize * F32(column) + GridCell::kSize / 2.0f,
                  origin.y + GridCell::kSize * F32(row) + GridCell::kSize / 2.0f);
}

// The order decides which free neighbour wins: the eight adjacent cells come first, then the rows
// two above and two below.
const S32 Grid::kFreeSearchOffsets[18][2] = {
    {-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0},  {-1, 1}, {0, 1}, {1, 1}, {-2, -2},
    {-1, -2}, {0, -2}, {1, -2}, {2, -2}, {-2, 2}, {-1, 2}, {0, 2}, {1, 2}, {2, 2},
};

// A point outside the grid gives null without any search. When no neighbour is free, the result is
// the last one tried inside the grid, so a caller that needs a free cell must check the flag.
GridCell* Grid::cellAt(const Point2F& point) const
{
   Point2I index = cellIndexOf(point.x, point.y);
   GridCell* found = cell(index.x, index.y);
   if (!found || found->free)
      return found;
   for (const auto& offset : kFreeSearchOffsets)
   {
      GridCell* other = cell(index.x + offset[0], index.y + offset[1]);
      if (!other)
         continue;
      found = other;
      if (found->free)
         return found;
   }
   return found;
}

void Grid::init(ScriptEncounter* source, TurnState* state)
{
   Con::normalPrintf("starting grid init");
   // Keeps the turn state referenced until the build is over.
   StrongRefPtr<TurnState> holdState;
   // Grids are built once; should one be built again, its old cells go first.
   deleteCells();

   GameTrigger* zone = nullptr;
   bool restricted = false;
   if (source)
   {
      Encounter* encounter = source->getEncounter();
      zone = encounter ? encounter->findTrigger("gameZone") : nullptr;
   }
   else
   {
      DedavudeZozoroz* manager = DedavudeZozoroz::instance();
      state = manager ? manager->getTurnState() : nullptr;
      if (manager)
      {
         zone = manager->gameZoneTrigger();
         missionArea = manager->findTrigger("missionLot");
      }
      // The mission lot restricts cells only while the time limit is positive and later than the
      // turn's start. With a source this stays false and the mission area stays null.
      restricted = manager && missionArea && gAICantLeaveLotUntilTime > 0.0f &&
                   gAICantLeaveLotUntilTime > manager->turnStartTime;
   }
   holdState = state;
   // Without a zone or state the grid stays empty, and every cell lookup gives null.
   if (!zone || !state)
      return;
   buildCells(*zone, *state, restricted);
   Con::normalPrintf("end grid init");
}

void Grid::buildCells(GameTrigger& zone, TurnState& state, bool restrictToMissionArea)
{
   origin = zone.rect.point;
   extent = zone.rect.extent;
   columns = cellCount(extent.x);
   rows = cellCount(extent.y);

   for (S32 column = 0; column < columns; column++)
      for (S32 row = 0; row < rows; row++)
      {
         GridCell* made = new GridCell();
         F32 x = origin.x + GridCell::kSize * F32(column);
         F32 y = origin.y + GridCell::kSize * F32(row);
         made->centre = Point2F(x + GridCell::kSize / 2.0f, y + GridCell::kSize / 2.0f);
         made->cellRect = RectF(x, y, GridCell::kSize, GridCell::kSize);
         // The unit square starts at the cell's top left corner and is 15 units wide, so it is not
         // centred in the 20-unit cell.
         made->unitSquare = RectF(x, y, GridCell::kUnitSquare, GridCell::kUnitSquare);
         made->column = column;
         made->row = row;
         // Every team's slot starts high, so that a read for a team no flood served is "far".
         for (F32& distance : made->teamDistance)
            distance = GridCell::kInitialTeamDistance;
         cells[column * kMaxCells + row] = made;
      }

   // Open walls are left out, and doors too when pathing ignores them. Other doors leave their
   // outline in the cells but add nothing to the counts, so a cell under a door can still be free.
   if (state.terrain)
      for (WallBase* wall : state.terrain->walls)
         if (wall && !wall->isOpen && !(gIgnoreDoorsForPathing && wall->isDoor))
            addOutline(*wall, wallOutline(*wall), wall->isDoor);
   for (ObjectBase* object : state.objects)
      if (object && object->objectType == OT_SceneryObject)
         addOutline(*object, static_cast<SceneryObject*>(object)->outlinePolygons, false);

   for (S32 column = 0; column < columns; column++)
      for (S32 row = 0; row < rows; row++)
      {
         GridCell& c = *cells[column * kMaxCells + row];
         // A cell that is not wholly inside the zone is blocked with no clear corner, and its
         // neighbours inherit those corners.
         if (!zone.containsRect(c.cellRect))
         {
            c.free = c.clear = c.outsideMissionArea = false;
            for (bool& corner : c.corners)
               corner = false;
            c.blocked = true;
            continue;
         }
         // Each corner is shared by up to four cells but measured just once, as the bottom right
         // of one of them. The others copy it from the cell above or to the left, which this loop
         // order has already finished. Corners on the grid's top, left and bottom borders count as
         // not clear.
         GridCell* above = row > 0 ? cells[column * kMaxCells + row - 1] : nullptr;
         c.corners[GridCell::TopLeft] = above && above->corners[GridCell::BottomLeft];
         c.corners[GridCell::TopRight] = above && above->corners[GridCell::BottomRight];
         if (row == rows - 1)
         {
            c.corners[GridCell::BottomLeft] = false;
            c.corners[GridCell::BottomRight] = false;
         }
         else
         {
            GridCell* left = column > 0 ? cells[(column - 1) * kMaxCells + row] : nullptr;
            c.corners[GridCell::BottomLeft] = left && left->corners[GridCell::BottomRight];
            c.corners[GridCell::BottomRight] = c.cornerNearCount == 0;
         }
         c.free = c.overlapCount == 0;
         bool allCorners = c.corners[0] && c.corners[1] && c.corners[2] && c.corners[3];
         bool anyCorner = c.corners[0] || c.corners[1] || c.corners[2] || c.corners[3];
         // Clear and blocked are the two certain cases. A free cell with three clear corners is
         // neither, and the line walk has to leave it to the outlines.
         c.clear = c.free && allCorners;
         c.blocked = !c.free && !anyCorner;
         c.outsideMissionArea = restrictToMissionArea && !missionArea->containsPoint(c.centre);
      }

   for (S32 column = 0; column < columns; column++)
      for (S32 row = 0; row < rows; row++)
      {
         GridCell& c = *cells[column * kMaxCells + row];
         // Only downward diagonals are stored; an upward step is the same crossing seen from the
         // other cell. The neighbour must exist as well as the corner be clear.
         c.diagonalDownLeft = c.corners[GridCell::BottomLeft] && column - 1 >= 0 && row + 1 < rows;
         c.diagonalDownRight = c.corners[GridCell::BottomRight] && column + 1 < columns && row + 1 < rows;
      }
}

namespace
{
// Both ends are inclusive. For an object wholly off the grid the last index falls below the first,
// so loops over the range do nothing.
struct CellRange
{
   S32 firstColumn, lastColumn, firstRow, lastRow;
};
} // namespace

/// The cells around an object's world rectangle, one extra on every side, cut to the grid.
static CellRange cellsAround(const Grid& grid, const RectF& rect)
{
   CellRange range;
   // The extra cell is needed because corners are tested 8 units beyond the object. A wall from x
   // 42 to 58 lies in column 2, yet it spoils the corner at x 40, which is recorded by column 1.
   range.firstColumn = std::max(floorIndex(rect.point.x - grid.origin.x) - 1, 0);
   range.lastColumn =
       std::min(floorIndex(rect.point.x + rect.extent.x - grid.origin.x) + 1, grid.columns - 1);
   range.firstRow = std::max(floorIndex(rect.point.y - grid.origin.y) - 1, 0);
   range.lastRow = std::min(floorIndex(rect.point.y + rect.extent.y - grid.origin.y) + 1, grid.rows - 1);
   return range;
}

// Every overlapped cell receives the outline, doors included, so line tests still meet a door that
// left the cell free.
void Grid::addOutline(ObjectBase& object, const PolygonSet& outline, bool skipCounts)
{
   Vector<GridCell*> touched;
   addObjectToCells(object, touched, true, skipCounts, outline);
   for (GridCell* target : touched)
      target->wallOutlines.push_back(outline);
}

void Grid::addObjectToCells(ObjectBase& object, Vector<GridCell*>& out, bool counting, bool skipCounts,
                            const PolygonSet& outline)
{
   // An openable wall (skip counts) records where its outline lies but never makes a cell occupied
   // or a corner blocked.
   CellRange range = cellsAround(*this, object.worldRect);
   for (S32 column = range.firstColumn; column <= range.lastColumn; column++)
      for (S32 row = range.firstRow; row <= range.lastRow; row++)
      {
         GridCell& c = *cells[column * kMaxCells + row];
         // Storing the outline depends on the full cell, counting on the smaller unit square, so
         // an outline can cross a cell that stays free.
         if (outline.overlapsRect(c.cellRect))
         {
            out.push_back(&c);
            if (counting && !skipCounts && object.overlapsRect(c.unitSquare, false))
               c.overlapCount++;
         }
         // Tested outside the overlap check, since an outline can come within 8 units of the
         // corner without entering this cell.
         if (counting && !skipCounts && nearOutline(outline, bottomRightCorner(c)))
            c.cornerNearCount++;
      }
}
