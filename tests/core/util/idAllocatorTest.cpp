#include "core/util/idAllocator.h"

#include <gtest/gtest.h>

TEST(IdAllocatorTest, ReusesReleasedIdsAndShrinksFromTheTop)
{
   IdAllocator ids(1, 0xFFFF);
   EXPECT_EQ(ids.allocate(), 1u);
   EXPECT_EQ(ids.allocate(), 2u);
   EXPECT_EQ(ids.allocate(), 3u);

   ids.release(3); // the top id: the next id drops back to 3
   ids.release(1); // kept for reuse
   EXPECT_EQ(ids.allocate(), 1u);
   EXPECT_EQ(ids.allocate(), 3u);
   EXPECT_EQ(ids.allocate(), 4u);
}

TEST(IdAllocatorTest, TrimsReleasedIdsThatBecomeTheTop)
{
   IdAllocator ids(10, 0);
   for (int i = 0; i < 5; i++)
      ids.allocate(); // 10..14
   ids.release(12);
   ids.release(13);
   ids.release(14); // 14 and then 13 and 12 fall off the top
   EXPECT_EQ(ids.allocate(), 12u);
   EXPECT_EQ(ids.allocate(), 13u);
}

TEST(IdAllocatorTest, ReturnsZeroWhenTheRangeIsUsedUp)
{
   IdAllocator ids(1, 0xFFFF);
   for (U32 expected = 1; expected <= 0xFFFF; expected++)
      ASSERT_EQ(ids.allocate(), expected);
   EXPECT_EQ(ids.allocate(), 0u);

   // Giving back the "no id" result must not make 0 a usable id later.
   ids.release(0);
   ids.release(0x12345);
   EXPECT_EQ(ids.allocate(), 0u);
   ids.release(7);
   EXPECT_EQ(ids.allocate(), 7u);
   EXPECT_EQ(ids.allocate(), 0u);
}

TEST(IdAllocatorTest, UnlimitedRangeNeverRunsOut)
{
   IdAllocator ids(0xFFFFFFF0u, 0);
   for (U32 i = 0; i < 8; i++)
      EXPECT_EQ(ids.allocate(), 0xFFFFFFF0u + i);
}
