// Lot borders: opening counts and places on the 1000 square, split entries, the mission lot's zones,
// wall types, refused arguments, and breach points along edges without borders.

#include "game/encounter/levelPrepFixture.h"
#include "game/levelgen/complexRecurse.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/levelgen/lot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace LotBordersTest
{
using LevelPrepTest::LevelFixture;

class LotBorders : public LevelFixture
{
protected:
   void SetUp() override
   {
      // The base has to run first: encounter, used below, comes from it.
      LevelFixture::SetUp();
      // The borders take the numbers in their zone names from this script function. It returns the
      // old value and counts up, starting again at 1 for each test.
      Con::evaluateScript(
          "$genId = 1; function getAndIncrementNextLevelGenId() { $genId++; return $genId - 1; }");
      Vector<Point2F> points;
      points.push_back(Point2F(0, 0));
      points.push_back(Point2F(1000, 0));
      points.push_back(Point2F(1000, 1000));
      points.push_back(Point2F(0, 1000));
      // The corner order fixes the edge numbers the tests rely on: 0 bottom, 1 right, 2 top, 3
      // left.
      square = new GameTrigger("lotSquare", points);
      encounter->pushTrigger(square);
   }

   /// Opening starts along the bottom edge (y = 0), from the "delWallsHere" zones there.
   std::vector<S32> bottomOpenings()
   {
      std::vector<S32> starts;
      for (GameTrigger* t : encounter->triggers)
      {
         if (std::string(t->name) != "delWallsHere")
            continue;
         const RectF box = boundsOfPoints(t->getWorldOutline());
         // A zone on the bottom edge reaches 40 units outside it, so its box starts at y = -40.
         // The box also starts 1 unit after the opening in x, which the next line takes off again:
         // a box at x = 301 is the opening at 300.
         if (std::fabs(box.point.y + 40.0f) < 0.5f)
            starts.push_back(S32(std::lround(box.point.x - 1.0f)));
      }
      // Sorted, so callers need not depend on the order of the encounter's triggers.
      std::sort(starts.begin(), starts.end());
      return starts;
   }

   // The '*' belongs to the zone names: a count of "breachEntryPoint*" does not take in the
   // "breachEntryPointLarge*" zones.
   S32 countPrefix(const char* prefix)
   {
      Vector<GameTrigger*> found;
      encounter->findTriggersWithPrefix(prefix, found);
      return S32(found.size());
   }

   GameTrigger* square = nullptr;
};

TEST_F(LotBorders, OpeningsOnTheThousandSquare)
{
   for (S32 seed = 1; seed <= 5; seed++)
   {
      SCOPED_TRACE(seed);
      // The zones of the seed before must go, or their openings would be counted again. The walls
      // are not cleared, so the wall checks after the loop cover all five seeds.
      encounter->deleteTriggersNamed("delWallsHere");
      Platform::setRandomSeed(seed);
      eval("prep.doBordersForZone(\"lotSquare\", \"HighWall\", 0, 300, 200, 50, \"\", 0);");
      const std::vector<S32> starts = bottomOpenings();
      EXPECT_GE(starts.size(), 3u);
      EXPECT_LE(starts.size(), 5u);
      for (S32 s : starts)
      {
         // The places lie on a grid of 100, twice the 50 passed in the call; on an edge of 1000
         // the first is at 100 and the last at 800.
         EXPECT_EQ(s % 100, 0) << s;
         EXPECT_GE(s, 100);
         EXPECT_LE(s, 800);
      }
   }
   for (WallBase* wall : encounter->terrain->walls)
   {
      EXPECT_FALSE(wall->lowWall);
      EXPECT_TRUE(wall->keep);
   }
   // No "overallCombined": no exit or breach zones.
   EXPECT_EQ(countPrefix("exitZone"), 0);

   encounter->deleteTriggersNamed("delWallsHere");
   // A last argument above 0 sets the number of openings per edge, here 2; with 0 the spacings and
   // the seed gave 3 to 5.
   eval("prep.doBordersForZone(\"lotSquare\", \"HighWall\", 0, 300, 200, 50, \"\", 2);");
   EXPECT_EQ(bottomOpenings().size(), 2u);
}

TEST_F(LotBorders, SplitEntriesCutTheEdgeWithinTwoUnits)
{
   // Both keys lie on the bottom edge itself, so it is their distance from the corner (0, 0) that
   // decides: 1.5 splits the edge, 2.5 does not.
   struct Row
   {
      F32 offset;
      bool split;
   } rows[] = {{1.5f, true}, {2.5f, false}};
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.offset);
      // Walls are cleared too, so the lowWall check below sees only those of the current row.
      encounter->terrain->clearWalls();
      encounter->deleteTriggersNamed("delWallsHere");
      SplitUpBorderEntry entry;
      entry.key = Point2F(row.offset, 0);
      entry.gapStart = Point2F(400, 0);
      entry.gapEnd = Point2F(600, 0);
      // The gap from 400 to 600 leaves the pieces 0 to 400 and 600 to 1000.
      levelGenStateOf(*script).splitUpBorderEntries.push_back(entry);
      eval("prep.doBordersForZone(\"lotSquare\", \"LowWall\", 0, 100, 100, 50, \"\", 1);");
      // Split: the bottom is two segments of 400 with one opening each.
      EXPECT_EQ(bottomOpenings().size(), row.split ? 2u : 1u);
      for (WallBase* wall : encounter->terrain->walls)
         EXPECT_TRUE(wall->lowWall);
      // The entries outlive the call. Without the reset the key at 1.5 would still be there in the
      // second row and split the edge again.
      eval("prep.resetSplitUpBorderEntries();");
      EXPECT_TRUE(levelGenStateOf(*script).splitUpBorderEntries.empty());
   }
}

