// Players among the level's volumes: walking through a trigger enters and leaves it, a physical
// zone scales the velocity of a player moving into it, and server players hear when they leave
// and re-enter the mission area (and may be deleted by that callback); items at the player's feet
// are collided with unless hidden or thrown by that player.

#include "gameObjects/item.h"
#include "gameObjects/player/playerTestSupport.h"
#include "gameObjects/world/missionArea.h"
#include "gameObjects/world/physicalZone.h"
#include "gameObjects/world/trigger.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using PlayerTestSupport::PlayerFixture;

class PlayerWorldTest : public PlayerFixture
{
protected:
   void SetUp() override
   {
      PlayerFixture::SetUp();
      eval("datablock TriggerData(WalkTrigger) { tickPeriodMS = 0; };"
           "function TriggerData::onEnterTrigger(%this, %trigger, %obj) { $log = $log @ \"enter;\"; }"
           "function TriggerData::onLeaveTrigger(%this, %trigger, %obj) { $log = $log @ \"leave;\"; }"
           "function PlayerData::onEnterMissionArea(%this, %obj) { %this.logPlayer(\"onEnterMissionArea\", "
           "%obj, \"\"); }"
           "function PlayerData::onLeaveMissionArea(%this, %obj) { %this.logPlayer(\"onLeaveMissionArea\", "
           "%obj, \"\"); }");
   }
   void TearDown() override
   {
      if (MissionArea* area = MissionArea::findServerObject())
         area->deleteObject();
      PlayerFixture::TearDown();
   }
   /// Players log "onCollision <name of what they hit>;".
   void logCollisions()
   {
      eval("function PlayerData::onCollision(%this, %obj, %col, %vec, %len)"
           "{ $log = $log @ \"onCollision \" @ %col.getName() @ \";\"; }");
   }
   template<class T> T* makeVolume(const std::string& declaration)
   {
      T* object = dynamic_cast<T*>(Sim::lookupObject(eval(("return " + declaration).c_str()).c_str()));
      EXPECT_NE(object, nullptr) << declaration;
      if (object)
         inContainer(object);
      return object;
   }
   /// The velocities along x, tick by tick, of a player thrown at 20 units per second along x in
   /// the air; 'touching' gets, per tick, whether the box swept in that tick meets 'zone'.
   std::vector<F32> thrownVelocities(S32 count, PhysicalZone* zone = nullptr,
                                     std::vector<bool>* touching = nullptr)
   {
      Player* player = makePlayer("BipedData", Point3F(0, 0, 100));
      player->setVelocity(Point3F(20, 0, 0));
      std::vector<F32> velocities;
      for (S32 tick = 0; tick < count; tick++)
      {
         if (zone && touching)
         {
            Box3F swept = player->getWorldBox();
            swept.extend(player->getWorldBox().maxExtents + player->getVelocity() * 0.032f);
            swept.extend(player->getWorldBox().minExtents + player->getVelocity() * 0.032f);
            touching->push_back(zone->testBox(swept));
         }
         player->tickStep(&Move::NullMove);
         velocities.push_back(player->getVelocity().x);
      }
      SceneContainer::global().removeObject(player);
      player->deleteObject();
      return velocities;
   }
};

TEST_F(PlayerWorldTest, WalkingThroughATriggerEntersAndLeavesIt)
{
   makeFloor();
   // x -5..5, y 5..10, z 0..3.
   Trigger* trigger = makeVolume<Trigger>(
       "new Trigger() { dataBlock = WalkTrigger; polyhedron = \"-5 10 0 10 0 0 0 -5 0 0 0 3\"; };");
   ASSERT_NE(trigger, nullptr);
   Player* player = makePlayer("BipedData", Point3F(0, 0, 0));
   const Move forward = moveOf(0, 1);
   bool wasInside = false;
   for (S32 tick = 0; tick < 600 && player->transformRef().getPosition().y < 15.0f; tick++)
   {
      player->tickStep(&forward);
      trigger->tickStep(nullptr);
      wasInside = wasInside || trigger->getNumObjects() == 1;
   }
   ASSERT_GE(player->transformRef().getPosition().y, 15.0f);
   EXPECT_TRUE(wasInside);
   EXPECT_EQ(trigger->getNumObjects(), 0);
   EXPECT_EQ(log(), "enter;leave;");
}

TEST_F(PlayerWorldTest, AZoneScalesTheVelocityOfAPlayerMovingIntoIt)
{
   const S32 count = 40;
   const std::vector<F32> free = thrownVelocities(count);
   // x 2..3 across the player's flight.
   PhysicalZone* zone = makeVolume<PhysicalZone>(
       "new PhysicalZone() { velocityMod = 0.5; polyhedron = \"2 5 90 1 0 0 0 -10 0 0 0 20\"; };");
   ASSERT_NE(zone, nullptr);
   std::vector<bool> touching;
   const std::vector<F32> slowed = thrownVelocities(count, zone, &touching);
   // Each tick whose sweep meets the zone halves the velocity on top of the air's drag.
   S32 halved = 0;
   for (S32 tick = 0; tick < count; tick++)
   {
      const F32 drag = free[tick] / (tick ? free[tick - 1] : 20.0f);
      const F32 before = tick ? slowed[tick - 1] : 20.0f;
      EXPECT_NEAR(slowed[tick], before * drag * (touching[tick] ? 0.5f : 1.0f), before * 1e-3f) << tick;
      halved += touching[tick] ? 1 : 0;
   }
   EXPECT_GT(halved, 0);
   EXPECT_LT(halved, count);

   // A zone that is not active does nothing (zones are local and stay active; this one is switched
   // off as a server zone's deactivate would).
   zone->mActive = false;
   EXPECT_EQ(thrownVelocities(count), free);
}

