// Filling level zones from a template encounter through the script methods: corner-on-corner and
// centred fills, the window search (centred, middle row, single try, fullest window), select zones
// aligned by their side keyword, imports with an offset, zone-only copies and every refusal.

#include "game/levelgen/zoneFilling.h"
#include "game/encounter/levelPrepFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ZoneFillingTest
{
using LevelPrepTest::LevelFixture;

// Each test fills two encounters, runs one fill and then looks for the content at its shifted
// place. The template side is a ScriptEncounter registered as "tpl" and filled through sourceZone,
// sourceWall and wallGrid; the receiving side is the base fixture's encounter, reached through
// zone(), eval() and hasWallAt(). Where a fill draws at random, the test either repeats the draws
// from the same seed or sets up content for which a single outcome is right. The template object
// is made after the base fixture is up and removed before it goes down.
class ZoneFilling : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      // Defines the id counter as a script function. It returns the value from before the
      // increment, so the first call gives 1 and leaves $genId at 2. SetUp evaluates this again
      // for each test, so the ids restart at 1.
      Con::evaluateScript(
          "$genId = 1; function getAndIncrementNextLevelGenId() { $genId++; return $genId - 1; }");
      templateObject = new ScriptEncounter();
      // Script calls find the template by this name. A fatal failure here ends SetUp, and
      // GoogleTest then skips the test body.
      ASSERT_TRUE(templateObject->registerWithSimNamed("tpl"));
      // Must come before getEncounter(), because source has to point at the encounter made here.
      templateObject->newEncounter();
      source = templateObject->getEncounter();
   }
   void TearDown() override
   {
      // The reverse of the order in SetUp: the template object goes while the base fixture is
      // still in place.
      templateObject->deleteObject();
      LevelFixture::TearDown();
   }

   // Like zone(), but for the template. The pointer returned is for reading and adjusting the
   // trigger; the trigger itself has been handed to the source encounter, so callers don't delete
   // it.
   GameTrigger* sourceZone(const char* name, F32 x, F32 y, F32 w, F32 h)
   {
      GameTrigger* trigger = new GameTrigger(name, RectF(x, y, w, h));
      source->pushTrigger(trigger);
      return trigger;
   }
   void sourceWall(F32 x, F32 y, F32 w, F32 h)
   {
      source->terrain->walls.push_back(GameTest::makeBoxWall(x, y, w, h));
   }
   /// A wall of 10 by 10 every 'step' units over the box.
   void wallGrid(F32 x0, F32 y0, F32 w, F32 h, F32 step)
   {
      // Both loops keep a wall only if it fits whole: over 100 units with a step of 30 the starts
      // are 0, 30, 60 and 90, which gives 4 by 4, or 16 walls. The step must be above 0 or the
      // loops never end.
      for (F32 x = x0; x + 10.0f <= x0 + w; x += step)
         for (F32 y = y0; y + 10.0f <= y0 + h; y += step)
            sourceWall(x, y, 10.0f, 10.0f);
   }
   // Compares just the minimum corner of each wall's box, within 0.01, so it proves where a wall
   // landed and not what size it has.
   bool hasWallAt(F32 x, F32 y) const
   {
      for (const WallBase* wall : encounter->terrain->walls)
         if (std::fabs(wall->worldRect.point.x - x) < 0.01f && std::fabs(wall->worldRect.point.y - y) < 0.01f)
            return true;
      return false;
   }

   ScriptEncounter* templateObject = nullptr;
   Encounter* source = nullptr;
};

// A keyword for one side centres the box on the other axis. Centred, x is 100 + (400 - 100) / 2 =
// 250 and y is 200 + (300 - 50) / 2 = 325. North is the smallest y, 200, and South the largest
// that fits, 200 + 300 - 50 = 450.
TEST(SelectAlignment, EachKeywordPutsTheBoxOnItsSideOfTheTarget)
{
   const RectF target(100, 200, 400, 300);
   const RectF zone(10, 20, 100, 50);
   struct Row
   {
      const char* keyword;
      Point2F corner; // where the zone's box lands
   } rows[] = {
       {"none", Point2F(250, 325)},      {"North", Point2F(250, 200)},     {"South", Point2F(250, 450)},
       {"East", Point2F(400, 325)},      {"West", Point2F(100, 325)},      {"NorthWest", Point2F(100, 200)},
       {"NorthEast", Point2F(400, 200)}, {"SouthWest", Point2F(100, 450)}, {"SouthEast", Point2F(400, 450)},
   };
   for (const Row& row : rows)
   {
      // A suffix no other test uses: the direction is read in the letter case of the name's
      // interned spelling, the first one the process met.
      GameTrigger select((std::string("select*") + row.keyword + "*alignmentRow").c_str(), zone);
      // The result is a shift and not a position, so the zone's own corner has to be added: for
      // North it is (240, 180), which takes (10, 20) to (250, 200).
      const Point2F offset = LevelGen::selectAlignmentOffset(select.selectDirection, target, zone);
      EXPECT_EQ(zone.point + offset, row.corner) << row.keyword;
   }
}

