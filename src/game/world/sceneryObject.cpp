/*
 * Ties a placed prop to its entry in the match's scenery database and turns that entry's outline
 * into the world polygons that hit tests query. rebuildCollision chooses the outline and
 * buildCollisionFrom places it, so index, rotation, scale and position have to be set before
 * either runs. The polygons are derived data: write stores the index and transform but no
 * polygons, and read rebuilds them. occupiedCells records where the terrain grid lists the prop,
 * which is how a blast finds the cells to leave.
 */
#include "game/world/sceneryObject.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "core/stream/stream.h"
#include "game/displayHooks.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/sceneryDatabase.h"
#include "game/match/turnState.h"
#include "game/world/angleGeometry.h"
#include "game/world/gameTerrain.h"
#include "game/world/polygonBuilder.h"
#include "game/world/segmentHit.h"
#include "math/mMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

SceneryObject::SceneryObject()
{
   objectType = OT_SceneryObject;
   id = -1;
   localRect = RectF(0.0f, 0.0f, 10.0f, 10.0f);
   worldRect = RectF(0.0f, 0.0f, 10.0f, 10.0f);
}

void SceneryObject::write(Stream& stream) const
{
   Parent::write(stream);
   stream.writeU32(sceneryIndex);
   stream.writeF32(rotation);
   stream.writeF32(scale.x);
   stream.writeF32(scale.y);
   // Placeholder byte; read consumes it, and dropping it on one side would shift whatever follows
   // in the stream.
   stream.writeByte(U8(0));
}

bool SceneryObject::read(Stream& stream, S32 version)
{
   if (!Parent::read(stream, version))
      return false;
   if (!stream.readU32(sceneryIndex) || !stream.readF32(rotation) || !stream.readF32(scale.x) ||
       !stream.readF32(scale.y))
      return false;
   // A negative index or a transform that is not finite is damage, not a kind the table lacks.
   if (sceneryIndex < 0 || !std::isfinite(rotation) || !std::isfinite(scale.x) || !std::isfinite(scale.y))
      return false;
   setPosition(position);
   // Runs after index, rotation and scale have been read and checked, because the placement is
   // computed from them.
   rebuildCollision();
   U8 spare = 0;
   return stream.readByte(spare);
}

void SceneryObject::detonateByExplosion(GameExplosion*, SegmentHit*, TurnState* state)
{
   // Casts and movement stop meeting the prop: the grid no longer lists it.
   GameTerrainGrid* grid = state && state->terrain ? state->terrain->grid : nullptr;
   // The cell list says where the prop is registered, so it may be emptied only after this walk.
   if (grid)
      for (const Point2I& c : occupiedCells)
         grid->cell(c.x, c.y).scenery.remove(this);
   occupiedCells.clear();
   chainDetonated = true;
   deactivated = true;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // The state changes above also apply on simulated ticks; just the script call below is held
   // back to the real one.
   if (!manager || !manager->isMainThreadRealTick())
      return;
   const SceneryEntry* entry = getEntry();
   if (!entry)
      return;
   // Nine significant digits identify a 32-bit float exactly, and the longest such text, like
   // -1.17549435e-38, fits in 32 characters.
   char idText[32], xText[32], yText[32], indexText[16];
   std::snprintf(idText, sizeof(idText), "%.9g", F64(id));
   std::snprintf(xText, sizeof(xText), "%.9g", F64(position.x));
   std::snprintf(yText, sizeof(yText), "%.9g", F64(position.y));
   std::snprintf(indexText, sizeof(indexText), "%d", sceneryIndex);
   // The function name plus six arguments; the count passed to executeFunction must stay equal to
   // the length of this array.
   const char* argv[] = {"spawnSceneryExplosion",       idText, xText, yText, "0", indexText,
                         entry->name ? entry->name : ""};
   Con::executeFunction(7, argv);
}

SceneryEntry* SceneryObject::getEntry() const
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->sceneryDatabase.getEntry(sceneryIndex) : nullptr;
}

