// Level blocks: saving a rectangle of the level, loading block files (extent, dropped zones,
// refusals), the fill pass (its refusals, what it changes and what it draws) and the encounter's
// block grid of wall variants.

#include "game/levelgen/levelGenBlocks.h"
#include "core/gameVolume.h"
#include "game/encounter/levelPrepFixture.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/plans/plan.h"
#include "game/world/wallBase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace LevelGenBlocksTest
{
using LevelPrepTest::LevelFixture;

// Runs the level block code on small hand-made levels and compares rectangles as text and files as
// bytes. Block files are written as encounters into a mounted game folder, then loaded directly or
// through script into the manager's library, from which the fill pass picks. The fixture replaces
// the script function initLevelGen with a counter, so a test can tell whether a fill reached that
// call. Random draws are counted by seeding again, skipping the expected number and comparing the
// next value.
std::string rectText(const RectF& r)
{
   char text[96];
   std::snprintf(text, sizeof(text), "%g %g %g %g", double(r.point.x), double(r.point.y), double(r.extent.x),
                 double(r.extent.y));
   return text;
}

// A file that cannot be opened gives an empty string, the same as an empty file, so callers assert
// that the save succeeded before comparing bytes.
std::string fileBytes(const std::string& path)
{
   std::string bytes;
   if (FILE* file = std::fopen(path.c_str(), "rb"))
   {
      char buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
         bytes.append(buffer, n);
      std::fclose(file);
   }
   return bytes;
}

class LevelBlocks : public LevelFixture
{
protected:
   void SetUp() override
   {
      // The base set-up has to come first, because the lines below already use the manager and the
      // encounter.
      LevelFixture::SetUp();
      manager->setEncounter(encounter);
      Con::evaluateScript("function initLevelGen() { $initLevelGenCalls++; }");
      // Starts the count from zero for each test, so a test can compare it with an exact number of
      // calls.
      Con::writeIntVariable("$initLevelGenCalls", 0);
   }

   /// Writes an encounter holding the given walls and zones as a block file.
   std::string writeFile(const char* name, const std::vector<RectF>& walls,
                         const std::vector<std::pair<const char*, RectF>>& zones)
   {
      StrongRefPtr<Encounter> file = new Encounter();
      for (const RectF& r : walls)
         file->terrain->walls.push_back(GameTest::makeBoxWall(r.point.x, r.point.y, r.extent.x, r.extent.y));
      for (const auto& z : zones)
         file->triggers.push_back(new GameTrigger(z.first, z.second));
      const std::string path = gamePath(name);
      // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
      // function that returns a string.
      EXPECT_TRUE(file->saveTo(path.c_str()));
      return path;
   }

   static std::vector<std::string> zoneNames(const LevelGenBlock& block)
   {
      std::vector<std::string> names;
      for (const GameTrigger* zone : block.zones)
         names.push_back(zone->name);
      return names;
   }

   /// A path of the mounted game folder.
   static std::string gamePath(const char* name) { return std::string("game:/") + name; }

   GameVolume volume{false};
};

TEST_F(LevelBlocks, SavingTakesWhatLiesWhollyInsideAndLeavesTheLevel)
{
   wall(0, 0, 10, 10);   // touches the rectangle's edge from inside
   wall(40, 40, 20, 20); // inside
   wall(90, 90, 20, 20); // crosses the edge
   zone("inside", 20, 20, 10, 10);
   zone("crossing", -5, 0, 10, 10);
   // Taken after the level is complete and before the first save, so the later comparison shows
   // whether saving changed anything in it.
   const std::string before = savedBytes();
   const std::string a = gamePath("a.enc"), b = gamePath("b.enc");
   ASSERT_TRUE(LevelGen::saveLevelSubsection(*encounter, encounter->terrain->walls, Point2F(0, 0),
                                             Point2F(100, 100), a.c_str()));
   ASSERT_TRUE(LevelGen::saveLevelSubsection(*encounter, encounter->terrain->walls, Point2F(100, 100),
                                             Point2F(0, 0), b.c_str()));
   EXPECT_EQ(fileBytes(volume.native("a.enc")), fileBytes(volume.native("b.enc")))
       << "either corner order saves the same rectangle";
   // The level's walls and zones are still its own, untouched.
   EXPECT_EQ(savedBytes(), before);
   ASSERT_EQ(encounter->terrain->walls.size(), 3u);

   StrongRefPtr<Encounter> saved = new Encounter();
   ASSERT_TRUE(saved->loadFrom(a.c_str(), false, false));
   ASSERT_EQ(saved->terrain->walls.size(), 2u);
   EXPECT_EQ(rectText(saved->terrain->walls[0]->worldRect), "0 0 10 10");
   EXPECT_EQ(rectText(saved->terrain->walls[1]->worldRect), "40 40 20 20");
   ASSERT_EQ(saved->triggers.size(), 2u);
   EXPECT_STREQ(saved->triggers[0]->name, "inside");
   // Saving adds this zone after the ones it kept. It records the saved rectangle, which loading
   // uses as the block's extent. The zone named crossing starts at x -5, outside the rectangle, so
   // it is missing here.
   EXPECT_STREQ(saved->triggers[1]->name, "blockZone");
   EXPECT_EQ(rectText(saved->triggers[1]->rect), "0 0 100 100");
}

// The bytes are read before the failing save, so the last comparison covers the whole content of
// the old file and not just its presence.
TEST_F(LevelBlocks, AFailedSaveLeavesTheOldFile)
{
   wall(10, 10, 10, 10);
   const std::string path = gamePath("kept.enc");
   ASSERT_TRUE(LevelGen::saveLevelSubsection(*encounter, encounter->terrain->walls, Point2F(0, 0),
                                             Point2F(50, 50), path.c_str()));
   const std::string bytes = fileBytes(volume.native("kept.enc"));
   VL2Test::ConsoleCapture capture;
   const std::string missing = gamePath("kept.enc/inner.enc"); // a file stands where a folder would
   EXPECT_FALSE(LevelGen::saveLevelSubsection(*encounter, encounter->terrain->walls, Point2F(0, 0),
                                              Point2F(50, 50), missing.c_str()));
   EXPECT_TRUE(capture.contains("could not open save file"));
   EXPECT_EQ(fileBytes(volume.native("kept.enc")), bytes);
}

TEST_F(LevelBlocks, LoadingPutsTheCornerAtTheOrigin)
{
   // Without a block zone: the walls' box, 2 more at the far corner.
   const std::string plain = writeFile("plain.enc", {RectF(10, 20, 40, 10), RectF(30, 50, 20, 10)}, {});
   std::unique_ptr<LevelGenBlock> block(LevelGen::loadGenBlock(plain.c_str()));
   ASSERT_TRUE(block);
   // The walls span x 10 to 50 and y 20 to 60, a box of 40 x 40, and the 2 more make it 42 x 42.
   // Taking off the corner (10, 20) moves the second wall from (30, 50) to (20, 30).
   EXPECT_EQ(rectText(block->extent), "0 0 42 42");
   EXPECT_EQ(rectText(block->walls[0]->worldRect), "0 0 40 10");
   EXPECT_EQ(rectText(block->walls[1]->worldRect), "20 30 20 10");

   // The block zone gives the extent and goes; the first game zone goes, a second one stays.
   const std::string zoned = writeFile("zoned.enc", {RectF(110, 120, 10, 10)},
                                       {{"gameZone", RectF(0, 0, 500, 500)},
                                        {"blockHole", RectF(130, 130, 20, 20)},
                                        {"blockZone", RectF(100, 100, 80, 60)},
                                        {"gameZone*second", RectF(100, 100, 5, 5)}});
   block.reset(LevelGen::loadGenBlock(zoned.c_str()));
   ASSERT_TRUE(block);
   // Here the corner is that of the block zone, (100, 100), and not that of the wall. The hole
   // moves from 130 to 30 on both axes and the wall from (110, 120) to (10, 20). No 2 is added,
   // because the size comes from the zone.
   EXPECT_EQ(rectText(block->extent), "0 0 80 60");
   EXPECT_EQ(zoneNames(*block), (std::vector<std::string>{"blockHole", "gameZone*second"}));
   EXPECT_EQ(rectText(block->zones[0]->rect), "30 30 20 20");
   EXPECT_EQ(rectText(block->walls[0]->worldRect), "10 20 10 10");
}

// The single wall puts the block's corner at (10, 20), so the edge's start moves from (15, 25) to
// (5, 5) and its end from (45, 25) to (35, 5). The plan is moved in place and handed over, not
// copied: the block holds the same object, and the edge pointer kept here sees the new positions.
TEST_F(LevelBlocks, StandAlonePlansMoveWithTheBlock)
{
   StrongRefPtr<Encounter> source = new Encounter();
   source->terrain->walls.push_back(GameTest::makeBoxWall(10, 20, 40, 10));
   StrongRefPtr<Plan> plan = new Plan();
   PlanPosEdge* edge = new PlanPosEdge();
   edge->setStartPosition(Point2F(15, 25));
   edge->setEndPosition(Point2F(45, 25));
   plan->edges.push_back(edge);
   source->splitPlans.push_back(plan);
   std::unique_ptr<LevelGenBlock> block(LevelGen::blockFromEncounter(*source, "plans.enc"));
   ASSERT_TRUE(block);
   EXPECT_TRUE(source->splitPlans.empty()) << "the block takes the plans";
   ASSERT_EQ(block->plans.size(), 1u);
   EXPECT_EQ(block->plans[0].get(), plan.get());
   EXPECT_EQ(edge->getStartWaypoint().position, Point2F(5, 5));
   EXPECT_EQ(edge->getEndWaypoint().position, Point2F(35, 5));
}

TEST_F(LevelBlocks, FilesThatMakeNoBlock)
{
   const std::string zonesOnly = writeFile("zonesOnly.enc", {}, {{"blockZone", RectF(0, 0, 50, 50)}});
   const std::string flat = writeFile("flat.enc", {RectF(0, 0, 10, 10)}, {{"blockZone", RectF(0, 0, 0, 50)}});
   // Each wall is finite by itself, but together they reach from -3.0e38 to 3.0e38. That width of
   // 6.0e38 is beyond the largest float, about 3.4e38, so the box around them has no finite size.
   const std::string huge =
       writeFile("huge.enc", {RectF(-3.0e38f, 0, 1.0e38f, 10), RectF(2.0e38f, 0, 1.0e38f, 10)}, {});
   struct Row
   {
      std::string path;
      const char* line; // null: refused without a line
   } rows[] = {
       {zonesOnly, nullptr},
       {gamePath("missing.enc"), "missing.enc"},
       {flat, "flat.enc is not a usable block"},
       {huge, "huge.enc is not a usable block"},
   };
   for (const Row& row : rows)
   {
      // A capture for each row keeps a line printed for one file from satisfying the check of the
      // next.
      VL2Test::ConsoleCapture capture;
      LevelGenBlock* block = LevelGen::loadGenBlock(row.path.c_str());
      EXPECT_EQ(block, nullptr) << row.path;
      // Does nothing for the expected null; it frees the block if one was made after all.
      delete block;
      // A row without a text demands complete silence, so a file with zones but no walls is turned
      // down without any console line.
      if (row.line)
         EXPECT_TRUE(capture.contains(row.line)) << row.path;
      else
         EXPECT_TRUE(capture.lines().empty()) << row.path;
   }
   // The script face adds nothing to the library for any of them.
   for (const Row& row : rows)
      Con::evaluateScript(("loadGenBlock(\"" + row.path + "\");").c_str());
   EXPECT_TRUE(LevelGen::blockLibraryOf(*manager).blocks.empty());
}

// The library does not look for duplicates: loading the same path again adds a second entry.
TEST_F(LevelBlocks, TheLibraryKeepsBlocksInLoadOrderAndTwiceWhenLoadedTwice)
{
   const std::string path = writeFile("one.enc", {RectF(0, 0, 10, 10)}, {});
   Con::evaluateScript(("loadGenBlock(\"" + path + "\"); loadGenBlock(\"" + path + "\");").c_str());
   EXPECT_EQ(LevelGen::blockLibraryOf(*manager).blocks.size(), 2u);
}

// Corners 1 and 3 put the block at the larger x, corners 2 and 3 at the larger y. Split 0 gives a
// strip of full height beside the block, split 1 one of full width. For corner 0 and split 0 the
// block ends at x 25 and y 15, so the strips are 75 x 80 from x 25 and 25 x 65 from y 15. The gap
// of 5 between the block and the rectangle's corner goes to neither strip.
TEST(FillStrips, TheRestBesideTheBlockFollowsCornerAndSplit)
{
   const RectF r(0, 0, 100, 80);
   // The order of the two strips is part of the check. With split 1 the full-width strip comes
   // second for corners 0 and 1 but first for corners 2 and 3.
   struct Row
   {
      S32 corner, split;
      RectF placed;
      const char* first;
      const char* second;
   } rows[] = {
       {0, 0, RectF(5, 5, 20, 10), "25 0 75 80", "0 15 25 65"},
       {0, 1, RectF(5, 5, 20, 10), "25 0 75 15", "0 15 100 65"},
       {1, 0, RectF(70, 5, 20, 10), "0 0 70 80", "70 15 30 65"},
       {1, 1, RectF(70, 5, 20, 10), "0 0 70 15", "0 15 100 65"},
       {2, 0, RectF(5, 60, 20, 10), "25 0 75 80", "0 0 25 60"},
       // The full-width strip lies on the smaller-y side of the block.
       {2, 1, RectF(5, 60, 20, 10), "0 0 100 60", "25 60 75 20"},
       {3, 0, RectF(70, 60, 20, 10), "0 0 70 80", "70 0 30 60"},
       {3, 1, RectF(70, 60, 20, 10), "0 0 100 60", "0 60 70 20"},
   };
   for (const Row& row : rows)
   {
      Vector<RectF> out;
      LevelGen::fillStrips(r, row.placed, row.corner, row.split, out);
      ASSERT_EQ(out.size(), 2u);
      EXPECT_EQ(rectText(out[0]), row.first) << row.corner << " " << row.split;
      EXPECT_EQ(rectText(out[1]), row.second) << row.corner << " " << row.split;
   }
}

// Corners 4 and -2 lie just outside the accepted values; -1 is still accepted, as a later fill in
// this file uses it. The values that are not finite are passed as text and turned into numbers by
// the call.
TEST_F(LevelBlocks, RefusedFillsChangeNothing)
{
   wall(10, 10, 10, 10);
   const std::string before = savedBytes();
   struct Row
   {
      const char* call;
      const char* line;
   } rows[] = {
       {"prep.fillArea(0, 0, 100, 100, 0, 10, 20, 4, 0, 0);", "fillArea: corner 4 out of range"},
       {"prep.fillArea(0, 0, 100, 100, 0, 10, 20, -2, 0, 0);", "fillArea: corner -2 out of range"},
       {"prep.fillArea(0, 0, \"inf\", 100, 0, 10, 20, 0, 0, 0);",
        "fillArea: arguments must be finite numbers"},
       {"prep.fillArea(0, 0, 100, 100, \"nan\", 10, 20, 0, 0, 0);",
        "fillArea: arguments must be finite numbers"},
   };
   for (const Row& row : rows)
   {
      VL2Test::ConsoleCapture capture;
      Con::evaluateScript(row.call);
      EXPECT_TRUE(capture.contains(row.line)) << row.call;
   }
   EXPECT_EQ(savedBytes(), before);
   // The counter is still zero, so a refusal happens before the script function is called as well
   // as before the walls are emptied.
   EXPECT_EQ(Con::readIntVariable("$initLevelGenCalls", -1), 0);
}

TEST_F(LevelBlocks, AFillEmptiesTheWallsAndDrawsInItsOrder)
{
   const std::string path = writeFile("square.enc", {RectF(0, 0, 40, 40)}, {});
   Con::evaluateScript(("loadGenBlock(\"" + path + "\");").c_str());
   wall(10, 10, 10, 10);
   wall(30, 30, 10, 10);
   seed(77);
   // A 100 x 100 rectangle, minimum size 60: the strips beside the 42 x 42 block are too small.
   FillAreaRequest request;
   request.rect = RectF(0, 0, 100, 100);
   request.maxInset = 10;
   // Beside a block 42 wide at most 100 - 42 = 58 is left, which is under 60. The pass therefore
   // ends after one block and the number of draws is fixed.
   request.minSize = 60;
   request.corner = 2;
   ASSERT_TRUE(LevelGen::fillArea(*encounter, LevelGen::blockLibraryOf(*manager), request));
   // The two walls placed above are gone as well: the pass clears what the level had before.
   EXPECT_TRUE(encounter->terrain->walls.empty());
   EXPECT_TRUE(encounter->triggers.empty()) << "nothing of the block is placed";
   EXPECT_EQ(Con::readIntVariable("$initLevelGenCalls", -1), 1);
   // The pick and the split from the global generator; two discarded, two insets and one more
   // discarded from the platform's.
   const U32 afterGlobal = globalRandomGenerator.next31();
   const F32 afterPlatform = Platform::randomUnitFloat();
   // Seeding again restarts both generators. After skipping the expected draws, the next values
   // must match those seen after the fill, so one draw too many or too few shows up.
   seed(77);
   for (S32 i = 0; i < 2; i++)
      globalRandomGenerator.next31();
   for (S32 i = 0; i < 5; i++)
      Platform::randomUnitFloat();
   EXPECT_EQ(globalRandomGenerator.next31(), afterGlobal);
   EXPECT_EQ(Platform::randomUnitFloat(), afterPlatform);
}

TEST_F(LevelBlocks, HolesAreFilledByChanceAndBoundaryBlocksDrawNoExtras)
{
   // An 80 x 80 block with a 70 x 70 hole; a margin of -20 lets the block into its own hole, so a
   // hole taken every time recurses until the pass's depth limit (64) ends it.
   const std::string path =
       writeFile("holed.enc", {RectF(0, 0, 10, 10)},
                 {{"blockZone", RectF(0, 0, 80, 80)}, {"blockHole", RectF(5, 5, 70, 70)}});
   Con::evaluateScript(("loadGenBlock(\"" + path + "\");").c_str());
   // With a single block the pick can have just one result, yet it still costs a draw, which the
   // counts below include.
   ASSERT_EQ(LevelGen::blockLibraryOf(*manager).blocks.size(), 1u);
   struct Row
   {
      const char* name;
      F32 holeChance;
      bool boundaryWallsOnly;
      // For the last row this comes to 2 + 126 = 128 global draws and 6 + 252 = 258 platform
      // draws.
      S32 globalDraws, platformDraws;
   } rows[] = {
       // Pick and split; two discarded, two insets, the hole's chance and one more discarded.
       {"hole not taken", 0.0f, false, 2, 6},
       // The boundary block has no hole and draws nothing to discard.
       {"boundary walls only", 1.0f, true, 2, 2},
       // Each of the depths 1 to 63 picks, splits, draws two insets, the hole's chance and a discard.
       {"hole always taken", 1.0f, false, 2 + 63 * 2, 6 + 63 * 4},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.name);
      Con::writeFloatVariable("$LevelGenBlockHoleChange", row.holeChance);
      FillAreaRequest request;
      request.rect = RectF(0, 0, 100, 100);
      request.margin = -20;
      request.maxInset = 10;
      request.minSize = 60;
      request.corner = 0;
      request.boundaryWallsOnly = row.boundaryWallsOnly;
      // The seed is set right before the fill, so nothing drawn while preparing the row enters the
      // count.
      seed(31);
      ASSERT_TRUE(LevelGen::fillArea(*encounter, LevelGen::blockLibraryOf(*manager), request));
      const U32 afterGlobal = globalRandomGenerator.next31();
      const F32 afterPlatform = Platform::randomUnitFloat();
      seed(31);
      for (S32 i = 0; i < row.globalDraws; i++)
         globalRandomGenerator.next31();
      for (S32 i = 0; i < row.platformDraws; i++)
         Platform::randomUnitFloat();
      EXPECT_EQ(globalRandomGenerator.next31(), afterGlobal);
      EXPECT_EQ(Platform::randomUnitFloat(), afterPlatform);
   }
   // The last row leaves the chance at 1. Console variables are not part of the fixture's objects,
   // so it is put back by hand to keep holes from being filled elsewhere.
   Con::writeFloatVariable("$LevelGenBlockHoleChange", 0.0f);
}

