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
   const char* text;
   U32 ival;
   F32 fval;
   bool whole;
   S32 value;
};
} // namespace

TEST(VariableStoresTest, AnIndexIsWholeAsTheJoinedNameWritesIt)
{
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
