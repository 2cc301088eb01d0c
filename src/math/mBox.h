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
