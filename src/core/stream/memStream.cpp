/*
 * Treats a memory block as a stream. mBufferLength is the room in the block and mStreamLength the
 * part that reads may reach; they start equal over a fixed block, while in a growing stream writes
 * push mStreamLength forward and call growFor when the block is too small. mOwnsMemory decides
 * whether the destructor frees the block.
 */
#include "core/stream/memStream.h"

#include "platform/platformAssert.h"

#include <cstdlib>
#include <cstring>

namespace
{
U32 allowedCapabilities(bool allowRead, bool allowWrite)
{
   return (allowRead ? Stream::StreamRead : 0) | (allowWrite ? Stream::StreamWrite : 0);
}
} // namespace

MemStream::MemStream(U32 bufferSize, void* buffer, bool allowRead, bool allowWrite)
    : mBufferLength(bufferSize), mStreamLength(bufferSize), mBuffer(static_cast<U8*>(buffer)),
      mAllowed(allowedCapabilities(allowRead, allowWrite))
{
   if (!mBuffer)
   {
      // malloc(0) may answer null, which would be taken for running out of memory, so at least one
      // byte is requested.
      mBuffer = static_cast<U8*>(std::malloc(bufferSize ? bufferSize : 1));
      if (!mBuffer)
         Platform::outOfMemory();
      mOwnsMemory = true;
   }
   mStatus = Ok;
}

MemStream::MemStream(U32 growSize, bool allowRead, bool allowWrite)
    : mGrowSize(growSize), mOwnsMemory(true), mAllowed(allowedCapabilities(allowRead, allowWrite))
{
   mStatus = growSize > 0 ? Ok : EOS;
}

MemStream::~MemStream()
{
   if (mOwnsMemory)
      std::free(mBuffer);
   mStatus = Closed;
}

bool MemStream::supports(U32 mask) const
{
   if (mStatus == Closed)
      return false;
   return (mask & (mAllowed | StreamPosition)) != 0;
}

void* MemStream::takeBuffer()
{
   void* block = mBuffer;
   mBuffer = nullptr;
   mBufferLength = mStreamLength = mPosition = 0;
   // A growing stream can be written again after this; the block growFor then allocates belongs to
   // the stream.
   mOwnsMemory = true;
   mStatus = EOS;
   return block;
}

Stream* MemStream::duplicate()
{
   if (!(mAllowed & StreamRead) || mStatus == Closed)
      return nullptr;
   MemStream* copy = new MemStream(mStreamLength, nullptr, true, false);
   if (mStreamLength > 0)
      std::memcpy(copy->mBuffer, mBuffer, mStreamLength);
   copy->seek(mPosition);
   return copy;
}

bool MemStream::seek(U32 position)
{
   // The position is kept even past the end: reads there deliver nothing, while a write to a
   // growing stream fills the gap.
   mPosition = position;
   if (position > mStreamLength)
   {
      mStatus = UnknownError;
      return false;
   }
   mStatus = position == mStreamLength ? EOS : Ok;
   return true;
}

bool MemStream::readBytes(U32 count, void* buffer)
{
   if (count == 0)
      return true;
   if (!(mAllowed & StreamRead))
   {
      mStatus = IllegalCall;
      return false;
   }
   U32 available = roomBefore(mStreamLength);
   U32 copied = count < available ? count : available;
   if (copied > 0)
      std::memcpy(buffer, mBuffer + mPosition, copied);
   // Bytes that could not be delivered read as zero rather than as what the caller had there.
   std::memset(static_cast<U8*>(buffer) + copied, 0, count - copied);
   mPosition += copied;
   mStatus = copied == count ? Ok : EOS;
   return copied == count;
}

void MemStream::growFor(U32 count)
{
   U32 extra = mPosition + count - mBufferLength;
   // Adds a full step even when the need is an exact multiple: with mGrowSize 256 and an empty
   // stream, writing 100 bytes allocates 256 and writing 256 allocates 512. mGrowSize must not be
   // 0 here, which writeBytes checks.
   extra += mGrowSize - extra % mGrowSize;
   U8* grown = static_cast<U8*>(std::realloc(mBuffer, size_t(mBufferLength) + extra));
   if (!grown)
      Platform::outOfMemory();
   // A position sought past the end leaves a gap; it reads as zeros, never as stale memory.
   std::memset(grown + mBufferLength, 0, extra);
   mBuffer = grown;
   mBufferLength += extra;
}

bool MemStream::writeBytes(U32 count, const void* buffer)
{
   if (count == 0)
      return true;
   if (!(mAllowed & StreamWrite))
   {
      mStatus = IllegalCall;
      return false;
   }
   if (mGrowSize > 0 && U64(mPosition) + count > mBufferLength)
      growFor(count);
   // A fixed stream with 4 bytes of room stores 4 of 10 and answers false.
   U32 room = roomBefore(mBufferLength);
   U32 written = count < room ? count : room;
   if (written > 0)
      std::memcpy(mBuffer + mPosition, buffer, written);
   mPosition += written;
   if (mPosition > mStreamLength)
      mStreamLength = mPosition;
   // EOS is the normal status after appending and blocks nothing, since neither transfer looks at
   // mStatus first.
   mStatus = mPosition == mStreamLength ? EOS : Ok;
   return written == count;
}
