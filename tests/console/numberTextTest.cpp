// Numbers written as script texts: the quick paths write what snprintf writes.

#include "console/numberText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
/// writeSmallWhole as formatInt is called.
U32 smallWhole(char* buffer, S32 value)
{
   return U32(value) < ScriptNumbers::SmallWholeCount ? ScriptNumbers::writeSmallWhole(buffer, U32(value))
                                                      : ScriptNumbers::formatInt(buffer, value);
}

TEST(NumberTextTest, FormatIntAndTheSmallWriterWriteWhatPrintfWrites)
{
   // Every number of the short forms and their edges, then the general conversion's.
   std::vector<S32> values;
   for (S32 value = -20; value <= 10010; value++)
      values.push_back(value);
   for (const S32 value : {123456789, 999999999, 1000000000, -999, -1000, INT_MAX, INT_MIN})
      values.push_back(value);
   for (const S32 value : values)
   {
      char expected[ScriptNumbers::TextSize];
      std::snprintf(expected, sizeof(expected), "%d", value);
      for (const auto format : {ScriptNumbers::formatInt, smallWhole})
      {
         // Bytes past the terminator show a length written wrong.
         char buffer[ScriptNumbers::TextSize];
         std::memset(buffer, 'x', sizeof(buffer));
         EXPECT_EQ(format(buffer, value), std::strlen(expected)) << value;
         EXPECT_STREQ(buffer, expected) << value;
      }
   }
}
} // namespace
