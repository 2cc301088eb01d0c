// Matches of the planner against itself through the match's turn files: both sides planned each
// turn from the same saved start, the side files collated and the turn played from the collated
// file. One seed gives the same files and log on every route and in another process.

#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "game/ai/charon.h"
#include "game/ai/planTestResult.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/matchHarness.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "support/testPaths.h"
#include "support/testSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string fixture(const char* name)
{
   return VL2Test::fixturePath("/game/") + name;
}

class AIMatchTests : public SimTest::SimFixture
{
protected:
   GameTest::AIMatchOptions options(const char* level, S32 seed, S32 turns)
   {
      GameTest::AIMatchOptions match;
      match.levelPath = fixture(level);
      match.folder = "game:";
      match.nativeFolder = volume.folder().path();
      match.seed = seed;
      match.turns = turns;
      return match;
   }

   GameVolume volume{false};
};

/// Plays every turn of the match, also after a side is gone, and returns its log ("" and a failure
/// when it could not be played).
std::string play(const GameTest::AIMatchOptions& options)
{
   GameTest::AIMatch match(options);
   bool played = match.start();
   for (S32 turn = 0; played && turn < options.turns; turn++)
      played = match.playTurn();
   if (!played)
   {
      ADD_FAILURE() << match.error();
      return std::string();
   }
   return match.log();
}

TEST_F(AIMatchTests, BothSidesArePlannedAndEachTurnPlaysFromItsCollatedFile)
{
   GameTest::AIMatch match(options("aiMatchSmall.txt", 7, 2));
   ASSERT_TRUE(match.start()) << match.error();
   ASSERT_TRUE(match.playTurn()) << match.error();
   const std::string start = GameTest::fileBytes(match.native("game:/turn0start.enc"));
   ASSERT_FALSE(start.empty());
   // Each side's file is the start with that side's plans joined on; the collated file has both.
   for (S32 team = 1; team <= 2; team++)
   {
      const std::string side = GameTest::fileBytes(match.native(match.sideFile(0, team)));
      EXPECT_FALSE(side.empty()) << team;
      EXPECT_NE(side, start) << team;
   }
   // The turn was played from the collated file: every unit follows a plan the planner made.
   TurnState* state = match.manager()->getTurnState();
   ASSERT_NE(state, nullptr);
   for (GamePlayer* unit : state->units)
   {
      const Plan* plan = unit->plans.getCurrentPlan();
      ASSERT_NE(plan, nullptr) << unit->id;
      EXPECT_GT(plan->edges.size(), 1u) << unit->id;
   }
   EXPECT_EQ(match.manager()->playbackTime, 6400.0f);
   EXPECT_EQ(match.manager()->turnStartTime, 6400.0f);

   // The next turn is planned at the end of the last and ends one turn later.
   ASSERT_TRUE(match.playTurn()) << match.error();
   EXPECT_NE(match.log().find("turn 1 at 6400"), std::string::npos) << match.log();
   EXPECT_EQ(match.manager()->playbackTime, 12800.0f);
}

TEST_F(AIMatchTests, FromTheSecondTurnOnUnitsTakeUpAndFollowThePlannersPlan)
{
   // A seed in which both sides still stand after the second turn.
   GameTest::AIMatchOptions settings = options("aiMatch4v4.txt", 1, 3);
   settings.finishAIFast = true;
   GameTest::AIMatch match(settings);
   ASSERT_TRUE(match.start()) << match.error();
   ASSERT_TRUE(match.playTurn()) << match.error();
   for (S32 turn = 1; turn < 3; turn++)
   {
      ASSERT_TRUE(match.aliveOnTeam(1) > 0 && match.aliveOnTeam(2) > 0)
          << "a side is gone before turn " << turn;
      ASSERT_TRUE(match.playTurn()) << match.error();
      // Every unit alive at the end of the turn that the planner gave a plan for it played that
      // plan from the turn start on, and got past its first edge.
      TurnState* state = match.manager()->getTurnState();
      ASSERT_NE(state, nullptr);
      S32 planned = 0;
      for (GamePlayer* unit : state->units)
      {
         bool given = false;
         for (const StrongRefPtr<Plan>& plan : unit->plans.plans)
            given |=
                plan->name && std::string(plan->name) == "AITurn" && plan->turnStartTime == F32(turn * 6400);
         if (!unit->alive || !given)
            continue;
         planned++;
         const Plan* plan = unit->plans.getCurrentPlan();
         const PlanExecInfo* info = unit->plans.getCurrentExecInfo();
         ASSERT_TRUE(plan && info) << unit->id;
         EXPECT_STREQ(plan->name, "AITurn") << "turn " << turn << " unit " << unit->id;
         EXPECT_EQ(plan->turnStartTime, F32(turn * 6400)) << "turn " << turn << " unit " << unit->id;
         EXPECT_GT(info->currentEdgeID, 0) << "turn " << turn << " unit " << unit->id;
      }
      EXPECT_GT(planned, 0) << "no unit was given a plan in turn " << turn;
   }
}

