// Zone lookups by name and prefix from a level script, and the operations that make zones from
// zones: edge strips, halves, copies, a pulled-in outline and a random placement.

#include "game/encounter/levelPrepFixture.h"
#include "game/encounter/levelPreparation.h"
#include "game/levelgen/lot.h"
#include "game/match/dedavudeZozoroz.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using LevelPrepTest::LevelFixture;

// The calls go through the script object "prep", and the results are read straight from the
// encounter's trigger list. New zones are appended there, so the tests find them by index or with
// last().
class ZoneCreation : public LevelFixture
{
protected:
   // Compares the whole name and its case, unlike the script lookups by prefix, which ignore case.
   S32 countNamed(const char* name) const
   {
      S32 count = 0;
      for (const GameTrigger* trigger : encounter->triggers)
         if (std::string(trigger->name) == name)
            count++;
      return count;
   }

   /// The rectangle as "x y w h", rounded to whole units.
   static std::string rectText(const RectF& r)
   {
      // Rounding to integers hides the small float errors of computed corners, so 99.99998 reads
      // as 100, and a tiny negative value reads as 0 and not as -0.
      return std::to_string(std::lround(r.point.x)) + " " + std::to_string(std::lround(r.point.y)) + " " +
             std::to_string(std::lround(r.extent.x)) + " " + std::to_string(std::lround(r.extent.y));
   }
};

// Each row gives the value the script gets back and the console line that goes with it. Most
// lookups return an empty string, but pointInTrigger answers 1 when it finds no zone, so a caller
// can't tell a misspelt name from a point inside. The index of the Nth lookup starts at 0, which
// puts 1 already past the single "box". The rows with "bo" show that those operations want the
// full name, as a prefix search would find "box".
TEST_F(ZoneCreation, FailureLinesLeaveTheEncounterAsItWas)
{
   zone("box", 0, 0, 100, 50);
   struct Row
   {
      const char* call;
      const char* result;
      const char* line;
   } rows[] = {
       {"prep.getFirstTriggerNameWithPrefix(\"none\");", "", "No trigger named: none"},
       {"prep.getFirstTriggerWithPrefixName(\"none\");", "", "No trigger named: none"},
       {"prep.getFirstTriggerWithPrefix(\"none\");", "", "No trigger named: none"},
       {"prep.getNthTriggerNameWithPrefix(\"box\", 1);", "", "No trigger named: box"},
       {"prep.getNthTriggerNameWithPrefix(\"box\", -1);", "", "No trigger named: box"},
       {"prep.getLargestTriggerWithPrefixName(\"none\");", "", "No trigger named: none"},
       {"prep.getMissionPosFromTriggerRelativePos(1, 2, \"none\");", "",
        "getMissionPosFromTriggerRelativePos: No trigger named: none"},
       {"prep.pointInTrigger(500, 500, \"bxo\");", "1", "No trigger named: bxo"},
       {"prep.createTriggerOnEdgeOfOtherTrigger(\"bo\", 0, 0, 0, 1, 10, 0, \"strip\");", "",
        "createTriggerOnEdgeOfOtherTrigger: couldn't find trigger with name bo"},
       {"prep.bisectTriggerIntoTwo(\"none\", \"a\", \"b\");", "",
        "bisectTriggerIntoTwo: couldn't find zone none"},
       {"prep.createTriggerInRandomPlaceInZone(\"none\", \"r\", 5, 5, 1);", "",
        "createTriggerInRandomPlaceInZone: couldn't find zone none"},
       {"prep.duplicateTrigger(\"bo\", \"copy\");", "", "duplicateTrigger: couldn't find trigger: bo"},
       {"prep.shrinkZoneABit(\"none\");", "", "shrinkZoneABit: couldn't find trigger: none"},
       // Global forms without a current encounter (the manager's is dropped below).
       {"getMissionPosFromTriggerRelativePos(1, 2, \"box\");", "",
        "getMissionPosFromTriggerRelativePos: no current encounter"},
       {"getPosRelativeToTriggerCenter(1, 2, \"box\");", "",
        "getPosRelativeToTriggerCenter: no current encounter"},
       {"pointInTrigger(1, 2, \"box\");", "1", "pointInTrigger: no current encounter"},
   };
   // Only the global forms depend on the manager. The calls on "prep" keep working on the script
   // object's own encounter.
   manager->setEncounter(nullptr);
   const std::string before = savedBytes();
   for (const Row& row : rows)
   {
      // A fresh capture for each row, since several rows expect the same line and an earlier one
      // would otherwise satisfy a later one.
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(eval(row.call), row.result) << row.call;
      EXPECT_TRUE(capture.contains(row.line)) << row.call;
   }
   // A prefix copy of nothing and removals of nothing are quiet.
   eval("prep.duplicateTriggersWithPrefix(\"none\", \"copy\");");
   // Again a mere prefix of "box": removal by name must leave that zone alone, as the count at the
   // end confirms.
   eval("prep.removeTriggerByName(\"bo\");");
   eval("prep.removeTriggerByPrefix(\"none\");");
   EXPECT_EQ(savedBytes(), before);
   EXPECT_EQ(encounter->triggers.size(), 1u);
}

