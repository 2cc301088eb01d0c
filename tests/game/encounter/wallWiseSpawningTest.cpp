// Units dealt beside walls: the spots of a fixed level and fixed seeds, their spacing and cover
// (checked with a segment test of our own), mirrored twins, balancing, and the redeployment with its
// own rules beside walls, its top-up on the zones' diagonals and the bound on that top-up.

#include "core/strings/internTable.h"
#include "game/encounter/levelPrepFixture.h"
#include "game/match/dedavudeZozoroz.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
using LevelPrepTest::LevelFixture;

/// Whether the segment meets the rectangle (slab test).
bool segmentMeetsRect(Point2F a, Point2F b, const RectF& r)
{
   // The values t0 and t1 bound the part of a + t * (b - a) that lies inside the slabs handled so
   // far; the segment meets the rectangle if that range is not empty after both axes. From (0, 0)
   // to (10, 0) against x 4..6, y -1..1, the x axis leaves 0.4..0.6 and the y axis is flat and
   // inside, so the result is true. A mere touch gives t0 == t1 and counts as well.
   F32 t0 = 0.0f, t1 = 1.0f;
   const F32 d[2] = {b.x - a.x, b.y - a.y};
   const F32 p[2] = {a.x, a.y};
   const F32 lo[2] = {r.point.x, r.point.y};
   const F32 hi[2] = {r.point.x + r.extent.x, r.point.y + r.extent.y};
   for (S32 k = 0; k < 2; k++)
   {
      // A segment parallel to this axis would divide by zero below, so it is decided by position
      // alone: outside the slab it can never meet the rectangle, inside it the axis sets no limit.
      if (d[k] == 0.0f)
      {
         if (p[k] < lo[k] || p[k] > hi[k])
            return false;
         continue;
      }
      F32 ta = (lo[k] - p[k]) / d[k], tb = (hi[k] - p[k]) / d[k];
      // A segment running towards smaller coordinates reaches the high side first, so the two
      // crossings are put in order before they narrow the range.
      if (ta > tb)
         std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
   }
   return t0 <= t1;
}

// Script calls fill the encounter and the tests read it back directly. After each
// script->newEncounter() the encounter member must be fetched again, or the test would go on
// reading the previous one.
class WallWise : public LevelFixture
{
protected:
   /// Two halves parted by a long wall: four walls above it, three below, and one too short to use.
   void buildLevel()
   {
      // The long wall spans the full width at y 490..510, so units in different halves are always
      // covered from each other. Each call also registers a datablock named "rifle"; a test that
      // builds the level again first deletes the earlier one.
      zone("gameZone", 0, 0, 1000, 1000);
      wall(0, 490, 1000, 20);
      wall(100, 100, 150, 20);
      wall(400, 100, 20, 150);
      wall(700, 150, 150, 20);
      wall(150, 300, 20, 120);
      wall(100, 650, 150, 20);
      wall(450, 700, 20, 150);
      wall(700, 800, 150, 20);
      wall(250, 250, 20, 20);
      datablock("rifle");
   }

   // Writes the units in list order, so the text depends on the order of dealing as well as on the
   // spots. %g keeps six significant digits, which hides smaller differences between two runs.
   std::string positions() const
   {
      std::string text;
      for (const UnitEntry* entry : encounter->unitEntries)
      {
         char line[64];
         std::snprintf(line, sizeof(line), "%d:%g,%g ", entry->unit->team, entry->unit->getPosition().x,
                       entry->unit->getPosition().y);
         text += line;
      }
      return text;
   }

   // Low walls give no cover here. The test uses each wall's bounding rectangle, which is exact
   // for the upright boxes of these levels but would claim too much cover for a slanted wall.
   bool coveredFrom(const Point2F& a, const Point2F& b) const
   {
      for (const WallBase* w : encounter->terrain->walls)
         if (!w->lowWall && segmentMeetsRect(a, b, w->worldRect))
            return true;
      return false;
   }
};

