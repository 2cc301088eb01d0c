// Corner rooms cut from a zone: the corner geometry, both ways of splitting the remainder, the size
// search with its whole-corner case and its fraction table, and the script methods' failure lines.

#include "game/levelgen/triggerSubdivision.h"
#include "core/strings/internTable.h"
#include "game/encounter/levelPrepFixture.h"
#include "game/levelgen/complexRecurse.h"

#include <gtest/gtest.h>

#include <string>

namespace TriggerSubdivisionTest
{
using LevelPrepTest::LevelFixture;

// Rounding to whole numbers keeps tiny float differences out of the comparisons. The text keeps
// the outline's order and first vertex, so the same shape started from another corner compares
// unequal.
std::string pointsText(const GameTrigger& zone)
{
   std::string text;
   for (const Point2F& p : zone.getWorldOutline())
      text += "(" + std::to_string(S32(std::lround(p.x))) + "," + std::to_string(S32(std::lround(p.y))) + ")";
   return text;
}

// Each test starts with one zone, "square", and with script functions that give fixed ids, so the
// names of the zones made can be foretold.
class TriggerSubdivision : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      // The counter returns its value before the step, so the first cut of a test gets 1 and 2 for
      // its two remainder pieces. The fixed 0 and 7 give the corner room the name
      // complexRecurseRoom_0_7.
      Con::evaluateScript(
          "$genId = 1; function getAndIncrementNextLevelGenId() { $genId++; return $genId - 1; }"
          "function getComplexRecurseRoomId() { return 7; }"
          "function getCurrentCalcingCornerId() { return 0; }");
      square = ccwZone("square", 0, 0, 100, 100);
   }

   /// A rectangle zone with its corners counter-clockwise from the lower left.
   GameTrigger* ccwZone(const char* name, F32 x, F32 y, F32 w, F32 h)
   {
      // The order sets the vertex numbers the tests pass in: 0 lower left, 1 lower right, 2 upper
      // right, 3 upper left.
      Vector<Point2F> points;
      points.push_back(Point2F(x, y));
      points.push_back(Point2F(x + w, y));
      points.push_back(Point2F(x + w, y + h));
      points.push_back(Point2F(x, y + h));
      GameTrigger* made = new GameTrigger(name, points);
      encounter->pushTrigger(made);
      return made;
   }

   GameTrigger* square = nullptr;
};

// The corner room always covers 40 by 30. The rest is cut either upward at x = 40, leaving 60 by
// 100 and 40 by 70, or across at y = 30, leaving 60 by 30 and 100 by 70. Both ways add up to the
// square's 10000 with the room's 1200.
TEST_F(TriggerSubdivision, SquareCornerSplitsTheRestEitherWay)
{
   // Continuing the cut through F (a draw below 0.5) or through C; seeds decide which.
   const std::string throughF = "(40,0)(100,0)(100,100)(40,100)|(0,30)(40,30)(40,100)(0,100)";
   const std::string throughC = "(40,30)(40,0)(100,0)(100,30)|(0,30)(100,30)(100,100)(0,100)";
   bool sawF = false;
   bool sawC = false;
   // The loop ends as soon as both ways have been seen. If 40 seeds show only one of them, the
   // checks after the loop fail.
   for (S32 s = 1; s <= 40 && !(sawF && sawC); s++)
   {
      SCOPED_TRACE(s);
      Platform::setRandomSeed(s);
      const Vector<GameTrigger*> made =
          LevelGen::subDivideTriggerFromVert(*script, *square, 0, 30.0f, 40.0f, 1, "complexRecurseRoom");
      ASSERT_EQ(made.size(), 3u);
      EXPECT_EQ(pointsText(*made[0]), "(0,0)(40,0)(40,30)(0,30)");
      // The expected name goes through the intern table too, because an interned name may come
      // back in the letter case it was first stored with.
      EXPECT_STREQ(made[0]->name, gInternTable->intern("complexRecurseRoom_0_7"));
      // Only the prefix is compared: the id counter is not reset between seeds, so the number at
      // the end grows with every cut.
      EXPECT_EQ(std::string(made[1]->name).rfind("subdivide_a_", 0), 0u);
      EXPECT_EQ(std::string(made[2]->name).rfind("subdivide_b_", 0), 0u);
      const std::string pieces = pointsText(*made[1]) + "|" + pointsText(*made[2]);
      EXPECT_TRUE(pieces == throughF || pieces == throughC) << pieces;
      sawF = sawF || pieces == throughF;
      sawC = sawC || pieces == throughC;

      // The same seed cuts the same way.
      Platform::setRandomSeed(s);
      const Vector<GameTrigger*> again =
          LevelGen::subDivideTriggerFromVert(*script, *square, 0, 30.0f, 40.0f, 1, "complexRecurseRoom");
      EXPECT_EQ(pointsText(*again[1]) + "|" + pointsText(*again[2]), pieces);
   }
   EXPECT_TRUE(sawF);
   EXPECT_TRUE(sawC);
   // A cut leaves its source zone as it was, which is what lets the loop above cut the same square
   // again and again.
   EXPECT_EQ(pointsText(*square), "(0,0)(100,0)(100,100)(0,100)");
}

