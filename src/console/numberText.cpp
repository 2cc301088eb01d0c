#include "console/numberText.h"

#include "console/knownTexts.h"

#include <cstring>

namespace ScriptNumbers
{
WrittenList sWrittenList;
KnownTexts sKnownTexts;

namespace
{
constexpr SmallWholeTexts makeSmallWholeTexts()
{
   SmallWholeTexts made{};
   for (U32 value = 0; value < SmallWholeCount; value++)
   {
      for (U32 rest = value, at = smallWholeLength(value); at > 0; rest /= 10)
         made.texts[value][--at] = char('0' + rest % 10);
   }
   return made;
}

/// The powers of ten a double holds exactly.
constexpr F64 sPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr S32 MaxExactPower = 22;
constexpr U32 sWholePowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

/// 'magnitude' times ten to 'power' with one rounding; false when that power is not exact.
inline bool scaled(F64 magnitude, S32 power, F64* result)
{
   if (power > MaxExactPower || power < -MaxExactPower)
      return false;
   *result = power >= 0 ? magnitude * sPowers[power] : magnitude / sPowers[-power];
   return true;
}

/// The 'precision' significant digits of 'magnitude' (finite, above 0) as printf rounds them, the
/// integer 'digits' from 10^(precision - 1) below 10^precision and the decimal exponent of the
/// first; false where the double arithmetic cannot tell (a value too near a tie, powers of ten
/// beyond the exact ones).
[[gnu::always_inline]] inline bool significantDigits(F64 magnitude, S32 precision, U32* digits, S32* exponent)
{
   U64 bits;
   std::memcpy(&bits, &magnitude, sizeof(bits));
   const S32 binary = S32((bits >> 52) & 0x7ff) - 1023;
   if (binary < -1000 || binary > 1000)
      return false;
   // floor(binary * log10(2)): the decimal exponent or one below it.
   S32 decimal = S32((S64(binary) * 78913) >> 18);
   const F64 low = sPowers[precision - 1];
   const F64 high = sPowers[precision];
   F64 value;
   if (!scaled(magnitude, precision - 1 - decimal, &value))
      return false;
   // The estimate is the exponent or one off it.
   if (value >= high || value < low)
   {
      decimal += value >= high ? 1 : -1;
      if (!scaled(magnitude, precision - 1 - decimal, &value))
         return false;
   }
   if (value < low || value >= high)
      return false;
   // The scaled value lies within half an ulp of the true one (below 2^-23 at 10^9), so only a
   // fraction near one half could round the other way; ties go to the C library, which rounds the
   // exact value.
   const F64 whole = F64(U32(value));
   const F64 fraction = value - whole;
   if (fraction > 0.4999995 && fraction < 0.5000005)
      return false;
   U32 rounded = U32(whole) + (fraction > 0.5 ? 1 : 0);
   if (rounded == sWholePowers[precision])
   {
      rounded = sWholePowers[precision - 1];
      decimal++;
   }
   *digits = rounded;
   *exponent = decimal;
   return true;
}

/// The texts of 00 to 99, two bytes each.
struct DigitPairs
{
   char text[200];
};
constexpr DigitPairs makeDigitPairs()
{
   DigitPairs made{};
   for (U32 pair = 0; pair < 100; pair++)
   {
      made.text[2 * pair] = char('0' + pair / 10);
      made.text[2 * pair + 1] = char('0' + pair % 10);
   }
   return made;
}
constexpr DigitPairs sDigitPairs = makeDigitPairs();

/// Writes the 'count' digits of 'digits' (below 10^count) into 'out', two at a time from the last.
[[gnu::always_inline]] inline void writeDigits(char* out, U32 digits, S32 count)
{
   S32 at = count;
   for (; at >= 2; at -= 2, digits /= 100)
      std::memcpy(out + at - 2, sDigitPairs.text + 2 * (digits % 100), 2);
   if (at)
      out[0] = char('0' + digits);
}
} // namespace

constexpr SmallWholeTexts sSmallWholeTexts = makeSmallWholeTexts();

U32 formatGeneral(char* buffer, F64 value, S32 precision)
{
   return formatGeneralRereading(buffer, value, precision, nullptr, nullptr);
}

namespace
{
/// formatGeneralRereading, kept inline so that each precision its callers name gets its own copy,
/// the digits' loops unrolled.
[[gnu::always_inline]] inline U32 formatGeneralOf(char* buffer, F64 value, S32 precision, bool* known,
                                                  F32* reread)
{
   U32 digits;
   S32 exponent;
   if (known)
      *known = false;
   const F64 magnitude = std::fabs(value);
   if (precision < 1 || precision > 9 || !(magnitude > 0 && magnitude <= 1.7976931348623157e308) ||
       !significantDigits(magnitude, precision, &digits, &exponent))
   {
      if (std::isnan(value))
      {
         std::memcpy(buffer, "nan", 4);
         return 3;
      }
      const std::to_chars_result end =
          std::to_chars(buffer, buffer + TextSize - 1, value, std::chars_format::general, precision);
      *end.ptr = 0;
      return U32(end.ptr - buffer);
   }
   // The text's value is 'digits' times ten to this power: read back with one exact rounding, it
   // gives the float the value is when it is not on a midpoint of two floats (as readDecimal finds).
   F64 decimal;
   if (known && scaled(F64(digits), exponent - (precision - 1), &decimal) &&
       decimal >= 1.1754943508222875e-38 && decimal < 3.4028234663852886e38)
   {
      U64 bits;
      std::memcpy(&bits, &decimal, sizeof(bits));
      *known = (bits & ((U64(1) << 29) - 1)) != (U64(1) << 28);
      *reread = value < 0 ? -F32(decimal) : F32(decimal);
   }
   char* out = buffer;
   if (value < 0)
      *out++ = '-';
   // The digits go out in moves of 16 bytes (a copy of a varying size is a call): the text is at
   // most 15 bytes before them, within the TextSize the caller gives.
   char written[32];
   writeDigits(written, digits, precision);
   // Trailing zeros are left out, and the point with them when nothing follows it.
   S32 kept = precision;
   while (kept > 1 && written[kept - 1] == '0')
      kept--;
   if (exponent >= -4 && exponent < precision)
   {
      if (exponent >= 0)
      {
         const S32 whole = exponent + 1;
         std::memcpy(out, written, 16);
         out += whole;
         if (kept > whole)
         {
            *out++ = '.';
            std::memcpy(out, written + whole, 16);
            out += kept - whole;
         }
      }
      else
      {
         *out++ = '0';
         *out++ = '.';
         for (S32 i = -1; i > exponent; i--)
            *out++ = '0';
         std::memcpy(out, written, 16);
         out += kept;
      }
   }
   else
   {
      *out++ = written[0];
      if (kept > 1)
      {
         *out++ = '.';
         std::memcpy(out, written + 1, 16);
         out += kept - 1;
      }
      *out++ = 'e';
      *out++ = exponent < 0 ? '-' : '+';
      const U32 power = U32(exponent < 0 ? -exponent : exponent);
      if (power >= 100)
      {
         writeDigits(out, power, 3);
         out += 3;
      }
      else
      {
         writeDigits(out, power, 2);
         out += 2;
      }
   }
   *out = 0;
   return U32(out - buffer);
}
} // namespace

U32 formatGeneralRereading(char* buffer, F64 value, S32 precision, bool* known, F32* reread)
{
   // A float variable's text and a number's as an expression's result.
   if (precision == 6)
      return formatGeneralOf(buffer, value, 6, known, reread);
   if (precision == 9)
      return formatGeneralOf(buffer, value, 9, known, reread);
   return formatGeneralOf(buffer, value, precision, known, reread);
}

U32 formatShortFraction(char* buffer, F32 value, S32 precision)
{
   const F64 magnitude = std::fabs(F64(value));
   if (!(magnitude >= 1e-4 && magnitude < 1e6) || precision < 1 || precision > 9)
      return 0;
   // A float of n binary places has n decimal places (2^-n ends in a 5 at the n-th): 23 less its
   // binary exponent and the zeros that end its significand.
   U32 bits;
   std::memcpy(&bits, &value, sizeof(bits));
   const S32 binary = S32((bits >> 23) & 0xff) - 127;
   const S32 places = 23 - binary - S32(__builtin_ctz((bits & 0x7fffff) | 0x800000));
   if (places <= 0 || places > 9)
      return 0;
   // Exact: 24 bits times 10^9 (2^9 and 21 bits) fit a double's 53.
   const F64 shifted = magnitude * sPowers[places];
   if (!(shifted < sPowers[precision]))
      return 0;
   const U32 digits = U32(shifted);
   S32 count = 1;
   while (digits >= sWholePowers[count])
      count++;
   // The digits go out in moves of 16 bytes: the text is at most 12 bytes before them.
   char written[32];
   writeDigits(written, digits, count);
   char* out = buffer;
   if (value < 0)
      *out++ = '-';
   const S32 whole = count - places;
   if (whole > 0)
   {
      std::memcpy(out, written, 16);
      out += whole;
      *out++ = '.';
      std::memcpy(out, written + whole, 16);
      out += places;
   }
   else
   {
      *out++ = '0';
      *out++ = '.';
      for (S32 zero = whole; zero < 0; zero++)
         *out++ = '0';
      std::memcpy(out, written, 16);
      out += count;
   }
   *out = 0;
   return U32(out - buffer);
}

bool readDecimal(const char* text, const char** end, F32* result, S64* whole)
{
   const char* at = text;
   const bool negative = *at == '-';
   if (negative)
      at++;
   // Every digit goes into the mantissa; more than 19 (which may wrap it) are the C library's.
   U64 mantissa = 0;
   const char* const wholeStart = at;
   for (; U32(U8(*at) - '0') < 10; at++)
      mantissa = mantissa * 10 + U64(*at - '0');
   const U64 wholeValue = mantissa;
   S32 places = 0;
   S32 count = S32(at - wholeStart);
   if (*at == '.')
   {
      const char* const fractionStart = ++at;
      for (; U32(U8(*at) - '0') < 10; at++)
         mantissa = mantissa * 10 + U64(*at - '0');
      places = S32(at - fractionStart);
      count += places;
   }
   if (count == 0 || count > 19)
      return false;
   S32 exponent = -places;
   if ((*at | 0x20) == 'e')
   {
      const char* mark = at + 1;
      const bool below = *mark == '-';
      if (*mark == '-' || *mark == '+')
         mark++;
      if (*mark >= '0' && *mark <= '9')
      {
         S32 power = 0;
         for (; *mark >= '0' && *mark <= '9'; mark++)
            if (power < 10000)
               power = power * 10 + (*mark - '0');
         exponent += below ? -power : power;
         at = mark;
      }
   }
   if (mantissa >= (U64(1) << 53))
      return false;
   F64 value = F64(mantissa);
   if (mantissa && !scaled(value, exponent, &value))
      return false;
   // One rounding to a double; its rounding to single precision agrees with the true value's unless
   // the double lies on a midpoint of two floats (the 29 bits below a float's last are 1 and
   // zeros), or outside the normal floats.
   if (mantissa)
   {
      if (!(value >= 1.1754943508222875e-38 && value < 3.4028234663852886e38))
         return false;
      U64 bits;
      std::memcpy(&bits, &value, sizeof(bits));
      if ((bits & ((U64(1) << 29) - 1)) == (U64(1) << 28))
         return false;
   }
   const F32 single = F32(value);
   *result = negative ? -single : single;
   *end = at;
   // The whole digits are below 2^53 with the mantissa: strtoll's reading.
   if (whole)
      *whole = negative ? -S64(wholeValue) : S64(wholeValue);
   return true;
}
} // namespace ScriptNumbers
