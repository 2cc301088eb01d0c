#include "console/console.h"
#include "console/scriptEval.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "support/testSupport.h"

#include <memory>
#include <string>

namespace
{
/// Mines and trip wires on open ground; explosions are counted, not applied.
class Mines : public GameTest::WalkerFixture
{
protected:
   Mines() : GameTest::WalkerFixture("fixtureSapper") {}

   void SetUp() override
   {
      GameTest::WalkerFixture::SetUp();
      datablock->weaponArg1 = 120.0f;
      datablock->proxRadius = 50.0f;
      sapper = addUnit(1, 1, Point2F(100, 100));
      sapper->turnState = state;
   }

   Mine* lay(const Point2F& at)
   {
      Mine* mine = new Mine();
      mine->id = manager->nextObjectId();
      mine->turnContext = state;
      LaunchRecord record;
      record.shooter = sapper;
      record.start = at;
      mine->launch(record);
      mine->buildArea(false);
      return mine;
   }

   void tickObjects(S32 ticks = 1) { GameTest::tickObjects(manager, state, ticks); }
   bool listed(const ObjectBase* object) const { return GameTest::isListed(state, object); }

   GamePlayer* sapper = nullptr;
};

TEST_F(Mines, ALaidMineGoesLiveOnItsSixtyThirdTick)
{
   Mine* mine = lay(Point2F(1000, 1000));
   EXPECT_EQ(mine->blastRadius, 120.0f);
   EXPECT_EQ(mine->triggerRadius, 50.0f);
   GamePlayer* walker = addUnit(2, 2, Point2F(1020, 1000));
   walker->movedThisTick = true;
   S32 tick = 0;
   while (listed(mine) && tick < 100)
   {
      tick++;
      tickObjects();
   }
   EXPECT_EQ(tick, 63);
   ASSERT_EQ(state->explosions.size(), 1u);
   EXPECT_EQ(state->explosions[0]->life, 1000.0f);
   EXPECT_EQ(state->explosions[0]->shooterId, sapper->id);
}

TEST_F(Mines, LayingIsHeardOnlyWhenTheLayerIsPlayedOrJustSeen)
{
   Con::evaluateScript(
       "$mineLog = \"\"; function sfxPlayWithPos(%s, %x, %y) { $mineLog = $mineLog @ %s @ \";\"; }"
       "function onMineDeploy(%type, %x, %y, %z, %id, %team) { $mineLog = $mineLog @ "
       "\"deploy \" @ %type SPC %x SPC %y SPC %z SPC %id SPC %team @ \";\"; }");
   const std::string deploy =
       "vl2audio_level_mine_fire;deploy 8 300 400 0 " + std::to_string(sapper->id) + " 1;";
   const struct
   {
      const char* what;
      bool realTick;
      S32 activeTeam;
      F32 sinceSeen;
      std::string log;
   } cases[] = {
       {"own turn", true, 1, 1000.0f, deploy},
       {"other turn, seen just now", true, 2, 32.0f, deploy},
       {"other turn, unseen", true, 2, 64.0f, ""},
       {"no real tick", false, 1, 0.0f, ""},
   };
   manager->playbackTime = 5000.0f;
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      Con::evaluateScript("$mineLog = \"\";");
      manager->duringRealTick = c.realTick;
      manager->activeTeam = c.activeTeam;
      sapper->lastSeenTime = manager->playbackTime - c.sinceSeen;
      lay(Point2F(300, 400));
      EXPECT_EQ(std::string(Con::evaluateScript("return $mineLog;")), c.log);
   }
   manager->duringRealTick = false;
   manager->activeTeam = 1;
}

TEST_F(Mines, OnlyAMovingUnitThatMaySetItOffDoes)
{
   const struct
   {
      const char* who;
      S32 team;
      bool moved;
      bool friendOrFoe;
      F32 distance;
      bool explodes;
   } cases[] = {
       {"moving enemy", 2, true, false, 30.0f, true},
       {"still enemy", 2, false, false, 30.0f, false},
       {"civilian", 3, true, false, 30.0f, false},
       {"team mate with friend-or-foe", 1, true, true, 30.0f, false},
       {"team mate without friend-or-foe", 1, true, false, 30.0f, true},
       {"enemy at the trigger radius", 2, true, false, 50.0f, false},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.who);
      // A placed mine: live from the first tick.
      Mine* mine = new Mine();
      mine->team = 1;
      mine->friendOrFoe = c.friendOrFoe;
      mine->turnContext = state;
      state->objects.push_back(mine);
      mine->setPosition(Point2F(1000, 1000));
      GamePlayer* unit = addUnit(7, c.team, Point2F(1000 + c.distance, 1000));
      unit->movedThisTick = c.moved;
      tickObjects();
      EXPECT_EQ(!listed(mine), c.explodes);
      if (listed(mine))
      {
         state->objects.remove(mine);
         delete mine;
      }
      state->removeUnit(unit);
      delete unit;
   }
}

