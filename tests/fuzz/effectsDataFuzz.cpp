// Fuzz target: particle, emitter, node, splash and precipitation datablocks and the node's and
// precipitation's ghost updates as a client reads them (see effectsDataCheck.h); an input that
// breaks an invariant aborts.

#include "effectsDataCheck.h"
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
   if (!EffectsDataCheck::run(data, size))
      std::abort();
   return 0;
}
