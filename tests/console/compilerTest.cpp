/*
 * Checks the bytecode that the script compiler emits, together with its constant tables,
 * identifier chains, line entries and console warnings. Most tests hand a short script to code(),
 * which compiles it, disassembles the words and returns one text line per instruction;
 * expectCode() runs that over a table of script and expected listing. The remaining tests skip the
 * disassembler and look at raw words, table images or stream contents. Node memory, the string,
 * float and identifier tables and the identifier mode are shared by the whole compiler, so tests
 * that use them directly reset them first, and tests that change the mode put it back.
 */
#include "console/compiler.h"
#include "support/testPaths.h"

#include "console/dynamicTypes.h"
#include "console/scriptFrontEnd.h"
#include "core/stream/memStream.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using ScriptTest::compile;
using ScriptTest::Compiled;
using ScriptTest::disassemble;
// One entry per instruction: the opcode name, then its operands. "@n" is a jump target counted in
// code words from the start of the stream, not in instructions, so adding an operand word to an
// opcode moves each target behind it.
typedef std::vector<std::string> Lines;

namespace
{
/// The instructions of 'text' without the final OP_RETURN_STRING, names folded.
Lines code(const char* text)
{
   // EXPECT is used here rather than ASSERT because a gtest ASSERT expands to a plain return,
   // which does not compile in a function that returns a value. The emptiness test below is
   // therefore repeated as an if.
   Compiled compiled = compile(text);
   EXPECT_TRUE(compiled.parsed) << text;
   Lines lines = ScriptTest::foldNames(disassemble(compiled));
   EXPECT_FALSE(lines.empty());
   if (!lines.empty())
   {
      // Folding leaves opcode names in capitals, so this comparison works on the folded lines.
      // Removing the last line does not disturb the jump targets of the others, since a target
      // that points at the final return stays as a number, such as "@10" for an instruction that
      // is no longer listed.
      EXPECT_EQ(lines.back(), "RETURN_STRING");
      lines.pop_back();
   }
   return lines;
}

// One script and the listing it must produce. The listing leaves out the closing RETURN_STRING,
// because code() has already checked and removed it.
struct CodeCase
{
   const char* text;
   Lines code;
};

// Both sides go through foldNames(), so the tables may spell identifiers as the script does. A
// mismatch prints the script text, which is the only thing that tells one case of a table from
// another.
void expectCode(const std::vector<CodeCase>& cases)
{
   // Takes the console output of all cases in the table and is never examined. A test that cares
   // about messages makes its own capture and calls code() directly.
   VL2Test::ConsoleCapture quiet;
   for (const CodeCase& c : cases)
      EXPECT_EQ(code(c.text), ScriptTest::foldNames(c.code)) << "text: " << c.text;
}

// Reads back what was written so far: tell() must still stand at the end of the written data,
// because it gives the length. A tail shorter than four bytes is dropped, so 14 written bytes give
// three words.
std::vector<U32> streamWords(MemStream& stream)
{
   std::vector<U32> words(stream.tell() / 4);
   std::memcpy(words.data(), stream.getBuffer(), words.size() * 4);
   return words;
}
} // namespace

// An assignment evaluates its value first, then selects the target, stores, and finally drops the
// value with a ..._TO_NONE that matches the kind of the value. In "%x = %y = 1" the drop appears
// once, because the inner store leaves its value for the outer one.
TEST(ScriptCompiler, AssignmentsAndConstants)
{
   // An array element is selected by a name built as text: with %i holding 3, "%a[%i, 2]" becomes
   // "%a3_2". A text value must be put aside with STRING_ADVANCE while that name is built and
   // fetched back with STRING_DROP_REWIND; the number in "%a[1] = 2" lies on another stack and
   // needs neither. In "%x += %a[1]" the target is selected after the right side is loaded, as
   // loading the element changes the selected variable.
   expectCode({
       {"%x = 5;", {"PUSH_INT_CONST 5", "SELECT_VAR_CREATE %x", "STORE_VAR_INT", "INT_TO_NONE"}},
       // The right operand comes first, so the left one ends on top of the float stack.
       {"%x = 1.5 + 2;",
        {"PUSH_FLOAT_CONST 2", "PUSH_FLOAT_CONST 1.5", "FLOAT_ADD", "SELECT_VAR_CREATE %x", "STORE_VAR_FLOAT",
         "FLOAT_TO_NONE"}},
       // No negative literals: the variable holds a float.
       {"%x = -5;",
        {"PUSH_FLOAT_CONST 5", "FLOAT_NEG", "SELECT_VAR_CREATE %x", "STORE_VAR_FLOAT", "FLOAT_TO_NONE"}},
       {"%x = 0x80000001;",
        {"PUSH_INT_CONST 2147483649", "SELECT_VAR_CREATE %x", "STORE_VAR_INT", "INT_TO_NONE"}},
       {"$s = \"a\" @ 1 SPC 2.5;",
        {"LOAD_STRING_CONST \"a\"", "STRING_ADVANCE", "LOAD_STRING_CONST \"1\"", "STRING_REWIND",
         "STRING_ADVANCE_CHAR 32", "LOAD_STRING_CONST \"2.5\"", "STRING_REWIND", "SELECT_VAR_CREATE $s",
         "STORE_VAR_STRING", "STRING_TO_NONE"}},
       {"%x = %y;",
        {"SELECT_VAR %y", "LOAD_VAR_STRING", "SELECT_VAR_CREATE %x", "STORE_VAR_STRING", "STRING_TO_NONE"}},
       {"%x = Name;", {"LOAD_IDENT Name", "SELECT_VAR_CREATE %x", "STORE_VAR_STRING", "STRING_TO_NONE"}},
       {"%x = 'tag';",
        {"LOAD_TAGGED_STRING \"tag\"", "SELECT_VAR_CREATE %x", "STORE_VAR_STRING", "STRING_TO_NONE"}},
       {"%a[%i, 2] = \"v\";",
        {"LOAD_STRING_CONST \"v\"", "STRING_ADVANCE", "LOAD_IDENT %a", "STRING_ADVANCE", "SELECT_VAR %i",
         "LOAD_VAR_STRING", "STRING_ADVANCE_UNDERSCORE", "LOAD_STRING_CONST \"2\"", "STRING_REWIND",
         "STRING_REWIND", "SELECT_VAR_BY_STRING_CREATE", "STRING_DROP_REWIND", "STORE_VAR_STRING",
         "STRING_TO_NONE"}},
       {"%a[1] = 2;",
        {"PUSH_INT_CONST 2", "LOAD_IDENT %a", "STRING_ADVANCE", "LOAD_STRING_CONST \"1\"", "STRING_REWIND",
         "SELECT_VAR_BY_STRING_CREATE", "STORE_VAR_INT", "INT_TO_NONE"}},
       {"%x += %a[1];",
        {"LOAD_IDENT %a", "STRING_ADVANCE", "LOAD_STRING_CONST \"1\"", "STRING_REWIND",
         "SELECT_VAR_BY_STRING", "LOAD_VAR_FLOAT", "SELECT_VAR_CREATE %x", "LOAD_VAR_FLOAT", "FLOAT_ADD",
         "STORE_VAR_FLOAT", "FLOAT_TO_NONE"}},
       {"%x <<= 2;",
        {"PUSH_INT_CONST 2", "SELECT_VAR_CREATE %x", "LOAD_VAR_INT", "INT_SHIFT_LEFT", "STORE_VAR_INT",
         "INT_TO_NONE"}},
       {"%x = %y = 1;",
        {"PUSH_INT_CONST 1", "SELECT_VAR_CREATE %y", "STORE_VAR_INT", "SELECT_VAR_CREATE %x", "STORE_VAR_INT",
         "INT_TO_NONE"}},
   });
}

