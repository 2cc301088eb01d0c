#include "console/compiledForm.h"

#include "console/codeBlock.h"
#include "console/consoleCalls.h"
#include "console/consoleInternal.h"
#include "console/engineAPI.h"
#include "console/frameLayout.h"
#include "console/opcodes.h"
#include "console/scriptTestSupport.h"
#include "console/sim.h"
#include "console/simObject.h"
#include "console/stringStack.h"
#include "core/stream/memStream.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Natives that move objects' ids while a loop runs: 'to' takes the id of 'from', which takes a new
// one; the next object made takes the id given.
// clang-format off
DefineEngineFunction(lcTestGiveId, void, ( SimObject* from, SimObject* to ), , "Gives from's id to to.")
{
   const SimObjectId id = from->getId();
   from->setId(0);
   to->setId(id);
}

DefineEngineFunction(lcTestNextId, void, ( S32 id ), , "Makes the next object take the id.")
{
   Sim::forceNextObjectId(SimObjectId(id));
}

// A native that only reads its texts: 1 when both arguments are the one text itself.
DefineReadingConsoleFunction(lcTestSameText, bool, ( const char* a, const char* b ), , "Same text?")
{
   return a == b;
}

// How the calling function's local 'name' holds its value: "whole", "float", "text" or "none".
DefineEngineFunction(lcTestLocalKind, const char*, ( const char* name ), , "The local's kind.")
{
   const Dictionary::Entry* local = gEvalState.currentFrame()->lookup(gInternTable->intern(name));
   if (!local)
      return "none";
   return local->type == Dictionary::Entry::TypeInternalInt     ? "whole"
          : local->type == Dictionary::Entry::TypeInternalFloat ? "float"
                                                                : "text";
}
// clang-format on

using ScriptRunTest::ScriptFixture;
typedef std::vector<std::string> Lines;

namespace
{
struct LoopCase
{
   const char* body;
   /// The locals after the loop, as one text.
   const char* result;
   /// False when the loop leaves the internal code at once each time (it must still run right).
   bool entered = true;
   /// When not 0, the runs of loops on the internal code: the loops that run there whole and those
   /// that leave before a word and come back.
   U32 runs = 0;
};

class ScriptLoopCodeTest : public ScriptFixture
{
protected:
   void TearDown() override
   {
      ScriptMachine::sCompiledForm = true;
      FrameLayouts::sEnabled = true;
      eval("$Con::warnUndefinedVariables = false;");
      ScriptFixture::TearDown();
   }

   struct Outcome
   {
      std::string result;
      Lines lines;
      U32 runs = 0;
   };

   Outcome runCase(bool internalCode)
   {
      ScriptMachine::sCompiledForm = internalCode;
      if (mPlainFrames)
         FrameLayouts::sEnabled = internalCode;
      takeLines();
      const U32 before = ScriptMachine::sLoopRuns;
      Outcome outcome;
      outcome.result = eval("return loopCase();");
      outcome.lines = takeLines();
      outcome.runs = ScriptMachine::sLoopRuns - before;
      return outcome;
   }

   /// Runs every case with the interpreter alone and with the internal code, and compares the
   /// locals' texts and the printed lines.
   void expectSameOutcome(const std::vector<LoopCase>& cases)
   {
      for (const LoopCase& c : cases)
      {
         const std::string function =
             std::string("function loopCase() {") + c.body + " return " + c.result + "; }";
         eval(function.c_str());
         const Outcome plain = runCase(false);
         const Outcome fast = runCase(true);
         EXPECT_EQ(fast.result, plain.result) << c.body;
         EXPECT_EQ(fast.lines, plain.lines) << c.body;
         EXPECT_EQ(plain.runs, 0u);
         if (c.entered)
         {
            EXPECT_GT(fast.runs, 0u) << c.body;
         }
         if (c.runs)
         {
            EXPECT_EQ(fast.runs, c.runs) << c.body;
         }
      }
   }

   /// The plain runs also keep every local in the frame's table by name.
   bool mPlainFrames = false;
};
} // namespace

TEST_F(ScriptLoopCodeTest, IntegerAndFloatArithmeticMatchesTheInterpreter)
{
   expectSameOutcome({
       {"%sum = 0; for (%i = 0; %i < 1000; %i++) %sum = (%sum + %i * %i) % 1000003;", "%sum SPC %i"},
       {"%x = 0.5; for (%i = 0; %i < 40; %i++) %x = %x * 1.5 + 0.1;", "%x SPC %i"},
       {"%i = 50; %n = 0; while (%i > 0) { %i--; %n += 3; %m -= 0.25; %p *= 2; %q /= 3; }",
        "%i SPC %n SPC %m SPC %p SPC %q"},
       {"%p = 1; %q = 1000; for (%i = 0; %i < 30; %i++) { %p *= 2; %q /= 3; %r = %i / 7; %s = -%i; }",
        "%p SPC %q SPC %r SPC %s"},
       // Modulo and division by zero, modulo by -1.
       {"for (%i = -5; %i < 5; %i++) { %a = %i % 0; %b = %i / 0; %c = %i % -1; %d = %i % 3; %e = 0 / %i; }",
        "%a SPC %b SPC %c SPC %d SPC %e"},
       // Shifts (the count masked), bitwise operations and complements.
       {"for (%i = 0; %i < 70; %i++) { %s = 1 << %i; %r = -1024 >> %i; %t = %i << 70; %x = %x ^ %i | 3 & "
        "~%i; }",
        "%s SPC %r SPC %t SPC %x"},
       // Float values beyond single precision, negative zero, integers beyond 32 bits.
       {"%big = 16777216; %f = 0.1; for (%i = 0; %i < 5; %i++) { %big += 1; %f = %f * 3 + 0.000001; "
        "%nz = -%i * 0; %l = %i * 4294967296 + 5; %m = (%i << 40) | 7; %k = 3000000000 + %i; %h = 1e20 * %i; "
        "}",
        "%big SPC %f SPC %nz SPC %l SPC %m SPC %k SPC %h"},
       {"%x = 1; for (%i = 0; %i < 200; %i++) %x = %x * 1.37 - 0.5 / %x;", "%x"},
       // Each integer operation of a local and a constant, the local negative, a fraction, past 2^31.
       {"%f = -2.75; %g = 3000000000; for (%i = -4; %i < 70; %i++) { %a = %i % 6; %b = %i ^ 5; %c = %i & 12; "
        "%d = %i | 3; %e = %i >> 2; %h = %i << 3; %k = %i && 1; %m = %i || 0; %n = %f % 4; %p = %g % 7; "
        "%f += 0.5; %t = (%t + %a + %b + %c + %d + %e + %h + %k + %m + %n + %p) % 100003; }",
        "%a SPC %b SPC %c SPC %d SPC %e SPC %h SPC %k SPC %m SPC %n SPC %p SPC %t"},
       // Operands in both orders: local and local, local and expression, constant and local.
       {"%x = 1000; for (%i = 1; %i < 9; %i++) { %u = %x - %i; %v = %i / %x; %w = %x - %i * 2; "
        "%z = %x / (%i + 1); %c = 3 - %x; %d = 2 / %i; %x -= %i; }",
        "%u SPC %v SPC %w SPC %z SPC %c SPC %d SPC %x"},
   });
}

TEST_F(ScriptLoopCodeTest, IntegerOperationsOnAConstantAfterFloatWorkMatchTheInterpreter)
{
   expectSameOutcome({
       // Modulo by 0, by -1 and by negatives, of negative values and of fractions.
       {"for (%i = 0; %i < 9; %i++) { %a = (%i * 3) % 0; %b = (%i - 4) % -1; %c = (%i * 5 - 20) % -7; "
        "%d = (%i - 10.5) % 3; %e = (-%i * 2) % 4; }",
        "%a SPC %b SPC %c SPC %d SPC %e"},
       // Every operation, and the result used again instead of stored.
       {"for (%i = 0; %i < 70; %i++) { %a = (%i * 7) & 255; %b = (%i + 0.5) | 1; %c = (%i * 3) ^ 5; "
        "%d = (%i * 2) << 3; %e = (%i * -99) >> 2; %f = (%i + 1) << 70; %g = (%i * 2) && 1; %h = (%i - 3) || "
        "0; "
        "%r = ((%i * 3) % 7) * 2; %s = %s + (%i * 5) % 3; if ((%i * 3) % 7 == 2) %n++; }",
        "%a SPC %b SPC %c SPC %d SPC %e SPC %f SPC %g SPC %h SPC %r SPC %s SPC %n"},
       // A local's float operation on the work before, converted, operated on and stored.
       {"%k = 1; for (%i = 1; %i < 30; %i++) { %a = (%a + %i * 3) % 17; %b = (%b - %i * 3) % 17; "
        "%c = (%c * (%i + 1)) % 1000 + 1; %d = (%k / (%i + 0.5)) & 7; %e = (%k / (%i - %i)) % 5; %k += 5; }",
        "%a SPC %b SPC %c SPC %d SPC %e"},
       // Values past 2^24 where the variable's single precision rounds, past 2^63 where the conversion
       // saturates, infinities and NaN.
       {"%big = 16777217; %inf = 1e308 * 10; %nan = %inf - %inf; for (%i = 0; %i < 4; %i++) { "
        "%a = (%big + %i) % 1000003; %b = (%big * %big * %big + %i) % 1000003; %c = (1e19 + %i) % 1000; "
        "%d = (-1e19 - %i) % 1000; %e = (%inf + %i) % 7; %f = (-%inf - %i) % 7; %g = (%nan + %i) % 7; "
        "%h = (9.2e18 + %i) % 1000; %k = (%big * 3 + %i) & 15; %m = (%big + 1) % 65536; "
        // The integer view of floats stored past 2^63 and of NaN.
        "%u = 1e19 * (%i + 1); %v = %u | 0; %w = -%u; %x = %w | 0; %y = %nan * %i; %z = %y | 0; }",
        "%a SPC %b SPC %c SPC %d SPC %e SPC %f SPC %g SPC %h SPC %k SPC %m SPC %v SPC %x SPC %z"},
       // A sum or difference of a local holding a whole number (an integer store's, "| 0") and the
       // float work before, stored after an integer operation: the local negative (its float is
       // that of the unsigned word), at 2^24 - 1 and past, the work a fraction, far past 2^52,
       // infinite or NaN.
       {"%w = 65536; %inf = 1e308 * 10; %nan = %inf - %inf; for (%i = 0; %i < 3; %i++) { "
        "%a = (16777214 + %i) | 0; %a = (%a + %i * 3) % 1000003; %b = (-2 - %i) | 0; "
        "%b = (%b + %i * 3) % 1000003; %c = (%i + 5) | 0; %c = (%c - %i * 7) % 1000; %d = (%i + 7) | 0; "
        "%d = (%d - (%i + 0.5) * 3) % 1000; %e = (%i + 9) | 0; "
        "%e = (%e + %w * %w * %w * %w * (%i + 1)) % 1000; %f = (%i + 11) | 0; "
        "%f = (%f - %w * %w * %w * 16 * (%i + 1)) % 1000; %g = (%i + 3) | 0; "
        "%g = (%g + %inf * %i) % 1000; %h = (%i + 4) | 0; %h = (%h - %nan * %i) % 1000; %k = (%i + 6) | 0; "
        "%k = (%k - %i * 2) & 255; "
        "%t = (%t * 31 + %a + %b * 3 + %c * 5 + %d * 7 + %e * 11 + %f * 13 + %g * 17 + %h * 19 + %k * 23) "
        "% 1000003; }",
        "%a SPC %b SPC %c SPC %d SPC %e SPC %f SPC %g SPC %h SPC %k SPC %t"},
   });
   // The integer view a float store leaves: saturated past 2^63, 0 for NaN.
   EXPECT_EQ(eval("%u = 1e19; %w = -%u; %inf = 1e308 * 10; %n = %inf - %inf; "
                  "return (%u | 0) SPC (%w | 0) SPC (%n | 0) SPC (%inf | 0);"),
             "-1 0 0 -1");
}

TEST_F(ScriptLoopCodeTest, ALoopLeavingAtEachKindOfInstructionMatchesTheInterpreter)
{
   // '%late' appears in the fourth turn: until then each instruction that uses it leaves the
   // internal code, as does a store to a local not made yet or one that holds a long text.
   eval("$Con::warnUndefinedVariables = true;");
   std::vector<LoopCase> cases;
   for (const char* use :
        {"%a = %late & 3;", "%a = %late + 0.5;", "%a = %late * %i;", "%a = %i * %late;",
         "%a = %late - %i * 2;", "%late++;", "if (%late < 5) %a++;", "%a = (%late * 3) % 4;",
         "%a = (%i + %late * 3) % 4 + 1;", "%a = (%i * 3) % (%late + 4);", "if (%i > 4) %new1 = %i * 2;",
         "if (%i > 4) %new2 = %i & 1;", "if (%i > 4) %new3 = %new4 = %i * 2;",
         "if (%i > 4) %new5 = (%i * 3) % 4;", "if (%i > 4) %new6 = (%i * 3) % 4 + 1;",
         "%a = (%late + %i * 3) % 4;", "if (%i > 4) %new7 = (%i + %i * 3) % 4;",
         "%long = (%long + %i) % 1000;"})
   {
      static std::vector<std::string> bodies;
      bodies.push_back(std::string("%long = \"123456789012345678901234567890\"; %a = 0; for (%i = 0; %i < 8; "
                                   "%i++) { if (%i == 3) %late = 7; ") +
                       use + " }");
      cases.push_back({bodies.back().c_str(),
                       "%a SPC %late SPC %long SPC %new1 SPC %new2 SPC %new3 SPC %new4 "
                       "SPC %new5 SPC %new6 SPC %new7"});
   }
   expectSameOutcome(cases);
}

TEST_F(ScriptLoopCodeTest, EachRunWorksOnItsOwnFrame)
{
   // The inner call's loop runs first, on another frame; the outer loop must not reach its locals.
   eval("function loopInFrames(%n, %deep) { %t = \"x\"; if (%deep) %inner = loopInFrames(%n + 3, false); "
        "for (%i = 0; %i < %n; %i++) %s = (%s + %i * %n) % 1000; return %s SPC %inner; }");
   expectSameOutcome({{"%r = loopInFrames(6, true) SPC loopInFrames(4, true);", "%r", false}});
   EXPECT_EQ(eval("return loopInFrames(6, true);"), "90 324 ");
}

TEST_F(ScriptLoopCodeTest, ALoopEnteredAgainKeepsWhatItReadiedWhileItsVariablesStay)
{
   // A call of call() keeps the functions on the interpreter: each call enters the loop, on a frame at
   // the place of the last call's.
   eval("function lcAgain(%v) { call(\"getSimTime\"); for (%i = 0; %i < 3; %i++) { %t = %i ? %t + %i : %v; } "
        "return %t; }");
   eval("function lcAgainMade(%v) { call(\"getSimTime\"); if (%v) %m = %v; for (%i = 0; %i < 3; %i++) %s += "
        "%m; "
        "return %s; }");
   // The readyings of a call, whose result is the interpreter's.
   const auto readyingsOf = [this](const std::string& call)
   {
      ScriptMachine::sCompiledForm = false;
      const std::string plain = eval(call.c_str());
      ScriptMachine::sCompiledForm = true;
      const U32 readyings = ScriptMachine::sLoopReadyings;
      EXPECT_EQ(eval(call.c_str()), plain) << call;
      return ScriptMachine::sLoopReadyings - readyings;
   };
   const U32 runs = ScriptMachine::sLoopRuns;
   EXPECT_EQ(readyingsOf("return lcAgain(4);"), 1u);
   EXPECT_EQ(readyingsOf("return lcAgain(4) SPC lcAgain(5) SPC lcAgain(-2.5);"), 0u);
   EXPECT_EQ(ScriptMachine::sLoopRuns - runs, 4u);
   // A variable no longer as the last run was readied for: a text too long to live in it, a
   // variable missing, then made.
   EXPECT_GT(readyingsOf("return lcAgain(\"123456789012345678901234567890\");"), 0u);
   EXPECT_EQ(readyingsOf("return lcAgainMade(2);"), 1u);
   EXPECT_GT(readyingsOf("return lcAgainMade(0) SPC lcAgainMade(3) SPC lcAgainMade(0);"), 0u);
}

TEST_F(ScriptLoopCodeTest, LogicComparisonsAndJumpsMatchTheInterpreter)
{
   expectSameOutcome({
       {"for (%i = 0; %i < 12; %i++) { if (%i > 3 && %i < 7 || %i == 9) %n++; %z = !%i; %y = !(%i - 2.5); }",
        "%n SPC %z SPC %y"},
       {"for (%i = 0; %i < 10; %i++) { %eq += %i == 4; %ne += %i != 4; %lt += %i < 4; %le += %i <= 4; "
        "%gt += %i > 4; %ge += %i >= 4; %ft += 4 < %i; }",
        "%eq SPC %ne SPC %lt SPC %le SPC %gt SPC %ge SPC %ft"},
       {"for (%i = 0; %i < 10; %i++) { if (%i & 1) continue; if (%i == 8) break; %n += %i; }", "%n SPC %i"},
       {"for (%i = 0; %i < 6; %i++) for (%j = 0; %j < %i; %j++) { %n += %i * %j; if (%j == 3) break; }",
        "%n SPC %i SPC %j"},
       {"%i = 0; while (true) { %i++; if (%i >= 25) break; }", "%i"},
       // A step of a local followed by a comparison of it with a constant, in each comparison and
       // both branch senses, past 2^24 and with fractions.
       {"for (%i = 0; %i <= 10; %i += 2) %a++; for (%i = 10; %i > 0; %i--) %b++; "
        "for (%i = 10; %i >= -3.5; %i -= 0.75) %c++; for (%i = 0; %i != 12; %i += 3) %d++; "
        "for (%i = 16777210; %i < 16777222; %i += 2) %e++; for (%i = 16777213; %i < 16777219.5; %i += 3) "
        "%e++; for (%i = 0.1; %i < 1; %i += 0.1) %f++; "
        "for (%j = 0; %j < 10; %j++) { %i += 2; if (%i > 7) %g++; %k -= 1; if (%k == -4) %h++; }",
        "%a SPC %b SPC %c SPC %d SPC %e SPC %f SPC %g SPC %h SPC %i SPC %j SPC %k"},
       {"%i = 0; while (%i < 5 || %k) { %i++; %k = %i == 3 && !%k; }", "%i SPC %k"},
   });
}

TEST_F(ScriptLoopCodeTest, LocalsThatAreNotPlainNumbersMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       // Texts read as numbers before the loop turns them into numbers.
       {"%s = \"007\"; %t = \"1e3\"; %u = \" 5\"; %w = \"abc\"; for (%i = 0; %i < 3; %i++) "
        "{ %a += %s; %b = %t * 2; %c = %u + %i; %d = %w + 1; }",
        "%a SPC %b SPC %c SPC %d SPC %s"},
       {"%s = \"007\"; for (%i = 0; %i < 3; %i++) %s += 1;", "%s"},
       // A text too long to live in the variable takes the full store path once.
       {"%long = \"123456789012345678901234567890\"; for (%i = 0; %i < 3; %i++) %long = %long + 1;", "%long"},
       // A local made inside the loop, and one read before it exists (the warning is printed).
       {"for (%i = 0; %i < 6; %i++) { if (%i == 3) %made = 10; %made += %i; %w = %w + %nothing + 1; }",
        "%made SPC %w"},
       {"for (%i = 0; %i < 3; %i++) %x = %neverSet;", "%x", false},
   });
}

TEST_F(ScriptLoopCodeTest, LoopsWithOtherWorkRunAsBefore)
{
   expectSameOutcome({
       {"for (%i = 0; %i < 3; %i++) { %t = %t @ %i; }", "%t", false},
       {"$loopGlobal = 0; for (%i = 0; %i < 3; %i++) { $loopGlobal += %i; }", "$loopGlobal", false},
       {"for (%i = 0; %i < 3; %i++) echo(%i);", "%i", false},
   });
}

TEST_F(ScriptLoopCodeTest, TopLevelLoopsAndTheSelectionAfterTheLoop)
{
   // A loop of top-level code in an evaluated text, then a component write that relies on the last
   // variable selected by the loop being forgotten correctly.
   for (const bool internalCode : {false, true})
   {
      ScriptMachine::sCompiledForm = internalCode;
      EXPECT_EQ(eval("%v = \"1 2 3\"; for (%i = 0; %i < 4; %i++) %n += %i; %v.y = %n; return %v SPC %i;"),
                "1 6 3 4")
          << internalCode;
   }
}

TEST_F(ScriptLoopCodeTest, ALoopThatLeavesAValueOnTheStackEachTurnRunsAsBefore)
{
   // The drop after the first loop store becomes a negation: every turn leaves one more float on
   // the stack, which the internal code must not take on.
   MemStream stream(4096, true, true);
   ASSERT_TRUE(CodeBlock::compileToStream(stream, "damaged.cs",
                                          "for (%i = 0; %i < 5; %i++) %n += %i; $loopResult = %n SPC %i;"));
   std::vector<U8> image(static_cast<const U8*>(stream.getBuffer()),
                         static_cast<const U8*>(stream.getBuffer()) + stream.tell());
   const U8 storeAndDrop[] = {OP_STORE_VAR_FLOAT, OP_FLOAT_TO_NONE};
   const auto found = std::search(image.begin() + 4, image.end(), storeAndDrop, storeAndDrop + 2);
   ASSERT_NE(found, image.end());
   *(found + 1) = OP_FLOAT_NEG;

   std::vector<std::string> results;
   for (const bool internalCode : {false, true})
   {
      ScriptMachine::sCompiledForm = internalCode;
      std::vector<U8> bytes(image);
      MemStream reader(U32(bytes.size()), bytes.data(), true, false);
      U32 version = 0;
      reader.readU32(version);
      StrongRefPtr<CodeBlock> block = new CodeBlock();
      ASSERT_TRUE(block->loadCompiled("damaged.cs", reader));
      const U32 before = ScriptMachine::sLoopRuns;
      block->interpret(0, block->name, nullptr, 0, nullptr, false, nullptr, -1);
      EXPECT_EQ(ScriptMachine::sLoopRuns, before);
      results.push_back(eval("return $loopResult;"));
      EXPECT_EQ(gFloatStackTop, 0u);
      block->unlinkLoaded();
   }
   EXPECT_EQ(results[0], "10 5");
   EXPECT_EQ(results[1], results[0]);
}

TEST_F(ScriptLoopCodeTest, LoopsOverLocalArraysMatchTheInterpreterWithLocalsByName)
{
   // The plain runs find every element by its joined name; the others keep the elements of the
   // function's indexed bases by number, in loops on the loop code and elsewhere in the interpreter.
   mPlainFrames = true;
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       {"for (%i = 2; %i <= 100; %i++) %f[%i] = 1; %c = 0; for (%i = 2; %i <= 100; %i++) if (%f[%i]) "
        "{ %c++; for (%j = %i * %i; %j <= 100; %j += %i) %f[%j] = 0; }",
        "%c SPC %f[97] SPC %f[98] SPC %f97 SPC %F[2] SPC %f1"},
       // Floats and integers, negative integers read back as floats, elements read as texts.
       {"for (%i = 0; %i < 10; %i++) { %a[%i] = %i * 1.5; %b[%i] = %i << 2; %n[%i] = (%i - 5) | 0; } "
        "for (%i = 0; %i < 10; %i++) %s += %a[%i] + %b[%i] + %n[%i];",
        "%s SPC %a3 SPC %b[9] SPC %a[\"4\"] SPC %n[1] SPC (%n[2] + 0.5) SPC %n3 @ \"\""},
       // Index values that name no element by number: fractions, texts, negatives, numbers written
       // in the exponent form or past the limit.
       {"for (%i = 0; %i < 3; %i += 0.5) %h[%i] = %i; %k = \"3\"; %h[%k] = 30; %h[-1] = -1; "
        "%h[16777216] = 7; for (%i = 999998; %i < 1000002; %i++) %e[%i] = %i;",
        "%h1.5 SPC %h[2] SPC %h3 SPC %h-1 SPC %h16777216 SPC %e999999 SPC %e[1000000] SPC %e1e+06"},
       // Reads before assignment warn as before; texts stored by the interpreter are read by loops.
       {"for (%i = 0; %i < 3; %i++) %s += %u[%i]; for (%i = 0; %i < 3; %i++) %t[%i] = %i @ \"5\"; "
        "for (%i = 0; %i < 3; %i++) %r += %t[%i];",
        "%s SPC %r SPC %t1 SPC %u0"},
       // A local of a fixed name is the element its digits give; a base ending in a digit, another
       // letter case and a joined index of two parts name the elements their texts give.
       {"%f5 = 7; for (%i = 0; %i < 10; %i++) %f[%i] = %i * 3; %f[4]++; %a1[2] = 99; "
        "for (%i = 0; %i < 20; %i++) %F[%i] += 1; %m[1, 2] = 3; %m[\"05\"] = 4; %m[5] = 6;",
        "%f5 SPC %f4 SPC %f12 SPC %a1[2] SPC %a12 SPC %m1_2 SPC %m05 SPC %m5"},
       // Computed indexes outside the loop code: bases of one length that differ only in their
       // last letter, spelt in another case, read back as texts.
       {"%ab[0] = 1; %ac[0] = 2; for (%i = 0; %i < 6; %i++) { %ab[%i % 3] = %ab[%i % 3] @ \"x\"; "
        "%AC[%i % 2] = %i; %t = %t @ %aB[%i % 3] @ %Ac[(%i + 1) % 2]; }",
        "%ab[0] SPC %ab1 SPC %AB[5 % 3] SPC %ac0 SPC %Ac[3 % 2] SPC %t", false},
       // Eval in the function's frame sees and makes elements.
       {"for (%i = 0; %i < 4; %i++) %v[%i] = %i; eval(\"%v2 = 20; %v[7] = %v[3] + 1;\"); "
        "for (%i = 0; %i < 8; %i++) %w += %v[%i];",
        "%w SPC %v[7] SPC %v2"},
   });
}

