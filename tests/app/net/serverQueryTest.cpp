/*
 * Drives the engine's server query code from both sides over loopback UDP: as a game server that
 * answers pings and information requests, and as a client that asks masters and game servers.
 * UdpPeer objects play the remote machines, with datagrams built by encode() and read back through
 * BodyReader. A test moves bytes with deliver() or waitFor() and moves time with advance(), so
 * timeouts of many virtual seconds pass quickly and at known steps. A script callback collects the
 * query's reports in $status, and the loops look there for "done:" to see that a query has ended.
 * One test uses a real server in a second process instead of a peer.
 */
#include "app/net/serverQuery.h"
#include "support/testPaths.h"

#include "app/net/netTestSupport.h"

#include "app/version.h"
#include "console/console.h"
#include "console/scriptTestSupport.h"
#include "core/stream/bitStream.h"
#include "core/util/journal/journaledSignal.h"
#include "platform/platformTime.h"
#include "sim/netInterface.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
/// An info datagram as the test sends or reads it.
struct Packet
{
   // The header is type, flags and key in this order: 1 + 1 + 4 = 6 bytes, the size that encode()
   // writes and UdpPeer::receive() strips.
   U8 type = 0;
   U8 flags = 0;
   // An answer repeats its request's key. In the client's queries the upper 16 bits hold the query
   // generation, so 0x00070005 would be generation 7 with 5 in the lower half.
   U32 key = 0;
   /// The body after the header, for the test to read with a BitStream.
   std::string body;
};

// Writes what follows the header. It may be null, which makes a request of the header alone.
typedef std::function<void(BitStream&)> BodyWriter;

std::string encode(U8 type, U8 flags, U32 key, const BodyWriter& body = nullptr)
{
   U8 buffer[1500] = {};
   BitStream stream(buffer, sizeof(buffer));
   stream.writeByte(type);
   stream.writeByte(flags);
   stream.writeU32(key);
   if (body)
      body(stream);
   // Cuts the buffer to what was written, so a request without a body leaves as 6 bytes and not as
   // 1500.
   return std::string(reinterpret_cast<char*>(buffer), stream.tell());
}

/// A UDP socket on 127.0.0.1 playing a master server, a game server or a client.
class UdpPeer
{
public:
   // Another 127.x address makes the peer a different host to the engine, which the master server
   // test needs to tell a master from a stranger.
   explicit UdpPeer(const char* host = "127.0.0.1") : mHost(host)
   {
      // Non-blocking, so that receive() can report an empty queue at once; close-on-exec, so that
      // a spawned server process does not inherit the peer's socket.
      mFd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      sockaddr_in address = NetTest::loopbackAddress(0, host);
      socklen_t length = sizeof(address);
      bind(mFd, reinterpret_cast<sockaddr*>(&address), length);
      // The bind asked for port 0, which lets the kernel pick a free one; the chosen port has to
      // be read back before addressText() or port() can name it.
      getsockname(mFd, reinterpret_cast<sockaddr*>(&address), &length);
      mPort = ntohs(address.sin_port);
   }
   ~UdpPeer() { close(mFd); }
   UdpPeer(const UdpPeer&) = delete;
   UdpPeer& operator=(const UdpPeer&) = delete;

   /// A UDP port with no socket right now.
   static U16 freePort()
   {
      // The probe's socket closes on return, which is what leaves the port open for the engine or
      // a server process to bind.
      UdpPeer probe;
      return probe.port();
   }
   U16 port() const { return mPort; }
   std::string addressText() const { return "IP:" + mHost + ":" + std::to_string(mPort); }
   void sendTo(U16 port, const std::string& bytes)
   {
      sockaddr_in address = NetTest::loopbackAddress(port);
      sendto(mFd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof(address));
   }
   /// The next datagram already here, if any.
   bool receive(Packet& packet)
   {
      char buffer[2048];
      const ssize_t got = recv(mFd, buffer, sizeof(buffer), 0);
      // Covers both an empty queue, where recv returns -1, and a datagram too short for the 6 byte
      // header, whose fields could not be read.
      if (got < 6)
         return false;
      BitStream stream(buffer, S32(got));
      stream.readByte(packet.type);
      stream.readByte(packet.flags);
      stream.readU32(packet.key);
      packet.body.assign(buffer + 6, size_t(got - 6));
      return true;
   }
   /// Every datagram already here.
   std::vector<Packet> receiveAll()
   {
      std::vector<Packet> packets;
      Packet packet;
      // Ends because the socket does not block: the first call that finds the queue empty returns
      // false.
      while (receive(packet))
         packets.push_back(packet);
      return packets;
   }

private:
   std::string mHost;
   int mFd = -1;
   U16 mPort = 0;
};

/// How long the test waits at most for what the server process does: a bound for a server that
/// never answers, not a time it needs.
constexpr int kPeerSeconds = 60;

/// A game server in its own process: vl2 running tests/fixtures/net/queryServer.cs on a port.
class ServerProcess
{
public:
   explicit ServerProcess(U16 port)
   {
      // Named strings, because argv holds pointers into them that must stay valid until
      // posix_spawn has returned.
      std::string program = VL2Test::runPath("/vl2");
      std::string script = VL2Test::fixturePath("/net/queryServer.cs");
      std::string portText = std::to_string(port);
      char* argv[] = {program.data(), script.data(), portText.data(), nullptr};
      int output[2];
      // Both pipe ends close in the child on exec, but the copies made by dup2 on descriptors 1
      // and 2 do not carry that flag, so the server still writes into the pipe. When no pipe can
      // be made, mPid stays -1 and waitUntilReady() returns false.
      if (pipe2(output, O_CLOEXEC) != 0)
         return;
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_adddup2(&actions, output[1], 1);
      posix_spawn_file_actions_adddup2(&actions, output[1], 2);
      if (posix_spawn(&mPid, program.c_str(), &actions, nullptr, argv, environ) != 0)
         mPid = -1;
      posix_spawn_file_actions_destroy(&actions);
      // The parent has to give up its write end: while it held one, read() would not report the
      // end of the output after the server has ended.
      close(output[1]);
      mOutput = output[0];
   }
   ~ServerProcess()
   {
      if (mPid > 0)
      {
         // A server that has already ended has not been waited for yet, so its pid still belongs
         // to it and the signal does no harm. The wait then collects it, so that neither a zombie
         // nor a bound port stays behind.
         kill(mPid, SIGTERM);
         waitpid(mPid, nullptr, 0);
      }
      if (mOutput >= 0)
         close(mOutput);
   }
   ServerProcess(const ServerProcess&) = delete;
   ServerProcess& operator=(const ServerProcess&) = delete;

   /// Reads the server's output until it says it is ready; false when it ends first, or after a
   /// minute (a start on a loaded machine under the sanitizers takes a few seconds).
   bool waitUntilReady()
   {
      std::string seen;
      char block[4096];
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPeerSeconds);
      // Searches all the text gathered so far, not just the last block, so the marker is found
      // even when two reads split it.
      while (seen.find("QUERY SERVER READY") == std::string::npos)
      {
         const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
             deadline - std::chrono::steady_clock::now());
         pollfd entry = {mOutput, POLLIN, 0};
         // The check for no time left must come before poll(), which takes a negative timeout as
         // "wait forever". With time left, poll() returns 0 at the deadline and the wait fails
         // there.
         if (mPid <= 0 || left.count() <= 0 || poll(&entry, 1, int(left.count())) <= 0)
            return false;
         const ssize_t got = read(mOutput, block, sizeof(block));
         // A read of 0 bytes means that the last write end is closed, so the server has gone
         // without reporting that it is ready.
         if (got <= 0)
            return false;
         seen.append(block, size_t(got));
      }
      return true;
   }

