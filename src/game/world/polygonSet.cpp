#include "game/world/polygonSet.h"

#include "core/stream/stream.h"
#include "game/world/segmentHit.h"

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdio>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{
// Builds run on the main thread and on the planner's thread alike.
std::atomic<U32> gPolygonBuildCounter{1};

Point2F vertexPoint(const PolygonSet::Vertex& vertex)
{
   return Point2F(vertex.x, vertex.y);
}

/// The state of a walk along a ring for the point-in-contour rule: the point, the previous vertex,
/// its side of the point's row and the parity of the crossings so far.
struct RingWalk
{
   F32 px;
   F32 py;
   F32 prevX;
   F32 prevY;
   bool prevAbove;
   bool inside;

   /// One edge to (curX, curY); true when the point lies on it (within 0.01). The tolerances are
   /// compared in double; the crossing's x is computed in single precision.
   bool step(F32 curX, F32 curY)
   {
      const bool curAbove = curY > py;
      // A single-precision rise above 0.0101 means a true rise above 0.01 (subtraction is correctly
      // rounded), so the double test runs only for nearly flat edges.
      if (std::fabs(curY - prevY) <= 0.0101f && std::fabs(F64(curY) - F64(prevY)) <= 0.01 &&
          std::fabs(F64(prevY) - F64(py)) <= 0.01 && (curX >= px) != (prevX >= px))
         return true;
      if (curAbove != prevAbove)
      {
         const F32 xc = (prevX - curX) * (py - curY) / (prevY - curY) + curX;
         if (std::fabs(F64(px) - F64(xc)) <= 0.01)
            return true;
         inside ^= xc > px;
      }
      prevX = curX;
      prevY = curY;
      prevAbove = curAbove;
      return false;
   }
};

#ifdef __SSE2__
/// The x and y of four consecutive points.
inline void loadFour(const Point2F* ring, __m128& x, __m128& y)
{
   static_assert(sizeof(Point2F) == 2 * sizeof(F32), "points are packed pairs");
   const __m128 a = _mm_loadu_ps(&ring[0].x);
   const __m128 b = _mm_loadu_ps(&ring[2].x);
   x = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
   y = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
}

inline void loadFour(const PolygonSet::Vertex* ring, __m128& x, __m128& y)
{
   static_assert(sizeof(PolygonSet::Vertex) == 3 * sizeof(F32), "vertices are packed triples");
   // x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3
   const __m128 a = _mm_loadu_ps(&ring[0].x);
   const __m128 b = _mm_loadu_ps(&ring[1].y);
   const __m128 c = _mm_loadu_ps(&ring[2].z);
   x = _mm_shuffle_ps(a, _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 1, 2, 2)), _MM_SHUFFLE(2, 0, 3, 0));
   y = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1)),
                      _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 2, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0));
}

/// (first, v0, v1, v2): the values one place back.
inline __m128 shiftIn(F32 first, __m128 v)
{
   return _mm_move_ss(_mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 1, 0, 0)), _mm_set_ss(first));
}

/// Four edges of the walk at once, the same operations lane by lane. Returns false, leaving the walk
/// untouched, when an edge is nearly flat or the point lies on a crossing edge: the caller then takes
/// those edges one by one.
template<class Point> inline bool stepFour(RingWalk& walk, const Point* ring)
{
   __m128 curX;
   __m128 curY;
   loadFour(ring, curX, curY);
   const __m128 prevX = shiftIn(walk.prevX, curX);
   const __m128 prevY = shiftIn(walk.prevY, curY);
   const __m128 px = _mm_set1_ps(walk.px);
   const __m128 py = _mm_set1_ps(walk.py);
   const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
   const __m128 flat = _mm_cmple_ps(_mm_and_ps(_mm_sub_ps(curY, prevY), absMask), _mm_set1_ps(0.0101f));
   const __m128 curAbove = _mm_cmpgt_ps(curY, py);
   const __m128 crosses = _mm_xor_ps(curAbove, _mm_cmpgt_ps(prevY, py));
   const __m128 xc = _mm_add_ps(
       _mm_div_ps(_mm_mul_ps(_mm_sub_ps(prevX, curX), _mm_sub_ps(py, curY)), _mm_sub_ps(prevY, curY)), curX);
   const __m128d pxWide = _mm_set1_pd(F64(walk.px));
   const __m128d absWide = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
   const __m128d tolerance = _mm_set1_pd(0.01);
   const __m128d nearLow = _mm_cmple_pd(_mm_and_pd(_mm_sub_pd(pxWide, _mm_cvtps_pd(xc)), absWide), tolerance);
   const __m128d nearHigh =
       _mm_cmple_pd(_mm_and_pd(_mm_sub_pd(pxWide, _mm_cvtps_pd(_mm_movehl_ps(xc, xc))), absWide), tolerance);
   const int crossBits = _mm_movemask_ps(crosses);
   const int nearBits = _mm_movemask_pd(nearLow) | (_mm_movemask_pd(nearHigh) << 2);
   if ((_mm_movemask_ps(flat) | (crossBits & nearBits)) != 0)
      return false;
   const int toggles = crossBits & _mm_movemask_ps(_mm_cmpgt_ps(xc, px));
   walk.inside ^= (__builtin_popcount(unsigned(toggles)) & 1) != 0;
   walk.prevX = ring[3].x;
   walk.prevY = ring[3].y;
   walk.prevAbove = ring[3].y > walk.py;
   return true;
}
#endif

