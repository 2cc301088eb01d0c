// The game's handshake across processes on loopback UDP: a vl2_netpeer server and client in
// lockstep (tests/fixtures/sim/net/gameServer.cs and gameClient.cs).

#include "sim/netTransferSupport.h"
#include "sim/netpeer/loopbackFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using NetPeerTest::Peer;

namespace
{
class GameConnectionLoopback : public NetPeerTest::LoopbackFixture
{
protected:
   // The argument lists are taken by value because the shared port is appended to them. A failed
   // ASSERT returns only from this method, so callers must check HasFatalFailure() before they
   // touch the peers.
   void start(std::vector<std::string> serverArguments, std::vector<std::string> clientArguments)
   {
      serverArguments.push_back("port=" + std::to_string(port));
      clientArguments.push_back("port=" + std::to_string(port));
      ASSERT_TRUE(launchServer("gameServer.cs", serverArguments).isAlive());
      ASSERT_TRUE(launchClient("gameClient.cs", clientArguments).isAlive());
      runUntilClientsDone(20000);
   }
};
} // namespace

TEST_F(GameConnectionLoopback, TheHandshakeChecksProtocolPasswordAndGame)
{
   const std::string longReason(300, 'q');
   // Each row is one server and client run. An empty serverLine means that the server's log is not
   // checked for a line. The protocol rows fit a server at 12: a current of 11 is too low, a
   // minimum of 13 is too high, and the range 12 to 13 is accepted. The game name and the password
   // are each tried with only their case changed, and both are rejected. The last row sends a
   // 300-character reason and expects its first 255 characters.
   const struct
   {
      std::vector<std::string> server;
      std::vector<std::string> client;
      std::string clientLine;
      std::string serverLine;
   } cases[] = {
       {{}, {"game=Velmora2", "current=11", "minimum=11"}, "CLIENT rejected [CHR_PROTOCOL_LESS]", ""},
       {{}, {"game=Velmora2", "current=12", "minimum=13"}, "CLIENT rejected [CHR_PROTOCOL_GREATER]", ""},
       {{},
        {"game=Velmora2", "current=13", "minimum=12", "quit=bye"},
        "CLIENT accepted",
        "SERVER drop [bye]"},
       {{}, {"game=velmora2", "current=12", "minimum=12"}, "CLIENT rejected [CHR_GAME]", ""},
       {{"pref::Server::Password=Open Sesame"},
        {"password=open sesame"},
        "CLIENT rejected [CHR_PASSWORD]",
        ""},
       {{"pref::Server::Password=Open Sesame"},
        {"password=Open Sesame"},
        "CLIENT accepted",
        "SERVER connect alpha,beta,gamma"},
       {{}, {"password=anything"}, "CLIENT accepted", "SERVER request from IP:127.0.0.1:"},
       {{"rejectText=Server is full"}, {}, "CLIENT rejected [Server is full]", ""},
       {{}, {"quit=" + longReason}, "CLIENT accepted", "SERVER drop [" + longReason.substr(0, 255) + "]"},
   };
   for (const auto& c : cases)
   {
      // The previous row's peers go first, so that clients[0] and server below refer to this row's
      // processes and the port can be used again.
      clients.clear();
      server.reset();
      start(c.server, c.client);
      if (HasFatalFailure())
         return;
      // The last client argument labels a failure. The rejectText row has no client arguments, and
      // back() on an empty vector is undefined.
      const std::string where = c.client.empty() ? "" : c.client.back();
      EXPECT_EQ(clients[0]->linesWith(c.clientLine).size(), 1u) << where << "\n" << logs();
      if (!c.serverLine.empty())
      {
         EXPECT_EQ(server->linesWith(c.serverLine).size(), 1u) << where << "\n" << logs();
      }
      // The join password never reaches a log.
      EXPECT_TRUE(server->linesWith("esame").empty()) << logs();
      // The first letter is left out of the search so that both "Sesame" and "sesame" would be
      // found.
      EXPECT_TRUE(clients[0]->linesWith("esame").empty()) << logs();
   }
}

