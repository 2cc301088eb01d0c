#include "console/joinedNames.h"

#include "console/compiledForm.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleTypes.h"
#include "console/scriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using ScriptRunTest::ScriptFixture;

namespace
{
struct JoinedIndexCase
{
   const char* setIndex;
   /// The text the index joins as: `%arr[%k]` must select the variable `%arr["text"]` selects.
   const char* indexText;
};

// Locals holding numbers of each kind; a selection by their value must reach the variable the
// joined text names, as a selection through the text does.
const JoinedIndexCase JoinedIndexCases[] = {
    {"%k = 7 % 4;", "3"},             // integer
    {"%k = 0; %k++; %k++;", "2"},     // float counted up
    {"%k = 10 - 15;", "-5"},          // negative
    {"%k = 0;", "0"},                 // zero
    {"%k = 2.5 * 2;", "5"},           // whole float from a product
    {"%k = 1.5;", "1.5"},             // not whole: the text path
    {"%k = 999999 + 1;", "1e+06"},    // whole, but written with an exponent
    {"%k = 1000000.0 * 2;", "2e+06"}, // the same from a product
    {"%k = 0 * -1;", "-0"},           // a product that is negative zero
    {"%k = -0.0;", "-0"},             // negative zero keeps its sign
    {"%k = 123456;", "123456"},       // integer constant
    {"%k = \"12\";", "12"},           // text
    {"%k = \"07\";", "07"},           // text that reads as a number
};
} // namespace

TEST_F(ScriptFixture, IndexedLocalsSelectTheVariableTheirJoinedNameNames)
{
   for (const JoinedIndexCase& c : JoinedIndexCases)
   {
      SCOPED_TRACE(c.setIndex);
      const std::string byText = std::string("%arr[\"") + c.indexText + "\"]";
      const std::string body = std::string("function probe() { ") + c.setIndex +
                               " %arr[%k] = \"stored\"; %arr[%k] = %arr[%k] @ \"+\"; %arr[%k] += 1;"
                               " return " +
                               byText + " @ \"|\" @ %arr[%k @ \"\"] @ \"|\" @ %arr[%k]; }";
      eval(body.c_str());
      EXPECT_EQ(eval("return probe();"), "1|1|1");
      const std::string text = std::string("function probe() { ") + c.setIndex + " " + byText +
                               " = \"by text\"; return %arr[%k]; }";
      eval(text.c_str());
      EXPECT_EQ(eval("return probe();"), "by text");
   }
}

TEST_F(ScriptFixture, IndexedGlobalsAndTextStoresKeepTheirValues)
{
   eval("function fill() { for (%i = 0; %i < 4; %i++) { $jnTable[%i] = \"row \" @ %i; %w[%i] = %i * 3; }"
        " return %w0 SPC %w3 SPC eval(\"return %w2;\"); }");
   EXPECT_EQ(eval("return fill();"), "0 9 6");
   EXPECT_EQ(eval("return $jnTable2;"), "row 2");
   EXPECT_EQ(eval("%i = 3; return $jnTable[%i];"), "row 3");
}

TEST_F(ScriptFixture, IndexedNameOfAnotherSpellingFindsTheFirstSpelling)
{
   // "%MIXEDbase7" interns to the spelling seen first; the selection must find that variable.
   eval("function probe() { %mixedbase7 = \"lower\"; %k = 7; %v = %MIXEDBASE[%k]; %MIXEDBASE[%k] = \"upper\";"
        " return %v SPC %mixedbase7; }");
   EXPECT_EQ(eval("return probe();"), "lower upper");
}

TEST_F(ScriptFixture, IndexedReadOfAMissingVariableWarnsWithItsJoinedName)
{
   Con::warnUndefinedVariables = true;
   eval("function probe() { %k = 4; return %missingArr[%k] @ \"end\"; }");
   const std::string result = eval("return probe();");
   Con::warnUndefinedVariables = false;
   EXPECT_EQ(result, "end");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning, "Variable referenced before assignment: %missingArr4"));
}

TEST_F(ScriptFixture, IndexedNamesThatShareAPlaceInTheNameTableStayApart)
{
   // Indices 2^17 apart fall on one place of the table of joined names.
   eval("function probe() { %a = 5; %b = 131072 + 5; %c[%a] = \"near\"; %c[%b] = \"far\";"
        " return %c[%a] SPC %c[%b] SPC %c[%a] SPC %c131077 SPC %c5; }");
   EXPECT_EQ(eval("return probe();"), "near far near far near");
}