private:
   pid_t mPid = -1;
   int mOutput = -1;
};

/// A BitStream over a packet's body.
struct BodyReader
{
   // Copies the body so that the stream reads from memory the reader owns and does not depend on
   // the packet.
   explicit BodyReader(const Packet& packet) : bytes(packet.body), stream(bytes.data(), S32(bytes.size())) {}
   std::string text()
   {
      char buffer[256];
      stream.readShortString(buffer);
      return buffer;
   }
   // Reads the uncompressed string form, found in answers to requests with NoStringCompress and in
   // the information sent to master servers; text() reads the other form. Using the wrong one also
   // puts the fields after it out of step.
   std::string rawText()
   {
      char buffer[256];
      ServerQuery::readRawString(&stream, buffer);
      return buffer;
   }
   U32 u32()
   {
      U32 value = 0;
      stream.readU32(value);
      return value;
   }
   U32 u16()
   {
      U16 value = 0;
      stream.readU16(value);
      return value;
   }
   // Widened to U32, as in u16(), so that the value compares with literals such as 3u and a failed
   // check prints a number, not a character.
   U32 u8()
   {
      U8 value = 0;
      stream.readByte(value);
      return value;
   }

   // Must stay declared before 'stream': members are initialised in declaration order, and the
   // stream is built on this string's buffer.
   std::string bytes;
   BitStream stream;
};

// Gives a test an initialised network with one open engine port, an empty server list and an empty
// $status. Tests are written as steps of "peers answer, the engine reads, time moves", and the
// helpers below are those parts.
class ServerQueryTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptFixture::SetUp();
      // The server's preferences and state set here (a password among them) must not reach the
      // connection tests that run later in the same process.
      mSaved = std::make_unique<ConsoleTest::SavedVariables>(
          std::initializer_list<const char*>{"$pref::*", "$Server::*"});
      ASSERT_TRUE(Net::init());
      // Requests count as due once their retry time has passed since time 0; the clock of a
      // running program is well past that.
      Platform::advanceTime(10000);
      // With the master entry emptied, a test's queries reach just the masters it names itself,
      // and with IPv6 off the traffic stays on IPv4 loopback.
      eval("$pref::Net::IPV4Enabled = true; $pref::Net::IPV6Enabled = false; $pref::Master0 = \"\";");
      // Asking for a free port instead of using a fixed one lets test runs side by side open
      // different ports.
      mPort = UdpPeer::freePort();
      ASSERT_TRUE(Net::openUdpPorts(mPort));
      // Connects the datagrams that Net::process() reads to the code that handles them. TearDown
      // removes the same object and method pair again, so the next test does not have them
      // dispatched twice.
      Net::packetReceiveSignal().insertByOrder(NetInterface::global(), &NetInterface::dispatchDatagram, 0.5f);
      NetInterface::global()->setConnectionsAllowed(true);
      // Every test starts from an empty server list: a query without masters empties it and ends.
      eval("queryMasterServer(0, \"\", \"\", 0, 255, 16, -1, 0, 0, 0); cancelServerQuery(); $status = \"\";"
           "function onServerQueryStatus(%kind, %text, %progress)"
           "{ $status = $status @ %kind @ \":\" @ %text @ \"|\"; }");
   }
   // Goes back through SetUp: the query and the heartbeat stop while scripts still run and the
   // ports are open, then the receiver is taken off the signal before the network closes. The
   // saved variables go last, so that nothing done here changes them after they are restored.
   void TearDown() override
   {
      eval("cancelServerQuery(); stopHeartbeat();");
      NetInterface::global()->setConnectionsAllowed(false);
      Net::packetReceiveSignal().removeDelegate(NetInterface::global(), &NetInterface::dispatchDatagram);
      Net::closeUdpPorts();
      ScriptFixture::TearDown();
      Net::shutdown();
      mSaved.reset();
   }

   /// Runs network passes until the peer has a datagram; false after five seconds.
   bool waitFor(UdpPeer& peer, Packet& packet)
   {
      // The condition itself takes the datagram, so 'packet' is filled when this returns true. The
      // five seconds are real time: the virtual clock stands still, so waiting here makes no
      // request time out or repeat.
      return NetTest::runUntil([&] { return peer.receive(packet); }, [] { Net::process(); }, 5);
   }
   /// Lets the engine read what peers sent (loopback datagrams are queued once sent).
   void deliver()
   {
      // Moves no clock, so what arrives here counts as having arrived at the current virtual time.
      for (int i = 0; i < 4; i++)
         Net::process();
   }
   /// Advances the virtual clock and sim time together, as the main loop does.
   void advance(U32 milliseconds)
   {
      // The platform clock is what retries and ping times are measured with, and sim time runs the
      // steps a query has scheduled. Moving just one would run steps to which no time seems to
      // have passed, which the test with a second process uses on purpose.
      Platform::advanceTime(milliseconds);
      Sim::advanceTime(milliseconds);
   }
   std::string variable(const char* name) { return Con::readVariable(name); }
   // Wraps the expression in a return, so value("getServerCount()") runs "return
   // getServerCount();". The result is text, which is why the tests compare it with "1" and not
   // with 1.
   std::string value(const std::string& expression) { return eval(("return " + expression + ";").c_str()); }

   /// A game server's answer to a ping, with its version text and protocol versions.
   static std::string pingAnswer(U32 key, const char* name, const char* version = "VER1", U32 protocol = 12,
                                 U32 minProtocol = 12, U32 versionNumber = getVersionNumber())
   {
      // The defaults describe a server the client accepts: version text VER1, protocol and minimum
      // protocol 12, and the engine's own version number. Tests change one of them to have the
      // answer refused or filtered.
      return encode(ServerQuery::GamePingResponse, 0, key,
                    [&](BitStream& s)
                    {
                       s.writeShortString(version);
                       s.writeU32(protocol);
                       s.writeU32(minProtocol);
                       s.writeU32(versionNumber);
                       s.writeShortString(name);
                    });
   }
   /// A master server's list of servers on 127.0.0.1, in one packet.
   static std::string masterList(U32 key, const std::vector<U16>& ports)
   {
      return encode(ServerQuery::MasterServerListResponse, 0, key,
                    [&](BitStream& s)
                    {
                       // 0 and 1 are the index and the total of a list that fits into one packet.
                       // The server count follows, then 4 address bytes and a 2 byte port per
                       // server, so two servers take 12 bytes.
                       s.writeByte(U8(0));
                       s.writeByte(U8(1));
                       s.writeU16(U16(ports.size()));
                       for (U16 port : ports)
                       {
                          const U8 loopback[4] = {127, 0, 0, 1};
                          s.writeBytes(4, loopback);
                          s.writeU16(port);
                       }
                    });
   }
   /// Makes 'master' the only master server, runs the query call and answers the master's list
   /// request with servers on these loopback ports; false when no request came.
   bool startMasterQuery(UdpPeer& master, const std::string& call, const std::vector<U16>& ports)
   {
      eval(("$pref::Master0 = \"1:" + master.addressText() + "\";").c_str());
      eval(call.c_str());
      Packet request;
      if (!waitFor(master, request))
         return false;
      // The list goes out under the request's key, which ties it to the running query. It is only
      // sent here: the engine reads it in the caller's next deliver().
      master.sendTo(mPort, masterList(request.key, ports));
      return true;
   }
   /// The one server of a finished query left the list with "filtered out by <reason>", or, with
   /// no reason, stayed in it and no server was filtered out.
   void expectFilteredOut(const std::string& address, const VL2Test::ConsoleCapture& console,
                          const char* reason, const std::string& label)
   {
      if (reason)
      {
         EXPECT_EQ(value("getServerCount()"), "0") << label;
         // The count alone could not tell a filtered server from one that timed out, so the logged
         // reason is checked as well.
         EXPECT_TRUE(console.contains("Server " + address + " filtered out by " + reason)) << label;
      }
      else
      {
         EXPECT_EQ(value("getServerCount()"), "1") << label;
         EXPECT_FALSE(console.contains("filtered out")) << label;
      }
   }
   /// A game server's answer to a detail request; 'statusBits' are its dedicated (1), password (2)
   /// and no-xenon (64) bits.
   static std::string detailAnswer(U32 key, U8 players, const char* status, U8 statusBits = 1)
   {
      return encode(ServerQuery::GameInfoResponse, 0, key,
                    [&](BitStream& s)
                    {
                       // The fixed values are what the filter tests compare against: 3000 for the
                       // CPU speed, 2 bots, type CTF and mission type Capture. The "arena.mis"
                       // sent here shows up at the client as "arena".
                       s.writeShortString("CTF");
                       s.writeShortString("Capture");
                       s.writeShortString("arena.mis");
                       s.writeByte(statusBits);
                       s.writeByte(players);
                       s.writeByte(U8(16));
                       s.writeByte(U8(2));
                       s.writeU16(U16(3000));
                       s.writeShortString("the info");
                       // The status text has a 16 bit length and plain bytes, unlike the strings
                       // before it, and no terminating zero is sent.
                       s.writeU16(U16(std::strlen(status)));
                       s.writeBytes(U32(std::strlen(status)), status);
                    });
   }
   /// Plays a game server: answers every ping and detail request it has received.
   void answerAsServer(UdpPeer& server, U8 players, const char* status)
   {
      // Empties the socket on each call, and sends every answer under the key of its own request.
      // Requests of other types are dropped.
      Packet request;
      while (server.receive(request))
         if (request.type == ServerQuery::GamePingRequest)
            server.sendTo(mPort, pingAnswer(request.key, "A server name of thirty chars"));
         else if (request.type == ServerQuery::GameInfoRequest)
            server.sendTo(mPort, detailAnswer(request.key, players, status, mStatusBits));
   }
   /// Runs the query in steps of 100 virtual milliseconds, with 'server' (when given) answering,
   /// until it reports "done"; false when it has not after a virtual minute.
   bool runUntilDone(UdpPeer* server = nullptr, U8 players = 3, const char* status = "status text")
   {
      for (int step = 0; step < 600; step++)
      {
         // Checked before each step, so nothing more is answered or advanced once the end has been
         // reported.
         if (variable("status").find("done:") != std::string::npos)
            return true;
         if (server)
            answerAsServer(*server, players, status);
         // The engine reads the answers before the clock moves, so a request sent while time
         // advanced in one step is answered in the next with no virtual time gone by.
         deliver();
         advance(100);
      }
      return false;
   }

   // The engine's own port, to which the peers send.
   U16 mPort = 0;
   /// The status bits the served detail answers carry.
   U8 mStatusBits = 1;
   // Held by pointer so that SetUp can save the variables at its start and TearDown can choose the
   // moment they come back.
   std::unique_ptr<ConsoleTest::SavedVariables> mSaved;
};
} // namespace

