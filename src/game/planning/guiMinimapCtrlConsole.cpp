// The script face of the minimap: fitting it into a box, (un)initialising its view, remaking its
// render target and the test game zone.

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "game/planning/guiMinimapCtrl.h"

#include <cmath>
#include <cstdlib>
#include <strings.h>

ConsoleMethod(GuiMinimapCtrl, fitInBox, void, 4, 4, "")
{
   (void)argc;
   object->fitInBox(S32(std::strtol(argv[2], nullptr, 10)), S32(std::strtol(argv[3], nullptr, 10)));
}

ConsoleMethod(GuiMinimapCtrl, initialise, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
   object->initialiseView();
}

ConsoleMethod(GuiMinimapCtrl, testGZ, void, 3, 3, "")
{
   (void)argc;
   // "true" in any case, or a number other than 0 (NaN counts), asks for the tall zone.
   const char* value = argv[2];
   const bool tall =
       strcasecmp(value, "true") == 0 || std::atof(value) != 0.0 || std::isnan(std::atof(value));
   object->testGameZone(tall);
}

ConsoleMethod(GuiMinimapCtrl, uninitialise, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
   object->uninitialise();
}

// clang-format off
DefineEngineMethod(GuiMinimapCtrl, resetTarget, void, (), , "")
// clang-format on
{
   object->_setupTargets();
}
