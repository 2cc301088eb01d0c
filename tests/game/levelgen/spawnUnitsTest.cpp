// The spawn-unit system: candidate points along outlines, units beside walls facing away from
// them, the object thresholds, separation and sight, the fallback, zone mode, uncity respawns, the
// lists and their refusals.

#include "game/encounter/levelPrepFixture.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/world/angleGeometry.h"
#include "game/world/sceneryObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace SpawnUnitsTest
{
using LevelPrepTest::LevelFixture;

TEST(WallSpawnCandidates, TwoPointsBesideEachLongEdge)
{
   Platform::setRandomSeed(8);
   struct Row
   {
      Vector<Point2F> outline;
      U32 points;
   } rows[] = {
       {{Point2F(0, 0), Point2F(100, 0), Point2F(100, 100), Point2F(0, 100)}, 8},
       {{Point2F(0, 0), Point2F(0, 100), Point2F(100, 100), Point2F(100, 0)}, 8},
       {{Point2F(0, 0), Point2F(30, 0), Point2F(30, 29), Point2F(0, 29)}, 4}, // 30 counts, 29 does not
   };
   for (const Row& row : rows)
   {
      Vector<Point2F> out;
      LevelGen::wallSpawnCandidates(row.outline, out);
      ASSERT_EQ(out.size(), row.points);
      const RectF box = boundsOfPoints(row.outline);
      for (const Point2F& p : out)
      {
         // Outside the outline, 30 to 42 out from its side.
         const F32 dx = std::max(box.point.x - p.x, p.x - (box.point.x + box.extent.x));
         const F32 dy = std::max(box.point.y - p.y, p.y - (box.point.y + box.extent.y));
         const F32 out = std::max(dx, dy);
         EXPECT_GE(out, 30.0f - 0.01f) << p.x << " " << p.y;
         EXPECT_LT(out, 42.0f + 0.01f) << p.x << " " << p.y;
      }
   }
}

class SpawnUnits : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      zone("gameZone", 0, 0, 2000, 2000);
      zone("spawnArea", 100, 100, 800, 800);
      eval("prep.addToSpawnTrigger(spawnArea);");
      rifle = datablock("spawnRifle");
      rifle->cityAgent = gInternTable->intern("agentA");
   }
   std::string textOf(U32 i) const { return encounter->unitEntries[i]->unit->nameString; }
   void clearLevel()
   {
      for (WallBase* w : encounter->terrain->walls)
         delete w;
      encounter->terrain->walls.clear();
      while (!encounter->unitEntries.empty())
         encounter->removeUnitEntryAt(0);
      Con::evaluateScript("prep.resetSpawnUnitsSystem(); prep.addToSpawnTrigger(spawnArea);");
   }
   GamePlayerData* rifle = nullptr;
};

// A unit goes beside a long wall in the spawn zone, facing the way its spot lies from the wall; a
// wall whose longest edge is exactly 40 is passed over, and the unit goes to the fallback.
TEST_F(SpawnUnits, BesideALongWallOrToTheFallback)
{
   struct Row
   {
      F32 wallLength;
      bool besideWall;
   } rows[] = {{100.0f, true}, {40.0f, false}};
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.wallLength);
      clearLevel();
      wall(400, 400, row.wallLength, 10);
      eval("prep.addUnitToSpawn(spawnRifle, 1, false, \"guard*99*x\");");
      eval("prep.spawnUnitsSystemDoWallwise(-1);");
      ASSERT_EQ(encounter->unitEntries.size(), 1u);
      UnitEntry* entry = encounter->unitEntries[0];
      EXPECT_EQ(entry->flagB, 1);
      EXPECT_EQ(entry->unit->team, 1);
      EXPECT_EQ(eval("prep.didNotSpawnUnit(0);"), "0");
      if (row.besideWall)
      {
         const Point2F p = entry->startPosition();
         const Point2F centre(400 + row.wallLength / 2, 405);
         char expected[64];
         std::snprintf(expected, sizeof(expected), "guard*%d*x",
                       S32(std::floor(GameMath::headingOf(p - centre))));
         EXPECT_EQ(textOf(0), expected);
         const F32 away =
             std::max(std::max(400.0f - p.x, p.x - 500.0f), std::max(400.0f - p.y, p.y - 410.0f));
         EXPECT_GE(away, 29.99f);
         EXPECT_LE(away, 42.01f);
      }
      else
      {
         EXPECT_EQ(textOf(0), "none*0");
         EXPECT_TRUE(encounter->findTrigger("spawnArea")->containsPoint(entry->startPosition()));
      }
   }
}