// Matching ignores case and follows the order of creation, so "lot" finds Lot_small first and
// index 2 is lot_same. The relative position counts from the zone's centre: "lot_s" also fits
// lot_same, but Lot_small comes first, its centre is (25, 40), and (1, -2) from there is (26, 38).
// The point (150, 50) lies in the space between lot_big and lot_same.
TEST_F(ZoneCreation, LookupsByPrefix)
{
   zone("Lot_small", 10, 20, 30, 40);
   zone("lot_big", 0, 0, 100, 100);
   zone("lot_same", 200, 0, 100, 100);
   zone("road", 0, 0, 5, 5);
   struct Row
   {
      const char* call;
      const char* result;
   } rows[] = {
       {"prep.hasTriggerWithPrefix(\"LOT\");", "1"},
       {"prep.hasTriggerWithPrefix(\"house\");", "0"},
       {"prep.getNTriggersWithPrefix(\"lot_\");", "3"},
       {"prep.getNTriggersWithPrefix(\"house\");", "0"},
       {"prep.getFirstTriggerNameWithPrefix(\"lot\");", "Lot_small"},
       {"prep.getFirstTriggerWithPrefixName(\"LOT_B\");", "lot_big"},
       {"prep.getFirstTriggerWithPrefix(\"lot\");", "10 20 30 40"},
       {"prep.getNthTriggerNameWithPrefix(\"lot\", 2);", "lot_same"},
       // Equal areas keep the first.
       {"prep.getLargestTriggerWithPrefixName(\"lot\");", "lot_big"},
       {"prep.getMissionPosFromTriggerRelativePos(1, -2, \"lot_s\");", "26 38"},
       {"prep.pointInTrigger(50, 50, \"lot_big\");", "1"},
       {"prep.pointInTrigger(150, 50, \"lot_big\");", "0"},
   };
   for (const Row& row : rows)
      EXPECT_EQ(eval(row.call), row.result) << row.call;
}

// The search takes only areas above 0, so a flat zone is reported as not found even though its
// name matches the prefix.
TEST_F(ZoneCreation, AZoneWithoutAreaIsNeverTheLargest)
{
   zone("flat", 0, 0, 100, 0);
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(eval("prep.getLargestTriggerWithPrefixName(\"flat\");"), "");
   EXPECT_TRUE(capture.contains("No trigger named: flat"));
}

