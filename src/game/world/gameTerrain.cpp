#include "game/world/gameTerrain.h"

#include "core/stream/stream.h"
#include "core/util/consoleSeam.h"
#include "core/util/threadScratchVector.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/match/wallClipper.h"
#include "game/world/angleGeometry.h"
#include "game/world/encounterLight.h"
#include "game/world/gamePlayer.h"
#include "game/world/recordCounts.h"
#include "game/world/sceneryObject.h"
#include "game/world/segmentHit.h"
#include "game/world/wallBase.h"
#include "game/world/wallDebris.h"
#include "math/mRandom.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
std::atomic<U32> gTerrainRevisionCounter{0};

bool& visitFlag(ObjectBase* object)
{
   if (object->objectType == OT_WallBase)
      return static_cast<WallBase*>(object)->visited;
   return static_cast<SceneryObject*>(object)->visited;
}

/// Cells this far from the origin lie outside every grid (which has at most 100 a side).
const F32 kFarCell = 16777216.0f;

/// The cell of a coordinate given in cells. Every input has one: a coordinate beyond kFarCell cells,
/// infinite or not a number (a zone of no finite size) is held at kFarCell outside every grid, so
/// the conversion to an integer stays defined and loops over a range stay short.
S32 floorCell(F32 value)
{
   if (std::isnan(value))
      return -S32(kFarCell);
   return S32(std::clamp(std::floor(value), -kFarCell, kFarCell));
}

bool coordinateWalkable(F32 value)
{
   return !std::isnan(value) && value >= -1000000.0f && value <= 1000000.0f;
}
} // namespace

bool rectsOverlapPositive(const RectF& a, const RectF& b)
{
   F32 overlapX = std::min(a.point.x + a.extent.x, b.point.x + b.extent.x) - std::max(a.point.x, b.point.x);
   F32 overlapY = std::min(a.point.y + a.extent.y, b.point.y + b.extent.y) - std::max(a.point.y, b.point.y);
   return overlapX > 0.0f && overlapY > 0.0f;
}

// --- the grid ----------------------------------------------------------------------------------------------

void GameTerrainGrid::cellsAlongSegment(const Point2F& from, const Point2F& to, Vector<Point2I>& out) const
{
   if (!coordinateWalkable(from.x) || !coordinateWalkable(from.y) || !coordinateWalkable(to.x) ||
       !coordinateWalkable(to.y))
      return;
   F32 s = cellSide;
   Point2F a(from.x - originX, from.y - originY);
   Point2F c(to.x - originX, to.y - originY);
   S32 u = floorCell(a.x / s), v = floorCell(a.y / s);
   S32 w = floorCell(c.x / s), z = floorCell(c.y / s);
   S32 sx = c.x > a.x ? 1 : (c.x < a.x ? -1 : 0);
   S32 sy = c.y > a.y ? 1 : (c.y < a.y ? -1 : 0);
   F32 dx = std::fabs(c.x - a.x);
   F32 dy = std::fabs(c.y - a.y);
   F32 toBorderX = sx < 0 ? a.x - F32(u) * s : F32(u) * s + s - a.x;
   F32 toBorderY = sy < 0 ? a.y - F32(v) * s : F32(v) * s + s - a.y;
   // A zero delta gives an infinite parameter: that axis never steps.
   F32 tx = toBorderX / dx;
   F32 ty = toBorderY / dy;
   F32 stepX = s / dx;
   F32 stepY = s / dy;
   bool haveLast = false;
   Point2I last;
   // Each step moves one cell towards the end cell, so the walk ends within their distance.
   S32 limit = std::abs(w - u) + std::abs(z - v) + 2;
   for (S32 guard = 0; guard <= limit; guard++)
   {
      if (!haveLast || last.x != u || last.y != v)
      {
         out.push_back(Point2I(u, v));
         last = Point2I(u, v);
         haveLast = true;
      }
      if (u == w && v == z)
         return;
      if (tx <= ty)
      {
         tx += stepX;
         if (u != w)
            u += sx;
      }
      else
      {
         ty += stepY;
         if (v != z)
            v += sy;
      }
   }
}

