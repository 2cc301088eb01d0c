// Fuzz target: vertex-cache triangle ordering over arbitrary index lists and vertex counts.
//
// The first two bytes give the vertex count (0 to 65535, so a list can name vertices beyond it);
// every following pair of bytes is one index. A triangle list comes back as a permutation of its
// triangles, each keeping its index order; anything else comes back unchanged.

#include "core/util/frameScratch.h"
#include "gfx/util/triangleOrder.h"
#include "gfx/util/vertexCacheMeshes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (!FrameScratch::isInitialized())
      FrameScratch::init(1u << 20);
   if (size < 2)
      return 0;
   const U32 vertexCount = U32(data[0]) | (U32(data[1]) << 8);
   std::vector<U32> input;
   for (size_t i = 2; i + 1 < size; i += 2)
      input.push_back(U32(data[i]) | (U32(data[i + 1]) << 8));
   std::vector<U32> output(input.size());
   optimizeTriangleOrder(vertexCount, U32(input.size()), input.data(), output.data());

   const bool isList =
       vertexCount > 0 && !input.empty() && input.size() % 3 == 0 &&
       std::all_of(input.begin(), input.end(), [&](U32 index) { return index < vertexCount; });
   if (!isList)
   {
      if (output != input)
         std::abort();
   }
   else if (VertexCacheMeshes::sortedTriangles(output) != VertexCacheMeshes::sortedTriangles(input))
      std::abort();
   return 0;
}