// --- the server's answers --------------------------------------------------------------------------------

TEST_F(ServerQueryTest, PingsAreAnsweredWithTheRequestKeyAndACutName)
{
   eval("$pref::Server::Name = \"A server name of thirty chars\"; $Server::ServerType = \"MultiPlayer\";");
   UdpPeer client;
   struct Case
   {
      U8 flags;
      bool raw;
   } cases[] = {{0, false}, {ServerQuery::NoStringCompress, true}};
   for (const Case& c : cases)
   {
      // The answer must repeat both the flags and the key, and the flag also decides how the two
      // strings in it are written, hence the choice between rawText() and text() below.
      client.sendTo(mPort, encode(ServerQuery::GamePingRequest, c.flags, 0x00070005));
      Packet answer;
      ASSERT_TRUE(waitFor(client, answer));
      EXPECT_EQ(answer.type, ServerQuery::GamePingResponse);
      EXPECT_EQ(answer.flags, c.flags);
      EXPECT_EQ(answer.key, 0x00070005u);
      BodyReader body(answer);
      EXPECT_EQ(c.raw ? body.rawText() : body.text(), "VER1");
      // The protocol version and the minimum protocol version, both 12, which is what pingAnswer()
      // uses by default.
      EXPECT_EQ(body.u32(), 12u);
      EXPECT_EQ(body.u32(), 12u);
      EXPECT_EQ(body.u32(), getVersionNumber());
      // The answering side cuts the name: 24 of its 29 characters are sent, the last of them a
      // space.
      EXPECT_EQ(c.raw ? body.rawText() : body.text(), "A server name of thirty ");
   }
}

// Shows silence without waiting for it: a request that must be ignored is followed by one that
// must be answered, and the first answer to arrive has to carry the second key.
TEST_F(ServerQueryTest, OfflineSinglePlayerAndClosedServersStaySilent)
{
   UdpPeer client;
   struct Case
   {
      const char* setup;
      U8 flags;
   } cases[] = {
       {"$Server::ServerType = \"singleplayer\";", 0},
       {"$Server::ServerType = \"\";", ServerQuery::OfflineQuery},
   };
   for (const Case& c : cases)
   {
      eval(c.setup);
      client.sendTo(mPort, encode(ServerQuery::GamePingRequest, c.flags, 1));
      // The first request has to be read before the next line changes the server type, because the
      // state at the time of reading decides whether it is answered.
      deliver();
      eval("$Server::ServerType = \"\";");
      client.sendTo(mPort, encode(ServerQuery::GamePingRequest, 0, 2));
      Packet answer;
      ASSERT_TRUE(waitFor(client, answer));
      // Had request 1 been answered, its answer would be first in the client's queue and the key
      // would be 1.
      EXPECT_EQ(answer.key, 2u) << c.setup;
   }
   // The same with detail requests: key 3 is read while connections are refused, key 4 once they
   // are allowed again.
   NetInterface::global()->setConnectionsAllowed(false);
   client.sendTo(mPort, encode(ServerQuery::GameInfoRequest, 0, 3));
   deliver();
   NetInterface::global()->setConnectionsAllowed(true);
   client.sendTo(mPort, encode(ServerQuery::GameInfoRequest, 0, 4));
   Packet answer;
   ASSERT_TRUE(waitFor(client, answer));
   EXPECT_EQ(answer.key, 4u);
}

