/*
 * Runs the console window's functions against a pseudo terminal. The fixture points WinConsole at
 * the terminal before creating it and detaches the terminal after destroying it. Tests call script
 * functions, type keys and wait for output, and completed lines come back through the console
 * input signal into gTyped. The control code test needs no terminal and filters a string of its
 * own.
 */
#include "console/consoleTestSupport.h"
#include "platform/winConsole.h"
#include "platformPOSIX/pseudoTerminal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> gTyped;

void keepTyped(const char* line)
{
   gTyped.push_back(line);
}

class WinConsoleFunctionsTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ConsoleTest::startConsole();
      ASSERT_TRUE(mTerminal.isOpen());
      WinConsole::useTerminal(mTerminal.terminal(), mTerminal.terminal());
      WinConsole::create();
   }
   void TearDown() override
   {
      WinConsole::destroy();
      WinConsole::useTerminal(-1, -1);
   }

   VL2Test::PseudoTerminal mTerminal;
};
} // namespace

TEST_F(WinConsoleFunctionsTest, EnableTakesABooleanText)
{
   struct Case
   {
      const char* argument;
      bool enabled;
   } cases[] = {{"true", true}, {"0", false}, {"TRUE", true}, {"yes", false}, {"2", true}, {"", false}};
   // The expected states alternate, so from the second case on a call that changed nothing would
   // fail.
   for (const Case& c : cases)
   {
      ConsoleTest::call({"enableWinConsole", c.argument});
      EXPECT_EQ(WinConsole::isEnabled(), c.enabled) << c.argument;
   }
}

TEST_F(WinConsoleFunctionsTest, TypedLinesReachTheConsoleInputCompleted)
{
   ConsoleTest::call({"enableWinConsole", "1"});
   gTyped.clear();
   Con::consoleInput().insertByOrder(keepTyped, 0.1f);
   EXPECT_TRUE(mTerminal.type("echo(1);\r", [] { return gTyped.size() == 1; }));
   // Tab completes through the console's function names.
   EXPECT_TRUE(mTerminal.type("enableWinCon\t\r", [] { return gTyped.size() == 2; }));
   Con::consoleInput().removeDelegate(keepTyped);
   EXPECT_EQ(gTyped, (std::vector<std::string>{"echo(1);", "enableWinConsole"}));
}

// The title reaches terminals that show titles, without the control characters that would end its
// sequence early.
TEST_F(WinConsoleFunctionsTest, EnablingSetsTheTerminalTitle)
{
   const char* term = std::getenv("TERM");
   // Copied because setenv may invalidate the pointer getenv returned; afterwards term is only
   // tested for null.
   std::string savedTerm = term ? term : "";
   setenv("TERM", "xterm-256color", 1);
   Con::writeVariable("$Con::WindowTitle", "VL2\x07; rm -rf /\x1b]0;x");
   ConsoleTest::call({"enableWinConsole", "1"});
   EXPECT_TRUE(mTerminal.waitForOutput("\x1b]0;VL2; rm -rf /]0;x\x07")) << mTerminal.output();
   Con::writeVariable("$Con::WindowTitle", "");
   if (term)
      setenv("TERM", savedTerm.c_str(), 1);
   else
      unsetenv("TERM");
}

// The terminal shows lines without the console's colour and formatting bytes; backspace, tab, new
// line and carriage return stay.
TEST(ConsoleControlCodes, StripKeepsEveryOtherByte)
{
   std::string line;
   // Starts at 1 because a zero would end the string. Of 1 to 19, the bytes 8, 9, 10, 13, 18 and
   // 19 stay.
   for (int c = 1; c < 20; c++)
      line += char(c);
   line += "text\xC3\xA9";
   Con::stripControlCodes(line.data());
   // The strip works in place and leaves the string's size alone, so c_str() is used to compare up
   // to the new terminator.
   EXPECT_EQ(std::string(line.c_str()), std::string("\x08\x09\x0A\x0D\x12\x13text\xC3\xA9"));
}
