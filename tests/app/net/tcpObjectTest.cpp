/*
 * Drives script TCPObjects and HTTPObjects over real loopback connections, with the test holding
 * the other end. Nothing moves by itself: a test starts an action from script or C++, then
 * pumpUntil runs network passes and send pumps until a condition on the peer's bytes or on a
 * script variable holds. The script callbacks set up by the fixture append to $lines and $events,
 * and those two strings are the log that most expectations read. Peers are either a PeerSocket in
 * this process or outside programs and web servers, which check the same paths against independent
 * implementations.
 */
#include "app/net/tcpObject.h"

#include "app/net/httpObject.h"
#include "app/net/lighttpdServer.h"
#include "app/net/netTestSupport.h"
#include "console/console.h"
#include "console/scriptObjectTestSupport.h"
#include "console/scriptTestSupport.h"
#include "core/fileObject.h"
#include "platform/threads/threadPool.h"
#include "social/webTestServer.h"

#include "platform/timeSource.h"
#include "support/outsideReaders.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

namespace
{
/// One end of a loopback TCP connection in the test, non-blocking so that the engine's network
/// pass can run between its steps.
class PeerSocket
{
public:
   // Takes over the descriptor: the destructor closes it. A negative value stands for no socket,
   // so the -1 of a failed accept or connect can be passed in and then tested with valid().
   explicit PeerSocket(int fd = -1) : mFd(fd) {}
   ~PeerSocket() { closeNow(); }
   // Not copyable, because two owners would close the same descriptor number twice, and the second
   // close could hit an unrelated socket opened in between.
   PeerSocket(const PeerSocket&) = delete;
   PeerSocket& operator=(const PeerSocket&) = delete;

   /// A listener on 127.0.0.1 with a free port.
   static int listener(U16* port)
   {
      // Non-blocking, so that accept4 in a pump loop returns at once when no connection is waiting
      // and the network pass gets its turn.
      int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      sockaddr_in address = NetTest::loopbackAddress(0);
      socklen_t length = sizeof(address);
      bind(fd, reinterpret_cast<sockaddr*>(&address), length);
      listen(fd, 4);
      // Port 0 in the bind lets the kernel choose, so the real number can only be read back from
      // the bound socket.
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
      *port = ntohs(address.sin_port);
      return fd;
   }
   /// A connection to 127.0.0.1 at 'port', made blocking and then switched to non-blocking.
   static int connectTo(U16 port)
   {
      // A blocking connect works here although the engine runs on the same thread: the kernel
      // completes the loopback handshake for a listening socket before anyone accepts it.
      int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address = NetTest::loopbackAddress(port);
      if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
      {
         close(fd);
         return -1;
      }
      fcntl(fd, F_SETFL, O_NONBLOCK);
      return fd;
   }
   /// A port with no listener right now.
   static U16 freePort()
   {
      U16 port = 0;
      // Opens a listener to learn a free number and closes it again. Nothing reserves the port
      // afterwards, so callers listen on it or connect to it soon.
      close(listener(&port));
      return port;
   }

   bool valid() const { return mFd >= 0; }
   // MSG_NOSIGNAL turns a send to a closed connection into an error return; without it SIGPIPE
   // would end the test process. The bytes go out in one call with no retry.
   void sendText(const std::string& bytes) { ::send(mFd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
   /// Everything received so far (without waiting).
   const std::string& received()
   {
      // Drains the socket until recv has nothing more and appends to what earlier calls read, so
      // the result is the whole stream from the start. The returned reference stays tied to this
      // object and grows with later calls.
      char block[65536];
      ssize_t got;
      while ((got = recv(mFd, block, sizeof(block), 0)) > 0)
         mReceived.append(block, size_t(got));
      // Zero is the orderly end of the stream. EAGAIN only means nothing has arrived yet, while
      // any other error, such as a reset, counts as the end too.
      if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
         mEnded = true;
      return mReceived;
   }
   /// Whether the other end has closed the connection, after reading what it sent.
   bool ended()
   {
      // The end is only seen by reading past the last byte, so the pending data has to be drained
      // first; it stays available through received().
      received();
      return mEnded;
   }
   // May be called repeatedly: the descriptor is set to -1 after the close, so the destructor does
   // not close it again. The bytes already received are kept.
   void closeNow()
   {
      if (mFd >= 0)
         close(mFd);
      mFd = -1;
   }

private:
   // Owned descriptor, or -1 when there is none.
   int mFd;
   std::string mReceived;
   // Once set it stays set, even if received() is called again.
   bool mEnded = false;
};

// Gives each test a running network layer, a one-thread global pool and a TCPObject named "Line"
// whose callbacks write to the script log. The helpers connect that object to the test and wait
// for results.
class TCPObjectTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptFixture::SetUp();
      ASSERT_TRUE(Net::init());
      // The pool in place before the test is remembered so that TearDown can put it back.
      mPreviousPool = ThreadPool::globalPool();
      mPool = std::make_unique<ThreadPool>("GLOBAL", 1);
      ThreadPool::setGlobalPool(mPool.get());
      // $lines takes each line in brackets and "<closed>" for the disconnect, so one string shows
      // the order of both: "a\nb" followed by a close reads "[a][b]<closed>". Connection results
      // go to $events, each with a trailing space that comparisons must include.
      eval("$lines = \"\"; $events = \"\"; $pref::Net::TCPMaxLineLength = \"\";"
           "function Line::onLine(%this, %line) { $lines = $lines @ \"[\" @ %line @ \"]\"; }"
           "function Line::onConnected(%this) { $events = $events @ \"connected \"; }"
           "function Line::onConnectFailed(%this) { $events = $events @ \"failed \"; }"
           "function Line::onDisconnect(%this) { $lines = $lines @ \"<closed>\"; }"
           "new TCPObject(Line);");
   }
   void TearDown() override
   {
      // The script side is taken down first, while the pool and the network layer it may still use
      // exist.
      ScriptFixture::TearDown();
      mPool.reset();
      ThreadPool::setGlobalPool(mPreviousPool);
      Net::shutdown();
   }

