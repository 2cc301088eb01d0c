#pragma once

// Constrained Delaunay triangulation of simple polygons with holes by the sweep-line method of
// poly2tri. Every record lives in one of four process-wide pools and is referenced by its 32-bit
// index, so the pools may grow while a sweep runs; index 0 of each pool is an all-zero record that
// means "none". One triangulation runs at a time, on the main thread.
//
// Use: resetPools, create the points of the outer contour, make a SweepContext from them, add the
// holes, call triangulate and read the context's triangles. Failures come back as a
// TriangulateResult; nothing is thrown out of this module.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "platform/types.h"

namespace p2tjs
{
struct Point
{
   F64 x;
   F64 y;
   /// The edges whose upper end is this point; storage is made on first use.
   Vector<U32> edges;
};

/// A polygon side: p is the lower end, q the upper one (equal y: p has the smaller x).
struct Edge
{
   U32 p;
   U32 q;
};

struct Triangle
{
   U32 points[3];
   /// Neighbour i lies across the side opposite points[i]; 0 = none.
   U32 neighbors[3];
   bool interior;
   bool constrainedEdge[3];
   bool delaunayEdge[3];
};

/// A node of the advancing front.
struct Node
{
   U32 point;
   U32 triangle;
   U32 next;
   U32 prev;
   /// The point's x.
   F64 value;
};

/// The advancing front: a list of nodes, lowest x first, from the head node to the tail node.
struct AdvancingFront
{
   U32 head = 0;
   U32 tail = 0;
   /// Where the next search starts: near the last place used.
   U32 search = 0;
};

struct Basin
{
   U32 leftNode = 0;
   U32 bottomNode = 0;
   U32 rightNode = 0;
   F64 width = 0.0;
   bool leftHighest = false;
};

struct EdgeEvent
{
   U32 constrainedEdge = 0;
   bool right = false;
};

/// One contour with its holes, triangulated once.
class SweepContext
{
public:
   /// Takes the contour's points in ring order and makes one edge per side, the last point joined
   /// to the first.
   explicit SweepContext(const Vector<U32>& polyline);
   void addHole(const Vector<U32>& polyline);

   /// The interior triangles, filled by a successful triangulate.
   const Vector<U32>& getTriangles() const { return mTriangles; }
   /// How many flip scans are nested right now: 0 between constraints.
   S32 getFlipScanDepth() const { return mFlipScanDepth; }

private:
   friend class Sweep;

   void addRing(const Vector<U32>& polyline);

   Vector<U32> mTriangles;
   /// The contour's and the holes' points; sorted by the sweep.
   Vector<U32> mPoints;
   Vector<U32> mEdges;
   F64 mMinX = 0.0;
   F64 mMinY = 0.0;
   F64 mMaxX = 0.0;
   F64 mMaxY = 0.0;
   AdvancingFront mFront;
   U32 mHeadPoint = 0;
   U32 mTailPoint = 0;
   Basin mBasin;
   EdgeEvent mEdgeEvent;
   S32 mFlipScanDepth = 0;
};

struct TriangulateResult
{
   bool success = true;
   /// The failure's text; every text starts with "poly2tri".
   String message;
   /// Set only for the collinear-edge failures: the input cannot be triangulated at all.
   bool inputRejected = false;
};

/// Empties the pools (keeping their storage), reserves room for 'capacity' records of each kind
/// and puts the "none" record back at index 0.
void resetPools(U32 capacity);
/// Appends a point to the pool and returns its index.
U32 createPoint(F64 x, F64 y);
/// Appends the edge between two points, ordered lower end first, and lists it under its upper end.
U32 createEdge(U32 p1, U32 p2);

const Point& getPoint(U32 index);
const Edge& getEdge(U32 index);
const Triangle& getTriangle(U32 index);

/// Sweeps the context's points, inserts its edges as constraints and collects the triangles
/// inside the polygon. After a failure the context and the pools hold partial data until the next
/// resetPools.
TriangulateResult triangulate(SweepContext& context);
} // namespace p2tjs
