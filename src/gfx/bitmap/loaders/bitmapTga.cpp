// Truevision TGA files, read by our own code (they are not written).
//
// The 18-byte header (little-endian): identifier length, colour-map type, image type, colour-map
// first index (U16), colour-map length (U16), colour-map entry size in bits, x and y origin (U16),
// width and height (U16), pixel depth in bits, image descriptor (bits 0-3 alpha bits, bits 4-5 the
// origin corner). Image types: 1 colour-mapped, 2 true colour, 3 grey; 9, 10 and 11 the same
// run-length encoded. Colour channels come out premultiplied by alpha.
//
// A file whose colour map or pixel data ends early is refused with one line. Where the stream knows
// its size, that is found before the pixels are allocated: raw pixels need all their bytes, and a
// run-length packet gives at most 128 pixels, so a small file never claims a large bitmap.

#include "core/stream/stream.h"
#include "core/util/consoleSeam.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/bitmap/loaders/imageLoaders.h"

#include <cstring>

namespace
{
struct TgaHeader
{
   U8 idLength = 0, colorMapType = 0, imageType = 0;
   U16 colorMapFirst = 0, colorMapLength = 0;
   U8 colorMapEntrySize = 0;
   U16 xOrigin = 0, yOrigin = 0, width = 0, height = 0;
   U8 pixelDepth = 0, descriptor = 0;
};

bool readHeader(Stream& stream, TgaHeader& h)
{
   return stream.readByte(h.idLength) && stream.readByte(h.colorMapType) && stream.readByte(h.imageType) &&
          stream.readU16(h.colorMapFirst) && stream.readU16(h.colorMapLength) &&
          stream.readByte(h.colorMapEntrySize) && stream.readU16(h.xOrigin) && stream.readU16(h.yOrigin) &&
          stream.readU16(h.width) && stream.readU16(h.height) && stream.readByte(h.pixelDepth) &&
          stream.readByte(h.descriptor);
}

/// Decodes pixel values into the bitmap in file order, placing each by the origin corner.
class TgaDecoder
{
public:
   TgaDecoder(Stream& stream, GBitmap* bitmap, const TgaHeader& header)
       : mStream(stream), mBitmap(bitmap), mWidth(header.width), mHeight(header.height),
         mPixelBytes(header.pixelDepth ? (header.pixelDepth + 7) / 8 : 1),
         mOrigin((header.descriptor >> 4) & 3)
   {
   }
   ~TgaDecoder() { delete[] mColorMap; }

   bool readColorMap(const TgaHeader& h)
   {
      mMapFirst = h.colorMapFirst;
      mMapLength = h.colorMapLength;
      mMapEntryBytes = (h.colorMapEntrySize + 7) / 8;
      const U32 bytes = U32(mMapLength) * mMapEntryBytes;
      mColorMap = new U8[bytes + 1];
      return imageStreamRead(mStream, mColorMap, bytes) == bytes;
   }

   /// The depth of the values that become colours, and its alpha bits.
   void setSource(U32 depth, U32 alphaBits)
   {
      mSourceDepth = depth;
      mAlphaBits = (depth == 32 && alphaBits == 0) ? 8 : alphaBits;
   }

   /// The fewest bytes that can hold the pixel data: every byte of raw pixels, one packet header
   /// and one pixel value for every 128 run-length pixels.
   U64 leastPixelBytes(bool rle) const
   {
      const U64 total = U64(mWidth) * mHeight;
      return rle ? (total + 127) / 128 * (1 + mPixelBytes) : total * mPixelBytes;
   }

   /// Raw pixels, read in batches of up to 1024 bytes; false when the data ends early.
   bool decodeRaw()
   {
      if (!mColorMap && (mSourceDepth == 24 || mSourceDepth == 32) && mPixelBytes * 8 == mSourceDepth)
         return decodeRawTrueColor();
      const U32 total = mWidth * mHeight;
      const U32 batchPixels = 1024 / mPixelBytes;
      U8 batch[1024];
      for (U32 n = 0; n < total;)
      {
         const U32 count = total - n < batchPixels ? total - n : batchPixels;
         const U32 delivered = imageStreamRead(mStream, batch, count * mPixelBytes) / mPixelBytes;
         for (U32 i = 0; i < delivered; i++, n++)
            if (!store(n, valueOf(batch + i * mPixelBytes)))
               return false;
         if (delivered < count)
            return endedEarly();
      }
      return true;
   }

