#pragma once

// Where a rectangle lies inside a render target in texture coordinates, for full-screen and
// post-processing passes.

#include "math/mPoint2.h"
#include "math/mPoint4.h"
#include "math/mRect.h"

/// 'params' becomes (offset u, offset v, scale u, scale v) of 'rect' in a target of 'targetSize';
/// the offset moves half a texel when the current device needs that, which is the answer.
bool computeTargetParams(const Point2I& targetSize, const RectI& rect, Point4F& params);
