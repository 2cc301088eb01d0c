// Drives vl2 as a process: how its arguments reach the library and what it exits with.

#include "support/runFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// A run folder of its own: vl2 and its libraries, with or without main.cs.
class HostRun : public VL2Test::RunFolder
{
};
} // namespace

TEST_F(HostRun, MissingMainScriptFailsWithBothErrorTexts)
{
   std::string output;
   EXPECT_EQ(run({}, &output), 1);
   EXPECT_NE(output.find("Error: Failed to open \"main.cs\"."), std::string::npos) << output;
   EXPECT_NE(output.find("Error: Failed to initialize game, shutting down."), std::string::npos) << output;
}

TEST_F(HostRun, MainScriptPresentRunsAndEndsCleanly)
{
   folder.write("main.cs", "quit();\n");
   EXPECT_EQ(run({}), 0);
}

TEST_F(HostRun, FirstArgumentNamesTheScriptEvenWithBlanks)
{
   folder.write("my start.cs", "quit();\n");
   EXPECT_EQ(run({"my start.cs"}), 0);
   // "my" alone does not exist: the argument must arrive whole, not split at the blank.
   folder.write("my", "");
   std::filesystem::remove(folder.file("my start.cs"));
   std::string output;
   EXPECT_EQ(run({"my start.cs"}, &output), 1);
   EXPECT_NE(output.find("Failed to open \"main.cs\"."), std::string::npos);
}

TEST_F(HostRun, EmptyFirstArgumentFallsBackToMainScript)
{
   folder.write("main.cs", "quit();\n");
   EXPECT_EQ(run({"", "-x"}), 0);
}

TEST_F(HostRun, MissingNamedScriptStillReportsMainScript)
{
   std::string output;
   EXPECT_EQ(run({"nothere.cs"}, &output), 1);
   EXPECT_NE(output.find("Failed to open \"main.cs\"."), std::string::npos);
   EXPECT_EQ(output.find("nothere.cs"), std::string::npos);
}

TEST_F(HostRun, SilentFlagIsConsumedBeforeTheScriptName)
{
   folder.write("other.cs", "quit();\n");
   EXPECT_EQ(run({"-silent", "other.cs"}), 0);
}

TEST_F(HostRun, ArgumentThatCannotRoundTripIsRefused)
{
   std::string output;
   EXPECT_EQ(run({"a \"quoted\" b"}, &output), 2);
   EXPECT_NE(output.find("double quote"), std::string::npos);
}
