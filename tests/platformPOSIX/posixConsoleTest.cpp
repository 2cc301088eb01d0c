/*
 * Runs the text console on a pseudo-terminal: a test types bytes at one end, the console reads
 * them key by key, edits the line and hands each finished one to a hook that stores it in gPosted.
 * Further tests cover the terminal mode, which must come back on disable, destroy and process end,
 * and the copy of console lines on standard error. Console, hooks and terminal are shared by the
 * whole process, so each test sets them up and puts them back.
 */
#include "core/util/consoleSeam.h"
#include "platform/winConsole.h"
#include "platformPOSIX/pseudoTerminal.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Filled by the hook functions below, which can't see the fixture. They outlive a test, so SetUp
// empties them.
std::vector<std::string> gPosted;
std::vector<bool> gCompletionDirections;

void recordInput(const char* line, U32 size)
{
   // An empty line arrives with size 1 and is stored as an empty text.
   EXPECT_EQ(line[size - 1], 0) << "the size counts the terminator";
   gPosted.push_back(std::string(line, size - 1));
}

// Completes "ec" to "echo", as the console would complete a function name.
U32 completeEcho(char* line, U32 cursor, U32 maxResultLength, bool forward)
{
   // Noted before the text is compared, so a Tab that completes nothing is recorded too.
   gCompletionDirections.push_back(forward);
   EXPECT_EQ(maxResultLength, U32(WinConsole::LineSize));
   if (std::strcmp(line, "ec") != 0)
      return cursor;
   std::strcpy(line, "echo");
   // The new cursor position, just after "echo", so that typing goes on behind the completed word:
   // "ec", Tab, "(1);" gives "echo(1);".
   return 4;
}

class WinConsoleTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ASSERT_TRUE(mTerminal.isOpen());
      // Read before enable() changes the mode; later tests compare against it.
      mBefore = mTerminal.mode();
      gPosted.clear();
      gCompletionDirections.clear();
      mSavedHooks = WinConsole::hooks();
      WinConsole::Hooks hooks;
      hooks.postInput = recordInput;
      hooks.tabComplete = completeEcho;
      WinConsole::setHooks(hooks);
      // Hooks and terminal have to be in place before create() and enable(), which start working
      // with them.
      WinConsole::useTerminal(mTerminal.terminal(), mTerminal.terminal());
      WinConsole::create();
      WinConsole::enable(true);
      mPrompt = Con::readVariable("$Con::Prompt");
   }

   void TearDown() override
   {
      // Destroyed while the test's terminal and hooks are still set, so the mode is given back to
      // the right terminal.
      WinConsole::destroy();
      WinConsole::useTerminal(-1, -1);
      WinConsole::setHooks(mSavedHooks);
   }

   // Types the bytes and runs the console until 'lines' lines in all have reached it.
   void type(const std::string& bytes, size_t lines)
   {
      // The count is the total since gPosted was last cleared, not the number typed now. Too many
      // lines fail the check here or in the next call. A failed ASSERT leaves only this helper,
      // and the calling test goes on.
      EXPECT_TRUE(mTerminal.type(bytes, [&] { return gPosted.size() >= lines; }));
      ASSERT_EQ(gPosted.size(), lines) << "typed: " << bytes;
   }

   bool waitForOutput(const std::string& text) { return mTerminal.waitForOutput(text); }

   VL2Test::PseudoTerminal mTerminal;
   termios mBefore = {};
   WinConsole::Hooks mSavedHooks;
   std::string mPrompt;
};
} // namespace

