// What the level generator asks of a zone's outline: single vertices and edges, the edges facing a
// direction, a point or the street, and the ways a zone (and what lies in it) turns.

#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/world/angleGeometry.h"
#include "game/world/gameTerrain.h"
#include "game/world/objectBase.h"
#include "game/world/wallBase.h"
#include "math/mAngAxis.h"
#include "math/mMatrix.h"
#include "math/mathUtils.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace
{
// Reads a zone's outline as world-space edges, picks edges by side, distance, length or clearance
// from building lots, and turns zones, objects and walls about a pivot. Edge i runs from vertex i
// to the next one, with the last edge closing the ring. A zone turns in one of two ways: its world
// vertices are moved and handed to setOutline, or its rotation and offset change and the rotation
// is then baked into the outline. Vertex reads ignore rotation and report an error while it is
// nonzero, so it has to be baked before edges are asked for.
const F32 kPi = 3.1415927f;

F32 dot(const Point2F& a, const Point2F& b)
{
   return a.x * b.x + a.y * b.y;
}

/// The counter-clockwise turn by 'degrees' as an angle-axis matrix about +Z: that matrix turns
/// clockwise by its own angle, so it is built for the negated one.
Point2F turnByMatrix(F32 matrixDegrees, const Point2F& d)
{
   MatrixF m;
   AngAxisF(Point3F(0.0f, 0.0f, 1.0f), matrixDegrees * kPi / 180.0f).toMatrix(&m);
   // Only the upper-left 2x2 part of the matrix is used, because d is a difference from a pivot
   // and must not be translated.
   return Point2F(m[0] * d.x + m[1] * d.y, m[4] * d.x + m[5] * d.y);
}

// Applied by its callers after the turn, so it stretches the turned distance along the same ray: a
// point 10 units from the pivot ends 15 away with factor 1.5. With enabled false the factor is
// ignored.
void scaleDistance(Point2F& p, const Point2F& pivot, bool enabled, F32 factor)
{
   if (enabled)
      p = pivot + (p - pivot) * factor;
}

/// The building lots of the encounter, less the first one holding the zone's rectangle centre.
Vector<GameTrigger*> otherLots(const GameTrigger& zone, const Encounter& encounter)
{
   Vector<GameTrigger*> lots;
   // The null check has to come first because strncasecmp needs a real string. Sixteen characters
   // cover the prefix with its underscore, in any letter case.
   for (GameTrigger* trigger : encounter.triggers)
      if (trigger->name && strncasecmp(trigger->name, "buildingLotZone_", 16) == 0)
         lots.push_back(trigger);
   const Point2F centre(zone.rect.point.x + zone.rect.extent.x * 0.5f,
                        zone.rect.point.y + zone.rect.extent.y * 0.5f);
   // When the zone is itself a lot, its own entry would catch the probe on the inner side of its
   // edges, and those edges would then count as blocked. Only the first lot holding the centre is
   // dropped.
   for (U32 i = 0; i < lots.size(); i++)
      if (lots[i]->containsPoint(centre))
      {
         lots.erase(i);
         break;
      }
   return lots;
}

/// Whether the points 5 units to either side of the edge's middle both lie in no lot.
bool edgeClearOfLots(const TriggerEdge& edge, const Vector<GameTrigger*>& lots)
{
   const Point2F d = edge.end - edge.start;
   const Point2F n = guardedUnit(Point2F(d.y, -d.x));
   const Point2F middle = (edge.start + edge.end) * 0.5f;
   // Both sides are probed, so the answer does not depend on the winding of the outline. An edge
   // from (0,0) to (10,0) has its middle at (5,0) and is tested at (5,5) and (5,-5).
   return !findTriggerContainingPoint(middle - n * 5.0f, lots, nullptr, nullptr) &&
          !findTriggerContainingPoint(middle + n * 5.0f, lots, nullptr, nullptr);
}

// The outline index travels with the edge, since removing short edges shifts positions in the
// list.
struct IndexedEdge
{
   TriggerEdge edge;
   S32 index = 0;
   F32 length = 0.0f;
};

/// Every edge in outline order; with five or more, only those at least as long as the fourth
/// longest stay (so ties can leave more than four).
Vector<IndexedEdge> longEdges(const GameTrigger& zone)
{
   Vector<IndexedEdge> edges;
   const S32 n = S32(zone.outline.size());
   for (S32 i = 0; i < n; i++)
   {
      IndexedEdge e;
      e.edge.start = zone.getWorldSpaceVert(i);
      e.edge.end = zone.getWorldSpaceVert(zone.nextVertIndex(i));
      e.index = i;
      e.length = (e.edge.end - e.edge.start).len();
      edges.push_back(e);
   }
   // Leaving here also guarantees that the fourth entry read below exists.
   if (n < 5)
      return edges;
   Vector<F32> lengths;
   for (const IndexedEdge& e : edges)
      lengths.push_back(e.length);
   // Only the copied lengths are sorted; the edges themselves must stay in outline order for the
   // callers.
   std::stable_sort(lengths.begin(), lengths.end(), [](F32 a, F32 b) { return a > b; });
   const F32 fourth = lengths[3];
   // Runs backwards because an erase moves later entries down. Lengths 9, 4, 7, 4, 2, 8 sort to 9,
   // 8, 7, 4, 4, 2, so the limit is 4, the 2 goes and five edges stay.
   for (S32 i = S32(edges.size()) - 1; i >= 0; i--)
      if (edges[U32(i)].length < fourth)
         edges.erase(U32(i));
   return edges;
}
} // namespace

