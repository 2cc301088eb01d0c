/*
 * Kills units in the open and checks the gibs, blood, corpse slide and blood pools that follow,
 * first at the moment of death and then after single calls of deathEffectsStep. The fixture puts
 * each unit into the shared match state and, where a test needs display records, links it to one
 * dummy display object. Gibs are recorded for units with that link, while the match state and its
 * random draws have to come out the same without it. Tests that run several deaths in one state
 * empty it in between.
 */
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "support/testSupport.h"

#include <memory>
#include <vector>

namespace
{
/// Units that die in the open; 'model' stands in for a display object.
class DeathEffects : public GameTest::WalkerFixture
{
protected:
   DeathEffects() : WalkerFixture("fixtureDeathWalker") {}

   void TearDown() override
   {
      // The weapon test leaves its last row's weapon in the datablock, so the type is put back
      // before the base class tears down.
      datablock->weaponTypeValue = GPWT_None;
      GameTest::WalkerFixture::TearDown();
   }

   // Empties the state from the back so that the next row or run can use the ids 1 and 2 again. A
   // unit is taken out of the state before it is deleted, since the state would otherwise keep a
   // dangling pointer.
   void clearUnits()
   {
      while (!state->units.empty())
      {
         GamePlayer* unit = state->units.last();
         state->removeUnit(unit);
         delete unit;
      }
   }

   // Adds a unit of team 2 with its display link set, which is what lets its death record gibs.
   GamePlayer* shownUnit(S32 id, const Point2F& at)
   {
      GamePlayer* unit = addUnit(id, 2, at);
      unit->displayLink = &model;
      return unit;
   }