   /// Runs network passes and send pumps until the condition holds; false after ten seconds.
   bool pumpUntil(const std::function<bool()>& done)
   {
      // The condition is evaluated again and again between steps, so it may do work of its own,
      // such as reading from a peer or accepting a connection.
      return NetTest::runUntil(
          done,
          []
          {
             // The pass handles the sockets, and pumpAll then moves queued bytes of the objects in
             // the TCP group. A test that waits for sent data needs both.
             Net::process();
             TCPObject::pumpAll();
          },
          10);
   }
   std::string variable(const char* name) { return Con::readVariable(name); }
   /// The value of a script expression.
   std::string value(const std::string& expression) { return eval(("return " + expression + ";").c_str()); }
   // Compares the complete log, not its tail, so an extra, missing or reordered line makes the
   // wait run out and return false.
   bool linesAre(const std::string& expected)
   {
      return pumpUntil([&] { return variable("lines") == expected; });
   }

   /// Connects "Line" to a listener of the test and answers the test's end of the connection.
   std::unique_ptr<PeerSocket> connectLine()
   {
      // The listener must exist before the script connects, or the connection would be refused.
      // $events must be empty on entry, since the wait is for exactly "connected "; a test that
      // connects twice clears it in between.
      U16 port = 0;
      int listening = PeerSocket::listener(&port);
      eval(("Line.connect(\"127.0.0.1:" + std::to_string(port) + "\");").c_str());
      const int accepted = acceptWhen(listening, [&] { return variable("events") == "connected "; });
      EXPECT_GE(accepted, 0);
      // Closing the listener does not touch the accepted connection, which has its own descriptor.
      close(listening);
      return std::make_unique<PeerSocket>(accepted);
   }

