#include "console/console.h"
#include "console/scriptEval.h"
#include "console/simSet.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "game/world/gameTerrain.h"

#include <memory>

namespace
{
/// Bullets flown by hand through walls: a lingering bullet only marks itself spent where it stops,
/// so one bullet can be tried many times.
class BulletFlight : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      gameZone.reset(new GameTrigger("gameZone", RectF(0, 0, 2000, 2000)));
      manager->setGameZoneTrigger(gameZone.get());
      datablock = new GamePlayerData();
      ASSERT_TRUE(datablock->registerWithSimNamed("fixtureRifle"));
      Sim::rootGroup()->addObject(datablock);
      datablock->weaponTypeValue = GPWT_MachineGun;
   }

   GamePlayer* addUnit(S32 id, S32 team, const Point2F& at, S32 stance = 0)
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = id;
      unit->team = team;
      unit->setDataBlock(datablock);
      unit->setRect(RectF(0, 0, 16, 16));
      unit->setPosition(at);
      unit->stance = stance;
      unit->turnState = state;
      state->addUnit(unit);
      return unit;
   }

   /// A free bullet flying along +x from the point, not listed in the state.
   std::unique_ptr<Bullet> makeBullet(const Point2F& at)
   {
      std::unique_ptr<Bullet> bullet(new Bullet());
      bullet->setPosition(at);
      bullet->velocity = Point2F(2200.0f, 0.0f);
      bullet->linger = true;
      bullet->turnContext = state;
      return bullet;
   }

   /// Collects the names of the sounds played at bullets in "$heard", each followed by ";".
   static void listenToSounds()
   {
      Con::evaluateScript(
          "$heard = \"\"; function sfxPlayWithPos(%sound, %x, %y) { $heard = $heard @ %sound @ \";\"; }");
   }

   /// Flies the bullet for the ticks; false when it stopped.
   static bool fly(Bullet& bullet, S32 ticks)
   {
      for (S32 i = 0; i < ticks && !bullet.spent; i++)
         bullet.move();
      return !bullet.spent;
   }

   void TearDown() override
   {
      manager->setGameZoneTrigger(nullptr);
      gameZone.reset();
      GameTest::TurnFixture::TearDown();
   }

   GamePlayerData* datablock = nullptr;
   std::unique_ptr<GameTrigger> gameZone;
};

TEST_F(BulletFlight, AFullWallStopsAFreeBullet)
{
   state->terrain->walls.push_back(GameTest::makeBoxWall(200, 400, 10, 200));
   std::unique_ptr<Bullet> bullet = makeBullet(Point2F(100, 500));
   EXPECT_FALSE(fly(*bullet, 10));
   EXPECT_LT(bullet->getPosition().x, 200.0f);
   EXPECT_EQ(bullet->lastWall, 0);
}

TEST_F(BulletFlight, ALowWallStopsAQuarterOfTheBulletsAndNeverTwice)
{
   state->terrain->walls.push_back(GameTest::makeBoxWall(200, 400, 10, 200, true));
   manager->reseedRandom(9);
   std::unique_ptr<Bullet> bullet = makeBullet(Point2F(150, 500));
   S32 stopped = 0;
   const S32 shots = 10000;
   for (S32 i = 0; i < shots; i++)
   {
      bullet->setPosition(Point2F(150, 500));
      bullet->spent = false;
      bullet->lastWall = -1;
      bullet->move();
      if (bullet->spent)
         stopped++;
      else
      {
         // Past the wall, the same wall never stops it again.
         EXPECT_EQ(bullet->lastWall, 0);
         bullet->setPosition(Point2F(150, 500));
         bullet->move();
         ASSERT_FALSE(bullet->spent);
      }
   }
   EXPECT_NEAR(F64(stopped) / shots, 0.25, 0.015);
}

TEST_F(BulletFlight, PenetratingBulletsPierceByTheirAllowance)
{
   // A low wall 36 thick (9 after the quarter) and a full wall behind it.
   state->terrain->walls.push_back(GameTest::makeBoxWall(200, 400, 36, 200, true));
   state->terrain->walls.push_back(GameTest::makeBoxWall(320, 400, 10, 200));
   const struct
   {
      F32 allowance;
      bool passesAll;
      F32 stopsBefore;
   } cases[] = {{-1.0f, true, 0.0f}, {10.0f, false, 320.0f}, {8.0f, false, 200.0f}};
   for (const auto& c : cases)
   {
      std::unique_ptr<Bullet> bullet = makeBullet(Point2F(150, 500));
      bullet->penetrating = true;
      bullet->pierceAllowance = c.allowance;
      EXPECT_EQ(fly(*bullet, 10), c.passesAll) << c.allowance;
      if (!c.passesAll)
      {
         EXPECT_LT(bullet->getPosition().x, c.stopsBefore) << c.allowance;
         EXPECT_GT(bullet->getPosition().x, c.stopsBefore - 75.0f) << c.allowance;
      }
   }
}

