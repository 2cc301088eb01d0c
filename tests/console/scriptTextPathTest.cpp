// What texts go through on their way into variables and built-in functions: texts appended to the
// variable that holds them, and the arguments and results of the string functions called from script.

#include "console/scriptTestSupport.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

using ScriptRunTest::ScriptFixture;

TEST_F(ScriptFixture, TextsAppendedToTheirOwnVariableReadAsTheJoinedTexts)
{
   // `%s = %s <joiner> <operand>;` appends where the variable stands; `%s = "" @ %s <joiner> ...`
   // joins on the stack and stores. Both leave the same text and the same numbers for every joiner,
   // operand kind (constant, whole and fractional number, empty and long text, the variable itself)
   // and start (empty, numbers as text and as number, a long text), from the entry's own room
   // through grown buffers.
   const char* joiners[] = {"@", "SPC", "TAB", "NL"};
   const char* seeds[] = {"\"\"",
                          "\"7\"",
                          "\"-\"",
                          "\"1\"",
                          "5",
                          "2.5",
                          "\"a seed text longer than the room a variable holds in itself\""};
   for (const char* joiner : joiners)
   {
      std::string body;
      const char* operands[] = {"%i", "\"c\"", "%f", "%e", "%w", "%n", "%s"};
      for (const char* operand : operands)
         body += std::string("%s = %s ") + joiner + " " + operand + ";";
      std::string plain;
      for (const char* operand : operands)
         plain += std::string("%s = \"\" @ %s ") + joiner + " " + operand + ";";
      const std::string head = "(%seed, %count) { %s = %seed; %f = 1.5; %e = \"\"; %w = \"word\"; %n = 3 * 4;"
                               " for (%i = 0; %i < %count; %i++) {";
      const std::string tail = "} return %s TAB (%s + 0) TAB (%s * 1.5) TAB strlen(%s) TAB (%s $= %seed); }";
      eval(("function tpAppend" + head + body + tail).c_str());
      eval(("function tpJoin" + head + plain + tail).c_str());
      for (const char* seed : seeds)
         for (int count : {0, 1, 2, 9})
         {
            const std::string args = std::string("(") + seed + ", " + std::to_string(count) + ");";
            EXPECT_EQ(eval(("return tpAppend" + args).c_str()), eval(("return tpJoin" + args).c_str()))
                << joiner << " " << args;
         }
   }
   // A number left by an append reads as the joined text's number.
   EXPECT_EQ(eval("function tpDigits() { %s = \"1\"; %s = %s @ \"2\"; %t = \"-\"; %t = %t @ 5; return %s + 1 "
                  "SPC %t - 1 SPC %s * 2; } return tpDigits();"),
             "13 -6 24");
   // Top-level code: its result is the joined text, as the store leaves it.
   EXPECT_EQ(eval("%tp = \"top\"; %tp = %tp SPC \"level\";"), "top level");
   EXPECT_EQ(eval("%tq = \"a\"; %tr = 4; %tq = %tq @ %tr;"), "a4");
   EXPECT_TRUE(takeLines().empty());
}

TEST_F(ScriptFixture, StringFunctionsReadNumberArgumentsAsTheirTexts)
{
   // Each index reaches the function as a constant, as a local assigned it and as a script
   // function's argument (numbers among them go as numbers, without their texts read back): every
   // way gives what the text gives, for whole numbers, signs, saturation, blanks and trailing letters.
   const char* calls[] = {"getWord(\"one two three four\", N)",
                          "getWords(\"one two three four\", N, N)",
                          "getSubStr(\"one two three four\", N, 3)",
                          "getSubStr(\"one two three four\", 2, N)",
                          "strpos(\"one two three four\", \"o\", N)",
                          "setWord(\"one two three four\", N, \"x\")",
                          "removeWord(\"one two three four\", N)",
                          "getField(\"a\" TAB \"b\" TAB \"c\", N)",
                          "isspace(\"one two\", N)"};
   const char* values[] = {"0",      "1",           "2",          "3",          "7",         "-1",
                           "\"-0\"", "-2147483648", "2147483647", "3000000000", "999999999", "1000000000",
                           "\" 2\"", "\"2x\"",      "\"x\"",      "\"\"",       "1.5"};
   auto with = [](std::string text, const std::string& value)
   {
      for (size_t at; (at = text.find('N')) != std::string::npos;)
         text.replace(at, 1, value);
      return text;
   };
   for (const char* call : calls)
   {
      eval(("function tpArgument(%n) { return " + with(call, "%n") + "; }").c_str());
      for (const char* value : values)
      {
         SCOPED_TRACE(with(call, value));
         // Joined to the empty text, the index goes as text.
         const std::string expected =
             eval(("return " + with(call, "(\"\" @ " + std::string(value) + ")") + ";").c_str());
         EXPECT_EQ(eval(("return " + with(call, value) + ";").c_str()), expected);
         EXPECT_EQ(eval(("function tpLocal() { %n = " + std::string(value) + "; return " + with(call, "%n") +
                         "; } return tpLocal();")
                            .c_str()),
                   expected);
         EXPECT_EQ(eval(("return tpArgument(" + std::string(value) + ");").c_str()), expected);
      }
   }
   // A few of them as the texts give them.
   EXPECT_EQ(
       eval("return getWord(\"one two three four\", 3000000000) @ getSubStr(\"abcdef\", \" 2\", \"2x\");"),
       "cd");
   EXPECT_EQ(
       eval("%k = 2; return getWords(\"one two three four\", %k - 1, %k) @ strrepeat(\"ab\", %k, \"-\");"),
       "two three-ab-ab");
}

