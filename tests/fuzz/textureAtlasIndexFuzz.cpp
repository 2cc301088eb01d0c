// Fuzz target: any bytes read as the texture-atlas index of the GUI's profile bitmaps
// ("art/gui/profileBitmaps.tai") and looked up for a bitmap as profiles and nine-part images do.
// Every cell taken must lie inside the packed image and its number within the cell limit.

#include "core/stream/memStream.h"
#include "core/strings/internTable.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/textureAtlas.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   InternTable::createGlobal();
   if (size > 0xFFFFFFFFu)
      return 0;
   U8 empty = 0;
   MemStream stream(U32(size), size ? const_cast<uint8_t*>(data) : &empty, true, false);
   TextureAtlas atlas;
   TextureAtlas::read(atlas, stream);
   const Point2I extent(256, 128);
   for (const char* bitmap : {"art/gui/button", "a", "ART/GUI/BUTTON"})
   {
      Vector<RectI> cells;
      GuiControlProfile::atlasCells(atlas, bitmap, extent, cells);
      if (cells.size() > GuiControlProfile::MaxAtlasCell + 1)
         std::abort();
      for (const RectI& cell : cells)
         if (cell.point.x < 0 || cell.point.y < 0 || cell.extent.x < 0 || cell.extent.y < 0 ||
             cell.point.x + cell.extent.x > extent.x || cell.point.y + cell.extent.y > extent.y)
            std::abort();
   }
   return 0;
}
