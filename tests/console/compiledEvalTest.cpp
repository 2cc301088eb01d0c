/*
 * Runs script texts through eval, Con::evaluateScript and the host's calling functions, then
 * compares the result text, the printed lines and some engine counters with fixed expectations.
 * Many tests define script functions in one eval and call them in later ones, so definitions and
 * globals must outlast a single evaluation. Several run the same calls under both settings of a
 * static switch (FrameLayouts::sEnabled, ScriptMachine::sCompiledForm,
 * ScriptMachine::sWholeFunctions), so that one way of running checks the other. Those switches and
 * Con::warnUndefinedVariables are shared by the whole process, so a test that changes one has to
 * leave it as later tests need it. Printed output is read with takeLines(), which also empties the
 * list, or searched by level in mCapture.
 */
#include "console/codeBlock.h"

#include "console/compiledForm.h"
#include "console/engineAPI.h"
#include "console/frameLayout.h"
#include "console/scriptEval.h"
#include "console/scriptTestSupport.h"
#include "console/stringStack.h"
#include "platform/platformAssert.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using ScriptRunTest::ScriptFixture;
// Expected lists are written as (Lines{...}) in an extra pair of parentheses: the preprocessor
// does not see braces as grouping, so the commas between the elements would otherwise split the
// macro's arguments.
typedef std::vector<std::string> Lines;

TEST_F(ScriptFixture, EvaluateEchoesTheTextAfterThePrompt)
{
   Con::evaluateScript("echo(\"hi\");", true, nullptr);
   // A text that itself starts with a percent sign is echoed as it stands, without the prompt in
   // front. That is why the third expected line is "%x = 1;" and not "% %x = 1;".
   Con::evaluateScript("%x = 1;", true, nullptr);
   EXPECT_EQ(takeLines(), (Lines{"% echo(\"hi\");", "hi", "%x = 1;"}));
}

TEST_F(ScriptFixture, EvaluationWithoutFileSharesTheCallersFrame)
{
   // The inner text finds probe's own %local, so the result is 7 + 1 = 8. In a frame of its own
   // %local would be unset there and the sum would be 1.
   eval("function probe() { %local = 7; return eval(\"return %local + 1;\"); }");
   EXPECT_EQ(eval("return probe();"), "8");
   // A named text gets a frame of its own.
   EXPECT_EQ(std::string(Con::evaluateScript("return %local @ \"|\";", false, "named.cs")), "|");
}

TEST_F(ScriptFixture, LocalsInFramePlacesStaySeenByName)
{
   // More locals than a frame has places for: the rest live in the frame's table by name.
   std::string body = "function manyLocals(%n) { %sum = 0;";
   // Each pass adds %n + i to the sum, so the total is 40 * %n + (0 + 1 + ... + 39) = 40 * %n +
   // 780: 820 for 1 and 860 for 2. One local that lost its value or shared a place with another
   // would change the total.
   for (int i = 0; i < 40; i++)
      body += " %v" + std::to_string(i) + " = %n + " + std::to_string(i) + "; %sum += %v" +
              std::to_string(i) + ";";
   body += " return %sum; }";
   eval(body.c_str());
   EXPECT_EQ(eval("return manyLocals(1);"), "820");
   EXPECT_EQ(eval("return manyLocals(2);"), "860");

   // eval in a function reads and writes its locals, and makes new ones its code then finds.
   eval("function probeLocals(%p) { %q = %p * 2; eval(\"%q = %q + 1; %r = %p @ \\\"x\\\";\"); return %q SPC "
        "%r; }");
   // %q starts as 5 * 2 = 10 and the evaluated text raises it to 11. %r exists only because that
   // text made it, yet the function's own code then reads "5x".
   EXPECT_EQ(eval("return probeLocals(5);"), "11 5x");

   // A local is still unset in the next call, and reading it warns as before.
   eval("function setsLater(%first) { if (%first) %kept = 1; return %kept @ \"|\"; }");
   EXPECT_EQ(eval("return setsLater(1);"), "1|");
   // Drops what has been printed so far, so that the list compared below holds the warning alone.
   takeLines();
   // The flag is global, so its value is kept and put back as soon as the one call that needs it
   // is over.
   const bool warned = Con::warnUndefinedVariables;
   Con::warnUndefinedVariables = true;
   // With %first zero the assignment is skipped, so %kept must read as empty. A place still
   // holding the 1 of the call before would give "1|" and no warning.
   EXPECT_EQ(eval("return setsLater(0);"), "|");
   Con::warnUndefinedVariables = warned;
   EXPECT_EQ(takeLines(), (Lines{"Variable referenced before assignment: %kept"}));

   // Recursion: every call has places of its own; foreach variables and joined names too.
   eval("function depthSum(%d) { if (%d <= 0) return 0; %own = %d; %rest = depthSum(%d - 1); "
        "return %own + %rest; }");
   // %own is read only after the inner call has returned, so places shared between calls would
   // have been overwritten by then. The sum is 30 + 29 + ... + 1 = 465.
   EXPECT_EQ(eval("return depthSum(30);"), "465");
   eval("function wordsJoined(%t) { %out = \"\"; %i = 0; foreach$ (%w in %t) { %a[%i] = %w; %i++; } "
        "for (%j = %i - 1; %j >= 0; %j--) %out = %out @ %a[%j]; return %out; }");
   // The loop stores the words as %a0, %a1 and %a2 and leaves %i at 3; the second loop then joins
   // them from index 2 down to 0.
   EXPECT_EQ(eval("return wordsJoined(\"a b c\");"), "cba");
}

TEST_F(ScriptFixture, LocalsGiveTheSameResultsWithAndWithoutPlaces)
{
   // These functions cover the shapes a local can take: two parameters of one name, a global as a
   // parameter, a foreach variable read after its loop, array elements, locals made by eval, and
   // locals read after a recursive call.
   eval("function twice(%a, %a) { return %a; }"
        "function mixed($mixedGlobal, %y) { %y = %y + $mixedGlobal; return %y; }"
        "function stored(%n) { %r = twice(1, %n); %r = %r * 3; return %r; }"
        "function words(%t) { %n = 0; foreach$ (%w in %t) %n = %n + strlen(%w); return %n SPC %w; }"
        "function table(%k) { for (%i = 0; %i < %k; %i++) %cell[%i] = %i * %i; "
        "  %s = 0; for (%i = 0; %i < %k; %i++) %s += %cell[%i]; return %s SPC %cell[2]; }"
        "function pick(%op, %x) { switch$ (%op) { case \"add\": %v = %x + 1; case \"mul\": %v = %x * 2; "
        "  default: %v = -1; } return %v; }"
        "function fromEval(%x) { eval(\"%z = %x * 10;\"); return %z + %x; }"
        "function recount(%d) { if (%d <= 0) return \"\"; %mark = %d; return recount(%d - 1) @ %mark; }"
        // Parameters bound into their places up to a global one; missing and extra arguments.
        "function spread(%a, %b, $spreadGlobal, %c) { %b = %b @ \"!\"; return %a @ \"|\" @ %b @ \"|\" @"
        "  $spreadGlobal @ \"|\" @ %c @ \"|\" @ (%a + 1); }"
        // Indexes that integer operations give, inside and outside the frame's range of elements.
        "function computed(%k) { for (%i = 0; %i < %k; %i++) %c[(%i * 2 + 1) % 1000] = %i @ \"x\";"
        "  %s = \"\"; for (%i = 0; %i < %k; %i++) %s = %s @ %C[(%i * 2 + 1) | 0] @ %c[(%i * 2) & 1023];"
        "  %c[(20000000 - 3) | 0] = 7; %c[(0 - 2) | 0] = 8; $computedAt[(%k - 1) % 10] = 9;"
        "  eval(\"%fromEval = %c5;\"); return %s SPC %c3 SPC %c[\"5\"] SPC %c19999997 SPC"
        "  %c[(1 - 3) | 0] SPC $computedAt[(%k - 1) % 10] SPC %c[%k - 5, 1 % 2] SPC %fromEval; }");
   const char* const calls[] = {
       "twice(1, 2)",
       "mixed(4, 5) SPC $mixedGlobal",
       "stored(7)",
       "words(\"ab c def\")",
       "table(6)",
       "pick(\"add\", 3) SPC pick(\"MUL\", 3) SPC pick(\"x\", 3)",
       "fromEval(4)",
       "recount(5)",
       "computed(6)",
       "spread(\"x y\", 2, \"007\") SPC spread(1) SPC spread(-0, \"1.50\", 3, 4, 5) SPC spread(\"\", "
       "\"-12\")",
   };
   for (const char* call : calls)
   {
      const std::string text = std::string("return ") + call + ";";
      // The run with places off is the yardstick for the run with them on. The switch is set back
      // to true in every pass, so it is on again for the checks after the loop.
      FrameLayouts::sEnabled = false;
      const std::string plain = eval(text.c_str());
      FrameLayouts::sEnabled = true;
      EXPECT_EQ(eval(text.c_str()), plain) << call;
   }
   // Comparing the two ways cannot show a mistake that both make, so some results are also checked
   // against fixed texts. Here twice(1, 7) gives 7, the later of two parameters with one name
   // winning, and 7 * 3 is 21.
   EXPECT_EQ(eval("return stored(7);"), "21");
   // %mark is read after the recursive call has returned, so each level must still have its own:
   // "" @ 1 @ 2 @ 3 @ 4 @ 5.
   EXPECT_EQ(eval("return recount(5);"), "12345");
   // A missing argument leaves a local parameter empty but a global one as it was: spread(1) still
   // shows the 007 of the call before, and the last call still shows 3. The fifth argument of the
   // third call is dropped. %a + 1 takes the number a text begins with, so "x y" gives 1, while -0
   // keeps its spelling as text and also gives 1.
   EXPECT_EQ(eval("return spread(\"x y\", 2, \"007\") SPC spread(1) SPC spread(-0, \"1.50\", 3, 4, 5) SPC "
                  "spread(\"\", \"-12\");"),
             "x y|2!|007||1 1|!|007||2 -0|1.50!|3|4|1 |-12!|3||1");
   // The first loop stores 0x to 3x at elements 1, 3, 5 and 7. The second joins these with the
   // unset even elements, which add nothing, and spells the array %C to show that case is ignored.
   // The index with two parts, -1 and 1, names an element nobody set, hence the two blanks after
   // 9. The last 2x is %c5 as the evaluated text read it.
   EXPECT_EQ(eval("return computed(4);"), "0x1x2x3x 1x 2x 7 8 9  2x");
}