// A large placed scenery object serves like a long wall, solid or see-through: the unit stands 30
// to 42 out from one of its long sides, facing away from its centre.
TEST_F(SpawnUnits, BesideALargeSceneryObject)
{
   for (bool seeThrough : {false, true})
   {
      SCOPED_TRACE(seeThrough);
      clearLevel();
      SceneryObject* box = new SceneryObject();
      box->setPosition(Point2F(500, 500));
      box->seeThrough = seeThrough;
      box->buildCollisionFrom({Point2F(-50, -10), Point2F(50, -10), Point2F(50, 10), Point2F(-50, 10)});
      encounter->objects.push_back(box);
      eval("prep.addUnitToSpawn(spawnRifle, 1, false, \"guard*99*x\");");
      eval("prep.spawnUnitsSystemDoWallwise(-1);");
      ASSERT_EQ(encounter->unitEntries.size(), 1u);
      const Point2F p = encounter->unitEntries[0]->startPosition();
      char expected[64];
      std::snprintf(expected, sizeof(expected), "guard*%d*x",
                    S32(std::floor(GameMath::headingOf(p - Point2F(500, 500)))));
      EXPECT_EQ(textOf(0), expected);
      const F32 away = std::max(std::max(450.0f - p.x, p.x - 550.0f), std::max(490.0f - p.y, p.y - 510.0f));
      EXPECT_GE(away, 29.99f);
      EXPECT_LE(away, 42.01f);
      encounter->objects.erase(encounter->objects.size() - 1);
      delete box;
   }
}

// An out-of-sight unit keeps out of an enemy's view: in the open it falls back; with a high wall in
// between it stands beside a wall. Without the sight rule it stands beside its wall in the open. The
// 40-unit gap from taken points always holds.
TEST_F(SpawnUnits, SightAndSeparation)
{
   struct Row
   {
      bool screen;
      bool outOfSight;
      bool besideWall;
   } rows[] = {{false, true, false}, {true, true, true}, {false, false, true}};
   for (const Row& row : rows)
   {
      SCOPED_TRACE(std::to_string(row.screen) + std::to_string(row.outOfSight));
      clearLevel();
      wall(450, 300, 100, 10); // the unit's wall
      if (row.screen)
         wall(380, 200, 20, 220); // a high wall between the enemy and every spot beside it
      unit(1, 300, 305, rifle);   // level with the wall: it sees both of its long sides
      eval(std::string("prep.addUnitToSpawn(spawnRifle, 2, ") + (row.outOfSight ? "true" : "false") +
           ", \"g*0\");");
      eval("prep.spawnUnitsSystemDoWallwise(-1);");
      ASSERT_EQ(encounter->unitEntries.size(), 2u);
      const bool fellBack = textOf(1) == "none*0";
      EXPECT_EQ(!fellBack, row.besideWall);
      EXPECT_GE(
          (encounter->unitEntries[1]->startPosition() - encounter->unitEntries[0]->startPosition()).len(),
          40.0f);
   }
}

// The minimum distance keeps an out-of-sight unit away from an enemy even behind a screen; a unit of
// team 3 is no enemy; no spot is taken inside a zone to avoid or a noSpawn zone.
TEST_F(SpawnUnits, DistanceTeamThreeAndZonesKeptClearOf)
{
   enum Clear
   {
      None,
      Avoid,
      NoSpawn
   };
   struct Row
   {
      const char* what;
      S32 otherTeam;
      bool screen;
      const char* minDistance;
      Clear clear;
      bool besideWall;
   } rows[] = {
       {"screened but nearer than the distance", 1, true, "1000", None, false},
       {"team 3 in the open", 3, false, "-1", None, true},
       {"every spot in a zone to avoid", 3, false, "-1", Avoid, false},
       {"every spot in a noSpawn zone", 3, false, "-1", NoSpawn, false},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      clearLevel();
      encounter->deleteTriggersNamed("keepClear");
      wall(450, 300, 100, 10);
      if (row.screen)
         wall(380, 200, 20, 220);
      unit(row.otherTeam, 300, 305, rifle);
      if (row.clear != None)
      {
         // Over every spot 30 to 42 out from the wall, clear of the other unit.
         GameTrigger* keep = zone("keepClear", 390, 240, 230, 140);
         keep->noSpawn = row.clear == NoSpawn;
         if (row.clear == Avoid)
            eval("prep.addToAvoidSpawnTrigger(keepClear);");
      }
      eval("prep.addUnitToSpawn(spawnRifle, 2, true, \"g*0\");");
      eval(std::string("prep.spawnUnitsSystemDoWallwise(") + row.minDistance + ");");
      ASSERT_EQ(encounter->unitEntries.size(), 2u);
      EXPECT_EQ(textOf(1) != "none*0", row.besideWall);
   }
}

// In zone mode deploy zones named after the datablock's agent go where units would stand; no unit is
// made and every record reads as not spawned.
TEST_F(SpawnUnits, ZoneModeMakesDeployZones)
{
   wall(400, 400, 100, 10);
   Con::evaluateScript(
       "prep.addUnitToSpawn(spawnRifle, 1, false); prep.addUnitToSpawn(spawnRifle, 2, false);");
   eval("prep.spawnUnitsSystemDoWallwise(-1, true);");
   EXPECT_TRUE(encounter->unitEntries.empty());
   EXPECT_EQ(encounter->countTriggersWithPrefix("optDeploy*agentA"), 2);
   EXPECT_EQ(encounter->findTriggerWithPrefix("optDeploy*")->rect.extent, Point2F(10, 10));
   EXPECT_EQ(eval("prep.didNotSpawnUnit(0);"), "1");
   EXPECT_EQ(eval("prep.didNotSpawnUnit(1);"), "1");
}

