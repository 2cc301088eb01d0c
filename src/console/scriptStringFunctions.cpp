// The script functions on text: lists of words, fields and records, searching, comparing, trimming
// and changing strings, tagged strings and file-name parts. Results that are new text go to the
// console's return buffer. Texts are built without fixed limits; only the get functions cut their
// results at 2047 characters, as scripts have always seen them.

#include "console/scriptStringFunctions.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/engineAPI.h"
#include "console/knownTexts.h"
#include "console/numberText.h"
#include "console/scriptLexer.h"
#include "console/scriptTags.h"
#include "console/stringStack.h"
#include "core/strings/stringFunctions.h"
#include "core/strings/unicode.h"
#include "core/util/path.h"
#include "core/util/str.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
const char* const Words = " \t\n";
const char* const Fields = "\t\n";
const char* const Records = "\n";
/// The longest text a get function returns.
const size_t GetLimit = 2047;
/// "To the end" for a range without a usable end index.
const S32 RangeToEnd = 1000000;
/// The most empty units a set function adds to reach an index past the end of the text; a farther
/// index is refused (it would ask for gigabytes of separators).
const S32 MaxUnitsAdded = 1000000;
/// The widest field and the longest precision strformat takes. Its result holds 63 characters, so a
/// wider field only pads what is cut away; a far wider one is refused, as the formatter would build
/// megabytes of padding, or fail, for it.
const S32 MaxFormatWidth = 4096;

const char* toReturnBuffer(const std::string& text)
{
   char* buffer = Con::reserveReturnBuffer(U32(text.size()) + 1);
   std::memcpy(buffer, text.c_str(), text.size() + 1);
   return buffer;
}

/// The 'length' bytes at 'text' as a text of their own in the return buffer.
const char* toReturnBuffer(const char* text, size_t length)
{
   // A text in the return buffer itself is copied out first: growing the buffer may move it.
   if (gStringStack.holdsInReturnBuffer(text))
      return toReturnBuffer(std::string(text, length));
   char* buffer = Con::reserveReturnBuffer(U32(length) + 1);
   std::memcpy(buffer, text, length);
   buffer[length] = 0;
   return buffer;
}

/// True when a result of 'length' characters can be returned; otherwise prints an error naming the
/// function and its usage, and the caller returns the empty text without building anything.
bool resultFits(const char* function, const char* usage, U64 length)
{
   if (length <= U64(StringStack::MaxTextLength))
      return true;
   Con::errorPrintfOfKind(ConsoleLogKindScript,
                          "%s: error, the result would be %llu characters, more than the %d a text can "
                          "hold; usage: %s%s",
                          function, static_cast<unsigned long long>(length), S32(StringStack::MaxTextLength),
                          function, usage);
   return false;
}

const char* cutToReturnBuffer(const char* text, size_t length)
{
   return toReturnBuffer(text, std::min(length, GetLimit));
}

/// The text read as strtoll reads it, saturated to 32 bits.
S32 textInt(const char* text)
{
   S32 value;
   if (ScriptNumbers::parseShortInteger(text, &value))
      return value;
   const long long parsed = std::strtoll(text, nullptr, 10);
   return parsed > INT_MAX ? INT_MAX : parsed < INT_MIN ? INT_MIN : S32(parsed);
}

/// argv[i] read as an integer: a whole number script passed as one is taken as it is.
S32 argumentInt(const char** argv, S32 i)
{
   S32 value;
   return StringStack::wholeArgument(argv, i, &value) ? value : textInt(argv[i]);
}

// --- units
// ----------------------------------------------------------------------------------------------------

/// strcspn(text, separators): the length of the unit at 'text'. A word ends at a blank, a tab or
/// a line's end, found without the library's search (most words are a few bytes).
inline size_t unitLength(const char* text, const char* separators)
{
   if (separators != Words)
      return std::strcspn(text, separators);
   // Every byte above the blank goes on at one test.
   const char* end = text;
   for (U8 c = U8(*end); c > ' ' || (c && c != ' ' && c != '\t' && c != '\n'); c = U8(*++end))
   {
   }
   return size_t(end - text);
}

/// Whether a byte ends a word.
inline bool endsWord(char c)
{
   return c == ' ' || c == '\t' || c == '\n';
}

#if defined(__SSE2__)
/// The separators of a unit function, one to three bytes, each repeated through sixteen: the units
/// of fields, records, the part functions and the counts are found sixteen bytes at a time. 'key'
/// holds the three bytes.
struct SeparatorSet
{
   __m128i bytes[3];
   U32 key;
};

/// 'separators' as a SeparatorSet; false when it has more than three bytes.
inline bool separatorSetOf(const char* separators, SeparatorSet* set)
{
   const size_t count = std::strlen(separators);
   if (count == 0 || count > 3)
      return false;
   set->key = 0;
   for (size_t i = 0; i < 3; i++)
   {
      const U8 byte = U8(separators[std::min(i, count - 1)]);
      set->bytes[i] = _mm_set1_epi8(char(byte));
      set->key |= U32(byte) << (8 * i);
   }
   return true;
}

