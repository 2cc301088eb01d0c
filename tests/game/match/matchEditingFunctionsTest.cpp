/*
 * Drives the script functions that edit a level: selecting and colouring zones, registering
 * prefabs, placing and cutting walls, and adding lights, tickers and scenery. The calls are made
 * as script text, some as global functions and some as methods of the manager, and the results are
 * read from the answer string, the manager or the running turn. Steps within a test build on each
 * other, since wall counts, prefab numbers and the selection carry over from one call to the next.
 * Hooks that a test installs are process-wide and are put back before it ends.
 */
#include "console/consoleTestSupport.h"
#include "core/gameVolume.h"
#include "game/encounter/scriptEncounter.h"
#include "game/gameVariables.h"
#include "game/match/matchFixture.h"
#include "game/match/teamDefinitions.h"
#include "game/world/encounterLight.h"
#include "game/world/placedObjects.h"
#include "game/world/sceneryObject.h"
#include "game/world/wallBase.h"
#include "support/testSupport.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

using GameTest::MatchLevelFixture;

namespace
{
class EditingFunctions : public MatchLevelFixture
{
protected:
   void SetUp() override
   {
      MatchLevelFixture::SetUp();
      // Script text such as Match.selectZone(...) finds the manager by this name.
      manager->assignName("Match");
   }
};

TEST_F(EditingFunctions, SelectingAZoneForEditing)
{
   GameTrigger* room = addTrigger("roomA", RectF(10, 20, 30, 40));
   // selectZone answers with whatever this callback returns. That is why a bare "got" further down
   // shows that the callback ran with an empty name, and not that it was skipped.
   run("function triggerSelectionChanged(%name) { $selectedZoneCall = \"got\" @ %name; return "
       "$selectedZoneCall; }");

   EXPECT_EQ(eval("Match.selectZone(\"ROOMA\");"), "gotroomA"); // names compare without case
   EXPECT_EQ(manager->selectedZone, room);
   EXPECT_EQ(eval("Match.getSelectedZoneName();"), "roomA");
   // The script answer gives two corners, where the rectangle holds a corner and a size: 10 + 30 =
   // 40 and 20 + 40 = 60. selectedZoneRect keeps the size form.
   EXPECT_EQ(eval("Match.getSelectedZoneScreenArea();"), "10 20 40 60");
   EXPECT_EQ(manager->selectedZoneRect, RectF(10, 20, 30, 40));

   for (const char* none : {"\"\"", "\"nowhere\""})
   {
      // Selects a real zone first, so that each failing name has a selection to clear.
      run("Match.selectZone(roomA);");
      EXPECT_EQ(eval(std::string("Match.selectZone(") + none + ");"), "got") << none;
      EXPECT_EQ(eval("Match.getSelectedZoneName();"), "") << none;
      EXPECT_EQ(eval("Match.getSelectedZoneScreenArea();"), "") << none;
   }

   run("Match.setZoneDragModePos(3, \"4.5 -2\");");
   EXPECT_EQ(manager->zoneDragMode, 3);
   EXPECT_EQ(manager->zoneDragPosition, Point2F(4.5f, -2.0f));

   // A deleted zone is neither selected nor dragged any more.
   run("Match.selectZone(roomA);");
   manager->draggedZone = room;
   // Taken out of the encounter before the delete, so that its list is not left with a pointer to
   // freed memory.
   encounter->removeTriggerAt(0);
   delete room;
   EXPECT_EQ(manager->selectedZone, nullptr);
   EXPECT_EQ(manager->draggedZone, nullptr);
   EXPECT_EQ(eval("Match.getSelectedZoneName();"), "");
}

TEST_F(EditingFunctions, ZoneGroupColours)
{
   // The twelve numbers are three colours of four parts each, stored together for one zone group.
   run("addZoneNameColor(spawn, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);");
   run("addZoneNameColor(exit, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1);");
   // Names a known group in other letters. The size of two below shows that it overwrote the
   // colours of spawn and added no third group.
   run("addZoneNameColor(SPAWN, 0.5, 0, 0, 1, 0, 0.5, 0, 1, 0, 0, 0.5, 1);");
   ASSERT_EQ(manager->zoneGroupNames.size(), 2u);
   EXPECT_STREQ(manager->zoneGroupNames[0], "spawn");
   // The outer index picks one of the three colours of a call and the inner one the group, so
   // [2][0] is the third colour of spawn and [2][1] that of exit. The lists must stay as long as
   // the list of names.
   for (const Vector<ColorF>& list : manager->zoneGroupColours)
      ASSERT_EQ(list.size(), 2u);
   EXPECT_EQ(manager->zoneGroupColours[0][0], ColorF(0.5f, 0, 0, 1));
   EXPECT_EQ(manager->zoneGroupColours[1][0], ColorF(0, 0.5f, 0, 1));
   EXPECT_EQ(manager->zoneGroupColours[2][0], ColorF(0, 0, 0.5f, 1));
   EXPECT_EQ(manager->zoneGroupColours[2][1], ColorF(0, 0, 0, 1));
}

TEST_F(EditingFunctions, DynamicPrefabs)
{
   // The order of the rows matters, as each call sees the records made by those before it. Numbers
   // start at 192, so after two registrations 192 and 193 exist; 191 and 194 lie just outside on
   // either side and get 268435455, the answer for a number without a record.
   const struct
   {
      const char* call;
      const char* answer;
   } cases[] = {
       {"registerDynamicPrefab(fx, mat, opts, 1);", "192"},
       {"registerDynamicPrefab(fx2, mat2, opts2, 0, first);", "193"},
       {"replaceDynamicPrefab(191, a, b, c, 1);", "268435455"},
       {"replaceDynamicPrefab(194, a, b, c, 1);", "268435455"},
       {"replaceDynamicPrefab(193, a, b, c, true, zero);", "193"},
       {"reserveDynamicPrefab();", "194"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(eval(c.call), c.answer) << c.call;
   ASSERT_EQ(manager->dynamicPrefabs.size(), 3u);
   // The record for number n is at index n - 192. names[0] holds the optional last argument and
   // names[1] to names[3] the three required names, so here names[0] is empty and names[1] is fx.
   const DynamicPrefabRecord& first = manager->dynamicPrefabs[0];
   EXPECT_STREQ(first.names[0], "");
   // Names read back as the process first spelled them.
   EXPECT_EQ(std::string(first.names[1]), ConsoleTest::spelling("fx"));
   EXPECT_EQ(std::string(first.names[3]), ConsoleTest::spelling("opts"));
   EXPECT_TRUE(first.flag);
   const DynamicPrefabRecord& replaced = manager->dynamicPrefabs[1];
   EXPECT_EQ(std::string(replaced.names[0]), ConsoleTest::spelling("zero"));
   EXPECT_EQ(std::string(replaced.names[2]), ConsoleTest::spelling("b"));
   EXPECT_TRUE(replaced.flag);
   const DynamicPrefabRecord& reserved = manager->dynamicPrefabs[2];
   // A reserved record takes up a number, 194, while its names stay empty and its flag false.
   for (StringTableEntry name : reserved.names)
      EXPECT_STREQ(name, "");
   EXPECT_FALSE(reserved.flag);

   run("Match.resetDynamicPrefabs();");
   EXPECT_TRUE(manager->dynamicPrefabs.empty());
   // After the reset the numbers start over, so a number handed out earlier can now mean another
   // prefab.
   EXPECT_EQ(eval("registerDynamicPrefab(a, b, c, 0);"), "192");
}

// Takes the place of the plan view by giving each screen point back as the ground point, so the
// coordinates in the script calls below can be read as world coordinates.
bool identityGround(const Point2F& screen, Point2F& ground)
{
   ground = screen;
   return true;
}

/// The wall of the terrain whose rectangle starts at the corner, or null.
WallBase* wallAt(GameTerrain& terrain, const Point2F& corner)
{
   // If two walls start at the same corner, the one earlier in the list is returned.
   for (WallBase* wall : terrain.walls)
      if (wall->worldRect.point == corner)
         return wall;
   return nullptr;
}

TEST_F(EditingFunctions, TheEditorsWallBlocks)
{
   GameTerrain& terrain = *state->terrain;
   terrain.walls.push_back(GameTest::makeBoxWall(0, 0, 50, 50));
   terrain.rebuildCells(RectF(0, 0, 1000, 1000), state.get());
   // Put back at the end together with the hook, because this flag is global too.
   const bool redo = gNeedToRedoNavNodesAndGrid;
   // The plan view installs its hook for the process; it is put back for the suites after this one.
   const auto installedHook = gScreenToGroundPointHook;

   // Without a plan view no screen point can be placed; outside the editor nothing changes.
   {
      // The editor is on here, so the missing plan view is what stops the call. The next step
      // swaps the two conditions: a hook is there, but the editor is off.
      manager->mInEditor = true;
      VL2Test::ConsoleCapture capture;
      run("changeTerrainBlockHere(120, 70);");
      EXPECT_TRUE(capture.contains("changeTerrainBlockHere: no plan view to place the screen point"));
      EXPECT_EQ(terrain.walls.size(), 1u);
   }
   gScreenToGroundPointHook = identityGround;
   manager->mInEditor = false;
   run("changeTerrainBlockHere(120, 70);");
   EXPECT_EQ(terrain.walls.size(), 1u);

   // Empty cell, low wall, full wall, removed.
   manager->mInEditor = true;
   // The point is rounded down to a 50 x 50 block: 120 goes to 100 and 70 to 50, which gives the
   // corner looked up next.
   run("changeTerrainBlockHere(120, 70);");
   WallBase* added = wallAt(terrain, Point2F(100, 50));
   ASSERT_NE(added, nullptr);
   EXPECT_TRUE(added->lowWall);
   EXPECT_EQ(added->worldRect.extent, Point2F(50, 50));
   ASSERT_NE(terrain.grid, nullptr);
   EXPECT_TRUE(terrain.grid->cell(added->cells[0].x, added->cells[0].y).walls.contains(added));
   // Still the same block, just inside its far edges, as it reaches from (100, 50) to (150, 100).
   // The call after this one uses the near corner itself.
   run("changeTerrainBlockHere(149, 99);");
   EXPECT_FALSE(added->lowWall);
   run("changeTerrainBlockHere(100, 50);");
   EXPECT_EQ(wallAt(terrain, Point2F(100, 50)), nullptr);
   EXPECT_EQ(terrain.walls.size(), 1u);
   // A cell may list the first wall once or nothing. A leftover entry for the removed wall, or a
   // doubled one for the first, would make the two sides differ.
   for (const GameTerrainCell& cell : terrain.grid->cells)
      EXPECT_EQ(cell.walls.size(), cell.walls.contains(terrain.walls[0]) ? 1u : 0u);

   // A point left of and above the first wall lands in the cell of the grid there.
   run("changeTerrainBlockHere(-10, -60);");
   // Rounding goes down, not towards zero: -10 / 50 is -0.2 and gives block -1, at x -50, while
   // -60 / 50 is -1.2 and gives block -2, at y -100.
   EXPECT_NE(wallAt(terrain, Point2F(-50, -100)), nullptr);

   // Deleting spares the first wall.
   run("changeTerrainBlockHere(10, 10);"); // a low wall over the first one
   EXPECT_EQ(terrain.walls.size(), 3u);
   // Both the first wall and the low wall over it cover (10, 10). The low one goes, which leaves
   // the first wall and the one at (-50, -100).
   run("deleteTerrainHere(10, 10);");
   EXPECT_EQ(terrain.walls.size(), 2u);
   EXPECT_EQ(wallAt(terrain, Point2F(0, 0)), terrain.walls[0]);

   // Clearing every wall leaves no wall listed in the grid.
   run("clearTerrain();");
   for (const GameTerrainCell& cell : terrain.grid->cells)
      EXPECT_TRUE(cell.walls.empty());

   // A wall of a given rectangle, then a fresh terrain without walls.
   run("addTerrain(10, 20, 30, 40, true, 2);");
   // A count of one also shows that clearTerrain took the first wall, which deleteTerrainHere
   // spares.
   ASSERT_EQ(terrain.walls.size(), 1u);
   EXPECT_EQ(terrain.walls[0]->worldRect, RectF(10, 20, 30, 40));
   EXPECT_TRUE(terrain.walls[0]->lowWall);
   EXPECT_EQ(terrain.walls[0]->curtain, 2);
   EXPECT_TRUE(terrain.grid->cell(0, 0).walls.contains(terrain.walls[0]));
   run("generateTerrain();");
   EXPECT_TRUE(terrain.walls.empty());

   gScreenToGroundPointHook = installedHook;
   gNeedToRedoNavNodesAndGrid = redo;
}

TEST_F(EditingFunctions, TriggerTickersAndOutlines)
{
   GameTrigger* room = addTrigger("roomA", RectF(10, 20, 30, 40));
   run("addTickerData(\"flash\", 2, \"0 1\");");
   run("giveTriggerFlashTicker(roomA, flash);");
   Ticker* first = room->valueTicker;
   ASSERT_NE(first, nullptr);
   EXPECT_TRUE(manager->isTickerRunning(first));
   // A second ticker replaces the first; the zone takes its ticker with it when deleted.
   run("giveTriggerFlashTicker(roomA, flash);");
   Ticker* second = room->valueTicker;
   ASSERT_NE(second, nullptr);
   // The second ticker can be given the address of the first once that is freed. The pointers are
   // then equal and the ticker is rightly running, so the check applies just when they differ.
   EXPECT_FALSE(manager->isTickerRunning(first) && first != second);
   run("giveTriggerFlashTicker(nowhere, flash);");
   // An unknown table still takes away the ticker that the zone had, and valueTicker ends up null.
   run("giveTriggerFlashTicker(roomA, noSuchTable);");
   EXPECT_EQ(room->valueTicker, nullptr);
   run("giveTriggerFlashTicker(roomA, flash);");
   // Copied to a local because valueTicker cannot be read once the zone is deleted.
   second = room->valueTicker;
   encounter->removeTriggerAt(0);
   delete room;
   EXPECT_FALSE(manager->isTickerRunning(second));

   addTrigger("roomB", RectF(0, 0, 10, 20));
   {
      VL2Test::ConsoleCapture capture;
      run("printTrigger(roomB);");
      // Four corners, the last numbered 3, and the far corner among them.
      EXPECT_TRUE(capture.contains("   vert 3:"));
      EXPECT_FALSE(capture.contains("   vert 4:"));
      EXPECT_TRUE(capture.contains("10.000000 20.000000"));
   }
   // Holds the fixture's own encounter, so the method form of printTrigger looks through the same
   // zones as the global function. Unlike that encounter, it has to be deleted by hand at the end.
   ScriptEncounter* holder = new ScriptEncounter();
   ASSERT_TRUE(holder->registerWithSimNamed("OutlineHolder"));
   holder->setEncounter(encounter);
   {
      VL2Test::ConsoleCapture capture;
      run("OutlineHolder.printTrigger(roomB);");
      EXPECT_TRUE(capture.contains("   vert 3:"));
      run("OutlineHolder.printTrigger(roomC);");
      EXPECT_TRUE(capture.contains("printTrigger: could not find trigger with name roomC"));
   }
   holder->deleteObject();
}

TEST_F(EditingFunctions, SceneryKindsAndTheirPrefabTypes)
{
   SceneryDatabase& database = manager->sceneryDatabase;
   ASSERT_TRUE(database.parseDatabase(R"([{"name": "crate"}, {"name": "pillar"}, {"name": "barrel"}])"));
   EXPECT_EQ(eval("Match.getNumSceneryObjects();"), "3");
   const struct
   {
      const char* index;
      const char* name;
   } names[] = {{"0", "crate"}, {"2", "barrel"}, {"3", ""}, {"-1", ""}};
   for (const auto& row : names)
      EXPECT_EQ(VL2Test::lowerCase(eval(std::string("Match.getSceneryObjectName(") + row.index + ");")),
                row.name)
          << row.index;
   // Takes number 192 first, so that the scenery types have to start after an existing record, at
   // 193.
   run("registerDynamicPrefab(fx, mat, opts, 1);");
   run("Match.registerSceneryPrefabs(2);");
   EXPECT_EQ(database.firstPrefabType, 193);
   // The end is one past the last type: two types from 193 are 193 and 194. Together with fx that
   // makes three records, the last of them PET_SCENERY1.
   EXPECT_EQ(database.endPrefabType, 195);
   EXPECT_EQ(eval("$Plan::PET_SCENERY0;"), "193");
   EXPECT_EQ(eval("$Plan::maxSceneryTypes;"), "2");
   ASSERT_EQ(manager->dynamicPrefabs.size(), 3u);
   EXPECT_STREQ(manager->dynamicPrefabs[2].names[0], "PET_SCENERY1");

   // Kinds in order of first use; more kinds than types are warned about.
   for (S32 index : {2, 0, 2})
   {
      SceneryObject* scenery = new SceneryObject();
      scenery->sceneryIndex = index;
      state->objects.push_back(scenery);
   }
   run("Match.updateActiveScenery();");
   // The objects come in the order 2, 0, 2. Kind 2 takes 193, kind 0 takes 194, the repeated 2
   // takes nothing new, and kind 1 is not in use and has no type.
   EXPECT_EQ(database.entries[2].prefabType, 193);
   EXPECT_EQ(database.entries[0].prefabType, 194);
   EXPECT_EQ(database.entries[1].prefabType, SceneryEntry::kNoPrefabType);
   // Brings in the third kind, while 193 and 194 are the only types there are.
   SceneryObject* third = new SceneryObject();
   third->sceneryIndex = 1;
   state->objects.push_back(third);
   {
      VL2Test::ConsoleCapture capture;
      run("Match.updateActiveScenery(true);");
      EXPECT_TRUE(capture.contains(
          "Encounter uses too many unique scenery objects, not all scenery will be visible"));
   }

   // The stadium: an unknown name clears it with a warning.
   StadiumDef* stadium = SimTest::make<StadiumDef>("TestStadium");
   run("Match.setCurrentStadium(TestStadium, false);");
   EXPECT_EQ(manager->getCurrentStadium(), stadium);
   {
      VL2Test::ConsoleCapture capture;
      run("Match.setCurrentStadium(NoStadium);");
      EXPECT_TRUE(capture.contains("setCurrentStadium: Stadium NoStadium doesn't exist"));
   }
   EXPECT_EQ(manager->getCurrentStadium(), nullptr);

   // Files: one that does not open leaves the database alone; the outline file goes out and back.
   GameVolume volume(false);
   // The file goes into the volume's folder, which is where the game:/ paths below are looked up.
   volume.folder().write("scenery.json", R"([{"name": "crate"}, {"name": "lamp"}])");
   EXPECT_EQ(eval("Match.loadScenery(\"game:/missing.json\");"), "0");
   EXPECT_EQ(database.entries.size(), 3u);
   EXPECT_EQ(eval("Match.loadScenery(\"game:/scenery.json\");"), "1");
   ASSERT_EQ(database.entries.size(), 2u);
   database.entries[0].outline = {Point2F(0, 0), Point2F(0, 10), Point2F(10, 10)};
   EXPECT_EQ(eval("Match.saveSceneryCollision(\"game:/outlines.json\");"), "1");
   // Emptied after saving, so the three points found later must have come from the file.
   database.entries[0].outline.clear();
   EXPECT_EQ(eval("Match.loadSceneryCollision(\"game:/nowhere/outlines.json\");"), "0");
   EXPECT_EQ(eval("Match.loadSceneryCollision(\"game:/outlines.json\");"), "1");
   ASSERT_EQ(database.entries[0].outline.size(), 3u);
   // Set again by hand, so the order is known whatever the load left there. Run the other way
   // round, the last point, (10, 10), comes first.
   database.entries[0].outline = {Point2F(0, 0), Point2F(0, 10), Point2F(10, 10)};
   run("Match.fixSceneryCollisionEntries();");
   EXPECT_EQ(database.entries[0].outline[0], Point2F(10, 10)); // turned to run the stored way round
}

// Outside the test body, so that the lambda used as the hook can count without capturing anything.
S32 gRefreshedUnits = 0;

TEST_F(EditingFunctions, AHandedOverEncounterGivesItsSceneryPrefabTypes)
{
   SceneryDatabase& database = manager->sceneryDatabase;
   ASSERT_TRUE(database.parseDatabase(R"([{"name": "crate"}, {"name": "pillar"}, {"name": "barrel"}])"));
   run("Match.registerSceneryPrefabs(2);");
   ScriptEncounter* level = SimTest::make<ScriptEncounter>("HandedOverLevel");
   run("HandedOverLevel.newEncounter();");
   ASSERT_NE(level->getEncounter(), nullptr);
   for (S32 index : {1, 2, 1})
   {
      SceneryObject* scenery = new SceneryObject();
      scenery->sceneryIndex = index;
      // Goes into the encounter's own list, not the running turn's, so the kinds can be found only
      // once the level is loaded.
      level->getEncounter()->objects.push_back(scenery);
   }
   run("HandedOverLevel.actuallyLoad();");
   // The new turn's kinds take the prefab types in order of first use, with nothing else run.
   EXPECT_EQ(database.entries[1].prefabType, database.firstPrefabType);
   EXPECT_EQ(database.entries[2].prefabType, database.firstPrefabType + 1);
   EXPECT_EQ(database.entries[0].prefabType, SceneryEntry::kNoPrefabType);
}

TEST_F(EditingFunctions, LightsUnitDisplaysAndADebugExplosion)
{
   EncounterLight* light = new EncounterLight();
   state->terrain->lights.push_back(light);
   run("setAllLightsColor(0.25, 0.5, 0.75, 1);");
   EXPECT_EQ(light->colour, ColorF(0.25f, 0.5f, 0.75f, 1.0f));

   GamePlayer* near = addSmallUnit(1, 1, Point2F(500, 500));
   GamePlayer* far = addSmallUnit(2, 2, Point2F(900, 900));
   gRefreshUnitDisplayHook = [](GamePlayer*) { gRefreshedUnits++; };
   run("dfpua();");
   EXPECT_EQ(gRefreshedUnits, 2);
   gRefreshUnitDisplayHook = nullptr;

   // The lights whose reach holds the blast's centre are rebuilt; a light out of reach is not.
   EncounterLight* reaching = new EncounterLight(ColorF(1, 1, 1, 1), 50.0f, false);
   reaching->setPosition(Point2F(540, 500));
   EncounterLight* outOfReach = new EncounterLight(ColorF(1, 1, 1, 1), 50.0f, false);
   // It is 95 from the blast's centre at (505, 500), less than the 100 passed to explodeHere but
   // more than its own reach of 50. The other light is 35 away and within reach, so it is the
   // light's radius that decides.
   outOfReach->setPosition(Point2F(600, 500));
   state->terrain->lights.push_back(reaching);
   state->terrain->lights.push_back(outOfReach);
   // Cleared once both lights are placed, so a flag found set afterwards comes from the explosion.
   reaching->dirty = outOfReach->dirty = false;
   run("explodeHere(505, 500, 100);");
   EXPECT_TRUE(reaching->dirty);
   EXPECT_FALSE(outOfReach->dirty);
   EXPECT_FALSE(near->alive);
   EXPECT_TRUE(far->alive);
   // The blast has done its work by the time the call returns and leaves no explosion in the
   // turn's list.
   EXPECT_TRUE(state->explosions.empty());
   EXPECT_TRUE(state->terrainChanged);
}
TEST_F(EditingFunctions, BoxCutsLightsAndScenery)
{
   // The box cuts the wall in two.
   GameTerrain& terrain = *state->terrain;
   terrain.walls.push_back(GameTest::makeBoxWall(0, 0, 100, 100));
   // The box covers x 40 to 60 and sticks out 10 beyond the wall at both ends of y, so no strip is
   // left to join the halves: 0 to 40 and 60 to 100 remain.
   run("deformBox(40, -10, 20, 120);");
   ASSERT_EQ(terrain.walls.size(), 2u);
   ASSERT_NE(wallAt(terrain, Point2F(0, 0)), nullptr);
   EXPECT_EQ(wallAt(terrain, Point2F(0, 0))->worldRect, RectF(0, 0, 40, 100));
   ASSERT_NE(wallAt(terrain, Point2F(60, 0)), nullptr);
   EXPECT_EQ(wallAt(terrain, Point2F(60, 0))->worldRect, RectF(60, 0, 40, 100));

   // Lights only in the editor; their look draws on no generator of the match.
   run("addLight(10, 20);");
   EXPECT_TRUE(terrain.lights.empty());
   manager->mInEditor = true;
   // Read before the twenty calls and compared after them, so a draw from either generator shows
   // up as a changed seed.
   const U32 matchSeed = manager->random().getSeed(), globalSeed = globalRandomGenerator.getSeed();
   for (S32 i = 0; i < 20; i++)
      run("addLight(10, 20);");
   ASSERT_EQ(terrain.lights.size(), 20u);
   EXPECT_EQ(manager->random().getSeed(), matchSeed);
   EXPECT_EQ(globalRandomGenerator.getSeed(), globalSeed);
   const ColorF looks[] = {ColorF(0.04f, 0.05f, 0.84f, 0.5f), ColorF(0.15f, 0.2f, 0.94f, 0.6f),
                           ColorF(0.35f, 0.4f, 1.0f, 0.7f)};
   for (const EncounterLight* light : terrain.lights)
   {
      EXPECT_EQ(light->position, Point2F(10, 20));
      // The radius varies from light to light, but it is a whole number from 200 to 249.
      EXPECT_TRUE(light->radius >= 200.0f && light->radius < 250.0f &&
                  light->radius == std::floor(light->radius))
          << light->radius;
      EXPECT_NE(std::find(std::begin(looks), std::end(looks), light->colour), std::end(looks));
   }
   EXPECT_TRUE(state->terrainChanged);
   ASSERT_NE(manager->getTurnStartState(), nullptr);
   // The lights must be in the turn's start state as well as in the running turn.
   EXPECT_EQ(manager->getTurnStartState()->terrain->lights.size(), 20u);

   // Scenery of a kind the database knows, turned and placed; a kind without a prefab type gets one.
   ASSERT_TRUE(manager->sceneryDatabase.parseDatabase(R"([{"name": "crate"}, {"name": "pillar"}])"));
   manager->registerSceneryPrefabs(2);
   run("addSceneryObject(1, 300, 400, 90, 0);");
   ASSERT_EQ(state->objects.size(), 1u);
   ASSERT_EQ(state->objects[0]->objectType, OT_SceneryObject);
   SceneryObject* pillar = static_cast<SceneryObject*>(state->objects[0]);
   EXPECT_EQ(pillar->sceneryIndex, 1);
   EXPECT_EQ(pillar->getPosition(), Point2F(300, 400));
   EXPECT_EQ(pillar->getRotation(), 90.0f);
   const RectF& box = pillar->worldRect;
   EXPECT_TRUE(box.point.x <= 300 && 300 <= box.point.x + box.extent.x && box.point.y <= 400 &&
               400 <= box.point.y + box.extent.y);
   // Nothing has asked for the active scenery to be updated, so kind 1 got its type from being
   // placed, and it is the first one as no other kind had taken any.
   EXPECT_EQ(manager->sceneryDatabase.getPrefabType(1), manager->sceneryDatabase.firstPrefabType);
   // Without an encounter nothing is made.
   manager->setEncounter(nullptr);
   run("addSceneryObject(0, 300, 400, 0, 0);");
   EXPECT_EQ(state->objects.size(), 1u);
   // Attached again after the check that the failed call left the single pillar alone.
   manager->setEncounter(encounter);
}

} // namespace
