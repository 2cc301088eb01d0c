/*
 * Keeps an image as one heap array holding its levels back to back, largest first, and allocates,
 * edits, converts, filters, compresses, reads and writes it. The allocators go through
 * checkAllocation and setLayout, which fix the format, the sizes and the level offsets that later
 * pixel access depends on. Reading and writing files goes through a shared table of formats kept
 * in priority order, so a format has to be registered before its extension can be used. Loading by
 * path tries the file, then other extensions, then parent folders, and the resource loader behind
 * it remembers files whose decoding failed.
 */
#include "gfx/bitmap/gBitmap.h"

#include "core/resourceManager.h"
#include "core/stream/fileStream.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "gfx/bitmap/bitmapUtils.h"
#include "gfx/bitmap/dxtCompress.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "platform/moduleApi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>

namespace
{
// Compared in checkAllocation with the bytes of level 0 alone. A chain of levels comes on top:
// about a third more for a square image, nearly double for a single row.
U64 gAllocationLimit = U64(1) << 30;

U32 levelSide(U32 side, U32 level)
{
   // A side stops shrinking at 1 while the other goes on: side 5 gives 5, 2, 1, 1 for levels 0 to
   // 3.
   return std::max<U32>(1, side >> level);
}

// The linear and sRGB twins have the same byte layout, so the conversions and filters treat them
// alike.
bool isRGBFormat(GFXFormat format)
{
   return format == GFXFormatR8G8B8 || format == GFXFormatR8G8B8_SRGB;
}

bool isRGBAFormat(GFXFormat format)
{
   return format == GFXFormatR8G8B8A8 || format == GFXFormatR8G8B8A8_SRGB;
}

bool isRGBXFormat(GFXFormat format)
{
   return format == GFXFormatR8G8B8X8 || format == GFXFormatR8G8B8X8_SRGB;
}

/// Averages pairs of pixels along a row or column of 'count' pixels into count / 2 (at least 1)
/// pixels; a lone last pixel is paired with itself.
void extrudeLine(const U8* source, U8* destination, U32 count, U32 bytesPerPixel, bool is5551)
{
   U32 outCount = std::max<U32>(1, count >> 1);
   for (U32 k = 0; k < outCount; k++)
   {
      const U8* a = source + (2 * k) * bytesPerPixel;
      // The clamp acts only when count is 1, where pixel 0 is averaged with itself. With 5 pixels
      // the pairs are 0-1 and 2-3, and pixel 4 is left out.
      const U8* b = source + std::min(2 * k + 1, count - 1) * bytesPerPixel;
      U8* out = destination + k * bytesPerPixel;
      if (is5551)
      {
         U16 wa, wb;
         std::memcpy(&wa, a, 2);
         std::memcpy(&wb, b, 2);
         // Each field is summed on its own so that no carry reaches its neighbour. Halves round
         // down here (31 and 30 give 30), while the byte branch rounds up (255 and 254 give 255).
         // The alpha bit survives only if both pixels have it.
         U16 word = U16(((((wa >> 11) & 31) + ((wb >> 11) & 31)) >> 1) << 11 |
                        ((((wa >> 6) & 31) + ((wb >> 6) & 31)) >> 1) << 6 |
                        ((((wa >> 1) & 31) + ((wb >> 1) & 31)) >> 1) << 1 | (((wa & 1) + (wb & 1)) >> 1));
         std::memcpy(out, &word, 2);
      }
      else
         for (U32 c = 0; c < bytesPerPixel; c++)
            out[c] = U8((a[c] + b[c] + 1) >> 1);
   }
}
/// The pixel array: malloc'd, so that allocateZeroed can take zeros from calloc.
U8* newBits(size_t bytes)
{
   // malloc may return null for zero bytes, so at least one is requested and null can only mean
   // failure.
   U8* bits = static_cast<U8*>(std::malloc(bytes ? bytes : 1));
   if (!bits)
      throw std::bad_alloc();
   return bits;
}
} // namespace

// --- construction and storage -----------------------------------------------------------------------

GBitmap::GBitmap()
{
   // 0xFFFFFFFF marks a level that does not exist; setLayout puts the same mark back before it
   // fills in a new chain.
   std::fill(std::begin(mMipLevelOffsets), std::end(mMipLevelOffsets), 0xFFFFFFFF);
}

GBitmap::GBitmap(const GBitmap& other)
    : mInternalFormat(other.mInternalFormat), mByteSize(other.mByteSize), mWidth(other.mWidth),
      mHeight(other.mHeight), mBytesPerPixel(other.mBytesPerPixel), mNumMipLevels(other.mNumMipLevels),
      mHasTransparency(other.mHasTransparency), mIsSRGB(other.mIsSRGB)
{
   std::copy(std::begin(other.mMipLevelOffsets), std::end(other.mMipLevelOffsets), mMipLevelOffsets);
   if (other.mBits)
   {
      // Each copy owns its own array, since the destructor frees it. The whole mByteSize is copied
      // because the array can be larger than its levels need, as after the conversion to 5551 in
      // setFormat.
      mBits = newBits(mByteSize);
      std::memcpy(mBits, other.mBits, mByteSize);
   }
}