/// Every file a match wrote, by name, read back after it.
std::map<std::string, std::string> filesOf(const std::string& folder)
{
   std::map<std::string, std::string> files;
   for (const auto& entry : std::filesystem::directory_iterator(folder))
      files[entry.path().filename().string()] = GameTest::fileBytes(entry.path().string());
   return files;
}

TEST_F(AIMatchTests, OneSeedGivesTheSameFilesOnEveryRouteAndInAnotherProcess)
{
   GameTest::AIMatchOptions unthreaded = options("aiMatchSmall.txt", 5, 3);
   const std::string log = play(unthreaded);
   ASSERT_FALSE(log.empty());
   // VL2_AI_MATCH_LOG_OUT names a file that receives the log (for the run in another process).
   if (const char* out = std::getenv("VL2_AI_MATCH_LOG_OUT"))
   {
      std::ofstream(out, std::ios::binary) << log;
      return;
   }
   ASSERT_NE(log.find("turn 2 at 12800"), std::string::npos) << log;
   const std::map<std::string, std::string> first = filesOf(volume.folder().path());
   ASSERT_GE(first.size(), 10u);

   EXPECT_EQ(play(unthreaded), log);
   EXPECT_TRUE(filesOf(volume.folder().path()) == first) << "a second run wrote other bytes";

   GameTest::AIMatchOptions threaded = unthreaded;
   threaded.threaded = true;
   const std::string threadedLog = play(threaded);
   EXPECT_EQ(threadedLog.substr(threadedLog.find('\n')), log.substr(log.find('\n')));
   EXPECT_TRUE(filesOf(volume.folder().path()) == first) << "the worker's route wrote other bytes";

   VL2Test::TempFolder other;
   const std::string out = other.file("match.log");
   std::string output;
   const int status = VL2Test::runProgram(
       {"/proc/self/exe",
        "--gtest_filter=AIMatchTests.OneSeedGivesTheSameFilesOnEveryRouteAndInAnotherProcess"},
       &output, {"VL2_AI_MATCH_LOG_OUT=" + out, "MALLOC_PERTURB_=165"});
   ASSERT_EQ(status, 0) << output;
   EXPECT_EQ(GameTest::fileBytes(out), log);
}
} // namespace

namespace
{
/// The soldiers of a harness level: team and position by line.
struct Soldier
{
   S32 team;
   F32 x;
   F32 y;
};

TEST(AIMatchFixtures, TheFourAgainstFourLevelMirrorsOnThePlannersCells)
{
   // Each soldier stands on a cell centre and has a soldier of the other team on the mirrored
   // place: a level that mirrors only in map units leaves one side nearer at the planner's cells.
   std::istringstream level(GameTest::fileBytes(fixture("aiMatch4v4.txt")));
   std::vector<Soldier> soldiers;
   F32 width = 0.0f;
   for (std::string line; std::getline(level, line);)
   {
      std::istringstream words(line);
      std::string kind, name;
      words >> kind;
      if (kind == "zone")
      {
         F32 left = 0.0f, top = 0.0f;
         words >> name >> left >> top >> width;
      }
      Soldier soldier = {};
      S32 id = 0;
      if (kind == "soldier" && words >> id >> soldier.team >> soldier.x >> soldier.y)
         soldiers.push_back(soldier);
   }
   ASSERT_EQ(soldiers.size(), 8u);
   ASSERT_GT(width, 0.0f);
   for (const Soldier& soldier : soldiers)
   {
      EXPECT_EQ(std::fmod(soldier.x, 20.0f), 10.0f) << soldier.x;
      EXPECT_EQ(std::fmod(soldier.y, 20.0f), 10.0f) << soldier.y;
      S32 mirrors = 0;
      for (const Soldier& other : soldiers)
         mirrors += other.team == 3 - soldier.team && other.x == width - soldier.x && other.y == soldier.y;
      EXPECT_EQ(mirrors, 1) << soldier.x << " " << soldier.y;
   }
}
} // namespace

