#pragma once

// Angles of 2D directions in degrees, as the game's map and unit code measure them: the heading
// from "north" (0, -1), and the angle to the horizontal that follows from it.

#include "math/mPoint2.h"

/// The angle in degrees, from -180 to 180, between (0, -1) and v; negative when v points to the
/// left (x < 0). 0 when the directions nearly agree or v is the zero vector, 180 when they are
/// nearly opposite.
F32 headingOf(const Point2F& v);

/// The angle of v to the horizontal in degrees, derived from its heading c: 90 for straight up the
/// heading axis (c = 0), 0 for c = +-90, -90 for c = +-180, and in between 90 - c or -(c - 90) in
/// the right half, 90 - c or -90 - (c + 180) in the left half; -1 for the zero vector, which has no
/// heading.
F32 angleToHorizontalOf(const Point2F& v);