TEST_F(LevelBlocks, WithoutAFittingBlockTheFillOnlyCallsTheScript)
{
   const std::string path = writeFile("big.enc", {RectF(0, 0, 200, 200)}, {});
   // Loading refuses a block without width, as the flat file above shows, so this one is put into
   // the library directly. It has a wall, so its missing size is what rules it out.
   LevelGenBlock* zero = new LevelGenBlock();
   zero->walls.push_back(GameTest::makeBoxWall(0, 0, 1, 1));
   LevelGen::blockLibraryOf(*manager).blocks.push_back(zero); // a block of no size is never a candidate
   Con::evaluateScript(("loadGenBlock(\"" + path + "\");").c_str());
   seed(5);
   // The loaded block measures 202 x 202 with the 2 added on loading, far more than the 100 x 100
   // rectangle, so neither entry of the library is a candidate.
   Con::evaluateScript("prep.fillArea(0, 0, 100, 100, -10, 10, 0, -1, 0, 0);");
   EXPECT_EQ(Con::readIntVariable("$initLevelGenCalls", -1), 1);
   const U32 afterGlobal = globalRandomGenerator.next31();
   seed(5);
   // No draw is skipped after seeding: without a candidate the pass takes nothing from the global
   // generator, not even for a pick.
   EXPECT_EQ(globalRandomGenerator.next31(), afterGlobal);
}

