// The connection's string cache: coded strings, string handles sent as text until the peer has
// their slot, the reuse of the least recently used slot, and connections without a cache.

#include "sim/connectionStringCache.h"
#include "sim/netConnection.h"
#include "sim/netTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using NetTest::PacketBuffer;

TEST(CodedString, EachTextTakesTheSmallestFormThatGivesItBack)
{
   const struct
   {
      std::string text;
      U32 kind;
      S32 bits;
   } cases[] = {
       {"", 0, 2},
       {"12", 3, 2 + 1 + 1 + 7},
       {"-200", 3, 2 + 1 + 1 + 1 + 15},
       {"70000", 3, 2 + 1 + 1 + 1 + 31},
       {"2147483647", 3, 2 + 1 + 1 + 1 + 31},
       {std::string(1, '\x01') + "17", 2, 2 + 5},
       // Texts that would not print back the same, or are out of range, go as text.
       {"007", 1, -1},
       {"-0", 1, -1},
       {"2147483648", 1, -1},
       {"-2147483648", 1, -1},
       {"12a", 1, -1},
       {"hello world", 1, -1},
   };
   for (const auto& c : cases)
   {
      PacketBuffer packet;
      NetConnection::writeCodedString(&packet.stream, c.text.c_str());
      const S32 written = packet.stream.getBitPosition();
      packet.stream.setBitPosition(0);
      EXPECT_EQ(packet.stream.readIntBits(2), c.kind) << c.text;
      if (c.bits >= 0)
      {
         EXPECT_EQ(written, c.bits) << c.text;
      }
      packet.stream.setBitPosition(0);
      char read[1024];
      NetConnection::readCodedString(&packet.stream, read);
      EXPECT_EQ(std::string(read), c.text);
      EXPECT_EQ(packet.stream.getBitPosition(), written) << c.text;
   }
}

namespace
{
class ConnectionStringCacheTest : public NetTest::NetFixture
{
protected:
   void SetUp() override
   {
      NetTest::NetFixture::SetUp();
      ASSERT_TRUE(connectLocally(pair));
      pair.client->enableStringTranslation(true);
      pair.server->enableStringTranslation(true);
   }

   /// Writes a handle as the server end would in an update; answers whether it went as a slot.
   bool writeAndRead(NetStringHandle handle)
   {
      PacketBuffer packet;
      pair.server->writeStringHandle(&packet.stream, handle);
      packet.stream.setBitPosition(1);
      const bool asSlot = packet.stream.getFlag();
      packet.stream.setBitPosition(0);
      NetStringRef read;
      read.adopt(pair.client->readStringHandle(&packet.stream));
      EXPECT_STREQ(read.text(), NetStringTable::global()->stringAt(handle));
      return asSlot;
   }

   LocalPair pair;
};
} // namespace

TEST_F(ConnectionStringCacheTest, AHandleGoesAsTextUntilThePeerConfirmedItsSlot)
{
   NetStringRef handle;
   handle.intern("a fine day");
   EXPECT_FALSE(writeAndRead(handle.handle()));
   EXPECT_FALSE(writeAndRead(handle.handle())) << "the text's event is not acknowledged yet";
   passes(4);
   EXPECT_TRUE(writeAndRead(handle.handle()));

   PacketBuffer none;
   pair.server->writeStringHandle(&none.stream, 0);
   EXPECT_EQ(none.stream.getBitPosition(), 1);
}

TEST_F(ConnectionStringCacheTest, TheLeastRecentlyUsedSlotIsReusedForANewText)
{
   std::vector<NetStringRef> handles(33);
   for (U32 i = 0; i < handles.size(); i++)
   {
      handles[i].intern(("text " + std::to_string(i)).c_str());
      writeAndRead(handles[i].handle());
   }
   passes(8);
   // The 33rd text took the slot of the first, which travels as text again.
   EXPECT_TRUE(writeAndRead(handles[32].handle()));
   EXPECT_TRUE(writeAndRead(handles[1].handle()));
   EXPECT_FALSE(writeAndRead(handles[0].handle()));
   passes(8);
   EXPECT_TRUE(writeAndRead(handles[0].handle()));
}

TEST_F(ConnectionStringCacheTest, AConnectionWithoutACacheRefusesSlots)
{
   pair.client->enableStringTranslation(false);
   PacketBuffer packet;
   packet.stream.putFlag(true);
   packet.stream.putFlag(true);
   packet.stream.writeIntBits(3, 5);
   packet.stream.setBitPosition(0);
   NetConnection::recordPacketError("%s", "");
   EXPECT_EQ(pair.client->readStringHandle(&packet.stream), 0u);
   EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet. (no string translation)");

   NetConnection::recordPacketError("%s", "");
   NetStringEvent(3, 0).applyOnReceiver(pair.client);
   EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet. (no string translation)");
}