// A size that checkAllocation refuses leaves an empty bitmap and throws nothing, so the caller has
// to look at the result. Delegating to the default constructor means the destructor still runs if
// the allocation itself throws.
GBitmap::GBitmap(U32 width, U32 height, bool extrudeMipLevels, GFXFormat format) : GBitmap()
{
   allocatePixels(width, height, extrudeMipLevels, format);
   mHasTransparency = false;
   mIsSRGB = false;
}

GBitmap::~GBitmap()
{
   deallocate();
}

U64 GBitmap::getAllocationLimit()
{
   return gAllocationLimit;
}

void GBitmap::setAllocationLimit(U64 bytes)
{
   // Applies to later allocations; bitmaps that already exist are not looked at again.
   gAllocationLimit = bytes;
}

bool GBitmap::checkAllocation(U32 width, U32 height, U32 bytesPerPixel, const char* who)
{
   // The product is taken in 64 bits because 65536 x 65536 x 4 would wrap to 0 in 32. The 32-bit
   // sums in setLayout lean on this check: under the starting limit level 0 is at most 1 GiB and a
   // whole chain at most twice that.
   if (width >= 1 && height >= 1 && width <= MaxDimension && height <= MaxDimension &&
       U64(width) * height * bytesPerPixel <= gAllocationLimit)
      return true;
   Con::errorPrintf("%s - image too large or empty (%u x %u)", who, width, height);
   return false;
}

U32 GBitmap::bytesPerPixelOf(GFXFormat format)
{
   switch (format)
   {
   case GFXFormatR5G6B5:
   case GFXFormatR5G5B5A1:
   case GFXFormatA8L8:
   case GFXFormatA8L8_SRGB:
      return 2;
   case GFXFormatR8G8B8:
   case GFXFormatR8G8B8_SRGB:
      return 3;
   case GFXFormatR8G8B8A8:
   case GFXFormatR8G8B8X8:
   case GFXFormatR8G8B8A8_SRGB:
   case GFXFormatR8G8B8X8_SRGB:
      return 4;
   // One-byte formats such as A8 and L8 end up here, and so does every format not listed above,
   // DXT included.
   default:
      return 1;
   }
}

// Sets the format, sizes and offsets and returns the bytes needed, but leaves mBits and mByteSize
// alone: the caller must set both to match. mHasTransparency is not touched either.
U32 GBitmap::setLayout(U32 width, U32 height, bool extrudeMipLevels, GFXFormat format)
{
   const U32 bytesPerPixel = bytesPerPixelOf(format);
   mInternalFormat = format;
   mWidth = width;
   mHeight = height;
   mIsSRGB = gfxFormatIsSRGB(format);
   mBytesPerPixel = bytesPerPixel;

   std::fill(std::begin(mMipLevelOffsets), std::end(mMipLevelOffsets), 0xFFFFFFFF);
   mNumMipLevels = 1;
   mMipLevelOffsets[0] = 0;
   U32 size = width * height * bytesPerPixel;
   if (extrudeMipLevels)
   {
      // The loop runs at least once, so a 1 x 1 bitmap with levels holds two levels.
      U32 w = width, h = height;
      do
      {
         // The offset needs the size of the level before, so it is taken before w and h are
         // halved. For 4 x 2 RGBA the offsets come out as 0, 32 and 40, and the total as 44 bytes.
         mMipLevelOffsets[mNumMipLevels] = mMipLevelOffsets[mNumMipLevels - 1] + w * h * bytesPerPixel;
         w = std::max<U32>(1, w >> 1);
         h = std::max<U32>(1, h >> 1);
         mNumMipLevels++;
         size += w * h * bytesPerPixel;
      } while (w != 1 || h != 1);
   }
   return size;
}

// Puts the old bytes back at the front of the new array and leaves the rest 0xFF. extrudeMipLevels
// relies on this to keep level 0 while the chain grows. A refused size drops the old pixels as
// well.
bool GBitmap::allocatePixels(U32 width, U32 height, bool extrudeMipLevels, GFXFormat format)
{
   if (!checkAllocation(width, height, bytesPerPixelOf(format), "GBitmap::allocatePixels"))
   {
      deallocate();
      return false;
   }
   U8* oldBits = mBits;
   const U32 oldSize = mByteSize;
   const U32 size = setLayout(width, height, extrudeMipLevels, format);
   mBits = newBits(size);
   std::memset(mBits, 0xFF, size);
   if (oldBits)
   {
      // A plain byte copy that knows nothing of rows: the picture survives only if the width and
      // the pixel size stay the same.
      std::memcpy(mBits, oldBits, std::min(oldSize, size));
      std::free(oldBits);
   }
   mByteSize = size;
   return true;
}

