#pragma once

// RotatedBox3F: a box with axes of its own, its corners cached in the numbering of Box3F.

#include "math/mBox.h"

class MatrixF;

struct RotatedBox3F
{
   Point3F center;
   /// Unit directions of the box's local x, y and z.
   Point3F axes[3];
   Point3F halfExtents;
   Point3F corners[8];

   /// Centre at m's translation, axes m's columns 0-2.
   void setFromMatrixAndExtents(const MatrixF& m, const Point3F& halfExtents);
   /// The box placed by m: centre m applied to the box's centre, axes m's columns.
   void setFromMatrixAndBox(const MatrixF& m, const Box3F& box);
   /// Points on the surface are inside.
   bool containsPoint(const Point3F& p) const;
   void updateCorners();
};
