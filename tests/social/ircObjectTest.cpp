// The IRC client end to end: script objects and handlers against a line server on 127.0.0.1, with
// the read thread, the connect pool and the main thread's event processing all real.

#include "social/ircObject.h"

#include "app/mainLoop.h"
#include "console/scriptObjectTestSupport.h"
#include "core/util/journal/process.h"
#include "platform/threads/threadPool.h"
#include "social/ircGlue.h"
#include "social/ircTestSupport.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

namespace
{
using IRCTest::pollUntil;

// Runs one scripted IRC connection per test against a line server and judges it from the lines the
// server received and from the $irc:: script globals that handlers fill. SetUp builds the script
// objects Info and Irc, with Info pointing at the server's port. A test usually calls
// connectAndRegister, sends server lines, then pumps simulated time until an expected line or
// global shows up. Pumping matters because other threads hand their events to the main thread and
// may wait there for them. A PING answered through sync is the barrier to pass before reading
// results.
class IRCObjectTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      // Kept so that TearDown can put it back. Connects run on the fixture's own pool meanwhile,
      // which lets pumpUntilPoolIdle wait for exactly the work this test started.
      mPreviousPool = ThreadPool::globalPool();
      ThreadPool::setGlobalPool(&mPool);
      ASSERT_TRUE(tiNet::SocketManager::start());
      ASSERT_TRUE(tiCore::createEventRegistry());
      ASSERT_TRUE(tiCore::initCore());
      ASSERT_TRUE(initIRCGlue());
      // The text goes through a printf-style formatter, so a script variable is written %%e and
      // arrives as %e; only %d takes an argument, the port. logEvent joins name, parc and three
      // parameters with bars, so an event with none of them set logs as "IRC.Disconnect||||;".
      Con::evaluateScriptFormatted(
          "$irc::log = \"\"; $irc::defaults = 0; $irc::posts = 0; $irc::failed = 0; $irc::fields = \"\";"
          "$irc::say = \"\";"
          "function onTinyIRCDefaultEvent(%%e) { $irc::defaults++; return 0; }"
          "function logEvent(%%e) { $irc::log = $irc::log @ %%e.eventName @ \"|\" @ %%e.parc @ \"|\" @ "
          "%%e.parv[0] @ \"|\" @ %%e.parv[1] @ \"|\" @ %%e.parv[2] @ \";\"; return 0; }"
          "new IRCConnectInfo(Info) { serverName = \"127.0.0.1\"; port = %d; nickname = \"n\"; "
          "username = \"u\"; userInfo = \"the info\"; };"
          "new IRCObject(Irc);",
          server.port());
   }
   void TearDown() override
   {
      // Asked again and again while pumping, because the read thread can be waiting for the main
      // thread to handle an event and could not end if the main thread merely blocked here.
      EXPECT_TRUE(pumpUntil([] { return tiNet::SocketManager::stop(); }));
      shutdownIRCGlue();
      tiCore::shutdownCore();
      tiCore::destroyEventRegistry();
      ScriptRunTest::ScriptFixture::TearDown();
      // Must happen before the fixture is destroyed: mPool is a member, and the global pointer
      // would otherwise outlive it.
      ThreadPool::setGlobalPool(mPreviousPool);
   }

   /// The value of a script expression.
   std::string ask(const std::string& expression) { return eval(("return " + expression + ";").c_str()); }
   std::string var(const char* name) { return Con::readVariable(name); }
   /// Waits while the main thread keeps handling the events other threads hand it.
   bool pumpUntil(const std::function<bool()>& done)
   {
      // The condition is tested before the first step, so one that already holds handles no events
      // at all. A false answer means the real-time watchdog ran out.
      return pollUntil(done, [] { Sim::advanceTime(1); });
   }
   bool waitForLine(const std::string& line)
   {
      // Searches everything received since the server started, as its lines are not cleared
      // between steps. A line that came earlier therefore satisfies the wait at once.
      return pumpUntil([&] { return server.indexOf(line) >= 0; });
   }
   /// Every line the server sent before has been handled once the client answers this PING.
   bool sync(const std::string& token)
   {
      // Use a token not yet used in the test: a repeated one would match the old PONG and the wait
      // would prove nothing.
      server.sendLine("PING :" + token);
      return waitForLine("PONG :" + token);
   }
   /// What the server received and the console printed, for a failure's message.
   std::string describe()
   {
      // Used as a streamed assertion message, which gtest evaluates only on failure, so the script
      // call at the end does not disturb a passing test.
      std::string text = "server received:";
      for (const std::string& line : server.lines())
         text += "\n  " + line;
      text += "\nconsole:";
      for (const std::string& line : takeLines())
         text += "\n  " + line;
      return text + "\ngetConnInfo: " + ask("Irc.GetConnInfo()");
   }
   /// Connects and completes the registration with the server's replies.
   void connectAndRegister()
   {
      eval("Irc.Connect(Info.getId());");
      ASSERT_TRUE(server.waitForClient()) << describe();
      // USER follows NICK, so once it has arrived both registration lines are in the server's list
      // and the replies can start.
      ASSERT_TRUE(waitForLine("USER u 0 * :the info")) << describe();
      server.sendLine(":srv 001 n :Welcome");
      // The prefix says "srv" while the first parameter after the nickname says "srv.example". The
      // two differ so that a test can tell which one GetServerName reports: it is the parameter.
      server.sendLine(":srv 004 n srv.example ircd-2.0 iw ov");
      server.sendLine(":srv 005 n PREFIX=(ov)@+ CHANTYPES=# NICKLEN=9 EXCEPTS :are supported by this server");
      server.sendLine(":srv 376 n :End of /MOTD command.");
      ASSERT_TRUE(sync("registered"));
   }

   /// Waits, handling events, until the connect pool has run every item it was given.
   bool pumpUntilPoolIdle()
   {
      std::atomic<bool> idle{false};
      // waitForAllItems blocks, and a pool item may itself be waiting for the main thread to
      // handle its event. Waiting on a second thread leaves the main thread free to pump and
      // avoids that deadlock.
      std::thread waiter(
          [&]
          {
             mPool.waitForAllItems();
             idle = true;
          });
      bool done = pumpUntil([&] { return idle.load(); });
      // Needed after a timeout too, since the thread holds references to idle and to the pool.
      waiter.join();
      return done;
   }
   bool printed(const std::string& text)
   {
      // Compares whole lines; a text that is only part of a printed line does not count.
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.text == text)
            return true;
      return false;
   }

   // Listening from construction on, so its port is already known when SetUp writes it into Info.
   IRCTest::LineServer server;

