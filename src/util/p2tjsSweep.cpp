/*
 * Triangulates the points of a SweepContext from low y to high y, keeping an advancing front, a
 * linked list of nodes, on top of the mesh built so far. Each point is hung on the front with a
 * new triangle, illegal sides are flipped, hollows are filled, and then the point's own constraint
 * edges are forced in. At the end a flood bounded by constrained sides gathers the result in
 * mTriangles. Points, triangles and nodes are pool indices with 0 for none; pools and legalisation
 * stack are shared, so two triangulations must not run at once.
 */
#include "util/p2tjsSweep.h"

#include <algorithm>
#include <cmath>

namespace p2tjs
{
namespace
{
/// One pending legalisation. After a flip of the side 'side' (oppositeSide in the neighbour), the
/// triangle and then its neighbour are legalised in turn before the two Delaunay flags are cleared.
struct LegalizeFrame
{
   // Where a popped frame resumes. Scan has no neighbour yet and looks for a side to flip; the
   // other two read the result of the triangle or neighbour legalised just before them.
   enum Stage : U8
   {
      Scan,
      AfterTriangle,
      AfterNeighbor,
   };
   U32 triangle;
   U32 neighbor;
   U8 side;
   U8 oppositeSide;
   Stage stage;
};

/// Shared by every legalisation to spare an allocation per call; a call only works above the
/// depth it found.
Vector<LegalizeFrame> gLegalizeStack;

/// Schedules the legalisation of a triangle, with the frame resuming at 'stage' after it.
void legalizeBefore(LegalizeFrame frame, LegalizeFrame::Stage stage, U32 triangle)
{
   frame.stage = stage;
   // The waiting frame goes in first, so the scan above it, with everything that scan pushes, is
   // done before the frame is popped again.
   gLegalizeStack.push_back(frame);
   gLegalizeStack.push_back(LegalizeFrame{triangle, 0, 0, 0, LegalizeFrame::Scan});
}
} // namespace

TriangulateResult triangulate(SweepContext& context)
{
   TriangulateResult result;
   try
   {
      Sweep::triangulate(context);
   }
   catch (const P2TJSException& e)
   {
      result.success = false;
      result.message = e.what();
      result.inputRejected = e.isInputRejected();
   }
   return result;
}

void Sweep::triangulate(SweepContext& tcx)
{
   if (tcx.mPoints.size() < 3)
      throw P2TJSException("poly2tri Too few points");
   // A failed triangulation may have left frames behind.
   gLegalizeStack.clear();
   initTriangulation(tcx);
   createAdvancingFront(tcx);
   sweepPoints(tcx);
   finalizationPolygon(tcx);
}

void Sweep::initTriangulation(SweepContext& tcx)
{
   const Point& first = pointAt(tcx.mPoints[0]);
   F64 xmax = first.x, xmin = first.x, ymax = first.y, ymin = first.y;
   for (U32 index : tcx.mPoints)
   {
      const Point& p = pointAt(index);
      xmax = std::max(xmax, p.x);
      xmin = std::min(xmin, p.x);
      ymax = std::max(ymax, p.y);
      ymin = std::min(ymin, p.y);
   }
   tcx.mMinX = xmin;
   tcx.mMinY = ymin;
   tcx.mMaxX = xmax;
   tcx.mMaxY = ymax;

   // The outer points lie 30 percent of the width beyond each side and 30 percent of the height
   // below: a box from (0, 0) to (10, 20) gives (13, -6) and (-3, -6). createPoint may move the
   // point pool, so 'first' must not be read after it.
   F64 dx = 0.3 * (xmax - xmin);
   F64 dy = 0.3 * (ymax - ymin);
   tcx.mHeadPoint = createPoint(xmax + dx, ymin - dy);
   tcx.mTailPoint = createPoint(xmin - dx, ymin - dy);

   std::sort(tcx.mPoints.begin(), tcx.mPoints.end(),
             [](U32 a, U32 b)
             {
                const Point& pa = pointAt(a);
                const Point& pb = pointAt(b);
                return pa.y < pb.y || (pa.y == pb.y && pa.x < pb.x);
             });
   tcx.mFlipScanDepth = 0;
}

void Sweep::createAdvancingFront(SweepContext& tcx)
{
   U32 triangle = createTriangle(tcx.mPoints[0], tcx.mTailPoint, tcx.mHeadPoint);
   // The front runs left to right, so its head carries mTailPoint, the left outer point. A node's
   // triangle is the one under the stretch to its next node, so the last node starts with 0.
   U32 head = createNode(tcx.mTailPoint, triangle);
   U32 middle = createNode(tcx.mPoints[0], triangle);
   U32 tail = createNode(tcx.mHeadPoint, 0);
   nodeAt(head).next = middle;
   nodeAt(middle).prev = head;
   nodeAt(middle).next = tail;
   nodeAt(tail).prev = middle;
   tcx.mFront.head = head;
   tcx.mFront.tail = tail;
   tcx.mFront.search = head;
}

void Sweep::sweepPoints(SweepContext& tcx)
{
   for (U32 i = 1; i < tcx.mPoints.size(); i++)
   {
      U32 point = tcx.mPoints[i];
      U32 node = pointEvent(tcx, point);
      // Read through the pool each time: no reference into a pool is held across the events.
      for (U32 j = 0; j < pointAt(point).edges.size(); j++)
         edgeEvent(tcx, pointAt(point).edges[j], node);
   }
}

void Sweep::finalizationPolygon(SweepContext& tcx)
{
   const Node& node = nodeAt(nodeAt(tcx.mFront.head).next);
   U32 p = node.point;
   U32 t = requireRecord(node.triangle);
   // Turns about the first real point of the front until a triangle has a constrained side there;
   // the flood starts in that triangle. Running out of neighbours throws through requireRecord.
   while (!triangleAt(t).constrainedEdge[sideCW(triangleAt(t), p)])
      t = requireRecord(neighborCCW(triangleAt(t), p));
   meshClean(tcx, t);
}

void Sweep::meshClean(SweepContext& tcx, U32 triangle)
{
   // An explicit stack: a large polygon would overflow the call stack of a recursive flood. A side
   // without a neighbour leads nowhere; the "none" record never joins the result.
   Vector<U32> stack;
   stack.push_back(triangle);
   while (!stack.empty())
   {
      U32 index = stack.last();
      stack.pop_back();
      Triangle& t = triangleAt(index);
      if (t.interior)
         continue;
      t.interior = true;
      tcx.mTriangles.push_back(index);
      for (U32 i = 0; i < 3; i++)
         if (!t.constrainedEdge[i] && t.neighbors[i] != 0)
            stack.push_back(t.neighbors[i]);
   }
}

// --- the advancing front -----------------------------------------------------------------------

U32 Sweep::locateNode(AdvancingFront& front, F64 x)
{
   // Finds the node whose stretch up to the next node holds x, walking from the last hit. With
   // values -3, 2, 7 and 13, x = 2 or 5 gives the node at 2, and x = 13 gives 0.
   U32 node = front.search;
   if (x < nodeAt(node).value)
   {
      while ((node = nodeAt(node).prev) != 0)
      {
         if (x >= nodeAt(node).value)
         {
            front.search = node;
            return node;
         }
      }
   }
   else
   {
      while ((node = nodeAt(node).next) != 0)
      {
         if (x < nodeAt(node).value)
         {
            front.search = nodeAt(node).prev;
            return nodeAt(node).prev;
         }
      }
   }
   return 0;
}

// Finds a point's node by identity; x only tells which way to walk, so with equal x just the two
// adjacent nodes are tried. After a walk, 0 means the point is not on the front, and the cached
// node stays as it was.
U32 Sweep::locatePoint(AdvancingFront& front, U32 point)
{
   F64 px = pointAt(point).x;
   U32 node = front.search;
   const Node& search = nodeAt(node);
   F64 nx = pointAt(search.point).x;
   if (px == nx)
   {
      if (search.point != point)
      {
         if (nodeAt(search.prev).point == point)
            node = search.prev;
         else if (nodeAt(search.next).point == point)
            node = search.next;
         else
            throw P2TJSException("poly2tri Invalid AdvancingFront.locatePoint() call");
      }
   }
   else if (px < nx)
   {
      while ((node = nodeAt(node).prev) != 0)
         if (nodeAt(node).point == point)
            break;
   }
   else
   {
      while ((node = nodeAt(node).next) != 0)
         if (nodeAt(node).point == point)
            break;
   }
   if (node != 0)
      front.search = node;
   return node;
}

// --- point events and fills --------------------------------------------------------------------

U32 Sweep::pointEvent(SweepContext& tcx, U32 point)
{
   U32 node = requireRecord(locateNode(tcx.mFront, pointAt(point).x));
   U32 newNode = newFrontTriangle(tcx, point, node);
   // A point straight above the node's point (within epsilon) would leave a spike: fill it now.
   if (pointAt(point).x <= pointAt(nodeAt(node).point).x + Epsilon)
      fill(tcx, node);
   fillAdvancingFront(tcx, newNode);
   return newNode;
}

U32 Sweep::newFrontTriangle(SweepContext& tcx, U32 point, U32 node)
{
   U32 triangle = createTriangle(point, nodeAt(node).point, nodeAt(nodeAt(node).next).point);
   linkNeighbor(triangle, nodeAt(node).triangle);

   // The node must be linked in before legalize and mapTriangleToNodes run, since they look nodes
   // up by walking the front; that mapping also replaces its triangle of 0.
   U32 newNode = createNode(point, 0);
   U32 next = nodeAt(node).next;
   nodeAt(newNode).next = next;
   nodeAt(newNode).prev = node;
   nodeAt(next).prev = newNode;
   nodeAt(node).next = newNode;

   // legalize returns true only after a flip, and has then mapped both triangles itself.
   if (!legalize(tcx, triangle))
      mapTriangleToNodes(tcx, triangle);
   return newNode;
}

// Closes the notch at a node with one triangle and takes the node off the front. The node keeps
// its own links, which fillHoles and fillBasinReq follow afterwards.
void Sweep::fill(SweepContext& tcx, U32 node)
{
   U32 prev = nodeAt(node).prev;
   U32 next = nodeAt(node).next;
   U32 triangle = createTriangle(nodeAt(prev).point, nodeAt(node).point, nodeAt(next).point);
   linkNeighbor(triangle, nodeAt(prev).triangle);
   linkNeighbor(triangle, nodeAt(node).triangle);

   nodeAt(prev).next = next;
   nodeAt(next).prev = prev;

   if (!legalize(tcx, triangle))
      mapTriangleToNodes(tcx, triangle);
}

void Sweep::fillAdvancingFront(SweepContext& tcx, U32 n)
{
   fillHoles(tcx, nodeAt(n).next, true);
   fillHoles(tcx, nodeAt(n).prev, false);

   U32 next = nodeAt(n).next;
   if (next != 0 && nodeAt(next).next != 0 && isBasinAngleRight(n))
      fillBasin(tcx, n);
}

void Sweep::fillHoles(SweepContext& tcx, U32 node, bool forward)
{
   // Fill along the front while it turns by less than 90 degrees.
   while (frontStep(node, forward) != 0)
   {
      const Node& current = nodeAt(node);
      if (isAngleObtuse(current.point, nodeAt(current.next).point, nodeAt(current.prev).point))
         break;
      fill(tcx, node);
      node = frontStep(node, forward);
   }
}

// Whether the front drops by more than 45 degrees from the node to the second one after it. From
// (0, 10) to (4, 2) it does, as 4 < 8; to (8, 4) it does not, as 8 > 6.
bool Sweep::isBasinAngleRight(U32 node)
{
   const Point& p = pointAt(nodeAt(node).point);
   const Point& q = pointAt(nodeAt(nodeAt(nodeAt(node).next).next).point);
   F64 ax = p.x - q.x;
   F64 ay = p.y - q.y;
   return ax >= 0 || std::fabs(ax) < ay;
}

void Sweep::fillBasin(SweepContext& tcx, U32 node)
{
   Basin& basin = tcx.mBasin;
   U32 next = nodeAt(node).next;
   U32 nextNext = nodeAt(next).next;
   basin.leftNode = orient2d(nodeAt(node).point, nodeAt(next).point, nodeAt(nextNext).point) == OrientationCCW
                        ? nextNext
                        : next;

   // The bottom of the basin is the lowest node right of the left node.
   U32 bottom = basin.leftNode;
   // Heights of 5, 3, 2, 4, 6, 1 from the left node on give the bottom at 2 and the right rim at
   // 6. Equal heights continue the descent but end the climb; without both slopes there is no
   // basin.
   while (nodeAt(bottom).next != 0 &&
          pointAt(nodeAt(bottom).point).y >= pointAt(nodeAt(nodeAt(bottom).next).point).y)
      bottom = nodeAt(bottom).next;
   basin.bottomNode = bottom;
   if (bottom == basin.leftNode)
      return;

   U32 right = bottom;
   while (nodeAt(right).next != 0 &&
          pointAt(nodeAt(right).point).y < pointAt(nodeAt(nodeAt(right).next).point).y)
      right = nodeAt(right).next;
   basin.rightNode = right;
   if (right == bottom)
      return;

   const Point& left = pointAt(nodeAt(basin.leftNode).point);
   const Point& rightPoint = pointAt(nodeAt(right).point);
   basin.width = rightPoint.x - left.x;
   basin.leftHighest = left.y > rightPoint.y;
   fillBasinReq(tcx, bottom);
}

void Sweep::fillBasinReq(SweepContext& tcx, U32 node)
{
   const Basin& basin = tcx.mBasin;
   while (!isShallow(tcx, node))
   {
      fill(tcx, node);
      // The filled node is out of the front, but its links still name its old neighbours.
      U32 prev = nodeAt(node).prev;
      U32 next = nodeAt(node).next;
      if (prev == basin.leftNode && next == basin.rightNode)
         return;
      if (prev == basin.leftNode)
      {
         // At the left rim only the right side is left to fill. A clockwise turn means the front
         // crests at 'next', and a triangle through a crest would be turned over. At the right rim
         // the test is mirrored.
         if (orient2d(nodeAt(node).point, nodeAt(next).point, nodeAt(nodeAt(next).next).point) ==
             OrientationCW)
            return;
         node = next;
      }
      else if (next == basin.rightNode)
      {
         if (orient2d(nodeAt(node).point, nodeAt(prev).point, nodeAt(nodeAt(prev).prev).point) ==
             OrientationCCW)
            return;
         node = prev;
      }
      else
         node = pointAt(nodeAt(prev).point).y < pointAt(nodeAt(next).point).y ? prev : next;
   }
}

bool Sweep::isShallow(SweepContext& tcx, U32 node)
{
   const Basin& basin = tcx.mBasin;
   U32 highest = basin.leftHighest ? basin.leftNode : basin.rightNode;
   // A width of 4 with the higher rim at 10 is shallow for a node at 7 (4 > 3) but not for one at
   // 5 (4 < 5).
   F64 height = pointAt(nodeAt(highest).point).y - pointAt(nodeAt(node).point).y;
   return basin.width > height;
}

// --- legalisation ------------------------------------------------------------------------------

bool Sweep::flipOneSide(U32 t, U32& ot, U8& side, U8& oppositeSide)
{
   for (U8 i = 0; i < 3; i++)
   {
      const Triangle& tri = triangleAt(t);
      // A set Delaunay flag marks a side made by a flip still being worked on; skipping it keeps
      // nested legalisation from turning it back.
      if (tri.delaunayEdge[i] || tri.neighbors[i] == 0)
         continue;
      U32 neighbor = tri.neighbors[i];
      Triangle& other = triangleAt(neighbor);
      U32 p = tri.points[i];
      U32 op = oppositePoint(other, tri, p);
      U32 oi = pointIndex(other, op);

      // A constrained or already legal side is not flipped; the constraint is copied across.
      if (other.constrainedEdge[oi] || other.delaunayEdge[oi])
      {
         triangleAt(t).constrainedEdge[i] = other.constrainedEdge[oi];
         continue;
      }
      if (!inCircle(p, pointCCW(tri, p), pointCW(tri, p), op))
         continue;

      // Both flags go up before the turn, which rewrites only the flags of the four outer sides,
      // so they stay on the new shared side.
      triangleAt(t).delaunayEdge[i] = true;
      other.delaunayEdge[oi] = true;
      rotateTrianglePair(t, p, neighbor, op);
      ot = neighbor;
      side = i;
      oppositeSide = U8(oi);
      return true;
   }
   return false;
}

bool Sweep::legalize(SweepContext& tcx, U32 triangle)
{
   // Iterative form of the recursive legalisation: a flip legalises both new triangles, which can
   // cascade far across a large mesh.
   const U32 base = gLegalizeStack.size();
   gLegalizeStack.push_back(LegalizeFrame{triangle, 0, 0, 0, LegalizeFrame::Scan});
   // Stands in for the return value of a recursive call. If triangle 7 flips with 4 and neither
   // flips again, the scan of 7 gives false and 7 is mapped, then the same happens for 4, both
   // flags are cleared and the result is true.
   bool lastResult = false;
   while (gLegalizeStack.size() > base)
   {
      LegalizeFrame frame = gLegalizeStack.last();
      gLegalizeStack.pop_back();
      switch (frame.stage)
      {
      case LegalizeFrame::Scan:
         if (!flipOneSide(frame.triangle, frame.neighbor, frame.side, frame.oppositeSide))
         {
            lastResult = false;
            break;
         }
         legalizeBefore(frame, LegalizeFrame::AfterTriangle, frame.triangle);
         break;
      case LegalizeFrame::AfterTriangle:
         if (!lastResult)
            mapTriangleToNodes(tcx, frame.triangle);
         legalizeBefore(frame, LegalizeFrame::AfterNeighbor, frame.neighbor);
         break;
      case LegalizeFrame::AfterNeighbor:
         if (!lastResult)
            mapTriangleToNodes(tcx, frame.neighbor);
         // The flags hold only for this flip: left set, they would make later legalisations skip a
         // side that a new point can make illegal.
         triangleAt(frame.triangle).delaunayEdge[frame.side] = false;
         triangleAt(frame.neighbor).delaunayEdge[frame.oppositeSide] = false;
         lastResult = true;
         break;
      }
   }
   return lastResult;
}

void Sweep::mapTriangleToNodes(SweepContext& tcx, U32 triangle)
{
   for (U32 i = 0; i < 3; i++)
   {
      // The point before points[i] is the left end of an open side on the front, and its node owns
      // that stretch. A new triangle (point, node, next) thus goes to 'node' through side 2 and to
      // the new node through side 1.
      const Triangle& t = triangleAt(triangle);
      if (t.neighbors[i] != 0)
         continue;
      U32 node = locatePoint(tcx.mFront, pointCW(t, t.points[i]));
      if (node != 0)
         nodeAt(node).triangle = triangle;
   }
}

namespace
{
/// What a triangle keeps about one side.
struct SideState
{
   U32 neighbor;
   bool constrained;
   bool delaunay;
};

SideState readSide(const Triangle& t, U32 side)
{
   return SideState{t.neighbors[side], t.constrainedEdge[side], t.delaunayEdge[side]};
}

void writeSideFlags(Triangle& t, U32 side, const SideState& state)
{
   t.constrainedEdge[side] = state.constrained;
   t.delaunayEdge[side] = state.delaunay;
}
} // namespace

// Swaps the shared side for the line p-op. With t = (p, x, y) and ot = (op, y, x), t ends up with
// p, op, y and ot with op, p, x: 'a' (p-x) moves to ot and 'c' (op-y) to t, while 'b' (p-y) and
// 'd' (op-x) stay.
void Sweep::rotateTrianglePair(U32 tIndex, U32 p, U32 otIndex, U32 op)
{
   Triangle& t = triangleAt(tIndex);
   Triangle& ot = triangleAt(otIndex);
   // The four outer sides of the pair, read before the turn and put back where they land after it.
   const SideState a = readSide(t, sideCCW(t, p));
   const SideState b = readSide(t, sideCW(t, p));
   const SideState c = readSide(ot, sideCCW(ot, op));
   const SideState d = readSide(ot, sideCW(ot, op));

   legalizePoint(t, p, op);
   legalizePoint(ot, op, p);

   writeSideFlags(ot, sideCCW(ot, p), a);
   writeSideFlags(t, sideCW(t, p), b);
   writeSideFlags(t, sideCCW(t, op), c);
   writeSideFlags(ot, sideCW(ot, op), d);

   // Neighbours are relinked from scratch: the old ones still point at the turned triangles.
   clearNeighbors(t);
   clearNeighbors(ot);
   if (a.neighbor != 0)
      linkNeighbor(otIndex, a.neighbor);
   if (b.neighbor != 0)
      linkNeighbor(tIndex, b.neighbor);
   if (c.neighbor != 0)
      linkNeighbor(tIndex, c.neighbor);
   if (d.neighbor != 0)
      linkNeighbor(otIndex, d.neighbor);
   linkNeighbor(tIndex, otIndex);
}
} // namespace p2tjs
