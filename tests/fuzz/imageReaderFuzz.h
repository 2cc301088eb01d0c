#pragma once

// The body shared by the image-reader fuzz targets: any bytes read as an image of one kind. A
// bitmap that reads must be whole; its reduced levels are built to touch every pixel.

#include "core/stream/memStream.h"
#include "gfx/bitmap/gBitmap.h"

#include <cstddef>
#include <cstdint>

inline int fuzzImageReader(const uint8_t* data, size_t size, const char* extension)
{
   if (size > 0xFFFFFFFFu)
      return 0;
   // Images of at most 16 MiB keep every run quick; the size checks themselves are under test.
   GBitmap::setAllocationLimit(16u << 20);
   U8 empty = 0;
   MemStream stream(U32(size), size ? const_cast<uint8_t*>(data) : &empty, true, false);
   GBitmap bitmap;
   if (bitmap.readBitmap(extension, stream))
   {
      bitmap.checkForTransparency();
      bitmap.extrudeMipLevels();
   }
   return 0;
}
