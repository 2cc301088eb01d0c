// Remote commands over a local connection, and the tagged-string functions.

#include "console/consoleConstructor.h"
#include "sim/netConnection.h"
#include "sim/netTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace
{
/// The arguments the last serverCmdTestRecord call received.
std::vector<std::string> gRecorded;
} // namespace

ConsoleFunction(serverCmdTestRecord, void, 0, 0, "")
{
   gRecorded.assign(argv, argv + argc);
}

ConsoleFunction(clientCmdTestRecord, void, 0, 0, "")
{
   gRecorded.assign(argv, argv + argc);
}

namespace
{
class RemoteCommandTest : public NetTest::NetFixture
{
protected:
   void SetUp() override
   {
      NetTest::NetFixture::SetUp();
      gRecorded.clear();
      ASSERT_TRUE(connectLocally(pair));
   }
   bool printed(const std::string& text)
   {
      const std::vector<std::string> lines = takeLines();
      return std::find(lines.begin(), lines.end(), text) != lines.end();
   }
   /// Reads a crafted remote command with 'argc' arguments on the server end.
   void receiveCommandWithCount(U32 argc)
   {
      NetTest::PacketBuffer packet;
      packet.stream.putFlag(false);
      packet.stream.putFlag(true);
      packet.stream.putFlag(false);
      packet.stream.writeIntBits(0, 7);
      const U32 classId = U32(AbstractClassRep::findByName("RemoteCommandEvent")->mClassId[0]);
      packet.stream.writeIntBits(
          classId, S32(AbstractClassRep::netClassBitSize(0, AbstractClassRep::NetClassTypeEvent)));
      packet.stream.writeIntBits(argc, 5);
      for (U32 i = 0; i < argc; i++)
         NetConnection::writeCodedString(&packet.stream, "x");
      packet.stream.putFlag(false);
      BitStream stream(packet.bytes, S32(packet.stream.tell()));
      NetConnection::recordPacketError("%s", "");
      pair.server->readEventSection(&stream);
   }

   LocalPair pair;
};
} // namespace

TEST_F(RemoteCommandTest, AServerCommandGetsTheClientFirstAndNoTrailingEmptyArguments)
{
   EXPECT_EQ(eval("return commandToServer('TestRecord', \"1\", \"\", \"\");"), "1");
   passes(3);
   EXPECT_EQ(gRecorded, (std::vector<std::string>{"serverCmdTestRecord", pair.server->getIdString(), "1"}));
}

TEST_F(RemoteCommandTest, TaggedArgumentsArriveExpandedWithTheArgumentsAfterThem)
{
   // The last tagged argument is expanded first, so an earlier one takes in its expanded text.
   const std::string wins = eval("return addTaggedString(\"%1 wins\");").substr(1);
   const std::string says = eval("return addTaggedString(\"%1 says %2\");").substr(1);
   eval("commandToServer('TestRecord', '%1 says %2', '%1 wins', \"Bob\");");
   passes(3);
   ASSERT_EQ(gRecorded.size(), 5u);
   EXPECT_EQ(gRecorded[4], "Bob");
   EXPECT_EQ(gRecorded[3], "\x01" + wins + " Bob wins");
   EXPECT_EQ(gRecorded[2], "\x01" + says + " Bob wins says Bob");
}

TEST_F(RemoteCommandTest, AClientCommandGetsItsArgumentsAlone)
{
   Con::writeVariable("$server", pair.server->getIdString());
   EXPECT_EQ(eval("return commandToClient($server, 'TestRecord', \"a\", 7);"), "1");
   passes(3);
   EXPECT_EQ(gRecorded, (std::vector<std::string>{"clientCmdTestRecord", "a", "7"}));
}