void SceneryObject::rebuildCollision()
{
   SceneryEntry* entry = getEntry();
   // Old polygons are cleared here, otherwise hit tests would go on meeting an outline the prop no
   // longer has.
   if (!entry || entry->outline.empty())
   {
      seeThrough = true;
      outlinePolygons.clear();
      localRect = RectF(-5.0f, -5.0f, 10.0f, 10.0f);
      updateWorldRect();
      return;
   }
   seeThrough = entry->low;
   F32 minX = entry->outline[0].x, minY = entry->outline[0].y;
   F32 maxX = minX, maxY = minY;
   for (const Point2F& p : entry->outline)
   {
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
      maxX = std::max(maxX, p.x);
      maxY = std::max(maxY, p.y);
   }
   // The bounds before rotation and scale: points spanning (-5, -5) to (0, 0) give a 5 by 5
   // rectangle at (-5, -5).
   localRect = RectF(minX, minY, maxX - minX, maxY - minY);
   buildCollisionFrom(entry->outline);
}

void SceneryObject::ensureOutline()
{
   SceneryEntry* entry = getEntry();
   if (!entry)
      return;
   // This writes into the database entry itself, so the default is seen by later lookups of the
   // same index too.
   if (entry->outline.empty())
      entry->outline = {Point2F(-5.0f, -5.0f), Point2F(0.0f, -5.0f), Point2F(-5.0f, -5.0f),
                        Point2F(-5.0f, 0.0f)};
   rebuildCollision();
}

bool SceneryObject::containsPoint(const Point2F& p) const
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // In the editor, outside play, a prop without polygons answers by its world rectangle, edges
   // included; during play it contains no point.
   if (manager && manager->mInEditor && !manager->playing && outlinePolygons.contours().empty())
      return p.x >= worldRect.point.x && p.x <= worldRect.point.x + worldRect.extent.x &&
             p.y >= worldRect.point.y && p.y <= worldRect.point.y + worldRect.extent.y;
   return outlinePolygons.containsPoint(p);
}

bool SceneryObject::withinRadius(const Point2F& p, F32 radius, SegmentHit& hit)
{
   if (!outlinePolygons.withinRadius(p, radius, hit))
      return false;
   hit.object = this;
   return true;
}

bool SceneryObject::intersectSegment(const Point2F& from, const Point2F& to, SegmentHit& hit)
{
   if (!outlinePolygons.intersectSegment(from, to, hit))
      return false;
   hit.object = this;
   return true;
}

void SceneryObject::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   // Guards the cast below: an object of another type receives the base part alone.
   if (other->objectType != OT_SceneryObject)
      return;
   SceneryObject* scenery = static_cast<SceneryObject*>(other);
   scenery->sceneryIndex = sceneryIndex;
   scenery->rotation = rotation;
   scenery->scale = scale;
   scenery->seeThrough = seeThrough;
   scenery->outlinePolygons = outlinePolygons;
   scenery->occupiedCells = occupiedCells;
}

void SceneryObject::getOutlinePoints(Vector<Point2F>& points)
{
   // Contour 0 is the parent record, and its first child holds the outline. With fewer than two
   // records nothing is appended.
   if (outlinePolygons.contours().size() > 1)
   {
      Vector<Point2F> first = outlinePolygons.contourPoints(outlinePolygons.contours()[0].firstChild);
      for (const Point2F& p : first)
         points.push_back(p);
   }
}

void SceneryObject::buildCollisionFrom(const Vector<Point2F>& localOutline)
{
   MatrixF matrix = GameMath::placementTransform(rotation, scale, position);
   PolygonBuilder builder;
   builder.reset();
   builder.addTransformedContour(localOutline, true, matrix);
   // A build that succeeds but yields no vertices counts as failed, since the set would have no
   // bounds to take.
   if (!builder.buildPolygonSet(outlinePolygons, false, gDefaultStrictSimple) ||
       outlinePolygons.vertices().empty())
   {
      Con::warnPrintf("Scenery object clip failed, using default colbox");
      outlinePolygons.clear();
      localRect = RectF(0.0f, 0.0f, 5.0f, 5.0f);
      updateWorldRect();
      return;
   }
   worldRect =
       RectF(outlinePolygons.minX(), outlinePolygons.minY(), outlinePolygons.maxX() - outlinePolygons.minX(),
             outlinePolygons.maxY() - outlinePolygons.minY());
}

void SceneryObject::updateDisplay()
{
   callDisplay(smUpdateDisplayHook, *this);
}
