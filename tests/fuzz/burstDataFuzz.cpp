// Fuzz target: explosion, debris, physics and lightning datablocks, radial impulse and strike
// events, physics shape and storm updates as a client reads them (see burstDataCheck.h); an input that breaks
// an invariant aborts.

#include "burstDataCheck.h"
#include "netFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startNetEngineForFuzzing();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (!BurstDataCheck::run(data, size))
      std::abort();
   return 0;
}