   struct Model : public WeakRefBase
   {
   };
   Model model;
};

TEST_F(DeathEffects, GibsComeInBatchesUpToEight)
{
   const struct
   {
      S32 rate;
      std::vector<U32> counts; // at death, then after each step
   } cases[] = {
       {3, {3, 6, 8, 8}},
       {12, {8, 8, 8}},
       {0, {0, 0}},
   };
   for (const auto& c : cases)
   {
      clearUnits();
      manager->shotgunBloodRate = c.rate;
      GamePlayer* source = addUnit(1, 1, Point2F(500, 500));
      GamePlayer* unit = shownUnit(2, Point2F(600, 500));
      // The killer is null and only the source is given. The death itself adds the first batch, so
      // counts[0] is checked before a step is made.
      unit->kill(source, nullptr);
      ASSERT_TRUE(unit->bloodSpawned) << c.rate;
      for (U32 i = 0; i < c.counts.size(); i++)
      {
         // With rate 3 the sizes run 3, 6, 8: the limit of 8 cuts the third batch from 3 to 2.
         EXPECT_EQ(unit->gibs.size(), c.counts[i]) << "rate " << c.rate << " step " << i;
         EXPECT_EQ(unit->gibCount, S32(unit->gibs.size())) << "rate " << c.rate << " step " << i;
         unit->deathEffectsStep(state, false);
      }
      for (U32 i = 0; i < unit->gibs.size(); i++)
      {
         EXPECT_EQ(unit->gibs[i].variant, S32(i & 3));
         EXPECT_EQ(unit->gibs[i].lifetime, manager->baseSpeedBoost * 2000.0f + 2000.0f);
      }
   }

   // A unit never killed has no gibs to add.
   GamePlayer* living = shownUnit(3, Point2F(700, 500));
   living->deathEffectsStep(state, false);
   // A count of -1 marks a unit that has not died, as opposed to 0 for a death that gave no gibs.
   EXPECT_EQ(living->gibCount, -1);
   EXPECT_TRUE(living->gibs.empty());
}

TEST_F(DeathEffects, TheBloodFollowsTheKillingWeapon)
{
   const struct
   {
      const char* what;
      S32 killerWeapon; // -1: no killer
      Point2F sourceAt;
      Point2F direction;
      S32 rate;
      bool zeroLine;
   } cases[] = {
       {"no killer: the shotgun's push", -1, Point2F(500, 500), Point2F(5.0f, -7.5f), 10, false},
       {"shotgun", GPWT_Shotgun, Point2F(500, 500), Point2F(5.0f, -7.5f), 10, false},
       {"sniper", GPWT_Sniper, Point2F(500, 500), Point2F(2.0f, -3.0f), 7, false},
       {"pistol", GPWT_Pistol, Point2F(500, 500), Point2F(2.0f, -3.0f), 5, false},
       {"grenade 125 units west", GPWT_Grenade, Point2F(475, 600), Point2F(400.0f, 0.0f), 25, false},
       {"rocket on the spot", GPWT_Rocket, Point2F(600, 600), Point2F(0.0f, -440.0f), 25, true},
   };
   for (const auto& c : cases)
   {
      clearUnits();
      GamePlayer* source = addUnit(1, 1, c.sourceAt);
      // The shotgun rows expect this velocity times 2.5 with y turned over, 2 * 2.5 = 5 and 3 *
      // -2.5 = -7.5. The sniper and pistol rows expect it with y turned over alone.
      source->velocity = Point2F(2.0f, 3.0f);
      datablock->weaponTypeValue = c.killerWeapon;
      GamePlayer* unit = shownUnit(2, Point2F(600, 600));
      VL2Test::ConsoleCapture console;
      unit->kill(source, c.killerWeapon < 0 ? nullptr : source);
      EXPECT_EQ(unit->bloodDirection, c.direction) << c.what;
      EXPECT_EQ(unit->gibsToAdd, c.rate) << c.what;
      EXPECT_EQ(console.contains("ExpDir is 0"), c.zeroLine) << c.what;
      EXPECT_TRUE(unit->bloodPool) << c.what;
   }
}

TEST_F(DeathEffects, ADisplayObjectChangesNeitherTheStateNorTheMatchDraws)
{
   // The same death with and without a display object: only the display records differ.
   auto run = [&](bool shown)
   {
      clearUnits();
      // Both runs start from the same seed, so an extra draw made for the display would shift the
      // value that next31 gives at the end.
      manager->random().reseed(77);
      GamePlayer* source = addUnit(1, 1, Point2F(500, 500));
      source->velocity = Point2F(4.0f, 1.0f);
      GamePlayer* unit = addUnit(2, 2, Point2F(600, 500));
      if (shown)
         unit->displayLink = &model;
      unit->kill(source, source);
      for (S32 i = 0; i < 5; i++)
         unit->deathEffectsStep(state, false);
      EXPECT_EQ(unit->gibs.empty(), !shown);
      return std::make_pair(state->stateHash(), manager->random().next31());
   };
   const auto headless = run(false);
   const auto shown = run(true);
   EXPECT_EQ(headless.first, shown.first);
   EXPECT_EQ(headless.second, shown.second);
}

TEST_F(DeathEffects, ACorpseSlidesUntilAWallStopsIt)
{
   // In the open the slide slows by a tenth each tick and the body stays on the ground.
   GamePlayer* open = addUnit(2, 2, Point2F(600, 600));
   open->bloodSpawned = true;
   open->corpseSlide = Point2F(5.0f, 0.0f);
   open->deathEffectsStep(state, false);
   // The slide is slowed before it is added: 5 * 0.9 = 4.5 on the first step, then 4.5 * 0.9 =
   // 4.05 on top.
   EXPECT_NEAR(open->corpseOffset.x, 4.5f, 1e-5f);
   open->deathEffectsStep(state, false);
   EXPECT_NEAR(open->corpseOffset.x, 4.5f + 4.05f, 1e-5f);
   EXPECT_EQ(open->corpseOffset.y, 0.0f);
   EXPECT_EQ(open->corpseOffsetZ, 0.0f);

   // A wall within twice the slide stops it where it lies.
   state->terrain->walls.push_back(GameTest::makeBoxWall(605, 400, 10, 100));
   // The body lies 5 units short of the wall's edge at x 605, within the reach of 2 * 5 = 10.
   GamePlayer* walled = addUnit(3, 2, Point2F(600, 450));
   walled->bloodSpawned = true;
   walled->corpseSlide = Point2F(5.0f, 0.0f);
   walled->deathEffectsStep(state, false);
   EXPECT_EQ(walled->corpseSlide, Point2F(0.0f, 0.0f));
   EXPECT_EQ(walled->corpseOffset, Point2F(0.0f, 0.0f));

   // Without blood spawned nothing slides.
   GamePlayer* still = addUnit(4, 2, Point2F(900, 900));
   still->corpseSlide = Point2F(5.0f, 0.0f);
   still->deathEffectsStep(state, false);
   EXPECT_EQ(still->corpseOffset, Point2F(0.0f, 0.0f));
}

TEST_F(DeathEffects, CopiesKeepTheRecordsButNotTheirInstances)
{
   GamePlayer* unit = shownUnit(2, Point2F(600, 600));
   GamePlayer* source = addUnit(1, 1, Point2F(500, 600));
   unit->kill(source, nullptr);
   ASSERT_FALSE(unit->gibs.empty());
   unit->gibs[0].display.attach(5);
   unit->bloodPool->display.attach(6);
   BloodSprayRecord fresh;
   fresh.display.attach(7);
   BloodSprayRecord faded;
   // A spray counts as faded once fade has reached end, here 0.2 for both.
   faded.fade = 0.2f;
   faded.end = 0.2f;
   unit->bloodSprays.push_back(fresh);
   unit->bloodSprays.push_back(faded);

   std::unique_ptr<GamePlayer> copied(new GamePlayer());
   unit->copyTo(copied.get());
   GamePlayer* copy = copied.get();
   ASSERT_EQ(copy->gibs.size(), unit->gibs.size());
   EXPECT_FALSE(copy->gibs[0].display.isAttached());
   ASSERT_TRUE(copy->bloodPool);
   EXPECT_FALSE(copy->bloodPool->display.isAttached());
   ASSERT_EQ(copy->bloodSprays.size(), 1u) << "a faded spray is not copied";
   EXPECT_FALSE(copy->bloodSprays[0].display.isAttached());
   EXPECT_TRUE(unit->gibs[0].display.isAttached());
   // The copy has no display object: it adds no gibs of its own.
   copy->gibCount = 3;
   copy->deathEffectsStep(state, false);
   EXPECT_EQ(copy->gibs.size(), unit->gibs.size());
}

} // namespace

namespace
{
TEST_F(DeathEffects, ABlastHidesTheBloodPoolsWithinItsRadius)
{
   GamePlayer* source = addUnit(1, 1, Point2F(300, 600));
   GamePlayer* near = shownUnit(2, Point2F(600, 600));
   GamePlayer* far = shownUnit(3, Point2F(900, 600));
   near->kill(source, nullptr);
   far->kill(source, nullptr);
   ASSERT_TRUE(near->bloodPool && far->bloodPool);
   ASSERT_FALSE(near->bloodPool->hidden);

   // The blast is centred 30 units from the near pool, inside its radius of 50, while the far unit
   // died 300 units further east.
   state->terrain->blastHole(state, near->bloodPool->position + Point2F(30.0f, 0.0f), 50.0f, false);
   EXPECT_TRUE(near->bloodPool->hidden);
   EXPECT_FALSE(far->bloodPool->hidden);
}
} // namespace
