// Fuzz target: datagrams from the address of an established connection, through the network
// interface's receive path: the handshake types, the packet header, the rate fields, the event
// section and the events behind it (remote commands, string-table entries, connection messages).
//
// The first input byte sets the scene: bit 0 makes the connection a client's end (else a server's
// end); bit 1 puts a valid header of the connection's first data packet in front of the remaining
// bytes, so that most inputs reach the packet body (else the bytes are the whole datagram). Each
// input meets a new connection, which then builds a packet of its own. A malformed packet may end
// the connection that sent it, never another: a second connection must live through every input.

#include "core/stream/bitStream.h"
#include "netFuzzSupport.h"
#include "sim/netInterface.h"
#include "sim/netpeer/testNetConnection.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
const U32 kConnectSequence = 0x1234;
SimObjectPtr<TestNetConnection> gSentinel;

NetAddress loopbackPort(U16 port)
{
   NetAddress address;
   address.address.address[0] = 127;
   address.address.address[3] = 1;
   address.port = port;
   return address;
}

TestNetConnection* establishedAt(const NetAddress& address, bool toServer)
{
   TestNetConnection* connection = new TestNetConnection();
   connection->registerWithSim();
   connection->setNetAddress(address);
   connection->setConnectSequence(kConnectSequence);
   connection->setTypeFlag(NetConnection::NetworkConnection);
   if (toServer)
      connection->setTypeFlag(NetConnection::ConnectionToServer);
   connection->enableStringTranslation(true);
   connection->registerEstablished();
   return connection;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startNetEngineForFuzzing();
   NetInterface::global()->setConnectionsAllowed(true);
   gSentinel = establishedAt(loopbackPort(40001), false);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 1500)
      return 0;
   const NetAddress address = loopbackPort(40000);
   SimObjectPtr<TestNetConnection> connection = establishedAt(address, data[0] & 1);

   U8 datagram[1500 + 8] = {};
   RawData raw;
   raw.data = reinterpret_cast<char*>(datagram);
   if (data[0] & 2)
   {
      // Header of data packet 1, acknowledging nothing; the input bytes follow as the body.
      BitStream stream(datagram, sizeof(datagram));
      stream.putFlag(true);
      stream.writeIntBits(kConnectSequence & 1, 1);
      stream.writeIntBits(1, 9);
      stream.writeIntBits(0, 9);
      stream.writeIntBits(ConnectionProtocol::DataPacket, 2);
      stream.writeIntBits(0, 3);
      stream.putBits(S32(size - 1) * 8, data + 1);
      raw.size = stream.tell();
   }
   else
   {
      std::memcpy(datagram, data + 1, size - 1);
      raw.size = U32(size - 1);
   }
   NetInterface::global()->dispatchDatagram(address, raw);
   raw.data = nullptr;

   if (!connection.isNull())
   {
      connection->sendPacketIfDue(true);
      connection->deleteObject();
   }
   if (gSentinel.isNull() || NetConnection::findByAddress(loopbackPort(40001)) != gSentinel)
      std::abort();
   return 0;
}
