// Fuzz target: legacy ".ter" files (versions 0 to 6), whose fixed parts (heights and material
// groups of 256 x 256 points, alpha maps of 65,536 bytes) are larger than fuzz inputs. The input
// holds the version (first byte, taken modulo 7), the place of a cut (second byte) and the rest of
// the file; heights and groups are filled from the input, and at the cut one or two alpha maps
// (the third byte's low bit) are inserted, so that mutations reach the names, the alpha maps, the
// skipped script blocks and the edge strings alike.

#include "terrainFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 3 || size > (1u << 16))
      return 0;
   TerrainFuzz::startOnce();

   const size_t rest = size - 3;
   const size_t cut = std::min<size_t>(data[1], rest);
   const U32 alphaMaps = 1 + (data[2] & 1);
   std::vector<U8> file;
   file.push_back(U8(data[0] % 7));
   // Heights and groups: the input repeated, so their values vary with it.
   for (U32 i = 0; i < 3 * 65536; i++)
      file.push_back(rest ? data[3 + i % rest] : U8(i));
   file.insert(file.end(), data + 3, data + 3 + cut);
   for (U32 i = 0; i < alphaMaps * 65536; i++)
      file.push_back(rest ? data[3 + (i * 7) % rest] : U8(i));
   file.insert(file.end(), data + 3 + cut, data + size);
   TerrainFuzz::readAndCheck(file);
   return 0;
}
