/*
 * Answers size and colour-space questions about texture formats. Both sRGB conversions search the
 * one twin table and return a format without a twin unchanged.
 */
#include "gfx/gfxFormat.h"

namespace
{
struct FormatTwin
{
   GFXFormat linear;
   GFXFormat srgb;
};

const FormatTwin kTwins[] = {
    {GFXFormatL8, GFXFormatL8_SRGB},
    {GFXFormatA8L8, GFXFormatA8L8_SRGB},
    {GFXFormatR8G8B8, GFXFormatR8G8B8_SRGB},
    {GFXFormatR8G8B8A8, GFXFormatR8G8B8A8_SRGB},
    {GFXFormatR8G8B8X8, GFXFormatR8G8B8X8_SRGB},
    {GFXFormatDXT1, GFXFormatDXT1_SRGB},
    {GFXFormatDXT2, GFXFormatDXT2_SRGB},
    {GFXFormatDXT3, GFXFormatDXT3_SRGB},
    {GFXFormatDXT4, GFXFormatDXT4_SRGB},
    {GFXFormatDXT5, GFXFormatDXT5_SRGB},
};
} // namespace

U32 gfxFormatPixelBytes(GFXFormat format)
{
   // The limits rely on the enumerators being numbered by rising pixel size; renumbering GFXFormat
   // breaks them.
   if (format <= 3)
      return 1;
   if (format <= 11)
      return 2;
   if (format <= 13)
      return 3;
   if (format <= 26)
      return 4;
   if (format <= 28)
      return 8;
   return 16;
}

bool gfxFormatIsSRGB(GFXFormat format)
{
   for (const FormatTwin& twin : kTwins)
      if (twin.srgb == format)
         return true;
   return false;
}

GFXFormat gfxFormatToSRGB(GFXFormat format)
{
   for (const FormatTwin& twin : kTwins)
      if (twin.linear == format)
         return twin.srgb;
   return format;
}

GFXFormat gfxFormatToLinear(GFXFormat format)
{
   for (const FormatTwin& twin : kTwins)
      if (twin.srgb == format)
         return twin.linear;
   return format;
}

void gfxFormatRowLayout(GFXFormat format, U32 width, U32 height, U32& rowCount, U32& rowBytes)
{
   if (gfxFormatIsDXT(format))
   {
      // A row here is a row of 4 x 4 blocks. With 8-byte blocks, width 64 makes 16 blocks or 128
      // bytes, which is width * 2; height 64 makes 16 such rows.
      rowBytes = width * (gfxFormatDXTBlockBytes(format) == 8 ? 2 : 4);
      rowCount = height / 4;
      return;
   }
   rowBytes = width * gfxFormatPixelBytes(format);
   rowCount = height;
}
