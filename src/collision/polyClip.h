#pragma once

// The clipping step the clipping poly lists share: a polygon's ring of vertex indices is cut
// against every plane it straddles, in increasing plane order. For each plane the ring is walked
// from its last vertex; where the outside bit of that plane changes between two neighbours a new
// vertex is made on the plane, and every vertex inside the plane is kept. Each pass appends its
// ring after the previous one in the index list.
//
// 'ops' gives the vertices: maskOf(v) (outside bits), pointOf(v) and makeVertex(prev, cur, t,
// plane) that appends a vertex at prev + (cur - prev)·t and answers its index.

#include "core/util/vector.h"
#include "math/mPlane.h"

/// Cuts the ring [*start, *end) of 'indices'; false when a cut leaves fewer than three vertices.
/// On success [*start, *end) is the final ring (at the end of the list).
template<class Ops>
bool clipRing(Vector<U32>& indices, U32* start, U32* end, U32 straddle, const PlaneF* planes, U32 planeCount,
              Ops& ops)
{
   for (U32 i = 0; i < planeCount && i < 32; i++)
   {
      const U32 bit = 1u << i;
      if (!(straddle & bit))
         continue;
      const PlaneF& plane = planes[i];
      U32 previous = indices[*end - 1];
      for (U32 j = *start; j < *end; j++)
      {
         const U32 current = indices[j];
         if ((ops.maskOf(previous) ^ ops.maskOf(current)) & bit)
         {
            const Point3F& p = ops.pointOf(previous);
            const Point3F direction = ops.pointOf(current) - p;
            const F32 t = -plane.distToPlane(p) / mDot(plane.getNormal(), direction);
            const U32 made = ops.makeVertex(previous, current, t, i);
            indices.push_back(made);
         }
         if (!(ops.maskOf(current) & bit))
            indices.push_back(current);
         previous = current;
      }
      *start = *end;
      *end = indices.size();
      if (*end - *start < 3)
         return false;
   }
   return true;
}
