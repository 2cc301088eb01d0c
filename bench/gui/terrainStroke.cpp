// A terrain editor stroke: a 48 x 48 box brush raising a 200-step drag across a 1024 x 1024 noise
// block (and across four 512 x 512 blocks, where the brush changes block on the way), each step
// applied twice (the drag and one 30 ms repeat) with the editor's grid flush once per step, one undo
// record of every touched vertex; beside a plain loop writing the same heights into the height map
// and calling the block's grid update over the same rectangles once per step. Also the time of
// undoing and redoing the stroke and the longest bucket chain of its record. Goal: at most 2 times
// the plain loop; undo and redo each under 50 ms.

#include "../console/benchSupport.h"
#include "../terrain/noiseTerrain.h"
#include "console/scriptEval.h"
#include "gui/worldEditor/terrainActions.h"
#include "gui/worldEditor/terrainBrushes.h"
#include "platformPOSIX/posixVolume.h"
#include "terrain/terrainBlock.h"
#include "util/undo.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
const U32 kSteps = 200;
const S32 kBrush = 48;

struct Run
{
   double strokeSeconds = 0.0, plainSeconds = 0.0, undoSeconds = 0.0, redoSeconds = 0.0;
   U32 recorded = 0, longestChain = 0;
   /// Height-map vertices where the plain loop left another height than the stroke.
   U32 differing = 0;
   /// The largest difference, in steps of the map.
   U32 largest = 0;
};

/// The mouse position of a step: a diagonal from (50, 50) to (extent - 50, extent - 50).
Point3F stepPoint(U32 step, F32 extent)
{
   const F32 t = F32(step) / F32(kSteps - 1);
   const F32 along = 50.0f + t * (extent - 100.0f);
   return Point3F(along, along, 1000.0f);
}

TerrainBlock* declare(const std::string& name, const std::string& path, const char* position)
{
   const std::string script =
       "new TerrainBlock(" + name + ") { terrainFile = \"" + path + "\"; position = \"" + position + "\"; };";
   Con::evaluateScript(script.c_str());
   return Sim::lookupObjectOf<TerrainBlock>(name.c_str());
}

Run stroke(const std::vector<TerrainBlock*>& blocks, F32 extent)
{
   Run run;
   UndoManager* manager = Sim::lookupObjectOf<UndoManager>("EUndoManager");
   std::vector<std::vector<U16>> original, stroked;
   for (TerrainBlock* block : blocks)
      original.emplace_back(block->file()->heightMap().begin(), block->file()->heightMap().end());

   // The editor's stroke.
   {
      TerrainEditorData editor;
      for (TerrainBlock* block : blocks)
         editor.attachBlock(block);
      editor.setBrushSize(kBrush, kBrush);
      editor.setAction("raiseHeight");
      TerrainAction* raise = editor.getCurrentAction();
      const ConsoleBench::Clock::time_point start = ConsoleBench::Clock::now();
      editor.beginUndoSelection();
      for (U32 step = 0; step < kSteps; step++)
      {
         const Point3F point = stepPoint(step, extent);
         editor.setMousePos(point);
         Brush* brush = editor.getBrush();
         brush->setBlock(editor.findTerrainBelow(point));
         brush->setPosition(point);
         raise->process(brush, TerrainEditEvent(), true,
                        step == 0 ? TerrainAction::Begin : TerrainAction::Update);
         raise->process(brush, TerrainEditEvent(), false, TerrainAction::Update);
         editor.flushGridUpdate(false);
      }
      raise->process(editor.getBrush(), TerrainEditEvent(), false, TerrainAction::End);
      run.recorded = editor.getUndoSelection()->size();
      run.longestChain = editor.getUndoSelection()->longestChain();
      editor.endUndoSelection();
      editor.flushGridUpdate(false);
      run.strokeSeconds = ConsoleBench::secondsSince(start);
      for (TerrainBlock* block : blocks)
         stroked.emplace_back(block->file()->heightMap().begin(), block->file()->heightMap().end());

      const ConsoleBench::Clock::time_point undoStart = ConsoleBench::Clock::now();
      manager->undo();
      run.undoSeconds = ConsoleBench::secondsSince(undoStart);
      const ConsoleBench::Clock::time_point redoStart = ConsoleBench::Clock::now();
      manager->redo();
      run.redoSeconds = ConsoleBench::secondsSince(redoStart);
      manager->undo();
   }
   manager->clearAll();

   // The plain loop: the same box of weights over the same vertices, the same rectangles updated.
   std::vector<F32> weights(kBrush * kBrush);
   const F32 half = F32(kBrush - 1) * 0.5f, scale = half / (half + 0.5f);
   for (S32 i = 0; i < kBrush; i++)
      for (S32 j = 0; j < kBrush; j++)
         weights[i * kBrush + j] =
             1.0f - std::max(std::abs(std::trunc(half - F32(i))), std::abs(std::trunc(half - F32(j)))) /
                        half * scale;
   const ConsoleBench::Clock::time_point plainStart = ConsoleBench::Clock::now();
   for (U32 step = 0; step < kSteps; step++)
   {
      const Point3F point = stepPoint(step, extent);
      TerrainBlock* block = blocks[0];
      for (TerrainBlock* candidate : blocks)
      {
         const Point2I g = candidate->nearestGridPoint(point);
         if (U32(g.x) < candidate->blockSize() && U32(g.y) < candidate->blockSize())
            block = candidate;
      }
      TerrainFile* file = block->file();
      const Point2I centre = block->nearestGridPoint(point);
      const S32 n = S32(file->getSize());
      Point2I min(n, n), max(0, 0);
      for (U32 pass = 0; pass < 2; pass++)
      {
         const F32 top = F32(file->getHeight(U32(centre.x), U32(centre.y))) / 32.0f + 10.0f / 30.0f;
         for (S32 i = 0; i < kBrush; i++)
         {
            for (S32 j = 0; j < kBrush; j++)
            {
               const S32 x = centre.x - S32(half) + i, y = centre.y - S32(half) + j;
               if (x < 0 || y < 0 || x >= n || y >= n)
                  continue;
               const F32 height = F32(file->getHeight(U32(x), U32(y))) / 32.0f;
               if (height < top)
                  file->setHeight(
                      U32(x), U32(y),
                      TerrainFile::fixedHeight(std::min(height + weights[i * kBrush + j] / 3.0f, top)));
               min.x = std::min(min.x, x), min.y = std::min(min.y, y);
               max.x = std::max(max.x, x), max.y = std::max(max.y, y);
            }
         }
      }
      block->refreshGrid(min, max, false);
   }
   run.plainSeconds = ConsoleBench::secondsSince(plainStart);
   // The plain loop must raise the vertices the stroke raised, by as much: within half a height unit
   // (16 steps of the map). The stroke keeps a step's heights unrounded for the step's repeat where the
   // plain loop reads them back rounded from the map, so the two drift apart by up to a step a step
   // where the brush passes many times; a vertex the plain loop leaves alone moves by whole units.
   for (U32 i = 0; i < blocks.size(); i++)
   {
      const auto& heights = blocks[i]->file()->heightMap();
      for (size_t k = 0; k < stroked[i].size(); k++)
      {
         const int apart =
             k < size_t(heights.size()) ? std::abs(int(heights[k]) - int(stroked[i][k])) : 65536;
         run.largest = std::max(run.largest, U32(apart));
         run.differing += apart <= 16 ? 0 : 1;
      }
   }

   for (U32 i = 0; i < blocks.size(); i++)
   {
      Vector<U16> heights;
      for (U16 h : original[i])
         heights.push_back(h);
      blocks[i]->file()->replaceHeights(heights, true);
   }
   return run;
}

