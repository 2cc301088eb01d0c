/*
 * Prints through the console and checks where each line ends up: with the attached listeners, in
 * the in-memory log, or in the log file. The helpers borrow the log's entries, copy or count them
 * and give them back, so a test can note the size, print, and compare what was added. Callbacks
 * record into file-level vectors that a test clears before using them. Settings such as the log
 * mode, time stamps and tracing belong to the whole process, so they are put back afterwards. The
 * last tests cover start-up variables, shutdown and typed input.
 */
#include "console/console.h"

#include "console/consoleDictionary.h"
#include "consoleTestSupport.h"
#include "platform/timeSource.h"
#include "simTestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace
{
// Owns a copy of the entry's text, so it stays readable after the log has been given back and then
// extended or cleared.
struct LoggedLine
{
   S32 level;
   S32 kind;
   std::string text;
};

/// The entries of the in-memory log from 'first' on.
std::vector<LoggedLine> logFrom(U32 first)
{
   U32 count = 0;
   const ConsoleLogEntry* entries = Con::borrowLogEntries(&count);
   std::vector<LoggedLine> lines;
   // A 'first' equal to the current size gives an empty list, so a size noted before a print picks
   // out just the entries added since.
   for (U32 i = first; i < count; i++)
      lines.push_back({entries[i].level, entries[i].kind, entries[i].text});
   // The loan may end only once the texts are copied. It must end, though: while the log is lent,
   // prints are not added to it and cls does not empty it.
   Con::returnLogEntries();
   return lines;
}

// Borrows the log just to read its count. Loans are not counted, and one return ends them, so
// calling this while a test holds a loan would end that loan as well. Such tests read the size
// with a second borrow instead.
U32 logSize()
{
   U32 count = 0;
   Con::borrowLogEntries(&count);
   Con::returnLogEntries();
   return count;
}

// The callbacks are plain functions with no context argument, so what they see goes into vectors
// at file level. These outlast a single test, hence the clear before each use.
std::vector<std::string> gInput;
void keepInput(const char* text)
{
   gInput.push_back(text);
}

std::vector<std::string> gEvaluated;
// Takes the place of the script function eval. The text to evaluate is argv[1], after the
// function's name; it is copied and not run.
const char* recordEval(SimObject*, S32, const char** argv)
{
   gEvaluated.push_back(argv[1]);
   return "";
}

std::vector<std::string> gHeard;
void hearFirst(U32, const char* line)
{
   gHeard.push_back(std::string("first:") + line);
   // A print made while a line is being emitted is dropped, not nested or deadlocked.
   Con::normalPrintf("from a listener");
}
void hearSecond(U32, const char* line)
{
   gHeard.push_back(std::string("second:") + line);
}

// Matches the header whatever date and time it carries. The first two date parts may have one or
// two digits, the time parts have exactly two. It has no anchor of its own, so a test can put ^ or
// the file's earlier contents in front.
const char* const kHeaderPattern =
    "//-------------------------- \\d{1,2}/\\d{1,2}/\\d{4} -- \\d\\d:\\d\\d:\\d\\d -----\r\n";
} // namespace

class ConsoleLog : public testing::Test
{
protected:
   void SetUp() override { ConsoleTest::startConsole(); }
   void TearDown() override
   {
      // Mode and path outlive the test, so without this the prints of a later test could still go
      // to this test's file.
      Con::setLogMode(0);
      Con::setLogFilePath(nullptr);
   }
};

// A listener hears the text as printed, in one call, while the in-memory log splits it at line
// breaks and stores a tab as ^. So "a\tb\nc" is one captured line but two entries, "a^b" and "c",
// each with the level and kind of the print.
TEST_F(ConsoleLog, TabsAndLineBreaksInTheLog)
{
   ConsoleTest::LevelCapture capture;
   U32 before = logSize();
   Con::warnPrintfOfKind(ConsoleLogKindScript, "a\tb\nc");
   ASSERT_EQ(1u, capture.all().size());
   EXPECT_EQ("a\tb\nc", capture.all()[0].text);
   std::vector<LoggedLine> lines = logFrom(before);
   ASSERT_EQ(2u, lines.size());
   EXPECT_EQ("a^b", lines[0].text);
   EXPECT_EQ("c", lines[1].text);
   for (const LoggedLine& line : lines)
   {
      EXPECT_EQ(ConsoleLogLevelWarning, line.level);
      EXPECT_EQ(ConsoleLogKindScript, line.kind);
   }

   // A line break at the end still starts another entry: "ends\n" gives "ends" and then an empty
   // one.
   before = logSize();
   Con::normalPrintf("ends\n");
   lines = logFrom(before);
   ASSERT_EQ(2u, lines.size());
   EXPECT_EQ("", lines[1].text);
}

