/*
 * Checks that importWalls turns the pixels of an image into wall rectangles plus a "gameZone"
 * trigger. The script method writes into the encounter of the object it is called on, while the
 * console function of the same name changes the running match. startMatch therefore puts a match
 * with one wall and a 500 by 500 zone beside the import, so a test can see which of the two was
 * touched. Images reach the importer as files on the fixture's game volume, copied there in SetUp
 * or painted by the test.
 */
#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "core/stream/fileStream.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "gfx/bitmap/gBitmap.h"
#include "support/testPaths.h"
#include "support/testSupport.h"

#include <filesystem>

namespace
{
const char* const kWallMap = "game:/wallMap.bmp";

class EncounterImportTests : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      GameTest::ManagerFixture::SetUp();
      // copy_file throws when the source is missing or the target already exists, so a broken
      // fixture stops the test here and not at a wall count.
      std::filesystem::copy_file(VL2Test::fixturePath("/game/wallMap.bmp"), volume.native("wallMap.bmp"));
   }

   /// A running match: an encounter with a game zone and one wall in the turn.
   void startMatch()
   {
      StrongRefPtr<Encounter> running(new Encounter());
      running->pushTrigger(new GameTrigger("gameZone", RectF(0.0f, 0.0f, 500.0f, 500.0f)));
      running->terrain->walls.push_back(GameTest::makeBoxWall(100.0f, 100.0f, 50.0f, 10.0f));
      manager->loadTurnStateFromEncounter(running);
   }

   GameVolume volume{false};
};

TEST_F(EncounterImportTests, MethodBuildsWallsAndZoneIntoItsOwnEncounter)
{
   // The match runs only to be left alone: its single wall must still be there after three walls
   // were imported into the script's encounter.
   startMatch();
   ScriptEncounter* script = new ScriptEncounter();
   ASSERT_TRUE(script->registerWithSim());
   // Gives the script object an empty encounter, so each wall and the zone found below come from
   // the import.
   script->newEncounter();
   SimTest::callMethod(script, {"importWalls", kWallMap});

   const Vector<WallBase*>& walls = script->getEncounter()->terrain->walls;
   ASSERT_EQ(walls.size(), 3u);
   // In scan order: rows first, then columns.
   EXPECT_EQ(walls[0]->worldRect, RectF(2.0f, 2.0f, 5.0f, 5.0f));
   EXPECT_TRUE(walls[0]->lowWall);
   EXPECT_EQ(walls[1]->worldRect, RectF(40.0f, 5.0f, 6.0f, 3.0f));
   EXPECT_FALSE(walls[1]->lowWall);
   EXPECT_EQ(walls[2]->worldRect, RectF(20.0f, 30.0f, 10.0f, 4.0f));
   GameTrigger* zone = script->getEncounter()->findTrigger("gameZone");
   ASSERT_NE(zone, nullptr);
   EXPECT_EQ(zone->rect, RectF(0.0f, 0.0f, 64.0f, 48.0f));
   EXPECT_EQ(zone->creationTag, -11.1f);
   // The running match keeps its walls.
   EXPECT_EQ(manager->getTurnState()->terrain->walls.size(), 1u);
   script->deleteObject();
}

