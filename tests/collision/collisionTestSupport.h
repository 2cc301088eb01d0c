#pragma once

// Helpers of the collision tests.

#include "math/mBox.h"
#include "math/mPolyhedron.h"

#include <utility>

namespace CollisionTest
{
/// A box as a polyhedron with outward planes and every edge naming its two faces.
inline Polyhedron boxPolyhedron(const Box3F& box)
{
   return Polyhedron::buildFromBox(box);
}
} // namespace CollisionTest