void GameTerrainGrid::cellsOfObject(ObjectBase& object, Vector<Point2I>& out) const
{
   const RectF& r = object.worldRect;
   F32 s = cellSide;
   S32 i0 = floorCell((r.point.x - originX) / s), j0 = floorCell((r.point.y - originY) / s);
   S32 i1 = floorCell((r.point.x + r.extent.x - originX) / s);
   S32 j1 = floorCell((r.point.y + r.extent.y - originY) / s);
   // The cells beside the rectangle too, within the grid: a rectangle far outside it (or not a
   // number) visits none.
   for (S32 i = std::max(i0 - 1, 0); i <= std::min(i1 + 1, columns - 1); i++)
      for (S32 j = std::max(j0 - 1, 0); j <= std::min(j1 + 1, rows - 1); j++)
      {
         RectF square(originX + F32(i) * s, originY + F32(j) * s, s, s);
         if (object.overlapsRect(square, false))
            out.push_back(Point2I(i, j));
      }
}

namespace
{
/// The cell list of one segment walk, kept per thread. No walk runs inside another.
struct SegmentCellsTag;
Vector<Point2I>& segmentCells()
{
   return threadScratchVector<Point2I, SegmentCellsTag>();
}

/// Gathers the closed walls, then (with CF_Scenery) the active scenery, of the used cells that
/// 'forEachCell' visits, each object once and in the order of the cells; the visit marks are
/// cleared again from 'start' on (or all of the list).
template<typename ForEachCell>
void gatherFromCells(ForEachCell forEachCell, Vector<ObjectBase*>& candidates, const ObjectBase* ignored,
                     S32 flags, bool clearFlags)
{
   const U32 start = candidates.size();
   forEachCell(
       [&](GameTerrainCell& cell)
       {
          for (ObjectBase* object : cell.walls)
          {
             WallBase* wall = static_cast<WallBase*>(object);
             if (wall->isOpen || wall->visited || object == ignored)
                continue;
             wall->visited = true;
             candidates.push_back(object);
          }
       });
   if (flags & CF_Scenery)
      forEachCell(
          [&](GameTerrainCell& cell)
          {
             for (ObjectBase* object : cell.scenery)
             {
                SceneryObject* scenery = static_cast<SceneryObject*>(object);
                if (scenery->visited || object == ignored || object->deactivated)
                   continue;
                scenery->visited = true;
                candidates.push_back(object);
             }
          });
   for (U32 k = clearFlags ? start : 0; k < candidates.size(); k++)
   {
      ObjectBase* object = candidates[k];
      if (object->objectType == OT_WallBase || object->objectType == OT_SceneryObject)
         visitFlag(object) = false;
   }
}
} // namespace

void GameTerrainGrid::gatherInCells(const Vector<Point2I>& list, Vector<ObjectBase*>& candidates,
                                    const ObjectBase* ignored, S32 flags, bool clearFlags)
{
   auto forEachCell = [&](auto visit)
   {
      for (const Point2I& c : list)
         if (isUsedCell(c.x, c.y))
            visit(cell(c.x, c.y));
   };
   gatherFromCells(forEachCell, candidates, ignored, flags, clearFlags);
}

void GameTerrainGrid::gatherAlongSegment(const Point2F& from, const Point2F& to,
                                         Vector<ObjectBase*>& candidates, const ObjectBase* ignored,
                                         S32 flags, bool clearFlags)
{
   Vector<Point2I>& list = segmentCells();
   cellsAlongSegment(from, to, list);
   gatherInCells(list, candidates, ignored, flags, clearFlags);
}

void GameTerrainGrid::gatherAtPoint(const Point2F& point, Vector<ObjectBase*>& candidates,
                                    const ObjectBase* ignored, S32 flags)
{
   Vector<Point2I> list;
   list.push_back(
       Point2I(floorCell((point.x - originX) / cellSide), floorCell((point.y - originY) / cellSide)));
   gatherInCells(list, candidates, ignored, flags, true);
}

