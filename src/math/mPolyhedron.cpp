/*
 * Builds a box as points, planes and edges, and reads a body back as its bounds or as the vertex
 * loop of one face. Edges tie the lists together by index, so buildFromBox fills points and planes
 * before it derives the edges from them. faceVertexLoop walks the edge list alone.
 */
#include "math/mPolyhedron.h"

Box3F Polyhedron::boundingBox() const
{
   Box3F box;
   if (!pointList.empty())
      box.setToFitPoints(pointList.address(), pointList.size());
   return box;
}

U32 Polyhedron::faceVertexLoop(U32 face, U16* out, U32 capacity) const
{
   auto touches = [face](const Edge& edge) { return edge.face[0] == face || edge.face[1] == face; };
   U32 first = 0;
   while (first < edgeList.size() && !touches(edgeList[first]))
      first++;
   if (first == edgeList.size())
      return 0;

   U32 edge = first;
   // The walk sets out from this end, away from the first edge: with edges A-B, B-C, C-D, D-A and
   // the face first in A-B, it writes A, D, C, B.
   U32 vertex = edgeList[first].face[0] == face ? edgeList[first].vertex[0] : edgeList[first].vertex[1];
   U32 count = 0;
   for (;;)
   {
      if (count == capacity)
         return 0;
      out[count++] = U16(vertex);
      U32 next = edgeList.size();
      for (U32 i = 0; i < edgeList.size(); i++)
      {
         const Edge& candidate = edgeList[i];
         if (i != edge && touches(candidate) &&
             (candidate.vertex[0] == vertex || candidate.vertex[1] == vertex))
         {
            next = i;
            break;
         }
      }
      if (next == edgeList.size())
         return 0;
      edge = next;
      vertex = edgeList[edge].vertex[0] == vertex ? edgeList[edge].vertex[1] : edgeList[edge].vertex[0];
      // The first edge's other end was written on the previous step, so count already equals the
      // number of edges walked.
      if (edge == first)
         return count;
   }
}

Polyhedron Polyhedron::buildFromBox(const Box3F& box)
{
   Polyhedron out;
   for (U32 code = 0; code < 8; code++)
      out.pointList.push_back(Point3F((code & 1) ? box.maxExtents.x : box.minExtents.x,
                                      (code & 2) ? box.maxExtents.y : box.minExtents.y,
                                      (code & 4) ? box.maxExtents.z : box.minExtents.z));
   for (U32 axis = 0; axis < 3; axis++)
   {
      Point3F normal(0, 0, 0);
      normal[axis] = -1.0f;
      out.planeList.push_back(PlaneF(normal, box.minExtents[axis]));
      normal[axis] = 1.0f;
      out.planeList.push_back(PlaneF(normal, -box.maxExtents[axis]));
   }
   // Bit face / 2 of the code must equal the face's low bit: face 3 (+y) holds points 2, 3, 6 and
   // 7.
   auto onFace = [](U32 code, U32 face) { return ((code >> (face / 2)) & 1) == (face & 1); };
   for (U32 f = 0; f < 6; f++)
      for (U32 g = f + 1; g < 6; g++)
      {
         // Opposite faces share no edge. Each of the other 12 pairs fixes two bits of the code,
         // which leaves exactly two points for edge.vertex.
         if (f / 2 == g / 2)
            continue;
         Edge edge{{f, g}, {0, 0}};
         U32 found = 0;
         for (U32 code = 0; code < 8; code++)
            if (onFace(code, f) && onFace(code, g))
               edge.vertex[found++] = code;
         const Point3F e0 = out.pointList[edge.vertex[0]];
         const Point3F e1 = out.pointList[edge.vertex[1]];
         // Faces 0 and 2 share points 0 and 4: (0, 0, h) x (-1, 0, 0) = (0, -h, 0) points away
         // from the centre, so the edge becomes 4 to 0.
         if (mDot(mCross(e1 - e0, out.planeList[f].getNormal()), box.getCenter() - e0) < 0.0f)
         {
            const U32 first = edge.vertex[0];
            edge.vertex[0] = edge.vertex[1];
            edge.vertex[1] = first;
         }
         out.edgeList.push_back(edge);
      }
   return out;
}
