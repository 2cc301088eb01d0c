#pragma once

// Segment against triangle: whether the segment from an origin along a direction (whose length is
// the segment's length) passes through a triangle, from either face, and where.

#include "math/mPoint2.h"
#include "math/mPoint3.h"

/// On a hit, t is the position along the direction (0 at the origin, 1 at its end) and the
/// barycentric pair (u, v) places the hit at v0 + u (v1 - v0) + v (v2 - v0). The outputs are
/// meaningful only when the result is true.
bool intersectRayTriangle(const Point3F& origin, const Point3F& direction, const Point3F& v0,
                          const Point3F& v1, const Point3F& v2, F32& t, Point2F& barycentric);
