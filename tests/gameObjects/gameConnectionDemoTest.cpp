// GameConnection's demo files in one process: the start state a client records and a fresh
// connection restores, and damaged files.

#include "core/strings/internTable.h"
#include "gameObjects/gameConnection.h"
#include "sim/netTestSupport.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
class GameConnectionDemoTest : public NetTest::NetFixture
{
protected:
   void TearDown() override
   {
      // Script variables belong to the process, not to the fixture object, so a mission path left
      // set here could leak into a later test.
      eval("$Client::MissionFile = \"\"; $complete = \"\";");
      NetTest::NetFixture::TearDown();
   }
   // An unset field and an empty one both read as "", so a null lookup never reaches the
   // std::string constructor.
   static std::string field(GameConnection* connection, const char* name)
   {
      const char* value = connection->lookupFieldValue(gInternTable->intern(name), nullptr);
      return value ? value : "";
   }
   VL2Test::TempFolder folder;
};
} // namespace

TEST_F(GameConnectionDemoTest, AFreshConnectionRestoresTheRecordedStartState)
{
   GameConnection* client = new GameConnection();
   ASSERT_TRUE(client->registerWithSim());
   ASSERT_STREQ(client->connectLocal(), "");
   client->setFirstPerson(false);
   // The prefix is stored in two spellings, and "DEMOTitle" is read back below as "demoTitle", so
   // its case must not matter. "other" lacks the prefix and has to stay behind.
   client->storeFieldValue(gInternTable->intern("DEMOTitle"), nullptr, "Night raid");
   client->storeFieldValue(gInternTable->intern("demoPath"), nullptr, "levels/night raid/a.mis");
   client->storeFieldValue(gInternTable->intern("other"), nullptr, "not recorded");
   Con::writeVariable("$Client::MissionFile", "levels/night raid/a.mis");
   const std::string path = folder.file("night.dem");
   ASSERT_TRUE(client->startRecording(path.c_str()));
   EXPECT_EQ(SimTest::callMethod(client, {"isDemoRecording"}), "1");
   // Blocks follow the start state: a demo without any is not one.
   passes(3);
   // Recording ends and the client is deleted before the file is read and before the player takes
   // over as the connection to the server.
   SimTest::callMethod(client, {"stopRecording"});
   client->deleteObject();
   Sim::advanceTime(2);

   // The header names protocol 12.
   std::ifstream file(path, std::ios::binary);
   // Starting from 0 makes a missing or empty file fail the comparison instead of leaving the
   // value undefined.
   U32 protocol = 0;
   file.read(reinterpret_cast<char*>(&protocol), 4);
   EXPECT_EQ(protocol, 12u);

   // Emptied so that the path found after playDemo can only have come from the demo, not from the
   // assignment made before recording.
   Con::writeVariable("$Client::MissionFile", "");
   GameConnection* player = new GameConnection();
   ASSERT_TRUE(player->registerWithSim());
   EXPECT_EQ(SimTest::callMethod(player, {"playDemo", path.c_str()}), "1");
   EXPECT_EQ(GameConnection::getConnectionToServer(), player);
   EXPECT_EQ(SimTest::callMethod(player, {"isDemoPlaying"}), "1");
   EXPECT_EQ(std::string(Con::readVariable("$Client::MissionFile")), "levels/night raid/a.mis");
   EXPECT_EQ(field(player, "demoTitle"), "Night raid");
   EXPECT_EQ(field(player, "demoPath"), "levels/night raid/a.mis");
   EXPECT_EQ(field(player, "other"), "");
   player->deleteObject();
}

TEST_F(GameConnectionDemoTest, ADamagedOrMissingDemoDeletesThePlaybackConnection)
{
   // The explicit length of 15 (4 + 4 + 7 bytes) keeps the embedded zeros; without it the string
   // would end after its first byte. The first four bytes hold protocol 12, so the number in the
   // header is not what gets this file refused.
   folder.write("damaged.dem", std::string("\x0c\0\0\0\xff\xff\0\0garbage", 15));
   for (const std::string& name : {folder.file("damaged.dem"), folder.file("missing.dem")})
   {
      GameConnection* player = new GameConnection();
      ASSERT_TRUE(player->registerWithSim());
      // The failed call deletes the connection, so the raw pointer must not be used after it. This
      // pointer becomes null with the deletion and can still be asked.
      SimObjectPtr<GameConnection> alive(player);
      takeLines();
      EXPECT_EQ(SimTest::callMethod(player, {"playDemo", name.c_str()}), "0");
      EXPECT_TRUE(alive.isNull());
      const std::vector<std::string> lines = takeLines();
      EXPECT_NE(std::find(lines.begin(), lines.end(), "Unable to open demo file " + name + "."), lines.end());
   }
}
