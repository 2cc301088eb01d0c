/*
 * Compares, searches, formats and splits zero-terminated texts, and matches them against wildcard
 * patterns. The case-blind prefix, suffix and substring tests rest on compareTextNoCaseN, and both
 * natural orders run through compareNatural, which hands digit runs to one of two helpers. The
 * unit functions find their place with findUnit and unitEnd and write through copyBounded. Results
 * put together from several parts are gathered in a UnitResult first, while a single stretch of
 * text is moved straight to its buffer.
 */
#include "core/strings/stringFunctions.h"

#include "platform/moduleApi.h"
#include "platform/platformAssert.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace
{
/// The shared result buffer of the units functions.
char gUnitBuffer[TextUnits::SharedBufferSize];

/// Copies at most size - 1 bytes and terminates; the source may overlap the destination.
char* copyBounded(char* destination, U32 size, const char* source, U32 length)
{
   // The size must be at least 1: for 0, size - 1 would wrap and lift the bound. Callers that take
   // a size from outside turn 0 away first.
   if (length > size - 1)
      length = size - 1;
   std::memmove(destination, source, length);
   destination[length] = 0;
   return destination;
}

/// Collects a result of the units functions and cuts it at the shared buffer's capacity. It is
/// built apart from the shared buffer because the input text may be a previous result.
class UnitResult
{
public:
   void append(const char* bytes, U32 count)
   {
      // mLength stays at 2047 or less, so the room cannot wrap and publish has a place for the
      // terminator. Once a part has been cut the room is 0 and later parts add nothing, so the
      // result is a plain prefix of the full text.
      U32 room = TextUnits::SharedBufferSize - 1 - mLength;
      if (count > room)
         count = room;
      std::memcpy(mText + mLength, bytes, count);
      mLength += count;
   }
   void append(char c)
   {
      // An empty separator set has its terminator as first character; adding that zero would end
      // the published text early.
      if (c)
         append(&c, 1);
   }
   const char* publish() { return copyBounded(gUnitBuffer, TextUnits::SharedBufferSize, mText, mLength); }

private:
   char mText[TextUnits::SharedBufferSize];
   U32 mLength = 0;
};

bool isSeparator(char c, const char* separators)
{
   // strchr also finds the terminator of the set, so without the test of c the end of a text would
   // count as a separator.
   return c && std::strchr(separators, c);
}

/// End of the unit that starts at 'unit': the next separator or the terminator.
const char* unitEnd(const char* unit, const char* separators)
{
   return unit + std::strcspn(unit, separators);
}

/// Start of unit 'index', or null when the text has no such unit.
const char* findUnit(const char* text, U32 index, const char* separators)
{
   const char* unit = text;
   for (U32 i = 0; i < index; i++)
   {
      const char* end = unitEnd(unit, separators);
      if (!*end)
         return nullptr;
      unit = end + 1;
   }
   // A unit that would start at the terminator does not exist: "a " split at spaces has only unit
   // 0, which agrees with countUnits. An empty unit between two separators does exist and is
   // returned as a pointer to the second separator.
   return *unit ? unit : nullptr;
}

// A pattern standing at its terminator matches no text character, as callers pass only nonzero
// ones or test the pattern first. wildcardMatch relies on this when the pattern runs out before
// the text.
bool charsMatch(char patternChar, char textChar, bool caseSensitive)
{
   if (patternChar == '?')
      return true;
   if (caseSensitive && patternChar == textChar)
      return true;
   return toUpperAscii(patternChar) == toUpperAscii(textChar);
}

/// Digit runs where either starts with '0' are fractions: the first differing digit decides and
/// the run that ends first is smaller.
S32 compareDigitsLeftAligned(const char* a, const char* b)
{
   // Example: "05" against "5" gives -1 at the first digit, so "1.05" sorts before "1.5". "0"
   // against "00" gives -1 because the first run ends earlier.
   for (;; a++, b++)
   {
      bool aDigit = isDigitAscii(*a), bDigit = isDigitAscii(*b);
      if (!aDigit && !bDigit)
         return 0;
      if (!aDigit)
         return -1;
      if (!bDigit)
         return 1;
      if (*a != *b)
         return *a < *b ? -1 : 1;
   }
}

/// Other digit runs compare as numbers: the longer run is greater, else the first difference.
S32 compareDigitsAsNumbers(const char* a, const char* b)
{
   // The first difference is held back until both runs end, because length outranks it. For "100"
   // and "99" it becomes -1 at once, yet the second run ends first and the answer is 1. "29" and
   // "31" end together, so the stored -1 counts.
   S32 firstDifference = 0;
   for (;; a++, b++)
   {
      bool aDigit = isDigitAscii(*a), bDigit = isDigitAscii(*b);
      if (!aDigit && !bDigit)
         return firstDifference;
      if (!aDigit)
         return -1;
      if (!bDigit)
         return 1;
      if (!firstDifference && *a != *b)
         firstDifference = *a < *b ? -1 : 1;
   }
}

S32 compareNatural(const char* a, const char* b, bool ignoreCase)
{
   for (;;)
   {
      // White space is skipped before each step, so "a b" and "ab" compare equal.
      while (isSpaceAscii(*a))
         a++;
      while (isSpaceAscii(*b))
         b++;

      if (isDigitAscii(*a) && isDigitAscii(*b))
      {
         S32 result =
             (*a == '0' || *b == '0') ? compareDigitsLeftAligned(a, b) : compareDigitsAsNumbers(a, b);
         // A result of 0 means that the two runs are identical. The walk then goes on through them
         // digit by digit, and comparing the shorter remainders gives 0 again.
         if (result)
            return result;
      }
      if (!*a && !*b)
         return 0;

      // The signed cast fixes the order whatever the sign of char: bytes from 0x80 up become
      // negative and sort before ASCII.
      S8 ca = S8(ignoreCase ? toUpperAscii(*a) : *a);
      S8 cb = S8(ignoreCase ? toUpperAscii(*b) : *b);
      if (ca != cb)
         return ca < cb ? -1 : 1;
      // The characters are equal and not the terminator here, so neither pointer passes the end of
      // its text.
      a++;
      b++;
   }
}
} // namespace