TEST_F(ScriptFixture, IndexedLocalsBelongToTheirOwnInvocation)
{
   struct Case
   {
      const char* script;
      const char* result;
   };
   const Case cases[] = {
       // Each level of a recursion reads its own frame's element.
       {"function jnDeep(%d) { %k = 1; %a[%k] = %d; if (%d > 0) jnDeep(%d - 1); return %a[%k]; }"
        "return jnDeep(3);",
        "3"},
       // A second call starts with a fresh frame at the same depth.
       {"function jnSwap(%v) { %k = 1; %old = %a[%k]; %a[%k] = %v; return %old; }"
        "jnSwap(\"p\"); return jnSwap(\"q\") @ \"|\";",
        "|"},
       // Evaluated text shares the frame: its stores and the frame's selections meet.
       {"function jnEval() { %k = 2; %a[%k] = \"x\"; eval(\"%a2 = %a2 @ \\\"y\\\";\"); %a[%k] = %a[%k] @ "
        "\"z\";"
        " return %a[%k] SPC eval(\"return %a2;\"); }"
        "return jnEval();",
        "xyz xyz"},
       // The same with text keys and expression indices, which select through the joined text.
       {"function jnDeepText(%d) { %a[\"key\"] = %d; if (%d > 0) jnDeepText(%d - 1);"
        " return %a[\"k\" @ \"ey\"]; }"
        "return jnDeepText(3);",
        "3"},
       {"function jnSwapText(%v) { %old = %a[\"k\" @ 1]; %a[\"k\" @ 1] = %v; return %old; }"
        "jnSwapText(\"p\"); return jnSwapText(\"q\") @ \"|\";",
        "|"},
       {"function jnEvalText() { %a[\"t\" @ 2] = \"x\"; eval(\"%at2 = %at2 @ \\\"y\\\";\");"
        " %a[\"t\" @ 2] = %a[\"t\" @ 2] @ \"z\"; return %at2; }"
        "return jnEvalText();",
        "xyz"},
       {"function jnSum() { for (%i = 0; %i < 30; %i++) %v[%i % 6] += %i; return %v0 SPC %v5; }"
        "return jnSum();",
        "60 85"},
       // Computed indices written and read back under another spelling of the base, then joined on.
       {"function jnSpelt() { for (%i = 0; %i < 6; %i++) %v[%i % 3] += %i; %s = \"\";"
        " for (%i = 0; %i < 3; %i++) %s = %s @ %V[%i % 3] @ \",\"; return %s @ %v[(%i + 1) % 3] @ %v1; }"
        "return jnSpelt();",
        "3,5,7,55"},
       // Globals may be deleted while the invocation runs: they are looked up each time.
       {"function jnGlobal() { %k = 1; $jnG[%k] = 5; $jnT[\"a\" @ %k] = 6; deleteVariables(\"$jnG*\");"
        " deleteVariables(\"$jnT*\"); return $jnG[%k] @ \"|\" @ $jnT[\"a\" @ %k]; }"
        "return jnGlobal();",
        "|"},
       // Two arrays whose elements alternate, read again after the other's stores.
       {"function jnTwo() { for (%i = 0; %i < 50; %i++) { %p[%i] = %i; %q[%i] = %p[%i] * 2; }"
        " %s = 0; for (%i = 0; %i < 50; %i++) %s += %q[%i] - %p[%i]; return %s; }"
        "return jnTwo();",
        "1225"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.script);
      EXPECT_EQ(eval(c.script), c.result);
   }
}

TEST_F(ScriptFixture, JoinedNamesAreTheInternedNames)
{
   StringTableEntry base = gInternTable->intern("%jnBase");
   EXPECT_EQ(ScriptMachine::indexedPlace(base, 42)->name, gInternTable->intern("%jnBase42"));
   EXPECT_EQ(ScriptMachine::indexedPlace(base, 42)->name, gInternTable->intern("%jnBase42"));
   EXPECT_EQ(ScriptMachine::indexedPlace(base, -1)->name, gInternTable->intern("%jnBase-1"));
   EXPECT_EQ(ScriptMachine::internJoinedName("%jnBase42"), gInternTable->intern("%jnBase42"));
   EXPECT_EQ(ScriptMachine::internJoinedName("%JNBASE42"), gInternTable->intern("%jnBase42"));
   // A joined text that interns to an earlier spelling is left to the text path.
   gInternTable->intern("%jnother1");
   EXPECT_EQ(ScriptMachine::indexedPlace(gInternTable->intern("%JNOTHER"), 1), nullptr);
}

TEST_F(ScriptFixture, KeyedGlobalsReadTheirKeyToItsEnd)
{
   // `$g[%k]` reads the key's text from its variable's buffer a word at a time: keys of every length
   // up to past the longest the keyed places keep, each the head of the next, of letters alone and
   // with bytes past 0x80, held in the variable itself or in a buffer of its own, with the bytes of
   // a longer text left behind the end, each select the global the key's text names, both ways.
   eval("function kgStore(%long, %key) { %k = %long; %k = %key; $kg[%k] = \"v\" @ strlen(%k);"
        " $kg[%k] = $kg[%k] @ \"+\"; return $kg[%k]; }");
   const bool compiledForm = ScriptMachine::sCompiledForm;
   for (const bool whole : {true, false})
   {
      ScriptMachine::sCompiledForm = whole;
      for (U32 length = 1; length <= 40; length++)
         for (const bool high : {false, true})
         {
            std::string key;
            for (U32 i = 0; i < length; i++)
               key += high && i % 3 == 1 ? char(0xE0 + i % 16) : char('a' + (i * 3 + (whole ? 1 : 0)) % 26);
            for (const std::string& left :
                 {std::string(), key + "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"})
            {
               SCOPED_TRACE(key + (left.empty() ? "" : " after a longer text") +
                            (whole ? "" : " interpreted"));
               const std::string expected = "v" + std::to_string(length) + "+";
               EXPECT_EQ(eval(("return kgStore(\"" + left + "\", \"" + key + "\");").c_str()), expected);
               EXPECT_EQ(eval(("return $kg[\"" + key + "\"];").c_str()), expected);
               eval(("$kg[\"" + key + "\"] = \"\";").c_str());
            }
         }
   }
   ScriptMachine::sCompiledForm = compiledForm;
}