TEST_F(ScriptLoopCodeTest, LoopsOverGlobalArraysMatchTheInterpreter)
{
   // Each case starts without its arrays, so that both runs see the same ones (only its own: "$l*"
   // would take the engine's "$Light::" settings too).
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       {"deleteVariables(\"$lg*\"); for (%i = 0; %i < 50; %i++) $lg[%i] = %i * 1.5; "
        "for (%i = 0; %i < 50; %i++) { %s += $lg[%i] + $lg[%i] * 2; $lg[%i] = $lg[%i] << 1; }",
        "%s SPC $lg3 SPC $lg[49] SPC $lg[\"7\"]"},
       // Missing elements warn; texts, fractions and negative indexes are the interpreter's.
       {"deleteVariables(\"$lt*\"); deleteVariables(\"$lh*\"); $lt[1] = \"abc\"; $lt[2] = \"7x\"; "
        "for (%i = 0; %i < 4; %i++) %s += $lt[%i]; for (%i = -1; %i < 2; %i += 0.5) $lh[%i] = %i * 2;",
        "%s SPC $lt1 SPC $lh-1 SPC $lh0.5 SPC $lh[1] SPC $lh1.5"},
       // More elements than entries lent at once: most stay bare between the loops.
       {"deleteVariables(\"$lb*\"); for (%i = 0; %i < 20000; %i++) $lb[%i] = %i; "
        "for (%i = 0; %i < 20000; %i++) %s += $lb[%i]; "
        "for (%i = 0; %i < 20000; %i++) $lb[%i] = $lb[%i] + 0.5;",
        "%s SPC $lb[5] SPC $lb19999 SPC $lb[0]"},
       // Elements deleted or made texts by a call inside the loop.
       {"deleteVariables(\"$ld*\"); for (%i = 0; %i < 100; %i++) $ld[%i] = %i; "
        "for (%i = 0; %i < 100; %i++) { %s += $ld[%i]; if (%i == 50) deleteVariables(\"$ld*\"); "
        "if (%i == 20) eval(\"$ld[30] = \\\"4t\\\";\"); }",
        "%s SPC $ld3 SPC $ld[70] SPC $ld30"},
       // Stores making elements: of an array not made yet, on pages not there yet, and between
       // elements there; the two loops on those arrays run once each. A base ending in a digit
       // names elements of "$lf" by its joined names (its loop stays with the interpreter).
       {"deleteVariables(\"$lf*\"); $lf[300] = 1; $lf[302] = \"t\"; for (%i = 0; %i < 700; %i += 2) "
        "{ $lf[%i] = %i * 2; $lfn[%i] = %i / 4; } for (%i = 0; %i < 12; %i++) $lf1[%i] = %i; "
        "for (%i = 0; %i < 700; %i += 2) %s += $lf[%i] + $lfn[%i];",
        "%s SPC $lf[302] SPC $lf[11] SPC $lf10 SPC $lf[110] SPC $lf1[3] SPC $lfn[698] SPC $lfn[3]", true, 2},
   });
   // The first store of a base no script has used makes its array on the loop code too.
   eval("function lcMakeArray() { for (%i = 0; %i < 5; %i++) $lcNew[%i] = %i * %i; "
        "return $lcNew[4] SPC $lcNew3 SPC isDefined(\"$lcNew2\") SPC isDefined(\"$lcNew5\"); }");
   const U32 before = ScriptMachine::sLoopRuns;
   EXPECT_EQ(eval("return lcMakeArray();"), "16 9 1 0");
   EXPECT_EQ(ScriptMachine::sLoopRuns - before, 1u);
}

TEST_F(ScriptLoopCodeTest, GlobalElementsByAPlainGlobalsTextInLoopsMatchTheInterpreter)
{
   // `$a[$n]`: texts stored (a local's, a constant) and read into locals, numbers loaded and stored,
   // by plain globals the loop steps. The first turn (on the interpreter) makes the arrays, so that
   // the loop runs on the loop code once.
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       {"isObject(0); deleteVariables(\"$lgk*\"); $lgkCount = 0; $lgkAt = 1; for (%i = 0; %i < 40; %i++) { "
        "%name = \"k\" @ %i % 6; $lgkKeys[$lgkCount] = %name; $lgkCount++; $lgkVal[$lgkCount] = %i * 3; "
        "%sum += $lgkVal[$lgkCount] + $lgkVal[$lgkAt]; %back = $lgkKeys[$lgkAt]; if (%i % 2) $lgkAt++; "
        "$lgkMark[$lgkAt] = \"m\"; }",
        "%sum SPC %back SPC $lgkCount SPC $lgkAt SPC $lgkKeys[0] SPC $lgkKeys39 SPC $lgkVal[40] SPC "
        "$lgkMark20",
        true, 1},
       // Index texts that are no whole number (a fraction, the empty text, keys alike but for case,
       // a key ending in digits that names an element of "$lgkKeysb"), a whole number's text, a text
       // with a leading zero and a missing global: the interpreter takes those elements, warning of
       // each missing one.
       {"isObject(0); deleteVariables(\"$lgk*\"); %k[0] = 1; %k[1] = \"1\"; %k[2] = 2.5; %k[3] = \"\"; "
        "%k[4] = \"Ab\"; %k[5] = \"aB\"; %k[6] = \"b1\"; %k[7] = \"007\"; $lgkKeysb[1] = \"other\"; "
        "for (%j = 0; %j < 9; %j++) { $lgkAt = %k[%j]; if (%j == 8) deleteVariables(\"$lgkAt\"); "
        "for (%i = 0; %i < 3; %i++) { %t = $lgkKeys[$lgkAt]; %t = %t @ %i; $lgkKeys[$lgkAt] = %t; "
        "%n += $lgkNum[$lgkAt]; $lgkNum[$lgkAt] = %i + %j; } }",
        "%n SPC $lgkKeys1 SPC $lgkKeys[1] SPC getVariable(\"$lgkKeys2.5\") SPC $lgkKeys SPC $lgkKeysAB SPC "
        "$lgkKeysb1 SPC "
        "$lgkKeysb[1] SPC $lgkKeys007 SPC $lgkKeys[7] SPC $lgkNumab SPC $lgkNum"},
   });
}

TEST_F(ScriptLoopCodeTest, ElementsByAConstantTextInLoopsMatchTheInterpreter)
{
   // `$a["k"]` names the plain global "$ak": its number read in number work and a loop's limit, the
   // global changed by a call in the loop, texts and fractions in it, a missing one (which warns,
   // the loop handing back for the interpreter's read).
   eval("function lckBump() { $lck[\"k\"] = $lck[\"k\"] + 1; return 1; }");
   expectSameOutcome({
       {"deleteVariables(\"$lck*\"); $lck[\"k\"] = 3; $lck[\"t\"] = \"2x\"; $lck[\"f\"] = 1.5;"
        "for (%i = 0; %i < 4; %i++) %x = %x + $lck[\"k\"] * 2 + $lck[\"t\"] + $lck[\"f\"];"
        "for (%i = 0; %i < 4; %i++) { %y = %y + ($lck[\"k\"] | 0); lckBump(); }"
        "for (%i = 0; %i < $lck[\"k\"]; %i++) %z++;",
        "%x SPC %y SPC %z SPC $lckk", true, 3},
       {"deleteVariables(\"$lck*\"); $lck[\"k\"] = 2; $Con::warnUndefinedVariables = true;"
        "for (%i = 0; %i < 3; %i++) %v = %v + $lck[\"gone\"] + $lck[\"k\"];"
        "$Con::warnUndefinedVariables = false;",
        "%v", false},
   });
}

TEST_F(ScriptLoopCodeTest, ALoopMeetingNewKeysStaysOnTheLoopCodeUnlessItLeavesOnItsFirstWord)
{
   expectSameOutcome({
       // A tally whose first turns each meet a new key: each run leaves at the missing element's
       // read, which the interpreter goes on to make, so the loop comes back to the loop code after
       // each (eleven runs of one turn, then one of the rest).
       {"isObject(0); deleteVariables(\"$lnk*\"); $lnkCount = 0; for (%i = 0; %i < 200; %i++) { %w = \"w\" @ "
        "%i % 12 @ \"x\"; if ($lnkT[%w] $= \"\") { $lnkKeys[$lnkCount] = %w; $lnkCount++; $lnkT[%w] = 0; } "
        "$lnkT[%w] += %i; }",
        "$lnkCount SPC $lnkT[\"w3x\"] SPC $lnkKeys[11]", true, 12},
       // A loop that leaves on its first word every turn is left to the interpreter after a few runs,
       // though the interpreter makes a variable on each of its turns.
       {"isObject(0); deleteVariables(\"$lfw*\"); $lfwT[\"a\"] = 1; %k = \"a\"; for (%i = 0; %i < 100; %i++) "
        "{ "
        "%v = $lfwT[%k]; $lfwMade[%i] = %v + %i; }",
        "%v SPC $lfwMade[99]", true, 3},
   });
}

TEST_F(ScriptLoopCodeTest, LoopsOverArraysOfSeveralIndicesMatchTheInterpreter)
{
   // Elements of two indices are found by base and indices in loops on the loop code and in the
   // interpreter; the plain runs join, intern and select their names.
   mPlainFrames = true;
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       {"for (%i = 0; %i < 8; %i++) for (%k = 0; %k < 8; %k++) %m[%i, %k] = %i * 8 + %k; "
        "for (%i = 0; %i < 8; %i++) for (%k = 0; %k < 8; %k++) %s += %m[%i, %k] * %m[%k, %i];",
        "%s SPC %m[3, 4] SPC %m3_4 SPC %M[7, 0] SPC %m[\"2\", 5]"},
       // Constant indices, floats, and indices that join as other texts (fractions, leading zeros,
       // negatives); three indices; missing elements warn.
       {"for (%i = 0; %i < 4; %i += 0.5) { %g[%i, 0] = %i / 4; %h[1, %i] = %i; %s += %g[%i, 0]; } "
        "%z = \"01\"; for (%i = -2; %i < 2; %i++) { %n[%i, %z] = %i; %c[%i, %i, 1] = %i; %t += %u[%i, 1]; }",
        "%s SPC %g[1.5, 0] SPC %h1_3 SPC %g3_0 SPC %n-1_01 SPC %c[1, 1, 1] SPC %c0_0_1 SPC %t"},
       // Eval makes elements in the frame while the loop runs; a text element is read as a number.
       {"for (%i = 0; %i < 6; %i++) { %e[%i, 1] = %i; if (%i == 2) eval(\"%e4_1 = \\\"9x\\\"; %e[5, 2] = "
        "3;\"); "
        "%s += %e[%i, 1] + %e[5, 2]; }",
        "%s SPC %e[4, 1] SPC %e5_2", false},
       // Globals: an array for each first index; elements deleted or made texts inside the loop.
       {"deleteVariables(\"$jg*\"); for (%i = 0; %i < 10; %i++) for (%k = 0; %k < 10; %k++) $jg[%i, %k] = %i "
        "- %k; "
        "for (%i = 0; %i < 10; %i++) for (%k = 0; %k < 10; %k++) { %s += $jg[%k, %i]; "
        "if (%k == 5 && %i == 3) deleteVariables(\"$jg8_*\"); if (%k == 2) $jg[%i, 9] = \"7t\"; }",
        "%s SPC $jg[2, 9] SPC $jg2_3 SPC $jg[8, 1] SPC isDefined(\"$jg8_1\")"},
   });
}

TEST_F(ScriptLoopCodeTest, ElementsOfTwoIndicesFoundAgainByTheirIndicesMatchTheInterpreter)
{
   // The loop code finds a local element of two indices it selected before by its indices: one
   // that widens as the indices grow, indices past what it holds, a name made in another case
   // (which the selection leaves as the code spells it), and recursive calls, each with its own
   // elements under the same names.
   mPlainFrames = true;
   eval("$Con::warnUndefinedVariables = true;");
   eval("function lcGrid(%n, %depth) { for (%i = 0; %i < %n; %i++) for (%k = 0; %k < %n; %k++) "
        "%g[%i, %k] = %i * 100 + %k + %depth; if (%depth > 0) %r = lcGrid(%n + 7, %depth - 1); "
        "for (%i = 0; %i < %n; %i++) for (%k = 0; %k < %n; %k++) %s += %g[%k, %i] * 2 - %g[%i, %k]; "
        "return %s SPC %g[%n - 1, 0] SPC %r; }");
   expectSameOutcome({
       {"eval(\"%G1_1 = 7;\"); for (%i = 0; %i < 20; %i++) for (%k = 0; %k < 20; %k++) { %p = %i * 13; "
        "%q = %k * 17; %g[%i, %k] = %i * 100 + %k; %g[%p, %q] = %k; } "
        "for (%r = 0; %r < 2; %r++) for (%i = 0; %i < 20; %i++) for (%k = 0; %k < 20; %k++) { %p = %i * 13; "
        "%q = %k * 17; %s += %g[%k, %i] + %g[%p, %q]; %g[%i, %k] = %g[%i, %k] + 1; }",
        "%s SPC %g[1, 1] SPC %g[19, 19] SPC %g[247, 323] SPC %g247_323 SPC %G1_1"},
       {"%t = lcGrid(12, 3);", "%t"},
   });
}

TEST_F(ScriptLoopCodeTest, ElementsOfTwoIndicesFoundAgainHoldWhatWasStored)
{
   // The interpreter and the loop code both find such elements again by their indices: what they
   // read is checked against the values themselves, and each recursive call has its own.
   eval("function lcGridSum(%n) { for (%i = 0; %i < %n; %i++) for (%k = 0; %k < %n; %k++) "
        "%g[%i, %k] = %i * 100 + %k; for (%i = 0; %i < %n; %i++) for (%k = 0; %k < %n; %k++) "
        "%s += %g[%k, %i] * 2 - %g[%i, %k]; %g[3, 4] = %g[3, 4] + 0.5; "
        "return %s SPC %g[3, 4] SPC %g3_4 SPC %g[19, 0]; }"
        "function lcGridDepth(%d) { %g[0, 0] = %d; %g[1, 1] = %d * 2; if (%d > 0) %r = lcGridDepth(%d - 1); "
        "return %g[0, 0] + %g[1, 1] SPC %r; }");
   for (const bool internalCode : {false, true})
   {
      ScriptMachine::sCompiledForm = internalCode;
      EXPECT_EQ(eval("return lcGridSum(20);"), "383800 304.5 304.5 1900") << internalCode;
      EXPECT_EQ(eval("return lcGridDepth(2);"), "6 3 0 ") << internalCode;
   }
}

TEST_F(ScriptLoopCodeTest, LocalElementsOfTwoIndicesKeptByRowsMatchTheInterpreter)
{
   // Local elements of two indices live in their rows: bare numbers stored and read across rows
   // (the first index changing every turn), texts stored and copied into locals, and elements
   // copied into elements, read back by their indices, by a text index, by their joined names and
   // by eval. Rows past many (found by their texts' table), an index in a row's second page, a
   // first index that is negative or past the rows kept, a second past the elements' range, a row
   // one of whose elements a local already names (by the function's own name and by a text index
   // before), a missing element with warnings on, and a hand-back after each turn's selection.
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       {"for (%i = 0; %i < 12; %i++) for (%k = 0; %k < 12; %k++) { %a[%k, %i] = %i * 12 + %k; "
        "%f[%i, %k] = %k / 4; } for (%i = 0; %i < 12; %i++) for (%k = 0; %k < 12; %k++) "
        "%s += %a[%k, %i] * 3 - %a[%i, %k] + %f[%k, %i];",
        "%s SPC %a[3, 4] SPC %a3_4 SPC %a[\"3_4\"] SPC eval(\"return %a11_10;\") SPC %A[\"11\", 2] SPC "
        "%f2_3"},
       {"for (%i = 0; %i < 10; %i++) { %w = \"w\" @ %i; for (%k = 0; %k < 4; %k++) { %t[%i, %k] = %w; "
        "%n[%k, %i] = %i + %k; } } for (%i = 1; %i < 10; %i++) for (%k = 1; %k < 4; %k++) { "
        "%x = %t[%i - 1, %k - 1]; %y = %n[%k, %i]; %u[%i, %k] = %x; %v[%k, %i] = %n[%k - 1, %i - 1]; "
        "%s = %s SPC %x @ %y; }",
        "%s SPC %u[9, 3] SPC %u9_3 SPC %v[2, 5] SPC %v2_5 + 1 SPC %t[\"4\", 1]"},
       {"for (%i = 0; %i < 3; %i++) for (%k = 298; %k < 302; %k++) { %p[%i, %k] = %k - %i; "
        "%s += %p[%i, %k]; } for (%i = -2; %i < 1; %i++) { %q[%i, 1] = %i; %r[65535 + %i + 2, 0] = %i; "
        "%z[%i + 2, 16777215 + %i + 2] = %i; %s += %q[%i, 1] + %r[65535 + %i + 2, 0] + %z[%i + 2, 16777217]; "
        "}",
        "%s SPC %p1_300 SPC %q-1_1 SPC %r65536_0 SPC %r65535_0 SPC %z2_16777217"},
       {"%b[\"5_1\"] = \"named\"; for (%i = 0; %i < 8; %i++) for (%k = 0; %k < 3; %k++) { %b[%i, %k] = %i - "
        "%k; "
        "%c[%i, %k] = %k; %s += %b[%i, %k] + %c[%i, %k] + %d[%i, 2]; } %c2_1 = 9;",
        "%s SPC %b5_1 SPC %b[5, 1] SPC %c[2, 1] SPC %c2_2 SPC %d[0, 2]"},
       {"for (%i = 0; %i < 6; %i++) { %h[%i, 1] = %i; %l = %h[%i, 1]; if (%l $= %m) %s = %s @ \"=\"; "
        "%m = %l; %h[%i, 2] = %h[%i, 1]; %s = %s SPC %h[%i, 2]; }",
        "%s SPC %h[5, 2]", false},
   });
}

TEST_F(ScriptLoopCodeTest, ElementsOfTwoIndicesCopiedIntoEachOtherRunOnTheLoopCode)
{
   // Texts copied from an element of two indices into another, local and global, run on the loop
   // code: a table filled from its own earlier rows and columns, a transpose of texts, fractions
   // and long texts, a copy onto itself and into the next element of its row. Leaves before a
   // missing source (which warns), an index that is negative (its row refused), a fraction, and a
   // row one of whose elements a named entry holds.
   eval("$Con::warnUndefinedVariables = true;");
   eval("function ecFill(%i) { if (%i >= 20) return; $en[%i / 5 | 0, %i % 5] = %i * 3 - 0.5; "
        "ecFill(%i + 1); }");
   expectSameOutcome({
       {"for (%i = 0; %i < 8; %i++) { %c[%i, 0] = %i; %c[0, %i] = -%i; } for (%i = 1; %i < 8; %i++) "
        "for (%j = 1; %j < 8; %j++) { if ((%i + %j) % 3) %c[%i, %j] = %c[%i - 1, %j]; else "
        "%c[%i, %j] = %c[%i, %j - 1]; %s += %c[%i, %j]; }",
        "%s SPC %c[7, 7] SPC %c7_6 + 1", true, 3},
       {"%long = \"12345678901234567890123456789\"; for (%y = 0; %y < 4; %y++) for (%x = 0; %x < 5; "
        "%x++) { %img[%y, %x] = %y @ \"x\" @ %x; if (%x == 3) %img[%y, %x] = %y / 4; if (%y == 2) "
        "%img[%y, %x] = %long; } for (%x = 0; %x < 5; %x++) for (%y = 0; %y < 4; %y++) { "
        "%tr[%x, %y] = %img[%y, %x]; %tr[%x, %y] = %tr[%x, %y]; %tr[%x, %y + 1] = %tr[%x, %y]; "
        "%s += %tr[%x, %y]; }",
        "%s SPC %tr[3, 1] SPC %tr1_2 SPC %tr[4, 4] SPC %tr0_3 SPC %img[1, 3]", true, 5},
       {"%b[\"3_1\"] = \"named\"; for (%i = -2; %i < 6; %i++) { %a[%i, 1] = %i * 2; %a[%i, 2] = "
        "%a[%i, 1]; %h = %i == 2 ? 1.5 : %i; %d[%i, 0] = %a[%h, 1]; %b[%i, 1] = %a[%i, 2]; %e[%i, 0] = "
        "%b[%i, 1]; "
        "%s = %s SPC %a[%i, 2] @ %b[%i, 1] @ %e[%i, 0]; }",
        "%s SPC %a-2_2 SPC %b3_1 SPC %b[3, 1] SPC %e[5, 0] SPC %d1_0 SPC %d[-2, 0]", true, 2},
       {"deleteVariables(\"$en*\"); deleteVariables(\"$ec*\"); ecFill(0); for (%r = 0; %r < 5; %r++) "
        "for (%c = 0; %c < 5; %c++) { $ec[%c, %r] = $en[%r, %c]; %l[%r, %c] = $ec[%c, %r]; "
        "$ec[%r + 1, %c] = %l[%r, %c]; %s += %l[%r, %c]; }",
        "%s SPC $ec[2, 1] SPC $ec1_2 SPC $ec[5, 4] SPC %l[3, 3] SPC $ec4_4", true, 6},
   });
}

TEST_F(ScriptLoopCodeTest, CopiesOfGlobalAndJoinedElementsRunOnTheLoopCode)
{
   // A loop copying elements' texts into locals runs on the loop code, but for a leave before each
   // missing element (which warns) and before a copy into the element itself. The global arrays
   // are filled without a loop, so that the copying loops are the only runs but for the local
   // array's filling loop.
   mPlainFrames = true;
   eval("$Con::warnUndefinedVariables = true;");
   eval("function lcFill(%i) { if (%i >= 30) return; $lc[%i] = %i * 3; $jc[%i / 5 | 0, %i % 5] = %i * 2 + "
        "%i % 5; lcFill(%i + 1); }");
   expectSameOutcome({
       // Numbers, texts, an empty one, bare and lent elements, and missing ones in the middle and at
       // the end: a run up to each missing one, and one for the last turn.
       {"deleteVariables(\"$lc*\"); lcFill(0); $lc[4] = \"four\"; $lc[7] = 2.5; $lc[9] = \"\"; "
        "$lc[11] = \"12345678901234567890123456789\"; %e = $lc[5]; deleteVariables(\"$lc12\"); %t = %n = "
        "\"\"; "
        "for (%i = 0; %i < 32; %i++) { %t = $lc[%i]; %s += %t; %n = $lc[%i]; }",
        "%s SPC %t SPC %n SPC $lc[7] SPC $lc11", true, 3},
       // Global and local elements of two indices, a text and a fraction among them, and a local
       // that is the element copied when %k is 1 (%m2_1 = %m[2, %k]): the copying loop runs once,
       // and its leave there takes a run of the rest of the inner loop and one of the outer loop.
       {"deleteVariables(\"$jc*\"); lcFill(0); for (%i = 0; %i < 6; %i++) for (%k = 0; %k < 5; %k++) "
        "%m[%i, %k] = %i - %k; $jc[2, 3] = \"x y\"; %m[1, 1] = 0.25; %d = %e = %f = %m2_1 = \"\"; "
        "for (%i = 0; %i < 5; %i++) for (%k = 0; %k < 5; %k++) { %d = $jc[%i, %k]; %e = %m[%k, %i]; "
        "%s += %d + %e; %m2_1 = %m[2, %k]; %f = $jc[%k, 0]; }",
        "%s SPC %d SPC %e SPC %f SPC %m2_1 SPC %m[2, 1]", true, 12},
       // Texts stored into global elements: numbers, a long text, an element's text, into elements
       // there (bare and lent) and missing ones, by indices that are whole numbers' texts and
       // floats, and once by a text that is no number: the interpreter's store, by the joined name,
       // and a second run.
       {"deleteVariables(\"$lc*\"); deleteVariables(\"$lw*\"); lcFill(0); %e = $lc[3]; %long = "
        "\"12345678901234567890123456789\"; %t = %u = %v = \"\"; for (%i = 0; %i < 40; %i++) { %t = %i; "
        "if (%i == 20) %t = \"k\"; %u = %i / 4 * 8; $lc[%t] = %long; $lc[%u] = %i; $lw[%i] = $lc[%i]; "
        "%v = $lc[%u]; }",
        "$lc3 SPC $lc[7] SPC $lc[39] SPC $lc[78] SPC $lw[31] SPC $lw5 SPC $lck SPC %v SPC %e", true, 2},
       // Missing ones from %k = 5 on: the interpreter takes each of those turns, warning.
       {"deleteVariables(\"$jc*\"); lcFill(0); %d = \"\"; for (%k = 0; %k < 8; %k++) { %d = $jc[1, %k]; "
        "%s = %s + %d; }",
        "%s SPC %d", true, 3},
   });
}

