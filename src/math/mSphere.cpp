/*
 * Solves the quadratic for where the ray's line crosses the sphere; the farther crossing decides,
 * so a start inside the sphere counts as a hit and a sphere wholly behind does not.
 */
#include "math/mSphere.h"

#include <cmath>

bool SphereF::rayHits(const Point3F& start, const Point3F& end) const
{
   Point3F dir = end - start;
   dir.normalize();
   Point3F o = start - center;
   F32 b = 2.0f * mDot(o, dir);
   F32 a = mDot(dir, dir);
   F32 c = mDot(o, o) - radius * radius;
   F32 disc = b * b - 4.0f * a * c;
   if (disc < 0.0f)
      return false;
   // The numerically stable pair of roots.
   F32 root = std::sqrt(disc);
   F32 q = b < 0.0f ? (-b - root) / 2.0f : (root - b) / 2.0f;
   F32 t0 = q / a;
   F32 t1 = c / q;
   return (t0 > t1 ? t0 : t1) >= 0.0f;
}