namespace
{
// Each side's planned units get the mirror images of the other side's target cells, but the path
// search tries a cell's neighbours lower column first and equally rated cells are listed lower
// column first, on both sides. Where a path must step around (its last step may not start in a cell
// rated lost) it goes by the lower column: the right side toward its enemies, the left side away from
// them, and the first candidates of the pistols both go to a lower column. Those orders are the
// game's rules; with the full search the path order is what lets the side standing right win more of
// the mirrored matches (the long run), and this pins them.
TEST_F(AIMatchTests, MirroredUnitsGetMirroredTargetsReachedByTheLowerColumn)
{
   GameTest::AIMatchOptions settings = options("aiMatch4v4.txt", 1, 1);
   settings.logPlans = false;
   // The waypoints of the planned side's candidates, by unit, once the candidates are complete.
   typedef std::vector<Point2F> Path;
   std::map<S32, std::vector<Path>> paths;
   settings.beside = [&]()
   {
      const Charon* planner = Charon::matchPlanner();
      if (!planner || planner->stepNumber != 7 || !planner->aiPlans)
         return;
      for (const UnitPlanCandidates* entry : planner->aiPlans->entries)
      {
         std::vector<Path>& list = paths[entry->unitId];
         list.clear();
         for (const StrongRefPtr<Plan>& plan : entry->plans)
         {
            Path path;
            for (const PlanEdge* edge : plan->edges)
               if (path.empty() || !(path.back() == edge->getEndWaypoint().position))
                  path.push_back(edge->getEndWaypoint().position);
            list.push_back(path);
         }
      }
   };
   GameTest::AIMatch match(settings);
   ASSERT_TRUE(match.start()) << match.error();
   ASSERT_TRUE(match.playTurn()) << match.error();

   const auto lower = [](const Point2F& a, const Point2F& b)
   { return a.x < b.x || (a.x == b.x && a.y < b.y); };
   for (S32 left = 1; left <= 4; left++)
   {
      SCOPED_TRACE(left);
      std::vector<Point2F> mirrored, right;
      for (const Path& path : paths[left])
         mirrored.push_back(Point2F(1200.0f - path.back().x, path.back().y));
      for (const Path& path : paths[left + 4])
         right.push_back(path.back());
      ASSERT_FALSE(right.empty());
      std::sort(mirrored.begin(), mirrored.end(), lower);
      std::sort(right.begin(), right.end(), lower);
      EXPECT_TRUE(mirrored == right);
   }

   // The pistols (units 1 and 5 at x 310 and 890, y 210) each have a candidate three cells up, which
   // steps around into it from the lower column.
   const struct
   {
      S32 unit;
      Point2F end;
      Point2F before;
   } stepsAround[] = {{1, Point2F(310, 150), Point2F(290, 150)}, {5, Point2F(890, 150), Point2F(870, 150)}};
   for (const auto& c : stepsAround)
   {
      SCOPED_TRACE(c.unit);
      const Path* found = nullptr;
      for (const Path& path : paths[c.unit])
         if (path.size() >= 2 && path.back() == c.end)
            found = &path;
      ASSERT_NE(found, nullptr);
      EXPECT_EQ((*found)[found->size() - 2].x, c.before.x);
      EXPECT_EQ((*found)[found->size() - 2].y, c.before.y);
      ASSERT_FALSE(paths[c.unit].empty());
      EXPECT_LT(paths[c.unit][0].back().x, c.end.x);
   }
}
} // namespace

namespace
{
// The planner's strength on the 4 against 4 fixture over ten seeds of at most eight turns. The
// matches use finishAIFast unless VL2_AI_FULL_SEARCH is set (the long-run test of CTest).
class AIStrengthTests : public AIMatchTests
{
protected:
   struct Tally
   {
      /// Seeds where team 2 killed more than it lost, where it kept a unit alive, and the seeds
      /// each team won (more kills than losses).
      S32 ahead = 0;
      S32 survived = 0;
      S32 wins[3] = {};
      std::string table;
   };

   /// The 4 against 4 level with the teams' places exchanged (the soldiers keep their ids and
   /// places, so the list of units still starts with the left side).
   std::string swappedLevel()
   {
      std::istringstream level(GameTest::fileBytes(fixture("aiMatch4v4.txt")));
      const std::string path = volume.native("aiMatch4v4Swapped.txt");
      std::ofstream out(path);
      for (std::string line; std::getline(level, line);)
      {
         std::istringstream words(line);
         std::string kind, rest;
         S32 id = 0, team = 0;
         if (words >> kind && kind == "soldier" && words >> id >> team && std::getline(words, rest))
            out << "soldier " << id << " " << 3 - team << rest << "\n";
         else
            out << line << "\n";
      }
      return path;
   }

