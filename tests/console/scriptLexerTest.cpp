/*
 * Runs the script lexer over short texts and checks the tokens, line numbers, error reports and
 * string escaping. Most tests go through lex, which sets the scan buffer, restarts the lexer and
 * turns tokens into strings such as "id:foo" until the input ends. The lexer keeps its buffer,
 * position and error flag as shared static state, so a test must set the buffer and restart before
 * it asks for a token. Error tests read back the captured console lines and the script error
 * variables.
 */
#include "console/scriptLexer.h"

#include "console/dynamicTypes.h"
#include "console/scriptFrontEnd.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
/// One token as text: "id:foo", "var:$a", "int:5", "float:1.5", "str:abc", "tag:abc", "doc:...",
/// "type:7", "cat:32", "invalid", "bad-escape", "kw:function", "op:<<=" or the single character.
std::string describe(const ScriptToken& token)
{
   static const struct
   {
      S32 kind;
      const char* text;
   } sNamed[] = {
       {TOK_KW_FUNCTION, "function"},
       {TOK_KW_NEW, "new"},
       {TOK_KW_SINGLETON, "singleton"},
       {TOK_KW_BREAK, "break"},
       {TOK_KW_ELSE, "else"},
       {TOK_KW_CONTINUE, "continue"},
       {TOK_KW_IF, "if"},
       {TOK_KW_RETURN, "return"},
       {TOK_KW_WHILE, "while"},
       {TOK_KW_DO, "do"},
       {TOK_KW_DEFAULT, "default"},
       {TOK_KW_FOR, "for"},
       {TOK_KW_FOREACH, "foreach"},
       {TOK_KW_FOREACH_STR, "foreach$"},
       {TOK_KW_IN, "in"},
       {TOK_KW_DATABLOCK, "datablock"},
       {TOK_KW_SWITCH, "switch"},
       {TOK_KW_CASE, "case"},
       {TOK_KW_SWITCH_STR, "switch$"},
       {TOK_KW_OR, "or"},
       {TOK_KW_PACKAGE, "package"},
       {TOK_KW_NAMESPACE, "namespace"},
       {TOK_KW_ASSERT, "assert"},
   };
   for (const auto& named : sNamed)
   {
      if (token.kind == named.kind)
      {
         // Tokens without a value of their own, here keywords and below most operators, repeat
         // their kind in integer.
         EXPECT_EQ(token.integer, token.kind);
         return std::string("kw:") + named.text;
      }
   }
   switch (token.kind)
   {
   case TOK_IDENTIFIER:
      return std::string("id:") + token.name;
   case TOK_VARIABLE:
      return std::string("var:") + token.name;
   case TOK_INTEGER:
      return "int:" + std::to_string(token.integer);
   case TOK_FLOAT:
      return "float:" + ScriptTest::numberText(token.number);
   case TOK_STRING:
      return std::string("str:") + token.text;
   case TOK_TAGGED_STRING:
      return std::string("tag:") + token.text;
   case TOK_DOC_COMMENT:
      return std::string("doc:") + token.text;
   case TOK_TYPE_NAME:
      return "type:" + std::to_string(token.typeId);
   case TOK_INVALID:
      return "invalid";
   case TOK_BAD_ESCAPE:
      return "bad-escape";
   // SPC, TAB, NL and @ share this kind, and integer holds the character to put between the joined
   // strings: 32, 9, 10, or 0 for none. It must be handled before the default branch, which
   // expects integer to equal the kind.
   case '@':
      return "cat:" + std::to_string(token.integer);
   default:
      if (token.kind < 256)
      {
         EXPECT_EQ(token.integer, token.kind);
         return std::string(1, char(token.kind));
      }
      EXPECT_EQ(token.integer, token.kind);
      return "op:" + ScriptTest::operatorText(token.kind);
   }
}