/// Prints the run; false when the plain loop left other heights than the stroke.
bool print(const char* what, const Run& run)
{
   if (run.differing == 0)
      std::printf(
          "%s: stroke %.1f ms, plain loop %.1f ms, ratio %.2f (goal <= 2); undo %.1f ms, redo %.1f ms "
          "(goal < 50 each); %u vertices recorded, longest bucket chain %u; heights at most %u steps apart\n",
          what, run.strokeSeconds * 1e3, run.plainSeconds * 1e3, run.strokeSeconds / run.plainSeconds,
          run.undoSeconds * 1e3, run.redoSeconds * 1e3, run.recorded, run.longestChain, run.largest);
   else
      std::printf(
          "%s: stroke %.1f ms, plain loop %.1f ms, no ratio: %u vertices end more than 16 steps apart (up "
          "to %u), not the same work; undo %.1f ms, redo %.1f ms (goal < 50 each)\n",
          what, run.strokeSeconds * 1e3, run.plainSeconds * 1e3, run.differing, run.largest,
          run.undoSeconds * 1e3, run.redoSeconds * 1e3);
   return run.differing == 0;
}
} // namespace

int main()
{
   ConsoleBench::Engine engine;
   FrameScratch::init(8u << 20);
   Korvex::FS::FileSystemRef root = Korvex::Win32::createNativeFileSystem("/");
   Korvex::FS::mount("/", root.get());
   Con::evaluateScript("new UndoManager(EUndoManager);");

   const std::string big = "/tmp/vl2TerrainStroke1024.ter";
   TerrainBench::writeNoiseTerrain(big, 1024, {"Grass"});
   TerrainBlock* whole = declare("Whole", big, "0 0 0");
   if (!whole)
   {
      std::printf("could not load %s\n", big.c_str());
      return 1;
   }
   bool same = print("one 1024 x 1024 block", stroke({whole}, 1024.0f));
   whole->deleteObject();

   std::vector<TerrainBlock*> quarters;
   const char* positions[4] = {"0 0 0", "512 0 0", "0 512 0", "512 512 0"};
   for (U32 i = 0; i < 4; i++)
   {
      const std::string path = "/tmp/vl2TerrainStroke512_" + std::to_string(i) + ".ter";
      TerrainBench::writeNoiseTerrain(path, 512, {"Grass"});
      TerrainBlock* block = declare("Quarter" + std::to_string(i), path, positions[i]);
      if (!block)
      {
         std::printf("could not load %s\n", path.c_str());
         return 1;
      }
      quarters.push_back(block);
   }
   same = print("four 512 x 512 blocks", stroke(quarters, 1024.0f)) && same;
   return same ? 0 : 1;
}