/// A bit for each of the sixteen bytes at 'at' that is one of the separators, the first lowest.
inline U32 separatorBits(const char* at, const SeparatorSet& set)
{
   const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
   return U32(_mm_movemask_epi8(
       _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, set.bytes[0]), _mm_cmpeq_epi8(bytes, set.bytes[1])),
                    _mm_cmpeq_epi8(bytes, set.bytes[2]))));
}

/// The bits set in the sixteen of 'marks', counted without a call.
inline U32 bitCount(U32 marks)
{
   marks -= (marks >> 1) & 0x5555u;
   marks = (marks & 0x3333u) + ((marks >> 2) & 0x3333u);
   marks = (marks + (marks >> 4)) & 0x0f0fu;
   return (marks + (marks >> 8)) & 0x1fu;
}

/// The separators among the bytes from 'at' to the text's 'end' (fewer than sixteen), as
/// separatorBits gives them: read from the sixteen bytes that end there when the text has them.
inline U32 separatorBitsOfTail(const char* text, const char* at, const char* end, const SeparatorSet& set)
{
   const size_t length = size_t(end - at);
   if (end - text >= 16)
      return separatorBits(end - 16, set) >> (16 - length);
   char tail[16] = {};
   std::memcpy(tail, at, length);
   return separatorBits(tail, set) & ((1u << length) - 1);
}

/// The units before which a unit is found by strcspn (one call a unit).
const S32 FewUnits = 3;

/// The last unit far into a text that separatedUnit found, for each set of separators (by the low
/// bits of their first byte): the text up to that unit's start, the unit's index and the
/// separators. A loop over a long text's units (`getRecord(%t, %k)` for each %k) finds the next
/// one from there when the text begins with that part.
struct UnitWalk
{
   std::string before;
   U32 index = 0;
   U32 separators = 0;
};
const U32 UnitWalkCount = 8;
/// A unit's start this far in is worth remembering.
const size_t UnitWalkFrom = 64;
thread_local UnitWalk tLastWalks[UnitWalkCount];

/// findUnit of the units 'set' separates: unit 'index' (not negative)
/// starts just past the index-th separator and ends at the next one or at the text's end; null
/// when the text has fewer separators. Sixteen bytes at a time within the text, counting their
/// separators, so that a unit far into a long text costs no call a unit; from the last walk's
/// unit when the text begins as that one did up to there.
__attribute__((noinline)) const char* separatedUnit(const char* text, S32 index, const SeparatorSet& set,
                                                    size_t* length)
{
   const char* at = text;
   const size_t textLength = std::strlen(text);
   const char* const end = text + textLength;
   U32 left = U32(index);
   // Short texts are walked afresh, without the walks kept.
   const U32 key = set.key;
   UnitWalk* const walk = textLength > UnitWalkFrom ? &tLastWalks[key & (UnitWalkCount - 1)] : nullptr;
   const bool resumed = walk && walk->index && walk->index <= left && walk->separators == key &&
                        walk->before.size() <= textLength &&
                        std::memcmp(text, walk->before.data(), walk->before.size()) == 0;
   if (resumed)
   {
      at += walk->before.size();
      left -= walk->index;
   }
   const char* const from = at;
   while (left)
   {
      const size_t size = std::min<size_t>(size_t(end - at), 16);
      U32 marks = size == 16 ? separatorBits(at, set) : separatorBitsOfTail(text, at, end, set);
      const U32 count = bitCount(marks);
      if (count >= left)
      {
         for (U32 skipped = 1; skipped < left; skipped++)
            marks &= marks - 1;
         at += __builtin_ctz(marks) + 1;
         break;
      }
      if (size < 16)
         return nullptr;
      left -= count;
      at += 16;
   }
   if (walk && size_t(at - text) >= UnitWalkFrom)
   {
      if (resumed)
         walk->before.append(from, size_t(at - from));
      else
         walk->before.assign(text, size_t(at - text));
      walk->index = U32(index);
      walk->separators = key;
   }
   for (const char* stop = at;; stop += 16)
   {
      const size_t size = std::min<size_t>(size_t(end - stop), 16);
      const U32 marks = size == 16 ? separatorBits(stop, set) : separatorBitsOfTail(text, stop, end, set);
      if (marks || size < 16)
      {
         *length = size_t(stop - at) + (marks ? U32(__builtin_ctz(marks)) : size);
         return at;
      }
   }
}

/// countUnits of the units 'set' separates: the separators, and a unit after the last.
__attribute__((noinline)) S32 countSeparated(const char* text, const SeparatorSet& set)
{
   const size_t size = std::strlen(text);
   size_t at = 0;
   U32 separated = 0;
   for (; size - at >= 16; at += 16)
      separated += bitCount(separatorBits(text + at, set));
   if (at < size)
      separated += bitCount(separatorBitsOfTail(text, text + at, text + size, set));
   return S32(size && !(separatorBitsOfTail(text, text + size - 1, text + size, set)) ? separated + 1
                                                                                      : separated);
}
#endif

