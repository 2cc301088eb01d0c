/*
 * Follows a civilian's panic from its cause to the plan it produces. A noise, a death, a thrown
 * object, another panicking civilian or the sight of an enemy writes a start time into
 * panicStartTime, where -1 means none, and a later step of the turn starts the panic. Starting it
 * gives the unit a plan named "panic" that leads to an exit zone, sometimes after a few wander
 * legs. Chances come from a reproducible draw on the turn, so the tests can compute the same
 * numbers beforehand. Other tests cover flame and minigun volumes, which kill over several steps,
 * and which units an exit zone lets out.
 */
#include "game/encounter/encounter.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "game/world/gameTerrain.h"

#include <cmath>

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
      // With full circles here and in civilian(), the way a unit faces does not decide whether it
      // sees something.
      datablock->visAngle = 360.0f;
   }

   // Team 3 is the civilian side. Of the panic types used below, 0 reacts to nothing, 1 reacts to
   // noise and to the sight of an enemy, 2 reacts to noise but not to that sight, and 3 is left
   // alone by a noise.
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
      // Written after civilian() has set team 3, so that the soldier case differs from the first
      // one by its team alone.
      unit->team = c.team;
      unit->hiddenToEmerge = c.hidden;
      manager->playbackTime = 320.0f;
      // The noise is at x 500 and reaches 300 units: 550 and 700 are inside, 900 is not. A chance
      // of 1 makes it certain, so no draw can spoil a case.
      state->alertCivilians(Point2F(500, 1000), 300.0f, c.needsSight, 1.0f);
      EXPECT_EQ(unit->panicStartTime != -1.0f, c.panics) << c.who;
      if (c.panics)
      {
         // The start is put off by zero to nine ticks of 32 ms, so a noise at 320 starts the panic
         // between 320 and 608.
         EXPECT_GE(unit->panicStartTime, 320.0f) << c.who;
         EXPECT_LE(unit->panicStartTime, 320.0f + 9 * 32.0f) << c.who;
      }
      // The old civilian has to leave the turn before it is deleted, and id 7 is then free for the
      // next case.
      state->removeUnit(unit);
      delete unit;
   }
}

