// Demo recording and playback: a client's recording made on loopback plays back in a process of
// its own without a server; the block format and damaged files in one process.

#include "core/stream/bitStream.h"
#include "scene/pathManager.h"
#include "sim/netTestSupport.h"
#include "sim/netTransferSupport.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using NetTransferTest::fileBytes;

namespace
{
using DemoLoopback = NetTransferTest::TransferLoopback;

/// Plays a demo in a vl2_netpeer of its own; answers the player.
std::unique_ptr<NetPeerTest::Peer> play(const VL2Test::TempFolder& folder, const std::string& demo,
                                        const std::string& log)
{
   auto player =
       std::make_unique<NetPeerTest::Peer>(NetPeerTest::fixtureScript("demoPlayer.cs"),
                                           std::vector<std::string>{"demo=" + demo}, folder.file(log));
   EXPECT_TRUE(NetPeerTest::runLockstep({player.get()}, {player.get()}, 60000));
   return player;
}

std::vector<std::string> textsOf(const std::vector<std::string>& lines)
{
   std::vector<std::string> texts;
   for (const std::string& line : lines)
      texts.push_back(NetPeerTest::Peer::textOf(line));
   return texts;
}
} // namespace

TEST_F(DemoLoopback, ARecordingPlaysBackTheSameLinesWithoutAServer)
{
   const std::string demo = folder.file("client/session.dem");
   startServer({"lines=30", "ghosts=1"});
   startClient({"test=record", "demo=" + demo});
   run(60000);
   ASSERT_EQ(client->doneCode(), 0) << logs();
   const std::vector<std::string> recorded = textsOf(client->linesWith("LINE "));
   ASSERT_EQ(recorded.size(), 30u) << logs();
   EXPECT_EQ(recorded[0], "LINE 1 green line text 1");
   EXPECT_EQ(recorded[29], "LINE 30 red line text 30");
   // The ghost of the start state ("before") changes with every line; a second one comes later.
   const std::vector<std::string> ghostLines = textsOf(client->linesWith("Got message: "));
   ASSERT_GE(ghostLines.size(), 3u) << logs();
   EXPECT_EQ(ghostLines.front(), "Got message: before");
   EXPECT_EQ(ghostLines.back(), "Got message: message 30");
   EXPECT_EQ(client->linesWith("Got message: late").size(), 1u) << logs();

   // The same lines in the same order, then the end; the tagged texts cached before the recording
   // started come from its start state.
   auto player = play(folder, demo, "player.log");
   EXPECT_EQ(player->doneCode(), 0) << player->logText();
   EXPECT_EQ(textsOf(player->linesWith("LINE ")), recorded) << player->logText();
   EXPECT_EQ(textsOf(player->linesWith("Got message: ")), ghostLines) << player->logText();
   EXPECT_EQ(player->linesWith("PLAYER lines done").size(), 1u) << player->logText();
   EXPECT_EQ(player->linesWith("PLAYER ended").size(), 1u) << player->logText();
   EXPECT_TRUE(player->linesWith("packet error").empty()) << player->logText();

   // A copy cut in the middle ends early with a prefix of the lines.
   const std::string bytes = fileBytes(demo);
   folder.write("cut.dem", bytes.substr(0, bytes.size() / 2));
   auto cutPlayer = play(folder, folder.file("cut.dem"), "cut.log");
   EXPECT_EQ(cutPlayer->doneCode(), 0) << cutPlayer->logText();
   const std::vector<std::string> cutLines = textsOf(cutPlayer->linesWith("LINE "));
   EXPECT_LT(cutLines.size(), recorded.size());
   EXPECT_EQ(cutLines, std::vector<std::string>(recorded.begin(), recorded.begin() + cutLines.size()));
   EXPECT_EQ(cutPlayer->linesWith("PLAYER ended").size(), 1u) << cutPlayer->logText();

   // A file cut inside its start state does not open.
   folder.write("head.dem", bytes.substr(0, 12));
   auto headPlayer = play(folder, folder.file("head.dem"), "head.log");
   EXPECT_EQ(headPlayer->doneCode(), 1) << headPlayer->logText();
}

// --- one process --------------------------------------------------------------------------------

