#pragma once

// ConvexPlaneList: a convex region as a list of planes facing inwards (a point is inside when its
// distance to every plane is positive). Culling volumes, frustums and polyhedra are tested this way.

#include "core/util/vector.h"
#include "math/mBox.h"
#include "math/mPlane.h"

class ConvexPlaneList
{
public:
   /// How far a box must lie beyond a plane to count as wholly on one side.
   static constexpr F32 BoxTolerance = 0.005f;

   ConvexPlaneList() = default;
   ConvexPlaneList(const PlaneF* planes, U32 count) : mPlanes(planes), mCount(count) {}

   /// -1 when the box lies wholly behind one plane, 1 when wholly in front of all of them, 0
   /// otherwise. An empty list answers 1.
   S32 classifyBox(const Box3F& box) const;

   /// -1, 0 or 1 for one plane: the corner farthest along the normal behind by the tolerance, the
   /// nearest corner in front by it, or neither.
   /// Inline: culling runs it for most objects of every render.
   static S32 classifyBoxAgainstPlane(const PlaneF& plane, const Box3F& box)
   {
      Point3F farthest;
      Point3F nearest;
      for (U32 axis = 0; axis < 3; axis++)
      {
         const bool positive = plane.getNormal()[axis] > 0.0f;
         farthest[axis] = positive ? box.maxExtents[axis] : box.minExtents[axis];
         nearest[axis] = positive ? box.minExtents[axis] : box.maxExtents[axis];
      }
      if (plane.distToPlane(farthest) <= -BoxTolerance)
         return -1;
      if (plane.distToPlane(nearest) >= BoxTolerance)
         return 1;
      return 0;
   }

private:
   const PlaneF* mPlanes = nullptr;
   U32 mCount = 0;
};
