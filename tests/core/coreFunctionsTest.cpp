// The small script faces of the core: string statistics, the packet-header log and resources.

#include "console/consoleTestSupport.h"
#include "core/connectionProtocol.h"
#include "core/resourceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A null result becomes "(missing)", which keeps it apart from an empty one and avoids building a
// std::string from null.
std::string call(std::initializer_list<const char*> args)
{
   const char* result = ConsoleTest::call(args);
   return result ? result : "(missing)";
}

struct ChangeLog
{
   std::vector<std::string> paths;
   void changed(const Korvex::Path& path) { paths.push_back(path.fullPathString().chars()); }
};
} // namespace

TEST(CoreFunctionsTest, DumpStringMemStatsDoesNothing)
{
   ConsoleTest::startConsole();
   ConsoleTest::LevelCapture capture;
   EXPECT_EQ(call({"dumpStringMemStats"}), "");
   EXPECT_TRUE(capture.all().empty());
}

TEST(CoreFunctionsTest, NetLoggingFollowsTheConsoleBoolean)
{
   ConsoleTest::startConsole();
   const bool saved = ConnectionProtocol::logging;
   // The fraction 0.5 counts as true, so the value is not cut to an integer first. The flag starts
   // at the opposite value before each call, so a call that did nothing would fail.
   for (const char* on : {"TRUE", "1", "0.5"})
   {
      ConnectionProtocol::logging = false;
      call({"DNetSetLogging", on});
      EXPECT_TRUE(ConnectionProtocol::logging) << on;
   }
   for (const char* off : {"false", "0", "abc"})
   {
      ConnectionProtocol::logging = true;
      call({"DNetSetLogging", off});
      EXPECT_FALSE(ConnectionProtocol::logging) << off;
   }
   ConnectionProtocol::logging = saved;
}

TEST(CoreFunctionsTest, ReloadResourceRaisesTheChangedSignal)
{
   ConsoleTest::startConsole();
   ChangeLog log;
   ResourceManager::instance().changedSignal().insertByOrder(&log, &ChangeLog::changed);
   call({"reloadResource", "game:/art/never.dts"});
   call({"resourceSaveCurrent"});
   call({"resourceClearSaved"});
   // The log is a local while the resource manager is shared, so its delegate must come off before
   // the test returns.
   ResourceManager::instance().changedSignal().removeDelegate(&log, &ChangeLog::changed);
   // One entry also shows that the two calls after the reload raised no signal.
   EXPECT_EQ(log.paths, (std::vector<std::string>{"game:/art/never.dts"}));
}