// The operator decides which kind its operands are requested in, and conversions appear where the
// operand yields something else. In "%a % 3 == 1" the remainder is an integer while the comparison
// takes floats, hence INT_TO_FLOAT between them; the result of the comparison is an integer again.
TEST(ScriptCompiler, Operators)
{
   // Targets can be checked by counting words: SELECT_VAR takes three (opcode and a two-word
   // identifier), LOAD_VAR_INT one, a jump two. For "%a && %b" that is 3 + 1 + 2 + 3 + 1 = 10, the
   // position of SELECT_VAR_CREATE. The KEEP jumps leave the tested value on the stack, so the
   // store finds a result on both paths.
   expectCode({
       {"%x = %a && %b;",
        {"SELECT_VAR %a", "LOAD_VAR_INT", "JUMP_IF_FALSE_KEEP @10", "SELECT_VAR %b", "LOAD_VAR_INT",
         "SELECT_VAR_CREATE %x", "STORE_VAR_INT", "INT_TO_NONE"}},
       {"%x = %a || 0;",
        {"SELECT_VAR %a", "LOAD_VAR_INT", "JUMP_IF_TRUE_KEEP @8", "PUSH_INT_CONST 0", "SELECT_VAR_CREATE %x",
         "STORE_VAR_INT", "INT_TO_NONE"}},
       {"%x = %a % 3 == 1;",
        {"PUSH_FLOAT_CONST 1", "PUSH_INT_CONST 3", "SELECT_VAR %a", "LOAD_VAR_INT", "INT_MOD", "INT_TO_FLOAT",
         "FLOAT_EQ", "SELECT_VAR_CREATE %x", "STORE_VAR_INT", "INT_TO_NONE"}},
       {"%x = %a !$= \"b\";",
        {"SELECT_VAR %a", "LOAD_VAR_STRING", "STRING_ADVANCE_NUL", "LOAD_STRING_CONST \"b\"",
         "STRING_COMPARE", "INT_NOT", "SELECT_VAR_CREATE %x", "STORE_VAR_INT", "INT_TO_NONE"}},
       {"%x = !1.5;",
        {"PUSH_FLOAT_CONST 1.5", "FLOAT_NOT", "SELECT_VAR_CREATE %x", "STORE_VAR_INT", "INT_TO_NONE"}},
       {"%x = !%a;",
        {"SELECT_VAR %a", "LOAD_VAR_INT", "INT_NOT", "SELECT_VAR_CREATE %x", "STORE_VAR_INT", "INT_TO_NONE"}},
       {"%x = ~%a;",
        {"SELECT_VAR %a", "LOAD_VAR_INT", "INT_COMPLEMENT", "SELECT_VAR_CREATE %x", "STORE_VAR_INT",
         "INT_TO_NONE"}},
       {"%x = -%a.f;",
        {"SELECT_VAR %a", "LOAD_VAR_STRING", "SELECT_OBJECT", "SELECT_FIELD f", "LOAD_FIELD_FLOAT",
         "FLOAT_NEG", "SELECT_VAR_CREATE %x", "STORE_VAR_FLOAT", "FLOAT_TO_NONE"}},
       {"%x = (%a @ %b) + 1;",
        {"PUSH_FLOAT_CONST 1", "SELECT_VAR %a", "LOAD_VAR_STRING", "STRING_ADVANCE", "SELECT_VAR %b",
         "LOAD_VAR_STRING", "STRING_REWIND", "STRING_TO_FLOAT", "FLOAT_ADD", "SELECT_VAR_CREATE %x",
         "STORE_VAR_FLOAT", "FLOAT_TO_NONE"}},
       {"%x = *%a;", {"SELECT_VAR_CREATE %x", "STORE_VAR_STRING", "STRING_TO_NONE"}},
   });
}

