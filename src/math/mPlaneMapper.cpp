/*
 * Maps planes through a scaled transform, rebuilding the normal matrix only when a plane is mapped
 * after the transform changed.
 */
#include "math/mPlaneMapper.h"

void PlaneMapper::setTransformWithScale(const MatrixF& matrix, const Point3F& scale)
{
   mMatrix = matrix;
   mScale = scale;
   mNormalMatrixValid = false;
}

void PlaneMapper::updateNormalMatrix() const
{
   mNormalMatrixValid = true;
   MatrixF scaled = mMatrix;
   scaled.scale(mScale);
   // A singular matrix keeps the identity for normals rather than producing infinities.
   mNormalMatrix.setIdentity();
   if (scaled.fullInverse())
   {
      // The inverse transpose keeps normals perpendicular under unequal scale: with scale (2, 1,
      // 1) alone, (1, 1, 0) becomes (0.5, 1, 0).
      scaled.transpose();
      mNormalMatrix = scaled;
   }
}

PlaneF PlaneMapper::transformPlane(const PlaneF& plane) const
{
   if (!mNormalMatrixValid)
      updateNormalMatrix();
   Point3F normal = mNormalMatrix.mulV(plane.getNormal());
   normal.normalize();
   // The normal times -d lies on the plane only if the normal has unit length.
   const Point3F onPlane = plane.getNormal() * -plane.d;
   const Point3F point =
       mMatrix.mulP(Point3F(onPlane.x * mScale.x, onPlane.y * mScale.y, onPlane.z * mScale.z));
   return PlaneF(normal, -mDot(normal, point));
}