TEST_F(Mines, ABlastSetsAMineOffOnce)
{
   Mine* mine = lay(Point2F(1000, 1000));
   mine->detonateByExplosion(nullptr, nullptr, state);
   mine->detonateByExplosion(nullptr, nullptr, state);
   EXPECT_EQ(state->explosions.size(), 1u);
   EXPECT_EQ(manager->deleteList().size(), 1u);
   manager->processDeleteList();
   EXPECT_FALSE(listed(mine));
}

TEST_F(Mines, AnExplosionIsHeardOnlyOnARealTick)
{
   Con::evaluateScript(
       "$mineLog = \"\"; function sfxPlayWithPos(%s, %x, %y) { $mineLog = $mineLog @ %s @ \";\"; }");
   const struct
   {
      bool realTick;
      const char* log;
   } cases[] = {{true, "vl2audio_level_mine_explosion;"}, {false, ""}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.realTick);
      Mine* mine = lay(Point2F(1000, 1000));
      Con::evaluateScript("$mineLog = \"\";");
      manager->duringRealTick = c.realTick;
      mine->explode();
      manager->duringRealTick = false;
      EXPECT_EQ(std::string(Con::evaluateScript("return $mineLog;")), c.log);
      manager->processDeleteList();
   }
}

TEST_F(Mines, TheAreaIsWhatTheMineSees)
{
   // A wall 20 to the right of the mine: the area stops there.
   state->terrain->walls.push_back(GameTest::makeBoxWall(1020, 900, 10, 200));
   Mine* mine = lay(Point2F(1000, 1000));
   EXPECT_TRUE(mine->containsPoint(Point2F(1000, 1030)));
   EXPECT_FALSE(mine->containsPoint(Point2F(1040, 1000)));
   SegmentHit hit;
   EXPECT_FALSE(mine->intersectSegment(Point2F(1040, 900), Point2F(1040, 1100), hit));
   EXPECT_TRUE(mine->intersectSegment(Point2F(990, 900), Point2F(990, 1100), hit));
   EXPECT_EQ(hit.object, mine);
   mine->setRotation(45.0f);
   mine->setScale(Point2F(3, 3));
   EXPECT_EQ(mine->getRotation(), 0.0f);
   EXPECT_EQ(mine->scale, Point2F(1, 1));
}

TEST_F(Mines, ATripWireCrossedGoesOnce)
{
   Con::evaluateScript("$tripped = 0; function tripwireTripped(%team) { $tripped++; $trippedTeam = %team; }");
   manager->onLoadRunThrough = true;
   manager->turnStartTime = 0.0f;
   manager->turnEndTime = 5000.0f;
   TripWire* wire = new TripWire();
   wire->turnContext = state;
   wire->setRect(RectF(500, 400, 10, 200));
   state->objects.push_back(wire);
   GamePlayer* first = addUnit(2, 2, Point2F(505, 450));
   GamePlayer* second = addUnit(3, 1, Point2F(505, 500));
   GamePlayer* still = addUnit(4, 2, Point2F(505, 550));
   first->movedThisTick = second->movedThisTick = true;
   still->movedThisTick = false;
   manager->playbackTime += 32.0f;
   wire->tick();
   EXPECT_EQ(Con::evaluateScript("return $tripped;"), std::string("1"));
   EXPECT_EQ(Con::evaluateScript("return $trippedTeam;"), std::string("2"));
   EXPECT_EQ(manager->deleteList().size(), 1u);
   manager->processDeleteList();
   EXPECT_FALSE(listed(wire));
}

