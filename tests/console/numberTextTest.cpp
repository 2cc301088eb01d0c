// Numbers written as script texts: the quick paths write what snprintf writes.

#include "console/numberText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
/// writeSmallWhole as formatInt is called.
U32 smallWhole(char* buffer, S32 value)
{
   return U32(value) < ScriptNumbers::SmallWholeCount ? ScriptNumbers::writeSmallWhole(buffer, U32(value))
                                                      : ScriptNumbers::formatInt(buffer, value);
}

TEST(NumberTextTest, FormatIntAndTheKeptTextWritersWriteWhatPrintfWrites)
{
   // Every number of the short forms and their edges, runs across the places where the high part
   // gains a digit and the low part's pairs carry, then the general conversion's.
   std::vector<S32> values;
   for (S32 value = -20; value <= 10110; value++)
      values.push_back(value);
   for (const S32 start : {19990, 99990, 100990, 999990, 1234500, 9999990, 10000990, 99999900})
      for (S32 value = start; value <= start + 120; value++)
         values.push_back(value);
   for (const S32 value : {100000000, 100000001, 123456789, 999999999, 1000000000, -999, -1000, -10000,
                           -123456, INT_MAX, INT_MIN})
      values.push_back(value);
   for (const S32 value : values)
   {
      char expected[ScriptNumbers::TextSize];
      std::snprintf(expected, sizeof(expected), "%d", value);
      for (const auto format : {ScriptNumbers::formatInt, smallWhole, ScriptNumbers::formatIntFromKeptTexts})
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

namespace
{
/// Values of every kind a script meets and the C library's hard cases: random bit patterns, floats,
/// short decimals, halves and ties at each precision, powers of ten and their neighbours.
std::vector<F64> floatCases()
{
   std::vector<F64> values = {
       0.5,     1.5,      2.5,       0.1,      1e-5,  1e-4,    9.5e-5,  123456.5,
       1234565, 999999.5, 9999995,   99999995, 1e100, -1e-100, 5e-324,  1.7976931348623157e308,
       1e22,    1e23,     0.0001234, 100000.0, 1e6,   -0.25,   3.0e-39, 1.1754943508222875e-38};
   U64 state = 88172645463325252ull;
   const auto next = [&state]()
   {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      return state;
   };
   for (int i = 0; i < 200000; i++)
   {
      const U64 bits = next();
      F64 value;
      std::memcpy(&value, &bits, sizeof(value));
      if (std::isfinite(value))
         values.push_back(value);
      U32 single = U32(next());
      F32 narrow;
      std::memcpy(&narrow, &single, sizeof(narrow));
      if (std::isfinite(narrow))
         values.push_back(F64(narrow));
      // A decimal of a few digits, as scripts write them, and its single-precision value.
      const F64 decimal = F64(S64(next() % 2000001) - 1000000) / std::pow(10.0, F64(next() % 12));
      values.push_back(decimal);
      values.push_back(F64(F32(decimal)));
      // Halves at the precisions' last digit, and the neighbours of a power of ten.
      const F64 half = (F64(next() % 1000000000) + 0.5) * std::pow(10.0, F64(S32(next() % 40) - 20));
      values.push_back(half);
      const F64 power = std::pow(10.0, F64(S32(next() % 60) - 30));
      values.push_back(std::nextafter(power, 0.0));
      values.push_back(std::nextafter(power, 1e300));
   }
   return values;
}

TEST(NumberTextTest, FormatFloatWritesWhatPrintfWrites)
{
   for (const F64 value : floatCases())
      for (const S32 precision : {6, 9})
      {
         char expected[64];
         std::snprintf(expected, sizeof(expected), "%.*g", precision, value);
         char buffer[ScriptNumbers::TextSize];
         std::memset(buffer, 'x', sizeof(buffer));
         const U32 length = ScriptNumbers::formatFloat(buffer, value, precision);
         ASSERT_STREQ(buffer, expected) << value << " at " << precision;
         ASSERT_EQ(length, std::strlen(expected)) << value;
      }
}

/// Single-precision values: the cases above narrowed, and short binary fractions (multiples of
/// 2^-1 .. 2^-12 up to and past a million, and their negatives), the values a step of halves and
/// quarters makes.
std::vector<F32> singleCases()
{
   std::vector<F32> values;
   for (const F64 value : floatCases())
      if (std::isfinite(F32(value)))
         values.push_back(F32(value));
   U64 state = 0x2545F4914F6CDD1Dull;
   for (int i = 0; i < 100000; i++)
   {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      const F32 value = std::ldexp(F32(S64(state >> 33) % 2000000 - 1000000), -S32(1 + (state >> 20) % 12));
      values.push_back(value);
   }
   for (const F32 value :
        {0.5f, -0.25f, 0.015625f, 0.0001220703125f, 999999.5f, 99999.75f, 1e-4f, 6.1035e-5f})
      values.push_back(value);
   return values;
}

/// The significant digits of "%.9f" of a value: its own when it ends within nine places.
S32 significantDigits(F64 magnitude)
{
   char text[64];
   std::snprintf(text, sizeof(text), "%.9f", magnitude);
   std::string digits;
   for (const char* at = text; *at; at++)
      if (*at != '.' && !(digits.empty() && *at == '0'))
         digits += *at;
   while (!digits.empty() && digits.back() == '0')
      digits.pop_back();
   return S32(digits.size());
}

TEST(NumberTextTest, FormatSingleWritesWhatPrintfWritesAndKnowsHowItReads)
{
   U32 shortFractions = 0;
   U32 knownOthers = 0;
   for (const F32 value : singleCases())
      for (const S32 precision : {6, 9})
      {
         char expected[64];
         std::snprintf(expected, sizeof(expected), "%.*g", precision, F64(value));
         char buffer[ScriptNumbers::TextSize];
         std::memset(buffer, 'x', sizeof(buffer));
         bool known = false;
         F32 reread = 0;
         const U32 length = ScriptNumbers::formatSingle(buffer, value, precision, &known, &reread);
         ASSERT_STREQ(buffer, expected) << value << " at " << precision;
         ASSERT_EQ(length, std::strlen(expected)) << value;
         // A reading said to be known is strtof's; one of few digits reads back as the value. Six
         // digits of most floats read as another float, and that is known too.
         const F32 read = std::strtof(expected, nullptr);
         if (known)
         {
            knownOthers += std::memcmp(&read, &value, sizeof(value)) != 0;
            ASSERT_EQ(std::memcmp(&reread, &read, sizeof(read)), 0) << expected;
         }

         char shortText[ScriptNumbers::TextSize];
         const U32 shortLength = ScriptNumbers::formatShortFraction(shortText, value, precision);
         if (shortLength)
         {
            shortFractions++;
            ASSERT_TRUE(known) << expected;
            ASSERT_EQ(std::memcmp(&reread, &value, sizeof(value)), 0) << expected;
            ASSERT_STREQ(shortText, expected) << value << " at " << precision;
            ASSERT_EQ(shortLength, length) << expected;
         }
         // The values of few digits are taken by the short form: those whose nine places after the
         // point are exact and hold at most 'precision' significant digits.
         const F64 magnitude = std::fabs(F64(value));
         const F64 billionths = magnitude * 1e9;
         if (magnitude >= 1e-4 && magnitude < 1e6 && billionths == std::floor(billionths) &&
             magnitude != std::floor(magnitude) && significantDigits(magnitude) <= precision)
         {
            ASSERT_NE(shortLength, 0u) << expected << " at " << precision;
         }
      }
   EXPECT_GT(shortFractions, 10000u);
   EXPECT_GT(knownOthers, 10000u);
   // Values beyond the short form: a fraction past the ninth place, more digits than the precision,
   // whole numbers, zero, tiny and huge values, NaN.
   for (const F32 value : {0.1f, 1.0f / 3.0f, 0.0009765625f, 123456.5f, 12.0f, 0.0f, -0.0f, 5e-5f, 1e7f, NAN})
   {
      char buffer[ScriptNumbers::TextSize];
      EXPECT_EQ(ScriptNumbers::formatShortFraction(buffer, value, 6), 0u) << value;
   }
}

TEST(NumberTextTest, ReadFloatReadsWhatStrtofReads)
{
   std::vector<std::string> texts = {
       // Words, which read as nothing, but for infinities and NaNs.
       "def", "Zed", "xyz1", "INF", "Nan", "infinity", " nope", "_1", "@2",
       // Punctuation and signs before no number, and signed infinities and NaNs.
       "(", "*", "+", ";", " ", "-x", "+.", "-.", "+-1", "--1", "-(",
       "\x80"
       "1",
       "+inf", "-Infinity", "+nan", "+.5e1",
       // Doubles on a midpoint of two floats, read from texts just off it.
       "16777217.000000001", "16777221.000000001", "1.000000059604644776", "1 2 3", "  -0.5x", "-0", "0",
       ".5", "5.", "-.25e2", "1e", "1e+", "1e-3z", "1.5E+3", "0x1p3", "+2", "inf", "-nan", "nan(1)", "1e40",
       "1e-40", "3.4028235e38", "3.4028236e38", "1.17549435e-38", "0.000000000001", "12345678901234567890123",
       "16777217", "16777216.5", "0.1", "\t\n 7", "", "-", ".", "e5", "00012.500", "9999999999999999999",
       // Short decimals at the edges of nine digits, and on midpoints of two floats.
       "-.5", "123456789", "1234567890", "12345.6789", "1234.56789", "0.000000001", "-0.000000001",
       "8388609.5", "-16777217", "33554433", "-0.0", "0.", "-5.", "999999999"};
   // Long texts of digits (numbers kept as texts): above every float, with a fraction or an
   // exponent that brings them back in range or below it, after zeros, and below a float's least.
   const std::string digits(200, '7');
   for (const std::string& longText :
        {digits, "-" + digits, digits + ".25x", digits + "e-190", digits + "e-260", "-" + digits + "E-250",
         std::string(60, '0') + "12.5", std::string(50, '0') + digits, "0." + std::string(60, '0') + "1",
         "-0." + digits, "1" + std::string(38, '0'), "1" + std::string(39, '0'), "-9" + std::string(40, '9')})
      texts.push_back(longText);
   for (const F64 value : floatCases())
   {
      char text[64];
      // Odd whole parts at nine digits, the others at seventeen (a value past int is no int).
      std::snprintf(text, sizeof(text), "%.*g", std::fmod(std::fabs(value), 2.0) >= 1.0 ? 9 : 17, value);
      texts.push_back(text);
      std::snprintf(text, sizeof(text), "%.6f", value);
      if (std::strlen(text) < 40)
         texts.push_back(text);
   }
   for (const std::string& text : texts)
   {
      char* expectedEnd = nullptr;
      const F32 expected = std::strtof(text.c_str(), &expectedEnd);
      const char* end = nullptr;
      const F32 read = ScriptNumbers::readFloat(text.c_str(), &end);
      ASSERT_EQ(end, expectedEnd) << text;
      if (std::isnan(expected))
         ASSERT_TRUE(std::isnan(read)) << text;
      else
      {
         ASSERT_EQ(read, expected) << text;
         ASSERT_EQ(std::signbit(read), std::signbit(expected)) << text;
      }
      const F32 parsed = ScriptNumbers::parseFloat(text.c_str());
      ASSERT_EQ(std::memcmp(&parsed, &read, sizeof(read)), 0) << text;
      // Both readings at once, where the text starts with a plain decimal.
      F32 single = 0;
      S32 integer = 0;
      if (ScriptNumbers::readLeadingNumbers(text.c_str(), &single, &integer))
      {
         ASSERT_EQ(std::memcmp(&single, &read, sizeof(read)), 0) << text;
         ASSERT_EQ(integer, S32(std::strtoll(text.c_str(), nullptr, 10))) << text;
      }
   }
   // The texts vectors and numbers with a point are written as are read in that one pass.
   for (const char* text :
        {"12.375 7.5 10", "-0.25 0 1", "0.015625", "-3.5", ".5 1", "-0", "1.5e3 2", "999999999.5"})
   {
      F32 single = 0;
      S32 integer = 7;
      EXPECT_TRUE(ScriptNumbers::readLeadingNumbers(text, &single, &integer)) << text;
      EXPECT_EQ(single, std::strtof(text, nullptr)) << text;
      EXPECT_EQ(integer, S32(std::strtol(text, nullptr, 10))) << text;
   }
}
} // namespace

namespace
{
TEST(NumberTextTest, IntegerPrefixesReadAsStrtollReadsThem)
{
   const char* texts[] = {"12",
                          "-12",
                          "+7",
                          "  42x",
                          "\t-0",
                          "999:x:4:3",
                          "x12",
                          "",
                          "-",
                          "+",
                          "- 5",
                          "0012",
                          "1e5",
                          "4294967296",
                          "-2147483649",
                          "123456789012345678",
                          "1234567890123456789",
                          "99999999999999999999",
                          "-99999999999999999999",
                          "00000000000000000000000000012",
                          "-0000000000000000000009223372036854775807",
                          "9223372036854775808",
                          "9223372036854775807",
                          "-9223372036854775808",
                          "+0009223372036854775806",
                          "1000000000000000000000",
                          "-9223372036854775809",
                          "12345678901234567890123456789012345678901234567890x",
                          " -12345678901234567890123456789012345678901234567890",
                          "2147483648",
                          "\n\v\f\r 3"};
   for (const char* text : texts)
   {
      const long long expected = std::strtoll(text, nullptr, 10);
      EXPECT_EQ(ScriptNumbers::parseLongPrefix(text), S64(expected)) << text;
      EXPECT_EQ(ScriptNumbers::parseInt(text), S32(expected)) << text;
      const S32 saturated = expected > INT_MAX ? INT_MAX : expected < INT_MIN ? INT_MIN : S32(expected);
      EXPECT_EQ(ScriptNumbers::parseSaturatedInt(text), saturated) << text;
   }
}
} // namespace

TEST(NumberTextTest, AWholeIndexTextIsTheTextAWholeNumberWrites)
{
   // A text indexes as a whole number exactly when it is the text "%d" writes for it; the quick
   // refusal by the first characters refuses none of those.
   struct Case
   {
      const char* text;
      bool whole;
      S32 value;
   };
   const Case cases[] = {
       {"0", true, 0},
       {"7", true, 7},
       {"-5", true, -5},
       {"123456789", true, 123456789},
       {"-123456789", true, -123456789},
       {"1234567890", false, 0},
       {"-0", false, 0},
       {"07", false, 0},
       {"-07", false, 0},
       {"00", false, 0},
       {"12a", false, 0},
       {"1.5", false, 0},
       {" 1", false, 0},
       {"+1", false, 0},
       {"", false, 0},
       {"-", false, 0},
       {"kalomi", false, 0},
       {"-x", false, 0},
       {"e5", false, 0},
   };
   for (const Case& c : cases)
   {
      S32 value = -1;
      EXPECT_EQ(c.whole, ScriptNumbers::isWholeIndexText(c.text, &value)) << c.text;
      if (c.whole)
      {
         EXPECT_EQ(c.value, value) << c.text;
         EXPECT_TRUE(ScriptNumbers::mayBeWholeIndexText(c.text)) << c.text;
      }
      // What the quick test refuses is refused by the parse too.
      if (!ScriptNumbers::mayBeWholeIndexText(c.text))
      {
         EXPECT_FALSE(c.whole) << c.text;
      }
   }
   EXPECT_FALSE(ScriptNumbers::mayBeWholeIndexText("kalomi"));
   EXPECT_FALSE(ScriptNumbers::mayBeWholeIndexText("-x"));
   EXPECT_FALSE(ScriptNumbers::mayBeWholeIndexText(""));
}
