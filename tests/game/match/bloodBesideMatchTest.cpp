// Blood is display: a duel played with display objects on real ticks sheds blood (drops that fly
// and land, a wall mark where a wall is near) and still gives the same log, state hashes included,
// as the duel played headless, where no blood is made at all. A unit protected from death bleeds
// from its hits as well, on screen only.

#include "console/simTestSupport.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/matchHarness.h"
#include "game/world/gamePlayer.h"
#include "support/testPaths.h"

namespace
{
class BloodBesideMatchTest : public SimTest::SimFixture
{
protected:
   static GameTest::HarnessOptions duel(const char* level)
   {
      GameTest::HarnessOptions options;
      options.levelPath = VL2Test::fixturePath("/game/") + level;
      options.ticks = 157;
      options.seed = 4321;
      options.logCombat = true;
      return options;
   }
   struct Blood
   {
      std::string log;
      S32 bledUnits = 0;
      S32 bledAlive = 0;
      S32 drops = 0;
      S32 landed = 0;
   };
   static Blood play(const GameTest::HarnessOptions& options, bool protectTeam1 = false)
   {
      Blood blood;
      GameTest::MatchHarness harness(options);
      EXPECT_TRUE(harness.start()) << harness.error();
      harness.manager()->noDeathTeam1 = protectTeam1;
      blood.log = harness.run();
      for (const GamePlayer* unit : harness.turnState()->units)
      {
         blood.bledUnits += unit->bled ? 1 : 0;
         blood.bledAlive += unit->bled && unit->alive ? 1 : 0;
         blood.drops += unit->bloodDropCount;
         for (S32 i = 0; i < unit->bloodDropCount; i++)
            blood.landed += unit->bloodDrops[i].landed ? 1 : 0;
      }
      return blood;
   }
};
} // namespace

TEST_F(BloodBesideMatchTest, TheSameDuelWithAndWithoutBlood)
{
   for (const char* level : {"duelOpen.txt", "duelLowWall.txt"})
   {
      SCOPED_TRACE(level);
      const Blood headless = play(duel(level));
      EXPECT_EQ(headless.bledUnits, 0);

      GameTest::HarnessOptions shown = duel(level);
      shown.displayModels = true;
      shown.realTicks = true;
      const Blood withBlood = play(shown);
      EXPECT_GE(withBlood.bledUnits, 1);
      EXPECT_GT(withBlood.drops, 0);
      EXPECT_EQ(withBlood.landed, withBlood.drops);
      EXPECT_EQ(withBlood.log, headless.log);

      // Display objects on ticks that are not real make no blood either.
      GameTest::HarnessOptions notReal = duel(level);
      notReal.displayModels = true;
      EXPECT_EQ(play(notReal).bledUnits, 0);
   }
}

TEST_F(BloodBesideMatchTest, AUnitThatSurvivesItsHitsBleedsOnlyOnScreen)
{
   const Blood headless = play(duel("duelOpen.txt"), true);
   EXPECT_EQ(headless.bledUnits, 0);
   GameTest::HarnessOptions shown = duel("duelOpen.txt");
   shown.displayModels = true;
   shown.realTicks = true;
   const Blood withBlood = play(shown, true);
   EXPECT_GE(withBlood.bledAlive, 1) << "a protected unit that was hit";
   EXPECT_GT(withBlood.drops, 0);
   EXPECT_EQ(withBlood.log, headless.log);
}