// With branches of one kind, a single store follows the join. With different kinds, the assignment
// is emitted once in each branch, so that each value is stored in its own kind and no conversion
// is needed.
TEST(ScriptCompiler, ConditionalBranchesOfOneKindShareItAndOthersKeepTheirOwn)
{
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(code("%x = %c ? 1 : 2;"),
             (Lines{"SELECT_VAR %c", "LOAD_VAR_FLOAT", "JUMP_IF_FLOAT_FALSE @10", "PUSH_INT_CONST 1",
                    "JUMP @12", "PUSH_INT_CONST 2", "SELECT_VAR_CREATE %x", "STORE_VAR_INT", "INT_TO_NONE"}));
   // Stored as "if (%c) %x = 1; else %x = "a";" stores them: "a" stays a text.
   EXPECT_EQ(
       code("%x = %c ? 1 : \"a\";"),
       (Lines{"SELECT_VAR %c", "LOAD_VAR_FLOAT", "JUMP_IF_FLOAT_FALSE @15", "PUSH_INT_CONST 1",
              "SELECT_VAR_CREATE %x", "STORE_VAR_INT", "INT_TO_NONE", "JUMP @22", "LOAD_STRING_CONST \"a\"",
              "SELECT_VAR_CREATE %x", "STORE_VAR_STRING", "STRING_TO_NONE"}));
   // Elsewhere the consumer's kind applies; a conditional of mixed kinds prefers text.
   EXPECT_EQ(code("%x = !(%c ? 1 : %d);"),
             (Lines{"SELECT_VAR %c", "LOAD_VAR_FLOAT", "JUMP_IF_FLOAT_FALSE @10", "PUSH_FLOAT_CONST 1",
                    "JUMP @14", "SELECT_VAR %d", "LOAD_VAR_FLOAT", "FLOAT_NOT", "SELECT_VAR_CREATE %x",
                    "STORE_VAR_INT", "INT_TO_NONE"}));
   // None of the three conditionals may warn, not even the one that mixes a number with a text.
   EXPECT_TRUE(capture.lines().empty());
}

// A text literal in a numeric place is turned into a number while compiling, so the listing holds
// a PUSH constant and no STRING_TO_ conversion. The low 32 bits explain the odd values: 1e10 - 2 *
// 4294967296 = 1410065408, while 1e30 saturates at the largest 64-bit integer, whose low word is
// 4294967295, and -1e30 at the smallest, whose low word is 0. The negated 2.9 in the last case is
// not a literal, so it is converted at run time.
TEST(ScriptCompiler, StringConstantsUsedAsNumbers)
{
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(code("%x = \"abc\" + 1;"), (Lines{"PUSH_FLOAT_CONST 1", "PUSH_FLOAT_CONST 0", "FLOAT_ADD",
                                               "SELECT_VAR_CREATE %x", "STORE_VAR_FLOAT", "FLOAT_TO_NONE"}));
   // The constant is still emitted as 0 after the warning; the message does not stop the compile.
   EXPECT_EQ(capture.lines(), (Lines{"test.cs (1): string always evaluates to 0."}));

   capture.clear();
   EXPECT_EQ(code("%x = \"TRUE\" + 1;"), (Lines{"PUSH_FLOAT_CONST 1", "PUSH_FLOAT_CONST 1", "FLOAT_ADD",
                                                "SELECT_VAR_CREATE %x", "STORE_VAR_FLOAT", "FLOAT_TO_NONE"}));
   EXPECT_TRUE(capture.lines().empty());

   // Folded to integers: truncated toward zero, NaN 0, huge values saturated, low 32 bits kept.
   expectCode({
       {"%x = 1e10 | \"2.9\";",
        {"PUSH_INT_CONST 2", "PUSH_INT_CONST 1410065408", "INT_BIT_OR", "SELECT_VAR_CREATE %x",
         "STORE_VAR_INT", "INT_TO_NONE"}},
       {"%x = 1e30 | \"-1e30\";",
        {"PUSH_INT_CONST 0", "PUSH_INT_CONST 4294967295", "INT_BIT_OR", "SELECT_VAR_CREATE %x",
         "STORE_VAR_INT", "INT_TO_NONE"}},
       {"%x = \"nan\" | \"1e40\";",
        {"PUSH_INT_CONST 4294967295", "PUSH_INT_CONST 0", "INT_BIT_OR", "SELECT_VAR_CREATE %x",
         "STORE_VAR_INT", "INT_TO_NONE"}},
       {"%x = -2.9 % 2;",
        {"PUSH_INT_CONST 2", "PUSH_FLOAT_CONST 2.9", "FLOAT_NEG", "FLOAT_TO_INT", "INT_MOD",
         "SELECT_VAR_CREATE %x", "STORE_VAR_INT", "INT_TO_NONE"}},
   });
}

// Calls the conversion directly, with the file name and line that go into the message. The words
// true and false are accepted in any mix of case, leading blanks are skipped, and trailing
// characters after a number are ignored.
TEST(ScriptCompiler, StringConstantNumber)
{
   VL2Test::ConsoleCapture capture;
   const struct
   {
      const char* text;
      F64 value;
      // The warning depends on the result, not on whether the text is a number: "0" warns although
      // it is one. "false" also gives 0 but is recognised as a word before that and stays silent.
      bool warns;
   } cases[] = {
       {"1.5x", 1.5, false}, {"true", 1, false}, {"TrUe", 1, false}, {"false", 0, false}, {"FALSE", 0, false},
       {"abc", 0, true},     {"", 0, true},      {"0", 0, true},     {" 7", 7, false},    {"0x10", 16, false},
   };
   for (const auto& c : cases)
   {
      // Without this, a message from an earlier row would satisfy contains() for a later row that
      // expects none.
      capture.clear();
      EXPECT_EQ(Compiler::stringConstantNumber(c.text, "n.cs", 4), c.value) << c.text;
      EXPECT_EQ(capture.contains("n.cs (4): string always evaluates to 0."), c.warns) << c.text;
   }
   capture.clear();
   // NaN compares unequal to itself, so EXPECT_EQ could not check this row in the table above.
   EXPECT_TRUE(std::isnan(Compiler::stringConstantNumber("nan", "n.cs", 1)));
   // A null file name turns the warning off, while the value is still 0. The empty capture checked
   // next covers this call and the NaN one.
   EXPECT_EQ(Compiler::stringConstantNumber("abc", nullptr, 1), 0);
   EXPECT_TRUE(capture.lines().empty());
}