// The 30 is measured along the edge back to vertex 3 and the 40 along the edge to vertex 1, so
// from (0, 0) the room's far corner is (40, 30) for both types.
TEST_F(TriggerSubdivision, TypeZeroCutsARightAngleTheSameWay)
{
   const LevelGen::SubdivideCorner one = LevelGen::subdivideCorner(*square, 0, 30.0f, 40.0f, 1);
   const LevelGen::SubdivideCorner zero = LevelGen::subdivideCorner(*square, 0, 30.0f, 40.0f, 0);
   ASSERT_TRUE(one.valid && zero.valid);
   EXPECT_EQ(one.p, Point2F(40.0f, 30.0f));
   EXPECT_EQ(zero.p, one.p);
   EXPECT_EQ(one.dirC, Point2F(1.0f, 0.0f));
   EXPECT_EQ(one.dirF, Point2F(0.0f, 1.0f));
}

// Both edges are 100, below the maximum of 150, so the search takes them whole and sets the flag.
// Cutting at those sizes leaves no remainder, and the result holds one zone instead of three.
TEST_F(TriggerSubdivision, WholeCornerTakesTheSquareAndDropsTheEmptyRest)
{
   EXPECT_EQ(eval("prep.findMaxTriggerSubdivideEdgeLens(\"square\", 0, 1, 20, 150, 5);"), "100 100");
   EXPECT_EQ(eval("$lastMaxSubdivideWasWholeThing;"), "1");
   const Vector<GameTrigger*> made =
       LevelGen::subDivideTriggerFromVert(*script, *square, 0, 100.0f, 100.0f, 1, "complexRecurseRoom");
   ASSERT_EQ(made.size(), 1u);
   EXPECT_EQ(pointsText(*made[0]), "(0,0)(100,0)(100,100)(0,100)");
}

TEST_F(TriggerSubdivision, SizeSearchRefusesReflexAndShortCorners)
{
   // An L shape: vertex 3 at (50, 50) is the reflex corner.
   Vector<Point2F> l;
   // The outline runs counter-clockwise. At vertex 3 it goes from direction (-1, 0) to (0, 1), a
   // right turn, which makes that corner reflex, while vertex 2 is an ordinary right angle.
   l.push_back(Point2F(0, 0));
   l.push_back(Point2F(100, 0));
   l.push_back(Point2F(100, 50));
   l.push_back(Point2F(50, 50));
   l.push_back(Point2F(50, 100));
   l.push_back(Point2F(0, 100));
   encounter->pushTrigger(new GameTrigger("ell", l));
   EXPECT_EQ(eval("prep.findMaxTriggerSubdivideEdgeLens(\"ell\", 3, 1, 10, 40, 5);"), "");
   EXPECT_EQ(eval("$lastMaxSubdivideWasWholeThing;"), "0");
   // Edges of 50 on both sides of vertex 2 are shorter than minLen 60.
   EXPECT_EQ(eval("prep.findMaxTriggerSubdivideEdgeLens(\"ell\", 2, 1, 60, 80, 5);"), "");
   EXPECT_EQ(eval("prep.findMaxTriggerSubdivideEdgeLens(\"square\", 0, 1, 120, 150, 5);"), "");
}

// The first pair that passes wins, so the order of the table decides the result as much as its
// values do.
TEST_F(TriggerSubdivision, SizeSearchTriesTheFractionsInOrder)
{
   const F32 expected[20][2] = {{1, 1},         {0.75f, 1},    {1, 0.75f},    {0.5f, 1},     {1, 0.5f},
                                {0.75f, 0.75f}, {0.6f, 0.75f}, {0.75f, 0.6f}, {0.4f, 0.75f}, {0.75f, 0.4f},
                                {0.5f, 0.5f},   {0.3f, 0.5f},  {0.5f, 0.3f},  {0.2f, 0.5f},  {0.5f, 0.2f},
                                {0.25f, 0.25f}, {0.2f, 0.25f}, {0.25f, 0.2f}, {0.1f, 0.25f}, {0.25f, 0.1f}};
   for (S32 k = 0; k < 20; k++)
   {
      EXPECT_EQ(LevelGen::kSubdivideFractions[k].before, expected[k][0]) << k;
      EXPECT_EQ(LevelGen::kSubdivideFractions[k].after, expected[k][1]) << k;
   }
   // A 1000 square with both sides cut short: the first pair passes, so dB = dA = maxLen.
   ccwZone("big", 0, 0, 1000, 1000);
   EXPECT_EQ(eval("prep.findMaxTriggerSubdivideEdgeLens(\"big\", 0, 1, 100, 300, 10);"), "300 300");
   EXPECT_EQ(eval("$lastMaxSubdivideWasWholeThing;"), "0");
   // A room already standing where the first pairs would reach pushes the search down the table.
   zone("complexRecurseRoom_blocker", 330, 0, 200, 1000);
   // A fraction f gives the length minLen + f * (maxLen - minLen). The first two pairs both ask
   // for 300 along the bottom edge, towards the blocker. The third, 1 and 0.75, asks for 300 and
   // 100 + 0.75 * 200 = 250, and passes.
   EXPECT_EQ(eval("prep.findMaxTriggerSubdivideEdgeLens(\"big\", 0, 1, 100, 300, 10);"), "300 250");
}

