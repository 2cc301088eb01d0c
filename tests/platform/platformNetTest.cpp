/*
 * Drives the network layer over real loopback sockets: datagrams, stream connections, name
 * look-ups, bind preferences and journal playback. The fixture answers preference reads from a
 * map, starts the network and connects four signals to one record of events. A test then calls the
 * network functions and runs passes until that record shows what it waits for. Plain system
 * sockets act as the datagram peer and find ports that are free. Since the signals hold the
 * address of the record, they have to be disconnected before the fixture ends.
 */
#include "platform/platformNet.h"

#include "core/gameVolume.h"
#include "core/stream/bitStream.h"
#include "core/stream/stream.h"
#include "core/util/consoleSeam.h"
#include "core/util/journal/journal.h"
#include "core/util/journal/journaledSignal.h"
#include "core/util/journal/process.h"
#include "platform/threads/threadPool.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// The preferences a test sets. The map is global because readVariable gets nothing but a name;
// SetUp empties it, so no test sees the settings of another.
std::map<std::string, std::string> gNetVariables;

// An unset name reads as the empty string, not as null. The returned pointer belongs to the map
// entry and holds only until that entry is changed or erased.
const char* readVariable(const char* name)
{
   auto found = gNetVariables.find(name);
   return found == gNetVariables.end() ? "" : found->second.c_str();
}

std::string displayAddress(const NetAddress& address)
{
   char text[256];
   NetAddress::toDisplayString(address, text);
   return text;
}

/// Everything the network signals reported.
struct Events
{
   struct Packet
   {
      std::string from;
      std::string data;
   };
   struct Notify
   {
      S32 handle;
      U32 state;
   };
   struct Accept
   {
      S32 listening;
      S32 accepted;
      std::string remote;
   };

   void onPacket(NetAddress from, RawData data)
   {
      // Copying by size keeps zero bytes inside the data, and the record no longer depends on the
      // buffer the signal passed.
      packets.push_back({displayAddress(from), std::string(data.data, data.size)});
   }
   void onNotify(NetSocket handle, U32 state) { notifies.push_back({handle.getHandle(), state}); }
   void onAccept(NetSocket listening, NetSocket accepted, NetAddress remote)
   {
      accepts.push_back({listening.getHandle(), accepted.getHandle(), displayAddress(remote)});
   }
   void onReceive(NetSocket handle, RawData data)
   {
      // A stream may deliver one write in several pieces, so the pieces are joined per handle and
      // tests compare the whole text.
      received[handle.getHandle()] += std::string(data.data, data.size);
   }

   /// The states reported for one handle, in order.
   std::vector<U32> statesOf(NetSocket handle) const
   {
      std::vector<U32> states;
      for (const Notify& notify : notifies)
         if (notify.handle == handle.getHandle())
            states.push_back(notify.state);
      return states;
   }

   std::vector<Packet> packets;
   std::vector<Notify> notifies;
   std::vector<Accept> accepts;
   std::map<S32, std::string> received;
};

