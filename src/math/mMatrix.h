#pragma once

// MatrixF: a 4x4 float matrix stored row by row, element (row r, column c) at m[r*4 + c]. Points
// are column vectors multiplied on the right, so the translation is column 3 (m3, m7, m11) and the
// local x, y and z axes are columns 0, 1 and 2. A product a*b applies b first, then a.

#include "math/mPoint3.h"
#include "math/mPoint4.h"

struct Box3F;

class MatrixF
{
public:
   F32 m[16];

   /// The identity.
   constexpr MatrixF() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
   /// The rotation of the Euler angles.
   explicit MatrixF(const EulerAnglesF& angles) { set(angles); }
   /// The rotation of the Euler angles with the translation position.
   MatrixF(const EulerAnglesF& angles, const Point3F& position) { set(angles, position); }

   static const MatrixF Identity;

   F32& operator[](U32 i) { return m[i]; }
   F32 operator[](U32 i) const { return m[i]; }
   F32& operator()(U32 row, U32 col) { return m[row * 4 + col]; }
   F32 operator()(U32 row, U32 col) const { return m[row * 4 + col]; }
   bool operator==(const MatrixF& other) const;
   bool operator!=(const MatrixF& other) const { return !(*this == other); }

   MatrixF& setIdentity()
   {
      for (U32 i = 0; i < 16; i++)
         m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
      return *this;
   }
   bool isIdentity() const { return *this == Identity; }

   MatrixF& set(const EulerAnglesF& angles)
   {
      gMathRoutines.matrixFromEuler(&angles, this);
      return *this;
   }
   MatrixF& set(const EulerAnglesF& angles, const Point3F& position)
   {
      gMathRoutines.matrixFromEulerAndPosition(&angles, &position, this);
      return *this;
   }

   Point3F getColumn(U32 col) const { return Point3F(m[col], m[col + 4], m[col + 8]); }
   void setColumn(U32 col, const Point3F& v)
   {
      m[col] = v.x;
      m[col + 4] = v.y;
      m[col + 8] = v.z;
   }
   Point3F getRow(U32 row) const { return Point3F(m[row * 4], m[row * 4 + 1], m[row * 4 + 2]); }
   void setRow(U32 row, const Point3F& v)
   {
      m[row * 4] = v.x;
      m[row * 4 + 1] = v.y;
      m[row * 4 + 2] = v.z;
   }
   Point3F getPosition() const { return getColumn(3); }
   void setPosition(const Point3F& p) { setColumn(3, p); }

   /// Affine inverse (routine table); the 3x3 part must be invertible.
   MatrixF& inverse()
   {
      gMathRoutines.matrixInverse(this);
      return *this;
   }
   /// Affine inverse into out; out is unchanged when the 3x3 part is singular.
   void invertTo(MatrixF* out) const { gMathRoutines.matrixInverseTo(this, out); }
   /// Inverse of a rotation and translation (orthonormal 3x3 part).
   MatrixF& affineInverse()
   {
      gMathRoutines.matrixAffineInverse(this);
      return *this;
   }
   /// General 4x4 inverse; false (matrix unchanged) when |determinant| < 1e-5.
   bool fullInverse();
   MatrixF& transpose()
   {
      gMathRoutines.matrixTranspose(this);
      return *this;
   }
   void transposeTo(MatrixF& out) const;
   /// Multiplies by a scale matrix on the right.
   MatrixF& scale(const Point3F& s)
   {
      gMathRoutines.matrixScale(this, &s);
      return *this;
   }
   /// Makes the 3x3 part orthonormal, keeping the direction of the x axis.
   MatrixF& normalize()
   {
      gMathRoutines.matrixNormalize(this);
      return *this;
   }
   /// Determinant of the 3x3 part.
   F32 determinant() const { return gMathRoutines.matrixDeterminant(this); }
   /// True for a rotation and translation: exact bottom row, orthonormal 3x3 part within 1e-4.
   bool isAffine() const;
   /// The Euler angles of the rotation part.
   EulerAnglesF extractEuler() const;

   /// this = this * a.
   MatrixF& mul(const MatrixF& a)
   {
      MatrixF copy = *this;
      gMathRoutines.matrixMultiply(&copy, &a, this);
      return *this;
   }
   /// this = a * b.
   MatrixF& mul(const MatrixF& a, const MatrixF& b)
   {
      if (&a == this || &b == this)
      {
         MatrixF product;
         gMathRoutines.matrixMultiply(&a, &b, &product);
         return *this = product;
      }
      gMathRoutines.matrixMultiply(&a, &b, this);
      return *this;
   }
   MatrixF operator*(const MatrixF& b) const
   {
      MatrixF product;
      gMathRoutines.matrixMultiply(this, &b, &product);
      return product;
   }

   /// Transforms a point (with translation).
   Point3F mulP(const Point3F& p) const
   {
      return Point3F(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                     m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]);
   }
   /// Transforms a direction (without translation).
   Point3F mulV(const Point3F& v) const
   {
      return Point3F(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                     m[8] * v.x + m[9] * v.y + m[10] * v.z);
   }
   /// Full 4x4 product with a homogeneous point.
   Point4F mul(const Point4F& p) const
   {
      Point4F out;
      gMathRoutines.matrixMulPoint4F(this, &p, &out);
      return out;
   }
   /// Replaces the box by the bounds of its transformed corners.
   void mul(Box3F& box) const;

   /// Prints the matrix to the console in four lines, one column per line.
   void dumpMatrix(const char* caption) const;
};

inline constexpr MatrixF MatrixF::Identity{};

/// Rotation about the y axis (the sense of AngAxisF).
void makeYRotationMatrix(F32 angle, MatrixF* out);
/// Rotation about the z axis (the sense of AngAxisF).
void makeZRotationMatrix(F32 angle, MatrixF* out);