// Walls of 20 and 28 units are both refused, so a side of 28 still counts as too short. Failure
// shows in the result "0" and a console line, with no unit left behind.
TEST_F(WallWise, ShortWallsDealNothing)
{
   zone("gameZone", 0, 0, 600, 600);
   wall(100, 100, 20, 20);
   wall(300, 300, 28, 28);
   datablock("rifle");
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(eval("prep.spawnUnitsWallWise(-1, 1, rifle, rifle);"), "0");
   EXPECT_TRUE(console.contains("SpawnUnitsWallWise: could not deal all units"));
   EXPECT_TRUE(encounter->unitEntries.empty());
}

// The zones' list order decides the outcome: an overall zone is kept when it comes before the game
// zone and missed when it comes after. The last row shows that a longer name with the same
// beginning matches, and that it is found with no game zone at all.
TEST_F(WallWise, TheManagerKeepsTheGameZoneAndAnOverallZoneListedBeforeIt)
{
   const struct
   {
      std::vector<const char*> zones; // in list order
      const char* gameZone;           // the manager's game zone after the call (null: none)
      const char* overall;            // its overall-combined zone (null: none)
   } cases[] = {
       {{"overallCombined", "gameZone"}, "gameZone", "overallCombined"},
       {{"gameZone", "overallCombined"}, "gameZone", nullptr},
       {{"overallCombinedA"}, nullptr, "overallCombinedA"},
   };
   datablock("rifle");
   for (const auto& c : cases)
   {
      script->newEncounter();
      encounter = script->getEncounter();
      // Without this reset, a zone kept in an earlier row could pass for the result of the row
      // under test.
      manager->setOverallCombinedTrigger(nullptr);
      for (const char* name : c.zones)
         zone(name, 0, 0, 600, 600);
      VL2Test::ConsoleCapture console;
      eval("prep.spawnUnitsWallWise(-1, 1, rifle, rifle);");
      const GameTrigger* gameZone = manager->gameZoneTrigger();
      const GameTrigger* overall = manager->overallCombinedTrigger();
      // EXPECT_STREQ takes null pointers and treats two nulls as equal, so rows that expect no
      // zone need no branch of their own.
      EXPECT_STREQ(gameZone ? gameZone->name : nullptr, c.gameZone) << c.zones[0];
      EXPECT_STREQ(overall ? overall->name : nullptr, c.overall) << c.zones[0];
   }
   // The manager forgets zones that go with their encounter.
   script->newEncounter();
   encounter = script->getEncounter();
   EXPECT_EQ(manager->overallCombinedTrigger(), nullptr);
}

TEST_F(WallWise, FixedSeedsGiveSpacedHiddenSpots)
{
   buildLevel();
   EXPECT_EQ(eval("prep.spawnUnitsWallWise(-1, 2, rifle, rifle, rifle, rifle);"), "1");
   ASSERT_EQ(encounter->unitEntries.size(), 4u);
   const std::string first = positions();

   for (U32 i = 0; i < 4; i++)
      for (U32 j = i + 1; j < 4; j++)
      {
         const GamePlayer* a = encounter->unitEntries[i]->unit;
         const GamePlayer* b = encounter->unitEntries[j]->unit;
         // The spacing of 40 holds for every pair, team-mates included, while cover is asked only
         // between enemies.
         EXPECT_GE((a->getPosition() - b->getPosition()).len(), 40.0f) << first;
         if (a->team != b->team)
         {
            EXPECT_TRUE(coveredFrom(a->getPosition(), b->getPosition())) << first;
         }
      }

   // The same seeds on the same level give the same spots.
   script->newEncounter();
   encounter = script->getEncounter();
   // The old "rifle" goes before buildLevel() registers a new one, and pop_back() keeps the list
   // from holding a pointer to the deleted object. The seed is set again before the level is
   // built, since the first deal has already used up random numbers.
   datablocks.last()->deleteObject();
   datablocks.pop_back();
   seed(1234);
   buildLevel();
   EXPECT_EQ(eval("prep.spawnUnitsWallWise(-1, 2, rifle, rifle, rifle, rifle);"), "1");
   EXPECT_EQ(positions(), first);
   // Each spot lies 20 in from a wall's end and about 17 off its long face. The wall at (100,
   // 100), 150 x 20, gives x = 100 + 20 = 120 and y = 120 + 16.983 = 136.983. A change in the
   // number or order of random draws changes this text even when the rules still hold.
   EXPECT_EQ(first, "1:186.956,400 1:120,687.518 2:120,136.983 2:436.777,120 ");
}

