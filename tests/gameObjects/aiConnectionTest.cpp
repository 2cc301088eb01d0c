// The AI client's move computation, reached directly through fetchMoves with a player stand-in:
// facing the aim point, motion toward the destination in the player's frame, arrival, the stuck
// test and the line test, each with the callbacks it raises. The script face is in
// tests/scripts/gameObjects/aiConnection.cs.

#include "gameObjects/aiConnection.h"
#include "gameObjects/shapeBase.h"
#include "scene/sceneContainer.h"
#include "sim/netTestSupport.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace AISteering
{
const F32 kTwoPi = 6.2831855f;
const F32 kPi = 3.1415927f;

/// The player stand-in: the one object the pose query answers for.
struct PlayerPose
{
   GameBase* object = nullptr;
   Point3F position;
   F32 yaw = 0.0f;
   F32 headPitch = 0.0f;
};
PlayerPose gPose;

bool poseOf(GameBase* object, Point3F* position, F32* bodyYaw, F32* headPitch)
{
   if (object != gPose.object)
      return false;
   *position = gPose.position;
   *bodyYaw = gPose.yaw;
   *headPitch = gPose.headPitch;
   return true;
}

/// A wall across the plane x = planeX.
class SightWall : public SceneObject
{
public:
   explicit SightWall(F32 x) : planeX(x)
   {
      mTypeMask = WallObjectType;
      setObjBox(Box3F(Point3F(x - 0.5f, -1000, -1000), Point3F(x + 0.5f, 1000, 1000)));
      updateWorldBounds();
   }
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override
   {
      if ((start.x - planeX) * (end.x - planeX) > 0.0f || start.x == end.x)
         return false;
      info->t = (start.x - planeX) / (start.x - end.x);
      info->normal = Point3F(-1, 0, 0);
      return true;
   }
   F32 planeX;
};

class AIClientSteeringTest : public NetTest::NetFixture
{
protected:
   void SetUp() override
   {
      NetTest::NetFixture::SetUp();
      eval("$aiLog = \"\";"
           "function AIClient::onMove(%this) { $aiLog = $aiLog @ \"onMove;\"; }"
           "function AIClient::onStop(%this) { $aiLog = $aiLog @ \"onStop;\"; }"
           "function AIClient::onStuck(%this) { $aiLog = $aiLog @ \"onStuck;\"; }"
           "function AIClient::onUnStuck(%this) { $aiLog = $aiLog @ \"onUnStuck;\"; }"
           "function AIClient::onReachDestination(%this) { $aiLog = $aiLog @ \"onReach;\"; }"
           "function AIClient::onTargetEnterLOS(%this) { $aiLog = $aiLog @ \"enterLOS;\"; }"
           "function AIClient::onTargetExitLOS(%this) { $aiLog = $aiLog @ \"exitLOS;\"; }");
      player = new GameBase();
      ASSERT_TRUE(player->registerWithSim());
      Sim::rootGroup()->addObject(player);
      client = new AIClient();
      ASSERT_TRUE(client->registerWithSim());
      client->setControlObject(player);
      gPose = PlayerPose();
      gPose.object = player;
      mInstalledQuery = AIClient::playerPoseQuery();
      AIClient::setPlayerPoseQuery(poseOf);
   }
   void TearDown() override
   {
      AIClient::setPlayerPoseQuery(mInstalledQuery);
      if (client)
         client->deleteObject();
      NetTest::NetFixture::TearDown();
   }

   /// One move computation; the log of callbacks it raised.
   std::string fetch()
   {
      eval("$aiLog = \"\";");
      Move* moves = nullptr;
      U32 count = 0;
      EXPECT_TRUE(client->fetchMoves(&moves, &count));
      EXPECT_EQ(count, 1u);
      EXPECT_EQ(moves, &client->move);
      return Con::readVariable("$aiLog");
   }

   GameBase* player = nullptr;
   AIClient* client = nullptr;
   /// The player class's query, put back after each case.
   AIClient::PlayerPoseQuery mInstalledQuery = nullptr;
};

/// The move's x and y: (mx, my) turned from the world into the frame of a player facing 'yaw'.
glm::vec3 inPlayerFrame(F32 yaw, F32 mx, F32 my)
{
   return glm::vec3(glm::rotate(glm::mat4(1.0f), yaw, glm::vec3(0, 0, 1)) * glm::vec4(mx, my, 0, 0));
}

TEST_F(AIClientSteeringTest, MotionTowardTheDestinationInThePlayersFrame)
{
   const struct
   {
      const char* what;
      Point3F destination;
      F32 speed;
      F32 mx;
      F32 my;
   } cases[] = {
       {"straight ahead along +y", Point3F(0, 10, 0), 0.5f, 0.0f, 0.5f},
       {"straight back along -y", Point3F(0, -10, 0), 0.5f, 0.0f, -0.5f},
       {"along -x", Point3F(-4, 0, 0), 1.0f, -1.0f, 0.0f},
       {"y dominant", Point3F(3, -6, 0), 0.5f, 0.25f, -0.5f},
       {"x dominant", Point3F(-8, 2, 0), 1.0f, -1.0f, 0.25f},
   };
   for (const auto& c : cases)
   {
      client->moveState = AIClient::Moving;
      client->lastLocation = Point3F(99, 99, 99);
      client->setMoveSpeed(c.speed);
      client->setMoveDestination(c.destination.x, c.destination.y);
      gPose.position = Point3F(0, 0, 5);
      gPose.yaw = 0.0f;
      const std::string log = fetch();
      // The aim follows the destination: the player turns to face it.
      const F32 target = std::atan2(c.destination.x, c.destination.y);
      F32 turn = target < 0.0f ? target + kTwoPi : target;
      EXPECT_NEAR(client->move.yaw, turn, 1e-5f) << c.what;
      const glm::vec3 expected = inPlayerFrame(target, c.mx, c.my);
      EXPECT_NEAR(client->move.x, expected.x, 1e-5f) << c.what;
      EXPECT_NEAR(client->move.y, expected.y, 1e-5f) << c.what;
      EXPECT_EQ(client->move.z, 0.0f) << c.what;
      EXPECT_EQ(client->moveState, AIClient::Moving) << c.what;
      EXPECT_EQ(client->location, Point3F(0, 0, 5)) << c.what;
      EXPECT_EQ(client->lastLocation, Point3F(0, 0, 5)) << c.what;
      // Nothing stands in the way.
      EXPECT_NE(log.find("enterLOS;"), std::string::npos) << c.what;
      client->targetInLOS = false;
   }
}

TEST_F(AIClientSteeringTest, FacingPitchAndTheYawWrap)
{
   client->moveState = AIClient::Moving;
   client->setAimLocation(Point3F(3, 4, 10));
   client->setMoveDestination(0, 50);
   gPose.position = Point3F(0, 0, 0);
   gPose.yaw = 7.0f;
   gPose.headPitch = 0.25f;
   fetch();
   // The body yaw is first brought into -2pi..2pi; the turn then into 0..2pi.
   const F32 target = std::atan2(3.0f, 4.0f);
   EXPECT_NEAR(client->move.yaw, target - (7.0f - kTwoPi) + kTwoPi, 1e-5f);
   // The aim's horizontal length is measured from the world origin.
   EXPECT_NEAR(client->move.pitch, std::atan2(5.0f, 10.0f) - kPi - 0.25f, 1e-5f);

   gPose.yaw = 1.0f;
   client->setAimLocation(Point3F(0, 0, 10));
   fetch();
   // An aim straight above gives no turn and no pitch.
   EXPECT_EQ(client->move.yaw, 0.0f);
   EXPECT_EQ(client->move.pitch, 0.0f);
}

TEST_F(AIClientSteeringTest, ArrivalStuckAndUnstuck)
{
   client->setMoveDestination(10, 0);
   EXPECT_EQ(Con::readVariable("$aiLog"), std::string(""));
   client->startMoving();
   gPose.position = Point3F(1, 0, 0);
   EXPECT_EQ(fetch(), "enterLOS;");
   EXPECT_EQ(fetch(), "onStuck;");
   EXPECT_EQ(client->moveState, AIClient::Stuck);
   EXPECT_EQ(fetch(), "");
   gPose.position = Point3F(2, 0, 0);
   EXPECT_EQ(fetch(), "onUnStuck;");
   EXPECT_EQ(client->moveState, AIClient::Moving);
   // Within the tolerance along both axes: arrived.
   gPose.position = Point3F(9.8f, 0.2f, 0);
   EXPECT_EQ(fetch(), "onReach;");
   EXPECT_EQ(client->moveState, AIClient::Stopped);
   EXPECT_EQ(client->move.x, 0.0f);
   EXPECT_EQ(client->move.y, 0.0f);
   // Stopped: nothing runs, not even the line test.
   gPose.position = Point3F(0, 0, 0);
   client->targetInLOS = false;
   EXPECT_EQ(fetch(), "");
   EXPECT_EQ(client->location, Point3F(9.8f, 0.2f, 0));
   // A speed of 0 arrives at once.
   client->setMoveSpeed(0.0f);
   client->moveState = AIClient::Moving;
   EXPECT_EQ(fetch(), "onReach;enterLOS;");
}

TEST_F(AIClientSteeringTest, ALineTestOnEveryMove)
{
   client->setMoveDestination(20, 0);
   client->moveState = AIClient::Moving;
   gPose.position = Point3F(0.5f, 0, 0);
   EXPECT_EQ(fetch(), "enterLOS;");
   SightWall wall(10.0f);
   ASSERT_TRUE(SceneContainer::global().addObject(&wall));
   gPose.position = Point3F(1, 0, 0);
   EXPECT_EQ(fetch(), "exitLOS;");
   gPose.position = Point3F(2, 0, 0);
   EXPECT_EQ(fetch(), "");
   SceneContainer::global().removeObject(&wall);
   gPose.position = Point3F(3, 0, 0);
   EXPECT_EQ(fetch(), "enterLOS;");
   // A new target is reported by the next clear line test.
   ShapeBase* target = nullptr;
   client->setTargetObject(target);
   EXPECT_FALSE(client->targetInLOS);
   gPose.position = Point3F(4, 0, 0);
   EXPECT_EQ(fetch(), "enterLOS;");
}

TEST_F(AIClientSteeringTest, MoveForwardAndTheTargetTakeAShape)
{
   // A shape turned a quarter round: forward is still world +y, 100 units on.
   ShapeBase* shape = new ShapeBase();
   shape->setTransform(MatrixF(EulerAnglesF(0, 0, kPi / 2), Point3F(3, 4, 5)));
   client->setControlObject(shape);
   client->moveForward();
   EXPECT_EQ(client->moveDestination, Point3F(3, 104, 5));
   EXPECT_EQ(client->aimLocation, Point3F(3, 104, 0));
   client->setAimLocation(Point3F(1, 2, 3));
   shape->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(7, 8, 9)));
   client->moveForward();
   EXPECT_EQ(client->moveDestination, Point3F(7, 108, 9));
   EXPECT_EQ(client->aimLocation, Point3F(1, 2, 3));

   // Setting the same target again keeps the sight flag; another object, or none, clears it.
   client->setTargetObject(shape);
   EXPECT_EQ(client->getTargetObject(), shape);
   client->targetInLOS = true;
   client->setTargetObject(shape);
   EXPECT_TRUE(client->targetInLOS);
   client->setTargetObject(nullptr);
   EXPECT_FALSE(client->targetInLOS);
   EXPECT_EQ(client->getTargetObject(), nullptr);

   client->setControlObject(nullptr);
   delete shape;
}

TEST_F(AIClientSteeringTest, AControlObjectThatIsNoPlayerGivesTheNullMove)
{
   client->moveState = AIClient::Moving;
   client->move.x = 1.0f;
   client->move.trigger[3] = true;
   gPose.object = nullptr;
   EXPECT_EQ(fetch(), "");
   EXPECT_EQ(client->move.x, 0.0f);
   EXPECT_FALSE(client->move.trigger[3]);
   EXPECT_EQ(client->move.quantY, 16);
   // The plain connection answers with the move scripts set.
   AIConnection* plain = new AIConnection();
   ASSERT_TRUE(plain->registerWithSim());
   EXPECT_TRUE(plain->isAIControlled());
   plain->setMoveValue("X", 0.5f);
   Move* moves = nullptr;
   U32 count = 0;
   EXPECT_TRUE(plain->fetchMoves(&moves, &count));
   EXPECT_EQ(moves->x, 0.5f);
   plain->deleteObject();
}
} // namespace AISteering