private:
   ThreadPool mPool{"GLOBAL", 2};
   ThreadPool* mPreviousPool = nullptr;
};
} // namespace

TEST_F(IRCObjectTest, RegistrationSendsNickThenUserAndTracksTheServer)
{
   // Registered before connecting, as the event is raised during the connect and registration that
   // follow.
   eval("function onPost(%e) { $irc::posts++; return 0; }"
        "RegisterEventHandler(\"IRC.PostConnect\", 0, 0, \"onPost\");");
   EXPECT_EQ(ask("Irc.ISPendingConnect()"), "0");
   connectAndRegister();
   // Stops the test before the indexing below could run past the end of the list.
   ASSERT_GE(server.lines().size(), 2u);
   EXPECT_EQ(server.lines()[0], "NICK n");
   EXPECT_EQ(server.lines()[1], "USER u 0 * :the info");
   EXPECT_EQ(var("$irc::posts"), "1");
   EXPECT_EQ(ask("Irc.GetNickname()"), "n");
   EXPECT_EQ(ask("Irc.GetServerName()"), "srv.example");
   EXPECT_EQ(ask("Irc.GetIRCdName()"), "ircd-2.0");
   EXPECT_EQ(ask("Irc.GetCapabInt(\"NICKLEN\")"), "9");
   EXPECT_EQ(ask("Irc.GetCapabStr(\"CHANTYPES\")"), "#");
   EXPECT_EQ(ask("Irc.IsCapable(\"EXCEPTS\")"), "0");
   EXPECT_EQ(ask("Irc.IsConnected()"), "1");
   EXPECT_EQ(ask("Irc.ISPendingConnect()"), "0");
   // With an info attached, GetConnInfo answers the id of Irc itself and not that of Info; with
   // none attached it answers 0.
   EXPECT_EQ(ask("Irc.GetConnInfo() == Irc.getId()"), "1");
   EXPECT_EQ(ask("Irc.GetServerAddr()"), "");
   // Unhandled events went to the script's default handler.
   EXPECT_NE(var("$irc::defaults"), "0");
}

