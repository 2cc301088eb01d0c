#include "console/globalArrays.h"

#include "console/compiledForm.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleTypes.h"
#include "console/scriptTestSupport.h"
#include "consoleTestSupport.h"
#include "platformPOSIX/posixVolume.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ScriptRunTest::ScriptFixture;

namespace
{
/// Selects more elements of another array than there are windows, so that every window lent
/// before is taken back.
void lendEveryWindowAgain()
{
   GlobalArrays& arrays = *gEvalState.globalVars.globalArrays();
   U32 length;
   const StringTableEntry base = gInternTable->intern("$gaFlood");
   for (U32 i = 0; i < GlobalArrays::WindowCount + 10; i++)
      arrays.select(base, i, true, &length)->storeInt(S32(i));
}

S32 gRaised = 0;
void countRaise()
{
   gRaised++;
}
} // namespace

TEST_F(ScriptFixture, GlobalElementsKeepTheirValuesWhenTheirEntriesAreTakenBack)
{
   // Each value as the interpreter's stores leave it; after every window is taken back the value
   // reads, exports and compares as before.
   struct Case
   {
      const char* store;
      const char* read;
      const char* exported;
   };
   const Case cases[] = {
       {"$gaKeep[%k] = 41 + 1;", "42", "$gaKeep0 = 42;"},
       {"$gaKeep[%k] = 0 - 7;", "-7", "$gaKeep1 = -7;"},
       {"$gaKeep[%k] = 2.5 * 3;", "7.5", "$gaKeep2 = 7.5;"},
       {"$gaKeep[%k] = %k @ \"\";", "3", "$gaKeep3 = \"3\";"},
       {"$gaKeep[%k] = \"-12\";", "-12", "$gaKeep4 = \"-12\";"},
       {"$gaKeep[%k] = \"007\";", "007", "$gaKeep5 = \"007\";"},
       {"$gaKeep[%k] = \"a word long enough to need its own buffer\";",
        "a word long enough to need its own buffer",
        "$gaKeep6 = \"a word long enough to need its own buffer\";"},
       {"$gaKeep[%k] = \"short\";", "short", "$gaKeep7 = \"short\";"},
       {"$gaKeep[%k] = \"\";", "", "$gaKeep8 = \"\";"},
       {"$gaKeep[%k] = 0.25 * 2;", "0.5", "$gaKeep9 = 0.5;"},
   };
   for (U32 i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
      eval(("%k = " + std::to_string(i) + "; " + cases[i].store).c_str());
   lendEveryWindowAgain();
   for (U32 i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
   {
      SCOPED_TRACE(cases[i].store);
      const std::string index = std::to_string(i);
      EXPECT_EQ(eval(("%k = " + index + "; return $gaKeep[%k];").c_str()), cases[i].read);
      EXPECT_EQ(eval(("return $gaKeep" + index + " $= \"" + cases[i].read + "\";").c_str()), "1");
      // Numbers read back as the numbers they were.
      EXPECT_EQ(eval(("return $gaKeep" + index + " + 0;").c_str()),
                eval(("return \"" + std::string(cases[i].read) + "\" + 0;").c_str()));
      EXPECT_STREQ(Con::readVariable(("$gaKeep" + index).c_str()), cases[i].read);
   }
   // The exported lines: numbers bare, texts quoted, sorted by name.
   Korvex::FS::FileSystemRef root = Korvex::Win32::createNativeFileSystem("/");
   Korvex::FS::mount("/", root.get());
   VL2Test::TempFolder folder;
   const std::string path = folder.file("elements.cs");
   gEvalState.globalVars.exportVariables("$gaKeep*", path.c_str(), false);
   std::string expected;
   for (const Case& each : cases)
      expected += std::string(each.exported) + "\r\n";
   EXPECT_EQ(ConsoleTest::readFile(path), expected);
   Korvex::FS::mountSystem().unmount(root.get());
   gEvalState.globalVars.deleteVariables("$gaKeep*");
   gEvalState.globalVars.deleteVariables("$gaFlood*");
   EXPECT_EQ(eval("%k = 3; return isDefined(\"$gaKeep3\") SPC $gaKeep[%k] SPC isDefined(\"$gaFlood5\");"),
             "0  0");
}

TEST_F(ScriptFixture, GlobalElementsThatHoldMoreThanAValueKeepIt)
{
   // A binding, a watcher and a constant stay what they are whatever is selected after them.
   static S32 bound = 5;
   Con::bindTypedVariable("$gaHeld7", TypeS32, &bound, "");
   eval("$gaHeld8 = 1;");
   Con::watchVariable("$gaHeld8", countRaise);
   gRaised = 0;
   lendEveryWindowAgain();
   EXPECT_EQ(eval("%k = 7; $gaHeld[%k] = $gaHeld[%k] + 1; %k = 8; $gaHeld[%k] = 2; return $gaHeld7;"), "6");
   EXPECT_EQ(bound, 6);
   EXPECT_EQ(gRaised, 1);
   lendEveryWindowAgain();
   eval("%k = 8; $gaHeld[%k] = 3;");
   EXPECT_EQ(gRaised, 2);
   Con::unwatchVariable("$gaHeld8", countRaise);
   eval("$gaHeld8 = 3;");
   EXPECT_EQ(gRaised, 2);
   Con::removeVariable("$gaHeld7");
   EXPECT_EQ(eval("return $gaHeld7 @ \"|\" @ $gaHeld8;"), "|3");
   gEvalState.globalVars.deleteVariables("$gaFlood*");
   gEvalState.globalVars.deleteVariables("$gaHeld*");
}

TEST_F(ScriptFixture, GlobalElementsAreListedRemovedAndCompletedByName)
{
   eval("for (%i = 0; %i < 300; %i++) $gaNamed[%i] = %i; $gaNamed007 = \"not an element\";");
   EXPECT_EQ(gEvalState.globalVars.globalArrays()->count() >= 300, true);
   // A pattern over the joined names: $gaNamed1, $gaNamed10..19, $gaNamed100..199.
   gEvalState.globalVars.deleteVariables("$gaNamed1*");
   EXPECT_EQ(eval("%n = 0; for (%i = 0; %i < 300; %i++) %n += isDefined(\"$gaNamed\" @ %i); return %n;"),
             std::to_string(300 - 111));
   EXPECT_EQ(eval("return $gaNamed007 SPC $gaNamed[7] SPC $gaNamed[\"007\"];"),
             "not an element 7 not an element");
   // Completion offers element names in order, as it does other names.
   EXPECT_STREQ(gEvalState.globalVars.tabComplete("$gaNamed2", 8, true), "$gaNamed20");
   EXPECT_STREQ(gEvalState.globalVars.tabComplete("$gaNamed29", 8, true), "$gaNamed290");
   EXPECT_STREQ(gEvalState.globalVars.tabComplete("$gaNamed29", 8, false), "$gaNamed289");
   EXPECT_TRUE(Con::removeVariable("$gaNamed250"));
   EXPECT_FALSE(Con::removeVariable("$gaNamed250"));
   EXPECT_EQ(eval("return isDefined(\"$gaNamed250\") SPC isDefined(\"$gaNamed251\");"), "0 1");
   gEvalState.globalVars.deleteVariables("$gaNamed*");
   EXPECT_EQ(eval("return isDefined(\"$gaNamed251\") SPC isDefined(\"$gaNamed007\");"), "0 0");
}

namespace
{
/// Lends 'count' windows to fresh elements of the array of 'base'.
void lendWindows(const char* base, U32 count)
{
   GlobalArrays& arrays = *gEvalState.globalVars.globalArrays();
   U32 length;
   const StringTableEntry interned = gInternTable->intern(base);
   for (U32 i = 0; i < count; i++)
      arrays.select(interned, i, true, &length);
}

/// Lines 'first' to 'first' + 'count' of 'lines', each with 'base' cut from its front.
std::vector<std::string> linesPast(const std::vector<std::string>& lines, U32 first, U32 count,
                                   const std::string& base)
{
   std::vector<std::string> values;
   for (U32 i = first; i < first + count && i < lines.size(); i++)
      values.push_back(lines[i].compare(0, base.size(), base) == 0 ? lines[i].substr(base.size())
                                                                   : "?" + lines[i]);
   return values;
}
} // namespace

TEST_F(ScriptFixture, ElementCopiesLeaveWhatTheStoreOfTheValuesTextLeaves)
{
   // `$a[%k] = <variable>;` and `%a[%k] = <variable>;` store the value without writing its text on
   // the stack: every kind of value (numbers of both kinds, texts that read as numbers and not, a
   // missing element) reads, compares and exports as the store of its text through a
   // concatenation leaves it, in a function and in top-level code.
   eval("function gcCopyAll()"
        "{"
        "   %src[0] = 41 | 1;  %src[1] = -7 | 0;  %src[2] = 2.5 * 3;  %src[3] = 2 * 3;"
        "   %src[4] = \"007\";  %src[5] = \"-12\";  %src[6] = \"\";"
        "   %src[7] = \"a word long enough to need its own buffer\";"
        "   %src[8] = 2000000000 | 0;  %src[9] = 1e10 * 1;  %src[10] = 0 * -1;  %src[11] = 1 / 3;"
        "   for (%k = 0; %k < 13; %k++)"
        "   {"
        "      $gcText[%k] = %src[%k] @ \"\";"
        "      $gcCopy[%k] = %src[%k];"
        "      %dst[%k] = %src[%k];"
        "      $gcLocal[%k] = %dst[%k] @ \"\";"
        "      %plain = %src[%k];"
        "      $gcPlain[%k] = %plain;"
        "      $gcAgain[%k] = $gcCopy[%k];"
        "   }"
        "}"
        "gcCopyAll();");
   takeLines();
   const char* bases[] = {"$gcText", "$gcCopy", "$gcLocal", "$gcPlain", "$gcAgain"};
   for (const char* base : bases)
      gEvalState.globalVars.exportVariables((std::string(base) + "*").c_str(), nullptr, false);
   const std::vector<std::string> lines = takeLines();
   ASSERT_EQ(lines.size(), 5u * 13u);
   EXPECT_EQ(lines[0], "$gcText0 = \"41\";");
   EXPECT_EQ(lines[4], "$gcText12 = \"\";");
   for (U32 copy = 1; copy < 5; copy++)
   {
      SCOPED_TRACE(bases[copy]);
      EXPECT_EQ(linesPast(lines, 13 * copy, 13, bases[copy]), linesPast(lines, 0, 13, bases[0]));
   }
   // Texts stay texts and numbers read back as the numbers their texts are.
   EXPECT_EQ(eval("return $gcCopy[4] $= \"007\" SPC $gcCopy[4] + 1 SPC $gcCopy[1] + 1 SPC $gcCopy[2] * 2;"),
             "1 8 -6 15");
   EXPECT_EQ(eval("return $gcCopy[10] SPC $gcCopy[11] SPC $gcCopy[8] SPC $gcCopy[9];"),
             "-0 0.333333 2000000000 1e+10");
   // Top-level code: its result is the text the store left on the stack.
   EXPECT_EQ(eval("%k = 2; $gcTop[%k] = $gcCopy[%k];"), "7.5");
   EXPECT_EQ(eval("%k = 4; %v = $gcCopy[%k]; $gcTop[%k] = %v;"), "007");
   EXPECT_EQ(eval("return $gcTop2 SPC $gcTop4;"), "7.5 007");
   gEvalState.globalVars.deleteVariables("$gcCopy*");
   EXPECT_EQ(eval("return isDefined(\"$gcCopy3\") SPC isDefined(\"$gcAgain3\") SPC $gcAgain3;"), "0 1 6");
   gEvalState.globalVars.deleteVariables("$gc*");
}

TEST_F(ScriptFixture, AnElementCopiedOutOfTheOldestWindowKeepsItsValue)
{
   // The copied element's entry is the next one taken back when the store's element is lent one:
   // the value is taken before.
   lendWindows("$gcFloodA", GlobalArrays::WindowCount);
   eval("%k = 0; $gcOld[%k] = \"kept text\"; $gcOldNumber[%k] = 17 | 0;");
   lendWindows("$gcFloodB", GlobalArrays::WindowCount - 2);
   EXPECT_EQ(eval("function gcCopyOld(%k) { $gcNew[%k] = $gcOld[%k]; $gcNewNumber[%k] = $gcOldNumber[%k]; }"
                  "gcCopyOld(0); return $gcNew0 SPC $gcNewNumber0;"),
             "kept text 17");
   gEvalState.globalVars.deleteVariables("$gc*");
}

namespace
{
/// Spellings that name one variable: a base and an index join into its name, whatever digits of it
/// the base holds. %i = 2, %j = 12, %t = "2", %k = 3456789, %f = 5.
struct Spellings
{
   const char* name;
   std::vector<const char*> spellings;
};
const std::vector<Spellings> gOneVariable = {
    // Element 12 of "$qa".
    {"$qa12",
     {"$qa12", "$qa[12]", "$qa1[2]", "$qa1[%i]", "$qa[%j]", "$qa1[%t]", "$qa1[%i + 0]", "$qa[%j * 1]",
      "$qa1[\"2\"]", "$q[\"a1\" @ %i]"}},
    // Nine digits: no element, a plain global.
    {"$qb123456789", {"$qb123456789", "$qb12[3456789]", "$qb12[%k]", "$qb12[%k + 0]", "$qb[123456789]"}},
    // A zero before other digits: no element either.
    {"$qc05", {"$qc05", "$qc0[5]", "$qc0[%f]", "$qc0[%f * 1]"}},
    // A function's local, with "%a" indexed by number too.
    {"%a12", {"%a12", "%a[12]", "%a1[2]", "%a1[%i]", "%a[%j]", "%a1[%t]", "%a1[%i + 0]", "%a[%j * 1]"}},
};
} // namespace

TEST_F(ScriptFixture, EverySpellingOfAnElementsNameReachesOneVariable)
{
   const std::string indices = "%i = 2; %j = 12; %t = \"2\"; %k = 3456789; %f = 5;";
   U32 value = 1000;
   const U32 runsBefore = ScriptMachine::sWholeRuns;
   for (const Spellings& group : gOneVariable)
      for (size_t w = 0; w < group.spellings.size(); w++)
         for (size_t r = 0; r < group.spellings.size(); r++)
         {
            const std::string write = group.spellings[w], read = group.spellings[r];
            SCOPED_TRACE(write + " then " + read);
            // A whole function (on the interpreter, then on the compiled form), plain top-level code
            // and top-level loops (on the interpreter, then as loop code).
            const std::string function = "qsCase" + std::to_string(value);
            eval(("function " + function + "(%i, %j, %t, %k, %f, %v) { " + write + " = %v; return " + read +
                  "; }")
                     .c_str());
            for (const bool internalCode : {false, true})
            {
               ScriptMachine::sCompiledForm = internalCode;
               const std::string v = std::to_string(++value);
               EXPECT_EQ(eval(("return " + function + "(2, 12, \"2\", 3456789, 5, " + v + ");").c_str()), v);
               const std::string top = std::to_string(++value);
               EXPECT_EQ(eval((indices + write + " = " + top + "; return " + read + ";").c_str()), top);
               const std::string loop = std::to_string(++value);
               EXPECT_EQ(
                   eval((indices + "for (%n = 0; %n < 3; %n++) " + write + " = " + loop +
                         " + %n * 0; %got = 0; for (%n = 0; %n < 3; %n++) %got = " + read + "; return %got;")
                            .c_str()),
                   loop);
            }
            ScriptMachine::sCompiledForm = true;
         }
   EXPECT_GT(ScriptMachine::sWholeRuns, runsBefore);

   // Stored through every spelling, each global is listed once, under its name.
   for (const Spellings& group : gOneVariable)
   {
      if (group.name[0] != '$')
         continue;
      for (size_t k = 0; k < group.spellings.size(); k++)
         eval((indices + group.spellings[k] + " = \"stored " + std::to_string(k) + "\";").c_str());
      takeLines();
      eval(("export(\"" + std::string(group.name, 3) + "*\");").c_str());
      EXPECT_EQ(takeLines(), std::vector<std::string>{std::string(group.name) + " = \"stored " +
                                                      std::to_string(group.spellings.size() - 1) + "\";"});
   }
   gEvalState.globalVars.deleteVariables("$q*");
}

TEST_F(ScriptFixture, RowsOfTwoIndexGlobalsAreTheArraysOfTheirJoinedNames)
{
   // More rows than are remembered, of two bases (one spelt otherwise when asked), asked in two
   // orders: each row is the array its joined name names ("$gaRows12_"), a row never written is not
   // there, and asking for one adds no name to the intern table.
   eval("function gaRowsFill() { for (%r = -1; %r < 300; %r++) { $gaRows[%r, 1] = %r;"
        " if (%r % 2 == 0) $gaCols[%r, 2] = %r; } }"
        "gaRowsFill();");
   GlobalArrays& arrays = *gEvalState.globalVars.globalArrays();
   const StringTableEntry rows = gInternTable->intern("$gaRows");
   const StringTableEntry cols = gInternTable->intern("$GACOLS");
   const auto named = [&](const char* base, S32 first)
   { return arrays.arrayOf(gInternTable->intern((base + std::to_string(first) + "_").c_str())); };
   for (const S32 step : {1, -7})
      for (S32 k = 0; k < 301; k++)
      {
         const S32 first = step > 0 ? k - 1 : 299 - (k * 7) % 301;
         SCOPED_TRACE(first);
         ASSERT_NE(named("$gaRows", first), nullptr);
         EXPECT_EQ(arrays.rowArray(rows, first), named("$gaRows", first));
         const bool even = first >= 0 && first % 2 == 0;
         EXPECT_EQ(arrays.rowArray(cols, first), even ? named("$gaCols", first) : nullptr);
      }
   const U32 names = gInternTable->itemCount();
   ScriptMachine::JoinedRow row;
   EXPECT_EQ(ScriptMachine::findJoinedRow(rows, 4321, &row), nullptr);
   EXPECT_EQ(row.prefix, nullptr);
   EXPECT_EQ(gInternTable->itemCount(), names);
   EXPECT_EQ(ScriptMachine::findJoinedRow(rows, 12, &row), named("$gaRows", 12));
   EXPECT_EQ(row.prefix, gInternTable->intern("$gaRows12_"));
   EXPECT_EQ(row.first, 12);
   EXPECT_EQ(eval("return $gaRows[12, 1] SPC $gaCols[12, 2] SPC $gaCols[13, 2];"), "12 12 ");
   gEvalState.globalVars.deleteVariables("$gaRows*");
   gEvalState.globalVars.deleteVariables("$gaCols*");

   // Arrays emptied are not found by a row remembered before.
   GlobalArrays own(&gEvalState.globalVars);
   U32 length;
   own.select(gInternTable->intern("$gaOwn3_"), 1, true, &length)->storeInt(5);
   const StringTableEntry base = gInternTable->intern("$gaOwn");
   EXPECT_EQ(own.rowArray(base, 3), own.arrayOf(gInternTable->intern("$gaOwn3_")));
   EXPECT_NE(own.rowArray(base, 3), nullptr);
   own.clear();
   EXPECT_EQ(own.rowArray(base, 3), nullptr);
}

TEST_F(ScriptFixture, WholeFunctionsFindRowsOfTwoIndexGlobalsWithoutInterningTheirNames)
{
   // A function run whole reads elements row after row: the rows there are found by their number,
   // and only the rows never written are interned, as the interpreter interns them.
   eval("for (%r = 0; %r < 50; %r++) for (%c = 0; %c < 3; %c++) $gaGrid[%r, %c] = %r;"
        "function gaGridSum(%n) { %s = 0; for (%c = 0; %c < 3; %c++) for (%r = 0; %r < %n; %r++)"
        " %s += $gaGrid[%r, %c]; return %s; }");
   struct Case
   {
      const char* call;
      const char* result;
      U32 mostInterned;
   };
   const Case cases[] = {
       {"return gaGridSum(50);", "3675", 20},          // 150 row changes, every row there
       {"return gaGridSum(60);", "3675", 20 + 3 * 10}, // ten missing rows, each interned once a pass
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.call);
      for (const bool internalCode : {true, false})
      {
         ScriptMachine::sCompiledForm = internalCode;
         const U32 runs = ScriptMachine::sWholeRuns;
         const U32 interned = gInternTable->internedCount();
         EXPECT_EQ(eval(c.call), c.result);
         if (internalCode)
         {
            EXPECT_GT(ScriptMachine::sWholeRuns, runs);
            EXPECT_LE(gInternTable->internedCount() - interned, c.mostInterned);
         }
      }
      ScriptMachine::sCompiledForm = true;
   }
   gEvalState.globalVars.deleteVariables("$gaGrid*");
}

TEST_F(ScriptFixture, PatternsSkipTheArraysTheirHeadRulesOut)
{
   // Clearing a small cache beside a big array names none of the big array's elements.
   eval("for (%i = 0; %i < 2000; %i++) $gaBig[%i] = %i; for (%i = 0; %i < 5; %i++) $gaCache[%i] = %i;");
   GlobalArrays* arrays = gEvalState.globalVars.globalArrays();
   struct Case
   {
      const char* pattern;
      U32 mostNamed;
      const char* left; // $gaBig[7] $gaCache[3] $gaCache[4] after it
   } cases[] = {
       {"$gaCache3", 5, "7 0 1"},
       {"$GACACHE*", 5, "7 0 0"},
       {"$ga?ig1*", 2005, "7 0 0"}, // $gaBig1, 10..19, 100..199 and 1000..1999
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.pattern);
      const U32 named = arrays->namesMatched();
      gEvalState.globalVars.deleteVariables(c.pattern);
      EXPECT_LE(arrays->namesMatched() - named, c.mostNamed);
      EXPECT_EQ(eval("return $gaBig[7] SPC isDefined(\"$gaCache3\") SPC isDefined(\"$gaCache4\");"), c.left);
   }
   EXPECT_EQ(eval("%n = 0; for (%i = 0; %i < 2000; %i++) %n += isDefined(\"$gaBig\" @ %i); return %n;"),
             std::to_string(2000 - 1111));
   gEvalState.globalVars.deleteVariables("$gaBig*");
}

