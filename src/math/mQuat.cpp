/*
 * Converts angle-axis, Euler and matrix rotations to quaternions, and combines, applies and blends
 * them. Rotating a point goes through invert and two products, so their order fixes the sense of
 * rotation. Both blends use toShorterArc to put their two inputs on the same side before weighting
 * them. Only setFromMatrix normalises its result; elsewhere the length follows from the inputs.
 */
#include "math/mQuat.h"

#include "math/mAngAxis.h"
#include "math/mMatrix.h"

#include <cmath>

namespace
{
// q and -q are the same rotation: a negative cosine between two quaternions means the arc the
// other way round is shorter. Makes the cosine non-negative and returns the sign of the second
// quaternion's weight.
F64 toShorterArc(F64* cosOmega)
{
   if (*cosOmega >= 0.0)
      return 1.0;
   *cosOmega = -*cosOmega;
   return -1.0;
}
} // namespace

RotationQuatF& RotationQuatF::setFromAngAxis(const AngAxisF& aa)
{
   return setFromAngleAndAxis(aa.axis, aa.angle);
}

RotationQuatF& RotationQuatF::setFromAngleAndAxis(const Point3F& axis, F32 angle)
{
   F32 s, c;
   // Half the angle goes in because rotatePoint applies the quaternion twice, once on each side. A
   // unit axis gives a unit quaternion: 90 degrees about z gives (0, 0, 0.7071, 0.7071).
   gMathRoutines.sinCos(angle * 0.5f, &s, &c);
   set(axis.x * s, axis.y * s, axis.z * s, c);
   return *this;
}

RotationQuatF& RotationQuatF::setFromEuler(const EulerAnglesF& e)
{
   // The half angles are negated: this quaternion rotates opposite to matrixFromEuler.
   F32 sx, cx, sy, cy, sz, cz;
   gMathRoutines.sinCos(-e.x * 0.5f, &sx, &cx);
   gMathRoutines.sinCos(-e.y * 0.5f, &sy, &cy);
   gMathRoutines.sinCos(-e.z * 0.5f, &sz, &cz);
   w = cz * cy * cx + sz * sy * sx;
   x = cz * cy * sx + sz * sy * cx;
   y = cz * sy * cx - sz * cy * sx;
   z = sz * cy * cx - cz * sy * sx;
   return *this;
}

RotationQuatF& RotationQuatF::setFromMatrix(const MatrixF& mat)
{
   const F32* m = mat.m;
   // For a rotation matrix the trace is 4w^2 - 1, so a positive trace means |w| > 0.5 and the
   // division by s below is well away from zero. The identity has trace 3, s = 2 and w = 1.
   F32 trace = m[0] + m[5] + m[10];
   if (trace > 0.0f)
   {
      F32 s = std::sqrt(trace + 1.0f);
      w = s * 0.5f;
      s = 0.5f / s;
      x = (m[6] - m[9]) * s;
      y = (m[8] - m[2]) * s;
      z = (m[1] - m[4]) * s;
   }
   else
   {
      // Work from the largest diagonal element, where the square root is best conditioned.
      U32 i = m[5] > m[0] ? 1 : 0;
      if (m[10] > m[i * 5])
         i = 2;
      // j and k follow i cyclically, which keeps the sign of w the same as in the branch above. A
      // half turn about x, diagonal (1, -1, -1), gives i = 0, s = 2 and the quaternion (1, 0, 0,
      // 0).
      U32 j = (i + 1) % 3;
      U32 k = (j + 1) % 3;
      F32 q[3];
      F32 s = std::sqrt(m[i * 5] - (m[k * 5] + m[j * 5]) + 1.0f);
      q[i] = s * 0.5f;
      s = 0.5f / s;
      q[j] = (m[j * 4 + i] + m[i * 4 + j]) * s;
      q[k] = (m[k * 4 + i] + m[i * 4 + k]) * s;
      w = (m[j * 4 + k] - m[k * 4 + j]) * s;
      x = q[0];
      y = q[1];
      z = q[2];
   }
   return normalizeInPlace();
}

void RotationQuatF::toMatrix(MatrixF* out) const
{
   // The test is on the squared length of the vector part alone; w plays no part in it.
   if (x * x + y * y + z * z < 1e-19f)
      out->setIdentity();
   else
      gMathRoutines.quatToMatrix(x, y, z, w, out);
}

