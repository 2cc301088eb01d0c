// Fuzz target: bytes read as a whole ".ter" file, as terrain files arrive with downloaded levels.
// Every input either loads or is refused with exactly one error line. A file that loads holds a
// grid of its size with a square tree over it, and writes back to bytes that read to the same data.

#include "terrainFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > (1u << 20))
      return 0;
   TerrainFuzz::startOnce();
   TerrainFuzz::readAndCheck(std::vector<U8>(data, data + size));
   return 0;
}
