/*
 * Keeps a wall as a ring of straight or curved control edges in local coordinates and derives from
 * it the world edges that containment, radius and segment tests use. setOutline,
 * makeRectangleOutline and readWall fill the control edges; buildEdges places them through the
 * wall's rotation, scale and position and cuts curves into pieces. The world edges act as a cache
 * that ensureWorldEdges fills only when it is empty, so a change of outline or transform needs the
 * list cleared or rebuilt before the next test. On disk the outline has one fixed orientation,
 * which writeWall produces on a copy and readWall restores in place.
 */
#include "game/world/wallBase.h"

#include "core/stream/stream.h"
#include "game/world/angleGeometry.h"
#include "game/world/recordCounts.h"
#include "game/world/segmentHit.h"
#include "math/mMatrix.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

F32 gWallEdgeWidth = 2.0f;
F32 gWallHeight = 80.0f;
F32 gLowWallHeight = 25.0f;
F32 gWallOutlineOffset = 0.01f;

namespace
{
Point2F applyMatrix(const MatrixF& m, const Point2F& p)
{
   Point3F q = m.mulP(Point3F(p.x, p.y, 0.0f));
   return Point2F(q.x, q.y);
}

Point2F bezierPoint(const WallControlEdge& edge, F32 t)
{
   F32 u = 1.0f - t;
   F32 a = u * u * u;
   F32 b = 3.0f * u * u * t;
   F32 c = 3.0f * u * t * t;
   F32 d = t * t * t;
   return Point2F(a * edge.start.x + b * edge.control1.x + c * edge.control2.x + d * edge.end.x,
                  a * edge.start.y + b * edge.control1.y + c * edge.control2.y + d * edge.end.y);
}

bool readPoint(Stream& stream, Point2F& p)
{
   return stream.readF32(p.x) && stream.readF32(p.y);
}

void writePoint(Stream& stream, const Point2F& p)
{
   stream.writeF32(p.x);
   stream.writeF32(p.y);
}

/// Reads a stop byte; true when the record ends there (or the stream failed).
bool readStop(Stream& stream)
{
   U8 stop = 1;
   return !stream.readByte(stop) || stop != 0;
}
} // namespace

WallBase::WallBase(bool isLow, U8 curtainType) : lowWall(isLow), curtain(curtainType)
{
   objectType = OT_WallBase;
}

WallBase::~WallBase() = default;

MatrixF WallBase::getTransform() const
{
   return GameMath::placementTransform(rotation, scale, position);
}

// A Bezier curve stays inside the hull of its four points, so including the control points bounds
// the curve without cutting it up. The box can be larger than the curve itself.
void WallBase::updateWorldRect()
{
   MatrixF matrix = getTransform();
   F32 minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
   F32 lMinX = FLT_MAX, lMinY = FLT_MAX, lMaxX = -FLT_MAX, lMaxY = -FLT_MAX;
   for (const WallControlEdge& edge : controlEdges)
   {
      for (const Point2F& local : {edge.start, edge.end, edge.control1, edge.control2})
      {
         Point2F world = applyMatrix(matrix, local);
         minX = std::min(minX, world.x);
         minY = std::min(minY, world.y);
         maxX = std::max(maxX, world.x);
         maxY = std::max(maxY, world.y);
         lMinX = std::min(lMinX, local.x);
         lMinY = std::min(lMinY, local.y);
         lMaxX = std::max(lMaxX, local.x);
         lMaxY = std::max(lMaxY, local.y);
      }
   }
   // Without edges the minima and maxima are still the FLT_MAX start values, so both rectangles
   // keep what they had.
   if (controlEdges.empty())
      return;
   worldRect = RectF(minX, minY, maxX - minX, maxY - minY);
   localRect = RectF(lMinX, lMinY, lMaxX - lMinX, lMaxY - lMinY);
}

// Moves rotation and scale into the points themselves. With a rotation of 0 nothing changes,
// whatever the scale.
void WallBase::bakeTransform()
{
   if (rotation == 0.0f)
      return;
   MatrixF matrix = getTransform();
   // The translation is taken out because the position stays in the wall's transform; baked in as
   // well, it would be applied twice.
   matrix.setPosition(Point3F(0.0f, 0.0f, 0.0f));
   for (WallControlEdge& edge : controlEdges)
   {
      // Has to be noted before the ends are overwritten. A control point lying on its end is then
      // copied from the new end, so the two stay exactly equal.
      bool firstFollowsStart = edge.control1 == edge.start;
      bool secondFollowsEnd = edge.control2 == edge.end;
      edge.start = applyMatrix(matrix, edge.start);
      edge.end = applyMatrix(matrix, edge.end);
      edge.control1 = firstFollowsStart ? edge.start : applyMatrix(matrix, edge.control1);
      edge.control2 = secondFollowsEnd ? edge.end : applyMatrix(matrix, edge.control2);
   }
   // The points now carry both, so the transform must stop applying them.
   scale = Point2F(1.0f, 1.0f);
   rotation = 0.0f;
}

