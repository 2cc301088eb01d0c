#pragma once

// Conversions between UTF-8, UTF-16 and single code points. Only the Basic Multilingual Plane is
// supported: malformed UTF-8, surrogates and every code point above U+FFFF become U+FFFD.
// Conversions never fail.

#include "platform/types.h"

/// The replacement character every conversion puts in place of what it cannot represent.
constexpr UTF32 UnicodeReplacementChar = 0xFFFD;

/// One code point from UTF-8; the number of bytes it used goes to 'outCount' when given.
UTF32 decodeUtf8Char(const char* bytes, U32* outCount = nullptr);
/// One code point from UTF-16; the number of units it used (1 or 2) goes to 'outCount' when given.
UTF32 decodeUtf16Char(const UTF16* units, U32* outCount = nullptr);
/// Writes 1 to 3 bytes of UTF-8, no terminator; returns the count.
U32 oneUTF32toUTF8(UTF32 codePoint, char* buffer);

/// Converts while the text has not ended and fewer than 'count' bytes were consumed, then
/// terminates at min(count - 1, units written) and returns that position. Pass a count of at
/// least the text length + 1.
U32 utf8ToUtf16(const char* text, UTF16* buffer, U32 count);
/// Converts whole characters while at least 4 bytes remain free, terminates and returns the bytes
/// written (at most size - 1).
U32 utf16ToUtf8(const UTF16* units, char* buffer, U32 size);
/// Heap copies of the converted text (main thread: they use FrameScratch); free with std::free.
/// Null is taken as the empty text.
UTF16* utf8ToUtf16Copy(const char* text);
char* utf16ToUtf8Copy(const UTF16* units);

/// Whether the 'length' bytes are well-formed UTF-8 as RFC 3629 defines it: no overlong forms, no
/// surrogates, nothing above U+10FFFF (all planes count here, not only those carried above).
bool isValidUtf8(const char* bytes, U32 length);
/// One code point from at most 'length' bytes of strict UTF-8; the bytes it used, or 0 for a
/// malformed sequence (cut short, overlong, a surrogate or past U+10FFFF).
U32 decodeStrictUtf8(const U8* bytes, U32 length, UTF32& codePoint);

/// Advances over 'count' UTF-8 characters, stopping at the terminator.
const char* skipUtf8Chars(const char* text, U32 count);
/// The length of the first bytes of a UTF-8 text of 'length' bytes, at most 'limit', that ends on a
/// whole character: a cut never splits a sequence.
U32 wholeUtf8Prefix(const char* text, U32 length, U32 limit);

/// Looks at the first bytes of a loaded file of 'size' bytes. UTF-8 byte-order bytes are skipped:
/// 'outStart' is set behind them and the result is true. Otherwise 'outStart' is the data and the
/// result false; the byte-order marks of UTF-16 and UTF-32 are reported as unsupported.
bool checkUtf8Bom(const char* data, U32 size, const char** outStart);

/// Whether a UTF-16 unit is the first, or the second, of a surrogate pair.
inline bool isHighSurrogate(UTF16 unit)
{
   return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool isLowSurrogate(UTF16 unit)
{
   return unit >= 0xDC00 && unit <= 0xDFFF;
}
