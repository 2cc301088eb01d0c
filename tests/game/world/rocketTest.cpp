/*
 * Flies rockets through a turn state and checks what ends them: obstacles, fuses, nearby units,
 * shields, fire, other blasts and the edge of the zone. The fixture supplies a shooter, fire()
 * launches from a chosen point, tickObjects() moves the turn on, and the tests then read the
 * state's object and explosion lists. Starting points are picked so that the deciding event falls
 * inside a known 32-unit step. Rows of a table share one state, so leftovers have to be cleared
 * between them.
 */
#include "console/console.h"
#include "console/scriptEval.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "game/world/sceneryObject.h"

#include <string>

namespace
{
/// Rockets fired along +x from (100, 1000) at 1000 units a second (32 a tick) across the 2000 x
/// 2000 game zone; explosions are counted as the state lists them.
class Rockets : public GameTest::WalkerFixture
{
protected:
   Rockets() : GameTest::WalkerFixture("fixtureRocketeer") {}

   void SetUp() override
   {
      GameTest::WalkerFixture::SetUp();
      datablock->weaponArg1 = 50.0f; // blast radius
      datablock->rocketSpeed = 1000.0f;
      shooter = addUnit(1, 1, Point2F(100, 1000));
      shooter->turnState = state;
   }

   // Launches along +x with the fixture's shooter; a negative fuse never runs out. The rocket is
   // not added to the state here, so launch() has to do it or listed() would not find it.
   Rocket* fire(const Point2F& from, bool ducking = false, bool proximity = false, F32 fuse = -1.0f)
   {
      Rocket* rocket = new Rocket(ducking, proximity, fuse);
      rocket->id = manager->nextObjectId();
      rocket->turnContext = state;
      LaunchRecord record;
      record.shooter = shooter;
      record.start = from;
      record.direction = Point2F(1, 0);
      rocket->launch(record);
      return rocket;
   }

   /// Takes the rocket (when still flying) and every explosion out of the state.
   void clearFlight(Rocket* rocket)
   {
      // An exploded rocket is already off the list and must not be deleted again. Null is not
      // listed either, so passing it clears just the explosions.
      if (listed(rocket))
      {
         state->objects.remove(rocket);
         delete rocket;
      }
      for (U32 i = state->explosions.size(); i-- > 0;)
         delete state->explosions[i];
      state->explosions.clear();
   }

   void tickObjects(S32 ticks = 1) { GameTest::tickObjects(manager, state, ticks); }
   // Also asked about rockets that have already been deleted, so the lookup may only compare
   // addresses and must not read the object.
   bool listed(const ObjectBase* object) const { return GameTest::isListed(state, object); }

   GamePlayer* shooter = nullptr;
};

// Each shot starts at x 290, so one tick takes it to 322, across the obstacle's near side at 310.
// Standing shots pass over low walls and see-through scenery, ducking shots hit both, and
// recordFlag1 makes even a low wall stop a standing shot.
TEST_F(Rockets, LowObstaclesStopOnlyRocketsFiredDucking)
{
   const struct
   {
      const char* what;
      bool ducking;
      bool lowWall;
      bool stopsProjectiles;
      bool explodes;
   } cases[] = {
       {"high wall standing", false, false, false, true},
       {"low wall standing", false, true, false, false},
       {"low wall ducking", true, true, false, true},
       {"low wall that stops projectiles", false, true, true, true},
       {"see-through scenery standing", false, false, false, false},
       {"see-through scenery ducking", true, false, false, true},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      state->terrain->clearWalls();
      for (U32 i = state->objects.size(); i-- > 0;)
         delete state->objects[i];
      state->objects.clear();
      for (U32 i = state->explosions.size(); i-- > 0;)
         delete state->explosions[i];
      state->explosions.clear();
      // The label decides the obstacle: a row needs the word "scenery" in it to get the bench, and
      // lowWall and stopsProjectiles then have no effect.
      if (std::string(c.what).find("scenery") != std::string::npos)
      {
         SceneryObject* bench = new SceneryObject();
         bench->seeThrough = true;
         bench->setPosition(Point2F(320, 1000));
         bench->buildCollisionFrom({Point2F(-10, -10), Point2F(10, -10), Point2F(10, 10), Point2F(-10, 10)});
         state->objects.push_back(bench);
      }
      else
      {
         WallBase* wall = GameTest::makeBoxWall(310, 900, 10, 200, c.lowWall);
         wall->recordFlag1 = c.stopsProjectiles;
         state->terrain->walls.push_back(wall);
      }
      Rocket* rocket = fire(Point2F(290, 1000), c.ducking);
      tickObjects();
      EXPECT_EQ(state->explosions.size(), c.explodes ? 1u : 0u);
      EXPECT_EQ(listed(rocket), !c.explodes);
   }
}

// A tick lasts 32 ms, so a fuse of 100 has not run out after 3 ticks (96) and sets the rocket off
// on the 4th (128). Zero acts like a negative value: no fuse.
TEST_F(Rockets, OnlyAPositiveFuseRunsOut)
{
   const struct
   {
      F32 fuse;
      S32 ticksToExplosion; // 0: never within the flight
   } cases[] = {{-1.0f, 0}, {0.0f, 0}, {100.0f, 4}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.fuse);
      Rocket* rocket = fire(Point2F(500, 500), false, false, c.fuse);
      S32 ticks = 0;
      // Twenty ticks carry the rocket from x 500 to 1140, well inside the zone, so one without a
      // fuse is still flying when the loop gives up.
      while (listed(rocket) && ticks < 20)
      {
         tickObjects();
         ticks++;
      }
      EXPECT_EQ(listed(rocket) ? 0 : ticks, c.ticksToExplosion);
      EXPECT_EQ(state->explosions.size(), c.ticksToExplosion ? 1u : 0u);
      clearFlight(rocket);
   }
}

