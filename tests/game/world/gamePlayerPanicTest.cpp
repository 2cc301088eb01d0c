#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"

namespace
{
/// Civilians around a noise, and units caught in a flame or minigun volume.
class Panic : public GameTest::WalkerFixture
{
protected:
   Panic() : GameTest::WalkerFixture("fixtureBystander") {}

   void SetUp() override
   {
      GameTest::WalkerFixture::SetUp();
      datablock->maxVisRange = 2000.0f;
      datablock->visAngle = 360.0f;
   }

   GamePlayer* civilian(S32 id, const Point2F& at, S32 panicType)
   {
      GamePlayer* unit = addUnit(id, 3, at);
      unit->panicType = panicType;
      unit->visionAngle = 360.0f;
      unit->turnState = state;
      return unit;
   }
};

TEST_F(Panic, ANoiseSchedulesThePanicOfTheCiviliansItReaches)
{
   // A wall between the noise and the civilian at x 700.
   state->terrain->walls.push_back(GameTest::makeBoxWall(640, 900, 10, 200));
   const struct
   {
      const char* who;
      Point2F at;
      S32 team;
      S32 panicType;
      bool hidden;
      bool needsSight;
      bool panics;
   } cases[] = {
       {"civilian near", Point2F(550, 1000), 3, 1, false, false, true},
       {"civilian who hears gunfire", Point2F(550, 1000), 3, 2, false, false, true},
       {"civilian panicking at the start only", Point2F(550, 1000), 3, 3, false, false, false},
       {"civilian without a panic type", Point2F(550, 1000), 3, 0, false, false, false},
       {"civilian out of reach", Point2F(900, 1000), 3, 1, false, false, false},
       {"soldier", Point2F(550, 1000), 1, 1, false, false, false},
       {"hidden civilian", Point2F(550, 1000), 3, 1, true, false, false},
       {"civilian behind a wall, sight not needed", Point2F(700, 1000), 3, 1, false, false, true},
       {"civilian behind a wall, sight needed", Point2F(700, 1000), 3, 1, false, true, false},
   };
   for (const auto& c : cases)
   {
      GamePlayer* unit = civilian(7, c.at, c.panicType);
      unit->team = c.team;
      unit->hiddenToEmerge = c.hidden;
      manager->playbackTime = 320.0f;
      state->alertCivilians(Point2F(500, 1000), 300.0f, c.needsSight, 1.0f);
      EXPECT_EQ(unit->panicStartTime != -1.0f, c.panics) << c.who;
      if (c.panics)
      {
         EXPECT_GE(unit->panicStartTime, 320.0f) << c.who;
         EXPECT_LE(unit->panicStartTime, 320.0f + 9 * 32.0f) << c.who;
      }
      state->removeUnit(unit);
      delete unit;
   }
}

TEST_F(Panic, ADeathAlarmsTheCiviliansWhoPerceiveIt)
{
   GamePlayer* near = civilian(7, Point2F(1500, 1000), 1);
   GamePlayer* far = civilian(8, Point2F(2000, 1000), 1);
   GamePlayer* victim = addUnit(9, 2, Point2F(500, 1000));
   victim->turnState = state;
   manager->playbackTime = 320.0f;
   manager->killUnit(victim, false, GPWT_Pistol, nullptr, 16);
   EXPECT_FALSE(victim->alive);
   EXPECT_NE(near->panicStartTime, -1.0f) << "1000 units away: inside the 1400 of a death";
   EXPECT_EQ(far->panicStartTime, -1.0f) << "1500 units away";
}

TEST_F(Panic, TheFirstScheduledTimeStaysAndThePanicStartsThen)
{
   GamePlayer* unit = civilian(7, Point2F(500, 1000), 1);
   manager->playbackTime = 64.0f;
   unit->schedulePanic();
   const F32 first = unit->panicStartTime;
   ASSERT_NE(first, -1.0f);
   manager->playbackTime = 96.0f;
   unit->schedulePanic();
   EXPECT_EQ(unit->panicStartTime, first);
   manager->playbackTime = 64.0f;
   for (S32 i = 0; i < 12 && !unit->panicking; i++)
      step();
   EXPECT_TRUE(unit->panicking);
   EXPECT_EQ(unit->panicStartTime, -1.0f);
   EXPECT_GE(manager->playbackTime, first);
   // A panicking civilian spreads it to another who sees it.
   GamePlayer* other = civilian(8, Point2F(800, 1000), 2);
   step();
   EXPECT_NE(other->panicStartTime, -1.0f);
}

TEST_F(Panic, AFlameVolumeKillsWhatItReachesUntilItsTimeIsUp)
{
   datablock->projectileType = GPPT_Flame;
   datablock->weaponArg1 = 200.0f; // reach
   datablock->weaponArg2 = 40.0f;  // spread
   datablock->weaponArg3 = 320.0f; // lasts
   GamePlayer* flamer = addUnit(1, 1, Point2F(500, 1000));
   flamer->rotation = 90.0f; // facing +x
   flamer->visionAngle = 360.0f;
   GamePlayer* ahead = addUnit(2, 2, Point2F(650, 1000));
   GamePlayer* aside = addUnit(3, 2, Point2F(500, 1150));
   GamePlayer* far = addUnit(4, 2, Point2F(750, 1000));
   GamePlayer* mate = addUnit(5, 1, Point2F(600, 1010));
   manager->playbackTime = 32.0f;
   flamer->fire(true, Point2F(700, 1000));
   ASSERT_TRUE(flamer->meleeActive);
   EXPECT_EQ(flamer->meleeEndTime, 352.0f);
   // A second shot while the volume burns does nothing.
   flamer->msSinceShot = 500.0f;
   flamer->fire(true, Point2F(700, 1000));
   EXPECT_EQ(flamer->msSinceShot, 500.0f);
   step();
   EXPECT_FALSE(ahead->alive);
   EXPECT_TRUE(aside->alive);
   EXPECT_TRUE(far->alive);
   EXPECT_FALSE(mate->alive);
   EXPECT_EQ(flamer->meleeKilledEnemyIds, Vector<S32>({2}));
   EXPECT_EQ(flamer->meleeKilledFriendIds, Vector<S32>({5}));
   for (S32 i = 0; i < 12; i++)
      step();
   EXPECT_FALSE(flamer->meleeActive);
   far->setPosition(Point2F(600, 1000));
   step();
   EXPECT_TRUE(far->alive);
}
} // namespace