/// The start of word 'index' (above 0) of 'text' as findUnit's steps find it: just past the
/// index-th blank, tab or line end; null when the text ends before. Eight bytes at a time within
/// the text where they hold no byte below '!' but blanks (most lists of words), counting their
/// blanks; any other eight a byte at a time.
__attribute__((noinline)) const char* wordStart(const char* text, S32 index)
{
   constexpr U64 Ones = 0x0101010101010101ull;
   constexpr U64 Lows = Ones * 0x7f;
   constexpr U64 Highs = Ones * 0x80;
   const char* at = text;
   const char* const end = text + std::strlen(text);
   U32 left = U32(index);
   while (end - at >= 8)
   {
      U64 bytes;
      std::memcpy(&bytes, at, sizeof(bytes));
      // The high bit of each byte below '!', and of each blank (each exact: no carry crosses).
      const U64 below = ~(((bytes & Lows) + Ones * (0x80 - '!')) | bytes) & Highs;
      const U64 spaced = bytes ^ (Ones * ' ');
      const U64 blanks = ~(((spaced & Lows) + Lows) | spaced) & Highs;
      if (below != blanks)
      {
         for (const char* const stop = at + 8; at < stop; at++)
            if (endsWord(*at) && --left == 0)
               return at + 1;
         continue;
      }
      // One bit a byte at most: their sum gathers in the top byte.
      const U32 count = U32(((blanks >> 7) * Ones) >> 56);
      if (count >= left)
      {
         U64 mark = blanks;
         for (U32 skipped = 1; skipped < left; skipped++)
            mark &= mark - 1;
         return at + __builtin_ctzll(mark) / 8 + 1;
      }
      left -= count;
      at += 8;
   }
   for (; *at; at++)
      if (endsWord(*at) && --left == 0)
         return at + 1;
   return nullptr;
}

/// The unit 'index' of 'text' as the get functions find it, with its length; null when there is
/// none (a negative index, or one past the last unit).
[[gnu::always_inline]] inline const char* findUnit(const char* text, S32 index, const char* separators,
                                                   size_t* length)
{
   if (index < 0)
      return nullptr;
   const char* unit = text;
#if defined(__SSE2__)
   // The first few units are found by the library's search as cheaply, without the text's length.
   SeparatorSet set;
   if (separators != Words && index >= FewUnits && separatorSetOf(separators, &set))
      return separatedUnit(text, index, set, length);
#endif
   // Far into a list of words, whose length is worth finding first.
   if (separators == Words && index >= 8)
   {
      unit = wordStart(text, index);
      if (!unit)
         return nullptr;
   }
   else
      for (S32 left = index; left > 0; left--)
      {
         const size_t unitSize = unitLength(unit, separators);
         if (!unit[unitSize])
            return nullptr;
         unit += unitSize + 1;
      }
   *length = unitLength(unit, separators);
   return unit;
}

/// The value the word 'index' of 'text' (the word 'length' bytes, ending at 'end') reads as, when
/// the text is a list the float writer put out: its words are its numbers.
[[gnu::always_inline]] inline bool writtenWordValue(const char* text, S32 index, size_t length,
                                                    const char* end, F32* value)
{
   return length && ScriptNumbers::sKnownTexts.writtenWord(text, U32(size_t(end - text) + std::strlen(end)),
                                                           U32(index), value);
}

[[gnu::always_inline]] inline const char* getUnit(const char* text, S32 index, const char* separators)
{
   size_t length;
   const char* unit = findUnit(text, index, separators, &length);
   if (!unit)
      return "";
   // When a loop's store takes the word (WrittenList::wordWanted), its value goes with it, found
   // before the copy (which may move a text in the return buffer).
   ScriptNumbers::WrittenList& written = ScriptNumbers::sWrittenList;
   F32 value;
   const bool valued = separators == Words && written.wordWanted && ScriptText::mayListNumbers(text) &&
                       writtenWordValue(text, index, length, unit + length, &value);
   const char* result = cutToReturnBuffer(unit, length);
   if (valued)
   {
      written.text = result;
      written.length = U32(length);
      written.leadingFloat = value;
   }
   return result;
}

const char* getUnits(const char* text, S32 first, S32 last, const char* separators)
{
   if (first < 0 || last < first)
      return "";
   size_t firstLength;
   const char* start = findUnit(text, first, separators, &firstLength);
   if (!start)
      return "";
   text = start;
   for (S64 count = S64(last) - first + 1; count > 0; count--)
   {
      text += unitLength(text, separators);
      if (!*text)
         return cutToReturnBuffer(start, size_t(text - start));
      text++;
   }
   return cutToReturnBuffer(start, size_t(text - start - 1));
}

S32 countUnits(const char* text, const char* separators)
{
#if defined(__SSE2__)
   SeparatorSet set;
   if (separatorSetOf(separators, &set))
      return countSeparated(text, set);
#endif
   S32 count = 0;
   bool open = false;
   for (; *text; text++)
   {
      if (std::strchr(separators, *text))
      {
         count++;
         open = false;
      }
      else
         open = true;
   }
   return open ? count + 1 : count;
}

const char* setUnit(const char* function, const char* text, S32 index, const char* replacement,
                    const char* separators)
{
   if (index < 0)
      return text;
   const char* start = text;
   S32 padding = 0;
   for (S32 i = index; i > 0; i--)
   {
      const size_t length = unitLength(text, separators);
      if (!text[length])
      {
         text += length;
         padding = i;
         break;
      }
      text += length + 1;
   }
   if (padding > MaxUnitsAdded)
   {
      Con::errorPrintfOfKind(ConsoleLogKindScript,
                             "%s: index %d lies more than %d units past the end of the text; the text is "
                             "left unchanged",
                             function, index, MaxUnitsAdded);
      return start;
   }
   std::string result(start, size_t(text - start));
   result.append(size_t(padding), separators[0]);
   result += replacement;
   result += text + unitLength(text, separators);
   return toReturnBuffer(result);
}