// --- vertex and edge reads ---------------------------------------------------------------------------------

Point2F GameTrigger::getLocalSpaceVert(S32 i) const
{
   // The message does not stop the read: the stored vertex is still returned, without rotation,
   // scale or offset.
   if (rotation != 0.0f)
      Con::errorPrintf(
          "getLocalSpaceVert should not be called without having called applyRotation on the trigger %s",
          name);
   return outline[U32(i)];
}

// The offset cancels out in the difference, so this differs from the local edge vector only by the
// zone's scale.
Point2F GameTrigger::getWorldEdgeVector(S32 i) const
{
   return getWorldSpaceVert(nextVertIndex(i)) - getWorldSpaceVert(i);
}

Point2F GameTrigger::getLocalEdgeVector(S32 i) const
{
   return getLocalSpaceVert(nextVertIndex(i)) - getLocalSpaceVert(i);
}

// Runs from vertex i back to the one before it, so together with getWorldEdgeVector it gives both
// arms of the corner, each starting at vertex i.
Point2F GameTrigger::getWorldBackEdgeVector(S32 i) const
{
   return getWorldSpaceVert(prevVertIndex(i)) - getWorldSpaceVert(i);
}

Point2F GameTrigger::getLocalBackEdgeVector(S32 i) const
{
   return getLocalSpaceVert(prevVertIndex(i)) - getLocalSpaceVert(i);
}

namespace
{
/// The unit right-hand normal of a to b; the zero vector for an edge of no length.
Point2F perpendicular2D(const Point2F& a, const Point2F& b)
{
   const Point2F d = b - a;
   const F32 length = d.len();
   return length > 0.0f ? Point2F(d.y / length, -d.x / length) : Point2F(0.0f, 0.0f);
}
} // namespace

// Which side the normal points to depends on the winding. On an outline made by setRect, edge 0
// runs along +y and its normal is (1,0), into the zone; on a reversed outline the normals point
// out.
Point2F GameTrigger::getEdgeNormal(S32 i) const
{
   return perpendicular2D(getWorldSpaceVert(i), getWorldSpaceVert(nextVertIndex(i)));
}

// The normal of the edge that ends at vertex i, taken in that edge's own direction. It equals
// getEdgeNormal of the previous vertex and is not turned round like the back edge vectors.
Point2F GameTrigger::getBackEdgeNormal(S32 i) const
{
   return perpendicular2D(getWorldSpaceVert(prevVertIndex(i)), getWorldSpaceVert(i));
}

// Returns a newly allocated wall that the zone keeps no pointer to. Its corners are world-space
// copies, so later changes to the zone do not reach it.
WallBase* GameTrigger::createWall(bool isLow, bool skipClipping, bool skipTerrainScan) const
{
   WallBase* wall = new WallBase(isLow, 0);
   Vector<Point2F> corners;
   for (U32 i = 0; i < outline.size(); i++)
      corners.push_back(getWorldSpaceVert(S32(i)));
   wall->setOutline(corners);
   wall->clipExcluded = skipClipping;
   // This game's terrain scan takes every wall; no wall flag stands for skipping it yet.
   (void)skipTerrainScan;
   wall->buildWorldEdges();
   return wall;
}