TEST_F(ScriptLoopCodeTest, ElementsByStepsOfALocalRunOnTheLoopCode)
{
   // Indices that are a local's float with a constant added or taken off, of two indices and of
   // one, local and global: the loop runs on the loop code but for a leave before each read of an
   // element that is not there (the arrays are filled without a loop). Sums that are no whole
   // number, or negative, select by their texts (the interpreter's selection: that loop leaves on
   // every turn).
   eval("function lsFill(%i) { if (%i >= 36) return; $ls[%i / 6 | 0, %i % 6] = %i; lsFill(%i + 1); }");
   expectSameOutcome({
       {"lsFill(0); %y0 = 2; %y1 = 3; %y2 = 5; %y3 = 7; %m0_2 = %m1_3 = 1; %m3_4 = 4; %s = 0; for (%i = 1; "
        "%i < 5; %i++) for (%k = 1; %k < 5; %k++) { %s += %m[%i - 1, %k + 1] * %y[%k - 1] - "
        "$ls[%k + 1, %i - 1]; %m[%i + 0, %k] = %s % 7; $ls[%i - 0, %k] = %m[%i, %k - 1] + 1; }",
        "%s SPC %m[3, 2] SPC %m3_2 SPC $ls[4, 4] SPC $ls4_3", true, 9},
       // Global elements of two indices read as numbers: bare integers, floats and whole texts,
       // a lent one, a text that is no number and a missing one (the interpreter's, which warns).
       {"deleteVariables(\"$lb*\"); lsFill(0); $lb[0, 0] = 2; $lb[0, 1] = 2.5; $lb[0, 2] = \"7\"; "
        "$lb[0, 3] = \"x\"; $lb[0, 4] = 6; %lent = $lb0_4; $lb[1, 0] = -3; %s = 0; for (%i = 0; %i < 2; "
        "%i++) for (%k = 0; %k < 6; %k++) { %s = %s * 2 + $lb[%i, %k] + $ls[%k, %i + 1]; %n = $lb[%i, %k]; }",
        "%s SPC %n SPC $lb[0, 1] SPC $lb0_2", true},
       // Number stores into global elements of two indices, floats and integers: into bare ones, a
       // text, a whole number's text with a leading zero, a lent one, missing ones of an array that
       // is there and of arrays that are not, a row whose array's name is spelt in capitals, a
       // negative second index (a plain global's name); what names and patterns then find of them.
       {"deleteVariables(\"$gs*\"); $GS2_9 = 1; $gs[0, 0] = 1; $gs[0, 1] = \"x\"; $gs[0, 2] = 2.5; "
        "$gs[0, 3] = 4; %lent = $gs0_3; $gs[1, 0] = \"07\"; for (%i = 0; %i < 3; %i++) for (%k = 0; %k < 5; "
        "%k++) { $gs[%i, %k] = %i * 10 + %k + (%k == 2) * 0.25; $gs[%k, %i + 3] = (%k - %i) % 3; "
        "%n = $gs[%i, %k]; $gs[%k + 1, 0] = %n + %k; $gs[%k, %i - 1] = %k + $gs[2, %k]; } "
        "%d = isDefined(\"$gs3_4\") SPC isDefined(\"$gs9_9\") SPC $gs[2, 1] SPC $GS2_9 SPC $gs[1, -1]; "
        "deleteVariables(\"$gs2_*\");",
        "%n SPC $gs0_0 SPC $gs[0, 1] SPC $gs0_2 SPC $gs0_3 SPC $gs1_0 SPC $gs[2, 4] SPC $gs4_5 SPC %d SPC "
        "isDefined(\"$gs2_4\") SPC isDefined(\"$gs1_4\") SPC $gs5_0",
        true},
       // Texts of numbers copied from local elements of two indices into locals and back: an
       // integer, floats written with an exponent, as -0, as a fraction, a negative one, a large
       // integer, a whole number's text with a leading zero and a loop counter.
       {"%m[0, 0] = 7; %m[0, 1] = 1000000; %m[0, 2] = 0 * -1; %m[0, 3] = 2.5; %m[0, 4] = -3; "
        "%m[0, 5] = 123456789; %m[0, 6] = \"08\"; for (%k = 0; %k < 7; %k++) { %c = %m[0, %k]; "
        "%m[1, %k] = %c; %d = %m[1, %k]; %m[2, %k] = %d + 1; %m[3, %k] = %k; %e = %m[3, %k]; "
        "%m[4, %k] = %e; %s = %s @ %c @ \"|\" @ %e @ \"|\"; }",
        "%s SPC %m[2, 2] SPC %m[2, 1] SPC %m[1, 6] SPC %m[4, 6] SPC %d", true},
       // A hand-back after a bare global element's read, of a row whose array's name is spelt in
       // capitals: the interpreter goes on with the element selected.
       {"deleteVariables(\"$gh*\"); $GH0_9 = 1; $gh[0, 0] = 1; $gh[0, 1] = 2.5; %o = new ScriptObject(); for "
        "(%k = 0; "
        "%k < 3; %k++) { %s += $gh[0, %k]; if (%k == 1) %o.f = %s; } %f = %o.f; %o.delete();",
        "%s SPC %f", true},
       // Texts stored into local elements of two indices: a local's (a long one, a number, the
       // element's own variable) and a constant, into elements there and missing ones.
       {"%long = \"12345678901234567890123456789\"; %m1_1 = \"own\"; %n = 0; for (%i = 0; %i < 3; %i++) "
        "for (%k = 0; %k < 3; %k++) { %m[%i, %k] = %long; %m[%k, %i - 1] = \"c\"; %n = %i * %k; "
        "%m[%k + 1, %i] = %n; %m1_1 = %m[%i, %k]; }",
        "%m[0, 0] SPC %m[2, 2] SPC %m[1, -1] SPC %m[3, 2] SPC %m1_1 SPC %m[1, 1]", true, 4},
       {"%s = \"\"; for (%i = 0; %i < 4; %i++) { %h = %i / 2; %m[%h - 1, %i + 1] = %i; %s = %s + %m[%h + "
        "0.5, 1] + "
        "%y[%i - 1]; }",
        "%s SPC %m[\"-0.5\", 2] SPC %m[\"0.5\", 4] SPC %m[0, 3]", false},
   });
}

TEST_F(ScriptLoopCodeTest, StepsComparedWithALocalsLimitMatchTheInterpreter)
{
   // "%k++" and "%k < %n" of a for loop, in regions and in whole functions.
   const std::vector<LoopCase> cases = {
       // Counted up and down, by each comparison.
       {"%n = 7; for (%k = 0; %k < %n; %k++) %s += %k; for (%k = %n; %k >= 0; %k -= 2) %t = %t @ %k; "
        "for (%k = 0; %k <= %n; %k++) %u++; for (%k = 10; %k > %n; %k--) %v++; for (%k = 0; %k != %n; %k++) "
        "%w++; for (%k = 0; %k == 0; %k++) %x++;",
        "%s SPC %t SPC %u SPC %v SPC %w SPC %x SPC %k"},
       // A limit the body changes, a fraction, a number's text, a text that is no number, -0, the
       // counter itself.
       {"%n = 10; for (%k = 0; %k < %n; %k++) %n -= 0.5; %f = 2.5; for (%j = 0; %j < %f; %j++) %a++; "
        "%t = \"4\"; for (%j = 0; %j < %t; %j++) %b++; %w = \"x\"; for (%j = -2; %j < %w; %j++) %c++; "
        "%z = 0 * -1; for (%j = -3; %j < %z; %j++) %d++; for (%j = 0; %j < %j + 1; %j++) if (%j > 5) break;",
        "%n SPC %k SPC %a SPC %b SPC %c SPC %d SPC %j"},
       // A counter past single precision's whole numbers, which stops stepping.
       {"%n = 16777220; for (%k = 16777210; %k < %n; %k++) { %c++; if (%c > 20) break; }", "%k SPC %c"},
       // A limit that is not there.
       {"for (%k = 0; %k < %missing; %k++) %c++; %c = %c + 0;", "%c SPC %k", false},
   };
   for (const bool whole : {false, true})
   {
      ScriptMachine::sWholeFunctions = whole;
      expectSameOutcome(cases);
   }
}

TEST_F(ScriptLoopCodeTest, ALocalsOperationStoredBackMatchesTheInterpreter)
{
   // "%sum += ..." and the other float operations stored back into the local, in regions and in
   // whole functions: past single precision, by zero, into a local holding a text, and one whose
   // stored value is used again.
   const std::vector<LoopCase> cases = {
       {"%a = 1; %b = 100; %c = 3; %d = 1e6; for (%i = 0; %i < 30; %i++) { %a += %i * 0.37; %b -= %i / 3; "
        "%c *= 1.5; %d /= %i - 4; }",
        "%a SPC %b SPC %c SPC %d"},
       {"%s = 16777216; %t = \"7 apples\"; for (%i = 0; %i < 5; %i++) { %s += 1; %t += %i; %u = %v += 2; }",
        "%s SPC %t SPC %u SPC %v"},
   };
   for (const bool whole : {false, true})
   {
      ScriptMachine::sWholeFunctions = whole;
      expectSameOutcome(cases);
   }
}

TEST_F(ScriptLoopCodeTest, EachCallHasItsOwnElements)
{
   eval("function arrayDepth(%n) { for (%i = 0; %i < 5; %i++) %a[%i] = %n * 10 + %i; if (%n > 0) "
        "%r = arrayDepth(%n - 1); return %a[2] SPC %a[4] SPC %r; }"
        "function otherBase() { return %b[0] @ \"|\" @ %a[0]; }");
   for (const bool internalCode : {false, true})
   {
      ScriptMachine::sCompiledForm = internalCode;
      FrameLayouts::sEnabled = internalCode;
      EXPECT_EQ(eval("return arrayDepth(3);"), "32 34 22 24 12 14 2 4 ") << internalCode;
      // A frame taken again by a function with other bases starts empty.
      EXPECT_EQ(eval("return otherBase();"), "|") << internalCode;
   }
}

namespace
{
/// Functions the loops of the call cases call: numeric ones (one on objects, with Parent::), one
/// that prints and one that returns a text.
const char* const sLoopCallees =
    "function lcApply(%op, %a, %b) { switch$ (%op) { case \"add\": return %a + %b; case \"mul\": "
    "return (%a * %b) % 65521; default: return %a - %b; } }"
    "function lcHalf(%x) { return %x / 2; }"
    "function lcTwice(%x) { return %x * 2; }"
    "function lcNothing(%x) { %y = %x; }"
    "function lcDeep(%n) { if (%n <= 0) return 0; return lcDeep(%n - 1) + 1; }"
    "function lcLoud(%x) { echo(\"loud\" SPC %x); return %x + 1; }"
    "function lcWord(%x) { return \"w\" @ %x; }"
    "function LcBase::inc(%this, %n) { %this.count = %this.count + %n; return %this.count; }"
    "function LcCounter::inc(%this, %n) { return Parent::inc(%this, %n * 2); }"
    "function LcCounter::get(%this) { return %this.count; }"
    "function LcCounter::bare() { %n = %n + 2; return %n; }"
    "function LcCounter::one() { return 1; }"
    "function LcCounter::gone(%this) { %c = %this.count; %this.delete(); return %c; }"
    "function lcShift(%s) { %s.remove(%s.getObject(0)); %s.add(new ScriptObject() { class = \"LcCounter\"; "
    "count = 50; }); }"
    "function LcCounter::own(%this, %n) { for (%i = 0; %i < %n; %i++) %s = %s + %this.get() + %this.inc(1); "
    "return %s @ \"\"; }"
    "function LcCounter::parents(%this, %n) { for (%i = 0; %i < %n; %i++) %s = %s + Parent::inc(%this, 1); "
    "return %s @ \"\"; }"
    "linkNamespaces(\"LcBase\", \"ScriptObject\"); linkNamespaces(\"LcCounter\", \"LcBase\");";
} // namespace

TEST_F(ScriptLoopCodeTest, ALoopsReadingNativesAreHandedVariablesOwnTexts)
{
   // A native that only reads its texts is handed a local's and an element's own text, not a copy
   // of each: the same text twice is one text. The results are as the interpreter's otherwise.
   eval("function loopCase() { %t = \"1 2 3\"; %e[0] = \"7 8 9\"; %e[1] = %e[0]; for (%i = 0; %i < 6; %i++) "
        "{ %a = lcTestSameText(%t, %t); %b = lcTestSameText(%e[%i % 2], %e[%i % 2]); "
        "%c = lcTestSameText(%t, %e[%i % 2]); %v = VectorAdd(%t, %e[%i % 2]); } return %a SPC %b SPC %c SPC "
        "%v; }");
   // The loop runs as a region: the function is kept off the whole-function code.
   ScriptMachine::sWholeFunctions = false;
   const Outcome fast = runCase(true);
   ScriptMachine::sWholeFunctions = true;
   EXPECT_EQ(fast.result, "1 1 0 8 10 12");
   EXPECT_GT(fast.runs, 0u);
   EXPECT_EQ(runCase(false).result, "0 0 0 8 10 12");
}

TEST_F(ScriptLoopCodeTest, TheInterpreterHandsALongTextInPlacePastReadsOfPlainGlobals)
{
   // Reading a plain global after the text changes no variable: the text is not copied. A global
   // that names an element ("$lcRow1") may be lent an entry on its read: the text before is copied.
   eval("$lcLong = \"a text longer than the short texts copied\"; $lcRow[1] = 2; $lcNum = 4;");
   EXPECT_EQ(eval("return lcTestSameText($lcLong, $lcLong) SPC getSubStr($lcLong, $lcNum, $lcRow1) SPC "
                  "getSubStr($lcLong, $lcNum + 1, 2);"),
             "1 xt t ");
}

TEST_F(ScriptLoopCodeTest, ALoopsStoredVectorResultsReadAsTheirTexts)
{
   // A vector a loop stores from a reading native reads as its text does: its first number as a
   // float and as an integer, for fractions, negatives, -0, whole numbers and exponent texts, and
   // when the result is handed on to the call around it.
   const char* firsts[] = {"-0.5",    "-2.75",   "0.000123", "0.00005",  "-0.00005", "123456",
                           "1234567", "99999.5", "-99999.5", "100000.5", "0.0001",   "0",
                           "-0",      "3.14159", "-1e-07",   "7",        "0.2",      "1e+10"};
   std::vector<LoopCase> cases;
   std::vector<std::string> bodies;
   for (const char* first : firsts)
      bodies.push_back(std::string("%a = \"") + first +
                       " 2 3\"; for (%i = 0; %i < 4; %i++) { %v = VectorAdd(%a, \"0 0 0\"); "
                       "%s = VectorScale(%a, 1); %w = VectorAdd(VectorScale(%a, 1), \"0 1 0\"); "
                       "%f = %v * 1; %n = %v | 0; %g = %s * 1; %m = %s | 0; %k = %w | 0; }");
   for (const std::string& body : bodies)
      cases.push_back({body.c_str(), "%v SPC %f SPC %n SPC %g SPC %m SPC %k SPC %w", true});
   expectSameOutcome(cases);
}

TEST_F(ScriptLoopCodeTest, ALoopsWordsOfVectorResultsReadAsTheirTexts)
{
   // A word a loop takes from a vector a function wrote reads as its text does, stored (as a float
   // and an integer) and read as a number straight away, for every word of fractions, negatives,
   // whole numbers and exponent texts; so does a word of a list no writer put out (one blank too
   // many, a tab, a number run into the next, a word after the numbers), whose words are not its
   // numbers.
   const char* lists[] = {"-0.5 2.75 -3",
                          "0.000123 5e-05 -99999.5",
                          "123456 1234567 0.2",
                          "1e+10 -1e-07 100000.5",
                          "0 7 3.14159",
                          "1  2 3",
                          "1\t2 3",
                          "1-2 3 4",
                          "4 5 6 x"};
   // Then the index from a local holding a whole number, a fraction or a text, one below the first
   // and one past the last, a word stored over its own list, a word of a word list and of an element.
   const std::string start = "; for (%i = 0; %i < 4; %i++) { %v = VectorAdd(%a, \"0 0 0\"); ";
   const std::string words = "%x = getWord(%v, 0); %y = getWord(%v, 1); %z = getWord(%v, 2); "
                             "%t = getWord(%a, 1); %f = %x * 1 + %y * 10 + %z * 100 + %t * 1000; "
                             "%n = (%x | 0) + (%y | 0) * 10 + (%z | 0) * 100 + (%t | 0) * 1000; "
                             "%r = getWord(%v, 1) * 1 + (getWord(%v, 2) | 0) * 10 + getWord(%a, 2) * 100 + "
                             "getWord(%v, 3) * 1000; %b = getWord(%v, 0) % 1000; %c = getWord(%v, 1) & 255; "
                             "%d = -getWord(%v, 2); }";
   const std::string indices = "%p = getWord(%v, %k); %q = getWord(%v, %s); %g = getWord(%v, %h); "
                               "%m = getWord(%v, -1); %l = getWord(%v, 7); %w = %v; %w = getWord(%w, 2); "
                               "%c = getWord(%o, %k); %d = getWord(%e[%z], 0); %u = getWord(%v, %i) * 2; }";
   std::vector<std::string> bodies;
   for (const char* list : lists)
   {
      const std::string assigned = std::string("%a = \"") + list + "\"";
      bodies.push_back(assigned + start + words);
      bodies.push_back(assigned +
                       "; %k = 1; %h = 1.5; %s = \"2\"; %z = 0; %e[0] = %a; %o = \"red green blue\"" + start +
                       indices);
   }
   std::vector<LoopCase> cases;
   for (size_t i = 0; i < bodies.size(); i++)
      cases.push_back({bodies[i].c_str(),
                       i % 2 ? "%p SPC %q SPC %g SPC %m SPC %l SPC %w SPC %c SPC %d SPC %u"
                             : "%v SPC %x SPC %y SPC %z SPC %t SPC %f SPC %n SPC %r SPC %b SPC %c SPC %d",
                       true});
   expectSameOutcome(cases);
}

TEST_F(ScriptLoopCodeTest, LoopsThatCallFunctionsMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   eval(sLoopCallees);
   expectSameOutcome({
       // An element selected by number work, a local and a number as the arguments.
       {"%ops[0] = \"add\"; %ops[1] = \"mul\"; %ops[2] = \"sub\"; %acc = 1; for (%i = 0; %i < 60; %i++) "
        "%acc = lcApply(%ops[%i % 3], %acc, %i % 10) % 65521;",
        "%acc"},
       // Elements selected by a local, holding numbers the loop code stored and a float's text.
       {"for (%i = 0; %i < 8; %i++) %n[%i] = %i * 3; %n[8] = 0.25; %s = 0; for (%i = 0; %i < 9; %i++) "
        "%s = %s + lcHalf(%n[%i]);",
        "%s"},
       // Results that are no whole numbers read as numbers, stored, dropped and used again.
       {"%s = 0; for (%i = 0; %i < 20; %i++) { %s = %s + lcHalf(%i); %h = lcHalf(%i); lcHalf(%i); "
        "%t = lcTwice(%i) * lcTwice(%i + 1); }",
        "%s SPC %h SPC %t"},
       // Arguments the loop code hands back to the interpreter: fractions, numbers past the whole
       // arguments' limit, texts, negative and long numbers, a float local.
       {"%f = 0.5; %w = \"12\"; %x = \"1e3\"; for (%i = 0; %i < 6; %i++) { %a = lcTwice(%i + 0.5); "
        "%b = lcTwice(%i * 1000000000); %c = lcTwice(\"7\"); %d = lcTwice(\"-07\"); %e = lcTwice(%f); "
        "%g = lcTwice(%w) + lcTwice(%x); %h = lcTwice(-%i); %f += 1; }",
        "%a SPC %b SPC %c SPC %d SPC %e SPC %g SPC %h SPC %f"},
       // A function returning nothing, a text, and one that prints.
       {"for (%i = 0; %i < 4; %i++) { %n = lcNothing(%i); %w = lcWord(%i); %l = lcLoud(%i); }",
        "%n SPC %w SPC %l"},
       // Methods called with their object's id alone, the object given as a whole number (by a
       // nested call, or a local holding one): ones that declare no parameter (with a local and
       // without), one given an argument past its parameters (an element there in the first turns,
       // then not: a missing one warns).
       {"%o = new ScriptObject() { class = \"LcCounter\"; count = 3; }; %s = new SimSet(); %s.add(%o); "
        "for (%i = 0; %i < 6; %i++) %r = %r + %s.getObject(0).bare() + %s.getObject(0).one(); %s.delete(); "
        "%o.delete();",
        "%r"},
       {"%o = new ScriptObject() { class = \"LcCounter\"; count = 3; }; %p = %o | 0; %e[0] = 1; %e[1] = 2; "
        "for (%i = 0; %i < 6; %i++) %t = %t + %p.get(%e[%i]) + %p.get(); %o.delete();",
        "%t"},
       // Deep calls, and one past the depth limit (its result is empty, after the message).
       {"for (%i = 0; %i < 3; %i++) %d = %d + lcDeep(1018 + %i * 4);", "%d"},
       // Method calls with Parent:: on an object made in the function, stored and read as numbers.
       {"%c = new ScriptObject() { class = \"LcCounter\"; count = 0; }; for (%i = 0; %i < 30; %i++) { "
        "%r = %c.inc(1); %s = (%s + %c.get() + %c.inc(%i % 3)) % 1000; } %c.delete();",
        "%r SPC %s"},
       // Loops in methods calling methods of %this, and Parent:: (which stays with the interpreter).
       {"%c = new ScriptObject() { class = \"LcCounter\"; count = 0; }; %r = %c.own(20) SPC %c.parents(20) "
        "SPC %c.count; %c.delete();",
        "%r", false},
       // An element that is not there, a function that does not exist, a method of no object and a
       // native function: the interpreter's warnings and lines.
       {"for (%i = 0; %i < 3; %i++) { %a = lcTwice(%missing[%i]); %b = lcNoSuch(%i); %c = %none.inc(1); "
        "echo(%i); }",
        "%a SPC %b SPC %c"},
       // A call inside an argument stays with the interpreter.
       {"for (%i = 0; %i < 5; %i++) %x = lcTwice(lcTwice(%i));", "%x", false},
   });
}

TEST_F(ScriptLoopCodeTest, ALoopsCallsRunOnTheWholeFunctionCode)
{
   eval(sLoopCallees);
   // The function itself calls a native function that may run script: it runs on the interpreter.
   eval("function lcLoop(%n) { %acc = 1; call(\"getSimTime\"); for (%i = 0; %i < %n; %i++) %acc = (%acc + "
        "lcTwice(%i)) % 1000; "
        "return %acc @ \"\"; }");
   const U32 loops = ScriptMachine::sLoopRuns;
   const U32 calls = ScriptMachine::sWholeRuns;
   EXPECT_EQ(eval("return lcLoop(100);"), "901");
   // The loop is entered at its first jump back and stays on its code: every call is a run (the
   // first one from the interpreter).
   EXPECT_EQ(ScriptMachine::sLoopRuns - loops, 1u);
   EXPECT_EQ(ScriptMachine::sWholeRuns - calls, 100u);
   // A loop whose every turn makes a call the interpreter must make (one that prints) is left to
   // the interpreter after a few tries.
   eval("function lcPrinting(%n) { for (%i = 0; %i < %n; %i++) { %x = lcTwice(%x); lcLoud(%i); } "
        "return %x @ \"\"; }");
   takeLines();
   const U32 tries = ScriptMachine::sLoopRuns;
   EXPECT_EQ(eval("%x = lcPrinting(20); return %x;"), "0");
   EXPECT_EQ(takeLines().size(), 20u);
   EXPECT_LE(ScriptMachine::sLoopRuns - tries, 3u);
   // A loop of top-level code makes its calls through the interpreter, with the same result.
   EXPECT_EQ(eval("%acc = 1; for (%i = 0; %i < 100; %i++) %acc = (%acc + lcTwice(%i)) % 1000; return %acc;"),
             "901");
}

