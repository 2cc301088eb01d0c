// GameConnection's datablock download and mission checksum in one process: the event window and the
// messages over a linked pair of connection ends, the local download through the wire form, and the
// client's load queue with its failure handling.

#include "console/simDataBlock.h"
#include "core/stream/bitStream.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/gameConnectionEvents.h"
#include "sfx/sfxDescription.h"
#include "sim/netTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

/// A datablock with a text payload whose preloads are logged and can be made to fail.
class DownloadTestData : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(DownloadTestData);

   void packData(BitStream* stream) override
   {
      stream->writeU32(U32(payload.size()));
      stream->writeBytes(U32(payload.size()), payload.data());
   }
   void unpackData(BitStream* stream) override
   {
      U32 size = 0;
      stream->readU32(size);
      if (size > U32(stream->readRoom()))
      {
         stream->setError();
         return;
      }
      payload.assign(size, '\0');
      stream->readBytes(size, payload.data());
   }
   bool preload(bool server, String& errorText) override
   {
      preloadLog().push_back(label + (GameConnection::dataBlockPreloadRetry() ? "+" : ""));
      if (failPreload && failuresLeft != 0)
      {
         if (failuresLeft > 0)
            failuresLeft--;
         errorText = failText.c_str();
         return false;
      }
      return true;
   }
   static std::vector<std::string>& preloadLog()
   {
      static std::vector<std::string> log;
      return log;
   }

   std::string payload;
   std::string label;
   bool failPreload = false;
   /// Failures before preloads succeed; -1 for always.
   int failuresLeft = -1;
   std::string failText;
};

IMPLEMENT_CO_DATABLOCK_V1(DownloadTestData);

namespace
{
class GameConnectionDataBlockTest : public NetTest::NetFixture
{
protected:
   void SetUp() override
   {
      NetTest::NetFixture::SetUp();
      DownloadTestData::preloadLog().clear();
      eval("function onDataBlockObjectReceived(%index, %total) { $received = $received @ %index @ \"/\" @ "
           "%total @ \" \"; }"
           "function GameConnection::onDataBlocksDone(%this, %sequence) { $done = $done @ %sequence @ \";\"; "
           "}");
   }
   void TearDown() override
   {
      eval("$received = \"\"; $done = \"\";");
      NetTest::NetFixture::TearDown();
   }

   DownloadTestData* makeData(const std::string& label, size_t payloadBytes = 8)
   {
      DownloadTestData* data = new DownloadTestData();
      data->label = label;
      data->payload.assign(payloadBytes, 'p');
      EXPECT_TRUE(data->assignDataBlockId());
      EXPECT_TRUE(data->registerWithSim());
      return data;
   }
   void makeData(U32 count)
   {
      for (U32 i = 0; i < count; i++)
      {
         char label[16];
         std::snprintf(label, sizeof(label), "d%u", i);
         makeData(label);
      }
   }
   /// A new client end connected locally, and its server end (see NetTest::connectedLocally).
   static testing::AssertionResult connectLocal(GameConnection*& client, GameConnection*& server)
   {
      client = new GameConnection();
      server = nullptr;
      testing::AssertionResult connected = NetTest::connectedLocally(client);
      if (connected)
         server = GameConnection::getLocalClientConnection();
      return connected;
   }
   /// A linked pair whose server end is not the process's local client connection (a second local
   /// connection took that place), so that datablocks travel as events.
   static testing::AssertionResult eventPair(GameConnection*& client, GameConnection*& server)
   {
      testing::AssertionResult connected = connectLocal(client, server);
      if (!connected)
         return connected;
      return NetTest::connectedLocally(new GameConnection());
   }
   static std::string var(const char* name) { return Con::readVariable(name); }
   static U32 receivedCount()
   {
      const std::string text = Con::readVariable("$received");
      return U32(std::count(text.begin(), text.end(), '/'));
   }
};
} // namespace

