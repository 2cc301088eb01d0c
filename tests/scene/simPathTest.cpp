// Paths and the path managers: knot order, finding paths in the mission, the event's wire form and
// its bounds, the client's handling of events, and the demo block.

#include "scene/simPath.h"
#include "console/console.h"
#include "console/simTestSupport.h"
#include "core/stream/bitStream.h"
#include "scene/pathManager.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Checks how paths travel from the markers in a group to the server's path manager, as events to
// the client's, and into and out of the demo block. Each test gets new managers from the fixture,
// so the first path sent has id 0. marker() fills a path with knots through scene objects, while
// entry() builds the same kind of data directly, with times that follow from the x values. Events
// are packed and unpacked through a plain byte buffer with no connection, and refused event data
// shows in the static packet error of NetConnection.
class PathTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      PathManager::createManagers();
      // Packet errors are read through static functions, so one recorded by an earlier test could
      // still stand here.
      NetConnection::recordPacketError("%s", "");
   }
   void TearDown() override
   {
      PathManager::destroyManagers();
      SimFixture::TearDown();
   }

   // Returns a registered marker in the group at (x, 0, 0). The number is set after addObject,
   // because a path gives a marker its own number on adding. Times grow with the number: 0, 1 and
   // 2 give 100, 200 and 300 ms.
   Marker* marker(SimGroup* group, S32 seq, F32 x)
   {
      Marker* m = new Marker();
      EXPECT_TRUE(m->registerWithSim());
      group->addObject(m);
      m->seqNum = seq;
      MatrixF transform;
      transform.setPosition(Point3F(x, 0, 0));
      m->setTransform(transform);
      m->msToNext = 100 * (seq + 1);
      return m;
   }

   // Builds one knot per x at (x, 1, 2) with no turn and a time of x + 5, and sums the times. For
   // {1, 2, 3} the times are 6, 7 and 8 and the total is 21. The x values must not be negative, as
   // they are converted to U32.
   static PathManager::PathEntry entry(std::vector<F32> xs)
   {
      PathManager::PathEntry e;
      for (F32 x : xs)
      {
         e.positions.push_back(Point3F(x, 1, 2));
         e.rotations.push_back(RotationQuatF(0, 0, 0, 1));
         e.msToNext.push_back(U32(x) + 5);
         e.smoothingTypes.push_back(Marker::SmoothingSpline);
         e.totalTime += U32(x) + 5;
      }
      return e;
   }

   /// The event as it arrives after packing into a buffer.
   static PathManagerEvent* roundTrip(PathManagerEvent& sent, U8* buffer, S32 size)
   {
      BitStream out(buffer, size);
      sent.pack(nullptr, &out);
      // The reader gets just the bytes written, so unpack cannot draw on the rest of the buffer.
      BitStream in(buffer, S32(out.tell()));
      // The caller deletes this event.
      PathManagerEvent* received = new PathManagerEvent();
      received->unpack(nullptr, &in);
      return received;
   }
};
} // namespace

TEST_F(PathTest, KnotsFollowTheSequenceNumbers)
{
   SimPath::Path* path = SimTest::make<SimPath::Path>();
   SimObject* other = SimTest::make<SimObject>();
   // Added as 2, 0, 1 with a plain object in between, so neither the order of adding nor the other
   // member may show in the knots.
   marker(path, 2, 20.0f);
   path->addObject(other);
   marker(path, 0, 0.0f);
   marker(path, 1, 10.0f);
   EXPECT_EQ(path->getPathId(), -1); // nothing is sent before the mission has loaded

   path->updatePath();
   ASSERT_EQ(path->getPathId(), 0);
   // The reference is last used before the path is sent again; the later checks fetch the entry
   // anew.
   const PathManager::PathEntry& knots = PathManager::server()->pathAt(0);
   ASSERT_EQ(knots.positions.size(), 3u);
   EXPECT_EQ(knots.positions[0].x, 0.0f);
   EXPECT_EQ(knots.positions[1].x, 10.0f);
   EXPECT_EQ(knots.positions[2].x, 20.0f);
   EXPECT_EQ(knots.totalTime, 100u + 200u + 300u);
   EXPECT_EQ(path->at(0), other); // other members first

   // Once it has an id, adding or removing a marker resends the path under the same id.
   Marker* extra = marker(path, 3, 30.0f);
   // marker() sets the position and time after adding, so the check is on the number of knots
   // alone.
   EXPECT_EQ(PathManager::server()->pathAt(0).positions.size(), 4u);
   extra->deleteObject();
   EXPECT_EQ(PathManager::server()->pathAt(0).positions.size(), 3u);
   EXPECT_EQ(PathManager::server()->pathCount(), 1u);
}

