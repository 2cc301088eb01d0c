// Encounter editing from scripts: units, walls and lights added, walls and zones deleted or
// trimmed, and walls and zones copied from another encounter.

#include "console/simTestSupport.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/gameTestSupport.h"
#include "game/world/encounterLight.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "game/world/wallBase.h"
#include "support/testSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class EncounterEditFunctionsTests : public GameTest::WalkerFixture
{
protected:
   EncounterEditFunctionsTests() : WalkerFixture("encounterEditWalker") {}

   void SetUp() override
   {
      WalkerFixture::SetUp();
      script = new ScriptEncounter();
      ASSERT_TRUE(script->registerWithSim());
      script->newEncounter();
      encounter = script->getEncounter();
   }
   void TearDown() override
   {
      script->deleteObject();
      WalkerFixture::TearDown();
   }

   Vector<WallBase*>& walls() { return encounter->terrain->walls; }
   void call(std::initializer_list<const char*> argv) { SimTest::callMethod(script, argv); }
   void addWall(F32 x, F32 y, F32 w, F32 h, bool low = false)
   {
      walls().push_back(GameTest::makeBoxWall(x, y, w, h, low));
   }
   /// The trigger names in lower case: interned names keep the spelling they were first made in.
   std::vector<std::string> triggerNames() const
   {
      std::vector<std::string> names;
      for (const GameTrigger* trigger : encounter->triggers)
         names.push_back(trigger->name);
      return VL2Test::lowerCase(names);
   }
   std::vector<RectF> wallRects()
   {
      std::vector<RectF> rects;
      for (const WallBase* wall : walls())
         rects.push_back(wall->worldRect);
      return rects;
   }

   ScriptEncounter* script = nullptr;
   Encounter* encounter = nullptr;
};
} // namespace

TEST_F(EncounterEditFunctionsTests, WallsAreAddedWhereAskedAndOnlyIntoFreeSpaceWhenSpare)
{
   call({"addWall", "10", "20", "30", "5", "1"});
   ASSERT_EQ(walls().size(), 1u);
   EXPECT_EQ(walls()[0]->worldRect, RectF(10, 20, 30, 5));
   EXPECT_TRUE(walls()[0]->lowWall);
   EXPECT_EQ(walls()[0]->curtain, 0);

   // Touching along an edge is no overlap; reaching one unit in is.
   call({"addWallIfSpare", "40", "20", "10", "5", "0"});
   call({"addWallIfSpare", "39", "0", "5", "21", "0"});
   EXPECT_EQ(wallRects(), (std::vector<RectF>{RectF(10, 20, 30, 5), RectF(40, 20, 10, 5)}));
   EXPECT_FALSE(walls()[1]->lowWall);

   call({"addLight", "50", "60"});
   ASSERT_EQ(encounter->terrain->lights.size(), 1u);

   // Units get the next free id of the encounter.
   manager->addPlayerData(datablock);
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(
       SimTest::callMethod(script, {"addUnit", "100", "110", "ignored", "2", "encounterEditWalker", "Bo"}),
       "1");
   EXPECT_EQ(
       SimTest::callMethod(script, {"addUnit", "120", "110", "ignored", "1", "encounterEditWalker", ""}),
       "2");
   ASSERT_EQ(encounter->unitEntries.size(), 2u);
   EXPECT_EQ(encounter->unitEntries[0]->unit->team, 2);
   EXPECT_EQ(encounter->unitEntries[0]->unit->getPosition(), Point2F(100, 110));
}

TEST_F(EncounterEditFunctionsTests, WallsAreDeletedAtAPointAndInsideDeletionZones)
{
   addWall(0, 0, 10, 10);
   addWall(0, 0, 10, 10);
   walls()[1]->keep = true;
   // The point at a wall's far edge is outside it.
   call({"doDelWallsHerePos", "10", "5"});
   EXPECT_EQ(walls().size(), 2u);
   call({"doDelWallsHerePos", "9.5", "5"});
   ASSERT_EQ(walls().size(), 1u);
   EXPECT_TRUE(walls()[0]->keep);

   addWall(100, 100, 10, 10);
   addWall(100, 100, 10, 10);
   walls()[2]->clipExcluded = true;
   addWall(500, 500, 10, 10);
   encounter->pushTrigger(new GameTrigger("DELWALLSHERE_a", RectF(90, 90, 40, 40)));
   encounter->pushTrigger(new GameTrigger("DELWALLSHERE_empty", RectF(800, 800, 10, 10)));
   encounter->pushTrigger(new GameTrigger("eraseHere", RectF(490, 490, 40, 40)));
   encounter->pushTrigger(new GameTrigger("other", RectF(0, 0, 1000, 1000)));
   call({"doDelWallsHere"});
   // The kept wall, the wall left out of merging and the wall no zone covers stay; every
   // deletion zone goes, even one that held no wall.
   EXPECT_EQ(wallRects(), (std::vector<RectF>{RectF(0, 0, 10, 10), RectF(100, 100, 10, 10)}));
   EXPECT_EQ(triggerNames(), VL2Test::lowerCase(std::vector<std::string>{"other"}));
}