bool WallBase::buildEdges(bool coarse, WallClipRecord* record)
{
   worldEdges.clear();
   MatrixF matrix = getTransform();
   U8 seeThrough = isSeeThrough() ? 1 : 0;
   for (const WallControlEdge& edge : controlEdges)
   {
      // A curve with 8 subdivisions is sampled at t = 1/8, 2/8 up to 1 for eight edges, or at 0.5
      // and 1 for two edges when coarse. Each piece starts at the point where the last one ended,
      // which leaves no gaps.
      if (!edge.isStraight() && edge.subdivisions > 1)
      {
         U32 pieces = coarse ? 2 : edge.subdivisions;
         Point2F previous = applyMatrix(matrix, edge.start);
         for (U32 j = 1; j <= pieces; j++)
         {
            Point2F next = applyMatrix(matrix, bezierPoint(edge, F32(j) / F32(pieces)));
            worldEdges.push_back(WallWorldEdge{previous, next, previous, next, 1, seeThrough});
            previous = next;
         }
         continue;
      }
      Point2F start = applyMatrix(matrix, edge.start);
      Point2F end = applyMatrix(matrix, edge.end);
      worldEdges.push_back(WallWorldEdge{start, end, start, end, edge.subdivisions, seeThrough});
   }
   if (record)
   {
      record->wall = this;
      record->firstEdge = 0;
      record->edgeCount = S32(worldEdges.size());
      record->consumed = clipExcluded || !visible;
      // The curtain type sits above the low byte and the see-through flag in it: curtain 3 gives
      // 768, or 769 when see-through.
      record->groupKey = U16(curtain * 256 + seeThrough);
   }
   // Start points are enough in a closed outline, where the end of each edge is the start of the
   // next. For curves this covers the sampled points, not the control points, so it can be tighter
   // than the box of updateWorldRect.
   F32 minX = 100000.0f, minY = 100000.0f, maxX = -100000.0f, maxY = -100000.0f;
   for (const WallWorldEdge& edge : worldEdges)
   {
      minX = std::min(minX, edge.start.x);
      minY = std::min(minY, edge.start.y);
      maxX = std::max(maxX, edge.start.x);
      maxY = std::max(maxY, edge.start.y);
   }
   if (!worldEdges.empty())
      worldRect = RectF(minX, minY, maxX - minX, maxY - minY);
   return true;
}

bool WallBase::buildWorldEdges(WallClipRecord* record)
{
   return buildEdges(false, record);
}

bool WallBase::buildWorldEdgesCoarse(WallClipRecord* record)
{
   return buildEdges(true, record);
}

// Lets const queries fill the cache, which also replaces worldRect. Edges built earlier are kept,
// whether fine or coarse; a build made here is coarse, so curves count as two pieces.
void WallBase::ensureWorldEdges() const
{
   if (worldEdges.empty() && !controlEdges.empty())
      const_cast<WallBase*>(this)->buildWorldEdgesCoarse();
}

bool WallBase::containsPoint(const Point2F& p) const
{
   ensureWorldEdges();
   if (worldEdges.empty())
      return false;
   // A quick reject for four-edge walls. It relies on worldRect matching the current edges.
   if (worldEdges.size() == 4 && (p.x < worldRect.point.x || p.x > worldRect.point.x + worldRect.extent.x ||
                                  p.y < worldRect.point.y || p.y > worldRect.point.y + worldRect.extent.y))
      return false;
   // Counts the edges crossed by a ray going right from the point; an odd count means inside. For
   // the square (0, 0) to (10, 10) and the point (5, 5), the side at x = 0 is not crossed and the
   // side at x = 10 is, so the result is true.
   bool inside = false;
   U32 n = worldEdges.size();
   // j trails i and begins at the last edge, so the ring is closed without a special case.
   for (U32 i = 0, j = n - 1; i < n; j = i++)
   {
      const Point2F& a = worldEdges[i].start;
      const Point2F& b = worldEdges[j].start;
      // The first comparison rejects horizontal edges, so the division never sees a zero height.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
         inside = !inside;
   }
   return inside;
}