TEST_F(ZoneCreation, GlobalFormsReadTheCurrentEncounter)
{
   zone("lot", 10, 20, 30, 40);
   manager->setEncounter(encounter);
   // The centre is (25, 40), so the offset (1, 2) gives (26, 42). The next call goes the other
   // way: the point (30, 30) less the centre is (5, -10).
   EXPECT_EQ(eval("getMissionPosFromTriggerRelativePos(1, 2, \"LOT\");"), "26 42");
   EXPECT_EQ(eval("getPosRelativeToTriggerCenter(30, 30, \"lot\");"), "5 -10");
   EXPECT_EQ(eval("pointInTrigger(11, 21, \"lot\");"), "1");
   EXPECT_EQ(eval("pointInTrigger(0, 0, \"lot\");"), "0");
   {
      VL2Test::ConsoleCapture capture;
      // The same point gives 0 for the existing zone above and 1 here, because a zone that is not
      // found counts as containing the point. The global forms also put their own name before the
      // message, which pointInTrigger called on "prep" does not.
      EXPECT_EQ(eval("pointInTrigger(0, 0, \"house\");"), "1");
      EXPECT_TRUE(capture.contains("pointInTrigger: No trigger named: house"));
      EXPECT_EQ(eval("getPosRelativeToTriggerCenter(0, 0, \"house\");"), "");
      EXPECT_TRUE(capture.contains("getPosRelativeToTriggerCenter: No trigger named: house"));
   }
   manager->setEncounter(nullptr);
}

TEST_F(ZoneCreation, RemovalByNameIsExactAndByPrefixIsNot)
{
   zone("shed", 0, 0, 10, 10);
   zone("shed", 20, 0, 10, 10);
   zone("shed2", 40, 0, 10, 10);
   zone("SHEDX", 60, 0, 10, 10);
   // One call removes both zones of that exact name and leaves the two that merely begin with it.
   // The removal by prefix below then takes those as well, SHEDX included, as it ignores case.
   eval("prep.removeTriggerByName(\"shed\");");
   ASSERT_EQ(encounter->triggers.size(), 2u);
   EXPECT_STREQ(encounter->triggers[0]->name, "shed2");
   eval("prep.removeTriggerByPrefix(\"shed\");");
   EXPECT_TRUE(encounter->triggers.empty());
}

// The point picks the nearest edge, and the direction tells which side of that edge the depth goes
// to. The last two numbers are the depth on that side and the reach behind the edge. In the third
// row the point (98, 50) picks the edge at x = 100; 20 outwards and 5 back give 95 to 120, a width
// of 25.
TEST_F(ZoneCreation, EdgeStripsLieOnTheSideAsked)
{
   zone("lot", 0, 0, 100, 100);
   struct Row
   {
      const char* call;
      const char* rect;
   } rows[] = {
       // Nearest edge is the bottom one; the strip lies wholly outside below it.
       {"prep.createTriggerOnEdgeOfOtherTrigger(\"lot\", 50, -3, 0, -1, 10, 0, \"strip\");", "0 -10 100 10"},
       // The same edge, the side pointing in: the strip lies inside.
       {"prep.createTriggerOnEdgeOfOtherTrigger(\"lot\", 50, -3, 0, 1, 10, 0, \"strip\");", "0 0 100 10"},
       // Depth outward and some behind it.
       {"prep.createTriggerOnEdgeOfOtherTrigger(\"lot\", 98, 50, 1, 0, 20, 5, \"strip\");", "95 0 25 100"},
   };
   for (const Row& row : rows)
   {
      eval(row.call);
      ASSERT_EQ(encounter->triggers.size(), 2u) << row.call;
      GameTrigger* strip = encounter->triggers.last();
      EXPECT_STREQ(strip->name, "strip");
      EXPECT_EQ(rectText(strip->rect), row.rect) << row.call;
      // Removes the strip, so that the next row starts from the lot alone and again expects
      // exactly two zones.
      encounter->deleteTriggersNamed("strip");
   }
}