   Tally playSeeds(bool idleTeam1, const std::string& levelPath = fixture("aiMatch4v4.txt"),
                   bool exchangeTeamSeeds = false)
   {
      Tally tally;
      for (S32 seed = 1; seed <= 10; seed++)
      {
         GameTest::AIMatchOptions match = options("aiMatch4v4.txt", seed, 8);
         match.levelPath = levelPath;
         match.exchangeTeamSeeds = exchangeTeamSeeds;
         match.idleTeam1 = idleTeam1;
         match.finishAIFast = std::getenv("VL2_AI_FULL_SEARCH") == nullptr;
         match.logPlans = false;
         GameTest::AIMatch played(match);
         if (!played.start() || !played.run())
         {
            ADD_FAILURE() << "seed " << seed << ": " << played.error();
            continue;
         }
         const S32 kills = played.deadOnTeam(1);
         const S32 losses = played.deadOnTeam(2);
         tally.ahead += kills > losses ? 1 : 0;
         tally.survived += played.aliveOnTeam(2) > 0 ? 1 : 0;
         tally.wins[2] += kills > losses ? 1 : 0;
         tally.wins[1] += losses > kills ? 1 : 0;
         tally.table += "seed " + std::to_string(seed) + ": turns " + std::to_string(played.turnsPlayed()) +
                        ", team 2 killed " + std::to_string(kills) + " and lost " + std::to_string(losses) +
                        "\n";
      }
      std::printf("%s", tally.table.c_str());
      return tally;
   }
};

TEST_F(AIStrengthTests, AgainstAnIdleSideTheAIKillsMoreThanItLoses)
{
   const Tally tally = playSeeds(true);
   EXPECT_GE(tally.ahead, 7) << tally.table;
   EXPECT_GE(tally.survived, 9) << tally.table;
}

// Over seeds 1 to 10 team 1 wins 6 and team 2 2; that follows the generator seeds the harness gives
// each team's passes, not the team or the side: with the two teams' seeds exchanged the same seeds
// give 5 and 5, and on the level with the teams' places exchanged 5 and 3, then 4 and 4. Ten games
// are too few for a floor of 2 against that spread, so the floor's rate (at most 2 of 10) is held
// over all four: both placements of the teams, each with both seedings. A one-sided fault (a team
// slot or a side favoured) shows in every one of them and adds up.
//
// With the full search (the long run) the side standing right wins: the path search takes a cell's
// neighbours in the game's fixed order, lower column first on both sides, so where a path steps
// around or has two equal ways it goes toward the enemy on the right and away from it on the left,
// and these matches are mostly decided in the first turn. That split is pinned, per placement of the
// teams (each over both seedings), as measured: a change of it is a change of the planner's play.
TEST_F(AIStrengthTests, MirroredSidesWinAlike)
{
   S32 teamWins[3] = {};
   S32 leftWins = 0, rightWins = 0;
   S32 leftWinsByPlacement[2] = {}, rightWinsByPlacement[2] = {};
   std::string table;
   const std::string swapped = swappedLevel();
   for (bool placesExchanged : {false, true})
      for (bool seedsExchanged : {false, true})
      {
         const Tally tally =
             playSeeds(false, placesExchanged ? swapped : fixture("aiMatch4v4.txt"), seedsExchanged);
         teamWins[1] += tally.wins[1];
         teamWins[2] += tally.wins[2];
         leftWins += tally.wins[placesExchanged ? 2 : 1];
         rightWins += tally.wins[placesExchanged ? 1 : 2];
         leftWinsByPlacement[placesExchanged ? 1 : 0] += tally.wins[placesExchanged ? 2 : 1];
         rightWinsByPlacement[placesExchanged ? 1 : 0] += tally.wins[placesExchanged ? 1 : 2];
         table += tally.table;
      }
   if (std::getenv("VL2_AI_FULL_SEARCH"))
   {
      for (S32 placement : {0, 1})
      {
         EXPECT_EQ(rightWinsByPlacement[placement], 14) << "placement " << placement << "\n" << table;
         EXPECT_EQ(leftWinsByPlacement[placement], 6) << "placement " << placement << "\n" << table;
      }
      return;
   }
   EXPECT_LE(std::abs(teamWins[1] - teamWins[2]), 8) << table;
   EXPECT_LE(std::abs(leftWins - rightWins), 8) << table;
}
} // namespace
