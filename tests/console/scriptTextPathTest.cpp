// What texts go through on their way into variables and built-in functions: texts appended to the
// variable that holds them, and the arguments and results of the string functions called from script.

#include "console/scriptTestSupport.h"

#include <gtest/gtest.h>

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
