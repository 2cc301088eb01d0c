/*
 * Keeps editable text as UTF-16 units in mUnits and converts it to and from UTF-8. Positions and
 * counts in the editing methods are units, not characters or bytes, so a character outside the
 * basic plane takes two. Each edit that alters mUnits finishes with changed(), while utf8()
 * rebuilds its cached copy only when mUtf8Valid is false. Malformed input is replaced by
 * UnicodeReplacementChar during conversion instead of making it fail.
 */
#include "core/strings/stringBuffer.h"

#include "core/strings/unicode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// A null pointer counts as an empty text.
U32 unitCount(const UTF16* units)
{
   U32 count = 0;
   while (units && units[count])
      count++;
   return count;
}

/// Appends the UTF-8 bytes of one code point (any plane).
void appendCodePoint(UTF32 codePoint, std::string& out)
{
   if (codePoint < 0x80)
      out += char(codePoint);
   else if (codePoint < 0x800)
   {
      out += char(0xC0 | (codePoint >> 6));
      out += char(0x80 | (codePoint & 0x3F));
   }
   else if (codePoint < 0x10000)
   {
      // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
      out += char(0xE0 | (codePoint >> 12));
      out += char(0x80 | ((codePoint >> 6) & 0x3F));
      out += char(0x80 | (codePoint & 0x3F));
   }
   else
   {
      out += char(0xF0 | (codePoint >> 18));
      out += char(0x80 | ((codePoint >> 12) & 0x3F));
      out += char(0x80 | ((codePoint >> 6) & 0x3F));
      out += char(0x80 | (codePoint & 0x3F));
   }
}
} // namespace

void StringBuffer::utf8ToUnits(const char* text, std::vector<UTF16>& out)
{
   out.clear();
   if (!text)
      return;
   const U8* at = reinterpret_cast<const U8*>(text);
   const U32 size = U32(std::strlen(text));
   const U8* end = at + size;
   while (at < end)
   {
      UTF32 codePoint = 0;
      U32 used = decodeStrictUtf8(at, U32(end - at), codePoint);
      if (used == 0)
      {
         // Only one byte is skipped, so the loop moves on and decoding can resume at the very next
         // byte.
         codePoint = UnicodeReplacementChar;
         used = 1;
      }
      at += used;
      if (codePoint >= 0x10000)
      {
         // Splits the 20 bits left after the subtraction: U+1F600 leaves 0xF600, which gives the
         // pair D83D DE00.
         codePoint -= 0x10000;
         out.push_back(UTF16(0xD800 + (codePoint >> 10)));
         out.push_back(UTF16(0xDC00 + (codePoint & 0x3FF)));
      }
      else
         out.push_back(UTF16(codePoint));
   }
}

void StringBuffer::unitsToUtf8(const UTF16* units, U32 count, std::string& out)
{
   out.clear();
   for (U32 i = 0; i < count; i++)
   {
      const UTF16 unit = units[i];
      // The bound on i + 1 keeps a high surrogate in last place from reading past the units; it is
      // then replaced like any other unpaired one.
      if (isHighSurrogate(unit) && i + 1 < count && isLowSurrogate(units[i + 1]))
      {
         appendCodePoint(0x10000 + ((UTF32(unit) - 0xD800) << 10) + (UTF32(units[i + 1]) - 0xDC00), out);
         i++;
      }
      else if (isHighSurrogate(unit) || isLowSurrogate(unit))
         appendCodePoint(UnicodeReplacementChar, out);
      else
         appendCodePoint(unit, out);
   }
}

// Gives the largest count up to 'limit' that doesn't split a surrogate pair. For D83D DE00 a limit
// of 1 gives 0, and a limit of 2 gives 2.
U32 StringBuffer::wholeUnitCount(const UTF16* units, U32 count, U32 limit)
{
   if (limit >= count)
      return count;
   if (limit > 0 && isHighSurrogate(units[limit - 1]) && isLowSurrogate(units[limit]))
      return limit - 1;
   return limit;
}

void StringBuffer::set(const char* text)
{
   // Text obtained from this buffer's own utf8() can be passed in, as it lies in mUtf8 and not in
   // the vector being cleared.
   utf8ToUnits(text, mUnits);
   changed();
}