// Rows are the kind a value has and columns the kind wanted, both in the order none, integer,
// float, string. The diagonal is OP_INVALID because equal kinds need no conversion, and the first
// row because nothing can be made from no value.
TEST(ScriptCompiler, ConversionTable)
{
   const U32 x = OP_INVALID;
   const U32 expected[4][4] = {
       {x, x, x, x},
       {OP_INT_TO_NONE, x, OP_INT_TO_FLOAT, OP_INT_TO_STRING},
       {OP_FLOAT_TO_NONE, OP_FLOAT_TO_INT, x, OP_FLOAT_TO_STRING},
       {OP_STRING_TO_NONE, OP_STRING_TO_INT, OP_STRING_TO_FLOAT, x},
   };
   for (U32 from = 0; from < 4; from++)
      for (U32 to = 0; to < 4; to++)
         EXPECT_EQ(Compiler::conversionOpcode(ValueRequest(from), ValueRequest(to)), expected[from][to]);
}

// Builds the node tree by hand and compiles it for an integer, where the joined text "1_2" has to
// be converted. The resets come before allocNode(), since the nodes live in the memory being
// reset, and setScanBuffer() supplies the file name that appears in the warning.
TEST(ScriptCompiler, CommaIndexUsedAsANumberWarns)
{
   VL2Test::ConsoleCapture capture;
   Compiler::resetNodeMemory();
   Compiler::resetTables();
   ScriptLexer::setScanBuffer("", "comma.cs");
   CommaCatExprNode* node = allocNode<CommaCatExprNode>(6);
   IntNode* one = allocNode<IntNode>(6);
   IntNode* two = allocNode<IntNode>(6);
   one->value = 1;
   two->value = 2;
   node->left = one;
   node->right = two;
   CodeStream stream;
   // Expected layout: a two-word load of "1" at 0, the underscore advance at 2, a two-word load of
   // "2" at 3, the rewind at 5 and the conversion at 6, seven words in total.
   node->compileValue(stream, ReqInt);
   U32 size = 0, lineWords = 0;
   // collect() hands over a new array that the caller must delete, hence the unique_ptr.
   std::unique_ptr<U32[]> words(stream.collect(&size, &lineWords));
   ASSERT_EQ(size, 7u);
   EXPECT_EQ(words[2], U32(OP_STRING_ADVANCE_UNDERSCORE));
   EXPECT_EQ(words[6], U32(OP_STRING_TO_INT));
   EXPECT_EQ(capture.lines(),
             (Lines{"comma.cs (6): converting comma string to a number... probably wrong."}));
}

// Checks where the jumps of each statement land. A loop tests its condition once before the body
// and again at the end, so each further round costs one conditional jump back to the body.
TEST(ScriptCompiler, Statements)
{
   // In the for case, continue goes to 29, where the step "%i++" starts, and break to 47, the
   // first word after the loop. In a foreach, FOREACH_BEGIN jumps past FOREACH_END to 26, while
   // FOREACH_NEXT and break go to FOREACH_END itself, at 25 in the first case and 12 in the
   // second. "return 5" loads the text "5", because a function result is text.
   expectCode({
       {"if (%a) f(); else g();",
        {"SELECT_VAR %a", "LOAD_VAR_FLOAT", "JUMP_IF_FLOAT_FALSE @16", "BEGIN_CALL_ARGS",
         "CALL_RESOLVE f null 0", "STRING_TO_NONE", "JUMP @24", "BEGIN_CALL_ARGS", "CALL_RESOLVE g null 0",
         "STRING_TO_NONE"}},
       {"if (%a == 1) {}",
        {"PUSH_FLOAT_CONST 1", "SELECT_VAR %a", "LOAD_VAR_FLOAT", "FLOAT_EQ", "JUMP_IF_INT_FALSE @9"}},
       // The loop condition is emitted twice, even with an empty body.
       {"while (%c) {}",
        {"SELECT_VAR %c", "LOAD_VAR_FLOAT", "JUMP_IF_FLOAT_FALSE @12", "SELECT_VAR %c", "LOAD_VAR_FLOAT",
         "JUMP_IF_FLOAT_TRUE @6"}},
       {"do {} while (%i < 3)",
        {"PUSH_FLOAT_CONST 3", "SELECT_VAR %i", "LOAD_VAR_FLOAT", "FLOAT_LT", "JUMP_IF_INT_TRUE @0"}},
       {"for (%i = 0; %i < 3; %i++) { if (%i == 1) continue; break; }",
        {"PUSH_INT_CONST 0",
         "SELECT_VAR_CREATE %i",
         "STORE_VAR_INT",
         "INT_TO_NONE",
         "PUSH_FLOAT_CONST 3",
         "SELECT_VAR %i",
         "LOAD_VAR_FLOAT",
         "FLOAT_LT",
         "JUMP_IF_INT_FALSE @47",
         "PUSH_FLOAT_CONST 1",
         "SELECT_VAR %i",
         "LOAD_VAR_FLOAT",
         "FLOAT_EQ",
         "JUMP_IF_INT_FALSE @27",
         "JUMP @29",
         "JUMP @47",
         "PUSH_FLOAT_CONST 1",
         "SELECT_VAR_CREATE %i",
         "LOAD_VAR_FLOAT",
         "FLOAT_ADD",
         "STORE_VAR_FLOAT",
         "FLOAT_TO_NONE",
         "PUSH_FLOAT_CONST 3",
         "SELECT_VAR %i",
         "LOAD_VAR_FLOAT",
         "FLOAT_LT",
         "JUMP_IF_INT_TRUE @16"}},
       {"foreach (%o in %s) f(%o);",
        {"SELECT_VAR %s", "LOAD_VAR_STRING", "FOREACH_BEGIN %o @26", "FOREACH_NEXT @25", "BEGIN_CALL_ARGS",
         "SELECT_VAR %o", "LOAD_VAR_STRING", "PUSH_ARG", "CALL_RESOLVE f null 0", "STRING_TO_NONE", "JUMP @8",
         "FOREACH_END"}},
       {"foreach$ (%w in \"a b\") break;",
        {"LOAD_STRING_CONST \"a b\"", "FOREACH_WORDS_BEGIN %w @13", "FOREACH_NEXT @12", "JUMP @12", "JUMP @6",
         "FOREACH_END"}},
       {"/// about\nf();",
        {"DOC_BLOCK \" about\n\"", "BEGIN_CALL_ARGS", "CALL_RESOLVE f null 0", "STRING_TO_NONE"}},
       {"return; return 5;", {"RETURN_EMPTY", "LOAD_STRING_CONST \"5\"", "RETURN_STRING"}},
   });
}

