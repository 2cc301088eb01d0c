/*
 * Runs a TelnetConsole on a free loopback port and talks to it through real client sockets in the
 * same thread. Nothing moves by itself: the console works when it is ticked, so the helpers
 * alternate between pumping the console and reading the client until the expected bytes have
 * arrived or they give up. Script lines that a client sends are queued and take effect once
 * runQueuedInput has run. Login delays and timeouts follow a manual clock that the tests advance,
 * so they need no real waiting.
 */
#include "console/telnetConsole.h"

#include "console/scriptTestSupport.h"
#include "console/telnetTestSupport.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using TelnetTest::LoopbackClient;
using TelnetTest::pumpUntil;

namespace
{
// The length is given because the greeting ends in a zero byte, which a plain C string would lose:
// 47 characters of text and the zero make 48.
const std::string kGreeting("Korvex Telnet Remote Console\r\n\r\nEnter Password:\0", 48);
const char* const kPrompt = "%> ";

// Each test gets its own port and starts the console itself, since the passwords and the echo
// setting differ between tests. The prompt is a global script variable, so it is saved, set to a
// known text and put back.
class TelnetConsoleTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptFixture::SetUp();
      mSavedPrompt = Con::readVariable("Con::Prompt");
      Con::writeVariable("Con::Prompt", kPrompt);
      mPort = TelnetTest::freeLoopbackPort();
   }
   void TearDown() override
   {
      // The console goes before the prompt is restored and the script environment is torn down, so
      // it never runs without them.
      mConsole.reset();
      Con::writeVariable("Con::Prompt", mSavedPrompt.c_str());
      ScriptFixture::TearDown();
   }

   /// Starts a console on the test's port.
   void start(const char* consolePassword = "secret", const char* listenPassword = "look", bool echo = false)
   {
      // A new object is made for each start, because configuring an existing console again on the
      // same port keeps its old passwords.
      mConsole = std::make_unique<TelnetConsole>();
      mConsole->configure(mPort, consolePassword, listenPassword, echo);
   }
   /// A client that has read the greeting.
   std::unique_ptr<LoopbackClient> connect()
   {
      auto client = std::make_unique<LoopbackClient>(mPort);
      // The wait ends on the byte count, and the comparison below checks the content. Taking the
      // greeting leaves the client's buffer empty, so later waits count from zero.
      EXPECT_TRUE(
          pumpUntil(*mConsole, *client, [&]() { return client->received().size() >= kGreeting.size(); }));
      EXPECT_EQ(client->take(), kGreeting);
      return client;
   }
   /// Sends a line and pumps until the client has received 'expected' (or gives up).
   std::string exchange(LoopbackClient& client, const std::string& line, const std::string& expected)
   {
      client.send(line);
      // Only the length of 'expected' is used here, so a wrong answer of the same length also ends
      // the wait. Callers that care about the text compare the returned string.
      pumpUntil(*mConsole, client, [&]() { return client.received().size() >= expected.size(); });
      return client.take();
   }
   /// Runs the console input queued for the main thread.
   void runQueuedInput() { Sim::advanceTime(0); }

   TelnetTest::ManualClock mClock;
   int mPort = 0;
   std::unique_ptr<TelnetConsole> mConsole;
   std::string mSavedPrompt;
};
} // namespace

TEST_F(TelnetConsoleTest, TheConsoleListensOnLoopbackAndGreetsWithItsZeroByte)
{
   start();
   EXPECT_TRUE(mConsole->isListening());
   EXPECT_EQ(TelnetTest::listeningAddress(mPort), "0100007F");
   auto client = connect();
   bool announced = false;
   for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
      announced = announced || line.text.find("Telnet connection from IP:127.0.0.1:") == 0;
   EXPECT_TRUE(announced);
   // Nothing of the console reaches a client before its password.
   Con::normalPrintf("not for strangers");
   client->receive(20);
   EXPECT_EQ(client->take(), "");
}

TEST_F(TelnetConsoleTest, FullAccessRunsLinesAndReceivesTheirOutput)
{
   start();
   auto client = connect();
   EXPECT_EQ(exchange(*client, "secret\n", std::string("\r\n") + kPrompt), std::string("\r\n") + kPrompt);
   EXPECT_EQ(exchange(*client, "echo(\"x\");\n", std::string("echo(\"x\");\r\n") + kPrompt),
             std::string("echo(\"x\");\r\n") + kPrompt);
   runQueuedInput();
   client->receiveAtLeast(4);
   // Console output reaches the client with a zero byte before the line end, so "x" arrives as
   // four bytes. The explicit length keeps the zero in the expected string.
   EXPECT_EQ(client->take(), std::string("x\0\r\n", 4));
}