/// Every token of 'text' up to the end of the input, described; with lines when asked.
std::vector<std::string> lex(const char* text, bool withLines = false)
{
   Compiler::resetNodeMemory();
   ScriptLexer::setScanBuffer(text, "lexer.cs");
   ScriptLexer::restart();
   std::vector<std::string> tokens;
   ScriptToken token;
   while (ScriptLexer::nextToken(&token) != TOK_END)
   {
      std::string text = describe(token);
      if (withLines)
         text += '@' + std::to_string(token.line);
      tokens.push_back(text);
      // A bad escape is listed and then ends the scan, so the rest of the text gives no tokens.
      if (token.kind == TOK_BAD_ESCAPE)
         break;
   }
   return tokens;
}

typedef std::vector<std::string> Tokens;

struct LexCase
{
   const char* text;
   Tokens tokens;
};

/// Identifier and variable tokens with their names folded.
Tokens foldNames(Tokens tokens)
{
   for (std::string& token : tokens)
   {
      // Strings and doc comments are left alone, since folding would hide a change of case in
      // their text.
      if (token.rfind("id:", 0) == 0 || token.rfind("var:", 0) == 0)
         token = ScriptTest::foldNames(token);
   }
   return tokens;
}

// Both sides are folded so that the result does not depend on which spelling of a name the process
// interned first.
void expectTokens(const std::vector<LexCase>& cases, bool withLines = false)
{
   for (const LexCase& c : cases)
      EXPECT_EQ(foldNames(lex(c.text, withLines)), foldNames(c.tokens)) << "text: " << c.text;
}
} // namespace

// Case matters, so TRUE, If and spc are identifiers. The $ belongs to foreach$ only when it
// follows directly: with a space between, the result is foreach and an invalid token.
TEST(ScriptLexer, KeywordsAreCaseSensitiveWords)
{
   expectTokens({
       {"function new singleton break else continue if return while do default for foreach foreach$ in",
        {"kw:function", "kw:new", "kw:singleton", "kw:break", "kw:else", "kw:continue", "kw:if", "kw:return",
         "kw:while", "kw:do", "kw:default", "kw:for", "kw:foreach", "kw:foreach$", "kw:in"}},
       {"datablock switch case switch$ or package namespace assert",
        {"kw:datablock", "kw:switch", "kw:case", "kw:switch$", "kw:or", "kw:package", "kw:namespace",
         "kw:assert"}},
       {"true false TRUE If spc", {"int:1", "int:0", "id:TRUE", "id:If", "id:spc"}},
       {"SPC TAB NL @ NLx", {"cat:32", "cat:9", "cat:10", "cat:0", "id:NLx"}},
       {"iffy foreachx foreach $ switch$=",
        {"id:iffy", "id:foreachx", "kw:foreach", "invalid", "kw:switch$", "="}},
       {"_a1 a_b::c", {"id:_a1", "id:a_b", "op:::", "id:c"}},
   });
}

// In a--->b no longer operator starts at the first dash, so -- is taken and -> remains. In a-->b
// the whole --> matches.
TEST(ScriptLexer, OperatorsTakeTheLongestMatch)
{
   expectTokens({
       {"== != >= <= && || :: -- ++ $= !$= << >>",
        {"op:==", "op:!=", "op:>=", "op:<=", "op:&&", "op:||", "op:::", "op:--", "op:++",
         "op:$=", "op:!$=", "op:<<", "op:>>"}},
       {"+= -= *= /= %= &= ^= |= <<= >>= -> -->",
        {"op:+=", "op:-=", "op:*=", "op:/=", "op:%=", "op:&=", "op:^=", "op:|=", "op:<<=", "op:>>=", "op:->",
         "op:-->"}},
       {"? [ ] ( ) + - * / < > | . ! : ; { } , & % ^ ~ =",
        {"?", "[", "]", "(", ")", "+", "-", "*", "/", "<", ">", "|",
         ".", "!", ":", ";", "{", "}", ",", "&", "%", "^", "~", "="}},
       {"a--->b a-->b !$x ===",
        {"id:a", "op:--", "op:->", "id:b", "id:a", "op:-->", "id:b", "!", "var:$x", "op:==", "="}},
   });
}