TEST_F(GameConnectionDataBlockTest, TwentyDatablocksTravelInAWindowOfSixteen)
{
   makeData(20);
   GameConnection *client, *server;
   ASSERT_TRUE(eventPair(client, server));
   server->transmitDataBlocks(5);
   passes(1);
   // At most 16 events leave before the first deliveries.
   EXPECT_LE(receivedCount(), 16u) << var("$received");
   passes(20);
   std::string expected;
   for (U32 i = 0; i < 20; i++)
      expected += std::to_string(i) + "/20 ";
   EXPECT_EQ(var("$received"), expected);
   EXPECT_EQ(var("$done"), "5;");

   // A second transmission finds nothing new: no event, and the answer comes at once.
   Con::writeVariable("$received", "");
   server->transmitDataBlocks(6);
   passes(6);
   EXPECT_EQ(var("$received"), "");
   EXPECT_EQ(var("$done"), "5;6;");
}

// A resend starts at the first changed datablock; an unchanged one in its window travels as a lone
// 0 bit, and the client does nothing for it, not even the script callback.
TEST_F(GameConnectionDataBlockTest, AnUnchangedDatablockInAResendIsOnlyAnEmptyEvent)
{
   DownloadTestData* first = makeData("first");
   makeData("second");
   GameConnection *client, *server;
   ASSERT_TRUE(eventPair(client, server));
   server->transmitDataBlocks(1);
   passes(6);
   ASSERT_EQ(var("$received"), "0/2 1/2 ");

   // Two field changes carry the first datablock's key past every key sent so far.
   const std::string change = std::to_string(first->getId()) + ".setFieldValue(\"hidden\", \"1\");";
   eval(change.c_str());
   eval(change.c_str());
   DownloadTestData::preloadLog().clear();
   Con::writeVariable("$received", "");
   server->transmitDataBlocks(2);
   passes(6);
   EXPECT_EQ(var("$received"), "0/2 ");
   EXPECT_EQ(DownloadTestData::preloadLog(), (std::vector<std::string>{"first"}));
   EXPECT_EQ(var("$done"), "1;2;");
}

TEST_F(GameConnectionDataBlockTest, OneFieldChangeAfterADownloadGoesInTheResend)
{
   makeData("first");
   DownloadTestData* second = makeData("second");
   GameConnection *client, *server;
   ASSERT_TRUE(eventPair(client, server));
   server->transmitDataBlocks(1);
   passes(6);
   ASSERT_EQ(var("$received"), "0/2 1/2 ");

   // One change to the datablock keyed last, whose key the download ended on.
   eval((std::to_string(second->getId()) + ".setFieldValue(\"hidden\", \"1\");").c_str());
   DownloadTestData::preloadLog().clear();
   Con::writeVariable("$received", "");
   server->transmitDataBlocks(2);
   passes(6);
   EXPECT_EQ(var("$received"), "1/2 ");
   EXPECT_EQ(DownloadTestData::preloadLog(), (std::vector<std::string>{"second"}));
}

TEST_F(GameConnectionDataBlockTest, TheLoadedAnswerOfAnOldDownloadIsIgnored)
{
   makeData(2);
   GameConnection *client, *server;
   ASSERT_TRUE(eventPair(client, server));
   server->transmitDataBlocks(1);
   server->transmitDataBlocks(2);
   passes(10);
   EXPECT_EQ(var("$done"), "2;");
}

TEST_F(GameConnectionDataBlockTest, TheLocalDownloadPassesEveryDatablockThroughItsWireForm)
{
   makeData(19);
   DownloadTestData* large = makeData("large", 20 * 1024);
   large->payload[20 * 1024 - 1] = 'z';
   GameConnection *client, *server;
   ASSERT_TRUE(connectLocal(client, server));
   server->transmitDataBlocks(3);
   EXPECT_EQ(receivedCount(), 20u);
   // A datablock larger than one packet comes back whole.
   EXPECT_EQ(large->payload.size(), 20u * 1024u);
   EXPECT_EQ(large->payload.back(), 'z');
   passes(4);
   EXPECT_EQ(var("$done"), "3;");
   EXPECT_TRUE(client->isEstablished());

   // With no datablock at all the client still answers.
   Con::writeVariable("$done", "");
   for (S32 i = S32(Sim::dataBlockGroup()->size()) - 1; i >= 0; i--)
      Sim::dataBlockGroup()->at(U32(i))->deleteObject();
   server->transmitDataBlocks(4);
   passes(4);
   EXPECT_EQ(var("$done"), "4;");
}

