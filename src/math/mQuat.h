#pragma once

// RotationQuatF: a rotation quaternion with vector part (x, y, z) and scalar part w.
//
// Sense of rotation: a quaternion made from an angle-axis rotates as that angle-axis and its
// matrix do (a positive angle about z takes the x axis to -y). A quaternion made from Euler
// angles rotates the other way: it is the inverse of the matrix matrixFromEuler builds.

#include "math/mPoint3.h"

class MatrixF;
struct AngAxisF;

struct RotationQuatF
{
   F32 x;
   F32 y;
   F32 z;
   F32 w;

   /// The identity (0, 0, 0, 1).
   constexpr RotationQuatF() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
   constexpr RotationQuatF(F32 ax, F32 ay, F32 az, F32 aw) : x(ax), y(ay), z(az), w(aw) {}
   explicit RotationQuatF(const AngAxisF& aa) { setFromAngAxis(aa); }

   void set(F32 ax, F32 ay, F32 az, F32 aw)
   {
      x = ax;
      y = ay;
      z = az;
      w = aw;
   }
   bool operator==(const RotationQuatF& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
   bool operator!=(const RotationQuatF& q) const { return !(*this == q); }
   /// The 4D dot product.
   F32 dot(const RotationQuatF& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }

   /// The axis is used as given (not normalised).
   RotationQuatF& setFromAngAxis(const AngAxisF& aa);
   RotationQuatF& setFromAngleAndAxis(const Point3F& axis, F32 angle);
   RotationQuatF& setFromEuler(const EulerAnglesF& e);
   /// From the rotation part of a matrix; the result is normalised.
   RotationQuatF& setFromMatrix(const MatrixF& m);
   /// A quaternion with a near-zero vector part gives the identity matrix.
   void toMatrix(MatrixF* out) const;

   /// A zero quaternion becomes the identity.
   RotationQuatF& normalizeInPlace();
   RotationQuatF& invert();
   /// this = this (x) q (Hamilton product).
   RotationQuatF& multiplyInPlace(const RotationQuatF& q);
   /// this = a (x) b.
   RotationQuatF& setProduct(const RotationQuatF& a, const RotationQuatF& b);
   void rotatePoint(const Point3F& p, Point3F* out) const;

   /// Along the great arc (the shorter way) from a (t = 0) to b (t = 1); not normalised.
   RotationQuatF& slerpBetween(const RotationQuatF& a, const RotationQuatF& b, F32 t);
   /// The rotation at time 1 of a motion that is q1 at time 0 and q2 at time t (t != 0).
   RotationQuatF& extrapolate(const RotationQuatF& q1, const RotationQuatF& q2, F32 t);
};