bool GBitmap::allocateZeroed(U32 width, U32 height, GFXFormat format)
{
   return allocateOneLevel(width, height, format, true, "GBitmap::allocateZeroed");
}

// The pixels hold arbitrary values until written, so the caller must fill the whole level before
// reading it.
bool GBitmap::allocateUncleared(U32 width, U32 height, GFXFormat format)
{
   return allocateOneLevel(width, height, format, false, "GBitmap::allocateUncleared");
}

bool GBitmap::allocateOneLevel(U32 width, U32 height, GFXFormat format, bool zeroed, const char* who)
{
   // The old array goes first, so the two are not held at once as in allocatePixels, and the old
   // pixels are lost even when the new size is refused.
   deallocate();
   if (!checkAllocation(width, height, bytesPerPixelOf(format), who))
      return false;
   mByteSize = setLayout(width, height, false, format);
   // calloc leaves memory fresh from the system untouched (it is zero already); malloc writes
   // nothing at all, where calloc still clears memory the heap had taken from the system before.
   mBits = zeroed ? static_cast<U8*>(std::calloc(mByteSize, 1)) : static_cast<U8*>(std::malloc(mByteSize));
   // checkAllocation has ruled out empty images, so null here means that memory ran out and not
   // that zero bytes were asked for.
   if (!mBits)
      throw std::bad_alloc();
   return true;
}

// Can be called repeatedly, since free accepts null. The format, the pixel size and the
// transparency flag keep their old values.
void GBitmap::deallocate()
{
   std::free(mBits);
   mBits = nullptr;
   mByteSize = 0;
   mWidth = 0;
   mHeight = 0;
   mNumMipLevels = 0;
}

U32 GBitmap::getWidth(U32 level) const
{
   // An empty bitmap reports 0 and not the 1 that levelSide would give, so loops over its pixels
   // do not run.
   return mWidth ? levelSide(mWidth, level) : 0;
}

U32 GBitmap::getHeight(U32 level) const
{
   return mHeight ? levelSide(mHeight, level) : 0;
}

// Takes pixel coordinates within the level and checks nothing; readPixel and copyRegion test their
// ranges before calling. In an 8-wide RGB level, (3, 2) lies (2 * 8 + 3) * 3 = 57 bytes in. This
// holds for uncompressed formats, where a pixel has an address of its own.
U8* GBitmap::getAddress(S32 x, S32 y, U32 level)
{
   return getBits(level) + (U64(y) * getWidth(level) + x) * mBytesPerPixel;
}

const U8* GBitmap::getAddress(S32 x, S32 y, U32 level) const
{
   return getBits(level) + (U64(y) * getWidth(level) + x) * mBytesPerPixel;
}

U32 GBitmap::getSurfacePitch(U32 level) const
{
   if (gfxFormatIsDXT(mInternalFormat))
   {
      // A DXT row is a row of blocks and covers four rows of pixels. A 64-wide DXT1 image at level
      // 2 is 16 wide, so 4 blocks of 8 bytes make 32; a level narrower than 4 still takes one
      // block.
      U32 across = (mWidth >> level) < 4 ? 1 : (mWidth >> level) / 4;
      return (gfxFormatDXTBlockBytes(mInternalFormat) * across + 3) & ~3u;
   }
   return getWidth(level) * mBytesPerPixel;
}

U32 GBitmap::getSurfaceSize(U32 level) const
{
   if (gfxFormatIsDXT(mInternalFormat))
   {
      U32 across = (mWidth >> level) < 4 ? 1 : (mWidth >> level) / 4;
      U32 down = (mHeight >> level) < 4 ? 1 : (mHeight >> level) / 4;
      return down * across * gfxFormatDXTBlockBytes(mInternalFormat);
   }
   return getWidth(level) * getHeight(level) * mBytesPerPixel;
}

// --- pixels ---------------------------------------------------------------------------------------

bool GBitmap::readPixel(U32 x, U32 y, ColorI& color) const
{
   // Works on level 0. Formats without a case below, such as R5G6B5 and DXT, return false and
   // leave the colour as it was.
   if (!mBits || x >= mWidth || y >= mHeight)
      return false;
   const U8* p = getAddress(S32(x), S32(y));
   switch (mInternalFormat)
   {
   case GFXFormatA8:
   case GFXFormatL8:
   case GFXFormatL8_SRGB:
      color.set(p[0], p[0], p[0], p[0]);
      return true;
   case GFXFormatR5G5B5A1:
   {
      U16 word;
      std::memcpy(&word, p, 2);
      // The 5-bit channels come back as 0 to 31, not stretched to 255, which is the scale
      // writePixel takes. The word 0xF801 reads as red 31, green 0, blue 0, alpha 255.
      color.set(U8(word >> 11), U8((word >> 6) & 31), U8((word >> 1) & 31), (word & 1) ? 255 : 0);
      return true;
   }
   case GFXFormatA8L8:
   case GFXFormatA8L8_SRGB:
      // The first byte is alpha and the second is luminance, which is repeated in red, green and
      // blue.
      color.set(p[1], p[1], p[1], p[0]);
      return true;
   case GFXFormatR8G8B8:
   case GFXFormatR8G8B8_SRGB:
   case GFXFormatR8G8B8X8:
   case GFXFormatR8G8B8X8_SRGB:
      color.set(p[0], p[1], p[2], 255);
      return true;
   case GFXFormatR8G8B8A8:
   case GFXFormatR8G8B8A8_SRGB:
      color.set(p[0], p[1], p[2], p[3]);
      return true;
   default:
      return false;
   }
}

