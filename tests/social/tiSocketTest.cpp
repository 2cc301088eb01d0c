/*
 * Runs the socket class over real loopback connections. One test lets two threads write to one
 * shared socket and checks that no line is torn; the other takes a single connection from listen
 * and accept through a cut formatted write to the peer's close.
 */
#include "social/tiSocket.h"

#include "social/ircTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

TEST(TiSocket, LinesFromTwoWritersArriveWholeWhileThePeerIsSlow)
{
   IRCTest::LineServer server;
   tiNet::Socket socket;
   ASSERT_TRUE(socket.connect("127.0.0.1", server.port()));
   ASSERT_TRUE(server.waitForClient());

   // Enough data to fill the socket buffers many times over, so writers meet a full buffer.
   const int linesEach = 3000;
   auto writer = [&](char letter)
   {
      for (int i = 0; i < linesEach; i++)
      {
         // A line looks like "a17:" followed by 400 times a, so bytes of the other writer inside
         // it would show in the comparison below.
         std::string line(1, letter);
         line.append(std::to_string(i)).append(":").append(400, letter).append("\r\n");
         EXPECT_EQ(socket.write(line.data(), S32(line.size())), S32(line.size()));
      }
   };
   std::thread a(writer, 'a');
   std::thread b(writer, 'b');
   a.join();
   b.join();
   // The writes can return before the server has read the last lines, so the count is polled.
   ASSERT_TRUE(IRCTest::pollUntil([&] { return server.lines().size() == size_t(2 * linesEach); }));
   for (const std::string& line : server.lines())
   {
      size_t colon = line.find(':');
      ASSERT_NE(colon, std::string::npos) << line;
      EXPECT_EQ(line.substr(colon + 1), std::string(400, line[0])) << line;
   }
}

TEST(TiSocket, ListenAcceptReadAndTheCutOfFormattedLines)
{
   tiNet::Socket listener;
   unsigned short port = IRCTest::freeLoopbackPort();
   ASSERT_TRUE(listener.listen(port));
   std::unique_ptr<tiNet::Socket> accepted;
   std::thread acceptor([&] { accepted.reset(listener.accept()); });
   tiNet::Socket client;
   ASSERT_TRUE(client.connect("127.0.0.1", port));
   acceptor.join();
   ASSERT_TRUE(accepted);

   char address[64];
   EXPECT_STREQ(accepted->getPeerAddress(address, sizeof(address)), "127.0.0.1");
   EXPECT_EQ(client.writef("%s", std::string(600, 'x').c_str()), 511);
   // Larger than the 511 bytes read and zeroed, so the text ends in a zero when std::string is
   // built from it.
   char received[600] = {};
   EXPECT_EQ(accepted->read(received, 511), 511);
   EXPECT_EQ(std::string(received), std::string(511, 'x'));

   // A peer close ends a blocking read early with what came.
   client.write("ab", 2);
   client.close();
   EXPECT_FALSE(client.isOpen());
   EXPECT_EQ(accepted->read(received, 10), 2);
   EXPECT_FALSE(accepted->isOpen());
}
