// The window manager's face to scripts.

#include "console/engineAPI.h"
#include "windowManager/platformWindowMgr.h"

DefineEngineFunctionWithLimits(
    videoFellBack, bool, (), , 1, 1,
    "()\n@brief Whether no display could be opened, so that windows stay off every "
    "screen.\n\nStarts the platform's video when it has not started. A game asks before "
    "its first window to tell a player without a display what it does instead.\n"
    "@return True when video runs on a driver nobody asked for (neither -offscreen nor "
    "the environment).\n@ingroup Platform")
{
   return PlatformWindowManager::singleton()->videoFellBack();
}
