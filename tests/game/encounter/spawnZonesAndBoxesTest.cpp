// Random spawn zones from rooms, loot boxes over the game zone, and the location checks.

#include "game/encounter/levelPrepFixture.h"
#include "game/encounter/missionItem.h"
#include "game/match/turnState.h"

namespace
{
using LevelPrepTest::LevelFixture;

// Lays out small rooms as candidates for spawn zones and describes the zones that a call appends
// after them. LootBoxes builds on it for the calls that work on the match's turn states.
class SpawnZones : public LevelFixture
{
protected:
   // Makes a 4 by 4 zone around each centre, so (100, 0) gives a room from (98, -2) to (102, 2).
   // Numbering restarts at room_0 on every call, so a test clears the encounter before laying out
   // a second set.
   void roomsAround(std::initializer_list<Point2F> centres)
   {
      S32 n = 0;
      for (const Point2F& c : centres)
      {
         char name[24];
         std::snprintf(name, sizeof(name), "room_%d", n++);
         zone(name, c.x - 2, c.y - 2, 4, 4);
      }
   }

   /// Names and rectangle centres of the triggers added after the first 'skip'.
   std::string added(U32 skip) const
   {
      std::string text;
      for (U32 i = skip; i < encounter->triggers.size(); i++)
      {
         const RectF& r = encounter->triggers[i]->rect;
         char line[96];
         std::snprintf(line, sizeof(line), "%s@%g,%g ", encounter->triggers[i]->name,
                       r.point.x + r.extent.x / 2, r.point.y + r.extent.y / 2);
         text += line;
      }
      return text;
   }
};

TEST_F(SpawnZones, FarthestPairNamesBothEnds)
{
   // (100, 0) and (0, 5) are 10025 apart squared, farther than (0, 0) and (100, 0).
   roomsAround({Point2F(0, 0), Point2F(10, 0), Point2F(100, 0), Point2F(0, 5)});
   eval("prep.addRandomSpawnZones(1, \"sideA\", true, \"sideB\", true);");
   EXPECT_EQ(added(4), "sideA@100,0 sideB@0,5 ");

   encounter->clear();
   // All four rooms lie on one line, so the pair is its two ends, 100 apart. As above, sideA takes
   // the end that comes first in the list.
   roomsAround({Point2F(0, 0), Point2F(10, 0), Point2F(100, 0), Point2F(50, 0)});
   eval("prep.addRandomSpawnZones(1, \"sideA\", true, \"sideB\", true);");
   EXPECT_EQ(added(4), "sideA@0,0 sideB@100,0 ");
}

TEST_F(SpawnZones, FarthestPairCountsOnlyForCountOne)
{
   roomsAround({Point2F(0, 0), Point2F(10, 0), Point2F(100, 0), Point2F(0, 5)});
   eval("prep.addRandomSpawnZones(2, \"sideA\", true, \"sideB\", true);");
   const std::string withPair = added(4);
   encounter->clear();
   // The two runs can only be compared if they draw the same random numbers, so the seed is set
   // before the second.
   seed(1234);
   roomsAround({Point2F(0, 0), Point2F(10, 0), Point2F(100, 0), Point2F(0, 5)});
   eval("prep.addRandomSpawnZones(2, \"sideA\", true, \"sideB\", false);");
   EXPECT_EQ(added(4), withPair);
   // Four rooms plus two new zones for each side.
   EXPECT_EQ(encounter->triggers.size(), 8u);
}

TEST_F(SpawnZones, RefusalsAndShortages)
{
   roomsAround({Point2F(0, 0)});
   const std::string before = savedBytes();
   VL2Test::ConsoleCapture console;
   eval("prep.addRandomSpawnZones(1, \"sideA\", false, \"sideB\", true);");
   EXPECT_TRUE(console.contains("addRandomSpawnZones: the farthest pair needs two rooms"));
   // The refusal comes before any zone is added: the saved encounter is the same byte for byte.
   EXPECT_EQ(savedBytes(), before);

   encounter->clear();
   // Without this, the message from the first call would still be in the capture.
   console.clear();
   eval("prep.addRandomSpawnZones(2, \"sideA\", false, \"sideB\", false);");
   EXPECT_TRUE(console.contains("addRandomSpawnZones: ran out of zones!"));
   EXPECT_TRUE(encounter->triggers.empty());
}

class LootBoxes : public SpawnZones
{
protected:
   // addRandomTargetBoxes is a global script function, so it finds its encounter and both turn
   // states through the manager. They are hooked up here and taken off again before the base
   // TearDown.
   void SetUp() override
   {
      SpawnZones::SetUp();
      manager->setEncounter(encounter);
      current = new TurnState();
      start = new TurnState();
      manager->setTurnState(current);
      manager->setTurnStartState(start);
   }
   void TearDown() override
   {
      manager->setTurnState(nullptr);
      manager->setTurnStartState(nullptr);
      manager->setEncounter(nullptr);
      SpawnZones::TearDown();
   }

