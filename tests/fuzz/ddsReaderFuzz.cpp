// Fuzz target: any bytes read as a DDS file, with the first byte choosing the levels to drop. A
// file that reads is written back and, when it holds four-byte pixels, compressed.

#include "core/stream/memStream.h"
#include "gfx/bitmap/ddsFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 0xFFFFFFFFu)
      return 0;
   MemStream stream(U32(size - 1), const_cast<uint8_t*>(data + 1), true, false);
   DDSFile file;
   if (!file.read(stream, data[0] & 15))
      return 0;
   MemStream out(4096, true, true);
   file.write(out);
   if (file.mWidth * file.mHeight <= 256 * 256 && !file.isCubemap())
      file.compressToDXT(GFXFormatDXT5);
   return 0;
}
