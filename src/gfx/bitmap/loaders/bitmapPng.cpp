// PNG files through libpng.
//
// libpng reports errors by jumping back to the setjmp of the call that started the work, so the
// functions holding a setjmp keep no object with a destructor, and the locals they change after it
// are volatile.

#include "gfx/bitmap/loaders/bitmapPng.h"

#include "core/stream/stream.h"
#include "core/util/consoleSeam.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/bitmap/loaders/imageLoaders.h"
#include "platform/platformDlibrary.h"

#include <png.h>

#include <cstdlib>

// libpng, opened at the first PNG read or written: a run that touches no PNG image never loads it.
#define KORVEX_PNG_FUNCTIONS(X)                                                                              \
   X(png_create_info_struct)                                                                                 \
   X(png_create_read_struct_2)                                                                               \
   X(png_create_write_struct)                                                                                \
   X(png_destroy_read_struct)                                                                                \
   X(png_destroy_write_struct)                                                                               \
   X(png_error)                                                                                              \
   X(png_get_bit_depth)                                                                                      \
   X(png_get_channels)                                                                                       \
   X(png_get_color_type)                                                                                     \
   X(png_get_image_height)                                                                                   \
   X(png_get_image_width)                                                                                    \
   X(png_get_io_ptr)                                                                                         \
   X(png_get_rowbytes)                                                                                       \
   X(png_get_valid)                                                                                          \
   X(png_longjmp)                                                                                            \
   X(png_read_end)                                                                                           \
   X(png_read_image)                                                                                         \
   X(png_read_info)                                                                                          \
   X(png_read_update_info)                                                                                   \
   X(png_set_IHDR)                                                                                           \
   X(png_set_chunk_cache_max)                                                                                \
   X(png_set_chunk_malloc_max)                                                                               \
   X(png_set_compression_level)                                                                              \
   X(png_set_compression_strategy)                                                                           \
   X(png_set_compression_window_bits)                                                                        \
   X(png_set_expand)                                                                                         \
   X(png_set_filter)                                                                                         \
   X(png_set_gray_to_rgb)                                                                                    \
   X(png_set_interlace_handling)                                                                             \
   X(png_set_longjmp_fn)                                                                                     \
   X(png_set_read_fn)                                                                                        \
   X(png_set_sBIT)                                                                                           \
   X(png_set_sig_bytes)                                                                                      \
   X(png_set_strip_16)                                                                                       \
   X(png_set_user_limits)                                                                                    \
   X(png_set_write_fn)                                                                                       \
   X(png_sig_cmp)                                                                                            \
   X(png_write_end)                                                                                          \
   X(png_write_image)                                                                                        \
   X(png_write_info)                                                                                         \
   X(png_write_row)

namespace
{
// Calls below go through libpng(), so a libpng function newly used here must also be named in
// KORVEX_PNG_FUNCTIONS.
KORVEX_LIBRARY_TABLE(PngLibrary, KORVEX_PNG_FUNCTIONS)
KORVEX_REQUIRED_LIBRARY(PngLibrary, KORVEX_PNG_FUNCTIONS, libpng, "libpng16.so.16")
} // namespace

// The jump buffer of png.h's macro, through the table.
#undef png_jmpbuf
// png_set_longjmp_fn hands back the jump buffer inside the png struct, which setjmp then fills.
// The buffer is good only while the function that filled it is still running, so each function
// that works with a png struct arms it again.
#define png_jmpbuf(png) (*libpng().png_set_longjmp_fn((png), longjmp, sizeof(jmp_buf)))

