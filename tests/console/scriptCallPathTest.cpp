// What the call path carries between script functions: numbers handed over as arguments and
// results, the frames' locals, the lookups a call site remembers and the call-depth limit.

#include "console/compiledForm.h"
#include "console/consoleCalls.h"
#include "console/scriptTestSupport.h"
#include "console/sim.h"
#include "console/stringStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

using ScriptRunTest::ScriptFixture;

namespace
{
using Lines = std::vector<std::string>;

struct ScriptCase
{
   const char* script;
   const char* expected;
};

/// True when a captured line contains 'text'.
bool logged(const ConsoleTest::LevelCapture& capture, const char* text)
{
   for (const ConsoleTest::LevelCapture::Line& line : capture.all())
      if (line.text.find(text) != std::string::npos)
         return true;
   return false;
}

/// Evaluates each script and expects its result.
void expectResults(std::initializer_list<ScriptCase> cases)
{
   for (const ScriptCase& c : cases)
      EXPECT_EQ(std::string(Con::evaluateScript(c.script)), c.expected) << c.script;
}
} // namespace

TEST_F(ScriptFixture, NumbersPassedThroughCallsReadBackAsTheSameTexts)
{
   // The argument as text, as a number plus one, times one, compared with 0 and with the text "0".
   eval("function probe(%v) { return %v @ \"|\" @ (%v + 1) @ \"|\" @ (%v * 1) @ \"|\" @ (%v == 0) @ \"|\" @ "
        "(%v $= \"0\"); }"
        "function passThrough(%v) { return %v; }"
        "function sum(%a, %b) { return %a + %b; }"
        "function half(%v) { return %v / 2; }");
   struct Case
   {
      const char* argument;
      const char* expected;
   };
   const Case cases[] = {
       {"5", "5|6|5|0|0"},
       {"-5", "-5|-4|-5|0|0"},
       {"-0", "-0|1|-0|1|0"},
       {"0 * -1", "-0|1|-0|1|0"},
       {"2147483647", "2147483647|2.14748365e+09|2.14748365e+09|0|0"},
       {"-2147483648", "-2.14748365e+09|-2.14748365e+09|-2.14748365e+09|0|0"},
       {"1e10", "1e+10|1e+10|1e+10|0|0"},
       {"1.5", "1.5|2.5|1.5|0|0"},
       {"1 / 3", "0.333333333|1.33333334|0.333333343|0|0"},
       {"0x1F", "31|32|31|0|0"},
       {"\"0x1F\"", "0x1F|32|31|0|0"},
       {"\"1e3\"", "1e3|1001|1000|0|0"},
       {"1e3", "1000|1001|1000|0|0"},
       // Beyond single precision: the text keeps every digit, arithmetic sees the float.
       {"16777217", "16777217|16777217|16777216|0|0"},
       {"123456789 * 10", "1.23456789e+09|1.23456794e+09|1.23456794e+09|0|0"},
       {"\" 7\"", " 7|8|7|0|0"},
       {"\"007\"", "007|8|7|0|0"},
       {"\"-05\"", "-05|-4|-5|0|0"},
       {"\"0\"", "0|1|0|1|1"},
       {"\"-\"", "-|1|0|1|0"},
       {"\"123456789\"", "123456789|123456793|123456792|0|0"},
       {"\"1234567890\"", "1234567890|1.23456794e+09|1.23456794e+09|0|0"},
       {"\"12abc\"", "12abc|13|12|0|0"},
       {"passThrough(5)", "5|6|5|0|0"},
       {"passThrough(-0.0 * 1)", "-0|1|-0|1|0"},
       {"passThrough(1 / 3)", "0.333333333|1.33333334|0.333333343|0|0"},
       {"sum(2147483647, 1)", "2.14748365e+09|2.14748365e+09|2.14748365e+09|0|0"},
       {"sum(0.1, 0.2)", "0.300000004|1.30000001|0.300000012|0|0"},
       {"half(7)", "3.5|4.5|3.5|0|0"},
       {"half(-1)", "-0.5|0.5|-0.5|0|0"},
       {"sum(1e9, 1e9)", "2e+09|2e+09|2e+09|0|0"},
       {"sum(99999999, 1)", "100000001|100000001|100000000|0|0"},
       {"sum(999999999, 1)", "1e+09|1e+09|1e+09|0|0"},
       {"sum(\"\", \"\")", "0|1|0|1|1"},
       {"sum(\"abc\", 2)", "2|3|2|0|0"},
       {"passThrough(\"0x10\") + 1", "17|18|17|0|0"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval(("return probe(" + std::string(c.argument) + ");").c_str()), c.expected) << c.argument;
}

TEST_F(ScriptFixture, RecursionRunsUpToTheDepthLimitAndStopsBeyondIt)
{
   eval("function depth(%n) { if (%n <= 0) return \"bottom\"; return depth(%n - 1); }"
        "function DepthClass::down(%this, %n) { if (%n <= 0) return \"bottom\"; return %this.down(%n - 1); }"
        "new ScriptObject(DepthProbe) { class = \"DepthClass\"; };");
   // The evaluation's own run is one level: 1,023 calls fill the 1,024.
   EXPECT_EQ(eval("return depth(1022);"), "bottom");
   EXPECT_EQ(eval("return DepthProbe.down(1022);"), "bottom");
   EXPECT_FALSE(mCapture.has(ConsoleLogLevelError, "Script call stack overflow"));
   EXPECT_EQ(eval("return depth(1023);"), "");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "Script call stack overflow"));
   EXPECT_EQ(eval("return DepthProbe.down(1023);"), "");
   EXPECT_EQ(gStringStack.frameCount(), 0u);
   EXPECT_EQ(gEvalState.stackDepth, 0u);
   // The engine goes on as before.
   EXPECT_EQ(eval("return depth(3);"), "bottom");
   eval("DepthProbe.delete();");
}