// Changes level 0 only. The smaller levels stay stale until extrudeMipLevels runs, and
// mHasTransparency until checkForTransparency does.
bool GBitmap::writePixel(U32 x, U32 y, const ColorI& color)
{
   if (!mBits || x >= mWidth || y >= mHeight)
      return false;
   U8* p = getAddress(S32(x), S32(y));
   switch (mInternalFormat)
   {
   case GFXFormatA8:
   case GFXFormatL8:
   case GFXFormatL8_SRGB:
      // One-channel formats store the alpha of the colour, for L8 too; red, green and blue are
      // ignored.
      p[0] = color.alpha;
      return true;
   case GFXFormatR5G6B5:
   {
      // Channels are shifted in unscaled and unmasked, so the caller passes field-sized values: 0
      // to 31 for red and blue, 0 to 63 for green.
      U16 word = U16((color.red << 11) | (color.green << 5) | color.blue);
      std::memcpy(p, &word, 2);
      return true;
   }
   case GFXFormatR5G5B5A1:
   {
      U16 word = U16((color.red << 11) | (color.green << 6) | (color.blue << 1) | (color.alpha ? 1 : 0));
      std::memcpy(p, &word, 2);
      return true;
   }
   case GFXFormatA8L8:
   case GFXFormatA8L8_SRGB:
      p[0] = color.alpha;
      p[1] = color.red;
      return true;
   case GFXFormatR8G8B8:
   case GFXFormatR8G8B8_SRGB:
      p[0] = color.red;
      p[1] = color.green;
      p[2] = color.blue;
      return true;
   case GFXFormatR8G8B8A8:
   case GFXFormatR8G8B8X8:
   case GFXFormatR8G8B8A8_SRGB:
   case GFXFormatR8G8B8X8_SRGB:
      p[0] = color.red;
      p[1] = color.green;
      p[2] = color.blue;
      p[3] = color.alpha;
      return true;
   default:
      return false;
   }
}

void GBitmap::fill(const ColorI& color)
{
   if (!mBits)
      return;
   // One pixel is encoded for the format, then copied along the first row, and that row is copied
   // down the image. Only level 0 is filled.
   writePixel(0, 0, color);
   const U32 rowBytes = mWidth * mBytesPerPixel;
   for (U32 x = 1; x < mWidth; x++)
      std::memcpy(mBits + x * mBytesPerPixel, mBits, mBytesPerPixel);
   for (U32 y = 1; y < mHeight; y++)
      std::memcpy(mBits + y * rowBytes, mBits, rowBytes);
   mHasTransparency = color.alpha < 255;
}

void GBitmap::fillWhite()
{
   // Covers the whole array, so unlike fill it reaches every level.
   if (mBits)
      std::memset(mBits, 0xFF, mByteSize);
   mHasTransparency = false;
}

// Scans level 0 and stops at the first pixel that is not opaque. Formats without a case, such as
// RGB and RGBX, count as opaque.
bool GBitmap::checkForTransparency()
{
   mHasTransparency = false;
   if (!mBits)
      return false;
   const U32 pixels = mWidth * mHeight;
   const U8* p = mBits;
   switch (mInternalFormat)
   {
   case GFXFormatA8:
      for (U32 i = 0; i < pixels && !mHasTransparency; i++)
         mHasTransparency = p[i] < 255;
      break;
   case GFXFormatR5G5B5A1:
      for (U32 i = 0; i < pixels && !mHasTransparency; i++)
         mHasTransparency = (p[i * 2] & 1) == 0;
      break;
   case GFXFormatA8L8:
   case GFXFormatA8L8_SRGB:
      for (U32 i = 0; i < pixels && !mHasTransparency; i++)
         mHasTransparency = p[i * 2] < 255;
      break;
   case GFXFormatR8G8B8A8:
   case GFXFormatR8G8B8A8_SRGB:
      for (U32 i = 0; i < pixels && !mHasTransparency; i++)
         mHasTransparency = p[i * 4 + 3] < 255;
      break;
   default:
      break;
   }
   return mHasTransparency;
}

