// Fuzz target: the move forms that arrive from a peer or a recording (see movePacketCheck.h); an
// input that breaks an invariant aborts.

#include "movePacketCheck.h"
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
   if (!MovePacketCheck::run(data, size))
      std::abort();
   return 0;
}
