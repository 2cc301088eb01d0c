#include "math/mConvexPlaneList.h"

S32 ConvexPlaneList::classifyBoxAgainstPlane(const PlaneF& plane, const Box3F& box)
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

S32 ConvexPlaneList::classifyBox(const Box3F& box) const
{
   S32 result = 1;
   for (U32 i = 0; i < mCount; i++)
   {
      const S32 side = classifyBoxAgainstPlane(mPlanes[i], box);
      if (side < 0)
         return -1;
      if (side == 0)
         result = 0;
   }
   return result;
}