TEST_F(EncounterImportTests, AWallTakesInAFaintStripThreePixelsBeyondASide)
{
   // A red 5 by 5 block at (10, 10) with faint red strips (red above 30 only) at the given places:
   // rows over x 10..14 and columns over the given rows. The sides are tried top, bottom, left,
   // right, each with the rectangle the earlier ones left.
   const struct
   {
      const char* what;
      // Each entry is one painted line. Row 7 lies three above the block's top at 10, so the wall
      // becomes y 7 to 15, 8 high. Row 18 lies three beyond the bottom edge at 15, and the edge
      // moves to 18, again 8 high.
      std::vector<S32> rows;
      std::vector<S32> columns;
      // First and last row painted in each column, both included. Once the top strip has made the
      // wall span rows 7 to 14, a left strip over 10 to 14 no longer covers the side and is
      // refused; one over 7 to 14 is taken.
      S32 columnFrom, columnTo;
      RectF wall;
   } cases[] = {
       {"none", {}, {}, 0, 0, RectF(10, 10, 5, 5)},
       {"top", {7}, {}, 0, 0, RectF(10, 7, 5, 8)},
       {"bottom", {18}, {}, 0, 0, RectF(10, 10, 5, 8)},
       {"left", {}, {7}, 10, 14, RectF(7, 10, 8, 5)},
       {"right", {}, {18}, 10, 14, RectF(10, 10, 8, 5)},
       {"top, then a left strip too short for the taller wall", {7}, {7}, 10, 14, RectF(10, 7, 5, 8)},
       {"top and left", {7}, {7}, 7, 14, RectF(7, 7, 8, 8)},
   };
   // Numbers the file names so that no case can read the picture of an earlier one.
   U32 made = 0;
   for (const auto& c : cases)
   {
      GBitmap image(32, 32, false, GFXFormatR8G8B8A8);
      image.fill(ColorI(0, 0, 0, 255));
      for (U32 y = 10; y < 15; y++)
         for (U32 x = 10; x < 15; x++)
            image.writePixel(x, y, ColorI(200, 0, 0, 255));
      const ColorI faint(60, 0, 0, 255);
      for (S32 row : c.rows)
         for (U32 x = 10; x < 15; x++)
            image.writePixel(x, U32(row), faint);
      for (S32 column : c.columns)
         for (S32 y = c.columnFrom; y <= c.columnTo; y++)
            image.writePixel(U32(column), U32(y), faint);
      const std::string name = "edges" + std::to_string(made++) + ".png";
      const std::string path = "game:/" + name;
      {
         // The inner scope destroys the stream before importWalls opens the same path for reading.
         FileStream stream;
         ASSERT_TRUE(stream.openPath(path.c_str(), Korvex::FS::File::Write));
         ASSERT_TRUE(image.writeBitmap("png", stream));
      }
      ScriptEncounter* script = new ScriptEncounter();
      ASSERT_TRUE(script->registerWithSim());
      script->newEncounter();
      SimTest::callMethod(script, {"importWalls", path.c_str()});
      const Vector<WallBase*>& walls = script->getEncounter()->terrain->walls;
      ASSERT_EQ(walls.size(), 1u) << c.what;
      EXPECT_EQ(walls[0]->worldRect, c.wall) << c.what;
      // Deleted last, because walls refers into this object's encounter.
      script->deleteObject();
   }
}

TEST_F(EncounterImportTests, MissingImageChangesNothing)
{
   startMatch();
   VL2Test::ConsoleCapture console;
   SimTest::callFunction({"importWalls", "no/such/wallMap.bmp"});
   EXPECT_TRUE(console.contains("importWalls: didn't find the file or couldn't open it or something"));
   EXPECT_EQ(manager->getTurnState()->terrain->walls.size(), 1u);
   EXPECT_EQ(manager->getEncounter()->triggers.size(), 1u);
}

TEST_F(EncounterImportTests, FunctionReplacesTheRunningMatchsWallsAndGameZone)
{
   startMatch();
   // Kept for its address alone; the import replaces this trigger, so it must not be read
   // afterwards.
   GameTrigger* old = manager->gameZoneTrigger();
   GameTerrain& terrain = *manager->getTurnState()->terrain;
   const U32 revision = terrain.revision;
   // Cleared first, so that finding it true afterwards proves the import raised it.
   gNeedToRedoNavNodesAndGrid = false;
   SimTest::callFunction({"importWalls", kWallMap});
   EXPECT_TRUE(gNeedToRedoNavNodesAndGrid) << "the navigation graph is made anew";
   EXPECT_EQ(terrain.walls.size(), 3u);
   EXPECT_NE(terrain.revision, revision) << "the display builds the new walls";
   // The cells are made over the new game zone and index the imported walls, so casts meet them.
   ASSERT_NE(terrain.grid, nullptr);
   // 64 by 48 is the imported zone's size; a grid left from the match would still measure 500.
   EXPECT_EQ(terrain.grid->width, 64.0f);
   EXPECT_EQ(terrain.grid->height, 48.0f);
   for (const WallBase* wall : terrain.walls)
      EXPECT_FALSE(wall->cells.empty()) << wall->worldRect.point.x;
   // Still one trigger: the new zone takes the old one's place and is not added beside it.
   ASSERT_EQ(manager->getEncounter()->triggers.size(), 1u);
   GameTrigger* zone = manager->getEncounter()->triggers[0];
   EXPECT_NE(zone, old);
   EXPECT_EQ(manager->gameZoneTrigger(), zone);
   EXPECT_EQ(zone->rect, RectF(0.0f, 0.0f, 64.0f, 48.0f));
}
} // namespace