bool WallBase::withinRadius(const Point2F& p, F32 radius, SegmentHit& hit)
{
   // This call also builds the world edges that the loop below walks. For a point inside, part and
   // normal are left as the caller had them.
   if (containsPoint(p))
   {
      hit.object = this;
      hit.point = p;
      hit.distance = 0.0f;
      return true;
   }
   // Stops at the first edge in range, which need not be the nearest. The hit point is the query
   // point itself, not a point on the wall.
   for (U32 i = 0; i < worldEdges.size(); i++)
   {
      if (GameMath::pointWithinRadiusOfSegment(p, radius, worldEdges[i].start, worldEdges[i].end))
      {
         hit.object = this;
         hit.part = i;
         hit.point = p;
         hit.distance = 0.0f;
         return true;
      }
   }
   return false;
}

// Solves from + s * t = edge.start + d * u for each edge and keeps the nearest crossing. From (0,
// 0) to (10, 0) against an edge from (4, -5) to (4, 5), the denominator is 100, t is 0.4 and u is
// 0.5, so the hit is (4, 0) at distance 4. The hit record is untouched when nothing is crossed.
bool WallBase::intersectSegment(const Point2F& from, const Point2F& to, SegmentHit& hit)
{
   ensureWorldEdges();
   F32 best = FLT_MAX;
   bool found = false;
   Point2F s = to - from;
   for (U32 i = 0; i < worldEdges.size(); i++)
   {
      const WallWorldEdge& edge = worldEdges[i];
      Point2F d = edge.end - edge.start;
      F32 denominator = s.x * d.y - s.y * d.x;
      // Parallel lines, and edges or segments without length, give zero here and would divide by
      // it below.
      if (denominator == 0.0f)
         continue;
      Point2F w = edge.start - from;
      F32 t = (w.x * d.y - w.y * d.x) / denominator;
      F32 u = (w.x * s.y - w.y * s.x) / denominator;
      if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f)
         continue;
      Point2F point = from + s * t;
      F32 distance = (point - from).len();
      // A strict comparison: when two edges meet the segment at the same distance, as at a corner,
      // the earlier edge is kept.
      if (distance < best)
      {
         // Perpendicular to the edge, on a side set by the edge's direction and not by where the
         // segment comes from. Reversing the outline flips it.
         Point2F normal(d.y, -d.x);
         normal.normalizeGuarded();
         best = distance;
         hit.distance = distance;
         hit.object = this;
         hit.part = i;
         hit.point = point;
         hit.normal = normal;
         found = true;
      }
   }
   return found;
}

void WallBase::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   // Checked before the cast, so another kind of object gets just the base fields.
   if (other->objectType != OT_WallBase)
      return;
   WallBase* wall = static_cast<WallBase*>(other);
   wall->lowWall = lowWall;
   wall->recordFlag1 = recordFlag1;
   wall->clipExcluded = clipExcluded;
   wall->curtain = curtain;
   wall->recordFlag2 = recordFlag2;
   wall->recordFlag3 = recordFlag3;
   wall->seeThroughOff = seeThroughOff;
   wall->recordNumber = recordNumber;
   wall->isDoor = isDoor;
   wall->isOpen = isOpen;
   wall->uncuttable = uncuttable;
   wall->keep = keep;
   wall->noFog = noFog;
   wall->isFogWall = isFogWall;
   wall->fogEdgeWall = fogEdgeWall;
   wall->onFogBorder = onFogBorder;
   wall->fogRenderState = fogRenderState;
   wall->fogEdgeShown = fogEdgeShown;
   wall->fogWallOpen = fogWallOpen;
   wall->fogPassSpare = fogPassSpare;
   wall->isCutPiece = isCutPiece;
   wall->linkIndex = linkIndex;
   wall->displayValue = displayValue;
   wall->cells = cells;
   wall->controlEdges = controlEdges;
   // The built edges go along with the outline, so the copy answers hit tests without building its
   // own.
   wall->worldEdges = worldEdges;
   wall->polygon = polygon;
}

void WallBase::getGamePoints(Vector<Point2F>& points)
{
   getOutlinePoints(points);
}

// Gives one point per control edge, so a curve contributes its start but none of its bend;
// getEdgePoints includes the points in between.
void WallBase::getOutlinePoints(Vector<Point2F>& points)
{
   MatrixF matrix = getTransform();
   for (const WallControlEdge& edge : controlEdges)
      points.push_back(applyMatrix(matrix, edge.start));
}