TEST_F(PathTest, AMarkerAddedToAGroupBecomesTheLast)
{
   SimPath::Path* path = SimTest::make<SimPath::Path>();
   marker(path, 0, 0);
   Marker* second = new Marker();
   ASSERT_TRUE(second->registerWithSim());
   path->addObject(second);
   EXPECT_EQ(second->seqNum, 1);
   EXPECT_TRUE(second->getTypeMask() & MarkerObjectType);
}

TEST_F(PathTest, MissionLoadFindsPathsNestedInTheMissionGroupOnly)
{
   SimGroup* mission = SimTest::make<SimGroup>("MissionGroup");
   SimGroup* a = SimTest::make<SimGroup>();
   SimGroup* b = SimTest::make<SimGroup>();
   mission->addObject(a);
   a->addObject(b);
   SimPath::Path* deep = SimTest::make<SimPath::Path>();
   b->addObject(deep);
   marker(deep, 0, 1.0f);
   SimPath::Path* outside = SimTest::make<SimPath::Path>();
   marker(outside, 0, 2.0f);

   SimTest::callFunction({"pathOnMissionLoadDone"});
   // Neither path was updated by hand, so the id comes from the mission load.
   EXPECT_EQ(deep->getPathId(), 0);
   EXPECT_EQ(outside->getPathId(), -1);
   EXPECT_EQ(SimTest::callMethod(deep, {"getPathId"}), "0");
}

// Applying inspector changes to a marker inside a path sends the path, giving it an id on the
// first time; a marker outside a path sends nothing.
TEST_F(PathTest, InspectorChangesToAMarkerSendItsPath)
{
   SimPath::Path* path = SimTest::make<SimPath::Path>();
   Marker* knot = marker(path, 0, 5.0f);
   SimGroup* plain = SimTest::make<SimGroup>();
   Marker* loose = marker(plain, 0, 1.0f);
   loose->inspectPostApply();
   EXPECT_EQ(PathManager::server()->pathCount(), 0u);

   knot->inspectPostApply();
   ASSERT_EQ(path->getPathId(), 0);
   MatrixF moved;
   moved.setPosition(Point3F(7.0f, 0, 0));
   knot->setTransform(moved);
   // The path already has id 0, so the new position replaces the old entry and the count stays at
   // one.
   knot->inspectPostApply();
   EXPECT_EQ(PathManager::server()->pathCount(), 1u);
   EXPECT_EQ(PathManager::server()->pathAt(0).positions[0].x, 7.0f);
}

// Every marker update carries its transform; a path edge stays on the side that made it.
TEST_F(PathTest, MarkersSendTheirTransformAndPathEdgesStayLocal)
{
   Marker server;
   server.setTransform(MatrixF(EulerAnglesF(0.0f, 0.0f, 0.5f), Point3F(10.0f, -20.0f, 3.0f)));
   U8 bytes[256];
   BitStream out(bytes, sizeof(bytes));
   server.packUpdate(nullptr, 0, &out);
   // Bits are rounded up to whole bytes: 9 bits need 2.
   BitStream in(bytes, S32((out.getBitPosition() + 7) / 8));
   Marker client;
   client.unpackUpdate(nullptr, &in);
   EXPECT_FALSE(in.hasError());
   MatrixF received = client.transformRef();
   const Point3F position = received.getPosition();
   EXPECT_NEAR(position.x, 10.0f, 1e-3f);
   EXPECT_NEAR(position.y, -20.0f, 1e-3f);
   EXPECT_NEAR(position.z, 3.0f, 1e-3f);
   const Point3F forward = received.getColumn(1);
   EXPECT_NEAR(forward.x, server.transformRef().getColumn(1).x, 1e-3f);
   // Column 1 is the local y axis; a turn of 0.5 about z gives it x = sin 0.5, about 0.479, which
   // also fixes the sign of the turn.
   EXPECT_NEAR(forward.x, std::sin(0.5f), 1e-3f);

   PathEdge edge;
   EXPECT_FALSE(edge.isGhostable());
   EXPECT_FALSE(edge.isScopeAlways());
   EXPECT_TRUE(edge.isGhost());
   EXPECT_TRUE(edge.getTypeMask() & MarkerObjectType);
}

