#include "console/telnetDebugger.h"

#include "console/codeBlock.h"
#include "console/compiledForm.h"
#include "console/scriptTestSupport.h"
#include "console/telnetTestSupport.h"
#include "platform/platformAssert.h"
#include "platform/platformFilePaths.h"
#include "support/testSupport.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using TelnetTest::LoopbackClient;
using TelnetTest::pumpUntil;

namespace
{
using Lines = std::vector<std::string>;

// Line 3 starts a statement that goes on over line 4; dbgOuter calls dbgAdd on line 9; line 14
// starts with a tagged string, whose instruction rewrites itself the first time it runs; lines 19
// and 20 compare and add a local and a constant (run as one step when no breakpoint is among them);
// line 26 reads and stores a field (its selections run as one step too); dbgFib (lines 29-34) does
// number work only, which runs on an internal code when nothing observes its frames.
const char* const kScript = "function dbgAdd(%a, %b)\n"
                            "{\n"
                            "   %c = %a +\n"
                            "      %b;\n"
                            "   return %c;\n"
                            "}\n"
                            "function dbgOuter(%base)\n"
                            "{\n"
                            "   %sum = dbgAdd(%base, 2);\n"
                            "   $dbgReached = %sum;\n"
                            "}\n"
                            "function dbgTagged()\n"
                            "{\n"
                            "   $dbgTag = 'dbgTagText';\n"
                            "}\n"
                            "function dbgCount()\n"
                            "{\n"
                            "   %i = 0;\n"
                            "   while (%i < 3)\n"
                            "      %i += 1;\n"
                            "   $dbgCounted = %i;\n"
                            "}\n"
                            "function dbgFields(%o)\n"
                            "{\n"
                            "   for (%i = 0; %i < 2; %i++)\n"
                            "      %o.f = %o.f + 1;\n"
                            "   $dbgFielded = %o.f;\n"
                            "}\n"
                            "function dbgFib(%n)\n"
                            "{\n"
                            "   if (%n < 2)\n"
                            "      return %n;\n"
                            "   return dbgFib(%n - 1) + dbgFib(%n - 2);\n"
                            "}\n";

/// The "BREAK" lines of a transcript, without their line ends.
Lines breakReports(const std::string& transcript)
{
   Lines reports;
   for (size_t at = 0; at < transcript.size();)
   {
      const size_t end = transcript.find("\r\n", at);
      if (end == std::string::npos)
         break;
      if (transcript.compare(at, 6, "BREAK ") == 0)
         reports.push_back(transcript.substr(at, end - at));
      at = end + 2;
   }
   return reports;
}

/// A debugger program on a thread of its own, as a person at the debugger: it answers each stop
/// with the next answer (one or more command lines) while the test's thread stays inside the stop.
/// A stop beyond the answers makes it leave, which lets execution go on, so a wrong stop shows in
/// the transcript instead of hanging the test.
class StopAnswerer
{
public:
   StopAnswerer(std::unique_ptr<LoopbackClient> client, Lines answers)
       : mClient(std::move(client)), mAnswers(std::move(answers)), mThread([this]() { answer(); })
   {
   }
   ~StopAnswerer() { stop(); }

   /// Once the script has run: drops the client from the debugger's side and answers everything the
   /// client received up to that close.
   std::string finish(TelnetDebugger& debugger)
   {
      debugger.disconnect();
      stop();
      return mClient->received();
   }

private:
   void stop()
   {
      mDone = true;
      if (mThread.joinable())
         mThread.join();
   }
   void answer()
   {
      size_t answered = 0;
      for (int idle = 0; !mDone && idle < 400 && mClient->receive(5);)
      {
         if (breakReports(mClient->received()).size() <= answered)
         {
            idle++;
            continue;
         }
         if (answered == mAnswers.size())
         {
            mClient->shutDown();
            return;
         }
         mClient->send(mAnswers[answered++]);
         idle = 0;
      }
      // The rest arrives up to the debugger's close: small replies may wait for the acknowledgement
      // of the ones before them.
      for (int round = 0; round < 400 && mClient->receive(5); round++)
      {
      }
   }