TEST_F(RemoteCommandTest, CommandsWithoutAConnectionOrATagGoNowhere)
{
   // Each answers false, so a script can tell.
   EXPECT_EQ(eval("return commandToClient(\"nothing\", 'TestRecord');"), "0");
   EXPECT_EQ(eval("return commandToServer(\"Record\");"), "0");
   EXPECT_TRUE(printed("Remote Command Error - command must be a tag."));
   pair.client->deleteObject();
   EXPECT_EQ(eval("return commandToServer('TestRecord');"), "0");
   passes(3);
   EXPECT_TRUE(gRecorded.empty());
}

TEST_F(RemoteCommandTest, OnlyNamesOfLettersDigitsAndUnderscoresAreRun)
{
   eval("function serverCmdTestRecord2(%client) { echo(\"ran\"); }");
   for (const char* name : {"TestRecord::x", "TestRecord x", "TestRecord;", "TestRécord"})
   {
      Con::writeVariable("$name", name);
      eval("commandToServer(addTaggedString($name));");
      passes(3);
      EXPECT_TRUE(gRecorded.empty()) << name;
      EXPECT_TRUE(printed(std::string("Remote command refused - invalid command name from connection ") +
                          pair.server->getIdString() + "."))
          << name;
   }
   eval("commandToServer('TestRecord2');");
   passes(3);
   EXPECT_TRUE(printed("ran"));
}

TEST_F(RemoteCommandTest, ACountOutsideOneToTwentyIsAnInvalidPacket)
{
   for (U32 argc : {0u, 21u, 31u})
   {
      receiveCommandWithCount(argc);
      EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet. (bad remote command)") << argc;
   }
}

TEST_F(RemoteCommandTest, ACommandThatCanNeverBeSentIsRefused)
{
   Con::writeVariable("$long", std::string(255, 'q').c_str());
   eval("commandToServer('TestRecord', $long, $long, $long, $long, $long, $long, $long, $long, $long, "
        "$long);");
   EXPECT_TRUE(printed("Remote Command Error - command too long."));
   passes(5);
   EXPECT_TRUE(gRecorded.empty());

   // A command larger than one packet's size still goes, alone in its packet.
   eval("commandToServer('TestRecord', $long, $long, $long);");
   passes(5);
   ASSERT_EQ(gRecorded.size(), 5u);
   EXPECT_EQ(gRecorded[4], std::string(255, 'q'));
}

TEST_F(RemoteCommandTest, AnArgumentCutToWhatTheProtocolCarriesIsNamed)
{
   Con::writeVariable("$long", std::string(300, 'q').c_str());
   eval("commandToServer('TestRecord', \"short\", $long);");
   EXPECT_TRUE(printed("commandToServer - argument 2 has 300 characters; the peer gets the first 255"));
   passes(5);
   ASSERT_EQ(gRecorded.size(), 4u);
   EXPECT_EQ(gRecorded[3], std::string(255, 'q'));
   Con::writeVariable("$server", pair.server->getIdString());
   eval("commandToClient($server, 'TestRecord', $long);");
   EXPECT_TRUE(printed("commandToClient - argument 1 has 300 characters; the peer gets the first 255"));
}

