/*
 * Walks the stack of the running thread from a captured context and checks the frames reported,
 * their text, and the crash variant that writes into a fixed buffer. RecordingWalker steps in at
 * two hooks: it notes each frame's kind and name, lets the base class format the frame, and
 * collects the resulting text.
 */
#include "platformPOSIX/stackWalker.h"
#include "platformPOSIX/posixSafeText.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>

namespace
{
// Collects the frame records instead of writing lines to standard error.
class RecordingWalker : public StackWalker
{
public:
   RecordingWalker() : StackWalker(nullptr) {}
   std::vector<FrameKind> kinds;
   std::vector<std::string> names;
   std::string text;

protected:
   void reportFrame(FrameKind kind, const CallStackFrameRecord& frame) override
   {
      kinds.push_back(kind);
      // The readable name may be empty, in which case the raw symbol name is recorded.
      names.push_back(frame.undecoratedName[0] ? frame.undecoratedName : frame.name);
      StackWalker::reportFrame(kind, frame);
   }
   void emitText(const char* line) override { text += line; }
};

// Inlining would merge this function into the test body, and the first frame would no longer carry
// the name the test expects.
__attribute__((noinline)) void walkFromHere(RecordingWalker& walker)
{
   ucontext_t context;
   getcontext(&context);
   // The context describes this function's own frame, so the walk has to happen before the
   // function returns.
   walker.walkStack(&context);
}
} // namespace

TEST(StackWalkerTest, ReportsEveryFrameOfTheThreadWithItsModule)
{
   auto walker = std::make_unique<RecordingWalker>();
   walkFromHere(*walker);
   ASSERT_GE(walker->kinds.size(), 3u);
   EXPECT_EQ(walker->kinds.front(), StackWalker::FirstFrame);
   EXPECT_EQ(walker->kinds[1], StackWalker::NextFrame);
   EXPECT_EQ(walker->kinds.back(), StackWalker::LastFrame);
   EXPECT_EQ(walker->names.front(), "(anonymous namespace)::walkFromHere");
   EXPECT_NE(walker->text.find("StackWalkerTest_ReportsEveryFrameOfTheThreadWithItsModule_Test::TestBody"),
             std::string::npos)
       << walker->text;

   // Every line is a frame line or an error line for a frame without a symbol.
   std::regex frameLine(R"(0x[0-9a-f]+ \([^)]+\): \(filename not available\): .+)");
   std::regex errorLine(R"(ERROR: \w+, GetLastError: -?\d+ \(Address: (0x[0-9a-f]+|\(nil\))\))");
   std::istringstream lines(walker->text);
   std::string line;
   while (std::getline(lines, line))
      EXPECT_TRUE(std::regex_match(line, frameLine) || std::regex_match(line, errorLine)) << line;
   EXPECT_NE(walker->text.find(" (vl2_tests): "), std::string::npos);
}

TEST(StackWalkerTest, CrashCallStackGoesIntoTheBuffer)
{
   auto buffer = std::make_unique<SafeTextBuffer<65536>>();
   buffer->append("old text");
   ucontext_t context;
   getcontext(&context);
   writeCrashCallStack(*buffer, &context);
   std::string text = buffer->text();
   // The crash writer starts the buffer afresh instead of appending to what it held.
   EXPECT_EQ(text.find("old text"), std::string::npos);
   EXPECT_NE(text.find("CrashCallStackGoesIntoTheBuffer"), std::string::npos) << text;
}
