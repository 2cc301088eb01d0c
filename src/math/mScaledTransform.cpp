/*
 * Keeps a transform, its scale and the matrix that carries plane normals through both in step, so
 * transformPlane needs setTransformWithScale or setIdentity to have run first.
 */
#include "math/mScaledTransform.h"

void ScaledTransform::setTransformWithScale(const MatrixF& newTransform, const Point3F& newScale)
{
   transform = newTransform;
   scale = newScale;
   MatrixF scaleMatrix;
   scaleMatrix.m[0] = scale.x;
   scaleMatrix.m[5] = scale.y;
   scaleMatrix.m[10] = scale.z;
   normalMatrix.mul(transform, scaleMatrix);
   normalMatrix.transpose();
   normalMatrix.inverse();
}

void ScaledTransform::setIdentity()
{
   static const ScaledTransform identity = []
   {
      ScaledTransform value;
      value.setTransformWithScale(MatrixF::Identity, Point3F(1.0f, 1.0f, 1.0f));
      return value;
   }();
   *this = identity;
}

void ScaledTransform::transformPlane(const PlaneF& plane, PlaneF* out) const
{
   Point3F normal = normalMatrix.mulV(plane.getNormal());
   normal.normalize();
   // The plane's point nearest the origin: a unit normal (0, 0, 1) with d = -5 gives (0, 0, 5).
   Point3F onPlane = plane.getNormal() * -plane.d;
   Point3F mapped = transform.mulP(Point3F(onPlane.x * scale.x, onPlane.y * scale.y, onPlane.z * scale.z));
   *out = PlaneF(normal, -mDot(normal, mapped));
}
