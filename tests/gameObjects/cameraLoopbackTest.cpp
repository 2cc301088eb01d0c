// Camera replication across processes on loopback UDP: a vl2_netpeer server flies, sets up and
// spoils a camera (tests/fixtures/sim/net/cameraServer.cs) and a vl2_netpeer client writes what its
// ghost of it holds whenever that changes (cameraClient.cs), the two in lockstep.

#include "math/mPoint3.h"
#include "sim/netpeer/loopbackFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace CameraLoopbackTest
{
using NetPeerTest::Peer;

/// What cameraTestPose writes: position, pitch and yaw, velocity, angular velocity.
struct Pose
{
   F32 position[3] = {};
   F32 pitch = 0.0f;
   F32 yaw = 0.0f;
   F32 velocity[3] = {};
   F32 angular[3] = {};

   F32 speed() const { return std::sqrt(dot(velocity, velocity)); }
   bool samePlacement(const Pose& other) const
   {
      return position[0] == other.position[0] && position[1] == other.position[1] &&
             position[2] == other.position[2] && pitch == other.pitch && yaw == other.yaw;
   }
   static F32 dot(const F32* a, const F32* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
};

/// The pose in the eleven numbers that start 'text'.
Pose poseOf(const std::string& text)
{
   const char* at = text.c_str();
   F32 values[11] = {};
   for (F32& value : values)
   {
      char* end = nullptr;
      value = std::strtof(at, &end);
      at = end;
   }
   Pose pose;
   for (int i = 0; i < 3; i++)
   {
      pose.position[i] = values[i];
      pose.velocity[i] = values[5 + i];
      pose.angular[i] = values[8 + i];
   }
   pose.pitch = values[3];
   pose.yaw = values[4];
   return pose;
}

/// What cameraTestSetUp writes.
struct CameraSetUp
{
   std::string mode;
   std::string object;
   F32 objectAt[3] = {};
   F32 orbit[3] = {};
   F32 distances[3] = {};
   int own = 0;
   int newton = 0;
   int validEdit = 0;
   F32 edit[4] = {};
};

CameraSetUp setUpOf(const std::string& text)
{
   std::istringstream in(text);
   CameraSetUp setUp;
   std::string word;
   in >> setUp.mode >> setUp.object;
   if (setUp.object != "none")
      in >> setUp.objectAt[0] >> setUp.objectAt[1] >> setUp.objectAt[2];
   in >> word >> setUp.orbit[0] >> setUp.orbit[1] >> setUp.orbit[2];
   in >> word >> setUp.distances[0] >> setUp.distances[1] >> setUp.distances[2];
   in >> word >> setUp.own >> word >> setUp.newton;
   in >> word >> setUp.validEdit >> setUp.edit[0] >> setUp.edit[1] >> setUp.edit[2] >> setUp.edit[3];
   return setUp;
}

/// The text after 'prefix' in each of the peer's lines that has it.
std::vector<std::string> textsAfter(const Peer& peer, const std::string& prefix)
{
   std::vector<std::string> texts;
   for (const std::string& line : peer.linesWith(prefix))
   {
      const std::string text = Peer::textOf(line);
      if (text.compare(0, prefix.size(), prefix) == 0)
         texts.push_back(text.substr(prefix.size()));
   }
   return texts;
}

/// The fastest speed the update carries: 8191 steps of 1/32.
const F32 kFastestSent = 8191.0f / 32.0f;

class CameraLoopback : public NetPeerTest::LoopbackFixture
{
protected:
   void start(const std::string& test, std::vector<std::string> extra = {})
   {
      const std::string portArgument = "port=" + std::to_string(port);
      extra.push_back(portArgument);
      extra.push_back("test=" + test);
      ASSERT_TRUE(launchServer("cameraServer.cs", extra).isAlive());
      ASSERT_TRUE(launchClient("cameraClient.cs", {portArgument}).isAlive());
      runUntilClientsDone(12000);
   }
   void expectNoPacketErrors() const
   {
      EXPECT_TRUE(server->linesWith("Invalid packet").empty()) << logs();
      EXPECT_TRUE(clients[0]->linesWith("Invalid packet").empty()) << logs();
      EXPECT_TRUE(clients[0]->linesWith("CLIENT error").empty()) << logs();
   }
};

TEST_F(CameraLoopback, AWatchingClientFollowsANewtonCameraWithSpeedsInStepsOf32nds)
{
   start("watch");
   if (HasFatalFailure())
      return;
   expectNoPacketErrors();
   std::vector<Pose> sent;
   for (const std::string& text : textsAfter(*server, "SERVER pose "))
      sent.push_back(poseOf(text));
   ASSERT_EQ(sent.size(), 32u) << logs();
   const std::vector<std::string> received = textsAfter(*clients[0], "CLIENT pose ");
   ASSERT_GE(received.size(), 10u) << logs();

   // Every pose the client held is one the server had, with its speed truncated to 1/32 steps (and
   // to the fastest the update carries) in the same direction.
   for (const std::string& text : received)
   {
      const Pose ghost = poseOf(text);
      bool matched = false;
      for (const Pose& pose : sent)
      {
         if (!pose.samePlacement(ghost))
            continue;
         const F32 expected = std::min(pose.speed(), kFastestSent);
         if (ghost.speed() > expected + 1e-3f || ghost.speed() < expected - 1.0f / 32.0f)
            continue;
         if (expected > 0.5f &&
             Pose::dot(ghost.velocity, pose.velocity) < 0.999f * ghost.speed() * pose.speed())
            continue;
         matched = true;
      }
      EXPECT_TRUE(matched) << text << "\n" << logs();
      // The rotation is not moved by Newton physics here: no angular velocity travels.
      EXPECT_EQ(ghost.angular[0], 0.0f) << text;
      EXPECT_EQ(ghost.angular[1], 0.0f) << text;
      EXPECT_EQ(ghost.angular[2], 0.0f) << text;
   }

   // The client saw the last tick's pose, then the throw at 1000 units per second clamped.
   const Pose lastTick = sent[30];
   ASSERT_GT(lastTick.speed(), 1.0f);
   ASSERT_LT(lastTick.speed(), kFastestSent);
   bool sawLastTick = false;
   for (const std::string& text : received)
      sawLastTick = sawLastTick || (poseOf(text).samePlacement(lastTick) &&
                                    std::fabs(poseOf(text).speed() - lastTick.speed()) <= 1.0f / 32.0f);
   EXPECT_TRUE(sawLastTick) << logs();
   EXPECT_EQ(sent[31].velocity[1], 1000.0f);
   const Pose thrown = poseOf(received.back());
   EXPECT_TRUE(thrown.samePlacement(sent[31])) << received.back();
   EXPECT_NEAR(thrown.velocity[1], kFastestSent, 1e-3f) << received.back();
   EXPECT_LE(thrown.speed(), kFastestSent + 1e-3f) << received.back();

   // The update carries no mode: the ghost stays in "Fly" while the server's camera flies Newton.
   for (const std::string& text : textsAfter(*clients[0], "CLIENT setup "))
      EXPECT_EQ(setUpOf(text).mode, "Fly") << text;
}

TEST_F(CameraLoopback, TheControllingClientGetsTheModeAndOrbitSetUp)
{
   start("control");
   if (HasFatalFailure())
      return;
   expectNoPacketErrors();
   const std::vector<std::string> cases = textsAfter(*server, "SERVER case ");
   ASSERT_EQ(cases.size(), 6u) << logs();

   const struct
   {
      const char* what;
      const char* serverMode;
      const char* clientMode;
      const char* object;
      Point3F orbit;
      int own;
   } expected[] = {
       {"an orbit point with its distances", "OrbitPoint", "OrbitPoint", "none", {5, 6, 7}, 0},
       {"an orbited object the client has", "OrbitObject", "OrbitObject", "GameBase", {}, 1},
       {"an orbited object the client lacks arrives as a point about its box centre",
        "OrbitObject",
        "OrbitPoint",
        "none",
        {0, 30, 6},
        0},
       {"a tracked object the client has", "TrackObject", "TrackObject", "GameBase", {}, 0},
       {"a tracked object the client lacks arrives as stationary",
        "TrackObject",
        "Stationary",
        "none",
        {},
        0},
       {"the editor orbit with its point", "EditOrbit", "EditOrbit", "none", {}, 0},
   };
   const std::vector<std::string> setUps = textsAfter(*clients[0], "CLIENT setup ");
   const std::vector<std::string> poses = textsAfter(*clients[0], "CLIENT pose ");
   size_t next = 0;
   for (size_t i = 0; i < cases.size(); i++)
   {
      const auto& c = expected[i];
      // "<n> <set-up> pose <pose>"
      const std::string text = cases[i].substr(cases[i].find(' ') + 1);
      const size_t poseAt = text.find(" pose ");
      const CameraSetUp serverSetUp = setUpOf(text.substr(0, poseAt));
      const Pose serverPose = poseOf(text.substr(poseAt + 6));
      EXPECT_EQ(serverSetUp.mode, c.serverMode) << c.what;

      // The client's set-ups come in the server's order.
      while (next < setUps.size() && setUpOf(setUps[next]).mode != c.clientMode)
         next++;
      ASSERT_LT(next, setUps.size()) << c.what << "\n" << logs();
      const CameraSetUp got = setUpOf(setUps[next]);
      EXPECT_EQ(got.object, c.object) << c.what << "\n" << setUps[next];
      if (got.mode == "OrbitPoint" || got.mode == "OrbitObject")
      {
         EXPECT_EQ(got.distances[0], 1.0f) << c.what;
         EXPECT_EQ(got.distances[1], 9.0f) << c.what;
         EXPECT_EQ(got.distances[2], 4.0f) << c.what;
         EXPECT_EQ(got.own, c.own) << c.what;
      }
      if (got.mode == "OrbitPoint")
      {
         for (int k = 0; k < 3; k++)
            EXPECT_NEAR(got.orbit[k], (&c.orbit.x)[k], 0.001f) << c.what;
      }
      if (got.mode == "EditOrbit")
      {
         EXPECT_EQ(got.validEdit, 1) << c.what;
         for (int k = 0; k < 4; k++)
            EXPECT_EQ(got.edit[k], serverSetUp.edit[k]) << c.what;
      }
      // The control state carries the pose with the set-up.
      bool placed = false;
      for (const std::string& pose : poses)
         placed = placed || poseOf(pose).samePlacement(serverPose);
      EXPECT_TRUE(placed) << c.what << "\n" << logs();
   }
   EXPECT_EQ(clients[0]->linesWith("CLIENT camera 1").size(), 1u) << logs();
}

TEST_F(CameraLoopback, ACameraThatIsTheControlObjectArrivesWithItsOrbitSetUp)
{
   start("driven");
   if (HasFatalFailure())
      return;
   expectNoPacketErrors();
   const std::vector<std::string> sent = textsAfter(*server, "SERVER setup ");
   ASSERT_EQ(sent.size(), 1u) << logs();
   const size_t poseAt = sent[0].find(" pose ");
   const CameraSetUp serverSetUp = setUpOf(sent[0].substr(0, poseAt));
   const Pose serverPose = poseOf(sent[0].substr(poseAt + 6));
   ASSERT_EQ(serverSetUp.mode, "OrbitPoint") << logs();

   // The control state that names the control object carries the set-up and the pose.
   EXPECT_EQ(clients[0]->linesWith("CLIENT control set").size(), 1u) << logs();
   const std::vector<std::string> setUps = textsAfter(*clients[0], "CLIENT setup ");
   ASSERT_FALSE(setUps.empty()) << logs();
   const CameraSetUp got = setUpOf(setUps.back());
   EXPECT_EQ(got.mode, "OrbitPoint") << setUps.back();
   for (int k = 0; k < 3; k++)
   {
      EXPECT_NEAR(got.orbit[k], serverSetUp.orbit[k], 0.001f) << setUps.back();
      EXPECT_EQ(got.distances[k], serverSetUp.distances[k]) << setUps.back();
   }
   EXPECT_TRUE(poseOf(textsAfter(*clients[0], "CLIENT pose ").back()).samePlacement(serverPose)) << logs();
}

TEST_F(CameraLoopback, TheFirstUpdateCarriesThePoseToTheController)
{
   start("first");
   if (HasFatalFailure())
      return;
   expectNoPacketErrors();
   const std::vector<std::string> sent = textsAfter(*server, "SERVER pose ");
   ASSERT_EQ(sent.size(), 1u) << logs();
   // The ghost arrives placed, before any control state has named it the camera object.
   const std::vector<std::string> first = textsAfter(*clients[0], "CLIENT first ");
   ASSERT_EQ(first.size(), 1u) << logs();
   EXPECT_EQ(first[0], sent[0] + " camera 0") << logs();
   EXPECT_EQ(textsAfter(*clients[0], "CLIENT pose ").front(), sent[0]) << logs();
   EXPECT_EQ(clients[0]->linesWith("CLIENT camera 1").size(), 1u) << logs();
}

TEST_F(CameraLoopback, AFloatThatIsNoNumberDropsTheClient)
{
   const struct
   {
      const char* poison;
      /// Lines of the client's control callbacks: the watching client's own control object is set
      /// once; a control state that is refused sets nothing.
      size_t controlLines;
   } cases[] = {
       {"mass", 2},
       {"offset", 2},
       {"rotation", 2},
       {"control", 0},
   };
   for (const auto& c : cases)
   {
      clients.clear();
      server.reset();
      start("poison", {std::string("poison=") + c.poison});
      if (HasFatalFailure())
         return;
      ASSERT_EQ(server->linesWith("SERVER poison").size(), 1u) << c.poison << "\n" << logs();
      // The ghost was there before the packet that was refused.
      EXPECT_EQ(clients[0]->linesWith("CLIENT first").size(), 1u) << c.poison << "\n" << logs();
      EXPECT_EQ(clients[0]->linesWith("CLIENT error [Invalid packet Camera::unpackUpdate()]").size(), 1u)
          << c.poison << "\n"
          << logs();
      EXPECT_EQ(server->linesWith("SERVER drop [").size(), 1u) << c.poison << "\n" << logs();
      EXPECT_TRUE(server->linesWith("Invalid packet").empty()) << c.poison << "\n" << logs();
      EXPECT_EQ(clients[0]->linesWith("CLIENT control").size(), c.controlLines) << c.poison << "\n" << logs();
   }
}
} // namespace CameraLoopbackTest

namespace CameraLoopbackTest
{
// Two clients of one server fly their cameras apart, one east and one west, towards markers that
// start out of sight: each connection is scoped from the camera its own client moved, so each
// client comes to hold the marker it flew to and never the other.
TEST_F(CameraLoopback, EachClientIsScopedFromTheCameraItMoved)
{
   const std::string portArgument = "port=" + std::to_string(port);
   ASSERT_TRUE(launchServer("scopeServer.cs", {portArgument}).isAlive());
   ASSERT_TRUE(launchClient("scopeClient.cs", {portArgument, "direction=east"}).isAlive());
   ASSERT_TRUE(launchClient("scopeClient.cs", {portArgument, "direction=west"}).isAlive());
   runUntilClientsDone(12000);
   if (HasFatalFailure())
      return;
   const struct
   {
      const char* direction;
      const char* marker;
      const char* other;
      const char* held;
   } rows[] = {{"east", "100", "-100", "CLIENT holds at 10"}, {"west", "-100", "100", "CLIENT holds at -10"}};
   for (size_t i = 0; i < 2; i++)
   {
      const Peer& client = *clients[i];
      SCOPED_TRACE(rows[i].direction);
      EXPECT_TRUE(client.linesWith("CLIENT error").empty()) << logs();
      ASSERT_EQ(client.linesWith(rows[i].held).size(), 1u) << logs();
      const std::vector<std::string> seen = textsAfter(client, "CLIENT sees ");
      ASSERT_FALSE(seen.empty()) << logs();
      EXPECT_EQ(seen.front(), "none") << "both markers start out of sight\n" << logs();
      EXPECT_EQ(seen.back(), rows[i].marker) << logs();
      for (const std::string& markers : seen)
         EXPECT_EQ((" " + markers + " ").find(std::string(" ") + rows[i].other + " "), std::string::npos)
             << "the other client's marker reached this one: " << markers << "\n"
             << logs();
   }
   EXPECT_FALSE(server->linesWith("SERVER camera 10").empty()) << logs();
   EXPECT_FALSE(server->linesWith("SERVER camera -10").empty()) << logs();
}
} // namespace CameraLoopbackTest