namespace
{
// libpng requires that an error handler does not return. The jump lands in the setjmp branch of
// the running read or write function, which frees its state and reports failure.
void pngError(png_structp png, png_const_charp message)
{
   Con::errorPrintf("Error reading PNG file:\n %s", message);
   libpng().png_longjmp(png, 1);
}

// Drops warnings. With a null handler libpng would use its default one, which prints to stderr.
void pngWarning(png_structp, png_const_charp) {}

// A chunk's length comes from the file, and libpng allocates what a text chunk claims (up to
// 2 GB) before it finds the data missing. Its own allocations are rows, palettes and chunk
// buffers, so anything above this is refused; the reader then reports the file as damaged.
constexpr png_alloc_size_t kLargestReadAllocation = 16u << 20;

// A request of exactly 16,777,216 bytes passes and one byte more gets null, which libpng treats as
// running out of memory.
png_voidp pngBoundedMalloc(png_structp, png_alloc_size_t size)
{
   return size <= kLargestReadAllocation ? std::malloc(size) : nullptr;
}

// Must stay the counterpart of the std::malloc in pngBoundedMalloc, since libpng releases through
// it what that function gave out.
void pngFree(png_structp, png_voidp pointer)
{
   std::free(pointer);
}

// The callback has no result to return, so a short read has to be raised through png_error. That
// jumps out of the decode, and libpng never sees a partly filled buffer.
void pngReadData(png_structp png, png_bytep data, png_size_t length)
{
   Stream* stream = static_cast<Stream*>(libpng().png_get_io_ptr(png));
   if (imageStreamRead(*stream, data, U32(length)) != length)
      libpng().png_error(png, "Read Error");
}

void pngWriteData(png_structp png, png_bytep data, png_size_t length)
{
   Stream* stream = static_cast<Stream*>(libpng().png_get_io_ptr(png));
   if (!stream->writeBytes(U32(length), data))
      libpng().png_error(png, "Write Error");
}

// The stream needs no flush, but the function must exist: given null, libpng installs a default
// that calls fflush on the I/O pointer as if it were a FILE, and here that pointer is a Stream.
void pngFlush(png_structp) {}

// Must agree with setHeader, which describes any format it does not recognise as 8-bit RGB. A
// format let through here without a case there would have its rows read at the wrong pixel size.
bool isWritableFormat(GFXFormat format)
{
   return format == GFXFormatA8 || format == GFXFormatR5G6B5 || format == GFXFormatR8G8B8 ||
          format == GFXFormatR8G8B8A8 || format == GFXFormatR8G8B8X8;
}

/// Picks the transformations for the image and answers the bitmap format they produce.
GFXFormat chooseReadFormat(png_structp png, png_infop info)
{
   const int colorType = libpng().png_get_color_type(png, info);
   const int bitDepth = libpng().png_get_bit_depth(png, info);
   const bool transparency = libpng().png_get_valid(png, info, PNG_INFO_tRNS) != 0;
   // Grey with a transparency chunk would expand to two bytes a pixel, more than an A8 or 16-bit
   // grey bitmap holds; it is read as grey with alpha instead.
   const bool plainGrey = colorType == PNG_COLOR_TYPE_GRAY && !transparency;

   // Halves 16-bit samples to 8 bits, so an RGB pixel shrinks from six bytes to three. Plain grey
   // is left out because its two bytes fit a 16-bit bitmap.
   if (bitDepth == 16 && !plainGrey)
      libpng().png_set_strip_16(png);
   if (transparency)
      libpng().png_set_expand(png);
   switch (colorType)
   {
   // Expanding widens 1-, 2- and 4-bit grey to a full byte and scales it: a 4-bit sample of 15
   // becomes 255.
   case PNG_COLOR_TYPE_GRAY:
      libpng().png_set_expand(png);
      if (transparency)
      {
         libpng().png_set_gray_to_rgb(png);
         return GFXFormatR8G8B8A8;
      }
      // R5G6B5 serves here as a two-byte container for one 16-bit grey sample, not as packed
      // colour. setHeader makes the same match when writing, so such an image keeps its depth on a
      // round trip.
      return bitDepth == 16 ? GFXFormatR5G6B5 : GFXFormatA8;
   case PNG_COLOR_TYPE_RGB:
   // Palette indices are replaced by their RGB colours, and a transparency chunk adds the alpha
   // byte, so no palette reaches the bitmap.
   case PNG_COLOR_TYPE_PALETTE:
      libpng().png_set_expand(png);
      return transparency ? GFXFormatR8G8B8A8 : GFXFormatR8G8B8;
   case PNG_COLOR_TYPE_GRAY_ALPHA:
      libpng().png_set_expand(png);
      libpng().png_set_gray_to_rgb(png);
      return GFXFormatR8G8B8A8;
   case PNG_COLOR_TYPE_RGB_ALPHA:
      libpng().png_set_expand(png);
      return GFXFormatR8G8B8A8;
   default:
      return GFXFormatR8G8B8;
   }
}

/// Fills a new array of row pointers into level 0 of the bitmap.
png_bytep* rowPointers(GBitmap* bitmap, U32 rowCount)
{
   // Asks for at least one entry because malloc(0) may return null. The caller releases the array
   // with std::free; the entries point into the bitmap's own pixels and go stale if it is
   // reallocated.
   png_bytep* rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * (rowCount ? rowCount : 1)));
   for (U32 y = 0; y < rowCount; y++)
      rows[y] = bitmap->getAddress(0, S32(y));
   return rows;
}

