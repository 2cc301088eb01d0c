// The native socket layer over BSD sockets: the socket table, the socket calls behind NetSocket
// handles, and the UDP sockets of the game port.
//
// Every descriptor is made close-on-exec, so programs the engine starts never inherit the game
// port; writes to connections never raise SIGPIPE; a datagram longer than the receive buffer is
// dropped rather than cut.

#include "platform/netNative.h"

#include "core/stream/stream.h"
#include "core/util/consoleSeam.h"
#include "core/util/journal/journal.h"
#include "core/util/journal/journaledSignal.h"
#include "core/util/vector.h"
#include "platform/threads/mutex.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// --- socket table -----------------------------------------------------------------------------
// An entry is free (socket -1, unused), reserved (socket -1, used: the handle exists, its socket
// is made later) or open. Every read or change holds the mutex; socket calls other than creating
// a reserved entry's socket are made after it is released.

struct SocketEntry
{
   int socket;
   bool used;
};

struct SocketTable
{
   Mutex mutex;
   Vector<SocketEntry> entries;
};

SocketTable& socketTable()
{
   static SocketTable table;
   return table;
}

class TableLock
{
public:
   TableLock() { socketTable().mutex.acquire(); }
   ~TableLock() { socketTable().mutex.release(); }
   TableLock(const TableLock&) = delete;
   TableLock& operator=(const TableLock&) = delete;
};

/// The entry of a used handle, or null; the caller holds the lock.
SocketEntry* usedEntry(NetSocket handle)
{
   Vector<SocketEntry>& entries = socketTable().entries;
   S32 index = handle.getHandle();
   if (index < 0 || U32(index) >= entries.size() || !entries[U32(index)].used)
      return nullptr;
   return &entries[U32(index)];
}

/// A new used entry, lowest free first, holding 'socket' (-1 for a reservation).
NetSocket addEntry(int socket)
{
   TableLock lock;
   Vector<SocketEntry>& entries = socketTable().entries;
   U32 index = 0;
   while (index < entries.size() && (entries[index].used || entries[index].socket != -1))
      index++;
   if (index == entries.size())
      entries.push_back(SocketEntry{-1, false});
   entries[index] = SocketEntry{socket, true};
   return NetSocket::fromHandle(S32(index));
}

/// The native socket of a handle, or -1.
int socketOf(NetSocket handle)
{
   TableLock lock;
   SocketEntry* entry = usedEntry(handle);
   return entry ? entry->socket : -1;
}

int familyOf(U32 addressType)
{
   return addressType == NetAddress::IPv4 ? AF_INET : AF_INET6;
}

