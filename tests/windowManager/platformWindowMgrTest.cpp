/*
 * Checks the window manager singleton where no window is made: pumping events, quitting and
 * parsing the command line. The manager comes into being at the first call of manager(), and
 * TearDown destroys it, so a test starts without one. Command line tests go through parse() and
 * then look at the parent handle and the captured console lines.
 */
#include "windowManager/platformWindowMgr.h"

#include "core/util/journal/process.h"
#include "platform/platform.h"
#include "platform/platformProcess.h"
#include "platformPOSIX/posixSDL.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class HeadlessWindowManagerTest : public ::testing::Test
{
protected:
   void TearDown() override
   {
      PlatformWindowManager::destroySingleton();
      // The exit code belongs to the process and not to the manager, so destroying the manager
      // does not reset it.
      Platform::setRequestedExitCode(0);
   }

   PlatformWindowManager* manager() { return PlatformWindowManager::singleton(); }

   void parse(std::vector<const char*> arguments)
   {
      // Position 0 of an argument list is the program's name, so the switches must start at 1.
      arguments.insert(arguments.begin(), "vl2");
      manager()->parseCommandLine(S32(arguments.size()), arguments.data());
   }

   VL2Test::ConsoleCapture mCapture;
};
} // namespace

TEST_F(HeadlessWindowManagerTest, MakingTheManagerAndPumpingOpensNoDisplay)
{
   // This has to come before the first manager() call, which creates the singleton.
   EXPECT_FALSE(PlatformWindowManager::exists());
   EXPECT_EQ(manager()->firstWindow(), nullptr);
   EXPECT_EQ(PlatformWindowManager::mainWindowHandle(), nullptr);
   EXPECT_TRUE(Process::processEvents());
   EXPECT_TRUE(Process::processEvents());
   EXPECT_FALSE(PlatformSDL::isVideoStarted());
   // With no video started there is no screen to ask, and -1 and 0 are the answers for that.
   EXPECT_EQ(manager()->desktopColourDepth(), -1);
   EXPECT_EQ(manager()->monitorCount(), 0);
}

TEST_F(HeadlessWindowManagerTest, PostedQuitEndsThePassThatPumpsIt)
{
   manager();
   Platform::postQuitMessage(3);
   // Posting merely queues the quit. The pass that pumps it returns false, and the one after
   // returns true again, so a quit ends one pass and is then used up.
   EXPECT_FALSE(Process::isShutdownRequested());
   EXPECT_FALSE(Process::processEvents());
   EXPECT_EQ(Platform::requestedExitCode(), 3);
   EXPECT_TRUE(Process::processEvents());
}

TEST_F(HeadlessWindowManagerTest, QuitPostedBeforeTheManagerGoesIsNotLost)
{
   manager();
   Platform::postQuitMessage(0);
   // The queued quit must outlive the manager that was there when it was posted.
   PlatformWindowManager::destroySingleton();
   EXPECT_FALSE(Process::processEvents());
}

TEST_F(HeadlessWindowManagerTest, WindowArgumentSetsTheParentHandle)
{
   parse({"-window", "1234"});
   EXPECT_EQ(manager()->parentHandle(), 1234);
   EXPECT_TRUE(mCapture.contains("HWND from command line: 1234"));

   manager()->attachToParentHandle(77);
   EXPECT_TRUE(mCapture.contains("Setting parent HWND: 77"));
}

TEST_F(HeadlessWindowManagerTest, WindowArgumentErrorsStopTheParsing)
{
   struct Case
   {
      std::vector<const char*> arguments;
      const char* line;
   };
   // 99999999999 consists of digits but is more than 32 bits can hold, so it is refused just as
   // "abc" is.
   const Case cases[] = {
       {{"-window"}, "Command line error: -window requires an argument"},
       {{"-window", "abc", "-offscreen"}, "Command line error: -window requires a number, found [abc]"},
       {{"-window", "99999999999", "-offscreen"},
        "Command line error: -window requires a number, found [99999999999]"},
   };
   for (const Case& c : cases)
   {
      // A new manager and an empty capture for each case keep the handle and the message of the
      // case before from satisfying the checks.
      PlatformWindowManager::destroySingleton();
      mCapture.clear();
      parse(c.arguments);
      EXPECT_TRUE(mCapture.contains(c.line)) << c.line;
      EXPECT_EQ(manager()->parentHandle(), 0);
   }
}

TEST_F(HeadlessWindowManagerTest, LongerWordsStartingWithTheSwitchesCount)
{
   // Switches are compared by their beginning and without regard to case, so -WINDOWED works as
   // -window and takes 42 as its argument.
   parse({"-WINDOWED", "42", "-offscreenplease"});
   EXPECT_EQ(manager()->parentHandle(), 42);
   EXPECT_TRUE(mCapture.contains("HWND from command line: 42"));
}
