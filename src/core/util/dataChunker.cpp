/*
 * Carves requests from the head of a linked list of malloc'd blocks and puts another block in
 * front when the head has no room. Standard blocks emptied by recycling wait on a second list,
 * which is drained before malloc is called again. Individual allocations are not freed, so a
 * release or recycle ends the life of all pointers handed out before it.
 */
#include "core/util/dataChunker.h"

#include "platform/platformAssert.h"

#include <cstdlib>

DataChunker::DataChunker(S32 chunkSize) : mChunkSize(chunkSize)
{
   AssertFatal(chunkSize > 0, "DataChunker::DataChunker - chunk size must be positive");
}

DataChunker::~DataChunker()
{
   releaseBlocks(false);
}

DataChunker::BlockHeader* DataChunker::newBlock(U32 dataSize)
{
   // malloc returns memory aligned for max_align_t (16 bytes on x86-64), and the header is padded
   // to Alignment, so the data area keeps that alignment.
   static_assert(sizeof(BlockHeader) % Alignment == 0, "block header must keep the data area aligned");
   void* memory = std::malloc(sizeof(BlockHeader) + size_t(dataSize));
   if (!memory)
      Platform::outOfMemory();
   BlockHeader* block = static_cast<BlockHeader*>(memory);
   block->next = nullptr;
   block->used = 0;
   block->capacity = S32(dataSize);
   return block;
}

void* DataChunker::allocBytes(U32 size)
{
   if (size > U32(mChunkSize))
   {
      BlockHeader* dedicated = newBlock(size);
      if (mCurrent)
      {
         // Keep filling the current block; the dedicated one sits behind it.
         dedicated->next = mCurrent->next;
         mCurrent->next = dedicated;
      }
      else
      {
         // Marked full, so the next request opens a regular block.
         dedicated->used = mChunkSize;
         mCurrent = dedicated;
      }
      return dataOf(dedicated);
   }

   // The sum is 64-bit so that a large request cannot wrap past the test.
   if (!mCurrent || U64(mCurrent->used) + size > U64(mChunkSize))
   {
      BlockHeader* block = mSpare;
      if (block)
         mSpare = block->next;
      else
         block = newBlock(U32(mChunkSize));
      block->next = mCurrent;
      mCurrent = block;
   }

   U8* result = dataOf(mCurrent) + mCurrent->used;
   // Rounding keeps the next start aligned: 20 bytes advance 'used' by 32. With a chunk size of
   // 100, a 100-byte request leaves it at 112, past the chunk size, and the next request opens
   // another block.
   mCurrent->used += S32((size + Alignment - 1) & ~(Alignment - 1));
   return result;
}

void DataChunker::releaseBlocks(bool keepFirst)
{
   while (mSpare)
   {
      BlockHeader* next = mSpare->next;
      std::free(mSpare);
      mSpare = next;
   }
   while (mCurrent && mCurrent->next)
   {
      BlockHeader* next = mCurrent->next;
      std::free(mCurrent);
      mCurrent = next;
   }
   if (!mCurrent)
      return;
   if (keepFirst)
      mCurrent->used = 0;
   else
   {
      std::free(mCurrent);
      mCurrent = nullptr;
   }
}

void DataChunker::recycleBlocks()
{
   while (mCurrent)
   {
      BlockHeader* next = mCurrent->next;
      // Oversized blocks have a capacity above the chunk size, which keeps them off the spare
      // list.
      if (mCurrent->capacity == mChunkSize)
      {
         mCurrent->used = 0;
         mCurrent->next = mSpare;
         mSpare = mCurrent;
      }
      else
         std::free(mCurrent);
      mCurrent = next;
   }
}