   /// Raw 24- and 32-bit pixels, the common case, a row at a time.
   bool decodeRawTrueColor()
   {
      const U32 rowBytes = mWidth * mPixelBytes;
      const U32 outBytes = mBitmap->getBytesPerPixel();
      U8* row = new U8[rowBytes];
      for (U32 r = 0; r < mHeight; r++)
      {
         const U32 delivered = imageStreamRead(mStream, row, rowBytes) / mPixelBytes;
         U8* outRow = mBitmap->getAddress(0, S32((mOrigin & 2) ? r : mHeight - 1 - r));
         for (U32 i = 0; i < delivered; i++)
         {
            const U8* in = row + i * mPixelBytes;
            U8* out = outRow + ((mOrigin & 1) ? mWidth - 1 - i : i) * outBytes;
            const U32 alpha = mPixelBytes == 4 ? in[3] : 255;
            if (alpha == 255)
            {
               out[0] = in[2];
               out[1] = in[1];
               out[2] = in[0];
            }
            else
            {
               out[0] = U8(in[2] * alpha / 255);
               out[1] = U8(in[1] * alpha / 255);
               out[2] = U8(in[0] * alpha / 255);
            }
            if (outBytes == 4)
               out[3] = U8(alpha);
         }
         if (delivered < mWidth)
         {
            delete[] row;
            return endedEarly();
         }
      }
      delete[] row;
      return true;
   }

   /// Run-length packets; a packet never runs past the last pixel. False when the data ends early.
   bool decodeRLE()
   {
      const U32 total = mWidth * mHeight;
      U8 bytes[4];
      for (U32 n = 0; n < total;)
      {
         U8 packet = 1;
         if (imageStreamRead(mStream, &packet, 1) != 1)
            return endedEarly();
         U32 count = (packet & 0x7F) + 1;
         if (count > total - n)
            count = total - n;
         if (packet & 0x80)
         {
            if (imageStreamRead(mStream, bytes, mPixelBytes) != mPixelBytes)
               return endedEarly();
            const U32 value = valueOf(bytes);
            for (U32 i = 0; i < count; i++, n++)
               if (!store(n, value))
                  return false;
         }
         else
            for (U32 i = 0; i < count; i++, n++)
            {
               if (imageStreamRead(mStream, bytes, mPixelBytes) != mPixelBytes)
                  return endedEarly();
               if (!store(n, valueOf(bytes)))
                  return false;
            }
      }
      return true;
   }

private:
   static bool endedEarly()
   {
      Con::errorPrintf("readTGA - the pixel data ends early");
      return false;
   }

   U32 valueOf(const U8* bytes) const
   {
      U32 value = 0;
      for (U32 i = 0; i < mPixelBytes; i++)
         value |= U32(bytes[i]) << (8 * i);
      return value;
   }

   /// Looks the value up in the colour map when there is one, converts and places pixel n.
   bool store(U32 n, U32 value)
   {
      if (mColorMap)
      {
         // Entries belong to the indices from the map's first index on; others are refused.
         if (value < mMapFirst || value - mMapFirst >= mMapLength)
         {
            Con::errorPrintf("readTGA - colour-map index %u outside the map", value);
            return false;
         }
         const U8* entry = mColorMap + (value - mMapFirst) * mMapEntryBytes;
         value = 0;
         for (U32 i = 0; i < mMapEntryBytes; i++)
            value |= U32(entry[i]) << (8 * i);
      }
      U32 red, green, blue, alpha = 255;
      if (mSourceDepth == 15 || (mSourceDepth == 16 && mAlphaBits == 1))
      {
         blue = U32((value & 31) * 8.2258f);
         green = U32(((value >> 5) & 31) * 8.2258f);
         red = U32(((value >> 10) & 31) * 8.2258f);
      }
      else if (mSourceDepth == 16)
      {
         red = U32(((value >> 11) & 31) * 8.2258f);
         green = U32(((value >> 5) & 63) * 4.0476f);
         blue = U32((value & 31) * 8.2258f);
      }
      else if (mSourceDepth == 24 || mSourceDepth == 32)
      {
         blue = value & 0xFF;
         green = (value >> 8) & 0xFF;
         red = (value >> 16) & 0xFF;
         if (mSourceDepth == 32)
            alpha = value >> 24;
      }
      else
         red = green = blue = value & 0xFF; // 8-bit grey
      if (alpha != 255)
      {
         red = red * alpha / 255;
         green = green * alpha / 255;
         blue = blue * alpha / 255;
      }

      // Pixel n sits at column n % width of row n / width, counted from the origin corner.
      if (n != mNext)
      {
         mColumn = n % mWidth;
         mRow = n / mWidth;
      }
      mNext = n + 1;
      const U32 x = (mOrigin & 1) ? mWidth - 1 - mColumn : mColumn;
      const U32 y = (mOrigin & 2) ? mRow : mHeight - 1 - mRow;
      if (++mColumn == mWidth)
      {
         mColumn = 0;
         mRow++;
      }
      U8* out = mBitmap->getBits() + (y * mWidth + x) * mBitmap->getBytesPerPixel();
      out[0] = U8(red);
      out[1] = U8(green);
      out[2] = U8(blue);
      if (mBitmap->getBytesPerPixel() == 4)
         out[3] = U8(alpha);
      return true;
   }