void GBitmap::copyRegion(const GBitmap* source, const RectI& sourceRect, const Point2I& destination,
                         U32 sourceLevel, U32 destinationLevel)
{
   // Both bitmaps must have the same format, since rows are copied as raw bytes. A rectangle that
   // sticks out of either level is refused whole, not clipped.
   if (!source || !source->mBits || !mBits || source->mInternalFormat != mInternalFormat ||
       sourceLevel >= source->mNumMipLevels || destinationLevel >= mNumMipLevels || sourceRect.extent.y == 0)
      return;
   // 64-bit values keep sums such as x + w from overflowing before they are compared with the
   // level's size.
   const S64 x = sourceRect.point.x, y = sourceRect.point.y;
   const S64 w = sourceRect.extent.x, h = sourceRect.extent.y;
   const S64 dx = destination.x, dy = destination.y;
   if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > source->getWidth(sourceLevel) ||
       y + h > source->getHeight(sourceLevel))
      return;
   if (dx < 0 || dy < 0 || dx + w > getWidth(destinationLevel) || dy + h > getHeight(destinationLevel))
      return;
   // The rows go through memcpy, so a copy within one bitmap needs source and destination rows
   // that do not overlap.
   const U32 rowBytes = U32(w) * mBytesPerPixel;
   for (S64 row = 0; row < h; row++)
      std::memcpy(getAddress(S32(dx), S32(dy + row), destinationLevel),
                  source->getAddress(S32(x), S32(y + row), sourceLevel), rowBytes);
}

// Copies one byte of each source pixel into the first byte of the destination pixel with the same
// index. Pixels are matched by index, not by position, so the widths must agree for the picture to
// line up.
void GBitmap::copyChannel(U32 channel, GBitmap* destination) const
{
   if (!destination || !destination->mBits || !mBits || channel >= mBytesPerPixel)
      return;
   // Bounded by the destination's level 0: a source with levels holds more pixels than that.
   const U32 count = std::min(mByteSize / mBytesPerPixel, destination->mWidth * destination->mHeight);
   const U8* in = mBits + channel;
   U8* out = destination->mBits;
   for (U32 i = 0; i < count; i++, in += mBytesPerPixel, out += destination->mBytesPerPixel)
      *out = *in;
}

ColorF GBitmap::sampleColor(F32 u, F32 v) const
{
   // One- and two-byte formats have no separate red, green and blue bytes to sample, so they
   // answer with mid grey.
   if (mBytesPerPixel <= 2)
      return ColorF(0.5f, 0.5f, 0.5f, 1.0f);
   // 0 to 1 spans the first to the last pixel, values outside are clamped, and the fraction is cut
   // off without blending: u = 0.5 on a width of 256 gives 127.5 and reads column 127.
   F32 fx = std::max(0.0f, std::min(F32(mWidth - 1), F32(mWidth - 1) * u));
   F32 fy = std::max(0.0f, std::min(F32(mHeight - 1), F32(mHeight - 1) * v));
   const U8* p = getAddress(S32(fx), S32(fy));
   return ColorF(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f);
}

// --- formats --------------------------------------------------------------------------------------

U32 GBitmap::totalPixelCount() const
{
   // Counted from the level sizes, not from mByteSize, because the array may be larger than its
   // levels. A 4 x 4 image with three levels gives 16 + 4 + 1 = 21.
   U32 count = 0;
   for (U32 level = 0; level < mNumMipLevels; level++)
      count += getWidth(level) * getHeight(level);
   return count;
}

void GBitmap::computeMipOffsets()
{
   // Needs mBytesPerPixel to hold the new pixel size already. Going from RGB to RGBA, a 4 x 4
   // chain moves from offsets 0, 48, 60 to 0, 64, 80.
   U32 offset = 0;
   for (U32 level = 0; level < mNumMipLevels; level++)
   {
      mMipLevelOffsets[level] = offset;
      offset += getWidth(level) * getHeight(level) * mBytesPerPixel;
   }
}

