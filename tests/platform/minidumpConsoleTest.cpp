/*
 * Crashes a second run of this test program on purpose and checks the report it leaves behind. The
 * first test starts the program with a filter for the second one and passes the report folder in
 * the environment; without that variable the second test skips itself.
 */
#include "console/consoleTestSupport.h"
#include "platform/timeSource.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

// Scripts turn the crash reports on through the "$MiniDump::" variables.
TEST(MiniDumpConsoleTest, TheVariablesConfigureTheCrashWriter)
{
   VL2Test::TempFolder folder;
   std::string output;
   int status = VL2Test::runProgram({"/proc/self/exe", "--gtest_filter=MiniDumpConsoleChild.*"}, &output,
                                    {"VL2_MINIDUMP_DIR=" + folder.file("crashes"), "TZ=UTC"});
   // A process ended by a signal is reported as 128 plus the signal number.
   EXPECT_EQ(status, 128 + SIGBUS) << output;
   EXPECT_TRUE(std::filesystem::exists(folder.file("crashes/vl2_tests_2001.09.09_01.46.40_1/crash.log")))
       << output;
   EXPECT_NE(output.find("REPORTER vl2_tests_2001.09.09_01.46.40_1"), std::string::npos) << output;
}

TEST(MiniDumpConsoleChild, CrashesWithReportsOn)
{
   const char* dir = std::getenv("VL2_MINIDUMP_DIR");
   if (!dir)
      GTEST_SKIP() << "runs as the child of MiniDumpConsoleTest";
   // One billion seconds in nanoseconds, which is 2001-09-09 01:46:40 UTC: the parent expects
   // exactly this time in the folder name, and therefore sets TZ.
   static Platform::ManualTimeSource clock(0, S64(1000000000) * 1000000000);
   Platform::setTimeSource(&clock);
   ConsoleTest::startConsole();
   Con::writeVariable("$MiniDump::Dir", dir);
   Con::writeVariable("$MiniDump::Exec", "echo");
   Con::writeVariable("$MiniDump::Params", "REPORTER %crashfolder%");
   Con::writeVariable("$MiniDump::Enabled", "1");
   std::raise(SIGBUS);
}