// Each entry is "line@word". The call f() takes eight words, 6 to 13, and the jump over the else
// branch two more, which puts g() at 16 and the while statement at 24.
TEST(ScriptCompiler, LineEntriesMapStatementsToLines)
{
   Compiled compiled = compile("if (%a)\n   f();\nelse\n   g();\nwhile (1)\n   break;\n");
   EXPECT_EQ(ScriptTest::lineEntries(compiled), (Lines{"1@0", "2@6", "4@16", "5@24", "6@28"}));
   // The line entries follow the code words.
   EXPECT_EQ(compiled.code.size(), compiled.codeSize + compiled.lineEntryWords);
}

TEST(ScriptCompiler, BreakOutsideALoopWarnsAndEmitsNothing)
{
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(code("function f()\n{\n   break;\n   continue;\n}"),
             (Lines{"DECLARE_FUNCTION f null null 3 @11 0", "RETURN_EMPTY"}));
   EXPECT_EQ(capture.lines(), (Lines{"test.cs (3): break outside of loop... ignoring.",
                                     "test.cs (4): continue outside of loop... ignoring."}));
   capture.clear();
   // With a null file name the message shows "<input>" instead.
   Compiled compiled = compile("break;", nullptr);
   EXPECT_EQ(disassemble(compiled), (Lines{"RETURN_STRING"}));
   EXPECT_EQ(capture.lines(), (Lines{"<input> (1): break outside of loop... ignoring."}));
}

// Text constants inside a function go to the function's own table and those outside to the global
// one, so "x" is stored in both. The declaration fills ten words plus two for each parameter,
// which puts the first body instruction at 14 and the end of the function at 28.
TEST(ScriptCompiler, FunctionsUseTheFunctionTables)
{
   Compiled compiled = compile("function NS::f(%a, %b) { return %a @ \"x\" @ 1.5; }\n%y = \"x\";");
   EXPECT_EQ(ScriptTest::foldNames(disassemble(compiled)),
             ScriptTest::foldNames(Lines{"DECLARE_FUNCTION f NS null 3 @28 2 %a %b", "SELECT_VAR %a",
                                         "LOAD_VAR_STRING", "STRING_ADVANCE", "LOAD_STRING_CONST \"x\"",
                                         "STRING_REWIND", "STRING_ADVANCE", "LOAD_STRING_CONST \"1.5\"",
                                         "STRING_REWIND", "RETURN_STRING", "RETURN_EMPTY",
                                         "LOAD_STRING_CONST \"x\"", "SELECT_VAR_CREATE %y",
                                         "STORE_VAR_STRING", "STRING_TO_NONE", "RETURN_STRING"}));
   // The length is passed explicitly because the image contains zero bytes. The literal is split
   // after "x\0" since "\01" would be read as one octal escape.
   EXPECT_EQ(std::string(compiled.functionStrings.begin(), compiled.functionStrings.end()),
             std::string("x\0"
                         "1.5\0",
                         6));
   // Every identifier is in the global table, whichever table was current.
   EXPECT_EQ(ScriptTest::foldNames(std::string(compiled.globalStrings.begin(), compiled.globalStrings.end())),
             std::string("%a\0%b\0f\0ns\0%y\0x\0", 16));
   EXPECT_EQ(ScriptTest::lineEntries(compiled), (Lines{"1@14", "1@27", "2@28"}));
   // compileEnd is the position of the final RETURN_STRING, a single word, so it lies one below
   // the code size.
   EXPECT_EQ(compiled.compileEnd + 1, compiled.codeSize);

   // Without statements bit 0 of the flags word is clear; a package is an identifier operand.
   EXPECT_EQ(ScriptTest::foldNames(disassemble(compile("\n\npackage P { function g() {} };"))),
             (Lines{"DECLARE_FUNCTION g null p 6 @11 0", "RETURN_EMPTY", "RETURN_STRING"}));
}

// Arguments are requested as text and pushed one at a time. The last operand of a call tells its
// form: 0 for a plain or namespace call, 1 for a method, whose object is pushed as the first
// argument, and 2 for Parent::. "%s{1}" becomes a call of getWord with the text and the index, and
// an assert without a message gets a default one.
TEST(ScriptCompiler, CallsAndAsserts)
{
   expectCode({
       {"%o.m(1);",
        {"BEGIN_CALL_ARGS", "SELECT_VAR %o", "LOAD_VAR_STRING", "PUSH_ARG", "LOAD_STRING_CONST \"1\"",
         "PUSH_ARG", "CALL m null 1", "STRING_TO_NONE"}},
       {"Parent::p(); NS::q();",
        {"BEGIN_CALL_ARGS", "CALL p Parent 2", "STRING_TO_NONE", "BEGIN_CALL_ARGS", "CALL_RESOLVE q NS 0",
         "STRING_TO_NONE"}},
       {"%x = f() + 1;",
        {"PUSH_FLOAT_CONST 1", "BEGIN_CALL_ARGS", "CALL_RESOLVE f null 0", "STRING_TO_FLOAT", "FLOAT_ADD",
         "SELECT_VAR_CREATE %x", "STORE_VAR_FLOAT", "FLOAT_TO_NONE"}},
       {"%x = %s{1};",
        {"BEGIN_CALL_ARGS", "SELECT_VAR %s", "LOAD_VAR_STRING", "PUSH_ARG", "LOAD_STRING_CONST \"1\"",
         "PUSH_ARG", "CALL_RESOLVE getWord null 0", "SELECT_VAR_CREATE %x", "STORE_VAR_STRING",
         "STRING_TO_NONE"}},
       {"assert(%x > 1, \"msg\");",
        {"PUSH_FLOAT_CONST 1", "SELECT_VAR %x", "LOAD_VAR_FLOAT", "FLOAT_GT", "CHECK_ASSERT \"msg\""}},
       {"assert(1);", {"PUSH_INT_CONST 1", "CHECK_ASSERT \"KorvexScript assert!\""}},
   });
}