TEST_F(IRCObjectTest, APortAbove65535ConnectsToItsLowSixteenBits)
{
   // With a server on port 40000, for example, the field becomes 105536, whose low sixteen bits
   // are 40000 again, so the client still reaches the server.
   eval("Info.port += 65536;");
   connectAndRegister();
   EXPECT_EQ(ask("Irc.IsConnected()"), "1");
   EXPECT_EQ(server.lines()[0], "NICK n");
}

TEST_F(IRCObjectTest, TheServersTextsStayWholeWhileTheReadThreadCopiesThem)
{
   // A line without a prefix takes the server's name on the read thread while scripts read it on
   // the main thread: each side must hold a text of its own (run by the thread sanitizer's tree).
   connectAndRegister();
   // The loop does not wait for the PONGs, so the main thread's reads overlap with the read
   // thread's handling of the PINGs.
   for (int i = 0; i < 200; i++)
   {
      server.sendLine("PING :t" + std::to_string(i));
      ASSERT_EQ(ask("Irc.GetServerName()"), "srv.example") << i;
   }
   // The PINGs are answered in order, so the last PONG shows that all 200 were handled.
   EXPECT_TRUE(waitForLine("PONG :t199")) << describe();
   EXPECT_EQ(ask("Irc.GetNickname()"), "n");
}

TEST_F(IRCObjectTest, ChannelEventsReachScriptHandlersWithTheirFields)
{
   // "IRC.Channel." has 12 characters, so the substring from 12 leaves "UserJoined" and the like.
   // The last field joins the old mode and the old nickname; in the events expected here at most
   // one of them is set. This text is not formatted, so %e stands with a single percent sign.
   eval("function onChannel(%e) { $irc::log = $irc::log @ getSubStr(%e.eventName, 12, 20) @ \":\" @ "
        "%e.channel "
        "@ \":\" @ %e.nickname @ \":\" @ %e.modechar @ \":\" @ %e.oldmodechar @ %e.oldnickname @ \";\"; "
        "return 0; }"
        "foreach$ (%name in \"UserJoined UserLeft NickChange UserModeChange ClearNickList\")"
        "   RegisterEventHandler(\"IRC.Channel.\" @ %name, 0, 0, \"onChannel\");");
   connectAndRegister();
   // The client's own join logs ClearNickList for the channel; its UserJoined comes only with the
   // names list.
   server.sendLine(":n!u@h JOIN #room");
   server.sendLine(":srv 353 n = #room :@n +bob ann");
   server.sendLine(":srv 366 n #room :End of /NAMES list.");
   // Modes take their arguments by position: o goes to ann and v to bob. Ann changes from no mark
   // to @, while bob, who already had +, is still reported with + as both new and old.
   server.sendLine(":op!u@h MODE #room +ov ann bob");
   server.sendLine(":bob!u@h NICK robert");
   server.sendLine(":robert!u@h PART #room");
   server.sendLine(":op!u@h KICK #room n :bye");
   // The channel is gone: a join to it is nobody's business now.
   server.sendLine(":x!u@h JOIN #room");
   // Also makes the absence of events meaningful: the kick and the join after it have been handled
   // by now, and neither may have added to the log.
   ASSERT_TRUE(sync("channels"));
   EXPECT_EQ(var("$irc::log"),
             "ClearNickList:#room:::;UserJoined:#room:n:@:;UserJoined:#room:bob:+:;"
             "UserJoined:#room:ann::;UserModeChange:#room:ann:@:;UserModeChange:#room:bob:+:+;"
             "NickChange:#room:robert:+:bob;UserLeft:#room:robert:+:;");
}

