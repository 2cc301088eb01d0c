#pragma once

// Counts in game files come from the other player as often as from our own disk: a count is
// accepted only when it is not negative and that many records of the smallest size still fit in
// what is left of the stream.

#include "core/stream/stream.h"

/// Reads an S32 count; false (stream marked failed) when it cannot be read, is negative or cannot
/// fit in the bytes left.
inline bool readRecordCount(Stream& stream, U32 minimumRecordSize, S32& count)
{
   count = 0;
   if (!stream.readU32(count))
      return false;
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
