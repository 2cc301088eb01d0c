/*
 * Feeds short script texts to the parser and checks the trees, result codes, error flag and
 * console messages that come back. Accepted texts mostly go through expectTrees, which compares a
 * prefix-form rendering, so a case shows grouping and rewrites directly. Tests on lines, file
 * names or shared nodes walk the nodes instead. The result code and ScriptLexer::syntaxError are
 * separate signals: a lexer error can set the flag while the parse is still accepted.
 */
#include "console/scriptGrammar.h"
#include "support/testPaths.h"

#include "console/dynamicTypes.h"
#include "console/scriptFrontEnd.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

using ScriptTest::parseTree;

namespace
{
// One script text and its tree. Operators come first inside parentheses, and a float literal
// carries an f, so 1.5 prints as f1.5 and the integer 1 as 1.
struct TreeCase
{
   const char* text;
   const char* tree;
};

// The expected tree goes through foldNames because names are interned without case: the parser may
// return the spelling the process saw first instead of the one in the case.
void expectTrees(const std::vector<TreeCase>& cases)
{
   VL2Test::ConsoleCapture quiet;
   for (const TreeCase& c : cases)
      EXPECT_EQ(parseTree(c.text), ScriptTest::foldNames(c.tree)) << "text: " << c.text;
}

// Binary mode keeps line endings as stored, which matters where error excerpts are compared
// exactly. A file that cannot be opened gives an empty string.
std::string readFixture(const char* name)
{
   std::ifstream file(VL2Test::fixturePath("/console/scripts/") + name, std::ios::binary);
   std::stringstream contents;
   contents << file.rdbuf();
   return contents.str();
}

/// The id of the console type TypeS32, which the tests use as a type name.
S32 typeS32Id()
{
   const ConsoleBaseType* type = ConsoleBaseType::lookupByName("TypeS32");
   // Callers assert that the result is at least 0; with the type unregistered, the word would scan
   // as an identifier and their cases would test another rule.
   return type ? type->typeId() : -1;
}
} // namespace

// The loosest operator ends up outermost: 1 << 2 + 3 @ 4 gives (@ (<< 1 (+ 2 3)) 4). Unlike in C,
// the conditional groups to the left, so a ? b : c ? d : e means (a ? b : c) ? d : e. An inner
// assignment takes just the variable beside it: 1 + %a = 2 + 3 means 1 + (%a = (2 + 3)).
TEST(ScriptGrammar, PrecedenceAndAssociativity)
{
   expectTrees({
       {"%x = 1 + 2 * 3;", "(= %x (+ 1 (* 2 3)))"},
       {"%x = 1 - 2 - 3;", "(= %x (- (- 1 2) 3))"},
       {"%x = 7 % 3 * 2 / 4;", "(= %x (/ (* (% 7 3) 2) 4))"},
       {"%x = 1 + 2 @ 3;", "(= %x (@ (+ 1 2) 3))"},
       {"%x = 1 @ 2 == 12;", "(= %x (== (@ 1 2) 12))"},
       {"%x = %a & %b == %c;", "(= %x (& %a (== %b %c)))"},
       {"%x = %a || %b && %c | %d ^ %e & %f;", "(= %x (|| %a (&& %b (| %c (^ %d (& %e %f))))))"},
       {"%x = 1 < 2 == 3 >= 4;", "(= %x (== (< 1 2) (>= 3 4)))"},
       {"%x = 1 << 2 + 3 @ 4;", "(= %x (@ (<< 1 (+ 2 3)) 4))"},
       {"%x = \"A\" $= \"a\" SPC \"B\";", "(= %x (SPC ($= \"A\" \"a\") \"B\"))"},
       {"%x = %a !$= %b TAB %c NL %d;", "(= %x (NL (TAB (!$= %a %b) %c) %d))"},
       {"%x = a ? b : c ? d : e;", "(= %x (? (? a b c) d e))"},
       {"%x = a || b ? c + 1 : d || e;", "(= %x (? (|| a b) (+ c 1) (|| d e)))"},
       {"%x = a ? b ? c : d : e;", "(= %x (? a (? b c d) e))"},
       {"%x = -5;", "(= %x (neg 5))"},
       {"%x = -%a.b * !%c - ~%d;", "(= %x (- (* (neg (. %a b)) (! %c)) (~ %d)))"},
       {"%x = - -*%y;", "(= %x (neg (neg (deref %y))))"},
       {"%x = 1 + %a = 2 + 3;", "(= %x (+ 1 (= %a (+ 2 3))))"},
       {"%a = %b = %c;", "(= %a (= %b %c))"},
       {"%a = %b ? 1 : 2;", "(= %a (? %b 1 2))"},
       {"%x = a ? b : %c = d ? e : f;", "(= %x (? a b (= %c (? d e f))))"},
       {"%x = (1 + 2) * 3;", "(= %x (* (+ 1 2) 3))"},
       {"%x = 1.5 + .5;", "(= %x (+ f1.5 f0.5))"},
   });
}