// Erasing in a named zone takes the walls and placed objects over it, except the walls the level
// generator keeps; everything outside stays.
TEST_F(EncounterEditFunctionsTests, ErasingInAZoneTakesWhatLiesOverItButKeptWalls)
{
   addWall(0, 0, 10, 10);
   addWall(20, 0, 10, 10);
   walls()[1]->keep = true;
   addWall(500, 500, 10, 10);
   for (const RectF& rect : {RectF(5, 20, 4, 4), RectF(600, 600, 4, 4)})
   {
      Panel* panel = new Panel();
      panel->worldRect = rect;
      encounter->objects.push_back(panel);
   }
   encounter->pushTrigger(new GameTrigger("eraseZone", RectF(-5, -5, 50, 50)));
   call({"doEraseHereSpecTrigger", "eraseZone"});
   EXPECT_EQ(wallRects(), (std::vector<RectF>{RectF(20, 0, 10, 10), RectF(500, 500, 10, 10)}));
   ASSERT_EQ(encounter->objects.size(), 1u);
   EXPECT_EQ(encounter->objects[0]->worldRect, RectF(600, 600, 4, 4));
   EXPECT_EQ(triggerNames(), VL2Test::lowerCase(std::vector<std::string>{"eraseZone"}))
       << "the zone itself stays";

   // Without terrain there are no walls to take, but the objects over the zone still go.
   encounter->terrain = nullptr;
   Panel* panel = new Panel();
   panel->worldRect = RectF(10, 10, 4, 4);
   encounter->objects.push_back(panel);
   call({"doEraseHereSpecTrigger", "eraseZone"});
   ASSERT_EQ(encounter->objects.size(), 1u);
   EXPECT_EQ(encounter->objects[0]->worldRect, RectF(600, 600, 4, 4));
}

TEST_F(EncounterEditFunctionsTests, ZonesAreRemovedByTheirNames)
{
   for (const char* name :
        {"spawngroup1", "keepMe", "noSpawnA", "spawnArea", "hotspot2", "blockHole", "gameZone"})
      encounter->pushTrigger(new GameTrigger(name, RectF(0, 0, 10, 10)));
   call({"removeSpuriousTriggers"});
   EXPECT_EQ(triggerNames(), VL2Test::lowerCase(std::vector<std::string>{"keepMe", "gameZone"}));

   VL2Test::ConsoleCapture console;
   call({"doEraseHereSpecTrigger", "missing"});
   EXPECT_TRUE(console.contains("doEraseHereSpecTrigger: couldn't find trigger: missing"));

   call({"clearTriggers"});
   EXPECT_TRUE(encounter->triggers.empty());
}

// The level is cut down to a rectangle given as x, y, width, height: the walls over it stay,
// moved so that its centre is the origin.
TEST_F(EncounterEditFunctionsTests, CutoutKeepsTheWallsOverTheRectangleAroundItsCentre)
{
   addWall(110, 40, 10, 10); // inside
   addWall(300, 40, 10, 10); // beyond the right edge
   addWall(110, 75, 10, 10); // below, within the width but past the height
   call({"cutout", "100", "20", "200", "50"});
   EXPECT_EQ(wallRects(), (std::vector<RectF>{RectF(-90, -5, 10, 10)}));
}

TEST_F(EncounterEditFunctionsTests, HighWallsReachOverSmallGapsToTheirNeighbours)
{
   addWall(10, 0, 20, 4); // horizontal: a wall 1 unit before its start and 1 after its end
   addWall(8, 0, 1, 4);
   addWall(31, 0, 1, 4);
   addWall(100, 10, 4, 20); // vertical, with a neighbour 1 unit above only
   addWall(100, 8, 4, 1);
   addWall(200, 0, 20, 4, true); // low: left alone
   addWall(198, 0, 1, 4);
   call({"wallTouchingCleanup"});
   EXPECT_EQ(walls()[0]->worldRect, RectF(8, 0, 24, 4));
   EXPECT_EQ(walls()[3]->worldRect, RectF(100, 8, 4, 22));
   EXPECT_EQ(walls()[5]->worldRect, RectF(200, 0, 20, 4));
}

TEST_F(EncounterEditFunctionsTests, GeneratedWallsAndNoWallZonesAreCopiedFromAnotherEncounter)
{
   ScriptEncounter* other = new ScriptEncounter();
   ASSERT_TRUE(other->registerWithSim());
   other->newEncounter();
   Encounter* source = other->getEncounter();
   source->terrain->walls.push_back(GameTest::makeBoxWall(5, 6, 7, 8, true));
   for (const char* name : {"NoWallsHere1", "blockZone", "NoHighWallsHereToo"})
      source->pushTrigger(new GameTrigger(name, RectF(1, 2, 3, 4)));

   VL2Test::ConsoleCapture console;
   call({"importGenWallsAndTriggersFrom", "noSuchEncounter"});
   EXPECT_TRUE(console.contains("importWallsAndTriggersFrom: didn't find the enc: noSuchEncounter"));
   call({"importGenWallsAndTriggersFrom", std::to_string(other->getId()).c_str()});
   EXPECT_EQ(triggerNames(),
             VL2Test::lowerCase(std::vector<std::string>{"NoWallsHere1", "NoHighWallsHereToo"}));
   EXPECT_EQ(encounter->triggers[0]->rect, RectF(1, 2, 3, 4));
   ASSERT_EQ(walls().size(), 1u);
   EXPECT_EQ(walls()[0]->worldRect, RectF(5, 6, 7, 8));
   EXPECT_TRUE(walls()[0]->lowWall);
   other->deleteObject();
}

