#pragma once

// The multi-process set-up of the file download and demo tests: a vl2_netpeer server and clients
// (tests/fixtures/sim/net/transferServer.cs, transferClient.cs), each with its own folder mounted
// as the volume "game", run in lockstep on loopback.

#include "sim/netpeer/peerGroup.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace NetTransferTest
{
/// The bytes of a file; empty when it cannot be read.
inline std::string fileBytes(const std::string& path)
{
   std::ifstream file(path, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class TransferLoopback : public ::testing::Test
{
protected:
   TransferLoopback()
   {
      mkdir(serverFolder().c_str(), 0700);
      mkdir(clientFolder().c_str(), 0700);
   }

   std::string serverFolder() const { return folder.file("server"); }
   std::string clientFolder() const { return folder.file("client"); }

   void startServer(std::vector<std::string> arguments = {})
   {
      arguments.push_back("port=" + std::to_string(port));
      arguments.push_back("gameFolder=" + serverFolder());
      server = std::make_unique<NetPeerTest::Peer>(NetPeerTest::fixtureScript("transferServer.cs"), arguments,
                                                   folder.file("server.log"));
      EXPECT_TRUE(server->isAlive());
   }
   NetPeerTest::Peer& startClient(std::vector<std::string> arguments)
   {
      arguments.push_back("port=" + std::to_string(port));
      arguments.push_back("gameFolder=" + clientFolder());
      client = std::make_unique<NetPeerTest::Peer>(NetPeerTest::fixtureScript("transferClient.cs"), arguments,
                                                   folder.file("client.log"));
      EXPECT_TRUE(client->isAlive());
      return *client;
   }
   /// Runs server and client until the client is done (or 'limit' virtual ms have passed).
   void run(U32 limit)
   {
      ASSERT_TRUE(NetPeerTest::runLockstep({server.get(), client.get()}, {client.get()}, limit)) << logs();
   }
   std::string logs() const
   {
      std::string text;
      if (server)
         text += "--- server\n" + server->logText();
      if (client)
         text += "--- client\n" + client->logText();
      return text;
   }

   VL2Test::TempFolder folder;
   const U16 port = NetPeerTest::freeUdpPort();
   std::unique_ptr<NetPeerTest::Peer> server;
   std::unique_ptr<NetPeerTest::Peer> client;
};

/// The text after a log line's time stamp.
inline std::string textOf(const std::string& line)
{
   const size_t end = line.find("] ");
   return end == std::string::npos ? line : line.substr(end + 2);
}
} // namespace NetTransferTest