   /// The test's end of the next connection made to 'listening', once 'ready' holds as well; -1
   /// after ten seconds.
   int acceptWhen(int listening, const std::function<bool()>& ready)
   {
      // The caller owns the returned descriptor. If a connection was accepted but 'ready' did not
      // come true in time, the descriptor is still returned, so a caller that depends on 'ready'
      // has to check it separately.
      int accepted = -1;
      pumpUntil(
          [&]
          {
             // Accepts a single connection; without the test, a second one would overwrite the
             // first descriptor and leak it.
             if (accepted < 0)
                accepted = accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
             return accepted >= 0 && ready();
          });
      return accepted;
   }

private:
   ThreadPool* mPreviousPool = nullptr;
   std::unique_ptr<ThreadPool> mPool;
};

// Compresses the text in one call to a bare deflate stream, the form the compressed dump test
// feeds to the object.
std::string rawDeflate(const std::string& text)
{
   z_stream zip = {};
   // Negative window bits make zlib leave out its header and checksum; 15 is the largest window,
   // 32 KB.
   deflateInit2(&zip, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
   // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete.
   // The string is cut to the bytes really written afterwards.
   std::string out(deflateBound(&zip, uLong(text.size())), '\0');
   zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
   zip.avail_in = uInt(text.size());
   zip.next_out = reinterpret_cast<Bytef*>(out.data());
   zip.avail_out = uInt(out.size());
   deflate(&zip, Z_FINISH);
   out.resize(zip.total_out);
   deflateEnd(&zip);
   return out;
}

// Makes repeatable text of the characters 'A' to 'y', which holds no line end, zero byte or quote
// and so stays one line. The i / 251 term shifts the 57-character cycle every 251 characters, so a
// lost, repeated or swapped block shows up in a comparison. The text starts 'A', '`', 'F', from
// the offsets 0, 31 and 62 % 57 = 5.
std::string pattern(U32 count)
{
   std::string text;
   for (U32 i = 0; i < count; i++)
      text += char('A' + (i * 31 + i / 251) % 57);
   return text;
}
} // namespace

// Sends split at awkward places show that a line is held over between blocks and that both a line
// feed and a zero byte end one.
TEST_F(TCPObjectTest, ReceivedBytesBecomeLinesAndTheLastOneArrivesBeforeTheEnd)
{
   std::unique_ptr<PeerSocket> peer = connectLine();
   // The "b" has no line end yet, so only "[a]" may appear; the next send completes it to "bc".
   peer->sendText("a\r\nb");
   EXPECT_TRUE(linesAre("[a]"));
   peer->sendText("c\n\n\n");
   EXPECT_TRUE(linesAre("[a][bc][][]"));
   // The length is given because the literal would otherwise stop at its zero byte: x, \0, y, \n,
   // x, y, z are seven bytes.
   peer->sendText(std::string("x\0y\nxyz", 7));
   EXPECT_TRUE(linesAre("[a][bc][][][x][y]"));
   // The close delivers the waiting "xyz" as a line first and reports the disconnect after it.
   peer->closeNow();
   EXPECT_TRUE(linesAre("[a][bc][][][x][y][xyz]<closed>"));
   EXPECT_FALSE(Sim::lookupObjectOf<TCPObject>("Line")->getSocket().isValid());
}

// With a cap of 8, the twelve characters arrive as 8 and 4. The line end closes the second piece
// and adds no empty line.
TEST_F(TCPObjectTest, APeerThatNeverEndsItsLineIsCutAtTheCap)
{
   eval("$pref::Net::TCPMaxLineLength = 8;");
   std::unique_ptr<PeerSocket> peer = connectLine();
   peer->sendText("0123456789ab\n");
   EXPECT_TRUE(linesAre("[01234567][89ab]"));
}

// The exact comparison with "hello" shows that send adds no line end of its own.
TEST_F(TCPObjectTest, SendSendsExactlyTheTextAndAScriptMayDeleteTheObjectInItsCallback)
{
   std::unique_ptr<PeerSocket> peer = connectLine();
   eval("Line.send(\"hello\");");
   EXPECT_TRUE(pumpUntil([&] { return peer->received() == "hello"; }));

   // This callback assigns instead of appending. Both lines are sent together, so if "two" were
   // still delivered after the deletion, $lines would no longer be "one".
   eval("function Line::onLine(%this, %line) { $lines = %line; %this.delete(); }");
   peer->sendText("one\ntwo\n");
   EXPECT_TRUE(pumpUntil([&] { return Sim::lookupObject("Line") == nullptr; }));
   EXPECT_EQ(variable("lines"), "one");
}

// The 10000 bytes need three pumps: 4096, 4096 and 1808. Counting what the peer has received
// therefore tells how many pumps reached the object.
TEST_F(TCPObjectTest, AnObjectMovedOutOfTheTCPGroupIsPumpedOnlyByItsOwnSends)
{
   std::unique_ptr<PeerSocket> peer = connectLine();
   const std::string text = pattern(10000);
   // An object is in one group at a time, so adding it to Elsewhere takes it out of the TCP group.
   eval("new SimGroup(Elsewhere); Elsewhere.add(Line);");
   ASSERT_FALSE(Sim::getTCPGroup()->isMember(Sim::lookupObject("Line")));
   // Passed through a variable because the pattern contains backslashes, which a quoted script
   // string would read as escapes.
   Con::writeVariable("text", text.c_str());
   // Each pump sends at most 4096 queued bytes; the passes' pumps no longer reach this object.
   eval("Line.send($text);");
   EXPECT_TRUE(pumpUntil([&] { return peer->received().size() == 4096; }));
   // Gives a wrongly reached object plenty of chances to send more; the count must still be 4096
   // after them.
   for (int pass = 0; pass < 20; pass++)
   {
      Net::process();
      TCPObject::pumpAll();
   }
   EXPECT_EQ(peer->received().size(), 4096u);
   // An empty send queues nothing but still pumps once, which takes the total to 8192; the next
   // one sends the remaining 1808.
   eval("Line.send(\"\");");
   EXPECT_TRUE(pumpUntil([&] { return peer->received().size() == 8192; }));
   eval("Line.send(\"\");");
   EXPECT_TRUE(pumpUntil([&] { return peer->received().size() == text.size(); }));
   EXPECT_TRUE(peer->received() == text);
}

// The listening object gets a request with an id, and a new TCPObject constructed with that id
// takes the connection over. The echo from its onLine proves that it can send as well as receive.
TEST_F(TCPObjectTest, AListenerHandsEachConnectionToANewObject)
{
   const U16 port = PeerSocket::freePort();
   // The bind address is set before listen is called, so the listener is reachable on loopback at
   // the address the client uses.
   eval("$pref::Net::BindAddress = \"127.0.0.1\";"
        "function Server::onConnectionRequest(%this, %address, %id)"
        "{ $address = %address; new TCPObject(Accepted, %id); }"
        "function Accepted::onLine(%this, %line) { $lines = $lines @ \"[\" @ %line @ \"]\"; "
        "%this.send(%line); }");
   eval(("new TCPObject(Server); Server.listen(" + std::to_string(port) + ");").c_str());

   PeerSocket client(PeerSocket::connectTo(port));
   ASSERT_TRUE(client.valid());
   client.sendText("hi\n");
   EXPECT_TRUE(linesAre("[hi]"));
   // Only the start is compared, because the client's own port at the end is chosen by the kernel.
   EXPECT_EQ(variable("address").rfind("IP:127.0.0.1:", 0), 0u) << variable("address");
   EXPECT_TRUE(pumpUntil([&] { return client.received() == "hi"; }));
   // Accepted connections join the group the pass pumps, like every TCPObject.
   EXPECT_TRUE(Sim::getTCPGroup()->isMember(Sim::lookupObject("Accepted")));
   eval("$pref::Net::BindAddress = \"\";");
}

// The callback counts the request but constructs no object with the id. The client must then see
// the connection end, after exactly one request.
TEST_F(TCPObjectTest, AConnectionNoObjectTakesIsClosedAtOnce)
{
   const U16 port = PeerSocket::freePort();
   eval("$pref::Net::BindAddress = \"127.0.0.1\"; $requests = 0;"
        "function Server::onConnectionRequest(%this, %address, %id) { $requests++; }");
   eval(("new TCPObject(Server); Server.listen(" + std::to_string(port) + ");").c_str());
   PeerSocket client(PeerSocket::connectTo(port));
   ASSERT_TRUE(client.valid());
   EXPECT_TRUE(pumpUntil([&] { return client.ended(); }));
   EXPECT_EQ(variable("requests"), "1");
   eval("$pref::Net::BindAddress = \"\";");
}

// Queues bytes, a file and more bytes, then ends the connection at once. The peer must still get
// all 90005 bytes in that order, 5 + 70000 + 20000, though the object has let go of the
// connection.
TEST_F(TCPObjectTest, WhatIsQueuedGoesOutInOrderBeforeTheConnectionCloses)
{
   VL2Test::TempFolder folder;
   const std::string contents = pattern(70000);
   folder.write("big.bin", contents);
   eval(("new FileObject(Big); Big.openForRead(\"" + folder.file("big.bin") + "\");").c_str());
   FileObject* big = Sim::lookupObjectOf<FileObject>("Big");
   ASSERT_NE(big, nullptr);
   const std::string head = "head ";
   const std::string tail = pattern(20000);
   // Deleting the object ends the connection as disconnecting does.
   for (const char* end : {"Line.disconnect();", "Line.delete();"})
   {
      SCOPED_TRACE(end);
      // Clears the "connected " of the round before, because connectLine waits for the event
      // string to hold it exactly once.
      eval("$events = \"\"; if (!isObject(Line)) new TCPObject(Line);");
      std::unique_ptr<PeerSocket> peer = connectLine();
      TCPObject* line = Sim::lookupObjectOf<TCPObject>("Line");
      line->send(reinterpret_cast<const U8*>(head.data()), U32(head.size()));
      // Starting at offset 0 lets both rounds send from the same open file.
      ASSERT_TRUE(line->sendFile(big, 0));
      line->send(reinterpret_cast<const U8*>(tail.data()), U32(tail.size()));
      // Nothing has been pumped by the test since the three items were queued, so the end comes
      // while data is still waiting.
      eval(end);
      // Calling ended() also reads, which frees buffer space so that the engine can send the rest.
      EXPECT_TRUE(pumpUntil([&] { return peer->ended(); }));
      EXPECT_TRUE(peer->received() == head + contents + tail) << peer->received().size();
      // The engine's side closes once the peer has closed too.
      EXPECT_EQ(Net::closingConnectionCount(), 1u);
      peer->closeNow();
      EXPECT_TRUE(pumpUntil([&] { return Net::closingConnectionCount() == 0; }));
   }
}

// Checks both sides of the time limit for a closing connection that cannot empty its queue.
TEST_F(TCPObjectTest, AClosingConnectionWhosePeerStopsReadingIsClosedAfterTenSeconds)
{
   struct ClockGuard
   {
      // Replaces the platform clock, so the ten seconds pass by advancing a number. The guard
      // restores the normal clock even when an assertion leaves the test early.
      Platform::ManualTimeSource clock;
      ClockGuard() { Platform::setTimeSource(&clock); }
      ~ClockGuard() { Platform::setTimeSource(nullptr); }
   } time;
   std::unique_ptr<PeerSocket> peer = connectLine();
   // More than loopback buffers hold while the peer reads nothing.
   const std::string bytes(32u << 20, 'x');
   Sim::lookupObjectOf<TCPObject>("Line")->send(reinterpret_cast<const U8*>(bytes.data()), U32(bytes.size()));
   eval("Line.disconnect();");
   // Lets the socket buffers fill; the rest stays queued, which keeps the connection on the
   // closing list.
   for (int pass = 0; pass < 10; pass++)
      Net::process();
   EXPECT_EQ(Net::closingConnectionCount(), 1u);
   // One millisecond short of the limit the connection must still be there. The next millisecond
   // reaches the limit exactly, and that is enough to close it.
   time.clock.advanceMilliseconds(Net::ClosingTimeoutMilliseconds - 1);
   Net::process();
   EXPECT_EQ(Net::closingConnectionCount(), 1u);
   time.clock.advanceMilliseconds(1);
   Net::process();
   EXPECT_EQ(Net::closingConnectionCount(), 0u);
   // The peer reads what reached it, and then the end.
   EXPECT_TRUE(pumpUntil([&] { return peer->ended(); }));
   // Fewer bytes than were sent proves that the queue was cut off by the timeout and not finished
   // normally.
   EXPECT_LT(peer->received().size(), bytes.size());
}

namespace
{
/// "127.0.0.1" as the listen address while it lives.
struct LoopbackBind
{
   // Being a scope object, it also resets the address when a failed ASSERT returns from the test.
   LoopbackBind() { Con::writeVariable("pref::Net::BindAddress", "127.0.0.1"); }
   ~LoopbackBind() { Con::writeVariable("pref::Net::BindAddress", ""); }
};
} // namespace

// A page far larger than one pump is sent and the object disconnects within the same callback, so
// curl gets it whole only if the queue outlives the disconnect.
TEST_F(TCPObjectTest, CurlGetsTheWholePageAScriptSendsAndAtOnceDisconnects)
{
   VL2_REQUIRE_PROGRAM(curl, "curl");
   VL2Test::TempFolder folder;
   LoopbackBind bind;
   const U16 port = PeerSocket::freePort();
   // Request lines are ignored until the empty one that ends the headers. The body then doubles
   // sixteen times, 16 * 65536 = 1048576 bytes, which must equal the Content-Length or curl would
   // report an error.
   eval("function Server::onConnectionRequest(%this, %address, %id) { new TCPObject(Page, %id); }"
        "function Page::onLine(%this, %line)"
        "{"
        "   if (%line !$= \"\") return;"
        "   %body = \"0123456789abcdef\";"
        "   for (%i = 0; %i < 16; %i++) %body = %body @ %body;"
        "   %this.send(\"HTTP/1.1 200 OK\\r\\nContent-Length: 1048576\\r\\nConnection: close\\r\\n\\r\\n\" @ "
        "%body);"
        "   %this.disconnect();"
        "}");
   eval(("new TCPObject(Server); Server.listen(" + std::to_string(port) + ");").c_str());
   // The outer wait gives up after ten seconds, before curl's own limit. Its error text is kept
   // and shown if the exit status is not 0.
   NetTest::PeerProgram client({curl, "-sS", "--noproxy", "*", "--max-time", "60", "-o", folder.file("page"),
                                "http://127.0.0.1:" + std::to_string(port) + "/page"},
                               "/dev/null", folder.file("out"));
   ASSERT_TRUE(client.started());
   ASSERT_TRUE(pumpUntil([&] { return client.ended(); }));
   EXPECT_EQ(client.exitStatus(), 0) << ConsoleTest::readFile(folder.file("out.errors"));
   // Builds the same 1048576 bytes independently, as 65536 copies of the sixteen characters.
   std::string expected;
   for (int i = 0; i < 65536; i++)
      expected += "0123456789abcdef";
   const std::string page = ConsoleTest::readFile(folder.file("page"));
   EXPECT_EQ(page.size(), expected.size());
   EXPECT_TRUE(page == expected);
}

// The client ends its sending side right after the line, so the end of input reaches the engine
// while the echo may still be queued. The echo must go out completely before the connection
// closes.
TEST_F(TCPObjectTest, NcHalfClosingAfterALongLineGetsTheWholeEcho)
{
   VL2_REQUIRE_PROGRAM(nc, "nc");
   VL2Test::TempFolder folder;
   LoopbackBind bind;
   const U16 port = PeerSocket::freePort();
   eval("function Server::onConnectionRequest(%this, %address, %id) { new TCPObject(Echo, %id); }"
        "function Echo::onLine(%this, %line) { %this.send(%line @ \"\\n\"); }");
   eval(("new TCPObject(Server); Server.listen(" + std::to_string(port) + ");").c_str());
   // The line has to stay below the default line cap: a cut line would be echoed in pieces, each
   // with its own line end, and the result would be longer than the input.
   const std::string line = pattern(65000) + "\n";
   folder.write("line", line);
   // -N: at the end of its input nc ends its sending side and reads on until the engine closes.
   NetTest::PeerProgram client({nc, "-N", "127.0.0.1", std::to_string(port)}, folder.file("line"),
                               folder.file("echo"));
   ASSERT_TRUE(client.started());
   ASSERT_TRUE(pumpUntil([&] { return client.ended(); }));
   EXPECT_EQ(client.exitStatus(), 0) << ConsoleTest::readFile(folder.file("echo.errors"));
   const std::string echo = ConsoleTest::readFile(folder.file("echo"));
   EXPECT_EQ(echo.size(), line.size());
   EXPECT_TRUE(echo == line);
}

// Loopback refuses a connection to a port without a listener. The object must report this once as
// "failed " and be left without a socket.
TEST_F(TCPObjectTest, AFailedConnectionIsReported)
{
   eval(("Line.connect(\"127.0.0.1:" + std::to_string(PeerSocket::freePort()) + "\");").c_str());
   EXPECT_TRUE(pumpUntil([&] { return variable("events") == "failed "; }));
   EXPECT_FALSE(Sim::lookupObjectOf<TCPObject>("Line")->getSocket().isValid());
}

// Covers refused calls, the order of the progress reports and the final callback of a file
// transfer.
TEST_F(TCPObjectTest, SendFileGoesOutInPiecesWithProgress)
{
   VL2Test::TempFolder folder;
   const std::string contents = pattern(70000);
   folder.write("big.bin", contents);
   std::unique_ptr<PeerSocket> peer = connectLine();
   eval(("$pieces = \"\"; new FileObject(Big); Big.openForRead(\"" + folder.file("big.bin") +
         "\");"
         "function Line::onSendFileData(%this, %file, %sent, %before, %size)"
         "{ $pieces = $pieces @ %sent @ \"/\" @ %before @ \"/\" @ %size @ \" \"; }"
         "function Line::onSendFileFinished(%this, %file) { $pieces = $pieces @ \"done\"; }")
            .c_str());
   // The offset equals the file's size, so nothing is left to send and the call is refused. A name
   // that belongs to no object is refused too; neither may add to $pieces.
   EXPECT_EQ(value("Line.sendFile(Big, 70000)"), "0");
   EXPECT_EQ(value("Line.sendFile(Nothing)"), "0");
   EXPECT_EQ(value("Line.sendFile(Big)"), "1");
   EXPECT_TRUE(pumpUntil([&] { return peer->received().size() == contents.size(); }));
   EXPECT_TRUE(peer->received() == contents);
   // The peer can hold all bytes before the finishing callback has run, so this is a separate
   // wait.
   EXPECT_TRUE(pumpUntil([&] { return variable("pieces").find("done") != std::string::npos; }));
   // Each report gives the piece's size, the bytes left before it and the file's size: 70000 -
   // 32768 = 37232, and 37232 - 32768 = 4464 for the last piece.
   EXPECT_EQ(variable("pieces"), "32768/70000/70000 32768/37232/70000 4464/4464/70000 done");
}

// A dump sends a set number of received bytes to a file and then hands the stream back to the line
// splitter, even in the middle of a block. The steps share one connection, so $lines keeps growing
// from step to step.
TEST_F(TCPObjectTest, DumpsDivertBytesIntoFiles)
{
   VL2Test::TempFolder folder;
   std::unique_ptr<PeerSocket> peer = connectLine();
   eval(("$dump = \"\"; new FileObject(Plain); Plain.openForWrite(\"" + folder.file("plain.bin") +
         "\");"
         "function Line::onDumpDone(%this) { $dump = $dump @ \"done \"; }"
         "Line.setDumpFile(Plain.getId(), 10);")
            .c_str());
   // Ten bytes go to the file, the rest of the block into lines.
   peer->sendText("0123456789xyz\nw\n");
   EXPECT_TRUE(linesAre("[xyz][w]"));
   EXPECT_EQ(variable("dump"), "done ");
   // Closed before reading, so that everything written is in the file.
   eval("Plain.close();");
   EXPECT_EQ(ConsoleTest::readFile(folder.file("plain.bin")), "0123456789");

   // A name instead of an id cancels the dump.
   eval("Line.setDumpFile(Plain.getId(), 10); Line.setDumpFile(Plain, 10);");
   peer->sendText("abc\n");
   EXPECT_TRUE(linesAre("[xyz][w][abc]"));

   const std::string original = pattern(50000);
   const std::string deflated = rawDeflate(original);
   // Takes the size of the compressed data and then that of the unpacked data. The first one tells
   // where the stream ends, so "after" is handled as a line again.
   eval(("new FileObject(Packed); Packed.openForWrite(\"" + folder.file("packed.bin") +
         "\");"
         "Line.setCompressedDumpFile(Packed.getId(), " +
         std::to_string(deflated.size()) + ", " + std::to_string(original.size()) + ");")
            .c_str());
   peer->sendText(deflated + "after\n");
   EXPECT_TRUE(linesAre("[xyz][w][abc][after]"));
   EXPECT_EQ(variable("dump"), "done done ");
   eval("Packed.close();");
   EXPECT_TRUE(ConsoleTest::readFile(folder.file("packed.bin")) == original);

   // A file that is not open for writing takes the bytes and drops them; the dump still reports
   // what is left after each block, and its end.
   eval("$dump = \"\"; new FileObject(Unopened);"
        "function Line::onDumpProcess(%this, %left) { $dump = $dump @ %left @ \" \"; }"
        "Line.setDumpFile(Unopened.getId(), 6);");
   // Three of six bytes leave 3. Of the next send, "def" completes the dump and "ghi" becomes a
   // line.
   peer->sendText("abc");
   // The three bytes may arrive in pieces; the last report of the block says 3.
   const auto endsWith = [&](const std::string& text)
   {
      const std::string dump = variable("dump");
      return dump.size() >= text.size() && dump.compare(dump.size() - text.size(), text.size(), text) == 0;
   };
   EXPECT_TRUE(pumpUntil([&] { return endsWith("3 "); }));
   peer->sendText("defghi\n");
   EXPECT_TRUE(linesAre("[xyz][w][abc][after][ghi]"));
   // The leading space requires a progress report before the "done ", since $dump was emptied for
   // this step.
   EXPECT_TRUE(endsWith(" done ")) << variable("dump");
}

// The server answers with a description of the request it received, so the lines delivered to the
// script show both how the request was written and how the response was split.
TEST_F(TCPObjectTest, HTTPObjectSendsOneRequestAndDeliversTheResponseLineByLine)
{
   WebTest::WebServer server;
   ASSERT_NE(server.port(), 0);
   const std::string address = "127.0.0.1:" + std::to_string(server.port());
   eval("function Http::onLine(%this, %line) { $lines = $lines @ \"[\" @ %line @ \"]\"; }"
        "function Http::onDisconnect(%this) { $lines = $lines @ \"<closed>\"; }"
        "new HTTPObject(Http);");
   // The request line shows the escaped form and the query lines what the server made of it again.
   // For instance "/a b" goes out as "/a%20b", while the post body "a=1&b=2" is sent unchanged.
   struct Case
   {
      std::string call;
      const char* requestLine;
      const char* queryLines; // as the server decodes the query
      const char* bodyLine;
   } cases[] = {
       {"Http.get(\"" + address + "\", \"/a b\", \"x=1\");", "[REQUEST GET /a%20b?x=1 HTTP/1.1]",
        "[QUERY x=1]", "[BODY ]"},
       {"Http.get(\"" + address + "\", \"/p-q_r~\", \"\");", "[REQUEST GET /p%2Dq%5Fr%7E HTTP/1.1]", "",
        "[BODY ]"},
       {"Http.post(\"" + address + "\", \"/form\", \"\", \"a=1&b=2\");", "[REQUEST POST /form HTTP/1.1]", "",
        "[BODY a=1&b=2]"},
       // A query is escaped as the text it is: a '%' that reads like an escape reaches the server.
       {"Http.get(\"" + address + "\", \"/q\", \"a=%20b&c=%2Fd%2b\");",
        "[REQUEST GET /q?a=%2520b&c=%252Fd%252b HTTP/1.1]", "[QUERY a=%20b][QUERY c=%2Fd%2b]", "[BODY ]"},
       {"Http.get(\"" + address + "\", \"/q\", \"a= b&c=/d+&p=50%\");",
        "[REQUEST GET /q?a=%20b&c=/d%2B&p=50%25 HTTP/1.1]", "[QUERY a= b][QUERY c=/d+][QUERY p=50%]",
        "[BODY ]"},
   };
   for (const Case& c : cases)
   {
      eval("$lines = \"\";");
      eval(c.call.c_str());
      // The disconnect is logged after the last line, so once it appears the response is complete.
      EXPECT_TRUE(pumpUntil([&] { return variable("lines").find("<closed>") != std::string::npos; }))
          << c.call;
      const std::string lines = variable("lines");
      EXPECT_EQ(lines.rfind("[HTTP/1.1 200 OK]", 0), 0u) << lines;
      EXPECT_NE(lines.find("[Content-Type: text/html]"), std::string::npos) << lines;
      EXPECT_NE(lines.find(c.requestLine), std::string::npos) << lines;
      // The two texts are searched as one, so the body line must directly follow the query lines.
      EXPECT_NE(lines.find(std::string(c.queryLines) + c.bodyLine), std::string::npos) << lines;
      EXPECT_NE(lines.find("[HEADER Host: 127.0.0.1]"), std::string::npos) << lines;
      EXPECT_NE(lines.find("[HEADER Connection: close]"), std::string::npos) << lines;
      // The body's last line has no line end; it still comes before the end.
      const std::string ending = std::string(c.bodyLine) + "<closed>";
      EXPECT_EQ(lines.substr(lines.size() - ending.size()), ending) << lines;
   }
}

// Each call is too long in a different place: the path, the query after escaping, or the headers
// that follow a path which itself still fits.
TEST_F(TCPObjectTest, HTTPObjectRefusesARequestLongerThanItsBufferAndSendsNothing)
{
   U16 port = 0;
   int listening = PeerSocket::listener(&port);
   const std::string address = "127.0.0.1:" + std::to_string(port);
   eval("new HTTPObject(Http);");
   const std::string longPath = "/" + std::string(9000, 'p');
   // Each blank becomes the three bytes "%20", so 3000 of them grow to 9000.
   const std::string blanks(3000, ' ');
   // The request line alone takes 4 + 8151 + 11 = 8166 bytes and fits into 8191. The Host and
   // Connection headers with the final empty line add 38 more and exceed it.
   const std::string nearlyFull = "/" + std::string(8150, 'p');
   const std::string calls[] = {
       "Http.get(\"" + address + "\", \"" + longPath + "\");",
       "Http.get(\"" + address + "\", \"/q\", \"" + blanks + "\");",
       "Http.get(\"" + address + "\", \"" + nearlyFull + "\");",
       "Http.post(\"" + address + "\", \"" + nearlyFull + "\", \"\", \"a=1\");",
   };
   for (const std::string& call : calls)
   {
      // Drops the output captured so far, so that the last line read after the call belongs to
      // that call.
      takeLines();
      eval(call.c_str());
      const std::vector<std::string> lines = takeLines();
      ASSERT_FALSE(lines.empty()) << call.substr(0, 40);
      EXPECT_EQ(lines.back().rfind("HTTPObject::", 0), 0u) << lines.back();
      EXPECT_NE(lines.back().find(" - the request is longer than 8191 bytes and is not sent"),
                std::string::npos)
          << lines.back();
   }

   // None of them connected: the first connection the listener sees is the next request's.
   eval(("Http.get(\"" + address + "\", \"/short\");").c_str());
   int accepted = -1;
   ASSERT_TRUE(pumpUntil(
       [&]
       {
          if (accepted < 0)
             accepted = accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
          return accepted >= 0;
       }));
   close(listening);
   PeerSocket peer(accepted);
   ASSERT_TRUE(pumpUntil([&] { return peer.received().find("\r\n\r\n") != std::string::npos; }));
   EXPECT_EQ(peer.received().rfind("GET /short HTTP/1.1\r\n", 0), 0u) << peer.received().substr(0, 60);
}

namespace
{
/// A CGI page that lighttpd must send in chunks: the Host header it was asked with and 150
/// numbered lines go out, then, in the middle of line 150, the page waits (ten seconds at most)
/// until the file 'go' exists; then come the rest of the 300 lines and a last line without its
/// end. Its length is not known when its start is sent.
std::string chunkedPage(const std::string& go)
{
   // The path is pasted between single quotes in the shell script, so it must not contain one. The
   // wait is bounded by 1000 sleeps of 0.01 seconds, which lets the page end even if the test
   // fails before creating the file.
   return "printf 'Content-Type: text/plain\\r\\n\\r\\n'\n"
          "printf 'HOST %s\\n' \"$HTTP_HOST\"\n"
          "i=0\n"
          "while [ $i -lt 150 ]; do printf 'line %d of a page in chunks\\n' $i; i=$((i+1)); done\n"
          "printf 'line 150 of a pa'\n"
          "n=0\n"
          "while [ ! -e '" +
          go +
          "' ] && [ $n -lt 1000 ]; do sleep 0.01; n=$((n+1)); done\n"
          "printf 'ge in chunks\\n'\n"
          "i=151\n"
          "while [ $i -lt 300 ]; do printf 'line %d of a page in chunks\\n' $i; i=$((i+1)); done\n"
          "printf 'no line end'\n";
}

std::string chunkedPageBody(const std::string& host)
{
   std::string body = "[HOST " + host + "]";
   for (int i = 0; i < 300; i++)
      body += "[line " + std::to_string(i) + " of a page in chunks]";
   return body + "[no line end]<closed>";
}
} // namespace

// Fetches the same page under several address forms, checking the Host header each one produces
// and that chunks are joined without a trace.
TEST_F(TCPObjectTest, HTTPObjectGetsAChunkedPageAndNamesAnIPv6HostFromLighttpd)
{
   WebTest::Lighttpd server;
   ASSERT_TRUE(server.running());
   VL2Test::TempFolder scratch;
   const std::string go = scratch.file("go");
   server.serve("page.cgi", chunkedPage(go));
   const std::string port = std::to_string(server.port());
   eval("function Http::onLine(%this, %line) { $lines = $lines @ \"[\" @ %line @ \"]\"; }"
        "function Http::onDisconnect(%this) { $lines = $lines @ \"<closed>\"; }"
        "new HTTPObject(Http);");
   struct Case
   {
      std::string address;
      std::string host;
   };
   std::vector<Case> cases = {{"127.0.0.1:" + port, "127.0.0.1"}, {"IP:127.0.0.1:" + port, "127.0.0.1"}};
   // The IPv6 case is added only where the machine supports it, so the test still covers IPv4
   // elsewhere.
   if (WebTest::Lighttpd::ipv6Available())
      cases.push_back({"[::1]:" + port, "[::1]:" + port});
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.address);
      // The file left by the previous round would let the page run through without its pause.
      std::remove(go.c_str());
      eval("$lines = \"\";");
      eval(("Http.get(\"" + c.address + "\", \"/page.cgi\");").c_str());
      ASSERT_TRUE(pumpUntil([&] { return variable("lines").find("[line 149 ") != std::string::npos; }));
      scratch.write("go", "");
      ASSERT_TRUE(pumpUntil([&] { return variable("lines").find("<closed>") != std::string::npos; }));
      const std::string lines = variable("lines");
      EXPECT_EQ(lines.rfind("[HTTP/1.1 200 OK]", 0), 0u) << lines.substr(0, 200);
      EXPECT_NE(lines.find("[Transfer-Encoding: chunked]"), std::string::npos) << lines.substr(0, 200);
      // The empty line that ends the headers is logged as "[]"; the offset of 2 below skips it, so
      // the comparison covers the body up to the close.
      const size_t body = lines.find("[][HOST ");
      ASSERT_NE(body, std::string::npos) << lines.substr(0, 300);
      EXPECT_EQ(lines.substr(body + 2), chunkedPageBody(c.host));
   }
}