void GameTerrainGrid::gatherInRect(const RectF& rect, Vector<ObjectBase*>& candidates,
                                   const ObjectBase* ignored, S32 flags)
{
   // The used cells the rectangle covers, column by column; cells outside the grid hold nothing.
   const S32 i0 = std::max(floorCell((rect.point.x - originX) / cellSide), 0);
   const S32 j0 = std::max(floorCell((rect.point.y - originY) / cellSide), 0);
   const S32 i1 = std::min(floorCell((rect.point.x + rect.extent.x - originX) / cellSide), columns - 1);
   const S32 j1 = std::min(floorCell((rect.point.y + rect.extent.y - originY) / cellSide), rows - 1);
   auto forEachCell = [&](auto visit)
   {
      for (S32 i = i0; i <= i1; i++)
         for (S32 j = j0; j <= j1; j++)
            visit(cell(i, j));
   };
   gatherFromCells(forEachCell, candidates, ignored, flags, true);
}

ObjectBase* GameTerrainGrid::firstAlongSegment(const Point2F& from, const Point2F& to,
                                               const ObjectBase* ignored, bool exact, S32 flags)
{
   Vector<Point2I>& list = segmentCells();
   cellsAlongSegment(from, to, list);
   SegmentHit hit;
   if (flags & CF_Walls)
   {
      for (const Point2I& c : list)
      {
         if (!isUsedCell(c.x, c.y))
            continue;
         for (ObjectBase* object : cell(c.x, c.y).walls)
         {
            if (object == ignored || static_cast<WallBase*>(object)->isOpen)
               continue;
            if (!GameMath::segmentTouchesRect(from, to, object->worldRect))
               continue;
            if (!exact || object->intersectSegment(from, to, hit))
               return object;
         }
      }
   }
   if (flags & CF_Scenery)
   {
      for (const Point2I& c : list)
      {
         if (!isUsedCell(c.x, c.y))
            continue;
         for (ObjectBase* object : cell(c.x, c.y).scenery)
         {
            if (object == ignored || object->deactivated)
               continue;
            if (!GameMath::segmentTouchesRect(from, to, object->worldRect))
               continue;
            if (!exact || object->intersectSegment(from, to, hit))
               return object;
         }
      }
   }
   return nullptr;
}

// --- the terrain -------------------------------------------------------------------------------------------

GameTerrain::GameTerrain()
{
   takeNewRevision();
}

GameTerrain::~GameTerrain()
{
   delete grid;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (manager && manager->inEditorDumb())
      return;
   for (EncounterLight* light : lights)
      delete light;
   for (WallBase* wall : walls)
      delete wall;
   for (WallDebris* piece : debris)
      delete piece;
}

void GameTerrain::takeNewRevision()
{
   revision = gTerrainRevisionCounter.fetch_add(1, std::memory_order_relaxed);
}

namespace
{
/// Cells across a span, at most 100; a span that is not a number has none.
S32 cellCount(F32 span, F32 side)
{
   const F32 count = std::floor((span + 1.0f + side) / side);
   if (std::isnan(count))
      return 0;
   return count < 100.0f ? S32(std::max(count, -1.0f)) : 100;
}
} // namespace