TEST_F(PathTest, EventsRoundTripAndTheFirstClearsTheClientsPaths)
{
   PathManager* client = PathManager::client();
   // Two paths are stored beforehand, so a count of one after the event shows that both were
   // cleared.
   client->storePath(0, entry({7, 8}));
   client->storePath(1, entry({9}));

   U8 buffer[1024] = {};
   PathManagerEvent first;
   first.pathIndex = 0;
   first.clearPaths = true;
   first.path = entry({1, 2, 3});
   PathManagerEvent* received = roundTrip(first, buffer, sizeof(buffer));
   EXPECT_FALSE(NetConnection::hasPacketError());
   received->applyOnReceiver(nullptr);
   delete received;
   ASSERT_EQ(client->pathCount(), 1u);
   const PathManager::PathEntry& path = client->pathAt(0);
   ASSERT_EQ(path.positions.size(), 3u);
   EXPECT_EQ(path.positions[2], Point3F(3, 1, 2));
   EXPECT_EQ(path.rotations.size(), 3u);
   EXPECT_EQ(path.msToNext[1], 7u);
   EXPECT_EQ(path.totalTime, 6u + 7u + 8u);

   // An index past the end cannot come from the server.
   PathManagerEvent stray;
   // One path is stored, so index 5 lies beyond the end; the event is refused and that path stays.
   stray.pathIndex = 5;
   stray.path = entry({1});
   received = roundTrip(stray, buffer, sizeof(buffer));
   received->applyOnReceiver(nullptr);
   delete received;
   EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet from server.");
   EXPECT_EQ(client->pathCount(), 1u);
}

TEST_F(PathTest, AKnotCountBeyondThePacketIsRefused)
{
   U8 buffer[64] = {};
   BitStream out(buffer, sizeof(buffer));
   // The knot count comes fourth, after the index, the flag and one more U32. Times 4 bytes it is
   // 2^32, which wraps to 0 in 32 bits.
   out.writeU32(0u);
   out.putFlag(false);
   out.writeU32(0u);
   out.writeU32(0x40000000u); // a billion knots in a 64-byte packet
   BitStream in(buffer, sizeof(buffer));
   PathManagerEvent event;
   event.unpack(nullptr, &in);
   EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet from server.");
   EXPECT_TRUE(event.path.positions.empty());
}

TEST_F(PathTest, TheDemoBlockKeepsPositionsAndTimingsButNoRotations)
{
   PathManager* client = PathManager::client();
   client->storePath(0, entry({1, 2}));
   // A path without knots in the middle must not shift the one after it.
   client->storePath(1, entry({}));
   client->storePath(2, entry({5}));
   U8 buffer[512] = {};
   BitStream out(buffer, sizeof(buffer));
   ASSERT_TRUE(client->writeState(&out));

   PathManager restored(false);
   restored.storePath(0, entry({99}));
   BitStream in(buffer, S32(out.tell()));
   ASSERT_TRUE(restored.readState(&in));
   ASSERT_EQ(restored.pathCount(), 3u);
   EXPECT_EQ(restored.pathAt(0).positions.size(), 2u);
   EXPECT_EQ(restored.pathAt(0).positions[1], Point3F(2, 1, 2));
   EXPECT_EQ(restored.pathAt(0).msToNext[1], 7u);
   EXPECT_EQ(restored.pathAt(0).totalTime, 6u + 7u);
   EXPECT_TRUE(restored.pathAt(0).rotations.empty());
   EXPECT_TRUE(restored.pathAt(0).smoothingTypes.empty());
   EXPECT_TRUE(restored.pathAt(1).positions.empty());

   // Damaged blocks: a path count and a knot count the stream cannot hold, and a cut-off block.
   struct Case
   {
      const char* what;
      std::vector<U32> words;
   } cases[] = {
       {"huge path count", {0x7fffffffu}},
       {"huge knot count", {1u, 10u, 0x10000000u}},
       {"cut off", {2u, 10u, 1u, 0u, 0u}},
   };
   for (const Case& c : cases)
   {
      // The cut-off block announces two paths and one knot but ends with 8 bytes, less than the 12
      // of a position's three floats.
      BitStream damaged(const_cast<U32*>(c.words.data()), S32(c.words.size() * 4));
      EXPECT_FALSE(restored.readState(&damaged)) << c.what;
      // A failed read leaves no paths; in the first case the three restored above are dropped.
      EXPECT_EQ(restored.pathCount(), 0u) << c.what;
   }
}

// An edge keeps no pointer to a deleted marker: that end then reads empty and the other keeps its.
TEST_F(PathTest, ADeletedMarkerLeavesTheEdgeWithoutThatEnd)
{
   Con::evaluateScript("new Marker(EdgeStart); new Marker(EdgeEnd);"
                       "new PathEdge(HeldEdge) { marker1 = EdgeStart; marker2 = EdgeEnd; };"
                       "EdgeStart.delete();");
   PathEdge* edge = dynamic_cast<PathEdge*>(Sim::lookupObject("HeldEdge"));
   ASSERT_NE(edge, nullptr);
   EXPECT_EQ(edge->marker1, nullptr);
   EXPECT_EQ(edge->marker2, Sim::lookupObject("EdgeEnd"));
   EXPECT_STREQ(Con::evaluateScript("return HeldEdge.marker1;"), "");
   Con::evaluateScript("EdgeEnd.delete(); HeldEdge.delete();");
}
