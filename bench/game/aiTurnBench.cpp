// The planner's time per turn in matches of the planner against itself: 4 against 4 on the match
// fixture (both sides planned), and 8 planned units against 8 idle ones, each with the full search
// and with finishAIFast. Prints each pass's time as a ratio of its goal (60 s a pass for 4 against
// 4, 180 s for 8 against 8), the slowest single step as a ratio of 1 s, the time and calls of each
// step, and the candidates and test runs of the passes.
//
//   aiTurnBench [turns]     default 1 turn of each match

#include "console/console.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "core/volume.h"
#include "game/matchHarness.h"
#include "platformPOSIX/posixVolume.h"
#include "support/testPaths.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
const char* const kStepNames[12] = {
    "init",     "AI vs idle player", "player vs AI", "-", "AI vs player", "-",
    "fix sets", "extra candidates",  "test runs",    "-", "scoring",      "apply and save"};

/// Eight soldiers a side, four kinds twice, on a ground as large as twice the 4 against 4 level.
void writeEightLevel(const std::string& path)
{
   std::ofstream level(path);
   level << "zone gameZone 0 0 1600 1800\n"
            "wall 790 830 20 140 0\nwall 760 320 40 60 1\nwall 800 1420 40 60 1\n";
   const char* const kinds[4] = {"pistol", "machineGun", "grenadier", "shotgun"};
   for (int i = 0; i < 8; i++)
   {
      level << "soldier " << i + 1 << " 1 400 " << 150 + 200 * i << " 90 " << kinds[i % 4] << "\n";
      level << "soldier " << i + 11 << " 2 1200 " << 150 + 200 * i << " -90 " << kinds[i % 4] << "\n";
   }
}

void runMatch(const char* name, const std::string& level, const std::string& folder, int turns, bool idle,
              bool fast, double goalSeconds)
{
   GameTest::AIMatchOptions options;
   options.levelPath = level;
   options.folder = "bench:";
   options.nativeFolder = folder;
   options.seed = 11;
   options.turns = turns;
   options.idleTeam1 = idle;
   options.finishAIFast = fast;
   options.logPlans = false;
   GameTest::AIMatch match(options);
   if (!match.start() || !match.run())
   {
      std::fprintf(stderr, "aiTurnBench: %s: %s\n", name, match.error().c_str());
      return;
   }
   const std::vector<double>& passes = match.passSeconds();
   const double slowestPass = passes.empty() ? 0.0 : *std::max_element(passes.begin(), passes.end());
   double total = 0.0;
   for (double seconds : passes)
      total += seconds;
   std::printf("%s%s: %zu passes in %d turns, slowest pass %.2f s (ratio to %.0f s: %.3f), mean %.2f s\n",
               name, fast ? " (finishAIFast)" : "", passes.size(), match.turnsPlayed(), slowestPass,
               goalSeconds, slowestPass / goalSeconds, passes.empty() ? 0.0 : total / double(passes.size()));
   std::printf("  slowest step: step %d, %.3f s (ratio to 1 s: %.3f)\n", match.slowestStepNumber(),
               match.slowestStepSeconds(), match.slowestStepSeconds());
   for (int step = 0; step < 12; step++)
      if (match.stepCalls()[size_t(step)] > 0)
         std::printf("  step %2d %-18s %5d calls %9.3f s\n", step, kStepNames[step],
                     match.stepCalls()[size_t(step)], match.stepSeconds()[size_t(step)]);
   std::printf("  candidates: planned side %d, opposing side %d; test runs %d (%d test ticks)\n",
               match.plannedCandidates(), match.opposingCandidates(), match.testRuns(),
               match.testRuns() * 203);
   std::printf("  dead after the match: team 1 %d, team 2 %d\n", match.deadOnTeam(1), match.deadOnTeam(2));
}
} // namespace

int main(int argc, char** argv)
{
   const int turns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
   FrameScratch::init(1u << 20);
   InternTable::createGlobal();
   Con::startUp();
   Con::logBufferEnabled = false;
   Sim::startUp();
   char folder[] = "/tmp/aiTurnBench.XXXXXX";
   if (!mkdtemp(folder))
      return 1;
   Korvex::FS::FileSystemRef files = Korvex::Win32::createNativeFileSystem(folder);
   Korvex::FS::mount("bench", files.get());

   const std::string four = VL2Test::fixturePath("/game/aiMatch4v4.txt");
   const std::string eight = std::string(folder) + "/eight.txt";
   writeEightLevel(eight);
   for (bool fast : {false, true})
   {
      runMatch("4 against 4, both sides planned", four, folder, turns, false, fast, 60.0);
      runMatch("8 planned against 8 idle", eight, folder, turns, true, fast, 180.0);
   }
   std::error_code ignored;
   std::filesystem::remove_all(folder, ignored);
   return 0;
}