// The larger side may be x or y, so the rows mix tall and wide sizes. Sides of 600, 1300 and 2500
// give 5000, 3000 and 1000 tries: from the sum of the two arguments down to the second one alone.
TEST(WindowSearchTries, RampOverTheLargerSide)
{
   struct Row
   {
      Point2F size;
      F32 tries;
   } rows[] = {{Point2F(100, 600), 5000}, {Point2F(1300, 100), 3000}, {Point2F(100, 2500), 1000}};
   for (const Row& row : rows)
      EXPECT_NEAR(LevelGen::windowSearchTries(row.size, 4000.0f, 1000.0f), row.tries, 0.01f) << row.size.x;
}

// A target as wide as the gameZone is centred without any draw; with the row flag every try keeps
// the middle row; the chosen window is the first of the greatest area.
TEST_F(ZoneFilling, WindowSearch)
{
   sourceZone("gameZone", 0, 0, 1000, 800);
   wallGrid(700, 100, 100, 100, 30); // the only content, near the top right
   GameTrigger* target = zone("lot", 5000, 5000, 200, 200);

   {
      // As wide as the gameZone, so x has no room to vary; the height is centred at (800 - 100) /
      // 2 = 350. The tries set below go unused, which is why the list of tried corners stays
      // empty.
      GameTrigger wide("lot", RectF(0, 0, 1000, 100));
      GameTrigger window("temp", wide);
      LevelGen::WindowSearch search;
      search.tries = 100.0f;
      Vector<Point2F> tried;
      seed(5);
      ASSERT_TRUE(LevelGen::placeTemplateWindow(*source, encounter, window, wide, search, "test", &tried));
      EXPECT_TRUE(tried.empty());
      EXPECT_EQ(window.getRectCorner(), Point2F(0, 350));
      // Takes the first number of seed 5 as a reference, then seeds again and repeats the
      // placement. If the placement drew anything, the next number would no longer be this one.
      seed(5);
      const F32 first = Platform::randomUnitFloat();
      seed(5);
      ASSERT_TRUE(LevelGen::placeTemplateWindow(*source, encounter, window, wide, search, "test", &tried));
      EXPECT_EQ(Platform::randomUnitFloat(), first); // nothing was drawn
   }
   {
      GameTrigger window("temp", *target);
      LevelGen::WindowSearch search;
      search.row = true;
      // A fraction of a try still counts as one more. The row flag fixes y at (800 - 200) / 2 =
      // 300, and xVaries makes sure that x is still drawn.
      search.tries = 40.5f; // 41 tries
      Vector<Point2F> tried;
      ASSERT_TRUE(LevelGen::placeTemplateWindow(*source, encounter, window, *target, search, "test", &tried));
      ASSERT_EQ(tried.size(), 41u);
      bool xVaries = false;
      for (const Point2F& corner : tried)
      {
         EXPECT_EQ(corner.y, 300.0f);
         xVaries = xVaries || corner.x != tried[0].x;
      }
      EXPECT_TRUE(xVaries);
   }
   {
      GameTrigger window("temp", *target);
      LevelGen::WindowSearch search;
      // A window holds the whole grid when its corner lies in x 600 to 700 and y 0 to 100. That is
      // one in 48 of the 800 by 600 range of corners, so 3000 tries spread over it are ample.
      search.tries = 3000.0f;
      Vector<Point2F> tried;
      ASSERT_TRUE(LevelGen::placeTemplateWindow(*source, encounter, window, *target, search, "test", &tried));
      // The fullest window covers the grid: 16 walls in 100 by 100.
      F32 area = 0.0f;
      const Point2F corner = window.getRectCorner();
      EXPECT_EQ(source->measureContentPaste(encounter, window, target->getRectCorner() - corner, false, 0.0f,
                                            Point2F(), area),
                16);
      Point2F firstBest;
      // Replays the tries to find the winner independently. Many windows hold all 16 walls and tie
      // on area, so the strict comparison matters: it keeps the earliest of them. Starting at -1
      // lets even an empty window become the first best.
      F32 best = -1.0f;
      for (U32 i = 0; i < tried.size(); i++)
      {
         GameTrigger probe("temp", *target);
         probe.setPosition(tried[i]);
         F32 a = 0.0f;
         source->measureContentPaste(encounter, probe, target->getRectCorner() - probe.getRectCorner(), false,
                                     0.0f, Point2F(), a);
         if (a > best)
         {
            best = a;
            firstBest = probe.getRectCorner();
         }
      }
      EXPECT_EQ(corner, firstBest);
   }
}

