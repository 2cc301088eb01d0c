/*
 * Holds the record pools of the triangulation and the small steps the sweep is built from: making
 * records, turning rings into constraint edges, testing geometry, and looking up or rewiring
 * triangles. Records name each other by index, so a C++ reference into a pool must not be kept
 * across a create call that can grow that pool. resetPools has to run before the first create
 * call, because it reserves index 0 for "none".
 */
#include "util/p2tjsSweep.h"

#include <algorithm>

namespace p2tjs
{
Vector<Point> gPointPool;
Vector<Edge> gEdgePool;
Vector<Triangle> gTrianglePool;
Vector<Node> gNodePool;

// --- pools -------------------------------------------------------------------------------------

void resetPools(U32 capacity)
{
   // Clearing the points frees their edge lists.
   gPointPool.clear();
   gEdgePool.clear();
   gTrianglePool.clear();
   gNodePool.clear();
   gPointPool.reserve(capacity + 1);
   gEdgePool.reserve(capacity + 2);
   gTrianglePool.reserve(capacity + 1);
   gNodePool.reserve(capacity + 1);
   // These go into empty pools, so they land at index 0 and real records start at 1.
   gPointPool.push_back(Point{});
   gEdgePool.push_back(Edge{});
   gTrianglePool.push_back(Triangle{});
   gNodePool.push_back(Node{});
}

U32 createPoint(F64 x, F64 y)
{
   gPointPool.push_back(Point{x, y, Vector<U32>()});
   return gPointPool.size() - 1;
}

U32 createEdge(U32 p1, U32 p2)
{
   const Point& a = gPointPool[p1];
   const Point& b = gPointPool[p2];
   // Equal heights are settled by x: (4,1) and (2,1) are swapped, so p is (2,1) and q is (4,1).
   if (a.y > b.y || (a.y == b.y && a.x > b.x))
      std::swap(p1, p2);
   U32 edge = gEdgePool.size();
   gEdgePool.push_back(Edge{p1, p2});
   // Listing the edge under its upper end lets the sweep insert it on reaching that point, when
   // the lower end has already been passed.
   gPointPool[p2].edges.push_back(edge);
   return edge;
}

U32 createTriangle(U32 a, U32 b, U32 c)
{
   // Neighbours and flags start at zero. The corners must be given counter-clockwise, since
   // pointCW and pointCCW read the direction from the slot order.
   Triangle t{};
   t.points[0] = a;
   t.points[1] = b;
   t.points[2] = c;
   gTrianglePool.push_back(t);
   return gTrianglePool.size() - 1;
}

U32 createNode(U32 point, U32 triangle)
{
   gNodePool.push_back(Node{point, triangle, 0, 0, gPointPool[point].x});
   return gNodePool.size() - 1;
}

const Point& getPoint(U32 index)
{
   return pointAt(index);
}

const Edge& getEdge(U32 index)
{
   return edgeAt(index);
}

const Triangle& getTriangle(U32 index)
{
   return triangleAt(index);
}

// --- sweep context -----------------------------------------------------------------------------

SweepContext::SweepContext(const Vector<U32>& polyline)
{
   addRing(polyline);
}

void SweepContext::addHole(const Vector<U32>& polyline)
{
   addRing(polyline);
}

void SweepContext::addRing(const Vector<U32>& polyline)
{
   U32 count = polyline.size();
   for (U32 i = 0; i < count; i++)
   {
      mPoints.push_back(polyline[i]);
      // The last side wraps to the first point: three points give sides 0-1, 1-2 and 2-0. The ring
      // must not repeat its first point at the end, or the closing side would join that point to
      // itself.
      mEdges.push_back(createEdge(polyline[i], polyline[i + 1 < count ? i + 1 : 0]));
   }
}

// --- geometric tests ---------------------------------------------------------------------------

Orientation orient2d(U32 a, U32 b, U32 c)
{
   const Point& pa = gPointPool[a];
   const Point& pb = gPointPool[b];
   const Point& pc = gPointPool[c];
   // The value is twice the signed area of a, b, c. For (0,0), (1,0), (0,1) it is 0 - (-1) = 1,
   // counter-clockwise. The Epsilon band is absolute and does not scale with the coordinates.
   F64 detleft = (pa.x - pc.x) * (pb.y - pc.y);
   F64 detright = (pa.y - pc.y) * (pb.x - pc.x);
   F64 value = detleft - detright;
   if (value > -Epsilon && value < Epsilon)
      return OrientationCollinear;
   return value > 0 ? OrientationCCW : OrientationCW;
}

bool inCircle(U32 a, U32 b, U32 c, U32 d)
{
   const Point& pa = gPointPool[a];
   const Point& pb = gPointPool[b];
   const Point& pc = gPointPool[c];
   const Point& pd = gPointPool[d];
   F64 adx = pa.x - pd.x;
   F64 ady = pa.y - pd.y;
   F64 bdx = pb.x - pd.x;
   F64 bdy = pb.y - pd.y;

   // Expects a, b, c counter-clockwise. This test and the one on ocad reject any d outside the
   // angle at a, before the full determinant is needed.
   F64 oabd = adx * bdy - bdx * ady;
   if (oabd <= 0)
      return false;

   F64 cdx = pc.x - pd.x;
   F64 cdy = pc.y - pd.y;
   F64 ocad = cdx * ady - adx * cdy;
   if (ocad <= 0)
      return false;

   F64 alift = adx * adx + ady * ady;
   F64 blift = bdx * bdx + bdy * bdy;
   F64 clift = cdx * cdx + cdy * cdy;
   // A point exactly on the circle is not inside: (0,0), (1,0), (0,1) with d = (1,1) gives -2 + 1
   // + 1 = 0, so false.
   F64 det = alift * (bdx * cdy - cdx * bdy) + blift * ocad + clift * oabd;
   return det > 0;
}

bool isAngleObtuse(U32 a, U32 b, U32 c)
{
   const Point& pa = gPointPool[a];
   const Point& pb = gPointPool[b];
   const Point& pc = gPointPool[c];
   // The dot product of the two sides leaving a is negative only when their angle exceeds 90
   // degrees; a right angle gives false.
   return (pb.x - pa.x) * (pc.x - pa.x) + (pb.y - pa.y) * (pc.y - pa.y) < 0;
}

// --- triangle operations -----------------------------------------------------------------------
// A point that is not in the triangle takes the last branch of each lookup, as in the original
// method; only the operations that must find the point throw.

bool containsPoint(const Triangle& t, U32 p)
{
   return p == t.points[0] || p == t.points[1] || p == t.points[2];
}

namespace
{
/// Where p sits in the triangle: 0, 1 or 2, and 3 when it is not there.
U32 findIndex(const Triangle& t, U32 p)
{
   U32 i = 0;
   while (i < 3 && t.points[i] != p)
      i++;
   return i;
}
} // namespace

U32 pointCW(const Triangle& t, U32 p)
{
   U32 i = findIndex(t, p);
   // With counter-clockwise corners, two slots on is the same as one step clockwise: from slot 0
   // to slot 2. An absent point gives 0, "none".
   return i < 3 ? t.points[(i + 2) % 3] : 0;
}

U32 pointCCW(const Triangle& t, U32 p)
{
   U32 i = findIndex(t, p);
   return i < 3 ? t.points[(i + 1) % 3] : 0;
}

U32 sideCW(const Triangle& t, U32 p)
{
   // The side joining p to its clockwise point has the number of the third corner: p in slot 0
   // gives side 1, and sideCCW gives side 2. An absent point is treated as slot 2.
   return (std::min(findIndex(t, p), 2u) + 1) % 3;
}

U32 sideCCW(const Triangle& t, U32 p)
{
   return (std::min(findIndex(t, p), 2u) + 2) % 3;
}

U32 neighborCW(const Triangle& t, U32 p)
{
   return t.neighbors[sideCW(t, p)];
}

U32 neighborCCW(const Triangle& t, U32 p)
{
   return t.neighbors[sideCCW(t, p)];
}

U32 neighborAcross(const Triangle& t, U32 p)
{
   // Throws through pointIndex when p is not a corner, unlike neighborCW and neighborCCW.
   return t.neighbors[pointIndex(t, p)];
}

U32 pointIndex(const Triangle& t, U32 p)
{
   U32 i = findIndex(t, p);
   if (i == 3)
      throw P2TJSException("poly2tri Invalid Triangle.index() call");
   return i;
}

// A side is numbered by the corner it lacks, and the order of p1 and p2 does not matter. The
// result is -1 when they do not form a side.
S32 edgeIndex(const Triangle& t, U32 p1, U32 p2)
{
   const U32* pts = t.points;
   if (p1 == pts[0])
   {
      if (p2 == pts[1])
         return 2;
      if (p2 == pts[2])
         return 1;
   }
   else if (p1 == pts[1])
   {
      if (p2 == pts[2])
         return 0;
      if (p2 == pts[0])
         return 2;
   }
   else if (p1 == pts[2])
   {
      if (p2 == pts[0])
         return 1;
      if (p2 == pts[1])
         return 0;
   }
   return -1;
}

U32 oppositePoint(const Triangle& ot, const Triangle& t, U32 p)
{
   // Both triangles run counter-clockwise, so they pass the shared side in opposite directions.
   // With t = (1,2,3), p = 1 and ot = (3,2,4), the point clockwise of 1 is 3, and clockwise of 3
   // in ot is 4.
   return pointCW(ot, pointCW(t, p));
}

void legalizePoint(Triangle& t, U32 oPoint, U32 nPoint)
{
   // Keeps oPoint and its clockwise point, and replaces the third corner with nPoint: (1,2,3) with
   // oPoint 1 and nPoint 4 becomes (3,1,4). Each slot is read before it is overwritten. Neighbours
   // and flags are not moved with the corners.
   U32* pts = t.points;
   if (oPoint == pts[0])
   {
      pts[1] = pts[0];
      pts[0] = pts[2];
      pts[2] = nPoint;
   }
   else if (oPoint == pts[1])
   {
      pts[2] = pts[1];
      pts[1] = pts[0];
      pts[0] = nPoint;
   }
   else if (oPoint == pts[2])
   {
      pts[0] = pts[2];
      pts[2] = pts[1];
      pts[1] = nPoint;
   }
   else
      throw P2TJSException("poly2tri Invalid Triangle.legalize() call");
}

void markNeighborPointers(Triangle& t, U32 p1, U32 p2, U32 other)
{
   S32 side = edgeIndex(t, p1, p2);
   if (side < 0)
      throw P2TJSException("poly2tri Invalid Triangle.markNeighborPointers() call");
   t.neighbors[side] = other;
}

void linkNeighbor(U32 triangle, U32 other)
{
   Triangle& t = gTrianglePool[triangle];
   Triangle& o = gTrianglePool[other];
   const U32* pts = t.points;
   // The shared side is found by its two corners and the link is set in both triangles. Without a
   // shared side nothing changes, so passing "none" for other leaves record 0 untouched.
   if (containsPoint(o, pts[1]) && containsPoint(o, pts[2]))
   {
      t.neighbors[0] = other;
      markNeighborPointers(o, pts[1], pts[2], triangle);
   }
   else if (containsPoint(o, pts[0]) && containsPoint(o, pts[2]))
   {
      t.neighbors[1] = other;
      markNeighborPointers(o, pts[0], pts[2], triangle);
   }
   else if (containsPoint(o, pts[0]) && containsPoint(o, pts[1]))
   {
      t.neighbors[2] = other;
      markNeighborPointers(o, pts[0], pts[1], triangle);
   }
}

void constrainEdge(Triangle& t, U32 p, U32 q)
{
   // A pair that is not a side is silently ignored, so callers may try a triangle without checking
   // first.
   S32 side = edgeIndex(t, p, q);
   if (side >= 0)
      t.constrainedEdge[side] = true;
}

void clearNeighbors(Triangle& t)
{
   // Only this triangle's links go; its neighbours still point here until they are relinked.
   t.neighbors[0] = 0;
   t.neighbors[1] = 0;
   t.neighbors[2] = 0;
}
} // namespace p2tjs
