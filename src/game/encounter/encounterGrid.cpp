// The open-ground grid of an encounter: the game zone's rectangle less the second team's movement
// zones and the rooms, tidied (tall neighbours merged, thin strips absorbed) and cut into cells.
// Works on zone rectangles only; outlines, rotations and walls play no part. Also the encounter's
// block grid of wall variants.

#include "console/console.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/world/gameTerrain.h"
#include "math/mRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr U32 kMaxCells = 65536;

F32 right(const RectF& r)
{
   return r.point.x + r.extent.x;
}

F32 bottom(const RectF& r)
{
   return r.point.y + r.extent.y;
}

/// Touching edges do not overlap.
bool overlaps(const RectF& a, const RectF& b)
{
   return std::min(right(a), right(b)) - std::max(a.point.x, b.point.x) > 0.0f &&
          std::min(bottom(a), bottom(b)) - std::max(a.point.y, b.point.y) > 0.0f;
}

/// |d| after d is truncated towards zero, as the merge and absorb tests compare it.
F32 truncatedGap(F32 d)
{
   return std::fabs(std::trunc(d));
}

/// Spans of about 'size' from 'start' to 'end': the last takes the rest (up to twice the size).
/// False when there would be more than 'limit'.
bool splitSpan(F32 start, F32 end, F32 size, U32 limit, Vector<std::pair<F32, F32>>& spans)
{
   F32 c = start;
   while (c < end - 2.0f * size)
   {
      if (spans.size() >= limit)
         return false;
      spans.push_back(std::make_pair(c, size));
      c += size;
   }
   spans.push_back(std::make_pair(c, end - c));
   return true;
}

/// Splits the rectangle into cells unless the total would pass the limit.
bool appendCells(const RectF& rect, F32 size, U32 limit, Vector<RectF>& cells)
{
   Vector<std::pair<F32, F32>> columns;
   Vector<std::pair<F32, F32>> rows;
   if (!splitSpan(rect.point.x, right(rect), size, limit, columns) ||
       !splitSpan(rect.point.y, bottom(rect), size, limit, rows))
      return false;
   if (U64(columns.size()) * rows.size() + cells.size() > limit)
      return false;
   for (const auto& column : columns)
      for (const auto& row : rows)
         cells.push_back(RectF(column.first, row.first, column.second, row.second));
   return true;
}

/// Cuts every obstacle out of the free rectangles, one obstacle after another.
void cutObstacles(Vector<RectF>& freeRects, Vector<RectF>& obstacles)
{
   while (!obstacles.empty())
   {
      const RectF obstacle = obstacles[0];
      obstacles.erase(U32(0));
      for (U32 i = freeRects.size(); i > 0; i--)
      {
         if (!overlaps(freeRects[i - 1], obstacle))
            continue;
         const RectF piece = freeRects[i - 1];
         freeRects.erase(i - 1);
         rectMinusRect(freeRects, piece, obstacle);
      }
   }
}

/// Joins pairs of rectangles at most 200 high that lie one above the other with x, width and the
/// gap between them all within 40; starts over after each join.
void mergeTallNeighbours(Vector<RectF>& rects)
{
   bool merged = true;
   while (merged)
   {
      merged = false;
      for (U32 i = 0; i < rects.size() && !merged; i++)
      {
         if (rects[i].extent.y > 200.0f)
            continue;
         for (U32 j = rects.size() - 1; j > i; j--)
         {
            const RectF& b = rects[j];
            if (b.extent.y > 200.0f)
               continue;
            const RectF& a = rects[i];
            const bool bIsUpper = b.point.y <= a.point.y;
            const RectF& u = bIsUpper ? b : a;
            const RectF& l = bIsUpper ? a : b;
            if (truncatedGap(l.point.y - bottom(u)) >= 40.0f ||
                truncatedGap(l.point.x - u.point.x) >= 40.0f ||
                truncatedGap(l.extent.x - u.extent.x) >= 40.0f)
               continue;
            const RectF joined(std::max(u.point.x, l.point.x), u.point.y, std::min(u.extent.x, l.extent.x),
                               bottom(l) - u.point.y);
            rects[i] = joined;
            rects.erase(j);
            merged = true;
            break;
         }
      }
   }
}