TEST_F(Mines, TheAlarmIsRaisedOnlyLateEnoughInARunThrough)
{
   // The wire goes whenever it is crossed; the script hears of it only in a run-through, once the
   // playback is less than a turn's length before the turn's start.
   Con::evaluateScript("$tripped = 0; function tripwireTripped(%team) { $tripped++; }");
   const struct
   {
      const char* what;
      bool runThrough;
      F32 playbackTime;
      const char* tripped;
   } cases[] = {
       {"run-through, inside the window", true, -4000.0f, "1"},
       {"run-through, at the window's edge", true, -5000.0f, "0"},
       {"no run-through", false, 1000.0f, "0"},
   };
   manager->turnStartTime = 0.0f;
   manager->turnEndTime = 5000.0f;
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      Con::evaluateScript("$tripped = 0;");
      manager->onLoadRunThrough = c.runThrough;
      manager->playbackTime = c.playbackTime;
      TripWire* wire = new TripWire();
      wire->turnContext = state;
      wire->setRect(RectF(500, 400, 10, 200));
      state->objects.push_back(wire);
      GamePlayer* unit = addUnit(2, 2, Point2F(505, 450));
      unit->movedThisTick = true;
      wire->tick();
      EXPECT_EQ(Con::evaluateScript("return $tripped;"), std::string(c.tripped));
      EXPECT_EQ(manager->deleteList().size(), 1u);
      manager->processDeleteList();
      EXPECT_FALSE(listed(wire));
      state->removeUnit(unit);
      delete unit;
   }
   manager->onLoadRunThrough = false;
}

TEST_F(Mines, ACopyKeepsWhatTheMineAndTheWireCarry)
{
   state->terrain->walls.push_back(GameTest::makeBoxWall(1020, 900, 10, 200));
   Mine* mine = lay(Point2F(1000, 1000));
   mine->friendOrFoe = true;
   mine->armedTimer = 640.0f;
   std::unique_ptr<ObjectBase> copied(cloneObjectOfType(OT_Mine, mine));
   Mine* copy = dynamic_cast<Mine*>(copied.get());
   ASSERT_NE(copy, nullptr);
   EXPECT_EQ(copy->shooter, sapper->id);
   EXPECT_EQ(copy->armedTimer, 640.0f);
   EXPECT_EQ(copy->blastRadius, 120.0f);
   EXPECT_EQ(copy->triggerRadius, 50.0f);
   EXPECT_TRUE(copy->friendOrFoe);
   // The copy's hit tests use the copied area, wall and all.
   EXPECT_TRUE(copy->containsPoint(Point2F(1000, 1030)));
   EXPECT_FALSE(copy->containsPoint(Point2F(1040, 1000)));

   GameTrigger zone;
   TripWire wire;
   wire.shooter = 12;
   wire.owningZone = &zone;
   std::unique_ptr<ObjectBase> wireCopied(cloneObjectOfType(OT_TripWire, &wire));
   TripWire* wireCopy = dynamic_cast<TripWire*>(wireCopied.get());
   ASSERT_NE(wireCopy, nullptr);
   EXPECT_EQ(wireCopy->shooter, 12);
   EXPECT_EQ(wireCopy->owningZone, &zone);
}

TEST_F(Mines, AMovingMineIsCarriedByItsVelocity)
{
   Mine* mine = lay(Point2F(1000, 1000));
   mine->velocity = Point2F(100, -50);
   tickObjects();
   EXPECT_NEAR(mine->getPosition().x, 1003.2f, 1e-3f);
   EXPECT_NEAR(mine->getPosition().y, 998.4f, 1e-3f);
}

TEST_F(Mines, ATestMineNeedsATurnAndIsLiveAtOnce)
{
   manager->setTurnState(nullptr);
   {
      VL2Test::ConsoleCapture console;
      Con::evaluateScript("addTestMine(\"10 10\");");
      EXPECT_TRUE(console.contains("addTestMine: no current turn"));
   }
   manager->setTurnState(state);
   Con::evaluateScript("addTestMine(\"300 300\");");
   ASSERT_EQ(state->objects.size(), 1u);
   EXPECT_EQ(state->objects[0]->objectType, OT_Mine);
   EXPECT_EQ(state->objects[0]->getPosition(), Point2F(300, 300));
   EXPECT_TRUE(state->objects[0]->containsPoint(Point2F(310, 300)));
}

TEST_F(Mines, ThePolygonSelfTestEndsAndReportsNothing)
{
   // A square inside a full sweep around its own centre: the build ends, and nothing is told.
   VL2Test::ConsoleCapture console;
   Con::evaluateScript("testPointInObjectVolumeHang();");
   EXPECT_TRUE(console.lines().empty()) << console.lines().front();
   EXPECT_TRUE(state->objects.empty());
}
} // namespace