bool GBitmap::setFormat(GFXFormat format)
{
   // A request for the current format succeeds at once, even on an empty bitmap. A pair of formats
   // with no conversion below returns false and leaves the bitmap unchanged.
   if (format == mInternalFormat)
      return true;
   if (gfxFormatIsDXT(format))
      return compressTo(format);
   if (!mBits)
      return false;

   // The levels lie back to back without gaps, so one pass over the total count converts the whole
   // chain.
   const U32 pixels = totalPixelCount();
   const GFXFormat from = mInternalFormat;
   // The conversions into a new array of another pixel size.
   auto convertInto = [&](void (*convert)(const U8*, U8*, U32), U32 bytesPerPixel)
   {
      // The new array is obtained before the old one is freed, so a failed allocation leaves the
      // bitmap as it was.
      U8* bits = newBits(pixels * bytesPerPixel);
      convert(mBits, bits, pixels);
      std::free(mBits);
      mBits = bits;
      mBytesPerPixel = bytesPerPixel;
      mByteSize = pixels * bytesPerPixel;
   };
   if (from == GFXFormatA8 && format == GFXFormatR8G8B8A8)
      convertInto(bitmapConvertA8ToRGBA, 4);
   else if (isRGBFormat(from) && format == GFXFormatR5G5B5A1)
   {
      // Converted in place; the array keeps its old size.
      bitmapConvertRGBTo5551(mBits, reinterpret_cast<U16*>(mBits), pixels);
      // mByteSize still describes the three-byte array: a 4 x 4 level keeps 48 bytes and uses 32.
      mBytesPerPixel = 2;
   }
   else if (isRGBFormat(from) && (isRGBAFormat(format) || isRGBXFormat(format)))
      convertInto(bitmapConvertRGBToRGBX, 4);
   else if ((isRGBAFormat(from) || isRGBXFormat(from)) && isRGBFormat(format))
      convertInto(bitmapConvertRGBXToRGB, 3);
   else if ((isRGBAFormat(from) && isRGBXFormat(format)) || (isRGBXFormat(from) && isRGBAFormat(format)))
   {
      // Relabelled only.
   }
   else
      return false;

   // mHasTransparency is not worked out again here, so after a change between RGBX and RGBA the
   // caller runs checkForTransparency if the fourth byte matters.
   mInternalFormat = format;
   mIsSRGB = gfxFormatIsSRGB(format);
   computeMipOffsets();
   return true;
}

bool GBitmap::compressTo(GFXFormat format)
{
   if (mBytesPerPixel != 4 || !mBits)
      return false;
   // Linear RGBA alone weights colour by alpha; the fourth byte of RGBX is not alpha, and sRGB
   // data is compressed without the weighting.
   const bool weightByAlpha = mInternalFormat == GFXFormatR8G8B8A8;
   // The new offsets wait in a local array because getBits must still find the uncompressed levels
   // while they are read. For an 8 x 8 DXT1 chain they are 0, 32, 40 and 48, with 56 bytes in all:
   // levels below 4 x 4 still take a whole block.
   U32 offsets[c_maxMipLevels];
   U32 size = 0;
   for (U32 level = 0; level < mNumMipLevels; level++)
   {
      offsets[level] = size;
      size += dxtLevelSize(format, mWidth, mHeight, level);
   }
   U8* bits = newBits(size);
   for (U32 level = 0; level < mNumMipLevels; level++)
      dxtCompressLevel(getBits(level), getWidth(level), getHeight(level), format, weightByAlpha,
                       bits + offsets[level]);
   std::free(mBits);
   mBits = bits;
   mByteSize = size;
   mInternalFormat = format;
   std::copy(offsets, offsets + mNumMipLevels, mMipLevelOffsets);
   return true;
}

// Changes the label alone; the pixel values are not converted between linear and sRGB.
void GBitmap::setSRGB(bool srgb)
{
   mIsSRGB = srgb;
   mInternalFormat = srgb ? gfxFormatToSRGB(mInternalFormat) : gfxFormatToLinear(mInternalFormat);
}

void GBitmap::extrudeMipLevels(bool clearBorders)
{
   if (!mBits)
      return;
   // A single level is first grown into a chain, with level 0 kept by allocatePixels; an existing
   // chain is refilled in place. If the larger allocation is refused, the bitmap ends up empty.
   if (mNumMipLevels == 1 && !allocatePixels(mWidth, mHeight, true, mInternalFormat))
      return;
   // Each level is made from the one just above it, so the order must run from large to small.
   for (U32 level = 0; level + 1 < mNumMipLevels; level++)
      extrudeLevel(level);
   // Borders are cleared once the chain is complete; done earlier, the zeros would be averaged
   // into the smaller levels. Level 0 keeps its border.
   if (clearBorders)
      for (U32 level = 1; level < mNumMipLevels; level++)
         clearLevelBorder(level);
}

void GBitmap::extrudeLevel(U32 sourceLevel)
{
   const bool is5551 = mInternalFormat == GFXFormatR5G5B5A1;
   // A format with no routine returns early, which leaves the next level as it was: 0xFF bytes if
   // allocatePixels has just added it.
   void (*extrude)(const void*, void*, U32, U32) = nullptr;
   if (is5551)
      extrude = bitmapExtrude5551;
   else if (isRGBFormat(mInternalFormat))
      extrude = bitmapExtrudeRGB;
   else if (isRGBAFormat(mInternalFormat) || isRGBXFormat(mInternalFormat))
      extrude = bitmapExtrudeRGBA;
   else
      return;

   const U32 sw = getWidth(sourceLevel), sh = getHeight(sourceLevel);
   const U32 dw = getWidth(sourceLevel + 1), dh = getHeight(sourceLevel + 1);
   const U8* source = getBits(sourceLevel);
   U8* destination = getBits(sourceLevel + 1);
   // A level one pixel wide or high has no 2 x 2 groups to average, so it is treated as a line of
   // sw * sh pixels.
   if (sw == 1 || sh == 1)
   {
      extrudeLine(source, destination, sw * sh, mBytesPerPixel, is5551);
      return;
   }
   if (sw == dw * 2)
   {
      extrude(source, destination, dh, dw);
      return;
   }
   // An odd width: the routines take rows of exactly twice the destination width, so the even
   // part of the level is gathered first and the last column left out.
   const U32 rowBytes = dw * 2 * mBytesPerPixel;
   U8* gathered = new U8[rowBytes * dh * 2];
   // An odd last row is left out too, since only dh * 2 rows are taken: a 5 x 5 level gathers its
   // top left 4 x 4 and yields 2 x 2.
   for (U32 row = 0; row < dh * 2; row++)
      std::memcpy(gathered + row * rowBytes, source + row * sw * mBytesPerPixel, rowBytes);
   extrude(gathered, destination, dh, dw);
   delete[] gathered;
}

