#pragma once

// What the GUI fuzz targets start before their first input: the engine as the network targets
// start it, the system's fonts without a cache written, the null device, and the profiles every
// control needs, with "FuzzText" ("Arial" 14) for the controls under test.

#include "console/scriptEval.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gui/core/guiControlProfile.h"
#include "netFuzzSupport.h"
#include "platform/platformFont.h"

#include <cstdlib>

/// fontconfig's configuration parser, run once for the process at the first font, loses a few
/// small blocks of its own (the unit tests' leak suppressions name it too).
extern "C" const char* __lsan_default_suppressions()
{
   return "leak:libfontconfig.so\n";
}

inline void startGuiEngineForFuzzing()
{
   startNetEngineForFuzzing();
   if (!Platform::createFontDeviceContext())
      std::abort();
   Con::writeBoolVariable("$Platform::saveFonts", false);
   new GFXNullDevice;
   Con::evaluateScript("new GuiControlProfile(GuiDefaultProfile) { fontType = \"Arial\"; fontSize = 14; };"
                       "new GuiControlProfile(GuiTooltipProfile) { fontType = \"Arial\"; fontSize = 14; };"
                       "new GuiControlProfile(FuzzText) { fontType = \"Arial\"; fontSize = 14; canKeyFocus = true;"
                       "   tab = true; };");
}