TEST_F(BulletFlight, OutsideTheGameZoneNothingStopsABullet)
{
   std::unique_ptr<GameTrigger> zone(new GameTrigger("gameZone", RectF(0, 0, 120, 1000)));
   manager->setGameZoneTrigger(zone.get());
   state->terrain->walls.push_back(GameTest::makeBoxWall(200, 400, 10, 200));
   std::unique_ptr<Bullet> bullet = makeBullet(Point2F(150, 500));
   EXPECT_TRUE(fly(*bullet, 5));
   EXPECT_GT(bullet->getPosition().x, 300.0f);
}

TEST_F(BulletFlight, ABulletThatKillsTheFirstUnitMetStopsAtAWallInFrontOfIt)
{
   // The unit stands 20 units behind the wall, well inside the first tick's 70 units of flight.
   state->terrain->walls.push_back(GameTest::makeBoxWall(130, 400, 10, 200));
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500));
   GamePlayer* behind = addUnit(2, 2, Point2F(160, 500));
   GamePlayer* open = addUnit(3, 2, Point2F(160, 800));
   for (GamePlayer* target : {behind, open})
   {
      std::unique_ptr<Bullet> bullet =
          makeBullet(shooter->getPosition() + Point2F(0, target == open ? 300.0f : 0.0f));
      bullet->bulletFlag = true;
      bullet->shooter = 1;
      fly(*bullet, 3);
   }
   EXPECT_TRUE(behind->alive);
   EXPECT_FALSE(open->alive);
}

TEST_F(BulletFlight, ADuckingUnitIsSparedOnlyWhereCoverHidesItFromTheMuzzle)
{
   // A low wall in front of the lower units; the bullet flies over it and meets each unit.
   state->terrain->walls.push_back(GameTest::makeBoxWall(140, 400, 10, 200, true));
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500));
   const struct
   {
      F32 y;
      S32 stance;
      bool killed;
   } rows[] = {{500, 0, true}, {540, 1, false}, {800, 1, true}};
   for (const auto& row : rows)
   {
      GamePlayer* unit = addUnit(S32(row.y), 2, Point2F(170, row.y), row.stance);
      std::unique_ptr<Bullet> bullet = makeBullet(Point2F(100, row.y));
      bullet->bulletFlag = true;
      bullet->shooter = shooter->id;
      bullet->muzzle = Point2F(100, row.y);
      fly(*bullet, 3);
      EXPECT_EQ(!unit->alive, row.killed) << row.y;
   }
}

TEST_F(BulletFlight, FlameAndMeleeBulletsMakeNoSparks)
{
   Con::evaluateScript("$sparks = 0; function spawnSmallSparks(%x, %y, %z, %kind) { $sparks++; }");
   manager->duringRealTick = true;
   for (S32 type : {0, 2, 4, 5})
   {
      Con::evaluateScript("$sparks = 0;");
      Bullet bullet;
      bullet.bulletType = type;
      bullet.destroySceneObject();
      bullet.destroySceneObject();
      EXPECT_EQ(Con::evaluateScript("return $sparks;"), std::string(type == 4 || type == 5 ? "0" : "1"))
          << type;
      EXPECT_TRUE(bullet.ended);
   }
   manager->duringRealTick = false;
}

TEST_F(BulletFlight, EveryShotIsHeardByItsWeaponOnlyInARealTick)
{
   listenToSounds();
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500));
   const struct
   {
      S32 weaponType;
      bool realTick;
      const char* heard;
   } rows[] = {
       {GPWT_Sniper, true, "vl2Audio_level_sniper_fire;"},
       {GPWT_MachineGun, true, "vl2Audio_level_mg_fire;"},
       {GPWT_Pistol, true, "vl2Audio_level_pistol_fire;"},
       {GPWT_Minigun, true, "vl2Audio_level_minigun_fire;"},
       {GPWT_Turret, true, "vl2Audio_level_turret_fire;"},
       {GPWT_Melee, true, "vl2Audio_level_knife;"},
       {GPWT_Uzi, true, "vl2Audio_level_uzi_fire;"},
       {GPWT_Scoped, true, "vl2Audio_level_scoped_fire;"},
       {GPWT_Assault, true, "vl2Audio_level_assault_fire;"},
       // Any other weapon plays the empty profile name.
       {GPWT_Shotgun, true, ";"},
       {GPWT_Sniper, false, ""},
   };
   LaunchRecord record;
   record.shooter = shooter;
   record.start = Point2F(100, 500);
   record.direction = Point2F(1, 0);
   for (const auto& row : rows)
   {
      datablock->weaponTypeValue = row.weaponType;
      manager->duringRealTick = row.realTick;
      Con::evaluateScript("$heard = \"\";");
      Bullet* bullet = new Bullet();
      bullet->turnContext = state;
      ASSERT_TRUE(bullet->launch(record));
      EXPECT_EQ(std::string(Con::readVariable("$heard")), row.heard) << row.weaponType << " " << row.realTick;
   }
   manager->duringRealTick = false;
}

