/*
 * Connects the socket manager to a local line server and checks what it reports to its callback.
 * The callback turns each report into a short text in a log. The test thread polls the log until
 * an expected entry appears and then compares the whole list, so the order and number of reports
 * count as well. The manager has to be started before it can connect and stopped afterwards, which
 * the fixture does around each test.
 */
#include "social/socketManager.h"

#include "social/ircTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
using IRCTest::pollUntil;

/// Writes every report of the manager into a log.
class RecordingCallback : public tiNet::ConnectionCallback
{
public:
   void onConnect(tiNet::Connection*) override { log.add("connect"); }
   void onDisconnect(tiNet::Connection*) override { log.add("disconnect"); }
   bool onLine(tiNet::Connection* connection) override
   {
      log.add(std::string("line:") + connection->line);
      // Answering true asks for the connection to be closed. The check for an empty closeOn is
      // needed because an empty line from the server would otherwise match it.
      return !closeOn.empty() && closeOn == connection->line;
   }
   bool onIdle(tiNet::Connection*) override
   {
      log.add("idle");
      // Agrees to the closing of the idle connection.
      return true;
   }
   void onConnectFailed() override { log.add("failed"); }

   IRCTest::EventLog log;
   /// A line whose delivery asks the manager to close the connection; none when empty.
   std::string closeOn;
};

class SocketManagerTest : public ::testing::Test
{
protected:
   void SetUp() override { ASSERT_TRUE(tiNet::SocketManager::start()); }
   void TearDown() override
   {
      // A call to stop may answer false at first, so it is repeated until it succeeds. It also
      // succeeds for a test that has stopped the manager itself.
      EXPECT_TRUE(pollUntil([] { return tiNet::SocketManager::stop(); }));
   }

   tiNet::Connection* connect()
   {
      tiNet::Connection* connection =
          tiNet::SocketManager::connect("127.0.0.1", server.port(), callback.ptr());
      // Waits until the server has the client, so that what the test sends next has somewhere to
      // go. The pointer may be null, which the callers check.
      EXPECT_TRUE(server.waitForClient());
      return connection;
   }
   bool waitFor(const std::string& entry)
   {
      return pollUntil([&] { return recorder()->log.contains(entry); });
   }

   IRCTest::LineServer server;
   tiNet::ConnectionCallbackRef callback{new RecordingCallback()};
   // The cast needs no check, since the fixture creates no other kind of callback.
   RecordingCallback* recorder() { return static_cast<RecordingCallback*>(callback.ptr()); }
};
} // namespace

TEST_F(SocketManagerTest, BytesBecomeLinesWhateverPiecesTheyArriveIn)
{
   ASSERT_NE(connect(), nullptr);
   // These two pieces form one line, while the next send holds two lines.
   server.send("PI");
   server.send("NG :1\r\n");
   server.send("bare\nline\r\n");
   // Only the newline ends a line; a carriage return is dropped wherever it stands, which turns
   // this into "xy".
   server.send("x\ry\n");
   server.send("\n");
   // Too long for one line: the first 511 characters are delivered as a line, and the remaining 89
   // follow as another.
   server.send(std::string(600, 'a') + "\n");
   server.send("end\n");
   ASSERT_TRUE(waitFor("line:end"));
   std::vector<std::string> expected = {"connect",
                                        "line:PING :1",
                                        "line:bare",
                                        "line:line",
                                        "line:xy",
                                        "line:",
                                        "line:" + std::string(511, 'a'),
                                        "line:" + std::string(89, 'a'),
                                        "line:end"};
   EXPECT_EQ(recorder()->log.entries(), expected);
}

TEST_F(SocketManagerTest, EveryWayAConnectionEndsIsReportedOnce)
{
   // The server closing.
   ASSERT_NE(connect(), nullptr);
   server.closeClient();
   ASSERT_TRUE(waitFor("disconnect"));

   // A close from another thread while the read thread waits on the socket.
   tiNet::Connection* connection = connect();
   ASSERT_NE(connection, nullptr);
   connection->socket->close();
   // Waiting for "disconnect" would succeed at once, as the first connection has already logged
   // one. Two connections with two entries each make 4.
   ASSERT_TRUE(pollUntil([&] { return recorder()->log.count() == 4; }));
   EXPECT_EQ(recorder()->log.entries(),
             (std::vector<std::string>{"connect", "disconnect", "connect", "disconnect"}));
}

