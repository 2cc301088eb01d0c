#include "collision/abstractPolyList.h"

#include "materials/matInstance.h"

namespace
{
/// The corners of insertBox's faces, relative to the first vertex.
const U32 kBoxFaces[6][4] = {
    {3, 2, 1, 0}, {7, 4, 5, 6}, {0, 5, 4, 3}, {6, 5, 0, 1}, {7, 6, 1, 2}, {4, 7, 2, 3},
};
} // namespace

const void* AbstractPolyList::materialOf(const MatInstance* instance)
{
   return instance ? instance->getMaterial() : nullptr;
}

namespace
{
/// out = a · b, out of line: the lists with the identity base (most) copy the transform alone,
/// without the product's frame.
[[gnu::noinline]] void multiplyInto(MatrixF& out, const MatrixF& a, const MatrixF& b)
{
   out.mul(a, b);
}

/// insertBox after its first vertex, out of line: early-out lists that have their answer there
/// stop without the faces' frame.
[[gnu::noinline]] void insertBoxAfterFirst(AbstractPolyList& list, const Box3F& box, MatInstance* material,
                                           U32 base)
{
   const Point3F& lo = box.minExtents;
   const Point3F& hi = box.maxExtents;
   list.appendVertex(Point3F(lo.x, hi.y, lo.z));
   list.appendVertex(Point3F(hi.x, hi.y, lo.z));
   list.appendVertex(Point3F(hi.x, lo.y, lo.z));
   list.appendVertex(Point3F(hi.x, lo.y, hi.z));
   list.appendVertex(Point3F(lo.x, lo.y, hi.z));
   list.appendVertex(Point3F(lo.x, hi.y, hi.z));
   list.appendVertex(Point3F(hi.x, hi.y, hi.z));
   for (U32 face = 0; face < 6 && !list.isComplete(); face++)
   {
      list.startPoly(material, face);
      for (U32 corner : kBoxFaces[face])
         list.appendPolyIndex(base + corner);
      list.setPolyPlaneFromVertices(base + kBoxFaces[face][0], base + kBoxFaces[face][1],
                                    base + kBoxFaces[face][2]);
      list.finishPoly();
   }
}
} // namespace

void AbstractPolyList::setObjectTransform(const MatrixF& transform, const Point3F& scale)
{
   mTransformMatrix = transform;
   mScale = scale;
   mPlaneMapperStale = true;
   if (mBaseIsIdentity)
      mMatrix = transform;
   else
      multiplyInto(mMatrix, mBaseMatrix, transform);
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
   const U32 base = appendVertex(Point3F(lo.x, lo.y, lo.z));
   if (!isComplete())
      insertBoxAfterFirst(*this, box, material, base);
}
