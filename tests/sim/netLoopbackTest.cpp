// The connection layer across processes on loopback: vl2_netpeer servers and clients run in lockstep
// on their own clocks (tests/fixtures/sim/net/ holds their scripts).

#include "sim/netpeer/loopbackFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

using NetPeerTest::Peer;

namespace
{
// Launches a scripted server and scripted clients as peers and judges them by their done codes and
// the lines they log. Each test starts the server first, then its clients, calls run() with a
// limit on virtual time, and only then reads the logs. Both start helpers add the fixture's port
// to the caller's arguments, so the two sides meet without a test naming it. In these tests done
// code 0 goes with a completed script, 1 with a rejection and 2 with a connect timeout.
class NetLoopback : public NetPeerTest::LoopbackFixture
{
protected:
   /// Starts the server with extra "name=value" arguments.
   Peer& startServer(std::vector<std::string> arguments = {})
   {
      // The vector is a by-value copy, so adding the port leaves the caller's list alone; the case
      // table in the rejection test relies on that.
      arguments.push_back("port=" + std::to_string(port));
      Peer& peer = launchServer("netServer.cs", arguments);
      EXPECT_TRUE(peer.isAlive());
      return peer;
   }
   Peer& startClient(std::vector<std::string> arguments = {})
   {
      arguments.push_back("port=" + std::to_string(port));
      Peer& peer = launchClient("netClient.cs", arguments);
      EXPECT_TRUE(peer.isAlive());
      return peer;
   }
   void run(U32 limit) { runUntilClientsDone(limit); }
};

/// The virtual times of the lines with 'text' are at least 'gap' apart.
void expectSpacedAtLeast(const std::vector<std::string>& lines, U32 gap)
{
   // Starts at the second line, so an empty or single-line list passes unchecked. Callers
   // therefore check the number of lines as well.
   for (size_t i = 1; i < lines.size(); i++)
      EXPECT_GE(Peer::timeOf(lines[i]) - Peer::timeOf(lines[i - 1]), gap) << lines[i - 1] << "\n" << lines[i];
}
} // namespace

TEST_F(NetLoopback, TwoClientsCompleteTheHandshakeAndMeasureTheirPing)
{
   startServer();
   Peer& first = startClient({"test=ping"});
   Peer& second = startClient({"test=ping"});
   run(20000);

   for (Peer* client : {&first, &second})
   {
      EXPECT_EQ(client->doneCode(), 0) << logs();
      ASSERT_EQ(client->linesWith("CLIENT established IP:127.0.0.1:" + std::to_string(port)).size(), 1u)
          << logs();
      const auto pings = client->linesWith("CLIENT ping ");
      // Must be fatal, since pings[0] is read below.
      ASSERT_EQ(pings.size(), 1u) << logs();
      int clientPing = 0;
      int serverPing = 0;
      const std::string text = Peer::textOf(pings[0]);
      ASSERT_EQ(std::sscanf(text.c_str(), "CLIENT ping %d server ping %d", &clientPing, &serverPing), 2)
          << text;
      EXPECT_GT(clientPing, 0) << text;
      EXPECT_GT(serverPing, 0) << text;
   }

   // One challenge per client, and two connections from two distinct addresses.
   std::set<std::string> challengers;
   for (const std::string& line : server->linesWith("Got Connect challenge Request from IP:127.0.0.1:"))
      challengers.insert(Peer::textOf(line));
   EXPECT_EQ(challengers.size(), 2u) << logs();
   // The set above counts distinct texts and this counts all lines. Two of each means that neither
   // client had to ask twice.
   EXPECT_EQ(server->linesWith("Got Connect challenge Request from").size(), 2u) << logs();
   std::set<std::string> established;
   for (const std::string& line : server->linesWith("SERVER established IP:127.0.0.1:"))
      established.insert(Peer::textOf(line));
   EXPECT_EQ(established.size(), 2u) << logs();
}

TEST_F(NetLoopback, RejectionReasonsReachTheClientVerbatim)
{
   // The first reason holds quotes, a percent sign and a semicolon, which would come out changed
   // if any step escaped it or used it as a format string.
   const struct
   {
      std::vector<std::string> serverArguments;
      std::vector<std::string> clientArguments;
      std::string reason;
   } cases[] = {
       {{"rejectText=No room for \"you\", 100% full;"}, {}, "No room for \"you\", 100% full;"},
       {{}, {"TestNet::badChecksum=1"}, "CHR_INVALID"},
   };
   for (const auto& c : cases)
   {
      // Each case gets fresh peers, so lines from the previous case cannot satisfy its checks.
      // References to the old peers end here.
      clients.clear();
      server.reset();
      startServer(c.serverArguments);
      Peer& client = startClient(c.clientArguments);
      run(10000);
      EXPECT_EQ(client.doneCode(), 1) << logs();
      // The closing bracket is part of the search, so a reason that was cut short or had text
      // added would not match.
      EXPECT_EQ(client.linesWith("CLIENT rejected [" + c.reason + "]").size(), 1u) << logs();
      EXPECT_TRUE(server->linesWith("SERVER established").empty()) << logs();
   }
}

