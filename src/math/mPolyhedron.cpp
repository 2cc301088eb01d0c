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
      if (edge == first)
         return count;
   }
}
