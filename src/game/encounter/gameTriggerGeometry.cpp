// The shape of a zone and the spatial questions asked of it.

#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/spotTests.h"
#include "game/world/angleGeometry.h"
#include "game/world/objectBase.h"
#include "game/world/polygonBuilder.h"
#include "game/world/sceneryObject.h"
#include "game/world/segmentHit.h"
#include "math/mMatrix.h"
#include "math/mRandom.h"
#include "platform/platform.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Keeps a zone's shape as a local outline placed by scale, rotation and offset, together with a
// world-space volume and its bounding rectangle, and answers containment, crossing and area
// questions from them. Growing, scaling, clamping and joining collect world points, change the
// copy and pass it to setOutline, which resets the placement and derives the rest. After a direct
// change to outline or offset, rebuildVolume must run, or volume and rectangle keep the old shape.
// World vertex reads leave rotation out, so applyRotation has to come before them.
Point2F transformPoint(const MatrixF& m, const Point2F& p)
{
   return Point2F(m[0] * p.x + m[1] * p.y + m[3], m[4] * p.x + m[5] * p.y + m[7]);
}

Point2F normalised(Point2F v)
{
   v.normalizeGuarded();
   return v;
}

Point2F midpoint(const Point2F& a, const Point2F& b)
{
   return Point2F((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
}

F32 distance(const Point2F& a, const Point2F& b)
{
   return (a - b).len();
}
} // namespace

// --- free helpers ------------------------------------------------------------------------------------------

bool isPositiveWinding(const Vector<Point2F>& points)
{
   // Sums twice the signed area with its sign reversed. The square (0,0), (10,0), (10,10), (0,10)
   // gives -200 and so counts as positive, which is counter-clockwise with y up. An outline
   // without area gives false.
   F32 sum = 0.0f;
   for (U32 i = 0; i < points.size(); i++)
   {
      const Point2F& a = points[i];
      const Point2F& b = points[i + 1 == points.size() ? 0 : i + 1];
      sum += (a.y + b.y) * (b.x - a.x);
   }
   return sum < 0.0f;
}

RectF boundsOfPoints(const Vector<Point2F>& points)
{
   F32 minX = 3.4028235e38f, minY = 3.4028235e38f, maxX = -3.4028235e38f, maxY = -3.4028235e38f;
   // Without points the subtraction at the end would overflow, so the extent is set to zero here;
   // the position is then the largest float and not a usable place.
   if (points.empty())
      return RectF(minX, minY, 0.0f, 0.0f);
   for (const Point2F& p : points)
   {
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
      maxX = std::max(maxX, p.x);
      maxY = std::max(maxY, p.y);
   }
   return RectF(minX, minY, maxX - minX, maxY - minY);
}

Point2F averagePoint2D(const Vector<Point2F>& points)
{
   Point2F sum;
   for (const Point2F& p : points)
      sum += p;
   // The mean of the vertices and not of the area: extra vertices along one side pull it that way.
   // An empty list must skip the division.
   if (!points.empty())
      sum *= 1.0f / F32(points.size());
   return sum;
}

void reversePoints(Vector<Point2F>& points)
{
   std::reverse(points.begin(), points.end());
}

// With k 0.5 each point ends halfway to the mean, with 1 it stays, and with 0 all fall together.
// The input is left alone.
Vector<Point2F> scalePointsAboutCentroid(const Vector<Point2F>& points, F32 k)
{
   Point2F m = averagePoint2D(points);
   Vector<Point2F> result;
   for (const Point2F& p : points)
      result.push_back((p - m) * k + m);
   return result;
}

Vector<Point2F> joinRingsAtClosestVertices(const Vector<Point2F>& outer, const Vector<Point2F>& inner)
{
   F32 best = 1000000.0f;
   S32 bestOuter = -1;
   S32 bestInner = -1;
   for (U32 j = 0; j < outer.size(); j++)
      for (U32 k = 0; k < inner.size(); k++)
      {
         F32 d = (outer[j] - inner[k]).lenSquared();
         if (d < best)
         {
            best = d;
            bestOuter = S32(j);
            bestInner = S32(k);
         }
      }
   // Reached when either ring is empty or no two vertices are closer than 1000 units, as d is
   // squared. The outer ring is then returned alone.
   if (bestOuter < 0)
      return outer;
   Vector<Point2F> ring;
   // Goes along the outer ring to the closest vertex, once round the inner ring and back over the
   // same bridge. With four points each and closest pair outer 1 and inner 2, the order is o0 o1
   // i2 i3 i0 i1 i2 o1 o2 o3, ten points in one contour.
   for (S32 j = 0; j <= bestOuter; j++)
      ring.push_back(outer[j]);
   for (U32 step = 0; step < inner.size(); step++)
      ring.push_back(inner[(U32(bestInner) + step) % inner.size()]);
   ring.push_back(inner[bestInner]);
   for (U32 j = U32(bestOuter); j < outer.size(); j++)
      ring.push_back(outer[j]);
   return ring;
}

bool areSegmentsCollinear(Point2F a, Point2F b, Point2F& c, Point2F& d, bool* swapped, F32 tolerance,
                          F32* dotOut)
{
   Point2F u = normalised(b - a);
   Point2F v = normalised(d - c);
   F32 dot = u.x * v.x + u.y * v.y;
   if (dotOut)
      *dotOut = dot;
   if (swapped)
      *swapped = false;
   // The tolerance is the cosine of the allowed angle: 0.995 lets through about 5.7 degrees and
   // 0.999 about 2.6.
   if (std::fabs(dot) < tolerance)
      return false;
   // Makes both segments run the same way. The caller's c and d are changed, even if the result is
   // then false, so a caller that needs the original order has to keep copies or read the swapped
   // flag.
   if (dot < 0.0f)
   {
      std::swap(c, d);
      if (swapped)
         *swapped = true;
   }
   // Ends that nearly touch are accepted at once, because the direction between points so close
   // says little about the line.
   if (distance(a, c) < 3.0f || distance(b, d) < 3.0f || distance(a, d) < 3.0f || distance(b, c) < 3.0f)
      return true;
   // Tells one line from two parallel ones. For a at (0,0) running along x, and c (0,10), d
   // (50,10), the direction to d gives 0.98, which fails a tolerance of 0.995. The farther end is
   // used because its direction is the steadier one.
   Point2F farther = distance(a, c) > distance(a, d) ? c : d;
   Point2F w = normalised(farther - a);
   return std::fabs(u.x * w.x + u.y * w.y) >= tolerance;
}

// --- shape setting -----------------------------------------------------------------------------------------

void GameTrigger::setRect(const RectF& r)
{
   outline.clear();
   // The corners are local and start at the rectangle's own corner, going up y first. This is
   // clockwise with y up, and r.point becomes the offset that places them.
   outline.push_back(Point2F(0.0f, 0.0f));
   outline.push_back(Point2F(0.0f, r.extent.y));
   outline.push_back(Point2F(r.extent.x, r.extent.y));
   outline.push_back(Point2F(r.extent.x, 0.0f));
   volume = PolygonSet::fromRect(r);
   volume.setBuildStamp(takePolygonBuildStamp());
   rect = r;
   offset = r.point;
   rotation = 0.0f;
   scale = Point2F(1.0f, 1.0f);
   isAxisAlignedRect = true;
   dropDisplayLinks();
}

bool GameTrigger::setOutline(const Vector<Point2F>& points)
{
   offset = Point2F(0.0f, 0.0f);
   volume.clear();
   outline = points;
   // Splits the world points into a local outline and an offset. Points whose lowest x and y are
   // 100 and 50 become an outline starting at 0 and an offset of (100,50), so their world places
   // are unchanged.
   RectF bounds = boundsOfPoints(outline);
   for (Point2F& p : outline)
      p -= bounds.point;
   offset += bounds.point;
   PolygonBuilder builder;
   builder.reset();
   builder.addContour(outline, true);
   // The result of this build from the local outline is what the method returns; rebuildVolume
   // below builds the volume again from the placed outline.
   bool built = builder.buildPolygonSet(volume, false, gDefaultStrictSimple);
   // The points were already in world space, so an old rotation or scale must be gone before
   // rebuildVolume places them, or it would be applied a second time.
   rotation = 0.0f;
   scale = Point2F(1.0f, 1.0f);
   isAxisAlignedRect = computeIsAxisAlignedRect();
   rebuildVolume();
   dropDisplayLinks();
   return built;
}

MatrixF GameTrigger::getTransform() const
{
   return GameMath::placementTransform(rotation, scale, offset);
}

// Looks at the placed points because finite vertices, scale and offset can still overflow when
// they are multiplied and added. An empty outline gives true.
bool GameTrigger::hasFinitePlacedOutline() const
{
   const MatrixF matrix = getTransform();
   for (const Point2F& p : outline)
   {
      const Point2F placed = transformPoint(matrix, p);
      if (!std::isfinite(placed.x) || !std::isfinite(placed.y))
         return false;
   }
   return true;
}

void GameTrigger::rebuildVolume()
{
   MatrixF matrix = getTransform();
   Vector<Point2F> world;
   world.reserve(outline.size());
   for (const Point2F& p : outline)
      world.push_back(transformPoint(matrix, p));
   PolygonBuilder builder;
   builder.reset();
   builder.addContour(world, true);
   if (!builder.buildPolygonSet(volume, false, gDefaultStrictSimple))
      Con::errorPrintf("GameTrigger clip op went horribly wrong!! Volume is now invalid!");
   // False whenever a rotation is still pending, even when the outline has four square corners.
   isAxisAlignedRect = computeIsAxisAlignedRect();
   dropDisplayLinks();
   // Must come after the build, since the rectangle is read from the volume's bounds. It is the
   // upright box round the shape: a square of side 10 turned by 45 degrees gets a box about 14.14
   // wide.
   syncRectFromVolume();
}

void GameTrigger::syncRectFromVolume()
{
   rect = RectF(volume.minX(), volume.minY(), volume.maxX() - volume.minX(), volume.maxY() - volume.minY());
   dropDisplayLinks();
}

void GameTrigger::applyRotation(bool force)
{
   // With no rotation a scale other than 1 stays in its field, and vertex reads still apply it.
   // Force folds the scale into the outline as well.
   if (!force && rotation == 0.0f)
      return;
   MatrixF matrix = getTransform();
   // The outline stays local, and the offset goes on placing it. Leaving the translation in would
   // count the offset twice at the next read. The world shape does not change, so the volume is
   // not built again.
   matrix.setPosition(Point3F(0.0f, 0.0f, 0.0f));
   for (Point2F& p : outline)
      p = transformPoint(matrix, p);
   rotation = 0.0f;
   scale = Point2F(1.0f, 1.0f);
}

Point2F GameTrigger::getWorldSpaceVert(S32 i) const
{
   if (rotation != 0.0f)
      Con::errorPrintf(
          "getWorldSpaceVert should not be called without having called applyRotation on the trigger %s",
          name);
   const Point2F& p = outline[U32(i)];
   // Applies scale and offset only. With a rotation pending the result would not match the volume,
   // hence the message above, which does not stop the read.
   return Point2F(p.x * scale.x + offset.x, p.y * scale.y + offset.y);
}

void GameTrigger::setWorldSpaceVert(S32 i, const Point2F& p)
{
   if (rotation != 0.0f)
      Con::errorPrintf(
          "setWorldSpaceVert should not be called without having called applyRotation on the trigger %s",
          name);
   // The inverse of getWorldSpaceVert, so neither scale may be zero: with offset 100 and scale 2,
   // world 110 is stored as 5. Volume, rectangle and the upright flag keep their old values until
   // rebuildVolume runs.
   outline[U32(i)] = Point2F((p.x - offset.x) / scale.x, (p.y - offset.y) / scale.y);
}

Vector<Point2F> GameTrigger::getWorldOutline() const
{
   Vector<Point2F> world;
   for (U32 i = 0; i < outline.size(); i++)
      world.push_back(getWorldSpaceVert(S32(i)));
   return world;
}

void GameTrigger::dumpVerts() const
{
   const Vector<Point2F> world = getWorldOutline();
   Con::normalPrintf("------");
   for (U32 i = 0; i < world.size(); i++)
      Con::normalPrintf("   vert %i:  %f %f", S32(i), double(world[i].x), double(world[i].y));
   Con::normalPrintf("--");
   const Point2F centre = worldCentre();
   Con::normalPrintf("   verts center:  %f %f", double(centre.x), double(centre.y));
   Con::normalPrintf("   bb center:  %f %f", double(rect.point.x + rect.extent.x / 2.0f),
                     double(rect.point.y + rect.extent.y / 2.0f));
   Con::normalPrintf("   bb :  %.2f %.2f,   %.2f %.2f ", double(rect.point.x), double(rect.point.y),
                     double(rect.extent.x), double(rect.extent.y));
   Con::normalPrintf("------");
}

// Shifting the offset carries the whole outline along; rebuildVolume then derives volume and
// rectangle at the new place.
void GameTrigger::moveBy(const Point2F& d)
{
   rect.point += d;
   offset += d;
   rebuildVolume();
}

void GameTrigger::setPosition(const Point2F& p)
{
   rect.point = p;
   // This is the box corner only while the outline starts at its own lowest corner, as setRect and
   // setOutline leave it. After applyRotation vertices can lie below zero, and rebuildVolume then
   // gives a box whose corner differs from p.
   offset = p;
   rebuildVolume();
}

void GameTrigger::snapToIntegers()
{
   // Cuts towards zero: 2.9 becomes 2 and -2.9 becomes -2. Vertices and offset are cut separately,
   // so a local 1.6 with offset 1.6 lands at 2 although the world value was 3.2.
   for (Point2F& p : outline)
      p = Point2F(std::trunc(p.x), std::trunc(p.y));
   offset = Point2F(std::trunc(offset.x), std::trunc(offset.y));
   rebuildVolume();
}

void GameTrigger::copyGeometryTo(GameTrigger& target) const
{
   target.rect = rect;
   target.outline = outline;
   // The finished volume is copied, not built again, so it stays in step with the rectangle and
   // placement copied beside it.
   target.volume = volume;
   target.offset = offset;
   target.rotation = rotation;
   target.scale = scale;
   // Derived from the outline: a copy of a turned zone must not claim to be an upright rectangle.
   target.isAxisAlignedRect = isAxisAlignedRect;
   target.effectFlag = effectFlag;
   target.effectAltFlag = effectAltFlag;
}

bool GameTrigger::computeIsAxisAlignedRect() const
{
   if (outline.size() != 4 || rotation != 0.0f)
      return false;
   for (U32 i = 0; i < 4; i++)
   {
      const Point2F& a = outline[i];
      const Point2F& b = outline[(i + 1) % 4];
      // An edge may change x or y but not both. The comparison is exact, so a tiny remainder left
      // by a turn through sine and cosine is enough to give false.
      if (b.x - a.x != 0.0f && b.y - a.y != 0.0f)
         return false;
   }
   return true;
}

// --- scaling and growing -----------------------------------------------------------------------------------

Point2F GameTrigger::worldCentre() const
{
   // Averaging the local vertices before placing them gives the same point as averaging the placed
   // ones, since scale and offset act evenly on all. Rotation is left out, as in
   // getWorldSpaceVert.
   Point2F c = averagePoint2D(outline);
   return Point2F(c.x * scale.x + offset.x, c.y * scale.y + offset.y);
}

Vector<Point2F> GameTrigger::offsetOutlineFromCentre(F32 d) const
{
   Point2F c = worldCentre();
   Vector<Point2F> points;
   for (U32 i = 0; i < outline.size(); i++)
   {
      Point2F v = getWorldSpaceVert(S32(i));
      // A positive d moves the vertex away from the centre: with centre (0,0) and d 5, (3,4)
      // becomes (6,8). A negative d pulls it in, and a vertex closer to the centre than that
      // distance passes to the other side.
      points.push_back(v - normalised(c - v) * d);
   }
   return points;
}

void GameTrigger::growOutward(F32 d)
{
   setOutline(offsetOutlineFromCentre(d));
}

// The new outline is worked out and tested before anything is stored, so a refused zone is
// unchanged. True means the outline was set; whether its volume could be built is not part of the
// answer.
bool GameTrigger::growOutwardChecked(F32 d, const char* who)
{
   if (std::isfinite(d))
   {
      Vector<Point2F> points = offsetOutlineFromCentre(d);
      const bool inside =
          std::all_of(points.begin(), points.end(),
                      [](const Point2F& p)
                      { return std::fabs(p.x) <= MaxCoordinate && std::fabs(p.y) <= MaxCoordinate; });
      if (inside)
      {
         setOutline(points);
         return true;
      }
   }
   Con::errorPrintf(
       "%s - zone %s is not grown by %g: its outline would not lie within %g units of the origin", who, name,
       double(d), double(MaxCoordinate));
   return false;
}

bool GameTrigger::acceptableRect(RectF& rect)
{
   F32* values[4] = {&rect.point.x, &rect.point.y, &rect.extent.x, &rect.extent.y};
   for (F32* value : values)
   {
      // Written as a negated comparison so that a value that is not a number is refused too, as
      // each comparison with it is false.
      if (!(std::fabs(*value) <= MaxCoordinate))
         return false;
      // Adding zero makes a negative zero positive and leaves every other value as it is.
      *value += 0.0f;
   }
   // Both corners must be in range, not just the numbers: a position at 0.8 of the limit with a
   // width of 0.5 of it reaches 1.3 and is refused.
   return std::fabs(rect.point.x + rect.extent.x) <= MaxCoordinate &&
          std::fabs(rect.point.y + rect.extent.y) <= MaxCoordinate;
}

void GameTrigger::scaleAboutCentre(F32 k)
{
   Point2F c = worldCentre();
   Vector<Point2F> points;
   // Multiplies the distance from the centre, where growOutward adds to it: with centre (0,0) and
   // k 0.5, (3,4) becomes (1.5,2).
   for (U32 i = 0; i < outline.size(); i++)
      points.push_back(c - (c - getWorldSpaceVert(S32(i))) * k);
   setOutline(points);
}

void GameTrigger::fitInside(const GameTrigger& other)
{
   Point2F c = worldCentre();
   Vector<Point2F> points = getWorldOutline();
   for (Point2F& v : points)
   {
      if (other.containsPoint(v))
         continue;
      EdgeCrossing crossing;
      // Brings an outside vertex back along its ray from this zone's centre to the other's
      // outline. The centre is expected to lie inside the other zone. A vertex whose ray meets no
      // edge stays where it was.
      if (other.findEdgeCrossing(c, c + normalised(v - c) * 10000.0f, crossing))
         v = crossing.crossing;
   }
   setOutline(points);
}

F32 GameTrigger::getArea() const
{
   // An upright rectangle needs no contours, so its area does not depend on the volume's records.
   if (isAxisAlignedRect)
      return rect.extent.x * rect.extent.y;
   if (volume.contours().size() < 2)
      return 0.0f;
   // The first contour below the root: its outer contour less its holes.
   const PolygonSet::Contour& first = volume.contours()[1];
   const PolygonSet::Vertex* vertices = volume.vertices().address();
   // The sign of a contour's area follows its winding, so the absolute value is taken for the
   // outline and each hole. A square of side 100 with a hole of side 20 gives 10000 - 400 = 9600.
   F64 a = std::fabs(contourArea(vertices + first.firstVertex, first.vertexCount));
   for (U32 h = first.firstChild; h < first.firstChild + first.childCount; h++)
   {
      const PolygonSet::Contour& hole = volume.contours()[h];
      a -= std::fabs(contourArea(vertices + hole.firstVertex, hole.vertexCount));
   }
   return F32(a);
}

// --- containment and overlap -------------------------------------------------------------------------------

bool GameTrigger::overlapsObjectRect(const ObjectBase& object) const
{
   return volume.overlapsRect(object.worldRect);
}

bool GameTrigger::containsShrunkTrigger(const GameTrigger& other) const
{
   // Each vertex of the other zone is first pulled 20 units towards its centre, so a zone that
   // reaches slightly over the border still counts as contained.
   return volume.containsPoints(other.offsetOutlineFromCentre(-20.0f));
}

bool GameTrigger::containsObject(ObjectBase& object, bool strict) const
{
   if (object.objectType == OT_SceneryObject)
      return containsScenery(object, strict);
   if (object.objectType == OT_WallBase)
      return containsWall(object, strict);
   // Other object types are judged by their world rectangle, and strict has no effect on them.
   return containsRect(object.worldRect);
}

bool GameTrigger::containsWall(ObjectBase& object, bool strict) const
{
   Vector<Point2F> points;
   object.getOutlinePoints(points);
   if (points.empty())
      return containsPoint(object.getPosition());
   // Strict pushes each corner 20 units out from the middle, so the wall must lie that much deeper
   // in the zone.
   if (strict)
   {
      Point2F centroid = averagePoint2D(points);
      for (Point2F& p : points)
      {
         Point2F away = p - centroid;
         // A corner practically on the middle has no usable direction. Its tiny vector is left as
         // it is, and the corner hardly moves.
         if (away.lenSquared() >= 0.0001f * 0.0001f)
            away.normalizeGuarded();
         p += away * 20.0f;
      }
   }
   return volume.containsPoints(points);
}

bool GameTrigger::overlapsUnit(ObjectBase& object) const
{
   Vector<Point2F> points;
   object.getOutlinePoints(points);
   return volume.overlapsPolyline(points);
}

// --- edges and rays ----------------------------------------------------------------------------------------

bool GameTrigger::findEdgeCrossing(const Point2F& a, const Point2F& b, EdgeCrossing& out) const
{
   // Ends at the first crossed edge in outline order, which need not be the one nearest to a when
   // the segment crosses several. The output is written only on a hit.
   for (U32 i = 0; i < outline.size(); i++)
   {
      S32 next = nextVertIndex(S32(i));
      Point2F start = getWorldSpaceVert(S32(i));
      Point2F end = getWorldSpaceVert(next);
      F32 t = 0.0f;
      F32 u = 0.0f;
      if (GameMath::segmentsCross2D(start, end, a, b, t, u))
      {
         out.edgeIndex = S32(i);
         out.edgeStart = start;
         out.nextIndex = next;
         out.edgeEnd = end;
         // The fraction t belongs to the first segment passed in, here the zone's edge: on an edge
         // from (0,0) to (0,10), t 0.3 gives (0,3).
         out.crossing = start + (end - start) * t;
         return true;
      }
   }
   return false;
}

bool GameTrigger::castRay(const Point2F& origin, const Point2F& direction, EdgeCrossing& out,
                          F32 length) const
{
   // The length multiplies the direction, so it is a distance only for a unit vector: direction
   // (2,0) with length 10 reaches 20 units.
   return findEdgeCrossing(origin, origin + direction * length, out);
}

void GameTrigger::clampInto(const GameTrigger& other)
{
   Vector<Point2F> points = getWorldOutline();
   if (points.empty())
      return;
   const Point2F centre = averagePoint2D(points);
   const Vector<Point2F> bounds = other.getWorldOutline();
   bool moved = false;
   for (Point2F& p : points)
   {
      if (other.containsPoint(p))
         continue;
      Point2F direction = p - centre;
      direction.normalizeGuarded();
      const Point2F far = centre + direction * 10000.0f;
      for (U32 i = 0; i < bounds.size(); i++)
      {
         F32 t = 0.0f, u = 0.0f;
         if (GameMath::segmentsCross2D(centre, far, bounds[i], bounds[i + 1 < bounds.size() ? i + 1 : 0], t,
                                       u))
         {
            // Here the ray is the first segment passed to the test, so t runs from the centre
            // outwards and not along the edge.
            p = centre + (far - centre) * t;
            moved = true;
            break;
         }
      }
   }
   // If no vertex moved, the volume and the display links are left as they are.
   if (moved)
      setOutline(points);
}

bool GameTrigger::intersectSegment(const Point2F& a, const Point2F& b, SegmentHit& hit) const
{
   // The cheap box test comes first. It relies on the rectangle being in step with the volume,
   // since a stale one would hide real hits.
   if (!GameMath::segmentTouchesRect(a, b, rect))
      return false;
   return volume.intersectSegment(a, b, hit);
}

void GameTrigger::getLongestEdge(Point2F& start, Point2F& end) const
{
   // Starts below zero so that even an edge of no length is taken. With an empty outline start and
   // end are not written, which is why getLongestEdgeLength checks for that first.
   F32 best = -1.0f;
   for (U32 i = 0; i < outline.size(); i++)
   {
      Point2F a = getWorldSpaceVert(S32(i));
      Point2F b = getWorldSpaceVert(nextVertIndex(S32(i)));
      F32 length = distance(a, b);
      if (length > best)
      {
         best = length;
         start = a;
         end = b;
      }
   }
}

F32 GameTrigger::getLongestEdgeLength() const
{
   if (outline.empty())
      return -1.0f;
   Point2F a, b;
   getLongestEdge(a, b);
   return distance(a, b);
}

void GameTrigger::getInternalLongLine(Point2F& p, Point2F& q) const
{
   F32 lengthA = -1.0f, lengthB = -1.0f;
   Point2F a0, a1, b0, b1;
   for (U32 i = 0; i < outline.size(); i++)
   {
      Point2F s = getWorldSpaceVert(S32(i));
      Point2F e = getWorldSpaceVert(nextVertIndex(S32(i)));
      F32 length = distance(s, e);
      if (length > lengthA)
      {
         // The former longest edge moves down to slot B before slot A is replaced. On the first
         // edge both lengths are still -1 and there is nothing to move.
         if (lengthA > lengthB)
         {
            b0 = a0;
            b1 = a1;
            lengthB = lengthA;
         }
         a0 = s;
         a1 = e;
         lengthA = length;
      }
      else if (length > lengthB)
      {
         // The second longest edge goes into slot B, so that a long rectangle gives its centre line
         // from the end of the first long edge.
         b0 = s;
         b1 = e;
         lengthB = length;
      }
   }
   // Opposite sides run in opposite directions, so the end of one is paired with the start of the
   // other. For (0,0), (0,20), (100,20), (100,0), slot A is the top edge and B the bottom one,
   // which gives the line from (100,10) to (0,10).
   p = midpoint(a1, b0);
   q = midpoint(a0, b1);
}

// --- combining shapes --------------------------------------------------------------------------------------

bool GameTrigger::joinNeighbour(const GameTrigger& other)
{
   Vector<Point2F> mine = getWorldOutline();
   Vector<Point2F> theirs = other.getWorldOutline();
   F32 bestOverlap = -1.0f;
   S32 bestI = -1;
   S32 bestJ = -1;
   for (U32 i = 0; i < mine.size(); i++)
   {
      Point2F ai = mine[i];
      Point2F an = mine[(i + 1) % mine.size()];
      // Edges shorter than 30 units are not considered for a join, on either zone.
      if (distance(ai, an) < 30.0f)
         continue;
      for (U32 j = 0; j < theirs.size(); j++)
      {
         Point2F bs = theirs[j];
         Point2F be = theirs[(j + 1) % theirs.size()];
         if (distance(bs, be) < 30.0f)
            continue;
         bool swapped = false;
         if (!areSegmentsCollinear(ai, an, bs, be, &swapped, 0.995f, nullptr))
            continue;
         Point2F u = normalised(an - ai);
         // The reference point is whichever start lies further back along the edge, so the four
         // distances can be compared as positions on one line.
         Point2F p = ((bs - ai).x * u.x + (bs - ai).y * u.y) > 0.0f ? ai : bs;
         F32 d = distance(ai, p), e = distance(an, p), f = distance(bs, p), g = distance(be, p);
         if (e <= f || g <= d)
            continue;
         // With mine from 0 to 100 and theirs from 60 to 150, the distances are d 0, e 100, f 60
         // and g 150, and the overlap is 100 - 60 = 40.
         F32 overlap = d < f ? e - f : g - d;
         if (overlap > bestOverlap)
         {
            bestOverlap = overlap;
            bestI = S32(i);
            bestJ = S32(j);
         }
      }
   }
   if (bestI < 0)
      return false;
   // Starts just after the shared edge, goes round this outline to the edge's start, then round
   // the other one. Both must have the same winding. Squares from x 0 to 100 and x 100 to 200 give
   // (100,0), (0,0), (0,100), (100,100), (200,100), (200,0).
   Vector<Point2F> joined;
   U32 n = mine.size();
   for (U32 step = 1; step < n; step++)
      joined.push_back(mine[(U32(bestI) + step) % n]);
   joined.push_back(mine[bestI]);
   U32 m = theirs.size();
   const Point2F& ai = mine[bestI];
   for (U32 step = 1; step < m; step++)
   {
      const Point2F& v = theirs[(U32(bestJ) + step) % m];
      // Where the two outlines meet within one unit the corner is listed once, here and at the
      // closing vertex below, so no tiny edge appears.
      if (step == 1 && distance(v, ai) <= 1.0f)
         continue;
      joined.push_back(v);
   }
   if (distance(theirs[bestJ], joined[0]) > 1.0f)
      joined.push_back(theirs[bestJ]);
   setOutline(joined);
   return true;
}

namespace
{
/// One side of a split, starting at 'from' and ending at 'to'.
void chordSide(const Vector<Point2F>& outline, const EdgeCrossing& from, const EdgeCrossing& to,
               Vector<Point2F>& out)
{
   U32 n = outline.size();
   // A crossing within one unit of a corner is moved onto that corner, which avoids an edge of
   // almost no length.
   if (distance(from.crossing, from.edgeStart) <= 1.0f)
   {
      out.push_back(from.edgeStart);
      out.push_back(from.edgeEnd);
   }
   else if (distance(from.crossing, from.edgeEnd) <= 1.0f)
      out.push_back(from.edgeEnd);
   else
   {
      out.push_back(from.crossing);
      out.push_back(from.edgeEnd);
   }
   // Neighbouring edges share the corner already listed: nothing lies between them.
   if (from.nextIndex != to.edgeIndex)
   {
      for (U32 k = (U32(from.nextIndex) + 1) % n; k != U32(to.edgeIndex) && n > 0; k = (k + 1) % n)
         out.push_back(outline[k]);
      out.push_back(to.edgeStart);
   }
   // The start of the last edge is in the list by now, so a crossing beside it adds nothing.
   if (distance(to.crossing, to.edgeStart) <= 1.0f)
      return;
   if (distance(to.crossing, to.edgeEnd) <= 1.0f)
      out.push_back(to.edgeEnd);
   else
      out.push_back(to.crossing);
}
} // namespace

void GameTrigger::splitAlongChord(const EdgeCrossing& first, const EdgeCrossing& second,
                                  Vector<Point2F>& outA, Vector<Point2F>& outB) const
{
   Vector<Point2F> world = getWorldOutline();
   outA.clear();
   outB.clear();
   // A triangle ignores the crossings passed in and is cut between the middles of its first two
   // edges: outA gets four corners and outB the small triangle at vertex 1.
   if (world.size() == 3)
   {
      Point2F m01 = midpoint(world[0], world[1]);
      Point2F m12 = midpoint(world[1], world[2]);
      outA.push_back(world[0]);
      outA.push_back(m01);
      outA.push_back(m12);
      outA.push_back(world[2]);
      outB.push_back(m01);
      outB.push_back(world[1]);
      outB.push_back(m12);
      return;
   }
   // Ordered by edge index, so outA goes forward from the lower edge to the higher and outB wraps
   // round through vertex 0. For (0,0), (0,100), (100,100), (100,0) cut at y 50, outA is (0,50),
   // (0,100), (100,100), (100,50).
   const EdgeCrossing& a = first.edgeIndex <= second.edgeIndex ? first : second;
   const EdgeCrossing& b = first.edgeIndex <= second.edgeIndex ? second : first;
   chordSide(world, a, b, outA);
   chordSide(world, b, a, outB);
}

// --- location types ----------------------------------------------------------------------------------------

S32 locationTypeAtIn(const Encounter& encounter, const Point2F& point)
{
   S32 result = 10;
   S32 bestPriority = 100000;
   F32 bestArea = 1000000.0f;
   for (const GameTrigger* zone : encounter.triggers)
   {
      // A lower locationValue wins over any area: value 1 with area 900 beats value 2 with area
      // 400. Equal values fall to the smaller zone, and with equal areas too, to the later one in
      // the list.
      if (!zone->hasLocationType || zone->locationValue > bestPriority)
         continue;
      if (!zone->containsPoint(point))
         continue;
      F32 area = zone->getArea();
      if (zone->locationValue == bestPriority && area > bestArea)
         continue;
      result = zone->locationType;
      bestPriority = zone->locationValue;
      bestArea = area;
   }
   return result;
}

S32 locationTypeAt(const Point2F& point)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   // No manager or no encounter gives the same 10 as a point that lies in no typed zone.
   return encounter ? locationTypeAtIn(*encounter, point) : 10;
}

