// Drives vl2 as a process: how its arguments reach the library and what it exits with.

#include "support/runFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// A run folder of its own: vl2 and its libraries, with or without main.cs.
class HostRun : public VL2Test::RunFolder
{
protected:
   /// Runs vl2 with the arguments from 'start' as its current folder.
   int runFrom(const std::string& start, const std::vector<std::string>& args, std::string* output)
   {
      std::vector<std::string> argv = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", start,
                                       folder.file("vl2")};
      argv.insert(argv.end(), args.begin(), args.end());
      return VL2Test::runProgram(argv, output);
   }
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

TEST_F(HostRun, ARelativeScriptPathNamesAFileBelowTheFolderVl2StartsIn)
{
   // The game folder's main.cs and a script of the same name there must not be what runs.
   folder.write("main.cs", "echo(\"the game ran\");\nquit();\n");
   folder.write("sub/start.cs", "echo(\"the game folder's script ran\");\nquit();\n");
   VL2Test::TempFolder elsewhere;
   elsewhere.write("sub/start.cs", "echo(\"in \" @ getMainDotCsDir());\nexec(\"helper.cs\");\nquit();\n");
   elsewhere.write("sub/helper.cs", "echo(\"the helper ran\");\n");
   const std::string sub = std::filesystem::canonical(elsewhere.file("sub")).string();

   struct Case
   {
      std::string start;
      std::string argument;
   };
   const Case cases[] = {
       {elsewhere.path(), "sub/start.cs"},
       {sub, "start.cs"},
       {sub, "./start.cs"},
       {sub, "../sub/start.cs"},
   };
   for (const Case& c : cases)
   {
      std::string output;
      EXPECT_EQ(runFrom(c.start, {c.argument}, &output), 0) << c.argument << "\n" << output;
      EXPECT_TRUE(has(output, "in " + sub + "\n")) << c.argument << "\n" << output;
      EXPECT_TRUE(has(output, "the helper ran")) << c.argument << "\n" << output;
      EXPECT_FALSE(has(output, "the game ran")) << c.argument << "\n" << output;
      EXPECT_FALSE(has(output, "the game folder's script ran")) << c.argument << "\n" << output;
   }
}

TEST_F(HostRun, ARelativeScriptPathMissingFromTheStartFolderIsStillLookedForInTheGameFolder)
{
   folder.write("tools/start.cs", "echo(\"the game folder's script ran\");\nquit();\n");
   VL2Test::TempFolder elsewhere;
   std::string output;
   EXPECT_EQ(runFrom(elsewhere.path(), {"tools/start.cs"}, &output), 0) << output;
   EXPECT_TRUE(has(output, "the game folder's script ran")) << output;
   // Neither place has it: the game folder's main.cs runs instead, and there is none.
   EXPECT_EQ(runFrom(elsewhere.path(), {"tools/other.cs"}, &output), 1) << output;
   EXPECT_TRUE(has(output, "Failed to open \"main.cs\".")) << output;
}
