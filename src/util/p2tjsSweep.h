#pragma once

// Inside the triangulator: the pools, the geometric tests, the triangle and front operations and
// the sweep itself. Failures inside are thrown as P2TJSException and caught by triangulate.

#include "util/p2tjs.h"

#include <exception>

namespace p2tjs
{
class P2TJSException : public std::exception
{
public:
   explicit P2TJSException(const char* message, bool inputRejected = false)
       : mMessage(message), mInputRejected(inputRejected)
   {
   }
   const char* what() const noexcept override { return mMessage; }
   bool isInputRejected() const { return mInputRejected; }

private:
   const char* mMessage;
   bool mInputRejected;
};

/// A triangle or front node that the method needs to go on. The walk leaves the mesh only on input
/// it cannot handle; that fails the triangulation instead of reading the "none" record.
inline U32 requireRecord(U32 index)
{
   if (index == 0)
      throw P2TJSException("poly2tri Missing triangle or front node");
   return index;
}

// --- pools -------------------------------------------------------------------------------------
// References into a pool stay valid only until the next record of that kind is created.
extern Vector<Point> gPointPool;
extern Vector<Edge> gEdgePool;
extern Vector<Triangle> gTrianglePool;
extern Vector<Node> gNodePool;

inline Point& pointAt(U32 index)
{
   return gPointPool[index];
}

inline Edge& edgeAt(U32 index)
{
   return gEdgePool[index];
}

inline Triangle& triangleAt(U32 index)
{
   return gTrianglePool[index];
}

inline Node& nodeAt(U32 index)
{
   return gNodePool[index];
}

/// Appends the triangle (a, b, c) without neighbours or flags.
U32 createTriangle(U32 a, U32 b, U32 c);
/// Appends a front node for the point, unlinked.
U32 createNode(U32 point, U32 triangle);

// --- geometric tests ---------------------------------------------------------------------------
constexpr F64 Epsilon = 1e-12;

enum Orientation
{
   OrientationCW,
   OrientationCCW,
   OrientationCollinear,
};

Orientation orient2d(U32 a, U32 b, U32 c);
/// Whether d lies inside the circle through a, b and c (a, b, c counter-clockwise).
bool inCircle(U32 a, U32 b, U32 c, U32 d);
/// Whether the angle at a between b and c exceeds 90 degrees.
bool isAngleObtuse(U32 a, U32 b, U32 c);

// --- triangle operations -----------------------------------------------------------------------
// The cyclic order is points[0] -> points[1] -> points[2]; "CW of p" is the point before p.
bool containsPoint(const Triangle& t, U32 p);
U32 pointCW(const Triangle& t, U32 p);
U32 pointCCW(const Triangle& t, U32 p);
U32 neighborCW(const Triangle& t, U32 p);
U32 neighborCCW(const Triangle& t, U32 p);
/// The neighbour across the side opposite p.
U32 neighborAcross(const Triangle& t, U32 p);
/// The side clockwise of p (opposite the point after p) and the one counter-clockwise of it; a
/// point of another triangle is taken as points[2], as the original method does.
U32 sideCW(const Triangle& t, U32 p);
U32 sideCCW(const Triangle& t, U32 p);
/// 0, 1 or 2; throws for a point of another triangle.
U32 pointIndex(const Triangle& t, U32 p);
/// The index of the side between p1 and p2 (either order), -1 when it is not a side.
S32 edgeIndex(const Triangle& t, U32 p1, U32 p2);
/// The point of ot that lies across from p of its neighbour t.
U32 oppositePoint(const Triangle& ot, const Triangle& t, U32 p);
/// Turns the triangle so that oPoint's place moves on and nPoint comes in; used by flips.
void legalizePoint(Triangle& t, U32 oPoint, U32 nPoint);
void markNeighborPointers(Triangle& t, U32 p1, U32 p2, U32 other);
/// Makes the two triangles neighbours when they share a side.
void linkNeighbor(U32 triangle, U32 other);
void constrainEdge(Triangle& t, U32 p, U32 q);
void clearNeighbors(Triangle& t);

/// The next node of the front toward the head point (forward) or the tail point.
inline U32 frontStep(U32 node, bool forward)
{
   return forward ? nodeAt(node).next : nodeAt(node).prev;
}

// --- the sweep ---------------------------------------------------------------------------------
class Sweep
{
public:
   static void triangulate(SweepContext& tcx);

   // Shared by the point events and the constraint edges.
   static void fill(SweepContext& tcx, U32 node);
   static bool legalize(SweepContext& tcx, U32 triangle);
   static void mapTriangleToNodes(SweepContext& tcx, U32 triangle);
   static void rotateTrianglePair(U32 t, U32 p, U32 ot, U32 op);
   static void edgeEvent(SweepContext& tcx, U32 edge, U32 node);

   static U32 locateNode(AdvancingFront& front, F64 x);
   static U32 locatePoint(AdvancingFront& front, U32 point);

private:
   static void initTriangulation(SweepContext& tcx);
   static void createAdvancingFront(SweepContext& tcx);
   static void sweepPoints(SweepContext& tcx);
   static void finalizationPolygon(SweepContext& tcx);
   static void meshClean(SweepContext& tcx, U32 triangle);

   static U32 pointEvent(SweepContext& tcx, U32 point);
   static U32 newFrontTriangle(SweepContext& tcx, U32 point, U32 node);
   static void fillAdvancingFront(SweepContext& tcx, U32 node);
   static void fillHoles(SweepContext& tcx, U32 node, bool forward);
   static bool isBasinAngleRight(U32 node);
   static void fillBasin(SweepContext& tcx, U32 node);
   static void fillBasinReq(SweepContext& tcx, U32 node);
   static bool isShallow(SweepContext& tcx, U32 node);
   static bool flipOneSide(U32 t, U32& ot, U8& i, U8& oi);

   static bool isEdgeSideOfTriangle(U32 triangle, U32 ep, U32 eq);
   // The fills below a constraint, on its right side (following next links) or its left one.
   static void fillAboveEdgeEvent(SweepContext& tcx, U32 edge, U32 node, bool right);
   static void fillBelowEdgeEvent(SweepContext& tcx, U32 edge, U32 node, bool right);
   static void fillConcaveEdgeEvent(SweepContext& tcx, U32 edge, U32 node, bool right);
   static void fillConvexEdgeEvent(SweepContext& tcx, U32 edge, U32 node, bool right);
   static void edgeEventByPoints(SweepContext& tcx, U32 ep, U32 eq, U32 triangle, U32 point);
   static void flipEdgeEvent(SweepContext& tcx, U32 ep, U32 eq, U32 t, U32 p);
   static void walkEdge(SweepContext& tcx, U32 ep, U32 eq, U32 triangle, U32 point, bool flipFirst);
   static bool flipEdgeStep(SweepContext& tcx, U32 ep, U32 eq, U32& t, U32 p);
   static U32 nextFlipTriangle(SweepContext& tcx, Orientation o, U32 t, U32 ot, U32 p, U32 op);
   static U32 nextFlipPoint(U32 ep, U32 eq, U32 ot, U32 op);
   static void flipScanEdgeEvent(SweepContext& tcx, U32 ep, U32 eq, U32 flipTriangle, U32 t, U32 p);
   static bool inScanArea(U32 a, U32 b, U32 c, U32 d);
};
} // namespace p2tjs
