// The interpreter and the compiled form held against each other: random programs (randomScripts.h)
// and the programs kept from the disagreements found before (fixtures/console/agreement/*.cs) must
// print the same lines and leave the same globals with the compiled form on and off. The fuzz
// target scriptAgreementFuzz makes programs from its inputs, for longer runs.

#include "console/consoleTestSupport.h"
#include "console/randomScripts.h"
#include "support/testPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace
{
std::string describe(const RandomScripts::Outcome& outcome)
{
   std::ostringstream text;
   for (const std::string& line : outcome.lines)
      text << "   " << line << "\n";
   text << "   -- globals:\n";
   for (const std::string& global : outcome.globals)
      text << "   " << global << "\n";
   text << "   -- exported:\n";
   for (const std::string& line : outcome.exported)
      text << "   " << line << "\n";
   return text.str();
}

/// Empty when both ways agree, else the program and both outcomes.
std::string disagreement(const std::string& program)
{
   const RandomScripts::Outcome compiled = RandomScripts::runProgram(program, true);
   const RandomScripts::Outcome interpreted = RandomScripts::runProgram(program, false);
   if (compiled == interpreted)
      return "";
   return "program:\n" + program + "\ncompiled form:\n" + describe(compiled) + "interpreter:\n" +
          describe(interpreted);
}

class ScriptAgreementTest : public ::testing::Test
{
protected:
   void SetUp() override { ConsoleTest::startConsole(); }
};

TEST_F(ScriptAgreementTest, RandomProgramsRunAlikeBothWays)
{
   const U32 loopRuns = ScriptMachine::sLoopRuns;
   const U32 functionRuns = ScriptMachine::sWholeRuns;
   const U32 arrayStores = ScriptMachine::sLocalArrayStores;
   // VL2_AGREEMENT_SEEDS=first,count runs other seeds (a longer run by hand). The default count
   // keeps the whole runs checked below well above their floor, whichever draws the generator makes.
   uint32_t first = 1, count = 1300;
   if (const char* seeds = std::getenv("VL2_AGREEMENT_SEEDS"))
      std::sscanf(seeds, "%u,%u", &first, &count);
   for (uint32_t seed = first; seed < first + count; seed++)
   {
      RandomScripts::Choices choices(seed);
      const std::string found = disagreement(RandomScripts::makeProgram(choices));
      if (!found.empty())
      {
         ADD_FAILURE() << "seed " << seed << "\n" << found;
         break;
      }
   }
   // The programs reach the compiled form: loops run as regions and whole functions on it.
   EXPECT_GT(ScriptMachine::sLoopRuns - loopRuns, 10000u);
   EXPECT_GT(ScriptMachine::sWholeRuns - functionRuns, 500u);
   // And whole functions keep local arrays.
   EXPECT_GT(ScriptMachine::sLocalArrayStores - arrayStores, 1000u);
}

TEST_F(ScriptAgreementTest, KeptProgramsRunAlikeBothWays)
{
   U32 kept = 0;
   for (const auto& file : std::filesystem::directory_iterator(VL2Test::fixturePath("/console/agreement")))
   {
      if (file.path().extension() != ".cs")
         continue;
      kept++;
      const std::string found = disagreement(ConsoleTest::readFile(file.path().string()));
      if (!found.empty())
         ADD_FAILURE() << file.path().filename() << "\n" << found;
   }
   EXPECT_GT(kept, 0u);
}
} // namespace
