// The "GFX" module as a real start-up runs it: its report comes with the first use of the adapters.

#include "support/runFolder.h"
#include "support/testPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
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
   // Two adapter functions are called, so a report made on each call would be counted twice;
   // quit() lets the run end by itself.
   folder.write("main.cs", "GFXInit::getAdapterCount();\nGFXInit::getDefaultAdapterIndex();\nquit();\n");
   std::string output;
   ASSERT_EQ(run({}, &output), 0) << output;
   const std::vector<std::string> lines = linesOf(output);
   U32 reports = 0;
   std::vector<std::string> translateWarnings;
   for (const std::string& line : lines)
   {
      // The report heading must be the whole line, while the warning is searched for anywhere in a
      // line, so text in front of it does not hide it.
      if (line == "GFX Init:")
         reports++;
      if (line.find("GFXStringEnumTranslate:") != std::string::npos)
         translateWarnings.push_back(line);
   }
   EXPECT_EQ(reports, 1u) << output;
   // Comparing the whole list fails on a missing warning, a repeated one and one about another
   // value alike.
   EXPECT_EQ(
       translateWarnings,
       std::vector<std::string>{"GFXStringEnumTranslate: Unassigned value in GFXStringTextureFormat: 16"})
       << output;
}

TEST_F(GFXStartUp, TheShippedPreferencesStartOnOpenGLWithoutAnError)
{
   // The game folder's default preferences, as a fresh install has them.
   std::ifstream shipped(VL2Test::sourcePath("/game/core/scripts/defaults.cs"));
   std::stringstream text;
   text << shipped.rdbuf();
   // A file that cannot be opened also gives an empty text, and the run would then have no
   // preferences to check.
   ASSERT_FALSE(text.str().empty());
   folder.write("core/scripts/defaults.cs", text.str());
   folder.write("main.cs",
                "exec(\"core/scripts/defaults.cs\");\n"
                "echo(\"default adapter: \" @ GFXInit::getAdapterType(GFXInit::getDefaultAdapterIndex()));\n"
                "quit();\n");
   std::string output;
   ASSERT_EQ(run({}, &output), 0) << output;
   EXPECT_TRUE(has(output, "default adapter: OpenGL")) << output;
   // The adapter line could be right even after a complaint about the preferences, so the output
   // is searched for both messages too.
   for (const char* error : {"Invalid renderer name", "doesn't seem to be available"})
      EXPECT_FALSE(has(output, error)) << output;
}