TEST_F(ServerQueryTest, DetailAnswersCarryTheServersState)
{
   // Each field gets a value that can be recognised in the answer. The password is not sent
   // itself; it shows as a status bit.
   eval("$Server::GameType = \"CTF\"; $Server::MissionType = \"Capture\"; $Server::MissionName = "
        "\"arena.mis\";"
        "$Server::Dedicated = true; $pref::Server::Password = \"x\"; $Server::PlayerCount = 3;"
        "$pref::Server::MaxPlayers = 16; $Server::BotCount = 2; $pref::Server::Info = \"welcome\";"
        "function onServerInfoQuery() { return \"all quiet\"; }");
   UdpPeer client;
   for (U8 flags : {U8(0), U8(ServerQuery::NoStringCompress)})
   {
      client.sendTo(mPort, encode(ServerQuery::GameInfoRequest, flags, 0x00020009));
      Packet answer;
      ASSERT_TRUE(waitFor(client, answer));
      EXPECT_EQ(answer.type, ServerQuery::GameInfoResponse);
      EXPECT_EQ(answer.key, 0x00020009u);
      BodyReader body(answer);
      auto text = [&] { return flags ? body.rawText() : body.text(); };
      EXPECT_EQ(text(), "CTF");
      EXPECT_EQ(text(), "Capture");
      EXPECT_EQ(text(), "arena.mis");
      // The status bits: dedicated is 1 and a set password is 2, together 3. The 3 checked next is
      // the player count.
      EXPECT_EQ(body.u8(), 3u);
      EXPECT_EQ(body.u8(), 3u);
      EXPECT_EQ(body.u8(), 16u);
      EXPECT_EQ(body.u8(), 2u);
      // The CPU speed depends on the machine, so it is read just to move on to the next field.
      body.u16();
      EXPECT_EQ(text(), "welcome");
      // The length of the "all quiet" that the script function returns; the buffer below has a
      // tenth, zeroed byte to end the text.
      EXPECT_EQ(body.u16(), 9u);
      char status[10] = {};
      body.stream.readBytes(9, status);
      EXPECT_STREQ(status, "all quiet");
   }
}

TEST_F(ServerQueryTest, ServerInformationGoesOnlyToMasterServers)
{
   // The master's entry names its host with another port: the host is what counts.
   UdpPeer master, stranger("127.0.0.2");
   // Two ids for three players, with letters after the second number: this covers both the parsing
   // of the list and the filling up of missing ids.
   eval("$pref::Master0 = \"2:IP:127.0.0.1:9\"; $Server::PlayerCount = 3; $Server::GuidList = \"11\t22x\";"
        "$Server::GameType = \"CTF\";");
   VL2Test::ConsoleCapture console;
   // The stranger asks first, so its request has been read by the time the master's answer is
   // here, and its empty socket then means a refusal and not a late answer.
   stranger.sendTo(mPort, encode(ServerQuery::GameMasterInfoRequest, 0, 6));
   master.sendTo(mPort, encode(ServerQuery::GameMasterInfoRequest, 0, 7));
   Packet answer;
   ASSERT_TRUE(waitFor(master, answer));
   EXPECT_TRUE(stranger.receiveAll().empty());
   EXPECT_TRUE(console.contains("Received info request from a machine [" + stranger.addressText() + "]."));
   EXPECT_TRUE(
       console.contains("Received info request from a master server [" + master.addressText() + "]."));

   EXPECT_EQ(answer.type, ServerQuery::GameMasterInfoResponse);
   EXPECT_EQ(answer.key, 7u);
   BodyReader body(answer);
   EXPECT_EQ(body.rawText(), "CTF");
   // The fields that are not compared still have to be read in their order, or the later ones
   // would be taken from the wrong bytes.
   body.rawText();
   body.u8();
   body.u32();
   EXPECT_EQ(body.u32(), getVersionNumber());
   body.u8();
   body.u8();
   body.u32();
   // The player count, which also tells how many ids follow: 3 here, so 11, 22 and a 0 for the
   // player the list does not cover.
   EXPECT_EQ(body.u8(), 3u);
   // One id per player: the list's numbers, then zeros.
   EXPECT_EQ(body.u32(), 11u);
   EXPECT_EQ(body.u32(), 22u);
   EXPECT_EQ(body.u32(), 0u);
   // A body shorter than the fields read above would have set the stream's error, and the zeros
   // could then be mere leftovers of u32().
   EXPECT_FALSE(body.stream.hasError());
}

TEST_F(ServerQueryTest, AnswersToOneAddressAreRateLimited)
{
   UdpPeer flooder;
   // No virtual time passes until the advance() below, so all hundred requests fall into the same
   // moment for the limiter.
   for (U32 i = 0; i < 100; i++)
      flooder.sendTo(mPort, encode(ServerQuery::GameInfoRequest, 0, i));
   deliver();
   deliver();
   const size_t answered = flooder.receiveAll().size();
   // Checks both ends: some requests must be answered, or a server that is merely silent would
   // pass, and at most 16 of the 100 may be.
   EXPECT_GT(answered, 0u);
   EXPECT_LE(answered, 16u);
   // A second later the host may ask again.
   advance(1000);
   flooder.sendTo(mPort, encode(ServerQuery::GameInfoRequest, 0, 100));
   Packet answer;
   EXPECT_TRUE(waitFor(flooder, answer));
}

TEST_F(ServerQueryTest, AFloodOfMasterRequestsReportsTheMissingMasterListOnceASecond)
{
   // Without masters, every master-type datagram (which anybody can send) reads the list again.
   auto flood = [](U32 count)
   {
      for (U32 i = 0; i < count; i++)
      {
         NetAddress address = {};
         address.type = NetAddress::IPv4;
         address.address.address[0] = 10;
         address.address.address[2] = U8(i >> 8);
         address.address.address[3] = U8(i);
         address.port = 40000;
         std::string bytes = encode(ServerQuery::GameMasterInfoRequest, 0, i);
         // RawData gets a pointer into 'bytes', which therefore has to live until the dispatch has
         // returned.
         RawData data;
         data.data = bytes.data();
         data.size = U32(bytes.size());
         NetInterface::global()->dispatchDatagram(address, data);
      }
   };
   auto reports = [this]
   {
      // Takes the collected lines away, so each call sees the reports made since the one before.
      // The rfind with position 0 matches the start of a line, which also catches the form with a
      // count.
      std::vector<std::string> found;
      for (const std::string& line : takeLines())
         if (line == "No master servers found" || line.rfind("No master servers found (", 0) == 0)
            found.push_back(line);
      return found;
   };
   // A second after whatever reported last, the first datagram reports again.
   advance(1000);
   takeLines();
   flood(1000);
   EXPECT_EQ(reports().size(), 1u);
   flood(2000);
   EXPECT_TRUE(reports().empty()) << "the same second";
   // 999 ms and then 1 ms test the edge of the second: the report is still held back at 999 and
   // due at exactly 1000.
   advance(999);
   flood(1);
   EXPECT_TRUE(reports().empty()) << "still within the second";
   advance(1);
   flood(1);
   // The held back ones add up to 3000: 999 of the first flood, 2000 of the second and the single
   // one sent at 999 ms. The datagram that causes this report is not counted.
   EXPECT_EQ(reports(),
             std::vector<std::string>{"No master servers found (3000 more times since the last report)"});
   advance(1000);
   flood(1);
   // No number this time, because the last report set the count back to zero.
   EXPECT_EQ(reports(), std::vector<std::string>{"No master servers found"});
}

