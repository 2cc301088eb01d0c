#include "ts/tsTransform.h"

RotationQuatF quatBlend(const RotationQuatF& a, const RotationQuatF& b, F32 t)
{
   const F32 sign = a.dot(b) < 0.0f ? -1.0f : 1.0f;
   const F32 ax = a.x * sign, ay = a.y * sign, az = a.z * sign, aw = a.w * sign;
   RotationQuatF c(ax + (b.x - ax) * t, ay + (b.y - ay) * t, az + (b.z - az) * t, aw + (b.w - aw) * t);
   const F32 q = c.x * c.x + c.y * c.y + c.z * c.z + c.w * c.w;
   const F32 m =
       q < 0.857f ? (0.699368f * q - 1.819985f) * q + 2.126369f : (0.454012f * q - 1.403517f) * q + 1.949542f;
   return RotationQuatF(c.x * m, c.y * m, c.z * m, c.w * m);
}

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
   inverse.transpose();
   MatrixF product = rotation;
   product.scale(v);
   product.mul(inverse);
   m.mul(product);
}
