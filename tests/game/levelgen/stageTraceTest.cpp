// The building maker's stage trace against its golden: the script tests/scripts/game/levelgen/
// stageTrace.cs builds the city block's first lot with fixed seeds and the wall and consistency
// debug lines on, in a fresh vl2 process, and prints the console lines of every stage, the zones of
// the saved level and its checksum. Those lines must equal tests/game/levelgen/golden/stageTrace.txt
// line for line, in the normal and the sanitizer build. A changed golden is changed on purpose:
// with VL2_LEVELGEN_GOLDEN_OUT naming a folder, the test writes the lines there instead.

#include "support/testPaths.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> linesOf(const std::string& text)
{
   std::vector<std::string> lines;
   std::istringstream stream(text);
   std::string line;
   while (std::getline(stream, line))
      lines.push_back(line);
   return lines;
}

/// The lines strictly between the begin and end markers; empty when either is missing.
std::vector<std::string> traceOf(const std::string& output)
{
   std::vector<std::string> trace;
   bool inside = false;
   for (const std::string& line : linesOf(output))
   {
      if (line == "stageTrace: begin")
         inside = true;
      else if (line == "stageTrace: end")
         return trace;
      else if (inside)
         trace.push_back(line);
   }
   return {};
}

TEST(StageTrace, MatchesTheGolden)
{
   VL2Test::TempFolder data;
   const std::string script = VL2Test::sourcePath("/tests/scripts/game/levelgen/stageTrace.cs");
   std::string output;
   ASSERT_EQ(VL2Test::runProgram({VL2Test::runPath("/vl2"), script}, &output,
                                 {"XDG_DATA_HOME=" + data.path()}),
             0)
       << output;
   const std::vector<std::string> trace = traceOf(output);
   ASSERT_FALSE(trace.empty()) << output;
   // Every stage left its lines: the subdivision, the room count, the edges and the walls.
   const std::string joined = output;
   for (const char* stage : {"subDivideTriggerFromVert:", "N actual rooms: 2", "*** N rooms:", "Edge 0 type",
                             "wall output type:", "window:", "door:", "saved "})
      EXPECT_NE(joined.find(stage), std::string::npos) << stage;

   if (const char* out = std::getenv("VL2_LEVELGEN_GOLDEN_OUT"))
   {
      std::ofstream file(std::string(out) + "/stageTrace.txt", std::ios::binary);
      for (const std::string& line : trace)
         file << line << '\n';
      return;
   }
   std::ifstream file(VL2Test::sourcePath("/tests/game/levelgen/golden/stageTrace.txt"));
   std::stringstream golden;
   golden << file.rdbuf();
   const std::vector<std::string> expected = linesOf(golden.str());
   ASSERT_FALSE(expected.empty()) << "no golden";
   for (size_t i = 0; i < expected.size() && i < trace.size(); i++)
      ASSERT_EQ(trace[i], expected[i]) << "line " << i + 1 << " of the golden";
   EXPECT_EQ(trace.size(), expected.size());
}
} // namespace
