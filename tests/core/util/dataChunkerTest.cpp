#include "core/util/dataChunker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
U8* bytes(void* p)
{
   return static_cast<U8*>(p);
}
} // namespace

TEST(DataChunkerTest, SmallAllocationsShareOneBlockOnAlignedOffsets)
{
   DataChunker chunker(512);
   U8* first = bytes(chunker.allocBytes(3));
   U8* second = bytes(chunker.allocBytes(3));
   EXPECT_EQ(second, first + 16);
   EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % DataChunker::Alignment, 0u);

   // An oversized request gets its own block; small ones go on in the current block.
   U8* big = bytes(chunker.allocBytes(600));
   EXPECT_TRUE(big < first || big >= first + 512);
   std::memset(big, 0xAB, 600);
   EXPECT_EQ(bytes(chunker.allocBytes(3)), first + 32);
}

TEST(DataChunkerTest, OversizedFirstRequestLeavesNextSmallOneToAFreshBlock)
{
   DataChunker chunker(512);
   U8* big = bytes(chunker.allocBytes(1000));
   std::memset(big, 1, 1000);
   U8* small = bytes(chunker.allocBytes(8));
   EXPECT_TRUE(small < big || small >= big + 1000);
   EXPECT_EQ(bytes(chunker.allocBytes(8)), small + 16);
}

TEST(DataChunkerTest, FitTestUsesTheUnroundedSize)
{
   // 33 bytes use 48; 2 more still fit in 50 although their rounded size would not.
   DataChunker chunker(50);
   U8* first = bytes(chunker.allocBytes(33));
   EXPECT_EQ(bytes(chunker.allocBytes(2)), first + 48);
   U8* next = bytes(chunker.allocBytes(1));
   EXPECT_TRUE(next < first || next >= first + 64);
}

TEST(DataChunkerTest, ReleaseKeepingFirstReusesTheOldestBlock)
{
   DataChunker chunker(64);
   U8* oldest = bytes(chunker.allocBytes(60));
   chunker.allocBytes(60);
   chunker.allocBytes(200);
   chunker.releaseBlocks(true);
   EXPECT_EQ(bytes(chunker.allocBytes(10)), oldest);

   chunker.releaseBlocks(false);
   U8* fresh = bytes(chunker.allocBytes(10));
   std::memset(fresh, 0, 10);
   chunker.releaseBlocks(false);
   chunker.releaseBlocks(true); // no blocks: nothing to do
}

TEST(DataChunkerTest, RecycledBlocksServeTheNextAllocations)
{
   DataChunker chunker(64);
   U8* first = bytes(chunker.allocBytes(60));
   U8* second = bytes(chunker.allocBytes(60));
   std::memset(chunker.allocBytes(200), 1, 200);
   chunker.recycleBlocks();
   // Both regular blocks come back, emptied; the oversized one is gone.
   U8* again[3] = {bytes(chunker.allocBytes(60)), bytes(chunker.allocBytes(60)),
                   bytes(chunker.allocBytes(60))};
   EXPECT_TRUE((again[0] == first && again[1] == second) || (again[0] == second && again[1] == first));
   EXPECT_NE(again[2], first);
   EXPECT_NE(again[2], second);
   chunker.recycleBlocks();
   U8* next = bytes(chunker.allocBytes(10));
   EXPECT_TRUE(next == again[0] || next == again[1] || next == again[2]);
   // Releasing frees the kept blocks too.
   chunker.releaseBlocks(false);
}