   Stream& mStream;
   GBitmap* mBitmap;
   U32 mWidth, mHeight;
   U32 mPixelBytes;
   U32 mOrigin;
   U32 mSourceDepth = 0;
   U32 mAlphaBits = 0;
   U8* mColorMap = nullptr;
   U32 mMapFirst = 0, mMapLength = 0, mMapEntryBytes = 0;
   /// The place of the next pixel in file order, so consecutive pixels need no division.
   U32 mNext = 0, mColumn = 0, mRow = 0;
};

bool isSupportedDepth(U32 depth)
{
   return depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
}
} // namespace

bool readTGA(Stream& stream, GBitmap* bitmap)
{
   TgaHeader h;
   if (!readHeader(stream, h) || U32(h.width) * h.height == 0 || h.imageType == 0)
      return false;
   U8 skipped[255];
   if (h.idLength && !stream.readBytes(h.idLength, skipped))
      return false;

   const bool rle = h.imageType >= 9 && h.imageType <= 11;
   if (!rle && (h.imageType < 1 || h.imageType > 3))
      return false;
   const bool hasMap = h.colorMapType != 0;
   const U32 sourceDepth = hasMap ? h.colorMapEntrySize : h.pixelDepth;
   if (hasMap && (h.imageType == 3 || h.imageType == 11))
      return false;
   if (hasMap && h.colorMapEntrySize != 15 && h.colorMapEntrySize != 16 && h.colorMapEntrySize != 24 &&
       h.colorMapEntrySize != 32)
      return false;
   // Pixel values are at most four bytes, whether colours or colour-map indices.
   if (!isSupportedDepth(sourceDepth) || h.pixelDepth > 32)
   {
      Con::errorPrintf("readTGA - unsupported pixel depth %u", sourceDepth);
      return false;
   }
   const GFXFormat format = h.pixelDepth == 32 ? GFXFormatR8G8B8A8 : GFXFormatR8G8B8;
   if (!GBitmap::checkAllocation(h.width, h.height, GBitmap::bytesPerPixelOf(format), "readTGA"))
      return false;

   TgaDecoder decoder(stream, bitmap, h);
   if (hasMap && !decoder.readColorMap(h))
   {
      Con::errorPrintf("readTGA - the colour map ends early");
      return false;
   }
   if (stream.supports(Stream::StreamPosition) &&
       U64(stream.totalSize() - stream.tell()) < decoder.leastPixelBytes(rle))
   {
      Con::errorPrintf("readTGA - the pixel data ends early");
      return false;
   }
   decoder.setSource(sourceDepth, h.descriptor & 0xF);
   bitmap->deallocate();
   bitmap->allocatePixels(h.width, h.height, false, format);
   if (!(rle ? decoder.decodeRLE() : decoder.decodeRaw()))
   {
      bitmap->deallocate();
      return false;
   }
   bitmap->setHasTransparency(h.pixelDepth == 32);
   return true;
}

bool GBitmap::writeTGA(Stream& stream) const
{
   Con::errorPrintf("GBitmap::writeTGA - doesn't support writing tga files!");
   return false;
}