TEST_F(WallWise, MirroredTwins)
{
   // A least distance the twins keep does not spare them the cover test.
   for (const char* call :
        {"prep.spawnUnitsWallWise(-1, 1, rifle, rifle);", "prep.spawnUnitsWallWise(1, 1, rifle, rifle);"})
   {
      script->newEncounter();
      encounter = script->getEncounter();
      buildLevel();
      manager->symetricalGen = true;
      // Mirroring about x = 300 maps x to 2 * 300 - x, so a unit at 120 has its twin at 480 with y
      // unchanged.
      manager->symPoint = 300.0f;
      eval(call);
      ASSERT_FALSE(encounter->unitEntries.empty()) << call;
      // The loop below reads entries in pairs, each unit followed by its twin, so an odd count
      // would make it read past the end.
      ASSERT_EQ(encounter->unitEntries.size() % 2, 0u) << call;
      for (U32 i = 0; i < encounter->unitEntries.size(); i += 2)
      {
         const GamePlayer* unit = encounter->unitEntries[i]->unit;
         const GamePlayer* twin = encounter->unitEntries[i + 1]->unit;
         EXPECT_EQ(twin->team, unit->team == 1 ? 2 : 1) << call;
         EXPECT_FLOAT_EQ(twin->getPosition().x, 600.0f - unit->getPosition().x) << call;
         EXPECT_FLOAT_EQ(twin->getPosition().y, unit->getPosition().y) << call;
         EXPECT_TRUE(coveredFrom(unit->getPosition(), twin->getPosition())) << call;
      }
      for (GamePlayerData* datablock : datablocks)
         datablock->deleteObject();
      datablocks.clear();
   }
}

// The number after the distance says how many of the listed datablocks belong to team 1; the rest
// go to team 2. Three against two is left unbalanced, while two against two loses a team 1 unit to
// match the single spot of team 2. Both calls return "0", since not all units were dealt.
TEST_F(WallWise, BalancingNeedsEqualDatablockCounts)
{
   // Team 2's zone holds one wall: it gets one spot.
   buildLevel();
   zone("teamA", 0, 0, 1000, 480);
   zone("teamB", 600, 750, 300, 100);
   struct Row
   {
      const char* call;
      bool balances;
   } rows[] = {
       {"prep.spawnUnitsWallWiseWithZones(-1, 3, teamA, teamB, rifle, rifle, rifle, rifle, rifle);", false},
       {"prep.spawnUnitsWallWiseWithZones(-1, 2, teamA, teamB, rifle, rifle, rifle, rifle);", true}};
   for (const Row& row : rows)
   {
      // Units of the previous row would spoil the counts per team. The unit is deleted first
      // because it is reached through its entry.
      for (UnitEntry* entry : encounter->unitEntries)
      {
         entry->unit->deleteSelf();
         delete entry;
      }
      encounter->unitEntries.clear();
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(eval(row.call), "0") << row.call;
      EXPECT_EQ(console.contains("Not enought spawn locations, removing a team 1 unit"), row.balances)
          << row.call;
      S32 perTeam[3] = {};
      for (const UnitEntry* entry : encounter->unitEntries)
         perTeam[entry->unit->team]++;
      EXPECT_EQ(perTeam[2], 1) << row.call;
      if (row.balances)
      {
         EXPECT_EQ(perTeam[1], 1) << row.call;
      }
   }
}