// Short forms are rewritten while parsing. Reading %s{2} becomes a getWord call, and writing it
// assigns the result of setWord to the whole of %s. %x++ becomes += with the float 1. Indices in
// [1, 2] are joined by a comma node, but the values in {1, 2, 3} stay separate. An assert without
// a message gets a default one.
TEST(ScriptGrammar, VariablesFieldsAndCalls)
{
   expectTrees({
       {"%a[1, 2] = %b[%i];", "(= %a[(, 1 2)] %b[%i])"},
       {"$x = %s{2};", "(= $x (call getWord %s 2))"},
       {"%s{2} = %v;", "(= %s (call setWord %s 2 %v))"},
       {"%s{2} += 1;", "(+= %s (call setWord %s 2 1))"},
       {"%s{%i, 1}--;", "(-= %s (call setWord %s (, %i 1) f1))"},
       {"%x++; %x--; %x[1] -= 2;", "(+= %x f1) (-= %x f1) (-= %x[1] 2)"},
       {"%x *= 2; %x /= 2; %x %= 2; %x &= 2; %x |= 2; %x ^= 2; %x <<= 2; %x >>= 2;",
        "(*= %x 2) (/= %x 2) (%= %x 2) (&= %x 2) (|= %x 2) (^= %x 2) (<<= %x 2) (>>= %x 2)"},
       {"%o.f = 1;", "(.= %o f 1)"},
       {"%o.f[1] = 2;", "(.= %o f[1] 2)"},
       {"%o.f = {1, 2, 3};", "(.= %o f 1 2 3)"},
       {"%o.a.b = %p.c[1].d;", "(.= (. %o a) b (. (. %p c[1]) d))"},
       {"%o.f++; %o.f[2] += 3;", "(.+= %o f f1) (.+= %o f[2] 3)"},
       {"%x = %o->child-->deep;", "(= %x (--> (-> %o child) deep))"},
       {"%x = %o->(\"a\" @ %b).f;", "(= %x (. (-> %o (@ \"a\" %b)) f))"},
       {"f(); f(1, \"two\", 'three');", "(call f) (call f 1 \"two\" 'three')"},
       {"NS::f(1); Parent::f(%a); parent::g();", "(call NS::f 1) (parent Parent::f %a) (parent Parent::g)"},
       {"%o.m(1, 2); Hero1.hurt(30).x.y();", "(method m %o 1 2) (method y (. (method hurt Hero1 30) x))"},
       {"f().g = 2;", "(.= (call f) g 2)"},
       {"(%a).m();", "(method m %a)"},
       {"assert(%x); assert(%x > 1, \"too small\");",
        "(assert %x \"KorvexScript assert!\") (assert (> %x 1) \"too small\")"},
       {"%x = break;", "(= %x break)"},
       {"break.m();", "(method m break)"},
   });
}