TEST_F(ScriptLoopCodeTest, ObjectsDeletedAndNamespacesChangedInALoopMatchTheInterpreter)
{
   eval(sLoopCallees);
   eval("function LcOther::inc(%this, %n) { return %n * 100; }"
        "linkNamespaces(\"LcOther\", \"ScriptObject\");");
   expectSameOutcome({
       // The object goes in the middle of the loop: later calls find none and warn (it is named so
       // that the warnings read the same).
       {"%c = new ScriptObject(LcGone) { class = \"LcCounter\"; count = 0; }; %c = \"LcGone\"; "
        "for (%i = 0; %i < 8; %i++) { %r = %r + %c.inc(1); if (%i == 3) %c.delete(); }",
        "%r"},
       // A function is defined again, a namespace is linked elsewhere.
       {"%c = new ScriptObject() { class = \"LcCounter\"; count = 0; }; %d = new ScriptObject() { class = "
        "\"LcOther\"; }; for (%i = 0; %i < 9; %i++) { %r = %r + %c.inc(1) + %d.inc(%i); %x = lcTwice(%i); "
        "if (%i == 4) eval(\"function lcTwice(%x) { return %x * 3; }\"); "
        "if (%i == 6) linkNamespaces(\"LcOther\", \"LcBase\"); } eval(\"function lcTwice(%x) { return %x * "
        "2; }\"); %d.delete();",
        "%r SPC %x"},
   });
   // Objects held by their ids as whole numbers, one deleted and another made while the loop runs:
   // later calls on the deleted one's id find none (warning with the id, which differs from run
   // to run, so the results alone are compared).
   eval("function lcHeld() { %o = new ScriptObject() { class = \"LcCounter\"; count = 2; }; %p = %o | 0; "
        "%q = new ScriptObject() { class = \"LcCounter\"; count = 5; } | 0; for (%i = 0; %i < 8; %i++) { "
        "%r = %r + %p.get() * 10 + %q.get(); if (%i == 3) { %o.delete(); %n = new ScriptObject() { class = "
        "\"LcCounter\"; count = 9; }; } } %q.delete(); %n.delete(); return %r; }");
   for (const bool internalCode : {false, true})
   {
      ScriptMachine::sCompiledForm = internalCode;
      EXPECT_EQ(eval("return lcHeld();"), "120") << internalCode;
   }
}

TEST_F(ScriptLoopCodeTest, FieldsOfObjectsAnyLocalNamesMatchTheInterpreter)
{
   // Objects copied out of a global array, named, renamed and deleted as the loop runs; texts that
   // name no object (a vector's components), static fields and loops that also store into fields
   // are read by the interpreter.
   const char* made = "$lf[0] = new ScriptObject(LfA) { hp = 3; rank = 1; kind = \"food\"; }; "
                      "$lf[1] = new ScriptObject(LfB) { hp = \"1.5\"; rank = \"abc\"; internalName = \"7\"; "
                      "kind = \"Tool\"; }; "
                      "$lf[2] = new ScriptObject(LfC) { rank = 2; }; $lf[3] = \"LfB\"; ";
   const char* gone = " LfA.delete(); LfB.delete(); if (isObject(LfC)) LfC.delete(); "
                      "if (isObject(LfD)) LfD.delete();";
   struct FieldLoop
   {
      const char* body;
      const char* result;
      bool entered = true;
   };
   const FieldLoop cases[] = {
       {"for (%i = 0; %i < 12; %i++) { %u = $lf[%i % 4]; %s += %u.hp * (%u.rank + 1) + (%u.hp % 2); }", "%s"},
       {"for (%i = 0; %i < 12; %i++) { %u = $lf[%i % 4]; %s += %u.hp; if (%i == 5) LfC.delete(); "
        "if (%i == 7) LfA.setName(\"LfD\"); if (%i == 9) LfB.setName(\"LfA\"); }",
        "%s"},
       {"%v = \"4 5 6\"; for (%i = 0; %i < 6; %i++) { %u = $lf[%i % 2]; %s += %v.y + %u.internalName + "
        "%u.hp; }",
        "%s"},
       // Text tests with their branches and with their results pushed; a vector's word, which names
       // no object.
       {"for (%i = 0; %i < 12; %i++) { %u = $lf[%i % 4]; if (%u.kind $= \"food\") %n++; "
        "else if (%u.kind $= \"tool\") %t += %u.hp; %p += (%u.kind !$= \"\") * 10 + "
        "(%u.kind $= \"food\") * 100; if (%i == 6) LfA.kind = \"TOOL\"; }",
        "%n SPC %t SPC %p"},
       {"%v = \"abc 5\"; for (%i = 0; %i < 6; %i++) { %p += (%v.x $= \"abc\") + (%v.y $= \"5\") * 2; }",
        "%p"},
       // The store takes the object the interpreter selected: the loop hands back at each read.
       {"for (%i = 0; %i < 6; %i++) { %u = $lf[%i % 3]; %s += %u.hp; %u.hp -= 1; }", "%s SPC LfA.hp", false},
   };
   std::vector<LoopCase> loops;
   std::vector<std::string> bodies;
   for (const FieldLoop& c : cases)
      bodies.push_back(std::string(made) + c.body + " %r = " + c.result + ";" + gone);
   for (size_t i = 0; i < bodies.size(); i++)
      loops.push_back({bodies[i].c_str(), "%r", cases[i].entered});
   expectSameOutcome(loops);
   // Objects held by their ids, as whole numbers and as texts, one deleted as the loop runs: later
   // reads find none (the warnings name the ids, which differ from run to run: the results alone
   // are compared).
   eval("function lfHeld() { %o = new ScriptObject() { hp = 2; }; %p = %o | 0; %q = %o.getId() @ \"\"; "
        "%k = new ScriptObject() { hp = 5; }; for (%i = 0; %i < 8; %i++) { %r += %p.hp * 10 + %q.hp + %k.hp; "
        "if (%i == 3) %o.delete(); } %k.delete(); return %r; }");
   for (const bool internalCode : {false, true})
   {
      ScriptMachine::sCompiledForm = internalCode;
      EXPECT_EQ(eval("return lfHeld();"), "128") << internalCode;
   }
}

TEST_F(ScriptLoopCodeTest, FieldReadsBesideCompoundFieldStoresMatchTheInterpreter)
{
   // The loops read fields on every turn and store into them on some: the reads run on the internal
   // code, each store (and the read of its own field before it) with the interpreter, which must
   // find what the stores left, on the object the store selected.
   eval("function cfBump(%o, %n) { %o.hp += %n; return %n; }");
   const char* made = "$cf[0] = new ScriptObject(CfA) { hp = 3; rank = 1; kind = \"food\"; }; "
                      "$cf[1] = new ScriptObject(CfB) { hp = \"1.5\"; rank = 4; kind = \"tool\"; }; "
                      "$cf[2] = new ScriptObject(CfC) { hp = 7; rank = 2; }; $cf[3] = \"CfB\"; ";
   const char* gone = " CfA.delete(); CfB.delete(); if (isObject(CfC)) CfC.delete(); "
                      "if (isObject(CfD)) CfD.delete();";
   const char* const cases[][2] = {
       // A store whose value reads fields, its own among them; the later turns read what it left.
       {"for (%i = 0; %i < 16; %i++) { %u = $cf[%i % 4]; %s += %u.hp * 10 + %u.rank; "
        "if (%i % 5 == 2) %u.hp -= %u.rank + %u.hp * 2; }",
        "%s SPC CfA.hp SPC CfB.hp SPC CfC.hp"},
       // Stores into another object's field than the one read, and whole-number stores.
       {"for (%i = 0; %i < 16; %i++) { %u = $cf[%i % 3]; %v = $cf[(%i + 1) % 3]; %s += %u.hp - %v.rank; "
        "if (%i % 4 == 1) %v.rank += %u.hp; if (%i % 6 == 3) %u.rank++; if (%i % 7 == 5) %v.hp |= 8; }",
        "%s SPC CfA.rank SPC CfB.rank SPC CfC.rank SPC CfA.hp SPC CfC.hp"},
       // Objects deleted and renamed as the loop runs, between stores.
       {"for (%i = 0; %i < 16; %i++) { %u = $cf[%i % 4]; %s += %u.hp + %u.rank; if (%i % 3 == 0) %u.hp += 2; "
        "if (%i == 5) CfC.delete(); if (%i == 7) CfA.setName(\"CfD\"); if (%i == 9) CfB.setName(\"CfA\"); }",
        "%s SPC CfD.hp SPC CfA.hp"},
       // A callback that changes the field: in a store's value (before the store's own read) and
       // between reads.
       {"for (%i = 0; %i < 16; %i++) { %u = $cf[%i % 3]; %s = %s * 3 + %u.hp; if (%i % 4 == 0) %u.hp -= "
        "cfBump(%u, %i); if (%i % 5 == 1) %t += cfBump(%u, 2) * 100 + %u.hp; }",
        "%s SPC %t SPC CfA.hp SPC CfB.hp SPC CfC.hp"},
       // Stores on every turn, their operands in order, into objects held by name and by id; one
       // deleted, one renamed, a static field and a text that names no object (the interpreter
       // stores those).
       {"for (%i = 0; %i < 16; %i++) { %u = $cf[%i % 4]; %u.hp -= %u.rank; %u.rank /= 2; %u.hp *= -1.5; "
        "if (%i % 5 == 0) $cf[2].hp += 1; if (%i == 6) "
        "CfA.setName(\"CfD\"); "
        "if (%i == 11) CfD.delete(); %s += %u.hp; }",
        "%s SPC CfB.hp SPC CfB.rank SPC CfC.hp SPC CfC.rank"},
       {"%v = \"1 2 3\"; for (%i = 0; %i < 16; %i++) { %u = $cf[%i % 3]; if (%i % 4 == 1) %u.internalName += "
        "2; if (%i % 4 == 2) %v.y += 1; "
        "%u.hp += cfBump(%u, 1) * 3; %s = %s * 2 + %u.hp; }",
        "%s SPC %v SPC CfA.hp SPC CfB.internalName SPC CfC.hp"},
       // Integer stores on every turn, their operands in order (a modulo by zero among them).
       {"for (%i = 0; %i < 16; %i++) { %u = $cf[%i % 4]; %u.rank |= %i; %u.rank %= 5 - %i % 6; "
        "%u.hp <<= 1; %u.hp >>= %i % 3; %u.hp ^= %u.rank; %s = %s * 3 + %u.hp - %u.rank; "
        "if (%i == 9) CfC.delete(); }",
        "%s SPC CfA.rank SPC CfB.rank SPC CfA.hp SPC CfB.hp"},
       // Text tests of a field beside stores into another and into the same object's.
       {"for (%i = 0; %i < 16; %i++) { %u = $cf[%i % 4]; if (%u.kind $= \"food\") %n += %u.hp; "
        "else %m += %u.rank; if (%i % 6 == 4) %u.hp *= 2; if (%i == 8) CfA.kind = \"tool\"; }",
        "%n SPC %m SPC CfA.hp SPC CfB.hp"},
   };
   std::vector<std::string> bodies;
   for (const auto& c : cases)
      bodies.push_back(std::string(made) + c[0] + " %r = " + c[1] + ";" + gone);
   std::vector<LoopCase> loops;
   for (const std::string& body : bodies)
      loops.push_back({body.c_str(), "%r"});
   expectSameOutcome(loops);
}

TEST_F(ScriptLoopCodeTest, FieldTextsCopiedAndStoredInLoopsMatchTheInterpreter)
{
   // Fields' texts copied into locals, and locals', constants' and other fields' texts stored into
   // fields, on every turn: ids held as names, whole numbers and texts, numbers, empty and long
   // texts, a field only one object has, an object deleted and one renamed as the loop runs, a
   // static field (named in other letter cases too) and texts that name no object, which the
   // interpreter copies and stores.
   // The ids differ from run to run: the results name them by their objects.
   eval("function ftNamed(%t, %a, %b, %c) { return strreplace(strreplace(strreplace(%t, %a, \"#A\"), %b, "
        "\"#B\"), %c, \"#C\"); }");
   const char* made =
       "%a = new ScriptObject(FtA) { next = \"FtB\"; n = 12; t = \"1.5\"; m = \"only\"; }; "
       "%b = new ScriptObject(FtB) { n = \"012\"; t = \"\"; }; "
       "%c = new ScriptObject(FtC) { next = %a; n = -3; t = \"a text longer than sixteen\"; }; "
       "%b.next = %c.getId() @ \"\"; ";
   const char* gone = " %a.delete(); if (isObject(%b)) %b.delete(); %c.delete();";
   const char* const cases[][2] = {
       // A walk by the ids and names the fields hold, each step's texts copied out.
       {"%u = %a; for (%i = 0; %i < 12; %i++) { %n = %u.n; %t = %u.t; %m = %u.m; %s = %s SPC %n; "
        "%s = %s SPC %t; %s = %s SPC %m; %u = %u.next; }",
        "%s SPC %u SPC %n SPC %m"},
       // The same walk storing into the fields as it goes: a local's whole number, float and text,
       // the object before (as its local holds it), a constant, another field's text and a field's
       // own; each turn reads what the one before stored.
       {"%u = %a; %w = \"start\"; for (%i = 0; %i < 12; %i++) { %v = %u.next; %p = %u.prev; "
        "%s = %s SPC %p; %u.prev = %w; %k = %i * 1.5; %j = %i | 0; %u.n = %k; %u.j = %j; %u.e = \"\"; "
        "%u.c = \"c\"; %u.t = %u.t; %u.copy = %v.n; %u.gone = %v.missing; %w = %u; %u = %v; }",
        "%s SPC FtA.prev SPC FtB.prev SPC FtC.prev SPC FtA.n SPC FtB.n SPC FtC.j SPC FtA.copy SPC "
        "FtB.t SPC FtC.t SPC FtA.c SPC FtA.e @ FtA.gone"},
       // An object deleted and another renamed as the loop runs: later copies and stores find
       // none by the names the fields hold.
       {"%u = %a; for (%i = 0; %i < 12; %i++) { %n = %u.n; %s = %s SPC %n; %u.seen = %i; "
        "if (%i == 4) %b.delete(); if (%i == 7) %c.setName(\"FtD\"); %u = %u.next; }",
        "%s SPC %u SPC FtA.seen SPC %c.seen"},
       // A static field, in its own letter case and in another, and a vector's words.
       {"%v = \"1 2 3\"; for (%i = 0; %i < 6; %i++) { %a.InternalNAME = %i; %x = %a.internalname; "
        "%s = %s SPC %x; %v.y = %x; %y = %v.z; %s = %s SPC %y; }",
        "%s SPC %v SPC %a.internalName"},
   };
   std::vector<std::string> bodies;
   for (const auto& c : cases)
      bodies.push_back(std::string(made) + c[0] + " %r = ftNamed(" + c[1] + ", %a, %b, %c);" + gone);
   std::vector<LoopCase> loops;
   for (const std::string& body : bodies)
      loops.push_back({body.c_str(), "%r"});
   expectSameOutcome(loops);
}

TEST_F(ScriptLoopCodeTest, FieldTextsPassedToCallsInLoopsMatchTheInterpreter)
{
   // Fields' texts as the objects of method calls and as arguments, read as the calls start: sets
   // held by id and by name, texts that name no object or several words, an object deleted as the
   // loop runs, a static field, and calls whose other arguments change the field (their calls the
   // interpreter's, which reads the field before).
   eval("function SimSet::fsSize(%this) { return %this.getCount(); }"
        "function fsPair(%p, %q) { return %p @ \"/\" @ %q; }"
        "function fsBump(%o) { %o.t = %o.t + 1; return 1; }");
   const char* squads = "%s0 = new SimSet(FsA); %s1 = new SimSet(FsB); for (%k = 0; %k < 6; %k++) { "
                        "%u = new ScriptObject() { n = %k; }; $fsUnit[%k] = %u; %u.squad = %k % 2 ? %s1 : "
                        "\"FsA\"; %u.squad.add(%u); } ";
   const char* noSquads = " for (%k = 0; %k < 6; %k++) $fsUnit[%k].delete(); %s0.delete(); %s1.delete();";
   const char* named = "%a = new ScriptObject(FsX) { t = \"abc\"; who = \"FsY\"; w = \"no such\"; }; "
                       "%b = new ScriptObject(FsY) { t = 12; who = %a; internalName = \"FsX\"; }; ";
   const char* noNamed = " %a.delete(); if (isObject(%b)) %b.delete();";
   const std::string bodies[] = {
       // Units moved between sets by the sets their fields hold.
       std::string(squads) +
           "for (%i = 0; %i < 24; %i++) { %u = $fsUnit[%i % 6]; %to = %s1; if (%i % 3) %to = %s0; "
           "%u.squad.remove(%u); %to.add(%u); %u.squad = %to; %n = %u.squad.getCount(); %m = "
           "%u.squad.fsSize(); %c = %c @ %n @ %m; } %r = %c SPC %s0.getCount() SPC %s1.getCount();" +
           noSquads,
       // Objects by name and by id, texts that name none, a deleted one, a static field, a
       // reading native handed a field's text.
       std::string(named) +
           "for (%i = 0; %i < 8; %i++) { %u = %b; if (%i % 2) %u = %a; %l = strlen(%u.t); %g = "
           "%u.who.getName(); "
           "%h = %u.w.getName(); %m = %u.internalName.getName(); %s = %s SPC %l SPC %g SPC %h SPC %m; "
           "if (%i == 5) %b.delete(); } %r = %s;" +
           noNamed,
       // A call's other argument changes the field before the call or after the field is read;
       // a call taking two fields' texts.
       std::string(named) +
           "for (%i = 0; %i < 8; %i++) { %l = strlen(%a.t); if (%i % 2) %e = strcmp(%a.t, %a.who); "
           "%s = %s SPC %l SPC %e; if (%i % 3 == 0) { %x = fsPair(%a.t, %a.setFieldValue(\"t\", %i)); "
           "%y = fsPair(%a.setFieldValue(\"t\", %i + 10), %a.t); %z = fsPair(%a.t, fsBump(%a)); "
           "%s = %s SPC %x SPC %y SPC %z; } } %r = %s;" +
           noNamed,
   };
   std::vector<LoopCase> loops;
   for (const std::string& body : bodies)
      loops.push_back({body.c_str(), "%r"});
   expectSameOutcome(loops);
}

TEST_F(ScriptLoopCodeTest, GlobalsPassedBeforeNestedCallsInLoopsMatchTheInterpreter)
{
   // A global's or a global element's text a call takes before a nested call is read where the
   // interpreter reads it: the nested call may store into it, make objects, or be one the
   // interpreter must make; an element that is not there, and a join whose call comes first.
   eval("function gnMake(%k) { return new ScriptObject() { n = %k; }; }"
        "function gnSwap(%k) { $gnSet[%k % 2] = $gnSpare; $gnG = \"swapped\" @ %k; return %k; }"
        "function gnPair(%p, %q) { return %p @ \"/\" @ %q; }"
        "function gnLoud(%k) { echo(\"loud\" SPC %k); return %k; }");
   // Groups, so that deleting them deletes what the loops made.
   const char* sets = "%g0 = new SimGroup(); %g1 = new SimGroup(); %g2 = new SimGroup(); $gnSet[0] = %g0; "
                      "$gnSet[1] = %g1; $gnSpare = %g2; ";
   const char* counts = " %r = %r SPC %g0.getCount() SPC %g1.getCount() SPC %g2.getCount(); %g0.delete(); "
                        "%g1.delete(); %g2.delete();";
   const std::string bodies[] = {
       // Objects made into the groups elements hold.
       std::string(sets) +
           "for (%i = 0; %i < 12; %i++) { %t = %i % 2; $gnSet[%t].add(gnMake(%i)); %s = %s SPC "
           "$gnSet[%t].getCount(); } %r = %s;" +
           counts,
       // The nested call stores into the element and the global the call took before.
       std::string(sets) +
           "$gnG = \"first\"; for (%i = 0; %i < 8; %i++) { %t = %i % 2; "
           "$gnSet[%t].add(gnMake(gnSwap(%i))); %x = gnPair($gnG, gnSwap(%i + 1)); %s = %s SPC %x; } %r = "
           "%s;" +
           counts,
       // An element that is not there for some turns, a call the interpreter makes (it prints), a
       // global after a nested call, and a join whose first part is a call.
       "$gnE[2] = \"two\"; for (%i = 0; %i < 8; %i++) { %a = gnPair($gnE[%i], gnPair(%i, 1)); %s = %s SPC "
       "%a; } %r = %s;",
       "$gnE[2] = \"two\"; for (%i = 0; %i < 8; %i++) { %b = gnPair($gnE[%i], gnLoud(%i)); %s = %s SPC %b; } "
       "%r = %s;",
       "$gnE[2] = \"two\"; for (%i = 0; %i < 8; %i++) { %c = gnPair(gnSwap(%i), $gnG); %s = %s SPC %c; } %r "
       "= %s;",
       "$gnE[2] = \"two\"; for (%i = 0; %i < 8; %i++) { %d = gnPair(\"x\", %i) SPC gnPair($gnE[%i], "
       "gnPair(%i, 2)); %s = %s SPC %d; } %r = %s;",
   };
   std::vector<LoopCase> loops;
   for (const std::string& body : bodies)
      loops.push_back({body.c_str(), "%r"});
   // The first two loops run on the loop code from their first turn to their last.
   loops[0].runs = 1;
   loops[1].runs = 1;
   expectSameOutcome(loops);
}

TEST_F(ScriptLoopCodeTest, ALoopsCallsOfAFunctionTheyRanBeforeMatchTheInterpreterWhenThingsMove)
{
   // Each loop turns often enough for its calls to run on what their last call found, then something
   // that call depended on moves.
   eval("$Con::warnUndefinedVariables = true;");
   eval(sLoopCallees);
   eval("function LcOther::inc(%this, %n) { return %n * 100; }"
        "function LcOther::get(%this) { return 7; }"
        "linkNamespaces(\"LcOther\", \"ScriptObject\");"
        "function lcDrop(%o) { %o.delete(); return 1; }"
        "function lcSwap() { LcSame.delete(); new ScriptObject(LcSame) { class = \"LcOther\"; }; }"
        "function lcOuter(%n) { for (%i = 0; %i < 8; %i++) { %s = %s + lcTwice(%i); if (%n > 0 && %i == 3) "
        "{ echo(\"in\" SPC %n); %s = %s + lcOuter(%n - 1); } } return %s; }");
   expectSameOutcome({
       // Too few arguments (the missing parameter is empty), and too many, one an element that is not
       // there (the interpreter warns).
       {"for (%i = 0; %i < 12; %i++) { %a = %a + lcApply(\"add\", %i); %b = %b + lcTwice(%i, %i * 2); "
        "if (%i > 8) %c = %c + lcTwice(%i, %n[%i]); }",
        "%a SPC %b SPC %c"},
       // Texts that locals and elements hold themselves, or not, bound as parameters: read as words,
       // numbers and switch$ cases.
       {"%t[0] = \"inf\"; %t[1] = \"nan\"; %t[2] = \"12\"; %t[3] = \"\"; %t[4] = "
        "\"abcdefghijklmnopqrstuvwxyz\"; "
        "%t[5] = \"Add\"; %t[6] = \"0x10\"; %t[7] = \" 5\"; %l = \"mul\"; for (%i = 0; %i < 24; %i++) { %w = "
        "lcWord(%t[%i % 8]); %n = %n + lcTwice(%t[%i % 8]); %v = %v + lcApply(%t[%i % 8], %i, 2) + "
        "lcApply(%l, %i, 3); }",
        "%w SPC %n SPC %v"},
       // Number texts held so: those "%d" writes bind as their numbers, the others as texts.
       {"%t[0] = \"007\"; %t[1] = \"-3\"; %t[2] = \"1.5\"; %t[3] = \"12abc\"; %t[4] = \"-0\"; "
        "%t[5] = \"2147483648\"; %t[6] = \"0\"; %l = 41; for (%i = 0; %i < 21; %i++) { %w = %w @ "
        "lcWord(%t[%i % 7]); %n = %n + lcTwice(%t[%i % 7]); %v = %v @ lcWord(%l); }",
        "%w SPC %n SPC %v"},
       // The callee is defined again inside the loop as one that prints, then as it was.
       {"for (%i = 0; %i < 14; %i++) { %x = %x + lcTwice(%i); if (%i == 5) eval(\"function lcTwice(%x) { "
        "echo(\\\"t\\\" SPC %x); return %x * 3; }\"); if (%i == 8) eval(\"function lcTwice(%x) { return %x "
        "* 2; }\"); }",
        "%x"},
       // A callee that deletes the objects the loop calls methods of, named by the elements of a local
       // array (named, so that the warnings read the same).
       {"for (%i = 0; %i < 10; %i++) { new ScriptObject(\"LcDrop\" @ %i) { class = \"LcCounter\"; count = 0; "
        "}; %o[%i] = \"LcDrop\" @ %i; } for (%i = 0; %i < 10; %i++) { %r = %r + %o[%i].inc(%i); if (%i % 3 "
        "== 1) %r = %r + lcDrop(%o[%i]); %r = %r + %o[%i].inc(1); } for (%i = 0; %i < 10; %i++) if "
        "(isObject(%o[%i])) %o[%i].delete();",
        "%r"},
       // A native call between two calls of one turn turns tracing on and off, or defines the second
       // call's function again: every call after it sees the change.
       {"for (%i = 0; %i < 12; %i++) { %x = %x + lcTwice(%i); if (%i == 5) trace(true); %y = %y + "
        "lcHalf(%i); if (%i == 7) trace(false); }",
        "%x SPC %y"},
       {"for (%i = 0; %i < 12; %i++) { %x = %x + lcTwice(%i); if (%i == 6) eval(\"function lcHalf(%x) { "
        "return %x / 4; }\"); %y = %y + lcHalf(%i); } eval(\"function lcHalf(%x) { return %x / 2; }\");",
        "%x SPC %y"},
       // A loop whose function calls itself from inside the loop: the inner run of the same loop.
       {"%r = lcOuter(2);", "%r", false},
       // Objects of two classes in turns at one call, and an object replaced under its name by one of
       // another class.
       {"%c = new ScriptObject() { class = \"LcCounter\"; count = 0; }; %d = new ScriptObject() { class = "
        "\"LcOther\"; }; new ScriptObject(LcSame) { class = \"LcCounter\"; count = 0; }; %s = \"LcSame\"; "
        "for (%i = 0; %i < 16; %i++) { %o = %c; if (%i % 4 >= 2) %o = %d; %r = %r + %o.inc(%i); %r = %r + "
        "%s.inc(1); if (%i == 7) lcSwap(); } "
        "%c.delete(); %d.delete(); LcSame.delete();",
        "%r"},
       // Two calls of one turn on the object whose id a local holds, then the object deleted and the
       // local given one of another class.
       {"%c = new ScriptObject() { class = \"LcCounter\"; count = 0; }; %d = new ScriptObject() { class = "
        "\"LcOther\"; }; for (%i = 0; %i < 12; %i++) { %r = %r + %c.inc(1); %r = %r + %c.get(); if (%i == 5) "
        "{ %c.delete(); %c = %d; } } %d.delete();",
        "%r"},
       // An object named by a text of two words: each call is the interpreter's.
       {"new ScriptObject(LcTwo) { class = \"LcCounter\"; count = 0; }; %t = \"LcTwo 1\"; %w = \"LcTwo\"; "
        "for (%i = 0; %i < 10; %i++) { %u = %u + %t.inc(1); %u = %u + %w.inc(1); } LcTwo.delete();",
        "%u"},
   });
}