void GameTrigger::dumpLocalVerts() const
{
   Con::normalPrintf("------");
   for (U32 i = 0; i < outline.size(); i++)
   {
      const Point2F p = getLocalSpaceVert(S32(i));
      Con::normalPrintf("   vert local: %i:  %f %f", S32(i), double(p.x), double(p.y));
   }
   Con::normalPrintf("------");
}

// The first hit in list order wins. The found pointer may be null for a plain yes or no, and it is
// written only on a hit, so a caller that reads it after a false result sees its own earlier
// value.
bool findTriggerContainingPoint(const Point2F& point, const Vector<GameTrigger*>& triggers,
                                GameTrigger** found, const GameTrigger* except)
{
   for (GameTrigger* trigger : triggers)
   {
      if (trigger == except || !trigger->containsPoint(point))
         continue;
      if (found)
         *found = trigger;
      return true;
   }
   return false;
}

// --- edge queries ------------------------------------------------------------------------------------------

TriggerEdge GameTrigger::edgeOnSide(const Point2F& direction) const
{
   const Point2F centre = worldCentre();
   TriggerEdge best;
   F32 bestScore = -100000.0f;
   for (U32 i = 0; i < outline.size(); i++)
   {
      const Point2F a = getWorldSpaceVert(S32(i));
      const Point2F b = getWorldSpaceVert(nextVertIndex(S32(i)));
      // Adds up how far both ends lie towards the direction as seen from the centre. For a square
      // centred on the origin and direction (1,0), the right edge scores about 0.71 + 0.71 and the
      // top edge 0. Ties keep the earlier edge.
      const F32 score = dot(direction, guardedUnit(a - centre)) + dot(direction, guardedUnit(b - centre));
      if (score > bestScore)
      {
         bestScore = score;
         best.start = a;
         best.end = b;
      }
   }
   return best;
}

S32 GameTrigger::nearestEdgeIndex(const Point2F& point, bool& nearEnd) const
{
   S32 bestIndex = 0;
   // Distances are compared squared, so this start value reaches 1000 units. With an empty outline
   // or a point farther off, the result is 0 and nearEnd keeps the caller's value.
   F32 best = 1000000.0f;
   for (U32 i = 0; i < outline.size(); i++)
   {
      const Point2F a = getWorldSpaceVert(S32(i));
      const Point2F b = getWorldSpaceVert(nextVertIndex(S32(i)));
      Point2F nearest;
      MathUtils::nearestPointOnSegment2D(&nearest, a, b, point);
      const F32 d = (nearest - point).lenSquared();
      if (d < best)
      {
         best = d;
         bestIndex = S32(i);
         // Measured from the query point itself and not from the nearest spot on the edge. With a
         // corner at (0,0), the point (1,1) counts as near and (1,3) does not.
         nearEnd = (point - a).len() < 2.0f || (point - b).len() < 2.0f;
      }
   }
   return bestIndex;
}

// The same search as nearestEdgeIndex, but it hands back the two ends. The edge stays as the
// caller passed it when nothing is found within 1000 units.
void GameTrigger::nearestEdge(const Point2F& point, TriggerEdge& edge) const
{
   F32 best = 1000000.0f;
   for (U32 i = 0; i < outline.size(); i++)
   {
      const Point2F a = getWorldSpaceVert(S32(i));
      const Point2F b = getWorldSpaceVert(nextVertIndex(S32(i)));
      Point2F nearest;
      MathUtils::nearestPointOnSegment2D(&nearest, a, b, point);
      const F32 d = (nearest - point).lenSquared();
      if (d < best)
      {
         best = d;
         edge.start = a;
         edge.end = b;
      }
   }
}

// The indices come in outline order, not by length, and ties can make them more than four.
Vector<S32> GameTrigger::longestEdgeIndices() const
{
   Vector<S32> indices;
   for (const IndexedEdge& e : longEdges(*this))
      indices.push_back(e.index);
   return indices;
}

