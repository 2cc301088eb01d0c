/*
 * Breaks scenery props with explosions and checks that the state, the terrain grid and the scripts
 * agree on the result. Props are placed first and the grid is built afterwards from the state; a
 * blast then has to mark the prop broken, take it out of the grid's cells and open the line it was
 * blocking. The script function appends each break it is told of to one string, which the tests
 * compare exactly.
 */
#include "game/world/sceneryObject.h"
#include "console/console.h"
#include "console/scriptEval.h"
#include "game/gameTestSupport.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/sceneryDatabase.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"

#include <string>

namespace
{
/// Props of a two-kind database ("bench" with a 20 by 20 outline, "crate" without) standing in the
/// 2000 by 2000 game zone, indexed by the terrain grid; the script records the breaks it is told of.
class Scenery : public GameTest::WalkerFixture
{
protected:
   Scenery() : GameTest::WalkerFixture("fixtureSceneryWalker") {}

   void SetUp() override
   {
      GameTest::WalkerFixture::SetUp();
      ASSERT_TRUE(manager->sceneryDatabase.parseDatabase(R"([{"name": "bench"}, {"name": "crate"}])"));
      ASSERT_TRUE(
          manager->sceneryDatabase.parseOutlines(R"([["bench", [-10, -10, 10, -10, 10, 10, -10, 10]]])"));
      Con::evaluateScript(
          "$sceneryBreaks = \"\";"
          "function spawnSceneryExplosion(%id, %x, %y, %z, %index, %name)"
          "{ $sceneryBreaks = $sceneryBreaks @ %id SPC %x SPC %y SPC %z SPC %index SPC %name @ \";\"; }");
   }
   void TearDown() override
   {
      manager->duringRealTick = false;
      manager->sceneryDatabase.entries.clear();
      GameTest::WalkerFixture::TearDown();
   }

   // The index and position are set before rebuildCollision(), which derives the outline from
   // them. The grid does not know the prop until buildGrid() runs.
   SceneryObject* place(S32 id, S32 index, const Point2F& at)
   {
      SceneryObject* prop = new SceneryObject();
      prop->id = id;
      prop->sceneryIndex = index;
      prop->setPosition(at);
      prop->rebuildCollision();
      state->objects.push_back(prop);
      return prop;
   }

   void buildGrid() { state->terrain->rebuildCells(RectF(0, 0, 2000, 2000), state); }

   bool gridLists(const SceneryObject* prop)
   {
      GameTerrainGrid* grid = state->terrain->grid;
      for (const GameTerrainCell& cell : grid->cells)
         for (const ObjectBase* listed : cell.scenery)
            if (listed == prop)
               return true;
      return false;
   }

   std::string breaks() { return Con::evaluateScript("return $sceneryBreaks;"); }
};

// The bench spans x 990.5 to 1010.5, within 50 of the blast at 970. Both rows expect the same
// changes to the prop and the grid; just the script call depends on the real tick. The half unit
// in the position shows that the script gets it unrounded.
TEST_F(Scenery, ABlastTakesThePropOutOfTheGridAndTellsTheScriptOnRealTicksOnly)
{
   const struct
   {
      const char* what;
      bool realTick;
      const char* told;
   } cases[] = {
       {"real tick", true, "42 1000.5 1000 0 0 bench;"},
       {"simulated tick", false, ""},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      Con::evaluateScript("$sceneryBreaks = \"\";");
      SceneryObject* bench = place(42, 0, Point2F(1000.5f, 1000));
      buildGrid();
      ASSERT_TRUE(gridLists(bench));
      EXPECT_EQ(state->findFirstBlocker(Point2F(900, 1000), Point2F(1100, 1000), nullptr, true, true), bench);
      manager->duringRealTick = c.realTick;
      // The constructor carries out the whole blast, so the results can be checked at once,
      // without a tick.
      new GameExplosion(*state, Point2F(970, 1000), 50.0f, 10.0f, 1000.0f, nullptr, nullptr);
      EXPECT_EQ(breaks(), c.told);
      EXPECT_TRUE(bench->chainDetonated);
      EXPECT_TRUE(bench->deactivated);
      EXPECT_TRUE(bench->occupiedCells.empty());
      EXPECT_FALSE(gridLists(bench));
      EXPECT_EQ(state->findFirstBlocker(Point2F(900, 1000), Point2F(1100, 1000), nullptr, true, true),
                nullptr);
      // A later blast leaves the broken prop alone.
      manager->duringRealTick = true;
      Con::evaluateScript("$sceneryBreaks = \"\";");
      new GameExplosion(*state, Point2F(970, 1000), 50.0f, 10.0f, 1000.0f, nullptr, nullptr);
      EXPECT_EQ(breaks(), "");
      state->objects.remove(bench);
      delete bench;
   }
}

TEST_F(Scenery, OnlyAPropWithAnEntryIsShownBreaking)
{
   manager->duringRealTick = true;
   // Index 5 lies beyond the two database entries, so there is no name to report and no outline to
   // use. The outline is built by hand below to let the blast reach the prop, which still breaks,
   // but without a script call.
   SceneryObject* stray = place(7, 5, Point2F(500, 500));
   stray->buildCollisionFrom({Point2F(-10, -10), Point2F(10, -10), Point2F(10, 10), Point2F(-10, 10)});
   SceneryObject* kept = place(8, 0, Point2F(1500, 1500));
   buildGrid();
   new GameExplosion(*state, Point2F(480, 500), 50.0f, 10.0f, 1000.0f, nullptr, nullptr);
   EXPECT_TRUE(stray->chainDetonated);
   EXPECT_EQ(breaks(), "");
   EXPECT_FALSE(kept->chainDetonated);
   EXPECT_TRUE(gridLists(kept));
}
} // namespace