const char* removeUnit(const char* text, S32 index, const char* separators)
{
   size_t length;
   const char* unit = findUnit(text, index, separators, &length);
   if (!unit)
      return text;
   if (!unit[length])
      return toReturnBuffer(text, unit == text ? 0 : size_t(unit - text - 1));
   return toReturnBuffer(std::string(text, size_t(unit - text)) + (unit + length + 1));
}

/// The end index of a range function: a negative one (or none) means to the end.
S32 rangeEnd(S32 argc, const char** argv)
{
   if (argc < 4)
      return RangeToEnd;
   const S32 end = argumentInt(argv, 3);
   return end < 0 ? RangeToEnd : end;
}

// --- comparisons and searches
// --------------------------------------------------------------------------------------

bool startsWithText(const char* text, const char* prefix, bool caseSensitive)
{
   const size_t length = std::strlen(prefix);
   if (!length)
      return true;
   if (std::strlen(text) < length)
      return false;
   return caseSensitive ? std::strncmp(text, prefix, length) == 0
                        : compareTextNoCaseN(text, prefix, U32(length)) == 0;
}

bool endsWithText(const char* text, const char* suffix, bool caseSensitive)
{
   const size_t suffixLength = std::strlen(suffix);
   const size_t length = std::strlen(text);
   if (!suffixLength)
      return true;
   if (!length || length < suffixLength)
      return false;
   const char* tail = text + length - suffixLength;
   return caseSensitive ? std::strcmp(tail, suffix) == 0 : compareTextNoCase(tail, suffix) == 0;
}

/// Wildcard match with '*' and '?' comparing letters exactly; the core's matcher ignores case.
bool wildcardMatchExact(const char* pattern, const char* text)
{
   const char* retryPattern = nullptr;
   const char* retryText = nullptr;
   while (*text)
   {
      if (*pattern == '*')
      {
         retryPattern = ++pattern;
         retryText = text;
      }
      else if (*pattern && (*pattern == '?' || *pattern == *text))
      {
         pattern++;
         text++;
      }
      else if (retryPattern)
      {
         pattern = retryPattern;
         text = ++retryText;
      }
      else
         return false;
   }
   while (*pattern == '*')
      pattern++;
   return !*pattern;
}

bool matchesPattern(const char* pattern, const char* text, bool caseSensitive)
{
   return caseSensitive ? wildcardMatchExact(pattern, text) : wildcardMatch(pattern, text, false);
}

/// Tab-separated patterns; empty ones between adjacent tabs are skipped.
bool matchesAnyPattern(const char* patterns, const char* text, bool caseSensitive)
{
   for (const char* start = patterns; *start;)
   {
      const size_t length = std::strcspn(start, "\t");
      if (length && matchesPattern(std::string(start, length).c_str(), text, caseSensitive))
         return true;
      start += length;
      if (*start)
         start++;
   }
   return false;
}

S32 sign(S32 value)
{
   return value < 0 ? -1 : value > 0 ? 1 : 0;
}

bool isTrimSpace(char c)
{
   return c == ' ' || c == '\t' || c == '\n';
}

/// The trailing number of a text and the text before it; -1 and the whole text when none.
S32 splitTrailingNumber(const char* text, std::string* base)
{
   size_t end = std::strlen(text);
   while (end && std::isspace(static_cast<unsigned char>(text[end - 1])))
      end--;
   size_t start = end;
   while (start && text[start - 1] >= '0' && text[start - 1] <= '9')
      start--;
   if (start == end)
   {
      *base = text;
      return -1;
   }
   long long number = 0;
   for (size_t i = start; i < end; i++)
      number = std::min<long long>(number * 10 + (text[i] - '0'), INT_MAX);
   if (start && (text[start - 1] == '-' || text[start - 1] == '_'))
   {
      number = -number;
      start--;
   }
   while (start && std::isspace(static_cast<unsigned char>(text[start - 1])))
      start--;
   base->assign(text, start);
   return S32(number);
}

/// Reads the digits of a width or precision; false past MaxFormatWidth.
bool readFormatNumber(const char** walk)
{
   S32 number = 0;
   for (; **walk >= '0' && **walk <= '9'; (*walk)++)
   {
      number = number * 10 + (**walk - '0');
      if (number > MaxFormatWidth)
         return false;
   }
   return true;
}

/// The letter of the format's one conversion, "%[flags][width][.precision]letter" with at most
/// MaxFormatWidth for width and precision; 0 for any other format. Everything else in the format
/// is plain text or "%%". Nothing else reaches the C formatter: no '*' (which reads an argument
/// never passed), no "n$" position, no length letter.
const char* const kConversionLetters = "cCdioxXueEfgG";

