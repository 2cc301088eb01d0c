#pragma once

// The bitmap code's raw pixel routines, reached through process-wide pointers so that processor
// start-up can put faster equivalents in their place.
//
// Downsamplers are called with (source level, destination level, destination height, destination
// width); both sizes are at least 1, the source row is twice the destination width long and every
// destination pixel comes from the 2 x 2 source block at twice its row and column.
//
// Converters are called with (source, destination, pixel count). The 5-5-5-1 converter may be
// given the same buffer for both: it writes each pixel no further on than the one it reads.

#include "platform/types.h"

/// 5-5-5-1 words: each 5-bit channel is the sum of the block's four values shifted right by 2;
/// the alpha bit of the result is 0.
extern void (*bitmapExtrude5551)(const void* source, void* destination, U32 height, U32 width);
/// Three bytes per pixel: each byte (a + b + c + d + 2) >> 2.
extern void (*bitmapExtrudeRGB)(const void* source, void* destination, U32 height, U32 width);
/// Four bytes per pixel: each byte (a + b + c + d + 2) >> 2.
extern void (*bitmapExtrudeRGBA)(const void* source, void* destination, U32 height, U32 width);

/// RGB bytes to 5-5-5-1 words: ((r >> 3) << 11) + ((g >> 3) << 6) + ((b >> 3) << 1) + 1.
extern void (*bitmapConvertRGBTo5551)(const U8* source, U16* destination, U32 pixels);
/// RGB bytes to four-byte pixels whose fourth byte is 255.
extern void (*bitmapConvertRGBToRGBX)(const U8* source, U8* destination, U32 pixels);
/// Four-byte pixels to RGB bytes, dropping the fourth byte.
extern void (*bitmapConvertRGBXToRGB)(const U8* source, U8* destination, U32 pixels);
/// Alpha bytes to four-byte pixels (0, 0, 0, alpha).
extern void (*bitmapConvertA8ToRGBA)(const U8* source, U8* destination, U32 pixels);
