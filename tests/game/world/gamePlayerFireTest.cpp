/*
 * Fires shots between units in a small match state and checks which bullets they make, who dies
 * and when, and what civilians, the other side and the scripts learn of it. Most tests place units
 * with addUnit, aim them with setTarget and call fire, then read the new bullets out of the state
 * or advance the objects alone with step. The duel and broadcast tests tick the whole state
 * instead, so there the units act by themselves. Script calls are observed through stub functions
 * that write to script variables, and they are expected only while duringRealTick is set. Globals,
 * hooks and manager values outlive a single row, so tests that change them put them back.
 */
#include "console/scriptEval.h"
#include "console/simSet.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "game/world/gameTerrain.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
/// Units with a machine gun on open ground; shots fired by hand or by the units' own ticks.
class Fire : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      // The zone reaches past the positions used by the tests, the furthest being y 1700. The
      // conversion from game to world coordinates depends on it.
      gameZone.reset(new GameTrigger("gameZone", RectF(0, 0, 2000, 2000)));
      manager->setGameZoneTrigger(gameZone.get());
      gun = makeDatablock("fixtureGunner");
      gun->weaponTypeValue = GPWT_MachineGun;
      gun->projectileType = GPPT_Bullet;
   }
   void TearDown() override
   {
      // The exchange test ends on a row with double kills switched on, and this global would carry
      // that into the next test.
      gDoubleKill = false;
      // The manager has only a plain pointer to the trigger, so it is told to forget it before the
      // trigger is deleted.
      manager->setGameZoneTrigger(nullptr);
      gameZone.reset();
      GameTest::TurnFixture::TearDown();
   }

   // Makes a datablock with default values under a name in the simulation; the caller then fills
   // in the weapon. Each datablock made within one test needs a name of its own.
   GamePlayerData* makeDatablock(const char* name)
   {
      GamePlayerData* datablock = new GamePlayerData();
      EXPECT_TRUE(datablock->registerWithSimNamed(name));
      Sim::rootGroup()->addObject(datablock);
      // The squares are stored values, so a test that changes maxRange or maxVisRange later has to
      // work them out again.
      datablock->maxRangeSquared = datablock->maxRange * datablock->maxRange;
      datablock->maxVisRangeSquared = datablock->maxVisRange * datablock->maxVisRange;
      return datablock;
   }

   // Builds a unit from its datablock and enters it in the current state. The target distance and
   // vision angle are copied here, so changes to those datablock fields must come before this
   // call. The weapon and projectile types can be changed afterwards, and several tests do so
   // between shots.
   GamePlayer* addUnit(S32 id, S32 team, const Point2F& at, F32 heading, GamePlayerData* datablock)
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = id;
      unit->team = team;
      unit->setDataBlock(datablock);
      unit->updateFromDatablock();
      unit->maxTargetDistance = datablock->maxRange;
      // The rectangle brings its own corner at the origin, so the position has to be set after it.
      unit->setRect(RectF(0, 0, 16, 16));
      unit->setPosition(at);
      unit->rotation = heading;
      unit->visionAngle = datablock->visAngle;
      // The unit is tied to whatever state is current, so a test that replaces the state must do
      // that before it adds units.
      unit->turnState = state;
      state->addUnit(unit);
      return unit;
   }

   /// The bullets of the state, in list order.
   Vector<Bullet*> bullets() const
   {
      // Callers take last() as the bullet just fired, which relies on the state's list keeping the
      // order of creation. The pointers are borrowed from the state and should not be used after a
      // step that may remove the bullet.
      Vector<Bullet*> list;
      for (ObjectBase* object : state->objects)
         if (object->objectType == OT_Bullet)
            list.push_back(static_cast<Bullet*>(object));
      return list;
   }

   /// One tick of the bullets alone: the units only do what the test makes them do.
   void step() { GameTest::tickObjects(manager, state); }

   // Shooter and target usually share this datablock, so a change to it reaches both sides.
   GamePlayerData* gun = nullptr;
   // Owned by the fixture; the manager is only lent the pointer.
   std::unique_ptr<GameTrigger> gameZone;
};

// Turns the second random draw of a miss into the side it goes to: below 0.5 gives a positive
// deviation, 0.5 and above a negative one.
F32 signOf(F32 draw)
{
   return draw < 0.5f ? 1.0f : -1.0f;
}

TEST_F(Fire, MissesUntilBulletsBeforeHitThenKillsStraightThroughAWall)
{
   gun->bulletsBeforeHit = 2;
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500), 90.0f, gun);
   GamePlayer* target = addUnit(2, 2, Point2F(600, 500), 270.0f, gun);
   shooter->setTarget(target, false);
   manager->reseedRandom(77);
   // A copy of the generator, taken before the first shot, replays the draws that the shots make.
   // The seed itself does not matter to the expected values.
   MRandomLCG expected = manager->random();

   // Two misses in the miss phase: r1, r2 drawn, |v| = r1 * 60 * (B - n) / 20 + 10.
   for (S32 shot = 0; shot < 2; shot++)
   {
      shooter->fire(false, Point2F());
      // The order counts: the first draw sets the size of the deviation and the second its side.
      const F32 r1 = expected.randomUnit();
      const F32 r2 = expected.randomUnit();
      // The first shot can miss by r1 * 60 * 2 / 20 + 10, which is 10 to just under 16 degrees.
      // The second has one miss left and gets r1 * 3 + 10, just under 13 at most.
      const F32 deviation = signOf(r2) * (r1 * 60.0f * (F32(2 - shot) / 20.0f) + 10.0f);
      Bullet* bullet = bullets().last();
      EXPECT_FALSE(bullet->lethal) << shot;
      const Point2F direction = GameMath::headingToDirectionUnwrapped(90.0f + deviation);
      EXPECT_EQ(bullet->velocity, direction * 2200.0f) << shot;
      EXPECT_GE(std::fabs(deviation), 10.0f);
      EXPECT_LT(std::fabs(deviation), shot == 0 ? 16.0f : 13.0f);
      EXPECT_EQ(shooter->forcedShots, shot + 1);
      step();
   }
   // Equal next values show that the two shots and the steps between them used exactly two draws
   // for each miss.
   EXPECT_EQ(manager->random().next31(), expected.next31());

   // The third shot is the first hit: no deviation, lethal, at least 64 ms of flight.
   shooter->fire(false, Point2F());
   Bullet* lethal = bullets().last();
   EXPECT_TRUE(lethal->lethal);
   EXPECT_EQ(lethal->targetId, 2);
   EXPECT_EQ(lethal->velocity, GameMath::headingToDirectionUnwrapped(90.0f) * 2200.0f);
   // A bullet covers 2200 * 0.032 = 70.4 units in a tick. The 500 units to the target take about
   // 7.1 ticks of 32 ms, or 227 ms once the fraction is cut off.
   EXPECT_EQ(lethal->hitTime, lethal->fireTime + S32(std::trunc(500.0f / (2200.0f * 0.032f) * 32.0f)));
   EXPECT_TRUE(target->incomingLethal);
   EXPECT_EQ(target->incomingBullet, lethal->id);
   // The target is counted when the lethal shot is fired, not when it dies, and gunfire uses this
   // list too.
   EXPECT_EQ(shooter->meleeKilledEnemyIds.size(), 1u);

   // A wall moved in between changes nothing: the target dies on the tick before the hit time.
   state->terrain->walls.push_back(GameTest::makeBoxWall(300, 400, 20, 200));
   // The hit time is copied because the bullet may be gone by the time the target is dead.
   const S32 hitTime = lethal->hitTime;
   // The limit of 2000 ms ends the loop if the target never dies.
   while (target->alive && manager->playbackTime < 2000.0f)
      step();
   EXPECT_FALSE(target->alive);
   // The death comes on the last tick at or before the hit time. For a hit time of 291, for
   // example, that is the tick at 288, 3 ms early.
   EXPECT_LT(F32(hitTime) - manager->playbackTime, 32.0f);
   EXPECT_GE(F32(hitTime) - manager->playbackTime, 0.0f);
   EXPECT_EQ(target->deathTime, manager->playbackTime);
}

