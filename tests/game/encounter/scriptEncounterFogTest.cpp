/*
 * Drives the script's fog zone calls through the console and checks what they leave in the
 * encounter's trigger list. Each test lays out zones, calls a prep method with eval and compares
 * the text from names() with the expected list, so the order of the triggers counts as well as
 * which ones remain. The fixture defines the script's id function as a plain counter, which makes
 * generated names predictable.
 */
#include "game/encounter/levelPrepFixture.h"
#include "game/world/placedObjects.h"

#include <string>

namespace
{
using LevelPrepTest::LevelFixture;

class FogPrep : public LevelFixture
{
protected:
   // The counter starts at 7 again for each test: the first call returns 7, the next 8.
   void SetUp() override
   {
      LevelFixture::SetUp();
      Con::evaluateScript("$nextGenId = 7; function getAndIncrementNextLevelGenId() { $nextGenId++; return "
                          "$nextGenId - 1; }");
   }

   // Joins the names in list order with a semicolon after each, the last included, so an empty
   // list gives an empty text.
   std::string names() const
   {
      std::string text;
      for (const GameTrigger* trigger : encounter->triggers)
         text += std::string(trigger->name) + ";";
      return text;
   }
};

TEST_F(FogPrep, UnlockZonesCopiedFromABuildingsEntries)
{
   zone("buildingUnlockZone*3*a", 0, 0, 50, 50);
   zone("buildingUnlockZone*4*a", 100, 0, 50, 50);
   zone("buildingUnlockZone*3*b", 200, 0, 50, 50);
   // Only the first and third zones carry id 3. Their copies go to the end of the list and take
   // ids in source order, so the one ending in 8 comes from the zone at x 200.
   eval("prep.doFogUnlockZonesForBuildingId(3, \"shop\");");
   EXPECT_EQ(names(), "buildingUnlockZone*3*a;buildingUnlockZone*4*a;buildingUnlockZone*3*b;"
                      "fogUnlockZoneGenerated*shop*7;fogUnlockZoneGenerated*shop*8;");
   GameTrigger* copy = encounter->findTrigger("fogUnlockZoneGenerated*shop*8");
   ASSERT_TRUE(copy);
   EXPECT_TRUE(copy->isFogUnlockZone);
   EXPECT_EQ(copy->rect.point.x, 200.0f);
}

TEST_F(FogPrep, PostProcessingDropsMergesAndQuietensUnlockZones)
{
   {
      VL2Test::ConsoleCapture capture;
      eval("prep.postProcessFogUnlockZones();");
      EXPECT_TRUE(capture.contains("no overallcombined at postProcessFogUnlockZones stage"));
   }
   zone("overallCombined", 0, 0, 1000, 1000);
   // Collected from the last: the gate, then the two door zones.
   zone("fogUnlockZone*a*door", 1200, 100, 50, 50); // outside the level: dropped
   zone("fogUnlockZone*a*door", 100, 100, 50, 50);  // overlaps the other door zone later: dropped
   zone("fogUnlockZone*a*door", 120, 120, 50, 50);  // overlaps the gate: merged and renamed
   zone("fogUnlockZone*b*gate", 130, 100, 50, 50);
   zone("fogUnlockZoneGenerated*c*7", 500, 500, 50, 50);
   wall(510, 510, 10, 10); // the generated zone overlaps a wall: dropped
   zone("fogUnlockZoneGenerated*d*8", 700, 700, 50, 50);
   Panel* panel = new Panel(); // the generated zone overlaps a placed object: dropped
   panel->worldRect = RectF(710, 710, 4, 4);
   encounter->objects.push_back(panel);
   VL2Test::ConsoleCapture capture;
   eval("prep.postProcessFogUnlockZones();");
   EXPECT_TRUE(capture.contains("no missionLot at postProcessFogUnlockZones stage"));
   EXPECT_EQ(names(),
             "overallCombined;fogUnlockZoneQuiet*a*door*turnLenPost=-1.000000*7;fogUnlockZone*b*gate;");
   GameTrigger* gate = encounter->findTrigger("fogUnlockZone*b*gate");
   ASSERT_TRUE(gate);
   // The point lies in the door zone (120 to 170 both ways) but outside the gate's own 130 to 180
   // by 100 to 150, so only a merged shape can contain it.
   EXPECT_TRUE(gate->containsPoint(Point2F(125, 160))) << "the gate took the door zone's shape in";
}

TEST_F(FogPrep, FogZonesFoundAndRemovedByAnotherZone)
{
   zone("house", 100, 100, 200, 200);
   zone("fogZone*inside", 150, 150, 100, 100);
   zone("fogZone*away", 600, 600, 100, 100);
   EXPECT_EQ(eval("prep.testWhetherBuildingAlreadyHasFogZones(\"house\");"), "1");
   {
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(eval("prep.testWhetherBuildingAlreadyHasFogZones(\"shed\");"), "0");
      EXPECT_TRUE(
          capture.contains("testWhetherBuildingAlreadyHasFogZones: could not find trigger with name shed"));
      eval("prep.removeFogZonesWhichCollideWith(\"shed\");");
      EXPECT_TRUE(capture.contains("removeFogZonesWhichCollideWith: couldn't find trigger shed"));
   }
   eval("prep.removeFogZonesWhichCollideWith(\"house\");");
   EXPECT_EQ(names(), "house;fogZone*away;");
   EXPECT_EQ(eval("prep.testWhetherBuildingAlreadyHasFogZones(\"house\");"), "0");
}

TEST_F(FogPrep, AFogZoneNamedForTheRemovalStays)
{
   // The named zone overlaps itself; only the other fog zones over it go.
   zone("fogZone*cellar", 100, 100, 200, 200);
   // Covers 250 to 350 while the cellar ends at 300, so a partial overlap is enough for removal.
   zone("fogZone*stairs", 250, 250, 100, 100);
   zone("fogZone*away", 600, 600, 100, 100);
   eval("prep.removeFogZonesWhichCollideWith(\"fogZone*cellar\");");
   EXPECT_EQ(names(), "fogZone*cellar;fogZone*away;");
}
} // namespace
