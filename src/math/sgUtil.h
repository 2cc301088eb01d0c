#pragma once

// Polygon clipping for the scene graph.

#include "math/mPlane.h"

/// The largest number of points clipToPlane produces.
static constexpr U32 MaxWindingPoints = 128;

namespace SGUtil
{
/// Clips the closed polygon points[0..count-1] against the plane, keeping the part in front of it
/// (points within 0.005 of the plane count as on it). Writes the result to out, which must have
/// room for count + 1 points, starting with the first input point in front; returns the number
/// of points (0 when nothing lies in front). The input is not changed.
U32 clipToPlane(const PlaneF& plane, const Point3F* points, U32 count, Point3F* out);
} // namespace SGUtil