// --- C-text helpers ---------------------------------------------------------------------------------

bool textEquals(const char* a, const char* b)
{
   return a && b && std::strcmp(a, b) == 0;
}

S32 compareTextNoCaseN(const char* a, const char* b, U32 count)
{
   // The loop ends at a shared terminator as well as at a difference, so the count may exceed the
   // texts; compareTextNoCase passes U32_MAX for that reason. A count of 0 gives 0.
   for (U32 i = 0; i < count; i++)
   {
      U8 ca = U8(toLowerAscii(a[i])), cb = U8(toLowerAscii(b[i]));
      if (ca != cb || !ca)
         return S32(ca) - S32(cb);
   }
   return 0;
}

S32 compareTextNoCase(const char* a, const char* b)
{
   return compareTextNoCaseN(a, b, U32_MAX);
}

bool textStartsWithNoCase(const char* text, const char* prefix)
{
   // A text shorter than the prefix fails at its own terminator, and an empty prefix fits any
   // text.
   return compareTextNoCaseN(text, prefix, U32(std::strlen(prefix))) == 0;
}

bool textEndsWithNoCase(const char* text, const char* suffix)
{
   size_t textLength = std::strlen(text), suffixLength = std::strlen(suffix);
   // Without this test the subtraction below would wrap and the start would lie outside the text.
   if (suffixLength > textLength)
      return false;
   return compareTextNoCase(text + textLength - suffixLength, suffix) == 0;
}

const char* findTextNoCase(const char* text, const char* needle)
{
   if (!text || !needle)
      return nullptr;
   U32 needleLength = U32(std::strlen(needle));
   for (const char* at = text;; at++)
   {
      // Comparing before testing for the end lets an empty needle be found even in an empty text.
      // A needle longer than the rest differs at the text's terminator, so nothing behind it is
      // read.
      if (compareTextNoCaseN(at, needle, needleLength) == 0)
         return at;
      if (!*at)
         return nullptr;
   }
}

char* duplicateText(const char* text)
{
   size_t size = std::strlen(text) + 1;
   char* copy = static_cast<char*>(std::malloc(size));
   if (!copy)
      Platform::outOfMemory();
   std::memcpy(copy, text, size);
   return copy;
}

