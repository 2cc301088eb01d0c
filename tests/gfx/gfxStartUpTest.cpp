// The "GFX" module as a real start-up runs it: its report comes with the first use of the adapters.

#include "support/runFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class GFXStartUp : public VL2Test::RunFolder
{
};
} // namespace

TEST_F(GFXStartUp, ReportsOnceAndWarnsAboutTheOneUnnamedFormat)
{
   folder.write("main.cs", "GFXInit::getAdapterCount();\nGFXInit::getDefaultAdapterIndex();\nquit();\n");
   std::string output;
   ASSERT_EQ(run({}, &output), 0) << output;
   const std::vector<std::string> lines = linesOf(output);
   U32 reports = 0;
   std::vector<std::string> translateWarnings;
   for (const std::string& line : lines)
   {
      if (line == "GFX Init:")
         reports++;
      if (line.find("GFXStringEnumTranslate:") != std::string::npos)
         translateWarnings.push_back(line);
   }
   EXPECT_EQ(reports, 1u) << output;
   EXPECT_EQ(
       translateWarnings,
       std::vector<std::string>{"GFXStringEnumTranslate: Unassigned value in GFXStringTextureFormat: 16"})
       << output;
}
