#include "game/world/polygonSet.h"

#include "core/stream/stream.h"
#include "game/world/segmentHit.h"

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace
{
// Builds run on the main thread and on the planner's thread alike.
std::atomic<U32> gPolygonBuildCounter{1};

Point2F vertexPoint(const PolygonSet::Vertex& vertex)
{
   return Point2F(vertex.x, vertex.y);
}

/// The point-in-contour rule over a closed ring of points (anything with x and y): true when the point
/// lies within 0.01 of an edge or an odd number of edges cross the horizontal ray to its right. The
/// tolerances are compared in double; the crossing's x is computed in single precision. Most edges
/// neither cross the point's row nor lie flat, so each edge costs one row test and one flatness test.
template<class Point> inline bool pointInRing(const Point2F& p, const Point* ring, U32 count)
{
   if (count == 0)
      return false;
   const F32 px = p.x;
   const F32 py = p.y;
   F32 prevX = ring[count - 1].x;
   F32 prevY = ring[count - 1].y;
   bool prevAbove = prevY > py;
   bool inside = false;
#pragma GCC unroll 4
   for (U32 i = 0; i < count; i++)
   {
      const F32 curX = ring[i].x;
      const F32 curY = ring[i].y;
      const bool curAbove = curY > py;
      // A single-precision difference above 0.0101 means a true difference above 0.01 (subtraction
      // is correctly rounded), so the double test runs only for nearly flat edges.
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
   }
   return inside;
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
   SegmentHit hit;
   for (const Contour& contour : other.mContours)
   {
      for (U32 l = 0; l < contour.vertexCount; l += 2)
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
