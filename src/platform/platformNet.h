#pragma once

// Network addresses and sockets. Addresses: the NetAddress record, its text forms, comparison and
// hashing, and the listen addresses taken from the network preferences. Sockets: the UDP sockets
// of the game port, TCP connections and listeners named by NetSocket handles, and the per-pass
// network pass (Net::process) that reads every socket without blocking and reports through four
// journaled signals, so a recorded run replays its network input without a network.

#include "platform/types.h"

namespace Net
{
/// Results of the address and socket operations.
enum Error
{
   NoError = 0,
   WrongAddressType = 1,
   WouldBlock = 3,
   NotASocket = 4,
   UnknownError = 5,
   NeedsHostLookup = 6,
};
} // namespace Net

struct NetAddress
{
   enum Type
   {
      IPv4 = 0,
      IPv6 = 1,
      IPv4Broadcast = 2,
      IPv6Multicast = 3,
   };

   /// The address block as it travels in streams: 16 address bytes (an IPv4 address in bytes
   /// 0-3, network order), then the IPv6 flow information and scope id.
   struct Block
   {
      U8 address[16];
      U32 flowInfo;
      U32 scopeId;
   };
   static_assert(sizeof(Block) == 24, "the address block is 24 bytes in streams");

   U32 type = IPv4;
   Block address = {};
   /// Host byte order; 0 means no port.
   U16 port = 0;

   /// Formats the address into 'out' (256 bytes): "IP:%s:%i", "IP6:[%s]:%i", "IP:Broadcast"...
   static void toDisplayString(const NetAddress& address, char out[256]);
   /// Broadcast and multicast addresses equal any of their type; IPv4 and IPv6 compare address
   /// bytes and port.
   static bool sameAs(const NetAddress& a, const NetAddress& b);
   static U32 hash(const NetAddress& address);

   /// Sends one datagram through the UDP socket of the address's family (the multicast socket for
   /// IPv6Multicast). Sends nothing while a journal plays back.
   static Net::Error sendDatagram(const NetAddress& address, const U8* bytes, U32 count);
};

namespace Net
{
/// Port given to parsed addresses that name none.
const U16 DefaultPort = 28000;

/// Parses "[ip:|ip6:]host[:port]", "[v6]:port", "broadcast" and "multicast". 'family' is 0 or the
/// platform's AF_INET / AF_INET6. Without 'hostLookup' names give NeedsHostLookup; with it the
/// calling thread blocks on the look-up. 'out' stays cleared on every failure.
Error parseAddress(const char* text, NetAddress* out, bool hostLookup, S32 family);

/// The address to listen on for 'type', from the bind preferences unless 'defaultsOnly'.
Error listenAddressFor(U32 type, NetAddress* out, bool defaultsOnly);
/// The bind address of the preferred family ("pref::Net::IPV6Enabled"), else the any-address.
void preferredListenAddress(NetAddress* out);

/// An address text taken apart: host, port text (empty when none) and the family its prefix or
/// form asks for (0: none).
struct AddressText
{
   char host[256] = "";
   char port[256] = "";
   S32 family = 0;
};
/// Splits the text as parseAddress does; WrongAddressType for a refused prefix or a text longer
/// than 255 characters.
Error splitAddressText(const char* text, AddressText& parts);
} // namespace Net

// --- sockets --------------------------------------------------------------------------------------

struct RawData;
template<class Signature> class JournaledSignal;

/// A handle of the process's socket table; -1 is the invalid handle.
class NetSocket
{
public:
   constexpr NetSocket() = default;
   static constexpr NetSocket fromHandle(S32 handle)
   {
      NetSocket socket;
      socket.mHandle = handle;
      return socket;
   }
   static const NetSocket INVALID;

   S32 getHandle() const { return mHandle; }
   bool isValid() const { return mHandle != -1; }
   bool operator==(const NetSocket& other) const { return mHandle == other.mHandle; }
   bool operator!=(const NetSocket& other) const { return mHandle != other.mHandle; }

   /// Sends on a connection; 'sent' gets the count sent (0 on failure). A peer that has gone
   /// away gives an error, never a signal.
   static Net::Error sendData(NetSocket handle, const U8* bytes, S32 count, S32* sent = nullptr);
   /// Frees the table entry and closes its socket; UnknownError for a free or unknown entry.
   static Net::Error closeHandle(NetSocket handle);

private:
   S32 mHandle = -1;
};
inline constexpr NetSocket NetSocket::INVALID = NetSocket();

