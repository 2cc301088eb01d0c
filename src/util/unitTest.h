#pragma once

// The library's own small unit-test framework. Test classes register themselves by name when the
// library is loaded (one static UnitTesting::TestRegistration<T> each); the console function
// unitTest_runTests runs all of them, or those whose name starts with a given text, and prints a
// summary. A test counts one sub-test per check and reports each failed check.

#include "platform/types.h"

#include <atomic>

namespace UnitTesting
{
class UnitTest
{
public:
   virtual ~UnitTest() = default;
   virtual void run() = 0;

   /// Counts a sub-test; a condition that does not hold fails with the message. Answers it.
   bool test(bool condition, const char* message);
   /// Prints the console warning "** Failed: <message>" and counts a failure.
   void fail(const char* message);
   /// Counts a warning.
   void warn(const char* message);

   S32 subTestCount() const { return mSubTests.load(); }
   S32 failureCount() const { return mFailures.load(); }
   S32 warningCount() const { return mWarnings; }
   bool lastResult() const { return mLastResult; }

private:
   // Checks may run on several threads.
   std::atomic<S32> mSubTests{0};
   std::atomic<S32> mFailures{0};
   S32 mWarnings = 0;
   bool mLastResult = true;
};

/// One registered test class. Registrations link themselves at the head of one process-wide list,
/// so it runs from the last registered to the first.
class TestRegistry
{
public:
   TestRegistry(const char* name, const char* className, bool interactive);
   virtual ~TestRegistry();
   TestRegistry(const TestRegistry&) = delete;
   TestRegistry& operator=(const TestRegistry&) = delete;

   virtual UnitTest* newTest() const = 0;

   const char* name() const { return mName; }
   const char* className() const { return mClassName; }
   bool isInteractive() const { return mInteractive; }
   const TestRegistry* next() const { return mNext; }

   static const TestRegistry* first();

private:
   const char* mName;
   const char* mClassName;
   bool mInteractive;
   TestRegistry* mNext;
};

template<class T> class TestRegistration : public TestRegistry
{
public:
   TestRegistration(const char* name, const char* className, bool interactive = false)
       : TestRegistry(name, className, interactive)
   {
   }
   UnitTest* newTest() const override { return new T(); }
};

/// Runs the tests whose name starts with 'prefix' (without regard to case; all for ""), leaving out
/// the interactive ones when asked; true when none reported a failure. Each test runs in the main
/// script folder; the working folder is restored at the end.
bool runTests(const char* prefix, bool skipInteractive);
} // namespace UnitTesting
