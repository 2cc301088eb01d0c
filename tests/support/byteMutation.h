#pragma once

// Damaged copies of a recorded input for the fixed-seed mutation tests: one to four edits, each a
// flipped bit, a random byte, a cut or a repeated tail, none of them inside the first
// 'keptPrefix' bytes (the bytes that choose what the input is read as).

#include <cstddef>
#include <random>
#include <string>

namespace VL2Test
{
inline std::string mutateBytes(const std::string& source, std::mt19937& random, size_t keptPrefix)
{
   std::string bytes = source;
   const unsigned edits = 1 + random() % 4;
   for (unsigned e = 0; e < edits && bytes.size() > keptPrefix; e++)
   {
      const size_t at = keptPrefix + random() % (bytes.size() - keptPrefix);
      switch (random() % 4)
      {
      case 0:
         bytes[at] = char(bytes[at] ^ (1 << (random() % 8)));
         break;
      case 1:
         bytes[at] = char(random());
         break;
      case 2:
         bytes.resize(at);
         break;
      default:
         bytes += bytes.substr(at);
         break;
      }
   }
   return bytes;
}
} // namespace VL2Test