TEST_F(WallWise, DistanceRulesAndZoneInversion)
{
   buildLevel();
   // No enemy spot can lie 2000 from another on this level.
   EXPECT_EQ(eval("prep.spawnUnitsWallWise(2000, 1, rifle, rifle);"), "0");
   // No distance is below a negative least distance: only cover keeps the teams apart.
   script->newEncounter();
   encounter = script->getEncounter();
   datablocks.last()->deleteObject();
   datablocks.pop_back();
   buildLevel();
   EXPECT_EQ(eval("prep.spawnUnitsWallWise(-2000, 1, rifle, rifle);"), "1");

   // "not_" zones accept the walls outside them: both sides come from the lower half.
   script->newEncounter();
   encounter = script->getEncounter();
   datablocks.last()->deleteObject();
   datablocks.pop_back();
   buildLevel();
   zone("not_top", 0, 0, 1000, 480);
   // No zone is called "nothing", yet the call succeeds, and the loop below holds team 2's unit to
   // the lower half as well.
   EXPECT_EQ(eval("prep.spawnUnitsWallWiseWithZones(-1, 1, not_top, nothing, rifle, rifle);"), "1");
   for (const UnitEntry* entry : encounter->unitEntries)
      EXPECT_GT(entry->unit->getPosition().y, 480.0f);
}

TEST_F(WallWise, FarthestSpotsGoToDistantSpawners)
{
   buildLevel();
   GamePlayerData* sniper = datablock("sniper", true);
   EXPECT_EQ(eval("prep.spawnUnitsWallWise(-1, 2, rifle, sniper, rifle, rifle);"), "1");
   ASSERT_EQ(encounter->unitEntries.size(), 4u);
   auto nearestEnemy = [&](const GamePlayer* unit)
   {
      // Distances stay squared, which keeps their order. The start value is far above the largest
      // possible here, 1000 * 1000 + 1000 * 1000 = 2e6.
      F32 best = 1e9f;
      for (const UnitEntry* other : encounter->unitEntries)
         if (other->unit->team != unit->team)
            best = std::min(best, (other->unit->getPosition() - unit->getPosition()).lenSquared());
      return best;
   };
   const GamePlayer* distant = nullptr;
   const GamePlayer* mate = nullptr;
   // The units are told apart by datablock, since the order of dealing need not follow the order
   // of the arguments. The conditional picks which of the two pointers is assigned.
   for (const UnitEntry* entry : encounter->unitEntries)
      if (entry->unit->team == 1)
         (entry->unit->dataBlock == sniper ? distant : mate) = entry->unit;
   ASSERT_TRUE(distant && mate);
   EXPECT_GE(nearestEnemy(distant), nearestEnemy(mate));
}

TEST_F(WallWise, UnknownDatablockIsNeverDealt)
{
   buildLevel();
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(eval("prep.spawnUnitsWallWise(-1, 1, nobody, rifle);"), "0");
   EXPECT_TRUE(console.contains("AddGamePlayer:: no playerData with that name: nobody"));
   EXPECT_TRUE(console.contains("could not find playerdata: nobody"));
}

// There are no walls, so both units must come from the top-up. It stays 40 inside the area's
// edges: x runs 440..560 and y 240..560, and one fraction r sets both. At x = 500, r is 0.5 and y
// must be 240 + 160 = 400.
TEST_F(WallWise, RedeploymentTopsUpOnTheDiagonal)
{
   zone("gameZone", 0, 0, 1000, 1000);
   zone("spawngroup_1_wallwise", 0, 0, 100, 100);
   zone("spawnArea_1", 400, 200, 200, 400);
   GamePlayerData* rifle = datablock("rifle");
   unit(1, 20, 20, rifle);
   unit(1, 60, 60, rifle);
   eval("prep.doAdvDeployment();");
   for (const UnitEntry* entry : encounter->unitEntries)
   {
      const Point2F p = entry->unit->getPosition();
      const F32 r = (p.x - 440.0f) / 120.0f;
      EXPECT_GE(r, 0.0f);
      EXPECT_LE(r, 1.0f);
      EXPECT_NEAR(p.y, 240.0f + r * 320.0f, 0.01f);
      EXPECT_EQ(entry->startPosition(), p);
   }
}

