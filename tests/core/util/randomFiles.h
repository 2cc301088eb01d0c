#pragma once

// Files of random bytes in a temporary folder, for checking checksums against outside tools.

#include "math/mRandom.h"
#include "support/testSupport.h"

#include <string>
#include <vector>

namespace VL2Test
{
struct RandomFile
{
   std::string path;
   std::string bytes;
};

/// 'count' files; the first twelve hold 54 to 65 bytes (around the 56- and 64-byte block edges of
/// the digests), the others up to 100,000 bytes.
inline std::vector<RandomFile> writeRandomFiles(const TempFolder& folder, S32 seed, U32 count)
{
   MRandomLCG random(seed);
   std::vector<RandomFile> files;
   for (U32 i = 0; i < count; i++)
   {
      U32 size = i < 12 ? 54 + i : random.next31() % 100001;
      RandomFile file{folder.file("buffer" + std::to_string(i)), std::string(size, '\0')};
      for (char& b : file.bytes)
         b = char(random.next31());
      folder.write("buffer" + std::to_string(i), file.bytes);
      files.push_back(file);
   }
   return files;
}
} // namespace VL2Test