// An else belongs to the nearest if, and an empty else prints like none. A missing for condition
// becomes the integer 1, so the loop keeps running, while a missing start or step stays null. A do
// loop ends at its closing parenthesis.
TEST(ScriptGrammar, ControlStatements)
{
   expectTrees({
       {"if (%a) f();", "(if %a ((call f)))"},
       {"if (%a) { f(); g(); } else h();", "(if %a ((call f) (call g)) ((call h)))"},
       {"if (%a) if (%b) f(); else g();", "(if %a ((if %b ((call f)) ((call g)))))"},
       {"if (%a) {} else {}", "(if %a ())"},
       {"while (%i < 3) %i++;", "(loop null (< %i 3) null ((+= %i f1)))"},
       {"do { f(); } while (%x)", "(do null %x null ((call f)))"},
       {"for (%i = 0; %i < 3; %i++) f();", "(loop (= %i 0) (< %i 3) (+= %i f1) ((call f)))"},
       {"for (;;) break;", "(loop null 1 null (break))"},
       {"for (%i = 0;;) continue;", "(loop (= %i 0) 1 null (continue))"},
       {"for (; %c;) {}", "(loop null %c null ())"},
       {"for (;; %i++) {}", "(loop null 1 (+= %i f1) ())"},
       {"for (5; 6; 7) {}", "(loop 5 6 7 ())"},
       {"foreach (%o in %set) f(%o);", "(foreach %o %set ((call f %o)))"},
       {"foreach$ (%w in \"a b\") {}", "(foreach$ %w \"a b\" ())"},
       {"return; return 1 + 2;", "(return) (return (+ 1 2))"},
       {"break; continue;", "break continue"},
   });
}

// The cases become nested ifs, with the next case or the default in the else part. A list joined
// by or nests to the right, as in a || (b || c). Nothing falls through: an empty case 1 gives an
// if with an empty body, and case 2 stays in its else.
TEST(ScriptGrammar, SwitchBecomesAnIfChain)
{
   expectTrees({
       {"switch (%x) { case 1: f(); case 2 or 3: g(); default: h(); }",
        "(if (== %x 1) ((call f)) ((if (|| (== %x 2) (== %x 3)) ((call g)) ((call h)))))"},
       {"switch$ (%s) { case \"a\" or \"b\" or \"c\": }",
        "(if (|| ($= %s \"a\") (|| ($= %s \"b\") ($= %s \"c\"))) ())"},
       {"switch (f()) { case 1: case 2: %x = 1; }",
        "(if (== (call f) 1) () ((if (== (call f) 2) ((= %x 1)))))"},
       {"switch (%x) { case %a ? 1 : 2: f(); }", "(if (== %x (? %a 1 2)) ((call f)))"},
   });

   // All comparisons share the one switch expression, and take its line.
   StmtNode* list = ScriptTest::parse("switch (%x\n) {\ncase 1: case 2 or 3: }");
   auto* first = dynamic_cast<IfStmtNode*>(list);
   ASSERT_NE(first, nullptr);
   auto* second = dynamic_cast<IfStmtNode*>(first->elseStatements);
   ASSERT_NE(second, nullptr);
   auto* either = static_cast<BinaryExprNode*>(second->condition);
   // Compares pointers because a copied switch expression would render the same. A pass that
   // alters this node through one comparison alters it for the other too.
   EXPECT_EQ(static_cast<BinaryExprNode*>(first->condition)->left,
             static_cast<BinaryExprNode*>(either->left)->left);
   EXPECT_EQ(either->line, 1);
   EXPECT_EQ(first->line, 3);
   // Set here on the if whose else part holds the next case, and clear on the last one.
   EXPECT_TRUE(first->caseChain);
   EXPECT_FALSE(second->caseChain);
}

// A package's functions are listed side by side at the top level, tagged with its name as [P]. A
// doc comment is a statement of its own and keeps its line break.
TEST(ScriptGrammar, FunctionsAndPackages)
{
   expectTrees({
       {"function f() {}", "(function f () ())"},
       {"function f(%a, %b) { return %a; }", "(function f (%a %b) ((return %a)))"},
       {"function NS::m(%this) {\n/// doc\n f(); }", "(function NS::m (%this) ((doc \" doc\n\") (call f)))"},
       {"package P { function f() {} function N::g() {} };",
        "(function f [P] () ()) (function N::g [P] () ())"},
       {"/// top\nf();", "(doc \" top\n\") (call f)"},
   });
}

