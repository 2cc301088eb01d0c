// A demo across processes: one vl2 drives a player over the local connection and records 200
// ticks (tests/fixtures/gameObjects/demoRecord.cs); a fresh vl2 plays the demo back with no server
// (demoPlayback.cs) and finds the client's control object where the live run had it after every
// tick, with the same velocity, scale and callbacks. Both run from a run folder of their own: a
// client loads the players' shape only from the game volume, and this one holds it.

#include "support/runFolder.h"
#include "support/testPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace
{
class DemoRoundTripTest : public VL2Test::RunFolder
{
protected:
   void SetUp() override
   {
      RunFolder::SetUp();
      std::filesystem::create_directories(folder.file("shapes"));
      std::filesystem::copy_file(VL2Test::fixturePath("/ts/editable.dts"),
                                 folder.file("shapes/walker.dts"));
   }
   /// Runs a fixture script of the game objects in the run folder; its exit status.
   int runFixture(const char* script, std::string* output)
   {
      return VL2Test::runProgram(
          {folder.file("vl2"), VL2Test::fixturePath("/gameObjects/") + script}, output,
          {"SDL_VIDEODRIVER=dummy", "XDG_DATA_HOME=" + folder.file("data")});
   }
   /// The live run's log, found under the user data folder.
   std::string liveLog()
   {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.file("data")))
         if (entry.path().filename() == "live.log")
         {
            std::ifstream file(entry.path());
            std::stringstream text;
            text << file.rdbuf();
            return text.str();
         }
      return "";
   }
};
} // namespace

TEST_F(DemoRoundTripTest, AFreshProcessPlaysTheDrivenPlayerBackTickForTick)
{
   std::string output;
   ASSERT_EQ(runFixture("demoRecord.cs", &output), 0) << output;
   EXPECT_TRUE(has(output, "demoRecord: 200 ticks recorded")) << output;

   // The recording is worth comparing: the control object moves on every tick once it is there,
   // first on the player at x -40, then on the one at x 40.
   std::set<std::string> positions;
   U32 controlled = 0, first = 0, second = 0;
   for (const std::string& line : linesOf(liveLog()))
   {
      std::istringstream fields(line);
      std::string tick, number, what, x, y;
      fields >> tick >> number >> what >> x >> y;
      if (what != "control" || x == "none")
         continue;
      controlled++;
      positions.insert(x + " " + y);
      (std::atof(x.c_str()) < 0 ? first : second)++;
   }
   EXPECT_GT(controlled, 180u);
   EXPECT_EQ(positions.size(), controlled);
   EXPECT_GT(first, 50u);
   EXPECT_GT(second, 50u);

   ASSERT_EQ(runFixture("demoPlayback.cs", &output), 0) << output;
   EXPECT_TRUE(has(output, "demoPlayback: 202 lines as recorded")) << output;
}
