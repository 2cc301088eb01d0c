#pragma once

// OrientedBox3F: a box with axes of its own, made from a transform (its rotation and its centre)
// and its full extents along those axes.

#include "math/mRotatedBox.h"

struct OrientedBox3F : RotatedBox3F
{
   OrientedBox3F() = default;
   OrientedBox3F(const MatrixF& transform, const Point3F& extents) { set(transform, extents); }

   /// The axes are the transform's columns made unit length; the centre its translation.
   void set(const MatrixF& transform, const Point3F& extents);
   /// Points on the surface are inside.
   bool isContained(const Point3F& point) const { return containsPoint(point); }
   /// Whether an axis-aligned box overlaps this one; touching boxes overlap.
   bool isOverlapping(const Box3F& box) const;
};