// Decimal integers stop at 2147483647, while hex keeps the low 32 bits: 0x123456789 becomes
// 0x23456789, which is 591751049. A dot needs a digit after it, so 1.e5 splits into 1, a dot and
// e5. A number that starts with a dot takes no exponent.
TEST(ScriptLexer, NumbersInAllForms)
{
   expectTokens({
       {"0 42 007 2147483647 2147483648 99999999999999999999",
        {"int:0", "int:42", "int:7", "int:2147483647", "int:2147483647", "int:2147483647"}},
       {"0x1F 0XfF 0xFFFFFFFF 0x80000000 0x123456789",
        {"int:31", "int:255", "int:-1", "int:-2147483648", "int:591751049"}},
       {"0x 0x1g", {"int:0", "id:x", "int:1", "id:g"}},
       {"1.5 1.5e-3 1e5 2E+2 .5 3.25E1",
        {"float:1.5", "float:0.0015", "float:100000", "float:200", "float:0.5", "float:32.5"}},
       {"1.e5 .5e5 1.5.3 1e 1.5e+",
        {"int:1", ".", "id:e5", "float:0.5", "id:e5", "float:1.5", "float:0.3", "int:1", "id:e", "float:1.5",
         "id:e", "+"}},
       {"5. -5", {"int:5", ".", "-", "int:5"}},
   });
}

TEST(ScriptLexer, FloatLiteralsAreSinglePrecision)
{
   Compiler::resetNodeMemory();
   ScriptLexer::setScanBuffer("0.1", nullptr);
   ScriptLexer::restart();
   ScriptToken token;
   ASSERT_EQ(ScriptLexer::nextToken(&token), TOK_FLOAT);
   // The literal is rounded to a 32-bit float and then widened, so it differs from the double 0.1.
   EXPECT_EQ(token.number, F64(0.1f));
   EXPECT_NE(token.number, 0.1);
}

// Colons belong to a variable only when more of the name follows, so $a: is $a and a colon. A
// digit may not start the name: %1x::y is one invalid token, but %5 is the operator % and the
// integer 5.
TEST(ScriptLexer, VariablesMayHoldColonRuns)
{
   expectTokens({
       {"$a::b %pref::Video::mode %a:b $x:::y",
        {"var:$a::b", "var:%pref::Video::mode", "var:%a:b", "var:$x:::y"}},
       {"$a: $a:: $_1", {"var:$a", ":", "var:$a", "op:::", "var:$_1"}},
       {"$0a %1x::y %5 $5", {"invalid", "invalid", "%", "int:5", "invalid", "int:5"}},
       {"$ %= $=", {"invalid", "op:%=", "op:$="}},
   });
}

TEST(ScriptLexer, VariablesAndIdentifiersAreInternedWithoutCase)
{
   // The tokens below are compared unfolded, so this call must be the first in the process to
   // spell $Foo::Bar; the same goes for someIdent below.
   lex("$Foo::Bar");
   std::vector<std::string> again = lex("$foo::bar someIdent SOMEIDENT");
   EXPECT_EQ(again, (Tokens{"var:$Foo::Bar", "id:someIdent", "id:someIdent"}));
}

// An unknown escape such as \q gives the character itself. The colour codes skip tab, line feed
// and carriage return, so \c1 is byte 2 and \c9 is byte 14. At the start of a string \c0 gives
// bytes 2 and 1, elsewhere just byte 1.
TEST(ScriptLexer, StringLiteralsAreUnescaped)
{
   expectTokens({
       {"\"abc\" 'tag' \"it's\" '\"q\"'", {"str:abc", "tag:tag", "str:it's", "tag:\"q\""}},
       {R"("a\nb\tc\rd\\e\"f\'g\q")", {"str:a\nb\tc\rd\\e\"f'gq"}},
       {R"("\x41\x4a\x4B" "\cr\cp\co" "\c1\c9")", {"str:AJK", "str:\x0F\x10\x11", "str:\x02\x0E"}},
       {R"("\c0abc" "a\c0")", {std::string("str:\x02\x01") + "abc", "str:a\x01"}},
       {"\"\"", {"str:"}},
   });
}

