// The script face of bitmaps and DDS files.

#include "console/engineAPI.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/bitmap/gBitmap.h"

// The argument lists keep the spelling of the exports' prototypes.
// clang-format off
DefineEngineFunction(getBitmapInfo, String, ( const char *filename ), ,
                     "Returns image info in the following format: width TAB height TAB bytesPerPixel. It will "
                     "return an empty string if the file is not found.\n@ingroup Rendering\n")
{
   Resource<GBitmap> image = GBitmap::load(Korvex::Path(filename));
   if (!image.getPointer())
      return String();
   return String::formatted("%d\t%d\t%d", S32(image->getWidth()), S32(image->getHeight()),
                            S32(image->getBytesPerPixel()));
}

DefineEngineFunction(getActiveDDSFiles, S32, (), ,
                     "Returns the count of active DDSs files in memory.\n@ingroup Rendering\n")
{
   return S32(DDSFile::smActiveFiles);
}
// clang-format on