TEST_F(EncounterEditFunctionsTests, AnEncounterCopiesFromItselfOnlyWhatItHeldBefore)
{
   // A full storage block of walls and zones, so the first copy appended grows the lists.
   const U32 count = 16;
   struct Case
   {
      const char* name;
      std::vector<const char*> argv;
      Point2F offset;
      size_t zonesAdded;
   };
   const std::string self = std::to_string(script->getId());
   const Case cases[] = {
       {"block", {"importBlockFrom", self.c_str(), "110", "20"}, Point2F(100, 0), 0},
       {"zones", {"importGenWallsAndTriggersFrom", self.c_str()}, Point2F(0, 0), count - 1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      for (WallBase* wall : walls())
         delete wall;
      walls().freeStorage();
      call({"clearTriggers"});
      encounter->triggers.freeStorage();
      encounter->pushTrigger(new GameTrigger("blockZone", RectF(10, 20, 5, 5)));
      for (U32 i = 0; i < count; i++)
      {
         addWall(F32(i * 10), 0, 5, 5, i % 2 == 1);
         if (i + 1 < count)
            encounter->pushTrigger(new GameTrigger("NoWallsHere", RectF(F32(i), 0, 1, 1)));
      }
      ASSERT_EQ(walls().size(), size_t(walls().capacity()));
      std::vector<RectF> before = wallRects();

      std::vector<const char*> argv = c.argv;
      argv.insert(argv.begin() + 1, "");
      Con::execute(script, S32(argv.size()), argv.data());
      ASSERT_EQ(walls().size(), 2 * size_t(count));
      for (U32 i = 0; i < count; i++)
      {
         RectF moved = before[i];
         moved.point += c.offset;
         EXPECT_EQ(walls()[count + i]->worldRect, moved) << i;
         EXPECT_EQ(walls()[count + i]->lowWall, i % 2 == 1) << i;
      }
      EXPECT_EQ(encounter->triggers.size(), size_t(count) + c.zonesAdded);
   }
}

TEST_F(EncounterEditFunctionsTests, LightsAreAddedAtThePointWithAnEditorColourAndRadius)
{
   // A roll of 0 to 99 picks the colour in thirds.
   const ColorF colours[] = {ColorF(0.04f, 0.05f, 0.84f, 0.5f), ColorF(0.15f, 0.2f, 0.94f, 0.6f),
                             ColorF(0.35f, 0.4f, 1.0f, 0.7f)};
   const std::pair<U32, U32> rolls[] = {{0, 0}, {32, 0}, {33, 1}, {65, 1}, {66, 2}, {99, 2}};
   for (const auto& [roll, colour] : rolls)
      EXPECT_EQ(EncounterLight::editorColour(roll), colours[colour]) << roll;

   for (U32 i = 0; i < 20; i++)
      call({"addLight", "120", "-40"});
   const Vector<EncounterLight*>& lights = encounter->terrain->lights;
   ASSERT_EQ(lights.size(), 20u);
   for (const EncounterLight* light : lights)
   {
      EXPECT_EQ(light->position, Point2F(120.0f, -40.0f));
      EXPECT_GE(light->radius, 200.0f);
      EXPECT_LE(light->radius, 249.0f);
      EXPECT_EQ(light->radius, F32(S32(light->radius)));
      EXPECT_TRUE(std::find(std::begin(colours), std::end(colours), light->colour) != std::end(colours));
      EXPECT_FALSE(light->startLit);
   }
}

TEST_F(EncounterEditFunctionsTests, AddedUnitsAreMadeFromTheirNameString)
{
   // The name string is the unit's own text, which the encounter file saves: it is kept whole and
   // read as a loaded unit's is.
   const S32 id = encounter->addGamePlayer(Point2F(10, 20), "ignored", 2, datablock, "Dan*90", true);
   const UnitEntry* entry = encounter->findUnitEntry(id);
   ASSERT_NE(entry, nullptr);
   EXPECT_STREQ(entry->unit->nameString, "Dan*90");
   EXPECT_STREQ(entry->unit->unitName, "Dan");
   EXPECT_EQ(entry->unit->dataBlock, datablock);
   EXPECT_EQ(entry->unit->team, 2);
   EXPECT_EQ(entry->unit->getPosition(), Point2F(10, 20));
   EXPECT_EQ(entry->flagB, 1);
}