// Loading the object's name uses the string buffer, so a value or index that is needed later is
// advanced over first and dropped back to afterwards, last in, first out. With "%o.f[2] = 3" the
// value goes in before the index, so the index comes out first, for SELECT_FIELD_INDEX. Numeric
// compound assignments keep their operand on a number stack and select the field once for both
// load and store.
TEST(ScriptCompiler, FieldsAndChildren)
{
   expectCode({
       // Of a braced list only the first value is stored.
       {"%obj.f = { 1, 2 };",
        {"LOAD_STRING_CONST \"1\"", "STRING_ADVANCE", "SELECT_VAR %obj", "LOAD_VAR_STRING", "SELECT_OBJECT",
         "SELECT_FIELD f", "STRING_DROP_REWIND", "STORE_FIELD_STRING", "STRING_TO_NONE"}},
       {"%o.f[2] = 3;",
        {"LOAD_STRING_CONST \"3\"", "STRING_ADVANCE", "LOAD_STRING_CONST \"2\"", "STRING_ADVANCE",
         "SELECT_VAR %o", "LOAD_VAR_STRING", "SELECT_OBJECT", "SELECT_FIELD f", "STRING_DROP_REWIND",
         "SELECT_FIELD_INDEX", "STRING_DROP_REWIND", "STORE_FIELD_STRING", "STRING_TO_NONE"}},
       {"%x = %o.f[2];",
        {"LOAD_STRING_CONST \"2\"", "STRING_ADVANCE", "SELECT_VAR %o", "LOAD_VAR_STRING", "SELECT_OBJECT",
         "SELECT_FIELD f", "STRING_DROP_REWIND", "SELECT_FIELD_INDEX", "LOAD_FIELD_STRING",
         "SELECT_VAR_CREATE %x", "STORE_VAR_STRING", "STRING_TO_NONE"}},
       {"%o.hp -= 3;",
        {"PUSH_FLOAT_CONST 3", "SELECT_VAR %o", "LOAD_VAR_STRING", "SELECT_OBJECT", "SELECT_FIELD hp",
         "LOAD_FIELD_FLOAT", "FLOAT_SUB", "STORE_FIELD_FLOAT", "FLOAT_TO_NONE"}},
       {"%o.n[1] |= 4;",
        {"PUSH_INT_CONST 4", "LOAD_STRING_CONST \"1\"", "STRING_ADVANCE", "SELECT_VAR %o", "LOAD_VAR_STRING",
         "SELECT_OBJECT", "SELECT_FIELD n", "STRING_DROP_REWIND", "SELECT_FIELD_INDEX", "LOAD_FIELD_INT",
         "INT_BIT_OR", "STORE_FIELD_INT", "INT_TO_NONE"}},
       {"%x = %o-->kid;",
        {"SELECT_VAR %o", "LOAD_VAR_STRING", "SELECT_OBJECT", "LOAD_IDENT kid",
         "SELECT_CHILD_BY_INTERNAL_NAME 1", "SELECT_VAR_CREATE %x", "STORE_VAR_INT", "INT_TO_NONE"}},
   });
}

// The constant 0 pushed first appears only for the outermost declaration. Class, name and further
// arguments are then pushed like call arguments, with an empty text when no name is given. Fields
// are set before REGISTER_OBJECT and nested objects come after it. The first number of NEW_OBJECT
// marks a datablock, the third a singleton and the last is a line.
TEST(ScriptCompiler, ObjectDeclarations)
{
   expectCode({
       {"new C(N : P, 1) { a = 2; new D(); };",
        {"PUSH_INT_CONST 0",
         "BEGIN_CALL_ARGS",
         "LOAD_IDENT C",
         "PUSH_ARG",
         "LOAD_IDENT N",
         "PUSH_ARG",
         "LOAD_STRING_CONST \"1\"",
         "PUSH_ARG",
         "NEW_OBJECT P 0 0 0 1 @57",
         "LOAD_STRING_CONST \"2\"",
         "STRING_ADVANCE",
         "SELECT_NEW_OBJECT",
         "SELECT_FIELD a",
         "STRING_DROP_REWIND",
         "STORE_FIELD_STRING",
         "STRING_TO_NONE",
         "REGISTER_OBJECT 1",
         "BEGIN_CALL_ARGS",
         "LOAD_IDENT D",
         "PUSH_ARG",
         "LOAD_STRING_CONST \"\"",
         "PUSH_ARG",
         "NEW_OBJECT \"\" 0 0 0 1 @54",
         "REGISTER_OBJECT 0",
         "CLOSE_OBJECT 0",
         "LEAVE_OBJECT",
         "CLOSE_OBJECT 1",
         "LEAVE_OBJECT",
         "INT_TO_NONE"}},
       // A multi-line declaration records its last line; a datablock keeps its id when nested.
       {"datablock D(N)\n{\n   f = 1;\n};",
        {"PUSH_INT_CONST 0", "BEGIN_CALL_ARGS", "LOAD_IDENT D", "PUSH_ARG", "LOAD_IDENT N", "PUSH_ARG",
         "NEW_OBJECT \"\" 1 0 0 4 @33", "LOAD_STRING_CONST \"1\"", "STRING_ADVANCE", "SELECT_NEW_OBJECT",
         "SELECT_FIELD f", "STRING_DROP_REWIND", "STORE_FIELD_STRING", "STRING_TO_NONE", "REGISTER_OBJECT 1",
         "CLOSE_OBJECT 1", "LEAVE_OBJECT", "INT_TO_NONE"}},
       {"%o = singleton S(I);",
        {"PUSH_INT_CONST 0", "BEGIN_CALL_ARGS", "LOAD_IDENT S", "PUSH_ARG", "LOAD_IDENT I", "PUSH_ARG",
         "NEW_OBJECT \"\" 0 0 1 1 @23", "REGISTER_OBJECT 1", "CLOSE_OBJECT 1", "LEAVE_OBJECT",
         "SELECT_VAR_CREATE %o", "STORE_VAR_INT", "INT_TO_NONE"}},
   });

   // The id of a type is not fixed here, so it is looked up and put into the expected text.
   const ConsoleBaseType* type = ConsoleBaseType::lookupByName("TypeS32");
   ASSERT_NE(type, nullptr);
   Lines typed = code("new C() { TypeS32 f = 1; };");
   // ASSERT stops the test before typed[13] could read past the end. That entry directly follows
   // STORE_FIELD_STRING: seven instructions create the object and six store the field.
   ASSERT_GE(typed.size(), 14u);
   EXPECT_EQ(typed[13], "SET_FIELD_TYPE " + std::to_string(type->typeId()));
}

