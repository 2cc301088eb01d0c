/*
 * Inflates member data on reading and deflates it on writing, with a heap buffer on the compressed
 * side. Both classes take a non-null mZip as the sign of being attached. When reading,
 * attachStream must come before the two size setters, since it resets both sizes; readBytes then
 * alternates between inflate and refill. When writing, full buffers go out through writeOutput,
 * and the member is complete only after detachStream has finished the deflate data.
 */
#include "core/util/zip/zipSubStream.h"

#include "core/util/zip/zlibLibrary.h"

#include <algorithm>

namespace
{
/// Raw deflate with the largest window: negative window bits mean no zlib header or trailer.
const int RawDeflateWindowBits = -15;
const int DeflateMemoryLevel = 9;
const U32 SubStreamSkipSize = 2048;
} // namespace

// --- inflating read stream -----------------------------------------------------------------------

ZipSubRStream::~ZipSubRStream()
{
   detachStream();
}

bool ZipSubRStream::attachStream(Stream* stream)
{
   detachStream();
   mZip = new z_stream_s{};
   if (zlibLibrary().inflateInit2_(mZip, RawDeflateWindowBits, ZLIB_VERSION, int(sizeof(z_stream))) != Z_OK)
   {
      delete mZip;
      mZip = nullptr;
      return false;
   }
   mStream = stream;
   mInput = new U8[InputBufferSize];
   mAttachPosition = stream->tell();
   mInputEnd = U32_MAX;
   mUncompressedSize = 0;
   restart();
   return true;
}

void ZipSubRStream::detachStream()
{
   if (mZip)
   {
      zlibLibrary().inflateEnd(mZip);
      delete mZip;
      mZip = nullptr;
   }
   delete[] mInput;
   mInput = nullptr;
   mStream = nullptr;
   mAttachPosition = mInputPosition = mInputEnd = 0;
   mUncompressedSize = mPosition = 0;
   mStatus = Closed;
}

void ZipSubRStream::setCompressedSize(U32 size)
{
   // The sum is taken in 64 bits and clamped: attached at 100 with size 50, the input ends at 150,
   // and a sum past U32_MAX stops there.
   mInputEnd = U32(std::min<U64>(U64(mAttachPosition) + size, U32_MAX));
}

void ZipSubRStream::restart()
{
   zlibLibrary().inflateReset(mZip);
   mZip->next_in = mInput;
   // Empty input makes the next read refill from the start of the member.
   mZip->avail_in = 0;
   mInputPosition = mAttachPosition;
   mPosition = 0;
   mStatus = Ok;
}

bool ZipSubRStream::refill()
{
   U32 end = std::min(mInputEnd, mStream->totalSize());
   if (mInputPosition >= end)
      return false;
   U32 count = std::min(InputBufferSize, end - mInputPosition);
   // Other readers of the wrapped stream may have moved it since the last refill.
   if (mStream->tell() != mInputPosition && !mStream->seek(mInputPosition))
      return false;
   if (!mStream->readBytes(count, mInput))
      return false;
   mInputPosition += count;
   mZip->next_in = mInput;
   mZip->avail_in = count;
   return true;
}

bool ZipSubRStream::readBytes(U32 count, void* buffer)
{
   mLastBytesRead = 0;
   if (count == 0)
      return true;
   if (mStatus != Ok || !mZip)
      return false;

   mZip->next_out = static_cast<Bytef*>(buffer);
   mZip->avail_out = count;
   Status outcome = Ok;
   bool success = true;
   for (;;)
   {
      // These two counts show whether inflate moved at all. Z_BUF_ERROR with no input left is
      // normal and leads to a refill; input left over without any progress would loop forever, so
      // it counts as an error.
      uInt inputBefore = mZip->avail_in;
      uInt roomBefore = mZip->avail_out;
      int result = zlibLibrary().inflate(mZip, Z_SYNC_FLUSH);
      if (result == Z_STREAM_END)
      {
         // The data may end before the buffer is full: 100 bytes asked with 60 left succeeds,
         // mLastBytesRead is 60, and the EOS status makes the next non-empty read fail.
         outcome = EOS;
         break;
      }
      if ((result != Z_OK && result != Z_BUF_ERROR) ||
          (mZip->avail_in > 0 && mZip->avail_in == inputBefore && mZip->avail_out == roomBefore))
      {
         outcome = IOError;
         success = false;
         break;
      }
      if (mZip->avail_out == 0)
         break;
      if (mZip->avail_in == 0 && !refill())
      {
         outcome = EOS;
         success = false;
         break;
      }
   }
   // Set on failure too, so bytes inflated before an error are counted.
   mLastBytesRead = count - mZip->avail_out;
   mPosition += mLastBytesRead;
   mStatus = outcome;
   return success;
}