/// A plain BSD UDP socket: the peer the engine exchanges datagrams with.
class Peer
{
public:
   // Binds the socket to port 0 on the given address, which lets the system pick a free port.
   // getsockname then reads the choice back, in network byte order, so it goes through ntohs
   // before it is kept.
   Peer(int family, const char* loopback)
   {
      mSocket = socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      sockaddr_storage address = {};
      socklen_t length = makeAddress(family, loopback, 0, address);
      bind(mSocket, reinterpret_cast<sockaddr*>(&address), length);
      getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length);
      mPort = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in*>(&address)->sin_port
                                      : reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
      mFamily = family;
   }
   ~Peer() { close(mSocket); }

   // Clears the whole storage, fills in the form of the given family and returns the length of
   // that form, which bind and sendto need. Anything other than AF_INET is treated as IPv6. The
   // text has to be a numeric address of that family, because inet_pton looks up no names.
   static socklen_t makeAddress(int family, const char* text, U16 port, sockaddr_storage& out)
   {
      std::memset(&out, 0, sizeof(out));
      if (family == AF_INET)
      {
         sockaddr_in* in = reinterpret_cast<sockaddr_in*>(&out);
         in->sin_family = AF_INET;
         in->sin_port = htons(port);
         inet_pton(AF_INET, text, &in->sin_addr);
         return sizeof(sockaddr_in);
      }
      sockaddr_in6* in6 = reinterpret_cast<sockaddr_in6*>(&out);
      in6->sin6_family = AF_INET6;
      in6->sin6_port = htons(port);
      inet_pton(AF_INET6, text, &in6->sin6_addr);
      return sizeof(sockaddr_in6);
   }

   // The target has to be of the family the peer was made with, since the address is built for
   // that family.
   void sendTo(const char* text, U16 port, const std::string& bytes)
   {
      sockaddr_storage address;
      socklen_t length = makeAddress(mFamily, text, port, address);
      sendto(mSocket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address), length);
   }

   /// The next datagram, waiting at most five seconds; "" when none came.
   std::string receive()
   {
      pollfd entry = {mSocket, POLLIN, 0};
      // poll gives 0 on a timeout and a negative value on an error; both end as the empty string,
      // so a test fails on its comparison instead of hanging in recv.
      if (poll(&entry, 1, 5000) <= 0)
         return "";
      // A datagram longer than this would be cut to 2048 bytes, and an empty one cannot be told
      // from a timeout. The tests send the peer short texts only.
      char buffer[2048];
      ssize_t got = recv(mSocket, buffer, sizeof(buffer), 0);
      return got > 0 ? std::string(buffer, size_t(got)) : "";
   }

   U16 port() const { return mPort; }

private:
   int mSocket = -1;
   int mFamily = AF_INET;
   U16 mPort = 0;
};

/// A UDP port that is free on both families right now.
U16 freeUdpPort()
{
   for (;;)
   {
      // The system picks a port that is free on IPv4, and the same number is then tried on IPv6.
      // If it is taken there, the next round starts with a new probe. The probe closes on return,
      // so the port is free again for the caller but not reserved.
      Peer probe(AF_INET, "0.0.0.0");
      int v6 = socket(AF_INET6, SOCK_DGRAM, 0);
      // Without this option the IPv6 wildcard address could cover IPv4 as well and clash with the
      // probe, which still holds the same port.
      int only = 1;
      setsockopt(v6, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof(only));
      sockaddr_storage address;
      socklen_t length = Peer::makeAddress(AF_INET6, "::", probe.port(), address);
      bool free = bind(v6, reinterpret_cast<sockaddr*>(&address), length) == 0;
      close(v6);
      if (free)
         return probe.port();
   }
}

/// A TCP port with no listener right now.
U16 freeTcpPort()
{
   // Binding to port 0 makes the system choose, and getsockname reads the choice back. The probe
   // never connects, so no finished connection lingers on the port after the close.
   int probe = socket(AF_INET6, SOCK_STREAM, 0);
   sockaddr_storage address;
   socklen_t length = Peer::makeAddress(AF_INET6, "::", 0, address);
   bind(probe, reinterpret_cast<sockaddr*>(&address), length);
   getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
   U16 port = ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
   close(probe);
   return port;
}

/// A "GLOBAL" pool of one worker for one test.
class GlobalPool
{
public:
   // Remembers the pool that was global before. Members are set up before the constructor body
   // runs, so the new pool is complete when it becomes the global one.
   GlobalPool() : mPrevious(ThreadPool::globalPool()) { ThreadPool::setGlobalPool(&mPool); }
   // The body runs before the members are destroyed, so the previous pool is back in place before
   // this one goes and the global pointer never refers to a dead pool.
   ~GlobalPool() { ThreadPool::setGlobalPool(mPrevious); }

private:
   ThreadPool* mPrevious;
   ThreadPool mPool{"GLOBAL", 1};
};