TEST_F(ScriptFixture, BasesGivenByTheirTextFindTheirArraysWithoutTheInternTable)
{
   // More arrays than a scan of them by spelling would take, selected by the text of their base:
   // asked again, a base just found asks the intern table nothing, and so do most of the others.
   GlobalArrays own(&gEvalState.globalVars);
   const auto base = [](U32 k)
   { return "$gaSpelt" + std::string(1, char('a' + k % 26)) + std::to_string(k) + "x_"; };
   const auto spelt = [&](const std::string& text, U32 index, bool create)
   { return own.selectSpelt(text.c_str(), U32(text.size()), index, create); };
   const U32 arrays = 48;
   for (U32 k = 0; k < arrays; k++)
      spelt(base(k), 2, true)->storeInt(S32(k));
   U32 asked = own.speltLookups();
   for (U32 k = 0; k < arrays; k++)
   {
      SCOPED_TRACE(base(k));
      ASSERT_NE(spelt(base(k), 2, false), nullptr);
      EXPECT_EQ(spelt(base(k), 2, false)->intValue(), S32(k));
   }
   EXPECT_LT(own.speltLookups() - asked, arrays / 2);
   asked = own.speltLookups();
   EXPECT_EQ(spelt(base(7), 2, false)->intValue(), 7);
   EXPECT_EQ(own.speltLookups(), asked);

   // Other spellings, other bases, and what the text alone does not name: a table of cases.
   struct Case
   {
      const char* text;
      U32 index;
      S32 value; // -1: no element
   };
   const Case cases[] = {
       {"$GASPELTH7X_", 2, 7},   // another case reaches the same array
       {"$gaSpelth7x_", 3, -1},  // a missing element of a known array
       {"$gaSpeltNone_", 2, -1}, // a base never made is not made by a read
       {"$gaSpelth7x", 2, -1},   // a shorter text is another base
       {"$gaSpelth7x__", 2, -1}, // and so is a longer one
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.text);
      for (int twice = 0; twice < 2; twice++)
      {
         Dictionary::Entry* entry = spelt(c.text, c.index, false);
         EXPECT_EQ(entry ? entry->intValue() : -1, c.value);
      }
   }
   EXPECT_EQ(gInternTable->findExisting("$gaSpeltNone_"), nullptr);

   // Emptied arrays are not found by a spelling remembered before: the table is asked again.
   own.clear();
   asked = own.speltLookups();
   EXPECT_EQ(spelt(base(7), 2, false), nullptr);
   EXPECT_EQ(own.speltLookups(), asked + 1);
   spelt(base(7), 2, true)->storeInt(70);
   EXPECT_EQ(spelt(base(7), 2, false)->intValue(), 70);
}

