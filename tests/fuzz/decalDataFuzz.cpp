// Fuzz target: any bytes as the packet of a decal datablock as a client receives it
// (decalFileCheck.h). Unless the stream refused it, the datablock is registered, preloaded and
// asked for frames: its frame count stays within 0..16 and its floats are finite.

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
   if (size > 4096)
      return 0;
   if (!DecalFileCheck::readDataBlock(data, size))
      __builtin_trap();
   return 0;
}