TEST_F(ScriptFixture, StringFunctionsTakeTextsLyingInTheReturnBuffer)
{
   // A native caller may hand one function's result, still in the return buffer, to the next: the
   // result is the same as for a copy of it, also when the new result outgrows the buffer.
   auto run = [](std::vector<const char*> argv)
   { return std::string(Con::executeFunction(S32(argv.size()), argv.data())); };
   const std::string longText(6000, 'l');
   struct Case
   {
      std::vector<const char*> argv;
      std::string expected;
   };
   const std::vector<Case> cases = {
       {{"strreplace", nullptr, "l", longText.c_str()},
        "he" + longText + longText + "o wor" + longText + "d"},
       {{"strreplace", nullptr, "o", "0"}, "hell0 w0rld"},
       {{"strreplace", "o and l", nullptr, "x"}, "o and l"},
       {{"strreplace", "hello world", "o", nullptr}, "hellhello world whello worldrld"},
       {{"getWord", nullptr, "1"}, "world"},
       {{"getWords", nullptr, "0", "1"}, "hello world"},
       {{"getSubStr", nullptr, "3", "5"}, "lo wo"},
       {{"strupr", nullptr}, "HELLO WORLD"},
       {{"trim", nullptr}, "hello world"},
       {{"removeWord", nullptr, "1"}, "hello"},
   };
   for (const Case& c : cases)
   {
      const char* inBuffer = Con::cstringToReturnBuffer("hello world");
      std::vector<const char*> argv = c.argv;
      for (const char*& argument : argv)
         if (!argument)
            argument = inBuffer;
      EXPECT_EQ(run(argv), c.expected) << c.argv[0];
   }
}

