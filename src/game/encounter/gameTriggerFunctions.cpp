// Script face of zones: the location type at a point.

#include "console/console.h"
#include "game/encounter/gameTrigger.h"

#include <cstdlib>

ConsoleFunction(c_locationTypeHere, void, 3, 3, "")
{
   Point2F point(F32(std::atof(argv[1])), F32(std::atof(argv[2])));
   Con::errorPrintf("This location type is: %s", locationTypeName(locationTypeAt(point)));
}