TEST_F(BulletFlight, AWallAndALethalHitAreHeardWhereTheyEnd)
{
   listenToSounds();
   manager->duringRealTick = true;
   state->terrain->walls.push_back(GameTest::makeBoxWall(200, 400, 10, 200));
   std::unique_ptr<Bullet> bullet = makeBullet(Point2F(100, 500));
   EXPECT_FALSE(fly(*bullet, 10));
   EXPECT_EQ(std::string(Con::readVariable("$heard")), "vl2Audio_level_bullet_hit_wall;");

   // A lethal bullet kills at its hit time, without the wall's sound, and lets go of its target.
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 800));
   GamePlayer* target = addUnit(2, 2, Point2F(300, 800));
   LaunchRecord record;
   record.shooter = shooter;
   record.target = target;
   record.hitFlag = true;
   record.start = shooter->getPosition();
   record.direction = Point2F(1, 0);
   Bullet* lethal = new Bullet();
   lethal->linger = true;
   lethal->turnContext = state;
   ASSERT_TRUE(lethal->launch(record));
   ASSERT_TRUE(lethal->lethal);
   Con::evaluateScript("$heard = \"\";");
   lethal->tick();
   EXPECT_TRUE(target->alive) << "not before its hit time";
   lethal->hitTime = S32(state->now());
   lethal->tick();
   EXPECT_FALSE(target->alive);
   EXPECT_EQ(lethal->targetId, -1);
   EXPECT_TRUE(lethal->spent);
   EXPECT_EQ(std::string(Con::readVariable("$heard")), "vl2Audio_level_bullet_hit_human;");
   manager->duringRealTick = false;
}

// With the mission events running, every hit of a bullet inside a node zone tells the scripts the
// bullet's team and the zone's node.
TEST_F(BulletFlight, AHitInsideANodeZoneTellsTheScripts)
{
   Con::evaluateScript("$nodeHits = \"\"; function unitFireIntoNodeZone(%team, %node) "
                       "{ $nodeHits = $nodeHits @ %team @ \":\" @ %node @ \" \"; }");
   StrongRefPtr<Encounter> encounter = GameTest::setNodeZoneEncounter(manager, RectF(50, 450, 200, 100));
   state->terrain->walls.push_back(GameTest::makeBoxWall(200, 400, 10, 200));
   for (bool runThrough : {false, true})
   {
      manager->missionEventsRunThrough = runThrough;
      std::unique_ptr<Bullet> bullet = makeBullet(Point2F(150, 500));
      bullet->team = 3;
      EXPECT_FALSE(fly(*bullet, 10));
   }
   manager->missionEventsRunThrough = false;
   EXPECT_EQ(std::string(Con::readVariable("$nodeHits")), "3:nodeHere ");
   manager->setEncounter(nullptr);
}

TEST_F(BulletFlight, ACopiedBulletFliesOnInItsOwnState)
{
   state->terrain->walls.push_back(GameTest::makeBoxWall(200, 400, 10, 200, true));
   GamePlayer* shooter = addUnit(1, 1, Point2F(100, 500));
   LaunchRecord record;
   record.shooter = shooter;
   record.start = Point2F(100, 500);
   record.direction = Point2F(1, 0);
   Bullet* bullet = new Bullet();
   bullet->id = 50;
   bullet->lastWall = 0;
   bullet->turnContext = state;
   ASSERT_TRUE(bullet->launch(record));
   ASSERT_EQ(state->objects.size(), 1u);

   StrongRefPtr<TurnState> copy(new TurnState());
   state->copyTo(*copy);
   ASSERT_EQ(copy->objects.size(), 1u);
   EXPECT_EQ(copy->stateHash(), state->stateHash());
   // Flying on in the copy (not the running state) ends it there after the full wall... none here:
   // it flies past the low wall it already passed and leaves the copy's list once stopped.
   for (S32 i = 0; i < 5; i++)
      copy->tick();
   EXPECT_EQ(copy->objects.size(), 1u);
   EXPECT_GT(copy->objects[0]->getPosition().x, 300.0f);
   EXPECT_EQ(state->objects[0]->getPosition().x, 100.0f);
   copy->terrain->walls.push_back(GameTest::makeBoxWall(500, 400, 10, 200));
   for (S32 i = 0; i < 5; i++)
      copy->tick();
   EXPECT_TRUE(copy->objects.empty());
   EXPECT_TRUE(manager->deleteList().empty());
}
} // namespace

// The base copy hands over the object type, so a projectile copied into an object of another class
// must tell the class apart and leave the other object's memory alone.
TEST(ProjectileCopy, CopyingIntoAnotherClassWritesOnlyTheSharedPart)
{
   Rocket rocket(true, true, 2.5f);
   rocket.blastRadius = 7.0f;
   TripWire wire;
   Bullet bullet;
   const ObjectBase* sources[] = {&rocket, &wire, &bullet};
   for (const ObjectBase* source : sources)
   {
      GameProjectile plain;
      source->copyTo(&plain);
      EXPECT_EQ(plain.objectType, source->objectType);
   }
   Rocket copy(false, false, 0.0f);
   rocket.copyTo(&copy);
   EXPECT_EQ(copy.blastRadius, 7.0f);
   EXPECT_TRUE(copy.firedDucking);
   EXPECT_EQ(copy.fuseTime, 2.5f);
}