namespace
{
/// A store of arrays of its own, as a whole run's frame keeps its local arrays.
class GlobalArraysEmpty : public ::testing::Test
{
protected:
   GlobalArraysEmpty() : arrays((store.holdGlobalArrays(), *store.globalArrays())) {}

   Dictionary store;
   GlobalArrays& arrays;
   U32 length = 0;
};
} // namespace

TEST_F(GlobalArraysEmpty, EmptiedArraysKeepTheirArraysAndReadAsMissing)
{
   // Emptied, every element is missing, texts, lent entries and entries of their own alike, and
   // the arrays stay found.
   const StringTableEntry base = gInternTable->intern("%gaEmptied");
   arrays.select(base, 3, true, &length)->storeInt(7);
   arrays.select(base, 300, true, &length)->setStringValue("a text longer than an entry keeps inline");
   Dictionary::Entry* own = arrays.makeOwn(arrays.select(base, 4, true, &length));
   own->setStringValue("own");
   GlobalArrays::Array* const array = arrays.arrayOf(base);
   ASSERT_NE(array, nullptr);
   EXPECT_EQ(arrays.count(), 3u);
   arrays.empty();
   EXPECT_EQ(arrays.count(), 0u);
   EXPECT_EQ(arrays.arrayOf(base), array);
   for (const U32 index : {3u, 4u, 300u})
   {
      EXPECT_EQ(arrays.select(base, index, false, &length), nullptr) << index;
      const GlobalArrays::Element* element = GlobalArrays::elementIn(array, index);
      ASSERT_NE(element, nullptr) << index;
      EXPECT_EQ(element->kind, U32(GlobalArrays::Element::Missing)) << index;
   }
   // The elements made again are fresh.
   EXPECT_STREQ(arrays.select(base, 4, true, &length)->textValue(), "");
   EXPECT_EQ(arrays.count(), 1u);
}

