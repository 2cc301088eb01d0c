#include "core/util/journal/process.h"

#include "platform/platform.h"
#include "platform/postedQuit.h"

#include <gtest/gtest.h>

namespace
{
struct PassCounter
{
   U32 passes = 0;
   void onPass() { passes++; }
};
} // namespace

TEST(ProcessTest, PassesRaiseTheSignalAndAQuitRequestEndsOne)
{
   // A quit an earlier test in this process requested and no pass took up goes first.
   if (Process::isShutdownRequested())
      Process::processEvents();
   PassCounter counter;
   Process::processSignal().insertByOrder(&counter, &PassCounter::onPass);
   EXPECT_TRUE(Process::processEvents());
   Process::requestShutdown(3);
   EXPECT_EQ(Platform::requestedExitCode(), 3);
   EXPECT_FALSE(Process::processEvents());
   // The request is used up by the pass that ended.
   EXPECT_FALSE(Process::isShutdownRequested());
   EXPECT_TRUE(Process::processEvents());
   EXPECT_EQ(counter.passes, 3u);
   Process::processSignal().removeDelegate(&counter, &PassCounter::onPass);
   Platform::setRequestedExitCode(0);
}

TEST(ProcessTest, AnErrorCodeAskedForFirstSurvivesALaterPlainQuit)
{
   // A script that reports a failure and then quits must not exit with success; a later error
   // code does not replace the first, and a taken request lets the next one choose again.
   Process::requestShutdown(-1);
   Process::requestShutdown(0);
   Process::requestShutdown(4);
   EXPECT_EQ(Process::exitCode(), -1);
   EXPECT_EQ(Platform::requestedExitCode(), -1);
   EXPECT_FALSE(Process::processEvents());
   Process::requestShutdown(0);
   EXPECT_EQ(Process::exitCode(), 0);
   EXPECT_FALSE(Process::processEvents());
   Platform::setRequestedExitCode(0);
}

TEST(ProcessTest, PostedQuitsBeforeAPumpKeepTheirErrorCode)
{
   Platform::setPostedQuitReader(true);
   Platform::postQuitRequest(-1);
   Platform::postQuitRequest(0);
   S32 code = 7;
   ASSERT_TRUE(Platform::takePostedQuit(&code));
   EXPECT_EQ(code, -1);
   Platform::postQuitRequest(0);
   Platform::postQuitRequest(2);
   ASSERT_TRUE(Platform::takePostedQuit(&code));
   EXPECT_EQ(code, 2) << "after a plain quit a later error code is kept";
   EXPECT_FALSE(Platform::takePostedQuit(&code));
   Platform::setPostedQuitReader(false);
}
