/*
 * Intersects planes with segments and with each other, and builds a plane from three points; the
 * segment test takes its parameter from segmentParameter.
 */
#include "math/mPlane.h"

F32 PlaneF::segmentParameter(const Point3F& p1, const Point3F& p2) const
{
   F32 den = mDot(getNormal(), p2 - p1);
   if (den > -1e-6f && den < 1e-6f)
      return ParallelParameter;
   return -distToPlane(p1) / den;
}

bool PlaneF::intersectSegment(const Point3F& start, const Point3F& end, Point3F* point) const
{
   F32 t = segmentParameter(start, end);
   if (t == ParallelParameter || t < 0.0f || t > 1.0f)
      return false;
   *point = start + (end - start) * t;
   return true;
}

bool PlaneF::intersectPlane(const PlaneF& other, Point3F* point, Point3F* direction) const
{
   Point3F n = getNormal();
   Point3F m = other.getNormal();
   *direction = mCross(n, m);
   F32 lengthSquared = direction->lenSquared();
   // With unit normals this is the squared sine of the angle between them, so planes within about
   // 0.18 degrees count as parallel.
   if (lengthSquared < 1e-5f)
      return false;
   *point = mCross(*direction, m * d - n * other.d) / lengthSquared;
   return true;
}

void planeFromPoints(PlaneF* plane, const Point3F& p1, const Point3F& p2, const Point3F& p3)
{
   Point3F normal = mCross(p1 - p2, p3 - p2);
   // Collinear points give a zero cross product, which normalize turns into (0, 0, 1).
   normal.normalize();
   *plane = PlaneF(normal, -mDot(normal, p2));
}