TEST_F(ScriptLoopCodeTest, AnArmedBreakpointKeepsALoopsCallsOnTheInterpreter)
{
   StrongRefPtr<CodeBlock> code = new CodeBlock();
   code->compileAndRun("lcbreak.cs",
                       "function lcBroken(%x)\n"
                       "{\n"
                       "   %y = %x * 3;\n"
                       "   return %y + 1;\n"
                       "}\n"
                       "function lcBreakLoop(%n)\n"
                       "{\n"
                       "   for (%i = 0; %i < %n; %i++)\n"
                       "      %acc = (%acc + lcBroken(%i)) % 1000;\n"
                       "   %kept[0] = %acc;\n"
                       "   return %kept0;\n"
                       "}\n",
                       false);
   // A local named as an element of its local array keeps lcBreakLoop itself off the
   // whole-function code, so that its loop runs as a region calling lcBroken.
   // Armed in the callee: every call runs on the interpreter. Armed in the loop: the loop runs as
   // compiled, its calls (from the interpreter) on the whole-function code.
   for (const U32 line : {4u, 9u})
   {
      const U32 calls = ScriptMachine::sWholeRuns;
      EXPECT_EQ(eval("return lcBreakLoop(50);"), "725");
      EXPECT_EQ(ScriptMachine::sWholeRuns - calls, 50u);
      ASSERT_TRUE(code->armBreakpointAtLine(line));
      const U32 loops = ScriptMachine::sLoopRuns;
      const U32 armedCalls = ScriptMachine::sWholeRuns;
      EXPECT_EQ(eval("return lcBreakLoop(50);"), "725") << line;
      EXPECT_EQ(ScriptMachine::sWholeRuns - armedCalls, line == 4 ? 0u : 50u) << line;
      if (line == 9)
      {
         EXPECT_EQ(ScriptMachine::sLoopRuns, loops);
      }
      code->disarmBreakpointAtLine(line);
   }
   code->unlinkLoaded();
}

TEST_F(ScriptLoopCodeTest, TextTestsCopiesAndPlainGlobalsInLoopsMatchTheInterpreter)
{
   // Each body first calls a native function that may run script, so that the function runs on the
   // interpreter and its loops on regions.
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       // Text tests and the cases of a switch$ on a local that a constant store changes, and a
       // local's text copied.
       {"isObject(0); %op = \"add\"; for (%i = 0; %i < 30; %i++) { if (%op $= \"add\") %n++; "
        "if (%op $= \"ADD\") %n += 2; if (%i == 10) %op = \"mul\"; if (%i == 20) %op = 20; "
        "switch$ (%op) { case \"add\": %n += 3; case \"mul\": %n += 5; case \"20\": %n += 7; "
        "default: %n -= 1; } %last = %op; }",
        "%n SPC %op SPC %last"},
       // Plain globals read, stored and stepped, a missing one read (the interpreter warns on every
       // turn), and a global's text copied into a local.
       {"isObject(0); deleteVariables(\"$lcg*\"); for (%i = 0; %i < 20; %i++) { $lcgSum += %i; "
        "$lcgTwice = $lcgSum * 2; $lcgBits = %i | 1; %t = $lcgTwice; $lcgSteps++; }",
        "$lcgSum SPC $lcgTwice SPC $lcgBits SPC %t SPC $lcgSteps"},
       {"isObject(0); for (%i = 0; %i < 3; %i++) %s = %s + $lcgNever + %i;", "%s"},
       // A global holding a long text, and a constant global: their stores are the interpreter's.
       {"isObject(0); $lcgLong = \"123456789012345678901234567890\"; for (%i = 0; %i < 4; %i++) "
        "$lcgLong = $lcgLong + 1;",
        "$lcgLong"},
   });
}

TEST_F(ScriptLoopCodeTest, TextTestsOfGlobalsAndGlobalsPassedToCallsInLoopsMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   eval("function lcFlip() { if ($lsMode $= \"on\") $lsMode = \"off\"; else $lsMode = \"on\"; }"
        "function lcTwice(%x) { return %x @ %x; }");
   expectSameOutcome({
       // A scanner over a global text: native calls take the global, their results and the global
       // itself are tested, `||` chains of local and global tests; a script call changes the global
       // tested, and numbers held by globals are passed as their texts.
       {"isObject(0); $lsSrc = \"ab  cd eA\"; $lsMode = \"ON\"; $lsNum = 12.5; $lsInt = 7; "
        "for (%i = 0; %i < strlen($lsSrc); %i++) { %c = getSubStr($lsSrc, %i, 1); if (%c $= \" \") %n++; "
        "if (%c $= \"a\" || %c $= \"e\") %v++; if ($lsMode $= \"on\" || %c $= \"d\") %w++; "
        "if ($lsMode !$= \"off\" && %c !$= \" \") %x++; if (%i % 3 == 0) lcFlip(); "
        "%u = lcTwice($lsInt); %t += %u + strlen($lsNum); }",
        "%n SPC %v SPC %w SPC %x SPC $lsMode SPC %t SPC %u"},
       // Globals deleted or made numbers while the loop runs: a missing global tested or passed
       // warns (the interpreter's); a name that is an array's element ("$ls3" is $ls[3]).
       {"isObject(0); $lsSrc = \"xyz\"; $lsMode = \"on\"; $ls[3] = \"q\"; for (%i = 0; %i < 6; %i++) { "
        "if (%i == 2) deleteVariables(\"$lsMode\"); if (%i == 3) deleteVariables(\"$lsSrc\"); "
        "if (%i == 4) { $lsMode = 1; $lsSrc = 4.25; } if ($lsMode $= \"on\") %a++; "
        "if ($lsMode $= \"\" || $lsMode $= 1) %b++; %s += strlen($lsSrc); %c = getSubStr($ls3, 0, 1); "
        "if ($ls3 $= \"Q\") %q++; }",
        "%a SPC %b SPC %s SPC %q SPC %c"},
   });
}

TEST_F(ScriptLoopCodeTest, CallsTextsComparedWithConstantsInLoopsMatchTheInterpreter)
{
   eval("function lcDoubled(%x) { return %x @ %x; }");
   expectSameOutcome({
       // Natives' text and integer results and a script function's result tested, either way.
       {"isObject(0); %s = \"a b  cb\"; for (%i = 0; %i < strlen(%s); %i++) { if (getSubStr(%s, %i, 1) $= \" "
        "\") "
        "%n++; if (lcDoubled(%i) $= \"22\") %m++; if (getSubStr(%s, %i, 1) !$= \"B\") %k++; "
        "if (strlen(%s) $= \"7\") %w++; }",
        "%n SPC %m SPC %k SPC %w"},
   });
}

TEST_F(ScriptLoopCodeTest, TextsBuiltInLoopsMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       // Each joiner; operands of constants, texts, whole numbers, floats and empty texts; the text
       // growing from empty past what an entry holds in place.
       {"%s = \"\"; %w = \"ab\"; %e = \"\"; %n = 7; %f = 0.1; for (%i = 0; %i < 300; %i++) { %s = %s @ %w; "
        "%s = %s SPC %i; %s = %s TAB %e; %s = %s NL \"c\"; %s = %s @ %n; %s = %s SPC %f; %f = %f * 3 + 0.5; "
        "%n++; %t = %t @ %e; } %l = strlen(%s);",
        "%l SPC getSubStr(%s, 0, 80) SPC getSubStr(%s, %l - 40, 40) SPC strlen(%t)"},
       // A local holding a number that the loop makes a text, and one the loop empties again.
       {"%s = 12; %u = 0.5; for (%i = 0; %i < 40; %i++) { %s = %s @ %i; %m = -%i; %u = %u SPC %m; "
        "if (%i % 9 == 0) %s = 3; }",
        "%s SPC %u"},
       // A joined operand made by number work is the interpreter's.
       {"for (%i = 0; %i < 20; %i++) { %s = %s SPC %i * 2; %n = %n + %i; }", "%s SPC %n", false},
   });
}

TEST_F(ScriptLoopCodeTest, TextsJoinedInLoopsMatchTheInterpreter)
{
   // The loops run as regions, not inside a whole function.
   ScriptMachine::sWholeFunctions = false;
   eval("$Con::warnUndefinedVariables = true; $jg = \"g\";");
   expectSameOutcome({
       // Parts of texts, empty texts, constants, whole and fractional float locals, integer locals and
       // the numbers of integer and float work, joined by each joiner and nested.
       {"%a = \"ab\"; %e = \"\"; %f = 0.1; %w = 4; for (%i = -3; %i < 40; %i++) { %n = %i | 0; "
        "%d = %a SPC %e TAB %f NL %w @ %n; %g = %i % 7 SPC %f * 3 @ -%w SPC %n << 33 SPC %i / 3; "
        "%h = %a @ (%e SPC (%n TAB \"x\")) NL (%f + %i) * 1e7; %k = %i * 2 SPC %a; %m = %i % 5 @ %e; "
        "%f = %f * 1.5; }",
        "%d @ \"|\" @ %g @ \"|\" @ %h @ \"|\" @ %k @ \"|\" @ %m"},
       // Infinities, NaN, negative zero, tiny and huge floats as their texts.
       {"%inf = 1e308 * 10; %nan = %inf - %inf; for (%i = 0; %i < 4; %i++) { %d = %inf SPC -%inf SPC %nan "
        "SPC -%i * 0 SPC 1e-12 * (%i + 1) SPC 3e38 * %i SPC 2147483648 * %i; }",
        "%d"},
       // A part that is the destination: the text grows at both ends past what an entry holds in place.
       {"%d = \"\"; for (%i = 0; %i < 300; %i++) { %d = \"<\" @ %d SPC %i @ \">\"; %s = %i SPC %s; "
        "if (%i % 50 == 0) %s = %i; }",
        "strlen(%d) SPC getSubStr(%d, 0, 40) SPC strlen(%s) SPC getSubStr(%s, 0, 40)"},
       // A part the region does not take (a global's text, an element, a call's result): it hands back
       // at the statement's first word on those turns.
       {"%a = \"p\"; for (%i = 0; %i < 30; %i++) { %x[%i] = %i * 3; %d = %a SPC %i; if (%i % 4 == 0) "
        "%d = %a SPC $jg SPC %i; if (%i % 5 == 0) %d = %i * 2 SPC %x[%i] @ %a; %t = %t @ %d; }",
        "%d SPC strlen(%t) SPC getSubStr(%t, 0, 60)"},
       // A call's result as a part, and a call with a joined argument after number work: the region
       // hands back at the statement's and at the call's first word on those turns.
       {"%a = \"p\"; for (%i = 0; %i < 30; %i++) { %d = %a SPC %i; if (%i % 7 == 0) %d = %d SPC strlen(%d); "
        "}",
        "%d"},
       {"%a = \"ab\"; for (%i = 0; %i < 40; %i++) { %s = %s + %i; if (%i % 9 == 0) %x = %i * 2 + strlen(%a @ "
        "%i); "
        "}",
        "%s SPC %x"},
       // A part read before it is there, which the interpreter reads (and warns about).
       {"for (%i = 0; %i < 3; %i++) %d = %i SPC %missing @ \"!\";", "%d"},
   });
   // A loop that joins a key and then leaves at the global element it names, on every turn, is left
   // to the interpreter after a few runs.
   eval("function tjKeyed(%n) { for (%i = 0; %i < 3; %i++) $tjTable[%i] = %i; for (%r = 0; %r < %n; %r++) { "
        "%k = \"k\" @ %r % 3; $tjTable[%k] = $tjTable[%k] + 1; } return $tjTable[\"k0\"] SPC "
        "$tjTable[\"k2\"]; }");
   const U32 runs = ScriptMachine::sLoopRuns;
   EXPECT_EQ(eval("return tjKeyed(200);"), "67 66");
   EXPECT_LE(ScriptMachine::sLoopRuns - runs, 6u);
   ScriptMachine::sWholeFunctions = true;
}

TEST_F(ScriptLoopCodeTest, LoopsHandBackBeforeWhatTheyDoNotRunAndMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       // A field written on some turns, and a return from the middle of the loop.
       {"%o = new ScriptObject(); for (%i = 0; %i < 60; %i++) { %s += %i; if (%i % 10 == 0) "
        "%o.count++; if (%i == 47) break; } %r = %o.count; %o.delete();",
        "%s SPC %r SPC %i"},
       // A field on every turn: the loop stays with the interpreter.
       {"%o = new ScriptObject(); for (%i = 0; %i < 30; %i++) %o.x = %o.x + %i; %r = %o.x; %o.delete();",
        "%r", false},
   });
   eval("function lcFind(%n) { isObject(0); for (%i = 0; %i < 100; %i++) { %s += %i; if (%i == %n) "
        "return %s SPC %i; } return \"none\" SPC %s; }");
   for (const bool internalCode : {false, true})
   {
      ScriptMachine::sCompiledForm = internalCode;
      EXPECT_EQ(eval("return lcFind(37) SPC lcFind(200) SPC lcFind(0);"), "703 37 none 4950 0 0");
   }
}

TEST_F(ScriptLoopCodeTest, NativeFunctionsCalledFromLoopsMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   eval(sLoopCallees);
   expectSameOutcome({
       // Text, integer, float, boolean and void results read as numbers, stored, dropped; numbers,
       // locals' texts and constants as arguments.
       {"%t = \"the quick brown fox\"; for (%i = 0; %i < 12; %i++) { %w = getWord(%t, %i % 4); "
        "%n = %n + strlen(%w) + getWordCount(%t); %r = mSqrt(%i * 4); %f = %f + mSqrt(%i); "
        "%b = isObject(%i); %v = getSubStr(%w, 1, 2); %x = strlen(%v) * getWord(\"3 4 5\", %i % 3); "
        "echo(%w); }",
        "%n SPC %r SPC %f SPC %b SPC %v SPC %x SPC %w"},
       // Arguments that are no whole numbers, or past the whole arguments' limit: fractions from the
       // stack and from locals, a float local, large integers.
       {"%h = 0.25; for (%i = 0; %i < 9; %i++) { %q = %q + mFloor(%i / 3) + mSqrt(%i * 0.5); "
        "%c = getSubStr(\"abcdefghij\", %i / 2, %h * 8); %l = strlen(%i * 1000000000 + %h); %h += 0.5; "
        "%k = %k + mAbs(%h) + strlen(%i << 30); }",
        "%q SPC %c SPC %l SPC %h SPC %k"},
       // Whole numbers around the lengths of their texts, negative, past the small ones and past
       // the whole arguments' limit, in int and float locals and from the stack; floats that write
       // as no whole number (-0, a million, fractions).
       {"for (%i = 0; %i < 12; %i++) { %w = getWord(\"0 9 10 99 100 999 1000 9999 10000 -1 123456 "
        "999999999\", %i); %v = %w | 0; %f = %w * 1; %t = getWord(%v, 0); %s = (%s * 31 + strlen(%v) + "
        "getWord(%v, 0) + getWord(%f, 0) * 3 + getWord(%v + 1, 0) * 7 + strlen(%f)) % 1000003; } "
        "%z = -0.5 * 0; %m = 999999.5 + 0.5; %n = -999999.5 + 0.5; %d = 1000000000 | 0; for (%i = 0; %i < "
        "3; %i++) { %u = (%u * 31 + strlen(%z) + strlen(%m) * 3 + strlen(%n) * 7 + strlen(%m - 0.5) * 11 + "
        "strlen(%d) * 13 + strlen(-%d) * 17 + getWord(%d - 1, 0)) % 1000003; %x = getWord(%z, 0); }",
        "%s SPC %t SPC %u SPC %x"},
       // nextToken, which ends its token in its argument's text: each call is handed the number's
       // whole text, the same number's too, and its own copy of a constant text.
       {"for (%i = 0; %i < 4; %i++) { %r = nextToken(\"ab0cd\", \"tok\", \"0\"); "
        "%n = %n * 5 + strlen(%r) + strlen(%tok); }",
        "%n SPC %r SPC %tok"},
       {"%c = 10203 | 0; for (%i = 0; %i < 12; %i++) { %r = nextToken(%i * 101, \"tok\", \"0\"); "
        "%s = %s * 7 + strlen(%r) + strlen(%tok); %q = nextToken(%c, \"tok\", \"0\"); "
        "%e = nextToken(10203, \"tok\", \"0\"); %n = %n * 3 + strlen(%q) + strlen(%e) + strlen(%tok); }",
        "%s SPC %n SPC %r SPC %q"},
       // An argument whose text is a whole number's, then a fraction's, then the same whole
       // number's again: each call hands over the text of its own value.
       {"for (%i = 0; %i < 9; %i++) { %h = 7 + (%i % 3 == 1) * 0.5; %n = %n * 4 + strlen(%h); "
        "%m = %m + strlen(%i * 1.25) + strlen(%i % 2); %v = getWord(%h, 0); }",
        "%n SPC %m SPC %v"},
       // Methods of an object and a set, the object deleted in the loop (later calls warn), wrong
       // argument counts and a void result used (the interpreter's messages).
       {"%s = new SimSet(); %s.add(new ScriptObject(LcNative)); %o = \"LcNative\"; for (%i = 0; %i < 6; "
        "%i++) { "
        "%c = %c + %s.getCount() + (%o.getId() == %o); if (%i == 3) %o.delete(); %e = strlen(); "
        "%u = echo(%i); }",
        "%c SPC %e SPC %u SPC %s.getCount()"},
       // Methods of the objects a set's getObject gives: script methods and natives, the result
       // summed and stored; indexes past the end (an empty text, which warns); an object named by a
       // native's text; objects deleted by their method, removed and added while the loop runs.
       {"%s = new SimSet(); for (%i = 0; %i < 5; %i++) %s.add(new ScriptObject() { class = \"LcCounter\"; "
        "count = %i; }); for (%k = 0; %k < 7; %k++) { %r = %r + %s.getObject(%k).get(); "
        "%g = %s.getObject(%k).inc(); %d = %d + %s.getObject(%k).getId() - %s.getObject(%k); } "
        "%o = new ScriptObject(LcNamed) { class = \"LcCounter\"; count = 3; }; %s.add(%o); "
        "for (%k = 0; %k < 4; %k++) { %n = %n + %o.getName().get(); %w = %o.getName().getName(); } "
        "for (%k = 0; %k < %s.getCount(); %k++) { %t = %t + %s.getObject(%k).get(); if (%k == 2) "
        "lcShift(%s); }"
        "for (%k = 0; %k < 8; %k++) %v = %v + %s.getObject(0).gone(); %s.deleteAllObjects(); %s.delete();",
        "%r SPC %g SPC %d SPC %n SPC %w SPC %t SPC %v"},
       // Nested natives' texts that are no object's id as "%d" writes it: a leading zero, ten digits,
       // a sign; and ids of objects there and not.
       {"%o = new ScriptObject() { class = \"LcCounter\"; count = 5; }; %w = \"0\" @ %o SPC \"007 1234567890 "
        "-5 0 \" @ %o SPC 99999; for (%i = 0; %i < 14; %i++) { %j = %i % 7; %n = %n * 3 + getWord(%w, "
        "%j).get(); "
        "} %o.delete();",
        "%n"},
       // Natives that run script: eval changing and making the loop's locals, call() of a
       // function, a function redefined in the middle.
       {"for (%i = 0; %i < 8; %i++) { %a = %a + call(\"lcTwice\", %i); eval(\"%k = %i * 10;\"); "
        "%m = %m + %k; if (%i == 4) eval(\"function lcTwice(%x) { return %x * 3; }\"); } "
        "eval(\"function lcTwice(%x) { return %x * 2; }\");",
        "%a SPC %k SPC %m"},
   });
   // A loop whose every turn calls natives stays on its compiled form: one run for all its turns.
   eval("function lcNatives(%n) { %t = \"a b c\"; for (%i = 0; %i < %n; %i++) { %w = getWord(%t, %i % 3); "
        "%s = %s + strlen(%w) + getWordCount(%t); } return %s; }");
   const U32 runs = ScriptMachine::sLoopRuns;
   EXPECT_EQ(eval("return lcNatives(100);"), "400");
   EXPECT_EQ(ScriptMachine::sLoopRuns - runs, 1u);
   // A native function that runs the same loop again from inside it (the inner run is the
   // interpreter's, on its own frame).
   eval(
       "function lcAgain(%n) { for (%i = 0; %i < 3; %i++) { if (%n > 0) %r = %r + call(\"lcAgain\", %n - 1); "
       "%r = %r + %i + 1; } return %r; }");
   for (const bool internalCode : {false, true})
   {
      ScriptMachine::sCompiledForm = internalCode;
      EXPECT_EQ(eval("return lcAgain(3);"), "240") << internalCode;
   }
}

TEST_F(ScriptLoopCodeTest, ALoopsReadingNativesFollowTheFunctionsTheirNamesFindNow)
{
   // A loop's calls of natives that only read their texts (a vector, a word, a length, a count)
   // made often enough to skip their finds, then a package gives their names script functions and
   // takes them away again: every call after each change reaches the function its name finds then.
   eval("package LcReading { function strlen(%t) { return 100; } function getWord(%t, %i) { return "
        "\"w\" @ %i; } function VectorAdd(%a, %b) { return \"v\"; } function getWordCount(%t) { return "
        "-1; } };");
   expectSameOutcome({
       {"%t = \"1 2 3\"; for (%i = 0; %i < 16; %i++) { %n = %n + strlen(%t); %w = %w @ getWord(%t, %i % 3); "
        "%v = VectorAdd(%t, %t); %x = %x @ getWord(%v, 1); %c = %c + getWordCount(%t) * 2; "
        "if (%i == 6) activatePackage(LcReading); if (%i == 10) deactivatePackage(LcReading); }",
        "%n SPC %w SPC %v SPC %x SPC %c"},
   });
}

TEST_F(ScriptLoopCodeTest, CallsNestedInCallArgumentsInLoopsMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   eval(sLoopCallees);
   eval("function lcPair(%a, %b) { return %a SPC %b; }");
   expectSameOutcome({
       // A native's result first, between and last among the arguments, after numbers the outer
       // call's arguments left on the stacks and before number work; texts (vectors), whole
       // numbers, fractions and empty texts handed on; the outer call's result stored, read as a
       // number and compared.
       {"%p = \"0 0 0\"; %t = \"ab cde f\"; for (%i = 0; %i < 12; %i++) { "
        "%p = VectorAdd(%p, VectorScale(\"1 2 3\", %i * 0.5)); %n = %n + strlen(getWord(%p, %i % 3)); "
        "%s = getSubStr(\"abcdefghij\", %i * 2 % 5, getWord(\"1 2 0\", %i % 3)); "
        "%m = getWord(%t, 2 - %i % 2, getWord(\"x y\", %i % 2)); "
        "%c = %c + (strlen(getSubStr(%t, %i, 2)) $= \"2\"); %f = %f + mSqrt(mAbs(%i - 6.5)); }",
        "%p SPC %n SPC %s SPC %m SPC %c SPC %f"},
       // Elements of a local array as the outer call's arguments, one missing on some turns (its
       // warning, and the nested call not made before it).
       {"for (%k = 0; %k < 4; %k++) %v[%k] = %k SPC 1 SPC 2; for (%i = 0; %i < 10; %i++) { %k = %i % 5; "
        "%q = VectorAdd(%v[%k], VectorScale(\"0.5 0.25 1\", %k + %i)); %l = %l + getWord(%q, 0); }",
        "%q SPC %l"},
       // A script function around a native's result, on the whole-function code; a script function
       // in the arguments, which the interpreter makes with the call around it.
       {"for (%i = 0; %i < 9; %i++) { %a = %a + lcTwice(getWord(\"1 22 333\", %i % 3)); "
        "%w = lcPair(getWord(\"x y z\", %i % 3), %i * 0.5); if (%i % 4 == 1) %b = %b + strlen(lcWord(%i)); }",
        "%a SPC %w SPC %b"},
       // Calls nested deeper, and joins in the arguments, stay with the interpreter.
       {"%t = \"ab cde f\"; for (%i = 0; %i < 5; %i++) { %x = getSubStr(%t, 1, strlen(getWord(%t, %i % 3))); "
        "%y = getWordCount(getWord(%t, 0) SPC %i); }",
        "%x SPC %y", false},
   });
   // The call around a nested call the loop made refused after it: a script function that prints,
   // a native given a wrong number of arguments, a method of no object; the nested call one that
   // prints (call of a script function). The interpreter makes the
   // outer call with the nested call's result, the numbers made before and after it and the rest,
   // and the nested call is not made again.
   eval("function lcPrint(%a, %b, %c) { echo(\"print\" SPC %a SPC %b SPC %c); return %b; }");
   expectSameOutcome({
       {"for (%i = 0; %i < 6; %i++) { %r = %r + lcPrint(%i * 2, getWord(\"p q r\", %i % 3), %i + 0.5); "
        "%e = strlen(getWord(\"a b\", 1), 3); %o = getWord(\"lcNone x\", 0).inc(1); }",
        "%r SPC %e SPC %o"},
       {"for (%i = 0; %i < 4; %i++) %z = lcPrint(%i, call(\"lcLoud\", %i), %i * 3);", "%z"},
       {"%t = \"1 2 3\"; for (%i = 0; %i < 5; %i++) %q = lcPrint(VectorScale(%t, %i), \"k\", %i / 4);", "%q"},
   });
}

