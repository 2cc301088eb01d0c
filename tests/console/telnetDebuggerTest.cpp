#include "console/telnetDebugger.h"

#include "console/codeBlock.h"
#include "console/scriptTestSupport.h"
#include "console/telnetTestSupport.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

using TelnetTest::LoopbackClient;
using TelnetTest::pumpUntil;

namespace
{
// Line 3 starts a statement that goes on over line 4; dbgOuter calls the native stand-in for the
// interpreter's break hook on line 9.
const char* const kScript = "function dbgAdd(%a, %b)\n"
                            "{\n"
                            "   %c = %a +\n"
                            "      %b;\n"
                            "   return %c;\n"
                            "}\n"
                            "function dbgOuter()\n"
                            "{\n"
                            "   dbgTestBreak();\n"
                            "   return 1;\n"
                            "}\n";

/// The line dbgTestBreak reports to the debugger as reached.
U32 gBreakLine = 0;

/// What the interpreter does at an armed line: tells the debugger which line it reached.
void breakHere(SimObject*, S32, const char**)
{
   CodeBlock* code = CodeBlock::findLoaded(ConsoleTest::intern("dbgtest.cs"));
   TelnetDebugger::instance()->onBreakOpcode(code, gBreakLine);
}

class TelnetDebuggerTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptFixture::SetUp();
      static bool registered = false;
      if (!registered)
      {
         Con::addVoidCommand(nullptr, "dbgTestBreak", breakHere, "", 1, 1);
         registered = true;
      }
      mCode = new CodeBlock();
      mCode->compileAndRun("dbgtest.cs", kScript, false);
      mMain = new CodeBlock();
      mPort = TelnetTest::freeLoopbackPort();
      mDebugger = std::make_unique<TelnetDebugger>();
      mDebugger->configure(mPort, "pw", false);
   }
   void TearDown() override
   {
      mDebugger.reset();
      mCode->unlinkLoaded();
      mMain->unlinkLoaded();
      ScriptFixture::TearDown();
   }

   /// A client that has logged in.
   std::unique_ptr<LoopbackClient> attach()
   {
      auto client = std::make_unique<LoopbackClient>(mPort);
      EXPECT_EQ(exchange(*client, "pw\n", "PASS Connected.\r\n"), "PASS Connected.\r\n");
      return client;
   }
   std::string exchange(LoopbackClient& client, const std::string& line, const std::string& expected)
   {
      client.send(line);
      pumpUntil(*mDebugger, client, [&]() { return client.received().size() >= expected.size(); });
      return client.take();
   }
   /// Sets a breakpoint, then takes the break opcodes out of the code again: the stops of these tests
   /// come from dbgTestBreak alone, whether or not the interpreter reports armed lines itself.
   void setBreakpoint(LoopbackClient& client, const char* command)
   {
      exchange(client, command, "");
      disarmCode();
   }
   void disarmCode()
   {
      for (CodeBlock* code = CodeBlock::firstLoaded(); code; code = code->nextFile)
         code->disarmAllBreakpoints();
   }
   /// Runs dbgOuter from the top level of a second file, so every frame has a file.
   void runOuter() { mMain->compileAndRun("dbgmain.cs", "dbgOuter();\n", false); }

   TelnetTest::ManualClock mClock;
   StrongRefPtr<CodeBlock> mCode;
   StrongRefPtr<CodeBlock> mMain;
   int mPort = 0;
   std::unique_ptr<TelnetDebugger> mDebugger;
};
} // namespace

TEST_F(TelnetDebuggerTest, TheVersionIsPublishedAndTheListenerIsOnLoopback)
{
   EXPECT_EQ(std::string(Con::readVariable("$dbgVersion")), "2");
   EXPECT_EQ(TelnetTest::listeningAddress(mPort), "0100007F");
}

TEST_F(TelnetDebuggerTest, AWrongPasswordIsRefusedAndTheConnectionClosed)
{
   LoopbackClient client(mPort);
   EXPECT_EQ(exchange(client, "nope\n", "PASS WrongPassword.\r\n"), "PASS WrongPassword.\r\n");
   client.receive(50);
   EXPECT_TRUE(client.closedByServer());
   EXPECT_EQ(mDebugger->state(), TelnetDebugger::NotConnected);
   bool logged = false;
   for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
   {
      logged = logged || line.text.find("Debugger login failed from IP:127.0.0.1:") == 0;
      EXPECT_EQ(line.text.find("nope"), std::string::npos);
   }
   EXPECT_TRUE(logged);
}

