#include "core/stream/stream.h"
#include "gfx/bitmap/loaders/imageLoaders.h"

U32 imageStreamRead(Stream& stream, void* buffer, U32 count)
{
   if (!stream.supports(Stream::StreamPosition))
      return stream.readBytes(count, buffer) ? count : 0;
   // A file stream answers true for a read that met the end of the file, with the rest of the
   // buffer zeroed: how far the position moved tells what was delivered.
   const U32 start = stream.tell();
   const bool read = stream.readBytes(count, buffer);
   if (!read && stream.getStatus() != Stream::EOS)
      return 0;
   const U32 delivered = stream.tell() - start;
   return delivered < count ? delivered : count;
}
