#pragma once

// Three-component points: positions, directions (VectorF) and Euler angles (EulerAnglesF).

#include "math/mMathFn.h"

#include <cmath>

struct Point3F
{
   F32 x;
   F32 y;
   F32 z;

   /// A constant zero point; every "no offset" default is taken from it.
   static const Point3F Zero;

   constexpr Point3F() : x(0.0f), y(0.0f), z(0.0f) {}
   constexpr Point3F(F32 ax, F32 ay, F32 az) : x(ax), y(ay), z(az) {}

   void set(F32 ax, F32 ay, F32 az)
   {
      x = ax;
      y = ay;
      z = az;
   }
   /// Component 0, 1 or 2.
   F32& operator[](U32 i) { return i == 0 ? x : (i == 1 ? y : z); }
   F32 operator[](U32 i) const { return i == 0 ? x : (i == 1 ? y : z); }

   bool operator==(const Point3F& p) const { return x == p.x && y == p.y && z == p.z; }
   bool operator!=(const Point3F& p) const { return !(*this == p); }
   Point3F operator+(const Point3F& p) const { return Point3F(x + p.x, y + p.y, z + p.z); }
   Point3F operator-(const Point3F& p) const { return Point3F(x - p.x, y - p.y, z - p.z); }
   Point3F operator*(F32 s) const { return Point3F(x * s, y * s, z * s); }
   Point3F operator/(F32 s) const { return Point3F(x / s, y / s, z / s); }
   Point3F operator-() const { return Point3F(-x, -y, -z); }
   Point3F& operator+=(const Point3F& p)
   {
      x += p.x;
      y += p.y;
      z += p.z;
      return *this;
   }
   Point3F& operator-=(const Point3F& p)
   {
      x -= p.x;
      y -= p.y;
      z -= p.z;
      return *this;
   }
   Point3F& operator*=(F32 s)
   {
      x *= s;
      y *= s;
      z *= s;
      return *this;
   }
   Point3F& operator/=(F32 s)
   {
      x /= s;
      y /= s;
      z /= s;
      return *this;
   }

   F32 lenSquared() const { return x * x + y * y + z * z; }
   F32 len() const { return std::sqrt(x * x + y * y + z * z); }
   bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }

   /// Through the routine table: a vector of exactly zero length becomes (0, 0, 1).
   void normalize() { gMathRoutines.point3FNormalize(this); }
   /// Through the routine table; a zero vector is not allowed.
   void normalize(F32 length) { gMathRoutines.point3FNormalizeTo(this, length); }

   /// For vectors that may be tiny: when every squared component is at most 1e-4 the vector is
   /// left unchanged and 0 returned; otherwise the length is returned and the vector scaled to
   /// unit length when that length exceeds 1e-4.
   F32 normalizeGuarded()
   {
      if (x * x <= 1e-4f && y * y <= 1e-4f && z * z <= 1e-4f)
         return 0.0f;
      F32 length = std::sqrt(x * x + y * y + z * z);
      if (length > 1e-4f)
      {
         F32 inverse = 1.0f / length;
         x *= inverse;
         y *= inverse;
         z *= inverse;
      }
      return length;
   }
};

inline constexpr Point3F Point3F::Zero(0.0f, 0.0f, 0.0f);

typedef Point3F VectorF;
/// Rotation angles about the x, y and z axes, in radians.
typedef Point3F EulerAnglesF;

inline Point3F operator*(F32 s, const Point3F& p)
{
   return p * s;
}

inline F32 mDot(const Point3F& a, const Point3F& b)
{
   return a.x * b.x + a.y * b.y + a.z * b.z;
}

namespace PointMath
{
/// A copy of the vector at length 1, through the routine table (a zero vector is not allowed).
inline Point3F normalized(Point3F v)
{
   v.normalize();
   return v;
}
} // namespace PointMath

inline Point3F mCross(const Point3F& a, const Point3F& b)
{
   return Point3F(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

struct Point3D
{
   F64 x;
   F64 y;
   F64 z;

   constexpr Point3D() : x(0.0), y(0.0), z(0.0) {}
   constexpr Point3D(F64 ax, F64 ay, F64 az) : x(ax), y(ay), z(az) {}

   F64 len() const { return std::sqrt(x * x + y * y + z * z); }
   void normalize() { gMathRoutines.point3DNormalize(this); }
};