/// The point-in-contour rule over a closed ring of points (anything with x and y): true when the point
/// lies within 0.01 of an edge or an odd number of edges cross the horizontal ray to its right.
template<class Point> inline bool pointInRing(const Point2F& p, const Point* ring, U32 count)
{
   if (count == 0)
      return false;
   RingWalk walk{p.x, p.y, ring[count - 1].x, ring[count - 1].y, ring[count - 1].y > p.y, false};
   U32 i = 0;
#ifdef __SSE2__
   for (; count - i >= 4; i += 4)
   {
      if (stepFour(walk, ring + i))
         continue;
      for (U32 k = 0; k < 4; k++)
         if (walk.step(ring[i + k].x, ring[i + k].y))
            return true;
   }
#endif
   for (; i < count; i++)
      if (walk.step(ring[i].x, ring[i].y))
         return true;
   return walk.inside;
}

bool segmentNearPoint(const Point2F& a, const Point2F& b, const Point2F& p, F32 radius)
{
   Point2F ab = b - a;
   F32 lengthSquared = ab.lenSquared();
   F32 t = 0.0f;
   if (lengthSquared > 0.0f)
   {
      t = ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared;
      t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
   }
   Point2F nearest = a + ab * t;
   return (p - nearest).lenSquared() <= radius * radius;
}
} // namespace

U32 takePolygonBuildStamp()
{
   return gPolygonBuildCounter.fetch_add(1, std::memory_order_relaxed);
}

void PolygonSet::clear()
{
   mVertices.clear();
   mContours.clear();
   mMinX = FLT_MAX;
   mMinY = FLT_MAX;
   mMaxX = -FLT_MAX;
   mMaxY = -FLT_MAX;
}

PolygonSet PolygonSet::fromRect(const RectF& rect)
{
   Vector<Point2F> points;
   points.push_back(rect.point);
   points.push_back(Point2F(rect.point.x, rect.point.y + rect.extent.y));
   points.push_back(rect.point + rect.extent);
   points.push_back(Point2F(rect.point.x + rect.extent.x, rect.point.y));
   return fromPoints(points);
}

PolygonSet PolygonSet::fromPoints(const Vector<Point2F>& points)
{
   PolygonSet set;
   set.clear();
   Contour root;
   root.firstChild = 1;
   root.childCount = 1;
   root.flags = 1;
   set.mContours.push_back(root);
   Contour outer;
   outer.vertexCount = points.size();
   set.mContours.push_back(outer);
   for (const Point2F& point : points)
   {
      set.mVertices.push_back(Vertex{point.x, point.y, 0.0f});
      set.extendBox(point.x, point.y);
   }
   return set;
}

void PolygonSet::extendBox(F32 x, F32 y)
{
   mMinX = x < mMinX ? x : mMinX;
   mMinY = y < mMinY ? y : mMinY;
   mMaxX = x > mMaxX ? x : mMaxX;
   mMaxY = y > mMaxY ? y : mMaxY;
}

Vector<Point2F> PolygonSet::contourPoints(U32 index) const
{
   Vector<Point2F> points;
   const Contour& contour = mContours[index];
   for (U32 i = 0; i < contour.vertexCount; i++)
      points.push_back(vertexPoint(mVertices[contour.firstVertex + i]));
   return points;
}

Vector<PolygonSet::ListedContour> PolygonSet::getContours() const
{
   return listContours(512, 972);
}

Vector<PolygonSet::ListedContour> PolygonSet::getSmallContours() const
{
   return listContours(128, 243);
}

