// The console functions that fill the animation database's global tables.

#include "console/console.h"
#include "game/timeline/animDatabase.h"

#include <cstdlib>

// Console arguments are text: types are read as base-10 integers and the time as a float, and text
// that is no number reads as 0. The returned bool is dropped.
ConsoleFunction(registerBespokeTransition, void, 4, 4, "")
{
   registerBespokeTransition(S32(std::strtol(argv[1], nullptr, 10)), S32(std::strtol(argv[2], nullptr, 10)),
                             F32(std::atof(argv[3])));
}

ConsoleFunction(registerOptionalAnimType, void, 2, 2, "")
{
   registerOptionalAnimType(S32(std::strtol(argv[1], nullptr, 10)));
}

ConsoleFunction(registerStarkLocoDataAnim, void, 2, 2, "")
{
   registerStarkLocoDataAnim(argv[1]);
}