// Runs each test between Net::init and Net::shutdown, with the signals filling the events record
// and the preferences read from the global map.
class PlatformNetTest : public testing::Test
{
protected:
   void SetUp() override
   {
      gNetVariables.clear();
      // The old hooks are saved before they are replaced, for TearDown to put back. The new ones
      // go in ahead of Net::init, so preference reads from there on are answered from the map.
      mSavedVariableHooks = Con::variableHooks();
      Con::VariableHooks hooks;
      hooks.read = &readVariable;
      Con::setVariableHooks(hooks);
      ASSERT_TRUE(Net::init());
      // Each signal keeps the address of events, a member of this fixture, so TearDown has to
      // remove every one of these again.
      Net::packetReceiveSignal().insertByOrder(&events, &Events::onPacket);
      Net::connectionNotifySignal().insertByOrder(&events, &Events::onNotify);
      Net::connectionAcceptSignal().insertByOrder(&events, &Events::onAccept);
      Net::connectionReceiveSignal().insertByOrder(&events, &Events::onReceive);
   }

   void TearDown() override
   {
      // Another user of the network may keep the signals alive past this shutdown.
      Net::packetReceiveSignal().removeDelegate(&events, &Events::onPacket);
      Net::connectionNotifySignal().removeDelegate(&events, &Events::onNotify);
      Net::connectionAcceptSignal().removeDelegate(&events, &Events::onAccept);
      Net::connectionReceiveSignal().removeDelegate(&events, &Events::onReceive);
      Net::shutdown();
      // A look-up function set by one test must not answer the names of the next.
      Net::setHostLookupFunction(nullptr);
      Con::setVariableHooks(mSavedVariableHooks);
      // A journal test that failed half-way must not leave the journal running for the next test.
      if (Journal::mode() != Journal::Stopped)
         Journal::stop();
   }

   /// Runs network passes until 'done' holds; false after five seconds without.
   bool pumpUntil(const std::function<bool()>& done)
   {
      // The condition is tested before each pass, so one that already holds returns true without
      // running any. The steady clock keeps the limit right even if the system time is changed
      // meanwhile. The short sleep leaves time for the system and worker threads.
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!done())
      {
         if (std::chrono::steady_clock::now() > deadline)
            return false;
         Net::process();
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return true;
   }

   /// Runs passes until the connection reports, then expects that one failure and its console
   /// line, after which the connection's handle is free again.
   void expectFailureAlone(NetSocket handle, U32 state, VL2Test::ConsoleCapture& console,
                           const std::string& line)
   {
      // A failed ASSERT leaves only this helper, not the test that called it.
      ASSERT_TRUE(handle.isValid());
      ASSERT_TRUE(pumpUntil([&] { return !events.statesOf(handle).empty(); }));
      // The whole list is compared, so a second report for the same handle would fail here too.
      EXPECT_EQ(events.statesOf(handle), std::vector<U32>{state});
      EXPECT_TRUE(console.contains(line)) << line;
      // Handles are given out lowest first, so this returns the failed one only if it was released
      // and no lower one is free. A caller therefore must not leave a gap below it.
      NetSocket reserved = Net::reserveSocket();
      EXPECT_EQ(reserved, handle) << "the failed connection's handle is free again";
      NetSocket::closeHandle(reserved);
   }

   // A text that does not parse marks the test as failed but does not stop it; the address is
   // returned either way.
   NetAddress addressOf(const char* text)
   {
      NetAddress address;
      EXPECT_EQ(Net::parseAddress(text, &address, false, 0), Net::NoError) << text;
      return address;
   }

   Events events;
   Con::VariableHooks mSavedVariableHooks;
};
} // namespace

