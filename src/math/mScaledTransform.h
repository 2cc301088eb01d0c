#pragma once

// ScaledTransform: a transform after a scale, with the matrix that maps plane normals through it.

#include "math/mMatrix.h"
#include "math/mPlane.h"

struct ScaledTransform
{
   MatrixF transform;
   /// Its 3x3 part is the inverse of the transpose of transform * scale.
   MatrixF normalMatrix;
   Point3F scale;

   void setTransformWithScale(const MatrixF& transform, const Point3F& scale);
   /// The identity transform with scale (1, 1, 1).
   void setIdentity();
   /// Maps a plane through the scale and then the transform.
   void transformPlane(const PlaneF& plane, PlaneF* out) const;
};