Vector<PolygonSet::ListedContour> PolygonSet::listContours(U32 limit, U32 thinnedUpTo) const
{
   Vector<ListedContour> listed;
   for (U32 i = 1; i < mContours.size(); i++)
   {
      const Contour& record = mContours[i];
      if (record.vertexCount == 0 || record.vertexCount > thinnedUpTo)
         continue;
      const U32 step = record.vertexCount < limit ? 1 : 2;
      ListedContour contour;
      contour.isHole = record.isHole();
      for (U32 v = 0; v < record.vertexCount; v += step)
         contour.points.push_back(vertexPoint(mVertices[record.firstVertex + v]));
      listed.push_back(contour);
   }
   return listed;
}

bool PolygonSet::pointInContour(const Point2F& p, const Contour& contour) const
{
   if (contour.vertexCount == 0)
      return false;
   return pointInRing(p, mVertices.address() + contour.firstVertex, contour.vertexCount);
}

bool pointInPointList(const Point2F& p, const Vector<Point2F>& points)
{
   return pointInRing(p, points.address(), points.size());
}

namespace
{
/// Whether the set is one contour, an axis-aligned rectangle whose corners are the box's (the usual
/// zone), with the box's far edges where the box test puts them. Every point that passes the box
/// test then lies inside the rectangle or on its near edges, where the contour test is true too.
bool isBoxRectangle(const Vector<PolygonSet::Contour>& contours, const Vector<PolygonSet::Vertex>& vertices,
                    F32 minX, F32 minY, F32 maxX, F32 maxY)
{
   if (contours.size() != 2)
      return false;
   const PolygonSet::Contour* list = contours.address();
   if (list[0].firstChild != 1 || list[0].childCount != 1 || list[1].vertexCount != 4 ||
       list[1].childCount != 0 || list[1].firstVertex > vertices.size() ||
       vertices.size() - list[1].firstVertex < 4)
      return false;
   if (minX + (maxX - minX) != maxX || minY + (maxY - minY) != maxY)
      return false;
   // Sides along the axes, turn about: the first side keeps x (or y), the next y (or x), and so on;
   // two opposite corners on the box's corners then put all four there.
   const PolygonSet::Vertex* v = vertices.address() + list[1].firstVertex;
   const bool xFirst = v[0].x == v[1].x;
   const bool sidesAlongAxes =
       xFirst ? (v[1].y == v[2].y && v[2].x == v[3].x && v[3].y == v[0].y)
              : (v[0].y == v[1].y && v[1].x == v[2].x && v[2].y == v[3].y && v[3].x == v[0].x);
   if (!sidesAlongAxes)
      return false;
   const bool xSpan = (v[0].x == minX && v[2].x == maxX) || (v[0].x == maxX && v[2].x == minX);
   const bool ySpan = (v[0].y == minY && v[2].y == maxY) || (v[0].y == maxY && v[2].y == minY);
   return xSpan && ySpan;
}
} // namespace

bool PolygonSet::containsPointInBox(const Point2F& p, S32* contourIndex) const
{
   if (p.x < mMinX || p.x >= mMinX + (mMaxX - mMinX) || p.y < mMinY || p.y >= mMinY + (mMaxY - mMinY))
      return false;
   // A point that is not a number passes the box test and is refused by the contour test below.
   if (p.x >= mMinX && p.y >= mMinY && isBoxRectangle(mContours, mVertices, mMinX, mMinY, mMaxX, mMaxY))
   {
      if (contourIndex)
         *contourIndex = 1;
      return true;
   }
   U32 current = 0;
   for (;;)
   {
      const Contour& parent = mContours[current];
      bool descended = false;
      for (U32 c = parent.firstChild; c < parent.firstChild + parent.childCount; c++)
      {
         if (!pointInContour(p, mContours[c]))
            continue;
         const Contour& outer = mContours[c];
         for (U32 h = outer.firstChild; h < outer.firstChild + outer.childCount; h++)
         {
            if (pointInContour(p, mContours[h]))
            {
               current = h;
               descended = true;
               break;
            }
         }
         if (!descended)
         {
            if (contourIndex)
               *contourIndex = S32(c);
            return true;
         }
         break;
      }
      if (!descended)
         return false;
   }
}

bool PolygonSet::containsPoint(const Point2F& p, S32* contourIndex) const
{
   if (mContours.empty())
      return false;
   if (contourIndex)
      *contourIndex = -1;
   return containsPointInBox(p, contourIndex);
}

bool PolygonSet::containsPoints(const Vector<Point2F>& points) const
{
   if (points.empty() || mContours.empty())
      return false;
   for (const Point2F& point : points)
      if (!containsPointInBox(point, nullptr))
         return false;
   return true;
}

