#pragma once

// The readers and writers behind the image-format table, and the stream hook the decoding
// libraries pull their bytes through. Everything else reaches them through GBitmap::readBitmap and
// GBitmap::writeBitmap.

#include "platform/types.h"

class GBitmap;
class Stream;

/// Reads 'count' bytes for a decoding library: the count on success, the bytes the position
/// advanced when the stream ends first, 0 on any other failure.
U32 imageStreamRead(Stream& stream, void* buffer, U32 count);

bool readBMP(Stream& stream, GBitmap* bitmap);
bool readGIF(Stream& stream, GBitmap* bitmap);
bool readJPEG(Stream& stream, GBitmap* bitmap);
bool readMNG(Stream& stream, GBitmap* bitmap);
bool readPNG(Stream& stream, GBitmap* bitmap);
bool readTGA(Stream& stream, GBitmap* bitmap);

/// R8G8B8 and A8 bitmaps of at most 4096 rows, at the library's default quality.
bool writeJPEG(GBitmap* bitmap, Stream& stream, U32 compressionLevel);
/// A8 (grey), R5G6B5 (16-bit grey), R8G8B8, R8G8B8A8 and R8G8B8X8 (written with alpha). Levels 0-9
/// compress with that zlib level; 10 and above search all levels, strategies and filters for the
/// smallest file.
bool writePNG(GBitmap* bitmap, Stream& stream, U32 compressionLevel);