// \x needs two hex digits, and \c needs a digit or r, p or o. A quote not closed on its own line
// is a single invalid token, and the text after it is scanned as ordinary script.
TEST(ScriptLexer, BadEscapesAndOpenQuotes)
{
   expectTokens({
       {R"(f("\xZZ");)", {"id:f", "(", "bad-escape"}},
       {R"("\x4")", {"bad-escape"}},
       {R"("\cx")", {"bad-escape"}},
       {"\"abc\nd\"", {"invalid", "id:abc", "id:d", "invalid"}},
       {"'abc", {"invalid", "id:abc"}},
       {"\"a\\\nb\"", {"invalid", "id:a", "invalid", "id:b", "invalid"}},
   });
}

// Only a line feed counts as a line. Neighbouring /// lines merge into one token that carries the
// first line's number; blank lines between them stay, but carriage returns and inner /// are
// dropped. A doc comment must start at the beginning of a line and end with a line break, or it is
// skipped like a plain comment.
TEST(ScriptLexer, CommentsAndLineCounting)
{
   expectTokens(
       {
           {"a // comment ; b\nb", {"id:a@1", "id:b@2"}},
           {"a /* one\ntwo\n*/ b /**/ c /*/ still */ d", {"id:a@1", "id:b@3", "id:c@3", "id:d@3"}},
           {"a\r\nb\rc\n\nd", {"id:a@1", "id:b@2", "id:c@2", "id:d@4"}},
           {"/// one\n///two\nx", {"doc: one\ntwo\n@1", "id:x@3"}},
           {"///a\r\n\r\n///b\r\ny", {"doc:a\n\nb\n@1", "id:y@4"}},
           {"//// four\nx", {"id:x@2"}},
           {"x /// not a doc line\ny", {"id:x@1", "id:y@2"}},
           {"  /// indented\nz", {"id:z@2"}},
           {"///\nw", {"doc:\n@1", "id:w@2"}},
           {"x\n/// at the end", {"id:x@1"}},
           {"///a///b\n", {"doc:ab\n@1"}},
       },
       true);
}

TEST(ScriptLexer, InvalidBytes)
{
   expectTokens({
       {"# ` \x01 \x7f \x80 \xfe", {"invalid", "invalid", "invalid", "invalid", "invalid", "invalid"}},
   });
}

// Inside a word the byte vanishes, so ab and cd join; where a token would start it ends the input.
// The literals are split because a C++ hex escape takes in every hex digit that follows, and
// \xffcd would be one escape.
TEST(ScriptLexer, Byte255IsDroppedOrEndsTheInput)
{
   expectTokens({
       {"ab\xff"
        "cd ef",
        {"id:abcd", "id:ef"}},
       {"x;\n\xffy;", {"id:x", ";"}},
       {"\xff"
        "abc",
        {}},
   });
}

TEST(ScriptLexer, TypeNamesComeFromTheConsoleTypes)
{
   const ConsoleBaseType* type = ConsoleBaseType::lookupByName("TypeS32");
   ASSERT_NE(type, nullptr);
   EXPECT_EQ(foldNames(lex("TypeS32 types32 TypeS32x")),
             (Tokens{"type:" + std::to_string(type->typeId()), "id:types32", "id:types32x"}));
   // Each class's type name as spelled; other spellings, the bare class name and near misses are
   // identifiers.
   const ConsoleBaseType* set = ConsoleBaseType::lookupByName("TypeSimSet");
   ASSERT_NE(set, nullptr);
   EXPECT_EQ(
       foldNames(lex("TypeSimSet typesimset TYPESIMSET SimSet TypeSimSe TypeSimSets TYPES32 Type TypeF32")),
       (Tokens{"type:" + std::to_string(set->typeId()), "id:typesimset", "id:typesimset", "id:simset",
               "id:typesimse", "id:typesimsets", "id:types32", "id:type",
               "type:" + std::to_string(ConsoleBaseType::lookupByName("TypeF32")->typeId())}));
}