// Maps the bitmap format to PNG's colour type and depth, so that libpng takes rows exactly as the
// bitmap holds them. R8G8B8X8 goes out as RGBA, its fourth byte written as alpha. Must run before
// png_write_info, which writes these values out.
void setHeader(png_structp png, png_infop info, GFXFormat format, U32 width, U32 height)
{
   int colorType = PNG_COLOR_TYPE_RGB;
   int bitDepth = 8;
   if (format == GFXFormatR8G8B8A8 || format == GFXFormatR8G8B8X8)
      colorType = PNG_COLOR_TYPE_RGB_ALPHA;
   else if (format == GFXFormatA8)
      colorType = PNG_COLOR_TYPE_GRAY;
   else if (format == GFXFormatR5G6B5)
   {
      colorType = PNG_COLOR_TYPE_GRAY;
      bitDepth = 16;
   }
   libpng().png_set_IHDR(png, info, width, height, bitDepth, colorType, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
   if (format == GFXFormatR5G6B5)
   {
      // 16-bit grey samples are held most significant byte first, as PNG stores them.
      png_color_8 significant = {};
      significant.gray = 16;
      libpng().png_set_sBIT(png, info, &significant);
   }
}

// Levels above 9 are clamped, so 12 acts as 9. Window bits of 15 give deflate's largest window,
// 32,768 bytes. The 0 passed to png_set_filter is the filter method, the one PNG defines; the
// filter choice itself is in the last argument.
void setCompression(png_structp png, U32 level, int strategy, int filters)
{
   libpng().png_set_compression_strategy(png, strategy);
   libpng().png_set_compression_window_bits(png, 15);
   libpng().png_set_compression_level(png, int(level > 9 ? 9 : level));
   libpng().png_set_filter(png, 0, filters);
}

/// The one write of a whole bitmap with the given zlib settings.
bool writePNGWith(GBitmap* bitmap, Stream& stream, U32 level, int strategy, int filters)
{
   // Refuses before anything reaches the stream, so an unsupported format or an empty bitmap
   // leaves the output untouched.
   if (!isWritableFormat(bitmap->getFormat()) || !bitmap->getBits())
      return false;
   png_structp png = libpng().png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
   if (!png)
      return false;
   png_infop info = libpng().png_create_info_struct(png);
   if (!info)
   {
      libpng().png_destroy_write_struct(&png, nullptr);
      return false;
   }
   // Null until the row array exists, so the error branch can free it at any stage: a failure in
   // png_write_info frees null, one in png_write_image frees the array. Without volatile its value
   // after the jump would be indeterminate.
   png_bytep* volatile rows = nullptr;
   if (setjmp(png_jmpbuf(png)))
   {
      std::free(rows);
      libpng().png_destroy_write_struct(&png, &info);
      return false;
   }
   libpng().png_set_write_fn(png, &stream, pngWriteData, pngFlush);
   setCompression(png, level, strategy, filters);
   setHeader(png, info, bitmap->getFormat(), bitmap->getWidth(), bitmap->getHeight());
   libpng().png_write_info(png, info);
   rows = rowPointers(bitmap, bitmap->getHeight());
   libpng().png_write_image(png, rows);
   libpng().png_write_end(png, info);
   std::free(rows);
   libpng().png_destroy_write_struct(&png, &info);
   return true;
}

/// A stream that keeps nothing and counts what is written, for measuring trial writes.
class ByteCountStream : public Stream
{
public:
   ByteCountStream() { mStatus = Ok; }
   bool readBytes(U32, void*) override { return false; }
   // Always succeeds, so pngWriteData raises no write error during a trial.
   bool writeBytes(U32 count, const void*) override
   {
      mPosition += count;
      return true;
   }
   bool supports(U32 mask) const override { return (mask & (StreamWrite | StreamPosition)) != 0; }
   U32 tell() const override { return mPosition; }
   bool seek(U32 position) override
   {
      mPosition = position;
      return true;
   }
   U32 totalSize() override { return mPosition; }

private:
   U32 mPosition = 0;
};
} // namespace

