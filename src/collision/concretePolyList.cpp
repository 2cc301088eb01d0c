/*
 * Stores polygons without clipping or facing tests, for later reading or debug drawing. startPoly
 * notes where the indices begin, appended indices follow, and finishPoly turns the growth of
 * mIndexList into the vertex count. Points and planes are converted to list space on entry, so
 * stored data needs no further transform.
 */
#include "collision/concretePolyList.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/primBuilder.h"

U32 ConcretePolyList::appendVertex(const Point3F& point)
{
   mElementsMoved += appendDoubling(mVertexList, toListSpace(point));
   return mVertexList.size() - 1;
}

U32 ConcretePolyList::appendPlane(const PlaneF& plane)
{
   mElementsMoved += appendDoubling(mPlaneList, planeToListSpace(plane));
   return mPlaneList.size() - 1;
}

void ConcretePolyList::startPoly(MatInstance* material, U32 surfaceKey)
{
   Poly poly;
   poly.object = mCurrentObject;
   poly.material = material;
   poly.surfaceKey = surfaceKey;
   poly.vertexStart = mIndexList.size();
   mElementsMoved += appendDoubling(mPolyList, poly);
}

void ConcretePolyList::setPolyPlaneIndex(U32 index)
{
   // An index outside the plane list leaves the polygon's plane as it was.
   if (index < mPlaneList.size())
      mPolyList.last().plane = mPlaneList[index];
}

void ConcretePolyList::setPolyPlane(const PlaneF& plane)
{
   mPolyList.last().plane = planeToListSpace(plane);
}

void ConcretePolyList::setPolyPlaneFromVertices(U32 a, U32 b, U32 c)
{
   // Stored vertices are already in list space, so the resulting plane is not converted again.
   planeFromPoints(&mPolyList.last().plane, mVertexList[a], mVertexList[b], mVertexList[c]);
}

U32 ConcretePolyList::finishPoly()
{
   Poly& poly = mPolyList.last();
   poly.vertexCount = mIndexList.size() - poly.vertexStart;
   return poly.vertexCount;
}

void ConcretePolyList::clearLists()
{
   mPolyList.clear();
   mVertexList.clear();
   mIndexList.clear();
   mPlaneList.clear();
}

void ConcretePolyList::render() const
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXRenderStateDesc desc;
   desc.cullMode = GFXCullNone;
   desc.zEnable = false;
   desc.zWriteEnable = false;
   device->applyStateBlock(device->stateBlockFor(desc).get());
   for (const Poly& poly : mPolyList)
   {
      // Skips polygons never finished, whose count is still 0 and would make the modulo below
      // divide by zero, and ranges that run past the index list.
      if (poly.vertexCount == 0 || poly.vertexStart + poly.vertexCount > mIndexList.size())
         continue;
      ImmediatePrim::start(GFXLineStrip, poly.vertexCount + 1);
      ImmediatePrim::setColorI(ColorI(255, 0, 255, 255));
      // The extra step wraps to the first vertex and closes the outline: a triangle visits 0, 1,
      // 2, 0.
      for (U32 i = 0; i <= poly.vertexCount; i++)
      {
         const U32 index = mIndexList[poly.vertexStart + i % poly.vertexCount];
         if (index < mVertexList.size())
            ImmediatePrim::addVertex3fv(mVertexList[index]);
      }
      ImmediatePrim::finish();
   }
}
