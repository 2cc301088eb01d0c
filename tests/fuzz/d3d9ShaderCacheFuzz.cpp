// Fuzz target: any bytes read as a compiled-shader cache file of the Direct3D 9 back-end, then the
// code it holds through the token-stream check and the constant-table parser, as a build does
// before it hands the code to the device. A file that does not hold together must be refused.

#include "core/stream/memStream.h"
#include "gfx/D3D9/gfxD3D9Shader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 0xFFFFFFFFu)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   MemStream stream(U32(size), bytes.data(), true, false);
   Vector<U8> code;
   if (!GFXD3D9Shader::readCacheStream(stream, code))
      return 0;
   if (!D3D9ConstantTable::isWellFormed(code.address(), code.size()))
      return 0;
   D3D9ConstantTable table;
   if (table.parse(code.address(), code.size()))
   {
      // Every name read is a whole text inside the code.
      for (const D3D9ConstantInfo& info : table.constants())
         if (info.name.byteLength() > code.size())
            __builtin_trap();
   }
   return 0;
}