/// Gives a reserved entry its socket; false when the entry is not reserved or the call fails.
bool createReservedSocket(NetSocket handle, int family, bool udp)
{
   TableLock lock;
   SocketEntry* entry = usedEntry(handle);
   if (!entry || entry->socket != -1)
      return false;
   entry->socket = socket(family, (udp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, udp ? IPPROTO_UDP : 0);
   return entry->socket != -1;
}

// --- addresses --------------------------------------------------------------------------------

socklen_t toSockAddr(const NetAddress& address, sockaddr_storage& out)
{
   std::memset(&out, 0, sizeof(out));
   if (address.type == NetAddress::IPv4)
   {
      sockaddr_in* in = reinterpret_cast<sockaddr_in*>(&out);
      in->sin_family = AF_INET;
      in->sin_port = htons(address.port);
      std::memcpy(&in->sin_addr, address.address.address, 4);
      return sizeof(sockaddr_in);
   }
   if (address.type == NetAddress::IPv6)
   {
      sockaddr_in6* in6 = reinterpret_cast<sockaddr_in6*>(&out);
      in6->sin6_family = AF_INET6;
      in6->sin6_port = htons(address.port);
      in6->sin6_flowinfo = address.address.flowInfo;
      in6->sin6_scope_id = address.address.scopeId;
      std::memcpy(&in6->sin6_addr, address.address.address, 16);
      return sizeof(sockaddr_in6);
   }
   return 0;
}

/// False for families other than IPv4 and IPv6.
bool fromSockAddr(const sockaddr_storage& in, NetAddress* out)
{
   *out = NetAddress();
   if (in.ss_family == AF_INET)
   {
      const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(&in);
      out->type = NetAddress::IPv4;
      out->port = ntohs(address->sin_port);
      std::memcpy(out->address.address, &address->sin_addr, 4);
      return true;
   }
   if (in.ss_family == AF_INET6)
   {
      const sockaddr_in6* address = reinterpret_cast<const sockaddr_in6*>(&in);
      out->type = NetAddress::IPv6;
      out->port = ntohs(address->sin6_port);
      out->address.flowInfo = address->sin6_flowinfo;
      out->address.scopeId = address->sin6_scope_id;
      std::memcpy(out->address.address, &address->sin6_addr, 16);
      return true;
   }
   return false;
}

Net::Error resultOf(int callResult)
{
   return callResult == 0 ? Net::NoError : Net::lastSocketError();
}

Net::Error setIntOption(NetSocket handle, int level, int option, int value)
{
   int socket = socketOf(handle);
   if (socket == -1)
      return Net::NotASocket;
   return resultOf(setsockopt(socket, level, option, &value, sizeof(value)));
}

// --- UDP state (main thread) ------------------------------------------------------------------

const S32 kDatagramBufferSize = 1500;
const S32 kUdpSocketBufferSize = 262144;

NetSocket gUdpSocket;
NetSocket gUdp6Socket;
NetSocket gMulticastSocket;
U16 gNetPort = 0;
U8 gMulticastGroup[16] = {};
U32 gMulticastInterface = 0;

void closeUdpHandle(NetSocket& handle)
{
   if (handle.isValid())
      NetSocket::closeHandle(handle);
   handle = NetSocket::INVALID;
}

/// Opens, optionally binds and configures one UDP socket; the invalid handle on failure.
NetSocket openUdpSocket(bool ipv6, U16 port, bool bind)
{
   const char* familyName = ipv6 ? "ipv6" : "ipv4";
   NetAddress address;
   address.type = ipv6 ? NetAddress::IPv6 : NetAddress::IPv4;
   const char* setting = Con::readVariable(ipv6 ? "pref::Net::BindAddress6" : "pref::Net::BindAddress");
   if (setting[0] && Net::parseAddress(setting, &address, false, 0) != Net::NoError)
   {
      if (!ipv6)
         Con::errorPrintf("Unable to initialize UDP on ipv4 - invalid address.");
      return NetSocket::INVALID;
   }
   address.port = port;

   int socket = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
   if (socket == -1)
      return NetSocket::INVALID;
   NetSocket handle = addEntry(socket);
   if (ipv6)
      setIntOption(handle, IPPROTO_IPV6, IPV6_V6ONLY, 1);

   Net::Error error = bind ? Net::bindSocket(address, handle, true) : Net::NoError;
   if (error == Net::NoError)
      error = Net::setSocketBufferSize(handle, kUdpSocketBufferSize);
   if (error == Net::NoError && !ipv6)
      error = Net::setSocketBroadcast(handle, true);
   if (error == Net::NoError)
      error = Net::setSocketBlocking(handle, false);

   sockaddr_storage local;
   socklen_t length = sizeof(local);
   NetAddress bound;
   if (error == Net::NoError && getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
      error = Net::lastSocketError();
   if (error != Net::NoError)
   {
      NetSocket::closeHandle(handle);
      Con::normalPrintf("Unable to initialize UDP on %s - error %d", familyName, S32(error));
      return NetSocket::INVALID;
   }
   fromSockAddr(local, &bound);
   char text[256];
   NetAddress::toDisplayString(bound, text);
   Con::normalPrintf("UDP initialized on %s %s", familyName, text);
   return handle;
}

/// Joins the multicast group on the IPv6 socket; on failure no multicast socket is left.
void setUpMulticast()
{
   gMulticastSocket = gUdp6Socket;
   setIntOption(gMulticastSocket, IPPROTO_IPV6, IPV6_MULTICAST_HOPS, 1);

   NetAddress group;
   Net::Error error = Net::listenAddressFor(NetAddress::IPv6Multicast, &group, false);
   if (error == Net::NoError)
   {
      std::memcpy(gMulticastGroup, group.address.address, 16);
      const char* interfaceText = Con::readVariable("pref::Net::Multicast6Interface");
      gMulticastInterface = interfaceText[0] ? U32(std::strtoul(interfaceText, nullptr, 10)) : 0;
      if (gMulticastInterface)
         error = setIntOption(gMulticastSocket, IPPROTO_IPV6, IPV6_MULTICAST_IF, S32(gMulticastInterface));
   }
   if (error == Net::NoError)
   {
      ipv6_mreq request = {};
      std::memcpy(&request.ipv6mr_multiaddr, gMulticastGroup, 16);
      request.ipv6mr_interface = gMulticastInterface;
      error = resultOf(
          setsockopt(socketOf(gMulticastSocket), IPPROTO_IPV6, IPV6_JOIN_GROUP, &request, sizeof(request)));
   }
   if (error != Net::NoError)
   {
      gMulticastSocket = NetSocket::INVALID;
      Con::normalPrintf("Unable to multicast UDP - error %d", S32(error));
      return;
   }
   char text[256];
   NetAddress::toDisplayString(group, text);
   Con::normalPrintf("Multicast initialized on %s", text);
}

bool isOwnLoopbackDatagram(const NetAddress& source)
{
   static const U8 kLoopback[4] = {127, 0, 0, 1};
   return source.type == NetAddress::IPv4 && std::memcmp(source.address.address, kLoopback, 4) == 0 &&
          source.port == gNetPort;
}

/// Reads every waiting datagram of one UDP socket. The handle is read again for each datagram,
/// so a delegate that closes or reopens the ports ends the loop cleanly.
void receiveDatagramsOn(const NetSocket& handle)
{
   U8 buffer[kDatagramBufferSize];
   for (;;)
   {
      int socket = socketOf(handle);
      if (socket == -1)
         return;
      sockaddr_storage from;
      socklen_t length = sizeof(from);
      ssize_t received =
          recvfrom(socket, buffer, sizeof(buffer), MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &length);
      if (received < 0 || received > kDatagramBufferSize)
         return;
      NetAddress source;
      if (received == 0 || !fromSockAddr(from, &source) || isOwnLoopbackDatagram(source))
         continue;
      RawData data;
      data.data = reinterpret_cast<char*>(buffer);
      data.size = U32(received);
      Net::packetReceiveSignal().trigger(source, data);
   }
}
} // namespace

// --- handles ----------------------------------------------------------------------------------

Net::Error NetSocket::closeHandle(NetSocket handle)
{
   if (!handle.isValid())
      return Net::NotASocket;
   int socket = -1;
   {
      TableLock lock;
      SocketEntry* entry = usedEntry(handle);
      if (!entry)
         return Net::UnknownError;
      socket = entry->socket;
      *entry = SocketEntry{-1, false};
   }
   if (socket == -1)
      return Net::UnknownError;
   return resultOf(close(socket));
}

Net::Error NetSocket::sendData(NetSocket handle, const U8* bytes, S32 count, S32* sent)
{
   int socket = socketOf(handle);
   if (socket == -1)
      return Net::NotASocket;
   errno = 0;
   ssize_t written = send(socket, bytes, count > 0 ? size_t(count) : 0, MSG_NOSIGNAL);
   if (sent)
      *sent = written < 0 ? 0 : S32(written);
   return Net::lastSocketError();
}

namespace Net
{
Error lastSocketError()
{
   switch (errno)
   {
   case 0:
      return NoError;
   case EAGAIN:
#if EWOULDBLOCK != EAGAIN
   case EWOULDBLOCK:
#endif
   case EINPROGRESS:
   case EALREADY:
      return WouldBlock;
   default:
      return UnknownError;
   }
}

NetSocket reserveSocket()
{
   return addEntry(-1);
}

Error bindSocket(const NetAddress& address, NetSocket handle, bool udp)
{
   if (!handle.isValid())
      return NotASocket;
   if (address.type != NetAddress::IPv4 && address.type != NetAddress::IPv6)
      return NoError;
   createReservedSocket(handle, familyOf(address.type), udp);
   int socket = socketOf(handle);
   if (socket == -1)
      return NotASocket;
   sockaddr_storage native;
   socklen_t length = toSockAddr(address, native);
   return resultOf(bind(socket, reinterpret_cast<sockaddr*>(&native), length));
}

Error listenSocket(NetSocket handle, S32 backlog)
{
   int socket = socketOf(handle);
   if (socket == -1)
      return NotASocket;
   return resultOf(listen(socket, backlog));
}

NetSocket acceptConnection(NetSocket listening, NetAddress* remote)
{
   int socket = socketOf(listening);
   if (socket == -1)
      return NetSocket::INVALID;
   sockaddr_storage from;
   socklen_t length = sizeof(from);
   int accepted = accept4(socket, reinterpret_cast<sockaddr*>(&from), &length, SOCK_CLOEXEC);
   if (accepted == -1)
      return NetSocket::INVALID;
   fromSockAddr(from, remote);
   return addEntry(accepted);
}

Error setSocketBlocking(NetSocket handle, bool blocking)
{
   int socket = socketOf(handle);
   if (socket == -1)
      return NotASocket;
   int flags = fcntl(socket, F_GETFL);
   if (flags == -1)
      return lastSocketError();
   flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
   return resultOf(fcntl(socket, F_SETFL, flags));
}

Error setSocketBroadcast(NetSocket handle, bool broadcast)
{
   return setIntOption(handle, SOL_SOCKET, SO_BROADCAST, broadcast ? 1 : 0);
}

Error setSocketReuseAddress(NetSocket handle)
{
   return setIntOption(handle, SOL_SOCKET, SO_REUSEADDR, 1);
}

Error shutdownSending(NetSocket handle)
{
   int socket = socketOf(handle);
   if (socket == -1)
      return NotASocket;
   return resultOf(shutdown(socket, SHUT_WR));
}

Error setSocketBufferSize(NetSocket handle, S32 bytes)
{
   Error error = setIntOption(handle, SOL_SOCKET, SO_RCVBUF, bytes);
   return error != NoError ? error : setIntOption(handle, SOL_SOCKET, SO_SNDBUF, bytes);
}

bool socketWritable(NetSocket handle, U32 timeoutMilliseconds)
{
   int socket = socketOf(handle);
   if (socket == -1)
      return false;
   pollfd entry = {socket, POLLOUT, 0};
   return poll(&entry, 1, int(timeoutMilliseconds)) > 0 && (entry.revents & POLLOUT);
}

Error receiveBytes(NetSocket handle, U8* buffer, S32 size, S32* count)
{
   *count = 0;
   int socket = socketOf(handle);
   if (socket == -1)
      return NotASocket;
   ssize_t received = recv(socket, buffer, size > 0 ? size_t(size) : 0, 0);
   if (received < 0)
      return lastSocketError();
   *count = S32(received);
   return NoError;
}

bool createStreamSocket(NetSocket handle, U32 addressType)
{
   return createReservedSocket(handle, familyOf(addressType), false);
}

Error connectSocket(NetSocket handle, const NetAddress& address)
{
   int socket = socketOf(handle);
   if (socket == -1)
      return NotASocket;
   sockaddr_storage native;
   socklen_t length = toSockAddr(address, native);
   return resultOf(connect(socket, reinterpret_cast<sockaddr*>(&native), length));
}

PendingConnect pendingConnectState(NetSocket handle, S32* error)
{
   int socket = socketOf(handle);
   int value = 0;
   socklen_t length = sizeof(value);
   if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &value, &length) != 0)
   {
      *error = errno;
      return PendingQueryFailed;
   }
   if (value == EINPROGRESS || value == EALREADY)
      return PendingStill;
   *error = value;
   return value == 0 ? PendingDone : PendingFailed;
}

