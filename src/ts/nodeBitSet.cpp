/*
 * Searches, counts and shifts the bits of a fixed 2048-bit set. Searches and counts go a word at a
 * time, while range fills and shifts go bit by bit through set, clear and test. Indexes past the
 * end are clamped or ignored.
 */
#include "ts/nodeBitSet.h"

void NodeBitSet::clearThrough(U32 n)
{
   for (U32 bit = 0; bit <= n && bit < BitCount; bit++)
      clear(bit);
}

void NodeBitSet::setThrough(U32 n)
{
   for (U32 bit = 0; bit <= n && bit < BitCount; bit++)
      set(bit);
}

U32 NodeBitSet::next(U32 bit) const
{
   while (bit < BitCount)
   {
      const U32 word = mWords[bit >> 5] >> (bit & 31);
      if (word)
         return bit + U32(__builtin_ctz(word));
      // Jumps to the next word's first bit: from 37, 37 | 31 is 63, giving 64.
      bit = (bit | 31) + 1;
   }
   return BitCount;
}

U32 NodeBitSet::end() const
{
   for (S32 i = S32(WordCount) - 1; i >= 0; i--)
      if (mWords[i])
         return U32(i) * 32 + 32 - U32(__builtin_clz(mWords[i]));
   return 0;
}

U32 NodeBitSet::count(U32 n) const
{
   if (n > BitCount)
      n = BitCount;
   U32 total = 0;
   const U32 whole = n >> 5;
   for (U32 i = 0; i < whole; i++)
      total += U32(__builtin_popcount(mWords[i]));
   // Skipped for n = 2048, where word 64 would not exist.
   if (n & 31)
      total += U32(__builtin_popcount(mWords[whole] & ((1u << (n & 31)) - 1)));
   return total;
}

bool NodeBitSet::testAll() const
{
   for (U32 i = 0; i < WordCount; i++)
      if (mWords[i])
         return true;
   return false;
}

void NodeBitSet::insertBit(U32 n, bool value)
{
   if (n >= BitCount)
      return;
   // Runs downward so each bit is read before it is overwritten.
   for (U32 bit = BitCount - 1; bit > n; bit--)
      set(bit, test(bit - 1));
   set(n, value);
}

void NodeBitSet::eraseBit(U32 n)
{
   if (n >= BitCount)
      return;
   for (U32 bit = n; bit + 1 < BitCount; bit++)
      set(bit, test(bit + 1));
   clear(BitCount - 1);
}