// Feeds prepared responses straight into the object, which allows block boundaries that a real
// connection could not guarantee.
TEST_F(TCPObjectTest, HTTPObjectTakesChunkFramingOutHoweverTheBytesArrive)
{
   eval("function Http::onLine(%this, %line) { $lines = $lines @ \"[\" @ %line @ \"]\"; }"
        "new HTTPObject(Http);");
   HTTPObject* http = Sim::lookupObjectOf<HTTPObject>("Http");
   ASSERT_NE(http, nullptr);
   struct Case
   {
      const char* what;
      std::string response;
      const char* lines;
   };
   const std::string chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
   // In the first case the chunks hold "ab\ncd" and "ef\ng\n", so "cd" and "ef" join to one line,
   // and the trailer is not delivered. Without the chunked header, or when the size is not
   // hexadecimal, the bytes pass through as ordinary lines.
   const Case cases[] = {
       {"lines across chunks, an extension and a trailer",
        chunkedHead + "5\r\nab\ncd\r\n5;name=x\r\nef\ng\n\r\n0\r\nExpires: never\r\n\r\n",
        "[HTTP/1.1 200 OK][Transfer-Encoding: chunked][][ab][cdef][g]"},
       {"upper-case sizes and bare line feeds",
        "HTTP/1.1 200 OK\ntransfer-encoding: Chunked\n\nA\n0123456789\n1\n\n\n0\n\n",
        "[HTTP/1.1 200 OK][transfer-encoding: Chunked][][0123456789]"},
       {"an interim answer first", "HTTP/1.1 100 Continue\r\n\r\n" + chunkedHead + "3\r\nok\n\r\n0\r\n\r\n",
        "[HTTP/1.1 100 Continue][][HTTP/1.1 200 OK][Transfer-Encoding: chunked][][ok]"},
       {"a body that is not chunked", "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n5\r\nab\n",
        "[HTTP/1.1 200 OK][Content-Length: 6][][5][ab]"},
       {"a size that is not hex", chunkedHead + "zz\r\nrest\n",
        "[HTTP/1.1 200 OK][Transfer-Encoding: chunked][][zz][rest]"},
   };
   for (const Case& c : cases)
   {
      // Pieces of one byte split every size line and line end, 3 and 7 fall at shifting places,
      // and 4096 takes each whole response at once.
      for (U32 piece : {1u, 3u, 7u, 4096u})
      {
         SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
         eval("$lines = \"\";");
         // A new request starts a new response.
         http->get("127.0.0.1:1", "/", "");
         const U8* bytes = reinterpret_cast<const U8*>(c.response.data());
         for (U32 at = 0; at < c.response.size();)
         {
            U32 count = std::min<U32>(piece, U32(c.response.size()) - at);
            // One call may use up less than it is given, for example a single line, so the rest is
            // offered again from where it stopped.
            while (count > 0)
            {
               U32 used = http->consumeReceived(bytes + at, count);
               at += used;
               count -= used;
            }
         }
         EXPECT_EQ(variable("lines"), c.lines);
      }
   }
   http->disconnect();
}