void GameTerrain::rebuildCells(const RectF& area, TurnState* state)
{
   delete grid;
   grid = new GameTerrainGrid();
   grid->originX = area.point.x;
   grid->originY = area.point.y;
   grid->width = area.extent.x;
   grid->height = area.extent.y;
   F32 side = std::ceil(std::max(area.extent.x / 100.0f, area.extent.y / 100.0f));
   // An area that is not finite (a damaged zone) gets the smallest cells and no count past 100.
   grid->cellSide = std::isfinite(side) ? std::max(side, 40.0f) : 40.0f;
   grid->columns = cellCount(area.extent.x, grid->cellSide);
   grid->rows = cellCount(area.extent.y, grid->cellSide);
   if (!state)
      return;
   GameTerrain* source = state->terrain.get();
   if (source)
   {
      for (WallBase* wall : source->walls)
      {
         wall->cells.clear();
         grid->cellsOfObject(*wall, wall->cells);
         for (const Point2I& c : wall->cells)
            grid->cell(c.x, c.y).walls.push_back(wall);
      }
   }
   for (ObjectBase* object : state->objects)
   {
      if (object->objectType != OT_SceneryObject)
         continue;
      SceneryObject* scenery = static_cast<SceneryObject*>(object);
      scenery->occupiedCells.clear();
      grid->cellsOfObject(*scenery, scenery->occupiedCells);
      for (const Point2I& c : scenery->occupiedCells)
         grid->cell(c.x, c.y).scenery.push_back(scenery);
   }
}

U32 GameTerrain::clearWalls()
{
   for (WallBase* wall : walls)
      delete wall;
   walls.clear();
   // The grid must not keep listing the deleted walls.
   if (grid)
      for (GameTerrainCell& cell : grid->cells)
         cell.walls.clear();
   wallMesh.clear();
   takeNewRevision();
   return revision;
}

bool GameTerrain::readWalls(Stream& stream)
{
   clearWalls();
   S32 count = 0;
   // The smallest wall record is a simple one: four floats and three bytes.
   if (!readRecordCount(stream, 19, count))
      return false;
   for (S32 i = 0; i < count; i++)
   {
      WallBase* wall = new WallBase();
      if (!wall->readWall(stream))
      {
         delete wall;
         takeNewRevision();
         return false;
      }
      if (wall->scale.x == INFINITY)
      {
         Con::warnPrintf("Wall %i has weird scale, ignoring.", i);
         delete wall;
         continue;
      }
      walls.push_back(wall);
   }
   takeNewRevision();
   return true;
}

void GameTerrain::writeWalls(Stream& stream) const
{
   stream.writeU32(S32(walls.size()));
   for (const WallBase* wall : walls)
      wall->writeWall(stream);
}

bool GameTerrain::anyWallInRect(const RectF& rect) const
{
   return wallInRect(rect, nullptr, false);
}

bool GameTerrain::wallInRect(const RectF& rect, const WallBase* ignored, bool skipLow) const
{
   for (const WallBase* wall : walls)
   {
      if (wall == ignored || wall->isOpen || (skipLow && wall->lowWall))
         continue;
      if (rectsOverlapPositive(wall->worldRect, rect))
         return true;
   }
   return false;
}

void GameTerrain::cropToRect(const RectF& rect)
{
   Vector<WallBase*> kept;
   for (WallBase* wall : walls)
   {
      if (rectsOverlapPositive(wall->worldRect, rect))
         kept.push_back(wall);
      else
         delete wall;
   }
   walls = kept;
   Point2F centre(rect.point.x + rect.extent.x / 2.0f, rect.point.y + rect.extent.y / 2.0f);
   for (WallBase* wall : walls)
      wall->worldRect.point -= centre;
}