TEST_F(IRCObjectTest, ClientQueriesAndSlashCommands)
{
   eval("RegisterEventHandler(\"IRC.CTCPAction\", 0, 0, \"logEvent\");"
        "function onSay(%e) { $irc::say = %e.parc @ \"|\" @ %e.parv[0] @ \"|\" @ %e.parv[1]; return 0; }"
        "RegisterCommandHandler(\"say\", 0, 1, \"onSay\");");
   connectAndRegister();
   server.sendLine(":ann!a@h PRIVMSG n :\x01VERSION\x01");
   server.sendLine(":ann!a@h PRIVMSG n :\x01PING 99\x01");
   // A PING query without an argument gets no reply, which is why "PONG :queries" directly follows
   // the "PING 99" answer below.
   server.sendLine(":ann!a@h PRIVMSG n :\x01PING\x01");
   // The literal is split because a hex escape takes as many hex digits as follow: the A and C of
   // ACTION would become part of the character.
   server.sendLine(":ann!a@h PRIVMSG #room :\x01"
                   "ACTION waves hello\x01");
   ASSERT_TRUE(sync("queries"));
   std::vector<std::string> lines = server.lines();
   // Counting from the PONG that ended the registration keeps the indexes below independent of how
   // many lines registration took.
   size_t first = size_t(server.indexOf("PONG :registered") + 1);
   ASSERT_GE(lines.size(), first + 3);
   // Only the start is compared, since the rest of the version reply is left open; rfind from
   // position 0 answers 0 just when the line begins with the text. The closing 0x01 is checked
   // separately.
   EXPECT_EQ(lines[first].rfind("NOTICE ann :\x01VERSION TinyIRC Core Version 3.0.0 ", 0), 0u)
       << lines[first];
   EXPECT_EQ(lines[first].back(), '\x01');
   EXPECT_EQ(lines[first + 1], "NOTICE ann :\x01PING 99\x01");
   EXPECT_EQ(lines[first + 2], "PONG :queries");
   EXPECT_EQ(var("$irc::log"), "IRC.CTCPAction|3|ACTION|#room|waves hello;");

   // Text without a leading slash is not a command: the answer is 0 and nothing is sent.
   EXPECT_EQ(ask("Irc.ExecuteSlashCommand(\"hello\")"), "0");
   EXPECT_EQ(ask("Irc.ExecuteSlashCommand(\"/join #game\")"), "1");
   // The registered handler takes this command, so no SAY appears among the sent lines. Without a
   // handler the command goes to the server in capitals, as LongLinesAreCutToTheLineLimit shows.
   ask("Irc.ExecuteSlashCommand(\"/say hello there\")");
   ask("Irc.ExecuteSlashCommand(\"/nick newname\")");
   eval("Irc.SendCTCPRequest(\"bob\", \"PING\", \"123\");");
   eval("Irc.SendCTCPReply(\"bob\", \"PING\", \"123\");");
   eval("Irc.SendCTCPRequest(\"bob\", \"TIME\");");
   eval("Irc.SendRaw(\"PRIVMSG #x :hi\");");
   // This was sent last and TCP keeps the order, so once it arrives the earlier lines are in the
   // list too.
   ASSERT_TRUE(waitForLine("PRIVMSG #x :hi"));
   lines = server.lines();
   // Skips the VERSION reply, the PING reply and "PONG :queries".
   std::vector<std::string> sent(lines.begin() + S32(first) + 3, lines.end());
   EXPECT_EQ(sent, (std::vector<std::string>{"JOIN #game", "NICK newname", "PRIVMSG bob :\x01PING 123\x01",
                                             "NOTICE bob :\x01PING 123\x01", "PRIVMSG bob :\x01TIME\x01",
                                             "PRIVMSG #x :hi"}));
   // The handler gets two parameters: the command word and all the text after it as one piece.
   EXPECT_EQ(var("$irc::say"), "2|say|hello there");
}