// The number 7 and the literal "7" share one entry, but a tagged text never shares with a plain
// one, and "x" and "X" stay apart.
TEST(ScriptCompiler, StringTableSharesEqualTexts)
{
   Compiled compiled = compile("%a = 7 @ \"7\"; %b = 'x' @ \"x\" @ 'x' @ \"X\";");
   // Sizes add up to 3 + 2 + 3 + 7 + 2 + 2 = 19 bytes. The pieces are separate literals so that
   // "\0" followed by a digit is not read as an octal escape.
   const std::string image(compiled.globalStrings.begin(), compiled.globalStrings.end());
   // "%a", "7" (once for the number and the literal), "%b", the tagged x padded to 7 bytes, "x", "X".
   EXPECT_EQ(image, std::string("%a\0"
                                "7\0"
                                "%b\0"
                                "x\0\0\0\0\0\0"
                                "x\0"
                                "X\0",
                                19));
   // Operand 3 is the byte offset of "7", right after "%a" and its terminator. Word 2, skipped
   // here, is the STRING_ADVANCE between the two loads.
   const U32* words = compiled.code.data();
   EXPECT_EQ(words[0], U32(OP_LOAD_STRING_CONST));
   EXPECT_EQ(words[1], 3u);
   EXPECT_EQ(words[3], U32(OP_LOAD_STRING_CONST));
   EXPECT_EQ(words[4], 3u);
}

// add() returns the byte offset of the entry, so each result shows whether a text was shared or
// appended. The second argument asks for an exact match and the third marks a tagged text.
TEST(ScriptCompiler, TableMatchingRules)
{
   Compiler::resetNodeMemory();
   Compiler::resetTables();
   CompilerStringTable& table = Compiler::globalStringTable();
   EXPECT_EQ(table.add("Name", true, false), 0u);
   EXPECT_EQ(table.add("name", false, false), 0u); // ignoring case finds it
   EXPECT_EQ(table.add("name", true, false), 5u);  // exactly: a new entry
   EXPECT_EQ(table.add("NAME", false, true), 10u); // tagged entries are apart, 7 bytes at least
   // Ten characters and a terminator exceed the minimum of 7, so this entry takes 11 bytes and the
   // next one starts at 17 + 11 = 28.
   EXPECT_EQ(table.add("longer tag", true, true), 17u);
   EXPECT_EQ(table.add("Name", false, true), 10u);
   EXPECT_EQ(table.addIntText(-3), 28u);
   // Number texts are ordinary entries, so a literal with the same spelling finds the one made
   // from the number.
   EXPECT_EQ(table.add("-3", true, false), 28u);
   EXPECT_EQ(table.addFloatText(0.1), 31u);
   EXPECT_EQ(table.totalSize(), 35u); // "%.9g" of 0.1 is "0.1"

   // Float entries are numbered by index, not by byte offset.
   CompilerFloatTable& floats = Compiler::globalFloatTable();
   EXPECT_EQ(floats.add(1.5), 0u);
   EXPECT_EQ(floats.add(2), 1u);
   EXPECT_EQ(floats.add(1.5), 0u);
   EXPECT_EQ(floats.add(std::nan("")), 2u);
   EXPECT_EQ(floats.add(std::nan("")), 3u); // NaN never equals anything
   EXPECT_EQ(floats.count(), 4u);
}

// The string table is written as its size in bytes followed by the image: 3 bytes for "ab" and 7
// for the tagged text make 10. The float table starts with the number of values instead.
TEST(ScriptCompiler, TablesWriteTheirFileForm)
{
   Compiler::resetNodeMemory();
   Compiler::resetTables();
   Compiler::globalStringTable().add("ab", true, false);
   Compiler::globalStringTable().add("t", true, true);
   MemStream strings(64, true, true);
   Compiler::globalStringTable().write(strings);
   ASSERT_EQ(strings.tell(), 4u + 10u);
   const char* bytes = static_cast<const char*>(strings.getBuffer());
   EXPECT_EQ(streamWords(strings)[0], 10u);
   EXPECT_EQ(std::string(bytes + 4, 10), std::string("ab\0t\0\0\0\0\0\0", 10));
   // build() returns the same image without the size word, in an array the caller deletes.
   std::unique_ptr<char[]> image(Compiler::globalStringTable().build());
   EXPECT_EQ(std::memcmp(image.get(), bytes + 4, 10), 0);

   Compiler::globalFloatTable().add(0.5);
   Compiler::globalFloatTable().add(-2);
   MemStream floats(64, true, true);
   Compiler::globalFloatTable().write(floats);
   ASSERT_EQ(floats.tell(), 4u + 16u);
   F64 values[2];
   // The values start four bytes into the buffer, which need not be aligned for an F64, so they
   // are copied out instead of being read through a cast pointer.
   std::memcpy(values, static_cast<const char*>(floats.getBuffer()) + 4, 16);
   EXPECT_EQ(streamWords(floats)[0], 2u);
   EXPECT_EQ(values[0], 0.5);
   EXPECT_EQ(values[1], -2);
}

