/*
 * Holds four floats that start at zero, w included, and compares them exactly, component by
 * component.
 */
#pragma once

// Four-component points: homogeneous points and four-float values.

#include "platform/types.h"

struct Point4F
{
   F32 x;
   F32 y;
   F32 z;
   F32 w;

   constexpr Point4F() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
   constexpr Point4F(F32 ax, F32 ay, F32 az, F32 aw) : x(ax), y(ay), z(az), w(aw) {}

   void set(F32 ax, F32 ay, F32 az, F32 aw)
   {
      x = ax;
      y = ay;
      z = az;
      w = aw;
   }
   // A NaN component makes a point unequal even to itself, while 0 and -0 compare equal.
   bool operator==(const Point4F& p) const { return x == p.x && y == p.y && z == p.z && w == p.w; }
   bool operator!=(const Point4F& p) const { return !(*this == p); }
};
