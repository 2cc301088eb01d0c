/*
 * Drives thrown explosives through single game ticks and checks how they fly, bounce, go off and
 * affect units, then checks the throw solver, smoke visibility and copies of a running turn. Tests
 * write weapon values into one shared datablock, launch a grenade that reads them, tick the turn
 * state and look at its object and explosion lists. A tick is 32 ms: a throw of length 1000 starts
 * at 660 units a second, moves 21.12 in its first step and keeps 0.992 of its speed from step to
 * step. Those lists hold plain pointers, so tests that loop over cases remove and delete what one
 * case leaves before the next begins.
 */
#include "console/console.h"
#include "console/scriptEval.h"
#include "core/stream/memStream.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "game/world/sceneryObject.h"

#include <cmath>
#include <memory>

namespace
{
/// Grenades thrown by hand or by a unit's fire across open ground; explosions are counted, not
/// applied.
class Grenades : public GameTest::WalkerFixture
{
protected:
   Grenades() : GameTest::WalkerFixture("fixtureThrower") {}

   // The base SetUp has to run first, because the lines after it use the datablock and state that
   // the base class provides. Tests override single weapon values afterwards, and must do so
   // before they launch.
   void SetUp() override
   {
      GameTest::WalkerFixture::SetUp();
      datablock->weaponArg1 = 100.0f;  // blast radius
      datablock->weaponArg2 = 3000.0f; // fuse
      datablock->weaponArg3 = 600.0f;  // longest throw
      thrower = addUnit(1, 1, Point2F(100, 1000));
      thrower->turnState = state;
   }

   /// A grenade of the class launched by the thrower from the point along the direction.
   template<class T> T* launch(const Point2F& from, const Point2F& direction, F32 length)
   {
      // The turn state is set on the grenade itself because the launch record carries no state.
      // After launch the grenade is in the state's object list, so a caller that wants it gone
      // early must take it off that list before deleting it.
      T* grenade = new T();
      grenade->id = manager->nextObjectId();
      grenade->turnContext = state;
      LaunchRecord record;
      record.shooter = thrower;
      record.start = from;
      record.direction = direction;
      record.throwLength = length;
      grenade->launch(record);
      return grenade;
   }

   // Each tick stands for 32 ms of game time, so a fuse of 100 runs out on the fourth tick, at 128
   // ms.
   void tickObjects(S32 ticks = 1) { GameTest::tickObjects(manager, state, ticks); }
   // Leaves the object list alone, so a grenade still in flight survives this call.
   void clearWallsAndExplosions()
   {
      state->terrain->clearWalls();
      // Clearing the list frees only the pointers, so the explosions are deleted one by one first.
      for (GameExplosion* e : state->explosions)
         delete e;
      state->explosions.clear();
   }
   // Tests ask this before they touch a grenade that may have gone off, since its pointer must not
   // be followed once it has left the list.
   bool listed(const ObjectBase* object) const { return GameTest::isListed(state, object); }