// The cut-out fill with the search flag clear pastes the single window it drew, with its copy of
// the window and the partial-copy marks.
TEST_F(ZoneFilling, CutoutWithoutSearchPastesTheOneWindowDrawn)
{
   sourceZone("gameZone", 0, 0, 1000, 800);
   wallGrid(0, 0, 1000, 800, 50);
   zone("lot", 3000, 3000, 200, 150);
   seed(11);
   // Foretells the window. The fill is run from the same seed, so it draws these two numbers
   // again, the first for y and the second for x.
   const F32 r1 = Platform::randomUnitFloat();
   const F32 r2 = Platform::randomUnitFloat();
   // The window's corner as its zone stores it.
   GameTrigger probe("temp", RectF(0, 0, 200, 150));
   // The corner can move by the gameZone's size less the window's: 1000 - 200 = 800 across and 800
   // - 150 = 650 up.
   probe.setPosition(Point2F(0.0f + r2 * 800.0f, 0.0f + r1 * 650.0f));
   const Point2F corner = probe.getRectCorner();
   seed(11);
   eval("prep.fillTriggerFromOtherEncWithCutout(tpl, 0, lot, false, 0, 0, 0, false);");
   S32 expected = 0;
   for (const WallBase* wall : source->terrain->walls)
   {
      const RectF& r = wall->worldRect;
      // Counts only walls wholly inside the window. Since the total must match exactly, a wall cut
      // by the window's border must not have been pasted.
      if (r.point.x >= corner.x && r.point.y >= corner.y && r.point.x + 10.0f <= corner.x + 200.0f &&
          r.point.y + 10.0f <= corner.y + 150.0f)
      {
         expected++;
         EXPECT_TRUE(hasWallAt(r.point.x - corner.x + 3000.0f, r.point.y - corner.y + 3000.0f));
      }
   }
   // Keeps the loop from passing without having checked anything. With walls 50 apart, a 200 by
   // 150 window holds at least 3 columns and 2 rows wherever it lands.
   EXPECT_GT(expected, 0);
   EXPECT_EQ(S32(encounter->terrain->walls.size()), expected);
   // The fill leaves its copy of the window in the receiving encounter under this fixed name,
   // moved onto the target's corner.
   GameTrigger* copy = encounter->findTrigger("fuckMonkey");
   ASSERT_NE(copy, nullptr);
   EXPECT_NEAR(copy->rect.point.x, 3000.0f, 0.01f);
   EXPECT_NEAR(copy->rect.point.y, 3000.0f, 0.01f);
}

TEST_F(ZoneFilling, CutoutRandomPosAnswersTheCountPasted)
{
   sourceZone("gameZone", 0, 0, 1000, 800);
   wallGrid(600, 500, 100, 100, 30);
   zone("lot", 3000, 3000, 200, 200);
   // The test sets no seed of its own, so it relies on the search meeting a window that holds the
   // whole grid, with its corner in x 500 to 600 and y 400 to 500. The answer is the number of
   // walls, as text.
   EXPECT_EQ(eval("prep.cutoutContentFromOtherEncRandomPos(tpl, lot, false);"), "16");
   EXPECT_EQ(encounter->terrain->walls.size(), 16u);
}

