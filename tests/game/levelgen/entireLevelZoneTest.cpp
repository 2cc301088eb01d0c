// The walkable ground of a level grown from its road and lot zones, its tidied outline, the outline
// walls and no-go texture around it, and the lot a zone stands in.

#include "game/encounter/levelPrepFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace EntireLevelZoneTest
{
using LevelPrepTest::LevelFixture;

class EntireLevelZone : public LevelFixture
{
protected:
   GameTrigger* polygon(const char* name, std::initializer_list<Point2F> points)
   {
      Vector<Point2F> list;
      for (const Point2F& p : points)
         list.push_back(p);
      GameTrigger* made = new GameTrigger(name, list);
      encounter->pushTrigger(made);
      return made;
   }
   GameTrigger* ground() { return encounter->findTrigger("overallCombined"); }
};

TEST_F(EntireLevelZone, TouchingRoadLotsJoinIntoOneOutline)
{
   zone("gameZone", -1000, -1000, 3000, 3000);
   zone("mml_roadLot_1", 0, 0, 400, 100);
   zone("mml_roadLot_2", 400, 0, 400, 100);
   eval("prep.constructEntireLevelZone(\"mml_roadLot_1\", false);");
   ASSERT_NE(ground(), nullptr);
   const RectF box = boundsOfPoints(ground()->getWorldOutline());
   EXPECT_NEAR(box.extent.x, 800.0f, 0.01f);
   EXPECT_NEAR(box.extent.y, 100.0f, 0.01f);
   EXPECT_NEAR(ground()->getArea(), 80000.0f, 1.0f);
   EXPECT_NE(encounter->findTrigger("allTerrainCombined"), nullptr);
   EXPECT_EQ(encounter->findTrigger("skipOutlineWall"), nullptr);

   encounter->deleteTriggersNamed("overallCombined");
   eval("prep.constructEntireLevelZone(\"mml_roadLot_1\", true);");
   EXPECT_NEAR(boundsOfPoints(ground()->getWorldOutline()).extent.x, 400.0f, 0.01f);
}

// The ground keeps only what lies inside the game zone, and of several pieces the largest.
TEST_F(EntireLevelZone, TheGroundIsClippedToTheGameZoneKeepingItsLargestPiece)
{
   zone("mml_roadLot_1", 0, 0, 400, 100);
   zone("mml_roadLot_2", 400, 0, 400, 100);
   const struct
   {
      const char* name;
      std::initializer_list<Point2F> gameZone;
      F32 area, left, right;
   } cases[] = {
       {"cut at one end",
        {Point2F(-100, -100), Point2F(-100, 200), Point2F(300, 200), Point2F(300, -100)},
        30000.0f,
        0.0f,
        300.0f},
       // A U under the road: its arms cover x 0..150 and 550..800 of it.
       {"two pieces",
        {Point2F(-10, -300), Point2F(-10, 200), Point2F(150, 200), Point2F(150, -200), Point2F(550, -200),
         Point2F(550, 200), Point2F(810, 200), Point2F(810, -300)},
        25000.0f,
        550.0f,
        800.0f},
   };
   for (const auto& c : cases)
   {
      encounter->deleteTriggersNamed("gameZone");
      encounter->deleteTriggersNamed("overallCombined");
      polygon("gameZone", c.gameZone);
      eval("prep.constructEntireLevelZone(\"mml_roadLot_1\", false);");
      Vector<GameTrigger*> grounds;
      encounter->findTriggersWithPrefix("overallCombined", grounds);
      ASSERT_EQ(grounds.size(), 1u) << c.name;
      EXPECT_NEAR(grounds[0]->getArea(), c.area, 1.0f) << c.name;
      const RectF box = boundsOfPoints(grounds[0]->getWorldOutline());
      EXPECT_NEAR(box.point.x, c.left, 0.01f) << c.name;
      EXPECT_NEAR(box.point.x + box.extent.x, c.right, 0.01f) << c.name;
   }
}

TEST_F(EntireLevelZone, ShortEdgesAreTidiedAway)
{
   struct Row
   {
      F32 step;
      U32 vertices;
   } rows[] = {{50, 4}, {80, 5}};
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.step);
      encounter->deleteTriggersWithPrefix("overallCombined");
      encounter->deleteTriggersWithPrefix("mml_roadLot_");
      polygon("mml_roadLot_t",
              {Point2F(0, 0), Point2F(row.step, 0), Point2F(400, 0), Point2F(400, 100), Point2F(0, 100)});
      // Without a game zone the tidied ground stays unclipped.
      VL2Test::ConsoleCapture capture;
      eval("prep.constructEntireLevelZone(\"mml_roadLot_t\", true);");
      EXPECT_TRUE(capture.contains("constructEntireLevelZone: no gameZone"));
      ASSERT_NE(ground(), nullptr);
      EXPECT_EQ(ground()->outline.size(), row.vertices);
   }
}

// A lot smaller than the tidying step keeps a triangle of its corners: dropping every short edge
// would leave no area for the later steps to clip or place on.
TEST_F(EntireLevelZone, ASmallLotKeepsThreeCorners)
{
   zone("gameZone", -1000, -1000, 3000, 3000);
   zone("mml_roadLot_small", 0, 0, 50, 50);
   eval("prep.constructEntireLevelZone(\"mml_roadLot_small\", true);");
   ASSERT_NE(ground(), nullptr);
   EXPECT_EQ(ground()->getWorldOutline().size(), 3u);
   EXPECT_NEAR(ground()->getArea(), 1250.0f, 1.0f);
}