TEST_F(ScriptFixture, TextIndexesSelectTheVariablesTheirJoinedNamesName)
{
   // An argument is a text: one that is a whole number as numbers write selects the same element
   // as the number does; leading zeros, signs, blanks and fractions select the name they spell.
   eval("function textIndexStore(%i, %v) { $textIndex[%i] = %v; %local[%i] = %v; return %local[%i]; }"
        "function textIndexRead(%i) { return $textIndex[%i] @ \"/\" @ %local[%i]; }");
   const struct
   {
      const char* index;
      const char* variable;
   } cases[] = {{"7", "$textIndex7"},   {"007", "$textIndex007"}, {"-3", "$textIndex-3"},
                {"-0", "$textIndex-0"}, {"0", "$textIndex0"},     {"+5", "$textIndex+5"},
                {" 4", "$textIndex 4"}, {"2.5", "$textIndex2.5"}, {"1234567890", "$textIndex1234567890"},
                {"", "$textIndex"}};
   for (const auto& c : cases)
   {
      const std::string value = std::string("v") + c.index;
      EXPECT_EQ(eval(("return textIndexStore(\"" + std::string(c.index) + "\", \"" + value + "\");").c_str()),
                value)
          << c.index;
      // Reading the variable by its spelled-out name shows which one the index really selected;
      // the returned value alone could come from a wrong element that is stored and read alike.
      EXPECT_EQ(eval(("return getVariable(\"" + std::string(c.variable) + "\");").c_str()), value) << c.index;
   }
   // Only the globals live on between calls, so nothing follows the slash. "07" finds nothing,
   // since only "7" and "007" were stored, and the computed index 3 + 4 selects the same element
   // as the text "7".
   EXPECT_EQ(eval("return textIndexRead(7) SPC textIndexRead(\"07\") SPC $textIndex[3 + 4];"), "v7/ / v7");
}

TEST_F(ScriptFixture, TextIndexesEndingInDigitsSelectTheElementsTheirJoinedNamesName)
{
   // A text index ending in an element's digits after something else ("key12") selects the element
   // of the array its joined name names, ignoring case, as the joined name does; other texts select
   // the variables they spell. Stores, reads, missing reads with their warning, a listing and a
   // removal by the joined names all see the same variables.
   eval("function textKeyStore(%k, %v) { $textKey[%k] = %v; $textKey[%k] += 1; return $textKey[%k]; }"
        "function textKeyRead(%k) { return $textKey[%k]; }");
   const struct
   {
      const char* index;
      const char* variable;
   } cases[] = {{"key12", "$textKeykey12"},
                {"KEY12", "$textKeykey12"},
                {"key0", "$textKeykey0"},
                {"key012", "$textKeykey012"},
                {"a-5", "$textKeya-5"},
                {"-5", "$textKey-5"},
                {"k 7", "$textKeyk 7"},
                {"key", "$textKeykey"},
                {"x123456789", "$textKeyx123456789"},
                {"x16777216", "$textKeyx16777216"},
                {"x16777215", "$textKeyx16777215"}};
   // Each entry stores a different number, so a value read from another entry's element shows up
   // as a wrong one.
   S32 value = 10;
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.index);
      const std::string index = c.index;
      // The function stores the value, adds 1 through the compound assignment and reads the
      // element back, so three selections by the same text must meet: 10 becomes 11 in the first
      // pass.
      EXPECT_EQ(eval(("return textKeyStore(\"" + index + "\", " + std::to_string(value) + ");").c_str()),
                std::to_string(value + 1));
      EXPECT_EQ(eval(("return getVariable(\"" + std::string(c.variable) + "\");").c_str()),
                std::to_string(value + 1));
      EXPECT_EQ(
          eval(("return textKeyRead(\"" + index + "\") SPC isDefined(\"" + c.variable + "\");").c_str()),
          std::to_string(value + 1) + " 1");
      // The same element is read and written in one statement, this time indexed by a local of the
      // evaluated text. The added "!" also marks the entry for the checks after the loop.
      EXPECT_EQ(eval(("%k = \"" + index + "\"; $textKey[%k] = $textKey[%k] @ \"!\"; return getVariable(\"" +
                      c.variable + "\");")
                         .c_str()),
                std::to_string(value + 1) + "!");
      value += 10;
   }
   // "key12" and "KEY12" name one variable, so the second entry's 20 replaced the first one's, and
   // adding 1 and the mark made it "21!". "key13" was never stored and reads as empty.
   EXPECT_EQ(eval("return textKeyRead(\"Key12\") SPC textKeyRead(\"key13\") @ \"|\";"), "21! |");
   Con::warnUndefinedVariables = true;
   takeLines();
   eval("textKeyRead(\"key13\");");
   Con::warnUndefinedVariables = false;
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning, "Variable referenced before assignment: $textKeykey13"));
   // The pattern takes key12 but not key0, so the next line must find the first gone and the
   // second still "31!" from the third entry: 30, plus 1, plus the mark.
   gEvalState.globalVars.deleteVariables("$textKeykey1*");
   EXPECT_EQ(eval("return textKeyRead(\"key12\") @ \"|\" @ textKeyRead(\"key0\");"), "|31!");
   gEvalState.globalVars.deleteVariables("$textKey*");
   EXPECT_EQ(eval("return textKeyRead(\"key0\") @ \"|\" @ isDefined(\"$textKeykey0\");"), "|0");
}

namespace
{
/// Whole functions off while it lives: the interpreter's own paths run.
struct InterpreterOnly
{
   InterpreterOnly() { ScriptMachine::sWholeFunctions = false; }
   // Sets the flag to true whatever it was before, so two of these must not overlap: the end of
   // the inner one would switch whole functions on for the rest of the outer one.
   ~InterpreterOnly() { ScriptMachine::sWholeFunctions = true; }
};
} // namespace