// Over 5 units the flight time works out at 5 / 70.4 * 32, about 2 ms, which the minimum raises to
// 64 ms.
TEST_F(Fire, HitsAtPointBlankTakeAtLeast64Ms)
{
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500), 90.0f, gun);
   GamePlayer* target = addUnit(2, 2, Point2F(105, 500), 270.0f, gun);
   shooter->setTarget(target, false);
   manager->playbackTime = 320.0f;
   shooter->fire(false, Point2F());
   ASSERT_EQ(bullets().size(), 1u);
   EXPECT_TRUE(bullets()[0]->lethal);
   EXPECT_EQ(bullets()[0]->hitTime, 320 + 64);
}

// Both units fire a lethal shot at the same playback time, so the second one shoots while the
// first one's bullet is already on its way to it. The flags decide first, then the double kill
// setting, and failing both the turn number and the second unit's id.
TEST_F(Fire, TwoUnitsShootingEachOtherInTheSameTick)
{
   GamePlayerData* winner = makeDatablock("fixtureLucky");
   winner->weaponTypeValue = GPWT_MachineGun;
   winner->coinFlipWin = true;
   GamePlayerData* loser = makeDatablock("fixtureUnlucky");
   loser->weaponTypeValue = GPWT_MachineGun;
   loser->coinFlipLose = true;
   const struct
   {
      const char* name;
      GamePlayerData* first;
      GamePlayerData* second;
      S32 secondId;
      bool doubleKill;
      // The two rows decided by the ids do not use the survivor columns, because their outcome
      // depends on the turn number and is worked out in the loop.
      bool firstSurvives;
      bool secondSurvives;
   } cases[] = {
       {"first wins the coin flip", winner, gun, 2, false, true, false},
       {"second wins the coin flip", gun, winner, 2, false, false, true},
       {"first loses the coin flip", loser, gun, 2, false, false, true},
       // ((turn + 1 + id + 1) mod 2) + 1 names the winning team: ids 2 and 3 give either team.
       {"equal flags, decided by the ids", gun, gun, 2, false, true, true},
       {"equal flags, the other id", gun, gun, 3, false, true, true},
       {"double kill without a flag decision", gun, gun, 2, true, false, false},
       {"double kill does not override the flags", winner, gun, 2, true, true, false},
   };
   for (const auto& c : cases)
   {
      // Each row gets a state of its own, so neither dead units nor bullets from the last row take
      // part. The manager must be given the new state as well.
      state = new TurnState();
      manager->setTurnState(state);
      manager->playbackTime = 0.0f;
      gDoubleKill = c.doubleKill;
      GamePlayer* first = addUnit(1, 1, Point2F(100, 500), 90.0f, c.first);
      GamePlayer* second = addUnit(c.secondId, 2, Point2F(400, 500), 270.0f, c.second);
      first->setTarget(second, false);
      second->setTarget(first, false);
      // The time is moved once before both shots and not between them, which is what puts them in
      // the same tick.
      manager->playbackTime = 32.0f;
      first->fire(false, Point2F());
      second->fire(false, Point2F());
      // Twenty ticks are 640 ms, well over the roughly 136 ms a bullet needs for the 300 units.
      for (S32 tick = 0; tick < 20; tick++)
         step();
      if (c.first == c.second && !c.doubleKill)
      {
         // On an even turn such as 0, id 2 gives (0 + 1 + 2 + 1) % 2 + 1 = 1, so the first unit
         // lives, and id 3 gives 2, so the second one does. On an odd turn the two results change
         // places.
         const S32 winningTeam = (manager->currentTurnNumber() + 1 + c.secondId + 1) % 2 + 1;
         EXPECT_EQ(first->alive, winningTeam == 1) << c.name;
         EXPECT_EQ(second->alive, winningTeam == 2) << c.name;
         continue;
      }
      EXPECT_EQ(first->alive, c.firstSurvives) << c.name;
      EXPECT_EQ(second->alive, c.secondSurvives) << c.name;
   }
}

TEST_F(Fire, AnIncomingKillThatIsNoBulletLeavesTheShotAMiss)
{
   // Without the incoming bullet the exchange cannot be decided: the shooter, still marked as
   // being killed, misses rather than trading the kill.
   Mine* mine = new Mine();
   // The mine has an id that can be looked up in the state, so the second row finds an object,
   // just not a bullet.
   mine->id = 70;
   mine->turnContext = state;
   state->objects.push_back(mine);
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500), 90.0f, gun);
   GamePlayer* target = addUnit(2, 2, Point2F(400, 500), 270.0f, gun);
   shooter->setTarget(target, false);
   const struct
   {
      const char* what;
      S32 incoming;
   } rows[] = {{"no object of that id", 69}, {"a mine", 70}};
   for (const auto& row : rows)
   {
      // The shooter is marked by hand as being killed at the present time. Without that mark its
      // first shot would be lethal, as it is in the point-blank test, so the miss comes from the
      // exchange that could not be decided.
      shooter->incomingLethal = true;
      shooter->incomingTime = S32(manager->playbackTime);
      shooter->incomingBullet = row.incoming;
      VL2Test::ConsoleCapture console;
      shooter->fire(false, Point2F());
      EXPECT_TRUE(console.contains("What the hell? Not a bullet??")) << row.what;
      ASSERT_FALSE(bullets().empty()) << row.what;
      EXPECT_FALSE(bullets().last()->lethal) << row.what;
      EXPECT_TRUE(shooter->incomingLethal) << row.what;
      // A miss must not mark the target as being killed.
      EXPECT_FALSE(target->incomingLethal) << row.what;
   }
}

