// Dealing both teams' units to the walls of the running turn: the schedule, the spots beside a
// wall, the wall lists with and without zones, sight, and the ways the dealing ends early.

#include "game/levelgen/wallWiseDealing.h"
#include "game/encounter/levelPrepFixture.h"
#include "game/encounter/levelPreparation.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace WallWiseDealingTest
{
using LevelPrepTest::LevelFixture;

// Flattens each deal to a (unit, team) pair, keeping the order, so that a whole schedule compares
// with one EXPECT_EQ against the literal rows below.
std::vector<std::pair<S32, S32>> pairs(const Vector<WallDeal>& schedule)
{
   std::vector<std::pair<S32, S32>> out;
   for (const WallDeal& deal : schedule)
      out.push_back(std::make_pair(deal.unit, deal.team));
   return out;
}

// The first k unit indices belong to team 1 and the others to team 2. The two ranges are walked
// side by side until one runs out, then the longer one goes on alone. With 5 units and k = 2, team
// 1 has 0 and 1, team 2 has 2, 3 and 4, which gives 0, 2, 1, 3, 4. With 4 units and k = 3 it is
// team 1 that has units left over: 0, 3, 1, 2.
TEST(WallDealSchedule, TeamsAlternateThenTheRestOfTeamTwoFollows)
{
   typedef std::vector<std::pair<S32, S32>> Deals;
   struct Row
   {
      S32 units, k;
      Deals deals;
   } rows[] = {
       {5, 2, {{0, 1}, {2, 2}, {1, 1}, {3, 2}, {4, 2}}},
       {3, 0, {{0, 2}, {1, 2}, {2, 2}}},
       {3, 1, {{0, 1}, {1, 2}, {2, 2}}},
       {4, 3, {{0, 1}, {3, 2}, {1, 1}, {2, 1}}},
       // All units on team 1: each is dealt once, none again for team 2.
       {2, 2, {{0, 1}, {1, 1}}},
       {0, 0, {}},
   };
   for (const Row& row : rows)
      EXPECT_EQ(pairs(LevelGen::wallDealSchedule(row.units, row.k)), row.deals) << row.units << " " << row.k;
}

// The distance from the wall is drawn at random, so the rows check ranges across the wall but
// exact values along it: 20 in from either end of a side of 100, thus 20 or 80. The second row is
// the same wall upright, which shows that the long side is chosen by the extents and not by the
// axis.
TEST(WallSideCandidates, SpotsLieBesideTheEndsOfTheLongSides)
{
   setGlobalRandomSeed(3);
   Platform::setRandomSeed(3);
   struct Row
   {
      RectF wall;
      bool wide;
   } rows[] = {{RectF(0, 0, 100, 10), true}, {RectF(0, 0, 10, 100), false}};
   for (const Row& row : rows)
   {
      Vector<Point2F> spots;
      wallSideCandidates(row.wall, spots);
      ASSERT_EQ(spots.size(), 4u);
      S32 near = 0, far = 0;
      for (const Point2F& p : spots)
      {
         const F32 along = row.wide ? p.x : p.y;
         const F32 across = row.wide ? p.y : p.x;
         EXPECT_TRUE(along == 20.0f || along == 80.0f) << along;
         // The wall's near edge is at 0, so a negative value lies before it. Everything else must
         // pass the far-side range, and a spot inside the wall, 0 to 10 across, fails there.
         if (across < 0.0f)
         {
            EXPECT_TRUE(across >= -15.0f && across < -5.0f) << across;
            near++;
         }
         else
         {
            EXPECT_TRUE(across >= 25.0f && across < 35.0f) << across; // 15 to 25 beyond the far edge
            far++;
         }
      }
      EXPECT_EQ(near, 2);
      EXPECT_EQ(far, 2);
   }
}

// Gives the manager what the dealing works from: an encounter, a running turn and a game zone. The
// turn shares the encounter's terrain, so walls a test adds to the encounter are at once the walls
// of the turn.
class WallDealing : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      manager->setEncounter(encounter);
      turn = new TurnState();
      turn->terrain = encounter->terrain;
      manager->setTurnState(turn);
      // Reaches from -1000 to 3000 on both axes and so contains every wall these tests make, the
      // thin and excluded ones at x = 2000 and 2300 included.
      gameZone = zone("gameZone", -1000, -1000, 4000, 4000);
      manager->setGameZoneTrigger(gameZone);
      datablock("dealtA");
      datablock("dealtB");
   }
   void TearDown() override
   {
      // The manager lets go of the zone and the turn before the fixture drops its own reference
      // and the base class tears down the encounter.
      manager->setGameZoneTrigger(nullptr);
      manager->setTurnState(nullptr);
      turn = nullptr;
      LevelFixture::TearDown();
   }

   /// Walls 100 x 30, one every 300 units down from y: each hides the spots below it from the
   /// spots of the other walls.
   void wallColumn(F32 y, S32 count)
   {
      for (S32 i = 0; i < count; i++)
         wall(0, y + 300.0f * F32(i), 100, 30);
   }

   /// A new empty turn over new walls.
   void resetTurn()
   {
      // The walls are deleted before the list is cleared, as clearing first would lose the
      // pointers. The new turn starts without units, so the counts a test reads afterwards belong
      // to its current row alone.
      for (WallBase* made : encounter->terrain->walls)
         delete made;
      encounter->terrain->walls.clear();
      turn = new TurnState();
      turn->terrain = encounter->terrain;
      manager->setTurnState(turn);
   }

   S32 unitsOfTeam(S32 team) const
   {
      S32 count = 0;
      for (const GamePlayer* unit : turn->units)
         count += unit->team == team;
      return count;
   }

   // Returns what the call printed, each line ended by a line break, so a test can look for part
   // of a line and show the whole output when it fails. The capture lives only for this one call.
   std::string run(const char* call)
   {
      VL2Test::ConsoleCapture capture;
      Con::evaluateScript(call);
      std::string text;
      for (const std::string& line : capture.lines())
         text += line + "\n";
      return text;
   }

   StrongRefPtr<TurnState> turn;
   GameTrigger* gameZone = nullptr;
};

