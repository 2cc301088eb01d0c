#pragma once

// The editor's picture of a replicator's placement area: an inner and an outer elliptic band
// turning slowly about the replicator, their alpha rising from 0 to 1 around the ring.

#include "math/mColor.h"
#include "math/mMatrix.h"

namespace FxPlacementRings
{
/// Radii of the two ellipses along x and y.
struct Area
{
   F32 innerX = 0.0f;
   F32 innerY = 0.0f;
   F32 outerX = 0.0f;
   F32 outerY = 0.0f;
   F32 height = 25.0f;
};

/// Draws the rings in the transform (only while the editor is enabled): the outer unless both
/// outer radii are 0, the inner unless both inner radii are 0, each a 720-vertex strip starting at
/// 'angle' degrees.
void draw(const MatrixF& transform, const Area& area, const ColorF& colour, U32 angle);
/// The angle after 'dt' seconds: it advances by truncate(dt x 1000) degrees, modulo 360.
U32 advance(U32 angle, F32 dt);
} // namespace FxPlacementRings