// A fallback that finds no free point in its thousand tries says so and still puts the unit down, at
// the last point it tried, inside the first spawn zone.
TEST_F(SpawnUnits, AFallbackWithoutAFreePointStillPlacesTheUnit)
{
   zone("crowded", 100, 100, 60, 60);
   Con::evaluateScript("prep.resetSpawnUnitsSystem(); prep.addToSpawnTrigger(crowded);");
   // Every point of the zone's inner square lies within 40 of this deployed unit.
   encounter->addUnit(Point2F(130, 130), 2, rifle, "", true);
   eval("prep.addUnitToSpawn(spawnRifle, 1, false);");
   VL2Test::ConsoleCapture console;
   eval("prep.spawnUnitsSystemDoWallwise(-1);");
   EXPECT_TRUE(console.contains("spawnUnitsSystemDoWallwise: failed to spawn guy"));
   ASSERT_EQ(encounter->unitEntries.size(), 2u);
   const Point2F p = encounter->unitEntries[1]->startPosition();
   for (F32 coordinate : {p.x, p.y})
   {
      EXPECT_GE(coordinate, 120.0f);
      EXPECT_LE(coordinate, 140.0f);
   }
   EXPECT_EQ(eval("prep.didNotSpawnUnit(0);"), "0");
}

// Uncity units take their team from their team type and move back beside the walls of the zone they
// were pasted through.
TEST_F(SpawnUnits, UncityUnitsReturnToTheirZone)
{
   zone("spawnUncityWallwise_a", 1200, 1200, 400, 400);
   wall(1350, 1350, 100, 10);
   encounter->addUnit(Point2F(50, 50), 0, rifle, "u*0**uncity*teamType=gang", false);
   encounter->unitEntries[0]->zoneTags.push_back(gInternTable->intern("spawnUncityWallwise_a"));
   encounter->addUnit(Point2F(60, 60), 0, rifle, "v*0**uncity*teamType=police", false);
   eval("prep.doUncitySpawns(police, gang);");
   EXPECT_EQ(encounter->unitEntries[0]->unit->team, 2);
   EXPECT_EQ(encounter->unitEntries[1]->unit->team, 1);
   EXPECT_TRUE(encounter->findTrigger("spawnUncityWallwise_a")
                   ->containsPoint(encounter->unitEntries[0]->startPosition()));
   EXPECT_EQ(encounter->unitEntries[1]->startPosition(), Point2F(60, 60));
   EXPECT_EQ(encounter->unitEntries.size(), 2u);
}

TEST_F(SpawnUnits, ListsAndRefusals)
{
   struct Row
   {
      const char* call;
      const char* result;
      std::string line;
   } rows[] = {
       {"prep.addUnitToSpawn(noSuchData, 1, false);", "",
        "addUnitToSpawn: Could not find datablock: " + ConsoleTest::spelling("noSuchData")},
       {"prep.addToAvoidSpawnTrigger(nothing);", "",
        "addToAvoidSpawnTrigger: did not find trigger " + ConsoleTest::spelling("nothing")},
       {"prep.didNotSpawnUnit(0);", "0", "didNotSpawnUnit: too high a number"},
       {"prep.didNotSpawnUnit(-1);", "0", "didNotSpawnUnit: too high a number"},
   };
   for (const Row& row : rows)
   {
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(eval(row.call), row.result) << row.call;
      EXPECT_TRUE(console.contains(row.line)) << row.call;
   }
   EXPECT_TRUE(levelGenStateOf(*script).unitsToSpawn.empty());
   EXPECT_TRUE(levelGenStateOf(*script).avoidSpawnTriggers.empty());

   // A deleted spawn zone leaves the list; with none left the spawn says so and makes nothing.
   eval("prep.addUnitToSpawn(spawnRifle, 1, false);");
   encounter->deleteTriggersNamed("spawnArea");
   EXPECT_TRUE(levelGenStateOf(*script).spawnTriggers.empty());
   {
      VL2Test::ConsoleCapture console;
      eval("prep.spawnUnitsSystemDoWallwise(-1);");
      EXPECT_TRUE(console.contains("No spawn triggers were added!"));
      EXPECT_TRUE(encounter->unitEntries.empty());
   }
   // Without a game zone the spawn stops after its line.
   zone("spawnAgain", 100, 100, 300, 300);
   eval("prep.addToSpawnTrigger(spawnAgain);");
   encounter->deleteTriggersNamed("gameZone");
   VL2Test::ConsoleCapture console;
   eval("prep.spawnUnitsSystemDoWallwise(-1);");
   EXPECT_TRUE(console.contains("spawnUnitsSystemDoWallwise: couldn't find a gameZone"));
   EXPECT_TRUE(encounter->unitEntries.empty());
}
} // namespace SpawnUnitsTest
