// GIF files through giflib (read only). Only the first image is decoded, onto a bitmap of the
// logical screen's size. A screen whose background colour index is not 0 gives an RGBA bitmap in
// which the pixels of that index are transparent; otherwise the bitmap is RGB. The image rectangle
// is clipped to the screen and interlaced rows are put back in their places.

#include "core/stream/stream.h"
#include "core/util/consoleSeam.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/bitmap/loaders/imageLoaders.h"
#include "platform/platformDlibrary.h"

#include <gif_lib.h>

// giflib, opened at the first GIF read: a run that touches no GIF image never loads it.
#define KORVEX_GIF_FUNCTIONS(X)                                                                              \
   X(DGifCloseFile)                                                                                          \
   X(DGifGetExtension)                                                                                       \
   X(DGifGetExtensionNext)                                                                                   \
   X(DGifGetImageDesc)                                                                                       \
   X(DGifGetLine)                                                                                            \
   X(DGifGetRecordType)                                                                                      \
   X(DGifOpen)

namespace
{
KORVEX_LIBRARY_TABLE(GifLibrary, KORVEX_GIF_FUNCTIONS)
KORVEX_REQUIRED_LIBRARY(GifLibrary, KORVEX_GIF_FUNCTIONS, giflib, "libgif.so.7")
} // namespace

namespace
{
int gifReadData(GifFileType* gif, GifByteType* buffer, int count)
{
   return int(imageStreamRead(*static_cast<Stream*>(gif->UserData), buffer, U32(count)));
}

/// The screen row of the i-th row stored in an interlaced image of 'height' rows: the four passes
/// hold every 8th row from 0, every 8th from 4, every 4th from 2 and every 2nd from 1.
U32 interlacedRow(U32 i, U32 height)
{
   const U32 pass1 = (height + 7) / 8, pass2 = (height + 3) / 8, pass3 = (height + 1) / 4;
   if (i < pass1)
      return i * 8;
   i -= pass1;
   if (i < pass2)
      return 4 + i * 8;
   i -= pass2;
   if (i < pass3)
      return 2 + i * 4;
   return 1 + (i - pass3) * 2;
}

/// Writes one decoded row of colour indices at screen row 'y' from column 'left', clipped.
void placeRow(GBitmap* bitmap, const GifByteType* indices, U32 count, U32 left, U32 y,
              const ColorMapObject* map, S32 background)
{
   const bool rgba = bitmap->getBytesPerPixel() == 4;
   const U32 screenWidth = bitmap->getWidth();
   if (y >= bitmap->getHeight() || left >= screenWidth)
      return;
   if (count > screenWidth - left)
      count = screenWidth - left;
   U8* out = bitmap->getAddress(S32(left), S32(y));
   for (U32 x = 0; x < count; x++)
   {
      const GifByteType index = indices[x];
      if (rgba && index == background)
      {
         out[0] = out[1] = out[2] = out[3] = 0;
         bitmap->setHasTransparency(true);
      }
      else
      {
         // An index past the colour map's end shows black.
         static const GifColorType kBlack = {0, 0, 0};
         const GifColorType& color = index < map->ColorCount ? map->Colors[index] : kBlack;
         out[0] = color.Red;
         out[1] = color.Green;
         out[2] = color.Blue;
         if (rgba)
            out[3] = 255;
      }
      out += rgba ? 4 : 3;
   }
}

bool readFirstImage(GifFileType* gif, GBitmap* bitmap)
{
   if (giflib().DGifGetImageDesc(gif) == GIF_ERROR)
      return false;
   const bool rgba = gif->SBackGroundColor != 0;
   const GFXFormat format = rgba ? GFXFormatR8G8B8A8 : GFXFormatR8G8B8;
   if (!GBitmap::checkAllocation(U32(gif->SWidth), U32(gif->SHeight), GBitmap::bytesPerPixelOf(format),
                                 "readGIF"))
      return false;
   bitmap->deallocate();
   bitmap->allocatePixels(U32(gif->SWidth), U32(gif->SHeight), false, format);
   bitmap->setHasTransparency(false);

   const GifImageDesc& image = gif->Image;
   const U32 width = image.Width ? U32(image.Width) : bitmap->getWidth();
   const U32 height = image.Height ? U32(image.Height) : bitmap->getHeight();
   if (!GBitmap::checkAllocation(width, height, 1, "readGIF"))
      return false;
   const ColorMapObject* map = image.ColorMap ? image.ColorMap : gif->SColorMap;

   GifByteType* line = new GifByteType[width];
   bool ok = true;
   for (U32 i = 0; i < height && ok; i++)
   {
      ok = giflib().DGifGetLine(gif, line, int(width)) != GIF_ERROR;
      if (ok && map)
         placeRow(bitmap, line, width, U32(image.Left),
                  U32(image.Top) + (image.Interlace ? interlacedRow(i, height) : i), map,
                  gif->SBackGroundColor);
   }
   delete[] line;
   return ok;
}

bool decode(GifFileType* gif, GBitmap* bitmap)
{
   for (;;)
   {
      GifRecordType type;
      if (giflib().DGifGetRecordType(gif, &type) == GIF_ERROR)
         return false;
      switch (type)
      {
      case IMAGE_DESC_RECORD_TYPE:
         return readFirstImage(gif, bitmap);
      case EXTENSION_RECORD_TYPE:
      {
         int code = 0;
         GifByteType* extension = nullptr;
         if (giflib().DGifGetExtension(gif, &code, &extension) == GIF_ERROR)
            return false;
         while (extension)
            if (giflib().DGifGetExtensionNext(gif, &extension) == GIF_ERROR)
               return false;
         break;
      }
      default:
         // The file ended before its first image.
         return false;
      }
   }
}
} // namespace

bool readGIF(Stream& stream, GBitmap* bitmap)
{
   int error = 0;
   GifFileType* gif = giflib().DGifOpen(&stream, gifReadData, &error);
   if (!gif)
      return false;
   const bool ok = decode(gif, bitmap);
   giflib().DGifCloseFile(gif, &error);
   return ok;
}