// No line the client writes passes 511 bytes with its CR LF. A query cut short keeps its closing
// 0x01, so the peer still reads it as a query.
TEST_F(IRCObjectTest, LongLinesAreCutToTheLineLimit)
{
   connectAndRegister();
   const std::string words(600, 'w');
   eval(("Irc.SendRaw(\"PRIVMSG #x :" + words + "\");").c_str());
   eval(("Irc.SendCTCPRequest(\"bob\", \"PING\", \"" + words + "\");").c_str());
   eval(("Irc.ExecuteSlashCommand(\"/say " + words + "\");").c_str());
   ASSERT_TRUE(sync("cut"));
   std::vector<std::string> lines = server.lines();
   const size_t first = size_t(server.indexOf("PONG :registered") + 1);
   // Three cut lines and the PONG. The exact count shows that the cut-off remainder is dropped and
   // not sent as a line of its own.
   ASSERT_EQ(lines.size(), first + 4) << describe();
   // 511 bytes less CR LF leaves 509. The text before the words takes 12 of them, so 497 of the
   // 600 letters remain.
   EXPECT_EQ(lines[first], ("PRIVMSG #x :" + words).substr(0, 509));
   // The 20 bytes are "PRIVMSG bob :" (13), the opening 0x01, "PING " (5) and the closing 0x01.
   // That leaves 489 letters, and the line is again 509 long.
   EXPECT_EQ(lines[first + 1], "PRIVMSG bob :\x01PING " + words.substr(0, 509 - 20) + "\x01");
   EXPECT_EQ(lines[first + 2], "SAY " + words.substr(0, 509 - 4));
}

TEST_F(IRCObjectTest, FailuresDisconnectsAndReconnects)
{
   // onFailConnect is called as a method of the script object and needs no registration, unlike
   // the disconnect event.
   eval("function IRCObject::onFailConnect(%this) { $irc::failed++; }"
        "RegisterEventHandler(\"IRC.Disconnect\", 0, 0, \"logEvent\");");
   // The info's name is not an id: nothing happens.
   eval("Irc.Connect(\"Info\");");
   EXPECT_EQ(ask("Irc.GetConnInfo()"), "0");

   IRCTest::ClosedLoopbackPort closed;
   Con::evaluateScriptFormatted("new IRCConnectInfo(Closed) { serverName = \"127.0.0.1\"; port = %d; };",
                                closed.port());
   eval("Irc.Connect(Closed.getId());");
   ASSERT_TRUE(pumpUntil([&] { return var("$irc::failed") == "1"; }));
   EXPECT_EQ(ask("Irc.ISPendingConnect()"), "0");
   // A failed connect detaches the info, whereas a lost connection keeps it, as checked further
   // down.
   EXPECT_EQ(ask("Irc.GetConnInfo()"), "0");

   // The server closing; the info stays attached.
   connectAndRegister();
   server.closeClient();
   // Comparing the whole log also shows that the disconnect was reported once and not twice.
   ASSERT_TRUE(pumpUntil([&] { return var("$irc::log") == "IRC.Disconnect||||;"; })) << describe();
   EXPECT_EQ(ask("Irc.IsConnected()"), "0");
   // A lost connection whose info is still attached counts as pending.
   EXPECT_EQ(ask("Irc.ISPendingConnect()"), "1");
   EXPECT_EQ(ask("Irc.GetConnInfo() == Irc.getId()"), "1");

   // Disconnect, then Connect with the same info, connects again.
   eval("Irc.Connect(Info.getId());");
   ASSERT_TRUE(server.waitForClient()) << describe();
   // The server sends no replies this time: IsConnected turns to 1 without a completed
   // registration.
   ASSERT_TRUE(pumpUntil([&] { return ask("Irc.IsConnected()") == "1"; }));
   eval("Irc.Disconnect();");
   ASSERT_TRUE(pumpUntil([&] { return var("$irc::log") == "IRC.Disconnect||||;IRC.Disconnect||||;"; }))
       << describe();
   EXPECT_TRUE(server.waitForClientGone());
   // Still the one refused connect: neither the server's closing nor Disconnect counts as a
   // failure to connect.
   EXPECT_EQ(var("$irc::failed"), "1");
}

