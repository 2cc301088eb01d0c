#pragma once

// A unit's aim shown on the map: the laser from its muzzle toward the target while it aims (two
// beams that close in as the aim time runs down when the effect has them), and the target line once
// it has aimed. Scripts choose the two prefabs ("spawnPlayerTargetLine"); every frame the unit
// places them again. Main thread only.

#include "math/mMatrix.h"
#include "math/mPoint3.h"

/// The transform that stretches a unit-wide effect from one game point to another: scaled by
/// (width, length, 1) in world units, turned by atan2(dx, dy) about z and placed at the midpoint.
MatrixF targetLineTransform(const Point3F& from, const Point3F& to, F32 width);
