/*
 * Drives ConsoleLogger, mainly from script, and compares the file it writes with the lines
 * printed. A logger attaches itself when created with a file name, takes lines from its level up,
 * and stops when detached or deleted. The tests share one file per fixture, so each expectation
 * depends on whether the logger before it appended or rewrote.
 */
#include "console/consoleLogger.h"

#include "console/scriptTestSupport.h"

#include <string>

using ScriptRunTest::ScriptFixture;

namespace
{
class ConsoleLoggerTest : public ScriptFixture
{
protected:
   /// Creates a logger named TestLog with the constructor arguments, prints one line of each level
   /// with the logger at 'level', detaches it and answers what its file holds.
   std::string logThreeLines(const std::string& arguments, const char* level)
   {
      // The arguments are pasted into the script as they are, so a path must come already quoted.
      eval(("new ConsoleLogger(TestLog, " + arguments + ");").c_str());
      eval((std::string("TestLog.level = \"") + level + "\";").c_str());
      eval("echo(\"n1\"); warn(\"w1\"); error(\"e1\");");
      EXPECT_EQ(eval("return TestLog.detach();"), "1");
      // Frees the name TestLog for the next call in the same test.
      eval("TestLog.delete();");
      return ConsoleTest::readFile(mPath);
   }
   std::string quotedPath() const { return "\"" + mPath + "\""; }

   VL2Test::TempFolder mFolder;
   // Initialized from mFolder, which therefore has to be declared first.
   std::string mPath = mFolder.file("test.log");
};
} // namespace

TEST_F(ConsoleLoggerTest, LinesFromTheChosenLevelUp)
{
   EXPECT_EQ(logThreeLines(quotedPath(), "warning"), "w1\r\ne1\r\n");
   EXPECT_EQ(logThreeLines(quotedPath(), "error"), "e1\r\n");
   EXPECT_EQ(logThreeLines(quotedPath(), "normal"), "n1\r\nw1\r\ne1\r\n");
}

TEST_F(ConsoleLoggerTest, AppendingOrRewriting)
{
   mFolder.write("test.log", "old\r\n");
   EXPECT_EQ(logThreeLines(quotedPath() + ", true", "error"), "old\r\ne1\r\n");
   // With a further argument after it, the flag no longer makes the logger append: "old" and the
   // earlier "e1" are gone.
   EXPECT_EQ(logThreeLines(quotedPath() + ", \"true\", \"extra\"", "error"), "e1\r\n");
   EXPECT_EQ(logThreeLines(quotedPath() + ", 0", "error"), "e1\r\n");
}

TEST_F(ConsoleLoggerTest, AttachAndDetachAnswerWhetherTheyChangedAnything)
{
   eval(("new ConsoleLogger(TestLog, " + quotedPath() + ");").c_str());
   // Answers 0 because creating the logger has already attached it.
   EXPECT_EQ(eval("return TestLog.attach();"), "0");
   EXPECT_EQ(eval("return TestLog.detach();"), "1");
   EXPECT_EQ(eval("return TestLog.detach();"), "0");
   EXPECT_EQ(eval("return TestLog.level;"), "normal");
   EXPECT_EQ(eval("return TestLog.attach();"), "1");
   // Deleting an attached logger ends its logging, so the last echo is not in the file.
   eval("echo(\"kept\"); TestLog.delete(); echo(\"after deletion\");");
   EXPECT_EQ(ConsoleTest::readFile(mPath), "kept\r\n");
}

TEST_F(ConsoleLoggerTest, ALoggerNeedsAFileName)
{
   EXPECT_EQ(eval("return new ConsoleLogger();"), "0");
   // Made directly, a logger can exist without a file name; it only fails to attach, and can do so
   // once it has one.
   ConsoleLogger* logger = SimTest::make<ConsoleLogger>();
   EXPECT_FALSE(logger->attach());
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "ConsoleLogger failed to attach: no filename supplied."));
   EXPECT_FALSE(logger->isAttached());
   logger->setFileName(mPath.c_str());
   logger->setLevel(LogLevelError);
   EXPECT_TRUE(logger->attach());
   eval("error(\"direct\");");
   logger->deleteObject();
   EXPECT_EQ(ConsoleTest::readFile(mPath), "direct\r\n");
}

TEST_F(ConsoleLoggerTest, TheLevelFieldTakesNamesOnly)
{
   eval(("new ConsoleLogger(TestLog, " + quotedPath() + ");").c_str());
   eval("TestLog.level = \"ERROR\";");
   EXPECT_EQ(eval("return TestLog.level;"), "error");
   // An unknown name leaves the level as it was, here "error"; known names match in any letter
   // case and read back in lower case.
   eval("TestLog.level = \"loud\";");
   EXPECT_EQ(eval("return TestLog.level;"), "error");
   eval("TestLog.delete();");
}
