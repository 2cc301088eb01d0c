#include "math/mRandom.h"

#include <gtest/gtest.h>

TEST(MathRandom, ParkMillerSequence)
{
   MRandomLCG lcg(1);
   EXPECT_EQ(lcg.next31(), 16807u);
   EXPECT_EQ(lcg.next31(), 282475249u);
   EXPECT_EQ(lcg.next31(), 1622650073u);

   MRandomLCG zero(0);
   EXPECT_EQ(zero.getSeed(), 1000);
   EXPECT_EQ(zero.next31(), 16807000u);
   zero.reseed(0);
   EXPECT_EQ(zero.next31(), 16807000u);
}

TEST(MathRandom, NegativeStatesWrapThe32BitProduct)
{
   // Small states take the plain product; below -127773 the product wraps in 32 bits.
   EXPECT_EQ(MRandomLCG::step(-1), -16807);
   EXPECT_EQ(MRandomLCG::step(127773), 2147480811);
   const S32 states[] = {-127774, S32(0xdeadbeef), S32_MIN};
   for (S32 s : states)
   {
      S32 wrapped = S32(U32(16807) * U32(s));
      EXPECT_EQ(MRandomLCG::step(s), wrapped % 2147483647) << s;
   }
}

TEST(MathRandom, UnitValuesReachOneOnlyAtTheTop)
{
   class Fixed : public MRandomGenerator
   {
   public:
      U32 value = 0;
      void reseed(S32) override {}
      U32 next31() override { return value; }
   } fixed;
   fixed.value = 0x7fffffc0u;
   EXPECT_EQ(fixed.randomUnit(), 1.0f);
   fixed.value = 0x7fffffbfu;
   EXPECT_LT(fixed.randomUnit(), 1.0f);
   fixed.value = 0;
   EXPECT_EQ(fixed.randomUnit(), 0.0f);
}

TEST(MathRandom, R250NeverSetsTheTopBit)
{
   MRandomR250 a(12345);
   MRandomR250 b(12345);
   for (int i = 0; i < 1000; i++)
   {
      U32 v = a.next31();
      EXPECT_EQ(v & 0x80000000u, 0u);
      EXPECT_EQ(v, b.next31());
   }
   MRandomR250 zero(0);
   MRandomR250 thousand(1000);
   EXPECT_EQ(zero.next31(), thousand.next31());
   EXPECT_EQ(zero.getSeed(), 0);
}

TEST(MathRandom, ProcessSeedSequenceKeepsFifteenBits)
{
   for (int i = 0; i < 100; i++)
      EXPECT_LE(nextProcessSeed(), 0x7fffu);
}

TEST(MathRandom, GlobalSeedReseedsTheGlobalGenerator)
{
   setGlobalRandomSeed(17);
   EXPECT_EQ(getGlobalRandomSeed(), 17);
   U32 first = globalRandomGenerator.next31();
   EXPECT_EQ(first, 16807u * 17u);
   setGlobalRandomSeed(0);
   EXPECT_EQ(getGlobalRandomSeed(), 0);
   EXPECT_EQ(globalRandomGenerator.getSeed(), 1000);
}

TEST(MathRandom, JournalHookDecidesTheSeed)
{
   S32 (*installed)(S32) = gJournalRandomSeedHook;
   gJournalRandomSeedHook = [](S32) -> S32 { return 99; };
   setGlobalRandomSeed(5);
   gJournalRandomSeedHook = installed;
   EXPECT_EQ(getGlobalRandomSeed(), 99);
   EXPECT_EQ(globalRandomGenerator.getSeed(), 99);
}

TEST(MathRandom, IntegerRanges)
{
   setGlobalRandomSeed(4242);
   for (int i = 0; i < 500; i++)
   {
      S32 v = randomIntBetween(2, 5);
      EXPECT_GE(v, 2);
      EXPECT_LE(v, 5);
      EXPECT_EQ(randomIntBetween(-3, -3), -3);
      F32 f = randomFloatBetween(-1.0f, 1.0f);
      EXPECT_GE(f, -1.0f);
      EXPECT_LE(f, 1.0f);
      F32 u = randomUnitFloat();
      EXPECT_GE(u, 0.0f);
      EXPECT_LE(u, 1.0f);
   }
   // The whole integer range is a modulus of 2^32, which wraps to 0: no division by zero.
   EXPECT_EQ(randomValueToRange(5u, S32_MIN, S32_MAX), S32_MIN + 5);
   EXPECT_EQ(randomValueToRange(7u, -2, 1), -2 + 3);
   EXPECT_EQ(randomValueToRange(0x7ffffffeu, 0, S32_MAX), S32(0x7ffffffe));
   randomIntBetween(S32_MIN, S32_MAX);
}