TEST_F(WinConsoleTest, TypedLinesReachTheConsoleWithTheirEditing)
{
   termios during = mTerminal.mode();
   // Without ICANON each byte arrives at once instead of after Enter; without ECHO the console
   // itself has to show what is typed.
   EXPECT_FALSE(during.c_lflag & ICANON);
   EXPECT_FALSE(during.c_lflag & ECHO);
   EXPECT_TRUE(WinConsole::isEnabled());

   type("echo(1);\r", 1);
   EXPECT_EQ(gPosted.back(), "echo(1);");
   // The typed characters are shown, then a new line and the prompt again.
   EXPECT_TRUE(waitForOutput("echo(1);\r\r\n" + mPrompt)) << mTerminal.output();

   // 0x7f erases one character, both bytes of a two-byte one, and does nothing on an empty line.
   // Return followed by newline ends one line only. Control bytes and unknown escape sequences
   // leave no text. The first literal is split because the d would otherwise be read as part of
   // the hex escape.
   struct Case
   {
      const char* keys;
      const char* line;
   } cases[] = {
       {"abc\x7f\x7f"
        "d\r",
        "ad"},
       {"\x7fz\n", "z"},
       {"a\xC3\xA9\x7f\r", "a"},
       {"x\r\n", "x"},
       {"\x01q\x1b[5~\x1bxw\r", "qw"},
       {"ec\t(1);\r", "echo(1);"},
   };
   for (const Case& c : cases)
   {
      type(c.keys, gPosted.size() + 1);
      EXPECT_EQ(gPosted.back(), c.line) << c.keys;
   }
   // Shift+Tab arrives as ESC [ Z and completes backwards. The first entry in the directions comes
   // from the Tab in the last case above.
   type("ec\x1b[Z\r", gPosted.size() + 1);
   EXPECT_EQ(gCompletionDirections, (std::vector<bool>{true, false}));
}

TEST_F(WinConsoleTest, OverlongInputIsRefused)
{
   type(std::string(600, 'x') + "\r", 1);
   // The buffer keeps one byte for the terminator. Characters past that are dropped, but Enter
   // still posts the line, and the next line starts empty.
   EXPECT_EQ(gPosted.back(), std::string(WinConsole::LineSize - 1, 'x'));
   type(std::string(300, 'y') + "\r", 2);
   EXPECT_EQ(gPosted.back(), std::string(300, 'y'));
}

TEST_F(WinConsoleTest, HistoryWalksBackAndForth)
{
   // After three lines: Up shows the third, the second, the first; a fourth Up finds an empty slot
   // and changes nothing. Down steps forward from a line it came back to.
   struct Case
   {
      // ESC O A is the other form in which terminals send Up and must act the same. Down without a
      // step back first leaves the line empty.
      const char* keys;
      const char* line;
   } cases[] = {
       {"\x1b[A\r", "three"},
       {"\x1b[A\x1b[A\r", "two"},
       {"\x1b[A\x1b[A\x1b[A\r", "one"},
       {"\x1b[A\x1b[A\x1b[A\x1b[A\r", "one"},
       {"\x1bOA\x1bOA\r", "two"},
       {"\x1b[A\x1b[A\x1b[B\r", "three"},
       {"\x1b[B\r", ""},
   };
   for (const Case& c : cases)
   {
      // A new console starts with an empty history; otherwise the lines of the previous case would
      // still be found.
      WinConsole::destroy();
      WinConsole::create();
      WinConsole::enable(true);
      gPosted.clear();
      type("one\rtwo\rthree\r", 3);
      type(c.keys, 4);
      EXPECT_EQ(gPosted.back(), c.line) << c.keys;
   }
}

TEST_F(WinConsoleTest, TheEleventhLineReplacesTheFirst)
{
   std::string lines;
   for (int i = 0; i <= 10; i++)
      lines += "line" + std::to_string(i) + "\r";
   type(lines, 11);
   type("\x1b[A\r", 12);
   EXPECT_EQ(gPosted.back(), "line10");
   // The recalled line10 was posted again but made no second entry, or two steps back would still
   // show line10.
   type("\x1b[A\x1b[A\r", 13);
   EXPECT_EQ(gPosted.back(), "line9");
}

TEST_F(WinConsoleTest, ConsoleLinesAppearAboveTheHalfTypedInput)
{
   VL2Test::ConsoleCapture capture;
   // No line is due yet, so the condition holds at once and the wait is left to waitForOutput().
   ASSERT_TRUE(mTerminal.type("ab", [] { return true; }));
   ASSERT_TRUE(waitForOutput("ab")) << mTerminal.output();
   Con::errorPrintf("something failed");
   // The message overwrites the input line from its first column, then prompt and half-typed text
   // are drawn again below it.
   EXPECT_TRUE(waitForOutput("\rsomething failed\r\n" + mPrompt + "ab")) << mTerminal.output();
   type("\r", 1);
   EXPECT_EQ(gPosted.back(), "ab");
}

// A tab would move the terminal's cursor to a column of its own choosing: it is shown as '^'. The
// console's colour bytes are not shown.
TEST_F(WinConsoleTest, ConsoleLinesShowTabsAsCaretsAndNoColourBytes)
{
   VL2Test::ConsoleCapture capture;
   Con::errorPrintf("\x03name\tvalue\x02\t!");
   EXPECT_TRUE(waitForOutput("\rname^value^!\r\n" + mPrompt)) << mTerminal.output();
}

