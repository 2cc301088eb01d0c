#pragma once

// Generated bitmap-array pictures for the GUI tests: cells of one colour each on a red separator,
// cut by GuiControlProfile::constructBitmapArray in reading order. Each cell's colour is computed
// from its number, so a pixel test can name the cell it expects.

#include "gui/guiTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace GuiTest
{
/// Cell n's colour: no channel at the separator's pure red.
inline ColorI cellColor(S32 n)
{
   return ColorI(U8(20 + (n * 37) % 200), U8(40 + (n * 11) % 200), U8(60 + n * 5), 255);
}

/// ImageMagick arguments for 'count' cells of w x h in rows of 'columns': a separator row above each
/// row of cells and a separator column after each cell. The cells take the colours of the cells
/// numbered from 'first'.
inline std::vector<std::string> cellPicture(S32 count, S32 columns, S32 w, S32 h, S32 first = 0)
{
   const S32 rows = (count + columns - 1) / columns;
   std::vector<std::string> args = {
       "-size", std::to_string(columns * (w + 1)) + "x" + std::to_string(1 + rows * (h + 1)), "xc:red"};
   for (S32 n = 0; n < count; n++)
   {
      const S32 x = (n % columns) * (w + 1), y = 1 + (n / columns) * (h + 1);
      const ColorI c = cellColor(first + n);
      args.insert(args.end(), {"-fill",
                               "rgb(" + std::to_string(c.red) + "," + std::to_string(c.green) + "," +
                                   std::to_string(c.blue) + ")",
                               "-draw",
                               "rectangle " + std::to_string(x) + "," + std::to_string(y) + " " +
                                   std::to_string(x + w - 1) + "," + std::to_string(y + h - 1)});
   }
   return args;
}

/// The ImageMagick colour text of a colour.
inline std::string magickColor(const ColorI& c)
{
   return "rgb(" + std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + ")";
}

/// Appends the draw of a filled rectangle to ImageMagick arguments.
inline void fillRect(std::vector<std::string>& args, const RectI& rect, const ColorI& color)
{
   args.insert(args.end(), {"-fill", magickColor(color), "-draw",
                            "rectangle " + std::to_string(rect.point.x) + "," + std::to_string(rect.point.y) +
                                " " + std::to_string(rect.point.x + rect.extent.x - 1) + "," +
                                std::to_string(rect.point.y + rect.extent.y - 1)});
}

/// A picture of pieces laid out row by row as the cutter reads them: a separator row above each
/// row and a separator column after each piece, each piece in cellColor of its number. A row is as
/// high as its first piece, which must be its tallest (the cutter steps down along column 0).
struct PiecePicture
{
   std::vector<std::string> args;
   std::vector<RectI> pieces;
};

inline PiecePicture piecePictureRows(const std::vector<std::vector<Point2I>>& rows)
{
   PiecePicture picture;
   S32 width = 1, height = 1;
   for (const auto& row : rows)
   {
      S32 rowWidth = 0;
      for (const Point2I& size : row)
         rowWidth += size.x + 1;
      width = std::max(width, rowWidth);
      height += row.front().y + 1;
   }
   picture.args = {"-size", std::to_string(width) + "x" + std::to_string(height), "xc:red"};
   S32 y = 1;
   for (const auto& row : rows)
   {
      S32 x = 0;
      for (const Point2I& size : row)
      {
         const RectI piece(Point2I(x, y), size);
         fillRect(picture.args, piece, cellColor(S32(picture.pieces.size())));
         picture.pieces.push_back(piece);
         x += size.x + 1;
      }
      y += row.front().y + 1;
   }
   return picture;
}

/// The same for a grid whose columns and rows have their own sizes.
inline PiecePicture piecePicture(const std::vector<S32>& widths, const std::vector<S32>& heights)
{
   std::vector<std::vector<Point2I>> rows;
   for (S32 h : heights)
   {
      rows.emplace_back();
      for (S32 w : widths)
         rows.back().push_back(Point2I(w, h));
   }
   return piecePictureRows(rows);
}

/// A nine-part picture with the pieces in their roles' order: corners c x c, edges e long and c
/// thick, the centre e x e.
inline PiecePicture ninePartPicture(S32 c, S32 e)
{
   return piecePictureRows({{Point2I(c, c), Point2I(c, c), Point2I(e, c)},
                            {Point2I(c, e), Point2I(c, e)},
                            {Point2I(c, c), Point2I(e, c), Point2I(c, c)},
                            {Point2I(e, e)}});
}
} // namespace GuiTest
