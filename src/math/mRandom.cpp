/*
 * Produces pseudo-random numbers from two kinds of generator and maps them to float and integer
 * ranges. Default-made generators take their seed from one atomic process sequence; the global
 * functions draw from globalRandomGenerator. setGlobalRandomSeed passes the seed through the
 * journal hook before using it. Only the process sequence is atomic: drawing from a generator
 * changes its state without locking.
 */
#include "math/mRandom.h"

#include "platform/moduleApi.h"

#include <atomic>

namespace
{
// Generators are made on any thread (the planner's worker makes turn states too): one atomic step.
std::atomic<U32> gProcessSeedState{1376312589u};
S32 gGlobalSeed = 1376312589;

S32 nonZeroSeed(S32 seed)
{
   // Zero is a fixed point of MRandomLCG::step, so a zero seed would repeat 0 for ever.
   return seed == 0 ? 1000 : seed;
}
} // namespace

// Constant initialisation happens before any dynamic initialiser runs, so a hook installed by
// another file's static initialiser is not overwritten.
S32 (*gJournalRandomSeedHook)(S32 seed) = nullptr;

U32 nextProcessSeed()
{
   U32 current = gProcessSeedState.load(std::memory_order_relaxed);
   U32 next = 0;
   do
      next = ((current * 22695477u + 1u) >> 16) & 0x7fffu;
   while (!gProcessSeedState.compare_exchange_weak(current, next, std::memory_order_relaxed));
   return next;
}

MRandomLCG::MRandomLCG()
{
   mSeed = nonZeroSeed(S32(nextProcessSeed()));
}

MRandomLCG::MRandomLCG(S32 seed)
{
   mSeed = nonZeroSeed(seed);
}

void MRandomLCG::reseed(S32 seed)
{
   mSeed = nonZeroSeed(seed);
}

S32 MRandomLCG::step(S32 s)
{
   if (s > 127773)
   {
      // Splitting by 127773 = 2147483647 / 16807 (remainder 2836) keeps the product within 32
      // bits: s = 127774 gives k = 1 and 16807 - 2836 = 13971.
      S32 k = s / 127773;
      s = 16807 * (s - k * 127773) - 2836 * k;
      if (s <= 0)
         s += 2147483647;
      return s;
   }
   // The product wraps in 32 bits (seeds below -127773 overflow it); the remainder takes the
   // sign of the product.
   S32 product = S32(U32(16807) * U32(s));
   return product % 2147483647;
}

KORVEX_MODULE_API U32 MRandomLCG::next31()
{
   mSeed = step(mSeed);
   return U32(mSeed);
}

MRandomR250::MRandomR250()
{
   reseed(S32(nextProcessSeed()));
}

MRandomR250::MRandomR250(S32 seed)
{
   reseed(seed);
}

void MRandomR250::reseed(S32 seed)
{
   // Stays as given while numbers are drawn, unlike in MRandomLCG, where mSeed is the moving
   // state.
   mSeed = seed;
   mIndex = 0;
   S32 s = nonZeroSeed(seed);
   for (U32 i = 0; i < 250; i++)
   {
      s = MRandomLCG::step(s);
      mBuffer[i] = U32(s);
   }
   for (U32 i = 0; i < 250; i++)
   {
      s = MRandomLCG::step(s);
      if (U32(s) > 0x40000000u)
         mBuffer[i] |= 0x80000000u;
   }
   // Word 3 + 7k gets bit 31 - k set and the bits above it cleared. These 32 words are then
   // independent under XOR, so no bit position is stuck or copies another.
   for (U32 k = 0; k < 32; k++)
   {
      U32 mask = 0xFFFFFFFFu >> k;
      U32 bit = 0x80000000u >> k;
      mBuffer[3 + 7 * k] = (mBuffer[3 + 7 * k] & mask) | bit;
   }
}

U32 MRandomR250::next31()
{
   S32 i = mIndex;
   // This is i + 103 modulo 250: 146 gives 249 and 147 gives 0.
   S32 j = i > 146 ? i - 147 : i + 103;
   mBuffer[i] ^= mBuffer[j];
   mIndex = i == 249 ? 0 : i + 1;
   return mBuffer[i] >> 1;
}

KORVEX_MODULE_API MRandomLCG globalRandomGenerator;
MRandomLCG directionRandomGenerator(S32(0xdeadbeef));

MRandomGenerator& EffectRandom::display()
{
   static MRandomLCG generator;
   return generator;
}

void setGlobalRandomSeed(S32 seed)
{
   // Holds the seed the hook returned, before nonZeroSeed: a seed of 0 is remembered as 0 while
   // the generator starts from 1000.
   gGlobalSeed = gJournalRandomSeedHook ? gJournalRandomSeedHook(seed) : seed;
   globalRandomGenerator.reseed(gGlobalSeed);
}

S32 getGlobalRandomSeed()
{
   return gGlobalSeed;
}

F32 randomUnitFloat()
{
   return F32(globalRandomGenerator.next31()) * 4.656612873077392578125e-10f;
}

F32 randomFloatBetween(F32 a, F32 b)
{
   return a + globalRandomGenerator.randomUnit() * (b - a);
}

S32 randomValueToRange(U32 value, S32 a, S32 b)
{
   // A range of all 2^32 integers makes the modulus wrap to 0: every value is then in range.
   U32 span = U32(b) - U32(a) + 1u;
   // With a = -2 and b = 3 the span is 6, so value 10 gives offset 4 and result 2.
   U32 offset = span == 0 ? value : value % span;
   return S32(U32(a) + offset);
}

S32 randomIntBetween(S32 a, S32 b)
{
   return randomValueToRange(globalRandomGenerator.next31(), a, b);
}