char* concatTexts(char* buffer, U32 size, ...)
{
   if (size == 0)
      return buffer;
   va_list args;
   va_start(args, size);
   U32 length = 0;
   // The end mark has to be passed as a null of pointer type, since va_arg reads a pointer here.
   // Once the buffer is full, further texts are stepped over without adding anything: "abc" and
   // "def" with size 6 give "abcde".
   while (const char* text = va_arg(args, const char*))
   {
      for (; *text && length < size - 1; text++)
         buffer[length++] = *text;
   }
   va_end(args);
   buffer[length] = 0;
   return buffer;
}

char* lowerTextInPlace(char* text)
{
   for (char* p = text; *p; p++)
      *p = toLowerAscii(*p);
   return text;
}

char* upperTextInPlace(char* text)
{
   for (char* p = text; *p; p++)
      *p = toUpperAscii(*p);
   return text;
}

U32 formatIntDecimal(S32 value, char* buffer)
{
   // Ten digits are enough: the largest magnitude is 2147483648, that of the most negative value.
   char digits[10];
   U32 count = 0;
   // Work on the magnitude as unsigned so the most negative value needs no special case.
   U32 magnitude = value < 0 ? 0u - U32(value) : U32(value);
   // Digits come out lowest first: -305 stores 5, 0, 3, and the last loop writes them backwards
   // behind the sign. The body runs at least once, so 0 gives "0".
   do
   {
      digits[count++] = char('0' + magnitude % 10);
      magnitude /= 10;
   } while (magnitude);

   U32 length = 0;
   if (value < 0)
      buffer[length++] = '-';
   while (count)
      buffer[length++] = digits[--count];
   buffer[length] = 0;
   return length;
}

// --- UTF-16 texts ---------------------------------------------------------------------------------

S32 compareWideText(const UTF16* a, const UTF16* b)
{
   // Testing only a for its end is enough: if b ends first, the units differ and the loop stops.
   for (; *a && *a == *b; a++, b++)
      ;
   if (*a == *b)
      return 0;
   // The terminator is 0, so a text that is the beginning of the other sorts first.
   return *a < *b ? -1 : 1;
}

const UTF16* findWideChar(const UTF16* text, UTF16 unit)
{
   if (!text)
      return nullptr;
   // The loop ends before the terminator is compared, so a search for unit 0 gives null, unlike
   // strchr.
   for (; *text; text++)
      if (*text == unit)
         return text;
   return nullptr;
}

const UTF16* findLastWideChar(const UTF16* text, UTF16 unit)
{
   if (!text)
      return nullptr;
   const UTF16* found = nullptr;
   for (; *text; text++)
      if (*text == unit)
         found = text;
   return found;
}

U32 wideTextLength(const UTF16* text)
{
   U32 length = 0;
   if (text)
      while (text[length])
         length++;
   return length;
}

// --- formatting and scanning ------------------------------------------------------------------------

S32 formatTextV(char* buffer, U32 size, const char* format, va_list args)
{
   if (size == 0)
      return -1;
   // vsnprintf answers the length the whole output would need; anything that did not fit with its
   // terminator is an overflow.
   int length = std::vsnprintf(buffer, size, format, args);
   // Example: 1234 printed with "%d" into 4 bytes needs length 4, which leaves no place for the
   // terminator. The answer is -1 and the buffer holds the cut text "123".
   if (length < 0 || U32(length) >= size)
      return -1;
   return length;
}

S32 formatText(char* buffer, U32 size, const char* format, ...)
{
   va_list args;
   va_start(args, format);
   S32 length = formatTextV(buffer, size, format, args);
   va_end(args);
   return length;
}

S32 formatTextUnbounded(char* buffer, const char* format, ...)
{
   va_list args;
   va_start(args, format);
   int length = std::vsprintf(buffer, format, args);
   va_end(args);
   return length < 0 ? -1 : length;
}

void printToStdout(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   std::vprintf(format, args);
   va_end(args);
}

