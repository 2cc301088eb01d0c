#include "gfx/bitmap/bitmapUtils.h"

#include "platform/platform.h"

namespace
{
// Averages each 5-bit channel of the 2 x 2 block with rounding; the alpha bit is kept when any
// source pixel has it.
void extrude5551Default(const void* source, void* destination, U32 height, U32 width)
{
   const U16* src = static_cast<const U16*>(source);
   U16* dst = static_cast<U16*>(destination);
   U32 srcStride = width * 2;
   for (U32 y = 0; y < height; y++)
      for (U32 x = 0; x < width; x++)
      {
         const U16* row0 = src + (y * 2) * srcStride + x * 2;
         const U16* row1 = row0 + srcStride;
         U16 pixels[4] = {row0[0], row0[1], row1[0], row1[1]};
         U32 a = 0, b = 0, c = 0, alpha = 0;
         for (U16 p : pixels)
         {
            a += (p >> 11) & 0x1f;
            b += (p >> 6) & 0x1f;
            c += (p >> 1) & 0x1f;
            alpha |= p & 1;
         }
         *dst++ = U16((((a + 2) >> 2) << 11) | (((b + 2) >> 2) << 6) | (((c + 2) >> 2) << 1) | alpha);
      }
}

void extrudeRGBDefault(const void* source, void* destination, U32 height, U32 width)
{
   const U8* src = static_cast<const U8*>(source);
   U8* dst = static_cast<U8*>(destination);
   U32 srcStride = width * 2 * 3;
   for (U32 y = 0; y < height; y++)
      for (U32 x = 0; x < width; x++)
      {
         const U8* p0 = src + (y * 2) * srcStride + x * 6;
         const U8* p1 = p0 + srcStride;
         for (U32 channel = 0; channel < 3; channel++)
            *dst++ = U8((p0[channel] + p0[channel + 3] + p1[channel] + p1[channel + 3] + 2) >> 2);
      }
}
void installPlatform5551(Platform::MipDownsampler routine)
{
   bitmapExtrude5551 = routine;
}

/// The platform replaces the 16-bit routine during its processor start-up, so the hook must be
/// in place before any start-up runs: it is registered when the library loads.
const bool gPlatformHookRegistered = (Platform::setBlitRoutineHook(installPlatform5551), true);
} // namespace

void (*bitmapExtrude5551)(const void*, void*, U32, U32) = extrude5551Default;
void (*bitmapExtrudeRGB)(const void*, void*, U32, U32) = extrudeRGBDefault;