// A name left out prints as "", and absent arguments, fields or children are omitted from the
// tree. A field may start with a type name, and the keyword datablock also works as a field name.
TEST(ScriptGrammar, ObjectDeclarations)
{
   ASSERT_GE(typeS32Id(), 0);
   expectTrees({
       {"new C();", "(new C \"\")"},
       {"new C(N);", "(new C N)"},
       {"%o = new C(\"n\" @ %i : Proto, 1, %b) { a = 1; b[2] = 3; TypeS32 c = 4; datablock = D; };",
        "(= %o (new C (@ \"n\" %i) :Proto (args 1 %b) (fields (.= a 1) (.= b[2] 3) (.= TypeS32 c 4) (.= "
        "datablock "
        "D))))"},
       {"new (%cls)([Inner]) { new D() { x = 1; }; singleton E(S); };",
        "(new %cls [Inner] (objects (new D \"\" (fields (.= x 1))) (singleton E S)))"},
       {"new C([]); new C(, 1); new C(: P);", "(new C [\"\"]) (new C \"\" (args 1)) (new C \"\" :P)"},
       {"new C(%a ? A : B);", "(new C (? %a A B))"},
       {"datablock D(N : P) { f = 1; };", "(datablock D N :P (fields (.= f 1)))"},
       {"datablock D(N) {};", "(datablock D N)"},
       {"datablock D(N) { TypeS32 f[1] = 2; g[%i, 2] = 3; };",
        "(datablock D N (fields (.= TypeS32 f[1] 2) (.= g[(, %i 2)] 3)))"},
       {"new C().m();", "(method m (new C \"\"))"},
   });
}

// A bare value is no statement, so 5; and %x; fail. Other texts pin order and endings: default
// comes last and needs a case before it, fields may not follow child objects, and a package needs
// a semicolon after its closing brace.
TEST(ScriptGrammar, SyntaxErrors)
{
   ASSERT_GE(typeS32Id(), 0);
   const char* errors[] = {
       "5;",
       "%x;",
       ";",
       "{}",
       "{ f(); }",
       "(f());",
       "(%x = 1);",
       "%x{2};",
       "%o.f;",
       "f() + 1;",
       "-f();",
       "namespace;",
       "function f() { namespace(); }",
       "%x = TypeS32;",
       "TypeS32();",
       "new TypeS32();",
       "%o.TypeS32 = 1;",
       "new C() { f = TypeS32; };",
       "package P {\n/// doc\nfunction f() {} };",
       "package P { };",
       "package P { function f() {} }",
       "function f() { function g() {} }",
       "new C() { new D(); x = 1; };",
       "new C() { x = 1 };",
       "datablock D(N) { new E(); };",
       "datablock D() {};",
       "datablock D(N) {}",
       "singleton C([x]);",
       "switch (1) { default: f(); }",
       "switch (1) { case 1: f(); default: g(); case 2: h(); }",
       "switch (1) { }",
       "%x = $0a;",
       "%x = 1 # 2;",
       "echo(\"\\xZZ\");",
       "a::b;",
       "%x = {1, 2};",
       "%o.f = {};",
       "if %x f();",
       "for (%i = 0; %i < 1) {}",
       "foreach (x in %s) {}",
       "assert(%x, 'tagged');",
       "f(1,);",
       "return",
       "%x = 1",
       "new C()",
       "%x = f(;",
       "%x = a ? b;",
   };
   VL2Test::ConsoleCapture capture;
   for (const char* text : errors)
   {
      capture.clear();
      S32 result = -1;
      // Each text is one declaration that fails, so nothing is listed.
      EXPECT_EQ(ScriptTest::parse(text, "err.cs", &result), nullptr) << text;
      EXPECT_EQ(result, ScriptGrammar::ParseSyntaxError) << text;
      EXPECT_TRUE(ScriptLexer::syntaxError) << text;
      // Stops here when nothing was printed, since front() needs at least one line.
      ASSERT_FALSE(capture.lines().empty()) << text;
      EXPECT_EQ(capture.lines().front().rfind("err.cs Line: ", 0), 0u) << text;
      EXPECT_NE(capture.lines().front().find(" - parse error"), std::string::npos) << text;
   }
}