S32 scanText(const char* text, const char* format, ...)
{
   // Every '%' not directly followed by another '%' counts as a conversion. The count is never
   // below the real number of conversions, so the check cannot let a scan run past the pointers.
   U32 conversions = 0;
   // The second '%' of a pair is looked at again on its own, so "%d%%" counts as 2.
   for (const char* p = format; *p; p++)
      if (p[0] == '%' && p[1] != '%')
         conversions++;
   if (conversions == 0 || conversions > 20)
      return 0;

   va_list args;
   va_start(args, format);
   // vsscanf answers EOF, a negative value, when the text ends before the first conversion, so a
   // nonzero result alone does not mean success.
   int result = std::vsscanf(text, format, args);
   va_end(args);
   return result;
}

// --- matching and ordering ----------------------------------------------------------------------------

bool wildcardMatch(const char* pattern, const char* text, bool caseSensitive)
{
   // Before the first '*' there is nothing to go back to, so a mismatch is final. If text remains
   // after this loop, the pattern stands on a '*', and the next loop sets the retry pointers
   // before it can use them.
   while (*text && *pattern != '*')
   {
      if (!charsMatch(*pattern, *text, caseSensitive))
         return false;
      pattern++;
      text++;
   }

   // Backtracking point: the pattern just behind the last '*' and the next text position that
   // '*' may swallow up to.
   const char* retryPattern = nullptr;
   const char* retryText = nullptr;
   while (*text)
   {
      if (*pattern == '*')
      {
         // A '*' that ends the pattern takes the whole rest. Any other first takes nothing and
         // gains one character with each retry.
         if (!*++pattern)
            return true;
         retryPattern = pattern;
         retryText = text + 1;
      }
      else if (charsMatch(*pattern, *text, caseSensitive))
      {
         pattern++;
         text++;
      }
      else
      {
         // Example: "*ab" on "aab" matches the first a, fails with b against the second a, then
         // resumes at "ab" one character further and succeeds. Only the latest '*' needs retrying,
         // as a longer run for an earlier one opens no further matches.
         pattern = retryPattern;
         text = retryText++;
      }
   }

   // The text is used up, so only stars, which can match nothing, may be left in the pattern.
   while (*pattern == '*')
      pattern++;
   return !*pattern;
}

WildcardPattern::WildcardPattern(const char* pattern) : mPattern(pattern)
{
   // A longer head is compared in full by the whole match.
   while (mHeadLength < sizeof(mHead) && pattern[mHeadLength] && pattern[mHeadLength] != '*' &&
          pattern[mHeadLength] != '?')
   {
      // No stored byte is 0, so in matches a text shorter than the head differs at its terminator
      // and is not read beyond it.
      mHead[mHeadLength] = toUpperAscii(pattern[mHeadLength]);
      mHeadLength++;
   }
}

bool wildcardMayMatchFrom(const char* pattern, const char* head, U32 length)
{
   // A pattern that ends first is shorter than every such text.
   for (U32 i = 0; i < length && *pattern != '*'; i++, pattern++)
      if (!*pattern || !charsMatch(*pattern, head[i], false))
         return false;
   // Either the head is used up or a '*' was reached, behind which anything may follow. True
   // therefore means "possible", not "matches".
   return true;
}

KORVEX_MODULE_API bool wildcardMatchAny(const char* patterns, const char* text, bool caseSensitive)
{
   std::string_view list(patterns);
   for (size_t start = 0; start < list.size();)
   {
      // For the last entry find gives npos, which min turns into the end of the list; start then
      // becomes size + 1 and ends the loop. Each entry is copied because wildcardMatch needs a
      // terminated pattern.
      size_t end = std::min(list.find('\t', start), list.size());
      std::string pattern(list.substr(start, end - start));
      if (!pattern.empty() && wildcardMatch(pattern.c_str(), text, caseSensitive))
         return true;
      start = end + 1;
   }
   return false;
}

S32 naturalCompare(const char* a, const char* b)
{
   return compareNatural(a, b, false);
}

S32 naturalCompareNoCase(const char* a, const char* b)
{
   return compareNatural(a, b, true);
}

// --- units ---------------------------------------------------------------------------------------------