// Nothing touches the bitmap until the header has been read, so earlier failures leave its old
// content. A failure during decoding can leave it allocated and partly filled, so callers must go
// by the result.
bool readPNG(Stream& stream, GBitmap* bitmap)
{
   png_byte signature[8];
   if (!stream.readBytes(8, signature) || libpng().png_sig_cmp(signature, 0, 8) != 0)
      return false;

   // The allocator is passed at creation so that the size bound also covers what libpng allocates
   // while reading the header.
   png_structp png = libpng().png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning,
                                                       nullptr, pngBoundedMalloc, pngFree);
   if (!png)
      return false;
   png_infop info = libpng().png_create_info_struct(png);
   png_infop endInfo = libpng().png_create_info_struct(png);
   if (!info || !endInfo)
   {
      libpng().png_destroy_read_struct(&png, &info, &endInfo);
      return false;
   }
   png_bytep* volatile rows = nullptr;
   // Errors raised by the libpng calls from here on land in this branch. png, info and endInfo are
   // not changed after this point, so they need no volatile.
   if (setjmp(png_jmpbuf(png)))
   {
      std::free(rows);
      libpng().png_destroy_read_struct(&png, &info, &endInfo);
      return false;
   }
   // A larger width or height makes png_read_info raise an error, so the sizes fetched below are
   // already within MaxDimension.
   libpng().png_set_user_limits(png, GBitmap::MaxDimension, GBitmap::MaxDimension);
   libpng().png_set_chunk_malloc_max(png, kLargestReadAllocation);
   libpng().png_set_chunk_cache_max(png, 1000);
   libpng().png_set_read_fn(png, &stream, pngReadData);
   // The signature was already taken from the stream above. Without this libpng would look for it
   // again in the header chunk's bytes and reject the file.
   libpng().png_set_sig_bytes(png, 8);
   libpng().png_read_info(png, info);

   bitmap->deallocate();
   const U32 width = libpng().png_get_image_width(png, info);
   const U32 height = libpng().png_get_image_height(png, info);
   // Rows are not paid for before there is data for them: deflate expands at most 1,032 times, so
   // a file far smaller than its declared pixels is damaged and refused before any allocation.
   const U64 rawBytes =
       (U64(width) * libpng().png_get_bit_depth(png, info) * libpng().png_get_channels(png, info) + 7) / 8 *
       height;
   // Zero when the position is at or past the end, where the unsigned subtraction would otherwise
   // wrap to a huge count.
   const U64 left = stream.totalSize() > stream.tell() ? stream.totalSize() - stream.tell() : 0;
   // The factor 1100 leaves a margin over deflate's limit and 4096 allows for tiny files. A 4000 x
   // 4000 8-bit RGB image has 48,000,000 raw bytes: with 10,000 bytes left the bound is 11,004,096
   // and it is refused, while 43,633 bytes would be enough.
   if (rawBytes > left * 1100 + 4096)
   {
      Con::errorPrintf("readPNG - the file declares %u x %u pixels, more than its %llu bytes can hold", width,
                       height, (unsigned long long)left);
      libpng().png_destroy_read_struct(&png, &info, &endInfo);
      return false;
   }
   if (libpng().png_get_valid(png, info, PNG_INFO_sRGB))
      Con::warnPrintf("PNG IS SRGB");
   const GFXFormat format = chooseReadFormat(png, info);
   // Lets png_read_image merge the seven passes of an interlaced file into whole rows. Like the
   // transformations picked by chooseReadFormat, it must be requested before png_read_update_info.
   libpng().png_set_interlace_handling(png);
   libpng().png_read_update_info(png, info);

   const U32 bytesPerPixel = GBitmap::bytesPerPixelOf(format);
   // After the update the row size is that of the transformed pixels. It must equal the bitmap's
   // row, 400 bytes for 100 pixels of R8G8B8A8, because libpng writes straight into the bitmap and
   // a longer row would overrun it.
   if (libpng().png_get_rowbytes(png, info) != png_size_t(width) * bytesPerPixel ||
       !GBitmap::checkAllocation(width, height, bytesPerPixel, "readPNG"))
   {
      libpng().png_destroy_read_struct(&png, &info, &endInfo);
      return false;
   }
   bitmap->allocatePixels(width, height, false, format);
   rows = rowPointers(bitmap, height);
   libpng().png_read_image(png, rows);
   // Reads the chunks after the pixels, so a file cut off behind its image data still fails.
   libpng().png_read_end(png, endInfo);
   std::free(rows);
   libpng().png_destroy_read_struct(&png, &info, &endInfo);

   bitmap->checkForTransparency();
   return true;
}

