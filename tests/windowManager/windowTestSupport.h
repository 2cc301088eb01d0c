#pragma once

// Helpers of the window tests: SDL's dummy video driver for tests that need windows but no
// display, and one Xvfb server per test program for tests that need a real X display. The server
// takes a free display number and reports it once it accepts connections, so nothing waits on a
// clock.

#include "console/consoleTestSupport.h"
#include "core/util/journal/process.h"
#include "support/outsideReaders.h"
#include "windowManager/platformWindowMgr.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace WindowTest
{
/// The Xvfb of the test program: its process and display, or pid 0 when it could not start.
struct XvfbServer
{
   pid_t pid = 0;
   std::string display;

   ~XvfbServer()
   {
      if (pid <= 0)
         return;
      kill(pid, SIGTERM);
      int status;
      waitpid(pid, &status, 0);
   }
};

inline XvfbServer& xvfb()
{
   static XvfbServer server;
   static bool tried = false;
   if (tried)
      return server;
   tried = true;
   int report[2];
   if (pipe(report) != 0)
      return server;
   // The write end goes to descriptor 9 of the server, which writes the display number there.
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   posix_spawn_file_actions_adddup2(&actions, report[1], 9);
   posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
   posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
   const char* argv[] = {"Xvfb",         "-displayfd", "9",   "-screen",  "0",
                         "1920x1080x24", "-nolisten",  "tcp", "-noreset", nullptr};
   pid_t pid = 0;
   int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
   posix_spawn_file_actions_destroy(&actions);
   close(report[1]);
   std::string number;
   char c;
   while (spawned == 0 && read(report[0], &c, 1) == 1 && c != '\n')
      number += c;
   close(report[0]);
   if (spawned != 0)
      return server;
   if (number.empty())
   {
      int status;
      waitpid(pid, &status, 0);
      return server;
   }
   server.pid = pid;
   server.display = ":" + number;
   return server;
}

/// Windows made from now on use SDL's dummy driver: no display is needed.
inline void useDummyVideo()
{
   setenv("SDL_VIDEODRIVER", "dummy", 1);
}

/// Windows made from now on go to the test program's Xvfb, or to the display named by
/// "VL2_TEST_DISPLAY" when a wrapper such as xvfb-run made one; false when none can run (the caller
/// skips; under VL2_REQUIRE_PEERS the running test has failed already).
inline bool useXvfb()
{
   unsetenv("SDL_VIDEODRIVER");
   if (const char* given = getenv("VL2_TEST_DISPLAY"); given && *given)
   {
      setenv("DISPLAY", given, 1);
      return true;
   }
   XvfbServer& server = xvfb();
   if (server.pid <= 0)
   {
      if (VL2Test::peersRequired())
         ADD_FAILURE()
             << "Xvfb cannot run, and VL2_REQUIRE_PEERS is set (scripts/install-deps installs xvfb)";
      return false;
   }
   setenv("DISPLAY", server.display.c_str(), 1);
   return true;
}

/// Runs main-loop passes (the pump among them) until the condition holds; false when it never
/// does within a generous number of passes. Each pass waits for the X server to answer, so the
/// events of what was asked before are in.
template<class Condition> bool pumpUntil(Condition condition)
{
   for (int pass = 0; pass < 500; pass++)
   {
      if (condition())
         return true;
      int x, y;
      SDL_GetGlobalMouseState(&x, &y);
      Process::processEvents();
      if (pass > 20)
         SDL_Delay(2);
   }
   return condition();
}

/// Console (for preferences and lines) and a fresh window manager per test; the manager goes in
/// TearDown, taking SDL's video with it.
class WindowFixture : public ::testing::Test
{
protected:
   void SetUp() override { ConsoleTest::startConsole(); }
   void TearDown() override { PlatformWindowManager::destroySingleton(); }

   PlatformWindowManager* manager() { return PlatformWindowManager::singleton(); }
   bool printed(const std::string& text)
   {
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.text.find(text) != std::string::npos)
            return true;
      return false;
   }

   ConsoleTest::LevelCapture mCapture;
};
} // namespace WindowTest
