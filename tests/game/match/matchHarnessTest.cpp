/*
 * Runs the match harness from one fixed set of options and compares the resulting logs as whole
 * strings, so copying the state, real ticks, a different heap layout or a new process must not
 * alter one byte. Each variation starts from a fresh copy of the standard options and changes a
 * single setting. The golden test also serves as a child program: the second-process test starts
 * this same executable, filtered to that test, and an environment variable makes it write its log
 * to a file.
 */
#include "game/matchHarness.h"
#include "console/simTestSupport.h"
#include "support/testPaths.h"
#include "support/testSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
// Binary mode keeps the line endings as stored. A file that cannot be opened gives an empty
// string, not an error.
std::string readHarnessFile(const std::string& path)
{
   std::ifstream file(path, std::ios::binary);
   std::stringstream text;
   text << file.rdbuf();
   return text.str();
}

GameTest::HarnessOptions standardRun()
{
   GameTest::HarnessOptions options;
   options.levelPath = GameTest::harnessLevelPath();
   options.ticks = 60;
   options.seed = 1234;
   return options;
}

class MatchHarnessTests : public SimTest::SimFixture
{
};

TEST_F(MatchHarnessTests, LogMatchesGolden)
{
   std::string log = GameTest::runHarness(standardRun());
   ASSERT_FALSE(log.empty());
   // A fresh process writes the log it produced where the parent asked (the second-run check).
   if (const char* out = std::getenv("VL2_HARNESS_LOG_OUT"))
   {
      std::ofstream(out, std::ios::binary) << log;
      // The child leaves before the golden comparison, so its exit status reports whether a log
      // was produced, not whether it matches.
      return;
   }
   EXPECT_EQ(log, readHarnessFile(VL2Test::fixturePath("/game/harnessLevel.log")));
}

TEST_F(MatchHarnessTests, CopyingTheStateChangesNothing)
{
   std::string straight = GameTest::runHarness(standardRun());
   for (S32 every : {1, 7, 25})
   {
      GameTest::HarnessOptions options = standardRun();
      options.copyEvery = every;
      EXPECT_EQ(GameTest::runHarness(options), straight) << "copy every " << every;
   }
}

TEST_F(MatchHarnessTests, RealTicksChangeNothing)
{
   std::string straight = GameTest::runHarness(standardRun());
   GameTest::HarnessOptions options = standardRun();
   options.realTicks = true;
   EXPECT_EQ(GameTest::runHarness(options), straight);
}

TEST_F(MatchHarnessTests, HeapLayoutChangesNothing)
{
   std::string straight = GameTest::runHarness(standardRun());
   GameTest::HarnessOptions options = standardRun();
   options.allocateFirst = true;
   EXPECT_EQ(GameTest::runHarness(options), straight);
}

TEST_F(MatchHarnessTests, SecondProcessWithPerturbedHeapGivesTheSameLog)
{
   std::string straight = GameTest::runHarness(standardRun());
   VL2Test::TempFolder folder;
   std::string out = folder.file("harness.log");
   std::string output;
   // On glibc, MALLOC_PERTURB_ fills allocated and freed blocks with a pattern, so a log that
   // depended on uninitialised memory would differ here.
   int status = VL2Test::runProgram({"/proc/self/exe", "--gtest_filter=MatchHarnessTests.LogMatchesGolden"},
                                    &output, {"VL2_HARNESS_LOG_OUT=" + out, "MALLOC_PERTURB_=165"});
   ASSERT_EQ(status, 0) << output;
   EXPECT_EQ(readHarnessFile(out), straight);
}

TEST_F(MatchHarnessTests, BadLevelIsReported)
{
   VL2Test::TempFolder folder;
   folder.write("bad.txt", "zone gameZone 0 0 100 100\nwall 1 2 three 4 0\n");
   GameTest::HarnessOptions options = standardRun();
   options.levelPath = folder.file("bad.txt");
   GameTest::MatchHarness harness(options);
   EXPECT_FALSE(harness.start());
   EXPECT_NE(harness.error().find("bad.txt:2"), std::string::npos) << harness.error();
}
} // namespace