TEST_F(IRCObjectTest, AConnectWhileTheLastFailureIsStillReportedGoesAhead)
{
   // The connect thread holds the connect gate while the failure's script handlers run on the main
   // thread; a Connect made before the main thread handles events must run them while it waits.
   eval("function IRCObject::onFailConnect(%this) { $irc::failed++; }");
   IRCTest::ClosedLoopbackPort closed;
   Con::evaluateScriptFormatted("new IRCConnectInfo(Closed) { serverName = \"127.0.0.1\"; port = %d; };",
                                closed.port());
   eval("Irc.Connect(Closed.getId());");
   // The failure detached the info on the connect thread, which then waits for the main thread.
   ASSERT_TRUE(pollUntil([&] { return ask("Irc.GetConnInfo()") == "0"; }));
   eval("Irc.Connect(Info.getId());");
   EXPECT_FALSE(
       printed("IRCObject::connect - an earlier connect is still under way; this connect is dropped"));
   ASSERT_TRUE(server.waitForClient()) << describe();
   ASSERT_TRUE(waitForLine("USER u 0 * :the info")) << describe();
   ASSERT_TRUE(pumpUntil([&] { return var("$irc::failed") == "1"; }));
   EXPECT_NE(var("$irc::defaults"), "0");
   EXPECT_EQ(ask("Irc.GetConnInfo() == Irc.getId()"), "1");
}

TEST_F(IRCObjectTest, AConnectThatHangsHoldsUpConnectAndDeleteOnlyForTheirWait)
{
   // Installed before the first connect, so that waits measured by the clock end only when the
   // test moves it.
   IRCTest::ManualClock time;
   IRCTest::BlackholeListener blackhole;
   eval("function IRCObject::onFailConnect(%this) { $irc::failed++; }");
   Con::evaluateScriptFormatted("new IRCConnectInfo(Hang) { serverName = \"127.0.0.1\"; port = %d; };",
                                blackhole.port());
   eval("Irc.Connect(Hang.getId());");
   {
      // Connect blocks the main thread, so another thread has to move the clock. Each push covers
      // a whole wait, which therefore runs out no matter when it began. The inner scope stops the
      // pushing before the checks.
      IRCTest::ClockPusher pusher(time.clock, IRCObject::ConnectWaitMilliseconds);
      eval("Irc.Connect(Info.getId());");
   }
   EXPECT_TRUE(
       printed("IRCObject::connect - an earlier connect is still under way; this connect is dropped"));
   // The dropped connect leaves the first one untouched, still pending and with its info attached.
   EXPECT_EQ(ask("Irc.ISPendingConnect()"), "1");
   EXPECT_EQ(ask("Irc.GetConnInfo() == Irc.getId()"), "1");

   {
      IRCTest::ClockPusher pusher(time.clock, IRCObject::ConnectWaitMilliseconds);
      eval("Irc.delete();");
   }
   EXPECT_TRUE(printed("Fed up waiting!"));
   EXPECT_EQ(ask("isObject(Irc)"), "0");

   // The connect still hanging is refused now; it reports to no one.
   blackhole.close();
   ASSERT_TRUE(pumpUntilPoolIdle());
   // One more pass handles anything the connect posted just before the pool became idle; only then
   // does a count of 0 mean that no failure was reported.
   Sim::advanceTime(1);
   EXPECT_EQ(var("$irc::failed"), "0");
}

TEST_F(IRCObjectTest, ASilentServerIsLeftAfterTwoMinutes)
{
   // In place before connecting, so the connection's idle time is measured on this clock and one
   // jump is enough to exceed it.
   IRCTest::ManualClock time;
   ask("RegisterEventHandler(\"IRC.Disconnect\", 0, 0, \"logEvent\")");
   connectAndRegister();
   time.clock.advanceMilliseconds(tiNet::SocketManager::IdleMilliseconds);
   ASSERT_TRUE(pumpUntil([&] { return var("$irc::log") == "IRC.Disconnect||||;"; }));
   EXPECT_TRUE(server.waitForClientGone());
}