// A spike where the outline turns back on itself loses its tip; a gentler corner stays.
TEST_F(EntireLevelZone, AnOutlineThatDoublesBackLosesTheTurningVertex)
{
   struct Row
   {
      F32 backTo;
      U32 vertices;
   } rows[] = {{195, 6}, {120, 7}};
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.backTo);
      encounter->deleteTriggersWithPrefix("overallCombined");
      encounter->deleteTriggersWithPrefix("mml_roadLot_");
      polygon("mml_roadLot_s", {Point2F(0, 0), Point2F(400, 0), Point2F(400, 100), Point2F(200, 100),
                                Point2F(200, 300), Point2F(row.backTo, 100), Point2F(0, 100)});
      eval("prep.constructEntireLevelZone(\"mml_roadLot_s\", true);");
      ASSERT_NE(ground(), nullptr);
      const Vector<Point2F> outline = ground()->getWorldOutline();
      EXPECT_EQ(outline.size(), row.vertices);
      bool tip = false;
      for (const Point2F& p : outline)
         tip = tip || (p - Point2F(200, 300)).len() < 0.01f;
      EXPECT_EQ(tip, row.vertices == 7);
   }
}

// The two edges of a narrow slit into the ground have ground on both sides: they get no wall.
TEST_F(EntireLevelZone, OutlineEdgesWithGroundOnBothSidesGetNoWall)
{
   polygon("overallCombined", {Point2F(0, 0), Point2F(400, 0), Point2F(400, 100), Point2F(201, 100),
                               Point2F(200, 50), Point2F(199, 100), Point2F(0, 100)});
   eval("prep.doOutlineWalls();");
   EXPECT_EQ(encounter->terrain->walls.size(), 5u);
}

TEST_F(EntireLevelZone, AnUnreachedLotSkipsTheOutlineWalls)
{
   zone("gameZone", -1000, -1000, 3000, 3000);
   zone("mml_roadLot_1", 0, 0, 400, 100);
   zone("buildingLotZone_inactive_1", 1000, 1000, 200, 200);
   eval("prep.constructEntireLevelZone(\"mml_roadLot_1\", false);");
   EXPECT_NE(encounter->findTrigger("skipOutlineWall"), nullptr);
   eval("prep.doOutlineWalls();");
   EXPECT_TRUE(encounter->terrain->walls.empty());

   encounter->deleteTriggersNamed("skipOutlineWall");
   eval("prep.doOutlineWalls();");
   EXPECT_EQ(encounter->terrain->walls.size(), 4u);
   for (WallBase* wall : encounter->terrain->walls)
      EXPECT_TRUE(wall->keep);

   eval("prep.doSurroundingNoGoTexture();");
   Vector<GameTrigger*> nogo;
   encounter->findTriggersWithPrefix("texture*MissionNoGoAreaFloor01", nogo);
   EXPECT_EQ(nogo.size(), 2u);
}

TEST_F(EntireLevelZone, ASeedOutsideTheRoadZonesMakesNothingAndNoGameZoneLeavesTheGroundUnclipped)
{
   // The seed zone is found, but no road, roadside or active lot zone holds its centre.
   zone("gameZone", -1000, -1000, 3000, 3000);
   zone("seed", 900, 900, 10, 10);
   zone("mml_roadLot_1", 0, 0, 400, 100);
   {
      VL2Test::ConsoleCapture capture;
      eval("prep.constructEntireLevelZone(\"seed\", false);");
      EXPECT_TRUE(capture.contains("constructEntireLevelZone: no road or lot zone holds the seed point"));
   }
   EXPECT_EQ(ground(), nullptr);
   EXPECT_EQ(encounter->findTrigger("allTerrainCombined"), nullptr);

   // Without a game zone the grown ground is kept as it is.
   encounter->deleteTriggersNamed("gameZone");
   zone("mml_roadLot_2", 400, 0, 400, 100);
   {
      VL2Test::ConsoleCapture capture;
      eval("prep.constructEntireLevelZone(\"mml_roadLot_1\", false);");
      EXPECT_TRUE(capture.contains("constructEntireLevelZone: no gameZone; overallCombined is not clipped"));
   }
   ASSERT_NE(ground(), nullptr);
   EXPECT_NEAR(ground()->getArea(), 80000.0f, 1.0f);
   EXPECT_EQ(encounter->findTrigger("skipOutlineWall"), nullptr);
}

TEST_F(EntireLevelZone, LotOfAZoneAndFailureLines)
{
   zone("lotZone*north*7", 0, 0, 500, 500);
   zone("inside", 100, 100, 10, 10);
   zone("outside", 900, 900, 10, 10);
   EXPECT_EQ(eval("prep.findLotThatContainsZone(\"inside\");"), "north");
   EXPECT_EQ(eval("prep.findLotThatContainsZone(\"outside\");"), "");
   struct Row
   {
      const char* call;
      const char* line;
   } rows[] = {
       {"prep.findLotThatContainsZone(\"none\");", "findLotThatContainsZone: couldn't find zone none"},
       {"prep.constructEntireLevelZone(\"none\", 0);",
        "constructEntireLevelZone: couldn't find trigger: none"},
       {"prep.doOutlineWalls();", "Why dont we have the overallCombined zone"},
       {"prep.doSurroundingNoGoTexture();", "doSurroundingNoGoTexture: couldn't find overallCombined zone"},
   };
   for (const Row& row : rows)
   {
      VL2Test::ConsoleCapture capture;
      eval(row.call);
      EXPECT_TRUE(capture.contains(row.line)) << row.call;
   }
}
} // namespace EntireLevelZoneTest
