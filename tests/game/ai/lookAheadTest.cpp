#include "game/ai/lookAhead.h"

#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

namespace
{
class LookAheadFixture : public GameTest::WalkerFixture
{
protected:
   LookAheadFixture() : GameTest::WalkerFixture("lookAheadWalker") {}

   void SetUp() override
   {
      GameTest::WalkerFixture::SetUp();
      datablock->visAngle = 180.0f;
      datablock->rotTTAAdd = 400;
      datablock->maxTTA = 100000;
      datablock->moveAimSlowdown = 0.5f;
      datablock->stanceStandingStillAdd = 0;
      datablock->stanceStandingMovedAdd = 0;
      datablock->stanceDuckingStillAdd = 0;
      datablock->stanceDuckingMovedAdd = 0;
      unit = addUnit(1, 1, Point2F(500, 500));
      manager->playbackTime = 1000.0f;
   }

   GamePlayer* unit = nullptr;
};

struct StepCase
{
   const char* name;
   F32 standSpeed;
   F32 duckSpeed;
   S32 stance;
   S32 aimMode;
   F32 penalty;
   Point2F target;
   Point2F expected;
   // A side unit's forced speed; negative for none.
   F32 forcedSpeed = -1.0f;
};

TEST_F(LookAheadFixture, OneStepTowardTheMoveTarget)
{
   const StepCase cases[] = {
       // 10 units from the target at 12 a tick: exactly on it.
       {"lands on target", 12, 2, 0, 0, 0, Point2F(510, 500), Point2F(510, 500)},
       // Standing, not aiming: the full speed along the way.
       {"standing run", 3, 2, 0, 0, 0, Point2F(500, 600), Point2F(500, 503)},
       // Ducking and aiming: (duckRunSpeed - penalty) x moveAimSlowdown.
       {"ducked aimed", 3, 2, 1, 1, 0.4f, Point2F(600, 500), Point2F(500.8f, 500)},
       // The penalty never takes the speed below 0.1.
       {"speed floor", 3, 2, 1, 0, 5.0f, Point2F(600, 500), Point2F(500.1f, 500)},
       // A side unit held to speed 0 on its target stays there (no 0/0 step).
       {"forced stop on target", 3, 2, 0, 0, 0, Point2F(500, 500), Point2F(500, 500), 0.0f},
   };
   for (const StepCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      datablock->standRunSpeed = c.standSpeed;
      datablock->duckRunSpeed = c.duckSpeed;
      unit->setPosition(Point2F(500, 500));
      unit->stance = c.stance;
      unit->aimMode = c.aimMode;
      unit->aimPoint = Point2F(500, 0);
      unit->fovFactor = c.penalty;
      unit->speedOverride = c.forcedSpeed >= 0.0f;
      unit->speedOverrideValue = c.forcedSpeed;
      unit->sideStatus = unit->speedOverride ? 1 : 0;
      unit->hasMoveTarget = true;
      unit->moveTarget = c.target;
      LookAhead::lookAheadTick(*unit);
      EXPECT_NEAR(unit->getPosition().x, c.expected.x, 1e-4f);
      EXPECT_NEAR(unit->getPosition().y, c.expected.y, 1e-4f);
      EXPECT_TRUE(unit->movedThisTick);
   }
}

TEST_F(LookAheadFixture, HeldOrFiringUnitsDoNotWalk)
{
   datablock->standRunSpeed = 3.0f;
   unit->hasMoveTarget = true;
   unit->moveTarget = Point2F(600, 500);
   unit->holdTimer = true;
   unit->hasHeadingTarget = true;
   unit->headingTarget = 45.0f;
   LookAhead::lookAheadTick(*unit);
   EXPECT_EQ(unit->getPosition(), Point2F(500, 500));
   EXPECT_FLOAT_EQ(unit->rotation, 45.0f);

   unit->holdTimer = false;
   unit->engaged = 1;
   LookAhead::lookAheadTick(*unit);
   EXPECT_EQ(unit->getPosition(), Point2F(500, 500));
   datablock->canMoveWhileFiring = true;
   LookAhead::lookAheadTick(*unit);
   EXPECT_EQ(unit->getPosition(), Point2F(503, 500));
}

struct TurnCase
{
   const char* name;
   F32 from;
   F32 aimHeading;
   F32 clock;
   bool skip;
   F32 expectedTta;
   // Stepped with no turn state at all: the clock is the match's playback time.
   bool noTurnState = false;
};

TEST_F(LookAheadFixture, TurningFarCostsAimTimeOnce)
{
   const TurnCase cases[] = {
       // 100 degrees with a view angle of 180, after the first 64 ms.
       {"wide turn", 0, 100, 1000, false, 400 - 32},
       {"narrow turn", 0, 80, 1000, false, 0},
       {"first 64 ms", 0, 100, 64, false, 0},
       {"skipped once", 0, 100, 1000, true, 0},
       // The headings are compared without wrap-around: 170 to -170 counts as 340 degrees.
       {"across the back", 170, -170, 1000, false, 400 - 32},
       {"no turn state", 0, 100, 1000, false, 400 - 32, true},
   };
   for (const TurnCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      manager->playbackTime = c.clock;
      unit->hasMoveTarget = false;
      unit->rotation = c.from;
      unit->aimMode = 2;
      unit->aimPoint = GameMath::headingToDirection(c.aimHeading);
      unit->skipRotationPenalty = c.skip;
      unit->tta = 0.0f;
      TurnState* live = manager->getTurnState();
      TurnState* link = unit->turnState;
      if (c.noTurnState)
      {
         manager->setTurnState(nullptr);
         unit->turnState = nullptr;
      }
      LookAhead::lookAheadTick(*unit);
      manager->setTurnState(live);
      unit->turnState = link;
      EXPECT_NEAR(unit->rotation, c.aimHeading, 1e-3f);
      EXPECT_FLOAT_EQ(unit->tta, c.expectedTta);
      EXPECT_FALSE(unit->skipRotationPenalty);
   }
}

TEST_F(LookAheadFixture, AimTimeFallsToItsBaseAndTheTimeSinceZeroGrowsAboveIt)
{
   datablock->stanceStandingStillAdd = 100;
   unit->tta = 150.0f;
   LookAhead::lookAheadTick(*unit);
   EXPECT_FLOAT_EQ(unit->tta, 118.0f);
   LookAhead::lookAheadTick(*unit);
   EXPECT_FLOAT_EQ(unit->tta, 100.0f);
   EXPECT_FLOAT_EQ(unit->ttaFloor, 100.0f);

   datablock->stanceStandingStillAdd = 0;
   unit->tta = 20.0f;
   unit->aimedTime = 96.0f;
   LookAhead::lookAheadTick(*unit);
   EXPECT_FLOAT_EQ(unit->tta, 0.0f);
   EXPECT_FLOAT_EQ(unit->aimedTime, 0.0f);
   LookAhead::lookAheadTick(*unit);
   EXPECT_FLOAT_EQ(unit->aimedTime, 0.0f);

   unit->tta = 5000.0f;
   datablock->maxTTA = 1000;
   LookAhead::lookAheadTick(*unit);
   EXPECT_FLOAT_EQ(unit->tta, 1000.0f);
   EXPECT_FLOAT_EQ(unit->aimedTime, 32.0f);
   LookAhead::lookAheadTick(*unit);
   EXPECT_FLOAT_EQ(unit->aimedTime, 64.0f);
}

// A noise the unit has heard and seen is faced for its delay, then dropped with the aim-time
// penalty, as in the full tick.
TEST_F(LookAheadFixture, AHeardNoiseIsInvestigatedAndDropped)
{
   datablock->postBreachTTAPenalty = 300;
   CheckPoint noise;
   noise.state = 1;
   noise.point = Point2F(500, 700);
   noise.delay = 40;
   unit->checkPoints.push_back(noise);
   unit->msSinceCheckPoint = 500;
   unit->tta = 0.0f;
   // The turn toward the noise costs nothing here.
   unit->skipRotationPenalty = true;
   LookAhead::lookAheadTick(*unit);
   ASSERT_EQ(unit->checkPoints.size(), 1u);
   EXPECT_EQ(unit->checkPoints[0].delay, 8);
   EXPECT_EQ(unit->msSinceCheckPoint, 0);
   EXPECT_FLOAT_EQ(unit->rotation, GameMath::headingOf(Point2F(0, 200)));
   LookAhead::lookAheadTick(*unit);
   EXPECT_TRUE(unit->checkPoints.empty());
   // The penalty, then one tick of aiming off it.
   EXPECT_FLOAT_EQ(unit->tta, 300.0f - 32.0f);
}

TEST_F(LookAheadFixture, SimulateTicksRunsACopyOnItsOwnClock)
{
   GamePlayer* walker = addUnit(2, 2, Point2F(100, 100));
   walker->hasMoveTarget = true;
   walker->moveTarget = Point2F(1000, 100);
   StrongRefPtr<TurnState> copy(new TurnState());
   state->copyTo(*copy);
   copy->setNow(0.0f);
   GamePlayer* still = copy->findUnit(1);
   GamePlayer* moving = copy->findUnit(2);
   ASSERT_TRUE(still && moving);
   const S32 stillBefore = still->stationaryTicks;
   // The run's clock link lasts for the run: a unit linked to no state is linked to none after it.
   TurnState* const linkBefore = moving->turnState;
   still->turnState = nullptr;

   LookAhead::simulateTicks(*copy, 16);

   EXPECT_FLOAT_EQ(copy->now(), 512.0f);
   EXPECT_FLOAT_EQ(manager->playbackTime, 1000.0f);
   EXPECT_EQ(still->stationaryTicks, stillBefore + 16);
   EXPECT_FLOAT_EQ(moving->getPosition().x, 100.0f + 16 * 3.0f);
   EXPECT_EQ(moving->stationaryTicks, 0);
   // The live units are untouched, and the copy's units keep no link to the run's clock.
   EXPECT_EQ(walker->getPosition(), Point2F(100, 100));
   EXPECT_EQ(still->turnState, nullptr);
   EXPECT_EQ(moving->turnState, linkBefore);
}
} // namespace