TEST_F(ConsoleLog, ListenersAreCalledInAttachOrderAndCannotPrint)
{
   ConsoleTest::LevelCapture capture;
   gHeard.clear();
   Con::attachLineListener(hearFirst);
   Con::attachLineListener(hearSecond);
   Con::attachLineListener(hearFirst);
   U32 before = logSize();
   Con::normalPrintf("one");
   // Detaching removes the first occurrence only; the others keep their order.
   Con::detachLineListener(hearFirst);
   Con::normalPrintf("two");
   Con::detachLineListener(hearFirst);
   Con::detachLineListener(hearFirst);
   Con::detachLineListener(hearSecond);
   Con::normalPrintf("three");

   // The list is first, second, first for "one". Dropping the earliest leaves second, first for
   // "two", and by "three" nobody is left. The second detach of hearFirst in a row finds nothing
   // to remove and does no harm.
   const std::vector<std::string> expected = {"first:one", "second:one", "first:one", "second:two",
                                              "first:two"};
   EXPECT_EQ(expected, gHeard);
   // hearFirst ran three times and tried to print each time, yet the log holds only the lines
   // printed by the test itself.
   std::vector<LoggedLine> lines = logFrom(before);
   ASSERT_EQ(3u, lines.size());
   EXPECT_EQ("one", lines[0].text);
   EXPECT_EQ("two", lines[1].text);
   EXPECT_EQ("three", lines[2].text);
   EXPECT_TRUE(Con::isActive());
}

TEST_F(ConsoleLog, TimeStamps)
{
   Platform::ManualTimeSource clock;
   Platform::setTimeSource(&clock);
   ConsoleTest::LevelCapture capture;
   Con::useTimestamp = true;
   Con::normalPrintf("first");
   // 61234 ms is shown as seconds with three decimals, 61.234, padded on the left to eight
   // characters like the 0.000 before it.
   clock.advanceMilliseconds(61234);
   Con::normalPrintf("later");
   Con::useTimestamp = false;
   // The clock is a local variable, so it is unhooked before it goes out of scope, and ahead of
   // the ASSERT, which would leave the test early on failure.
   Platform::setTimeSource(nullptr);
   ASSERT_EQ(2u, capture.all().size());
   EXPECT_EQ("[+   0.000]first", capture.all()[0].text);
   EXPECT_EQ("[+  61.234]later", capture.all()[1].text);
}

TEST_F(ConsoleLog, TracingIndentsByCallDepth)
{
   ConsoleTest::LevelCapture capture;
   gEvalState.pushFrame(ConsoleTest::intern("one"), nullptr);
   gEvalState.pushFrame(ConsoleTest::intern("two"), nullptr);
   // Tracing is on for this one print only. Two frames on the stack give six leading spaces, three
   // for each.
   gEvalState.traceOn = true;
   Con::normalPrintf("deep");
   gEvalState.traceOn = false;
   gEvalState.popFrame();
   gEvalState.popFrame();
   ASSERT_EQ(1u, capture.all().size());
   EXPECT_EQ("      deep", capture.all()[0].text);
}

TEST_F(ConsoleLog, BorrowedLogStaysIntact)
{
   ConsoleTest::LevelCapture capture;
   Con::normalPrintf("kept");
   U32 count = 0;
   const ConsoleLogEntry* entries = Con::borrowLogEntries(&count);
   Con::normalPrintf("not added");
   ConsoleTest::call({"cls"});
   U32 during = 0;
   // A direct borrow, since logSize() would give the log back and end the loan under test.
   Con::borrowLogEntries(&during);
   EXPECT_EQ(count, during);
   // The pointer from the first borrow must still be good after the print and the cls: neither may
   // move or free entries while they are lent.
   EXPECT_STREQ("kept", entries[count - 1].text);
   Con::returnLogEntries();
   // Only the log skips the line; listeners still hear it.
   EXPECT_TRUE(capture.has(ConsoleLogLevelNormal, "not added"));

   ConsoleTest::call({"cls"});
   EXPECT_EQ(0u, logSize());
}

