#pragma once

// The rotation and scale helpers every animated shape uses: packed rotations (four signed 16-bit
// values), the blend of two rotations with a polynomial renormalisation, and the scale products the
// node animation pass applies for blend sequences.

#include "math/mMatrix.h"
#include "math/mQuat.h"

struct PackedQuat
{
   S16 x = 0;
   S16 y = 0;
   S16 z = 0;
   S16 w = 32767;

   /// Each component / 32767.
   RotationQuatF toFloatQuat() const
   {
      const F32 scale = 1.0f / 32767.0f;
      return RotationQuatF(F32(x) * scale, F32(y) * scale, F32(z) * scale, F32(w) * scale);
   }
   /// Each component × 32767, truncated toward zero. A blend can leave a component a hair past
   /// ±1, which would not fit; such components take the end of the range (NaN packs as 0).
   PackedQuat& fromFloatQuat(const RotationQuatF& q)
   {
      x = packComponent(q.x);
      y = packComponent(q.y);
      z = packComponent(q.z);
      w = packComponent(q.w);
      return *this;
   }
   static S16 packComponent(F32 value)
   {
      const F32 scaled = value * 32767.0f;
      if (scaled >= 32767.0f)
         return 32767;
      if (scaled <= -32767.0f)
         return -32767;
      return scaled == scaled ? S16(scaled) : S16(0);
   }
   bool equals(const PackedQuat& other) const
   {
      return x == other.x && y == other.y && z == other.z && w == other.w;
   }
   bool operator==(const PackedQuat& other) const { return equals(other); }
};

/// Linear blend of a and b (a turned onto b's side first), scaled back toward unit length by a
/// polynomial of the squared length.
inline RotationQuatF quatBlend(const RotationQuatF& a, const RotationQuatF& b, F32 t)
{
   const F32 sign = a.dot(b) < 0.0f ? -1.0f : 1.0f;
   const F32 ax = a.x * sign, ay = a.y * sign, az = a.z * sign, aw = a.w * sign;
   RotationQuatF c(ax + (b.x - ax) * t, ay + (b.y - ay) * t, az + (b.z - az) * t, aw + (b.w - aw) * t);
   const F32 q = c.x * c.x + c.y * c.y + c.z * c.z + c.w * c.w;
   const F32 m =
       q < 0.857f ? (0.699368f * q - 1.819985f) * q + 2.126369f : (0.454012f * q - 1.403517f) * q + 1.949542f;
   return RotationQuatF(c.x * m, c.y * m, c.z * m, c.w * m);
}

/// m = m × scale(s, s, s).
void applyUniformScale(F32 s, MatrixF& m);
/// m = m × scale(v).
void applyAlignedScale(const Point3F& v, MatrixF& m);
/// m = m × (R × scale(v) × R⁻¹), R the rotation of q.
void applyArbitraryScale(const RotationQuatF& q, const Point3F& v, MatrixF& m);