TEST_F(LotBorders, MissionLotOpeningsGetBreachPointsWithConsecutiveNumbers)
{
   // This zone reaches 500 units past the square on every side, so each opening leads to walkable
   // ground and no exit zones arise.
   zone("overallCombined", -500, -500, 2000, 2000);
   // Being the conflux node's trigger is what makes the square the mission lot; it must be set
   // before the borders are made.
   LevelGen::complexRecurseStateOf(*script).confluxNodeTrigger = square;
   eval("prep.doBordersForZone(\"lotSquare\", \"brickStyle\", 0, 1000, 1000, 50, \"\", 1);");
   EXPECT_EQ(countPrefix("breachEntryPoint*"), 4);
   EXPECT_EQ(countPrefix("breachEntryPointLarge*"), 4);
   EXPECT_EQ(countPrefix("fogUnlockZone*missionLot*"), 4);
   EXPECT_EQ(countPrefix("exitZone"), 0);
   EXPECT_TRUE(encounter->terrain->walls.empty());
   EXPECT_EQ(countPrefix("subGenZone*brickStyle*"), 8);
   GameTrigger* first = encounter->findTriggerWithPrefix("breachEntryPoint*");
   const std::string name = first->name;
   // The three zones of an opening draw their numbers one after the other: if the breach point has
   // n, the large one has n + 1 and the fog zone n + 2.
   const S32 number = std::atoi(name.substr(name.rfind('*') + 1).c_str());
   EXPECT_NE(encounter->findTrigger(("breachEntryPointLarge*" + std::to_string(number + 1)).c_str()),
             nullptr);
   EXPECT_NE(encounter->findTrigger(("fogUnlockZone*missionLot*" + std::to_string(number + 2)).c_str()),
             nullptr);

   // Another lot whose openings lead out of the walkable ground gets exit zones.
   encounter->deleteTriggersNamed("overallCombined");
   // Now the walkable ground is 100 to 900, inside the square, so the outer side of each opening
   // falls outside it.
   zone("overallCombined", 100, 100, 800, 800);
   LevelGen::complexRecurseStateOf(*script).confluxNodeTrigger = nullptr;
   eval("prep.doBordersForZone(\"lotSquare\", \"HighWall\", 0, 1000, 1000, 50, \"\", 1);");
   EXPECT_EQ(countPrefix("exitZone*30*"), 4);
}

TEST_F(LotBorders, LotFlagsPickTheWalledEdges)
{
   Lot* lot = new Lot();
   // The lot needs a name in the sim because doBordersForZone is given it as text.
   ASSERT_TRUE(lot->registerWithSimNamed("borderLot"));
   // Edge 0 is the bottom; the other flags keep their default, which is on, hence openings on
   // three edges.
   lot->renderEdgeWallForLevelGen[0] = false;
   eval("prep.doBordersForZone(\"lotSquare\", \"HighWall\", 0, 1000, 1000, 50, \"borderLot\", 1);");
   EXPECT_TRUE(bottomOpenings().empty());
   EXPECT_EQ(countPrefix("delWallsHere"), 3);
   encounter->deleteTriggersNamed("delWallsHere");
   lot->outlineReversed = true;
   eval("prep.doBordersForZone(\"lotSquare\", \"HighWall\", 0, 1000, 1000, 50, \"borderLot\", 1);");
   // Reversed: zone edge 3 takes lot edge 0's flag; the bottom is walled again.
   EXPECT_EQ(bottomOpenings().size(), 1u);
   lot->deleteObject();
}

