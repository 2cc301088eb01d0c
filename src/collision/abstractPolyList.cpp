#include "collision/abstractPolyList.h"

namespace
{
AbstractPolyList::MaterialOfQuery gMaterialOf = nullptr;

/// The corners of insertBox's faces, relative to the first vertex.
const U32 kBoxFaces[6][4] = {
    {3, 2, 1, 0}, {7, 4, 5, 6}, {0, 5, 4, 3}, {6, 5, 0, 1}, {7, 6, 1, 2}, {4, 7, 2, 3},
};
} // namespace

void AbstractPolyList::setMaterialOfQuery(MaterialOfQuery query)
{
   gMaterialOf = query;
}

const void* AbstractPolyList::materialOf(const MatInstance* instance)
{
   return gMaterialOf && instance ? gMaterialOf(instance) : nullptr;
}

void AbstractPolyList::setObjectTransform(const MatrixF& transform, const Point3F& scale)
{
   mTransformMatrix = transform;
   if (mBaseIsIdentity)
      mMatrix = transform;
   else
      mMatrix.mul(mBaseMatrix, transform);
   mScale = scale;
   mPlaneMapperStale = true;
}

void AbstractPolyList::setInterestNormal(const Point3F& normal)
{
   mInterestNormal = normal;
   mInterestNormalSet = true;
}

bool AbstractPolyList::facesInterestNormal(U32 planeIndex) const
{
   if (!mInterestNormalSet)
      return true;
   return mDot(planeAt(planeIndex).getNormal(), mInterestNormal) < 0.0f;
}

bool AbstractPolyList::planeFacesInterestNormal(const PlaneF& plane) const
{
   if (!mInterestNormalSet)
      return true;
   return mDot(planeToListSpace(plane).getNormal(), mInterestNormal) < 0.0f;
}

void AbstractPolyList::insertBox(const Box3F& box, MatInstance* material)
{
   const Point3F& lo = box.minExtents;
   const Point3F& hi = box.maxExtents;
   const U32 base = appendVertex(Point3F(lo.x, lo.y, lo.z));
   if (isComplete())
      return;
   appendVertex(Point3F(lo.x, hi.y, lo.z));
   appendVertex(Point3F(hi.x, hi.y, lo.z));
   appendVertex(Point3F(hi.x, lo.y, lo.z));
   appendVertex(Point3F(hi.x, lo.y, hi.z));
   appendVertex(Point3F(lo.x, lo.y, hi.z));
   appendVertex(Point3F(lo.x, hi.y, hi.z));
   appendVertex(Point3F(hi.x, hi.y, hi.z));
   for (U32 face = 0; face < 6 && !isComplete(); face++)
   {
      startPoly(material, face);
      for (U32 corner : kBoxFaces[face])
         appendPolyIndex(base + corner);
      setPolyPlaneFromVertices(base + kBoxFaces[face][0], base + kBoxFaces[face][1],
                               base + kBoxFaces[face][2]);
      finishPoly();
   }
}
