#pragma once

// Terrain blocks for tests: a file written by the test writer into a folder, loaded by a block
// declared through script as a level would.

#include "console/scriptTestSupport.h"
#include "console/sim.h"
#include "core/util/frameScratch.h"
#include "scene/sceneManager.h"
#include "support/testSupport.h"
#include "terrain/terrainBlock.h"
#include "terrain/terrainFileWriter.h"

#include <string>

namespace TerrainTest
{
/// A global scene for the blocks a test declares, made when there is none and going with the
/// test: a later suite's view would draw what it holds.
struct OwnScene
{
   bool made = !SceneManager::global();
   OwnScene()
   {
      if (made)
         SceneManager::createGlobal();
   }
   ~OwnScene()
   {
      if (made)
         SceneManager::destroyGlobal();
   }
};

/// Writes the file and registers a block named 'name' on it; null when the block is refused.
inline TerrainBlock* declareBlock(const VL2Test::TempFolder& folder, const std::string& name,
                                  const CurrentFile& file, F32 squareSize = 1.0f)
{
   // Room for the 4 MiB blocks the file checksum reads through, as at start-up.
   if (FrameScratch::getCapacity() < (8u << 20))
      FrameScratch::init(8u << 20);
   folder.write(name + ".ter", file.bytes());
   const std::string script = "new TerrainBlock(" + name + ") { terrainFile = \"" +
                              folder.file(name + ".ter") + "\"; squareSize = \"" +
                              std::to_string(squareSize) + "\"; };";
   Con::evaluateScript(script.c_str());
   return Sim::lookupObjectOf<TerrainBlock>(name.c_str());
}
} // namespace TerrainTest
