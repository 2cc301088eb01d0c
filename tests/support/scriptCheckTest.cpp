// The script tests' shared check (tests/scripts/support/check.cs), run in vl2 as a test script runs
// it: a check that holds prints nothing; the first that fails quits with an error status and its
// line, each later one adds its own, and $failed tells the rest of the script.

#include "support/runFolder.h"

#include <gtest/gtest.h>

namespace
{
class ScriptCheckTest : public VL2Test::RunFolder
{
};

TEST_F(ScriptCheckTest, FailedChecksQuitWithTheirLinesAndHoldingOnesPrintNothing)
{
   folder.write("sample.cs", "exec(\"" + VL2Test::sourcePath("/tests/scripts/support/check.cs") +
                                 "\");\n"
                                 "$Check::name = \"sample\";\n"
                                 "check(true, \"holds\");\n"
                                 "echo(\"failed before: \" @ ($failed ? 1 : 0));\n"
                                 "check(1 == 2, \"first\");\n"
                                 "check(false, \"second\");\n"
                                 "echo(\"failed after: \" @ ($failed ? 1 : 0));\n");
   std::string output;
   const int status = run({folder.file("sample.cs")}, &output);
   EXPECT_NE(status, 0) << output;
   EXPECT_FALSE(has(output, "holds")) << output;
   EXPECT_TRUE(has(output, "failed before: 0")) << output;
   EXPECT_TRUE(has(output, "failed after: 1")) << output;
   S32 first = 0, second = 0;
   for (const std::string& line : linesOf(output))
   {
      first += line == "sample: first";
      second += line == "sample: second";
   }
   EXPECT_EQ(first, 1) << output;
   EXPECT_EQ(second, 1) << output;
}
} // namespace
