/*
 * Merges the answers of the single planes for a box, stopping at the first plane it lies wholly
 * behind.
 */
#include "math/mConvexPlaneList.h"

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