namespace
{
class NetDemoLocal : public NetTest::NetFixture
{
protected:
   /// The blocks of a demo file as (header, size of data).
   std::vector<std::pair<U32, U32>> blocksOf(const std::string& path)
   {
      const std::string bytes = fileBytes(path);
      std::vector<std::pair<U32, U32>> blocks;
      U32 stateSize = 0;
      EXPECT_GE(bytes.size(), 8u);
      std::memcpy(&stateSize, bytes.data() + 4, 4);
      size_t at = 8 + stateSize;
      while (at + 2 <= bytes.size())
      {
         U16 header = 0;
         std::memcpy(&header, bytes.data() + at, 2);
         const U32 size = header & 4095;
         blocks.emplace_back(header, size);
         at += 2 + size;
      }
      EXPECT_EQ(at, bytes.size());
      return blocks;
   }

   VL2Test::TempFolder folder;
};
} // namespace

TEST_F(NetDemoLocal, BlocksOutOfRangeAndLongDatagramsAreNotRecorded)
{
   TestNetConnection* connection = new TestNetConnection();
   ASSERT_TRUE(connection->registerWithSim());
   const std::string demo = folder.file("blocks.dem");
   ASSERT_TRUE(connection->startDemoRecording(demo.c_str()));

   std::vector<U8> data(4096, 0xFF);
   connection->recordDemoBlock(16, 0, nullptr);
   connection->recordDemoBlock(2, 4096, data.data());
   connection->recordDemoBlock(2, 4095, data.data());
   connection->recordDemoBlock(15, 0, nullptr);
   // Received datagrams (garbage to the packet layer, which drops them): 1500 bytes are recorded
   // with the length as header, 4096 bytes are not.
   BitStream kept(data.data(), 1500);
   connection->receiveRawPacket(&kept);
   BitStream tooLong(data.data(), 4096);
   connection->receiveRawPacket(&tooLong);
   connection->stopDemoRecording();

   const std::vector<std::pair<U32, U32>> expected = {{2 * 4096 + 4095, 4095}, {15 * 4096, 0}, {1500, 1500}};
   EXPECT_EQ(blocksOf(demo), expected);
   connection->deleteObject();
}

namespace
{
/// Counts the ends of its playbacks.
class DemoTestEndingConnection : public TestNetConnection
{
   typedef TestNetConnection Parent;

public:
   DECLARE_CONOBJECT(DemoTestEndingConnection);
   void onDemoPlaybackEnded() override { sEnded++; }
   static S32 sEnded;
};

S32 DemoTestEndingConnection::sEnded = 0;
IMPLEMENT_CONOBJECT(DemoTestEndingConnection);
} // namespace

TEST_F(NetDemoLocal, ARecordingOfAnIdleConnectionEndsOnItsFirstBlock)
{
   LocalPair pair;
   ASSERT_TRUE(connectLocally(pair));
   const std::string demo = folder.file("idle.dem");
   ASSERT_TRUE(pair.client->startDemoRecording(demo.c_str()));
   pair.client->stopDemoRecording();
   EXPECT_TRUE(blocksOf(demo).empty());

   TestNetConnection* player = new DemoTestEndingConnection();
   ASSERT_TRUE(player->registerWithSim());
   player->enableStringTranslation(true);
   player->enableGhostingFrom(true);
   SimObjectPtr<TestNetConnection> alive(player);
   DemoTestEndingConnection::sEnded = 0;
   EXPECT_FALSE(player->openDemoPlayback(demo.c_str()));
   EXPECT_FALSE(player->playNextDemoBlock());
   EXPECT_EQ(DemoTestEndingConnection::sEnded, 1);
   EXPECT_TRUE(alive.isNull());
}

TEST_F(NetDemoLocal, DamagedFilesDoNotOpen)
{
   const std::string missing = folder.file("missing.dem");
   folder.write("huge.dem", std::string("\0\0\0\0\xFF\xFF\xFF\x7F", 8) + std::string(64, '\0'));
   folder.write("short.dem", std::string("\0\0", 2));
   for (const std::string& path : {missing, folder.file("huge.dem"), folder.file("short.dem")})
   {
      TestNetConnection* player = new TestNetConnection();
      ASSERT_TRUE(player->registerWithSim());
      player->enableStringTranslation(true);
      player->enableGhostingFrom(true);
      EXPECT_FALSE(player->openDemoPlayback(path.c_str())) << path;
      player->deleteObject();
   }
}