TEST_F(ZoneCreation, BisectingCutsAcrossTheNarrowWay)
{
   zone("hall", 0, 0, 200, 100);
   eval("prep.bisectTriggerIntoTwo(\"hall\", \"west\", \"east\");");
   ASSERT_EQ(encounter->triggers.size(), 3u);
   // The halves are appended after the source, the first name given coming first.
   GameTrigger* a = encounter->triggers[1];
   GameTrigger* b = encounter->triggers[2];
   EXPECT_STREQ(a->name, "west");
   EXPECT_STREQ(b->name, "east");
   // Two 100 by 100 halves, one each side of x = 100, and the source untouched.
   EXPECT_NEAR(a->getArea(), 10000.0f, 1.0f);
   EXPECT_NEAR(b->getArea(), 10000.0f, 1.0f);
   // The centres lie at x = 50 and x = 150. The absolute difference leaves open which of the two
   // names gets which half.
   EXPECT_NEAR(std::fabs(a->worldCentre().x - b->worldCentre().x), 100.0f, 0.5f);
   EXPECT_EQ(rectText(encounter->triggers[0]->rect), "0 0 200 100");
}

TEST_F(ZoneCreation, CopiesTakeTheNewNameAndOnlyTheOldMatches)
{
   zone("spawn_a", 0, 0, 10, 10);
   zone("other", 0, 0, 10, 10);
   zone("spawn_b", 50, 0, 20, 10);
   eval("prep.duplicateTrigger(\"spawn_b\", \"gameZone\");");
   ASSERT_EQ(encounter->triggers.size(), 4u);
   GameTrigger* copy = encounter->triggers.last();
   EXPECT_STREQ(copy->name, "gameZone");
   // The source is called spawn_b, so the flag comes from the name the copy is given.
   EXPECT_TRUE(copy->isGameZone);
   EXPECT_EQ(rectText(copy->rect), "50 0 20 10");

   // The new name begins with the prefix: the two copies are not copied again.
   eval("prep.duplicateTriggersWithPrefix(\"spawn\", \"spawn_copy\");");
   // Four zones plus one copy each of spawn_a and spawn_b; "other" and "gameZone" don't match. The
   // set of sources has to be settled before copies are added, or "spawn_copy" would match "spawn"
   // and the copying would feed itself. The copies at indices 4 and 5 keep the order of their
   // sources.
   EXPECT_EQ(encounter->triggers.size(), 6u);
   EXPECT_EQ(countNamed("spawn_copy"), 2);
   EXPECT_EQ(rectText(encounter->triggers[4]->rect), "0 0 10 10");
   EXPECT_EQ(rectText(encounter->triggers[5]->rect), "50 0 20 10");
}

TEST_F(ZoneCreation, ShrinkingPullsEachCornerTenUnitsInwards)
{
   GameTrigger* square = zone("square", 0, 0, 100, 100);
   eval("prep.shrinkZoneABit(\"square\");");
   EXPECT_EQ(encounter->triggers.size(), 1u);
   // Each corner moves 10 units along the diagonal, which is 10 / sqrt(2), about 7.07, on each
   // axis. The square then runs from about 7.07 to 92.93 and is about 85.86 wide. The zone is
   // changed in place, so the pointer from before the call is the one to check.
   const F32 inset = 10.0f / std::sqrt(2.0f);
   EXPECT_NEAR(square->rect.point.x, inset, 0.06f);
   EXPECT_NEAR(square->rect.point.y, inset, 0.06f);
   EXPECT_NEAR(square->rect.extent.x, 100.0f - 2.0f * inset, 0.1f);
   EXPECT_NEAR(square->getWorldSpaceVert(2).x, 100.0f - inset, 0.01f);
}

/// The platform generator's next value after 'draws' draws from the seed.
F32 drawAfter(S32 seed, S32 draws)
{
   // Reseeds the shared generator and moves it on, so a caller must seed again before the run it
   // wants to compare.
   Platform::setRandomSeed(seed);
   for (S32 i = 0; i < draws; i++)
      Platform::randomUnitFloat();
   return Platform::randomUnitFloat();
}