void GBitmap::clearLevelBorder(U32 level)
{
   const U32 w = getWidth(level), h = getHeight(level);
   U8* bits = getBits(level);
   const U32 rowBytes = w * mBytesPerPixel;
   // With a side below 3 every pixel belongs to the border, so the whole level is zeroed.
   if (w < 3 || h < 3)
   {
      std::memset(bits, 0, rowBytes * h);
      return;
   }
   std::memset(bits, 0, rowBytes);
   std::memset(bits + (h - 1) * rowBytes, 0, rowBytes);
   for (U32 y = 1; y + 1 < h; y++)
   {
      std::memset(bits + y * rowBytes, 0, mBytesPerPixel);
      std::memset(bits + y * rowBytes + rowBytes - mBytesPerPixel, 0, mBytesPerPixel);
   }
}

// --- the image-format table -----------------------------------------------------------------------

Vector<GBitmap::Registration>& GBitmap::registrations()
{
   // Built at the first call, so static initialisers in other source files can register formats
   // whatever order they run in.
   static Vector<Registration> table;
   return table;
}

void GBitmap::registerFormat(const Registration& registration)
{
   Vector<Registration>& table = registrations();
   U32 index = 0;
   // Keeps the table in falling priority. A new entry goes before those of equal priority, so the
   // latest registered among equals is found first.
   while (index < table.size() && table[index].priority > registration.priority)
      index++;
   table.insert(index, registration);
}

// The first match wins, which is the highest priority. The pointer refers into the table and holds
// only until the next registerFormat, whose insert moves entries.
const GBitmap::Registration* GBitmap::findRegistration(const String& extension)
{
   for (const Registration& registration : registrations())
      for (const String& candidate : registration.extensions)
         if (candidate.equalsWithMode(extension, String::IgnoreCase))
            return &registration;
   return nullptr;
}

String GBitmap::getSupportedExtensions()
{
   String list;
   for (const Registration& registration : registrations())
      for (const String& extension : registration.extensions)
         list += extension + " ";
   return list;
}

bool GBitmap::readBitmap(const String& extension, Stream& stream)
{
   const Registration* registration = findRegistration(extension);
   if (!registration)
   {
      Con::errorPrintf("[GBitmap::readBitmap] unable to find registration for extension [%s]",
                       extension.chars());
      return false;
   }
   // A format registered without a reader fails quietly here, unlike an unknown extension, which
   // is reported.
   return registration->readFunc && registration->readFunc(stream, this);
}

bool GBitmap::writeBitmap(const String& extension, Stream& stream, U32 compressionLevel)
{
   const Registration* registration = findRegistration(extension);
   if (!registration)
   {
      Con::errorPrintf("[GBitmap::writeBitmap] unable to find registration for extension [%s]",
                       extension.chars());
      return false;
   }
   // U32_MAX stands for "not chosen" and takes the format's own default.
   if (compressionLevel == U32_MAX)
      compressionLevel = registration->defaultCompression;
   return registration->writeFunc && registration->writeFunc(this, stream, compressionLevel);
}

bool GBitmap::findFile(const Korvex::Path& path, Korvex::Path& found)
{
   const String current = path.extensionPart().makeLowercase();
   for (const Registration& registration : registrations())
      for (const String& extension : registration.extensions)
      {
         // The path's own extension is skipped because the caller has already looked for that
         // file. 'found' is written only on success.
         if (extension == current)
            continue;
         Korvex::Path candidate = path;
         candidate.setExtensionPart(extension);
         if (Korvex::FS::fileExists(candidate))
         {
            found = candidate;
            return true;
         }
      }
   return false;
}