   // Picks out the mission items named "Loot" in the order they stand in the state, so that index
   // i can be compared between two states.
   static Vector<MissionItem*> loot(TurnState& state)
   {
      Vector<MissionItem*> items;
      for (ObjectBase* object : state.objects)
         if (MissionItem* item = dynamic_cast<MissionItem*>(object))
            if (item->itemName == gInternTable->intern("Loot"))
               items.push_back(item);
      return items;
   }

   StrongRefPtr<TurnState> current;
   StrongRefPtr<TurnState> start;
};

TEST_F(LootBoxes, FiveBoxesEvenWhenEveryCandidateFails)
{
   zone("gameZone", 0, 0, 1000, 1000);
   zone("targetBox_old", 10, 10, 40, 40);
   // The wall reaches 10 units past the game zone on every side, so no spot in the zone is free.
   wall(-10, -10, 1020, 1020);
   eval("addRandomTargetBoxes(50, 50, 1500);");
   ASSERT_EQ(loot(*current).size(), 5u);
   ASSERT_EQ(loot(*start).size(), 5u);
   EXPECT_EQ(loot(*current)[0]->activeFromTime, 1500.0f);
   // Each box is put into both states at the same place, but as two objects with ids of their own.
   EXPECT_NE(loot(*current)[0]->id, loot(*start)[0]->id);
   EXPECT_EQ(loot(*current)[4]->getPosition().x, loot(*start)[4]->getPosition().x);
   for (const GameTrigger* trigger : encounter->triggers)
      EXPECT_FALSE(trigger->isTargetBox);
}

TEST_F(LootBoxes, OneBoxPerDisputedZone)
{
   zone("gameZone", 0, 0, 1000, 1000);
   zone("overallCombined", 0, 0, 50, 50);
   zone("disputed_box_spawn_a", 100, 100, 100, 100);
   zone("disputed_box_spawn_b", 600, 600, 100, 100);
   eval("addRandomTargetBoxes(50, 50, 0);");
   Vector<MissionItem*> items = loot(*current);
   ASSERT_EQ(items.size(), 2u);
   EXPECT_EQ(loot(*start).size(), 2u);
   // Triggers 2 and 3 are the disputed zones, in the order they were added. Both lie outside the
   // 50 by 50 combined zone and still get their box.
   EXPECT_TRUE(encounter->triggers[2]->containsPoint(items[0]->getPosition()));
   EXPECT_TRUE(encounter->triggers[3]->containsPoint(items[1]->getPosition()));
}

TEST_F(LootBoxes, NoEncounterOrNoGameZone)
{
   VL2Test::ConsoleCapture console;
   eval("addRandomTargetBoxes(50, 50, 0);");
   EXPECT_TRUE(console.contains("addRandomTargetBoxes: no game zone"));
   manager->setEncounter(nullptr);
   eval("addRandomTargetBoxes(50, 50, 0);");
   EXPECT_TRUE(console.contains("addRandomTargetBoxes: what's this now? no enc!"));
   EXPECT_TRUE(loot(*current).empty());
}

TEST_F(SpawnZones, LocationChecks)
{
   zone("gameZone", 0, 0, 1000, 1000);
   zone("noSpawn_a", 700, 700, 100, 100);
   wall(100, 100, 50, 50);
   // The pick calls answer 1 when something is hit, the check calls when the spot is usable. With
   // its flag set, a pick also counts a point outside the game zone. Zone names match by their
   // beginning whatever the case, so "NOSPAWN" finds noSpawn_a. The point (995, 400) is inside the
   // zone but too near its edge at 1000 for a move.
   struct Row
   {
      const char* call;
      const char* expected;
   } rows[] = {
       {"prep.pickForBoxes(1500, 1500, false);", "0"},
       {"prep.pickForBoxes(1500, 1500, true);", "1"},
       {"prep.pickForBoxes(120, 120, false);", "1"},
       {"prep.pickForBoxesOrZones(750, 750, false, \"room\", \"NOSPAWN\");", "1"},
       {"prep.pickForBoxesOrZones(750, 750, false, \"room\");", "0"},
       {"prep.pickRectForBoxesOrZones(680, 680, 30, 30, false, \"noSpawn\");", "1"},
       {"prep.pickRectForBoxesOrZones(90, 90, 30, 30, true);", "1"},
       {"prep.checkValidMoveLocation(400, 400);", "1"},
       {"prep.checkValidMoveLocation(145, 145);", "0"},
       {"prep.checkValidMoveLocation(995, 400);", "0"},
       {"prep.checkValidSpawnLocation(400, 400, false, 1);", "1"},
       {"prep.checkValidSpawnLocation(750, 750, false, 1);", "0"},
   };
   for (const Row& row : rows)
      EXPECT_EQ(eval(row.call), row.expected) << row.call;
}

// The spawn test's own refusals: outside "overallCombined", on a unit's start square; a level
// without a game zone is reported and still checked.
TEST_F(SpawnZones, SpawnRefusalsAndMissingGameZone)
{
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(eval("prep.checkValidSpawnLocation(400, 400, false, 1);"), "1");
   EXPECT_TRUE(console.contains("rectIsInGameZone: Script Encounter doesnt have game zone"));
   EXPECT_EQ(eval("prep.checkValidMoveLocation(400, 400);"), "1");

   zone("gameZone", 0, 0, 1000, 1000);
   zone("overallCombined_main", 0, 0, 500, 500);
   unit(2, 300, 300);
   // The last two rows repeat refused spawn points as moves: neither the combined zone, which ends
   // at 500, nor the unit 15 units away on each axis stops a move.
   struct Row
   {
      const char* call;
      const char* expected;
   } rows[] = {
       {"prep.checkValidSpawnLocation(400, 400, false, 1);", "1"},
       {"prep.checkValidSpawnLocation(600, 400, false, 1);", "0"},
       {"prep.checkValidSpawnLocation(315, 315, false, 1);", "0"},
       {"prep.checkValidMoveLocation(315, 315);", "1"},
       {"prep.checkValidMoveLocation(600, 400);", "1"},
   };
   for (const Row& row : rows)
      EXPECT_EQ(eval(row.call), row.expected) << row.call;
}

TEST_F(SpawnZones, SpawnSightIgnoresTeamThreeAndClearedEntries)
{
   zone("gameZone", 0, 0, 1000, 1000);
   // Blocks x 480 to 500 down to y 300. The line from (400, 150) to the unit at (600, 100) crosses
   // it near y 128, so that unit sees nothing.
   wall(480, 0, 20, 300);
   unit(3, 400, 500);
   unit(2, 400, 100)->flagB = 0;
   unit(1, 600, 250);
   unit(2, 600, 100);
   EXPECT_EQ(eval("prep.checkValidSpawnLocation(400, 150, true, 1);"), "1");
   // Stands 100 units to the left with no wall between, which spoils the spot for side 1. For side
   // 2 it is one of its own, and the team 1 unit at (600, 250) is behind the wall, so the spot
   // stays valid.
   unit(2, 300, 150);
   EXPECT_EQ(eval("prep.checkValidSpawnLocation(400, 150, true, 1);"), "0");
   EXPECT_EQ(eval("prep.checkValidSpawnLocation(400, 150, true, 2);"), "1");
}
} // namespace
