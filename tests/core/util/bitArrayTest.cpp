/*
 * Exercises an array that keeps its bit count apart from its storage, which comes in 4-byte words.
 * Most tests build their inputs with withBits, then check sizes, raw bytes or single bits. The
 * rule behind many cases is that the count, not the storage, decides which bits take part in an
 * operation.
 */
#include "core/util/bitArray.h"

#include <gtest/gtest.h>

namespace
{
// Clears before setting, so the result does not depend on what a new array's storage holds. The
// listed bits should be below count.
BitArray withBits(U32 count, std::initializer_list<U32> set)
{
   BitArray bits(count);
   bits.clearAll();
   for (U32 bit : set)
      bits.set(bit);
   return bits;
}
} // namespace

TEST(BitArrayTest, StorageIsWholeWordsAndOnlyGrows)
{
   const struct
   {
      U32 bits;
      U32 bytes;
   } cases[] = {{1, 4}, {32, 4}, {33, 8}, {64, 8}, {65, 12}};
   for (const auto& c : cases)
   {
      BitArray bits;
      bits.resizeBits(c.bits, false);
      EXPECT_EQ(bits.byteSize(), c.bytes) << c.bits;
      EXPECT_EQ(bits.bitCount(), c.bits);
   }

   // 100 bits need four words, 16 bytes. Shrinking to 10 bits keeps them all; resizing to 0 gives
   // the storage up.
   BitArray bits(100);
   bits.resizeBits(10, true);
   EXPECT_EQ(bits.byteSize(), 16u);
   bits.resizeBits(0, true);
   EXPECT_EQ(bits.byteSize(), 0u);
   EXPECT_EQ(bits.bits(), nullptr);
}

TEST(BitArrayTest, BitsAreLeastSignificantFirstAndKeptOnGrowth)
{
   // Bit 9 is bit 1 of byte 1 (9 = 8 + 1), hence 0x02.
   BitArray bits = withBits(16, {0, 9});
   EXPECT_EQ(bits.bits()[0], 0x01);
   EXPECT_EQ(bits.bits()[1], 0x02);

   bits.resizeBits(200, true);
   EXPECT_TRUE(bits.test(0));
   EXPECT_TRUE(bits.test(9));
   EXPECT_FALSE(bits.test(199));
   bits.clear(9);
   EXPECT_FALSE(bits.test(9));
}

TEST(BitArrayTest, TestAnyLooksAtBitsBothArraysHold)
{
   EXPECT_TRUE(withBits(64, {40}).testAny(withBits(64, {40, 3})));
   EXPECT_FALSE(withBits(64, {40}).testAny(withBits(64, {41})));
   // The shorter array has no bit 40; its storage must not be read past its end.
   EXPECT_FALSE(withBits(64, {40}).testAny(withBits(8, {1})));

   // A bit left over from a larger size is outside the array.
   BitArray shrunk = withBits(32, {20});
   // Both sizes fit in one word, so bit 20 may stay set in storage while the count excludes it.
   shrunk.resizeBits(10, true);
   EXPECT_FALSE(shrunk.testAny(withBits(32, {20})));
}

TEST(BitArrayTest, CombineWithSetsOnlyBitsBelowTheCount)
{
   BitArray target = withBits(40, {1});
   target.combineWith(withBits(96, {2, 39, 40, 90}));
   EXPECT_TRUE(target.test(1));
   EXPECT_TRUE(target.test(2));
   EXPECT_TRUE(target.test(39));
   EXPECT_EQ(target.bits()[5], 0) << "bit 40 lies past the target's count";

   BitArray wide = withBits(96, {70});
   wide.combineWith(withBits(8, {3}));
   EXPECT_TRUE(wide.test(3));
   EXPECT_TRUE(wide.test(70));
}

TEST(BitArrayTest, AllSetIgnoresStoragePastTheCount)
{
   EXPECT_TRUE(BitArray().allSet());
   BitArray bits(37);
   bits.clearAll();
   // 37 bits leave 27 unused bits in the second word; allSet must turn true once bit 36 is set,
   // whatever those hold.
   for (U32 i = 0; i < 37; i++)
   {
      EXPECT_FALSE(bits.allSet()) << i;
      bits.set(i);
   }
   EXPECT_TRUE(bits.allSet());
   bits.clear(36);
   EXPECT_FALSE(bits.allSet());
}

TEST(BitArrayTest, CopiesOwnTheirStorage)
{
   BitArray original = withBits(50, {49});
   BitArray copy(original);
   original.clear(49);
   EXPECT_TRUE(copy.test(49));

   BitArray moved(std::move(copy));
   EXPECT_TRUE(moved.test(49));
   // A moved-from array must still accept an assignment.
   copy = moved;
   EXPECT_TRUE(copy.test(49));
   EXPECT_EQ(copy.bitCount(), 50u);
}
