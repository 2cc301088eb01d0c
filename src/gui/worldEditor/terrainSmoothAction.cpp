/*
 * Smooths and restores the whole height map of one terrain block. smooth stores the block's id and
 * the parameters and then runs redo, which copies the heights before it smooths them, so undo has
 * its copy from the first run on. Both directions look the block up again, change its file without
 * a per-call notice here, and end by refreshing the entire grid.
 */
#include "gui/worldEditor/terrainSmoothAction.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "terrain/terrainBlock.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_CONOBJECT(TerrainSmoothAction);
DefineSimCreateExport(TerrainSmoothAction);
SIM_REF_TYPE(TerrainSmoothAction);

namespace
{
/// The whole grid of a block and its client.
void refreshWholeGrid(TerrainBlock* block)
{
   block->refreshGrid(Point2I(0, 0), Point2I(S32(block->blockSize()), S32(block->blockSize())), true);
}
} // namespace

TerrainSmoothAction::TerrainSmoothAction() : Parent("Terrain Smoothing") {}

// A deleted block, an id that names some other kind of object, or a block without a file all give
// null, and both callers then change nothing.
TerrainBlock* TerrainSmoothAction::lookupBlock() const
{
   TerrainBlock* block = dynamic_cast<TerrainBlock*>(Sim::objectById(SimObjectId(mTerrainId)));
   return block && block->file() ? block : nullptr;
}

void TerrainSmoothAction::smooth(TerrainBlock* block, F32 factor, S32 steps)
{
   if (!block)
      return;
   mTerrainId = S32(block->getId());
   mFactor = factor;
   // A count of 0 becomes 1 and 20 becomes 13, so redo's conversion to U32 gets no negative
   // number.
   mSteps = std::clamp(steps, 1, 13);
   redo();
}

void TerrainSmoothAction::redo()
{
   TerrainBlock* block = lookupBlock();
   if (!block)
      return;
   // Copied anew on each redo, so undo returns to the heights this run found.
   mUnsmoothedHeights = block->file()->heightMap();
   block->file()->smoothHeights(mFactor, U32(mSteps), false);
   refreshWholeGrid(block);
}

void TerrainSmoothAction::undo()
{
   TerrainBlock* block = lookupBlock();
   if (!block)
      return;
   // Saved heights go back only onto a map of the size they were taken from.
   if (mUnsmoothedHeights.size() != block->file()->heightMap().size())
   {
      Con::warnPrintf("TerrainSmoothAction::undo - the saved heights do not fit terrain %d; nothing changes",
                      mTerrainId);
      return;
   }
   block->file()->replaceHeights(mUnsmoothedHeights, false);
   refreshWholeGrid(block);
}

ConsoleMethod(TerrainSmoothAction, smooth, void, 5, 5, "")
{
   TerrainBlock* block = Sim::lookupObjectOf<TerrainBlock>(argv[2]);
   if (!block)
      return;
   object->smooth(block, F32(std::atof(argv[3])), S32(std::strtol(argv[4], nullptr, 10)));
}
