// The default assert handler: warnings are printed and passed, "$FP::DisableAsserts" ends the
// process before any box, and a box the user closes without retrying ends it too.

#include "platform/platformAssert.h"

#include "console/console.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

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