TEST_F(IRCObjectTest, HandlersMayDeleteTheObjectAndUseTheRegistry)
{
   // The handler changes the registry and deletes its own connection while the event is still
   // being dispatched. It copies the fields first, because %e.server is the object it deletes.
   eval("function onNotice(%e) { $irc::notices++; return 0; }"
        "function onPrivmsg(%e) { $irc::fields = %e.eventName SPC %e.server SPC %e.nickname SPC %e.username "
        "SPC "
        "%e.hostname SPC %e.prefix SPC %e.parc SPC %e.parv[2];"
        "   RegisterEventHandler(\"IRC.Notice\", 0, 0, \"onNotice\");"
        "   %e.server.delete(); return 0; }"
        "RegisterEventHandler(\"IRC.Privmsg\", 0, 0, \"onPrivmsg\");");
   connectAndRegister();
   // Read while the object exists; afterwards the name Irc no longer leads to an id.
   std::string id = ask("Irc.getId()");
   server.sendLine(":ann!a@h PRIVMSG #room :hi");
   ASSERT_TRUE(pumpUntil([&] { return !var("$irc::fields").empty(); }));
   // The prefix "ann!a@h" is split into nickname, username and hostname. The parameters are
   // PRIVMSG, #room and hi, so parc is 3 and parv[2] is the text.
   EXPECT_EQ(var("$irc::fields"), "IRC.Privmsg " + id + " ann a h ann!a@h 3 hi");
   EXPECT_EQ(ask("isObject(Irc)"), "0");
   EXPECT_TRUE(server.waitForClientGone());
}

TEST_F(IRCObjectTest, ScriptAnswersAndConstants)
{
   eval("function three(%e) { return 3; } function text(%e) { return \"abc\"; }"
        "function two(%e) { return 2; }");
   tiCore::TinyIRCEvent event("Test.E");
   // The handler is called directly, without a connection, with the script function's name as its
   // user data. An answer of 3 has the same effect as 2, and a text that is no number lets the
   // event continue.
   EXPECT_EQ(scriptEventHandler(&event, (void*)gInternTable->intern("three")), tiCore::EH_BLOCK_DISPLAY);
   EXPECT_EQ(scriptEventHandler(&event, (void*)gInternTable->intern("text")), tiCore::EH_CONTINUE);
   EXPECT_EQ(scriptEventHandler(&event, (void*)gInternTable->intern("two")), tiCore::EH_BLOCK_DISPLAY);

   // A numeric reply may serve as an event name, but "0" is turned down with -1.
   EXPECT_EQ(ask("RegisterEventHandler(\"376\", 0, 0, \"two\")"), "1");
   EXPECT_EQ(ask("RegisterEventHandler(\"0\", 0, 0, \"two\")"), "-1");
   EXPECT_EQ(ask("IsEventRegistered(\"IRC.Kick\")"), "1");
   EXPECT_EQ(
       ask("$EH_DID_DISPLAY SPC $PRI_HIGH SPC $RPL_ISUPPORT SPC $RPL_UNRWHOISBOT SPC $ERR_NICKNAMEINUSE"),
       "1 -1 5 335 433");
   EXPECT_EQ(ask("GetTinyIRCVersionString()"), "TinyIRC Core 3.0.0");
   EXPECT_EQ(ask("MakeValidNickname(\"Ann Lee!\")"), "Ann_Lee_");
   // The result depends on the local time zone, so only its presence is checked here;
   // DatesReadAsHourMinuteDayAndMonthInLocalTime pins the format.
   EXPECT_FALSE(ask("TIFormatDate(0)").empty());
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnIRCObject_create"), "IRCObject* create()");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnIRCConnectInfo_staticGetType"),
                "const EngineTypeInfo* staticGetType()");
}

TEST_F(IRCObjectTest, ConnectionNamesKeepTheirLetterCase)
{
   // Names are sent as written, even when the same word was met before in another case.
   gInternTable->intern("casednick");
   gInternTable->intern("casedname");
   gInternTable->intern("cased info");
   // Created after the lower-case spellings were interned; a lookup that ignored case would hand
   // those back in place of the names written here.
   eval("new IRCConnectInfo(CasedInfo) { nickname = \"CasedNick\"; username = \"CasedName\"; "
        "userInfo = \"Cased Info\"; };");
   EXPECT_EQ(ask("CasedInfo.nickname SPC CasedInfo.username SPC CasedInfo.userInfo"),
             "CasedNick CasedName Cased Info");
   eval("CasedInfo.delete();");
}

