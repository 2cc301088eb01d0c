#pragma once

// Mip-level downsampling routines of the bitmap code. Each is called with (source level,
// destination level, destination height, destination width); both sizes are at least 1 and
// every destination pixel comes from the 2 x 2 source block at twice its row and column.

#include "platform/types.h"

extern void (*bitmapExtrude5551)(const void* source, void* destination, U32 height, U32 width);
extern void (*bitmapExtrudeRGB)(const void* source, void* destination, U32 height, U32 width);