TEST_F(ScriptLoopCodeTest, JoinsInCallArgumentsInLoopsMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   eval(sLoopCallees);
   eval("function lcPair(%a, %b) { return %a SPC %b; }"
        "function lcGlue(%s, %n) { if (%n <= 0) return %s; return lcGlue(%s @ %n, %n - 1); }");
   expectSameOutcome({
       // Joins of locals, constants and numbers as a native's argument, first, between and last,
       // by each joiner: empty texts, whole and fractional numbers, a number left first on its
       // stack; the result stored, read as a number and compared.
       {"%t = \"ab cde\"; %e = \"\"; for (%i = 0; %i < 12; %i++) { %n = %n + strlen(%t SPC %i); "
        "%w = getWord(%i * 0.5 SPC %t TAB -%i, %i % 3); %x = getSubStr(%e @ %e, 0, 3) @ %x; "
        "%c = %c + (getSubStr(%i @ \"abc\", 0, 2) $= \"1a\"); %f = %f + getWord(%e NL %i / 3, 1); }",
        "%n SPC %w SPC %x SPC %c SPC %f"},
       // Texts long enough to grow the join's buffer and the argument's entry.
       {"%s = \"\"; for (%i = 0; %i < 40; %i++) { %s = %s @ \"word\" @ %i; %l = strlen(%s SPC %s @ %i); "
        "%u = getSubStr(%s NL %s, 80 + %i, 5); }",
        "%l SPC %u"},
       // Script functions given joins: one that joins itself, and one that recurses on joins.
       {"for (%i = 0; %i < 9; %i++) { %p = lcPair(\"a\" @ %i, %i); %g = lcGlue(%i SPC \"|\", %i % 4); }",
        "%p SPC %g"},
   });
   // The call refused with its joined argument made: a script function that prints, a native given
   // a wrong number of arguments, a method of no object, a part missing on the first turns (its
   // warning). The interpreter makes the call again from its first word, once.
   eval("function lcPrint(%a, %b, %c) { echo(\"print\" SPC %a SPC %b SPC %c); return %b; }");
   expectSameOutcome({
       {"for (%i = 0; %i < 6; %i++) { %r = %r + lcPrint(%i * 2, \"p\" SPC %i, %i + 0.5); "
        "%e = strlen(%i @ \"x\", 3); %o = (\"lcNone\" @ %i).inc(1); }",
        "%r SPC %e SPC %o"},
       {"for (%i = 0; %i < 6; %i++) { if (%i == 3) %late = \"z\"; %q = %q + strlen(%late SPC %i); }", "%q"},
   });
   // A join that makes calls in a call's arguments: the loop hands the call to the interpreter
   // from its first word (not from the join's, in the middle of the call).
   expectSameOutcome({
       {"for (%i = 0; %i < 5; %i++) { %n = %n + %i; %e = strlen(\"m\" SPC getWord(\"x y\", %i % 2) SPC %i); "
        "}",
        "%n SPC %e", false},
       {"%s = new SimSet(); %w = 0; while (%w < 2) { %w++; if (isObject(%w)) continue; "
        "echo(\"members\" SPC %s.getCount() SPC %s.isMember(%w)); %n = 1000000000; } %s.delete();",
        "%w SPC %n", false},
   });
   // Two joins, or a call and a join, in one call's arguments, and a join in a nested call's, stay
   // with the interpreter.
   expectSameOutcome({
       {"for (%i = 0; %i < 5; %i++) %a = lcPair(%i @ \"a\", %i @ \"b\");", "%a", false},
       {"for (%i = 0; %i < 5; %i++) %b = lcPair(getWord(\"x y\", %i % 2), %i @ \"b\");", "%b", false},
       {"for (%i = 0; %i < 5; %i++) %c = lcPair(%i, strlen(%i @ \"c\"));", "%c", false},
       {"for (%i = 0; %i < 5; %i++) %d = strlen(lcWord(%i TAB %i));", "%d", false},
   });
}

TEST_F(ScriptLoopCodeTest, CallsNestedTwoDeepInLoopsMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   eval(sLoopCallees);
   eval("function lcPair(%a, %b) { return %a SPC %b; }"
        "function lcPrint(%a, %b, %c) { echo(\"print\" SPC %a SPC %b SPC %c); return %b; }");
   expectSameOutcome({
       // Natives: texts, empty words, numbers before and after the innermost call, a vector's
       // floats; long texts.
       {"%t = \"ab cde f\"; %p = \"0 0 0\"; %s = \"\"; for (%i = 0; %i < 12; %i++) { %v = %i @ \" 1 2\"; "
        "%x = getSubStr(%t, 1, strlen(getWord(%t, %i % 4))); "
        "%p = VectorAdd(%p, VectorScale(VectorNormalize(%v), %i * 0.5)); "
        "%s = %s @ \"word\" @ %i; %l = %l + strlen(getSubStr(%s, %i, strlen(%s))); }",
        "%x SPC %p SPC %l"},
       // Script functions on the whole-function code at each depth: one that joins, one that
       // recurses.
       {"for (%i = 0; %i < 9; %i++) { %w = lcPair(\"w\", lcPair(%i, lcWord(%i))); "
        "%d = %d + lcDeep(lcTwice(lcHalf(%i))); }",
        "%w SPC %d"},
   });
   // Refusals at each depth, with calls that print: the innermost call refused (nothing made), the
   // middle one after the innermost was made (the interpreter gets both frames), the outermost
   // after both were made, and the outermost leaving as the run starts (a local it takes missing
   // on the first turn). No call is made twice.
   expectSameOutcome({
       {"%t = \"ab cd\"; for (%i = 0; %i < 4; %i++) %a = getSubStr(%t, 0, strlen(strlen(\"ab\", 2)));", "%a"},
       {"%t = \"p q\"; for (%i = 0; %i < 4; %i++) %b = lcPair(%t, lcPrint(%i, call(\"lcLoud\", %i), 1));",
        "%b"},
       {"%t = \"ab cd\"; for (%i = 0; %i < 4; %i++) %c = %c + strlen(getWord(%t, call(\"lcLoud\", %i)), 3);",
        "%c"},
       {"%t = \"ab cd\"; for (%i = 0; %i < 5; %i++) { "
        "%e = getSubStr(%t, strlen(getWord(%t, call(\"lcLoud\", %i))), %late); %late = 1; }",
        "%e", false},
   });
   // A number the outermost call takes before the nested calls, and calls nested three deep, stay
   // with the interpreter.
   expectSameOutcome({
       {"%t = \"ab cd\"; for (%i = 0; %i < 4; %i++) %f = getSubStr(%t, %i % 2, strlen(getWord(%t, 1)));",
        "%f", false},
       {"%t = \"ab cd\"; for (%i = 0; %i < 4; %i++) %g = strlen(getWord(getSubStr(getWord(%t, 1), 0, %i), "
        "0));",
        "%g", false},
   });
}

TEST_F(ScriptLoopCodeTest, CallResultsJoinedInLoopsMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   eval(sLoopCallees);
   expectSameOutcome({
       // Natives' results first, between and last, by each joiner: texts, empty texts, whole and
       // fractional numbers, a nested call's, a result made a number (negated), after a number left
       // first on its stack; a script function's on the whole-function code. The function calls a
       // native that may run script, so its loops run as regions.
       {"call(\"getSimTime\"); %t = \"ab cde f gh\"; for (%i = 0; %i < 10; %i++) "
        "%r = %r @ %i @ \":\" @ getWord(%t, %i % 4) @ \",\" @ strlen(getWord(%t, %i % 3)) @ \";\";",
        "%r"},
       {"call(\"getSimTime\"); %v = \"1 -2 3.5\"; for (%i = 0; %i < 10; %i++) %w = getWord(%v, 0) SPC "
        "getWord(%v, 1) "
        "SPC -getWord(%v, 2);",
        "%w"},
       {"call(\"getSimTime\"); %t = \"ab cde f gh\"; for (%i = 0; %i < 10; %i++) %n = %i * 2 TAB "
        "getSubStr(%t, %i, "
        "0) NL mSqrt(%i);",
        "%n"},
       {"call(\"getSimTime\"); for (%i = 0; %i < 10; %i++) %n = %i @ lcTwice(%i / 4);", "%n"},
       // Calls whose results nobody takes, of a function and of a method, beside a join.
       {"call(\"getSimTime\"); %o = new ScriptObject() { class = \"LcCounter\"; }; for (%i = 0; %i < 10; "
        "%i++) { "
        "lcTwice(%i); %o.inc(%i); %n = %n @ %i; } %o.delete();",
        "%n"},
   });
   // A call of a join refused after another of the join was made (a script function that prints, a
   // native given a wrong number of arguments, one around a nested call made), and a part whose
   // local is missing after a call made: the interpreter goes on with the text joined so far, and no
   // call is made twice.
   expectSameOutcome({
       {"%t = \"p q r\"; for (%i = 0; %i < 4; %i++) { %r = getWord(%t, %i % 3) SPC lcLoud(%i) SPC %i; "
        "%s = %i * 3 @ call(\"lcLoud\", %i) @ lcLoud(%i + 10) TAB \"x\"; }",
        "%r SPC %s"},
       {"for (%i = 0; %i < 4; %i++) %e = %i SPC call(\"lcLoud\", %i) SPC strlen(\"ab\", 2) SPC \"x\";", "%e"},
       {"for (%i = 0; %i < 4; %i++) %q = \"a\" SPC call(\"lcLoud\", %i) NL strlen(call(\"lcLoud\", -%i), 5) "
        "SPC \"b\";",
        "%q"},
       {"for (%i = 0; %i < 3; %i++) %z = call(\"lcLoud\", %i) SPC %notThere;", "%z", false},
       // Number work on a global that is not there, after a call of the join.
       {"for (%i = 0; %i < 3; %i++) %y = lcLoud(%i) SPC (-1 | $lcNotThere) SPC %i;", "%y", false},
       {"for (%i = 0; %i < 3; %i++) %y = %i @ lcLoud(%i) @ ($lcNotThere + 1);", "%y", false},
   });
}

TEST_F(ScriptLoopCodeTest, NumberWorkOnARefusedCallInACallsJoinedArgumentMatchesTheInterpreter)
{
   // A call's joined argument holding number work around a nested call the loop refuses (it reads
   // a global not there): the loop leaves at the outer call's first word, so the interpreter makes
   // the outer call's frame again. Each kind of loop, native and script calls inside and around,
   // each operator around the call; then a global that is there and a local not there.
   eval(sLoopCallees);
   eval("function lcPair(%a, %b) { return %a SPC %b; }"
        "function lcPrint(%a, %b, %c) { echo(\"print\" SPC %a SPC %b SPC %c); return %b; }");
   expectSameOutcome({
       {"for (%i = 0; %i < 4; %i++) echo(\"a\" SPC (1 * strlen($lcNotThere)));", "%i"},
       {"%i = 0; while (%i < 4) { %i++; echo(\"b\" @ (strlen($lcNotThere) + %i)); }", "%i"},
       {"%i = 0; do { %i++; lcPrint(\"c\", \"d\" TAB -getWordCount($lcNotThere), %i); } while (%i < 4);",
        "%i", false},
       {"for (%i = 0; %i < 4; %i++) echo(%i NL ((1000 & %i) * strpos(%i, $lcNotThere)) SPC \"e\");", "%i"},
       {"for (%i = 0; %i < 4; %i++) %r = %r @ lcPair(\"f\", \"g\" SPC (2 % (lcTwice($lcNotThere) + 1)));",
        "%r"},
       {"for (%i = 0; %i < 4; %i++) echo(\"h\" SPC (getSubStr($lcNotThere, 0, 1) $= \"\") SPC %i);", "%i",
        false},
       {"for (%i = 0; %i < 4; %i++) echo(\"k\" SPC (strlen($lcNotThere) == 0 | 4));", "%i"},
       {"$lcThere = \"abc\"; for (%i = 0; %i < 4; %i++) echo(\"m\" SPC (1 * strlen($lcThere)) SPC (1 * "
        "strlen(%none)));",
        "%i", false},
   });
   expectSameOutcome({
       {"foreach$ (%w in \"p q r s\") echo(\"n\" SPC (1 * strlen($lcNotThere)) SPC %w);", "%w", false},
   });
}

TEST_F(ScriptLoopCodeTest, TextsCopiedIntoLocalArraysInLoopsMatchTheInterpreter)
{
   expectSameOutcome({
       // A local's text and a constant into elements missing, holding numbers and holding texts;
       // indexes that are fractions, negative or texts (the interpreter's joined names).
       {"call(\"getSimTime\"); %t = \"a b c\"; for (%i = 0; %i < 12; %i++) { %k = %i % 5; %w = getWord(%t, "
        "%i % 3); "
        "%a[%k] = %w; %b[%i] = \"c\"; %n[%k] = %i; if (%i % 3 == 0) %n[%k] = %w; %h = %i / 2 - 2; %f[%h] = "
        "%w; "
        "%x = %k @ \"\"; %g[%x] = %w; }",
        "%a[0] SPC %a[4] SPC %b[11] SPC %n[3] SPC %n[0] SPC %f[1] SPC %f[0.5] SPC %f[-1] SPC %g[2]"},
       // Into elements by a local's float with a constant added or taken off: whole sums, and
       // sums that are negative, fractions or past the frame's elements (the interpreter's).
       {"for (%i = 0; %i < 12; %i++) { %w = %i * 3 SPC %i; %a[%i + 1] = %w; %b[%i - 2] = %w; %c[%i + 0.5] = "
        "%w; %d[%i + 1000000] = %w; %x = %a[%i]; %s = %s SPC %x; }",
        "%s SPC %a[12] SPC %b[0] SPC %b[-1] SPC %c[3.5] SPC %d[1000003]"},
   });
}

TEST_F(ScriptLoopCodeTest, TextsCopiedInLoopsReadAsTheNumbersOfTheirTexts)
{
   // Texts passed from local to local, into local and global elements of one and two indices and
   // back, each read as a float and as an integer after every copy: short and long texts, vectors,
   // exponents, a hexadecimal, texts that read as no number, one past the length whose numbers are
   // read, and numbers among them.
   expectSameOutcome({
       {"%s0 = \"1.5 2 3\"; %s1 = \"-2.75e1 q\"; %s2 = \"12345678901234567890123456789 4\"; %s3 = \"abc\"; "
        "%s4 = \"  7x\"; %s5 = \"0x1f\"; %s6 = \"3.25 and a text longer than a few words\"; %s7 = 2.5; "
        "%s8 = 17; for (%k = 0; %k < 300; %k++) %s9 = %s9 @ \"9\"; deleteVariables(\"$lt*\"); "
        "for (%i = 0; %i < 30; %i++) { %c = %s0; %e[%i] = %c; %g[%i, 1] = %c; %d = %g[%i, 1]; $lt[%i] = %c; "
        "%h = $lt[%i]; %v = %c * 2 + (%c | 0) + %e[%i] + (%e[%i] | 0) * 5 + %d * 7 + (%d | 0) + %h * 3 + "
        "(%h | 0) * 11; %all = %all SPC %v; %x = %s0; %s0 = %s1; %s1 = %s2; %s2 = %s3; %s3 = %s4; %s4 = %s5; "
        "%s5 = %s6; %s6 = %s7; "
        "%s7 = %s8; %s8 = %s9; %s9 = %x; }",
        "%all SPC %c SPC %e[7] SPC %d SPC $lt[2] SPC %g[6, 1] SPC strlen(%e[9] @ %g[8, 1])"},
   });
}

TEST_F(ScriptLoopCodeTest, LocalElementsCopiedIntoLocalsMatchTheInterpreter)
{
   // Elements of a local array copied into locals, read as numbers after: whole numbers, fractions,
   // -0, texts short and long, counters' floats, by a local, a local's text, a stepped index and
   // an index that is the destination, and constants; missing elements (which warn) and indices
   // that are no whole number (joined names) leave for the interpreter, and a local that is an
   // element's joined name takes the interpreter's copy.
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       {"for (%i = 0; %i < 6; %i++) %a[%i] = %i * 1.25; %a[2] = \"two\"; for (%i = 0; %i < 6; %i++) { %z = "
        "%a[0]; %y = %a[2]; %x = %a[5]; %a[%i] = %i * 3 | 0; %s = %s SPC %z SPC %y SPC %x * 2; }",
        "%s"},
       {"%a[1] = 5; for (%i = 0; %i < 6; %i++) { %w = %a[007]; %v = %a[9]; %u = %a[1]; %s = %s SPC %w SPC %v "
        "SPC %u; }",
        "%s"},
       {"for (%i = 0; %i < 12; %i++) %a[%i] = %i * 3 | 0; %a[1] = %i * 1.5; %a[9] = 1234.5678; %a[10] = 1 / "
        "3; %a[2] = 2.5; %a[3] = \"x y\"; %a[4] = -0.0; %a[5] = "
        "\"12345678901234567890123456789 4\"; %a[6] = \"1.5 2\"; %a[7] = %a[3] @ \"z\"; %a[8] = 1e7; "
        "for (%i = 0; %i < 11; %i++) { %w = %a[%i]; %p = %a[%i + 1]; %all = %all SPC %w SPC %p SPC %w * 2 "
        "SPC (%p | 0); }",
        "%all SPC %w SPC %p"},
       {"for (%i = 0; %i < 12; %i++) { %a[%i] = %i * 3 | 0; %b[%i] = %i / 7; %c[%i] = -%i * 1e6; } for (%i = "
        "0; %i < 11; %i++) { %w = %a[%i]; %v = %b[%i + 1]; %x = %c[%i]; %all = %all SPC %w SPC %v SPC %x SPC "
        "%w * 2 SPC %v * 3; }",
        "%all"},
       {"for (%i = 0; %i < 8; %i++) %a[%i] = (%i * 5) % 8; %k = 0; %t = \"\"; for (%i = 0; %i < 20; %i++) { "
        "%k = %a[%k]; %t = %i % 8 @ \"\"; %u = %a[%t]; %s = %s SPC %k SPC %u; }",
        "%s SPC %k SPC %u"},
       {"%a[0] = 1; %a[2] = 3; %a[5] = \"five\"; for (%i = 0; %i < 7; %i++) { %w = %a[%i]; %h = %i / 2; %v = "
        "%a[%h]; %s = %s SPC %w SPC %v; }",
        "%s SPC %w SPC %v"},
       {"for (%i = 0; %i < 6; %i++) %a[%i] = %i + 0.5; %a3 = \"named\"; for (%i = 0; %i < 6; %i++) { %a3 = "
        "%a[%i]; %s = %s SPC %a3 SPC %a[3]; }",
        "%s SPC %a3 SPC %a[3]"},
   });
}

TEST_F(ScriptLoopCodeTest, LocalElementsCopiedIntoLocalElementsMatchTheInterpreter)
{
   // Elements of local arrays copied into elements by locals, read as numbers after: bare whole
   // numbers and fractions, texts short and long, into elements missing and holding texts, of
   // another base and of the same (the element itself, and the next, whose selection gives the
   // source's page an entry); a missing source (which warns) and indices that are no whole
   // numbers leave for the interpreter.
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       {"for (%i = 0; %i < 10; %i++) { %a[%i] = %i * 3 | 0; %f[%i] = %i / 4; } for (%i = 0; %i < 10; %i++) { "
        "%b[%i] = %a[%i]; %g[%i] = %f[%i]; %x = %b[%i]; %y = %g[%i]; %s = %s SPC %x SPC %y SPC %y * 2; }",
        "%s"},
       {"for (%i = 0; %i < 10; %i++) { %a[%i] = %i * 3 | 0; %t = \"t\" @ %i; %b[%i] = %t; } %a[2] = 2.5; "
        "%a[3] "
        "= \"x y\"; %a[4] = \"12345678901234567890123456789 4\"; %a[5] = -0.0; for (%i = 0; %i < 10; %i++) { "
        "%j = (%i * 3) % 10; %b[%j] = %a[%i]; %k = %i + 1; %a[%k] = %a[%i]; %a[%i] = %a[%i]; %x = %b[%j]; %y "
        "= %a[%k]; %s = %s SPC %x SPC %x * 2 SPC %y; }",
        "%s SPC %b[0] SPC %b[9] SPC %a[10]"},
       {"%a[0] = 1; %a[1] = 2; %a[3] = 4; for (%i = 0; %i < 6; %i++) { %h = %i / 2; %c[%i] = %a[%i]; %d[%h] "
        "= %a[%i]; %e[%i] = %a[%h]; %x = %c[%i]; %y = %e[%i]; %s = %s SPC %x SPC %y; }",
        "%s SPC %d[1] SPC %d[0.5] SPC %d[2.5]"},
       // A bubble sort's swaps through a temporary, the source by a local and a constant: texts,
       // bare numbers and fractions.
       {"for (%i = 0; %i < 9; %i++) %a[%i] = (%i * 5) % 9 + (%i == 4 ? 0.5 : 0) @ (%i == 2 ? \" x\" : \"\"); "
        "for (%i = 0; %i < 8; %i++) for (%j = 0; %j < 8 - %i; %j++) if (%a[%j] > %a[%j + 1]) { %t = %a[%j]; "
        "%a[%j] = %a[%j + 1]; %a[%j + 1] = %t; %n++; } for (%i = 0; %i < 9; %i++) %s = %s SPC %a[%i];",
        "%s SPC %n", true, 3},
       // Sources past the end (missing, which warns), negative, fractions and -0, each the
       // interpreter's, on turns of their own; an element copied into itself.
       {"for (%i = 0; %i < 6; %i++) %a[%i] = %i * 11; for (%i = 0; %i < 30; %i++) { %k = %i % 6; %b[%k] = "
        "%a[%k + 1]; %c[%k] = %a[%k - (%i == 8) * 9]; %d[%k] = %a[%k + (%i == 15) * 0.5]; %e[%k] = %a[%k * "
        "(%i == 22 ? -0.0 : 1) + 0]; %a[%k] = %a[%k + 0]; %s = %s SPC %b[%k] SPC %c[%k] SPC %d[%k] SPC "
        "%e[%k]; }",
        "%s"},
   });
}

TEST_F(ScriptLoopCodeTest, LocalElementsByComputedIndicesCopiedIntoLocalsMatchTheInterpreter)
{
   // Elements of a local array whose index is number work, copied into locals: integer and float
   // work, fractions, negative and missing elements (each a leave back to the element's first
   // word, the work's numbers taken off), an index that is the destination, and index work that is
   // not number work (a jump, a call, a text) or an element's number load, which hand back there.
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       {"%n = 7; for (%i = 0; %i < %n; %i++) %x[%i] = %i * 10 @ \"a\"; for (%r = 0; %r < 3; %r++) for (%i = "
        "1; %i <= %n; %i++) { %xi = %x[(%i - 1 + %r) % %n]; %s = %s SPC %xi; }",
        "%s SPC %xi"},
       {"for (%i = 0; %i < 9; %i++) %x[%i] = %i * 1.5; for (%i = 0; %i < 12; %i++) { %a = %x[%i / 2]; %b = "
        "%x[%i * 2 - 3]; %c = %x[(%i & 3) + (%i >> 2)]; %d = %x[~%i & 7]; %e = %x[-%i + 8]; %s = %s SPC %a "
        "SPC %b SPC %c SPC %d SPC %e; }",
        "%s"},
       {"for (%i = 0; %i < 5; %i++) %x[%i] = (%i * 3) % 5; %k = 1; for (%i = 0; %i < 15; %i++) { %k = %x[(%k "
        "+ 1) % 5]; %f = %x[%i > 2]; %g = %x[%i % 4 + 3]; %s = %s SPC %k SPC %f SPC %g; }",
        "%s"},
       {"for (%i = 0; %i < 5; %i++) %x[%i] = %i + 100; for (%i = 0; %i < 8; %i++) { %a = %x[%i < 3 ? %i : "
        "0]; "
        "%b = %x[strlen(%i @ \"ab\") - 2]; %c = %x[%i @ \"\"]; %d = %x[%x[%i % 5] - 100]; %e = %x[%i % 5] + "
        "1; %s "
        "= %s SPC %a SPC %b SPC %c SPC %d SPC %e; }",
        "%s"},
       // A local of the index's work that is not there as the run starts: the leave before its
       // load goes back to the element's first word.
       {"for (%i = 0; %i < 6; %i++) %x[%i] = %i * 7; for (%i = 0; %i < 9; %i++) { %a = %x[%i % 3 + %late]; "
        "%late = 2; %s = %s SPC %a; }",
        "%s"},
   });
}

