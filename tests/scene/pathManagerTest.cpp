// The server's path manager sending its paths over a local connection: the whole set when a client
// joins, single paths afterwards, and nothing to a connection that has not had its set yet.

#include "scene/pathManager.h"
#include "sim/netTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class PathManagerNet : public NetTest::NetFixture
{
protected:
   void SetUp() override
   {
      NetFixture::SetUp();
      PathManager::createManagers();
      ASSERT_TRUE(connectLocally(pair));
   }
   void TearDown() override
   {
      PathManager::destroyManagers();
      NetFixture::TearDown();
   }

   /// A new server path of knots at the x positions, each 10 ms from the next.
   static U32 serverPath(std::initializer_list<F32> xs)
   {
      PathManager* server = PathManager::server();
      const U32 id = server->allocatePathId();
      update(id, xs);
      return id;
   }
   static void update(U32 id, std::initializer_list<F32> xs)
   {
      Vector<Point3F> positions;
      Vector<RotationQuatF> rotations;
      Vector<U32> msToNext;
      Vector<U32> smoothing;
      for (F32 x : xs)
      {
         positions.push_back(Point3F(x, 0, 0));
         rotations.push_back(RotationQuatF(0, 0, 0, 1));
         msToNext.push_back(10);
         smoothing.push_back(0);
      }
      PathManager::server()->updatePath(id, positions, rotations, msToNext, smoothing);
   }
   static PathManager::PathEntry clientEntry(F32 x)
   {
      PathManager::PathEntry entry;
      entry.positions.push_back(Point3F(x, 0, 0));
      entry.msToNext.push_back(1);
      return entry;
   }
   static F32 clientX(U32 id, U32 knot) { return PathManager::client()->pathAt(id).positions[knot].x; }

   LocalPair pair;
};

TEST_F(PathManagerNet, AJoiningClientGetsEveryPathAndTheFirstClearsItsOldOnes)
{
   PathManager* client = PathManager::client();
   client->storePath(0, clientEntry(-1));
   client->storePath(1, clientEntry(-2));
   client->storePath(2, clientEntry(-3));
   serverPath({1, 2});
   serverPath({3});
   // The connection has not had its path set: changes are not sent to it.
   passes(4);
   EXPECT_EQ(client->pathCount(), 3u);
   EXPECT_FALSE(pair.server->pathsSent());

   pair.server->transmitPaths();
   EXPECT_TRUE(pair.server->pathsSent());
   passes(4);
   ASSERT_EQ(client->pathCount(), 2u);
   EXPECT_EQ(client->pathAt(0).positions.size(), 2u);
   EXPECT_EQ(clientX(0, 1), 2.0f);
   EXPECT_EQ(clientX(1, 0), 3.0f);
   EXPECT_EQ(client->pathAt(0).totalTime, 20u);

   // A later change reaches the client as a replacing event.
   update(1, {7, 8, 9});
   passes(4);
   ASSERT_EQ(client->pathCount(), 2u);
   ASSERT_EQ(client->pathAt(1).positions.size(), 3u);
   EXPECT_EQ(clientX(1, 2), 9.0f);
   EXPECT_EQ(client->pathAt(1).totalTime, 30u);
}

TEST_F(PathManagerNet, WithoutServerPathsTheClientKeepsItsOwn)
{
   PathManager* client = PathManager::client();
   client->storePath(0, clientEntry(5));
   pair.server->transmitPaths();
   passes(4);
   ASSERT_EQ(client->pathCount(), 1u);
   EXPECT_EQ(clientX(0, 0), 5.0f);
}
} // namespace
