#include "gfx/bitmap/dxtCompress.h"

#include "platform/platformDlibrary.h"

#include <squish.h>

#include <cstring>

namespace
{
/// libsquish, opened at the first block compressed or expanded: a run that converts no DXT
/// texture never loads it (nor the OpenMP runtime it brings). Its two functions are C++ ones,
/// bound by their linkage names.
struct SquishLibrary
{
   decltype(&squish::CompressMasked) compressMasked;
   decltype(&squish::Decompress) decompress;
};

const SquishLibrary& squishLibrary()
{
   static SquishLibrary table;
   static const bool loaded =
       (Platform::loadRequiredLibrary(
            "libsquish.so.0",
            [](DLibrary& library) -> const char*
            {
               if (!Platform::bindFunction(library, "_ZN6squish14CompressMaskedEPKhiPviPf",
                                           table.compressMasked))
                  return "squish::CompressMasked";
               if (!Platform::bindFunction(library, "_ZN6squish10DecompressEPhPKvi", table.decompress))
                  return "squish::Decompress";
               return nullptr;
            }),
        true);
   (void)loaded;
   return table;
}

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
   const auto compressMasked = squishLibrary().compressMasked;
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
         compressMasked(block, mask, out, flags, nullptr);
      }
}

void dxtDecompressLevel(const void* blocks, U32 width, U32 height, GFXFormat format, U8* rgba)
{
   const int flags = squishKind(format);
   const U8* in = static_cast<const U8*>(blocks);
   const U32 blockBytes = gfxFormatDXTBlockBytes(format);
   const auto decompress = squishLibrary().decompress;
   for (U32 by = 0; by < height; by += 4)
      for (U32 bx = 0; bx < width; bx += 4, in += blockBytes)
      {
         U8 block[16 * 4];
         decompress(block, in, flags);
         for (U32 y = 0; y < 4 && by + y < height; y++)
            for (U32 x = 0; x < 4 && bx + x < width; x++)
               std::memcpy(rgba + ((by + y) * width + bx + x) * 4, block + (y * 4 + x) * 4, 4);
      }
}
