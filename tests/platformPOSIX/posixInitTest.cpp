// The platform's set-up and tear-down and its console surface.

#include "console/consoleTestSupport.h"
#include "gfx/Null/gfxNullDevice.h"
#include "platform/platformInit.h"
#include "platform/platformTimer.h"
#include "platform/winConsole.h"
#include "platformPOSIX/pseudoTerminal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Each test starts with a fresh call to startConsole, because the tests read console variables and
// captured console lines.
class PlatformInit : public ::testing::Test
{
protected:
   void SetUp() override { ConsoleTest::startConsole(); }

   /// The lines Platform::init prints, with the platform torn down again afterwards.
   std::vector<std::string> initAndShutDown()
   {
      // The capture has to exist before init prints, and its lines are taken after shutdown, so
      // output of both steps is included.
      VL2Test::ConsoleCapture capture;
      Platform::init();
      Platform::shutdown();
      return capture.lines();
   }
};
} // namespace

TEST_F(PlatformInit, ReportsItsStepsAndNamesThePlatform)
{
   const std::vector<std::string> lines = initAndShutDown();
   // Stops the test here if lines are missing, since front, back and index 1 are read next.
   ASSERT_GE(lines.size(), 3u);
   EXPECT_EQ(lines.front(), "Initializing platform...");
   EXPECT_EQ(lines[1], "Input Init:");
   EXPECT_EQ(lines.back(), "Done");
   EXPECT_STREQ(Con::readVariable("$platform"), "windows");
   EXPECT_EQ(WinConsole::instance(), nullptr) << "shutdown destroys the terminal console";
}

TEST_F(PlatformInit, ShutdownDestroysTheGraphicsDevice)
{
   // The pointer is not kept: constructing the device makes it the one GFXDevice::get returns, and
   // shutdown is what deletes it.
   new GFXNullDevice;
   ASSERT_NE(GFXDevice::get(), nullptr);
   initAndShutDown();
   EXPECT_EQ(GFXDevice::get(), nullptr);
}

TEST_F(PlatformInit, LeavesInputAloneWhileTheTerminalConsoleIsEnabled)
{
   VL2Test::PseudoTerminal terminal;
   ASSERT_TRUE(terminal.isOpen());
   // The pseudo terminal is set before the console is created and enabled, so the test doesn't use
   // the real terminal. With the console enabled, the "Input Init:" line seen in the first test
   // must be absent.
   WinConsole::useTerminal(terminal.terminal(), terminal.terminal());
   WinConsole::create();
   WinConsole::enable(true);
   EXPECT_EQ(initAndShutDown(), (std::vector<std::string>{"Initializing platform...", "Done"}));
   // Drops the descriptors, which belong to the local pseudo terminal.
   WinConsole::useTerminal(-1, -1);
}

TEST_F(PlatformInit, VariablesBindOnceAndKeepTheirValues)
{
   Platform::registerVariables();
   EXPECT_TRUE(Con::readBoolVariable("$platform64", false));
   const struct
   {
      const char* name;
      S32* value;
      S32 initial;
   } bound[] = {
       {"$platform::backgroundSleepTime", &Platform::backgroundSleepTime, 200},
       {"$platform::timeManagerProcessInterval", &Platform::timeManagerProcessInterval, 1},
   };
   for (const auto& variable : bound)
   {
      EXPECT_EQ(Con::readIntVariable(variable.name, -1), variable.initial) << variable.name;
      // Writing through the console must change the C++ variable itself, which shows that the two
      // are bound and not copied.
      Con::writeVariable(variable.name, "50");
      EXPECT_EQ(*variable.value, 50) << variable.name;
      // A second registration must leave the 50 in place and not put back an initial value such as
      // 200.
      Platform::registerVariables();
      EXPECT_EQ(Con::readIntVariable(variable.name, 0), 50) << variable.name;
      // These variables outlive the test, so their initial values are restored for later ones.
      Con::writeVariable(variable.name, std::to_string(variable.initial).c_str());
   }
}

TEST_F(PlatformInit, TheKoreanBuildFollowsTheInstallationFlag)
{
   const struct
   {
      const char* flag;
      // A null flag means the variable is unset. Nonzero numbers such as "7" turn the build on,
      // while "0" and the word "no" leave it off.
      bool korean;
   } cases[] = {{nullptr, false}, {"0", false}, {"1", true}, {"7", true}, {"no", false}};
   for (const auto& c : cases)
   {
      if (c.flag)
         setenv("KORVEX_KOREAN_BUILD", c.flag, 1);
      else
         unsetenv("KORVEX_KOREAN_BUILD");
      EXPECT_EQ(std::string(ConsoleTest::call({"isKoreanBuild"})), c.korean ? "1" : "0")
          << (c.flag ? c.flag : "unset");
   }
   // The environment belongs to the whole process, so the last case's value must not stay behind.
   unsetenv("KORVEX_KOREAN_BUILD");
}