TEST_F(TriggerSubdivision, ProbesAndNoRecurseZonesRefuseACorner)
{
   EXPECT_EQ(eval("prep.triggerCanSubdivideWithDists(\"square\", 0, 30, 40, 0, 1, 20, 60);"), "1");
   // The probe 44 past P along the edge direction lands in this room.
   zone("complexRecurseRoom_x", 70, 20, 20, 20);
   EXPECT_EQ(eval("prep.triggerCanSubdivideWithDists(\"square\", 0, 30, 40, 0, 1, 20, 60);"), "0");
   // The blocking room has to go first, or the next refusal could come from it instead of the
   // keep-out zone.
   encounter->deleteTriggersWithPrefix("complexRecurseRoom_x");
   GameTrigger* keepOut = zone("noRecurseHere_a", 10, 10, 5, 5);
   LevelGen::complexRecurseStateOf(*script).noRecurseZones.push_back(keepOut);
   EXPECT_EQ(eval("prep.triggerCanSubdivideWithDists(\"square\", 0, 30, 40, 0, 1, 20, 60);"), "0");
   // Sizes beyond the edges or outside [0.9 minLen, 1.2 (pad + maxLen)] do not fit.
   EXPECT_EQ(eval("prep.triggerCanSubdivideWithDists(\"square\", 1, 101, 40, 0, 1, 20, 60);"), "0");
   // 90 fits on the edge of 100 but exceeds 1.2 * (0 + 60) = 72. At vertex 1 this room spans x
   // from 70 to 100, clear of the keep-out zone still standing near vertex 0.
   EXPECT_EQ(eval("prep.triggerCanSubdivideWithDists(\"square\", 1, 30, 90, 0, 1, 20, 60);"), "0");
}

// For a missing zone or a bad vertex number the fit check answers "1", while the search and the
// cut answer an empty text. Its "1" alone therefore does not prove that the zone exists.
TEST_F(TriggerSubdivision, FailureLines)
{
   struct Row
   {
      const char* call;
      const char* result;
      const char* line;
   } rows[] = {
       {"prep.findMaxTriggerSubdivideEdgeLens(\"none\", 0, 1, 10, 50, 5);", "",
        "findMaxTriggerSubdivideEdgeLens: could not find trigger with name none"},
       {"prep.triggerCanSubdivideWithDists(\"none\", 0, 10, 10, 0, 1, 10, 50);", "1",
        "triggerCanSubdivideWithDists: could not find trigger with name none"},
       {"prep.subDivideTriggerFromVert(\"none\", 0, 10, 10, 1, \"r\");", "",
        "subDivideTriggerFromVert: could not find trigger with name none"},
       {"prep.findMaxTriggerSubdivideEdgeLens(\"square\", 4, 1, 10, 50, 5);", "",
        "findMaxTriggerSubdivideEdgeLens: Not enough trigger points for 4"},
       {"prep.triggerCanSubdivideWithDists(\"square\", -1, 10, 10, 0, 1, 10, 50);", "1",
        "triggerCanSubdivideWithDists: Not enough trigger points for -1"},
       {"prep.subDivideTriggerFromVert(\"square\", 9, 10, 10, 1, \"r\");", "",
        "subDivideTriggerFromVert: Not enough trigger points for 9"},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.call);
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(eval(row.call), row.result);
      EXPECT_TRUE(capture.contains(row.line));
   }
   // Only the square is left: no refused call added a zone.
   EXPECT_EQ(encounter->triggers.size(), 1u);
}

// The names come back separated by tabs, the corner room first and then the two remainder pieces
// in the order their ids were drawn.
TEST_F(TriggerSubdivision, ScriptCutNamesTheZonesMade)
{
   const std::string names =
       eval("prep.subDivideTriggerFromVert(\"square\", 0, 30, 40, 1, \"complexRecurseRoom\");");
   EXPECT_EQ(names, "complexRecurseRoom_0_7\tsubdivide_a_1\tsubdivide_b_2");
}
} // namespace TriggerSubdivisionTest
