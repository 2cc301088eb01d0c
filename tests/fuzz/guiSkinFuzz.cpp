// Fuzz target: any bytes as the picture of a GUI skin, a profile whose bitmap is an array of
// images, loaded as a control using the profile wakes. Every cell cut from it lies within the
// picture and is not empty, and a picture that cannot be read leaves no cells.

#include "gui/core/guiControlProfile.h"

#include "console/scriptEval.h"
#include "console/sim.h"
#include "gfx/gfxTextureObject.h"
#include "gui/utility/textureAtlasCache.h"
#include "guiFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startGuiEngineForFuzzing();
   // Each input is cut alone: no atlas file of the profiles is packed or written.
   TextureAtlasCache::smEnabled = false;
   mountFuzzVolume("skz");
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1 << 17)
      return 0;
   // A file of its own for each input: a picture that failed to load is remembered by its name.
   static U32 inputs = 0;
   const std::string name = "skz:/skin" + std::to_string(inputs++);
   if (!writeFuzzFile((name + ".png").c_str(), data, size))
      std::abort();
   Con::evaluateScript(("new GuiControlProfile(FuzzSkin) { fontType = \"Arial\"; fontSize = 14; bitmap = \"" +
                        name + "\"; hasBitmapArray = true; };")
                           .c_str());
   GuiControlProfile* profile = Sim::lookupObjectOf<GuiControlProfile>("FuzzSkin");
   if (!profile)
      std::abort();
   profile->incLoadCount();
   GFXTextureObject* texture = profile->texture();
   const S32 width = texture ? S32(texture->getBitmapSize().x) : 0;
   const S32 height = texture ? S32(texture->getBitmapSize().y) : 0;
   if (!texture && profile->bitmapArrayCount() != 0)
      std::abort();
   for (const RectI& cell : profile->bitmapArrayRects())
      if (cell.extent.x <= 0 || cell.extent.y <= 0 || cell.point.x < 0 || cell.point.y < 0 ||
          cell.point.x + cell.extent.x > width || cell.point.y + cell.extent.y > height)
         std::abort();
   profile->decLoadCount();
   profile->deleteObject();
   return 0;
}
