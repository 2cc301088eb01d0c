#pragma once

// Polyhedron: a convex body described by its corner points, its face planes and its edges. Each
// edge names the two faces it separates and its two end points. Builders decide which way the
// planes face; the scene's searches and the poly lists' builder use planes facing inwards, the
// swept list takes planes facing outwards.

#include "core/util/vector.h"
#include "math/mBox.h"
#include "math/mPlane.h"

struct Polyhedron
{
   struct Edge
   {
      U32 face[2];
      U32 vertex[2];
   };

   Vector<Point3F> pointList;
   Vector<PlaneF> planeList;
   Vector<Edge> edgeList;

   void clear()
   {
      pointList.clear();
      planeList.clear();
      edgeList.clear();
   }
   /// A box with outward planes (faces -x, +x, -y, +y, -z, +z), point i taking the maximum along
   /// x for bit 0, y for bit 1 and z for bit 2, and each edge wound for its first face as the swept
   /// list expects: (end - start) x that face's normal points into the face.
   static Polyhedron buildFromBox(const Box3F& box);
   /// The axis-aligned box of the points; an empty box at the origin when there are none.
   Box3F boundingBox() const;
   /// Writes the vertex indices of one face in the order its edges join them and returns their
   /// count; 0 when no edge touches the face or the loop does not close within 'capacity'.
   U32 faceVertexLoop(U32 face, U16* out, U32 capacity) const;
};