// Below certainty a noise alarms only when the reproducible number for the whole playback
// millisecond does not exceed the chance.
TEST_F(Panic, AnUncertainNoiseDrawsTheNumberOfTheCurrentMillisecond)
{
   // The fraction shows that the time is cut, not rounded: 320.75 draws the number for 320, not
   // the one for 321.
   manager->playbackTime = 320.75f;
   const F32 drawn = DedavudeZozoroz::deterministicRandom(state, 320);
   const struct
   {
      F32 chance;
      bool panics;
   } cases[] = {{drawn, true}, {drawn * 0.999f, false}};
   for (const auto& c : cases)
   {
      GamePlayer* unit = civilian(7, Point2F(550, 1000), 1);
      // The clock stands still between the two cases, so both meet the same drawn number. A chance
      // equal to it alarms the civilian, and one a thousandth smaller does not.
      state->alertCivilians(Point2F(500, 1000), 300.0f, false, c.chance);
      EXPECT_EQ(unit->panicStartTime != -1.0f, c.panics) << "chance " << c.chance << " of " << drawn;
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
   // No killer is passed, so the alarm must come from the death itself and not from whoever caused
   // it.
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
   // A second alarm at 96 must not move the time fixed at 64, otherwise repeated noises could put
   // a panic off again and again.
   unit->schedulePanic();
   EXPECT_EQ(unit->panicStartTime, first);
   // The clock goes back to 64 so that stepping begins no later than the scheduled time. The delay
   // is at most nine ticks, so twelve steps are enough to reach it.
   manager->playbackTime = 64.0f;
   for (S32 i = 0; i < 12 && !unit->panicking; i++)
      step();
   EXPECT_TRUE(unit->panicking);
   // Starting the panic uses up the schedule: the time returns to -1 while panicking is set.
   EXPECT_EQ(unit->panicStartTime, -1.0f);
   EXPECT_GE(manager->playbackTime, first);
   // A panicking civilian spreads it to another who sees it.
   GamePlayer* other = civilian(8, Point2F(800, 1000), 2);
   // One step is enough to spread the panic over 300 units, and a civilian of type 2 catches it
   // too.
   step();
   EXPECT_NE(other->panicStartTime, -1.0f);
}

TEST_F(Panic, AThrownObjectIsNotedUnlessItsThrowerIsKnownAndScaresCivilians)
{
   manager->playbackTime = 64.0f;
   GamePlayer* thrower = addUnit(20, 1, Point2F(100, 100));
   // The grenade is never added to the turn. The notice keeps its id, so an object on the stack
   // will do.
   Grenade grenade;
   grenade.id = 21;
   const struct
   {
      const char* who;
      S32 panicType;
      bool knowsThrower;
      bool noted;
      bool panics;
   } cases[] = {
       {"a civilian who panics, thrower unknown", 1, false, true, true},
       {"a civilian who panics, thrower known", 2, true, false, true},
       {"a calm unit, thrower unknown", 0, false, true, false},
       {"a calm unit, thrower known", 0, true, false, false},
   };
   // The units stay in the turn until the test ends, so each needs an id of its own.
   S32 id = 30;
   for (const auto& c : cases)
   {
      GamePlayer* unit = civilian(id++, Point2F(500, 1000), c.panicType);
      // Knowing the thrower suppresses the note but not the fear: the second case leaves no note
      // and still schedules a panic.
      if (c.knowsThrower)
         unit->awareOfIds.push_back(thrower->id);
      unit->noticeThrownObject(thrower, &grenade, 3);
      EXPECT_EQ(unit->grenadeNoticed, c.noted) << c.who;
      // Despite its name, this field takes the id of the thrower, 20. The grenade's own id, 21,
      // goes into noticedGrenadeId. Without a note they stay at 0 and -1.
      EXPECT_EQ(unit->noticedObjectId, c.noted ? thrower->id : 0) << c.who;
      EXPECT_EQ(unit->noticedValue, c.noted ? 3 : 0) << c.who;
      EXPECT_EQ(unit->noticedGrenadeId, c.noted ? grenade.id : -1) << c.who;
      EXPECT_EQ(unit->panicStartTime != -1.0f, c.panics) << c.who;
   }
   // A civilian already panicking is not scheduled again.
   GamePlayer* running = civilian(id++, Point2F(500, 1000), 1);
   running->panicking = true;
   // A null grenade is accepted. The unit has type 1 and would be scheduled if it were not
   // panicking already.
   running->noticeThrownObject(thrower, nullptr, 1);
   EXPECT_EQ(running->panicStartTime, -1.0f);
   // The note lasts the tick it was made in.
   GamePlayer* noted = civilian(id++, Point2F(500, 1000), 0);
   noted->noticeThrownObject(thrower, nullptr, 1);
   ASSERT_TRUE(noted->grenadeNoticed);
   step();
   EXPECT_FALSE(noted->grenadeNoticed);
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
   // Measured from the flamer at 500, 1000 with a reach of 200: this unit is 150 ahead and burns,
   // the next is 150 to the side and outside the spread, the third is 250 ahead and too far. The
   // team mate about 100 ahead burns as well, since the flame spares no friends.
   GamePlayer* ahead = addUnit(2, 2, Point2F(650, 1000));
   GamePlayer* aside = addUnit(3, 2, Point2F(500, 1150));
   GamePlayer* far = addUnit(4, 2, Point2F(750, 1000));
   GamePlayer* mate = addUnit(5, 1, Point2F(600, 1010));
   manager->playbackTime = 32.0f;
   flamer->fire(true, Point2F(700, 1000));
   ASSERT_TRUE(flamer->meleeActive);
   // The end is fixed when the shot is fired: 32 + 320 = 352.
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
   // Enemies and friends are listed apart, by id, on the unit that fired.
   EXPECT_EQ(flamer->meleeKilledEnemyIds, Vector<S32>({2}));
   EXPECT_EQ(flamer->meleeKilledFriendIds, Vector<S32>({5}));
   // Twelve more steps make 13 × 32 = 416 ms since the shot, well past the 320 the volume lasts.
   for (S32 i = 0; i < 12; i++)
      step();
   EXPECT_FALSE(flamer->meleeActive);
   // The unit that was too far now stands within reach and ahead of the flamer, and it lives
   // because the volume has ended.
   far->setPosition(Point2F(600, 1000));
   step();
   EXPECT_TRUE(far->alive);
}
// A volume's sound is one shot at the fire, heard once on a real tick; the unit holds no sound of
// its own, so the volume ends by its time or by the unit moving with nothing left to stop.
TEST_F(Panic, AVolumesSoundIsHeardOnceAndTheVolumeEndsByTimeOrByMoving)
{
   // Replaces the script's sound function with one that appends the name and a semicolon to
   // $sounds, so the string keeps both the order and the number of sounds. A call without a name
   // still leaves its semicolon.
   Con::evaluateScript("$sounds = \"\"; function sfxPlayWithPos(%name, %x, %y)"
                       "{ $sounds = $sounds @ %name @ \";\"; }");
   datablock->weaponArg1 = 200.0f;
   datablock->weaponArg2 = 40.0f;
   datablock->weaponArg3 = 160.0f;
   const struct
   {
      const char* weapon;
      S32 projectileType;
      S32 weaponType;
      const char* heard;
   } rows[] = {
       // The volume's sound, then the shot of the bullet that leaves with it.
       {"minigun", GPPT_MiniGun, GPWT_Minigun, "vl2audio_level_minigun_volume;vl2Audio_level_minigun_fire;"},
       // The flame's fire, then the volume's sound, which a flame has none of.
       {"flame", GPPT_Flame, GPWT_FlameThrower, "vl2audio_level_flame_fire;;"},
   };
   S32 id = 1;
   for (const auto& row : rows)
      for (bool moving : {false, true})
      {
         const std::string what = std::string(row.weapon) + (moving ? ", moving" : ", standing");
         datablock->projectileType = row.projectileType;
         datablock->weaponTypeValue = row.weaponType;
         // Each unit stands 100 further along y and fires along x, so the units left from earlier
         // rounds are not in front of it. That matters because a volume kills team mates too.
         GamePlayer* unit = addUnit(id, 1, Point2F(500, 1000 + 100 * id));
         id++;
         unit->rotation = 90.0f;
         Con::evaluateScript("$sounds = \"\";");
         // The sound is played on a real tick alone, so the flag has to be on before the shot is
         // fired.
         manager->duringRealTick = true;
         unit->fire(true, Point2F(700, unit->getPosition().y));
         ASSERT_TRUE(unit->meleeActive) << what;
         if (moving)
         {
            unit->hasMoveTarget = true;
            unit->moveTarget = unit->getPosition() + Point2F(0, 300);
         }
         step();
         // After one step the standing unit's volume still burns, with 160 ms to last, while the
         // moving unit has already lost both the flag and the volume object.
         EXPECT_EQ(unit->meleeActive, !moving) << what;
         EXPECT_EQ(unit->meleeVolume.get() != nullptr, !moving) << what;
         // Seven steps in all make 224 ms, past the 160, so the standing unit's volume has ended
         // by its time. The sound list is read after them and would show a sound repeated on any
         // step.
         for (S32 i = 0; i < 6; i++)
            step();
         manager->duringRealTick = false;
         EXPECT_FALSE(unit->meleeActive) << what;
         EXPECT_FALSE(unit->meleeVolume) << what;
         EXPECT_STREQ(Con::readVariable("$sounds"), row.heard) << what;
         // The unit stays in the turn for the later rounds, so it is stopped here.
         unit->hasMoveTarget = false;
      }
   Con::evaluateScript("$sounds = \"\";");
}

// Of the units a volume reaches, the invincible, those out of play and the dead are spared; a
// neutral one dies but is listed in neither kill list.
TEST_F(Panic, AVolumeSparesTheInvincibleAndThoseOutOfPlay)
{
   datablock->projectileType = GPPT_Flame;
   datablock->weaponArg1 = 200.0f;
   datablock->weaponArg2 = 90.0f;
   datablock->weaponArg3 = 320.0f;
   GamePlayer* flamer = addUnit(1, 1, Point2F(500, 1000));
   flamer->rotation = 90.0f;
   flamer->visionAngle = 360.0f;
   const struct
   {
      const char* who;
      S32 team;
      bool invincible;
      bool outOfPlay;
      bool dies;
   } victims[] = {
       {"an enemy", 2, false, false, true},
       {"an invincible enemy", 2, true, false, false},
       {"an enemy out of play", 2, false, true, false},
       {"a civilian", 3, false, false, true},
   };
   S32 id = 2;
   Vector<GamePlayer*> units;
   for (const auto& v : victims)
   {
      // Ids 2 to 5 give y 1000, 1020, 1040 and 1060, all 100 ahead of the flamer. The last is
      // about 31 degrees off the axis and 117 away, inside the spread of 90 and the reach of 200,
      // so a survivor was spared and not missed.
      GamePlayer* unit = addUnit(id, v.team, Point2F(600, 960 + 20 * id));
      unit->invincible = v.invincible;
      unit->deactivated = v.outOfPlay;
      units.push_back(unit);
      id++;
   }
   manager->playbackTime = 32.0f;
   flamer->fire(true, Point2F(700, 1000));
   ASSERT_TRUE(flamer->meleeActive);
   step();
   // units and victims run in step: the unit made from a row has that row's index.
   for (U32 i = 0; i < units.size(); i++)
      EXPECT_EQ(units[i]->alive, !victims[i].dies) << victims[i].who;
   EXPECT_EQ(flamer->meleeKilledEnemyIds, Vector<S32>({2})) << "the civilian is in neither list";
   EXPECT_TRUE(flamer->meleeKilledFriendIds.empty());
}

TEST_F(Panic, AFlameReachesOnlyWhatItsUnitNotices)
{
   datablock->projectileType = GPPT_Flame;
   datablock->weaponArg1 = 200.0f;
   datablock->weaponArg2 = 40.0f;
   datablock->weaponArg3 = 320.0f;
   datablock->enemyScanRange = 100.0f;
   // An unaware side unit notices no enemy beyond its scan range, so its flames pass over it.
   GamePlayer* flamer = addUnit(1, 1, Point2F(500, 1000));
   flamer->rotation = 90.0f;
   flamer->visionAngle = 360.0f;
   flamer->sideStatus = 1;
   flamer->aware = false;
   GamePlayer* near = addUnit(2, 2, Point2F(580, 1000));
   GamePlayer* beyond = addUnit(3, 2, Point2F(650, 1000));
   // The rule is asked directly, without a shot. The nearer enemy is 80 away and inside the scan
   // range of 100, the other is 150 away and outside it.
   EXPECT_TRUE(flamer->meleeCanHit(near));
   EXPECT_FALSE(flamer->meleeCanHit(beyond));
   // Nothing but the awareness changes, and the enemy at 150, beyond the scan range, can now be
   // hit.
   flamer->aware = true;
   EXPECT_TRUE(flamer->meleeCanHit(beyond));
}

/// Panic plans in the match: the encounter's exit zones of sides 0, 1 and 30 in three corners.
class PanicPlans : public Panic
{
protected:
   void SetUp() override
   {
      Panic::SetUp();
      encounter = new Encounter();
      manager->setEncounter(encounter);
      exit0 = exitZone("exitZone", 1700, 1700);
      // The zone of side 1 is not kept, because the tests expect a panic plan to end in one of the
      // other two.
      exitZone("exitZone*1", 1700, 100);
      exit30 = exitZone("exitZone*30", 100, 1700);
   }
   void TearDown() override
   {
      manager->setEncounter(nullptr);
      encounter = nullptr;
      Panic::TearDown();
   }

   // The part after the star names the side, and a name without it means side 0. The returned
   // pointer is for asking containsPoint, and the tests never delete it.
   GameTrigger* exitZone(const char* name, F32 x, F32 y)
   {
      GameTrigger* zone = new GameTrigger(name, RectF(x, y, 200, 200));
      encounter->pushTrigger(zone);
      return zone;
   }

   // The trigger covers the square from 0 to 2000 on both axes, so a unit is on a road wherever
   // these tests place it. Call it before the plan is made, since a road rules out wander legs.
   void road()
   {
      encounter->pushTrigger(new GameTrigger("locationType*SLT_Road*1", RectF(0, 0, 2000, 2000)));
   }

   /// The number of wander legs the unit's id draws now.
   S32 legsFor(S32 id) const
   {
      // A draw from 0 to 1 gives 0 to 3 legs: 0.2 gives 0.62 and so none, 0.5 gives 1.55 and so
      // one, and three need a draw of about 0.97 or more.
      return S32(std::floor(3.1f * DedavudeZozoroz::deterministicRandom(state, id * 7)));
   }

   /// An id from 1 up whose draw gives wander legs (or none).
   S32 idWithLegs(bool wanted) const
   {
      for (S32 id = 1; id < 200; id++)
         if ((legsFor(id) > 0) == wanted)
            return id;
      // ADD_FAILURE records the failure and carries on, so a value still has to be returned.
      ADD_FAILURE() << "no id draws " << (wanted ? "wander legs" : "no wander legs");
      return 1;
   }

   // Returns null when the unit has no such plan, which several tests check for.
   Plan* panicPlan(const GamePlayer* unit) const
   {
      return unit->plans.findPlanByName(gInternTable->intern("panic"));
   }

   // The plan must have at least one edge.
   static Point2F endOf(const Plan* plan) { return plan->edges.last()->getEndWaypoint().position; }

   static S32 exitOrders(Plan* plan)
   {
      Vector<Order*> found;
      plan->findOrdersOfType(OT_ExitOrder, found, false, nullptr, false, false, nullptr, false);
      return S32(found.size());
   }

   StrongRefPtr<Encounter> encounter;
   GameTrigger* exit0 = nullptr;
   GameTrigger* exit30 = nullptr;
};

TEST_F(PanicPlans, APanickingUnitOnARoadRunsStraightToAnExitOfSideZeroOrThirty)
{
   road();
   manager->playbackTime = 320.0f;
   GamePlayer* unit = civilian(7, Point2F(1000, 1000), 1);
   const U32 before = unit->plans.size();
   unit->startPanicking(false);
   ASSERT_TRUE(unit->panicking);
   Plan* plan = panicPlan(unit);
   ASSERT_TRUE(plan);
   EXPECT_EQ(unit->plans.getCurrentPlan(), plan);
   EXPECT_EQ(unit->plans.size(), before + 1);
   // A stay, the run and a stay at the exit: no wander legs on a road.
   ASSERT_EQ(plan->edges.size(), 3u);
   EXPECT_EQ(plan->edges[0]->getStartWaypoint().position, Point2F(1000, 1000));
   // Which of the two zones is chosen depends on the draw, so either is accepted. The zone of side
   // 1 is not.
   const Point2F end = endOf(plan);
   EXPECT_TRUE(exit0->containsPoint(end) || exit30->containsPoint(end)) << end.x << "," << end.y;
   EXPECT_EQ(exitOrders(plan), 1);

   // Panicking again switches to the same plan and makes none.
   unit->setCurrentPlan(0);
   unit->startPanicking(false);
   EXPECT_EQ(unit->plans.size(), before + 1);
   EXPECT_EQ(unit->plans.getCurrentPlan(), plan);
}

TEST_F(PanicPlans, OffTheRoadTheUnitFirstWandersAlongTheDiagonal)
{
   manager->playbackTime = 320.0f;
   // No road is laid here, and an id that draws at least one leg is picked, so the round that
   // allows wandering really has legs to check.
   const S32 id = idWithLegs(true);
   const Point2F at(1500, 1500);
   for (bool noWander : {false, true})
   {
      GamePlayer* unit = civilian(id, at, 1);
      unit->createPanicPlan(noWander);
      Plan* plan = panicPlan(unit);
      ASSERT_TRUE(plan);
      EXPECT_TRUE(exit0->containsPoint(endOf(plan)) || exit30->containsPoint(endOf(plan)));
      if (noWander)
         EXPECT_EQ(plan->edges.size(), 3u);
      else
      {
         // Each wander leg is a run and a stay; its target lies on the diagonal behind the start.
         EXPECT_EQ(plan->edges.size(), 3u + 2u * U32(legsFor(id)));
         // Edge 0 is the stay at the start, so edge 1 is the run of the first leg. Its target is
         // moved by the same amount on both axes, by 700 at most and never forward: from 1500 it
         // lies between 800 and 1500.
         const Point2F first = plan->edges[1]->getEndWaypoint().position;
         EXPECT_FLOAT_EQ(first.x - at.x, first.y - at.y);
         EXPECT_LE(first.x, at.x);
         EXPECT_GE(first.x, at.x - 700.0f);
      }
      EXPECT_EQ(exitOrders(plan), 1);
      state->removeUnit(unit);
      delete unit;
   }
}

TEST_F(PanicPlans, AWalledInUnitWhoseWanderFailsLooksForNoExit)
{
   // Four walls leave the unit no free spot but its own: every way out and every wander target
   // fails unless a draw lands within 2 units of it (a draw above 0.997).
   const Point2F at(1000, 1000);
   // The four boxes enclose the square from 990 to 1010 on both axes, with the unit in its middle.
   state->terrain->walls.push_back(GameTest::makeBoxWall(980, 980, 40, 10));
   state->terrain->walls.push_back(GameTest::makeBoxWall(980, 1010, 40, 10));
   state->terrain->walls.push_back(GameTest::makeBoxWall(980, 980, 10, 40));
   state->terrain->walls.push_back(GameTest::makeBoxWall(1010, 980, 10, 40));
   manager->playbackTime = 320.0f;
   // Turns down an id if one of its hundred draws could put a wander target close to the unit. The
   // limit of 0.99 leaves a margin below the 0.997 named above.
   auto farDraws = [&](S32 id)
   {
      for (S32 j = 0; j < 100; j++)
         if (DedavudeZozoroz::deterministicRandom(state, j * id * 7) > 0.99f)
            return false;
      return true;
   };
   for (bool wanders : {true, false})
   {
      S32 id = 1;
      // An id must satisfy both conditions, the wanted kind of legs and no draw that lands near.
      // Reaching 500 means none was found, and the assertion then stops the test before the id is
      // used.
      while (id < 500 && ((legsFor(id) > 0) != wanders || !farDraws(id)))
         id++;
      ASSERT_LT(id, 500);
      GamePlayer* unit = civilian(id, at, 1);
      unit->createPanicPlan(false);
      Plan* plan = panicPlan(unit);
      ASSERT_TRUE(plan);
      EXPECT_EQ(exitOrders(plan), 1);
      if (wanders)
      {
         // A hundred failed attempts use up the exit search's ten: the exit order stays where the
         // unit stands.
         EXPECT_EQ(plan->edges.size(), 1u);
         EXPECT_EQ(endOf(plan), at);
      }
      else
      {
         // Ten failed searches for a way out: the unit walks straight at a point of an exit.
         ASSERT_EQ(plan->edges.size(), 3u);
         EXPECT_TRUE(exit0->containsPoint(endOf(plan)) || exit30->containsPoint(endOf(plan)));
      }
      state->removeUnit(unit);
      delete unit;
   }
}

TEST_F(PanicPlans, APanickingMilitiaManDropsHisPostAndTurnsFriendly)
{
   road();
   GamePlayer* unit = civilian(7, Point2F(1000, 1000), 1);
   unit->militia = true;
   unit->untargetable = true;
   unit->sideStatus = 1;
   unit->aimMode = 2;
   unit->startPanicking(false);
   EXPECT_EQ(unit->aimMode, 0);
   EXPECT_EQ(unit->plans.getCurrentPlan(), panicPlan(unit));
   // The comparison above would also hold if both sides were null, so this line makes sure that
   // the plan exists.
   EXPECT_TRUE(panicPlan(unit));
   EXPECT_FALSE(unit->militia);
   EXPECT_FALSE(unit->untargetable);
   // Unlike other civilians, he is left with the plan but not with the panicking flag. His panic
   // type is cleared too, and a unit of type 0 is not scheduled by a later noise.
   EXPECT_FALSE(unit->panicking);
   EXPECT_EQ(unit->panicType, 0);
   EXPECT_EQ(unit->sideStatus, 0);
   EXPECT_TRUE(unit->friendlyAI);
}

TEST_F(PanicPlans, APanicInACopyOfTheTurnStaysInTheCopy)
{
   // Copies of the turn are stepped on other threads: the copy's unit gets its plan alone, and the
   // live turn makes the same plan from the same draws when it gets there.
   road();
   civilian(7, Point2F(1000, 1000), 1);
   StrongRefPtr<TurnState> copy(new TurnState());
   state->copyTo(*copy);
   GamePlayer* live = state->findUnit(7);
   GamePlayer* copied = copy->findUnit(7);
   ASSERT_TRUE(live && copied && live != copied);
   // The copied unit has to work on the copied turn, so the link is set by hand before it panics.
   copied->turnState = copy.get();
   const U32 before = live->plans.size();
   copied->startPanicking(false);
   ASSERT_TRUE(panicPlan(copied));
   EXPECT_FALSE(panicPlan(live));
   EXPECT_EQ(live->plans.size(), before);
   // The copy went first, and the live unit still gets the same end point, so the result does not
   // depend on how often the numbers were drawn before.
   live->startPanicking(false);
   ASSERT_TRUE(panicPlan(live));
   EXPECT_EQ(endOf(panicPlan(live)), endOf(panicPlan(copied)));
}

TEST_F(PanicPlans, NoExitZoneNoPanicPlan)
{
   // Removes the zones that SetUp pushed. The panic itself still starts and merely has no plan to
   // follow.
   encounter->clear();
   GamePlayer* unit = civilian(7, Point2F(1000, 1000), 1);
   unit->startPanicking(false);
   EXPECT_TRUE(unit->panicking);
   EXPECT_FALSE(panicPlan(unit));
}

TEST_F(PanicPlans, ExitZonesLetOutTheirSide)
{
   // The zone covers x 1000 to 1200 and y 100 to 300, so the cases at 1100, 200 are inside it.
   exitZone("exitZone*2", 1000, 100);
   const struct
   {
      const char* who;
      S32 team;
      S32 projectileType;
      Point2F at;
      bool exits;
   } cases[] = {
       {"anyone through side 0", 1, GPPT_Bullet, Point2F(1800, 1800), true},
       {"team 30 through side 30", 30, GPPT_Bullet, Point2F(200, 1800), true},
       {"an unarmed unit through side 30", 1, GPPT_NoGun, Point2F(200, 1800), true},
       {"an armed unit of team 1 at side 30", 1, GPPT_Bullet, Point2F(200, 1800), false},
       {"team 2 through side 2", 2, GPPT_Bullet, Point2F(1100, 200), true},
       {"team 1 at side 2", 1, GPPT_Bullet, Point2F(1100, 200), false},
       {"anyone outside the zones", 1, GPPT_NoGun, Point2F(1000, 1000), false},
   };
   for (const auto& c : cases)
   {
      // The weapon comes from the fixture's datablock, so it is set anew for each case. It decides
      // at side 30 alone: a unit of team 1 leaves there with no gun and is held back with one.
      datablock->projectileType = c.projectileType;
      GamePlayer* unit = addUnit(7, c.team, c.at);
      EXPECT_EQ(unit->exitThroughExitZone(), c.exits) << c.who;
      // A successful exit marks the unit as escaped and also takes it out of play. A refused one
      // leaves both flags unset.
      EXPECT_EQ(unit->escaped, c.exits) << c.who;
      EXPECT_EQ(unit->deactivated, c.exits) << c.who;
      state->removeUnit(unit);
      delete unit;
   }
}

TEST_F(Panic, ACivilianWhoPanicsAtTheSightOfAnEnemyStartsWhenSeeingOne)
{
   GamePlayer* enemy = addUnit(9, 1, Point2F(600, 1000));
   const struct
   {
      const char* who;
      S32 team;
      bool sideCivilian;
      S32 panicType;
      bool panicking;
      bool panics;
   } cases[] = {
       {"civilian panicking at sight", 3, false, 1, false, true},
       {"side-unit civilian panicking at sight", 2, true, 1, false, true},
       {"civilian panicking at gunfire", 3, false, 2, false, false},
       {"civilian panicking already", 3, false, 1, true, false},
       {"soldier with the panic word", 2, false, 1, false, false},
   };
   manager->playbackTime = 320.0f;
   for (const auto& c : cases)
   {
      GamePlayer* unit = civilian(7, Point2F(500, 1000), c.panicType);
      unit->team = c.team;
      // This flag makes a unit of another side count as a civilian: with it, a unit of team 2 and
      // type 1 is scheduled, and without it the same unit is not.
      unit->civilianSideUnit = c.sideCivilian;
      unit->panicking = c.panicking;
      // The call schedules the panic and does not start it, so the start time is what shows the
      // result.
      unit->primeSeeEnemy(enemy);
      EXPECT_EQ(unit->panicStartTime != -1.0f, c.panics) << c.who;
      state->removeUnit(unit);
      delete unit;
   }
}
} // namespace
