/*
 * Draws what the running match's collision queries and the pather answer for a probe segment set
 * with the mouse. The mouse handlers only store the probe's two ends; render repeats the query for
 * the current debug mode each time it is called, so the picture follows changes in the match. The
 * collision queries leave their results in the turn state's shared hit list, which has to be read
 * before the next query. A probe without length shows just the mode's background, except in the
 * cell mode, which needs only the start point.
 */
#include "game/levelgen/editors/levelCollisionCheckEditor.h"

#include "game/ai/pather.h"
#include "game/display/terrainGridDebug.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "game/world/segmentHit.h"
#include "game/world/wallBase.h"
#include "gfx/gfxDevice.h"
#include "gfx/sim/debugDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace
{
using Colours::kWhite;
using Colours::kRed;
using Colours::kGreen;
using Colours::kBlue;
/// The cell grid under the other drawings.
const ColorF kCellGrid(0.5f, 0.5f, 0.5f, 0.5f);
const ColorF kCellBox(1.0f, 0.0f, 0.0f, 128.0f / 255.0f);
/// Kind mask of the segment cast and of the radius query.
const S32 kCastKinds = 29;
const S32 kRadiusKinds = 12;
/// Kind of the point query: walls only.
const S32 kPointWalls = 2;

// The raise is added after the conversion, in world units. It keeps overlapping drawings apart:
// hit normals lie at 0.6 and the probe at 1.0.
Point3F world(const Point2F& p, F32 raise = 0.0f)
{
   Point3F w = gameToWorldCoordFrom2D(p, true);
   w.z += raise;
   return w;
}

void drawWallEdges(DebugDrawer& drawer, WallBase& wall, const ColorF& colour)
{
   Vector<Point2F> starts;
   wall.getEdgePoints(starts);
   for (const WallWorldEdge& edge : wall.worldEdges)
      drawer.drawLine(world(edge.start), world(edge.end), colour);
}

// Null when there is no manager or it has no turn state; render then draws nothing.
TurnState* runningState()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->getTurnState() : nullptr;
}
} // namespace

void LevelCollisionCheckEditor::setDebugMode(S32 mode)
{
   // Shrinks the probe to a point, so a segment dragged in the old mode does not start a query in
   // the new one. The mode is stored unchecked; render ignores values outside its range.
   probeStart = probeEnd;
   debugMode = mode;
}

// --- activation ----------------------------------------------------------------------------------------

void LevelCollisionCheckEditor::onActivated()
{
   active = true;
   // The probe and the mode are reset before the script callback runs, so a mode the script
   // chooses there is kept.
   probeStart.set(0.0f, 0.0f);
   probeEnd.set(0.0f, 0.0f);
   debugMode = SegmentCast;
   enterLevelEditing();
   raiseCallback("onActivated");
}

// The probe and mode stay as they are; the next activation resets them.
void LevelCollisionCheckEditor::onDeactivated()
{
   active = false;
   leaveLevelEditing();
}

// --- mouse ---------------------------------------------------------------------------------------------

void LevelCollisionCheckEditor::onMouseDown(S32, const Point2F& point)
{
   // Any button starts a new probe of zero length, which hides the previous result until a drag
   // moves the end.
   probeStart = point;
   probeEnd = point;
}

// Only the cell mode follows the pointer without a button; in the others a move would wipe out the
// dragged segment.
void LevelCollisionCheckEditor::onMouseMove(const Point2F& point)
{
   if (debugMode != TerrainCell)
      return;
   probeStart = point;
   probeEnd = point;
}

void LevelCollisionCheckEditor::onMouseDragged(S32 button, const Point2F& point, const Point2F& step)
{
   // A right drag leaves the probe alone and goes to the script as four texts: the point, then the
   // step.
   if (button != RightButton)
   {
      probeEnd = point;
      return;
   }
   char text[4][32];
   const F32 values[4] = {point.x, point.y, step.x, step.y};
   const char* argv[4];
   for (S32 i = 0; i < 4; i++)
   {
      // Nine significant digits bring a 32-bit float back exactly. The argument pointers refer to
      // this local buffer, so they hold only during the call.
      std::snprintf(text[i], sizeof(text[i]), "%.9g", F64(values[i]));
      argv[i] = text[i];
   }
   raiseGlobal("rightMouseDragged", 4, argv);
}