// Appends to the list without clearing it. The encounter is read only when street is set;
// otherwise the edges simply come in outline order.
void GameTrigger::calcFourLongestEdges(Vector<TriggerEdge>& out, bool street, S32 startOffset,
                                       const Encounter& encounter) const
{
   const Vector<IndexedEdge> edges = longEdges(*this);
   const S32 m = S32(edges.size());
   if (m == 0)
      return;
   S32 start = 0;
   if (street)
   {
      const Vector<GameTrigger*> lots = otherLots(*this, encounter);
      for (S32 s = 0; s < m; s++)
         if (edgeClearOfLots(edges[U32(s)].edge, lots))
         {
            // Any offset, negative or beyond the list, counts round the list.
            start = ((s - startOffset) % m + m) % m;
            break;
         }
   }
   // Walks once round the ring, so the first clear edge lands at place startOffset. With four
   // edges, clear edge 1 and offset 2, start is 3 and the order is 3, 0, 1, 2. If no edge is
   // clear, start stays 0.
   for (S32 k = 0; k < m; k++)
      out.push_back(edges[U32((start + k) % m)].edge);
}

// Unlike calcFourLongestEdges this looks at the whole outline, whatever the edge lengths, and
// appends the clear edges in outline order.
void GameTrigger::edgesClearOfOtherLots(Vector<TriggerEdge>& out, const Encounter& encounter) const
{
   const Vector<GameTrigger*> lots = otherLots(*this, encounter);
   for (U32 i = 0; i < outline.size(); i++)
   {
      TriggerEdge edge;
      edge.start = getWorldSpaceVert(S32(i));
      edge.end = getWorldSpaceVert(nextVertIndex(S32(i)));
      if (edgeClearOfLots(edge, lots))
         out.push_back(edge);
   }
}

// --- turning -----------------------------------------------------------------------------------------------

