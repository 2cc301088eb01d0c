// Vertex-cache triangle ordering on a grid mesh, as built and with its triangles shuffled: the
// triangles ordered per second, and the miss ratio (misses per index) of a 32-entry LRU vertex cache
// before and after. The shuffled mesh's ratio should at least halve.
//
//   triangleOrderBench [grid side] [runs]     default a 256 x 256 quad grid, 5 runs

#include "core/util/frameScratch.h"
#include "gfx/util/triangleOrder.h"
#include "gfx/util/vertexCacheMeshes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using namespace VertexCacheMeshes;

typedef std::chrono::steady_clock Clock;

void measure(const char* name, const std::vector<U32>& input, U32 vertexCount, U32 runs)
{
   std::vector<U32> output(input.size());
   std::vector<F64> seconds;
   for (U32 run = 0; run < runs; run++)
   {
      const Clock::time_point start = Clock::now();
      optimizeTriangleOrder(vertexCount, U32(input.size()), input.data(), output.data());
      seconds.push_back(std::chrono::duration<F64>(Clock::now() - start).count());
   }
   std::sort(seconds.begin(), seconds.end());
   const F64 median = seconds[seconds.size() / 2];
   const F64 before = missRatio(input);
   const F64 after = missRatio(output);
   std::printf("%-9s %8zu triangles  %10.0f triangles/s  miss ratio %.3f -> %.3f (x%.2f)\n", name,
               input.size() / 3, F64(input.size() / 3) / median, before, after, after / before);
}
} // namespace

int main(int argc, char** argv)
{
   const U32 side = argc > 1 ? U32(std::strtoul(argv[1], nullptr, 10)) : 256;
   const U32 runs = argc > 2 ? U32(std::strtoul(argv[2], nullptr, 10)) : 5;
   FrameScratch::init(256u << 20);
   const std::vector<U32> grid = gridMesh(side);
   const U32 vertexCount = (side + 1) * (side + 1);
   measure("grid", grid, vertexCount, runs);
   measure("shuffled", shuffledTriangles(grid, 1), vertexCount, runs);
   return 0;
}