TEST_F(WallWise, RedeploymentBesideWallsKeepsItsRules)
{
   // The far side of the wall (100, 100, 100, 20) offers a left and a right spot at x 120 and 180,
   // y 135..145. An enemy stands at (150, 400); a wall too short to be dealt can hide the left spot
   // from it; a neutral unit can stand beside the left spot. Every seed must keep the rules.
   const struct
   {
      const char* what;
      bool mindLOS;
      bool blocker;
      bool neutralNearLeft;
      S32 movers; // team 1 units moved, each with a copy of the wall
      bool leftAllowed;
      bool rightAllowed;
   } cases[] = {
       {"sight minded: only the hidden spot", true, true, false, 1, true, false},
       {"sight not minded: spots in view serve", false, false, false, 1, true, true},
       {"a unit's start keeps spots 40 away", false, false, true, 1, false, true},
       {"a team's own spots lie 30 apart", false, false, false, 2, true, true},
   };
   datablock("rifle");
   for (const auto& c : cases)
      for (S32 s = 1; s <= 12; s++)
      {
         SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(s));
         script->newEncounter();
         encounter = script->getEncounter();
         seed(s);
         zone("gameZone", 0, 0, 1000, 1000);
         for (S32 k = 0; k < c.movers; k++)
            wall(100, 100, 100, 20);
         if (c.blocker)
            wall(110, 250, 30, 20);
         Vector<UnitEntry*> movers;
         Vector<StringTableEntry> names;
         for (S32 k = 0; k < c.movers; k++)
         {
            movers.push_back(unit(1, 800.0f + 60.0f * F32(k), 800, datablocks[0]));
            names.push_back(gInternTable->intern("rifle"));
         }
         unit(2, 150, 400, datablocks[0]);
         // This unit is at most about 18 from the left spot but at least 70 from the right one, so
         // the 40 rule removes only the left.
         if (c.neutralNearLeft)
            unit(3, 110, 150, datablocks[0]);

         EXPECT_TRUE(script->redeployUnitsWallWise(-1.0f, names, c.movers, Vector<GameTrigger*>(),
                                                   Vector<GameTrigger*>(), c.mindLOS, movers,
                                                   Vector<UnitEntry*>()));
         for (const UnitEntry* entry : movers)
         {
            const Point2F p = entry->unit->getPosition();
            EXPECT_EQ(entry->startPosition(), p);
            EXPECT_TRUE(p.y >= 135.0f && p.y < 145.0f) << p.x << "," << p.y;
            EXPECT_TRUE((c.leftAllowed && p.x == 120.0f) || (c.rightAllowed && p.x == 180.0f))
                << p.x << "," << p.y;
         }
         // Two left spots differ by less than 10 in y, so a spacing of 30 forces the two units
         // onto opposite ends of the wall.
         if (movers.size() == 2)
         {
            EXPECT_GE((movers[0]->unit->getPosition() - movers[1]->unit->getPosition()).len(), 30.0f);
         }
      }
}

// The wall covers the whole spawn area with 10 to spare, so every point on its diagonal is
// blocked. The top-up must stop trying, report the failure and leave the unit where it stood.
TEST_F(WallWise, RedeploymentGivesUpWhenNoPointIsFree)
{
   zone("gameZone", 0, 0, 1000, 1000);
   zone("spawngroup_1_wallwise", 0, 0, 100, 100);
   zone("spawnArea_1", 400, 400, 200, 200);
   wall(390, 390, 220, 220);
   GamePlayerData* rifle = datablock("rifle");
   unit(1, 20, 20, rifle);
   VL2Test::ConsoleCapture console;
   eval("prep.doAdvDeployment();");
   EXPECT_TRUE(console.contains("SpawnUnitsWallWise: could not deal all units"));
   EXPECT_EQ(encounter->unitEntries[0]->unit->getPosition(), Point2F(20, 20));
}

// The ending of the spawn group's name selects the mode; with "foo" in place of "wallwise" the
// unit keeps its place even though a spawn area exists.
TEST_F(WallWise, SpawnGroupOfAnotherModeStays)
{
   zone("gameZone", 0, 0, 1000, 1000);
   zone("spawngroup_1_foo", 0, 0, 100, 100);
   zone("spawnArea_1", 400, 200, 200, 400);
   unit(1, 20, 20, datablock("rifle"));
   eval("prep.doAdvDeployment();");
   EXPECT_EQ(encounter->unitEntries[0]->unit->getPosition(), Point2F(20, 20));
}
} // namespace
