#pragma once

// Helpers of the connection-layer tests: a fixture with the console, a fresh sim, the net string
// table and a way to run evaluate script; local connection pairs of the test connection class; a
// pass of the main loop's network steps on the virtual clock; and a UDP socket on loopback that
// plays the far end of a network connection.

#include "console/scriptTestSupport.h"
#include "core/stream/bitStream.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "sim/netInterface.h"
#include "sim/netStringTable.h"
#include "sim/netpeer/networkPass.h"
#include "sim/netpeer/testNetConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace NetTest
{
/// Registers 'client' and connects it to a server end in this process. Tests assert on the result,
/// so that a refused connection stops the test instead of leaving it without a server end.
inline testing::AssertionResult connectedLocally(NetConnection* client)
{
   if (!client->registerWithSim())
      return testing::AssertionFailure() << "the client end could not be registered";
   const char* error = client->connectLocal();
   if (error && *error)
      return testing::AssertionFailure() << "the local connection was refused (" << error << ")";
   if (!NetConnection::localClientConnection())
      return testing::AssertionFailure() << "the local connection made no server end";
   return testing::AssertionSuccess();
}

/// The process's interface while a test runs; it keeps the types of the information packets it
/// gets.
class RecordingInterface : public NetInterface
{
public:
   void onInfoPacket(const NetAddress& address, U8 type, BitStream* stream) override
   {
      infoTypes.push_back(type);
   }
   std::vector<U8> infoTypes;
};

class NetFixture : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      NetStringTable::createGlobal();
      netInterface = std::make_unique<RecordingInterface>();
      clearPacketError();
   }
   void TearDown() override
   {
      // Connections made in code belong to no group: the sim's shutdown would not delete them.
      while (NetConnection* connection = NetConnection::firstEstablished())
         connection->deleteObject();
      ScriptRunTest::ScriptFixture::TearDown();
      netInterface.reset();
      NetStringTable::destroyGlobal();
      // The last packet error is process-wide: the next test starts without one.
      clearPacketError();
   }

   static void clearPacketError() { NetConnection::recordPacketError("%s", ""); }

   /// A local connection: the client end (made here) and the server end it created.
   struct LocalPair
   {
      TestNetConnection* client = nullptr;
      TestNetConnection* server = nullptr;
   };
   /// Fills 'pair' with a new local connection; see connectedLocally.
   static testing::AssertionResult connectLocally(LocalPair& pair)
   {
      pair.client = new TestNetConnection();
      pair.server = nullptr;
      testing::AssertionResult connected = connectedLocally(pair.client);
      if (connected)
         pair.server = static_cast<TestNetConnection*>(NetConnection::localClientConnection());
      return connected;
   }

   /// Passes of the main loop's network steps, 'milliseconds' apart.
   static void passes(U32 count, U32 milliseconds = 32)
   {
      for (U32 i = 0; i < count; i++)
         NetPeerTest::runNetworkPass(milliseconds);
   }

   std::unique_ptr<RecordingInterface> netInterface;
};

/// A UDP socket on 127.0.0.1 standing for a remote peer; the process's own game socket is opened
/// on an ephemeral port so that the engine can answer it.
class FarEnd
{
public:
   /// 'lastAddressByte' picks the host 127.0.0.x.
   explicit FarEnd(U8 lastAddressByte = 1)
   {
      Net::init();
      Net::openUdpPorts(0);
      mSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      sockaddr_in local = {};
      local.sin_family = AF_INET;
      local.sin_addr.s_addr = htonl(0x7F000000u | lastAddressByte);
      bind(mSocket, reinterpret_cast<sockaddr*>(&local), sizeof(local));
      socklen_t length = sizeof(local);
      getsockname(mSocket, reinterpret_cast<sockaddr*>(&local), &length);
      address.type = NetAddress::IPv4;
      address.address.address[0] = 127;
      address.address.address[3] = lastAddressByte;
      address.port = ntohs(local.sin_port);
   }
   ~FarEnd()
   {
      close(mSocket);
      // Balances the init above: the network goes away with the last user, as tests expect.
      Net::shutdown();
   }
   FarEnd(const FarEnd&) = delete;
   FarEnd& operator=(const FarEnd&) = delete;

   /// The next datagram the engine sent here (empty when none comes within a few seconds, which
   /// only happens when a test fails).
   std::vector<U8> receive()
   {
      pollfd entry = {mSocket, POLLIN, 0};
      if (poll(&entry, 1, 5000) <= 0)
         return {};
      std::vector<U8> bytes(1500);
      const ssize_t got = recv(mSocket, bytes.data(), bytes.size(), 0);
      bytes.resize(got > 0 ? size_t(got) : 0);
      return bytes;
   }
   /// Hands a datagram to the engine as if it had come from here.
   void deliver(const BitStream& stream)
   {
      RawData data;
      data.data = reinterpret_cast<char*>(stream.getBuffer());
      data.size = stream.tell();
      NetInterface::global()->dispatchDatagram(address, data);
   }

   NetAddress address;

private:
   int mSocket = -1;
};

/// A bit stream over its own buffer.
class PacketBuffer
{
public:
   PacketBuffer() : stream(bytes, sizeof(bytes)) {}
   explicit PacketBuffer(const std::vector<U8>& received) : stream(bytes, S32(received.size()))
   {
      std::copy(received.begin(), received.end(), bytes);
   }
   PacketBuffer(const PacketBuffer&) = delete;
   PacketBuffer& operator=(const PacketBuffer&) = delete;

   U8 bytes[1500] = {};
   BitStream stream;
};
} // namespace NetTest