Point2F rotatePointAbout(Point2F& p, const Point2F& c, F32 degrees, bool scaleDistanceFlag, F32 factor)
{
   const F32 rad = degrees * kPi / 180.0f;
   const F32 cs = std::cos(rad);
   const F32 sn = std::sin(rad);
   const Point2F d = p - c;
   // A positive angle turns counter-clockwise with y up: (10,0) about the origin by 90 degrees
   // becomes (0,10). The point is changed in place as well as returned.
   p = c + Point2F(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
   scaleDistance(p, c, scaleDistanceFlag, factor);
   return p;
}

void GameTrigger::rotateOutlineAbout(const Point2F& pivot, F32 degrees, bool scaleDistanceFlag, F32 factor)
{
   Vector<Point2F> turned;
   for (U32 i = 0; i < outline.size(); i++)
   {
      Point2F p = getWorldSpaceVert(S32(i));
      turned.push_back(rotatePointAbout(p, pivot, degrees, scaleDistanceFlag, factor));
   }
   // The turn now lives in the vertices: setOutline takes them as world points, resets rotation
   // and scale, and derives offset, volume and rectangle again.
   setOutline(turned);
}

Point2F GameTrigger::rotateAboutBoxCentre(F32 degrees)
{
   // Taken before the turn, because setOutline replaces the rectangle. The returned point is the
   // pivot that was used, which need not be the centre of the new box.
   const Point2F centre(rect.point.x + rect.extent.x * 0.5f, rect.point.y + rect.extent.y * 0.5f);
   rotateOutlineAbout(centre, degrees, false, 1.0f);
   return centre;
}

void GameTrigger::rotateAbout(const Point2F& pivot, F32 degrees, bool scaleDistanceFlag, F32 factor)
{
   const F32 r = rotation - degrees;
   rotation = r;
   offset = pivot + turnByMatrix(r, offset - pivot);
   scaleDistance(offset, pivot, scaleDistanceFlag, factor);
   // The volume is built while the rotation is still set, since it is placed through getTransform.
   // Only then may applyRotation fold the turn into the outline and clear it; the offset has
   // already been moved.
   rebuildVolume();
   applyRotation(false);
}

void rotateObjectAbout(ObjectBase& object, const Point2F& pivot, F32 degrees, bool scaleDistanceFlag,
                       F32 factor)
{
   object.rotation -= degrees;
   // The matrix turns clockwise, so the negated angle gives a counter-clockwise turn: an object 10
   // units to the right of the pivot ends 10 units above it for 90 degrees.
   object.position = pivot + turnByMatrix(-degrees, object.position - pivot);
   scaleDistance(object.position, pivot, scaleDistanceFlag, factor);
   object.updateWorldRect();
}

void rotateWallAbout(ObjectBase& object, const Point2F& pivot, F32 degrees, bool scaleDistanceFlag,
                     F32 factor)
{
   object.bakeTransform();
   const F32 r = object.rotation - degrees;
   object.rotation = r;
   object.position = pivot + turnByMatrix(r, object.position - pivot);
   scaleDistance(object.position, pivot, scaleDistanceFlag, factor);
   object.updateWorldRect();
   // The type is checked before the cast, and the edges are built only after position and rotation
   // have their final values.
   if (object.isWall())
      static_cast<WallBase&>(object).buildWorldEdges();
}

// The walls share one pivot, so their arrangement among themselves is kept. The encounter must
// have terrain, and the zone itself is not turned here.
void GameTrigger::rotateContainedWalls(Encounter& encounter, F32 degrees)
{
   const Point2F centre(rect.point.x + rect.extent.x * 0.5f, rect.point.y + rect.extent.y * 0.5f);
   for (WallBase* wall : encounter.terrain->walls)
      if (containsObject(*wall, false))
         rotateWallAbout(*wall, centre, degrees, false, 1.0f);
}

F32 GameTrigger::longestEdgeRotation(Point2F& centre)
{
   if (isAxisAlignedRect || outline.empty())
      return 0.0f;
   S32 longest = 0;
   F32 best = -1.0f;
   for (S32 i = 0; i < S32(outline.size()); i++)
   {
      // Squared lengths are enough for comparing. The strict test keeps the first of equally long
      // edges.
      const F32 length = getWorldEdgeVector(i).lenSquared();
      if (length > best)
      {
         best = length;
         longest = i;
      }
   }
   const F32 d = GameMath::wrapAngle180(GameMath::headingOf(getWorldEdgeVector(longest)));
   // An edge that already lies along an axis needs no turn: the outline stays as it is and centre
   // is not written.
   if (d == 0.0f || d == 90.0f || d == -90.0f || d == 180.0f || d == -180.0f)
      return 0.0f;
   F32 t;
   // Picks the smallest turn that makes d + t a multiple of 90, never more than 45 degrees either
   // way. For example 30 gives -30, 60 gives 30, 120 gives -30, and -100 gives 10.
   if (d > 0.0f && d <= 45.0f)
      t = -d;
   else if (d > 45.0f && d < 90.0f)
      t = 90.0f - d;
   else if (d > 90.0f && d <= 135.0f)
      t = 90.0f - d;
   else if (d > 135.0f && d < 180.0f)
      t = 180.0f - d;
   else if (d >= -45.0f && d < 0.0f)
      t = -d;
   else if (d > -90.0f && d < -45.0f)
      t = -90.0f - d;
   else if (d >= -135.0f && d < -90.0f)
      t = -90.0f - d;
   else
      t = -180.0f - d;
   // The one place where centre is set, so a caller may use it only after a nonzero result.
   centre = rotateAboutBoxCentre(t);
   return t;
}

// --- shared helpers ----------------------------------------------------------------------------------------

GameTrigger* GameTrigger::cloneAs(const char* newName) const
{
   // The copy belongs to the caller; it is not added to an encounter here.
   return new GameTrigger(gInternTable->intern(newName), *this);
}

// Each vertex moves by d along its ray from the mean, so the sides move by less: a square of side
// 10 grown by 1.414 has side 12. A negative d shrinks the zone.
void GameTrigger::growFromCentre(F32 d)
{
   Vector<Point2F> points = getWorldOutline();
   if (points.empty())
      return;
   Point2F mean(0.0f, 0.0f);
   for (const Point2F& p : points)
      mean += p;
   mean *= 1.0f / F32(points.size());
   for (Point2F& p : points)
   {
      Point2F away = p - mean;
      away.normalizeGuarded();
      p += away * d;
   }
   setOutline(points);
}

// Stops at the first hit, in the order walls, objects, units. Objects are tested by their world
// rectangles only.
bool GameTrigger::overlapsObstacles(const Encounter& encounter, bool includeUnits) const
{
   // An encounter without terrain has no walls.
   if (encounter.terrain)
      for (WallBase* wall : encounter.terrain->walls)
         if (overlapsWall(*wall))
            return true;
   for (ObjectBase* object : encounter.objects)
      if (overlapsObjectRect(*object))
         return true;
   if (!includeUnits)
      return false;
   for (const UnitEntry* entry : encounter.unitEntries)
   {
      // A unit stands for a square of side 20 about its start position: a start at (100,50) covers
      // x 90 to 110 and y 40 to 60.
      const Point2F at = entry->startPosition();
      if (overlapsRect(RectF(at.x - 10.0f, at.y - 10.0f, 20.0f, 20.0f)))
         return true;
   }
   return false;
}