RotationQuatF& RotationQuatF::normalizeInPlace()
{
   F32 length = std::sqrt(x * x + y * y + z * z + w * w);
   if (length == 0.0f)
   {
      set(0.0f, 0.0f, 0.0f, 1.0f);
      return *this;
   }
   x /= length;
   y /= length;
   z /= length;
   w /= length;
   return *this;
}

RotationQuatF& RotationQuatF::invert()
{
   F32 norm = x * x + y * y + z * z + w * w;
   if (norm != 1.0f)
   {
      // Dividing by the squared length makes this a true inverse for any non-zero length: (0, 0,
      // 0, 2) has norm 4 and becomes w = 0.5. A zero quaternion stays zero.
      F32 factor = norm == 0.0f ? 1.0f : 1.0f / norm;
      x *= factor;
      y *= factor;
      z *= factor;
      w *= factor;
   }
   x = -x;
   y = -y;
   z = -z;
   return *this;
}

RotationQuatF& RotationQuatF::setProduct(const RotationQuatF& p, const RotationQuatF& q)
{
   // The product is built in a temporary because p or q may be this object, as in multiplyInPlace.
   RotationQuatF r(
       p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y, p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z,
       p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x, p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z);
   return *this = r;
}

RotationQuatF& RotationQuatF::multiplyInPlace(const RotationQuatF& q)
{
   return setProduct(*this, q);
}

void RotationQuatF::rotatePoint(const Point3F& p, Point3F* out) const
{
   RotationQuatF inverse = *this;
   inverse.invert();
   RotationQuatF r;
   // Computes inverse (x) p (x) this, with the point as a quaternion of weight 0. For 90 degrees
   // about z, (1, 0, 0) becomes (0.7071, -0.7071, 0) here and (0, -1, 0) after the second product.
   // out is written last, so it may be p itself.
   r.setProduct(inverse, RotationQuatF(p.x, p.y, p.z, 0.0f));
   r.multiplyInPlace(*this);
   out->set(r.x, r.y, r.z);
}

RotationQuatF& RotationQuatF::slerpBetween(const RotationQuatF& a, const RotationQuatF& b, F32 t)
{
   F64 cosOmega = a.dot(b);
   F64 flip = toShorterArc(&cosOmega);
   F64 s0, s1;
   // Keeps sinOmega away from zero; a cosine rounded above 1 also fails the test and never reaches
   // acos.
   if (1.0 - cosOmega > 1e-5)
   {
      F64 omega = std::acos(cosOmega);
      F64 sinOmega = std::sin(omega);
      s0 = std::sin((1.0 - t) * omega) / sinOmega;
      s1 = flip * std::sin(t * omega) / sinOmega;
   }
   else
   {
      // Nearly the same rotation: interpolate linearly.
      s0 = 1.0 - t;
      s1 = flip * t;
   }
   set(F32(a.x * s0 + b.x * s1), F32(a.y * s0 + b.y * s1), F32(a.z * s0 + b.z * s1),
       F32(a.w * s0 + b.w * s1));
   return *this;
}

RotationQuatF& RotationQuatF::extrapolate(const RotationQuatF& q1, const RotationQuatF& q2, F32 time)
{
   F64 t = time;
   F64 cosOmega = F64(q1.x) * q2.x + F64(q1.y) * q2.y + F64(q1.z) * q2.z + F64(q1.w) * q2.w;
   F64 flip = toShorterArc(&cosOmega);
   F64 s1, s2;
   if (1.0 - cosOmega > 1e-5)
   {
      // The angle from q1 to q2 is covered in time t, so omega is the angle per unit of time and t
      // * omega is the full angle again.
      F64 omega = std::acos(cosOmega) / t;
      F64 r = 1.0 / std::sin(t * omega);
      s1 = flip * std::sin(omega) * r;
      s2 = std::sin((1.0 - t) * omega) * r;
   }
   else
   {
      // The straight-line form of the same weights: t = 0.5 gives s1 = 2 and s2 = 1, that is 2 *
      // q2 - q1.
      s1 = flip / t;
      s2 = (1.0 - t) / t;
   }
   set(F32(s1 * q2.x - s2 * q1.x), F32(s1 * q2.y - s2 * q1.y), F32(s1 * q2.z - s2 * q1.z),
       F32(s1 * q2.w - s2 * q1.w));
   return *this;
}