   std::unique_ptr<LoopbackClient> mClient;
   Lines mAnswers;
   std::atomic<bool> mDone{false};
   std::thread mThread;
};

class TelnetDebuggerTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptFixture::SetUp();
      mCode = new CodeBlock();
      mCode->compileAndRun("dbgtest.cs", kScript, false);
      mPort = TelnetTest::freeLoopbackPort();
      mDebugger = std::make_unique<TelnetDebugger>();
      mDebugger->configure(mPort, "pw", false);
   }
   void TearDown() override
   {
      mDebugger.reset();
      mCode->unlinkLoaded();
      if (mMain)
         mMain->unlinkLoaded();
      ScriptFixture::TearDown();
   }

   /// A client that has logged in.
   std::unique_ptr<LoopbackClient> attach()
   {
      // A client that went away is noticed by the next tick; only then is a new one taken.
      for (int i = 0; i < 400 && mDebugger->state() != TelnetDebugger::NotConnected; i++)
         mDebugger->tick();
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
   /// A client that has logged in and set the breakpoint, handed to an answerer of the stops.
   std::unique_ptr<StopAnswerer> debugWith(const std::string& breakpoint, Lines answers)
   {
      auto client = attach();
      if (!breakpoint.empty())
         exchange(*client, breakpoint, "");
      return std::make_unique<StopAnswerer>(std::move(client), std::move(answers));
   }
   /// Runs dbgOuter(1) from the top level of a second file, so every frame has a file.
   void runOuter(const char* text = "dbgOuter(1);\n$dbgMainDone = 1;\n")
   {
      mMain = new CodeBlock();
      mMain->compileAndRun("dbgmain.cs", text, false);
   }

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

TEST_F(TelnetDebuggerTest, ScriptsSetThePortAndPasswordAndEachConnectionIsLogged)
{
   const int port = TelnetTest::freeLoopbackPort();
   const std::string portText = std::to_string(port);
   VL2Test::ConsoleCapture console;
   // Without a password nobody could be kept out: the debugger does not listen.
   eval(("dbgSetParameters(" + portText + ", \"\");").c_str());
   EXPECT_TRUE(console.contains("TelnetDebugger::configure - no password: the debugger does not listen"));
   EXPECT_FALSE(LoopbackClient(port).connected());

   eval(("dbgSetParameters(" + portText + ", \"secret\");").c_str());
   LoopbackClient client(port);
   ASSERT_TRUE(client.connected());
   pumpUntil(*mDebugger, client, [&]() { return mDebugger->state() == TelnetDebugger::PasswordWait; });
   EXPECT_TRUE(console.contains("Debugger connection from IP:127.0.0.1:"));
   EXPECT_EQ(exchange(client, "secret\n", "PASS Connected.\r\n"), "PASS Connected.\r\n");
   EXPECT_EQ(eval("return dbgIsConnected();"), "1");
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

TEST_F(TelnetDebuggerTest, StopsReportEveryFrameAndSteppingFollowsTheCalls)
{
   const std::string outer = " dbgOuter dbgmain.cs 1 <none>";
   const std::string inAdd = " dbgAdd dbgtest.cs 9" + outer;
   // The main file calls dbgOuter a second time on its third line.
   const std::string again = " dbgOuter dbgmain.cs 3 <none>";
   struct Case
   {
      const char* breakpoint;
      Lines answers;
      Lines stops;
   };
   const Case cases[] = {
       // Over a call: no stop inside it, the next stop is the caller's next statement.
       {"BRKSET dbgtest.cs 9 false 1 true\n",
        {"STEPOVER\n", "CONTINUE\n", "CONTINUE\n"},
        {"BREAK dbgtest.cs 9" + outer, "BREAK dbgtest.cs 10" + outer, "BREAK dbgtest.cs 9" + again}},
       // Into the call, over the rest of a statement that spans two lines, out to the caller.
       {"BRKSET dbgtest.cs 9 false 1 true\n",
        {"STEPIN\n", "STEPOVER\n", "STEPOUT\n", "CONTINUE\n", "CONTINUE\n"},
        {"BREAK dbgtest.cs 9" + outer, "BREAK dbgtest.cs 3" + inAdd, "BREAK dbgtest.cs 5" + inAdd,
         "BREAK dbgtest.cs 10" + outer, "BREAK dbgtest.cs 9" + again}},
       // Over a function's last statement to its end (the declaration's line), then into the
       // caller; out of the outermost frame runs to the next breakpoint.
       {"BRKSET dbgtest.cs 10 false 1 true\n",
        {"STEPOVER\n", "STEPOVER\n", "STEPOUT\n", "CONTINUE\n"},
        {"BREAK dbgtest.cs 10" + outer, "BREAK dbgtest.cs 7" + outer, "BREAK dbgmain.cs 2 <none>",
         "BREAK dbgtest.cs 10" + again}},
   };
   for (const Case& test : cases)
   {
      SCOPED_TRACE(test.answers.size());
      eval("$dbgReached = \"\"; $dbgMainDone = \"\";");
      auto debugger = debugWith(test.breakpoint, test.answers);
      runOuter("dbgOuter(1);\n$dbgMainDone = 1;\ndbgOuter(1);\n");
      EXPECT_EQ(breakReports(debugger->finish(*mDebugger)), test.stops);
      // The instructions under the break opcodes ran as if none had been there.
      EXPECT_EQ(eval("return $dbgReached;"), "3");
      EXPECT_EQ(eval("return $dbgMainDone;"), "1");
   }
}

TEST_F(TelnetDebuggerTest, ABreakpointStaysOnAnInstructionThatRewritesItself)
{
   auto debugger = debugWith("BRKSET dbgtest.cs 14 false 1 true\n", {"CONTINUE\n", "CONTINUE\n"});
   runOuter("dbgTagged();\ndbgTagged();\n");
   EXPECT_EQ(breakReports(debugger->finish(*mDebugger)),
             (Lines{"BREAK dbgtest.cs 14 dbgTagged dbgmain.cs 1 <none>",
                    "BREAK dbgtest.cs 14 dbgTagged dbgmain.cs 2 <none>"}));
   EXPECT_EQ(eval("return $dbgTag;").substr(0, 1), "\x01");
}

TEST_F(TelnetDebuggerTest, ABreakpointOnALocalPlusAConstantStopsAtEveryPass)
{
   // Each pass of the loop stops on line 20 and sees the local before the addition.
   auto debugger =
       debugWith("BRKSET dbgtest.cs 20 false 1 true\n",
                 {"EVAL a 0 %i\nCONTINUE\n", "EVAL b 0 %i\nCONTINUE\n", "EVAL c 0 %i\nCONTINUE\n"});
   runOuter("dbgCount();\n");
   const std::string transcript = debugger->finish(*mDebugger);
   EXPECT_EQ(breakReports(transcript), Lines(3, "BREAK dbgtest.cs 20 dbgCount dbgmain.cs 1 <none>"));
   for (const char* reply : {"EVALOUT a 0\r\n", "EVALOUT b 1\r\n", "EVALOUT c 2\r\n"})
      EXPECT_NE(transcript.find(reply), std::string::npos) << reply << " in " << transcript;
   EXPECT_EQ(eval("return $dbgCounted;"), "3");
}

TEST_F(TelnetDebuggerTest, ALoopThatRanWithoutBreakpointsStopsInItsBodyAndAfterIt)
{
   // The first call runs the loop without any breakpoint; the second stops in its body at every
   // pass, and after it with the local's final value.
   eval("dbgCount();");
   auto debugger = debugWith("BRKSET dbgtest.cs 20 false 1 true\nBRKSET dbgtest.cs 21 false 1 true\n",
                             {"EVAL a 0 %i\nCONTINUE\n", "EVAL b 0 %i\nCONTINUE\n", "EVAL c 0 %i\nCONTINUE\n",
                              "EVAL d 0 %i\nCONTINUE\n"});
   runOuter("dbgCount();\n");
   const std::string transcript = debugger->finish(*mDebugger);
   Lines expected(3, "BREAK dbgtest.cs 20 dbgCount dbgmain.cs 1 <none>");
   expected.push_back("BREAK dbgtest.cs 21 dbgCount dbgmain.cs 1 <none>");
   EXPECT_EQ(breakReports(transcript), expected);
   for (const char* reply : {"EVALOUT a 0\r\n", "EVALOUT b 1\r\n", "EVALOUT c 2\r\n", "EVALOUT d 3\r\n"})
      EXPECT_NE(transcript.find(reply), std::string::npos) << reply << " in " << transcript;
   EXPECT_EQ(eval("return $dbgCounted;"), "3");
}

TEST_F(TelnetDebuggerTest, ABreakpointOnAFieldStoreStopsAtEveryPassBeforeTheStore)
{
   // The first call runs without a breakpoint; the second stops at each pass and sees the field
   // as it was before the pass.
   eval("$dbgFieldObject = new ScriptObject(); $dbgFieldObject.f = 5; dbgFields($dbgFieldObject);");
   auto debugger = debugWith("BRKSET dbgtest.cs 26 false 1 true\n",
                             {"EVAL a 0 %o.f\nCONTINUE\n", "EVAL b 0 %o.f\nCONTINUE\n"});
   runOuter("dbgFields($dbgFieldObject);\n");
   const std::string transcript = debugger->finish(*mDebugger);
   EXPECT_EQ(breakReports(transcript), Lines(2, "BREAK dbgtest.cs 26 dbgFields dbgmain.cs 1 <none>"));
   for (const char* reply : {"EVALOUT a 7\r\n", "EVALOUT b 8\r\n"})
      EXPECT_NE(transcript.find(reply), std::string::npos) << reply << " in " << transcript;
   EXPECT_EQ(eval("%r = $dbgFielded SPC $dbgFieldObject.f; $dbgFieldObject.delete(); return %r;"), "9 9");
}

TEST_F(TelnetDebuggerTest, ABreakpointInANumericFunctionStopsInEveryFrameWithItsLocals)
{
   const U32 runs = ScriptMachine::sWholeRuns;
   auto debugger = debugWith("BRKSET dbgtest.cs 32 false 1 true\n",
                             {"EVAL a 0 %n\nEVAL b 1 %n\nCONTINUE\n", "EVAL c 0 %n\nCONTINUE\n",
                              "EVAL d 0 %n\nEVAL e 1 %n\nCONTINUE\n"});
   runOuter("$dbgFibResult = dbgFib(3);\n");
   const std::string transcript = debugger->finish(*mDebugger);
   const std::string inFib = " dbgFib dbgtest.cs 33";
   EXPECT_EQ(breakReports(transcript),
             Lines({"BREAK dbgtest.cs 32" + inFib + " dbgFib dbgmain.cs 1 <none>",
                    "BREAK dbgtest.cs 32" + inFib + inFib + " dbgFib dbgmain.cs 1 <none>",
                    "BREAK dbgtest.cs 32" + inFib + inFib + " dbgFib dbgmain.cs 1 <none>"}));
   // The second operand is called first: dbgFib(1) from dbgFib(3), then dbgFib(0) and dbgFib(1)
   // from dbgFib(2).
   for (const char* reply :
        {"EVALOUT a 1\r\n", "EVALOUT b 3\r\n", "EVALOUT c 0\r\n", "EVALOUT d 1\r\n", "EVALOUT e 2\r\n"})
      EXPECT_NE(transcript.find(reply), std::string::npos) << reply << " in " << transcript;
   EXPECT_EQ(eval("return $dbgFibResult;"), "2");
   EXPECT_EQ(ScriptMachine::sWholeRuns, runs);
}

TEST_F(TelnetDebuggerTest, ANumericFunctionRunsFastUntilAClientStepsThroughIt)
{
   // Listening, no client: the debugger costs the run nothing, and loops run on the loop code.
   U32 runs = ScriptMachine::sWholeRuns;
   runOuter("$dbgFibResult = dbgFib(10);\n");
   EXPECT_EQ(eval("return $dbgFibResult;"), "55");
   EXPECT_GT(ScriptMachine::sWholeRuns, runs);
   const U32 loops = ScriptMachine::sLoopRuns;
   runOuter("dbgCount();\n");
   EXPECT_EQ(eval("return $dbgCounted;"), "3");
   EXPECT_GT(ScriptMachine::sLoopRuns, loops);

   // A client with a one-shot breakpoint steps line by line through every frame, as before.
   runs = ScriptMachine::sWholeRuns;
   auto debugger =
       debugWith("BRKSET dbgtest.cs 31 true 1 true\n", {"STEPOVER\n", "STEPIN\n", "STEPIN\n", "CONTINUE\n"});
   runOuter("$dbgFibResult = dbgFib(2);\n");
   const std::string inFib = " dbgFib dbgtest.cs 33";
   const std::string main = " dbgFib dbgmain.cs 1 <none>";
   EXPECT_EQ(breakReports(debugger->finish(*mDebugger)),
             Lines({"BREAK dbgtest.cs 31" + main, "BREAK dbgtest.cs 33" + main,
                    "BREAK dbgtest.cs 31" + inFib + main, "BREAK dbgtest.cs 32" + inFib + main}));
   EXPECT_EQ(eval("return $dbgFibResult;"), "1");
   EXPECT_EQ(ScriptMachine::sWholeRuns, runs);
}

TEST_F(TelnetDebuggerTest, EvaluationsDuringAStopSeeTheChosenFrame)
{
   auto debugger =
       debugWith("BRKSET dbgtest.cs 5 false 1 true\n",
                 {"EVAL t1 0 %a + %b\nEVAL t2 1 %base\nEVAL t3 9 %base\nEVAL t4 3 %base\nCONTINUE\n"});
   runOuter();
   const std::string transcript = debugger->finish(*mDebugger);
   // Three frames: a number past them is the outermost one; the number equal to the count names
   // no frame and evaluates in a frame of its own.
   for (const char* reply :
        {"EVALOUT t1 3\r\n", "EVALOUT t2 1\r\n", "EVALOUT t3 \"\"\r\n", "EVALOUT t4 \"\"\r\n"})
      EXPECT_NE(transcript.find(reply), std::string::npos) << reply << " in " << transcript;
   EXPECT_EQ(eval("return $dbgReached;"), "3");
}

TEST_F(TelnetDebuggerTest, ConditionsAndPassCountsDecideWhenToStop)
{
   auto debugger = debugWith("BRKSET dbgtest.cs 9 false 3 $DbgStop\n", {"CONTINUE\n"});
   // A false condition neither stops nor counts a pass.
   eval("$DbgStop = 0;");
   for (int i = 0; i < 5; i++)
      runOuter();
   // The condition holds from here: the third time stops.
   eval("$DbgStop = 1;");
   for (int i = 0; i < 3; i++)
      runOuter();
   EXPECT_EQ(breakReports(debugger->finish(*mDebugger)),
             Lines{"BREAK dbgtest.cs 9 dbgOuter dbgmain.cs 1 <none>"});
}

TEST_F(TelnetDebuggerTest, AOneShotBreakpointIsGoneAfterItsStop)
{
   auto debugger = debugWith("BRKSET dbgtest.cs 9 true 1 true\n", {"CONTINUE\n"});
   runOuter();
   runOuter();
   EXPECT_EQ(breakReports(debugger->finish(*mDebugger)).size(), 1u);
}

TEST_F(TelnetDebuggerTest, BreakpointsAreClearedOneAtATimeOrAllAtOnce)
{
   auto client = attach();
   // The unsupported command's reply tells that every line before it was handled.
   const std::string handled = "removeVariableBreakpoint\r\n";
   exchange(*client,
            "BRKSET dbgtest.cs 9 false 1 true\nBRKSET dbgtest.cs 10 false 1 true\n"
            "BRKCLR dbgtest.cs 9\nBRKVARCLR x\n",
            handled);
   StopAnswerer debugger(std::move(client), {"BRKCLRALL\nCONTINUE\n"});
   runOuter();
   runOuter();
   EXPECT_EQ(breakReports(debugger.finish(*mDebugger)),
             Lines{"BREAK dbgtest.cs 10 dbgOuter dbgmain.cs 1 <none>"});
   EXPECT_EQ(eval("return $dbgReached;"), "3");
}

TEST_F(TelnetDebuggerTest, BreakNextStopsAtTheNextStatementWithoutAReply)
{
   auto client = attach();
   EXPECT_EQ(exchange(*client, "BRKNEXT\nBRKVARCLR x\n", "removeVariableBreakpoint\r\n"),
             "removeVariableBreakpoint\r\n");
   StopAnswerer debugger(std::move(client), {"CONTINUE\n"});
   runOuter();
   EXPECT_EQ(breakReports(debugger.finish(*mDebugger)), Lines{"BREAK dbgmain.cs 1 <none>"});
}

TEST_F(TelnetDebuggerTest, ConsoleInputFromTheClientRunsAsTypedAndItsOutputComesBack)
{
   eval("$dbgTyped = \"\";");
   auto client = attach();
   EXPECT_EQ(exchange(*client, "CEVAL $dbgTyped = 2 + 3; echo(\"typed\" @ $dbgTyped);\nBRKVARCLR x\n",
                      "removeVariableBreakpoint\r\n"),
             "removeVariableBreakpoint\r\n");
   // Typed input waits for the simulation's next event pass, like a line typed at the console.
   EXPECT_EQ(eval("return $dbgTyped;"), "");
   Sim::advanceTime(0);
   EXPECT_EQ(eval("return $dbgTyped;"), "5");
   pumpUntil(*mDebugger, *client,
             [&]() { return client->received().find("COUT typed5\r\n") != std::string::npos; });
   EXPECT_NE(client->take().find("COUT typed5\r\n"), std::string::npos);
}

TEST_F(TelnetDebuggerTest, DisconnectingFromScriptsDropsTheClientAndItsBreakpoints)
{
   auto client = attach();
   exchange(*client, "BRKSET dbgtest.cs 9 false 1 true\nBRKVARCLR x\n", "removeVariableBreakpoint\r\n");
   EXPECT_EQ(eval("return dbgIsConnected();"), "1");
   eval("dbgDisconnect();");
   // Still attached, the stop below would wait for this client for ever.
   ASSERT_EQ(eval("return dbgIsConnected();"), "0");
   pumpUntil(*mDebugger, *client, [&]() { return client->closedByServer(); });
   EXPECT_TRUE(client->closedByServer());

   auto debugger = debugWith("", {});
   runOuter();
   EXPECT_EQ(breakReports(debugger->finish(*mDebugger)), Lines{});
   EXPECT_EQ(eval("return $dbgReached;"), "3");
}

TEST_F(TelnetDebuggerTest, StepInStopsAtTheNextStatementAnywhere)
{
   auto client = attach();
   EXPECT_EQ(exchange(*client, "STEPIN\n", "RUNNING\r\n"), "RUNNING\r\n");
   StopAnswerer debugger(std::move(client), {"CONTINUE\n"});
   // The file is loaded after the step began: its lines are armed as it arrives.
   runOuter();
   EXPECT_EQ(breakReports(debugger.finish(*mDebugger)), Lines{"BREAK dbgmain.cs 1 <none>"});
}

TEST_F(TelnetDebuggerTest, BreakpointsSetBeforeTheirFileLoadsAreMovedOrRefusedAsItLoads)
{
   const char* const late = "function dbgLate()\n"
                            "{\n"
                            "   $dbgLate = 1;\n"
                            "\n"
                            "   $dbgLate = 2;\n"
                            "\n"
                            "   $dbgLate = 3;\n"
                            "}\n";
   auto client = attach();
   const std::string handled = "removeVariableBreakpoint\r\n";
   // Nothing is known of the file yet: every breakpoint is taken as given, without a reply.
   EXPECT_EQ(exchange(*client,
                      "BRKSET dbglate.cs 3 false 1 true\nBRKSET dbglate.cs 5 false 1 true\n"
                      "BRKSET dbglate.cs 4 false 1 true\nBRKSET dbglate.cs 6 false 1 true\n"
                      "BRKSET dbglate.cs 9 false 1 true\nBRKVARCLR x\n",
                      handled),
             handled);
   // Newest first: past the last line is refused, a blank line moves to the next statement, and
   // one that would move onto another breakpoint is refused for its own line.
   StrongRefPtr<CodeBlock> code = new CodeBlock();
   code->compileAndRun("dbglate.cs", late, false);
   const std::string onLoad =
       "BRKCLR dbglate.cs 9\r\nBRKMOV dbglate.cs 6 7\r\nBRKCLR dbglate.cs 4\r\n" + handled;
   EXPECT_EQ(exchange(*client, "BRKVARCLR x\n", onLoad), onLoad);
   // Breakable lines as gaps and runs in code order: the statements, then the function's end on
   // its declaration's line, a gap back up the file that must read as a negative number.
   EXPECT_EQ(exchange(*client, "BREAKLIST dbglate.cs\n", "BREAKLISTOUT dbglate.cs 4 2 1 1 1 1 1 -7 1\r\n"),
             "BREAKLISTOUT dbglate.cs 4 2 1 1 1 1 1 -7 1\r\n");

   StopAnswerer debugger(std::move(client), {"CONTINUE\n", "CONTINUE\n", "CONTINUE\n"});
   eval("dbgLate();");
   EXPECT_EQ(
       breakReports(debugger.finish(*mDebugger)),
       (Lines{"BREAK dbglate.cs 3 dbgLate <none> 0 <none>", "BREAK dbglate.cs 5 dbgLate <none> 0 <none>",
              "BREAK dbglate.cs 7 dbgLate <none> 0 <none>"}));
   code->unlinkLoaded();
}

TEST_F(TelnetDebuggerTest, ABreakpointInAnExecutedScriptFileStopsThere)
{
   VL2Test::TempFolder folder;
   folder.write("dbgexec.cs", "$dbgExecStart = 1;\n"
                              "function dbgExecFn(%x)\n"
                              "{\n"
                              "   $dbgExecSeen = %x;\n"
                              "}\n"
                              "dbgExecFn(7);\n"
                              "$dbgExecEnd = $dbgExecSeen + 1;\n");
   const std::string savedMain = Platform::mainScriptDirectory();
   Platform::setMainScriptDirectory(folder.path().c_str());

   // Set before the file is loaded: the brace line moves to the function's first statement then.
   auto debugger = debugWith("BRKSET dbgexec.cs 3 false 1 true\n", {"EVAL x 0 %x\nCONTINUE\n"});
   const std::string path = folder.file("dbgexec.cs");
   const char* argv[] = {"exec", path.c_str()};
   EXPECT_EQ(std::string(Con::executeFunction(2, argv)), "1");
   const std::string transcript = debugger->finish(*mDebugger);
   EXPECT_EQ(breakReports(transcript), Lines{"BREAK dbgexec.cs 4 dbgExecFn dbgexec.cs 6 <none>"});
   EXPECT_NE(transcript.find("BRKMOV dbgexec.cs 3 4\r\n"), std::string::npos) << transcript;
   EXPECT_NE(transcript.find("EVALOUT x 7\r\n"), std::string::npos) << transcript;
   EXPECT_EQ(eval("return $dbgExecEnd;"), "8");

   if (CodeBlock* loaded = CodeBlock::findLoaded(ConsoleTest::intern("dbgexec.cs")))
      loaded->unlinkLoaded();
   Platform::setMainScriptDirectory(savedMain.c_str());
}

TEST_F(TelnetDebuggerTest, AFailingAssertBreaksIntoTheAttachedDebugger)
{
   /// Asks for a break, as a person choosing to debug would.
   struct BreakingAssertHandler : PlatformAssert
   {
      bool handleAssert(Type, const char*, U32, const char*) override { return true; }
   };
   auto debugger = debugWith("", {"CONTINUE\n"});
   PlatformAssert::uninstall();
   PlatformAssert::install(new BreakingAssertHandler());
   Con::evaluateScript("$dbgAsserted = 0;\nassert(0, \"broken\");\n$dbgAsserted = 1;\n", false,
                       "dbgassert.cs");
   VL2Test::installTestAssertHandler();
   EXPECT_EQ(breakReports(debugger->finish(*mDebugger)), Lines{"BREAK dbgassert.cs 2 <none>"});
   EXPECT_EQ(eval("return $dbgAsserted;"), "1");
   if (CodeBlock* loaded = CodeBlock::findLoaded(ConsoleTest::intern("dbgassert.cs")))
      loaded->unlinkLoaded();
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
   exchange(*client, "BRKSET dbgtest.cs 9 false 1 true\n", "");
   client->shutDown();
   runOuter();
   EXPECT_EQ(mDebugger->state(), TelnetDebugger::NotConnected);
   EXPECT_EQ(eval("return $dbgReached;"), "3");

   auto debugger = debugWith("", {});
   runOuter();
   EXPECT_EQ(breakReports(debugger->finish(*mDebugger)), Lines{});
}

TEST_F(TelnetDebuggerTest, WaitingForAClientHoldsConfigureUntilContinueOrStepIn)
{
   // Sleeps must not move the clock here, or the login limit would run out while the client starts.
   struct FrozenClock : Platform::ManualTimeSource
   {
      void sleepMilliseconds(U32) override { std::this_thread::yield(); }
   } frozen;
   // Either command only releases the wait: it sends no reply.
   for (const char* release : {"CONTINUE\n", "STEPIN\n"})
   {
      SCOPED_TRACE(release);
      mDebugger.reset();
      mDebugger = std::make_unique<TelnetDebugger>();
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
             client->send(release);
             client->receive(50);
             replies = client->take();
          });
      mDebugger->configure(mPort, "pw", true);
      debuggerClient.join();
      Platform::setTimeSource(&mClock);
      EXPECT_TRUE(mDebugger->isConnected());
      EXPECT_EQ(replies, "PASS Connected.\r\n");
   }
   mCode->disarmAllBreakpoints();
}
