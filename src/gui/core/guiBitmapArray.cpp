/*
 * Cuts a picture into cells along its separator colour and turns each cell into a piece for the
 * atlas packer. collectPieces drives the whole path: it loads the image, cut finds the rectangles,
 * makePiece copies each one into a bitmap of its own, and hasPiece stops an image that was already
 * collected. A piece owns its bitmap, and the separate bitmap list only borrows the pointer. The
 * two counters are shared by all cuts and only grow, so the cost of one cut is the difference
 * between two readings.
 */
#include "gui/core/guiBitmapArray.h"

#include "core/util/path.h"
#include "core/util/str.h"
#include "core/util/vectorGrowth.h"
#include "gfx/bitmap/gBitmap.h"
#include "gui/utility/textureAtlas.h"
#include "math/mColor.h"

#include <vector>

namespace
{
// Counts the calls to isSeparator. The corner read in cut and the colour test in makePiece go to
// the bitmap directly and are not included.
U64 gPixelsRead = 0;
U64 gCellsMoved = 0;

bool isSeparator(const GBitmap& bitmap, U32 x, U32 y, const ColorI& separator)
{
   gPixelsRead++;
   ColorI color;
   // A pixel that cannot be read ends runs as the separator does.
   return !bitmap.readPixel(x, y, color) || color == separator;
}

/// Appends a cell: a striped skin has millions of cells.
void appendCell(Vector<RectI>& cells, const RectI& cell)
{
   gCellsMoved += appendDoubling(cells, cell);
}
} // namespace

U64 GuiBitmapArray::pixelsRead()
{
   return gPixelsRead;
}

U64 GuiBitmapArray::cellsMoved()
{
   return gCellsMoved;
}

bool GuiBitmapArray::cut(const GBitmap& bitmap, Vector<RectI>& cells)
{
   cells.clear();
   ColorI separator;
   // The list was cleared above, so a failed cut leaves no stale cells behind.
   if (!bitmap.readPixel(0, 0, separator))
      return false;
   const U32 width = bitmap.getWidth() ? bitmap.getWidth() : 1;
   const U32 height = bitmap.getHeight() ? bitmap.getHeight() : 1;
   // Per column, the first separator at or below the row where its last walk started. Rows only
   // grow, so each column is walked down once in all: the cut is linear in the pixels, not cubic
   // in a striped image.
   std::vector<U32> below(width, 0);
   // Gives the row where the run in column x that contains top ends. If an earlier walk stopped at
   // row 9 and top is 12, the walk resumes at 12; if it stopped at row 20, the answer is 20
   // without another read, because no separator lies in between.
   auto bottomOf = [&](U32 x, U32 top)
   {
      U32& bottom = below[x];
      if (bottom < top)
         bottom = top;
      while (bottom < height && !isSeparator(bitmap, x, bottom, separator))
         bottom++;
      return bottom;
   };
   U32 y = 0;
   while (y < height)
   {
      // Column 0 alone decides whether a band of cells starts here. A picture whose left column is
      // all separator is cut successfully into no cells.
      if (isSeparator(bitmap, 0, y, separator))
      {
         y++;
         continue;
      }
      // Cells are looked for only along the band's first row. If that row reads A A S B B B, with
      // S the separator, the cells start at x 0 with width 2 and at x 3 with width 3.
      U32 x = 0;
      while (x < width)
      {
         if (isSeparator(bitmap, x, y, separator))
         {
            x++;
            continue;
         }
         U32 right = x;
         while (right < width && !isSeparator(bitmap, right, y, separator))
            right++;
         // The height is measured down the cell's left column only, so cells of one band may
         // differ in height.
         const U32 bottom = bottomOf(x, y);
         appendCell(cells, RectI(S32(x), S32(y), S32(right - x), S32(bottom - y)));
         x = right;
      }
      // Column 0 also ends the band: its next separator row is where the search for another band
      // starts.
      while (y < height && !isSeparator(bitmap, 0, y, separator))
         y++;
   }
   return true;
}

TextureAtlasImage* GuiBitmapArray::makePiece(const GBitmap& source, const RectI& cell, StringTableEntry name,
                                             S32 index, S32 solidSize)
{
   if (cell.point.x < 0 || cell.point.y < 0 || cell.extent.x <= 0 || cell.extent.y <= 0 ||
       cell.point.x + cell.extent.x > S32(source.getWidth()) ||
       cell.point.y + cell.extent.y > S32(source.getHeight()))
      return nullptr;
   GBitmap* pixels = new GBitmap(U32(cell.extent.x), U32(cell.extent.y), false, source.getFormat());
   pixels->copyRegion(&source, cell, Point2I(0, 0));

   TextureAtlasImage* piece = new TextureAtlasImage();
   piece->index = index;
   piece->name = name;
   piece->width = cell.extent.x;
   piece->height = cell.extent.y;
   piece->packedWidth = U32(cell.extent.x);
   piece->packedHeight = U32(cell.extent.y);

   ColorI first;
   // A one-pixel cell counts as solid. An unreadable pixel makes the cell not solid, so its copied
   // pixels are kept.
   bool solid = pixels->readPixel(0, 0, first);
   for (U32 y = 0; solid && y < pixels->getHeight(); y++)
      for (U32 x = 0; solid && x < pixels->getWidth(); x++)
      {
         ColorI color;
         solid = pixels->readPixel(x, y, color) && color == first;
      }
   // With a solidSize of 0 or less, a cell of one colour keeps its own size and is not marked
   // solid.
   if (solid && solidSize > 0)
   {
      delete pixels;
      pixels = new GBitmap(U32(solidSize), U32(solidSize), false, source.getFormat());
      pixels->fill(first);
      piece->width = piece->height = solidSize;
      piece->packedWidth = piece->packedHeight = U32(solidSize);
      piece->solid = 1;
   }
   piece->bitmap = pixels;
   return piece;
}

bool GuiBitmapArray::hasPiece(const Vector<TextureAtlasImage*>& pieces, StringTableEntry name)
{
   // Compares table entries, not text, so the name must come from the intern table as those of
   // collectPieces do.
   for (const TextureAtlasImage* piece : pieces)
      if (piece->name == name)
         return true;
   return false;
}

void GuiBitmapArray::collectPieces(StringTableEntry path, Vector<TextureAtlasImage*>& pieces,
                                   Vector<GBitmap*>& bitmaps, S32 solidSize)
{
   Resource<GBitmap> source = GBitmap::load(Korvex::Path(path));
   Vector<RectI> cells;
   if (!source.getPointer() || !cut(*source.getPointer(), cells))
      return;
   for (U32 i = 0; i < cells.size(); i++)
   {
      StringTableEntry name = gInternTable->intern(String::formatted("%s/%u", path, i).chars());
      // Only the first name is tested: "<path>/0" in the list means that this image was collected
      // before.
      if (i == 0 && hasPiece(pieces, name))
         return;
      // The index continues the shared list while the name counts within the image. With 4 pieces
      // listed, the first cell gets index 4 and a name ending in "/0".
      TextureAtlasImage* piece =
          makePiece(*source.getPointer(), cells[i], name, S32(pieces.size()), solidSize);
      if (!piece)
         continue;
      pieces.push_back(piece);
      bitmaps.push_back(piece->bitmap);
   }
}