// A select zone that fits the target lands by its keyword; "SouthEast" takes the corner of the
// largest x and y. One that does not fit is never chosen.
TEST_F(ZoneFilling, SelectZoneLandsByItsKeyword)
{
   // The box is 60 by 40, so SouthEast puts its corner at (1200 - 60, 1100 - 40) = (1140, 1060)
   // and the wall, 10 further in, at (1150, 1070). The 900 by 900 zone can't fit 200 by 100, which
   // leaves one candidate and a fixed outcome.
   sourceZone("select*SouthEast", 0, 0, 60, 40);
   sourceWall(10, 10, 10, 10);
   sourceZone("select*North*big", 500, 500, 900, 900);
   zone("lot", 1000, 1000, 200, 100);
   eval("prep.selectContentFromZoneSet(tpl, lot);");
   ASSERT_EQ(encounter->terrain->walls.size(), 1u);
   EXPECT_TRUE(hasWallAt(1150, 1070));
}

TEST_F(ZoneFilling, CornerCentreImportAndZoneOnlyCopies)
{
   sourceZone("house", 100, 100, 50, 50);
   sourceWall(110, 110, 10, 10);
   sourceZone("room_in", 120, 120, 10, 10);
   zone("lot", 1000, 2000, 150, 100);
   // Corner on corner shifts by (900, 1900), so the wall at (110, 110) lands at (1010, 2010). The
   // last argument picks centring instead, as the second call does.
   eval("prep.fillTriggerFromOtherEnc(tpl, house, lot, false, 0, 0, 0, false);");
   EXPECT_TRUE(hasWallAt(1010, 2010));
   EXPECT_NE(encounter->findTriggerWithPrefix("room_in*"), nullptr);
   eval("prep.fillTriggerFromOtherEnc(tpl, house, lot, false, 0, 0, 0, true);");
   EXPECT_TRUE(hasWallAt(1060, 2035)); // centre on centre: (1075, 2050) - (125, 125)

   // "hou" finds "house" by prefix. The numbers are a shift from the template's own coordinates
   // and not a destination: the zone goes from (100, 100) to (600, 0).
   eval("prep.importTriggerAndContentsFrom(tpl, hou, imported, 500, -100);");
   EXPECT_TRUE(hasWallAt(610, 10));
   GameTrigger* imported = encounter->findTrigger("imported");
   ASSERT_NE(imported, nullptr);
   EXPECT_EQ(imported->rect, RectF(600, 0, 50, 50));

   const U32 walls = encounter->terrain->walls.size();
   // Copies the outline alone, at its template coordinates; the unchanged wall count shows that
   // the contents stayed behind.
   eval("prep.getTriggerFromOtherEnc(tpl, house, houseOutline);");
   GameTrigger* outline = encounter->findTrigger("houseOutline");
   ASSERT_NE(outline, nullptr);
   EXPECT_EQ(outline->rect, RectF(100, 100, 50, 50));
   EXPECT_EQ(outline->team, 0);
   EXPECT_EQ(encounter->terrain->walls.size(), walls);
}

// The flags read as the console reads a boolean: a fraction such as 0.5 is a number other than 0.
TEST_F(ZoneFilling, AFractionalFlagCountsAsSet)
{
   sourceZone("house", 100, 100, 50, 50);
   sourceWall(110, 110, 10, 10);
   zone("lot", 1000, 2000, 150, 100);
   // Cut down to a whole number, 0.5 would be 0 and fill corner on corner at (1010, 2010); the two
   // checks below tell the readings apart.
   eval("prep.fillTriggerFromOtherEnc(tpl, house, lot, false, 0, 0, 0, 0.5);");
   EXPECT_TRUE(hasWallAt(1060, 2035));
   EXPECT_FALSE(hasWallAt(1010, 2010));
}

