/*
 * Counts and checksums the bytes passing between a caller and the wrapped stream, and keeps both
 * results in the record as data flows. The record's CRC is a raw register from attachStream until
 * detachStream inverts it, so it can be used as a checksum only after detaching.
 */
#include "core/util/zip/zipStatFilter.h"

#include "core/util/crc.h"
#include "core/util/zip/zipCentralDir.h"

namespace Zip
{
bool ZipStatFilter::attachStream(Stream* stream)
{
   if (!mRecord)
      return false;
   mStream = stream;
   mRecord->uncompressedSize = 0;
   mRecord->crc32 = 0xFFFFFFFF;
   mReachedLimit = false;
   mStatus = stream->getStatus();
   return true;
}

void ZipStatFilter::detachStream()
{
   // Without this guard a second detach would invert the CRC back.
   if (!mStream)
      return;
   mRecord->crc32 = ~mRecord->crc32;
   mStream = nullptr;
   mStatus = Closed;
}

bool ZipStatFilter::account(bool transferred, U32 count, const void* bytes)
{
   mStatus = mStream->getStatus();
   if (transferred)
   {
      mRecord->uncompressedSize += count;
      mRecord->crc32 = computeCrc32(bytes, count, mRecord->crc32);
   }
   return transferred;
}

bool ZipStatFilter::readBytes(U32 count, void* buffer)
{
   return mStream && account(mStream->readBytes(count, buffer), count, buffer);
}

bool ZipStatFilter::writeBytes(U32 count, const void* buffer)
{
   if (!mStream)
      return false;
   // Comparing with the room left avoids a sum that could wrap. At size 0xFFFFFFF0 there is room
   // for 14 bytes, so a write of 15 is refused whole.
   if (count > MaxSize - mRecord->uncompressedSize)
   {
      mReachedLimit = true;
      mStatus = IOError;
      return false;
   }
   return account(mStream->writeBytes(count, buffer), count, buffer);
}
} // namespace Zip
