/*
 * Converts texts between UTF-8 and UTF-16, and checks or cuts UTF-8 bytes. The converting loops
 * use lenient decoders, which turn malformed input and characters outside the BMP into the
 * replacement character and advance by at least one byte or unit, so the loops reach the end.
 * decodeStrictUtf8 instead answers 0 for malformed bytes, carries code points up to U+10FFFF and
 * serves isValidUtf8. The copying versions convert into frame scratch sized for the worst case,
 * then copy just the part written to the heap.
 */
#include "core/strings/unicode.h"

#include "core/strings/stringFunctions.h"
#include "core/util/consoleSeam.h"
#include "core/util/frameScratch.h"
#include "platform/platformAssert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
/// Length of the UTF-8 sequence a byte starts: 1 for ASCII, 0 for a continuation byte and for
/// 0xFE and 0xFF, else 2 to 6 from the lead byte's high bits.
U32 utf8SequenceLength(U8 byte)
{
   if (byte < 0x80)
      return 1;
   if (byte < 0xC0)
      return 0;
   if (byte < 0xE0)
      return 2;
   if (byte < 0xF0)
      return 3;
   if (byte < 0xF8)
      return 4;
   if (byte < 0xFC)
      return 5;
   if (byte < 0xFE)
      return 6;
   return 0;
}

/// Payload bits of a lead byte by sequence length 1 to 6.
const U8 kLeadPayloadMask[7] = {0, 0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01};

bool isSurrogate(UTF32 codePoint)
{
   return codePoint >= 0xD800 && codePoint <= 0xDFFF;
}

/// The code points every conversion can carry: the BMP without the surrogates.
UTF32 representable(UTF32 codePoint)
{
   // This keeps each decoded character within one UTF-16 unit and 3 bytes of UTF-8, limits that
   // the conversion loops and the scratch sizes count on.
   return (isSurrogate(codePoint) || codePoint > 0xFFFF) ? UnicodeReplacementChar : codePoint;
}

UTF32 decoded(UTF32 codePoint, U32 used, U32* outCount)
{
   if (outCount)
      *outCount = used;
   return codePoint;
}

void* heapCopy(const void* source, size_t size)
{
   void* copy = std::malloc(size);
   if (!copy)
      Platform::outOfMemory();
   std::memcpy(copy, source, size);
   return copy;
}

bool startsWithBytes(const U8* data, U32 size, const U8* bytes, U32 count)
{
   // The size is tested first so that memcmp does not read beyond short data.
   return size >= count && std::memcmp(data, bytes, count) == 0;
}
} // namespace

UTF32 decodeUtf8Char(const char* bytes, U32* outCount)
{
   U8 lead = U8(bytes[0]);
   U32 length = utf8SequenceLength(lead);
   if (length == 1)
      return decoded(lead, 1, outCount);
   if (length == 0)
      return decoded(UnicodeReplacementChar, 1, outCount);

   // Example: E2 82 AC starts with payload 2, becomes 0x82 with the second byte and 0x20AC with
   // the third. If a later byte is wrong, only the lead is used up, so E2 41 gives the replacement
   // character and then A.
   UTF32 value = lead & kLeadPayloadMask[length];
   for (U32 i = 1; i < length; i++)
   {
      U8 next = U8(bytes[i]);
      // A byte that is not a continuation (the terminator included) cuts the sequence short.
      if (utf8SequenceLength(next) != 0)
         return decoded(UnicodeReplacementChar, 1, outCount);
      value = (value << 6) | (next & 0x3F);
   }
   return decoded(representable(value), length, outCount);
}

UTF32 decodeUtf16Char(const UTF16* units, U32* outCount)
{
   UTF16 unit = units[0];
   // units[1] is read only behind a high surrogate, so at worst it is the terminator. A lone
   // surrogate falls through and is replaced by representable.
   if (isHighSurrogate(unit) && isLowSurrogate(units[1]))
   {
      // A pair always lies above U+FFFF, which is not carried.
      return decoded(UnicodeReplacementChar, 2, outCount);
   }
   return decoded(representable(unit), 1, outCount);
}

U32 oneUTF32toUTF8(UTF32 codePoint, char* buffer)
{
   // The buffer needs room for 3 bytes and gets no terminator.
   codePoint = representable(codePoint);
   if (codePoint < 0x80)
   {
      buffer[0] = char(codePoint);
      return 1;
   }
   if (codePoint < 0x800)
   {
      buffer[0] = char(0xC0 | (codePoint >> 6));
      buffer[1] = char(0x80 | (codePoint & 0x3F));
      return 2;
   }
   // Example: U+20AC splits into 2, 2 and 0x2C, giving E2 82 AC.
   buffer[0] = char(0xE0 | (codePoint >> 12));
   buffer[1] = char(0x80 | ((codePoint >> 6) & 0x3F));
   buffer[2] = char(0x80 | (codePoint & 0x3F));
   return 3;
}

U32 utf8ToUtf16(const char* text, UTF16* buffer, U32 count)
{
   if (count == 0)
      return 0;
   U32 consumed = 0, written = 0;
   // The bound is on bytes read, not units written. A step writes one unit and reads at least one
   // byte, so written never passes consumed. "abc" with count 3 writes three units, then the
   // terminator replaces the last and 2 is returned.
   while (text[consumed] && consumed < count)
   {
      U32 used;
      buffer[written++] = UTF16(decodeUtf8Char(text + consumed, &used));
      consumed += used;
   }
   U32 end = std::min(count - 1, written);
   buffer[end] = 0;
   return end;
}