bool isPointInRoom(const Point2F& point)
{
   return isRoomLocationType(locationTypeAt(point));
}

// --- more combining and edge queries -----------------------------------------------------------------------

bool GameTrigger::envolopNeighboringZoneNew(const GameTrigger& other, bool withBridge, const Point2F& s0,
                                            const Point2F& s1, F32 grow)
{
   PolygonBuilder builder;
   builder.reset();
   auto addReversedWhenPositive = [&builder](Vector<Point2F> points)
   {
      // All contours go in with the same winding, so that overlapping shapes add up instead of
      // depending on how each zone was drawn.
      if (isPositiveWinding(points))
         reversePoints(points);
      builder.addContour(points, true);
   };
   addReversedWhenPositive(getWorldOutline());
   addReversedWhenPositive(grow != 0.0f ? other.offsetOutlineFromCentre(grow) : other.getWorldOutline());
   if (withBridge)
   {
      Point2F u = normalised(s1 - s0);
      Point2F n = normalised(Point2F(s1.y - s0.y, -(s1.x - s0.x)));
      // A band 64 units wide along s0 to s1, longer by grow at both ends. For (0,0), (100,0) and
      // grow 5 its corners are (-5,-32), (105,-32), (105,32), (-5,32).
      addReversedWhenPositive({s0 + n * 32.0f - u * grow, s1 + n * 32.0f + u * grow,
                               s1 - n * 32.0f + u * grow, s0 - n * 32.0f - u * grow});
   }
   PolygonSet joined;
   builder.buildPolygonSet(joined, false, gDefaultStrictSimple);
   // The first record is the root of the set and not a shape, so it is left out of the count.
   U32 contourCount = joined.contours().empty() ? 0 : joined.contours().size() - 1;
   if (contourCount > 1)
      Con::errorPrintf("Error in envolopNeighboringZoneNew too many polies: %s %s", name, other.name);
   for (U32 c = 1; c < joined.contours().size(); c++)
   {
      if (joined.contours()[c].isHole())
         continue;
      GameTrigger replacement(name, joined.contourPoints(c));
      *this = replacement;
   }
   // Holes are counted as well. The zone may already have taken over a contour when this is false,
   // so a false result does not mean that it is unchanged.
   return contourCount == 1;
}