TEST_F(ScriptFixture, GlobalElementsAreTheVariablesOfTheirJoinedNames)
{
   struct Case
   {
      const char* script;
      const char* result;
   };
   const Case cases[] = {
       // Stored by index, read by name, and the other way round; integer, float and text indices.
       {"function gaA() { for (%i = 0; %i < 3; %i++) $gaA[%i] = %i * 2; $gaA5 = \"named\"; %k = 5;"
        " %f = 1.0; return $gaA0 SPC $gaA2 SPC $gaA[%k] SPC $gaA[%f] SPC $gaA[\"2\"]; }"
        "return gaA();",
        "0 4 named 2 4"},
       // A text index is the variable its text spells: "007" and "2.5" are not elements 7 and 2.
       {"function gaB() { $gaB7 = \"seven\"; $gaB007 = \"zeros\"; $gaB[\"2.5\"] = \"half\"; %t = \"007\";"
        " %h = 2.5; %s = \"7\"; return $gaB[%t] SPC $gaB[%h] SPC $gaB[%s] SPC $gaB[7]; }"
        "return gaB();",
        "zeros half seven seven"},
       // Another spelling of the base selects the same variables.
       {"function gaC() { %k = 3; $gaC[%k] = \"x\"; $GAC[%k] = $GAC[%k] @ \"y\"; return $gac3 SPC $gaC[%k]; }"
        "return gaC();",
        "xy xy"},
       // Computed indices, whole floats and integers, and two dimensions.
       {"function gaD() { for (%i = 0; %i < 4; %i++) { $gaD[%i + 1] = %i; $gaD[%i % 2] += 10; }"
        " %j = 2; $gaE[%j, %j + 1] = \"grid\"; return $gaD0 SPC $gaD1 SPC $gaD4 SPC $gaE2_3; }"
        "return gaD();",
        "20 20 3 grid"},
       // A deleted element is gone, and its entry taken by another global is not found by index.
       {"function gaF() { %k = 1; $gaF[%k] = \"old\"; %before = $gaF[%k]; deleteVariables(\"$gaF*\");"
        " $gaOther = \"other\"; $gaOther2 = \"other2\"; return %before @ \"|\" @ $gaF[%k] @ \"|\" @ $gaF[%k "
        "+ 0];"
        " }"
        "return gaF();",
        "old||"},
       // Elements read before and after export and deleteVariables of others.
       {"function gaG() { %k = 4; $gaG[%k] = 9; deleteVariables(\"$gaNone*\"); $gaG[%k]++; return $gaG4; }"
        "return gaG();",
        "10"},
       // A negative index and an index past the kept range select by name as before.
       {"function gaH() { %n = -2; %b = 20000000; $gaH[%n] = \"neg\"; $gaH[%b] = \"big\";"
        " return $gaH[\"-2\"] SPC $gaH[%n] SPC $gaH20000000 SPC $gaH[%b]; }"
        "return gaH();",
        "neg neg big big"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.script);
      EXPECT_EQ(eval(c.script), c.result);
   }
}

TEST_F(ScriptFixture, GlobalElementsSeeBindingsAndRemovals)
{
   // An element that is a binding reads and writes the bound value.
   static S32 bound = 41;
   Con::bindTypedVariable("$gaBound3", TypeS32, &bound, "");
   EXPECT_EQ(
       eval("function gaBind() { %k = 3; %v = $gaBound[%k]; $gaBound[%k] = %v + 1; return $gaBound[%k]; }"
            "return gaBind();"),
       "42");
   EXPECT_EQ(bound, 42);
   Con::removeVariable("$gaBound3");
   EXPECT_EQ(eval("return gaBind();"), "1");

   // The elements an export lists are those the index stored.
   eval("function gaFill() { for (%i = 0; %i < 3; %i++) $gaList[%i] = %i + 5; }"
        "gaFill();");
   Vector<String> names, values;
   gEvalState.globalVars.exportVariablesToLists("$gaList*", &names, &values);
   ASSERT_EQ(names.size(), 3u);
   EXPECT_STREQ(names[2].chars(), "$gaList2");
   EXPECT_STREQ(values[2].chars(), "7");
}