TEST_F(TelnetConsoleTest, AListenOnlyClientSeesOutputButItsLinesDoNotRun)
{
   start();
   auto client = connect();
   EXPECT_EQ(exchange(*client, "look\n", "\r\nConnected.\r\n"), "\r\nConnected.\r\n");
   // A listen-only client gets a bare line end, without the echoed line or a prompt. The variable
   // read below stays empty, so the line was dropped and not merely delayed.
   EXPECT_EQ(exchange(*client, "$TelnetRan = 1;\n", "\r\n"), "\r\n");
   runQueuedInput();
   EXPECT_EQ(std::string(Con::readVariable("$TelnetRan")), "");
   Con::normalPrintf("for listeners");
   client->receiveAtLeast(16);
   EXPECT_EQ(client->take(), std::string("for listeners\0\r\n", 16));
}

TEST_F(TelnetConsoleTest, ThreeWrongPasswordsEndTheConnectionAndAreLoggedWithoutTheirText)
{
   start();
   auto client = connect();
   const std::string nope = "Nope... try agian.\r\nEnter Password:";
   EXPECT_EQ(exchange(*client, "guess1\n", nope), nope);
   // A failed login makes the address wait, so the clock has to move before the next line is read.
   // 1000 ms is enough after the first failure, and 2000 ms is given after the second.
   mClock.advanceMilliseconds(1000);
   EXPECT_EQ(exchange(*client, "guess2\n", nope), nope);
   mClock.advanceMilliseconds(2000);
   EXPECT_EQ(exchange(*client, "guess3\n", "Too many tries... cya."), "Too many tries... cya.");
   client->receive(50);
   EXPECT_TRUE(client->closedByServer());
   EXPECT_EQ(mConsole->clientCount(), 0u);

   U32 failures = 0;
   for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
   {
      // "guess" is common to the three passwords tried, so this one search would find any of them
      // in the log.
      EXPECT_EQ(line.text.find("guess"), std::string::npos) << line.text;
      if (line.text.find("Telnet login failed from IP:127.0.0.1") == 0)
         failures++;
   }
   EXPECT_EQ(failures, 3u);
}

TEST_F(TelnetConsoleTest, AFailedLoginMakesTheAddressWait)
{
   start();
   auto first = connect();
   exchange(*first, "wrong\n", "Nope... try agian.\r\nEnter Password:");

   // A new connection from the waiting address is closed at once.
   LoopbackClient second(mPort);
   pumpUntil(*mConsole, second, [&]() { return second.closedByServer(); });
   EXPECT_TRUE(second.closedByServer());
   EXPECT_EQ(second.take(), "");

   // The first client's next attempt is read only once the wait is over.
   first->send("secret\n");
   // The ticks give the console several chances to read the line while the clock stands still. An
   // empty answer then shows that it is held back by the wait, not by slow delivery.
   for (int i = 0; i < 5; i++)
   {
      mConsole->tick();
      first->receive(5);
   }
   EXPECT_EQ(first->take(), "");
   mClock.advanceMilliseconds(1000);
   pumpUntil(*mConsole, *first, [&]() { return first->received().size() >= 2 + std::strlen(kPrompt); });
   EXPECT_EQ(first->take(), std::string("\r\n") + kPrompt);
}

TEST_F(TelnetConsoleTest, AClientThatDoesNotLogInIsDroppedAfterThirtySeconds)
{
   start();
   auto client = connect();
   // One millisecond short of the limit the client must still be connected. The single millisecond
   // added below completes the 30000.
   mClock.advanceMilliseconds(29999);
   mConsole->tick();
   client->receive(5);
   EXPECT_FALSE(client->closedByServer());
   mClock.advanceMilliseconds(1);
   pumpUntil(*mConsole, *client, [&]() { return client->closedByServer(); });
   EXPECT_TRUE(client->closedByServer());
}

TEST_F(TelnetConsoleTest, AnEmptyPasswordTurnsItsAccessOff)
{
   start("", "look");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "TelnetConsole::configure - no console password: full access is off"));
   auto client = connect();
   // An empty line must not count as a match for the empty console password. It is refused like
   // any wrong one, while the listen password keeps the port open.
   EXPECT_EQ(exchange(*client, "\n", "Nope... try agian.\r\nEnter Password:"),
             "Nope... try agian.\r\nEnter Password:");

   // The assignment destroys the first console, so its port is released before the new one is
   // configured. With both passwords empty there is nothing to log in to, and the console does not
   // listen.
   mConsole = std::make_unique<TelnetConsole>();
   mConsole->configure(mPort, "", "", false);
   EXPECT_FALSE(mConsole->isListening());
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "TelnetConsole::configure - no listen password: read-only access is off"));
}

TEST_F(TelnetConsoleTest, ConfiguringTheSamePortAgainKeepsThePasswords)
{
   start();
   mConsole->configure(mPort, "other", "other", false);
   auto client = connect();
   EXPECT_EQ(exchange(*client, "secret\n", std::string("\r\n") + kPrompt), std::string("\r\n") + kPrompt);
}

