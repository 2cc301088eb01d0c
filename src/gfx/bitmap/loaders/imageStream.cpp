#include "core/stream/stream.h"
#include "gfx/bitmap/loaders/imageLoaders.h"

U32 imageStreamRead(Stream& stream, void* buffer, U32 count)
{
   const U32 start = stream.tell();
   if (stream.readBytes(count, buffer))
      return count;
   if (stream.getStatus() == Stream::EOS)
      return stream.tell() - start;
   return 0;
}