// The crate is 60 wide and the yard 50, so no try can succeed and the full number of tries is used
// up: 1000 when walls are ignored, 1999 when they are avoided. The random stream measures this
// from outside, as each try takes two draws, which makes 2000 or 3998 in all. Another number of
// tries or draws would shift everything drawn later from the same seed.
TEST_F(ZoneCreation, RandomPlacementThatNeverFitsGivesUpSilently)
{
   zone("yard", 0, 0, 50, 50);
   struct Row
   {
      const char* avoid;
      S32 tries;
   } rows[] = {{"0", 1000}, {"1", 1999}};
   for (const Row& row : rows)
   {
      // Worked out before the seed is set again, because this call itself uses up draws.
      const F32 expected = drawAfter(77, 2 * row.tries);
      Platform::setRandomSeed(77);
      VL2Test::ConsoleCapture capture;
      Con::evaluateScript(
          (std::string("prep.createTriggerInRandomPlaceInZone(\"yard\", \"crate\", 60, 10, ") + row.avoid +
           ");")
              .c_str());
      EXPECT_TRUE(capture.lines().empty()) << row.avoid;
      EXPECT_EQ(encounter->triggers.size(), 1u);
      // Two draws per try and not one more.
      EXPECT_EQ(Platform::randomUnitFloat(), expected) << row.avoid;
   }
}

TEST_F(ZoneCreation, RandomPlacementAvoidsWallsUntilItCannot)
{
   zone("yard", 0, 0, 200, 200);
   // Covers the half of the yard from y = 0 to 100, so a crate that avoids walls has to start at
   // 100 or beyond.
   wall(0, 0, 200, 100);
   eval("prep.createTriggerInRandomPlaceInZone(\"yard\", \"crate\", 20, 20, 1);");
   ASSERT_EQ(encounter->triggers.size(), 2u);
   GameTrigger* crate = encounter->triggers.last();
   EXPECT_EQ(VL2Test::lowerCase(crate->name), "crate");
   EXPECT_NEAR(crate->rect.extent.x, 20.0f, 0.1f);
   EXPECT_GE(crate->rect.point.y, 100.0f);
   EXPECT_TRUE(encounter->triggers[0]->containsRect(crate->rect));

   // Walls everywhere: the second stage places it inside the zone regardless.
   wall(0, 100, 200, 100);
   // With the second wall no free place is left, so the crate can only be checked for lying within
   // the yard.
   eval("prep.createTriggerInRandomPlaceInZone(\"yard\", \"crate2\", 20, 20, 1);");
   ASSERT_EQ(encounter->triggers.size(), 3u);
   EXPECT_TRUE(encounter->triggers[0]->containsRect(encounter->triggers.last()->rect));
}