namespace Net
{
/// What connection notify reports.
enum ConnectionState
{
   DNSResolved = 0,
   DNSFailed = 1,
   Connected = 2,
   ConnectFailed = 3,
   Disconnected = 4,
};

typedef JournaledSignal<void(NetAddress, RawData)> PacketReceiveSignal;
typedef JournaledSignal<void(NetSocket, U32)> ConnectionNotifySignal;
typedef JournaledSignal<void(NetSocket, NetSocket, NetAddress)> ConnectionAcceptSignal;
typedef JournaledSignal<void(NetSocket, RawData)> ConnectionReceiveSignal;

/// Creates the signals and attaches the network pass to the process signal; always true.
bool init();
/// Closes every connection and both UDP sockets and destroys the signals.
void shutdown();
/// The network pass, run by the process signal: reads waiting datagrams and walks the watched
/// TCP sockets (connects in progress, listeners, open connections, finished name look-ups).
void process();

/// Datagrams from a source (the data is only valid during the call).
PacketReceiveSignal& packetReceiveSignal();
/// A connection's state changes (ConnectionState).
ConnectionNotifySignal& connectionNotifySignal();
/// A listener accepted a connection: listener, new connection, remote address.
ConnectionAcceptSignal& connectionAcceptSignal();
/// Bytes arrived on a connection (only valid during the call).
ConnectionReceiveSignal& connectionReceiveSignal();

/// Opens the IPv4 and IPv6 UDP sockets on 'port' as the preferences ask; true when either opened.
bool openUdpPorts(U16 port, bool bind = true);
void closeUdpPorts();
/// Whether datagrams to an address of that type can be sent now.
bool addressTypeAvailable(U32 type);

/// Starts a TCP connection. A host name is looked up on the "GLOBAL" thread pool and the result
/// reported through connection notify. The invalid handle when the text cannot be used.
NetSocket connectTo(const char* addressText);
/// A non-blocking listener on 'port' for the address type's listen address.
NetSocket listenOnPort(U16 port, U32 addressType);
/// Stops watching the connection and closes it; nothing while a journal plays back.
void closeConnection(NetSocket handle);
/// How long a connection closed by closeConnectionAfterSending may take to finish.
const U32 ClosingTimeoutMilliseconds = 10000;
/// Stops reporting the connection and closes it once the 'count' bytes (copied here) have gone
/// out: each network pass sends what the socket takes and drops what arrives; when all is sent
/// the sending side ends, and the socket closes once the peer has ended its side too, the peer is
/// gone, or ClosingTimeoutMilliseconds have passed (on the time source), sent or not. Closing
/// this way, bytes the peer sends late never reset the connection before it has read everything.
/// A listener, or a connect still looking up its host, is closed at once. Nothing while a journal
/// plays back.
void closeConnectionAfterSending(NetSocket handle, const U8* bytes, U32 count);
/// Connections closed by closeConnectionAfterSending that are still open.
U32 closingConnectionCount();

/// NoError with the count (0 when the peer closed), WouldBlock, UnknownError or NotASocket.
Error receiveBytes(NetSocket handle, U8* buffer, S32 size, S32* count);
/// A handle whose socket is made later.
NetSocket reserveSocket();
/// Binds an IPv4 or IPv6 address; a reserved handle first gets a socket of that family (UDP or
/// TCP). Broadcast and multicast addresses bind nothing.
Error bindSocket(const NetAddress& address, NetSocket handle, bool udp);
Error listenSocket(NetSocket handle, S32 backlog);
/// The invalid handle when no connection is waiting.
NetSocket acceptConnection(NetSocket listening, NetAddress* remote);
Error setSocketBlocking(NetSocket handle, bool blocking);
Error setSocketBroadcast(NetSocket handle, bool broadcast);
/// Receive and send buffers of 'bytes' each.
Error setSocketBufferSize(NetSocket handle, S32 bytes);
/// Waits at most 'timeoutMilliseconds' for the socket to take writes.
bool socketWritable(NetSocket handle, U32 timeoutMilliseconds);
/// The blocking host-name look-up that connectTo runs on the thread pool: by default
/// Net::parseAddress with look-up and no family. Tests replace it so that no name server is
/// asked; null restores the default.
typedef Error (*HostLookupFunction)(const char* text, NetAddress* out);
void setHostLookupFunction(HostLookupFunction function);

/// The last socket error of this thread as a result: none, WouldBlock (including a connect still
/// in progress) or UnknownError.
Error lastSocketError();
} // namespace Net