TEST_F(ScriptFixture, ASwitchSubjectIsEvaluatedForEachComparisonMade)
{
   // switch and switch$ compare the subject with each case in turn, evaluating it each time: a
   // subject with effects runs once per comparison made, up to the case that holds. Both ways.
   eval("function swNext() { $swCalls++; return $swWord; }"
        "function swText() { $swCalls = 0; %r = \"-\"; switch$ (swNext()) { case \"a\": %r = \"A\";"
        "  case \"b\" or \"c\": %r = \"BC\"; case \"d\": %r = \"D\"; default: %r = \"other\"; }"
        "  return %r SPC $swCalls; }"
        "function swNumber() { $swCalls = 0; %r = \"-\"; switch (swNext()) { case 1: %r = 1; case 2: %r = 2;"
        "  case 3: %r = 3; } return %r SPC $swCalls; }"
        "function swInLoop(%n) { $swCalls = 0; %hits = 0; for (%i = 0; %i < %n; %i++) {"
        "  switch$ (getWord(swNext(), 0)) { case \"x\": %hits++; case \"y\": %hits += 10; } }"
        "  return %hits SPC $swCalls; }");
   struct Case
   {
      // Put into $swWord before the call; swNext returns it at every evaluation and counts that
      // evaluation in $swCalls.
      const char* word;
      const char* call;
      const char* result;
   };
   // The second number in a result is the count of comparisons. "c" is compared with "a", "b" and
   // "c", so 3; "zz" fails all four before the default. In the loop "y q" needs two comparisons a
   // pass and adds 10 each time, giving "30 6" for three passes, while "x q" holds at the first
   // and gives "3 3".
   const Case cases[] = {
       {"a", "swText()", "A 1"},       {"c", "swText()", "BC 3"},     {"d", "swText()", "D 4"},
       {"zz", "swText()", "other 4"},  {"2", "swNumber()", "2 2"},    {"9", "swNumber()", "- 3"},
       {"y q", "swInLoop(3)", "30 6"}, {"x q", "swInLoop(3)", "3 3"},
   };
   const bool wasOn = ScriptMachine::sCompiledForm;
   for (const bool compiled : {true, false})
   {
      ScriptMachine::sCompiledForm = compiled;
      for (const Case& c : cases)
      {
         EXPECT_EQ(eval((std::string("$swWord = \"") + c.word + "\"; return " + c.call + ";").c_str()),
                   c.result)
             << c.call << " of " << c.word << (compiled ? " (compiled form)" : " (interpreter)");
      }
   }
   // Puts back the setting found at the start, not simply the last one of the loop, which is off.
   ScriptMachine::sCompiledForm = wasOn;
}

TEST_F(ScriptFixture, CaseTestsOnATextFunctionsResultShareOneCall)
{
   // `switch$ (getWord(%ins, 0))`: the tests after a failing one that call the same text function
   // by the same words compare the one result; a test calling it otherwise, a function that prints
   // (getSubStr's complaint comes at each call) or a script function runs its own call.
   const InterpreterOnly interpreterOnly;
   eval(
       "function ccWord(%ins) { switch$ (getWord(%ins, 0)) { case \"push\": return 1; case \"POP\": return 2;"
       "  case \"add\" or \"sub\": return 3; case \"\": return 4; default: return 9; } }"
       "function ccOther(%ins) { switch$ (getWord(%ins, 0)) { case \"a\": return 1; } "
       "  switch$ (getWord(%ins, 1)) { case \"b\": return 2; case \"c\": return 3; } return 0; }"
       "function ccMixed(%ins, %k) { if (getWord(%ins, %k) $= \"x\") return 1; else if (getWord(%ins, 0) $= "
       "\"y\")"
       "  return 2; else if (getWord(%ins, 0) $= \"z\") return 3; return 0; }"
       "function ccPrints(%t) { switch$ (getSubStr(%t, -1, 1)) { case \"a\": return 1; case \"b\": return 2; "
       "}"
       "  return 0; }");
   struct Case
   {
      const char* call;
      const char* result;
      // By how much CodeBlock::sCaseTestsRunTogether grows during the call. The first test of a
      // chain makes the real call and is not counted.
      U32 together;
      // The number of lines the call prints, which shows how often a function that prints was
      // really run.
      size_t lines;
   };
   // "pop" fails the first test and holds at the second, which shares the result, so the count is
   // 1. A case of two values breaks the chain: for "mul" the "POP" test is counted, the "add" or
   // "sub" tests are not, and the test for "" after them is counted again, making 2. In ccMixed
   // the index %k differs from the index 0 as words, so only the "z" test shares a call. ccPrints
   // prints once for each of its two tests, so nothing may be shared there.
   const Case cases[] = {
       {"ccWord(\"push 1\")", "1", 0, 0},
       {"ccWord(\"pop\")", "2", 1, 0},
       {"ccWord(\"sub 2 3\")", "3", 1, 0},
       {"ccWord(\"\")", "4", 2, 0},
       {"ccWord(\"mul\")", "9", 2, 0},
       {"ccOther(\"q c\")", "3", 1, 0},
       {"ccMixed(\"y x\", 1) @ ccMixed(\"z x\", 0) @ ccMixed(\"w\", 1)", "130", 0 + 1 + 1, 0},
       {"ccPrints(\"ab\")", "0", 0, 2},
   };
   for (const Case& c : cases)
   {
      takeLines();
      // The counter only grows and is shared by all tests, so just the difference over the call is
      // checked.
      const U32 before = CodeBlock::sCaseTestsRunTogether;
      EXPECT_EQ(eval((std::string("return ") + c.call + ";").c_str()), c.result) << c.call;
      EXPECT_EQ(CodeBlock::sCaseTestsRunTogether - before, c.together) << c.call;
      EXPECT_EQ(takeLines().size(), c.lines) << c.call;
   }
}

