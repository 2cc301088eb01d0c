#pragma once

// Estimated muzzle offsets: where, relative to a unit, each weapon type's muzzle roughly sits.
// Shots start there when the unit has no display model to ask; scripts fill the table.

#include "math/mPoint3.h"
#include "platform/types.h"

constexpr S32 kMuzzleOffsetCount = 21;

/// The offset of the weapon type; zero for types outside the table.
Point3F getEstimatedMuzzleOffset(S32 weaponType);
/// Stores the offset; a type outside 0 to 20 changes nothing. False when ignored.
bool setEstimatedMuzzleOffset(S32 weaponType, const Point3F& offset);
/// Zeroes every entry.
void clearEstimatedMuzzleOffsets();
