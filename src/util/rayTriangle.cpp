#include "util/rayTriangle.h"

bool intersectRayTriangle(const Point3F& origin, const Point3F& direction, const Point3F& v0,
                          const Point3F& v1, const Point3F& v2, F32& t, Point2F& barycentric)
{
   // Moller-Trumbore without back-face culling: the tests on u and v flip with the sign of det.
   const Point3F e1 = v1 - v0;
   const Point3F e2 = v2 - v0;
   const Point3F p = mCross(direction, e2);
   const F32 det = mDot(e1, p);
   const Point3F s = origin - v0;
   const Point3F q = mCross(s, e1);
   F32 u, v;
   if (F64(det) > 1e-5)
   {
      u = mDot(s, p);
      if (u < 0.0f || u > det)
         return false;
      v = mDot(direction, q);
      if (v < 0.0f || u + v > det)
         return false;
   }
   else if (F64(det) < -1e-5)
   {
      u = mDot(s, p);
      if (u > 0.0f || u < det)
         return false;
      v = mDot(direction, q);
      if (v > 0.0f || u + v < det)
         return false;
   }
   else
      return false; // parallel to the triangle's plane

   const F32 inverse = F32(1.0 / F64(det));
   t = mDot(e2, q) * inverse;
   barycentric.set(u * inverse, v * inverse);
   return t >= 0.0f && t <= 1.0f;
}