TEST_F(ConsoleLog, ScriptLogFunctionsPrintAtTheirLevels)
{
   ConsoleTest::LevelCapture capture;
   ConsoleTest::call({"log", "plain"});
   ConsoleTest::call({"logWarning", "careful"});
   ConsoleTest::call({"logError", "broken"});
   EXPECT_TRUE(capture.has(ConsoleLogLevelNormal, "plain"));
   EXPECT_TRUE(capture.has(ConsoleLogLevelWarning, "careful"));
   EXPECT_TRUE(capture.has(ConsoleLogLevelError, "broken"));
}

TEST_F(ConsoleLog, ModeSixTruncatesAndCopiesTheBacklog)
{
   VL2Test::TempFolder folder;
   std::string path = folder.file("prefs/console.log");
   folder.write("prefs/console.log", "old contents\r\n");
   Con::setLogFilePath(path.c_str());

   ConsoleTest::LevelCapture capture;
   // Empties the log, so the backlog copied later is just the two lines printed next.
   ConsoleTest::call({"cls"});
   Con::normalPrintf("backlog one");
   Con::normalPrintf("backlog two");
   Con::setLogMode(6);
   // Choosing the mode empties the file at once; the header and backlog are not in it until the
   // next print.
   EXPECT_EQ("", ConsoleTest::readFile(path));
   Con::normalPrintf("fresh");
   // Going from mode 6 to 2 keeps writing to the same file: there is no second header and nothing
   // is truncated. After the change to 3, lines no longer reach it.
   Con::setLogMode(2);
   Con::normalPrintf("still open");
   EXPECT_EQ(2, Con::logMode());
   Con::setLogMode(3);
   Con::normalPrintf("not written");

   std::string text = ConsoleTest::readFile(path);
   std::smatch match;
   ASSERT_TRUE(std::regex_search(text, match, std::regex(std::string("^") + kHeaderPattern))) << text;
   // match.length() cuts off the header, whose text depends on the time of the run.
   EXPECT_EQ("backlog one\r\nbacklog two\r\nfresh\r\nstill open\r\n", text.substr(match.length()));
}

TEST_F(ConsoleLog, CopyingTheBacklogLeavesALentLogLent)
{
   VL2Test::TempFolder folder;
   std::string path = folder.file("prefs/console.log");
   Con::setLogFilePath(path.c_str());

   ConsoleTest::LevelCapture capture;
   ConsoleTest::call({"cls"});
   Con::normalPrintf("backlog");
   U32 count = 0;
   const ConsoleLogEntry* entries = Con::borrowLogEntries(&count);
   Con::setLogMode(6);
   // The copy into the file lends the log once more; giving that back must not end this loan.
   Con::normalPrintf("first");
   Con::normalPrintf("second");
   U32 during = 0;
   Con::borrowLogEntries(&during);
   EXPECT_EQ(count, during);
   EXPECT_STREQ("backlog", entries[count - 1].text);
   // One return ends both borrows above, so "after" is added to the log again and its size grows
   // by one. The file received "first" and "second" too, though the lent log did not.
   Con::returnLogEntries();
   Con::normalPrintf("after");
   EXPECT_EQ(count + 1, logSize());

   std::string text = ConsoleTest::readFile(path);
   std::smatch match;
   ASSERT_TRUE(std::regex_search(text, match, std::regex(std::string("^") + kHeaderPattern))) << text;
   EXPECT_EQ("backlog\r\nfirst\r\nsecond\r\nafter\r\n", text.substr(match.length()));
}