TEST_F(GlobalArraysEmpty, EmptyingLooksOnlyAtPagesWhoseElementsWereLent)
{
   // Numbers stored bare (as a whole run fills a local array) leave nothing to free: emptying
   // walks only the pages where an element was lent an entry since they were last emptied, and
   // those hold missing elements after it as the others do.
   const StringTableEntry base = gInternTable->intern("%gaWalked");
   const U32 pages = 3;
   const struct
   {
      const char* what;
      S32 lentIndex; // the element selected (lent an entry) after the numbers, -1 none
      bool own;      // that element given an entry of its own
      U32 walked;
   } cases[] = {
       {"numbers only", -1, false, 0},
       {"a lent element", GlobalArrays::PageSize + 5, false, GlobalArrays::PageSize},
       {"numbers again", -1, false, 0},
       {"an entry of its own", 2 * GlobalArrays::PageSize, true, GlobalArrays::PageSize},
   };
   arrays.select(base, 0, true, &length);
   GlobalArrays::Array* const array = arrays.arrayOf(base);
   ASSERT_NE(array, nullptr);
   arrays.empty();
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      for (U32 index = 0; index < pages * GlobalArrays::PageSize; index++)
      {
         GlobalArrays::Element* const made =
             arrays.bareForStore(array, index, GlobalArrays::elementIn(array, index));
         ASSERT_NE(made, nullptr);
         made->kind = GlobalArrays::Element::Integer;
         made->bits = index;
      }
      if (c.lentIndex >= 0)
      {
         Dictionary::Entry* entry = arrays.select(base, U32(c.lentIndex), true, &length);
         if (c.own)
            entry = arrays.makeOwn(entry);
         entry->setStringValue("a text longer than an entry keeps inline, to be freed");
      }
      const U32 walked = arrays.elementsWalked();
      arrays.empty();
      EXPECT_EQ(arrays.elementsWalked() - walked, c.walked);
      EXPECT_EQ(arrays.count(), 0u);
      for (U32 index = 0; index < pages * GlobalArrays::PageSize; index++)
      {
         const GlobalArrays::Element* element = GlobalArrays::elementIn(array, index);
         ASSERT_NE(element, nullptr) << index;
         ASSERT_EQ(element->kind, U32(GlobalArrays::Element::Missing)) << index;
      }
   }
}

