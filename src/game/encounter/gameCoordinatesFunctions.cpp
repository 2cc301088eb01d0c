// Script face of the game and engine coordinate conversions.

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/stringStack.h"
#include "game/encounter/gameCoordinates.h"
#include "math/mathTypes.h"

#include <cstdio>

namespace
{
Point3F readPoint3(const char* text)
{
   Point3F p(0.0f, 0.0f, 0.0f);
   std::sscanf(text, "%f %f %f", &p.x, &p.y, &p.z);
   return p;
}
} // namespace

// The host's export takes the two points themselves, so its prototype names their type.
DefineEngineFunctionWithLimits(setEncounterRenderOffset, void, (Point3F newOffset, Point3F newScale), , 3, 3,
                               "Set new encounter render offset")
{
   applyEncounterRenderOffset(newOffset, newScale);
}

ConsoleFunction(ostrimCoordToKorvexCoord2D, const char*, 2, 2, "")
{
   Point2F p(0.0f, 0.0f);
   std::sscanf(argv[1], "%f %f", &p.x, &p.y);
   return Con::point2FToArgBuffer(gameToWorldCoord2D(p, true));
}

ConsoleFunction(ostrimCoordToKorvexCoord, const char*, 2, 2, "")
{
   return Con::point3FToArgBuffer(gameToWorldCoord(readPoint3(argv[1]), true));
}
