// Fitgen imports into a building lot: edge pieces laid along the lot's edges with the zones they
// leave, the plain form, the forced roadside piece, floating pieces and their last resort, the
// border gaps, the sub-generation callback, and the refusals.

#include "game/encounter/levelPrepFixture.h"
#include "game/gameVariables.h"
#include "game/levelgen/levelGenFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace FitgenImportTest
{
using LevelPrepTest::LevelFixture;

class FitgenImport : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      Con::evaluateScript(
          "$genId = 1; function getAndIncrementNextLevelGenId() { $genId++; return $genId - 1; }"
          "function fillSubGenZone(%enc, %name) { $filled = $filled @ %name @ \";\"; }"
          "$filled = \"\";");
      fitObject = new ScriptEncounter();
      ASSERT_TRUE(fitObject->registerWithSimNamed("fit"));
      fitObject->newEncounter();
      fit = fitObject->getEncounter();
      zone("lot", 1000, 1000, 400, 300);
   }
   void TearDown() override
   {
      fitObject->deleteObject();
      LevelFixture::TearDown();
   }

   GameTrigger* piece(const char* name, F32 x, F32 y, F32 w, F32 h)
   {
      GameTrigger* made = new GameTrigger(name, RectF(x, y, w, h));
      fit->pushTrigger(made);
      return made;
   }
   void pieceWall(F32 x, F32 y, F32 w, F32 h)
   {
      fit->terrain->walls.push_back(GameTest::makeBoxWall(x, y, w, h));
   }
   S32 count(const char* prefix) const { return encounter->countTriggersWithPrefix(prefix); }
   bool hasWallNear(F32 x, F32 y) const
   {
      for (const WallBase* wall : encounter->terrain->walls)
         if (std::fabs(wall->worldRect.point.x - x) < 0.05f && std::fabs(wall->worldRect.point.y - y) < 0.05f)
            return true;
      return false;
   }

   ScriptEncounter* fitObject = nullptr;
   Encounter* fit = nullptr;
};

// A north piece goes centred along the lot's first long edge (its left side, running from
// (1000, 1000) to (1000, 1300)), its own north edge turned onto it; its copy, the
// dontPasteHere, pastedFitGen, noRecurseHere and noCivsHerePlease zones cover it, and its sub-
// generation zones are handed to the script.
TEST_F(FitgenImport, EdgePieceLeavesItsZones)
{
   piece("fitGen_north_a", 0, 0, 100, 40);
   pieceWall(10, 10, 10, 10);
   piece("subGenZone*garden", 50, 5, 20, 20);
   EXPECT_EQ(eval("prep.importFitGenV2(lot, fit, false, 0, -1);"), "1");
   const RectF placed(1000, 1100, 40, 100);
   const char* prefixes[] = {"tempDuringFitgenLOL*", "dontPasteHere*fromFitgen*", "pastedFitGen*",
                             "noRecurseHere*fromFitgen*", "noCivsHerePlease*fromFitgen*"};
   for (const char* prefix : prefixes)
   {
      ASSERT_EQ(count(prefix), 1) << prefix;
      const RectF& r = encounter->findTriggerWithPrefix(prefix)->rect;
      EXPECT_NEAR(r.point.x, placed.point.x, 0.05f) << prefix;
      EXPECT_NEAR(r.point.y, placed.point.y, 0.05f) << prefix;
      EXPECT_NEAR(r.extent.x, placed.extent.x, 0.05f) << prefix;
   }
   EXPECT_TRUE(encounter->findTriggerWithPrefix("dontPasteHere*fromFitgen*")->dontPasteHere);
   EXPECT_TRUE(encounter->findTriggerWithPrefix("noCivsHerePlease*fromFitgen*")->noCivsHere);
   // The piece's north edge runs from (100, 0) to (0, 0): the wall 80 to 90 along it and 10 to 20 in.
   EXPECT_TRUE(hasWallNear(1010, 1180));
   EXPECT_EQ(eval("$filled;").substr(0, 18), "subGenZone*garden*");
}

