// The unit-test program: engine asserts that fail the checks of the program's own logic fail the
// running test instead of ending the process.

#include "console/consoleTestSupport.h"
#include "core/util/frameScratch.h"
#include "core/util/journal/journal.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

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

/// The world render empties the frame scratch buffer every frame; tests that use the buffer without
/// rendering a frame would leave their level to the tests after them (one process running many
/// suites ran it out), so every test starts with it empty, as a frame does.
class FrameScratchReset : public testing::EmptyTestEventListener
{
   void OnTestStart(const testing::TestInfo&) override
   {
      if (FrameScratch::isInitialized())
         FrameScratch::setLevel(0);
   }
};

/// Script functions that a suite defines in a namespace ("function GuiRolloutCtrl::onExpanded",
/// "function ETerrainEditor::onBrushChanged") would answer the callbacks of that class or object
/// name for every later suite of the process (the inspector's groups are rollouts), so those the
/// suite added are taken out when it ends. Global functions stay.
class NamespaceFunctionReset : public testing::EmptyTestEventListener
{
   std::unordered_set<NamespaceEntry*> mBefore;

   static std::vector<NamespaceEntry*> namespaceFunctions()
   {
      std::vector<NamespaceEntry*> found;
      for (Namespace* ns : Namespace::namespaceList())
         if (ns != Namespace::global())
            for (NamespaceEntry* entry = ns->mEntryList; entry; entry = entry->mNext)
               if (entry->mType == NamespaceEntry::ConsoleFunctionType)
                  found.push_back(entry);
      return found;
   }
   void OnTestSuiteStart(const testing::TestSuite&) override
   {
      const std::vector<NamespaceEntry*> now = namespaceFunctions();
      mBefore = std::unordered_set<NamespaceEntry*>(now.begin(), now.end());
   }
   void OnTestSuiteEnd(const testing::TestSuite&) override
   {
      for (NamespaceEntry* entry : namespaceFunctions())
         if (!mBefore.count(entry))
            entry->mNamespace->removeFunction(entry);
   }
};

/// Tests that set an environment variable for the code they test (SDL_VIDEODRIVER=dummy to hide
/// the OpenGL adapter) would pass it to every later suite and to the programs those start, so each
/// suite ends with the environment it started with.
class EnvironmentReset : public testing::EmptyTestEventListener
{
   std::map<std::string, std::string> mBefore;

   static std::map<std::string, std::string> current()
   {
      std::map<std::string, std::string> entries;
      for (char** entry = environ; entry && *entry; entry++)
      {
         const char* equals = std::strchr(*entry, '=');
         if (equals)
            entries.emplace(std::string(*entry, size_t(equals - *entry)), equals + 1);
      }
      return entries;
   }
   void OnTestSuiteStart(const testing::TestSuite&) override { mBefore = current(); }
   void OnTestSuiteEnd(const testing::TestSuite&) override
   {
      // Only what changed is written, so that texts read before stay valid.
      for (const auto& [name, value] : current())
         if (!mBefore.count(name))
            unsetenv(name.c_str());
      for (const auto& [name, value] : mBefore)
      {
         const char* now = std::getenv(name.c_str());
         if (!now || value != now)
            setenv(name.c_str(), value.c_str(), 1);
      }
   }
};

/// The engine starts its console before it reads any script, so the names the engine declares
/// (classes, fields, namespaces) are the first spellings in the process's intern table, which
/// ignores letter case and keeps the first spelling for good. Tests that intern texts without a
/// console ("Name" in a compiled script) must not choose those spellings for the tests after them.
/// At the end of the program the console is shut down as the engine shuts it down: the code blocks
/// that script functions hold are released with them, instead of outliving the namespace tables
/// that the process's exit frees (the leak checker reports them otherwise).
class ConsoleFirst : public testing::Environment
{
   void SetUp() override { ConsoleTest::startConsole(); }
   void TearDown() override { Con::shutDown(); }
};
} // namespace

int main(int argc, char** argv)
{
#if defined(VL2_ADDRESS_SANITIZER)
   // Under the address sanitizer Mesa runs as its plain software rasteriser on the calling thread:
   // its device probing and rasteriser threads made the leak checker's tracer crash at exit in more
   // GL tests, and the sanitized runs are slow enough. Set before any GL load; a value given from
   // outside stays.
   setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
   setenv("LP_NUM_THREADS", "0", 0);
#endif
   testing::InitGoogleTest(&argc, argv);
   VL2Test::installTestAssertHandler();
   testing::UnitTest::GetInstance()->listeners().Append(new JournalReset());
   testing::UnitTest::GetInstance()->listeners().Append(new FrameScratchReset());
   testing::UnitTest::GetInstance()->listeners().Append(new NamespaceFunctionReset());
   testing::UnitTest::GetInstance()->listeners().Append(new EnvironmentReset());
   testing::AddGlobalTestEnvironment(new ConsoleFirst());
   const int result = RUN_ALL_TESTS();
   // A run whose every case was skipped (a missing GL context or outside program) tells CTest so:
   // the suites are registered with this skip code (cmake/VL2TestSuites.cmake).
   const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
   if (result == 0 && unit.successful_test_count() == 0 && unit.skipped_test_count() > 0)
      return 77;
   return result;
}
