#pragma once

// The multi-process set-up of the file download and demo tests: a vl2_netpeer server and clients
// (tests/fixtures/sim/net/transferServer.cs, transferClient.cs), each with its own folder mounted
// as the volume "game", run in lockstep on loopback.

#include "sim/netpeer/loopbackFixture.h"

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

class TransferLoopback : public NetPeerTest::LoopbackFixture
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
      EXPECT_TRUE(launchServer("transferServer.cs", arguments).isAlive());
   }
   NetPeerTest::Peer& startClient(std::vector<std::string> arguments)
   {
      arguments.push_back("port=" + std::to_string(port));
      arguments.push_back("gameFolder=" + clientFolder());
      client = &launchClient("transferClient.cs", arguments);
      EXPECT_TRUE(client->isAlive());
      return *client;
   }
   /// Runs server and client until the client is done (or 'limit' virtual ms have passed).
   void run(U32 limit) { runUntilClientsDone(limit); }

   /// The one client of a transfer.
   NetPeerTest::Peer* client = nullptr;
};
} // namespace NetTransferTest
