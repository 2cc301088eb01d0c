/*
 * Holds the plain C++ versions of the mip downsamplers and pixel converters and points the
 * process-wide function pointers at them. Callers go through those pointers, so a replacement
 * takes effect without any change on their side. As the library loads, an installer is registered
 * with the platform, which can use it to swap the 5-5-5-1 downsampler during processor start-up.
 * The installer changes that one pointer and leaves the others alone.
 */
#include "gfx/bitmap/bitmapUtils.h"

#include "platform/platform.h"

#include <cstring>
#include <initializer_list>

namespace
{
// Strides here count 16-bit words, not bytes. The shift truncates: reds 31, 31, 31 and 30 sum to
// 123 and give 30. A sum is at most 124, so the result still fits its 5-bit field.
void extrude5551Default(const void* source, void* destination, U32 height, U32 width)
{
   const U16* src = static_cast<const U16*>(source);
   U16* dst = static_cast<U16*>(destination);
   const U32 srcStride = width * 2;
   for (U32 y = 0; y < height; y++)
   {
      const U16* row0 = src + (y * 2) * srcStride;
      const U16* row1 = row0 + srcStride;
      for (U32 x = 0; x < width; x++, row0 += 2, row1 += 2)
      {
         U32 sum[3] = {0, 0, 0};
         for (U16 p : {row0[0], row0[1], row1[0], row1[1]})
         {
            sum[0] += (p >> 11) & 0x1f;
            sum[1] += (p >> 6) & 0x1f;
            sum[2] += (p >> 1) & 0x1f;
         }
         *dst++ = U16(((sum[0] >> 2) << 11) | ((sum[1] >> 2) << 6) | ((sum[2] >> 2) << 1));
      }
   }
}

// Adding 2 before the shift rounds to nearest: 1, 2, 2 and 2 sum to 7 and give 2. The largest sum,
// 1020, gives 255, so a byte cannot overflow.
template<U32 Bytes> void extrudeBytes(const void* source, void* destination, U32 height, U32 width)
{
   const U8* src = static_cast<const U8*>(source);
   U8* dst = static_cast<U8*>(destination);
   const U32 srcStride = width * 2 * Bytes;
   for (U32 y = 0; y < height; y++)
   {
      const U8* p0 = src + (y * 2) * srcStride;
      const U8* p1 = p0 + srcStride;
      for (U32 x = 0; x < width; x++, p0 += 2 * Bytes, p1 += 2 * Bytes)
         for (U32 c = 0; c < Bytes; c++)
            *dst++ = U8((p0[c] + p0[c + Bytes] + p1[c] + p1[c + Bytes] + 2) >> 2);
   }
}

// For example (255, 128, 8) becomes 0xF800 + 0x400 + 2 + 1 = 0xFC03.
void convertRGBTo5551(const U8* source, U16* destination, U32 pixels)
{
   for (U32 i = 0; i < pixels; i++, source += 3)
   {
      U16 word = U16(((source[0] >> 3) << 11) + ((source[1] >> 3) << 6) + ((source[2] >> 3) << 1) + 1);
      // The word may land on the bytes just read when converting in place: write it whole.
      std::memcpy(destination + i, &word, sizeof(word));
   }
}

// Needs separate buffers: the fourth byte written for pixel 0 would land on the red byte of source
// pixel 1.
void convertRGBToRGBX(const U8* source, U8* destination, U32 pixels)
{
   for (U32 i = 0; i < pixels; i++, source += 3, destination += 4)
   {
      destination[0] = source[0];
      destination[1] = source[1];
      destination[2] = source[2];
      destination[3] = 255;
   }
}

void convertRGBXToRGB(const U8* source, U8* destination, U32 pixels)
{
   for (U32 i = 0; i < pixels; i++, source += 4, destination += 3)
   {
      destination[0] = source[0];
      destination[1] = source[1];
      destination[2] = source[2];
   }
}

void convertA8ToRGBA(const U8* source, U8* destination, U32 pixels)
{
   for (U32 i = 0; i < pixels; i++, destination += 4)
   {
      destination[0] = destination[1] = destination[2] = 0;
      destination[3] = source[i];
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

// These pointers are initialised with constant addresses, before any run-time initialiser, so
// start-up order cannot overwrite an installed routine with the default.
void (*bitmapExtrude5551)(const void*, void*, U32, U32) = extrude5551Default;
void (*bitmapExtrudeRGB)(const void*, void*, U32, U32) = extrudeBytes<3>;
void (*bitmapExtrudeRGBA)(const void*, void*, U32, U32) = extrudeBytes<4>;

void (*bitmapConvertRGBTo5551)(const U8*, U16*, U32) = convertRGBTo5551;
void (*bitmapConvertRGBToRGBX)(const U8*, U8*, U32) = convertRGBToRGBX;
void (*bitmapConvertRGBXToRGB)(const U8*, U8*, U32) = convertRGBXToRGB;
void (*bitmapConvertA8ToRGBA)(const U8*, U8*, U32) = convertA8ToRGBA;