// Team 3 is the civilians' team. The shot is as lethal as one at an enemy, but the list of killed
// enemies stays empty.
TEST_F(Fire, ACivilianIsHitButNotCountedAsAnEnemy)
{
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500), 90.0f, gun);
   GamePlayer* civilian = addUnit(2, 3, Point2F(300, 500), 270.0f, gun);
   shooter->setTarget(civilian, false);
   shooter->fire(false, Point2F());
   ASSERT_EQ(bullets().size(), 1u);
   EXPECT_TRUE(bullets()[0]->lethal);
   EXPECT_TRUE(shooter->meleeKilledEnemyIds.empty());
}

// One trigger pull makes eight pellets, and only the first of them carries the kill, so a single
// blast cannot kill its target several times over.
TEST_F(Fire, OnlyTheFirstShotgunPelletCanKill)
{
   gun->weaponTypeValue = GPWT_Shotgun;
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500), 90.0f, gun);
   GamePlayer* target = addUnit(2, 2, Point2F(300, 500), 270.0f, gun);
   shooter->setTarget(target, false);
   shooter->fire(false, Point2F());
   Vector<Bullet*> pellets = bullets();
   ASSERT_EQ(pellets.size(), 8u);
   for (U32 i = 0; i < pellets.size(); i++)
   {
      EXPECT_EQ(pellets[i]->lethal, i == 0) << i;
      EXPECT_EQ(pellets[i]->bulletType, 1);
      // The flight speed is the same for the whole blast, while each pellet's own speed lies up to
      // 100 to either side of it.
      EXPECT_EQ(pellets[i]->flightSpeed, 700.0f);
      EXPECT_GT(pellets[i]->speed, 600.0f);
      EXPECT_LE(pellets[i]->speed, 800.0f);
   }
   EXPECT_TRUE(shooter->firedAGun);
}

// The shotgun's blast is heard at the engine-world point of its muzzle, the game zone's rows
// flipped as for every game point.
TEST_F(Fire, AShotgunIsHeardAtItsMuzzle)
{
   // The stub for the sound notes the position only for the shotgun's own sound, so other sounds
   // of the same shot cannot overwrite it. The muzzle flash stub does nothing.
   Con::evaluateScript("$heardAt = \"\"; function spawnMuzzleflash(%id, %x, %y, %z, %h, %db) {}"
                       "function sfxPlayWithPos(%name, %x, %y)"
                       "{ if (%name $= \"vl2Audio_level_shotgun_fire\") $heardAt = %x SPC %y; }");
   gun->weaponTypeValue = GPWT_Shotgun;
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500), 90.0f, gun);
   GamePlayer* target = addUnit(2, 2, Point2F(300, 500), 270.0f, gun);
   shooter->setTarget(target, false);
   // Sounds are played on real ticks alone, so the flag is raised for just this one shot.
   manager->duringRealTick = true;
   shooter->fire(false, Point2F());
   manager->duringRealTick = false;
   // The expected point takes the same path as the sound: the estimated muzzle in game
   // coordinates, converted to the world.
   const Point3F muzzle = gameToWorldCoord(shooter->getEstimatedMuzzleTransform().getPosition(), false);
   char expected[96];
   // The numbers are printed with %g so that the text matches what the script makes of them with
   // SPC.
   std::snprintf(expected, sizeof(expected), "%g %g", F64(muzzle.x), F64(muzzle.y));
   EXPECT_STREQ(Con::readVariable("$heardAt"), expected);
}

// A unit without a gun does not even count the shot. The shield goes one step further: the count
// rises and the time since the last shot starts again, still without a bullet.
TEST_F(Fire, ProjectileTypesWithoutAGunShot)
{
   gun->projectileType = GPPT_NoGun;
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 500), 90.0f, gun);
   unit->fire(false, Point2F());
   EXPECT_EQ(unit->shotsFired, 0);
   EXPECT_TRUE(bullets().empty());

   // The riot shield alarms and counts the shot but makes no projectile.
   gun->projectileType = GPPT_Shield;
   // A value other than zero is needed here to show that the shot sets the time back.
   unit->msSinceShot = 500.0f;
   unit->fire(false, Point2F());
   EXPECT_EQ(unit->shotsFired, 1);
   EXPECT_TRUE(bullets().empty());
   EXPECT_EQ(unit->msSinceShot, 0.0f);
}

TEST_F(Fire, SecondSetTargetOfTheSameUnitKeepsTheAim)
{
   gun->newTargetAdd = 300;
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500), 90.0f, gun);
   GamePlayer* target = addUnit(2, 2, Point2F(300, 500), 270.0f, gun);
   shooter->setTarget(target, false);
   EXPECT_EQ(shooter->tta, 300.0f);
   // These values all differ from what a new target would give, so a reset of any of them would
   // show.
   shooter->tta = 120.0f;
   shooter->forcedShots = 2;
   shooter->bulletsBeforeHit = 5;
   shooter->msSinceTargetChange = 96;
   shooter->advantageShot = true;
   shooter->setTarget(target, false);
   EXPECT_EQ(shooter->tta, 120.0f);
   EXPECT_EQ(shooter->forcedShots, 2);
   EXPECT_EQ(shooter->bulletsBeforeHit, 5);
   EXPECT_EQ(shooter->msSinceTargetChange, 96);
   // The advantage shot is lost even though the rest of the aim is kept.
   EXPECT_FALSE(shooter->advantageShot);
   // With force it is a new acquisition.
   shooter->setTarget(target, true);
   // The penalty is added to the time that is left: 120 + 300 = 420.
   EXPECT_EQ(shooter->tta, 420.0f);
   EXPECT_EQ(shooter->forcedShots, 0);
   EXPECT_EQ(shooter->msSinceTargetChange, 0);
}

