#pragma once

// Two-component points: integer screen and grid positions, float and double positions and
// directions.

#include "math/mMathFn.h"

#include <cmath>

struct Point2I
{
   S32 x;
   S32 y;

   constexpr Point2I() : x(0), y(0) {}
   constexpr Point2I(S32 ax, S32 ay) : x(ax), y(ay) {}

   void set(S32 ax, S32 ay)
   {
      x = ax;
      y = ay;
   }
   bool operator==(const Point2I& p) const { return x == p.x && y == p.y; }
   bool operator!=(const Point2I& p) const { return !(*this == p); }
   Point2I operator+(const Point2I& p) const { return Point2I(x + p.x, y + p.y); }
   Point2I operator-(const Point2I& p) const { return Point2I(x - p.x, y - p.y); }
};

struct Point2F
{
   F32 x;
   F32 y;

   constexpr Point2F() : x(0.0f), y(0.0f) {}
   constexpr Point2F(F32 ax, F32 ay) : x(ax), y(ay) {}

   void set(F32 ax, F32 ay)
   {
      x = ax;
      y = ay;
   }
   bool operator==(const Point2F& p) const { return x == p.x && y == p.y; }
   bool operator!=(const Point2F& p) const { return !(*this == p); }
   Point2F operator+(const Point2F& p) const { return Point2F(x + p.x, y + p.y); }
   Point2F operator-(const Point2F& p) const { return Point2F(x - p.x, y - p.y); }
   Point2F operator*(F32 s) const { return Point2F(x * s, y * s); }
   Point2F operator-() const { return Point2F(-x, -y); }
   Point2F& operator+=(const Point2F& p)
   {
      x += p.x;
      y += p.y;
      return *this;
   }
   Point2F& operator-=(const Point2F& p)
   {
      x -= p.x;
      y -= p.y;
      return *this;
   }
   Point2F& operator*=(F32 s)
   {
      x *= s;
      y *= s;
      return *this;
   }

   F32 lenSquared() const { return x * x + y * y; }
   F32 len() const { return std::sqrt(x * x + y * y); }
   bool isZero() const { return x == 0.0f && y == 0.0f; }

   /// Through the routine table; a zero vector is not allowed.
   void normalize() { gMathRoutines.point2FNormalize(this); }
   void normalize(F32 length) { gMathRoutines.point2FNormalizeTo(this, length); }

   /// Leaves a vector of length 1e-4 or less unchanged.
   void normalizeGuarded()
   {
      if (x == 0.0f && y == 0.0f)
         return;
      F32 length = std::sqrt(x * x + y * y);
      if (length > 1e-4f)
      {
         F32 inverse = 1.0f / length;
         x *= inverse;
         y *= inverse;
      }
   }
};

/// The vector scaled to length 1; one of length 1e-4 or less is left as it is.
inline Point2F guardedUnit(Point2F v)
{
   v.normalizeGuarded();
   return v;
}

struct Point2D
{
   F64 x;
   F64 y;

   constexpr Point2D() : x(0.0), y(0.0) {}
   constexpr Point2D(F64 ax, F64 ay) : x(ax), y(ay) {}

   F64 len() const { return std::sqrt(x * x + y * y); }
   void normalize() { gMathRoutines.point2DNormalize(this); }
   void normalize(F64 length) { gMathRoutines.point2DNormalizeTo(this, length); }
};

/// The 2D cross product a.x*b.y - a.y*b.x.
inline F32 mCross(const Point2F& a, const Point2F& b)
{
   return a.x * b.y - a.y * b.x;
}

inline F32 mDot(const Point2F& a, const Point2F& b)
{
   return a.x * b.x + a.y * b.y;
}