U32 utf16ToUtf8(const UTF16* units, char* buffer, U32 size)
{
   if (size == 0)
      return 0;
   U32 written = 0;
   // Room for the widest character and the terminator is required before each step, so "ab" with
   // size 4 gives only "a", and a size below 4 gives an empty text.
   while (*units && written + 3 < size)
   {
      U32 used;
      UTF32 codePoint = decodeUtf16Char(units, &used);
      units += used;
      written += oneUTF32toUTF8(codePoint, buffer + written);
   }
   U32 end = std::min(size - 1, written);
   buffer[end] = 0;
   return end;
}

UTF16* utf8ToUtf16Copy(const char* text)
{
   if (!text)
      text = "";
   U32 length = U32(std::strlen(text));
   FrameScratchMark mark;
   // A byte of UTF-8 yields at most one unit of 2 bytes, so this holds the whole text and its
   // terminator.
   UTF16* converted = static_cast<UTF16*>(FrameScratch::alloc(2 * (length + 1)));
   U32 units = utf8ToUtf16(text, converted, length + 1);
   return static_cast<UTF16*>(heapCopy(converted, (units + 1) * sizeof(UTF16)));
}

char* utf16ToUtf8Copy(const UTF16* units)
{
   static const UTF16 empty[1] = {0};
   if (!units)
      units = empty;
   U32 length = wideTextLength(units);
   FrameScratchMark mark;
   // A unit needs at most 3 bytes, and the extra one lets the last unit pass the room test in
   // utf16ToUtf8.
   char* converted = static_cast<char*>(FrameScratch::alloc(3 * length + 1));
   U32 bytes = utf16ToUtf8(units, converted, 3 * length + 1);
   return static_cast<char*>(heapCopy(converted, bytes + 1));
}

U32 decodeStrictUtf8(const U8* bytes, U32 length, UTF32& codePoint)
{
   const U32 count = utf8SequenceLength(bytes[0]);
   if (count == 1)
   {
      codePoint = bytes[0];
      return 1;
   }
   // Sequences of 5 or 6 bytes are refused, as are those that the length cuts short. The caller
   // must supply at least one byte; codePoint is left alone when the answer is 0.
   if (count < 2 || count > 4 || length < count)
      return 0;
   UTF32 value = bytes[0] & kLeadPayloadMask[count];
   for (U32 i = 1; i < count; i++)
   {
      if ((bytes[i] & 0xC0) != 0x80)
         return 0;
      value = (value << 6) | (bytes[i] & 0x3F);
   }
   // The smallest value for each length exposes overlong forms: C1 81 decodes to 0x41, below 0x80,
   // and is refused.
   static const UTF32 kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
   if (value < kSmallest[count] || value > 0x10FFFF || isSurrogate(value))
      return 0;
   codePoint = value;
   return count;
}

bool isValidUtf8(const char* bytes, U32 length)
{
   const U8* at = reinterpret_cast<const U8*>(bytes);
   const U8* end = at + length;
   UTF32 codePoint;
   while (at < end)
   {
      // The strict decoder gets the bytes left, so the position cannot pass the end. An empty
      // range is valid, and so is a zero byte inside it.
      const U32 count = decodeStrictUtf8(at, U32(end - at), codePoint);
      if (count == 0)
         return false;
      at += count;
   }
   return true;
}

U32 wholeUtf8Prefix(const char* text, U32 length, U32 limit)
{
   if (length <= limit)
      return length;
   // Back to the lead byte of the sequence the limit would split.
   U32 cut = limit;
   // Example: 61 E2 82 AC with limit 3 steps back over AC and 82 to the lead at 1, so only the
   // first byte is kept.
   while (cut > 0 && (U8(text[cut]) & 0xC0) == 0x80)
      cut--;
   return cut;
}

const char* skipUtf8Chars(const char* text, U32 count)
{
   for (; count && *text; count--)
   {
      text++;
      // Only continuation bytes are skipped, so the terminator stops this loop; nothing is decoded
      // or checked.
      while (U8(*text) >= 0x80 && U8(*text) <= 0xBF)
         text++;
   }
   return text;
}

bool checkUtf8Bom(const char* data, U32 size, const char** outStart)
{
   static const U8 utf8Bom[] = {0xEF, 0xBB, 0xBF};
   static const U8 utf32LeBom[] = {0xFF, 0xFE, 0x00, 0x00};
   static const U8 utf16LeBom[] = {0xFF, 0xFE};
   static const U8 utf16BeBom[] = {0xFE, 0xFF};
   static const U8 utf32BeBom[] = {0x00, 0x00, 0xFE, 0xFF};

   const U8* bytes = reinterpret_cast<const U8*>(data);
   *outStart = data;
   if (startsWithBytes(bytes, size, utf8Bom, 3))
   {
      *outStart = data + 3;
      return true;
   }

   const char* encoding = nullptr;
   // UTF-32 LE must be tested before UTF-16 LE, whose two bytes also begin the longer mark.
   if (startsWithBytes(bytes, size, utf32LeBom, 4))
      encoding = "UTF32 LE";
   else if (startsWithBytes(bytes, size, utf16LeBom, 2))
      encoding = "UTF16 LE";
   else if (startsWithBytes(bytes, size, utf16BeBom, 2))
      encoding = "UTF16 BE";
   else if (startsWithBytes(bytes, size, utf32BeBom, 4))
      encoding = "UTF32 BE";
   if (encoding)
      Con::errorPrintf(
          "Encountered a %s BOM in this file; Korvex does NOT support this file encoding. Use UTF8!",
          encoding);
   // Data without any mark also ends here, silently and with outStart at its beginning.
   return false;
}