TEST_F(WallDealing, EveryUnitGetsAWallOfItsOwn)
{
   // Five units get six walls. With k = 2 the first two names go to team 1 and the other three to
   // team 2.
   wallColumn(0, 6);
   const std::string lines = run("spawnUnitsWallWise(-1, 2, dealtA, dealtA, dealtB, dealtB, dealtB);");
   EXPECT_EQ(lines.find("could not deal"), std::string::npos) << lines;
   EXPECT_EQ(unitsOfTeam(1), 2);
   EXPECT_EQ(unitsOfTeam(2), 3);
   // Each stands below the far side of a wall, 20 in from one of its ends.
   for (const GamePlayer* unit : turn->units)
   {
      const Point2F p = unit->getPosition();
      // The walls start at multiples of 300, so the remainder is the depth below the start of the
      // unit's own wall: y = 350 gives 50. A wall is 30 deep and spots lie 15 to 25 beyond it,
      // hence 45 to 55. A spot on the upper side would give about 285 to 295, or a negative value
      // at the first wall, and fail.
      const F32 below = std::fmod(p.y, 300.0f);
      EXPECT_TRUE(p.x == 20.0f || p.x == 80.0f) << p.x;
      EXPECT_TRUE(below >= 45.0f && below < 55.0f) << p.y;
   }
}

// Each row lists the console lines that must all appear and the number of units on the turn
// afterwards, both teams together. In the last row the unknown name is reported and passed over,
// and the dealing goes on to dealtB, so one unit stands at the end.
TEST_F(WallDealing, TheDealingEndsEarly)
{
   struct Row
   {
      const char* what;
      S32 walls;
      const char* call;
      std::vector<const char*> lines;
      S32 created;
   } rows[] = {
       {"two walls allow one unit, then switcheroo",
        2,
        "spawnUnitsWallWise(-1, 1, dealtA, dealtB, dealtB);",
        {"spawnUnitsWallWise: not enough walls to deal this many units", "switcheroo",
         "SpawnUnitsWallWise: could not deal all units"},
        1},
       {"no usable wall",
        0,
        "spawnUnitsWallWise(-1, 1, dealtA);",
        {"SpawnUnitsWallWise: could not deal all units"},
        0},
       {"a name of no datablock counts as dealt",
        4,
        "spawnUnitsWallWise(-1, 1, nobody, dealtB);",
        {"AddPlayer:: no playerData with that name: nobody"},
        1},
   };
   for (const Row& row : rows)
   {
      resetTurn();
      // A count of 0 adds no wall here, which leaves only the two unusable ones below for the "no
      // usable wall" row.
      wallColumn(0, row.walls);
      // Walls too thin on one side or ignored are never dealt.
      wall(2000, 0, 100, 20);
      wall(2300, 0, 100, 30)->clipExcluded = true;
      const std::string lines = run(row.call);
      for (const char* line : row.lines)
         EXPECT_NE(lines.find(line), std::string::npos) << row.what << ":\n" << lines;
      EXPECT_EQ(S32(turn->units.size()), row.created) << row.what;
   }
}

// k may run from 0 to the number of names, both included. Three for two names and -1 are refused
// before the first unit is made.
TEST_F(WallDealing, AnOutOfRangeKCreatesNothing)
{
   wallColumn(0, 4);
   for (const char* call :
        {"spawnUnitsWallWise(-1, 3, dealtA, dealtB);", "spawnUnitsWallWise(-1, -1, dealtA);"})
   {
      const std::string lines = run(call);
      EXPECT_NE(lines.find("spawnUnitsWallWise: k out of range"), std::string::npos) << call;
      EXPECT_TRUE(turn->units.empty()) << call;
   }
}

