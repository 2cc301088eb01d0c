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
   /// Each component × 32767, truncated toward zero.
   PackedQuat& fromFloatQuat(const RotationQuatF& q)
   {
      x = S16(q.x * 32767.0f);
      y = S16(q.y * 32767.0f);
      z = S16(q.z * 32767.0f);
      w = S16(q.w * 32767.0f);
      return *this;
   }
   bool equals(const PackedQuat& other) const
   {
      return x == other.x && y == other.y && z == other.z && w == other.w;
   }
   bool operator==(const PackedQuat& other) const { return equals(other); }
};

/// Linear blend of a and b (a turned onto b's side first), scaled back toward unit length by a
/// polynomial of the squared length.
RotationQuatF quatBlend(const RotationQuatF& a, const RotationQuatF& b, F32 t);

/// m = m × scale(s, s, s).
void applyUniformScale(F32 s, MatrixF& m);
/// m = m × scale(v).
void applyAlignedScale(const Point3F& v, MatrixF& m);
/// m = m × (R × scale(v) × R⁻¹), R the rotation of q.
void applyArbitraryScale(const RotationQuatF& q, const Point3F& v, MatrixF& m);
