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
