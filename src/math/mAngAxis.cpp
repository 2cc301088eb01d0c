/*
 * Converts rotations between angle-axis and matrix form, going through a quaternion in both
 * directions.
 */
#include "math/mAngAxis.h"

#include "math/mMatrix.h"
#include "math/mQuat.h"
#include "platform/moduleApi.h"

#include <cmath>

AngAxisF& AngAxisF::setFromQuat(const RotationQuatF& q)
{
   // Ranges from 0 to 2 pi: w = 0 gives pi, and a negative w gives more than pi with the axis left
   // unflipped.
   angle = 2.0f * std::acos(q.w);
   F32 length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
   if (length != 0.0f)
      axis.set(q.x / length, q.y / length, q.z / length);
   else
      axis.set(1.0f, 0.0f, 0.0f);
   return *this;
}

AngAxisF& AngAxisF::setFromMatrix(const MatrixF& m)
{
   RotationQuatF q;
   q.setFromMatrix(m);
   return setFromQuat(q);
}

KORVEX_MODULE_API void AngAxisF::toMatrix(MatrixF* out) const
{
   RotationQuatF q(*this);
   q.toMatrix(out);
}

// By AngAxisF's sign convention, a positive angle takes the z axis towards -x.
void makeYRotationMatrix(F32 angle, MatrixF* out)
{
   AngAxisF(Point3F(0.0f, 1.0f, 0.0f), angle).toMatrix(out);
}

void makeZRotationMatrix(F32 angle, MatrixF* out)
{
   AngAxisF(Point3F(0.0f, 0.0f, 1.0f), angle).toMatrix(out);
}
