#include "math/sgUtil.h"

#include "platform/platformAssert.h"

#include <algorithm>

namespace
{
enum Side
{
   Behind,
   OnPlane,
   InFront,
};

Side sideOf(const PlaneF& plane, const Point3F& p)
{
   F32 dist = plane.distToPlane(p);
   if (dist >= 0.005f)
      return InFront;
   if (dist <= -0.005f)
      return Behind;
   return OnPlane;
}

// Where the segment from a to b meets the plane.
Point3F crossing(const PlaneF& plane, const Point3F& a, const Point3F& b)
{
   Point3F d = b - a;
   F32 t = -plane.distToPlane(a) / mDot(plane.getNormal(), d);
   return a + d * t;
}

// The points of the clipped polygon, collected before they are copied out. Its limit is the
// smaller of MaxWindingPoints and the room the caller gives (count + 1 points): a polygon that is
// not convex can produce more points than that.
class Winding
{
public:
   explicit Winding(U32 room) : mRoom(std::min(room, MaxWindingPoints)) {}

   bool append(const Point3F& p)
   {
      if (mCount == mRoom)
      {
         if (mRoom == MaxWindingPoints)
            AssertISV(false, "MaxWindingPoints exceeded in scenegraph.  Fatal error.");
         else
            AssertFatal(false, "SGUtil::clipToPlane - the clipped polygon needs more than count + 1 points");
         return false;
      }
      mPoints[mCount++] = p;
      return true;
   }
   U32 copyTo(Point3F* out) const
   {
      std::copy(mPoints, mPoints + mCount, out);
      return mCount;
   }

private:
   Point3F mPoints[MaxWindingPoints];
   U32 mCount = 0;
   U32 mRoom;
};
} // namespace

namespace SGUtil
{
U32 clipToPlane(const PlaneF& plane, const Point3F* points, U32 count, Point3F* out)
{
   U32 first = 0;
   while (first < count && sideOf(plane, points[first]) != InFront)
      first++;
   if (first == count)
      return 0;

   // out serves as the working polygon W; crossing points replace the last point of each run
   // behind the plane.
   Point3F* W = out;
   std::copy(points, points + count, W);
   Winding result(count + 1);
   auto following = [count](U32 k) { return (k + 1) % count; };

   U32 cur = first;
   U32 next = following(first);
   while (next != first)
   {
      Side curSide = sideOf(plane, W[cur]);
      Side nextSide = sideOf(plane, W[next]);
      if (curSide == Behind)
      {
         AssertFatal(false, "SGUtil::clipToPlane: error in polygon clipper");
         return 0;
      }
      if (nextSide != Behind)
      {
         if (!result.append(W[cur]))
            return result.copyTo(out);
         cur = next;
         next = following(next);
         continue;
      }

      // The polygon goes behind the plane at next: keep cur (and the crossing when cur is in
      // front), then skip the run of points behind.
      if (!result.append(W[cur]) || (curSide == InFront && !result.append(crossing(plane, W[cur], W[next]))))
         return result.copyTo(out);
      while (sideOf(plane, W[following(next)]) == Behind)
         next = following(next);
      if (sideOf(plane, W[following(next)]) == OnPlane)
         next = following(next);
      U32 f = next;
      if (sideOf(plane, W[f]) == Behind)
         f = following(f);
      U32 b = (f + count - 1) % count;
      W[b] = crossing(plane, W[b], W[f]);
      cur = b;
      next = f;
   }
   result.append(W[cur]);
   return result.copyTo(out);
}
} // namespace SGUtil