bool PolygonSet::containsSet(const PolygonSet& other) const
{
   if (other.mVertices.empty())
      return false;
   for (const Vertex& vertex : other.mVertices)
      if (!containsPoint(vertexPoint(vertex)))
         return false;
   return true;
}

bool PolygonSet::containsRect(const RectF& r) const
{
   // A rectangle zone holds a corner exactly when the box test does (a corner that is not a number
   // fails both); the shape is checked once for the four corners.
   if (isBoxRectangle(mContours, mVertices, mMinX, mMinY, mMaxX, mMaxY))
   {
      const F32 farX = mMinX + (mMaxX - mMinX);
      const F32 farY = mMinY + (mMaxY - mMinY);
      auto inBox = [&](F32 x, F32 y) { return x >= mMinX && x < farX && y >= mMinY && y < farY; };
      const F32 right = r.point.x + r.extent.x;
      const F32 bottom = r.point.y + r.extent.y;
      return inBox(r.point.x, r.point.y) && inBox(r.point.x, bottom) && inBox(right, bottom) &&
             inBox(right, r.point.y);
   }
   return containsPoint(r.point) && containsPoint(Point2F(r.point.x, r.point.y + r.extent.y)) &&
          containsPoint(r.point + r.extent) && containsPoint(Point2F(r.point.x + r.extent.x, r.point.y));
}

bool PolygonSet::overlapsRect(const RectF& r) const
{
   const Point2F corners[4] = {r.point, Point2F(r.point.x, r.point.y + r.extent.y), r.point + r.extent,
                               Point2F(r.point.x + r.extent.x, r.point.y)};
   for (const Point2F& corner : corners)
      if (containsPoint(corner))
         return true;
   if (!mVertices.empty())
   {
      const Vertex& v = mVertices[0];
      if (r.point.x <= v.x && v.x < r.point.x + r.extent.x && r.point.y <= v.y &&
          v.y < r.point.y + r.extent.y)
         return true;
   }
   SegmentHit hit;
   return intersectSegment(corners[0], corners[1], hit) || intersectSegment(corners[0], corners[3], hit) ||
          intersectSegment(corners[2], corners[1], hit) || intersectSegment(corners[2], corners[3], hit);
}

bool PolygonSet::overlapsPolyline(const Vector<Point2F>& points) const
{
   if (points.empty())
      return false;
   for (const Point2F& point : points)
      if (containsPoint(point))
         return true;
   for (const Vertex& vertex : mVertices)
      if (pointInPointList(vertexPoint(vertex), points))
         return true;
   SegmentHit hit;
   if (intersectSegment(points.last(), points[0], hit))
      return true;
   for (U32 i = 0; i + 1 < points.size(); i++)
      if (intersectSegment(points[i], points[i + 1], hit))
         return true;
   return false;
}

bool PolygonSet::overlapsSet(const PolygonSet& other) const
{
   for (const Vertex& vertex : other.mVertices)
      if (containsPoint(vertexPoint(vertex)))
         return true;
   for (const Vertex& vertex : mVertices)
      if (other.containsPoint(vertexPoint(vertex)))
         return true;
   // Every edge of the other set is tried: two shapes crossing like a plus sign have no vertex
   // inside each other, and the crossing edges may be any of the four.
   SegmentHit hit;
   for (const Contour& contour : other.mContours)
   {
      for (U32 l = 0; l < contour.vertexCount; l++)
      {
         U32 next = l + 1 == contour.vertexCount ? 0 : l + 1;
         const Point2F a = vertexPoint(other.mVertices[contour.firstVertex + l]);
         const Point2F b = vertexPoint(other.mVertices[contour.firstVertex + next]);
         if (intersectSegment(a, b, hit))
            return true;
      }
   }
   return false;
}

bool PolygonSet::segmentHitsContour(const Point2F& from, const Point2F& to, U32 index, SegmentHit& hit,
                                    F32& best) const
{
   const Contour& contour = mContours[index];
   const Vertex* vertices = mVertices.address() + contour.firstVertex;
   Point2F s = to - from;
   bool any = false;
   for (U32 i = 0; i < contour.vertexCount; i++)
   {
      Point2F a = vertexPoint(vertices[i == 0 ? contour.vertexCount - 1 : i - 1]);
      Point2F d = vertexPoint(vertices[i]) - a;
      F32 denominator = s.y * d.x - s.x * d.y;
      if (denominator == 0.0f)
         continue;
      F32 t = ((a.y - from.y) * d.x - (a.x - from.x) * d.y) / denominator;
      F32 u = ((a.y - from.y) * s.x - (a.x - from.x) * s.y) / denominator;
      if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f)
         continue;
      Point2F h = a + d * u;
      F32 distance = (h - from).len();
      if (distance < best)
      {
         Point2F normal(-d.y, d.x);
         normal.normalizeGuarded();
         hit.distance = distance;
         hit.part = index;
         hit.point = h;
         hit.normal = normal;
         best = distance;
         any = true;
      }
   }
   return any;
}