TEST_F(PlatformNetTest, DatagramsTravelBothWaysOverIPv4AndIPv6)
{
   // Only IPv6 has to be switched on: IPv4 opens below without any preference. Multicast is
   // switched off, which is why its address type is expected to be unavailable.
   gNetVariables["pref::Net::IPV6Enabled"] = "1";
   gNetVariables["pref::Net::Multicast6Enabled"] = "0";
   U16 port = freeUdpPort();
   VL2Test::ConsoleCapture console;
   ASSERT_TRUE(Net::openUdpPorts(port));
   EXPECT_TRUE(console.contains("UDP initialized on ipv4 IP:0.0.0.0:" + std::to_string(port)));
   EXPECT_TRUE(console.contains("UDP initialized on ipv6 IP6:[::]:" + std::to_string(port)));
   EXPECT_TRUE(Net::addressTypeAvailable(NetAddress::IPv4));
   EXPECT_TRUE(Net::addressTypeAvailable(NetAddress::IPv6));
   EXPECT_FALSE(Net::addressTypeAvailable(NetAddress::IPv6Multicast));

   struct Family
   {
      int family;
      const char* loopback;
      const char* engineText;
      std::string sourcePrefix;
   } families[] = {
       {AF_INET, "127.0.0.1", "127.0.0.1", "IP:127.0.0.1:"},
       {AF_INET6, "::1", "::1", "IP6:[::1]:"},
   };
   for (const Family& f : families)
   {
      Peer peer(f.family, f.loopback);
      // Drops the packet of the previous family, so that the wait and index 0 below refer to this
      // one.
      events.packets.clear();
      peer.sendTo(f.engineText, port, "hello engine");
      ASSERT_TRUE(pumpUntil([&] { return !events.packets.empty(); })) << f.loopback;
      EXPECT_EQ(events.packets[0].from, f.sourcePrefix + std::to_string(peer.port()));
      EXPECT_EQ(events.packets[0].data, "hello engine");

      std::string peerText = std::string(f.family == AF_INET ? "" : "[") + f.loopback +
                             (f.family == AF_INET ? ":" : "]:") + std::to_string(peer.port());
      NetAddress to = addressOf(peerText.c_str());
      EXPECT_EQ(NetAddress::sendDatagram(to, reinterpret_cast<const U8*>("hello peer"), 10), Net::NoError);
      EXPECT_EQ(peer.receive(), "hello peer");

      BitStream* packet = BitStream::sharedPacketStream();
      // The value is sent low byte first, so 0x41, 0x42, 0x43 and 0x44 arrive as "ABCD". The flag
      // then takes the lowest bit of a fifth byte: 33 bits are sent as 5 bytes.
      packet->writeU32(0x44434241u);
      packet->putFlag(true);
      EXPECT_EQ(BitStream::sendPacketTo(to), Net::NoError);
      // The bits after the flag are whatever the shared buffer held before.
      const std::string received = peer.receive();
      ASSERT_EQ(received.size(), 5u);
      EXPECT_EQ(received.substr(0, 4), "ABCD");
      EXPECT_EQ(received[4] & 1, 1);
   }
   Net::closeUdpPorts();
   EXPECT_FALSE(Net::addressTypeAvailable(NetAddress::IPv4));
   // With the sockets closed a proper IPv4 address gives NotASocket, while an unknown address type
   // still gives WrongAddressType, so the two failures stay distinct.
   EXPECT_EQ(NetAddress::sendDatagram(addressOf("127.0.0.1:9"), reinterpret_cast<const U8*>("x"), 1),
             Net::NotASocket);
   EXPECT_EQ(NetAddress::sendDatagram(NetAddress{7}, reinterpret_cast<const U8*>("x"), 1),
             Net::WrongAddressType);
}

TEST_F(PlatformNetTest, OwnDatagramsAndOversizedOnesAreNotReported)
{
   U16 port = freeUdpPort();
   ASSERT_TRUE(Net::openUdpPorts(port));
   NetAddress self = addressOf(("127.0.0.1:" + std::to_string(port)).c_str());
   // The port sends to itself here, so the sender's address is the engine's own and the datagram
   // must be passed over.
   EXPECT_EQ(NetAddress::sendDatagram(self, reinterpret_cast<const U8*>("echo"), 4), Net::NoError);

   Peer peer(AF_INET, "127.0.0.1");
   // The two datagrams that must not show up are sent before the small one. Once "small" is the
   // first and only entry, neither of them has been reported.
   peer.sendTo("127.0.0.1", port, std::string(2000, 'x'));
   peer.sendTo("127.0.0.1", port, "small");
   ASSERT_TRUE(pumpUntil([&] { return !events.packets.empty(); }));
   ASSERT_EQ(events.packets.size(), 1u);
   EXPECT_EQ(events.packets[0].data, "small");
}

