// Fuzz target: bytes read as a shape's material list, in whichever form the first byte selects. A
// list that reads is written in the binary form and read back, which must give the same names
// whenever they fit the form (non-empty, at most 255 bytes).

#include "core/stream/memStream.h"
#include "materials/materialList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 8192)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   MemStream input(U32(size), bytes.data(), true, false);
   MaterialList list;
   if (!list.read(input))
      return 0;

   for (U32 i = 0; i < list.size(); i++)
      if (list.getMaterialName(i).hasNoChars() || list.getMaterialName(i).byteLength() > 255)
         return 0;

   // Every name read costs at least one input byte, and is written with one length byte; the block
   // keeps room to spare, so the status stays ok.
   MemStream output(U32(2 * size + 64), nullptr, true, true);
   if (!list.write(output))
      std::abort();
   output.seek(0);
   MaterialList again;
   if (!again.read(output) || again.size() != list.size())
      std::abort();
   for (U32 i = 0; i < list.size(); i++)
      if (again.getMaterialName(i) != list.getMaterialName(i))
         std::abort();
   return 0;
}
