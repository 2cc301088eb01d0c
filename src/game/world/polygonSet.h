#pragma once

// A flat, self-contained set of polygons with holes in game coordinates: every vertex of every
// contour in one list, and the contour tree in another. Record 0 is the root (no vertices, hole bit
// set); its children are the outer contours, their children the holes, the holes' children the
// islands, and so on. Sets are made by PolygonBuilder; each build stamps the set with the
// process-wide build counter so that whoever derives something from a set can tell when to rebuild.

#include "core/util/vector.h"
#include "math/mColor.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "platform/types.h"

class Stream;
struct SegmentHit;

class PolygonSet
{
public:
   struct Vertex
   {
      F32 x = 0.0f;
      F32 y = 0.0f;
      F32 z = 0.0f;
   };

   struct Contour
   {
      U32 firstVertex = 0;
      U32 vertexCount = 0;
      /// Index of the first child record (children are contiguous and follow their parent).
      U32 firstChild = 0;
      U16 childCount = 0;
      U8 flags = 0;

      bool isHole() const { return (flags & 1) != 0; }
   };

   PolygonSet() = default;

   /// No vertices, no contours, empty box.
   void clear();
   /// A set of one contour: the rectangle's corners (x, y), (x, y + h), (x + w, y + h), (x + w, y).
   static PolygonSet fromRect(const RectF& rect);
   /// A set of one contour through the points, as given (no cleaning).
   static PolygonSet fromPoints(const Vector<Point2F>& points);

   const Vector<Vertex>& vertices() const { return mVertices; }
   const Vector<Contour>& contours() const { return mContours; }
   Vector<Vertex>& vertices() { return mVertices; }
   Vector<Contour>& contours() { return mContours; }
   F32 minX() const { return mMinX; }
   F32 minY() const { return mMinY; }
   F32 maxX() const { return mMaxX; }
   F32 maxY() const { return mMaxY; }
   U32 buildStamp() const { return mBuildStamp; }
   void setBuildStamp(U32 stamp) { mBuildStamp = stamp; }
   /// Grows the bounding box by a point.
   void extendBox(F32 x, F32 y);
   /// The points of contour record i.
   Vector<Point2F> contourPoints(U32 index) const;

   /// A contour as listed for drawing and hand-over: its points and whether it is a hole.
   struct ListedContour
   {
      Vector<Point2F> points;
      bool isHole = false;
   };
   /// Every contour once, as records of up to 512 points: a contour below 512 vertices is copied
   /// whole, one of 512 to 972 keeps every second vertex, a longer one is left out.
   Vector<ListedContour> getContours() const;
   /// The same with records of up to 128 points: whole below 128 vertices, every second vertex up to
   /// 243, longer ones left out.
   Vector<ListedContour> getSmallContours() const;

   /// The out value receives -1, or the index of the outer contour whose inside holds the point.
   bool containsPoint(const Point2F& point, S32* contourIndex = nullptr) const;
   bool pointInContour(const Point2F& point, const Contour& contour) const;
   bool containsPoints(const Vector<Point2F>& points) const;
   bool containsSet(const PolygonSet& other) const;
   bool containsRect(const RectF& rect) const;
   bool overlapsRect(const RectF& rect) const;
   bool overlapsPolyline(const Vector<Point2F>& points) const;
   bool overlapsSet(const PolygonSet& other) const;
   bool intersectSegment(const Point2F& from, const Point2F& to, SegmentHit& hit, U32 parent = 0) const;
   bool withinRadius(const Point2F& point, F32 radius, SegmentHit& hit, U32 parent = 0) const;
   F32 area(U32 parent = 0) const;
   /// Writes "HOLE" or "EDGE" and the vertices of every record with vertices, depth first.
   void printOutline(Stream& stream, const Contour* contour, S32* counter) const;
   /// Queues a debug line for every edge of the record (null: the root) in the hole colour for a
   /// hole, else the outline colour, and for the edges of its children, depth first, with holes in
   /// red and outlines in blue (display only: its body is game/display/polygonSetDebugDisplay.cpp).
   void debugDraw(const Contour* contour, const ColorI& holeColour, const ColorI& outlineColour) const;

private:
   Vector<ListedContour> listContours(U32 limit, U32 thinnedUpTo) const;
   bool containsPointInBox(const Point2F& point, S32* contourIndex) const;
   bool segmentHitsContour(const Point2F& from, const Point2F& to, U32 index, SegmentHit& hit,
                           F32& best) const;

   Vector<Vertex> mVertices;
   Vector<Contour> mContours;
   F32 mMinX = 0.0f;
   F32 mMinY = 0.0f;
   F32 mMaxX = 0.0f;
   F32 mMaxY = 0.0f;
   U32 mBuildStamp = 0;
};

/// Signed area of a contour: 1/2 sum of (v[prev].y - v[i].y)(v[i].x + v[prev].x), in double.
F64 contourArea(const PolygonSet::Vertex* vertices, U32 count);
/// The point-in-contour rule of PolygonSet applied to a closed point list.
bool pointInPointList(const Point2F& point, const Vector<Point2F>& points);
/// The next value of the process-wide build counter (starting at 1); each call takes one.
U32 takePolygonBuildStamp();