TEST_F(ScriptFixture, CaseTestsRunTogetherGiveThePlainResults)
{
   // These are the interpreter's case tests: the dispatchers that do number work only would
   // otherwise run on the numeric-call code, which compares the texts its own way.
   const InterpreterOnly interpreterOnly;
   eval("function caseOf(%op) { switch$ (%op) { case \"add\": return 1; case \"mul\": return 2;"
        "  case \"mod\" or \"rem\": return 3; case \"\": return 4; case \"min\": return 5; default: return "
        "9; } }"
        "function caseNoDefault(%op) { %r = \"none\"; switch$ (%op) { case \"a\": %r = \"A\"; case \"b\": %r "
        "= \"B\";"
        "  case \"c\": %r = \"C\"; } return %r; }"
        "function caseElseIf(%v, %w) { if (%v $= \"x\") return 1; else if (%w $= \"y\") return 2;"
        "  else if (%v $= \"z\") return 3; else if (%v $= \"w\") return 4; return 0; }"
        "function caseNested(%op) { switch$ (%op) { case \"p\": return \"P\"; case \"q\":"
        "  switch$ (%op) { case \"r\": return \"R\"; case \"q\": return \"Q\"; } default: return \"-\"; } }"
        "function caseGlobal() { switch$ ($caseWord) { case \"one\": return 1; case \"two\": return 2; } "
        "return 0; }"
        "function caseElement(%k) { %t[0] = \"g\"; %t[1] = \"h\"; switch$ (%t[%k]) { case \"f\": return 6;"
        "  case \"g\": return 7; case \"h\": return 8; } return 0; }"
        "function caseUnset() { switch$ (%neverSet) { case \"a\": return 1; case \"b\": return 2; } return "
        "3; }"
        // Texts about the length of eight bytes, ignoring case, against short and long constants.
        "function caseWidth(%w) { switch$ (%w) { case \"a\": return 1; case \"abcdefg\": return 7;"
        "  case \"abcdefgh\": return 8; case \"Twelve-chars\": return 12; case \"abcdefgX\": return 9;"
        "  case \"\": return 5; default: return 0; } }");
   struct CaseRun
   {
      const char* call;
      const char* result;
      // Whether the counter of tests run together moves at all. It stays still when the first case
      // already holds, and also where the subject is a number, a global, an array element or an
      // unset local.
      bool together;
      /// The warnings of reads before assignment the run prints.
      size_t warnings = 0;
   };
   // Results are joined so that one row covers several paths. caseElseIf tests %w between its
   // tests of %v: ("z", "q") gives 3, ("w", "y") gives 2 and ("w", "q") gives 4, so "324".
   // caseNested("r") fails both outer cases and never reaches the inner switch, hence "-".
   // caseUnset expects two warnings, because each of its two tests reads the unset local anew.
   const CaseRun runs[] = {
       {"caseOf(\"add\")", "1", false},
       {"caseOf(\"MUL\")", "2", true},
       {"caseOf(\"rem\") @ caseOf(\"mod\")", "33", true},
       {"caseOf(\"\")", "4", true},
       {"caseOf(\"Min\")", "5", true},
       {"caseOf(\"max\") @ caseOf(\"mi\") @ caseOf(\"minx\")", "999", true},
       {"caseOf(5)", "9", false},
       {"caseNoDefault(\"c\") @ caseNoDefault(\"b\") @ caseNoDefault(\"d\")", "CBnone", true},
       {"caseElseIf(\"z\", \"q\") @ caseElseIf(\"w\", \"y\") @ caseElseIf(\"w\", \"q\")", "324", true},
       {"caseNested(\"q\") @ caseNested(\"p\") @ caseNested(\"r\")", "QP-", true},
       {"caseGlobal()", "2", false},
       {"caseElement(1) @ caseElement(0)", "87", false},
       {"caseUnset()", "3", false, 2},
       {"caseWidth(\"ABCDEFG\") @ caseWidth(\"abcdefgh\") @ caseWidth(\"ABCDEFGx\") @ "
        "caseWidth(\"twelve-CHARS\") @ caseWidth(\"\")",
        "789125", true},
       {"caseWidth(\"abcdef\") @ caseWidth(\"abcdefghi\") @ caseWidth(\"twelve-chars!\") @ "
        "caseWidth(\"abcdefg \") @ caseWidth(\"b\")",
        "00000", true},
       // More tests than a kept chain holds: the rest are read from the words.
       {"caseLong(\"c0\") @ caseLong(\"c1\") @ caseLong(\"C16\") @ caseLong(\"c17\") @ caseLong(\"c19\") @ "
        "caseLong(\"c2\") @ caseLong(\"zz\")",
        "011617192-", true},
   };
   // caseLong returns i for "c" followed by i, with i from 0 to 19, and is made here before the
   // loop calls it. The joined row reads 0, 1, 16, 17, 19, 2 and "-".
   std::string longCases = "function caseLong(%w) { switch$ (%w) {";
   for (int i = 0; i < 20; i++)
      longCases += " case \"c" + std::to_string(i) + "\": return " + std::to_string(i) + ";";
   eval((longCases + " default: return \"-\"; } }").c_str());
   const bool warned = Con::warnUndefinedVariables;
   // Warnings are on for all rows, so a row that expects none also shows that running the tests
   // together makes no stray reads.
   Con::warnUndefinedVariables = true;
   eval("$caseWord = \"two\";");
   for (const CaseRun& run : runs)
   {
      SCOPED_TRACE(run.call);
      const std::string text = std::string("return ") + run.call + ";";
      const U32 before = CodeBlock::sCaseTestsRunTogether;
      // The second run finds the tests after each failing one as the first run kept them.
      for (int pass = 0; pass < 2; pass++)
      {
         EXPECT_EQ(eval(text.c_str()), run.result);
         EXPECT_EQ(takeLines().size(), run.warnings);
      }
      // Looks at both passes as a whole: the counter has to move, or stay still, over the two runs
      // taken together.
      EXPECT_EQ(CodeBlock::sCaseTestsRunTogether != before, run.together);
   }
   Con::warnUndefinedVariables = warned;

   // A breakpoint armed on a case (with no debugger to report the stop) leaves that test to the
   // interpreter: the run together ends before it and goes on after it.
   StrongRefPtr<CodeBlock> code = new CodeBlock();
   code->compileAndRun("armedCases.cs",
                       "function armedCase(%op)\n{\n   switch$ (%op)\n   {\n   case \"a\": return 1;\n"
                       "   case \"b\": return 2;\n   case \"c\": return 3;\n   case \"d\": return 4;\n   }\n"
                       "   return 0;\n}\n",
                       false);
   for (const bool armed : {false, true})
   {
      SCOPED_TRACE(armed);
      if (armed)
      {
         ASSERT_TRUE(code->armBreakpointAtLine(6));
      }
      const U32 before = CodeBlock::sCaseTestsRunTogether;
      EXPECT_EQ(eval("return armedCase(\"d\") @ armedCase(\"e\");"), "40");
      EXPECT_EQ(CodeBlock::sCaseTestsRunTogether - before, armed ? 4u : 6u);
   }
   // The block was armed by the last pass of the loop, so the breakpoint is taken off before the
   // block is unlinked.
   code->disarmBreakpointAtLine(6);
   code->unlinkLoaded();
}

TEST_F(ScriptFixture, FieldCaseTestsGiveThePlainResults)
{
   // Case tests of an object's field (`switch$ (%obj.state)`, else-if chains of field tests): the
   // field is read for every test made, of whichever object and field each test names.
   eval("$fieldCaseObject = new ScriptObject() { class = \"FieldCaseClass\"; state = \"rest\"; mode = \"b\"; "
        "};"
        "$fieldCaseChild = new ScriptObject() { state = \"patrol\"; };"
        "$fieldCaseObject.child = $fieldCaseChild; $fieldCaseObject.slot[2] = \"two\";"
        "function fieldCaseOf(%o) { switch$ (%o.state) { case \"patrol\": return 1; case \"chase\": return 2;"
        "  case \"rest\" or \"sleep\": return 3; case \"\": return 4; default: return 9; } }"
        "function fieldCaseOthers(%o, %p) { if (%o.state $= \"x\") return 1; else if (%o.mode $= \"b\") "
        "return 2;"
        "  else if (%p.state $= \"patrol\") return 3; return 0; }"
        "function fieldCaseChild(%o) { if (%o.child.state $= \"rest\") return 1; else if (%o.state $= "
        "\"rest\")"
        "  return 2; return 0; }"
        "function fieldCaseIndexed(%o) { if (%o.slot[1] $= \"two\") return 1; else if (%o.slot[2] $= \"two\")"
        "  return 2; return 0; }"
        "function fieldCaseClass(%o) { switch$ (%o.class) { case \"other\": return 1;"
        "  case \"fieldcaseclass\": return 2; } return 0; }");
   struct FieldCase
   {
      // Run before the call. Its changes stay for the later rows, so the order of the rows
      // matters: the row for "idle" still relies on mode being "c" from the row before it.
      const char* setup;
      const char* call;
      const char* result;
      /// Tests run after the first one without their words.
      U32 together;
   };
   // For "rest" the test for "chase" is counted, and the case of two values then holds uncounted,
   // so 1. An empty state goes on to the test for "", which is counted too, so 2. Fields with an
   // index are tested one by one and give 0. For an id or a name without an object the field reads
   // as empty, so the result is 4, and no test is run together.
   const FieldCase cases[] = {
       // The tests of a case of two values run as their words are: the chain starts again after them.
       {"", "fieldCaseOf($fieldCaseObject)", "3", 1},
       {"$fieldCaseObject.state = \"PATROL\";", "fieldCaseOf($fieldCaseObject)", "1", 0},
       {"$fieldCaseObject.state = \"Chase\";", "fieldCaseOf($fieldCaseObject)", "2", 1},
       {"$fieldCaseObject.state = \"sleep\";", "fieldCaseOf($fieldCaseObject)", "3", 1},
       {"$fieldCaseObject.state = \"\";", "fieldCaseOf($fieldCaseObject)", "4", 2},
       {"$fieldCaseObject.state = \"run\";", "fieldCaseOf($fieldCaseObject)", "9", 2},
       // A local holding the object's name selects it by that text, the tests run together as on an
       // id's.
       {"$fieldCaseObject.setName(\"FieldCaseNamed\"); $fieldCaseObject.state = \"chase\";",
        "fieldCaseOf(\"FieldCaseNamed\")", "2", 1},
       {"", "fieldCaseOthers($fieldCaseObject, $fieldCaseChild)", "2", 1},
       {"$fieldCaseObject.mode = \"c\";", "fieldCaseOthers($fieldCaseObject, $fieldCaseChild)", "3", 2},
       {"$fieldCaseChild.state = \"idle\";", "fieldCaseOthers($fieldCaseObject, $fieldCaseChild)", "0", 2},
       // The first test reads the child's field, the next the object's own.
       {"$fieldCaseObject.state = \"rest\";", "fieldCaseChild($fieldCaseObject)", "2", 1},
       {"$fieldCaseChild.state = \"rest\"; $fieldCaseObject.state = \"x\";",
        "fieldCaseChild($fieldCaseObject)", "1", 0},
       {"", "fieldCaseIndexed($fieldCaseObject)", "2", 0},
       {"", "fieldCaseClass($fieldCaseObject)", "2", 1},
       {"", "fieldCaseOf(999999) @ \"|\" @ fieldCaseOf(\"\")", "4|4", 0},
   };
   for (const FieldCase& c : cases)
   {
      SCOPED_TRACE(c.call);
      eval(c.setup);
      const std::string text = std::string("return ") + c.call + ";";
      // The interpreter's tests are counted; whole functions give the same results.
      for (const bool whole : {false, true})
      {
         // The functions called here only read fields, so the second run meets the same objects as
         // the first and must give the same result.
         ScriptMachine::sWholeFunctions = whole;
         const U32 before = CodeBlock::sCaseTestsRunTogether;
         EXPECT_EQ(eval(text.c_str()), c.result) << whole;
         if (!whole)
         {
            EXPECT_EQ(CodeBlock::sCaseTestsRunTogether - before, c.together);
         }
      }
   }
   // The loop already ends with the switch on; setting it here keeps that true for later tests
   // even if the order of the loop changes.
   ScriptMachine::sWholeFunctions = true;
   takeLines();
   eval("$fieldCaseObject.delete(); $fieldCaseChild.delete();");
}