TEST_F(LotBorders, EdgesInsideTheOwnBuildingLotAreWalledOnlyFacingWest)
{
   // Every lot flag is set; edges with both sides inside the building lot holding the zone's centre
   // follow their heading instead: 0 to 189 degrees (bottom 90, right 180, left 0) stay open.
   Lot* lot = new Lot();
   ASSERT_TRUE(lot->registerWithSimNamed("ownLotLot"));
   for (bool& flag : lot->renderEdgeWallForLevelGen)
      flag = true;
   // The first lot spans -100 to 1100, so both sides of each edge are inside it and only the top,
   // heading 270, is walled. The second spans 400 to 600 and holds the centre (500, 500) but no
   // edge, so the lot's flags decide and all four are walled.
   struct Row
   {
      const char* what;
      F32 x, y, side;
      S32 openings;
   } rows[] = {
       {"lot around every edge", -100, -100, 1200, 1},
       {"lot holding the centre only", 400, 400, 200, 4},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      encounter->deleteTriggersNamed("delWallsHere");
      zone("buildingLotZone_own", row.x, row.y, row.side, row.side);
      eval("prep.doBordersForZone(\"lotSquare\", \"HighWall\", 0, 1000, 1000, 50, \"ownLotLot\", 1);");
      EXPECT_EQ(countPrefix("delWallsHere"), row.openings);
      if (row.openings == 1)
      {
         Vector<GameTrigger*> found;
         encounter->findTriggersWithPrefix("delWallsHere", found);
         ASSERT_EQ(found.size(), 1u);
         // The zone left is the one on the top edge: 1000 - 40 = 960.
         EXPECT_NEAR(boundsOfPoints(found[0]->getWorldOutline()).point.y, 960.0f, 0.5f);
      }
      // The first lot also holds the centre, so leaving it in place would spoil the second row.
      encounter->deleteTriggersNamed("buildingLotZone_own");
   }
   lot->deleteObject();
}

TEST_F(LotBorders, RefusedArgumentsAndMissingZones)
{
   struct Row
   {
      const char* call;
      const char* line;
   } rows[] = {
       {"prep.doBordersForZone(\"lotSquare\", \"HighWall\", 0, 0, 200, 50, \"\", 0);",
        "doBordersForZone: spacings and opening length must be positive and finite"},
       {"prep.doBordersForZone(\"lotSquare\", \"HighWall\", 0, 300, 200, 0, \"\", 0);",
        "doBordersForZone: spacings and opening length must be positive and finite"},
       {"prep.doBordersForZone(\"lotSquare\", \"HighWall\", 0, 300, \"nan\", 50, \"\", 0);",
        "doBordersForZone: spacings and opening length must be positive and finite"},
       {"prep.doBordersForZone(\"none\", \"HighWall\", 0, 300, 200, 50, \"\", 0);",
        "doBordersForZone: couldn't find trigger: none"},
       {"prep.doNoBordersForZone(\"none\");", "doNoBordersForZone: couldn't find trigger: none"},
   };
   for (const Row& row : rows)
   {
      // A new capture for each row, so a line printed by an earlier call cannot pass for this one.
      VL2Test::ConsoleCapture capture;
      eval(row.call);
      EXPECT_TRUE(capture.contains(row.line)) << row.call;
   }
   // Checked after all the calls: a refused call returns before it adds any zone or wall.
   EXPECT_EQ(countPrefix("delWallsHere"), 0);
   EXPECT_TRUE(encounter->terrain->walls.empty());
   // Short edges (4g or less) have no candidates: no openings, no walls.
   zone("small", 5000, 5000, 200, 200);
   // The edges are exactly 4 * 50 = 200 long, so this tests the limit itself.
   eval("prep.doBordersForZone(\"small\", \"HighWall\", 0, 100, 100, 50, \"\", 0);");
   EXPECT_TRUE(encounter->terrain->walls.empty());
}

TEST_F(LotBorders, AWallStyleLeavesSubGenerationZonesInsteadOfWalls)
{
   // One opening per edge: two wall pieces each, eight in all.
   eval("prep.doBordersForZone(\"lotSquare\", \"brick\", 0, 1000, 1000, 50, \"\", 1);");
   EXPECT_EQ(countPrefix("delWallsHere"), 4);
   EXPECT_TRUE(encounter->terrain->walls.empty());
   EXPECT_EQ(countPrefix("subGenZone*brick*"), 8);

   // Only the openings are removed; the eight "subGenZone" zones stay, and the last check finds
   // the same eight because "HighWall" adds walls and no such zones.
   encounter->deleteTriggersNamed("delWallsHere");
   eval("prep.doBordersForZone(\"lotSquare\", \"HighWall\", 0, 1000, 1000, 50, \"\", 1);");
   EXPECT_EQ(encounter->terrain->walls.size(), 8u);
   EXPECT_EQ(countPrefix("subGenZone*brick*"), 8);
}

TEST_F(LotBorders, NoBordersLeavesBreachPointsEveryTwoHundredFifty)
{
   Vector<Point2F> points;
   points.push_back(Point2F(0, 0));
   points.push_back(Point2F(600, 0));
   points.push_back(Point2F(600, 100));
   points.push_back(Point2F(0, 100));
   encounter->pushTrigger(new GameTrigger("openLot", points));
   // Unlike the borders, this call leaves breach points without an "overallCombined" zone.
   eval("prep.doNoBordersForZone(\"openLot\");");
   // Edges of 600 get three pairs (0, 250, 500), edges of 100 one pair.
   EXPECT_EQ(countPrefix("breachEntryPoint*"), 8);
   // Each place gets one point of either kind, so both counts are 3 + 1 + 3 + 1 = 8.
   EXPECT_EQ(countPrefix("breachEntryPointLarge*"), 8);
}
} // namespace LotBordersTest
