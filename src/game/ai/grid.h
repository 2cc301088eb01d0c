#pragma once

// The AI rating grid: square cells of 20 game units over the bounding rectangle of the game zone,
// at most 500 by 500. Each cell knows whether a unit may stand in it, which of its corners are clear
// of walls, copies of the outlines that cross it, the per-team walking distances of the flood
// searches and the planner's rating fields and memos. A grid is built once from the walls and
// scenery of a turn state and never patched; when the level changes a new grid is made.

#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "game/world/polygonSet.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "platform/types.h"

class GamePlayer;
class GameTrigger;
class ObjectBase;
class ScriptEncounter;
class TurnState;

/// What a rating window copies of a cell: flags, geometry, rating fields and walking distances.
/// The outlines and the sight and throw memos are read only from the grid's own cells, so they live
/// in GridCell alone and a window's copy stays cheap however full the memos grow.
class GridCellFields
{
public:
   static constexpr F32 kSize = 20.0f;
   static constexpr F32 kUnitSquare = 15.0f;
   static constexpr F32 kCornerRadius = 8.0f;
   static constexpr F32 kInitialTeamDistance = 3000.0f;

   /// Flags, centre, rectangles and planner fields cleared, flood distance -1; the grid that builds
   /// the cell fills in the rest.
   GridCellFields();

   /// Rating fields back to their cleared values (engage time 10000).
   void resetRating();
   bool cornerClear(S32 corner) const { return corners[corner]; }

   enum Corner
   {
      TopLeft = 0,
      TopRight = 1,
      BottomLeft = 2,
      BottomRight = 3,
   };

   bool free = false;
   bool blocked = false;
   bool clear = false;
   bool corners[4] = {false, false, false, false};
   bool outsideMissionArea = false;
   Point2F centre;
   RectF cellRect;
   RectF unitSquare;
   S32 cornerNearCount = 0;
   S32 overlapCount = 0;
   S32 column = 0;
   S32 row = 0;
   bool diagonalDownLeft = false;
   bool diagonalDownRight = false;

   // Position rating.
   Point2F focusPoint;
   F32 rating = 0.0f;
   F32 engageTime = 0.0f;
   bool ducked = false;
   bool exchangeFound = false;
   Vector<GamePlayer*> ratedEnemies;
   bool ratingNegative = false;
   bool ratingPositive = false;
   bool objectiveCredit = false;
   bool targetUnitCredit = false;

   /// The last distance written by a flood without a team; -1 until then.
   F32 floodDistance = -1.0f;
   /// Shortest walking distance from any unit of each team.
   F32 teamDistance[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

/// A grid cell: its fields, the outlines that cross it and the planner's memos. Copies are deep.
class GridCell : public GridCellFields
{
public:
   GridCell() = default;
   GridCell(const GridCell& other) = default;
   GridCell& operator=(const GridCell& other) = default;

   /// Copies only the fields, leaving this cell's outlines and memos as they are.
   void copyFields(const GridCell& other) { static_cast<GridCellFields&>(*this) = other; }

   /// Whether the middle of the edge in the given unit direction lies within 8 units of an outline.
   bool wallNearEdge(const Point2F& direction) const;

   Vector<PolygonSet> wallOutlines;

   // Indirect-fire memo (parallel lists).
   Vector<S32> throwWeaponTypes;
   Vector<Point2F> throwTargets;
   Vector<bool> throwFound;
   Vector<Point2F> throwOffsets;
   Vector<F32> throwMissDistances;
   // Sight memo (parallel lists).
   Vector<S32> sightUnitIds;
   Vector<bool> sightResults;
   Vector<bool> sightFlagA;
   Vector<Point2F> sightPositions;
   Vector<bool> sightFlagB;
   Vector<F32> sightTime1;
   Vector<F32> sightTime2;
};

class Grid : public StrongRefBase
{
public:
   static constexpr S32 kMaxCells = 500;

   Grid();
   ~Grid() override;
   Grid(const Grid&) = delete;
   Grid& operator=(const Grid&) = delete;

   /// Builds every cell. With a source the game zone is its encounter's "gameZone" and the state is
   /// the one passed; without one the zone, state and encounter are the match manager's.
   void init(ScriptEncounter* source, TurnState* state);

   Point2I cellIndexOf(F32 x, F32 y) const;
   bool inBounds(S32 column, S32 row) const
   {
      return column >= 0 && column < columns && row >= 0 && row < rows;
   }
   Point2F cellCentre(S32 column, S32 row) const;
   /// The cell at the indices, or null outside the grid.
   GridCell* cell(S32 column, S32 row) const
   {
      return inBounds(column, row) ? cells[column * kMaxCells + row] : nullptr;
   }
   /// Neighbours tried, column offset first, when a point's own cell is not free.
   static const S32 kFreeSearchOffsets[18][2];
   /// The cell holding the point, or a free one near it; null outside the grid.
   GridCell* cellAt(const Point2F& point) const;

   /// Whether a unit can walk straight from one point to the other: the cells under the segment
   /// decide where they can, the stored outlines (along the segment and 8 units to either side)
   /// elsewhere. The state is not used.
   bool lineOfMovementClear(const Point2F& from, const Point2F& to, bool skipStart, TurnState* state) const;

   /// Results of the cell tests of a line walk.
   enum LineResult
   {
      LineBlocked = 0,
      LineClear = 1,
      LineUndecided = 2,
   };
   /// Walks the cells under the segment from one cell to the other, appending every cell visited.
   S32 walkCellsOnLine(S32 fromColumn, S32 fromRow, S32 toColumn, S32 toRow, bool skipStart,
                       const Point2F& from, const Point2F& to, Vector<GridCell*>& visited) const;
   S32 testLineCell(S32 column, S32 row, const Point2F& from, const Point2F& to,
                    Vector<GridCell*>& visited) const;

   /// Enters an object into the cells around its world rectangle; see init.
   void addObjectToCells(ObjectBase& object, Vector<GridCell*>& out, bool counting, bool skipCounts,
                         const PolygonSet& outline);

   Point2F origin;
   Point2F extent;
   S32 columns = 0;
   S32 rows = 0;
   GridCell* cells[kMaxCells * kMaxCells];
   GameTrigger* missionArea = nullptr;

private:
   void deleteCells();
   void buildCells(GameTrigger& zone, TurnState& state, bool restrictToMissionArea);
   /// Enters a wall or scenery object and gives its outline to the cells it overlaps.
   void addOutline(ObjectBase& object, const PolygonSet& outline, bool skipCounts);
   bool outlinesCross(const Vector<GridCell*>& cellList, const Point2F& from, const Point2F& to) const;
};