namespace
{
std::vector<std::pair<U32, U32>> gHostHeard;
void hostHeard(U32 index, U32 total)
{
   gHostHeard.emplace_back(index, total);
}
} // namespace

extern "C" void set_cbonDataBlockObjectReceived(void (*callback)(U32 index, U32 total));

TEST_F(GameConnectionDataBlockTest, AHostFunctionHearsTheLocalDownloadInsteadOfTheScript)
{
   makeData(3);
   GameConnection *client, *server;
   ASSERT_TRUE(connectLocal(client, server));
   gHostHeard.clear();
   set_cbonDataBlockObjectReceived(&hostHeard);
   server->transmitDataBlocks(7);
   set_cbonDataBlockObjectReceived(nullptr);
   EXPECT_EQ(gHostHeard, (std::vector<std::pair<U32, U32>>{{0, 3}, {1, 3}, {2, 3}}));
   EXPECT_EQ(receivedCount(), 0u) << "the script function is not called as well";
   passes(4);
   EXPECT_EQ(var("$done"), "7;");
}

TEST_F(GameConnectionDataBlockTest, ADatablockThatFailsOnceIsPreloadedAgainAfterTheFileRequest)
{
   GameConnection* client = new GameConnection();
   ASSERT_TRUE(client->registerWithSim());
   client->setTypeFlag(NetConnection::ConnectionToServer);
   DownloadTestData a, b;
   a.label = "a";
   b.label = "b";
   a.failPreload = true;
   a.failuresLeft = 1;
   client->queueReceivedDataBlock(&a);
   client->queueReceivedDataBlock(&b);
   EXPECT_EQ(DownloadTestData::preloadLog(), (std::vector<std::string>{"a", "a", "b"}));
   EXPECT_FALSE(NetConnection::hasPacketError()) << NetConnection::lastPacketError();
   client->deleteObject();
}

TEST_F(GameConnectionDataBlockTest, AnAlwaysFailingDatablockAsksForFilesOnceThenDropsWithItsText)
{
   const struct
   {
      const char* failText;
      const char* error;
   } cases[] = {{"a lacks its file", "a lacks its file"}, {"", "Invalid packet. (object preload)"}};
   for (const auto& c : cases)
   {
      GameConnection* client = new GameConnection();
      ASSERT_TRUE(client->registerWithSim());
      client->setTypeFlag(NetConnection::ConnectionToServer);
      DownloadTestData a;
      a.label = "a";
      a.failPreload = true;
      a.failText = c.failText;
      DownloadTestData::preloadLog().clear();
      clearPacketError();
      // Nothing is missing, so the request for files ends at once and the preload runs again.
      client->queueReceivedDataBlock(&a);
      EXPECT_EQ(DownloadTestData::preloadLog(), (std::vector<std::string>{"a", "a"}));
      EXPECT_STREQ(NetConnection::lastPacketError(), c.error);
      client->deleteObject();
   }
   clearPacketError();
}