// Names and IPv4 addresses lose their port and any "IP:" prefix. An IPv6 address is written in
// brackets with its port, and 28000 is filled in when the address names none.
TEST(HTTPObjectHostTest, IPv6LiteralsKeepTheirBracketsAndPort)
{
   struct Case
   {
      const char* address;
      const char* host;
   } cases[] = {
       {"www.example.com:80", "www.example.com"},
       {"127.0.0.1:8080", "127.0.0.1"},
       {"IP:10.0.0.1:80", "10.0.0.1"},
       {"localhost", "localhost"},
       {"[::1]:8080", "[::1]:8080"},
       {"IP6:[fe80::1]:81", "[fe80::1]:81"},
       {"[::1]", "[::1]:28000"},
       {"2001:db8::2", "[2001:db8::2]:28000"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(HTTPObject::hostHeaderFor(c.address).chars(), c.host) << c.address;
}

// The size argument limits the output and leaves room for a whole escape: with 5 only "ab" is
// written, and with 6 the blank still becomes "%20" but the "b" after it is dropped. Byte 0x7f
// passes unchanged, while bytes from 0x80 up are escaped.
TEST(HTTPObjectUrlEncodeTest, EscapesItsOwnSetAndStopsShortOfTheEnd)
{
   struct Case
   {
      const char* text;
      U32 size;
      const char* expected;
   } cases[] = {
       {"/a b?x=1&y=2:3", 64, "/a%20b?x=1&y=2:3"},
       {"\"#$%'+-_~", 64, "%22%23%24%25%27%2B%2D%5F%7E"},
       {"\t\x7f\xc3\xa9", 64, "%09\x7f%C3%A9"},
       {"abcdef", 5, "ab"},
       {"a b", 6, "a%20"},
       // Every '%' is escaped, one that reads like an escape too.
       {"a%20b%2fc%C3%A9", 64, "a%2520b%252fc%25C3%25A9"},
       {"50%", 64, "50%25"},
       {"%4", 64, "%254"},
       {"%zz%2", 64, "%25zz%252"},
   };
   for (const Case& c : cases)
   {
      char out[64];
      HTTPObject::urlEncode(out, c.text, c.size);
      EXPECT_STREQ(out, c.expected) << c.text;
   }
}

// The same exported functions are called twice, first before the engine counts as initialized and
// then after. The first round must log an error and have no effect, which the second round relies
// on.
TEST_F(TCPObjectTest, TheExportsWaitForTheEngineAndThenActAsTheMethods)
{
   const struct
   {
      const char* binding;
      const char* prototype;
   } prototypes[] = {
       {"fnTCPObject_connect", "virtual void connect(const char* address)"},
       {"fnTCPObject_disconnect", "virtual void disconnect()"},
       {"fnTCPObject_listen", "virtual void listen(U32 port)"},
       {"fnTCPObject_send", "virtual void send(const char* data)"},
       {"fnHTTPObject_get",
        "virtual void get(const char* Address, const char* requirstURI, const char* query)"},
       {"fnHTTPObject_post",
        "virtual void post(const char* Address, const char* requirstURI, const char* query, "
        "const char* post)"},
   };
   // The text is compared exactly, parameter names and their spelling included.
   for (const auto& p : prototypes)
      EXPECT_STREQ(ConsoleTest::exportPrototype(p.binding), p.prototype) << p.binding;

   // Widens byte by byte, which is correct for the plain ASCII addresses used here.
   auto connect = [](TCPObject* object, const std::string& address)
   {
      const std::u16string wide(address.begin(), address.end());
      ConsoleTest::callMethodExport<void, void(const char*)>("fnTCPObject_connect", object, wide.c_str());
   };
   auto send = [](TCPObject* object, const char16_t* text)
   { ConsoleTest::callMethodExport<void, void(const char*)>("fnTCPObject_send", object, text); };
   auto listen = [](TCPObject* object, U32 port)
   { ConsoleTest::callMethodExport<void, void(U32)>("fnTCPObject_listen", object, port); };
   auto disconnect = [](TCPObject* object)
   { ConsoleTest::callMethodExport<void, void()>("fnTCPObject_disconnect", object); };
   auto get = [](HTTPObject* object, const std::string& address)
   {
      const std::u16string wide(address.begin(), address.end());
      ConsoleTest::callMethodExport<void, void(const char*, const char*, const char*)>(
          "fnHTTPObject_get", object, wide.c_str(), u"/page", u"");
   };

   TCPObject* line = Sim::lookupObjectOf<TCPObject>("Line");
   eval("new HTTPObject(Http); new TCPObject(Server);");
   HTTPObject* http = Sim::lookupObjectOf<HTTPObject>("Http");
   TCPObject* server = Sim::lookupObjectOf<TCPObject>("Server");
   ASSERT_TRUE(line && http && server);

   U16 port = 0;
   int listening = PeerSocket::listener(&port);
   const std::string address = "127.0.0.1:" + std::to_string(port);
   const U16 serverPort = PeerSocket::freePort();
   mCapture.clear();
   connect(line, address);
   listen(server, serverPort);
   send(line, u"early");
   disconnect(line);
   get(http, address);
   ConsoleTest::callMethodExport<void, void(const char*, const char*, const char*, const char*)>(
       "fnHTTPObject_post", http, u"127.0.0.1:1", u"/form", u"", u"a=1");
   // Each refused call must have logged an error under its own name.
   for (const char* name : {"TCPObject::connect", "TCPObject::listen", "TCPObject::send",
                            "TCPObject::disconnect", "HTTPObject::get", "HTTPObject::post"})
      EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                               std::string("EngineAPI: Engine not initialized when calling ") + name))
          << name;
   // Emptied here so that the last check of the test covers just the messages after this point.
   mCapture.clear();
   EXPECT_FALSE(line->getSocket().isValid());
   EXPECT_FALSE(server->getSocket().isValid());
   EXPECT_FALSE(http->getSocket().isValid());

   // From here to the end of the test the exports see an initialized engine.
   ConsoleTest::EngineInitializedScope initialized;
   eval("$pref::Net::BindAddress = \"127.0.0.1\";");
   listen(server, serverPort);
   EXPECT_TRUE(server->getSocket().isValid());
   PeerSocket client(PeerSocket::connectTo(serverPort));
   EXPECT_TRUE(client.valid()) << "the export's listener takes connections";
   eval("$pref::Net::BindAddress = \"\";");

   connect(line, address);
   // The listener was already open during the refused calls, so the first connection waiting on it
   // must be this one.
   const int accepted = acceptWhen(listening, [&] { return variable("events") == "connected "; });
   ASSERT_GE(accepted, 0);
   PeerSocket peer(accepted);
   send(line, u"hello\n");
   // An exact match also shows that the refused "early" was not kept in a queue and sent now.
   EXPECT_TRUE(pumpUntil([&] { return peer.received() == "hello\n"; }));
   disconnect(line);
   // The object gives up its socket at once, before any network pass; the peer sees the end only
   // after passes have run.
   EXPECT_FALSE(line->getSocket().isValid());
   EXPECT_TRUE(pumpUntil([&] { return peer.ended(); }));

   // The empty query counts as none: no "?" follows the path.
   get(http, address);
   // No event is awaited because the HTTPObject has no script callbacks here; accepting the
   // connection is enough.
   const int httpAccepted = acceptWhen(listening, [] { return true; });
   ASSERT_GE(httpAccepted, 0);
   PeerSocket httpPeer(httpAccepted);
   EXPECT_TRUE(pumpUntil([&] { return httpPeer.received().find("\r\n\r\n") != std::string::npos; }));
   EXPECT_EQ(httpPeer.received().rfind("GET /page HTTP/1.1\r\nHost: 127.0.0.1\r\n", 0), 0u)
       << httpPeer.received();
   close(listening);
   // None of the calls made after initialization may have logged anything.
   EXPECT_TRUE(mCapture.all().empty());
}