char conversionOf(const char* format)
{
   char letter = 0;
   for (const char* walk = std::strchr(format, '%'); walk; walk = std::strchr(walk, '%'))
   {
      walk++;
      if (*walk == '%')
      {
         walk++;
         continue;
      }
      if (letter)
         return 0;
      while (*walk && std::strchr("-+ #0'", *walk))
         walk++;
      if (!readFormatNumber(&walk))
         return 0;
      if (*walk == '.')
      {
         walk++;
         if (!readFormatNumber(&walk))
            return 0;
      }
      if (!*walk || !std::strchr(kConversionLetters, *walk))
         return 0;
      letter = *walk++;
   }
   if (letter)
      return letter;
   // Only "%%" in the format: the value is not read, and the letter after the first '%' decides
   // as it would for a conversion ("%%d" gives "%d").
   for (const char* walk = std::strchr(format, '%'); walk && *walk; walk++)
      if (std::isalpha(U8(*walk)))
         return std::strchr(kConversionLetters, *walk) ? *walk : 0;
   return 0;
}

/// printf-style formatting of one value; false when the format has no single usable conversion.
bool formatOneValue(const char* format, const char* value, std::string* result)
{
   const char letter = conversionOf(format);
   if (!letter)
      return false;
   const bool isInteger = std::strchr("cCdioxXu", letter) != nullptr;
   char buffer[64];
   if (isInteger)
      std::snprintf(buffer, sizeof(buffer), format, textInt(value));
   else
      std::snprintf(buffer, sizeof(buffer), format, F64(std::strtof(value, nullptr)));
   *result = buffer;
   return true;
}

/// getSubStr of argv[1]: a count from the start reads the text only up to the part's end.
const char* substring(const char** argv, S32 start, S32 numChars)
{
   const char* const text = argv[1];
   // 64-bit arithmetic: start and numChars may be any 32-bit values. A count from the end needs the
   // whole length; a count from the start needs the text up to the part's end.
   S64 length = 0;
   S64 count = numChars;
   if (numChars < 0)
   {
      length = S64(StringStack::argumentLength(argv, 1));
      count = numChars == -1 ? length - start : length + numChars;
   }
   else if (start >= 0)
      length = S64(StringStack::argumentLengthUpTo(argv, 1, size_t(S64(start) + numChars)));
   if (start < 0 || count < 0)
   {
      Con::errorPrintfOfKind(
          ConsoleLogKindScript,
          "getSubStr(...): error, starting position and desired length must be >= 0: (%d, %lld)", start,
          static_cast<long long>(count));
      return "";
   }
   if (start > length)
      return "";
   return toReturnBuffer(text + start, size_t(std::min(count, length - start)));
}

/// Whether argv[i] has a character at 'index' (not negative).
bool reachesIndex(const char** argv, S32 i, S32 index)
{
   return StringStack::argumentLengthUpTo(argv, i, size_t(index) + 1) > size_t(index);
}
} // namespace

// --- words, fields and records
// --------------------------------------------------------------------------------------

ConsoleTextFunction(firstWord, const char*, 2, 2, "(string text) The first word of the text.")
{
   return getUnit(argv[1], 0, Words);
}

ConsoleTextFunction(restWords, const char*, 2, 2,
                    "(string text) Everything after the first word of the text.")
{
   const char* separator = argv[1] + std::strcspn(argv[1], Words);
   return *separator ? separator + 1 : "";
}