void GameTerrain::copyFrom(const GameTerrain& source, TurnState* sourceState, TurnState* destinationState)
{
   for (WallBase* wall : walls)
      delete wall;
   walls.clear();
   revision = source.revision;
   wallMesh = source.wallMesh;
   outlineEdges = source.outlineEdges;
   delete grid;
   grid = nullptr;
   // Copy-constructed: an empty grid made first would clear its 10,000 cells before the copy.
   if (source.grid)
      grid = new GameTerrainGrid(*source.grid);
   for (WallBase* original : source.walls)
   {
      WallBase* copy = new WallBase(original->lowWall, original->curtain);
      original->copyTo(copy);
      walls.push_back(copy);
      if (!grid)
         continue;
      for (const Point2I& c : copy->cells)
      {
         Vector<ObjectBase*>& list = grid->cell(c.x, c.y).walls;
         for (ObjectBase*& entry : list)
            if (entry == original)
               entry = copy;
      }
   }
   if (grid && sourceState && destinationState)
   {
      U32 count = std::min(sourceState->objects.size(), destinationState->objects.size());
      for (U32 k = 0; k < count; k++)
      {
         ObjectBase* copy = destinationState->objects[k];
         if (copy->objectType != OT_SceneryObject)
            continue;
         ObjectBase* original = sourceState->objects[k];
         for (const Point2I& c : static_cast<SceneryObject*>(copy)->occupiedCells)
            for (ObjectBase*& entry : grid->cell(c.x, c.y).scenery)
               if (entry == original)
                  entry = copy;
      }
   }
   for (EncounterLight* light : lights)
      delete light;
   lights.clear();
   // The lights' shown value follows the live match's clock, which only the main thread may read:
   // a copy made on the planner's worker keeps the source's values (the planner never shows them).
   const bool onWorker = DedavudeZozoroz::isOffMainThread();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const bool started = !onWorker && manager && manager->playbackTime > 0.0f;
   for (const EncounterLight* light : source.lights)
   {
      EncounterLight* copy = new EncounterLight(*light);
      if (!onWorker)
         copy->fade = started ? 1.0f : 0.0f;
      lights.push_back(copy);
   }
}

void GameTerrain::refreshWallMeshes()
{
   // The display builds the merged mesh from the wall clipper on the main thread when it meets a
   // revision it has not built. The display values are drawn from a generator of their own, one
   // per thread, so that no simulation stream moves and a planner's copy races with nothing.
   thread_local MRandomLCG displayValues(1);
   for (WallBase* wall : walls)
      wall->displayValue = displayValues.randomUnit();
   takeNewRevision();
}

namespace
{
bool overlapsPositively(const RectF& a, const RectF& b)
{
   F32 width = std::min(a.point.x + a.extent.x, b.point.x + b.extent.x) - std::max(a.point.x, b.point.x);
   F32 height = std::min(a.point.y + a.extent.y, b.point.y + b.extent.y) - std::max(a.point.y, b.point.y);
   return width > 0.0f && height > 0.0f;
}

/// Removed walls go through the manager's deletion list on the main thread, as casts of the
/// running tick may still hold them; a copy stepped elsewhere deletes them at once.
void retireWall(WallBase* wall)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (manager && !DedavudeZozoroz::isOffMainThread() && manager->queueDelete(wall))
      return;
   delete wall;
}
} // namespace

bool GameTerrain::cutRect(const RectF& rect)
{
   bool cut = false;
   for (U32 w = walls.size(); w > 0; w--)
   {
      WallBase* wall = walls[w - 1];
      if (wall->uncuttable || (gcmNoBlowingUpFog && wall->inFogZone))
         continue;
      if (wall->worldEdges.empty())
         wall->buildWorldEdges();
      if (!overlapsPositively(wall->worldRect, rect))
         continue;

      // The wall minus the rectangle, through the clipper.
      WallClipper& clipper = getWallClipper();
      clipper.clear();
      Vector<Point2F> contour = {rect.point, Point2F(rect.point.x, rect.point.y + rect.extent.y),
                                 rect.point + rect.extent,
                                 Point2F(rect.point.x + rect.extent.x, rect.point.y)};
      clipper.addWallWithContour(wall, contour);
      Vector<WallBase*> pieces;
      if (clipper.hasGroups())
      {
         const PolygonSet& left = clipper.groups[0]->polygon;
         for (U32 c = 0; c < left.contours().size(); c++)
         {
            const PolygonSet::Contour& part = left.contours()[c];
            // Holes cannot be walls of their own: a cut wholly inside a wall leaves its outline.
            if (part.isHole() || part.vertexCount < 3)
               continue;
            WallBase* piece = new WallBase(wall->lowWall, wall->curtain);
            wall->copyTo(piece);
            piece->controlEdges.clear();
            piece->worldEdges.clear();
            piece->cells.clear();
            piece->isCutPiece = true;
            piece->setOutline(left.contourPoints(c));
            piece->buildWorldEdges();
            if (piece->worldRect.extent.x <= 1.0f || piece->worldRect.extent.y <= 1.0f)
               delete piece;
            else
               pieces.push_back(piece);
         }
      }
      clipper.clear();

      if (grid)
         for (const Point2I& c : wall->cells)
            grid->cell(c.x, c.y).walls.remove(wall);
      walls.erase(w - 1);
      retireWall(wall);
      cut = true;

      for (WallBase* piece : pieces)
      {
         piece->cells.clear();
         if (grid)
         {
            S32 x0 = S32(std::floor((piece->worldRect.point.x - grid->originX) / grid->cellSide));
            S32 y0 = S32(std::floor((piece->worldRect.point.y - grid->originY) / grid->cellSide));
            S32 x1 = S32(std::floor((piece->worldRect.point.x + piece->worldRect.extent.x - grid->originX) /
                                    grid->cellSide));
            S32 y1 = S32(std::floor((piece->worldRect.point.y + piece->worldRect.extent.y - grid->originY) /
                                    grid->cellSide));
            if (x0 < 0 || y0 < 0 || x1 > 99 || y1 > 99)
            {
               delete piece;
               continue;
            }
            for (S32 i = x0; i <= x1; i++)
               for (S32 j = y0; j <= y1; j++)
               {
                  grid->cell(i, j).walls.push_back(piece);
                  piece->cells.push_back(Point2I(i, j));
               }
         }
         walls.push_back(piece);
      }
   }
   if (cut)
      refreshWallMeshes();
   return cut;
}

