#include "gfx/bitmap/dxtCompress.h"

#include <squish.h>

#include <cstring>

namespace
{
U32 blocksAlong(U32 side)
{
   return side == 0 ? 1 : (side + 3) / 4;
}

int squishKind(GFXFormat format)
{
   switch (gfxFormatToLinear(format))
   {
   case GFXFormatDXT1:
      return squish::kDxt1;
   case GFXFormatDXT2:
   case GFXFormatDXT3:
      return squish::kDxt3;
   default:
      return squish::kDxt5;
   }
}
} // namespace

U32 dxtLevelSize(GFXFormat format, U32 width, U32 height, U32 level)
{
   return blocksAlong(height >> level) * blocksAlong(width >> level) * gfxFormatDXTBlockBytes(format);
}

void dxtCompressLevel(const U8* rgba, U32 width, U32 height, GFXFormat format, bool weightByAlpha,
                      void* blocks)
{
   int flags = squishKind(format) | squish::kColourRangeFit;
   if (weightByAlpha)
      flags |= squish::kWeightColourByAlpha;
   // Block by block on this thread: the library's whole-image call spreads each level over a
   // thread team, which costs more than it saves on texture-sized levels.
   U8* out = static_cast<U8*>(blocks);
   const U32 blockBytes = gfxFormatDXTBlockBytes(format);
   for (U32 by = 0; by < height; by += 4)
      for (U32 bx = 0; bx < width; bx += 4, out += blockBytes)
      {
         U8 block[16 * 4] = {};
         int mask = 0;
         for (U32 y = 0; y < 4 && by + y < height; y++)
            for (U32 x = 0; x < 4 && bx + x < width; x++)
            {
               std::memcpy(block + (y * 4 + x) * 4, rgba + ((by + y) * width + bx + x) * 4, 4);
               mask |= 1 << (y * 4 + x);
            }
         squish::CompressMasked(block, mask, out, flags);
      }
}

void dxtDecompressLevel(const void* blocks, U32 width, U32 height, GFXFormat format, U8* rgba)
{
   const int flags = squishKind(format);
   const U8* in = static_cast<const U8*>(blocks);
   const U32 blockBytes = gfxFormatDXTBlockBytes(format);
   for (U32 by = 0; by < height; by += 4)
      for (U32 bx = 0; bx < width; bx += 4, in += blockBytes)
      {
         U8 block[16 * 4];
         squish::Decompress(block, in, flags);
         for (U32 y = 0; y < 4 && by + y < height; y++)
            for (U32 x = 0; x < 4 && bx + x < width; x++)
               std::memcpy(rgba + ((by + y) * width + bx + x) * 4, block + (y * 4 + x) * 4, 4);
      }
}
