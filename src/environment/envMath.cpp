/*
 * Turns floats into bytes, integers, wrapped angles, light directions and node frames for the
 * outdoor objects. The functions keep no state and can be called in any order. Several range tests
 * are written in the negative so that NaN takes the early return.
 */
#include "environment/envMath.h"

#include "math/mathUtils.h"

#include <algorithm>
#include <cmath>

namespace EnvMath
{
U8 channelToByte(F32 channel)
{
   // A channel of 0.5 gives 127.5 + 0.5 = 128, so the cast below rounds to the nearest byte.
   const F32 scaled = channel * 255.0f + 0.5f;
   if (!(scaled > 0.0f))
      return 0;
   if (scaled >= 255.0f)
      return 255;
   return U8(scaled);
}

ColorI colorToBytes(const ColorF& color)
{
   return ColorI(channelToByte(color.red), channelToByte(color.green), channelToByte(color.blue),
                 channelToByte(color.alpha));
}

S32 truncateToS32(F32 value)
{
   if (std::isnan(value))
      return 0;
   // 2147483647 has no exact F32, so the test uses 2^31, the first value the cast could not hold.
   if (value >= 2147483648.0f)
      return 2147483647;
   if (value <= -2147483648.0f)
      return S32(-2147483647 - 1);
   return S32(value);
}

VectorF lightVector(F32 azimuthDegrees, F32 elevationDegrees)
{
   // std::clamp keeps a NaN; a NaN angle counts as the low end.
   const F32 az = degreesToRadians(azimuthDegrees > 0.0f ? std::min(azimuthDegrees, 359.0f) : 0.0f);
   const F32 el = degreesToRadians(elevationDegrees > -360.0f ? std::min(elevationDegrees, 360.0f) : -360.0f);
   VectorF v(std::sin(az) * std::cos(el), std::cos(az) * std::cos(el), std::sin(el));
   const F32 length = v.len();
   if (length > 0.0f)
      v *= 1.0f / length;
   else
      v.set(0.0f, 0.0f, 1.0f);
   return v;
}

// Subtracting (or adding) 1 is exact for every value the repeated step reaches before it would
// stall, so removing the whole part at once gives the same value without the loop.
F32 wrapDownToUnit(F32 value)
{
   if (!(value > 1.0f))
      return value;
   const F32 fraction = value - std::floor(value);
   return fraction == 0.0f ? 1.0f : fraction;
}

F32 wrapUpToUnit(F32 value)
{
   if (!(value < 0.0f))
      return value;
   return value + -std::floor(value);
}

F32 wrapDownToFullCircle(F32 degrees)
{
   if (!(degrees > 360.0f))
      return degrees;
   const double rest = std::fmod(double(degrees), 360.0);
   return rest == 0.0 ? 360.0f : F32(rest);
}

F32 wrapIntoCircle(F32 degrees)
{
   F32 rest = std::fmod(degrees, 360.0f);
   if (rest < 0.0f)
      rest += 360.0f;
   // A rest of -0.000001 plus 360 rounds to exactly 360 in F32; it becomes 0 to stay below the
   // upper end.
   return rest >= 360.0f ? 0.0f : rest;
}
} // namespace EnvMath

MatrixF EnvMath::splineFrame(const Point3F& direction, const Point3F& normal, const Point3F& position)
{
   const auto tiny = [](const Point3F& v)
   { return v.x * v.x <= 0.0001f && v.y * v.y <= 0.0001f && v.z * v.z <= 0.0001f; };
   const auto unit = [](Point3F v)
   {
      v.normalize();
      return v;
   };
   Point3F forward = tiny(direction) ? Point3F(0.0f, 0.0f, 0.0f) : unit(direction);
   if (tiny(forward) || std::fabs(mDot(forward, normal)) > 0.9f)
      MathUtils::perpendicularUnitVector(&forward, normal);
   Point3F side = mCross(forward, normal);
   if (tiny(side))
      MathUtils::perpendicularUnitVector(&side, forward);
   side = unit(side);
   // The second cross product removes the part of the direction along the normal: normal (0, 0, 1)
   // and direction (0, 1, 1) give side (1, 0, 0) and forward (0, 1, 0). The normal goes in
   // unscaled, so the axes match in length only for a unit normal.
   forward = unit(mCross(normal, side));
   MatrixF frame;
   frame.setColumn(0, side);
   frame.setColumn(1, forward);
   frame.setColumn(2, normal);
   frame.setPosition(position);
   return frame;
}