TEST_F(ServerQueryTest, HeartbeatsRunInOneChainEveryTwoMinutes)
{
   UdpPeer master;
   eval(("$pref::Master0 = \"1:" + master.addressText() + "\";").c_str());
   eval("startHeartbeat();");
   Packet beat;
   ASSERT_TRUE(waitFor(master, beat));
   EXPECT_EQ(beat.type, ServerQuery::GameHeartbeat);
   // The lower 16 bits are zero: a heartbeat carries just the generation.
   EXPECT_EQ(beat.key, ServerQuery::queryGeneration() << 16);

   // A restart within the interval leaves exactly one chain.
   eval("stopHeartbeat(); startHeartbeat();");
   ASSERT_TRUE(waitFor(master, beat));
   // One millisecond past two minutes lets one beat of a chain come due. If the chain stopped
   // above were still running beside the new one, two beats would arrive.
   advance(120001);
   EXPECT_EQ(master.receiveAll().size(), 1u);
   eval("stopHeartbeat();");
   advance(120001);
   EXPECT_TRUE(master.receiveAll().empty());
}

// --- the client's queries ---------------------------------------------------------------------------------

TEST_F(ServerQueryTest, ASingleServerQueryInAFreshProcessEndsWithOneServer)
{
   UdpPeer server;
   eval(("querySingleServer(\"" + server.addressText() + "\", 0);").c_str());
   ASSERT_TRUE(runUntilDone(&server));
   // The fixture's callback appends kind, colon, text and a bar for each report, so "start:...|"
   // at position 0 means that nothing was reported before it.
   EXPECT_EQ(variable("status").rfind("start:Refreshing server...|", 0), 0u) << variable("status");
   EXPECT_NE(variable("status").find("done:One server found.|"), std::string::npos) << variable("status");

   ASSERT_EQ(value("setServerInfo(0)"), "1");
   // All 29 characters arrive, because the peer sent them uncut; shortening is done by the
   // answering engine, and the client shows what it gets.
   EXPECT_EQ(variable("ServerInfo::Name"), "A server name of thirty chars");
   EXPECT_EQ(variable("ServerInfo::Address"), server.addressText());
   EXPECT_EQ(variable("ServerInfo::MissionName"), "arena");
   EXPECT_EQ(variable("ServerInfo::State"), "status text");
   EXPECT_EQ(variable("ServerInfo::PlayerCount"), "3");
   EXPECT_EQ(variable("ServerInfo::Dedicated"), "1");
   // The status byte of the detail answer, 1 for dedicated, is kept in the low bits beside the 1
   // << 30 seen on a server that has answered: 1073741824 + 1.
   EXPECT_EQ(variable("ServerInfo::Status"), std::to_string((1 << 30) | 1));
   // One server is listed, so index 1 is past the end and reports failure.
   EXPECT_EQ(value("setServerInfo(1)"), "0");

   // Refreshing a listed server that stopped answering marks it timed out.
   eval("$status = \"\";");
   eval(("querySingleServer(\"" + server.addressText() + "\", 0);").c_str());
   ASSERT_TRUE(runUntilDone());
   // The peer was left unread during the second query, so its queue still holds what was sent:
   // four pings and no detail request.
   EXPECT_EQ(server.receiveAll().size(), 4u);
   ASSERT_EQ(value("setServerInfo(0)"), "1");
   // The top bit marks the timeout. Scripts show the status as a signed number, hence the cast: 1
   // << 31 reads as -2147483648.
   EXPECT_EQ(variable("ServerInfo::Status"), std::to_string(S32(1u << 31)));
}

TEST_F(ServerQueryTest, ASilentServerTimesOutAfterFourPings)
{
   UdpPeer server;
   VL2Test::ConsoleCapture console;
   eval(("querySingleServer(\"" + server.addressText() + "\", 0);").c_str());
   ASSERT_TRUE(runUntilDone());
   EXPECT_EQ(server.receiveAll().size(), 4u);
   EXPECT_TRUE(console.contains("Ping to server " + server.addressText() + " timed out."));
   EXPECT_NE(variable("status").find("done:No servers found.|"), std::string::npos) << variable("status");
   // A server that has not answered at all is dropped when its pings run out, while the refreshed
   // server of the test above stays listed as timed out.
   EXPECT_EQ(value("getServerCount()"), "0");
}

TEST_F(ServerQueryTest, AMasterQueryPingsTheListedServersAndFilters)
{
   struct Case
   {
      bool extended;
      U8 minPlayers;
      const char* done;
   } cases[] = {
       {false, 0, "One server found."}, {true, 0, "One server found."}, {false, 4, "No servers found."}};
   for (const Case& c : cases)
   {
      // 'dead' is an open socket that is not read, so its pings vanish without an answer. The
      // query therefore has to wait for its timeout in every case before it can end.
      UdpPeer master, server, dead;
      const U16 deadPort = dead.port();
      eval(("$status = \"\"; $pref::Master0 = \"1:" + master.addressText() + "\";").c_str());
      VL2Test::ConsoleCapture console;
      eval(("queryMasterServer(0, \"any\", \"any\", " + std::to_string(c.minPlayers) +
            ", 255, 16, -1, 0, 0, 0);")
               .c_str());
      Packet request;
      ASSERT_TRUE(waitFor(master, request));
      EXPECT_EQ(request.type, ServerQuery::MasterServerListRequest);
      EXPECT_EQ(request.flags, ServerQuery::NewStyleResponse);

      const U8 listType =
          c.extended ? ServerQuery::MasterServerExtendedListResponse : ServerQuery::MasterServerListResponse;
      master.sendTo(mPort, encode(listType, 0, request.key,
                                  [&](BitStream& s)
                                  {
                                     if (c.extended)
                                     {
                                        // In the extended list the packet index and total are 16
                                        // bits wide instead of 8, and a byte, 0 here, stands
                                        // before each address.
                                        s.writeU16(U16(0));
                                        s.writeU16(U16(1));
                                     }
                                     else
                                     {
                                        s.writeByte(U8(0));
                                        s.writeByte(U8(1));
                                     }
                                     s.writeU16(U16(2));
                                     for (U16 port : {server.port(), deadPort})
                                     {
                                        if (c.extended)
                                           s.writeByte(U8(0));
                                        const U8 loopback[4] = {127, 0, 0, 1};
                                        s.writeBytes(4, loopback);
                                        s.writeU16(port);
                                     }
                                  }));
      ASSERT_TRUE(runUntilDone(&server));
      EXPECT_NE(variable("status").find(std::string("done:") + c.done), std::string::npos)
          << variable("status");
      EXPECT_TRUE(
          console.contains("Ping to server IP:127.0.0.1:" + std::to_string(deadPort) + " timed out."));
      // The peer reports 3 players, runUntilDone()'s default, so a minimum of 4 removes it; the
      // dead server is gone by then, which leaves "No servers found."
      if (c.minPlayers)
         EXPECT_TRUE(console.contains("Server " + server.addressText() + " filtered out by player count."));
      else
      {
         ASSERT_EQ(value("setServerInfo(0)"), "1");
         EXPECT_EQ(variable("ServerInfo::Address"), server.addressText());
      }
   }
}

