#pragma once

// Box3F: an axis-aligned box, six floats xMin, yMin, zMin, xMax, yMax, zMax.
//
// Corner numbering ('+' the maximum along an axis, '-' the minimum), shared with RotatedBox3F:
//    index  0  1  2  3  4  5  6  7
//    x      +  +  -  -  +  +  -  -
//    y      -  -  -  -  +  +  +  +
//    z      -  +  +  -  -  +  +  -

#include "math/mSphere.h"

class MatrixF;

struct Box3F
{
   Point3F minExtents;
   Point3F maxExtents;

   constexpr Box3F() = default;
   constexpr Box3F(const Point3F& min, const Point3F& max) : minExtents(min), maxExtents(max) {}

   bool operator==(const Box3F& b) const { return minExtents == b.minExtents && maxExtents == b.maxExtents; }
   bool operator!=(const Box3F& b) const { return !(*this == b); }

   Point3F getCenter() const { return (minExtents + maxExtents) * 0.5f; }
   Point3F getExtents() const { return maxExtents - minExtents; }
   bool isContained(const Point3F& p) const
   {
      return p.x >= minExtents.x && p.x <= maxExtents.x && p.y >= minExtents.y && p.y <= maxExtents.y &&
             p.z >= minExtents.z && p.z <= maxExtents.z;
   }

   /// Closed on all axes: touching boxes overlap; a coordinate that is not a number touches nothing.
   bool isOverlapped(const Box3F& b) const
   {
      return minExtents.x <= b.maxExtents.x && b.minExtents.x <= maxExtents.x &&
             minExtents.y <= b.maxExtents.y && b.minExtents.y <= maxExtents.y &&
             minExtents.z <= b.maxExtents.z && b.minExtents.z <= maxExtents.z;
   }
   /// 'b' lies wholly inside this box (faces included).
   bool isContained(const Box3F& b) const
   {
      return b.minExtents.x >= minExtents.x && b.maxExtents.x <= maxExtents.x &&
             b.minExtents.y >= minExtents.y && b.maxExtents.y <= maxExtents.y &&
             b.minExtents.z >= minExtents.z && b.maxExtents.z <= maxExtents.z;
   }
   /// Grows the box to hold the point.
   void extend(const Point3F& p)
   {
      for (U32 i = 0; i < 3; i++)
      {
         if (p[i] < minExtents[i])
            minExtents[i] = p[i];
         if (p[i] > maxExtents[i])
            maxExtents[i] = p[i];
      }
   }
   /// Grows the box to hold 'b'.
   void extend(const Box3F& b)
   {
      extend(b.minExtents);
      extend(b.maxExtents);
   }

   /// The per-axis minimum and maximum of count >= 1 points.
   void setToFitPoints(const Point3F* points, U32 count);
   /// The corner of the numbering above; (0, 0, 0) for an index above 7.
   Point3F cornerByIndex(U32 index) const;
   F32 diagonalLength() const;
   /// Centre and half the diagonal (never below 0).
   void enclosingSphere(SphereF* out) const;

   /// Slab test: true when the segment meets the box, with the entry parameter t in [0, 1] and
   /// the outward normal of the entry face (t = 0 and a zero normal when start is inside).
   bool intersectSegment(const Point3F& start, const Point3F& end, F32* t, Point3F* normal) const;
   bool intersectSegment(const Point3F& start, const Point3F& end) const;

   /// Whether this box overlaps the box with the given half extents whose centre is m's
   /// translation and whose axes are m's columns 0-2. Touching boxes overlap.
   bool overlapsRotatedBox(const Point3F& halfExtents, const MatrixF& m) const;
};