void WallBase::getEdgePoints(Vector<Point2F>& points)
{
   ensureWorldEdges();
   for (const WallWorldEdge& edge : worldEdges)
      points.push_back(edge.start);
}

// Turns world points into a wall without rotation or scale, placed at the lowest corner of their
// bounds.
void WallBase::setOutline(const Vector<Point2F>& input)
{
   Vector<Point2F> points = input;
   // The sign of this sum tells the direction of the outline. The square (0, 0), (0, 10), (10,
   // 10), (10, 0) gives 200 and keeps its order; listed backwards it gives -200 and is reversed.
   F32 s = 0.0f;
   for (U32 k = 0; k + 1 < points.size(); k++)
      s += (points[k].y + points[k + 1].y) * (points[k + 1].x - points[k].x);
   if (s < 0.0f)
      std::reverse(points.begin(), points.end());
   F32 minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
   for (const Point2F& p : points)
   {
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
      maxX = std::max(maxX, p.x);
      maxY = std::max(maxY, p.y);
   }
   worldRect = RectF(minX, minY, maxX - minX, maxY - minY);
   controlEdges.clear();
   worldEdges.clear();
   // Points are stored relative to this corner, which becomes the position, so the transform leads
   // back to the input: with the corner at (20, 30), the point (20, 50) is kept as (0, 20).
   Point2F corner(minX, minY);
   for (U32 k = 0; k < points.size(); k++)
   {
      WallControlEdge edge;
      edge.start = points[k] - corner;
      // The last point links back to the first, which closes the ring.
      edge.end = points[k + 1 == points.size() ? 0 : k + 1] - corner;
      edge.control1 = edge.start;
      edge.control2 = edge.end;
      edge.subdivisions = 8;
      controlEdges.push_back(edge);
   }
   position = corner;
   scale = Point2F(1.0f, 1.0f);
   rotation = 0.0f;
}

// Takes its size and place from worldRect, which must be set beforehand, as readWall does for a
// simple record.
void WallBase::makeRectangleOutline()
{
   F32 w = worldRect.extent.x;
   F32 h = worldRect.extent.y;
   const Point2F corners[4] = {Point2F(0.0f, 0.0f), Point2F(0.0f, h), Point2F(w, h), Point2F(w, 0.0f)};
   controlEdges.clear();
   worldEdges.clear();
   for (U32 k = 0; k < 4; k++)
   {
      WallControlEdge edge;
      edge.start = corners[k];
      edge.end = corners[(k + 1) % 4];
      edge.control1 = edge.start;
      edge.control2 = edge.end;
      controlEdges.push_back(edge);
   }
   rotation = 0.0f;
   scale = Point2F(1.0f, 1.0f);
   position = worldRect.point;
   localRect = RectF(0.0f, 0.0f, w, h);
}

// Sums twice the signed area over the edge ends; control points play no part. A 10 by 10 rectangle
// from makeRectangleOutline gives 200, so it is not in storage orientation, and neither is an
// outline with no area.
bool WallBase::isInStorageOrientation() const
{
   F32 sum = 0.0f;
   for (const WallControlEdge& edge : controlEdges)
      sum += (edge.start.y + edge.end.y) * (edge.end.x - edge.start.x);
   return sum < 0.0f;
}

// Reversing the list alone would break the chain, so each edge is turned round too: A-B, B-C, C-A
// becomes A-C, C-B, B-A. The control points swap along because the first one belongs to the start.
void WallBase::reverseOutline()
{
   std::reverse(controlEdges.begin(), controlEdges.end());
   for (WallControlEdge& edge : controlEdges)
   {
      std::swap(edge.start, edge.end);
      std::swap(edge.control1, edge.control2);
   }
   // The cached edges still have the old order, and hit.part is an index into them.
   worldEdges.clear();
}