TEST_F(TelnetDebuggerTest, ConsoleLinesReachTheClientOnlyAfterItsPassword)
{
   LoopbackClient client(mPort);
   pumpUntil(*mDebugger, client, [&]() { return mDebugger->state() == TelnetDebugger::PasswordWait; });
   Con::normalPrintf("before");
   EXPECT_EQ(exchange(client, "pw\n", "PASS Connected.\r\n"), "PASS Connected.\r\n");
   Con::normalPrintf("after");
   client.receiveAtLeast(12);
   EXPECT_EQ(client.take(), "COUT after\r\n");
   EXPECT_TRUE(mDebugger->isConnected());
   EXPECT_EQ(eval("return dbgIsConnected();"), "1");
}

TEST_F(TelnetDebuggerTest, BreakpointsMoveToTheNextBreakableLine)
{
   auto client = attach();
   EXPECT_EQ(exchange(*client, "BRKSET dbgtest.cs 4 false 1 true\n", "BRKMOV dbgtest.cs 4 5\r\n"),
             "BRKMOV dbgtest.cs 4 5\r\n");
   EXPECT_EQ(exchange(*client, "BRKSET dbgtest.cs 4 false 1 true\n", "BRKCLR dbgtest.cs 4\r\n"),
             "BRKCLR dbgtest.cs 4\r\n");
   EXPECT_EQ(exchange(*client, "BRKSET dbgtest.cs 40 false 1 true\n", "BRKCLR dbgtest.cs 40\r\n"),
             "BRKCLR dbgtest.cs 40\r\n");
}

TEST_F(TelnetDebuggerTest, AStopReportsEveryFrameAndWaitsForContinue)
{
   auto client = attach();
   gBreakLine = 9;
   setBreakpoint(*client, "BRKSET dbgtest.cs 9 false 1 true\n");
   // Sent ahead: the stop reads it from inside its wait.
   client->send("CONTINUE\n");
   runOuter();
   client->receiveAtLeast(
       std::string("BREAK dbgtest.cs 9 dbgOuter dbgmain.cs 1 <none>\r\nRUNNING\r\n").size());
   EXPECT_EQ(client->take(), "BREAK dbgtest.cs 9 dbgOuter dbgmain.cs 1 <none>\r\nRUNNING\r\n");
}

TEST_F(TelnetDebuggerTest, ConditionsAndPassCountsDecideWhenToStop)
{
   auto client = attach();
   gBreakLine = 9;
   setBreakpoint(*client, "BRKSET dbgtest.cs 9 false 3 $DbgStop\n");
   eval("$DbgStop = 0;");
   for (int i = 0; i < 5; i++)
      runOuter();
   client->receive(20);
   EXPECT_EQ(client->take(), "");

   eval("$DbgStop = 1;");
   runOuter();
   runOuter();
   client->receive(20);
   EXPECT_EQ(client->take(), "");
   client->send("CONTINUE\n");
   runOuter();
   client->receiveAtLeast(5);
   EXPECT_EQ(client->take().substr(0, 5), "BREAK");
}

TEST_F(TelnetDebuggerTest, AOneShotBreakpointIsGoneAfterItsStop)
{
   auto client = attach();
   gBreakLine = 9;
   setBreakpoint(*client, "BRKSET dbgtest.cs 9 true 1 true\n");
   client->send("CONTINUE\n");
   runOuter();
   client->receiveAtLeast(5);
   client->take();
   runOuter();
   client->receive(20);
   EXPECT_EQ(client->take(), "");
}

TEST_F(TelnetDebuggerTest, StepInStopsAtTheNextStatementAnywhere)
{
   auto client = attach();
   gBreakLine = 2;
   EXPECT_EQ(exchange(*client, "STEPIN\n", "RUNNING\r\n"), "RUNNING\r\n");
   disarmCode();
   client->send("CONTINUE\n");
   runOuter();
   client->receiveAtLeast(5);
   EXPECT_EQ(client->take().substr(0, 5), "BREAK");
}

TEST_F(TelnetDebuggerTest, EvaluationsAnswerWithTheirTagAndEmptyResultsAsTwoQuotes)
{
   auto client = attach();
   EXPECT_EQ(exchange(*client, "EVAL t1 0 1 + 2\n", "EVALOUT t1 3\r\n"), "EVALOUT t1 3\r\n");
   EXPECT_EQ(exchange(*client, "EVAL t2 5 \"\"\n", "EVALOUT t2 \"\"\r\n"), "EVALOUT t2 \"\"\r\n");
}

