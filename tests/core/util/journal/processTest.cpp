#include "core/util/journal/process.h"

#include "platform/platform.h"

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