void WallBase::writeWall(Stream& stream) const
{
   // The outline is stored in storage orientation; a copy is reversed when needed so that writing
   // never changes the wall.
   Vector<WallControlEdge> edges = controlEdges;
   if (!isInStorageOrientation())
   {
      std::reverse(edges.begin(), edges.end());
      for (WallControlEdge& edge : edges)
      {
         std::swap(edge.start, edge.end);
         std::swap(edge.control1, edge.control2);
      }
   }
   stream.writeF32(worldRect.point.x);
   stream.writeF32(worldRect.point.y);
   stream.writeF32(worldRect.extent.x);
   stream.writeF32(worldRect.extent.y);
   stream.writeByte(lowWall);
   stream.writeByte(curtain);
   // readWall takes this byte as the simple flag; false announces the full outline form that
   // follows.
   stream.writeByte(false);
   writePoint(stream, scale);
   writePoint(stream, position);
   stream.writeF32(rotation);
   stream.writeU32(S32(edges.size()));
   for (const WallControlEdge& edge : edges)
   {
      writePoint(stream, edge.start);
      writePoint(stream, edge.end);
      writePoint(stream, edge.control1);
      writePoint(stream, edge.control2);
      stream.writeByte(edge.subdivisions);
      stream.writeByte(edge.flag);
   }
   // The constant false bytes from here on are the stops readWall tests between groups of fields:
   // zero means more follows, and the final true ends the record.
   stream.writeByte(false);
   stream.writeByte(recordFlag1);
   stream.writeByte(clipExcluded);
   stream.writeByte(false);
   stream.writeByte(recordFlag2);
   stream.writeByte(false);
   stream.writeByte(recordFlag3);
   stream.writeByte(false);
   stream.writeU32(recordNumber);
   stream.writeByte(true);
}

namespace
{
bool isFinitePoint(const Point2F& p)
{
   return std::isfinite(p.x) && std::isfinite(p.y);
}
} // namespace

// Must take fields in exactly the order writeWall puts them. A false return can leave the wall
// partly overwritten.
bool WallBase::readWall(Stream& stream)
{
   F32 x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
   stream.readF32(x);
   stream.readF32(y);
   stream.readF32(w);
   stream.readF32(h);
   if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
      return false;
   worldRect = RectF(x, y, w, h);
   stream.readByte(lowWall);
   stream.readByte(curtain);
   bool simple = false;
   stream.readByte(simple);
   // The results of the single reads above are ignored; the stream's status is checked once for
   // the group, before the simple flag is acted on.
   if (stream.getStatus() != Stream::Ok)
      return false;
   if (simple)
   {
      makeRectangleOutline();
      return true;
   }
   readPoint(stream, scale);
   Point2F at;
   readPoint(stream, at);
   // A position with a NaN part stands at the origin; any other value that is not finite is damage.
   position = (std::isnan(at.x) || std::isnan(at.y)) ? Point2F(0.0f, 0.0f) : at;
   stream.readF32(rotation);
   // A scale of +infinity across is read through, so that the terrain can skip the wall and go
   // on with the next record; any other value that is not finite is damage.
   const bool skippableScale = scale.x == INFINITY && std::isfinite(scale.y);
   if ((!isFinitePoint(scale) && !skippableScale) || !isFinitePoint(position) || !std::isfinite(rotation))
      return false;
   S32 count = 0;
   // An edge is 8 floats and two bytes.
   if (!readRecordCount(stream, 34, count))
      return false;
   controlEdges.setSize(U32(count));
   for (WallControlEdge& edge : controlEdges)
   {
      readPoint(stream, edge.start);
      readPoint(stream, edge.end);
      readPoint(stream, edge.control1);
      readPoint(stream, edge.control2);
      stream.readByte(edge.subdivisions);
      stream.readByte(edge.flag);
      if (!isFinitePoint(edge.start) || !isFinitePoint(edge.end) || !isFinitePoint(edge.control1) ||
          !isFinitePoint(edge.control2))
         return false;
   }
   if (stream.getStatus() != Stream::Ok)
      return false;
   // Brings outlines stored the other way round into the orientation writeWall expects, and drops
   // any world edges built for the old order.
   if (!isInStorageOrientation())
      reverseOutline();
   // A record may end at any of these stops, and the fields after it then keep their present
   // values. Since readStop also reports a failed read as an end, the status decides between the
   // two.
   if (readStop(stream))
      return stream.getStatus() == Stream::Ok;
   stream.readByte(recordFlag1);
   stream.readByte(clipExcluded);
   if (readStop(stream))
      return stream.getStatus() == Stream::Ok;
   stream.readByte(recordFlag2);
   if (readStop(stream))
      return stream.getStatus() == Stream::Ok;
   stream.readByte(recordFlag3);
   if (readStop(stream))
      return stream.getStatus() == Stream::Ok;
   stream.readU32(recordNumber);
   // The value does not matter here, as nothing follows either way; the byte is read so that the
   // stream stands at the end of the record.
   readStop(stream);
   return stream.getStatus() == Stream::Ok;
}
