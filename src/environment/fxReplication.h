#pragma once

// What the replicators share: the ground test of a placement ray, the reading of received floats,
// and the editor's picture of a placement area (an inner and an outer elliptic band turning slowly
// about the replicator, their alpha rising from 0 to 1 around the ring).

#include "math/mColor.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"

class BitStream;
class SceneContainer;
struct RayHitInfo;

namespace FxReplication
{
/// The surfaces a replicator may place on.
struct Allowed
{
   bool terrain = true;
   bool interiors = true;
   bool statics = true;
   bool water = false;
   bool waterSurface = false;
   /// Largest angle in degrees between the surface normal and the vertical.
   S32 slope = 90;

   bool any() const { return terrain || interiors || statics || water; }
};

/// Casts the ray down through (x, y) from 2000 to -2000 and tests what it meets, in order: terrain,
/// walls, static shapes, water (the ground below the water replaces it without waterSurface) and
/// the slope. True with the hit in 'hit' when the spot takes a placement.
bool findGround(SceneContainer& container, F32 x, F32 y, const Allowed& allowed, RayHitInfo* hit);

/// Reads an F32; a value that is not a number leaves the field as it was.
void readFinite(BitStream* stream, F32* field);
/// Whether every element of the matrix is a number (a received transform is applied only then).
bool isFinite(const MatrixF& matrix);

} // namespace FxReplication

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

/// Draws the rings in the transform, then turns them for the 'dt' seconds since the last render:
/// the outer unless both outer radii are 0, the inner unless both inner radii are 0, each a
/// 720-vertex strip of 'height' centred on the replicator, starting at 'angle' degrees. While the
/// editor is off nothing is drawn and the rings stand still.
void render(const MatrixF& transform, const Area& area, const ColorF& colour, U32& angle, F32 dt);
/// The angle after 'dt' seconds: it advances by truncate(dt x 1000) degrees, modulo 360.
U32 advance(U32 angle, F32 dt);
} // namespace FxPlacementRings