namespace
{
/// The ghost list of a start state: the ghosting sequence 0, then each index with the class id.
void writeGhostList(BitStream& state, U32 classId, const std::vector<U32>& indices)
{
   state.writeU32(0);
   for (U32 index : indices)
   {
      state.putFlag(true);
      state.writeIntBits(index, GhostIndexBits);
      state.putNetClassId(classId, AbstractClassRep::NetClassTypeObject, 0);
   }
   state.putFlag(false);
}
} // namespace

// Two ghosts of a start state under one index: the second cannot be made, and the first, not yet
// registered, goes with it.
TEST_F(NetDemoLocal, AStartStateGhostThatCannotBeMadeRefusesTheState)
{
   TestNetConnection* player = new TestNetConnection();
   ASSERT_TRUE(player->registerWithSim());
   player->enableGhostingFrom(true);
   // Class 0 makes a ghost, so only the taken index refuses the second.
   ConsoleObject* made = AbstractClassRep::createByGroupTypeAndId(0, AbstractClassRep::NetClassTypeObject, 0);
   EXPECT_NE(dynamic_cast<NetObject*>(made), nullptr);
   delete made;
   U8 buffer[64] = {};
   BitStream state(buffer, sizeof(buffer));
   writeGhostList(state, 0, {5, 5});
   state.setBitPosition(0);
   EXPECT_FALSE(player->loadGhostState(&state));
   EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet. (failed to create ghost from demo block)");
   EXPECT_EQ(player->localGhostAt(5), nullptr);
   player->deleteObject();
}

// Each waiting event of a start state carries its sequence, so that the events filling the gap in
// front of it find their places; sequences that no connection could have held refuse the state
// before any event is made.
TEST_F(NetDemoLocal, StartStateEventSequencesOutsideTheWindowAreRefused)
{
   struct Case
   {
      U32 next;
      std::vector<U32> waiting;
   };
   const Case cases[] = {
       {(1u << 30) + 1, {}}, // the next sequence beyond what a demo may hold
       {5, {5}},             // a waiting event is not the one expected next
       {5, {3}},             // nor one before it
       {5, {5 + 127}},       // nor one past the ordered window
   };
   for (const Case& c : cases)
   {
      TestNetConnection* player = new TestNetConnection();
      ASSERT_TRUE(player->registerWithSim());
      U8 buffer[64] = {};
      BitStream state(buffer, sizeof(buffer));
      state.writeU32(c.next);
      for (U32 sequence : c.waiting)
      {
         state.putFlag(true);
         state.writeU32(sequence);
      }
      state.putFlag(false);
      state.setBitPosition(0);
      NetConnection::recordPacketError("%s", "");
      EXPECT_FALSE(player->loadEventState(&state)) << c.next;
      EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet. (bad demo event sequence)") << c.next;
      player->deleteObject();
   }
}

namespace
{
/// A ghost the sim refuses to register.
class DemoTestRefusedGhost : public NetObject
{
   typedef NetObject Parent;

public:
   DECLARE_CONOBJECT(DemoTestRefusedGhost);
   bool onAdd() override { return false; }
};

IMPLEMENT_CO_NETOBJECT_V1(DemoTestRefusedGhost);
} // namespace

// A start-state ghost that is made but cannot be registered refuses the state, and its slot is
// left empty.
TEST_F(NetDemoLocal, AStartStateGhostThatCannotBeRegisteredRefusesTheState)
{
   TestNetConnection* player = new TestNetConnection();
   ASSERT_TRUE(player->registerWithSim());
   player->enableGhostingFrom(true);
   const AbstractClassRep* rep = AbstractClassRep::findByName("DemoTestRefusedGhost");
   ASSERT_NE(rep, nullptr);
   U8 buffer[64] = {};
   BitStream state(buffer, sizeof(buffer));
   writeGhostList(state, U32(rep->mClassId[0]), {3});
   state.setBitPosition(0);
   NetConnection::recordPacketError("%s", "");
   EXPECT_FALSE(player->loadGhostState(&state));
   EXPECT_STREQ(NetConnection::lastPacketError(),
                "Invalid packet. (failed to register ghost from demo block)");
   EXPECT_EQ(player->localGhostAt(3), nullptr);
   player->deleteObject();
}