// With the plain flag an edge piece leaves one zone named "pastedFitGen" and nothing else; a plain
// floating piece leaves no zone at all, only its content.
TEST_F(FitgenImport, PlainImportLeavesOnlyThePastedZone)
{
   piece("fitGen_north_a", 0, 0, 100, 40);
   piece("fitGen_floating_b", 500, 500, 60, 60);
   pieceWall(510, 510, 10, 10);
   EXPECT_EQ(eval("prep.importFitGenV2(lot, fit, true, 0, -1);"), "1");
   EXPECT_NE(encounter->findTrigger("pastedFitGen"), nullptr);
   EXPECT_EQ(count("pastedFitGen"), 1);
   EXPECT_EQ(count("dontPasteHere"), 0);
   EXPECT_EQ(count("noRecurseHere"), 0);
   EXPECT_EQ(count("noCivsHerePlease"), 0);
   EXPECT_EQ(count("tempDuringFitgenLOL"), 0);
   EXPECT_EQ(encounter->triggers.size(), 2u); // the lot and the one pasted zone
   EXPECT_EQ(encounter->terrain->walls.size(), 1u);
}

// The roadside piece is forced: it lands on the lot's edge on the given side even sticking out of
// the lot and over a dontPasteHere zone; the import then reports a pasted zone outside the lot.
TEST_F(FitgenImport, RoadsidePieceIsForced)
{
   zone("dontPasteHere_street", 1300, 900, 300, 150);
   piece("fitgen_roadsideLong_a", 0, 0, 600, 50);
   pieceWall(100, 10, 10, 10);
   EXPECT_EQ(eval("prep.importFitGenV2(lot, fit, false, 0, -1);"), "0");
   GameTrigger* copy = encounter->findTriggerWithPrefix("tempDuringFitgenLOL*");
   ASSERT_NE(copy, nullptr);
   EXPECT_NEAR(copy->rect.point.x, 900.0f, 0.05f); // 600 centred on the 400 of the top edge
   EXPECT_NEAR(copy->rect.point.y, 1000.0f, 0.05f);
   EXPECT_TRUE(hasWallNear(1000, 1010));
}

TEST_F(FitgenImport, EarlierPastedZoneOutsideTheLotMakesTheImportFalse)
{
   zone("pastedFitGen*7", 3000, 3000, 50, 50);
   piece("fitGen_north_a", 0, 0, 100, 40);
   EXPECT_EQ(eval("prep.importFitGenV2(lot, fit, false, 0, -1);"), "0");
   encounter->deleteTriggersNamed("pastedFitGen*7");
   EXPECT_EQ(eval("prep.importFitGenV2(lot, fit, false, 0, -1);"), "1");
}

// The edge families take the lot's long edges in turn (left, bottom, right, top). A family places
// its longest piece that fits, on the first direction still unused; a family that places nothing
// sends its shortest piece to the floating ones.
TEST_F(FitgenImport, EdgeFamiliesShareTheDirectionsAndHandOnWhatDoesNotFit)
{
   piece("fitGen_north_a", 0, 0, 100, 40);
   piece("fitGen_south_big", 400, 0, 250, 250);
   piece("fitGen_south_small", 700, 0, 110, 110);
   piece("fitGen_west_short", 900, 0, 80, 20);
   piece("fitGen_west_long", 1000, 0, 150, 20);
   // A strip along the right edge keeps every south piece off it.
   zone("dontPasteHere_strip", 1340, 1000, 60, 300);
   setGlobalRandomSeed(4);
   EXPECT_EQ(eval("prep.importFitGenV2(lot, fit, false, 0, -1);"), "1");
   Vector<const GameTrigger*> placed;
   for (const GameTrigger* zone : encounter->triggers)
      if (std::strncmp(zone->name, "tempDuringFitgenLOL*", 20) == 0)
         placed.push_back(zone);
   ASSERT_EQ(placed.size(), 3u);
   const auto expectRect = [](const GameTrigger* zone, const RectF& want, const char* what)
   {
      EXPECT_NEAR(zone->rect.point.x, want.point.x, 0.05f) << what;
      EXPECT_NEAR(zone->rect.point.y, want.point.y, 0.05f) << what;
      EXPECT_NEAR(zone->rect.extent.x, want.extent.x, 0.05f) << what;
      EXPECT_NEAR(zone->rect.extent.y, want.extent.y, 0.05f) << what;
   };
   // North takes the left edge with its north side.
   expectRect(placed[0], RectF(1000, 1100, 40, 100), "north");
   // West, on the top edge, has lost the north side to the north family: its east side (20 long)
   // lies on the edge, and of its two pieces the longer one is placed.
   expectRect(placed[1], RectF(1190, 1000, 20, 150), "west");
   // The south pieces fit nowhere on the right edge: the smaller floats into the lot.
   EXPECT_NEAR(placed[2]->rect.extent.x, 110.0f, 0.05f);
   EXPECT_NEAR(placed[2]->rect.extent.y, 110.0f, 0.05f);
   EXPECT_TRUE(encounter->findTrigger("lot")->containsTrigger(*placed[2]));
   EXPECT_FALSE(encounter->findTrigger("dontPasteHere_strip")->overlapsTrigger(*placed[2]));
}