// Looks for a single edge of the other zone that cuts this outline twice, and so passes right
// across it. The two crossings come in ascending edge order and have meaning only when the result
// is true, since a lone crossing is also written to first.
bool GameTrigger::findCrossingChord(const GameTrigger& other, EdgeCrossing& first, EdgeCrossing& second) const
{
   Vector<Point2F> theirs = other.getWorldOutline();
   for (U32 j = 0; j < theirs.size(); j++)
   {
      Point2F a = theirs[j];
      Point2F b = theirs[(j + 1) % theirs.size()];
      S32 found = 0;
      for (U32 i = 0; i < outline.size() && found < 2; i++)
      {
         S32 next = nextVertIndex(S32(i));
         Point2F start = getWorldSpaceVert(S32(i));
         Point2F end = getWorldSpaceVert(next);
         F32 t = 0.0f, u = 0.0f;
         if (!GameMath::segmentsCross2D(start, end, a, b, t, u))
            continue;
         EdgeCrossing& out = found == 0 ? first : second;
         out.edgeIndex = S32(i);
         out.edgeStart = start;
         out.nextIndex = next;
         out.edgeEnd = end;
         out.crossing = start + (end - start) * t;
         found++;
      }
      if (found == 2)
         return true;
   }
   return false;
}

// Tries a line through the centre along each edge direction and keeps the shortest. A rectangle of
// 100 by 20 offers 100 and 20 and is cut across its narrow side. The outputs stay untouched if no
// line meets the outline both ways.
void GameTrigger::findNarrowestChord(EdgeCrossing& out1, EdgeCrossing& out2) const
{
   Point2F c = worldCentre();
   F32 best = 10000.0f;
   for (U32 i = 0; i < outline.size(); i++)
   {
      Point2F u = normalised(getWorldSpaceVert(nextVertIndex(S32(i))) - getWorldSpaceVert(S32(i)));
      EdgeCrossing forward, backward;
      if (!findEdgeCrossing(c, c + u * 10000.0f, forward) || !findEdgeCrossing(c, c - u * 10000.0f, backward))
         continue;
      F32 length = distance(forward.crossing, backward.crossing);
      if (length < best)
      {
         best = length;
         out1 = forward;
         out2 = backward;
      }
   }
}