TEST_F(ScriptFixture, VariableTextsHandedToCallsKeepTheirValues)
{
   // A string function reads a long variable's text where it stands when nothing before the call
   // can change it; every other callee, and every call whose later arguments change the variable,
   // gets the text as it was when the argument was written.
   eval("function tpTake(%a, %b) { %a = \"changed\"; return %b; }"
        "function tpHolder::keep(%this, %a) { %a = \"changed\"; return %a; }");
   struct Case
   {
      const char* script;
      const char* expected;
   };
   const Case cases[] = {
       {"%s = \"a text long enough to be read where it is\"; return getSubStr(%s, 2, 4) @ strlen(%s) @ "
        "strpos(%s, \"where\", 3);",
        "text4130"},
       {"%s = \"a text long enough to be read where it is\"; %k = 3; %n = 2; return getSubStr(%s, %k * %n, "
        "%n + 1) @ getWord(%s, %k - 1);",
        " lolong"},
       {"%s = \"alpha beta gamma delta epsilon\"; %rest = nextToken(%s, \"tok\", \" \"); return %s TAB %tok "
        "TAB "
        "%rest;",
        "alpha beta gamma delta epsilon\talpha\tbeta gamma delta epsilon"},
       {"%s = \"a text long enough to be read where it is\"; return tpTake(%s, %s) TAB %s;",
        "a text long enough to be read where it is\ta text long enough to be read where it is"},
       {"%s = \"a text long enough to be read where it is\"; %o = new ScriptObject() { class = tpHolder; }; "
        "%r = "
        "%o.keep(%s); %o.delete(); return %r TAB %s;",
        "changed\ta text long enough to be read where it is"},
       {"%s = \"a text long enough to be read where it is\"; return getSubStr(%s, 0, strlen(%s = \"changed "
        "now\")) TAB %s;",
        "a text long\tchanged now"},
       {"%s = \"a text long enough to be read where it is\"; return getSubStr(%s, 0, %s = 6) TAB %s;",
        "a text\t6"},
       {"$tpGlobal = \"a global text long enough to be read where it is\"; return getWords($tpGlobal, 1, 2);",
        "global text"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval((std::string("function tpCase() { ") + c.script + " } return tpCase();").c_str()),
                c.expected)
          << c.script;
   // The argument checks and their messages stay as they are.
   takeLines();
   EXPECT_EQ(
       eval("function tpWrong() { %s = \"a text long enough to be read where it is\"; return strlen(%s, "
            "%s); } return tpWrong();"),
       "");
   const std::vector<std::string> lines = takeLines();
   ASSERT_EQ(lines.size(), 2u);
   EXPECT_NE(lines[0].find("::strlen - wrong number of arguments (got 3, expected min 2 and max 2)."),
             std::string::npos)
       << lines[0];
   EXPECT_NE(lines[1].find("usage: (string str) Get the length of the given string in bytes."),
             std::string::npos)
       << lines[1];
}

TEST_F(ScriptFixture, TextFunctionsReadLongVariableTextsAsTheirCopies)
{
   // Long texts in locals and globals (read where they are, their lengths kept with them): texts
   // grown by appends, cut shorter in the room they had, starts at and past the end, negative and
   // whole counts, empty needles and texts, give what the same calls on constants give.
   struct Case
   {
      const char* script;
      const char* expected;
   };
   const Case cases[] = {
       {"return getSubStr(%s, 38, 5) @ \"|\" @ getSubStr(%s, 40, 1) @ \"|\" @ getSubStr(%s, 41, 1) @ \"|\" @ "
        "getSubStr(%s, 42, 0);",
        " is|s||"},
       {"return getSubStr(%s, 30) @ \"|\" @ getSubStr(%s, 20, -1) @ \"|\" @ getSubStr(%s, 0, -35) @ \"|\" @ "
        "getSubStr(%s, 3, -39) @ \"|\" @ getSubStr(%s, 3, -41);",
        "where it is|o be read where it is|a text|ex|"},
       {"return getSubStr(%s, 41) @ \"|\" @ getSubStr(%s, 2, 2000000000) @ \"|\" @ getSubStr(%s, -1, 2) @ "
        "\"|\" @ getSubStr(%s, 1, -50);",
        "|text long enough to be read where it is||"},
       {"return strlen(%s) SPC strpos(%s, \"s\", 40) SPC strpos(%s, \"s\", 41) SPC strpos(%s, \"\", 41) SPC "
        "strpos(%s, \"\", 42) SPC strpos(%s, \"a\", -1);",
        "41 40 -1 41 -1 -1"},
       {"return strchrpos(%s, \"s\", 40) SPC strchrpos(%s, \"s\", 41) SPC strrchrpos(%s, \"t\", 40) SPC "
        "strrchrpos(%s, \"a\", 41) SPC strchrpos(%s, \"\", 0);",
        "40 -1 -1 -1 -1"},
       {"return isalnum(%s, 40) SPC isalnum(%s, 41) SPC isspace(%s, 1) SPC isspace(%s, 41) SPC isalnum(%s, "
        "-1);",
        "1 0 1 0 0"},
       {"%s = %s @ \"ly\"; %s = %s @ \" and more\"; return strlen(%s) SPC getSubStr(%s, 40, 20) SPC "
        "strpos(%s, "
        "\"more\", 48) SPC strpos(%s, \"more\", 50);",
        "52 sly and more 48 -1"},
       {"%s = \"short now\"; return strlen(%s) SPC getSubStr(%s, 6, 9) SPC strpos(%s, \"w\", 8) SPC "
        "strpos(%s, "
        "\"w\", 9) SPC isalnum(%s, 9);",
        "9 now 8 -1 0"},
       {"%s = \"\"; return strlen(%s) @ getSubStr(%s, 0, 1) @ strpos(%s, \"\", 0) @ strpos(%s, \"\", 1) @ "
        "isspace(%s, 0);",
        "00-10"},
       {"$tpLong = %s; return getSubStr($tpLong, 40, 5) SPC strlen($tpLong) SPC strpos($tpLong, \"it\", 37) "
        "SPC getSubStr($tpLong, 41, 1) @ \"|\";",
        "s 41 -1 |"},
   };
   for (const Case& c : cases)
   {
      const std::string body = std::string("%s = \"a text long enough to be read where it is\"; ") + c.script;
      // In a function (the variable's own text handed over) and in top-level code (copied).
      EXPECT_EQ(eval(("function tpEdges() { " + body + " } return tpEdges();").c_str()), c.expected)
          << c.script;
      EXPECT_EQ(eval(body.c_str()), c.expected) << c.script;
   }
}

TEST_F(ScriptFixture, TextFunctionsReadOnlyTheHeadTheyNeed)
{
   // A text that ends where readable memory does, with no terminator: the functions that need only
   // its head read no further than they need.
   const long page = sysconf(_SC_PAGESIZE);
   char* const pages = static_cast<char*>(
       mmap(nullptr, size_t(page) * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
   ASSERT_NE(pages, MAP_FAILED);
   ASSERT_EQ(mprotect(pages + page, size_t(page), PROT_NONE), 0);
   char* const text = pages + page - 8;
   std::memcpy(text, "abcd fgh", 8);
   struct Case
   {
      std::vector<const char*> argv;
      const char* expected;
   };
   const Case cases[] = {
       {{"getSubStr", text, "2", "3"}, "cd "}, {{"getSubStr", text, "0", "8"}, "abcd fgh"},
       {{"getSubStr", text, "8", "0"}, ""},    {{"getSubStr", text, "-2", "3"}, ""},
       {{"isalnum", text, "7"}, "1"},          {{"isalnum", text, "4"}, "0"},
       {{"isspace", text, "4"}, "1"},
   };
   for (const Case& c : cases)
   {
      std::vector<const char*> argv = c.argv;
      EXPECT_EQ(std::string(Con::executeFunction(S32(argv.size()), argv.data())), c.expected) << c.argv[0];
   }
   munmap(pages, size_t(page) * 2);
}