TEST_F(ScriptFixture, ExecuteFunctionReachesScriptsAndReportsUnknownNames)
{
   const char* argv[] = {"undefinedFn", "1"};
   // The count includes the function's name, so 2 stands for the name and one argument. An unknown
   // name gives an empty text and a warning, not a null pointer.
   EXPECT_STREQ(Con::executeFunction(2, argv), "");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning, "undefinedFn: Unknown command."));
   eval("function undefinedFn(%a) { return \"got\" SPC %a; }");
   // The same array now reaches the function defined in between, so the earlier miss must not be
   // remembered.
   EXPECT_STREQ(Con::executeFunction(2, argv), "got 1");
}

// Lets a script start an evaluation under a file name while its own function is still running,
// which the frame test below needs in order to compare it with plain eval.
DefineEngineFunction(evalTestInFile, const char*, (const char* text), ,
                     "Evaluates the text as the file probe.cs.")
{
   return Con::evaluateScript(text, false, "probe.cs");
}

TEST_F(ScriptFixture, EvaluatingEchoesTheTextAfterThePrompt)
{
   takeLines();
   Con::evaluateScript("echo(\"said\");", true);
   Con::evaluateScript("%echoedLocal = 1;", true);
   EXPECT_EQ(takeLines(),
             (std::vector<std::string>{std::string(Con::readVariable("$Con::Prompt")) + "echo(\"said\");",
                                       "said", "%echoedLocal = 1;"}));
   EXPECT_STREQ(Con::readVariable("$Con::Prompt"), "% ");

   // Without a file name the text shares the innermost frame; with one it runs in its own.
   eval("function evalTestFrames() { %v = \"mine\"; %a = eval(\"%v = %v @ 1; return %v;\");"
        "%b = evalTestInFile(\"%v = %v @ 2; return %v;\"); return %a SPC %b SPC %v; }");
   // The plain eval changes the caller's %v to "mine1" and returns it. The evaluation with a file
   // name starts with %v unset, so it returns "2", and its assignment does not reach the caller,
   // whose %v is still "mine1".
   EXPECT_EQ(eval("return evalTestFrames();"), "mine1 2 mine1");
}

TEST_F(ScriptFixture, CallsThatFindNothingFreeTheRoomReservedForThem)
{
   // A native caller reserves room for a call's arguments; a call that finds no function or
   // method frees it, as a call that runs does.
   eval("new ScriptObject(ReservingTarget);");
   SimObject* object = Sim::lookupObject("ReservingTarget");
   ASSERT_TRUE(object);
   const char* function[] = {"reservingTestNoSuchFunction", "1"};
   // In a method call the second element is the object's place; the arguments proper begin at the
   // third.
   const char* method[] = {"reservingTestNoSuchMethod", "", "1"};
   for (bool onObject : {false, true})
   {
      SCOPED_TRACE(onObject ? "method" : "function");
      auto call = [&]
      { return onObject ? Con::execute(object, 3, method) : Con::executeFunction(2, function); };
      // The first call clears whatever was reserved earlier, so that the address taken next is the
      // start of the room. The second call has to free that reservation again; if it did not, the
      // reservation after it would lie behind the first and the addresses would differ.
      call();
      char* first = Con::reserveArgBuffer(64);
      EXPECT_STREQ(call(), "");
      EXPECT_EQ(Con::reserveArgBuffer(64), first);
   }
   takeLines();
   object->deleteObject();
}

TEST_F(ScriptFixture, AnUnknownDeleteWarnsAfterALineOfItsOwn)
{
   // Parent calls from a namespace linked to nothing find no method: "delete" warns as any other
   // name does, after the line "WTF" of its own.
   eval("function LoneDeleteSpace::delete(%this) { Parent::delete(%this); }"
        "function LoneDeleteSpace::other(%this) { Parent::other(%this); }");
   takeLines();
   for (const char* method : {"other", "delete"})
   {
      SCOPED_TRACE(method);
      eval((std::string("LoneDeleteSpace::") + method + "(1);").c_str());
      std::vector<std::string> lines = takeLines();
      const bool deleting = std::string(method) == "delete";
      // Has to stop the test when it fails, since the lines below index the list without looking
      // at its size.
      ASSERT_EQ(lines.size(), deleting ? 2u : 1u);
      if (deleting)
      {
         EXPECT_EQ(lines[0], "WTF");
         // With the extra line removed, the check below reads lines[0] for both names.
         lines.erase(lines.begin());
      }
      EXPECT_NE(lines[0].find(std::string("Unknown command ") + method + "."), std::string::npos) << lines[0];
   }
}

TEST_F(ScriptFixture, CallsTheHostMakesRunWholeWithTheInterpretersResults)
{
   // Script functions called by the host (`call`, an object's `call`, Con::execute) give what the
   // interpreter gives, and those that qualify run on the internal code as calls from script do.
   eval("function hostMul(%a, %b) { return %a * %b + 1; }"
        "function hostQuarter(%a) { return %a / 4; }"
        "function hostJoin(%a, %b) { return %a @ \"-\" @ %b; }"
        "function hostNothing(%a) { %x = %a + 1; }"
        "function hostSum(%n) { %s = 0; for (%i = 0; %i < %n; %i++) %s += %i; return %s; }"
        "function hostBig(%a) { return %a * 1000; }"
        "function HostCallTestClass::plus(%this, %k) { return %this.base + %k; }"
        "new ScriptObject(HostCallTest) { class = \"HostCallTestClass\"; base = 40; };");
   struct Case
   {
      const char* script;
      const char* expected;
   };
   // The products have to come back as plain digits, 5000000 and not an exponent form, and a
   // function without a return gives an empty text. For "plus" the text "x" counts as 0, so the
   // result is the object's base of 40.
   const Case cases[] = {
       {"return call(\"hostMul\", 6, 7);", "43"},
       {"return call(\"hostMul\", \"2.5\", 2);", "6"},
       {"return call(\"hostQuarter\", 7);", "1.75"},
       {"return call(\"hostJoin\", \"ab\", 3);", "ab-3"},
       {"return call(\"hostNothing\", 1) @ \"|\";", "|"},
       {"return call(\"hostSum\", 10);", "45"},
       {"return call(\"hostBig\", 5000) SPC call(\"hostBig\", -3);", "5000000 -3000"},
       {"return HostCallTest.call(\"plus\", 2) SPC HostCallTest.call(\"plus\", \"x\");", "42 40"},
   };
   // The order matters: the loop ends with the internal code on, and the count of whole runs after
   // it relies on that.
   for (const bool internalCode : {false, true})
   {
      ScriptMachine::sCompiledForm = internalCode;
      for (const Case& c : cases)
      {
         SCOPED_TRACE(std::string(c.script) + (internalCode ? " (internal code)" : " (interpreter)"));
         EXPECT_EQ(eval(c.script), c.expected);
      }
   }
   SimObject* object = Sim::lookupObject("HostCallTest");
   ASSERT_TRUE(object);
   const char* argv[] = {"plus", "", "5"};
   const U32 runsBefore = ScriptMachine::sWholeRuns;
   EXPECT_STREQ(Con::execute(object, 3, argv), "45");
   EXPECT_EQ(eval("return call(\"hostSum\", 4);"), "6");
   // At least two more whole runs: the method called through Con::execute, 40 + 5 = 45, and
   // hostSum(4), 0 + 1 + 2 + 3 = 6. The check allows more, since it is not concerned with other
   // runs.
   EXPECT_GE(ScriptMachine::sWholeRuns, runsBefore + 2);
   EXPECT_TRUE(takeLines().empty());
   object->deleteObject();
}

