/*
 * Holds the one installed window interface as a pointer it never deletes.
 */
#include "platform/platformWindowSeam.h"

namespace
{
PlatformWindowSeam* gSeam = nullptr;
}

PlatformWindowSeam* PlatformWindowSeam::get()
{
   return gSeam;
}

void PlatformWindowSeam::install(PlatformWindowSeam* seam)
{
   gSeam = seam;
}