TEST_F(ServerQueryTest, ARefreshSkipsTheFilterAndTakesTheNewStatusText)
{
   UdpPeer master, server;
   eval("$status = \"\";");
   // The filter allows at most 4 players, so the server with 3 gets into the list.
   ASSERT_TRUE(startMasterQuery(master, "queryMasterServer(0, \"any\", \"any\", 0, 4, 16, -1, 0, 0, 0);",
                                {server.port()}));
   ASSERT_TRUE(runUntilDone(&server, 3, "status text"));
   ASSERT_EQ(value("getServerCount()"), "1");

   // Nine players are more than the filter allows, but a refresh is not filtered.
   eval("$status = \"\";");
   eval(("querySingleServer(\"" + server.addressText() + "\", 0);").c_str());
   ASSERT_TRUE(runUntilDone(&server, 9, "new status"));
   ASSERT_EQ(value("setServerInfo(0)"), "1");
   EXPECT_EQ(variable("ServerInfo::PlayerCount"), "9");
   EXPECT_EQ(variable("ServerInfo::State"), "new status");
}

TEST_F(ServerQueryTest, DetailAnswersPassTheFilterOrLeaveTheList)
{
   // The served answer: game type CTF, mission type Capture, 3 of 16 players, 2 bots, 3000 MHz.
   struct Case
   {
      // "any" and the empty text let the server through, and names compare without regard to case,
      // so "ctf" accepts CTF. A null filteredBy means that the server must stay in the list.
      const char* gameType;
      const char* missionType;
      // The filter flags name conditions on the status bits: 1 wants the dedicated bit set, 2
      // wants the password bit (2) clear, and 64 wants the no-xenon bit (64) clear. So status 3 =
      // 1 + 2 fails flag 2, and status 65 = 64 + 1 fails flag 64.
      int maxPlayers, maxBots, minCPU, filterFlags;
      U8 statusBits;
      const char* filteredBy;
   } cases[] = {
       {"DM", "any", 255, 16, 0, 0, 1, "rules set. (DM:CTF)"},
       {"ctf", "any", 255, 16, 0, 0, 1, nullptr},
       {"", "", 255, 16, 0, 0, 1, nullptr},
       {"any", "Hunt", 255, 16, 0, 0, 1, "mission type. (Hunt:Capture)"},
       {"any", "capture", 255, 16, 0, 0, 1, nullptr},
       {"any", "any", 2, 16, 0, 0, 1, "player count."},
       {"any", "any", 255, 1, 0, 0, 1, "maximum bot count."},
       {"any", "any", 255, 16, 4000, 0, 1, "minimum CPU speed."},
       {"any", "any", 255, 16, 0, 1, 0, "dedicated flag."},
       {"any", "any", 255, 16, 0, 1, 1, nullptr},
       {"any", "any", 255, 16, 0, 2, 3, "no-password flag."},
       {"any", "any", 255, 16, 0, 2, 1, nullptr},
       {"any", "any", 255, 16, 0, 64, 65, "no-xenon flag."},
   };
   for (const Case& c : cases)
   {
      const std::string label = std::string(c.gameType) + "/" + c.missionType + " players " +
                                std::to_string(c.maxPlayers) + " bots " + std::to_string(c.maxBots) +
                                " cpu " + std::to_string(c.minCPU) + " flags " +
                                std::to_string(c.filterFlags) + " status " + std::to_string(c.statusBits);
      UdpPeer master, server;
      // answerAsServer() puts these bits into the detail answers while runUntilDone() runs.
      mStatusBits = c.statusBits;
      eval("$status = \"\";");
      VL2Test::ConsoleCapture console;
      // The fixture's capture keeps the earlier cases' lines.
      console.clear();
      const std::string call = "queryMasterServer(0, \"" + std::string(c.gameType) + "\", \"" +
                               c.missionType + "\", 0, " + std::to_string(c.maxPlayers) + ", " +
                               std::to_string(c.maxBots) + ", -1, 0, " + std::to_string(c.minCPU) + ", " +
                               std::to_string(c.filterFlags) + ");";
      ASSERT_TRUE(startMasterQuery(master, call, {server.port()})) << label;
      ASSERT_TRUE(runUntilDone(&server)) << label;
      expectFilteredOut(server.addressText(), console, c.filteredBy, label);
   }
   mStatusBits = 1;
}

TEST_F(ServerQueryTest, PingAnswersOfAnotherVersionOrProtocolAreSetAside)
{
   struct Case
   {
      const char* version;
      // Both directions are checked against the engine's 12: the server's protocol must be at
      // least 12 and its minimum at most 12. So 11/12 and 12/13 are refused, each with its own
      // line, and 13/11 is accepted.
      U32 protocol, minProtocol;
      // The refusal line, before and after the server's address; none for an accepted server.
      const char* before;
      const char* after;
   } cases[] = {
       {"VER2", 12, 12, "Server ", " is a different version."},
       {"VER1", 11, 12, "Protocol for server ", " does not meet minimum protocol."},
       {"VER1", 12, 13, "You do not meet the minimum protocol for server ", "."},
       {"VER1", 13, 11, nullptr, nullptr},
   };
   for (const Case& c : cases)
   {
      const std::string label =
          std::string(c.version) + " " + std::to_string(c.protocol) + " " + std::to_string(c.minProtocol);
      UdpPeer server;
      eval("$status = \"\";");
      VL2Test::ConsoleCapture console;
      console.clear();
      eval(("querySingleServer(\"" + server.addressText() + "\", 0);").c_str());
      // Detail requests are counted but left unanswered: the count alone shows whether the server
      // got past the ping stage, and an accepted server stays listed even without details.
      U32 pings = 0, detailRequests = 0;
      for (int step = 0; step < 100 && variable("status").find("done:") == std::string::npos; step++)
      {
         Packet request;
         while (server.receive(request))
            if (request.type == ServerQuery::GamePingRequest)
            {
               pings++;
               server.sendTo(mPort, pingAnswer(request.key, "name", c.version, c.protocol, c.minProtocol));
            }
            else if (request.type == ServerQuery::GameInfoRequest)
               detailRequests++;
         deliver();
         advance(100);
      }
      if (c.before)
      {
         // The server is set aside at its first answer: no further pings, no detail request.
         EXPECT_NE(variable("status").find("done:No servers found."), std::string::npos) << label;
         EXPECT_EQ(pings, 1u) << label;
         EXPECT_EQ(detailRequests, 0u) << label;
         EXPECT_TRUE(console.contains(c.before + server.addressText() + c.after)) << label;
         // Just the version text case logs this second line, which names both versions.
         if (std::strcmp(c.version, "VER1") != 0)
         {
            EXPECT_TRUE(console.contains("Wanted version VER1, got version " + std::string(c.version)))
                << label;
         }
      }
      else
      {
         EXPECT_GT(detailRequests, 0u) << label;
         EXPECT_EQ(value("getServerCount()"), "1") << label;
      }
   }
}

