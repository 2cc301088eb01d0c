#pragma once

// Small conversions the outdoor objects share: colours and floats turned into integers without
// undefined behaviour (out-of-range values saturate, NaN gives 0), the direction towards a sun or
// moon from its azimuth and elevation, and the wraps of the day's clock.

#include "math/mColor.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"

namespace EnvMath
{
/// channel * 255 + 0.5 truncated, saturated to 0..255; NaN gives 0.
U8 channelToByte(F32 channel);
ColorI colorToBytes(const ColorF& color);
/// Truncated towards zero, saturated to the S32 range; NaN gives 0.
S32 truncateToS32(F32 value);

/// The unit vector from the scene towards a light at 'azimuth' (degrees clockwise from +Y, clamped
/// to 0..359) and 'elevation' (degrees above the horizon, clamped to -360..360).
VectorF lightVector(F32 azimuthDegrees, F32 elevationDegrees);

/// What subtracting 1 while the value is above 1 leaves (in (0, 1]); values up to 1 unchanged.
F32 wrapDownToUnit(F32 value);
/// What adding 1 while the value is below 0 leaves (in [0, 1]); values from 0 unchanged.
F32 wrapUpToUnit(F32 value);
/// What subtracting 360 while the value is above 360 leaves (in (0, 360]).
F32 wrapDownToFullCircle(F32 degrees);
/// The angle wrapped into [0, 360) by a floating modulo.
F32 wrapIntoCircle(F32 degrees);

/// The frame of a spline node or cross section: 'direction' (towards the next one, not unit length)
/// made perpendicular to 'normal' (a perpendicular of the normal when the direction is nearly zero
/// or within about 25.8 degrees of the normal), side = forward x normal, and the columns side,
/// forward, normal with 'position' as translation.
MatrixF splineFrame(const Point3F& direction, const Point3F& normal, const Point3F& position);

inline F32 degreesToRadians(F32 degrees)
{
   return degrees * 3.1415927f / 180.0f;
}
inline F32 radiansToDegrees(F32 radians)
{
   return radians * 180.0f / 3.1415927f;
}
} // namespace EnvMath