   GamePlayer* thrower = nullptr;
};

TEST_F(Grenades, BouncesKeepOrLoseSpeedByWhatTheyHit)
{
   const struct
   {
      const char* what;
      bool shield;
      // Share of the speed left after the bounce, before the usual loss of the tick.
      F32 keep;
   } cases[] = {{"wall", false, 0.6f}, {"riot shield", true, 1.0f}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      state->terrain->clearWalls();
      GamePlayer* guard = nullptr;
      if (c.shield)
      {
         // A shield raised 20 ahead of a unit facing -x, toward the grenade.
         GamePlayerData* shieldData = new GamePlayerData();
         ASSERT_TRUE(shieldData->registerWithSim());
         // The sim's shutdown deletes it with the root group.
         Sim::rootGroup()->addObject(shieldData);
         shieldData->projectileType = GPPT_Shield;
         shieldData->weaponArg1 = 20.0f;
         shieldData->weaponArg2 = 30.0f;
         // With the shield 20 ahead of x 340, its face is at 320. The grenade starts at 310 and
         // its first step of 21.12 would end at 331.12, so it meets the shield within one tick.
         guard = addUnit(9, 2, Point2F(340, 1000));
         guard->dataBlock = shieldData;
         guard->rotation = -90.0f;
         guard->stationaryTicks = 5;
      }
      else
         state->terrain->walls.push_back(GameTest::makeBoxWall(300, 900, 10, 200));
      // Without the shield, the start at 280 puts the wall's near face at 300 inside the first
      // step, which would end at 301.12.
      const Point2F start(c.shield ? 310.0f : 280.0f, 1000.0f);
      Grenade* grenade = launch<Grenade>(start, Point2F(1, 0), 1000.0f);
      // Copied before the tick, since the bounce overwrites the velocity in place.
      const Point2F before = grenade->velocity;
      tickObjects();
      // From 660 the wall gives -660 * 0.6 * 0.992 = -392.83 and the shield -660 * 0.992 =
      // -654.72, so the loss of the tick applies on top of the bounce.
      EXPECT_NEAR(grenade->velocity.x, -before.x * c.keep * 0.992f, 0.01f);
      EXPECT_NEAR(grenade->velocity.y, 0.0f, 0.01f);
      EXPECT_EQ(grenade->getPosition(), start) << "no move on the bounce tick";
      // A shield turns the grenade back without marking it as bounced; only the wall sets the
      // flag.
      EXPECT_EQ(grenade->hasBounced, !c.shield);
      if (guard)
      {
         // The unit leaves the state before it is deleted, so the next case does not tick a dead
         // pointer.
         state->removeUnit(guard);
         delete guard;
      }
      state->objects.remove(grenade);
      delete grenade;
   }
}

TEST_F(Grenades, EarlyInTheFlightLowSeeThroughThingsArePassed)
{
   const struct
   {
      const char* what;
      bool lowWall;
      bool blocking;
      S32 ticksBefore;
      bool passes;
   } cases[] = {
       {"low wall early", true, false, 0, true},
       {"low wall late", true, false, 40, false},
       {"projectile-blocking low wall early", true, true, 0, false},
       {"full wall early", false, false, 0, false},
       {"see-through scenery early", false, false, 0, true},
       {"see-through scenery late", false, false, 40, false},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      state->terrain->clearWalls();
      // Removes the grenade and bench of the case before. The unsigned index is tested before it
      // is lowered, so the body runs from the last object down to 0 and not at all on an empty
      // list.
      for (U32 i = state->objects.size(); i-- > 0;)
         delete state->objects[i];
      state->objects.clear();
      // The case name decides what is built: a name containing "scenery" gets the bench, any other
      // name a wall. Renaming a case can therefore change what it tests.
      const bool scenery = std::string(c.what).find("scenery") != std::string::npos;
      if (scenery)
      {
         SceneryObject* bench = new SceneryObject();
         bench->seeThrough = true;
         bench->setPosition(Point2F(310, 1000));
         // The corners are offsets from the bench's position, so its near side lies at x 300, the
         // same as the near face of the wall.
         bench->buildCollisionFrom({Point2F(-10, -10), Point2F(10, -10), Point2F(10, 10), Point2F(-10, 10)});
         state->objects.push_back(bench);
      }
      else
      {
         WallBase* wall = GameTest::makeBoxWall(300, 900, 10, 200, c.lowWall);
         wall->recordFlag1 = c.blocking;
         state->terrain->walls.push_back(wall);
      }
      // A length of 800 gives 528 units a second, so the first step runs from 290 to 306.9 and
      // crosses x 300.
      Grenade* grenade = launch<Grenade>(Point2F(290, 1000), Point2F(1, 0), 800.0f);
      // Puts the grenade at a later point of its flight without moving it: 40 ticks take 1.28 off
      // the loft, and the obstacle is still met in the very next step.
      grenade->loft -= 0.032f * F32(c.ticksBefore);
      tickObjects();
      // A bounce reverses x, so the sign alone tells passing from bouncing.
      EXPECT_EQ(grenade->velocity.x > 0.0f, c.passes);
   }
}

TEST_F(Grenades, FuseImpactAndExplosionsSetItOffOnce)
{
   const struct
   {
      const char* what;
      F32 fuse;
      bool onImpact;
      bool explosionAhead;
      // The tick on which the elapsed time first exceeds the fuse: 32 for a fuse of 0, and 128 on
      // tick 4 for a fuse of 100, since 96 on tick 3 is still short.
      S32 explodesOnTick;
   } cases[] = {
       {"fuse 0", 0.0f, false, false, 1},
       {"fuse 100", 100.0f, false, false, 4},
       {"impact", 3000.0f, true, false, 1},
       {"explosion ahead", 3000.0f, false, true, 1},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      clearWallsAndExplosions();
      datablock->weaponArg2 = c.fuse;
      datablock->explodeOnImpact = c.onImpact;
      if (c.onImpact)
         state->terrain->walls.push_back(GameTest::makeBoxWall(300, 900, 10, 200));
      Grenade* grenade = launch<Grenade>(Point2F(280, 1000), Point2F(1, 0), 1000.0f);
      if (c.explosionAhead)
      {
         // The result is not kept because the constructor enters the explosion in the state's
         // list, which the next line confirms.
         new GameExplosion(*state, Point2F(290, 1000), 0.0f, 0.0f, 1000.0f, nullptr, nullptr);
         ASSERT_EQ(state->explosions.size(), 1u);
      }
      // Counted here so that the explosion placed ahead is not taken for the grenade's own.
      const U32 explosionsBefore = state->explosions.size();
      S32 tick = 0;
      // The limit of 10 ends the loop if the grenade fails to go off; the tick count then fails
      // the check below.
      while (listed(grenade) && tick < 10)
      {
         tick++;
         // A fuse of 0 on the impact tick would set it off twice without the guard.
         tickObjects();
      }
      EXPECT_EQ(tick, c.explodesOnTick);
      // Exactly one more explosion shows that two causes on the same tick do not set the grenade
      // off twice.
      ASSERT_EQ(state->explosions.size(), explosionsBefore + 1);
      GameExplosion* blast = state->explosions.last();
      EXPECT_EQ(blast->outerRadius, 100.0f);
      EXPECT_EQ(blast->life, 500.0f);
      EXPECT_EQ(blast->shooterId, thrower->id);
   }
   datablock->explodeOnImpact = false;
}

// The step's hits are taken nearest first: an explosion behind a wall is not reached, the wall
// turns the grenade back; one before the wall sets it off.
TEST_F(Grenades, AnExplosionCountsOnlyBeforeTheFirstBlockingHit)
{
   const struct
   {
      const char* what;
      F32 explosionX;
      bool explodes;
   } cases[] = {{"explosion before the wall", 295.0f, true}, {"explosion behind the wall", 301.5f, false}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      clearWallsAndExplosions();
      state->terrain->walls.push_back(GameTest::makeBoxWall(300, 900, 10, 200));
      new GameExplosion(*state, Point2F(c.explosionX, 1000), 0.0f, 0.0f, 1000.0f, nullptr, nullptr);
      Grenade* grenade = launch<Grenade>(Point2F(280, 1000), Point2F(1, 0), 1000.0f);
      tickObjects();
      // The explosion placed by the test is counted too: 2 means the grenade added its own, 1
      // means it did not.
      EXPECT_EQ(state->explosions.size(), c.explodes ? 2u : 1u);
      EXPECT_EQ(listed(grenade), !c.explodes);
      // An exploded grenade must not be read again. The second condition also skips the rest when
      // the check above has already failed.
      if (c.explodes || !listed(grenade))
         continue;
      EXPECT_LT(grenade->velocity.x, 0.0f);
      EXPECT_TRUE(grenade->hasBounced);
      state->objects.remove(grenade);
      delete grenade;
   }
}

TEST_F(Grenades, AFiringFlameOrMinigunVolumeSetsItOff)
{
   // A unit ahead of the flight facing back along it (heading -90 faces -x): its volume reaches
   // 100 units, so the grenade's first step (x 280 to 301) lies in it.
   GamePlayerData* fireData = new GamePlayerData();
   ASSERT_TRUE(fireData->registerWithSimNamed("fixtureGrenadeStopFlame"));
   fireData->weaponArg1 = 100.0f;
   fireData->weaponArg2 = 60.0f;
   fireData->penetrates = true;
   const struct
   {
      const char* what;
      bool firing;
      // Strikes already made in the current attack. With 0 or 1 the volume still stops a grenade;
      // with 2 it no longer does, even though the attack is still active.
      S32 strikes;
      bool explodes;
   } cases[] = {
       {"firing", true, 0, true},
       {"firing, one strike made", true, 1, true},
       {"firing, two strikes made", true, 2, false},
       {"not firing", false, 0, false},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      // A blast left by an earlier case would set the grenade off by itself.
      for (GameExplosion* e : state->explosions)
         delete e;
      state->explosions.clear();
      GamePlayer* gunner = addUnit(5, 2, Point2F(380, 1000));
      gunner->dataBlock = fireData;
      gunner->rotation = -90.0f;
      gunner->meleeActive = c.firing;
      gunner->meleeStrikes = c.strikes;
      gunner->turnState = state;
      Grenade* grenade = launch<Grenade>(Point2F(280, 1000), Point2F(1, 0), 1000.0f);
      tickObjects();
      EXPECT_EQ(state->explosions.size(), c.explodes ? 1u : 0u);
      EXPECT_EQ(listed(grenade), !c.explodes);
      if (!c.explodes)
      {
         // A full first step of 21.12, ending at 301.12, shows that the grenade was neither
         // stopped nor turned back.
         EXPECT_NEAR(grenade->getPosition().x, 280.0f + 660.0f * 0.032f, 0.01f) << "it flew on";
      }
      if (listed(grenade))
      {
         state->objects.remove(grenade);
         delete grenade;
      }
      state->removeUnit(gunner);
      delete gunner;
   }
   // Deleted only after the last gunner using it is gone; the shield data of the bounce test is
   // left to the root group instead.
   fireData->deleteObject();
}

TEST_F(Grenades, APreviewFlightTouchesNothing)
{
   state->terrain->walls.push_back(GameTest::makeBoxWall(300, 900, 10, 200));
   datablock->weaponArg2 = 640.0f;
   // A preview does not enter the state's object list, so the test owns it and frees it through
   // this pointer.
   std::unique_ptr<Grenade> preview(new Grenade());
   preview->turnContext = state;
   LaunchRecord record;
   record.shooter = thrower;
   record.start = Point2F(200, 1000);
   record.direction = Point2F(1, 0);
   record.throwLength = 1000.0f;
   // Runs the whole flight in one call and returns the number of ticks. Tick 20 ends at 640 ms,
   // which equals the fuse and does not yet end the flight.
   const S32 ticks = preview->simulateFlight(record);
   EXPECT_EQ(ticks, 21); // 672 ms is the first elapsed time past the fuse
   EXPECT_TRUE(preview->finished);
   EXPECT_TRUE(state->objects.empty());
   EXPECT_TRUE(state->explosions.empty());
   ASSERT_EQ(preview->previewPoints.size(), 1u);
   // In open ground the grenade would be past x 300 after five ticks, so a point short of it shows
   // that the preview does take the wall into account.
   EXPECT_LT(preview->previewPoints[0].x, 300.0f);
   EXPECT_TRUE(manager->deleteList().empty());
}

TEST_F(Grenades, AThrownMineArmsWhenStillAndWaitsForAMovingUnit)
{
   // Becomes the mine's trigger radius.
   datablock->weaponArg4 = 60.0f;
   ThrownMine* mine = launch<ThrownMine>(Point2F(500, 1000), Point2F(1, 0), 100.0f);
   // A mine starts at twice the throw length, while the other kinds start at 0.66 of it.
   EXPECT_EQ(mine->velocity.x, 200.0f);
   GamePlayer* walker = addUnit(2, 2, Point2F(0, 0));
   S32 rolled = 0;
   // The mine arms only once it has rolled to a stop; the limit of 200 ticks keeps a mine that
   // does not arm from hanging the test.
   while (!mine->armed && rolled < 200)
   {
      EXPECT_TRUE(mine->velocity.x > 0.0f || rolled == 0);
      tickObjects();
      rolled++;
   }
   ASSERT_TRUE(mine->armed);
   EXPECT_EQ(mine->velocity, Point2F(0, 0));
   // A unit standing next to it does nothing; the fuse does not apply either.
   walker->setPosition(mine->getPosition() + Point2F(20, 0));
   // At 20 units the walker is well inside the trigger radius of 60, so movement is the only thing
   // missing. The 200 ticks cover 6400 ms, more than twice the fuse of 3000.
   walker->movedThisTick = false;
   tickObjects(200);
   EXPECT_TRUE(listed(mine));
   EXPECT_TRUE(state->explosions.empty());
   walker->movedThisTick = true;
   tickObjects();
   EXPECT_FALSE(listed(mine));
   EXPECT_EQ(state->explosions.size(), 1u);
}

TEST_F(Grenades, CloudsLastTheirTimeAndGasKillsInside)
{
   const struct
   {
      const char* what;
      bool toxic;
      U8 placed;
      bool expires;
      bool kills;
   } cases[] = {
       {"smoke", false, 0, true, false},
       {"placed smoke", false, 1, false, false},
       {"toxic gas", true, 0, true, true},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      GamePlayer* victim = addUnit(5, 2, Point2F(900, 1000));
      CloudGrenade* cloud = nullptr;
      if (c.placed)
      {
         // A placed cloud comes from saved data, not from a throw, so it is made by writing a
         // source grenade to bytes and reading them into a new one.
         SmokeGrenade source;
         source.setPosition(Point2F(900, 1000));
         source.placedCloud = 1;
         source.blastRadius = 100.0f;
         std::string bytes = GameTest::bytesOf([&](Stream& s) { source.write(s); });
         std::unique_ptr<MemStream> reader(GameTest::readerOf(bytes));
         cloud = new SmokeGrenade();
         cloud->turnContext = state;
         ASSERT_TRUE(cloud->read(*reader, 14));
         EXPECT_TRUE(cloud->finished);
         // A duration of -1 marks a cloud that does not run out; the last case column and the 160
         // ticks below check this.
         EXPECT_EQ(cloud->cloudDuration, -1.0f);
         // Reading does not put the cloud in the state, so the test adds it here to have it
         // ticked.
         state->objects.push_back(cloud);
      }
      else
      {
         // With no fuse and a throw length of 0, the cloud opens on the first tick right where it
         // was launched, on top of the victim.
         datablock->weaponArg2 = 0.0f;
         // Both branches of the conditional need one common type, hence the cast to the shared
         // base class.
         cloud = c.toxic ? static_cast<CloudGrenade*>(
                               launch<ToxicGasGrenade>(Point2F(900, 1000), Point2F(1, 0), 0.0f))
                         : launch<SmokeGrenade>(Point2F(900, 1000), Point2F(1, 0), 0.0f);
         tickObjects();
         // Finished means that the flight is over, not that the object is gone: the cloud stays
         // listed until its time is up.
         EXPECT_TRUE(cloud->finished);
      }
      EXPECT_TRUE(cloud->cloud.containsPoint(Point2F(900, 1000)));
      tickObjects();
      EXPECT_EQ(!victim->alive, c.kills);
      // 160 ticks are 5120 ms, long enough for a thrown cloud to run out while the placed one
      // remains.
      tickObjects(160);
      EXPECT_EQ(!listed(cloud), c.expires);
      if (listed(cloud))
      {
         state->objects.remove(cloud);
         delete cloud;
      }
      state->removeUnit(victim);
      delete victim;
      for (GameExplosion* e : state->explosions)
         delete e;
      state->explosions.clear();
   }
}

TEST_F(Grenades, AFlashBangDisorientsTheUnitsThatSeeIt)
{
   datablock->weaponArg2 = 0.0f;
   datablock->weaponArg4 = 7.0f;
   // From the flash at x 520 this unit is 30 away in the open, the next is 70 away behind the wall
   // at 480, and the last is 180 away, outside the blast radius of 100. Only the first meets both
   // conditions.
   GamePlayer* near = addUnit(2, 2, Point2F(550, 1000));
   GamePlayer* behindWall = addUnit(3, 2, Point2F(450, 1000));
   GamePlayer* far = addUnit(4, 2, Point2F(700, 1000));
   state->terrain->walls.push_back(GameTest::makeBoxWall(480, 900, 10, 200));
   FlashBang* flash = launch<FlashBang>(Point2F(520, 1000), Point2F(1, 0), 0.0f);
   tickObjects();
   EXPECT_FALSE(listed(flash));
   EXPECT_EQ(near->disorientation, 7.0f);
   EXPECT_EQ(behindWall->disorientation, 0.0f);
   EXPECT_EQ(far->disorientation, 0.0f);
   // A flash-bang disorients without leaving an explosion in the state.
   EXPECT_TRUE(state->explosions.empty());
}

TEST_F(Grenades, FiringThrowsTheKindOfTheWeaponTowardThePoint)
{
   const struct
   {
      S32 projectileType;
      S32 objectType;
      F32 startHeight;
   } cases[] = {
       {GPPT_Grenade, OT_Grenade, 40.0f},          {GPPT_FlashBang, OT_FlashBang, 0.0f},
       {GPPT_ThrownMine, OT_ThrownMine, 0.0f},     {GPPT_ToxicGasGrenade, OT_ToxicGasGrenade, 0.0f},
       {GPPT_SmokeGrenade, OT_SmokeGrenade, 0.0f},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.projectileType);
      datablock->projectileType = c.projectileType;
      // The point is 1000 units away along +y, beyond the longest throw, so the cut to that limit
      // is tested as well.
      thrower->fire(true, Point2F(100, 2000));
      ASSERT_FALSE(state->objects.empty());
      // The newest object is the one just thrown, because objects of earlier cases stay in the
      // list. The cast works for all five kinds since they share this base class.
      Grenade* grenade = dynamic_cast<Grenade*>(state->objects.last());
      ASSERT_NE(grenade, nullptr);
      EXPECT_EQ(grenade->objectType, c.objectType);
      EXPECT_EQ(grenade->launchHeight, c.startHeight);
      EXPECT_EQ(thrower->thrownGrenadeIds.last(), grenade->id);
      // The throw is cut to the longest throw, 600, and heads along +y.
      const F32 factor = c.projectileType == GPPT_ThrownMine ? 2.0f : 0.66f;
      EXPECT_NEAR(grenade->velocity.y, 600.0f * factor, 0.01f);
      EXPECT_NEAR(grenade->velocity.x, 0.0f, 0.01f);
   }
   // One id per throw; the list keeps growing over the cases.
   EXPECT_EQ(thrower->thrownGrenadeIds.size(), 5u);
}

