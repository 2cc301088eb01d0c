#pragma once

// Start-up shared by the GUI benchmarks: the console in the game folder, the sim, and a font
// context whose fonts are made from the system's faces each run (nothing cached in the source tree).

#include "console/consoleTestSupport.h"
#include "console/sim.h"
#include "platform/platformFont.h"
#include "platformPOSIX/posixVolume.h"
#include "support/testPaths.h"

#include <cstdio>

namespace GuiBench
{
/// False, after a line naming the benchmark, when no font context can be made.
inline bool startConsoleWithFonts(const char* name)
{
   ConsoleTest::startConsole();
   Korvex::Win32::mountDrives();
   Korvex::FS::setWorkingPath(Korvex::Path(String(VL2Test::sourcePath("/game/").c_str())));
   Sim::startUp();
   if (!Platform::createFontDeviceContext())
   {
      std::fprintf(stderr, "%s: no font context\n", name);
      return false;
   }
   Con::writeBoolVariable("$Platform::saveFonts", false);
   return true;
}
} // namespace GuiBench