TEST_F(Fire, TheNewTargetPenaltyIsNotPaidAgainForTheSameUnitSoonAfter)
{
   gun->newTargetAdd = 600;
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500), 90.0f, gun);
   GamePlayer* target = addUnit(2, 2, Point2F(300, 500), 270.0f, gun);
   manager->playbackTime = 1000.0f;
   shooter->setTarget(target, false);
   EXPECT_EQ(shooter->tta, 600.0f);
   // The sighting is written by hand, along with the place the shooter saw the target from, as no
   // tick runs here that could do it. Time 2000 is 1000 ms after it, within the limit, and time
   // 4000 is 3000 ms after it.
   shooter->lastTargetSeenTime = 1000;
   shooter->lastTargetSelfPosition = shooter->getPosition();
   shooter->setTarget(nullptr, false);
   EXPECT_EQ(shooter->lastTargetId, 2);
   manager->playbackTime = 2000.0f;
   // With nothing left to wait for, the value after setTarget is the penalty alone.
   shooter->tta = 0.0f;
   shooter->setTarget(target, false);
   EXPECT_EQ(shooter->tta, 0.0f);
   // Past 2500 ms the penalty is paid again.
   shooter->setTarget(nullptr, false);
   manager->playbackTime = 4000.0f;
   shooter->setTarget(target, false);
   EXPECT_EQ(shooter->tta, 600.0f);
}

// An AI unit that takes a target judges the duel: it does not stand and fight a target that attends
// to it, engages on sight and would kill it sooner. Without both switches, or for the active team,
// the judgement keeps its value.
TEST_F(Fire, AnAIUnitThatWouldLoseTheDuelDoesNotStandAndFight)
{
   // The penalty matters to both sides here: the rows without a target of their own make the
   // target pay these 300 ms before it can shoot.
   gun->newTargetAdd = 300;
   GamePlayer* unit = addUnit(1, 2, Point2F(100, 500), 90.0f, gun);
   GamePlayer* target = addUnit(2, 1, Point2F(300, 500), 270.0f, gun);
   const struct
   {
      const char* name;
      S32 targetsTargetId;
      F32 targetTta;
      S32 targetEngageOnSight;
      F32 targetHeading;
      bool switches;
      S32 activeTeam;
      F32 unitTta;
      // In the judged rows this is the opposite of the expected result, so a judgement that was
      // never made would fail. The last two rows repeat the numbers of the first, where the unit
      // loses, and expect the old value to stay.
      bool before;
      bool after;
   } cases[] = {
       {"aims at the unit and kills it sooner", 1, 0.0f, 1, 270.0f, true, 1, 0.0f, true, false},
       {"would kill it later", 1, 1000.0f, 1, 270.0f, true, 1, 0.0f, false, true},
       {"does not engage on sight", 1, 0.0f, 0, 270.0f, true, 1, 0.0f, false, true},
       {"aims at another unit", 7, 0.0f, 1, 270.0f, true, 1, 0.0f, false, true},
       // Without a target of its own the target would first pay the new-target penalty.
       {"has no target and faces the unit", 0, 0.0f, 1, 270.0f, true, 1, 1000.0f, true, false},
       {"has no target and looks away", 0, 0.0f, 1, 90.0f, true, 1, 1000.0f, false, true},
       {"switches off", 1, 0.0f, 1, 270.0f, false, 1, 0.0f, true, true},
       {"the unit is of the active team", 1, 0.0f, 1, 270.0f, true, 2, 0.0f, true, true},
   };
   // Both switches are globals, so their values are kept and put back after the loop.
   const bool stopsWithAdvantage = gAIStopsWithAdvantage, singlePlayer = gcmIsSinglePlayer;
   for (const auto& c : cases)
   {
      gAIStopsWithAdvantage = c.switches;
      gcmIsSinglePlayer = c.switches;
      manager->activeTeam = c.activeTeam;
      target->targetId = c.targetsTargetId;
      target->tta = c.targetTta;
      target->engageOnSight = c.targetEngageOnSight;
      target->rotation = c.targetHeading;
      unit->tta = c.unitTta;
      unit->standAndFight = c.before;
      // The target is the same in each row, so the call has to be forced to count as a new
      // acquisition and bring on the judgement.
      unit->setTarget(target, true);
      EXPECT_EQ(unit->standAndFight, c.after) << c.name;
   }
   gAIStopsWithAdvantage = stopsWithAdvantage;
   gcmIsSinglePlayer = singlePlayer;
   manager->activeTeam = 1;
}

/// One duel on open ground or across a low wall, stepped by the units' own ticks; every tick's
/// shots, bullets and deaths go into the log.
std::string runDuel(TurnState*& stateRef, DedavudeZozoroz* manager, S32 copyEvery, bool realTicks)
{
   std::string log;
   for (S32 tick = 1; tick <= 157; tick++)
   {
      if (copyEvery > 0 && tick % copyEvery == 0)
      {
         // The local reference ends with this block, so the copy lives on through the manager's
         // hold on it, and stateRef is only a plain pointer to it. It has to go to the manager
         // before the tick, or the tick would run on one state while the manager knows another.
         StrongRefPtr<TurnState> copy(new TurnState());
         stateRef->copyTo(*copy);
         manager->setTurnState(copy);
         stateRef = copy;
      }
      manager->duringRealTick = realTicks;
      manager->playbackTime += 32.0f;
      stateRef->tick();
      manager->duringRealTick = false;
      // Deleted objects are cleared out between ticks, before the log walks the object list.
      manager->processDeleteList();
      char line[160];
      for (GamePlayer* unit : stateRef->units)
      {
         // Times are logged to a thousandth, so a smaller drift between two runs shows only once
         // it changes something else.
         std::snprintf(line, sizeof(line), "%d: unit %d alive %d target %d tta %.3f shots %d\n", tick,
                       unit->id, unit->alive ? 1 : 0, unit->targetId, F64(unit->tta), unit->shotsFired);
         log += line;
      }
      for (ObjectBase* object : stateRef->objects)
         if (object->objectType == OT_Bullet)
         {
            const Bullet* bullet = static_cast<const Bullet*>(object);
            std::snprintf(line, sizeof(line), "%d: bullet %d at %.3f %.3f lethal %d\n", tick, bullet->id,
                          F64(bullet->getPosition().x), F64(bullet->getPosition().y), bullet->lethal ? 1 : 0);
            log += line;
         }
   }
   return log;
}