TEST_F(PlayerWorldTest, ServerPlayersHearWhenTheyLeaveAndReenterTheMissionArea)
{
   makeFloor();
   ASSERT_NE(Sim::lookupObject(eval("return new MissionArea() { area = \"-10 -10 20 20\"; };").c_str()),
             nullptr);
   Player* player = makePlayer("BipedData", Point3F(0, 0, 0));
   const std::string id = player->getIdString();
   const Move forward = moveOf(0, 1);
   for (S32 tick = 0; tick < 600 && player->transformRef().getPosition().y < 12.0f; tick++)
      player->tickStep(&forward);
   EXPECT_EQ(log(), "onLeaveMissionArea ;");
   EXPECT_FALSE(player->withinMissionArea);
   clearLog();
   const Move back = moveOf(0, -1);
   for (S32 tick = 0; tick < 600 && player->transformRef().getPosition().y > 5.0f; tick++)
      player->tickStep(&back);
   EXPECT_EQ(log(), "onEnterMissionArea ;");
   EXPECT_TRUE(player->withinMissionArea);

   // Deleted by the callback: the step ends there.
   eval("$deleteIn = \"onLeaveMissionArea\";");
   clearLog();
   SimObjectPtr<Player> alive(player);
   for (S32 tick = 0; tick < 600 && !alive.isNull(); tick++)
      player->tickStep(&forward);
   EXPECT_TRUE(alive.isNull());
   EXPECT_EQ(log(), "onLeaveMissionArea ;");
}

TEST_F(PlayerWorldTest, WithoutAMissionAreaNothingIsHeard)
{
   makeFloor();
   Player* player = makePlayer("BipedData", Point3F(0, 0, 0));
   player->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(5000, 5000, 0)));
   ticks(player, 5, moveOf(0, 1));
   EXPECT_EQ(log(), "");
   EXPECT_TRUE(player->withinMissionArea);
}
TEST_F(PlayerWorldTest, AnItemAtThePlayersFeetCollidesUnlessHiddenOrThrownByThatPlayer)
{
   eval("datablock ItemData(FootItem) { shapeFile = \"shapes/slab.dts\"; };"
        "function ItemData::onCollision(%this, %obj, %col, %vec, %len) {}");
   logCollisions();
   makeFloor();
   const struct
   {
      const char* name;
      const char* setUp;
      bool collides;
   } rows[] = {
       {"FootPlain", "", true},
       {"FootHidden", "%item.setHidden(true);", false},
       {"FootThrown", "%item.setCollisionTimeout(%player);", false},
       {"FootThrownByAnother", "%item.setCollisionTimeout(%other);", true},
   };
   F32 x = 0.0f;
   for (const auto& row : rows)
   {
      x += 10.0f;
      Player* player = makePlayer("BipedData", Point3F(x, 0, 0));
      Player* other = makePlayer("BipedData", Point3F(x, 50, 0));
      const std::string made =
          eval(("return new Item(" + std::string(row.name) +
                ") { dataBlock = FootItem; static = true; position = \"" + std::to_string(x) + " 0.3 0\"; };")
                   .c_str());
      Item* item = Sim::lookupObjectOf<Item>(made.c_str());
      ASSERT_NE(item, nullptr) << row.name;
      inContainer(item);
      const std::string script = std::string("%item = ") + made +
                                 "; %player = " + std::to_string(player->getId()) +
                                 "; %other = " + std::to_string(other->getId()) + ";" + row.setUp;
      eval(script.c_str());
      clearLog();
      ticks(player, 3, Move::NullMove);
      EXPECT_EQ(log(), row.collides ? std::string("onCollision ") + row.name + ";" : std::string())
          << row.name;
   }
}
TEST_F(PlayerWorldTest, WalkingIntoAWallCollidesWithItButNotWithTheFloorUnderfoot)
{
   logCollisions();
   TSStatic* floor = makeFloor();
   ASSERT_NE(floor, nullptr);
   floor->assignName("WalkFloor");
   TSStatic* wall = makeBlock(Point3F(0, 4, 0), Point3F(10, 1, 3));
   ASSERT_NE(wall, nullptr);
   wall->assignName("WalkWall");
   Player* player = makePlayer("BipedData", Point3F(0, 0, 0));
   ticks(player, 40, moveOf(0, 1));
   EXPECT_LT(player->transformRef().getPosition().y, 3.6f);
   EXPECT_NE(log().find("onCollision WalkWall;"), std::string::npos) << log();
   EXPECT_EQ(log().find("WalkFloor"), std::string::npos) << log();
}
} // namespace