bool GameTerrain::blastHole(TurnState* state, const Point2F& centre, F32 radius, bool spawnDebris)
{
   if (spawnDebris)
   {
      DedavudeZozoroz* manager = DedavudeZozoroz::instance();
      ColorF colour = manager ? manager->WallColor : ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      colour.alpha = 1.0f;
      // No single wall breaks here: the blast's centre stands in for the wall's id.
      S32 blastId = S32(centre.x) * 7919 + S32(centre.y);
      debris.push_back(new WallDebris(state, blastId, centre - Point2F(radius, radius),
                                      centre + Point2F(radius, radius), Point3F(-20.0f, 20.0f, 0.0f), 60.0f,
                                      13.0f, colour));
      takeNewRevision();
   }
   // A blast wipes the blood pools of the dead within its radius off the ground.
   if (state)
      for (GamePlayer* unit : state->units)
      {
         BloodPoolRecord* pool = unit->bloodSpawned ? unit->bloodPool.get() : nullptr;
         if (pool && !pool->hidden && (pool->position - centre).len() <= radius)
            pool->hidden = true;
      }
   return cutRect(RectF(centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius));
}

void rectMinusRect(Vector<RectF>& out, const RectF& a, const RectF& b)
{
   Point2F tl = b.point;
   Point2F tr(b.point.x + b.extent.x, b.point.y);
   Point2F bl(b.point.x, b.point.y + b.extent.y);
   Point2F br = b.point + b.extent;
   F32 top = std::max(tl.y, a.point.y);
   F32 bottom = std::min(a.point.y + a.extent.y, bl.y);
   const struct
   {
      Point2F from, to;
      RectF piece;
   } edges[4] = {
       {tl, tr, RectF(a.point.x, a.point.y, a.extent.x, tl.y - a.point.y)},
       {tr, br, RectF(tr.x, top, a.point.x + a.extent.x - tr.x, bottom - top)},
       {bl, br, RectF(a.point.x, bl.y, a.extent.x, a.point.y + a.extent.y - bl.y)},
       {tl, bl, RectF(a.point.x, top, tl.x - a.point.x, bottom - top)},
   };
   for (const auto& edge : edges)
   {
      if (!GameMath::segmentTouchesRect(edge.from, edge.to, a))
         continue;
      if (edge.piece.extent.x > 0.0f && edge.piece.extent.y > 0.0f)
         out.push_back(edge.piece);
      else
         Con::errorPrintf("invalid rect!");
   }
}
