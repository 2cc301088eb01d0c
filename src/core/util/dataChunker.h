#pragma once

// DataChunker: a bump allocator for many small allocations that share one lifetime. Memory comes
// from large blocks and is given back only all at once, or kept for the next round of allocations.

#include "platform/types.h"

class DataChunker
{
public:
   /// Block size used by the engine's name tables and resource pools.
   static const S32 DefaultChunkSize = 16368;
   /// Every allocation starts on this boundary, so records holding pointers are never misaligned.
   static const U32 Alignment = 16;

   explicit DataChunker(S32 chunkSize = DefaultChunkSize);
   ~DataChunker();

   DataChunker(const DataChunker&) = delete;
   DataChunker& operator=(const DataChunker&) = delete;

   /// Returns 'size' bytes aligned to Alignment. A request larger than the chunk size gets a block
   /// of its own. The memory lives until releaseBlocks or destruction.
   void* allocBytes(U32 size);

   /// Frees every block except the oldest. With 'keepFirst' that block is emptied and reused for the
   /// next allocations; otherwise it is freed too.
   void releaseBlocks(bool keepFirst = false);

   /// Empties every block for the allocations that follow, keeping the memory: a chunker refilled
   /// each frame then neither allocates nor hands pages back once it has reached its peak. Blocks
   /// of oversized requests are freed.
   void recycleBlocks();

   S32 chunkSize() const { return mChunkSize; }

private:
   struct alignas(Alignment) BlockHeader
   {
      BlockHeader* next; // the next older block
      S32 used;          // bytes used of the data area
      S32 capacity;      // bytes of the data area
   };

   static BlockHeader* newBlock(U32 dataSize);
   static U8* dataOf(BlockHeader* block) { return reinterpret_cast<U8*>(block + 1); }

   BlockHeader* mCurrent = nullptr;
   /// Emptied blocks of the chunk size that recycleBlocks kept.
   BlockHeader* mSpare = nullptr;
   S32 mChunkSize;
};