namespace
{
class SoundDataBlockLoopback : public NetTransferTest::TransferLoopback
{
protected:
   /// The sound server and one client, run until the client is done.
   void runServerAndClient(std::vector<std::string> serverArguments = {})
   {
      // Both peers get the same port but different game folders, so a test decides which side has
      // a file by writing it under "server/" or "client/".
      serverArguments.push_back("port=" + std::to_string(port));
      serverArguments.push_back("gameFolder=" + serverFolder());
      ASSERT_TRUE(launchServer("soundServer.cs", serverArguments).isAlive());
      client =
          &launchClient("soundClient.cs", {"port=" + std::to_string(port), "gameFolder=" + clientFolder()});
      ASSERT_TRUE(client->isAlive());
      run(20000);
   }
};

/// The smallest WAVE file: 8-bit mono at 8 kHz with two samples.
std::string tinyWave()
{
   std::string bytes = "RIFF";
   // WAVE numbers are little-endian, so the lowest byte goes first whatever the host's order: 8000
   // (0x1F40) becomes 40 1F 00 00.
   auto put32 = [&bytes](U32 value)
   {
      for (int i = 0; i < 4; i++)
         bytes.push_back(char((value >> (8 * i)) & 0xFF));
   };
   auto put16 = [&bytes](U32 value)
   {
      bytes.push_back(char(value & 0xFF));
      bytes.push_back(char((value >> 8) & 0xFF));
   };
   // The RIFF size counts what follows it: 4 for "WAVE", 8 + 16 for the format chunk and 8 + 2 for
   // the data chunk make 38. It must change along with the samples.
   put32(38);
   bytes += "WAVEfmt ";
   put32(16);
   // Format 1 is uncompressed PCM, followed by one channel.
   put16(1);
   put16(1);
   put32(8000);
   // Bytes per second: 8000 samples of one channel at one byte each. The block size after it is
   // one byte for the same reason.
   put32(8000);
   put16(1);
   put16(8);
   bytes += "data";
   put32(2);
   // 0x80 is the midpoint of unsigned 8-bit samples, so both are silent.
   bytes += std::string("\x80\x80", 2);
   return bytes;
}
} // namespace

TEST_F(SoundDataBlockLoopback, AProfileWhoseFileOnlyTheServerHasIsDownloadedThenLoads)
{
   folder.write("server/sounds/beep.wav", tinyWave());
   runServerAndClient();
   if (HasFatalFailure())
      return;
   EXPECT_EQ(client->linesWith("CLIENT connected 1 file 1").size(), 1u) << logs();
   EXPECT_EQ(server->linesWith("SERVER datablocks done 7").size(), 1u) << logs();
   // Comparing the bytes shows that the download arrived whole, not merely that a file of that
   // name exists.
   EXPECT_EQ(NetTransferTest::fileBytes(clientFolder() + "/sounds/beep.wav"), tinyWave());
}

TEST_F(SoundDataBlockLoopback, AProfileWhoseFileIsNowhereDropsTheClientAfterOneRequest)
{
   // Neither folder gets the file, so the server cannot supply what the client lacks.
   runServerAndClient();
   if (HasFatalFailure())
      return;
   EXPECT_EQ(
       client->linesWith("CLIENT error [SFXProfile::preload - missing sound file 'game:/sounds/beep.wav']")
           .size(),
       1u)
       << logs();
   // A count of exactly one shows that the client did not ask again after the refusal.
   EXPECT_EQ(server->linesWith("No such file 'game:/sounds/beep.wav'.").size(), 1u) << logs();
   EXPECT_TRUE(server->linesWith("SERVER datablocks done").empty()) << logs();
}

TEST_F(SoundDataBlockLoopback, AReferenceTheClientCannotResolveDropsItWithTheResolverText)
{
   folder.write("server/sounds/beep.wav", tinyWave());
   // The client has the sound file too, so a missing file cannot be the cause and the failure must
   // come from the description reference.
   folder.write("client/sounds/beep.wav", tinyWave());
   runServerAndClient({"localDescription=1"});
   if (HasFatalFailure())
      return;
   // The retried preload fails as the first did: the reference is not taken as no description.
   EXPECT_EQ(client
                 ->linesWith(
                     "CLIENT error [sfxResolve - Could not resolve local SFXDescription datablock with name "
                     "'ServerOnlyDescription']")
                 .size(),
             1u)
       << logs();
   EXPECT_TRUE(server->linesWith("SERVER datablocks done").empty()) << logs();
}