TEST_F(ScriptFixture, MethodCallsSeeTheObjectId)
{
   eval("new ScriptObject(Caller) { class = \"CallerClass\"; };"
        "function CallerClass::who(%this, %a) { return %this SPC %a; }");
   SimObject* object = Sim::lookupObject("Caller");
   ASSERT_TRUE(object);
   const char* argv[] = {"who", "placeholder", "5"};
   EXPECT_EQ(std::string(Con::execute(object, 3, argv)), std::string(object->getIdString()) + " 5");
   // %this receives the object's id, yet the caller's array still holds its own text in that
   // place: the id must not be written into it.
   EXPECT_STREQ(argv[1], "placeholder");
   // Unlike an unknown function, a method that is not found gives an empty text without a warning,
   // as the check for no printed lines confirms.
   EXPECT_STREQ(Con::executeMethod0(object, "noSuchMethod"), "");
   EXPECT_TRUE(takeLines().empty());
}

TEST_F(ScriptFixture, FixedArityHelpersPassTheirArgumentsInOrder)
{
   // Each callee joins the arguments it was given; a method first tells whether %this is the object.
   eval("function seen(%a, %b, %c, %d, %e, %f, %g) {"
        "   return trim(%a SPC %b SPC %c SPC %d SPC %e SPC %f SPC %g); }"
        "new ScriptObject(Helped) { class = \"HelpedClass\"; };"
        "function HelpedClass::seen(%this, %a, %b, %c, %d, %e) {"
        "   return trim((%this == Helped.getId()) SPC %a SPC %b SPC %c SPC %d SPC %e); }");
   SimObject* object = Sim::lookupObject("Helped");
   ASSERT_TRUE(object);
   // Results are copied at once: each call may reuse the storage of the one before.
   struct Case
   {
      std::string result;
      const char* expected;
   };
   // The calls are made while the array is filled, and the loop below only compares. trim removes
   // the blanks that missing arguments leave at the end. For methods the leading 1 is the
   // comparison of %this with the object's id, so executeMethod2 gives "1 1 2".
   const Case cases[] = {
       {Con::executeFunction0("seen"), ""},
       {Con::executeFunction1("seen", "1"), "1"},
       {Con::executeFunction2("seen", "1", "2"), "1 2"},
       {Con::executeFunction3("seen", "1", "2", "3"), "1 2 3"},
       {Con::executeFunction4("seen", "1", "2", "3", "4"), "1 2 3 4"},
       {Con::executeFunction5("seen", "1", "2", "3", "4", "5"), "1 2 3 4 5"},
       {Con::executeFunction6("seen", "1", "2", "3", "4", "5", "6"), "1 2 3 4 5 6"},
       {Con::executeFunction7("seen", "1", "2", "3", "4", "5", "6", "7"), "1 2 3 4 5 6 7"},
       {Con::executeMethod0(object, "seen"), "1"},
       {Con::executeMethod1(object, "seen", "1"), "1 1"},
       {Con::executeMethod2(object, "seen", "1", "2"), "1 1 2"},
       {Con::executeMethod3(object, "seen", "1", "2", "3"), "1 1 2 3"},
       {Con::executeMethod4(object, "seen", "1", "2", "3", "4"), "1 1 2 3 4"},
       {Con::executeMethod5(object, "seen", "1", "2", "3", "4", "5"), "1 1 2 3 4 5"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(c.result, c.expected);
   EXPECT_TRUE(takeLines().empty());
   eval("Helped.delete();");
}

TEST_F(ScriptFixture, EngineMethodCallsFollowEveryChangeOfWhatANameFinds)
{
   // Engine calls remember their lookups: each change of the namespaces must still be seen.
   eval("new ScriptObject(Callee) { class = \"CalleeClass\"; };");
   SimObject* object = Sim::lookupObject("Callee");
   ASSERT_TRUE(object);
   // Asking before the method exists gives the lookup a miss to remember; the definition on the
   // next line has to undo it.
   EXPECT_STREQ(Con::executeMethod0(object, "onPoke"), "");
   eval("function CalleeClass::onPoke(%this) { return \"class\"; }");
   EXPECT_STREQ(Con::executeMethod0(object, "onPoke"), "class");
   eval("function Callee::onPoke(%this) { return \"name\" SPC Parent::onPoke(%this); }");
   // The function under the object's own name is found before the one of its class, and its
   // Parent:: call goes on to the class.
   EXPECT_STREQ(Con::executeMethod0(object, "onPoke"), "name class");
   eval("package PokePackage { function CalleeClass::onPoke(%this) { return \"packaged\"; } };"
        "activatePackage(PokePackage);");
   // The package replaces only the function of the class. The one under the object's name still
   // runs first and meets the replacement through its Parent:: call.
   EXPECT_STREQ(Con::executeMethod0(object, "onPoke"), "name packaged");
   eval("deactivatePackage(PokePackage);");
   EXPECT_STREQ(Con::executeMethod0(object, "onPoke"), "name class");

   // One buffer holding another name by the next call finds that name.
   char name[16] = "onPoke";
   EXPECT_STREQ(Con::executeMethod0(object, name), "name class");
   eval("function CalleeClass::onProd(%this) { return \"prod\"; }");
   // The buffer keeps its address while its letters change, so a lookup remembered by the pointer
   // alone would still answer "name class".
   std::snprintf(name, sizeof(name), "onProd");
   EXPECT_STREQ(Con::executeMethod0(object, name), "prod");
   // Names ignore letter case, as script calls do.
   EXPECT_STREQ(Con::executeMethod0(object, "ONPROD"), "prod");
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
          // The worker waits in this call until the main thread has run the function. The text is
          // copied into a string before the flag is set, and the main thread reads it only after
          // the join.
          result = Con::executeFunction2("add", "2", "3");
          answered = true;
       });
   // The call arrives as a sim event: pass time until the worker has its answer.
   while (!answered)
   {
      // The waiting has to pass sim time: joining the worker straight away would leave its event
      // unrun, and both threads would wait for ever.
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
   // Trace lines may be indented, so leading blanks are skipped before comparing.
   EXPECT_EQ(lines[0].substr(lines[0].find_first_not_of(' ')), "Console trace enabled.");
   EXPECT_EQ(lines[1].substr(lines[1].find_first_not_of(' ')), "Entering twoArgs(1, 2)");
   EXPECT_EQ(lines[2].substr(lines[2].find_first_not_of(' ')), "Leaving twoArgs() - return 1-2");
   EXPECT_EQ(lines[3].substr(lines[3].find_first_not_of(' ')), "Console trace disabled.");

   eval("package TracePackage { function CallerSpace::act(%this, %n) { return %n * 2; } };"
        "activatePackage(TracePackage); trace(1); CallerSpace::act(1234, 5); trace(0);"
        "deactivatePackage(TracePackage);");
   const Lines traced = takeLines();
   ASSERT_EQ(traced.size(), 4u);
   // With a package active the trace names it in brackets before the namespace. The call gives an
   // ordinary number for %this, so no object is needed.
   EXPECT_NE(traced[1].find("Entering [TracePackage]CallerSpace::act(1234, 5)"), std::string::npos);
   EXPECT_NE(traced[2].find("Leaving [TracePackage]CallerSpace::act() - return 10"), std::string::npos);
}

TEST_F(ScriptFixture, RunawayRecursionStopsWithAnError)
{
   eval("function forever(%n) { return forever(%n + 1) @ \"x\"; }");
   // The call that finds the stack full gives an empty text, and every call waiting above it adds
   // its "x". How many there are depends on the depth limit, so only the start of the text is
   // checked.
   EXPECT_EQ(eval("return \"[\" @ forever(0) @ \"]\";").substr(0, 2), "[x");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "Script call stack overflow"));
   // After the calls are unwound no frame may be left behind, or later evaluations would start
   // with less room.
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
   // The list is static so that it outlives the handler, which is deleted when another takes its
   // place; the test reads the list after that.
   static std::vector<std::string>& messages()
   {
      static std::vector<std::string> recorded;
      return recorded;
   }
   // Writes "file:line:message" into the list, and returning false lets the script go on with the
   // statement after the assert.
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
   // Puts the usual handler back before anything is checked, so a failure below is not swallowed
   // by the recording one.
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
   // The tag and the class name are taken off, and the rest of the line is kept with its line
   // break.
   EXPECT_STREQ(ns->mUsage, "The class text.\n");
}

TEST_F(ScriptFixture, BacktraceListsTheActiveFrames)
{
   // Names of their own: names are interned once, in the spelling first met anywhere in the program.
   eval("function backtraceInner() { backtrace(); } function backtraceOuter() { backtraceInner(); }");
   eval("backtraceOuter();");
   const Lines lines = takeLines();
   ASSERT_EQ(lines.size(), 1u);
   // Every frame adds an arrow and its function's name. The evaluated text is a frame as well but
   // has no name, which leaves the first arrow with nothing after it.
   EXPECT_EQ(lines[0], "BackTrace: ->->backtraceOuter->backtraceInner");
}

