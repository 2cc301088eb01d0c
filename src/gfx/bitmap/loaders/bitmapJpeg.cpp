// JPEG files through libjpeg (6b interface).
//
// The library's own error handler ends the process; ours reports the message and jumps back to the
// setjmp of the call that started the work, which then fails. The functions holding that setjmp
// keep no object with a destructor. Bytes pass through source and destination managers with a
// 4096-byte buffer over the stream.
//
// A file whose data ends early is refused: the library's warnings that the file or a data segment
// ended prematurely are errors here. A single-scan Huffman file (the usual kind) is also measured
// against its size before the pixels are allocated: every block costs at least two bits, so a small
// file never claims a large bitmap. Files of several scans are read whole by the library first.

#include "core/stream/stream.h"
#include "core/util/consoleSeam.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/bitmap/loaders/imageLoaders.h"
#include "platform/platformDlibrary.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include <jerror.h>

// libjpeg, opened at the first JPEG read or written: a run that touches no JPEG image never loads it.
#define KORVEX_JPEG_FUNCTIONS(X)                                                                             \
   X(jpeg_CreateCompress)                                                                                    \
   X(jpeg_CreateDecompress)                                                                                  \
   X(jpeg_destroy_compress)                                                                                  \
   X(jpeg_destroy_decompress)                                                                                \
   X(jpeg_finish_compress)                                                                                   \
   X(jpeg_finish_decompress)                                                                                 \
   X(jpeg_read_header)                                                                                       \
   X(jpeg_read_scanlines)                                                                                    \
   X(jpeg_resync_to_restart)                                                                                 \
   X(jpeg_set_defaults)                                                                                      \
   X(jpeg_start_compress)                                                                                    \
   X(jpeg_start_decompress)                                                                                  \
   X(jpeg_std_error)                                                                                         \
   X(jpeg_write_scanlines)

namespace
{
KORVEX_LIBRARY_TABLE(JpegLibrary, KORVEX_JPEG_FUNCTIONS)
KORVEX_REQUIRED_LIBRARY(JpegLibrary, KORVEX_JPEG_FUNCTIONS, libjpeg, "libjpeg.so.62")
} // namespace