// Neither unit is given a target: they find each other in their own ticks, and the whole course of
// the duel has to come out as the same text in each mode.
TEST_F(Fire, DuelsPlayTheSameHoweverTheyAreStepped)
{
   gun->bulletsBeforeHit = 2;
   gun->stanceStandingStillAdd = 400;
   gun->newTargetAdd = 200;
   gun->timeBetweenRounds = 300;
   for (bool lowWall : {false, true})
   {
      std::string reference;
      const struct
      {
         S32 copyEvery;
         // The first mode supplies the reference and the second repeats it, to show that the seed
         // alone fixes the duel. The third swaps in copies of the state, and the fourth runs as
         // real ticks, whose effects must not reach the match.
         bool realTicks;
      } modes[] = {{0, false}, {0, false}, {7, false}, {0, true}};
      for (const auto& mode : modes)
      {
         // State, time and seed all start afresh for each mode, as any of them left over from the
         // last run would change the log.
         state = new TurnState();
         manager->setTurnState(state);
         manager->playbackTime = 0.0f;
         manager->reseedRandom(4242);
         if (lowWall)
            state->terrain->walls.push_back(GameTest::makeBoxWall(390, 440, 20, 120, true));
         addUnit(1, 1, Point2F(100, 500), 90.0f, gun);
         addUnit(2, 2, Point2F(700, 510), 270.0f, gun);
         // The units got their ids by hand, so the counter is set again from the objects present.
         // Bullet ids appear in the log and have to start from the same number in each mode.
         manager->recomputeNextObjectId();
         TurnState* running = state.get();
         const std::string log = runDuel(running, manager, mode.copyEvery, mode.realTicks);
         // After copying, the state in use is no longer the one this fixture holds, so it takes
         // over the last one.
         state = running;
         if (reference.empty())
         {
            // Setting this environment variable prints the reference duel, which helps when a log
            // differs.
            if (std::getenv("VL2_PRINT_DUEL"))
               std::fputs(log.c_str(), stdout);
            reference = log;
            // Somebody fires and somebody dies within the 157 ticks.
            EXPECT_NE(log.find("alive 0"), std::string::npos) << lowWall;
         }
         else
            EXPECT_EQ(log, reference)
                << "low wall " << lowWall << " copy " << mode.copyEvery << " real " << mode.realTicks;
      }
   }
}
} // namespace

namespace
{
// Shooter and target stand 300 units apart on one line, with the wall somewhere between them.
// Among standing units a low wall covers more the closer it is to the target: 0 at x 120, 0.3 at
// 240 and 0.6 at 370. Ducking close behind it gives full cover to either side.
TEST_F(Fire, CoverFromWallsStancesAndARunningTarget)
{
   const struct
   {
      const char* name;
      // Zero stands for no wall at all.
      F32 wallX;
      bool low;
      S32 shooterStance;
      S32 targetStance;
      F32 cover;
   } cases[] = {
       {"open ground", 0.0f, false, 0, 0, 0.0f},
       {"full wall", 250.0f, true, 0, 0, 0.0f},
       {"low wall by the target", 370.0f, true, 0, 0, 0.6f},
       {"low wall by the shooter", 120.0f, true, 0, 0, 0.0f},
       {"low wall halfway", 240.0f, true, 0, 0, 0.3f},
       {"both ducking", 240.0f, true, 1, 1, 1.0f},
       {"target ducking close behind it", 370.0f, true, 0, 1, 1.0f},
       {"target ducking far from it", 120.0f, true, 0, 1, 0.0f},
       {"shooter ducking close behind it", 120.0f, true, 1, 0, 1.0f},
   };
   for (const auto& c : cases)
   {
      state = new TurnState();
      manager->setTurnState(state);
      if (c.wallX > 0.0f)
         state->terrain->walls.push_back(
             GameTest::makeBoxWall(c.wallX, 400, 10, 200, std::string(c.name) != "full wall"));
      GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500), 90.0f, gun);
      GamePlayer* target = addUnit(2, 2, Point2F(400, 500), 270.0f, gun);
      shooter->stance = c.shooterStance;
      target->stance = c.targetStance;
      // The full wall is recognised by the name of its row: it is built without the low setting
      // and gives complete cover, whatever the cover column holds.
      const F32 expected = std::string(c.name) == "full wall" ? 1.0f : c.cover;
      EXPECT_FLOAT_EQ(shooter->coverFraction(target, false), expected) << c.name;
   }

   // Running across the line of sight adds cover: half the run range gives half the value.
   state = new TurnState();
   manager->setTurnState(state);
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500), 90.0f, gun);
   GamePlayer* target = addUnit(2, 2, Point2F(400, 500), 270.0f, gun);
   manager->kRunCoverRange = 4.0f;
   manager->kRunCoverVal = 0.5f;
   // The line of sight runs along x, so only the y part of 2 crosses it. That is half of the range
   // of 4 and gives half of 0.5, which is 0.25.
   target->velocity = Point2F(1.0f, 2.0f);
   EXPECT_FLOAT_EQ(shooter->coverFraction(target, false), 0.25f);
   // Outside the view cone there is no cover to speak of.
   shooter->rotation = 270.0f;
   EXPECT_EQ(shooter->coverFraction(target, false), 0.0f);
   manager->kRunCoverRange = 0.0f;
   manager->kRunCoverVal = 0.0f;
}

// The mate looks along x while the enemy stands 900 units off in y, so what it learns comes from
// the seer.
TEST_F(Fire, SeenEnemiesArePassedOnToTheTeamAfterTheBroadcastTime)
{
   gun->awareBroadcastTime = 64;
   GamePlayer* seer = addUnit(1, 1, Point2F(100, 500), 90.0f, gun);
   GamePlayer* mate = addUnit(2, 1, Point2F(100, 600), 90.0f, gun);
   GamePlayer* enemy = addUnit(3, 2, Point2F(100, 1500), 0.0f, gun);
   mate->aware = false;
   seer->becomeAwareOf(enemy->id, true);
   S32 ticks = 0;
   // The limit of 10 ticks keeps a broadcast that never comes from hanging the test.
   while (!mate->aware && ticks < 10)
   {
      manager->playbackTime += 32.0f;
      state->tick();
      ticks++;
   }
   // The ticks fall at 32, 64 and 96 ms after the sighting. At 64 the time is reached but not
   // passed, so the third tick is the first to pass it on.
   EXPECT_EQ(ticks, 3) << "more than 64 ms after the sighting";
   EXPECT_EQ(mate->awareOfIds.size(), 1u);
   // The pending entry goes to zero once the sighting has been handed on, so it is not sent again.
   EXPECT_EQ(seer->awareBroadcastPending[0], 0);
}
} // namespace

namespace
{
// The hook is a plain function with nowhere else to count, so the number is kept here and a test
// has to zero it first.
S32 gStoppedMuzzleEffects = 0;

// Stands in for a model's node lookup. It answers for kind 2 alone; for other kinds it returns
// false and leaves the matrix as it was, as if the model had no such node.
bool muzzleAtOneTwoThree(const GamePlayer&, S32 kind, MatrixF& out)
{
   if (kind != 2)
      return false;
   out.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   return true;
}

void countStoppedMuzzleEffect(GamePlayer&)
{
   gStoppedMuzzleEffects++;
}

// An empty object that a unit's display link can point to; the tests need the link to be set, not
// anything behind it.
struct Shown : public WeakRefBase
{
};
} // namespace

