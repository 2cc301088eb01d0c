#pragma once

// The pixel formats of textures and bitmaps, with the per-format facts that bitmaps, DDS files and
// the back-ends' level copies need. The values are fixed: they are stored in script fields and
// compared as ranges (value 16 has no name).

#include "platform/types.h"

enum GFXFormat
{
   GFXFormatA8 = 0,
   GFXFormatL8 = 1,
   GFXFormatA4L4 = 2,
   GFXFormatL8_SRGB = 3,
   GFXFormatR5G6B5 = 4,
   GFXFormatR5G5B5A1 = 5,
   GFXFormatR5G5B5X1 = 6,
   GFXFormatA8L8 = 7,
   GFXFormatL16 = 8,
   GFXFormatR16F = 9,
   GFXFormatD16 = 10,
   GFXFormatA8L8_SRGB = 11,
   GFXFormatR8G8B8 = 12,
   GFXFormatR8G8B8_SRGB = 13,
   GFXFormatR8G8B8A8 = 14,
   GFXFormatR8G8B8X8 = 15,
   GFXFormatR32F = 17,
   GFXFormatR16G16 = 18,
   GFXFormatR16G16F = 19,
   GFXFormatR10G10B10A2 = 20,
   GFXFormatD32 = 21,
   GFXFormatD24X8 = 22,
   GFXFormatD24S8 = 23,
   GFXFormatD24FS8 = 24,
   GFXFormatR8G8B8A8_SRGB = 25,
   GFXFormatR8G8B8X8_SRGB = 26,
   GFXFormatR16G16B16A16 = 27,
   GFXFormatR16G16B16A16F = 28,
   GFXFormatR32G32B32A32F = 29,
   GFXFormatDXT1 = 30,
   GFXFormatDXT2 = 31,
   GFXFormatDXT3 = 32,
   GFXFormatDXT4 = 33,
   GFXFormatDXT5 = 34,
   GFXFormatDXT1_SRGB = 35,
   GFXFormatDXT2_SRGB = 36,
   GFXFormatDXT3_SRGB = 37,
   GFXFormatDXT4_SRGB = 38,
   GFXFormatDXT5_SRGB = 39,

   GFXFormat_COUNT = 40,
};

/// Bytes of one pixel by value range: 0-3 one, 4-11 two, 12-13 three, 14-26 four, 27-28 eight,
/// 29 and above sixteen (block formats included; they have their own block sizes).
U32 gfxFormatPixelBytes(GFXFormat format);

/// GFXFormatDXT1 to GFXFormatDXT5_SRGB.
inline bool gfxFormatIsDXT(GFXFormat format)
{
   return format >= GFXFormatDXT1 && format <= GFXFormatDXT5_SRGB;
}

/// Bytes of one 4 x 4 block: 8 for DXT1 and its sRGB twin, 16 for the other DXT formats.
inline U32 gfxFormatDXTBlockBytes(GFXFormat format)
{
   return (format == GFXFormatDXT1 || format == GFXFormatDXT1_SRGB) ? 8 : 16;
}

/// True for the formats read as sRGB: L8, A8L8, R8G8B8, R8G8B8A8, R8G8B8X8 and DXT1-5 twins.
bool gfxFormatIsSRGB(GFXFormat format);
/// The sRGB twin of a linear format; a format without a twin is returned as it is.
GFXFormat gfxFormatToSRGB(GFXFormat format);
/// The linear twin of an sRGB format; other formats are returned as they are.
GFXFormat gfxFormatToLinear(GFXFormat format);

/// How a level of the format is copied row by row: DXT1 (and twin) rows of 4 x 4 blocks are
/// width x 2 bytes, the other DXT formats width x 4, both height / 4 rows; every other format has
/// height rows of width x gfxFormatPixelBytes bytes.
void gfxFormatRowLayout(GFXFormat format, U32 width, U32 height, U32& rowCount, U32& rowBytes);
