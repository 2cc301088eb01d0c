// Script face of the game's angle and plane helpers: the game's math console functions.

#include "console/console.h"
#include "console/stringStack.h"
#include "game/world/angleGeometry.h"
#include "math/mathUtils.h"

#include <cstdio>
#include <cstdlib>

using namespace GameMath;

namespace
{
F32 argFloat(const char* text)
{
   // Text that does not start with a number reads as 0, and anything after the number is ignored.
   return F32(std::strtod(text, nullptr));
}

Point3F argPoint(const char** argv)
{
   return Point3F(argFloat(argv[0]), argFloat(argv[1]), argFloat(argv[2]));
}

Point3F nearestOnSegment(const char** argv)
{
   // argv[0] is the function's name, so the point fills 1-3 and the segment's ends 4-6 and 7-9.
   // That is why both callers demand exactly 10 arguments.
   Point3F p = argPoint(argv + 1);
   Point3F a = argPoint(argv + 4);
   Point3F b = argPoint(argv + 7);
   Point3F nearest;
   MathUtils::nearestPointOnSegment(&nearest, a, b, p);
   return nearest;
}

const char* formatSum(F32 value)
{
   // Even the largest F32 printed with six decimals fits in 64 characters. The sum 1 + 2 comes out
   // as "3.000000".
   char* buffer = Con::reserveReturnBuffer(64);
   std::snprintf(buffer, 64, "%f", F64(value));
   return buffer;
}
} // namespace

ConsoleFunction(MathAdd, const char*, 3, 3, "")
{
   return formatSum(argFloat(argv[1]) + argFloat(argv[2]));
}

ConsoleFunction(MathSub, const char*, 3, 3, "")
{
   return formatSum(argFloat(argv[1]) - argFloat(argv[2]));
}

ConsoleFunction(closestPointOnSegment, const char*, 10, 10, "")
{
   Point3F nearest = nearestOnSegment(argv);
   char* buffer = Con::reserveReturnBuffer(96);
   std::snprintf(buffer, 96, "%f %f %f", F64(nearest.x), F64(nearest.y), F64(nearest.z));
   return buffer;
}

ConsoleFunction(distToEdgeSquared, F32, 10, 10, "")
{
   Point3F nearest = nearestOnSegment(argv);
   Point3F p = argPoint(argv + 1);
   // The result stays squared, so compare it with a squared radius.
   return (p - nearest).lenSquared();
}

ConsoleFunction(distanceBetweenAngles, F32, 3, 3, "")
{
   // Both angles are wrapped first, so 170 and -170 give 20.
   return angleDistance(argFloat(argv[1]), argFloat(argv[2]));
}

ConsoleFunction(pointBetweenTwoAngles, F32, 4, 4, "")
{
   // Unlike the distance, the blend takes the angles unwrapped; pass them within [-180, 180].
   return angleLerp(argFloat(argv[1]), argFloat(argv[2]), argFloat(argv[3]));
}

ConsoleFunction(doBreak, void, 1, 1, "")
{
   // Prints an error line and returns; the script carries on.
   Con::errorPrintf("break");
}