// On a real tick the flash goes to the scripts at the model's muzzle when the unit has a model, at
// the estimate otherwise, and the effect the scripts started on the unit stops either way.
TEST_F(Fire, TheMuzzleFlashStartsAtTheModelsMuzzle)
{
   DeathEffectHooks& hooks = deathEffectHooks();
   // The hooks are one table shared by the whole program, so a full copy is kept and written back
   // at the end.
   const DeathEffectHooks saved = hooks;
   hooks.nodeTransform = muzzleAtOneTwoThree;
   hooks.stopMuzzleEffect = countStoppedMuzzleEffect;
   gStoppedMuzzleEffects = 0;
   Con::evaluateScript(
       "function spawnMuzzleflash(%id, %x, %y, %z, %h, %db) { $flashAt = %x SPC %y SPC %z; }");
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500), 90.0f, gun);
   GamePlayer* target = addUnit(2, 2, Point2F(600, 500), 270.0f, gun);
   shooter->setTarget(target, false);
   manager->duringRealTick = true;
   Shown model;
   // Taken before the shots, in the same form in which the script stub joins its three numbers.
   const Point3F estimate = shooter->getEstimatedMuzzleTransform().getPosition();
   char estimated[96];
   std::snprintf(estimated, sizeof(estimated), "%g %g %g", double(estimate.x), double(estimate.y),
                 double(estimate.z));
   const struct
   {
      const char* what;
      bool shown;
      std::string at;
   } rows[] = {
       {"without a model: the estimate", false, estimated},
       {"with a model: its muzzle", true, "1 2 3"},
   };
   for (const auto& row : rows)
   {
      shooter->displayLink = row.shown ? &model : nullptr;
      // Cleared before each shot, so that a flash that never came cannot pass with the last row's
      // position.
      Con::evaluateScript("$flashAt = \"\";");
      shooter->fire(false, Point2F());
      EXPECT_EQ(std::string(Con::readVariable("$flashAt")), row.at) << row.what;
   }
   // One stop for each of the two shots, with and without a model.
   EXPECT_EQ(gStoppedMuzzleEffects, 2);
   // The model is a local object, so the link is cut before it goes out of scope.
   shooter->displayLink = nullptr;
   manager->duringRealTick = false;
   hooks = saved;
}

// Bullets leave from the shown model's weapon node; without a model a pistol's from 2.5 above the
// ground, a minigun's from the ground and a gun's from the estimated muzzle.
TEST_F(Fire, BulletsStartAtTheHeightOfTheModelsWeaponNode)
{
   DeathEffectHooks& hooks = deathEffectHooks();
   const DeathEffectHooks saved = hooks;
   hooks.nodeTransform = muzzleAtOneTwoThree;
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500), 90.0f, gun);
   GamePlayer* target = addUnit(2, 2, Point2F(600, 500), 270.0f, gun);
   // The gun row expects exactly this height when no model is shown.
   const F32 estimate = shooter->getEstimatedMuzzleTransform().getPosition().z;
   const struct
   {
      const char* what;
      S32 projectileType;
      F32 withoutModel;
   } rows[] = {
       {"pistol", GPPT_Pistol, 2.5f},
       {"minigun", GPPT_MiniGun, 0.0f},
       {"gun", GPPT_Bullet, estimate},
   };
   Shown model;
   for (const auto& row : rows)
      for (bool shown : {false, true})
      {
         gun->projectileType = row.projectileType;
         gun->weaponArg1 = 300.0f;
         gun->weaponArg2 = 30.0f;
         // Each shot starts without a melee in progress, whatever the shot before it left behind.
         shooter->meleeActive = false;
         shooter->displayLink = shown ? &model : nullptr;
         shooter->setTarget(target, false);
         // Nothing steps the bullets here, so they pile up over the rows and the new one is found
         // by counting before and after.
         const U32 before = bullets().size();
         shooter->fire(false, Point2F(600, 500));
         Vector<Bullet*> made = bullets();
         ASSERT_EQ(made.size(), before + 1) << row.what;
         // With a model the height is 3, the z of the point (1, 2, 3) that the hook gives, for
         // each projectile type.
         EXPECT_FLOAT_EQ(made.last()->height, shown ? 3.0f : row.withoutModel)
             << row.what << (shown ? " with a model" : " without a model");
      }
   shooter->displayLink = nullptr;
   hooks = saved;
}

namespace
{
struct ShownModel : public WeakRefBase
{
};

// A chain killer turning on its next target draws the aim line and plays its weapon's sound, on a
// real tick of a unit that is shown; a replayed tick draws nothing.
TEST_F(Fire, AChainKillersNextTargetIsShownOnARealTick)
{
   gun->chainKiller = true;
   gun->weaponTypeValue = 2;
   // The aim line stub keeps the unit's id, the end point and the time, parted by bars, and leaves
   // out the start, heading and datablock.
   Con::evaluateScript("$aimLines = \"\"; $sounds = \"\";"
                       "function spawnUnitAimLine(%id, %from, %to, %heading, %data, %tta)"
                       "{ $aimLines = $aimLines @ %id @ \"|\" @ %to @ \"|\" @ %tta @ \";\"; }"
                       "function sfxPlayWithPos(%name, %x, %y) { $sounds = $sounds @ %name @ \";\"; }");
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500), 90.0f, gun);
   GamePlayer* first = addUnit(2, 2, Point2F(600, 500), 270.0f, gun);
   GamePlayer* second = addUnit(3, 2, Point2F(600, 700), 270.0f, gun);
   ShownModel model;
   shooter->displayLink = &model;
   manager->duringRealTick = false;
   shooter->setTarget(first, false);
   // The target is dropped between two targets, so each one is a new acquisition.
   shooter->setTarget(nullptr, false);
   shooter->setTarget(second, false);
   // The next target of a chain costs a single tick of 32 ms. This holds on the replayed tick too,
   // as it belongs to the match and not to the display.
   EXPECT_FLOAT_EQ(shooter->tta, 32.0f);
   EXPECT_STREQ(Con::readVariable("$aimLines"), "") << "not on a replayed tick";
   shooter->setTarget(nullptr, false);
   manager->duringRealTick = true;
   shooter->setTarget(first, false);
   manager->duringRealTick = false;
   // The scripts get the time in seconds, 32 ms as 0.032. There is one entry only, so the two
   // earlier targets drew nothing.
   EXPECT_STREQ(Con::readVariable("$aimLines"), "1|600 500|0.032;");
   EXPECT_STREQ(Con::readVariable("$sounds"), "vl2Audio_level_sniper_laser;");
   shooter->displayLink = nullptr;
   Con::evaluateScript("$aimLines = \"\"; $sounds = \"\";");
}
} // namespace

