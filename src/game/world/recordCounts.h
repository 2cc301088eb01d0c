#pragma once

// Counts in game files come from the other player as often as from our own disk: a count is
// accepted only when it is not negative and that many records of the smallest size still fit in
// what is left of the stream. Floats that come from such files must be numbers.

#include "core/stream/stream.h"

#include <cmath>

/// Whether a read delivered all its bytes. Some streams fill what they cannot deliver with zeros and
/// still answer true at the end of a file, others reset their status with the next good read: the
/// answer and the status together tell, right after the read.
inline bool readSucceeded(Stream& stream, bool answer)
{
   if (answer && stream.getStatus() == Stream::Ok)
      return true;
   if (stream.getStatus() == Stream::Ok)
      stream.setStatus(Stream::IOError);
   return false;
}

inline bool readS32(Stream& stream, S32& value)
{
   return readSucceeded(stream, stream.readU32(value));
}

inline bool readU8(Stream& stream, U8& value)
{
   return readSucceeded(stream, stream.readByte(value));
}

/// A one-byte flag: any byte other than 0 is true.
inline bool readFlag(Stream& stream, bool& value)
{
   return readSucceeded(stream, stream.readByte(value));
}

/// A short string, interned without regard to case as every game name is; a text shown as written
/// (such as an encounter's header) is interned with its case.
inline bool readName(Stream& stream, StringTableEntry& value, bool caseSensitive = false)
{
   StringTableEntry read = stream.readInternedString(caseSensitive);
   if (stream.getStatus() != Stream::Ok)
      return false;
   value = read;
   return true;
}

/// Reads an S32 count; false (stream marked failed) when it cannot be read, is negative or cannot
/// fit in the bytes left.
inline bool readRecordCount(Stream& stream, U32 minimumRecordSize, S32& count)
{
   count = 0;
   if (!readS32(stream, count))
   {
      count = 0;
      return false;
   }
   bool fits = count >= 0;
   if (fits && minimumRecordSize > 0 && stream.supports(Stream::StreamPosition))
   {
      U32 left = stream.totalSize() - stream.tell();
      fits = U64(U32(count)) * minimumRecordSize <= left;
   }
   if (!fits)
   {
      stream.setStatus(Stream::IOError);
      count = 0;
   }
   return fits;
}

/// Reads an F32 that must be a number; infinities and NaN fail the stream (target unchanged).
inline bool readFiniteF32(Stream& stream, F32& value)
{
   F32 read = 0.0f;
   if (!readSucceeded(stream, stream.readF32(read)))
      return false;
   if (!std::isfinite(read))
   {
      stream.setStatus(Stream::IOError);
      return false;
   }
   value = read;
   return true;
}

inline bool readFinitePoint(Stream& stream, F32& x, F32& y)
{
   return readFiniteF32(stream, x) && readFiniteF32(stream, y);
}