TEST_F(ScriptLoopCodeTest, GlobalElementsByComputedIndicesCopiedIntoLocalsMatchTheInterpreter)
{
   // Elements of a global array whose index is number work, copied into locals: integer and float
   // work over bare numbers, texts and lent elements, and indices that are fractions, -0, negative,
   // past the arrays' range or of missing elements (each a leave back to the element's first
   // word, the work's numbers taken off); a base ending in a digit joins into another array's
   // names, and index work that is no number work hands back there.
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       {"deleteVariables(\"$ge*\"); for (%i = 0; %i < 7; %i++) $ge[%i] = %i * 10 + 1; $ge[3] = \"three 3\"; "
        "$ge[4] = 2.5; %seed = 7; for (%k = 0; %k < 40; %k++) { %seed = (%seed * 75 + 74) % 65537; %u = "
        "$ge[%seed % 7]; %v = $ge[(%seed >> 4) % 7]; %s = %s SPC %u @ %v; }",
        "%s SPC %u SPC %v"},
       {"deleteVariables(\"$ge*\"); for (%i = 0; %i < 6; %i++) $ge[%i] = %i * 1.5; $ge[5] = \"five\"; %w = "
        "$ge[2] + 0; for (%i = 0; %i < 14; %i++) { %a = $ge[%i / 2]; %b = $ge[%i * 2 - 3]; %c = $ge[-(%i "
        "* 0)]; %d = $ge[%i * 100000000]; %e = $ge[(%i & 3) + 1]; %t = %t + %a + %e; %s = %s SPC %a SPC %b "
        "SPC %c SPC %d; }",
        "%s SPC %t"},
       {"deleteVariables(\"$ge*\"); for (%i = 0; %i < 20; %i++) { $ge1[%i] = \"b\" @ %i; $ge[%i + 10] = "
        "\"a\" @ %i; } for (%i = 0; %i < 9; %i++) { %d = $ge[%i * 2 + 1]; if (%i % 3 == 1) { %a = $ge1[%i "
        "+ 1]; %b = $ge[%i < 4 ? %i + 10 : 11]; %c = $ge[strlen(%i @ \"ab\") + 9]; } %s = %s SPC %a SPC %b "
        "SPC %c SPC %d; }",
        "%s"},
       // Plain globals read in the index's work, one of them not there until the loop makes it
       // and one that holds a text: a leave before the load takes off the work's numbers.
       {"deleteVariables(\"$ge*\"); for (%i = 0; %i < 8; %i++) { $ge[%i] = %i * %i; %x[%i] = %i + 0.5; } "
        "$geCount = 5; $geStep = \"2 x\"; for (%i = 0; %i < 12; %i++) { %a = $ge[(%i * 3) % $geCount]; %b "
        "= %x[%i % $geCount + $geLate]; %c = $ge[%i * $geStep % 8]; %s = %s SPC %a SPC %b SPC %c; if (%i == "
        "5) $geLate = 1; }",
        "%s"},
       // Number loads of global elements by computed indices: bare integers and fractions, lent
       // elements, whole numbers' texts and other texts, missing elements, fractions and negative
       // indices, and an index past the arrays' range.
       {"deleteVariables(\"$ge*\"); for (%i = 0; %i < 9; %i++) $ge[%i] = %i * 3 - 4; $ge[2] = 1.75; $ge[3] = "
        "\"12\"; $ge[4] = \"2 words\"; $ge[5] = \"\"; %w = $ge[6] @ \"\"; %seed = 5; for (%i = 0; %i < 30; "
        "%i++) { %seed = (%seed * 75 + 74) % 65537; %a = $ge[%seed % 11] + 1; %b = $ge[(%seed >> 3) % 9] * "
        "0.5; %c = $ge[%i / 4] + $ge[%i - 20] | 0; %d = %d + $ge[%i * 1000000] + $ge[%i % 3 + 6] / 3; %s = "
        "%s "
        "SPC %a SPC %b SPC %c; }",
        "%s SPC %d"},
   });
}

TEST_F(ScriptLoopCodeTest, GlobalElementsPassedToCallsInLoopsMatchTheInterpreter)
{
   // Elements of global arrays as call arguments, read as the calls start: by locals and by integer
   // and float number work, to script functions (whole and interpreted), natives and methods; bare
   // numbers, fractions, short and long texts. Missing elements, indices whose texts are no whole
   // number ("1.5", "-0", "03", negative) and bases ending in a digit are the interpreter's; a
   // missing element read is not made. A callee that stores into the element before it reads its
   // parameter, and a nested call that stores into it in the same call, see the text as the
   // interpreter reads it.
   eval("$Con::warnUndefinedVariables = true;");
   eval("function gpPair(%a, %b) { return %a @ \":\" @ %b; }"
        "function gpBefore(%a, %b) { if (%a.next != %b.next) return %a.next < %b.next; return %a.n < %b.n; }"
        "function gpSet(%v) { $gpw[0] = \"set\"; return %v; }"
        "function gpSetTold(%v) { $gpw[1] = \"set\"; echo(\"told\"); return %v; }"
        "function gpReset(%i) { $gpw[0] = \"was\" @ %i; $gpw[1] = %i * 2.5; }"
        "function gpBump(%i) { $gpn[%i] = $gpn[%i] @ \"+\"; return %i; }"
        "function ScriptObject::gpName(%this, %k) { return %this.n @ %k; }");
   const char* heap =
       "deleteVariables(\"$gph*\"); for (%k = 0; %k < 9; %k++) { $gph[%k] = new ScriptObject() "
       "{ n = %k; next = (%k * 5) % 7; }; $gpo[%k] = $gph[%k]; } %s = \"\"; %at = %last = %c = %up = 0; ";
   const char* noHeap = " for (%k = 0; %k < 9; %k++) $gpo[%k].delete();";
   const char* values =
       "deleteVariables(\"$gpv*\"); for (%k = 0; %k < 8; %k++) $gpv[%k] = %k * 3 + 1; "
       "$gpv[2] = 0.25; $gpv[3] = \"a b\"; $gpv[4] = \"12345678901234567890123456789012345 x\"; "
       "$gpv[5] = \"\"; %lent = $gpv[6] @ \"\"; %s = \"\"; %a = %b = %c = %d = %j = %f = %x = %z = 0; "
       "%p = %q = 0; ";
   struct ElementLoop
   {
      std::string body;
      U32 runs;
      bool entered = true;
   };
   const ElementLoop cases[] = {
       // A heap's sift-down: the children by float work, the parent by integer work and by a local,
       // an element a method is called on.
       {std::string(heap) +
            "for (%t = 0; %t < 3; %t++) { %at = 0; %last = $gph[8 - %t]; while (true) { %c = %at * 2 + 1; "
            "if (%c >= 8 - %t) break; if (%c + 1 < 8 - %t && gpBefore($gph[%c + 1], $gph[%c])) %c++; "
            "%up = (%c - 1) >> 1; %s = %s SPC gpBefore(%last, $gph[%up]) @ gpBefore($gph[(%c - 1) >> 1], "
            "%last) @ $gph[%c].gpName(%t); if (!gpBefore($gph[%c], %last)) break; $gph[%at] = $gph[%c]; "
            "%at = %c; } $gph[%at] = %last; } %r = %s;" +
            noHeap,
        3},
       // Bare numbers, a fraction, texts and a lent element to script functions and natives, the
       // element last and not last, by a local holding an integer, a float and a text.
       {std::string(values) +
            "for (%i = 0; %i < 14; %i++) { %j = %i % 7; %f = %j / 1; %x = %j @ \"\"; %p = gpPair($gpv[%j], "
            "$gpv[%j + 1]); %q = gpPair($gpv[%f], %i) @ strlen($gpv[%x]) @ getWord($gpv[(%j * 3) % 7], 1); "
            "%s = %s SPC %p SPC %q; } %r = %s;",
        2},
       // Now and then an element missing, or an index that is a fraction, -0, negative, "03", "2 "
       // or past the range, each a leave to the interpreter (which warns), on turns of their own.
       {std::string(values) +
            "%e = %k = %m = %ix = 0; $gpx[0] = \"1.5\"; $gpx[1] = \"03\"; $gpx[2] = -1; $gpx[3] = 9; $gpx[4] "
            "= \"2 \"; $gpx[5] = 100000000; for (%i = 0; %i < 144; %i++) { %k = %i % 24; %m = %k % 7; %ix = "
            "%m; if (%k == 23) %ix = $gpx[(%i - 23) / 24]; %a = gpPair($gpv[%ix], %k); %b = "
            "strlen($gpv[%ix]); %c = gpPair($gpv[%m + 1], $gpv[%m % 4 + (%k == 5) / 2]); %d = "
            "gpPair($gpv[(0 - (%k == 11)) * 0], %k); %e = getWord($gpv[%m - (%k == 17) * 6], 0); %s = %s SPC "
            "%a SPC %b SPC %c SPC %d SPC %e; } %r = %s SPC isDefined(\"$gpv9\") SPC isDefined(\"$gpv1.5\") "
            "SPC isDefined(\"$gpv03\") SPC isDefined(\"$gpv-1\") SPC isDefined(\"$gpv0.5\");",
        0},
       // The callee stores into the element before it reads its parameter, on the whole-function
       // code and on the interpreter.
       {"%s = \"\"; %z = %o = %a = %b = 0; for (%i = 0; %i < 4; %i++) { gpReset(%i); %z = %i - %i; %o = %z + "
        "1; %a = "
        "gpSet($gpw[%z]); %b = gpSetTold($gpw[%o]); %s = %s SPC %a SPC %b; } %r = %s SPC $gpw[0] SPC "
        "$gpw[1];",
        1},
       // A nested call in the same call stores into the element: read before it, and after it; a
       // base ending in a digit ("$gpn1" and 2 join into "$gpn12").
       {"deleteVariables(\"$gpn*\"); for (%i = 0; %i < 4; %i++) { $gpn[%i] = \"n\" @ %i; $gpn[%i + 10] = %i; "
        "} %s = \"\"; for (%i "
        "= 0; %i < 4; %i++) { %n++; %a = gpPair($gpn[%i], gpBump(%i)); %b = gpPair(gpBump(%i), $gpn[%i]); "
        "%s = %s SPC %a SPC %b SPC strlen($gpn[%i + 0]) SPC gpPair($gpn1[%i], 1); } %r = %s;",
        0, false},
   };
   std::vector<LoopCase> loops;
   for (const ElementLoop& c : cases)
      loops.push_back({c.body.c_str(), "%r", c.entered, c.runs});
   expectSameOutcome(loops);
}

TEST_F(ScriptLoopCodeTest, ElementsOfTwoIndicesByFieldsAndNumberWorkRunOnTheLoopCode)
{
   // A grid of ids in a global array of two indices, read at indices that are fields' texts and
   // number work over fields and locals (`%o = $lj[(%u.x + %d) % 4, %u.y];`): the grid and the
   // units are made without a loop, so that each clean loop is one run. Odd units leave before
   // the element, for the interpreter's selection: fields whose texts are no whole index, a
   // static field, no object, a deleted one, a name, an element never set.
   eval("function ljFill(%i) { if (%i >= 42) return; $lj[(%i - %i % 7) / 7 - 1, %i % 7 - 1] = %i; "
        "ljFill(%i + 1); }");
   const char* made = "deleteVariables(\"$lj*\"); ljFill(0); "
                      "$lju[0] = new ScriptObject(LjA) { x = 1; y = 2; }; "
                      "$lju[1] = new ScriptObject() { x = 3; y = -1; }; "
                      "$lju[2] = new ScriptObject() { x = 0; y = 4; }; ";
   const char* odd = "$ljo[0] = new ScriptObject(LjB) { x = \"1.5\"; y = \"03\"; }; "
                     "$ljo[1] = new ScriptObject(LjC) { x = 2; y = \"\"; internalName = \"3\"; }; "
                     "$ljo[2] = 0; $ljo[3] = \"LjA\"; $ljo[4] = new ScriptObject() { x = 1; y = 1; }; "
                     "%gone = $ljo[4]; $ljo[5] = \"\"; deleteVariables(\"$ljo5\"); ";
   const char* gone = " LjA.delete(); LjB.delete(); LjC.delete(); $lju[1].delete(); $lju[2].delete();";
   struct GridLoop
   {
      const char* body;
      U32 runs;
   };
   const GridLoop cases[] = {
       // The first index number work over a field, the second a field's text, and the reverse.
       {"for (%d = 0; %d < 9; %d++) { %u = $lju[%d % 3]; %o = $lj[(%u.x + %d) % 4, %u.y]; %s = %s SPC %o; "
        "}",
        1},
       {"for (%d = 0; %d < 9; %d++) { %u = $lju[%d % 3]; %o = $lj[%u.x, (%u.y + %d + 5) % 6 - 1]; "
        "%s = %s SPC %o; }",
        1},
       // Both indices made by number work, integers and floats (the first under the second on its
       // stack), and both fields' texts of two objects.
       {"for (%d = 0; %d < 9; %d++) { %u = $lju[%d % 3]; %o = $lj[(%u.x + %d) % 5, (%d * 2 + %u.y) % 6]; "
        "%p = $lj[(%d - %d % 2) / 2 - 1, (%u.y + %u.y) / 2]; %v = $lju[(%d + 1) % 3]; %q = $lj[%u.x, %v.y]; "
        "%s = %s SPC %o @ \"|\" @ %p @ \"|\" @ %q; }",
        1},
       // An odd unit every sixth turn, each a leave (and a run after it) but for the name: fields
       // whose texts are no whole index, no object, a name, a deleted object, an element never set
       // (the last turn's).
       {"for (%d = 0; %d < 36; %d++) { %u = $lju[%d % 3]; if (%d % 6 == 5) %u = $ljo[(%d - 5) / 6]; "
        "%o = $lj[(%u.x + %d) % 4, %u.y]; %p = $lj[%u.y, (%u.x + 1) % 3]; %s = %s SPC %o @ \"|\" @ %p; "
        "if (%d == 20) %gone.delete(); }",
        5},
       // Fractions made by float work, and a static field: leaves on most turns.
       {"for (%d = 0; %d < 8; %d++) { %u = $ljo[%d % 2]; %f = $lj[%d / 2, 1]; "
        "%q = $lj[%u.internalName, %d % 3]; %s = %s SPC %f @ \"|\" @ %q; }",
        0},
   };
   std::vector<std::string> bodies;
   for (const GridLoop& c : cases)
      bodies.push_back(std::string(made) + odd + c.body + " %r = %s;" + gone);
   std::vector<LoopCase> loops;
   for (size_t i = 0; i < bodies.size(); i++)
      loops.push_back({bodies[i].c_str(), "%r", true, cases[i].runs});
   expectSameOutcome(loops);
}

TEST_F(ScriptLoopCodeTest, AVariableSelectedAfterABareElementIsTheOneAHandBackStoresInto)
{
   // `%n &= $lx[%i, 0]` reads an element its row holds bare, then selects %n; the loop hands back
   // at the store, which must go into %n and leave the element as it was. The arrays are made
   // again after deleteVariables, whose rows then hold the elements bare.
   eval("function lxFill() { for (%g = 0; %g < 3; %g++) for (%h = 0; %h < 2; %h++) $lx[%g, %h] = %g * 10 + "
        "%h + 1; }");
   expectSameOutcome({
       {"deleteVariables(\"$lx*\"); lxFill(); deleteVariables(\"$lx*\"); lxFill(); %n = 7; for (%i = 0; "
        "%i < 3; %i++) { if (mCeil(2)) { %n &= $lx[%i, 0]; %m |= $lx[%i, 1]; } }",
        "%n SPC %m SPC $lx0_0 SPC $lx1_0 SPC $lx2_0 SPC $lx2_1"},
   });
}

TEST_F(ScriptLoopCodeTest, TextsStoredIntoGlobalElementsOfTwoIndicesMatchTheInterpreter)
{
   // A local's text or a constant stored into a global's element of two indices: whole numbers,
   // fractions, short and long texts, into elements missing, holding bare numbers and lent, by
   // locals, stepped locals and constants, read back after the loop; a fraction's index is the
   // interpreter's, and a base ending in a digit joins into other arrays' names.
   expectSameOutcome({
       {"deleteVariables(\"$lt*\"); for (%r = 0; %r < 4; %r++) for (%c = 0; %c < 4; %c++) $lt[%r, %c] = %r * "
        "%c; %e = $lt[1, 1]; %long = \"12345678901234567890123456789 4\"; for (%r = 0; %r < 5; %r++) for "
        "(%c = 0; %c < 6; %c++) { %w = %r + %c / 4; if (%c == 2) %w = \"x y\"; if (%c == 3) %w = %long; "
        "if (%c == 4) %w = %r * 3; $lt[%r, %c] = %w; $lt[%r + 1, 0] = \"k\"; $lt[9, %c - 1] = %w; }",
        "$lt[1, 1] SPC $lt[1, 2] + 1 SPC $lt[2, 3] SPC $lt[3, 4] * 2 SPC $lt[4, 5] SPC $lt[5, 0] SPC "
        "$lt[9, -1] SPC $lt9_4 SPC %e"},
       {"deleteVariables(\"$lt*\"); for (%r = 0; %r < 5; %r++) for (%c = 0; %c < 6; %c++) { %w = %r SPC %c; "
        "$lt3[%c, %r] = %w; %h = %c / 2; $lt[%h, 9] = %w; }",
        "$lt33_4 SPC $lt[0.5, 9] SPC $lt[2, 9] SPC $lt31_2"},
   });
}

TEST_F(ScriptLoopCodeTest, LocalElementsByConstantsPassedToCallsMatchTheInterpreter)
{
   // A call's argument that is a local array's element by a whole constant: texts and bare
   // numbers, and a missing one (which warns); "007" joins into another name.
   eval("$Con::warnUndefinedVariables = true;");
   expectSameOutcome({
       {"%e[0] = \"3 4 5\"; %e[1] = \"a b\"; for (%k = 2; %k < 4; %k++) %e[%k] = %k * 7 + 0.5; for (%i = 0; "
        "%i "
        "< 6; %i++) { %w = getWord(%e[0], %i % 3); %v = getWord(%e[1], 1); %u = strlen(%e[2]) + "
        "getWord(%e[3], "
        "0); %s = %s SPC %w SPC %v SPC %u; }",
        "%s"},
       {"%e[7] = \"seven\"; for (%i = 0; %i < 4; %i++) { %u = strlen(%e[007]) + strlen(%e[9]); %s = %s SPC "
        "%u; }",
        "%s", false},
   });
}

TEST_F(ScriptLoopCodeTest, LocalElementsByNumberWorkPassedToCallsMatchTheInterpreter)
{
   // A call's argument that is a local array's element whose index is float or integer work: the
   // neighbours of a bubble sort's comparison, fractions, -0, negative and missing elements (each
   // the interpreter's, which warns), to script functions and natives.
   eval("$Con::warnUndefinedVariables = true;");
   eval("function lnPair(%a, %b) { return %a @ \":\" @ %b; }"
        "function lnLess(%a, %b) { return %a.rank < %b.rank; }");
   expectSameOutcome({
       {"for (%i = 0; %i < 8; %i++) %e[%i] = %i * 3 + 0.5; %e[3] = \"a b\"; for (%i = 0; %i < 7; %i++) { "
        "%p = lnPair(%e[%i], %e[%i + 1]); %q = strlen(%e[(%i * 3) % 7]) @ lnPair(%e[%i | 0], %e[6 - %i]); "
        "%s = %s SPC %p SPC %q; }",
        "%s", true, 2},
       {"for (%i = 0; %i < 5; %i++) %e[%i] = %i; for (%i = 0; %i < 24; %i++) { %k = %i % 6; %p = "
        "lnPair(%e[%k / (1 + (%i == 7))], %e[%k - 1 - (%i == 13) * 4]); %q = lnPair(%e[%k * (%i == 19 ? "
        "-0.0 : 1)], %e[%k + 1]); %s = %s SPC %p SPC %q; }",
        "%s SPC isDefined(\"%e5\") SPC isDefined(\"%e-1\") SPC isDefined(\"%e2.5\")", false},
       {"for (%i = 0; %i < 6; %i++) %u[%i] = new ScriptObject() { rank = (%i * 5) % 6; }; for (%i = 0; %i < "
        "5; %i++) { %n = lnLess(%u[%i], %u[%i + 1]) @ lnLess(%u[%i + 1], %u[%i]); %s = %s SPC %n; } for (%i "
        "= 0; %i < 6; %i++) %u[%i].delete();",
        "%s", true, 2},
   });
}

TEST_F(ScriptLoopCodeTest, NativeMethodCallsFindTheObjectTheirIdNamesNow)
{
   // Sets held by their ids as whole numbers, whose ids move while the loop runs: one set's id
   // goes to the other; a newer set of one made with the first one's id (the newest of equal ids
   // is found), deleted again, and an object without the method made with it (which the
   // interpreter reports); the set deleted with nothing in its place. The messages name the ids,
   // which differ from run to run: they are compared without.
   eval("function lcShadow(%id) { lcTestNextId(%id); %s = new SimSet(); %s.add(new ScriptObject()); return "
        "%s; }"
        "function lcUnshadow(%s) { %s.deleteAllObjects(); %s.delete(); }"
        "function lcOther(%id) { lcTestNextId(%id); return new ScriptObject(); }"
        "function lcGone(%id) { %id.deleteAllObjects(); %id.delete(); }");
   const std::string sets = "%a = new SimSet(); %a.add(new ScriptObject()); %a.add(new ScriptObject()); "
                            "%b = new SimSet(); %b.add(new ScriptObject()); %p = %a | 0; %q = %b | 0; ";
   const std::string clear = " %a.deleteAllObjects(); %a.delete(); %b.deleteAllObjects(); %b.delete();";
   const std::vector<std::string> cases = {
       sets +
           "for (%i = 0; %i < 8; %i++) { %r = (%r * 10 + %p.getCount() * 3 + %q.getCount()) % 1000000000; if "
           "(%i == 3) "
           "lcTestGiveId(%a, %b); }" +
           clear,
       sets +
           "for (%i = 0; %i < 9; %i++) { %r = (%r * 10 + %p.getCount()) % 1000000000; if (%i == 2) %n = "
           "lcShadow(%p); "
           "if (%i == 4) lcUnshadow(%n); if (%i == 6) %o = lcOther(%p); } %o.delete();" +
           clear,
       sets +
           "for (%i = 0; %i < 6; %i++) { %r = (%r * 10 + %p.getCount() + isObject(%p) * 5) % 1000000000; if "
           "(%i == 2) "
           "lcGone(%p); } %a = new SimSet();" +
           clear,
   };
   auto withoutDigits = [](Lines lines)
   {
      for (std::string& line : lines)
         line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; }),
                    line.end());
      return lines;
   };
   for (const std::string& body : cases)
   {
      eval(("function loopCase() {" + body + " return %r; }").c_str());
      const Outcome plain = runCase(false);
      const Outcome fast = runCase(true);
      EXPECT_EQ(fast.result, plain.result) << body;
      EXPECT_EQ(withoutDigits(fast.lines), withoutDigits(plain.lines)) << body;
      EXPECT_GT(fast.runs, 0u) << body;
   }
}