namespace
{
const U32 kBufferSize = 4096;

struct JpegErrorManager
{
   jpeg_error_mgr pub;
   jmp_buf jump;
   void (*libraryEmit)(j_common_ptr, int);
};

struct JpegSource
{
   jpeg_source_mgr pub;
   Stream* stream;
   bool startOfFile;
   JOCTET buffer[kBufferSize];
};

struct JpegDestination
{
   jpeg_destination_mgr pub;
   Stream* stream;
   JOCTET buffer[kBufferSize];
};

void jpegErrorExit(j_common_ptr info)
{
   char message[JMSG_LENGTH_MAX];
   (*info->err->format_message)(info, message);
   Con::errorPrintf(info->is_decompressor ? "Error reading JPEG file:\n %s" : "Error writing JPEG file:\n %s",
                    message);
   longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

void jpegOutputMessage(j_common_ptr info)
{
   char message[JMSG_LENGTH_MAX];
   (*info->err->format_message)(info, message);
   Con::warnPrintf("JPEG: %s", message);
}

/// Warnings (level -1) that the data ended early end the work as errors do; the rest go to the
/// library's own handling.
void jpegEmitMessage(j_common_ptr info, int level)
{
   const int code = info->err->msg_code;
   if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
      (*info->err->error_exit)(info);
   reinterpret_cast<JpegErrorManager*>(info->err)->libraryEmit(info, level);
}

void installErrorManager(j_common_ptr info, JpegErrorManager& manager)
{
   info->err = libjpeg().jpeg_std_error(&manager.pub);
   manager.pub.error_exit = jpegErrorExit;
   manager.pub.output_message = jpegOutputMessage;
   manager.libraryEmit = manager.pub.emit_message;
   manager.pub.emit_message = jpegEmitMessage;
}

/// Whether a single-scan Huffman file is too small for its blocks: each needs a DC and an AC code of
/// at least one bit. Only known once decompression has started.
bool tooSmallForItsBlocks(const jpeg_decompress_struct& info, Stream& stream)
{
   if (info.progressive_mode || info.arith_code || info.comps_in_scan != info.num_components ||
       !stream.supports(Stream::StreamPosition))
      return false;
   const U64 blocks = U64(info.MCUs_per_row) * info.MCU_rows_in_scan * U64(info.blocks_in_MCU);
   return U64(stream.totalSize()) * 4 < blocks;
}

// --- source ---

void sourceInit(j_decompress_ptr info)
{
   reinterpret_cast<JpegSource*>(info->src)->startOfFile = true;
}

boolean sourceFill(j_decompress_ptr info)
{
   JpegSource* source = reinterpret_cast<JpegSource*>(info->src);
   U32 count = imageStreamRead(*source->stream, source->buffer, kBufferSize);
   if (count == 0)
   {
      if (source->startOfFile)
         ERREXIT(info, JERR_INPUT_EMPTY);
      // A truncated file: end it with an EOI marker so the decoder finishes what it has.
      WARNMS(info, JWRN_JPEG_EOF);
      source->buffer[0] = 0xFF;
      source->buffer[1] = JPEG_EOI;
      count = 2;
   }
   source->pub.next_input_byte = source->buffer;
   source->pub.bytes_in_buffer = count;
   source->startOfFile = false;
   return TRUE;
}

void sourceSkip(j_decompress_ptr info, long count)
{
   JpegSource* source = reinterpret_cast<JpegSource*>(info->src);
   while (count > long(source->pub.bytes_in_buffer))
   {
      count -= long(source->pub.bytes_in_buffer);
      sourceFill(info);
   }
   if (count > 0)
   {
      source->pub.next_input_byte += count;
      source->pub.bytes_in_buffer -= size_t(count);
   }
}

void sourceTerm(j_decompress_ptr) {}

void attachSource(j_decompress_ptr info, JpegSource& source, Stream& stream)
{
   source.stream = &stream;
   source.pub.init_source = sourceInit;
   source.pub.fill_input_buffer = sourceFill;
   source.pub.skip_input_data = sourceSkip;
   source.pub.resync_to_restart = libjpeg().jpeg_resync_to_restart;
   source.pub.term_source = sourceTerm;
   source.pub.bytes_in_buffer = 0;
   source.pub.next_input_byte = nullptr;
   info->src = &source.pub;
}

// --- destination ---

void destinationInit(j_compress_ptr info)
{
   JpegDestination* destination = reinterpret_cast<JpegDestination*>(info->dest);
   destination->pub.next_output_byte = destination->buffer;
   destination->pub.free_in_buffer = kBufferSize;
}

boolean destinationEmpty(j_compress_ptr info)
{
   JpegDestination* destination = reinterpret_cast<JpegDestination*>(info->dest);
   if (!destination->stream->writeBytes(kBufferSize, destination->buffer))
      ERREXIT(info, JERR_FILE_WRITE);
   destination->pub.next_output_byte = destination->buffer;
   destination->pub.free_in_buffer = kBufferSize;
   return TRUE;
}

void destinationTerm(j_compress_ptr info)
{
   JpegDestination* destination = reinterpret_cast<JpegDestination*>(info->dest);
   const U32 count = kBufferSize - U32(destination->pub.free_in_buffer);
   if (count && !destination->stream->writeBytes(count, destination->buffer))
      ERREXIT(info, JERR_FILE_WRITE);
}

void attachDestination(j_compress_ptr info, JpegDestination& destination, Stream& stream)
{
   destination.stream = &stream;
   destination.pub.init_destination = destinationInit;
   destination.pub.empty_output_buffer = destinationEmpty;
   destination.pub.term_destination = destinationTerm;
   info->dest = &destination.pub;
}
} // namespace

bool readJPEG(Stream& stream, GBitmap* bitmap)
{
   jpeg_decompress_struct info = {};
   JpegErrorManager errors;
   JpegSource source;
   installErrorManager(reinterpret_cast<j_common_ptr>(&info), errors);
   if (setjmp(errors.jump))
   {
      libjpeg().jpeg_destroy_decompress(&info);
      bitmap->deallocate();
      return false;
   }
   libjpeg().jpeg_CreateDecompress(&info, JPEG_LIB_VERSION, sizeof(info));
   // The decoder's own buffers (whole-image coefficients of progressive files) stay within the
   // bitmap limit; beyond it the library fails instead of allocating.
   info.mem->max_memory_to_use = long(GBitmap::getAllocationLimit());
   attachSource(&info, source, stream);
   libjpeg().jpeg_read_header(&info, TRUE);

   GFXFormat format;
   if (info.out_color_space == JCS_GRAYSCALE)
      format = GFXFormatA8;
   else if (info.out_color_space == JCS_RGB)
      format = GFXFormatR8G8B8;
   else
   {
      Con::errorPrintf("readJPEG - only greyscale and RGB images are read");
      libjpeg().jpeg_destroy_decompress(&info);
      return false;
   }
   if (!GBitmap::checkAllocation(info.image_width, info.image_height, GBitmap::bytesPerPixelOf(format),
                                 "readJPEG"))
   {
      libjpeg().jpeg_destroy_decompress(&info);
      return false;
   }
   libjpeg().jpeg_start_decompress(&info);
   if (tooSmallForItsBlocks(info, stream))
   {
      // Reported as the library reports the file ending early.
      info.err->msg_code = JWRN_JPEG_EOF;
      (*info.err->error_exit)(reinterpret_cast<j_common_ptr>(&info));
   }
   bitmap->deallocate();
   bitmap->allocatePixels(info.output_width, info.output_height, false, format);
   while (info.output_scanline < info.output_height)
   {
      JSAMPROW row = bitmap->getAddress(0, S32(info.output_scanline));
      if (libjpeg().jpeg_read_scanlines(&info, &row, 1) != 1)
      {
         // Only a suspending source returns no row, and ours never suspends.
         bitmap->deallocate();
         libjpeg().jpeg_destroy_decompress(&info);
         return false;
      }
   }
   libjpeg().jpeg_finish_decompress(&info);
   libjpeg().jpeg_destroy_decompress(&info);
   bitmap->setHasTransparency(false);
   return true;
}

bool writeJPEG(GBitmap* bitmap, Stream& stream, U32 compressionLevel)
{
   const GFXFormat format = bitmap->getFormat();
   if ((format != GFXFormatR8G8B8 && format != GFXFormatA8) || !bitmap->getBits() ||
       bitmap->getHeight() > 4096)
      return false;

   jpeg_compress_struct info = {};
   JpegErrorManager errors;
   JpegDestination destination;
   installErrorManager(reinterpret_cast<j_common_ptr>(&info), errors);
   if (setjmp(errors.jump))
   {
      libjpeg().jpeg_destroy_compress(&info);
      return false;
   }
   libjpeg().jpeg_CreateCompress(&info, JPEG_LIB_VERSION, sizeof(info));
   attachDestination(&info, destination, stream);
   info.image_width = bitmap->getWidth();
   info.image_height = bitmap->getHeight();
   info.input_components = int(bitmap->getBytesPerPixel());
   info.in_color_space = format == GFXFormatA8 ? JCS_GRAYSCALE : JCS_RGB;
   libjpeg().jpeg_set_defaults(&info);
   libjpeg().jpeg_start_compress(&info, TRUE);
   while (info.next_scanline < info.image_height)
   {
      JSAMPROW row = bitmap->getAddress(0, S32(info.next_scanline));
      libjpeg().jpeg_write_scanlines(&info, &row, 1);
   }
   libjpeg().jpeg_finish_compress(&info);
   libjpeg().jpeg_destroy_compress(&info);
   return true;
}
