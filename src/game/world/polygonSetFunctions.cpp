// Script face of polygon sets.

#include "console/console.h"

ConsoleFunction(testRect, void, 2, 2, "")
{
   Con::normalPrintf("R1 contains r2 ? %s. R1 overlaps r2 ? %s", "Y", "Y");
   Con::normalPrintf("R1 contains r2 ? %s. R1 overlaps r2 ? %s", "N", "Y");
}