TEST_F(ScriptFixture, ACallSiteFollowsRedefinitionsPackagesAndLinks)
{
   eval("function siteTarget() { return \"first\"; }"
        "function callSite() { return siteTarget(); }"
        "function methodSite(%o) { return %o.act(); }"
        "function SiteBase::act(%this) { return \"base\"; }"
        "function SiteOther::act(%this) { return \"other\"; }"
        "new ScriptObject(SiteA) { class = \"SiteA\"; };"
        "new ScriptObject(SiteB) { class = \"SiteOther\"; };");
   EXPECT_EQ(eval("return callSite();"), "first");
   eval("function siteTarget() { return \"second\"; }");
   EXPECT_EQ(eval("return callSite();"), "second");
   eval("package SitePackage { function siteTarget() { return \"packaged\"; } };");
   EXPECT_EQ(eval("return callSite();"), "second");
   eval("activatePackage(SitePackage);");
   EXPECT_EQ(eval("return callSite();"), "packaged");
   eval("deactivatePackage(SitePackage);");
   EXPECT_EQ(eval("return callSite();"), "second");

   // One method site, objects of other classes, and a class linked to a parent between calls.
   mCapture.clear();
   EXPECT_EQ(eval("return methodSite(SiteA);"), "");
   EXPECT_TRUE(logged(mCapture, "Unknown command act."));
   eval("linkNamespaces(\"SiteBase\", \"ScriptObject\"); linkNamespaces(\"SiteA\", \"SiteBase\");");
   EXPECT_EQ(eval("return methodSite(SiteA);"), "base");
   EXPECT_EQ(eval("return methodSite(SiteB);"), "other");
   EXPECT_EQ(eval("return methodSite(SiteA);"), "base");
   eval("function SiteA::act(%this) { return \"own\"; }");
   EXPECT_EQ(eval("return methodSite(SiteA);"), "own");
   eval("SiteA.delete(); SiteB.delete();");
}

// The same method and field sites meet an object renamed, a package over its method, the object
// deleted and another of another class made with its id: each call and read answers for the object
// the text names now.
TEST_F(ScriptFixture, MethodAndFieldSitesFollowObjectsRenamedDeletedAndTheirIdsReused)
{
   eval("function ReuseA::who(%this) { return \"A\" @ %this.f @ %this.g[2]; }"
        "function ReuseB::who(%this) { return \"B\" @ %this.f @ %this.g[2]; }"
        "function whoOf(%o) { return %o.who(); }"
        "function fieldOf(%o) { return %o.f + %o.g[2]; }"
        "package ReusePackage { function ReuseA::who(%this) { return \"packaged\" @ %this.f; } };");
   Sim::forceNextObjectId(30000);
   eval("new ScriptObject(ReuseName) { class = \"ReuseA\"; f = 1; g2 = 10; };");
   const std::string id = "30000";
   for (int round = 0; round < 2; round++)
   {
      EXPECT_EQ(eval("return whoOf(ReuseName);"), "A110");
      EXPECT_EQ(eval(("return whoOf(" + id + ");").c_str()), "A110");
      EXPECT_EQ(eval(("return fieldOf(" + id + ");").c_str()), "11");
   }

   eval("ReuseName.setName(\"ReuseRenamed\");");
   mCapture.clear();
   EXPECT_EQ(eval("return whoOf(ReuseName);"), "");
   EXPECT_TRUE(logged(mCapture, "Unable to find object: 'ReuseName'"));
   EXPECT_EQ(eval("return whoOf(ReuseRenamed);"), "A110");

   eval("activatePackage(ReusePackage);");
   EXPECT_EQ(eval(("return whoOf(" + id + ");").c_str()), "packaged1");
   eval("deactivatePackage(ReusePackage);");
   EXPECT_EQ(eval(("return whoOf(" + id + ");").c_str()), "A110");

   eval("ReuseRenamed.delete();");
   mCapture.clear();
   EXPECT_EQ(eval(("return whoOf(" + id + ");").c_str()), "");
   EXPECT_TRUE(logged(mCapture, "Unable to find object: '30000'"));
   EXPECT_EQ(eval(("return fieldOf(" + id + ");").c_str()), "0");

   Sim::forceNextObjectId(30000);
   eval("new ScriptObject(ReuseName) { class = \"ReuseB\"; f = 2; g2 = 20; };");
   for (int round = 0; round < 2; round++)
   {
      EXPECT_EQ(eval(("return whoOf(" + id + ");").c_str()), "B220");
      EXPECT_EQ(eval("return whoOf(ReuseName);"), "B220");
      EXPECT_EQ(eval(("return fieldOf(" + id + ");").c_str()), "22");
   }
   eval("ReuseName.delete();");
}