// --- drawing ---------------------------------------------------------------------------------------------

void LevelCollisionCheckEditor::render(ObjectRenderInst*, SceneRenderState*, MatInstance*)
{
   // Relies on SegmentCast being the first mode and PathOverNodeBoxes the last.
   if (debugMode < SegmentCast || debugMode > PathOverNodeBoxes)
      return;
   // Declared at function level so that the guard, made only when there is a device, lasts through
   // all the drawing and ends on whichever return is taken.
   std::optional<GFXMatrixStateGuard> saved;
   if (GFXDevice::get())
   {
      saved.emplace();
      applyOverlayStateBlock();
   }
   TurnState* state = runningState();
   if (!state || !state->terrain)
      return;
   const bool hasLength = probeStart != probeEnd;
   switch (debugMode)
   {
   case SegmentCast:
      drawCellGrid(*state);
      if (hasLength)
      {
         drawSegmentHits(*state);
         drawProbe();
      }
      break;
   case TerrainCell:
      drawCellGrid(*state);
      drawTerrainCell(*state);
      break;
   case WallsInRadius:
      drawCellGrid(*state);
      if (hasLength)
      {
         drawWallsInRadius(*state);
         drawProbe();
      }
      break;
   case PathOverGraph:
   case PathOverNodeBoxes:
      if (debugMode == PathOverGraph)
      {
         // The graph drawing needs a device, while the node boxes below are drawn without that
         // test.
         if (GFXDevice::get())
            Pather::mainPather()->drawGraph();
      }
      else
         Pather::mainPather()->drawNodes();
      if (hasLength)
      {
         drawPath();
         drawProbe();
      }
      break;
   }
}

void LevelCollisionCheckEditor::drawCellGrid(TurnState& state)
{
   const GameTerrainGrid* grid = state.terrain->grid;
   // Written as a negated comparison so that a cell side that is not a number is refused along
   // with zero and negative ones.
   if (!grid || !(grid->cellSide > 0.0f))
      return;
   DebugDrawer& drawer = *DebugDrawer::instance();
   const F32 x0 = grid->originX;
   const F32 y0 = grid->originY;
   const F32 x1 = x0 + grid->cellSide * F32(grid->columns);
   const F32 y1 = y0 + grid->cellSide * F32(grid->rows);
   // Runs up to and including the column count, as the last cell needs its far border: 3 columns
   // of side 20 from origin 0 give lines at 0, 20, 40 and 60.
   for (S32 i = 0; i <= grid->columns; i++)
   {
      const F32 x = x0 + grid->cellSide * F32(i);
      drawer.drawLine(world(Point2F(x, y0)), world(Point2F(x, y1)), kCellGrid);
   }
   for (S32 j = 0; j <= grid->rows; j++)
   {
      const F32 y = y0 + grid->cellSide * F32(j);
      drawer.drawLine(world(Point2F(x0, y)), world(Point2F(x1, y)), kCellGrid);
   }
   // The grid's own drawing: which walls each cell lists.
   drawTerrainGridDebug(*grid);
}

void LevelCollisionCheckEditor::drawSegmentHits(TurnState& state)
{
   if (!state.castSegmentByFlags(probeStart, probeEnd, nullptr, kCastKinds, false))
      return;
   DebugDrawer& drawer = *DebugDrawer::instance();
   for (const SegmentHit& hit : state.hits)
   {
      const Point3F w = world(hit.point);
      // Both corners have the same height, so the mark is a flat square of 0.5 by 0.5 around the
      // hit.
      drawer.drawBox(Point3F(w.x - 0.25f, w.y - 0.25f, w.z + 0.5f),
                     Point3F(w.x + 0.25f, w.y + 0.25f, w.z + 0.5f), kGreen);
      drawer.drawLine(world(hit.point, 0.6f), world(hit.point + hit.normal * 5.0f, 0.6f), kBlue);
   }
}

