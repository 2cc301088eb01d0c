/*
 * Builds small height and layer grids in memory, declares them as named terrain blocks and reads
 * the stored values back for comparison. Heights are given in world units and stored as integers
 * at 32 steps a unit, so makeFile() and heightAt() must keep the same factor. The fixture's
 * heights() and layers() return copies, so a snapshot taken before an edit stays unchanged while
 * the block is edited or undone.
 */
#pragma once

// Terrain editor tests: blocks written by the terrain writer and declared through script, an
// "EUndoManager", and an editor without a view.

#include "console/scriptTestSupport.h"
#include "gui/worldEditor/terrainEditorData.h"
#include "terrain/terrainTestSupport.h"
#include "util/undo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace TerrainEditorTest
{
using TerrainTest::CurrentFile;

/// A file of n x n points whose heights (world units) and layers come from the functions.
inline CurrentFile makeFile(U32 n, const std::function<F32(U32, U32)>& height,
                            const std::function<U8(U32, U32)>& layer = nullptr,
                            const std::vector<std::string>& names = {"Grass"})
{
   CurrentFile file(n);
   for (U32 y = 0; y < n; y++)
      for (U32 x = 0; x < n; x++)
      {
         // Rows run along x. The cast drops the fraction: 17.5 is stored as 560, while 10.04 gives
         // 321 and reads back as 10.03125. Heights must lie from 0 to below 2048 to fit 16 bits.
         file.heights[x + y * n] = U16(height(x, y) * 32.0f);
         file.layers[x + y * n] = layer ? layer(x, y) : 0;
      }
   file.names = names;
   return file;
}

/// Every field of two samples, the chain links included.
inline void expectSameSample(const GridInfo& expected, const GridInfo& actual)
{
   // Non-fatal checks, so one call reports each differing field. Floats are compared exactly, so a
   // NaN weight never matches.
   EXPECT_EQ(expected.pos.x, actual.pos.x);
   EXPECT_EQ(expected.pos.y, actual.pos.y);
   EXPECT_EQ(expected.pos.terrain.get(), actual.pos.terrain.get());
   EXPECT_EQ(expected.material, actual.material);
   EXPECT_EQ(expected.height, actual.height);
   EXPECT_EQ(expected.weight, actual.weight);
   EXPECT_EQ(expected.startHeight, actual.startHeight);
   EXPECT_EQ(expected.primarySelect, actual.primarySelect);
   EXPECT_EQ(expected.materialChanged, actual.materialChanged);
   EXPECT_EQ(expected.next, actual.next);
   EXPECT_EQ(expected.prev, actual.prev);
}

class Fixture : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      if (FrameScratch::getCapacity() < (8u << 20))
         FrameScratch::init(8u << 20);
   }

   TerrainBlock* block(const std::string& name, const CurrentFile& file, F32 squareSize = 1.0f,
                       const char* position = nullptr)
   {
      TerrainBlock* made = TerrainTest::declareBlock(mFolder, name, file, squareSize);
      // The name is pasted into script as an identifier, and the position is set only once the
      // block exists.
      if (made && position)
         eval((name + ".position = \"" + position + "\";").c_str());
      return made;
   }

   UndoManager* undoManager()
   {
      eval("new UndoManager(EUndoManager);");
      return Sim::lookupObjectOf<UndoManager>("EUndoManager");
   }

   static std::vector<U16> heights(TerrainBlock* b)
   {
      return {b->file()->heightMap().begin(), b->file()->heightMap().end()};
   }
   static std::vector<U8> layers(TerrainBlock* b)
   {
      return {b->file()->layerMap().begin(), b->file()->layerMap().end()};
   }
   // Coordinates must not be negative: the cast would turn -1 into 4294967295.
   static F32 heightAt(TerrainBlock* b, S32 x, S32 y) { return b->file()->getHeight(U32(x), U32(y)) / 32.0f; }

   bool printed(const std::string& text)
   {
      for (const std::string& line : takeLines())
         if (line.find(text) != std::string::npos)
            return true;
      return false;
   }

   VL2Test::TempFolder mFolder;
};
} // namespace TerrainEditorTest
