#pragma once

// TransformF: the engine-API and script form of a placement, a position and an orientation.

#include "math/mAngAxis.h"
#include "math/mMatrix.h"

struct TransformF
{
   Point3F position;
   AngAxisF orientation;
   bool hasRotation;

   /// The identity: position 0, axis (0, 0, 1), angle 0, with rotation.
   constexpr TransformF()
       : position(Point3F::Zero), orientation(Point3F(0.0f, 0.0f, 1.0f), 0.0f), hasRotation(true)
   {
   }
   constexpr TransformF(const Point3F& p, const AngAxisF& o, bool rotation = true)
       : position(p), orientation(o), hasRotation(rotation)
   {
   }

   static const TransformF Identity;

   /// Rotation from the orientation, translation from the position.
   MatrixF getMatrix() const
   {
      MatrixF mat;
      orientation.toMatrix(&mat);
      mat.setPosition(position);
      return mat;
   }
};

inline constexpr TransformF TransformF::Identity{};