TEST_F(WinConsoleTest, DisablingGivesTheTerminalItsModeBack)
{
   WinConsole::enable(false);
   EXPECT_TRUE(VL2Test::PseudoTerminal::sameMode(mTerminal.mode(), mBefore));
   EXPECT_FALSE(WinConsole::isEnabled());

   // Disabled, typed keys wait in the terminal.
   EXPECT_TRUE(mTerminal.type("z\n", [] { return true; }));
   // The mode has ICANON back, and the console leaves the bytes alone although a whole line is
   // ready.
   EXPECT_TRUE(gPosted.empty());

   // Destroying an enabled console has to restore the mode by itself, without a disable first.
   WinConsole::enable(true);
   WinConsole::destroy();
   EXPECT_TRUE(VL2Test::PseudoTerminal::sameMode(mTerminal.mode(), mBefore));
   EXPECT_FALSE(WinConsole::isEnabled());
}

TEST(WinConsolePlainInputTest, InputThatIsNoTerminalIsNotRead)
{
   int pipeFds[2];
   ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
   gPosted.clear();
   WinConsole::Hooks saved = WinConsole::hooks();
   WinConsole::Hooks hooks;
   hooks.postInput = recordInput;
   WinConsole::setHooks(hooks);
   WinConsole::useTerminal(pipeFds[0], pipeFds[1]);
   WinConsole::create();
   WinConsole::enable(true);
   EXPECT_TRUE(WinConsole::isEnabled());
   // Bytes are ready in the pipe, so a console that read it would post a line.
   ASSERT_EQ(write(pipeFds[1], "x\r", 2), 2);
   WinConsole::instance()->process();
   EXPECT_TRUE(gPosted.empty());
   WinConsole::destroy();
   WinConsole::useTerminal(-1, -1);
   WinConsole::setHooks(saved);
   close(pipeFds[0]);
   close(pipeFds[1]);
}

// A process that leaves while its terminal reads key by key gives the terminal its mode back.
TEST(WinConsoleExitTest, TheTerminalModeComesBackWhenTheProcessEnds)
{
   for (const char* ending : {"exit", "terminate"})
   {
      SCOPED_TRACE(ending);
      VL2Test::PseudoTerminal terminal;
      ASSERT_TRUE(terminal.isOpen());
      termios before = terminal.mode();
      std::string output;
      // Starts this same program again with just the child test selected. The parent keeps the
      // terminal open, so its mode can still be read after the child has ended.
      int status = VL2Test::runProgram({"/proc/self/exe", "--gtest_filter=WinConsoleExitChild.*"}, &output,
                                       {std::string("VL2_CONSOLE_PTY=") + terminal.terminalName(),
                                        std::string("VL2_CONSOLE_ENDING=") + ending});
      // Death by signal is reported as 128 plus its number, 128 + 15 = 143 for SIGTERM.
      EXPECT_EQ(status, std::string(ending) == "exit" ? 0 : 128 + SIGTERM) << output;
      // Shows that the child did change the mode; without this the comparison below would pass for
      // a child that never got that far.
      EXPECT_NE(output.find("key mode on"), std::string::npos) << output;
      EXPECT_TRUE(VL2Test::PseudoTerminal::sameMode(terminal.mode(), before));
   }
}

TEST(WinConsoleExitChild, EndsWithTheTerminalInKeyMode)
{
   const char* pty = std::getenv("VL2_CONSOLE_PTY");
   // An ordinary run of all tests has no such variable and skips this one.
   if (!pty)
      GTEST_SKIP() << "runs as the child of WinConsoleExitTest";
   int terminal = open(pty, O_RDWR | O_NOCTTY | O_CLOEXEC);
   ASSERT_GE(terminal, 0);
   WinConsole::useTerminal(terminal, terminal);
   WinConsole::create();
   WinConsole::enable(true);
   termios mode;
   tcgetattr(terminal, &mode);
   ASSERT_FALSE(mode.c_lflag & ICANON);
   std::fprintf(stderr, "key mode on\n");
   std::fflush(stderr);
   // Neither path disables or destroys the console: returning leads to a normal exit, raising ends
   // by signal, and the mode must come back in both.
   if (std::string(std::getenv("VL2_CONSOLE_ENDING")) == "terminate")
      raise(SIGTERM);
}

