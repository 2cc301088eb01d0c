#pragma once

// Numbers as script texts, on the interpreter's hot path: "%d" for integers, "%.9g" for expression
// results and "%g" for float variables, and the C library's reading of texts as numbers. The
// results are those of snprintf, strtol and strtof; the common cases avoid their cost.

#include "platform/types.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ScriptNumbers
{
/// Room for any text written here, terminator included; the writers may write past the
/// terminator within it.
const U32 TextSize = 32;

/// "%d": the length written before the terminator.
inline U32 formatInt(char* buffer, S32 value)
{
   const std::to_chars_result end = std::to_chars(buffer, buffer + TextSize - 1, value);
   *end.ptr = 0;
   return U32(end.ptr - buffer);
}

/// The whole numbers below SmallWholeCount have their "%d" texts kept, each padded with terminators
/// to SmallWholeSize bytes, so that a small number's text is copied in one move.
const U32 SmallWholeCount = 10000;
const U32 SmallWholeSize = 8;
struct SmallWholeTexts
{
   char texts[SmallWholeCount][SmallWholeSize];
};
extern const SmallWholeTexts sSmallWholeTexts;

/// The length of the "%d" text of a whole number under SmallWholeCount.
constexpr U32 smallWholeLength(U32 small)
{
   return small < 10 ? 1 : small < 100 ? 2 : small < 1000 ? 3 : 4;
}

/// The padded text of a whole number under SmallWholeCount.
inline const char* smallWholeText(U32 small)
{
   return sSmallWholeTexts.texts[small];
}

/// "%d" of a whole number under SmallWholeCount, into a buffer of at least SmallWholeSize bytes: the
/// length.
inline U32 writeSmallWhole(char* buffer, U32 small)
{
   std::memcpy(buffer, smallWholeText(small), SmallWholeSize);
   return smallWholeLength(small);
}

/// "%d" of a whole number under SmallWholeCount squared, into a buffer of at least SmallWholeSize + 1
/// bytes: the length. A larger number is two kept texts: the high part's, then the low part's four
/// digits as two pairs.
inline U32 writeWholeUnderSquare(char* buffer, U32 value)
{
   if (value < SmallWholeCount)
      return writeSmallWhole(buffer, value);
   static_assert(SmallWholeCount == 10000, "four digits a part");
   static constexpr char Pairs[] =
       "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
       "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
       "8081828384858687888990919293949596979899";
   const U32 high = value / SmallWholeCount;
   const U32 low = value % SmallWholeCount;
   std::memcpy(buffer, smallWholeText(high), SmallWholeSize);
   char* const lowText = buffer + smallWholeLength(high);
   std::memcpy(lowText, Pairs + 2 * (low / 100), 2);
   std::memcpy(lowText + 2, Pairs + 2 * (low % 100), 2);
   lowText[4] = 0;
   return U32(lowText + 4 - buffer);
}

/// formatInt into a buffer of at least SmallWholeSize + 1 bytes, numbers under SmallWholeCount
/// squared (counters, indices, objects' ids) copied from kept texts.
inline U32 formatIntFromKeptTexts(char* buffer, S32 value)
{
   constexpr U32 Kept = SmallWholeCount * SmallWholeCount;
   return U32(value) < Kept ? writeWholeUnderSquare(buffer, U32(value)) : formatInt(buffer, value);
}

/// True, with the integer, when formatFloat writes 'value' as that integer: a whole number with
/// no more digits than the precision (-0 keeps its sign, so it is not one).
[[gnu::always_inline]] inline bool printsAsInteger(F64 value, S32 precision, S32* integer)
{
   const F64 limit = precision >= 9 ? 1e9 : 1e6;
   if (!(value > -limit && value < limit) || value != F64(S32(value)) || (value == 0 && std::signbit(value)))
      return false;
   *integer = S32(value);
   return true;
}

/// printf's "%.{precision}g" of 'value', which is not a whole number printsAsInteger takes: the
/// length written before the terminator. The digits are worked out in double arithmetic where it
/// tells them exactly, else by to_chars (whose general format with a precision is defined as
/// printf's). Every NaN writes "nan": which operand's NaN an operation of two passes on, and so
/// its sign, follows the order the compiler gave the operands, not anything the script did.
U32 formatGeneral(char* buffer, F64 value, S32 precision);
/// formatGeneral, and what the text written reads as (readFloat) where double arithmetic tells
/// it: '*known' and the value in '*reread' (neither asked for when 'known' is null).
U32 formatGeneralRereading(char* buffer, F64 value, S32 precision, bool* known, F32* reread);

/// printf's "%.{precision}g" (a NaN as "nan"): the length written before the terminator.
inline U32 formatFloat(char* buffer, F64 value, S32 precision)
{
   S32 integer;
   if (printsAsInteger(value, precision, &integer))
      return formatInt(buffer, integer);
   return formatGeneral(buffer, value, precision);
}

/// printf's "%.{precision}g" of a single-precision value of few digits: one between 1e-4 and 1e6
/// whose exact decimal has at most 'precision' significant digits, none past the ninth place after
/// the point, and is no whole number (0.375, -12.5). The length written, 0 (nothing written) for
/// any other value. The text is the value exactly, so it reads back as it.
U32 formatShortFraction(char* buffer, F32 value, S32 precision);

/// formatFloat of a single-precision value, and what its text reads as where that is known: the
/// value itself for a whole number's text and one of few digits.
inline U32 formatSingle(char* buffer, F32 value, S32 precision, bool* known, F32* reread)
{
   S32 integer;
   if (printsAsInteger(F64(value), precision, &integer))
   {
      *known = true;
      *reread = value;
      return formatInt(buffer, integer);
   }
   if (const U32 length = formatShortFraction(buffer, value, precision))
   {
      *known = true;
      *reread = value;
      return length;
   }
   return formatGeneralRereading(buffer, F64(value), precision, known, reread);
}

/// A list of numbers a writer put into a return buffer (or a word of one getWord gave), with the
/// float its first number reads as (as strtof reads the text): a store of the text may take it
/// instead of reading the text again. A null text when the last list written had no such reading. One thread
/// writes and reads it, as it does the return buffers the text lies in.
struct WrittenList
{
   const char* text = nullptr;
   U32 length = 0;
   F32 leadingFloat = 0.0f;
   /// Set while a loop calls a reading function whose result it stores or reads as a number:
   /// getWord then gives a word of a written list with its reading (the lookup costs elsewhere).
   bool wordWanted = false;

   /// The integer strtol reads from the list: the float's whole part where "%g" wrote it without
   /// an exponent (six digits lie further from a whole number than a float's rounding reaches).
   /// False where the text must be read.
   bool leadingWhole(S32* whole) const { return writtenWhole(leadingFloat, whole); }

   /// The integer strtol reads from a number "%g" wrote, which reads as the float 'value'.
   static bool writtenWhole(F32 value, S32* whole)
   {
      const F32 size = std::fabs(value);
      if (!(size < 1e5f && (size >= 2e-4f || value == 0.0f)))
         return false;
      *whole = S32(value);
      return true;
   }
};
extern WrittenList sWrittenList;

/// A plain decimal integer of at most nine digits with an optional '-': true, its value and the
/// text's length.
inline bool parseShortIntegerOfLength(const char* text, S32* value, U32* length)
{
   const bool negative = *text == '-';
   const char* digit = text + (negative ? 1 : 0);
   S32 result = 0;
   U32 count = 0;
   for (; *digit >= '0' && *digit <= '9'; digit++, count++)
   {
      if (count == 9)
         return false;
      result = result * 10 + (*digit - '0');
   }
   // "-0" reads as the float -0: left to the C library.
   if (count == 0 || *digit || (negative && result == 0))
      return false;
   *value = negative ? -result : result;
   *length = U32(digit - text);
   return true;
}

/// A plain decimal integer of at most nine digits with an optional '-': true and its value.
inline bool parseShortInteger(const char* text, S32* value)
{
   U32 length;
   return parseShortIntegerOfLength(text, value, &length);
}

/// A text that joins into an element's name as the text of the whole number 'value' does: digits
/// without a leading zero, at most nine, after an optional '-'.
inline bool isWholeIndexText(const char* text, S32* value)
{
   return !(text[text[0] == '-'] == '0' && text[1]) && parseShortInteger(text, value);
}

/// False for a text isWholeIndexText refuses by its first characters (most keys and names), at
/// the cost of a test; true for any other.
[[gnu::always_inline]] inline bool mayBeWholeIndexText(const char* text)
{
   const char first = text[text[0] == '-'];
   return first >= '0' && first <= '9';
}

/// strtoll's reading of the digits at 'digits' (19 or more), after a '-' when 'negative':
/// saturated past the range of S64 (a long text of digits is read so at every store).
__attribute__((noinline)) inline S64 parseLongDigits(const char* digits, bool negative)
{
   while (*digits == '0')
      digits++;
   const char* last = digits;
   while (*last >= '0' && *last <= '9')
      last++;
   const size_t count = size_t(last - digits);
   if (count > 19 || (count == 19 && std::memcmp(digits, "9223372036854775807", 19) > 0))
      return negative ? S64(LLONG_MIN) : S64(LLONG_MAX);
   U64 value = 0;
   for (; digits < last; digits++)
      value = value * 10 + U64(*digits - '0');
   return S64(negative ? 0 - value : value);
}

/// strtoll(text, 0, 10): the base-10 integer at the front of the text after white space and a
/// sign, 0 without one; longer numbers (which may saturate) by parseLongDigits.
inline S64 parseLongPrefix(const char* text)
{
   const char* at = text;
   while (*at == ' ' || (*at >= '\t' && *at <= '\r'))
      at++;
   const bool negative = *at == '-';
   if (*at == '-' || *at == '+')
      at++;
   S64 value = 0;
   for (U32 digits = 0; *at >= '0' && *at <= '9'; at++, digits++)
   {
      if (digits == 18)
         return parseLongDigits(at - digits, negative);
      value = value * 10 + (*at - '0');
   }
   return negative ? -value : value;
}

/// strtol(text, 0, 10) cut to 32 bits, as the console reads integer texts.
inline S32 parseInt(const char* text)
{
   S32 value;
   if (parseShortInteger(text, &value))
      return value;
   return S32(parseLongPrefix(text));
}

/// The base-10 leading number of a text as a signed 32-bit value: 0 without one, saturated beyond
/// (as STRING_TO_INT reads a text).
inline S32 parseSaturatedInt(const char* text)
{
   S32 shortValue;
   if (parseShortInteger(text, &shortValue))
      return shortValue;
   const S64 value = parseLongPrefix(text);
   if (value > INT_MAX)
      return INT_MAX;
   if (value < INT_MIN)
      return INT_MIN;
   return S32(value);
}

/// readFloat of a text at a '-', a digit or a '.': true when it is a plain decimal (digits with a
/// point, an exponent) of at most 19 digits whose single-precision value double arithmetic gives
/// exactly, with the value and '*end' past it, and, when 'whole' is given, the value of the sign
/// and the digits before the point (as strtoll reads the text).
bool readDecimal(const char* text, const char** end, F32* result, S64* whole = nullptr);

/// Whether the text after an optional '-' ('digits') is a plain decimal's start: a digit that
/// begins no hexadecimal number, or a point before a digit.
inline bool startsPlainDecimal(const char* digits)
{
   return (*digits >= '0' && *digits <= '9' && !(digits[0] == '0' && (digits[1] | 0x20) == 'x')) ||
          (*digits == '.' && digits[1] >= '0' && digits[1] <= '9');
}

/// readFloat of a plain decimal at 'at' (past the white space of 'text') that readDecimal leaves to
/// the C library: more than 19 digits, out of range, or on a midpoint of two floats.
__attribute__((noinline)) inline F32 readLongDecimal(const char* text, const char* at, const char** end)
{
   F32 result = 0;
   const std::from_chars_result read = std::from_chars(at, at + std::strlen(at), result);
   if (read.ec == std::errc())
   {
      *end = read.ptr;
      return result;
   }
   // Out of range with no exponent and a digit other than 0 before any point: above every float,
   // which strtof reads as an infinity (a long text of digits is read so at every store).
   if (read.ec == std::errc::result_out_of_range && !std::memchr(at, 'e', size_t(read.ptr - at)) &&
       !std::memchr(at, 'E', size_t(read.ptr - at)))
   {
      const char* digit = at + (*at == '-' ? 1 : 0);
      while (*digit == '0')
         digit++;
      if (*digit >= '1' && *digit <= '9')
      {
         *end = read.ptr;
         return *at == '-' ? -HUGE_VALF : HUGE_VALF;
      }
   }
   char* stop = nullptr;
   result = std::strtof(text, &stop);
   *end = stop;
   return result;
}

/// strtof(text, end): the single-precision number at the front of the text after white space,
/// with '*end' just past it (at the text itself when there is none). A plain decimal, the usual
/// case, is read without the C library and its locale; the rest (hexadecimal, infinities, NaNs, a
/// '+', values out of range) as the C library reads them.
inline F32 readFloat(const char* text, const char** end)
{
   const char* at = text;
   while (*at == ' ' || (*at >= '\t' && *at <= '\r'))
      at++;
   // A text that starts with no number (a word, punctuation, a sign before either: most texts
   // read as numbers that are not numbers) reads as nothing, but for the infinities and NaNs the
   // C library reads.
   const char* sign = at + (*at == '-' || *at == '+' ? 1 : 0);
   const char first = *sign;
   const char lower = char(first | 0x20);
   if (!((first >= '0' && first <= '9') || first == '.' || lower == 'i' || lower == 'n'))
   {
      *end = text;
      return 0.0f;
   }
   if (startsPlainDecimal(at + (*at == '-' ? 1 : 0)))
   {
      F32 result = 0;
      if (readDecimal(at, end, &result))
         return result;
      return readLongDecimal(text, at, end);
   }
   char* stop = nullptr;
   const F32 result = std::strtof(text, &stop);
   *end = stop;
   return result;
}

/// strtof(text, 0) and strtol(text, 0, 10) of a text that starts with a plain decimal, read in one
/// pass (a vector's text, a number with a point): true with both. False for other texts, and for
/// those readDecimal leaves to the C library ('*plain' true then: readLongDecimal reads them).
inline bool readLeadingNumbers(const char* text, F32* single, S32* integer, bool* plain = nullptr)
{
   const char* end;
   S64 whole;
   if (!startsPlainDecimal(text + (*text == '-' ? 1 : 0)))
      return false;
   if (plain)
      *plain = true;
   if (!readDecimal(text, &end, single, &whole))
      return false;
   *integer = S32(whole);
   return true;
}

/// The powers of ten a plain decimal of at most nine digits is divided by.
inline constexpr F64 sShortDecimalPowers[10] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

/// strtof(text, 0) of a text that is a plain decimal of at most nine digits and nothing more (an
/// optional '-', digits with a point among or after them: most numbers' texts): true and the value.
/// False for any other text, and for one whose value lies on a midpoint of two floats.
inline bool parseShortDecimal(const char* text, F32* result)
{
   const bool negative = *text == '-';
   const char* at = text + (negative ? 1 : 0);
   U32 mantissa = 0;
   U32 digits = 0;
   for (; U32(U8(*at) - '0') < 10; at++, digits++)
      mantissa = mantissa * 10 + U32(*at - '0');
   U32 places = 0;
   if (*at == '.')
      for (at++; U32(U8(*at) - '0') < 10; at++, places++)
         mantissa = mantissa * 10 + U32(*at - '0');
   // Nine digits keep the mantissa below 2^32; a longer text, which may wrap it, is refused.
   if (*at || digits + places == 0 || digits + places > 9)
      return false;
   // One rounding to a double (the power is exact); its rounding to single precision is the true
   // value's unless the double lies on a midpoint of two floats (the 29 bits below a float's last
   // are 1 and zeros). Every value here is a normal float or 0.
   const F64 value = F64(mantissa) / sShortDecimalPowers[places];
   U64 bits;
   std::memcpy(&bits, &value, sizeof(bits));
   if ((bits & ((U64(1) << 29) - 1)) == (U64(1) << 28))
      return false;
   const F32 single = F32(value);
   *result = negative ? -single : single;
   return true;
}

/// strtof(text, 0): single precision.
inline F32 parseFloat(const char* text)
{
   F32 value;
   if (parseShortDecimal(text, &value))
      return value;
   const char* end;
   return readFloat(text, &end);
}
} // namespace ScriptNumbers
