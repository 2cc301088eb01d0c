// The plug-in interface's character controller and height fields, driven through the interface on
// the test back-end: a player made by the plug-in walks down onto a height-field body of the server
// world and stops on its highest solid sample; a plug-in that makes no players gives none.

#include "gameObjects/physics/testPhysicsPlugin.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
TEST(PhysicsPlayerTest, APlayerComesToRestOnAHeightFieldBody)
{
   PhysicsTest::PluginScope scope;
   PhysicsPlugin* plugin = PhysicsPlugin::current();
   ASSERT_NE(plugin, nullptr);
   PhysicsWorld* world = plugin->getWorld(PhysicsPlugin::serverWorldName());
   ASSERT_NE(world, nullptr);

   // Three by three samples two units apart; the centre one, the highest, is a hole.
   const U16 heights[9] = {1, 2, 3, 4, 9, 5, 2, 1, 0};
   const bool holes[9] = {false, false, false, false, true, false, false, false, false};
   std::shared_ptr<PhysicsCollision> collision(plugin->createCollision());
   collision->addHeightfield(heights, holes, 3, 2.0f, MatrixF());
   std::unique_ptr<PhysicsBody> ground(plugin->createBody());
   ASSERT_TRUE(ground->init(collision, 0.0f, PhysicsBody::BODY_KINEMATIC, nullptr, world));
   EXPECT_EQ(static_cast<PhysicsTest::Collision*>(collision.get())->heightfieldSamples, 9u);
   const Box3F bounds = ground->getWorldBounds();
   EXPECT_EQ(bounds.maxExtents, Point3F(4, 4, 5)) << "two squares each way, up to the highest solid sample";

   std::unique_ptr<PhysicsPlayer> player(plugin->createPlayer());
   ASSERT_NE(player, nullptr);
   player->init(0.5f, 1.8f, nullptr, world);
   MatrixF start;
   start.setPosition(Point3F(1, 1, 10));
   player->setTransform(start);
   EXPECT_EQ(player->move(Point3F(0, 0, -20)), Point3F(1, 1, 5));
   // Stopped, it stays where it is; off the field it falls freely.
   player->setSimulationEnabled(false);
   EXPECT_EQ(player->move(Point3F(0, 0, -3)), Point3F(1, 1, 5));
   player->setSimulationEnabled(true);
   EXPECT_EQ(player->move(Point3F(5, 0, -3)), Point3F(6, 1, 2));
   MatrixF now;
   player->getTransform(&now);
   EXPECT_EQ(now.getPosition(), Point3F(6, 1, 2));
   EXPECT_EQ(scope.plugin.playersMade, 1u);
}

TEST(PhysicsPlayerTest, APlugInThatMakesNoPlayersGivesNone)
{
   struct BodiesOnly : PhysicsPlugin
   {
      PhysicsCollision* createCollision() override { return nullptr; }
   } plugin;
   EXPECT_EQ(plugin.createPlayer(), nullptr);
}
} // namespace