TEST(ScriptLexer, NamesThatReadBackAsIdentifiersAndFieldNames)
{
   // plain means the text reads back as one identifier. field also admits datablock and a single
   // index of decimal digits, as in pos[12], but not an empty, negative or second index.
   struct Case
   {
      const char* text;
      bool plain;
      bool field;
   };
   const Case cases[] = {
       {"a", true, true},           {"_x1", true, true},
       {"Speed", true, true},       {"datablock", false, true},
       {"pos[2]", false, true},     {"pos[12]", false, true},
       {"", false, false},          {"1a", false, false},
       {"a b", false, false},       {";", false, false},
       {"a;", false, false},        {"a.b", false, false},
       {"a::b", false, false},      {"new", false, false},
       {"true", false, false},      {"SPC", false, false},
       {"TypeS32", false, false},   {"odd[", false, false},
       {"a[]", false, false},       {"a[x]", false, false},
       {"a[-1]", false, false},     {"a[1]x", false, false},
       {"a[1][2]", false, false},   {"new[1]", false, false},
       {"\xe9t\xe9", false, false}, {"a = 1; }; echo(\"x\"); new ScriptObject() { b", false, false},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(ScriptLexer::isPlainName(c.text), c.plain) << c.text;
      EXPECT_EQ(ScriptLexer::isFieldName(c.text), c.field) << c.text;
   }
   EXPECT_FALSE(ScriptLexer::isPlainName(nullptr));
   EXPECT_FALSE(ScriptLexer::isFieldName(nullptr));
}

TEST(ScriptLexer, UnterminatedBlockCommentIsReportedOnce)
{
   VL2Test::ConsoleCapture capture;
   ScriptTest::ScriptErrorVariables variables;
   // The flag is static, so a value left by an earlier test must not satisfy the check below.
   ScriptLexer::syntaxError = false;
   EXPECT_EQ(lex("a /* never\nclosed"), (Tokens{"id:a"}));
   EXPECT_TRUE(ScriptLexer::syntaxError);
   U32 reports = 0;
   for (const std::string& line : capture.lines())
      reports += line.find("unexpected end of file found in comment") != std::string::npos;
   EXPECT_EQ(reports, 1u);
   EXPECT_TRUE(capture.contains("lexer.cs Line: 2 - unexpected end of file found in comment"));
}

TEST(ScriptLexer, ErrorReportShowsTheContextAndSetsTheErrorVariables)
{
   VL2Test::ConsoleCapture capture;
   ScriptTest::ScriptErrorVariables variables;
   Compiler::resetNodeMemory();
   const char* text = "a\nb\nc\n";
   ScriptLexer::setScanBuffer(text, "ctx.cs");
   ScriptLexer::restart();
   ScriptToken token;
   ASSERT_EQ(ScriptLexer::nextToken(&token), TOK_IDENTIFIER);
   ScriptLexer::reportError("boom %d", 5);

   // The whole first line is buffered, so the read position is the start of the second.
   EXPECT_EQ(capture.lines(), ScriptTest::errorReportLines("ctx.cs", 1, "boom 5", "a\n##b##\nc\n"));
   EXPECT_EQ(variables.get("$ScriptError"), "ctx.cs Line: 1 - Syntax error.");
   const S32 firstHash = std::stoi(variables.get("$ScriptErrorHash"));
   EXPECT_GE(firstHash, 1000);

   ScriptLexer::nextToken(&token);
   ScriptLexer::reportError("again");
   EXPECT_EQ(variables.get("$ScriptError"), "ctx.cs Line: 1 - Syntax error.\nctx.cs Line: 2 - Syntax error.");
   EXPECT_EQ(std::stoi(variables.get("$ScriptErrorHash")), firstHash + 1);
}

TEST(ScriptLexer, ErrorWithoutFileNamePrintsOnlyTheMessage)
{
   VL2Test::ConsoleCapture capture;
   ScriptTest::ScriptErrorVariables variables;
   ScriptLexer::setScanBuffer("x", nullptr);
   ScriptLexer::restart();
   ScriptLexer::syntaxError = false;
   ScriptLexer::reportError("parse error");
   EXPECT_TRUE(ScriptLexer::syntaxError);
   EXPECT_EQ(capture.lines(), (std::vector<std::string>{"parse error"}));
   EXPECT_EQ(variables.get("$ScriptError"), "");
   EXPECT_EQ(variables.get("$ScriptErrorHash"), "");
}

