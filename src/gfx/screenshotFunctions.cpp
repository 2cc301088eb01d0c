// The script face of screenshots.

#include "console/console.h"
#include "console/engineAPI.h"
#include "gfx/screenshot.h"

// The argument lists keep the spelling of the exports' prototypes.
// clang-format off
DefineEngineFunction(screenShot, void, ( const char *file, const char *format, U32 tileCount, F32 tileOverlap ), ( 1, 0 ),
   "Takes a screenshot with optional tiling to produce huge screenshots.\n@param file The output image file path.\n"
   "@param format Either JPEG or PNG.\n@param tileCount If greater than 1 will tile the current screen size to take "
   "a large format screenshot.\n@param tileOverlap The amount of horizontal and vertical overlap between the tiles "
   "used to remove tile edge artifacts from post effects.\n@ingroup GFX\n")
{
   if (!gScreenShot)
   {
      Con::errorPrintf("Screenshot module not initialized by device");
      return;
   }
   gScreenShot->setPending(file, format, tileCount, tileOverlap);
}
// clang-format on