namespace
{
/// 'count' copies of 'term' joined by 'joiner'.
std::string repeated(const std::string& term, const std::string& joiner, size_t count)
{
   std::string text;
   text.reserve((term.size() + joiner.size()) * count);
   for (size_t i = 0; i < count; i++)
      text += (i ? joiner : "") + term;
   return text;
}

// Gives 'depth' copies of 'open', then 'inner', then as many copies of 'close': "(", "1", ")" and
// 2 give "((1))".
std::string nested(const std::string& open, const std::string& inner, const std::string& close, size_t depth)
{
   std::string text;
   for (size_t i = 0; i < depth; i++)
      text += open;
   text += inner;
   for (size_t i = 0; i < depth; i++)
      text += close;
   return text;
}

// Makes the function bigSwitch, which returns "c" and the number for 0 up to cases - 1 and "none"
// for other values. With 20,000 cases, 19999 gives "c19999" and 20000 gives "none".
std::string switchOf(size_t cases)
{
   std::string text = "function bigSwitch(%v) { switch (%v) {";
   for (size_t i = 0; i < cases; i++)
      text += " case " + std::to_string(i) + ": return \"c" + std::to_string(i) + "\";";
   return text + " default: return \"none\"; } }";
}
} // namespace

TEST_F(ScriptFixture, DeepAndHugeInputsEndInAnErrorLineOrRunAndTheEngineLivesOn)
{
   // The addition after the recursive call keeps an operand waiting in every frame, so running out
   // of depth also has to clear those operands.
   eval("function deepRecursion(%n) { return deepRecursion(%n + 1) + 1; }");
   eval("function loopRecursion(%n) { foreach$ (%w in \"a b\") return loopRecursion(%n + 1); }");
   eval(switchOf(20000).c_str());

   struct Case
   {
      std::string name;
      std::string script;
      /// The result when the script runs; unchecked when an error is expected.
      std::string result;
      /// A text the error line contains; empty when none may be printed.
      std::string error;
   };
   // "1 ? 2 : 3" repeated 150,000 times with joiners that are conditionals too makes about 300,000
   // of them. Writing word 1,000,000 after "a" gives 1 + 1,000,000 blanks + 1 = 1000002
   // characters. A count of -1 means up to the end: 3 - (-2147483648) = 2147483651, the number in
   // the message. strformat results are cut to 63 characters, so "%070d" gives 63 zeros and
   // "%.70f" gives "1." with 61 zeros.
   const Case cases[] = {
       {"a flat sum of 300,000 terms", "return " + repeated("1", "+", 300000) + ";", "",
        "parser stack overflow"},
       {"a flat sum of 2,000 terms runs", "return " + repeated("1", "+", 2000) + ";", "2000", ""},
       {"4,000 texts joined", "return strlen(" + repeated("\"ab\"", " @ ", 4000) + ");", "8000", ""},
       {"a conditional chain of 300,000", "return " + repeated("1 ? 2 : 3", " ? 4 : ", 150000) + ";", "",
        "parser stack overflow"},
       {"a field chain of 300,000", "return %o" + repeated(".f", "", 300000) + ";", "",
        "parser stack overflow"},
       {"an index of 300,000 parts", "return $arr[" + repeated("1", ",", 300000) + "];", "",
        "parser stack overflow"},
       {"parentheses 100,000 deep", "return " + nested("(", "1", ")", 100000) + ";", "",
        "parser stack overflow"},
       {"unary minus 100,000 deep", "return " + repeated("-", " ", 100000) + "1;", "",
        "parser stack overflow"},
       {"statements 100,000 deep", repeated("if (1) ", "", 100000) + "$x = 1;", "", "parser stack overflow"},
       {"a switch of 20,000 cases", "return bigSwitch(19999) @ bigSwitch(20000);", "c19999none", ""},
       {"objects nested 100 deep",
        "%o = " + nested("new SimGroup() { ", "new SimGroup(DeepestGroup) {};", "};", 99) +
            " for (%g = DeepestGroup; %g != %o; %g = %g.getGroup()) %n++; %o.delete(); return %n;",
        "99", ""},
       {"groups nested 200,000 deep, counted and deleted",
        "%r = new SimGroup(); %g = %r; for (%i = 0; %i < 200000; %i++) { %n = new SimGroup(); %g.add(%n); "
        "%g = %n; } %r.getFullCount(); %r.delete(); return isObject(%g);",
        "0", "SimGroup::getCountRecursive - sets nested deeper than 1000 levels"},
       {"recursion with an operand waiting in every frame", "return deepRecursion(0);", "",
        "Script call stack overflow"},
       {"recursion inside foreach loops", "return loopRecursion(0);", "", "Script call stack overflow"},
       {"setWord far past the end", "return setWord(\"a\", 2147483647, \"x\");", "a",
        "setWord: index 2147483647"},
       {"setField far past the end", "return setField(\"a\", 1000001, \"x\");", "a",
        "setField: index 1000001"},
       {"setRecord far past the end", "return setRecord(\"a\", 2147483647, \"x\");", "a",
        "setRecord: index 2147483647"},
       {"setWord padding within the limit", "return strlen(setWord(\"a\", 1000000, \"x\"));", "1000002", ""},
       {"getSubStr from the lowest start", "return getSubStr(\"abc\", \"-2147483648\", -1);", "",
        "getSubStr(...): error, starting position and desired length must be >= 0: (-2147483648, "
        "2147483651)"},
       {"getSubStr with the lowest count", "return getSubStr(\"abc\", 1, \"-2147483648\");", "",
        "getSubStr(...): error"},
       {"getSubStr to the highest count", "return getSubStr(\"abc\", 1, 2147483647);", "bc", ""},
       {"getWords to the highest index", "return getWords(\"a b c\", 1, 2147483647);", "b c", ""},
       {"getWords from the highest index", "return getWords(\"a b c\", 2147483647, 2147483647);", "", ""},
       {"strformat with a huge precision", "return strformat(\"%.2147483646f\", 1);", "",
        "strFormat: Invalid"},
       {"strformat with a huge width", "return strformat(\"%99999999d\", 1);", "", "strFormat: Invalid"},
       {"strformat with a width past the result", "return strformat(\"%070d\", 1);", std::string(63, '0'),
        ""},
       {"strformat with a precision past the result", "return strformat(\"%.70f\", 1);",
        "1." + std::string(61, '0'), ""},
       {"strformat with the widest width it takes", "return strlen(strformat(\"%4096d\", 1));", "63", ""},
       {"strformat with a width past the widest", "return strformat(\"%4097d\", 1);", "",
        "strFormat: Invalid"},
       {"strformat with a star width", "return strformat(\"%*d\", 5);", "", "strFormat: Invalid"},
       {"strformat with a positional argument", "return strformat(\"%2$d\", 5);", "", "strFormat: Invalid"},
       {"strformat with two conversions", "return strformat(\"%d %f\", 5);", "", "strFormat: Invalid"},
       {"strformat with a length letter", "return strformat(\"%ld\", 5);", "", "strFormat: Invalid"},
       {"strformat within the limits", "return strformat(\"[%-+6.2f%%]\", 3.14159);", "[+3.14 %]", ""},
       {"strformat of a wide character", "return strformat(\"<%C>\", 65);", "<A>", ""},
       {"strformat with only a percent sign and a letter", "return strformat(\"%%d\", 5);", "%d", ""},
       {"strformat with only a percent sign", "return strformat(\"%%\", 5);", "", "strFormat: Invalid"},
       {"strformat with only a percent sign and no usable letter", "return strformat(\"%%s\", 5);", "",
        "strFormat: Invalid"},
   };
   for (const Case& c : cases)
   {
      // Starts every row with an empty capture, so a row that expects no error can demand that no
      // line was printed at all.
      mCapture.clear();
      const std::string result = eval(c.script.c_str());
      // A given result is checked even where an error is expected: setWord past the limit
      // complains and still returns its text "a". Only rows that expect an error and name no
      // result skip this.
      if (!c.result.empty() || c.error.empty())
      {
         EXPECT_EQ(result, c.result) << c.name;
      }
      bool found = false, damaged = false;
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
      {
         found = found || (!c.error.empty() && line.text.find(c.error) != std::string::npos);
         damaged = damaged || line.text.find("damaged code") != std::string::npos;
      }
      if (c.error.empty())
      {
         // The message reads the first captured line, which is valid because the text is built
         // only when the check fails, that is, when the list is not empty.
         EXPECT_TRUE(mCapture.all().empty()) << c.name << ": " << mCapture.all().front().text;
      }
      else
      {
         EXPECT_TRUE(found) << c.name;
      }
      EXPECT_FALSE(damaged) << c.name;
      // A small script after each row shows that parser and evaluator still work, and the two
      // counts below show that no frame was left on either stack.
      EXPECT_EQ(eval("return 1 + 2;"), "3") << c.name;
      EXPECT_EQ(gStringStack.frameCount(), 0u) << c.name;
      EXPECT_EQ(gEvalState.stackDepth, 0u) << c.name;
   }
}

