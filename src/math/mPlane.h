#pragma once

// PlaneF: a plane with normal (x, y, z) and offset d. The signed distance of point p is
// x*p.x + y*p.y + z*p.z + d; points with positive distance lie in front.

#include "math/mPoint3.h"

struct PlaneF
{
   F32 x;
   F32 y;
   F32 z;
   F32 d;

   /// The parameter segmentParameter gives for a segment parallel to the plane.
   static constexpr F32 ParallelParameter = 1e20f;

   constexpr PlaneF() : x(0.0f), y(0.0f), z(0.0f), d(0.0f) {}
   constexpr PlaneF(F32 ax, F32 ay, F32 az, F32 ad) : x(ax), y(ay), z(az), d(ad) {}
   PlaneF(const Point3F& normal, F32 ad) : x(normal.x), y(normal.y), z(normal.z), d(ad) {}

   Point3F getNormal() const { return Point3F(x, y, z); }
   F32 distToPlane(const Point3F& p) const { return x * p.x + y * p.y + z * p.z + d; }
   /// Turns the plane around: normal and offset negated.
   void neg()
   {
      x = -x;
      y = -y;
      z = -z;
      d = -d;
   }

   /// The parameter t at which p1 + t*(p2 - p1) meets the plane; ParallelParameter when the
   /// segment is parallel to it.
   F32 segmentParameter(const Point3F& p1, const Point3F& p2) const;
   /// True (with the point) when the segment meets the plane between its ends.
   bool intersectSegment(const Point3F& start, const Point3F& end, Point3F* point) const;
   /// The line common to both planes: a point on it and its (unnormalised) direction. False for
   /// parallel planes; the direction is written in every case.
   bool intersectPlane(const PlaneF& other, Point3F* point, Point3F* direction) const;
};

namespace PlaneMath
{
/// The plane through the point with the normal.
inline PlaneF planeThrough(const Point3F& point, const Point3F& normal)
{
   return PlaneF(normal, -mDot(normal, point));
}
} // namespace PlaneMath

/// The plane through three points: normal = normalised (p1 - p2) x (p3 - p2), through p2.
void planeFromPoints(PlaneF* plane, const Point3F& p1, const Point3F& p2, const Point3F& p3);