TEST_F(PlatformNetTest, UdpPreferences)
{
   VL2Test::ConsoleCapture console;
   // IPv6 is not set at this point and IPv4 is off, so no port is left to open and the call
   // returns false.
   gNetVariables["pref::Net::IPV4Enabled"] = "false";
   EXPECT_FALSE(Net::openUdpPorts(freeUdpPort()));

   // One working family is enough: the IPv4 bind address is unusable, yet the call succeeds
   // through IPv6 alone.
   gNetVariables["pref::Net::IPV4Enabled"] = "true";
   gNetVariables["pref::Net::IPV6Enabled"] = "true";
   gNetVariables["pref::Net::BindAddress"] = "not an address at all";
   EXPECT_TRUE(Net::openUdpPorts(freeUdpPort()));
   EXPECT_TRUE(console.contains("Unable to initialize UDP on ipv4 - invalid address."));
   EXPECT_FALSE(Net::addressTypeAvailable(NetAddress::IPv4));
   EXPECT_TRUE(Net::addressTypeAvailable(NetAddress::IPv6));
   // The default multicast group is no valid IPv6 literal.
   EXPECT_TRUE(console.contains("Unable to multicast UDP - error 6"));
   EXPECT_FALSE(Net::addressTypeAvailable(NetAddress::IPv6Multicast));
}

TEST_F(PlatformNetTest, ListenAddressesFollowTheBindPreferences)
{
   struct Case
   {
      const char* ipv6Enabled;
      const char* bind4;
      const char* bind6;
      const char* preferred;
   } cases[] = {
       {"false", "10.1.2.3:40", "", "IP:10.1.2.3:40"},
       {"false", "some.host", "", "IP:0.0.0.0"},
       {"true", "10.1.2.3", "[::2]:41", "IP6:[::2]:41"},
       {"true", "", "some.host", "IP6:::"},
       // A refused setting is kept as the cleared address it gives.
       {"true", "", "ipx:1", "IP:0.0.0.0"},
   };
   for (const Case& c : cases)
   {
      gNetVariables["pref::Net::IPV6Enabled"] = c.ipv6Enabled;
      gNetVariables["pref::Net::BindAddress"] = c.bind4;
      gNetVariables["pref::Net::BindAddress6"] = c.bind6;
      NetAddress address;
      Net::preferredListenAddress(&address);
      EXPECT_EQ(displayAddress(address), c.preferred) << c.bind4 << " " << c.bind6;
   }

   NetAddress address;
   gNetVariables["pref::Net::BindAddress"] = "10.1.2.3:40";
   EXPECT_EQ(Net::listenAddressFor(NetAddress::IPv4, &address, false), Net::NoError);
   EXPECT_EQ(displayAddress(address), "IP:10.1.2.3:40");
   EXPECT_EQ(Net::listenAddressFor(NetAddress::IPv4, &address, true), Net::NoError);
   EXPECT_EQ(displayAddress(address), "IP:0.0.0.0");
   gNetVariables["pref::Net::BindAddress6"] = "some.host";
   // Unlike preferredListenAddress, this call reports a host name to its caller instead of
   // replacing it with the wildcard address.
   EXPECT_EQ(Net::listenAddressFor(NetAddress::IPv6, &address, false), Net::NeedsHostLookup);
   EXPECT_EQ(Net::listenAddressFor(NetAddress::IPv6, &address, true), Net::NoError);
   EXPECT_EQ(displayAddress(address), "IP6:::");
   gNetVariables["pref::Net::Multicast6Address"] = "ff02::1";
   EXPECT_EQ(Net::listenAddressFor(NetAddress::IPv6Multicast, &address, false), Net::NoError);
   // The setting names no port, so 28000 is filled in.
   EXPECT_EQ(displayAddress(address), "IP6:[ff02::1]:28000");
   // The multicast default is a group, not a wildcard address, and it does not parse as a numeric
   // address, so even the default ends in NeedsHostLookup.
   EXPECT_EQ(Net::listenAddressFor(NetAddress::IPv6Multicast, &address, true), Net::NeedsHostLookup);
}

