/*
 * Builds an oriented box from a transform and full extents, and tests it against axis-aligned
 * boxes through a matrix rebuilt from its axes and centre.
 */
#include "math/mOrientedBox.h"

#include "math/mMatrix.h"

void OrientedBox3F::set(const MatrixF& transform, const Point3F& extents)
{
   MatrixF unitAxes = transform;
   for (U32 i = 0; i < 3; i++)
   {
      // Scale in the transform is dropped here, so the extents alone give the size.
      Point3F axis = transform.getColumn(i);
      axis.normalize();
      unitAxes.setColumn(i, axis);
   }
   setFromMatrixAndExtents(unitAxes, extents * 0.5f);
}

bool OrientedBox3F::isOverlapping(const Box3F& box) const
{
   MatrixF placement;
   for (U32 i = 0; i < 3; i++)
      placement.setColumn(i, axes[i]);
   placement.setPosition(center);
   return box.overlapsRotatedBox(halfExtents, placement);
}