TEST_F(RemoteCommandTest, TaggedStringFunctions)
{
   const std::string tag = eval("$tag = addTaggedString(\"Hello %1%2\");");
   ASSERT_EQ(tag[0], '\x01');
   const std::string handle = tag.substr(1);
   EXPECT_EQ(eval("getTaggedString($tag);"), "Hello %1%2");
   EXPECT_EQ(eval(("getTaggedString(\"" + handle + "\");").c_str()), "Hello %1%2");
   // Building stops at a placeholder without an argument.
   EXPECT_EQ(eval("buildTaggedString($tag, \"Ann\");"), "Hello Ann");
   EXPECT_EQ(eval("buildTaggedString($tag, \"Ann\", \"!\");"), "Hello Ann!");
   // Only '%' and a digit from 1 to 9 is a placeholder; an argument that no longer fits ends the text.
   const struct
   {
      const char* text;
      const char* arguments;
      std::string built;
   } builds[] = {
       {"100% %0 %a %1%", "\"x\"", "100% %0 %a x%"},
       {"%1%2", "strRepeat(\"a\", 300), strRepeat(\"b\", 300)", std::string(300, 'a')},
       {"%1%2", "strRepeat(\"a\", 300), strRepeat(\"b\", 211)",
        std::string(300, 'a') + std::string(211, 'b')},
   };
   for (const auto& b : builds)
      EXPECT_EQ(
          eval((std::string("buildTaggedString(addTaggedString(\"") + b.text + "\"), " + b.arguments + ");")
                   .c_str()),
          b.built)
          << b.text;

   eval("removeTaggedString($tag);");
   EXPECT_EQ(eval("getTaggedString($tag);"), "");
   eval("removeTaggedString(\"\");");
   // A text the code still holds has no script reference left to remove.
   NetStringRef held;
   held.intern("held");
   Con::writeVariable("$held", (std::string(1, '\x01') + std::to_string(held.handle())).c_str());
   eval("removeTaggedString($held);");
   EXPECT_TRUE(printed("removeTaggedString failed!  Ref count is already 0 for string: held"));
   EXPECT_STREQ(held.text(), "held");
}

TEST_F(RemoteCommandTest, AFloodIsBoundedKeepsWhatWasAcceptedAndNeverHoldsUpTheConnectionsOwnEvents)
{
   eval("$got = \"\"; $gotCount = 0;"
        "function serverCmdTestCount(%client, %n) { $got = $got SPC %n; $gotCount++; }");
   // Far more commands than a connection sends in a pass, all at once: each refused one answers
   // false, every one before the limit true.
   eval("$sent = 0; for (%i = 0; %i < 30000; %i++) $sent += commandToServer('TestCount', %i);");
   EXPECT_EQ(pair.client->orderedEventsPending(), NetConnection::CommandQueueLimit);
   EXPECT_EQ(Con::readIntVariable("$sent", 0), NetConnection::CommandQueueLimit - 1);
   const std::vector<std::string> lines = takeLines();
   const std::string refusal = "Remote Command Error - 1024 commands wait on connection " +
                               std::string(pair.client->getIdString()) +
                               "; further commands are refused until they have gone.";
   EXPECT_EQ(std::count(lines.begin(), lines.end(), refusal), 1);

   // The server starts ghosting; the client's ready message overtakes the commands not yet sent.
   pair.server->enableGhostingTo(true);
   pair.client->enableGhostingFrom(true);
   pair.server->startGhosting();
   for (int pass = 0; pass < 200 && !pair.server->isGhosting(); pass++)
      passes(1);
   EXPECT_TRUE(pair.server->isGhosting());
   EXPECT_GT(pair.client->orderedEventsPending(), NetConnection::CommandQueueLimit / 2);

   // Every accepted command arrives once, in order; the flood keeps the queue at its limit.
   for (int pass = 0; pass < 5000 && pair.client->orderedEventsPending() > 0; pass++)
   {
      eval("for (%i = 0; %i < 1000; %i++) commandToServer('TestCount', -1);");
      // Commands never take the queue past the limit; the one ready message is the connection's own.
      EXPECT_LE(pair.client->orderedEventsPending(), NetConnection::CommandQueueLimit + 1);
      if (Con::readIntVariable("$gotCount", 0) >= NetConnection::CommandQueueLimit)
         break;
      passes(1);
   }
   // The first command's tagged name went out before it and held one place: commands 0 to
   // limit - 2 were accepted, every later one of the first flood refused.
   passes(50);
   std::string expected;
   for (int i = 0; i < NetConnection::CommandQueueLimit - 1; i++)
      expected += " " + std::to_string(i);
   const std::string got = Con::readVariable("$got");
   ASSERT_GE(got.size(), expected.size());
   EXPECT_EQ(got.substr(0, expected.size()), expected);
   // After them only the later flood's commands, never one of the refused.
   std::istringstream rest(got.substr(expected.size()));
   for (std::string word; rest >> word;)
      ASSERT_EQ(word, "-1");
}
