// Times ground-cover cell generation against a plain loop making the same terrain queries: every
// cell of a 16 x 16 patch of a 1024 x 1024 noise terrain generated with 500 elements each, beside a
// loop asking the terrain for height, normal and material at as many seeded points. Medians of 5.
//
//   groundCoverBench [cells per side]     default 16

#include "environment/groundCover.h"
#include "../console/benchSupport.h"
#include "../terrain/noiseTerrain.h"
#include "console/scriptEval.h"
#include "core/resourceManager.h"
#include "environment/groundCoverCell.h"
#include "math/mRandom.h"
#include "platformPOSIX/posixVolume.h"
#include "scene/sceneManager.h"
#include "terrain/terrainBlock.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
   const S32 side = argc > 1 ? std::atoi(argv[1]) : 16;
   ConsoleBench::Engine engine;
   FrameScratch::init(8u << 20);
   Korvex::FS::FileSystemRef root = Korvex::Win32::createNativeFileSystem("/");
   Korvex::FS::mount("/", root.get());
   SceneManager::createGlobal();

   const std::string path = "/tmp/vl2GroundCoverBench.ter";
   TerrainBench::writeNoiseTerrain(path, 1024, {"Grass", "Rock"});
   Con::evaluateScript(
       ("new TerrainBlock(Ground) { terrainFile = \"" + path + "\"; squareSize = 1; };").c_str());
   TerrainBlock* block = Sim::lookupObjectOf<TerrainBlock>("Ground");
   if (!block)
   {
      std::printf("could not make the terrain\n");
      return 1;
   }
   Con::evaluateScript(
       "new GroundCover(Cover) { probability[0] = 1; probability[1] = 1; layer[1] = \"Rock\"; "
       "maxSlope[0] = 40; gridSize = 8; radius = 224; maxElements = 32000; };");
   GroundCover* cover = Sim::lookupObjectOf<GroundCover>("Cover");
   // One update sizes the budget (500 a cell); the camera stands far off so that it makes no cell.
   MatrixF away;
   away.setPosition(Point3F(-100000.0f, -100000.0f, 0.0f));
   cover->updateGrid(ViewFrustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 1.0f, away));
   const U32 perCell = U32(cover->elementsPerCell());
   const F32 cellSize = cover->cellSize();

   U64 elements = 0;
   const auto generate = [&](S32)
   {
      const ConsoleBench::Clock::time_point start = ConsoleBench::Clock::now();
      elements = 0;
      for (S32 y = 0; y < side; y++)
         for (S32 x = 0; x < side; x++)
         {
            std::unique_ptr<GroundCoverCell> cell(cover->generateDetachedCell(Point2I(x, y)));
            elements += cell->billboards.size() + cell->shapes.size();
         }
      return ConsoleBench::secondsSince(start);
   };
   U64 answered = 0;
   const auto plain = [&](S32)
   {
      const ConsoleBench::Clock::time_point start = ConsoleBench::Clock::now();
      MRandomLCG random(1);
      answered = 0;
      for (S32 y = 0; y < side; y++)
         for (S32 x = 0; x < side; x++)
            for (U32 i = 0; i < perCell; i++)
            {
               const Point2F at(F32(x) * cellSize + random.randomUnit() * cellSize,
                                F32(y) * cellSize + random.randomUnit() * cellSize);
               Point3F normal;
               F32 height;
               StringTableEntry material = nullptr;
               answered += block->normalHeightMaterialAt(at, &normal, &height, material) ? 1 : 0;
            }
      return ConsoleBench::secondsSince(start);
   };
   const double cells = ConsoleBench::medianOf(generate, 0, 5);
   const double loop = ConsoleBench::medianOf(plain, 0, 5);
   std::printf(
       "%d cells of %u elements (%llu kept): generation %.2f ms, plain queries %.2f ms (%llu answered)\n",
       side * side, perCell, (unsigned long long)elements, cells * 1000.0, loop * 1000.0,
       (unsigned long long)answered);
   // The plain loop must ask as often as the cells' budget tries: every one of its points answered,
   // and the cells kept elements; a ratio only then.
   int result = 0;
   if (answered == U64(side) * U64(side) * perCell && elements > 0)
      std::printf("ratio: %.2f\n", cells / loop);
   else
   {
      std::printf("no ratio: %llu of %llu plain queries answered, %llu elements kept\n",
                  (unsigned long long)answered, (unsigned long long)(U64(side) * U64(side) * perCell),
                  (unsigned long long)elements);
      result = 1;
   }
   SceneManager::destroyGlobal();
   std::remove(path.c_str());
   return result;
}
