#pragma once

// The terrain the terrain benchmarks share: an n x n fractal-noise height map from 30 to 330
// units, written as a current-format file with the given layer materials.

#include "terrain/terrFile.h"
#include "terrain/terrMaterial.h"
#include "util/gradientNoise2D.h"

#include <string>
#include <vector>

namespace TerrainBench
{
inline bool writeNoiseTerrain(const std::string& path, U32 n, const std::vector<const char*>& materials = {})
{
   TerrainFile file;
   for (const char* name : materials)
      file.appendMaterial(TerrainMaterial::lookupOrCreate(name));
   file.resizeAndClear(n);
   GradientNoise2D noise;
   noise.reseed(134208587);
   Vector<F32> grid;
   grid.setSize(n * n);
   noise.fillFractal(grid, n, 4, 1.0f, 3.0f);
   F32 low = 0.0f, high = 0.0f;
   GradientNoise2D::findRange(&grid, low, high, n);
   for (U32 i = 0; i < n * n; i++)
      file.heightMap()[i] = TerrainFile::fixedHeight((grid[i] - low) * 300.0f / (high - low) + 30.0f);
   return file.save(path.c_str());
}
} // namespace TerrainBench