TEST_F(Grenades, CopiesCarryTheFlight)
{
   datablock->weaponArg4 = 33.0f;
   ThrownMine* mine = launch<ThrownMine>(Point2F(500, 1000), Point2F(0, 1), 50.0f);
   // Flying a few ticks first moves the flight values off their launch values, so a copy that was
   // merely launched afresh would not match.
   tickObjects(3);
   std::unique_ptr<ObjectBase> copy(cloneObjectOfType(OT_ThrownMine, mine));
   ThrownMine* copied = dynamic_cast<ThrownMine*>(copy.get());
   ASSERT_NE(copied, nullptr);
   EXPECT_EQ(copied->elapsed, mine->elapsed);
   EXPECT_EQ(copied->loft, mine->loft);
   EXPECT_EQ(copied->triggerRadius, 33.0f);
   EXPECT_EQ(copied->velocity, mine->velocity);
   EXPECT_EQ(copied->projectileType, 7);
   // The shooter is held as an id, not as a pointer.
   EXPECT_EQ(copied->shooter, thrower->id);
}
} // namespace

namespace
{
TEST_F(Grenades, TravelFollowsTheFuseAndTheBounceLoss)
{
   const struct
   {
      F32 fuse;
      F32 speed;
      bool bounce;
      // Distance along the path at which the bounce happens; cases without a bounce pass -1.
      F32 bounceAt;
      // A started 32 ms step counts in full: a fuse of 32 gives one step and 33 already two, while
      // 0.9 gives none. A bounce at 10 falls in the first step, so the second shrinks to 0.6 of
      // its length, 33.69 in all. A bounce at 30 falls in the second and last step, so nothing is
      // lost and the travel stays 42.07.
      F32 travel;
   } cases[] = {
       {0.0f, 1000.0f, false, -1.0f, 0.0f},
       {0.9f, 1000.0f, false, -1.0f, 0.0f},
       {32.0f, 1000.0f, false, -1.0f, 21.12f},
       {33.0f, 1000.0f, false, -1.0f, 21.12f + 21.12f * 0.992f},
       {64.0f, 1000.0f, false, -1.0f, 21.12f + 21.12f * 0.992f},
       {64.0f, 1000.0f, true, 10.0f, 21.12f + 21.12f * 0.992f * 0.6f},
       {64.0f, 1000.0f, true, 30.0f, 21.12f + 21.12f * 0.992f},
   };
   for (const auto& c : cases)
   {
      datablock->weaponArg2 = c.fuse;
      EXPECT_NEAR(thrower->grenadeTravel(c.speed, c.bounce, c.bounceAt), c.travel, 0.001f)
          << c.fuse << " " << c.bounceAt;
   }
}

TEST_F(Grenades, TheThrowSpeedReachesTheAimOrTheLimit)
{
   datablock->weaponArg2 = 3000.0f;
   datablock->weaponArg3 = 600.0f;
   // The reach at the highest allowed speed, which splits aims that can be met from those that
   // cannot.
   const F32 longest = thrower->grenadeTravel(600.0f, false, -1.0f);
   for (F32 aim : {100.0f, 250.0f, longest - 20.0f})
   {
      const F32 speed = thrower->solveThrowSpeed(aim, false, 0.0f);
      // Feeding the solved speed back into the travel must give the aim again, to within 5 units.
      EXPECT_NEAR(thrower->grenadeTravel(speed, false, aim), aim, 5.0f) << aim;
   }
   // An aim out of reach gives the limit itself and not a failure value, so a caller must check
   // the reach separately.
   EXPECT_EQ(thrower->solveThrowSpeed(longest + 50.0f, false, 0.0f), 600.0f);
   EXPECT_EQ(thrower->solveThrowSpeed(0.0f, false, 0.0f), 0.0f);
   // With a bounce the same aim needs more speed.
   EXPECT_GT(thrower->solveThrowSpeed(100.0f, true, 100.0f), thrower->solveThrowSpeed(200.0f, false, 0.0f));
}

TEST_F(Grenades, AThrowIsFoundOnlyWhereItLandsSafelyNearTheTarget)
{
   datablock->weaponArg2 = 3000.0f;
   datablock->weaponArg3 = 600.0f;
   datablock->projectileType = GPPT_Grenade;
   ASSERT_TRUE(thrower->throwsGrenades());
   // Must be set before the table below, which places its out-of-range target 150 beyond this
   // value.
   thrower->grenadeRange = thrower->grenadeTravel(600.0f, false, -1.0f);
   const struct
   {
      const char* what;
      Point2F target;
      bool found;
   } cases[] = {
       {"in range", Point2F(100, 1400), true},
       {"out of range", Point2F(100, 1000 + thrower->grenadeRange + 150.0f), false},
       {"too close to the thrower", Point2F(160, 1000), false},
   };
   GamePlayer* enemy = addUnit(8, 2, Point2F(0, 0));
   for (const auto& c : cases)
   {
      enemy->setPosition(c.target);
      // Filled in by the search and read only when a throw was found.
      Point2F velocity;
      EXPECT_EQ(thrower->findGrenadeThrow(enemy, state, velocity), c.found) << c.what;
      if (!c.found)
         continue;
      // Toward the target (+y) within the 10-degree heading steps.
      EXPECT_GT(velocity.y, 0.0f) << c.what;
      // The tangent of 10 degrees is about 0.176, so 0.18 allows one heading step to either side
      // plus a little rounding.
      EXPECT_LT(std::fabs(velocity.x), velocity.y * 0.18f) << c.what;
   }
   datablock->projectileType = GPPT_Mine;
   EXPECT_FALSE(thrower->throwsGrenades());
}

TEST_F(Grenades, SmokeHidesWhatLiesBeyondSixtyUnits)
{
   datablock->weaponArg2 = 0.0f;
   SmokeGrenade* smoke = launch<SmokeGrenade>(Point2F(900, 1000), Point2F(1, 0), 0.0f);
   tickObjects();
   ASSERT_TRUE(smoke->finished);
   GamePlayer* viewer = addUnit(2, 2, Point2F(790, 1000));
   viewer->turnState = state;
   // The cloud reaches from x 800 to 1000 and the viewer stands at 790. This point is 61 units
   // from the viewer and hidden; the next is 59 away and seen, although both lie inside the smoke.
   EXPECT_FALSE(viewer->canSee(Point2F(851, 1000), nullptr, true, false, false));
   EXPECT_TRUE(viewer->canSee(Point2F(849, 1000), nullptr, true, false, false));
   // The extra last argument makes the check ignore smoke.
   EXPECT_TRUE(viewer->canSee(Point2F(851, 1000), nullptr, true, false, false, true));
   // The viewer uses the fixture's datablock, so changing it here changes what the viewer can see.
   datablock->canSeeThroughSmoke = true;
   EXPECT_TRUE(viewer->canSee(Point2F(851, 1000), nullptr, true, false, false));
}
} // namespace

