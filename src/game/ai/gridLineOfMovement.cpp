// The grid's straight-walk test: cells decide where they can, stored outlines elsewhere.

#include "game/ai/grid.h"

#include "game/world/angleGeometry.h"
#include "game/world/segmentHit.h"

#include <cstdlib>

// Runs the cheap cell walk first, then the outlines along the centre line, then two side lines.
// Even a walk over clear cells goes on to the outlines, because a door's outline is stored without
// affecting the cell's flags.
bool Grid::lineOfMovementClear(const Point2F& from, const Point2F& to, bool skipStart, TurnState* state) const
{
   (void)state;
   Point2I start = cellIndexOf(from.x, from.y);
   Point2I end = cellIndexOf(to.x, to.y);
   if (!cell(start.x, start.y) || !cell(end.x, end.y))
      return false;

   Vector<GridCell*> visited;
   if (walkCellsOnLine(start.x, start.y, end.x, end.y, skipStart, from, to, visited) == LineBlocked)
      return false;
   if (outlinesCross(visited, from, to))
      return false;

   // The unit has a width: test the outlines of the visited cells and their four neighbours along
   // two lines 8 units to either side.
   const U32 walked = visited.size();
   // The count is fixed beforehand because the loop appends to the same list; otherwise neighbours
   // would bring in their own neighbours. Duplicates only repeat a test.
   for (U32 i = 0; i < walked; i++)
   {
      const GridCell* c = visited[i];
      static const S32 kSides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      for (const auto& side : kSides)
         if (GridCell* neighbour = cell(c->column + side[0], c->row + side[1]))
            visited.push_back(neighbour);
   }
   Point2F d = to - from;
   d.normalizeGuarded();
   // The direction turned a quarter and scaled to 8: a walk along (1, 0) gives (0, -8), so the
   // side lines run 8 units above and below.
   Point2F offset(GridCell::kCornerRadius * d.y, -GridCell::kCornerRadius * d.x);
   if (outlinesCross(visited, from - offset, to - offset))
      return false;
   return !outlinesCross(visited, from + offset, to + offset);
}

// Tests the whole segment against each stored outline, not just the part inside the cell, so one
// outline held by several cells is tested repeatedly.
bool Grid::outlinesCross(const Vector<GridCell*>& cellList, const Point2F& from, const Point2F& to) const
{
   for (const GridCell* c : cellList)
      for (const PolygonSet& outline : c->wallOutlines)
      {
         SegmentHit hit;
         if (outline.intersectSegment(from, to, hit))
            return true;
      }
   return false;
}

S32 Grid::testLineCell(S32 column, S32 row, const Point2F& from, const Point2F& to,
                       Vector<GridCell*>& visited) const
{
   GridCell* c = cell(column, row);
   if (!c)
      return LineUndecided;
   // Recorded before the verdict, so the caller can test the outlines of clear and undecided cells
   // alike.
   visited.push_back(c);
   if (c->clear)
      return LineClear;
   // The walk steps between whole cells and may visit one the real segment misses, so a blocked
   // cell stops it only when the segment touches its rectangle.
   if (c->blocked && GameMath::segmentTouchesRect(from, to, c->cellRect))
      return LineBlocked;
   return LineUndecided;
}

S32 Grid::walkCellsOnLine(S32 fromColumn, S32 fromRow, S32 toColumn, S32 toRow, bool skipStart,
                          const Point2F& from, const Point2F& to, Vector<GridCell*>& visited) const
{
   bool undecided = false;
   // Tests one cell; false when the walk is blocked.
   auto test = [&](S32 column, S32 row)
   {
      S32 result = testLineCell(column, row, from, to, visited);
      if (result == LineUndecided)
         undecided = true;
      return result != LineBlocked;
   };
   // A skipped start cell is neither tested nor recorded. If both ends share that cell, nothing is
   // visited and the result is LineClear.
   if (!skipStart && !test(fromColumn, fromRow))
      return LineBlocked;

   const S32 dc = toColumn - fromColumn;
   const S32 dr = toRow - fromRow;
   const bool rowsMajor = std::abs(dr) > std::abs(dc);
   const S32 major = rowsMajor ? std::abs(dr) : std::abs(dc);
   const S32 minor = rowsMajor ? std::abs(dc) : std::abs(dr);
   const S32 majorStep = (rowsMajor ? dr : dc) < 0 ? -1 : 1;
   const S32 minorStep = (rowsMajor ? dc : dr) < 0 ? -1 : 1;
   S32 majorPos = rowsMajor ? fromRow : fromColumn;
   S32 minorPos = rowsMajor ? fromColumn : fromRow;
   // Cells are addressed by (major, minor) through this.
   auto at = [&](S32 a, S32 b) { return rowsMajor ? test(b, a) : test(a, b); };

   // The error term is kept doubled to stay in integers, and starting at major places the walk in
   // the middle of the first cell.
   S32 e = major;
   for (S32 i = 0; i < major; i++)
   {
      const S32 nextMajor = majorPos + majorStep;
      S32 nextMinor = minorPos;
      S32 e2 = e + 2 * minor;
      if (e2 > 2 * major)
      {
         nextMinor += minorStep;
         e2 -= 2 * major;
         // On a minor step the line also clips a cell beside the diagonal, and the sum tells which
         // one; when equal it passes through the corner and both are tested. From (0, 0) to (3, 1)
         // the second step has e 5 and e2 1, a sum of 6, so (2, 0) and (1, 1) are both tested
         // before (2, 1).
         const S32 sum = e + e2;
         if (sum < 2 * major)
         {
            if (!at(nextMajor, minorPos))
               return LineBlocked;
         }
         else if (sum > 2 * major)
         {
            if (!at(majorPos, nextMinor))
               return LineBlocked;
         }
         else if (!at(nextMajor, minorPos) || !at(majorPos, nextMinor))
            return LineBlocked;
      }
      majorPos = nextMajor;
      minorPos = nextMinor;
      if (!at(majorPos, minorPos))
         return LineBlocked;
      e = e2;
   }
   return undecided ? LineUndecided : LineClear;
}
