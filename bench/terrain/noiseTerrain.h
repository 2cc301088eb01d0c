#pragma once

// The terrain the terrain benchmarks share: an n x n height map of the noise createNew makes (30
// to 330 units), written as a current-format file with the given layer materials.

#include "terrain/terrMaterial.h"
#include "terrain/terrainBlock.h"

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
   TerrainBlock::fillWithNoise(&file);
   return file.save(path.c_str());
}
} // namespace TerrainBench