TEST_F(TelnetConsoleTest, ALongLineIsCutAt511Characters)
{
   start();
   auto client = connect();
   exchange(*client, "secret\n", std::string("\r\n") + kPrompt);
   // The assignment ends at character 511; the one after it is past the cut and never runs.
   std::string line = "$TelnetCut = \"";
   line += std::string(511 - line.size() - 2, 'x') + "\";";
   ASSERT_EQ(line.size(), 511u);
   client->send(line + "$TelnetCut = \"whole\";\n");
   pumpUntil(*mConsole, *client, [&]() { return client->received().find(kPrompt) != std::string::npos; });
   runQueuedInput();
   // The statement has 14 characters before the value and 2 after it, so 511 - 16 = 495 remain.
   // Had the second assignment run, the value would be "whole", with a size of 5.
   EXPECT_EQ(std::string(Con::readVariable("$TelnetCut")).size(), 511u - 16u);
}

TEST_F(TelnetConsoleTest, WithoutRemoteEchoTypedCharactersComeBackOnlyWithTheLineFeed)
{
   start("secret", "look", false);
   auto client = connect();
   for (char c : std::string("secret"))
   {
      client->send(std::string(1, c));
      mConsole->tick();
      client->receive(5);
   }
   // Six characters were sent and read one at a time, and nothing came back. After the line feed
   // the answer is a line end and the prompt, so the password itself is never shown.
   EXPECT_EQ(client->take(), "");
   EXPECT_EQ(exchange(*client, "\n", std::string("\r\n") + kPrompt), std::string("\r\n") + kPrompt);
}

TEST_F(TelnetConsoleTest, TheConsoleFunctionConfiguresTheModulesConsole)
{
   start();
   TelnetConsole* console = TelnetConsole::instance();
   ASSERT_EQ(console, mConsole.get());
   // Port 0 turns listening off. The script function acts on the console returned by instance(),
   // which is the fixture's own.
   eval("telnetSetParameters(0, \"a\", \"b\");");
   EXPECT_FALSE(mConsole->isListening());
}

TEST_F(TelnetConsoleTest, NegotiationFromAClientIsTakenOutOfItsLines)
{
   start("secret", "look", true);
   auto client = connect();
   const std::string iac = "\xFF";
   // What a telnet program sends on connecting (DO ECHO, WILL window size with its size in a
   // subnegotiation, DO suppress go-ahead), split inside sequences, around the password.
   const std::vector<std::string> pieces = {
       iac + "\xFD\x01" + iac, "\xFB\x1F" + iac + std::string("\xFA\x1F\x00\x50", 4),
       std::string("\x00\x18", 2) + iac + "\xF0sec", "ret" + iac + "\xFD", "\x03\n"};
   for (const std::string& piece : pieces)
   {
      client->send(piece);
      mConsole->tick();
      client->receive(5);
   }
   pumpUntil(*mConsole, *client, [&]() { return client->received().find(kPrompt) != std::string::npos; });
   // Remote echo is on in this test, yet the password does not come back.
   EXPECT_EQ(client->take(), std::string("\r\n") + kPrompt);

   // A command with a no-operation inside it runs as typed.
   const std::string command = "$TelnetNeg = \"ab\";";
   // The split at 15 falls between the a and the b of the value, so a leftover byte of the
   // sequence would show up in the variable read below.
   client->send(command.substr(0, 15) + iac + "\xF1" + command.substr(15) + "\n");
   pumpUntil(*mConsole, *client, [&]() { return client->received().find(kPrompt) != std::string::npos; });
   EXPECT_EQ(client->take(), command + "\r\n" + kPrompt);
   runQueuedInput();
   EXPECT_EQ(std::string(Con::readVariable("$TelnetNeg")), "ab");

   // A doubled IAC is the data byte 255.
   client->send("x" + iac + iac + "y\n");
   pumpUntil(*mConsole, *client, [&]() { return client->received().find(kPrompt) != std::string::npos; });
   EXPECT_EQ(client->take(), "x\xFFy\r\n" + std::string(kPrompt));
}

TEST_F(TelnetConsoleTest, ANewListenerTakesThePortRightAfterASessionClosed)
{
   start();
   {
      auto client = connect();
      exchange(*client, "secret\n", std::string("\r\n") + kPrompt);
      // The engine goes first: its side of the session lingers on the port.
      mConsole.reset();
      client->receive(50);
      EXPECT_TRUE(client->closedByServer());
   }
   start();
   EXPECT_TRUE(mConsole->isListening());
   auto client = connect();
   EXPECT_EQ(exchange(*client, "secret\n", std::string("\r\n") + kPrompt), std::string("\r\n") + kPrompt);
}

TEST_F(TelnetConsoleTest, AListenThatFailsNamesThePort)
{
   // Someone else listens there already.
   int blocker = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
   // The address and port go in network byte order, and they are the ones the console will ask
   // for. The blocker stays open until the checks are done, so the port cannot become free in
   // between.
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   address.sin_port = htons(U16(mPort));
   address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   ASSERT_EQ(bind(blocker, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
   ASSERT_EQ(listen(blocker, 1), 0);
   start();
   EXPECT_FALSE(mConsole->isListening());
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "TelnetConsole::configure - cannot listen on port " +
                                                      std::to_string(mPort) + ": Address already in use"));
   close(blocker);
}
