#pragma once

// PNGRowWriter: writes one PNG file band by band, for images too large to hold at once (tiled
// screenshots): begin with the size, hand the rows of each band in turn, end.

#include "gfx/gfxFormat.h"
#include "platform/types.h"

class GBitmap;
class Stream;

/// Writes the bitmap without compression: stored deflate blocks and no row filters. The file is
/// about as large as the pixels, and reads back several times faster than a compressed one (the
/// inflater copies stored blocks, where compressed rows decode a byte at a time).
bool writePNGStored(GBitmap* bitmap, Stream& stream);

class PNGRowWriter
{
public:
   PNGRowWriter() = default;
   ~PNGRowWriter();
   PNGRowWriter(const PNGRowWriter&) = delete;
   PNGRowWriter& operator=(const PNGRowWriter&) = delete;

   /// Writes the header for an image of the format and size; the formats are those writePNG takes.
   bool begin(GFXFormat format, S32 width, S32 height, Stream& stream, U32 compressionLevel);
   /// Writes the first min(rowCount, height) rows of the bitmap's level 0, which must have the
   /// format and width given to begin.
   bool writeRows(GBitmap* bitmap, U32 rowCount);
   /// Finishes the file.
   void end();
   bool isActive() const { return mActive; }

private:
   void destroy();

   void* mPng = nullptr;
   void* mInfo = nullptr;
   GFXFormat mFormat = GFXFormatR8G8B8;
   U32 mWidth = 0;
   bool mActive = false;
};