TEST_F(TelnetDebuggerTest, FilesAndTheirBreakableLinesAreListed)
{
   auto client = attach();
   std::string files = exchange(*client, "FILELIST\n", "FILELISTOUT dbgtest.cs\r\n");
   EXPECT_EQ(files.find("FILELISTOUT "), 0u);
   EXPECT_NE(files.find("dbgtest.cs"), std::string::npos);
   std::string lines = exchange(*client, "BREAKLIST dbgtest.cs\n", "BREAKLISTOUT dbgtest.cs");
   EXPECT_EQ(lines.find("BREAKLISTOUT dbgtest.cs "), 0u);
   EXPECT_EQ(exchange(*client, "BREAKLIST nothere.cs\n", "DBGERR No such file!\r\n"),
             "DBGERR No such file!\r\n");
}

TEST_F(TelnetDebuggerTest, UnknownAndUnsupportedCommandsAreAnswered)
{
   auto client = attach();
   EXPECT_EQ(exchange(*client, "HELLO\n", "DBGERR Invalid command(HELLO\n)!\r\n"),
             "DBGERR Invalid command(HELLO\n)!\r\n");
   EXPECT_EQ(exchange(*client, "BRKVARSET $x 1 true\n", "addVariableBreakpoint\r\n"),
             "addVariableBreakpoint\r\n");
   EXPECT_EQ(exchange(*client, "BRKVARCLR $x\n", "removeVariableBreakpoint\r\n"),
             "removeVariableBreakpoint\r\n");
}

TEST_F(TelnetDebuggerTest, ALineThatNeverEndsDropsTheClientAndTheNextOneStartsClean)
{
   auto client = attach();
   client->send(std::string(TelnetDebugger::LineBufferSize, 'a'));
   pumpUntil(*mDebugger, *client, [&]() { return client->closedByServer(); });
   EXPECT_TRUE(client->closedByServer());
   EXPECT_EQ(mDebugger->state(), TelnetDebugger::NotConnected);

   auto next = attach();
   EXPECT_EQ(exchange(*next, "BRKVARCLR x\n", "removeVariableBreakpoint\r\n"),
             "removeVariableBreakpoint\r\n");
}

TEST_F(TelnetDebuggerTest, ASecondClientIsTurnedAwayAndALoginMustComeWithinThirtySeconds)
{
   LoopbackClient first(mPort);
   pumpUntil(*mDebugger, first, [&]() { return mDebugger->state() == TelnetDebugger::PasswordWait; });
   LoopbackClient second(mPort);
   pumpUntil(*mDebugger, second, [&]() { return second.closedByServer(); });
   EXPECT_TRUE(second.closedByServer());

   mClock.advanceMilliseconds(Telnet::LoginTimeoutMs);
   pumpUntil(*mDebugger, first, [&]() { return first.closedByServer(); });
   EXPECT_TRUE(first.closedByServer());
}

TEST_F(TelnetDebuggerTest, AClientThatGoesAwayDuringAStopLetsExecutionGoOnWithoutBreakpoints)
{
   auto client = attach();
   gBreakLine = 9;
   setBreakpoint(*client, "BRKSET dbgtest.cs 9 false 1 true\n");
   client->shutDown();
   runOuter();
   EXPECT_EQ(mDebugger->state(), TelnetDebugger::NotConnected);

   auto again = attach();
   runOuter();
   again->receive(20);
   EXPECT_EQ(again->take(), "");
}

TEST_F(TelnetDebuggerTest, WaitingForAClientHoldsConfigureUntilContinue)
{
   mDebugger.reset();
   mDebugger = std::make_unique<TelnetDebugger>();
   // Sleeps must not move the clock here, or the login limit would run out while the client starts.
   struct FrozenClock : Platform::ManualTimeSource
   {
      void sleepMilliseconds(U32) override { std::this_thread::yield(); }
   } frozen;
   Platform::setTimeSource(&frozen);
   std::string replies;
   std::thread debuggerClient(
       [&]()
       {
          // The listener opens inside configure: connect until it is there (about two seconds).
          std::unique_ptr<LoopbackClient> client;
          for (int i = 0; i < 2000 && !(client && client->connected()); i++)
          {
             client = std::make_unique<LoopbackClient>(mPort);
             std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          client->send("pw\n");
          client->receiveAtLeast(std::string("PASS Connected.\r\n").size());
          client->send("CONTINUE\n");
          client->receive(50);
          replies = client->take();
       });
   mDebugger->configure(mPort, "pw", true);
   debuggerClient.join();
   Platform::setTimeSource(&mClock);
   EXPECT_TRUE(mDebugger->isConnected());
   EXPECT_EQ(replies, "PASS Connected.\r\n");
}