TEST(ScriptGrammar, AcceptedEdgeTexts)
{
   expectTrees({
       {"", ""},
       {"// only a comment\n", ""},
       // A string with a bad escape ends the input; what came before stands.
       {"f(); \"\\xZZ\" g();", "(call f)"},
       {"%x = \"ab\" @ 'cd';", "(= %x (@ \"ab\" 'cd'))"},
   });
}

TEST(ScriptGrammar, OnlyTheFirstErrorIsReportedAndEarlierDeclarationsStayListed)
{
   VL2Test::ConsoleCapture capture;
   S32 result = -1;
   StmtNode* list = ScriptTest::parse("f();\ng();\n5;\n6;\n", "two.cs", &result);
   EXPECT_TRUE(ScriptLexer::syntaxError);
   EXPECT_EQ(ScriptTest::chainText(list), ScriptTest::foldNames("(call f) (call g)"));
   EXPECT_EQ(result, ScriptGrammar::ParseSyntaxError);
   EXPECT_EQ(capture.lines().front(), "two.cs Line: 3 - parse error");
   U32 errors = 0;
   for (const std::string& line : capture.lines())
      errors += line.find("parse error") != std::string::npos;
   EXPECT_EQ(errors, 1u);
}

// The loop is already complete and listed when the semicolon is read, and a lone semicolon is no
// statement.
TEST(ScriptGrammar, ASemicolonAfterADoLoopIsTheErrorAfterIt)
{
   VL2Test::ConsoleCapture capture;
   S32 result = -1;
   StmtNode* list = ScriptTest::parse("do { f(); } while (1);", "err.cs", &result);
   EXPECT_EQ(result, ScriptGrammar::ParseSyntaxError);
   EXPECT_TRUE(ScriptLexer::syntaxError);
   EXPECT_EQ(ScriptTest::chainText(list), ScriptTest::foldNames("(do null 1 null ((call f)))"));
   ASSERT_FALSE(capture.lines().empty());
   EXPECT_EQ(capture.lines().front(), "err.cs Line: 1 - parse error");
}

// To the grammar, an unclosed block comment is simply the end of the input. The parse is accepted
// with f() in the list, and just the flag shows that something went wrong.
TEST(ScriptGrammar, LexerErrorsSetTheFlagAfterTheDeclarationsBeforeThem)
{
   VL2Test::ConsoleCapture capture;
   S32 result = -1;
   EXPECT_EQ(ScriptTest::chainText(ScriptTest::parse("f();\n/* open", "c.cs", &result)),
             ScriptTest::foldNames("(call f)"));
   EXPECT_EQ(result, ScriptGrammar::ParseAccepted);
   EXPECT_TRUE(ScriptLexer::syntaxError);
}

TEST(ScriptGrammar, DeepNestingIsAStackOverflowNotACrash)
{
   VL2Test::ConsoleCapture capture;
   // The stack limit must lie between this depth, which has to overflow, and the 200 parentheses
   // below, which have to fit.
   const U32 depth = 5000;
   std::string text = "%x = " + std::string(depth, '(') + "1" + std::string(depth, ')') + ";";
   S32 result = -1;
   EXPECT_EQ(ScriptTest::parse(text.c_str(), "deep.cs", &result), nullptr);
   EXPECT_EQ(result, ScriptGrammar::ParseStackOverflow);
   EXPECT_TRUE(capture.contains("deep.cs Line: 1 - parser stack overflow"));

   // The chain looks flat but nests: each later if sits in the else part of the one before, so it
   // fills the stack as parentheses do.
   std::string elseChain = "if (%a) f();";
   for (U32 i = 0; i < 2000; i++)
      elseChain += " else if (%a) f();";
   EXPECT_EQ(ScriptTest::parse(elseChain.c_str(), "deep.cs", &result), nullptr);
   EXPECT_EQ(result, ScriptGrammar::ParseStackOverflow);

   // Nesting that real scripts use is far from the limit.
   std::string nested = "%x = " + std::string(200, '(') + "1" + std::string(200, ')') + ";";
   EXPECT_NE(ScriptTest::parse(nested.c_str(), "deep.cs", &result), nullptr);
   EXPECT_EQ(result, ScriptGrammar::ParseAccepted);
}

