// The unit-test registry and runner, with test classes of its own.

#include "util/unitTest.h"
#include "console/consoleTestSupport.h"
#include "platform/platformFile.h"
#include "platform/platformFilePaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// PassingTest::run leaves the folder it ran in here, because the runner works with the test object
// itself and the calling test has no other way to ask it.
std::string gFolderDuringTest;

class PassingTest : public UnitTesting::UnitTest
{
public:
   void run() override
   {
      gFolderDuringTest = Platform::currentDirectory();
      test(true, "holds");
   }
};

// Makes two checks, of which one fails, and gives a warning besides, so the summary has to choose
// between failures and warnings.
class FailingTest : public UnitTesting::UnitTest
{
public:
   void run() override
   {
      test(true, "holds");
      test(false, "two and two make five");
      warn("and a warning");
   }
};

class WarningTest : public UnitTesting::UnitTest
{
public:
   void run() override { warn("careful"); }
};

// These objects register their tests while statics are constructed, before any test body runs. The
// part before the slash lets a prefix select a group, and the third argument marks a test as
// interactive.
UnitTesting::TestRegistration<PassingTest> gPassing("RunnerCheck/Passing", "PassingTest");
UnitTesting::TestRegistration<FailingTest> gFailing("RunnerCheck/Failing", "FailingTest");
UnitTesting::TestRegistration<WarningTest> gWarning("RunnerWarn/Interactive", "WarningTest", true);

class UnitTestRunner : public ::testing::Test
{
protected:
   void SetUp() override { ConsoleTest::startConsole(); }

   /// Runs the selection and answers the lines it printed.
   std::vector<std::string> run(const char* prefix, bool skipInteractive, bool expectedResult = true)
   {
      // The capture has to exist before the run starts, or the first lines would be missing. The
      // expected result is false when a check failed; a warning or an empty selection still gives
      // true.
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(UnitTesting::runTests(prefix, skipInteractive), expectedResult);
      return capture.lines();
   }
};
} // namespace

TEST_F(UnitTestRunner, APrefixThatMatchesNothingPrintsOnlyTheFrame)
{
   EXPECT_EQ(run("nothing", false),
             (std::vector<std::string>{"-- Running nothing tests ", "-- 0 tests run (with 0 sub-tests)"}));
}

TEST_F(UnitTestRunner, OneTestWithOneCheckSaysSoInTheSingular)
{
   // The prefix matches whatever its case, while the heading repeats it as it was passed in.
   EXPECT_EQ(
       run("runnercheck/pass", false),
       (std::vector<std::string>{"-- Running runnercheck/pass tests ", "-- Testing: RunnerCheck/Passing ",
                                 "-- 1 test run (with 1 sub-test)", "-- No reported failures"}));
}

TEST_F(UnitTestRunner, FailuresAreReportedBeforeWarnings)
{
   // Failing runs before Passing although it was registered after it. The checks add up to 2 + 1 =
   // 3, and with a failure reported the summary does not mention the warning.
   EXPECT_EQ(run("RunnerCheck", false, false),
             (std::vector<std::string>{"-- Running RunnerCheck tests ", "-- Testing: RunnerCheck/Failing ",
                                       "** Failed: two and two make five", "-- Testing: RunnerCheck/Passing ",
                                       "-- 2 tests run (with 3 sub-tests)", "** 1 reported failure"}));
}

TEST_F(UnitTestRunner, InteractiveTestsAreMarkedAndCanBeSkipped)
{
   // A warning is not a check, hence 0 sub-tests, and it does not make the run fail.
   EXPECT_EQ(run("RunnerWarn", false),
             (std::vector<std::string>{"-- Running RunnerWarn tests ",
                                       "-- Testing: RunnerWarn/Interactive (interactive)",
                                       "-- 1 test run (with 0 sub-tests)", "** 1 reported warning"}));
   // A skipped test is not counted as run.
   EXPECT_EQ(run("RunnerWarn", true),
             (std::vector<std::string>{"-- Running RunnerWarn tests (skipping interactive tests)",
                                       "-- 0 tests run (with 0 sub-tests)"}));
}

TEST_F(UnitTestRunner, TestsRunInTheMainScriptFolderAndTheFolderIsRestored)
{
   VL2Test::TempFolder scripts;
   VL2Test::TempFolder elsewhere;
   const std::string saved = Platform::currentDirectory();
   const std::string savedMain = Platform::mainScriptDirectory();
   // Main script folder and current folder differ on purpose: the test must see the first, and the
   // second must be back after the run.
   Platform::setMainScriptDirectory(scripts.path().c_str());
   ASSERT_TRUE(Platform::setCurrentDirectory(elsewhere.path().c_str()));
   run("RunnerCheck/Passing", false);
   EXPECT_EQ(gFolderDuringTest, scripts.path());
   EXPECT_EQ(std::string(Platform::currentDirectory()), elsewhere.path());
   // Both folders are settings of the whole process, so they are put back for the tests that
   // follow.
   Platform::setCurrentDirectory(saved.c_str());
   Platform::setMainScriptDirectory(savedMain.c_str());
}