TEST_F(IRCObjectTest, DatesReadAsHourMinuteDayAndMonthInLocalTime)
{
   // Pinned in UTC; the zone the tests run in comes back afterwards.
   const char* zone = std::getenv("TZ");
   // Copied because the setenv below may invalidate the pointer getenv returned.
   const std::string previous = zone ? zone : "";
   setenv("TZ", "UTC", 1);
   tzset();
   const std::string epoch = ask("TIFormatDate(0)");
   const std::string afternoon = ask("TIFormatDate(1700000000)");
   // A variable that was unset is removed again, not set to an empty text, which is a different
   // state.
   if (zone)
      setenv("TZ", previous.c_str(), 1);
   else
      unsetenv("TZ");
   tzset();
   // Midnight reads as 12 AM on the twelve-hour clock, and 22:13 UTC below reads as 10:13 PM.
   EXPECT_EQ(epoch, "12:00 AM on Thu 01 January");
   EXPECT_EQ(afternoon, "10:13 PM on Tue 14 November");
}

namespace
{
/// A handler on the read thread held until the test opens the gate.
struct Gate
{
   std::mutex mutex;
   std::condition_variable changed;
   bool entered = false;
   bool open = false;
};
// heldHandler and exitPass are plain functions without captures, so they reach the test's gate
// through this pointer. It must be set before either can run.
Gate* gGate = nullptr;

S32 heldHandler(tiCore::TinyIRCEvent*, void*)
{
   std::unique_lock<std::mutex> lock(gGate->mutex);
   gGate->entered = true;
   gGate->changed.notify_all();
   // Waiting releases the mutex, so the test can lock it to read entered and exitPass can lock it
   // to open the gate.
   gGate->changed.wait(lock, [] { return gGate->open; });
   // Lets the event go on to logEvent, whose entry the test checks at the end.
   return tiCore::EH_CONTINUE;
}

/// Stands in for the time manager during the exit loop: opens the gate, then advances sim time.
void exitPass()
{
   {
      // Changed under the mutex so that the waiting handler cannot miss the wake-up between
      // testing open and going to sleep.
      std::lock_guard<std::mutex> lock(gGate->mutex);
      gGate->open = true;
   }
   gGate->changed.notify_all();
   // Once released, the event still needs the main thread for its script handler, so the exit loop
   // has to keep handling events.
   Sim::advanceTime(1);
}
} // namespace

TEST_F(IRCObjectTest, QuitWhileTheReadThreadIsInsideAHandlerEndsCleanly)
{
   Gate gate;
   gGate = &gate;
   ask("RegisterEventHandler(\"IRC.Privmsg\", 0, 0, \"logEvent\")");
   // High priority puts this handler ahead of logEvent, so the script handler has not run while
   // the gate is shut.
   tiCore::addEventHandler("IRC.Privmsg", false, tiCore::PRI_HIGH, heldHandler, nullptr);
   connectAndRegister();
   server.sendLine(":ann!a@h PRIVMSG #room :stay");
   // The read thread may first wait for the main thread on earlier events.
   ASSERT_TRUE(pumpUntil(
       [&]
       {
          std::lock_guard<std::mutex> lock(gate.mutex);
          return gate.entered;
       }));

   eval("quit();");
   // Nothing opens the gate before the exit loop runs this, so the read thread is still inside the
   // handler when shutdown begins.
   Process::processSignal().insertByOrder(exitPass, 0.75f);
   std::atomic<bool> done{false};
   std::thread watchdog(
       [&]
       {
          // A hang in the exit callbacks would block the main thread, where no assertion could
          // report it; aborting from this thread turns it into a visible failure.
          if (!pollUntil([&] { return done.load(); }))
          {
             std::fprintf(stderr, "IRC shutdown hung\n");
             std::abort();
          }
       });
   StandardMainLoop::runExitCallbacks();
   done = true;
   watchdog.join();
   // Removed before the local gate goes out of scope, since a later call would reach it through
   // gGate.
   Process::processSignal().removeDelegate(exitPass);
   gGate = nullptr;

   // The held event was not lost: it reached its script handler during the exit loop, exactly
   // once.
   EXPECT_EQ(var("$irc::log"), "IRC.Privmsg|3|PRIVMSG|#room|stay;");
   EXPECT_TRUE(tiNet::SocketManager::stop());
   EXPECT_TRUE(server.waitForClientGone());
}