// Unlike findFile, this also tries the path's own extension. With a null list it answers whether
// such a file exists and stops at the first; otherwise it appends matches in priority order. The
// list should come in empty, as the result only tells whether it holds anything at the end.
KORVEX_MODULE_API bool GBitmap::findAllFiles(const Korvex::Path& path, Vector<Korvex::Path>* found)
{
   for (const Registration& registration : registrations())
      for (const String& extension : registration.extensions)
      {
         Korvex::Path candidate = path;
         candidate.setExtensionPart(extension);
         if (!Korvex::FS::fileExists(candidate))
            continue;
         if (!found)
            return true;
         found->push_back(candidate);
      }
   return found && !found->empty();
}

// --- the bitmap resource --------------------------------------------------------------------------

template<> U32 Resource<GBitmap>::signature()
{
   return makeFourCC('b', 'i', 't', 'm');
}

namespace
{
/// A file that could not be read, as it was then: a damaged image costs its decoding once, and
/// again only once the file changed.
struct FailedRead
{
   S64 modified = 0;
   U64 size = 0;
};

// Guards failedReads. A load holds it while it looks at or changes the map, not while it decodes,
// so one slow image does not hold up the others.
std::mutex gFailedReadsLock;
std::map<std::string, FailedRead>& failedReads()
{
   static std::map<std::string, FailedRead> reads;
   return reads;
}

FailedRead stateOf(const Korvex::Path& path)
{
   Korvex::FS::FileNodeRef node = Korvex::FS::findFileNode(path);
   // A file that cannot be found gets zeros for both time and size.
   return node ? FailedRead{node->modifiedTime().value(), node->byteSize()} : FailedRead{};
}
} // namespace

template<> GBitmap* Resource<GBitmap>::load(const Korvex::Path& path)
{
   const std::string key = path.fullPathString().chars();
   // Taken before the file is opened: if the file is replaced during decoding, the older state is
   // recorded and the next load tries again.
   const FailedRead state = stateOf(path);
   {
      std::lock_guard<std::mutex> lock(gFailedReadsLock);
      auto failed = failedReads().find(key);
      if (failed != failedReads().end() && failed->second.modified == state.modified &&
          failed->second.size == state.size)
      {
         Con::errorPrintf("GBitmap::load - '%s' could not be read and has not changed since", key.c_str());
         return nullptr;
      }
      // The file has changed since it failed, so its entry goes and it gets a fresh attempt.
      if (failed != failedReads().end())
         failedReads().erase(failed);
   }
   FileStream stream;
   // A file that will not open is not recorded as failed, so each later load tries it again.
   if (!stream.openPath(path.fullPathString().chars(), Korvex::FS::File::Read))
      return nullptr;
   GBitmap* bitmap = new GBitmap();
   if (!bitmap->readBitmap(path.extensionPart(), stream))
   {
      delete bitmap;
      std::lock_guard<std::mutex> lock(gFailedReadsLock);
      failedReads()[key] = state;
      return nullptr;
   }
   // A name such as "wall.srgb.png" marks its pixels as sRGB, whatever format the reader chose.
   if (path.fileNamePart().findText(".srgb") >= 0)
      bitmap->setSRGB(true);
   return bitmap;
}

namespace
{
/// Steps 1-2 of a load by path: the file itself, else the same name under another extension.
Resource<GBitmap> loadExactOrOtherExtension(const Korvex::Path& path)
{
   // Another extension is tried only when the exact file does not exist. If it exists but cannot
   // be read, the handle stays empty and GBitmap::load moves on to the parent folders.
   Resource<GBitmap> handle;
   if (Korvex::FS::fileExists(path))
      handle = ResourceManager::instance().loadResource(path);
   else
   {
      Korvex::Path found;
      if (GBitmap::findFile(path, found))
         handle = ResourceManager::instance().loadResource(found);
   }
   return handle;
}
} // namespace

Resource<GBitmap> GBitmap::load(const Korvex::Path& path)
{
   Resource<GBitmap> handle = loadExactOrOtherExtension(path);
   if (handle.getPointer())
      return handle;

   // Up the folders, never into the root of the volume: "art/a/b" tries "art/a", then "art".
   String folder = path.directoryPart();
   // The slash is taken off so that the search below does not stop at it and try an empty folder;
   // it is put back for each candidate.
   const bool leadingSlash = folder.byteLength() > 0 && folder.chars()[0] == '/';
   if (leadingSlash)
      folder = folder.subString(1);
   Korvex::Path candidate = path;
   // Each round cuts the last folder name and ends when no slash is left, so a path with a single
   // folder has no parent to try. "/art/a" is searched as "art/a", cut at 3, and tried as "/art".
   for (S32 cut = folder.findChar('/', 0, String::FromEnd); cut >= 0;
        cut = folder.findChar('/', 0, String::FromEnd))
   {
      folder = folder.subString(0, cut);
      candidate.setDirectoryPart(leadingSlash ? "/" + folder : folder);
      // The file name stays the same and both steps are repeated per folder, so another extension
      // in a nearer folder wins over the exact name further up.
      handle = loadExactOrOtherExtension(candidate);
      if (handle.getPointer())
         return handle;
   }
   return Resource<GBitmap>();
}