TEST_F(Rockets, FarOutsideTheGameZoneARocketVanishesSilently)
{
   // The sound function just counts its calls. The launch accounts for one, so an unchanged count
   // after the tick means that no explosion sound was played.
   Con::evaluateScript("$rocketSounds = 0; function sfxPlayWithPos(%s, %x, %y) { $rocketSounds++; }"
                       "function spawnRocketExhaust(%id, %x, %y, %r) {}");
   manager->duringRealTick = true;
   // 2490 is inside the zone's 500 margin, 2522 beyond it.
   Rocket* rocket = fire(Point2F(2490, 1000));
   const std::string soundsAtLaunch = Con::evaluateScript("return $rocketSounds;");
   EXPECT_EQ(soundsAtLaunch, "1");
   tickObjects();
   EXPECT_FALSE(listed(rocket));
   EXPECT_TRUE(state->explosions.empty());
   EXPECT_EQ(std::string(Con::evaluateScript("return $rocketSounds;")), soundsAtLaunch);
   manager->duringRealTick = false;
}

// The tick moves the rocket from x 500 to 532, where the unit at 560 is 28 away, inside the radius
// of 40; at the start it was 60 away. The shooter stays within 40 for the whole step, so the last
// row, without an explosion, also shows that the shooter is skipped.
TEST_F(Rockets, ProximityFusesSkipTheShooterAndFriendsWhenTold)
{
   const struct
   {
      const char* what;
      S32 team;
      bool friendFoe;
      bool explodes;
   } cases[] = {
       {"enemy", 2, false, true},
       {"friend", 1, false, true},
       {"friend with friend-or-foe", 1, true, false},
   };
   datablock->proxRadius = 40.0f;
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      datablock->identifyFriendFoe = c.friendFoe;
      GamePlayer* near = addUnit(5, c.team, Point2F(560, 1000));
      // The shooter stands right at the start; only the other unit may set the fuse off.
      shooter->setPosition(Point2F(500, 1000));
      Rocket* rocket = fire(Point2F(500, 1000), false, true);
      tickObjects();
      EXPECT_EQ(state->explosions.size(), c.explodes ? 1u : 0u);
      clearFlight(rocket);
      near->alive = true;
      shooter->alive = true;
      state->removeUnit(near);
      delete near;
   }
}

// With radius 100 the first rocket's blast at the wall reaches the second, whose own step from 280
// to 312 also crosses the wall's near side at 310. Two possible causes must still give one
// explosion per rocket.
TEST_F(Rockets, TwoRocketsSetOffTogetherExplodeOnceEach)
{
   datablock->weaponArg1 = 100.0f;
   state->terrain->walls.push_back(GameTest::makeBoxWall(310, 900, 10, 200));
   Rocket* first = fire(Point2F(290, 1000));
   Rocket* second = fire(Point2F(280, 1000));
   tickObjects();
   EXPECT_EQ(state->explosions.size(), 2u);
   EXPECT_FALSE(listed(first));
   EXPECT_FALSE(listed(second));
}

