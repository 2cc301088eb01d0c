/*
 * Keeps a box as a centre, three axes and half extents, with its eight corners worked out from
 * them. Both setters fill those values first and call updateCorners last, since the corners are
 * stored and go stale otherwise.
 */
#include "math/mRotatedBox.h"

#include "math/mMatrix.h"

#include <cmath>

void RotatedBox3F::setFromMatrixAndExtents(const MatrixF& m, const Point3F& extents)
{
   center = m.getPosition();
   for (U32 i = 0; i < 3; i++)
      axes[i] = m.getColumn(i);
   // Taken as half sizes, whereas setFromMatrixAndBox halves the full size.
   halfExtents = extents;
   updateCorners();
}

void RotatedBox3F::setFromMatrixAndBox(const MatrixF& m, const Box3F& box)
{
   center = m.mulP(box.getCenter());
   for (U32 i = 0; i < 3; i++)
      axes[i] = m.getColumn(i);
   halfExtents = (box.maxExtents - box.minExtents) / 2.0f;
   updateCorners();
}

bool RotatedBox3F::containsPoint(const Point3F& p) const
{
   Point3F offset = p - center;
   for (U32 i = 0; i < 3; i++)
      if (std::fabs(mDot(offset, axes[i])) > halfExtents[i])
         return false;
   return true;
}

void RotatedBox3F::updateCorners()
{
   // The corners of a unit box in the shared numbering give the signs.
   static const Box3F kSigns(Point3F(-1.0f, -1.0f, -1.0f), Point3F(1.0f, 1.0f, 1.0f));
   for (U32 k = 0; k < 8; k++)
   {
      Point3F sign = kSigns.cornerByIndex(k);
      corners[k] = center + axes[0] * (sign.x * halfExtents.x) + axes[1] * (sign.y * halfExtents.y) +
                   axes[2] * (sign.z * halfExtents.z);
   }
}