bool writePNG(GBitmap* bitmap, Stream& stream, U32 compressionLevel)
{
   // Levels 0 to 9 mean one ordinary write. From 10 up the level asks for the smallest file
   // instead, at the cost of 10 x 2 x 6 = 120 trial encodes before the real one.
   if (compressionLevel < 10)
      return writePNGWith(bitmap, stream, compressionLevel, 0, PNG_ALL_FILTERS);
   if (!isWritableFormat(bitmap->getFormat()))
      return false;

   // Every level, strategy and filter set is tried on a stream that only counts; the first
   // strictly smallest result is written for real.
   static const int kFilters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                                  PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};
   // Starting at the largest U32 lets the first successful trial win. If none succeeds, the final
   // write runs with these defaults and returns its own result.
   U32 bestSize = U32_MAX, bestLevel = 6;
   int bestStrategy = 0, bestFilters = PNG_ALL_FILTERS;
   for (U32 level = 0; level <= 9; level++)
      for (int strategy = 0; strategy <= 1; strategy++)
         for (int filters : kFilters)
         {
            ByteCountStream counter;
            // Equal sizes keep the earlier settings, which favours the lower level.
            if (writePNGWith(bitmap, counter, level, strategy, filters) && counter.tell() < bestSize)
            {
               bestSize = counter.tell();
               bestLevel = level;
               bestStrategy = strategy;
               bestFilters = filters;
            }
         }
   return writePNGWith(bitmap, stream, bestLevel, bestStrategy, bestFilters);
}

bool writePNGStored(GBitmap* bitmap, Stream& stream)
{
   return writePNGWith(bitmap, stream, 0, 0, PNG_FILTER_NONE);
}

// --- row-band writing -----------------------------------------------------------------------------

PNGRowWriter::~PNGRowWriter()
{
   // Releases libpng's state without finishing the file; a writer dropped before end() leaves it
   // incomplete.
   destroy();
}

// May be called repeatedly and at any stage: mPng is null when nothing is open, and mInfo is null
// when creating the info struct failed.
void PNGRowWriter::destroy()
{
   png_structp png = static_cast<png_structp>(mPng);
   png_infop info = static_cast<png_infop>(mInfo);
   if (png)
      libpng().png_destroy_write_struct(&png, info ? &info : nullptr);
   mPng = mInfo = nullptr;
   mActive = false;
}

// Beginning again abandons an unfinished image. libpng keeps the stream's address, so the stream
// must outlive the calls up to end().
bool PNGRowWriter::begin(GFXFormat format, S32 width, S32 height, Stream& stream, U32 compressionLevel)
{
   destroy();
   if (!isWritableFormat(format) || width <= 0 || height <= 0)
      return false;
   png_structp png = libpng().png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
   if (!png)
      return false;
   png_infop info = libpng().png_create_info_struct(png);
   // Stored before the setjmp so that destroy() finds both structs when an error jumps back.
   mPng = png;
   mInfo = info;
   if (!info)
   {
      destroy();
      return false;
   }
   if (setjmp(png_jmpbuf(png)))
   {
      destroy();
      return false;
   }
   libpng().png_set_write_fn(png, &stream, pngWriteData, pngFlush);
   setCompression(png, compressionLevel, 0, PNG_ALL_FILTERS);
   setHeader(png, info, format, U32(width), U32(height));
   libpng().png_write_info(png, info);
   mFormat = format;
   mWidth = U32(width);
   // Set last, so a failed begin leaves the writer inactive, and writeRows and end do nothing.
   mActive = true;
   return true;
}

// Rows are appended in call order. An image 100 rows high with a 32-row band bitmap takes calls
// with 32, 32, 32 and 4, the last using just the top of the bitmap.
bool PNGRowWriter::writeRows(GBitmap* bitmap, U32 rowCount)
{
   if (!mActive || !bitmap || !bitmap->getBits() || bitmap->getFormat() != mFormat ||
       bitmap->getWidth() != mWidth)
      return false;
   png_structp png = static_cast<png_structp>(mPng);
   // Armed anew because the frame that begin saved has returned. After an error the writer is
   // destroyed, so later bands are refused.
   if (setjmp(png_jmpbuf(png)))
   {
      destroy();
      return false;
   }
   const U32 rows = rowCount < bitmap->getHeight() ? rowCount : bitmap->getHeight();
   for (U32 y = 0; y < rows; y++)
      libpng().png_write_row(png, bitmap->getAddress(0, S32(y)));
   return true;
}

void PNGRowWriter::end()
{
   if (!mActive)
      return;
   png_structp png = static_cast<png_structp>(mPng);
   // An error while finishing falls through to destroy() as success does. With no result to
   // return, the console line from pngError is its one sign.
   if (setjmp(png_jmpbuf(png)) == 0)
      libpng().png_write_end(png, static_cast<png_infop>(mInfo));
   destroy();
}