// Both triggers lie in the second step, from x 322 to 354, hence the two ticks. The shield is held
// weaponArg1 = 10 ahead of the unit at 340; the fire reaches 100 from 450, to x 350. The
// lowered-shield row also shows that a living enemy's body at 340 does not stop a rocket.
TEST_F(Rockets, RaisedShieldsAndContinuousFireSetRocketsOff)
{
   // A unit ahead of the flight facing back along it (heading -90 faces -x): its shield crosses the
   // path at x 330, its fire volume reaches 100 units towards the rocket.
   GamePlayerData* shieldData = new GamePlayerData();
   ASSERT_TRUE(shieldData->registerWithSimNamed("fixtureRocketStopShield"));
   shieldData->projectileType = GPPT_Shield;
   shieldData->weaponArg1 = 10.0f;
   shieldData->weaponArg2 = 30.0f;
   GamePlayerData* fireData = new GamePlayerData();
   ASSERT_TRUE(fireData->registerWithSimNamed("fixtureRocketStopFlame"));
   fireData->weaponArg1 = 100.0f;
   fireData->weaponArg2 = 60.0f;
   fireData->penetrates = true;
   const struct
   {
      const char* what;
      GamePlayerData* data;
      bool raised;
      bool alive;
      bool firing;
      bool explodes;
   } cases[] = {
       {"raised shield", shieldData, true, true, false, true},
       {"lowered shield", shieldData, false, true, false, false},
       {"shield of a dead unit", shieldData, true, false, false, false},
       {"continuous fire", fireData, false, true, true, true},
       {"fire weapon not firing", fireData, false, true, false, false},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      GamePlayer* blocker = addUnit(5, 2, Point2F(c.data == shieldData ? 340.0f : 450.0f, 1000));
      blocker->dataBlock = c.data;
      blocker->rotation = -90.0f;
      blocker->aimMode = c.raised ? 1 : 0;
      blocker->alive = c.alive;
      blocker->meleeActive = c.firing;
      blocker->turnState = state;
      Rocket* rocket = fire(Point2F(290, 1000));
      tickObjects(2);
      EXPECT_EQ(state->explosions.size(), c.explodes ? 1u : 0u);
      EXPECT_EQ(listed(rocket), !c.explodes);
      clearFlight(rocket);
      state->removeUnit(blocker);
      delete blocker;
   }
   shieldData->deleteObject();
   fireData->deleteObject();
}

// The log is emptied between launch and explosion and compared as an exact string, so the order of
// the script calls counts too. The 90 in the exhaust entry is the heading of a flight along +x,
// and the launcher's argument is the shooter's team.
TEST_F(Rockets, ARealTickTellsTheScriptsOfTheLaunchAndTheExplosion)
{
   Con::evaluateScript(
       "$rocketLog = \"\";"
       "function spawnRocketExhaust(%id, %x, %y, %r) { $rocketLog = $rocketLog @ \"exhaust \" @ "
       "%x @ \" \" @ %y @ \" \" @ %r @ \";\"; }"
       "function sfxPlayWithPos(%s, %x, %y) { $rocketLog = $rocketLog @ %s @ \";\"; }"
       "function unitExplodeRocketLauncher(%team) { $rocketLog = $rocketLog @ \"launcher \" @ "
       "%team @ \";\"; }"
       "function steamRocketExplode() { $rocketLog = $rocketLog @ \"steam;\"; }");
   // The steam hook runs when the explosion falls in the turn-length window before the turn.
   const struct
   {
      F32 playbackBefore;
      bool steam;
   } cases[] = {{600.0f, true}, {1100.0f, false}, {400.0f, false}};
   manager->duringRealTick = true;
   manager->missionEventsRunThrough = true;
   manager->checkEndCons = true;
   // This turn is 500 long, so the window before it runs from 500 to 1000: 600 lies in it, 400 is
   // too early and 1100 comes after the start.
   manager->turnStartTime = 1000.0f;
   manager->turnEndTime = 1500.0f;
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.playbackBefore);
      // Each blast breaks the wall: a new one for every rocket.
      state->terrain->clearWalls();
      state->terrain->walls.push_back(GameTest::makeBoxWall(310, 900, 10, 200));
      gNeedToRedoNavNodesAndGrid = false;
      manager->playbackTime = c.playbackBefore;
      Con::evaluateScript("$rocketLog = \"\";");
      Rocket* rocket = fire(Point2F(290, 1000));
      EXPECT_EQ(std::string(Con::evaluateScript("return $rocketLog;")),
                "exhaust 290 1000 90;vl2audio_level_rocket_fire;");
      Con::evaluateScript("$rocketLog = \"\";");
      tickObjects();
      EXPECT_FALSE(listed(rocket));
      EXPECT_EQ(std::string(Con::evaluateScript("return $rocketLog;")),
                std::string("launcher 1;") + (c.steam ? "steam;" : "") + "vl2audio_level_rocket_explosion;");
      EXPECT_TRUE(gNeedToRedoNavNodesAndGrid);
      clearFlight(rocket);
   }
   gNeedToRedoNavNodesAndGrid = false;
   manager->duringRealTick = false;
   manager->missionEventsRunThrough = false;
   manager->checkEndCons = false;
   manager->turnStartTime = 0.0f;
   manager->turnEndTime = 1000000.0f;
}

