/*
 * Checks when a script variable can serve as a whole-number index: when the text it would be
 * written as is a plain integer within the digit limit. The first test sets the type, integer and
 * float of an entry by hand, the second adds a constant offset and compares the result with
 * ScriptNumbers::printsAsInteger, and the third stores a whole number as text and then replaces,
 * extends or empties it. Each entry goes through init before use and release at the end of its
 * round.
 */
#include "console/variableStores.h"

#include "core/strings/internTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using ScriptMachine::holdsWholeIndex;

/// How a case fills its variable: a number store, or the store of a text, with the integer and
/// float then set as given where a case needs them out of step with the rest.
struct IndexCase
{
   const char* what;
   S32 type;
   // Null for the number cases, which skip setStringValue.
   const char* text;
   U32 ival;
   F32 fval;
   bool whole;
   // Compared only when 'whole' is true; the other cases carry 0 as filler.
   S32 value;
};
} // namespace

TEST(VariableStoresTest, AnIndexIsWholeAsTheJoinedNameWritesIt)
{
   // Integers answer from ival (5 beside 7.0 gives 5, and 123456789 keeps the digits a float
   // rounds to 123456792), floats from fval (3 beside 4.0 gives 4). A float is written with six
   // significant digits, so 999999 is whole while 1000000 becomes 1e+06; -0.0 is written -0. Text
   // has to match digit for digit: 07 equals 7 as a number but would join into another name.
   const IndexCase cases[] = {
       {"integer", Dictionary::Entry::TypeInternalInt, nullptr, 42, 42.0f, true, 42},
       {"negative integer", Dictionary::Entry::TypeInternalInt, nullptr, U32(-3), -3.0f, true, -3},
       {"integer past the float's digits", Dictionary::Entry::TypeInternalInt, nullptr, 123456789,
        123456792.0f, true, 123456789},
       {"integer whose float differs", Dictionary::Entry::TypeInternalInt, nullptr, 5, 7.0f, true, 5},
       {"whole float", Dictionary::Entry::TypeInternalFloat, nullptr, 17, 17.0f, true, 17},
       {"largest float written whole", Dictionary::Entry::TypeInternalFloat, nullptr, 999999, 999999.0f, true,
        999999},
       {"float written with an exponent", Dictionary::Entry::TypeInternalFloat, nullptr, 1000000, 1000000.0f,
        false, 0},
       {"negative whole float", Dictionary::Entry::TypeInternalFloat, nullptr, U32(-8), -8.0f, true, -8},
       {"negative zero", Dictionary::Entry::TypeInternalFloat, nullptr, 0, -0.0f, false, 0},
       {"fraction", Dictionary::Entry::TypeInternalFloat, nullptr, 2, 2.5f, false, 0},
       {"not a number", Dictionary::Entry::TypeInternalFloat, nullptr, 0, std::nanf(""), false, 0},
       {"whole float beside another integer", Dictionary::Entry::TypeInternalFloat, nullptr, 3, 4.0f, true,
        4},
       {"text of digits", Dictionary::Entry::TypeInternalString, "7", 7, 7.0f, true, 7},
       {"text with a leading zero", Dictionary::Entry::TypeInternalString, "07", 7, 7.0f, false, 0},
       {"text of a fraction", Dictionary::Entry::TypeInternalString, "7.0", 7, 7.0f, false, 0},
   };
   for (const IndexCase& test : cases)
   {
      Dictionary::Entry entry;
      entry.init(gInternTable->intern("%index"));
      if (test.text)
         entry.setStringValue(test.text);
      // Set after the text store, so that the case's type, integer and float have the last word.
      entry.type = test.type;
      entry.ival = test.ival;
      entry.fval = test.fval;
      S32 value = 0;
      EXPECT_EQ(holdsWholeIndex(&entry, &value), test.whole) << test.what;
      if (test.whole)
      {
         EXPECT_EQ(value, test.value) << test.what;
      }
      entry.release();
   }
}