namespace
{
/// The context line of an error reported right after the token "q" of 'text'.
std::string contextAfterQ(const std::string& text)
{
   VL2Test::ConsoleCapture capture;
   ScriptTest::ScriptErrorVariables variables;
   ScriptLexer::setScanBuffer(text.c_str(), "long.cs");
   ScriptLexer::restart();
   ScriptToken token;
   // Identifiers are interned: "q" reads as the process first spelled it.
   while (ScriptLexer::nextToken(&token) == TOK_IDENTIFIER &&
          std::string(token.name) != ConsoleTest::spelling("q"))
   {
   }
   ScriptLexer::reportError("here");
   return capture.lines().size() == 5 ? capture.lines()[3] : "";
}
} // namespace

TEST(ScriptLexer, ErrorContextIsBoundedAroundTheReadPosition)
{
   // Each side stops at a line break once it holds more than 256 bytes.
   const std::string p(300, 'p'), x(300, 'x'), r(300, 'r');
   // Going back, "q" and the line of x hold 303 bytes, more than 256, so the line of p is left
   // out. Going forward, 300 bytes of r end the excerpt before "more".
   EXPECT_EQ(contextAfterQ(p + "\n" + x + "\nq\n" + r + "\nmore\n"), x + "\nq\n##r##" + r.substr(1));
   // At most 1015 bytes before the position, and 1014 for both sides.
   const std::string longLine(2000, 'x');
   // Here 1012 bytes of x plus the 3 of "\nq\n" use up the 1015 allowed, so nothing follows the
   // marked r.
   EXPECT_EQ(contextAfterQ(longLine + "\nq\n" + r + "\n"), longLine.substr(0, 1012) + "\nq\n##r##");
   // At the end of the text the context ends with the first marks.
   EXPECT_EQ(contextAfterQ("a\nq"), "a\nq##");
}

TEST(ScriptLexer, EscapingRoundTrips)
{
   // One byte can grow to four characters, as in \x08, and one more is needed for the terminator.
   char escaped[4 * 256 + 1];
   escapeScriptString(escaped, "\x01\x07\x0b\x0e\x0f\x10\x11\t\n\r\"'\\\x08\x1f ~\x7f\xe9");
   EXPECT_STREQ(escaped, R"(\c0\c6\c7\c9\cr\cp\co\t\n\r\"\'\\\x08\x1F ~)"
                         "\x7f\xe9");

   std::string all;
   // Zero is left out because it would end the C string. Byte 1 is added at the end, away from the
   // start, where its escape \c0 would read back as two bytes.
   for (S32 c = 255; c >= 2; c--)
      all.push_back(char(c));
   all += "\x01 end";
   std::vector<char> buffer(4 * all.size() + 1);
   escapeScriptString(buffer.data(), all.c_str());
   ASSERT_TRUE(unescapeScriptString(buffer.data()));
   EXPECT_EQ(std::string(buffer.data()), all);
}

TEST(ScriptLexer, UnescapeFailsOnMalformedSequences)
{
   struct
   {
      const char* text;
      bool ok;
      const char* result;
   } cases[] = {
       {R"(\x4G)", false, nullptr}, {R"(\x)", false, nullptr}, {R"(\c)", false, nullptr},
       {R"(\cz)", false, nullptr},  {R"(a\\b)", true, "a\\b"}, {"x\\", true, "x"},
   };
   for (const auto& c : cases)
   {
      // Unescaping rewrites the text in place, so it needs a writable copy with its terminator.
      std::vector<char> text(c.text, c.text + std::strlen(c.text) + 1);
      EXPECT_EQ(unescapeScriptString(text.data()), c.ok) << c.text;
      if (c.ok)
      {
         EXPECT_STREQ(text.data(), c.result);
      }
   }
}
