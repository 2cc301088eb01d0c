#pragma once

// Rectangles: a corner point and an extent (text order "x y w h").

#include "math/mPoint2.h"

#include <algorithm>

struct RectI
{
   Point2I point;
   Point2I extent;

   constexpr RectI() = default;
   constexpr RectI(const Point2I& p, const Point2I& e) : point(p), extent(e) {}
   constexpr RectI(S32 x, S32 y, S32 w, S32 h) : point(x, y), extent(w, h) {}

   bool operator==(const RectI& r) const { return point == r.point && extent == r.extent; }
   bool operator!=(const RectI& r) const { return !(*this == r); }
   bool pointInRect(const Point2I& p) const
   {
      return p.x >= point.x && p.x < point.x + extent.x && p.y >= point.y && p.y < point.y + extent.y;
   }
};

struct RectF
{
   Point2F point;
   Point2F extent;

   constexpr RectF() = default;
   constexpr RectF(const Point2F& p, const Point2F& e) : point(p), extent(e) {}
   constexpr RectF(F32 x, F32 y, F32 w, F32 h) : point(x, y), extent(w, h) {}

   bool operator==(const RectF& r) const { return point == r.point && extent == r.extent; }
   bool operator!=(const RectF& r) const { return !(*this == r); }

   /// Moves the rectangle (keeping its size) so that it starts inside the container and does
   /// not reach past its far edges.
   void keepInside(const RectF& container);

   /// Directions of pushOutOf, indices into its flags.
   enum PushDirection
   {
      PushRight = 0,
      PushLeft = 1,
      PushDown = 2,
      PushUp = 3,
   };
   /// Moves the rectangle out of other by the smallest of the four push distances whose
   /// direction is not yet used; sets that direction's flag. False when none applies.
   bool pushOutOf(const RectF& other, bool used[4]);
};

namespace RectMath
{
/// How far past the update rectangle drawing reaches: beyond every border piece, and small enough
/// that float vertices stay exact.
constexpr S32 DrawReach = 1 << 20;

/// A coordinate summed in 64 bits, held to the 32-bit range: sums of the corners and extents of
/// controls placed or sized at the integer limits.
inline S32 clampToS32(S64 value)
{
   return S32(std::clamp<S64>(value, S32_MIN, S32_MAX));
}

/// A number held to the 32-bit range before it becomes an integer; not a number gives 0.
inline S32 floatToS32(F64 value)
{
   if (!(value == value))
      return 0;
   return S32(std::clamp(value, F64(S32_MIN), F64(S32_MAX)));
}

/// The rectangle at (x, y) of w by h, computed in 64 bits, held within `margin` pixels of `area`:
/// edges further out move to that margin. Drawing keeps every edge that shows, and sums of its
/// corner and extent no longer overflow for controls placed or sized at the integer limits.
inline RectI withinReach(S64 x, S64 y, S64 w, S64 h, const RectI& area, S32 margin)
{
   const S64 minX = S64(area.point.x) - margin, maxX = S64(area.point.x) + area.extent.x + margin;
   const S64 minY = S64(area.point.y) - margin, maxY = S64(area.point.y) + area.extent.y + margin;
   const S64 left = std::clamp(x, minX, maxX), top = std::clamp(y, minY, maxY);
   const S64 right = std::clamp(x + std::max<S64>(w, 0), left, maxX);
   const S64 bottom = std::clamp(y + std::max<S64>(h, 0), top, maxY);
   return RectI(S32(left), S32(top), S32(right - left), S32(bottom - top));
}

/// Whether the point lies in the rectangle: x <= px < x + width and y <= py < y + height.
inline bool insideRect(const RectF& rect, const Point2F& point)
{
   return rect.point.x <= point.x && point.x < rect.point.x + rect.extent.x && rect.point.y <= point.y &&
          point.y < rect.point.y + rect.extent.y;
}

/// Whether the corner and the extent are all finite.
inline bool finiteRect(const RectF& rect)
{
   return std::isfinite(rect.point.x) && std::isfinite(rect.point.y) && std::isfinite(rect.extent.x) &&
          std::isfinite(rect.extent.y);
}
} // namespace RectMath
