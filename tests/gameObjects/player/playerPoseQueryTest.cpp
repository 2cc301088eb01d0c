// The pose the player class gives the AI client's move computation: an AI client steering a real
// player reads where it stands and which way it faces, through the query the player class installs
// at start-up; a control object that is no player gives nothing.

#include "gameObjects/aiConnection.h"
#include "gameObjects/player/playerTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using PlayerTestSupport::PlayerFixture;

class PlayerPoseQueryTest : public PlayerFixture
{
protected:
   AIClient* steer(GameBase* control)
   {
      AIClient* client = new AIClient();
      EXPECT_TRUE(client->registerWithSim());
      client->setControlObject(control);
      return client;
   }
   static void fetch(AIClient* client)
   {
      Move* moves = nullptr;
      U32 count = 0;
      EXPECT_TRUE(client->fetchMoves(&moves, &count));
      EXPECT_EQ(count, 1u);
   }
};

TEST_F(PlayerPoseQueryTest, TheAIClientReadsItsPlayersPositionAndFacing)
{
   ASSERT_NE(AIClient::playerPoseQuery(), nullptr);
   Player* walker = makePlayer("BipedData", Point3F(3.0f, 4.0f, 0.0f), 0.5f);
   walker->headAngles.x = 0.25f;
   Point3F position;
   F32 yaw = 0.0f;
   F32 pitch = 0.0f;
   ASSERT_TRUE(AIClient::playerPoseQuery()(walker, &position, &yaw, &pitch));
   EXPECT_EQ(position, Point3F(3.0f, 4.0f, 0.0f));
   EXPECT_FLOAT_EQ(yaw, walker->bodyRotation.z);
   EXPECT_FLOAT_EQ(pitch, 0.25f);

   AIClient* client = steer(walker);
   client->setMoveDestination(3.0f, 40.0f);
   client->startMoving();
   fetch(client);
   EXPECT_EQ(client->location, Point3F(3.0f, 4.0f, 0.0f));
   EXPECT_EQ(client->moveState, AIClient::Moving);
   // Ahead along +y while the body faces 0.5 radians off it: the move turns and drives forward.
   EXPECT_NE(client->move.yaw, 0.0f);
   EXPECT_GT(client->move.y, 0.0f);
   client->deleteObject();
}

TEST_F(PlayerPoseQueryTest, AControlObjectThatIsNoPlayerGivesNoPose)
{
   GameBase* plain = new GameBase();
   ASSERT_TRUE(plain->registerWithSim());
   Sim::rootGroup()->addObject(plain);
   Point3F position(7.0f, 7.0f, 7.0f);
   F32 yaw = 0.0f;
   F32 pitch = 0.0f;
   EXPECT_FALSE(AIClient::playerPoseQuery()(plain, &position, &yaw, &pitch));
   AIClient* client = steer(plain);
   client->setMoveDestination(3.0f, 40.0f);
   client->startMoving();
   fetch(client);
   EXPECT_EQ(client->location, Point3F(0.0f, 0.0f, 0.0f));
   EXPECT_EQ(client->move.y, 0.0f);
   client->deleteObject();
}
} // namespace
