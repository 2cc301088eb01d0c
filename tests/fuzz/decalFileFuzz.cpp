// Fuzz target: any bytes as a decal file (decalFileCheck.h). Nothing may read outside the data, a
// refused file leaves the store empty, and what loads holds only drawable decals. Its large seeds
// (largeSeeds.h) are the files of the reported faults: 300,000 datablock names in 2.3 MB, and
// 200,000 decals stacked at one point with 80,000 spread out in 12.9 MB.

#include "console/scriptEval.h"
#include "console/sim.h"
#include "decalFileCheck.h"
#include "largeSeeds.h"
#include "lighting/common/decalLargeFiles.h"
#include "netFuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace
{
bool gStarted = false;

void start()
{
   if (!gStarted)
   {
      startNetEngineForFuzzing();
      gStarted = true;
   }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   const char* folder = LargeSeeds::folder();
   if (!folder)
      return 0;
   start();
   Con::evaluateScript("datablock DecalData(SeedMarkA) {}; datablock DecalData(SeedMarkB) { size = 2; };");
   DecalData* a = Sim::lookupObjectOf<DecalData>("SeedMarkA");
   DecalData* b = Sim::lookupObjectOf<DecalData>("SeedMarkB");
   String error;
   if (!a || !b || !a->preload(true, error) || !b->preload(true, error))
      std::_Exit(1);
   LargeSeeds::write(folder, "names-300000", DecalLarge::manyNames(300000, 6));
   LargeSeeds::write(folder, "decals-200000-stacked-80000-spread",
                     DecalLarge::manyDecals(a, b, 200000, 80000));
   LargeSeeds::done();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   start();
   // Inputs up to 16 MB: the large seeds and their mutants.
   if (size > 1 << 24)
      return 0;
   if (!DecalFileCheck::readFile(data, size))
      __builtin_trap();
   return 0;
}
