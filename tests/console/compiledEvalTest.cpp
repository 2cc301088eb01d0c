#include "console/codeBlock.h"

#include "console/scriptTestSupport.h"
#include "console/stringStack.h"
#include "platform/platformAssert.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using ScriptRunTest::ScriptFixture;
typedef std::vector<std::string> Lines;

TEST_F(ScriptFixture, EvaluateEchoesTheTextAfterThePrompt)
{
   Con::evaluateScript("echo(\"hi\");", true, nullptr);
   Con::evaluateScript("%x = 1;", true, nullptr);
   EXPECT_EQ(takeLines(), (Lines{"% echo(\"hi\");", "hi", "%x = 1;"}));
}

TEST_F(ScriptFixture, EvaluationWithoutFileSharesTheCallersFrame)
{
   eval("function probe() { %local = 7; return eval(\"return %local + 1;\"); }");
   EXPECT_EQ(eval("return probe();"), "8");
   // A named text gets a frame of its own.
   EXPECT_EQ(std::string(Con::evaluateScript("return %local @ \"|\";", false, "named.cs")), "|");
}

TEST_F(ScriptFixture, ExecuteFunctionReachesScriptsAndReportsUnknownNames)
{
   const char* argv[] = {"undefinedFn", "1"};
   EXPECT_STREQ(Con::executeFunction(2, argv), "");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning, "undefinedFn: Unknown command."));
   eval("function undefinedFn(%a) { return \"got\" SPC %a; }");
   EXPECT_STREQ(Con::executeFunction(2, argv), "got 1");
}

TEST_F(ScriptFixture, MethodCallsSeeTheObjectId)
{
   eval("new ScriptObject(Caller) { class = \"CallerClass\"; };"
        "function CallerClass::who(%this, %a) { return %this SPC %a; }");
   SimObject* object = Sim::lookupObject("Caller");
   ASSERT_TRUE(object);
   const char* argv[] = {"who", "placeholder", "5"};
   EXPECT_EQ(std::string(Con::execute(object, 3, argv)), std::string(object->getIdString()) + " 5");
   EXPECT_STREQ(argv[1], "placeholder");
   EXPECT_STREQ(Con::executeMethod0(object, "noSuchMethod"), "");
   EXPECT_TRUE(takeLines().empty());
}

TEST_F(ScriptFixture, WorkerThreadCallsRunOnTheNextEventPass)
{
   eval("function add(%a, %b) { return %a + %b; }");
   std::string result;
   std::atomic<bool> answered{false};
   std::thread worker(
       [&]
       {
          result = Con::executeFunction2("add", "2", "3");
          answered = true;
       });
   // The call arrives as a sim event: pass time until the worker has its answer.
   while (!answered)
   {
      Sim::advanceTime(1);
      std::this_thread::yield();
   }
   worker.join();
   EXPECT_EQ(result, "5");
}

TEST_F(ScriptFixture, TraceShowsEntriesAndExits)
{
   eval("function twoArgs(%a, %b) { return %a @ \"-\" @ %b; }");
   eval("trace(1); twoArgs(1, 2); trace(0);");
   const Lines lines = takeLines();
   ASSERT_EQ(lines.size(), 4u);
   EXPECT_EQ(lines[0].substr(lines[0].find_first_not_of(' ')), "Console trace enabled.");
   EXPECT_EQ(lines[1].substr(lines[1].find_first_not_of(' ')), "Entering twoArgs(1, 2)");
   EXPECT_EQ(lines[2].substr(lines[2].find_first_not_of(' ')), "Leaving twoArgs() - return 1-2");
   EXPECT_EQ(lines[3].substr(lines[3].find_first_not_of(' ')), "Console trace disabled.");

   eval("package TracePackage { function CallerSpace::act(%this, %n) { return %n * 2; } };"
        "activatePackage(TracePackage); trace(1); CallerSpace::act(1234, 5); trace(0);"
        "deactivatePackage(TracePackage);");
   const Lines traced = takeLines();
   ASSERT_EQ(traced.size(), 4u);
   EXPECT_NE(traced[1].find("Entering [TracePackage]CallerSpace::act(1234, 5)"), std::string::npos);
   EXPECT_NE(traced[2].find("Leaving [TracePackage]CallerSpace::act() - return 10"), std::string::npos);
}

TEST_F(ScriptFixture, RunawayRecursionStopsWithAnError)
{
   eval("function forever(%n) { return forever(%n + 1) @ \"x\"; }");
   EXPECT_EQ(eval("return \"[\" @ forever(0) @ \"]\";").substr(0, 2), "[x");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "Script call stack overflow"));
   EXPECT_EQ(gStringStack.frameCount(), 0u);
   EXPECT_EQ(gEvalState.stackDepth, 0u);
}

TEST_F(ScriptFixture, UndefinedVariablesWarnWhenAsked)
{
   Con::warnUndefinedVariables = true;
   eval("%y = %neverSet;");
   Con::warnUndefinedVariables = false;
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning, "Variable referenced before assignment: %neverSet"));
}

namespace
{
/// Records asserts and lets execution go on; installed on the heap, as the platform deletes it.
struct RecordingAssertHandler : PlatformAssert
{
   static std::vector<std::string>& messages()
   {
      static std::vector<std::string> recorded;
      return recorded;
   }
   bool handleAssert(Type, const char* file, U32 line, const char* message) override
   {
      messages().push_back(std::string(file) + ":" + std::to_string(line) + ":" + message);
      return false;
   }
};
} // namespace

TEST_F(ScriptFixture, FailingAssertReportsFileAndLineAndContinues)
{
   RecordingAssertHandler::messages().clear();
   PlatformAssert::uninstall();
   PlatformAssert::install(new RecordingAssertHandler());
   Con::evaluateScript("assert(1, \"fine\");\nassert(0, \"broken\");\n$afterAssert = 1;", false,
                       "asserts.cs");
   VL2Test::installTestAssertHandler();
   EXPECT_EQ(RecordingAssertHandler::messages(), (Lines{"asserts.cs:2:broken"}));
   EXPECT_STREQ(Con::readVariable("$afterAssert"), "1");
}

TEST_F(ScriptFixture, DocumentationCommentsBecomeUsageTexts)
{
   eval("/// @class DocClass The class text.\n"
        "function DocClass::first(%this) {}\n"
        "function documented()\n{\n   /// Adds things.\n   return 1;\n}");
   Namespace* ns = Namespace::findExisting(gInternTable->intern("DocClass"));
   ASSERT_TRUE(ns);
   EXPECT_STREQ(ns->mUsage, "The class text.\n");
}

TEST_F(ScriptFixture, BacktraceListsTheActiveFrames)
{
   // Names of their own: names are interned once, in the spelling first met anywhere in the program.
   eval("function backtraceInner() { backtrace(); } function backtraceOuter() { backtraceInner(); }");
   eval("backtraceOuter();");
   const Lines lines = takeLines();
   ASSERT_EQ(lines.size(), 1u);
   EXPECT_EQ(lines[0], "BackTrace: ->->backtraceOuter->backtraceInner");
}
