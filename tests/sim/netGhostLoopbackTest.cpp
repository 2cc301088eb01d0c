// Ghosting across processes on loopback: vl2_netpeer servers and clients in lockstep on their own
// clocks (tests/fixtures/sim/net/ghostServer.cs and ghostClient.cs).

#include "sim/netpeer/loopbackFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using NetPeerTest::Peer;

namespace
{
// Each test launches one server peer and its clients with start, drives them with run, and then
// judges the result only from the lines the scripts logged. The line texts are therefore shared
// with the two scripts: changing one there means changing it here.
class GhostLoopback : public NetPeerTest::LoopbackFixture
{
protected:
   // Server and clients get the same argument list, so a value in extra, such as a loss rate,
   // reaches both ends.
   void start(const std::string& test, U32 clientCount, std::vector<std::string> extra = {})
   {
      std::vector<std::string> arguments = {"port=" + std::to_string(port), "test=" + test,
                                            "clients=" + std::to_string(clientCount)};
      arguments.insert(arguments.end(), extra.begin(), extra.end());
      ASSERT_TRUE(launchServer("ghostServer.cs", arguments).isAlive());
      for (U32 i = 0; i < clientCount; i++)
         ASSERT_TRUE(launchClient("ghostClient.cs", arguments).isAlive());
   }
   void run(U32 limit)
   {
      runUntilClientsDone(limit);
      // A fatal assertion inside a helper only returns from that helper, so the failure has to be
      // asked for here before the loop goes on.
      if (HasFatalFailure())
         return;
      for (auto& client : clients)
         ASSERT_TRUE(client->isDone()) << logs();
   }
   void expectNoPacketErrors() const
   {
      EXPECT_TRUE(server->linesWith("Invalid packet").empty()) << logs();
      for (auto& client : clients)
         EXPECT_TRUE(client->linesWith("Invalid packet").empty()) << logs();
   }
};
} // namespace

TEST_F(GhostLoopback, TwoClientsSeeEachMessageOfASimpleObjectOnce)
{
   start("simple", 2);
   run(30000);
   expectNoPacketErrors();
   // Each client confirms its own ghost-always period, so the one server logs the line twice.
   EXPECT_EQ(server->linesWith("SERVER ghost always objects received").size(), 2u) << logs();
   const auto serverGhosts = server->linesWith("SERVER ghost 4095 resolves 1");
   EXPECT_EQ(serverGhosts.size(), 2u) << logs();
   for (auto& client : clients)
   {
      EXPECT_EQ(client->doneCode(), 0) << logs();
      EXPECT_EQ(client->linesWith("CLIENT ghost always started 1").size(), 1u) << logs();
      EXPECT_EQ(client->linesWith("CLIENT ghost always object received").size(), 1u) << logs();
      EXPECT_EQ(client->linesWith("Got message: Hello World!").size(), 1u) << logs();
      EXPECT_EQ(client->linesWith("Got message: x").size(), 1u) << logs();
      // Counts all messages by their common start. The two texts checked above make up the 2, so a
      // repeated or additional message would raise it.
      EXPECT_EQ(client->linesWith("Got message:").size(), 2u) << logs();
      EXPECT_EQ(client->linesWith("CLIENT ghost 4095 is SimpleNetObject client 1 server 0 id 4095").size(),
                1u)
          << logs();
      // The server's deletion reaches the client's copy.
      EXPECT_EQ(client->linesWith("CLIENT active 1").size(), 1u) << logs();
      EXPECT_EQ(client->linesWith("CLIENT finished, active 0").size(), 1u) << logs();
   }
}

TEST_F(GhostLoopback, AGhostAlwaysPeriodReportsItsCountsAndIndices)
{
   start("always", 1);
   run(30000);
   expectNoPacketErrors();
   Peer& client = *clients[0];
   EXPECT_EQ(client.linesWith("CLIENT ghost always started 3").size(), 1u) << logs();
   EXPECT_EQ(client.linesWith("CLIENT ghost always object received").size(), 3u) << logs();
   EXPECT_EQ(server->linesWith("SERVER ghost always objects received").size(), 1u) << logs();
   // Three ghost-always objects take the last three of the 4096 indices in order: object 0 has
   // index 4093 and a = 10, object 2 has index 4095 and a = 12.
   for (int i = 0; i < 3; i++)
   {
      const std::string index = std::to_string(4093 + i);
      EXPECT_EQ(server->linesWith("SERVER always " + std::to_string(i) + " index " + index).size(), 1u)
          << logs();
      EXPECT_EQ(client
                    .linesWith("CLIENT always tag " + std::to_string(i) + " a " + std::to_string(10 + i) +
                               " index " + index)
                    .size(),
                1u)
          << logs();
   }
   EXPECT_EQ(client.linesWith("CLIENT active 3").size(), 1u) << logs();
   // After the end of ghosting the client has no ghosts left.
   EXPECT_EQ(client.linesWith("CLIENT finished, active 0").size(), 1u) << logs();
}

TEST_F(GhostLoopback, ChangingGhostsConvergeUnderLossAndLatency)
{
   start("converge", 1, {"loss=0.25", "delay=80"});
   run(60000);
   expectNoPacketErrors();
   const auto stopped = server->linesWith("SERVER changes stopped ");
   ASSERT_EQ(stopped.size(), 1u) << logs();
   // What remains is the server's digest text in the form the clients log after their own prefix,
   // so the two can be compared as whole strings.
   const std::string final = Peer::textOf(stopped[0]).substr(std::string("SERVER changes stopped ").size());
   // The space is part of the comparison, so a text starting with 2000 does not pass for 200.
   ASSERT_EQ(final.compare(0, 4, "200 "), 0) << final;
   const U32 stopTime = Peer::timeOf(stopped[0]);

   // The first digest after the changes stopped that equals the server's, and none differs after it.
   U32 convergedAt = 0;
   for (const std::string& line : clients[0]->linesWith("CLIENT digest "))
   {
      // A match while the server was still changing objects proves nothing and is skipped. Times
      // of two processes can be compared because the peers run in lockstep.
      if (Peer::timeOf(line) < stopTime)
         continue;
      const bool equal = Peer::textOf(line) == "CLIENT digest " + final;
      if (equal && convergedAt == 0)
         convergedAt = Peer::timeOf(line);
      else if (!equal && convergedAt != 0)
         ADD_FAILURE() << "diverged again: " << line;
   }
   // Zero means that no digest matched. It must stop the test here, because the unsigned
   // subtraction below would wrap around.
   ASSERT_NE(convergedAt, 0u) << logs();
   EXPECT_LE(convergedAt - stopTime, 5000u);
}