TEST(ScriptCompiler, IdentifierTableChainsUsesByText)
{
   Compiler::resetNodeMemory();
   Compiler::resetTables();
   CompilerIdentTable& idents = Compiler::identTable();
   // Texts that differ only in case share a chain; chains are written newest first, each with its
   // first use and then the others newest first.
   idents.addUse("Foo", 10);
   idents.addUse("foo", 20);
   idents.addUse("bar", 30);
   idents.addUse("FOO", 40);
   EXPECT_EQ(idents.chainCount(), 2u);
   MemStream stream(64, true, true);
   idents.write(stream);
   // Reads as 2 chains; then text offset 4 ("bar"), 1 use, at 30; then text offset 0 ("Foo"), 3
   // uses: first 10, then 40 and 20. Spelling comes from the first use, which is why the offset of
   // "Foo" stands for all three.
   EXPECT_EQ(streamWords(stream), (std::vector<U32>{2, 4, 1, 30, 0, 3, 10, 40, 20}));
}

// In this mode an identifier operand still takes its two words, but they are zero and their
// position goes into the identifier table. Here the operands begin at words 3, 8 and 11.
TEST(ScriptCompiler, RecordedIdentifiersLeaveZerosInTheCode)
{
   Compiled compiled = compile("%x = 1;\n%x = Obj;", "rec.cs", Compiler::RecordIdentUses);
   // PUSH_INT_CONST 1, SELECT_VAR_CREATE %x ..., then LOAD_IDENT Obj, SELECT_VAR_CREATE %x ...
   EXPECT_EQ(std::vector<U32>(compiled.code.begin(), compiled.code.begin() + compiled.codeSize),
             (std::vector<U32>{OP_PUSH_INT_CONST, 1, OP_SELECT_VAR_CREATE, 0, 0, OP_STORE_VAR_INT,
                               OP_INT_TO_NONE, OP_LOAD_IDENT, 0, 0, OP_SELECT_VAR_CREATE, 0, 0,
                               OP_STORE_VAR_STRING, OP_STRING_TO_NONE, OP_RETURN_STRING}));
   // The table has to be written out before anything else is compiled, because it is shared and
   // not part of the Compiled result.
   MemStream stream(64, true, true);
   Compiler::identTable().write(stream);
   // "%x" at offset 0 (uses at 3 and 11), "Obj" at offset 3 (use at 8).
   EXPECT_EQ(streamWords(stream), (std::vector<U32>{2, 3, 1, 8, 0, 2, 3, 11}));
   // The mode is a compiler-wide setting, so it is put back for whatever compiles next.
   Compiler::setIdentMode(Compiler::WriteIdentAddresses);
}

// Compiles one script twice and compares code, line entries, identifier uses and global strings.
// The results can only match if the second compile starts from empty tables; leftovers would shift
// offsets or lengthen chains.
TEST(ScriptCompiler, CompiledOutputIsDeterministic)
{
   std::ifstream file(VL2Test::fixturePath("/console/scripts/lang_basics.cs"), std::ios::binary);
   std::stringstream text;
   text << file.rdbuf();
   const std::string source = text.str();

   VL2Test::ConsoleCapture quiet;
   // Recording mode keeps identifier addresses out of the words. The identifier table is appended
   // to the code, so a difference in the recorded uses fails the comparison too.
   auto compileToFileForm = [&source]()
   {
      Compiled compiled = compile(source.c_str(), "lang_basics.cs", Compiler::RecordIdentUses);
      MemStream idents(256, true, true);
      Compiler::identTable().write(idents);
      std::vector<U32> words = compiled.code;
      std::vector<U32> identWords = streamWords(idents);
      words.insert(words.end(), identWords.begin(), identWords.end());
      return std::make_pair(words, compiled.globalStrings);
   };
   auto first = compileToFileForm();
   auto second = compileToFileForm();
   Compiler::setIdentMode(Compiler::WriteIdentAddresses);
   // Guards against an unread fixture: an empty source would compile twice to the same single
   // return and pass the comparison below.
   EXPECT_GT(first.first.size(), 100u);
   EXPECT_EQ(first, second);
}

// A comment alone produces no statement, so there is no line entry either, and the closing return
// sits at word 0.
TEST(ScriptCompiler, EmptyProgramIsOneReturn)
{
   Compiled compiled = compile("// nothing\n");
   EXPECT_EQ(compiled.codeSize, 1u);
   EXPECT_EQ(compiled.lineEntryWords, 0u);
   EXPECT_EQ(compiled.compileEnd, 0u);
   EXPECT_EQ(compiled.code, (std::vector<U32>{OP_RETURN_STRING}));
}

// The second pass repeats everything on the same stream and must give the same result, which holds
// only if reset() discards the words and line entries of the first.
TEST(ScriptCompiler, CodeStreamCollectsChunksPatchesAndLines)
{
   CodeStream stream;
   for (int pass = 0; pass < 2; pass++)
   {
      stream.reset();
      const U32 count = 10000; // several chunks
      for (U32 i = 0; i < count; i++)
      {
         if (i % 1000 == 0)
            stream.addLineEntry(S32(i / 1000 + 1));
         stream.emit(i);
      }
      // emitPlaceholder() reserves one word and returns its position, here 10000, for a value
      // known only later. patch() also reaches words that were emitted long before, such as 5000.
      const U32 hole = stream.emitPlaceholder();
      stream.patch(hole, 77);
      stream.patch(5000, 99);
      U32 size = 0, lineWords = 0;
      std::unique_ptr<U32[]> words(stream.collect(&size, &lineWords));
      ASSERT_EQ(size, count + 1);
      // Ten entries of two words each, line and then position. They follow the code, so entry 0 is
      // at size and entry 9 at size + 18.
      ASSERT_EQ(lineWords, 20u);
      EXPECT_EQ(words[4096], 4096u);
      EXPECT_EQ(words[5000], 99u);
      EXPECT_EQ(words[9999], 9999u);
      EXPECT_EQ(words[count], 77u);
      EXPECT_EQ(words[size + 0], 1u);
      EXPECT_EQ(words[size + 1], 0u);
      EXPECT_EQ(words[size + 18], 10u);
      EXPECT_EQ(words[size + 19], 9000u);
   }
}