TEST_F(WallDealing, SpotsInSightOfTheOtherTeamAreNotUsed)
{
   wallColumn(0, 4);
   GamePlayer* watcher = manager->addPlayer(Point2F(5000, 500), 2, "dealtB", false, nullptr, nullptr);
   ASSERT_TRUE(watcher);
   // Every spot below the walls is in the open towards the watcher: the walls run out.
   const std::string lines = run("spawnUnitsWallWise(-1, 1, dealtA);");
   EXPECT_NE(lines.find("switcheroo"), std::string::npos) << lines;
   EXPECT_EQ(unitsOfTeam(1), 0);
   // A unit of the same team does not matter.
   watcher->team = 1;
   run("spawnUnitsWallWise(-1, 1, dealtA);");
   // The two are the watcher itself, which now counts for team 1, and the unit just dealt.
   EXPECT_EQ(unitsOfTeam(1), 2);
}

TEST_F(WallDealing, ZonesGiveEachTeamItsOwnWalls)
{
   // Both zones below cover the same rectangle, y from -100 to 400, which holds the walls at 0 and
   // 300 but not those at 1000 and 1300. Team 1 is expected at the first pair and team 2 at the
   // second, so the zone named with "not_" stands for the walls outside it.
   wallColumn(0, 2);
   wallColumn(1000, 2);
   zone("north", -100, -100, 300, 500);
   zone("not_north", -100, -100, 300, 500);
   const std::string lines = run("spawnUnitsWallWiseWithZones(north, not_north, 1, dealtA, dealtB);");
   EXPECT_EQ(lines.find("could not deal"), std::string::npos) << lines;
   ASSERT_EQ(turn->units.size(), 2u);
   for (const GamePlayer* unit : turn->units)
      EXPECT_EQ(unit->getPosition().y < 500.0f, unit->team == 1) << unit->getPosition().y;

   struct Row
   {
      const char* call;
      const char* line;
   } rows[] = {
       {"spawnUnitsWallWiseWithZones(nowhere, not_north, 1, dealtA);",
        "spawnUnitsWallWiseWithZones: could not find trigger nowhere"},
       {"spawnUnitsWallWiseWithZones(north, nowhere, 1, dealtA);",
        "spawnUnitsWallWiseWithZones: could not find trigger nowhere"},
   };
   for (const Row& row : rows)
   {
      EXPECT_NE(run(row.call).find(row.line), std::string::npos) << row.call;
      // Still the two units of the successful call: a missing zone on either side stops the call
      // before anything is dealt.
      EXPECT_EQ(turn->units.size(), 2u) << row.call;
   }
}
// The spots below the first wall are 65 to 75 down and 30 across from the enemy at (50, -20), so
// about 72 to 81 away: too near for a least distance of 100, though hidden. The next wall's spots
// are more than 300 away. A distance of -1 switches the rule off.
TEST_F(WallDealing, TheLeastDistanceKeepsSpotsAwayFromHiddenEnemies)
{
   struct Row
   {
      const char* distance;
      bool nearWallAllowed;
   } rows[] = {{"100", false}, {"-1", true}};
   for (const Row& row : rows)
   {
      bool nearWallUsed = false;
      for (S32 value = 1; value <= 8; value++)
      {
         resetTurn();
         wallColumn(0, 3);
         // Above the first wall: it hides every spot, and those below that wall lie within 100.
         manager->addPlayer(Point2F(50, -20), 2, "dealtB", false, nullptr, nullptr);
         seed(value);
         run((std::string("spawnUnitsWallWise(") + row.distance + ", 1, dealtA);").c_str());
         // Without this check a seed that dealt nothing would leave nearWallUsed false, and the
         // row for 100 would pass for the wrong reason.
         ASSERT_EQ(unitsOfTeam(1), 1) << row.distance << " seed " << value;
         for (const GamePlayer* unit : turn->units)
            if (unit->team == 1 && unit->getPosition().y < 100.0f)
               nearWallUsed = true;
      }
      // The rule must hold for every seed, but the first wall needs to turn up for just one of
      // them when the rule is off, since the choice of wall is random.
      if (!row.nearWallAllowed)
         EXPECT_FALSE(nearWallUsed) << row.distance;
      else
         EXPECT_TRUE(nearWallUsed) << "some seed deals the first wall when distance does not count";
   }
}

TEST_F(WallDealing, NothingIsDealtWithoutARunningTurn)
{
   wallColumn(0, 3);
   manager->setTurnState(nullptr);
   // Only the turn is missing at this point, yet the line speaks of the encounter: the same
   // message covers both cases.
   EXPECT_NE(run("spawnUnitsWallWise(-1, 1, dealtA);").find("spawnUnitsWallWise: no current encounter"),
             std::string::npos);
   manager->setEncounter(nullptr);
   EXPECT_NE(
       run("spawnUnitsWallWiseWithZones(a, b, 0);").find("spawnUnitsWallWiseWithZones: no current encounter"),
       std::string::npos);
   // The fixture's own reference keeps the turn alive after the manager has dropped it, so its
   // units can still be read.
   EXPECT_TRUE(turn->units.empty());
}
} // namespace WallWiseDealingTest
