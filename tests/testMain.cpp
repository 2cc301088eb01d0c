// The unit-test program: engine asserts that fail the checks of the program's own logic fail the
// running test instead of ending the process.

#include "core/util/journal/journal.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

namespace
{
/// Creating a connection disables journals for the rest of the process, as the game needs; tests of
/// connections share the program with tests of journals, so every test starts with it stopped.
class JournalReset : public testing::EmptyTestEventListener
{
   void OnTestStart(const testing::TestInfo&) override
   {
      if (Journal::mode() == Journal::Disabled)
         Journal::stop();
   }
};
} // namespace

int main(int argc, char** argv)
{
   testing::InitGoogleTest(&argc, argv);
   VL2Test::installTestAssertHandler();
   testing::UnitTest::GetInstance()->listeners().Append(new JournalReset());
   return RUN_ALL_TESTS();
}