void StringBuffer::set(const UTF16* text)
{
   mUnits.assign(text, text + unitCount(text));
   changed();
}

void StringBuffer::set(const StringBuffer& other)
{
   if (&other == this)
      return;
   mUnits = other.mUnits;
   changed();
}

void StringBuffer::insertUnits(U32 index, const UTF16* units, U32 count)
{
   if (count == 0)
      return;
   // An index past the end appends.
   index = std::min(index, length());
   mUnits.insert(mUnits.begin() + index, units, units + count);
   changed();
}

void StringBuffer::insert(U32 index, const char* text)
{
   std::vector<UTF16> converted;
   utf8ToUnits(text, converted);
   insertUnits(index, converted.data(), U32(converted.size()));
}

void StringBuffer::insert(U32 index, const UTF16* text)
{
   // Copied first: the text may be this buffer's own.
   const std::vector<UTF16> copy(text, text + unitCount(text));
   insertUnits(index, copy.data(), U32(copy.size()));
}

void StringBuffer::insert(U32 index, const StringBuffer& other)
{
   // 'other' may be this buffer, and a vector must not be given a range of its own elements to
   // insert.
   const std::vector<UTF16> copy = other.mUnits;
   insertUnits(index, copy.data(), U32(copy.size()));
}

void StringBuffer::cut(U32 start, U32 count)
{
   if (start >= length())
      return;
   // Clamping against the units left also keeps start + count from wrapping, so a huge count
   // simply cuts to the end.
   count = std::min(count, length() - start);
   mUnits.erase(mUnits.begin() + start, mUnits.begin() + start + count);
   changed();
}

const UTF16* StringBuffer::units() const
{
   // The terminator lives in a separate copy, so length() never counts it. The next call of
   // units() rewrites that copy, so a returned pointer shouldn't be kept across it.
   mTerminated = mUnits;
   mTerminated.push_back(0);
   return mTerminated.data();
}

const char* StringBuffer::utf8() const
{
   if (!mUtf8Valid)
   {
      unitsToUtf8(mUnits.data(), length(), mUtf8);
      mUtf8Valid = true;
   }
   return mUtf8.c_str();
}

// The caller owns the result and releases it with free(). A start past the end gives an empty
// string, and a range that splits a surrogate pair gives a replacement character for the half.
char* StringBuffer::newUtf8Range(U32 start, U32 count) const
{
   std::string text;
   if (start < length())
      unitsToUtf8(mUnits.data() + start, std::min(count, length() - start), text);
   char* copy = static_cast<char*>(std::malloc(text.size() + 1));
   std::memcpy(copy, text.c_str(), text.size() + 1);
   return copy;
}

U32 StringBuffer::copyUtf8(char* buffer, U32 size) const
{
   if (!buffer || size == 0)
      return 0;
   // Must come before mUtf8.size() is read, since this call brings the cache up to date.
   const char* text = utf8();
   const U32 total = U32(mUtf8.size());
   // One byte is reserved for the terminator. With the two bytes C3 A9 and a size of 2, the cut
   // falls on A9, so it backs up to 0 and the result is empty.
   U32 bytes = std::min(total, size - 1);
   // Back to the lead byte of a sequence the cut would split.
   if (bytes < total)
      while (bytes > 0 && (U8(text[bytes]) & 0xC0) == 0x80)
         bytes--;
   std::memcpy(buffer, text, bytes);
   buffer[bytes] = 0;
   return bytes;
}

U32 StringBuffer::copyUnits(UTF16* buffer, U32 count) const
{
   if (!buffer || count == 0)
      return 0;
   const U32 units = wholeUnitCount(mUnits.data(), length(), count - 1);
   std::copy(mUnits.begin(), mUnits.begin() + units, buffer);
   buffer[units] = 0;
   return units;
}

bool StringBuffer::equals(const UTF16* units) const
{
   const U32 count = unitCount(units);
   // The lengths are compared first, so std::equal never reads beyond 'units'; null equals an
   // empty buffer.
   return count == length() && std::equal(mUnits.begin(), mUnits.end(), units);
}