TEST_F(SocketManagerTest, ALineTheCallbackAnswersWithCloseEndsTheConnection)
{
   // The close request of a line stands even when more lines arrived with it; they are not read.
   recorder()->closeOn = "QUIT";
   ASSERT_NE(connect(), nullptr);
   // All three lines go out in one send, so that b can already have been received when QUIT is
   // answered.
   server.send("a\nQUIT\nb\n");
   ASSERT_TRUE(waitFor("disconnect"));
   EXPECT_TRUE(server.waitForClientGone());
   EXPECT_EQ(recorder()->log.entries(),
             (std::vector<std::string>{"connect", "line:a", "line:QUIT", "disconnect"}));
}

TEST_F(SocketManagerTest, ASilentConnectionIsClosedAfterTwoMinutesOfTheTimeSource)
{
   // Replaces the time source, so that two minutes can pass in one step.
   IRCTest::ManualClock time;
   ASSERT_NE(connect(), nullptr);
   server.sendLine("hello");
   // The line has to be delivered before the clock jumps, so that its arrival does not fall after
   // the jump.
   ASSERT_TRUE(waitFor("line:hello"));
   time.clock.advanceMilliseconds(tiNet::SocketManager::IdleMilliseconds);
   EXPECT_TRUE(waitFor("disconnect"));
   EXPECT_TRUE(server.waitForClientGone());
   EXPECT_EQ(recorder()->log.entries(),
             (std::vector<std::string>{"connect", "line:hello", "idle", "disconnect"}));
}

TEST_F(SocketManagerTest, FailuresToConnectAreReportedWithoutAConnection)
{
   // A host name that does not resolve (rejected before any look-up), and a closed port.
   EXPECT_EQ(tiNet::SocketManager::connect("bad host name", server.port(), callback.ptr()), nullptr);
   IRCTest::ClosedLoopbackPort closed;
   EXPECT_EQ(tiNet::SocketManager::connect("127.0.0.1", closed.port(), callback.ptr()), nullptr);
   EXPECT_EQ(recorder()->log.entries(), (std::vector<std::string>{"failed", "failed"}));

   // Without a read thread nothing is reported.
   ASSERT_TRUE(pollUntil([] { return tiNet::SocketManager::stop(); }));
   EXPECT_EQ(tiNet::SocketManager::connect("127.0.0.1", server.port(), callback.ptr()), nullptr);
   EXPECT_EQ(recorder()->log.count(), 2u);
}

TEST_F(SocketManagerTest, ConnectionsStillOpenAtStopAreToldTheyEnded)
{
   ASSERT_NE(connect(), nullptr);
   // Neither side has closed the connection, so the disconnect below comes from stop.
   ASSERT_TRUE(pollUntil([] { return tiNet::SocketManager::stop(); }));
   EXPECT_EQ(recorder()->log.entries(), (std::vector<std::string>{"connect", "disconnect"}));
   EXPECT_TRUE(server.waitForClientGone());
}

namespace
{
// Linux lists each thread of a process as a directory under /proc/self/task, so counting the
// entries counts the threads.
size_t threadCount()
{
   size_t count = 0;
   for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
      count++;
   return count;
}
} // namespace

TEST_F(SocketManagerTest, TheReadThreadStartsWithTheFirstConnection)
{
   // Started and stopped without a connection, no thread ran: stop has nothing to wait for.
   const size_t started = threadCount();
   EXPECT_TRUE(tiNet::SocketManager::stop());
   EXPECT_EQ(threadCount(), started);

   // The first connection starts the thread, which delivers what arrives.
   ASSERT_TRUE(tiNet::SocketManager::start());
   EXPECT_EQ(threadCount(), started);
   ASSERT_NE(connect(), nullptr);
   EXPECT_EQ(threadCount(), started + 1);
   server.sendLine("hello");
   ASSERT_TRUE(waitFor("line:hello"));
   EXPECT_EQ(recorder()->log.entries(), (std::vector<std::string>{"connect", "line:hello"}));
}
