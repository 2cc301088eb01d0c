#include "platform/platformInit.h"

#include "core/util/consoleSeam.h"
#include "platform/input/input.h"
#include "platform/platform.h"
#include "platform/platformFilePaths.h"
#include "platform/platformRedBook.h"
#include "platform/winConsole.h"

#include <cstdlib>

namespace
{
void (*gDestroyGraphicsDevice)() = nullptr;
}

namespace Platform
{
void init()
{
   Con::normalPrintf("Initializing platform...");
   // Scripts written for this system test for this value.
   Con::writeVariable("$platform", "windows");
   WinConsole::create();
   // Typing into an enabled terminal console would otherwise also reach the input devices.
   if (!WinConsole::isEnabled())
      Input::init();
   RedBook::installWin32Devices();
   Con::normalPrintf("Done");
}

void shutdown()
{
   releaseInstanceGuard();
   Input::destroy();
   if (gDestroyGraphicsDevice)
      gDestroyGraphicsDevice();
   WinConsole::destroy();
   // The host ends the process without static destructors, so the folder goes here.
   removeTemporaryDirectory();
}

bool isKoreanBuild()
{
   const char* flag = std::getenv("KORVEX_KOREAN_BUILD");
   return flag && std::strtol(flag, nullptr, 10) != 0;
}

void setGraphicsDeviceDestroyer(void (*destroyDevice)())
{
   gDestroyGraphicsDevice = destroyDevice;
}
} // namespace Platform