namespace
{
/// A ghost whose update names another ghost of the same connection, looked up while unpacking.
class DemoTestLinkedGhost : public NetObject
{
   typedef NetObject Parent;

public:
   DECLARE_CONOBJECT(DemoTestLinkedGhost);
   void unpackUpdate(NetConnection* connection, BitStream* stream) override
   {
      partner = connection->localGhostAt(S32(stream->readIntBits(GhostIndexBits)));
   }
   NetObject* partner = nullptr;
};

IMPLEMENT_CO_NETOBJECT_V1(DemoTestLinkedGhost);
} // namespace

// Every ghost of a start state exists before any update is read: an update may name a ghost of a
// higher index as well as one of a lower.
TEST_F(NetDemoLocal, StartStateGhostUpdatesFindTheOtherGhosts)
{
   TestNetConnection* player = new TestNetConnection();
   ASSERT_TRUE(player->registerWithSim());
   player->enableGhostingFrom(true);
   const AbstractClassRep* rep = AbstractClassRep::findByName("DemoTestLinkedGhost");
   ASSERT_NE(rep, nullptr);
   const U32 indices[2] = {2, 7};
   U8 buffer[64] = {};
   BitStream state(buffer, sizeof(buffer));
   writeGhostList(state, U32(rep->mClassId[0]), {indices[0], indices[1]});
   // Each update names the other ghost.
   state.writeIntBits(indices[1], GhostIndexBits);
   state.writeIntBits(indices[0], GhostIndexBits);
   state.setBitPosition(0);
   NetConnection::recordPacketError("%s", "");
   ASSERT_TRUE(player->loadGhostState(&state)) << NetConnection::lastPacketError();
   auto* low = dynamic_cast<DemoTestLinkedGhost*>(player->localGhostAt(S32(indices[0])));
   auto* high = dynamic_cast<DemoTestLinkedGhost*>(player->localGhostAt(S32(indices[1])));
   ASSERT_NE(low, nullptr);
   ASSERT_NE(high, nullptr);
   EXPECT_EQ(low->partner, high);
   EXPECT_EQ(high->partner, low);
   EXPECT_TRUE(low->isProperlyAdded() && high->isProperlyAdded());
   player->deleteObject();
}

// The client's camera paths are part of the start state: a playback starts with the paths the
// recording connection had, knot for knot.
TEST_F(NetDemoLocal, TheClientsPathsTravelInTheStartState)
{
   const bool madeManagers = PathManager::client() == nullptr;
   if (madeManagers)
      PathManager::createManagers();
   PathManager* paths = PathManager::client();
   ASSERT_NE(paths, nullptr);
   paths->clearPaths();
   PathManager::PathEntry entry;
   entry.totalTime = 3000;
   // Enough knots to outgrow the start state's first room.
   for (U32 k = 0; k < 200; k++)
   {
      entry.positions.push_back(Point3F(F32(k), 2.0f * F32(k), -1.5f));
      entry.msToNext.push_back(15 + k);
   }
   ASSERT_TRUE(paths->storePath(0, entry));

   LocalPair pair;
   ASSERT_TRUE(connectLocally(pair));
   const std::string demo = folder.file("paths.dem");
   ASSERT_TRUE(pair.client->startDemoRecording(demo.c_str()));
   pair.client->recordDemoBlock(15, 0, nullptr);
   pair.client->stopDemoRecording();
   paths->clearPaths();

   TestNetConnection* player = new TestNetConnection();
   ASSERT_TRUE(player->registerWithSim());
   player->enableStringTranslation(true);
   player->enableGhostingFrom(true);
   EXPECT_TRUE(player->openDemoPlayback(demo.c_str()));
   ASSERT_EQ(paths->pathCount(), 1u);
   const PathManager::PathEntry& played = paths->pathAt(0);
   EXPECT_EQ(played.totalTime, 3000u);
   ASSERT_EQ(played.positions.size(), 200u);
   EXPECT_EQ(played.positions[199], Point3F(199.0f, 398.0f, -1.5f));
   EXPECT_EQ(played.msToNext[7], 22u);
   player->deleteObject();
   paths->clearPaths();
   if (madeManagers)
      PathManager::destroyManagers();
}