TEST_F(ScriptLoopCodeTest, ALoopsCallsOfFunctionsThatMakeOrDeleteObjectsStayOnTheLoopCode)
{
   // The callees make objects (with fields, names, a class whose onAdd prints, a group they join),
   // delete them or print, so they run on the interpreter; the loops calling them stay on the loop
   // code, one run each. The ids are read from the first object made, so that both ways must hand
   // out the same ones in the same order.
   eval("function VqThing::onAdd(%this) { echo(\"add\" SPC %this.getName() SPC %this.w); }"
        "function vqPush(%list, %v) { %o = new ScriptObject() { kind = \"cell\"; }; %o.v = %v; "
        "%o.below = %list.top; %list.top = %o; %list.n++; return %o; }"
        "function vqNamed(%g, %i) { %o = new ScriptObject(\"VqN\" @ %i) { class = \"VqThing\"; w = %i * 2; "
        "}; %g.add(%o); return %o.getName(); }"
        "function vqFree(%o) { %o.delete(); }"
        "function vqLoud(%a, %b) { echo(\"loud\" SPC %a SPC %b); return %a - %b; }"
        "function VqThing::grow(%this, %n) { %this.w += %n; return new ScriptObject() { w = %n; }; }");
   const char* list = "%first = new ScriptObject(); %l = new ScriptObject() { n = 0; }; ";
   const char* freeList = " while (%l.top !$= \"\") { %c = %l.top; %l.top = %c.below; %c.delete(); } "
                          "%l.delete(); %first.delete();";
   const std::string bodies[] = {
       // Objects made and linked by the callee, their ids and fields read back in the loop.
       std::string(list) +
           "for (%i = 0; %i < 12; %i++) { %o = vqPush(%l, %i * 3 + %l.n); %d = %o - %first; %ids = %ids "
           "SPC %d; %b = %o.below; %s = %s + %o.v + %b.v; } %r = %ids SPC %s SPC %l.n;" +
           freeList,
       // Named objects of a class that prints as it is added, joining a group; the results as texts
       // tested and dropped.
       "%g = new SimGroup(VqGroup); for (%i = 0; %i < 6; %i++) { %n = vqNamed(%g, %i); %w = %n.w; %k = "
       "%g.getCount(); %s = %s SPC %n SPC %w SPC %k; if (vqNamed(%g, %i + 10) $= \"VqN13\") %t = %i; "
       "vqNamed(%g, %i + 30); } %r = %s SPC %t SPC %g.getCount(); %g.delete();",
       // A list taken apart, each cell deleted by the callee (and a deleted one's field read after).
       std::string(list) +
           "for (%i = 0; %i < 9; %i++) vqPush(%l, %i); while (%l.top !$= \"\") { %c = %l.top; %l.top = "
           "%c.below; %sum = %sum * 3 + %c.v; vqFree(%c); %a = isObject(%c); %gone = %gone SPC %a; } %r = "
           "%sum SPC %gone;" +
           freeList,
       // Fields' numbers as the arguments, of objects that are there or not (the loop goes back to
       // the call's first word), with results read as numbers.
       std::string(list) +
           "%c = %first; %first.v = 5; for (%i = 0; %i < 10; %i++) { %d = %d + vqLoud(%c.v - 1, %i * "
           "%c.v); %e = %e + vqLoud(%c.v, %l.n + 2) * 2; if (%i == 4) %c = \"\"; if (%i == 7) %c = %l; } "
           "%r = %d SPC %e;" +
           freeList,
       // A method of a made object's class that makes another; the object deleted and made again.
       "%a = new ScriptObject(VqM) { class = \"VqThing\"; w = 1; }; %b = new ScriptObject() { class = "
       "\"VqThing\"; w = 100; }; for (%i = 0; %i < 8; %i++) { %o = %a.grow(%i); %w = %a.w; %v = %o.w; %d = "
       "%o - %a; %s = %s SPC %w SPC %v SPC %d; %o.delete(); if (%i == 5) %a = %b; } %r = %s; %a.delete(); "
       "VqM.delete();",
   };
   std::vector<LoopCase> loops;
   for (const std::string& body : bodies)
      loops.push_back({body.c_str(), "%r"});
   // Each case's loops: the one calling (which leaves once in the second, to make a local), and the
   // loops that make or free lists.
   loops[0].runs = 2;
   loops[1].runs = 2;
   loops[2].runs = 2;
   loops[4].runs = 1;
   expectSameOutcome(loops);
}

TEST_F(ScriptLoopCodeTest, ALoopsTracedCallsOfFunctionsOnTheInterpreterMatchIt)
{
   // The trace prints each call's arguments: whole numbers handed over unwritten are written then.
   eval("function vqKeep(%a, %b, %c) { %o = new ScriptObject() { v = %a + %b; }; %v = %o.v @ %c; "
        "%o.delete(); return %v; }");
   expectSameOutcome({{"%t = \"abc\"; trace(true); for (%i = 0; %i < 5; %i++) %s = %s SPC vqKeep(%i, %i * "
                       "1000, %t); trace(false);",
                       "%s", true, 1}});
}

TEST_F(ScriptLoopCodeTest, NumbersStoredIntoFieldsInLoopsMatchTheInterpreter)
{
   // A number the loop makes stored into a field: whole numbers (large ones too), fractions,
   // values past single precision, on objects held by id and by name, none (the local names no
   // object: the interpreter makes the store, the number still on its stack), a deleted one, and a
   // static field. The first loop runs on the loop code once.
   const char* objects = "%a = new ScriptObject(VfA) { n = 1; }; %b = new ScriptObject(); ";
   const char* noObjects = " %a.delete(); if (isObject(%b)) %b.delete();";
   const std::string bodies[] = {
       std::string(objects) +
           "for (%i = 0; %i < 9; %i++) { %a.n = %i * 7 % 5; %b.f = %i / 4; %a.big = 999999999 + %i; "
           "%b.neg = -%i * 100000000; %a.g = %i * 16777217; %b.h = %a.n + %b.f; %b.k = %i * 0.1; %v = %a.n; "
           "%w = %b.f; %x = %a.big; %y = %b.neg; %z = %a.g; %h = %b.h; %k = %b.k; %r = %r SPC %v SPC %w SPC "
           "%x SPC %y SPC %z SPC %h SPC %k; }" +
           noObjects,
       // By name, then no object, then a deleted one; a static field stored from a number.
       std::string(objects) +
           "%u = \"VfA\"; for (%i = 0; %i < 8; %i++) { %u.n = %i + 0.5; %u.internalName = %i * 3; %v = %a.n; "
           "%w = %a.internalName; %s = %s SPC %v SPC %w; if (%i == 2) %u = \"VfNone\"; if (%i == 4) %u = %b; "
           "if (%i == 5) %b.delete(); } %r = %s;" +
           noObjects,
   };
   std::vector<LoopCase> loops;
   for (const std::string& body : bodies)
      loops.push_back({body.c_str(), "%r"});
   loops[0].runs = 1;
   expectSameOutcome(loops);
}

TEST_F(ScriptLoopCodeTest, ALoopsNestedCallsOfFunctionsThatMakeObjectsMatchTheInterpreter)
{
   // A function that makes an object, its result handed on to the call around it: a set's add, a
   // native reading its text, another script function. Its first call is the interpreter's (which
   // finds it never runs whole); the loop then stays on the loop code (its two runs, and the
   // loop's over the set after).
   eval("function vnMake(%i) { %o = new ScriptObject(\"VnM\" @ %i) { v = %i * 3; }; return %o; }"
        "function vnName(%i) { %o = new ScriptObject() { v = %i; }; %n = \"n\" @ %o.v; %o.delete(); return "
        "%n; "
        "}"
        "function vnTake(%o, %k) { %w = %o.v + %k; %o.delete(); return %w; }");
   const std::string bodies[] = {
       "%s = new SimSet(); for (%i = 0; %i < 10; %i++) { %s.add(vnMake(%i)); %l = %l + strlen(vnName(%i * "
       "11)); %t = %t + vnTake(vnMake(%i + 20), %i); } %r = %s.getCount() SPC %l SPC %t; %c = %s.getCount(); "
       "for (%i = 0; %i < %c; %i++) %v = %v SPC %s.getObject(%i).getName(); %r = %r SPC %v; while "
       "(%s.getCount()) %s.getObject(0).delete(); %s.delete();",
   };
   std::vector<LoopCase> loops;
   for (const std::string& body : bodies)
      loops.push_back({body.c_str(), "%r"});
   loops[0].runs = 3;
   expectSameOutcome(loops);
}

TEST_F(ScriptLoopCodeTest, ObjectsMadeAndDeletedInALoopMatchTheInterpreter)
{
   // The class's onAdd does script work: it counts, stores a field, makes and deletes an object of
   // its own, and deletes the third object it is called for, whose registration then fails (the
   // statement gives 0, as a class that does not exist does).
   eval("function VmMaker::onAdd(%this) { $vmMade++; %this.tag = \"t\" @ $vmMade; %x = new ScriptObject(); "
        "%x.delete(); if ($vmMade == 3) %this.delete(); }");
   // This one deletes the globals the loop reads and redefines the function it calls.
   eval("function VmChanger::onAdd(%this) { deleteVariables(\"$vmG*\"); $vmGMade++; eval(\"function "
        "vmRedefined() "
        "{ return 7; }\"); }");
   const std::vector<LoopCase> cases = {
       // Made without a body, fields stored after, deleted.
       {"%s = 0; for (%i = 0; %i < 12; %i++) { %o = new ScriptObject(); %o.v = %i * 2; %s = %s + %o.v; "
        "%o.delete(); }",
        "%s"},
       // A body of constant fields, with the class whose onAdd runs script and deletes one.
       {"$vmMade = 0; %s = 0; %z = 0; for (%i = 0; %i < 7; %i++) { %o = new ScriptObject() { class = "
        "\"VmMaker\"; w = \"5\"; }; if (%o == 0) %z++; else { %s = %s + %o.w + strlen(%o.tag); %o.delete(); "
        "} }",
        "%s SPC %z SPC $vmMade"},
       {"eval(\"function vmRedefined() { return 1; }\"); $vmGMade = 0; $vmGa = 5; %s = 0; for (%i = 0; %i < "
        "9; "
        "%i++) { %s = %s + $vmGa + vmRedefined(); %o = new ScriptObject() { class = \"VmChanger\"; }; %s = "
        "%s + "
        "$vmGa + $vmGMade + vmRedefined(); %o.delete(); }",
        "%s"},
       // A class that does not exist: each make gives 0 and warns.
       {"%s = 0; for (%i = 0; %i < 5; %i++) { %o = new VmNoSuchTestClass(); %s = %s + %o + 1; }", "%s"},
       // Kept in a set, deleted with it after the loop.
       {"%g = new SimSet(); for (%i = 0; %i < 9; %i++) { %o = new ScriptObject() { k = \"3\"; }; %g.add(%o); "
        "} "
        "%n = %g.getCount() SPC %g.getObject(4).k; %g.deleteAllObjects(); %g.delete();",
        "%n"},
       // Statements of other shapes stay with the interpreter inside the loop code: a name, a field
       // that is not a constant, an index, a statement in a call's arguments, objects inside one, a
       // statement inside an expression.
       {"%g = new SimSet(); for (%i = 0; %i < 6; %i++) { %o = new ScriptObject(\"VmNamed\" @ %i) { v = %i; "
        "w[%i] = \"2\"; }; %g.add(%o); %g.add(new ScriptObject() { u = %i * 3; }); %h = new SimGroup() { "
        "new ScriptObject(\"VmInner\" @ %i); }; %s = %s + %o.v + %o.w[%i] + VmInner2.getId() * 0 + "
        "%h.getCount(); %h.delete(); %t = %t + (new ScriptObject() { q = 1; }).q; } %n = %s SPC %t SPC "
        "%g.getCount() SPC VmNamed3.v; %g.deleteAllObjects(); %g.delete();",
        "%n", false},
   };
   expectSameOutcome(cases);
}

TEST_F(ScriptLoopCodeTest, ReadingMethodsOfObjectsOfSeveralClassesTakeTheLeanPath)
{
   // One call site meets objects of three classes by turns: each finds the same reading native,
   // which the lean path makes without the general find. A fourth class defines the method in
   // script, and a fifth gains it mid-loop: those calls reach the script functions.
   // The fifth class is named anew for each run.
   eval("function LcOwnClassName::getClassName(%this) { return \"own\"; }"
        "function lcMade(%i) { %c = %i < 4 ? \"LcKind\" @ %i : \"LcLate\" @ $lcLateRuns; "
        "%o = new ScriptObject() { class = %c; }; return %o; }");
   const std::string objects = "for (%k = 0; %k < 5; %k++) %o[%k] = lcMade(%k); %o[3].delete(); %o[3] = new "
                               "ScriptObject() { class = \"LcOwnClassName\"; }; ";
   const std::string clear = " for (%k = 0; %k < 5; %k++) %o[%k].delete();";
   struct Case
   {
      std::string body;
      /// The most calls the general path may make.
      U64 generalCalls;
   };
   const std::vector<Case> cases = {
       {objects +
            "for (%i = 0; %i < 30; %i++) { %x = %o[%i % 3]; %r = %r @ %x.getClassName() @ "
            "%x.isMemberOfClass(\"SimSet\") @ %x.isMemberOfClass(\"ScriptObject\"); }" +
            clear,
        12},
       {objects +
            "for (%i = 0; %i < 20; %i++) { %x = %o[%i % 5]; %r = %r @ %x.getClassName(); if (%i == 9) "
            "eval(\"function LcLate\" @ $lcLateRuns @ \"::getClassName(%this) { return \\\"late\\\"; }\"); }"
            " $lcLateRuns++;" +
            clear,
        24},
   };
   for (const Case& c : cases)
   {
      eval(("function loopCase() {" + c.body + " return %r; }").c_str());
      const Outcome plain = runCase(false);
      const U64 before = ScriptMachine::sCallStretch;
      const Outcome fast = runCase(true);
      EXPECT_EQ(fast.result, plain.result) << c.body;
      EXPECT_EQ(fast.lines, plain.lines) << c.body;
      EXPECT_GT(fast.runs, 0u) << c.body;
      EXPECT_LE(ScriptMachine::sCallStretch - before, c.generalCalls) << c.body;
   }
}

TEST_F(ScriptLoopCodeTest, ALoopsNativeResultsThatAreWholeNumbersAreKeptAsNumbers)
{
   // A native's result a loop stores into a local, or hands on to the method call around it, is
   // kept as the whole number it is (an object's id text, an integer callback's value, a float
   // that writes as a whole number), so the method call on it finds its object without reading a
   // text; other texts stay texts. Each reads as the interpreter's text does.
   const char* body =
       "%set = new SimSet(); %set.add(new ScriptObject());"
       " %set.add(new ScriptObject() { class = \"LcCounter\"; count = 3; });"
       " for (%i = 0; %i < 4; %i++) { %o = %set.getObject(%i % 2); %f = mFloor(-3.5 - %i);"
       " %c = mClamp(%i, 0, 2); %h = mClamp(%i + 0.5, 0, 9); %v = VectorAdd(%i SPC \"0 0\", \"1 0 0\");"
       " %n = %o.getClassName(); %z = mFloor(%i * 1000000000); %m = %o.isMemberOfClass(\"ScriptObject\"); }"
       " for (%i = 0; %i < 4; %i++)"
       " %t = %t @ %set.getObject(1).get() @ %o.getId() - %set.getObject(%i % 2).getId();"
       " foreach$ (%name in \"%o %f %c %h %v %n %z %m\") %k = %k SPC lcTestLocalKind(%name); %k = trim(%k);"
       " %o = %o == %set.getObject(1); %set.getObject(1).delete(); %set.getObject(0).delete(); "
       "%set.delete();";
   const char* result = "%k NL %o @ %f @ %c @ %h @ %v @ %n @ %z @ %m @ %t";
   eval(sLoopCallees);
   eval((std::string("function loopCase() {") + body + " return " + result + "; }").c_str());
   const Outcome plain = runCase(false);
   const Outcome fast = runCase(true);
   EXPECT_GT(fast.runs, 0u);
   const std::string plainValues = plain.result.substr(plain.result.find('\n'));
   EXPECT_EQ(fast.result.substr(fast.result.find('\n')), plainValues);
   EXPECT_EQ(fast.lines, plain.lines);
   EXPECT_EQ(fast.result.substr(0, fast.result.find('\n')), "whole whole whole text text text text whole");
}

TEST_F(ScriptLoopCodeTest, ALoopsCallsOfScriptMethodsByNameAreTheMethodCalls)
{
   // `%obj.call(%method, ...)` of a script method in a loop is made as the method call itself, as the
   // interpreter makes it (no call of the native): results kept, joined, read as numbers and
   // compared, the method named by a local. A native method, a missing one and a call whose result
   // another call takes still go to the native. The script methods run on the whole-function code
   // where theirs takes them (one of them prints), on objects found in a set, named by an element,
   // one deleting its object.
   eval(sLoopCallees);
   eval("function LcCounter::named(%this, %a, %b) { return %a @ \"-\" @ %b @ \"-\" @ %this.count; }"
        "function LcCounter::shout(%this, %a) { echo(\"shout\" SPC %a SPC %this.count); return %a; }"
        "function LcCounter::drop(%this, %a) { %this.delete(); return %a + 1; }");
   const std::string made = "%o = new ScriptObject(LcNamed) { class = \"LcCounter\"; count = 1; }; ";
   struct Case
   {
      std::string body;
      bool native;
      /// The calls of the fast run made on the whole-function code.
      U32 wholeRuns;
   };
   const std::string loop = made + "for (%i = 0; %i < 6; %i++) ";
   const std::string done = " %o.delete();";
   const std::string set = "%set = new SimSet(); for (%i = 0; %i < 6; %i++) %set.add(new ScriptObject() "
                           "{ class = getWord(\"LcCounter LcCounter LcBase\", %i % 3); count = %i; }); "
                           "$lcHook[0] = \"inc\"; $lcHook[1] = \"drop\"; ";
   const std::vector<Case> cases = {
       {loop + "{ %m = getWord(\"get inc\", %i % 2); %r = %o.call(%m, %i); %n += %r; }" + done + " %r = %n;",
        false, 6},
       {loop + "%s = %s @ %o.call(\"named\", %i, %i * 2) @ \",\";" + done + " %r = %s;", false, 6},
       {loop + "if (%o.call(\"inc\", 1) $= \"4\") %n++;" + done + " %r = %n;", false, 6},
       {loop + "%n += %o.call(\"get\") * 2;" + done + " %r = %n;", false, 6},
       {loop + "%s = %s @ %o.call(\"shout\", %i);" + done + " %r = %s;", false, 0},
       {loop + "%s = %s @ %o.call(\"getClassName\");" + done + " %r = %s;", true, 0},
       {loop + "%s = %s @ %o.call(\"lcMissing\", %i) @ \",\";" + done + " %r = %s;", true, 0},
       {loop + "%n += lcTwice(%o.call(\"inc\", %i));" + done + " %r = %n;", true, 12},
       // The method deletes its object, which the loop then sees gone.
       {loop + "{ %m = getWord(\"inc get inc drop get inc\", %i); if (isObject(%o)) %n += %o.call(%m, %i); "
               "else %g++; } %r = %n SPC %g;",
        false, 4},
       // Found in a set, the method by an element: LcBase objects have no drop, which the native
       // reports.
       {set + "for (%i = 0; %i < %set.getCount(); %i++) %n += %set.getObject(%i).call($lcHook[%i % 2], %i);"
              " for (%i = 0; %i < 12; %i++) { %e = %set.getObject(%i % %set.getCount()); "
              "%n += %e.call($lcHook[%i % 2], 1) + %e.count; } %r = %n SPC %set.getCount(); "
              "while (%set.getCount()) %set.getObject(0).delete(); %set.delete();",
        true, 10},
   };
   for (const Case& c : cases)
   {
      eval(("function loopCase() {" + c.body + " return %r; }").c_str());
      const Outcome plain = runCase(false);
      const U32 before = Con::callsByNameMade();
      const U32 runs = ScriptMachine::sWholeRuns;
      const Outcome fast = runCase(true);
      EXPECT_EQ(fast.result, plain.result) << c.body;
      EXPECT_EQ(fast.lines, plain.lines) << c.body;
      EXPECT_GT(fast.runs, 0u) << c.body;
      EXPECT_EQ(Con::callsByNameMade() != before, c.native) << c.body;
      EXPECT_EQ(ScriptMachine::sWholeRuns - runs, c.wholeRuns) << c.body;
   }
}

TEST_F(ScriptLoopCodeTest, NumbersMadeOfNestedCallsResultsInLoopsMatchTheInterpreter)
{
   eval("$Con::warnUndefinedVariables = true;");
   eval(sLoopCallees);
   eval("function lcPair(%a, %b) { return %a SPC %b; }"
        "function lcPrint(%a, %b, %c) { echo(\"print\" SPC %a SPC %b SPC %c); return %b; }"
        "function lcStep() { $lcStep = ($lcStep * 7 + 3) % 101; return $lcStep % 9; }");
   expectSameOutcome({
       // A native's result in number work before the call around it takes it: first, between and
       // last, integer and float work, a text test of the outer call's result; two deep (the
       // number taken by a call that is itself nested); vectors' words.
       {"%t = \"ab cde fghij\"; for (%i = 0; %i < 12; %i++) { %w = getWord(%t, %i % 3); "
        "%s = %s @ getSubStr(%t, strlen(%w) + 1, 3); %n = %n + getWord(\"3 4 5 6 7 8\", strlen(%w) * 2 - 1); "
        "%f = %f + mSqrt(mAbs(%i - 6.5) * 0.5 + 1); %c = %c + (getSubStr(%t, strlen(%w) - 1, 2) $= \"de\"); "
        "%d = %d + strlen(getSubStr(%t, 0, strlen(%w) + %i % 2)); "
        "%v = VectorScale(\"1 2 3\", getWord(\"1 2.5 -3\", %i % 3) * 2); }",
        "%s SPC %n SPC %f SPC %c SPC %d SPC %v"},
       // Script functions: a number made of a whole run's result (one that changes a global, made
       // once a turn), and a whole run's result handed on to the call around it as it is.
       {"$lcStep = 5; for (%i = 0; %i < 10; %i++) { %a = %a + lcTwice(1 + lcStep()); "
        "%p = lcPair(%i, lcHalf(%i) * 3 - 1); %q = %q + strlen(lcWord(%i)); "
        "%r = lcPair(lcHalf(%i), %i); }",
        "%a SPC %p SPC %q SPC %r SPC $lcStep", true, 1},
   });
   // The call around refused after the nested call was made (a script function that prints, a
   // native given a wrong number of arguments): the interpreter makes it with the number made of
   // the nested call's result, which is not made again; a nested call that prints.
   expectSameOutcome({
       {"for (%i = 0; %i < 6; %i++) { %r = %r + lcPrint(%i * 2, 1 + lcLoud(%i), %i + 0.5); "
        "%e = %e + strlen(\"a b\", lcLoud(%i) + 3); }",
        "%r SPC %e"},
       {"%t = \"p q\"; for (%i = 0; %i < 4; %i++) %b = lcPair(%t, lcPrint(%i, call(\"lcLoud\", %i) * 2, 1));",
        "%b"},
   });
   // A second call in the same arguments, after a local, a constant and the first one's result
   // (a native's, a whole run's nested two deep, one that prints) or in the same number work:
   // made on the loop code; refused before it is made (a native given a wrong number of
   // arguments, a function that is not there), the interpreter goes on at its first word with the frame
   // made so far and the first call is not made again.
   expectSameOutcome({
       {"$lcStep = 5; %t = \"ab cde fghij\"; for (%i = 0; %i < 10; %i++) { "
        "%a = getSubStr(getWord(%t, lcStep() % 3), 1, 1 + lcStep()); %b = %b + lcStep() * 2 + strlen(%a); "
        "%c = lcPair(getWord(%t, %i % 3), 1 + strlen(%t)); %d = getWord(%t, strlen(%c) - lcHalf(%i) - 3); }",
        "%a SPC %b SPC %c SPC %d SPC $lcStep", true, 1},
       {"for (%i = 0; %i < 6; %i++) { %h = lcPrint(lcLoud(%i), 2 + lcLoud(%i + 10), 1); "
        "%e = lcPair(getWord(\"p q\", %i % 2), %i * 2 + strlen(\"ab\", 2)); }",
        "%e SPC %h"},
       {"for (%i = 0; %i < 6; %i++) %f = lcPair(lcLoud(%i), %i * 0.5 - strlen(\"ab\", %i, 3) * 2);", "%f"},
       {"for (%i = 0; %i < 6; %i++) %g = lcPair(%i, lcLoud(%i) + lcNone(1));", "%g"},
   });
   // Later calls after numbers the words made (an integer, a float, a number of a call's result):
   // three calls that change a global, made on the loop code in their order; refused before it is
   // made (a native given a wrong number of arguments, a function that is not there), the
   // interpreter takes the numbers before it as their texts and goes on with the number work
   // begun, and the calls before it are not made again.
   expectSameOutcome({
       {"$lcStep = 5; for (%i = 0; %i < 10; %i++) { %a = lcPrint(lcStep(), 2 + lcStep(), 1 + lcStep()); "
        "%b = %b + lcPair(%i % 3, 0.5 + lcStep()) + strlen(lcPair(%i * 0.25, 1 + lcStep())); }",
        "%a SPC %b SPC $lcStep", true, 1},
       {"for (%i = 0; %i < 6; %i++) %c = lcPrint(%i * 0.5, 1 + lcLoud(%i), strlen(\"ab\", %i) + 2);", "%c"},
       {"for (%i = 0; %i < 6; %i++) %d = lcPrint(%i % 4, lcLoud(%i), 3 * (1 + lcNone(%i)));", "%d"},
       {"$lcStep = 2; for (%i = 0; %i < 6; %i++) %e = lcPrint(%i - 1, 2.5 + lcStep(), 1 + lcNone(%i));",
        "%e SPC $lcStep"},
   });
   // Two calls' results handed on as they are, a number of a call under a field's text, and a call
   // that gives a number and takes a nested call's result stay with the interpreter; a second
   // call after a number argument is taken (a native given a wrong number of arguments: handed
   // over before it is made).
   expectSameOutcome({
       {"for (%i = 0; %i < 5; %i++) %a = lcPair(strlen(%i) + 1, strlen(%i @ \"a\") + 1);", "%a", false},
       {"for (%i = 0; %i < 5; %i++) %b = getWord(\"a b c\", strlen(getWord(\"xy z\", %i % 2)) - 1);", "%b",
        false},
       {"for (%i = 0; %i < 5; %i++) %c = lcPair(getWord(\"x y\", %i % 2), getWord(\"z w\", %i % 2));", "%c",
        false},
       {"for (%i = 0; %i < 5; %i++) %d = getSubStr(\"abcdef\", %i % 3, strlen(%i) + 1, strlen(%i) + 2);",
        "%d", true},
   });
}