Vector<Point2F> GameTrigger::getOutlineBand(F32 k1, F32 k2) const
{
   Vector<Point2F> world = getWorldOutline();
   Vector<Point2F> inner = scalePointsAboutCentroid(world, k2);
   // With k1 zero the result is the plain outline scaled by k2. Otherwise it is a ring between two
   // scales about the same mean: 1 and 0.5 on a square of side 100 leave a band 25 wide.
   if (k1 == 0.0f)
      return inner;
   return joinRingsAtClosestVertices(scalePointsAboutCentroid(world, k1), inner);
}

// Points from vertex i back to the one before it, against the course of the outline, so that both
// directions of a corner start at the vertex.
Point2F GameTrigger::incomingEdgeDirection(S32 i) const
{
   S32 previous = i == 0 ? S32(outline.size()) - 1 : i - 1;
   return normalised(getWorldSpaceVert(previous) - getWorldSpaceVert(i));
}

Point2F GameTrigger::outgoingEdgeDirection(S32 i) const
{
   return normalised(getWorldSpaceVert(nextVertIndex(i)) - getWorldSpaceVert(i));
}

Point2F GameTrigger::getVertexAngleDirection(S32 i, F32 fraction) const
{
   Point2F incoming = incomingEdgeDirection(i);
   Point2F outgoing = outgoingEdgeDirection(i);
   // Fraction 0 gives the way back along the previous edge, 1 the way on along the next, and 0.5
   // the direction halfway between them.
   F32 heading = GameMath::headingOf(incoming) + GameMath::headingDelta(incoming, outgoing) * fraction;
   return GameMath::headingToDirection(heading);
}