// An edge gets a strip when its neighbour is a road or when none is recorded, and gets none when a
// house lies across it. Here those are the lot's edges 1 and 2.
TEST_F(ZoneCreation, RoadEdgesGetStripsOutsideTheZone)
{
   Con::evaluateScript(
       "function getAndIncrementNextLevelGenId() { %id = $roadEdgeId; $roadEdgeId = %id + 1; return %id; }");
   Lot* lot = new Lot();
   ASSERT_TRUE(lot->registerWithSimNamed("plotLot"));
   Lot* road = new Lot();
   ASSERT_TRUE(road->registerWithSim());
   road->isRoadLot = true;
   Lot* house = new Lot();
   ASSERT_TRUE(house->registerWithSim());
   // Edge 0: a house across it; edge 1: a road; edge 2: nothing recorded; edge 3: a house.
   lot->edgeNeighbour[0] = house;
   lot->edgeNeighbour[1] = road;
   lot->edgeNeighbour[3] = house;
   GameTrigger* plot = zone("plot", 0, 0, 100, 100);
   const Vector<Point2F> corners = plot->getWorldOutline();
   ASSERT_EQ(corners.size(), 4u);
   // Edge i runs from corner i to the next one, and the remainder makes edge 3 close the outline
   // back to corner 0.
   auto edgeMiddle = [&](U32 i) { return (corners[i] + corners[(i + 1) % 4]) * 0.5f; };

   struct Row
   {
      bool reversed;
      // The lot numbers its edges along its own outline. When that is reversed, the corners run 3,
      // 2, 1, 0, so lot edge i lies on zone edge 2 - i, counted modulo 4: edge 1 stays 1 and edge
      // 2 becomes 0.
      U32 edges[2]; // of the zone's own outline order
   } rows[] = {{false, {1, 2}}, {true, {1, 0}}};
   for (const Row& row : rows)
   {
      // Each strip's name ends in a star and the next id from the script function. Setting the
      // counter back for every row makes the names end in 7 and 8 both times.
      Con::writeIntVariable("$roadEdgeId", 7);
      lot->outlineReversed = row.reversed;
      eval("prep.createTriggerSetOnRoadEdges(\"plot\", \"plotLot\", 10, 0, \"roadEdge\");");
      ASSERT_EQ(encounter->triggers.size(), 3u) << row.reversed;
      EXPECT_EQ(countNamed("roadEdge*7"), 1);
      EXPECT_EQ(countNamed("roadEdge*8"), 1);
      for (U32 k = 0; k < 2; k++)
      {
         // 10 deep, wholly outside the zone, along the edge.
         const GameTrigger* strip = encounter->triggers[1 + k];
         const Point2F middle = edgeMiddle(row.edges[k]);
         // The point (50, 50) is the plot's centre, so this vector points outwards through the
         // middle of the edge.
         const Point2F away = middle - Point2F(50, 50);
         Point2F n = away;
         n.normalizeGuarded();
         const Point2F centre(strip->rect.point.x + strip->rect.extent.x * 0.5f,
                              strip->rect.point.y + strip->rect.extent.y * 0.5f);
         // A strip 10 deep that begins at the edge has its centre 5 beyond it: for the edge with
         // its middle at (100, 50) that is (105, 50). The area of 1000 below is the edge's full
         // length of 100 times the depth.
         EXPECT_NEAR((centre - (middle + n * 5.0f)).len(), 0.0f, 0.01f) << row.reversed << " " << k;
         EXPECT_NEAR(strip->getArea(), 1000.0f, 0.1f);
      }
      // The later index goes first, as deleting the strip at 1 would move the other one down from
      // 2.
      LevelPrep::deleteTriggerAt(*encounter, 2);
      LevelPrep::deleteTriggerAt(*encounter, 1);
   }

   // The zone must be given by its full name, so "plo" fails. The last row names an object that
   // does exist, "prep", but is not a lot; it gets the same line as an unknown name.
   struct Failure
   {
      const char* call;
      const char* line;
   } failures[] = {
       {"prep.createTriggerSetOnRoadEdges(\"plo\", \"plotLot\", 10, 0, \"r\");",
        "createTriggerSetOnRoadEdges: couldn't find trigger with name plo"},
       {"prep.createTriggerSetOnRoadEdges(\"plot\", \"noLot\", 10, 0, \"r\");",
        "createTriggerSetOnRoadEdges: couldn't find lot with name noLot"},
       {"prep.createTriggerSetOnRoadEdges(\"plot\", \"prep\", 10, 0, \"r\");",
        "createTriggerSetOnRoadEdges: couldn't find lot with name prep"},
   };
   const std::string before = savedBytes();
   for (const Failure& failure : failures)
   {
      VL2Test::ConsoleCapture capture;
      eval(failure.call);
      EXPECT_TRUE(capture.contains(failure.line)) << failure.call;
   }
   // None of the refused calls may leave a trace, not even a strip for an edge handled before the
   // failure.
   EXPECT_EQ(savedBytes(), before);
   house->deleteObject();
   road->deleteObject();
   lot->deleteObject();
}
} // namespace
