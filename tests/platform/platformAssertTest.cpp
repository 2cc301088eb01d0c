// The default assert handler: warnings are printed and passed, "$FP::DisableAsserts" ends the
// process before any box, a box the user closes without retrying ends it too, and the debugger
// question is asked once per process.

#include "platform/platformAssert.h"

#include "console/console.h"
#include "console/consoleTestSupport.h"
#include "platform/nativeDialogs/modalAnswers.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
/// The default handler with its box replaced: it says on standard error what it was shown and
/// answers as told.
class BoxlessAssert : public PlatformAssert
{
public:
   explicit BoxlessAssert(bool retry) : mAnswer(retry) {}
   bool showAssertBox(const char* title, const char* message, bool retry) override
   {
      std::fprintf(stderr, "box [%s] [%s] retry %d\n", title, message, retry ? 1 : 0);
      std::fflush(stderr);
      return mAnswer;
   }

private:
   bool mAnswer;
};
} // namespace

TEST(PlatformAssertTest, AWarningIsPrintedAndPassesOn)
{
   VL2Test::ConsoleCapture console;
   BoxlessAssert handler(false);
   EXPECT_TRUE(handler.handleAssert(PlatformAssert::Warning, "careful.cpp", 7, "watch out"));
   EXPECT_TRUE(console.contains("careful.cpp(7) : Warning - watch out"));
   // No box, and the handler is ready for the next one.
   EXPECT_TRUE(handler.handleAssert(PlatformAssert::Warning, "careful.cpp", 8, "again"));
   EXPECT_TRUE(console.contains("careful.cpp(8) : Warning - again"));
}

// Every other kind reaches the console as an error line before its box.
TEST(PlatformAssertDeathTest, AFatalAssertIsPrintedAsAnError)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
       {
          ConsoleTest::startConsole();
          Con::writeVariable("$FP::DisableAsserts", "0");
          ModalAnswers::clear();
          ModalAnswers::push(ModalAnswers::Cancel);
          ConsoleTest::LevelCapture capture;
          BoxlessAssert handler(true);
          bool result = handler.handleAssert(PlatformAssert::Fatal, "broken.cpp", 12, "no way");
          bool printed = capture.has(ConsoleLogLevelError, "broken.cpp(12) : Fatal - no way");
          std::fprintf(stderr, "error line %d result %d\n", printed ? 1 : 0, result ? 1 : 0);
          std::_Exit(0);
       },
       ::testing::ExitedWithCode(0), "error line 1 result 0");
}

TEST(PlatformAssertDeathTest, DisabledAssertsEndTheProcessBeforeAnyBox)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
       {
          Con::writeVariable("$FP::DisableAsserts", "1");
          BoxlessAssert handler(true);
          handler.handleAssert(PlatformAssert::Fatal, "broken.cpp", 12, "no way");
          std::fprintf(stderr, "still running\n");
          std::_Exit(0);
       },
       ::testing::ExitedWithCode(1), "^$");
}

TEST(PlatformAssertDeathTest, ABoxClosedWithoutRetryEndsTheProcess)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   const struct
   {
      PlatformAssert::Type kind;
      const char* shown;
   } kinds[] = {{PlatformAssert::Fatal, "box \\[broken.cpp\\(12\\) : Fatal\\] \\[no way\\] retry 1"},
                {PlatformAssert::FatalISV, "box \\[broken.cpp\\(12\\) : Fatal-ISV\\] \\[no way\\] retry 0"},
                {PlatformAssert::Unknown, "box \\[broken.cpp\\(12\\) : Unknown\\] \\[no way\\] retry 0"}};
   for (const auto& k : kinds)
   {
      SCOPED_TRACE(PlatformAssert::typeName(k.kind));
      EXPECT_EXIT(
          {
             Con::writeVariable("$FP::DisableAsserts", "0");
             BoxlessAssert handler(false);
             handler.handleAssert(k.kind, "broken.cpp", 12, "no way");
             std::fprintf(stderr, "still running\n");
             std::_Exit(0);
          },
          ::testing::ExitedWithCode(1), k.shown);
   }
}

TEST(PlatformAssertDeathTest, TheDebuggerQuestionIsAskedOnceAndItsAnswerKept)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   // In a child process: the question's state lives as long as the process.
   EXPECT_EXIT(
       {
          Con::writeVariable("$FP::DisableAsserts", "0");
          ModalAnswers::clear();
          PlatformAssert handler;
          // Retry in the assert box, OK in the debugger question: break into the debugger.
          ModalAnswers::push(ModalAnswers::Retry);
          ModalAnswers::push(ModalAnswers::Ok);
          bool first = handler.handleAssert(PlatformAssert::Fatal, "broken.cpp", 12, "no way");
          // Retry again: the stored answer stands, the queued Cancel is never taken.
          ModalAnswers::push(ModalAnswers::Retry);
          ModalAnswers::push(ModalAnswers::Cancel);
          bool second = handler.handleAssert(PlatformAssert::Fatal, "broken.cpp", 13, "again");
          S32 left = ModalAnswers::None;
          bool queued = ModalAnswers::pop(&left);
          std::fprintf(stderr, "results %d %d left %d\n", first ? 1 : 0, second ? 1 : 0, queued ? left : -1);
          std::_Exit(0);
       },
       ::testing::ExitedWithCode(0), "results 1 1 left 2");
}

TEST(PlatformAssertDeathTest, WithoutAHandlerAssertsPrintAndBreakAndTheFirstHandlerStays)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
       {
          Con::writeVariable("$FP::DisableAsserts", "0");
          PlatformAssert::uninstall();
          ::testing::internal::CaptureStdout();
          bool result = PlatformAssert::dispatchAssert(PlatformAssert::Fatal, "early.cpp", 3, "too soon");
          std::string printed = ::testing::internal::GetCapturedStdout();
          std::fprintf(stderr, "printed [%s] result %d\n", printed.c_str(), result ? 1 : 0);
          // A later install leaves the installed handler in place.
          PlatformAssert::install(new BoxlessAssert(false));
          PlatformAssert::install(nullptr);
          PlatformAssert::dispatchAssert(PlatformAssert::FatalISV, "late.cpp", 4, "gone");
          std::_Exit(0);
       },
       ::testing::ExitedWithCode(1),
       "printed \\[\nFatal: \\(early.cpp @ 3\\) too soon\n\\] result 1\nbox \\[late.cpp\\(4\\) : "
       "Fatal-ISV\\]");
}

// Debugger lines end with a line feed; a text that fills the buffer is cut to make room for it.
TEST(PlatformAssertTest, DebugLinesEndWithALineFeed)
{
   const struct
   {
      size_t length;
      size_t kept;
   } cases[] = {{0, 0}, {5, 5}, {2045, 2045}, {2046, 2046}, {3000, 2046}};
   for (const auto& c : cases)
   {
      const std::string text(c.length, 'x');
      ::testing::internal::CaptureStderr();
      Platform::outputDebugLine("%s", text.c_str());
      EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(c.kept, 'x') + "\n") << c.length;
   }
}

TEST(PlatformAssertTest, ScratchFormattingIsSharedAndBounded)
{
   const char* first = formatToScratch("%s(%d)", "file.cpp", 3);
   EXPECT_STREQ(first, "file.cpp(3)");
   const char* second = formatToScratch("%s", std::string(5000, 'y').c_str());
   EXPECT_EQ(first, second);
   EXPECT_EQ(std::string(second), std::string(4095, 'y'));
}
