/*
 * Scales a matrix in place, along its own axes or along axes turned by a quaternion.
 */
#include "ts/tsTransform.h"

void applyUniformScale(F32 s, MatrixF& m)
{
   m.scale(Point3F(s, s, s));
}

void applyAlignedScale(const Point3F& v, MatrixF& m)
{
   m.scale(v);
}

void applyArbitraryScale(const RotationQuatF& q, const Point3F& v, MatrixF& m)
{
   MatrixF rotation;
   q.toMatrix(&rotation);
   MatrixF inverse = rotation;
   // A rotation's transpose is its inverse.
   inverse.transpose();
   MatrixF product = rotation;
   product.scale(v);
   product.mul(inverse);
   m.mul(product);
}
