#pragma once

// Bitmap arrays: a picture holding several images (cells) separated by rows and columns of one
// colour, the colour of its top-left pixel. Profiles and nine-part images cut their pictures this
// way, and both hand their cells to the atlas packer as pieces.

#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "math/mRect.h"

class GBitmap;
struct TextureAtlasImage;

namespace GuiBitmapArray
{
/// Cuts the bitmap into cells, row by row from the top and left to right within a row. False (and
/// no cells) when the separator colour cannot be read.
bool cut(const GBitmap& bitmap, Vector<RectI>& cells);
/// Pixels read by cut() since start: a cut reads each pixel a few times, however it is striped.
U64 pixelsRead();
/// Cells cut() copied into new storage as its list grew, since start.
U64 cellsMoved();

/// A piece for the atlas packer holding the cell's pixels, numbered 'index' and named 'name'. A
/// cell of one colour becomes a solid square of 'solidSize'. Null when the cell lies outside the
/// bitmap.
TextureAtlasImage* makePiece(const GBitmap& source, const RectI& cell, StringTableEntry name, S32 index,
                             S32 solidSize);

/// Whether a piece of that name is in the list.
bool hasPiece(const Vector<TextureAtlasImage*>& pieces, StringTableEntry name);

/// Cuts the image file at 'path' and appends its cells as pieces "<path>/<n>" to the packer's lists
/// (the bitmaps list shares the pieces' bitmaps, which the pieces own). Nothing when the image's
/// first piece is listed already or the image cannot be read or cut.
void collectPieces(StringTableEntry path, Vector<TextureAtlasImage*>& pieces, Vector<GBitmap*>& bitmaps,
                   S32 solidSize);
} // namespace GuiBitmapArray