TEST_F(PlatformNetTest, TcpConnectionsOverBothFamilies)
{
   struct Case
   {
      U32 listenType;
      const char* host;
   } cases[] = {{NetAddress::IPv4, "127.0.0.1"}, {NetAddress::IPv6, "[::1]"}};
   for (const Case& c : cases)
   {
      // Handle numbers are reused, so records of the first round could be taken for those of the
      // second. Assigning keeps the object at its address, and the connected signals stay valid.
      events = Events();
      U16 port = freeTcpPort();
      NetSocket listener = Net::listenOnPort(port, c.listenType);
      ASSERT_TRUE(listener.isValid());
      NetSocket client = Net::connectTo((std::string(c.host) + ":" + std::to_string(port)).c_str());
      ASSERT_TRUE(client.isValid());

      ASSERT_TRUE(pumpUntil([&] { return !events.accepts.empty(); })) << c.host;
      EXPECT_EQ(events.accepts[0].listening, listener.getHandle());
      // The server end is known only from the accept event, which carries its handle number.
      NetSocket server = NetSocket::fromHandle(events.accepts[0].accepted);
      // The two ends may report in different passes, so the wait covers both before their states
      // are compared.
      ASSERT_TRUE(
          pumpUntil([&] { return !events.statesOf(client).empty() && !events.statesOf(server).empty(); }));
      EXPECT_EQ(events.statesOf(client), std::vector<U32>{Net::Connected});
      EXPECT_EQ(events.statesOf(server), std::vector<U32>{Net::Connected});

      S32 sent = 0;
      EXPECT_EQ(NetSocket::sendData(client, reinterpret_cast<const U8*>("to server"), 9, &sent),
                Net::NoError);
      EXPECT_EQ(sent, 9);
      NetSocket::sendData(server, reinterpret_cast<const U8*>("to client"), 9);
      // Each direction may need several passes and arrive in pieces, so the wait is for the
      // complete texts.
      ASSERT_TRUE(pumpUntil(
          [&]
          {
             return events.received[server.getHandle()] == "to server" &&
                    events.received[client.getHandle()] == "to client";
          }));

      // The peer's close reaches the other end; writing to it afterwards is an error, not a signal.
      Net::closeConnection(client);
      // Two entries mean Connected followed by the state checked next.
      ASSERT_TRUE(pumpUntil([&] { return events.statesOf(server).size() == 2; }));
      EXPECT_EQ(events.statesOf(server)[1], U32(Net::Disconnected));
      // The report of the disconnect has already released the server's handle, which is why only
      // the listener is left to close.
      EXPECT_EQ(NetSocket::sendData(server, reinterpret_cast<const U8*>("x"), 1), Net::NotASocket);
      Net::closeConnection(listener);
   }
}

TEST_F(PlatformNetTest, WritesToAConnectionThePeerClosedFailWithoutASignal)
{
   U16 port = freeTcpPort();
   NetSocket listener = Net::listenOnPort(port, NetAddress::IPv4);
   NetSocket client = Net::connectTo(("127.0.0.1:" + std::to_string(port)).c_str());
   ASSERT_TRUE(pumpUntil([&] { return !events.accepts.empty() && !events.statesOf(client).empty(); }));
   // Closes the server end, while the client end knows nothing of it yet.
   Net::closeConnection(NetSocket::fromHandle(events.accepts[0].accepted));
   Net::Error error = Net::NoError;
   // The first writes can still succeed, because the system accepts them before the closed end has
   // answered. The loop retries for up to 200 rounds of about a millisecond. It runs no network
   // pass, so the error can come only from the write itself.
   for (U32 i = 0; i < 200 && error == Net::NoError; i++)
   {
      error = NetSocket::sendData(client, reinterpret_cast<const U8*>("data"), 4);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
   }
   // Getting this far also shows that no SIGPIPE was raised, whose default action would have ended
   // the process.
   EXPECT_EQ(error, Net::UnknownError);
   Net::closeConnection(listener);
}