bool PolygonSet::intersectSegment(const Point2F& from, const Point2F& to, SegmentHit& hit, U32 parent) const
{
   hit.object = nullptr;
   hit.part = 0;
   if (mContours.empty())
      return false;
   F32 best = FLT_MAX;
   const Contour& root = mContours[parent];
   for (U32 c = root.firstChild; c < root.firstChild + root.childCount; c++)
   {
      segmentHitsContour(from, to, c, hit, best);
      const Contour& contour = mContours[c];
      if (pointInContour(from, contour))
      {
         // Below a contour the islands inside its holes are examined, not the holes' own edges.
         for (U32 h = contour.firstChild; h < contour.firstChild + contour.childCount; h++)
            intersectSegment(from, to, hit, h);
         return true;
      }
   }
   return hit.part != 0;
}

bool PolygonSet::withinRadius(const Point2F& p, F32 radius, SegmentHit& hit, U32 parent) const
{
   hit.object = nullptr;
   hit.part = 0;
   if (mContours.empty() || mContours[parent].childCount == 0)
      return false;
   const Contour& root = mContours[parent];
   for (U32 c = root.firstChild; c < root.firstChild + root.childCount; c++)
   {
      const Contour& contour = mContours[c];
      const Vertex* vertices = mVertices.address() + contour.firstVertex;
      for (U32 i = 0; i < contour.vertexCount; i++)
      {
         Point2F a = vertexPoint(vertices[i == 0 ? contour.vertexCount - 1 : i - 1]);
         if (segmentNearPoint(a, vertexPoint(vertices[i]), p, radius))
         {
            hit.object = nullptr;
            hit.part = c;
            hit.point = p;
            hit.normal = Point2F(0.0f, 0.0f);
            hit.distance = 0.0f;
            return true;
         }
      }
      if (!pointInContour(p, contour))
         continue;
      if (contour.childCount == 0)
      {
         hit.object = nullptr;
         hit.point = p;
         hit.part = c;
         return true;
      }
      for (U32 h = contour.firstChild; h < contour.firstChild + contour.childCount; h++)
         if (withinRadius(p, radius, hit, h))
            return true;
   }
   return false;
}

F64 contourArea(const PolygonSet::Vertex* v, U32 count)
{
   F64 sum = 0.0;
   for (U32 i = 0; i < count; i++)
   {
      U32 previous = i == 0 ? count - 1 : i - 1;
      sum += (F64(v[previous].y) - F64(v[i].y)) * (F64(v[i].x) + F64(v[previous].x));
   }
   return sum * 0.5;
}

F32 PolygonSet::area(U32 parent) const
{
   if (mContours.empty())
      return 0.0f;
   F32 total = 0.0f;
   const Contour& root = mContours[parent];
   for (U32 c = root.firstChild; c < root.firstChild + root.childCount; c++)
   {
      const Contour& contour = mContours[c];
      if (contour.vertexCount > 0)
      {
         F32 a = F32(contourArea(mVertices.address() + contour.firstVertex, contour.vertexCount));
         total += contour.isHole() ? -a : a;
      }
      for (U32 h = contour.firstChild; h < contour.firstChild + contour.childCount; h++)
         total += area(h);
   }
   return total;
}

void PolygonSet::printOutline(Stream& stream, const Contour* contour, S32* counter) const
{
   if (mContours.empty())
      return;
   if (!contour)
      contour = &mContours[0];
   char line[96];
   if (contour->vertexCount > 0)
   {
      std::snprintf(line, sizeof(line), "%s\n", contour->isHole() ? "HOLE" : "EDGE");
      stream.writeRawText(line);
      for (U32 i = 0; i < contour->vertexCount; i++)
      {
         const Vertex& v = mVertices[contour->firstVertex + i];
         std::snprintf(line, sizeof(line), "%f %f\n", F64(v.x), F64(v.y));
         stream.writeRawText(line);
      }
      if (counter)
         *counter += S32(contour->vertexCount) - 1;
   }
   for (U32 c = contour->firstChild; c < contour->firstChild + contour->childCount; c++)
      printOutline(stream, &mContours[c], counter);
}
