/*
 * Serves a read-only range of another stream, which it does not own: detachStream only forgets it.
 * After attachStream, setWindow picks the range, and positions count from its start. The inner
 * stream is moved only during readBytes and put back afterwards, so other users of it keep their
 * place.
 */
#include "core/stream/filterStream.h"

#include <cstring>

bool ResizeFilterStream::attachStream(Stream* stream)
{
   mInner = stream;
   mStartOffset = 0;
   mWindowLength = stream->totalSize();
   mCurrent = 0;
   mStatus = EOS;
   return true;
}

void ResizeFilterStream::detachStream()
{
   mInner = nullptr;
   mStartOffset = mWindowLength = mCurrent = 0;
   mStatus = Closed;
}

bool ResizeFilterStream::setWindow(U32 start, U32 length)
{
   if (!mInner)
      return false;
   U32 innerSize = mInner->totalSize();
   if (start >= innerSize || U64(start) + length > innerSize)
      return false;
   mStartOffset = start;
   mWindowLength = length;
   mCurrent = 0;
   mStatus = length == 0 ? EOS : Ok;
   return true;
}

bool ResizeFilterStream::seek(U32 position)
{
   if (!mInner)
      return false;
   if (position < mWindowLength)
   {
      mCurrent = position;
      return true;
   }
   mCurrent = mWindowLength;
   return false;
}

bool ResizeFilterStream::readBytes(U32 count, void* buffer)
{
   mLastBytesRead = 0;
   if (count == 0)
      return true;
   if (mStatus == Closed || !mInner)
      return false;

   U32 innerPosition = mInner->tell();
   if (!mInner->seek(mStartOffset + mCurrent))
   {
      mInner->seek(innerPosition);
      return false;
   }

   // With a window of 100 and mCurrent at 90, a request for 20 takes 10 and zeroes the other 10.
   // The inner result is returned, so lastBytesRead, not the answer, tells of the cut.
   U32 take = count;
   if (U64(mCurrent) + take > mWindowLength)
      take = mWindowLength - mCurrent;
   if (take == 0)
   {
      mStatus = EOS;
      std::memset(buffer, 0, count);
      mInner->seek(innerPosition);
      return false;
   }

   bool result = mInner->readBytes(take, buffer);
   // The part of the request beyond the window is not delivered; it reads as zeros.
   std::memset(static_cast<U8*>(buffer) + take, 0, count - take);
   mCurrent += take;
   mLastBytesRead = take;
   // Taken before the inner seek below, which may change that status.
   mStatus = mInner->getStatus();
   mInner->seek(innerPosition);
   return result;
}