TEST(VariableStoresTest, AnOffsetIndexIsTheWholeSumTheFloatArithmeticWrites)
{
   // Each variable with each constant: the index is whole exactly when the float sum writes as a
   // whole number, and then it is that number.
   struct Variable
   {
      const char* what;
      S32 type;
      U32 ival;
      F32 fval;
   };
   const Variable variables[] = {
       {"counter", Dictionary::Entry::TypeInternalFloat, 5, 5.0f},
       {"zero", Dictionary::Entry::TypeInternalFloat, 0, 0.0f},
       {"negative zero", Dictionary::Entry::TypeInternalFloat, 0, -0.0f},
       {"integer", Dictionary::Entry::TypeInternalInt, 7, 7.0f},
       {"integer whose float differs", Dictionary::Entry::TypeInternalInt, 5, 7.0f},
       {"last counter", Dictionary::Entry::TypeInternalFloat, 999999, 999999.0f},
       {"past the counters", Dictionary::Entry::TypeInternalFloat, 1000000, 1000000.0f},
       {"negative", Dictionary::Entry::TypeInternalFloat, U32(-4), -4.0f},
       {"fraction", Dictionary::Entry::TypeInternalFloat, 2, 2.5f},
   };
   // Added to the variables these reach the edges: 999999 + 1 has seven digits, 2.5 + 0.5 becomes
   // whole, -0.0 + -0.0 stays negative zero while -0.0 + 0.0 does not, and 2.5e9 is beyond the S32
   // range.
   const F64 offsets[] = {0.0, -0.0, 1.0, -1.0, -5.0, 0.5, 999999.0, 1e6, -1e6, 1e9, 2.5e9, -7.0};
   for (const Variable& test : variables)
      for (const F64 offset : offsets)
      {
         Dictionary::Entry entry;
         entry.init(gInternTable->intern("%index"));
         entry.type = test.type;
         entry.ival = test.ival;
         entry.fval = test.fval;
         S32 expected = 0;
         // The sum starts from the float even for an integer variable, unlike a plain index: with
         // ival 5, fval 7 and offset 1 the index is 8, not 6.
         const bool whole = ScriptNumbers::printsAsInteger(F64(test.fval) + offset, 9, &expected);
         S32 index = 0;
         EXPECT_EQ(ScriptMachine::offsetIndex(&entry, offset, &index), whole) << test.what << " " << offset;
         if (whole)
         {
            EXPECT_EQ(index, expected) << test.what << " " << offset;
         }
         entry.release();
      }
}

TEST(VariableStoresTest, AWholeNumbersOwnTextReadsAsItsNumberUntilAnotherStore)
{
   // Each case stores a whole number's text, then (maybe) something else: the variable reads as a
   // whole number exactly when its text is one, and as that number.
   using Entry = Dictionary::Entry;
   struct Case
   {
      const char* what;
      S32 first;
      // Null leaves the first store as it is; otherwise it changes 'entry', with 'other' holding
      // the text 12.
      void (*then)(Entry& entry, const Entry& other);
      const char* text;
      // Whether the entry still counts its text as one stored from a whole number. Appending 1 to
      // 7 gives 71, which reads as whole although this is false.
      bool ownWhole;
      bool whole;
      S32 value;
   };
   // -999999999 has nine digits and qualifies, 1000000000 has ten and does not. setReadText is
   // given 85 with length 1, so the text is 8.
   const Case cases[] = {
       {"a short number", 7, nullptr, "7", true, true, 7},
       {"a negative one", -999999999, nullptr, "-999999999", true, true, -999999999},
       {"one of ten digits", 1000000000, nullptr, "1000000000", false, false, 0},
       {"then a text with a leading zero", 7, [](Entry& e, const Entry&) { e.setStringValue("07"); }, "07",
        false, false, 0},
       {"then a digit appended", 7, [](Entry& e, const Entry&) { e.appendText(0, "1", 1); }, "71", false,
        true, 71},
       {"then a word appended", 7, [](Entry& e, const Entry&) { e.appendText(' ', "7", 1); }, "7 7", false,
        false, 0},
       {"then a read text", 7, [](Entry& e, const Entry&) { e.setReadText("85", 1, 8.0f, 8); }, "8", false,
        true, 8},
       {"then another's own whole text", 7, [](Entry& e, const Entry& o) { e.setFreshTextOf(o); }, "12", true,
        true, 12},
       {"then the text emptied", 7, [](Entry& e, const Entry&) { e.freeText(); }, "", false, false, 0},
   };
   for (const Case& test : cases)
   {
      Entry entry, other;
      entry.init(gInternTable->intern("%n"));
      other.init(gInternTable->intern("%o"));
      ScriptMachine::storeWholeText(&other, 12);
      ScriptMachine::storeWholeText(&entry, test.first);
      if (test.then)
         test.then(entry, other);
      EXPECT_STREQ(entry.textValue(), test.text) << test.what;
      EXPECT_EQ(entry.holdsWholeText(), test.ownWhole) << test.what;
      S32 index = 0, value = 0;
      EXPECT_EQ(holdsWholeIndex(&entry, &index), test.whole) << test.what;
      // Asked of the same entry as the index above, and must give the same answer and number.
      EXPECT_EQ(ScriptMachine::textIsWhole(&entry, &value), test.whole) << test.what;
      if (test.whole)
      {
         EXPECT_EQ(index, test.value) << test.what;
         EXPECT_EQ(value, test.value) << test.what;
      }
      entry.release();
      other.release();
   }
}