TEST_F(PlatformNetTest, ConnectsByNameLookUpOnTheGlobalPool)
{
   Net::setHostLookupFunction(
       [](const char* text, NetAddress* out)
       {
          std::string host(text);
          if (host.rfind("game-server", 0) != 0)
             return Net::UnknownError;
          return Net::parseAddress(("127.0.0.1" + host.substr(11)).c_str(), out, false, 0);
       });
   // Lives only as long as the test body, so the previous pool is back before TearDown shuts the
   // network down.
   GlobalPool pool;

   U16 port = freeTcpPort();
   NetSocket listener = Net::listenOnPort(port, NetAddress::IPv4);
   NetSocket client = Net::connectTo(("game-server:" + std::to_string(port)).c_str());
   ASSERT_TRUE(client.isValid());
   ASSERT_TRUE(pumpUntil([&] { return events.statesOf(client).size() == 2; }));
   // A connect by name reports twice on the same handle, first the look-up and then the
   // connection.
   EXPECT_EQ(events.statesOf(client), (std::vector<U32>{Net::DNSResolved, Net::Connected}));

   VL2Test::ConsoleCapture console;
   // The client and listener stay open during this check, so they leave no lower handle free for
   // the helper to pick up. The console line names the host without its port.
   expectFailureAlone(Net::connectTo("nowhere.invalid:80"), Net::DNSFailed, console,
                      "DNS lookup failed: nowhere.invalid");

   Net::closeConnection(client);
   Net::closeConnection(listener);
}

TEST_F(PlatformNetTest, ANameWithoutPortConnectsToTheDefaultPort)
{
   // Answers any name with an address that has no port, which leaves the port to be filled in by
   // the connect.
   Net::setHostLookupFunction([](const char*, NetAddress* out)
                              { return Net::parseAddress("127.0.0.1", out, false, 0); });
   NetSocket listener = Net::listenOnPort(Net::DefaultPort, NetAddress::IPv4);
   // This test depends on one fixed port and cannot choose a free one, so it is skipped when
   // another program holds it.
   if (!listener.isValid())
      GTEST_SKIP() << "the default port is in use on this machine";
   NetSocket client = Net::connectTo("game-server");
   ASSERT_TRUE(pumpUntil([&] { return events.statesOf(client).size() == 2; }));
   EXPECT_EQ(events.statesOf(client)[1], U32(Net::Connected));
}

TEST_F(PlatformNetTest, RefusedConnectsAndTakenPortsAreReported)
{
   VL2Test::ConsoleCapture console;
   // Nothing listens: the connect is under way at first, then its pending check finds the refusal.
   expectFailureAlone(Net::connectTo(("127.0.0.1:" + std::to_string(freeTcpPort())).c_str()),
                      Net::ConnectFailed, console, "Error connecting: Connection refused");

   // A port with a listener cannot be bound by a second one.
   U16 port = freeTcpPort();
   NetSocket listener = Net::listenOnPort(port, NetAddress::IPv4);
   ASSERT_TRUE(listener.isValid());
   // The first listener has to stay open until here, since its hold on the port is what makes the
   // second bind fail.
   EXPECT_FALSE(Net::listenOnPort(port, NetAddress::IPv4).isValid());
   EXPECT_TRUE(console.contains("Unable to bind port " + std::to_string(port) + ": "));
   Net::closeConnection(listener);
}

TEST_F(PlatformNetTest, ALookedUpAddressOfAnotherKindFailsTheConnect)
{
   Net::setHostLookupFunction(
       [](const char*, NetAddress* out)
       {
          *out = NetAddress();
          // The look-up itself succeeds but gives a kind of address that a connection cannot use.
          // The report is therefore ConnectFailed and not DNSFailed.
          out->type = NetAddress::IPv4Broadcast;
          return Net::NoError;
       });
   GlobalPool pool;
   VL2Test::ConsoleCapture console;
   expectFailureAlone(Net::connectTo("everyone:2000"), Net::ConnectFailed, console,
                      "Error connecting to everyone: Invalid Protocol");
}

