#include "console/compiledForm.h"

#include "console/consoleInternal.h"
#include "console/keyedFields.h"
#include "console/scriptObjects.h"
#include "console/scriptTestSupport.h"
#include "console/sim.h"
#include "console/simFieldDictionary.h"
#include "console/simIdFinds.h"
#include "console/simObject.h"
#include "console/simSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using ScriptRunTest::ScriptFixture;
typedef std::vector<std::string> Lines;

namespace
{
struct CallCase
{
   /// Function definitions, evaluated once.
   const char* functions;
   /// Ordinary code that calls them and prints what they give.
   const char* calls;
   /// Whether the calls run on the internal code (false: a function does not qualify).
   bool entered = true;
};

class ScriptNumericCallsTest : public ScriptFixture
{
protected:
   void TearDown() override
   {
      ScriptMachine::sCompiledForm = true;
      ScriptMachine::sWholeFunctions = true;
      eval("$Con::warnUndefinedVariables = false;");
      ScriptFixture::TearDown();
   }

   struct Outcome
   {
      std::string result;
      Lines lines;
      U32 runs = 0;
   };

   Outcome run(const char* calls, bool internalCode)
   {
      ScriptMachine::sCompiledForm = internalCode;
      takeLines();
      const U32 before = ScriptMachine::sWholeRuns;
      Outcome outcome;
      outcome.result = eval(calls);
      outcome.lines = takeLines();
      outcome.runs = ScriptMachine::sWholeRuns - before;
      return outcome;
   }

   /// Evaluates each step's text, then 'calls' with the interpreter alone and with the internal
   /// code: both give the step's result.
   void expectResultsAfterSteps(const char* calls,
                                const std::vector<std::pair<const char*, const char*>>& steps)
   {
      for (const auto& step : steps)
      {
         eval(step.first);
         for (const bool internalCode : {false, true})
            EXPECT_EQ(run(calls, internalCode).result, step.second) << step.first;
      }
   }

   /// Runs 'calls' with the interpreter alone, then with the internal code: the same result and
   /// lines ('context' names the case). Returns the run with the internal code.
   Outcome expectSameBothWays(const char* calls, const char* context)
   {
      const Outcome plain = run(calls, false);
      const Outcome fast = run(calls, true);
      EXPECT_EQ(fast.result, plain.result) << context;
      EXPECT_EQ(fast.lines, plain.lines) << context;
      return fast;
   }

   /// expectSameBothWays of 'calls', then a second run on the internal code: the same result and
   /// runs with no resolution (what the first run resolved is kept). Returns the first such run.
   Outcome expectSameBothWaysResolvedOnce(const char* calls)
   {
      const Outcome first = expectSameBothWays(calls, calls);
      const U32 resolutions = ScriptMachine::sResolutions;
      const Outcome again = run(calls, true);
      EXPECT_EQ(again.result, first.result) << calls;
      EXPECT_EQ(again.runs, first.runs) << calls;
      EXPECT_EQ(ScriptMachine::sResolutions, resolutions) << calls;
      return first;
   }

   /// Evaluates each of 'changes' in turn, then 'calls' both ways: the same result and lines, each
   /// result other than the one before it ('last' first: every change reaches the calls), with
   /// 'runs' runs on the internal code where it is not 0.
   void expectEachChangeReached(const char* calls, std::initializer_list<const char*> changes,
                                std::string last, U32 runs = 0)
   {
      for (const char* change : changes)
      {
         eval(change);
         const Outcome after = expectSameBothWays(calls, change);
         if (runs)
         {
            EXPECT_EQ(after.runs, runs) << change;
         }
         EXPECT_NE(after.result, last) << change;
         last = after.result;
      }
   }

   /// Loads 'source' as 'fileName': 'calls' run on the internal code, then with a breakpoint armed
   /// at line 4 (in a callee, with no debugger to report the stop: the words it covers run as
   /// before) on the interpreter with 'armedResult', and 'callsAfter' on the internal code once it
   /// is disarmed.
   void expectArmedBreakpointKeepsRunsOut(const char* fileName, const char* source, const char* calls,
                                          const char* armedResult, const char* callsAfter)
   {
      StrongRefPtr<CodeBlock> code = new CodeBlock();
      code->compileAndRun(fileName, source, false);
      EXPECT_EQ(run(calls, true).runs, 1u);
      ASSERT_TRUE(code->armBreakpointAtLine(4));
      const Outcome armed = run(calls, true);
      EXPECT_EQ(armed.result, armedResult);
      EXPECT_EQ(armed.runs, 0u);
      code->disarmBreakpointAtLine(4);
      EXPECT_EQ(run(callsAfter, true).runs, 1u);
      code->unlinkLoaded();
   }

   /// 'calls' stay with the interpreter (twice: the second call repeats the first one's refusal)
   /// until 'change' is evaluated, then run on the internal code 'runs' times with 'result'.
   void expectRefusedUntil(const char* calls, const char* change, const char* result, U32 runs)
   {
      EXPECT_EQ(run(calls, true).runs, 0u);
      EXPECT_EQ(run(calls, true).runs, 0u);
      eval(change);
      const Outcome after = run(calls, true);
      EXPECT_EQ(after.result, result);
      EXPECT_EQ(after.runs, runs);
   }

   /// The objects 'plainName' and 'fastName' hold each of 'names' with the same text and the same
   /// whole number beside it ('context' names the case).
   void expectSameFields(const char* plainName, const char* fastName,
                         std::initializer_list<const char*> names, const std::string& context = "")
   {
      SimFieldDictionary* plainFields = Sim::lookupObject(plainName)->getFieldDictionary();
      SimFieldDictionary* fastFields = Sim::lookupObject(fastName)->getFieldDictionary();
      ASSERT_TRUE(plainFields && fastFields);
      for (const char* name : names)
      {
         StringTableEntry field = gInternTable->intern(name);
         const SimFieldDictionary::Entry* plainEntry = plainFields->findEntry(field);
         const SimFieldDictionary::Entry* fastEntry = fastFields->findEntry(field);
         ASSERT_TRUE(plainEntry && fastEntry) << name << context;
         EXPECT_STREQ(fastEntry->value(), plainEntry->value()) << name << context;
         EXPECT_EQ(fastEntry->integerState(), plainEntry->integerState()) << name << context;
         if (plainEntry->integerState() == SimFieldDictionary::IntegerHeld)
         {
            EXPECT_EQ(fastEntry->integer, plainEntry->integer) << name << context;
         }
      }
   }

   /// Makes the script objects 'prefix' "Plain" and 'prefix' "Fast" with the declaration's 'body',
   /// runs 'calls' with the interpreter alone on the first (as %o) and with the internal code
   /// ('runs' runs) on the second: the same result and 'fields' on both objects, deleted then.
   void expectSameFieldsBothWays(const std::string& prefix, const char* body, const char* calls, U32 runs,
                                 std::initializer_list<const char*> fields)
   {
      const std::string plainName = prefix + "Plain", fastName = prefix + "Fast";
      for (const std::string& name : {plainName, fastName})
         eval(("new ScriptObject(" + name + ") " + body + ";").c_str());
      const Outcome plain = run(("%o = " + plainName + ";" + calls).c_str(), false);
      const Outcome fast = run(("%o = " + fastName + ";" + calls).c_str(), true);
      EXPECT_EQ(fast.result, plain.result);
      EXPECT_EQ(fast.runs, runs);
      expectSameFields(plainName.c_str(), fastName.c_str(), fields);
      eval((plainName + ".delete(); " + fastName + ".delete();").c_str());
   }

   /// Evaluates 'functions' afresh (the verdicts of earlier runs go with them), then 'calls' both
   /// ways: the same result and lines, some printed, and at least 'runs' runs on the internal code
   /// ('context' names the case). Returns the runs that handed their frames over meanwhile.
   U32 expectAlikeDefinedAfresh(const char* functions, const std::string& calls, U32 runs,
                                const char* context)
   {
      eval(functions);
      const Outcome plain = run(calls.c_str(), false);
      const U32 handOvers = ScriptMachine::sHandOvers;
      const Outcome fast = run(calls.c_str(), true);
      EXPECT_EQ(fast.result, plain.result) << context;
      EXPECT_EQ(fast.lines, plain.lines) << context;
      EXPECT_FALSE(plain.lines.empty()) << context;
      EXPECT_GE(fast.runs, runs) << context;
      return ScriptMachine::sHandOvers - handOvers;
   }
   /// A state the objects are put in ('change') and whether runs then hand their frames over.
   struct HandOverCase
   {
      const char* name;
      const char* change;
      bool handsOver;
   };

   /// The states of %o.next (and %o.other) the runs of an object %o of class HoThing with a plain
   /// object %a in both fields meet, with the object HoClosed sClosedObject makes: whether a run
   /// with effects that reaches their fields hands its frames over.
   static constexpr HandOverCase sMissingObjectCases[] = {
       {"plain objects", "", false},
       {"a number that is no object", "%o.next = 987654;", true},
       {"a deleted object's id", "%gone = new ScriptObject(); %o.next = %gone.getId(); %gone.delete();",
        true},
       {"an object of another class", "%o.next = new ArrayObject() { v = 3; };", false},
       {"an object without dynamic fields", "%o.next = HoClosed;", true},
       {"the other object missing too", "%o.next = \"\"; %o.other = \"HoNoSuchObject\";", true},
   };
   static constexpr const char* sMissingObjectSetup =
       "%a = new ScriptObject() { v = 5; };"
       "%o = new ScriptObject() { class = \"HoThing\"; count = 0; next = %a; other = %a; };";
   static constexpr const char* sClosedObject = "return new ScriptObject(HoClosed) { v = 9; };";

   /// expectAlikeDefinedAfresh of 'setup', each case's change and 'uses', whose runs hand over as the
   /// case says. 'closed' (when given) makes an object the cases may use, which has no dynamic
   /// fields while they run.
   template<size_t Count>
   void expectHandOversAsListed(const char* functions, const char* setup, const char* uses, U32 runs,
                                const HandOverCase (&cases)[Count], const char* closed = nullptr)
   {
      SimObject* object = closed ? Sim::lookupObject(eval(closed).c_str()) : nullptr;
      if (closed)
      {
         ASSERT_TRUE(object);
         object->setFlag(SimObject::dynamicFieldAccess, false);
      }
      for (const HandOverCase& c : cases)
         EXPECT_EQ(expectAlikeDefinedAfresh(functions, std::string(setup) + c.change + uses, runs, c.name) !=
                       0,
                   c.handsOver)
             << c.name;
      if (object)
         object->deleteObject();
   }

   /// Each of 'calls' reports no refusal as it warms, then makes one run that does not hand over
   /// (expectWarmedRuns).
   void expectWarmedWithoutRefusals(std::initializer_list<const char*> calls)
   {
      ScriptMachine::sReportRefusals = true;
      for (const char* call : calls)
      {
         for (int k = 0; k < 3; k++)
            EXPECT_EQ(run(call, true).lines, Lines{}) << call;
         expectWarmedRuns(call, 1);
      }
      ScriptMachine::sReportRefusals = false;
   }

   /// Runs 'calls' until warmed, then once more: 'runs' runs, none handing its frames over.
   void expectWarmedRuns(const char* calls, U32 runs)
   {
      for (int k = 0; k < 4; k++)
         run(calls, true);
      const U32 handOvers = ScriptMachine::sHandOvers;
      EXPECT_EQ(run(calls, true).runs, runs) << calls;
      EXPECT_EQ(ScriptMachine::sHandOvers, handOvers) << calls;
   }

   /// Runs every case's calls with the interpreter alone and with the internal code, and compares
   /// the printed lines and the result.
   void expectSameOutcome(const std::vector<CallCase>& cases)
   {
      for (const CallCase& c : cases)
      {
         eval(c.functions);
         const Outcome plain = run(c.calls, false);
         const Outcome fast = run(c.calls, true);
         EXPECT_EQ(fast.lines, plain.lines) << c.functions;
         EXPECT_EQ(fast.result, plain.result) << c.functions;
         EXPECT_FALSE(plain.lines.empty()) << c.functions;
         EXPECT_EQ(plain.runs, 0u);
         if (c.entered)
         {
            EXPECT_GT(fast.runs, 0u) << c.functions << c.calls;
         }
         else
         {
            EXPECT_EQ(fast.runs, 0u) << c.functions;
         }
      }
   }
};
} // namespace

namespace
{
/// Why the compiled form does not take the script function 'name' whole ("" when it does).
std::string refusalOf(const char* name)
{
   NamespaceEntry* entry = Namespace::global()->entryNamed(gInternTable->intern(name));
   if (!entry || !entry->mCode)
      return "(no script function)";
   return ScriptMachine::wholeRefusal(entry->mCode, entry->mFunctionOffset);
}
} // namespace

TEST_F(ScriptNumericCallsTest, RecursionAndCallsBetweenFunctionsMatchTheInterpreter)
{
   expectSameOutcome({
       {"function ncFib(%n) { if (%n < 2) return %n; return ncFib(%n - 1) + ncFib(%n - 2); }",
        "echo(ncFib(15)); echo(ncFib(0) SPC ncFib(1) SPC ncFib(-3)); %x = ncFib(10) + 1; echo(%x);"
        "return ncFib(12);"},
       {"function ncEven(%n) { if (%n == 0) return 1; return ncOdd(%n - 1); }"
        "function ncOdd(%n) { if (%n == 0) return 0; return ncEven(%n - 1); }",
        "echo(ncEven(10) SPC ncOdd(10) SPC ncEven(7)); return ncOdd(301);"},
       // A loop inside, locals made by the loop, a callee with a loop of its own.
       {"function ncSumTo(%n) { %s = 0; for (%i = 1; %i <= %n; %i++) %s += %i; return %s; }"
        "function ncSums(%k) { %t = 0; for (%j = 0; %j < %k; %j++) %t += ncSumTo(%j) * 0.5; return %t; }",
        "echo(ncSumTo(100)); echo(ncSums(20)); return ncSums(7) / 3;"},
       {"function ncGcd(%a, %b) { while (%b != 0) { %t = %b; %b = %a % %b; %a = %t; } return %a; }"
        "function ncClamp(%x, %lo, %hi) { if (%x < %lo) return %lo; if (%x > %hi) return %hi; return %x; }"
        "function ncBoth(%a, %b) { return ncClamp(ncGcd(%a, %b), 2, 6) * 10; }",
        "echo(ncGcd(1071, 462) SPC ncGcd(17, 5) SPC ncClamp(-4, 0, 9) SPC ncClamp(3.5, 0, 9));"
        "return ncBoth(48, 36) SPC ncBoth(7, 3);"},
       // A result used as an integer, a result dropped, a function that returns nothing.
       {"function ncHalf(%x) { return %x >> 1; }"
        "function ncNothing(%x) { %y = %x + 0; }"
        "function ncUses(%x) { ncNothing(%x); ncHalf(%x); return (ncHalf(%x) | 0) + ncNothing(%x) + "
        "(ncNothing(%x) | 0); }",
        "echo(ncHalf(9) SPC ncNothing(3) @ \"|\" SPC ncUses(21)); return ncUses(-7);"},
   });
}

TEST_F(ScriptNumericCallsTest, ResultsOfCallsPassedOnAsArgumentsMatchTheInterpreter)
{
   expectSameOutcome({
       {"function ncTak(%x, %y, %z) { if (%y < %x) return ncTak(ncTak(%x - 1, %y, %z), ncTak(%y - 1, %z, "
        "%x), "
        "ncTak(%z - 1, %x, %y)); return %z; }",
        "echo(ncTak(18, 12, 6) SPC ncTak(3, 2.5, \"1.25\") SPC ncTak(4, 2, \"text\")); return ncTak(6, 3, "
        "1.5);"},
       // Texts, numbers written with six or nine digits, whole numbers past nine digits, empty results.
       {"function ncSame(%x) { return %x; }"
        "function ncThird2(%x) { return %x / 3; }"
        "function ncNone(%x) { %y = %x; }"
        "function ncPick3(%a, %b, %c) { return %c; }"
        "function ncNested(%a, %b) { return ncPick3(ncSame(ncSame(%a)), ncThird2(%b), ncSame(ncThird2(%b))) "
        "SPC ncPick3(1, ncNone(%a), ncSame(%b * 1000000000)) SPC ncSame(ncNone(%b)) @ \"|\"; }",
        "echo(ncNested(\"a text\", 2)); echo(ncNested(0.5, -7)); return ncNested(\"007\", 0.1);"},
       {"function ncPick2(%a, %b, %c) { return %b; }"
        "function ncSame2(%x) { return %x; }"
        "function ncArgs(%a, %b) { return ncPick2(ncSame2(%a), ncSame2(%b), ncSame2(%a)) + "
        "ncPick2(%a, ncSame2(ncSame2(%b * 0.5)), 3) * 2; }",
        "echo(ncArgs(\"a text\", 2) SPC ncArgs(0.25, -7) SPC ncArgs(\"007\", 1e20)); return ncArgs(1, 3);"},
   });
}

TEST_F(ScriptNumericCallsTest, NumbersPassedAndReturnedReadAsTheirTexts)
{
   expectSameOutcome({
       // Non-integral floats, large values and negative zero through arguments and results.
       {"function ncAdd(%a, %b) { return %a + %b; }"
        "function ncDiv(%a, %b) { return %a / %b; }"
        "function ncNeg(%x) { return -%x; }"
        "function ncPass(%x) { return ncAdd(%x, 0); }"
        "function ncThird() { return ncDiv(1, 3) * 3; }"
        "function ncTwice(%x) { return ncPass(ncPass(%x)) * 2; }",
        "echo(ncAdd(0.1, 0.2) SPC ncPass(ncAdd(0.1, 0.2)) SPC ncThird() SPC ncDiv(1, 3));"
        "echo(ncPass(1e20) SPC ncTwice(1e20) SPC ncNeg(0) SPC ncPass(ncNeg(0)) SPC ncNeg(ncNeg(0)));"
        "echo(ncTwice(16777217) SPC ncPass(2147483648) SPC ncTwice(-2147483649) SPC ncPass(999999999));"
        "echo(ncPass(1000000000) SPC ncTwice(123456.789) SPC ncDiv(1, 0) SPC ncDiv(0, 0) SPC ncPass(3.5e-7));"
        "return ncTwice(0.1) + 1;"},
       // Texts from ordinary code: hexadecimal, exponents, leading zeros and blanks, words.
       {"function ncTwiceText(%x) { return %x * 2; }"
        "function ncEcho(%x) { return %x; }"
        "function ncEchoPassed(%x) { return ncEcho(%x + 0); }",
        "echo(ncTwiceText(\"0x10\") SPC ncTwiceText(\"1e3\") SPC ncTwiceText(\"007\") SPC ncTwiceText(\" "
        "5\"));"
        "echo(ncEcho(\"0x10\") SPC ncEcho(\"007\") SPC ncEcho(\"abc\") SPC ncEcho(\"-0\") SPC ncEcho(\"\") @ "
        "\"|\");"
        "echo(ncEcho(\"a text longer than a variable holds in itself\") SPC ncEchoPassed(\"2.50\"));"
        "%v = ncEcho(\"12abc\") + 1; %w = ncEcho(\"1e3\") * 1; echo(%v SPC %w SPC ncEchoPassed(\"-0\"));"
        "return ncEcho(\"4294967296\") + ncEcho(\"-7\");"},
       // A parameter's place holds a long text, a short one and a number in turn, in the first
       // frame of a run and in a callee's frame: each binding reads as its own argument.
       {"function ncSlotText(%x, %y) { return %x; }"
        "function ncSlotInner(%x, %y) { return ncSlotText(%y, %x); }",
        "echo(ncSlotText(\"a text longer than a variable holds in itself\", 1) SPC ncSlotText(2, \"x\") SPC "
        "ncSlotText(\"short\", 3));"
        "echo(ncSlotInner(1, \"another text longer than a variable holds in itself\") SPC ncSlotInner(\"y\", "
        "4) SPC ncSlotInner(5, 6));"
        "return ncSlotText(ncSlotInner(7, \"a long text once more, past what a variable holds\"), 8);"},
       // Constants as arguments: whole numbers, other numbers and texts.
       {"function ncAddC(%a, %b) { return %a + %b; }"
        "function ncConsts(%x) { return ncAddC(%x, \"0x10\") + ncAddC(%x, 2.50) * ncAddC(%x, \"007\") - "
        "ncAddC(-3, 1e3); }",
        "echo(ncConsts(1)); return ncConsts(-1.5);"},
       // Integer arguments and results past 32 bits, and conversions of texts to integers.
       {"function ncIntOf(%x) { return %x | 0; }"
        "function ncShifted(%x) { return ncIntOf(%x << 40) + ncIntOf(-%x << 62); }"
        "function ncIntArg(%x) { return ncIntOf(%x | 0) + ncIntOf(%x * 1.5) % 7; }"
        "function ncBig(%x) { return ncIntOf(%x * 4294967296 + 5); }"
        "function ncSat(%x) { return ncIntOf(ncTimes(%x, 1e10)) | 0; }"
        "function ncTimes(%a, %b) { return %a * %b; }",
        "echo(ncIntArg(3000000000) SPC ncIntArg(-5) SPC ncIntArg(999999999) SPC ncIntArg(1000000000));"
        "echo(ncShifted(3) SPC ncBig(3) SPC ncSat(3) SPC ncSat(-3) SPC ncIntOf(\"0x10\") SPC ncIntOf(\" "
        "12\"));"
        "return ncIntArg(2.75);",
        true},
   });
}

TEST_F(ScriptNumericCallsTest, TextComparisonsAndReturnedLocalTextsMatchTheInterpreter)
{
   expectSameOutcome({
       // A switch$ dispatcher: cases in either letter case, a text no case names, the empty text
       // and a number compared as its text.
       {"function ncOp(%op, %a, %b)"
        "{ switch$ (%op) { case \"add\": return %a + %b; case \"MUL\": return (%a * %b) % 7;"
        " case \"min\": return %a < %b ? %a : %b; case \"5\": return 55; default: return -1; } }",
        "echo(ncOp(\"add\", 2, 3) SPC ncOp(\"Mul\", 4, 5) SPC ncOp(\"MIN\", 7, 4) SPC ncOp(\"min\", 1, 9));"
        "echo(ncOp(\"sub\", 1, 1) SPC ncOp(\"\", 1, 1) SPC ncOp(5, 1, 1) SPC ncOp(2 + 3, 1, 1) SPC "
        "ncOp(\"5.0\", 1, 1) SPC ncOp(\"adds\", 1, 1) SPC ncOp(\"ad\", 1, 1));"
        "return ncOp(\"min\", \"b\", \"a\");"},
       // `$=` and `!$=` branching either way, on locals holding whole numbers, floats and texts.
       {"function ncIs(%x, %t) { if (%x $= \"2.5\") return 1; if (%t $= \"yes\") return 2; return 0; }"
        "function ncNot(%x) { %y = %x * 2; if (!(%y $= \"5\")) return %y; return \"five\"; }"
        "function ncNotEq(%x) { if (%x !$= \"a\") return 1; return 0; }",
        "echo(ncIs(2.5, 0) SPC ncIs(\"2.50\", \"YES\") SPC ncIs(5 / 2, \"no\") SPC ncIs(\"\", \"yes\"));"
        "echo(ncNot(2.5) SPC ncNot(3) SPC ncNot(\"x\") SPC ncNotEq(\"A\") SPC ncNotEq(\"b\"));"},
       // `%c ? %a : %b` returns the text of the local chosen, as it stands.
       {"function ncPick(%c, %a, %b) { return %c ? %a : %b; }"
        "function ncPickTwice(%c, %a) { %r = ncPick(%c, %a, 7); return %r + 1; }",
        "echo(ncPick(1, \"first\", \"second\") SPC ncPick(0, \"first\", \"second\") SPC ncPick(1, 2.50, 3));"
        "echo(ncPick(\"\", 1, 1.5) SPC ncPickTwice(1, 4) SPC ncPickTwice(0, 4));"
        "return ncPick(0, 1, \"last\");"},
       // `%c ? "a" : "b"` returns the constant chosen: texts, whole numbers and texts that only
       // look like one, beside a local.
       {"function ncPickConst(%c, %a) { return %c ? %a : \"none\"; }"
        "function ncPickTexts(%c) { return %c ? \"success\" : \"failure\"; }"
        "function ncPickWhole(%c) { return %c $= \"x\" ? 7 : \"07\"; }",
        "echo(ncPickConst(0, 1) SPC ncPickConst(1, 2.5) SPC ncPickTexts(1) SPC ncPickTexts(\"\") SPC "
        "ncPickTexts(0.5));"
        "echo(ncPickWhole(\"x\") SPC ncPickWhole(\"X\") SPC ncPickWhole(1)); return ncPickWhole(\"x\") + "
        "ncPickWhole(0);"},
       // `%c ? %a * 2 : %a + 1` returns the text of the number chosen, whole or not, beside a
       // local and a constant.
       {"function ncPickSum(%c, %a) { return %c ? %a : %a + 1; }"
        "function ncPickMade(%c, %a) { return %c < 12 ? 20 - %a : 0; }"
        "function ncPickWholes(%c, %a) { return %c ? %a * 3 : %a % 4; }",
        "echo(ncPickSum(0, 1) SPC ncPickSum(1, 2.50) SPC ncPickSum(0, \"0x10\") SPC ncPickSum(0, 0.25));"
        "echo(ncPickMade(3, 7.5) SPC ncPickMade(30, 7) SPC ncPickMade(\"\", \"1e3\") SPC ncPickWholes(1, 5)"
        " SPC ncPickWholes(0, 7) SPC ncPickWholes(\"x\", -9) SPC ncPickWholes(1, 3000000000));"
        "return ncPickMade(1, 0.5) + ncPickWholes(1, 2);"},
       // Comparisons the internal code does not take stay with the interpreter.
       {"function ncConstFirst(%x) { if (\"a\" $= %x) return 1; return 0; }", "echo(ncConstFirst(\"A\"));",
        false},
   });
}

TEST_F(ScriptNumericCallsTest, TestsOfNumbersAgainstTheEmptyTextMatchTheInterpreter)
{
   // Fields and results holding whole numbers (0, negative, an id), fractions and texts, tested
   // against "" and against other texts, and a chain of objects walked through their fields.
   eval("function ncEmptyField(%o) { if (%o.v $= \"\") return \"empty\"; if (%o.v !$= \"\") return "
        "\"full\"; return \"neither\"; }"
        "function ncHalf(%x) { return %x / 2; }"
        "function ncEmptyResult(%x) { return (ncHalf(%x) $= \"\") SPC (ncHalf(%x) !$= \"\") SPC "
        "(ncHalf(%x) $= \"0\") SPC (ncHalf(%x) $= \"0.5\"); }"
        "function ncChain(%o) { if (%o.next $= \"\") return 0; return 1 + ncChain(%o.next); }");
   const char* values[] = {"0", "-7", "12", "2.5", "\"\"", "\"x\"", "\" \"", "\"0\"", "\"-0\""};
   for (const char* value : values)
   {
      const std::string calls = std::string("%o = new ScriptObject() { v = ") + value + "; };" +
                                "%w = new ScriptObject();"
                                "echo(ncEmptyField(%o) SPC ncEmptyField(%w) SPC ncEmptyResult(" +
                                value +
                                "));"
                                "%w.delete(); %o.v = %o; echo(ncEmptyField(%o)); %o.delete();";
      expectSameOutcome({{"", calls.c_str()}});
   }
   expectSameOutcome(
       {{"", "%first = new ScriptObject(); %at = %first;"
             "for (%i = 0; %i < 6; %i++) { %at.next = new ScriptObject(); %at = %at.next; }"
             "%at.next = 0; echo(ncChain(%first)); %at.next = \"\"; echo(ncChain(%first));"
             "for (%at = %first; %at !$= \"\"; %at = %next) { %next = %at.next; %at.delete(); }"}});
}

TEST_F(ScriptNumericCallsTest, TextTestsOfGlobalsAndChainedTextTestsMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       // `$g $= "text"` branching either way on texts, numbers and a missing global (the read
       // warns), and `||` / `&&` chains of tests of locals and globals.
       {"function ncKindOf(%x) { if ($ncKind $= \"num\") return %x + 1; if ($ncKind !$= \"name\") "
        "return -1; return %x * 2; }"
        "function ncEither(%a) { if (%a $= \"+\" || %a $= \"-\") return 1; "
        "if (($ncOp $= \"*\" || $ncOp $= \"%\") && %a !$= \"x\") return 2; return 0; }"
        "function ncCountWhile(%n) { %k = 0; while ($ncTok $= \"a\" || $ncTok $= \"b\") { %k++; "
        "if (%k >= %n) $ncTok = \"c\"; } return %k; }",
        "$ncKind = \"num\"; echo(ncKindOf(3)); $ncKind = \"NAME\"; echo(ncKindOf(3)); $ncKind = 5;"
        "echo(ncKindOf(3)); deleteVariables(\"$ncKind\"); echo(ncKindOf(3)); $ncOp = \"%\";"
        "echo(ncEither(\"+\") SPC ncEither(\"x\") SPC ncEither(\"y\")); $ncOp = 2.5;"
        "echo(ncEither(\"-\") SPC ncEither(\"y\")); deleteVariables(\"$ncOp\"); echo(ncEither(\"z\"));"
        "$ncTok = \"A\"; echo(ncCountWhile(3) SPC $ncTok); $ncTok = \"c\"; echo(ncCountWhile(3));"
        "return ncKindOf(1) SPC ncCountWhile(1);"},
   });
}

TEST_F(ScriptNumericCallsTest, TextTestsOfTwoSidesMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   // Each side a whole number, a float, a text in either case, a numeric text ("1.0", "1") or
   // the empty text; a missing global (its read warns) and missing elements.
   expectSameOutcome({
       // Two locals, with the branch either way.
       {"function ncSame(%a, %b) { if (%a $= %b) return 1; if (%a !$= %b) return 2; return 0; }",
        "echo(ncSame(7, 7) SPC ncSame(7, \"7\") SPC ncSame(1.5, \"1.50\") SPC ncSame(1.0, \"1\") SPC "
        "ncSame(\"1.0\", 1) SPC ncSame(\"abc\", \"ABC\") SPC ncSame(\"\", \"\") SPC ncSame(\"\", 0));"},
       // The results pushed, a number local against a text one; the number stays a number.
       {"function ncBoth(%a, %b) { %n = %a * 1; %r = (%a $= %b) + 2 * (%n !$= %b) + 4 * (%b $= %a);"
        " return %r * 100 + %n; }",
        "echo(ncBoth(2.5, 5 / 2) SPC ncBoth(\"1.0\", 1) SPC ncBoth(\"x\", \"\") SPC ncBoth(3, \"3\"));"},
       // A plain global against a local: texts, numbers, and the global missing.
       {"function ncGlobalIs(%b) { if ($ncSide $= %b) return 1; return ($ncSide !$= %b) + 1; }",
        "$ncSide = \"Key\"; echo(ncGlobalIs(\"KEY\") SPC ncGlobalIs(\"ke\")); $ncSide = 4;"
        "echo(ncGlobalIs(4) SPC ncGlobalIs(\"4.0\")); deleteVariables(\"$ncSide\");"
        "echo(ncGlobalIs(\"\") SPC ncGlobalIs(0));"},
       // Elements of one index and of two against a local or a constant, some missing.
       {"function ncCell(%x, %y, %b) { %r = 0; if ($ncGrid[%x, %y] $= \"#\") %r += 1;"
        " if ($ncGrid[%x, %y] !$= %b) %r += 2; if ($ncRow[%x] $= %b) %r += 4;"
        " return %r + 8 * ($ncGrid[1, %y] $= %b); }",
        "$ncGrid[1, 2] = \"#\"; $ncGrid[2, 2] = 1.5; $ncGrid[2, 0] = \"Wall\"; $ncRow[2] = \"wall\";"
        "echo(ncCell(1, 2, \"#\") SPC ncCell(2, 2, \"1.50\") SPC ncCell(2, 2, 1.5) SPC ncCell(2, 0, \"WALL\")"
        " SPC ncCell(3, 3, \"\") SPC ncCell(3, 3, \"x\"));"},
       // A parameter's field against a local.
       {"function ncFieldIs(%o, %b) { if (%o.kind $= %b) return 1; return (%o.kind !$= %b) + 1; }",
        "%o = new ScriptObject() { kind = \"Poison\"; n = 3; }; echo(ncFieldIs(%o, \"poison\") SPC "
        "ncFieldIs(%o, \"Burn\") SPC ncFieldIs(%o, \"\")); %o.kind = 3; echo(ncFieldIs(%o, 3) SPC "
        "ncFieldIs(%o, \"3.0\")); %o.delete();"},
       // A call's result against a local: a native's and a script function's, numbers and texts,
       // the branch either way, the result pushed; the local read unset on one path.
       {"function ncFind(%list, %name) { %count = getWordCount(%list); for (%i = 0; %i < %count; %i += 2)"
        " if (getWord(%list, %i) $= %name) return getWord(%list, %i + 1); return \"\"; }"
        "function ncTwice(%a) { return %a * 2; }"
        "function ncCallIs(%a, %b, %k) { if (%k) %u = %b; %r = (ncTwice(%a) $= %b) + 2 * (strlwr(%a) !$= %b);"
        " if (getWordCount(%a) $= %u) %r += 4; return %r; }",
        "echo(ncFind(\"a 1 B 2 c 3\", \"b\") SPC ncFind(\"a 1\", \"z\") @ \".\" SPC ncFind(\"5 x\", 5.0)"
        " SPC ncFind(\"\", \"\") @ \".\");"
        "echo(ncCallIs(1.5, 3, 1) SPC ncCallIs(2, \"4.0\", 0) SPC ncCallIs(\"AB\", \"ab\", 1) SPC "
        "ncCallIs(\"\", \"\", 0) SPC ncCallIs(\"x y\", 2, 1));"},
   });
   for (const char* name : {"ncFind", "ncCallIs"})
      EXPECT_EQ(refusalOf(name), "") << name;
}

TEST_F(ScriptNumericCallsTest, CasesOfASwitchComparedTogetherMatchTheInterpreter)
{
   // The case tests of one switch$ are answered by one reading of the local: where every case text
   // is shorter than 16 bytes a word at a time with the letters lowered (ncCase), else one by one
   // (ncLong, with texts of 15, 16 and more bytes).
   const char* cases =
       "function ncCase(%k) { switch$ (%k) {"
       " case \"Alpha\": return 1; case \"@x\": return 2; case \"[a]\": return 3; case \"x[y]\": return 4;"
       " case \"x@\": return 5; case \"\": return 6; case \"12\": return 7; case \"0.5\": return 8;"
       " case \"alpha\": return 9; case \"\xc3\x89t\xc3\xa9\": return 10;"
       " case \"fifteen-bytes..\": return 11; case \"seven..eight...\": return 12; default: return 0; } }"
       "function ncLong(%k) { switch$ (%k) { case \"fifteen-bytes..\": return 1;"
       " case \"sixteen-bytes...\": return 2; case \"a much longer case text\": return 3;"
       " case \"Ab\": return 4; default: return 0; } }"
       // A switch$ inside a case of another, on another local; a chain cut by other work.
       "function ncNested(%a, %b) { switch$ (%a) { case \"x\": switch$ (%b) { case \"p\": return 1;"
       " case \"q\": return 2; } return 3; case \"y\": return 4; } return 5; }"
       "function ncCut(%a) { if (%a $= \"one\") return 1; %n = 2; if (%a $= \"two\") return %n;"
       " if (%a $= \"three\") return 3; return 0; }"
       // Arguments bound inside a run, from constants and from locals.
       "function ncCaseOf(%k, %j) { return ncCase(%k) * 100 + ncCase(\"X[Y]\") * 10 + ncLong(%j); }";
   const char* words =
       "Alpha ALPHA alpha alph alphas @x @X `x [a] [A] {a} x[y] X[Y] x{y} Xz[y] X@ x` 12 012 0.5 "
       ".5 \xc3\x89t\xc3\xa9 \xc3\xa9t\xc3\xa9 ETE fifteen-bytes.. FIFTEEN-BYTES.. fifteen-bytes. "
       "sixteen-bytes... Sixteen-Bytes... sixteen-bytes.... seven..eight... seven..eight.. "
       "A much LONGER case text ab aB";
   const std::string calls =
       std::string("%r = \"\"; foreach$ (%k in \"") + words +
       "\") %r = %r SPC ncCase(%k) @ \":\" @ ncLong(%k) @ \":\" @ ncCaseOf(%k, %k);"
       "echo(%r); echo(ncCase(\"\") SPC ncCase(12) SPC ncCase(6 * 2) SPC ncCase(0.5) SPC ncCase(1 / 2) SPC "
       "ncLong(\"a much longer case text\") SPC ncLong(\"a much longer case tex\") SPC ncLong(\"\") SPC "
       "ncCaseOf(\"\", \"\") SPC ncCaseOf(12, 0));"
       "echo(ncNested(\"x\", \"P\") SPC ncNested(\"X\", \"q\") SPC ncNested(\"x\", \"r\")"
       " SPC ncNested(\"y\", \"p\") SPC ncNested(\"z\", \"p\") SPC ncCut(\"one\") SPC ncCut(\"TWO\")"
       " SPC ncCut(\"three\") SPC ncCut(\"four\"));"
       "return ncLong(\"sixteen-bytes...\") SPC ncCase(\"X@\");";
   expectSameOutcome({{cases, calls.c_str()}});
   EXPECT_EQ(run(calls.c_str(), true).result, "2 5");
   // A switch$ longer than the cases compared together.
   std::string many = "function ncMany(%k) { switch$ (%k) {";
   std::string manyCalls = "echo(";
   for (U32 i = 0; i < 70; i++)
   {
      many += " case \"c" + std::to_string(i) + "\": return " + std::to_string(i) + ";";
      manyCalls += (i ? " SPC ncMany(\"C" : "ncMany(\"C") + std::to_string(69 - i) + "\")";
   }
   many += " default: return -1; } }";
   manyCalls += " SPC ncMany(\"c70\"));";
   expectSameOutcome({{many.c_str(), manyCalls.c_str()}});
}

TEST_F(ScriptNumericCallsTest, AnArmedBreakpointOnACaseKeepsTheDispatcherOnTheInterpreter)
{
   expectArmedBreakpointKeepsRunsOut("nccase.cs",
                                     "function ncKind(%k) { switch$ (%k) {\n"
                                     "   case \"a\": return 1;\n"
                                     "   case \"b\":\n"
                                     "      return 2;\n"
                                     "   default: return 3; } }\n",
                                     "return ncKind(\"B\");", "2", "return ncKind(\"c\");");
}

TEST_F(ScriptNumericCallsTest, FunctionsThatDoNotQualifyRunAsBefore)
{
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       // A parameter the caller does not pass: the warning, from the interpreter.
       {"function ncTwo(%a, %b) { return %a + %b; }"
        "function ncCallsTwo(%x) { return ncTwo(%x) + 1; }",
        "echo(ncTwo(1) SPC ncCallsTwo(2));", false},
       // A local read before it is set.
       {"function ncUnset(%x) { if (%x) %y = 1; return %y + %x; }", "echo(ncUnset(0) SPC ncUnset(1));",
        false},
       // A callee that prints, one that works on texts, a method call, an unknown one.
       {"function ncPrints(%x) { echo(%x); return %x; }"
        "function ncCallsPrints(%x) { return ncPrints(%x) + 1; }"
        "function ncMissing(%x) { return ncNotDefinedAnywhere(%x) + 1; }",
        "echo(ncCallsPrints(2) SPC ncMissing(3));", false},
       // A local compared as text before it is set.
       {"function ncUnsetCase(%x) { if (%x) %y = \"a\"; switch$ (%y) { case \"a\": return 1; } return 0; }",
        "echo(ncUnsetCase(0) SPC ncUnsetCase(1));", false},
   });
}

TEST_F(ScriptNumericCallsTest, ReadingNativeFunctionsAreCalledFromTheRun)
{
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       // Every argument form (constants, locals holding texts and numbers, numbers made on the
       // stacks, nested calls' results) and every use of the result (tested, stored, returned,
       // passed on, stepped), with integer, bool and text results.
       {"function ncDigit(%c) { return strpos(\"0123456789\", %c) >= 0; }"
        "function ncScan(%s) { %n = 0; for (%i = 0; %i < strlen(%s); %i++) { %c = getSubStr(%s, %i, 1);"
        " if (ncDigit(%c)) %n = %n * 10 + %c; } return %n; }"
        "function ncPiece(%s, %k) { return getSubStr(%s, %k * 2, strlen(getWord(%s, %k)) + 0.5); }"
        "function ncHalf(%s) { return getSubStr(%s, strlen(%s) / 2, 2.75); }"
        "function ncWords(%s) { %w = getWord(%s, 1); if (startsWith(%s, \"ab\")) return strupr(%w);"
        " return strlen(%w) * 100 + getWordCount(%s); }",
        "echo(ncScan(\"a1b22c333\") SPC ncScan(\"\") SPC ncScan(\"x9\"));"
        "echo(ncPiece(\"abcd efgh ij\", 1) @ \"|\" @ ncPiece(\"one two\", 0) @ \"|\" @ ncPiece(\"\", 3));"
        "echo(ncHalf(\"abcdef\") @ \"|\" @ ncHalf(\"abc\") @ \"|\" @ ncHalf(12345.5));"
        "echo(ncWords(\"abc de fgh\") @ \"|\" @ ncWords(\"x\") @ \"|\" @ ncWords(-1.25));"
        "return ncScan(\"7 8\") SPC ncWords(\"ab cd\");"},
       // A result that lies in the argument it was read from, stored back into that local.
       {"function ncTrimmed(%s) { %s = ltrim(%s); return restWords(%s); }"
        "function ncTrim(%s) { %s = ltrim(%s); return %s; }",
        "echo(ncTrimmed(\"   lead and rest\") @ \"|\" @ ncTrim(\"   lead\") @ \"|\" @ ncTrimmed(\"a\"));"
        "return ncTrim(\"  x y\");"},
       // Vectors kept as texts and numbers worked on by the math functions: text, float and
       // integer results, a vector's text read back, and a vector given as three arguments.
       {"function ncStep(%p, %v, %dt) { return VectorAdd(%p, VectorScale(%v, %dt)); }"
        "function ncHeight(%p) { return mFloor(getWord(%p, 2) * 10) + mSqrt(VectorDot(%p, %p)); }"
        "function ncFall(%p, %n) { for (%i = 0; %i < %n; %i++) %p = ncStep(%p, \"0.1 -0.2 0.3\", 0.5);"
        " return VectorLen(%p) SPC ncHeight(%p); }",
        "echo(ncFall(\"1 2 3\", 7) @ \"|\" @ ncStep(\"1e-7 -0 1e20\", \"0.1 2.5 -3\", 1.5));"
        "return ncHeight(\"0.333333 1 -2\") SPC ncFall(\"\", 2);"},
       // A native's error message, printed at the same place.
       {"function ncBadRange(%s) { %t = getSubStr(%s, -1, 2); return strlen(%s) + strlen(%t); }",
        "echo(ncBadRange(\"abc\"));"},
       // A function looked for by a name joined as the run goes: defined, not, never named.
       {"function ncHas(%n) { if (!isFunction(\"nc\" @ %n)) return -1; return strlen(%n) + isFunction(%n); }",
        "echo(ncHas(\"Has\") SPC ncHas(\"NoSuchFunction\") SPC ncHas(\"\") SPC ncHas(\"Has::x\"));"
        "return ncHas(\"Clocks\");"},
       // A method looked for by a joined name in a class's namespace, one never made among them.
       {"function NcClass::ncRun(%this) { return 1; }"
        "function ncHasMethod(%c, %m) { if (!isMethod(%c, \"nc\" @ %m)) return -1; return strlen(%m); }",
        "echo(ncHasMethod(\"NcClass\", \"Run\") SPC ncHasMethod(\"NcClass\", \"Walk\") SPC"
        " ncHasMethod(\"NcNeverMade\", \"Run\") SPC ncHasMethod(\"\", \"Has\"));"
        "return ncHasMethod(\"ncclass\", \"RUN\");"},
       // Natives that read the clocks and take no arguments. A later reading can come out below an
       // earlier one, both ways alike: the difference is worked in single precision, which rounds
       // milliseconds past 2^24 (a machine up for five hours) by a few.
       {"function ncClocks(%n) { %t = getRealTime(); %s = getSimTime(); %w = 0;"
        " for (%i = 0; %i < %n; %i++) %w += %i; %d = getRealTime() - %t; %p = peekPrecisionTimer(-1);"
        " return %w SPC (%d > -1000) SPC (getSimTime() - %s) SPC (getSecsSince05() > getSecsSince18()) SPC"
        " (getSecsSince12() > 0) SPC getWordCount(getCurrentDate()) SPC %p; }",
        "echo(ncClocks(5)); return ncClocks(3);"},
       // Fields read by names made as the run goes: dynamic, an array field's element by its
       // index, a static one, one never set, and one the caller changes between reads.
       {"new ScriptObject(NcFieldsRead) { class = \"NcFieldsClass\"; item0 = \"open\"; item1 = 7; "
        "grid[2] = \"g2\"; };"
        "function ncFieldNamed(%o, %k) { %t = %o.getFieldValue(\"item\" @ %k); "
        "return strlen(%t) SPC %t SPC %o.getFieldValue(\"grid\", %k + 1) SPC %o.getFieldValue(\"class\"); }",
        "echo(ncFieldNamed(NcFieldsRead, 0) @ \"|\" @ ncFieldNamed(NcFieldsRead, 1) @ \"|\" @ "
        "ncFieldNamed(NcFieldsRead, 5)); NcFieldsRead.item1 = \"later\"; NcFieldsRead.grid3 = 3.5;"
        "echo(ncFieldNamed(NcFieldsRead.getId(), 1)); NcFieldsRead.item1 = 7; NcFieldsRead.grid3 = \"\";"
        "return ncFieldNamed(\"NcFieldsRead\", 0);"},
   });
   eval("NcFieldsRead.delete();");
   expectSameOutcome({
       // A native function that may run script, one called with a wrong count of arguments (the
       // interpreter warns) and one whose void result is used stay with the interpreter.
       {"function ncViaCall(%x) { return call(\"strlen\", %x) + 1; }", "echo(ncViaCall(\"abc\"));", false},
       {"function ncBadCount(%s) { return strlen(%s, 1) + 1; }", "echo(ncBadCount(\"abc\"));", false},
       {"function ncVoid(%s) { %r = echo(%s); return %r; }", "echo(ncVoid(\"abc\"));", false},
   });
}

TEST_F(ScriptNumericCallsTest, GlobalsAroundCallsInFunctionsMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       // A global's text passed is read where the interpreter reads it: before a later argument's
       // call stores into it. A missing one warns and passes the empty text.
       {"function ncSetG(%v) { $ncG = %v; return %v; }"
        "function ncPair(%a, %b) { return strlen(%a) * 100 + strlen(%b); }"
        "function ncOrder() { return ncPair($ncG, ncSetG(\"xyzw\")); }"
        "function ncLenOf() { return strlen($ncMissing) + strlen($ncG); }",
        "$ncG = \"ab\"; echo(ncOrder()); echo(ncOrder()); $ncG = 2.5; echo(ncOrder());"
        "deleteVariables(\"$ncMissing\"); echo(ncLenOf()); return ncLenOf();"},
       // Results stored into plain globals and elements (indexed by whole numbers and by texts),
       // and globals' and elements' texts returned, a missing one with its warning.
       {"function ncStore(%s, %k) { $ncLast = getWord(%s, %k); $ncW[%k] = strupr($ncLast);"
        " $ncW[7] = strlen(%s); $ncEnv[%s] = ncPair(%s, $ncLast); return $ncW[%k]; }"
        "function ncGet(%name) { return $ncEnv[%name]; }"
        "function ncGetLast() { return $ncLast; }"
        "function ncGetSeven() { return $ncW[7]; }"
        "function ncGetMissing(%i) { return $ncNone[%i]; }",
        "echo(ncStore(\"one two three\", 1) SPC $ncLast SPC $ncW1 SPC $ncW7 SPC ncGet(\"one two three\")"
        " SPC ncGetLast() SPC ncGetSeven()); deleteVariables(\"$ncNone*\");"
        "echo(ncGetMissing(3) @ \"|\" @ ncGetMissing(\"x\")); return ncGet(\"nothing\") @ \"|\" @ "
        "ncStore(\"a b\", 0);"},
       // Elements of two indices and by number work returned: whole, fractional, text and missing
       // indices, a missing element with its warning.
       {"function ncCell(%x, %y) { return $ncCell[%x, %y]; }"
        "function ncRow(%x) { return $ncCell[%x, 1]; }"
        "function ncNext(%n) { return $ncW[%n + 1]; }"
        "function ncHalf(%n) { return $ncW[%n / 2]; }",
        "$ncCell[1, 1] = \"a\"; $ncCell[2, 1] = 2.5; $ncW[3] = \"w3\"; $ncW[1.5] = \"half\";"
        "echo(ncCell(1, 1) SPC ncCell(2, 1) SPC ncRow(2) SPC ncNext(2) SPC ncHalf(3) SPC ncHalf(6));"
        "echo(ncCell(9, 9) @ \"|\" @ ncNext(-7) @ \"|\" @ ncCell(\"x\", \"\"));"
        "return ncRow(\"1\") @ ncNext(\"x\") @ ncNext(2);"},
       // The same elements as natives' arguments.
       {"function ncCellsCompared(%x, %y) { return strcmp($ncCell[%x, %y], $ncCell[%y, %x]) SPC"
        " strlen($ncCell[%x, 1]); }"
        "function ncNearLengths(%n) { return getSubStr($ncW[%n + 1], 0, 1) @ strlen($ncW[%n / 2]); }",
        "echo(ncCellsCompared(1, 1) SPC ncCellsCompared(2, 1) SPC ncCellsCompared(\"x\", 9) SPC"
        " ncNearLengths(2) SPC ncNearLengths(3) SPC ncNearLengths(-4));"
        "return ncCellsCompared(1, 2) SPC ncNearLengths(0.5);"},
       // And as script functions' arguments, read in the arguments' order: before a later
       // argument's call stores into one, the last argument bound where it stands.
       {"function ncSetW(%k, %v) { $ncW[%k] = %v; return %v; }"
        "function ncCells(%x, %y) { return ncPair($ncCell[%x, %y], ncSetW(%x + 1, \"abcde\")) SPC"
        " ncPair($ncCell[%y, %x], $ncCell[%x, 1]); }"
        "function ncNear(%n) { return ncPair($ncW[%n + 1], ncSetW(%n + 1, \"xyz\")) SPC"
        " ncPair(%n, $ncW[%n / 2]) SPC strlen($ncW[%n - 1]); }",
        "deleteVariables(\"$ncW*\"); $ncW[1.5] = \"half\";"
        "echo(ncCells(1, 1) SPC ncCells(2, 1) SPC ncCells(\"x\", 9) SPC ncNear(2) SPC ncNear(3));"
        "return ncNear(-4) SPC ncCells(1, 2);"},
       // Calls' texts compared with constants: natives' and script functions' results, texts and
       // numbers, `$=` and `!$=`, as arguments of other calls and in loops.
       {"function ncKindOf(%c) { if (strpos(\"0123456789\", %c) >= 0) return \"num\"; return \"name\"; }"
        "function ncCountKinds(%s) { %n = 0; for (%i = 0; %i < strlen(%s); %i++) {"
        " if (ncKindOf(getSubStr(%s, %i, 1)) $= \"NUM\") %n++; if (getSubStr(%s, %i, 1) !$= \"a\") %n += 10; "
        "}"
        " return %n; }"
        "function ncTwice(%x) { return %x * 2; }"
        "function ncIsFour(%x) { return ncTwice(%x) $= \"4\"; }"
        "function ncLengthIs(%s, %t) { return strlen(%s) $= %t; }",
        "echo(ncCountKinds(\"a1b2c3\") SPC ncCountKinds(\"\") SPC ncIsFour(2) SPC ncIsFour(2.5) SPC "
        "ncIsFour(\"x\"));"
        "return ncCountKinds(\"9a\") SPC ncLengthIs(\"abc\", 3);"},
   });
}

TEST_F(ScriptNumericCallsTest, TextsBuiltInFunctionsMatchTheInterpreter)
{
   expectSameOutcome({
       // Texts built word by word from parameters, constants and numbers, returned and passed on;
       // empty texts, a parameter holding a number, a text longer than an entry holds in place.
       {"function ncJoin(%a, %b) { %s = %a; %s = %s SPC %b; %s = %s @ \"!\"; return %s; }"
        "function ncRepeat(%w, %n) { %s = \"\"; for (%i = 0; %i < %n; %i++) { %s = %s @ %w; %s = %s TAB %i; }"
        " return %s; }"
        "function ncLines(%n) { %s = %n; for (%k = 0.5; %k < %n; %k++) %s = %s NL %k; return strlen(%s) SPC "
        "%s; }",
        "echo(ncJoin(\"a\", \"b\")); echo(ncJoin(\"\", \"\") @ \"|\"); echo(ncJoin(3, 2.5));"
        "echo(ncRepeat(\"xy\", 0) @ \"|\" @ ncRepeat(\"\", 3)); echo(strlen(ncRepeat(\"word\", 500)));"
        "echo(ncLines(4)); return ncRepeat(\"ab\", 7);"},
   });
}

TEST_F(ScriptNumericCallsTest, TextsJoinedInFunctionsMatchTheInterpreter)
{
   expectSameOutcome({
       // Parameters, constants and number work joined by each joiner and nested, the first part a
       // number left on its stack; parameters that are empty, whole or fractional; a part that is
       // the destination, growing long.
       {"function ncParts(%a, %b, %n) { %k = %n | 0; %d = %a SPC %b TAB %n NL %k @ \"!\"; "
        "%e = %n * 2 SPC %a @ -%n; %f = %k % 3 @ (%b SPC (%a TAB %n / 3)); %g = %d @ \"|\" @ %e @ \"|\" @ "
        "%f; "
        "return %g; }"
        "function ncGrow(%w, %n) { %s = \"\"; for (%i = 0; %i < %n; %i++) %s = %w @ %s SPC %i; %r = "
        "strlen(%s) "
        "@ \":\" @ getSubStr(%s, 0, 30); return %r; }",
        "echo(ncParts(\"x\", \"yz\", 7)); echo(ncParts(\"\", \"\", 0.1)); echo(ncParts(3, 2.5, -1e20));"
        "echo(ncGrow(\"ab\", 500)); echo(ncGrow(\"\", 0)); return ncParts(\"a\", \"b\", 1 / 3);"},
       // Joins returned and passed as arguments, beside numbers and other calls' results, a number
       // first; the results passed on, stored and compared.
       {"function ncWords(%a, %b, %n) { return %a SPC %b @ %n * 2; }"
        "function ncJoinArgs(%a, %b, %c, %d) { return %a @ \"|\" @ %b @ \"|\" @ %c @ \"|\" @ %d; }"
        "function ncCalls(%x, %y) { %r = ncJoinArgs(%x @ %y, %y * 3, ncWords(%x, %y, 1.5), %x TAB (%y SPC "
        "%x)); "
        "%s = ncJoinArgs(%y / 4 SPC %x, \"\" @ %x, ncWords(\"\", \"\", 0), 7); if (ncWords(%x, \"\", 2) $= "
        "%x SPC "
        "\"4\") %r = %r @ \"=\"; return %r NL %s NL ncWords(%x, %r, -%y) @ \"!\"; }",
        "echo(ncCalls(\"ab\", 2)); echo(ncCalls(\"\", 0.1)); return ncCalls(5, \"q\");"},
       // Joins stored into plain globals (one named as an element is) and compared with constants, the last
       // part a constant, a number or a call's result.
       {"function ncToGlobal(%a, %n) { $ncJoined = %a SPC %n * 2 @ \"|\" @ %a; $ncAt7 = %n TAB strlen(%a); "
        "%c = (%a @ %n) $= \"x3\"; %d = (%a SPC \"B\") $= \"x b\"; if ((%n @ getSubStr(%a, 0, 1)) $= \"3x\") "
        "%c = %c + 10; return %c SPC %d; }",
        "echo(ncToGlobal(\"x\", 3) SPC $ncJoined SPC $ncAt7); echo(ncToGlobal(\"\", 0) SPC $ncJoined);"
        "return ncToGlobal(\"y\", 0.5) SPC $ncJoined SPC $ncAt7;"},
       // Joins stored into global elements: of one index by a local, a plain global and a
       // constant, of two indices by locals; numbers and texts joined, an index that is a text.
       {"function ncLog(%item, %delta) { $ncLog[$ncLogSize] = %item SPC %delta; $ncLogSize++;"
        " $ncGrid[%delta, %item] = %delta @ %item; $ncLast[%item] = %item TAB %delta * 2; $ncLast[0] = %item "
        "NL"
        " \"end\"; return $ncLogSize; }",
        "$ncLogSize = 0; echo(ncLog(\"ore\", 3) SPC ncLog(\"x\", -1.5) SPC ncLog(2, \"\"));"
        "echo($ncLog[0] SPC $ncLog[1] SPC $ncLog[2] SPC $ncGrid[3, \"ore\"] SPC $ncGrid[\"\", 2] SPC"
        " $ncLast[\"x\"] SPC $ncLast[2] SPC $ncLast[0]); return $ncLog1;"},
       // Plain globals' texts as parts: first, between and last, numbers and texts, one never set
       // (warned of while the warnings are on), in a call's argument and stored into a global.
       {"function ncGlobalPart(%a) { %d = %a SPC $ncMissing; return %d; }"
        "function ncGlobalParts(%a) { %d = $ncPartN @ %a TAB $ncPartT; $ncPartT = $ncPartT @ \"+\" @ "
        "$ncPartN; return strlen(\"w\" @ $ncPartT) SPC %d; }",
        "echo(ncGlobalPart(\"v\")); $ncPartN = 1.5; $ncPartT = \"t\"; echo(ncGlobalParts(\"x\"));"
        "$ncPartN = -7; echo(ncGlobalParts(\"\") SPC $ncPartT); $Con::warnUndefinedVariables = 1;"
        "echo(ncGlobalPart(\"w\")); $Con::warnUndefinedVariables = 0; return ncGlobalParts(3);"},
       // A global's part read before and after a call of the join changes it.
       {"function ncBumpPart() { $ncPartN = $ncPartN + 10; return \"b\"; }"
        "function ncPartsAroundCall() { return $ncPartN @ ncBumpPart() @ $ncPartN; }",
        "$ncPartN = 2; echo(ncPartsAroundCall()); return ncPartsAroundCall();"},
   });
}

/// The fixture's console in a process of its own, which ends without taking it down.
class FramesProcess : public ScriptNumericCallsTest
{
public:
   void TestBody() override {}
   /// Whether 'calls', after 'functions', give 'result' in one run on the internal code.
   bool runsOnce(const char* functions, const char* calls, const char* result)
   {
      SetUp();
      eval(functions);
      const Outcome outcome = run(calls, true);
      return outcome.runs == 1 && outcome.result == result;
   }
};

// A function run on the internal code leaves a long text bound to its parameter until a later run
// takes the entry again; none comes, and the process ends without leaking it (the sanitizer tree's
// leak check ends the process with another status when it does). Nothing runs before the process
// starts, so the death tests after this one start from what they expect.
TEST(ScriptFramesDeathTest, TextsLeftInParametersAreFreedAtTheEnd)
{
   const std::string style = GTEST_FLAG_GET(death_test_style);
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
       {
          FramesProcess process;
          std::exit(
              process.runsOnce("function sfBox(%title, %text) { $sfBox = %title @ \"|\" @ %text; }",
                               "sfBox(\"title\", \"a text longer than a variable holds\"); return $sfBox;",
                               "title|a text longer than a variable holds")
                  ? 0
                  : 2);
       },
       ::testing::ExitedWithCode(0), "");
   GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(ScriptNumericCallsTest, ElementsJoinedInCallArgumentsMatchTheInterpreter)
{
   expectSameOutcome({
       // Elements of one index and of two joined into call arguments, read where the interpreter
       // reads them (a call between the parts changes one); elements by constants that name plain
       // globals (`$env["x"]`, `$bag["bo", "kit"]`) or elements (`$falls[0]`), in arguments and into
       // a local; missing ones, which warn.
       {"function ncJa(%a, %b) { return %a @ \"|\" @ %b; }"
        "function ncJchange(%k) { $ncJe[%k] = \"changed\" @ %k; $ncJenvx = \"cx\"; return %k; }"
        "function ncJargs(%k) { return ncJa(\"a\" @ $ncJe[%k], $ncJe[%k] @ \"b\"); }"
        "function ncJbetween(%k) { return ncJa(\"a\" @ $ncJe[%k] @ ncJchange(%k) @ $ncJe[%k]); }"
        "function ncJnamed(%k) { return ncJa($ncJenvx @ $ncJenv[\"x\"] SPC ncJchange(1) SPC $ncJenv[\"x\"],"
        "$ncJfalls[1] @ $ncJfalls[0]); }"
        "function ncJgrid(%k, %j) { return strlen(\"x\" @ $ncJe[%k, %j] @ $ncJe[%j, %k]) SPC "
        "strupr($ncJe[%k] @ \"z\"); }"
        "function ncJlocal(%k) { %t = \"p\" SPC $ncJenv[\"x\"] SPC $ncJfalls[0] SPC $ncJbag[\"bo\", \"kit\"];"
        "return %t; }"
        "function ncJinto(%k) { $ncJo[%k] = \"a\" SPC \"b\" @ $ncJe[1]; return $ncJo[%k] @ \"|\" @ $ncJo[1]; "
        "}",
        "deleteVariables(\"$ncJ*\"); $ncJe[1] = \"one\"; $ncJe[0] = 0.5; $ncJe[2, 3] = \"two3\";"
        "$ncJenv[\"x\"] = \"ex\"; $ncJfalls[0] = 7; $ncJfalls[1] = \"f1\"; $ncJbag[\"bo\", \"kit\"] = 3;"
        "echo(ncJargs(1) SPC ncJargs(5) SPC ncJargs(\"\") SPC ncJargs(1.0) SPC ncJbetween(3) SPC "
        "ncJbetween(3));"
        "echo(ncJnamed() SPC ncJgrid(2, 3) SPC ncJgrid(3, 2) SPC ncJgrid(\"\", \"\") SPC ncJlocal() SPC "
        "ncJinto(0));"
        "$Con::warnUndefinedVariables = true; echo(ncJargs(99) SPC ncJlocal() SPC ncJgrid(8, 9));"
        "deleteVariables(\"$ncJenv*\"); deleteVariables(\"$ncJbag*\"); deleteVariables(\"$ncJfalls*\");"
        "echo(ncJnamed() SPC ncJlocal()); $Con::warnUndefinedVariables = false; return ncJargs(0);"},
   });
   expectSameOutcome({
       // Number work on elements as parts (`%w SPC ($hp[%w] + 1)`), in arguments, into a local and
       // into an element: texts and fractions in them, a call between that changes one, missing
       // ones (which warn).
       {"function ncJn(%a, %b) { return %a @ \"|\" @ %b; }"
        "function ncJup(%w) { $ncJhp[%w] = $ncJhp[%w] + 10; return %w; }"
        "function ncJnArgs(%w) { return ncJn(%w SPC ($ncJhp[%w] + 0), \"h\" SPC $ncJhp[%w] * 2 SPC "
        "($ncJhp[%w] | 1)); }"
        "function ncJnLocal(%w) { %t = %w SPC ($ncJhp[%w] + 0) @ \"/\" @ -$ncJhp[%w]; return %t; }"
        "function ncJnCall(%w) { return ncJn(\"a\" @ ($ncJhp[%w] + ncJup(%w)) @ ($ncJhp[%w] + 0), 1); }"
        "function ncJnInto(%w) { $ncJout[%w] = \"o\" SPC ($ncJhp[%w] / 3); return $ncJout[%w]; }",
        "deleteVariables(\"$ncJ*\"); $ncJhp[\"ann\"] = 5; $ncJhp[1] = \"3x\"; $ncJhp[2] = 1.5; $ncJhp[\"\"] "
        "= -2;"
        "echo(ncJnArgs(\"ann\") SPC ncJnArgs(1) SPC ncJnArgs(2) SPC ncJnArgs(\"\") SPC ncJnArgs(7));"
        "echo(ncJnLocal(\"ann\") SPC ncJnLocal(1) SPC ncJnCall(\"ann\") SPC ncJnCall(2) SPC ncJnInto(2));"
        "$Con::warnUndefinedVariables = true; echo(ncJnArgs(70) SPC ncJnLocal(71) SPC ncJnCall(72) SPC "
        "ncJnInto(73)); $Con::warnUndefinedVariables = false; return ncJnInto(\"ann\");"},
   });
   for (const char* name : {"ncJargs", "ncJbetween", "ncJnamed", "ncJgrid", "ncJlocal", "ncJinto", "ncJnArgs",
                            "ncJnLocal", "ncJnCall", "ncJnInto"})
      EXPECT_EQ(refusalOf(name), "") << name;
}

TEST_F(ScriptNumericCallsTest, CallResultsJoinedInFunctionsMatchTheInterpreter)
{
   expectSameOutcome({
       // Results first, between and last, in nested groups, by each joiner: empty texts, whole
       // and fractional numbers, a native function's text and number, a result that is itself a
       // join, into a local, returned and passed on.
       {"function ncEmpty() { return \"\"; }"
        "function ncHalf(%x) { return %x / 2; }"
        "function ncPair(%a, %b) { return %a SPC %b; }"
        "function ncParts(%a, %n) { %d = ncPair(%a, %n) @ \"|\" @ ncEmpty() @ ncHalf(%n) TAB (ncEmpty() NL "
        "ncHalf(%n * 4)); %e = strlen(%a) SPC getWord(%d, 1) @ mSqrt(%n); return %d NL %e NL %a @ "
        "ncPair(ncHalf(%n), ncEmpty()); }",
        "echo(ncParts(\"ab\", 3)); echo(ncParts(\"\", 0)); echo(ncParts(\"x y\", -1e20) @ \"!\");"
        "return ncParts(7, 1 / 3);"},
       // A join in the arguments of a call that is a part, the call's result joined again and
       // passed as an argument of another call in a join; a number left first on its stack.
       {"function ncWrap(%s) { return \"[\" @ %s @ \"]\"; }"
        "function ncNest(%a, %b, %n) { %r = %n * 2 SPC ncWrap(%a SPC ncWrap(%b @ %n) TAB %a) @ "
        "ncWrap(ncWrap(\"\" @ %b)); return ncWrap(%r @ ncWrap(%a)) SPC %n + 1; }",
        "echo(ncNest(\"p\", \"q\", 5)); echo(ncNest(\"\", \"\", 0.25)); return ncNest(1, 2, 3);"},
       // Recursion whose results are parts; texts long enough to move the join's bytes while a
       // callee's joined result lies in them.
       {"function ncBinary(%n) { if (%n < 2) return %n; return ncBinary(%n >> 1) @ %n % 2; }"
        "function ncNested(%n) { if (%n <= 0) return \"\"; return \"(\" @ ncNested(%n - 1) @ \")\" @ %n; }"
        "function ncLong(%w, %n) { if (%n <= 0) return %w; %s = ncLong(%w @ %w, %n - 1); return %s @ \"|\" "
        "@ ncLong(%w, %n - 1) @ strlen(%s); }",
        "echo(ncBinary(0) SPC ncBinary(1) SPC ncBinary(37) SPC ncBinary(65535)); echo(ncNested(12));"
        "echo(strlen(ncNested(300)) SPC getSubStr(ncNested(300), 590, 40)); %l = ncLong(\"abc\", 9);"
        "echo(strlen(%l) SPC getSubStr(%l, 1000, 30) SPC getSubStr(%l, strlen(%l) - 30, 30));"
        "return ncBinary(1000);"},
       // At the depth limit a part's call gives an empty text.
       {"function ncDeepWrap(%n) { if (%n <= 0) return \"x\"; return \"(\" @ ncDeepWrap(%n - 1) @ \")\"; }",
        "echo(strlen(ncDeepWrap(2000)) SPC ncDeepWrap(3)); return strlen(ncDeepWrap(1100));"},
       // A native function a whole run does not call (one that may run script) as a part: the
       // function stays with the interpreter.
       {"function ncObjectPart(%a) { %d = %a @ call(\"strlen\", %a); return %d; }",
        "echo(ncObjectPart(\"v\"));", false},
   });
}

TEST_F(ScriptNumericCallsTest, AScriptFunctionThatOverridesANativeOneIsCalledFromTheNextRun)
{
   eval("function ncLength(%s) { return strlen(%s) * 10; }"
        "package ncStrlenPackage { function strlen(%s) { return 7; } };");
   expectResultsAfterSteps("return ncLength(\"abc\");", {
                                                            {"", "30"},
                                                            {"activatePackage(ncStrlenPackage);", "70"},
                                                            {"deactivatePackage(ncStrlenPackage);", "30"},
                                                        });
   EXPECT_EQ(run("return ncLength(\"ab\");", true).runs, 1u);
}

TEST_F(ScriptNumericCallsTest, TheDepthLimitGivesTheSameErrorAndResults)
{
   expectSameOutcome({
       {"function ncDeep(%n) { if (%n <= 0) return 0; return ncDeep(%n - 1) + 1; }"
        "function ncDeepPass(%n) { if (%n <= 0) return 7; return ncDeepPass(%n - 1); }"
        "function ncDeepInt(%n) { if (%n <= 0) return 7; return ncDeepInt(%n - 1) | 0; }",
        "echo(ncDeep(2000)); echo(ncDeepPass(3000) @ \"|\"); echo(ncDeepInt(1500)); echo(ncDeep(10));"
        "return ncDeep(1100);"},
       // The calls at the limit give empty results that are arguments of others.
       {"function ncDown(%n) { return %n - 1; }"
        "function ncDeepArgs(%n) { if (%n <= 0) return 5; return ncDeepArgs(ncDown(%n)) + 1; }",
        "echo(ncDeepArgs(1500)); echo(ncDeepArgs(20)); return ncDeepArgs(1030);"},
   });
   // The error appears once for each run that reaches the limit.
   const Outcome fast = run("ncDeep(5000);", true);
   EXPECT_EQ(std::count(fast.lines.begin(), fast.lines.end(), std::string("Script call stack overflow")), 1);
}

TEST_F(ScriptNumericCallsTest, ARedefinedFunctionOrAnActivatedPackageIsCalledFromTheNextRun)
{
   eval("function ncInner(%x) { return %x + 1; }"
        "function ncOuter(%x) { return ncInner(%x) * 10; }"
        "package ncPackage { function ncInner(%x) { return %x + 3; } };");
   expectResultsAfterSteps("return ncOuter(1);",
                           {
                               {"", "20"},
                               {"function ncInner(%x) { return %x + 2; }", "30"},
                               {"activatePackage(ncPackage);", "40"},
                               {"deactivatePackage(ncPackage);", "30"},
                               // A callee that no longer qualifies keeps the caller on the interpreter.
                               {"function ncInner(%x) { echo(\"inner\"); return %x; }", "10"},
                               {"function ncInner(%x) { return %x - 1; }", "0"},
                           });
}

TEST_F(ScriptNumericCallsTest, TraceOutputComesFromTheInterpreter)
{
   eval("function ncTraced(%n) { if (%n < 1) return 0; return ncTraced(%n - 1) + 2; }");
   const Outcome plain = run("trace(true); %r = ncTraced(3); trace(false); return %r;", false);
   const Outcome fast = run("trace(true); %r = ncTraced(3); trace(false); return %r;", true);
   EXPECT_EQ(fast.lines, plain.lines);
   EXPECT_EQ(fast.result, "6");
   EXPECT_EQ(fast.runs, 0u);
}

TEST_F(ScriptNumericCallsTest, AnArmedBreakpointKeepsTheRunOnTheInterpreter)
{
   expectArmedBreakpointKeepsRunsOut("ncbreak.cs",
                                     "function ncCaller(%n) { return ncArmed(%n) + 1; }\n"
                                     "function ncArmed(%n)\n"
                                     "{\n"
                                     "   return %n * 2;\n"
                                     "}\n",
                                     "return ncCaller(4);", "9", "return ncCaller(5);");
}

TEST_F(ScriptNumericCallsTest, TheCurrentFileIsLeftAsTheInterpreterLeavesIt)
{
   StrongRefPtr<CodeBlock> first = new CodeBlock();
   first->compileAndRun("ncfirst.cs", "function ncFirst(%n) { return ncSecond(%n) + ncUnnamed(%n); }", false);
   StrongRefPtr<CodeBlock> second = new CodeBlock();
   second->compileAndRun("ncsecond.cs", "function ncSecond(%n) { return %n * 2; }", false);
   eval(
       "function ncUnnamed(%n) { return %n + 1; } function ncUnnamedCaller(%n) { return ncSecond(%n) - 1; }");
   // Typed code has no file of its own: a call leaves the file its functions made current.
   for (const char* calls : {"$Con::File = \"typed\"; %r = ncFirst(1); return %r SPC $Con::File;",
                             "$Con::File = \"typed\"; %r = ncSecond(1); return %r SPC $Con::File;",
                             "$Con::File = \"typed\"; %r = ncUnnamed(1); return %r SPC $Con::File;",
                             "$Con::File = \"typed\"; %r = ncUnnamedCaller(1); return %r SPC $Con::File;"})
   {
      const Outcome plain = run(calls, false);
      const Outcome fast = run(calls, true);
      EXPECT_EQ(fast.result, plain.result) << calls;
      EXPECT_EQ(fast.runs, 1u) << calls;
   }
   first->unlinkLoaded();
   second->unlinkLoaded();
}

TEST_F(ScriptNumericCallsTest, LoopsInNumericFunctionsMatchOnEitherInternalCode)
{
   // The loops run on the loop code alone, then with the whole functions on their own code.
   // Each returns one number made of what its loop computed. Every local is set before the loop:
   // one the loop alone sets may be missing after it, which keeps a function on the interpreter.
   const char* const bodies[] = {
       "%sum = 0; for (%i = 0; %i < 300; %i++) %sum = (%sum + %i * %i) % 1000003; return %sum * 1000 + %i;",
       "%x = 0.5; for (%i = 0; %i < 40; %i++) %x = %x * 1.5 + 0.1; return %x;",
       "%a = %b = %c = %e = 0; for (%i = -5; %i < 5; %i++) { %a = %i % 0; %b = %i / 0; %c = %i % -1; %e = 0 "
       "/ %i; } "
       "return %a + %b * 10 + %c * 100 + %e;",
       "%s = %r = %x = 0; for (%i = 0; %i < 70; %i++) { %s = 1 << %i; %r = -1024 >> %i; %x = %x ^ %i | 3 & "
       "~%i; } "
       "return (%s ^ %r) + %x * 0.5;",
       "%k = %n = 0; for (%i = 0; %i < 12; %i++) { if (%i > 3 && %i < 7 || %i == 9) %n++; %k += !%i; } "
       "return %n * 100 + %k;",
       "%big = 16777216; %l = %h = %nz = 0; for (%i = 0; %i < 5; %i++) { %big += 1; %l = %i * 4294967296 + "
       "5; %h = 1e20 * %i; "
       "%nz = -%i * 0; } return %big + %l + %h + %nz;",
       "%nz = 1; for (%i = 0; %i < 5; %i++) %nz = -%i * 0; return %nz;",
   };
   for (const char* body : bodies)
   {
      eval((std::string("function ncLoop() {") + body + " }").c_str());
      const Outcome plain = run("return ncLoop();", false);
      ScriptMachine::sWholeFunctions = false;
      const U32 loopsBefore = ScriptMachine::sLoopRuns;
      const Outcome loopCode = run("return ncLoop();", true);
      EXPECT_GT(ScriptMachine::sLoopRuns, loopsBefore) << body;
      EXPECT_EQ(loopCode.runs, 0u) << body;
      ScriptMachine::sWholeFunctions = true;
      const Outcome whole = run("return ncLoop();", true);
      EXPECT_EQ(whole.runs, 1u) << body;
      EXPECT_EQ(loopCode.result, plain.result) << body;
      EXPECT_EQ(whole.result, plain.result) << body;
   }
}

TEST_F(ScriptNumericCallsTest, MethodsOnObjectFieldsMatchTheInterpreter)
{
   eval("linkNamespaces(\"NcBase\", \"ScriptObject\"); linkNamespaces(\"NcCounter\", \"NcBase\");");
   expectSameOutcome({
       // The shape of the method-call benchmark: a method, Parent::, a field read, stored and returned.
       {"function NcBase::inc(%this, %n) { %this.count = %this.count + %n; return %this.count; }"
        "function NcCounter::inc(%this, %n) { return Parent::inc(%this, %n * 2); }",
        "%c = new ScriptObject() { class = \"NcCounter\"; count = 0; };"
        "for (%i = 0; %i < 5; %i++) %r = %c.inc(1); echo(%r SPC %c.count);"
        "%c.count = 2.5; echo(%c.inc(1.25)); %d = %c.inc(1) + 1; echo(%d SPC %c.inc(\"0x10\"));"
        "%c.count = 2147483647; echo(%c.inc(1) SPC %c.inc(-0.5) SPC %c.count);"
        "%c.delete(); return %r;"},
       // Compound stores, integer fields, methods called inside the run, a plain function given the
       // object.
       {"function NcBase::acc(%this, %n) { %this.sum += %n; %this.bits = %n | 1; %this.mask |= %n;"
        " %this.hits++; %this.scaled = %this.bits * 0.5 - %this.hits; return %this.sum; }"
        "function NcBase::twice(%this, %n) { return %this.acc(%n) + %this.acc(%n); }"
        "function ncFieldSum(%o) { return %o.sum + %o.hits + %o.mask; }",
        "%o = new ScriptObject() { class = \"NcBase\"; };"
        "echo(%o.acc(3) SPC %o.twice(4) SPC %o.twice(0.25) SPC ncFieldSum(%o));"
        "echo(%o.sum SPC %o.bits SPC %o.mask SPC %o.hits SPC %o.scaled);"
        "%o.delete();"},
       // One call site reaching methods of objects of different classes, in turns and in one run.
       {"function NcKindA::val(%this) { return %this.v + 1; }"
        "function NcKindB::val(%this) { return %this.v * 10; }"
        "function ncPoke(%o) { return %o.val() + 1; }"
        "function ncPokeTwo(%a, %b) { return ncPoke(%a) + ncPoke(%b); }",
        "%a = new ScriptObject() { class = \"NcKindA\"; v = 2; };"
        "%b = new ScriptObject() { class = \"NcKindB\"; v = 3; };"
        "echo(ncPoke(%a) SPC ncPoke(%b) SPC ncPoke(%a) SPC ncPokeTwo(%a, %b) SPC ncPokeTwo(%a, %a));"
        "echo(ncPoke(%b) SPC ncPokeTwo(%b, %b) SPC ncPoke(%a)); %a.delete(); %b.delete();"},
       // The shape of the class benchmark: a Parent:: result kept in a local, a constant stored into
       // a field, the local returned.
       {"function NcShape::grow(%this, %d) { %this.size = (%this.size + %d) % 1000; return %this.size; }"
        "function NcSquare::grow(%this, %d) { %r = Parent::grow(%this, %d * 2); %this.sides = 4;"
        " %this.label = \"square\"; %q = Parent::grow(%this, 0); return %r + %q; }",
        "linkNamespaces(\"NcShape\", \"ScriptObject\"); linkNamespaces(\"NcSquare\", \"NcShape\");"
        "%s = new ScriptObject() { class = \"NcSquare\"; size = 998; };"
        "echo(%s.grow(1) SPC %s.grow(3) SPC %s.sides SPC %s.label); %s.size = 2.5; echo(%s.grow(0.25));"
        "%s.size = \"a text\"; echo(%s.grow(1)); %s.delete();"},
       // Results of every form kept in locals: whole numbers, numbers with fractions, texts, empty
       // results, whole numbers past nine digits; a local stored twice and read in between.
       {"function ncForm(%x) { return %x; }"
        "function ncHalf(%x) { return %x / 2; }"
        "function ncNothing(%x) { %y = %x; }"
        "function ncKeep(%a) { %r = ncForm(%a); %h = ncHalf(%a); %e = ncNothing(%a);"
        " %w = ncForm(%a * 1000000000); %r = ncForm(%r + 1) + %r; return %r + %h + %e + %w; }"
        "function ncKeepText(%a) { %t = ncForm(%a); return %t; }",
        "echo(ncKeep(3) SPC ncKeep(0.5) SPC ncKeep(\"7\") SPC ncKeep(-2.25));"
        "echo(ncKeepText(\"a text\") @ \"|\" @ ncKeepText(\"\") @ \"|\" @ ncKeepText(\"007\"));"
        "%v = ncKeepText(12); return %v;"},
       // One field instruction reaching the field of objects in turns, a field removed and made
       // anew, texts and fractions stored over it, and an object deleted and another made.
       {"function NcKept::bump(%this, %n) { %this.k = %this.k + %n; %this.k += 1; %this.tag = \"kept\";"
        " return %this.k; }",
        "%a = new ScriptObject() { class = \"NcKept\"; k = 1; };"
        "%b = new ScriptObject() { class = \"NcKept\"; k = 100; };"
        "echo(%a.bump(1) SPC %b.bump(1) SPC %a.bump(2) SPC %b.bump(2) SPC %a.k SPC %b.k);"
        "%a.k = \"\"; %b.tag = \"\"; echo(%a.bump(5) SPC %a.k SPC %b.bump(1) SPC %a.bump(0) SPC %b.tag);"
        "%a.k = \"x\"; echo(%a.bump(1)); %a.k = 2.5; echo(%a.bump(1) SPC %a.k); %a.k = 7; echo(%a.bump(0));"
        "%a.delete(); %c = new ScriptObject() { class = \"NcKept\"; k = 40; };"
        "echo(%c.bump(2) SPC %b.bump(0) SPC %c.k SPC %b.k); %b.delete(); %c.delete();"},
       // Number stores over texts of every length: shorter, longer, and past what an old text's
       // room is reused for; each read back as text and as a number.
       {"function NcLen::put(%this, %n) { %this.v = %n + 0; return %this.v; }",
        "%o = new ScriptObject() { class = \"NcLen\"; v = 5; }; %r = \"\";"
        "foreach$ (%t in \"123456789 -7 0 999999999 -999999999 1000000000 2.5 -0.25 4\")"
        "   %r = %r SPC %o.put(%t) @ \":\" @ %o.v @ \":\" @ (%o.v + 1);"
        "echo(%r); %o.v = \"a text of sixty bytes...................................end\";"
        "echo(%o.put(3) SPC %o.v);"
        "%o.v = \"a text of seventy bytes................................................end\";"
        "echo(%o.put(-31) SPC %o.v SPC %o.v * 2); %o.delete();"},
       // Objects by name, and a function that works on two objects.
       {"function ncMove(%from, %to, %n) { %from.stock -= %n; %to.stock += %n; return %to.stock; }",
        "new ScriptObject(NcShelf) { stock = 10; }; %b = new ScriptObject() { stock = 1; };"
        "echo(ncMove(NcShelf, %b, 3) SPC ncMove(%b, \"NcShelf\", 1.5) SPC NcShelf.stock SPC %b.stock);"
        "NcShelf.delete(); %b.delete();"},
   });
}

TEST_F(ScriptNumericCallsTest, ArrayFieldsAndFieldCopiesMatchTheInterpreter)
{
   // What each case leaves on the object, as getFieldValue and the dynamic field listing see it.
   const char* listing =
       "%n = %o.getDynamicFieldCount(); %l = %n;"
       "for (%k = 0; %k < %n; %k++) %l = %l SPC %o.getDynamicField(%k); echo(%l);"
       "echo(%o.getFieldValue(\"trail\", 1) SPC %o.getFieldValue(\"trail1\") SPC %o.v[-2] SPC"
       " %o.v[\"2.5\"] SPC %o.c3e+09);";
   const std::string after = std::string(listing) + "%o.delete();";
   eval("function NcArr::step(%this) { %this.x = (%this.x + %this.speed) % 1000; %this.hits++;"
        " %this.trail[%this.hits % 4] = %this.x; return %this.x; }"
        "function NcArr::score(%this) {"
        " return %this.hits + %this.trail[0] + %this.trail[1] + %this.trail[2] + %this.trail[3]; }"
        // Indexes made as integers, as floats (negative, with a fraction, past nine digits) and
        // constant; numbers, constants, empty texts and other fields' texts stored; a field
        // copied into itself and a missing one copied over an element, which removes it.
        "function NcArr::put(%this, %i) { %this.v[%i - 4] = %i * 1.5; %this.v[%i | 0] = \"text\";"
        " %this.w[2] = %this.label; %this.v[7] += %i; %this.c[%i * 1000000000] = 1; %this.x = %this.x;"
        " %this.v[5] = \"five\"; %this.trail[3] = %this.missing; %this.u[%i / 2] = %this.v[%i | 0] + 1;"
        " %this.n[%this.hits % 2] = %this.hits; return %this.v[%i - 4]; }"
        "function NcArr::back(%this, %i) { return %this.v[%i / 2]; }"
        "function NcArr::clear(%this) { %this.v[5] = \"\"; %this.v[7] = \"\"; return %this.v[7] + 1; }"
        // The value is taken before the index, whose words store into a field too.
        "function NcArr::bumped(%this) { %this.v[%this.k++] = %this.x + 1; return %this.v[%this.k - 1]; }"
        "function ncArrFill(%o, %n) { for (%i = 0; %i < %n; %i++) %o.f[%i + 0] = %i * 2; return %o.f[%n - "
        "1]; }"
        "function ncArrGet(%o) { return %o.v[1] + 1; }"
        // Indexes in locals: numbers, texts, an empty one (the plain field) and one past the room
        // an index has, which the interpreter cuts with an error.
        "function NcArr::byLocal(%this, %k) { %this.l[%k] = %this.x; %this.m[%k] = 3; %h = %k * 0.5;"
        " %this.h[%h] = %k; return %this.l[%k] + %this.m[%k] + %this.h[%h]; }");
   const std::string made = "%o = new ScriptObject() { class = \"NcArr\"; x = 5; speed = 3; hits = 0; };";
   const std::vector<std::string> calls = {
       // The shape of the objects benchmark, with texts in some of the elements read as numbers.
       made +
           "%r = \"\"; for (%i = 0; %i < 6; %i++) %r = %r SPC %o.step(); echo(%r SPC %o.score());"
           "%o.trail1 = \"abc\"; %o.trail2 = \"2.5\"; echo(%o.score() SPC %o.step() SPC %o.score());" +
           after,
       made +
           "%o.label = \"a label\"; echo(%o.put(4) SPC %o.put(-2) SPC %o.put(2.5) SPC %o.back(5));"
           "echo(%o.back(-4) SPC %o.clear() SPC %o.bumped() SPC %o.bumped() SPC ncArrFill(%o, 5));"
           "%o.label = 12; echo(%o.put(2147483647) SPC %o.w2 SPC %o.put(1e10));" +
           after,
       made +
           "%long = strrepeat(\"i\", 300); echo(%o.byLocal(2) SPC %o.byLocal(-1) SPC %o.byLocal(2.5) SPC"
           " %o.byLocal(\"007\") SPC %o.byLocal(\"\") SPC %o.byLocal(\"a b\") SPC %o.byLocal(%long));" +
           after,
       // Objects made and deleted between the calls, as the benchmark's set steps them: the finds one
       // object left are not taken for another's, even one made where a deleted one was. Some have
       // a text, a fraction or nothing where the others have numbers, and an index in a local.
       "%s = \"\"; for (%i = 0; %i < 12; %i++) { %p[%i % 3] = new ScriptObject() { class = \"NcArr\";"
       " x = %i; speed = %i % 4 == 1 ? \"4 apples\" : %i % 4 == 2 ? \"\" : %i * 0.25; hits = 0; };"
       " %p[%i % 3].trail[%i % 2] = %i % 5 == 0 ? \"t\" : %i; %s = %s SPC %p[%i % 3].step() SPC"
       " %p[%i % 3].step() SPC %p[%i % 3].byLocal(%i % 3 == 0 ? \"x\" : %i)"
       " SPC %p[0].score(); if (%i % 3 == 2) for (%j = 0; %j < 3; %j++) %p[%j].delete(); }"
       " echo(%s);",
       // Elements that hold texts, numbers with fractions and nothing.
       made +
           "%o.v0 = \"0x10\"; %o.v1 = \" 7\"; echo(%o.back(0) SPC %o.back(2) SPC %o.back(3) SPC "
           "ncArrGet(%o));" +
           after,
   };
   for (const std::string& call : calls)
      expectSameOutcome({{"", call.c_str()}});
   // Each function alone runs on the internal code.
   for (const char* one :
        {"%r = %o.put(4);", "%r = %o.back(5);", "%r = %o.clear();", "%r = %o.bumped();",
         "%r = ncArrFill(%o, 5);", "%r = %o.step();", "%r = %o.score();", "%r = %o.byLocal(3);"})
      expectSameOutcome({{"", (made + one + "echo(%r);" + after).c_str()}});
   // What the internal code does not take: an index that is no whole constant, an array field named
   // like a field the class declares, an object deleted in the method, no object at all.
   expectSameOutcome({
       {"function NcArr::named(%this) { return %this.v[\"a\"] + 1; }",
        (made + "echo(%o.named());" + after).c_str(), false},
       {"function NcArr::declared(%this) { %this.internalName[0] = 5; return %this.internalName[0]; }",
        (made + "echo(%o.declared() SPC %o.getInternalName());" + after).c_str(), false},
       {"function NcArr::gone(%this) { %this.v[1] = 1; %this.delete(); return %this.v[1] + 1; }",
        (made + "%id = %o.getId(); echo(%o.gone() SPC isObject(%id));").c_str(), false},
       {"", "echo(ncArrGet(\"NcNoSuchArrObject\") SPC ncArrGet(\"\"));", false},
   });
}

TEST_F(ScriptNumericCallsTest, ArrayFieldElementsReadAsTextsRunWhole)
{
   // An array field's element copied into a local, passed to a call, tested against constants (a
   // switch$ on it too, whose cases read each element) and returned, by an index in a local (a
   // number, a text, "007", a fraction, nothing), a constant or one the words make; elements that
   // hold numbers, texts or nothing, and an object that is not there.
   eval("function ncNeedHave(%s, %item) { return %s.stock[%item] + 0; }"
        "function ncNeedTag(%t, %n) { return %t @ \":\" @ %n; }"
        "function NcNeed::canMake(%this, %s) { %r = 0; for (%k = 0; %k < %this.count; %k++) {"
        " %n = %this.need[%k]; if (ncNeedHave(%s, %this.need[%k]) < %this.amount[%k]) return %r SPC %n;"
        " if (%this.need[%k] $= \"none\" || %this.need[0] $= \"\") %r++; } return %r + 10; }"
        "function NcNeed::kind(%this, %k) { switch$ (%this.need[%k]) { case \"ore\": return 1;"
        " case \"wood\": return 2; case \"\": return 3; } return 4; }"
        "function NcNeed::named(%this, %k) { %t = %this.need[%k * 2 - %k];"
        " %n = strlen(%this.need[%k + 0]) + strlen(%this.need[%k]); return %t SPC %n; }"
        "function NcNeed::last(%this) { return %this.need[%this.count - 1]; }");
   const std::string made = "%o = new ScriptObject() { class = \"NcNeed\"; count = 3; need0 = \"ore\";"
                            " need1 = \"wood\"; need2 = 7; amount0 = 2; amount1 = 1; amount2 = 0; };"
                            "%s = new ScriptObject() { stockore = 3; stockwood = 1; stock7 = 1; };";
   const std::string after = "%o.delete(); %s.delete();";
   expectSameOutcome({
       {"", (made +
             "echo(%o.canMake(%s) SPC %o.kind(0) SPC %o.kind(1) SPC %o.kind(2) SPC %o.kind(\"007\"));"
             "echo(%o.named(0) SPC %o.named(2) SPC %o.named(1.5) SPC %o.named(\"\") SPC %o.last());"
             "%o.need1 = \"none\"; %o.stockwood = 0; %o.need[\"\"] = \"ore\"; %o.need2 = \"\";"
             "echo(%o.canMake(%s) SPC %o.kind(2) SPC %o.kind(\"\") SPC %o.named(\"\") SPC %o.last());"
             "%o.count = 1; echo(%o.canMake(%s) SPC %o.last());" +
             after)
                .c_str()},
       {"", "echo(ncNeedTag(NcNeed::named(\"NcNoSuchNeed\", 1), 2));"},
   });
   // Each method is one run of its own (its callees inside it), not an interpreted body whose
   // callees run.
   for (const char* one : {"%r = %o.canMake(%s);", "%r = %o.kind(1);", "%r = %o.named(1);"})
   {
      const std::string calls = made + one + after + "return %r;";
      EXPECT_EQ(expectSameBothWays(calls.c_str(), one).runs, 1u) << one;
   }
}

TEST_F(ScriptNumericCallsTest, ResultsKeptInLocalsAndConstantFieldTextsStayOnTheInternalCode)
{
   // One run each: the functions themselves run on the internal code, not only their callees.
   eval(
       "function NcKeptShape::grow(%this, %d) { %this.size += %d; return %this.size; }"
       "function NcKeptSquare::grow(%this, %d) { %r = Parent::grow(%this, %d); %this.sides = 4;"
       " %q = Parent::grow(%this, 1); return %r + %q; }"
       "function ncKeptOne(%x) { return %x + 1; }"
       "function ncKeptTwo(%x) { %a = ncKeptOne(%x); %b = ncKeptOne(%a); return %b; }"
       "linkNamespaces(\"NcKeptShape\", \"ScriptObject\"); linkNamespaces(\"NcKeptSquare\", \"NcKeptShape\");"
       "new ScriptObject(NcKeptSquareObject) { class = \"NcKeptSquare\"; size = 1; };");
   const Outcome method = run("return NcKeptSquareObject.grow(2);", true);
   EXPECT_EQ(method.result, "7");
   EXPECT_EQ(method.runs, 1u);
   EXPECT_STREQ(
       Sim::lookupObject("NcKeptSquareObject")->lookupFieldValue(gInternTable->intern("sides"), nullptr),
       "4");
   const Outcome function = run("return ncKeptTwo(5);", true);
   EXPECT_EQ(function.result, "7");
   EXPECT_EQ(function.runs, 1u);
   eval("NcKeptSquareObject.delete();");
}

TEST_F(ScriptNumericCallsTest, FieldTextsReadAsTheInterpreterReadsThem)
{
   eval("function NcText::twice(%this) { return %this.v * 2; }"
        "function NcText::text(%this) { return %this.v; }"
        "function NcText::bump(%this) { %this.v += 1; return %this.v; }"
        "function NcText::ored(%this) { return %this.v | 0; }"
        "function ncTextOf(%o) { return NcText::text(%o); }");
   const std::string longText(300, 'x');
   const std::vector<std::string> values = {"\"abc\"",
                                            "\"\"",
                                            "\"-0\"",
                                            "\"1e3\"",
                                            "\"0x10\"",
                                            "\"007\"",
                                            "\" 5\"",
                                            "2147483648",
                                            "1.5",
                                            "-12",
                                            "\"" + longText + "\"",
                                            ""};
   for (const std::string& value : values)
   {
      // An empty value leaves the field never set.
      const std::string calls =
          "%o = new ScriptObject() { class = \"NcText\"; };" +
          (value.empty() ? "" : "%o.v = " + value + ";") +
          "echo(%o.twice() SPC %o.text() @ \"|\" SPC (%o.text() + 0) SPC %o.ored() SPC ncTextOf(%o));"
          "%x = %o.text(); %y = ncTextOf(%o) * 1; echo(%x SPC %y SPC %o.bump() SPC %o.v SPC %o.twice());"
          "%o.delete();";
      expectSameOutcome({{"", calls.c_str()}});
   }
}

TEST_F(ScriptNumericCallsTest, ObjectsTheRunCannotTakeStayWithTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   eval("function NcPlain::get(%this) { return %this.v + 1; }"
        "function NcPlain::two(%this, %a, %b) { return %this.v + %a + %b; }"
        "function ncGet(%o) { return %o.v * 3; }");
   expectSameOutcome({
       // A static field of the class, read and stored.
       {"function NcPlain::internal(%this, %n) { %this.internalName = %n + 1; return %this.internalName; }",
        "%o = new ScriptObject() { class = \"NcPlain\"; }; echo(%o.internal(4) SPC %o.internalName);"
        "%o.delete();",
        false},
       // No object, a deleted one, and a missing parameter (the interpreter's warnings).
       {"", "echo(ncGet(\"NcNoSuchObject\") SPC ncGet(\"\"));", false},
       {"", "%o = new ScriptObject() { v = 2; }; %id = %o.getId(); %o.delete(); echo(ncGet(%id));", false},
       {"", "%o = new ScriptObject() { class = \"NcPlain\"; v = 1; }; echo(%o.two(2)); %o.delete();", false},
       // A method the object lacks.
       {"function NcPlain::callsMissing(%this) { return %this.noSuchMethod() + 1; }"
        "new ScriptObject(NcMissingMethodObject) { class = \"NcPlain\"; };",
        "echo(NcMissingMethodObject.callsMissing());", false},
       // An object parameter stored to.
       {"function NcPlain::reassigns(%this) { %x = %this.v; %this = 0; return %x; }",
        "%o = new ScriptObject() { class = \"NcPlain\"; v = 4; }; echo(%o.reassigns()); %o.delete();", false},
   });
   // The same function runs on the internal code for an object that qualifies.
   expectSameOutcome({{"", "%o = new ScriptObject() { v = 2; }; echo(ncGet(%o)); %o.delete();"}});
   // A run refused for want of its object runs once the object is there, and not after it goes.
   const char* later = "return ncGet(\"NcLaterObject\");";
   expectRefusedUntil(later, "new ScriptObject(NcLaterObject) { v = 2; };", "6", 1);
   eval("NcLaterObject.delete();");
   EXPECT_EQ(run(later, true).runs, 0u);
}

namespace
{
bool storeKeyedTestField(void*, void*, const char*, const char*)
{
   return false;
}
const char* readKeyedTestField(void*, const char* index)
{
   return index[0] ? index : "keyed";
}
} // namespace

TEST_F(ScriptNumericCallsTest, StaticFieldsTheRunOnlyReadsAreReadAsTheInterpreterReadsThem)
{
   // A static field read with its type's text alone (the default getter, no keyed getter) is read by
   // the run; one with a getter of its own or a keyed getter leaves the function to the interpreter.
   AbstractClassRep* rep = ScriptObject::getStaticClassRep();
   const U32 declared = rep->fieldList().size();
   ConsoleField keyed = *rep->findField(ConsoleTest::intern("internalName"));
   keyed.name = ConsoleTest::intern("ncKeyedTestField");
   keyed.setDataFn = storeKeyedTestField;
   Con::registerKeyedFieldGetter(storeKeyedTestField, readKeyedTestField);
   rep->ownFieldList().push_back(keyed);
   struct
   {
      const char* field;
      bool entered;
   } cases[] = {
       {"class", true},
       {"internalName", true},
       {"hidden", false},
       {"ncKeyedTestField", false},
   };
   for (const auto& c : cases)
   {
      std::string functions =
          "function ncStaticRead(%o, %c) { %n = 0; if (%o.F $= %c) %n = 1; if (%o.F !$= \"NcStaticClass\") "
          "%n += 2; %t = %o.F; return %n + strlen(%t) * 10 + %o.F * 100; }"
          "function ncStaticReturn(%o) { return %o.F; }";
      for (size_t at; (at = functions.find("%o.F")) != std::string::npos;)
         functions.replace(at + 3, 1, c.field);
      const std::string calls =
          "%o = new ScriptObject() { class = \"NcStaticClass\"; internalName = \"7\"; hidden = true; };"
          "echo(ncStaticRead(%o, \"NcStaticClass\") SPC ncStaticRead(%o, \"7\") SPC ncStaticRead(%o, 1) "
          "SPC ncStaticReturn(%o)); %o.delete();";
      expectSameOutcome({{functions.c_str(), calls.c_str(), c.entered}});
   }
   rep->ownFieldList().setSize(declared);
}

TEST_F(ScriptNumericCallsTest, AClassThatGainsAFieldBetweenRunsHasItReadAndStoredAsTheInterpreterDoes)
{
   // A loop calls a method of each object of a set, as a loop region does; between runs the objects'
   // class gains a static field of the name the method uses as a dynamic field, and loses it again.
   eval("function NcGainer::bump(%this) { %this.late = %this.late + 1; return %this.late; }"
        "function ncBumpAll(%set) { %t = 0; %n = %set.getCount();"
        "  for (%k = 0; %k < %n; %k++) %t = %t + %set.getObject(%k).bump(); return %t; }"
        "$ncGainers = new SimSet();"
        "for (%i = 0; %i < 3; %i++) $ncGainers.add(new ScriptObject() { class = \"NcGainer\"; });");
   const char* calls = "return ncBumpAll($ncGainers) SPC $ncGainers.getObject(0).internalName;";
   EXPECT_EQ(run(calls, true).result, "3 ");
   const Outcome warm = run(calls, true);
   EXPECT_EQ(warm.result, "6 ");
   EXPECT_GT(warm.runs, 0u);
   SimObject* first = Sim::lookupObject(eval("return $ncGainers.getObject(0);").c_str());
   ASSERT_TRUE(first);
   AbstractClassRep* rep = first->getOwnClassRep();
   const U32 declared = rep->fieldList().size();
   ConsoleField late = *rep->findField(ConsoleTest::intern("internalName"));
   late.name = ConsoleTest::intern("late");
   rep->ownFieldList().push_back(late);
   // "late" is the internal name now: empty at first, then the counts stored there.
   EXPECT_EQ(run(calls, true).result, "3 1");
   EXPECT_EQ(run(calls, true).result, "6 2");
   rep->ownFieldList().setSize(declared);
   // The dynamic fields are where they were.
   EXPECT_EQ(run(calls, true).result, "9 2");
   eval("$ncGainers.deleteAllObjects(); $ncGainers.delete();");
}

TEST_F(ScriptNumericCallsTest, LoggedChangesStillCallTheScriptInOrder)
{
   eval("function logMapChange(%name, %field, %value) { echo(\"changed\" SPC %name SPC %field SPC %value); }"
        "function NcLogged::set(%this, %n) { %this.a = %n + 0; %this.b += %n; return %this.a + %this.b; }");
   expectSameOutcome({
       {"", "$gLogChangesToMap = true; %o = new ScriptObject(NcLoggedObject) { class = \"NcLogged\"; };"
            "%o.logChanges = true; echo(%o.set(2) SPC %o.set(3)); %o.logChanges = false; echo(%o.set(1));"
            "%o.delete(); $gLogChangesToMap = false;"},
   });
   // With logging on, no run; with it off, the same function runs.
   eval("$gLogChangesToMap = true; new ScriptObject(NcLoggedObject) { class = \"NcLogged\"; logChanges = 1; "
        "};");
   EXPECT_EQ(run("return NcLoggedObject.set(5);", true).runs, 0u);
   eval("NcLoggedObject.logChanges = false;");
   EXPECT_EQ(run("return NcLoggedObject.set(5);", true).runs, 1u);
   eval("NcLoggedObject.delete(); $gLogChangesToMap = false;");
}

TEST_F(ScriptNumericCallsTest, AnObjectThatRefusesDynamicFieldsStaysWithTheInterpreter)
{
   eval("function ncDynamic(%o) { %o.w = %o.w + 5; return %o.w + 1; }"
        "new ScriptObject(NcClosedObject); new ScriptObject(NcOpenObject);");
   SimObject* closed = Sim::lookupObject("NcClosedObject");
   ASSERT_TRUE(closed);
   closed->setFlag(SimObject::dynamicFieldAccess, false);
   for (const char* calls : {"return ncDynamic(NcClosedObject) SPC NcClosedObject.w;",
                             "NcOpenObject.w = \"\"; return ncDynamic(NcOpenObject) SPC NcOpenObject.w;"})
   {
      const Outcome plain = run(calls, false);
      const Outcome fast = run(calls, true);
      EXPECT_EQ(fast.result, plain.result) << calls;
      EXPECT_EQ(fast.lines, plain.lines) << calls;
      EXPECT_EQ(fast.runs, std::string(calls).find("Closed") == std::string::npos ? 1u : 0u) << calls;
   }
   eval("NcClosedObject.delete(); NcOpenObject.delete();");
}

TEST_F(ScriptNumericCallsTest, MethodsRedefinedRelinkedOrInAPackageAreCalledFromTheNextRun)
{
   eval("linkNamespaces(\"NcStepBase\", \"ScriptObject\"); linkNamespaces(\"NcStepOther\", \"ScriptObject\");"
        "linkNamespaces(\"NcStep\", \"NcStepBase\");"
        "function NcStepBase::val(%this) { return %this.v + 1; }"
        "function NcStepOther::val(%this) { return %this.v + 5; }"
        "function NcStep::val(%this) { return Parent::val(%this) * 10; }"
        "function NcStep::outer(%this) { return %this.val() + 1; }"
        "package ncStepPackage { function NcStepBase::val(%this) { return %this.v + 3; } };"
        "new ScriptObject(NcStepObject) { class = \"NcStep\"; v = 1; };");
   expectResultsAfterSteps("return NcStepObject.outer();",
                           {
                               {"", "21"},
                               {"function NcStepBase::val(%this) { return %this.v + 2; }", "31"},
                               {"activatePackage(ncStepPackage);", "41"},
                               {"deactivatePackage(ncStepPackage);", "31"},
                               {"linkNamespaces(\"NcStep\", \"NcStepOther\");", "61"},
                               {"function NcStep::val(%this) { return %this.v - 1; }", "1"},
                               // A callee that no longer qualifies keeps the run on the interpreter.
                               {"function NcStep::val(%this) { echo(\"val\"); return %this.v; }", "2"},
                           });
   eval("NcStepObject.delete();");
}

TEST_F(ScriptNumericCallsTest, AParentMethodCalledInTurnForTwoClassesIsResolvedOncePerClass)
{
   eval("linkNamespaces(\"NcTurnBase\", \"ScriptObject\"); linkNamespaces(\"NcTurnA\", \"NcTurnBase\");"
        "linkNamespaces(\"NcTurnB\", \"NcTurnBase\");"
        "function NcTurnBase::grow(%this, %d) { %this.size = %this.size + %d; return %this.size; }"
        "function NcTurnA::grow(%this, %d) { return Parent::grow(%this, %d * 2); }"
        "new ScriptObject(NcTurnAObject) { class = \"NcTurnA\"; size = 1; };"
        "new ScriptObject(NcTurnBObject) { class = \"NcTurnB\"; size = 2; };"
        "new ScriptObject(NcTurnCObject) { class = \"NcTurnA\"; size = 5; };");
   const char* calls =
       "%s = 0; for (%i = 0; %i < 20; %i++) %s += NcTurnAObject.grow(1) + NcTurnBObject.grow(3);"
       "return %s SPC NcTurnAObject.size SPC NcTurnBObject.size;";
   const Outcome plain = run(calls, false);
   eval("NcTurnAObject.size = 1; NcTurnBObject.size = 2;");
   // Warm: each root has met each object.
   run("NcTurnAObject.grow(0); NcTurnBObject.grow(0); NcTurnCObject.grow(0); NcTurnAObject.grow(0);"
       "NcTurnBObject.grow(0);",
       true);
   const U32 resolutions = ScriptMachine::sResolutions;
   const Outcome fast = run(calls, true);
   EXPECT_EQ(fast.result, plain.result);
   EXPECT_EQ(fast.result, "1110 41 62");
   EXPECT_EQ(fast.runs, 40u);
   EXPECT_EQ(ScriptMachine::sResolutions, resolutions);

   // A third object met in the warm-up keeps its verdict beside the other two.
   const Outcome more =
       run("return NcTurnAObject.grow(1) SPC NcTurnBObject.grow(1) SPC NcTurnCObject.grow(1);", true);
   EXPECT_EQ(more.result, "43 63 7");
   EXPECT_EQ(more.runs, 3u);
   EXPECT_EQ(ScriptMachine::sResolutions, resolutions);
   eval("NcTurnAObject.delete(); NcTurnBObject.delete(); NcTurnCObject.delete();");
}

TEST_F(ScriptNumericCallsTest, ARefusalForACalleeNotDefinedHoldsUntilOneIs)
{
   // A function calling one not defined yet is refused once, not resolved again at every call; a
   // definition made later (of the function, or of a namespace and its function) is taken.
   struct LaterCase
   {
      const char* caller;
      const char* definition;
   };
   const LaterCase cases[] = {
       {"function nlPlain(%a) { if (%a < 0) return nlPlainHook(%a); return %a + 1; }",
        "function nlPlainHook(%a) { return %a; }"},
       {"function nlSpaced(%a) { if (%a < 0) return NlLater::hook(%a); return %a + 1; }",
        "function NlLater::hook(%a) { return %a; }"},
   };
   for (const LaterCase& laterCase : cases)
   {
      eval(laterCase.caller);
      const std::string caller = laterCase.caller;
      const std::string name = caller.substr(9, caller.find('(') - 9);
      const std::string calls =
          "return " + name + "(1) + " + name + "(2) + " + name + "(3) + " + name + "(4);";
      EXPECT_EQ(run(calls.c_str(), true).runs, 0u) << name;
      const U32 resolutions = ScriptMachine::sResolutions;
      const Outcome refused = run(calls.c_str(), true);
      EXPECT_EQ(refused.result, "14") << name;
      EXPECT_EQ(refused.runs, 0u) << name;
      EXPECT_EQ(ScriptMachine::sResolutions, resolutions) << name;
      eval(laterCase.definition);
      const Outcome taken = run(calls.c_str(), true);
      EXPECT_EQ(taken.result, "14") << name;
      EXPECT_EQ(taken.runs, 4u) << name;
   }
}

TEST_F(ScriptNumericCallsTest, MethodRecursionReachesTheDepthLimitAsBefore)
{
   expectSameOutcome({
       {"function NcDeep::down(%this, %n) { if (%n <= 0) return %this.v; return %this.down(%n - 1) + 1; }",
        "%o = new ScriptObject() { class = \"NcDeep\"; v = 7; };"
        "echo(%o.down(10)); echo(%o.down(2000)); echo(%o.down(1100)); %o.delete();"},
   });
}

TEST_F(ScriptNumericCallsTest, TraceAndBreakpointsKeepMethodsOnTheInterpreter)
{
   eval("function NcTraced::get(%this, %n) { if (%n < 1) return %this.v; return %this.get(%n - 1) + 2; }"
        "new ScriptObject(NcTracedObject) { class = \"NcTraced\"; v = 3; };");
   const char* traced = "trace(true); %r = NcTracedObject.get(2); trace(false); return %r;";
   const Outcome plain = run(traced, false);
   const Outcome fast = run(traced, true);
   EXPECT_EQ(fast.lines, plain.lines);
   EXPECT_EQ(fast.result, "7");
   EXPECT_EQ(fast.runs, 0u);

   expectArmedBreakpointKeepsRunsOut("ncmethodbreak.cs",
                                     "function NcTraced::caller(%this) { return %this.armed() + 1; }\n"
                                     "function NcTraced::armed(%this)\n"
                                     "{\n"
                                     "   return %this.v * 2;\n"
                                     "}\n",
                                     "return NcTracedObject.caller();", "7",
                                     "return NcTracedObject.caller();");
   eval("NcTracedObject.delete();");
}

TEST_F(ScriptNumericCallsTest, FieldsKeepTheTextsAndWholeNumbersTheInterpreterLeaves)
{
   eval("function NcKept::work(%this, %n) { %this.sum += %n; %this.half = %n / 2; %this.bits = %n | 4;"
        " %this.mask |= %n; %this.hits++; %this.total += %n * 2; %this.read = %this.hits * 1; %this.late = "
        "%this.late + 0;"
        " return %this.sum; }");
   expectSameFieldsBothWays("NcKept", "{ class = \"NcKept\"; read = 7; late = \"0x10\"; }",
                            "%o.work(3); %o.work(2.5); %o.work(-4); return %o.work(8);", 4,
                            {"sum", "half", "bits", "mask", "hits", "total", "read", "late"});
}

TEST_F(ScriptNumericCallsTest, ChoicesStoredIntoFieldsKeepEachBranchsValue)
{
   // `%o.f = %c ? a : b;` whose branches differ in kind: each branch's value stored as the
   // interpreter stores it (a text constant, a whole number, a fraction, a negative number, a
   // local's text), nested choices too; a field of a local whose text names its object as well.
   eval("function NcChoice::mark(%this, %k) { %w = \"w\" @ %k; %this.full = %k > 0 ? \"full\" : %k * 3 + 1;"
        " %this.part = %k > 1 ? %k / 4 : \"none\"; %this.big = %k > 2 ? %k - 0.5 : 100;"
        " %this.deep = %k > 2 ? \"a\" : (%k > 0 ? %k - 7 : -%k * 2); %this.word = %k < 1 ? %w : %k;"
        " %n = %this.next; %n.seen = %k % 2 ? \"odd\" : %k + 1000000000; return %this.full; }");
   expectSameFieldsBothWays(
       "NcChoice", "{ class = \"NcChoice\"; }",
       "%o.next = %o; return %o.mark(-2) SPC %o.mark(-1) SPC %o.mark(0) SPC %o.mark(1) SPC "
       "%o.mark(2) SPC %o.mark(3) SPC %o.mark(4);",
       7, {"full", "part", "big", "deep", "word", "seen"});
}

TEST_F(ScriptNumericCallsTest, ChoicesOfConstantsPassedAsArgumentsMatchTheInterpreter)
{
   expectSameOutcome({
       // `f(%c ? "a" : "b")`: texts, whole numbers, fractions and the empty text, nested choices,
       // beside arguments before and after, two in one call, to natives and a native method, the
       // condition a number or a text test.
       {"function ncChosen(%k, %t) { %r = strreplace(%t $= \"x\" ? \"is x\" : \"not x\", %k ? \"x\" : \"s\","
        " \"-\"); return %r SPC strlen(%k > 1 ? \"long text\" : \"\"); }"
        "function ncChosenField(%k, %o) { %a = %o.getFieldValue(%k % 2 ? \"odd\" : \"even\");"
        " %b = getWord(\"a b c\", %k > 1 ? 2 : \"1\"); return %a @ %b; }"
        "function ncChosenDeep(%k) { %x = getSubStr(\"abcdef\", 1, %k < 0 ? \"-2\" : 3); return strlen(%k > 2 ?"
        " \"three\" : (%k > 1 ? \"two\" : (%k ? 1.5 : \"\"))) SPC %x; }"
        "new ScriptObject(NcChosenOne) { odd = \"o\"; even = \"e\"; };",
        "for (%k = -1; %k < 4; %k++) echo(ncChosen(%k, \"x\") SPC ncChosen(%k, \"\") SPC"
        " ncChosenField(%k, NcChosenOne) SPC ncChosenDeep(%k)); return ncChosen(2.5, \"x\");"},
   });
   eval("NcChosenOne.delete();");
}

TEST_F(ScriptNumericCallsTest, TextsChosenByATestAndStoredKeepEachBranchsText)
{
   expectSameOutcome({
       // `%v = %c ? "a" : "b";` into a local: constants, a local's text, nested choices.
       {"function ncState(%c) { %s = %c > 0 ? \"alive\" : \"down\"; return %s; }",
        "echo(ncState(1) SPC ncState(0) SPC ncState(\"\") SPC ncState(0.5)); return ncState(-1);"},
       {"function ncOrNone(%c, %a) { %s = %c > 1 ? %a : \"none\"; return %s @ \"!\"; }",
        "echo(ncOrNone(2, 2.50) SPC ncOrNone(0, 1)); return ncOrNone(3, \"x y\");"},
       {"function ncDeep(%c, %a) { %s = %c ? \"a\" : (%c $= \"\" ? \"b\" : %a); return %s; }",
        "echo(ncDeep(1, 4) SPC ncDeep(\"\", 4)); return ncDeep(0, \"w\");"},
       // And into a plain global.
       {"function ncSign(%c, %a) { $ncSign = %c < 0 ? \"neg\" : (%c > 0 ? \"pos\" : %a); return 1; }",
        "ncSign(-1, 2); echo($ncSign); ncSign(1, 2.5); echo($ncSign); ncSign(0, \"\"); return $ncSign;"},
       // Joins in either branch or both, into a local or a plain global, nested choices; parts that
       // are elements of global arrays (one index or two, first or later) and of the call's own.
       {"function ncList(%items) { %line = \"\"; for (%i = 0; %i < getWordCount(%items); %i++) {"
        " %item = getWord(%items, %i); if ($ncHeld[%item] > 0) %line = %line $= \"\" ?"
        " %item @ \"=\" @ $ncHeld[%item] : %line SPC %item @ \"=\" @ $ncHeld[%item]; } return %line; }"
        "function ncJoinPick(%c, %a, %n) { %f = %c ? %a SPC %n @ \"!\" : \"none\";"
        " $ncJoinPick = %c ? \"none\" : (%c $= \"\" ? %a @ \"?\" : %n @ \"-\" @ %a);"
        " %g = $ncGrid[%n, 1] @ \":\" @ %a; %f = %f @ \"|\" @ $ncJoinPick @ \"|\" @ %g; return %f; }"
        "function ncOwnParts(%n) { for (%i = 0; %i < %n; %i++) %m[%i] = \"v\" @ %i; %t = \"\";"
        " for (%i = 0; %i < %n; %i++) %t = %t $= \"\" ? %m[%i] @ \".\" : %t SPC %i @ \"=\" @ %m[%i];"
        " return %t; }",
        "$ncHeld[\"coal\"] = 3; $ncHeld[\"wood\"] = 0; $ncHeld[\"hide\"] = 1.5; $ncGrid[2, 1] = \"cell\";"
        "echo(ncList(\"coal wood hide herb\") @ \"|\" @ ncList(\"wood\") @ \"|\" @ ncList(\"hide coal\"));"
        "echo(ncJoinPick(1, \"a\", 2) SPC ncJoinPick(0, \"b\", 3) SPC ncJoinPick(\"\", \"\", 0.5));"
        "echo(ncOwnParts(4) SPC ncOwnParts(1) SPC ncOwnParts(0)); return ncList(\"hide\");"},
       // Into global elements: by a local, by two indices, by a constant text, nested choices.
       {"function ncMark(%c, %i, %v) { $ncMark[%i] = %c ? %v : \"none\"; $ncCell[%i, 2] = %c ? \"x\" : %v;"
        " $ncMark[\"k\"] = %c ? \"a\" : (%c $= \"\" ? \"e\" : %v); return $ncMark[%i] SPC $ncCell[%i, 2]; }",
        "echo(ncMark(1, 1, \"a\") SPC ncMark(0, 2, 2.5) SPC ncMark(\"\", 3, \"\") SPC $ncMarkk);"
        "return ncMark(0, 1, \"b\") SPC $ncMark1 SPC $ncMarkk;"},
   });
   for (const char* name : {"ncList", "ncJoinPick", "ncOwnParts", "ncMark"})
      EXPECT_EQ(refusalOf(name), "") << name;
}

TEST_F(ScriptNumericCallsTest, ElementsByConstantTextsAreThePlainGlobalsTheyName)
{
   expectSameOutcome({
       // `$a["key"]` is `$akey`: texts and numbers stored, stepped and read, in any letter case,
       // passed to a call, chosen by a test; the empty key names the base itself.
       {"function ncStock(%a) { $ncStock[\"ingot\"] = \"2 ore\"; $ncStock[\"x\"] = 5;"
        " $ncStock[\"X\"] += %a; $ncStock[\"\"] = \"bare\"; $ncStock[\"Up\"] = %a * 2;"
        " return strlen($ncStock[\"INGOT\"]) + $ncStock[\"x\"]; }"
        "function ncStockText(%k) { %q = %k ? $ncStock[\"ingot\"] : $ncStock[\"\"]; return %q; }",
        "echo(ncStock(1) SPC $ncStockingot SPC $ncStockup SPC $ncStock SPC ncStockText(1) SPC "
        "ncStockText(0));"
        "echo(ncStock(2.5) SPC $ncStockx); $ncStockx = \"7x\"; $ncStockingot = \"\";"
        "echo(ncStockText(1) @ \".\"); return ncStock(\"z\") SPC $ncStock[\"x\"];"},
       // Joins stored there.
       {"function ncStockJoin(%a) { $ncJoined[\"k\"] = \"kept\" SPC %a; $ncJoined[\"\"] = %a TAB \"x\";"
        " return 1; }",
        "ncStockJoin(1); echo($ncJoinedk SPC $ncJoined); ncStockJoin(\"\"); return $ncJoinedK @ $ncJoined;"},
   });
}

TEST_F(ScriptNumericCallsTest, TextsStoredIntoElementsACallIndexesMatchTheInterpreter)
{
   // `$a[getWord(%line, 0)] = "text";`: a constant or a local's text stored at the index a native
   // or a script function's result is (a name, a whole number, the empty text).
   expectSameOutcome({
       {"function ncFile(%line, %v) { $ncT[getWord(%line, 0)] = \"seen\"; $ncT[getWord(%line, 1)] = %v;"
        " return 1; }",
        "ncFile(\"a b\", 3); ncFile(\"1 2\", 4); ncFile(\"x\", \"7\"); ncFile(\"\", \"e\");"
        "echo($ncTa SPC $ncTb SPC $ncT1 SPC $ncT[2] SPC $ncTx); return $ncT;"},
       {"function ncKey(%k) { $ncCalls++; return %k % 2 ? \"odd\" : %k; }"
        "function ncFileKeyed(%line, %v) { $ncT[ncKey(%v)] = %line; $ncT[ncKey(strlen(%line))] = \"len\";"
        " return 1; }",
        "$ncCalls = 0; ncFileKeyed(\"a b\", 3); ncFileKeyed(\"1 2\", 4); ncFileKeyed(\"\", \"\");"
        "echo($ncTodd SPC $ncT4 SPC $ncT SPC $ncT0); return $ncCalls;"},
       // A local the index's words store into is read before them: left to the interpreter.
       {"function ncFileSet(%v) { $ncT[getWord(%v = \"k q\", 0)] = %v; return 1; }",
        "ncFileSet(\"first\"); echo($ncTk);", false},
   });
}

TEST_F(ScriptNumericCallsTest, CallResultsStoredIntoFieldsMatchTheInterpreter)
{
   eval("function ncFrHalf(%x) { return %x / 2; }"
        "function ncFrWord(%x) { if (%x > 2) return \"big\"; return \"\"; }"
        "function ncFrOwn(%o) { return %o.v; }"
        "function ncFrNext(%o) { return %o.v * 1.5; }"
        "function NcFrNode::down(%this, %d) { return %this.v + %d; }"
        "function ncFrFill(%o, %d) { if (%d > 0) %o.deep = ncFrFill(%o, %d - 1); %o.half = ncFrHalf(%d); "
        "%o.word = ncFrWord(%d); %o.v = ncFrOwn(%o);"
        " %o.w = ncFrNext(%o); %o.w = ncFrNext(%o); %o.down = %o.down(%d); %o.abs = mAbs(-%d);"
        " %o.count = %o.count + 1; return %o.count; }");
   // Whole numbers, fractions, texts, the empty text, a field's own text stored back into it, a
   // method's and a native function's results, and a call's result nested in another's.
   expectSameFieldsBothWays("NcFr", "{ class = \"NcFrNode\"; v = \"007\"; }",
                            "ncFrFill(%o, 3); ncFrFill(%o, 0); return ncFrFill(%o, 5);", 3,
                            {"half", "word", "v", "w", "down", "abs", "count", "deep"});
   expectSameOutcome({
       // A static field stays with the interpreter.
       {"function ncFrInternal(%o, %d) { %o.internalName = mFloor(%d / 2); return %d; }",
        "%o = new ScriptObject(); echo(ncFrInternal(%o, 5) SPC %o.internalName); %o.delete();", false},
       // A missing object: the interpreter's store into no object.
       {"function ncFrNone(%o, %d) { %o.f = mFloor(%d / 2); return %d; }",
        "echo(ncFrNone(\"NcFrNoSuchObject\", 4));", false},
       // A store is an effect: a run that finds its objects as it goes and may stop does not take
       // it (a stop would have the interpreter store again).
       {"function ncFrInc(%o) { return %o.n + 1; } function ncFrRead(%p) { return %p.v; }"
        "function ncFrStep(%o) { %o.n = ncFrInc(%o); return ncFrRead(%o.next); }",
        "%o = new ScriptObject() { n = 1; }; %o.next = new ScriptObject() { v = 5; };"
        "echo(ncFrStep(%o) SPC %o.n); %o.next.delete(); echo(ncFrStep(%o) SPC %o.n); %o.delete();"},
   });
}

TEST_F(ScriptNumericCallsTest, AFieldSteppedByAConstantEndsAsTheInterpreterLeavesIt)
{
   // Each field starts at a value around an edge of the step's whole-number path: single
   // precision's last exact whole number, nine digits, a text, leading zeros, a zero made negative.
   eval("function NcStep::work(%this) { %this.up++; %this.down--; %this.twice *= 2; %this.quarter /= 4;"
        " %this.half += 0.5; %this.back -= 3; %this.big += 1; %this.none++; return %this.up; }");
   const struct
   {
      const char* start;
      const char* name;
   } fields[] = {{"16777215", "up"}, {"-16777215", "down"}, {"0", "twice"}, {"3", "quarter"},
                 {"1", "half"},      {"999999998", "back"}, {"abc", "big"}, {"007", "up"},
                 {"-0", "twice"},    {"16777216", "down"},  {"2", "back"},  {"999999998", "big"}};
   for (const auto& field : fields)
   {
      const std::string make = std::string("%o = new ScriptObject(NcStepPlain) { class = \"NcStep\"; ") +
                               field.name + " = \"" + field.start + "\"; };" +
                               " %p = new ScriptObject(NcStepFast) { class = \"NcStep\"; " + field.name +
                               " = \"" + field.start + "\"; };";
      eval(make.c_str());
      const char* work = ".work(); %o.work(); return %o.work();";
      const Outcome plain = run((std::string("%o = NcStepPlain; %o") + work).c_str(), false);
      const Outcome fast = run((std::string("%o = NcStepFast; %o") + work).c_str(), true);
      EXPECT_EQ(fast.result, plain.result) << field.name << " " << field.start;
      EXPECT_EQ(fast.runs, 3u);
      expectSameFields("NcStepPlain", "NcStepFast",
                       {"up", "down", "twice", "quarter", "half", "back", "big", "none"},
                       std::string(" from ") + field.start);
      eval("NcStepPlain.delete(); NcStepFast.delete();");
   }
}

TEST_F(ScriptNumericCallsTest, IntegerOperationsOfFieldsAndConstantsMatchTheInterpreter)
{
   // A field's integer with a constant, alone, stored back and after float work on two fields.
   const char* operations[] = {"%this.a % 4",
                               "%this.a & 6",
                               "%this.a >> 1",
                               "%this.a << 3",
                               "%this.a ^ 5",
                               "%this.a | 8",
                               "(%this.a + %this.b) % 7",
                               "(%this.a * %this.b) % 1000",
                               "(%this.b - %this.a) >> 1"};
   std::string functions;
   std::string each;
   for (size_t i = 0; i < sizeof(operations) / sizeof(operations[0]); i++)
   {
      functions += "function NcIntOp::op" + std::to_string(i) + "(%this) { return " + operations[i] + "; }";
      each += (i ? " SPC %o.op" : "%o.op") + std::to_string(i) + "()";
   }
   functions += "function NcIntOp::store(%this) { %this.a %= 5; %this.b |= 2; return %this.b % 3; }";
   eval(functions.c_str());
   std::string calls;
   for (const char* a : {"9", "-9", "2147483647", "abc", "007", "", "1e10", "-0", "3.7", "16777217"})
      for (const char* b : {"2", "-3.5", "x"})
         calls += std::string("%o = new ScriptObject() { class = \"NcIntOp\"; a = \"") + a + "\"; b = \"" +
                  b + "\"; }; echo(" + each + " SPC %o.store() SPC %o.a SPC %o.b SPC " + each +
                  "); %o.delete();";
   calls +=
       "%o = new ScriptObject() { class = \"NcIntOp\"; }; echo(" + each + " SPC %o.store()); %o.delete();";
   expectSameOutcome({{"", calls.c_str()}});
}

TEST_F(ScriptNumericCallsTest, FieldTextTestsAndFieldArgumentsMatchTheInterpreter)
{
   eval("function ncPair(%a, %b) { return %a * 100 + %b; }"
        "function ncIsAbc(%t) { return %t $= \"abc\"; }"
        // A switch$ on a field: each case reads the field again.
        "function NcFieldText::mode(%this) { switch$ (%this.state) { case \"patrol\": return 1; "
        "case \"chase\": %this.state = \"rest\"; return 2; case \"\": return 3; case \"12\": return 4; "
        "case \"a text longer than sixteen\": return 5; case \"abc\" or \"x\": return 6; } return 0; }"
        // A chain of tests on two fields of one object.
        "function NcFieldText::chain(%this) { if (%this.state $= \"rest\") return 1; "
        "else if (%this.other $= \"x\") return 2; else if (%this.state $= \"chase\") return 3; return 4; }"
        // Tests with and without their branch, negated, in a chain.
        "function NcFieldText::tests(%this) { %n = 0; if (%this.state !$= \"rest\") %n += 1; "
        "if (%this.state $= \"patrol\" || %this.other $= \"x\") %n += 10; "
        "return %n + (%this.other $= \"x\") * 100 + (%this.other !$= \"patrol\") * 1000; }"
        // Fields as arguments: read before a later argument's call changes them, handed to a method,
        // a plain function and a reading native function.
        "function NcFieldText::bump(%this) { %this.v += 1; return %this.v; }"
        "function NcFieldText::toward(%this, %from, %to) { if (%from < %to) return 1; return -1; }"
        "function NcFieldText::args(%this) { %this.x += %this.toward(%this.v, 3); "
        "%pair = ncPair(%this.v, %this.bump()); %more = ncPair(%this.missing, %this.v);"
        "return %pair * 100000 + %more * 1000 + %this.x * 100 + ncIsAbc(%this.state) * 10 + "
        "strlen(%this.state); }");
   std::string calls;
   for (const char* state : {"patrol", "PATROL", "chase", "rest", "", "12", "012", "abc", "ABC",
                             "a text longer than sixteen", "A TEXT LONGER THAN SIXTEEN", "patrol "})
      for (const char* other : {"x", "X", "patrol"})
         calls += std::string("%o = new ScriptObject() { class = \"NcFieldText\"; state = \"") + state +
                  "\"; other = \"" + other +
                  "\"; v = 2; x = 5; }; echo(%o.tests() SPC %o.chain() SPC %o.mode() SPC %o.state "
                  "SPC %o.args() SPC %o.args() SPC %o.v SPC %o.x); %o.delete();";
   // No field set at all.
   calls += "%o = new ScriptObject() { class = \"NcFieldText\"; }; echo(%o.tests() SPC %o.mode() SPC "
            "%o.args()); %o.delete();";
   expectSameOutcome({{"", calls.c_str()}});
}

TEST_F(ScriptNumericCallsTest, AFunctionWithEffectsHandingItselfAnotherObjectStaysWithTheInterpreter)
{
   // A walk that calls itself on the object in a field and stores a field runs whole where it can
   // hand over at each of its statements (ncStamp); one whose second call stands inside an
   // expression after the first cannot (ncMark), nor one that calls a method on an object it may
   // have found (ncDrop): neither is ever resolved. One that hands its own parameter on runs whole,
   // and so does a walk that only reads.
   eval("function ncWalk(%n) { if (%n.left $= \"\") return %n.w; "
        "return %n.w + ncWalk(%n.left) * 10 + ncWalk(%n.right) * 100; }"
        "function ncMark(%n) { %n.seen = 1; if (%n.left $= \"\") return %n.w; "
        "return %n.w + ncMark(%n.left) * 10 + ncMark(%n.right) * 100; }"
        "function ncStamp(%n) { if (%n.left !$= \"\") { ncStamp(%n.left); ncStamp(%n.right); } "
        "%n.seen = %n.seen + %n.w; return %n.seen; }"
        "function ncDrop(%n) { if (%n.left !$= \"\") ncDrop(%n.left); %n.getId(); return %n.w; }"
        "function ncDown(%n, %d) { if (%d <= 0) return %n.w; return %n.w + ncDown(%n, %d - 1); }"
        "$ncLeaf = new ScriptObject() { w = 2; }; $ncTree = new ScriptObject() { w = 1; };"
        "$ncTree.left = $ncLeaf; $ncTree.right = $ncLeaf;");
   const U32 resolutions = ScriptMachine::sResolutions;
   const Outcome marked = run("return ncMark($ncTree);", true);
   EXPECT_EQ(marked.result, "221");
   EXPECT_EQ(marked.runs, 0u);
   const Outcome dropped = run("return ncDrop($ncTree);", true);
   EXPECT_EQ(dropped.result, "1");
   EXPECT_EQ(dropped.runs, 0u);
   EXPECT_EQ(ScriptMachine::sResolutions, resolutions);
   // ncMark left both seen at 1; the leaf is stamped twice.
   const Outcome stamped = run("return ncStamp($ncTree) SPC $ncLeaf.seen;", true);
   EXPECT_EQ(stamped.result, "2 5");
   EXPECT_EQ(stamped.runs, 1u);
   const Outcome walked = run("return ncWalk($ncTree);", true);
   EXPECT_EQ(walked.result, "221");
   EXPECT_EQ(walked.runs, 1u);
   // The interpreter and the whole runs agree, on a right branch that names no object too (the run
   // hands over where it finds none, the stamps made before kept).
   const char* uses =
       "echo(ncWalk($ncTree) SPC ncDown($ncTree, 3) SPC ncWalk($ncLeaf) SPC ncMark($ncTree) SPC "
       "$ncLeaf.seen SPC ncStamp($ncTree) SPC $ncLeaf.seen SPC ncStamp($ncLeaf));"
       "$ncTree.right = \"ncNoSuchNode\"; echo(ncStamp($ncTree) SPC $ncLeaf.seen SPC "
       "$ncTree.seen); $ncTree.right = $ncLeaf; $ncLeaf.seen = \"\"; $ncTree.seen = \"\";";
   const char* tree = "$ncLeaf.seen = \"\"; $ncTree.seen = \"\";";
   expectSameOutcome({{tree, uses}});
   eval("$ncTree.delete(); $ncLeaf.delete();");
}

TEST_F(ScriptNumericCallsTest, ObjectsFoundAsAReadingRunGoesMatchTheInterpreter)
{
   // Functions that only read take objects from fields and from calls' results, found as they run;
   // a run that meets one missing or not plain leaves the call to the interpreter.
   const char* functions =
       "function ncSum(%n) { if (%n.next $= \"\") return %n.v; return %n.v + ncSum(%n.next) * 3; }"
       "function ncAt(%k, %n) { if (%k <= 0) return %n.v; return ncAt(%k - 1, %n.next); }"
       "function ncSame(%n) { return %n; }"
       "function ncNextOf(%n) { return ncSame(%n.next); }"
       "function ncVal(%m) { return %m.v + 1; }"
       "function ncHop(%n) { return ncVal(ncNextOf(%n)) * 100 + ncVal(ncSame(%n)); }"
       "function ncFlags(%n) { if (%n.next $= \"\") return %n.caseSensitive; "
       "return %n.caseSensitive + ncFlags(%n.next) * 3; }"
       "function ncThrough(%k, %n) { return ncVal(%n); }"
       "function ncVia(%n) { return ncThrough(%n, %n.next) + ncThrough(%n.next, %n.other); }"
       "function ncPair(%x, %y) { return %x.v * 10 + %y.v; }"
       "function ncPairs(%n) { return ncPair(%n.next, %n.other); }"
       "function ncTwice(%n) { %s = ncSum(%n); return ncSum(%n.other) + %s * 0; }"
       "function ncMade(%n) { %o = new ScriptObject() { v = 8; next = %n; }; %r = ncSum(%o); %o.delete(); "
       "return %r SPC ncSum(%n); }";
   const char* chain = "%a = new ScriptObject() { v = 1; caseSensitive = 1; };"
                       "%b = new ScriptObject() { v = 2; caseSensitive = 2; };"
                       "%c = new ScriptObject() { v = 4; caseSensitive = 3; };"
                       "%a.next = %b; %b.next = %c; %a.other = %c;";
   const char* uses = "echo(ncSum(%a) SPC ncAt(2, %a) SPC ncHop(%a) SPC ncHop(%b) SPC ncFlags(%a) SPC "
                      "ncMade(%a) SPC ncTwice(%a) SPC ncPairs(%a) SPC ncVia(%a));"
                      "%a.delete(); %b.delete(); %c.delete();";
   struct
   {
      const char* name;
      const char* change;
   } cases[] = {
       {"a chain of plain objects", ""},
       {"a deleted object's id",
        "%gone = new ScriptObject() { v = 32; }; %b.next = %gone.getId(); %gone.delete();"},
       {"a number that is no object", "%b.next = 987654;"},
       {"a named object's name", "%b.next = \"NcFoundNamed\";"},
       {"an object without dynamic fields", "%b.next = \"NcFoundClosed\";"},
       {"a class with a static field of the name read",
        "%b.next = new ArrayObject() { v = 64; caseSensitive = true; };"},
       {"a name given after the chain was made", "%c.setName(\"NcFoundLater\"); %b.next = \"NcFoundLater\";"},
       {"a cycle deeper than calls may nest", "%c.next = %a;"},
       {"a cycle, then a missing object", "%c.next = %a; %a.other = \"\";"},
   };
   eval("new ScriptObject(NcFoundNamed) { v = 16; caseSensitive = 5; };"
        "new ScriptObject(NcFoundClosed) { v = 128; caseSensitive = 6; };");
   SimObject* closed = Sim::lookupObject("NcFoundClosed");
   ASSERT_TRUE(closed);
   closed->setFlag(SimObject::dynamicFieldAccess, false);
   // Defined again for each case: runs that stopped before leave later calls to the interpreter.
   // A run that only reads stops rather than hands over.
   for (const auto& c : cases)
      EXPECT_EQ(expectAlikeDefinedAfresh(functions, std::string(chain) + c.change + uses, 1, c.name), 0u);
   eval("NcFoundNamed.delete(); NcFoundClosed.delete();");
}

TEST_F(ScriptNumericCallsTest, RunsWithEffectsHandTheirFramesToTheInterpreterWhereAnObjectIsMissing)
{
   // Functions that store fields and then reach objects found in fields: where one is missing or
   // not plain, the run's frames go on in the interpreter (the innermost from its statement's
   // start, each around it after its call), with every local, field and message as the
   // interpreter alone leaves them. A call that its statement makes first (hoFirst: the right
   // operand's words come first) goes on after it.
   const char* functions =
       "function hoRead(%n) { return %n.v + 1; }"
       "function hoPair(%n, %m) { %k = %n.v * 10; return %k + %m.v * 100 + %n.v; }"
       "function hoWalk(%o) { %o.count++; %r = hoRead(%o.next); %o.last = %r; return %r * 2 + %o.count * "
       "100; }"
       "function hoDeep(%o, %d) { %o.count += %d; if (%d <= 0) return hoRead(%o.next); "
       "%t = hoDeep(%o, %d - 1); %o.last = %t; return %t + %d * 1000; }"
       "function hoAgain(%o) { %k = 7; %o.count++; %r = hoRead(%o.next); %s = hoRead(%o); "
       "return %k * 10000 + %r * 100 + %s; }"
       "function hoStore(%o) { %o.count++; %o.got = hoRead(%o.next); hoRead(%o.other); return %o.got; }"
       "function hoMid(%o) { %o.count++; %r = hoPair(%o.other, %o.next); return %r; }"
       "function hoStep(%o) { %o.count++; return hoTakes(%o.next); }"
       "function hoTakes(%n) { %n.count = 5; return %n.count + %n.v; }"
       "function HoThing::act(%this) { %this.count++; %r = hoRead(%this.next); return %r + %this.count; }"
       "function hoMethod(%o) { %o.count++; %r = %o.act(); %o.last = %r; return %r; }"
       // Calls after other work of their statement (hoLate, hoCond: the numbers that work left are
       // the interpreter's as it goes on after the call), and a find after a store of its
       // statement's words (hoSet: such runs cannot hand over there, and stay with the interpreter).
       "function hoFirst(%o) { %o.count++; %r = %o.count * 1000 + hoRead(%o.next); return %r; }"
       "function hoLate(%o) { %o.count++; %r = hoRead(%o.next) * 1000 + %o.count; return %r; }"
       "function hoCond(%o) { %o.count++; if (hoRead(%o.next) > 3) %o.big = 1; return %o.big + 0; }"
       "function hoLoop(%o, %n) { %o.count++; for (%i = 0; %n.v > %i; %i++) %o.count++; return %i; }"
       "function hoLoops(%o) { return hoLoop(%o, %o.next); }"
       "function hoSet(%o, %n) { %j = 1; %o.count++; %k = %n.v + (%j += 2); return %j * 100 + %k; }"
       "function hoSets(%o) { return hoSet(%o, %o.next); }"
       // A call's result stored into an element indexed by a found object's fields: a hand-over
       // where the object is missing makes the call (once) from its statement's start.
       "function hoCalls(%o) { %o.calls++; return %o.calls; }"
       "function hoIndexed(%o) { %o.count++; %n = %o.next; $hoGrid[%n.v, 1] = hoCalls(%o);"
       " return %o.calls; }";
   const char* uses = "echo(hoWalk(%o) SPC hoDeep(%o, 3) SPC hoAgain(%o) SPC hoStore(%o) SPC hoMid(%o) SPC "
                      "hoStep(%o) SPC hoMethod(%o) SPC hoFirst(%o) SPC hoLate(%o) SPC hoCond(%o) SPC "
                      "hoLoops(%o) SPC hoSets(%o) SPC hoIndexed(%o) SPC hoIndexed(%o) SPC "
                      "%o.count SPC "
                      "%o.last SPC %o.got SPC %a.count);"
                      "%a.delete(); %o.delete();";
   expectHandOversAsListed(functions, sMissingObjectSetup, uses, 9, sMissingObjectCases, sClosedObject);
}

TEST_F(ScriptNumericCallsTest, CallsAfterOtherWorkOfTheirStatementTakeTheHandOverOfTheirCallees)
{
   // A call whose callee hands over where an object is missing, after other work of its statement
   // (`||` and `&&` fallen through, a constant, a local, a whole number, another call's result,
   // the condition of `?:`, a whole constant the run takes into the `%` after the call; two frames
   // so): the interpreter goes on after the call with the numbers that work left on its stacks,
   // and every result, field and message is the interpreter's.
   const char* functions =
       "function hlRead(%n) { return %n.v + 1; }"
       "function hlAnd(%o) { %o.count++; %c = 0; if (%o.count > 0 && hlRead(%o.next) > 3) %c = 1;"
       " return %c; }"
       "function hlOr(%o) { %o.count++; %c = 0; if (!%o.count || hlRead(%o.next) > 3) %c = 2; return %c; }"
       "function hlConst(%o) { %o.count++; return hlRead(%o.next) - 1; }"
       "function hlLocal(%o) { %o.count++; %k = 7; %r = hlRead(%o.next) * %k; return %r; }"
       "function hlWhole(%o) { %o.count++; %k = 6; return hlRead(%o.next) | %k; }"
       "function hlTwo(%o) { %o.count++; return hlRead(%o.other) * 100 + hlRead(%o.next); }"
       "function hlPick(%o) { %o.count++; %k = 4; return hlRead(%o.next) > %k ? 8 : 1; }"
       "function hlOuter(%o) { %o.count++; return 1 + hlConst(%o) * 2; }"
       "function hlMod(%o) { %o.count++; %k = 3; %n = %o.next; %r = (hlRead(%n) + %k) % 7; return %r; }";
   const char* uses = "echo(hlAnd(%o) SPC hlOr(%o) SPC hlConst(%o) SPC hlLocal(%o) SPC hlWhole(%o) SPC "
                      "hlTwo(%o) SPC hlPick(%o) SPC hlOuter(%o) SPC hlMod(%o) SPC %o.count);"
                      "%a.delete(); %o.delete();";
   expectHandOversAsListed(functions, sMissingObjectSetup, uses, 9, sMissingObjectCases, sClosedObject);
   // Warmed on plain objects, each runs whole without handing over.
   eval("$hlA = new ScriptObject() { v = 5; };"
        "$hlO = new ScriptObject() { class = \"HoThing\"; count = 0; next = $hlA; other = $hlA; };");
   expectWarmedRuns("%o = $hlO; return hlAnd(%o) SPC hlOr(%o) SPC hlConst(%o) SPC hlLocal(%o) SPC "
                    "hlWhole(%o) SPC hlTwo(%o) SPC hlPick(%o) SPC hlOuter(%o) SPC hlMod(%o);",
                    9);
   eval("$hlA.delete(); $hlO.delete();");
}

TEST_F(ScriptNumericCallsTest, ChangesAfterACallOfTheirStatementHandOverWhereTheyStand)
{
   // A found object's field stepped by the number of a call with effects made before it in its
   // statement (a float, an integer taken by `%=`, one below other work), the field read again
   // after it: where the object is missing or not plain the interpreter goes on at the field's own
   // words with the numbers the run made, the call not made again.
   const char* functions =
       "function hcTick(%o) { %o.count++; return %o.count % 4 + 1; }"
       "function hcNear(%o) { return %o.next; }"
       "function hcStep(%o) { %n = hcNear(%o); %n.v -= hcTick(%o) + 0.5; return %n.v; }"
       "function hcRest(%o) { %n = %o.next; %n.v %= hcTick(%o) + 3; return %n.v; }"
       "function hcBelow(%o) { %n = %o.next; %k = 2; %r = %k * 100 + (%n.v += hcTick(%o)); return %r; }";
   const char* uses = "echo(hcStep(%o) SPC hcRest(%o) SPC hcBelow(%o) SPC hcStep(%o) SPC %o.count);"
                      "%a.delete(); %o.delete();";
   expectHandOversAsListed(functions, sMissingObjectSetup, uses, 4, sMissingObjectCases, sClosedObject);
   // A store by name and a set's change given a call's result, where the store is not plain (a
   // static field, an indexed name) or the set's change runs script: the interpreter makes the
   // change at its call word, with the arguments the run made, the calls before it not made again.
   const char* changes =
       "function HcSeen::onObjectAdded(%this, %o) { echo(\"seen\" SPC %o.tag); }"
       "function hcMember(%o) { %o.count++; return %o; }"
       "function hcPut(%o, %s, %name) { %o.setFieldValue(%name, hcTick(%o) * 3); %s.add(hcMember(%o));"
       " %s.remove(%o); return %o.getFieldValue(%name) SPC %s.getCount(); }";
   static constexpr HandOverCase cases[] = {
       {"plain stores and sets", "%n = \"got\"; %s = new SimSet();", false},
       {"a static field", "%n = \"internalName\"; %s = new SimSet();", true},
       {"an indexed name", "%n = \"got[1]\"; %s = new SimSet();", true},
       {"a set that sees its members come", "%n = \"got\"; %s = new SimSet() { class = \"HcSeen\"; };", true},
   };
   for (const HandOverCase& c : cases)
      EXPECT_EQ(expectAlikeDefinedAfresh(
                    (std::string(functions) + changes).c_str(),
                    std::string("%o = new ScriptObject() { tag = 4; count = 0; };") + c.change +
                        "for (%k = 0; %k < 3; %k++) echo(hcPut(%o, %s, %n) SPC %o.count);"
                        " %s.delete(); %o.delete();",
                    3, c.name) != 0,
                c.handsOver)
          << c.name;
}

TEST_F(ScriptNumericCallsTest, MethodsOfObjectsFoundAsTheRunGoesMatchTheInterpreter)
{
   // Method calls on objects the run finds in fields (no parameter of the first call): the callee
   // of each namespace met is kept by the call, a run meeting another hands over (and the next
   // resolution takes that namespace in: a run meeting one whose method no run takes, FmD's, is
   // refused from then on), and one whose object is missing or not plain hands over to the
   // interpreter; the results and messages are the interpreter's.
   const char* functions =
       "function FmA::val(%this) { return %this.v * 2; }"
       "function FmB::val(%this) { return %this.v + 100; }"
       "function FmD::val(%this) { %s = new SimSet(); %s.delete(); return %this.v - 1; }"
       "function FmA::bump(%this, %by) { %this.v += %by; return %this.v; }"
       "function FmB::bump(%this, %by) { %this.v -= %by; return %this.v; }"
       "function FmD::bump(%this, %by) { %s = new SimSet(); %s.delete(); %this.v *= %by; return %this.v; }"
       "function fmVal(%m) { return %m.val(); }"
       "function fmPair(%n) { return %n.val() + fmVal(%n.next) * 3; }"
       "function fmBump(%m) { %m.bump(2); %r = %m.bump(1); return %r * 10 + %m.v; }"
       "function fmBumpNext(%n) { %n.count++; %r = fmBump(%n.next); return %r + %n.count; }"
       // A call given the number of a call with effects of its statement: one whose callee is not
       // kept is handed over at its call word with its arguments made.
       "function fmTick(%n) { %n.count++; return %n.count % 3; }"
       "function fmLate(%n) { %m = %n.next; %r = %m.bump(fmTick(%n) + 1); return %r; }";
   const char* setup = "%a = new ScriptObject() { class = \"FmA\"; v = 1; };"
                       "%b = new ScriptObject() { class = \"FmB\"; v = 2; };"
                       "%c = new ScriptObject() { class = \"FmA\"; v = 3; };"
                       "%a.next = %b; %b.next = %c; %c.next = %a;";
   const char* uses =
       "for (%k = 0; %k < 6; %k++) echo(fmPair(%a) SPC fmPair(%b) SPC fmBumpNext(%a) SPC "
       "fmBumpNext(%b) SPC fmBumpNext(%c) SPC fmLate(%a) SPC fmLate(%b) SPC %a.count SPC %a.v SPC "
       "%b.v SPC %c.v);"
       "%a.delete(); %b.delete(); %c.delete();";
   const HandOverCase cases[] = {
       // Each call hands over where it first meets a namespace.
       {"objects of two classes", "", true},
       {"a method no run takes",
        "%c.delete(); %c = new ScriptObject() { class = \"FmD\"; v = 3; };"
        "%b.next = %c; %c.next = %a;",
        true},
       {"a number that is no object", "%a.next = 987654;", true},
       {"an object without dynamic fields", "%a.next = FmClosed;", true},
   };
   expectHandOversAsListed(functions, setup, uses, 12, cases,
                           "return new ScriptObject(FmClosed) { class = \"FmA\"; v = 9; };");
   // Warmed, the calls on found objects of both classes run whole without handing over.
   eval(functions);
   eval((std::string(setup) + "$fmA = %a; $fmB = %b; $fmC = %c;").c_str());
   const char* calls = "return fmPair($fmA) SPC fmPair($fmB) SPC fmBumpNext($fmA) SPC fmBumpNext($fmB);";
   expectWarmedRuns(calls, 4);
   // Once a run has met an object whose method no run takes, the calls go to the interpreter
   // without handing over again.
   eval("$fmD = new ScriptObject() { class = \"FmD\"; v = 3; }; $fmB.next = $fmD;");
   run("return fmBumpNext($fmB);", true);
   const U32 met = ScriptMachine::sHandOvers;
   for (const char* expected : {"139", "272"})
   {
      const Outcome refused = run("return fmBumpNext($fmB);", true);
      EXPECT_EQ(refused.result, expected);
      EXPECT_EQ(refused.runs, 0u);
   }
   EXPECT_EQ(ScriptMachine::sHandOvers, met);
   expectWarmedRuns("return fmLate($fmA) SPC fmLate($fmC);", 2);
   eval("$fmA.delete(); $fmB.delete(); $fmC.delete(); $fmD.delete();");
}

TEST_F(ScriptNumericCallsTest, LocalsSetFromFieldsFindTheirObjectsAtEachFieldUse)
{
   // Locals that hold an object's id or name taken from a field (`%n = %n.next;`) and are used as
   // objects: each field read, store or copy finds the object the local names then, as the
   // interpreter's selection does; where there is none (a missing name, words whose component the
   // interpreter reads, a deleted object) or its fields are not plain, the run hands its frames over.
   const char* functions =
       "function tlWalk(%q) { %s = 0; %n = %q.head; for (%i = 0; %i < 4; %i++) { %s = %s * 10 + %n.v; "
       "%n.seen = %i; %n = %n.next; } return %s; }"
       "function tlRead(%q) { %j = %q.head; %j = %j.next; return %j.v * 2; }"
       "function tlCopy(%q) { %j = %q.head; %j.w = %q.v; %q.w = %j.v; return %j.w + %q.w; }"
       "function tlTake(%q) { %j = %q.head; %q.head = %j.next; %q.taken = %j.v; return %j.v; }";
   const char* setup = "%c = new ScriptObject() { v = 3; }; %b = new ScriptObject() { v = 2; next = %c; };"
                       "%a = new ScriptObject() { v = 1; next = %b; }; %c.next = %a;"
                       "%q = new ScriptObject() { head = %a; v = 9; };";
   const char* uses = "echo(tlWalk(%q) SPC tlRead(%q) SPC tlCopy(%q) SPC tlTake(%q) SPC tlTake(%q) SPC "
                      "%q.taken SPC %q.w SPC %a.seen SPC %b.seen SPC %c.seen SPC %a.w);"
                      "%a.delete(); %b.delete(); %c.delete(); %q.delete();";
   const HandOverCase cases[] = {
       {"plain objects", "", false},
       {"an object of another class", "%b.next = new ArrayObject() { v = 4; next = %a; };", false},
       {"a name no object has", "%b.next = \"TlNoSuchObject\";", true},
       {"words whose component is read", "%b.next = \"4 5 6\";", true},
       {"a deleted object's id", "%gone = new ScriptObject(); %b.next = %gone.getId(); %gone.delete();",
        true},
       {"an object without dynamic fields", "%b.next = TlClosed;", true},
       {"an empty head", "%q.head = \"\";", true},
   };
   eval("new ScriptObject(TlClosed) { v = 8; };");
   SimObject* closed = Sim::lookupObject("TlClosed");
   ASSERT_TRUE(closed);
   closed->setFlag(SimObject::dynamicFieldAccess, false);
   expectHandOversAsListed(functions, setup, uses, 5, cases);
   eval("TlClosed.delete();");
}

TEST_F(ScriptNumericCallsTest, ElementsIndexedByFoundObjectsFieldsMatchTheInterpreter)
{
   // `$g[%u.x, %u.y]`, `$g[%u.x]` read and stored, where %u is a local set from a field or a
   // parameter handed a field's object: the object is found at the element's instruction; where
   // there is none (the index is then the text's component or "") or its fields are not plain, the
   // run hands its frames over.
   const char* functions =
       "function jeGrid(%q) { %s = 0; %u = %q.head; for (%i = 0; %i < 3; %i++) { "
       "$jeCell[%u.x, %u.y] = $jeCell[%u.x, %u.y] + %i + 1; %s = %s * 10 + $jeCell[%u.x, %u.y]; "
       "%u.seen++; } return %s; }"
       "function jeRow(%q) { %u = %q.head; %q.count++; $jeRow[%u.x] = %u.y * 2; return $jeRow[%u.x] + 1; }"
       "function jeAt(%u) { $jeCell[%u.y, %u.x] = 4; return $jeCell[%u.x, 7] + $jeCell[%u.y, %u.x]; }"
       "function jeNext(%q) { %q.count++; %r = jeAt(%q.head); return %r + %q.count; }";
   const char* setup = "%a = new ScriptObject() { x = 2; y = 3; seen = 0; };"
                       "%q = new ScriptObject() { head = %a; count = 0; };"
                       "deleteVariables(\"$je*\"); $jeCell2_7 = 5;";
   const char* uses = "echo(jeGrid(%q) SPC jeRow(%q) SPC jeNext(%q) SPC jeGrid(%q) SPC %q.count SPC "
                      "%a.seen SPC $jeCell2_3 SPC $jeCell3_2 SPC $jeRow2 SPC $jeCell_ SPC $jeRow_ SPC "
                      "$jeCell4_ SPC $jeCell_4 SPC $jeRow4);"
                      "%a.delete(); %q.delete();";
   const HandOverCase cases[] = {
       {"plain objects", "", false},
       {"an object of another class", "%q.head = new ArrayObject() { x = 2; y = 3; };", false},
       {"a name no object has", "%q.head = \"JeNoSuchObject\";", true},
       {"words whose component is read", "%q.head = \"4 5 6\";", true},
       {"a deleted object's id", "%gone = new ScriptObject(); %q.head = %gone.getId(); %gone.delete();",
        true},
       {"an object without dynamic fields", "%q.head = JeClosed;", true},
   };
   expectHandOversAsListed(functions, setup, uses, 4, cases,
                           "return new ScriptObject(JeClosed) { x = 1; y = 1; };");
}

TEST_F(ScriptNumericCallsTest, MethodsOfObjectsLocalsNameMatchTheInterpreter)
{
   // Method calls on locals set from fields (`%n = %q.head; %n.val();`): the object is found at each
   // call, as the interpreter's call finds it, and its callee picked by its namespace; a run meeting
   // a namespace no callee is kept for, or an object missing or not plain, hands its frames over.
   const char* functions =
       "function TmA::val(%this) { return %this.v * 2; }"
       "function TmB::val(%this) { return %this.v + 100; }"
       "function TmA::bump(%this, %by) { %this.v += %by; return %this.v; }"
       "function TmB::bump(%this, %by) { %this.v -= %by; return %this.v; }"
       "function tmWalk(%q) { %s = 0; %n = %q.head; for (%i = 0; %i < 4; %i++) { %v = %n.val(); "
       "%s = %s * 1000 + %v; %n = %n.next; } return %s; }"
       "function tmBump(%q) { %q.count++; %n = %q.head.next; %n.bump(2); %r = %n.bump(1); "
       "%k = %n.getClassName(); return %k @ %r + %q.count; }";
   const char* setup = "%a = new ScriptObject() { class = \"TmA\"; v = 1; };"
                       "%b = new ScriptObject() { class = \"TmB\"; v = 2; };"
                       "%c = new ScriptObject() { class = \"TmA\"; v = 3; };"
                       "%a.next = %b; %b.next = %c; %c.next = %a;"
                       "%q = new ScriptObject() { head = %a; count = 0; };";
   const char* uses = "for (%k = 0; %k < 6; %k++) { echo(tmWalk(%q) SPC tmBump(%q) SPC %a.v SPC %b.v SPC "
                      "%c.v); %q.head = %q.head.next; }"
                      "%a.delete(); %b.delete(); %c.delete(); %q.delete();";
   const HandOverCase cases[] = {
       // Each call hands over where it first meets a namespace.
       {"objects of two classes", "", true},
       {"a name no object has", "%c.next = \"TmNoSuchObject\";", true},
       {"a number that is no object", "%b.next = 987654;", true},
       {"an object without dynamic fields", "%c.next = TmClosed;", true},
   };
   expectHandOversAsListed(functions, setup, uses, 6, cases,
                           "return new ScriptObject(TmClosed) { class = \"TmA\"; v = 9; };");
   // Warmed, the calls on objects of both classes run whole without handing over.
   eval(functions);
   eval((std::string(setup) + "$tmQ = %q; $tmA = %a; $tmB = %b; $tmC = %c;").c_str());
   const char* calls = "return tmWalk($tmQ) SPC tmBump($tmQ);";
   // tmWalk runs whole with its calls (one run); tmBump, one statement, is left to the interpreter
   // and each of its two script calls is a run.
   expectWarmedRuns(calls, 3);
   eval("$tmA.delete(); $tmB.delete(); $tmC.delete(); $tmQ.delete();");
}

TEST_F(ScriptNumericCallsTest, MethodsOfObjectsReadFromFieldsMatchTheInterpreter)
{
   // Method calls whose object is a field's text or an array field's element (`%q.head.val()`,
   // `%q.kid[%i].val(%i)`, by a constant and by number work too): the text is read where the
   // interpreter reads it and the object found at the call; a run meeting a namespace no callee is
   // kept for, or an object missing or not plain, hands its frames over at the statement's start,
   // reading the element again. Calls taking a field's text as a later argument are unchanged. The
   // callees' loop condition and field copy use the object found, handing over there when needed.
   const char* functions =
       "function TkA::val(%this, %k) {\n %this.w = %this.v;\n return %this.w * 2 + %k; }"
       "function TkB::val(%this, %k) {\n %s = %this.v + 100;\n for (%j = 0; %j < %this.n; %j++)\n"
       "%s += %k;\n return %s; }"
       "function tkKids(%q) {\n %s = 0;\n for (%i = 0; %i < 3; %i++) {\n %v = %q.kid[%i].val(%i);\n"
       "%s = %s * 1000 + %v;\n }\n return %s; }"
       "function tkHead(%q) {\n %q.count++;\n %r = %q.head.val(%q.count);\n %v = %q.kid[0].val(%q.v);\n"
       "%k = %q.kid[%q.count % 3].getClassName();\n return %k @ %r + %v; }";
   const char* setup = "%a = new ScriptObject() { class = \"TkA\"; v = 1; };"
                       "%b = new ScriptObject() { class = \"TkB\"; v = 2; n = 2; };"
                       "%c = new ScriptObject() { class = \"TkA\"; v = 3; };"
                       "%q = new ScriptObject() { head = %a; count = 0; v = 5; };"
                       "%q.kid[0] = %a; %q.kid[1] = %b; %q.kid[2] = %c; %a.next = %b; %b.next = %c;"
                       "%c.next = %a;";
   const char* uses = "for (%k = 0; %k < 6; %k++) { echo(tkKids(%q) SPC tkHead(%q)); %t = %q.kid0; "
                      "%q.kid0 = %q.kid1; %q.kid1 = %q.kid2; %q.kid2 = %t; %q.head = %q.head.next; }"
                      "%a.delete(); %b.delete(); %c.delete(); %q.delete();";
   const HandOverCase cases[] = {
       // Each call hands over where it first meets a namespace.
       {"objects of two classes", "", true},
       {"a name no object has", "%q.kid[2] = \"TkNoSuchObject\";", true},
       {"a number that is no object", "%b.next = 987654;", true},
       {"words", "%q.kid[1] = \"4 5 6\";", true},
       {"an object without dynamic fields", "%q.kid[2] = TkClosed;", true},
   };
   expectHandOversAsListed(functions, setup, uses, 6, cases,
                           "return new ScriptObject(TkClosed) { class = \"TkA\"; v = 9; };");
   // Warmed, each function runs whole, its calls too, without handing over.
   eval(functions);
   eval((std::string(setup) + "$tkQ = %q; $tkA = %a; $tkB = %b; $tkC = %c;").c_str());
   const char* calls = "return tkKids($tkQ) SPC tkHead($tkQ);";
   expectWarmedRuns(calls, 2);
   eval("$tkA.delete(); $tkB.delete(); $tkC.delete(); $tkQ.delete();");
}

TEST_F(ScriptNumericCallsTest, MethodsInLoopConditionsOnFoundObjectsMatchTheInterpreter)
{
   // A loop's condition calling a method on an object read from a field (`%i < %e.getCount()`,
   // `%i < %h.size()`) is compiled twice, after the loop's first store and after its step: a
   // hand-over at either copy goes on at that copy's first word, with the counter as the run left
   // it, not at the line's start.
   const char* functions =
       "function TcA::size(%this) { return %this.n; }"
       "function tcCount(%q) { %e = %q.set; %s = 0; for (%i = 0; %i < %e.getCount(); %i++) { %o = "
       "%e.getObject(%i); %s = %s * 10 + %o.v; } return %s; }"
       "function tcSized(%q) { %h = %q.head; %s = 0; for (%i = 0; %i < %h.size(); %i++) %s = %s * 3 + %i; "
       "return %s; }";
   const char* setup = "%a = new ScriptObject() { class = \"TcA\"; v = 3; n = 2; };"
                       "%b = new ScriptObject() { v = 4; n = 4; };"
                       "%q = new ScriptObject() { head = %a; set = new SimSet(); };"
                       "%q.set.add(%a); %q.set.add(%b);";
   const char* uses = "for (%k = 0; %k < 5; %k++) echo(tcCount(%q) SPC tcSized(%q));"
                      "%q.set.delete(); %a.delete(); %b.delete(); %q.delete();";
   const HandOverCase cases[] = {
       // Each run hands over where it first meets a namespace at a call.
       {"objects of two classes", "", true},
       {"words", "%q.head = \"1 2\";", true},
       {"a name no object has", "%q.head = \"TcNoSuchObject\";", true},
   };
   expectHandOversAsListed(functions, setup, uses, 5, cases);
   // Warmed, both run whole without handing over.
   eval(functions);
   eval((std::string(setup) + "$tcQ = %q; $tcA = %a; $tcB = %b;").c_str());
   const char* calls = "return tcCount($tcQ) SPC tcSized($tcQ);";
   for (int k = 0; k < 4; k++)
      run(calls, true);
   const U32 handOvers = ScriptMachine::sHandOvers;
   const Outcome warmed = run(calls, true);
   EXPECT_EQ(warmed.result, "34 1");
   EXPECT_EQ(warmed.runs, 2u);
   EXPECT_EQ(ScriptMachine::sHandOvers, handOvers);
   eval("$tcQ.set.delete(); $tcA.delete(); $tcB.delete(); $tcQ.delete();");
}

TEST_F(ScriptNumericCallsTest, FieldsOfCallResultsMatchTheInterpreter)
{
   // `%v = %set.getObject(%i).v;`, `return crFirst(%set).v;`: a field of the object a call's result
   // names, found as the run goes, where the call is the first work of its statement; one that
   // names no object or has no dynamic fields hands over after the call, with its result, and the
   // call is not made again (a getObject out of range warns once).
   const char* functions =
       "function crFirst(%set) { return %set.getObject(0); }\n"
       "function crTop(%set) { $crSteps++;\n return crFirst(%set).v; }\n"
       "function crSum(%set) { %s = 0; for (%i = 0; %i < %set.getCount(); %i++) {\n"
       " %v = %set.getObject(%i).v;\n %s = %s * 10 + %v; }\n %w = %set.getObject(0).v;\n"
       " return %w * 1000 + %s; }\n"
       "function crStep(%set) { %t = 0; for (%i = 0; %i < %set.getCount(); %i++) { $crSteps++;\n"
       " %v = %set.getObject(%i).v;\n if (%v > 3)\n %t = %t * 3 + %i; }\n return %t; }\n"
       // The same as the first argument of a call starting its statement: a hand-over after the
       // inner call, or in it (crLast), goes on with the outer call's frame open.
       "function crPass(%v, %k) { return %v * 10 + %k; }\n"
       "function crLast(%set) { %n = %set.getCount() - 1;\n %s = %set.getObject(%n).v;\n"
       " return %set.getObject(%n); }\n"
       "function crArgs(%set) { %w = strlen(crLast(%set).v);\n %t = 0;\n"
       " for (%i = 0; %i < %set.getCount(); %i++) {\n %p = crPass(%set.getObject(%i).v, %i);\n"
       " %t = %t + %p; }\n %u = crPass(crFirst(%set).v, 7);\n return %t SPC %u SPC %w; }\n";
   const char* setup = "$crSteps = 0; %a = new ScriptObject() { v = 3; }; %b = new ScriptObject() { v = 4; };"
                       "%set = new SimSet(); %set.add(%a); %set.add(%b);";
   const char* uses =
       "for (%k = 0; %k < 4; %k++) echo(crSum(%set) SPC crStep(%set) SPC crTop(%set) SPC $crSteps SPC"
       " crArgs(%set));"
       "%set.delete(); %a.delete(); %b.delete();";
   const HandOverCase cases[] = {
       {"objects with fields", "", false},
       {"an empty set", "%set.clear();", true},
       {"a member without dynamic fields", "%set.add(CrClosed);", true},
   };
   expectHandOversAsListed(functions, setup, uses, 16, cases,
                           "return new ScriptObject(CrClosed) { v = 9; };");
   // Warmed, each runs whole without handing over.
   eval(functions);
   eval((std::string(setup) + "$crSet = %set; $crA = %a; $crB = %b;").c_str());
   expectWarmedRuns("return crSum($crSet) SPC crStep($crSet) SPC crTop($crSet) SPC crArgs($crSet);", 4);
   eval("$crSet.delete(); $crA.delete(); $crB.delete();");
}

TEST_F(ScriptNumericCallsTest, MethodsOfObjectsFoundByNameRunWhole)
{
   // `%o = nameToID(%n); %o.m()`: the object a native call's result names, its methods called as
   // the run finds it (a script one and a native one), or none found.
   eval("function NfA::twice(%this, %k) { return %this.v * 2 + %k; }"
        "function nfByName(%n, %k) { %o = nameToID(%n); if (%o == -1) return \"none\";"
        " %c = %o.getClassName(); %t = %o.twice(%k); return %t @ %c; }"
        "new ScriptObject(NfNamedA) { class = \"NfA\"; v = 3; };"
        "new ScriptObject(NfNamedB) { class = \"NfA\"; v = 5; };");
   const char* calls =
       "return nfByName(\"NfNamedA\", 1) SPC nfByName(\"NfNoSuch\", 2) SPC nfByName(\"NfNamedB\", 3);";
   const Outcome plain = run(calls, false);
   for (int k = 0; k < 3; k++)
      EXPECT_EQ(run(calls, true).result, plain.result);
   EXPECT_EQ(plain.result, "7ScriptObject none 13ScriptObject");
   const U32 handOvers = ScriptMachine::sHandOvers;
   EXPECT_EQ(run(calls, true).runs, 3u);
   EXPECT_EQ(ScriptMachine::sHandOvers, handOvers);
   eval("NfNamedA.delete(); NfNamedB.delete();");
}

TEST_F(ScriptNumericCallsTest, MethodsOfObjectsGivenByNameMatchTheInterpreter)
{
   // `Name.m()`: the object a name gives, found at each call as the interpreter finds it (a script
   // method and a native one), a name that names nothing (the interpreter's error), a name tested
   // with isObject; the object deleted, made again under the name and renamed between runs.
   eval("function NgA::twice(%this, %k) { return %this.v * 2 + %k; }"
        "function ngNamed(%k) { if (!isObject(NgNamed)) return \"gone\"; %t = NgNamed.twice(%k);"
        " return %t SPC NgNamed.getFieldValue(\"v\"); }"
        "function ngMissing() { %i = NgNoSuchName.getId(); return \"[\" @ %i @ \"]\"; }"
        "new ScriptObject(NgNamed) { class = \"NgA\"; v = 3; };");
   const char* calls = "return ngNamed(1) SPC ngNamed(2) SPC ngMissing();";
   const Outcome plain = run(calls, false);
   EXPECT_EQ(plain.result, "7 3 8 3 []");
   for (int k = 0; k < 2; k++)
   {
      const Outcome fast = run(calls, true);
      EXPECT_EQ(fast.result, plain.result);
      EXPECT_EQ(fast.lines, plain.lines);
   }
   // Once the runs have met the object's class, each runs whole to its end but the one whose name
   // names nothing, which the interpreter goes on with.
   const U32 handOvers = ScriptMachine::sHandOvers;
   EXPECT_EQ(run(calls, true).runs, 3u);
   EXPECT_EQ(ScriptMachine::sHandOvers, handOvers + 1);
   eval("NgNamed.delete();");
   expectSameOutcome({
       {"", "echo(ngNamed(1)); %m = new ScriptObject(NgNamed) { class = \"NgA\"; v = 5; }; echo(ngNamed(2));"
            "%m.setName(\"NgOther\"); echo(ngNamed(3)); %m.delete(); return ngNamed(4);"},
   });
}

TEST_F(ScriptNumericCallsTest, FieldsStoredByNamesMadeAsTheRunGoesMatchTheInterpreter)
{
   // `%o.setFieldValue(%name, %value);` made by the run: names joined as it goes, on a parameter's
   // object, one a name gives and one found by nameToID, values of reading calls made before it in
   // its statement and of a choice; where the store would not be plain the interpreter makes it
   // from the statement's start: an indexed name, a static field (class, which links the object's
   // namespace), an object whose changes are logged to a script function. The fields' names are
   // the test's own: the first spelling of a name is the one every later use prints.
   eval("$gLogChangesToMap = 1; function logMapChange(%n, %f, %v) { echo(\"logged\" SPC %n SPC %f SPC %v); }"
        "function NsLinked::tag(%this) { return \"linked\"; }"
        "function nsStore(%o, %k, %v) { %o.setFieldValue(\"item\" @ %k, %v); NsNamed.setFieldValue(firstWord(%v),"
        " getWord(%v, 1)); %now = NsNamed.getFieldValue(%k); NsNamed.setFieldValue(%k, %now ? 0 : 1);"
        " %f = nameToID(\"NsNamed\"); %f.setFieldValue(\"nslast\", %k); return %o.getFieldValue(\"item\" @ %k); }");
   expectSameOutcome({
       {"",
        "new ScriptObject(NsNamed) { nsf = 1; }; new ScriptObject(NsPlain);"
        "echo(nsStore(NsPlain, 1, \"nsa 1\") SPC nsStore(NsPlain, \"nsb\", \"item1 2\") SPC nsStore(NsPlain, 2, \"nsf\"));"
        "echo(NsPlain.item1 SPC NsPlain.itemnsb SPC NsPlain.item2 SPC NsNamed.nsa SPC NsNamed.nsf SPC NsNamed.nsb SPC"
        " NsNamed.nslast SPC NsNamed.item1); echo(nsStore(NsPlain, \"[2]\", \"nsgrid[1] g\") SPC NsPlain.item[2] SPC"
        " NsNamed.nsgrid1); echo(nsStore(NsPlain, 3, \"class NsLinked\") SPC NsNamed.tag()); NsNamed.logChanges = 1;"
        " echo(nsStore(NsPlain, 4, \"nsx 5\")); NsNamed.logChanges = 0; NsNamed.class = \"\";"
        " %r = nsStore(NsPlain, 5, \"nsy 6\") SPC NsNamed.nsy; NsNamed.delete(); NsPlain.delete(); return %r;"},
   });
   // Plain stores: the run makes them all itself.
   eval("new ScriptObject(NsNamed); new ScriptObject(NsPlain); nsStore(NsPlain, 6, \"nsp 0\");");
   const U32 handOvers = ScriptMachine::sHandOvers;
   const Outcome plain = run("return nsStore(NsPlain, 7, \"nsp 1\") SPC NsNamed.nsp SPC NsNamed.getFieldValue(7);", true);
   EXPECT_EQ(plain.result, "nsp 1 1 1");
   EXPECT_EQ(plain.runs, 1u);
   EXPECT_EQ(ScriptMachine::sHandOvers, handOvers);
   eval("NsNamed.delete(); NsPlain.delete(); $gLogChangesToMap = 0;");
}

TEST_F(ScriptNumericCallsTest, ReadingCallsThatMayPrintAreNotMadeAgain)
{
   // A store by name after a reading call that may print (getObject out of range, strformat of a
   // format it cannot take) in its statement: the run makes the reading call, and the store, which
   // is not plain, is handed over at its call word with the call's result; were it handed over at
   // the statement's start, the call would print again.
   expectSameOutcome({
       {"function rpPrinted(%set, %o) {\n %o.setFieldValue(\"class\", %set.getObject(8));\n"
        " %o.setFieldValue(\"class\", strformat(\"%q\", 1));\n return 1; }",
        "%s = new SimSet(); %o = new ScriptObject(); for (%k = 0; %k < 3; %k++) echo(rpPrinted(%s, %o));"
        "%s.delete(); %o.delete();",
        true},
   });
}

TEST_F(ScriptNumericCallsTest, SetsChangedByNativesMatchTheInterpreter)
{
   // A set's add, remove, reorderChild, pushToBack and bringToFront made by the run: on a
   // parameter's set and a global's, members given by locals, reading calls and elements of a
   // local array. Where the change would run script or code of a class's own the interpreter makes
   // it from the statement's start: a set or group whose membership changes a script method sees,
   // a set of a class of its own, a group's member of a class of its own. Members that name
   // nothing are reported alike.
   const char* functions =
       "function QsSeen::onObjectAdded(%this, %o) { echo(\"seen\" SPC %o.qstag); }"
       "function QsGone::onObjectRemoved(%this, %o) { echo(\"gone\" SPC %o.qstag); }"
       "function qsList(%set) {\n %t = 0;\n %n = %set.getCount();\n for (%i = 0; %i < %n; %i++)\n"
       " {\n %o = %set.getObject(%i);\n %t = %t * 10 + %o.qstag + 1;\n }\n return %t; }"
       "function qsShuffle(%set, %a, %b) {\n %set.remove(%a);\n %set.add(%a);\n %set.reorderChild(%a, %b);\n"
       " %set.pushToBack(%b);\n %set.bringToFront(getWord(%b SPC %a, 1));\n"
       " return qsList(%set); }"
       "function qsTurn(%set) {\n %n = %set.getCount();\n for (%i = 0; %i < %n; %i++)\n"
       " %u[%i] = %set.getObject(%i);\n for (%i = 0; %i < %n; %i++)\n %set.bringToFront(%u[%i]);\n"
       " return qsList(%set); }"
       "function qsPass(%set) {\n %m = %set.getObject(0);\n %set.remove(%m);\n $qsOther.add(%m);\n"
       " %m = $qsOther.getObject(0);\n $qsOther.remove(%m);\n %set.add(%m);\n"
       " %r = qsList($qsOther);\n return qsList(%set) SPC %r; }";
   const char* setup = "%s = new SimSet(); $qsOther = new SimSet();"
                       "for (%k = 0; %k < 4; %k++) %s.add(new ScriptObject() { qstag = %k; });"
                       "%a = %s.getObject(1); %b = %s.getObject(2);";
   const char* uses = "for (%k = 0; %k < 4; %k++) echo(qsShuffle(%s, %a, %b) SPC qsTurn(%s) SPC qsPass(%s));"
                      "while (%s.getCount() > 0) %s.getObject(0).delete(); %s.delete(); $qsOther.delete();";
#define QS_AS(setClass)                                                                                      \
   "%t = %s; %s = new " setClass "(); while (%t.getCount() > 0) { %o = %t.getObject(0); %t.remove(%o);"      \
   " %s.add(%o); } %t.delete();"
   const HandOverCase cases[] = {
       {"plain sets", "", false},
       {"a group", QS_AS("SimGroup"), false},
       {"members that name nothing", "%a = \"QsNoSuchObject\"; %b = 987654;", false},
       {"a set whose members' coming is seen", "%s.class = \"QsSeen\";", true},
       {"a group whose members' coming is seen", QS_AS("SimGroup") "%s.class = \"QsSeen\";", true},
       {"another set whose members' going is seen", "$qsOther.class = \"QsGone\";", true},
       {"a set of a class of its own", QS_AS("ScriptGroup"), true},
       {"a group's member of a class of its own",
        QS_AS("SimGroup") "%a = new ArrayObject() { qstag = 9; }; %s.add(%a);", true},
   };
#undef QS_AS
   const char* warmed = "echo(qsShuffle($qsS, $qsA, $qsB) SPC qsTurn($qsS) SPC qsPass($qsS));";
   const char* cleanUp =
       "while ($qsS.getCount() > 0) $qsS.getObject(0).delete(); $qsS.delete(); $qsOther.delete();";
   for (const HandOverCase& c : cases)
   {
      expectAlikeDefinedAfresh(functions, std::string(setup) + c.change + uses, 4, c.name);
      // Once the runs have met the sets' namespaces, only a change that is not quiet hands over.
      eval((std::string(setup) + c.change + "$qsS = %s; $qsA = %a; $qsB = %b;").c_str());
      for (int k = 0; k < 3; k++)
         run(warmed, true);
      const U32 handOvers = ScriptMachine::sHandOvers;
      EXPECT_GT(run(warmed, true).runs, 0u) << c.name;
      EXPECT_EQ(ScriptMachine::sHandOvers != handOvers, c.handsOver) << c.name;
      eval(cleanUp);
   }
   // Warmed on plain sets, each runs whole without handing over, and none is refused.
   eval("$qsS = new SimSet(); $qsOther = new SimSet(); for (%k = 0; %k < 4; %k++)"
        " $qsS.add(new ScriptObject() { qstag = %k; }); $qsA = $qsS.getObject(1); $qsB = $qsS.getObject(3);");
   expectWarmedWithoutRefusals(
       {"return qsShuffle($qsS, $qsA, $qsB);", "return qsTurn($qsS);", "return qsPass($qsS);"});
   eval(cleanUp);
   // A change after a reading call that may print (getObject out of range) in its statement, and
   // a store by name after one: the run makes the reading call and hands the change over at its
   // call word with the call's result (a set that sees its members come, a static field); were it
   // handed over at the statement's start, the call would print again.
   expectSameOutcome({
       {"function qsAfterPrint(%set, %o) {\n %set.remove(%set.getObject(9));\n"
        " %o.setFieldValue(\"class\", %set.getObject(8));\n %set.add(%set.getObject(7));\n return "
        "%set.getCount(); }",
        "%s = new SimSet() { class = \"QsSeen\"; }; %o = new ScriptObject(); for (%k = 0; %k < 3; %k++)"
        " echo(qsAfterPrint(%s, %o)); %s.delete(); %o.delete();",
        true},
   });
   // Emptying a plain set is the run's; a group's, which deletes its members (a script sees them
   // go), the interpreter's.
   expectSameOutcome({
       {"function QsMember::onRemove(%this) { echo(\"deleted\" SPC %this.qstag); }"
        "function qsEmpty(%set, %m) {\n %set.clear();\n return %set.getCount() SPC isObject(%m); }",
        "%m = new ScriptObject() { class = \"QsMember\"; qstag = 1; }; for (%k = 0; %k < 3; %k++) {"
        " %s = new SimSet(); %s.add(%m); echo(qsEmpty(%s, %m)); %s.delete(); }"
        "for (%k = 0; %k < 3; %k++) { %g = new SimGroup(); %g.add(new ScriptObject() { class = \"QsMember\";"
        " qstag = %k; }); echo(qsEmpty(%g, %g.getObject(0))); %g.delete(); } %m.delete();"},
   });
   for (const bool group : {false, true})
   {
      const std::string calls = std::string("$qsE = new ") + (group ? "SimGroup" : "SimSet") +
                                "(); $qsM = new ScriptObject() { class = \"QsMember\"; qstag = 2; };"
                                "$qsE.add($qsM); echo(qsEmpty($qsE, $qsM)); $qsE.delete();"
                                "if (isObject($qsM)) $qsM.delete();";
      for (int k = 0; k < 3; k++)
         run(calls.c_str(), true);
      const U32 handOvers = ScriptMachine::sHandOvers;
      EXPECT_EQ(run(calls.c_str(), true).runs, 1u) << group;
      EXPECT_EQ(ScriptMachine::sHandOvers != handOvers, group);
   }
}

TEST_F(ScriptNumericCallsTest, MethodsCalledByNameMatchTheInterpreter)
{
   // `%o.call(%name, ...)` with the name in a parameter, a field or a constant, on a parameter's
   // object or on one found as the run goes: the callee is kept by the object's namespace and the
   // name; a run meeting another pair, or an object missing or not plain, hands over at the
   // statement's start. The named method takes the arguments after the name (more than it has
   // are dropped, as the interpreter drops them).
   const char* functions =
       "function CnA::twice(%this, %k) { return %this.v * 2 + %k; }"
       "function CnA::bump(%this, %k) { %this.v += %k; return %this.v; }"
       "function CnB::twice(%this, %k) { return %this.v * 3 - %k; }"
       "function CnB::bump(%this, %k) { %this.v -= %k; return %this.v; }"
       "function cnLocal(%o, %name, %k) {\n %r = %o.call(%name, %k);\n return %r; }"
       "function cnField(%q, %k) {\n %s = 0;\n %o = %q.first;\n for (%i = 0; %i < 3; %i++) {\n"
       " %s = %s * 10 + %o.call(%o.hook, %k);\n %o = %o.next;\n }\n return %s; }"
       "function cnConst(%q, %k) {\n %o = %q.first.next;\n return %o.call(\"twice\", %k, 99); }";
   const char* setup = "%a = new ScriptObject() { class = \"CnA\"; v = 1; hook = \"twice\"; };"
                       "%b = new ScriptObject() { class = \"CnB\"; v = 2; hook = \"bump\"; };"
                       "%c = new ScriptObject() { class = \"CnA\"; v = 3; hook = \"bump\"; };"
                       "%q = new ScriptObject() { first = %a; };"
                       "%a.next = %b; %b.next = %c; %c.next = %a;";
   const char* uses = "for (%k = 0; %k < 5; %k++) echo(cnField(%q, %k) SPC cnLocal(%b, %k % 2 ? \"twice\" : "
                      "\"bump\", %k) SPC cnConst(%q, %k));"
                      "%a.delete(); %b.delete(); %c.delete(); %q.delete();";
   const HandOverCase cases[] = {
       // Each call hands over where it first meets a namespace and a name.
       {"objects of two classes", "", true},
       {"a name no object has", "%b.next = \"CnNoSuchObject\";", true},
       {"words", "%a.next = \"4 5 6\";", true},
       {"an object without dynamic fields", "%b.next = CnClosed;", true},
       {"a name spelt otherwise", "%c.hook = \"TWICE\";", true},
   };
   expectHandOversAsListed(functions, setup, uses, 5, cases,
                           "return new ScriptObject(CnClosed) { class = \"CnA\"; v = 9; hook = \"bump\"; };");
   // Warmed, each runs whole without handing over, and none is refused (its loop would run as a
   // region, which calls by name itself).
   eval(functions);
   eval((std::string(setup) + "$cnQ = %q; $cnA = %a; $cnB = %b; $cnC = %c;").c_str());
   expectWarmedWithoutRefusals(
       {"return cnField($cnQ, 1);", "return cnLocal($cnB, \"twice\", 2);", "return cnConst($cnQ, 3);"});
   eval("$cnA.delete(); $cnB.delete(); $cnC.delete(); $cnQ.delete();");
   // What the interpreter does stays: a method no class has, an object gone, a class's own `call`
   // (the first run of each hands over, the next are refused), and a callee deleting an object its
   // caller's frame holds.
   expectSameOutcome({
       {"function CnD::v(%this) { return 4; } function cnNone(%o) { return %o.call(\"cnNothing\", 1) @ "
        "\"|\"; }",
        "%o = new ScriptObject() { class = \"CnD\"; }; for (%k = 0; %k < 3; %k++) echo(cnNone(%o));"
        "%o.delete();"},
       {"function CnE::one(%this) { return 1; } function cnGone(%o, %n) { return %o.call(%n) + 1; }",
        "%o = new ScriptObject(CnGoneObject) { class = \"CnE\"; }; echo(cnGone(%o, \"one\"));"
        "%o.delete(); for (%k = 0; %k < 3; %k++) echo(cnGone(CnGoneObject, \"one\") SPC cnGone(%k, "
        "\"one\"));"},
       {"function CnF::call(%this, %n) { return \"own\" @ %n; } function cnOwn(%o) { return %o.call(\"x\"); "
        "}",
        "%o = new ScriptObject() { class = \"CnF\"; }; for (%k = 0; %k < 3; %k++) echo(cnOwn(%o)); "
        "%o.delete();"},
       {"function CnG::drop(%this, %p) { %p.delete(); return 7; }"
        "function cnDrop(%o, %p) { %r = %o.call(\"drop\", %p); return %r @ isObject(%p); }",
        "%o = new ScriptObject() { class = \"CnG\"; }; for (%k = 0; %k < 3; %k++) {"
        " %p = new ScriptObject(); echo(cnDrop(%o, %p) SPC isObject(%p)); } %o.delete();"},
   });
}

TEST_F(ScriptNumericCallsTest, FunctionsCalledByNameMatchTheInterpreter)
{
   // `call(%name, ...)` with the name joined, in a parameter, a found local or a nested call's
   // result, changing from call to call: the callee is kept by its name, a run meeting a name not
   // kept hands over at the statement's start. The callee takes the arguments after the name,
   // objects among them; the result is the native's text (a whole number held as its text, which
   // export quotes).
   const char* functions =
       "function cfTwice(%k) { return %k * 2; }"
       "function cfHalf(%k) { return %k / 4; }"
       "function cfWord(%k) { return \"w\" @ %k; }"
       "function cfHp(%o, %k) { return %o.hp + %k; }"
       "function cfJoined(%kind, %k) {\n %r = call(\"cf\" @ %kind, %k);\n return %r; }"
       "function cfLocal(%name, %k) {\n return call(%name, %k) + 1; }"
       "function cfObject(%o, %name) {\n %s = call(%name, %o, 3);\n return %s * 10; }"
       "function cfSum(%names, %k) {\n %s = 0;\n %n = getWordCount(%names);\n"
       " for (%i = 0; %i < %n; %i++) {\n %name = getWord(%names, %i);\n %s += call(%name, %k);\n }\n"
       " return %s; }"
       "function cfStore(%name, %k) {\n $cfG = call(%name, %k);\n %l = call(%name, %k + 1);\n"
       " $cfL = %l;\n return call(%name, %k + 2); }"
       "function cfReturned(%name) {\n $cfR = cfStore(%name, 1);\n return $cfR; }";
   const char* uses =
       "%o = new ScriptObject() { hp = 4; };"
       "for (%k = 0; %k < 6; %k++) echo(cfJoined(getWord(\"Twice Half Word\", %k % 3), %k) SPC"
       " cfLocal(%k % 2 ? \"cfTwice\" : \"cfHalf\", %k) SPC cfObject(%o, \"cfHp\") SPC"
       " cfSum(%k % 2 ? \"cfTwice cfHalf\" : \"cfHalf cfTwice cfTwice\", %k) SPC cfReturned(\"cfTwice\"));"
       "export(\"$cf*\"); %o.delete();";
   const HandOverCase cases[] = {{"names met one after another", "", true}};
   expectHandOversAsListed(functions, "", uses, 6, cases);
   // Warmed, each runs whole without handing over.
   eval(functions);
   eval("$cfO = new ScriptObject() { hp = 2; };");
   expectWarmedWithoutRefusals({"return cfJoined(\"Word\", 2);", "return cfObject($cfO, \"cfHp\");",
                                "return cfSum(\"cfHalf cfTwice\", 5);", "return cfReturned(\"cfHalf\");"});
   eval("$cfO.delete();");
   // What the interpreter does stays: a name that names no function (it warns each time), a
   // native named (the interpreter calls it), and a function defined again after runs were made.
   expectSameOutcome({
       {"function cfMissing(%n) { return call(\"cf\" @ %n, 1) @ \"|\"; }",
        "for (%k = 0; %k < 3; %k++) echo(cfMissing(\"NoSuchOne\") SPC cfMissing(\"Twice\"));"},
       {"function cfNative(%n) { return call(%n, \"abc\") + 1; }",
        "for (%k = 0; %k < 3; %k++) echo(cfNative(\"cfTwice\") SPC cfNative(\"strlen\"));"},
       {"function cfAgain(%n, %k) { return call(%n, %k) * 2; }",
        "eval(\"function cfRedefined(%k) { return %k + 1; }\");"
        "for (%k = 0; %k < 3; %k++) echo(cfAgain(\"cfRedefined\", %k));"
        "eval(\"function cfRedefined(%k) { return %k * 5; }\");"
        "for (%k = 0; %k < 3; %k++) echo(cfAgain(\"cfRedefined\", %k));"
        "return cfAgain(\"cfRedefined\", 7);"},
   });
}

TEST_F(ScriptNumericCallsTest, MethodsOnObjectsGlobalsHoldMatchTheInterpreter)
{
   // A method's object that a plain global, an element of one index or of two holds (`$set.add(%x)`,
   // `$listener[%e, %i].call($method[%e, %i], %a)`): its text is copied as the interpreter reads it
   // and the object found as the run goes, a run meeting a namespace not kept, or no object, handing
   // over at the statement's start. An element's number read in a call's number work goes with it.
   const char* functions =
       "function CeA::hit(%this, %k) { %this.v += %k; return %this.v; }"
       "function CeB::hit(%this, %k) { %this.v -= %k; return %this.v * 2; }"
       "function CeB::miss(%this, %k) { return -%k; }"
       "function ceAdd(%a, %b) { return %a * 100 + %b; }"
       "function ceGlobal(%k) {\n %r = $ceObj.hit(%k);\n return %r + 1; }"
       "function ceElement(%n, %k) {\n %s = 0;\n for (%j = 0; %j < %n; %j++)\n"
       " %s = %s * 3 + $ceList[%j].hit(%k);\n return %s; }"
       "function ceNamed(%e, %i, %k) {\n %r = $ceBus[%e, %i].call($ceName[%e, %i], %k);\n return %r; }"
       "function ceNumber(%i) {\n return ceAdd(%i, 40 - $ceHp[%i]); }";
   const char* setup =
       "%a = new ScriptObject() { class = \"CeA\"; v = 1; };"
       "%b = new ScriptObject() { class = \"CeB\"; v = 50; };"
       "%c = new ScriptObject() { class = \"CeA\"; v = 3; };"
       "$ceObj = %a; $ceList[0] = %b; $ceList[1] = %c; $ceList[2] = %a;"
       "$ceBus[\"x\", 0] = %a; $ceBus[\"x\", 1] = %b; $ceBus[\"x\", 2] = %c;"
       "$ceName[\"x\", 0] = \"hit\"; $ceName[\"x\", 1] = \"miss\"; $ceName[\"x\", 2] = \"hit\";"
       "$ceHp[0] = 12; $ceHp[1] = 2.5; $ceHp[2] = \"x\";";
   const char* uses = "for (%k = 0; %k < 4; %k++) echo(ceGlobal(%k) SPC ceElement(3, %k) SPC"
                      " ceNamed(\"x\", %k % 3, %k) SPC ceNamed(\"x\", 2 - %k % 3, %k) SPC ceNumber(%k % 3));"
                      "%a.delete(); %b.delete(); %c.delete();";
   const HandOverCase cases[] = {
       // Each call hands over where it first meets a namespace.
       {"objects of two classes", "", true},
       {"a name no object has", "$ceList[1] = \"CeNoSuchObject\"; $ceObj = \"\";", true},
       {"a method no class has", "$ceName[\"x\", 2] = \"miss\";", true},
   };
   expectHandOversAsListed(functions, setup, uses, 4, cases);
   // Warmed, each runs whole without handing over.
   eval(functions);
   eval(setup);
   expectWarmedWithoutRefusals({"return ceGlobal(2);", "return ceElement(3, 1);",
                                "return ceNamed(\"x\", 1, 2);", "return ceNumber(1);"});
   eval("$ceObj.delete(); $ceList[0].delete(); $ceList[1].delete();");
}

TEST_F(ScriptNumericCallsTest, JoinsIntoFieldsMatchTheInterpreter)
{
   // A join stored into a field (`%o.last = %who @ ":" @ %what;`) of a parameter's object and of
   // one found as the run goes, texts and numbers joined: the field holds the text as the
   // interpreter stores it, and a run handed over where the object is missing joins again.
   eval("function jfPut(%o, %k, %t) { %o.last = %k @ \":\" @ %t; %o.n = %k * 2 SPC %t; %o.w = %k @ \"\";"
        " return %o.last; }"
        "function jfFound(%set, %k, %t) {\n %o = %set.getObject(0);\n %o.last = %k TAB %t;\n"
        " return %o.last; }");
   expectSameFieldsBothWays("Jf", "{ last = 1; }",
                            "for (%k = 0; %k < 3; %k++) %r = %r @ jfPut(%o, %k - 0.5, \"x\" @ %k);"
                            "return %r @ jfPut(%o, 7, 12);",
                            4, {"last", "n", "w"});
   expectSameOutcome({
       {"function jfEcho(%set, %k) { %r = jfFound(%set, %k, \"a b\"); return %r @ \"|\"; }",
        "%s = new SimSet(); %s.add(new ScriptObject());"
        "for (%k = 0; %k < 3; %k++) echo(jfEcho(%s, %k) @ %s.getObject(0).last); %s.getObject(0).delete();"
        "%s.add(new SimSet()); echo(jfEcho(%s, 9) @ %s.getObject(0).last); %s.getObject(0).delete();"
        "%s.delete();"},
   });
   eval("$jfSet = new SimSet(); $jfSet.add(new ScriptObject() { w = 2; });");
   expectWarmedWithoutRefusals({"return jfFound($jfSet, 3, 4);"});
   eval("$jfSet.getObject(0).delete(); $jfSet.delete();");
}

TEST_F(ScriptNumericCallsTest, MethodsAfterReadingCallsInAStatementOnFoundObjectsMatchTheInterpreter)
{
   // `%a.getId() < %b.getId()` on objects found as the run goes: a hand-over at the second call
   // goes on at the statement's start, making the first again, which only reads where every callee
   // it met is a reading native; a class of whose objects it calls a script method keeps the
   // function with the interpreter. So does one whose argument is a reading native's result
   // (`%a.note(strlen(%t))`).
   const char* functions =
       "function QcA::note(%this, %n) { %this.heard += %n; return %this.heard; }"
       "function QcB::note(%this, %n) { return -%n; }"
       "function qcNote(%a, %t) {\n %r = %a.note(strlen(%t));\n return %r; }"
       "function QcB::getId(%this) { $qcMade++; return 100 - %this.v; }"
       "function qcBefore(%a, %b) { return %a.getId() < %b.getId(); }"
       "function qcGap(%a, %b) { %g = (%a.getId() > %b.getId()) * 2 + (%b.getId() != %a.getId());"
       " return %g; }"
       "function qcCount(%n) {\n %c = 0;\n for (%i = 0; %i + 1 < %n; %i++) {\n %o = %i + 1;\n"
       " %d = qcBefore($qcObj[%o], $qcObj[%i]);\n %c += %d;\n %e = qcGap($qcObj[%o], $qcObj[%i]);\n"
       " %c = %c * 3 + %e;\n %f = qcNote($qcObj[%i], \"ab\" @ %i);\n %c = %c * 3 + %f;\n }\n"
       " return %c; }";
   const char* setup = "$qcMade = 0; for (%i = 0; %i < 4; %i++)"
                       " $qcObj[%i] = new ScriptObject() { class = \"QcA\"; v = %i; };";
   const char* uses = "for (%k = 0; %k < 4; %k++) echo(qcCount(4) SPC $qcMade);"
                      "for (%i = 0; %i < 4; %i++) if (isObject($qcObj[%i])) $qcObj[%i].delete();";
   const HandOverCase cases[] = {
       // Each call hands over where it first meets a namespace.
       {"objects of one class", "", true},
       {"a class with a script method",
        "$qcObj[2].delete(); $qcObj[2] = new ScriptObject() { class = \"QcB\"; v = 5; };", true},
       {"a name no object has", "$qcObj[1].delete(); $qcObj[1] = \"QcNoSuchObject\";", true},
   };
   expectHandOversAsListed(functions, setup, uses, 0, cases);
   // Warmed, the function runs whole, its calls too, without handing over.
   eval(functions);
   eval(setup);
   expectWarmedRuns("return qcCount(4);", 1);
   eval("for (%i = 0; %i < 4; %i++) $qcObj[%i].delete();");
}

TEST_F(ScriptNumericCallsTest, FieldsAfterReadingCallsInAStatementOnFoundObjectsMatchTheInterpreter)
{
   // Found objects' fields after a reading native's call of their statement (`mAbs(..) + %b.y`):
   // where an object first met there is missing or not plain, the run hands over at the
   // statement's start, making the call again. After a script function's call the function stays
   // with the interpreter.
   const char* functions =
       "function qfSpan(%a, %b, %c) { return mAbs(%a.x - %c.x) + mAbs(%a.y - %b.y) * 2; }"
       "function qfWalk(%o) { %o.count++; %r = qfSpan(%o, %o.next, %o.other); %o.last = %r;"
       " return %r + %o.count * 100; }"
       "function qfNear(%u, %set) {\n %c = %set.getCount();\n %s = 0;\n"
       " for (%i = 0; %i < %c; %i++) {\n %o = %set.getObject(%i);\n %u.count++;\n"
       " %s = %s * 3 + qfSpan(%u, %o, %o);\n }\n return %s; }"
       "function qfBump(%a) { $qfBumps++; return %a.x; }"
       "function qfLoud(%a, %b) { %a.count++; return qfBump(%a) + %b.y; }";
   const char* setup = "$qfBumps = 0; %a = new ScriptObject() { x = 5; y = 2; };"
                       "%o = new ScriptObject() { count = 0; x = 1; y = 7; next = %a; other = %a; };";
   const char* uses = "%set = new SimSet(); %set.add(%a); %set.add(%o);"
                      "if (isObject(%o.next)) %set.add(%o.next);"
                      "echo(qfWalk(%o) SPC qfNear(%o, %set) SPC qfLoud(%o, %o.next) SPC $qfBumps SPC"
                      " %o.count SPC %o.last);"
                      "%set.delete(); %a.delete(); %o.delete();";
   const HandOverCase cases[] = {
       {"plain objects", "", false},
       {"a number that is no object", "%o.next = 987654;", true},
       {"no object's name", "%o.next = \"QfNoSuchObject\";", true},
       {"an object without dynamic fields", "%o.next = QfClosed;", true},
   };
   expectHandOversAsListed(functions, setup, uses, 2, cases, "return new ScriptObject(QfClosed) { y = 9; };");
   // Warmed, both run whole without handing over.
   eval(functions);
   eval((std::string(setup) + "$qfSet = new SimSet(); $qfSet.add(%a); $qfSet.add(%o); $qfO = %o; $qfA = %a;")
            .c_str());
   expectWarmedRuns("return qfWalk($qfO) + qfNear($qfO, $qfSet);", 2);
   eval("$qfSet.delete(); $qfO.delete(); $qfA.delete();");
}

TEST_F(ScriptNumericCallsTest, AWholeRunFindsTheObjectsOfASetThroughTheKeptFinds)
{
   // kfSum finds each object of the set by the id text getObject gives, and by its id as a number:
   // both finds go through the kept finds, which hold more objects than the thread remembers, and
   // find what the interpreter finds as objects are deleted and made.
   eval("function KfItem::weight(%this) { return %this.w; }"
        "function kfSum(%set) { %s = 0; for (%i = 0; %i < %set.getCount(); %i++)"
        " { %o = %set.getObject(%i); %n = %o.getId() + 0; %s += %o.weight() * 2 + %n.w - %o.w; }"
        " return %s; }"
        "$kfSet = new SimSet(); for (%i = 0; %i < 40; %i++)"
        " $kfSet.add(new ScriptObject() { class = KfItem; w = %i; });");
   const char* calls = "return kfSum($kfSet);";
   expectWarmedRuns(calls, 1);
   std::fill(std::begin(ScriptMachine::sObjectFinds), std::end(ScriptMachine::sObjectFinds),
             SimIdFinds::KeptFind{});
   EXPECT_EQ(run(calls, true).result, "1560");
   SimSet* set = dynamic_cast<SimSet*>(Sim::lookupObject(eval("return $kfSet;").c_str()));
   ASSERT_NE(set, nullptr);
   for (U32 i = 0; i < set->size(); i++)
   {
      SimObject* const object = set->at(i);
      const SimIdFinds::KeptFind& find =
          ScriptMachine::sObjectFinds[object->getId() & (ScriptMachine::ObjectFindCount - 1)];
      EXPECT_EQ(find.id, object->getId());
      EXPECT_EQ(find.object, object);
   }
   expectEachChangeReached(calls,
                           {"$kfSet.getObject(3).delete();",
                            "$kfSet.add(new ScriptObject() { class = KfItem; w = 100; });",
                            "$kfSet.getObject(0).delete(); $kfSet.getObject(0).w = 7;"},
                           "1560", 1);
   eval("while ($kfSet.getCount()) $kfSet.getObject(0).delete(); $kfSet.delete();");
}

TEST_F(ScriptNumericCallsTest, ARefusedResolutionLeavesTheCallsOfOtherRunsAsTheyWere)
{
   // qrPop's resolution takes qrBefore's calls as finding their objects, then refuses qrPop (the
   // call's result is joined to a text the interpreter would hold on its string stack, so it could
   // not hand over after it): runs of qrBefore on its parameters' objects still take their callees
   // as resolved for them, finding no object.
   eval("function qrBefore(%a, %b) { return %a.getId() < %b.getId(); }"
        "function qrPop(%n) { %c = 0; if (%n > 0 && (\"a\" @ qrBefore($qrObj[0], $qrObj[1])) $= \"a1\") %c++;"
        " $qrSeen = %c; return %c; }"
        "$qrObj[0] = new ScriptObject(); $qrObj[1] = new ScriptObject();");
   const char* calls = "return qrBefore($qrObj[0], $qrObj[1]) SPC qrBefore($qrObj[1], $qrObj[0]);";
   expectWarmedRuns(calls, 2);
   for (int k = 0; k < 3; k++)
      EXPECT_EQ(run("return qrPop(1);", true).result, "1");
   const U32 picks = ScriptMachine::sFoundMethodPicks;
   const Outcome after = run(calls, true);
   EXPECT_EQ(after.result, "1 0");
   EXPECT_EQ(after.runs, 2u);
   EXPECT_EQ(ScriptMachine::sFoundMethodPicks, picks);
   eval("$qrObj[0].delete(); $qrObj[1].delete();");
}

TEST_F(ScriptNumericCallsTest, FieldsOfGlobalElementsObjectsMatchTheInterpreter)
{
   // `%s += $geObj[%i].v;`, `$geObj[%i].v += %i;`, `$geObj[0].v`, `$geRow[%k, 1].v`,
   // `$geRow[1, 1].v += %n;`, `$geObj[%i].w = $geObj[%j].v;`: the element's text is read where the
   // interpreter reads it and its object found at the field; where there is none or its fields are not plain,
   // the run hands its frames over at the statement's start, reading the element again.
   const char* functions =
       "function geSum(%n) {\n %s = 0;\n for (%i = 0; %i < %n; %i++)\n %s += $geObj[%i].v;\n"
       " %k = %n - 3;\n %s += $geRow[%k, 1].v * 100;\n return %s + $geObj[0].v * 1000; }"
       "function geStep(%n) {\n for (%i = 0; %i < %n; %i++)\n $geObj[%i].v += %i;\n"
       " $geRow[1, 1].v += %n;\n %k = $geObj[1].v;\n return %k * 2 + $geRow[1, 1].v; }"
       "function geCopy(%i, %j) {\n $geObj[%i].w = $geObj[%j].v;\n $geObj[%j].v = $geObj[%i].v;\n"
       " return 0; }";
   const char* setup = "for (%i = 0; %i < 4; %i++) $geObj[%i] = new ScriptObject() { v = %i + 1; };"
                       "$geRow[1, 1] = $geObj[1];";
   const char* uses = "for (%k = 0; %k < 3; %k++) echo(geSum(4) SPC geStep(4) SPC geCopy(%k, 3 - %k) SPC "
                      "geSum(4) SPC $geObj0.w SPC $geObj1.w SPC $geObj2.w SPC $geObj3.w);"
                      "for (%i = 0; %i < 4; %i++) if (isObject($geObj[%i]) && $geObj[%i] !$= \"GeClosed\")"
                      " $geObj[%i].delete();";
   const HandOverCase cases[] = {
       {"plain objects", "", false},
       {"a missing element", "$geObj[2].delete(); deleteVariables(\"$geObj2\");", true},
       {"a name no object has", "$geObj[1].delete(); $geObj[1] = \"GeNoSuchObject\";", true},
       {"words", "$geObj[3].delete(); $geObj[3] = \"4 5 6\";", true},
       {"an object without dynamic fields", "$geObj[3].delete(); $geObj[3] = GeClosed;", true},
   };
   expectHandOversAsListed(functions, setup, uses, 6, cases, "return new ScriptObject(GeClosed) { v = 9; };");
   // A missing element read warns once, as the interpreter's read does: such functions wait while
   // warnings are on.
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome(
       {{functions, (std::string(setup) + "$geObj[2].delete(); deleteVariables(\"$geObj2\");" + uses).c_str(),
         false}});
   eval("$Con::warnUndefinedVariables = false;");
   // Warmed, each function runs whole without handing over.
   eval(setup);
   const char* calls = "return geSum(4) SPC geStep(4) SPC geCopy(1, 2);";
   expectWarmedRuns(calls, 3);
   eval("for (%i = 0; %i < 4; %i++) $geObj[%i].delete();");
}

TEST_F(ScriptNumericCallsTest, FieldsOfAFieldsObjectAreReadAndStoredAsTheInterpreterDoes)
{
   // `%q.tail.next = %j;`, `%x = %q.head.next.v;`: the object a field's text names is found at each
   // use; where there is none (a store then does nothing, a read gives "" or a word's component) or
   // its fields are not plain, the run hands its frames over.
   const char* functions =
       "function fcPut(%q, %j) { %q.tail.next = %j; %q.tail = %j; %q.tail.v = %q.head.v + 5; return "
       "%q.count++; }"
       "function fcRead(%q) { %x = %q.tail.v; return %x + %q.head.next.v * 10 + %q.tail.v * 100; }"
       "function fcTest(%q) { if (%q.head.next.w $= \"\") return %q.head.v * 2; return %q.head.next.w; }";
   const char* setup = "%a = new ScriptObject() { v = 1; }; %b = new ScriptObject() { v = 2; };"
                       "%c = new ScriptObject() { v = 3; };"
                       "%a.next = %b; %q = new ScriptObject() { head = %a; tail = %a; count = 0; };";
   const char* uses =
       "%r = fcPut(%q, %b) SPC fcRead(%q) SPC fcTest(%q); %b.w = \"up\";"
       "echo(%r SPC fcPut(%q, %c) SPC fcRead(%q) SPC fcTest(%q) SPC %q.count SPC %a.next.v SPC "
       "%b.next.v SPC %c.v);"
       "%a.delete(); %b.delete(); %c.delete(); %q.delete();";
   const HandOverCase cases[] = {
       {"plain objects", "", false},
       {"a tail of another class", "%q.tail = new ScriptObject() { class = \"FcOther\"; v = 4; };", false},
       {"a tail no object names", "%q.tail = \"FcNoSuchObject\";", true},
       {"a tail of words", "%q.tail = \"4 5 6\";", true},
       {"a head of words", "%q.head = \"7 8 9\";", true},
       {"a tail without dynamic fields", "%q.tail = FcClosed;", true},
   };
   eval("new ScriptObject(FcClosed) { v = 8; };");
   SimObject* closed = Sim::lookupObject("FcClosed");
   ASSERT_TRUE(closed);
   closed->setFlag(SimObject::dynamicFieldAccess, false);
   expectHandOversAsListed(functions, setup, uses, 5, cases);
   eval("FcClosed.delete();");
}

TEST_F(ScriptNumericCallsTest, PlainObjectsMadeIntoLocalsMatchTheInterpreterWhereverMakesAreSeen)
{
   // Functions that make plain ScriptObjects into locals and use them as objects: a tree made
   // by recursion into fields, a body of constant fields, an object handed to a callee, a chain
   // made in a loop. Where a make would run script (an onAdd method, a group that sees what is
   // added to it), the run hands its frames to the interpreter at the make's statement, which
   // makes the object with its callbacks; where none would, the run makes it, in $instantGroup's
   // group too.
   const char* functions =
       "function mkTree(%d, %l) { %n = new ScriptObject(); %n.label = %l; %n.weight = %l % 13;"
       "if (%d > 0) { %n.left = mkTree(%d - 1, %l * 2); %n.right = mkTree(%d - 1, %l * 2 + 1); }"
       "return %n; }"
       "function mkSum(%n) { if (%n.left $= \"\") return %n.weight + 1; "
       "return %n.weight + mkSum(%n.left) + mkSum(%n.right) * 2; }"
       "function mkFree(%n) { if (%n.left !$= \"\") { mkFree(%n.left); mkFree(%n.right); } %n.delete(); }"
       "function mkBody(%v) { %o = new ScriptObject() { a = \"x\"; b = \"7\"; }; %o.c = %v; return %o; }"
       "function mkRead(%o) { if (%o.a $= \"x\") return %o.b * 10 + %o.c; return %o.c - 1; }"
       "function mkPass(%v) { %o = new ScriptObject(); %o.c = %v; %o.a = \"p\"; %o.b = mkRead(%o); return "
       "%o; }"
       "function mkChain(%k) { %prev = \"\"; for (%i = 0; %i < %k; %i++) { %o = new ScriptObject();"
       "%o.v = %i * 3; %o.v += %i; %o.next = %prev; %prev = %o; } return %prev; }"
       "function mkFreeChain(%o) { while (%o !$= \"\") { %n = %o.next; %o.delete(); %o = %n; } }";
   const char* uses =
       "%t = mkTree(3, 1); %b = mkBody(5); %p = mkPass(9); %c = mkChain(5);"
       "echo(mkSum(%t) SPC mkRead(%b) SPC %p.b SPC %c.v SPC %c.next.v SPC %c.next.next.next.next.v SPC "
       "$mkSeen + 0 SPC MkQuiet.getCount() SPC MkWatched.getCount() SPC MkOwnClass.getCount() SPC "
       "%t.left.left.label SPC "
       "%t.getGroup().getName());"
       "mkFree(%t); %b.delete(); %p.delete(); mkFreeChain(%c); $instantGroup = \"\"; $mkSeen = 0;"
       "deactivatePackage(MkAdds); deactivatePackage(MkDrops); "
       "deactivatePackage(MkGroupAdds);";
   const HandOverCase cases[] = {
       {"nothing sees a make", "", false},
       {"an onAdd method", "activatePackage(MkAdds);", true},
       {"an onAdd method that deletes its object", "activatePackage(MkDrops);", true},
       {"the instant group sees what is added", "$instantGroup = MkWatched;", true},
       {"a quiet instant group", "$instantGroup = MkQuiet;", false},
       {"an instant group of a class of its own", "$instantGroup = MkOwnClass;", true},
       {"the root group sees what is added", "activatePackage(MkGroupAdds);", true},
       {"the instant group names no group", "$instantGroup = MkNoSuchGroup;", false},
   };
   eval("package MkAdds { function ScriptObject::onAdd(%this) { $mkSeen++; %this.seen = $mkSeen; } };"
        "package MkDrops { function ScriptObject::onAdd(%this) { $mkSeen++; %this.delete(); } };"
        "package MkGroupAdds { function SimGroup::onObjectAdded(%this, %o) { $mkSeen += 10; } };"
        "function MkWatch::onObjectAdded(%this, %o) { $mkSeen += 100; }"
        "new SimGroup(MkQuiet); new SimGroup(MkWatched) { class = \"MkWatch\"; }; new "
        "ScriptGroup(MkOwnClass);");
   expectHandOversAsListed(functions, "", uses, 5, cases);
   eval("MkQuiet.delete(); MkWatched.delete(); MkOwnClass.delete();");
}

TEST_F(ScriptNumericCallsTest, ObjectsMadeOfAClassLinkItsNamespaceAsTheInterpreterDoes)
{
   // Makes into locals whose body names the class (`class`, `className`). A make that links a class
   // not linked before changes the namespaces, but no lookup a run keeps went through these, so the
   // count of changes stays and the runs go on: linked again or linked before, they make their
   // objects whole and agree with the interpreter.
   eval("function McLinkA::score(%this) { return %this.v + %this.w; }"
        "function McLinkB::score(%this) { return %this.v - 1; }"
        "function mcMakeA(%v) { %o = new ScriptObject() { class = \"McLinkA\"; w = \"2\"; }; %o.v = %v * 2;"
        " return %o; }"
        "function mcMakeB(%v) { %o = new ScriptObject() { className = \"McLinkB\"; }; %o.v = %v;"
        " return %o; }");
   const std::string uses =
       "%a = mcMakeA(4); %b = mcMakeB(7); echo(%a.score() SPC %a.class SPC %b.score() SPC "
       "%b.className SPC %b.getClassName() SPC %a.isMethod(\"score\")); %a.delete(); "
       "%b.delete();";
   const std::string unlinked =
       uses + "linkNamespaces(\"McLinkA\", \"\"); linkNamespaces(\"McLinkB\", \"\");";
   struct
   {
      const char* name;
      const std::string& calls;
      U32 handOvers;
   } cases[] = {
       {"classes linked by the makes", unlinked, 0},
       {"classes linked before", uses, 0},
   };
   for (const auto& c : cases)
   {
      const U32 handOvers = ScriptMachine::sHandOvers;
      const Outcome fast = expectSameBothWays(c.calls.c_str(), c.name);
      EXPECT_EQ(fast.lines, Lines{"10 McLinkA 6 McLinkB ScriptObject 1"}) << c.name;
      // The makes and the methods.
      EXPECT_EQ(fast.runs, 4u) << c.name;
      EXPECT_EQ(ScriptMachine::sHandOvers - handOvers, c.handOvers) << c.name;
   }
}

TEST_F(ScriptNumericCallsTest, FieldsOfMakesTakeTheTextsOfLocalsAsTheInterpreterGivesThem)
{
   // A make's body stores locals' texts (the class too): texts, whole numbers and fractions as the
   // interpreter writes them, a local never set, and the local the make stores into, read before.
   expectSameOutcome({
       {"function mvMake(%class, %tag, %n) { %f = %n / 4; %i = %n * 2; %o = new ScriptObject() {"
        " class = %class; tag = %tag; half = %f; twice = %i; k = \"c\"; }; return %o; }",
        "%o = mvMake(\"MvKind\", \"t 1\", 6); %p = mvMake(\"\", \"\", -3);"
        "echo(%o.class SPC %o.tag SPC %o.half SPC %o.twice SPC %o.k SPC %o.getFieldCount() SPC "
        "\"[\" @ %p.class @ \"]\" SPC %p.half SPC %p.twice SPC %p.getFieldCount());"
        "%o.delete(); %p.delete();"},
       {"function mvUnset(%v) { %o = new ScriptObject() { a = %v; b = %never; }; return %o; }",
        "%o = mvUnset(2); echo(%o.a SPC \"[\" @ %o.b @ \"]\" SPC %o.getFieldCount()); %o.delete();"},
       // With the warnings of locals never set on, the interpreter's warning.
       {"",
        "$Con::warnUndefinedVariables = true; %o = mvUnset(3); $Con::warnUndefinedVariables = false;"
        "echo(%o.a); %o.delete();",
        false},
       {"function mvChain(%k) { %o = \"\"; for (%i = 0; %i < %k; %i++) %o = new ScriptObject() {"
        " prev = %o; n = %i; }; return %o; }",
        "%o = mvChain(3); echo(%o.n SPC %o.prev.n SPC %o.prev.prev.n SPC \"[\" @ %o.prev.prev.prev @ \"]\");"
        "%o.prev.prev.delete(); %o.prev.delete(); %o.delete();"},
   });
}

TEST_F(ScriptNumericCallsTest, FieldsOfMakesTakeNumbersAndCallsAsTheInterpreterGivesThem)
{
   // Each case's make, into a local (mnMake) and returned (mnReturned), of class MnKind (as its
   // fields name it) whose fields mnShow prints. Its fields take numbers worked from locals and
   // constants (whole numbers, fractions, whole numbers made as floats, numbers past nine digits, a
   // remainder by zero, a local never set) between fields of constants and locals' texts, in the
   // fields' order on both stacks; or the results of natives that only read (a text, a number
   // worked further, a call in a call's arguments). A script function's result, whose call an
   // onAdd method's hand-over would make again, keeps the make with the interpreter, as a join does.
   struct Case
   {
      const char* name;
      const char* make;
      bool whole;
   };
   const Case cases[] = {
       {"constants", "new ScriptObject() { class = %t; k = \"c\"; }", true},
       {"numbers",
        "new ScriptObject() { class = %t; a = (%n >> 2) % 3; b = %n / 4; k = \"c\"; c = 3 + %n * 2;"
        " d = %n * 1000000; e = %n % 0; f = %n - 0.5; g = %never * 2; h = %n; i = %n * %n * 100000000; }",
        true},
       {"reading natives",
        "new ScriptObject() { a = strlen(%t) * %n; class = getSubStr(%t, 0, 6); k = \"c\";"
        " b = getWord(\"x yy zzz\", %n % 3); c = getSubStr(%t, strlen(%t) - %n % 4, 2); d = %n; }",
        true},
       {"a script function", "new ScriptObject() { class = %t; a = mnTwice(%n); b = %n * 2; }", false},
       {"a join", "new ScriptObject() { class = %t; a = strlen(%t) @ %n; b = %n * 2; }", false},
   };
   const char* shown =
       "function mnTwice(%n) { return %n * 2; }"
       "function mnShow(%o) { %s = %o.getClassName(); for (%i = 0; %i < %o.getFieldCount(); %i++) {"
       " %f = %o.getField(%i); %s = %s SPC %f @ \"=[\" @ %o.getFieldValue(%f) @ \"]\"; }"
       " return %s SPC %o.isMethod(\"mnKindOnly\"); }"
       "function MnKind::mnKindOnly(%this) {}";
   const char* calls = "for (%n = -6; %n < 30; %n += 7) { %o = mnMake(%n, \"MnKind\"); echo(mnShow(%o));"
                       " %o.delete(); %o = mnReturned(%n, \"MnKind\"); echo(mnShow(%o)); %o.delete(); }";
   // An onAdd method that sees the fields stored.
   const std::string added = "package MnAdds { function ScriptObject::onAdd(%this) { echo(\"add\" SPC"
                             " %this.getFieldCount() SPC %this.class); } }; activatePackage(MnAdds);" +
                             std::string(calls) + " deactivatePackage(MnAdds);";
   for (const Case& c : cases)
   {
      const std::string functions = std::string(shown) + "function mnMake(%n, %t) { %o = " + c.make +
                                    "; return %o; } function mnReturned(%n, %t) { return " + c.make + "; }";
      eval(functions.c_str());
      const Outcome plain = run(calls, false);
      const Outcome fast = run(calls, true);
      EXPECT_EQ(fast.lines, plain.lines) << c.name;
      EXPECT_EQ(plain.lines.size(), 12u) << c.name;
      if (c.whole)
      {
         expectWarmedRuns("mnMake(3, \"MnKind\").delete();", 1);
         expectWarmedRuns("mnReturned(3, \"MnKind\").delete();", 1);
         // A make that links a namespace a lookup went through (a method's) under the current
         // namespaces hands over after the make; the returned one at its return, with the
         // object's id.
         for (const bool compiled : {false, true})
         {
            if (!std::strstr(c.make, "class = %t;"))
               break;
            const std::string name = std::string("MnFresh") + c.name + (compiled ? "1" : "0");
            const std::string fresh = "function " + name + "::f(%this, %n) { return %n; } " + name +
                                      "::f(0, 1); %o = mnReturned(2, \"" + name +
                                      "\"); echo(isObject(%o) SPC %o.f(5)); %o.delete();";
            const U32 handOvers = ScriptMachine::sHandOvers;
            EXPECT_EQ(run(fresh.c_str(), compiled).lines, Lines{"1 5"}) << c.name;
            EXPECT_EQ(ScriptMachine::sHandOvers - handOvers, compiled ? 1u : 0u) << c.name;
         }
      }
      // Where a make would run script, the run hands over at the make's statement, whose words
      // the interpreter makes again from its start.
      EXPECT_EQ(expectAlikeDefinedAfresh(functions.c_str(), added, 0, c.name) != 0, c.whole) << c.name;
   }
}

TEST_F(ScriptNumericCallsTest, DeletesInWholeRunsMatchTheInterpreterWhereverTheyAreSeen)
{
   // A tree freed by a whole run, its nodes found in fields as the run goes. Where nothing sees a
   // delete, the run makes it; where it would run script (an onRemove method, a set that sees what
   // leaves it, an object of another class) or a live frame still names the object, the run hands
   // its frames to the interpreter at the delete's statement. A node deleted twice, and one read
   // after its delete, give the interpreter's messages.
   const char* functions =
       "function dlTree(%d, %l) { %n = new ScriptObject(); %n.w = %l % 7; if (%d > 0) {"
       "%n.left = dlTree(%d - 1, %l * 2); %n.right = dlTree(%d - 1, %l * 2 + 1); } return %n; }"
       "function dlSum(%n) { if (%n.left $= \"\") return %n.w; return %n.w + dlSum(%n.left) * 2 + "
       "dlSum(%n.right); }"
       "function dlFree(%n) { if (%n.left !$= \"\") { dlFree(%n.left); dlFree(%n.right); } %n.delete(); }"
       "function dlFreeRead(%n) { dlFree(%n); return %n.w; }";
   const char* setup = "%t = dlTree(3, 1); %u = dlTree(2, 5);";
   const char* uses = "echo(dlSum(%t) SPC dlSum(%u) SPC $dlSeen + 0); dlFree(%t);"
                      "echo(isObject(%t) SPC isObject(%u) SPC $dlSeen + 0 SPC DlWatched.getCount() SPC "
                      "DlQuiet.getCount()); %u.delete(); $dlSeen = 0; deactivatePackage(DlRemoves);";
   const HandOverCase cases[] = {
       {"nothing sees a delete", "", false},
       {"an onRemove method", "activatePackage(DlRemoves);", true},
       {"a set that sees what leaves it", "DlWatched.add(%t.right.left);", true},
       {"a quiet set", "DlQuiet.add(%t.right.left); DlQuiet.add(%t);", false},
       {"an object of another class", "%t.left.right = new SimObject() { w = 4; };", true},
       {"a node deleted twice", "%t.right.left.setName(DlTwice); %t.right.right = DlTwice;", true},
       {"a node read after its delete", "echo(dlFreeRead(%u.left)); %u.left = \"\";", true},
   };
   eval("package DlRemoves { function ScriptObject::onRemove(%this) { $dlSeen += %this.w + 1; } };"
        "function DlWatch::onObjectRemoved(%this, %o) { $dlSeen += 100; }"
        "new SimSet(DlQuiet); new SimSet(DlWatched) { class = \"DlWatch\"; };");
   expectHandOversAsListed(functions, setup, uses, 4, cases);
   // Warmed, a free of a quiet tree hands nothing over.
   eval(functions);
   run("$dlT = dlTree(4, 3); dlFree($dlT);", true);
   const U32 handOvers = ScriptMachine::sHandOvers;
   const Outcome freed = run("$dlT = dlTree(4, 3); dlFree($dlT); return isObject($dlT);", true);
   EXPECT_EQ(freed.result, "0");
   EXPECT_GE(freed.runs, 2u);
   EXPECT_EQ(ScriptMachine::sHandOvers, handOvers);
   // A node of another class hands over at its delete though the run knows its namespace.
   const char* mixed = "$dlT = dlTree(1, 3); $dlT.left.delete(); $dlT.left = new SimObject() { w = 1; };"
                       "dlFree($dlT); return isObject($dlT);";
   run(mixed, true);
   const U32 known = ScriptMachine::sHandOvers;
   EXPECT_EQ(run(mixed, true).result, "0");
   EXPECT_EQ(ScriptMachine::sHandOvers, known + 1);
   eval("DlQuiet.delete(); DlWatched.delete();");
}

TEST_F(ScriptNumericCallsTest, DeletesThroughLocalsNotParametersMatchTheInterpreter)
{
   // Objects deleted through locals that are no parameters: a queue's head taken into a local set
   // from a field, and an object made into a local, each deleted once the function is done with it.
   // Warmed (a named object made between the runs, which changes what the namespaces hold), a delete
   // nothing sees is made by the run; one that would run script, one of another class, one of an
   // object gone and one of an object another slot of the frame holds hand the frames over at its
   // statement.
   eval("function dqAdd(%q, %w) { %j = new ScriptObject(); %j.w = %w; if (%q.tail $= \"\") %q.head = %j; "
        "else %q.tail.next = %j; %q.tail = %j; }"
        "function dqRun(%q) { %s = 0; while (%q.head !$= \"\") { %j = %q.head; %q.head = %j.next; "
        "%s = %s * 3 + %j.w; %j.delete(); } %q.tail = \"\"; return %s; }"
        "function dqMade(%n) { %s = 0; for (%i = 0; %i < %n; %i++) { %j = new ScriptObject(); %j.v = %i; "
        "%s += %j.v * 2; %j.delete(); } return %s; }"
        "function dqSelf(%q) { %j = %q.me; %j.delete(); return %q.w + 1; }"
        "function dqWeigh(%k, %m, %o) { return %o.w + %k + %m; }"
        "function dqFirst(%n, %q) { %t = %n + 1; %j = %q.head; %q.head = %j.next; %j.delete(); return %t; }"
        "package DqRemoves { function ScriptObject::onRemove(%this) { $dqSeen += %this.w + 1; } };"
        "$dqQ = new ScriptObject();");
   const std::string fill = "for (%k = 0; %k < 5; %k++) dqAdd($dqQ, %k); new ScriptObject(DqMark).delete();";
   const std::string calls = "echo(dqRun($dqQ) SPC dqMade(4) SPC $dqSeen + 0);";
   for (int k = 0; k < 2; k++)
      run((fill + "dqFirst(1, $dqQ);" + calls).c_str(), true);
   struct DeleteCase
   {
      const char* name;
      const char* change;
      U32 handOvers;
   };
   const DeleteCase cases[] = {
       {"nothing sees the deletes", "", 0},
       {"an onRemove method", "activatePackage(DqRemoves);", 2},
       {"a job of another class", "$dqQ.tail.next = new SimObject() { w = 9; };", 1},
       {"a job deleted twice", "$dqQ.head.next.setName(DqTwice); $dqQ.tail.next = DqTwice;", 1},
       {"the local names its frame's parameter's object",
        "%o = new ScriptObject() { w = 4; }; %o.me = %o; echo(dqSelf(%o) SPC isObject(%o));", 1},
       // A plain local's place beside the frame held the job's object for an earlier frame.
       {"an earlier frame's object where a plain local is",
        "dqAdd($dqQ, 7); echo(dqWeigh(0, 1, $dqQ.head) SPC dqFirst(2, $dqQ));", 0},
       {"nothing sees the deletes again", "", 0},
   };
   for (const DeleteCase& c : cases)
   {
      const std::string uses = fill + c.change + calls + "deactivatePackage(DqRemoves); $dqSeen = 0;";
      const Outcome plain = run(uses.c_str(), false);
      const U32 handOvers = ScriptMachine::sHandOvers;
      const Outcome fast = run(uses.c_str(), true);
      EXPECT_EQ(fast.lines, plain.lines) << c.name;
      EXPECT_EQ(ScriptMachine::sHandOvers - handOvers, c.handOvers) << c.name;
      EXPECT_GE(fast.runs, 7u) << c.name;
   }
   eval("$dqQ.delete();");
}

TEST_F(ScriptNumericCallsTest, AFunctionThatFindsObjectsForOneClassRunsNoEffectsForAnother)
{
   // One function calls a method of its object: for one class the method walks objects it finds
   // in fields (a run that may stop and be made again), for the other it stores a field and then
   // nests calls past the limit, which such a run would stop at.
   eval("function NcFindWalk::step(%this) { return ncFindSum(%this.next); }"
        "function ncFindSum(%n) { if (%n.next $= \"\") return %n.v; return %n.v + ncFindSum(%n.next); }"
        "function NcFindCount::step(%this) { %this.count++; return ncFindDeep(%this, 0); }"
        "function ncFindDeep(%o, %d) { return ncFindDeep(%o, %d + 1); }"
        "function ncFindStep(%o) { return %o.step(); }");
   expectSameOutcome(
       {{"", "%w = new ScriptObject() { class = \"NcFindWalk\"; };"
             "%w.next = new ScriptObject() { v = 2; }; %w.next.next = new ScriptObject() { v = 5; };"
             "%c = new ScriptObject() { class = \"NcFindCount\"; count = 0; };"
             "echo(ncFindStep(%w) SPC ncFindStep(%c) SPC ncFindStep(%w) SPC ncFindStep(%c) SPC %c.count);"
             "%w.next.next.delete(); %w.next.delete(); %w.delete(); %c.delete();"}});
}

TEST_F(ScriptNumericCallsTest, ARepeatedRefusalHoldsOnlyWhileNothingItDependsOnChanged)
{
   eval("function ncKind(%o) { return %o.w + 1; }"
        "function NcKind::get(%this) { return %this.w + 2; }"
        "function NcKind::callsLater(%this) { return %this.later() + 3; }"
        "new ScriptObject(NcKindClosed) { class = \"NcKind\"; w = 1; };"
        "new ScriptObject(NcKindOpen) { class = \"NcKind\"; w = 4; };");
   SimObject* closed = Sim::lookupObject("NcKindClosed");
   ASSERT_TRUE(closed);
   closed->setFlag(SimObject::dynamicFieldAccess, false);
   // Through the same call sites: objects of a refused kind around one of an accepted kind, by id
   // and by name.
   const char* calls = "%c = NcKindClosed.getId(); %r = \"\";"
                       "for (%i = 0; %i < 5; %i++) {"
                       "   %o = %i == 2 ? NcKindOpen : (%i == 4 ? \"NcKindClosed\" : %c);"
                       "   %r = %r SPC ncKind(%o) SPC %o.get(); }"
                       "return %r;";
   const Outcome plain = run(calls, false);
   const Outcome fast = run(calls, true);
   EXPECT_EQ(fast.result, plain.result);
   EXPECT_EQ(fast.result, " 1 2 1 2 5 6 1 2 1 2");
   EXPECT_EQ(fast.lines, plain.lines);
   EXPECT_EQ(fast.runs, 2u);
   EXPECT_EQ(run(calls, true).runs, 2u);
   // A flag the refusal read changes: the object qualifies.
   closed->setFlag(SimObject::dynamicFieldAccess, true);
   EXPECT_EQ(run(calls, true).runs, 10u);
   // A method missing at first is defined later (a namespace change).
   expectRefusedUntil("return NcKindOpen.callsLater() SPC NcKindOpen.callsLater();",
                      "function NcKind::later(%this) { return %this.w; }", "7 7", 2);
   eval("NcKindClosed.delete(); NcKindOpen.delete();");
}

TEST_F(ScriptNumericCallsTest, AFunctionWhoseCodeCannotRunWholeIsTriedAgainWhenItsCodeChanges)
{
   // Making an object keeps a function's code off the internal code for good: its calls go straight
   // to the interpreter, until the name is given other code (redefined, or by a package).
   eval("function ncNever(%x) { %o = new SimObject(); %o.delete(); return %x + 1; }"
        "function NcNever::get(%this, %x) { %o = new SimObject(); %o.delete(); return %x + 1; }"
        "new ScriptObject(NcNeverOwner) { class = \"NcNever\"; };"
        "package ncNeverPackage { function ncNever(%x) { return %x * 3; } };");
   Namespace* methods = Namespace::findExisting(gInternTable->intern("NcNever"));
   ASSERT_TRUE(methods);
   const NamespaceEntry* method = methods->entryNamed(gInternTable->intern("get"));
   const NamespaceEntry* plain = Namespace::global()->entryNamed(gInternTable->intern("ncNever"));
   ASSERT_TRUE(plain && method);
   const char* calls = "return ncNever(4) SPC NcNeverOwner.get(4);";
   EXPECT_EQ(run(calls, false).result, "5 5");
   EXPECT_FALSE(plain->mNeverWhole || method->mNeverWhole);
   expectRefusedUntil(calls, "activatePackage(ncNeverPackage);", "12 5", 1);
   EXPECT_TRUE(plain->mNeverWhole && method->mNeverWhole);
   // Back to the function the package covered: still refused, and still right.
   eval("deactivatePackage(ncNeverPackage);");
   EXPECT_EQ(run(calls, true).runs, 0u);
   expectRefusedUntil(calls,
                      "function ncNever(%x) { return %x + 2; }"
                      "function NcNever::get(%this, %x) { return %x + 3; }",
                      "6 7", 2);
   EXPECT_FALSE(plain->mNeverWhole || method->mNeverWhole);
   // Code that cannot run whole once more.
   eval("function ncNever(%x) { %o = new SimObject(); %o.delete(); return %x; }");
   EXPECT_EQ(run(calls, true).result, "4 7");
   EXPECT_EQ(run(calls, true).runs, 1u);
   EXPECT_TRUE(plain->mNeverWhole);
   eval("NcNeverOwner.delete();");
}

TEST_F(ScriptNumericCallsTest, NamedObjectsShareAVerdictUnlessAMethodIsCalledOnThem)
{
   // Each named object has a namespace of its own; one that defines a method of its own gets it.
   eval("function NcNamed::weigh(%this, %k) { return %this.mass * %k + 1; }"
        "function NcNamed::size(%this) { return 1; }"
        "function NcNamed::sized(%this) { return %this.size() + %this.mass; }"
        "function NcNamedC::size(%this) { return 100; }"
        "new ScriptObject(NcNamedA) { class = \"NcNamed\"; mass = 0; };"
        "new ScriptObject(NcNamedB) { class = \"NcNamed\"; mass = 1; };"
        "new ScriptObject(NcNamedC) { class = \"NcNamed\"; mass = 2; };"
        "new ScriptObject(NcNamedD) { class = \"NcNamed\"; mass = 3; };");
   const char* weighs =
       "return NcNamedA.weigh(3) SPC NcNamedB.weigh(3) SPC NcNamedC.weigh(3) SPC NcNamedD.weigh(3);";
   const char* sizes =
       "return NcNamedA.sized() SPC NcNamedB.sized() SPC NcNamedC.sized() SPC NcNamedD.sized();";
   EXPECT_EQ(run(weighs, false).result, "1 4 7 10");
   EXPECT_EQ(run(sizes, false).result, "1 2 102 4");
   U32 resolutions = ScriptMachine::sResolutions;
   const Outcome weighed = run(weighs, true);
   EXPECT_EQ(weighed.result, "1 4 7 10");
   EXPECT_EQ(weighed.runs, 4u);
   EXPECT_EQ(ScriptMachine::sResolutions, resolutions + 1);
   resolutions = ScriptMachine::sResolutions;
   // The method called on the object reads its namespace: the objects whose namespaces define
   // nothing share their class's verdict, the one with a method of its own gets one of its own.
   const Outcome sized = run(sizes, true);
   EXPECT_EQ(sized.result, "1 2 102 4");
   EXPECT_EQ(sized.runs, 4u);
   EXPECT_EQ(ScriptMachine::sResolutions, resolutions + 2);
   // A method defined later where nothing was, and names made again under other classes (one
   // through a class that defines nothing): each call reaches what the interpreter reaches.
   eval("function NcNamedOther::sized(%this) { return -1; }"
        "linkNamespaces(\"NcNamedMid\", \"NcNamedOther\");");
   expectResultsAfterSteps(
       sizes,
       {
           {"function NcNamedA::size(%this) { return 50; }", "50 2 102 4"},
           {"NcNamedB.delete(); new ScriptObject(NcNamedB) { class = \"NcNamedOther\"; };", "50 -1 102 4"},
           {"NcNamedD.delete(); new ScriptObject(NcNamedD) { class = \"NcNamedMid\"; };", "50 -1 102 -1"},
           {"function NcNamedMid::sized(%this) { return 7; }", "50 -1 102 7"},
           {"NcNamedB.delete(); new ScriptObject(NcNamedB) { class = \"NcNamed\"; mass = 1; };",
            "50 2 102 7"},
       });
   eval("NcNamedA.delete(); NcNamedB.delete(); NcNamedC.delete(); NcNamedD.delete();");
}

TEST_F(ScriptNumericCallsTest, RefusalsOnPairsOfObjectsAreKeptForEachPairOfTheirKinds)
{
   // ncOlder calls a native method that is not a reading one on both its objects, which a whole run
   // does not make: each call is refused, on the kinds of both objects. Objects of three classes
   // make nine pairs of kinds.
   eval("function ncOlder(%a, %b) { return %a.getDeclarationLine() < %b.getDeclarationLine(); }"
        "function NcPairA::tag(%this) { return 1; }"
        "function NcPairB::tag(%this) { return 2; }"
        "function NcPairC::tag(%this) { return 3; }"
        "$ncPair0 = new ScriptObject() { class = \"NcPairA\"; };"
        "$ncPair1 = new ScriptObject() { class = \"NcPairB\"; };"
        "$ncPair2 = new ScriptObject() { class = \"NcPairC\"; };");
   const char* calls = "%r = 0; for (%k = 0; %k < 36; %k++)"
                       "   %r = %r * 2 % 1000003 + ncOlder($ncPair[%k % 3], $ncPair[%k / 3 % 3]);"
                       "return %r;";
   const std::string expected = run(calls, false).result;
   EXPECT_EQ(run(calls, true).result, expected);
   const U32 resolutions = ScriptMachine::sResolutions;
   const Outcome again = run(calls, true);
   EXPECT_EQ(again.result, expected);
   EXPECT_EQ(again.runs, 0u);
   EXPECT_EQ(ScriptMachine::sResolutions, resolutions);
   // A script method of that name in one class makes its pairs usable; the others stay refused.
   eval("function NcPairA::getDeclarationLine(%this) { return 1000000; }");
   const std::string changed = run(calls, false).result;
   EXPECT_NE(changed, expected);
   const Outcome later = run(calls, true);
   EXPECT_EQ(later.result, changed);
   EXPECT_GT(later.runs, 0u);
   eval("$ncPair0.delete(); $ncPair1.delete(); $ncPair2.delete();");
}

TEST_F(ScriptNumericCallsTest, UsablePairsOfKindsAreKeptWhereMethodsAreCalledOnThem)
{
   // ncRanked calls a method of the common parent on both its objects: the same callee for every
   // pair of kinds. ncTagged calls each class's own method, which a verdict kept for another pair
   // would get wrong unless each call takes its object's. Each pair is resolved once.
   eval("function NcRank::rank(%this) { return %this.r; }"
        "function NcRankA::tag(%this) { return 1; }"
        "function NcRankB::tag(%this) { return 2; }"
        "function NcRankC::tag(%this) { return 3; }"
        "function ncRanked(%a, %b) { return %a.rank() * 7 + %b.rank(); }"
        "function ncTagged(%a, %b) { return %a.tag() * 10 + %b.tag() + %a.rank(); }"
        "$ncRank0 = new ScriptObject() { class = \"NcRankA\"; r = 1; };"
        "$ncRank1 = new ScriptObject() { class = \"NcRankB\"; r = 2; };"
        "$ncRank2 = new ScriptObject() { class = \"NcRankC\"; r = 3; };"
        "linkNamespaces(\"NcRank\", \"ScriptObject\");"
        "linkNamespaces(\"NcRankA\", \"NcRank\");"
        "linkNamespaces(\"NcRankB\", \"NcRank\");"
        "linkNamespaces(\"NcRankC\", \"NcRank\");");
   const char* ranked = "%r = 0; for (%k = 0; %k < 36; %k++)"
                        "   %r = (%r * 13 + ncRanked($ncRank[%k % 3], $ncRank[%k / 3 % 3])) % 1000003;"
                        "return %r;";
   const char* tagged = "%r = \"\"; for (%k = 0; %k < 27; %k++)"
                        "   %r = %r SPC ncTagged($ncRank[%k % 3], $ncRank[%k / 3 % 3]);"
                        "return %r;";
   for (const char* calls : {ranked, tagged})
   {
      const std::string expected = run(calls, false).result;
      EXPECT_EQ(run(calls, true).result, expected) << calls;
      const U32 resolutions = ScriptMachine::sResolutions;
      const Outcome again = run(calls, true);
      EXPECT_EQ(again.result, expected) << calls;
      EXPECT_GT(again.runs, 0u) << calls;
      EXPECT_EQ(ScriptMachine::sResolutions, resolutions) << calls;
   }
   // A class's own method of that name, defined after the first calls, is called for its pairs.
   eval("function NcRankB::rank(%this) { return 100; }");
   const std::string changed = run(ranked, false).result;
   EXPECT_EQ(run(ranked, true).result, changed);
   EXPECT_EQ(run(ranked, true).result, changed);
   eval("$ncRank0.delete(); $ncRank1.delete(); $ncRank2.delete();");
}

TEST_F(ScriptNumericCallsTest, MethodCallsKeepACalleeForEachNamespaceOfTheirObjects)
{
   // A list of items of three classes, each answering worth() its own way (one through its parent);
   // ncValue runs whole on each in turn and ncSpread on pairs. Once each kind is resolved, no call
   // resolves again; each reaches its object's method however the classes alternate.
   eval("function NcWorth::worth(%this, %k) { return %this.base + %k; }"
        "function NcWorthA::worth(%this, %k) { return %this.base * 3; }"
        "function NcWorthB::worth(%this, %k) { return Parent::worth(%this, %k) - 1; }"
        "function NcWorthC::worth(%this, %k) { return %k % 4 + 100; }"
        "function ncValue(%item, %k) { return %item.worth(%k) * 2 + %item.getId() % 2; }"
        "function ncSpread(%a, %b, %k) { return ncValue(%a, %k) - %b.worth(%k); }"
        "linkNamespaces(\"NcWorth\", \"ScriptObject\");"
        "linkNamespaces(\"NcWorthA\", \"NcWorth\");"
        "linkNamespaces(\"NcWorthB\", \"NcWorth\");"
        "linkNamespaces(\"NcWorthC\", \"NcWorth\");"
        "for (%i = 0; %i < 7; %i++)"
        "   $ncWorth[%i] = new ScriptObject() { class = getWord(\"NcWorthA NcWorthB NcWorthC\", %i * 5 % 3);"
        " base = %i + 2; };");
   const char* calls = "%r = 0; for (%k = 0; %k < 42; %k++)"
                       "   %r = (%r * 11 + ncValue($ncWorth[%k % 7], %k)"
                       " + ncSpread($ncWorth[%k * 3 % 7], $ncWorth[%k % 5], %k)) % 1000003;"
                       "return %r;";
   const Outcome first = expectSameBothWaysResolvedOnce(calls);
   EXPECT_EQ(first.runs, 84u);
   // Redefined between calls, overridden by a package (then no more), and a namespace linked anew
   // under one class: every call reaches what the interpreter reaches.
   expectEachChangeReached(calls,
                           {
                               "function NcWorthC::worth(%this, %k) { return -%k; }",
                               "package NcWorthPackage { function NcWorthA::worth(%this, %k) { return 7; } };"
                               "activatePackage(NcWorthPackage);",
                               "deactivatePackage(NcWorthPackage);",
                               "function NcWorthLate::worth(%this, %k) { return %this.base * 100; }"
                               "linkNamespaces(\"NcWorthLate\", \"NcWorth\");"
                               "linkNamespaces(\"NcWorthB\", \"NcWorthLate\");",
                           },
                           first.result, 84);
   eval("for (%i = 0; %i < 7; %i++) $ncWorth[%i].delete();");
}

TEST_F(ScriptNumericCallsTest, BreakpointsInAnyKindsCalleeKeepRunsOut)
{
   // A breakpoint armed in the callee of one class, after a run on an object of another class was
   // the last resolved: a run on the first class's object, found among the kept kinds, stays out.
   StrongRefPtr<CodeBlock> code = new CodeBlock();
   code->compileAndRun("ncpick.cs",
                       "function NcPickA::pick(%this) { return 1; }\n"
                       "function ncPicked(%item) { return %item.pick() * 5; }\n"
                       "function NcPickB::pick(%this)\n"
                       "{ return 2; }\n",
                       false);
   eval("$ncPickA = new ScriptObject() { class = \"NcPickA\"; };"
        "$ncPickB = new ScriptObject() { class = \"NcPickB\"; };");
   EXPECT_EQ(run("return ncPicked($ncPickB);", true).runs, 1u);
   EXPECT_EQ(run("return ncPicked($ncPickA);", true).runs, 1u);
   ASSERT_TRUE(code->armBreakpointAtLine(4));
   const Outcome armed = run("return ncPicked($ncPickB);", true);
   EXPECT_EQ(armed.result, "10");
   EXPECT_EQ(armed.runs, 0u);
   code->disarmBreakpointAtLine(4);
   EXPECT_EQ(run("return ncPicked($ncPickB) SPC ncPicked($ncPickA);", true).runs, 2u);
   code->unlinkLoaded();
   eval("$ncPickA.delete(); $ncPickB.delete();");
}

TEST_F(ScriptNumericCallsTest, KeptKindsOfObjectsOfSeveralClassesAreFoundByTheirNamespaces)
{
   // ncDuel calls methods on both objects: sixteen pairs of classes (each defining a method of its
   // own), each its own set of kinds. A named object (a namespace of its own under its class that
   // defines nothing) shares its class's; no object at all (refused) is a kind of its own.
   eval(
       "function NcDuel::power(%this, %k) { return %this.might * 2 + %k % 5; }"
       "function ncDuel(%a, %b, %k) { return %a.power(%k) - %b.power(%k) + %a.getId() % 3 - %b.getId() % 3; }"
       "linkNamespaces(\"NcDuel\", \"ScriptObject\");"
       "for (%c = 0; %c < 4; %c++) linkNamespaces(\"NcDuel\" @ %c, \"NcDuel\");"
       "function NcDuel0::tag(%this) {} function NcDuel1::tag(%this) {}"
       "function NcDuel2::tag(%this) {} function NcDuel3::tag(%this) {}"
       "for (%i = 0; %i < 8; %i++)"
       "   $ncDuel[%i] = new ScriptObject() { class = \"NcDuel\" @ %i % 4; might = %i * 3 % 7; };"
       "$ncDuelNamed = new ScriptObject(NcDuelNamed) { class = \"NcDuel2\"; might = 9; };");
   const char* duels = "%r = 0; for (%k = 0; %k < 160; %k++)"
                       "   %r = (%r * 7 + ncDuel($ncDuel[%k % 8], $ncDuel[%k * 5 / 8 % 8], %k)) % 1000003;"
                       "return %r;";
   const char* mixed = "%r = 0; for (%k = 0; %k < 60; %k++)"
                       "   %r = (%r * 7 + ncDuel($ncDuel[%k % 8], %k % 3 ? $ncDuel[%k % 5] : %k % 2 ?"
                       " $ncDuelNamed : \"\", %k)) % 1000003;"
                       "return %r;";
   for (const char* calls : {duels, mixed})
      expectSameBothWays(calls, calls);
   const U32 resolutions = ScriptMachine::sResolutions;
   const U32 checked = ScriptMachine::sKindSetsChecked;
   const Outcome again = run(duels, true);
   EXPECT_EQ(again.runs, 160u);
   EXPECT_EQ(ScriptMachine::sResolutions, resolutions);
   // At most one set checked per call (none where the last verdict holds), not a walk of sixteen.
   EXPECT_LE(ScriptMachine::sKindSetsChecked - checked, again.runs);
   EXPECT_GT(ScriptMachine::sKindSetsChecked - checked, 0u);
   // A class's own method defined, a package overriding the parent's and namespaces linked anew
   // after the sets were kept: each call reaches what the interpreter reaches.
   expectEachChangeReached(duels,
                           {
                               "function NcDuel3::power(%this, %k) { return 50; }",
                               "package NcDuelPackage { function NcDuel::power(%this, %k) { return %k; } };"
                               "activatePackage(NcDuelPackage);",
                               "deactivatePackage(NcDuelPackage);",
                               "function NcDuelLate::power(%this, %k) { return -%k; }"
                               "linkNamespaces(\"NcDuelLate\", \"NcDuel\");"
                               "linkNamespaces(\"NcDuel0\", \"NcDuelLate\");",
                           },
                           again.result);
   eval("for (%i = 0; %i < 8; %i++) $ncDuel[%i].delete(); $ncDuelNamed.delete();");
}

TEST_F(ScriptNumericCallsTest, ReadingNativeMethodsOnParameterObjectsAreCalledFromTheRun)
{
   eval("function ncBefore(%a, %b) { if (%a.next != %b.next) return %a.next < %b.next;"
        " return %a.getId() < %b.getId(); }"
        "function ncAbout(%a, %s) { return %a.getClassName() @ %a.isMemberOfClass(\"SimSet\")"
        " @ %a.isMemberOfClass(\"ScriptObject\") @ %a.getName() @ %a.getInternalName()"
        " @ %s.getCount() @ (%s.getObject(1) == %a) @ %s.getObjectIndex(%a) @ %s.isMember(%a)"
        " @ (%a.getGroup() == 0) @ %a.getId() - %a @ %a.isMethod(\"getId\") @ %a.isMethod(\"ncNone\")"
        " @ isObject(%a) @ isObject(%a.next) @ nameToID(%a.getName()) - %a; }"
        "$ncOrder0 = new ScriptObject(NcOrderNamed) { class = \"NcOrderA\"; next = 4; internalName = \"in\"; "
        "};"
        "$ncOrder1 = new ScriptObject() { class = \"NcOrderB\"; next = 4; };"
        "$ncOrder2 = new ScriptObject() { class = \"NcOrderC\"; next = 3; };"
        "$ncOrderSet = new SimSet();"
        "$ncOrderSet.add($ncOrder0); $ncOrderSet.add($ncOrder1);");
   const char* ordered =
       "%r = 0; for (%k = 0; %k < 36; %k++)"
       "   %r = %r * 2 % 1000003 + ncBefore($ncOrder[%k % 3], $ncOrder[%k / 3 % 3]);"
       "return %r SPC ncAbout($ncOrder0, $ncOrderSet) SPC ncAbout(NcOrderNamed, $ncOrderSet)"
       " SPC ncAbout($ncOrder1, $ncOrderSet) SPC ncAbout($ncOrder2, $ncOrderSet)"
       " SPC ncAbout($ncOrderSet, $ncOrderSet);";
   const Outcome fast = expectSameBothWaysResolvedOnce(ordered);
   EXPECT_GE(fast.runs, 41u);
   // A script method or a package's function of that name, a namespace linked under one class or
   // an object deleted after the first calls: each call reaches what the interpreter reaches.
   const char* changes[] = {
       "function NcOrderB::getId(%this) { return -%this.next; }",
       "package NcOrderPackage { function SimObject::getId(%this) { return %this.next * 3; } };"
       "activatePackage(NcOrderPackage);",
       "deactivatePackage(NcOrderPackage);",
       "function NcOrderLate::getClassName(%this) { return \"Late\"; }"
       "linkNamespaces(\"NcOrderLate\", \"ScriptObject\"); linkNamespaces(\"NcOrderC\", \"NcOrderLate\");",
       "$ncOrder1.delete();",
   };
   for (const char* change : changes)
   {
      eval(change);
      EXPECT_NE(expectSameBothWays(ordered, change).result, fast.result) << change;
   }
   // Changes in the middle of a run of calls: a package activated and deactivated, an object
   // (named, so that the warnings name it alike both ways) deleted.
   eval("function ncOrderSwitch(%k) { if (%k == 9) activatePackage(NcOrderPackage);"
        " if (%k == 20) deactivatePackage(NcOrderPackage); }"
        "$ncOrder1 = new ScriptObject() { class = \"NcOrderB\"; next = 4; }; $ncOrder2 = \"NcOrderGone\";");
   const char* switching = "new ScriptObject(NcOrderGone) { class = \"NcOrderC\"; next = 3; };"
                           "%r = 0; for (%k = 0; %k < 36; %k++) { ncOrderSwitch(%k);"
                           "   %r = %r * 2 % 1000003 + ncBefore($ncOrder[%k % 3], $ncOrder[%k / 3 % 3]);"
                           "   if (%k == 27) $ncOrder2.delete(); }"
                           "return %r;";
   expectSameBothWays(switching, "switching");
   eval("$ncOrder0.delete(); $ncOrder1.delete(); $ncOrderSet.delete();");
}

TEST_F(ScriptNumericCallsTest, GlobalArrayElementsInFunctionsMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       // Loads and stores by a whole index; a missing element (which warns), texts in a number slot,
       // indices that select by the joined name: negative, fractional, a text, past the arrays' range.
       {"function ncFill(%n) { for (%i = 0; %i < %n; %i++) $ncArr[%i] = %i * 2; return $ncArr[%n - 1]; }"
        "function ncSumArr(%n) { %s = 0; for (%i = 0; %i < %n; %i++) %s += $ncArr[%i]; return %s; }"
        "function ncAt(%k) { return $ncArr[%k] + 1; }"
        "function ncBits(%k) { return $ncArr[%k] | 0; }"
        "function ncPut(%k, %v) { $ncArr[%k] = %v + 0; $ncInt[%k] = %v | 0; return $ncArr[%k] * 2 + "
        "$ncInt[%k]; }",
        "deleteVariables(\"$ncArr*\"); deleteVariables(\"$ncInt*\");"
        "echo(ncFill(10) SPC ncSumArr(10) SPC ncSumArr(12));"
        "$ncArr[3] = \"abc\"; $ncArr[4] = \"2.5x\"; $ncArr[5] = 1.25; echo(ncSumArr(6) SPC ncBits(4));"
        "echo(ncAt(-1) SPC ncAt(1.5) SPC ncAt(\"x\") SPC ncAt(2000000) SPC ncAt(\"07\"));"
        "echo(ncPut(\"k\", 3) SPC ncPut(-2, 4) SPC ncPut(2.5, 1) SPC ncPut(11, 6));"
        "echo($ncArrk SPC $ncArr[-2] SPC $ncArr[2.5] SPC $ncArr[11] SPC $ncInt[11] SPC $ncIntk);"
        "return ncSumArr(5);"},
       // Indices passed as texts: whole numbers' (found by number), and texts that only look like one.
       {"", "echo(ncAt(\"3\") SPC ncAt(\"-0\") SPC ncAt(\"-1\") SPC ncAt(\"16777216\") SPC ncAt(\" 2\"));"
            "echo(ncPut(\"4\", 5) SPC ncPut(\"04\", 6) SPC ncPut(\"0\", 7) SPC $ncArr4 SPC $ncArr04);"
            "export(\"$ncArr*\"); return ncSumArr(\"5\");"},
       // A function reading elements from a loop that changes them with eval and deleteVariables
       // (a function calls no built-in itself): each read finds its element again.
       {"function ncEvRead(%k) { return $ncEv[%k] * 2 + 1; }",
        "$ncEv[0] = 3; $ncEv[1] = 4; %t = 0; for (%i = 0; %i < 8; %i++) { %t = %t * 3 + ncEvRead(%i % 2);"
        "if (%i == 2) eval(\"$ncEv[1] = \\\"7x\\\";\"); if (%i == 4) deleteVariables(\"$ncEv*\");"
        "if (%i == 6) $ncEv[0] = 0.5; } echo(%t); return %t;"},
       // Constant indices and indices the function computes: whole numbers of the float and the
       // integer work, and those that select by the joined name (a fraction, negative, -0, past the
       // arrays' range); an index made by a choice and by another element; a missing element.
       {"function ncHeads(%k) { $ncArr[0] = %k; $ncArr[%k + 1] = %k * 3; $ncInt[(%k - 1) >> 1] = %k | 4;"
        "return $ncArr[0] + $ncArr[%k + 1] * 2 + $ncInt[(%k - 1) >> 1] + $ncArr[%k % 3]; }"
        "function ncOdd(%k) { $ncArr[%k * 0.5] = 1; $ncArr[%k - 10] = 2; $ncArr[(0 - %k) * 0] = 3;"
        "$ncArr[%k * 10000000] = 4; $ncInt[(%k - 5) | 0] = 5; return $ncArr[%k * 0.5] + $ncArr[%k - 10] + "
        "$ncArr[(0 - %k) * 0] * 10 + $ncArr[%k * 10000000] + $ncInt[(%k - 5) | 0]; }"
        "function ncPick(%k, %c) { return $ncArr[(%c ? %k : %k + 1) + 0] + $ncArr[$ncArr[%k] + 0] + "
        "$ncGap[%k + 100]; }",
        "deleteVariables(\"$ncArr*\"); deleteVariables(\"$ncInt*\"); deleteVariables(\"$ncGap*\");"
        "echo(ncHeads(1) SPC ncHeads(4) SPC ncHeads(2.5) SPC ncHeads(\"x\"));"
        "echo(ncOdd(1) SPC ncOdd(3) SPC ncPick(1, 1) SPC ncPick(1, 0) SPC ncPick(0, 1));"
        "$ncArr[0] = \"4x\"; echo(ncPick(0, 0)); export(\"$ncArr*\"); export(\"$ncInt*\"); return "
        "ncHeads(3);"},
       {"", "echo(ncOdd(2));"},
       {"", "$ncArr[1] = 2; $ncArr[2] = 1; echo(ncPick(1, 0));"},
       // The same elements changed by eval and deleteVariables between the calls.
       {"function ncEvHead(%k) { return $ncEv[0] * 3 + $ncEv[%k + 1] + $ncEv[(%k + 1) | 0]; }",
        "$ncEv[0] = 3; $ncEv[1] = 4; %t = 0; for (%i = 0; %i < 8; %i++) { %t = %t * 3 + ncEvHead(%i % 2 - 1);"
        "if (%i == 2) eval(\"$ncEv[1] = \\\"7x\\\";\"); if (%i == 4) deleteVariables(\"$ncEv*\");"
        "if (%i == 6) $ncEv[0] = 0.5; } echo(%t); return %t;"},
       // A constant index that is no whole number names a plain global ("$ncArrx", "$ncArr01");
       // one that joins into an element's name ("$ncArrx1" is $ncArrx[1]) is left to the interpreter.
       {"function ncNamed() { return $ncArr[\"x\"] + $ncArr[\"01\"]; }",
        "$ncArrx = 2; $ncArr01 = \"3x\"; echo(ncNamed());"},
       {"function ncNamedDigit() { return $ncArr[\"x1\"] + 1; }", "$ncArrx[1] = 4; echo(ncNamedDigit());",
        false},
   });
}

TEST_F(ScriptNumericCallsTest, GlobalElementsIndexedByACallsTextInFunctionsMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       // Read as a number, tested, compared as a text, copied into a local, stored and stepped by a
       // native call's text: whole numbers and texts written otherwise ("01", "", "1.5"), a
       // missing element (which warns), a nested call, an index the arguments' locals make.
       {"function ncCallRead(%t, %n) { %s = 0; for (%k = 1; %k <= %n; %k++) if ($ncByCall[getSubStr(%t, "
        "0, %k)]) %s = %s * 10 + $ncByCall[getSubStr(%t, 0, %k)]; return %s; }"
        "function ncCallText(%t) { %w = $ncByCall[getWord(%t, 1)]; if ($ncByCall[getWord(%t, 0)] $= "
        "\"ant\") return %w @ \"!\"; return %w; }"
        "function ncCallPut(%t, %v) { $ncByCall[getWord(%t, 0)] = %v * 2; $ncByCall[getWord(%t, 1)] += "
        "%v; return $ncByCall[getSubStr(getWord(%t, 2), 1, 2)] + 0; }",
        "deleteVariables(\"$ncByCall*\"); $ncByCall[\"a\"] = 1; $ncByCall[\"ab\"] = 2; $ncByCall[1] = 3;"
        "$ncByCall[\"01\"] = \"ant\"; $ncByCall[\"\"] = \"none\"; $ncByCall[\"1.5\"] = 4;"
        "echo(ncCallRead(\"abc\", 3) SPC ncCallRead(\"1x\", 2) SPC ncCallRead(\"\", 2));"
        "echo(ncCallText(\"01 1.5\") SPC ncCallText(\"1 01\") SPC ncCallText(\"zz\") @ \"|\");"
        "echo(ncCallPut(\"2 x 1ab\", 3) SPC ncCallPut(\"01 2 x\", 0.5) SPC ncCallPut(\"\", 1));"
        "export(\"$ncByCall*\"); return ncCallRead(\"ab\", 2);"},
       // A recursion on the rest of a text, memoised in elements keyed by it.
       {"function ncSplits(%t) { if (%t $= \"\") return 1; %m = $ncMemo[%t]; if (%m !$= \"\") return %m;"
        "%w = 0; %l = strlen(%t); for (%k = 1; %k <= 2 && %k <= %l; %k++) if ($ncPart[getSubStr(%t, 0, "
        "%k)]) %w += ncSplits(getSubStr(%t, %k, %l - %k)); $ncMemo[%t] = %w; return %w; }",
        "deleteVariables(\"$ncMemo*\"); $ncPart[\"a\"] = 1; $ncPart[\"b\"] = 1; $ncPart[\"ab\"] = 1;"
        "$ncPart[\"ba\"] = 1; echo(ncSplits(\"abab\") SPC ncSplits(\"ababa\") SPC ncSplits(\"abc\"));"
        "return ncSplits(\"abba\");"},
   });
}

TEST_F(ScriptNumericCallsTest, GlobalElementsIndexedByAFieldsTextInFunctionsMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       // Number loads and stores by the text of a field of a parameter's object or of %this: whole
       // numbers, texts written otherwise ("01", "", "x", 1.5, -1), a field no object has, an
       // element missing (which warns), a field changed between the calls.
       {"function ncNear(%u, %r) { %gap = %u.place - $ncSide[%u.side]; return %gap * %gap <= %r * %r; }"
        "function ncShoot(%u) { %u.ammo--; $ncSide[%u.side] = ($ncSide[%u.side] * 5 + 3) % 41;"
        "$ncSide[%u.gone] = $ncSide[%u.gone] + 1; return %u.ammo; }"
        "function RPSideThing::own(%this) { $ncSide[%this.side] = $ncSide[%this.side] * 2 + %this.place;"
        "return $ncSide[%this.side] | 0; }",
        "deleteVariables(\"$ncSide*\"); $ncSide[0] = 4; $ncSide[\"x\"] = 2; $ncSide[\"01\"] = 7;"
        "%r = \"\"; for (%j = 0; %j < 6; %j++) { %u = new ScriptObject() { class = \"RPSideThing\";"
        "side = getWord(\"0 x 01 1.5 -1 3\", %j); place = 5; ammo = 3; };"
        "%r = %r SPC ncNear(%u, 3) SPC ncShoot(%u) SPC ncNear(%u, 2) SPC %u.own(); %u.side = \"\";"
        "%r = %r SPC ncShoot(%u) SPC %u.own(); %u.delete(); } echo(%r); export(\"$ncSide*\");"
        "return $ncSide[\"\"];"},
   });
}

TEST_F(ScriptNumericCallsTest, ElementsIndexedByAnotherElementsOrAFieldsTextRunWhole)
{
   expectSameOutcome({
       // Steps, stores, loads, text copies, text tests and returns of elements whose index is the
       // text of another element (of one index by a local or a constant, of two, of a local
       // array): texts, numbers written otherwise ("01", 1.5), an index element missing.
       {"function ncSaid(%n) { $ncSaid[$ncWho[%n]]++; $ncSaid[$ncWho[%n]] += %n; "
        "$ncSaid[$ncWho[0]] = $ncSaid[$ncWho[0]] * 2 + 1; %t = $ncSaid[$ncWho[%n]]; "
        "if ($ncName[$ncWho[%n]] $= \"smith\") %t = %t + 100; $ncName[$ncGrid[%n, 1]] = %t + 1; "
        "%a[$ncWho[%n]] = %t * 2; return %a[$ncWho[%n]] + $ncSaid[%a[$ncWho[%n]]] + $ncName[$ncGrid[%n, 1]]; "
        "}"
        "function ncSaidText(%n) { return $ncName[$ncWho[%n]]; }",
        "deleteVariables(\"$ncSaid*\"); deleteVariables(\"$ncName*\");"
        "$ncWho[0] = \"Guard\"; $ncWho[1] = \"Smith\"; $ncWho[2] = \"01\"; $ncWho[3] = 1.5;"
        "$ncName[\"Smith\"] = \"smith\"; $ncGrid[1, 1] = \"g\"; $ncGrid[2, 1] = 1;"
        "%r = \"\"; for (%i = 0; %i < 6; %i++) %r = %r SPC ncSaid(%i % 5) SPC ncSaidText(%i % 5); echo(%r);"
        "export(\"$ncSaid*\"); export(\"$ncName*\"); return ncSaid(9);"},
       // Steps, stores and loads by the text of a field of a parameter's object or of %this: a field
       // no object has, one changed between the calls.
       {"function ncMade(%o, %k) { $ncMade[%o.output] += %k; $ncMade[%o.output]++; %t = $ncMade[%o.output];"
        "return %t; }"
        "function RPMadeThing::finish(%this, %k) { $ncMade[%this.output] -= %k; %t = $ncMade[%this.output];"
        "return %t + $ncMade[%this.gone]; }",
        "deleteVariables(\"$ncMade*\"); %o = new ScriptObject() { class = \"RPMadeThing\"; output = "
        "\"sword\"; };"
        "%r = ncMade(%o, 2) SPC %o.finish(1) SPC ncMade(%o, 3); %o.output = 01; %r = %r SPC ncMade(%o, 4) "
        "SPC "
        "%o.finish(2); %o.output = \"\"; %r = %r SPC ncMade(%o, 5); %o.delete(); echo(%r); "
        "export(\"$ncMade*\"); return $ncMade[\"\"];"},
   });
}

TEST_F(ScriptNumericCallsTest, GlobalElementCopiesInFunctionsMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       // Texts, whole numbers, floats as six digits write them, a missing source (which warns and
       // copies the empty text), an element copied onto itself, indices by the joined name.
       {"function ncCopy(%i, %j) { $ncTo[%j] = $ncFrom[%i]; $ncFrom[%j] = $ncFrom[%j]; return $ncTo[%j] + 0; "
        "}"
        "function ncCopyAll(%n) { for (%k = 0; %k < %n; %k++) $ncTo[%k] = $ncFrom[%k]; return %n; }",
        "deleteVariables(\"$ncTo*\"); deleteVariables(\"$ncFrom*\");"
        "$ncFrom[0] = \"text\"; $ncFrom[1] = 7; $ncFrom[2] = 1 / 3; $ncFrom[3] = \"007\"; $ncFrom[4] = 2.5;"
        "echo(ncCopyAll(6) SPC $ncTo[0] SPC $ncTo[1] SPC $ncTo[2] SPC $ncTo[3] SPC $ncTo[4] @ \"|\" @ "
        "$ncTo[5]);"
        "echo(ncCopy(1, \"x\") SPC ncCopy(-1, 2.5) SPC ncCopy(4, 9) SPC $ncTox SPC $ncTo[2.5] @ \"|\" SPC "
        "$ncTo[9]);"
        "echo($ncTo[2] * 3 SPC ncCopy(2, 2) * 3); return ncCopy(3, 3);"},
       // Arrays longer than the entries lent at once, so that elements are read and stored both bare
       // and through entries: whole numbers, fractions, texts.
       {"function ncBig(%n) { for (%i = 0; %i < %n; %i++) { $ncBigA[%i] = %i * 3; $ncBigF[%i] = %i / 4;"
        "$ncBigB[%i] = $ncBigA[%i]; %j = %n - %i - 1; $ncBigC[%j] = $ncBigB[%i]; $ncBigG[%i] = $ncBigF[%i]; }"
        "%s = 0; for (%i = 0; %i < %n; %i++) { %s = (%s + $ncBigC[%i] * (%i % 7) + $ncBigG[%i]) % 1000003;"
        "%t = $ncBigC[%i]; $ncBigA[%i] = %t; } return %s; }",
        "deleteVariables(\"$ncBig*\"); echo(ncBig(20000) SPC $ncBigC[3] SPC $ncBigB[19999] SPC $ncBigG[7]);"
        "$ncBigB[7] = 2.5; $ncBigA[8] = \"-3\"; $ncBigF[9] = \"text\"; echo(ncBig(18000) SPC $ncBigA[8] SPC "
        "$ncBigG[9] SPC $ncBigC[19999]); return $ncBigC[0] SPC $ncBigB[100] SPC $ncBigG[19998];"},
       // Copies from and into elements of constant and computed indices and plain globals: the
       // element copied into itself, indices that select by the joined name, a missing source.
       {"function ncTop(%k) { %t = $ncFrom[0]; $ncTop = $ncFrom[0]; $ncTo[1] = %k; $ncTo[2] = $ncFrom[%k + "
        "1];"
        "$ncTo[3] = $ncFrom[(%k + 1) | 0]; %u = $ncFrom[%k * 0.5]; $ncLast = %t; $ncFrom[0] = $ncFrom[0];"
        "$ncTo[0] = $ncTop; return %t + %u * 2 + $ncTop; }",
        "deleteVariables(\"$ncTo*\"); deleteVariables(\"$ncFrom*\"); deleteVariables(\"$ncTop\");"
        "echo(ncTop(1)); $ncFrom[0] = \"text\"; $ncFrom[1] = 1 / 3; $ncFrom[2] = 7; $ncFrom[\"0.5\"] = 2.5;"
        "echo(ncTop(0) SPC ncTop(1) SPC ncTop(-1) SPC ncTop(\"x\")); export(\"$ncTo*\"); export(\"$ncTop\");"
        "export(\"$ncLast\"); return ncTop(2);"},
       // Locals copied into locals and elements and back: texts, whole numbers, floats, a missing
       // element read into a local.
       {"function ncLocals(%a, %i) { %b = %a; %c = %b; $ncTo[%i] = %c; %d = $ncTo[%i]; %e = $ncFrom[%i];"
        "$ncFrom[%i] = %a; return %d + %e + %b * 2 + $ncFrom[%i]; }"
        "function ncSwap(%x, %y) { %t = %x; %x = %y; %y = %t; return %x - %y; }",
        "deleteVariables(\"$ncTo*\"); deleteVariables(\"$ncFrom*\"); $ncFrom[2] = \"4x\";"
        "echo(ncLocals(\"7\", 1) SPC ncLocals(1 / 3, 2) SPC ncLocals(\"text\", \"k\") SPC ncLocals(2.5, -1));"
        "echo($ncTo[1] SPC $ncTo[2] SPC $ncTok SPC $ncFrom[2] SPC $ncFrom[-1]);"
        "echo(ncSwap(3, 10) SPC ncSwap(\"a\", 0.5)); return ncLocals(12, 3);"},
   });
}

TEST_F(ScriptNumericCallsTest, RowsOfElementsByATextFirstIndexAreNamedOncePerText)
{
   // A whole run reading and storing `$ncR[%k, %i]` with %k a text: the rows are the ones the
   // joined names select (a spelling in other letter case, the empty text, "01", a text too long
   // to be kept), each text's row named once however many elements of it are read.
   const char* functions =
       "function ncRowPut(%k, %n) { for (%i = 0; %i < %n; %i++) $ncR[%k, %i] = %i * 2 + strlen(%k); "
       "return $ncR[%k, 1]; }"
       "function ncRowSum(%k, %n) { %s = 0; for (%i = 0; %i < %n; %i++) %s = %s + $ncR[%k, %i]; return %s; }";
   expectSameOutcome({
       {functions,
        "deleteVariables(\"$ncR*\"); echo(ncRowPut(\"ab\", 4) SPC ncRowPut(\"\", 3) SPC ncRowPut(\"01\", 2));"
        "echo(ncRowSum(\"AB\", 5) SPC ncRowSum(\"ab\", 4) SPC ncRowSum(\"\", 3) SPC ncRowSum(\"1\", 2));"
        "echo(ncRowPut(\"a long text that is not kept\", 3) SPC ncRowSum(\"a long text that is not kept\", "
        "3));"
        "echo($ncRab_3 SPC $ncR_2 SPC $ncR01_1); export(\"$ncR*\"); return ncRowSum(\"ab\", 3);"},
   });
   EXPECT_EQ(refusalOf("ncRowSum"), "");
   struct Case
   {
      const char* call;
      U32 named;
   };
   for (const Case& c : std::vector<Case>{{"ncRowSum(\"zz\", 40);", 1},
                                          {"ncRowSum(\"zz\", 40);", 0},
                                          {"ncRowSum(\"yy\", 40);", 1},
                                          {"ncRowSum(\"a long text that is not kept\", 40);", 40}})
   {
      const U32 before = ScriptMachine::sJoinedTextRowsNamed;
      const Outcome outcome = run(c.call, true);
      EXPECT_EQ(outcome.runs, 1u) << c.call;
      EXPECT_EQ(ScriptMachine::sJoinedTextRowsNamed - before, c.named) << c.call;
   }
   eval("deleteVariables(\"$ncR*\");");
}

TEST_F(ScriptNumericCallsTest, GlobalElementsByAPlainGlobalsTextInFunctionsMatchTheInterpreter)
{
   // A tally of new keys at a counter the function steps (`$keys[$count] = %name;`), and texts (a
   // local's, a constant, a call's result) and numbers stored and read back by a plain global the
   // caller sets: whole numbers and their texts, a fraction, the empty text, keys alike but for
   // case, a key ending in digits that names an element of "$ngKeysb", a leading zero, and a
   // missing global (which warns, the empty key). Every call the interpreter makes runs whole: the
   // two tallies and each ngPut.
   eval("$Con::warnUndefinedVariables = true;");
   eval("function ngTally(%name) { if ($ngCount[%name] $= \"\") { $ngKeys[$ngKeyCount] = %name; "
        "$ngKeyCount++; $ngCount[%name] = 0; } $ngCount[%name] += 1; return $ngKeyCount; }"
        "function ngTallyAll(%n) { for (%i = 0; %i < %n; %i++) { %k = \"k\" @ %i % 5; ngTally(%k); } "
        "return $ngKeyCount; }"
        "function ngName(%v) { return \"n\" @ %v; }"
        "function ngPut(%v) { %t = $ngKeys[$ngAt]; $ngKeys[$ngAt] = %v; $ngMark[$ngAt] = \"m\"; "
        "$ngCall[$ngAt] = ngName(%v); $ngNum[$ngAt] = %v * 2; %u = $ngKeys[$ngAt]; "
        "return %t @ \"/\" @ %u @ \"/\" @ $ngNum[$ngAt] + 1; }");
   const Outcome fast = expectSameBothWays(
       "deleteVariables(\"$ng*\"); $ngKeyCount = 0; echo(ngTallyAll(12) SPC $ngKeys[0] SPC $ngKeys4 SPC "
       "$ngCount[\"k2\"]); $ngKeysb[1] = \"other\"; %line = \"\"; for (%j = 0; %j < 9; %j++) { $ngAt = "
       "getWord(\"1 x 2.5 Ab aB b1 007\", %j); if (%j == 1) $ngAt = \"1\"; if (%j == 7) $ngAt = \"\"; "
       "if (%j == 8) deleteVariables(\"$ngAt\"); %line = %line SPC ngPut(%j); } echo(%line);"
       "echo($ngKeys1 SPC getVariable(\"$ngKeys2.5\") SPC $ngKeysAB SPC $ngKeysb1 SPC $ngKeysb[1] SPC "
       "$ngKeys007 SPC $ngKeys SPC $ngMark SPC $ngCallab SPC $ngNum1); return ngTallyAll(3);",
       "tally and keys");
   EXPECT_EQ(fast.result, "5");
   EXPECT_EQ(fast.runs, 11u);
   EXPECT_NE(std::find(fast.lines.begin(), fast.lines.end(), "1 2 4 5 5 6 8 m n4 2"), fast.lines.end());
}

TEST_F(ScriptNumericCallsTest, GlobalElementsPassedAndStoredAtComputedIndicesInFunctionsMatchTheInterpreter)
{
   // An insertion sort of keys by their counts (`csBefore(%key, $csKeys[%j])`, `$csKeys[%j + 1] =
   // $csKeys[%j];`), and texts stored at indices the words compute: a local's, a constant, a plain
   // global's and an element's texts, at whole numbers of the float and the integer work and at
   // indices that select by the joined name (a fraction, negative, -0, past the arrays' range).
   // Elements passed by a local and a constant: whole numbers, a fraction, texts, "1" against
   // "1.0" as the index's text, a missing element (which warns and passes the empty text), and an
   // element read after, and before, a call in the arguments stores into it, and one passed last
   // to a function that stores into it before it reads its parameter. Every call the interpreter
   // makes runs whole.
   eval("$Con::warnUndefinedVariables = true;");
   eval("function csBefore(%a, %b) { %x = $csCount[%a]; %y = $csCount[%b]; if (%x != %y) return %x > %y;"
        "return strcmp(%a, %b) < 0; }"
        "function csSort(%n) { for (%i = 1; %i < %n; %i++) { %key = $csKeys[%i]; %j = %i - 1;"
        "while (%j >= 0 && csBefore(%key, $csKeys[%j])) { $csKeys[%j + 1] = $csKeys[%j]; %j--; }"
        "$csKeys[%j + 1] = %key; } return $csKeys[0]; }"
        "function csPut(%k, %v) { $csAt[%k * 2] = %v; $csAt[(%k + 1) | 0] = \"c\"; $csAt[%k - 0.5] = $csG;"
        "$csAt[%k - 10] = $csAt[%k * 2]; $csAt[(0 - %k) * 0] = %v; $csAt[%k * 10000000] = %k;"
        "return $csAt[%k * 2] @ \"/\" @ $csAt[(%k + 1) | 0]; }"
        "function csJoin(%a, %b, %c) { return %a @ \"|\" @ %b @ \"|\" @ %c; }"
        "function csSet(%k) { $csAt[%k] = \"set\" @ %k; return %k; }"
        "function csPass(%k) { return csJoin($csAt[%k], $csAt[0], csSet(%k)) SPC csJoin(csSet(%k + 1), "
        "$csAt[%k + 1], $csAt[\"3\"]) SPC csChange($csAt[1]) SPC strlen($csAt[%k]) SPC $csAt[1]; }"
        "function csChange(%v) { $csAt[1] = \"was\" @ %v; return %v; }");
   const Outcome fast = expectSameBothWays(
       "deleteVariables(\"$cs*\"); %names = \"mi ka lo ra zu ka2 te\"; %counts = \"3 5 3 1 5 0 3\";"
       "for (%i = 0; %i < 7; %i++) { $csKeys[%i] = getWord(%names, %i); $csCount[$csKeys[%i]] = "
       "getWord(%counts, %i); } echo(csSort(7)); %line = \"\"; for (%i = 0; %i < 7; %i++) %line = %line SPC "
       "$csKeys[%i]; echo(%line); $csG = 1 / 3; echo(csPut(1, \"one\") SPC csPut(2.5, 7) SPC csPut(\"x\", "
       "\"007\")); echo($csAt2 SPC $csAt[2] SPC getVariable(\"$csAt0.5\") SPC getVariable(\"$csAt-9\") SPC "
       "getVariable(\"$csAt-0\") SPC "
       "$csAt10000000 SPC $csAt5 SPC $csAt[3] SPC isDefined(\"$csAt4\") SPC isDefined(\"$csAt6\"));"
       "$csAt[1] = 2.5; $csAt[\"1.0\"] = \"joined\"; echo(csPass(1) SPC csPass(\"1.0\") SPC csPass(4));"
       "export(\"$csAt*\"); deleteVariables(\"$csAt*\"); echo(isDefined(\"$csAt2\") SPC csPass(6));"
       "return csSort(3);",
       "sort, stores and arguments");
   EXPECT_EQ(fast.result, "ka");
   // csPass runs whole with csSet and csChange, which store joins into elements (one run in each
   // csPass; csSort two, csPut none).
   EXPECT_EQ(fast.runs, 6u);
   EXPECT_EQ(refusalOf("csPass"), "");
}

TEST_F(ScriptNumericCallsTest, PlainGlobalsInFunctionsMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       // Loads, stores and steps of plain globals: missing ones (a read warns, a step makes it), texts
       // and fractions in them, a step whose value is used, integer and float stores.
       {"function ncTake(%n) { %i = $ncSize; $ncSize++; $ncLast = %n * 2; $ncBits = %n | 1; return %i; }"
        "function ncDrop() { $ncSize--; %n = $ncSize; return %n + ($ncBits & 6); }"
        "function ncSteps(%k) { %t = ($ncStep += 0.5) * %k; $ncStep *= 3; $ncStep /= 2; return %t + $ncStep; "
        "}"
        "function ncGone() { return $ncGone + ($ncGone | 0) + 1; }"
        "function ncGlobal(%x) { return %x + $ncGlobalValue; }",
        "$ncGlobalValue = 4; echo(ncGlobal(1)); deleteVariables(\"$ncSize\"); deleteVariables(\"$ncStep\");"
        "echo(ncTake(3) SPC ncTake(4) SPC ncTake(5) SPC $ncSize SPC $ncLast SPC $ncBits);"
        "echo(ncDrop() SPC ncDrop() SPC $ncSize SPC ncGone() SPC ncSteps(2) SPC ncSteps(-1) SPC $ncStep);"
        "$ncSize = \"4abc\"; echo(ncTake(1.5) SPC $ncSize); $ncSize = 2.75; echo(ncTake(\"x\") SPC $ncSize);"
        "$ncBits = \"text\"; echo(ncDrop() SPC $ncBits); $ncStep = \"\"; echo(ncSteps(4));"
        "export(\"$ncS*\"); export(\"$ncLast\"); return ncTake(9) SPC $ncSize;"},
       // A function reading and stepping a global from a loop that changes it with eval and
       // deleteVariables between the calls: each call finds the variable again.
       {"function ncCount(%d) { $ncCounter = $ncCounter + %d; $ncCounter++; return $ncCounter * 2; }",
        "$ncCounter = 1; %t = \"\"; for (%i = 0; %i < 8; %i++) { %t = %t SPC ncCount(%i);"
        "if (%i == 2) eval(\"$ncCounter = \\\"7x\\\";\"); if (%i == 4) deleteVariables(\"$ncCount*\");"
        "if (%i == 6) $ncCounter = 0.5; } echo(%t); export(\"$ncCounter\"); return %t;"},
       // Steps of a global by a number the function computed: missing, a text, a fraction, by zero.
       {"function ncStepBy(%k) { $ncTotal += %k; $ncTotal -= %k * 0.5; %t = ($ncTotal *= %k) + 1;"
        "$ncTotal /= %k; return %t + $ncTotal; }",
        "deleteVariables(\"$ncTotal\"); echo(ncStepBy(2) SPC ncStepBy(3) SPC $ncTotal);"
        "$ncTotal = \"4abc\"; echo(ncStepBy(0.5) SPC $ncTotal); echo(ncStepBy(0) SPC $ncTotal);"
        "$ncTotal = 1; echo(ncStepBy(\"x\") SPC ncStepBy(-1.5)); export(\"$ncTotal\"); return ncStepBy(7);"},
       // A plain global whose name is an array's element's ("$ncG7" is $ncG[7]).
       {"function ncNamedEl(%k) { $ncG7 += %k; $ncG7++; %t = $ncG7; $ncH = $ncG[7]; $ncG8 = %t;"
        "return %t + $ncH + $ncG7 * 2 + $ncG[8]; }",
        "$ncG[7] = 3; echo(ncNamedEl(2)); $ncG7 = \"x\"; echo(ncNamedEl(1) SPC $ncG[7]);"
        "deleteVariables(\"$ncG*\"); echo(ncNamedEl(1)); export(\"$ncG*\"); export(\"$ncH\"); return "
        "$ncG[8];"},
       // Each of the functions above runs compiled on its own.
       {"", "deleteVariables(\"$ncSize\"); echo(ncTake(1) SPC ncTake(2));"},
       {"", "$ncSize = 3; $ncBits = 5; echo(ncDrop());"},
       {"", "deleteVariables(\"$ncStep\"); echo(ncSteps(3));"},
       {"", "echo(ncGone());"},
   });
}

TEST_F(ScriptNumericCallsTest, FusedStepsOfALoopsTurnInFunctionsMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       // A counted loop with its step and test as one, an integer operation on a float sum stored,
       // a local's integer operation on a constant.
       {"function nfSquares(%n) { %s = 0; for (%i = 0; %i < %n; %i++) %s = (%s + %i * %i) % 7; return %s; }"
        "function nfBits(%i) { return (%i % 6) + (%i & 3); }",
        "echo(nfSquares(10) SPC nfSquares(0) SPC nfSquares(2.5) SPC nfBits(13) SPC nfBits(\"7.9\"));"
        "return nfBits(-5);"},
       // Two locals' float operation, and the stores of the fused runs into parameters holding texts,
       // fractions and numbers past the floats' whole range.
       {"function nfPair(%a, %b) { %c = %a + %b; %d = %a * %b; %e = %c - %d; return %e SPC %c; }"
        "function nfSteps(%t) { %t++; %t *= 2; %t -= 0.25; return %t; }"
        "function nfMod(%a, %x) { %a = (%a + %x) % 7; return %a; }",
        "echo(nfPair(3, 4) SPC nfPair(\"2.5\", \"x\") SPC nfSteps(\"5x\") SPC nfSteps(1.5) SPC "
        "nfSteps(\"\"));"
        "echo(nfMod(3, 11) SPC nfMod(\"-4\", 2.5) SPC nfMod(16777217, 1) SPC nfMod(\"1e3\", -1));"
        "return nfSteps(2147483647);"},
       // An integer operation on a float sum whose call takes an integer argument, and a local read
       // before it is made (the interpreter's warning).
       {"function nfCalled(%a, %i) { return (%a + nfBits(%i % 3)) % 7; }",
        "echo(nfCalled(5, 8) SPC nfCalled(1.5, 2)); return nfCalled(9, 4);"},
       {"function nfUnmade(%a) { %s = (%a + %never) % 5; return %s; }", "echo(nfUnmade(8));", false},
   });
}

TEST_F(ScriptNumericCallsTest, ConstantTextsAndGlobalUpdatesInFunctionsMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       // Constant texts stored into locals (a number's text, a vector's) and into global elements,
       // and a global updated by a number on the stack (missing, a text, a fraction).
       {"function ncConstants(%n) { %v = \"0 0 0\"; %w = \"12\"; if (%n > 2) %v = \"1 2 3\"; "
        "$ncText[%n] = \"t\"; $ncSum = %w + %n; return %v; }"
        "function ncUpdate(%x) { $ncTotal += %x; $ncTotal -= %x * 0.5; $ncRatio /= %x; return $ncTotal; }",
        "deleteVariables(\"$ncTotal\"); $ncRatio = \"8x\"; echo(ncConstants(1) SPC $ncSum SPC ncConstants(3) "
        "SPC $ncSum SPC $ncText1 SPC $ncText[3]); echo(ncUpdate(4) SPC ncUpdate(1.5) SPC $ncRatio); $ncTotal "
        "= \"2.5abc\";"
        "return ncUpdate(2) SPC $ncTotal;"},
   });
}

TEST_F(ScriptNumericCallsTest, LocalsReadBeforeTheyAreSetReadAsEmptyInFunctions)
{
   expectSameOutcome({
       // Set only in a loop that may not run, and read after it: as a number, a text, returned.
       {"function ncLast(%n) { for (%i = 0; %i < %n; %i++) %c = %i * 3 + 1; return %c; }"
        "function ncLastPlus(%n) { for (%i = 0; %i < %n; %i++) %c = %i * 3; return %c + 1; }"
        "function ncLastText(%n) { while (%n-- > 0) %w = \"w\" @ %n; return %w $= \"\" ? \"none\" : %w; }",
        "echo(ncLast(0) @ \"|\" @ ncLast(4) SPC ncLastPlus(0) SPC ncLastPlus(3) SPC ncLastText(0) SPC "
        "ncLastText(2));"},
       // Passed on to a script function and a native, joined, appended to, compared in a switch.
       {"function ncTwice(%x) { return %x @ %x; }"
        "function ncPassUnset(%n) { for (%i = 0; %i < %n; %i++) %p = %i; "
        "return ncTwice(%p) @ \"-\" @ strlen(%p) @ \"-\" @ getWord(%p, 0); }"
        "function ncAppendUnset(%n) { if (%n) %t = \"x\"; %t = %t @ \"y\"; return %t; }"
        "function ncSwitchUnset(%n) { if (%n) %k = \"a\"; switch$ (%k) { case \"a\": return 1; } return 0; }",
        "echo(ncPassUnset(0) SPC ncPassUnset(3) SPC ncAppendUnset(0) SPC ncAppendUnset(1) SPC "
        "ncSwitchUnset(0) SPC ncSwitchUnset(1));"},
   });
}

TEST_F(ScriptNumericCallsTest, LocalArraysInFunctionsMatchTheInterpreter)
{
   expectSameOutcome({
       // One index: whole, computed, constant and text indices; elements read before they are
       // set, a fresh call's elements empty again; copies into globals show how each is held.
       {"function laOne(%n, %k) { for (%i = 0; %i < %n; %i++) %a[%i] = %i * 3 + %k; %a[%n + 1] = %k; "
        "%w = \"w\" @ %k; %a[%w] = %w; %s = 0; for (%i = 0; %i < %n + 2; %i++) %s = %s + %a[%i]; "
        "%t = %a[%n]; %u = %a[01]; %v = %a[%w]; $laHeld0 = %a[1]; $laHeld1 = %a[%n + 1]; "
        "$laHeld2 = %a[%w]; %s = %s SPC %t SPC %u SPC %v; return %s; }",
        "for (%j = 0; %j < 4; %j++) echo(laOne(%j, %j * 2 + 1)); export(\"$laHeld*\");"},
       // Two indices, by locals, constants and texts; one joins into the name another makes.
       {"function laTwo(%n) { for (%i = 0; %i < %n; %i++) for (%j = 0; %j < %n; %j++) "
        "%m[%i, %j] = %i * 10 + %j; %k = \"1_2\"; %m[%k, 0] = %k; %x = %m[1, 2]; %y = %m[%n, %n]; "
        "%h = \"2_0\"; %z = %m[1, %h]; %e = %m[0, 1]; $laHeld3 = %e; %x = %x SPC %y SPC %z; return %x; }",
        "for (%j = 1; %j < 4; %j++) echo(laTwo(%j)); export(\"$laHeld*\");"},
       // Elements of two indices copied into others (a local's and a global's) and appended to a
       // local; sums into elements whose index the words before make.
       {"function laMove(%n) { for (%i = 0; %i < %n; %i++) for (%j = 0; %j < %n; %j++) "
        "%m[%i, %j] = %i * 10 + %j; %l = %n - 1; %s = \"\"; for (%j = 0; %j < %n; %j++) { %t = %m[0, %j]; "
        "%m[0, %j] = %m[%l, %j]; %m[%l, %j] = %t; $laRow[%j, 1] = %m[0, %j]; $laRow[%j, 0] = $laRow[%j, 1]; "
        "%s = %s SPC %m[%l, %j]; %c[%j % 2] += %m[0, %j]; %c[%j + %l] += 0.5; } "
        "%x = %c[0]; %y = %c[1]; %z = %c[%l + %l]; %s = %s SPC %x SPC %y SPC %z; return %s; }",
        "echo(laMove(1)); echo(laMove(3)); export(\"$laRow*\");"},
       // Recursion: each call has elements of its own.
       {"function laRec(%n) { %v[0] = %n * 3; %w = \"r\" @ %n; %v[1] = %w; if (%n > 0) %r = laRec(%n - 1); "
        "%x = %v[0]; %y = %v[1]; %r = %x SPC %y SPC %r; return %r; }",
        "echo(laRec(0)); echo(laRec(3));"},
       // A local whose name an element's would be stays with the interpreter.
       {"function laNamed(%n) { %a1 = 5; %a[%n] = 7; return %a1; }", "echo(laNamed(1) SPC laNamed(2));",
        false},
   });
}

TEST_F(ScriptNumericCallsTest, LocalArraysGoWithTheFramesHandedOver)
{
   // A run hands over where a link names no object: the elements each frame set are there, by
   // their joined names, when the interpreter takes the frames.
   const char* functions =
       "function laRead(%n) { return %n.v + 1; }"
       "function laHand(%o, %k) { %o.count++; for (%i = 0; %i < %k; %i++) %a[%i] = %i + %o.count; "
       "%g[%k, 1] = %k; %r = laRead(%o.next); %a[%k] = %r; %s = 0; for (%i = 0; %i <= %k; %i++) "
       "%s += %a[%i]; %t = %g[%k, 1]; %s = %s SPC %t; return %s; }"
       "function laOuter(%o, %k) { %w = \"x\" @ %k; %b[%w] = %k * 2; %r = laHand(%o, %k); %q = %b[%w]; "
       "%r = %r SPC %q; return %r; }";
   const char* setup = "%a = new ScriptObject() { v = 5; };"
                       "%o = new ScriptObject() { count = 0; next = %a; };";
   const char* uses = "for (%j = 0; %j < 4; %j++) echo(laOuter(%o, %j)); %a.delete(); %o.delete();";
   const HandOverCase cases[] = {
       {"plain objects", "", false},
       {"a number that is no object", "%o.next = 987654;", true},
   };
   expectHandOversAsListed(functions, setup, uses, 4, cases);
}

TEST_F(ScriptNumericCallsTest, RefusedFunctionsNameTheirReasonAndWord)
{
   struct RefusalCase
   {
      const char* name;
      const char* definition;
      const char* refusal;
   };
   const RefusalCase cases[] = {
       {"ncRefusedTaken", "function ncRefusedTaken(%a, %b) { return %a * %b + 1; }", ""},
       // A plain ScriptObject made into a local is taken; any other object statement is not.
       {"ncTakenMake", "function ncTakenMake(%a) { %o = new ScriptObject() { f = \"t\"; }; return %o; }", ""},
       {"ncRefusedMake", "function ncRefusedMake(%a) { %o = new SimObject(); return %o; }",
        "an object statement at OP_NEW_OBJECT, word "},
       {"ncRefusedNamedMake",
        "function ncRefusedNamedMake(%a) { %o = new ScriptObject(NcNamed); return %o; }",
        "an object statement at OP_NEW_OBJECT, word "},
       // A body may name the class, and store no other static field.
       {"ncTakenClassMake",
        "function ncTakenClassMake(%a) { %o = new ScriptObject() { class = \"NcC\"; }; return %o; }", ""},
       {"ncRefusedStaticMake",
        "function ncRefusedStaticMake(%a) { %o = new ScriptObject() { internalName = \"NcC\"; }; return %o; "
        "}",
        "an object statement at OP_NEW_OBJECT, word "},
       {"ncRefusedParameterMake",
        "function ncRefusedParameterMake(%a) { %a = new ScriptObject(); return %a; }",
        "an object statement at OP_NEW_OBJECT, word "},
       {"ncRefusedMadeUse",
        "function ncRefusedMadeUse(%a) { %o = new ScriptObject(); %o = %a; return %o.f; }",
        "fields or methods of a local the body sets"},
       {"ncRefusedMadeStatic",
        "function ncRefusedMadeStatic(%a) { %o = new ScriptObject(); %o.internalName = %a; return %o; }",
        "a statement not translated at OP_SELECT_VAR, word "},
       // A local holding a made object must be set where its fields are read.
       {"ncRefusedUnset",
        "function ncRefusedUnset(%a) { if (%a) %o = new ScriptObject() { f = 1; }; return %o.f; }",
        "a local read before it is set"},
       {"ncRefusedFieldOfField", "function ncRefusedFieldOfField(%a) { return strlen(%a.b.f); }",
        "a statement not translated at OP_SELECT_VAR, word "},
       {"ncRefusedSetParameter", "function ncRefusedSetParameter(%a) { %a = %a + 1; return %a.f; }",
        "fields or methods of a local the body sets"},
       {"ncRefusedWalk",
        "function ncRefusedWalk(%n) { %n.seen = 1; "
        "return ncRefusedWalk(%n.left) + ncRefusedWalk(%n.right); }",
        "calls itself on an object not its own parameter, and leaves effects"},
       // A delete of its parameter's object is taken where the function is done with the object.
       {"ncTakenFree",
        "function ncTakenFree(%n) { if (%n.left !$= \"\") ncTakenFree(%n.left); %n.delete(); }", ""},
       {"ncRefusedFree",
        "function ncRefusedFree(%n) { if (%n.left !$= \"\") ncRefusedFree(%n.left); %n.delete(); "
        "return %n.left; }",
        "calls itself on an object not its own parameter, and leaves effects"},
       {"ncRefusedFreeLoop",
        "function ncRefusedFreeLoop(%n, %k) { for (%i = 0; %i < %k; %i++) %n.delete(); "
        "return ncRefusedFreeLoop(%n.left, 1); }",
        "calls itself on an object not its own parameter, and leaves effects"},
       {"ncRefusedElementNamed", "function ncRefusedElementNamed(%k) { %m[%k, 1] = 2; return %m1_1; }",
        "a local named as an element of a local array at OP_"},
       {"ncRefusedFreeCall",
        "function ncRefusedFreeCall(%n, %k) { if (%k) ncRefusedFreeCall(%n.left, 0); %n.delete(); "
        "if (%k) ncRefusedFreeCall(%n, 0); }",
        "calls itself on an object not its own parameter, and leaves effects"},
   };
   for (const RefusalCase& refusalCase : cases)
   {
      eval(refusalCase.definition);
      // The reason in full, or its start before the word's place.
      const std::string refusal = refusalOf(refusalCase.name);
      if (*refusalCase.refusal)
         EXPECT_EQ(0u, refusal.rfind(refusalCase.refusal, 0)) << refusalCase.name << ": " << refusal;
      else
         EXPECT_EQ("", refusal) << refusalCase.name;
   }
}

TEST_F(ScriptNumericCallsTest, RefusalsAreReportedOnlyWhenAskedAndOnce)
{
   const auto reports = [](const Lines& lines)
   {
      return std::count_if(
          lines.begin(), lines.end(),
          [](const std::string& line)
          {
             return line.find("Compiled form: ncReportedMake not taken whole: an object statement at "
                              "OP_NEW_OBJECT") == 0;
          });
   };
   eval("function ncReportedMake() { %o = new SimObject(); %o.delete(); return 1; }"
        "function ncQuietMake() { %o = new SimObject(); %o.delete(); return 2; }"
        "function ncReportedLoop() { %o = new SimObject(); for (%i = 0; %i < 3; %i++) %o.f[%i] = %i; %r = "
        "%o.f2; %o.delete(); return %r; }");
   takeLines();
   eval("ncQuietMake(); ncQuietMake();");
   const Lines quiet = takeLines();
   EXPECT_EQ(0, std::count_if(quiet.begin(), quiet.end(),
                              [](const std::string& line) { return line.find("Compiled form") == 0; }));
   ScriptMachine::sReportRefusals = true;
   eval("ncReportedMake(); ncReportedMake(); ncQuietMake(); ncReportedLoop(); ncReportedLoop();");
   ScriptMachine::sReportRefusals = false;
   const Lines lines = takeLines();
   EXPECT_EQ(1, reports(lines)) << ::testing::PrintToString(lines);
   // A loop's refusal names the word that keeps it with the interpreter.
   EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(),
                              [](const std::string& line)
                              {
                                 return line.find("Compiled form: the loop of typed input word ") == 0 &&
                                        line.find(
                                            " not taken: a word not taken at OP_SELECT_FIELD_INDEX, word ") !=
                                            std::string::npos;
                              }))
       << ::testing::PrintToString(lines);
   EXPECT_EQ(0, std::count_if(lines.begin(), lines.end(),
                              [](const std::string& line)
                              { return line.find("ncQuietMake") != std::string::npos; }));
}

TEST_F(ScriptNumericCallsTest, RunRefusalsAreReportedOncePerFunctionAndReason)
{
   // Functions the translator takes whose runs are refused as they are called: each is named once
   // with its reason, however often it is called; a reason met in a callee names the callee.
   struct RunRefusalCase
   {
      const char* definitions;
      const char* call;
      const char* line;
   };
   const RunRefusalCase cases[] = {
       {"function nrNoObject(%o) { return %o.getId(); }", "nrNoObject(\"\");",
        "Compiled form: nrNoObject not run whole: a method called on a parameter that names no object "
        "(getId), "},
       {"function nrMissing(%a) { return nrNoSuchFunction(%a) + 1; }", "nrMissing(1);",
        "Compiled form: nrMissing not run whole: a call of a function not defined (nrNoSuchFunction), "},
       {"function nrMake() { %o = new SimObject(); %o.delete(); return 1; }"
        "function nrCallsMake(%a) { return nrMake() + %a; }",
        "nrCallsMake(1);",
        "Compiled form: nrCallsMake not run whole: a call of a function that does not run whole (nrMake), "},
       {"function nrInner(%o) { return %o.getId(); }"
        "function nrOuter(%o) { return nrInner(%o) + 1; }",
        "nrOuter(\"\");",
        "Compiled form: nrOuter not run whole: a method called on a parameter that names no object (getId) "
        "in nrInner, "},
       // A call whose callee finds objects, after a text its statement joins: the call's place.
       {"function nrRead(%n) { return %n.v; }"
        "function nrJoined(%o) { %o.c = 1; return \"a\" @ nrRead(%o.next); }",
        "%o = new ScriptObject() { v = 1; }; %o.next = %o; nrJoined(%o); %o.delete();",
        "Compiled form: nrJoined not run whole: objects found as it runs where it could not hand over, "
        "word "},
   };
   for (const RunRefusalCase& refusalCase : cases)
   {
      eval(refusalCase.definitions);
      takeLines();
      ScriptMachine::sReportRefusals = true;
      for (int i = 0; i < 3; i++)
         eval(refusalCase.call);
      ScriptMachine::sReportRefusals = false;
      const Lines lines = takeLines();
      EXPECT_EQ(1,
                std::count_if(lines.begin(), lines.end(),
                              [&](const std::string& line) { return line.rfind(refusalCase.line, 0) == 0; }))
          << refusalCase.call << ": " << ::testing::PrintToString(lines);
   }
}

TEST_F(ScriptNumericCallsTest, CallResultsStoredIntoElementsOfTwoIndicesInFunctionsMatchTheInterpreter)
{
   expectSameOutcome({
       // By locals, constants and the fields of the object parameter (a field the call changes is
       // read once it is made), indices that select by the joined name, a result made of the
       // element stored into.
       {"function ncTag(%v) { %u = 1; return %v @ \"x\"; }"
        "function ncMoveTag(%o) { %o.f1 = %o.f1 @ \"m\"; return \"moved\"; }"
        "function ncTwoByLocals(%i, %k) { $ncTw[%i, %k] = ncTag(%i); $ncTw[1, 2] = ncTag(\"c\"); return 1; }"
        "function ncTwoAgain(%i, %k) { $ncTw[%i, %k] = ncTag($ncTw[%i, %k]); return 2; }"
        "function RPTwoThing::byFields(%this, %k) { $ncTw[%this.f0, 1] = ncTag(%k); "
        "$ncTw[2, %this.f1] = ncTag(%this.f0); return 3; }"
        "function RPTwoThing::moving(%this) { $ncTw[%this.f0, %this.f1] = ncMoveTag(%this); return 4; }",
        "deleteVariables(\"$ncTw*\");"
        "%o = new ScriptObject() { class = \"RPTwoThing\"; f0 = 4; f1 = \"q\"; };"
        "for (%j = 0; %j < 3; %j++) { %i = getWord(\"1 a -1\", %j); %k = getWord(\"2 01 2.5\", %j);"
        "%r = ncTwoByLocals(%i, %k) + ncTwoAgain(%i, %k) + %o.byFields(%k) + %o.moving();"
        "%o.f0 = %i; %o.f1 = %k; } %o.delete(); export(\"$ncTw*\"); return %r;"},
   });
}

TEST_F(ScriptNumericCallsTest, GlobalElementsOfThreeIndicesRunWhole)
{
   // A grid's cells holding units, as three indices of locals and constants select them: texts
   // stored and copied, numbers stored and loaded, returned; indices that are whole numbers,
   // fractions, texts, "007", negative, empty, and the names that join alike ([1, 2, 3] and
   // [1, "2_3"] are one element).
   const char* functions =
       "function ncCellAdd(%u, %cx, %cy) { %k = $ncCount[%cx, %cy]; $ncUnit[%cx, %cy, %k] = %u;"
       " $ncCount[%cx, %cy] = %k + 1; $ncHp[%cx, %cy, %k] = $ncHp[%cx, %cy, %k] + %k * 2 + 1;"
       " $ncHp[%cx, 2, %k] = %k * 3; return $ncHp[%cx, %cy, %k] + $ncHp[1, 2, 3]; }"
       "function ncCellGet(%cx, %cy, %k) { %o = $ncUnit[%cx, %cy, %k]; %t = $ncUnit[0, %cy, 1];"
       " return %o @ \"/\" @ %t; }"
       "function ncCellLast(%cx, %cy) { return $ncUnit[%cx, %cy, $ncCount[%cx, %cy] - 1]; }"
       // The last index another element's text (a unit's slot), the last unit moved into the slot
       // a removed one leaves.
       "function ncCellRemove(%u, %cx, %cy) { %last = $ncCount[%cx, %cy] - 1; %moved = $ncUnit[%cx, %cy, "
       "%last];"
       " $ncUnit[%cx, %cy, $ncSlot[%u]] = %moved; $ncSlot[%moved] = $ncSlot[%u]; $ncCount[%cx, %cy] = %last;"
       " %t = $ncUnit[%cx, %cy, $ncSlot[%moved]]; $ncPair[%cx, $ncSlot[%u]] = %t;"
       " return $ncPair[%cx, $ncSlot[%u]]; }";
   eval(functions);
   expectSameOutcome({
       {"", "deleteVariables(\"$ncUnit*\"); deleteVariables(\"$ncHp*\"); deleteVariables(\"$ncCount*\");"
            "$ncHp[1, \"2_3\"] = 5; %r = \"\"; for (%i = 0; %i < 12; %i++) %r = %r SPC ncCellAdd(\"u\" @ %i,"
            " getWord(\"0 1 -1 1.5 x 007\", %i % 6), getWord(\"2 0 a\", %i % 3)); echo(%r);"
            "echo(ncCellGet(0, 2, 0) SPC ncCellGet(1, 0, 0) SPC ncCellGet(1.5, \"a\", 0) SPC ncCellGet(\"\", "
            "2, 0)"
            " SPC ncCellGet(\"007\", \"a\", \"\") SPC ncCellLast(0, 2) SPC ncCellLast(\"x\", 0));"
            "echo($ncUnit0_2_0 SPC $ncUnit[-1, \"a\", 0] SPC $ncHp1_2_3 SPC $ncHp[1, 2, 3]);"
            "export(\"$ncUnit*\"); export(\"$ncHp*\"); return ncCellGet(0, 2, 1);"},
       {"", "deleteVariables(\"$ncUnit*\"); deleteVariables(\"$ncSlot*\"); deleteVariables(\"$ncPair*\");"
            "for (%i = 0; %i < 5; %i++) { $ncUnit[1, 2, %i] = \"u\" @ %i; $ncSlot[\"u\" @ %i] = %i; }"
            "$ncCount[1, 2] = 5; $ncSlot[\"gone\"] = \"x\"; echo(ncCellRemove(\"u1\", 1, 2) SPC "
            "ncCellRemove(\"u4\", 1, 2)"
            " SPC ncCellRemove(\"u0\", 1, 2) SPC ncCellRemove(\"gone\", 1, 2));"
            "export(\"$ncUnit*\"); export(\"$ncSlot*\"); export(\"$ncPair*\"); return $ncCount[1, 2];"},
   });
   // Each function is one run of its own.
   for (const char* one :
        {"%r = ncCellAdd(\"w\", 1, 2);", "%r = ncCellGet(0, 2, 0);", "%r = ncCellRemove(\"u1\", 1, 2);"})
   {
      const std::string calls =
          std::string("deleteVariables(\"$ncHp*\"); deleteVariables(\"$ncCount*\");") + one + "return %r;";
      EXPECT_EQ(expectSameBothWays(calls.c_str(), one).runs, 1u) << one;
   }
}

TEST_F(ScriptNumericCallsTest, GlobalElementsOfTwoIndicesInFunctionsMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       // Number loads and stores by locals and constants: whole indices, and indices that select by
       // the joined name (negative, fractional, a text, "007", past the arrays' range, the empty
       // text); a missing element (which warns); texts in a number slot.
       {"function ncGrid(%n) { for (%x = 0; %x < %n; %x++) for (%y = 0; %y < %n; %y++)"
        "$ncG[%x, %y] = %x * 10 + %y; $ncG[0, 1] = 99; return $ncG[%n - 1, 0] + $ncG[1, 1]; }"
        "function ncAt2(%x, %y) { return $ncG[%x, %y] + $ncG[%y, 2] * 2; }"
        "function ncPut2(%x, %y, %v) { $ncG[%x, %y] = %v | 0; $ncF[%x, 1] = %v + 0.5; return $ncG[%x, %y] + "
        "$ncF[%x, 1]; }",
        "deleteVariables(\"$ncG*\"); deleteVariables(\"$ncF*\");"
        "echo(ncGrid(4) SPC ncAt2(1, 2) SPC ncAt2(3, 3) SPC ncAt2(5, 0) SPC ncAt2(0, 9));"
        "echo(ncAt2(-1, 0) SPC ncAt2(1.5, 2) SPC ncAt2(\"x\", 1) SPC ncAt2(\"007\", \"02\") SPC ncAt2(\"\", "
        "\"\"));"
        "echo(ncPut2(2, 3, 7) SPC ncPut2(-2, 1.5, 4) SPC ncPut2(\"k\", \"j\", 5) SPC ncPut2(1, 2000000, 6));"
        "$ncG[1, 2] = \"abc\"; $ncG[2, 2] = \"3x\"; echo(ncAt2(1, 2) SPC ncAt2(2, 2));"
        "echo($ncG2_3 SPC getVariable(\"$ncG-2_1.5\") SPC $ncGk_j SPC $ncG1_2000000 SPC $ncF2_1 SPC $ncFk_1);"
        "export(\"$ncG*\"); export(\"$ncF*\"); return ncAt2(0, 1);"},
       // Indices that are fields of the parameters' objects, and object ids stored into the
       // elements as texts: a grid of cells holding the objects placed on it.
       {"function ncPlace(%o) { if ($ncCell[%o.x, %o.y] != 0) return false; $ncCell[%o.x, %o.y] = %o; "
        "return true; }"
        "function ncMove(%o, %dx) { %x = (%o.x + %dx + 4) % 4; if ($ncCell[%x, %o.y] != 0) return false;"
        "$ncCell[%o.x, %o.y] = 0; $ncCell[%x, %o.y] = %o; %o.x = %x; return true; }",
        "deleteVariables(\"$ncCell*\"); for (%i = 0; %i < 4; %i++) for (%j = 0; %j < 4; %j++)"
        "$ncCell[%i, %j] = 0;"
        "%a = new ScriptObject() { x = 1; y = 2; }; %b = new ScriptObject() { x = \"2\"; y = 2; };"
        "%c = new ScriptObject() { x = \"01\"; y = \"\"; }; %d = new ScriptObject() { x = 1.5; y = -1; };"
        "%r = ncPlace(%a) SPC ncPlace(%b) SPC ncPlace(%a) SPC ncPlace(%c) SPC ncPlace(%d); echo(%r);"
        "%r = ncMove(%a, 1) SPC ncMove(%a, 2) SPC ncMove(%b, -3) SPC ncMove(%c, 1) SPC ncMove(%d, 1);"
        "echo(%r);"
        "echo(%a.x SPC %b.x SPC %c.x SPC %d.x SPC ($ncCell[%a.x, 2] == %a) SPC ($ncCell[1, 2] == 0));"
        "echo(($ncCell2_ == %c) SPC (getVariable(\"$ncCell2_-1\") == %d) SPC ($ncCell[3, 2] == %b));"
        "%n = 0; for (%i = 0; %i < 4; %i++) for (%j = 0; %j < 4; %j++) %n += $ncCell[%i, %j] != 0;"
        "%a.delete(); %b.delete(); %c.delete(); %d.delete(); %e = new ScriptObject(ncGone) { x = 3; y = 3; };"
        "%e.delete(); %r = ncPlace(\"ncGone\") SPC ncMove(\"ncGone\", 1) SPC ncPlace(\"\");"
        "return %r SPC %n SPC $ncCell01_ SPC getVariable(\"$ncCell1.5_-1\");"},
       // Texts copied into elements of two indices: a constant, a local's, a missing element's.
       {"function ncTexts(%x, %t) { $ncT[%x, 0] = %t; $ncT[%x, 1] = \"w\"; $ncT[1, %x] = $ncU[%x]; %r = %t; "
        "return $ncT[%x, 0] + 1; }",
        "deleteVariables(\"$ncT*\"); deleteVariables(\"$ncU*\"); $ncU[2] = \"4\";"
        "echo(ncTexts(2, \"7\") SPC ncTexts(\"a\", 1 / 3) SPC ncTexts(3, \"text\"));"
        "echo($ncT[2, 0] SPC $ncT[2, 1] SPC $ncT[1, 2] @ \"|\" @ $ncT[1, 3] SPC $ncTa_0); export(\"$ncT*\");"
        "return ncTexts(-1, 2.5);"},
       // A walk among rows whose first indices share their low bits (0, 8, 16, -8, 24), with rows
       // deleted and made again between the walks: each element is the one its indices name now.
       {"function ncWalk(%n) { %s = 0; for (%k = 0; %k < %n; %k++) { %x = (%k % 4) * 8 - 8; %y = %k % 3; "
        "%u = %x + 8; %d = $ncW[%u, %y] * 1; %w = $ncW[%x, %y] + %k; $ncW[%x, %y] = %w; $ncV[%x, %y] = %d; "
        "%s = %s + %w * 2 + %d; } return %s; }",
        "deleteVariables(\"$ncW*\"); deleteVariables(\"$ncV*\"); for (%x = -8; %x <= 24; %x += 8) "
        "for (%y = 0; %y < 3; %y++) $ncW[%x, %y] = %x + %y; %r = ncWalk(40); deleteVariables(\"$ncW8_*\"); "
        "$ncW8_0 = 1; $ncW[8, 1] = 2; $ncW[8, 2] = 3; %r = %r SPC ncWalk(40); deleteVariables(\"$ncW*\"); "
        "for (%x = -8; %x <= 24; %x += 8) for (%y = 0; %y < 3; %y++) $ncW[%x, %y] = %y; "
        "%r = %r SPC ncWalk(24); echo($ncW[-8, 0] SPC $ncW0_1 SPC $ncW[16, 2] SPC $ncV[8, 1] SPC $ncV0_2); "
        "return %r;"},
   });
   // Steps on elements of two indices (`$g[%x, %y]++`, `$bag[%who, %item] += %n`): missing elements,
   // texts in the slot, indices by the joined name, fields of a parameter's object, three indices,
   // the stepped value used.
   expectSameOutcome({
       {"function ncBag(%who, %item, %n) { $ncBag[%who, %item] += %n; $ncBag[%who, 1] -= 0.5; "
        "$ncBag[%item, %who]++; $ncBag[%who, %item, %n]--; return $ncBag[%who, %item]; }"
        "function ncBagAt(%o, %n) { $ncBag[%o.x, %o.y] *= %n; %r = ($ncBag[%o.y, %o.x] += %n); return %r; }",
        "deleteVariables(\"$ncBag*\"); $ncBag[\"ann\", \"rope\"] = \"2 ropes\"; $ncBag[\"x\", 1] = \"abc\";"
        "%r = ncBag(\"ann\", \"rope\", 3) SPC ncBag(\"ann\", \"rope\", 1.5) SPC ncBag(\"x\", \"\", -1);"
        "%r = %r SPC ncBag(\"\", \"\", 0) SPC ncBag(\"007\", 2, 4) SPC $ncBag7_2 SPC $ncBag[\"rope\", "
        "\"ann\"];"
        "%o = new ScriptObject() { x = 2; y = \"k\"; }; $ncBag[2, \"k\"] = 3;"
        "%r = %r SPC ncBagAt(%o, 2) SPC ncBagAt(%o, 0.5) SPC $ncBag2_k SPC $ncBagk_2; %o.delete(); echo(%r);"
        "export(\"$ncBag*\"); return $ncBag[\"ann\", 1] SPC $ncBag[\"ann\", \"rope\", 3];"},
   });
   for (const char* name : {"ncBag", "ncBagAt"})
      EXPECT_EQ(refusalOf(name), "") << name;
}