TEST(ScriptGrammar, NodesRecordTheirLinesAndFile)
{
   StmtNode* list =
       ScriptTest::parse("%x =\n1\n+\n2;\nnew C(N)\n{\n   a = 1;\n}\n;\nf(new D()\n);", "lines.cs");
   auto* assign = dynamic_cast<AssignExprNode*>(list);
   ASSERT_NE(assign, nullptr);
   EXPECT_EQ(assign->line, 1);
   EXPECT_EQ(assign->value->line, 2); // a binary operator takes its left operand's line
   EXPECT_STREQ(assign->fileName, "lines.cs");

   // A declaration records the line where it ends: its closing token or the ';' right after it.
   auto* object = dynamic_cast<ObjectDeclNode*>(assign->next);
   ASSERT_NE(object, nullptr);
   EXPECT_EQ(object->line, 5);
   EXPECT_EQ(object->declarationLine, 9);
   EXPECT_EQ(object->fields->line, 7);

   auto* call = dynamic_cast<FuncCallExprNode*>(object->next);
   ASSERT_NE(call, nullptr);
   EXPECT_EQ(static_cast<ObjectDeclNode*>(call->arguments)->declarationLine, 10);

   list = ScriptTest::parse("%x = 1;", nullptr);
   EXPECT_EQ(list->fileName, nullptr);
}

TEST(ScriptGrammar, EmptyObjectNameTakesTheCurrentLine)
{
   StmtNode* list = ScriptTest::parse("new C(\n\n);");
   auto* object = dynamic_cast<ObjectDeclNode*>(list);
   ASSERT_NE(object, nullptr);
   EXPECT_EQ(object->objectName->line, 3);
}

TEST(ScriptGrammar, AcceptanceScriptsParse)
{
   for (const char* name : {"lang_basics.cs", "lang_objects.cs", "lang_errors.cs"})
   {
      std::string text = readFixture(name);
      // An unreadable fixture gives an empty string; stopping here keeps that from looking like a
      // grammar error.
      ASSERT_FALSE(text.empty()) << name;
      S32 result = -1;
      EXPECT_NE(ScriptTest::parse(text.c_str(), name, &result), nullptr) << name;
      EXPECT_EQ(result, ScriptGrammar::ParseAccepted) << name;
      EXPECT_FALSE(ScriptLexer::syntaxError) << name;
   }
}

TEST(ScriptGrammar, SyntaxErrorReportOfTheAcceptanceScript)
{
   VL2Test::ConsoleCapture capture;
   ScriptTest::ScriptErrorVariables variables;
   std::string text = readFixture("lang_syntax.cs");
   EXPECT_EQ(ScriptTest::chainText(ScriptTest::parse(text.c_str(), "tests/scripts/lang_syntax.cs")),
             ScriptTest::foldNames("(call echo \"never printed\")"));
   EXPECT_EQ(capture.lines(),
             ScriptTest::errorReportLines(
                 "tests/scripts/lang_syntax.cs", 2, "parse error",
                 "echo(\"never printed\");\n%x = 1 +;\n##e##cho(\"never printed either\");\n"));
   EXPECT_EQ(variables.get("$ScriptError"), "tests/scripts/lang_syntax.cs Line: 2 - Syntax error.");

   capture.clear();
   // Without a file name the report is the bare message, and $ScriptError keeps the text from the
   // parse above.
   EXPECT_EQ(ScriptTest::parse("1 +;", nullptr), nullptr);
   EXPECT_EQ(capture.lines(), (std::vector<std::string>{"parse error"}));
   EXPECT_EQ(variables.get("$ScriptError"), "tests/scripts/lang_syntax.cs Line: 2 - Syntax error.");
}