// --- UDP --------------------------------------------------------------------------------------

bool openUdpPorts(U16 port, bool bind)
{
   closeUdpPorts();
   bool multicast = Con::readBoolVariable("pref::Net::Multicast6Enabled", true);
   bool ipv4 = Con::readBoolVariable("pref::Net::IPV4Enabled", true);
   bool ipv6 = Con::readBoolVariable("pref::Net::IPV6Enabled", false);

   if (ipv4)
      gUdpSocket = openUdpSocket(false, port, bind);
   if (ipv6)
   {
      gUdp6Socket = openUdpSocket(true, port, bind);
      if (gUdp6Socket.isValid() && multicast && bind)
         setUpMulticast();
   }
   gNetPort = port;
   return gUdpSocket.isValid() || gUdp6Socket.isValid();
}

void closeUdpPorts()
{
   closeUdpHandle(gUdpSocket);
   closeUdpHandle(gUdp6Socket);
   gMulticastSocket = NetSocket::INVALID;
}

bool addressTypeAvailable(U32 type)
{
   switch (type)
   {
   case NetAddress::IPv4:
   case NetAddress::IPv4Broadcast:
      return gUdpSocket.isValid();
   case NetAddress::IPv6:
      return gUdp6Socket.isValid();
   case NetAddress::IPv6Multicast:
      return gMulticastSocket.isValid();
   default:
      return false;
   }
}

void receiveDatagrams()
{
   receiveDatagramsOn(gUdpSocket);
   receiveDatagramsOn(gUdp6Socket);
}
} // namespace Net

Net::Error NetAddress::sendDatagram(const NetAddress& address, const U8* bytes, U32 count)
{
   if (Journal::isPlaying())
      return Net::NoError;
   NetAddress target = address;
   NetSocket handle;
   switch (address.type)
   {
   case IPv4:
      handle = gUdpSocket;
      break;
   case IPv4Broadcast:
      handle = gUdpSocket;
      target.type = IPv4;
      std::memset(target.address.address, 255, 4);
      break;
   case IPv6:
      handle = gUdp6Socket;
      break;
   case IPv6Multicast:
      handle = gMulticastSocket;
      target.type = IPv6;
      std::memcpy(target.address.address, gMulticastGroup, 16);
      target.address.scopeId = gMulticastInterface;
      break;
   default:
      return Net::WrongAddressType;
   }
   int socket = socketOf(handle);
   if (socket == -1)
      return Net::NotASocket;
   sockaddr_storage native;
   socklen_t length = toSockAddr(target, native);
   if (sendto(socket, bytes, count, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&native), length) < 0)
      return Net::lastSocketError();
   return Net::NoError;
}