// A piece marked "exclude_border" records the stretch of the lot edge it covers.
TEST_F(FitgenImport, ExcludeBorderRecordsTheGap)
{
   piece("fitGen_north_exclude_border", 0, 0, 100, 40);
   eval("prep.importFitGenV2(lot, fit, false, 0, -1);");
   const Vector<SplitUpBorderEntry>& entries = levelGenStateOf(*script).splitUpBorderEntries;
   ASSERT_EQ(entries.size(), 1u);
   EXPECT_EQ(entries[0].key, Point2F(1000, 1000));
   EXPECT_NEAR(entries[0].gapStart.y, 1100.0f, 0.01f);
   EXPECT_NEAR(entries[0].gapEnd.y, 1200.0f, 0.01f);
   EXPECT_NEAR(entries[0].gapEnd.x, 1000.0f, 0.01f);
}

// A floating piece goes where the lot holds it clear of dontPasteHere zones; when every candidate
// but the last has failed, the lot's box centre is taken even over a dontPasteHere zone.
TEST_F(FitgenImport, FloatingPlacement)
{
   piece("fitGen_floating_a", 0, 0, 60, 40);
   pieceWall(10, 10, 10, 10);
   zone("dontPasteHere_left", 1000, 1000, 200, 300);
   setGlobalRandomSeed(4);
   eval("prep.importFitGenV2(lot, fit, false, 0, -1);");
   GameTrigger* placed = encounter->findTriggerWithPrefix("tempDuringFitgenLOL*");
   ASSERT_NE(placed, nullptr);
   EXPECT_TRUE(encounter->findTrigger("lot")->containsTrigger(*placed));
   EXPECT_FALSE(encounter->findTrigger("dontPasteHere_left")->overlapsTrigger(*placed));
   EXPECT_EQ(count("pastedFitGen*"), 1);

   // A lot covered by a dontPasteHere zone: only the last try, at the box centre, passes.
   script->newEncounter();
   encounter = script->getEncounter();
   zone("lot", 1000, 1000, 400, 300);
   zone("dontPasteHere_all", 900, 900, 600, 500);
   gLaissezFairePasting = true; // so that the piece's wall lands under the dontPasteHere zone too
   eval("prep.importFloatingFitgenZone(1000, 1000, 1400, 1000, fit, fitGen_floating, 0, 0, 60, 0, lot);");
   placed = encounter->findTriggerWithPrefix("tempDuringFitgenLOL*");
   ASSERT_NE(placed, nullptr);
   EXPECT_NEAR(placed->rect.point.x + placed->rect.extent.x / 2.0f, 1200.0f, 0.05f);
   EXPECT_NEAR(placed->rect.point.y + placed->rect.extent.y / 2.0f, 1150.0f, 0.05f);
   gLaissezFairePasting = false;
   EXPECT_TRUE(hasWallNear(1180, 1140));
}

// Units pasted from a piece that belong outside the city are marked deployed.
TEST_F(FitgenImport, UncityUnitsOfAPieceAreDeployed)
{
   piece("fitGen_north_a", 0, 0, 100, 40);
   fit->addUnit(Point2F(20, 20), 1, nullptr, "guard*0*none*uncity", false);
   fit->addUnit(Point2F(30, 20), 1, nullptr, "guard*0", false);
   eval("prep.importFitGenV2(lot, fit, false, 0, -1);");
   ASSERT_EQ(encounter->unitEntries.size(), 2u);
   EXPECT_EQ(encounter->unitEntries[0]->flagB, 1);
   EXPECT_EQ(encounter->unitEntries[1]->flagB, 0);
   EXPECT_STREQ(encounter->unitEntries[0]->zoneTags.last(), "fitGen_north_a");
}

