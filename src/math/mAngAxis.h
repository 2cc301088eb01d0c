#pragma once

// AngAxisF: a rotation by angle (radians) about axis, in the sense of the matrices: a positive
// angle about z takes the x axis to -y. The axis need not be unit length.

#include "math/mPoint3.h"

class MatrixF;
struct RotationQuatF;

struct AngAxisF
{
   Point3F axis;
   F32 angle;

   constexpr AngAxisF() : axis(), angle(0.0f) {}
   constexpr AngAxisF(const Point3F& ax, F32 an) : axis(ax), angle(an) {}

   bool operator==(const AngAxisF& a) const { return axis == a.axis && angle == a.angle; }
   bool operator!=(const AngAxisF& a) const { return !(*this == a); }

   /// A zero vector part gives the axis (1, 0, 0).
   AngAxisF& setFromQuat(const RotationQuatF& q);
   AngAxisF& setFromMatrix(const MatrixF& m);
   void toMatrix(MatrixF* out) const;
};