Point2F GameTrigger::getVertexBisector(S32 i) const
{
   // The halfway direction lies between the two edges; the minus turns it to the opposite side of
   // the corner.
   return -getVertexAngleDirection(i, 0.5f);
}

namespace
{
Vector<Point2F> outlineOf(ObjectBase& object)
{
   Vector<Point2F> points;
   object.getOutlinePoints(points);
   return points;
}
} // namespace

bool GameTrigger::unitOutlineGrownOverlaps(ObjectBase& unit) const
{
   Vector<Point2F> points = outlineOf(unit);
   Point2F centroid = averagePoint2D(points);
   // Each corner moves 20 units out from the unit's middle, so a unit standing close to the zone
   // without touching it can count as well.
   for (Point2F& p : points)
      p += normalised(p - centroid) * 20.0f;
   return volume.overlapsPolyline(points);
}

bool GameTrigger::unitOutlineShiftedClear(ObjectBase& unit) const
{
   Vector<Point2F> points = outlineOf(unit);
   const RectF& r = unit.worldRect;
   Point2F unitCentre(r.point.x + r.extent.x / 2.0f, r.point.y + r.extent.y / 2.0f);
   // Pushes the unit 20 units straight away from the zone's centre. True therefore means that it
   // is clear of the zone or reaches in so little that this push would free it.
   Point2F shift = normalised(unitCentre - worldCentre()) * 20.0f;
   for (Point2F& p : points)
      p += shift;
   return !volume.overlapsPolyline(points);
}