TEST_F(ScriptFixture, TextResultsHandedToCallsReachThemAsTheirTexts)
{
   // A built-in's result that is a whole number and the object of a method call (an object's id from
   // getObject) is handed on as a number; every callee must see its text, its number and its object
   // as the text would give them.
   eval(
       "function textProbe(%x) { return %x @ \"|\" @ (%x + 1) @ \"|\" @ strlen(%x); }"
       "function IdSetProbe::who(%this) { return %this.tag; }"
       "function setCase() { %s = new SimSet(); %a = new ScriptObject() { class = IdSetProbe; tag = \"t\"; };"
       "  %s.add(%a); %r = %s.getObject(0).who() @ \"|\" @ (textProbe(%s.getObject(0)) $= textProbe(%a)) @"
       "  \"|\" @ (%s.getObject(0) == %a) @ \"|\" @ getWord(%a SPC \"x\", 0).who();"
       "  %a.delete(); %r = %r @ \"|\" @ textProbe(%s.getObject(0)); %s.delete(); return %r; }");
   mCapture.clear();
   EXPECT_EQ(eval("return setCase();"), "t|1|1|t||1|0");
   EXPECT_TRUE(logged(mCapture, "Set::getObject - index out of range."));
   // The object of a method call named by such a result: the warning names it as its text.
   mCapture.clear();
   EXPECT_EQ(eval("return getWord(\"999999 x\", 0).who() @ getSubStr(\"0999999\", 0, 7).who();"), "");
   EXPECT_TRUE(logged(mCapture, "Unable to find object: '999999' attempting to call function 'who'"));
   EXPECT_TRUE(logged(mCapture, "Unable to find object: '0999999' attempting to call function 'who'"));
   expectResults({
       {"return textProbe(getSubStr(\"007\", 0, 3));", "007|8|3"},
       {"return textProbe(getWord(\"12 x\", 0));", "12|13|2"},
       {"return textProbe(getWord(\"-45 x\", 0));", "-45|-44|3"},
       {"return textProbe(getSubStr(\"-0\", 0, 2));", "-0|1|2"},
       {"return textProbe(getSubStr(\"123456789\", 0, 9));", "123456789|123456793|9"},
       {"return textProbe(getSubStr(\"1234567890\", 0, 10));", "1234567890|1.23456794e+09|10"},
       // Built-ins read such an argument as its text.
       {"return strlen(getWord(\"123 x\", 0)) SPC getWord(getWord(\"5 6\", 1), 0);", "3 6"},
   });
}

TEST_F(ScriptFixture, ArgumentsReachTheirCalleesAsWritten)
{
   eval("function joinAll(%a, %b, %c, %d, %e, %f, %g, %h, %i, %j, %k, %l, %m, %n, %o, %p, %q, %r, %s, %t,"
        "  %u) { return %a @ %b @ %c @ %d @ %e @ %f @ %g @ %h @ %i @ %j @ %k @ %l @ %m @ %n @ %o @ %p @ %q @"
        "  %r @ %s @ \"|\" @ %t @ %u; }"
        "function pair(%x, %y) { return %x @ \"-\" @ %y; }"
        "function passOn(%t) { return strlen(%t) @ \":\" @ getWord(%t, 1); }"
        "function setGlobal($callGlobal, %x) { return $callGlobal @ %x; }"
        "function CallPathDoomed::vanish(%this, %x) { %this.delete(); return %x @ isObject(%this); }"
        "function CallPathDoomed::twice(%this) { return %this.vanish(1) @ %this.vanish(2); }");
   expectResults({
       // Arguments past the nineteenth are dropped; the parameters they would fill stay empty.
       {"return joinAll(1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9);", "1234567890123456789|"},
       {"return joinAll(1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 20, 21);",
        "1234567890123456789|"},
       // Calls among the arguments leave the arguments before and after them in place.
       {"return pair(pair(1, pair(2, 3)), pair(4, 5));", "1-2-3-4-5"},
       {"return pair(strlen(pair(10, 20)), getWord(pair(\"a b\", \"c\"), 1));", "5-b-c"},
       {"return pair(eval(\"return pair(6, 7);\"), 8);", "6-7-8"},
       // A native function sees the texts the script wrote, whatever numbers they look like.
       {"return passOn(\"007 x\");", "5:x"},
       {"return passOn(\"-0 y\");", "4:y"},
       {"return passOn(1e3 @ \" z\");", "6:z"},
       // A global parameter takes its argument as the global's value.
       {"return setGlobal(\"g\", 1) @ $callGlobal;", "g1g"},
       // An object deleted by the method it runs: the method finishes, the next call on it fails.
       {"%o = new ScriptObject() { class = \"CallPathDoomed\"; }; return %o.vanish(3);", "30"},
   });
   mCapture.clear();
   EXPECT_EQ(eval("%o = new ScriptObject() { class = \"CallPathDoomed\"; }; return %o.twice();"), "10");
   EXPECT_TRUE(logged(mCapture, "Unable to find object"));
   EXPECT_EQ(gStringStack.frameCount(), 0u);
   EXPECT_EQ(gEvalState.stackDepth, 0u);
}

TEST_F(ScriptFixture, EveryCallStartsWithEmptyLocals)
{
   // Enough locals to grow the frame's table, then a frame with a few: no value outlives its call.
   eval("function manyLocals(%first) { %out = %a0 @ %a1 @ %a9 @ %b5 @ %c39 @ \"|\" @ %first;"
        "  for (%i = 0; %i < 40; %i++) { %a[%i] = %i; %b[%i] = %i; %c[%i] = %i; }"
        "  %a0 = \"x\"; %a9 = \"y\"; %c39 = \"z\"; return %out; }"
        "function fewLocals(%first) { %out = %k @ %l @ \"|\" @ %first; %k = \"set\";"
        "  %l = \"a text too long to be kept inside the variable itself\"; return %out; }");
   for (const char* call :
        {"manyLocals(1)", "manyLocals(2)", "fewLocals(3)", "fewLocals(4)", "manyLocals(5)"})
      EXPECT_EQ(eval((std::string("return ") + call + ";").c_str()),
                std::string("|") + call[std::strlen(call) - 2])
          << call;
   // A local read by an evaluation of its frame, after a number arrived through the call.
   eval("function evalLocal(%n) { %m = %n * 2; return eval(\"return %n @ \\\"/\\\" @ %m;\"); }");
   EXPECT_EQ(eval("return evalLocal(2.5 * 2);"), "5/10");
}