bool xWithin(const RectF& a, const RectF& t)
{
   return a.point.x - t.point.x > -5.0f && right(a) - right(t) < 5.0f;
}

/// Drops strips under 30 wide; a strip under 30 high is added to the rectangles right above it
/// (or, when none, right below it) and dropped.
void absorbThinStrips(Vector<RectF>& rects)
{
   for (U32 k = rects.size(); k > 0; k--)
   {
      const U32 t = k - 1;
      const RectF strip = rects[t];
      if (strip.extent.x < 30.0f)
      {
         rects.erase(t);
         continue;
      }
      if (strip.extent.y >= 30.0f)
         continue;
      bool grown = false;
      for (U32 i = 0; i < rects.size(); i++)
      {
         RectF& a = rects[i];
         if (i == t || truncatedGap(bottom(a) - strip.point.y) >= 6.0f || !xWithin(a, strip))
            continue;
         a.extent.y = bottom(strip) - a.point.y;
         grown = true;
      }
      for (U32 i = 0; i < rects.size() && !grown; i++)
      {
         RectF& a = rects[i];
         if (i == t || truncatedGap(bottom(strip) - a.point.y) >= 6.0f || !xWithin(a, strip))
            continue;
         const F32 keptBottom = bottom(a);
         a.point.y = strip.point.y;
         a.extent.y = keptBottom - a.point.y;
      }
      rects.erase(t);
   }
}
} // namespace

void splitRectIntoCells(const RectF& rect, F32 size, Vector<RectF>& cells)
{
   if (!(size >= 1.0f) || !std::isfinite(size))
      return;
   appendCells(rect, size, kMaxCells, cells);
}

Vector<RectF> Encounter::generateGrid(F32 cellSize, const GameTerrain*) const
{
   Vector<RectF> cells;
   if (!(cellSize >= 1.0f) || !std::isfinite(cellSize))
   {
      Con::errorPrintf("generateGrid: cell size %g is below 1 or not a number", double(cellSize));
      return cells;
   }
   Vector<RectF> obstacles;
   Vector<const GameTrigger*> rooms;
   Vector<const GameTrigger*> solidRooms;
   const GameTrigger* gameZone = nullptr;
   for (const GameTrigger* trigger : triggers)
   {
      if (trigger->isMove2)
         obstacles.push_back(trigger->rect);
      if (trigger->isRoom)
         rooms.push_back(trigger);
      if (trigger->isSolidRoom)
         solidRooms.push_back(trigger);
      if (trigger->isGameZone)
         gameZone = trigger;
   }
   for (RectF& obstacle : obstacles)
      obstacle = RectF(obstacle.point.x - 120.0f, obstacle.point.y - 120.0f, obstacle.extent.x + 240.0f,
                       obstacle.extent.y + 240.0f);
   for (U32 k = rooms.size(); k > 0; k--)
   {
      const U32 grownCount = obstacles.size();
      for (U32 i = 0; i < grownCount; i++)
         if (overlaps(rooms[k - 1]->rect, obstacles[i]))
         {
            rooms.erase(k - 1);
            break;
         }
   }
   for (U32 k = rooms.size(); k > 0; k--)
      obstacles.push_back(rooms[k - 1]->rect);
   for (U32 k = solidRooms.size(); k > 0; k--)
      obstacles.push_back(solidRooms[k - 1]->rect);
   if (!gameZone)
   {
      Con::errorPrintf("generateGrid: no gamezone found");
      return cells;
   }

   Vector<RectF> freeRects;
   freeRects.push_back(gameZone->rect);
   cutObstacles(freeRects, obstacles);
   mergeTallNeighbours(freeRects);
   absorbThinStrips(freeRects);

   for (const RectF& rect : freeRects)
      if (!appendCells(rect, cellSize, kMaxCells, cells))
      {
         Con::errorPrintf("generateGrid: more than %u cells", kMaxCells);
         cells.clear();
         return cells;
      }
   for (const GameTrigger* room : rooms)
      cells.push_back(room->rect);
   if (cells.size() > kMaxCells)
   {
      Con::errorPrintf("generateGrid: more than %u cells", kMaxCells);
      cells.clear();
   }
   return cells;
}

void Encounter::randomizeBlockWalls()
{
   for (EncounterBlock& block : blockGrid)
      block.wallVariant = U8(randomIntBetween(0, 15));
}