TEST_F(ScriptFixture, AConditionalKeepsTheTypeAndSignOfTheBranchTakenAsIfDoes)
{
   // Read as an unsigned number, -1 would be above 2000 and the result would be 2000. The value
   // also has to stay negative once stored, so that the comparison gives 1 and the sum 0.
   EXPECT_EQ(eval("%a = -1; %b = %a > 2000 ? 2000 : %a; return %b SPC (%b < 0) SPC (%b + 1);"), "-1 1 0");

   // Every condition with every pair of branches, stored by a conditional and by if-else, then
   // read back in the same function as text, in comparisons and in arithmetic.
   const char* conditions[] = {"%n > 2000", "%n",      "%f",   "%s",  "1", "0",
                               "0.5",       "\"abc\"", "\"\"", "!%f", "%m"};
   // Whole numbers, fractions, texts and values beyond the signed range. With 15 of them there are
   // 225 pairs for each of the 11 conditions, so 2475 pairs of functions, each called with 3 sets
   // of arguments.
   const char* values[] = {"2000",   "%n",       "%m",     "-1",         "~0",
                           "%n | 0", "2.5",      "-0.1",   "3000000000", "%f",
                           "%s",     "\"text\"", "\"-7\"", "(1 << 31)",  "\"4294967296\""};
   // Reads %b in several ways, because a wrong type may show in only one of them. The last two
   // tell a real -1 from the unsigned 4294967295.
   const char* probe = "return %b SPC (%b < 0) SPC (%b + 1) SPC (%b * 2) SPC (%b $= \"text\") SPC "
                       "(%b > 4294967294) SPC (%b == -1);";
   const char* arguments[] = {"\"-1\", \"0.25\", \"x\"", "2001, -3.5, 0", "0, 0, \"\""};
   U32 pair = 0;
   for (const char* condition : conditions)
   {
      std::string definitions;
      // Numbers run on across the conditions so that every function has a name of its own. A
      // failure message shows the number within the condition: 47 is 3 * 15 + 2, the fourth value
      // when true and the third when false.
      const U32 first = pair;
      for (const char* whenTrue : values)
         for (const char* whenFalse : values)
         {
            const std::string prologue = "(%n, %f, %s) { %m = -1; ";
            const std::string id = std::to_string(pair++);
            definitions += "function viaConditional" + id + prologue + "%b = " + condition + " ? " +
                           whenTrue + " : " + whenFalse + "; " + probe + " }";
            definitions += "function viaIf" + id + prologue + "if (" + condition + ") %b = " + whenTrue +
                           "; else %b = " + whenFalse + "; " + probe + " }";
         }
      // All 450 functions of one condition are defined by a single evaluation before any of them
      // is called.
      eval(definitions.c_str());
      for (U32 id = first; id < pair; id++)
         for (const char* argument : arguments)
         {
            const std::string call = std::to_string(id) + "(" + argument + ");";
            EXPECT_EQ(eval(("return viaConditional" + call).c_str()), eval(("return viaIf" + call).c_str()))
                << "condition " << condition << ", pair " << id - first << ", arguments " << argument;
         }
   }
}

TEST_F(ScriptFixture, TextComparisonsOfVariablesCompareTheirTexts)
{
   struct TextCompareCase
   {
      // Placed in the same function as the expression, so that the expression can read the locals
      // it sets.
      const char* setUp;
      const char* expression;
      const char* result;
   };
   // $= compares spelling without regard to case, so 5 equals "5" but "5" does not equal "5.0".
   // "@" and "`" differ by the same single bit as a capital and its small letter, and so do "["
   // and "{"; a fold that simply set the bit would call them equal. cmpPick gives 2 for "Mul", 1
   // for "add" and 3 for the rest, so "213".
   const TextCompareCase cases[] = {
       {"%v = \"add\";", "%v $= \"ADD\"", "1"},
       {"%v = \"add\";", "%v $= \"ad\"", "0"},
       {"%v = \"ad\";", "%v $= \"add\"", "0"},
       {"%v = \"\";", "%v $= \"\"", "1"},
       {"", "%neverSetHere $= \"\"", "1"},
       {"%v = 5;", "%v $= \"5\"", "1"},
       {"%v = 1.5;", "%v $= \"1.5\"", "1"},
       {"%v = \"5\";", "%v $= \"5.0\"", "0"},
       {"%v = \"x\";", "%v !$= \"x\"", "0"},
       {"%v = \"x\";", "(%v $= \"x\") @ \"|\" @ (%v $= \"y\")", "1|0"},
       {"%v = \"ab\";", "\"<\" @ (%v $= \"AB\") @ \">\"", "<1>"},
       {"$cmpGlobal = \"Zz\";", "$cmpGlobal $= \"zZ\"", "1"},
       {"%v = \"Mul\";", "cmpPick(%v) @ cmpPick(\"add\") @ cmpPick(\"other\")", "213"},
       // Letters a case fold makes alike only where they are letters; a branch on the result.
       {"%v = \"@b\";", "%v $= \"`b\"", "0"},
       {"%v = \"[\";", "(%v $= \"{\") ? \"same\" : \"other\"", "other"},
       {"%v = \"Qx\";", "(%v $= \"qX\") ? \"same\" : \"other\"", "same"},
       {"%v = \"\";", "cmpPick(%v) @ cmpPick(\"ADD\") @ cmpPick(\"mu\")", "313"},
   };
   eval("function cmpPick(%o) { switch$ (%o) { case \"add\": return 1; case \"mul\": return 2;"
        " default: return 3; } }");
   for (const TextCompareCase& c : cases)
   {
      SCOPED_TRACE(c.expression);
      const std::string text =
          std::string("function cmpProbe() { ") + c.setUp + " return " + c.expression + "; }";
      // cmpProbe is defined anew for each row, so every call must run the latest words and not the
      // ones before.
      eval(text.c_str());
      EXPECT_EQ(eval("return cmpProbe();"), c.result);
   }
   EXPECT_TRUE(takeLines().empty());
}

TEST_F(ScriptFixture, GlobalsDeletedAndMadeAgainAreFoundAgainAtEachSelection)
{
   // Each selection of a plain global keeps its find; a deletion between two runs of the same words
   // must not leave a find of the entry that went (it is freed and taken for the next variable).
   eval("function readGlobal() { return $gfOne @ \"|\" @ $gfTwo; }"
        "function sumGlobal() { %s = 0; for (%i = 0; %i < 4; %i++) %s += $gfOne; return %s; }"
        "function setGlobal(%v) { $gfOne = %v; }");
   // These first runs let each selection find its variable, so the deletions below have something
   // to undo. sumGlobal adds the 5 four times.
   EXPECT_EQ(eval("$gfOne = 5; $gfTwo = \"two\"; return readGlobal() SPC sumGlobal();"), "5|two 20");
   // The functions themselves are unchanged and have already run. $gfOne now reads as empty, which
   // counts as 0 in the sum, while $gfTwo keeps its value.
   EXPECT_EQ(
       eval("deleteVariables(\"$gfOne\"); return readGlobal() SPC sumGlobal() SPC isDefined(\"$gfOne\");"),
       "|two 0 0");
   // $gfOne is made again by setGlobal, a function that has not run before, and both readers must
   // find the new entry: 7 four times is 28. $gfTwo is now the one that is gone.
   EXPECT_EQ(
       eval("$gfThree = 3; deleteVariables(\"$gfTwo\"); setGlobal(7); return readGlobal() SPC sumGlobal();"),
       "7| 28");
   // The pattern removes all three variables at once, and two are then made again. $gfThree stays
   // unset, so nothing stands between the blank and the dot.
   EXPECT_EQ(eval("deleteVariables(\"$gf*\"); setGlobal(\"x\"); $gfTwo = 9; return readGlobal() SPC $gfThree "
                  "@ \".\";"),
             "x|9 .");
}
