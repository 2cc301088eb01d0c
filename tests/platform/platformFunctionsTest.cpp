// The script faces of the special folders, the math start-up, external programs and memory.

#include "console/consoleTestSupport.h"
#include "platform/platformFile.h"
#include "platform/platformFilePaths.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A null result becomes "(missing)", because a std::string must not be built from null and the
// text has to differ from the empty string a refused call gives.
std::string call(std::initializer_list<const char*> args)
{
   const char* result = ConsoleTest::call(args);
   return result ? result : "(missing)";
}

class PlatformFunctionsTest : public ::testing::Test
{
protected:
   void SetUp() override { ConsoleTest::startConsole(); }
   // The tests read these lines from index zero, so starting the console must not add any.
   ConsoleTest::LevelCapture mCapture;
};
} // namespace

TEST_F(PlatformFunctionsTest, SpecialFolders)
{
   EXPECT_EQ(call({"getTemporaryDirectory"}), Platform::temporaryDirectory());
   EXPECT_TRUE(Platform::isDirectory(call({"getTemporaryDirectory"}).c_str()));
   const std::string name = call({"getTemporaryFileName"});
   // Searching backwards from position 0 can match only at the start, so a result of 0 means the
   // name has this prefix.
   EXPECT_EQ(name.rfind(std::string(Platform::temporaryDirectory()) + "/kvz.", 0), 0u) << name;
   EXPECT_FALSE(Platform::pathIsFile(name.c_str()));
   EXPECT_EQ(call({"getUserDataDirectory"}), Platform::userDataDirectory());
   EXPECT_EQ(call({"getUserHomeDirectory"}), Platform::userHomeDirectory());

   // They take no arguments.
   EXPECT_EQ(call({"getTemporaryDirectory", "extra"}), "");
   // An empty result alone would not tell why the call failed, so the log is searched for the
   // complaint as well.
   bool refused = false;
   for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
      refused |= line.text.find("getTemporaryDirectory - wrong number of arguments.") != std::string::npos;
   EXPECT_TRUE(refused);
}

TEST_F(PlatformFunctionsTest, MathInitStopsAtDetect)
{
   // Unknown words before "DETECT" are reported ahead of the heading, and reading stops at
   // "DETECT", so the last word is not even reported as unknown.
   call({"mathInit", "sse", "bogus", "DETECT", "nothing after detect"});
   std::vector<std::string> texts;
   for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
      texts.push_back(line.text);
   ASSERT_GE(texts.size(), 3u);
   EXPECT_EQ(texts[0], "Error: MathInit(): ignoring unknown math extension 'bogus'");
   EXPECT_EQ(texts[1], "Math Init:");
   EXPECT_EQ(texts[2], "   Installing Standard C extensions");
   for (const std::string& text : texts)
      EXPECT_EQ(text.find("nothing after detect"), std::string::npos);

   // Without this the heading left by the first call would satisfy the next check.
   mCapture.clear();
   call({"mathInit", "C", "FPU"});
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelNormal, "Math Init:"));
   EXPECT_FALSE(mCapture.has(ConsoleLogLevelNormal, "   Installing SSE extensions"));
}

TEST_F(PlatformFunctionsTest, ShellExecuteStartsProgramsWithoutAShell)
{
   VL2Test::TempFolder folder;
   const std::string marker = folder.file("marker");
   // A shell would run the part after the semicolon and create the marker file. The program still
   // reports success and the marker stays absent, so the text was handed over as a plain argument.
   EXPECT_EQ(call({"shellExecute", "/bin/true", ("; touch " + marker).c_str()}), "1");
   EXPECT_EQ(call({"shellExecute", folder.file("no-such-program").c_str()}), "0");
   EXPECT_FALSE(Platform::pathIsFile(marker.c_str()));
}

TEST_F(PlatformFunctionsTest, FreeMemoryDumpReports)
{
   call({"freeMemoryDump"});
   ASSERT_EQ(mCapture.all().size(), 1u);
   EXPECT_EQ(mCapture.all()[0].text.rfind("Total free blocks: ", 0), 0u);
}