bool GameTrigger::containsScenery(ObjectBase& object, bool strict) const
{
   const PolygonSet* outline =
       object.isScenery() ? &static_cast<SceneryObject&>(object).outlinePolygons : nullptr;
   // An object that is no scenery, or has no outline, is judged by its position alone.
   if (!outline || outline->contours().empty())
      return containsPoint(object.getPosition());
   if (!strict)
      return volume.containsSet(*outline);
   // The first contour is the first record with vertices: a built set starts with an empty root.
   Vector<Point2F> points;
   for (U32 i = 0; i < outline->contours().size() && points.empty(); i++)
      points = outline->contourPoints(i);
   if (points.empty())
      return containsPoint(object.getPosition());
   const Point2F centroid = averagePoint2D(points);
   // Strict tests each corner pushed 20 units outwards, and one corner outside is enough to fail.
   // Only the corners are tested, not the edges between them.
   for (const Point2F& p : points)
      if (!containsPoint(p + normalised(p - centroid) * 20.0f))
         return false;
   return true;
}

bool GameTrigger::unitCoreInside(ObjectBase& unit) const
{
   // Shrinks the outline to three quarters about its mean, so the rim may stand outside: of a unit
   // 20 wide only the middle 15 must fit.
   return volume.containsPoints(scalePointsAboutCentroid(outlineOf(unit), 0.75f));
}