// Copies the turn after three ticks, with the rocket at x 596; the fuse of 5000 and a path clear
// of units keep it flying. The twin's own tick takes it to 628 and adds a fourth trail point while
// the original keeps three, so the trail is not shared.
TEST_F(Rockets, ACopiedTurnFliesItsOwnRocketWithTheSameSettings)
{
   datablock->proxRadius = 40.0f;
   datablock->identifyFriendFoe = true;
   Rocket* rocket = fire(Point2F(500, 1000), true, true, 5000.0f);
   rocket->trailHeight = 12.0f;
   tickObjects(3);
   StrongRefPtr<TurnState> copy = new TurnState();
   state->copyTo(*copy);
   Rocket* twin = nullptr;
   for (ObjectBase* object : copy->objects)
      if (Rocket* found = dynamic_cast<Rocket*>(object))
         twin = found;
   ASSERT_NE(twin, nullptr);
   ASSERT_NE(twin, rocket);
   EXPECT_EQ(twin->shooter, rocket->shooter);
   EXPECT_EQ(twin->blastRadius, rocket->blastRadius);
   EXPECT_TRUE(twin->firedDucking);
   EXPECT_TRUE(twin->proxExplode);
   EXPECT_EQ(twin->proxRadius, 40.0f);
   EXPECT_EQ(twin->fuseTime, 5000.0f);
   EXPECT_EQ(twin->launchTime, rocket->launchTime);
   EXPECT_TRUE(twin->identifyFriendFoe);
   EXPECT_TRUE(twin->trailEnabled);
   EXPECT_EQ(twin->trailHeight, 12.0f);
   EXPECT_EQ(twin->trail.width, 1.0f);
   ASSERT_EQ(twin->trail.points.size(), 3u);
   for (U32 i = 0; i < 3; i++)
      EXPECT_EQ(twin->trail.points[i], rocket->trail.points[i]) << i;
   EXPECT_EQ(twin->getPosition(), rocket->getPosition());
   // The copy flies on its own: the original stays where it was.
   const Point2F before = rocket->getPosition();
   twin->tick();
   EXPECT_EQ(rocket->getPosition(), before);
   EXPECT_EQ(twin->getPosition(), before + Point2F(32, 0));
   EXPECT_EQ(twin->trail.points.size(), 4u);
   EXPECT_EQ(rocket->trail.points.size(), 3u);
   clearFlight(rocket);
}

// From 2390 three ticks lead to 2486, still within the margin that ends at 2500; the fourth, to
// 2518, ends the flight.
TEST_F(Rockets, ARocketThatGoesDropsItsTrail)
{
   // Both ends of a flight: the explosion, and the silent end beyond the game zone.
   const struct
   {
      const char* what;
      Point2F from;
      bool explodes;
   } cases[] = {{"explosion", Point2F(500, 1000), true}, {"beyond the zone", Point2F(2390, 1000), false}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      Rocket* rocket = fire(c.from);
      tickObjects(3);
      ASSERT_TRUE(listed(rocket));
      ASSERT_EQ(rocket->trail.points.size(), 3u);
      // Called on the rocket directly, not through tickObjects(), so that the delete list stays
      // unprocessed and the rocket can still be read below.
      if (c.explodes)
         rocket->explode();
      else
         rocket->tick();
      // Still on the manager's delete list: the fields are readable until it is processed.
      EXPECT_TRUE(rocket->trail.points.empty());
      EXPECT_FALSE(rocket->trailEnabled);
      EXPECT_FALSE(rocket->launched);
      EXPECT_EQ(state->explosions.size(), c.explodes ? 1u : 0u);
      manager->processDeleteList();
      EXPECT_FALSE(listed(rocket));
      clearFlight(nullptr);
   }
}

// Points with x from 0 to 30 make 31, one too many, so the oldest is dropped and the list begins
// at 1.
TEST_F(Rockets, TheTrailKeepsTheLastThirtyPoints)
{
   RocketTrail trail;
   for (S32 i = 0; i < 31; i++)
      trail.addPoint(Point3F(F32(i), 0, 20));
   ASSERT_EQ(trail.points.size(), 30u);
   EXPECT_EQ(trail.points[0].x, 1.0f);
   EXPECT_EQ(trail.points.last().x, 30.0f);
   EXPECT_EQ(trail.parity, 1);
}
} // namespace