// With a width of 4 the wall at the larger x starts at 10 + 100 - 4 = 106 and the one at the
// larger y at 20 + 50 - 4 = 66. Each wall runs the full length of its edge, so they overlap at the
// corners. Unlike a loaded block, this one keeps the position of its rectangle and is not moved to
// the origin.
TEST_F(LevelBlocks, BoundaryBlocksHaveFourWallsAlongTheEdges)
{
   Con::writeFloatVariable("$levelGenStandardWallWidth", 4);
   std::unique_ptr<LevelGenBlock> block(LevelGen::makeBoundaryBlock(RectF(10, 20, 100, 50)));
   // Put back before the first assertion, so a failure below cannot leave the width set.
   Con::writeFloatVariable("$levelGenStandardWallWidth", 0);
   ASSERT_EQ(block->walls.size(), 4u);
   const char* expected[] = {"10 20 100 4", "10 20 4 50", "106 20 4 50", "10 66 100 4"};
   for (U32 i = 0; i < 4; i++)
      EXPECT_EQ(rectText(block->walls[i]->worldRect), expected[i]);
   EXPECT_EQ(rectText(block->extent), "10 20 100 50");
}

TEST_F(LevelBlocks, TheBlockGridTakesOneVariantDrawPerEntry)
{
   const std::string count = std::to_string(manager->getId()) + ".countNBlocks()";
   EXPECT_EQ(eval(count + ";"), "0");
   for (S32 i = 0; i < 5; i++)
      encounter->blockGrid.push_back(EncounterBlock());
   EXPECT_EQ(eval(count + ";"), "5");
   seed(9);
   Con::evaluateScript((std::to_string(manager->getId()) + ".randomizeWalls();").c_str());
   seed(9);
   // Drawing again in grid order from the same seed must give the same variants, each from the
   // range 0 to 15. An extra draw or another order would shift the results.
   for (const EncounterBlock& block : encounter->blockGrid)
      EXPECT_EQ(S32(block.wallVariant), randomIntBetween(0, 15));
}
// The wall still exists in the fixture's encounter, but the manager no longer points to one. The
// global save goes by the manager's current encounter, so it prints a line and stops.
TEST_F(LevelBlocks, TheGlobalFormsNeedALevelAndAManager)
{
   wall(10, 10, 10, 10);
   manager->setEncounter(nullptr);
   VL2Test::ConsoleCapture capture;
   Con::evaluateScript("saveLevelSubsection(0, 0, 50, 50, \"game:/none.enc\");");
   EXPECT_TRUE(capture.contains("saveLevelSubsection: no current encounter"));
   // The file must not have been created at all, not even empty, so the refusal comes before the
   // path is opened for writing.
   EXPECT_FALSE(std::ifstream(volume.native("none.enc")).good());
}
} // namespace LevelGenBlocksTest
