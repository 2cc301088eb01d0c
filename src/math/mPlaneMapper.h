#pragma once

// PlaneMapper: carries planes from an object's scaled space into another space (the poly lists'
// list space). A point p of the object maps to matrix · (p ⊙ scale); a plane's normal therefore
// goes through the inverse transpose of matrix × diag(scale) and is normalised again, and its
// offset is taken from one mapped point of the plane.

#include "math/mMatrix.h"
#include "math/mPlane.h"

class PlaneMapper
{
public:
   /// Starts as the identity with unit scale.
   PlaneMapper() = default;

   void setTransformWithScale(const MatrixF& matrix, const Point3F& scale);
   PlaneF transformPlane(const PlaneF& plane) const;

   const MatrixF& matrix() const { return mMatrix; }
   const Point3F& scale() const { return mScale; }

private:
   /// Makes the normal matrix of the current transform: lists that map no plane never need it.
   void updateNormalMatrix() const;

   MatrixF mMatrix;
   Point3F mScale = Point3F(1.0f, 1.0f, 1.0f);
   mutable MatrixF mNormalMatrix;
   mutable bool mNormalMatrixValid = true;
};
