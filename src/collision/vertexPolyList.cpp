/*
 * Looks each mapped point up before adding it, so the list and the grid grow together and share
 * indices.
 */
#include "collision/vertexPolyList.h"

U32 VertexPolyList::appendVertex(const Point3F& point)
{
   const Point3F mapped = toListSpace(point);
   const F32 values[3] = {mapped.x, mapped.y, mapped.z};
   const S32 match = mWeld.find(values);
   if (match >= 0)
      return U32(match);
   mElementsMoved += appendDoubling(mVertexList, mapped);
   return mWeld.insert(values);
}
