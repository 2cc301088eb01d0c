#pragma once

// Generated bitmap-array pictures for the GUI tests: cells of one colour each on a red separator,
// cut by GuiControlProfile::constructBitmapArray in reading order. Each cell's colour is computed
// from its number, so a pixel test can name the cell it expects.

#include "gui/guiTestSupport.h"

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
} // namespace GuiTest
