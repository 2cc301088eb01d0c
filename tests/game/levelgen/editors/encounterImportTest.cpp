#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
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
   startMatch();
   ScriptEncounter* script = new ScriptEncounter();
   ASSERT_TRUE(script->registerWithSim());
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
   GameTrigger* old = manager->gameZoneTrigger();
   gNeedToRedoNavNodesAndGrid = false;
   SimTest::callFunction({"importWalls", kWallMap});
   EXPECT_TRUE(gNeedToRedoNavNodesAndGrid) << "the navigation graph is made anew";
   EXPECT_EQ(manager->getTurnState()->terrain->walls.size(), 3u);
   ASSERT_EQ(manager->getEncounter()->triggers.size(), 1u);
   GameTrigger* zone = manager->getEncounter()->triggers[0];
   EXPECT_NE(zone, old);
   EXPECT_EQ(manager->gameZoneTrigger(), zone);
   EXPECT_EQ(zone->rect, RectF(0.0f, 0.0f, 64.0f, 48.0f));
}
} // namespace
