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
   Polyhedron out;
   for (U32 code = 0; code < 8; code++)
      out.pointList.push_back(Point3F((code & 1) ? box.maxExtents.x : box.minExtents.x,
                                      (code & 2) ? box.maxExtents.y : box.minExtents.y,
                                      (code & 4) ? box.maxExtents.z : box.minExtents.z));
   // Faces: -x, +x, -y, +y, -z, +z.
   for (U32 axis = 0; axis < 3; axis++)
   {
      Point3F normal(0, 0, 0);
      normal[axis] = -1.0f;
      out.planeList.push_back(PlaneF(normal, box.minExtents[axis]));
      normal[axis] = 1.0f;
      out.planeList.push_back(PlaneF(normal, -box.maxExtents[axis]));
   }
   auto onFace = [&](U32 code, U32 face) { return ((code >> (face / 2)) & 1) == (face & 1); };
   for (U32 f = 0; f < 6; f++)
      for (U32 g = f + 1; g < 6; g++)
      {
         if (f / 2 == g / 2)
            continue;
         Polyhedron::Edge edge{{f, g}, {0, 0}};
         U32 found = 0;
         for (U32 code = 0; code < 8; code++)
            if (onFace(code, f) && onFace(code, g))
               edge.vertex[found++] = code;
         // Wound for the first face: (e1 - e0) x its normal points into that face, which is what
         // the swept list's edge planes expect.
         const Point3F e0 = out.pointList[edge.vertex[0]];
         const Point3F e1 = out.pointList[edge.vertex[1]];
         if (mDot(mCross(e1 - e0, out.planeList[f].getNormal()), box.getCenter() - e0) < 0.0f)
            std::swap(edge.vertex[0], edge.vertex[1]);
         out.edgeList.push_back(edge);
      }
   return out;
}
} // namespace CollisionTest