namespace
{
TEST_F(Grenades, ACopiedTurnFliesAndEndsTheSameExplosives)
{
   // A grenade that bounces off a wall and explodes, a flash-bang and a thrown mine that rolls to a
   // stop; the copy is taken mid-flight and stepped on its own past the explosions' end.
   state->terrain->walls.push_back(GameTest::makeBoxWall(400, 900, 10, 200));
   // The grenade goes off on tick 16, at 512 ms, and reaches the wall at about tick 9, so both
   // events come after the copy is taken.
   datablock->weaponArg2 = 480.0f;
   datablock->weaponArg4 = 40.0f;
   launch<Grenade>(Point2F(300, 1000), Point2F(1, 0), 600.0f);
   launch<FlashBang>(Point2F(300, 1200), Point2F(0, 1), 300.0f);
   launch<ThrownMine>(Point2F(300, 800), Point2F(0, -1), 100.0f);
   tickObjects(3);
   StrongRefPtr<TurnState> copy = new TurnState();
   state->copyTo(*copy);
   // The two must match before any stepping, or the comparisons in the loop would say nothing
   // about the flight.
   ASSERT_EQ(copy->stateHash(), state->stateHash());
   // 80 ticks are 2560 ms, enough for the grenade to go off and for its explosion, which lives 500
   // ms, to end.
   for (S32 tick = 0; tick < 80; tick++)
   {
      manager->playbackTime += 32.0f;
      state->tick();
      // Objects the original dropped are deleted before the copy ticks, so a copy still leaning on
      // the original's objects would show up here.
      manager->processDeleteList();
      copy->tick();
      // Stops at the first tick that differs, which is where the two turns part.
      ASSERT_EQ(copy->stateHash(), state->stateHash()) << "tick " << tick;
   }
   EXPECT_TRUE(state->explosions.empty());
   EXPECT_TRUE(copy->explosions.empty());
   // The grenade and the flash-bang are gone; the mine remains because no unit moves near it.
   ASSERT_EQ(copy->objects.size(), 1u);
   EXPECT_EQ(copy->objects[0]->objectType, OT_ThrownMine);
}
} // namespace