// How far a shot's alarm carries among civilians, and whether they must see the shooter, by weapon.
TEST_F(Fire, TheCivilianAlarmOfAShotDependsOnTheWeapon)
{
   // A wall north of the shooter hides a civilian standing behind it.
   state->terrain->walls.push_back(GameTest::makeBoxWall(50, 560, 100, 10));
   // The open positions come in pairs around each limit, with the shooter at x 100: gunfire is
   // noticed at 780 units and not at 820, a flame at 580 and not at 620, a melee strike at 380 and
   // not at 420. The civilian at (100, 700) is only 200 units away but behind the wall, so it
   // panics just for weapons that need no line of sight.
   const struct
   {
      S32 projectileType;
      Point2F civilianAt;
      bool panics;
   } cases[] = {
       {GPPT_Bullet, Point2F(880, 500), true},   {GPPT_Bullet, Point2F(920, 500), false},
       {GPPT_Bullet, Point2F(100, 700), true},   {GPPT_Rocket, Point2F(880, 500), true},
       {GPPT_Flame, Point2F(680, 500), true},    {GPPT_Flame, Point2F(720, 500), false},
       {GPPT_Melee, Point2F(480, 500), true},    {GPPT_Melee, Point2F(520, 500), false},
       {GPPT_Melee, Point2F(100, 700), false},   {GPPT_Grenade, Point2F(880, 500), true},
       {GPPT_Grenade, Point2F(100, 700), false}, {GPPT_Mine, Point2F(100, 700), false},
       {GPPT_Shield, Point2F(150, 500), false},
   };
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500), 90.0f, gun);
   GamePlayer* civilian = addUnit(9, 3, Point2F(), 270.0f, gun);
   civilian->panicType = 1;
   // With a full circle of vision only distance and the wall decide, not the way the civilian
   // faces.
   civilian->visionAngle = 360.0f;
   for (const auto& c : cases)
   {
      gun->projectileType = c.projectileType;
      civilian->setPosition(c.civilianAt);
      civilian->panicking = false;
      // A start time of -1 means no panic yet, and it has to be set back or one row's panic would
      // count for the next.
      civilian->panicStartTime = -1.0f;
      shooter->meleeActive = false;
      shooter->fire(true, Point2F(100, 900));
      EXPECT_EQ(civilian->panicStartTime != -1.0f, c.panics)
          << "projectile type " << c.projectileType << " at " << c.civilianAt.x << " " << c.civilianAt.y;
   }
}

// A loud shot wakes every unaware enemy when any fire trips the alarm, and ends every truce with the
// other side but the civilians', a side unit's side status with it.
TEST_F(Fire, AShotWakesTheOtherSideAndEndsItsTruces)
{
   const bool savedTrips = gcmStealthAnyFireTripsAlarm;
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500), 90.0f, gun);
   GamePlayer* enemy = addUnit(2, 2, Point2F(100, 1500), 0.0f, gun);
   GamePlayer* sideUnit = addUnit(3, 2, Point2F(300, 1500), 0.0f, gun);
   GamePlayer* mate = addUnit(4, 1, Point2F(100, 1600), 0.0f, gun);
   GamePlayer* civilian = addUnit(5, 3, Point2F(100, 1700), 0.0f, gun);
   const struct
   {
      bool trips;
      bool silenced;
      // Only a loud shot with the global switched on wakes anyone. The truce checks below are the
      // same in each row, so a silenced shot ends a truce as well.
      bool wakes;
   } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
   for (const auto& c : cases)
   {
      gcmStealthAnyFireTripsAlarm = c.trips;
      gun->silenced = c.silenced;
      for (GamePlayer* unit : {enemy, mate, civilian})
      {
         // The last shot woke these units and ended their truces, so each row sets them up again.
         unit->aware = false;
         unit->truce = true;
      }
      sideUnit->truce = true;
      sideUnit->truceSideUnit = true;
      sideUnit->sideStatus = 2;
      shooter->fire(false, Point2F());
      EXPECT_EQ(enemy->aware, c.wakes) << c.trips << c.silenced;
      // Civilians are woken like enemies, although their truce outlasts the shot.
      EXPECT_EQ(civilian->aware, c.wakes) << c.trips << c.silenced;
      EXPECT_FALSE(mate->aware) << "a team mate is never woken";
      EXPECT_FALSE(enemy->truce);
      EXPECT_FALSE(sideUnit->truce);
      EXPECT_EQ(sideUnit->sideStatus, 0) << "the side unit's status ends with its truce";
      EXPECT_TRUE(mate->truce);
      EXPECT_TRUE(civilian->truce) << "the civilians' truce holds";
   }
   gun->silenced = false;
   gcmStealthAnyFireTripsAlarm = savedTrips;
}

// A sniper's trail on a real tick runs level at the model's weapon node, where the bullet leaves.
TEST_F(Fire, ASnipersTrailRunsAtTheWeaponNodesHeight)
{
   DeathEffectHooks& hooks = deathEffectHooks();
   const DeathEffectHooks saved = hooks;
   hooks.nodeTransform = muzzleAtOneTwoThree;
   Con::evaluateScript("function scriptOnFireSniper() {}");
   gun->weaponTypeValue = GPWT_Sniper;
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500), 90.0f, gun);
   GamePlayer* target = addUnit(2, 2, Point2F(600, 500), 270.0f, gun);
   shooter->setTarget(target, false);
   Shown model;
   shooter->displayLink = &model;
   manager->duringRealTick = true;
   shooter->fire(false, Point2F());
   // The trail is read by index below, so the test has to stop here if there is none.
   ASSERT_EQ(shooter->sniperTrails.trails().size(), 1u);
   const SniperTrail* trail = shooter->sniperTrails.trails()[0];
   EXPECT_FLOAT_EQ(trail->start.z, 3.0f);
   EXPECT_FLOAT_EQ(trail->end.z, 3.0f);
   // The trail ends over the target's own position, so only its height comes from the node.
   EXPECT_FLOAT_EQ(trail->end.x, 600.0f);
   EXPECT_FLOAT_EQ(trail->end.y, 500.0f);
   shooter->sniperTrails.clear();
   shooter->displayLink = nullptr;
   manager->duringRealTick = false;
   hooks = saved;
}