namespace
{
// Standard error (the debugger output) goes into a pipe while it lives.
class DebugOutputCapture
{
public:
   DebugOutputCapture()
   {
      pipe2(mPipe, O_CLOEXEC);
      // The write end stays open here, so a read from the empty pipe would wait for ever.
      // Non-blocking, it fails instead and ends the loop in take().
      fcntl(mPipe[0], F_SETFL, O_NONBLOCK);
      mSaved = dup(STDERR_FILENO);
      dup2(mPipe[1], STDERR_FILENO);
   }
   ~DebugOutputCapture()
   {
      restore();
      close(mPipe[0]);
      close(mPipe[1]);
   }
   std::string take()
   {
      // Puts standard error back first, which also flushes the last text into the pipe. Capturing
      // is over after this, so one object serves one take().
      restore();
      std::string text;
      char block[4096];
      ssize_t got;
      while ((got = read(mPipe[0], block, sizeof(block))) > 0)
         text.append(block, size_t(got));
      return text;
   }

private:
   void restore()
   {
      // Already restored, as when the destructor runs after take().
      if (mSaved < 0)
         return;
      // Text still buffered must leave while the descriptor points to the pipe, or it would land
      // on the real standard error.
      fflush(stderr);
      dup2(mSaved, STDERR_FILENO);
      close(mSaved);
      mSaved = -1;
   }
   int mPipe[2] = {-1, -1};
   int mSaved = -1;
};
} // namespace

TEST_F(WinConsoleTest, DebugOutputTakesErrorsOrEveryLine)
{
   VL2Test::ConsoleCapture printer;
   bool saved = Con::alwaysUseDebugOutput;
   for (bool always : {false, true})
   {
      Con::alwaysUseDebugOutput = always;
      // A new capture for each round, so the text of one setting does not mix with the other's.
      DebugOutputCapture debug;
      Con::normalPrintf("plain line");
      Con::errorPrintf("error line");
      // A diagnostic error line reaches the debugger output as a plain line does, and the next
      // error line as an error again.
      Con::diagnosticErrorPrintf("diagnostic line");
      Con::errorPrintf("second error");
      std::string text = debug.take();
      EXPECT_EQ(text, always ? "plain line\nerror line\ndiagnostic line\nsecond error\n"
                             : "error line\nsecond error\n");
   }
   Con::alwaysUseDebugOutput = saved;
}

TEST_F(WinConsoleTest, ErrorsSetToDiagnoseStayOffTheDebugOutputOfTheirThreadOnly)
{
   VL2Test::ConsoleCapture printer;
   bool saved = Con::alwaysUseDebugOutput;
   Con::alwaysUseDebugOutput = false;
   DebugOutputCapture debug;
   // Returns the previous setting: false here, and true when it is switched off below.
   EXPECT_FALSE(Con::setErrorsDiagnostic(true));
   Con::errorPrintf("kept in the log");
   // Another thread's errors meanwhile still reach the debug output.
   std::thread other([] { Con::errorPrintf("from another thread"); });
   // Joined before the setting is switched off, so the other thread's error surely falls in the
   // time when this thread's errors are held back.
   other.join();
   EXPECT_TRUE(Con::setErrorsDiagnostic(false));
   Con::errorPrintf("shown again");
   EXPECT_EQ(debug.take(), "from another thread\nshown again\n");
   EXPECT_TRUE(printer.contains("kept in the log"));
   Con::alwaysUseDebugOutput = saved;
}

namespace
{
U32 gHeardLevel = 99;
bool gHeardAsDiagnostic = false;
void hearLine(U32 level, const char*)
{
   gHeardLevel = level;
   // Asked while the line is being delivered, because the answer is false again once printing has
   // ended.
   gHeardAsDiagnostic = Con::isPrintingDiagnostic();
}
} // namespace

TEST_F(WinConsoleTest, ADiagnosticLineIsAnErrorEverywhereButTheDebugOutput)
{
   VL2Test::ConsoleCapture printer;
   Con::attachLineListener(hearLine);
   Con::diagnosticErrorPrintf("FRIENDLY FIRE ON UNIT: %i,  %i", 3, 2);
   Con::detachLineListener(hearLine);
   EXPECT_TRUE(printer.contains("FRIENDLY FIRE ON UNIT: 3,  2"));
   EXPECT_EQ(gHeardLevel, U32(ConsoleLogLevelError));
   EXPECT_TRUE(gHeardAsDiagnostic);
   EXPECT_FALSE(Con::isPrintingDiagnostic());
}
