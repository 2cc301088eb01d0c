// Constraint edges: when the sweep reaches the upper end of a polygon side, the front below the
// side is filled and the triangles that cross it are flipped until the side is an edge of the
// triangulation, flagged as constrained.

#include "util/p2tjsSweep.h"

namespace p2tjs
{
namespace
{
enum
{
   MaxFlipScanDepth = 100,
};

U32 nodePoint(U32 node)
{
   return nodeAt(node).point;
}

F64 nodeX(U32 node)
{
   return pointAt(nodeAt(node).point).x;
}
} // namespace

void Sweep::edgeEvent(SweepContext& tcx, U32 edge, U32 node)
{
   const Edge e = edgeAt(edge);
   tcx.mEdgeEvent.constrainedEdge = edge;
   tcx.mEdgeEvent.right = pointAt(e.p).x > pointAt(e.q).x;

   if (isEdgeSideOfTriangle(nodeAt(node).triangle, e.p, e.q))
      return;

   fillAboveEdgeEvent(tcx, edge, node, tcx.mEdgeEvent.right);
   edgeEventByPoints(tcx, e.p, e.q, nodeAt(node).triangle, e.q);
}

bool Sweep::isEdgeSideOfTriangle(U32 triangle, U32 ep, U32 eq)
{
   Triangle& t = triangleAt(triangle);
   S32 index = edgeIndex(t, ep, eq);
   if (index == -1)
      return false;
   t.constrainedEdge[index] = true;
   U32 neighbor = t.neighbors[index];
   if (neighbor != 0)
      constrainEdge(triangleAt(neighbor), ep, eq);
   return true;
}

// --- filling the front below the edge ----------------------------------------------------------
// Right of the edge the walk follows next links and the front turns counter-clockwise; left of it
// the mirror image: prev links and clockwise. A collinear result is neither.

namespace
{
Orientation inward(bool right)
{
   return right ? OrientationCCW : OrientationCW;
}

/// Whether x lies before the edge's lower end, seen from the side being filled.
bool beforeEnd(F64 x, F64 end, bool right)
{
   return right ? x < end : x > end;
}
} // namespace

void Sweep::fillAboveEdgeEvent(SweepContext& tcx, U32 edge, U32 node, bool right)
{
   const Edge e = edgeAt(edge);
   while (beforeEnd(nodeX(frontStep(node, right)), pointAt(e.p).x, right))
   {
      if (orient2d(e.q, nodePoint(frontStep(node, right)), e.p) == inward(right))
         fillBelowEdgeEvent(tcx, edge, node, right);
      else
         node = frontStep(node, right);
   }
}

void Sweep::fillBelowEdgeEvent(SweepContext& tcx, U32 edge, U32 node, bool right)
{
   const Edge e = edgeAt(edge);
   while (beforeEnd(nodeX(node), pointAt(e.p).x, right))
   {
      U32 ahead = frontStep(node, right);
      if (orient2d(nodePoint(node), nodePoint(ahead), nodePoint(frontStep(ahead, right))) == inward(right))
      {
         fillConcaveEdgeEvent(tcx, edge, node, right);
         return;
      }
      fillConvexEdgeEvent(tcx, edge, node, right);
   }
}

void Sweep::fillConcaveEdgeEvent(SweepContext& tcx, U32 edge, U32 node, bool right)
{
   const Edge e = edgeAt(edge);
   for (;;)
   {
      fill(tcx, frontStep(node, right));
      U32 ahead = frontStep(node, right);
      if (nodePoint(ahead) == e.p)
         return;
      if (orient2d(e.q, nodePoint(ahead), e.p) != inward(right))
         return;
      if (orient2d(nodePoint(node), nodePoint(ahead), nodePoint(frontStep(ahead, right))) != inward(right))
         return;
   }
}

void Sweep::fillConvexEdgeEvent(SweepContext& tcx, U32 edge, U32 node, bool right)
{
   const Edge e = edgeAt(edge);
   for (;;)
   {
      U32 ahead = frontStep(node, right);
      U32 second = frontStep(ahead, right);
      if (orient2d(nodePoint(ahead), nodePoint(second), nodePoint(frontStep(second, right))) == inward(right))
      {
         fillConcaveEdgeEvent(tcx, edge, ahead, right);
         return;
      }
      if (orient2d(e.q, nodePoint(second), e.p) != inward(right))
         return;
      node = ahead;
   }
}

// --- flipping the triangles that cross the edge ------------------------------------------------

void Sweep::edgeEventByPoints(SweepContext& tcx, U32 ep, U32 eq, U32 triangle, U32 point)
{
   walkEdge(tcx, ep, eq, triangle, point, false);
}

void Sweep::flipEdgeEvent(SweepContext& tcx, U32 ep, U32 eq, U32 t, U32 p)
{
   walkEdge(tcx, ep, eq, t, p, true);
}

void Sweep::walkEdge(SweepContext& tcx, U32 ep, U32 eq, U32 triangle, U32 point, bool flipFirst)
{
   // The edge event by points and the flip edge event hand over to each other as their last step;
   // one loop runs both so that a long constraint does not deepen the call stack.
   for (;;)
   {
      if (!flipFirst)
      {
         if (isEdgeSideOfTriangle(triangle, ep, eq))
            return;

         const Triangle& t = triangleAt(triangle);
         Orientation o1 = orient2d(eq, pointCCW(t, point), ep);
         if (o1 == OrientationCollinear)
            throw P2TJSException("poly2tri EdgeEvent: Collinear not supported", true);
         Orientation o2 = orient2d(eq, pointCW(t, point), ep);
         if (o2 == OrientationCollinear)
            throw P2TJSException("poly2tri EdgeEvent: Collinear not supported!", true);

         if (o1 == o2)
         {
            // Both points lie on one side of the edge: turn about the point to the next triangle.
            triangle = requireRecord(o1 == OrientationCW ? neighborCCW(t, point) : neighborCW(t, point));
            continue;
         }
      }
      flipFirst = false;
      if (!flipEdgeStep(tcx, ep, eq, triangle, point))
         return;
   }
}

bool Sweep::flipEdgeStep(SweepContext& tcx, U32 ep, U32 eq, U32& t, U32 p)
{
   for (;;)
   {
      U32 ot = neighborAcross(triangleAt(t), p);
      if (ot == 0)
         throw P2TJSException("poly2tri [BUG:FIXME] FLIP failed due to missing triangle");
      U32 op = oppositePoint(triangleAt(ot), triangleAt(t), p);

      if (triangleAt(t).constrainedEdge[pointIndex(triangleAt(t), p)])
         throw P2TJSException("poly2tri Intersecting Constraints");

      if (!inScanArea(p, pointCCW(triangleAt(t), p), pointCW(triangleAt(t), p), op))
      {
         U32 newP = nextFlipPoint(ep, eq, ot, op);
         flipScanEdgeEvent(tcx, ep, eq, t, ot, newP);
         return true;
      }

      rotateTrianglePair(t, p, ot, op);
      mapTriangleToNodes(tcx, t);
      mapTriangleToNodes(tcx, ot);

      if (p == eq && op == ep)
      {
         const Edge& edge = edgeAt(tcx.mEdgeEvent.constrainedEdge);
         if (eq == edge.q && ep == edge.p)
         {
            constrainEdge(triangleAt(t), ep, eq);
            constrainEdge(triangleAt(ot), ep, eq);
            legalize(tcx, t);
            legalize(tcx, ot);
         }
         return false;
      }

      Orientation o = orient2d(eq, op, ep);
      t = nextFlipTriangle(tcx, o, t, ot, p, op);
   }
}

U32 Sweep::nextFlipTriangle(SweepContext& tcx, Orientation o, U32 t, U32 ot, U32 p, U32 op)
{
   // The triangle left behind the flip is legalised; the other one goes on across the edge.
   U32 settled = o == OrientationCCW ? ot : t;
   Triangle& tri = triangleAt(settled);
   S32 index = edgeIndex(tri, p, op);
   if (index != -1)
      tri.delaunayEdge[index] = true;
   legalize(tcx, settled);
   Triangle& after = triangleAt(settled);
   after.delaunayEdge[0] = false;
   after.delaunayEdge[1] = false;
   after.delaunayEdge[2] = false;
   return o == OrientationCCW ? t : ot;
}

U32 Sweep::nextFlipPoint(U32 ep, U32 eq, U32 ot, U32 op)
{
   switch (orient2d(eq, op, ep))
   {
   case OrientationCW:
      return pointCCW(triangleAt(ot), op);
   case OrientationCCW:
      return pointCW(triangleAt(ot), op);
   default:
      throw P2TJSException("poly2tri [Unsupported] nextFlipPoint: opposing point on constrained edge!");
   }
}

void Sweep::flipScanEdgeEvent(SweepContext& tcx, U32 ep, U32 eq, U32 flipTriangle, U32 t, U32 p)
{
   // Every step of the scan counts as one nested scan, as the flip edge events it starts do.
   S32 steps = 0;
   for (;;)
   {
      steps++;
      if (++tcx.mFlipScanDepth > MaxFlipScanDepth)
         throw P2TJSException("poly2tri nested flipScanEdgeEvent too much");

      U32 ot = neighborAcross(triangleAt(t), p);
      if (ot == 0)
         throw P2TJSException("poly2tri [BUG:FIXME] FLIP failed due to missing triangle");
      U32 op = oppositePoint(triangleAt(ot), triangleAt(t), p);

      const Triangle& flip = triangleAt(flipTriangle);
      if (inScanArea(eq, pointCCW(flip, eq), pointCW(flip, eq), op))
      {
         flipEdgeEvent(tcx, eq, op, ot, op);
         break;
      }
      p = nextFlipPoint(ep, eq, ot, op);
      t = ot;
   }
   tcx.mFlipScanDepth -= steps;
}

bool Sweep::inScanArea(U32 a, U32 b, U32 c, U32 d)
{
   const Point& pa = pointAt(a);
   const Point& pb = pointAt(b);
   const Point& pc = pointAt(c);
   const Point& pd = pointAt(d);
   F64 oadb = (pa.x - pb.x) * (pd.y - pb.y) - (pd.x - pb.x) * (pa.y - pb.y);
   if (oadb >= -Epsilon)
      return false;
   F64 oadc = (pa.x - pc.x) * (pd.y - pc.y) - (pd.x - pc.x) * (pa.y - pc.y);
   if (oadc <= Epsilon)
      return false;
   return true;
}
} // namespace p2tjs