namespace TextUnits
{
const char* getUnit(const char* text, U32 index, const char* separators, char* buffer, U32 size)
{
   if (!buffer)
   {
      buffer = gUnitBuffer;
      size = SharedBufferSize;
   }
   if (size == 0)
      return "";
   const char* unit = findUnit(text, index, separators);
   // The buffer is emptied, so a missing unit and an empty one look the same to the caller.
   if (!unit)
      return copyBounded(buffer, size, "", 0);
   return copyBounded(buffer, size, unit, U32(unitEnd(unit, separators) - unit));
}

U32 countUnits(const char* text, const char* separators)
{
   if (!*text)
      return 0;
   U32 count = 0;
   const char* p = text;
   for (; *p; p++)
      if (isSeparator(*p, separators))
         count++;
   // The text is not empty here, so p[-1] is its last character. Split at commas, "a,,b" has 2
   // separators and 3 units, while "a," has 1 separator and 1 unit.
   return isSeparator(p[-1], separators) ? count : count + 1;
}

const char* getUnitRange(const char* text, U32 first, U32 last, const char* separators)
{
   const char* start = last < first ? nullptr : findUnit(text, first, separators);
   if (!start)
      return copyBounded(gUnitBuffer, SharedBufferSize, "", 0);
   const char* end = unitEnd(start, separators);
   // Units 0 to 1 of "a,b,c" move the end from behind a to behind b, and "a,b" is copied with its
   // inner separator. Testing *end keeps a large 'last' from running past the text.
   for (U32 i = first; i < last && *end; i++)
      end = unitEnd(end + 1, separators);
   return copyBounded(gUnitBuffer, SharedBufferSize, start, U32(end - start));
}

const char* removeUnit(const char* text, U32 index, const char* separators)
{
   const char* unit = findUnit(text, index, separators);
   if (!unit)
      return text;
   const char* end = unitEnd(unit, separators);
   UnitResult result;
   // Removing unit 1 of "a,b,c" joins "a," and "c"; removing unit 2 keeps "a,b". A lone unit
   // without separators leaves the result empty.
   if (*end)
   {
      result.append(text, U32(unit - text));
      result.append(end + 1, U32(std::strlen(end + 1)));
   }
   else if (unit > text)
      result.append(text, U32(unit - 1 - text));
   return result.publish();
}

const char* setUnit(const char* text, U32 index, const char* replacement, const char* separators)
{
   UnitResult result;
   const char* unit = text;
   for (U32 i = 0; i < index; i++)
   {
      const char* end = unitEnd(unit, separators);
      if (*end)
      {
         result.append(unit, U32(end + 1 - unit));
         unit = end + 1;
      }
      else
      {
         // The text has run out. The unit stays on the terminator, so further rounds add one
         // separator each: setting unit 2 of "a" to "x" with commas gives "a,,x".
         result.append(unit, U32(end - unit));
         result.append(separators[0]);
         unit = end;
      }
   }
   result.append(replacement, U32(std::strlen(replacement)));
   // The old unit is passed over here; the rest begins with the separator behind it, or is empty
   // at the end of the text.
   const char* rest = unitEnd(unit, separators);
   result.append(rest, U32(std::strlen(rest)));
   return result.publish();
}
} // namespace TextUnits

S32 TextUnitList::split(const char* text, const char* separators)
{
   mPieces.clear();
   const char* start = text;
   const char* p = text;
   for (; *p; p++)
   {
      if (isSeparator(*p, separators))
      {
         mPieces.push_back(Piece{start, S32(p - start)});
         start = p + 1;
      }
   }
   // After a trailing separator start equals p and no piece is added, so the number of pieces
   // agrees with countUnits.
   if (p > start)
      mPieces.push_back(Piece{start, S32(p - start)});
   return S32(mPieces.size());
}

const char* TextUnitList::unitAt(S32 index) const
{
   // Longer pieces are cut to 1023 bytes. This write replaces the shared buffer, so the text that
   // was split must not lie there.
   return copyUnit(index, gUnitBuffer, MaxUnitLength + 1);
}

char* TextUnitList::copyUnit(S32 index, char* buffer, U32 size) const
{
   // A null answer leaves the caller's buffer untouched.
   if (index < 0 || U32(index) >= mPieces.size() || size == 0)
      return nullptr;
   const Piece& piece = mPieces[U32(index)];
   return copyBounded(buffer, size, piece.text, U32(piece.length));
}