// The zones a placed piece leaves take their numbers in a fixed order, edge and floating pieces
// differing; a floating piece also prints the text of each of its units.
TEST_F(FitgenImport, LeftZonesAreNumberedInPlacementOrder)
{
   struct Row
   {
      const char* pieceName;
      const char* call;
      const char* names[5];
      bool printsUnit;
   } rows[] = {
       {"fitGen_north_a",
        "prep.importFitGenV2(lot, fit, false, 0, -1);",
        {"tempDuringFitgenLOL*1", "dontPasteHere*fromFitgen*2", "pastedFitGen*3",
         "noRecurseHere*fromFitgen*4", "noCivsHerePlease*fromFitgen*5"},
        false},
       {"fitGen_floating_a",
        "prep.importFloatingFitgenZone(1000, 1000, 1400, 1000, fit, fitGen_floating, 0, 0, 60, 0, lot);",
        {"tempDuringFitgenLOL*1", "dontPasteHere*fromFitgen*2", "noRecurseHere*fromFitgen*3",
         "noCivsHerePlease*fromFitgen*4", "pastedFitGen*5"},
        true},
   };
   for (const Row& row : rows)
   {
      script->newEncounter();
      encounter = script->getEncounter();
      zone("lot", 1000, 1000, 400, 300);
      fitObject->newEncounter();
      fit = fitObject->getEncounter();
      piece(row.pieceName, 0, 0, 100, 40);
      fit->addUnit(Point2F(20, 20), 1, nullptr, "guard*0*none*uncity", false);
      Con::evaluateScript("$genId = 1;");
      VL2Test::ConsoleCapture console;
      eval(row.call);
      for (const char* name : row.names)
         EXPECT_NE(encounter->findTrigger(name), nullptr) << row.call << " " << name;
      EXPECT_EQ(encounter->triggers.size(), 6u) << row.call;
      EXPECT_EQ(console.contains("guard*0*none*uncity"), row.printsUnit) << row.call;
      ASSERT_EQ(encounter->unitEntries.size(), 1u) << row.call;
      EXPECT_EQ(encounter->unitEntries[0]->flagB, 1) << row.call;
   }
}

TEST_F(FitgenImport, RefusalsPrintTheirLine)
{
   const std::string nobody = ConsoleTest::spelling("nobody");
   const std::string nothing = ConsoleTest::spelling("nothing");
   piece("fitGen_floating_a", 0, 0, 60, 40);
   struct Row
   {
      const char* call;
      std::string result;
      std::string line;
   } rows[] = {
       {"prep.importFitGenV2(lot, nobody, false, 0, -1);", "1",
        "importFitgenV2: couldn't find other enc: " + nobody},
       {"prep.importFitGenV2(nothing, fit, false, 0, -1);", "1",
        "importFitgenZone: No trigger named: " + nothing},
       {"prep.importFloatingFitgenZone(0, 0, 1, 0, nobody, fitGen, 0, 0, 1, 0, lot);", "",
        "importFitgenZone: couldn't find other enc: " + nobody},
       {"prep.importFloatingFitgenZone(0, 0, 1, 0, fit, nothing, 0, 0, 1, 0, lot);", "",
        "importFitgenZone: No trigger named: " + nothing},
       {"prep.importFloatingFitgenZone(0, 0, 1, 0, fit, fitGen, 0, 0, 1, 0, nothing);", "",
        "importFitgenZone: No trigger named: " + nothing},
   };
   for (const Row& row : rows)
   {
      const std::string before = savedBytes();
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(eval(row.call), row.result) << row.call;
      EXPECT_TRUE(console.contains(row.line)) << row.call;
      EXPECT_EQ(savedBytes(), before) << row.call;
   }
}
// Without an encounter both methods refuse; a floating placement over a lot whose 50-unit grid
// would hold millions of points is refused with its line instead of listing them.
TEST_F(FitgenImport, NoEncounterAndAnOversizedGridAreRefused)
{
   auto* bare = new ScriptEncounter();
   ASSERT_TRUE(bare->registerWithSimNamed("bare"));
   {
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(eval("bare.importFitGenV2(lot, fit, false, 0, -1);"), "1");
      EXPECT_TRUE(console.contains("importFitgenV2: No encounter loaded"));
      eval("bare.importFloatingFitgenZone(0, 0, 1, 0, fit, fitGen, 0, 0, 1, 0, lot);");
      EXPECT_TRUE(console.contains("importFitgenZone: No encounter loaded"));
   }
   bare->deleteObject();

   piece("fitGen_floating_a", 0, 0, 60, 40);
   zone("hugeLot", 0, 0, 100000, 100000);
   VL2Test::ConsoleCapture console;
   eval("prep.importFloatingFitgenZone(0, 0, 1, 0, fit, fitGen_floating, 0, 0, 60, 0, hugeLot);");
   EXPECT_TRUE(console.contains("importFitgenZone: placement grid over hugeLot too large"));
   EXPECT_EQ(count("tempDuringFitgenLOL*"), 0);
}
} // namespace FitgenImportTest
