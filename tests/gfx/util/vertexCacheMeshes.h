#pragma once

// Meshes and measures for the vertex-cache ordering's tests, fuzz target and benchmark.

#include "platform/types.h"

#include <algorithm>
#include <array>
#include <deque>
#include <random>
#include <vector>

namespace VertexCacheMeshes
{
typedef std::array<U32, 3> Triangle;

/// The triangles of an index list, in list order.
inline std::vector<Triangle> trianglesOf(const std::vector<U32>& indices)
{
   std::vector<Triangle> triangles;
   for (size_t i = 0; i + 2 < indices.size(); i += 3)
      triangles.push_back({indices[i], indices[i + 1], indices[i + 2]});
   return triangles;
}

/// The triangles sorted, to compare lists as sets of triangles.
inline std::vector<Triangle> sortedTriangles(const std::vector<U32>& indices)
{
   std::vector<Triangle> triangles = trianglesOf(indices);
   std::sort(triangles.begin(), triangles.end());
   return triangles;
}

/// A grid of side x side quads, two triangles each, row by row; (side + 1)^2 vertices.
inline std::vector<U32> gridMesh(U32 side)
{
   std::vector<U32> indices;
   for (U32 y = 0; y < side; y++)
      for (U32 x = 0; x < side; x++)
      {
         const U32 a = y * (side + 1) + x;
         const U32 b = a + 1;
         const U32 c = a + side + 1;
         const U32 d = c + 1;
         indices.insert(indices.end(), {a, b, c, b, d, c});
      }
   return indices;
}

/// The same triangles in an order drawn from the seed.
inline std::vector<U32> shuffledTriangles(const std::vector<U32>& indices, U32 seed)
{
   std::vector<Triangle> triangles = trianglesOf(indices);
   std::shuffle(triangles.begin(), triangles.end(), std::mt19937(seed));
   std::vector<U32> shuffled;
   for (const Triangle& triangle : triangles)
      shuffled.insert(shuffled.end(), triangle.begin(), triangle.end());
   return shuffled;
}

/// Misses per index of a 32-entry LRU vertex cache over the list.
inline F64 missRatio(const std::vector<U32>& indices)
{
   std::deque<U32> cache;
   U64 misses = 0;
   for (U32 index : indices)
   {
      auto at = std::find(cache.begin(), cache.end(), index);
      if (at == cache.end())
         misses++;
      else
         cache.erase(at);
      cache.push_front(index);
      if (cache.size() > 32)
         cache.pop_back();
   }
   return indices.empty() ? 0.0 : F64(misses) / F64(indices.size());
}
} // namespace VertexCacheMeshes
