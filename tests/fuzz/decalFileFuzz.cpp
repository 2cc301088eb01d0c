// Fuzz target: any bytes as a decal file (decalFileCheck.h). Nothing may read outside the data, a
// refused file leaves the store empty, and what loads holds only drawable decals.

#include "decalFileCheck.h"
#include "netFuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool started = false;
   if (!started)
   {
      startNetEngineForFuzzing();
      started = true;
   }
   if (size > 1 << 16)
      return 0;
   if (!DecalFileCheck::readFile(data, size))
      __builtin_trap();
   return 0;
}
