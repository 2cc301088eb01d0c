#pragma once

// Helpers of the collision tests.

#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPolyhedron.h"
#include "math/mRandom.h"

#include <utility>

namespace CollisionTest
{
/// A box as a polyhedron with outward planes and every edge naming its two faces.
inline Polyhedron boxPolyhedron(const Box3F& box)
{
   return Polyhedron::buildFromBox(box);
}

/// A value drawn evenly from [lo, hi).
inline F32 uniform(MRandomLCG& random, F32 lo, F32 hi)
{
   return lo + (hi - lo) * random.randomUnit();
}

/// A rotation of three random angles at a point within 'reach' of the origin on each axis.
inline MatrixF randomPlacement(MRandomLCG& random, F32 reach)
{
   const F32 turn = 3.14159265f;
   const EulerAnglesF angles(uniform(random, -turn, turn), uniform(random, -turn, turn),
                             uniform(random, -turn, turn));
   const Point3F position(uniform(random, -reach, reach), uniform(random, -reach, reach),
                          uniform(random, -reach, reach));
   return MatrixF(angles, position);
}
} // namespace CollisionTest
