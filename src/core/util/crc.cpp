#include "core/util/crc.h"

#include <array>

namespace
{
// Built by the compiler, so no thread ever sees a half-built table.
constexpr std::array<U32, 256> makeCrcTable()
{
   std::array<U32, 256> table{};
   for (U32 i = 0; i < 256; i++)
   {
      U32 x = i;
      for (int bit = 0; bit < 8; bit++)
         x = (x & 1) ? (x >> 1) ^ 0xEDB88320u : x >> 1;
      table[i] = x;
   }
   return table;
}

constexpr std::array<U32, 256> CrcTable = makeCrcTable();
} // namespace

U32 computeCrc32(const void* data, dsize_t length, U32 crc)
{
   const U8* bytes = static_cast<const U8*>(data);
   for (dsize_t i = 0; i < length; i++)
      crc = (crc >> 8) ^ CrcTable[(crc ^ bytes[i]) & 0xFF];
   return crc;
}
