/*
 * Keeps the linked list of registered tests and runs the ones a name prefix selects. Registrations
 * link themselves in when constructed and out when destroyed. runTests walks that list, has a new
 * test object made for each match and adds its counters to one set of totals, which decides both
 * the printed summary and the result.
 */
#include "util/unitTest.h"

#include "console/console.h"
#include "platform/platformFile.h"
#include "platform/platformFilePaths.h"

#include <cstring>
#include <strings.h>

namespace UnitTesting
{
namespace
{
// Initialised to a constant, so it is already null when static registrations in other source files
// run their constructors, whatever their order.
TestRegistry* gFirst = nullptr;

struct RunTotals
{
   U32 tests = 0;
   U32 subTests = 0;
   U32 failures = 0;
   U32 warnings = 0;
};

const char* pluralS(U32 count)
{
   return count == 1 ? "" : "s";
}

bool isTaken(const TestRegistry* registry, const char* prefix, bool skipInteractive)
{
   if (skipInteractive && registry->isInteractive())
      return false;
   // An empty prefix compares zero characters and so matches every name; "gfx" would match
   // "GfxStream".
   return strncasecmp(registry->name(), prefix, std::strlen(prefix)) == 0;
}

void runOne(const TestRegistry* registry, RunTotals& totals)
{
   Con::normalPrintf("-- Testing: %s %s", registry->name(), registry->isInteractive() ? "(interactive)" : "");
   // A new object per run starts its counters at zero; they must be read before the delete below.
   UnitTest* test = registry->newTest();
   test->run();
   totals.subTests += U32(test->subTestCount());
   totals.failures += U32(test->failureCount());
   totals.warnings += U32(test->warningCount());
   totals.tests++;
   delete test;
}

void printSummary(const RunTotals& totals)
{
   Con::normalPrintf("-- %u test%s run (with %u sub-test%s)", totals.tests, pluralS(totals.tests),
                     totals.subTests, pluralS(totals.subTests));
   if (totals.tests == 0)
      return;
   // Warnings are summarised only when there are no failures.
   if (totals.failures)
      Con::normalPrintf("** %u reported failure%s", totals.failures, pluralS(totals.failures));
   else if (totals.warnings)
      Con::normalPrintf("** %u reported warning%s", totals.warnings, pluralS(totals.warnings));
   else
      Con::normalPrintf("-- No reported failures");
}
} // namespace

bool UnitTest::test(bool condition, const char* message)
{
   mSubTests++;
   if (!condition)
      fail(message);
   mLastResult = condition;
   return condition;
}

void UnitTest::fail(const char* message)
{
   Con::warnPrintf("** Failed: %s", message);
   mFailures++;
}

void UnitTest::warn(const char* message)
{
   mWarnings++;
}

TestRegistry::TestRegistry(const char* name, const char* className, bool interactive)
    : mName(name), mClassName(className), mInteractive(interactive), mNext(gFirst)
{
   gFirst = this;
}

TestRegistry::~TestRegistry()
{
   // Walks the links rather than the nodes, so unlinking the head also updates gFirst without a
   // special case.
   for (TestRegistry** link = &gFirst; *link; link = &(*link)->mNext)
      if (*link == this)
      {
         *link = mNext;
         break;
      }
}

const TestRegistry* TestRegistry::first()
{
   return gFirst;
}

bool runTests(const char* prefix, bool skipInteractive)
{
   const String savedFolder = Platform::currentDirectory();
   const char* skipping = skipInteractive ? "(skipping interactive tests)" : "";
   if (prefix[0])
      Con::normalPrintf("-- Running %s tests %s", prefix, skipping);
   else
      Con::normalPrintf("-- Running all unit tests %s", skipping);

   RunTotals totals;
   for (const TestRegistry* registry = TestRegistry::first(); registry; registry = registry->next())
      if (isTaken(registry, prefix, skipInteractive))
      {
         // Set again for each test, because an earlier one may have changed the working folder.
         Platform::setCurrentDirectory(Platform::mainScriptDirectory());
         runOne(registry, totals);
      }

   printSummary(totals);
   Platform::setCurrentDirectory(savedFolder.chars());
   // Also true when no test matched; warnings do not count against the result.
   return totals.failures == 0;
}
} // namespace UnitTesting

ConsoleFunction(unitTest_runTests, bool, 1, 3, "")
{
   return UnitTesting::runTests(argc > 1 ? argv[1] : "", argc > 2 && Con::textToBool(argv[2]));
}