TEST_F(NetLoopback, TheJoinTextOfTheRequestReachesTheServer)
{
   startServer();
   startClient({"test=ping", "TestNet::joinText=let me in"});
   run(10000);
   EXPECT_EQ(server->linesWith("SERVER request from IP:127.0.0.1:").size(), 1u) << logs();
   EXPECT_EQ(server->linesWith(" saying let me in").size(), 1u) << logs();
}

TEST_F(NetLoopback, ASilentRefusalEndsInAConnectTimeOut)
{
   startServer({"TestNet::refuseSilently=1"});
   Peer& client = startClient();
   run(30000);
   EXPECT_EQ(client.doneCode(), 2) << logs();
   // No reject packet: five connect requests go unanswered.
   EXPECT_TRUE(client.linesWith("CLIENT rejected").empty()) << logs();
   // This text does not match the challenge lines, which have "challenge" between "Connect" and
   // "Request".
   const auto requests = server->linesWith("Got Connect Request");
   EXPECT_EQ(requests.size(), 5u) << logs();
   expectSpacedAtLeast(requests, 2500);
}

TEST_F(NetLoopback, AServerThatAllowsNoConnectionsLetsTheClientTimeOut)
{
   startServer({"closed=1"});
   Peer& client = startClient();
   run(30000);
   EXPECT_EQ(client.doneCode(), 2) << logs();

   // Every challenge request is logged, none answered.
   const auto challenges = server->linesWith("Got Connect challenge Request from IP:127.0.0.1:");
   ASSERT_EQ(challenges.size(), 5u) << logs();
   expectSpacedAtLeast(challenges, 2500);
   EXPECT_TRUE(client.linesWith("Got Connect challenge Response").empty()) << logs();

   const U32 started = Peer::timeOf(client.linesWith("CLIENT connecting").at(0));
   const U32 timedOut = Peer::timeOf(client.linesWith("CLIENT connect timed out").at(0));
   // Five requests at least 2500 apart span 10000, and a last wait of the same length brings the
   // total to 12500, just above the lower bound.
   EXPECT_GE(timedOut - started, 12000u);
   EXPECT_LE(timedOut - started, 18000u);
}

TEST_F(NetLoopback, RemoteCommandsCarryTheirArgumentsAndTaggedStrings)
{
   startServer();
   Peer& client = startClient({"test=commands"});
   run(20000);
   EXPECT_EQ(client.doneCode(), 0) << logs();

   // Integers, a text that is no canonical integer, a tagged argument expanded with the one after
   // it; the trailing empty argument is not sent.
   const auto echoes = server->linesWith("ECHO ");
   ASSERT_EQ(echoes.size(), 1u) << logs();
   unsigned clientId = 0;
   int consumed = 0;
   const std::string echo = Peer::textOf(echoes[0]);
   // %n stores how many characters were read and is not counted in the result, hence 1. For "ECHO
   // 1234|12" consumed is 9, and the rest starts at the first bar.
   ASSERT_EQ(std::sscanf(echo.c_str(), "ECHO %u%n", &clientId, &consumed), 1) << echo;
   // "Bob wins" is "%1 wins" with Bob put in for %1. 007 keeps its zeros, which sending it as an
   // integer would lose.
   EXPECT_EQ(echo.substr(size_t(consumed)), "|12|-200|007|Bob wins|Bob||%1 wins");
   EXPECT_EQ(client.linesWith("CLIENT echo reply 12|-200|007|Bob wins|Bob").size(), 1u) << logs();

   EXPECT_EQ(client.linesWith("Remote Command Error - command must be a tag.").size(), 1u) << logs();
   // The bad command is reported on the client alone; the server logs no complaint about it.
   EXPECT_TRUE(server->linesWith("not a tag").empty()) << logs();

   // 40 distinct tags pass through the 32 slots, then the first six again, in order.
   const auto words = server->linesWith("WORD ");
   ASSERT_EQ(words.size(), 46u) << logs();
   for (size_t i = 0; i < words.size(); i++)
   {
      const size_t index = i < 40 ? i : i - 40;
      EXPECT_EQ(Peer::textOf(words[i]), "WORD " + std::to_string(index) + " word" + std::to_string(index));
   }
}

TEST_F(NetLoopback, OrderedCommandsArriveOnceAndInOrderUnderLoss)
{
   startServer({"loss=0.3", "delay=50"});
   Peer& client = startClient({"test=order", "loss=0.3", "delay=50"});
   run(120000);
   EXPECT_EQ(client.doneCode(), 0) << logs();
   EXPECT_TRUE(server->linesWith("SEQ ERROR").empty()) << logs();
   // The absence of errors would also hold if nothing had arrived, so the completion line is what
   // proves that the sequence got through.
   EXPECT_EQ(server->linesWith("SEQ COMPLETE errors 0").size(), 1u) << logs();
   EXPECT_TRUE(server->linesWith("packet error").empty()) << logs();
}
