#pragma once

// DXT block compression of four-byte RGBA levels, shared by bitmaps and DDS files, and the decoding
// that checks it.

#include "gfx/gfxFormat.h"

/// Bytes of a DXT level: blocks down x blocks across x block bytes, where a side s = size >> level
/// counts (s + 3) / 4 blocks, and 1 block when s is 0.
U32 dxtLevelSize(GFXFormat format, U32 width, U32 height, U32 level);

/// Compresses one level of four-byte pixels into dxtLevelSize bytes at 'blocks': the DXT1 kind for
/// DXT1, the DXT3 kind for DXT2 and DXT3, the DXT5 kind for DXT4 and DXT5 (and their sRGB twins),
/// always with the range fit; colour weighted by alpha when asked.
void dxtCompressLevel(const U8* rgba, U32 width, U32 height, GFXFormat format, bool weightByAlpha,
                      void* blocks);

/// Decodes one level of DXT blocks of the format's kind into width x height four-byte RGBA pixels.
void dxtDecompressLevel(const void* blocks, U32 width, U32 height, GFXFormat format, U8* rgba);
