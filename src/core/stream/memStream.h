#pragma once

// MemStream: a stream over a memory block that is either fixed or grows in steps of growSize.

#include "core/stream/stream.h"

class MemStream : public Stream
{
public:
   /// A fixed stream over 'bufferSize' bytes at 'buffer'; a null buffer is allocated and owned.
   MemStream(U32 bufferSize, void* buffer, bool allowRead = true, bool allowWrite = true);
   /// An empty stream that grows by whole multiples of 'growSize' (0: a stream that stays empty).
   MemStream(U32 growSize, bool allowRead, bool allowWrite);
   ~MemStream() override;

   MemStream(const MemStream&) = delete;
   MemStream& operator=(const MemStream&) = delete;

   bool readBytes(U32 count, void* buffer) override;
   bool writeBytes(U32 count, const void* buffer) override;
   bool supports(U32 mask) const override;
   U32 tell() const override { return mPosition; }
   bool seek(U32 position) override;
   U32 totalSize() override { return mStreamLength; }
   /// A read-only stream over a copy of the bytes, at the same position: it stays valid when this
   /// stream and its memory go. Only readable streams duplicate.
   Stream* duplicate() override;

   void* getBuffer() { return mBuffer; }
   /// Hands the block to the caller (who frees it with std::free) and leaves an empty stream.
   void* takeBuffer();

   U32 bufferLength() const { return mBufferLength; }

private:
   /// Bytes between the position and 'limit'; 0 when the position lies past it.
   U32 roomBefore(U32 limit) const { return mPosition < limit ? limit - mPosition : 0; }
   void growFor(U32 count);

   U32 mGrowSize = 0;
   U32 mBufferLength = 0;
   U32 mStreamLength = 0;
   U8* mBuffer = nullptr;
   bool mOwnsMemory = false;
   U32 mAllowed = 0;
   U32 mPosition = 0;
};