bool ZipSubRStream::skip(U32 count)
{
   U8 scratch[SubStreamSkipSize];
   while (count > 0)
   {
      U32 chunk = std::min(count, SubStreamSkipSize);
      if (!readBytes(chunk, scratch) || mLastBytesRead != chunk)
         return false;
      count -= chunk;
   }
   return true;
}

bool ZipSubRStream::seek(U32 position)
{
   if (!mZip || position > mUncompressedSize)
      return false;
   // Position 0 always restarts, which also clears an EOS or error status. From 500, a seek to 200
   // restarts and skips 200 bytes, while a seek to 700 skips 200 from where it stands.
   if (position == 0 || position < mPosition)
      restart();
   return skip(position - mPosition);
}

// --- deflating write stream ----------------------------------------------------------------------

ZipSubWStream::~ZipSubWStream()
{
   detachStream();
}

bool ZipSubWStream::attachStream(Stream* stream)
{
   detachStream();
   mZip = new z_stream_s{};
   if (zlibLibrary().deflateInit2_(mZip, Z_DEFAULT_COMPRESSION, Z_DEFLATED, RawDeflateWindowBits,
                                   DeflateMemoryLevel, Z_DEFAULT_STRATEGY, ZLIB_VERSION,
                                   int(sizeof(z_stream))) != Z_OK)
   {
      delete mZip;
      mZip = nullptr;
      return false;
   }
   mStream = stream;
   mPosition = 0;
   mOutput = new U8[OutputBufferSize];
   mZip->next_out = mOutput;
   mZip->avail_out = OutputBufferSize;
   mStatus = Ok;
   return true;
}

// The buffer is marked free before the write, so its bytes are gone if the write fails; both
// callers then treat the member as failed.
bool ZipSubWStream::writeOutput()
{
   U32 used = OutputBufferSize - mZip->avail_out;
   mZip->next_out = mOutput;
   mZip->avail_out = OutputBufferSize;
   return used == 0 || mStream->writeBytes(used, mOutput);
}

void ZipSubWStream::detachStream()
{
   if (!mZip)
   {
      mStatus = Closed;
      return;
   }
   // A member whose writes failed is incomplete: it is not finished, and the status says so.
   bool finished = mStatus != IOError;
   mZip->avail_in = 0;
   while (finished)
   {
      if (mZip->avail_out == 0 && !writeOutput())
         finished = false;
      else
      {
         int result = zlibLibrary().deflate(mZip, Z_FINISH);
         if (result == Z_STREAM_END)
            break;
         // Z_OK means that more output is to come, so the loop empties the full buffer and calls
         // deflate again until Z_STREAM_END.
         finished = result == Z_OK;
      }
   }
   // What deflate left in a partly filled buffer goes out here.
   finished = finished && writeOutput();
   zlibLibrary().deflateEnd(mZip);
   delete mZip;
   mZip = nullptr;
   delete[] mOutput;
   mOutput = nullptr;
   mStream = nullptr;
   mPosition = 0;
   mStatus = finished ? Closed : IOError;
}

bool ZipSubWStream::readBytes(U32, void*)
{
   // This status does not stop later writes or the finishing in detachStream; IOError does.
   mStatus = IllegalCall;
   return false;
}

bool ZipSubWStream::writeBytes(U32 count, const void* buffer)
{
   mLastBytesWritten = 0;
   if (count == 0)
      return true;
   if (mStatus == Closed || mStatus == IOError || !mZip)
      return false;

   mZip->next_in = static_cast<Bytef*>(const_cast<void*>(buffer));
   mZip->avail_in = count;
   // Deflate may hold data back in its own state and in mOutput, so success here does not mean
   // that the bytes have reached the wrapped stream.
   while (mZip->avail_in > 0)
   {
      if (mZip->avail_out == 0 && !writeOutput())
      {
         mStatus = IOError;
         return false;
      }
      zlibLibrary().deflate(mZip, Z_NO_FLUSH);
   }
   mStatus = Ok;
   mPosition += count;
   mLastBytesWritten = count;
   return true;
}