TEST_F(GameConnectionDataBlockTest, DatablockEventsReplaceOnlyDatablocksAndGoOnlyToClients)
{
   GameConnection *client, *server;
   ASSERT_TRUE(eventPair(client, server));
   SimObject* plain = new SimObject();
   ASSERT_TRUE(plain->registerWithSimAsId(40));
   DownloadTestData* data = makeData("x");

   // A packet naming the id of an object that is no datablock.
   NetTest::PacketBuffer packet;
   packet.stream.putFlag(true);
   packet.stream.writeIntBits(40 - 3, 10);
   packet.stream.putNetClassId(U32(data->getOwnClassRep()->mClassId[client->netClassGroup()]),
                               AbstractClassRep::NetClassTypeDataBlock, client->netClassGroup());
   packet.stream.writeIntBits(0, 10);
   packet.stream.writeIntBits(1, 11);
   data->packData(&packet.stream);
   packet.stream.setBitPosition(0);
   SimDataBlockEvent event;
   event.incRefCount();
   clearPacketError();
   event.unpack(client, &packet.stream);
   EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet in SimDataBlockEvent::unpack()");
   EXPECT_EQ(Sim::objectById(40), plain);
   plain->deleteObject();
   clearPacketError();

   // The mission checksum: set on the client, ignored toward the server.
   server->setMissionCRC(0xABCD1234u);
   client->setMissionCRC(77);
   passes(6);
   EXPECT_EQ(client->missionCRC(), 0xABCD1234u);
   EXPECT_EQ(server->missionCRC(), 0xFFFFFFFFu);
   EXPECT_TRUE(client->isEstablished());
}

TEST_F(GameConnectionDataBlockTest, AnArrivingDatablockReusesItsClassAndClobbersAnother)
{
   GameConnection *client, *server;
   ASSERT_TRUE(eventPair(client, server));
   DownloadTestData* same = makeData("same");
   SFXDescription* other = new SFXDescription();
   ASSERT_TRUE(other->assignDataBlockId());
   ASSERT_TRUE(other->registerWithSim());
   const SimObjectId sameId = same->getId(), otherId = other->getId();

   // The packet a server writes for a DownloadTestData under the given id.
   auto arrive = [&](SimObjectId id, const char* payload)
   {
      NetTest::PacketBuffer packet;
      packet.stream.putFlag(true);
      packet.stream.writeIntBits(id - 3, 10);
      packet.stream.putNetClassId(U32(same->getOwnClassRep()->mClassId[client->netClassGroup()]),
                                  AbstractClassRep::NetClassTypeDataBlock, client->netClassGroup());
      packet.stream.writeIntBits(0, 10);
      packet.stream.writeIntBits(1, 11);
      DownloadTestData sent;
      sent.payload = payload;
      sent.packData(&packet.stream);
      packet.stream.setBitPosition(0);
      SimDataBlockEvent* event = new SimDataBlockEvent();
      event->incRefCount();
      event->unpack(client, &packet.stream);
      event->applyOnReceiver(client);
      event->decRefCount();
   };

   // The same class: the object stays and only its preload runs again.
   mCapture.clear();
   arrive(sameId, "new");
   EXPECT_EQ(Sim::objectById(sameId), same);
   EXPECT_EQ(same->payload, "new");
   EXPECT_EQ(DownloadTestData::preloadLog(), (std::vector<std::string>{"same"}));
   EXPECT_TRUE(mCapture.all().empty());

   // Another class: the old object goes, with a warning, and one of the sent class takes its id.
   arrive(otherId, "clobbered");
   auto* replaced = dynamic_cast<DownloadTestData*>(Sim::objectById(otherId));
   ASSERT_NE(replaced, nullptr);
   EXPECT_EQ(replaced->payload, "clobbered");
   EXPECT_EQ(replaced->getGroup(), client);
   const std::string warning = "A 'SFXDescription' datablock with id: " + std::to_string(otherId) +
                               " already existed. Clobbering it with new 'DownloadTestData' datablock "
                               "from server.";
   ASSERT_FALSE(mCapture.all().empty());
   EXPECT_EQ(mCapture.all()[0].text, warning);
   EXPECT_EQ(mCapture.all()[0].level, 1u);
   EXPECT_EQ(var("$received"), "0/1 0/1 ");
}

/// Logs the side of each preload, its wire passes and its applies; a preload of one side can fail.
class ReloadTestData : public DownloadTestData
{
   typedef DownloadTestData Parent;

public:
   DECLARE_CONOBJECT(ReloadTestData);