TEST_F(ServerQueryTest, AGameTypeListRefillsTheScriptsTypeLists)
{
   eval("$types = \"\";"
        "function onClearGameTypes() { $types = $types @ \"clear games|\"; }"
        "function onAddGameType(%name) { $types = $types @ \"game \" @ %name @ \"|\"; }"
        "function onClearMissionTypes() { $types = $types @ \"clear missions|\"; }"
        "function onAddMissionType(%name) { $types = $types @ \"mission \" @ %name @ \"|\"; }");
   VL2Test::ConsoleCapture console;
   UdpPeer master;
   // Sent with key 0 and without a request before it: the list is taken as it comes.
   master.sendTo(mPort, encode(ServerQuery::GameTypesResponse, 0, 0,
                               [](BitStream& s)
                               {
                                  // The number of game types, then a length byte and the plain
                                  // characters for each; the mission types follow in the same
                                  // form.
                                  s.writeByte(U8(2));
                                  for (const char* name : {"CTF", "DM"})
                                  {
                                     s.writeByte(U8(std::strlen(name)));
                                     s.writeBytes(U32(std::strlen(name)), name);
                                  }
                                  s.writeByte(U8(1));
                                  s.writeByte(U8(7));
                                  s.writeBytes(7, "Capture");
                               }));
   for (int i = 0; i < 100 && variable("types").empty(); i++)
      deliver();
   // The order matters to the scripts: each list is cleared before its names are added, so entries
   // from an earlier answer cannot remain.
   EXPECT_EQ(variable("types"), "clear games|game CTF|game DM|clear missions|mission Capture|");
   EXPECT_TRUE(console.contains("Received game type list from the master server."));
}

TEST_F(ServerQueryTest, StoppingEndsThePingsAndCancelsOnceOnlyDetailsAreLeft)
{
   // Stopped while a silent server is being pinged: no more pings, and the query ends.
   {
      UdpPeer silent;
      eval(("querySingleServer(\"" + silent.addressText() + "\", 0);").c_str());
      U32 pings = 0;
      Packet request;
      // Stops at the first ping, so the query is halted while the second to fourth are still to
      // come.
      for (int step = 0; step < 20 && pings == 0; step++)
      {
         while (silent.receive(request))
            pings++;
         deliver();
         advance(100);
      }
      ASSERT_EQ(pings, 1u);
      eval("stopServerQuery();");
      // 40 steps are 4 virtual seconds, longer than the 3.2 seconds that four pings 800 ms apart
      // would take, so a ping that was still sent would be seen.
      for (int step = 0; step < 40; step++)
      {
         while (silent.receive(request))
            pings++;
         deliver();
         advance(100);
      }
      EXPECT_EQ(pings, 1u);
      EXPECT_NE(variable("status").find("done:No servers found."), std::string::npos) << variable("status");
   }
   // Stopped while only a detail request is open: the query is cancelled and the server timed out.
   {
      UdpPeer server;
      VL2Test::ConsoleCapture console;
      console.clear();
      eval(("$status = \"\"; querySingleServer(\"" + server.addressText() + "\", 0);").c_str());
      bool asked = false;
      Packet request;
      // Answers the pings but not the detail request, which leaves that request as the one thing
      // the query waits for.
      for (int step = 0; step < 40 && !asked; step++)
      {
         while (server.receive(request))
            if (request.type == ServerQuery::GamePingRequest)
               server.sendTo(mPort, pingAnswer(request.key, "name"));
            else if (request.type == ServerQuery::GameInfoRequest)
               asked = true;
         deliver();
         advance(100);
      }
      ASSERT_TRUE(asked);
      eval("stopServerQuery();");
      // Checked right after the call, without another step: the cancelling happens inside
      // stopServerQuery().
      EXPECT_TRUE(console.contains("Server query canceled."));
      ASSERT_EQ(value("setServerInfo(0)"), "1");
      EXPECT_EQ(variable("ServerInfo::Status"), std::to_string(S32(1u << 31)));
   }
}

TEST_F(ServerQueryTest, PingAnswersAreFilteredByPingTimeAndVersionNumber)
{
   struct Case
   {
      // A maximum ping of 0 means no limit, as the third case shows with its late answer. Filter
      // flag 128 compares the version number; without it a different number is accepted.
      int maxPing, filterFlags;
      U32 versionNumber;
      // 3 steps are about 300 virtual milliseconds: above the limit of 100, below the limit of
      // 500, and short of the 800 after which a ping is repeated.
      int answerDelaySteps;
      const char* filteredBy;
   } cases[] = {
       {100, 0, getVersionNumber(), 3, "maximum ping."},
       {500, 0, getVersionNumber(), 3, nullptr},
       {0, 0, getVersionNumber(), 3, nullptr},
       {0, 128, getVersionNumber() + 1, 0, "version number."},
       {0, 128, getVersionNumber(), 0, nullptr},
       {0, 0, getVersionNumber() + 1, 0, nullptr},
   };
   for (const Case& c : cases)
   {
      const std::string label = "max ping " + std::to_string(c.maxPing) + " flags " +
                                std::to_string(c.filterFlags) + " delay " +
                                std::to_string(c.answerDelaySteps);
      UdpPeer master, server;
      eval("$status = \"\";");
      VL2Test::ConsoleCapture console;
      console.clear();
      ASSERT_TRUE(startMasterQuery(master,
                                   "queryMasterServer(0, \"any\", \"any\", 0, 255, 16, -1, " +
                                       std::to_string(c.maxPing) + ", 0, " + std::to_string(c.filterFlags) +
                                       ");",
                                   {server.port()}))
          << label;
      // Each ping is answered 'answerDelaySteps' steps of 100 virtual milliseconds after it came.
      std::vector<std::pair<int, U32>> pending;
      // A ping read at step 2 with a delay of 3 is kept as (5, key) and answered at step 5. Detail
      // requests are answered at once, so just the ping time is stretched.
      for (int step = 0; step < 200 && variable("status").find("done:") == std::string::npos; step++)
      {
         Packet request;
         while (server.receive(request))
            if (request.type == ServerQuery::GamePingRequest)
               pending.emplace_back(step + c.answerDelaySteps, request.key);
            else if (request.type == ServerQuery::GameInfoRequest)
               server.sendTo(mPort, detailAnswer(request.key, 3, "status text"));
         for (auto it = pending.begin(); it != pending.end();)
            if (it->first <= step)
            {
               server.sendTo(mPort, pingAnswer(it->second, "name", "VER1", 12, 12, c.versionNumber));
               // erase() returns the entry after the removed one, so the iterator moves on by
               // itself here and by ++ in the other branch.
               it = pending.erase(it);
            }
            else
               ++it;
         deliver();
         advance(100);
      }
      ASSERT_NE(variable("status").find("done:"), std::string::npos) << label;
      expectFilteredOut(server.addressText(), console, c.filteredBy, label);
   }
}

TEST_F(ServerQueryTest, AtMostTenPingsAreInFlight)
{
   UdpPeer master;
   std::vector<std::unique_ptr<UdpPeer>> servers;
   // 25 servers make three groups of 10, 10 and 5. At 3.2 virtual seconds each they need about 10
   // seconds, far below the 60 that the loop allows.
   for (int i = 0; i < 25; i++)
      servers.push_back(std::make_unique<UdpPeer>());
   std::vector<U16> ports;
   for (const auto& server : servers)
      ports.push_back(server->port());
   ASSERT_TRUE(
       startMasterQuery(master, "queryMasterServer(0, \"any\", \"any\", 0, 255, 16, -1, 0, 0, 0);", ports));

   // None of the servers answers: a server leaves the window only when its fourth ping times out.
   std::vector<int> pings(servers.size(), 0);
   auto collect = [&]
   {
      // Adds to the counts of earlier calls, so a server once pinged stays counted as pinged.
      for (size_t i = 0; i < servers.size(); i++)
         pings[i] += int(servers[i]->receiveAll().size());
   };
   for (int step = 0; step < 600 && variable("status").find("done:") == std::string::npos; step++)
   {
      deliver();
      collect();
      int pinged = 0;
      for (int count : pings)
         pinged += count > 0 ? 1 : 0;
      // The first ten time out together after 4 x 800 ms; no other server is pinged before that.
      if (step < 30)
      {
         EXPECT_LE(pinged, 10) << "step " << step;
      }
      advance(100);
   }
   // Takes in what was sent by the last advance() of the loop, after its last collect().
   collect();
   EXPECT_NE(variable("status").find("done:No servers found.|"), std::string::npos) << variable("status");
   // Shows that waiting outside the window costs a server nothing: the last ones get their four
   // pings too.
   EXPECT_EQ(pings, std::vector<int>(servers.size(), 4));
}