#define UNIT_FUNCTIONS(Unit, Plural, separators)                                                             \
   ConsoleTextFunction(get##Unit, const char*, 3, 3, "(string text, int index) The unit at the index.")      \
   {                                                                                                         \
      return getUnit(argv[1], argumentInt(argv, 2), separators);                                             \
   }                                                                                                         \
   ConsoleTextFunction(get##Plural, const char*, 3, 4,                                                       \
                       "(string text, int startIndex, int endIndex=-1) The units from start to end.")        \
   {                                                                                                         \
      return getUnits(argv[1], argumentInt(argv, 2), rangeEnd(argc, argv), separators);                      \
   }                                                                                                         \
   ConsoleTextFunction(get##Unit##Count, S32, 2, 2, "(string text) The number of units in the text.")        \
   {                                                                                                         \
      return countUnits(argv[1], separators);                                                                \
   }                                                                                                         \
   ConsoleReadingFunction(set##Unit, const char*, 4, 4,                                                      \
                          "(string text, int index, string replacement) The text with the unit replaced.")   \
   {                                                                                                         \
      return setUnit("set" #Unit, argv[1], argumentInt(argv, 2), argv[3], separators);                       \
   }                                                                                                         \
   ConsoleTextFunction(remove##Unit, const char*, 3, 3,                                                      \
                       "(string text, int index) The text without the unit.")                                \
   {                                                                                                         \
      return removeUnit(argv[1], argumentInt(argv, 2), separators);                                          \
   }

UNIT_FUNCTIONS(Word, Words, Words)

namespace ScriptText
{
const StringCallback sGetWord = &cgetWord;

S32 wordIndex(const char* text)
{
   return textInt(text);
}

bool writtenWordOf(const char* text, S32 index, const char** word, U32* length, F32* value)
{
   // A written list's words lie where the writer put them: one blank between each.
   U32 start;
   if (index < 0 || !ScriptNumbers::sKnownTexts.writtenWordAt(text, U32(std::strlen(text)), U32(index),
                                                              &start, length, value))
      return false;
   *word = text + start;
   return true;
}
} // namespace ScriptText
UNIT_FUNCTIONS(Field, Fields, Fields)
UNIT_FUNCTIONS(Record, Records, Records)

#define PART_FUNCTIONS(getName, countName, separators)                                                       \
   ConsoleTextFunction(getName, const char*, 3, 3, "")                                                       \
   {                                                                                                         \
      return getUnit(argv[1], argumentInt(argv, 2), separators);                                             \
   }                                                                                                         \
   ConsoleTextFunction(countName, S32, 2, 2, "")                                                             \
   {                                                                                                         \
      return countUnits(argv[1], separators);                                                                \
   }

PART_FUNCTIONS(getDash, getDashCount, "-")
PART_FUNCTIONS(getDotPart, getDotCount, ".")
PART_FUNCTIONS(getPathPart, getPathCount, "/")
PART_FUNCTIONS(getStar, getStarCount, "*")

ConsoleTextFunction(getStars, const char*, 3, 4, "")
{
   return getUnits(argv[1], argumentInt(argv, 2), argc > 3 ? argumentInt(argv, 3) : RangeToEnd, "*");
}

ConsoleReadingFunction(setStar, const char*, 4, 4, "")
{
   return setUnit("setStar", argv[1], argumentInt(argv, 2), argv[3], "*");
}

// --- searching and comparing
// -------------------------------------------------------------------------------------

ConsoleTextFunction(strlen, S32, 2, 2, "(string str) Get the length of the given string in bytes.")
{
   return S32(StringStack::argumentLength(argv, 1));
}

ConsoleTextFunction(strstr, S32, 3, 3,
                    "(string string, string substring) Index of the first occurrence, or -1.")
{
   const char* found = std::strstr(argv[1], argv[2]);
   return found ? S32(found - argv[1]) : -1;
}

ConsoleTextFunction(strpos, S32, 3, 4,
                    "(string haystack, string needle, int offset=0) First index at or after offset, or -1.")
{
   const S32 offset = argc > 3 ? argumentInt(argv, 3) : 0;
   if (offset < 0 || (offset > 0 && !reachesIndex(argv, 1, offset - 1)))
      return -1;
   const char* found = std::strstr(argv[1] + offset, argv[2]);
   return found ? S32(found - argv[1]) : -1;
}

ConsoleTextFunction(strchr, const char*, 3, 3, "(string str, string chr) The rest of str from the first chr.")
{
   const char* found = std::strchr(argv[1], argv[2][0]);
   return (found && argv[2][0]) ? found : "";
}

ConsoleTextFunction(strrchr, const char*, 3, 3, "(string str, string chr) The rest of str from the last chr.")
{
   const char* found = std::strrchr(argv[1], argv[2][0]);
   return (found && argv[2][0]) ? found : "";
}

ConsoleTextFunction(strchrpos, S32, 3, 4,
                    "(string str, string chr, int start=0) Index of the first chr, or -1.")
{
   const S32 start = argc > 3 ? argumentInt(argv, 3) : 0;
   if (start < 0 || (start != 0 && !reachesIndex(argv, 1, start)))
      return -1;
   const char* found = std::strchr(argv[1] + start, argv[2][0]);
   return (found && argv[2][0]) ? S32(found - argv[1]) : -1;
}

ConsoleTextFunction(strrchrpos, S32, 3, 4,
                    "(string str, string chr, int start=0) Index of the last chr, or -1.")
{
   const S32 start = argc > 3 ? argumentInt(argv, 3) : 0;
   if (start < 0 || (start != 0 && !reachesIndex(argv, 1, start)))
      return -1;
   const char* found = std::strrchr(argv[1], argv[2][0]);
   if (!found || !argv[2][0] || S32(found - argv[1]) < start)
      return -1;
   return S32(found - argv[1]);
}

ConsoleTextFunction(strcmp, S32, 3, 3, "(string str1, string str2) Case-sensitive comparison: -1, 0 or 1.")
{
   return sign(std::strcmp(argv[1], argv[2]));
}

ConsoleTextFunction(stricmp, S32, 3, 3, "(string str1, string str2) Comparison ignoring case.")
{
   return compareTextNoCase(argv[1], argv[2]);
}

ConsoleTextFunction(strnatcmp, S32, 3, 3, "(string str1, string str2) Natural-order comparison: -1, 0 or 1.")
{
   return sign(naturalCompare(argv[1], argv[2]));
}

ConsoleTextFunction(strinatcmp, S32, 3, 3,
                    "(string str1, string str2) Natural-order comparison ignoring case.")
{
   return sign(naturalCompareNoCase(argv[1], argv[2]));
}

ConsoleTextFunction(startsWith, bool, 3, 4, "(string str, string prefix, bool caseSensitive=false)")
{
   return startsWithText(argv[1], argv[2], argc > 3 && Con::textToBool(argv[3]));
}

ConsoleTextFunction(endsWith, bool, 3, 4, "(string str, string suffix, bool caseSensitive=false)")
{
   return endsWithText(argv[1], argv[2], argc > 3 && Con::textToBool(argv[3]));
}

ConsoleTextFunction(strIsMatchExpr, bool, 3, 4, "(string pattern, string str, bool caseSensitive=false)")
{
   return matchesPattern(argv[1], argv[2], argc > 3 && Con::textToBool(argv[3]));
}

ConsoleTextFunction(strIsMatchMultipleExpr, bool, 3, 4,
                    "(string patterns, string str, bool caseSensitive=false)")
{
   return matchesAnyPattern(argv[1], argv[2], argc > 3 && Con::textToBool(argv[3]));
}

ConsoleTextFunction(isalnum, bool, 3, 3,
                    "(string str, int index) Whether the character is a letter or digit.")
{
   const S32 index = argumentInt(argv, 2);
   return index >= 0 && reachesIndex(argv, 1, index) &&
          std::isalnum(static_cast<unsigned char>(argv[1][index]));
}

ConsoleTextFunction(isspace, bool, 3, 3, "(string str, int index) Whether the character is white space.")
{
   const S32 index = argumentInt(argv, 2);
   return index >= 0 && reachesIndex(argv, 1, index) &&
          std::isspace(static_cast<unsigned char>(argv[1][index]));
}

ConsoleTextFunction(isLikelyANumber, bool, 1, 2, "(string haystack) Whether the text starts like a number.")
{
   if (argc < 2)
      return false;
   const char* text = argv[1][0] == '-' ? argv[1] + 1 : argv[1];
   return *text >= '0' && *text <= '9';
}

ConsoleTextFunction(strasc, S32, 2, 2, "(string chr) The code point of the first character.")
{
   return argv[1][0] ? S32(decodeUtf8Char(argv[1])) : 0;
}

ConsoleTextFunction(getTrailingNumber, S32, 2, 2, "(string str) The number at the end of the text, or -1.")
{
   std::string base;
   return splitTrailingNumber(argv[1], &base);
}

// --- changing text
// ----------------------------------------------------------------------------------------------

ConsoleReadingFunction(getSubStr, const char*, 3, 4,
                       "(string str, int start, int numChars=-1) A part of the text.")
{
   return substring(argv, argumentInt(argv, 2), argc > 3 ? argumentInt(argv, 3) : -1);
}

namespace
{
/// The text with each character changed by 'change', in the return buffer.
template<class Change> const char* changedCharacters(const char* text, Change change)
{
   const char* result = toReturnBuffer(text, std::strlen(text));
   for (char* c = const_cast<char*>(result); *c; c++)
      *c = change(*c);
   return result;
}
} // namespace

ConsoleTextFunction(strlwr, const char*, 2, 2, "(string str) The text in lower case.")
{
   return changedCharacters(argv[1], toLowerAscii);
}

ConsoleTextFunction(strupr, const char*, 2, 2, "(string str) The text in upper case.")
{
   return changedCharacters(argv[1], toUpperAscii);
}

ConsoleTextFunction(ltrim, const char*, 2, 2, "(string str) The text without leading white space.")
{
   const char* text = argv[1];
   while (isTrimSpace(*text))
      text++;
   return text;
}

ConsoleTextFunction(rtrim, const char*, 2, 2, "(string str) The text without trailing white space.")
{
   size_t length = std::strlen(argv[1]);
   while (length && isTrimSpace(argv[1][length - 1]))
      length--;
   return toReturnBuffer(argv[1], length);
}

ConsoleTextFunction(trim, const char*, 2, 2,
                    "(string str) The text without leading and trailing white space.")
{
   const char* text = argv[1];
   while (isTrimSpace(*text))
      text++;
   size_t length = std::strlen(text);
   while (length && isTrimSpace(text[length - 1]))
      length--;
   return toReturnBuffer(text, length);
}

ConsoleTextFunction(stripChars, const char*, 3, 3,
                    "(string str, string chars) The text without those characters.")
{
   std::string text;
   for (const char* c = argv[1]; *c; c++)
      if (!std::strchr(argv[2], *c))
         text += *c;
   return toReturnBuffer(text);
}

DefineEngineFunction(sanitizeStripChars, const char*, (const char* str, const char* chars), ,
                     "Replace every character of the text that is not one of the given characters with '_'.")
{
   std::string text = str;
   for (char& c : text)
      if (!std::strchr(chars, c))
         c = '_';
   return toReturnBuffer(text);
}

namespace
{
const char* const StrreplaceUsage = "(string source, string from, string to) Replaces every from.";
const char* const StrrepeatUsage =
    "(string str, int numTimes, string delimiter=\"\") The delimiter and the text, numTimes times.";
} // namespace

ConsoleReadingFunction(strreplace, const char*, 4, 4, StrreplaceUsage)
{
   const char* source = argv[1];
   const char* from = argv[2];
   const size_t fromLength = std::strlen(from);
   if (!fromLength)
      return source;
   // Texts in the return buffer itself are copied out first: the result is written there.
   std::string copies[3];
   const char* to = argv[3];
   for (const char** text : {&source, &from, &to})
      if (gStringStack.holdsInReturnBuffer(*text))
         *text = (copies[text == &source ? 0 : text == &from ? 1 : 2] = *text).c_str();
   // The result's length first (in 64 bits: a long 'to' put in for many matches passes 4 GB), then
   // the result written once.
   size_t count = 0;
   for (const char* found = source; (found = std::strstr(found, from)) != nullptr; found += fromLength)
      count++;
   const size_t toLength = std::strlen(to);
   const U64 length = U64(std::strlen(source)) - U64(count) * fromLength + U64(count) * toLength;
   if (!resultFits("strreplace", StrreplaceUsage, length))
      return "";
   char* result = Con::reserveReturnBuffer(U32(length) + 1);
   char* out = result;
   const char* walk = source;
   for (; count; count--)
   {
      const char* found = std::strstr(walk, from);
      std::memcpy(out, walk, size_t(found - walk));
      out += found - walk;
      std::memcpy(out, to, toLength);
      out += toLength;
      walk = found + fromLength;
   }
   std::strcpy(out, walk);
   return result;
}

ConsoleReadingFunction(strrepeat, const char*, 3, 4, StrrepeatUsage)
{
   const S32 count = argumentInt(argv, 2);
   if (count < 0)
      return argv[1];
   // Texts in the return buffer itself are copied out first: the result is written there.
   std::string copies[2];
   const char* text = argv[1];
   const char* delimiter = argc > 3 ? argv[3] : "";
   if (gStringStack.holdsInReturnBuffer(text))
      text = (copies[0] = text).c_str();
   if (gStringStack.holdsInReturnBuffer(delimiter))
      delimiter = (copies[1] = delimiter).c_str();
   const size_t textLength = std::strlen(text);
   const size_t delimiterLength = std::strlen(delimiter);
   // 64 bits: numTimes up to 2^31 - 1 times a long piece passes any 32-bit size.
   const U64 length = U64(count) * (textLength + delimiterLength);
   if (!resultFits("strrepeat", StrrepeatUsage, length))
      return "";
   char* result = Con::reserveReturnBuffer(U32(length) + 1);
   char* out = result;
   for (S32 i = 0; i < count; i++)
   {
      std::memcpy(out, delimiter, delimiterLength);
      out += delimiterLength;
      std::memcpy(out, text, textLength);
      out += textLength;
   }
   *out = 0;
   return result;
}

ConsoleReadingFunction(strformat, const char*, 3, 3, "(string format, string value) The value formatted.")
{
   std::string result;
   if (!formatOneValue(argv[1], argv[2], &result))
   {
      Con::errorPrintf("strFormat: Invalid format string!\n");
      return "";
   }
   return toReturnBuffer(result);
}
// A format it cannot take is reported.
MarkReadingThatMayPrint(gstrformatobj);

ConsoleTextFunction(stripTrailingNumber, const char*, 2, 2,
                    "(string str) The text without its trailing number.")
{
   std::string base;
   splitTrailingNumber(argv[1], &base);
   return toReturnBuffer(base);
}

ConsoleTextFunction(collapseEscape, const char*, 2, 2,
                    "(string text) The text with its escape sequences replaced.")
{
   std::string text = argv[1];
   unescapeScriptString(text.data());
   return toReturnBuffer(text.c_str());
}

ConsoleTextFunction(expandEscape, const char*, 2, 2, "(string text) The text with escape sequences put in.")
{
   char* buffer = Con::reserveReturnBuffer(U32(std::strlen(argv[1])) * 4 + 1);
   escapeScriptString(buffer, argv[1]);
   return buffer;
}

ConsoleReadingFunction(getTag, const char*, 2, 2, "")
{
   const char* text = argv[1];
   if (text[0] != ScriptTags::TagByte)
      return text;
   return toReturnBuffer(std::string(text + 1, std::strcspn(text + 1, " ")));
}

DefineEngineFunction(detag, const char*, (const char* str), ,
                     "Remove the tag of a tagged string: the text after its first blank.")
{
   if (str[0] != ScriptTags::TagByte)
      return str;
   const char* blank = std::strchr(str, ' ');
   return blank ? blank + 1 : "";
}

DefineEngineFunction(getPathBasepath, const char*, (const char* name), ,
                     "The path without its file extension.")
{
   Korvex::Path path = Korvex::Path::fromString(name);
   path.setExtensionPart("");
   return Con::stringObjectToReturnBuffer(path.fullPathString());
}

DefineEngineFunction(getPathFileExt, const char*, (const char* name), , "The file extension of the path.")
{
   const Korvex::Path path = Korvex::Path::fromString(name);
   return Con::stringObjectToReturnBuffer(path.extensionPart());
}

DefineEngineFunction(getPathFileName, const char*, (const char* name), ,
                     "The file name of the path with its extension.")
{
   const Korvex::Path path = Korvex::Path::fromString(name);
   return Con::stringObjectToReturnBuffer(path.fileNameString());
}

ConsoleFunction(nextToken, const char*, 4, 4, "")
{
   char* text = const_cast<char*>(argv[1]);
   const char* delimiters = argv[3];
   while (*text && std::strchr(delimiters, *text))
      text++;
   char* tokenEnd = text + std::strcspn(text, delimiters);
   char* rest = tokenEnd;
   if (*rest)
   {
      *rest = 0;
      rest++;
   }
   Dictionary* frame = gEvalState.currentFrame();
   if (frame && frame->scopeName)
      frame->setVariable(Con::prefixedName(argv[2], '%'), text);
   else
      gEvalState.globalVars.setVariable(Con::prefixedName(argv[2], '$'), text);
   while (*rest && std::strchr(delimiters, *rest))
      rest++;
   return rest;
}

#undef UNIT_FUNCTIONS
#undef PART_FUNCTIONS
