#pragma once

// The GUI tests on a real X window under the test program's Xvfb: the canvas's X window and xdotool
// run against that display.

#include "gui/core/guiCanvas.h"
#include "support/testSupport.h"
#include "windowManager/windowTestSupport.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GuiTest
{
/// The X window of the canvas's platform window.
inline unsigned long xWindowOf(GuiCanvas* canvas)
{
   SDL_SysWMinfo info;
   SDL_VERSION(&info.version);
   SDL_GetWindowWMInfo(static_cast<SDL_Window*>(canvas->platformWindow()->nativeHandle()), &info);
   return info.info.x11.window;
}

/// Runs xdotool with the arguments on the Xvfb display; its exit status.
inline int xdotool(std::vector<std::string> args)
{
   args.insert(args.begin(), "/usr/bin/xdotool");
   std::string output;
   const int status =
       VL2Test::runProgram(args, &output, {std::string("DISPLAY=") + WindowTest::xvfb().display});
   EXPECT_EQ(status, 0) << output;
   return status;
}
} // namespace GuiTest