TEST_F(ZoneFilling, EveryRefusalPrintsItsLineAndChangesNothing)
{
   sourceZone("house", 100, 100, 50, 50);
   zone("lot", 1000, 2000, 150, 100);
   // Messages print a name in its interned letter case, which depends on what ran earlier in the
   // process, so the expected spelling is looked up.
   const std::string nobody = ConsoleTest::spelling("nobody");
   const std::string nothing = ConsoleTest::spelling("nothing");
   // Rows with two wrong arguments also fix the order of the checks: with both "nobody" and
   // "nothing" given, the random cutout and the zone set report the target trigger first. Several
   // rows need a template with neither a gameZone nor a select zone, so neither may be added
   // before the loop.
   struct Row
   {
      const char* call;
      std::string line;
   } rows[] = {
       {"prep.fillTriggerFromOtherEnc(nobody, house, lot, 0, 0, 0, 0, 0);",
        "fillTriggerFromOtherEnc: couldn't find other enc: " + nobody},
       {"prep.fillTriggerFromOtherEnc(tpl, nothing, lot, 0, 0, 0, 0, 0);",
        "fillTriggerFromOtherEnc: couldn't find trigger: " + nothing},
       {"prep.fillTriggerFromOtherEnc(tpl, house, nothing, 0, 0, 0, 0, 0);",
        "fillTriggerFromOtherEnc: couldn't find trigger: " + nothing},
       {"prep.fillTriggerFromOtherEncWithCutout(nobody, 0, lot, 0, 0, 0, 0, 0);",
        "fillTriggerFromOtherEncWithCutout: couldn't find other enc: " + nobody},
       {"prep.fillTriggerFromOtherEncWithCutout(tpl, 0, nothing, 0, 0, 0, 0, 0);",
        "fillTriggerFromOtherEncWithCutout: couldn't find trigger: " + nothing},
       {"prep.fillTriggerFromOtherEncWithCutout(tpl, 0, lot, 0, 0, 0, 0, 1);",
        "fillTriggerFromOtherEncWithCutout: template has no gameZone"},
       {"prep.cutoutContentFromOtherEncRandomPos(nobody, nothing, 0);",
        "cutoutContentFromOtherEncRandomPos: couldn't find trigger: " + nothing},
       {"prep.cutoutContentFromOtherEncRandomPos(nobody, lot, 0);",
        "cutoutContentFromOtherEncRandomPos: couldn't find other enc: " + nobody},
       {"prep.cutoutContentFromOtherEncRandomPos(tpl, lot, 0);",
        "cutoutContentFromOtherEncRandomPos: template has no gameZone"},
       {"prep.selectContentFromZoneSet(nobody, nothing);",
        "selectContentFromZoneSet: couldn't find trigger: " + nothing},
       {"prep.selectContentFromZoneSet(nobody, lot);",
        "selectContentFromZoneSet: couldn't find other enc: " + nobody},
       {"prep.selectContentFromZoneSet(tpl, lot);",
        "selectContentFromZoneSet: the enc had no zones with the select prefix"},
       {"prep.importTriggerAndContentsFrom(nobody, house, a, 0, 0);",
        "importTriggerAndContentsFrom: couldn't find other enc: " + nobody},
       {"prep.importTriggerAndContentsFrom(tpl, nothing, a, 0, 0);",
        "importTriggerAndContentsFrom: No trigger named: " + nothing},
       {"prep.getTriggerFromOtherEnc(nobody, house, a);",
        "getTriggerFromOtherEnc: couldn't find other enc: " + nobody},
       {"prep.getTriggerFromOtherEnc(tpl, nothing, a);",
        "getTriggerFromOtherEnc: couldn't find trigger: " + nothing},
   };
   for (const Row& row : rows)
   {
      // Snapshot and capture are renewed for each row, so a row can't pass on a line printed by an
      // earlier one, and a change is pinned to the call that made it.
      const std::string before = savedBytes();
      VL2Test::ConsoleCapture console;
      eval(row.call);
      EXPECT_TRUE(console.contains(row.line)) << row.call;
      EXPECT_EQ(savedBytes(), before) << row.call;
   }

   // A select zone too big for the target is never a candidate.
   sourceZone("select*North", 0, 0, 900, 900);
   VL2Test::ConsoleCapture console;
   eval("prep.selectContentFromZoneSet(tpl, lot);");
   EXPECT_TRUE(
       console.contains("selectContentFromZoneSet: no selectzones found which fit in the subgen zone"));

   // Without an encounter.
   script->setEncounter(nullptr);
   const char* calls[] = {"prep.fillTriggerFromOtherEnc(tpl, house, lot, 0, 0, 0, 0, 0);",
                          "prep.cutoutContentFromOtherEncRandomPos(tpl, lot, 0);",
                          "prep.getTriggerFromOtherEnc(tpl, house, a);"};
   for (const char* call : calls)
   {
      VL2Test::ConsoleCapture quiet;
      eval(call);
      EXPECT_TRUE(quiet.contains("No encounter loaded")) << call;
   }
   // Stands apart from the loop because its line begins with importFitgenZone and not with the
   // script method's name.
   VL2Test::ConsoleCapture import;
   eval("prep.importTriggerAndContentsFrom(tpl, house, a, 0, 0);");
   EXPECT_TRUE(import.contains("importFitgenZone: No encounter loaded"));
}
} // namespace ZoneFillingTest