bool hasDoubledBackVertex(const Vector<Point2F>& points)
{
   U32 n = points.size();
   for (U32 i = 0; i < n && n >= 3; i++)
   {
      Point2F a = points[i == 0 ? n - 1 : i - 1];
      Point2F b = points[i];
      Point2F c = points[(i + 1) % n];
      // Copies are passed on because the test may swap its last two points, and the original b and
      // c are needed again below.
      Point2F d = c;
      Point2F bb = b;
      if (!areSegmentsCollinear(a, b, bb, d, nullptr, 0.999f, nullptr))
         continue;
      Point2F ab = b - a;
      Point2F bc = c - b;
      // On one line, a negative product means that the path turns back: (0,0), (100,0), (50,0)
      // gives 100 times -50. A straight run onwards gives a positive product and is no fold.
      if (ab.x * bc.x + ab.y * bc.y < 0.0f)
         return true;
   }
   return false;
}

Point2F randomPointInTrigger(const GameTrigger& trigger, F32 margin, bool requireFree,
                             ScriptEncounter* levelGenerator, MRandomGenerator* generator)
{
   // Works on a copy, so the zone passed in keeps its shape.
   GameTrigger shrunk("", trigger);
   // A vertex moves along the diagonal of a square with side margin: 14.14 units for margin 10,
   // which brings the sides of a square zone in by 10.
   shrunk.growOutward(-std::sqrt(2.0f * margin * margin));
   Point2F point;
   for (S32 attempt = 0; attempt < 200; attempt++)
   {
      F32 r1 = generator ? generator->randomUnit() : Platform::randomUnitFloat();
      F32 r2 = generator ? generator->randomUnit() : Platform::randomUnitFloat();
      // Drawn from the bounding box and then tested against the shape, which keeps the points
      // evenly spread on zones that are not rectangles.
      point = Point2F(shrunk.rect.point.x + r1 * shrunk.rect.extent.x,
                      shrunk.rect.point.y + r2 * shrunk.rect.extent.y);
      if (!shrunk.containsPoint(point))
         continue;
      if (!requireFree)
         return point;
      bool free = levelGenerator ? levelGenerator->isPointValidForUnit(point, false, -1, false)
                                 : isUnitSpotFreeInGameZone(point);
      if (free)
         return point;
   }
   // After 200 tries without success the last point drawn is returned. It may lie outside the zone
   // or on a taken spot, so a caller that depends on either has to test it.
   return point;
}
