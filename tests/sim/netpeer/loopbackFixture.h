#pragma once

// The frame of the multi-process loopback tests: a vl2_netpeer server and its clients, started from
// fixture scripts with their logs in one temporary folder, run in lockstep until the clients are
// done.

#include "sim/netpeer/peerGroup.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace NetPeerTest
{
class LoopbackFixture : public ::testing::Test
{
protected:
   /// Starts the server from the fixture script 'script'; its log is "server.log".
   Peer& launchServer(const std::string& script, const std::vector<std::string>& arguments)
   {
      server = std::make_unique<Peer>(fixtureScript(script), arguments, folder.file("server.log"));
      return *server;
   }
   /// Starts a client from the fixture script 'script'; its log is "client<n>.log".
   Peer& launchClient(const std::string& script, const std::vector<std::string>& arguments)
   {
      const std::string log = folder.file("client" + std::to_string(clients.size()) + ".log");
      clients.push_back(std::make_unique<Peer>(fixtureScript(script), arguments, log));
      return *clients.back();
   }
   /// Runs every peer until each client is done (or 'limit' virtual ms have passed).
   void runUntilClientsDone(U32 limit)
   {
      std::vector<Peer*> all;
      if (server)
         all.push_back(server.get());
      std::vector<Peer*> finishers;
      for (auto& client : clients)
      {
         all.push_back(client.get());
         finishers.push_back(client.get());
      }
      ASSERT_TRUE(runLockstep(all, finishers, limit)) << logs();
   }
   std::string logs() const
   {
      std::string text;
      if (server)
         text += "--- server\n" + server->logText();
      for (auto& client : clients)
         text += "--- client\n" + client->logText();
      return text;
   }

   VL2Test::TempFolder folder;
   const U16 port = freeUdpPort();
   std::unique_ptr<Peer> server;
   std::vector<std::unique_ptr<Peer>> clients;
};
} // namespace NetPeerTest