TEST_F(ConsoleLog, ModeOneAppendsLineByLine)
{
   VL2Test::TempFolder folder;
   std::string path = folder.file("console.log");
   folder.write("console.log", "kept\r\n");
   Con::setLogFilePath(path.c_str());

   ConsoleTest::LevelCapture capture;
   Con::setLogMode(1);
   Con::normalPrintf("one");
   // Each line is written through to the file at once.
   std::string afterOne = ConsoleTest::readFile(path);
   Con::normalPrintf("two");
   Con::setLogMode(0);
   Con::normalPrintf("off");

   ASSERT_EQ(0u, afterOne.find("kept\r\n"));
   std::string text = ConsoleTest::readFile(path);
   std::smatch match;
   // The old contents come first, then one header, then the new lines; nothing already in the file
   // is lost.
   ASSERT_TRUE(std::regex_search(text, match, std::regex(std::string("^kept\r\n") + kHeaderPattern))) << text;
   EXPECT_EQ("one\r\ntwo\r\n", text.substr(match.length()));
}

TEST_F(ConsoleLog, UnopenableLogFileSkipsLines)
{
   VL2Test::TempFolder folder;
   // Creating a file inside "taken" makes "taken" a folder, so it cannot be opened as a log file.
   // The print must still reach the listeners.
   folder.write("taken/inner", "");
   Con::setLogFilePath(folder.file("taken").c_str());
   ConsoleTest::LevelCapture capture;
   Con::setLogMode(2);
   Con::normalPrintf("goes nowhere");
   EXPECT_TRUE(capture.has(ConsoleLogLevelNormal, "goes nowhere"));
}

TEST_F(ConsoleLog, ConsoleInputReachesItsListeners)
{
   gInput.clear();
   Con::consoleInput().insertByOrder(keepInput);
   Con::consoleInput().trigger("echo(1);");
   Con::consoleInput().removeDelegate(keepInput);
   Con::consoleInput().trigger("ignored");
   ASSERT_EQ(1u, gInput.size());
   EXPECT_EQ("echo(1);", gInput[0]);
}

TEST_F(ConsoleLog, StartUpVariables)
{
   EXPECT_STREQ("% ", Con::readVariable("$Con::Prompt"));
   EXPECT_STREQ("-1", Con::readVariable("$Con::objectCopyFailures"));
   EXPECT_STREQ("1", Con::readVariable("$Con::logBufferEnabled"));
   EXPECT_STREQ("0", Con::readVariable("$Con::useTimestamp"));
   // The script variable and the C++ flag share one value, so a write by name shows in
   // Con::useTimestamp. It is set back to 0, or later prints would carry a stamp.
   Con::writeVariable("$Con::useTimestamp", "1");
   EXPECT_TRUE(Con::useTimestamp);
   Con::writeVariable("$Con::useTimestamp", "0");
   EXPECT_FALSE(Con::useTimestamp);
}

/// After shutdown the console is inactive and drops what is printed: no listener hears it and the
/// in-memory log keeps its size. Run in a child, since the console of this process stays up.
TEST_F(ConsoleLog, ShutDownDropsLaterPrints)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
       {
          gHeard.clear();
          Con::attachLineListener(hearSecond);
          Con::shutDown();
          const U32 before = logSize();
          Con::normalPrintf("after shutdown");
          const bool dropped = !Con::isActive() && gHeard.empty() && logSize() == before;
          std::_Exit(dropped ? 0 : 1);
       },
       ::testing::ExitedWithCode(0), "");
}

class ConsoleInputPosting : public SimTest::SimFixture
{
};

TEST_F(ConsoleInputPosting, TypedLinesAreEvaluatedAtTheNextEventPass)
{
   // A package overrides eval, so the posted text is seen without running script.
   StringTableEntry package = ConsoleTest::intern("ConsoleTestInputPackage");
   Namespace::obtain(nullptr, package)->addStringCommand(ConsoleTest::intern("eval"), recordEval, "", 2, 2);
   Namespace::activatePackage(package);
   gEvaluated.clear();
   // Triggering only queues the text. It is evaluated when events run, and running them up to the
   // current time is enough, with no time having to pass.
   Con::consoleInput().trigger("echo(1);");
   EXPECT_TRUE(gEvaluated.empty());
   Sim::runEventsUntil(Sim::currentTime());
   // Deactivated before the ASSERT, so that a failure cannot leave eval overridden for later
   // tests.
   Namespace::deactivatePackage(package);
   ASSERT_EQ(1u, gEvaluated.size());
   EXPECT_EQ("echo(1);", gEvaluated[0]);
}