TEST_F(PlatformNetTest, RefusedTextsAndHandles)
{
   // These texts are refused in the call itself: the returned handle is already invalid and no
   // pass is needed to learn of it.
   EXPECT_FALSE(Net::connectTo("ipx:1.2.3.4:5").isValid());
   EXPECT_FALSE(Net::connectTo("broadcast:28000").isValid());
   EXPECT_FALSE(Net::connectTo("multicast").isValid());
   EXPECT_EQ(NetSocket::closeHandle(NetSocket::INVALID), Net::NotASocket);
   // A handle number that was never given out is told apart from INVALID when closing, while
   // setSocketBlocking answers NotASocket for it.
   EXPECT_EQ(NetSocket::closeHandle(NetSocket::fromHandle(100000)), Net::UnknownError);
   EXPECT_EQ(Net::setSocketBlocking(NetSocket::fromHandle(100000), false), Net::NotASocket);
   S32 count = 7;
   U8 buffer[4];
   EXPECT_EQ(Net::receiveBytes(NetSocket::INVALID, buffer, 4, &count), Net::NotASocket);

   // Handles are reused lowest first.
   NetSocket a = Net::reserveSocket();
   // Stays reserved while the first handle is closed and reserved again, so that one is a gap
   // below a handle in use.
   NetSocket b = Net::reserveSocket();
   NetSocket::closeHandle(a);
   EXPECT_EQ(Net::reserveSocket(), a);
   NetSocket::closeHandle(a);
   NetSocket::closeHandle(b);
}

TEST_F(PlatformNetTest, JournalPlaybackAnswersRecordedResultsWithoutTheNetwork)
{
   // Provides the "game:" path the journal is written to and then read from, so it has to last
   // through both halves of the test.
   GameVolume game(false);
   U16 port = freeUdpPort();
   // The port and the listener are opened before recording starts, so these calls are not in the
   // journal and playback does not have to repeat them.
   ASSERT_TRUE(Net::openUdpPorts(port));
   Peer peer(AF_INET, "127.0.0.1");
   U16 tcpPort = freeTcpPort();
   NetSocket listener = Net::listenOnPort(tcpPort, NetAddress::IPv4);

   Journal::Record("game:/net.jnl");
   ASSERT_TRUE(Journal::isRecording());
   NetSocket recorded = Net::connectTo(("127.0.0.1:" + std::to_string(tcpPort)).c_str());
   ASSERT_TRUE(recorded.isValid());
   // Closed before any pass, so the journal holds no connection events.
   Net::closeConnection(recorded);
   Net::closeConnection(listener);
   peer.sendTo("127.0.0.1", port, "recorded datagram");
   ASSERT_TRUE(pumpUntil([&] { return !events.packets.empty(); }));
   Journal::stop();
   // Removes what was seen while recording, so the one packet checked at the end can come only
   // from playback.
   events = Events();

   Journal::Play("game:/net.jnl");
   ASSERT_TRUE(Journal::isPlaying());
   // The port differs from the recorded one on purpose: the result is taken from the journal, so
   // the same handle comes back without a connection being made.
   NetSocket played = Net::connectTo("127.0.0.1:10");
   EXPECT_EQ(played, recorded);
   // Live datagrams are dropped and nothing is sent while the journal plays.
   peer.sendTo("127.0.0.1", port, "live datagram");
   // Outside playback address type 7 gives WrongAddressType. NoError shows that the call returns
   // before it looks at the address.
   EXPECT_EQ(NetAddress::sendDatagram(NetAddress{7}, reinterpret_cast<const U8*>("x"), 1), Net::NoError);
   Net::closeConnection(played);
   // Delivers the recorded datagram through the packet signal and reaches the end of the journal,
   // which stops it, as the checks below confirm.
   EXPECT_FALSE(Process::processEvents());
   ASSERT_EQ(events.packets.size(), 1u);
   EXPECT_EQ(events.packets[0].data, "recorded datagram");
   EXPECT_EQ(Journal::mode(), Journal::Stopped);
}
