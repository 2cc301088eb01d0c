// Fuzz target: any bytes read as a font cache file (".uft") on the null device. A font that reads
// is measured, wrapped and written back, which walks every glyph, sheet and mapped code it holds.

#include "core/stream/memStream.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gFont.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static GFXNullDevice* device = new GFXNullDevice;
   (void)device;
   if (size > 0xFFFFFFFFu)
      return 0;
   GBitmap::setAllocationLimit(16u << 20);
   U8 empty = 0;
   MemStream stream(U32(size), size ? const_cast<uint8_t*>(data) : &empty, true, false);
   GFont font;
   if (!font.read(stream))
      return 0;
   for (U32 code = 0; code < GFont::CodeCount; code++)
      if (font.mappedIndex(code) != -1)
         font.glyphFor(code);
   const UTF16 text[] = {'A', 'B', ' ', '\t', 0xFFFF, 0};
   font.wideTextWidthPreciseN(text, 5);
   font.breakPosition(text, 5, 20, true);
   Vector<U32> starts;
   Vector<U32> lengths;
   font.wrapText("AB BA\nA \xc3\xa9", 30, starts, lengths);
   MemStream out(4096, true, true);
   font.write(out);
   return 0;
}
