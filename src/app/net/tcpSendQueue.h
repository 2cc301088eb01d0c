#pragma once

// TCPSendQueue: the first-in first-out byte queue of text a TCPObject has yet to send. Bytes live
// in heap blocks of 8192; a partly sent block keeps its rest at its start, emptied blocks are
// freed, and the last one stays for reuse so that steady traffic allocates nothing.

#include "core/util/vector.h"
#include "platform/types.h"

class TCPSendQueue
{
public:
   static const U32 BlockSize = 8192;

   TCPSendQueue() = default;
   ~TCPSendQueue();
   TCPSendQueue(const TCPSendQueue&) = delete;
   TCPSendQueue& operator=(const TCPSendQueue&) = delete;

   void append(const U8* bytes, U32 count);
   /// Copies up to 'count' bytes from the front without removing them; answers how many.
   U32 peek(U8* destination, U32 count) const;
   /// Removes 'count' bytes from the front (at most what is queued).
   void consume(U32 count);
   /// Bytes waiting in the queue.
   U32 size() const;

private:
   struct Block
   {
      U32 used;
      U8* bytes;
   };

   Vector<Block> mBlocks;
   /// Fill of the last block; BlockSize when there is none, so the first append opens one.
   U32 mLastFill = BlockSize;
};