TEST_F(GlobalArraysEmpty, AStoreIntoAFoundElementMakesItAsAStoreByIndexDoes)
{
   // The element elementIn found (null on a missing page), readied for a store: a missing one on
   // a page that is there is made where it stands and counted; a lent one is left to its entry.
   const StringTableEntry base = gInternTable->intern("%gaFound");
   arrays.select(base, 0, true, &length)->storeInt(1);
   GlobalArrays::Array* const array = arrays.arrayOf(base);
   ASSERT_NE(array, nullptr);
   const struct
   {
      U32 index;
      bool lent;
      U32 live;
   } cases[] = {{1, false, 2}, {1, false, 2}, {5000, false, 3}, {2, true, 4}};
   for (const auto& c : cases)
   {
      if (c.lent)
         arrays.select(base, c.index, true, &length);
      GlobalArrays::Element* const found = GlobalArrays::elementIn(array, c.index);
      GlobalArrays::Element* const made = arrays.bareForStore(array, c.index, found);
      if (c.lent)
         EXPECT_EQ(made, nullptr) << c.index;
      else
      {
         ASSERT_NE(made, nullptr) << c.index;
         EXPECT_EQ(made, GlobalArrays::elementIn(array, c.index)) << c.index;
         made->kind = GlobalArrays::Element::Integer;
         made->bits = 7;
      }
      EXPECT_EQ(arrays.count(), c.live) << c.index;
   }
}
