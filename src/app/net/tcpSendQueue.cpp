/*
 * Bytes are appended to the last block and taken from the front one. A caller can peek, then
 * consume just what it managed to send. mLastFill mirrors the last block's used count, so both
 * must change together.
 */
#include "app/net/tcpSendQueue.h"

#include <cstring>

TCPSendQueue::~TCPSendQueue()
{
   for (U32 i = 0; i < mBlocks.size(); i++)
      delete[] mBlocks[i].bytes;
}

void TCPSendQueue::append(const U8* bytes, U32 count)
{
   while (count > 0)
   {
      // Appending 10000 bytes to an empty queue fills one block with 8192 and puts 1808 in a
      // second.
      if (mLastFill == BlockSize)
      {
         mBlocks.push_back(Block{0, new U8[BlockSize]});
         mLastFill = 0;
      }
      Block& last = mBlocks.last();
      const U32 piece = count < BlockSize - mLastFill ? count : BlockSize - mLastFill;
      std::memcpy(last.bytes + mLastFill, bytes, piece);
      mLastFill += piece;
      last.used += piece;
      bytes += piece;
      count -= piece;
   }
}

U32 TCPSendQueue::peek(U8* destination, U32 count) const
{
   U32 copied = 0;
   for (U32 i = 0; i < mBlocks.size() && copied < count; i++)
   {
      const U32 piece = count - copied < mBlocks[i].used ? count - copied : mBlocks[i].used;
      std::memcpy(destination + copied, mBlocks[i].bytes, piece);
      copied += piece;
   }
   return copied;
}

void TCPSendQueue::consume(U32 count)
{
   while (count > 0 && !mBlocks.empty())
   {
      Block& front = mBlocks.first();
      if (count < front.used)
      {
         // The rest of a partly sent block moves to its start; the last block keeps filling after
         // it.
         std::memmove(front.bytes, front.bytes + count, front.used - count);
         front.used -= count;
         // Front is also the last block here: with 100 bytes queued, consuming 30 must bring
         // mLastFill to 70, or the next append would leave a gap.
         if (mBlocks.size() == 1)
            mLastFill -= count;
         return;
      }
      count -= front.used;
      // Any count beyond what is queued is dropped here.
      if (mBlocks.size() == 1)
      {
         front.used = 0;
         mLastFill = 0;
         return;
      }
      delete[] front.bytes;
      mBlocks.erase(0);
   }
}

U32 TCPSendQueue::size() const
{
   U32 total = 0;
   for (U32 i = 0; i < mBlocks.size(); i++)
      total += mBlocks[i].used;
   return total;
}