TEST_F(ServerQueryTest, DetailsAreAskedOnlyOnceEveryPingHasEnded)
{
   UdpPeer master, server, dead;
   VL2Test::ConsoleCapture console;
   ASSERT_TRUE(startMasterQuery(master, "queryMasterServer(0, \"any\", \"any\", 0, 255, 16, -1, 0, 0, 0);",
                                {server.port(), dead.port()}));
   const std::string deadTimedOut = "Ping to server " + dead.addressText() + " timed out.";
   bool asked = false;
   for (int step = 0; step < 600 && !asked; step++)
   {
      deliver();
      Packet packet;
      while (server.receive(packet))
         if (packet.type == ServerQuery::GamePingRequest)
            server.sendTo(mPort, pingAnswer(packet.key, "live"));
         else if (packet.type == ServerQuery::GameInfoRequest)
         {
            // The answering server waits for the silent one to use up its pings.
            EXPECT_TRUE(console.contains(deadTimedOut)) << "step " << step;
            asked = true;
         }
      advance(100);
   }
   // The check inside the loop runs when a detail request comes; without one it would have been
   // skipped unnoticed.
   EXPECT_TRUE(asked);
   EXPECT_EQ(dead.receiveAll().size(), 4u);
}

TEST_F(ServerQueryTest, WithoutAMasterTheQueryEndsAtOnce)
{
   VL2Test::ConsoleCapture console;
   // SetUp left the master entry empty. No network pass or time step follows, so the query has to
   // end within the call.
   eval("queryMasterServer(0, \"any\", \"any\", 0, 255, 16, -1, 0, 0, 0);");
   EXPECT_TRUE(console.contains("No master servers found!"));
   EXPECT_NE(variable("status").find("done:No master servers found.|"), std::string::npos)
       << variable("status");
}

TEST_F(ServerQueryTest, CancellingMarksTheServersStillAskedAsTimedOut)
{
   UdpPeer server;
   // A favorite is its name, a tab and its address. Starting the query puts it into the list
   // before any answer has come, which the count below relies on.
   eval(("$pref::Client::ServerFavoriteCount = 1; $pref::Client::ServerFavorite0 = \"Fav\t" +
         server.addressText() + "\";")
            .c_str());
   eval("queryLanServers(1, 0, \"\", \"\", 0, 255, 16, -1, 0, 0, 0);");
   ASSERT_EQ(value("getServerCount()"), "1");
   eval("cancelServerQuery();");
   ASSERT_EQ(value("setServerInfo(0)"), "1");
   EXPECT_EQ(variable("ServerInfo::Name"), "Fav");
   EXPECT_EQ(variable("ServerInfo::Favorite"), "1");
   EXPECT_EQ(variable("ServerInfo::Status"), std::to_string(S32(1u << 31)));
   // The steps the query had queued find it cancelled: no "done" or progress follows.
   const std::string reported = variable("status");
   // Two virtual seconds without a network pass: just the query's scheduled steps get to run, and
   // they have to notice the cancelling.
   for (int step = 0; step < 20; step++)
      advance(100);
   EXPECT_EQ(variable("status"), reported);
   // One ping may have left before the cancelling, but no repeat may follow it.
   EXPECT_TRUE(server.receiveAll().size() <= 1u);
   eval("$pref::Client::ServerFavoriteCount = 0;");
}

TEST_F(ServerQueryTest, AnUnaskedPingAnswerStartsPingsOnlyForTheRunningQuery)
{
   // A LAN server answering the broadcast is not in the ping list yet: it gets pings of its own,
   // unless its answer carries the generation of an earlier query.
   UdpPeer lan;
   eval("queryLanServers(1, 0, \"\", \"\", 0, 255, 16, -1, 0, 0, 0);");
   // Read after the query has started, so that it is this query's generation and one less belongs
   // to an earlier one.
   const U32 generation = ServerQuery::queryGeneration();
   auto pingsAfterAnswer = [&](U32 answerGeneration)
   {
      // The generation goes into the upper 16 bits of the key, where the engine looks for it; the
      // 1 fills the lower half.
      lan.sendTo(mPort, pingAnswer((answerGeneration << 16) | 1, "LAN"));
      deliver();
      advance(100);
      size_t pings = 0;
      for (const Packet& packet : lan.receiveAll())
         pings += packet.type == ServerQuery::GamePingRequest ? 1 : 0;
      return pings;
   };
   // The outdated answer has to come first: once a current one is accepted, the server has pings
   // of its own and a 0 could no longer be expected.
   EXPECT_EQ(pingsAfterAnswer(generation - 1), 0u);
   EXPECT_EQ(pingsAfterAnswer(generation), 1u);
}

TEST_F(ServerQueryTest, AServerInAnotherProcessIsFoundByASingleServerQuery)
{
   const U16 serverPort = UdpPeer::freePort();
   ServerProcess server(serverPort);
   // A ping sent before the server listens would be lost, and it would not be repeated, because
   // the virtual clock stands still in the loop below.
   ASSERT_TRUE(server.waitUntilReady());
   const std::string address = "IP:127.0.0.1:" + std::to_string(serverPort);
   eval(("querySingleServer(\"" + address + "\", 0);").c_str());

   // The virtual clock stands while the answers travel, however long they take, so no request is
   // sent twice and the ping measures 0; sim time moves to run the query's steps.
   NetTest::runUntil([&] { return variable("status").find("done:") != std::string::npos; },
                     []
                     {
                        Net::process();
                        // One millisecond of sim time per pass keeps the scheduled steps running
                        // without touching the clock that pings are measured with.
                        Sim::advanceTime(1);
                     },
                     kPeerSeconds);
   EXPECT_NE(variable("status").find("done:One server found.|"), std::string::npos) << variable("status");
   ASSERT_EQ(value("setServerInfo(0)"), "1");
   // Cut to 24 characters by the server process, which runs the same answering code as the ping
   // test at the top.
   EXPECT_EQ(variable("ServerInfo::Name"), "A server name of thirty ");
   EXPECT_EQ(variable("ServerInfo::Address"), address);
   EXPECT_EQ(variable("ServerInfo::GameType"), "CTF");
   EXPECT_EQ(variable("ServerInfo::MissionName"), "arena");
   EXPECT_EQ(variable("ServerInfo::State"), "waiting for players");
   // No status bits beside the 1 << 30: unlike the peers above, this server does not report itself
   // as dedicated.
   EXPECT_EQ(variable("ServerInfo::Status"), std::to_string(1 << 30));
   EXPECT_EQ(variable("ServerInfo::Ping"), "0");
}