   void unpackData(BitStream* stream) override
   {
      Parent::unpackData(stream);
      log += "unpack ";
   }
   bool preload(bool server, String& errorText) override
   {
      log += server ? "server " : "client ";
      if (server != failOnServer || !failOnEitherSide)
         return true;
      errorText = server ? "no server copy" : "no client copy";
      return false;
   }
   void inspectPostApply() override { log += "apply"; }

   std::string log;
   bool failOnEitherSide = false;
   bool failOnServer = false;
};

IMPLEMENT_CO_DATABLOCK_V1(ReloadTestData);

TEST_F(GameConnectionDataBlockTest, ReloadingOnTheLocalClientPassesThroughTheWireForm)
{
   ReloadTestData* data = new ReloadTestData();
   data->payload = "kept";
   ASSERT_TRUE(data->assignDataBlockId());
   ASSERT_TRUE(data->registerWithSim());
   const std::string call = std::to_string(data->getId()) + ".reloadOnLocalClient();";

   // Without a local client connection nothing happens.
   eval(call.c_str());
   EXPECT_EQ(data->log, "");

   GameConnection *client, *server;
   ASSERT_TRUE(connectLocal(client, server));
   const struct
   {
      bool fail;
      bool failOnServer;
      const char* log;
      const char* error;
   } cases[] = {
       {false, false, "server unpack client apply", nullptr},
       {true, true, "server ", "no server copy"},
       {true, false, "server unpack client ", "no client copy"},
   };
   for (const auto& c : cases)
   {
      data->log.clear();
      data->failOnEitherSide = c.fail;
      data->failOnServer = c.failOnServer;
      mCapture.clear();
      eval(call.c_str());
      EXPECT_EQ(data->log, c.log);
      EXPECT_EQ(data->payload, "kept");
      if (!c.error)
         EXPECT_TRUE(mCapture.all().empty());
      else
      {
         ASSERT_EQ(mCapture.all().size(), 1u) << c.log;
         EXPECT_EQ(mCapture.all()[0].text, c.error);
         EXPECT_EQ(mCapture.all()[0].level, 2u);
      }
   }
}

// A checksum event made without a value carries all 32 bits set, in four bytes.
TEST(SetMissionCRCEventTest, AnEventWithoutAValueCarriesAllBitsSet)
{
   GameConnection connection;
   connection.setMissionCRC(5);
   SetMissionCRCEvent sent;
   NetTest::PacketBuffer packet;
   sent.pack(&connection, &packet.stream);
   EXPECT_EQ(packet.stream.getBitPosition(), 32);
   packet.stream.setBitPosition(0);
   SetMissionCRCEvent received(0);
   received.unpack(&connection, &packet.stream);
   received.applyOnReceiver(&connection);
   EXPECT_EQ(connection.missionCRC(), 0xFFFFFFFFu);
}

// The four events travel only from server to client, as events of the game's class group; the
// datablock event is filed with the game's networking classes.
TEST(GameConnectionEventClassesTest, RegisteredAsServerToClientGameEvents)
{
   const struct
   {
      const char* className;
      const char* category;
   } rows[] = {{"SimDataBlockEvent", "Game Networking"},
               {"Sim2DAudioEvent", ""},
               {"Sim3DAudioEvent", ""},
               {"SetMissionCRCEvent", ""}};
   for (const auto& row : rows)
   {
      AbstractClassRep* rep = AbstractClassRep::findByName(row.className);
      ASSERT_NE(rep, nullptr) << row.className;
      EXPECT_EQ(rep->mClassGroupMask, 1u) << row.className;
      EXPECT_EQ(rep->mClassType, S32(AbstractClassRep::NetClassTypeEvent)) << row.className;
      EXPECT_EQ(rep->mNetEventDir, S32(NetEvent::DirectionServerToClient)) << row.className;
      EXPECT_STREQ(rep->mCategory, row.category) << row.className;
   }
}