// Each weapon tells the scripts it fired through its own function, on real ticks only.
TEST_F(Fire, EachWeaponTellsTheScriptsOnARealTick)
{
   // Each stub adds its word to one variable, so a wrong function or a second call shows up in the
   // text as well as a missing one.
   Con::evaluateScript("$fired = \"\";"
                       "function scriptOnFireRocket() { $fired = $fired @ \"rocket;\"; }"
                       "function scriptOnFireGrenade() { $fired = $fired @ \"grenade;\"; }"
                       "function scriptOnFireBullet() { $fired = $fired @ \"bullet;\"; }"
                       "function scriptOnFireSniper() { $fired = $fired @ \"sniper;\"; }"
                       "function scriptOnFireShotgun() { $fired = $fired @ \"shotgun;\"; }"
                       "function spawnMuzzleflash(%id, %x, %y, %z, %h, %db) {}"
                       "function sfxPlayWithPos(%name, %x, %y) {}");
   gun->weaponArg3 = 200.0f;
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500), 90.0f, gun);
   const struct
   {
      const char* what;
      S32 projectileType;
      S32 weaponType;
      // The pistol and the machine gun share one function. With the same bullet projectile, the
      // weapon type leads to the sniper's or the shotgun's function instead, and the flash bang
      // calls none of the five even on a real tick.
      const char* told;
   } rows[] = {
       {"rocket", GPPT_Rocket, GPWT_MachineGun, "rocket;"},
       {"grenade", GPPT_Grenade, GPWT_MachineGun, "grenade;"},
       {"flash bang", GPPT_FlashBang, GPWT_MachineGun, ""},
       {"pistol", GPPT_Pistol, GPWT_MachineGun, "bullet;"},
       {"machine gun", GPPT_Bullet, GPWT_MachineGun, "bullet;"},
       {"sniper", GPPT_Bullet, GPWT_Sniper, "sniper;"},
       {"shotgun", GPPT_Bullet, GPWT_Shotgun, "shotgun;"},
   };
   for (const auto& row : rows)
   {
      gun->projectileType = row.projectileType;
      gun->weaponTypeValue = row.weaponType;
      for (const bool real : {true, false})
      {
         Con::evaluateScript("$fired = \"\";");
         // The flag is up only during the shot, so the second pass fires the same weapon as a
         // replayed tick and expects silence.
         manager->duringRealTick = real;
         shooter->fire(false, Point2F(100, 900));
         manager->duringRealTick = false;
         EXPECT_STREQ(Con::readVariable("$fired"), real ? row.told : "") << row.what << " real " << real;
      }
   }
   gun->weaponTypeValue = GPWT_MachineGun;
   gun->projectileType = GPPT_Bullet;
   Con::evaluateScript("$fired = \"\";");
}

// With the mission events running, a shot fired inside a node zone tells the scripts the shooter's
// team and the zone's node; a zone that is no node zone, or one elsewhere, tells nothing.
TEST_F(Fire, AShotInANodeZoneTellsTheScripts)
{
   Con::evaluateScript("$nodeFire = \"\"; function unitFireInNodeZone(%team, %node) "
                       "{ $nodeFire = $nodeFire @ %team @ \":\" @ %node @ \" \"; }");
   // This zone covers x 50 to 150 and y 450 to 550, with the shooter at its centre.
   StrongRefPtr<Encounter> encounter = GameTest::setNodeZoneEncounter(manager, RectF(50, 450, 100, 100));
   GamePlayer* shooter = addUnit(1, 2, Point2F(100, 500), 90.0f, gun);
   shooter->fire(false, Point2F());
   EXPECT_EQ(std::string(Con::readVariable("$nodeFire")), "") << "only while the mission events run";
   manager->missionEventsRunThrough = true;
   shooter->fire(false, Point2F());
   manager->missionEventsRunThrough = false;
   // A single entry, though two shots were fired: the one before the mission events ran left
   // nothing behind.
   EXPECT_EQ(std::string(Con::readVariable("$nodeFire")), "2:nodeHere ");
   // The encounter is taken from the manager so that its zones do not outlast this test there.
   manager->setEncounter(nullptr);
}

// The bullet each weapon makes: a rail fired indirectly a penetrating slug, otherwise a gun shot; a
// pistol a bullet that kills the first unit it meets; a knife a strike that is sent as a hit (with
// its console line); a turret always the gun shot of its own bullet type, whatever its projectile.
TEST_F(Fire, EachWeaponMakesItsOwnBullet)
{
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500), 90.0f, gun);
   const struct
   {
      const char* what;
      S32 projectileType;
      // The turret weapon overrides the projectile type, so a rocket turret makes bullet type 7.
      // The other way round does not hold: a turret projectile from a machine gun keeps type 0.
      S32 weaponType;
      bool indirect;
      S32 bulletType;
      bool penetrating;
      bool flagA;
      bool gunShot;
      bool knifeLine;
   } rows[] = {
       {"rail, indirect", GPPT_Rail, GPWT_MachineGun, true, 0, true, false, false, false},
       {"rail, at a target", GPPT_Rail, GPWT_MachineGun, false, 0, false, false, true, false},
       {"pistol", GPPT_Pistol, GPWT_MachineGun, false, 3, false, true, false, false},
       {"knife", GPPT_Melee, GPWT_MachineGun, false, 5, false, false, false, true},
       {"turret with a rocket", GPPT_Rocket, GPWT_Turret, false, 7, false, false, true, false},
       // A turret's projectile type is a gun shot whatever the weapon.
       {"turret shot from a machine gun", GPPT_Turret, GPWT_MachineGun, false, 0, false, false, true, false},
   };
   for (const auto& row : rows)
   {
      gun->projectileType = row.projectileType;
      gun->weaponTypeValue = row.weaponType;
      // Cleared before each shot, since a gun shot in an earlier row would otherwise count for a
      // pistol or knife.
      shooter->firedAGun = false;
      const U32 before = bullets().size();
      VL2Test::ConsoleCapture console;
      shooter->fire(row.indirect, Point2F(100, 900));
      Vector<Bullet*> made = bullets();
      // Each of these weapons makes exactly one bullet per shot, so the last in the list is the
      // one to look at.
      ASSERT_EQ(made.size(), before + 1) << row.what;
      const Bullet* bullet = made.last();
      EXPECT_EQ(bullet->bulletType, row.bulletType) << row.what;
      EXPECT_EQ(bullet->penetrating, row.penetrating) << row.what;
      EXPECT_EQ(bullet->bulletFlag, row.flagA) << row.what;
      EXPECT_EQ(shooter->firedAGun, row.gunShot) << row.what;
      EXPECT_EQ(console.contains("knife fire"), row.knifeLine) << row.what;
   }
   gun->weaponTypeValue = GPWT_MachineGun;
   gun->projectileType = GPPT_Bullet;
}
