// Fuzz target: polygons of any shape turned into a polyhedron. The input is a list of polygons:
// a byte with the polygon's kind (low two bits), whether it has a plane (bit 2) and its index
// count (high five bits), then that many index bytes; the points are a fixed lattice, so the
// indices make shared corners, open outlines, holes and indices past the last vertex.

#include "collision/optimizedPolyList.h"
#include "math/mPolyhedron.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 2048)
      return 0;
   OptimizedPolyList list;
   for (U32 i = 0; i < 27; i++)
      list.appendVertex(Point3F(F32(i % 3), F32(i / 3 % 3), F32(i / 9)));
   size_t position = 0;
   while (position < size)
   {
      const U8 header = data[position++];
      list.begin(nullptr, 0, header & 3);
      const U32 count = header >> 3;
      for (U32 k = 0; k < count && position < size; k++)
         list.appendPolyIndex(data[position++] % 40);
      if (header & 4)
         list.setPolyPlane(PlaneF(0, 0, 1, -F32(header & 7)));
      list.finishPoly();
   }
   Polyhedron polyhedron;
   list.buildPolyhedron(polyhedron);
   for (const Polyhedron::Edge& edge : polyhedron.edgeList)
      if (edge.vertex[0] >= polyhedron.pointList.size() || edge.vertex[1] >= polyhedron.pointList.size() ||
          edge.face[0] >= polyhedron.planeList.size() || edge.face[1] >= polyhedron.planeList.size())
         std::abort();
   return 0;
}