void LevelCollisionCheckEditor::drawTerrainCell(TurnState& state)
{
   GameTerrainGrid* grid = state.terrain->grid;
   if (!grid || !(grid->cellSide > 0.0f))
      return;
   // Rounding down, not towards zero, keeps points just before the origin off the grid: with
   // origin 0 and side 20, x = -5 gives -1 and is refused, while x = 45 gives column 2.
   const F32 fx = std::floor((probeStart.x - grid->originX) / grid->cellSide);
   const F32 fy = std::floor((probeStart.y - grid->originY) / grid->cellSide);
   // A point off the grid (or not a number) has no cell to show.
   if (!(fx >= 0.0f && fy >= 0.0f && fx < F32(grid->columns) && fy < F32(grid->rows)))
      return;
   // Converted only after the range test, because turning a huge value or a non-number into an
   // integer is undefined.
   const S32 cx = S32(fx);
   const S32 cy = S32(fy);
   if (!grid->isUsedCell(cx, cy))
      return;
   const GameTerrainCell& cell = grid->cell(cx, cy);
   DebugDrawer& drawer = *DebugDrawer::instance();
   const F32 side = grid->cellSide;
   drawer.drawBox(world(Point2F(grid->originX + side * F32(cx), grid->originY + side * F32(cy))),
                  world(Point2F(grid->originX + side * F32(cx + 1), grid->originY + side * F32(cy + 1))),
                  kCellBox);
   // The objects under the point are collected first, then compared with the cell's list: listed
   // walls under the point turn green, the others white. If the query finds nothing, they are all
   // white.
   Vector<ObjectBase*> under;
   if (state.queryPoint(probeStart, kPointWalls))
      for (const SegmentHit& hit : state.hits)
         under.push_back(hit.object);
   for (ObjectBase* object : cell.walls)
   {
      // The list may hold empty entries or other kinds of object, so this test must come before
      // the cast to WallBase.
      if (!object || !object->isWall())
         continue;
      const bool inside = std::find(under.begin(), under.end(), object) != under.end();
      drawWallEdges(drawer, *static_cast<WallBase*>(object), inside ? kGreen : kWhite);
   }
}

void LevelCollisionCheckEditor::drawWallsInRadius(TurnState& state)
{
   // The probe's length is the radius; its direction does not matter.
   const F32 radius = (probeEnd - probeStart).len();
   const bool found = state.queryRadiusByFlags(probeStart, radius, kRadiusKinds);
   DebugDrawer& drawer = *DebugDrawer::instance();
   // Green means the query found something, not necessarily a wall, so a green ring may appear
   // with no wall outlined. A probe 40 long gives a ring of radius 4.
   drawer.drawRing(world(probeStart), radius * 0.1f, found ? kGreen : kRed);
   if (!found)
      return;
   for (const SegmentHit& hit : state.hits)
      if (hit.object && hit.object->isWall())
         drawWallEdges(drawer, *static_cast<WallBase*>(hit.object), kGreen);
}

void LevelCollisionCheckEditor::drawPath()
{
   Vector<Point2F> points;
   // Without a path only the red probe line shows, since render draws it either way.
   if (!Pather::mainPather()->findPath(probeStart, probeEnd, points))
      return;
   DebugDrawer& drawer = *DebugDrawer::instance();
   // Adding to the index instead of subtracting from the size keeps an empty or one-point path
   // from entering the loop.
   for (S32 i = 0; i + 1 < S32(points.size()); i++)
      drawer.drawLine(world(points[i]), world(points[i + 1]), kGreen);
}

void LevelCollisionCheckEditor::drawProbe()
{
   DebugDrawer::instance()->drawLine(world(probeStart, 1.0f), world(probeEnd, 1.0f), kRed);
}