TEST_F(ScriptFixture, VariablesKeepTheirTextsAcrossShortAndLongValues)
{
   struct Case
   {
      const char* script;
      const char* expected;
   };
   const Case cases[] = {
       {"%x = \"short\"; %x = %x @ \" and now a much longer text than the room\"; return %x;",
        "short and now a much longer text than the room"},
       {"%x = \"a text longer than the room of a variable\"; %x = \"s\"; %x = %x @ %x; return %x;", "ss"},
       {"%x = \"12345678901234567890123\"; %x = %x @ %x; return %x;",
        "1234567890123456789012312345678901234567890123"},
       {"%y = 5; %y = %y @ \"abc\"; return %y;", "5abc"},
       {"%y = \"abc\"; %y = 7; return %y + 1;", "8"},
       {"%y = \"a text longer than twenty-four bytes\"; %y = 3.5; return %y;", "3.5"},
       {"$CallPathGlobal = \"short\"; $CallPathGlobal = $CallPathGlobal @ $CallPathGlobal; "
        "return $CallPathGlobal;",
        "shortshort"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval(c.script), c.expected) << c.script;
}

TEST_F(ScriptFixture, NumberVariablesReadAsTheirTexts)
{
   // Locals and globals holding numbers, read back as text: integers as they print, floats with
   // six significant digits, negative zero with its sign.
   expectResults({
       {"%v = 5; return %v @ \"\";", "5"},
       {"%v = -7; return %v @ \"\";", "-7"},
       {"%v = 2147483647; return \"<\" @ %v;", "<2147483647"},
       {"%v = 1 / 3; return %v @ \"\";", "0.333333"},
       {"%v = 1e10; return %v @ \"\";", "1e+10"},
       {"%v = 0 * -1; return %v @ \"\";", "-0"},
       {"%v = 2.5 * 2; return %v @ \"\";", "5"},
       {"%v = 123456789 * 10; return %v @ \"\";", "1.23457e+09"},
       {"%v = 1; %v += 0.5; return %v SPC %v;", "1.5 1.5"},
       {"%v = 3; %v++; return %v @ %v;", "44"},
       {"$CallPathNumber = 1 / 4; return $CallPathNumber @ \"\";", "0.25"},
       {"$CallPathNumber = 9; return $CallPathNumber @ \"\";", "9"},
   });
}

TEST_F(ScriptFixture, ComparisonsBranchAndYieldValuesAlike)
{
   // Comparisons feeding a branch, a loop test at either end, and a value.
   expectResults({
       {"if (1 < 2) return \"yes\"; return \"no\";", "yes"},
       {"if (2 < 1) return \"yes\"; return \"no\";", "no"},
       {"if (!(3 >= 3)) return \"yes\"; return \"no\";", "no"},
       {"%r = 2 < 1; return %r;", "0"},
       {"%r = 2.5 > 1; return %r;", "1"},
       {"return (1 <= 1) @ (1 != 1) @ (0.5 == 0.5);", "101"},
       {"%i = 0; while (%i < 5) %i++; return %i;", "5"},
       {"%n = 0; for (%i = 10; %i > 0; %i -= 3) %n++; return %n;", "4"},
       {"%c = 0; do { %c++; } while (%c <= 3) return %c;", "4"},
       {"%c = 0; do { %c++; } while (%c != %c) return %c;", "1"},
       {"return (1 < 2) || (3 < 1);", "1"},
       {"return (2 < 1) && (1 < 3);", "0"},
       {"%x = \"nan\" + 0; if (%x < 1) return \"less\"; return \"not\";", "not"},
       {"%x = \"nan\" + 0; if (!(%x >= 1)) return \"less\"; return \"not\";", "less"},
   });
}

TEST_F(ScriptFixture, FramesReusedAtEveryDepthStartEmpty)
{
   // Deep recursion leaves frames behind at every depth; later shallower and deeper calls find
   // none of their values, short or long.
   eval(
       "function fill(%n) { %seen = %kept; %kept = \"a text longer than the room of a variable\" @ %n;"
       "  %small = %n; if (%n > 0) return %seen @ fill(%n - 1); return %seen; }"
       "function readSmall(%n) { %r = %small @ %kept; %small = %n; if (%n > 0) return %r @ readSmall(%n - 1);"
       "  return %r; }");
   EXPECT_EQ(eval("return fill(30);"), "");
   EXPECT_EQ(eval("return readSmall(40);"), "");
   EXPECT_EQ(eval("return fill(5) @ \"|\" @ readSmall(3);"), "|");
}

TEST_F(ScriptFixture, NumberResultsReadAsNumbersMatchTheirTexts)
{
   // Results returned from integer, float and variable expressions, handed on by a second function
   // and by a method, read at once as numbers by the caller: each must equal the same result read
   // back from its text.
   eval("function numInt(%v) { return %v | 0; }"
        "function numFloat(%v) { return %v * 1; }"
        "function numLocal(%v) { %w = %v; return %w; }"
        "function numFloatLocal(%v) { %w = %v * 1; return %w; }"
        "function numIntLocal(%v) { %w = %v | 0; return %w; }"
        "function numHanded(%v) { return numFloat(%v); }"
        "function numHandedTwice(%v) { return numHanded(%v); }"
        "function NumClass::twice(%this, %v) { return %v * 2; }"
        "function NumSub::twice(%this, %v) { return Parent::twice(%this, %v); }"
        "new ScriptObject(NumProbe) { class = \"NumSub\"; };"
        "linkNamespaces(\"NumClass\", \"ScriptObject\"); linkNamespaces(\"NumSub\", \"NumClass\");");
   const char* const functions[] = {"numInt",      "numFloat",  "numLocal",       "numFloatLocal",
                                    "numIntLocal", "numHanded", "numHandedTwice", "NumProbe.twice"};
   const char* const arguments[] = {
       "5",        "-5",        "0",         "0 * -1",     "-1",   "2147483647", "-2147483648", "999999",
       "1000000",  "-999999.0", "999999999", "1000000000", "1e10", "1.5",        "1 / 3",       "0x1F",
       "\"0x1F\"", "\"1e3\"",   "16777217",  "\"12abc\"",  "\"\"", "-1.5 * 2",   "\"-0\"",      "0.5 + 0.5"};
   for (const char* function : functions)
      for (const char* argument : arguments)
      {
         const std::string call = std::string(function) + "(" + argument + ")";
         const std::string text = "(" + call + " @ \"\")";
         const std::string asNumbers = "return (" + call + " + 0) @ \"|\" @ (" + call + " | 0) @ \"|\" @ (" +
                                       call + " >> 1) @ \"|\" @ (" + call + " == 0);";
         const std::string asTexts = "return (" + text + " + 0) @ \"|\" @ (" + text + " | 0) @ \"|\" @ (" +
                                     text + " >> 1) @ \"|\" @ (" + text + " == 0);";
         EXPECT_EQ(eval(asNumbers.c_str()), eval(asTexts.c_str())) << call;
      }
   // A few of them written out: the integer read keeps 32 bits, the shift sees them unsigned.
   expectResults({
       {"return numFloat(-2) >> 1;", "2147483647"},
       {"return numHanded(7) + 0.5;", "7.5"},
       {"return NumProbe.twice(21) | 0;", "42"},
       {"return numLocal(\"-0\") + 1;", "1"},
       {"return numFloat(0 * -1) @ \"\";", "-0"},
       {"return numIntLocal(-3) * 1;", "-3"},
   });
   eval("NumProbe.delete();");
}

TEST_F(ScriptFixture, TracedNumberResultsShowTheirTexts)
{
   eval("function tracedInner(%v) { return %v * 2; }"
        "function tracedOuter(%v) { return tracedInner(%v); }"
        "function tracingInner(%v) { trace(1); return %v - 1; }"
        "function tracingOuter(%v) { return tracingInner(%v); }");
   struct Case
   {
      const char* script;
      const char* result;
      Lines leaving;
   };
   // The second turns tracing on inside the call: the calls it leaves still show their results.
   const Case cases[] = {
       {"trace(1); %r = tracedOuter(21) + 1; trace(0); return %r;",
        "43",
        {"Leaving tracedInner() - return 42", "Leaving tracedOuter() - return 42"}},
       {"%r = tracingOuter(10) * 1; trace(0); return %r;",
        "9",
        {"Leaving tracingInner() - return 9", "Leaving tracingOuter() - return 9"}},
   };
   for (const Case& c : cases)
   {
      takeLines();
      EXPECT_EQ(eval(c.script), c.result) << c.script;
      Lines leaving;
      for (const std::string& line : takeLines())
      {
         const std::string text = line.substr(std::min(line.size(), line.find_first_not_of(' ')));
         if (text.rfind("Leaving", 0) == 0)
            leaving.push_back(text);
      }
      EXPECT_EQ(leaving, c.leaving) << c.script;
   }
}

TEST_F(ScriptFixture, ALocalWithAConstantComputesAsAGlobalDoes)
{
   // "%v op constant" on a local takes a shorter path than on a global ($ variables); both must
   // give the same text, the same branch and the same stored value, whatever the variable holds.
   const char* const values[] = {"5",          "-5",       "0",       "0 * -1", "\"-0\"",  "0.1 + 0.2",
                                 "1e20",       "16777217", "\"abc\"", "\"\"",   "\"12x\"", "-1.5",
                                 "2147483647", "\"nan\"",  "1 / 3",   "0x10"};
   const char* const operations[] = {"+ 1", "- 1", "* 3", "/ 2", "/ 0", "+ 0.5", "- 1e20"};
   const char* const comparisons[] = {"< 2", "> 0", "<= 5", ">= -5", "== 0", "!= 0.5", "< 16777217"};
   // The result as text, as a branch and as a value; then the stored forms of each operation.
   for (const char* value : values)
   {
      const auto both = [&](const std::string& body)
      {
         const std::string local = "%v = " + std::string(value) + "; " + body;
         std::string global = local;
         for (size_t at = global.find("%v"); at != std::string::npos; at = global.find("%v", at))
            global.replace(at, 2, "$CallPathV");
         EXPECT_EQ(eval(local.c_str()), eval(global.c_str())) << local;
      };
      for (const char* operation : operations)
         both(std::string("return (%v ") + operation + ") @ \"\";");
      for (const char* comparison : comparisons)
      {
         both(std::string("if (%v ") + comparison + ") return \"yes\"; return \"no\";");
         both(std::string("while (%v ") + comparison + ") return \"in\"; return \"out\";");
         both(std::string("return (%v ") + comparison + ") @ \"\";");
      }
      both("return (%v * %v - %v) @ \"\";");
      both("%v++; return %v;");
      both("%v--; return %v @ \"|\" @ (%v + 0);");
      both("%v += 0.5; return %v;");
      both("%v -= 2; %v *= 3; %v /= 4; return %v;");
      both("%r = %v++; return %r @ \"|\" @ %v;");
   }
   expectResults({
       {"%n = 0; for (%i = 0; %i < 1000; %i++) %n += 2; return %n @ \"|\" @ %i;", "2000|1000"},
       {"%i = 16777216; %i++; return %i;", "1.67772e+07"},
       {"%i = -1; %i++; return %i @ \"|\" @ (%i $= \"0\");", "0|1"},
       {"%x = 0.1; %x += 0.2; return %x;", "0.3"},
       {"%v = \"7\"; return (%v + 1) @ %v;", "87"},
   });
}

TEST_F(ScriptFixture, CallResultsStoredIntoVariablesReadBackAsTheirTexts)
{
   // A call's result assigned straight to a variable, then read as text, as numbers and compared;
   // each must equal the same result stored through its text. The results come from integer and
   // float expressions, locals, fields and calls handed on by a second function, a method and a
   // Parent:: call.
   eval("function keepValue(%v) { return %v; }"
        "function keepInt(%v) { return %v | 0; }"
        "function keepFloat(%v) { return %v * 1; }"
        "function keepLocal(%v) { %w = %v * 1; return %w; }"
        "function keepHanded(%v) { return keepFloat(%v); }"
        "function StoreBase::get(%this, %v) { %this.held = %v; return %this.held; }"
        "function StoreBase::getSum(%this, %v) { %this.sum = 0; %this.sum = %this.sum + %v; return "
        "%this.sum; }"
        "function StoreSub::get(%this, %v) { return Parent::get(%this, %v); }"
        "function StoreDoomed::last(%this) { %v = %this.held; %this.delete(); return %v + 1; }"
        "new ScriptObject(StoreProbe) { class = \"StoreSub\"; };"
        "linkNamespaces(\"StoreBase\", \"ScriptObject\"); linkNamespaces(\"StoreSub\", \"StoreBase\");");
   const char* const functions[] = {"keepValue",  "keepInt",        "keepFloat",        "keepLocal",
                                    "keepHanded", "StoreProbe.get", "StoreProbe.getSum"};
   const char* const arguments[] = {
       "5",        "-5",   "0",         "0 * -1",    "\"-0\"",     "\"007\"",     "\"-05\"",
       "1e20",     "1.5",  "1 / 3",     "-2.5 * 2",  "2147483647", "-2147483648", "999999999",
       "16777217", "\"\"", "\"words\"", "\"12abc\"", "\"0x1F\"",   "\"5 6\"",     "-1"};
   for (const char* function : functions)
      for (const char* argument : arguments)
      {
         const std::string call = std::string(function) + "(" + argument + ")";
         const std::string readBack = " return %r @ \"|\" @ (%r + 0) @ \"|\" @ (%r | 0) @ \"|\" @ (%r * 1) @ "
                                      "\"|\" @ (%r $= \"0\") @ \"|\" @ (%r == 0) @ \"|\" @ strlen(%r);";
         const std::string stored = "%r = " + call + ";" + readBack;
         const std::string throughText = "%r = " + call + " @ \"\";" + readBack;
         EXPECT_EQ(eval(stored.c_str()), eval(throughText.c_str())) << call;
         // A global, and a local that held a long text before.
         const std::string global = "$CallPathStored = " + call +
                                    "; return $CallPathStored @ \"|\" @ "
                                    "($CallPathStored * 1);";
         const std::string globalText = "$CallPathStored = " + call +
                                        " @ \"\"; return $CallPathStored @ \"|\" @ "
                                        "($CallPathStored * 1);";
         EXPECT_EQ(eval(global.c_str()), eval(globalText.c_str())) << call;
         const std::string overLong = "%r = \"a text longer than the room of a variable\"; " + stored;
         EXPECT_EQ(eval(overLong.c_str()), eval(throughText.c_str())) << call;
      }
   // A few written out; a stored result goes on as the value of the assignment.
   expectResults({
       {"%r = keepFloat(-3); return %r * 1;", "-3"},
       {"%r = StoreProbe.get(\"007\"); return %r;", "007"},
       {"%r = StoreProbe.getSum(41); %r++; return %r;", "42"},
       {"%r = keepValue(\"-0\"); return %r;", "-0"},
       {"return (%r = keepInt(6)) + 1;", "7"},
       {"%s = %r = keepInt(8); return %s @ %r;", "88"},
       // A method that deletes its own object.
       {"%o = new ScriptObject() { class = \"StoreDoomed\"; held = 4; }; %r = %o.last(); "
        "return %r @ isObject(%o);",
        "50"},
   });
   eval("StoreProbe.delete();");
}

TEST_F(ScriptFixture, CallResultsTheStatementDropsKeepEveryValueSeen)
{
   // Inside a function a whole-number result stored by a statement needs no text; top-level code
   // returns the text its last statement left, so there the text is made as always.
   eval("function dropInt(%v) { return %v | 0; }"
        "function dropText(%v) { return %v; }"
        "function DropBase::add(%this, %v) { %this.sum = %this.sum + %v; return %this.sum; }"
        "function dropInside() { dropInt(6); %r = dropInt(7); $DropStored = dropInt(8);"
        " return %r @ \"|\" @ $DropStored; }"
        "function dropWithObject(%o) { %o.add(2); %s = %o.add(3); return %s @ \"|\" @ %o.sum; }"
        "function dropThenText() { dropText(\"words\"); %r = dropText(\"w\"); return %r; }"
        "function dropAtEnd() { dropInt(5); }"
        "function dropAtEndStored() { %r = dropInt(5); }"
        "linkNamespaces(\"DropBase\", \"ScriptObject\");");
   expectResults({
       {"return dropInside();", "7|8"},
       {"%o = new ScriptObject() { class = \"DropBase\"; sum = 0; }; %r = dropWithObject(%o); %o.delete();"
        " return %r;",
        "5|5"},
       {"return dropThenText();", "w"},
       {"return \"[\" @ dropAtEnd() @ \"|\" @ dropAtEndStored() @ \"]\";", "[|]"},
       // Top-level code: the last statement's text is the result.
       {"dropInt(6);", "6"},
       {"%r = dropInt(7);", "7"},
       {"if (1) dropInt(8); else dropInt(9);", "8"},
       {"for (%i = 0; %i < 3; %i++) %r = dropInt(%i + 10);", "12"},
   });
}

TEST_F(ScriptFixture, WholeNumberArgumentsReachEveryKindOfCalleeAsTheirTexts)
{
   // Whole numbers made by integer and float expressions and held by number locals, handed to
   // script functions (parameters in places, a repeated name, a global), native functions, methods
   // found by an id held as a number, the internal code and object creation.
   eval("function wholeEcho(%a, %b, %c) { return %a @ \"|\" @ %b @ \"|\" @ %c; }"
        "function wholeTwice(%a, %a) { return %a; }"
        "function wholeGlobal($wholeArgument, %b) { return $wholeArgument + %b @ \"|\" @ $wholeArgument; }"
        "function wholeSum(%a, %b) { return %a + %b; }"
        "function WholeArgs::add(%this, %n) { %this.total = %this.total + %n; return %this.total; }"
        "function WholeArgs::named(%this, %n) { return %this.getName() @ \":\" @ %n; }"
        "function wholeField(%o, %n) { return %o.total + %n; }"
        "new ScriptObject(WholeTarget) { class = \"WholeArgs\"; total = 0; };");
   eval("$wholeId = WholeTarget.getId();");
   expectResults({
       {"%i = 7; %f = 2.0 * 3; return wholeEcho(%i, %f, %i % 4);", "7|6|3"},
       {"return wholeEcho(-0 * 1.0, 999999999, -999999999);", "-0|999999999|-999999999"},
       // Past nine digits, and float locals, which write six significant digits.
       {"return wholeEcho(1000000000, 2147483647 + 0, 1.5 * 2);", "1000000000|2.14748365e+09|3"},
       {"%big = 1e6 * 1; %g = 0.5 + 0.5; return wholeEcho(%big, %g, %big * 10);", "1e+06|1|10000000"},
       {"%i = 999999; %f = %i * 1.0; return wholeEcho(%f, %f + 0.5 - 0.5, %i * 1000);",
        "999999|999999|999999000"},
       {"%a = 1e9 - 1; %b = -1e9 + 1; return wholeEcho(%a, %b, 123456789 * 8);", "1e+09|-1e+09|987654312"},
       {"%i = 3; return wholeTwice(%i, %i + 1);", "4"},
       {"%i = 20; return wholeGlobal(%i, 1) @ \"|\" @ $wholeArgument;", "21|20|20"},
       {"%i = 12345; return strlen(%i) @ getWord(%i SPC %i + 1, 1) @ strlen(%i * 10);", "5123466"},
       {"%id = $wholeId; %n = 2; return %id.add(%n) @ \",\" @ %id.add(%n * 2);", "2,6"},
       {"%id = $wholeId; return %id.named(%id - %id);", "WholeTarget:0"},
       {"%id = $wholeId; return wholeField(%id, 5) @ \",\" @ wholeSum(%id - %id, 40 + 2);", "11,42"},
       {"%x = 2; %o = new ScriptObject() { total = %x * 3; }; %t = %o.total; %o.delete(); return %t;", "6"},
   });
   // An id held as a negative number names no object, as its text does not.
   mCapture.clear();
   EXPECT_EQ(eval("%id = -5; return %id.add(1);"), "");
   EXPECT_TRUE(logged(mCapture, "Unable to find object: '-5' attempting to call function 'add'"));
   EXPECT_EQ(gStringStack.frameCount(), 0u);
   eval("WholeTarget.delete();");
}

TEST_F(ScriptFixture, ConstantArgumentsReachEveryKindOfCalleeAsWritten)
{
   // A constant handed to a call goes as a number only when it is a whole number as "%d" writes
   // it; every callee (script function, numeric function, native function, method) and every
   // reading of it sees the constant's own text.
   eval(
       "function constEcho(%a) { return %a @ \"|\" @ strlen(%a) @ \"|\" @ (%a + 1) @ \"|\" @ (%a $= \"0\"); }"
       "function constPlus(%a) { return %a + 1; }"
       "function constTwice(%a, %a) { return %a; }"
       "function constGlobal($constArgument) { return $constArgument @ \"|\" @ strlen($constArgument); }"
       "function ConstArgs::add(%this, %n) { %this.total = %this.total + %n; return %this.total; }"
       "new ScriptObject(ConstTarget) { class = \"ConstArgs\"; total = 0; };"
       "linkNamespaces(\"ConstArgs\", \"ScriptObject\");");
   struct Case
   {
      const char* constant;
      const char* echoed;
      const char* plusOne;
   };
   const Case cases[] = {
       {"7", "7|1|8|0", "8"},
       {"-3", "-3|2|-2|0", "-2"},
       {"0", "0|1|1|1", "1"},
       {"-0", "-0|2|1|0", "1"},
       {"007", "007|3|8|0", "8"},
       {"+5", "+5|2|6|0", "6"},
       {"999999999", "999999999|9|1e+09|0", "1e+09"},
       {"1000000000", "1000000000|10|1e+09|0", "1e+09"},
       {"-999999999", "-999999999|10|-999999999|0", "-999999999"},
       {"12abc", "12abc|5|13|0", "13"},
       {"", "|0|1|0", "1"},
   };
   for (const Case& c : cases)
   {
      const std::string quoted = std::string("\"") + c.constant + "\"";
      EXPECT_EQ(eval(("return constEcho(" + quoted + ");").c_str()), c.echoed) << c.constant;
      EXPECT_EQ(eval(("return constPlus(" + quoted + ");").c_str()), c.plusOne) << c.constant;
      EXPECT_EQ(eval(("return constTwice(1, " + quoted + ");").c_str()), c.constant) << c.constant;
      EXPECT_EQ(eval(("return constGlobal(" + quoted + ") @ \"|\" @ $constArgument;").c_str()),
                std::string(c.constant) + "|" + std::to_string(std::strlen(c.constant)) + "|" + c.constant)
          << c.constant;
      EXPECT_EQ(eval(("return getWord(" + quoted + " SPC \"x\", 0) @ strlen(" + quoted + ");").c_str()),
                std::string(c.constant) + std::to_string(std::strlen(c.constant)))
          << c.constant;
   }
   // Unquoted number constants, and a method found by the constant text of its object's id.
   expectResults({
       {"return constEcho(42);", "42|2|43|0"},
       {"return constPlus(5) + constPlus(-1);", "6"},
       {"return ConstTarget.add(2) @ \",\" @ ConstTarget.add(\"3\");", "2,5"},
   });
   const std::string id = eval("return ConstTarget.getId();");
   EXPECT_EQ(eval(("return " + id + ".add(1) @ \",\" @ \"" + id + "\".add(\"-1\");").c_str()), "6,5");
   // A negative constant id names no object, as its text does not.
   mCapture.clear();
   EXPECT_EQ(eval("return \"-5\".add(1);"), "");
   EXPECT_TRUE(logged(mCapture, "Unable to find object: '-5' attempting to call function 'add'"));
   EXPECT_EQ(gStringStack.frameCount(), 0u);
   eval("ConstTarget.delete();");
}

TEST_F(ScriptFixture, TracedCallsShowWholeNumberArgumentsAsTheirTexts)
{
   eval("function tracedArguments(%a, %b, %c) { return %a; }");
   takeLines();
   EXPECT_EQ(eval("trace(1); %i = 41; %r = tracedArguments(%i, %i + 1, \"x\"); trace(0); return %r;"), "41");
   bool entered = false;
   for (const std::string& line : takeLines())
      if (line.find("Entering tracedArguments(") != std::string::npos)
      {
         EXPECT_NE(line.find("Entering tracedArguments(41, 42, x)"), std::string::npos) << line;
         entered = true;
      }
   EXPECT_TRUE(entered);
}

// `%obj.call(%method, ...)` of a script method is made by the interpreter as the method call, as the
// native would make it: %this is the object's id, the arguments those after the name, the method
// the one the object's namespaces find now. Other calls by name still go to the native.
TEST_F(ScriptFixture, MethodsCalledByNameRunAsTheNativeWouldRunThem)
{
   eval("function ByNameTestBase::who(%this) { return \"base\"; }"
        "function ByNameTest::who(%this) { return \"own+\" @ Parent::who(%this); }"
        "function ByNameTest::add(%this, %a, %b) { return (%this $= %this.getId()) @ \":\" @ (%a + %b); }"
        "function ByNameTest::echo(%this, %a) { return %a; }"
        "function ByNameTest::gone(%this) { %this.delete(); return \"gone\"; }"
        "package ByNameTestPackage { function ByNameTest::echo(%this, %a) { return \"p\" @ %a; } };"
        // A method defined after the call first ran, by a name of its own each run.
        "function byNameLate(%o) { %m = \"late\" @ $byNameLateRuns++; %r = \"\"; for (%i = 0; %i < 3; %i++) {"
        " if (%i == 1) eval(\"function ByNameTest::\" @ %m @ \"(%this) { return \\\"late\\\"; }\");"
        " %r = %r @ %o.call(%m) @ \",\"; } return %r; }"
        "function byNamePackaged(%o) { %r = \"\"; for (%i = 0; %i < 3; %i++) { if (%i == 1) "
        "activatePackage(ByNameTestPackage); if (%i == 2) deactivatePackage(ByNameTestPackage); "
        "%r = %r @ %o.call(\"echo\", %i) @ \",\"; } return %r; }"
        "linkNamespaces(\"ByNameTestBase\", \"ScriptObject\"); linkNamespaces(\"ByNameTest\", "
        "\"ByNameTestBase\");"
        "new ScriptObject(ByNameTarget) { class = \"ByNameTest\"; };");
   struct Case
   {
      const char* script;
      const char* expected;
      /// The native makes a call.
      bool native;
      /// A warning the call prints, or null for none.
      const char* warning;
   };
   const Case cases[] = {
       {"return ByNameTarget.call(\"add\", 2, 3) SPC ByNameTarget.add(2, 3);", "1:5 0:5", false, nullptr},
       {"%o = ByNameTarget.getId(); %n = 4; return %o.call(\"add\", %n, %n * 2);", "1:12", false, nullptr},
       {"%m = \"ADD\"; return ByNameTarget.call(%m, \"1.5\", 2);", "1:3.5", false, nullptr},
       {"return ByNameTarget.call(\"echo\", \"a b\") @ \"|\" @ ByNameTarget.call(\"echo\");", "a b|", false,
        nullptr},
       {"return ByNameTarget.call(\"who\");", "own+base", false, nullptr},
       // Its first call finds no method, which the native answers.
       {"return byNameLate(ByNameTarget);", ",late,late,", true, nullptr},
       {"return byNamePackaged(ByNameTarget.getId());", "0,p1,2,", false, nullptr},
       {"%o = new ScriptObject() { class = \"ByNameTest\"; }; return %o.call(\"gone\") @ isObject(%o);",
        "gone0", false, nullptr},
       {"return ByNameTarget.call(\"getName\");", "ByNameTarget", true, nullptr},
       {"return ByNameTarget.call(\"nothingByThisName\", 1) @ \"|\";", "|", true, nullptr},
       {"%m = 5; return ByNameTarget.call(%m) @ \"|\";", "|", true, nullptr},
       // Refused before the native runs.
       {"return ByNameTarget.call() @ \"|\";", "|", false, "wrong number of arguments"},
   };
   const bool setting = ScriptMachine::sCompiledForm;
   for (const bool internalCode : {false, true})
   {
      ScriptMachine::sCompiledForm = internalCode;
      for (const Case& c : cases)
      {
         SCOPED_TRACE(std::string(c.script) + (internalCode ? " (internal code)" : " (interpreter)"));
         mCapture.clear();
         const U32 before = Con::callsByNameMade();
         EXPECT_EQ(eval(c.script), c.expected);
         EXPECT_EQ(c.native, Con::callsByNameMade() != before);
         EXPECT_FALSE(logged(mCapture, "Unknown command"));
         if (c.warning)
         {
            EXPECT_TRUE(logged(mCapture, c.warning));
         }
         else
         {
            EXPECT_TRUE(mCapture.all().empty()) << mCapture.all().front().text;
         }
         EXPECT_EQ(gStringStack.frameCount(), 0u);
      }
      eval("deactivatePackage(ByNameTestPackage);");
   }
   ScriptMachine::sCompiledForm = setting;
   eval("ByNameTarget.delete();");
}
