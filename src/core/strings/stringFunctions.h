#pragma once

// Free functions on C texts: comparisons and searches, bounded formatting and scanning, wildcard
// matching, natural ordering and the "units" functions that treat a text as fields separated by
// a set of characters. Letter case is folded for ASCII letters only, whatever the C locale says,
// so results never change with the user's locale.

#include "core/util/vector.h"
#include "platform/types.h"

#include <cstdarg>

// --- ASCII character classes ---------------------------------------------------------------------
inline char toLowerAscii(char c)
{
   return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}
inline char toUpperAscii(char c)
{
   return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c;
}
/// Space, tab, line feed, vertical tab, form feed and carriage return.
inline bool isSpaceAscii(char c)
{
   return c == ' ' || (c >= '\t' && c <= '\r');
}
inline bool isDigitAscii(char c)
{
   return c >= '0' && c <= '9';
}

// --- C-text helpers ---------------------------------------------------------------------------------
/// False when either is null; else true when the texts are byte for byte equal.
bool textEquals(const char* a, const char* b);
/// Case-insensitive comparison: the difference of the first differing lower-cased bytes, as
/// unsigned values; 0 when equal.
S32 compareTextNoCase(const char* a, const char* b);
/// As compareTextNoCase, over at most 'count' bytes.
S32 compareTextNoCaseN(const char* a, const char* b, U32 count);
/// compareTextNoCase(a, b) == 0, compared inline: for short texts such as case labels.
inline bool textsEqualNoCase(const char* a, const char* b)
{
   for (;; a++, b++)
   {
      if (*a != *b && toLowerAscii(*a) != toLowerAscii(*b))
         return false;
      if (!*a)
         return true;
   }
}
bool textStartsWithNoCase(const char* text, const char* prefix);
bool textEndsWithNoCase(const char* text, const char* suffix);
/// First position in 'text' where 'needle' occurs, ignoring case; null when absent or when either
/// is null.
const char* findTextNoCase(const char* text, const char* needle);
/// A heap copy of the text; free it with std::free.
char* duplicateText(const char* text);
/// Copies the texts given after 'size' one after another into the buffer, never more than
/// size - 1 bytes in all, and terminates. The list ends with a null pointer.
char* concatTexts(char* buffer, U32 size, ...);
char* lowerTextInPlace(char* text);
char* upperTextInPlace(char* text);
/// Writes the decimal form of the value and a terminator (12 bytes suffice); returns the length.
U32 formatIntDecimal(S32 value, char* buffer);

// --- UTF-16 texts ---------------------------------------------------------------------------------
/// Compares unit by unit as unsigned values: -1, 0 or 1.
S32 compareWideText(const UTF16* a, const UTF16* b);
const UTF16* findWideChar(const UTF16* text, UTF16 unit);
const UTF16* findLastWideChar(const UTF16* text, UTF16 unit);
/// Units before the terminator; 0 for null.
U32 wideTextLength(const UTF16* text);

// --- formatting and scanning ------------------------------------------------------------------------
/// printf-style output of at most 'size' bytes with its terminator; the number of bytes written,
/// or -1 when the output and its terminator do not fit.
S32 formatText(char* buffer, U32 size, const char* format, ...) KORVEX_PRINTF(3, 4);
S32 formatTextV(char* buffer, U32 size, const char* format, va_list args);
/// printf-style output with no size limit: the caller's buffer must hold the result. Returns the
/// length or -1.
S32 formatTextUnbounded(char* buffer, const char* format, ...) KORVEX_PRINTF(2, 3);
void printToStdout(const char* format, ...) KORVEX_PRINTF(1, 2);
/// sscanf-style scan for formats with 1 to 20 conversions; 0 without scanning otherwise.
S32 scanText(const char* text, const char* format, ...);

// --- matching and ordering ----------------------------------------------------------------------------
/// Whole-text match: '*' matches any run of characters, '?' exactly one. Letter case is always
/// ignored; 'caseSensitive' only lets equal bytes skip the case folding.
bool wildcardMatch(const char* pattern, const char* text, bool caseSensitive);
/// False when no text beginning with the 'length' bytes of 'head' can match the pattern (as
/// wildcardMatch matches): those bytes and the pattern's before its first '*' differ within both.
bool wildcardMayMatchFrom(const char* pattern, const char* head, U32 length);
/// A pattern held against many texts, answering as wildcardMatch(pattern, text, false): its
/// literal head (the bytes before its first '*' or '?') is folded once, and a text whose head
/// differs is turned down before the whole match runs. The pattern text must outlive it.
class WildcardPattern
{
public:
   explicit WildcardPattern(const char* pattern);
   bool matches(const char* text) const
   {
      for (U32 i = 0; i < mHeadLength; i++)
         if (toUpperAscii(text[i]) != mHead[i])
            return false;
      return wildcardMatch(mPattern + mHeadLength, text + mHeadLength, false);
   }

private:
   const char* mPattern;
   U32 mHeadLength = 0;
   /// The head folded; bytes past mHeadLength are unused.
   char mHead[32];
};
/// True when any of the tab-separated patterns matches (empty entries are skipped).
bool wildcardMatchAny(const char* patterns, const char* text, bool caseSensitive);
/// Natural order ("item2" before "item10", white space ignored): -1, 0 or 1.
S32 naturalCompare(const char* a, const char* b);
S32 naturalCompareNoCase(const char* a, const char* b);

// --- units ---------------------------------------------------------------------------------------------
/// A text seen as units separated by any character of a separator set; two adjacent separators
/// enclose an empty unit. Results without a caller buffer go to one shared 2048-byte buffer that
/// the next call overwrites, cut at 2047 bytes. Main thread only.
namespace TextUnits
{
enum
{
   SharedBufferSize = 2048,
};

/// The index-th unit, copied into 'buffer' (at most size - 1 bytes) or, without a buffer, into
/// the shared buffer. Empty when the text has fewer units.
const char* getUnit(const char* text, U32 index, const char* separators, char* buffer = nullptr,
                    U32 size = 0);
/// 0 for an empty text; else the number of separators, plus 1 when the last character is not one.
U32 countUnits(const char* text, const char* separators);
/// From the start of unit 'first' to the end of unit 'last' (to the end of the text when it has
/// fewer units); empty when last < first or the text has no unit 'first'.
const char* getUnitRange(const char* text, U32 first, U32 last, const char* separators);
/// The text without unit 'index' and the separator after it (the last unit goes with the
/// separator before it). The text itself when it has no unit 'index'.
const char* removeUnit(const char* text, U32 index, const char* separators);
/// The text with unit 'index' replaced; missing units are added empty, each ended by the first
/// character of the separator set.
const char* setUnit(const char* text, U32 index, const char* replacement, const char* separators);
} // namespace TextUnits

/// Splits a text into pieces that point into it (no copies): the text must outlive the list.
class TextUnitList
{
public:
   enum
   {
      /// Longest piece unitAt hands out.
      MaxUnitLength = 1023,
   };

   /// Every separator character ends a piece; a separator at the very end adds no empty piece.
   /// Returns the number of pieces.
   S32 split(const char* text, const char* separators);
   U32 size() const { return mPieces.size(); }
   /// Piece 'index' copied into the shared units buffer; null for an index outside the list.
   const char* unitAt(S32 index) const;
   /// Piece 'index' copied into 'buffer' (at most size - 1 bytes); null for an index outside.
   char* copyUnit(S32 index, char* buffer, U32 size) const;

private:
   struct Piece
   {
      const char* text;
      S32 length;
   };
   Vector<Piece> mPieces;
};
