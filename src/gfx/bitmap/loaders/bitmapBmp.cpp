// Windows BMP files, read and written by our own code.
//
// Layout (little-endian): a 14-byte file header (type "BM", file size, two reserved U16, data
// offset) and a 40-byte information header (header size 40, width, height, planes, bit count,
// compression, image size, two resolutions, colours used, colours important). An 8-bit image
// follows with its palette of 4-byte entries (blue, green, red, reserved), 256 when colours used
// is 0. Rows are stored bottom-up, each padded to a multiple of 4 bytes.
//
// Only the layout above is read: uncompressed 8- and 24-bit images with a 40-byte header whose
// pixels follow the palette directly, bottom-up. Anything else (other header versions,
// compression, top-down rows, palettes over 256 colours) is refused rather than misread.

#include "core/stream/stream.h"
#include "core/util/consoleSeam.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/bitmap/loaders/imageLoaders.h"

#include <cstring>

namespace
{
const U32 kFileHeaderSize = 14;
const U32 kInfoHeaderSize = 40;

struct BmpHeader
{
   U16 type = 0;
   U32 fileSize = 0;
   U16 reserved1 = 0, reserved2 = 0;
   U32 dataOffset = 0;
   U32 headerSize = 0;
   S32 width = 0, height = 0;
   U16 planes = 0, bitCount = 0;
   U32 compression = 0, imageSize = 0;
   S32 xResolution = 0, yResolution = 0;
   U32 colorsUsed = 0, colorsImportant = 0;
};

bool readHeader(Stream& stream, BmpHeader& h)
{
   return stream.readU16(h.type) && stream.readU32(h.fileSize) && stream.readU16(h.reserved1) &&
          stream.readU16(h.reserved2) && stream.readU32(h.dataOffset) && stream.readU32(h.headerSize) &&
          stream.readU32(h.width) && stream.readU32(h.height) && stream.readU16(h.planes) &&
          stream.readU16(h.bitCount) && stream.readU32(h.compression) && stream.readU32(h.imageSize) &&
          stream.readU32(h.xResolution) && stream.readU32(h.yResolution) && stream.readU32(h.colorsUsed) &&
          stream.readU32(h.colorsImportant);
}

U32 paddedRowBytes(U32 width, U32 bytesPerPixel)
{
   return (width * bytesPerPixel + 3) & ~3u;
}
} // namespace

bool readBMP(Stream& stream, GBitmap* bitmap)
{
   BmpHeader h;
   if (!readHeader(stream, h))
      return false;
   const U32 paletteCount = h.bitCount == 8 ? (h.colorsUsed ? h.colorsUsed : 256) : 0;
   if (h.headerSize != kInfoHeaderSize || h.compression != 0 || (h.bitCount != 8 && h.bitCount != 24) ||
       paletteCount > 256 || h.dataOffset != kFileHeaderSize + kInfoHeaderSize + paletteCount * 4)
   {
      Con::errorPrintf("readBMP - unsupported BMP layout (header %u, %u bits, compression %u, %u colours)",
                       h.headerSize, U32(h.bitCount), h.compression, paletteCount);
      return false;
   }
   // Negative heights (top-down rows) and widths fail the size check along with absurd ones.
   if (!GBitmap::checkAllocation(U32(h.width), U32(h.height), 3, "readBMP"))
      return false;

   U8 palette[256][4] = {};
   if (paletteCount && !stream.readBytes(paletteCount * 4, palette))
      return false;

   const U32 width = U32(h.width), height = U32(h.height);
   bitmap->deallocate();
   bitmap->allocatePixels(width, height, false, GFXFormatR8G8B8);
   bitmap->setHasTransparency(false);

   const U32 fileBytesPerPixel = h.bitCount == 8 ? 1 : 3;
   const U32 rowBytes = paddedRowBytes(width, fileBytesPerPixel);
   U8* row = new U8[rowBytes];
   for (U32 i = 0; i < height; i++)
   {
      // A short file keeps the 0xFF of the allocation for the bytes it does not deliver.
      const U32 delivered = imageStreamRead(stream, row, rowBytes);
      const U32 pixels = delivered / fileBytesPerPixel < width ? delivered / fileBytesPerPixel : width;
      U8* out = bitmap->getAddress(0, S32(height - 1 - i));
      for (U32 x = 0; x < pixels; x++, out += 3)
      {
         const U8* in = fileBytesPerPixel == 1 ? palette[row[x]] : row + x * 3;
         out[0] = in[2];
         out[1] = in[1];
         out[2] = in[0];
      }
      if (delivered < rowBytes)
         break;
   }
   delete[] row;
   return true;
}

bool GBitmap::writeMSBmp(Stream& stream) const
{
   if (mInternalFormat != GFXFormatR8G8B8)
   {
      Con::errorPrintf("GBitmap::writeMSBmp - only support R8G8B8 formats!");
      return false;
   }
   const U32 width = getWidth(), height = getHeight();
   const U32 rowBytes = paddedRowBytes(width, 3);
   const U32 pixelBytes = rowBytes * height;

   bool ok = stream.writeBytes(2, "BM") && stream.writeU32(kFileHeaderSize + kInfoHeaderSize + pixelBytes) &&
             stream.writeU16(U16(0)) && stream.writeU16(U16(0)) &&
             stream.writeU32(kFileHeaderSize + kInfoHeaderSize);
   ok = ok && stream.writeU32(kInfoHeaderSize) && stream.writeU32(width) && stream.writeU32(height) &&
        stream.writeU16(U16(1)) && stream.writeU16(U16(24)) && stream.writeU32(U32(0)) &&
        stream.writeU32(pixelBytes);
   for (U32 i = 0; i < 4; i++)
      ok = ok && stream.writeU32(U32(0));

   U8* row = new U8[rowBytes];
   std::memset(row, 0, rowBytes);
   for (U32 i = 0; i < height && ok; i++)
   {
      const U8* in = getAddress(0, S32(height - 1 - i));
      for (U32 x = 0; x < width; x++, in += 3)
      {
         row[x * 3] = in[2];
         row[x * 3 + 1] = in[1];
         row[x * 3 + 2] = in[0];
      }
      ok = stream.writeBytes(rowBytes, row);
   }
   delete[] row;
   return ok;
}
