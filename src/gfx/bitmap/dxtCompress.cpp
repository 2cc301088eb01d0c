#include "gfx/bitmap/dxtCompress.h"

#include <squish.h>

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
   squish::CompressImage(rgba, int(width), int(height), blocks, flags);
}
